// One router for running guest code by console address. Every way the host
// or compiled code reaches guest code by address takes a named order over
// the same steps, listed in kGuestOrders; docs/architecture.md shows the
// table. Every interpreter step goes through port_interp_run, the one seam
// tests replace (port_interp_set_runner).
//
// Lower rooms reach the router through function pointers that binding the
// runtime hands them: the kernel's handler runner (interrupt slot 0, event
// handlers, DMA completion callbacks) and the thread hooks' entry runner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/core/runtime/module.h"

// One step of an order. A step either handles the call (its result is the
// call's result) or passes it on to the next step.
enum class guest_step : uint8_t {
  trace,             // the import trace (--trace-imports); never handles
  test_responder,    // tests' stand-ins for imports (import_set_test_responder)
  test_answer,       // tests' answers to an overlay's calls into main (overlay_set_test_answer)
  hook_table,        // the eight hookable functions (override or compiled body); result 0
  main_dispatch,     // a compiled function of the main module
  context_fallback,  // the calling context's fallback (the "fallback" order once bound)
  overlay_window,    // ends the order unhandled unless the address is word-aligned
                     // in the weapon or stage window
  compiled_overlay,  // the compiled overlay whose check value matches the code in RAM
  window_overlay,    // the same for a word-aligned address in the weapon or stage window;
                     // any other address passes on
  served,            // a host handler of the import dispatcher (by address; 0 by name)
  import_dispatch,   // the "import" order under the caller's name
  interpreter,       // the MIPS interpreter, through port_interp_run; always handles
  no_target,         // "game64: no dispatch target at 0x%08X" and trap 6
};

enum class guest_order_id : uint8_t {
  call_by_address,          // port_call_by_address, call_address from main (module runtime)
  fallback,                 // port_fallback_call, the main context's fallback
  import,                   // import_dispatch, what every main import stub calls
  mods_call,                // mods_call
  interp_call_hook,         // port_interp_call_hook, offered every code-area pc
  guest_callback,           // VSync, CdSync and CdReady callback adapters
  thread_entry,             // port_thread_entry, a guest thread's first run
  overlay_to_main,          // overlay_call_main, an overlay's import stubs
  overlay_call_by_address,  // overlay_call_by_address, call_address from an overlay
  kernel_handler,           // kernel_run_handler: interrupt slot 0, events, DMA callbacks
  count
};

constexpr int kGuestOrderMaxSteps = 6;

struct guest_order {
  guest_order_id id;
  const char* name;
  const char* entry;    // the host function that takes this order
  bool sp_handover;     // the guest stack pointer is handed to the main module around it
  int step_count;
  guest_step steps[kGuestOrderMaxSteps];
};

// Every order, in guest_order_id order.
extern const guest_order kGuestOrders[size_t(guest_order_id::count)];
const guest_order& guest_order_of(guest_order_id id);
const char* guest_step_name(guest_step s);

// Walks an order for one call: 1 when a step handled it (result stored), 0
// when none did. `ctx` is the calling context (null: the current run's);
// `name` is the routine name the import steps carry.
int guest_route(guest_order_id id, port_context* ctx, uint32_t address, const char* name,
                const port_args* args, uint32_t* result);

// The main context's fallback (installed by port_runtime_bind): the
// "fallback" order.
int port_fallback_call(uint32_t address, const port_args* args, uint32_t* result);

// The "thread entry" and "kernel handler" orders as the kernel runs them
// (handed over by port_runtime_bind).
uint32_t guest_run_thread_entry(uint32_t entry);
void guest_run_kernel_handler(uint32_t handler);
