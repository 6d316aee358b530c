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

// The frame routine under the name this stage's catalogue gives it.
constexpr auto Particle_rows_dispatch = Particle_rows_main;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(particle_rows_copies,
    PORT_FN(0x80101D04, Particle_rows_mask_set),
    PORT_LIB_FN(0x80101D10, Particle_rows_dispatch, kRows),
    PORT_LIB_FN(0x80101D4C, Particle_rows_by_hp, kRows),
    PORT_LIB_FN(0x80101E74, Particle_rows_split, kRows),
    PORT_LIB_FN(0x80102038, Particle_rows_by_bits, kRows),
    PORT_LIB_FN(0x801021F4, Particle_rows_timed, kRows),
    PORT_LIB_FN(0x801022BC, Particle_rows_member_call, kRows),
    PORT_FN(0x80102368, Particle_move_up_z),
    PORT_FN(0x80102470, Particle_move_up_xneg),
    PORT_FN(0x80102598, Particle_move_up_xpos),
    PORT_FN(0x801026C0, Particle_move_up),
    PORT_FN(0x801027B0, Particle_move_slow),
    PORT_FN(0x801028D0, Particle_draw_cell),
    PORT_LIB_FN(0x80102974, Particle_draw_anim, kRows),
    PORT_LIB_FN(0x80102A44, Particle_draw_anim_add, kRows),
    PORT_LIB_FN(0x80105D04, Particle_rows_dispatch, kRows2))
