#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_kind_puppets.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st07 {
namespace {

// The kind routines by kind byte (stage data).
constexpr uint32_t kKindTable = 0x8010663C;

// The figure's own bytes: set-up done, animation started, and the four
// bytes of its spawn record's word.
constexpr field<uint8_t> kPuppetSetUp{8};
constexpr field<uint8_t> kPuppetAnimStarted{9};
constexpr field<uint8_t> kPuppetKind{12};
constexpr field<uint8_t> kPuppetAnim{13};
constexpr field<uint8_t> kPuppetSize{14};
constexpr field<uint8_t> kPuppetShade{15};
constexpr uint8_t kSizeLarge = 1;
constexpr uint8_t kShadeDark = 1;

constexpr int16_t kPuppetScaleLarge = 1024, kPuppetScaleNormal = 512;
constexpr uint16_t kPuppetColourDark = 0x318C, kPuppetColourNormal = 0x4210;

// Drop shadows: the small and large figure's sizes, at scale 512.
constexpr uint32_t kPuppetShadowSmall = 40, kPuppetShadowLarge = 80;
constexpr uint32_t kPuppetShadowScale = 512;

// Forward speeds (1/16 unit per frame).
constexpr uint32_t kPuppetSpeedSlow = 64, kPuppetSpeedWalk = 128, kPuppetSpeedLate = 256;

// The late walker starts after frame 75 of the step; the turning walker
// walks over frames 81 to 138 and changes to animation 19 at frame 125.
constexpr int32_t kLateWalkAfter = 75;
constexpr int32_t kTurnWalkFrom = 81, kTurnAt = 125, kTurnWalkTo = 138;
constexpr uint32_t kTurnAnim = 19;

// A drift over the first frames of each step: per frame, the whole-unit
// and 16.16 changes of x and z in the first 20 frames, then until frame 39.
// The two are not derived from each other.
struct drift_phase {
  int32_t dx, dz, dx16, dz16;
};
struct drift_rule {
  drift_phase first, second;
};
constexpr int32_t kDriftFirstEnd = 20, kDriftSecondEnd = 40;
constexpr drift_rule kDriftA{{0, -3, 0, -0x39581}, {1, -1, 0x19581, -0x19581}};
constexpr drift_rule kDriftB{{-3, -3, -0x39581, -0x39581}, {0, -1, 0, -0x19581}};

// The event step's frame count.
int32_t step_frames(module_instance* m) { return port::load_s32(m, kapu::kEventStepCount); }

void start_anim(module_instance* m, uint32_t work, uint32_t anim) { func_800322A8(m, work, anim, 0); }

// Starts the figure's animation on the first call, advances it on the others.
void anim_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kPuppetAnimStarted) == 0) {
    start_anim(m, work, w.get(kPuppetAnim));
    w.set(kPuppetAnimStarted, w.get(kPuppetAnimStarted) + 1);
  } else {
    func_80032488(m, work);
  }
}

void shadow(module_instance* m, uint32_t work, uint32_t size) {
  func_8002C8CC(m, work, size, kPuppetShadowScale, 0);
}

void forward(module_instance* m, uint32_t work, uint32_t speed) { func_8002FEA4(m, work, speed, 0, 0); }

void drift(module_instance* m, uint32_t work, const drift_rule& r) {
  const int32_t t = step_frames(m);
  if (t >= kDriftSecondEnd) return;
  const drift_phase& p = t < kDriftFirstEnd ? r.first : r.second;
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, w.get(kapu::kObjPosX) + p.dx);
  w.set(kapu::kObjPos16X, w.get(kapu::kObjPos16X) + p.dx16);
  w.set(kapu::kObjPosZ, w.get(kapu::kObjPosZ) + p.dz);
  w.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z) + p.dz16);
}

}  // namespace

// Each frame: the set-up on the first, the frame start kept, then the
// routine of the figure's kind. QUIRK: the kind byte indexes the table
// unchecked.
uint32_t St07_kind_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kPuppetSetUp) == 0) {
    St07_kind_puppet_init(m, work);
    w.set(kPuppetSetUp, w.get(kPuppetSetUp) + 1);
  }
  save_frame_start(m, work, {.anim = false});  // the animation numbers are not copied
  call_address(m, load_u32(m, kKindTable + 4 * w.get(kPuppetKind)), work);
  return 0;
}

