#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_cast_moves.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_cast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjAnimControl;
using kapu::kObjAnimNumber;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPosX;
using kapu::kObjPosZ;
using kapu::kObjSubState;

// Shared signals.
constexpr uint8_t kCueBit = 0x20;      // the message cue in the texts' cue byte
constexpr uint8_t kLastRecord = 0x80;  // the animation stands on its last record
constexpr uint32_t kFlagTalk = 1540, kFlagArrived = 1542, kFlagCueDone = 1543, kFlagCue = 1545;

// Animations.
constexpr uint8_t kStand = 0, kWalk = 1, kRun = 2, kGesture = 8;
constexpr uint8_t kPose16 = 16, kPose17 = 17, kPose20 = 20, kPose21 = 21;

// Stage-data points and the fixed spot.
constexpr uint32_t kCueTurnPoint = 0x8011709C;
constexpr uint32_t kCueRunPoint = 0x801170A4;
constexpr uint32_t kSpotXY = 0xFFFFF445;  // x -3003, y -1
constexpr int16_t kSpotZ = 1339;

constexpr int16_t kTurnStep = 32, kCueTurnStep = 64, kRunTurnStep = 80;
constexpr uint32_t kRunSpeed = 320;
constexpr int16_t kSpotSpeed = 60;
constexpr int16_t kFacingHeading = 2048;
constexpr uint32_t kFullTurn = 2048;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kArrivedSquared = 2048;
constexpr uint32_t kRunFootstep = 267, kSpotFootstep = 268;

bool cue(module_instance* m) { return (port::load_u8(m, kapu::kMojiCueByte) & kCueBit) != 0; }
bool played_through(const guest_rec& w) { return (w.get(kObjAnimControl) & kLastRecord) != 0; }
bool addressed(module_instance* m, uint32_t work) { return load_u32(m, kapu::kPl0ExamineTarget) == work; }

// Takes cue flag 1545 when it is set.
bool take_cue(module_instance* m) {
  if (Sce_flag_test(m, kFlagCue) == 0) return false;
  Sce_flag_off(m, kFlagCue);
  return true;
}

// The signed heading change toward the point, at most `limit`.
int32_t turn_step(module_instance* m, uint32_t work, uint32_t point, int32_t limit) {
  const int32_t heading = guest_rec{m, work}.get(kObjHeading);
  return int32_t(func_80031BEC(m, work + kObjPos, point, uint32_t(heading), uint32_t(limit)));
}

// Turns toward the point by at most `limit`; true when facing it.
bool turn_toward(module_instance* m, uint32_t work, uint32_t point, int32_t limit) {
  const int32_t d = turn_step(m, work, point, limit);
  guest_rec w{m, work};
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(d)) & kHeadingMask));
  return d == 0;
}

bool turn_by_speed(module_instance* m, uint32_t work, uint32_t point) {
  return turn_toward(m, work, point, guest_rec{m, work}.get(kCastTurnSpeed));
}

// Within about 45 units of the point on the ground plane (32-bit squares).
bool arrived(module_instance* m, uint32_t work, uint32_t point) {
  guest_rec w{m, work};
  const uint32_t dz = uint32_t(int32_t(w.get(kObjPosZ)) - port::load_s16(m, point + 4));
  const uint32_t dx = uint32_t(int32_t(w.get(kObjPosX)) - port::load_s16(m, point));
  return int32_t(dz * dz + dx * dx) < kArrivedSquared;
}

// The target point becomes the position of the work a link byte names.
void target_link(module_instance* m, uint32_t work, field<uint8_t> link) {
  const uint32_t other = func_80036294(m, guest_rec{m, work}.get(link));
  copy8(m, other + kObjPos, work + kCastTarget);
}

void footstep(module_instance* m, uint32_t work, uint32_t sound) {
  if (guest_rec{m, work}.get(kCastFootstep) == 1) Sound_call(m, sound, 0, 0);
}

void move_ahead(module_instance* m, uint32_t work, uint32_t speed) {
  func_8002FEA4(m, work, speed, 0, 0);
}

void halt(guest_rec& w) {
  w.set(kCastTurnSpeed, 0);
  w.set(kCastSpeed, 0);
  w.set(kObjAnimNumber, kStand);
}

// The talk start: flag 1540 for the room routine, standing, the figure still,
// and a turn speed that faces the player in eight frames.
void start_talk(module_instance* m, uint32_t work, uint8_t next) {
  guest_rec w{m, work};
  Sce_flag_on(m, kFlagTalk);
  w.set(kObjAnimNumber, kStand);
  w.set(kObjSubState, next);
  const int32_t d = turn_step(m, work, kapu::kPl0Pos, kFullTurn);
  w.set(kCastSpeedZ, 0);
  w.set(kCastSpeed, 0);
  w.set(kCastSpeedY, 0);
  w.set(kCastTurnSpeed, int16_t(int32_t(abs(m, uint32_t(d))) >> 3));
}

