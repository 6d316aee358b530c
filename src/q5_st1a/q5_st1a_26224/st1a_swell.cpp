// Stage 1A's swelling cloud: it grows and shrinks by its kind's speed and
// acceleration, its matrix's diagonal and hit volume following its size.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_swell.h"

#include <utility>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;
using kapu::kObjSlotId;
using kapu::kObjState;
using kapu::kObjSubtype;

constexpr uint32_t kKindMask = 15;
constexpr uint32_t kRiseBit = 0x20;
constexpr uint32_t kFixedVariantBit = 0x80;
constexpr uint32_t kFixedVariant = 4;
constexpr uint32_t kHighVariant = 5, kLowVariant = 4;
constexpr int32_t kHighFrom = -30;  // above this height (y below it): the high variant
constexpr uint32_t kNoDamageRowShift = 2;
constexpr uint32_t kKindRowBytes = 16, kRowBytes = 4, kFadeRowBytes = 8, kDamageRowBytes = 4;
constexpr uint32_t kStartColour = 0x02808080;
constexpr uint32_t kColourCode = 0x02000000, kGreyUnit = 0x010101;
constexpr uint32_t kDrawRecordStart = 24, kDrawRecordBytes = 32;  // matrix and translation
constexpr uint32_t kStartSound = 161;
constexpr int32_t kRise = 40;
constexpr uint32_t kTurnUnit = 128;
constexpr int32_t kFull = 128, kKind1Dim = 96;

// The hit volume.
constexpr uint32_t kHitKind = 0xA000;
constexpr uint32_t kAttackBase = 0x10000000;
constexpr uint32_t kEasierAttack = 0x20;
constexpr int32_t kStrongLevel = 2;
constexpr uint32_t kHitRecordFlags = 128;

// Rows of the tables.
constexpr field<int16_t> kRowSpeed{0}, kRowAccel{2};
constexpr field<int16_t> kShrinkEnd{0}, kShrinkSpeed{2}, kShrinkFade{4};
constexpr field<int16_t> kFadeScale{0};
constexpr field<uint8_t> kFadeStep{2};

// The matrix's diagonal.
constexpr field<int16_t> kM00{24}, kM11{32}, kM22{40};

enum : uint32_t { kKind1 = 1, kKind2 = 2, kKind3 = 3, kKind4 = 4, kKind6 = 6 };

void end(guest_rec& w) {
  w.set(kSwellScale, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}

}  // namespace

// The swelling cloud's set-up: its speed and acceleration from its kind's row.
uint32_t St1a_swell_init(module_instance* m, const st1a_swell_tables& c, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  const uint32_t b = w.get(kObjSubtype), kind = b & kKindMask;
  guest_rec row{m, c.speeds + kKindRowBytes * kind + uint32_t(kRowBytes * w.get(kSwellRow))};
  w.set(kSwellSpeed, row.get(kRowSpeed));
  w.set(kSwellAccel, row.get(kRowAccel));
  w.set(kSwellColour, kStartColour);
  w.set(kSwellScale, 0);
  w.set(kSwellFade, 0);
  for (uint32_t k = 0; k < kDrawRecordBytes; k += 4) store_u32(m, work + kDrawRecordStart + k, 0);
  uint32_t v;
  if (b & kFixedVariantBit)
    v = kFixedVariant;
  else if (kind >= kKind4 && kind <= kKind6)
    v = kind;
  else
    v = w.get(kSwellY) < kHighFrom ? kHighVariant : kLowVariant;
  if (w.get(kSwellDamageRow) == 0) v += kNoDamageRowShift;
  store_u32(m, f.local(0), v);
  func_8002F9C4(m, work, f.local(0));
  w.set(kSwellTurn, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  if (w.get(kSwellSound) != 0) Sound_call2(m, kStartSound, work + kSwellPos);
  return 0;
}

// The swelling cloud's frame: its behaviour, then its hit volume.
uint32_t St1a_swell_run(module_instance* m, const st1a_swell_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.behaviours, work, kSwellBehaviour.offset);
  guest_rec w{m, work};
  const int32_t size = w.get(kSwellScale) / 2;
  const uint32_t damage = port::load_u8(
      m, c.damage + uint32_t(kDamageRowBytes * w.get(kSwellDamageRow)) + uint32_t(w.get(kSwellRow)));
  uint32_t attack = kAttackBase + damage;
  if (int8_t(guest_rec{m, kapu::kGameStatus}.get(kapu::kStatusDifficulty)) < kStrongLevel) attack += kEasierAttack;
  func_800341BC(m, work + kSwellPos, uint32_t(size), 0, kHitKind, w.get(kObjSlotId), c.hit_record,
                attack, 0, kHitRecordFlags);
  return 0;
}

