// q5_st12's shutters (the panel family on its own tables) with their
// dispatcher, its empty routines and its 72-byte release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/event_room_start.h"
#include "src/q5_st12/st12_gate.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_props.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The shutters' states by +8 and their texture words in the module's data.
constexpr state_table kShutterStates{0x80108B68};
constexpr panel_textures kShutterTextures{0x808E0010};
// The v steps of the four polygon entries.
constexpr fold_steps kShutterSteps{0x80108B84};
constexpr auto Shutter_init = Panel_obj_init2;
constexpr auto Shutter_wait_flag_on = Panel_fold_wait;
constexpr auto Shutter_shrink = Panel_fold_step;
constexpr auto Shutter_wait_flag_off = Panel_unfold_wait;
constexpr auto Shutter_grow = Panel_unfold_step;
constexpr auto Obj_free72 = Obj_work72_release;
constexpr auto Stage_nop = Event_room_nop;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(gate_glow_copies,
    PORT_FN(0x80101298, Obj_free72),
    PORT_LIB_FN(0x801012B8, Obj_state_dispatch2, kShutterStates),
    PORT_LIB_FN(0x801012F4, Shutter_init, kShutterTextures),
    PORT_FN(0x801015AC, Shutter_wait_flag_on),
    PORT_LIB_FN(0x80101618, Shutter_shrink, kShutterSteps),
    PORT_FN(0x80101740, Shutter_wait_flag_off),
    PORT_LIB_FN(0x801017AC, Shutter_grow, kShutterSteps),
    PORT_FN(0x801018D0, Stage_nop),
    PORT_FN(0x801018D8, Stage_nop),
    PORT_FN(0x801018E0, Stage_nop),
    PORT_FN(0x801019E4, Stage_nop))
