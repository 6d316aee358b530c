#include "src/stage_common/ruin_marksman_stage.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint16_t kPlainColour = 0x4210;
constexpr field<uint32_t> kMarkHitWord{kMarkHitRecord};

constexpr int16_t kTurnBackStep = 32;
constexpr uint32_t kAngleMask = 0xFFF;

constexpr uint32_t kAnimEnded = 255;
constexpr uint32_t kAnimRecover = 1;
constexpr uint32_t kWanderTurning = 1;  // the wander choice the recovery leaves behind

// The pick: r = random & 7; 0 the first pattern, 1..4 the second, 5..7 the
// third, each with its animation.
constexpr uint32_t kPickBits = 7;
constexpr uint32_t kPickFirstBelow = 1, kPickSecondBelow = 5;
constexpr uint32_t kAnimPattern1 = 2, kAnimPattern2 = 3, kAnimPattern3 = 6;

void start_anim(module_instance* m, uint32_t work, uint32_t anim) {
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, anim);
  w.set(kapu::kObjAnimPrev, anim);
  func_800322A8(m, work, anim, 0);
}

}  // namespace

// Every frame: the frame start kept, the plain colour, a fresh random word,
// the mode's routine; the received hit is spent.
uint32_t Ruin_marksman_top(module_instance* m, const state_table& modes, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work, {.anim = false});
  w.set(kapu::kObjColour, kPlainColour);
  w.set(kMarkRandom, uint16_t(rand(m)));
  call_address(m, load_u32(m, modes.table + 4 * uint32_t(w.get(kObjState))), work);
  w.set(kMarkHitWord, 0);
  return 0;
}

// Turns 32 a frame (down with +12 set) until the heading is the one the
// wall left it to reach, then wanders again.
uint32_t Ruin_marksman_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t heading = w.get(kapu::kObjHeading);
  if (heading == w.get(kMarkTurnTo)) {
    w.set(kMarkTimer, 0);
    w.set(kObjBehaviour, kMarkIdle);
    return 0;
  }
  const int32_t step = w.get(kMarkTurnDown) == 0 ? kTurnBackStep : -kTurnBackStep;
  w.set(kapu::kObjHeading, int16_t((heading + step) & kAngleMask));
  return 0;
}

// Picks the next attack pattern, only while none runs.
uint32_t Ruin_marksman_pick3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kMarkPhase) != 0) return 0;
  w.set(kMarkSubPhase, 0);
  w.set(kMarkShotWait, 0);
  const uint32_t r = w.get(kMarkRandom) & kPickBits;
  if (r < kPickFirstBelow) {
    w.set(kMarkPhase, 1);
    start_anim(m, work, kAnimPattern1);
  } else if (r < kPickSecondBelow) {
    w.set(kMarkPhase, 2);
    start_anim(m, work, kAnimPattern2);
  } else {
    w.set(kMarkPhase, 3);
    start_anim(m, work, kAnimPattern3);
  }
  return 0;
}

// After the hit's animation (at once when the wander choice is already 1),
// back to the attack, roaming, with no pattern running.
uint32_t Ruin_marksman_recover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjAnimControl) != kAnimEnded && w.get(kObjSubState) != kWanderTurning) return 0;
  w.set(kObjSubState, kWanderTurning);
  w.set(kMarkFlags, w.get(kMarkFlags) & ~kMarkKnockSpent);
  if (w.get(kapu::kObjAnimPrev) != kAnimRecover) start_anim(m, work, kAnimRecover);
  w.set(kMarkTimer, 0);
  w.set(kMarkPhase, 0);
  w.set(kObjBehaviour, kMarkAttack);
  w.set(kMarkFlags, w.get(kMarkFlags) | kMarkRoaming);
  return 0;
}

}  // namespace stage_common
