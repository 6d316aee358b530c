// q5_st06's copies of the stage library's routines that its events and
// scenes run: the script-record callers, the player-routine runners, the
// event-step dispatchers and the empty script routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The town overlays' compiled form of the script-record caller.
constexpr auto Event_step_call2 = Event_step_call;

// The player routines of the walk-in and four-cast scenes, by the player's
// +12.
constexpr action_table kWalkInPlayer{0x801245AC};
constexpr action_table kFourCastPlayer{0x80124954};
// The arrival scene's steps and the face-actor event's states, by the
// event's +4.
constexpr state_table kArrivalSteps{0x801245F0};
constexpr state_table kFaceEventStates{0x801239E8};
// The two stream events' states.
constexpr state_table kStream1States{0x801231D4};
constexpr state_table kStream2States{0x80123490};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

// The empty script routines of the events and the dialogue name records
// that only wait.
PORT_GAME_FILE(scene_driver_copies,
    PORT_LIB_FN(0x80102430, Obj_state4_dispatch2, kStream1States),
    PORT_LIB_FN(0x80102A34, Obj_state4_dispatch2, kStream2States),
    PORT_FN(0x80103238, Obj_nop),
    PORT_FN(0x80103384, Obj_nop),
    PORT_FN(0x801033F8, Event_step_call2),
    PORT_LIB_FN(0x80103710, Obj_state4_dispatch2, kFaceEventStates),
    PORT_FN(0x80103A84, Obj_nop),
    PORT_FN(0x80103BDC, Obj_nop),
    PORT_FN(0x80103DC0, Obj_nop),
    PORT_FN(0x80103F34, Obj_nop),
    PORT_FN(0x801043F4, Obj_nop),
    PORT_FN(0x801045AC, Obj_nop),
    PORT_FN(0x80104D20, Obj_nop),
    PORT_FN(0x801052E8, Obj_nop),
    PORT_FN(0x801054A0, Obj_nop),
    PORT_FN(0x80105C34, Obj_nop),
    PORT_FN(0x80105CE0, Event_step_call2),
    PORT_LIB_FN(0x80106720, Obj_state_pos_sync, kWalkInPlayer),
    PORT_FN(0x801067BC, Obj_nop),
    PORT_FN(0x801067C4, Obj_nop),
    PORT_FN(0x8010687C, Event_step_call2),
    PORT_LIB_FN(0x801074F0, Obj_state4_dispatch2, kArrivalSteps),
    PORT_FN(0x80107AE8, Obj_nop),
    PORT_FN(0x80107B54, Event_step_call2),
    PORT_FN(0x80107F1C, Obj_nop),
    PORT_LIB_FN(0x80108074, Obj_state_pos_sync, kFourCastPlayer),
    PORT_FN(0x80108170, Event_step_call2))
