// The twin-arm turret's behaviours: the charged shots held at each gun and
// released toward the player, the guns' return to rest, facing the carrier
// again, the volleys from both arms and the tracking of the carrier's
// heading with its slow realignment.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_mech.h"
#include "src/q5_st19/st19_turret.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {

using namespace st19_turret;

namespace {

using port::load_s16;
using port::load_u16;
using port::store_u16;

// An entry holds three signed halfwords of muzzle offset and, at +6, the angle by which the shots
// spread.
constexpr uint32_t kVolleyPattern = 0x80117A14;  // six 8-byte entries
constexpr uint32_t kPatternEntries = 6;
// Parallel tables: when the frame count equals entry i of the first, entry i of the second becomes
// the turning step.
constexpr uint32_t kRealignFrames = 0x80117A50, kRealignSteps = 0x80117A44;
constexpr uint32_t kRealignStepCount = 4;

constexpr field<int16_t> kTurnStepField{828};
// These offsets are declared again in st19_turret.cpp, whose set-up clears the phases and loads
// the delay. Change both places together.
constexpr field<int16_t> kVolleyDelay{836};
constexpr field<uint8_t> kRealignIndex{840};
constexpr field<uint8_t> kAttackPhase{841};
constexpr field<uint8_t> kAttackScratch{842};
constexpr field<uint8_t> kVolleyPhase{843};
constexpr field<uint8_t> kReleaseDelay{846};
constexpr field<uint8_t> kVolleyCount{847};
constexpr field<uint32_t> kHeldShotWork{784};

// An arm's gun part, gun matrix, pitch and side part.
struct gun {
  uint32_t part_pos;
  uint32_t matrix;
  field<int16_t> pitch;
  int32_t hold_x;
};
// Indexed by kNextArm. The matrices are the ones gun_tip uses, and the hold points mirror each
// other in x.
constexpr gun kGuns[] = {{400, 552, kPitch1, -1024}, {416, 616, kPitch2, 1024}};
constexpr int16_t kHoldY = 4576, kHoldZ = -352;

constexpr int32_t kCarrierAhead = 3072;
constexpr uint32_t kTurn = 32;
constexpr int32_t kConeReach = 1024, kPlayerReach = 2048;
constexpr uint32_t kPitchFree = 3072;
constexpr uint8_t kReleaseFrames = 10;
constexpr int16_t kNextCharge = 300;
constexpr uint32_t kShotTaken = 128;
constexpr uint32_t kRestPitch = 2048;
constexpr uint32_t kCarrierTurning = 5;  // the carrier's behaviour while it turns
constexpr uint32_t kVolleySound = 435;
constexpr uint32_t kVolleys = 12;
constexpr int16_t kVolleyGap = 5, kVolleyRest = 180;
constexpr uint32_t kVolleySpeed = 1536;
constexpr uint32_t kRealignStart = 0x0008000C;  // step 12, its halfword +830 = 8

// Headings are 12-bit, 4096 to the turn, and the mask handles both ends: 10 turned by -32 gives
// 4074.
void turn_heading(guest_rec& w, int32_t d) {
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + d) & 0xFFF);
}

// A volley shot from the side part along `heading`.
void volley_shot(module_instance* m, guest_rec& w, uint32_t side_part, uint32_t heading, uint32_t entry,
                 int32_t side_sign) {
  // With no free work the shot is simply dropped, and the caller still counts the round.
  const uint32_t s = func_80031518(m);
  if (s == 0) return;
  store_u8(m, s + kapu::kObjFlags.offset, 3);
  store_u8(m, s + kapu::kObjClass.offset, 1);
  store_u8(m, s + kapu::kObjRoutine.offset, 0);
  store_u8(m, s + 15, 4);
  store_u16(m, s + 100, heading);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, s + kapu::kObjPos + 2 * i, load_u16(m, w.at(side_part) + 2 * i));
  st19_mech::set_pos16(m, s + kapu::kObjPos16, load_s16(m, s + kapu::kObjPos), load_s16(m, s + kapu::kObjPosY.offset), load_s16(m, s + kapu::kObjPosZ.offset));
  // The muzzle offset follows the turret's heading, not the shot's. The sign mirrors its last
  // component, so one pattern serves both arms.
  func_8002FFC4(m, s + kapu::kObjPos, s + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), uint32_t(load_s16(m, entry)),
                uint32_t(load_s16(m, entry + 2)), uint32_t(side_sign * load_s16(m, entry + 4)));
  func_80030058(m, w.at(kVec16), load_u16(m, s + 100), kVolleySpeed, 0, 0);
  func_80030150(m, w.at(kVec16), w.at(kVec));
  // Scaled by 256 into a signed halfword, so a component of 5 becomes 1280 and anything outside
  // -128 to 127 would wrap. The y velocity is zeroed, which keeps the shots level.
  store_u16(m, s + kapu::kObjVelX.offset, uint32_t(load_s16(m, w.at(kVec)) * 256));
  store_u16(m, s + kapu::kObjVelY.offset, 0);
  store_u16(m, s + kapu::kObjVelZ.offset, uint32_t(load_s16(m, w.at(kVec) + 4) * 256));
}

}  // namespace

