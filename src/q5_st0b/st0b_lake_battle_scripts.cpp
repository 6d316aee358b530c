// The lake battle's six behaviour scripts: the waves of the first fight,
// its win, the second approach and its encounter, the fight with the large
// foe, and the loss when the carrier's gauge empties.
#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/lake_battle.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0b {
namespace {

using namespace lake_battle;
using kapu::kPl00Work;

constexpr uint32_t kWindow0 = 0, kWindow4 = 4;
// Each open bit is 0x08000000 shifted right by the window number: window 0 gives bit 27 and window
// 4 gives bit 23.
constexpr uint32_t kWindow0Open = 0x08000000, kWindow4Open = 0x00800000;
constexpr uint32_t kSoundTalkEnd = 257, kSoundStart = 256, kSoundWaves = 14;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kScreenFadeOut = 10;
constexpr uint32_t kGaugeLocked = 0xFFFF, kGaugeOpen = 0;
constexpr uint32_t kFlagFirstWon = 27, kFlagApproachDone = 31, kFlagFoeBeaten = 29;
constexpr uint32_t kFlagEncounterDone = 1540;
constexpr uint32_t kAllWorks = 127, kToggleRun = 1, kSetRun = 2;
constexpr uint32_t kLostSubMode = 10;
constexpr uint32_t kFoeRoom = 3;
constexpr uint32_t kFoePopupX = 80, kFoePopupColour = 0x2C400040;
constexpr port::field<uint8_t> kFoeTextOn{14};
constexpr uint32_t kFoeRemoved = 2;
// Both limits are compared with kTimer. One above the limit, 601 or 851, is used as a "hint dealt
// with" value, so these steps must not count past it.
constexpr uint32_t kHintFrames = 600, kHalfGaugeHintFrames = 850;
constexpr uint32_t kWavesStartFrames = 20, kApproachFrames = 360;
constexpr uint32_t kGunshipLive = 0xFF;  // any alive flag
// The same byte that st0b_gunship.cpp reads as kNoHunt: writing 1 turns a hunter's pursuit off,
// not on.
constexpr port::field<uint8_t> kGunshipHunt{15};

// The behaviour's routine (+9), its sub-state (+10).
uint32_t sub_state(const guest_rec& e) { return e.get(kSubState); }
void next(const guest_rec& e) { e.set(kSubState, e.get(kSubState) + 1); }
// Starts the new behaviour at its sub-state 0 but leaves kTimer and kMark as they are, so a caller
// whose successor counts from zero has to clear them itself.
void go(const guest_rec& e, uint32_t behaviour) {
  e.set(kapu::kObjBehaviour, behaviour);
  e.set(kSubState, 0);
}
void finish(const guest_rec& e) {
  e.set(kapu::kObjState, kStateFinished);
  e.set(kapu::kObjSubStateStep, 0);
  e.set(kapu::kObjBehaviour, 0);
}
void count_mark(const guest_rec& e) { e.set(kMark, uint32_t(e.get(kMark) + 1)); }
void timer0(const guest_rec& e) { e.set(kTimer, 0); }

// Any window number other than 0 is tested with window 4's bit, so a third window would need its
// own mask here.
bool window_open(module_instance* m, uint32_t window) {
  return (load_u32(m, kapu::kMojiMask) & (window == kWindow0 ? kWindow0Open : kWindow4Open)) != 0;
}
// Does nothing when the window is already closed, so a script can call it before opening a new
// message without knowing whether the last one is still up.
void close_if_open(module_instance* m, uint32_t window) {
  if (!window_open(m, window)) return;
  func_80053AA4(m, window);
  func_8001D494(m, 0, 1, 0);
}
// Both the screen fade and the sound fade must have ended; the endings poll this from the call
// after they start them.
bool fades_over(module_instance* m) {
  return port::load_u16(m, kapu::kFadeRunning) == 0 &&
         port::load_u8(m, kapu::kSoundFadeRequest) == 0;
}
// Changes only the input-cut bit and keeps the other action flags. Nothing here clears it by
// itself: a script that sets it and then hands play back must call this again with false.
void talk_bit(module_instance* m, bool on) {
  const uint32_t v = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, on ? v | kapu::kActInputCut : v & ~kapu::kActInputCut);
}
// The two player tests have opposite senses: this one wants a non-zero result, player_idle wants
// zero.
bool player_free(module_instance* m) { return func_80042238(m, kPl00Work) != 0; }
bool player_idle(module_instance* m) { return func_8004324C(m, kPl00Work) == 0; }
void player_scripted(module_instance* m) {
  store_u8(m, kapu::kPl0Mode, 3);
  store_u8(m, kapu::kPl0State, 0);
}
// Undoes the holds on the player at the end of a scene. The two raw stores clear the six bytes
// from +68 to +73, and the last line drops flag bits 0 and 1 while keeping the rest.
void release_player(module_instance* m) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Riding, 0);
  p.set(kapu::kPl00SceneHold, 0);
  store_u32(m, kPl00Work + 68, 0);
  port::store_u16(m, kPl00Work + 72, 0);
  p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~3u);
}
void music_and_screen_fade(module_instance* m) {
  func_8001D854(m, kMusicFadeSpeed);
  func_80017C30(m, kScreenFadeOut);
}
void sound(module_instance* m, uint32_t n) { Sound_call(m, n, 0, 0); }
// Read as a signed halfword, so the scripts' "<= 0" tests also catch a gauge that has gone below
// zero.
int32_t gauge(module_instance* m) { return port::load_s16(m, kapu::kRideLife); }
void lock_gauge(module_instance* m, uint32_t v) { port::store_u16(m, kapu::kStageVisitFlags, v); }

