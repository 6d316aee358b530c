// The sentinel's leap: a high arc at the player, or at a point short of
// the player toward the arena's centre when the player stands outside the
// arena, a shock on landing and dust with camera swings while it stands.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"
#include "src/q5_st1a/st1a_sentinel.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {

constexpr field<uint8_t> kClassCalmPower{10};
constexpr field<uint8_t> kClassLeapPower{12};
constexpr field<int16_t> kSnVerticalSpeed{78};
constexpr uint32_t kTarget = kSnAttackOffset, kTarget16 = kSnAttackRotated;

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kAnimLastKey = 0x80;
constexpr int16_t kLeapHeight = -96;
constexpr int16_t kAirFrames = 30;
constexpr int32_t kFallBase = 64, kFallStep = 4, kSixteenths = 16;
constexpr uint32_t kAnimTakeOff = 1, kAnimHeld = 4, kAnimLand = 5;
constexpr uint32_t kTurnFace = 2048;
constexpr int32_t kSpeedDivisor = 32;
constexpr int32_t kCentre16[] = {0, -193 * 0x10000, 1024 * 0x10000};
constexpr int32_t kShortOfPlayer = 256;
constexpr int16_t kStandFrames = 10;
constexpr uint32_t kSoundTakeOff = 469, kSoundShock = 480, kSoundLand = 470;
constexpr uint32_t kSwingStrength = 30, kSwingAngle = 2048, kSwingReach = 3072;

// Landing effects: 72-byte works on the ground under the sentinel.
constexpr uint32_t kEffectFlags = 5;
constexpr uint32_t kShockClass = 128, kShockSubtype = 6;
constexpr uint32_t kDustClass = 29, kDustSubtype = 65;
constexpr uint32_t kEffectPos = 56;
constexpr field<int16_t> kEffectX{56}, kEffectY{58}, kEffectZ{60};
constexpr uint32_t kScatterMask = 0x1FF;
constexpr int32_t kScatterHalf = 256;

enum leap_step : uint32_t { kAir = 1, kLanded, kStand };

// A 72-byte work made an effect at (x, ground, z).
void place_effect(module_instance* m, uint32_t p, uint32_t cls, uint32_t subtype, int32_t x,
                  int32_t y, int32_t z) {
  guest_rec e{m, p};
  e.set(kapu::kObjFlags, kEffectFlags);
  e.set(kapu::kObjClass, cls);
  e.set(kapu::kObjSubtype, subtype);
  e.set(kEffectX, int16_t(x));
  e.set(kEffectY, int16_t(y));
  e.set(kEffectZ, int16_t(z));
}
// A 72-byte effect at (x, ground, z), or 0 when the pool is full.
uint32_t effect(module_instance* m, uint32_t cls, uint32_t subtype, int32_t x, int32_t y,
                int32_t z) {
  const uint32_t p = func_80031618(m);
  if (p != 0) place_effect(m, p, cls, subtype, x, y, z);
  return p;
}
// The leap's target: the player inside the arena, else 256 short of the
// player on the line from the arena's centre.
void aim(module_instance* m, uint32_t work) {
  if (st1a_boss::St1a_arena_point_inside(m, kapu::kPl0Pos) != 0) {
    store_u32(m, work + kTarget, load_u32(m, kapu::kPl0Pos));
    store_u32(m, work + kTarget + 4, load_u32(m, kapu::kPl0Pos + 4));
    return;
  }
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, work + kTarget16 + 4 * i, uint32_t(kCentre16[i]));
  func_80030150(m, work + kTarget16, work + kTarget);
  const uint32_t h = func_80031198(m, work + kTarget, kapu::kPl0Pos);
  const int32_t reach = int32_t(func_80030374(m, work + kTarget, kapu::kPl0Pos));
  func_8002FFC4(m, work + kTarget, work + kTarget16, h & kAngleMask,
                uint32_t(kSixteenths * (reach - kShortOfPlayer)), 0, 0);
}

}  // namespace

