/*
 * Drives two townsmen as state machines advanced one step per call: one who answers the player
 * when addressed, and one who acts out a scene cued by event flags. Both share the set-up, the
 * turn helper and the talk request, and a state holds until its condition is met. The first loops
 * through waiting, turning, talking and camera return. The second waits, then either shows a
 * message and goes back to waiting, or speaks two lines, walks off and is removed. Flag 1550 links
 * them: the scene turns it on after its message, and it changes the first townsman's answer.
 */
#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_townsmen.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st04 {

using port::load_u8;
using port::store_u16;

namespace {

using kapu::kObjHeading;
using kapu::kObjState;

// Set-up.
constexpr field<int16_t> kTurnStep{100};
constexpr field<uint32_t> kActorData{16};
constexpr uint32_t kTownsmanData = 0x8010C98C, kSceneActorData = 0x8010C9D0;
constexpr int32_t kTurnStepAtInit = 128;
constexpr uint32_t kScale = 0x200;
constexpr field<uint8_t> kAnimGate{9};  // 0: the main skips one tick
constexpr field<uint8_t> kWalkFrames{10};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint8_t> kAnimFrameByte = kapu::kObjAnimPose;  // +164
constexpr uint32_t kGoal = 196;
// A 32-bit view over the goal's x at +196 and y at +198. Storing kGoalX, -3712 or 0xFFFFF180,
// therefore sets x to -3712 and y to -1 in one write; z needs its own store.
constexpr field<int32_t> kGoalXWord{196};
constexpr field<int16_t> kGoalZ{200};

constexpr uint8_t kPlayerTalking = 0x40;
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;
using kapu::kPl0ExamineTarget;  // what the player talks to

constexpr uint32_t kAnimStand = 0, kAnimWalk = 2, kAnimTalk = 8;
// The two values differ only in bit 0: 3 holds the player while the line runs, 2 leaves him free
// to move.
constexpr uint32_t kTalkFlagsHeld = 3, kTalkFlagsFree = 2, kWindow0 = 0;
constexpr uint32_t kSolidBody = 1;

// The scene: the points P and Q, the hold place, the flag-1551 goal, the
// walk.
constexpr int16_t kPointP[3] = {-3600, -1, 3600};
constexpr int16_t kPointQ[3] = {-3600, -1, 4300};
// Point P again in 16.16 fixed point, so it must change together with kPointP: 0xF1F0 is -3600,
// 0xFFFF is -1 and 0x0E10 is 3600, each in the upper half.
constexpr int32_t kHoldPlace16[3] = {int32_t(0xF1F00000), int32_t(0xFFFF0000), 0x0E100000};
constexpr int32_t kGoalX = -3712, kGoalZValue = 4381;
// Headings wrap at 4096 (the 0xFFF mask), so 2048 is half a circle in those units.
constexpr int32_t kTalkDistance = 256, kFullTurn = 2048, kTalkPointLift = 32;
constexpr uint32_t kWalkFramesAtStart = 40;
constexpr int32_t kWalkSpeed = 320;
constexpr uint32_t kFootstep = 268;
constexpr uint32_t kFootFrameA = 3, kFootFrameB = 10;
constexpr uint32_t kMessageShown = 78, kMessageFirst = 74, kMessageSecond = 76;
// The values 20 to 24 must stay consecutive: speaking a line and waiting for its end both advance
// by adding 1 to the state, not by naming the next one.
enum scene_state : uint32_t {
  kSceneInit = 0, kSceneWait = 1,
  kShowTurn = 10, kShowText = 11, kShowTurnBack = 12,
  kTalkFirst = 20, kTalkFirstWait = 21, kTalkSecond = 22, kTalkSecondWait = 23, kLeaveTurn = 24,
  kLeaveWalk = 25, kLeaveGone = 26,
};
// The frame's locals: P, Q and the camera's point T.
constexpr uint32_t kLocalP = 0, kLocalQ = 8, kLocalT = 16, kSceneFrameBytes = 32;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

// Turns toward a point by at most +100; true once facing it and no
// camera transition runs.
bool turned_toward(module_instance* m, uint32_t work, uint32_t point) {
  // The step t is signed and limited by the field at offset 100, which set-up fills with 128. A
  // target 300 ahead takes steps of 128, 128 and 44, and only the fourth call, with t at 0, can
  // return true. The mask wraps backward turns too: 50 - 128 = -78 becomes 4018.
  guest_rec w{m, work};
  const int32_t t = int32_t(func_80031BEC(m, work + kapu::kObjPos, point, uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kTurnStep))));
  w.set(kObjHeading, (w.get(kObjHeading) + t) & 0xFFF);
  return t == 0 && func_8003A13C(m) == 0;
}

