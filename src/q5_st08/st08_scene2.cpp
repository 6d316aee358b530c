// Downtown's cast scene: a character turns to the player, talks, walks the
// player to a new place, talks again and walks off while a second cast
// member is removed; START skips it, and the end puts the player in place,
// removes the cast that is left and sets the story flags.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

constexpr stage_common::state_table kScene2Steps{0x8011330C};

constexpr field<int32_t> kEvWait{16};  // the run's wait counter
constexpr uint32_t kSkipped = 0x80118514;  // overlay data byte: 1 once skipped

// Cast member 0's request (+13 number, +14 = 1: a new request), forward
// speed and heading.
constexpr field<uint8_t> kRequest{13};
constexpr field<uint8_t> kRequestNew{14};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kHeading = kapu::kObjHeading;

// Player 0: the event block's target point (i16 and 16.16), the two
// halfwords cleared at the start, its target facing, the control byte
// whose bit 0x10 takes the target, and the state bytes +9 and +10.
using kapu::kPl0ActionFlags;
using kapu::kPl0PlacePos;
using kapu::kPl0PlacePos16;
using kapu::kPl0PlaceRot;
using kapu::kPl0State;
using kapu::kPl0SubState;
constexpr uint32_t kPlSceneState = 16;
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kTurn = 128;
constexpr int32_t kEyeRaise = 146;
constexpr int32_t kCameraDistance = 212;
constexpr uint32_t kAngleMask = 0xFFF;

// Places and numbers of the run (see the sub-steps).
constexpr int32_t kMeetX = -1230, kMeetZ = 1820, kMeetHeading = 2680;
constexpr int32_t kPlayerX = -1300, kPlayerZ = 1682;
constexpr int32_t kCamEye4[] = {-869, -721, 1852}, kCamAngles4[] = {2985, 240, 0};
constexpr int32_t kCamEye10[] = {-1326, -625, 1697}, kCamAngles10[] = {2553, 64, 336};
constexpr int32_t kLeaveX = -1200, kLeaveZ = 1500, kLeaveSpeed = 800;
constexpr int16_t kLeavePoint[] = {-3998, -752, -480};
constexpr int32_t kTurnWestX = -3100, kTurnSouthZ = -401, kGoneX = -1999;
constexpr uint32_t kHeadingNorth = 0, kHeadingEast = 3072;
constexpr uint32_t kEndFacing = 1024;

// The end: CD command 2, flag 1353 off and 55 on, brightness step 24,
// exclusive flag 744, the follow camera.
constexpr uint32_t kFlagScenePending = 1353;
constexpr uint32_t kFlagGroupDone = 55;
constexpr uint32_t kBrightnessStep = 24;
constexpr uint32_t kExclusiveSeen = 744;
constexpr uint32_t kCameraFollow = 1;

void request(module_instance* m, uint32_t n) {
  const uint32_t c0 = cast(m, 0);
  if (c0 == 0) return;
  guest_rec w{m, c0};
  w.set(kRequest, n);
  w.set(kRequestNew, 1);
}

// The cast member released and its slot emptied, so that the end does not
// release it again (empty slots are skipped).
void release_cast(module_instance* m, uint32_t n) {
  const uint32_t w = cast(m, n);
  if (w == 0) return;
  func_80031824(m, w);
  store_u32(m, kEventState + kapu::kEvCast + 4 * n, 0);
}

void set_target_xz(module_instance* m, int32_t x, int32_t z) {
  store_u16(m, kPl0PlacePos, uint32_t(x));
  store_u16(m, kPl0PlacePos + 4, uint32_t(z));
  store_u32(m, kPl0PlacePos16, uint32_t(x) << 16);
  store_u32(m, kPl0PlacePos16 + 8, uint32_t(z) << 16);
}

void take_target(module_instance* m) { store_u8(m, kPl0ActionFlags, load_u8(m, kPl0ActionFlags) | kTakeTarget); }

// The player's target facing toward cast member 0.
void face_character(module_instance* m) {
  const uint32_t c0 = cast(m, 0);
  if (c0 != 0) store_u16(m, kPl0PlaceFacing, func_80031198(m, kPl0PlacePos, c0 + kapu::kObjPos));
}

