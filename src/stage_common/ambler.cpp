#include "src/stage_common/ambler.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjBehaviour;
using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPosY;
using kapu::kObjPrevPos;
using kapu::kObjPrevPos16;
using kapu::kObjState;

// The Ambler's work.
constexpr field<uint8_t> kAmblerVariant = kapu::kObjSubtype;  // 1 seated, 2 hidden
constexpr field<uint8_t> kAmblerAnimGate = kapu::kObjSubStep;  // 0: skip a tick after a start
constexpr field<uint8_t> kAmblerMessage{12};
constexpr field<int8_t> kAmblerRadius{13};     // x 128 from home; 0: no limit
constexpr field<int8_t> kAmblerSizeClass{14};
constexpr field<uint16_t> kAmblerSizeWord{14};  // the size class and +15
constexpr field<uint16_t> kAmblerStateStep{kObjState.offset};  // state and step in one store
constexpr field<uint32_t> kAmblerStateWord = kapu::kObjStateWord;
constexpr field<int16_t> kAmblerSpeed = kapu::kObjVelX;
constexpr field<int16_t> kAmblerVSpeed = kapu::kObjVelY;
constexpr field<int16_t> kAmblerSideSpeed = kapu::kObjVelZ;
constexpr field<uint32_t> kAmblerSpeeds{kapu::kObjVel};  // speed and vertical speed
constexpr field<int16_t> kAmblerTurnSpeed{100};
constexpr field<int16_t> kAmblerTurnStep{102};
constexpr field<uint32_t> kAmblerMaxHitPoints{176};
constexpr uint32_t kAmblerSight = kapu::kObjTarget;
constexpr field<int16_t> kAmblerScaleX = kapu::kObjScaleX;
constexpr field<int16_t> kAmblerScaleY = kapu::kObjScaleY;
constexpr field<int16_t> kAmblerScaleZ = kapu::kObjScaleZ;
constexpr uint32_t kAmblerTalkPoint = kapu::kObjPartPos;
constexpr field<int16_t> kAmblerContacts{840};
constexpr field<int16_t> kAmblerTargetHeading{842};
constexpr field<int16_t> kAmblerTimer{844};
constexpr field<uint32_t> kAmblerDistance{848};
constexpr field<uint32_t> kAmblerHitWord{852};
constexpr field<uint8_t> kAmblerHitKind{855};   // the hit word's top byte
constexpr uint8_t kHitKnockBack = 0x20;         // bit 0x20000000
constexpr uint8_t kHitHold = 0x02;              // bit 0x02000000
constexpr uint32_t kAmblerTargetPoint = 860;
constexpr field<int16_t> kAmblerTargetY{862};
constexpr field<int16_t> kAmblerDecel{868};
constexpr field<uint32_t> kAmblerDecelWord{868};
constexpr field<int16_t> kAmblerKnockField{872};
constexpr uint32_t kAmblerHome = 876;

// States (+8).
constexpr uint32_t kStateWalk = 1;
constexpr uint32_t kStateSeated = 3;
constexpr uint32_t kStateTalk = 4;
constexpr uint32_t kStateKnockBack = 6;
constexpr uint32_t kStateHidden = 7;

// Animations.
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimWalk = 1;
constexpr uint32_t kAnimHurry = 2;
constexpr uint32_t kAnimSeated = 3;
constexpr uint32_t kAnimRise = 4;  // also the knock-back's

constexpr uint32_t kNormalColour = 0x4210;
constexpr uint32_t kTurnSpeed = 64;
constexpr uint32_t kFar = 0x7FFFFFFF;
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kShadowC = 0;
constexpr uint32_t kContactKind = 2;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;
constexpr int32_t kTargetLift = 30;
constexpr uint32_t kNearDistance = 299;
constexpr uint32_t kBlockDistance = 99;
constexpr int32_t kWalkSpeed = 64;
constexpr int32_t kHurrySpeed = 128;
constexpr uint32_t kRadiusShift = 7;  // the radius counts 128 units
constexpr int32_t kHomeFramesPerRadius = 4;
constexpr uint32_t kBlockedFrames = 60;
constexpr int32_t kContactFrames = 60;
constexpr int32_t kContactTurn = 2000;
constexpr uint32_t kBrightnessStep = 2;

