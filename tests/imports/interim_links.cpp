// Interim stand-ins for the interpreter, kernel, clock, thread hooks and
// geometry engine while their own implementations are not merged into this
// branch. Each is the plainest form of the declared behaviour that these
// tests touch; everything else fails loudly. Delete this file once the real
// functions are linked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "port/core/kernel.h"
#include "port/core/mips_cpu.h"
#include "port/core/module.h"
#include "port/core/vblank.h"
#include "port/devices/gte.h"

namespace {

// Provides small versions of the functions the import tests link against. The geometry part does
// real work on two shared register arrays: callers write vectors, matrices and projection
// constants, run an operation, and read the results back from the same registers. Thread slots and
// the vsync callback are simple bookkeeping, some calls do nothing, and the remainder end here
// with a message and an abort.
[[noreturn]] void missing(const char* fn) {
  fprintf(stderr, "interim: %s is not linked in this build\n", fn);
  abort();
}

// ---- kernel threads -------------------------------------------------------------

constexpr int kSlots = 8;
// Slot 0 is taken from the start, so opened threads get slots 1 to 7.
bool g_open[kSlots] = {true};
uint32_t g_slot_sp[kSlots];
kernel_vsync_fn g_vsync_fn = nullptr;

// ---- geometry engine ----------------------------------------------------------------

uint32_t g_data[32];
uint32_t g_ctrl[32];
// Control register 31 is kept apart from g_ctrl. The geometry operations here do not update it;
// just a control write or a reset does.
uint32_t g_flag;

int32_t lo16(uint32_t v) { return int16_t(uint16_t(v)); }
int32_t hi16(uint32_t v) { return int16_t(uint16_t(v >> 16)); }
int64_t clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Stores one result component, n from 1 to 3, as a 32-bit value in register 24 + n and clamped to
// 16 bits in 8 + n. With sf 1, a sum of 0x8000 << 12 stores 32768 and 32767. A nonzero lm raises
// the lower limit to 0.
void set_mac_ir(int n, int64_t sum, uint32_t sf, uint32_t lm) {
  int32_t mac = int32_t(sum >> (sf * 12));
  g_data[24 + n] = uint32_t(mac);
  g_data[8 + n] = uint32_t(int32_t(clamp(mac, lm ? 0 : -0x8000, 0x7FFF)));
}

// Nine signed 16-bit entries are packed two to a register, low half first, so row 1 starts in the
// high half of base + 1. The products are summed in 64 bits because three of them can exceed 32.
int64_t matrix_row(int base, int row, int32_t x, int32_t y, int32_t z) {
  int32_t m[9] = {lo16(g_ctrl[base]),     hi16(g_ctrl[base]),     lo16(g_ctrl[base + 1]),
                  hi16(g_ctrl[base + 1]), lo16(g_ctrl[base + 2]), hi16(g_ctrl[base + 2]),
                  lo16(g_ctrl[base + 3]), hi16(g_ctrl[base + 3]), lo16(g_ctrl[base + 4])};
  return int64_t(m[row * 3]) * x + int64_t(m[row * 3 + 1]) * y + int64_t(m[row * 3 + 2]) * z;
}

void transform(int k, uint32_t sf, uint32_t lm, bool last) {
  int32_t x = lo16(g_data[2 * k]), y = hi16(g_data[2 * k]), z = lo16(g_data[2 * k + 1]);
  int64_t s3 = 0;
  for (int n = 0; n < 3; ++n) {
    // The translation is shifted by 12 to match the matrix entries, where 4096 stands for 1.
    int64_t s = (int64_t(int32_t(g_ctrl[5 + n])) << 12) + matrix_row(0, n, x, y, z);
    set_mac_ir(n + 1, s, sf, lm);
    // After the loop this holds the third row's unshifted sum, so the depth comes out the same
    // whether sf is 0 or 1.
    s3 = s;
  }
  // Older depths move down before the new one is stored; another order would overwrite a value
  // still needed.
  g_data[16] = g_data[17];
  g_data[17] = g_data[18];
  g_data[18] = g_data[19];
  uint32_t sz3 = uint32_t(clamp(s3 >> 12, 0, 0xFFFF));
  g_data[19] = sz3;
  uint32_t h = g_ctrl[26] & 0xFFFF;
  // The ratio h / depth with 16 fraction bits, rounded: 1000 over 2000 gives 32768. A depth of 0
  // fails the comparison and takes the maximum, so there is no division by zero.
  int64_t div = h < 2 * sz3 ? clamp((int64_t(h) * 0x20000 / sz3 + 1) / 2, 0, 0x1FFFF) : 0x1FFFF;
  int64_t sx = clamp((int64_t(lo16(g_data[9])) * div + int32_t(g_ctrl[24])) >> 16, -0x400, 0x3FF);
  int64_t sy = clamp((int64_t(lo16(g_data[10])) * div + int32_t(g_ctrl[25])) >> 16, -0x400, 0x3FF);
  g_data[12] = g_data[13];
  g_data[13] = g_data[14];
  // Masking x keeps the sign bits of a negative value out of y's half.
  g_data[14] = (uint32_t(sy) & 0xFFFF) << 16 | (uint32_t(sx) & 0xFFFF);
  if (last) {
    // With gte_init_geom's constants, depth 20000 gives div 3277, then 3277 * -4194 + 0x1400000 =
    // 7227782, which shifted by 12 is 1764. Nearer points fall below zero and clamp to 0.
    int64_t mac0 = div * lo16(g_ctrl[27]) + int32_t(g_ctrl[28]);
    g_data[24] = uint32_t(mac0);
    g_data[8] = uint32_t(clamp(mac0 >> 12, 0, 0x1000));
  }
}

}  // namespace

