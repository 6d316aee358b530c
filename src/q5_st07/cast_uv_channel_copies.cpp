// q5_st07's two texture-cell channel sets: set 1 on a 51 x 55 grid, set 2
// on a 42 x 64 grid.
#include "src/q5_st07/st07_cue_channels.h"

using namespace stage_common;
using namespace q5_st07;

PORT_GAME_FILE(cast_uv_channel_copies,
    PORT_LIB_FN(0x80103138, Cast_uv_cell_set_51x55, kSet1),
    PORT_LIB_FN(0x80103194, Cast_uv_cell_set_51x55b, kSet1),
    PORT_LIB_FN(0x801031F0, Cast_uv_channels_step, kSet1),
    PORT_LIB_FN(0x80103318, Cast_uv_channels_sync, kSet1),
    PORT_LIB_FN(0x80103BB4, Cast_uv_cell_set_42x64, kSet2),
    PORT_LIB_FN(0x80103C10, Cast_uv_cell_set_42x64b, kSet2),
    PORT_LIB_FN(0x80103C6C, Cast_uv_channels_step, kSet2),
    PORT_LIB_FN(0x80103D94, Cast_uv_channels_sync, kSet2))