// The swelling cloud's frame by its kind: its scale grows by a speed that
// its acceleration changes (kind 3 takes the scale set from outside), its
// grey fades by its row's table as it shrinks or passes its fade scale,
// and it ends at its end scale; then it rises if asked, its matrix is
// the scale turned one step about y.
uint32_t St1a_swell_grow(module_instance* m, const st1a_swell_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t kind = w.get(kObjSubtype) & kKindMask;
  const uint32_t r = uint32_t(int32_t(w.get(kSwellRow)));
  // The new scale from speed plus acceleration (kind 3: from outside).
  auto swell = [&]() {
    const int16_t speed = int16_t(w.get(kSwellSpeed) + w.get(kSwellAccel));
    w.set(kSwellSpeed, speed);
    const int16_t s = int16_t(w.get(kSwellScale) + speed);
    w.set(kSwellScale, s);
    return std::pair<int32_t, int32_t>{s, speed};
  };
  int32_t c_scale, grey;
  if (kind == kKind1) {
    const auto [s, speed] = swell();
    c_scale = s;
    if (s <= 0) return end(w), 0;
    const int32_t fade = guest_rec{m, c.fades1 + kFadeRowBytes * r}.get(kFadeScale);
    if (speed > 0 || s > fade) {
      grey = kFull;
    } else {
      grey = kKind1Dim - ((fade - s) * kFull) / fade;
      grey = grey < 0 ? 0 : grey > 255 ? 255 : grey;
    }
  } else if (kind == kKind2) {
    const auto [s, speed] = swell();
    c_scale = s;
    if (speed <= 0) return end(w), 0;
    guest_rec row{m, c.fades2 + kFadeRowBytes * r};
    if (row.get(kFadeScale) < s) {
      const uint32_t counter = uint8_t(w.get(kSwellFade) + row.get(kFadeStep));
      w.set(kSwellFade, counter);
      grey = counter > uint32_t(kFull) ? 0 : kFull - int32_t(counter);
    } else {
      grey = kFull;
    }
  } else if (kind == kKind3) {
    const uint32_t half = w.get(kSwellHalfScale);
    c_scale = int16_t(2 * half);
    w.set(kSwellScale, c_scale);
    if (half == 0) return end(w), 0;
    grey = uint8_t(w.get(kSwellRow));
  } else {
    const auto [s, speed] = swell();
    c_scale = s;
    if (speed > 0) {
      grey = kFull;
    } else {
      guest_rec row{m, c.shrinks + kFadeRowBytes * r};
      const int32_t end_scale = row.get(kShrinkEnd);
      if (s < end_scale) return end(w), 0;
      w.set(kSwellAccel, 0);
      w.set(kSwellSpeed, row.get(kShrinkSpeed));
      // Only a row whose end scale is 0 or less lets the scale be 0 here:
      // the division then traps, as the console's does.
      grey = s > row.get(kShrinkFade) ? kFull : port::div_s((s - end_scale) * kFull, s);
      if (grey < 0) grey = 0;
    }
  }
  w.set(kSwellColour, kColourCode + uint32_t(grey) * kGreyUnit);
  if (w.get(kObjSubtype) & kRiseBit) w.set(kSwellY, int16_t(w.get(kSwellY) - kRise));
  for (uint32_t k = 0; k < kDrawRecordBytes; k += 4) store_u32(m, work + kDrawRecordStart + k, 0);
  w.set(kM00, int16_t(c_scale));
  w.set(kM11, int16_t(c_scale));
  w.set(kM22, int16_t(c_scale));
  const uint32_t turn = uint8_t(w.get(kSwellTurn) + 1);
  w.set(kSwellTurn, turn);
  RotMatrixY(m, turn * kTurnUnit, work + kSwellMatrix);
  return 0;
}

