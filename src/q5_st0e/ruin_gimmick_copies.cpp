// q5_st0e's copies of the stage library's ruin gimmicks: spinning
// ornament, crumbling block, hinged door, pressure plate and question seal.
#include "src/stage_common/ruin_crumble.h"
#include "src/stage_common/ruin_door.h"
#include "src/stage_common/ruin_plate.h"
#include "src/stage_common/ruin_seal.h"
#include "src/stage_common/ruin_spinner.h"
#include "src/q5_st0e/st0e_burst.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// Spinning ornament: modes; scale vector and effect table.
constexpr state_table kSpinnerModes{0x801105D4};
constexpr ruin_spinner_copy kSpinner{0x801105C4, 0x80110D58};
// Crumbling block: modes, behaviours, and the stage's own burst spawner.
constexpr state_table kCrumbleModes{0x80110648};
constexpr state_table kCrumbleSubStates{0x80110654};
constexpr ruin_crumble_burst kCrumbleBurst{q5_st0e::Burst_sprites_spawn};
// Hinged door: modes and behaviours.
constexpr state_table kDoorModes{0x8011065C};
constexpr state_table kDoorBehaviours{0x80110668};
// Pressure plate: modes and behaviours.
constexpr state_table kPlateModes{0x80110674};
constexpr state_table kPlateSubStates{0x80110680};
// Question seal: modes.
constexpr state_table kSealModes{0x8011068C};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(ruin_gimmick_copies,
    PORT_LIB_FN(0x80109AE8, Obj_state_dispatch, kSpinnerModes),
    PORT_LIB_FN(0x80109B24, Ruin_spinner_init, kSpinner),
    PORT_LIB_FN(0x80109C8C, Ruin_spinner_turn, kSpinner),
    PORT_LIB_FN(0x80109D00, Ruin_spinner_free, kSpinner),
    PORT_LIB_FN(0x8010AC74, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x8010ACB0, Ruin_crumble_init, kCrumbleSubStates),
    PORT_LIB_FN(0x8010AD48, Ruin_crumble_main, kCrumbleSubStates),
    PORT_FN(0x8010AD84, Obj_work80_release),
    PORT_FN(0x8010ADA4, Ruin_crumble_wait),
    PORT_LIB_FN(0x8010AE2C, Ruin_crumble_break, kCrumbleBurst),
    PORT_LIB_FN(0x8010B164, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x8010B1A8, Ruin_door_top, kDoorModes),
    PORT_FN(0x8010B21C, Ruin_door_init),
    PORT_LIB_FN(0x8010B2FC, Obj_state9_dispatch, kDoorBehaviours),
    PORT_FN(0x8010B338, Ruin_door_wait),
    PORT_FN(0x8010B468, Ruin_door_open),
    PORT_FN(0x8010B49C, Obj_nop),
    PORT_FN(0x8010B4A4, Obj_work80_release),
    PORT_LIB_FN(0x8010B4CC, Ruin_plate_top, kPlateModes),
    PORT_FN(0x8010B554, Ruin_plate_init),
    PORT_LIB_FN(0x8010B5D8, Ruin_plate_main, kPlateSubStates),
    PORT_FN(0x8010B6A8, Obj_work80_release),
    PORT_FN(0x8010B6C8, Obj_nop),
    PORT_FN(0x8010B6D0, Ruin_plate_press),
    PORT_FN(0x8010B7A0, Ruin_plate_hold),
    PORT_LIB_FN(0x8010B810, Ruin_seal_top, kSealModes),
    PORT_FN(0x8010B89C, Ruin_seal_init),
    PORT_FN(0x8010B9D0, Ruin_seal_ask),
    PORT_FN(0x8010BC44, Obj_work80_release))
