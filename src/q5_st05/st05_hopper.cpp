/*
 * Drives a small actor through a per-tick state machine kept in bytes of its own work. The tick
 * routine dispatches on kHopperState: set-up leads into idling, which picks actions by chance and
 * hands over to the hop, the talk or the scene, and the hop and the talk lead back to idling.
 * kHopperStep orders the longer states over several ticks and must be 0 when one of them is
 * entered. The talk also holds the player, the event camera and the message window, and gives them
 * up step by step.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_hopper.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kSoundRest = 367, kSoundStep = 369;
constexpr uint32_t kStepSoundTick = 8;
constexpr uint32_t kSceneFlag = 1600;
// Values of kHopperState, so they must match the order of the routine table. Set-up and the hop
// move to idle by adding or subtracting 1, which needs idle to stay between them.
constexpr uint32_t kIdleState = 1, kHopState = 2, kTalkState = 3, kSceneState = 4;
constexpr uint32_t kRepeatAction = 2, kHopAction = 4;
constexpr uint32_t kTalkBit = 0x20;
constexpr uint32_t kPlayerFree = 0x02;  // the player's flags: bit 1 clear while held
constexpr uint32_t kShadowSize = 48, kShadowScale = 256;
constexpr uint32_t kDrawKind = 3;
constexpr uint32_t kSize = 512;
constexpr uint32_t kStartHeading = 1024;
constexpr uint32_t kEventOn = 0xFF01;
constexpr uint32_t kTalkMessage = 11;
constexpr int32_t kCameraDistance = 256, kCameraHeading = 1024, kCameraLift = 64, kPointDrop = 32;
// Y falls as the actor goes up, so the take-off speed is negative and the acceleration that brings
// it down is positive.
constexpr int32_t kLiftAccel = 8, kTakeOffSpeed = -36;
constexpr uint32_t kTakeOffTick = 3, kLandTick = 11;
// What the talk restores of the camera's blend when it ends.
constexpr uint32_t kSavedBlendWeight = 0x80138084;
constexpr uint32_t kSavedBlendComplement = 0x80138034;
// The fixed point and the walk off.
constexpr uint32_t kPlaceX16 = 0x07900000, kPlaceZ16 = 0x105F0000;
constexpr uint32_t kPlaceHeading = 2048;
// Passed straight to func_800322A8 as an animation, not looked up as an action in the table.
constexpr uint32_t kWalkOffAnim = 20;
constexpr int32_t kWalkOffTurn = -128, kWalkOffStep = -1817;

// The two saved bytes must already hold the blend to return to. The blend triple is taken from the
// camera's current triple instead.
void restore_camera_blend(module_instance* m) {
  guest_rec cam{m, kapu::kCameraWork};
  cam.set(kapu::kCamBlendWeight, port::load_u8(m, kSavedBlendWeight));
  cam.set(kapu::kCamBlendComplement, port::load_u8(m, kSavedBlendComplement));
  store_u32(m, kapu::kCameraWork + kapu::kCamBlendTriple, load_u32(m, kapu::kCameraWork + kapu::kCamCurTriple));
}

}  // namespace

// The index is not checked: the table has five entries, so the action must be 0 to 4.
uint32_t hopper_action_anim(module_instance* m, uint32_t action) {
  return load_u32(m, kHopperActions + kHopperActionBytes * action);
}
int32_t hopper_action_ticks(module_instance* m, uint32_t action) {
  return port::load_s32(m, kHopperActions + kHopperActionBytes * action + 4);
}
void hopper_start_action(module_instance* m, uint32_t work, uint32_t action) {
  func_800322A8(m, work, hopper_action_anim(m, action), 0);
}
// The speed changes before the height does, so a new acceleration counts in the same tick. Only
// the whole-unit height moves; the 16.16 height keeps its old value.
void hopper_rise(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t v = w.get(kHopperRise) + w.get(kHopperLift);
  w.set(kHopperRise, uint32_t(v));
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + v));
}
// Runs after hopper_rise in a tick, so the speed of -36 set at tick 3 first acts at tick 4, as
// -28. Then -20, -12 and -4 make 64 up at tick 7, and 4, 12, 20 and 28 bring the sum back to 0 at
// tick 11. Landing then takes the height from the ground query and clears both values, so nothing
// moves until the next take-off.
void hopper_take_off_or_land(module_instance* m, uint32_t work, uint32_t tick) {
  guest_rec w{m, work};
  if (tick == kLandTick) {
    w.set(kHopperLift, 0);
    w.set(kHopperRise, 0);
    w.set(kapu::kObjPosY, func_80048E6C(m, work));
  } else if (tick == kTakeOffTick) {
    w.set(kHopperLift, uint32_t(kLiftAccel));
    w.set(kHopperRise, uint32_t(kTakeOffSpeed));
  }
}

// The tick: plain colour, frame-start copies, the state routine, the
// shadow while shown and the draw entry.
uint32_t St05_hopper_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Set before the state routine runs, so a state may override it for the tick: set-up stores 0,
  // which lasts until the next tick.
  w.set(kapu::kObjColour, 0x4210);
  save_previous_position(m, work);
  run_state(m, kHopperStates, work, kHopperState.offset);
  if (w.get(kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  func_80051B68(m, work, kDrawKind, uint32_t(-1), 0);
  return 0;
}

// State 0: shown on the ground with the resting action about to end, so
// the first idle tick makes a choice.
uint32_t St05_hopper_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjExamineBox, kHopperRecord);
  w.set(kapu::kObjGroundRec, kHopperProbe);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kapu::kObjColour, 0);
  w.set(kapu::kObjAngleZ, 0);
  // One 32-bit store fills two 16-bit angles, 1024 in the upper half and 0 in the lower.
  store_u32(m, work + kapu::kObjAngles, kStartHeading << 16);
  w.set(kapu::kObjAccelZ, 0);
  store_u32(m, work + kapu::kObjAccelX.offset, 0);
  w.set(kHopperWalkStep, 0);
  store_u32(m, work + kapu::kObjVel, 0);
  w.set(kHopperAction, kHopperRestAction);
  // The 16.16 position mirrors the whole-unit one. The walk-off later moves the 16.16 copy, so the
  // two must agree from the start.
  w.set(kapu::kObjPos16Y, g << 16);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kHopperTicks, uint32_t(hopper_action_ticks(m, kHopperRestAction)));
  hopper_start_action(m, work, kHopperRestAction);
  store_u32(m, kHopperPtr, work);
  w.set(kHopperState, w.get(kHopperState) + 1);
  return 0;
}

// State 1: the idle actions (rest, the sequence 1-2-3 with 2 repeating,
// the hop), then the talk check, which wins over a hop chosen this tick.
uint32_t St05_hopper_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The end test uses the count before this increment, so an action of duration N ends on its tick
  // N + 1. The hop state tests the new count and ends on tick N.
  const uint32_t t = (w.get(kHopperTicks) + 1) & 0xFF;
  w.set(kHopperTicks, t);
  const uint32_t action = w.get(kHopperAction);
  // QUIRK: read as a signed byte, a duration above 127 never ends its action.
  if (int8_t(t - 1) == hopper_action_ticks(m, action)) {
    switch (action) {
      case 0:
        // About 1 time in 4 the sequence starts. The second draw makes the hop about 3 in 16, and
        // the remaining 9 in 16 only play the rest sound and wait another round.
        if ((rand(m) & 3) == 0) {
          w.set(kHopperAction, 1);
          hopper_start_action(m, work, 1);
        } else if ((rand(m) & 3) == 0) {
          w.set(kHopperState, kHopState);
          w.set(kHopperAction, kHopAction);
          hopper_start_action(m, work, kHopAction);
        } else {
          Sound_call2(m, kSoundRest, work + kapu::kObjPos);
        }
        break;
      case 1:
        w.set(kHopperAction, kRepeatAction);
        hopper_start_action(m, work, kRepeatAction);
        break;
      case 2:
        if (rand(m) & 1) {
          hopper_start_action(m, work, kRepeatAction);
        } else {
          w.set(kHopperAction, 3);
          hopper_start_action(m, work, 3);
        }
        break;
      case 3:
        w.set(kHopperAction, kHopperRestAction);
        hopper_start_action(m, work, kHopperRestAction);
        Sound_call2(m, kSoundRest, work + kapu::kObjPos);
        break;
      default:
        break;
    }
    w.set(kHopperTicks, 0);
  } else {
    if (t == kStepSoundTick && action == kRepeatAction) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
    func_80032488(m, work);
  }
  // Another work's address here means the player is examining something else. A match is cleared
  // at once so that one request starts one talk.
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  w.set(kHopperAction, kHopperRestAction);
  hopper_start_action(m, work, kHopperRestAction);
  // Both branches overwrite kHopperState, which is how the talk or the scene replaces a hop picked
  // above.
  if (Sce_flag_test(m, kSceneFlag) == 1) {
    w.set(kHopperSubStep, 0);
    w.set(kHopperState, kSceneState);
  } else {
    w.set(kHopperState, kTalkState);
    // This flips the bit rather than clearing it, so it holds the player only if the bit was set.
    // Step 0 of the talk clears it outright.
    store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) ^ kPlayerFree);
  }
  w.set(kHopperStep, 0);
  store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kTalkBit);
  return 0;
}

// State 2: the hop, 64 up at tick 7, on the ground again at tick 11; back
// to idle when action 4 ends.
uint32_t St05_hopper_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_80032488(m, work);
  uint32_t t = (w.get(kHopperTicks) + 1) & 0xFF;
  w.set(kHopperTicks, t);
  hopper_rise(m, work);
  if (t == kStepSoundTick) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
  if (int32_t(t) == hopper_action_ticks(m, w.get(kHopperAction))) {
    // This store covers the tick count as well as the action, so the action becomes 0, the resting
    // one.
    w.set(kHopperActionTicks, 0);
    hopper_start_action(m, work, kHopperRestAction);
    w.set(kHopperState, w.get(kHopperState) - 1);
    // With 0 passed on, neither take-off nor landing can match on the ending tick. Action 4 must
    // therefore last longer than 11 ticks, or the landing is skipped.
    t = 0;
  }
  hopper_take_off_or_land(m, work, t);
  return 0;
}

// State 3: the event camera on the actor, message 11, the camera back, and
// the player free again.
uint32_t St05_hopper_talk(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  func_80032488(m, work);
  switch (w.get(kHopperStep)) {
    case 0: {
      port::store_u16(m, kapu::kEventState, kEventOn);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~kPlayerFree);
      const uint32_t point = f.local(0);
      guest_rec part{m, work + kapu::kObjPartPos};
      store_u32(m, point, uint32_t(part.get(kapu::kSvX)));
      // Subtracting moves the camera's point 32 units up from the part's position.
      store_u32(m, point + 4, uint32_t(part.get(kapu::kSvY) - kPointDrop));
      store_u32(m, point + 8, uint32_t(part.get(kapu::kSvZ)));
      store_u32(m, point + 12, 0);
      func_80039FAC(m, point, kCameraDistance, kCameraHeading,
                    load_u32(m, kapu::kCameraWork + kapu::kCamPitch.offset) + kCameraLift);
      w.set(kHopperStep, 1);
      break;
    }
    case 1:
      if (func_8003A13C(m) == 1) break;
      MojiTaskExec2(m, 0, kTalkMessage);
      w.set(kHopperStep, 2);
      break;
    case 2:
      // First tested the tick after the message call, so the window bit has to be set by then or
      // the talk moves straight on to its end.
      if (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) break;
      w.set(kHopperStep, 3);
      func_80039E18(m);
      break;
    case 3:
      if (func_8003A13C(m) == 1) break;
      restore_camera_blend(m);
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kTalkBit);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerFree);
      w.set(kHopperState, kIdleState);
      // A full count makes the next idle tick end the rest and choose anew, as after set-up.
      w.set(kHopperTicks, uint32_t(hopper_action_ticks(m, w.get(kHopperAction))));
      port::store_u16(m, kapu::kEventState, 0);
      break;
    default:
      break;
  }
  return 0;
}

// A state other code sets: shown at (1936, 4191) facing +z, resting.
uint32_t St05_hopper_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The placing is done once, at step 0; later ticks make only the animation call. Entering with
  // another step would leave the actor where it was.
  if (w.get(kHopperStep) != 0) {
    func_80032488(m, work);
    return 0;
  }
  // Only X and Z are set here; the 16.16 height stays as it was.
  w.set(kapu::kObjPos16X, kPlaceX16);
  w.set(kapu::kObjPos16Z, kPlaceZ16);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  w.set(kHopperSceneTicks, 0);
  w.set(kapu::kObjHeading, kPlaceHeading);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kHopperStep, w.get(kHopperStep) + 1);
  hopper_start_action(m, work, kHopperRestAction);
  return 0;
}

// A state other code sets: turns to heading 0 by 128 a tick, then walks
// off along -z with no end of its own.
uint32_t St05_hopper_walk_off(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kHopperStep)) {
    case 0:
      func_800322A8(m, work, kWalkOffAnim, 0);
      w.set(kHopperTurnStep, uint32_t(kWalkOffTurn));
      w.set(kHopperStep, 1);
      break;
    case 1: {
      func_80032488(m, work);
      const int32_t h = int16_t(w.get(kapu::kObjHeading) + w.get(kHopperTurnStep));
      w.set(kapu::kObjHeading, uint32_t(h));
      // From heading 2048 the turn takes 16 ticks. A step past zero, such as 100 to -28, is set to
      // exactly 0 below.
      if (h > 0) break;
      w.set(kapu::kObjHeading, 0);
      w.set(kHopperWalkStep, uint32_t(kWalkOffStep));
      w.set(kHopperStep, 2);
      break;
    }
    case 2:
      func_80032488(m, work);
      // The step is in 1/256 units, so multiplying by 256 brings it to 16.16: -1817 moves about
      // 7.1 units a tick. The unsigned sum wraps, which gives the right result for a negative
      // step.
      w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) + uint32_t(w.get(kHopperWalkStep)) * 256);
      func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// Lists the tick and state routines with their addresses; the hopper_ helpers are called directly
// and have no entry.
PORT_GAME_FILE(st05_hopper,
    PORT_FN(0x801178EC, St05_hopper_main),
    PORT_FN(0x801179D4, St05_hopper_init),
    PORT_FN(0x80117AD8, St05_hopper_idle),
    PORT_FN(0x80117CFC, St05_hopper_hop),
    PORT_FN(0x80117DFC, St05_hopper_talk),
    PORT_FN(0x80118748, St05_hopper_place),
    PORT_FN(0x801187DC, St05_hopper_walk_off))
