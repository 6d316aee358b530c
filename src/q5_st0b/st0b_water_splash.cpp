/*
 * Runs one splash model as a small state machine, each step turning the counters and rates kept in
 * the work into a scale, a spin or a colour. Init sends splashes and rings to the ring step and
 * spouts to the hold step, and both release the work at the end. Columns start in the column step;
 * no step here changes their state, so their owner must move them on to hold and fade.
 */
#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_water_splash.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {
namespace {

// Letting the byte wrap makes no jump in the spin: 256 turns of 128 make 32768, eight whole
// circles of 4096.
constexpr port::field<uint8_t> kSpin{9};     // turns of 128; frame count of states 3 to 5
constexpr port::field<uint8_t> kLevel{10};   // column level, or fade frames left
constexpr port::field<uint8_t> kFade{11};    // rings' fade counter
constexpr port::field<int8_t> kIndex{12};    // ring parameter index
constexpr uint32_t kMatrix = 24;             // 3 x 3 i16
constexpr port::field<int16_t> kM00{24}, kM11{32}, kM22{40};
constexpr port::field<int16_t> kGrowth{44}, kGrowthChange{46}, kWidth{48};
constexpr port::field<int16_t> kRise{50}, kRiseChange{52}, kHeight{54};
constexpr uint32_t kPos = 56;
constexpr port::field<uint32_t> kColour{64};

constexpr uint32_t kGrowthTable = 0x8011BCD0;
constexpr uint32_t kGrowthChangeTable = 0x8011BCE8;
constexpr uint32_t kRiseTable = 0x8011BD00;
constexpr uint32_t kRiseChangeTable = 0x8011BD18;
constexpr uint32_t kSpoutProfile = 0x8011BD30;
constexpr uint32_t kSpoutFrames = 32;

enum subtype : uint32_t { kSplash = 0, kRing, kColumn, kNarrowColumn, kWideColumn, kSpout };
constexpr uint32_t kStateColumn = 3, kStateHold = 4;
constexpr uint32_t kOne = 4096;
constexpr uint32_t kSpinStep = 128;
constexpr uint32_t kColourStart = 0x02808080;
constexpr uint32_t kColourBase = 0x02000000;
constexpr uint32_t kSoundSplash = 335;
constexpr uint32_t kRingFade = 32;
constexpr uint32_t kLevelFull = 128;
constexpr int32_t kLevelCap = 112, kLevelRise = 16;
constexpr int32_t kWide = 768, kNarrow = 512;

// Puts one level into three colour bytes: 128 gives 0x02808080, the starting colour. A level above
// 255 would carry into the next byte.
uint32_t grey(uint32_t level) { return kColourBase + level * 0x010101; }

// Must run before each spin: RotMatrixY multiplies the rotation into the matrix it is given, so
// without the reset the turns and scales would pile up.
void matrix_reset(module_instance* m, uint32_t work) {
  port::clear_bytes(m, work + kMatrix, 18);
  guest_rec w{m, work};
  w.set(kM00, kOne);
  w.set(kM11, kOne);
  w.set(kM22, kOne);
}

void set_width(const guest_rec& w, int32_t v) {
  w.set(kM00, uint32_t(v));
  w.set(kM22, uint32_t(v));
}

void spin(module_instance* m, uint32_t work, uint32_t turns) {
  RotMatrixY(m, turns * kSpinStep, work + kMatrix);
}

int16_t table_s16(module_instance* m, uint32_t table, int32_t i) {
  return port::load_s16(m, table + 2 * uint32_t(i));
}

}  // namespace

// Splashes and rings take their rates from the tables by subtype and index
// and go to the ring step; columns to the column step, spouts to the hold
// step with their profile.
uint32_t Water_splash_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kapu::kObjSubtype);
  if (sub == kSplash || sub == kRing) {
    const int32_t i = w.get(kIndex);
    w.set(kWidth, 0);
    // Four entries per subtype, splashes first: a ring with index 2 reads entry 6. The rise tables
    // need no such offset, as only splashes use them.
    w.set(kGrowth, uint32_t(table_s16(m, kGrowthTable, int32_t(sub * 4) + i)));
    w.set(kGrowthChange, uint32_t(table_s16(m, kGrowthChangeTable, int32_t(sub * 4) + i)));
    if (sub == kSplash) {
      w.set(kRise, uint32_t(table_s16(m, kRiseTable, i)));
      w.set(kRiseChange, uint32_t(table_s16(m, kRiseChangeTable, i)));
      w.set(kHeight, 0);
      Sound_call2(m, kSoundSplash, work + kPos);
    }
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
    w.set(kColour, kColourStart);
    port::clear_bytes(m, work + kMatrix, 20);
    w.set(kFade, kRingFade);
    w.set(kSpin, 0);
    w.set(kLevel, 0);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    return 0;
  }
  w.set(kapu::kObjState, sub == kSpout ? kStateHold : kStateColumn);
  // Columns and spouts do not pass their own subtype as the model selector; a frame word holds 1
  // for the wide column and 0 otherwise.
  store_u32(m, f.local(0), sub == kWideColumn ? 1 : 0);
  func_8002F9C4(m, work, f.local(0));
  w.set(kColour, kColourStart);
  port::clear_bytes(m, work + kMatrix, 20);
  return 0;
}

