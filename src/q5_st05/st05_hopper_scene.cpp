// The hopping actor's scene (state 4): a chain of steps, each passing on
// by adding 1 to +9 when it is done.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;

// The push steps of the player (St05_push_step), 16.16 units / 256 a tick.
constexpr uint32_t kPushStepX = 0x80138098;
constexpr uint32_t kPushStepZ = 0x801380AC;
// rsin and rcos return 4096 for 1.0, so a push straight along one axis is 4096 * -168 >> 10 =
// -672; times 256 that is -172032 in 16.16, or 2.625 units a tick.
constexpr int32_t kPushScale = -168;
constexpr int32_t kNear = 128;
// The player's placed 16.16 position, x and z.
uint32_t carried_x() { return kapu::kPl00Work + kapu::kPl00PlacePos16; }
uint32_t carried_z() { return carried_x() + 8; }

constexpr uint32_t kEventOn = 0xFF01;
// Angles count 4096 to a full turn, so 1280 sets the camera 112.5 degrees off the line between the
// two.
constexpr int32_t kCameraDistance = 384, kCameraTurn = 1280, kPointLift = 96;
constexpr uint32_t kTurnLimit = 128;
constexpr uint32_t kSceneAnim = 20;
constexpr uint32_t kTurnWindow = 131;
constexpr int32_t kHalfTurn = 2048;

// The player's mode byte as the scene writes it.
constexpr uint32_t kModePushed = 13, kModeWatching = 130, kModeCheering = 131, kModeHeld = 0;
constexpr uint32_t kHeldState = 3;

constexpr uint32_t kMessageTick = 7, kSceneMessage = 4;
constexpr uint32_t kPerformWait = 170;
constexpr uint32_t kHopEnd = 19, kPhaseTicks = 12, kLastPhaseTicks = 6;
// Two bytes in one halfword: the low one is the next phase, the high one lands in the byte after
// it. 0x0303 is phase 3 with 3 beside it, the action started with that phase.
constexpr uint32_t kPhaseHopDone = 0x0201, kPhaseRepeat = 0x0202, kPhaseLast = 0x0303, kPhaseDone = 0x0004;

constexpr uint32_t kMusicFadeOut = 16;
constexpr uint32_t kCdVolume = 100;
constexpr uint32_t kJingle = 11;
constexpr uint32_t kDoneFlag = 1601;
constexpr uint32_t kTalkBit = 0x20;
constexpr uint32_t kIdleState = 1;

void next_step(const guest_rec& w) { w.set(kHopperStep, w.get(kHopperStep) + 1); }
bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }
int32_t distance_to_player(module_instance* m, uint32_t work) {
  return int32_t(Vec3_distance(m, kapu::kPl0Pos, work + kObjPos));
}

}  // namespace

// State 4: the animation, then the current step.
uint32_t St05_hopper_scene(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Runs ahead of the step, so an action that a step starts is first advanced on the following
  // tick.
  func_80032488(m, work);
  run_state(m, kHopperSceneSteps, work, kHopperStep.offset);
  return 0;
}

// The event camera between the player and the actor, the turn step toward
// the player and, with the player within 128, the steps that push it away.
uint32_t St05_hopper_scene_open(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  const uint32_t point = f.local(0);
  // Only three words are filled in below; the clear keeps the fourth at zero.
  port::clear_bytes(m, point, 16);
  port::store_u16(m, kapu::kEventState, kEventOn);
  const guest_rec pl{m, kapu::kPl0Pos}, part{m, work + kapu::kObjPartPos};
  store_u32(m, point, uint32_t((pl.get(kapu::kSvX) + part.get(kapu::kSvX)) >> 1));
  // Y grows downward, so subtracting raises the point: heights 0 and -40 give -20, then -116.
  store_u32(m, point + 4, uint32_t(((pl.get(kapu::kSvY) + part.get(kapu::kSvY)) >> 1) - kPointLift));
  store_u32(m, point + 8, uint32_t((pl.get(kapu::kSvZ) + part.get(kapu::kSvZ)) >> 1));
  // The same call with its arguments swapped: t, from player to actor, aims the camera, and u,
  // from actor to player, directs the push.
  const uint32_t t = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
  const uint32_t u = func_80031198(m, work + kObjPos, kapu::kPl0Pos);
  func_80039FAC(m, point, kCameraDistance, t - kCameraTurn,
                load_u32(m, kapu::kCameraWork + kapu::kCamPitch.offset));
  // Worked out once here; St05_hopper_push_back adds this same step on each turning tick, so this
  // step has to run first.
  w.set(kHopperTurnStep, func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                       uint32_t(w.get(kObjHeading)), kTurnLimit));
  func_800322A8(m, work, kSceneAnim, 0);
  if (distance_to_player(m, work) < kNear) {
    w.set(kHopperNear, 1);
    // Kept at fixed addresses because the push lasts many ticks; St05_hopper_push_back adds both
    // values without working out the direction again.
    store_u32(m, kPushStepX, uint32_t((int32_t(rsin(m, u)) * kPushScale) >> 10));
    store_u32(m, kPushStepZ, uint32_t((int32_t(rcos(m, u)) * kPushScale) >> 10));
  } else {
    w.set(kHopperNear, 0);
  }
  next_step(w);
  return 0;
}

