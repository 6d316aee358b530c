#include "src/stage_common/field/roamer.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjState;

constexpr field<uint8_t> kCounter = kapu::kObjBehaviour;  // walk, pause or flight frames
constexpr field<int8_t> kWallFrames{12};                  // flight frames against a wall
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<int16_t> kTargetHeading{102};
constexpr field<uint8_t> kCollisionMode = kapu::kObjAirborne;  // 0 walking, 1 flying
constexpr field<uint8_t> kFrameFirst = kapu::kObjAnimPose;
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;
constexpr field<uint8_t> kHideParts1{255};
constexpr field<uint8_t> kHideParts2{259};
constexpr field<uint8_t> kHideParts3{263};
constexpr field<uint32_t> kFrameWord{840};  // cleared at every frame's end
constexpr uint32_t kBlock840 = 840;
constexpr uint32_t kBlock848 = 848;
constexpr field<uint8_t> kSetupByte{852};  // given its start value by the set-up
constexpr uint32_t kSteps = 864;  // x, heading and z rotation steps a walking frame
constexpr field<int16_t> kStepX{864};
constexpr field<int16_t> kStepHeading{866};
constexpr field<int16_t> kStepZ{868};

constexpr uint32_t kPlayerInConversation = 0x40;
// Text window 0 open: its bit of the windows' mask, read in the text
// flags byte.
constexpr uint32_t kWindow0Open = kapu::kMaskWindow0Open >> 24;

enum : uint32_t {
  kModeStart, kModeWalk, kModePause, kModeTurnAway, kModeAlarmed, kModeTakeOff, kModeFly,
  kModeNone, kModeTurnAbout
};
enum : uint32_t { kTalkStart, kTalkWait, kTalkFace, kTalkRead, kTalkCamera };

constexpr uint32_t kAnimWalk = 1, kAnimTurnAway = 2, kAnimFly = 3, kAnimTakeOff = 4;
constexpr uint32_t kAnimTalk = 8;
constexpr uint32_t kSoundWings = 265;
constexpr uint32_t kMessage = 42;
constexpr int32_t kNear = 400, kWary = 600;
constexpr int32_t kCruise = 600;
constexpr int32_t kClimb = -256, kSink = 64;
constexpr int32_t kStartClimb = -16, kStartLift = 80;
constexpr int32_t kSpeed = 128, kTurn = 64, kScale = 512, kFirstTilt = 10;
constexpr uint32_t kColourGrey = 0x4210;
constexpr uint32_t kSetupByteStart = 128;
constexpr uint32_t kPauseFrames = 10;  // the pause ends when its counter shows this
constexpr uint32_t kRandWalk = 63;
constexpr uint32_t kNewStepEvery = 63;
constexpr int32_t kWallFramesMax = 60;
constexpr uint32_t kAboutTurn = 2000, kAboutSpread = 63;
constexpr uint32_t kFrameBit3 = 0x08;  // ignored in the frame record's first byte
constexpr uint32_t kLastFrame = 0x80;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kHidden = 255;
constexpr uint32_t kDrawKind = 1;
constexpr uint32_t kDrawSlot = 0xFFFFFFFF;

void start_anim(module_instance* m, uint32_t work, uint32_t anim, uint32_t frame = 0) {
  func_800322A8(m, work, anim, frame);
}

void set_parts(guest_rec& w, bool parts12, bool part3) {
  w.set(kHideParts2, parts12 ? 0 : kHidden);
  w.set(kHideParts1, parts12 ? 0 : kHidden);
  w.set(kHideParts3, part3 ? 0 : kHidden);
}
void ground_pose(guest_rec& w) { set_parts(w, false, true); }
void takeoff_pose(guest_rec& w) { set_parts(w, true, true); }
void flight_pose(guest_rec& w) { set_parts(w, true, false); }

// The height set to the ground's, whole and 16.16.
void stand_on_ground(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, port::shl(g, 16));
}

void turn_by(guest_rec& w, uint32_t step) {
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + step) & kAngleMask);
}

}  // namespace