// Widens (and a splash rises) until the growth rate turns negative or the
// height falls below 0; a ring fades from grey 128 by 4 a frame.
uint32_t Water_splash_ring_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The change is applied before the rate is used. With growth 100 and change -10 the width gains
  // 90, 80 and so on up to 450, and the eleventh frame releases the work instead of shrinking it.
  const int16_t growth = int16_t(w.get(kGrowth) + w.get(kGrowthChange));
  w.set(kGrowth, uint32_t(growth));
  w.set(kWidth, uint32_t(w.get(kWidth) + growth));
  if (w.get(kapu::kObjSubtype) == kSplash) {
    const int16_t rise = int16_t(w.get(kRise) + w.get(kRiseChange));
    w.set(kRise, uint32_t(rise));
    w.set(kHeight, uint32_t(w.get(kHeight) + rise));
  } else {
    const uint32_t fade = w.get(kFade);
    if (fade > 0) w.set(kFade, fade - 1);
    w.set(kColour, grey(4 * fade));
  }
  if (growth < 0 || w.get(kHeight) < 0) {
    func_80031988(m, work);
    return 0;
  }
  matrix_reset(m, work);
  w.set(kM11, uint32_t(w.get(kHeight)));
  set_width(w, w.get(kWidth));
  w.set(kSpin, w.get(kSpin) + 1);
  spin(m, work, w.get(kSpin));
  return 0;
}

// The column's level climbs towards 128 (where it stays) while it wobbles.
uint32_t Water_splash_column_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  matrix_reset(m, work);
  const int32_t v = int32_t(w.get(kLevel)), n = int32_t(w.get(kSpin));
  // From a level and count of 0 this gives 16, 31, 45, 58 and reaches 128 on the thirteenth frame,
  // where the cap stops an overshoot to 130. Without the test for 128 the growing count would
  // later pull the level down.
  if (v != int32_t(kLevelFull)) w.set(kLevel, uint32_t(std::min(v - n, kLevelCap) + kLevelRise));
  const uint32_t level = w.get(kLevel);
  const uint32_t turn = uint32_t(n + 1) * kSpinStep;
  w.set(kSpin, uint32_t(n + 1));
  switch (w.get(kapu::kObjSubtype)) {
    case kWideColumn:
      set_width(w, kWide);
      break;
    case kNarrowColumn:
      set_width(w, kNarrow);
      // At full level this is 2048, half scale, give or take 256; the hold step drops the wobble
      // but keeps the 16 per level.
      w.set(kM11, uint32_t((int32_t(rcos(m, turn)) >> 4) + int32_t(16 * level)));
      break;
    case kColumn:
      set_width(w, kWide);
      w.set(kM11, uint32_t((int32_t(rsin(m, turn)) >> 5) + int32_t(12 * level)));
      break;
    default:
      break;
  }
  spin(m, work, w.get(kSpin));
  return 0;
}

// A held column at its level; a spout along its profile, freed at 32.
uint32_t Water_splash_hold_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  matrix_reset(m, work);
  const uint32_t g = (w.get(kSpin) + 1) & 0xFF;
  w.set(kSpin, g);
  const uint32_t level = w.get(kLevel);
  switch (w.get(kapu::kObjSubtype)) {
    case kNarrowColumn:
      set_width(w, kNarrow);
      w.set(kM11, 16 * level);
      break;
    case kWideColumn:
      set_width(w, kWide);
      break;
    case kSpout:
      // Testing before the read keeps the index inside the 32-entry profile. The count is raised
      // first, so a spout starting at 0 reads entries 1 to 31.
      if (g >= kSpoutFrames) {
        func_80031988(m, work);
        return 0;
      }
      set_width(w, kWide);
      w.set(kM11, 16 * port::load_u8(m, kSpoutProfile + g));
      break;
    case kColumn:
      set_width(w, kWide);
      w.set(kM11, 12 * level);
      break;
    default:
      break;
  }
  spin(m, work, g);
  return 0;
}

// Fades over the frames in +10 (grey 8 a frame), a wide column widening.
uint32_t Water_splash_fade_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSpin, w.get(kSpin) + 1);
  // Here the level byte is a countdown that must hold 1 to 32 on entry: 17 gives grey 128 first, 1
  // releases at once, and above 32 the grey would pass 255.
  const uint32_t c = w.get(kLevel);
  w.set(kLevel, c - 1);
  if (c == 1) {
    func_80031988(m, work);
    return 0;
  }
  if (w.get(kapu::kObjSubtype) == kWideColumn) set_width(w, int32_t(64 * w.get(kSpin)) + kWide);
  w.set(kColour, grey(8 * ((c - 1) & 0xFF)));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_water_splash,
    PORT_FN(0x80114838, Water_splash_init),
    PORT_FN(0x80114A14, Water_splash_ring_step),
    PORT_FN(0x80114B44, Water_splash_column_step),
    PORT_FN(0x80114C94, Water_splash_hold_step),
    PORT_FN(0x80114DAC, Water_splash_fade_step))
