#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_ledge_jumper.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st14 {
namespace {

using port::load_s16;

// The class's modes (+8) and actions (+9), and its collision record.
constexpr uint32_t kModes = 0x80115C1C;
constexpr uint32_t kActions = 0x80115C2C;
constexpr uint32_t kCollision = 0x80115C4C;

constexpr uint16_t kStartFlags = 0x5A;
constexpr int16_t kScale = 512;
constexpr int16_t kWalkSpeed = 384;
constexpr int32_t kSightHeightOffset = -96;
constexpr uint16_t kPatrolStart = 0x101;  // mode 1, behaviour 1
constexpr uint32_t kAnimWalk = 1;
constexpr uint32_t kHitPointUnit = 16;
constexpr uint32_t kRecoilUnit = 4;

constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};  // the parameter word's top byte
constexpr field<int16_t> kPrevHitPoints{178};
constexpr field<uint32_t> kSpeedWord{68};  // forward and vertical speed in one store
// The sight record's z, kind and state as one word (bytes +4..+7).
constexpr field<uint32_t> kSightZKindState{kJumperSight + 4};
constexpr field<int16_t> kPower{820};
constexpr uint32_t kVolumePoint = 824;

// The hit word: damage in the low 24 bits, a kind in 0x18000000.
constexpr uint32_t kHitKinds = 0x18000000;
constexpr uint32_t kVolumeSize = 128;
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeNormal = 0x04880000, kVolumeStrike = 0x05880000;
constexpr uint32_t kActionStrike = 6;
constexpr uint32_t kPartBody = 0, kPartArm = 1, kPartLeg = 7, kPartHead = 8;

// The lower floor: HP runs out only between these x, else it stays at 1.
constexpr int32_t kFloorLeft = -1024, kFloorRight = 0;
constexpr uint16_t kDeathMode = 2;
constexpr uint32_t kAnimDeath = 4;
constexpr int16_t kFallAccel = 64;
constexpr int32_t kOnFloor = -1;

// Actions.
enum action : uint32_t { kWatch, kPatrol, kDrop, kClimb, kHop, kVolley, kStrike, kRecoil };
constexpr int32_t kMaxAttacks = 2;        // counts 0 to 2 may attack again
constexpr uint32_t kNearSquared = 0x40000;  // within 512: a strike is possible
constexpr uint32_t kStrikeChances = 13;     // of 16

// The common effect and the edge burst.
constexpr uint16_t kFx80_42 = 0x4280;
constexpr uint16_t kEdgeBurst = 23;
constexpr uint8_t kSpawnFlags = 5;
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kEdgeAtRight = 0x02;
constexpr int16_t kEdgeBurstRise = 128;

void set_flags(guest_rec& w, uint16_t set) { w.set(kJumperFlags, uint16_t(w.get(kJumperFlags) | set)); }

uint32_t attack_choice(guest_rec& w) {
  if (w.get(kWorkPlayerDist) > kNearSquared) return kVolley;
  return (w.get(kJumperRandom) & 15) < kStrikeChances ? kStrike : kVolley;
}

// Edge lines crossed this frame from p (the frame's start) to x: the code
// of the one edge burst, or -1.
int32_t edge_code(int32_t p, int32_t x) {
  if (p <= -1281 && x >= -256) return 3;
  if (p <= -1281 && x >= -1280 && x <= -257) return 0;
  if (p >= -1280 && p <= -257 && x >= -256) return 3;
  if (p >= -767 && p <= -257 && x <= -768) return 1;
  if (p >= -256 && p <= 256 && x <= -768) return 1;
  if (p >= 257 && x <= 256) return 2;
  return -1;
}

}  // namespace

// Every frame: the colour and the frame-start copies, a new random word,
// the mode's routine, the animation (started anew when it changed, else
// advanced or held on its frame), and the hit volume.
uint32_t St14_ledge_jumper_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kJumperRandom, uint16_t(rand(m)));
  // QUIRK: the mode indexes the table unchecked.
  run_state(m, kModes, work, kObjState.offset);
  const uint32_t anim = w.get(kapu::kObjAnimNumber), before = w.get(kapu::kObjAnimPrev);
  if (anim != before) {
    func_800322A8(m, work, anim, 0);
  } else if (w.get(kJumperFlags) & kJumperAnimates) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, before, w.get(kapu::kObjAnimPose));
  }
  if (w.get(kJumperFlags) & kJumperHasVolume) St14_ledge_jumper_hit_volume(m, work);
  return 0;
}

