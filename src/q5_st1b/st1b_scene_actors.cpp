/*
 * Steps scene actors through short scripted moves and picks the display variant of one actor
 * kind's part 1. Scene_actor_main_cycle calls a behaviour routine first and then updates position,
 * animation and variant. The cast routines are small state machines on the actor's sub-state: they
 * start an animation, then watch the marker byte of the current frame record or count frames to
 * decide when to move on. They do not advance the animation themselves, so they rely on their
 * caller for that.
 */
#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_scene_actors.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

// The cycling kind's behaviour routines by +9, its rows of 32 part-1
// variants by +14 and +15, and its fixed variant by row.
constexpr uint32_t kCycleRoutines = 0x8010E768;
// The rows begin 64 bytes before kFixedVariants, which leaves space for rows 0 and 1 of 32 bytes
// each.
constexpr uint32_t kCycleRows = 0x8010E724;
constexpr uint32_t kFixedVariants = 0x8010E764;
constexpr uint32_t kCycleSteps = 32;

constexpr field<uint8_t> kCycleOn{12};
constexpr field<uint8_t> kFrozen{13};
constexpr field<int8_t> kCycleRow{14};
constexpr field<uint8_t> kCycleStep{15};
constexpr field<uint8_t> kPart1Variant{252};

constexpr uint32_t kLoopAnim = 8;
constexpr uint32_t kLoopMarker = 18;
constexpr uint32_t kBackAnim = 24;
constexpr uint32_t kBackAnim2 = 25;
constexpr uint32_t kBackFromMarker = 48;  // backs up on markers above this
constexpr uint32_t kSecondAnimMarker = 69;
// A negative speed passed through an unsigned argument: -64 becomes 0xFFFFFFC0.
constexpr uint32_t kBackSpeed = uint32_t(-64);

constexpr uint32_t kWalkAnim = 2;
constexpr uint32_t kWalkSpeed = 61;

// The descent: its counter, animations, frames, steps (16.16) and turn.
constexpr field<uint8_t> kDescentFrames{12};
// The counter above is the same byte, +12, that Scene_actor_main_cycle reads as its cycle switch,
// so one actor cannot use both.
constexpr uint32_t kDescentAnim = 7;
constexpr uint32_t kDescentTurnAnim = 8;
constexpr uint32_t kSlideFrames = 80;
// Over 80 frames the slide adds about 18.4 units in x (15086 * 80 / 65536) and 289.3 in y (237004
// * 80 / 65536).
constexpr int32_t kSlideX = 0x3AEE;
constexpr int32_t kSlideY = 0x39DCC;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kStepMarker = 17;
constexpr uint32_t kStepFrames = 22;
// This is 3.125 units a frame, so the 22 frames cover 68.75 units.
constexpr int32_t kStepZ = 0x32000;

// The first byte of the current frame record.
uint32_t frame_marker(module_instance* m, const guest_rec& w) {
  return port::load_u8(m, w.get(kapu::kObjAnimRecord));
}

void start(module_instance* m, guest_rec& w, uint32_t anim, uint32_t next) {
  func_800322A8(m, w.addr, anim, 0);
  w.set(kapu::kObjSubState, next);
}

}  // namespace

// A scene actor's frame with its cycling value.
uint32_t Scene_actor_main_cycle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Runs first, so a change it makes to the freeze, the cycle switch or the row takes effect in
  // this same frame.
  call_address(m, load_u32(m, kCycleRoutines + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kFrozen) == 0) {
    func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
    func_80032488(m, work);
  }
  const int32_t row = w.get(kCycleRow);
  uint32_t variant;
  if (w.get(kCycleOn) != 0) {
    // The step advances before the lookup and wraps by the mask: 31 becomes 0. With row 1 and a
    // stored step of 4, the byte read is 1 * 32 + 5 = 37. This lies outside the freeze test, so a
    // frozen actor keeps cycling.
    const uint32_t step = (w.get(kCycleStep) + 1) & (kCycleSteps - 1);
    w.set(kCycleStep, step);
    variant = port::load_u8(m, kCycleRows + uint32_t(int32_t(kCycleSteps) * row) + step);
  } else {
    variant = port::load_u8(m, kFixedVariants + uint32_t(row));
  }
  w.set(kPart1Variant, variant);
  return 0;
}

// A cast member loops animation 8.
uint32_t St1b_cast_anim8_loop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      start(m, w, kLoopAnim, 1);
      break;
    case 1:
      // Only the state changes here; the animation restarts on the next call, through state 0.
      if (frame_marker(m, w) == kLoopMarker) w.set(kapu::kObjSubState, 0);
      break;
    default:
      break;
  }
  return 0;
}

// A cast member steps back.
uint32_t St1b_cast_step_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      start(m, w, kBackAnim, 1);
      break;
    case 1: {
      const uint32_t marker = frame_marker(m, w);
      if (marker > kBackFromMarker) {
        func_8002FEA4(m, work, kBackSpeed, 0, 0);
        // Marker 69 also passes the test above 48, so the actor backs up on this frame too and the
        // motion has no gap. In state 2 it backs up whatever the marker.
        if (marker == kSecondAnimMarker) start(m, w, kBackAnim2, 2);
      }
      break;
    }
    case 2:
      func_8002FEA4(m, work, kBackSpeed, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

// A cast member walks forward.
uint32_t St1b_cast_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // No return follows the start, so the actor already moves on the frame that starts the
  // animation.
  if (w.get(kapu::kObjSubState) == 0) start(m, w, kWalkAnim, 1);
  return func_8002FEA4(m, work, kWalkSpeed, 0, 0);
}

// A cast member's scripted descent and turn.
uint32_t St1b_cast_descend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      func_800322A8(m, work, kDescentAnim, 0);
      // Loaded early because state 1 has no code here: whatever sets the sub-state to 2 need not
      // set the counter.
      w.set(kDescentFrames, kSlideFrames);
      w.set(kapu::kObjSubState, 1);
      break;
    case 2: {
      w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)) + uint32_t(kSlideX));
      w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + uint32_t(kSlideY));
      // The move comes before the count is tested, so a counter of 80 gives exactly 80 moves.
      const uint32_t left = (w.get(kDescentFrames) - 1) & 0xFF;
      w.set(kDescentFrames, left);
      if (left == 0) w.set(kapu::kObjSubState, 3);
      break;
    }
    case 3:
      func_800322A8(m, work, kDescentTurnAnim, 0);
      // 1024 is a quarter of a 4096-unit circle; the turn is made in one frame, together with the
      // start of animation 8.
      w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) - kQuarterTurn));
      w.set(kapu::kObjSubState, 4);
      break;
    case 4:
      if (frame_marker(m, w) == kStepMarker) {
        w.set(kapu::kObjSubState, 5);
        w.set(kDescentFrames, kStepFrames);
      }
      break;
    case 5: {
      const uint32_t left = (w.get(kDescentFrames) - 1) & 0xFF;
      w.set(kDescentFrames, left);
      // The frame that reaches 0 still makes its z move below, so all 22 steps are taken.
      if (left == 0) w.set(kapu::kObjSubState, 6);
      w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) - uint32_t(kStepZ));
      break;
    }
    default:  // 1 waits for the scene; 6 is the end
      break;
  }
  return 0;
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_scene_actors,
    PORT_FN(0x801060F8, St1b_cast_anim8_loop),
    PORT_FN(0x801064E4, Scene_actor_main_cycle),
    PORT_FN(0x80106C2C, St1b_cast_step_back),
    PORT_FN(0x80109844, St1b_cast_walk),
    PORT_FN(0x80109988, St1b_cast_descend))
