// q5_st17's particle-row spawners, the nine-row trail with its runners,
// particle motions and draws, and the smoking hit target.
#include "src/stage_common/field/particle_rows.h"
#include "src/q5_st17/st17_particle_rows9.h"
#include "src/q5_st17/st17_target.h"

namespace q5_st17 {
namespace {

using namespace stage_common;
using namespace stage_common::st17;

constexpr auto St17_ribbon_cells_spawn = Particle_rows_spawn2;
constexpr auto St17_ribbon6_spawn = Particle_rows_spawn;

constexpr auto Particle_rows_draw = Particle_draw_cell;
constexpr auto Particle_rows_draw_uv = Particle_draw_anim;
constexpr auto Particle_rows_draw_uv_live = Particle_draw_anim_live;

// The second form's draws read only the texture cells by remaining life.
constexpr particle_rows_tables kTrailCells{0, 0, 0, 0x8011B534};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trail_copies,
    PORT_FN(0x80101A14, St17_ribbon_cells_spawn),
    PORT_FN(0x80101B58, St17_ribbon6_spawn),
    PORT_FN(0x80106848, Particle_rows_draw),
    PORT_LIB_FN(0x801068EC, Particle_rows_draw_uv, kTrailCells),
    PORT_LIB_FN(0x801069BC, Particle_rows_draw_uv_live, kTrailCells),
    PORT_LIB_FN(0x80106AA0, Particle_rows_draw_uv, kTrailCells))