// Cast member 0 turned toward the player's target point by at most 128;
// the step taken (0 once it faces it).
uint32_t turn_to_target(module_instance* m) {
  const uint32_t c0 = cast(m, 0);
  if (c0 == 0) return 0;
  guest_rec w{m, c0};
  const uint32_t d = func_80031BEC(m, c0 + kapu::kObjPos, kPl0PlacePos, uint32_t(w.get(kHeading)), kTurn);
  w.set(kHeading, uint32_t(w.get(kHeading)) + d);
  return d & 0xFFFF;
}

// Cast member 0 placed at (x, z): whole, 16.16 and (when `prev`) previous
// 16.16 position.
void place_character(module_instance* m, int32_t x, int32_t z, bool prev) {
  const uint32_t c0 = cast(m, 0);
  if (c0 == 0) return;
  guest_rec w{m, c0};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  if (prev) {
    w.set(kapu::kObjPrevPos16X, uint32_t(x) << 16);
    w.set(kapu::kObjPrevPos16Z, uint32_t(z) << 16);
  }
}

int32_t character_x(module_instance* m) {
  const uint32_t c0 = cast(m, 0);
  return c0 ? guest_rec{m, c0}.get(kapu::kObjPosX) : 0;
}
int32_t character_z(module_instance* m) {
  const uint32_t c0 = cast(m, 0);
  return c0 ? guest_rec{m, c0}.get(kapu::kObjPosZ) : 0;
}
void set_heading(module_instance* m, uint32_t h) {
  const uint32_t c0 = cast(m, 0);
  if (c0 != 0) guest_rec{m, c0}.set(kHeading, h);
}

// Counts the wait down; true when it reached 0.
bool waited(guest_rec& e) {
  e.set(kEvWait, e.get(kEvWait) - 1);
  return e.get(kEvWait) == 0;
}

}  // namespace

// Scene step 0: holds the player in its scene state with the target point
// at its own place, and clears the skip byte.
uint32_t St08_scene2_init(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (func_80042238(m, kPl00Work) == 0) return 0;
  guest_rec e{m, ev};
  store_u8(m, kPl0State, kPlSceneState);
  take_target(m);
  store_u16(m, kPl0PlaceRot, 0);
  store_u16(m, kPl0PlaceRot + 4, 0);
  store_u8(m, kPl0SubState, 0);
  store_u8(m, kSkipped, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    store_u16(m, kPl0PlacePos + 2 * i, load_u16(m, kapu::kPl0Pos + 2 * i));
    store_u32(m, kPl0PlacePos16 + 4 * i, load_u32(m, kapu::kPl0Pos16 + 4 * i));
  }
  store_u16(m, kPl0PlaceFacing, load_u16(m, kapu::kPl0Facing));
  e.set(kEvSignal, 0);
  e.set(kEvSubStep, 0);
  e.set(kEvEntryStep, 0);
  e.set(kEvStep, e.get(kEvStep) + 1);
  return 0;
}

