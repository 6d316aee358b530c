// q5_st07's copies of the stage library's state dispatchers and common
// object routines: its puppets', actors' and props' dispatchers, the
// release routines between them and the spinner's still motion (the empty
// routine).
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st07/st07_state_puppets.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The scene prop's states by +8.
constexpr state_table kScenePropStates{0x80106BFC};
// The palette animation's event work by +8: set-up, run.
constexpr state_table kPaletteWorkStates{0x80106F04};

// The block puppet's class routines by +8.
constexpr state_table kBlockPuppetSteps{0x80106908};

// The nine-state puppet's class routines by +8 and its subtype routines.
constexpr state_table kNineStateSteps{0x801066C4};
constexpr state_table kPuppetSubtypes{0x801066D0};
// The second and third puppets' class routines by +8 (their state
// routines by +9 are named in st07_state_puppets.h).
constexpr state_table kPuppet2Steps{0x801066D8};
constexpr state_table kPuppet3Steps{0x801066E8};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x80102A90, Obj_work960_release),
    PORT_LIB_FN(0x80102AB0, Obj_state_dispatch, kNineStateSteps),
    PORT_LIB_FN(0x80102AEC, Obj_state3_dispatch, kPuppetSubtypes),
    PORT_LIB_FN(0x80102CCC, Obj_state9_move_anim, kPuppet2States),
    PORT_FN(0x80102D28, Obj_work1444_release),
    PORT_LIB_FN(0x80102D48, Obj_state_dispatch, kPuppet2Steps),
    PORT_LIB_FN(0x80103080, Obj_state9_move_anim, kPuppet3States),
    PORT_FN(0x801030DC, Obj_work1444_release),
    PORT_LIB_FN(0x801030FC, Obj_state_dispatch, kPuppet3Steps),
    PORT_FN(0x801037F0, Obj_work1444_release),
    PORT_LIB_FN(0x80103810, Obj_state_dispatch, kBlockPuppetSteps),
    PORT_FN(0x80104394, Obj_work1444_release),
    PORT_LIB_FN(0x801043B4, Obj_state_dispatch3, kScenePropStates),
    PORT_FN(0x801043F0, Obj_nop),
    PORT_FN(0x80104CD4, Obj_work72_release),
    PORT_FN(0x80104DF0, Obj_work72_release),
    PORT_LIB_FN(0x80104EF4, Obj_state_dispatch, kPaletteWorkStates))
