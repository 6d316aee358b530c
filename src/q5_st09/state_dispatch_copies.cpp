// q5_st09's copies of the state dispatcher: four sprite objects' routine
// tables by their state byte.
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The routine tables of the four dispatchers.
constexpr state_table kStates2BC{0x8011E2BC};
constexpr state_table kStates3AC{0x8011E3AC};
constexpr state_table kStates3BC{0x8011E3BC};
constexpr state_table kStates41C{0x8011E41C};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80113A00, Obj_state_dispatch, kStates2BC),
    PORT_LIB_FN(0x801170B0, Obj_state_dispatch, kStates3AC),
    PORT_LIB_FN(0x8011720C, Obj_state_dispatch, kStates3BC),
    PORT_LIB_FN(0x80117488, Obj_state_dispatch, kStates41C))
