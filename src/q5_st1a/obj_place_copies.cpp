// q5_st1a's copy of the placement by area: a state dispatcher and the
// control's three routines.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The states by +8 of the works this dispatcher opens.
constexpr state_table kPlaceStates{0x801331A8};
// The stage table, the active list and the saved pool masks.
constexpr obj_place_vars kPlace{0x801331B4, 0x8013975C, 0x8013974C};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x80124024, Obj_state_dispatch, kPlaceStates),
    PORT_LIB_FN(0x80124060, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x80124158, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x80124618, Obj_place_list, kPlace))
