// The face cast's halfword texture-cell scripts of channels A and B (by
// script number) and its grid (holding on 0x3FFF; 42 x 64 cells in 6
// columns): the cast's routines and the stage's rows of the library's
// script start and step share them.
#pragma once

#include "src/stage_common/cast_uv.h"

namespace q5_st06 {

inline constexpr stage_common::cast_uv_script16_tables kScripts{0x801257A4, 0x80125810};
inline constexpr stage_common::cast_uv_grid kGrid42x64{0x3FFF, 42, 64, 6};

}  // namespace q5_st06