// Start-up: turn speed 64, drawn, model bound, the copy's collision record,
// on the ground with speed 128 and a first tilt step of 10.
uint32_t Roamer_init(module_instance* m, const roamer_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnSpeed, kTurn);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, c.collision);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourGrey);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kStepX, kFirstTilt);
  w.set(kapu::kObjPosY, g);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjVelX, kSpeed);
  w.set(kStepHeading, 0);
  w.set(kStepZ, 0);
  w.set(kapu::kObjExamineBox, 0);
  store_u32(m, work + kBlock840, 0);
  store_u32(m, work + kBlock840 + 4, 0);
  w.set(kCollisionMode, 0);
  store_u32(m, work + kBlock848, 0);
  store_u32(m, work + kBlock848 + 4, 0);
  w.set(kSetupByte, kSetupByteStart);
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kWallFrames, 0);
  w.set(kCounter, 0);
  w.set(kapu::kObjPos16Y, port::shl(g, 16));
  return 0;
}

// Parts 1 and 2 shown (flag non-zero) or hidden.
uint32_t Roamer_show_parts12(module_instance* m, uint32_t work, uint32_t show) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kHideParts2, show ? 0 : kHidden);
  w.set(kHideParts1, show ? 0 : kHidden);
  return 0;
}

// Part 3 shown (flag non-zero) or hidden.
uint32_t Roamer_show_part3(module_instance* m, uint32_t work, uint32_t show) {
  fn_frame f(m);
  guest_rec{m, work}.set(kHideParts3, show ? 0 : kHidden);
  return 0;
}

// The player's distance: within 400 the bird is alarmed (mode 4), within
// 600 it turns away (mode 3), farther it walks (mode 1 or its pause).
uint32_t Roamer_watch_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = int32_t(func_80030254(m, kapu::kPl00Work, work));
  const uint32_t mode = w.get(kObjState);
  if (d < kNear) {
    if (mode != kModeAlarmed) w.set(kObjState, kModeAlarmed);
  } else if (d < kWary) {
    if (mode == kModeTurnAway) return 0;
    w.set(kObjState, kModeTurnAway);
    start_anim(m, work, kAnimTurnAway);
    ground_pose(w);
  } else {
    if (mode == kModeWalk || mode == kModePause) return 0;
    w.set(kObjState, kModeWalk);
    start_anim(m, work, kAnimWalk);
    ground_pose(w);
  }
  return 0;
}

// Counts the flight's frames against a wall; after more than 60 the bird
// turns about by roughly half a turn (mode 8).
uint32_t Roamer_rand_turn(module_instance* m, uint32_t work, uint32_t contact) {
  fn_frame f(m);
  if (contact == 0) return 0;
  guest_rec w{m, work};
  w.set(kWallFrames, uint32_t(w.get(kWallFrames) + 1));
  if (w.get(kWallFrames) <= kWallFramesMax) return 0;
  w.set(kWallFrames, 0);
  w.set(kObjState, kModeTurnAbout);
  w.set(kTargetHeading,
        (uint32_t(w.get(kObjHeading)) + kAboutTurn + (rand(m) & kAboutSpread)) & kAngleMask);
  return 0;
}