// Listening and gesturing while facing the player: `listen` is the listening
// sub-state, the gesture the one after it.
void talk_listen(module_instance* m, uint32_t work, uint8_t listen) {
  guest_rec w{m, work};
  turn_by_speed(m, work, kapu::kPl0Pos);
  if (w.get(kObjSubState) == listen) {
    if (cue(m)) {
      w.set(kObjAnimNumber, kGesture);
      w.set(kObjSubState, uint8_t(listen + 1));
    }
  } else if (played_through(w)) {
    w.set(kObjAnimNumber, kStand);
    w.set(kObjSubState, listen);
  }
}

// Standing with a gesture on each cue: `wait` is the waiting sub-state.
void gesture_on_cue(module_instance* m, guest_rec& w, uint8_t wait) {
  if (w.get(kObjSubState) == wait) {
    if (cue(m)) {
      w.set(kObjAnimNumber, kGesture);
      w.set(kObjSubState, uint8_t(wait + 1));
    }
  } else if (played_through(w)) {
    w.set(kObjAnimNumber, kStand);
    w.set(kObjSubState, wait);
  }
}

}  // namespace

// Waits for the cue, then takes pose 16.
uint32_t St03_cast_cue_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kStand);
      w.set(kObjSubState, 1);
      [[fallthrough]];
    case 1:
      if (take_cue(m)) {
        w.set(kObjAnimNumber, kPose16);
        w.set(kObjSubState, 2);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Three cues: pose 20 then 21; heading 2048 with pose 17; the walk
// animation while turning to the stage's point, then flag 1543 and pose 17.
uint32_t St03_cast_cue_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      [[fallthrough]];
    case 1:
      if (take_cue(m)) {
        w.set(kObjAnimNumber, kPose20);
        w.set(kObjSubState, 2);
      }
      break;
    case 2:
      if (played_through(w)) {
        w.set(kObjSubState, 3);
        w.set(kObjAnimNumber, kPose21);
      }
      break;
    case 3:
      if (take_cue(m)) {
        w.set(kObjHeading, kFacingHeading);
        w.set(kObjAnimNumber, kPose17);
        w.set(kObjSubState, 4);
      }
      break;
    case 4:
      if (take_cue(m)) {
        w.set(kObjAnimNumber, kWalk);
        w.set(kObjSubState, 5);
      }
      break;
    case 5:
      if (turn_toward(m, work, kCueTurnPoint, kCueTurnStep)) {
        Sce_flag_on(m, kFlagCueDone);
        w.set(kObjAnimNumber, kPose17);
        w.set(kObjSubState, 6);
      }
      break;
    default:
      break;
  }
  return 0;
}

// On the cue runs to the stage's point (with map collision), then flag 1543;
// the run animation keeps playing.
uint32_t St03_cast_cue_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      [[fallthrough]];
    case 1:
      if (take_cue(m)) {
        w.set(kObjAnimNumber, kRun);
        w.set(kObjSubState, 2);
      }
      break;
    case 2:
      turn_toward(m, work, kCueRunPoint, kRunTurnStep);
      move_ahead(m, work, kRunSpeed);
      func_8004B414(m, work);
      if (arrived(m, work, kCueRunPoint)) {
        Sce_flag_on(m, kFlagCueDone);
        w.set(kObjSubState, 3);
      }
      footstep(m, work, kRunFootstep);
      break;
    default:
      break;
  }
  return 0;
}

// Idles with gestures on cues; answers the player from the idle or the
// gesture (cutting it off) and then listens, facing the player.
uint32_t St03_cast_talk_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      if (cue(m)) {
        w.set(kObjAnimNumber, kGesture);
        w.set(kObjSubState, 1);
      }
      if (addressed(m, work)) {
        store_u32(m, kapu::kPl0ExamineTarget, 0);
        w.set(kObjSubState, 2);
      }
      break;
    case 1:
      if (played_through(w)) {
        w.set(kObjAnimNumber, kStand);
        w.set(kObjSubState, 0);
      }
      if (addressed(m, work)) {
        store_u32(m, kapu::kPl0ExamineTarget, 0);
        start_talk(m, work, 3);
      }
      break;
    case 2:
      start_talk(m, work, 3);
      break;
    case 3:
    case 4:
      talk_listen(m, work, 3);
      break;
    default:
      break;
  }
  return 0;
}

