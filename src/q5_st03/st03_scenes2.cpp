// Event 8's scenes 3 and 4, in the second room.
#include <cstdint>
#include <initializer_list>

#include "src/q5_st03/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_scene_kit.h"
#include "src/q5_st03/st03_scenes.h"

namespace q5_st03::st03 {
namespace {

using kapu::kEvTimer;

constexpr uint8_t kPlaceBlock = 0x10;
constexpr uint8_t kStandAnim = 48, kWalkAnim = 1, kTurnAnim = 13, kFacedAnim = 49, kLastAnim = 50;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kWalkSpeed = 512;



// A walking step calls this each time it runs, so the step's timer decides how many times the
// player is moved.
void walk_player(module_instance* m) { func_8002FF34(m, kapu::kPl00Work, kWalkSpeed, 0, 0); }

// Turns the scripted heading toward slot 0's member by at most `limit`; the
// step taken (0 with the slot empty).
int32_t turn_to_slot0(module_instance* m, int32_t limit) {
  const uint32_t w = slot_work(m, 0);
  // An empty slot gives the same 0 as a finished turn, so scene 3's step 6 goes on instead of
  // waiting for a member that is not there.
  if (w == 0) return 0;
  const int16_t h = player_scripted_heading(m);
  const int32_t t = int32_t(func_80031BEC(m, kPl0PlacePos, w + kapu::kObjPos, uint32_t(int32_t(h)),
                                          uint32_t(limit)));
  // The sum wraps at 4096: heading 4090 with a turn of 20 gives 4110, stored as 14.
  player_heading(m, int16_t((uint32_t(h) + uint32_t(t)) & kHeadingMask));
  return t;
}


// ---- scene 3: its two sets of places by flag 22 ----
struct scene3_set {
  uint32_t keys;
  int32_t x, z;
  int16_t heading;
  // The number of calls the walk lasts. It has to be at least kCueFrame, or the cue in step 3 is
  // never met.
  int32_t walk;
  int16_t slot0_heading, slot1_heading;
  // Where a skip puts the player, since the rest of the walk and the turn to slot 0 are then left
  // out.
  int32_t skip_x, skip_z;
  int16_t skip_heading;
};
constexpr scene3_set kScene3Sets[2] = {
    {0x8011630C, 5899, 24223, 465, 12, 1895, 1831, 5648, 23933, 4047},
    {0x8011639C, 7388, 20544, 1436, 10, 3000, 2048, 7130, 20733, 789},
};
constexpr uint32_t kScene3Script = 0x801162EC;
constexpr uint32_t kFlag22 = 22;  // chooses scene 3's second set of positions
constexpr uint32_t kFlagScene3Done = 23;
constexpr int32_t kCueFrame = 5;

// The flag is tested again at each use, so it must not change during the scene, or places from
// both sets would be mixed. Any nonzero result picks row 1.
const scene3_set& f22(module_instance* m) { return kScene3Sets[Sce_flag_test(m, kFlag22) != 0]; }

// Used by the normal path and by a skip. The headings come after group_activate because they are
// meant for the members of group 12.
void scene3_after_layout(module_instance* m) {
  group_slots_call_all(m);
  group_activate(m, 12);
  slot_heading(m, 0, f22(m).slot0_heading);
  slot_heading(m, 1, f22(m).slot1_heading);
}

// ---- scene 4 ----
constexpr uint32_t kCuePointer = 0x8011CA80;
constexpr uint32_t kLastTurn = 0x8011CA84;
// Each cue is two signed 16-bit numbers: the timer value it waits for, then the sound to play.
constexpr uint32_t kCues = 0x801164E4;
constexpr uint32_t kCueBytes = 4;
constexpr uint32_t kScene4Keys = 0x8011644C, kScene4Script = 0x8011642C;
constexpr uint32_t kBell = 336, kScene4Theme = 21;
// The count starts at 360 and shows the message at 150; from 90 down, a closed window may end the
// step.
constexpr int32_t kSequence = 360, kMessageAt = 150, kSequenceEnd = 90;
// Scene 2 clears the same flag 1543 under the name kFlagCueDone. Here steps 11, 16 and 17 wait for
// it and clear it on use.
constexpr uint32_t kFlagMayGoOn = 1543, kFlagReact = 1545;
constexpr uint32_t kFlagScene4Done = 6, kFlagScene4Also = 11;

// Shared by steps 16 and 17, so both endings leave the same flags and the same active group.
void scene4_finish(module_instance* m) {
  group_slots_call_all(m);
  Sce_flag_on(m, kFlagScene4Done);
  Sce_flag_on(m, kFlagScene4Also);
  group_activate(m, 16);
}

}  // namespace

// Event 8's fourth scene: flag 23 set and group 12 activated.
uint32_t St03_event8_scene3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      // While the hold is refused, the group, script and message are left for a later call. Once
      // it succeeds, step 1 runs in the same call.
      if (!hold_player(m)) break;
      group_activate(m, 11);
      script_start(m, e, f22(m).keys, kScene3Script);
      show(m, 94);
      next_step(e);
      [[fallthrough]];
    case 1:
      pose_player(m);
      player_control_or(m, kPlaceBlock);
      place_player(m, f22(m).x, f22(m).z);
      player_angles(m, 0, f22(m).heading, 0);
      e.set(kEvTimer, f22(m).walk);
      player_anim(m, kStandAnim);
      next_step(e);
      break;
    case 2:
      if (port::load_u8(m, kInGameStep) != kInGameRunning) break;
      player_anim(m, kWalkAnim);
      set_step(e, 3);
      [[fallthrough]];
    case 3: {
      walk_player(m);
      // A walk of 12 moves the player in the calls where t goes from 12 down to 1. The cue at 5
      // falls in the eighth of them, or in the sixth when the walk is 10.
      const int32_t t = e.get(kEvTimer);
      if (t == kCueFrame) {
        func_8001F158(m);
        behave(m, 0, 3);
      }
      e.set(kEvTimer, t - 1);
      if (t == 1) {
        player_anim(m, kStandAnim);
        set_step(e, 4);
      }
      break;
    }
    case 4:
      if (script_cut(m, e) != kScriptEnd) break;
      show(m, 71);
      scene3_after_layout(m);
      store_u8(m, kCameraModeByte, kFollowCamera);
      e.set(kEvTimer, 30);
      set_step(e, 5);
      break;
    case 5:
      if (tick(e) != 0) break;
      player_anim(m, kTurnAnim);
      set_step(e, 6);
      break;
    case 6:
      if (turn_to_slot0(m, 32) != 0) break;
      player_anim(m, kFacedAnim);
      e.set(kEvTimer, 30);
      set_step(e, 7);
      break;
    case 7:
      // The guard stops the count at 0, so it stays there for as long as the window is open. From
      // 30, the thirtieth call reaches 0 and tests the window at once.
      if (e.get(kEvTimer) != 0) e.set(kEvTimer, e.get(kEvTimer) - 1);
      if (e.get(kEvTimer) != 0 || !window_closed(m)) break;
      release_player(m);
      e.set(kapu::kEvActive, 0);
      Sce_flag_on(m, kFlagScene3Done);
      break;
    default:
      break;
  }
  const uint8_t step = e.get(kEvStep);
  // At step 0 the player is not held yet, so neither cut_call nor a skip may run.
  if (step == 0) return 0;
  if (step <= 4) cut_call(m, e, ev);
  if (step <= 6 && skip_pressed(m)) {
    // Past step 4 the camera mode has already been set back, so only earlier steps need it here.
    if (step <= 4) store_u8(m, kCameraModeByte, kFollowCamera);
    skip_sequence(m);
    // With the timer at 0, step 7 waits for the window alone.
    e.set(kEvTimer, 0);
    set_step(e, 7);
    pose_player(m);
    player_control_or(m, kPlaceBlock);
    place_player(m, f22(m).skip_x, f22(m).skip_z);
    player_angles(m, 0, f22(m).skip_heading, 0);
    scene3_after_layout(m);
  }
  return 0;
}

