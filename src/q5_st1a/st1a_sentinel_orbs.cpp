// The sentinel's orb volleys: the spin that gathers and throws an orb from
// both arms at once, the aimed throw from one arm and then the other, the
// orb's creation and the spiral of sprites that gathers at an arm.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_sentinel.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {

using kapu::kPoolWork268;

constexpr field<uint8_t> kClassCalmPower{10};
constexpr field<uint8_t> kClassAimPower{13};
constexpr uint32_t kGather0 = 1202;  // side s's signed gather counter at +1202 + s
constexpr uint32_t kArmPoint0 = 424, kArmPoint1 = 464;  // model parts 5 and 10
constexpr uint32_t kArmPartWork = kSnPartWorks + 8;     // the third part work: side 0's arm

// The orb: a 268-byte work of class 48; +12 names its arm's slot, +13 the
// side, +14 is written 1 to release it.
constexpr uint32_t kOrbClass = 48;
constexpr field<uint8_t> kOrbSlot{12}, kOrbSide{13}, kOrbRelease{14}, kOrbSpare{15};

// The gather spiral: 24 records (start count, radius, angle, height).
constexpr uint32_t kGatherTable = 0x80132DFC, kGatherRecords = 24, kGatherRecordSize = 8;
constexpr int32_t kGatherFrames = 16, kGatherTurn = 24;
constexpr uint32_t kSpriteCode = 0x2E000000, kGreyUnit = 0x010101;
// The sprite's texture words: corner 0 with its CLUT, corner 1 with its
// texture page, corners 2 and 3.
constexpr uint32_t kSpriteUv0Clut = 0x3D482040, kSpriteUv1Tpage = 0x002E205F,
                   kSpriteUv2 = 0x00003F40, kSpriteUv3 = 0x00003F5F;

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kPhaseMask = 63;
constexpr int16_t kVoiceFrames = 60;
constexpr uint8_t kSignalOrb0 = 0x02, kSignalOrb1 = 0x01, kSignalVolleyOver = 0x04;
constexpr uint8_t kPartDone = 0x10, kSignalSpin = 0x40, kSignalReleased = 0x80;
constexpr uint8_t kSignalKeep = 0x6F;
constexpr uint32_t kSoundSpinStart = 471, kSoundSpinVoice = 483, kSoundAimVoice = 482;
constexpr uint32_t kSoundThrow = 472, kSoundArm = 473;

constexpr int16_t kSinkBelowBody = 96, kRiseBack = -384;
constexpr uint32_t kAnimSink = 6, kAnimSpin = 7, kAnimRiseBack = 8;
constexpr uint32_t kSpinTurn = 128;
constexpr int16_t kSpinAccel = 2;
constexpr int16_t kRiseFrames = 16;

constexpr uint32_t kAnimAimRest = 0, kAnimAim0 = 9, kAnimAim1 = 10;
constexpr int16_t kAimWait = 7, kWindUpFrames = 21, kThrowFrames = 6, kSettleFrames = 8;
constexpr int16_t kAimTurnStep = 16, kAimTurnMax = 127;
constexpr uint8_t kCountAfterSide0 = 2, kCountAfterSide1 = 4;

enum spin_step : uint32_t { kSpinSink = 1, kSpinThrow, kSpinWait, kSpinRise };
enum aim_step : uint32_t {
  kAimRise = 1, kAimWind0, kAimThrow0, kAimWait0, kAimWind1, kAimThrow1, kAimWait1, kAimSettle
};

void turn_from(module_instance* m, guest_rec w, uint32_t point, uint32_t limit) {
  const uint32_t d =
      func_80031BEC(m, point, kapu::kPl0Pos, uint32_t(w.get(kapu::kObjHeading)), limit);
  w.set(kapu::kObjHeading, int16_t((uint32_t(w.get(kapu::kObjHeading)) + d) & kAngleMask));
}
// Toward the player's body height plus the action's offset, with the bob.
void follow_body(module_instance* m, guest_rec w) {
  const int32_t fix = port::load_s16(m, kapu::kPl0ModelPoint + 2) + w.get(kSnHoverHeight) -
                      w.get(kapu::kObjPosY);
  w.set(kSnHoverFix, int16_t(fix));
  rise(m, w.addr, (wave(m, w.get(kSnCounter)) >> 6) + int16_t(fix));
}
field<int8_t> gather(uint32_t side) { return field<int8_t>{kGather0 + side}; }
void count_up(guest_rec w, uint32_t side) { w.set(gather(side), int8_t(w.get(gather(side)) + 1)); }
uint16_t orb_flag(uint32_t side) { return side == 0 ? kSnOrbAMade : kSnOrbBMade; }
// Makes the side's orb afresh; its flag tells whether one exists.
void make_orb(module_instance* m, guest_rec w, uint32_t side) {
  clear_bits(w, orb_flag(side));
  if (St1a_sentinel_orb_spawn(m, w.addr, side) != 0) set_bits(w, orb_flag(side));
}
void release_orb(module_instance* m, guest_rec w, uint32_t side) {
  if ((w.get(kSnFlags) & orb_flag(side)) == 0) return;
  guest_rec{m, load_u32(m, w.addr + kSnOrbA.offset + 4 * side)}.set(kOrbRelease, 1);
}

}  // namespace