// The walking bird's frame, by its mode; the word +840 is cleared at the
// end of every frame in which the bird is still there.
uint32_t Roamer_main(module_instance* m, const roamer_tables& c, uint32_t work) {
  fn_frame f(m, 4);
  const uint32_t result = f.local(0);
  guest_rec w{m, work};
  auto move = [&]() { return Npc_move_or_vanish(m, work, result) == 0; };
  auto wall_turn = [&]() {
    const uint32_t r = load_u32(m, result);
    if (r != 0) Npc_turn_step_set(m, work, r);
    return r;
  };
  switch (w.get(kObjState)) {
    case kModeStart:
      Roamer_init(m, c, work);
      start_anim(m, work, kAnimWalk);
      ground_pose(w);
      w.set(kObjState, kModeWalk);
      break;
    case kModeWalk:
      w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX) + w.get(kStepX)) & kAngleMask);
      turn_by(w, uint32_t(w.get(kStepHeading)));
      w.set(kapu::kObjAngleZ, uint32_t(w.get(kapu::kObjAngleZ) + w.get(kStepZ)) & kAngleMask);
      if (!move()) return 0;
      stand_on_ground(m, work);
      wall_turn();
      Roamer_watch_player(m, work);
      func_80032488(m, work);
      if (w.get(kCounter) != 0) {
        w.set(kCounter, w.get(kCounter) - 1);
      } else {
        w.set(kObjState, kModePause);
      }
      break;
    case kModePause:
      if (w.get(kCounter) == kPauseFrames) {
        Npc_turn_step_set(m, work, 0);
        w.set(kObjState, kModeWalk);
        w.set(kCounter, rand(m) & kRandWalk);
      }
      Roamer_watch_player(m, work);
      w.set(kCounter, w.get(kCounter) + 1);
      break;
    case kModeTurnAway:
      turn_by(w, func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos,
                               uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnSpeed))));
      if (!move()) return 0;
      stand_on_ground(m, work);
      wall_turn();
      Roamer_watch_player(m, work);
      func_80032488(m, work);
      break;
    case kModeAlarmed:
      if ((w.get(kFrameFirst) & ~kFrameBit3) != 0) {
        func_80032488(m, work);
      } else {
        Sound_call2(m, kSoundWings, work + kapu::kObjPos);
        start_anim(m, work, kAnimTakeOff);
        takeoff_pose(w);
        w.set(kCollisionMode, 1);
        w.set(kapu::kObjVelY, uint32_t(kClimb));
        w.set(kObjState, kModeTakeOff);
      }
      if (!move()) return 0;
      stand_on_ground(m, work);
      wall_turn();
      break;
    case kModeTakeOff:
      if (w.get(kFrameControl) & kLastFrame) {
        start_anim(m, work, kAnimFly);
        flight_pose(w);
        w.set(kObjState, kModeFly);
      } else {
        func_80032488(m, work);
      }
      if (!move()) return 0;
      wall_turn();
      break;
    case kModeFly: {
      turn_by(w, uint32_t(w.get(kStepHeading)));
      const int32_t t = int32_t(func_80048E6C(m, work)) - kCruise;
      const int32_t y = w.get(kapu::kObjPosY);
      w.set(kapu::kObjVelY, uint32_t(y > t ? kClimb : y < t ? kSink : 0));
      if (!move()) return 0;
      const uint32_t r = wall_turn();
      if (r == 0 && (w.get(kCounter) & kNewStepEvery) == 0) Npc_turn_step_set(m, work, 0);
      Roamer_rand_turn(m, work, r);
      w.set(kCounter, w.get(kCounter) + 1);
      func_80032488(m, work);
      break;
    }
    case kModeTurnAbout: {
      const uint32_t d = func_80031D5C(m, uint32_t(w.get(kTargetHeading)),
                                       uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnSpeed)));
      turn_by(w, d);
      if (d == 0) w.set(kObjState, kModeFly);
      func_80032488(m, work);
      break;
    }
    default:
      break;
  }
  w.set(kFrameWord, 0);
  return 0;
}

// The talking variant: stands until the player addresses it, turns to face
// the player, and once it faces exactly and no camera transition runs shows
// message 42; after the text it gives the camera and the player back.
uint32_t Roamer_talker_main(module_instance* m, const roamer_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case kTalkStart:
      Roamer_init(m, c, work);
      w.set(kObjState, kTalkWait);
      break;
    case kTalkWait:
      if (Npc_talk_face_start(m, c.talk, work) != 0) w.set(kObjState, kTalkFace);
      break;
    case kTalkFace: {
      const uint32_t g = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                       uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnSpeed)));
      w.set(kObjHeading, uint32_t(w.get(kObjHeading)) + g);
      if (g == 0 && func_8003A13C(m) == 0) {
        MojiTaskExec2(m, 0, kMessage);
        start_anim(m, work, kAnimTalk);
        w.set(kCounter, 0);
        w.set(kObjState, kTalkRead);
      }
      break;
    }
    case kTalkRead:
      if (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) break;
      func_80039E18(m);
      w.set(kObjState, kTalkCamera);
      break;
    case kTalkCamera:
      if (func_8003A13C(m) != 0) break;
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kPlayerInConversation);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kapu::kObjFlagDrawn);
      w.set(kObjState, kTalkWait);
      break;
    default:
      break;
  }
  func_80051B68(m, work, kDrawKind, kDrawSlot, 0);
  return 0;
}

// Puts a new bird straight into the air: start-up, the flight animation at
// a random frame, flight pose, 80 above the ground climbing at 16, the next
// mode, and its wing sound.
uint32_t Roamer_flight_start(module_instance* m, const roamer_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Roamer_init(m, c, work);
  start_anim(m, work, kAnimFly, rand(m) & 3);
  flight_pose(w);
  w.set(kCollisionMode, 1);
  w.set(kapu::kObjVelY, uint32_t(kStartClimb));
  const uint32_t y = uint32_t(w.get(kapu::kObjPosY) - kStartLift);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, port::shl(y, 16));
  w.set(kObjState, w.get(kObjState) + 1);
  Sound_call2(m, kSoundWings, work + kapu::kObjPos);
  return 0;
}

}  // namespace stage_common
