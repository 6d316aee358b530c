// q5_st14's copies of the stage library's state dispatchers and common
// object routines: its objects' dispatchers, releases and empty routines,
// and the hints' always-true test.
#include "src/stage_common/state_dispatch.h"
#include "src/q5_st14/st14_boss.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/area_msg.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The intro actor's behaviours by +9.
constexpr state_table kIntroActorBehaviours{0x80115D9C};

// The boss's states and the leap home's steps.
constexpr state_table kBossStates{kBoss.states};
constexpr state_table kLeapSteps{kBoss.leap_steps};

// The edge burst's states (+8): set-up, frame.
constexpr state_table kEdgeBurstStates{0x80115A58};

// The boss-intro's routines by the event's routine byte.
constexpr state_table kIntroRoutines{0x80115244};

// The wave's states (+8): set-up, run.
constexpr state_table kWaveStates{0x80115ED8};
// The hints' states (+8): set-up, active, release; the active state's
// behaviours (+9): scan, show.
constexpr state_table kHintStates{0x801161F4};
constexpr state_table kHintBehaviours{0x80116200};

constexpr auto St14_hint_free = Obj_release<Close_EVE_WORK>;
constexpr auto Hint_test_true = area_msg::Area_msg_cond_true;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100CC4, Obj_state4_dispatch, kIntroRoutines),
    PORT_FN(0x801010A0, Obj_nop),
    PORT_LIB_FN(0x801053B4, Obj_state_dispatch, kEdgeBurstStates),
    PORT_FN(0x8010583C, Obj_work72_release),
    PORT_LIB_FN(0x8010E728, Obj_state9_main_pose, kIntroActorBehaviours),
    PORT_LIB_FN(0x8010E9DC, Obj_state_dispatch, kBossStates),
    PORT_LIB_FN(0x8010F5AC, Obj_substate_dispatch, kLeapSteps),
    PORT_LIB_FN(0x80111FB8, Obj_state_dispatch, kWaveStates),
    PORT_LIB_FN(0x80112C00, Obj_state_dispatch, kHintStates),
    PORT_LIB_FN(0x80112D70, Obj_state9_dispatch, kHintBehaviours),
    PORT_FN(0x80112DAC, St14_hint_free),
    PORT_FN(0x80113330, Hint_test_true))
