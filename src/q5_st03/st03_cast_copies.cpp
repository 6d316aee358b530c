// q5_st03's cast: the four kinds of talking figure's state dispatchers and
// releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The kinds' states by +8: start-up, frame, release.
constexpr state_table kCast1States{0x80117060};
constexpr state_table kCast2States{0x801170E0};
constexpr state_table kCast3States{0x80117104};
constexpr state_table kCast4States{0x80117140};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_cast_copies,
    PORT_LIB_FN(0x8010A594, Obj_state_dispatch, kCast1States),
    PORT_FN(0x8010A8D4, Obj_work960_release),
    PORT_LIB_FN(0x8010C66C, Obj_state_dispatch, kCast2States),
    PORT_FN(0x8010C934, Obj_work960_release),
    PORT_LIB_FN(0x8010D0F4, Obj_state_dispatch, kCast3States),
    PORT_FN(0x8010D3C4, Obj_work960_release),
    PORT_LIB_FN(0x8010D968, Obj_state_dispatch, kCast4States),
    PORT_FN(0x8010DC34, Obj_work960_release))
