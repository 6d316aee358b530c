// q5_st09's copy of the placement by area: the control's dispatcher and
// its three modes.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The control's modes: start, watch, spawn.
constexpr state_table kPlaceModes{0x8011E424};
// The stage table, the active list and the saved pool masks.
constexpr obj_place_vars kPlace{0x8011E430, 0x8011E9E0, 0x8011E9D0};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x80117878, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x801178B4, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x801179AC, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x80117E6C, Obj_place_list, kPlace))
