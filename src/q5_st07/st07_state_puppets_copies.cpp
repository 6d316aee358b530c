// q5_st07's state puppets: their set-ups, frames and pose states, the
// dispatchers on their tables and the release routines between them.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st07/st07_state_puppets.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The nine-state puppet's class routines by +8 and its subtype routines.
constexpr state_table kNineStateSteps{0x801066C4};
constexpr state_table kPuppetSubtypes{0x801066D0};
// The second and third puppets' state routines by +9, their class
// routines by +8.
constexpr state_table kPuppet2States{0x801066D4};
constexpr state_table kPuppet2Steps{0x801066D8};
constexpr state_table kPuppet3States{0x801066E4};
constexpr state_table kPuppet3Steps{0x801066E8};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_state_puppets_copies,
    PORT_FN(0x801026F8, St07_state_puppet_init),
    PORT_FN(0x801027F8, St07_puppet_anim2_pose),
    PORT_FN(0x80102854, St07_puppet_anim3_pose),
    PORT_FN(0x80102A24, St07_state_puppet_main),
    PORT_FN(0x80102A90, Obj_work960_release),
    PORT_LIB_FN(0x80102AB0, Obj_state_dispatch, kNineStateSteps),
    PORT_LIB_FN(0x80102AEC, Obj_state3_dispatch, kPuppetSubtypes),
    PORT_FN(0x80102B28, St07_loop_puppet_main),
    PORT_LIB_FN(0x80102C18, St07_state_puppet_init2, kPuppet2States),
    PORT_LIB_FN(0x80102CCC, Obj_state9_move_anim, kPuppet2States),
    PORT_FN(0x80102D28, Obj_work1444_release),
    PORT_LIB_FN(0x80102D48, Obj_state_dispatch, kPuppet2Steps),
    PORT_FN(0x80102D84, St07_ground_puppet_anim19),
    PORT_FN(0x80102EA8, St07_ground_puppet_anim0),
    PORT_LIB_FN(0x80102FCC, St07_state_puppet_init3, kPuppet3States),
    PORT_LIB_FN(0x80103080, Obj_state9_move_anim, kPuppet3States),
    PORT_FN(0x801030DC, Obj_work1444_release),
    PORT_LIB_FN(0x801030FC, Obj_state_dispatch, kPuppet3Steps))
