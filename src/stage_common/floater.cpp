#include "src/stage_common/floater.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint8_t kFloaterFlags = 0x06;  // drawn, and bit 0x04
constexpr uint32_t kFloaterSightKind = 9;
constexpr uint32_t kFloaterSightHeight = uint32_t(-96);
constexpr uint32_t kWanderSpeed = 100;  // forward, vertical 0
constexpr uint32_t kRestChoice = 14;    // (c & 14) == 14: rest, else wander
constexpr uint32_t kTimerIndexBits = 7;
constexpr uint32_t kBobIndexBits = 31;
constexpr int32_t kModelScale = 512;    // an eighth on each axis
constexpr uint32_t kShadowSize = 40;
constexpr uint32_t kShadowB = 512;

constexpr uint32_t kWallBits = 0xF00;   // of the map collision's answer
constexpr uint32_t kReverse = 0x800;

// The body volume: size 40, centred 40 above the feet.
constexpr uint32_t kVolumeSize = 40;
constexpr int32_t kVolumeRaise = 40;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeAttack = 0x04080000;
// The struck check reads the kind byte of the hit word.
constexpr uint32_t kStruckKinds = kAttackWeaponKinds;

// The knock-away of a strike.
constexpr uint32_t kTumbleFrames = 8;
constexpr int32_t kKnockGravity = 128;
constexpr int32_t kKnockForward = 128;
constexpr int32_t kKnockRise = -768;

// The chase set-up.
constexpr int32_t kChasePitch = 64;
constexpr uint32_t kChaseSpeed = 200;
constexpr int32_t kChaseRate = 32;
constexpr int32_t kChaseFrames = 90;

// The hop.
constexpr int32_t kHopPitch = 3712;
constexpr int32_t kHopForward = 384;
constexpr int32_t kHopRise = -512;
constexpr int32_t kHopGravity = 80;
constexpr uint32_t kSoundHop = 348;

// 268-byte works' class records: the word holds the address of a table of
// record addresses by class; byte +10 of a record is the hop's power.
constexpr field<uint8_t> kClassAttackPower{10};

void store_state(guest_rec w, uint32_t behaviour) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, 0);
}

void gravity_step(guest_rec w) {
  w.set(kFloaterVertical, uint32_t(w.get(kFloaterVertical) + w.get(kFloaterGravity)));
}

}  // namespace

// Moves along the heading by the speeds +68, +70, +72.
void floater_move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kFloaterForward)), uint32_t(w.get(kFloaterVertical)),
                uint32_t(w.get(kFloaterSide)));
}

// Mode 0: speeds and angles cleared, the model and sight record set up,
// the collision record named, mode 1, then the first action.
uint32_t Floater_init(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFloaterPitch, 0);
  w.set(kFloaterSpeeds, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kFloaterRoll, 0);
  w.set(kFloaterSide, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFloaterFlags);
  func_8002F9C4(m, work, 0);
  func_80036478(m, work + kFloaterSight, kFloaterSightKind, kFloaterSightHeight);
  w.set(kFloaterPower, 0);
  port::clear_bytes(m, work + kFloaterReceiver, 8);
  port::clear_bytes(m, work + kFloaterSeen.offset, 8);
  w.set(kFloaterBobIndex, 0);
  w.set(kWorkAirborne, 0);
  w.set(kWorkCollRecord, c.collision);
  w.set(kapu::kObjStateWord, 1);
  Floater_action_pick(m, c, work);
  return 0;
}

// Wander (seven in eight: forward 100, a turn side and a duration) or rest
// and watch (a duration), then the copy's per-frame routine at once.
uint32_t Floater_action_pick(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t choice = rand(m);
  const uint32_t d = rand(m);
  uint32_t behaviour;
  if ((choice & kRestChoice) != kRestChoice) {
    w.set(kFloaterSpeeds, kWanderSpeed);
    w.set(kFloaterGravity, 0);
    w.set(kFloaterTurnSide, d & 1);
    const uint32_t i = rand(m) & kTimerIndexBits;
    w.set(kFloaterWanderTimer, port::load_u16(m, c.timers + 2 * i));
    behaviour = kFloaterWander;
  } else {
    w.set(kFloaterRestTimer, port::load_u16(m, c.timers + 2 * (d & kTimerIndexBits)));
    behaviour = kFloaterWatch;
  }
  w.set(kObjSubState, 0);
  w.set(kObjBehaviour, behaviour);
  // QUIRK: the per-frame routine runs nested when the pick is made from
  // inside it: the bob index advances twice and the body volume and shadow
  // are registered twice in that frame; a zero duration nests again, until
  // the call depth traps.
  call_address(m, c.main, work);
  return 0;
}

// Mode 1, once a frame: the previous blocks, the struck check, the sight
// check, the action; unless released then, the drawn position with the
// bob, the model matrix, the ground step, the body volume and the shadow.
uint32_t Floater_main(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec w{m, work};
  w.set(kFloaterColour, kColour268Normal);
  save_frame_start(m, work, {.anim = false, .airborne = true});
  Floater_hit(m, work);
  w.set(kFloaterSeen, func_8003648C(m, work + kFloaterSight, work));
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (w.get(kObjState) == kFloaterReleaseMode) return 0;
  copy8(m, work + kObjPos, work + kFloaterDrawPos);
  const uint32_t i = w.get(kFloaterBobIndex);
  w.set(kFloaterBobIndex, (i + 1) & kBobIndexBits);
  w.set(kFloaterDrawY,
        uint32_t(w.get(kapu::kObjPosY) + port::load_s16(m, c.bob + 2 * i)));
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kFloaterMatrix);
  guest_rec scale{m, f.local(0)};
  scale.set(kapu::kVecX, kModelScale);
  scale.set(kapu::kVecY, kModelScale);
  scale.set(kapu::kVecZ, kModelScale);
  ScaleMatrix(m, work + kFloaterMatrix, scale.addr);
  Floater_ground(m, work);
  if (w.get(kObjBehaviour) != kFloaterStruck) Floater_attack(m, work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  return 0;
}

