// q5_st1d's holder of the street carrier and its two guarded attachments:
// their frame routines, modes, sub-states and releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1d/st1d_attachment.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The attachment's steps of its animation-5 cycle (+10).
constexpr state_table kAttachCycleSteps{0x80114D68};

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_attachment_copies,
    PORT_FN(0x8010AD08, St1d_attachment_main),
    PORT_FN(0x8010ADCC, St1d_attachment_init),
    PORT_FN(0x8010AF10, St1d_attachment_act),
    PORT_FN(0x8010B5B4, Obj_work960_release),
    PORT_FN(0x8010B5D4, St1d_attachment_pose),
    PORT_LIB_FN(0x8010B6BC, Obj_substate_dispatch, kAttachCycleSteps),
    PORT_FN(0x8010B6F8, St1d_attachment_anim5_start),
    PORT_FN(0x8010B75C, St1d_attachment_anim_wait),
    PORT_FN(0x8010B77C, St1d_attachment_wreck),
    PORT_FN(0x8010CD64, St1d_attachment_holder_main),
    PORT_FN(0x8010CDE4, St1d_attachment_holder_init),
    PORT_FN(0x8010CF78, St1d_attachment_holder_act),
    PORT_FN(0x8010D084, Obj_work960_release))