void voice(module_instance* m, guest_rec w, uint32_t id) {
  if (w.get(kSnVoiceKind) > kVoiceThreshold) return;
  w.set(kSnVoiceTimer, kVoiceFrames);
  w.set(kSnVoiceKind, kVoiceTaunt);
  sound(m, id, w.addr);
}

// The side's arm part work: side 0's is the third part work, side 1's the
// 268-byte pool entry right after it; 0 when there is none.
uint32_t sentinel_arm(module_instance* m, uint32_t work, uint32_t side) {
  const uint32_t arm = load_u32(m, work + kArmPartWork);
  if (arm == 0 || side == 0) return arm;
  // MENDED: the console took side 1's arm as the entry after the third part
  // work blindly, reading the orb's slot and the spiral's centre from low
  // memory when the third part work had failed, or from past the pool when
  // it was the pool's last entry; such a side has no arm here, so it makes
  // no orb and draws no spiral (St1aSentinelOrbsTest.
  // ArmlessSidesMakeNoOrbAndDrawNoSpiral).
  if (arm == kPoolWork268.base + (kPoolWork268.count - 1) * kPoolWork268.size) return 0;
  return arm + kPoolWork268.size;
}

// Makes the side's orb at its arm: 1, or 0 without a free 268-byte work.
uint32_t St1a_sentinel_orb_spawn(module_instance* m, uint32_t work, uint32_t side) {
  fn_frame f(m);
  const uint32_t arm = sentinel_arm(m, work, side);
  // MENDED: see sentinel_arm; an armless side allocates nothing
  // (St1aSentinelOrbsTest.ArmlessSidesMakeNoOrbAndDrawNoSpiral).
  const uint32_t orb = arm == 0 ? 0 : func_80031518(m);
  store_u32(m, work + kSnOrbA.offset + 4 * side, orb);
  if (orb == 0) return 0;
  guest_rec o{m, orb};
  o.set(kapu::kObjFlags, 1);
  o.set(kapu::kObjClass, kOrbClass);
  o.set(kapu::kObjSubtype, 0);
  o.set(kapu::kObjRoutine, 0);
  o.set(kOrbSlot, guest_rec{m, arm}.get(kapu::kObjSlotId));
  o.set(kOrbSide, uint8_t(side));
  o.set(kOrbRelease, 0);
  o.set(kOrbSpare, 0);
  return 1;
}

// This frame's sprites of the side's gathering spiral: each table record
// turns about the arm, closes in, grows and brightens over 15 counts past
// its start.
uint32_t St1a_sentinel_gather_draw(module_instance* m, uint32_t work, uint32_t side) {
  fn_frame f(m);
  const uint32_t arm = sentinel_arm(m, work, side);
  // MENDED: see sentinel_arm (St1aSentinelOrbsTest.ArmlessSidesMakeNoOrbAndDrawNoSpiral).
  if (arm == 0) return 0;
  const int32_t c = guest_rec{m, work}.get(gather(side));
  const guest_rec a{m, arm};
  for (uint32_t i = 0; i < kGatherRecords; ++i) {
    const uint32_t rec = kGatherTable + kGatherRecordSize * i;
    const int32_t s = port::load_s16(m, rec), r = port::load_s16(m, rec + 2),
                  angle = port::load_s16(m, rec + 4), h = port::load_s16(m, rec + 6);
    if (!(s < c && c < s + kGatherFrames)) continue;
    const int32_t n = c - s;
    const uint32_t turn = uint32_t(kGatherTurn * n + angle) & kAngleMask;
    const int32_t length = int16_t(r - (r / kGatherFrames) * n);
    const int32_t height = int16_t(h - (h / kGatherFrames) * n);
    const uint32_t prim = func_8002D464(m);
    if (prim == 0) continue;
    const int32_t x = int16_t(a.get(kapu::kObjPosX) + ((int32_t(rsin(m, turn)) * length) >> 12));
    const int32_t y = int16_t(a.get(kapu::kObjPosY) + height);
    const int32_t z = int16_t(a.get(kapu::kObjPosZ) + ((int32_t(rcos(m, turn)) * length) >> 12));
    const uint32_t grey = uint32_t(8 * n + 8);
    guest_rec p{m, prim};
    p.set(kapu::kSpriteColour, kSpriteCode + grey * kGreyUnit);
    p.set(kapu::kSpriteXY, (uint32_t(y) << 16) + uint32_t(x));
    p.set(kapu::kSpriteUv0Clut, kSpriteUv0Clut);
    p.set(kapu::kSpriteZWord, uint32_t(z));
    p.set(kapu::kSpriteUv1Tpage, kSpriteUv1Tpage);
    p.set(kapu::kSpriteHalfSize, n + 8);
    p.set(kapu::kSpriteUv2, kSpriteUv2);
    p.set(kapu::kSpriteFlagWord, 0);
    p.set(kapu::kSpriteUv3, kSpriteUv3);
  }
  return 0;
}

