// q5_st13's copies of the stage library's ruin gimmicks: crumbling
// block, hinged door, pressure plate and question seal.
#include "src/stage_common/ruin_crumble.h"
#include "src/stage_common/ruin_door.h"
#include "src/stage_common/ruin_plate.h"
#include "src/stage_common/ruin_seal.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Crumbling block: modes, behaviours, and a spawner that throws no
// puffs (the stage has no burst sprites of its own).
constexpr state_table kCrumbleModes{0x80117764};
constexpr state_table kCrumbleSubStates{0x80117770};
constexpr ruin_crumble_burst kCrumbleBurst{burst_without_sprites};
// Hinged door: modes and behaviours.
constexpr state_table kDoorModes{0x80117778};
constexpr state_table kDoorBehaviours{0x80117784};
// Pressure plate: modes and behaviours.
constexpr state_table kPlateModes{0x80117790};
constexpr state_table kPlateSubStates{0x8011779C};
// Question seal: modes.
constexpr state_table kSealModes{0x801177A8};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(ruin_gimmick_copies,
    PORT_LIB_FN(0x801068E4, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x80106920, Ruin_crumble_init, kCrumbleSubStates),
    PORT_LIB_FN(0x801069B8, Ruin_crumble_main, kCrumbleSubStates),
    PORT_FN(0x801069F4, Obj_work80_release),
    PORT_FN(0x80106A14, Ruin_crumble_wait),
    PORT_LIB_FN(0x80106A9C, Ruin_crumble_break, kCrumbleBurst),
    PORT_LIB_FN(0x80106DD4, Obj_state_dispatch, kCrumbleModes),
    PORT_LIB_FN(0x80106E18, Ruin_door_top, kDoorModes),
    PORT_FN(0x80106E8C, Ruin_door_init),
    PORT_LIB_FN(0x80106F6C, Obj_state9_dispatch, kDoorBehaviours),
    PORT_FN(0x80106FA8, Ruin_door_wait),
    PORT_FN(0x801070D8, Ruin_door_open),
    PORT_FN(0x8010710C, Obj_nop),
    PORT_FN(0x80107114, Obj_work80_release),
    PORT_LIB_FN(0x8010713C, Ruin_plate_top, kPlateModes),
    PORT_FN(0x801071C4, Ruin_plate_init),
    PORT_LIB_FN(0x80107248, Ruin_plate_main, kPlateSubStates),
    PORT_FN(0x80107318, Obj_work80_release),
    PORT_FN(0x80107338, Obj_nop),
    PORT_FN(0x80107340, Ruin_plate_press),
    PORT_FN(0x80107410, Ruin_plate_hold),
    PORT_LIB_FN(0x80107480, Ruin_seal_top, kSealModes),
    PORT_FN(0x8010750C, Ruin_seal_init),
    PORT_FN(0x80107640, Ruin_seal_ask),
    PORT_FN(0x801078B4, Obj_work80_release))
