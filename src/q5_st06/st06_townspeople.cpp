// The square's plain townspeople: a moving kind that walks on along its
// heading, and a talking kind that turns to the player who addresses it,
// says its line under the talk camera and turns back to its place. The
// stage carries three sets of them, each with its own tables, talk zone and
// conversation heading.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/q5_st06/st06_townspeople.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u32;
using port::store_u8;

namespace {

using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;

constexpr field<uint16_t> kColour = kapu::kObjColour;
constexpr field<uint8_t> kTalking{9};  // 1 from the talk request to the end of the turn back
constexpr field<uint8_t> kMessage{12};
constexpr field<uint8_t> kRestartIdle{13};
constexpr field<uint8_t> kIdleAnim{14};
constexpr field<uint32_t> kTalkZone{16};
constexpr field<uint32_t> kForwardSpeed{68};  // with the vertical speed
constexpr field<int16_t> kSideSpeed = kapu::kObjVelZ;
constexpr field<int16_t> kHomeHeading = kapu::kObjPrevAngleY;
constexpr field<int16_t> kTurnLimit{100};
constexpr field<int16_t> kTalkPointX{384};
constexpr field<int16_t> kTalkPointY{386};
constexpr field<int16_t> kTalkPointZ{388};

constexpr uint32_t kNormalColour = 0x4210;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr uint32_t kDrawPlain = 1, kDrawTalking = 3;
constexpr int32_t kTurnStep = 128;
constexpr int32_t kTalkPointLift = 32;
constexpr uint32_t kCameraDistance = 256;
constexpr uint32_t kHalfTurn = 2048;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint8_t kPlayerHeld = 0x80;
constexpr uint32_t kTalkWindow = 0;
constexpr uint32_t kAnimRest = 0, kAnimListen = 1, kAnimTalk = 8;
constexpr uint8_t kStateWait = 1, kStateTurnTo = 2, kStateTalkWait = 3, kStateTurnBack = 4;

void call_by(module_instance* m, uint32_t table, uint32_t index, uint32_t work) {
  port::call_address(m, load_u32(m, table + 4 * index), work);
}

void set_up(module_instance* m, const talker_set& c, uint32_t work, uint32_t zone) {
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, c.scale);
  w.set(kapu::kObjScaleY, c.scale);
  w.set(kapu::kObjScaleZ, c.scale);
  w.set(kColour, kNormalColour);
  w.set(kTalkZone, zone);
  w.set(kForwardSpeed, 0);
  w.set(kapu::kObjPrevAngleX, 0);
  const int32_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY), z = w.get(kapu::kObjPosZ);
  w.set(kapu::kObjPrevPosX, x);
  w.set(kapu::kObjPrevPosY, y);
  w.set(kapu::kObjPrevPosZ, z);
  w.set(kapu::kObjPos16X, x << 16);
  w.set(kapu::kObjPrevPos16X, x << 16);
  w.set(kapu::kObjPos16Y, y << 16);
  w.set(kapu::kObjPrevPos16Y, y << 16);
  w.set(kapu::kObjPos16Z, z << 16);
  w.set(kapu::kObjPrevPos16Z, z << 16);
  w.set(kapu::kObjPrevAngleZ, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kTurnLimit, kTurnStep);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kSideSpeed, 0);
  w.set(kHomeHeading, w.get(kObjHeading));
}

void start_idle(module_instance* m, guest_rec& w) {
  func_800322A8(m, w.addr, w.get(kIdleAnim), 0);
  w.set(kRestartIdle, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}

}  // namespace

void talker_idle_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kRestartIdle) != 0) {
    func_800322A8(m, work, w.get(kIdleAnim), 0);
    w.set(kRestartIdle, 0);
  } else {
    func_80032488(m, work);
  }
}

bool talker_turned_to(module_instance* m, uint32_t work, uint32_t target) {
  guest_rec w{m, work};
  const uint32_t d = func_80031D5C(m, target, uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnLimit)));
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + d) & kHeadingMask);
  if ((d & 0xFFFF) != 0 || func_8003A13C(m) != 0) {
    func_80032488(m, work);
    return false;
  }
  return true;
}