// Spawn entries are 8 bytes each, so swimmer 3 takes its entry from kSwimmerSpawns + 24. The ids
// must stay within that table; no range check is made here.
void swimmers(module_instance* m, uint32_t event, std::initializer_list<uint32_t> ids) {
  for (uint32_t i : ids) Lake_battle_enemy_spawn(m, event, kClassSwimmer, i, kSwimmerSpawns + 8 * i);
}
void gunships(module_instance* m, uint32_t event, std::initializer_list<uint32_t> ids) {
  for (uint32_t j : ids) Lake_battle_enemy_spawn(m, event, kClassGunship, j, kGunshipSpawns + 8 * j);
}
// The recorded gunships j0..j0+3 still alive and still gunships.
template <typename F>
void live_gunships(module_instance* m, uint32_t j0, F each) {
  // Visits exactly four words: j0 = 4 reads words 4 to 7, at +16 to +28.
  for (uint32_t j = j0; j < j0 + 4; ++j) {
    const uint32_t work = load_u32(m, kGunshipWords + 4 * j);
    guest_rec g{m, work};
    // A recorded address may by now belong to a finished work or to one of another class, so both
    // tests are needed before the callback writes to it.
    if ((g.get(kapu::kObjFlags) & kGunshipLive) != 0 && g.get(kapu::kObjClass) == kClassGunship)
      each(work);
  }
}

}  // namespace

