// q5_st07's two texture-cell channel sets: set 1 on a 51 x 55 grid, set 2
// on a 42 x 64 grid.
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

constexpr cast_uv_channel_set kSet1{
    {0x80108C10, 0x80108C14, 0x80108C20, 0x80106720, 0x0010000F},
    {0x80108C18, 0x80108C1C, 0x80108C24, 0x801067F4, 0x00120011},
    51, 55, 5};
constexpr cast_uv_channel_set kSet2{
    {0x80108C28, 0x80108C2C, 0x80108C38, 0x80106A38, 0x00110010},
    {0x80108C30, 0x80108C34, 0x80108C3C, 0x80106AC8, 0x00130012},
    42, 64, 6};

}  // namespace
}  // namespace q5_st07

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
