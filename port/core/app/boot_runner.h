// The boot runner: the boot executable's instance and memory, and its run
// from Boot_main until LoadExec hands over to the main executable.
#pragma once

#include <cstdint>

#include "port/core/runtime/module.h"

namespace port {

constexpr uint32_t kBootStackTop = 0x80210000;  // the boot instance's initial sp

// The compiled boot executable: its module and its start routine, which
// never returns in the real executable (it ends in LoadExec).
struct boot_module {
  const module_def* def = nullptr;
  uint32_t (*main)(module_instance* m) = nullptr;
};
// Chooses the boot executable the runner runs (the process entry's wiring
// names the compiled one; tests name their own).
void boot_set_module(const boot_module& module);

// Sets up the boot instance (its own memory of the module's pages, sp
// 0x80210000), makes its memory the current guest memory and records the
// instance for the interpreter's boot table and the callback adapters.
void boot_memory_create(module_instance* boot);
// Clears the current guest memory and the recorded instance, then frees the
// instance's memory.
void boot_memory_release(module_instance* boot);
// Runs Boot_main under the return point that LoadExec comes back to; the
// call depth is 0 and interrupts are unmasked afterwards. Returns 1.
int boot_run(module_instance* boot);

// The boot instance while it exists, else null.
module_instance* boot_instance();
// True while boot_run runs Boot_main.
bool boot_run_armed();
// Goes back to the armed boot_run, unwinding everything between (frames,
// interpreter levels, locks). Only while armed.
[[noreturn]] void boot_return_to_runner();

}  // namespace port