// Behaviour 0: the first fight's marks, with waves of swimmers and
// gunships, two hints, and the gauge checked every frame.
uint32_t Lake_battle_waves(module_instance* m, uint32_t event) {
  // One sub-state runs per call. Most steps wait for the current mark, spawn their wave, move the
  // mark count on and go to the next step, so a wave is spawned once only. The mark is tested
  // before the switch, which means a step that raises the count sees the new mark on the next call
  // at the earliest.
  fn_frame f(m);
  guest_rec e{m, event};
  const bool passed = Lake_battle_mark_passed(m, event, 0) != 0;
  switch (sub_state(e)) {
    case 0:
      // Counting from 0, calls 1 to 20 only raise the timer; the 21st opens the message.
      if (e.get(kTimer) < kWavesStartFrames) {
        e.set(kTimer, e.get(kTimer) + 1);
        break;
      }
      MojiTaskExec2(m, kWindow4, 1);
      timer0(e);
      next(e);
      break;
    case 1:
      if (!passed) break;
      swimmers(m, event, {0});
      timer0(e);
      count_mark(e);
      close_if_open(m, kWindow4);
      MojiTaskExec2(m, kWindow4, 0);
      next(e);
      break;
    case 2:
      // Waits for the mark and for the earlier message to close. The mark count is not raised here
      // but in step 3, once the player is idle.
      if (!passed || window_open(m, kWindow4)) break;
      timer0(e);
      talk_bit(m, true);
      next(e);
      break;
    case 3:
      if (!player_idle(m)) break;
      sound(m, kSoundTalkEnd);
      MojiTaskExec2(m, kWindow0, 24);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 4:
      // Input stays cut until the player has closed the message; only then do the fight's sounds
      // start.
      if (window_open(m, kWindow0)) break;
      talk_bit(m, false);
      sound(m, kSoundStart);
      sound(m, kSoundWaves);
      next(e);
      break;
    case 5:
      if (!passed) break;
      swimmers(m, event, {1, 2, 3});
      count_mark(e);
      next(e);
      break;
    case 6:
      if (!passed) break;
      swimmers(m, event, {4, 5, 6});
      gunships(m, event, {0, 1, 2, 3});
      MojiTaskExec2(m, kWindow4, 25);
      count_mark(e);
      next(e);
      break;
    case 7:
      if (!passed) break;
      // Acts on gunships 0 to 3, spawned in the step before; those already gone are skipped.
      live_gunships(m, 0, [m](uint32_t g) { func_80031824(m, g); });
      swimmers(m, event, {7, 8, 9});
      MojiTaskExec2(m, kWindow4, 26);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 8:
      // The hint comes once, at 600 frames, as soon as the player is at z > 0.
      if (e.get(kTimer) < kHintFrames) {
        e.set(kTimer, e.get(kTimer) + 1);
      } else if (e.get(kTimer) == kHintFrames && port::load_s16(m, kapu::kPl0PosZ) > 0) {
        // The timer rests at 600 until the player's z is positive, then goes to 601 so the hint
        // cannot repeat. If the mark passes first, the step ends and the hint is never shown.
        MojiTaskExec2(m, kWindow4, 11);
        e.set(kTimer, kHintFrames + 1);
      }
      if (!passed) break;
      gunships(m, event, {4, 5, 6, 7});
      MojiTaskExec2(m, kWindow4, 27);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 9:
      if (!passed) break;
      swimmers(m, event, {10, 11, 12});
      MojiTaskExec2(m, kWindow4, 26);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 10:
      if (!passed) break;
      swimmers(m, event, {13, 14, 15, 16});
      MojiTaskExec2(m, kWindow4, 25);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 11:
      // At 850 frames the hint shows only while the gauge is above half.
      if (e.get(kTimer) < kHalfGaugeHintFrames) {
        e.set(kTimer, e.get(kTimer) + 1);
      } else if (e.get(kTimer) == kHalfGaugeHintFrames) {
        // Latched before the gauge is looked at, so there is one chance only, unlike step 8, which
        // waits for its condition. The half is an integer division: with a maximum of 101 it is
        // 50, so a gauge of 51 shows the hint and 50 does not.
        e.set(kTimer, kHalfGaugeHintFrames + 1);
        if (gauge(m) > port::load_s16(m, kapu::kRideMaxLife) / 2) MojiTaskExec2(m, kWindow4, 12);
      }
      if (!passed) break;
      swimmers(m, event, {17, 18, 19});
      MojiTaskExec2(m, kWindow4, 26);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 12:
      if (!passed) break;
      swimmers(m, event, {20, 21, 22, 23});
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 13:
      if (!passed) break;
      swimmers(m, event, {24});
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 14:
      if (!passed) break;
      swimmers(m, event, {25});
      // Gunships 4 to 7, spawned in step 8, give up the hunt. In Gunship_cruise a hunter with this
      // byte set no longer turns toward the player; in Gunship_line_up it becomes variant 0 when
      // its timer reaches 0.
      live_gunships(m, 4, [m](uint32_t g) { store_u8(m, g + kGunshipHunt.offset, 1); });
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 15:
      if (!passed) break;
      // go resets only the sub-state, so the timer and mark are handled separately. The gauge
      // check below still runs on this call.
      go(e, kWon);
      timer0(e);
      count_mark(e);
      break;
    default:
      break;
  }
  // Outside the switch, so it also runs while a step is waiting.
  Lake_battle_gauge_check(m, event);
  return 0;
}

