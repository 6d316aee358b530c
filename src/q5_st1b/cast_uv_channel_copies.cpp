// q5_st1b's two texture-cell channel sets: set 1 on a 42 x 51 grid, set 2
// on a 51 x 55 grid.
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

constexpr cast_uv_channel_set kSet1{
    {0x80113E94, 0x80113E98, 0x80113EA4, 0x8010E864, 0x00110010},
    {0x80113E9C, 0x80113EA0, 0x80113EA8, 0x8010E870, 0x00130012},
    42, 51, 6};
constexpr cast_uv_channel_set kSet2{
    {0x80113EAC, 0x80113EB0, 0x80113EBC, 0x8010E990, 0x00110010},
    {0x80113EB4, 0x80113EB8, 0x80113EC0, 0x8010E9A0, 0x00130012},
    51, 55, 5};

// The stage's name for set 2's channel B cell set.
constexpr auto Cast_uv_cell_set_51x55d = Cast_uv_cell_set_b;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(cast_uv_channel_copies,
    PORT_LIB_FN(0x801087C4, Cast_uv_cell_set_42x51, kSet1),
    PORT_LIB_FN(0x80108820, Cast_uv_cell_set_42x51b, kSet1),
    PORT_LIB_FN(0x8010887C, Cast_uv_channels_step, kSet1),
    PORT_LIB_FN(0x801089A4, Cast_uv_channels_sync2, kSet1),
    PORT_LIB_FN(0x80109420, Cast_uv_cell_set_51x55c, kSet2),
    PORT_LIB_FN(0x8010947C, Cast_uv_cell_set_51x55d, kSet2),
    PORT_LIB_FN(0x801094D8, Cast_uv_channels_step, kSet2),
    PORT_LIB_FN(0x80109600, Cast_uv_channels_sync2, kSet2))