// Walking steps (+9).
constexpr uint32_t kStepStart = 0;
constexpr uint32_t kStepWalk = 1;
constexpr uint32_t kStepStop = 2;
constexpr uint32_t kStepStand = 3;
constexpr uint32_t kStepFaceHome = 10;
constexpr uint32_t kStepWalkHome = 11;
constexpr uint32_t kStepHomeMove = 15;
constexpr uint32_t kStepTurn = 20;

// The box test's shifts {x, y, z, pad}.
constexpr int16_t kSightShifts[4] = {2, 9, 4, 0};
constexpr uint32_t kBehindBit = 0x10;  // the player's point lies behind

// The player.
constexpr uint8_t kPlayerInConversation = 0x40;
constexpr uint32_t kPlayerModeHeld = 3;
constexpr uint32_t kPoseAppear = 48;

// The talk and the scene.
constexpr uint32_t kTalkWindow = 0;
constexpr uint32_t kStageMainGate = 0x12;
constexpr uint32_t kFlagAmblerLeft = 568;
constexpr uint32_t kFlagAppearDone = 569;
constexpr uint32_t kAppearTalkFlags = 2;
constexpr uint32_t kAppearMessage = 5;
constexpr uint32_t kAppearHeading = 2700;
constexpr uint32_t kAppearSpeed = 512;
constexpr uint32_t kAppearFrames = 180;
constexpr int32_t kAppearLift = 50;
constexpr uint32_t kKnockSpeeds = 0x02000200;  // speed 512, vertical 512
constexpr uint32_t kKnockDecel = 24;
constexpr uint32_t kKnockReach = 4096;

void start_anim(module_instance* m, uint32_t work, uint32_t n) { func_800322A8(m, work, n, 0); }

// Starts animation n and gates the next tick.
void start_anim_gated(module_instance* m, uint32_t work, uint32_t n) {
  start_anim(m, work, n);
  guest_rec{m, work}.set(kAmblerAnimGate, 0);
}

// Starts animation n unless it is the current one.
void keep_anim(module_instance* m, uint32_t work, uint32_t n) {
  if (guest_rec{m, work}.get(kObjAnimNumber) != n) start_anim(m, work, n);
}

bool anim_ended(guest_rec w) { return (w.get(kapu::kObjAnimControl) & 0x80) != 0; }

// Counts the timer down; true in the frame it was 1.
bool count_ends(guest_rec w) {
  const int32_t before = w.get(kAmblerTimer);
  w.set(kAmblerTimer, uint32_t(before - 1));
  return before == 1;
}

void undo_move(module_instance* m, uint32_t work) {
  copy8(m, work + kObjPrevPos, work + kObjPos);
  copy8(m, work + kObjPrevPos16, work + kObjPos16);
  copy8(m, work + kObjPrevPos16 + kPosBytes, work + kObjPos16 + kPosBytes);
}

void move_and_land(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, uint32_t(guest_rec{m, work}.get(kAmblerSpeed)), 0, 0);
  Obj_gravity_land(m, work, func_8004B414(m, work));
}

void set_player_drawn(module_instance* m) {
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kObjFlagDrawn);
}

void end_conversation(module_instance* m) {
  const uint32_t flags = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, flags & ~uint32_t(kPlayerInConversation));
}

void refresh_distance(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kAmblerDistance, func_80030254(m, kapu::kPl00Work, work));
}

void state_step(guest_rec w, uint32_t state) { w.set(kAmblerStateStep, state); }

}  // namespace

