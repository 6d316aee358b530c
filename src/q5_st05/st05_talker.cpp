#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_talker.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimControl;
using kapu::kObjAnimEvent;
using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjState;
using kapu::kObjSubState;

constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kColour = 0x4210;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kLastFrame = 0x80;

// ---- the talking townsperson ----
constexpr uint32_t kTalkerTypes = 0x80131820;
constexpr uint32_t kTalkerRecord = 0x80131824;
constexpr field<uint8_t> kAnimHeld{9};
constexpr field<uint32_t> kTypeRecord{16};
constexpr field<int16_t> kTurnStep{100};
constexpr field<uint32_t> kProbe{120};
constexpr uint32_t kTalkerScale = 471;
constexpr uint32_t kFirstTurn = 128;
constexpr uint32_t kTalkMode = 3, kTalkWindow = 0, kTalkAnim = 8;
constexpr uint32_t kFlagAnswerLate = 1657, kFlagAnswerAsked = 1350;
constexpr uint32_t kFlagAsked2 = 565, kFlagAnswered = 531;
constexpr uint32_t kMessageLate = 74, kMessageAsked = 72, kMessagePlain = 70;
constexpr uint32_t kTalkTalkingBit = 0x40, kPlayerFreeBit = 0x02;
enum : uint32_t { kTalkerSetUp, kTalkerWait, kTalkerTurn, kTalkerTalking, kTalkerBack,
                  kTalkerSilent = 11 };

// ---- bystander and watcher ----
constexpr uint32_t kSpeeds = 68;  // forward, vertical, side and +74, 8 bytes
constexpr field<int16_t> kForward = kapu::kObjVelX;
constexpr field<int16_t> kVertical = kapu::kObjVelY;
constexpr field<int16_t> kSide = kapu::kObjVelZ;
constexpr uint32_t kIdleHalves = 0x00800080;
constexpr uint32_t kPointAheadSpeed = 256;
constexpr uint32_t kResetBit = 0x0001;

// One figure's layout: its requests, random word and the point ahead.
struct street_fields {
  field<uint16_t> requests;
  field<int16_t> random;
  uint32_t ahead;
};
constexpr field<uint16_t> kBystanderRequests{872};
constexpr field<int16_t> kBystanderRandom{874};
constexpr uint32_t kBystanderAhead = 884;
constexpr field<uint16_t> kWatcherRequests{840};
constexpr field<int16_t> kWatcherRandom{842};
constexpr uint32_t kWatcherAhead = 852;
constexpr street_fields kBystander{kBystanderRequests, kBystanderRandom, kBystanderAhead};
constexpr street_fields kWatcher{kWatcherRequests, kWatcherRandom, kWatcherAhead};

constexpr uint32_t kBystanderBehaviours = 0x8013183C;
constexpr uint32_t kBystanderGround = 0x8013184C;
constexpr uint32_t kTurnMark = 0x80131858;
constexpr uint32_t kWalkMark = 0x80131860;
constexpr uint32_t kWalkMarkX = kWalkMark, kWalkMarkZ = kWalkMark + 4;
constexpr field<int16_t> kTimer{876};
constexpr field<uint32_t> kTimerWord{876};
constexpr uint32_t kBystanderScale = 512;
constexpr uint32_t kFidgetAnim = 17, kTurnAnim = 16, kSetOffAnim = 18, kWalkAnim = 1;
constexpr uint32_t kFidgetPauseMask = 31, kFidgetPauseMin = 16;
constexpr uint32_t kMarkTurn = 30, kWalkTurn = 32, kWalkSpeed = 56, kSetOffFrames = 16;
constexpr int32_t kArrivedSquared = 2048;
constexpr uint32_t kFootstep = 273;

constexpr uint32_t kWatcherBehaviours = 0x80131808;
constexpr uint32_t kWatcherGround = 0x80131814;
constexpr uint32_t kWatchVector = 0x80137F58;  // shared by every watcher
constexpr field<int16_t> kHeadStep{12};
constexpr field<uint8_t> kMarks{15};
constexpr field<uint32_t> kSetupClearedWord{844};  // cleared by the set-up
constexpr field<int16_t> kHead{850};
constexpr uint32_t kHeadSlot = 0x1F800132;  // the posed head angle
constexpr uint32_t kWatcherScale = 538;
constexpr uint32_t kSpeakerMark = 0x02, kTextCueBit = 0x20;