namespace st19_turret {

// Overwrites both scratch vectors, so a caller must use the point at +804 before any other helper
// writes there. The returned work lets it read the carrier's state without a second lookup.
uint32_t carrier_target(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t c = func_80036294(m, w.get(kCarrierSlot));
  copy8(m, c + kapu::kObjPos, w.at(kVec));
  for (uint32_t i = 0; i < 16; i += 4) store_u32(m, w.at(kVec16) + i, load_u32(m, c + kapu::kObjPos16 + i));
  func_8002FFC4(m, w.at(kVec), w.at(kVec16), uint32_t(load_s16(m, c + kapu::kObjHeading.offset)),
                kCarrierAhead, 0, 0);
  return c;
}

// Only works out the turn; the caller has to apply it with turn_heading. The cast restores the
// sign, so a turn the other way comes back negative.
int32_t turn_to(module_instance* m, uint32_t work, uint32_t point, uint32_t step) {
  guest_rec w{m, work};
  return int16_t(func_80031BEC(m, w.at(kapu::kObjPos), point, uint32_t(w.get(kapu::kObjHeading)), step));
}

}  // namespace st19_turret

// The turret charges a shot.
uint32_t St19_turret_charge_shot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kChargeDelay) != 0) {
    w.set(kChargeDelay, uint32_t(w.get(kChargeDelay) - 1));
    return 0;
  }
  // Claimed only once the delay has run out, so the carrier is tracked throughout the wait.
  w.set(kAttackFlags, w.get(kAttackFlags) | kOwnsHeading);
  const uint32_t arm = w.get(kNextArm);
  const gun& g = kGuns[arm ? 1 : 0];
  const bool held = (w.get(kAttackFlags) & kHeldShot) != 0;
  if (w.get(kAttackScratch) == 0) {
    bool charge = true;
    // Only the first gun has to turn until the cone test passes. The second charges straight away
    // from the heading the first one left.
    if (arm == 0) {
      turn_heading(w, turn_to(m, work, kapu::kPl0Pos, kTurn));
      if (func_80031DCC(m, w.at(kapu::kObjPos16), uint32_t(w.get(kapu::kObjHeading)), kConeReach,
                        kapu::kPl0Pos16, uint32_t(load_s16(m, kapu::kPl0Heading)), kPlayerReach) == 0) {
        if (!held) return 0;
        charge = false;
      }
    }
    if (charge) {
      // If no work is free and none is held, the scratch byte stays 0 and the next call tries
      // again.
      if (const uint32_t s = func_80031518(m)) {
        w.set(kHeldShotWork, s);
        store_u8(m, s + kapu::kObjFlags.offset, 1);
        store_u8(m, s + kapu::kObjClass.offset, 2);
        store_u8(m, s + kapu::kObjSubtype.offset, 0);
        store_u8(m, s + kapu::kObjRoutine.offset, 0);
        store_u8(m, s + 13, 2);
        w.set(kReleaseDelay, kReleaseFrames);
        w.set(kAttackFlags, w.get(kAttackFlags) | kHeldShot);
      } else if (!held) {
        return 0;
      }
    }
  } else if (!held) {
    return 0;
  }
  // Every path to this line has a held shot, so the stored work address is current.
  const uint32_t s = w.get(kHeldShotWork);
  const uint32_t gp = w.at(g.part_pos);
  // The shot's own position fields serve as scratch: the hold point in the gun's frame goes in,
  // and ApplyMatrix writes plain integers over the 16.16 mirror. set_pos16 must therefore rebuild
  // that mirror once the gun's position has been added.
  store_u16(m, s + kapu::kObjPos, uint32_t(g.hold_x));
  store_u16(m, s + kapu::kObjPosY.offset, uint32_t(kHoldY));
  store_u16(m, s + kapu::kObjPosZ.offset, uint32_t(kHoldZ));
  ApplyMatrix(m, w.at(g.matrix), s + kapu::kObjPos, s + kapu::kObjPos16);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, s + kapu::kObjPos + 2 * i, load_u16(m, gp + 2 * i) + load_u16(m, s + kapu::kObjPos16 + 4 * i));
  st19_mech::set_pos16(m, s + kapu::kObjPos16, load_s16(m, s + kapu::kObjPos), load_s16(m, s + kapu::kObjPosY.offset), load_s16(m, s + kapu::kObjPosZ.offset));
  // The first call only places the shot; aiming starts with the next one.
  if (w.get(kAttackScratch) == 0) {
    w.set(kAttackScratch, 1);
    return 0;
  }
  // Aims the line from gun to shot rather than the body's heading, because the gun sits off
  // centre. The resulting turn is still applied to the whole body.
  const uint32_t h = func_80031198(m, gp, s + kapu::kObjPos);
  turn_heading(w, int16_t(func_80031BEC(m, gp, kapu::kPl0Pos, h, kTurn)));
  const uint32_t p = uint32_t(w.get(g.pitch));
  // Pitch is adjusted only at 0 or above 3072. From 0, a turn of -32 gives 4064 and aiming goes
  // on, down to 3072 at the lowest full step; a turn of +32 gives 32, where it stops.
  if (p == 0 || p > kPitchFree)
    w.set(g.pitch, (p + uint32_t(int16_t(func_80031CA4(m, gp, kapu::kPl0Pos, p, kTurn)))) & 0xFFF);
  if (port::load_u8(m, s + 12) == 0) return 0;
  // Starts to count once the shot's byte at +12 is non-zero. Ten calls run it down and the
  // eleventh releases, with the aim still following the player meanwhile.
  if (w.get(kReleaseDelay) != 0) {
    w.set(kReleaseDelay, w.get(kReleaseDelay) - 1);
    return 0;
  }
  store_u16(m, s + 100, func_80031198(m, gp, s + kapu::kObjPos));
  store_u8(m, s + 12, port::load_u8(m, s + 12) - kShotTaken);
  w.set(kAttackScratch, 0);
  // After the second gun the new delay is set but stands still through the next two phases, since
  // they leave it alone. After the first gun the delay is still 0, so the second charges on the
  // next call.
  if (arm != 0) {
    w.set(kAttackPhase, 1);
    w.set(kChargeDelay, uint32_t(kNextCharge));
    w.set(kNextArm, 0);
  } else {
    w.set(kReleaseDelay, kReleaseFrames);
    w.set(kNextArm, 1);
  }
  // From here the shot is no longer the turret's, and St19_turret_topple will leave it alone.
  w.set(kAttackFlags, w.get(kAttackFlags) & ~kHeldShot);
  return 0;
}

