// q5_st0a's copy of the stage library's field grunt, and the state
// dispatcher that heads the field NPC set.
#include "src/q5_st0a/st0a_grunt.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The field NPC set's states.
constexpr state_table kNpcStates{0x80115EF0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x80101DF4, Foe_grunt_init, kGrunt.grunt),
    PORT_LIB_FN(0x80101F80, Foe_grunt_main, kGrunt.grunt),
    PORT_FN(0x80102204, Obj_free_self),
    PORT_FN(0x80102224, Foe_grunt_wait),
    PORT_FN(0x80102290, Foe_grunt_jump),
    PORT_FN(0x80102460, Foe_grunt_leap_back),
    PORT_LIB_FN(0x80102658, Foe_grunt_fall, kGrunt.grunt),
    PORT_FN(0x801029CC, Foe_grunt_flee),
    PORT_LIB_FN(0x80104A18, Obj_state_dispatch, kNpcStates))