// The Ambler's frame: keeps the previous values, runs its state, animates
// (one tick skipped after a start), drops its shadow while drawn, enters the
// contact list unless hidden, refreshes its target point while walking and
// clears the hit word.
uint32_t Ambler_main(module_instance* m, const ambler_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kObjPos, work + kObjPrevPos);
  copy8(m, work + kObjPos16, work + kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kapu::kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kObjPos16 + kPosBytes, work + kObjPrevPos16 + kPosBytes);
  run_state(m, c.states, work, kObjState.offset);
  if (w.get(kAmblerAnimGate) != 0)
    func_80032488(m, work);
  else
    w.set(kAmblerAnimGate, 1);
  if (w.get(kObjFlags) & kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  const uint32_t state = w.get(kObjState);
  if (state != kStateHidden) {
    func_80051B68(m, work, kContactKind, kNoContactPoint, 0);
    if (state == kStateWalk) {
      copy8(m, work + kObjPos, work + kAmblerTargetPoint);
      w.set(kAmblerTargetY, uint32_t(w.get(kObjPosY) - kTargetLift));
    }
  }
  w.set(kAmblerHitWord, 0);
  return 0;
}

// State 0: model, size, ground, talk zone, home point; then seated (variant
// 1), hidden (variant 2) or walking.
uint32_t Ambler_init(module_instance* m, const ambler_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAmblerTurnSpeed, kTurnSpeed);
  w.set(field<uint32_t>{kapu::kObjAngles}, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  const uint32_t size = port::load_u16(m, c.sizes + 2 * uint32_t(w.get(kAmblerSizeClass)));
  w.set(kapu::kObjColour, kNormalColour);
  w.set(kAmblerScaleZ, size);
  w.set(kapu::kObjGroundRec, c.body);
  w.set(kAmblerScaleY, size);
  w.set(kAmblerScaleX, size);
  w.set(kObjPosY, func_80048E6C(m, work));
  w.set(kAmblerDistance, kFar);
  w.set(field<uint32_t>{kapu::kObjExamineBox.offset}, c.talk_zone);
  w.set(kAmblerMaxHitPoints, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjAirborne, 0);
  w.set(kAmblerSideSpeed, 0);
  w.set(kAmblerSpeeds, 0);
  w.set(kAmblerSizeWord, 0);
  port::clear_bytes(m, work + kAmblerHitWord.offset, 8);
  w.set(kAmblerContacts, 0);
  w.set(kAmblerStateWord, 0);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kObjPosY)) << 16);
  copy8(m, work + kObjPos, work + kAmblerHome);
  switch (w.get(kAmblerVariant)) {
    case 1:
      start_anim(m, work, kAnimSeated);
      w.set(kObjState, kStateSeated);
      break;
    case 2:
      start_anim(m, work, kAnimHurry);
      w.set(kObjState, kStateHidden);
      w.set(kObjFlags, w.get(kObjFlags) & ~uint32_t(kObjFlagDrawn));
      break;
    default:
      start_anim(m, work, kAnimWalk);
      w.set(kObjState, kStateWalk);
      break;
  }
  return 0;
}

