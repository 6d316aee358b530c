// Stage 09's fading wall pieces: pairs of 80-byte pieces a one-shot spawner
// lays over the listed map cells of the current room (class 0x21, subtype 0
// and 1, each with its own quarter turns and offset). Every frame a piece
// runs its state routine and dims while it stands between the camera and
// the player.
#pragma once

#include "src/q5_st09/prelude.h"
#include "src/stage_common/map_part.h"

namespace q5_st09 {

// A copy's tables are the map parts' (room list, offsets by quarter turn and
// subtype, state table, the sixteen site records).
uint32_t St09_wall_fade(module_instance* m, const map_part_tables& c, uint32_t work);
uint32_t St09_wall_spawn(module_instance* m, const map_part_tables& c);

}  // namespace q5_st09