void put_point(module_instance* m, uint32_t at, const int16_t (&p)[3]) {
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, at + 2 * i, uint16_t(p[i]));
}

// Changes just the drawn bit in the first byte of the player's work; the other bits are read back
// and kept.
void set_player_drawn(module_instance* m, bool on) {
  const uint32_t b = load_u8(m, kapu::kPl00Work);
  store_u8(m, kapu::kPl00Work, on ? (b | kDrawn) : (b & ~kDrawn));
}

// The set-up the townsmen and the scene's cast share; the townsmen also
// keep their data word.
constexpr uint32_t kNoData = 0;
// Passing kNoData leaves the word at +16 untouched instead of writing zero to it.
void townsman_setup(module_instance* m, uint32_t work, uint32_t data) {
  guest_rec w{m, work};
  w.set(kTurnStep, kTurnStepAtInit);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0x4210);
  const int32_t d = int32_t(func_80048E6C(m, work));
  w.set(kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, d);
  if (data != kNoData) w.set(kActorData, data);
  // The same height goes into the whole-number position and its 16.16 copy, so the two agree from
  // the first frame: a d of -1 is stored as 0xFFFF0000.
  w.set(kapu::kObjPos16Y, d << 16);
  func_800322A8(m, work, kAnimStand, 0);
  w.set(kAnimGate, 0);
}

// Requests a talk line and starts the talking animation.
void talk_line(module_instance* m, guest_rec& w, uint32_t flags, uint32_t message) {
  func_80063BC8(m, w.addr + kapu::kObjPos, flags, kWindow0, message);
  func_800322A8(m, w.addr, kAnimTalk, 0);
}

}  // namespace

// A townsman's set-up.
uint32_t St04_townsman_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  townsman_setup(m, work, kTownsmanData);
  return 0;
}

// A scene townsman's set-up.
uint32_t St04_scene_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  townsman_setup(m, work, kSceneActorData);
  return 0;
}

// A scene cast member's set-up: turn speed, model, scale and colour.
uint32_t St04_scene_cast_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  townsman_setup(m, work, kNoData);
  return 0;
}

// Adds 1 to the caller's state, so the state after the speaking one must be the one that waits for
// the line to end. Calling it again before that state is handled would skip a step.
void st04_speak_line(module_instance* m, uint32_t work, uint32_t message) {
  guest_rec w{m, work};
  talk_line(m, w, kTalkFlagsFree, message);
  w.set(kAnimGate, 1);
  w.set(kObjState, w.get(kObjState) + 1);
}

// The move comes first, so the footstep is requested at the position already reached in this
// frame.
void st04_walk_frame(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  const uint32_t frame = w.get(kAnimFrameByte);
  if (frame == kFootFrameB || frame == kFootFrameA) Sound_call2(m, kFootstep, work + kapu::kObjPos);
}

