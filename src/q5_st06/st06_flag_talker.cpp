// The figure whose conversation sets scenario flag 1541 (the room routine
// then starts event 13): its start-up, its frame with the talk test, the
// behaviour by +9 and the turned upper part, and the behaviours that walk
// it to a waypoint and turn its upper part to a point (flags 1544, 1545).
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

uint32_t St06_flag_talker_main(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;

constexpr uint32_t kBehaviours = 0x80125374;
constexpr uint32_t kCollision = 0x80125384;
constexpr uint32_t kTalkZone = 0x80125390;
constexpr uint32_t kWaypoints = 0x8012539C;  // x, y, z and the turn limit, 8 bytes each
constexpr uint32_t kWaypointBytes = 8;
constexpr uint32_t kTurnPoint = 0x801253AC;
constexpr uint32_t kArrivalRadii = 0x801253B4;  // squared, one word per walk waypoint
constexpr uint32_t kStartPos16 = 0x8012BA50;

constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kStep2 = kapu::kObjSubStep;
constexpr field<int8_t> kWaypoint{13};
constexpr field<uint32_t> kZone{16};
constexpr field<uint32_t> kSpeeds{68};  // forward and vertical speed
constexpr field<uint32_t> kSpeeds2{72};  // side speed and the halfword after it
constexpr field<int16_t> kForward = kapu::kObjVelX;
constexpr field<int16_t> kTurnLimit{100};
constexpr field<int16_t> kHpBefore{178};
constexpr field<uint8_t> kFrameEvent = kapu::kObjAnimEvent;
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimLast = kapu::kObjAnimPrev;
constexpr field<uint16_t> kTalkFlags{840};
constexpr field<int16_t> kRandom{842};
constexpr field<uint32_t> kSetupClearedWord{844};  // cleared by the set-up
constexpr field<int16_t> kUpperAngle{850};
constexpr uint32_t kAhead = 852;  // the point 256 ahead of the start
constexpr field<int16_t> kWpX{0};
constexpr field<int16_t> kWpZ{4};
constexpr field<int16_t> kWpLimit{6};

constexpr uint16_t kAddressable = 2, kResetRequest = 1;
constexpr uint32_t kFlagTalked = 1541, kFlagWalked = 1544, kFlagTurned = 1545;
constexpr uint32_t kScale = 538;
constexpr uint32_t kColour = 0x4210;
constexpr int16_t kHitPoints = 128;
constexpr uint32_t kAheadDistance = 256;
constexpr uint32_t kUpperAnglePad = 0x1F800132;
constexpr uint32_t kDrawMode = 3, kShadowSize = 48, kShadowDepth = 512;
constexpr uint8_t kAnimStand = 0, kAnimWalk = 1;
constexpr int16_t kWalkSpeed = 44;
constexpr int16_t kUpperTurnLimit = 32;
constexpr uint32_t kFootstep = 215;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint8_t kStepStart = 0, kStepRunning = 1, kStepDone = 2;

// The talk test: flag 1541 once the player addresses the figure, the
// target taken back.
void talk_test(module_instance* m, uint32_t work) {
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return;
  Sce_flag_on(m, kFlagTalked);
  store_u32(m, kapu::kPl0ExamineTarget, 0);
}

}  // namespace

// State 0: the model, scale and records, the point 256 ahead, hit points
// 128; behaviour 0 for subtype 0 (else 1), then the first frame at once.
uint32_t St06_flag_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kSetupClearedWord, 0);
  w.set(kTalkFlags, kAddressable);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  for (uint32_t i = 0; i < 16; i += 4) store_u32(m, kStartPos16 + i, load_u32(m, work + kapu::kObjPos16 + i));
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, work + kAhead + i, load_u32(m, work + kObjPos + i));
  func_8002FFC4(m, work + kAhead, kStartPos16, uint32_t(w.get(kObjHeading)), kAheadDistance, 0, 0);
  w.set(stage_common::kWorkStartHitPoints, kHitPoints);
  w.set(kHpBefore, kHitPoints);
  w.set(stage_common::kWorkHitPoints, kHitPoints);
  w.set(kUpperAngle, 0);
  w.set(kapu::kObjGroundRec, kCollision);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kSpeeds, 0);
  w.set(kSpeeds2, 0);
  w.set(kZone, kTalkZone);
  w.set(kSubState, 0);
  w.set(kStep2, 0);
  w.set(kapu::kObjState, 1);
  w.set(kBehaviour, w.get(kapu::kObjSubtype) != 0 ? 1 : 0);
  func_800322A8(m, work, kAnimStand, 0);
  St06_flag_talker_main(m, work);
  return 0;
}

