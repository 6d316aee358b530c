// Interim stand-ins for the clock, kernel and geometry-engine functions that
// the interpreter calls and that are built elsewhere at the same time. They
// are weak, so the real definitions win as soon as they are linked; this
// file goes away when they are merged. Only behaviour that the real
// functions share is given; everything else fails loudly.
#include <cstdio>
#include <cstdlib>

#include "port/core/hwreg.h"
#include "port/core/kernel.h"
#include "port/core/vblank.h"
#include "port/devices/gte.h"

#define INTERIM __attribute__((weak))

namespace {

[[noreturn]] void unavailable(const char* name) {
  fprintf(stderr, "interim stand-in: %s is not available in this test program\n", name);
  abort();
}

int g_masked = 0;
uint32_t g_gte_data[32];
uint32_t g_gte_control[32];

int32_t lo16(uint32_t v) { return int16_t(v & 0xFFFF); }
int32_t hi16(uint32_t v) { return int16_t(v >> 16); }

}  // namespace

INTERIM int vblank_mask_interrupts() {
  int old = g_masked;
  g_masked = 1;
  return old;
}
INTERIM void vblank_restore_interrupts(int masked) { g_masked = masked; }

INTERIM uint32_t gte_read_data(uint32_t n) { return g_gte_data[n & 31]; }
INTERIM void gte_write_data(uint32_t n, uint32_t value) { g_gte_data[n & 31] = value; }
INTERIM uint32_t gte_read_control(uint32_t n) { return g_gte_control[n & 31]; }
INTERIM void gte_write_control(uint32_t n, uint32_t value) { g_gte_control[n & 31] = value; }

// Only NCLIP (function 0x06): MAC0 from the three screen points SXY0-SXY2.
INTERIM void gte_execute(uint32_t command) {
  constexpr uint32_t kNclip = 0x06, kSxy0 = 12, kMac0 = 24;
  if ((command & 0x3F) != kNclip) unavailable("gte_execute (other than NCLIP)");
  const uint32_t* s = g_gte_data + kSxy0;
  int64_t v = int64_t(lo16(s[0])) * hi16(s[1]) + int64_t(lo16(s[1])) * hi16(s[2]) +
              int64_t(lo16(s[2])) * hi16(s[0]) - int64_t(lo16(s[0])) * hi16(s[2]) -
              int64_t(lo16(s[1])) * hi16(s[0]) - int64_t(lo16(s[2])) * hi16(s[1]);
  g_gte_data[kMac0] = uint32_t(v);
}

INTERIM int32_t kernel_enable_event() { return 1; }
INTERIM int32_t kernel_disable_event() { return 1; }
INTERIM uint32_t kernel_dma_callback(uint32_t channel, uint32_t handler) {
  return hwreg_set_dma_callback(channel, handler);
}
INTERIM int32_t kernel_vsync(int32_t) { unavailable("kernel_vsync"); }
INTERIM void kernel_reset_callback() { unavailable("kernel_reset_callback"); }
INTERIM uint32_t kernel_interrupt_callback(uint32_t, uint32_t) {
  unavailable("kernel_interrupt_callback");
}
INTERIM void kernel_deliver_event(uint32_t, uint32_t) { unavailable("kernel_deliver_event"); }
INTERIM int32_t kernel_open_event(uint32_t, uint32_t, uint32_t, uint32_t) {
  unavailable("kernel_open_event");
}
INTERIM int32_t kernel_close_event(uint32_t) { unavailable("kernel_close_event"); }
INTERIM int32_t kernel_test_event(uint32_t) { unavailable("kernel_test_event"); }
INTERIM int32_t kernel_wait_event(uint32_t) { unavailable("kernel_wait_event"); }