// State 1: a blow starts the knock-back and an address the talk; otherwise
// the walking steps: walk a while (faster near the player, turning at
// random or off walls), stop, stand, and turn home beyond the wander radius.
uint32_t Ambler_walk(module_instance* m, const ambler_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kAmblerHitKind) & kHitKnockBack) {
    func_8001E3F0(m, kBrightnessStep);
    state_step(w, kStateKnockBack);
    return 0;
  }
  if (Npc_talk_start(m, talk_point{c.talk_point}, work) == 1) {
    state_step(w, kStateTalk);
    return 0;
  }
  refresh_distance(m, work);
  switch (w.get(kObjBehaviour)) {
    case kStepStart:
      w.set(kAmblerTimer, rand(m) & 255);
      w.set(kObjBehaviour, kStepWalk);
      [[fallthrough]];
    case kStepWalk: {
      if (Ambler_block_check(m, work) == 0) return 0;
      const bool near = w.get(kAmblerDistance) <= kNearDistance;
      w.set(kAmblerSpeed, near ? kHurrySpeed : kWalkSpeed);
      keep_anim(m, work, near ? kAnimHurry : kAnimWalk);
      func_8002FEA4(m, work, uint32_t(w.get(kAmblerSpeed)), 0, 0);
      const uint32_t contact = func_8004B414(m, work);
      Obj_gravity_land(m, work, contact);
      const int32_t radius = w.get(kAmblerRadius);
      // QUIRK: the radius is a signed byte: a negative one sends the Ambler
      // home at once, for a negative time.
      if (radius != 0 &&
          radius < int32_t(func_800302E4(m, work + kObjPos, work + kAmblerHome) >> kRadiusShift)) {
        w.set(kAmblerSpeed, kHurrySpeed);
        keep_anim(m, work, kAnimHurry);
        w.set(kObjBehaviour, kStepFaceHome);
        w.set(kAmblerTimer, uint32_t(radius * kHomeFramesPerRadius));
        return 0;
      }
      Walker_turn_step_set(m, work, contact);
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + w.get(kAmblerTurnStep)) & 0xFFF);
      Ambler_wander_timer(m, work, contact);
      if (w.get(kAmblerVSpeed) != 0) return 0;
      if (w.get(kAmblerTimer) != 0) {
        w.set(kAmblerTimer, uint32_t(w.get(kAmblerTimer) - 1));
        return 0;
      }
      // MENDED: the console raised the step here even when the contact
      // turn had just set step 20, giving step 21, which no step handles:
      // the Ambler froze until a talk or a blow. The turn keeps its step
      // (AmblerTest.AContactTurnInTheFrameTheWalkEndsKeepsTheTurn).
      if (w.get(kObjBehaviour) != kStepTurn) w.set(kObjBehaviour, kStepStop);
      w.set(kAmblerTimer, (rand(m) & 31) + 1);
      return 0;
    }
    case kStepStop:
      if (anim_ended(w)) {
        start_anim(m, work, kAnimStand);
        w.set(kAmblerSpeeds, 0);
        w.set(kObjBehaviour, kStepStand);
      }
      [[fallthrough]];
    case kStepStand:
      if (count_ends(w)) w.set(kObjBehaviour, kStepStart);
      return 0;
    case kStepFaceHome: {
      const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, work + kAmblerHome,
                                              uint32_t(w.get(kObjHeading)),
                                              uint32_t(w.get(kAmblerTurnSpeed))));
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + t) & 0xFFF);
      if (t == 0) w.set(kObjBehaviour, kStepWalkHome);
      return 0;
    }
    case kStepWalkHome:
      if (Ambler_block_check(m, work) == 0) return 0;
      [[fallthrough]];
    case kStepHomeMove:
      move_and_land(m, work);
      if (count_ends(w)) w.set(kObjBehaviour, kStepStart);
      return 0;
    case kStepTurn: {
      const int32_t t = port::sext16(func_80031D5C(m, uint32_t(w.get(kAmblerTargetHeading)),
                                                   uint32_t(w.get(kObjHeading)),
                                                   uint32_t(w.get(kAmblerTurnSpeed))));
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + t) & 0xFFF);
      if (t == 0) w.set(kObjBehaviour, kStepWalk);
      return 0;
    }
    default:
      return 0;
  }
}

// 1 when the Ambler may walk on: the player farther than 99, or behind it.
// Otherwise this frame's move is undone; it stands, and after more than 60
// such frames turns about.
uint32_t Ambler_block_check(module_instance* m, uint32_t work) {
  constexpr uint32_t kOut = 0;
  constexpr uint32_t kShifts = 16;
  fn_frame f(m, 32);
  guest_rec w{m, work};
  if (w.get(kAmblerDistance) > kBlockDistance) return 1;
  copy8(m, work + kAmblerTalkPoint, work + kAmblerSight);
  copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
  for (uint32_t i = 0; i < 4; ++i) port::store_u16(m, f.local(kShifts) + 2 * i, uint16_t(kSightShifts[i]));
  port::clear_bytes(m, f.local(kOut), kapu::kVectorSize);
  if (func_80030418(m, work, kapu::kPl00Work, f.local(kShifts), f.local(kOut)) & kBehindBit)
    return 1;
  undo_move(m, work);
  if (w.get(kObjAnimNumber) != kAnimStand) {
    start_anim_gated(m, work, kAnimStand);
  } else {
    w.set(kAmblerAnimGate, w.get(kAmblerAnimGate) + 1);
    if (w.get(kAmblerAnimGate) > kBlockedFrames) {
      start_anim(m, work, kAnimWalk);
      w.set(kObjBehaviour, kStepTurn);
      w.set(kAmblerTargetHeading, (uint32_t(w.get(kObjHeading)) & 0xFFF) ^ 0x800);
    }
  }
  return 0;
}

