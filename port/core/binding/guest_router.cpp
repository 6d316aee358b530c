/*
 * Carries a call to a guest address through a fixed list of steps until one of them handles it.
 * guest_route picks a row of kGuestOrders by its id and hands its steps one by one to run_step,
 * which tries each and reports whether it took the call. The overlay window step can also end the
 * walk early. Orders nest: the context's fallback and import_dispatch each start another walk from
 * inside a step, so a row's full path can be longer than the steps it lists.
 */
#include "port/core/binding/guest_router.h"

#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/binding/overlays.h"

namespace {

using S = guest_step;
using O = guest_order_id;

}  // namespace

// Rows must stand in guest_order_id order, because guest_order_of indexes by the id and does not
// search. The number before each step list must match it: unlisted slots are zero, which is
// guest_step::trace, so too high a count would run trace steps and too low a count would drop the
// last ones.
const guest_order kGuestOrders[size_t(O::count)] = {
    {O::call_by_address, "call by address", "port_call_by_address", false, 3,
     {S::main_dispatch, S::context_fallback, S::no_target}},
    {O::fallback, "fallback", "port_fallback_call", false, 4,
     {S::hook_table, S::overlay_window, S::compiled_overlay, S::interpreter}},
    {O::import, "import", "import_dispatch", false, 6,
     {S::trace, S::test_responder, S::hook_table, S::served, S::window_overlay, S::interpreter}},
    {O::mods_call, "mods call", "mods_call", false, 3,
     {S::hook_table, S::main_dispatch, S::import_dispatch}},
    {O::interp_call_hook, "interpreter call hook", "port_interp_call_hook", false, 2,
     {S::hook_table, S::main_dispatch}},
    {O::guest_callback, "guest callback", "guest_callback_vsync, _cd_sync, _cd_ready", false, 2,
     {S::main_dispatch, S::interpreter}},
    {O::thread_entry, "thread entry", "port_thread_entry", false, 2,
     {S::main_dispatch, S::interpreter}},
    {O::overlay_to_main, "overlay into main", "overlay_call_main", true, 3,
     {S::test_answer, S::main_dispatch, S::import_dispatch}},
    {O::overlay_call_by_address, "overlay call by address", "overlay_call_by_address", true, 3,
     {S::main_dispatch, S::context_fallback, S::no_target}},
    {O::kernel_handler, "kernel handler", "kernel_run_handler", false, 1, {S::interpreter}},
};

const guest_order& guest_order_of(guest_order_id id) { return kGuestOrders[size_t(id)]; }

const char* guest_step_name(guest_step s) {
  switch (s) {
    case S::trace: return "trace";
    case S::test_responder: return "test responder";
    case S::test_answer: return "test answer";
    case S::hook_table: return "hook table";
    case S::main_dispatch: return "main dispatch";
    case S::context_fallback: return "context fallback";
    case S::overlay_window: return "overlay window";
    case S::compiled_overlay: return "compiled overlay";
    case S::window_overlay: return "window overlay";
    case S::served: return "served";
    case S::import_dispatch: return "import dispatch";
    case S::interpreter: return "interpreter";
    case S::no_target: return "no target";
  }
  return "?";
}

namespace {

// One step: true when it handled the call. `stop` ends the order unhandled.
bool run_step(guest_step step, port_context* ctx, uint32_t address, const char* name,
              const port_args* args, uint32_t* result, bool* stop) {
  switch (step) {
    case S::trace:
      import_trace_call(name);
      return false;
    case S::test_responder:
      return import_test_respond(address, name, args, result);
    case S::test_answer:
      return overlay_test_answer(address, name, args, result);
    case S::hook_table:
      if (!hook_table_call(address, args, result)) return false;
      *result = 0;
      return true;
    case S::main_dispatch: {
      module_instance* main = ctx ? ctx->main : nullptr;
      return main && port::module_dispatch(main, address, args, result);
    }
    // A hookable address shows why this step matters: main dispatch does not hold it, so "call by
    // address" comes here, and the bound fallback starts the "fallback" order, whose first step is
    // the hook table. That order has no context_fallback step of its own, so the two cannot loop.
    case S::context_fallback:
      return ctx && ctx->fallback && ctx->fallback(address, args, result);
    case S::overlay_window:
      *stop = !port::in_overlay_window(address);
      return false;
    case S::compiled_overlay:
      return overlay_call(address, args, result);
    // Unlike the overlay_window step, an address outside the windows only fails this step, so the
    // import order still goes on to the interpreter.
    case S::window_overlay:
      return port::in_overlay_window(address) && overlay_call(address, args, result);
    // At address 0 the lookup is by name, and an unknown name stops the run here, so the later
    // steps see only nonzero addresses.
    case S::served:
      return import_serve(address, name, args, result);
    // Counts as handled whatever happens inside, which holds because the nested import order ends
    // in the interpreter.
    case S::import_dispatch:
      *result = import_dispatch(ctx, address, name, args);
      return true;
    case S::interpreter:
      *result = port_interp_run(address, args);
      return true;
    case S::no_target:
      port::no_dispatch_target(address);
  }
  return false;
}

}  // namespace

int guest_route(guest_order_id id, port_context* ctx, uint32_t address, const char* name,
                const port_args* args, uint32_t* result) {
  // The context may still be null after this; the steps that use it directly check for that.
  if (!ctx) ctx = port_context_get();
  const guest_order& order = guest_order_of(id);
  for (int i = 0; i < order.step_count; ++i) {
    bool stop = false;
    if (run_step(order.steps[i], ctx, address, name, args, result, &stop)) return 1;
    if (stop) return 0;
  }
  return 0;
}

// The null context and name are harmless: no step of this order reads either.
int port_fallback_call(uint32_t address, const port_args* args, uint32_t* result) {
  return guest_route(O::fallback, nullptr, address, nullptr, args, result);
}

// The return value of guest_route can be ignored, since the order ends in the interpreter.
uint32_t guest_run_thread_entry(uint32_t entry) {
  port_args args;
  uint32_t result = 0;
  guest_route(O::thread_entry, nullptr, entry, nullptr, &args, &result);
  return result;
}

// Goes straight to the interpreter, even for an address the main module has compiled, and drops
// the result.
void guest_run_kernel_handler(uint32_t handler) {
  port_args args;
  uint32_t result = 0;
  guest_route(O::kernel_handler, nullptr, handler, nullptr, &args, &result);
}
