#include "port/core/app/boot_runner.h"

#include <cstdio>
#include <cstdlib>

#include "port/core/app/boot_bindings.h"
#include "port/core/base/log.h"
#include "port/core/console/draw_env.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"

namespace port {
namespace {

// LoadExec's way back to boot_run. Private, so nothing but boot_run can
// catch it; everything it passes unwinds through its destructors (frames,
// interpreter levels, locks).
struct load_exec_return {};

boot_module g_module;
module_instance* g_instance = nullptr;
// The boot instance's own context: it has no fallback, and its calls by
// address stay in the boot module.
port_context g_context;
bool g_armed = false;

// The return point is armed for exactly as long as Boot_main runs, however
// it ends.
class armed_scope {
 public:
  armed_scope() { g_armed = true; }
  ~armed_scope() { g_armed = false; }
  armed_scope(const armed_scope&) = delete;
  armed_scope& operator=(const armed_scope&) = delete;
};

[[noreturn]] void fatal(const char* line) {
  fputs(line, stderr);
  port::abnormal_end();
}

}  // namespace

void boot_set_module(const boot_module& module) { g_module = module; }

void boot_memory_create(module_instance* boot) {
  if (!g_module.def || !g_module.main) fatal("boot: this build has no compiled boot executable\n");
  g_context = {};
  g_context.main = boot;
  module_instantiate(boot, g_module.def, &g_context);
  boot->globals[0] = kBootStackTop;
  guest_memory_set(boot->memory->data, boot->memory->size);
  g_instance = boot;
  boot_bindings_reset();
  // PutDrawEnv builds its packet with the boot executable's own routine.
  gpu_set_draw_env_builder(kMipsDrawEnvBuilderBoot);
  mips_native_use_boot(boot);
}

void boot_memory_release(module_instance* boot) {
  guest_memory_set(nullptr, 0);
  g_instance = nullptr;
  mips_native_use_boot(nullptr);
  boot_bindings_reset();
  module_free(boot);
}

int boot_run(module_instance* boot) {
  {
    armed_scope armed;
    try {
      g_module.main(boot);
    } catch (const load_exec_return&) {
      // LoadExec: the boot stage is over.
    }
  }
  // The frames unwound on the way back have given their depth back; the
  // count starts from 0 for the main executable whatever happened. A
  // LoadExec from inside a critical section must not leave blanks held off.
  this_thread_runtime().depth = 0;
  vblank_restore_interrupts(0);
  return 1;
}

module_instance* boot_instance() { return g_instance; }

bool boot_run_armed() { return g_armed; }

void boot_return_to_runner() {
  if (!g_armed) fatal("boot: LoadExec returned with no boot run armed\n");
  throw load_exec_return{};
}

}  // namespace port
