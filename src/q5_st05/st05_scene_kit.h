// The small steps stage 05's dispatcher scenes and their script tasks share:
// the scene's step byte, the wait for text window 0, cue flags taken as they
// are seen, the task's countdown and step, a group slot's work, the held
// player's placement and moves, window 0's messages, the scene's script
// step and the skip's cut.
#pragma once

#include <initializer_list>

#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_scenes.h"
#include "src/q5_st05/st05_stage.h"

namespace q5_st05 {

constexpr field<uint8_t> kSceneStep{6};
// The in-game step byte (Game_status +1): 2 once the field runs.
using kapu::kInGameStep;
constexpr uint32_t kFieldRunning = 2;
constexpr uint32_t kScriptEnd = 0xFF;

// The held player's placement: held mode and state, moved there at once.
constexpr uint32_t kHeldMode = 3, kHeldState = 1, kPlaceAtOnce = 0x10;

inline bool scene_window0_closed(module_instance* m) {
  return !(load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open);
}

inline void cue_flags_on(module_instance* m, std::initializer_list<uint32_t> flags) {
  for (uint32_t n : flags) Sce_flag_on(m, n);
}

// A cue flag, cleared as it is taken.
inline bool cue_take(module_instance* m, uint32_t flag) {
  if (!Sce_flag_test(m, flag)) return false;
  Sce_flag_off(m, flag);
  return true;
}

// The task's countdown: true in the call that brings it from 1 to 0.
inline bool task_count_down(guest_rec& t) {
  t.set(kTaskTimer, uint32_t(t.get(kTaskTimer) - 1));
  return t.get(kTaskTimer) == 0;
}

inline void task_next(guest_rec& t) { t.set(kTaskStep, t.get(kTaskStep) + 1); }

// The work a group slot holds.
inline guest_rec slot_work(module_instance* m, uint32_t slot) {
  return guest_rec{m, load_u32(m, kGroups.slots.slots + 4 * slot)};
}

// Slot k's work acts out behaviour b from its first step.
inline void slot_behave(module_instance* m, uint32_t slot, uint32_t b) {
  guest_rec w = slot_work(m, slot);
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjBehaviour, b);
}

// Held and placed at once.
inline void held_player_hold(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kHeldMode);
  p.set(kapu::kPl00State, kHeldState);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlaceAtOnce);
}

// The placement's 16.16 position (whole x and z; y as the word given) and
// its whole-unit copy.
inline void held_player_place(module_instance* m, int32_t x, int32_t y_word, int32_t z) {
  const uint32_t pos = kapu::kPl00Work + kapu::kPl00PlacePos16;
  store_u32(m, pos, port::shl(uint32_t(x), 16));
  store_u32(m, pos + 4, uint32_t(y_word));
  store_u32(m, pos + 8, port::shl(uint32_t(z), 16));
  func_80030150(m, pos, kapu::kPl00Work + kapu::kPl00PlacePos);
}

inline uint32_t held_player_heading_at() { return kapu::kPl00Work + kapu::kPl00PlaceRot + 2; }

inline void held_player_heading(module_instance* m, uint32_t heading) {
  port::store_u16(m, held_player_heading_at(), heading);
}

// Turned about y only.
inline void held_player_rotation(module_instance* m, uint32_t heading) {
  port::store_u16(m, kapu::kPl00Work + kapu::kPl00PlaceRot, 0);
  held_player_heading(m, heading);
  port::store_u16(m, kapu::kPl00Work + kapu::kPl00PlaceRot + 4, 0);
}

inline void held_player_motion(module_instance* m, uint32_t motion) {
  guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, motion);
}

// The placement moved along the player's heading.
inline void held_player_move(module_instance* m, uint32_t speed) {
  func_8002FF34(m, kapu::kPl00Work, speed, 0, 0);
}

// Message n of the stage's bank in text window 0.
inline void window0_message(module_instance* m, uint32_t n) { MojiTaskExec2(m, 0, n); }

// The current script record's step routine, unless the script has ended.
inline void scene_script_step(module_instance* m, uint32_t ev) {
  const uint32_t record = guest_rec{m, ev}.get(kapu::kEvScript);
  if (port::load_u8(m, record) != kScriptEnd) call_address(m, load_u32(m, record + 4), ev);
}

// A skipped scene's cut: the text windows closed, the talk request
// cleared, the voice stopped and voices 15 to 23 keyed off.
inline void scene_cut_short(module_instance* m) {
  MojiTaskKill(m);
  func_80063BA8(m);
  func_8001D494(m, 0, 1, 0);
  func_8001B314(m);
}

}  // namespace q5_st05
