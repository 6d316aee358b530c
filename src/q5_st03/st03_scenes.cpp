/*
 * Plays three scripted scenes as step machines: a call does the work of the step kept in the event
 * record, and a step that has to wait leaves the step as it is, so the next call tries again.
 * After the switch the step is read afresh and decides whether cut_call runs and whether a skip is
 * accepted. Progress is kept in guest memory, in the event record, the player's work, the cast
 * slots and the scene flags, not in C++ variables. On the normal path the player is held before
 * being placed, and the closing steps release the player and clear kEvActive.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_scenes.h"

#include <cstdint>
#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_cast.h"
#include "src/q5_st03/st03_scene_kit.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03::st03 {
namespace {

using kapu::kEvTimer;

constexpr uint8_t kPlaceBlock = 0x10;  // the scripted block moves the player
constexpr uint8_t kInputOff = 0x40;
constexpr uint8_t kStandAnim = 48, kTurnAnim = 13;
// Headings run from 0 to 4095. Masking a sum wraps it both ways: 4080 + 32 gives 16, and 16 - 32
// gives 4080.
constexpr uint32_t kHeadingMask = 0xFFF;



// ---- scene 0 ----
constexpr uint32_t kScene0Keys = 0x80115FC4, kScene0Script = 0x80115FB4;
constexpr uint32_t kScene0Keys2 = 0x80116034, kScene0Script2 = 0x8011600C;
constexpr int32_t kScene0X = -4584, kScene0Z = 1431;
constexpr int16_t kScene0Heading = 1255;
constexpr int16_t kSlot0Heading = 3703, kSlot1Heading = 3790;
// Written as one 16-bit value over two byte fields: 0x0104 is 1 * 256 + 4.
constexpr uint16_t kStep4Frame1 = 0x0104;  // step 4, frame counter 1
constexpr uint32_t kFlagScene0Done = 3, kFlagScene0Skipped = 10;

// A skip at step 3 comes before step 4 has set the heading, so the place and heading are both set
// here.
void scene0_skip_place(module_instance* m) {
  place_player(m, kScene0X, kScene0Z);
  player_heading(m, kScene0Heading);
}

// ---- scene 1 ----
constexpr uint32_t kScene1Point = 0x801164DC;
constexpr uint32_t kScene1Keys = 0x80116164, kScene1Script = 0x8011614C;
constexpr int32_t kScene1X = -2496, kScene1Z = 5065;
constexpr int16_t kScene1Heading = 2240, kSlot3Heading = 1536;
constexpr uint8_t kScene1Wait = 10;
constexpr int32_t kTurnLimit = 32;
constexpr uint32_t kScene1Sound = 270;
constexpr uint32_t kFlagScene1Done = 4;

// ---- scene 2 ----
constexpr int32_t kCloseUpRise = 80;
constexpr uint32_t kCloseUpDistance = 300;
constexpr int32_t kCloseUpTurn = 32;
constexpr int32_t kCloseUpExtra = 97;
constexpr uint32_t kScene2Keys = 0x801161F8, kScene2Script = 0x801161D0;
constexpr int32_t kScene2X = -2924, kScene2Z = 1164;
constexpr int16_t kScene2Heading = 2092;
constexpr int32_t kScene2EndX = -2601, kScene2EndZ = 1108;
constexpr int16_t kScene2EndHeading = 1740, kScene2LastHeading = 2048;
// The timer starts at kScene2Talk and has to meet kScene2Turn1 before kScene2Turn4, because
// reaching 80 moves on to step 9, where 140 is no longer tested.
constexpr int32_t kScene2Talk = 200, kScene2Turn1 = 140, kScene2Turn4 = 80, kScene2Effect = 180;
constexpr uint32_t kScene2Sound = 271;
constexpr uint32_t kFlagScene2Done = 0, kFlagWalked = 1542, kFlagCueDone = 1543;
// The byte at offset 15 of a member's work. kMemberEffect is added by OR, so 0x01 becomes 0x41 and
// the other bits stay.
constexpr field<uint8_t> kMemberFlags{15};
constexpr uint8_t kMemberEffect = 0x40;

}  // namespace

// Event 8's first scene: on entering the first room with its flags clear.
uint32_t St03_event8_scene0(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      set_step(e, 1);
      [[fallthrough]];
    case 1:
      // A refused hold leaves the step at 1, so the set-up below runs once, in the call where the
      // hold succeeds.
      if (!hold_player(m)) break;
      script_start(m, e, kScene0Keys, kScene0Script);
      pose_player(m);
      place_player(m, kScene0X, kScene0Z);
      player_control_or(m, kPlaceBlock);
      player_anim(m, kStandAnim);
      player_angles(m, 0, 0, 0);
      restart(m, 0, 2);
      slot_heading(m, 0, kSlot0Heading);
      restart(m, 1, 1);
      slot_heading(m, 1, kSlot1Heading);
      // Two advances in a row lead from step 1 to step 3; the switch has no step 2.
      next_step(e);
      next_step(e);
      break;
    case 3:
      // The second script waits until the game step says running. Falling through then lets step 4
      // test that script in the same call.
      if (port::load_u8(m, kInGameStep) != kInGameRunning) break;
      e.set(kEvStepFrames, kStep4Frame1);
      script_start(m, e, kScene0Keys2, kScene0Script2);
      [[fallthrough]];
    case 4:
      if (script_subcut(m, e) != 1) break;
      place_player(m, kScene0X, kScene0Z);
      player_heading(m, kScene0Heading);
      e.set(kEvTimer, 15);
      set_step(e, 5);
      break;
    case 5:
      if (tick(e) >= 0) break;
      show(m, 1);
      behave(m, 1, 3);
      set_step(e, 6);
      break;
    // QUIRK: steps 6 to 9 are one chain: every later row is tested too,
    // whether or not the row before it acted.
    case 6:
      if (window_closed(m)) {
        show(m, 2);
        behave(m, 0, 1);
        behave(m, 1, 0);
        next_step(e);
      }
      [[fallthrough]];
    case 7:
      if (window_closed(m)) {
        func_8001F158(m);
        show(m, 3);
        behave(m, 0, 0);
        behave(m, 1, 3);
        next_step(e);
      }
      [[fallthrough]];
    case 8:
      if (window_closed(m)) {
        func_8001F158(m);
        behave(m, 1, 4);
        next_step(e);
      }
      [[fallthrough]];
    case 9:
      // Since the rows above fall through, script_cut is called in each call from step 6 to step
      // 9, not just after the last window.
      if (script_cut(m, e) == kScriptEnd) {
        show(m, 4);
        next_step(e);
      }
      break;
    case 10:
      if (!window_closed(m)) break;
      e.set(kEvTimer, 8);
      set_step(e, 11);
      break;
    case 11:
      if (tick(e) != 0) break;
      release_player(m);
      e.set(kapu::kEvActive, 0);
      store_u8(m, kCameraModeByte, kFollowCamera);
      Sce_flag_on(m, kFlagScene0Done);
      group_slots_call_all(m);
      group_activate(m, 0);
      break;
    default:
      break;
  }
  // Read again because the switch may have changed it: a call that has just reached step 3 already
  // accepts a skip, and one that has just reached 11 does not.
  const uint8_t step = e.get(kEvStep);
  if (step > 1) cut_call(m, e, ev);
  if (step >= 3 && step <= 10 && skip_pressed(m)) {
    skip_sequence(m);
    // A skip does not end the scene itself. It sends the next call to step 11 with a timer of 1,
    // so the release, the done flag and the group change stay in one place.
    e.set(kEvTimer, 1);
    set_step(e, 11);
    Sce_flag_on(m, kFlagScene0Skipped);
    scene0_skip_place(m);
  }
  return 0;
}

// Event 8's second scene: when the player enters the room's trigger box.
uint32_t St03_event8_scene1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p{m, kapu::kPl00Work};
  switch (e.get(kEvStep)) {
    case 0:
      if (!hold_player(m)) break;
      e.set(kEvFrames, kScene1Wait);
      pose_player(m);
      player_control_or(m, kPlaceBlock);
      // The scripted place starts as a copy of the player's own position and angles, so
      // kPlaceBlock does not move the player to whatever the block held before. The Pos16 fields
      // take two copies of 8 bytes.
      copy8(m, kapu::kPl00Work + kapu::kObjPos, kapu::kPl00Work + kapu::kPl00PlacePos);
      copy8(m, kapu::kPl00Work + kapu::kObjPos16, kapu::kPl00Work + kapu::kPl00PlacePos16);
      copy8(m, kapu::kPl00Work + kapu::kObjPos16 + 8, kapu::kPl00Work + kapu::kPl00PlacePos16 + 8);
      copy8(m, kapu::kPl00Work + kapu::kObjAngles, kapu::kPl00Work + kapu::kPl00PlaceRot);
      player_anim(m, kStandAnim);
      set_step(e, 2);
      [[fallthrough]];
    case 2: {
      // Each call with a positive count lowers it by one and ends, so a count of 10 holds ten
      // calls and the eleventh goes on.
      if (e.get(kEvFrames) > 0) {
        e.set(kEvFrames, uint8_t(e.get(kEvFrames) - 1));
        break;
      }
      // The turn cannot start until the player's Y equals the value func_80048E6C returns for the
      // player's work.
      if (int32_t(func_80048E6C(m, kapu::kPl00Work)) != p.get(kapu::kObjPosY)) break;
      // The turn is worked out from the player's object position and heading but added to the
      // scripted heading. A result of 0 means no turn is left and ends the turning.
      const int32_t d = int32_t(func_80031BEC(m, kapu::kPl0Pos, kScene1Point,
                                              uint32_t(int32_t(p.get(kapu::kObjHeading))),
                                              uint32_t(kTurnLimit)));
      if (d != 0) {
        player_anim(m, kTurnAnim);
        player_heading(m, int16_t((uint32_t(player_scripted_heading(m)) + uint32_t(d)) & kHeadingMask));
        break;
      }
      player_anim(m, kStandAnim);
      show(m, 31);
      set_step(e, 3);
      break;
    }
    case 3:
      if (!window_closed(m)) break;
      Sound_call(m, kScene1Sound, 0, 0);
      script_start(m, e, kScene1Keys, kScene1Script);
      place_player(m, kScene1X, kScene1Z);
      player_heading(m, kScene1Heading);
      behave(m, 3, 1);
      slot_heading(m, 3, kSlot3Heading);
      e.set(kEvFrames, kScene1Wait);
      set_step(e, 4);
      break;
    case 4:
      if (script_subcut(m, e) == 1) {
        // While script_subcut returns 1, the count set in step 3 runs out first; then the heading
        // grows by 32 a call, from 2240 to 2272, 2304 and so on.
        if (e.get(kEvFrames) > 0)
          e.set(kEvFrames, uint8_t(e.get(kEvFrames) - 1));
        else
          player_heading(m, int16_t((uint32_t(player_scripted_heading(m)) + 32) & kHeadingMask));
      } else if (script_cut(m, e) == kScriptEnd) {
        show(m, 32);
        set_step(e, 5);
      }
      break;
    case 5:
      if (!window_closed(m)) break;
      player_heading(m, 0);
      store_u8(m, kCameraModeByte, kFollowCamera);
      Sce_flag_on(m, kFlagScene1Done);
      group_slots_call_all(m);
      group_activate(m, 1);
      set_step(e, 7);
      break;
    // Reached by a skip from step 2 or 3, before script_start has run. It does the closing work of
    // step 5 without waiting for a window or touching the camera mode.
    case 6:
      player_heading(m, 0);
      Sce_flag_on(m, kFlagScene1Done);
      group_slots_call_all(m);
      group_activate(m, 1);
      set_step(e, 7);
      break;
    // Steps 5 and 6 both lead here, so the player is released one call after the done flag is set
    // and group 1 is activated.
    case 7:
      e.set(kapu::kEvActive, 0);
      release_player(m);
      break;
    default:
      break;
  }
  const uint8_t step = e.get(kEvStep);
  if (step == 4) cut_call(m, e, ev);
  if (step >= 2 && step <= 5 && skip_pressed(m)) {
    skip_sequence(m);
    // From step 4 on the script has started, so the skip goes to step 5, which sets the camera
    // mode back. No heading is set here because steps 5 and 6 both put it to 0.
    set_step(e, step < 4 ? 6 : 5);
    place_player(m, kScene1X, kScene1Z);
  }
  return 0;
}

// Event 8's third scene, after the second, when flag 1540 is set.
uint32_t St03_event8_scene2(module_instance* m, uint32_t ev) {
  constexpr uint32_t kPoint = 0;  // x, y, z words
  // The 16 bytes of frame space hold the point, whose three words take 12.
  fn_frame f(m, 16);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      close_up(m, f.local(kPoint), 1, kCloseUpRise, kCloseUpDistance, kCloseUpTurn, kCloseUpExtra);
      set_step(e, 1);
      break;
    case 1:
      if (func_8003A13C(m) != 0) break;
      show(m, 45);
      set_step(e, 2);
      break;
    case 2:
      // The || stops at the first true test, so hold_player is not tried while the window is still
      // open.
      if (!window_closed(m) || !hold_player(m)) break;
      func_80039E50(m);
      player_control_clear(m, kInputOff);
      script_start(m, e, kScene2Keys, kScene2Script);
      show(m, 46);
      pose_player(m);
      place_player(m, kScene2X, kScene2Z);
      player_control_or(m, kPlaceBlock);
      player_angles(m, 0, kScene2Heading, 0);
      player_anim(m, kStandAnim);
      group_slots_call_all(m);
      group_activate(m, 1);
      // Cleared before the members are restarted, so a flag left set from earlier cannot let step
      // 4 pass at once.
      Sce_flag_off(m, kFlagWalked);
      Sce_flag_off(m, kFlagCueDone);
      restart(m, 3, 1);
      restart(m, 4, 1);
      restart(m, 1, 1);
      set_step(e, 3);
      break;
    case 3:
      if (!window_closed(m)) break;
      player_shown(m, true);
      func_8001F158(m);
      behave(m, 3, 1);
      behave(m, 1, 2);
      slot_link(m, 1, kCastLink1, 3);
      set_step(e, 4);
      break;
    case 4:
      if (Sce_flag_test(m, kFlagWalked) == 0) break;
      Sce_flag_off(m, kFlagWalked);
      show(m, 47);
      behave(m, 3, 3);
      behave(m, 1, 0);
      set_step(e, 5);
      break;
    case 5:
      if (!window_closed(m)) break;
      show(m, 49);
      behave(m, 3, 0);
      behave(m, 4, 2);
      set_step(e, 6);
      break;
    case 6:
      if (!window_closed(m)) break;
      show(m, 51);
      behave(m, 3, 3);
      behave(m, 4, 0);
      set_step(e, 7);
      break;
    case 7:
      if (!window_closed(m)) break;
      behave(m, 3, 2);
      slot_link(m, 3, kCastLink1, 4);
      slot_link(m, 3, kCastLink2, 5);
      e.set(kEvTimer, kScene2Talk);
      set_step(e, 8);
      break;
    case 8: {
      const int32_t t = tick(e);
      if (t == kScene2Turn1) {
        behave(m, 1, 1);
        slot_link(m, 1, kCastLink1, 5);
      }
      if (t == kScene2Turn4) {
        behave(m, 4, 1);
        slot_link(m, 4, kCastLink1, 5);
        set_step(e, 9);
      }
      break;
    }
    case 9: {
      // The timer is not set again after step 8, so this waits out the rest of the same count,
      // from 80 to below 0.
      if (tick(e) >= 0) break;
      func_8001F158(m);
      place_player(m, kScene2EndX, kScene2EndZ);
      // This writes the heading of the player's object, not the scripted heading that
      // player_heading sets; step 10 sets that one to 2048.
      guest_rec{m, kapu::kPl00Work}.set(kapu::kObjHeading, kScene2EndHeading);
      group_slot_call(m, 3);
      group_slot_call(m, 4);
      group_slot_call(m, 1);
      e.set(kEvTimer, kScene2Effect);
      Sound_call(m, kScene2Sound, 0, 0);
      const uint32_t w5 = slot_work(m, 5);
      // A work address of 0 means slot 5 is empty. Its member is then left out and the scene goes
      // on by its timer.
      if (w5 != 0) {
        guest_rec r{m, w5};
        r.set(kapu::kObjHeading, kScene2LastHeading);
        r.set(kMemberFlags, uint8_t(r.get(kMemberFlags) | kMemberEffect));
        r.set(kapu::kObjBehaviour, 1);
        // The substate and substep are zeroed along with the behaviour change, so behaviour 1 does
        // not start from values the previous one left.
        r.set(kapu::kObjSubState, 0);
        r.set(kapu::kObjSubStep, 0);
      }
      set_step(e, 10);
      break;
    }
    case 10:
      if (tick(e) >= 0) break;
      player_heading(m, kScene2LastHeading);
      set_step(e, 11);
      break;
    case 11:
      release_player(m);
      store_u8(m, kCameraModeByte, kFollowCamera);
      func_80039820(m);
      group_slot_call(m, 5);
      e.set(kapu::kEvActive, 0);
      Sce_flag_on(m, kFlagScene2Done);
      break;
    // Reached by a skip before step 2 has run. It makes the func_80039E50 call and clears
    // kInputOff as step 2 would have done, and leaves the camera mode alone.
    case 12:
      func_80039E50(m);
      release_player(m);
      e.set(kapu::kEvActive, 0);
      Sce_flag_on(m, kFlagScene2Done);
      player_control_clear(m, kInputOff);
      player_shown(m, true);
      break;
    default:
      break;
  }
  const uint8_t step = e.get(kEvStep);
  if (step >= 3 && step <= 10) cut_call(m, e, ev);
  // Steps 11 and 12 take no skip, so an ending that has been chosen is not chosen again.
  if (step <= 10 && skip_pressed(m)) {
    // Slots 3, 4 and 1 get the call step 9 makes for them, and slot 5 the one from step 11.
    for (uint32_t s : {3u, 4u, 1u, 5u}) group_slot_call(m, s);
    skip_sequence(m);
    set_step(e, step < 2 ? 12 : 11);
    pose_player(m);
    place_player(m, kScene2EndX, kScene2EndZ);
    player_control_or(m, kPlaceBlock);
    player_angles(m, 0, kScene2LastHeading, 0);
    player_anim(m, 0);
  }
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_scenes,
    PORT_FN(0x80101D54, St03_event8_scene0),
    PORT_FN(0x80102224, St03_event8_scene1),
    PORT_FN(0x8010263C, St03_event8_scene2))
