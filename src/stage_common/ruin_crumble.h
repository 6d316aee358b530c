// The crumbling block of the ruins stages: a block that cracks when the
// player comes to stand on it (its ride link names the block), then bursts
// into sixteen puffs of debris thirty frames later, drops whatever rides on
// it and removes itself.
//
// Its tables: mode table (0 Ruin_crumble_init, 1 Ruin_crumble_main, 2
// Obj_work80_release), reached by Obj_state_dispatch rows; behaviour table
// (0 Ruin_crumble_wait, 1 Ruin_crumble_break), run by Ruin_crumble_main.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// The flag a broken block with placement byte +5 sets (the gated room
// spawner clears it before each 960-byte work it spawns).
constexpr int32_t kFlagFloorBroken = 1548;

// The spawner a copy throws its puffs with, Fx_burst_sprites_spawn(flavour,
// kind, count, position): stage 0E's own (`q5_st0e::Burst_sprites_spawn`), or,
// in stages 13 and 14, which carry no burst sprites of their own,
// `burst_without_sprites`.
using burst_spawner = uint32_t (*)(module_instance* m, uint32_t flavour, uint32_t kind,
                                   uint32_t count, uint32_t position);
uint32_t burst_without_sprites(module_instance* m, uint32_t flavour, uint32_t kind,
                               uint32_t count, uint32_t position);

struct ruin_crumble_burst {
  burst_spawner spawn;
};

// The mode-1 routine: the behaviour dispatcher over the copy's behaviour
// table.
constexpr auto Ruin_crumble_main = Obj_state9_dispatch;

uint32_t Ruin_crumble_init(module_instance* m, const state_table& behaviours, uint32_t work);
uint32_t Ruin_crumble_wait(module_instance* m, uint32_t work);
uint32_t Ruin_crumble_break(module_instance* m, const ruin_crumble_burst& c, uint32_t work);

}  // namespace stage_common
