// The cast's byte-script tables (actor 1's channels A and B, actors 2a/2b's
// A and B, actor 3's A) and actor 3's grid (holding on 63 over 51 x 55
// cells in 5 columns): the cast's routines and the stage's rows of the
// library's channel starts and script step share them.
#pragma once

#include "src/stage_common/cast_uv.h"
#include "src/stage_common/cast_uv8_start.h"

namespace q5_st0d {

inline constexpr stage_common::cast_uv8_table kCast1A{0x8010D570}, kCast1B{0x8010D5A8};
inline constexpr stage_common::cast_uv8_table kCast2A{0x8010D714}, kCast2B{0x8010D748};
inline constexpr stage_common::cast_uv8_table kCast3A{0x8010D7B8};
inline constexpr stage_common::cast_uv_grid kGrid51x55b{63, 51, 55, 5};

}  // namespace q5_st0d