// Walks to where the work of link +12 stood when the walk began (no map
// collision), then stands and raises flag 1542.
uint32_t St03_cast_walk_to_link(module_instance* m, const cast_walk& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kWalk);
      w.set(kObjSubState, 1);
      w.set(kCastTurnSpeed, kTurnStep);
      w.set(kCastSpeed, c.speed);
      target_link(m, work, kCastLink1);
      [[fallthrough]];
    case 1:
      turn_by_speed(m, work, work + kCastTarget);
      move_ahead(m, work, uint32_t(int32_t(w.get(kCastSpeed))));
      footstep(m, work, c.footstep);
      if (arrived(m, work, work + kCastTarget)) {
        halt(w);
        w.set(kObjSubState, 2);
        Sce_flag_on(m, kFlagArrived);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Keeps facing the work of link +12, followed every frame.
uint32_t St03_cast_face_link(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kStand);
      w.set(kObjSubState, 1);
      w.set(kCastTurnSpeed, kTurnStep);
      [[fallthrough]];
    case 1:
      target_link(m, work, kCastLink1);
      turn_by_speed(m, work, work + kCastTarget);
      break;
    default:
      break;
  }
  return 0;
}

// Turns to the player, then stands and gestures on cues.
uint32_t St03_cast_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kStand);
      w.set(kObjSubState, 1);
      w.set(kCastTurnSpeed, kTurnStep);
      [[fallthrough]];
    case 1:
      copy8(m, kapu::kPl0Pos, work + kCastTarget);
      if (!turn_by_speed(m, work, work + kCastTarget)) break;
      w.set(kObjAnimNumber, kStand);
      w.set(kObjSubState, 2);
      [[fallthrough]];
    case 2:
    case 3:
      gesture_on_cue(m, w, 2);
      break;
    default:
      break;
  }
  return 0;
}

// Waits to be addressed, answers (flag 1540), then listens facing the player.
uint32_t St03_cast_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      if (addressed(m, work)) {
        start_talk(m, work, 1);
        store_u32(m, kapu::kPl0ExamineTarget, 0);
      }
      break;
    case 1:
    case 2:
      talk_listen(m, work, 1);
      break;
    default:
      break;
  }
  return 0;
}

// Walks to the fixed spot (-3003, -1, 1339), raises flag 1542, then gestures
// on cues.
uint32_t St03_cast_walk_to_spot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kWalk);
      w.set(kObjSubState, 1);
      w.set(kCastTurnSpeed, kTurnStep);
      w.set(kCastSpeed, kSpotSpeed);
      store_u32(m, work + kCastTarget, kSpotXY);
      w.set(kCastTargetZ, kSpotZ);
      [[fallthrough]];
    case 1:
      turn_by_speed(m, work, work + kCastTarget);
      move_ahead(m, work, uint32_t(int32_t(w.get(kCastSpeed))));
      footstep(m, work, kSpotFootstep);
      if (arrived(m, work, work + kCastTarget)) {
        halt(w);
        w.set(kObjSubState, 2);
        Sce_flag_on(m, kFlagArrived);
      }
      break;
    case 2:
    case 3:
      gesture_on_cue(m, w, 2);
      break;
    default:
      break;
  }
  return 0;
}

// Turns on the spot to the work of link +12 (flag 1542), then walks to the
// work of link +13 (flag 1542 again).
uint32_t St03_cast_face_walk_link(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kCastTurnSpeed, kTurnStep);
      w.set(kCastSpeed, kSpotSpeed);
      w.set(kObjAnimNumber, kWalk);
      w.set(kObjSubState, 1);
      target_link(m, work, kCastLink1);
      [[fallthrough]];
    case 1: {
      const bool facing = turn_by_speed(m, work, work + kCastTarget);
      footstep(m, work, kSpotFootstep);
      if (facing) {
        Sce_flag_on(m, kFlagArrived);
        w.set(kObjSubState, 2);
      }
      break;
    }
    case 2:
      w.set(kObjSubState, 3);
      target_link(m, work, kCastLink2);
      [[fallthrough]];
    case 3:
      turn_by_speed(m, work, work + kCastTarget);
      move_ahead(m, work, uint32_t(int32_t(w.get(kCastSpeed))));
      footstep(m, work, kSpotFootstep);
      if (arrived(m, work, work + kCastTarget)) {
        halt(w);
        w.set(kObjSubState, 4);
        Sce_flag_on(m, kFlagArrived);
      }
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// The walks to link +12: type 2's and type 3's speed and footstep sound.
constexpr cast_walk kWalk44{44, 266};
constexpr cast_walk kWalk48{48, 269};

}  // namespace

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_cast_moves,
    PORT_FN(0x8010A9A8, St03_cast_cue_pose),
    PORT_FN(0x8010AA28, St03_cast_cue_turn),
    PORT_FN(0x8010AB8C, St03_cast_cue_run),
    PORT_FN(0x8010ACFC, St03_cast_talk_idle),
    PORT_LIB_FN(0x8010C974, St03_cast_walk_to_link, kWalk44),
    PORT_FN(0x8010D404, St03_cast_face_link),
    PORT_FN(0x8010D4C0, St03_cast_face_player),
    PORT_LIB_FN(0x8010D5EC, St03_cast_walk_to_link, kWalk48),
    PORT_FN(0x8010D7C4, St03_cast_talk),
    PORT_FN(0x8010DC74, St03_cast_walk_to_spot),
    PORT_FN(0x8010DE18, St03_cast_face_walk_link))