// Turns to the player and pushes it back until the camera has arrived and
// the player stands 128 away; then both face each other.
uint32_t St05_hopper_push_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool moving = func_8003A13C(m) == 1;
  const int32_t d = distance_to_player(m, work);
  // Either condition alone holds the scene here: a camera still moving, or a player still closer
  // than 128.
  if (moving || d < kNear) {
    bool turned = false;
    if (moving) {
      const int32_t h = w.get(kObjHeading);
      const int32_t o = int32_t(func_80031198(m, work + kObjPos, kapu::kPl0Pos));
      // QUIRK: the plain 12-bit difference, not the shorter way round.
      if ((uint32_t(h < o ? o - h : h - o) & 0xFFF) >= kTurnWindow) {
        // With a step of 128 and a still target 500 away, the gap goes 372, 244, 116; being under
        // 131, the last is closed by the direct facing below, so the turn does not overshoot.
        w.set(kObjHeading, uint32_t(h + w.get(kHopperTurnStep)));
        turned = true;
      }
    }
    if (!turned) w.set(kObjHeading, func_80031198(m, work + kObjPos, kapu::kPl0Pos));
    if (d < kNear) {
      // The stored step is 1/256 of the 16.16 move. The unsigned sum wraps, so a negative step
      // still subtracts correctly.
      store_u32(m, carried_x(), load_u32(m, carried_x()) + load_u32(m, kPushStepX) * 256);
      store_u32(m, carried_z(), load_u32(m, carried_z()) + load_u32(m, kPushStepZ) * 256);
      // Has to follow both stores, since it is handed the 16.16 position they have just changed.
      func_80030150(m, carried_x(), kapu::kPl00Work + kapu::kPl00PlacePos);
      store_u8(m, kapu::kPl0HoldAnim, kModePushed);
      port::store_u16(m, kapu::kPl00Work + kapu::kPlCarryHeading.offset,
                      func_80031198(m, kapu::kPl0Pos, work + kObjPos));
    }
    return 0;
  }
  next_step(w);
  store_u8(m, kapu::kPl0HoldAnim, kModeWatching);
  // St05_hopper_scene_message and St05_hopper_perform both count on this one counter, and neither
  // resets it.
  w.set(kHopperSceneTicks, 0);
  hopper_start_action(m, work, kHopperRestAction);
  // The player takes this heading and the actor the opposite one: 3000 for the player gives 952
  // for the actor.
  const uint32_t h = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
  port::store_u16(m, kapu::kPl00Work + kapu::kPlCarryHeading.offset, h);
  // QUIRK: not wrapped to 12 bits.
  w.set(kObjHeading, h - kHalfTurn);
  return 0;
}

// Message 4 on the eighth tick.
uint32_t St05_hopper_scene_message(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kHopperSceneTicks);
  w.set(kHopperSceneTicks, c + 1);
  // c is the count before the increment, so 7 is the eighth tick and the counter is left at 8.
  if (c != kMessageTick) return 0;
  MojiTaskExec2(m, 0, kSceneMessage);
  w.set(kHopperTickPair, 0);
  // St05_hopper_perform switches on this phase, so it has to start from 0 for the hop to come
  // first.
  w.set(kHopperPhase, 0);
  next_step(w);
  return 0;
}