// Map collision with the pitch levelled; standing on a floor of another
// height than the frame's start undoes the step, unless it only landed.
uint32_t Floater_ground(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFloaterContact, 0);
  const uint32_t pitch = w.get(kFloaterPitch);
  w.set(kFloaterPitch, 0);
  if (func_8004B414(m, work) & kWallBits)
    w.set(kFloaterContact, w.get(kFloaterContact) | kFloaterWallStop);
  if (w.get(kWorkAirborne) == 0) {
    const int32_t h = int32_t(func_80048E6C(m, work));
    if (h == w.get(kapu::kObjPrevPosY)) {
      w.set(kapu::kObjPosY, uint32_t(h));
    } else if (w.get(kWorkPrevAirborne) == 0) {
      restore_frame_start(m, work);
      w.set(kFloaterContact, w.get(kFloaterContact) | kFloaterStepUndone);
    }
    w.set(kFloaterContact, w.get(kFloaterContact) | kFloaterStanding);
  }
  w.set(kFloaterPitch, pitch);
  return 0;
}

// The body volume, 40 above the feet, carrying the hop's power.
uint32_t Floater_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kObjPos, work + kFloaterVolume);
  w.set(kFloaterHitWord, 0);
  w.set(kFloaterVolumeY, uint32_t(w.get(kapu::kObjPosY) - kVolumeRaise));
  func_800341BC(m, work + kFloaterVolume, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                work + kFloaterReceiver, kVolumeAttack | w.get(kFloaterPower), kVolumeSource, 0);
  return 0;
}

// A blow of an attack volume (unless already struck): the power gone, the
// heading away from the contact, a knock upward and away, behaviour 6.
uint32_t Floater_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjBehaviour) == kFloaterStruck) return 0;
  if ((w.get(kFloaterHitWord) & kStruckKinds) == 0) return 0;
  w.set(kFloaterPower, 0);
  const uint32_t g = func_80031F84(m, work + kObjPos, work + kFloaterReceiver + kRecvSource,
                                   uint32_t(w.get(kapu::kObjHeading)), 0);
  w.set(kapu::kObjHeading, blow_heading(g));
  w.set(kFloaterTumbleTimer, kTumbleFrames);
  w.set(kFloaterGravity, uint32_t(kKnockGravity));
  w.set(kFloaterForward, uint32_t(kKnockForward));
  w.set(kFloaterVertical, uint32_t(kKnockRise));
  w.set(kWorkAirborne, 1);
  func_8002FEA4(m, work, uint32_t(kKnockForward), uint32_t(kKnockRise),
                uint32_t(w.get(kFloaterSide)));
  store_state(w, kFloaterStruck);
  gravity_step(w);
  return 0;
}

// The player reported: tip forward, forward 200, chase for 90 frames.
uint32_t Floater_notice_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFloaterSeen) == 0) return 0;
  w.set(kFloaterPitch, uint32_t(kChasePitch));
  w.set(kFloaterSpeeds, kChaseSpeed);
  store_state(w, kFloaterChase);
  w.set(kFloaterPitchRate, uint32_t(kChaseRate));
  w.set(kFloaterChaseTimer, uint32_t(kChaseFrames));
  w.set(kFloaterGravity, 0);
  return 0;
}

// The floater's contact: a wall stops it (1), a bounce makes it hop (-1), else 0.
uint32_t Floater_contact(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t bits = guest_rec{m, work}.get(kFloaterContact);
  if (bits & kFloaterWallStop) {
    Floater_wall(m, work);
    return 1;
  }
  if (bits & kFloaterStepUndone) {
    Floater_bounce(m, work);
    return uint32_t(-1);
  }
  return 0;
}

// The floater at a wall: it bounces off.
uint32_t Floater_wall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_state(w, kFloaterTurnBack);
  restore_frame_start(m, work);
  w.set(kFloaterTurnTarget, (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ kReverse);
  return 0;
}

// The floater hops: pitched up, a small forward and upward speed, with its sound.
uint32_t Floater_bounce(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFloaterPitch, uint32_t(kHopPitch));
  w.set(kFloaterForward, uint32_t(kHopForward));
  w.set(kFloaterVertical, uint32_t(kHopRise));
  w.set(kFloaterGravity, uint32_t(kHopGravity));
  Sound_call2(m, kSoundHop, work + kObjPos);
  w.set(kWorkAirborne, 1);
  floater_move(m, work);
  gravity_step(w);
  const uint32_t records = load_u32(m, kapu::kClassRecords268);
  const uint32_t record = load_u32(m, records + 4 * w.get(kapu::kObjClass));
  w.set(kFloaterPower, guest_rec{m, record}.get(kClassAttackPower));
  store_state(w, kFloaterHop);
  return 0;
}

}  // namespace stage_common
