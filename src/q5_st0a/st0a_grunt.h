// Stage 0A's own entries into the field grunt: the class routine that runs
// the state table and clears the frame's hit word, and the damage entry.
#pragma once

#include "src/q5_st0a/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"

namespace q5_st0a {

// The grunt's state table (by +8) and the set's tables.
struct foe_grunt_entries {
  uint32_t states;
  foe_grunt_tables grunt;
};

// The states, then the behaviours (wait, jump, leap back, fall, flee), the
// animation table, the smoke clock, the smoke joints' four rows and the
// debris joints.
inline constexpr foe_grunt_entries kGrunt{
    0x801158F4, {0x80115900, 0x80115914, 0x80115920, 0x80115924, 0x80115934}};

// Runs the state's routine, then clears the hit word, so a hit counts for
// one frame.
uint32_t Foe_grunt_top(module_instance* m, const foe_grunt_entries& c, uint32_t work);
// Runs the damage handler on the work; reports 1.
uint32_t Foe_grunt_hit(module_instance* m, const foe_grunt_entries& c, uint32_t work);
// Releases the 960-byte work.
constexpr auto Obj_free_self = Obj_work960_release;

}  // namespace q5_st0a
