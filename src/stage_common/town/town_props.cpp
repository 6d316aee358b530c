#include "src/stage_common/town/town_props.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

#include <iterator>

namespace stage_common {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kEighth = 512;  // one eighth of 4096 on each axis
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr uint32_t kFlagsShown = 0x02;
constexpr uint32_t kFlagsModel = 0x04;

// ---- the orbiting prop -----------------------------------------------------------

constexpr field<uint8_t> kOrbitBank{12};    // 0: the first model bank
constexpr field<int8_t> kOrbitRadius{13};   // units of 10
constexpr field<int8_t> kOrbitSpeed{14};
constexpr field<uint8_t> kOrbitReverse{15};
constexpr field<uint32_t> kOrbitColour{180};
constexpr uint32_t kOrbitCentre = 204;
constexpr field<int16_t> kOrbitCentreX{204};
constexpr field<int16_t> kOrbitCentreY{206};
constexpr field<int16_t> kOrbitCentreZ{208};
constexpr field<int16_t> kOrbitStep{210};
constexpr field<int16_t> kOrbitAngle{212};
constexpr field<int32_t> kOrbitRadiusUnits{216};
constexpr uint32_t kOrbitStart = 2048;
constexpr uint32_t kHeadingForward = 1024;
constexpr uint32_t kHeadingReversed = 3072;
constexpr int32_t kRadiusUnit = 10;
constexpr uint32_t kGrey = 0x808080;

// The prop on its circle at the orbit angle.
void orbit_place(module_instance* m, guest_rec w, uint32_t angle) {
  const int32_t r = w.get(kOrbitRadiusUnits);
  w.set(kapu::kObjPosX, uint32_t(w.get(kOrbitCentreX) + ((int32_t(rsin(m, angle)) * r) >> 12)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kOrbitCentreZ) + ((r * int32_t(rcos(m, angle))) >> 12)));
}

// ---- the folding panel ---------------------------------------------------------------

constexpr field<uint8_t> kFoldCounter{11};  // 24 full height, 0 folded away
constexpr field<uint8_t> kFoldQuarterTurns{12};
constexpr uint32_t kFoldMatrix = 24;
constexpr field<int16_t> kFoldHeightScale{32};  // the matrix's m11
constexpr uint32_t kFoldTrigger = 56;
constexpr field<uint32_t> kFoldPolygons{68};
constexpr uint32_t kFoldFrames = 24;
constexpr uint32_t kFoldFlag = 1969;
constexpr uint32_t kQuarterShift = 10;
// The V bytes of the four 12-byte polygon entries, in the steps' order.
constexpr uint32_t kVBytes[] = {1, 3, 5, 7, 13, 15, 17, 19, 25, 27, 29, 31, 37, 39, 41, 43};

// The player stands in a map cell of the same grid value as the trigger
// point's (both 0 outside the grid).
bool fold_trigger(module_instance* m, uint32_t work) {
  // QUIRK: a point and a player both off the grid count as one cell.
  return func_80048C60(m, work + kFoldTrigger) == func_80048C60(m, kapu::kPl00Work + kapu::kPl00Pos);
}

// The panel's matrix at the given height, turned by its quarter turns; the
// V bytes moved by the steps, up (+1) or down (-1).
void fold_frame(module_instance* m, const fold_steps& c, guest_rec w, uint32_t height, int sign) {
  matrix3_identity(m, w.at(kFoldMatrix));
  w.set(kFoldHeightScale, height);
  RotMatrixY(m, w.get(kFoldQuarterTurns) << kQuarterShift, w.at(kFoldMatrix));
  const uint32_t p = w.get(kFoldPolygons);
  for (uint32_t i = 0; i < std::size(kVBytes); ++i) {
    const uint32_t step = port::load_u8(m, c.steps + i);
    const uint32_t v = port::load_u8(m, p + kVBytes[i]);
    store_u8(m, p + kVBytes[i], sign > 0 ? v + step : v - step);
  }
}

}  // namespace

// A prop that circles a centre: the first frame takes its place as the
// centre, its radius, direction and speed from the placement; every later
// frame turns it one step along the circle, facing its way.
uint32_t Orbit_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjAngleX, 0);
    w.set(kapu::kObjAngleZ, 0);
    w.set(kOrbitAngle, kOrbitStart);
    w.set(kOrbitCentreX, uint32_t(w.get(kapu::kObjPosX)));
    w.set(kOrbitCentreY, uint32_t(w.get(kapu::kObjPosY)));
    w.set(kOrbitCentreZ, uint32_t(w.get(kapu::kObjPosZ)));
    w.set(kObjFlags, w.get(kObjFlags) | kFlagsShown | kFlagsModel);
    w.set(kOrbitRadiusUnits, uint32_t(kRadiusUnit * w.get(kOrbitRadius)));
    const bool reverse = w.get(kOrbitReverse) != 0;
    w.set(kapu::kObjHeading, reverse ? kHeadingReversed : kHeadingForward);
    w.set(kOrbitStep, uint32_t(reverse ? -w.get(kOrbitSpeed) : w.get(kOrbitSpeed)));
    orbit_place(m, w, kOrbitStart);
    copy8(m, work + kapu::kObjPos, work + kDrawPos);
    if (w.get(kOrbitBank) != 0) {
      func_8002F9EC(m, work, 0);
    } else {
      func_8002F9C4(m, work, 0);
    }
    w.set(kOrbitColour, kGrey);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  } else {
    save_previous_position(m, work);
    const uint32_t step = uint32_t(w.get(kOrbitStep));
    w.set(kOrbitAngle, (uint32_t(w.get(kOrbitAngle)) + step) & kTurnMask);
    w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + step) & kTurnMask);
    orbit_place(m, w, uint32_t(w.get(kOrbitAngle)));
  }
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  return Obj_matrix_scaled(m, work, kEighth);
}

// The panel waits for flag 1969 to fold.
uint32_t Panel_fold_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (fold_trigger(m, work) && Sce_flag_test(m, kFoldFlag) != 0) {
    w.set(kFoldCounter, kFoldFrames);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  return 0;
}

// The panel waits for flag 1969 to clear to unfold.
uint32_t Panel_unfold_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (fold_trigger(m, work) && Sce_flag_test(m, kFoldFlag) == 0) {
    w.set(kFoldCounter, 0);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  return 0;
}

// One folding frame.
uint32_t Panel_fold_step(module_instance* m, const fold_steps& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoldCounter) == 0) {
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    return 0;
  }
  const uint32_t n = w.get(kFoldCounter) - 1;
  w.set(kFoldCounter, n);
  fold_frame(m, c, w, (n * 0x0AAAAAABu) >> 20, +1);
  return 0;
}

// One unfolding frame.
uint32_t Panel_unfold_step(module_instance* m, const fold_steps& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t b = w.get(kFoldCounter);
  if (b > kFoldFrames - 1) {
    w.set(kapu::kObjState, 1);
    return 0;
  }
  w.set(kFoldCounter, b + 1);
  // The product needs 64 bits: (b + 1) x 4096 / 24.
  fold_frame(m, c, w, uint32_t((uint64_t(b + 1) * 0xAAAAAAB000ull) >> 32), -1);
  return 0;
}

}  // namespace stage_common
