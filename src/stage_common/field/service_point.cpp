#include "src/stage_common/field/service_point.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/field/box.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;

constexpr field<uint8_t> kState = kBoxState;
constexpr field<uint8_t> kBehaviour = kBoxBehaviour;
constexpr field<uint8_t> kSubState = kBoxSubState;
constexpr field<uint8_t> kReply{11};  // also the opening's effect counter
constexpr field<uint8_t> kHistory{12};
constexpr uint32_t kBought = 0x01, kOpened = 0x02, kBroken = 0x04, kStruckBehind = 0x08;
constexpr field<uint8_t> kNumber{13};
constexpr field<uint8_t> kCount{14};
constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};  // the parameter word's top byte
constexpr field<uint32_t> kBreakFx{68};
constexpr uint32_t kOpenModel = 4;  // added to the model type by the opening
constexpr uint32_t kModeDispatch = 2;  // the state that runs the mode of +9

constexpr uint32_t kStartFlags = 6;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kParamTopStart = 40;
constexpr uint32_t kQuarter = 1024;
constexpr uint32_t kDrawKind = 7;
constexpr int32_t kVolumeRise = 80;
constexpr uint32_t kVolumeSize = 100;
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeKind = 0x4000000;
constexpr uint32_t kVolumeMark = 128;
constexpr uint32_t kFrontHalf = 511;
constexpr uint32_t kHitKnock = 0x20000000;

constexpr uint32_t kHomeRoom = 0x0105;  // stage 05, room 01
constexpr uint32_t kFlagBroken = 1665, kFlagOpened = 1666, kFlagBought = 1667;
constexpr uint32_t kFlagsPerPoint = 4;
constexpr uint32_t kPairLow = 544, kPairHigh = 545, kPairWrapFlag = 736;

constexpr uint32_t kReplyOpened = 203, kReplyBought = 202, kReplyFresh = 204;
constexpr uint32_t kMsgRefill = 205, kMsgFull = 206, kMsgNoMoney = 207, kMsgOpened = 208,
                   kMsgThanks = 220;
using kapu::kMojiSystemMessages;  // script address per message number
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kNoOption = uint32_t(-1);
constexpr uint32_t kAnswerMask = 0xFF;  // of the text mask: 0 = the offer taken
constexpr int32_t kPrice = 10;
constexpr uint32_t kSoundChime = 318, kSoundRefill = 319, kSoundOpen = 164;
constexpr uint32_t kSequenceFrames = 16;

// The player's state byte during the sequences.
constexpr uint32_t kPlHeld = 16, kPlPaid = 17, kPlThanks = 19, kPlRefill = 20;
constexpr uint32_t kPlAbortA = 11, kPlAbortB = 12;
constexpr uint32_t kPlHeldByPoint = 0x40;  // of the action flags +189
constexpr field<uint8_t> kPlPoseByte{167};
constexpr uint32_t kPlPoseDone = 0x80;

// The opening effects and the breaking effect.
constexpr uint32_t kOpenFxClass = 779;  // class 11, type 3
constexpr uint32_t kOpenFxWord = 0x8140000;
constexpr field<uint32_t> kFxParamWord{kapu::kFxParam0.offset};  // the four per-class bytes
constexpr int32_t kOpenFxRise = 200;
constexpr uint32_t kOpenFxGap = 2;
constexpr uint32_t kOpenFxLast = 7;
constexpr uint32_t kBreakFxClass = 16768;  // class 128, type 65
constexpr uint32_t kBreakFxFlags = 5;
constexpr int32_t kBreakFxRise = 100;
constexpr uint32_t kEffectRowBytes = 4;

guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }
bool home_room(module_instance* m) { return port::load_u16(m, kapu::kStageRoomWord) == kHomeRoom; }
bool text_finished(module_instance* m) {
  return !(load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open);
}
bool pose_done(module_instance* m) { return (player(m).get(kPlPoseByte) & kPlPoseDone) != 0; }
bool camera_still(module_instance* m) { return func_8003A13C(m) == 0; }
void say(module_instance* m, uint32_t message) {
  MojiTaskExec(m, kWindow0, load_u32(m, kMojiSystemMessages + 4 * message), kNoOption);
}
void hold_player(module_instance* m, uint32_t state, uint32_t sub_state = 0) {
  player(m).set(kapu::kPl00State, state);
  player(m).set(kapu::kPl00SubState, sub_state);
}
void back_to_idle(guest_rec& w) {
  w.set(kSubState, 0);
  w.set(kState, 1);
  w.set(kBehaviour, 0);
}
void next(guest_rec& w, uint32_t sub_state) { w.set(kSubState, sub_state); }
// The sequence counter: true once it has run down to 0, else one count.
bool counted_out(guest_rec& w) {
  const uint32_t n = w.get(kCount);
  if (n == 0) return true;
  w.set(kCount, n - 1);
  return false;
}

// The rotation: identity turned to the facing (+3 & 3 quarter turns).
void face(module_instance* m, uint32_t point) {
  kapu::matrix_set_identity(m, point + kBoxMatrix);
  RotMatrixY(m, (guest_rec{m, point}.get(kBoxType) & 3) * kQuarter, point + kBoxMatrix);
}

void open_model(module_instance* m, uint32_t point) {
  guest_rec w{m, point};
  w.set(kBoxType, w.get(kBoxType) + kOpenModel);
  func_8002F9C4(m, point, point + kBoxType.offset);
}

// Scenario flag `flag` + 4 n, only in stage 05 room 01.
void point_flag_on(module_instance* m, uint32_t point, uint32_t flag) {
  if (home_room(m))
    Sce_flag_on(m, flag + kFlagsPerPoint * guest_rec{m, point}.get(kNumber));
}

// The sequences' common end of frame: the player's state 11 or 12
// aborts the sequence (a broken point is released by the visit's).
void abort_test(module_instance* m, uint32_t point, bool visit) {
  const uint32_t b = player(m).get(kapu::kPl00State);
  if (b != kPlAbortA && b != kPlAbortB) return;
  guest_rec w{m, point};
  MojiTaskKill(m);
  player(m).set(kapu::kPl00ExamineTarget, 0);
  back_to_idle(w);
  if (!visit) return;
  player(m).set(kapu::kPl00ActionFlags, player(m).get(kapu::kPl00ActionFlags) & ~kPlHeldByPoint);
  if (w.get(kHistory) & kBroken) func_80031A4C(m, point);
}

// The full refill both refills give: the sounds, the message and the
// maximum life added.
void refill(module_instance* m, uint32_t point) {
  hold_player(m, kPlRefill);
  say(m, kMsgFull);
  Sound_call2(m, kSoundRefill, point + kBoxPos);
  func_80043340(m, uint32_t(player(m).get(kapu::kPl00MaxLife)), 0);
}

}  // namespace

// The point's frame: queued for drawing, its state routine, its touch
// volume (80 above its foot) and the hit word cleared.
uint32_t Service_point_main(module_instance* m, const service_tables& c, uint32_t point) {
  fn_frame f(m, 8);
  guest_rec w{m, point}, p{m, f.local(0)};
  func_80051B68(m, point, kDrawKind, 0, 0);
  call_address(m, load_u32(m, c.states + 4 * w.get(kState)), point);
  p.set(kapu::kSvX, uint32_t(w.get(kBoxPosX)));
  p.set(kapu::kSvY, uint32_t(w.get(kBoxPosY) - kVolumeRise));
  p.set(kapu::kSvZ, uint32_t(w.get(kBoxPosZ)));
  p.set(kapu::kSvPad, uint32_t(w.get(kBoxPlacement)));
  func_800341BC(m, f.local(0), kVolumeSize, 0, kVolumeFlags, w.get(kBoxSlotId), point + kBoxHit.offset,
                kVolumeKind, 0, kVolumeMark);
  w.set(kBoxHit, 0);
  return 0;
}

