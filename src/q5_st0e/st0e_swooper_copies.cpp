// q5_st0e's swooping creatures and the nest that releases them.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_nest.h"
#include "src/q5_st0e/st0e_swooper.h"

using namespace stage_common;
using namespace stage_common::st0e;

namespace q5_st0e {
namespace {

// The alias makes no function of its own: the nest's last row runs Obj_work268_release itself. The
// wisp's release is bound to the same routine, so a change to it reaches both creatures.
constexpr auto Ruin_nest_free = Obj_work268_release;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

// Rows pair a fixed address with the function that answers for it, in rising address order. They
// form two runs, the swooper's from 0x80104DF8 to 0x801057C4 and the nest's from 0x80108610 on.
// Every row is a plain PORT_FN, so no data table is handed over here.
PORT_GAME_FILE(st0e_swooper_copies,
    PORT_FN(0x80104DF8, Ruin_swooper_init),
    PORT_FN(0x80104F10, Ruin_swooper_act),
    PORT_FN(0x801050A0, Ruin_swooper_damage),
    PORT_FN(0x80105148, Ruin_swooper_contact),
    PORT_FN(0x801051B0, Ruin_swooper_hit_volume),
    PORT_FN(0x80105228, Ruin_swooper_attack_start),
    PORT_FN(0x801052EC, Ruin_swooper_rise),
    PORT_FN(0x80105344, Ruin_swooper_hover),
    PORT_FN(0x801053AC, Ruin_swooper_swoop),
    PORT_FN(0x80105414, Ruin_swooper_dive_step),
    PORT_FN(0x80105490, Ruin_swooper_swoop_end),
    PORT_FN(0x801054F0, Ruin_swooper_attack),
    PORT_FN(0x80105580, Ruin_swooper_attack_end),
    PORT_FN(0x801055F8, Ruin_swooper_death),
    PORT_FN(0x801056B8, Ruin_swooper_rise_start),
    PORT_FN(0x8010571C, Ruin_swooper_hover_start),
    PORT_FN(0x80105738, Ruin_swooper_swoop_start),
    PORT_FN(0x8010576C, Ruin_swooper_ceiling),
    PORT_FN(0x80105798, Ruin_swooper_floor),
    PORT_FN(0x801057C4, Ruin_swooper_free),
    PORT_FN(0x80108610, Ruin_nest_init),
    PORT_FN(0x80108694, Ruin_nest_run),
    PORT_FN(0x80108820, Ruin_nest_damage),
    PORT_FN(0x80108980, Ruin_nest_spawn_timer),
    PORT_FN(0x80108A44, Ruin_nest_spawn),
    PORT_FN(0x80108AE4, Ruin_nest_sparks),
    PORT_FN(0x80108C94, Ruin_nest_free))