void talker_release_player(module_instance* m) {
  store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~uint32_t(kPlayerHeld));
  store_u8(m, kapu::kPl0Flags, load_u8(m, kapu::kPl0Flags) | kObjFlagDrawn);
}

// Every frame: the colour, the shadow, the kind's routine by subtype and
// the draw-list entry (its talking mode while in a conversation).
uint32_t St06_talker_main(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kColour, kNormalColour);
  if (w.get(kObjFlags) & kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  // QUIRK: the subtype indexes the table unchecked.
  call_by(m, c.routines, w.get(kapu::kObjSubtype) & c.subtype_mask, work);
  const bool talking = w.get(field<uint8_t>{c.talking}) != 0;
  func_80051B68(m, work, talking ? kDrawTalking : kDrawPlain, uint32_t(-1), 0);
  return 0;
}

// A townsperson's walking routine: the state routine by +8 from the walking table.
uint32_t St06_talker_move_dispatch(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  call_by(m, c.move_states, guest_rec{m, work}.get(kObjState), work);
  return 0;
}

// A townsperson's talking routine: the state routine by +8 from the talking table.
uint32_t St06_talker_talk_dispatch(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  call_by(m, c.talk_states, guest_rec{m, work}.get(kObjState), work);
  return 0;
}

// The moving kind's set-up: the model, standing still, out of any talk.
uint32_t St06_talker_init(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_up(m, c, work, c.move_zone);
  w.set(kTalking, 0);
  start_idle(m, w);
  return 0;
}

// The moving kind walks on along its heading.
uint32_t St06_talker_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), 0, 0);
  talker_idle_step(m, work);
  return 0;
}

// The talking kind's set-up: the model and its talk zone.
uint32_t St06_talker_talk_init(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_up(m, c, work, c.talk_zone);
  start_idle(m, w);
  return 0;
}

// Idles until the player addresses it; then holds the player, puts the
// talk camera on it and starts turning toward the player.
uint32_t St06_talker_wait(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) {
    talker_idle_step(m, work);
    return 0;
  }
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  store_u8(m, kapu::kPl0Flags, load_u8(m, kapu::kPl0Flags) & ~uint32_t(kObjFlagDrawn));
  store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) | kPlayerHeld);
  const uint32_t point = f.local(0);
  store_u32(m, point, uint32_t(w.get(kTalkPointX)));
  store_u32(m, point + 4, uint32_t(w.get(kTalkPointY) - kTalkPointLift));
  store_u32(m, point + 8, uint32_t(w.get(kTalkPointZ)));
  const uint32_t h = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
  func_80039FAC(m, point, kCameraDistance, h + kHalfTurn, load_u32(m, kapu::kCameraPitchParam));
  func_800322A8(m, work, kAnimListen, 0);
  port::store_u16(m, c.target_heading, func_80031198(m, work + kObjPos, kapu::kPl0Pos));
  w.set(kObjState, kStateTurnTo);
  return 0;
}

// Turns to the player; facing and with the camera settled, asks for its
// line and talks.
uint32_t St06_talker_turn_to(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!talker_turned_to(m, work, port::load_u16(m, c.target_heading))) return 0;
  func_80063BC8(m, work + kObjPos, c.talk_flags, kTalkWindow, w.get(kMessage));
  func_800322A8(m, work, kAnimTalk, 0);
  w.set(kTalking, 1);
  w.set(kObjState, kStateTalkWait);
  return 0;
}

// Talks until the talk request ends; then the camera goes back to the
// player.
uint32_t St06_talker_talk_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (load_u8(m, kapu::kTalkReq) != 0) {
    func_80032488(m, work);
    return 0;
  }
  func_80039E18(m);
  func_800322A8(m, work, kAnimListen, 0);
  w.set(kObjState, kStateTurnBack);
  return 0;
}

// Turns back to the heading it was placed with, then lets the player go.
uint32_t St06_talker_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!talker_turned_to(m, work, uint32_t(w.get(kHomeHeading)))) return 0;
  // QUIRK: the rest animation stays until the idle animation is asked for
  // again (+13).
  func_800322A8(m, work, kAnimRest, 0);
  w.set(kTalking, 0);
  talker_release_player(m);
  w.set(kObjState, kStateWait);
  return 0;
}