void set_scale_colour(guest_rec& w, uint32_t scale) {
  w.set(kapu::kObjScaleX, scale);
  w.set(kapu::kObjScaleY, scale);
  w.set(kapu::kObjScaleZ, scale);
  w.set(kObjColour, kColour);
}

void shadow_if_drawn(module_instance* m, guest_rec& w) {
  if (w.get(kObjFlags) & kDrawn) func_8002C8CC(m, w.addr, kShadowSize, kShadowScale, 0);
}

// The point 16 units ahead along the heading from `base` (the 16.16
// position copied there), into the figure's three halfwords.
void point_ahead(module_instance* m, guest_rec& w, uint32_t base, uint32_t ahead) {
  const uint32_t work = w.addr;
  copy8(m, work + kapu::kObjPos16 + 8, base + 8);
  copy8(m, work + kapu::kObjPos16, base);
  copy8(m, work + kapu::kObjPos, work + ahead);
  func_8002FFC4(m, work + ahead, base, uint32_t(w.get(kObjHeading)), kPointAheadSpeed, 0, 0);
}

// What the two street figures' set-ups share after the point ahead.
void street_set_up_end(guest_rec& w) {
  w.set(kWorkStartHitPointsWord, kIdleHalves);
  w.set(stage_common::kWorkHitPoints, 128);
}

// The frame of the street figures up to the behaviour's reset request.
void street_frame(module_instance* m, guest_rec& w, const street_fields& c, uint32_t behaviours) {
  w.set(kObjColour, kColour);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, w.addr);
  w.set(c.random, rand(m));
  run_state(m, behaviours, w.addr, kObjBehaviour.offset);
  if (w.get(c.requests) & kResetBit) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kObjBehaviour, 0);
    w.set(c.requests, w.get(c.requests) & ~kResetBit);
  }
}

// Turns the heading toward `target` by at most `step`; the turn made.
int32_t turn_to(module_instance* m, guest_rec& w, uint32_t target, uint32_t step) {
  const uint32_t h = uint32_t(w.get(kObjHeading));
  const uint32_t s = func_80031BEC(m, w.addr + kapu::kObjPos, target, h, step);
  w.set(kObjHeading, (h + s) & kAngleMask);
  return int32_t(s);
}

}  // namespace

// ---- the talking townsperson ----------------------------------------------

// The frame: previous copies, the type's routine, the shadow, and the
// animation advanced unless one was started this frame.
uint32_t St05_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  run_state(m, kTalkerTypes, work, kapu::kObjSubtype.offset);
  shadow_if_drawn(m, w);
  if (w.get(kAnimHeld) != 0) func_80032488(m, work);
  else w.set(kAnimHeld, 1);
  return 0;
}

// Waits to be addressed, turns to the player, answers and hands the
// player back; after message 72 it only stands and is drawn.
uint32_t St05_talker_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case kTalkerSetUp:
      St05_talker_init(m, work);
      w.set(kObjState, kTalkerWait);
      break;
    case kTalkerWait:
      if (Npc_talk_face_start2(m, kTalkerPoint, work) == 1) w.set(kObjState, kTalkerTurn);
      break;
    case kTalkerTurn: {
      const int32_t s = turn_to(m, w, kapu::kPl0Pos, uint32_t(w.get(kTurnStep)));
      if (s != 0 || func_8003A13C(m) == 1) break;
      const uint32_t message = St05_talker_message(m);
      func_80063BC8(m, work + kapu::kObjPos, kTalkMode, kTalkWindow, message);
      func_800322A8(m, work, kTalkAnim, 0);
      w.set(kAnimHeld, 0);
      w.set(kObjState, kTalkerTalking);
      break;
    }
    case kTalkerTalking:
      if (port::load_u8(m, kapu::kTalkReqActive) != 0) break;
      func_80039E18(m);
      if (port::load_u8(m, kapu::kTalkReqMessage) == kMessageAsked) {
        Sce_flag_off(m, kFlagAnswerAsked);
        Sce_flag_off(m, kFlagAsked2);
        Sce_flag_on(m, kFlagAnswered);
        // QUIRK: the player's talk bits stay as the talk start set them.
        w.set(kObjState, kTalkerSilent);
      } else {
        w.set(kObjState, kTalkerBack);
      }
      break;
    case kTalkerBack:
      if (func_8003A13C(m) == 1) break;
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kTalkTalkingBit);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerFreeBit);
      w.set(kObjState, kTalkerWait);
      break;
    default:
      break;
  }
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// Set-up: turn step 128, drawn, model, scale 471, on the ground, the type
// record, animation 0 held this frame.
uint32_t St05_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnStep, kFirstTurn);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kProbe, 0);
  set_scale_colour(w, kTalkerScale);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, g);
  w.set(kTypeRecord, kTalkerRecord);
  w.set(kapu::kObjPos16Y, g << 16);
  func_800322A8(m, work, 0, 0);
  w.set(kAnimHeld, 0);
  return 0;
}

