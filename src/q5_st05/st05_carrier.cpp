// The street machine's carrier: its frame (state, animation, wheels, shadow,
// hit volume) and its start-up (variant, gunner, speeds, life, route,
// registries and, for the third carrier, the ball).
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kAlive = 0x01;
constexpr uint32_t kDrawn = kapu::kObjFlagDrawn;
constexpr uint32_t kColourNormal = 0x4210;
constexpr uint32_t kAngleMask = 0xFFF;

// The wheels: the angle in the x of pose slots 3 and 5 (the second pair
// turns twice as fast).
constexpr uint32_t kWheelSlot3X = 0x1F800138;
constexpr uint32_t kWheelSlot5X = 0x1F800148;
constexpr uint32_t kWheelShift = 2;

constexpr uint32_t kShadowSize = 128, kShadowScale = 512, kShadowMode = 1;
constexpr root_volume kVolume{kCarVolume, -64, 200, kCarHit.offset, kCarVolumeOwner.offset};
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeKind = 0x4880000, kVolumeExtra = 0x800000;

// The variants by the subtype's high bits: start state, behaviour, flags.
struct variant {
  uint32_t bit, state, behaviour, flags;
};
constexpr variant kVariants[] = {
    {0x20, 6, kCarIdle, kCarVolumeOn},
    {0x40, 4, kCarIdle, kCarVolumeOn | kCarNoRoute},
    {0x80, 5, kCarIdle, 0},
};
constexpr variant kRouteVariant{0, 1, kCarStart, kCarVolumeOn};

constexpr uint32_t kGunnerClass = 26;
constexpr uint32_t kSubtypeMask = 0x1F;
constexpr uint32_t kPlacementKeep = 0xF0, kFacingMask = 7, kFacingShift = 9;
constexpr uint32_t kLifeBytes = 10;  // class record byte 10 + subtype
constexpr uint32_t kLifeScale = 32;
constexpr uint32_t kScaleWords[2] = {0x02000200, 0x00000200};  // 0x200 x, y, z; colour 0
constexpr uint32_t kHitRecordKindByte = 15;
constexpr uint32_t kHitRecordSize = uint32_t(-512);
constexpr uint32_t kCameFromAtStart = 3;
constexpr int32_t kAlarmLifeAtStart = 320;
constexpr uint32_t kBallCarrier = 2, kFirstHolder = 1;
constexpr uint32_t kBallClass = 13;

uint32_t hi16(uint32_t halfword) { return halfword << 16; }

int32_t subtype_i16(module_instance* m, uint32_t table, uint32_t s) {
  return port::sext16(port::load_u16(m, table + 2 * s));
}

// The gunner: class 26 on the carrier's root part, with the carrier's
// subtype, placement and slot id.
void gunner_setup(module_instance* m, uint32_t work, uint32_t gunner, uint32_t subtype) {
  guest_rec w{m, work}, g{m, gunner};
  g.set(kObjFlags, 1);
  g.set(kapu::kObjClass, kGunnerClass);
  g.set(kapu::kObjSubtype, subtype);
  g.set(kapu::kObjStateWord, 0);
  g.set(kCarPlacementWord, w.get(kCarPlacementWord));
  guest_rec root{m, work + kapu::kObjPartPos};
  g.set(kapu::kObjPos16X, hi16(root.get(kapu::kSvX)));
  g.set(kapu::kObjPos16Y, hi16(root.get(kapu::kSvY)));
  g.set(kapu::kObjPos16Z, hi16(root.get(kapu::kSvZ)));
  copy8(m, work + kapu::kObjPartPos, gunner + kapu::kObjPos);
  g.set(kGunPartner, w.get(kapu::kObjSlotId));
}

// The route: first next and current waypoints, the target, the direction;
// the registries; the ball for the third carrier.
void route_setup(module_instance* m, uint32_t work, uint32_t s) {
  guest_rec w{m, work};
  const uint32_t route = load_u32(m, kCarRoutes + 4 * s);
  const uint32_t next = route + kWpBytes * port::load_u8(m, kCarFirstNext + s);
  w.set(kCarNext, next);
  w.set(kCarCameFrom, kCameFromAtStart);
  w.set(kCarCurrent, route + kWpBytes * port::load_u8(m, kCarFirstCurrent + s));
  guest_rec n{m, next};
  w.set(kCarTargetX, uint32_t(n.get(kWpX)));
  w.set(kCarTargetY, 0);
  w.set(kCarTargetZ, uint32_t(n.get(kWpZ)));
  w.set(kCarDirection, port::load_u8(m, kCarFirstDirection + s));
  store_u32(m, kGunnerSlots + 4 * s, w.get(kCarGunner));
  store_u32(m, kCarrierSlots + 4 * s, work);
  store_u32(m, kPassCooldown, 0);
  store_u32(m, kPassFrame, port::load_u8(m, kFrameByte));
  if (s != kBallCarrier) return;
  const uint32_t ball = func_80031518(m);
  store_u32(m, kBall, ball);
  if (ball == 0) return;
  guest_rec b{m, ball};
  b.set(kObjFlags, 1);
  b.set(kapu::kObjClass, kBallClass);
  b.set(kapu::kObjSubtype, 0);
  const uint32_t holder = load_u32(m, kGunnerSlots + 4 * kFirstHolder);
  // The first holder is the second carrier's gunner, placed before this
  // one; a gunner slot not filled yet (word 0) is skipped, and the ball
  // then has no holder until a pass gives it one.
  if (holder != 0) {
    guest_rec h{m, holder};
    h.set(kGunAlerts, h.get(kGunAlerts) | kAlertHoldsBall);
  }
}

}  // namespace

