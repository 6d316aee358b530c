// q5_st00's copy of the placement by area: the control's dispatcher and
// its three modes.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The control's modes: start, watch, spawn.
constexpr state_table kPlaceModes{0x8011C88C};
// The stage table, the active list and the saved pool masks.
constexpr obj_place_vars kPlace{0x8011C898, 0x801224EC, 0x801224DC};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x801116DC, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x80111718, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x80111810, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x80111CD0, Obj_place_list, kPlace))
