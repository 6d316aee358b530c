// The sentinel's centre warp: it rises, spins and fades out while sinking,
// shakes the room with growing swings and dust while unseen, and comes back
// at the arena's centre facing the player with its attack volume on.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_sentinel.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {

constexpr field<uint8_t> kClassCentrePower{14};

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kAnimLastKey = 0x80;

constexpr int16_t kRiseHeight = -384, kSinkHeight = 96, kBackHeight = -256;
constexpr int16_t kStepFrames = 16, kAwayFrames = 64;
constexpr uint32_t kAnimRise = 0, kAnimSink = 13, kAnimBack = 11, kAnimLast = 12;
constexpr uint32_t kTurnSide = 2048;
constexpr int16_t kSpinAway = 64, kSpinBack = 128, kSpinStep = 16;
constexpr uint16_t kGreyBase = 0x8000, kGreyStep = 0x421;
constexpr uint32_t kGreyMask = 31;
constexpr int16_t kGreyLevels = 16;
constexpr int32_t kCentre16[] = {0, -65 * 0x10000, 1024 * 0x10000};
constexpr uint32_t kSwingEvery = 3, kSwingAngle = 2048, kSwingReach = 3072;

constexpr uint8_t kSignalColours = 0x02, kSignalBack = 0x04, kSignalAttack = 0x08;
constexpr uint8_t kPartDone = 0x10, kSignalKeep = 0xE7;
constexpr uint32_t kSoundSink = 476, kSoundAway = 477, kSoundBack = 522, kSoundBackVoice = 478,
                   kSoundAttack = 479, kSoundVoice = 488;

// The dust: a 72-byte work of class 29, subtype 66, scattered 128 about
// the sentinel on the ground.
constexpr uint32_t kDustFlags = 5, kDustClass = 29, kDustSubtype = 66;
constexpr field<int16_t> kDustX{56}, kDustY{58}, kDustZ{60};
constexpr uint32_t kScatterMask = 0xFF;
constexpr int32_t kScatterHalf = 128;

enum centre_step : uint32_t { kRise = 1, kSink, kAway, kBack, kWait, kLast };

int32_t side_turn(module_instance* m, guest_rec w) {
  return int16_t(func_80031BEC(m, w.addr + kapu::kObjPos, kapu::kPl0Pos,
                               uint32_t(w.get(kapu::kObjHeading)), kTurnSide));
}
void spin(guest_rec w, int32_t sign) {
  const int32_t speed = w.get(kSnSpinSpeed);
  w.set(kapu::kObjHeading,
        int16_t((uint32_t(w.get(kapu::kObjHeading)) + uint32_t(speed)) & kAngleMask));
  w.set(kSnSpinSpeed, int16_t(speed + sign * w.get(kSnSpinStep)));
}
// One count of the fade: grey `level` of c, c the count before this frame.
int32_t fade(module_instance* m, guest_rec w, bool in) {
  const int32_t c = w.get(kSnCounter);
  w.set(kSnCounter, int16_t(c - 1));
  const uint32_t level = uint32_t(in ? kGreyLevels - c : c) & kGreyMask;
  sentinel_colours(m, w.addr, uint16_t(kGreyBase + level * kGreyStep));
  return c - 1;
}
void swing(module_instance* m, guest_rec w) {
  if (w.get(kSnCounter) % int32_t(kSwingEvery) != 0) return;
  w.set(kSnValue, int16_t(w.get(kSnValue) + 1));
  Swing_Camera2(m, uint32_t(int32_t(w.get(kSnValue))), kSwingAngle, kSwingReach,
                w.addr + kapu::kObjPos);
}
void dust(module_instance* m, guest_rec w) {
  const uint32_t p = func_80031618(m);
  if (p == 0) return;
  guest_rec d{m, p};
  d.set(kapu::kObjFlags, kDustFlags);
  d.set(kapu::kObjClass, kDustClass);
  d.set(kapu::kObjSubtype, kDustSubtype);
  d.set(kapu::kFxParam0, 1);
  d.set(kapu::kFxParam1, 1);
  d.set(kapu::kFxParam2, 0);
  d.set(kDustX, int16_t(w.get(kapu::kObjPosX) + int32_t(rand(m) & kScatterMask) - kScatterHalf));
  d.set(kDustY, int16_t(ground(m, w.addr)));
  d.set(kDustZ, int16_t(w.get(kapu::kObjPosZ) + int32_t(rand(m) & kScatterMask) - kScatterHalf));
}

}  // namespace

