// q5_st19's third cast actor, without face channels: its dispatcher.
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr state_table kStates{kSt19CastCStates};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_c_copies,
    PORT_LIB_FN(0x80114BA0, Obj_state9_dispatch, kStates))