// Action 3: sinks to below the player's body while an orb gathers on each
// arm, spins and lets both go, waits for its parts, then rises back.
uint32_t St1a_sentinel_spin_orbs(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kSnHoverHeight, kSinkBelowBody);
      w.set(kObjSubState, kSpinSink);
      w.set(kapu::kObjAnimNumber, kAnimSink);
      w.set(kSnCounter, 0);
      set_bits(w, kSnAnimated);
      w.set(kSnPower, class_byte(m, work, kClassCalmPower));
      w.set(gather(0), 0);
      w.set(gather(1), 0);
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 0);
      sound(m, kSoundSpinStart, work);
      voice(m, w, kSoundSpinVoice);
      break;
    case kSpinSink:
      turn_from(m, w, work + kapu::kObjPos, kSpinTurn);
      follow_body(m, w);
      w.set(kSnCounter, int16_t((w.get(kSnCounter) + 2) & kPhaseMask));
      if (anim_ended(w)) {
        w.set(kapu::kObjAnimNumber, kAnimSpin);
        w.set(kObjSubState, kSpinThrow);
        clear_bits(w, kSnOrbAMade | kSnOrbBMade);
        make_orb(m, w, 0);
        make_orb(m, w, 1);
        if ((w.get(kSnFlags) & (kSnOrbAMade | kSnOrbBMade)) != 0) sound(m, kSoundThrow, work);
        w.set(kSnSpinSpeed, 0);
        w.set(kSnSignalB, w.get(kSnSignalB) | kSignalSpin);
        w.set(kSnSpinStep, int16_t((w.get(kSnRandom) & 1) != 0 ? kSpinAccel : -kSpinAccel));
      }
      St1a_sentinel_gather_draw(m, work, 0);
      St1a_sentinel_gather_draw(m, work, 1);
      count_up(w, 0);
      count_up(w, 1);
      break;
    case kSpinThrow: {
      const int32_t speed = w.get(kSnSpinSpeed);
      w.set(kapu::kObjHeading,
            int16_t((uint32_t(w.get(kapu::kObjHeading)) + uint32_t(speed)) & kAngleMask));
      w.set(kSnSpinSpeed, int16_t(speed + w.get(kSnSpinStep)));
      for (uint32_t side = 0; side < 2; ++side) {
        if (w.get(gather(side)) == 0) continue;
        St1a_sentinel_gather_draw(m, work, side);
        w.set(gather(side), int8_t(w.get(gather(side)) - 1));
      }
      if (!anim_ended(w)) break;
      release_orb(m, w, 0);
      release_orb(m, w, 1);
      w.set(kObjSubState, kSpinWait);
      w.set(kSnSignalB, uint8_t((w.get(kSnSignalB) & kSignalKeep) | kSignalReleased));
      break;
    }
    case kSpinWait:
      if ((w.get(kSnSignalB) & kPartDone) == 0) break;
      w.set(kapu::kObjAnimNumber, kAnimRiseBack);
      w.set(kSnHoverHeight, kRiseBack);
      w.set(kObjSubState, kSpinRise);
      w.set(kSnSignalB, uint8_t(w.get(kSnSignalB) & ~kPartDone));
      w.set(kSnCounter, kRiseFrames);
      break;
    case kSpinRise:
      ease(m, w);
      if (w.get(kSnCounter) < 0) set_bits(w, kSnDone);
      break;
  }
  return 0;
}