// Action 4: out of sight to the arena's centre and back.
uint32_t St1a_sentinel_centre_warp(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kSnHoverHeight, kRiseHeight);
      w.set(kObjSubState, kRise);
      w.set(kapu::kObjAnimNumber, kAnimRise);
      w.set(kSnCounter, kStepFrames);
      set_bits(w, kSnAnimated);
      w.set(kSnPower, guest_rec{m, sentinel_class_record(m, work)}.get(kClassCentrePower));
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 0);
      break;
    case kRise: {
      ease(m, w);
      if (w.get(kSnCounter) >= 0) break;
      w.set(kapu::kObjAnimNumber, kAnimSink);
      w.set(kObjSubState, kSink);
      const bool left = side_turn(m, w) < 0;
      w.set(kSnCollisionIndex, 2);
      w.set(kSnHoverHeight, kSinkHeight);
      w.set(kSnCounter, kStepFrames);
      w.set(kSnSpinSpeed, int16_t(left ? -kSpinAway : kSpinAway));
      w.set(kSnFlags, uint16_t(w.get(kSnFlags) & ~kSnAttacking));
      w.set(kSnSpinStep, int16_t(left ? -kSpinStep : kSpinStep));
      sound(m, kSoundSink, work);
      break;
    }
    case kSink:
      spin(w, 1);
      bob(m, w);
      w.set(kSnSignalB, w.get(kSnSignalB) | kSignalColours);
      if (fade(m, w, false) >= 0) break;
      w.set(kSnCounter, kAwayFrames);
      w.set(kSnValue, 0);
      for (uint32_t i = 0; i < 3; ++i) store_u32(m, work + kapu::kObjPos16 + 4 * i, uint32_t(kCentre16[i]));
      func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      w.set(kObjSubState, kAway);
      sound(m, kSoundAway, work);
      break;
    case kAway: {
      swing(m, w);
      if ((w.get(kSnValue) & 1) == 0) dust(m, w);
      w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
      if (w.get(kSnCounter) >= 0) break;
      w.set(kapu::kObjAnimNumber, kAnimBack);
      w.set(kSnHoverHeight, kBackHeight);
      w.set(kSnCounter, kStepFrames);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
      w.set(kObjSubState, kBack);
      w.set(kapu::kObjHeading,
            int16_t(func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos) & kAngleMask));
      w.set(kSnSignalB, w.get(kSnSignalB) | kSignalBack);
      const bool left = side_turn(m, w) < 0;
      w.set(kSnSpinSpeed, int16_t(left ? -kSpinBack : kSpinBack));
      w.set(kSnSpinStep, int16_t(left ? -kSpinStep : kSpinStep));
      sound(m, kSoundBack, work);
      sound(m, kSoundBackVoice, work);
      [[fallthrough]];
    }
    case kBack:
      swing(m, w);
      if ((w.get(kSnValue) & 3) == 0) dust(m, w);
      spin(w, -1);
      bob(m, w);
      if (fade(m, w, true) >= 0) break;
      w.set(kObjSubState, kWait);
      set_bits(w, kSnAttacking);
      w.set(kSnSignalB, uint8_t((w.get(kSnSignalB) & kSignalKeep) | kSignalAttack));
      sound(m, kSoundAttack, work);
      break;
    case kWait:
      if ((w.get(kSnSignalB) & kPartDone) == 0) break;
      w.set(kapu::kObjAnimNumber, kAnimLast);
      w.set(kObjSubState, kLast);
      w.set(kSnSignalB, uint8_t(w.get(kSnSignalB) & ~kPartDone));
      voice(m, w, kSoundVoice);
      break;
    case kLast:
      if ((w.get(kapu::kObjAnimControl) & kAnimLastKey) != 0) set_bits(w, kSnDone);
      break;
  }
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel_centre_warp,
    PORT_FN(0x8011A8A8, St1a_sentinel_centre_warp))
