// q5_st14's copies of the stage library's ruin gimmicks: spinning
// ornament, crumbling block, hinged door, pressure plate and question seal.
#include "src/stage_common/ruin_crumble.h"
#include "src/stage_common/ruin_door.h"
#include "src/stage_common/ruin_plate.h"
#include "src/stage_common/ruin_seal.h"
#include "src/stage_common/ruin_spinner.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Spinning ornament: modes; scale vector and effect table.
constexpr state_table kSpinnerModes{0x801154B0};
constexpr ruin_spinner_copy kSpinner{0x801154A0, 0x801162E0};
// Crumbling block: modes, behaviours, and a spawner that throws no
// puffs (the stage has no burst sprites of its own).
constexpr state_table kCrumbleModes{0x80115524};
constexpr state_table kCrumbleSubStates{0x80115530};
constexpr ruin_crumble_burst kCrumbleBurst{burst_without_sprites};
// Hinged door: modes and behaviours.
constexpr state_table kDoorModes{0x80115538};
constexpr state_table kDoorBehaviours{0x80115544};
// Pressure plate: modes and behaviours.
constexpr state_table kPlateModes{0x80115550};
constexpr state_table kPlateSubStates{0x8011555C};
// Question seal: modes.
constexpr state_table kSealModes{0x80115568};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_gimmick_copies,
    PORT_LIB_FN(0x80101C28, Obj_state_dispatch, kSpinnerModes),
    PORT_LIB_FN(0x80101C64, Ruin_spinner_init, kSpinner),
    PORT_LIB_FN(0x80101DCC, Ruin_spinner_turn, kSpinner),
    PORT_LIB_FN(0x80101E40, Ruin_spinner_free, kSpinner),
    PORT_LIB_FN(0x80102DB4, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x80102DF0, Ruin_crumble_init, kCrumbleSubStates),
    PORT_LIB_FN(0x80102E88, Ruin_crumble_main, kCrumbleSubStates),
    PORT_FN(0x80102EC4, Obj_work80_release),
    PORT_FN(0x80102EE4, Ruin_crumble_wait),
    PORT_LIB_FN(0x80102F6C, Ruin_crumble_break, kCrumbleBurst),
    PORT_LIB_FN(0x801032A4, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x801032E8, Ruin_door_top, kDoorModes),
    PORT_FN(0x8010335C, Ruin_door_init),
    PORT_LIB_FN(0x8010343C, Obj_state9_dispatch, kDoorBehaviours),
    PORT_FN(0x80103478, Ruin_door_wait),
    PORT_FN(0x801035A8, Ruin_door_open),
    PORT_FN(0x801035DC, Obj_nop),
    PORT_FN(0x801035E4, Obj_work80_release),
    PORT_LIB_FN(0x8010360C, Ruin_plate_top, kPlateModes),
    PORT_FN(0x80103694, Ruin_plate_init),
    PORT_LIB_FN(0x80103718, Ruin_plate_main, kPlateSubStates),
    PORT_FN(0x801037E8, Obj_work80_release),
    PORT_FN(0x80103808, Obj_nop),
    PORT_FN(0x80103810, Ruin_plate_press),
    PORT_FN(0x801038E0, Ruin_plate_hold),
    PORT_LIB_FN(0x80103950, Ruin_seal_top, kSealModes),
    PORT_FN(0x801039DC, Ruin_seal_init),
    PORT_FN(0x80103B10, Ruin_seal_ask),
    PORT_FN(0x80103D84, Obj_work80_release))