// Scene step 1: the fourteen timed sub-steps; START (when allowed) skips
// to the end, returning the camera when it is still on the character.
uint32_t St08_scene2_run(module_instance* m, uint32_t ev) {
  fn_frame f(m, 8);
  guest_rec e{m, ev};
  guest_rec p{m, kPl00Work};
  const uint32_t ss = e.get(kEvSubStep);
  auto next = [&] { e.set(kEvSubStep, e.get(kEvSubStep) + 1); };
  switch (ss) {
    case 0: {
      const uint32_t c0 = cast(m, 0);
      if (c0 != 0) {
        guest_rec eye{m, f.local(0)};
        guest_rec w{m, c0};
        eye.set(kapu::kSvX, uint32_t(w.get(kapu::kObjPosX)));
        eye.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) - kEyeRaise));
        eye.set(kapu::kSvZ, uint32_t(w.get(kapu::kObjPosZ)));
        func_80039FFC(m, eye.addr, kCameraDistance,
                      func_80031198(m, c0 + kapu::kObjPos, kapu::kPl0Pos), 0);
      }
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kPlShadowed);
      next();
      break;
    }
    case 1:
      if (turn_to_target(m) == 0 && func_8003A13C(m) == 0) {
        request(m, 9);
        e.set(kEvWait, 16);
        next();
      }
      break;
    case 2:
      if (waited(e)) {
        MojiTaskExec2(m, kWindow0, 27);
        next();
      }
      break;
    case 3:
      if (!window0_open(m)) {
        request(m, 5);
        e.set(kEvWait, 34);
        next();
      }
      break;
    case 4:
      if (waited(e)) {
        func_80039E50(m);
        place_character(m, kMeetX, kMeetZ, true);
        set_heading(m, kMeetHeading);
        request(m, 6);
        set_target_xz(m, kPlayerX, kPlayerZ);
        p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kPlShadowed);
        take_target(m);
        face_character(m);
        func_8001E6C0(m, 0, 0, 0);
        set_camera_words(m, kapu::kEventCameraEye, kCamEye4);
        set_camera_words(m, kapu::kEventCameraAngles, kCamAngles4);
        e.set(kEvWait, 60);
        next();
      }
      break;
    case 5:
      if (waited(e)) {
        request(m, 7);
        e.set(kEvWait, 45);
        next();
      }
      break;
    case 6:
      if (waited(e)) {
        request(m, 9);
        e.set(kEvWait, 20);
        next();
      }
      break;
    case 7:
      if (waited(e)) {
        MojiTaskExec2(m, kWindow0, 28);
        request(m, 10);
        next();
      }
      break;
    case 8:
      if (!window0_open(m)) {
        request(m, 13);
        e.set(kEvWait, 10);
        next();
      }
      break;
    case 9:
      if (turn_to_target(m) == 0) {
        MojiTaskExec2(m, kWindow0, 36);
        request(m, 8);
        next();
      }
      break;
    case 10:
      if (!window0_open(m)) {
        release_cast(m, 1);
        set_camera_words(m, kapu::kEventCameraEye, kCamEye10);
        set_camera_words(m, kapu::kEventCameraAngles, kCamAngles10);
        place_character(m, kLeaveX, kLeaveZ, false);
        const uint32_t c0 = cast(m, 0);
        if (c0 != 0) {
          guest_rec point{m, f.local(0)};
          point.set(kapu::kSvX, uint32_t(kLeavePoint[0]));
          point.set(kapu::kSvY, uint32_t(kLeavePoint[1]));
          point.set(kapu::kSvZ, uint32_t(kLeavePoint[2]));
          guest_rec w{m, c0};
          w.set(kSpeed, kLeaveSpeed);
          w.set(kHeading, func_80031198(m, c0 + kapu::kObjPos, point.addr));
        }
        request(m, 2);
        take_target(m);
        face_character(m);
        next();
      }
      break;
    case 11:
      if (character_x(m) < kTurnWestX) {
        set_heading(m, kHeadingNorth);
        next();
      } else {
        take_target(m);
        face_character(m);
      }
      break;
    case 12:
      if (character_z(m) <= kTurnSouthZ) {
        set_heading(m, kHeadingEast);
        next();
      }
      break;
    case 13:
      if (character_x(m) >= kGoneX) {
        release_cast(m, 0);
        e.set(kEvSubStep, 0);
        e.set(kEvStep, e.get(kEvStep) + 1);
      }
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0 && e.get(kEvStep) == 1) {
    if (e.get(kEvSubStep) <= 4) func_80039E50(m);
    func_80053AA4(m, kWindow0);
    store_u8(m, kSkipped, 1);
    e.set(kEvSubStep, 0);
    e.set(kEvStep, e.get(kEvStep) + 1);
  }
  return 0;
}

// Scene step 2: after a skip the player's place and the cast still in the
// scene removed; then the story flags, the player released and the event
// ended.
uint32_t St08_scene2_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubStep)) {
    case 0:
      take_target(m);
      if (load_u8(m, kSkipped) != 0) {
        set_target_xz(m, kPlayerX, kPlayerZ);
        release_cast(m, 1);
        release_cast(m, 0);
      }
      store_u16(m, kPl0PlaceFacing, kEndFacing);
      e.set(kEvSubStep, 1);
      break;
    case 1:
      func_8001D494(m, 0, 1, 0);
      Sce_flag_off(m, kFlagScenePending);
      Sce_flag_on(m, kFlagGroupDone);
      func_8001E3F0(m, kBrightnessStep);
      func_8001E390(m, kExclusiveSeen);
      func_80042314(m, kPl00Work);
      store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      store_u8(m, kPl0SubState, load_u8(m, kPl0SubState) + 1);
      func_80039820(m);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;
using stage_common::Obj_state4_dispatch;

PORT_GAME_FILE(st08_scene2,
    PORT_FN(0x801023A4, St08_scene2_init),
    PORT_FN(0x80102498, St08_scene2_run),
    PORT_FN(0x80102A24, St08_scene2_end),
    PORT_LIB_FN(0x80102B58, Obj_state4_dispatch, kScene2Steps))