// After 170 ticks of animation: a hop, action 2 twice, action 3, rest.
uint32_t St05_hopper_perform(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kHopperSceneTicks);
  w.set(kHopperSceneTicks, c + 1);
  // The count includes the ticks spent before the message: entered at 8, this waits out 8 to 169
  // and acts from 170 on.
  if (c < kPerformWait) return 0;
  // Counts the ticks within the current phase, wrapped to a byte. From a zero start the phases
  // last 19, 12, 12 and 6 ticks, 49 in all.
  uint32_t g = (w.get(kHopperTicks) + 1) & 0xFF;
  w.set(kHopperTicks, g);
  // A 16-bit view over the phase byte, so one store sets the phase and the byte after it together.
  const field<uint16_t> phase_action{kHopperPhase.offset};
  switch (w.get(kHopperPhase)) {
    case 0:
      hopper_rise(m, work);
      if (g == kHopEnd) {
        w.set(kHopperTicks, 0);
        w.set(phase_action, kPhaseHopDone);
        hopper_start_action(m, work, 2);
        // The local copy is cleared too, so that the call below gets 0 on the last tick of the
        // hop, not 19.
        g = 0;
      }
      hopper_take_off_or_land(m, work, g);
      break;
    case 1:
      if (g != kPhaseTicks) break;
      store_u8(m, kapu::kPl0HoldAnim, kModeCheering);
      w.set(kHopperTicks, 0);
      w.set(phase_action, kPhaseRepeat);
      hopper_start_action(m, work, 2);
      break;
    case 2:
      if (g != kPhaseTicks) break;
      w.set(kHopperTicks, 0);
      w.set(phase_action, kPhaseLast);
      hopper_start_action(m, work, 3);
      break;
    case 3:
      if (g != kLastPhaseTicks) break;
      w.set(kHopperTicks, 0);
      w.set(phase_action, kPhaseDone);
      hopper_start_action(m, work, kHopperRestAction);
      // Phase 4 has no case of its own; the scene moves on in the same tick that sets it.
      next_step(w);
      break;
    default:
      break;
  }
  return 0;
}

// The player held, the music faded out, then sound 11.
uint32_t St05_hopper_jingle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHopperSubStep) == 0) {
    // Until this returns non-zero nothing is changed, and the same test is made again next tick.
    if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
    store_u8(m, kapu::kPl0Mode, kHeldState);  // the player's +8 and +9
    store_u8(m, kapu::kPl0State, 0);
    store_u8(m, kapu::kPl0HoldAnim, kModeHeld);
    func_8001D854(m, kMusicFadeOut);
    port::store_u16(m, kapu::kSoundCdVolume, kCdVolume);
    // Moves on at once, so the fade is requested a single time and later ticks only wait for it.
    w.set(kHopperSubStep, 1);
  } else if (w.get(kHopperSubStep) == 1) {
    // The sound has to wait until the fade request byte is back at 0.
    if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
    Sound_call(m, kJingle, 0, 0);
    // Back to 0, so that the next run begins with the hold and the fade again.
    w.set(kHopperSubStep, 0);
    next_step(w);
  }
  return 0;
}

// Flag 1601 once text window 0 has closed.
uint32_t St05_hopper_scene_flag(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (window0_open(m)) return 0;
  next_step(guest_rec{m, work});
  Sce_flag_on(m, kDoneFlag);
  return 0;
}

// Back to idle once the camera has arrived, its action about to end.
uint32_t St05_hopper_scene_close(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (func_8003A13C(m) == 1) return 0;
  // Clears bit 0x20 alone; the player's other action flags stay as they are.
  store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kTalkBit);
  w.set(kHopperState, kIdleState);
  // The tick count is set to the action's full length, so idle finds it at its end, not at its
  // start.
  w.set(kHopperTicks, uint32_t(hopper_action_ticks(m, w.get(kHopperAction))));
  // Undoes the 0xFF01 that St05_hopper_scene_open stored when the scene began.
  port::store_u16(m, kapu::kEventState, 0);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// The same address and function pairs stand in st05_hopper_copies, so a renamed step has to be
// changed in both lists.
PORT_GAME_FILE(st05_hopper_scene,
    PORT_FN(0x80117FC4, St05_hopper_jingle),
    PORT_FN(0x80118090, St05_hopper_scene_open),
    PORT_FN(0x8011822C, St05_hopper_push_back),
    PORT_FN(0x801183FC, St05_hopper_scene_message),
    PORT_FN(0x80118460, St05_hopper_perform),
    PORT_FN(0x80118640, St05_hopper_scene_flag),
    PORT_FN(0x80118684, St05_hopper_scene_close),
    PORT_FN(0x801186FC, St05_hopper_scene))
