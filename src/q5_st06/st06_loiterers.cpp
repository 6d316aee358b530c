// The square's loiterers: figures that stand on the ground where they were
// placed, play the animation their routines ask for, and (the talking
// subtype) turn to the player who addresses them and say one message. The
// stage carries two copies with their own tables, shadow and message.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {

// A copy's routines by subtype, talk zone, talk camera point, shadow size
// and message.
struct loiterer_copy {
  uint32_t routines;
  uint32_t zone;
  uint32_t point;
  uint32_t shadow;
  uint32_t message;
};

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u32;
using port::store_u8;
using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;

constexpr field<int16_t> kTurnLimit{100};
constexpr field<uint32_t> kZone{16};
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimLast = kapu::kObjAnimPrev;
constexpr field<uint16_t> kAnimPair{172};  // wanted and last as one halfword
constexpr uint16_t kAnimFresh = 0xFF00;    // 0 wanted, 255 last: 0 starts at once
constexpr field<int16_t> kTalkPointX{384};
constexpr field<int16_t> kTalkPointY{386};
constexpr field<int16_t> kTalkPointZ{388};

constexpr uint32_t kScale = 512, kColour = 0x4210, kShadowDepth = 512;
constexpr uint32_t kDrawPlain = 1;
constexpr int32_t kTalkPointLift = 32;
constexpr uint32_t kCameraDistance = 256;
constexpr uint32_t kHalfTurn = 2048;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint8_t kPlayerHeld = 0x80;
constexpr uint32_t kWindow0Busy = 0x08;  // text window 0 still runs
constexpr uint8_t kAnimTalk = 8;
constexpr uint32_t kTalkWindow = 0;
constexpr uint8_t kSetUp = 0, kListen = 1, kTurnTo = 2, kTalk = 3, kCameraBack = 4;

}  // namespace

uint32_t St06_loiterer_init(module_instance* m, const loiterer_copy& c, uint32_t work);

// Every frame: the previous position, the subtype's routine, the
// animation asked for (started when it changed, else stepped) and the
// shadow.
uint32_t St06_loiterer_main(module_instance* m, const loiterer_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  // QUIRK: the subtype indexes the table unchecked.
  stage_common::run_state(m, c.routines, work, kapu::kObjSubtype.offset);
  if (w.get(kAnimWanted) == w.get(kAnimLast)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kAnimWanted), 0);
  }
  if (w.get(kObjFlags) & kObjFlagDrawn) func_8002C8CC(m, work, c.shadow, kShadowDepth, 0);
  w.set(kAnimLast, w.get(kAnimWanted));
  return 0;
}

// The standing subtype: set up once.
uint32_t St06_loiterer_init_once(module_instance* m, const loiterer_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjState) != 0) return 0;
  St06_loiterer_init(m, c, work);
  w.set(kObjState, 1);
  return 0;
}

// The set-up: the model on the ground, animation 0 asked for.
uint32_t St06_loiterer_init(module_instance* m, const loiterer_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const uint32_t y = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, y);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kZone, c.zone);
  w.set(kAnimPair, kAnimFresh);
  w.set(kapu::kObjPos16Y, y << 16);
  return 0;
}

// Takes up the player's talk: the player held, the camera on the talk
// point, a turn limit of an eighth of the angle to the player; 1 when the
// player addressed this work.
uint32_t St06_loiterer_talk_start(module_instance* m, const loiterer_copy& c, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
  guest_rec w{m, work};
  const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)), kHalfTurn));
  w.set(kTurnLimit, (t < 0 ? -t : t) >> 3);
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  store_u8(m, kapu::kPl0Flags, load_u8(m, kapu::kPl0Flags) & ~uint32_t(kObjFlagDrawn));
  store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) | kPlayerHeld);
  store_u32(m, c.point, uint32_t(w.get(kTalkPointX)));
  store_u32(m, c.point + 4, uint32_t(w.get(kTalkPointY) - kTalkPointLift));
  store_u32(m, c.point + 8, uint32_t(w.get(kTalkPointZ)));
  const uint32_t h = func_80031198(m, kapu::kPl0Pos, work + kObjPos);
  func_80039FAC(m, c.point, kCameraDistance, h + kHalfTurn, load_u32(m, kapu::kCameraPitchParam));
  return 1;
}

// The talking subtype: set up, wait to be addressed, turn to the player,
// say the message, give the camera back and let the player go.
uint32_t St06_loiterer_talk(module_instance* m, const loiterer_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case kSetUp:
      St06_loiterer_init(m, c, work);
      w.set(kObjState, kListen);
      break;
    case kListen:
      if (St06_loiterer_talk_start(m, c, work) == 1) w.set(kObjState, kTurnTo);
      break;
    case kTurnTo: {
      const uint32_t t = func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)),
                                       uint32_t(w.get(kTurnLimit)));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & kHeadingMask);
      if ((t & 0xFFFF) == 0 && func_8003A13C(m) == 0) {
        MojiTaskExec2(m, kTalkWindow, c.message);
        w.set(kAnimWanted, kAnimTalk);
        w.set(kObjState, kTalk);
      }
      break;
    }
    case kTalk:
      if ((load_u8(m, kapu::kTextFlagsByte) & kWindow0Busy) == 0) {
        func_80039E18(m);
        w.set(kObjState, kCameraBack);
      }
      break;
    case kCameraBack:
      if (func_8003A13C(m) == 0) {
        store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~uint32_t(kPlayerHeld));
        store_u8(m, kapu::kPl0Flags, load_u8(m, kapu::kPl0Flags) | kObjFlagDrawn);
        w.set(kObjState, kListen);
      }
      break;
    default:
      break;
  }
  func_80051B68(m, work, kDrawPlain, uint32_t(-1), 0);
  return 0;
}

namespace {

constexpr loiterer_copy kCopy1{0x801251F0, 0x801251F8, 0x8012BA40, 48, 20};
constexpr loiterer_copy kCopy2{0x80125404, 0x8012540C, 0x8012BA78, 80, 19};

}  // namespace

constexpr auto St06_loiterer2_main = St06_loiterer_main;
constexpr auto St06_loiterer2_init_once = St06_loiterer_init_once;
constexpr auto St06_loiterer2_talk = St06_loiterer_talk;
constexpr auto St06_loiterer2_init = St06_loiterer_init;
constexpr auto St06_loiterer2_talk_start = St06_loiterer_talk_start;

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_loiterers,
    PORT_LIB_FN(0x8010ECE8, St06_loiterer_main, kCopy1),
    PORT_LIB_FN(0x8010EDEC, St06_loiterer_init_once, kCopy1),
    PORT_LIB_FN(0x8010EE38, St06_loiterer_talk, kCopy1),
    PORT_LIB_FN(0x8010EF94, St06_loiterer_init, kCopy1),
    PORT_LIB_FN(0x8010F024, St06_loiterer_talk_start, kCopy1),
    PORT_LIB_FN(0x8011320C, St06_loiterer2_main, kCopy2),
    PORT_LIB_FN(0x80113310, St06_loiterer2_init_once, kCopy2),
    PORT_LIB_FN(0x8011335C, St06_loiterer2_talk, kCopy2),
    PORT_LIB_FN(0x801134B8, St06_loiterer2_init, kCopy2),
    PORT_LIB_FN(0x80113548, St06_loiterer2_talk_start, kCopy2))
