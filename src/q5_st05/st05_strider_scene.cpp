// The strider's scene forms (state 3): the scripted moves that the scenes
// select by +9 (rise, spin with dust, leap in, drop in dark, fall to the
// floor, reset).
#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;

constexpr uint32_t kRiseAnim = 16, kFlyAnim = 17, kLandAnim = 19;
constexpr uint32_t kRiseKey = 4;
// The spin covers 120 frames of 6 heading units each, 720 in all, out of 4096 for a full turn.
constexpr int32_t kSpinFrames = 120, kSpinStep = 6;
// Up is negative y. Gravity adds 128 per frame, so the spin's jump slows to zero after 32 frames
// and the leap after 40.
constexpr int32_t kSpinJump = -4096, kLeapJump = -5120, kGravity = 128;
constexpr int32_t kAnimAgainAt = 3;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kLeapX = 2048, kLeapY = -1, kLeapZ = 10752;
constexpr int32_t kDropX = 1024, kDropY = -10240, kDropZ = 8448;
constexpr int32_t kRestY = -1;
constexpr field<uint8_t> kDark = kStriderSubState;  // +10: the parts drawn dark
constexpr uint32_t kShadows = kStriderFootShadows | kStriderBodyShadow;

// These values share kStriderBehaviour with the planner's behaviours but mean something else
// there. kIdle has no case, so the work is left alone.
enum : uint32_t { kIdle, kRise, kSpin, kAirborne, kLeapIn, kDropIn, kFall, kReset };

// Writes the whole units and the 16.16 copy together so that the two agree; a y of -1 becomes
// 0xFFFF0000.
void place(const guest_rec& w, int32_t x, int32_t y, int32_t z) {
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
}
// Gravity is added before the move, so a leap's first step is -4992, not -5120.
void fall_step(module_instance* m, const guest_rec& w) {
  const int32_t v = w.get(kStriderRise) + kGravity;
  w.set(kStriderRise, uint32_t(v));
  func_8002FEA4(m, w.addr, 0, uint32_t(v), 0);
}

}  // namespace

// The strider's scene state, with its footsteps' dust.
uint32_t St05_strider_scene(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t flags = w.get(kStriderFlags);
  switch (w.get(kStriderBehaviour)) {
    case kRise:
      w.set(kObjAnimNumber, kRiseAnim);
      if (w.get(kapu::kObjAnimPose) == kRiseKey) {
        w.set(kStriderBehaviour, kSpin);
        w.set(kStriderCounter, kSpinFrames);
        w.set(kStriderFlags, flags & ~kStriderAnimRuns);
      }
      break;
    case kSpin: {
      const int32_t c = w.get(kStriderCounter);
      // Odd counts only: 119 down to 1, so dust on every second frame.
      if (c & 1) St05_strider_foot_dust(m, work);
      w.set(kStriderCounter, uint32_t(c - 1));
      // Tests the count from before the decrement, so the 120th frame still turns the heading
      // below.
      if (c == 1) {
        w.set(kStriderRise, uint32_t(kSpinJump));
        w.set(kStriderBehaviour, kAirborne);
      }
      // Reads the flags afresh, because the dust call has already run on this odd count and the
      // copy taken at the top could be out of date.
      if (c == kAnimAgainAt) w.set(kStriderFlags, w.get(kStriderFlags) | kStriderAnimRuns);
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kSpinStep) & kHeadingMask);
      break;
    }
    // There is no floor test or exit here: the work keeps accelerating until other code changes
    // the behaviour.
    case kAirborne:
      w.set(kObjAnimNumber, kFlyAnim);
      fall_step(m, w);
      w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
      if (w.get(kDark) != 0) strider_colour_parts(m, work, kStriderColourDark);
      break;
    case kLeapIn:
      w.set(kapu::kObjAnimPrev, 0);
      place(w, kLeapX, kLeapY, kLeapZ);
      w.set(kObjHeading, 0);
      w.set(kStriderRise, uint32_t(kLeapJump));
      w.set(kStriderBehaviour, kAirborne);
      w.set(kStriderFlags, (flags & ~kShadows) | kStriderAnimRuns);
      break;
    case kDropIn:
      w.set(kapu::kObjAnimPrev, 0);
      place(w, kDropX, kDropY, kDropZ);
      // Starts from rest, so the first airborne step is 128 downwards.
      w.set(kStriderRise, 0);
      w.set(kStriderBehaviour, kAirborne);
      w.set(kDark, 1);
      strider_colour_parts(m, work, kStriderColourDark);
      w.set(kStriderFlags, flags | kShadows);
      break;
    case kFall:
      // Carries on with whatever speed kStriderRise already holds.
      fall_step(m, w);
      // The floor is y 0; any overshoot is pulled back to -1, just above it.
      if (w.get(kapu::kObjPosY) >= 0) {
        w.set(kStriderSide, 0);
        w.set(kapu::kObjPosY, uint32_t(kRestY));
        w.set(kObjAnimNumber, kLandAnim);
        w.set(kStriderSpeeds, 0);
        w.set(kStriderBehaviour, kIdle);
        St05_strider_foot_dust(m, work);
      }
      // Placed after the landing test so that the corrected height also reaches the 16.16 copy.
      w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
      break;
    case kReset:
      w.set(kStriderBehaviour, kIdle);
      w.set(kStriderFlags, flags & ~kShadows);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_scene,
    PORT_FN(0x8011B0B4, St05_strider_scene))