// State 0: shown, its model faced, fresh; in stage 05 room 01 its flags
// apply: broken (released at once), opened (the open model) or bought.
uint32_t Service_point_init(module_instance* m, const service_tables& c, uint32_t point) {
  fn_frame f(m);
  guest_rec w{m, point};
  w.set(kBoxFlags, w.get(kBoxFlags) | kStartFlags);
  func_8002F9C4(m, point, point + kBoxType.offset);
  face(m, point);
  w.set(kBoxHit, 0);
  w.set(kBoxHitMark, 0);
  w.set(kBoxTalkBlock, c.talk_data);
  w.set(kBoxColour, kGrey);
  w.set(kParamTopByte, kParamTopStart);
  w.set(kHistory, 0);
  w.set(kBehaviour, 0);
  w.set(kSubState, 0);
  w.set(kState, 1);
  if (!home_room(m)) return 0;
  const uint32_t n = kFlagsPerPoint * w.get(kNumber);
  if (Sce_flag_test(m, kFlagBroken + n)) {
    func_80031A4C(m, point);
  } else if (Sce_flag_test(m, kFlagOpened + n)) {
    w.set(kHistory, w.get(kHistory) | kOpened);
    open_model(m, point);
  } else if (Sce_flag_test(m, kFlagBought + n)) {
    w.set(kHistory, w.get(kHistory) | kBought);
  }
  return 0;
}

// 1 when the work lies within 511 of the point's front and faces it.
uint32_t Service_point_front_test(module_instance* m, uint32_t point, uint32_t work) {
  fn_frame f(m);
  const uint32_t front = (guest_rec{m, point}.get(kBoxType) * kQuarter + 3 * kQuarter) & 0xC00;
  const uint32_t facing = uint32_t(guest_rec{m, work}.get(kapu::kObjHeading));
  return func_80031EF0(m, point + kBoxPos, front, kFrontHalf, work + kapu::kObjPos, facing,
                       kFrontHalf) & 0xFF;
}

// When the player talks to this point: the reply and behaviour by its
// history (opened 203, bought 202, else 204); 1 then, else 0.
uint32_t Service_point_reply_pick(module_instance* m, uint32_t point) {
  fn_frame f(m);
  if (player(m).get(kapu::kPl00ExamineTarget) != point) return 0;
  guest_rec w{m, point};
  const uint32_t h = w.get(kHistory);
  uint32_t reply = kReplyFresh, behaviour = 2;
  if (h & kOpened)
    reply = kReplyOpened, behaviour = 0;
  else if (h & kBought)
    reply = kReplyBought, behaviour = 1;
  w.set(kBehaviour, behaviour);
  w.set(kReply, reply);
  return 1;
}

// State 1: talk or a knock-back strike from the front starts a sequence; a
// negative hit word from anywhere breaks the point. The mode and behaviour
// written last stand: a negative hit over a strike, a strike over a talk.
// MENDED: the console added 1 to the state for each of the three in one
// frame, so two or three of them sent it past the three-entry state table;
// here each one moves it to the mode dispatch (state 2) and no further
// (tests: St19ServiceBoxTest.TalkAndHitsFromTheFrontOrBehind,
// ServicePointTest.TheIdlePointAnswersTalkAndStrikes).
uint32_t Service_point_idle(module_instance* m, uint32_t point) {
  fn_frame f(m);
  guest_rec w{m, point};
  const uint32_t hit = w.get(kBoxHit);
  auto advance = [&w] { w.set(kState, std::min<uint32_t>(w.get(kState) + 1, kModeDispatch)); };
  if (Service_point_front_test(m, point, kPl00Work)) {
    if (Service_point_reply_pick(m, point) == 1) advance();
    if (hit & kHitKnock) {
      w.set(kBehaviour, 3);
      w.set(kSubState, 0);
      advance();
    }
  }
  if (int32_t(hit) >= 0) return 0;
  w.set(kBehaviour, 3);
  w.set(kSubState, 30);
  w.set(kHistory, w.get(kHistory) | kStruckBehind);
  advance();
  return 0;
}

// Talk: the reply message, then back to idle once the camera is still.
uint32_t Service_point_reply_talk(module_instance* m, uint32_t point) {
  fn_frame f(m);
  guest_rec w{m, point};
  switch (w.get(kSubState)) {
    case 0: hold_player(m, kPlHeld); next(w, 1); break;
    case 1: say(m, w.get(kReply)); next(w, 2); break;
    case 2: if (text_finished(m)) next(w, 3); break;
    case 3:
      if (camera_still(m)) {
        player(m).set(kapu::kPl00ExamineTarget, 0);
        hold_player(m, 0);
        back_to_idle(w);
      }
      break;
    default: break;
  }
  abort_test(m, point, false);
  return 0;
}

