// The old city factory's fifth event-scene cast actor (byte face channels
// on the 42 x 64 grid): its main routine (set-up once, state, face cues by
// cut and frame, face step) and its states, most of one shape: a first call
// that places it and starts an animation, then by step byte the pose held,
// the animation played (with a walk along x) or nothing.
#pragma once

#include <cstddef>

#include "src/q5_st19/prelude.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/cast_uv8_start.h"

namespace q5_st19 {

// Casts B, C and E's state tables.
inline constexpr uint32_t kSt19CastBStates = 0x80119D20;
inline constexpr uint32_t kSt19CastCStates = 0x80119D50;
inline constexpr uint32_t kSt19CastEStates = 0x8011A3A8;

// Cast B's byte face block: scripts holding on 126, 51 x 55 cells in 5
// columns, on parts 15/16 and 17/18.
inline constexpr cast_uv_grid kSt19CastBGrid{126, 51, 55, 5, 0x0010000F, 0x00120011};
inline constexpr cast_uv8_table kSt19CastBScriptsA{0x80119CCC};
inline constexpr cast_uv8_table kSt19CastBScriptsB{0x80119D00};

// Cast E's byte face block: holding on 126, 42 x 64 cells in 6 columns.
inline constexpr cast_uv_grid kSt19CastEGrid{126, 42, 64, 6};
inline constexpr cast_uv8_table kSt19CastEScriptsA{0x8011A378};
inline constexpr cast_uv8_table kSt19CastEScriptsB{0x8011A308};

// What a state does with the model in a call.
enum class st19_pose : uint8_t { none, held, played };
constexpr int32_t kSt19CastKeep = 0x7FFFFFFF;

// A state's first call (step 0): x, y (one word with x), z and heading
// (kSt19CastKeep: unchanged), animation `anim` started (kSt19CastKeep: one tick
// instead), step 1. Then by the step byte: steps 0 and 1 `early` (and x
// moved by `walk`), step 2 `step2`, others `late`. Casts C and E share it.
struct st19_cast_pose {
  int32_t x, y, z, heading;
  int32_t anim;
  st19_pose early, step2, late;
  int32_t walk;
};

// A face cue: on cut `cut` at frame `t` of the event step, script `a` on
// channel A and `b` on channel B (kSt19NoScript: none).
constexpr int32_t kSt19NoScript = -1;
struct st19_face_cue {
  uint32_t cut;
  int32_t t;
  int32_t a, b;
};

// Casts B and E: the state table, the channels' script tables, channel B's
// first script (A's is 0), the cue table and the face step's grid.
struct st19_face_cast {
  uint32_t states;
  cast_uv8_table scripts_a, scripts_b;
  uint32_t first_b;
  const st19_face_cue* cues;
  size_t cue_count;
  cast_uv_grid grid;
};

// Casts B and E's frame: history, the set-up once, the state, the face cues
// of the cut and frame, the face step and the face frame counter.
uint32_t St19_cast_face_main(module_instance* m, const st19_face_cast& c, uint32_t work);
// Cast B's last state: animation 10 placed at step 0 (then held at step 2),
// animation 11 at step 1 (then played at step 3).
uint32_t St19_castB_anim10_11(module_instance* m, uint32_t work);
// Cast C: history, the set-up once, its state; no face.
uint32_t St19_castC_main(module_instance* m, uint32_t work);
uint32_t St19_cast_pose_state(module_instance* m, const st19_cast_pose& c, uint32_t work);
uint32_t St19_castE_anim_by_step(module_instance* m, uint32_t work);
uint32_t St19_castE_anim17_19(module_instance* m, uint32_t work);

}  // namespace q5_st19
