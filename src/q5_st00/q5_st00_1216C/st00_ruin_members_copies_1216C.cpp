// q5_st00's own members of the turning tile and breakable block families:
// the tile's cell restore, the block's frame, its release and empty rest.
#include "src/stage_common/ruin_members.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The block's behaviours, then its hit-volume flags and attack words by
// subtype >> 4.
constexpr breakable_frame_tables kBlockFrame{0x8011CAF0, 0x8011CB00, 0x8011CAF8};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_ruin_members_copies_1216C,
    PORT_FN(0x80112968, Rot_tile_restore),
    PORT_LIB_FN(0x80113FEC, Ruin_breakable_main, kBlockFrame),
    PORT_FN(0x80114148, Obj_work80_release),
    PORT_FN(0x80114168, Obj_nop))
