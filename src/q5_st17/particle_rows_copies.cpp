// q5_st17's copies of the particle rows: the row routines, the particle
// motions and their sprites, and the frame routine of a second effect class
// on the stage's own kind table.
#include "src/stage_common/field/particle_rows.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The kind routines, the particle motions, the draw routines and the
// texture cells by remaining life.
constexpr particle_rows_tables kRows{0x8011AF14, 0x8011AF24, 0x8011AF38, 0x8011AF44};
// The second frame routine reads only its kind table.
constexpr particle_rows_tables kRows2{0x8011B4FC, 0x8011AF24, 0x8011AF38, 0x8011AF44};

// The routines under the names this stage's catalogue gives them.
constexpr auto Particle_rows_dispatch = Particle_rows_main;
constexpr auto Particle_rows_run_energy = Particle_rows_by_hp;
constexpr auto Particle_rows_run_split = Particle_rows_split;
constexpr auto Particle_rows_run_bits = Particle_rows_by_bits;
constexpr auto Particle_rows_run_all = Particle_rows_timed;
constexpr auto Particle_rows_move_a = Particle_move_up_z;
constexpr auto Particle_rows_move_b = Particle_move_up_xneg;
constexpr auto Particle_rows_move_c = Particle_move_up_xpos;
constexpr auto Particle_rows_move_d = Particle_move_up;
constexpr auto Particle_rows_move_e = Particle_move_slow;
constexpr auto Particle_rows_draw = Particle_draw_cell;
constexpr auto Particle_rows_draw_uv = Particle_draw_anim;
constexpr auto Particle_rows_draw_uv_live = Particle_draw_anim_add;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(particle_rows_copies,
    PORT_FN(0x80101D04, Particle_rows_mask_set),
    PORT_LIB_FN(0x80101D10, Particle_rows_dispatch, kRows),
    PORT_LIB_FN(0x80101D4C, Particle_rows_run_energy, kRows),
    PORT_LIB_FN(0x80101E74, Particle_rows_run_split, kRows),
    PORT_LIB_FN(0x80102038, Particle_rows_run_bits, kRows),
    PORT_LIB_FN(0x801021F4, Particle_rows_run_all, kRows),
    PORT_LIB_FN(0x801022BC, Particle_rows_member_call, kRows),
    PORT_FN(0x80102368, Particle_rows_move_a),
    PORT_FN(0x80102470, Particle_rows_move_b),
    PORT_FN(0x80102598, Particle_rows_move_c),
    PORT_FN(0x801026C0, Particle_rows_move_d),
    PORT_FN(0x801027B0, Particle_rows_move_e),
    PORT_FN(0x801028D0, Particle_rows_draw),
    PORT_LIB_FN(0x80102974, Particle_rows_draw_uv, kRows),
    PORT_LIB_FN(0x80102A44, Particle_rows_draw_uv_live, kRows),
    PORT_LIB_FN(0x80105D04, Particle_rows_dispatch, kRows2))