// The set-up: upright, drawn, its model bound, scaled and shaded by its
// size and shade bytes, and set down on the ground under it.
uint32_t St07_kind_puppet_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  const int16_t scale = w.get(kPuppetSize) == kSizeLarge ? kPuppetScaleLarge : kPuppetScaleNormal;
  w.set(kapu::kObjScaleZ, scale);
  w.set(kapu::kObjColour, w.get(kPuppetShade) == kShadeDark ? kPuppetColourDark : kPuppetColourNormal);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, scale);
  w.set(kapu::kObjScaleY, scale);
  const int32_t y = w.get(kapu::kObjPosY);
  const uint32_t ground = func_80048E6C(m, work);
  w.set(kPuppetAnimStarted, 0);
  const uint32_t grounded = uint32_t(y) + ground;
  w.set(kapu::kObjPosY, grounded);
  w.set(kapu::kObjPos16Y, grounded << 16);
  return 0;
}

// Stands animating, without a shadow.
uint32_t St07_kind_puppet_still(module_instance* m, uint32_t work) {
  fn_frame f(m);
  anim_step(m, work);
  return 0;
}

// Stands animating, with a shadow as large as the figure.
uint32_t St07_kind_puppet_shadowed(module_instance* m, uint32_t work) {
  fn_frame f(m);
  anim_step(m, work);
  const bool large = guest_rec{m, work}.get(kapu::kObjScaleX) == kPuppetScaleLarge;
  shadow(m, work, large ? kPuppetShadowLarge : kPuppetShadowSmall);
  return 0;
}

// Drifts toward -z, then toward +x and -z, over each step's first 40 frames.
uint32_t St07_kind_puppet_drift_a(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drift(m, work, kDriftA);
  anim_step(m, work);
  shadow(m, work, kPuppetShadowSmall);
  return 0;
}

// Walks forward every frame.
uint32_t St07_kind_puppet_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  forward(m, work, kPuppetSpeedWalk);
  anim_step(m, work);
  shadow(m, work, kPuppetShadowSmall);
  return 0;
}

// Drifts toward -x and -z, then toward -z, over each step's first 40
// frames; a large shadow.
uint32_t St07_kind_puppet_drift_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drift(m, work, kDriftB);
  anim_step(m, work);
  shadow(m, work, kPuppetShadowLarge);
  return 0;
}

// Runs forward from frame 76 of each step; a large shadow.
uint32_t St07_kind_puppet_walk_late(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (step_frames(m) > kLateWalkAfter) forward(m, work, kPuppetSpeedLate);
  anim_step(m, work);
  shadow(m, work, kPuppetShadowLarge);
  return 0;
}

// Walks over frames 81 to 138 of each step, changing to animation 19 at
// frame 125 (that frame advances no animation).
uint32_t St07_kind_puppet_walk_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t t = step_frames(m);
  guest_rec w{m, work};
  if (w.get(kPuppetAnimStarted) == 0) {
    start_anim(m, work, w.get(kPuppetAnim));
    w.set(kPuppetAnimStarted, 1);
  } else {
    if (t >= kTurnWalkFrom && t <= kTurnWalkTo) forward(m, work, kPuppetSpeedWalk);
    if (t == kTurnAt) {
      start_anim(m, work, kTurnAnim);
    } else {
      func_80032488(m, work);
    }
  }
  shadow(m, work, kPuppetShadowSmall);
  return 0;
}

// Walks slowly forward every frame.
uint32_t St07_kind_puppet_walk_slow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  forward(m, work, kPuppetSpeedSlow);
  anim_step(m, work);
  shadow(m, work, kPuppetShadowSmall);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_kind_puppets,
    PORT_FN(0x8010205C, St07_kind_puppet_main),
    PORT_FN(0x8010212C, St07_kind_puppet_init),
    PORT_FN(0x801021DC, St07_kind_puppet_still),
    PORT_FN(0x80102238, St07_kind_puppet_shadowed),
    PORT_FN(0x801022B8, St07_kind_puppet_drift_a),
    PORT_FN(0x8010239C, St07_kind_puppet_walk),
    PORT_FN(0x8010241C, St07_kind_puppet_drift_b),
    PORT_FN(0x80102500, St07_kind_puppet_walk_late),
    PORT_FN(0x80102590, St07_kind_puppet_walk_turn),
    PORT_FN(0x80102678, St07_kind_puppet_walk_slow))
