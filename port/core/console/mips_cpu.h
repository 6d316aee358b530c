// The R3000 interpreter for console code that has no compiled form.
#pragma once

#include <cstdint>

struct module_instance;

// Runs the guest routine at `address` with up to eight argument words and
// returns v0 | v1 << 32. A null `args8` passes eight zeros.
uint64_t mips_cpu(uint32_t address, const uint32_t* args8);

// A host routine standing for a guest routine: a0..a3 then further words.
using mips_native_fn = uint64_t (*)(const uint32_t* args);
mips_native_fn mips_native_find(uint32_t address);
void mips_native_use_main();

// Offered every pc of the main executable's code area; nonzero when a
// compiled function ran the call (result in *result). Its answer for an
// address must not change while it is installed: an address it declines is
// remembered as plain code and not offered again until the hook or the
// native table selection changes.
using mips_call_hook = int (*)(uint32_t address, const uint32_t* args16, uint64_t* result);
void mips_cpu_set_call_hook(mips_call_hook hook);

// The process-wide gp for interpreted runs.
void mips_cpu_set_gp(uint32_t gp);


// ---- layout and limits ---------------------------------------------------------

constexpr uint32_t kMipsReturnSentinel = 0xBAD;  // ra of a run; the run ends there
constexpr int kMipsMaxDepth = 64;                // nested runs per host thread
constexpr uint32_t kMipsStackTop = 0x8041FFC0;   // sp of the outermost run
constexpr uint32_t kMipsStackStride = 0x8000;    // 32 KiB per nesting level
constexpr uint32_t kMipsCodeAreaBase = 0x80010000;  // pcs offered to compiled code
constexpr uint32_t kMipsCodeAreaEnd = 0x80080000;
constexpr uint32_t kMipsDrawEnvBuilderBoot = 0x80017CA4;
constexpr uint32_t kMipsDrawEnvBuilderMain = 0x8007E1A8;

// Nesting depth of interpreted runs on the calling host thread.
int mips_cpu_depth();

// ---- native call tables ---------------------------------------------------------

// The boot executable's table is active while a boot instance exists (the
// boot stage records it, and clears it with nullptr when the stage ends),
// unless the main executable's table was selected.
void mips_native_use_boot(module_instance* boot);

// Host routine behind the boot table's LoadImage row, given the checked
// guest RECT and pixel area; installed by the graphics library. Without one
// the row ends the process with a message.
using mips_load_image_fn = uint32_t (*)(const uint8_t* rect, const uint8_t* pixels);
void mips_native_set_load_image(mips_load_image_fn fn);

// Forgets which code-area addresses were found to be plain interpreted code
// (neither a compiled entry nor a native row); the hook and table switches
// call it.
void mips_cpu_forget_offers();

// Test support: no native table, no boot instance.
void mips_native_reset_for_tests();