// Event 8's fifth scene, in the second room after the fourth.
uint32_t St03_event8_scene4(module_instance* m, uint32_t ev) {
  constexpr uint32_t kPoint = 0;
  fn_frame f(m, 16);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case 0:
      close_up(m, f.local(kPoint), 0, 128, 320, 0, -48);
      set_step(e, 1);
      break;
    case 1:
      if (func_8003A13C(m) != 0) break;
      show(m, 95);
      set_step(e, 2);
      break;
    case 2:
      if (!window_closed(m) || !hold_player(m)) break;
      func_80039E50(m);
      script_start(m, e, kScene4Keys, kScene4Script);
      pose_player(m);
      place_player(m, 6333, 20521);
      player_shown(m, true);
      player_control_or(m, kPlaceBlock);
      player_angles(m, 0, 3560, 0);
      player_anim(m, kStandAnim);
      group_slots_call_all(m);
      group_activate(m, 13);
      set_step(e, 3);
      break;
    case 3:
      behave(m, 1, 2);
      Sound_call(m, kBell, 0, 0);
      e.set(kEvTimer, 89);
      set_step(e, 4);
      break;
    case 4:
      if (tick(e) >= 0) break;
      Sound_call(m, kBell, 0, 0);
      e.set(kEvTimer, 40);
      set_step(e, 5);
      break;
    case 5:
      if (tick(e) >= 0) break;
      behave(m, 2, 2);
      Sce_flag_on(m, kFlagReact);
      e.set(kEvTimer, 20);
      set_step(e, 6);
      break;
    case 6:
      if (tick(e) >= 0) break;
      show(m, 53);
      set_step(e, 7);
      break;
    case 7:
      if (!window_closed(m)) break;
      place_player(m, 6178, 20348);
      player_shown(m, false);
      player_heading(m, 2482);
      func_8001F158(m);
      Sound_call(m, kBell, 0, 0);
      Sound_call(m, kBell, 0, 0);
      group_slots_call_all(m);
      group_activate(m, 14);
      set_step(e, 8);
      break;
    case 8:
      behave(m, 1, 2);
      behave(m, 2, 2);
      behave(m, 3, 2);
      e.set(kEvTimer, 20);
      set_step(e, 9);
      break;
    case 9:
      if (tick(e) >= 0) break;
      Sce_flag_on(m, kFlagReact);
      e.set(kEvTimer, kSequence);
      // The cue pointer goes back to the table's start together with the timer, because the cues
      // are matched against this one countdown. It is kept in guest memory between calls.
      store_u32(m, kCuePointer, kCues);
      set_step(e, 10);
      break;
    case 10: {
      int32_t t = e.get(kEvTimer);
      if (t != 0) {
        t = tick(e);
        const uint32_t cue = load_u32(m, kCuePointer);
        // Only the current cue is compared, and the pointer moves on only after a match. Cue times
        // must therefore fall from entry to entry without repeats; one that is never met would
        // hold back all that follow.
        if (t == port::load_s16(m, cue)) {
          Sound_call2(m, uint32_t(int32_t(port::load_s16(m, cue + 2))), kapu::kPl0Pos);
          store_u32(m, kCuePointer, cue + kCueBytes);
        }
        if (t == kMessageAt) {
          show(m, 54);
          Sce_flag_on(m, kFlagReact);
          Sound_call(m, kScene4Theme, 0, 0);
        }
        // Above 90 the step cannot end. Once the timer is 0 this whole block is passed over and
        // just the window test below remains.
        if (t > kSequenceEnd) break;
      }
      if (!window_closed(m)) break;
      Sce_flag_on(m, kFlagReact);
      set_step(e, 11);
      break;
    }
    case 11:
      if (Sce_flag_test(m, kFlagMayGoOn) == 0) break;
      // Cleared as soon as it is used, so step 16 has to wait for it to be set anew.
      Sce_flag_off(m, kFlagMayGoOn);
      show(m, 55);
      set_step(e, 12);
      break;
    case 12:
      if (!window_closed(m)) break;
      func_8001F158(m);
      group_slots_call_all(m);
      group_activate(m, 15);
      e.set(kEvTimer, 30);
      player_shown(m, true);
      set_step(e, 13);
      break;
    case 13:
      if (tick(e) >= 0) break;
      Sce_flag_on(m, kFlagReact);
      e.set(kEvTimer, 20);
      set_step(e, 14);
      break;
    case 14:
      if (tick(e) >= 0) break;
      player_anim(m, kWalkAnim);
      e.set(kEvTimer, 12);
      set_step(e, 15);
      break;
    case 15: {
      // Unlike scene 3's step 6, the result does not end the step: the player turns and walks
      // until the timer runs out, facing the member or not.
      const int32_t t = turn_to_slot0(m, 80);
      port::store_u16(m, kLastTurn, uint16_t(t));
      walk_player(m);
      if (tick(e) >= 0) break;
      show(m, 57);
      player_anim(m, kLastAnim);
      player_heading(m, 2048);
      set_step(e, 16);
      break;
    }
    case 16:
      if (Sce_flag_test(m, kFlagMayGoOn) == 0) break;
      Sce_flag_off(m, kFlagMayGoOn);
      release_player(m);
      e.set(kapu::kEvActive, 0);
      store_u8(m, kCameraModeByte, kFollowCamera);
      func_80039820(m);
      scene4_finish(m);
      break;
    // The ending for a skip before step 2. It calls func_80039E50, which step 2 would have done,
    // and leaves out the camera mode and func_80039820 of step 16.
    case 17:
      if (Sce_flag_test(m, kFlagMayGoOn) == 0) break;
      Sce_flag_off(m, kFlagMayGoOn);
      func_80039E50(m);
      release_player(m);
      e.set(kapu::kEvActive, 0);
      scene4_finish(m);
      break;
    default:
      break;
  }
  const uint8_t step = e.get(kEvStep);
  if (step >= 3 && step <= 15) cut_call(m, e, ev);
  if (step <= 15 && skip_pressed(m)) {
    // Steps 16 and 17 both wait for this flag, so the skip sets it itself; otherwise the ending
    // could wait for a cue that no longer comes.
    Sce_flag_on(m, kFlagMayGoOn);
    skip_sequence(m);
    set_step(e, step < 2 ? 17 : 16);
    pose_player(m);
    place_player(m, 6274, 20746);
    player_control_or(m, kPlaceBlock);
    player_angles(m, 0, 2048, 0);
  }
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

// Scene 4 stands before scene 3 because the entries follow their addresses.
PORT_GAME_FILE(st03_scenes2,
    PORT_FN(0x80102DBC, St03_event8_scene4),
    PORT_FN(0x80103578, St03_event8_scene3))
