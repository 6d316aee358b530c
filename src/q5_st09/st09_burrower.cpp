#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_burrower.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st09 {
namespace {

using kapu::kObjPos;

constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kVolumeSize = 48;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeWord = 0x04880000;
constexpr uint32_t kPartMatrices = 488;  // part p's matrix at +488 + 32 p
constexpr uint32_t kPartMatrixBytes = 32;
constexpr uint32_t kScaledParts[] = {kPartMatrices + kPartMatrixBytes,
                                     kPartMatrices + 2 * kPartMatrixBytes,
                                     kPartMatrices + 3 * kPartMatrixBytes};
constexpr uint32_t kRunning = 0x01;  // of +0

// Set-up.
constexpr int32_t kModelScale = 512;
constexpr int32_t kScaleOne = 4096;
constexpr int32_t kScaleFlat = 1;
constexpr uint32_t kStartFlags = 0x00EE;
constexpr uint32_t kReceiverHeight = uint32_t(-96);
constexpr int32_t kBuried = 50;
constexpr uint32_t kModeActRise = 0x00000101;  // mode 1, behaviour 1, sub-state 0
constexpr uint32_t kAnimBuried = 12;

// The act.
constexpr uint32_t kRushRange = 45000;  // of the squared distance
constexpr uint32_t kBlinkTintFrames = 3;
constexpr uint32_t kBlinkTint = 0x001F;
constexpr uint32_t kAttrTinted = 5;
constexpr uint32_t kAttrPlain = 6;

// The damage.
constexpr uint32_t kHitForcesKnock = 0x20000000;
constexpr uint32_t kQuarterTurn = 1024;
constexpr uint32_t kHalfTurnBit = 0x800;

// The choice: turns of the walk.
constexpr int32_t kWalkTurn = 16;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

void jump(guest_rec w, uint32_t behaviour) {
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
}

void set_flags(guest_rec w, uint32_t on, uint32_t off = 0) {
  w.set(kBurFlags, (w.get(kBurFlags) & ~off) | on);
}

// The height +22 (and its 16.16 copy) moved by `by`.
void shift_y(guest_rec w, int32_t by) {
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + by));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
}

uint32_t next_after_roaming(module_instance* m, const burrower_tables& c, guest_rec w,
                            uint32_t work) {
  const bool alarmed = guest_rec{m, burrower_group(c, w)}.get(kGroupAlarm) != 0;
  if ((w.get(kBurFlags) & kBurSeen) != 0 || alarmed) return kBurChase;
  St09_burrower_choose(m, c, work);
  return w.get(kObjBehaviour);
}

}  // namespace

uint32_t burrower_group(const burrower_tables& c, guest_rec w) {
  // QUIRK: the signed group byte indexes the records unchecked.
  return c.groups + 2 * uint32_t(w.get(kBurGroup));
}

// The burrower's frame: its mode, the animation it asked for, the flattened
// parts' scale, the shadow at the drawing height, its attack volume; the hit
// word is cleared for the next frame.
uint32_t St09_burrower_main(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work);
  w.set(kBurRandom, rand(m));
  // QUIRK: the mode byte indexes the table unchecked.
  call_address(m, load_u32(m, c.modes + 4 * w.get(kObjState)), work);

  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, anim, 0);
  if ((w.get(kBurFlags) & kBurScaled) != 0)
    for (uint32_t part : kScaledParts) ScaleMatrix(m, work + part, work + kBurScale);

  const uint32_t flags = w.get(kapu::kObjFlags);
  if ((flags & kapu::kObjFlagDrawn) != 0) {
    const int32_t offset = w.get(kBurDrawOffset);
    shift_y(w, offset);
    func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
    shift_y(w, -offset);
  }
  if ((flags & kRunning) != 0 && (w.get(kBurFlags) & kBurVolumeOn) != 0) {
    copy8(m, work + kapu::kObjPartPos, work + kBurAttackPoint);
    func_800341BC(m, work + kBurAttackPoint, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kBurHitWord.offset, kVolumeWord | uint32_t(w.get(kBurPower)), kVolumeSource,
                  0);
  }
  w.set(kBurHitWord, 0);
  return 0;
}

