// q5_st05's gate race: the scene work's frame, states and play phases,
// the markers, the gate check and the ranking, the six results, and the
// dispatcher of its results.
#include "src/q5_st05/st05_gate_race.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_substate_dispatch;
using stage_common::state_table;

// The gate race's results, by outcome +10.
constexpr state_table kGateOutcomes{0x80137A80};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gate_race_copies,
    PORT_FN(0x8012B484, St05_gate_marker_spawn),
    PORT_FN(0x8012B544, St05_gate_markers_place),
    PORT_FN(0x8012B680, St05_gate_race_player_start),
    PORT_FN(0x8012B788, St05_gate_cross_check),
    PORT_FN(0x8012B8FC, St05_gate_race_again),
    PORT_FN(0x8012B948, St05_gate_race_reward_param),
    PORT_FN(0x8012BA14, St05_gate_race_rank),
    PORT_FN(0x8012BB3C, St05_obj80_release_classes),
    PORT_FN(0x8012BBF8, St05_gate_race_intro),
    PORT_FN(0x8012BD2C, St05_gate_race_ask),
    PORT_FN(0x8012BF74, St05_gate_race_run),
    PORT_FN(0x8012C1F4, St05_gate_race_wrong_gate),
    PORT_FN(0x8012C29C, St05_gate_race_time_up),
    PORT_FN(0x8012C344, St05_gate_race_finish),
    PORT_FN(0x8012C4F4, St05_gate_race_finish_clear),
    PORT_FN(0x8012C6A0, St05_gate_race_record),
    PORT_FN(0x8012C830, St05_gate_race_record_clear),
    PORT_LIB_FN(0x8012C9B0, Obj_substate_dispatch, kGateOutcomes),
    PORT_FN(0x8012C9EC, St05_gate_race_play),
    PORT_FN(0x8012CA40, St05_gate_race_leave),
    PORT_FN(0x8012CBA8, St05_gate_race_main))
