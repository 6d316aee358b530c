// q5_st14's edge burst: its state dispatcher, set-up, frame and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st14/st14_edge_burst.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The burst's states (+8): set-up, frame.
constexpr state_table kEdgeBurstStates{0x80115A58};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_edge_burst_copies,
    PORT_LIB_FN(0x801053B4, Obj_state_dispatch, kEdgeBurstStates),
    PORT_FN(0x801053F0, St14_edge_burst_init),
    PORT_FN(0x80105578, St14_edge_burst_run),
    PORT_FN(0x8010583C, Obj_work72_release))
