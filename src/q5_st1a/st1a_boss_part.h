// The four detachable parts of stage 1A's boss: 268-byte works (class 0x34)
// that sit on the boss's joints 5, 10, 6 and 11 with its model, the joint's
// matrix and its colour. On the boss's order bits a part drops from above
// and climbs back, dips toward the ground and returns, or flies off along
// the boss's heading, vanishes and reappears at its joint; each tells the
// boss when it is back.
//
// Its tables: the mode table (0 St1a_boss_part_init, 1 _main) run by
// Ruin_giant_part_top, the behaviour table by +9 (0 the empty routine,
// 1 _drop, 2 _dip, 3 _thrust), and the part's collision record.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_boss_part_tables {
  uint32_t behaviours;
  uint32_t collision;
};

uint32_t St1a_boss_part_init(module_instance* m, const st1a_boss_part_tables& c, uint32_t work);
uint32_t St1a_boss_part_main(module_instance* m, const st1a_boss_part_tables& c, uint32_t work);
uint32_t St1a_boss_part_drop(module_instance* m, uint32_t work);
uint32_t St1a_boss_part_dip(module_instance* m, uint32_t work);
uint32_t St1a_boss_part_thrust(module_instance* m, uint32_t work);

}  // namespace q5_st1a

namespace q5_st1a {

// The parts' mode table, behaviour table and collision record, which the top
// routine and the part's own routines read.
inline constexpr uint32_t kModes = 0x80133170, kBehaviours = 0x8013317C, kCollision = 0x8013318C;

}  // namespace q5_st1a