// Contact frames count up; after more than 60 the Ambler turns away by
// 2000 to 2063.
uint32_t Ambler_wander_timer(module_instance* m, uint32_t work, uint32_t contact) {
  fn_frame f(m);
  if (contact == 0) return 0;
  guest_rec w{m, work};
  w.set(kAmblerContacts, uint32_t(w.get(kAmblerContacts) + 1));
  if (w.get(kAmblerContacts) > kContactFrames) {
    w.set(kAmblerContacts, 0);
    w.set(kObjBehaviour, kStepTurn);
    w.set(kAmblerTargetHeading, ((rand(m) & 63) + w.get(kObjHeading) + kContactTurn) & 0xFFF);
  }
  return 0;
}

// State 3, seated: gets up when the player comes within 299, then walks.
uint32_t Ambler_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  refresh_distance(m, work);
  switch (w.get(kObjBehaviour)) {
    case 0:
      if (w.get(kAmblerDistance) <= kNearDistance) {
        start_anim_gated(m, work, kAnimRise);
        w.set(kObjBehaviour, 1);
      }
      break;
    case 1:
      if (anim_ended(w)) {
        start_anim_gated(m, work, kAnimStand);
        state_step(w, kStateWalk);
      }
      break;
    default:
      break;
  }
  return 0;
}

// State 4, the conversation: once the camera has settled its message opens;
// when the window closes the camera returns and the Ambler walks on (one
// seated in animation 3 stays). In stage 0x12 message 0 answered with the
// first choice hides the Ambler and releases it.
uint32_t Ambler_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case 0:
      if (w.get(kObjAnimNumber) != kAnimSeated) {
        start_anim_gated(m, work, kAnimStand);
        w.set(kObjBehaviour, 1);
      }
      [[fallthrough]];
    case 1:
      w.set(kObjHeading, uint32_t(w.get(kObjHeading)) & 0xFFF);
      if (func_8003A13C(m) != 0) return 0;
      MojiTaskExec2(m, kTalkWindow, w.get(kAmblerMessage));
      w.set(kObjBehaviour, w.get(kObjBehaviour) + 1);
      return 0;
    case 2: {
      const uint32_t mask = load_u32(m, kapu::kMojiMask);
      if (mask & kapu::kMaskWindow0Open) return 0;
      const bool release = (mask & kapu::kMaskAnswer) == 0 &&
                           port::load_u8(m, kapu::kStageByte) == kStageMainGate &&
                           w.get(kAmblerMessage) == 0;
      w.set(kObjBehaviour, release ? 20 : 3);
      return 0;
    }
    case 3:
    case 21:
      func_80039E18(m);
      w.set(kObjBehaviour, w.get(kObjBehaviour) + 1);
      return 0;
    case 4:
      if (func_8003A13C(m) != 0) return 0;
      end_conversation(m);
      set_player_drawn(m);
      if (w.get(kObjAnimNumber) != kAnimSeated) state_step(w, kStateWalk);
      return 0;
    case 20:
      w.set(kObjBehaviour, 21);
      w.set(kObjFlags, w.get(kObjFlags) & ~uint32_t(kObjFlagDrawn));
      return 0;
    case 22:
      if (func_8003A13C(m) != 0) return 0;
      end_conversation(m);
      Sce_flag_on(m, kFlagAmblerLeft);
      set_player_drawn(m);
      func_80031824(m, work);
      return 0;
    default:
      return 0;
  }
}

