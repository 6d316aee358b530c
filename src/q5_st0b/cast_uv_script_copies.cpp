// q5_st0b's copies of the cast actor on halfword cell scripts and its step.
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
    PORT_FN(0x80102DD8, Cast_uv_script16_step_51x55))
