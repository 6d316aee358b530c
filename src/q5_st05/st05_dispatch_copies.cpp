// q5_st05's dispatcher copies, releases and empty routines in front of its
// families of the streets' second half, the event camera step, the box's
// vanish and the talk flag of the first room.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/field/box.h"
#include "src/stage_common/hinge_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;
using stage_common::hinge_props::Prop_talk_flag_on;

// The second box type's vanish is the first's.
constexpr auto Box_vanish_puff = Box_burst;

// The tables of the dispatchers in front of the effect routines, the grid
// movers' members, the props, the held object and its neighbours, the
// group work and the palette work.
constexpr state_table kEffectStates{0x80131CDC};
constexpr state_table kMemberStates{0x80132124};
constexpr state_table kPropSteps{0x80132190};
constexpr state_table kHeldStates{0x80132400};
constexpr state_table kHeldNeighbourStates{0x80132408};
constexpr state_table kGroupStates{0x80137744};
constexpr state_table kPaletteStates{0x80137D98};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_dispatch_copies,
    PORT_FN(0x80105BF0, Event_camera_step),
    PORT_LIB_FN(0x801204C4, Obj_state_main_savepos, kEffectStates),
    PORT_LIB_FN(0x80120A68, Obj_state_dispatch, kMemberStates),
    PORT_FN(0x80120E74, Obj_work268_release),
    PORT_FN(0x80120E94, Obj_nop),
    PORT_LIB_FN(0x80122BA4, Obj_prop_main, kPropSteps),
    PORT_FN(0x80122C34, Obj_work268_release),
    PORT_LIB_FN(0x80126940, Obj_state_dispatch_draw2, kHeldStates),
    PORT_LIB_FN(0x80127154, Obj_state_dispatch, kHeldNeighbourStates),
    PORT_FN(0x801272A0, Obj_nop),
    PORT_FN(0x801272A8, Obj_nop),
    PORT_ROW(0x80128A90, St05_talk_flag_on, Prop_talk_flag_on),
    PORT_FN(0x801299A8, Box_vanish_puff),
    PORT_LIB_FN(0x80129A90, Obj_state_dispatch, kGroupStates),
    PORT_FN(0x80129DCC, Obj_nop),
    PORT_LIB_FN(0x8012D4DC, Obj_state_dispatch, kPaletteStates))
