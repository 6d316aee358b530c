// Stage 05's conversation scene: the held player stands with three speakers
// (group 3's gesture actors in slots 0 to 2) while four script tasks take
// turns through cue flags; then the player walks on and three figures rise
// above their carriers one after the other (the second half's tasks), and
// the scene ends with message 4 and flag 9.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/q5_st05/st05_scene_kit.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

constexpr uint32_t kCameraPaths = 0x801302AC;
constexpr uint32_t kScript = 0x80130224;

// The task routines the scene starts by number: the first half's four from
// the player's, then the player's walk.
constexpr uint32_t kCuePlayerRoutine = 4, kCuePlayerWalkRoutine = 8;
// Groups: the speakers, the second half's carriers and figures, and what
// stays after the scene.
constexpr uint32_t kSpeakersGroup = 3, kArrivalsGroup = 4, kAfterGroup = 5;
// The carriers' slots the closing step calls.
constexpr uint32_t kCarrierSlots[] = {3, 4, 5};

// The turn flags.
constexpr uint32_t kPlayerTurn = 1546, kSpeaker0Turn = 1547, kSpeaker1Turn = 1548,
                   kSpeaker2Turn = 1549;
constexpr uint32_t kSpeaker1Done = 1565;
constexpr uint32_t kGestured = 1567;  // speaker 0 played its gesture 17
constexpr uint32_t kHalfEnded = 1551;
constexpr uint32_t kFigure0Cue = 1543;
constexpr uint32_t kFirstSignal = 1561;
constexpr uint32_t kSeen = 9;

// The script's sub-cut at which figure 0 may appear.
constexpr uint32_t kFigureSubCut = 9;
constexpr uint32_t kSceneSound = 3;
constexpr uint32_t kFirstScriptStep = 1, kLastScriptStep = 4;
constexpr uint32_t kFirstSkipStep = 2, kLastSkipStep = 4;
constexpr uint32_t kSkipStep = 5;
constexpr int32_t kCloseCount = 30;
constexpr uint32_t kClosingMessage = 4;

// Where the player stands at the end.
constexpr int32_t kEndX = 1016, kEndY = -1, kEndZ = 7587;
constexpr uint32_t kEndHeading = 2048;
constexpr uint32_t kEndMotion = 0;

// The player's first half: its spot, its walk to the speakers and its turn
// away at the end.
constexpr int32_t kStandX = 5634, kStandY = -1, kStandZ = -1599, kTalkZ = -1439;
constexpr uint32_t kStandHeading = 2048, kTalkHeading = 1744;
constexpr uint32_t kMotionStand = 48, kMotionStep = 12, kMotionTurn = 13, kMotionWalk = 1,
                   kMotionTalk = 50;
constexpr uint32_t kStepSpeed = 80, kWalkSpeed = 512;
constexpr int32_t kStepFrames = 12, kTurnFrames = 12, kWalkFrames = 108, kWalkOnFrames = 89;
constexpr uint32_t kTurnStep = 48, kCurveStep = 10;
constexpr uint32_t kHeadingMask = 0xFFF;
// The window mask's new-page bit: the talk cue of a speaker's animation.
using kapu::kMaskNewPage;
constexpr uint32_t kAnimHolds = 0x80;      // of the animation control byte

// The speakers' (gesture actors') behaviours, the two words the scene
// writes over their bytes +10..+13 with gesture 17 (+12 = 32, or +13 = 8),
// and the bit 0x02 of +15 it sets or clears with them.
constexpr uint32_t kIdle = 0, kGesture19 = 1, kGesture17 = 2, kGesture18 = 3, kFacePlayer = 4,
                   kTalkAnim = 5;
constexpr uint32_t kParams32 = 0x00200000, kParams8 = 0x08000000;
constexpr field<uint16_t> kSubStateStep = kapu::kObjSubStateStep;  // +10, +11
constexpr field<uint16_t> kParamsLow{12};
constexpr uint32_t kSpeakerBit = 0x02;
constexpr uint32_t kSpeaker0Heading = 3592;

void step_to(guest_rec& e, uint32_t s) { e.set(kSceneStep, s); }

void player_turn(module_instance* m, uint32_t by) {
  const uint32_t at = held_player_heading_at();
  port::store_u16(m, at, (port::load_u16(m, at) + by) & kHeadingMask);
}