// Mode 0: model, flags, the sight record, the collision record, the HP of
// its class; then patrolling (mode 1, behaviour 1) with animation 1.
uint32_t St14_ledge_jumper_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec row{m, ruin_class_row(m, work, 0)};
  w.set(kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kParamTopByte, 1);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  port::clear_bytes(m, work + kJumperTimer.offset, 8);
  w.set(kJumperFlags, kStartFlags);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kWorkColour, 0);
  func_80036478(m, work + kJumperSight, row.get(field<uint8_t>{kRowTargetKind.offset}),
                uint32_t(kSightHeightOffset));
  w.set(kJumperAttacks, 0);
  w.set(kSightZKindState, 0);
  port::clear_bytes(m, work + kJumperHitWord.offset, 8);
  w.set(kWorkCollRecord, kCollision);
  w.set(field<uint32_t>{kObjState.offset}, kPatrolStart);
  const int16_t hp = int16_t(row.get(kRowHitPoints) * kHitPointUnit);
  w.set(kPrevHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kWorkHitPoints, hp);
  func_800322A8(m, work, kAnimWalk, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kWorkColour, kColourNormal);
  port::clear_bytes(m, work + kapu::kObjAccelX.offset, 8);
  w.set(kSpeedWord, uint32_t(kWalkSpeed));
  return 0;
}

// Mode 1: the sight test, the damage step, the action of the behaviour,
// an edge burst where an edge line was crossed, the choice of the next
// action when one ended, the decay of the damage sum; the hit word cleared.
uint32_t St14_ledge_jumper_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool sees = func_8003648C(m, work + kJumperSight, work) != 0;
  w.set(kJumperFlags,
        uint16_t((w.get(kJumperFlags) & ~kJumperSeesPlayer) | (sees ? kJumperSeesPlayer : 0)));
  if (w.get(kJumperFlags) & kJumperTakesHits) St14_ledge_jumper_damage(m, work);
  // QUIRK: the behaviour indexes the table unchecked.
  run_state(m, kActions, work, kObjBehaviour.offset);
  const int32_t code = edge_code(w.get(kapu::kObjPrevPosX), w.get(kapu::kObjPosX));
  // The burst set up, the frame goes on as in frames without a crossing.
  if (code >= 0) St14_edge_fx_spawn(m, work, uint32_t(code));
  if (w.get(kJumperFlags) & kJumperPickNext) {
    St14_ledge_jumper_pick(m, work);
    w.set(kObjSubStateStep, 0);
    w.set(kJumperFlags, uint16_t(w.get(kJumperFlags) & ~kJumperPickNext));
  }
  if (w.get(kJumperDamageSum) != 0) w.set(kJumperDamageSum, int16_t(w.get(kJumperDamageSum) - 1));
  w.set(kJumperHitWord, 0);
  return 0;
}

// Mode 2: stops, falls with growing speed to the floor, bursts at four of
// its parts and goes back to its pool.
uint32_t St14_ledge_jumper_death(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubStep)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimDeath);
      w.set(kSpeedWord, 0);
      w.set(kObjSubStep, 1);
      w.set(kapu::kObjVelZ, 0);
      return 0;
    case 1: {
      const int16_t v = int16_t(w.get(kapu::kObjVelY) + kFallAccel);
      w.set(kapu::kObjVelY, v);
      func_8002FEA4(m, work, 0, uint32_t(int32_t(v)), 0);
      if (w.get(kapu::kObjPosY) < kOnFloor) return 0;
      for (uint32_t part : {kPartBody, kPartArm, kPartLeg, kPartHead})
        St14_fx_80_42_at(m, part_point(work, part));
      func_80047148(m, work, part_point(work, kPartBody));
      func_80031824(m, work);
      return 0;
    }
    default:
      return 0;
  }
}

// Mode 3: holds animation 0.
uint32_t St14_ledge_jumper_stand(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kapu::kObjAnimNumber, 0);
  return 0;
}

// The next action once one has ended: the recoil when the damage sum
// reached its threshold; else by the action that ended.
uint32_t St14_ledge_jumper_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint16_t flags = w.get(kJumperFlags);
  int16_t attacks = w.get(kJumperAttacks);
  uint32_t s = w.get(kObjBehaviour);
  if (flags & kJumperRecoils) {
    s = kRecoil;
    flags &= ~kJumperRecoils;
  } else {
    switch (s) {
      case kWatch:
        flags &= ~(kJumperCountsDamage | kJumperRecoils);
        if ((flags & kJumperMayAttack) && attacks <= kMaxAttacks) {
          flags |= kJumperCountsDamage;
          s = attack_choice(w);
        } else {
          s = kHop;
        }
        flags &= ~kJumperMayAttack;
        break;
      case kPatrol: s = kDrop; break;
      case kDrop:
        s = kHop;
        flags |= kJumperHopToPlayer;
        break;
      case kClimb: s = kPatrol; break;
      case kHop:
        if ((flags & kJumperHopToPlayer) && attacks <= kMaxAttacks) {
          flags |= kJumperCountsDamage;
          s = attack_choice(w);
        } else {
          attacks = 0;
          s = kClimb;
        }
        flags &= ~kJumperHopToPlayer;
        break;
      case kVolley:
      case kStrike:
        attacks = int16_t(attacks + 1);
        s = kWatch;
        break;
      case kRecoil: s = kWatch; break;
      default: break;
    }
  }
  w.set(kJumperFlags, flags);
  w.set(kJumperAttacks, attacks);
  w.set(kObjBehaviour, uint8_t(s));
  return 0;
}