// The answer: 74 once flag 1657 is set, else 72 while 1350 is, else 70.
uint32_t St05_talker_message(module_instance* m) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagAnswerLate) != 0) return kMessageLate;
  if (Sce_flag_test(m, kFlagAnswerAsked) != 0) return kMessageAsked;
  return kMessagePlain;
}

// ---- the bystander --------------------------------------------------------

// Set-up: drawn, model, scale, the point 16 units ahead, ground record,
// state 1; the first frame at once.
uint32_t St05_bystander_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kTimerWord, 0);
  w.set(kBystander.requests, 0);
  set_scale_colour(w, kBystanderScale);
  point_ahead(m, w, f.local(0), kBystander.ahead);
  street_set_up_end(w);
  w.set(kProbe, kBystanderGround);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjExamineBox, 0);
  port::clear_bytes(m, work + kSpeeds, 8);
  w.set(kapu::kObjStateWord, 1);
  func_800322A8(m, work, 0, 0);
  return St05_bystander_main(m, work);
}

// The frame: the behaviour, a reset when asked, the animation started or
// advanced, the shadow.
uint32_t St05_bystander_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  street_frame(m, w, kBystander, kBystanderBehaviours);
  const uint32_t anim = w.get(kObjAnimNumber);
  if (anim == w.get(kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, anim, 0);
  shadow_if_drawn(m, w);
  return 0;
}

// Fidget 17, then a pause of (random & 31) + 16 frames, over again.
uint32_t St05_bystander_fidget(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kFidgetAnim);
      w.set(kObjSubState, 1);
      break;
    case 1:
      if (w.get(kObjAnimControl) & kLastFrame) {
        w.set(kObjSubState, 2);
        w.set(kObjAnimNumber, 0);
        w.set(kTimer, (uint32_t(w.get(kBystander.random)) & kFidgetPauseMask) + kFidgetPauseMin);
      }
      break;
    case 2:
      w.set(kTimer, uint32_t(w.get(kTimer) - 1));
      if (w.get(kTimer) < 0) {
        w.set(kObjSubState, 1);
        w.set(kObjAnimNumber, kFidgetAnim);
      }
      break;
    default:
      break;
  }
  return 0;
}

// At the running animation's last frame, animation 16 and a turn of 30 a
// frame toward the turn mark.
uint32_t St05_bystander_turn_to_mark(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t step;
  switch (w.get(kObjSubState)) {
    case 0:
      if ((w.get(kObjAnimControl) & kLastFrame) == 0) return 0;
      w.set(kObjAnimNumber, kTurnAnim);
      w.set(kObjSubState, 1);
      w.set(kTurnStep, kMarkTurn);
      step = kMarkTurn;
      break;
    case 1:
      step = uint32_t(w.get(kTurnStep));
      break;
    default:
      return 0;
  }
  if (turn_to(m, w, kTurnMark, step) == 0) w.set(kObjSubState, w.get(kObjSubState) + 1);
  return 0;
}

