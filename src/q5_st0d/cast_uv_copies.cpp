// q5_st0d's copies of the texture-cell script steps.
#include "src/q5_st0d/st0d_cast.h"
#include "src/stage_common/cast_uv.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// Byte scripts holding on 126 over 42 x 51 cells in 6 columns (actor 3's
// grid is the cast's own).
constexpr cast_uv_grid kGrid42x51{126, 42, 51, 6};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x8010288C, Cast_uv_script8_step_42x51, kGrid42x51),
    PORT_LIB_FN(0x801036E0, Cast_uv_script8_step_51x55b, kGrid51x55b))
