// Compiled overlays. The game loads overlay executables into fixed RAM
// windows (the special weapons at 0x800D8800, the stages at 0x80100000, the
// menu and dialogue module at 0x801D8000); each also exists as a compiled
// module. A call into an overlay window runs the compiled overlay whose check
// value equals the check value of the 16 words now at its load address, so the
// game's own overlay loading needs no notice to the host; with no match the
// code runs on the interpreter.
#pragma once

#include <cstdint>

#include <wasm-rt.h>

#include "port/core/runtime/module.h"

// One compiled overlay.
struct overlay_desc {
  const char* name;       // "q5_st00", ...
  uint32_t load_address;  // where the game loads it
  uint32_t end_address;   // highest compiled entry + 4
  // Check value of the overlay's own first 16 words (overlay_check_value).
  // It follows from the player's disc, so it is set at run time.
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
// The descriptor installed in a row, or null.
const overlay_desc* overlay_descriptor(int index);
// The instance of a bound overlay, or null.
module_instance* overlay_instance(int index);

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
// The same as an overlay module's call_by_address.
uint32_t overlay_module_call_by_address(module_instance* m, uint32_t address,
                                        const port_args* args);

// The main module's memory: the memory of every overlay instance.
wasm_rt_memory_t* module_memory_get(module_instance* instance);

// Word-wise 64-bit FNV-1a over 16 words: the whole word is XORed at once.
uint64_t overlay_check_value(const uint32_t* words);

// Test support: empties the table rows, their instances and announcements,
// and switches compiled overlays off.
void overlays_reset_for_tests();