// The frame's hit volume: at its body with the class's normal power, or
// at its head with the strike's power while a strike is under way.
uint32_t St14_ledge_jumper_hit_volume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec row{m, ruin_class_row(m, work, 0)};
  const bool striking = w.get(kObjBehaviour) == kActionStrike && w.get(kObjSubStep) == 1;
  const uint32_t power = striking ? row.get(kRowLandingPower) : row.get(kRowContactPower);
  const uint32_t point = part_point(work, striking ? kPartHead : kPartBody);
  w.set(kPower, int16_t(power));
  copy8(m, point, work + kVolumePoint);
  func_800341BC(m, work + kVolumePoint, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kJumperHitWord.offset, (striking ? kVolumeStrike : kVolumeNormal) | power,
                kVolumeSource, 0);
  return 1;
}

// A hit with damage and a kind: flash, sound 160, the HP lowered; at 0 or
// below on the lower floor the death (mode 2), elsewhere the HP held at 1;
// while attacking the damage adds up toward a recoil.
uint32_t St14_ledge_jumper_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kPrevHitPoints, w.get(kWorkHitPoints));
  const uint32_t hit = w.get(kJumperHitWord);
  if ((hit & kHitDamageBits) == 0 || (hit & kHitKinds) == 0) return 1;
  w.set(kWorkColour, kColourHitFlash);
  const int16_t before = w.get(kPrevHitPoints);
  const int16_t hp = int16_t(before - int32_t(hit));
  w.set(kWorkHitPoints, hp);
  Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
  if (hp == before) return 1;
  if (hp <= 0) {
    const int32_t x = w.get(kapu::kObjPosX);
    if (x >= kFloorLeft && x <= kFloorRight) {
      St14_fx_80_42_at(m, work + kapu::kObjPos);
      w.set(field<uint32_t>{kObjState.offset}, kDeathMode);
      return 1;
    }
    // QUIRK: off the lower floor the HP stays at 1 whatever the blow.
    w.set(kWorkHitPoints, 1);
  }
  if (!(w.get(kJumperFlags) & kJumperCountsDamage)) return 1;
  const int16_t sum = int16_t(w.get(kJumperDamageSum) + (before - hp));
  w.set(kJumperDamageSum, sum);
  const int32_t limit = int32_t(guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowStaggerLimit) * kRecoilUnit);
  if (sum >= limit) {
    w.set(kJumperDamageSum, 0);
    set_flags(w, kJumperRecoils | kJumperPickNext);
  }
  return 1;
}

// The common effect 0x80/0x42 at the point, when a 72-byte work is free.
uint32_t St14_fx_80_42_at(module_instance* m, uint32_t point) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjClassSubtype, kFx80_42);
  e.set(kapu::kObjFlags, kSpawnFlags);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, fx + kFxPos + 2 * i, port::load_u16(m, point + 2 * i));
  return 0;
}

// The edge burst for the code: at the edge x = 0 (codes 2, 3) or -1024
// (codes 0, 1), 128 above the jumper, at its z.
uint32_t St14_edge_fx_spawn(module_instance* m, uint32_t work, uint32_t code) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kapu::kFxParam0, uint8_t(code));
  e.set(kapu::kObjClassSubtype, kEdgeBurst);
  e.set(kapu::kObjFlags, kSpawnFlags);
  guest_rec at{m, fx + kFxPos};
  at.set(kapu::kSvX, (code & kEdgeAtRight) ? kFloorRight : kFloorLeft);
  at.set(kapu::kSvY, int16_t(w.get(kapu::kObjPosY) - kEdgeBurstRise));
  at.set(kapu::kSvZ, w.get(kapu::kObjPosZ));
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_ledge_jumper,
    PORT_FN(0x8010C5D4, St14_ledge_jumper_main),
    PORT_FN(0x8010C70C, St14_ledge_jumper_init),
    PORT_FN(0x8010C830, St14_ledge_jumper_act),
    PORT_FN(0x8010C9CC, St14_ledge_jumper_death),
    PORT_FN(0x8010CAA4, St14_ledge_jumper_stand),
    PORT_FN(0x8010D890, St14_fx_80_42_at),
    PORT_FN(0x8010D984, St14_edge_fx_spawn),
    PORT_FN(0x8010DB28, St14_ledge_jumper_pick),
    PORT_FN(0x8010DDD0, St14_ledge_jumper_hit_volume),
    PORT_FN(0x8010DEF8, St14_ledge_jumper_damage))
