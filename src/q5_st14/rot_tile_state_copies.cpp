// q5_st14's rotating tiles' states: show, wait for a flip request, flip
// down, flip start, flip up and the map cell's restore.
#include "src/stage_common/map_part.h"
#include "src/stage_common/rot_tile.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

constexpr auto Rot_tile_flip_down = Rot_tile_fold;
constexpr auto Rot_tile_flip_start = Rot_tile_away;
constexpr auto Rot_tile_flip_up = Rot_tile_widen;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(rot_tile_state_copies,
    PORT_FN(0x801047EC, Rot_tile_show),
    PORT_FN(0x80104808, Rot_tile_wait_step),
    PORT_FN(0x8010487C, Rot_tile_flip_down),
    PORT_FN(0x80104940, Rot_tile_flip_start),
    PORT_FN(0x80104A6C, Rot_tile_flip_up),
    PORT_FN(0x80104B0C, Rot_tile_cell_restore))
