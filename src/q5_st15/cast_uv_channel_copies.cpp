// q5_st15's two texture-cell channel sets: actor A's on a 51 x 55 grid,
// actor B's on a 42 x 64 grid with one script table for both channels.
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

constexpr cast_uv_channel_set kSet{
    {0x801084F4, 0x801084F8, 0x80108504, 0x80102BFC, 0x0010000F},
    {0x801084FC, 0x80108500, 0x80108508, 0x80102C20, 0x00120011},
    51, 55, 5};
constexpr cast_uv_channel_set kSetB{
    {0x8010850C, 0x80108510, 0x8010851C, 0x80102DD0, 0x00110010},
    {0x80108514, 0x80108518, 0x80108520, 0x80102DD0, 0x00130012},
    42, 64, 6};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(cast_uv_channel_copies,
    PORT_LIB_FN(0x80100CC8, Cast_uv_cell_set_51x55, kSet),
    PORT_LIB_FN(0x80100D24, Cast_uv_cell_set_51x55b, kSet),
    PORT_LIB_FN(0x80100D80, Cast_uv_channels_step, kSet),
    PORT_LIB_FN(0x80100EA8, Cast_uv_channels_sync, kSet),
    PORT_LIB_FN(0x801011FC, Cast_uv_cell_set_42x64, kSetB),
    PORT_LIB_FN(0x80101258, Cast_uv_cell_set_42x64b, kSetB),
    PORT_LIB_FN(0x801012B4, Cast_uv_channels_step, kSetB),
    PORT_LIB_FN(0x801013DC, Cast_uv_channels_sync, kSetB))
