// q5_st00's copy of the turning tile and the sixteen inline GTE blocks of
// its see-through test.
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The tile's site records, one per block, in the module's private data.
constexpr uint32_t kTileSites = 0x806A0748;
constexpr uint32_t site(uint32_t k) { return kTileSites + kTileSiteBytes * k; }

// The mode table by +8, the glow's 16 red levels.
constexpr rot_tile_tables kRotTile{0x8011C928, 0x8011C918, kTileSites};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(rot_tile_copies,
    PORT_LIB_FN(0x8011216C, Rot_tile_main, kRotTile),
    PORT_FN(0x801124B0, Rot_tile_init),
    PORT_LIB_FN(0x80112568, Rot_tile_armed, kRotTile),
    PORT_FN(0x801126DC, Rot_tile_fold),
    PORT_FN(0x801127A0, Rot_tile_away),
    PORT_FN(0x801128CC, Rot_tile_unfold))

PORT_ASM_SITES(rot_tile_copies,
    ROT_TILE_SEE_SITES(site, "src/q5_st00/q5_st00_1216C:", 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
                       57, 58, 59, 60, 61, 62))
