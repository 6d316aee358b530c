// The inline-assembly runner: the game's inline assembly blocks (geometry
// engine loads, commands and stores) as texts that are parsed once per site
// into a flat list of operations and executed on every call over 32 scratch
// registers, the caller's operand words and the shared geometry engine.
#pragma once

#include <cstdint>

// Operation numbers, in the order of their mnemonics.
enum asm_op_code : int32_t {
  kAsmNop, kAsmLw, kAsmLh, kAsmLhu, kAsmLb, kAsmLbu, kAsmSw, kAsmSh, kAsmSb,
  kAsmSra, kAsmSll, kAsmSrl, kAsmAddu, kAsmSubu, kAsmAddiu, kAsmMove,
  kAsmMtc2, kAsmMfc2, kAsmCtc2, kAsmCfc2, kAsmLwc2, kAsmSwc2,
  kAsmRtps, kAsmRtpt, kAsmNclip, kAsmAvsz3, kAsmAvsz4, kAsmDpcs, kAsmMvmva, kAsmBreak,
  kAsmOpCount
};

// Register references: $n is scratch register n, %n is operand word n,
// stored as kAsmOperandBase + n.
constexpr int32_t kAsmScratchRegs = 32;
constexpr int32_t kAsmOperandBase = 32;
constexpr int32_t kAsmMaxOperands = 32;

// One parsed statement (40 bytes).
struct asm_op {
  int32_t op;
  int32_t first;     // first register
  int32_t base;      // base register of a memory operand, or the second register
  int32_t third;     // third register
  int32_t imm;       // immediate or offset
  int32_t p[5];      // coprocessor command parameters (sf, mx, v, cv, lm for mvmva)
};

// One inline-assembly site, created on first use and kept for the run.
struct asm_site_node {
  asm_site_node* next;
  uint32_t site;     // guest address of the site record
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
// process with the runner's message.
void port_asm_run_site(uint32_t site, uint32_t operands);

// The site record in guest memory.
constexpr uint32_t kAsmSiteTextWord = 0;  // guest address of the text
constexpr uint32_t kAsmSiteKeyWord = 4;   // guest address of the location key (0: none)

// Test support: forgets every cached site (their texts belong to a memory
// that a test is about to release).
void port_asm_reset_for_tests();

// Test support: how a fault ends the process after its line (abort() by
// default; null restores it). The replacement must not return: the fuzz
// target throws, to go on with its next input. Sites and parsed lists stay
// owned by the site cache however a run ends.
void port_asm_set_fault_end_for_tests(void (*end)());