// Mode 0: flattened 50 under the ground with its group's record reset,
// its sight, hit points of its class, in the rise waiting (animation 12).
uint32_t St09_burrower_init(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  guest_rec group{m, burrower_group(c, w)};
  group.set(kGroupStamp, port::load_u8(m, kapu::kCurBufferNumber));
  group.set(kGroupAlarm, 0);
  func_8002F9C4(m, work, 0);

  w.set(kapu::kObjScaleX, uint32_t(kModelScale));
  w.set(kapu::kObjScaleY, uint32_t(kModelScale));
  w.set(kapu::kObjScaleZ, uint32_t(kModelScale));
  w.set(kWorkColour, 0);
  store_u32(m, work + kBurScale, uint32_t(kScaleOne));
  w.set(kBurScaleY, uint32_t(kScaleFlat));
  store_u32(m, work + kBurScale + 8, uint32_t(kScaleOne));
  store_u32(m, work + kBurHitWord.offset, 0);
  store_u32(m, work + kBurHitWord.offset + 4, 0);
  w.set(kBurFlags, kStartFlags);
  store_u32(m, work + kBurTimer.offset, 0);
  store_u32(m, work + kBurTimer.offset + 4, 0);

  guest_rec row{m, ruin_class_row(m, work, 0)};
  func_80036478(m, work + kBurSight, uint32_t(row.get(kRowTargetKind)), kReceiverHeight);
  const uint32_t hp = row.get(kRowHitPoints);
  w.set(kWorkHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);
  w.set(kWorkCollRecord, c.anims);
  store_u32(m, work + kapu::kObjExamineBox.offset, 0);

  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kBurDrawOffset, uint32_t(-kBuried));
  w.set(kapu::kObjPosY, uint32_t(g + kBuried));
  w.set(kapu::kObjPos16Y, uint32_t(g + kBuried) << 16);
  store_u32(m, work + kObjState.offset, kModeActRise);
  func_800322A8(m, work, kAnimBuried, 0);
  w.set(kWorkColour, kColourNormal);
  return 0;
}

// Mode 1: sight, damage, the one rush when the player comes within reach
// (the group alarmed for 150 frames), the group's alarm sending it to the
// chase, its behaviour, the next behaviour when one ends (the ends of the
// knock-back, rush and pop burst and release it), the stagger meter's
// decay, the group's once-a-frame countdown, and the blink.
uint32_t St09_burrower_act(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec group{m, burrower_group(c, w)};
  if ((w.get(kBurFlags) & kBurSightOn) != 0 && func_8003648C(m, work + kBurSight, work) != 0)
    set_flags(w, kBurSeen);
  else
    set_flags(w, 0, kBurSeen);
  if ((w.get(kBurFlags) & kBurDamageOn) != 0) St09_burrower_damage(m, work);

  const uint32_t behaviour = w.get(kObjBehaviour);
  if ((w.get(kBurFlags) & kBurRushArmed) != 0 && behaviour != kBurSink && behaviour != kBurRise &&
      behaviour != kBurLeap && w.get(kWorkPlayerDist) <= kRushRange) {
    jump(w, kBurRush);
    set_flags(w, 0, kBurRushArmed | kBurAlarmArmed);
    group.set(kGroupAlarm, kGroupAlarmFrames);
  }
  if ((w.get(kBurFlags) & kBurAlarmArmed) != 0 && group.get(kGroupAlarm) != 0) {
    if (w.get(kObjBehaviour) >= kBurWalk) jump(w, kBurChase);
    set_flags(w, 0, kBurAlarmArmed);
  }
  // QUIRK: the behaviour byte indexes the table unchecked.
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kObjBehaviour)), work);

  if ((w.get(kBurFlags) & kBurDone) != 0) {
    switch (w.get(kObjBehaviour)) {
      case kBurSink:
        w.set(kObjBehaviour, kBurRise);
        break;
      case kBurRise:
        w.set(kObjBehaviour, (w.get(kBurFlags) & kBurSeen) != 0 ? kBurChase : kBurSink);
        break;
      case kBurKnockback:
      case kBurRush:
      case kBurPop:
        func_80047148(m, work, work + kapu::kObjPartPos);
        func_80031824(m, work);
        break;
      case kBurLeap:
      case kBurFace:
        w.set(kObjBehaviour, kBurChase);
        break;
      default:  // the walk, flinch, chase and any value above 9
        w.set(kObjBehaviour, next_after_roaming(m, c, w, work));
        break;
    }
    w.set(kObjSubStateStep, 0);
    set_flags(w, 0, kBurDone);
  }

  if (w.get(kBurMeter) != 0) w.set(kBurMeter, uint32_t(w.get(kBurMeter) - 1));
  const uint32_t buffer = port::load_u8(m, kapu::kCurBufferNumber);
  if (group.get(kGroupStamp) != buffer && group.get(kGroupAlarm) != 0) {
    group.set(kGroupStamp, buffer);
    group.set(kGroupAlarm, group.get(kGroupAlarm) - 1);
  }
  if ((w.get(kBurFlags) & kBurBlinking) != 0) {
    const uint32_t old = uint32_t(w.get(kBurBlink));
    w.set(kBurBlink, old + 1);
    if ((old & kBlinkTintFrames) != 0) {
      w.set(kWorkColour, kBlinkTint);
      w.set(kBurModelAttr, kAttrTinted);
    } else {
      w.set(kBurModelAttr, kAttrPlain);
    }
  }
  return 0;
}

