// q5_st09's copy of the floater: its class routine, start-up, action pick,
// per-frame routine and contacts, and its seven actions with their step
// selectors.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/floater.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Mode, collision, behaviour, bob and timer tables, and the per-frame
// routine the action pick runs.
constexpr floater_tables kFloater{0x8011E314, 0x8011E320, 0x8011E32C,
                                  0x8011E348, 0x8011E388, 0x80115E60};
constexpr state_table kFloaterModes{kFloater.modes};
// Their step pair selectors are rows of step_pair_copies.cpp.

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(floater_copies,
    PORT_LIB_FN(0x80115D78, Obj_state_dispatch, kFloaterModes),
    PORT_LIB_FN(0x80115DB4, Floater_init, kFloater),
    PORT_LIB_FN(0x80115E60, Floater_main, kFloater),
    PORT_LIB_FN(0x8011600C, Floater_action_pick, kFloater),
    PORT_FN(0x801160BC, Floater_notice_check),
    PORT_FN(0x80116104, Floater_hit),
    PORT_FN(0x801161E0, Floater_ground),
    PORT_FN(0x801162EC, Floater_attack),
    PORT_FN(0x801163B4, Floater_pitch_in),
    PORT_LIB_FN(0x801163F0, Floater_wander, kFloater),
    PORT_FN(0x801164BC, Floater_contact),
    PORT_FN(0x8011650C, Floater_wall),
    PORT_FN(0x8011656C, Floater_bounce),
    PORT_LIB_FN(0x8011661C, Floater_turn_back, kFloater),
    PORT_LIB_FN(0x801166C4, Floater_rest, kFloater),
    PORT_FN(0x8011678C, Floater_face),
    PORT_FN(0x80116800, Floater_chase),
    PORT_FN(0x80116968, Floater_air_a),
    PORT_FN(0x80116A30, Floater_air_b),
    PORT_FN(0x80116AB8, Floater_struck))
