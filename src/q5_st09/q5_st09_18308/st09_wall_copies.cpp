// q5_st09's fading wall pieces: the class routine with its see-through
// test and its sixteen inline GTE blocks, and the spawner.
#include "src/stage_common/rot_tile_sites.h"
#include "src/q5_st09/st09_wall.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The site records, one per block, in the module's private data.
constexpr uint32_t kWallSites = 0x807C13CC;
constexpr uint32_t site(uint32_t k) { return kWallSites + kTileSiteBytes * k; }

// The room list, the offsets by quarter turn and subtype, the state table.
constexpr map_part_tables kWalls{0x8011E55C, 0x8011E5AC, 0x8011E5CC, kWallSites};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_wall_copies,
    PORT_LIB_FN(0x80119074, St09_wall_fade, kWalls),
    PORT_LIB_FN(0x801196C0, St09_wall_spawn, kWalls))

PORT_ASM_SITES(st09_wall_copies,
    ROT_TILE_SEE_SITES(site, "src/q5_st09/q5_st09_18308:", 427, 428, 429, 430, 431, 432, 433,
                       434, 435, 436, 437, 438, 439, 440, 441, 442))
