// Stage 0E's props in 268-byte works: the family's frame routine runs the
// routine of each prop's subtype (stage data, nine words by +3); most are
// still. The pillar stands on one of two fixed places with two hit
// volumes; a felling blow, or a blow that empties its single point of
// life, fells it a quarter turn about its x axis, after which it lies as
// subtype 8 and the ground under its place takes the fallen form. A blow
// that leaves life makes it shudder.
//
// The pillar's tables (stage data): modes by +8 (0 init, 1 run), behaviours
// by +9 (0 rest, 1 fall, 2 rock).
#pragma once

#include "src/q5_st0e/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {

// The pillar's modes by +8, which its dispatcher (the stage's
// Obj_state_dispatch row at 0x80107C58) runs.
constexpr state_table kPillarStates{0x801104D4};

// What a prop frame shares: the previous position blocks, the subtype's
// routine, the hit word cleared.
uint32_t Ruin_prop_main(module_instance* m, uint32_t work);
uint32_t Ruin_pillar_init(module_instance* m, uint32_t work);
uint32_t Ruin_pillar_run(module_instance* m, uint32_t work);
uint32_t Ruin_pillar_fall(module_instance* m, uint32_t work);
uint32_t Ruin_pillar_rock(module_instance* m, uint32_t work);
uint32_t Ruin_pillar_fallen_main(module_instance* m, uint32_t work);

// The props' 268-byte work fields that the slab shares with the pillar.
constexpr uint32_t kPropMatrix = 140;
constexpr field<uint32_t> kPropHit{212};
// Drawn by the 268-byte pool's draw routine 1.
constexpr uint32_t kPropFlags = 0x06;
// The props' set-up: angles x and z, +68..+75, +100 and +112..+119
// cleared, the draw copy +172 of the position, drawn.
void prop_setup(module_instance* m, uint32_t work);
// The model matrix from the angles +84, scaled by 4096 on each axis (a
// 16-byte vector in the caller's frame at `scale`).
void prop_matrix(module_instance* m, uint32_t work, uint32_t scale);

}  // namespace q5_st0e
