// Stage 07's two cast events: the player held, a CD file read, a script
// played by a cast of ten through rooms 7, 5 and 6, START to skip when the
// game allows it, and the exit to the next stage with a scenario flag. The
// step routines are cue lists over the cast; the room 6 steps also place
// wisp emitters.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

// A cast event set: CD file, the ten spawn records, camera path, first
// script record; the exit (stage, the room or, when `stage_state` is not 0,
// room_if_3 when that two-bit state of the stage reads 3, else room),
// position, facing; the flag set at the end.
struct st07_cast_set {
  uint32_t cd_file, spawns, path, first_script;
  uint32_t exit_stage, exit_room, stage_state, room_if_3;
  int16_t x, y, z, facing;
  uint32_t flag;
};

// One cue of a step routine: on step frame `frame`, an action on cast
// member `cast` (or on the stage).
enum class st07_cue_op : uint8_t {
  set8,       // byte +offset = value
  set16,      // halfword +offset = value (state n: +9 = n, +10 = 0)
  or8,        // byte +offset |= value
  and8,       // byte +offset &= value
  room,       // change to room `value` of the stage, keeping the event
  layer_speed,  // background layer `offset`: horizontal speed = value
  layer_or,     // background layer `offset`: flags |= value
  layer_and,    // background layer `offset`: flags &= value
  wisp,       // a wisp emitter at x = offset, y = -110, z = value
};
struct st07_cue {
  int16_t frame;
  uint8_t cast;
  st07_cue_op op;
  int32_t offset, value;
};
struct st07_cue_list {
  const st07_cue* cues;
  uint32_t count;
};

uint32_t St07_cast_event(module_instance* m, const st07_cast_set& c, uint32_t ev);
uint32_t St07_cast_script_start(module_instance* m, const st07_cast_set& c, uint32_t ev);
uint32_t St07_cast_cues(module_instance* m, const st07_cue_list& c, uint32_t ev);
uint32_t St07_castB_cut6(module_instance* m, const st07_cue_list& c, uint32_t ev);
uint32_t St07_fx13_spawn(module_instance* m, uint32_t pos);

constexpr auto St07_castA_event = St07_cast_event;
constexpr auto St07_castB_event = St07_cast_event;
constexpr auto St07_castA_script_start = St07_cast_script_start;
constexpr auto St07_castB_script_start = St07_cast_script_start;
constexpr auto St07_castA_room7 = St07_cast_cues;
constexpr auto St07_castA_room5 = St07_cast_cues;
constexpr auto St07_castA_room6 = St07_cast_cues;
constexpr auto St07_castA_cut4 = St07_cast_cues;
constexpr auto St07_castA_cut5 = St07_cast_cues;
constexpr auto St07_castA_cut6 = St07_cast_cues;
constexpr auto St07_castA_cut7 = St07_cast_cues;
constexpr auto St07_castB_room7 = St07_cast_cues;
constexpr auto St07_castB_room5 = St07_cast_cues;
constexpr auto St07_castB_room6 = St07_cast_cues;
constexpr auto St07_castB_cut4 = St07_cast_cues;
constexpr auto St07_castB_cut5 = St07_cast_cues;
constexpr auto St07_castB_cut7 = St07_cast_cues;
constexpr auto St07_castB_cut8 = St07_cast_cues;
constexpr auto St07_castB_cut9 = St07_cast_cues;
constexpr auto St07_castB_cut10 = St07_cast_cues;

}  // namespace q5_st07