// The townsman: waits to be addressed, turns to the player, says his line
// once the camera has settled, and gives the camera back.
uint32_t St04_townsman_main(module_instance* m, const talk_point& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case 0:
      St04_townsman_init(m, work);
      w.set(kObjState, 1);
      break;
    case 1:
      if (Npc_talk_face_start2(m, c, work) != 0) w.set(kObjState, 2);
      break;
    case 2:
      if (turned_toward(m, work, kapu::kPl0Pos)) {
        // The message routine can turn flag 524 on, so it is asked once per talk, on the frame the
        // turn is complete, and not while he is still turning.
        talk_line(m, w, kTalkFlagsHeld, St04_townsman_message(m, work));
        w.set(kAnimGate, 0);
        w.set(kObjState, 3);
      }
      break;
    case 3:
      // A zero request byte means the line is over. The camera return starts here, and the next
      // state waits for its transition to finish before the player's talking bit is cleared and he
      // is drawn.
      if (load_u8(m, kapu::kTalkReq) == 0) {
        func_80039E18(m);
        w.set(kObjState, 4);
      }
      break;
    case 4:
      if (func_8003A13C(m) == 0) {
        store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~kPlayerTalking);
        set_player_drawn(m, true);
        w.set(kObjState, 1);
      }
      break;
    default:
      break;
  }
  // Runs in every state, the set-up frame included, so he stays solid while he turns and talks.
  func_80051B68(m, work, kSolidBody, uint32_t(-1), 0);
  return 0;
}

// The townsman's line: by the progress step and the story's flags (at
// step 3 the first hint also turns flag 524 on).
uint32_t St04_townsman_message(module_instance* m, uint32_t) {
  fn_frame f(m);
  switch (load_u8(m, kapu::kRoomSubIndex)) {
    case 0:
      // Flag 32 outranks flag 1550: with both on the answer is 64, with only 1550 on it is 63, and
      // with neither it is 62.
      if (flag(m, 32)) return 64;
      return flag(m, 1550) ? 63 : 62;
    case 3:
      // Flag 524 is set but not tested here, so the hint, message 32, repeats on later talks until
      // flag 529 turns on. Without the hint the result is message 0.
      if (!flag(m, 529) && flag(m, 523)) {
        Sce_flag_on(m, 524);
        return 32;
      }
      return 0;
    default:
      return 0;
  }
}

