// q5_st0a's copies of the particle rows: the spawner, the row routines, the particle motions and their sprites.
#include "src/stage_common/field/particle_rows.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The kind routines, the particle motions, the draw routines and the
// texture cells by remaining life.
constexpr particle_rows_tables kRows{0x80116144, 0x80116154, 0x80116168, 0x80116174};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(particle_rows_copies,
    PORT_FN(0x80108478, Particle_rows_spawn),
    PORT_FN(0x80108624, Particle_rows_mask_set),
    PORT_LIB_FN(0x80108630, Particle_rows_main, kRows),
    PORT_LIB_FN(0x8010866C, Particle_rows_by_hp, kRows),
    PORT_LIB_FN(0x80108794, Particle_rows_split, kRows),
    PORT_LIB_FN(0x80108958, Particle_rows_by_bits, kRows),
    PORT_LIB_FN(0x80108B14, Particle_rows_timed, kRows),
    PORT_LIB_FN(0x80108BDC, Particle_rows_member_call, kRows),
    PORT_FN(0x80108C88, Particle_move_up_z),
    PORT_FN(0x80108D90, Particle_move_up_xneg),
    PORT_FN(0x80108EB8, Particle_move_up_xpos),
    PORT_FN(0x80108FE0, Particle_move_up),
    PORT_FN(0x801090D0, Particle_move_slow),
    PORT_FN(0x801091F0, Particle_draw_cell),
    PORT_LIB_FN(0x80109294, Particle_draw_anim, kRows),
    PORT_LIB_FN(0x80109364, Particle_draw_anim_add, kRows))