// The next action by the weights: sink, or walk turning +16 or -16 (or
// with the turn it had).
uint32_t St09_burrower_choose(module_instance* m, const burrower_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t r = w.get(kBurRandom) & 15;
  uint32_t sum = port::load_u8(m, c.weights);
  if (r < sum) {
    w.set(kObjBehaviour, kBurSink);
    return 0;
  }
  sum += port::load_u8(m, c.weights + 1) + port::load_u8(m, c.weights + 2);
  if (r < sum) {
    w.set(kBurTurn, uint32_t(kWalkTurn));
  } else if (r < sum + port::load_u8(m, c.weights + 3)) {
    w.set(kBurTurn, uint32_t(-kWalkTurn));
  }
  w.set(kObjBehaviour, kBurWalk);
  return 0;
}

// A hit of this frame: without a kind (or while hits do no damage) only
// its sound; else hit points off (at 0 defeated and exposed). Exposed, the
// damage fills the stagger meter: past the class's limit (or blinking, or
// a heavy blow) it is knocked back facing the blow's source, else it
// flinches. Then the hit flash.
uint32_t St09_burrower_damage(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kBurHitWord);
  const uint32_t damage = hit & kHitDamageBits;
  if (damage == 0) return 0;
  const uint32_t pos = work + kObjPos;
  if ((hit & kAttackWeaponKinds) == 0 || (w.get(kBurFlags) & kBurNoDamage) != 0) {
    Sound_call2(m, kSoundBlowIgnored, pos);
    return 0;
  }
  guest_rec row{m, ruin_class_row(m, work, 0)};
  const int32_t limit = row.get(kRowStaggerLimit);
  const auto knocking = [&] {
    return (w.get(kBurFlags) & kBurBlinking) != 0 || (hit & kHitForcesKnock) != 0 ||
           w.get(kBurMeter) >= limit;
  };
  w.set(kRuinPrevHitPoints, uint32_t(w.get(kWorkHitPoints)));
  w.set(kWorkHitPoints, uint32_t(w.get(kWorkHitPoints)) - damage);
  int32_t add;
  if (w.get(kWorkHitPoints) <= 0) {
    set_flags(w, kBurExposed, kBurDamageOn | kBurNoDamage);
    add = limit;
  } else if ((w.get(kBurFlags) & kBurExposed) != 0) {
    add = int32_t(damage);
  } else {
    Sound_call2(m, knocking() ? kSoundKnockBack : kSoundBlowCounts, pos);
    w.set(kWorkColour, kColourHitFlash);
    w.set(kBurModelAttr, kAttrPlain);
    return 0;
  }
  w.set(kBurMeter, uint32_t(w.get(kBurMeter) + add));
  if (knocking()) {
    Sound_call2(m, kSoundKnockBack, pos);
    const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
    uint32_t to;
    if ((w.get(kBurHitPointFlag) & 1) != 0) {
      const uint32_t towards = func_80031198(m, pos, work + kBurHitPoint);
      to = ((heading - towards + kQuarterTurn) & kHalfTurnBit) == 0
               ? towards
               : (towards & port::kAngleMask) ^ kHalfTurnBit;
    } else {
      const uint32_t zero = f.local(0);
      store_u32(m, zero, 0);
      store_u32(m, zero + 4, 0);
      const uint32_t along = func_80031198(m, zero, work + kBurHitPoint);
      to = ((along - heading + kQuarterTurn) & kHalfTurnBit) != 0
               ? along
               : (along & port::kAngleMask) ^ kHalfTurnBit;
    }
    w.set(kBurMeter, 0);
    jump(w, kBurKnockback);
    w.set(kapu::kObjHeading, to);
  } else {
    Sound_call2(m, kSoundBlowCounts, pos);
    if (w.get(kObjBehaviour) != kBurFlinch) jump(w, kBurFlinch);
  }
  w.set(kWorkColour, kColourHitFlash);
  w.set(kBurModelAttr, kAttrPlain);
  return 0;
}

}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_burrower,
    PORT_LIB_FN(0x80105658, St09_burrower_main, kBurrower),
    PORT_LIB_FN(0x80105870, St09_burrower_init, kBurrower),
    PORT_LIB_FN(0x801059D4, St09_burrower_act, kBurrower),
    PORT_LIB_FN(0x80106C44, St09_burrower_choose, kBurrower),
    PORT_FN(0x80106D1C, St09_burrower_damage))
