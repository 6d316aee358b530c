// q5_st0b's copies of the cast actor on halfword cell scripts and its steps,
// with the face-channel members' script starts and grid steps.
#include "src/q5_st0b/st0b_cast.h"
#include "src/stage_common/field/cast_uv_scripts.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The cast actor's behaviours.
constexpr cast_actor_tables kActor16{0x8011A420};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(cast_uv_script_copies,
    PORT_LIB_FN(0x801028E8, Cast_uv_actor16_main, kActor16),
    PORT_LIB_FN(0x80102D90, Cast_uv_script16_start_work, kCast1Scripts),
    PORT_FN(0x80102DD8, Cast_uv_script16_step_51x55),
    PORT_LIB_FN(0x801033C8, Cast_uv_script16_start_work, kCast2Scripts),
    PORT_LIB_FN(0x80103410, Cast_uv_script16_step_51x55_next, kGrid51x55),
    PORT_LIB_FN(0x80103BC8, Cast_uv_script16_start_work, kCast3Scripts),
    PORT_LIB_FN(0x80103C10, Cast_uv_script16_step_42x64, kGrid42x64),
    PORT_LIB_FN(0x80104404, Cast_uv_script16_start_work, kCast4Scripts),
    PORT_LIB_FN(0x8010444C, Cast_uv_script16_step_42x64, kGrid42x64))
