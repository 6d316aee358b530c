// q5_st0d's copies of the cast's channel starters: channel A and B of the
// first actor, of the second pair, and channel A of the third, each against
// its own script table, entered with (work, block, script number).
#include "src/q5_st0d/st0d_cast.h"
#include "src/stage_common/cast_uv8_start.h"

using namespace stage_common;
using namespace q5_st0d;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x8010283C, Cast_uv_script8_start_a_entry, kCast1A),
    PORT_LIB_FN(0x80102864, Cast_uv_script8_start_b_entry, kCast1B),
    PORT_LIB_FN(0x80103690, Cast_uv_script8_start_a_entry, kCast2A),
    PORT_LIB_FN(0x801036B8, Cast_uv_script8_start_b_entry, kCast2B),
    PORT_LIB_FN(0x80103C90, Cast_uv_script8_start_a_entry, kCast3A))
