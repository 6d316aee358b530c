// q5_st14's copy of the placement by area: the control's dispatcher and
// its three modes.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The control's modes: start, watch, spawn.
constexpr state_table kPlaceModes{0x80115414};
// The stage table, the active list and the saved pool masks. QUIRK: the
// active list has room for 66 two-byte entries, its end marker included
// (the lift device's spark words follow at 0x801162E4); the family writes
// it without a bound and the stage's areas stay below that.
constexpr obj_place_vars kPlace{0x80115420, 0x80116260, 0x80116250};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(obj_place_copies,
    PORT_LIB_FN(0x80101198, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x801011D4, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x801012CC, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x8010178C, Obj_place_list, kPlace))
