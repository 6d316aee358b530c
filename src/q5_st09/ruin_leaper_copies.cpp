// q5_st09's copy of the ruin leaper's shared routines: its frame, modes,
// idle, knock-back, choice and damage on this stage's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_leaper.h"
#include "src/q5_st09/st09_leaper.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the body's collision record and the four
// choice weights.
constexpr ruin_leaper_tables kLeaper{0x8011DF88, 0x8011DF94, 0x8011DFAC, 0x8011DFB8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The release is also known here as Obj_release_self, the leap as
// Ruin_leaper_knockback.
PORT_GAME_FILE(ruin_leaper_copies,
    PORT_LIB_FN(0x8010870C, Ruin_leaper_main, kLeaper),
    PORT_LIB_FN(0x801088B0, Ruin_leaper_init, kLeaper),
    PORT_LIB_FN(0x80108A8C, Ruin_leaper_act, kLeaper),
    PORT_FN(0x80108C70, Obj_work960_release),
    PORT_FN(0x80108C90, Ruin_leaper_idle),
    PORT_FN(0x801095E8, Ruin_leaper_leap),
    PORT_LIB_FN(0x80109BB8, Ruin_leaper_choose, kLeaper),
    PORT_FN(0x80109C94, Ruin_leaper_damage))
