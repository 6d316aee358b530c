// q5_st03's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// Routines by byte +4 of the record the copy is given.
constexpr state_table kEventSteps{0x80115370};
// The flying-off roamer's states by +8.
constexpr state_table kFlyoffStates{0x801170CC};
// The talk prop's behaviours by +9.
constexpr state_table kTalkPropBehaviours{0x80117420};
// States by +8 of the class the stage data gives this copy.
constexpr state_table kDispatch3States{0x8011C7FC};
// Per subtype the address of a state table.
constexpr state_table kCastKindStates{0x8011C8E4};
// The arrival and departure events: each event's three routines (set-up,
// play, end) by the state's byte +4.
constexpr state_table kArrivalRoutines{0x801166A8};
constexpr state_table kDepartureRoutines{0x801166B4};
// The watcher's states; the steered figure's routines by variant.
constexpr state_table kWatcherStates{0x801170B8};
constexpr state_table kFigureVariants{0x801170C4};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80101D18, Obj_state4_dispatch, kEventSteps),
    PORT_LIB_FN(0x80104328, Obj_state4_dispatch, kArrivalRoutines),
    PORT_LIB_FN(0x8010489C, Obj_state4_dispatch, kDepartureRoutines),
    PORT_FN(0x801071E0, Obj_draw_off),
    PORT_LIB_FN(0x8010B930, Obj_state_dispatch, kWatcherStates),
    PORT_LIB_FN(0x8010B96C, Obj_state3_main_shadow, kFigureVariants),
    PORT_LIB_FN(0x8010C4C4, Obj_state_main_savepos, kFlyoffStates),
    PORT_LIB_FN(0x80112190, Obj_prop_main, kTalkPropBehaviours),
    PORT_LIB_FN(0x801133B4, Obj_state_dispatch3, kDispatch3States),
    PORT_LIB_FN(0x8011379C, Obj_subtype_state_dispatch, kCastKindStates),
    PORT_FN(0x801140F8, Obj_state_set1))
