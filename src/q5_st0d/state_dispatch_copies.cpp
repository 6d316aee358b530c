// q5_st0d's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// A talking figure's talk steps, by +843.
constexpr state_table kTalkSteps{0x8010E3FC};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80107540, Obj_state843_dispatch, kTalkSteps))