// Sets off (animation 18, 16 frames), then walks to the walk mark with
// footsteps and stands there.
uint32_t St05_bystander_walk_to_mark(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kSetOffAnim);
      w.set(kObjSubState, 1);
      w.set(kTimer, kSetOffFrames);
      break;
    case 1:
      w.set(kTimer, uint32_t(w.get(kTimer) - 1));
      if (w.get(kTimer) >= 0) break;
      w.set(kTurnStep, kWalkTurn);
      w.set(kForward, kWalkSpeed);
      w.set(kObjAnimNumber, kWalkAnim);
      w.set(kObjSubState, 2);
      break;
    case 2: {
      if (w.get(kObjAnimEvent) != 0) Sound_call(m, kFootstep, 0, 0);
      turn_to(m, w, kWalkMark, uint32_t(w.get(kTurnStep)));
      func_8002FEA4(m, work, uint32_t(w.get(kForward)), uint32_t(w.get(kVertical)),
                    uint32_t(w.get(kSide)));
      const int32_t dz = w.get(kapu::kObjPosZ) - port::load_s16(m, kWalkMarkZ);
      const int32_t dx = w.get(kapu::kObjPosX) - port::load_s16(m, kWalkMarkX);
      if (dz * dz + dx * dx < kArrivedSquared) {
        w.set(kForward, 0);
        w.set(kObjAnimNumber, 0);
        w.set(kObjSubState, 3);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// ---- the head-turning watcher ---------------------------------------------

// Set-up: drawn, the subtype's model, scale 538, the point ahead from the
// shared watch vector, head straight, state 1; the first frame at once.
uint32_t St05_watcher_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? work + kapu::kObjSubtype.offset : 0);
  w.set(kSetupClearedWord, 0);
  w.set(kWatcher.requests, 0);
  set_scale_colour(w, kWatcherScale);
  // QUIRK: every watcher's set-up overwrites the one shared vector.
  point_ahead(m, w, kWatchVector, kWatcher.ahead);
  street_set_up_end(w);
  w.set(kHead, 0);
  w.set(kProbe, kWatcherGround);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  port::clear_bytes(m, work + kSpeeds, 8);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjStateWord, 1);
  func_800322A8(m, work, 0, 0);
  return St05_watcher_main(m, work);
}

// The frame: the behaviour, a reset when asked, the animation posed with
// the head angle, the shadow and the draw list.
uint32_t St05_watcher_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  street_frame(m, w, kWatcher, kWatcherBehaviours);
  const uint32_t anim = w.get(kObjAnimNumber);
  if (anim == w.get(kObjAnimPrev)) func_80032538(m, work);
  else func_80032304(m, work, anim, 0);
  port::store_u16(m, kHeadSlot, uint32_t(w.get(kHead)));
  func_8003346C(m, work);
  shadow_if_drawn(m, w);
  func_80051B68(m, work, 3, uint32_t(-1), 0);
  return 0;
}

// Turns the head toward the player by the placement's step; as the
// speaker, talk animation 8 while the text's cue bit is up.
uint32_t St05_watcher_track(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  bool turn = true;
  uint32_t step = 0;
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, 0);
      w.set(kObjSubState, 1);
      w.set(kTurnStep, uint32_t(w.get(kHeadStep)));
      step = uint32_t(w.get(kHeadStep));
      break;
    case 1:
      step = uint32_t(w.get(kTurnStep));
      break;
    default:
      turn = false;
      break;
  }
  if (turn) {
    const uint32_t r = uint32_t(w.get(kHead));
    const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                     (uint32_t(w.get(kObjHeading)) + r) & kAngleMask, step);
    w.set(kHead, (r + t) & kAngleMask);
  }
  if (w.get(kMarks) & kSpeakerMark) {
    if (port::load_u8(m, kapu::kMojiCueByte) & kTextCueBit) w.set(kObjAnimNumber, kTalkAnim);
    else if (w.get(kObjAnimControl) & kLastFrame) w.set(kObjAnimNumber, 0);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_talker,
    PORT_FN(0x80116A2C, St05_watcher_init),
    PORT_FN(0x80116B70, St05_watcher_main),
    PORT_FN(0x80116DA4, St05_watcher_track),
    PORT_FN(0x80116E8C, St05_talker_main),
    PORT_FN(0x80116F7C, St05_talker_talk),
    PORT_FN(0x80117130, St05_talker_init),
    PORT_FN(0x80117300, St05_talker_message),
    PORT_FN(0x80117380, St05_bystander_init),
    PORT_FN(0x80117490, St05_bystander_main),
    PORT_FN(0x80117608, St05_bystander_fidget),
    PORT_FN(0x801176C0, St05_bystander_turn_to_mark),
    PORT_FN(0x8011777C, St05_bystander_walk_to_mark))
