// q5_st16's copy of the texture-cell script step.
#include "src/stage_common/cast_uv.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// Byte scripts holding on 126; 51 x 55 cells in 5 columns.
constexpr cast_uv_grid kGrid51x55{126, 51, 55, 5};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x801014F4, Cast_uv_script8_step_51x55, kGrid51x55),
    PORT_LIB_FN(0x80101FD4, Cast_uv_script8_step_51x55, kGrid51x55))