// The turret's guns come to rest.
uint32_t St19_turret_guns_rest(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t p = uint32_t(w.get(kGuns[i].pitch));
    // Values above 2048 are negative pitches and climb by 32 until they wrap, as 4064 does to 0.
    // Values from 1 to 2048 go to 0 at once.
    if (p > kRestPitch) {
      w.set(kGuns[i].pitch, (p + kTurn) & 0xFFF);
    } else {
      w.set(kGuns[i].pitch, 0);
      // One bit per gun, so 3 means both are at rest. This relies on the charge step leaving the
      // scratch byte at 0.
      w.set(kAttackScratch, w.get(kAttackScratch) | (1u << i));
    }
  }
  if (w.get(kAttackScratch) == 3) {
    w.set(kAttackPhase, 2);
    w.set(kAttackScratch, 0);
  }
  return 0;
}

// The turret faces the carrier.
uint32_t St19_turret_face_carrier(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = carrier_target(m, work);
  const int32_t v = turn_to(m, work, w.at(kVec), kTurn);
  // A zero turn is not enough while the carrier is itself turning, as the heading would go back to
  // tracking too early.
  if (v == 0 && port::load_u8(m, c + kapu::kObjBehaviour.offset) != kCarrierTurning) {
    // Drops a pending realign as well, so St19_turret_follow starts again from plain tracking.
    w.set(kCommand, 0);
    w.set(kAttackPhase, 0);
    w.set(kapu::kObjSubState, 0);
    w.set(kAttackFlags, w.get(kAttackFlags) & ~kOwnsHeading);
  } else {
    turn_heading(w, v);
  }
  return 0;
}

