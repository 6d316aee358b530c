// The talking character's talk behaviours (4 to 8): from the moment the
// player addresses it until it takes back its saved animation, becomes
// addressable again and returns to its moving behaviour with the sub-state
// it had. Each step runs from its behaviour's table by +843.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/npc.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;

constexpr uint32_t kPlayerHeldForTalk = 16;
constexpr uint8_t kTextGestureCue = 0x20;

constexpr uint32_t kTalkWindow = 0;
constexpr uint32_t kTalkFlagsPlain = 0;
// The camera talk hides the player, leaves its step alone and holds it.
constexpr uint32_t kTalkFlagsCamera = 13;
constexpr int32_t kFullTurn = 2048;
constexpr int32_t kSideTestTurn = 32;
constexpr uint32_t kFrontAhead = 250;
constexpr uint32_t kFrontHalf = 200;
constexpr int32_t kCameraLift = 48;
constexpr uint32_t kCameraDistance = 256;
constexpr uint32_t kCameraParamLift = 108;
constexpr uint32_t kResumeMessage = 220;

// Animations of the fixed and pose talks.
constexpr uint32_t kAnimSideRight = 3;
constexpr uint32_t kAnimSideLeft = 4;
constexpr uint32_t kAnimAfterTurned = 5;
constexpr uint32_t kAnimAfterAhead = 6;
constexpr uint32_t kAnimPose = 8;
constexpr uint32_t kAnimPoseEnd = 9;

void talk_request(module_instance* m, uint32_t work, uint32_t flags, uint32_t message) {
  func_80063BC8(m, work + kObjPos, flags, kTalkWindow, message);
}

uint32_t message_of(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kNpcMessage);
}

bool talk_over(module_instance* m) { return port::load_u8(m, kapu::kTalkReqActive) == 0; }

// The turn rate toward the player: an eighth of the whole difference.
void rate_toward_player(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kObjHeading)), kFullTurn));
  w.set(kNpcTalkTurnRate, uint32_t((d < 0 ? -d : d) >> 3));
}

void turn_toward_player(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kNpcTalkTurnRate))));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + d) & 0xFFF);
}

// The turn back toward the heading saved at the talk's start, at the talk
// rate (not applied here).
int32_t turn_back_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  return npc_half(func_80031D5C(m, uint32_t(w.get(kNpcSavedHeading)),
                                uint32_t(w.get(kObjHeading)),
                                uint32_t(w.get(kNpcTalkTurnRate))));
}

void turn_by(module_instance* m, uint32_t work, int32_t e) {
  guest_rec w{m, work};
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + e) & 0xFFF);
}

// Keeps the animation and heading the talk started with.
void save_pose(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kNpcSavedAnim, w.get(kNpcAnim));
  w.set(kNpcSavedHeading, uint32_t(w.get(kObjHeading)));
}

void end_talking(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kNpcTalkFlags, uint32_t(w.get(kNpcTalkFlags)) & ~uint32_t(kTalkTalking));
}

// The talk over, listening stops: step 3 in the idle animation.
void listening_over(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kNpcTalkStep, 3);
  end_talking(m, work);
  w.set(kNpcAnim, npc_idle_anim(m, work));
}

// Back to the moving behaviour: the saved animation, addressable again.
void restore(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kNpcAnim, w.get(kNpcSavedAnim));
  w.set(kNpcTalkFlags, uint32_t(w.get(kNpcTalkFlags)) | kTalkAddressable);
  w.set(kapu::kObjBehaviour, w.get(kNpcPlacement) & kPlaceFirstBehaviour);
}

}  // namespace

// 1 when the talk interrupted a turning sub-state that walks with the
// walk animation (1: sub-states 4, 5, 8; 3: 4, 5), whose own turn will set
// the heading.
uint32_t Npc_facing_substate(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kapu::kObjSubState);
  switch (w.get(kNpcSavedAnim)) {
    case 1: return sub == 4 || sub == 5 || sub == 8;
    case 3: return sub == 4 || sub == 5;
    default: return 0;
  }
}

