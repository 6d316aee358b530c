// q5_st0d's copies of the 1444-byte cast actor on byte cell scripts and of
// the model actor.
#include "src/stage_common/field/cast_uv_scripts.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The cast actor's states.
constexpr cast_actor_tables kActor8{0x8010D440};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(cast_uv_script_copies,
    PORT_LIB_FN(0x80102068, Cast_uv_actor8_main, kActor8),
    PORT_FN(0x80109834, Cast_model_actor_main))
