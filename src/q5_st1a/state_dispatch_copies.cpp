// q5_st1a's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The states of the boss beam, the blasts and the missiles.
constexpr state_table kBeamStates{0x801330DC};
constexpr state_table kBlastStates{0x8013310C};
constexpr state_table kMissileStates{0x80133134};
// The phases of event A and of the boss event.
constexpr state_table kEventAPhases{0x8012E94C};
constexpr state_table kBossEventPhases{0x8012FED8};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100DC0, Obj_state4_dispatch, kEventAPhases),
    PORT_LIB_FN(0x801039A0, Obj_state4_dispatch, kBossEventPhases),
    PORT_LIB_FN(0x80120FEC, Obj_state_dispatch, kBeamStates),
    PORT_LIB_FN(0x8012192C, Obj_state_dispatch, kBlastStates),
    PORT_LIB_FN(0x8012222C, Obj_state_dispatch, kMissileStates),
    PORT_FN(0x801226A8, Obj_state_next),
    PORT_FN(0x801226BC, Obj_state_next),
    PORT_FN(0x801226D0, Obj_state_next))
