// q5_st00's own sprite effects: the common rows they use (the class and
// state dispatchers, the releases, the spawner's run and the empty steps).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"
#include "src/q5_st00/st00_fx.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The falling sprites' and the rows' dispatchers: state table, kind table.
constexpr spawner_tables kFallTables{0x8011CD94, 0x8011CD9C};
constexpr spawner_tables kRowTables{0x8011CDC4, 0x8011CDC0};
// The common effects' states by +8.
constexpr state_table kCommonFxStates{0x8011CE60};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_fx_copies,
    PORT_FN(0x80116B5C, Obj_work72_release),
    PORT_FN(0x801171C4, Obj_nop),
    PORT_FN(0x801172DC, Obj_work72_release),
    PORT_LIB_FN(0x801172FC, Particle_spawner_run, kFallTables),
    PORT_FN(0x801174BC, Obj_nop),
    PORT_FN(0x801174C4, Obj_nop),
    PORT_FN(0x80117538, Obj_work72_release),
    PORT_LIB_FN(0x80117558, St00_fx_rows_dispatch, kRowTables),
    PORT_FN(0x80117720, Obj_work72_release),
    PORT_FN(0x80117B68, Obj_work72_release),
    PORT_FN(0x80118518, Obj_nop),
    PORT_LIB_FN(0x80118AE0, Obj_state_dispatch, kCommonFxStates))
