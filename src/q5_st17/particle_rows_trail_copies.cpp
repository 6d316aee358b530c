// q5_st17's other copies of the particle rows: the ribbons' row spawners
// and the nine-row trail's draws.
#include "src/stage_common/field/particle_rows.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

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

PORT_GAME_FILE(particle_rows_trail_copies,
    PORT_FN(0x80101A14, St17_ribbon_cells_spawn),
    PORT_FN(0x80101B58, St17_ribbon6_spawn),
    PORT_FN(0x80106848, Particle_rows_draw),
    PORT_LIB_FN(0x801068EC, Particle_rows_draw_uv, kTrailCells),
    PORT_LIB_FN(0x801069BC, Particle_rows_draw_uv_live, kTrailCells),
    PORT_LIB_FN(0x80106AA0, Particle_rows_draw_uv, kTrailCells))
