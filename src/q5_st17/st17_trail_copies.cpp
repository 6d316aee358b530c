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
constexpr auto St17_particle_rows_run9b = St17_particle_rows_run9;
constexpr auto Particle_rows_draw = Particle_draw_cell;
constexpr auto Particle_rows_draw_uv = Particle_draw_anim;
constexpr auto Particle_rows_draw_uv_live = Particle_draw_anim_live;

// The second form's draws read only the texture cells by remaining life.
constexpr particle_rows_tables kTrailCells{0, 0, 0, 0x8011B534};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trail_copies,
    PORT_FN(0x80100ACC, St17_target_main),
    PORT_FN(0x80100BD0, St17_target_init),
    PORT_FN(0x80100CEC, St17_target_hit_run),
    PORT_FN(0x80100D2C, St17_target_hit_check),
    PORT_FN(0x80100E5C, St17_target_hit_register),
    PORT_FN(0x80101A14, St17_ribbon_cells_spawn),
    PORT_FN(0x80101B58, St17_ribbon6_spawn),
    PORT_FN(0x80105A0C, St17_ribbon9_spawn),
    PORT_FN(0x80105CF8, St17_ribbon9_mask_set),
    PORT_FN(0x80105D40, St17_particle_rows_run3),
    PORT_FN(0x80105EC8, St17_particle_rows_run9),
    PORT_FN(0x80105F90, St17_particle_rows_run9b),
    PORT_FN(0x80106058, St17_particle_rows_run7),
    PORT_FN(0x80106120, St17_particle_member_call),
    PORT_FN(0x801061CC, St17_particle_move_a),
    PORT_FN(0x801062CC, St17_particle_move_b),
    PORT_FN(0x801063D8, St17_particle_move_c),
    PORT_FN(0x801064E4, St17_particle_move_d),
    PORT_FN(0x80106618, St17_particle_move_e),
    PORT_FN(0x80106760, St17_particle_move_f),
    PORT_FN(0x80106848, Particle_rows_draw),
    PORT_LIB_FN(0x801068EC, Particle_rows_draw_uv, kTrailCells),
    PORT_LIB_FN(0x801069BC, Particle_rows_draw_uv_live, kTrailCells),
    PORT_LIB_FN(0x80106AA0, Particle_rows_draw_uv, kTrailCells))
