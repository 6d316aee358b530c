#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_strider.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPose;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;

// Class record bytes.
constexpr field<uint8_t> kClassLife{8};
constexpr uint32_t kLifeUnit = 64;

constexpr field<int16_t> kPartY{2};
constexpr field<uint16_t> kPartColour{6};
constexpr field<int8_t> kRectXLow{0};
constexpr field<int8_t> kRectZLow{1};
constexpr field<int8_t> kRectXHigh{2};
constexpr field<int8_t> kRectZHigh{3};
constexpr uint32_t kRectBytes = 4;

// Shadows: the body's 480 below part 0, each foot's 160 below it.
constexpr int32_t kBodyShadowDrop = 480, kFootShadowDrop = 160;
constexpr uint32_t kBodyShadowSize = 300, kBodyShadowScale = 512;
constexpr uint32_t kFootShadowSize = 200, kFootShadowScale = 341;
constexpr uint32_t kFeet[] = {3, 6, 9, 12};

constexpr uint32_t kHudRange = 6144;
constexpr uint32_t kFlagsAtStart = kStriderDamageOn | kStriderLegCounts | kStriderVolumesOn |
                                   kStriderAnimRuns | kStriderFootShadows | kStriderBodyShadow;
constexpr uint32_t kSize = 1024;
constexpr uint32_t kSightKind = 10;
constexpr int32_t kSightHeight = -500;
constexpr uint32_t kFirstDelay = 15;
constexpr uint32_t kPlaceKeeps = 0xF0, kPlaceHeading = 7, kHeadingUnit = 512;
constexpr uint32_t kFightState = 1, kSceneState = 3, kScriptedForms = 3;
constexpr uint32_t kDrawKind = 1, kDrawWord = 0x01000008;

// The first rectangle of `count` at `rects` holding cell (cx, cz), else `none`.
uint32_t rect_holding(module_instance* m, uint32_t rects, uint32_t count, int32_t cx, int32_t cz,
                      uint32_t none) {
  for (uint32_t i = 0; i < count; ++i) {
    guest_rec r{m, rects + kRectBytes * i};
    if (r.get(kRectXLow) <= cx && cx < r.get(kRectXHigh) && r.get(kRectZLow) <= cz &&
        cz < r.get(kRectZHigh))
      return i;
  }
  return none;
}

// A shadow under the point at `from` lowered by `drop`.
void shadow_below(module_instance* m, uint32_t vec, uint32_t from, int32_t drop, uint32_t size,
                  uint32_t scale, uint32_t heading) {
  copy8(m, from, vec);
  guest_rec v{m, vec};
  v.set(kPartY, uint32_t(v.get(kPartY) + drop));
  func_8002CA10(m, vec, size, scale, heading);
}

}  // namespace

void strider_colour_parts(module_instance* m, uint32_t work, uint32_t colour) {
  for (uint32_t n = 0; n < kStriderPartCount; ++n)
    guest_rec{m, strider_part(work, n)}.set(kPartColour, colour);
}

bool strider_anim_ended(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kapu::kObjAnimControl) == kStriderAnimEnded;
}

uint32_t strider_class_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords1444);
  return load_u32(m, table + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

void strider_leg_to_point(module_instance* m, uint32_t work, uint32_t p) {
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kStriderLegStart);
  copy8(m, kStriderPoints + kStriderPointBytes * p, work + kStriderLegTarget);
  w.set(kStriderTargetHeading, func_80031198(m, work + kStriderLegTarget, kapu::kPl0Pos));
  w.set(kStriderPattern, 0);
  w.set(kStriderStartHeading, uint32_t(w.get(kObjHeading)));
}