// ---- behaviour 4 (and 5's three routines) -------------------------------------

// Keeps the pose, goes idle, aims the turn at the player and asks for the
// message.
uint32_t Npc_talk_begin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_pose(m, work);
  w.set(kNpcTalkStep, 1);
  w.set(kNpcAnim, npc_idle_anim(m, work));
  rate_toward_player(m, work);
  talk_request(m, work, kTalkFlagsPlain, message_of(m, work));
  return 0;
}

// Listening: turns toward the player and gestures at the text's cue (unless
// the placement says not to), until the talk is over.
uint32_t Npc_talk_listen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(w.get(kNpcPlacement) & kPlaceNoListenTurn)) {
    turn_toward_player(m, work);
    if (port::load_u8(m, kapu::kMojiCueByte) & kTextGestureCue) {
      w.set(kNpcAnim, npc_gesture_anim(m, npc_class(m, work)));
      w.set(kNpcTalkStep, 2);
    }
  }
  if (talk_over(m)) listening_over(m, work);
  return 0;
}

// A gesture while listening, then back to listening; the talk's end ends it.
uint32_t Npc_talk_gesture(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_toward_player(m, work);
  if (npc_anim_ended(m, work)) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    w.set(kNpcTalkStep, 1);
  }
  if (talk_over(m)) listening_over(m, work);
  return 0;
}

// Turns back to the saved heading unless the placement says not to wait or
// the interrupted sub-state turns by itself; then the moving behaviour.
uint32_t Npc_talk_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t e = turn_back_step(m, work);
  if (e != 0 && !(w.get(kNpcPlacement) & kPlaceNoTurnBack) && !Npc_facing_substate(m, work)) {
    turn_by(m, work, e);
    return 0;
  }
  restore(m, work);
  return 0;
}

// ---- behaviour 6: the body keeps its heading ----------------------------------

// Addressed from the front (the 400 x 400 square 250 ahead): idle, message
// +12. From the side: a side animation by the player's side, message +12 + 1,
// and the side branch's steps from 4 on.
uint32_t Npc_talk_fixed_begin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_pose(m, work);
  if (Npc_player_near(m, work, kFrontAhead, kFrontHalf)) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    rate_toward_player(m, work);
    w.set(kNpcTalkStep, 1);
    talk_request(m, work, kTalkFlagsPlain, message_of(m, work));
    return 0;
  }
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kObjHeading)), kSideTestTurn));
  w.set(kNpcTalkStep, 4);
  w.set(kNpcTalkTurnRate, d > 0 ? 1 : 0);
  w.set(kNpcAnim, d > 0 ? kAnimSideRight : kAnimSideLeft);
  talk_request(m, work, kTalkFlagsPlain, message_of(m, work) + 1);
  return 0;
}

// Waits for the talk's end, then the closing animation: 5 when the player
// stood off straight ahead (a turn rate was kept), else 6.
uint32_t Npc_talk_fixed_listen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!talk_over(m)) return 0;
  guest_rec w{m, work};
  end_talking(m, work);
  w.set(kNpcAnim, w.get(kNpcTalkTurnRate) != 0 ? kAnimAfterTurned : kAnimAfterAhead);
  w.set(kNpcTalkStep, w.get(kNpcTalkStep) + 1);
  return 0;
}

// The closing animation to its end, then the moving behaviour.
uint32_t Npc_talk_fixed_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (npc_anim_ended(m, work)) restore(m, work);
  return 0;
}

// ---- behaviour 7: under the event camera, the player held and hidden ----------

