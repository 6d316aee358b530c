// q5_st17's circling flyer: its class and state routines, the circle with
// its drops, the excursions' starts and home, the death, and the attack
// run with its shots.
#include "src/q5_st17/st17_mover.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The flyer's states (start, running, after death), the attack run's five
// sub-states and the swoop's.
constexpr state_table kMoverStates{0x8011BCD4};
constexpr state_table kRunSteps{0x8011BD08};
constexpr state_table kSwoopSteps{0x8011BD1C};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_mover_copies,
    PORT_LIB_FN(0x8010A4F4, Obj_state_dispatch, kMoverStates),
    PORT_FN(0x8010A530, St17_mover_init),
    PORT_FN(0x8010A6D0, St17_mover_main),
    PORT_FN(0x8010A7E4, St17_mover_damage),
    PORT_FN(0x8010A884, St17_mover_hit_register),
    PORT_FN(0x8010A9CC, St17_mover_circle),
    PORT_LIB_FN(0x8010AB3C, Obj_substate_dispatch, kRunSteps),
    PORT_FN(0x8010AB78, St17_mover_run_out),
    PORT_FN(0x8010AC6C, St17_mover_run_turn),
    PORT_FN(0x8010AE0C, St17_mover_run_attack),
    PORT_FN(0x8010AF08, St17_mover_run_turn2),
    PORT_FN(0x8010B094, St17_mover_run_back),
    PORT_LIB_FN(0x8010B0F4, Obj_substate_dispatch, kSwoopSteps),
    PORT_FN(0x8010B520, St17_mover_home_reset),
    PORT_FN(0x8010B58C, St17_mover_run_start),
    PORT_FN(0x8010B5DC, St17_mover_swoop_start),
    PORT_FN(0x8010B68C, St17_mover_die),
    PORT_FN(0x8010B968, St17_mover_fire_check),
    PORT_FN(0x8010BA40, St17_mover_shot_spawn),
    PORT_FN(0x8010BE04, St17_mover_drop))
