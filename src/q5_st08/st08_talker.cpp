// Downtown's talker: a character that stands cycling through its idle
// animations; addressed, it sends one talk request, starts event 87 with its
// partner, or holds a conversation with the camera on its partner. In the
// event the script moves and animates it through three fields.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {

uint32_t St08_partner_find(module_instance* m);

namespace {

constexpr uint32_t kStates = 0x80113B3C;
constexpr uint32_t kIdleList = 0x80113B1C;  // {animation, frames} pairs, 255 ends
constexpr uint32_t kDataBlock = 0x80113B24;
constexpr uint32_t kListEnd = 255;

constexpr field<uint8_t> kTalkSubState = kapu::kObjSubState;
constexpr field<int8_t> kCastAnim{13};
constexpr field<uint8_t> kCastAnimRequest{14};
constexpr field<uint32_t> kDataWord{16};
constexpr field<int16_t> kScaleX = kapu::kObjScaleX;
constexpr field<int16_t> kScaleY = kapu::kObjScaleY;
constexpr field<int16_t> kScaleZ = kapu::kObjScaleZ;
constexpr field<uint16_t> kColour = kapu::kObjColour;
constexpr field<uint32_t> kSetupClearedWord{840};  // cleared by the set-up
constexpr field<uint8_t> kIdleAnim{856};
constexpr field<uint8_t> kIdleFrames{857};
constexpr field<uint8_t> kIdlePair{858};
constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kColourPlain = 0x4210;
constexpr int32_t kScale = 512;
constexpr uint32_t kShadowSize = 60, kShadowC = 512;

// The partner: a 960-byte work of class 80.
constexpr uint32_t kPartnerClass = 80;
constexpr uint32_t kPoolEnd = 0x800A2D08;

// Addressed: flag 54 sends request 26, flag 1353 starts event 87 with the
// talker and its partner, else the conversation (request 20).
constexpr uint32_t kFlagOneLine = 54, kFlagEvent = 1353;
constexpr uint32_t kOneLineMessage = 26, kTalkMessage = 20;
constexpr uint32_t kEvent = 87;
constexpr uint32_t kInConversation = 0x40;  // of the player's action flags
constexpr uint32_t kIdle = 0, kCast = 2;

// The conversation camera: above the partner's side, distance 263.
constexpr int32_t kEyeX = 32, kEyeY = -121, kEyeZ = 24;
constexpr uint32_t kEyeDistance = 263, kEyePitch = 18;
constexpr int32_t kHalfTurn = 2048;

void set_idle_pair(module_instance* m, uint32_t work, uint32_t pair) {
  guest_rec w{m, work};
  w.set(kIdlePair, pair);
  w.set(kIdleAnim, load_u8(m, kIdleList + 2 * pair));
  w.set(kIdleFrames, load_u8(m, kIdleList + 2 * pair + 1));
  func_800322A8(m, work, w.get(kIdleAnim), 0);
}

void show(module_instance* m, uint32_t at, bool on) {
  const uint32_t v = load_u8(m, at);
  store_u8(m, at, on ? (v | kDrawn) : (v & ~kDrawn));
}

bool camera_moving(module_instance* m) { return func_8003A13C(m) == 1; }

}  // namespace

// The first 960-byte work of class 80. QUIRK: none gives the address just
// past the pool, which the callers read as a work.
uint32_t St08_partner_find(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kapu::kPoolWork960.count; ++i) {
    guest_rec w{m, kapu::kPoolWork960.base + kapu::kPoolWork960.size * i};
    if (w.get(kapu::kObjFlags) != 0 && w.get(kapu::kObjClass) == kPartnerClass) return w.addr;
  }
  return kPoolEnd;
}

// Set-up: shown, its model by class, scale and colour, the idle list from
// its first pair.
uint32_t St08_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  port::clear_bytes(m, work + kapu::kObjAngleZ.offset, 4);
  w.set(kapu::kObjAngleX, 0);
  w.set(kScaleX, uint32_t(kScale));
  w.set(kScaleY, uint32_t(kScale));
  w.set(kScaleZ, uint32_t(kScale));
  w.set(kColour, kColourPlain);
  port::clear_bytes(m, work + 112, 8);
  port::clear_bytes(m, work + 100, 4);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kIdlePair, 0);
  stage_common::copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  stage_common::copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kapu::kObjPrevPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPrevPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPrevPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  set_idle_pair(m, work, 0);
  w.set(kSetupClearedWord, 0);
  w.set(kDataWord, kDataBlock);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Idle: answers the player's address by the flags, else steps the idle
