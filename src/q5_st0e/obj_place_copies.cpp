// q5_st0e's copy of the placement by area: the control's dispatcher and
// its three modes, and the event routine that starts the stage's 80-byte
// object.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The control's modes: start, watch, spawn.
constexpr state_table kPlaceModes{0x80110538};
// The stage table, the active list and the saved pool masks.
constexpr obj_place_vars kPlace{0x80110544, 0x80110CD8, 0x80110CC8};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x80109058, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x80109094, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x8010918C, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x8010964C, Obj_place_list, kPlace),
    PORT_FN(0x8010ED68, Eve_obj80_start))