// Behaviour 1: the first fight won: a message, the fades, flag 27.
uint32_t Lake_battle_won(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (sub_state(e)) {
    case 0:
      // This script does not call the gauge check, so an empty gauge is caught here, once, before
      // the lock and the victory message.
      if (gauge(m) <= 0) {
        go(e, kLost);
        break;
      }
      lock_gauge(m, kGaugeLocked);
      talk_bit(m, true);
      MojiTaskExec2(m, kWindow0, 2);
      timer0(e);
      next(e);
      break;
    case 1:
      if (window_open(m, kWindow0)) break;
      sound(m, kSoundTalkEnd);
      next(e);
      break;
    case 2:
      music_and_screen_fade(m);
      next(e);
      break;
    case 3:
      // The fades were started in the step before; the scene change must wait until both are done.
      if (!fades_over(m)) break;
      func_8005D87C(m);
      next(e);
      break;
    case 4:
      if (!player_free(m)) break;
      // Taken over only when the player is free, and released one call later, in step 5.
      player_scripted(m);
      next(e);
      break;
    case 5:
      release_player(m);
      Sce_flag_on(m, kFlagFirstWon);
      finish(e);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 2: the second approach, a message after 6 s, then the mark.
uint32_t Lake_battle_approach(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (sub_state(e)) {
    case 0:
      if (e.get(kTimer) < kApproachFrames) {
        e.set(kTimer, e.get(kTimer) + 1);
      } else {
        MojiTaskExec2(m, kWindow4, 3);
        timer0(e);
        next(e);
      }
      break;
    case 1:
      if (Lake_battle_mark_passed(m, event, 1) != 0) {
        // Input is cut already on the call that leaves this behaviour; the encounter sets the bit
        // again in its first step, and its step 3 gives input back.
        talk_bit(m, true);
        go(e, kEncounter);
        timer0(e);
        count_mark(e);
      }
      break;
    default:
      // Leaves without the gauge check, which the two known steps reach after the switch.
      return 0;
  }
  Lake_battle_gauge_check(m, event);
  return 0;
}

// Behaviour 3: the encounter: everything stops for a message; with flag
// 1540 the event ends with flag 31, else the foe fight follows.
uint32_t Lake_battle_encounter(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (sub_state(e)) {
    case 0:
      // The last gauge test of this script. From here the lock stays on until step 3 opens it for
      // the foe fight; the branch through step 4 ends the event with it still set.
      if (gauge(m) <= 0) {
        go(e, kLost);
        break;
      }
      lock_gauge(m, kGaugeLocked);
      talk_bit(m, true);
      next(e);
      break;
    case 1:
      // The works are stopped only when the player has come to rest, and step 2 sets them running
      // again after the message closes.
      if (!player_idle(m)) break;
      Obj_work_flag_change(m, kAllWorks, kToggleRun);
      close_if_open(m, kWindow0);
      MojiTaskExec2(m, kWindow0, 4);
      sound(m, kSoundTalkEnd);
      timer0(e);
      next(e);
      break;
    case 2:
      if (window_open(m, kWindow0)) break;
      Obj_work_flag_change(m, kAllWorks, kSetRun);
      // The steps fork here, so the sub-state is set directly: with the flag on, 4 to 7 fade out
      // and finish; with it off, step 3 alone hands over to the foe fight.
      if (Sce_flag_test(m, kFlagEncounterDone) != 0) {
        MojiTaskExec2(m, kWindow4, 5);
        e.set(kSubState, 4);
      } else {
        MojiTaskExec2(m, kWindow4, 6);
        sound(m, kSoundStart);
        e.set(kSubState, 3);
      }
      break;
    case 3:
      lock_gauge(m, kGaugeOpen);
      talk_bit(m, false);
      go(e, kFoeFight);
      break;
    case 4:
      if (window_open(m, kWindow4)) break;
      music_and_screen_fade(m);
      next(e);
      break;
    case 5:
      if (!fades_over(m)) break;
      func_8005D87C(m);
      next(e);
      break;
    case 6:
      if (!player_free(m)) break;
      player_scripted(m);
      next(e);
      break;
    case 7:
      release_player(m);
      Sce_flag_on(m, kFlagApproachDone);
      finish(e);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 4: the large foe in room 3: two marks, its popup and text, the
// music change, and once its hit points are gone the ending with flag 29.
// QUIRK: outside room 3 the script waits without time-out.
uint32_t Lake_battle_foe_fight(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  // Loaded afresh on each call, even before the room is reached; the foe's record itself is first
  // touched in step 2.
  const uint32_t foe = load_u32(m, kFoeWord);
  guest_rec fw{m, foe};
  switch (sub_state(e)) {
    case 0:
      if (port::load_u8(m, kapu::kRoomByte) != kFoeRoom) break;
      // The earlier scripts raised the mark count, and this fight's marks start again from 0.
      e.set(kMark, 0);
      next(e);
      break;
    case 1:
      if (Lake_battle_mark_passed(m, event, 2) == 0) break;
      MojiTaskExec2(m, kWindow4, 7);
      count_mark(e);
      next(e);
      break;
    case 2:
      if (Lake_battle_mark_passed(m, event, 2) == 0) break;
      close_if_open(m, kWindow4);
      MojiTaskExec2(m, kWindow4, 9);
      func_8005D620(m, foe, 0, 0, kFoePopupX, kFoePopupColour);
      fw.set(kFoeTextOn, 1);
      // The sub-step is zeroed both before and after step 3, the only step that runs the music
      // switch.
      e.set(kSubStep, 0);
      timer0(e);
      count_mark(e);
      next(e);
      break;
    case 3:
      Lake_battle_music_switch(m, event);
      // The foe's hit points are tested first, then the gauge: if both are gone on the same call,
      // the fight counts as lost.
      if (fw.get(stage_common::kWorkHitPoints) > 0) break;
      if (gauge(m) <= 0) {
        go(e, kLost);
        break;
      }
      lock_gauge(m, kGaugeLocked);
      close_if_open(m, kWindow4);
      e.set(kSubStep, 0);
      next(e);
      break;
    case 4:
      if (!player_free(m)) break;
      MojiTaskExec2(m, kWindow0, 31);
      next(e);
      break;
    case 5:
      if (window_open(m, kWindow0)) break;
      func_8001D854(m, kMusicFadeSpeed);
      sound(m, kSoundTalkEnd);
      func_80017C30(m, kScreenFadeOut);
      next(e);
      break;
    case 6:
      if (!fades_over(m)) break;
      // The foe is put in its removed state only after the fades, so it stays in place through the
      // closing message.
      fw.set(kapu::kObjState, kFoeRemoved);
      func_8005D87C(m);
      func_8005D6E8(m, foe);
      next(e);
      break;
    case 7:
      if (!player_free(m)) break;
      player_scripted(m);
      next(e);
      break;
    case 8:
      Sce_flag_on(m, kFlagFoeBeaten);
      finish(e);
      break;
    default:
      break;
  }
  // The sub-state is read after the switch. When step 3 moves on to 4 the check is skipped from
  // that same call, so the gauge cannot turn a won fight into a loss during the ending.
  if (sub_state(e) <= 3) Lake_battle_gauge_check(m, event);
  return 0;
}

// Behaviour 5: the gauge is empty: the player loses the shot, a last
// message, then the in-game sub-mode 10.
uint32_t Lake_battle_lost(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (sub_state(e)) {
    case 0:
      Pl00_shot_enable_off(m, kPl00Work);
      store_u8(m, kPl00Work + kapu::kPl00SceneHold.offset, 1);
      store_u8(m, kapu::kPl0ShotEnable, 0);
      func_8001D854(m, kMusicFadeSpeed);
      // Window 0 may still hold another message. It is closed first because step 1 waits on this
      // window's bit to know that the last message has been dismissed.
      close_if_open(m, kWindow0);
      MojiTaskExec2(m, kWindow0, 18);
      next(e);
      break;
    case 1:
      if (window_open(m, kWindow0)) break;
      sound(m, kSoundTalkEnd);
      // The sub-mode changes only after the message is closed; the event then finishes on the same
      // call.
      guest_rec{m, kapu::kGameStatus}.set(kapu::kStatusSubModeStep, kLostSubMode);
      finish(e);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

// The entries follow the order of behaviours 0 to 5, and each address must stay paired with its
// own routine.
PORT_GAME_FILE(st0b_lake_battle_scripts,
    PORT_FN(0x80116A88, Lake_battle_waves),
    PORT_FN(0x801170A8, Lake_battle_won),
    PORT_FN(0x80117220, Lake_battle_approach),
    PORT_FN(0x80117300, Lake_battle_encounter),
    PORT_FN(0x8011754C, Lake_battle_foe_fight),
    PORT_FN(0x80117830, Lake_battle_lost))
