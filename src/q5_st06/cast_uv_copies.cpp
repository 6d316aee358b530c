// q5_st06's copies of the halfword texture-cell script start and step.
#include "src/stage_common/cast_uv.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// Halfword scripts holding on 0x3FFF; 42 x 64 cells in 6 columns.
constexpr cast_uv_grid kGrid42x64{0x3FFF, 42, 64, 6};
// The scripts of channels A and B by script number.
constexpr cast_uv_script16_tables kScripts{0x801257A4, 0x80125810};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80116A8C, Cast_uv_script16_start_work, kScripts),
    PORT_LIB_FN(0x80116AD4, Cast_uv_script16_step_42x64, kGrid42x64))
