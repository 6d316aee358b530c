// q5_st0a's copy of the charged homing shot and its state dispatcher.
#include "src/stage_common/field/charged_shot.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The shot's four states by +8.
constexpr state_table kShotStates{0x80116410};
// The ring rows, hit powers and map damages.
constexpr shot_tables kShotTables{0x80116420, 0x801163F8, 0x80116404};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(charged_shot_copies,
    PORT_LIB_FN(0x8011025C, Obj_state_dispatch, kShotStates),
    PORT_FN(0x80110298, Shot_init),
    PORT_LIB_FN(0x8011038C, Shot_charge, kShotTables),
    PORT_LIB_FN(0x80110438, Shot_fly, kShotTables),
    PORT_LIB_FN(0x80110878, Shot_burst, kShotTables),
    PORT_FN(0x8011092C, Shot_aim_player),
    PORT_FN(0x80110A0C, Shot_draw_trail),
    PORT_LIB_FN(0x80110AC4, Shot_draw_ring, kShotTables),
    PORT_LIB_FN(0x80110D60, Shot_draw_burst, kShotTables))
