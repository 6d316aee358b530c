// The opening ruin's further event-scene casts (actors 2 to 5): their
// class routines, set-ups and frames, and the routine shapes of their state
// tables beyond the first actor's (walks, marked steps followed by a walk or
// the position's conversion, slides that turn on a marker, cast 5's plays).
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/cast_starts.h"
#include "src/q5_st00/st00_cast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {

// A marked step (as St00_cast_mark), then on every call a walk of `walk`
// sixteenths of a unit along the heading (0: none) and, with `pos_update`,
// the i16 position from the 16.16 one.
struct cast_mark_walk {
  cast_mark mark;
  int32_t walk;
  bool pos_update;
};

// `d` onto the 16.16 z on every call; on the marker animation `anim`
// starts, the heading turns by `turn` and the step counts.
struct cast_slide_turn {
  int32_t d;
  uint32_t marker;
  uint32_t anim;
  int32_t turn;
};

// Casts 2 and 3: the state table (by +9), the two channels and the heads
// of their cue lists.
struct st00_cast_faced {
  uint32_t states;
  cast_channels channels;
  uint32_t cues_a, cues_b;
};

// Casts 4 and 5: the state table (by +9).
struct st00_cast_plain {
  uint32_t states;
};

uint32_t St00_cast_pos_update(module_instance* m, uint32_t work);
uint32_t St00_cast_pos_start(module_instance* m, const anim_number& c, uint32_t work);
uint32_t St00_cast_mark_walk(module_instance* m, const cast_mark_walk& c, uint32_t work);
constexpr auto St00_cast_walk = St00_cast_mark_walk;
uint32_t St00_cast_dispatch_pos(module_instance* m, const state_table& c, uint32_t work);
uint32_t St00_cast_slide_turn(module_instance* m, const cast_slide_turn& c, uint32_t work);

uint32_t St00_cast2_main(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast2_run(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast2_init(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast2_wait89_anim20(module_instance* m, uint32_t work);
uint32_t St00_cast2_backstep_anim24(module_instance* m, uint32_t work);
uint32_t St00_cast2_anim25(module_instance* m, uint32_t work);
uint32_t St00_cast2_slide_z_wait26(module_instance* m, uint32_t work);
uint32_t St00_cast2_place_anim27(module_instance* m, uint32_t work);

uint32_t St00_cast3_main(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast3_run(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast3_init(module_instance* m, const st00_cast_faced& c, uint32_t work);
uint32_t St00_cast3_slide_z_sound145(module_instance* m, uint32_t work);

uint32_t St00_cast4_main(module_instance* m, const st00_cast_plain& c, uint32_t work);
uint32_t St00_cast4_run(module_instance* m, const st00_cast_plain& c, uint32_t work);
uint32_t St00_cast4_init(module_instance* m, const st00_cast_plain& c, uint32_t work);

uint32_t St00_cast5_main(module_instance* m, const st00_cast_plain& c, uint32_t work);
uint32_t St00_cast5_run(module_instance* m, const st00_cast_plain& c, uint32_t work);
uint32_t St00_cast5_init(module_instance* m, const st00_cast_plain& c, uint32_t work);
uint32_t St00_cast5_play(module_instance* m, const anim_number& c, uint32_t work);

}  // namespace q5_st00
