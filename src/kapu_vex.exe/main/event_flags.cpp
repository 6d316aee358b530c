// Event flag patterns (an exclusive group, door lock pairs, a table of
// pairs), one brightness step, the heading between two points and two empty
// routines that stage code reaches by address.
#include "src/kapu_vex.exe/main/event_state.h"

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kFlagGroupFirst = 736;  // the exclusive group 736..747
constexpr uint32_t kFlagGroupLast = 747;
constexpr uint32_t kFlagLockFirst = 2016;     // lock flag of pair n: 2016 + n
constexpr uint32_t kFlagSilenceFirst = 1984;  // its silence flag: 1984 + n
constexpr uint32_t kPairTableEntries = 8;
constexpr uint32_t kPairSettingKeep = 255;

constexpr uint32_t kBrightnessSteps = 0x800896B4;  // i16 per step number
constexpr uint32_t kBrightnessMax = 255;

// Base angles of the four quadrants around the first point.
constexpr uint32_t kHeadingQuadrants = 0x800891F0;
constexpr int32_t kCatanOne = 4096;

}  // namespace

// Sets flag n of the exclusive group 736..747 and clears the other eleven.
uint32_t func_8001E390(module_instance* m, uint32_t n) {
  fn_frame f(m);
  for (uint32_t flag = kFlagGroupFirst; flag <= kFlagGroupLast; ++flag) {
    if (flag == n) Sce_flag_on(m, flag);
    else Sce_flag_off(m, flag);
  }
  return 0;
}

// Door lock pair n: a locks it (b keeps its message silent); a = 0 opens it.
uint32_t func_8001E460(module_instance* m, uint32_t n, uint32_t a, uint32_t b) {
  fn_frame f(m);
  if (a != 0) {
    Sce_flag_on(m, kFlagLockFirst + n);
    if (b != 0) Sce_flag_on(m, kFlagSilenceFirst + n);
    else Sce_flag_off(m, kFlagSilenceFirst + n);
  } else {
    Sce_flag_off(m, kFlagLockFirst + n);
    Sce_flag_off(m, kFlagSilenceFirst + n);
  }
  return 0;
}

// Applies up to eight lock pairs from two byte lists: pair numbers (0 ends
// the list) and settings (bit 0 lock, bit 1 silent; 255 leaves the pair).
uint32_t func_8001E4C4(module_instance* m, uint32_t pairs, uint32_t settings) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kPairTableEntries; ++i) {
    uint32_t n = load_u8(m, pairs + i);
    if (n == 0) break;
    uint32_t s = load_u8(m, settings + i);
    if (s != kPairSettingKeep) func_8001E460(m, n, s & 1, (s >> 1) & 1);
  }
  return 0;
}

// One brightness step: adds step n of the step table, clamps to 0..255 and
// rebuilds the colour tables.
uint32_t func_8001E3F0(module_instance* m, uint32_t n) {
  fn_frame f(m);
  uint32_t step = load_u16(m, kBrightnessSteps + 2 * uint32_t(sext16(n)));
  uint32_t v = (load_u16(m, kBrightness) + step) & 0xFFFF;
  if (v & 0x8000) v = 0;
  else if (v & 0x7F00) v = kBrightnessMax;
  store_u16(m, kBrightness, v);
  Clut_brightness_apply(m);
  return 0;
}

// The 12-bit heading from (x1, z1) to (x2, z2).
uint32_t func_8001E83C(module_instance* m, int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  fn_frame f(m);
  int32_t dz = z2 - z1;
  int32_t dx = x2 - x1;
  uint32_t q = dz < 0 ? (dx < 0 ? 3 : 1) : (dx < 0 ? 2 : 0);
  if (x1 == x2) return uint32_t(kHalfTurn - kHalfTurn * int32_t(q));
  int32_t r = int32_t(catan(m, uint32_t(div_s(int32_t(abs32(dz) * kCatanOne), int32_t(abs32(dx))))));
  int32_t base = load_s32(m, kHeadingQuadrants + 4 * q);
  return uint32_t(q == 1 || q == 2 ? base + r : base - r);
}

// An empty event routine.
uint32_t Event_empty_1(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// An empty stage routine.
uint32_t Stage_empty_1(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(event_flags,
    PORT_FN(0x8001DEDC, Event_empty_1),
    PORT_FN(0x8001E390, func_8001E390),
    PORT_FN(0x8001E3F0, func_8001E3F0),
    PORT_FN(0x8001E460, func_8001E460),
    PORT_FN(0x8001E4C4, func_8001E4C4),
    PORT_FN(0x8001E83C, func_8001E83C),
    PORT_FN(0x8001F820, Stage_empty_1))