// Holds and hides the player and moves the event camera onto the figure,
// 256 away along the heading toward the player.
uint32_t Npc_talk_cam_begin(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec w{m, work};
  save_pose(m, work);
  port::store_u8(m, kapu::kPl0State, kPlayerHeldForTalk);
  port::store_u8(m, kapu::kPl0SubState, 0);
  port::store_u8(m, kapu::kPl0Flags,
                 port::load_u8(m, kapu::kPl0Flags) & ~uint32_t(kapu::kObjFlagDrawn));
  guest_rec point{m, f.local(0)};
  point.set(kapu::kVecX, uint32_t(w.get(kapu::kObjPosX)));
  point.set(kapu::kVecY, uint32_t(w.get(kapu::kObjPosY) - kCameraLift));
  point.set(kapu::kVecZ, uint32_t(w.get(kapu::kObjPosZ)));
  const uint32_t h = func_80031198(m, work + kObjPos, kapu::kPl0Pos);
  func_80039FAC(m, point.addr, kCameraDistance, h,
                load_u32(m, kapu::kCameraPitchParam) + kCameraParamLift);
  w.set(kNpcAnim, npc_idle_anim(m, work));
  rate_toward_player(m, work);
  w.set(kNpcTalkStep, 1);
  return 0;
}

// Once the camera has arrived: the message (player hidden and held).
uint32_t Npc_talk_cam_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (func_8003A13C(m) == 0) {
    talk_request(m, work, kTalkFlagsCamera, message_of(m, work));
    guest_rec{m, work}.set(kNpcTalkStep, 2);
  }
  turn_toward_player(m, work);
  return 0;
}

// Listening: at the talk's end the camera goes back to the player; a
// sub-screen (sub-mode 6) opened meanwhile is waited out.
uint32_t Npc_talk_cam_listen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_toward_player(m, work);
  if (talk_over(m)) {
    end_talking(m, work);
    w.set(kNpcTalkStep, 4);
    w.set(kNpcAnim, npc_idle_anim(m, work));
    func_80039E18(m);
  } else if (kapu::game_status(m).get(kapu::kStatusSubMode) == kapu::kSubCard) {
    w.set(kNpcTalkStep, 3);
  }
  return 0;
}

// Back in field play: the windows are closed and message 220 opens.
uint32_t Npc_talk_cam_resume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (kapu::game_status(m).get(kapu::kStatusSubMode) != kapu::kSubField) return 0;
  MojiTaskKill(m);
  MojiTaskExec2(m, kTalkWindow, kResumeMessage);
  guest_rec{m, work}.set(kNpcTalkStep, 2);
  return 0;
}

// Turns back; once turned (or told not to wait) and the camera is back, the
// player is released and shown and the figure moves on.
uint32_t Npc_talk_cam_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t e = turn_back_step(m, work);
  if ((e == 0 || (w.get(kNpcPlacement) & kPlaceNoTurnBack)) && func_8003A13C(m) == 0) {
    port::store_u8(m, kapu::kPl0State, 0);
    port::store_u8(m, kapu::kPl0SubState, 0);
    port::store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kapu::kObjFlagDrawn);
    restore(m, work);
  }
  turn_by(m, work, e);
  return 0;
}

// ---- behaviour 8: pose animations 8 and 9 -------------------------------------

// The talker turns to the player and opens its message: the talk pose starts.
uint32_t Npc_talk_pose_begin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcSavedAnim, w.get(kNpcAnim));
  w.set(kNpcAnim, kAnimPose);
  w.set(kNpcSavedHeading, uint32_t(w.get(kObjHeading)));
  w.set(kNpcTalkStep, 1);
  rate_toward_player(m, work);
  talk_request(m, work, kTalkFlagsPlain, message_of(m, work));
  return 0;
}

// The talker keeps facing the player while the talk runs, then takes its after-talk pose.
uint32_t Npc_talk_pose_listen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_toward_player(m, work);
  if (!talk_over(m)) return 0;
  w.set(kNpcAnim, kAnimPoseEnd);
  end_talking(m, work);
  w.set(kNpcTalkStep, 2);
  return 0;
}

// Turns back always; once turned and the pose has ended, the moving
// behaviour.
uint32_t Npc_talk_pose_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t e = turn_back_step(m, work);
  if (npc_anim_ended(m, work) && e == 0) restore(m, work);
  turn_by(m, work, e);
  return 0;
}

}  // namespace stage_common
