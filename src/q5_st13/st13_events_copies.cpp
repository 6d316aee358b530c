// q5_st13's event works: the three guardians' fight's state and behaviour
// dispatchers and release, the palette animation's dispatcher and the
// 80-byte work claim.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The fight work's states (+8) and behaviours (+9); the palette
// animation's states (+8).
constexpr state_table kTrioFightStates{0x80118C48};
constexpr state_table kTrioFightSteps{0x80118C60};
constexpr state_table kPaletteStates{0x801189D4};
constexpr auto St13_trio_fight_release = Obj_release<Close_EVE_WORK>;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(st13_events_copies,
    PORT_LIB_FN(0x80113C58, Obj_state_dispatch, kPaletteStates),
    PORT_LIB_FN(0x80114B8C, Obj_state_dispatch, kTrioFightStates),
    PORT_LIB_FN(0x80114CF0, Obj_state9_dispatch, kTrioFightSteps),
    PORT_FN(0x801150D4, St13_trio_fight_release),
    PORT_FN(0x80115268, Eve_obj80_start))