// Talk with the offer: the reply; taken, 10 money buys a full refill
// (message 207 when the money is short); then back to idle.
uint32_t Service_point_paid_refill(module_instance* m, uint32_t point) {
  fn_frame f(m);
  guest_rec w{m, point};
  switch (w.get(kSubState)) {
    case 0: hold_player(m, kPlHeld); next(w, 1); break;
    case 1: say(m, w.get(kReply)); next(w, 2); break;
    case 2:
      if (text_finished(m)) next(w, (load_u32(m, kapu::kMojiMask) & kAnswerMask) == 0 ? 3 : 20);
      break;
    case 3:
      if (int32_t(func_8004327C(m, uint32_t(-kPrice))) < 0) {
        say(m, kMsgNoMoney);
        next(w, 20);
        break;
      }
      func_80043294(m, uint32_t(-kPrice), 0, 0);
      w.set(kCount, kSequenceFrames);
      next(w, 4);
      break;
    case 4: hold_player(m, kPlPaid); next(w, 5); break;
    case 5:
      if (pose_done(m)) {
        next(w, 6);
        w.set(kCount, kSequenceFrames);
      }
      break;
    case 6:
      if (counted_out(w)) {
        Sound_call2(m, kSoundChime, point + kBoxPos);
        w.set(kCount, kSequenceFrames);
        next(w, 7);
      }
      break;
    case 7:
      if (counted_out(w)) {
        say(m, kMsgRefill);
        next(w, 8);
      }
      break;
    case 8:
      if (!text_finished(m)) break;
      refill(m, point);
      w.set(kHistory, w.get(kHistory) | kBought);
      point_flag_on(m, point, kFlagBought);
      next(w, 9);
      break;
    case 9: if (pose_done(m)) next(w, 10); break;
    case 10:
      if (text_finished(m)) {
        say(m, kMsgThanks);
        hold_player(m, kPlThanks);
        next(w, 11);
      }
      break;
    case 11: if (text_finished(m) && pose_done(m)) next(w, 20); break;
    case 20: if (text_finished(m)) next(w, 21); break;
    case 21:
      if (camera_still(m)) {
        hold_player(m, 0);
        player(m).set(kapu::kPl00ExamineTarget, 0);
        back_to_idle(w);
      }
      break;
    default: break;
  }
  abort_test(m, point, false);
  return 0;
}

