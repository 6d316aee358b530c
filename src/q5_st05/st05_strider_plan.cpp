// The strider's planner: the start delay, the decision, where to move
// (own region against the player's rectangle) and what to do next
// (distance band and a random pick), and the next behaviour after each
// one that ends.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjHeading;

constexpr int32_t kDecideFrames = 150;
constexpr int32_t kBandShift = 10, kBands = 6;
constexpr uint32_t kBandBytes = 4;
constexpr uint32_t kFaceTestExtent = 9;
constexpr uint32_t kAhead = 0x02;
constexpr uint32_t kHomePoint = 1, kHomeRegion = 1;
constexpr int32_t kAfterWalk = 10, kAfterStand = 10, kAfterStagger = 1;
// The decision's wait after the attacks 6, 7 and 8 (and a lone jump).
constexpr int32_t kAfter6 = 15, kAfter7 = 30, kAfter8 = 90;
constexpr int32_t kQuarterTurn = 1024, kHalfTurn = 2048, kFullTurn = 4096;
constexpr uint32_t kWalkQuarter = 0xC00;
constexpr uint32_t kFarPoint = 3;

uint32_t point(uint32_t p) { return kStriderPoints + kStriderPointBytes * p; }
// Whether the work stands on point p (x and z).
bool on_point(module_instance* m, uint32_t work, uint32_t p) {
  guest_rec w{m, work}, q{m, point(p)};
  return w.get(kapu::kObjPosX) == q.get(kPointX) && w.get(kapu::kObjPosZ) == q.get(kPointZ);
}
void set_flags(const guest_rec& w, uint32_t bits) { w.set(kStriderFlags, w.get(kStriderFlags) | bits); }
void clear_flags(const guest_rec& w, uint32_t bits) { w.set(kStriderFlags, w.get(kStriderFlags) & ~bits); }
void behaviour(const guest_rec& w, uint32_t b) {
  w.set(kStriderSubStateStep, 0);
  w.set(kStriderBehaviour, b);
}
void decide_after(const guest_rec& w, int32_t frames) {
  w.set(kStriderCounter, uint32_t(frames));
  w.set(kStriderBehaviour, kStriderDecide);
}

}  // namespace

// Behaviour 0: the start delay.
uint32_t St05_strider_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStriderCounter) != 0) {
    w.set(kStriderCounter, uint32_t(w.get(kStriderCounter) - 1));
  } else {
    w.set(kStriderBehaviour, kStriderDecide);
  }
  return 0;
}