// list (a pair of n frames lasts n + 1 frames) and draws.
uint32_t St08_talker_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
    if (flag_set(m, kFlagOneLine)) {
      func_80063BC8(m, work + kapu::kObjPos, 0, 0, kOneLineMessage);
    } else if (flag_set(m, kFlagEvent)) {
      func_8001DDE4(m, kEvent);
      store_u32(m, kapu::kEventCastSlots, work);
      store_u32(m, kapu::kEventCastSlots + 4, St08_partner_find(m));
      w.set(kapu::kObjBehaviour, kCast);
    } else {
      store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) | kInConversation);
      w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
    }
    return 0;
  }
  if (w.get(kIdleFrames) != 0) {
    w.set(kIdleFrames, w.get(kIdleFrames) - 1);
    func_80032488(m, work);
  } else {
    uint32_t pair = w.get(kIdlePair) + 1;
    if (load_u8(m, kIdleList + 2 * pair) == kListEnd) pair = 0;
    set_idle_pair(m, work, pair);
  }
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// The conversation: the camera to the partner with the player and the
// talker hidden, talk request 20, the camera back, then idle again from
// the list's first pair.
uint32_t St08_talker_talk(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec w{m, work};
  switch (w.get(kTalkSubState)) {
    case 0: {
      const guest_rec p{m, St08_partner_find(m)};
      guest_rec eye{m, f.local(0)};
      eye.set(kapu::kVecX, uint32_t(p.get(kapu::kObjPosX) + kEyeX));
      eye.set(kapu::kVecY, uint32_t(p.get(kapu::kObjPosY) + kEyeY));
      eye.set(kapu::kVecZ, uint32_t(p.get(kapu::kObjPosZ) + kEyeZ));
      func_80039FAC(m, eye.addr, kEyeDistance, uint32_t(p.get(kapu::kObjHeading) - kHalfTurn),
                    kEyePitch);
      show(m, kPl00Work, false);
      show(m, work, false);
      break;
    }
    case 1:
      if (camera_moving(m)) return 0;
      func_80063BC8(m, work + kapu::kObjPos, 1, 0, kTalkMessage);
      break;
    case 2:
      if (load_u8(m, kapu::kTalkReqActive) != 0) return 0;
      func_80039E18(m);
      show(m, kPl00Work, true);
      show(m, work, true);
      break;
    case 3:
      if (camera_moving(m)) return 0;
      store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~kInConversation);
      set_idle_pair(m, work, 0);
      w.set(kTalkSubState, 0);
      w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) - 1);
      return 0;
    default:
      return 0;
  }
  w.set(kTalkSubState, w.get(kTalkSubState) + 1);
  return 0;
}

// In event 87: moves at the speed the script gives, on the ground, and
// starts the animation the script requests.
uint32_t St08_talker_cast(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t speed = w.get(kapu::kObjVelX);
  if (speed != 0) {
    func_8002FEA4(m, work, uint32_t(speed), 0, 0);
    const uint32_t y = func_80048E6C(m, work);
    w.set(kapu::kObjPosY, y);
    w.set(kapu::kObjPos16Y, y << 16);
  }
  if (w.get(kCastAnimRequest) != 0) {
    func_800322A8(m, work, uint32_t(w.get(kCastAnim)), 0);
    w.set(kCastAnimRequest, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

// The talker's class routine: its state, then its shadow while shown.
uint32_t St08_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  stage_common::run_state(m, kStates, work, kapu::kObjState.offset);
  if (guest_rec{m, work}.get(kapu::kObjFlags) & kDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;
using stage_common::Obj_state9_dispatch;

namespace q5_st08 {
namespace {
// The talker's behaviours by +9.
constexpr stage_common::state_table kTalkerBehaviours{0x80113B30};
constexpr auto Obj_release_self = stage_common::Obj_work960_release;
}  // namespace
}  // namespace q5_st08

PORT_GAME_FILE(st08_talker,
    PORT_FN(0x80107FF8, St08_partner_find),
    PORT_FN(0x80108040, St08_talker_init),
    PORT_FN(0x80108180, St08_talker_idle),
    PORT_FN(0x801082F0, St08_talker_talk),
    PORT_FN(0x801084C0, St08_talker_cast),
    PORT_LIB_FN(0x80108540, Obj_state9_dispatch, kTalkerBehaviours),
    PORT_FN(0x8010857C, Obj_release_self),
    PORT_FN(0x8010859C, St08_talker_main))
