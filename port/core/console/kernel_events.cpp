// Kernel events, VSync and the callbacks that hang guest code on the
// vertical blank.
#include <atomic>

#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/base/log.h"
#include "port/core/console/vblank.h"

namespace {

constexpr int kEventSlots = 16;
constexpr uint32_t kHandleTagMask = 0xFF000000;
constexpr uint32_t kHandleSlotMask = 0xFFFF;
// Delivery to an event of this mode runs its handler at once; any other mode
// sets the fired mark for TestEvent.
constexpr int32_t kEventModeHandler = 0x1000;

constexpr uint32_t kInterruptSlots = 11;
constexpr int kBlankInterruptSlot = 0;

// VSync modes: negative reads the blank count, 1 does not wait, 0 waits for
// the next blank, n waits until n blanks passed since the last waiting call.
constexpr int32_t kVsyncNoWait = 1;
constexpr int32_t kVsyncResult = 8;
const char kVsyncKey[] = "VSync";

struct kernel_event {
  int32_t in_use;
  int32_t cls;
  int32_t spec;
  int32_t mode;
  uint32_t handler;
  int32_t fired;
};
kernel_event g_events[kEventSlots];

// Read inside blanks, possibly on the watchdog thread.
std::atomic<kernel_vsync_fn> g_vsync_callback{nullptr};
std::atomic<uint32_t> g_interrupts[kInterruptSlots];

uint32_t g_previous_vsync = 0;
bool g_reset_done = false;
bool g_kernel_started_clock = false;

std::atomic<void (*)(uint32_t)> g_run_handler{kernel_run_handler};

kernel_event* event_of(uint32_t handle) {
  if ((handle & kHandleTagMask) != kEventHandleTag) return nullptr;
  uint32_t slot = handle & kHandleSlotMask;
  return slot < kEventSlots ? &g_events[slot] : nullptr;
}

void clear_interrupts() {
  for (std::atomic<uint32_t>& slot : g_interrupts) slot = 0;
}

}  // namespace

int32_t kernel_open_event(uint32_t cls, uint32_t spec, uint32_t mode, uint32_t handler) {
  for (int s = 0; s < kEventSlots; ++s) {
    kernel_event& e = g_events[s];
    if (e.in_use) continue;
    e = {1, int32_t(cls), int32_t(spec), int32_t(mode), handler, 0};
    return int32_t(kEventHandleTag | uint32_t(s));
  }
  return -1;
}

int32_t kernel_close_event(uint32_t handle) {
  if (kernel_event* e = event_of(handle)) e->in_use = 0;
  return 1;
}

// Events are always enabled.
int32_t kernel_enable_event() { return 1; }
int32_t kernel_disable_event() { return 1; }

int32_t kernel_test_event(uint32_t handle) {
  kernel_event* e = event_of(handle);
  if (!e || !e->in_use || !e->fired) return 0;
  e->fired = 0;
  return 1;
}

// Never waits: it only takes the fired mark away.
int32_t kernel_wait_event(uint32_t handle) {
  kernel_event* e = event_of(handle);
  if (e && e->in_use) e->fired = 0;
  return 1;
}

void kernel_deliver_event(uint32_t cls, uint32_t spec) {
  for (kernel_event& e : g_events) {
    if (!e.in_use || uint32_t(e.cls) != cls || uint32_t(e.spec) != spec) continue;
    if (e.mode == kEventModeHandler)
      g_run_handler.load()(e.handler);
    else
      e.fired = 1;
  }
}

int32_t kernel_vsync(int32_t mode) {
  if (mode < 0) return int32_t(vblank_count());
  if (mode != kVsyncNoWait) {
    if (!g_kernel_started_clock) {
      port_log_limited(kVsyncKey, 1, "VSync(%d) before ResetCallback: not waiting", mode);
      return 0;
    }
    uint32_t target = mode == 0 ? vblank_count() : g_previous_vsync + uint32_t(mode) - 1;
    vblank_wait(target);
    g_previous_vsync = vblank_count();
  }
  return kVsyncResult;
}

kernel_vsync_fn kernel_vsync_callback(kernel_vsync_fn fn) { return g_vsync_callback.exchange(fn); }

void kernel_reset_callback() {
  if (g_reset_done) return;
  g_reset_done = true;
  g_vsync_callback = nullptr;
  clear_interrupts();
  if (!g_kernel_started_clock) {
    vblank_clock_start(kernel_blank_handler);
    g_kernel_started_clock = true;
  }
}

// ResetCallback stays done: the clock starts again only after
// kernel_clear_callbacks.
void kernel_stop_callback() {
  if (!g_kernel_started_clock) return;
  vblank_clock_stop();
  g_kernel_started_clock = false;
}

void kernel_blank_handler() {
  if (kernel_vsync_fn fn = g_vsync_callback.load()) fn();
  if (uint32_t handler = g_interrupts[kBlankInterruptSlot].load()) g_run_handler.load()(handler);
}

uint32_t kernel_interrupt_callback(uint32_t slot, uint32_t handler) {
  if (slot >= kInterruptSlots) return 0;
  return g_interrupts[slot].exchange(handler);
}

uint32_t kernel_dma_callback(uint32_t channel, uint32_t handler) {
  return hwreg_set_dma_callback(channel, handler);
}

void kernel_clear_callbacks() {
  vblank_clock_stop();
  g_vsync_callback = nullptr;
  clear_interrupts();
  g_previous_vsync = 0;
  g_reset_done = false;
  g_kernel_started_clock = false;
}

void kernel_set_handler_runner(void (*runner)(uint32_t handler)) {
  g_run_handler = runner ? runner : kernel_run_handler;
}

void kernel_events_reset_for_tests() {
  kernel_clear_callbacks();
  for (kernel_event& e : g_events) e = {};
  kernel_set_handler_runner(nullptr);
}

namespace {
// Set once a handler outside console RAM was refused (reported once).
bool g_foreign_handler_noted = false;
// How a handler in console RAM runs: the router's kernel-handler order once
// the runtime is bound, the interpreter itself until then.
std::atomic<void (*)(uint32_t)> g_guest_runner{nullptr};
}  // namespace

void kernel_set_guest_runner(void (*run)(uint32_t address)) { g_guest_runner = run; }

void kernel_run_handler(uint32_t handler) {
  if (handler == 0) return;
  if (handler >= port::kRamBase && handler < port::kRamEnd) {
    if (void (*run)(uint32_t) = g_guest_runner.load()) {
      run(handler);
      return;
    }
    static const uint32_t kNoArgs[8] = {};
    mips_cpu(handler, kNoArgs);
    return;
  }
  // Guest code can only register guest routines; any other value is a
  // corrupted slot, never a host routine to call.
  if (!g_foreign_handler_noted) {
    g_foreign_handler_noted = true;
    port_log("handler 0x%08X lies outside console RAM; not run", handler);
  }
}

void kernel_forget_foreign_handler_for_tests() { g_foreign_handler_noted = false; }
