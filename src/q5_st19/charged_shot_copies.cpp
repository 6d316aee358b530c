// q5_st19's copy of the charged homing shot and its state dispatcher.
#include "src/stage_common/field/charged_shot.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The shot's four states by +8.
constexpr state_table kShotStates{0x80118094};
// The 24 ring rows, the hit powers and the map damages by level.
constexpr shot_tables kShotTables{0x801180A4, 0x8011807C, 0x80118088};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(charged_shot_copies,
    PORT_LIB_FN(0x8010A0BC, Obj_state_dispatch, kShotStates),
    PORT_FN(0x8010A0F8, Shot_init),
    PORT_LIB_FN(0x8010A1EC, Shot_charge, kShotTables),
    PORT_LIB_FN(0x8010A298, Shot_fly, kShotTables),
    PORT_LIB_FN(0x8010A6D8, Shot_burst, kShotTables),
    PORT_FN(0x8010A78C, Shot_aim_player),
    PORT_FN(0x8010A86C, Shot_draw_trail),
    PORT_LIB_FN(0x8010A924, Shot_draw_ring, kShotTables),
    PORT_LIB_FN(0x8010ABC0, Shot_draw_burst, kShotTables))
