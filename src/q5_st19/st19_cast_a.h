// The old city factory's first event-scene cast actor (halfword face
// channels on the 51 x 55 grid): its main routine and its state routines.
// Each state is one shape: a placement part run while the step byte is 0
// (animation and face pair started, position set), cues on exact frames of
// the event step, and a walk along z while the walk count is not 0.
#pragma once

#include <cstddef>

#include "src/q5_st19/prelude.h"
#include "src/stage_common/cast_uv.h"

namespace q5_st19 {

constexpr int32_t kCastANone = -1;
constexpr int32_t kCastAKeep = 0x7FFFFFFF;

// A cue on frame `t` of the event step: animation `anim` started, byte
// `part` of the work set to `part_value` (0: none), face pair `pair`
// started, the hold released; `stop_walk` clears the walk count.
struct cast_a_cue {
  int32_t t;
  int32_t anim;
  uint32_t part, part_value;
  int32_t pair;
  bool release_hold;
  bool stop_walk;
};

// The first actor's face script tables, A and B.
inline constexpr cast_uv_script16_tables kSt19CastAFaces{0x80119AE0, 0x80119B60};

// A state: its placement part (when `placed`), its cues, its walk step
// along z (0: none) and the face script tables its pairs come from.
struct cast_a_state {
  bool placed;
  int32_t anim;
  int32_t pair;
  int32_t heading, x, z;  // kCastAKeep: unchanged
  bool y0;                // y set to 0 with x (one word)
  uint32_t part, part_value;
  bool walk;              // the walk count goes up
  const cast_a_cue* cues;
  size_t cue_count;
  int32_t walk_step;
  cast_uv_script16_tables faces = kSt19CastAFaces;
};

// The face block's grid: halfword scripts holding on 0x3FFF, 51 x 55 cells
// in 5 columns, channel A on parts 15/16, B on parts 17/18.
inline constexpr cast_uv_grid kSt19CastAGrid{0x3FFF, 51, 55, 5, 0x0010000F, 0x00120011};

uint32_t St19_castA_main(module_instance* m, uint32_t work);
uint32_t St19_castA_setup(module_instance* m, uint32_t work);
uint32_t St19_castA_state(module_instance* m, const cast_a_state& c, uint32_t work);

// The fourth actor (halfword face channels on the 42 x 64 grid, both
// channels on one script table): its main routine and set-up; its cue
// state is a St19_castA_state row over its own script table.
inline constexpr cast_uv_script16_tables kSt19CastDFaces{0x80119E68, 0x80119E68};
inline constexpr cast_uv_grid kSt19CastDGrid{0x3FFF, 42, 64, 6};
uint32_t St19_castD_main(module_instance* m, uint32_t work);
uint32_t St19_castD_setup(module_instance* m, uint32_t work);

}  // namespace q5_st19
