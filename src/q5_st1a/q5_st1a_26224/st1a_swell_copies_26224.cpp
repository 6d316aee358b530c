// q5_st1a's swelling clouds (class 29) and cell-list flashes (class 30):
// their class routines, states and tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_swell.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kSwellStates{0x80138EE8};
constexpr st1a_swell_tables kSwell{0x80138E10, 0x80138E80, 0x80138EA0, 0x80138EC0,
                                   0x80138EE0, 0x80138EF4, 0x801397DC};
constexpr state_table kFlashStates{0x80138F3C};
constexpr st1a_cell_flash_tables kFlash{0x80138F00, 0x80138F18};

constexpr auto Obj_free_self = Obj_work72_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_swell_copies_26224,
    PORT_LIB_FN(0x8012A0DC, Obj_state_dispatch, kSwellStates),
    PORT_LIB_FN(0x8012A118, St1a_swell_init, kSwell),
    PORT_LIB_FN(0x8012A270, St1a_swell_run, kSwell),
    PORT_LIB_FN(0x8012A374, St1a_swell_grow, kSwell),
    PORT_FN(0x8012A6C4, Obj_nop),
    PORT_FN(0x8012A6CC, Obj_nop),
    PORT_FN(0x8012A6D4, Obj_free_self),
    PORT_LIB_FN(0x8012A6F4, Obj_state_dispatch, kFlashStates),
    PORT_LIB_FN(0x8012A730, St1a_cell_flash_init, kFlash),
    PORT_LIB_FN(0x8012A824, St1a_cell_flash_step, kFlash),
    PORT_FN(0x8012A964, Obj_free_self))
