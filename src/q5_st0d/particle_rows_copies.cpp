// q5_st0d's copies of the particle rows: both spawners, the row routines, the particle motions and their sprites.
#include "src/stage_common/field/particle_rows.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The kind routines, the particle motions, the draw routines and the
// texture cells by remaining life.
constexpr particle_rows_tables kRows{0x8010E490, 0x8010E4A0, 0x8010E4B4, 0x8010E4C0};

// The harbour's names of the two spawners (the carrier's smoke rows and the
// ribbons).
constexpr auto Ribbon_spawn2 = Particle_rows_spawn2;
constexpr auto Ribbon_spawn = Particle_rows_spawn;

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(particle_rows_copies,
    PORT_FN(0x80108468, Ribbon_spawn2),
    PORT_FN(0x801085AC, Ribbon_spawn),
    PORT_FN(0x80108758, Particle_rows_mask_set),
    PORT_LIB_FN(0x80108764, Particle_rows_main, kRows),
    PORT_LIB_FN(0x801087A0, Particle_rows_by_hp, kRows),
    PORT_LIB_FN(0x801088C8, Particle_rows_split, kRows),
    PORT_LIB_FN(0x80108A8C, Particle_rows_by_bits, kRows),
    PORT_LIB_FN(0x80108C48, Particle_rows_timed, kRows),
    PORT_LIB_FN(0x80108D10, Particle_rows_member_call, kRows),
    PORT_FN(0x80108DBC, Particle_move_up_z),
    PORT_FN(0x80108EC4, Particle_move_up_xneg),
    PORT_FN(0x80108FEC, Particle_move_up_xpos),
    PORT_FN(0x80109114, Particle_move_up),
    PORT_FN(0x80109204, Particle_move_slow),
    PORT_FN(0x80109324, Particle_draw_cell),
    PORT_LIB_FN(0x801093C8, Particle_draw_anim, kRows),
    PORT_LIB_FN(0x80109498, Particle_draw_anim_add, kRows))