// ---- pieces both halves share ---------------------------------------------------------

void clear8(module_instance* m, uint32_t at) {
  store_u32(m, at, 0);
  store_u32(m, at + 4, 0);
}

void register_root_volume(module_instance* m, uint32_t work, const root_volume& v) {
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPartPos, work + v.volume);
  const int32_t y = guest_rec{m, work + kapu::kObjPartPos}.get(kapu::kSvY) + v.lift;
  guest_rec{m, work + v.volume}.set(kapu::kSvY, uint32_t(y));
  func_800341BC(m, work + v.volume, v.radius, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                work + v.hit, port::load_u16(m, work + v.owner) | kVolumeKind, kVolumeExtra, 0);
}

void animate(module_instance* m, uint32_t work, uint32_t frame) {
  guest_rec w{m, work};
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032538(m, work);
  else
    func_80032304(m, work, anim, frame);
}

void scale_reset(module_instance* m, uint32_t work) {
  store_u32(m, work + kapu::kObjScale, kScaleWords[0]);
  store_u32(m, work + kapu::kObjScale + 4, kScaleWords[1]);
}

// ---- the carrier ---------------------------------------------------------------------

// The carrier's frame: start-up on the first frame (a carrier that found no
// gunner ends there), its state, animation, turning wheels, part matrices,
// shadow and hit volume.
uint32_t St05_carrier_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarState) == 0) {
    run_state(m, kCarStates, work, kCarState.offset);
    // MENDED: the console went on into the state routine with a gunner word
    // of 0; a carrier whose start-up released it ends its frame here
    // (St05CarrierTest.ACarrierWithoutAGunnerReleasesItselfAndEndsItsFrame).
    if (w.get(kCarGunner) == 0) return 0;
  }
  w.set(kapu::kObjColour, kColourNormal);
  save_frame_start(m, work);
  w.set(kCarRandom, rand(m));
  run_state(m, kCarStates, work, kCarState.offset);
  animate(m, work, uint32_t(w.get(kCarAnimFrame)));
  w.set(kCarAnimFrame, 0);
  const int32_t k = w.get(kCarSpeed);
  const int32_t step = (w.get(kCarFlags) & kCarBackward) ? (-k) >> kWheelShift : k >> kWheelShift;
  const uint32_t angle = (w.get(kCarWheel) + uint32_t(step)) & kAngleMask;
  w.set(kCarWheel, angle);
  port::store_u16(m, kWheelSlot3X, angle);
  port::store_u16(m, kWheelSlot5X, angle * 2);
  func_8003346C(m, work);
  if (w.get(kObjFlags) & kDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, kShadowMode);
  if ((w.get(kObjFlags) & kAlive) && (w.get(kCarFlags) & kCarVolumeOn))
    register_root_volume(m, work, kVolume);
  w.set(kCarHit, 0);
  return 0;
}

// The carrier's start-up: the variant by the subtype's high bits, the
// gunner (none free: the carrier releases itself), speeds, life, model and
// hit record, and for the route-following carriers the route, the
// registries and the ball.
uint32_t St05_carrier_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t full = w.get(kCarSubtype);
  variant v = kRouteVariant;
  for (const variant& c : kVariants) {
    if (full & c.bit) {
      v = c;
      break;
    }
  }
  w.set(kCarState, v.state);
  w.set(kCarBehaviour, v.behaviour);
  w.set(kCarFlags, v.flags);
  w.set(kCarSubStateStep, 0);
  const uint32_t gunner = func_80031418(m);
  w.set(kCarGunner, gunner);
  if (gunner == 0) {
    func_80031824(m, work);
    return 0;
  }
  gunner_setup(m, work, gunner, full);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  const uint32_t s = full & kSubtypeMask;
  w.set(kCarSubtype, s);
  w.set(kapu::kObjHeading, (w.get(kCarPlacement) & kFacingMask) << kFacingShift);
  const bool routed = !(w.get(kCarFlags) & kCarNoRoute);
  if (routed) {
    w.set(kCarSpeed, uint32_t(subtype_i16(m, kCarCruise, s)));
    w.set(kCarAccel, uint32_t(subtype_i16(m, kCarAccels, s)));
    w.set(kCarTurnStep, uint32_t(subtype_i16(m, kCarTurnSteps, s)));
  }
  w.set(kCarPlacement, w.get(kCarPlacement) & kPlacementKeep);
  const uint32_t record =
      load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass));
  const uint32_t life = port::load_u8(m, record + kLifeBytes + s) * kLifeScale;
  w.set(kCarLifeBefore, life);
  w.set(kCarLifeMax, life);
  w.set(kCarLife, life);
  w.set(kapu::kObjGroundRec, kCarProbe);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  func_8002F9C4(m, work, work + kCarSubtype.offset);
  clear8(m, work + kCarHit.offset);
  clear8(m, work + kCarTimer.offset);
  scale_reset(m, work);
  w.set(kCarFlags, w.get(kCarFlags) | kCarDamageOn | kCarStarted);
  func_80036478(m, work + kCarHitRecord, port::load_u8(m, record + kHitRecordKindByte),
                kHitRecordSize);
  if (routed) route_setup(m, work, s);
  w.set(kCarAnimFrame, 0);
  w.set(kCarWheelWord, 0);
  w.set(kCarBlockedPause, 0);
  w.set(kCarDirectionBefore, 0);
  w.set(kCarAlarmLife, uint32_t(kAlarmLifeAtStart));
  func_800322A8(m, work, 0, 0);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier,
    PORT_FN(0x801137AC, St05_carrier_main),
    PORT_FN(0x801139EC, St05_carrier_init))
