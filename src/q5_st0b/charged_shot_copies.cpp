// q5_st0b's copy of the charged homing shot and its state dispatcher.
#include "src/stage_common/field/charged_shot.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The shot's states by +8.
constexpr state_table kShotStates{0x8011B658};
// The ring rows, hit powers and map damages.
constexpr shot_tables kShotTables{0x8011B668, 0x8011B640, 0x8011B64C};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(charged_shot_copies,
    PORT_LIB_FN(0x8010FA3C, Obj_state_dispatch, kShotStates),
    PORT_FN(0x8010FA78, Shot_init),
    PORT_LIB_FN(0x8010FB6C, Shot_charge, kShotTables),
    PORT_LIB_FN(0x8010FC18, Shot_fly, kShotTables),
    PORT_LIB_FN(0x80110058, Shot_burst, kShotTables),
    PORT_FN(0x8011010C, Shot_aim_player),
    PORT_FN(0x801101EC, Shot_draw_trail),
    PORT_LIB_FN(0x801102A4, Shot_draw_ring, kShotTables),
    PORT_LIB_FN(0x80110540, Shot_draw_burst, kShotTables))
