// A fourth set of the square's townspeople: a talker standing in place
// that turns to the player, says its line and turns home again (the plain
// townsperson's wait, talk wait and turn back), a second form that walks
// on at its own speed, and an animated prop.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/st06_townspeople.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {

uint32_t St06_talker_move(module_instance* m, uint32_t work);
uint32_t St06_talker_talk_wait(module_instance* m, uint32_t work);
uint32_t St06_talker_turn_back(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;

constexpr field<uint8_t> kTalking{9};
constexpr field<int8_t> kMessage{12};
constexpr field<uint8_t> kRestartIdle{13};
constexpr field<uint8_t> kIdleAnim{14};
constexpr field<uint32_t> kFormRecord{16};
constexpr field<uint16_t> kForwardSpeed{68};
constexpr field<uint32_t> kSpeeds{68};  // forward and vertical
constexpr field<int16_t> kVertical = kapu::kObjVelY;
constexpr field<int16_t> kSideSpeed = kapu::kObjVelZ;
constexpr field<int16_t> kHomeHeading = kapu::kObjPrevAngleY;
constexpr field<int16_t> kTurnLimit{100};

constexpr uint32_t kWalkerRecord = 0x80125158;
constexpr uint32_t kTalkHeading = 0x8012BA08;
constexpr uint16_t kSize = 0x0200, kColour = 0x4210;
constexpr int16_t kTurnStep = 128;
constexpr uint32_t kTalkKind = 3, kTalkWindow = 0;
constexpr uint32_t kAnimTalk = 8;
constexpr uint8_t kStateListen = 3;

void size_and_colour(const guest_rec& w) {
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kapu::kObjColour, kColour);
}

// The position's previous copy and 16.16 forms (+60 only when `with_z`).
void settle(const guest_rec& w, bool with_z) {
  const int32_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY), z = w.get(kapu::kObjPosZ);
  w.set(kapu::kObjPrevPosX, uint32_t(x));
  w.set(kapu::kObjPrevPosY, uint32_t(y));
  w.set(kapu::kObjPrevPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kapu::kObjPrevPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPrevPos16Y, uint32_t(y) << 16);
  if (with_z) w.set(kapu::kObjPrevPos16Z, uint32_t(z) << 16);
}

void start_idle(module_instance* m, const guest_rec& w) {
  func_800322A8(m, w.addr, w.get(kIdleAnim), 0);
  w.set(kRestartIdle, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
}

}  // namespace

// The talker's set-up: drawn, model 0, standing, home heading kept, out of
// any talk.
uint32_t St06_talker_b_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kFormRecord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kForwardSpeed, 0);
  w.set(kapu::kObjPrevAngleX, 0);
  size_and_colour(w);
  settle(w, false);
  w.set(kHomeHeading, uint32_t(w.get(kapu::kObjHeading)));
  w.set(kVertical, 0);
  w.set(kSideSpeed, 0);
  w.set(kapu::kObjPrevAngleZ, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kTurnLimit, uint32_t(kTurnStep));
  w.set(kTalking, 0);
  start_idle(m, w);
  return 0;
}

// The walking form's set-up: as the talker's, with the form's record and
// its talk state left as it is.
uint32_t St06_talker_b_init2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  size_and_colour(w);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kFormRecord, kWalkerRecord);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjPrevAngleX, 0);
  settle(w, true);
  w.set(kHomeHeading, uint32_t(w.get(kapu::kObjHeading)));
  w.set(kapu::kObjPrevAngleZ, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kSideSpeed, 0);
  w.set(kTurnLimit, uint32_t(kTurnStep));
  start_idle(m, w);
  return 0;
}

// Turns to the player; facing and with the camera settled, asks for its
// line (the message byte is signed) and talks.
uint32_t St06_talker_b_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!talker_turned_to(m, work, port::load_u16(m, kTalkHeading))) return 0;
  func_80063BC8(m, work + kapu::kObjPos, kTalkKind, kTalkWindow, uint32_t(w.get(kMessage)));
  func_800322A8(m, work, kAnimTalk, 0);
  w.set(kTalking, 1);
  w.set(kapu::kObjState, kStateListen);
  return 0;
}

// The animated prop: set up on its first frame (model 0 of the second
// resource table), then keeps its previous place and animates.
uint32_t St06_talker_b_prop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) != 0) {
    stage_common::save_previous_position(m, work);
    func_80032488(m, work);
    return 0;
  }
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9EC(m, work, 0);
  size_and_colour(w);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

namespace {

using namespace stage_common;

constexpr uint8_t kWholeSubtype = 0xFF;
constexpr uint32_t kTalkingByte = 9;
// The forms by subtype, the walking form's and the talker's states, no
// talk zones, the conversation heading.
constexpr talker_set kSetB{0x80125150, 0x80125130, 0x8012513C, 0,     0, kTalkHeading,
                           kSize,      kTalkKind,  kWholeSubtype, kTalkingByte};
constexpr state_table kWalkerStates{0x80125130};
constexpr state_table kTalkerStates{0x8012513C};
constexpr state_table kSubtypes{0x80125164};

constexpr auto St06_talker_b_main = St06_talker_main;
constexpr auto St06_talker_b_idle = St06_talker_wait;
constexpr auto St06_talker_b_walk = St06_talker_move;
constexpr auto St06_talker_b_listen = St06_talker_talk_wait;
constexpr auto St06_talker_b_turn_back = St06_talker_turn_back;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_talker_b,
    PORT_LIB_FN(0x8010BD58, St06_talker_b_main, kSetB),
    PORT_LIB_FN(0x8010BDEC, Obj_state_dispatch2, kWalkerStates),
    PORT_LIB_FN(0x8010BE28, Obj_state_dispatch2, kTalkerStates),
    PORT_FN(0x8010BE64, St06_talker_b_init),
    PORT_LIB_FN(0x8010BF78, St06_talker_b_idle, kSetB),
    PORT_FN(0x8010C090, St06_talker_b_walk),
    PORT_FN(0x8010C0F4, St06_talker_b_init2),
    PORT_FN(0x8010C20C, St06_talker_b_face),
    PORT_FN(0x8010C2B4, St06_talker_b_listen),
    PORT_FN(0x8010C318, St06_talker_b_turn_back),
    PORT_LIB_FN(0x8010C3CC, Obj_state3_dispatch2, kSubtypes),
    PORT_FN(0x8010C408, St06_talker_b_prop))
