// Compiled overlays. The game loads overlay executables into fixed RAM
// windows (the special weapons at 0x800D8800, the stages at 0x80100000, the
// menu and dialogue module at 0x801D8000); each also exists as a compiled
// module. A call into an overlay window runs the compiled overlay whose check
// value equals the check value of the 16 words now at its load address, so the
// game's own overlay loading needs no notice to the host; with no match the
// code runs on the interpreter. Overlays whose files begin alike (one check
// value for several rows) are told apart by a longer comparison of the code
// in RAM, made again only when the words that tell their files apart change.
#pragma once

#include <cstdint>
#include <vector>

#include <wasm-rt.h>

#include "port/core/runtime/module.h"

// One compiled overlay.
struct overlay_desc {
  const char* name;       // "q5_st00", ...
  uint32_t load_address;  // where the game loads it
  uint32_t end_address;   // highest compiled entry + 4
  // Check value of the overlay's own first 16 words (overlay_check_value).
  // It follows from the player's disc, so the row's value is set at run
  // time (overlay_set_check); this one stands until then.
  uint64_t check;
  const port::module_def* module;  // its code, data segments and globals
};

constexpr int kOverlayCount = 44;
constexpr int kOverlayCheckWords = 16;
// Each overlay keeps its data segments and globals in a region of its own,
// in module-table order from kOverlayRegionBase.
constexpr uint32_t kOverlayRegionBase = 0x80520000;
constexpr uint32_t kOverlayRegionBytes = 0x20000;

// The module table: name and region of each row, in table order.
const char* overlay_name(int index);
int overlay_index(const char* name);  // -1 for a name no row bears
uint32_t overlay_region_base(int index);

// Puts a compiled overlay into the row of its name (before the runtime is
// bound). False when no row bears the name.
bool overlay_install(const overlay_desc* desc);
// The same for an overlay module of the build: the row's descriptor takes
// the module's name and load address, its end from the module's table
// (highest entry + 4) and no check value until one is set.
bool overlay_install_module(const port::module_def* def);
// The descriptor installed in a row, or null.
const overlay_desc* overlay_descriptor(int index);
// The instance of a bound overlay, or null.
module_instance* overlay_instance(int index);

// A row's check value. A row takes its descriptor's value until it is set
// (from the player's disc, before the runtime is bound) or marked unset: an
// unset row is never selected, so the code in its window runs on the
// interpreter.
void overlay_set_check(int index, uint64_t check);
void overlay_unset_check(int index);
// True, with the value, when the row has a check value to compare.
bool overlay_check_of(int index, uint64_t* check);

// What a row's file puts in RAM from the row's load address on: at least up
// to the row's end, and as far as the file reaches up to the end of the
// longest row it begins alike with.
struct overlay_image {
  int index;
  std::vector<uint32_t> words;
};
// Rows whose files begin alike at one load address share a check value.
// Start-up hands over their images (before the runtime is bound): rows of
// one load address and check value form a group, and a call into a group's
// row runs only when the code in RAM from the load address to the row's end
// is its file's (an image short of the row's end never is). The group
// compares the whole range again only when one of a few words has changed
// since its last comparison: for every two of its files the first and the
// last word where they differ, and each row's last word. So a call costs
// those word reads more, and nothing more for rows outside a group. A row
// not handed over keeps the check value's rule; one handed over alone runs
// only when its file's code is in RAM. A new call replaces every group.
void overlay_tell_apart(const std::vector<overlay_image>& images);

// Unless PORT_OVERLAY_NATIVE is exactly "0": switches compiled overlays on
// for the current run (whose context must be `ctx`) and instantiates every
// installed overlay in table order, sharing the main module's memory. An overlay whose data and globals do not fit its region
// ends the process.
void overlays_bind(port_context* ctx);

// A call into an overlay window: 1 when a compiled overlay ran it, 0 when
// none applies (the caller then interprets).
int overlay_call(uint32_t address, const port_args* args, uint32_t* result);

// An overlay's import stubs: the main module's compiled function at the
// address, else the import dispatcher; the guest stack pointer is handed over
// to the main module for the call.
uint32_t overlay_call_main(port_context* ctx, uint32_t address, const char* name,
                           const port_args* args);
// An overlay's call through a guest function pointer: the main module's call
// by address with the stack pointer handed over.
uint32_t overlay_call_by_address(port_context* ctx, uint32_t address, uint32_t a0, uint32_t a1,
                                 uint32_t a2);
// (overlay_module_call_by_address, an overlay module's call_by_address, is
// declared in module.h for the modules' descriptions.)

// The main module's memory: the memory of every overlay instance.
wasm_rt_memory_t* module_memory_get(module_instance* instance);

// Test seam: answers an overlay's call into the main module before the main
// dispatch (the router's "overlay into main" order), so a test's scripted
// answer beats a compiled main function. It returns 1 when it answered
// (result stored), 0 to let the call go on. Null removes it.
void overlay_set_test_answer(int (*fn)(uint32_t address, const char* name, const port_args* args,
                                       uint32_t* result));
// The router's step: 1 when the test's answer took the call.
// Whether a test answer is set (the bound stubs then take the whole route).
bool overlay_test_answer_set();
int overlay_test_answer(uint32_t address, const char* name, const port_args* args,
                        uint32_t* result);

// Test seam: told of every call a compiled overlay served by its address
// (the overlay's row index and the address), after the call. The coverage
// report uses it to tell which module's row of a shared routine ran. Null
// removes it.
void overlay_set_call_observer(void (*fn)(int index, uint32_t address));

// Word-wise 64-bit FNV-1a over 16 words: the whole word is XORed at once.
uint64_t overlay_check_value(const uint32_t* words);

// Test support: empties the table rows, their instances and announcements,
// and switches compiled overlays off.
void overlays_reset_for_tests();
