// The R3000 interpreter for console code that has no compiled form.
#pragma once

#include <cstdint>

// Runs the guest routine at `address` with up to eight argument words and
// returns v0 | v1 << 32.
uint64_t mips_cpu(uint32_t address, const uint32_t* args8);

// A host routine standing for a guest routine: a0..a3 then further words.
using mips_native_fn = uint64_t (*)(const uint32_t* args);
mips_native_fn mips_native_find(uint32_t address);
void mips_native_use_main();

// Offered every pc of the main executable's code area; nonzero when a
// compiled function ran the call (result in *result).
using mips_call_hook = int (*)(uint32_t address, const uint32_t* args16, uint64_t* result);
void mips_cpu_set_call_hook(mips_call_hook hook);

// The process-wide gp for interpreted runs.
void mips_cpu_set_gp(uint32_t gp);

uint32_t gpu_call_guest_set_draw_env(const uint32_t* args8);
void gpu_set_draw_env_builder(uint32_t address);