// Interpreter: tests replace it through port_interp_set_runner.
uint64_t mips_cpu(uint32_t, const uint32_t*) { missing("mips_cpu"); }
void mips_cpu_set_call_hook(mips_call_hook) {}
void mips_native_use_main() {}
void gpu_set_draw_env_builder(uint32_t) {}

// Kernel.
int32_t kernel_vsync(int32_t) { missing("kernel_vsync"); }
// Returns the previous callback, null at first, so the caller can put it back later.
kernel_vsync_fn kernel_vsync_callback(kernel_vsync_fn fn) {
  kernel_vsync_fn old = g_vsync_fn;
  g_vsync_fn = fn;
  return old;
}
void kernel_reset_callback() { missing("kernel_reset_callback"); }
void kernel_stop_callback() { missing("kernel_stop_callback"); }
void kernel_flush_cache() {}
int32_t kernel_open_event(uint32_t, uint32_t, uint32_t, uint32_t) { missing("kernel_open_event"); }
int32_t kernel_test_event(uint32_t) { missing("kernel_test_event"); }
int32_t kernel_enable_event() { return 1; }
// Hands out the lowest free slot, the first being 0xFF000001, and -1 once slots 1 to 7 are taken.
// The arguments are ignored.
int32_t kernel_open_thread(uint32_t, uint32_t, uint32_t) {
  for (int s = 1; s < kSlots; ++s) {
    if (!g_open[s]) {
      g_open[s] = true;
      return int32_t(0xFF000000u | uint32_t(s));
    }
  }
  return -1;
}
int32_t kernel_close_thread(uint32_t handle) {
  uint32_t s = handle & 0xFFFF;
  // Slot 0 cannot be closed, and the -1 of a failed open is refused because its low half is beyond
  // the slots.
  if ((handle >> 24) != 0xFF || s < 1 || s >= kSlots) return 0;
  g_open[s] = false;
  return 1;
}
int32_t kernel_change_thread(uint32_t) { missing("kernel_change_thread"); }
int32_t kernel_enter_critical() { missing("kernel_enter_critical"); }
void kernel_exit_critical() { missing("kernel_exit_critical"); }
void kernel_set_thread_hooks(uint32_t (*)(uint32_t), void (*)(int, int)) {}

uint32_t port_thread_entry(uint32_t) { missing("port_thread_entry"); }
void port_thread_switch_sp(int from, int to) {
  // Saving before loading keeps the value intact when from and to are the same slot.
  module_instance* main = port_main_instance();
  g_slot_sp[from] = main->globals[0];
  main->globals[0] = g_slot_sp[to];
}

// Clock.
uint32_t vblank_count() { return 0; }
void vblank_idle() {}