namespace {

constexpr uint32_t kFlashTexture = 0x3D48002C;
constexpr uint32_t kFlashColour = 0x2EC06060;
constexpr int16_t kFlashSize = 32, kFlashGrowth = 8;
constexpr uint32_t kFlashShown = 0x22;  // visible, turned by +38
constexpr uint8_t kFlashEnd = 128;
constexpr uint32_t kCellRowBytes = 6;
constexpr field<uint32_t> kFlashTextureWord{20}, kFlashColourWord{24};
constexpr field<uint8_t> kFlashU{34}, kFlashV{35};
constexpr field<int16_t> kFlashSizeField{36};
constexpr field<uint8_t> kFlashSpare{11};  // cleared at set-up, read by none
// The byte +12 (128 at set-up, read by none) and the row +13, in one store.
constexpr field<uint16_t> kFlashMarkAndRow{12};
constexpr field<int8_t> kFlashRow{13};
constexpr field<uint8_t> kFlashFrames{14};
constexpr field<uint8_t> kCellU{0}, kCellV{2}, kCellFrames{4};
constexpr uint32_t kFlashStart = 128;
constexpr uint32_t kPlay = 1, kRelease = 2;

uint32_t cell_list(const st1a_cell_flash_tables& c, guest_rec& w) {
  return w.get(kObjSubtype) == 0 ? c.first : c.second;
}

void load_cell(module_instance* m, guest_rec& w, uint32_t row) {
  guest_rec cell{m, row};
  w.set(kFlashFrames, cell.get(kCellFrames));
  w.set(kFlashU, cell.get(kCellU));
  w.set(kFlashV, cell.get(kCellV));
}

}  // namespace

// The cell flash's set-up.
uint32_t St1a_cell_flash_init(module_instance* m, const st1a_cell_flash_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlashTextureWord, kFlashTexture);
  w.set(kFlashColourWord, kFlashColour);
  w.set(kFlashSizeField, kFlashSize);
  w.set(kFlashMarkAndRow, kFlashStart);
  w.set(kObjFlags, w.get(kObjFlags) | kFlashShown);
  load_cell(m, w, cell_list(c, w));
  w.set(kFlashSpare, 0);
  w.set(kObjState, kPlay);
  return 0;
}

// The cell flash plays its cells.
uint32_t St1a_cell_flash_step(module_instance* m, const st1a_cell_flash_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kFlashFrames);
  w.set(kFlashFrames, d - 1);
  if (d == 1) {
    if (w.get(kObjSubtype) != 0) w.set(kFlashSizeField, int16_t(w.get(kFlashSizeField) + kFlashGrowth));
    const int8_t row = int8_t(w.get(kFlashRow) + 1);
    w.set(kFlashRow, row);
    load_cell(m, w, cell_list(c, w) + uint32_t(int32_t(kCellRowBytes) * row));
  }
  if (w.get(kFlashFrames) == kFlashEnd) w.set(kObjState, kRelease);
  return 0;
}

namespace {

constexpr st1a_swell_tables kSwell{0x80138E10, 0x80138E80, 0x80138EA0, 0x80138EC0,
                                   0x80138EE0, 0x80138EF4, 0x801397DC};
constexpr st1a_cell_flash_tables kFlash{0x80138F00, 0x80138F18};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_swell,
    PORT_LIB_FN(0x8012A118, St1a_swell_init, kSwell),
    PORT_LIB_FN(0x8012A270, St1a_swell_run, kSwell),
    PORT_LIB_FN(0x8012A374, St1a_swell_grow, kSwell),
    PORT_LIB_FN(0x8012A730, St1a_cell_flash_init, kFlash),
    PORT_LIB_FN(0x8012A824, St1a_cell_flash_step, kFlash))
