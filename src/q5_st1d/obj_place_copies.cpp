// q5_st1d's copy of the placement by area: the control's dispatcher and
// its three modes, and the event routine that starts an 80-byte work.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The control's modes: start, watch, spawn.
constexpr state_table kPlaceModes{0x80114F24};
// The stage table, the active list and the saved pool masks.
constexpr obj_place_vars kPlace{0x80114F30, 0x8011A6D8, 0x8011A6C8};

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x80110870, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x801108AC, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x801109A4, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x80110E64, Obj_place_list, kPlace),
    PORT_FN(0x80112F64, Eve_obj80_start))
