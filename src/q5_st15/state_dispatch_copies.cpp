// q5_st15's state dispatcher: the class routine of its palette works.
#include "src/stage_common/state_dispatch.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The palette works' states by state byte +8.
constexpr state_table kPaletteStates{0x8010318C};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80102080, Obj_state_dispatch, kPaletteStates))