// The turret waits to fire a volley.
uint32_t St19_turret_volley_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kVolleyDelay) != 0) {
    w.set(kVolleyDelay, uint32_t(w.get(kVolleyDelay) - 1));
  } else if (load_s16(m, kapu::kPl0Pos + 2) <= w.get(kapu::kObjPosY)) {
    w.set(kVolleyCount, 0);
    w.set(kVolleyPhase, 1);
    w.set(kVolleyDelay, 0);
  }
  return 0;
}

// The turret's volley.
uint32_t St19_turret_volley(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kVolleyDelay) != 0) {
    w.set(kVolleyDelay, uint32_t(w.get(kVolleyDelay) - 1));
  } else {
    Sound_call2(m, kVolleySound, w.at(kapu::kObjPos));
    const uint32_t n = w.get(kVolleyCount);
    // Twelve rounds go through the six entries twice: round 7 uses entry 1, at byte 8.
    const uint32_t entry = kVolleyPattern + 8 * (n < kPatternEntries ? n : n - kPatternEntries);
    const int32_t heading = w.get(kapu::kObjHeading), angle = load_s16(m, entry + 6);
    // The arms fire to opposite sides: heading 1000 with angle 100 gives 899 here and 1100 for the
    // other arm. An arm at exactly 0 hit points does not fire, though it is not yet destroyed.
    if (w.get(kArmHp2) > 0) volley_shot(m, w, 408, uint32_t(heading - angle - 1) & 0xFFF, entry, -1);
    if (w.get(kArmHp1) > 0) volley_shot(m, w, 392, uint32_t(heading + angle) & 0xFFF, entry, 1);
    w.set(kVolleyCount, n + 1);
    // Five calls run the gap down and the sixth fires, so rounds are six calls apart.
    w.set(kVolleyDelay, uint32_t(kVolleyGap));
  }
  // Checked in the same call as the twelfth round, so the long rest replaces the short gap.
  if (w.get(kVolleyCount) == kVolleys) {
    w.set(kVolleyPhase, 0);
    w.set(kVolleyDelay, uint32_t(kVolleyRest));
  }
  return 0;
}

// The turret follows its carrier.
uint32_t St19_turret_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    if (w.get(kCommand) & kCommandRealign) {
      w.set(kapu::kObjSubState, 1);
      store_u32(m, w.at(kTurnStepField), kRealignStart);
      w.set(kRealignIndex, 0);
      // The charge delay becomes the realign's frame counter. On an armed turret this 0 also makes
      // the next charge step claim the heading, which suspends the realign until
      // St19_turret_face_carrier cancels it; only an unarmed turret counts it through.
      w.set(kChargeDelay, 0);
    } else {
      carrier_target(m, work);
      turn_heading(w, turn_to(m, work, w.at(kVec), kTurn));
    }
    return 0;
  }
  // If the command bit goes away midway, the heading and the counter both hold still.
  if (!(w.get(kCommand) & kCommandRealign)) return 0;
  const int32_t n = w.get(kChargeDelay) + 1;
  w.set(kChargeDelay, uint32_t(n));
  const uint32_t i = w.get(kRealignIndex);
  // Only the current entry is compared, and for equality, so the frames must rise through the
  // table. The index test keeps the read within its four entries.
  if (i != kRealignStepCount && load_s16(m, kRealignFrames + 2 * i) == n) {
    w.set(kTurnStepField, load_u16(m, kRealignSteps + 2 * i));
    w.set(kRealignIndex, i + 1);
  }
  const uint32_t c = carrier_target(m, work);
  turn_heading(w, turn_to(m, work, w.at(kVec), uint32_t(w.get(kTurnStepField))));
  // Ends on exact equality, so the carrier's heading has to be kept in 0 to 4095 like the turret's
  // own.
  if (w.get(kapu::kObjHeading) == load_s16(m, c + kapu::kObjHeading.offset)) {
    w.set(kapu::kObjSubState, 0);
    w.set(kCommand, 0);
  }
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_turret_attack,
    PORT_FN(0x80104124, St19_turret_charge_shot),
    PORT_FN(0x801044B4, St19_turret_guns_rest),
    PORT_FN(0x80104548, St19_turret_face_carrier),
    PORT_FN(0x8010464C, St19_turret_volley_wait),
    PORT_FN(0x801046A0, St19_turret_volley),
    PORT_FN(0x80104954, St19_turret_follow))
