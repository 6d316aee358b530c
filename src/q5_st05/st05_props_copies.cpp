// q5_st05's small model objects: the count lamps and knock-off props, the
// player double, the pop-up item and the puppet walker, with the
// dispatchers and release of their tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st05/st05_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_state9_dispatch;
using stage_common::Obj_state_dispatch;
using stage_common::Obj_work268_release;
using stage_common::state_table;

// The props' flight steps (launch, fly) and states; the double's states;
// the pop-up item's four states.
constexpr state_table kPropFlight{0x801322A0};
constexpr state_table kPropStates{0x801322A8};
constexpr state_table kDoubleStates{0x801322B8};
constexpr state_table kPopupStates{0x801378A0};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_props_copies,
    PORT_FN(0x8011A7E8, St05_puppet_main),
    PORT_FN(0x8011A87C, St05_puppet_init),
    PORT_FN(0x8011A988, St05_puppet_walk),
    PORT_FN(0x80124E88, St05_count_prop_init),
    PORT_FN(0x80124F9C, St05_count_prop_idle),
    PORT_FN(0x80125124, St05_count_prop_launch),
    PORT_FN(0x801251FC, St05_count_prop_fly),
    PORT_LIB_FN(0x80125354, Obj_state9_dispatch, kPropFlight),
    PORT_FN(0x80125390, Obj_work268_release),
    PORT_LIB_FN(0x801253B0, Obj_state_dispatch, kPropStates),
    PORT_FN(0x80125400, St05_player_double_init),
    PORT_FN(0x8012551C, St05_player_double_follow),
    PORT_LIB_FN(0x80125600, Obj_state_dispatch, kDoubleStates),
    PORT_FN(0x8012563C, St05_player_double_step_dispatch),
    PORT_LIB_FN(0x8012B078, Obj_state_dispatch, kPopupStates),
    PORT_FN(0x8012B0B4, St05_popup_item_init),
    PORT_FN(0x8012B15C, St05_popup_item_fly),
    PORT_FN(0x8012B298, St05_popup_item_wait),
    PORT_FN(0x8012B314, St05_popup_item_take),
    PORT_FN(0x8012B44C, St05_popup_item_scale))