// Action 6: rises above the player and throws one orb from each arm in
// turn, aiming that arm at the player, waiting for its parts between.
uint32_t St1a_sentinel_aimed_orbs(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == kAimWind0 || sub_state == kAimThrow0 || sub_state == kAimWind1 || sub_state == kAimThrow1) {
    if (w.get(kSnSpinSpeed) <= kAimTurnMax)
      w.set(kSnSpinSpeed, int16_t(w.get(kSnSpinSpeed) + kAimTurnStep));
    const uint32_t point = work + (sub_state <= kAimThrow0 ? kArmPoint0 : kArmPoint1);
    turn_from(m, w, point, uint32_t(int32_t(w.get(kSnSpinSpeed))));
  }
  switch (sub_state) {
    case 0:
      w.set(kSnHoverHeight, kRiseBack);
      w.set(kObjSubState, kAimRise);
      w.set(kapu::kObjAnimNumber, kAnimAimRest);
      w.set(kSnCounter, 0);
      w.set(kSnValue, kRiseFrames);
      set_bits(w, kSnAnimated);
      w.set(kSnPower, class_byte(m, work, kClassAimPower));
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 0);
      w.set(kSnPartCount, 0);
      voice(m, w, kSoundAimVoice);
      break;
    case kAimRise:
      follow_body(m, w);
      w.set(kSnValue, int16_t(w.get(kSnValue) - 1));
      w.set(kSnCounter, int16_t((w.get(kSnCounter) + 2) & kPhaseMask));
      if (w.get(kSnValue) >= 0) break;
      w.set(kapu::kObjAnimNumber, kAnimAim0);
      w.set(kSnCounter, kWindUpFrames);
      w.set(kSnValue, kAimWait);
      w.set(kSnSpinSpeed, 0);
      w.set(gather(0), 0);
      w.set(gather(1), 0);
      w.set(kObjSubState, kAimWind0);
      sound(m, kSoundArm, work);
      break;
    case kAimWind0:
      if (w.get(kSnValue) != 0) {
        w.set(kSnValue, int16_t(w.get(kSnValue) - 1));
        break;
      }
      [[fallthrough]];
    case kAimWind1: {
      const uint32_t side = sub_state == kAimWind0 ? 0 : 1;
      St1a_sentinel_gather_draw(m, work, side);
      count_up(w, side);
      if (w.get(kSnCounter) != 0) {
        w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
        break;
      }
      if (side == 1) w.set(kapu::kObjAnimNumber, kAnimAim1);
      w.set(kSnCounter, kThrowFrames);
      w.set(kObjSubState, side == 0 ? kAimThrow0 : kAimThrow1);
      break;
    }
    case kAimThrow0:
    case kAimThrow1: {
      const uint32_t side = sub_state == kAimThrow0 ? 0 : 1;
      w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
      if (w.get(kSnCounter) >= 0) break;
      w.set(kObjSubState, side == 0 ? kAimWait0 : kAimWait1);
      w.set(kSnSignalA, w.get(kSnSignalA) | (side == 0 ? kSignalOrb0 : kSignalOrb1));
      make_orb(m, w, side);
      if ((w.get(kSnFlags) & orb_flag(side)) != 0) sound(m, kSoundThrow, work);
      break;
    }
    case kAimWait0:
      if (w.get(kSnPartCount) != kCountAfterSide0) break;
      sound(m, kSoundArm, work);
      w.set(kObjSubState, kAimWind1);
      release_orb(m, w, 0);
      w.set(kSnSpinSpeed, 0);
      w.set(kSnCounter, kWindUpFrames);
      break;
    case kAimWait1:
      if (w.get(kSnPartCount) != kCountAfterSide1) break;
      w.set(kObjSubState, kAimSettle);
      release_orb(m, w, 1);
      w.set(kapu::kObjAnimNumber, kAnimAimRest);
      w.set(kSnCounter, kSettleFrames);
      w.set(kSnSignalA, w.get(kSnSignalA) | kSignalVolleyOver);
      break;
    case kAimSettle:
      w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
      if (w.get(kSnCounter) >= 0) break;
      w.set(kSnSignalB, uint8_t(w.get(kSnSignalB) & ~kPartDone));
      set_bits(w, kSnDone);
      break;
  }
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel_orbs,
    PORT_FN(0x8011A488, St1a_sentinel_spin_orbs),
    PORT_FN(0x8011B4B4, St1a_sentinel_aimed_orbs),
    PORT_FN(0x8011BD08, St1a_sentinel_orb_spawn),
    PORT_FN(0x8011BDD8, St1a_sentinel_gather_draw))
