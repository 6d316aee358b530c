// q5_st15's texture-cell channel set, on a 51 x 55 grid: its scene actor's
// per-frame sync.
#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

constexpr cast_uv_channel_set kSet{
    {0x801084F4, 0x801084F8, 0x80108504, 0x80102BFC, 0x0010000F},
    {0x801084FC, 0x80108500, 0x80108508, 0x80102C20, 0x00120011},
    51, 55, 5};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(cast_uv_channel_copies,
    PORT_LIB_FN(0x80100EA8, Cast_uv_channels_sync, kSet))