namespace {

constexpr uint8_t kWholeSubtype = 0xFF;
constexpr uint32_t kTalkingByte = 9;
constexpr talker_set kSet1{0x801251B8, 0x80125198, 0x801251A4, 0,          0x801251C0, 0x8012BA30,
                           512,        3,          kWholeSubtype, kTalkingByte};
constexpr talker_set kSet2{0x801253F0, 0x801253D0, 0x801253DC, 0x801253F8, 0x801253F8, 0x8012BA70,
                           512,        3,          kWholeSubtype, kTalkingByte};
constexpr talker_set kSet3{0x80125438, 0x80125418, 0x80125424, 0x80125440, 0x80125440, 0x8012BA88,
                           471,        1,          kWholeSubtype, kTalkingByte};

}  // namespace

}  // namespace q5_st06

using namespace q5_st06;

// Sets 2 and 3 keep their own names over the same routines.
PORT_GAME_FILE(st06_townspeople,
    PORT_LIB_FN(0x8010D9D4, St06_talker_main, kSet1),
    PORT_LIB_FN(0x8010DA68, St06_talker_move_dispatch, kSet1),
    PORT_LIB_FN(0x8010DAA4, St06_talker_talk_dispatch, kSet1),
    PORT_LIB_FN(0x8010DAE0, St06_talker_init, kSet1),
    PORT_LIB_FN(0x8010DBF4, St06_talker_wait, kSet1),
    PORT_FN(0x8010DD0C, St06_talker_move),
    PORT_LIB_FN(0x8010DD70, St06_talker_talk_init, kSet1),
    PORT_LIB_FN(0x8010DE88, St06_talker_turn_to, kSet1),
    PORT_FN(0x8010DF30, St06_talker_talk_wait),
    PORT_FN(0x8010DF94, St06_talker_turn_back),
    PORT_LIB_ROW(0x80112B90, St06_talker2_main, St06_talker_main, kSet2),
    PORT_LIB_ROW(0x80112C24, St06_talker2_move_dispatch, St06_talker_move_dispatch, kSet2),
    PORT_LIB_ROW(0x80112C60, St06_talker2_talk_dispatch, St06_talker_talk_dispatch, kSet2),
    PORT_LIB_ROW(0x80112C9C, St06_talker2_init, St06_talker_init, kSet2),
    PORT_LIB_ROW(0x80112DB8, St06_talker2_wait, St06_talker_wait, kSet2),
    PORT_ROW(0x80112ED0, St06_talker2_move, St06_talker_move),
    PORT_LIB_ROW(0x80112F34, St06_talker2_talk_init, St06_talker_talk_init, kSet2),
    PORT_LIB_ROW(0x8011304C, St06_talker2_turn_to, St06_talker_turn_to, kSet2),
    PORT_ROW(0x801130F4, St06_talker2_talk_wait, St06_talker_talk_wait),
    PORT_ROW(0x80113158, St06_talker2_turn_back, St06_talker_turn_back),
    PORT_LIB_ROW(0x80113678, St06_talker3_main, St06_talker_main, kSet3),
    PORT_LIB_ROW(0x8011370C, St06_talker3_move_dispatch, St06_talker_move_dispatch, kSet3),
    PORT_LIB_ROW(0x80113748, St06_talker3_talk_dispatch, St06_talker_talk_dispatch, kSet3),
    PORT_LIB_ROW(0x80113784, St06_talker3_init, St06_talker_init, kSet3),
    PORT_LIB_ROW(0x801138A0, St06_talker3_wait, St06_talker_wait, kSet3),
    PORT_ROW(0x801139B8, St06_talker3_move, St06_talker_move),
    PORT_LIB_ROW(0x80113A1C, St06_talker3_talk_init, St06_talker_talk_init, kSet3),
    PORT_LIB_ROW(0x80113B34, St06_talker3_turn_to, St06_talker_turn_to, kSet3),
    PORT_ROW(0x80113BDC, St06_talker3_talk_wait, St06_talker_talk_wait),
    PORT_ROW(0x80113C40, St06_talker3_turn_back, St06_talker_turn_back))
