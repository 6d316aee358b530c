// q5_st00's own sprite effects (flickering and growing, falling, rows, the
// puff stream) with their class dispatchers, and the effect area's other
// one-line rows: the common effects' state dispatcher, two releases and an
// empty routine.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"
#include "src/q5_st00/st00_fx.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr st00_fx_tints kTints{0x8011CD74};
constexpr st00_fx_frames kFallFrames{0x8011CDA8};
constexpr st00_fx_keys kRowKeys{0x8011CDCC};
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
    PORT_FN(0x80116ED4, St00_fx_flicker_emit),
    PORT_LIB_FN(0x80117094, St00_fx_grow_emit, kTints),
    PORT_FN(0x801171C4, Obj_nop),
    PORT_LIB_FN(0x801171CC, St00_fx_flicker_grow_step, kTints),
    PORT_FN(0x801172DC, Obj_work72_release),
    PORT_LIB_FN(0x801172FC, Particle_spawner_run, kFallTables),
    PORT_LIB_FN(0x80117368, St00_fx_fall_emit, kFallFrames),
    PORT_FN(0x801174BC, Obj_nop),
    PORT_FN(0x801174C4, Obj_nop),
    PORT_LIB_FN(0x801174CC, St00_fx_fall_step, kFallFrames),
    PORT_FN(0x80117538, Obj_work72_release),
    PORT_LIB_FN(0x80117558, St00_fx_rows_dispatch, kRowTables),
    PORT_LIB_FN(0x801175C4, St00_fx_rows_emit, kRowKeys),
    PORT_LIB_FN(0x80117640, St00_fx_rows_step, kRowKeys),
    PORT_FN(0x80117720, Obj_work72_release),
    PORT_LIB_FN(0x80117740, St00_fx_rows_burst, kRowKeys),
    PORT_FN(0x80117B68, Obj_work72_release),
    PORT_FN(0x80118518, Obj_nop),
    PORT_FN(0x80118648, St00_fx_stream_spawn),
    PORT_FN(0x80118814, St00_fx_stream_step),
    PORT_FN(0x80118960, St00_fx_stream_emit),
    PORT_FN(0x80118AA0, St00_fx_stream_run),
    PORT_LIB_FN(0x80118AE0, Obj_state_dispatch, kCommonFxStates))