// Geometry engine.
void gte_init_geom() {
  gte_write_control(29, 341);
  gte_write_control(30, 256);
  gte_write_control(26, 1000);
  gte_write_control(27, uint32_t(-4194));
  gte_write_control(28, 0x1400000);
  gte_write_control(24, 0);
  gte_write_control(25, 0);
}
uint32_t gte_read_data(uint32_t n) {
  switch (n) {
    case 1: case 3: case 5: case 8: case 9: case 10: case 11: return uint32_t(lo16(g_data[n]));
    case 7: case 16: case 17: case 18: case 19: return g_data[n] & 0xFFFF;
    case 15: return g_data[14];
    default: return g_data[n];
  }
}
void gte_write_data(uint32_t n, uint32_t v) {
  switch (n) {
    case 1: case 3: case 5: case 8: case 9: case 10: case 11: g_data[n] = uint32_t(lo16(v)); break;
    case 7: case 16: case 17: case 18: case 19: g_data[n] = v & 0xFFFF; break;
    // Writing register 15 pushes a point and drops the oldest, whereas writing 14 replaces the
    // newest in place.
    case 15: g_data[12] = g_data[13]; g_data[13] = g_data[14]; g_data[14] = v; break;
    default: g_data[n] = v; break;
  }
}
uint32_t gte_read_control(uint32_t n) {
  switch (n) {
    case 4: case 12: case 20: case 26: case 27: case 29: case 30: return uint32_t(lo16(g_ctrl[n]));
    // Bit 31 is worked out on reading from the bits in the mask; a write drops it.
    case 31: return g_flag | ((g_flag & 0x7F87E000) ? 0x80000000u : 0);
    default: return g_ctrl[n];
  }
}
void gte_write_control(uint32_t n, uint32_t v) {
  if (n == 31)
    g_flag = v & 0x7FFFF000;
  else
    g_ctrl[n] = v;
}
void gte_rtps(uint32_t sf, uint32_t lm) { transform(0, sf, lm, true); }
// After three pushes, registers 12 to 14 and 17 to 19 hold the three vertices in order, as
// gte_nclip and gte_avsz3 expect.
void gte_rtpt(uint32_t sf, uint32_t lm) {
  transform(0, sf, lm, false);
  transform(1, sf, lm, false);
  transform(2, sf, lm, true);
}
void gte_nclip() {
  int32_t sx0 = lo16(g_data[12]), sy0 = hi16(g_data[12]), sx1 = lo16(g_data[13]),
          sy1 = hi16(g_data[13]), sx2 = lo16(g_data[14]), sy2 = hi16(g_data[14]);
  // Twice the signed area of the triangle: (0,0), (10,0), (0,10) gives 100, and swapping two
  // points gives -100.
  g_data[24] = uint32_t(sx0 * sy1 + sx1 * sy2 + sx2 * sy0 - sx0 * sy2 - sx1 * sy0 - sx2 * sy1);
}
void gte_avsz3() {
  // With the initial factor 341, three depths of 1000 give 1023000 >> 12 = 249, about a quarter of
  // their average.
  int64_t p = int64_t(lo16(g_ctrl[29])) * (g_data[17] + g_data[18] + g_data[19]);
  g_data[24] = uint32_t(p);
  g_data[7] = uint32_t(clamp(p >> 12, 0, 0xFFFF));
}
void gte_avsz4() {
  int64_t p = int64_t(lo16(g_ctrl[30])) * (g_data[16] + g_data[17] + g_data[18] + g_data[19]);
  g_data[24] = uint32_t(p);
  g_data[7] = uint32_t(clamp(p >> 12, 0, 0xFFFF));
}
void gte_dpcs(uint32_t, uint32_t) {}  // no test looks at its effect
void gte_mvmva(uint32_t sf, uint32_t mx, uint32_t v, uint32_t cv, uint32_t lm) {
  const int matrix[4] = {0, 8, 16, 16};
  // The entry -1 means no translation and must be tested before it is used as a register index.
  const int translation[4] = {5, 13, 21, -1};
  int32_t x, y, z;
  if (v == 3) {
    // The vector is copied out before the loop, because set_mac_ir overwrites registers 9 to 11 as
    // it goes.
    x = lo16(g_data[9]), y = lo16(g_data[10]), z = lo16(g_data[11]);
  } else {
    x = lo16(g_data[2 * v]), y = hi16(g_data[2 * v]), z = lo16(g_data[2 * v + 1]);
  }
  for (int n = 0; n < 3; ++n) {
    int64_t t = translation[cv] < 0 ? 0 : int32_t(g_ctrl[translation[cv] + n]);
    set_mac_ir(n + 1, (t << 12) + matrix_row(matrix[mx], n, x, y, z), sf, lm);
  }
}
void gte_reset() {
  for (uint32_t& r : g_data) r = 0;
  for (uint32_t& r : g_ctrl) r = 0;
  g_flag = 0;
}
