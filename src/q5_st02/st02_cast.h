// Stage 02's event-scene cast: the two actors' cue-driven texture-cell
// channels, the three actors' set-ups and mains, cast 3's behaviours, the
// prop cast 2 steers by its animation, and the behaviours' step routines,
// one shape over their animation, key frame, move and count.
#pragma once

#include "src/q5_st02/prelude.h"
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st02 {

// Stage 02's channels: a started script shows its first cell at once; a
// jump back restarts the count without showing the record it lands on.
uint32_t St02_cast_uv_start_a(module_instance* m, const cast_uv_channel_set& c, uint32_t work,
                              uint32_t script);
uint32_t St02_cast_uv_start_b(module_instance* m, const cast_uv_channel_set& c, uint32_t work,
                              uint32_t script);
uint32_t St02_cast_uv_step(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
uint32_t St02_cast_uv_sync(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
constexpr auto St02_cast2_uv_start_a = St02_cast_uv_start_a;
constexpr auto St02_cast2_uv_start_b = St02_cast_uv_start_b;
constexpr auto St02_cast2_uv_step = St02_cast_uv_step;
constexpr auto St02_cast2_uv_sync = St02_cast_uv_sync;

// What a step routine waits for before it ends its step.
enum class cast_step_until : uint8_t {
  always,       // ends on its first call
  key,          // the frame key equals `value`
  count_is,     // the count byte equals `value`
  count_out,    // the count byte has just reached 0 (the partner's cue)
};

// One step routine: every call it may start an animation, set or add to a
// count byte, move along y or z and count the frames on one key; when its
// condition holds it may start an animation and ends its step (or, for the
// partner's cue, moves the partner work's state on instead).
struct cast_step {
  int32_t anim = -1;            // started every call; -1 none
  uint32_t count_byte = 0;      // +11 or +12; 0 none
  bool count_sets = false;      // the count is set to `count`, else `count` is added
  int32_t count = 0;
  uint32_t move_field = 0;      // +32 (y) or +36 (z); 0 none
  int32_t move = 0;
  int32_t count_key = -1;       // the count byte +11 goes up on this key; -1 none
  cast_step_until until = cast_step_until::always;
  int32_t value = 0;
  int32_t then_anim = -1;       // started when the condition holds; -1 none
};

uint32_t St02_cast_step(module_instance* m, const cast_step& c, uint32_t work);

// The cast's routine tables and channel sets, by the overlay's addresses.
struct st02_cast1 {
  cast_uv_channel_set channels;
  uint32_t cue_a, cue_b;        // the cue lists the set-up starts
  uint32_t behaviours;          // by +9, run by the move-and-animate dispatcher
};
struct st02_cast2 {
  cast_uv_channel_set channels;
  uint32_t cue_a, cue_b;
  uint32_t behaviours;
  uint32_t prop_angles1, prop_angles4, prop_angles7;  // i16 by frame key
};
struct st02_cast3 {
  uint32_t behaviours;
};

uint32_t St02_cast1_init(module_instance* m, const st02_cast1& c, uint32_t work);
uint32_t St02_cast1_main(module_instance* m, const st02_cast1& c, uint32_t work);
uint32_t St02_cast1_main_uv(module_instance* m, const st02_cast1& c, uint32_t work);
uint32_t St02_cast2_init(module_instance* m, const st02_cast2& c, uint32_t work);
uint32_t St02_cast2_main(module_instance* m, const st02_cast2& c, uint32_t work);
uint32_t St02_cast2_prop_follow(module_instance* m, const st02_cast2& c, uint32_t work);
uint32_t St02_cast3_init(module_instance* m, uint32_t work);
uint32_t St02_cast3_main(module_instance* m, const st02_cast3& c, uint32_t work);
uint32_t St02_cast3_main_first(module_instance* m, const st02_cast3& c, uint32_t work);
uint32_t St02_cast3_idle(module_instance* m, uint32_t work);
uint32_t St02_cast3_act(module_instance* m, uint32_t work);
uint32_t St02_cast3_anim3(module_instance* m, uint32_t work);

}  // namespace q5_st02
