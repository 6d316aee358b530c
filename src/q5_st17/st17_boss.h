// Stage 17's flying boss: a 1444-byte work of twelve damageable parts with
// an extension record at +960, run through its kind, state and phase
// tables; its start-up, fight frame with the phase changes, opening flight
// and exit flight.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

// The extension record's place in the boss's work.
constexpr uint32_t kSt17BossExt = 960;

uint32_t St17_boss_kind_dispatch(module_instance* m, uint32_t work);
uint32_t St17_boss_main(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_fight(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_exit(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_intro(module_instance* m, uint32_t work, uint32_t ext);

// The flight phases 1 to 6 between the three firing stations.
uint32_t St17_boss_path13(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_path_run(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_path24_script(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_path56_script(module_instance* m, uint32_t work, uint32_t ext);

// The parts: colours, the frame's damage, destroyed parts' effects and
// regrowth, hit volumes, and the announcements.
uint32_t St17_boss_part_colours(module_instance* m, uint32_t work, uint32_t ext, uint32_t c,
                                uint32_t colour);
uint32_t St17_boss_damage(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_parts_update(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_hit_volumes(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_announce(module_instance* m, uint32_t work, uint32_t ext);

// The attacks: side volleys (phases 7 and 8) and the homing volley (phase
// 9), their shots and the outcome that picks the next flight.
uint32_t St17_boss_volley(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_homing_volley(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_volley_outcome(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_shot_fire(module_instance* m, uint32_t work, uint32_t ext, uint32_t slot);
uint32_t St17_boss_homing_shot_fire(module_instance* m, uint32_t work, uint32_t ext, uint32_t n);

// The final phase: the entrance, the pods and the wait for part 9.
uint32_t St17_boss_final(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_final_entrance(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_boss_pods_spawn(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st17