// The frame: frame-start copies, plain part colours, the random word and
// the distance, the state routine, the animation, the hit volumes, the
// player's rectangle and the own region, and the shadows.
uint32_t St05_strider_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  strider_colour_parts(m, work, kStriderColourPlain);
  const uint32_t vec = f.local(0);
  port::clear_bytes(m, vec, 8);
  w.set(kStriderRandom, rand(m));
  w.set(kStriderDistance, SquareRoot0(m, w.get(kapu::kObjDistPl0)));
  run_state(m, kStriderStates, work, kStriderState.offset);

  if (w.get(kObjAnimNumber) != w.get(kObjAnimPrev)) {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  } else if (w.get(kStriderFlags) & kStriderAnimRuns) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), w.get(kObjAnimPose));
  }
  if (w.get(kStriderFlags) & kStriderVolumesOn) St05_strider_hit_volumes(m, work);

  const int32_t pcx = port::load_s16(m, kapu::kPl0Pos) >> kStriderCellShift;
  const int32_t pcz = port::load_s16(m, kapu::kPl0PosZ) >> kStriderCellShift;
  w.set(kStriderPlayerRect,
        rect_holding(m, kStriderRects, kStriderRectCount, pcx, pcz, kStriderNoRect));
  const int32_t cx = w.get(kapu::kObjPosX) >> kStriderCellShift;
  const int32_t cz = w.get(kapu::kObjPosZ) >> kStriderCellShift;
  w.set(kStriderRegion, rect_holding(m, kStriderRects, kStriderRegionCount, cx, cz, kStriderNoRegion));

  if (w.get(kStriderFlags) & kStriderBodyShadow)
    shadow_below(m, vec, strider_part(work, 0), kBodyShadowDrop, kBodyShadowSize, kBodyShadowScale, 0);
  if (!(w.get(kStriderFlags) & kStriderFootShadows)) return 0;
  for (uint32_t foot : kFeet)
    shadow_below(m, vec, strider_part(work, foot), kFootShadowDrop, kFootShadowSize,
                 kFootShadowScale, uint32_t(w.get(kObjHeading)));
  return 0;
}

// State 0: drawn, the model of its form, clear hit records, every flag of
// the fight, the sight record, the ground probe, the class's hit points;
// the fighting form to the fight state, the scene forms to the scene state.
uint32_t St05_strider_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  const uint32_t subtype = w.get(kapu::kObjSubtype);
  const uint32_t place = w.get(kStriderPlace);
  w.set(kStriderPlace, place & kPlaceKeeps);
  if (subtype == 1) {
    func_8002F9EC(m, work, 0);
  } else {
    if (subtype == 0) w.set(kObjHeading, (place & kPlaceHeading) * kHeadingUnit);
    func_8002F9C4(m, work, 0);
  }
  for (uint32_t k = kStriderHitCount; k-- > 0;) port::clear_bytes(m, work + kStriderHits + 16 * k, 8);
  port::clear_bytes(m, w.at(kStriderCounter), 8);
  w.set(kStriderFlags, kFlagsAtStart);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kapu::kObjColour, 0);
  func_80036478(m, work + kStriderSight, kSightKind, uint32_t(kSightHeight));
  w.set(kStriderProbe, kStriderGroundProbe);
  const uint32_t life = kLifeUnit * guest_rec{m, strider_class_record(m, work)}.get(kClassLife);
  w.set(kStriderLife, life);
  w.set(kStriderLifeMax, life);
  w.set(kStriderLifeBefore, life);
  // QUIRK: a subtype of 3 or more keeps the state bytes it was spawned with.
  if (subtype < kScriptedForms) {
    w.set(kStriderSubStateStep, 0);
    w.set(kStriderBehaviour, 0);
    w.set(kStriderState, subtype == 0 ? kFightState : kSceneState);
  }
  func_800322A8(m, work, 0, 0);
  strider_colour_parts(m, work, kStriderColourPlain);
  w.set(kStriderRegion, 1);
  w.set(kStriderTargetPoint, 1);
  w.set(kapu::kObjColour, 0);
  w.set(kStriderVolleys, 0);
  w.set(kStriderCounter, kFirstDelay);
  return 0;
}

// State 1: the HUD within 6144, the damage step, the behaviour, the planner
// when the behaviour has ended, the leg A accumulator's decay, the draw
// entry and the hit words cleared.
uint32_t St05_strider_fight(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStriderDistance) <= kHudRange) func_8005D4C0(m);
  if (w.get(kStriderFlags) & kStriderDamageOn) St05_strider_damage(m, work);
  run_state(m, kStriderBehaviours, work, kStriderBehaviour.offset);
  if (w.get(kStriderFlags) & kStriderReplan) {
    St05_strider_plan(m, work);
    w.set(kStriderSubStateStep, 0);
    w.set(kStriderFlags, w.get(kStriderFlags) & ~kStriderReplan);
  }
  if (w.get(kStriderLegDamage) != 0) w.set(kStriderLegDamage, uint32_t(w.get(kStriderLegDamage) - 1));
  func_80051B68(m, work, kDrawKind, 0, kDrawWord);
  for (uint32_t k = 0; k < kStriderHitCount; ++k) store_u32(m, work + kStriderHits + 16 * k, 0);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider,
    PORT_FN(0x8011A9EC, St05_strider_main),
    PORT_FN(0x8011ADB4, St05_strider_init),
    PORT_FN(0x8011AFA0, St05_strider_fight))