// Speaker k's gesture 17 with the word `params` over its bytes +10..+13
// (written as two halves: +10 is not word-aligned) and bit 0x02 of +15 set
// or cleared.
void speaker_gesture17(module_instance* m, uint32_t slot, uint32_t params, bool bit_on) {
  guest_rec w = slot_work(m, slot);
  w.set(kSubStateStep, params & 0xFFFF);
  w.set(kParamsLow, params >> 16);
  w.set(kapu::kObjBehaviour, kGesture17);
  const uint32_t bits = w.get(kapu::kObjParamByte3);
  w.set(kapu::kObjParamByte3, bit_on ? (bits | kSpeakerBit) : (bits & ~kSpeakerBit));
}

}  // namespace

// The conversation: group 3's speakers and the player take turns in the
// first half; when the last speaker is done the player walks on, group 4's
// figures rise and speak, and the scene closes with group 5, message 4
// and flag 9. Skippable in steps 2 to 4.
uint32_t St05_scene_conversation(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSceneStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) return 0;
      func_8001F1DC(m);
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kCameraPaths);
      e.set(kapu::kEvScript, kScript);
      Obj_group_activate(m, kGroups, kSpeakersGroup);
      St05_task_reset_all(m);
      for (uint32_t k = 0; k < 4; ++k) St05_task_start(m, k, kCuePlayerRoutine + k);
      step_to(e, 1);
      break;
    case 1:
      if (port::load_u8(m, kInGameStep) != kFieldRunning) break;
      step_to(e, 2);
      Sce_flag_on(m, kSpeaker1Turn);
      break;
    case 2:
      if (!Sce_flag_test(m, kHalfEnded)) break;
      Sound_call(m, kSceneSound, 0, 0);
      for (uint32_t k = 0; k < 4; ++k) St05_task_stop(m, k);
      St05_task_start(m, 0, kCuePlayerWalkRoutine);
      Sce_flag_off(m, kHalfEnded);
      Obj_group_slots_call_all(m, kGroups.slots);
      Obj_group_activate(m, kGroups, kArrivalsGroup);
      step_to(e, 3);
      func_8001F158(m);
      break;
    case 3:
      if (port::load_u8(m, e.get(kapu::kEvScript) + kapu::kScrCut1.offset) != kFigureSubCut) break;
      Sce_flag_on(m, kFigure0Cue);
      step_to(e, 4);
      break;
    case 4:
      if (!cue_take(m, kHalfEnded)) break;
      e.set(kapu::kEvTimer, kCloseCount);
      step_to(e, 5);
      break;
    case 5:
      e.set(kapu::kEvTimer, uint32_t(e.get(kapu::kEvTimer) - 1));
      if (e.get(kapu::kEvTimer) != 0) break;
      step_to(e, 6);
      port::store_u8(m, kapu::kCameraModeByte, 1);
      for (uint32_t slot : kCarrierSlots) Obj_group_slot_call(m, kGroups, slot);
      Obj_group_slots_call_all(m, kGroups.slots);
      held_player_place(m, kEndX, kEndY, kEndZ);
      held_player_rotation(m, kEndHeading);
      held_player_motion(m, kEndMotion);
      St05_task_reset_all(m);
      break;
    case 6:
      Obj_group_activate(m, kGroups, kAfterGroup);
      step_to(e, 7);
      break;
    case 7:
      window0_message(m, kClosingMessage);
      e.set(kapu::kEvActive, 0);
      func_80042314(m, kPl00Work);
      Sce_flag_on(m, kSeen);
      break;
    default:
      break;
  }
  const uint32_t s = e.get(kSceneStep);
  if (s >= kFirstScriptStep && s <= kLastScriptStep) scene_script_step(m, ev);
  if (s >= kFirstSkipStep && s <= kLastSkipStep && func_8001DE84(m) != 0) {
    Sce_flag_off(m, kHalfEnded);
    scene_cut_short(m);
    e.set(kapu::kEvTimer, 1);
    step_to(e, kSkipStep);
  }
  return 0;
}