// Action 5: leaps at the player, lands with a shock and stands in dust.
uint32_t St1a_sentinel_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0: {
      w.set(kSnHoverHeight, kLeapHeight);
      w.set(kapu::kObjAnimNumber, kAnimTakeOff);
      w.set(kObjSubState, kAir);
      w.set(kSnCounter, kAirFrames);
      set_bits(w, kSnAnimated);
      w.set(kSnPower, class_byte(m, work, kClassCalmPower));
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 0);
      aim(m, work);
      const uint32_t d = func_80031BEC(m, work + kapu::kObjPos, work + kTarget,
                                       uint32_t(w.get(kapu::kObjHeading)), kTurnFace);
      w.set(kapu::kObjHeading, int16_t((uint32_t(w.get(kapu::kObjHeading)) + d) & kAngleMask));
      const int32_t reach = int32_t(func_80030374(m, work + kapu::kObjPos, work + kTarget));
      w.set(kSnDashSpeed, int16_t(reach / kSpeedDivisor));
      sound(m, kSoundTakeOff, work);
      break;
    }
    case kAir: {
      const int32_t k = w.get(kSnCounter);
      w.set(kSnCounter, int16_t(k - 1));
      const int32_t fall = kFallBase - kFallStep * k;
      w.set(kSnVerticalSpeed, int16_t(fall));
      func_8002FEA4(m, work, uint32_t(kSixteenths * w.get(kSnDashSpeed)),
                    uint32_t(kSixteenths * fall), 0);
      if ((w.get(kapu::kObjAnimControl) & kAnimLastKey) != 0 &&
          w.get(kapu::kObjAnimNumber) != kAnimHeld) {
        w.set(kapu::kObjAnimNumber, uint8_t(w.get(kapu::kObjAnimNumber) + 1));
        if (w.get(kapu::kObjAnimNumber) == kAnimHeld) {
          w.set(kSnPower, class_byte(m, work, kClassLeapPower));
          w.set(kSnAttackIndex, 1);
        }
      }
      const int32_t floor = int32_t(func_80048E6C(m, work));
      if (!(floor < w.get(kapu::kObjPosY))) break;
      w.set(kapu::kObjAnimNumber, kAnimLand);
      w.set(kapu::kObjPosY, int16_t(floor));
      w.set(kapu::kObjPos16Y, int32_t(uint32_t(floor) << 16));
      w.set(kSnCounter, 0);
      w.set(kObjSubState, kLanded);
      w.set(kSnPower, class_byte(m, work, kClassCalmPower));
      w.set(kSnAttackIndex, 0);
      const uint32_t shock = effect(m, kShockClass, kShockSubtype, w.get(kapu::kObjPosX),
                                    floor, w.get(kapu::kObjPosZ));
      if (shock == 0) break;
      guest_rec{m, shock}.set(kapu::kFxParam3, 2);
      sound(m, kSoundShock, work);
      sound(m, kSoundLand, work);
      break;
    }
    case kLanded: {
      // MENDED: the dust's place was drawn (two rand values and the ground)
      // before its work was asked for, so a full pool still took random
      // values; now a dust work that is not made takes none
      // (St1aSentinelLeapTest.StandingRaisesDustEveryFourthFrameThenEnds).
      if ((w.get(kSnCounter) & 3) == 0) {
        const uint32_t dust = func_80031618(m);
        if (dust != 0) {
          const int32_t x = w.get(kapu::kObjPosX) + int32_t(rand(m) & kScatterMask) - kScatterHalf;
          const int32_t z = w.get(kapu::kObjPosZ) + int32_t(rand(m) & kScatterMask) - kScatterHalf;
          const int32_t y = int32_t(func_80048E6C(m, work));
          place_effect(m, dust, kDustClass, kDustSubtype, x, y, z);
          guest_rec d{m, dust};
          d.set(kapu::kFxParam0, 1);
          d.set(kapu::kFxParam1, 2);
          d.set(kapu::kFxParam2, 0);
          Swing_Camera2(m, kSwingStrength, kSwingAngle, kSwingReach, dust + kEffectPos);
        }
      }
      w.set(kSnCounter, int16_t(w.get(kSnCounter) + 1));
      if ((w.get(kapu::kObjAnimControl) & kAnimLastKey) == 0) break;
      w.set(kSnCounter, kStandFrames);
      w.set(kObjSubState, kStand);
      break;
    }
    case kStand:
      w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
      if (w.get(kSnCounter) < 0) set_bits(w, kSnDone);
      break;
  }
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel_leap,
    PORT_FN(0x8011B000, St1a_sentinel_leap))