// State 6, the knock-back: slides along the player's facing at 512, losing
// 24 a frame, never ending further than 4096 from home; held still on
// frames whose hit word holds it; walks on when animation 4 ends.
uint32_t Ambler_knockback(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t step = w.get(kObjBehaviour);
  if (step == 0) {
    w.set(kObjHeading, uint32_t(port::load_s16(m, kapu::kPl0Facing)));
    w.set(kAmblerKnockField, 0);
    w.set(kAmblerSpeeds, kKnockSpeeds);
    w.set(kAmblerDecelWord, kKnockDecel);
    start_anim_gated(m, work, kAnimRise);
    w.set(kObjBehaviour, 1);
  } else if (step != 1) {
    return 0;
  }
  if (w.get(kAmblerHitKind) & kHitHold) {
    undo_move(m, work);
    if (w.get(kObjAnimNumber) != kAnimStand) start_anim_gated(m, work, kAnimStand);
    return 0;
  }
  func_8002FEA4(m, work, uint32_t(w.get(kAmblerSpeed)), 0, 0);
  const uint32_t contact = func_8004B414(m, work);
  if (contact != 0) func_8004AC8C(m, work + kapu::kObjVel, contact);
  const int32_t speed = w.get(kAmblerSpeed), decel = w.get(kAmblerDecel);
  if ((decel < 0 ? -decel : decel) < (speed < 0 ? -speed : speed)) {
    w.set(kAmblerSpeed, uint32_t(speed < 0 ? speed + decel : speed - decel));
  } else {
    w.set(kAmblerDecel, 0);
    w.set(kAmblerSpeed, 0);
  }
  if (func_800302E4(m, work + kObjPos, work + kAmblerHome) > kKnockReach) undo_move(m, work);
  Obj_gravity_land(m, work, contact);
  if (!anim_ended(w)) return 0;
  start_anim(m, work, kAnimStand);
  w.set(kAmblerSideSpeed, 0);
  w.set(kAmblerSpeeds, 0);
  state_step(w, kStateWalk);
  w.set(kAmblerAnimGate, 0);
  return 0;
}

// State 7, the hidden start: holds the player, takes its place after any
// fade with message 5 queued, walks off at heading 2700 and, when the talk
// has ended, releases the player and becomes an ordinary walker.
uint32_t Ambler_appear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        store_u8(m, kapu::kPl0Mode, kPlayerModeHeld);
        store_u8(m, kapu::kPl0State, 0);
        store_u32(m, kapu::kPl0ParamWord, 0);
        w.set(kObjBehaviour, 1);
      }
      return 0;
    case 1:
      store_u8(m, kapu::kPl0HoldAnim, kPoseAppear);
      w.set(kObjBehaviour, 2);
      [[fallthrough]];
    case 2:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) return 0;
      func_80063BC8(m, work + kObjPos, kAppearTalkFlags, kTalkWindow, kAppearMessage);
      w.set(kObjHeading, kAppearHeading);
      w.set(kAmblerSpeed, kAppearSpeed);
      w.set(kAmblerTimer, kAppearFrames);
      w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
      copy8(m, kapu::kPl0Pos, work + kAmblerHome);
      copy8(m, kapu::kPl0Pos, work + kObjPrevPos);
      copy8(m, kapu::kPl0Pos, work + kObjPos);
      copy8(m, kapu::kPl0Pos16, work + kObjPos16);
      copy8(m, kapu::kPl0Pos16, work + kObjPrevPos16);
      copy8(m, kapu::kPl0Pos16 + kPosBytes, work + kObjPos16 + kPosBytes);
      copy8(m, kapu::kPl0Pos16 + kPosBytes, work + kObjPrevPos16 + kPosBytes);
      w.set(kObjPosY, uint32_t(port::load_s16(m, kapu::kPl0PosY) - kAppearLift));
      w.set(kObjBehaviour, w.get(kObjBehaviour) + 1);
      return 0;
    case 3:
      if (count_ends(w)) w.set(kObjBehaviour, 4);
      [[fallthrough]];
    case 4:
      move_and_land(m, work);
      if (port::load_u8(m, kapu::kTalkReq) != 0) return 0;
      func_80042314(m, kapu::kPl00Work);
      set_player_drawn(m);
      Sce_flag_on(m, kFlagAppearDone);
      w.set(kObjState, kStateWalk);
      w.set(kObjBehaviour, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace stage_common