// The player's part of the first half: placed facing the speakers, a few
// steps toward them, its lines on its turn flag (mouthing while a speaker's
// talk cue is up), and at the end a turn away and a walk off.
uint32_t St05_cue_player(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  guest_rec p{m, kPl00Work};
  const uint32_t s = t.get(kTaskStep);
  if ((s == 4 || s == 7 || s == 9 || s == 11) && (load_u32(m, kapu::kMojiMask) & kMaskNewPage))
    held_player_motion(m, kMotionTalk);
  switch (s) {
    case 0:
      task_next(t);
      [[fallthrough]];
    case 1:
      held_player_hold(m);
      held_player_place(m, kStandX, kStandY, kStandZ);
      held_player_rotation(m, kStandHeading);
      held_player_motion(m, kMotionStand);
      task_next(t);
      break;
    case 2:
      if (!cue_take(m, kPlayerTurn)) break;
      held_player_motion(m, kMotionStep);
      t.set(kTaskTimer, kStepFrames);
      task_next(t);
      break;
    case 3:
      held_player_move(m, kStepSpeed);
      if (!task_count_down(t)) break;
      held_player_motion(m, kMotionStand);
      window0_message(m, 8);
      task_next(t);
      break;
    case 4:
      if (!scene_window0_closed(m) || !(p.get(kapu::kObjAnimControl) & kAnimHolds)) break;
      func_8001F158(m);
      task_next(t);
      break;
    case 5:
      held_player_place(m, kStandX, kStandY, kTalkZ);
      held_player_heading(m, kTalkHeading);
      cue_flags_on(m, {kSpeaker0Turn, kSpeaker2Turn});
      task_next(t);
      break;
    case 6:
    case 8:
    case 10:
      if (!cue_take(m, kPlayerTurn)) break;
      window0_message(m, s == 6 ? 11 : s == 8 ? 13 : 23);
      task_next(t);
      break;
    case 7:
    case 9:
    case 11:
      if (!scene_window0_closed(m)) break;
      Sce_flag_on(m, s == 7 ? kSpeaker1Turn : kSpeaker0Turn);
      task_next(t);
      break;
    case 12:
      if (!cue_take(m, kPlayerTurn)) break;
      held_player_motion(m, kMotionTurn);
      t.set(kTaskTimer, kTurnFrames);
      task_next(t);
      break;
    case 13:
      if (!task_count_down(t)) {
        player_turn(m, uint32_t(-int32_t(kTurnStep)));
        break;
      }
      Sce_flag_on(m, kSpeaker0Turn);
      held_player_motion(m, kMotionWalk);
      t.set(kTaskTimer, kWalkFrames);
      cue_flags_on(m, {kSpeaker1Turn, kSpeaker2Turn});
      task_next(t);
      [[fallthrough]];
    case 14:
      if (!task_count_down(t)) {
        held_player_move(m, kWalkSpeed);
        break;
      }
      t.set(kTaskTimer, kWalkOnFrames);
      player_turn(m, kCurveStep);
      held_player_move(m, kWalkSpeed);
      task_next(t);
      break;
    case 15:
      if (task_count_down(t)) {
        task_next(t);
        break;
      }
      player_turn(m, kCurveStep);
      held_player_move(m, kWalkSpeed);
      break;
    default:
      break;
  }
  return 0;
}

// Speaker 0 (slot 0): gesture 19 with message 6, then on its turns a
// heading, a turn to the player with message 22, gesture 17 with message
// 24 (it waits for the actor's flag 1567), gesture 18 with message 25, and
// at last its talk animation. The last turn flag is left set.
uint32_t St05_cue_speaker0(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      if (!cue_take(m, kSpeaker0Turn)) break;
      slot_behave(m, 0, kGesture19);
      window0_message(m, 6);
      task_next(t);
      break;
    case 1:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 0, kIdle);
      func_8001F158(m);
      cue_flags_on(m, {kSpeaker1Turn, kSpeaker2Turn});
      task_next(t);
      break;
    case 2:
      if (!cue_take(m, kSpeaker0Turn)) break;
      slot_work(m, 0).set(kapu::kObjHeading, kSpeaker0Heading);
      task_next(t);
      break;
    case 3:
      if (!cue_take(m, kSpeaker0Turn)) break;
      slot_behave(m, 0, kFacePlayer);
      window0_message(m, 22);
      task_next(t);
      break;
    case 4:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 0, kIdle);
      Sce_flag_on(m, kPlayerTurn);
      task_next(t);
      break;
    case 5:
      if (!cue_take(m, kSpeaker0Turn)) break;
      slot_behave(m, 0, kGesture17);
      Sce_flag_off(m, kFirstSignal);
      Sce_flag_off(m, kGestured);
      window0_message(m, 24);
      task_next(t);
      break;
    case 6:
      if (!scene_window0_closed(m) || !cue_take(m, kGestured)) break;
      slot_behave(m, 0, kGesture18);
      window0_message(m, 25);
      task_next(t);
      break;
    case 7:
      if (!scene_window0_closed(m)) break;
      cue_flags_on(m, {kPlayerTurn, kSpeaker1Turn});
      task_next(t);
      break;
    case 8:
      if (!Sce_flag_test(m, kSpeaker0Turn)) break;
      slot_behave(m, 0, kTalkAnim);
      task_next(t);
      break;
    default:
      break;
  }
  return 0;
}

