// q5_st09's copy of the ruin hopper: its dispatchers, start-up, per-frame
// routine, damage and contacts, and its behaviours with their setters.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The collision record and the behaviour table (+9).
constexpr ruin_hopper_tables kRuinHopper{0x8011E0A8, 0x8011E0B4};
// Modes (+8) and the attack's steps (+10).
constexpr state_table kRuinHopperModes{0x8011E09C};
constexpr state_table kRuinHopperAttackSteps{0x8011E0D8};
// Their step pair selectors are rows of step_pair_copies.cpp.

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(ruin_hopper_copies,
    PORT_LIB_FN(0x8010D584, Obj_state_dispatch, kRuinHopperModes),
    PORT_LIB_FN(0x8010D5C0, Ruin_hopper_init, kRuinHopper),
    PORT_LIB_FN(0x8010D6EC, Ruin_hopper_main, kRuinHopper),
    PORT_FN(0x8010D838, Ruin_hopper_damage),
    PORT_FN(0x8010DA68, Ruin_hopper_knock),
    PORT_FN(0x8010DAFC, Ruin_hopper_attack),
    PORT_FN(0x8010DB84, Ruin_hopper_ground),
    PORT_FN(0x8010DC7C, Ruin_hopper_spot_check),
    PORT_FN(0x8010DCB4, Ruin_hopper_idle),
    PORT_FN(0x8010DD00, Ruin_hopper_walk),
    PORT_FN(0x8010DD90, Ruin_hopper_turn),
    PORT_FN(0x8010DDF4, Ruin_hopper_approach),
    PORT_LIB_FN(0x8010DED8, Obj_substate_dispatch, kRuinHopperAttackSteps),
    PORT_FN(0x8010DF14, Ruin_hopper_aim),
    PORT_FN(0x8010DFF4, Ruin_hopper_charge),
    PORT_FN(0x8010E12C, Ruin_hopper_rest),
    PORT_FN(0x8010E168, Ruin_hopper_back),
    PORT_FN(0x8010E248, Ruin_hopper_jump_start),
    PORT_FN(0x8010E2C8, Ruin_hopper_jump_run),
    PORT_FN(0x8010E33C, Ruin_hopper_wall_stop),
    PORT_FN(0x8010E360, Ruin_hopper_move),
    PORT_FN(0x8010E3B0, Obj_nop),
    PORT_FN(0x8010E3B8, Ruin_hopper_idle_set),
    PORT_FN(0x8010E3D0, Ruin_hopper_walk_set),
    PORT_FN(0x8010E3FC, Ruin_hopper_turn_set),
    PORT_FN(0x8010E430, Ruin_hopper_back_set),
    PORT_FN(0x8010E460, Obj_work960_release))
