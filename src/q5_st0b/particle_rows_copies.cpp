// q5_st0b's copies of the particle rows: both spawners, the row routines, the particle motions and their sprites.
#include "src/stage_common/field/particle_rows.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The kind routines, the particle motions, the draw routines and the
// texture cells by remaining life.
constexpr particle_rows_tables kRows{0x8011B3A8, 0x8011B3B8, 0x8011B3CC, 0x8011B3D8};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(particle_rows_copies,
    PORT_FN(0x80109CB0, Particle_rows_spawn2),
    PORT_FN(0x80109DF4, Particle_rows_spawn),
    PORT_FN(0x80109FA0, Particle_rows_mask_set),
    PORT_LIB_FN(0x80109FAC, Particle_rows_main, kRows),
    PORT_LIB_FN(0x80109FE8, Particle_rows_by_hp, kRows),
    PORT_LIB_FN(0x8010A110, Particle_rows_split, kRows),
    PORT_LIB_FN(0x8010A2D4, Particle_rows_by_bits, kRows),
    PORT_LIB_FN(0x8010A490, Particle_rows_timed, kRows),
    PORT_LIB_FN(0x8010A558, Particle_rows_member_call, kRows),
    PORT_FN(0x8010A604, Particle_move_up_z),
    PORT_FN(0x8010A70C, Particle_move_up_xneg),
    PORT_FN(0x8010A834, Particle_move_up_xpos),
    PORT_FN(0x8010A95C, Particle_move_up),
    PORT_FN(0x8010AA4C, Particle_move_slow),
    PORT_FN(0x8010AB6C, Particle_draw_cell),
    PORT_LIB_FN(0x8010AC10, Particle_draw_anim, kRows),
    PORT_LIB_FN(0x8010ACE0, Particle_draw_anim_add, kRows))