// A strike: from the front (step 0) it opens the point with nine effects
// (rand odd) or gives a free refill (even), an open point breaks; a
// negative hit word (step 30) breaks it at once. A broken point counts
// toward flags 544/545, steps the brightness and is released at the end.
uint32_t Service_point_visit(module_instance* m, const service_tables& c, uint32_t point) {
  fn_frame f(m);
  guest_rec w{m, point}, pl = player(m);
  switch (w.get(kSubState)) {
    case 0:
      pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kPlHeldByPoint);
      if (func_8004324C(m, kPl00Work) == 0) {
        hold_player(m, kPlHeld);
        next(w, 1);
      }
      break;
    case 1:
      if (w.get(kHistory) & kOpened) {
        next(w, 30);
      } else if (rand(m) & 1) {
        point_flag_on(m, point, kFlagOpened);
        w.set(kHistory, w.get(kHistory) | kOpened);
        next(w, 20);
      } else {
        w.set(kCount, kSequenceFrames);
        next(w, 10);
      }
      break;
    case 10:
      if (counted_out(w)) {
        Sound_call2(m, kSoundChime, point + kBoxPos);
        w.set(kCount, kSequenceFrames);
        next(w, 11);
      }
      break;
    case 11:
      if (counted_out(w)) {
        say(m, kMsgRefill);
        next(w, 12);
      }
      break;
    case 12:
      if (!text_finished(m)) break;
      refill(m, point);
      next(w, 13);
      break;
    case 13: if (pose_done(m)) next(w, 14); break;
    case 14:
      if (text_finished(m)) {
        func_8001E3F0(m, 0);
        next(w, 15);
      }
      break;
    case 15:
      if (text_finished(m)) {
        say(m, kMsgThanks);
        hold_player(m, kPlThanks);
        next(w, 16);
      }
      break;
    case 16:
      if (text_finished(m) && pose_done(m)) {
        hold_player(m, kPlHeld);
        next(w, 17);
      }
      break;
    case 17: if (text_finished(m) && pose_done(m)) next(w, 40); break;
    case 20:
      open_model(m, point);
      face(m, point);
      w.set(kReply, 0);
      Sound_call2(m, kSoundOpen, point + kBoxPos);
      next(w, 21);
      break;
    case 21: {
      const uint32_t e = func_80031618(m);
      if (e == 0) break;
      guest_rec fx{m, e};
      fx.set(kapu::kObjClassSubtype, kOpenFxClass);
      fx.set(kapu::kObjFlags, 1);
      fx.set(kFxParamWord, kOpenFxWord);
      const int32_t dx = port::load_s16(m, c.effect_offsets + kEffectRowBytes * (w.get(kBoxType) & 3));
      fx.set(kapu::kFxSprX, uint32_t(w.get(kBoxPosX) + dx));
      fx.set(kapu::kFxSprY, uint32_t(w.get(kBoxPosY) - kOpenFxRise));
      fx.set(kapu::kFxSprZ, uint32_t(w.get(kBoxPosZ)));
      fx.set(kapu::kObjBehaviour, 4);
      w.set(kCount, kOpenFxGap);
      next(w, 22);
      break;
    }
    case 22:
      if (!counted_out(w)) break;
      if (w.get(kReply) > kOpenFxLast) {
        next(w, 23);
        w.set(kReply, 0);
      } else {
        w.set(kReply, w.get(kReply) + 1);
        next(w, 21);
      }
      break;
    case 23: say(m, kMsgOpened); next(w, 24); break;
    case 24: if (text_finished(m)) next(w, 40); break;
    case 30: {
      const uint32_t e = func_80031618(m);
      if (e == 0) break;
      guest_rec fx{m, e};
      fx.set(kapu::kObjClassSubtype, kBreakFxClass);
      fx.set(kapu::kObjFlags, kBreakFxFlags);
      copy8(m, point + kBoxPos, e + kBoxPos);
      fx.set(kBoxPosY, uint32_t(w.get(kBoxPosY) - kBreakFxRise));
      w.set(kBreakFx, e);
      w.set(kBoxFlags, w.get(kBoxFlags) & ~uint32_t(kapu::kObjFlagDrawn));
      if (!(w.get(kHistory) & kStruckBehind)) Sce_flag_pair_cycle(m);
      func_8001E3F0(m, 1);
      w.set(kHistory, w.get(kHistory) | kBroken);
      point_flag_on(m, point, kFlagBroken);
      next(w, 31);
      break;
    }
    case 31: if (port::load_u8(m, w.get(kBreakFx)) == 0) next(w, 40); break;
    case 40:
      if (!camera_still(m)) break;
      if (!(w.get(kHistory) & kStruckBehind)) {
        hold_player(m, kPlHeld, 2);
        pl.set(kapu::kPl00ExamineTarget, 0);
        pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) & ~kPlHeldByPoint);
      }
      next(w, 41);
      break;
    case 41:
      back_to_idle(w);
      if (w.get(kHistory) & kBroken) func_80031A4C(m, point);
      break;
    default: break;
  }
  abort_test(m, point, true);
  return 0;
}

// Steps the two-bit counter in flags 544 (low) and 545 (high): 3 wraps to
// 0 and sets flag 736 of its exclusive group.
uint32_t Sce_flag_pair_cycle(module_instance* m) {
  fn_frame f(m);
  const bool low = Sce_flag_test(m, kPairLow) != 0, high = Sce_flag_test(m, kPairHigh) != 0;
  if (low && high) {
    Sce_flag_off(m, kPairLow);
    Sce_flag_off(m, kPairHigh);
    func_8001E390(m, kPairWrapFlag);
  } else if (low) {
    Sce_flag_off(m, kPairLow);
    Sce_flag_on(m, kPairHigh);
  } else {
    Sce_flag_on(m, kPairLow);
  }
  return 0;
}

}  // namespace stage_common
