/*
 * Plays the lines of three talking figures through a switch on each work's step byte.
 * St03_talker_main runs the kind's step routine first, then draws the shadow and advances the
 * animation. Step 0 of each sequence calls St03_talker_init; later steps open a message, wait for
 * its window to close and move on. Talker 1 starts when the player examines it. Talkers 2 and 3
 * take turns by sub-cut number, talker 3 waiting on 2 and 4 and talker 2 on 3, 5 and 7, so these
 * numbers have to be changed together.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_talkers.h"

#include <cstdint>
#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_scene_kit.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;

constexpr field<uint8_t> kStep{8};
constexpr field<uint8_t> kAdvance{9};
constexpr field<uint8_t> kCount{10};
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<uint8_t> kFrameKey = kapu::kObjAnimPose;
constexpr field<uint8_t> kFootstep = kapu::kObjAnimEvent;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kGesture = 8, kWalkAnim = 1;

// Talker 1.
constexpr uint8_t kTalker1Pause = 5;
constexpr int16_t kExitX = 5687, kExitZ = 20026;
constexpr uint32_t kWalkSpeed = 80;
constexpr uint32_t kTalker1Step = 273, kTalker3Step = 268;
constexpr uint32_t kFlagGone = 26;
constexpr uint8_t kRoomStepTalk = 4;
// Talker 2's re-arming: the placement parameter bytes (+12..+15) its
// class's first routine starts from again.
constexpr field<uint8_t> kParamByte{kapu::kObjParam.offset};
constexpr uint8_t kRearmParam = 92;
// Talker 3.
constexpr uint8_t kWalkIn = 70, kWalkOff = 60;
constexpr int16_t kLeaveHeading = 2100;

guest_rec rec(module_instance* m, uint32_t w) { return guest_rec{m, w}; }
void step_to(guest_rec& w, uint8_t s) { w.set(kStep, s); }

// Clearing +9 makes St03_talker_main skip the advance once and set the byte to 1, so the new
// animation first moves on the following frame.
void start_anim(module_instance* m, uint32_t work, uint32_t anim) {
  func_800322A8(m, work, anim, 0);
  guest_rec{m, work}.set(kAdvance, 0);
}

// Message n in window 0, with the gesture when asked.
void speak(module_instance* m, uint32_t work, uint32_t n, bool gesture) {
  if (gesture) func_800322A8(m, work, kGesture, 0);
  MojiTaskExec2(m, 0, n);
  if (gesture) guest_rec{m, work}.set(kAdvance, 0);
}

// Turns toward the point by at most `limit`, wrapped; true when facing.
bool turn_toward(module_instance* m, uint32_t work, uint32_t point, int32_t limit) {
  guest_rec w{m, work};
  const int16_t h = w.get(kObjHeading);
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, point, uint32_t(int32_t(h)), uint32_t(limit)));
  // The sum can leave the 4096-unit circle at either end: 4090 + 20 = 4110 is stored as 14, and 5
  // - 15 as 4086.
  w.set(kObjHeading, int16_t((uint32_t(h) + uint32_t(d)) & kHeadingMask));
  // Zero means no turn was needed, so the call that completes a turn still returns false and the
  // caller moves on one frame later.
  return d == 0;
}

// QUIRK: a full turn at once, summed in 16 bits without the 12-bit wrap.
void face_at_once(module_instance* m, uint32_t work, uint32_t point) {
  guest_rec w{m, work};
  const int16_t h = w.get(kObjHeading);
  // The limit of 2048 is half the circle, enough to reach any direction in one call. The stored
  // heading may pass 4095: 4000 + 300 stays 4300.
  const uint32_t d = func_80031BEC(m, work + kObjPos, point, uint32_t(int32_t(h)), 2048);
  w.set(kObjHeading, int16_t(uint32_t(h) + d));
}

void walk3(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, kWalkSpeed, 0, 0);
  St03_talker3_step_sound(m, work);
}

// Counts +10 down; true when it reaches 0.
bool count_out(guest_rec& w) {
  // The count goes down before the test, so a start of 70 gives true on the 70th call. A count of
  // 0 wraps to 255 and returns false, so it must be set first.
  const uint8_t left = uint8_t(w.get(kCount) - 1);
  w.set(kCount, left);
  return left == 0;
}

// Tests for equality, so a waiting talker moves on only if it runs while that very sub-cut is
// current.
bool sub_cut_is(module_instance* m, uint8_t c) { return sub_cut(m) == c; }

}  // namespace

// A talker's frame: its sequence, shadow and animation.
uint32_t St03_talker_main(module_instance* m, const talker_kind& c, uint32_t work) {
  fn_frame f(m);
  // Must come before the step, which may walk the figure and overwrite the position.
  save_previous_position(m, work);
  c.step(m, work);
  guest_rec w{m, work};
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  if (w.get(kAdvance) != 0)
    func_80032488(m, work);
  else
    w.set(kAdvance, 1);
  return 0;
}

// A talker's set-up: turn speed, model, scale and colour, standing on the ground.
uint32_t St03_talker_init(module_instance* m, const talker_kind& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnSpeed, c.turn_speed);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
  func_8002F9C4(m, work, w.at(kapu::kObjSubtype));
  w.set(kapu::kObjCollExtent, 0);
  for (auto s : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(s, c.scale);
  w.set(kapu::kObjColour, kColour);
  // The ground height goes into both forms of Y, whole units and 16.16 fixed point, which have to
  // agree: -300 is stored as -300 and as -19660800.
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, int16_t(g));
  // Of the three kinds only talker 1 has a record, and only its sequence waits to be examined; for
  // the others the field is left as it was.
  if (c.data != 0) w.set(kapu::kObjExamineBox, c.data);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
  func_800322A8(m, work, 0, 0);
  w.set(kAdvance, 0);
  if (c.clears_count) w.set(kCount, 0);
  return 0;
}

// Talker 1: set up, it waits to be addressed, pauses, turns to the player
// and says messages 13 to 17 in turn; then it turns to the exit and walks
// off with its footsteps until scenario flag 26 frees it.
uint32_t St03_talker1_step(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w = rec(m, work);
  switch (w.get(kStep)) {
    case 0:
      St03_talker_init(m, kSt03Talker1, work);
      step_to(w, 1);
      break;
    case 1:
      // The examine target holds the address of the work being addressed. Clearing it uses up the
      // request, and the room hook's step is set to 4 in the same frame.
      if (load_u32(m, kapu::kPl0ExamineTarget) != work) break;
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStep, kRoomStepTalk);
      w.set(kCount, kTalker1Pause);
      step_to(w, 2);
      break;
    case 2:
      // From 5, five frames count down to 0 and the turn begins on the sixth.
      if (w.get(kCount) != 0) {
        w.set(kCount, uint8_t(w.get(kCount) - 1));
        break;
      }
      if (turn_toward(m, work, kapu::kPl0Pos, w.get(kTurnSpeed))) step_to(w, 3);
      break;
    case 3: speak(m, work, 13, true); step_to(w, 4); break;
    case 4:
      if (!window_closed(m)) break;
      func_8001F158(m);
      step_to(w, 5);
      break;
    case 5: speak(m, work, 14, false); step_to(w, 6); break;
    case 6: if (window_closed(m)) step_to(w, 7); break;
    case 7: speak(m, work, 15, true); step_to(w, 8); break;
    case 8: if (window_closed(m)) step_to(w, 9); break;
    case 9: speak(m, work, 16, false); step_to(w, 10); break;
    case 10:
    case 12:
      if (!window_closed(m)) break;
      func_8001F158(m);
      step_to(w, uint8_t(w.get(kStep) + 1));
      break;
    case 11: speak(m, work, 17, true); step_to(w, 12); break;
    case 13: {
      // The turn routine takes its point by guest address, hence the 16 bytes of frame space. The
      // first word packs x 5687 in the low half and y -1 in the high half; the second holds z
      // 20026.
      const uint32_t point = f.local(0);
      store_u32(m, point, uint32_t(uint16_t(kExitX)) | 0xFFFF0000u);
      store_u32(m, point + 4, uint32_t(uint16_t(kExitZ)));
      if (!turn_toward(m, work, point, w.get(kTurnSpeed))) break;
      start_anim(m, work, kWalkAnim);
      step_to(w, 14);
      break;
    }
    case 14:
      if (Sce_flag_test(m, kFlagGone) != 0) break;
      func_8002FEA4(m, work, kWalkSpeed, 0, 0);
      if (w.get(kFootstep) != 0) Sound_call2(m, kTalker1Step, work + kObjPos);
      break;
    default:
      break;
  }
  // Tested after every step, not only the walk, so setting the flag removes the figure wherever
  // its sequence has got to.
  if (Sce_flag_test(m, kFlagGone) != 0) func_80031824(m, work);
  return func_80051B68(m, work, 1, kNoContactPoint, 0);
}

// Talker 2: set up facing cast slot 0, it speaks messages 181, 183 and 185
// on the scene's sub-cuts 3, 5 and 7 (turning to the player for the second),
// and once the event is over sets itself up to start again.
uint32_t St03_talker2_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = rec(m, work);
  switch (w.get(kStep)) {
    case 0: {
      St03_talker_init(m, kSt03Talker2, work);
      step_to(w, 1);
      const uint32_t w0 = cast_slot(m, 0);
      if (w0 != 0) face_at_once(m, work, w0 + kObjPos);
      break;
    }
    case 1:
      if (!sub_cut_is(m, 3)) break;
      speak(m, work, 181, true);
      step_to(w, 2);
      break;
    case 2:
    case 5:
    case 7:
      if (!window_closed(m)) break;
      func_8001F158(m);
      step_to(w, uint8_t(w.get(kStep) + 1));
      break;
    case 3:
      if (!sub_cut_is(m, 5)) break;
      face_at_once(m, work, kapu::kPl0Pos);
      step_to(w, 4);
      break;
    case 4: speak(m, work, 183, true); step_to(w, 5); break;
    case 6:
      if (!sub_cut_is(m, 7)) break;
      speak(m, work, 185, true);
      step_to(w, 7);
      break;
    case 8:
      // Nothing is rewritten until the event ends; putting the routine back to 0 earlier would
      // restart the sequence while the scene still runs.
      if (port::load_u8(m, kapu::kEventActive) != 0) break;
      w.set(kCount, 0);
      w.set(kapu::kObjSubStep, 0);
      for (uint32_t i : {1u, 2u, 3u}) w.set(kParamByte.nth(i, 1), 0);
      w.set(kParamByte, kRearmParam);
      w.set(kStep, 0);
      w.set(kAdvance, 0);
      w.set(kapu::kObjRoutine, 0);
      break;
    default:
      break;
  }
  return func_80051B68(m, work, 1, kNoContactPoint, 0);
}

// Talker 3: set up, it walks in and says messages 177 and 178, then 180
// and 182 on the sub-cuts 2 and 4; it turns to its leaving heading, walks
// off and is freed.
uint32_t St03_talker3_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = rec(m, work);
  switch (w.get(kStep)) {
    case 0:
      St03_talker_init(m, kSt03Talker3, work);
      start_anim(m, work, kWalkAnim);
      w.set(kCount, kWalkIn);
      step_to(w, 1);
      break;
    case 1:
      walk3(m, work);
      if (!count_out(w)) break;
      speak(m, work, 177, true);
      step_to(w, 2);
      break;
    case 2:
      // Message 178 follows 177 without stepping the event script; that happens in step 3, once
      // 178 has closed.
      if (!window_closed(m)) break;
      speak(m, work, 178, true);
      step_to(w, 3);
      break;
    case 3:
    case 5:
      if (!window_closed(m)) break;
      func_8001F158(m);
      step_to(w, uint8_t(w.get(kStep) + 1));
      break;
    case 4:
      if (!sub_cut_is(m, 2)) break;
      speak(m, work, 180, true);
      step_to(w, 5);
      break;
    case 6:
      if (!sub_cut_is(m, 4)) break;
      speak(m, work, 182, true);
      step_to(w, 7);
      break;
    case 7:
      if (!window_closed(m)) break;
      start_anim(m, work, kWalkAnim);
      w.set(kCount, kWalkOff);
      step_to(w, 8);
      break;
    case 8: {
      // Each pass here also falls into step 9's walk, so the 60 frames cover the turn as well. If
      // the count runs out during the turn, step 10 replaces whatever was set here.
      const int16_t h = w.get(kObjHeading);
      const int32_t d = int32_t(func_80031D5C(m, uint32_t(kLeaveHeading), uint32_t(int32_t(h)),
                                              uint32_t(int32_t(w.get(kTurnSpeed)))));
      w.set(kObjHeading, int16_t((uint32_t(h) + uint32_t(d)) & kHeadingMask));
      if (d == 0) step_to(w, 9);
      [[fallthrough]];
    }
    case 9:
      walk3(m, work);
      if (!count_out(w)) break;
      func_8001F158(m);
      step_to(w, 10);
      break;
    case 10:
      func_80031824(m, work);
      break;
    default:
      break;
  }
  return func_80051B68(m, work, 1, kNoContactPoint, 0);
}

// Talker 3's footstep sound (268) on frames 7 and 23 of its walk.
uint32_t St03_talker3_step_sound(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Talker 1 takes its footsteps from the animation's event byte, whereas this one compares the
  // pose number. It sees the value left by the previous frame, since St03_talker_main animates
  // after the step.
  const uint8_t key = guest_rec{m, work}.get(kFrameKey);
  if (key == 7 || key == 23) Sound_call2(m, kTalker3Step, work + kObjPos);
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

// The kind bound to a talker's frame and set-up entries has to be the one its step 0 passes to
// St03_talker_init, or its size and turn speed would depend on how set-up was reached.
PORT_GAME_FILE(st03_talkers,
    PORT_LIB_FN(0x8010AEEC, St03_talker_main, kSt03Talker1),
    PORT_FN(0x8010AFC0, St03_talker1_step),
    PORT_LIB_FN(0x8010B2CC, St03_talker_init, kSt03Talker1),
    PORT_LIB_FN(0x8010B370, St03_talker_main, kSt03Talker2),
    PORT_FN(0x8010B444, St03_talker2_step),
    PORT_LIB_FN(0x8010B63C, St03_talker_init, kSt03Talker2),
    PORT_LIB_FN(0x8010CC94, St03_talker_main, kSt03Talker3),
    PORT_FN(0x8010CD68, St03_talker3_step),
    PORT_LIB_FN(0x8010D020, St03_talker_init, kSt03Talker3),
    PORT_FN(0x8010D0B4, St03_talker3_step_sound))
