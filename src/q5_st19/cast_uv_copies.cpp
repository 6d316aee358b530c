// q5_st19's copies of the texture-cell script steps.
#include "src/stage_common/cast_uv.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// Cast E's byte scripts holding on 126; 42 x 64 cells in 6 columns.
constexpr cast_uv_grid kGrid42x64{126, 42, 64, 6};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80116088, Cast_uv_script8_step_42x64, kGrid42x64))