// The approach scene's townsman: on flag 1552 he shows the player a
// message at the fixed spot; on flag 1551 he speaks two lines and walks
// off; flag 1560 removes him at once.
uint32_t St04_scene_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kSceneFrameBytes);
  guest_rec w{m, work};
  // Tested before the state switch, so it cuts off any state, and an object that starts with the
  // flag on is removed without being set up.
  if (flag(m, 1560)) {
    w.set(kObjState, kLeaveGone);
    func_80031824(m, work);
    return 0;
  }
  const uint32_t p = f.local(kLocalP), q = f.local(kLocalQ), t = f.local(kLocalT);
  put_point(m, p, kPointP);
  put_point(m, q, kPointQ);
  switch (w.get(kObjState)) {
    case kSceneInit:
      St04_scene_actor_init(m, work);
      w.set(kObjState, kSceneWait);
      break;
    case kSceneWait:
      if (flag(m, 1552)) {
        const int32_t h = int32_t(func_80031198(m, p, work + kapu::kObjPos));
        guest_rec tp{m, t};
        tp.set(kapu::kVecX, port::load_s16(m, work + kapu::kObjPartPos));
        tp.set(kapu::kVecY, port::load_s16(m, work + kapu::kObjPartPos + 2) - kTalkPointLift);
        tp.set(kapu::kVecZ, port::load_s16(m, work + kapu::kObjPartPos + 4));
        // The camera is aimed at T, the body part's position with y lowered by 32, from an angle
        // half a circle away from h. The player is hidden in the same frame and stays so until the
        // message window closes.
        func_80039FAC(m, t, kTalkDistance, uint32_t(h + kFullTurn),
                      guest_rec{m, kapu::kCameraWork}.get(kapu::kCamPitch));
        set_player_drawn(m, false);
        w.set(kObjState, kShowTurn);
      } else if (flag(m, 1551)) {
        w.set(kGoalXWord, kGoalX);
        w.set(kGoalZ, kGoalZValue);
        w.set(kObjState, kTalkFirst);
      }
      break;
    case kShowTurn:
      if (turned_toward(m, work, q)) {
        MojiTaskExec2(m, kWindow0, kMessageShown);
        func_800322A8(m, work, kAnimTalk, 0);
        // The player is moved to P while he is not drawn. The whole-number and 16.16 places are
        // both written, so neither keeps the old spot.
        put_point(m, kapu::kPl00Work + kapu::kPl00PlacePos, kPointP);
        for (uint32_t i = 0; i < 3; ++i)
          store_u32(m, kapu::kPl00Work + kapu::kPl00PlacePos16 + 4 * i, uint32_t(kHoldPlace16[i]));
        store_u32(m, kPl0ExamineTarget, 0);
        w.set(kAnimGate, 1);
        w.set(kObjState, kShowText);
      }
      break;
    case kShowText:
      if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) == 0) {
        func_80039E18(m);
        set_player_drawn(m, true);
        w.set(kObjState, kShowTurnBack);
      }
      break;
    case kShowTurnBack:
      if (turned_toward(m, work, work + kGoal)) {
        func_80042314(m, kapu::kPl00Work);
        // Flag 1552 has to go off before the return to waiting; left on, it would start the
        // message again on the next frame.
        Sce_flag_off(m, 1552);
        Sce_flag_on(m, 1550);
        w.set(kObjState, kSceneWait);
      }
      break;
    case kTalkFirst:
    case kTalkSecond: {
      // One body serves both lines: flag 1554 cues message 74 and flag 1556 cues message 76. The
      // wait states answer with flags 1555 and 1557 once each line has ended.
      const bool first = w.get(kObjState) == kTalkFirst;
      if (flag(m, first ? 1554 : 1556)) st04_speak_line(m, work, first ? kMessageFirst : kMessageSecond);
      break;
    }
    case kTalkFirstWait:
    case kTalkSecondWait:
      if (load_u8(m, kapu::kTalkReq) == 0) {
        const bool first = w.get(kObjState) == kTalkFirstWait;
        Sce_flag_on(m, first ? 1555 : 1557);
        w.set(kObjState, w.get(kObjState) + 1);
      }
      break;
    case kLeaveTurn:
      if (flag(m, 32)) {
        // Unlike turned_toward, this turn ignores the camera, so he sets off as soon as he faces
        // the goal, even during a transition.
        const int32_t turn = int32_t(func_80031BEC(m, work + kapu::kObjPos, work + kGoal,
                                                   uint32_t(w.get(kObjHeading)),
                                                   uint32_t(w.get(kTurnStep))));
        w.set(kObjHeading, (w.get(kObjHeading) + turn) & 0xFFF);
        if (turn == 0) {
          func_800322A8(m, work, kAnimWalk, 0);
          w.set(kAnimGate, 1);
          w.set(kWalkFrames, kWalkFramesAtStart);
          w.set(kSpeed, kWalkSpeed);
          w.set(kObjState, kLeaveWalk);
        }
      }
      break;
    case kLeaveWalk: {
      const uint32_t k = w.get(kWalkFrames);
      w.set(kWalkFrames, k - 1);
      // The counter is tested before the step: from 40 down to 2 he walks, giving 39 walking
      // frames, and at 1 he stands still and the next call removes him.
      if (k == 1) {
        w.set(kObjState, kLeaveGone);
      } else {
        st04_walk_frame(m, work);
      }
      break;
    }
    case kLeaveGone:
      func_80031824(m, work);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

// St04_scene_cast_init is listed under two addresses, so calls to either one run the same set-up.
PORT_GAME_FILE(st04_townsmen,
    PORT_LIB_FN(0x8010506C, St04_townsman_main, kTalkPoint),
    PORT_FN(0x801051EC, St04_townsman_init),
    PORT_FN(0x801053BC, St04_townsman_message),
    PORT_FN(0x80105C08, St04_scene_actor_main),
    PORT_FN(0x80106048, St04_scene_actor_init),
    PORT_FN(0x80106568, St04_scene_cast_init),
    PORT_FN(0x80107C24, St04_scene_cast_init))
