#include "port/core/binding/runtime_bind.h"

#include "port/core/binding/guest_router.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/binding/overlays.h"
#include "port/core/console/draw_env.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/thread_hooks.h"
#include "port/core/runtime/module.h"

namespace {

// The main executable's graphics-library state block, and its guest routine
// that builds draw-environment packets.
constexpr uint32_t kGpuStateAddress = 0x80097718;
constexpr uint32_t kDrawEnvBuilderAddress = 0x8007E1A8;

}  // namespace

void port_runtime_bind(port_context* ctx) {
  port_set_context(ctx);
  ctx->fallback = port_fallback_call;
  // The import lists of the main module and of every installed overlay must
  // agree with the served table; the main module's hook bodies go to the
  // hook table.
  const port::module_def* main = ctx->main->def;
  import_check_list(main);
  port::module_entry_end(main);  // the main module's table, for its overlays' stubs
  import_bind_stubs(main, main);
  for (int i = 0; i < kOverlayCount; ++i)
    if (const overlay_desc* d = overlay_descriptor(i); d && d->module) {
      import_check_list(d->module);
      import_bind_stubs(d->module, main);
    }
  hook_install_module_bodies(main);
  overlays_bind(ctx);
  mips_cpu_set_call_hook(port_interp_call_hook);
  mips_native_use_main();
  import_clear_callbacks();
  // The graphics library's state block (the wiring fills the entry before
  // binding; a build or test without the library has none to register).
  if (import_devices().gpu_set_state_addr) import_devices().gpu_set_state_addr(kGpuStateAddress);
  gpu_set_draw_env_builder(kDrawEnvBuilderAddress);
  // Thread entries and kernel handlers run by the router's orders from now on.
  port_thread_set_entry_runner(guest_run_thread_entry);
  kernel_set_guest_runner(guest_run_kernel_handler);
  kernel_set_thread_hooks(port_thread_entry, port_thread_switch_sp);
}