// Behaviour 1: waits out the timer, then for 150 frames looks for a move
// or an attack; in the first damage phase it heads for region 1 and only
// attacks from there.
uint32_t St05_strider_think(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStriderSubState)) {
    case 0: {
      const int32_t t = w.get(kStriderCounter);
      w.set(kStriderCounter, uint32_t(t - 1));
      if (t <= 1) {
        w.set(kStriderSubState, 1);
        w.set(kapu::kObjAnimNumber, 0);
      }
      break;
    }
    case 1:
      w.set(kStriderSubState, 2);
      w.set(kStriderHitKind, 0);
      w.set(kStriderCounter, kDecideFrames);
      break;
    case 2:
      if (w.get(kStriderFlags) & kStriderPhase1) {
        if (w.get(kStriderRegion) == kHomeRegion) {
          St05_strider_pick_attack(m, work);
        } else {
          set_flags(w, kStriderReplan);
          w.set(kStriderTargetPoint, kHomePoint);
        }
      } else if (St05_strider_pick_point(m, work) == 1) {
        set_flags(w, kStriderReplan);
      } else {
        const int32_t t = w.get(kStriderCounter);
        w.set(kStriderCounter, uint32_t(t - 1));
        if (t <= 1) {
          w.set(kStriderTargetPoint, kHomePoint);
          set_flags(w, kStriderReplan);
        } else {
          St05_strider_pick_attack(m, work);
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

// A new target point from the own region and the player's rectangle; some
// moves only on a one-in-four draw. 1 when +1326 was written.
uint32_t St05_strider_pick_point(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t p = w.get(kStriderPlayerRect);
  const bool c = (w.get(kStriderRandom) & 3) == 0;
  int32_t to = -1;
  switch (w.get(kStriderRegion)) {
    case 0:
      if (p == 1 || p == 5 || p == 8 || (p == 4 && c)) to = 1;
      break;
    case 1:
      if (p == 0 || (p == 4 && c)) to = 0;
      if (p == 2 || (p == 5 && c)) to = 2;
      if (p == 3 || p == 14 || (p == 8 && c)) to = 3;
      break;
    case 2:
      if (p == 1 || p == 4 || p == 8 || (p == 5 && c)) to = 1;
      break;
    case 3:
      if (p == 1 || p == 4 || p == 5 || (p == 8 && c)) to = 1;
      break;
    default:
      break;
  }
  if (to < 0) return 0;
  w.set(kStriderTargetPoint, uint32_t(to));
  return 1;
}

// The next behaviour by distance band; any but the standing attack needs
// the player within 45 degrees ahead, else a jump back to the target point.
uint32_t St05_strider_pick_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t band = int16_t(w.get(kStriderDistance) >> kBandShift);
  if (band >= kBands) {
    w.set(kStriderBehaviour, kStriderDecide);
    return 0;
  }
  const uint32_t next =
      port::load_u8(m, kStriderAttacks + kBandBytes * uint32_t(band) + (w.get(kStriderRandom) & 3));
  behaviour(w, next);
  if (next == kStriderStandAttack) return 0;
  if (St05_strider_face_player(m, work, kFaceTestExtent, 0) & kAhead) return 0;
  strider_leg_to_point(m, work, w.get(kStriderTargetPoint));
  behaviour(w, kStriderJumpTo);
  return 0;
}

// After behaviour +9 has ended: the next one and its fields.
uint32_t St05_strider_plan(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kStriderCounter, 0);
  switch (w.get(kStriderBehaviour)) {
    case kStriderDecide: {
      const uint32_t c = w.get(kStriderRegion);
      const uint32_t t = w.get(kStriderTargetPoint);
      if (c == t) break;
      copy8(m, work + kapu::kObjPos, work + kStriderLegStart);
      copy8(m, point(c), work + kStriderLegTarget);
      const int32_t heading = w.get(kObjHeading);
      w.set(kStriderStartHeading, uint32_t(heading));
      const int32_t a = ((int32_t(c) - int32_t(t)) * kQuarterTurn + (t == kFarPoint ? kHalfTurn : 0)) &
                        int32_t(kWalkQuarter);
      const int32_t apart = heading - a;
      // QUIRK: only the upward wrap is weighed.
      w.set(kStriderTargetHeading,
            uint32_t(a - heading + kFullTurn < (apart < 0 ? -apart : apart) ? a + kFullTurn : a));
      if (on_point(m, work, c)) {
        w.set(kStriderBehaviour, kStriderWalkTo);
      } else {
        w.set(kStriderBehaviour, kStriderJumpTo);
        w.set(kStriderPattern, 0);
        set_flags(w, kStriderThenWalk);
      }
      break;
    }
    case kStriderWalkTo:
      w.set(kStriderCounter, kAfterWalk);
      St05_strider_pick_attack(m, work);
      break;
    case kStriderJumpTo:
      if (w.get(kStriderFlags) & kStriderThenWalk) {
        w.set(kStriderBehaviour, kStriderWalkTo);
        clear_flags(w, kStriderThenWalk);
      } else {
        decide_after(w, kAfter7);
      }
      break;
    case 6:
      decide_after(w, kAfter6);
      break;
    case 7:
      decide_after(w, kAfter7);
      break;
    case 8:
      decide_after(w, kAfter8);
      break;
    case kStriderStandAttack:
      if ((w.get(kStriderFlags) & kStriderPhase1) && on_point(m, work, kHomePoint)) {
        w.set(kStriderCounter, kAfterStand);
        behaviour(w, kStriderDecide);
      } else {
        strider_leg_to_point(m, work, w.get(kStriderTargetPoint));
        w.set(kStriderBehaviour, kStriderJumpTo);
      }
      break;
    case kStriderStaggers: {
      clear_flags(w, kStriderThenWalk);
      if (w.get(kStriderLife) < 1) {
        behaviour(w, kStriderDies);
        clear_flags(w, kStriderThenWalk | kStriderFootShadows);
        break;
      }
      const uint32_t c = w.get(kStriderRegion);
      if (c == w.get(kStriderTargetPoint)) {
        w.set(kStriderCounter, kAfterStagger);
        behaviour(w, kStriderDecide);
      } else {
        strider_leg_to_point(m, work, c);
        w.set(kStriderBehaviour, kStriderJumpTo);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_plan,
    PORT_FN(0x8011B3CC, St05_strider_wait),
    PORT_FN(0x8011B3FC, St05_strider_think),
    PORT_FN(0x8011D1E0, St05_strider_plan),
    PORT_FN(0x8011D580, St05_strider_pick_point),
    PORT_FN(0x8011D6F8, St05_strider_pick_attack))
