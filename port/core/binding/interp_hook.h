// The ways between compiled code and the MIPS interpreter: running a guest
// routine on the interpreter, and the hook through which interpreted code
// reaches compiled functions.
#pragma once

#include <cstdint>

#include "port/core/runtime/module.h"

// Runs the guest routine at `address` on the interpreter (mips_cpu) with the
// record's first eight words; its result is the low word.
uint32_t port_interp_run(uint32_t address, const port_args* args);

// Replaces the interpreter behind port_interp_run (null restores mips_cpu):
// the one seam behind every interpreter step of the router, for tests that
// need to see which calls reach the interpreter.
using port_interp_fn = uint64_t (*)(uint32_t address, const uint32_t* args8);
void port_interp_set_runner(port_interp_fn fn);

// Offered by the interpreter for every pc of the main executable's code (the
// router's "interpreter call hook" order): the hook table first, then the
// main module's dispatch. Nonzero when a compiled
// function ran the call (result in *result).
int port_interp_call_hook(uint32_t address, const uint32_t* args16, uint64_t* result);