// Speaker 1 (slot 1), who opens: gesture 19 with message 7, then gesture
// 17 in three forms with messages 12 and 14; when done it raises 1565.
uint32_t St05_cue_speaker1(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      task_next(t);
      break;
    case 1:
      if (!cue_take(m, kSpeaker1Turn)) break;
      slot_behave(m, 1, kGesture19);
      window0_message(m, 7);
      task_next(t);
      break;
    case 2:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 1, kIdle);
      Sce_flag_on(m, kSpeaker0Turn);
      task_next(t);
      break;
    case 3:
      if (!cue_take(m, kSpeaker1Turn)) break;
      speaker_gesture17(m, 1, kParams32, false);
      task_next(t);
      break;
    case 4:
      if (!cue_take(m, kSpeaker1Turn)) break;
      speaker_gesture17(m, 1, kParams8, true);
      window0_message(m, 12);
      task_next(t);
      break;
    case 5:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 1, kIdle);
      Sce_flag_on(m, kPlayerTurn);
      task_next(t);
      break;
    case 6:
      if (!cue_take(m, kSpeaker1Turn)) break;
      speaker_gesture17(m, 1, kParams32, true);
      window0_message(m, 14);
      task_next(t);
      break;
    case 7:
      if (!scene_window0_closed(m)) break;
      speaker_gesture17(m, 1, kParams32, false);
      Sce_flag_on(m, kSpeaker1Done);
      task_next(t);
      break;
    default:
      break;
  }
  return 0;
}

// Speaker 2 (slot 2): gesture 17 forms with messages 9 and 10, then after
// speaker 1 is done message 15; when that closes it raises 1551 in every
// call until the scene stops it.
uint32_t St05_cue_speaker2(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      if (!cue_take(m, kSpeaker2Turn)) break;
      speaker_gesture17(m, 2, kParams32, true);
      Sce_flag_off(m, kFirstSignal);
      task_next(t);
      break;
    case 1:
      window0_message(m, 9);
      task_next(t);
      [[fallthrough]];
    case 2:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 2, kIdle);
      Sce_flag_on(m, kPlayerTurn);
      task_next(t);
      break;
    case 3:
      if (!cue_take(m, kSpeaker2Turn)) break;
      speaker_gesture17(m, 2, kParams8, true);
      window0_message(m, 10);
      task_next(t);
      break;
    case 4:
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 2, kIdle);
      Sce_flag_on(m, kPlayerTurn);
      task_next(t);
      break;
    case 5:
      if (!cue_take(m, kSpeaker2Turn)) break;
      speaker_gesture17(m, 2, kParams32, false);
      task_next(t);
      break;
    case 6:
      if (!scene_window0_closed(m) || !cue_take(m, kSpeaker1Done)) break;
      speaker_gesture17(m, 2, kParams32, true);
      window0_message(m, 15);
      task_next(t);
      break;
    case 7:
      // The step repeats until the scene stops the task.
      if (!scene_window0_closed(m)) break;
      slot_behave(m, 2, kIdle);
      Sce_flag_on(m, kHalfEnded);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_conversation,
    PORT_FN(0x80103B10, St05_scene_conversation),
    PORT_FN(0x80104774, St05_cue_player),
    PORT_FN(0x80104BD0, St05_cue_speaker0),
    PORT_FN(0x80104E08, St05_cue_speaker1),
    PORT_FN(0x80104FFC, St05_cue_speaker2))
