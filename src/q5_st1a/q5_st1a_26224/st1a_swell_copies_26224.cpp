// q5_st1a's copies of the stage library's routines beside its swelling
// clouds (class 29) and cell-list flashes (class 30): their class routines
// over their states, the empty routines and the releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kSwellStates{0x80138EE8};
constexpr state_table kFlashStates{0x80138F3C};

constexpr auto Obj_free_self = Obj_work72_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_swell_copies_26224,
    PORT_LIB_FN(0x8012A0DC, Obj_state_dispatch, kSwellStates),
    PORT_FN(0x8012A6C4, Obj_nop),
    PORT_FN(0x8012A6CC, Obj_nop),
    PORT_FN(0x8012A6D4, Obj_free_self),
    PORT_LIB_FN(0x8012A6F4, Obj_state_dispatch, kFlashStates),
    PORT_FN(0x8012A964, Obj_free_self))
