// q5_st18's two texture-cell channel sets: the glow actor's on a 42 x 51
// grid, the second actor's on a 51 x 55 grid.
#include "src/q5_st18/st18_scene.h"
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

// The third addresses, 0x801078C4 and 0x801078C8, are the cue pointers kGlow names in
// st18_scene.cpp; St18_glow_actor_setup fills them, so both files must agree.
constexpr cast_uv_channel_set kGlowSet{
    {0x801078B4, 0x801078B8, 0x801078C4, 0x80102348, 0x00110010},
    {0x801078BC, 0x801078C0, 0x801078C8, 0x80102378, 0x00130012},
    42, 51, 6};
// Shares no address with the glow set, so the two actors' channels advance independently.
constexpr cast_uv_channel_set kSecondSet{
    {0x801078CC, 0x801078D0, 0x801078DC, 0x80102618, 0x00110010},
    {0x801078D4, 0x801078D8, 0x801078E0, 0x8010264C, 0x00130012},
    51, 55, 5};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

// Step and sync appear once per set, and the address called decides which set is used.
// St18_glow_actor_main reaches 0x801009A0 through kGlow's sync entry.
PORT_GAME_FILE(cast_uv_channel_copies,
    PORT_LIB_FN(0x801007C0, St18_uv_cell_set_42x51, kGlowSet),
    PORT_LIB_FN(0x8010081C, St18_uv_cell_set_42x51b, kGlowSet),
    PORT_LIB_FN(0x80100878, Cast_uv_channels_step, kGlowSet),
    PORT_LIB_FN(0x801009A0, Cast_uv_channels_sync, kGlowSet),
    PORT_LIB_FN(0x8010131C, Cast_uv_cell_set_51x55, kSecondSet),
    PORT_LIB_FN(0x80101378, Cast_uv_cell_set_51x55b, kSecondSet),
    PORT_LIB_FN(0x801013D4, Cast_uv_channels_step, kSecondSet),
    PORT_LIB_FN(0x801014FC, Cast_uv_channels_sync, kSecondSet))
