// q5_st05's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

constexpr auto Obj_free_self = stage_common::Obj_work960_release;

// The figure's states: appear, act, leave.
constexpr state_table kFigureStates{0x80130AF0};
// The walking townsperson's states: set-up, frame, release.
constexpr state_table kWalkerStates{0x80130AFC};
// The gesture actor's states: set-up, frame, release.
constexpr state_table kGestureStates{0x80131320};
// The watcher's states: set-up, main.
constexpr state_table kWatcherStates{0x801317FC};
// The bystander's states: set-up, frame.
constexpr state_table kBystanderStates{0x80131830};
// The props' flight steps (launch, fly) and states; the double's states;
// the pop-up item's four states.
constexpr state_table kPropFlight{0x801322A0};
constexpr state_table kPropStates{0x801322A8};
constexpr state_table kDoubleStates{0x801322B8};
constexpr state_table kPopupStates{0x801378A0};
// The lead runner's stop sequence, by +11.
constexpr state_table kRunnerStopSteps{0x801323CC};
// The gate race's results, by outcome +10.
constexpr state_table kGateOutcomes{0x80137A80};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x80109E70, Obj_draw_off),
    PORT_LIB_FN(0x8010B814, Obj_state_main_savepos, kFigureStates),
    PORT_LIB_FN(0x8010BBC0, Obj_state_dispatch, kWalkerStates),
    PORT_LIB_FN(0x8010FE10, Obj_state_dispatch, kGestureStates),
    PORT_LIB_FN(0x801169F0, Obj_state_dispatch3, kWatcherStates),
    PORT_FN(0x80116CD0, Obj_free_self),
    PORT_LIB_FN(0x80117344, Obj_state_dispatch, kBystanderStates),
    PORT_FN(0x801175C8, Obj_free_self),
    PORT_FN(0x8011A7C8, Obj_free_self),
    PORT_FN(0x8011B094, Obj_work1444_release),
    PORT_FN(0x8011B52C, Obj_nop),
    PORT_FN(0x8011B8F0, Obj_nop),
    PORT_FN(0x8011EBFC, Obj_work1444_release),
    PORT_FN(0x80122E60, Obj_draw_off),
    PORT_LIB_FN(0x80125354, Obj_state9_dispatch, kPropFlight),
    PORT_FN(0x80125390, Obj_work268_release),
    PORT_LIB_FN(0x801253B0, Obj_state_dispatch, kPropStates),
    PORT_FN(0x801253EC, Obj_state_next),
    PORT_LIB_FN(0x80125600, Obj_state_dispatch, kDoubleStates),
    PORT_FN(0x80125C84, Obj_nop),
    PORT_LIB_FN(0x80125FBC, Obj_state11_dispatch, kRunnerStopSteps),
    PORT_FN(0x80126034, Obj_nop),
    PORT_LIB_FN(0x8012B078, Obj_state_dispatch, kPopupStates),
    PORT_LIB_FN(0x8012C9B0, Obj_substate_dispatch, kGateOutcomes))
