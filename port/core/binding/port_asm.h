// The inline-assembly runner: the game's inline assembly blocks (geometry
// engine loads, commands and stores) as texts that are parsed once per site
// into a flat list of operations and executed on every call over 32 scratch
// registers, the caller's operand words and the shared geometry engine.
#pragma once

#include <cstdint>

#include "port/core/runtime/asm_native.h"

// The operations, their numbers and registers (asm_text.h), as the runner
// names them.
using port::asm_op;
using port::asm_op_code;
using port::kAsmOperandBase;
using port::kAsmMaxOperands;
using port::kAsmScratchRegs;
using enum port::asm_op_code;

// One inline-assembly site, created on first use and kept for the run.
struct asm_site_node {
  asm_site_node* next;
  uint32_t site;     // guest address of the site record
  uint32_t handle;   // its place in the runner's table of sites (the record's handle word)
  const char* text;  // the block's text (a host copy of the guest bytes)
  const char* key;   // source location (a host copy), or null
  int32_t count;     // operations parsed; -1 until parsed
  asm_op* ops;
};

// Parses the node's text when it has not been parsed yet, then runs it once.
// `operands` points at the caller's operand words (null when it has none).
// A malformed text, a break and an address outside guest memory end the
// process with one line.
void port_asm(asm_site_node* node, uint8_t* operands);

// The host side of the pseudo-import port_asm_run(site, operands): finds or
// creates the site's node and runs it. A new node copies the site's text and
// key from guest memory, each up to its NUL but never past the end of guest
// memory (or of the scratchpad); a text without its NUL there ends the
// process with the runner's message. Its place in the runner's table is
// written into the record's handle word, so later calls find the node in
// one step (a handle that names another site's node is not taken). Once
// parsed, a site whose text has native code (a game file's PORT_ASM_SITE)
// runs that code; its operand words must lie in guest memory, else the
// list runs and reports as it does.
void port_asm_run_site(uint32_t site, uint32_t operands);

// The site record in guest memory.
constexpr uint32_t kAsmSiteTextWord = 0;    // guest address of the text
constexpr uint32_t kAsmSiteKeyWord = 4;     // guest address of the location key (0: none)
constexpr uint32_t kAsmSiteHandleWord = 8;  // the runner's handle (-1 before the first run)

// Test support: the node's list run once (parsed first when it is not),
// or a text's native code run once, on the operand words; `scratch` gets
// the scratch file as the run left it.
void port_asm_run_list(asm_site_node* node, uint8_t* operands, uint32_t scratch[kAsmScratchRegs]);
void port_asm_run_native(const port::asm_native_code& code, uint8_t* operands,
                         uint32_t scratch[kAsmScratchRegs]);

// Test support: forgets every cached site (their texts belong to a memory
// that a test is about to release).
void port_asm_reset_for_tests();

// Test support: how a fault ends the process after its line (abort() by
// default; null restores it). The replacement must not return: the fuzz
// target throws, to go on with its next input. Sites and parsed lists stay
// owned by the site cache however a run ends.
void port_asm_set_fault_end_for_tests(void (*end)());
