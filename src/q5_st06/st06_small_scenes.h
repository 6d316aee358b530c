// What the walk-in, flag-tour and four-cast scenes share: spawning a cast
// member whose slot is left empty (0) when the spawner makes nothing, and
// releasing a cast member only when its slot holds one.
#pragma once

#include "src/q5_st06/st06_scene.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"

namespace q5_st06 {

// MENDED: the console kept a slot's old value when the spawner made nothing
// and wrote through it (and released it) later; the slot is written 0 and
// every write and release through an empty slot is skipped
// (St06SmallScenesTest.FailedSpawnsLeaveEmptySlotsThatAreNotWrittenThrough).
inline uint32_t spawn_cast(module_instance* m, uint32_t record) {
  const uint32_t w = func_8001EAE8(m, record);
  if (w == 0) store_u32(m, kEventState + kapu::kEvCast + 4 * load_u8(m, record), 0);
  return w;
}

inline void release_cast(module_instance* m, uint32_t n) {
  const uint32_t w = cast(m, n);
  if (w != 0) func_80031824(m, w);
}

// The player held by the scene in the given state, its scene routine from
// entry 0 of the scene's table.
inline void hold_for_routine(module_instance* m, uint8_t state) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kPlHeldByScene);
  p.set(kapu::kPl00State, state);
  p.set(kapu::kObjParam, 0);
}

// One frame of a scene with a player routine: the script's record, the
// player's routine and position sync, the camera path and the timers.
inline void script_frame(module_instance* m, uint32_t e, const stage_common::action_table& player) {
  stage_common::Event_step_call(m, e);
  stage_common::Obj_state_pos_sync(m, player, kPl00Work);
  camera_and_timers(m);
}

// The script step of such a scene, whose own number is `playing`: the
// script's end (cut 255) leads to `ended`, a skip (tested after it) to
// `skipped`; the frame plays either way, and a frame that saw the end goes
// on to `done`. Step `ended` itself plays one frame and goes on to `done`.
inline void play_step(module_instance* m, uint32_t e, const stage_common::action_table& player,
                      uint8_t playing, uint8_t ended, uint8_t skipped, uint8_t done) {
  guest_rec E{m, e};
  if (E.get(kEvStep) == playing) {
    if (load_u8(m, E.get(kEvScript)) == kCutEnd) E.set(kEvStep, ended);
    if (func_8001DE84(m) != 0) E.set(kEvStep, skipped);
  }
  script_frame(m, e, player);
  if (E.get(kEvStep) == ended) E.set(kEvStep, done);
}

}  // namespace q5_st06