// State 1: the talk test while addressable, the behaviour of +9, a reset
// asked for, the animation, the turned upper part, the draw entry and
// shadow.
uint32_t St06_flag_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColour);
  w.set(kAnimLast, w.get(kAnimWanted));
  stage_common::save_previous_position(m, work);
  w.set(kRandom, rand(m));
  if (w.get(kTalkFlags) & kAddressable) talk_test(m, work);
  // QUIRK: the behaviour byte indexes the table unchecked.
  stage_common::run_state(m, kBehaviours, work, kBehaviour.offset);
  if (w.get(kTalkFlags) & kResetRequest) {
    w.set(kBehaviour, 0);
    w.set(kSubState, 0);
    w.set(kStep2, 0);
    w.set(kTalkFlags, w.get(kTalkFlags) & ~uint32_t(kResetRequest));
  }
  if (w.get(kAnimWanted) == w.get(kAnimLast)) {
    func_80032538(m, work);
  } else {
    func_80032304(m, work, w.get(kAnimWanted), 0);
  }
  port::store_u16(m, kUpperAnglePad, uint32_t(w.get(kUpperAngle)));
  func_8003346C(m, work);
  if (w.get(kObjFlags) & 1) func_80051B68(m, work, kDrawMode, uint32_t(-1), 0);
  if (w.get(kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  return 0;
}

// Turns the upper part toward the fixed point, 32 a frame; flag 1545 when
// it faces it.
uint32_t St06_flag_talker_turn_to_point(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t limit;
  switch (w.get(kSubState)) {
    case kStepStart:
      w.set(kAnimWanted, kAnimStand);
      w.set(kSubState, kStepRunning);
      w.set(kTurnLimit, kUpperTurnLimit);
      limit = kUpperTurnLimit;
      break;
    case kStepRunning:
      limit = w.get(kTurnLimit);
      break;
    default:
      return 0;
  }
  const uint32_t facing = (uint32_t(w.get(kObjHeading)) + uint32_t(w.get(kUpperAngle))) & kHeadingMask;
  const uint32_t t = func_80031BEC(m, work + kObjPos, kTurnPoint, facing, uint32_t(limit));
  w.set(kUpperAngle, (uint32_t(w.get(kUpperAngle)) + t) & kHeadingMask);
  if ((t & 0xFFFF) == 0) {
    w.set(kAnimWanted, kAnimStand);
    w.set(kSubState, kStepDone);
    Sce_flag_on(m, kFlagTurned);
  }
  return 0;
}

// Walks to waypoint +13 with footsteps; flag 1544 on the first frame
// within its radius (the position is not snapped).
uint32_t St06_flag_talker_walk_to(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the waypoint index is a signed byte, unchecked.
  const uint32_t wp = kWaypoints + uint32_t(int32_t(w.get(kWaypoint)) * int32_t(kWaypointBytes));
  const guest_rec p{m, wp};
  switch (w.get(kSubState)) {
    case kStepStart:
      w.set(kAnimWanted, kAnimWalk);
      w.set(kSubState, kStepRunning);
      w.set(kForward, kWalkSpeed);
      w.set(kTurnLimit, p.get(kWpLimit));
      break;
    case kStepRunning: {
      if (w.get(kFrameEvent) != 0) Sound_call(m, kFootstep, 0, 0);
      const uint32_t t =
          func_80031BEC(m, work + kObjPos, wp, uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnLimit)));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & kHeadingMask);
      func_8002FEA4(m, work, uint32_t(w.get(kForward)), uint32_t(w.get(kapu::kObjVelY)),
                    uint32_t(w.get(kapu::kObjVelZ)));
      const int32_t dx = w.get(kapu::kObjPosX) - p.get(kWpX);
      const int32_t dz = w.get(kapu::kObjPosZ) - p.get(kWpZ);
      const uint32_t d2 = uint32_t(dx) * uint32_t(dx) + uint32_t(dz) * uint32_t(dz);
      const uint32_t radius = load_u32(m, kArrivalRadii + 4 * uint32_t(int32_t(w.get(kWaypoint))));
      if (d2 < radius) {
        w.set(kForward, 0);
        w.set(kAnimWanted, kAnimStand);
        w.set(kSubState, kStepDone);
        Sce_flag_on(m, kFlagWalked);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// Flag 1541 when the player addresses the figure; always 1.
uint32_t St06_flag_talker_talk_flag(module_instance* m, uint32_t work) {
  fn_frame f(m);
  talk_test(m, work);
  return 1;
}

namespace {

constexpr stage_common::state_table kStates{0x80125368};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_state_dispatch2;

PORT_GAME_FILE(st06_flag_talker,
    PORT_LIB_FN(0x80111EA8, Obj_state_dispatch2, kStates),
    PORT_FN(0x80111EE4, St06_flag_talker_init),
    PORT_FN(0x8011201C, St06_flag_talker_main),
    PORT_FN(0x8011227C, St06_flag_talker_turn_to_point),
    PORT_FN(0x8011232C, St06_flag_talker_walk_to),
    PORT_FN(0x80112488, St06_flag_talker_talk_flag))
