// q5_st13's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// A talking figure's talk steps, by +843.
constexpr state_table kTalkSteps{0x801183FC};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x8010AB84, Obj_state843_dispatch, kTalkSteps),
    PORT_FN(0x8011499C, Obj_state_set1))
