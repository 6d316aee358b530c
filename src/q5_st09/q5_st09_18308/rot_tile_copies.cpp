// q5_st09's copy of the turning tile at the head of its source file, and
// the sixteen inline GTE blocks of its see-through test.
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The tile's site records, one per block, in the module's private data.
constexpr uint32_t kTileSites = 0x807C12CC;
constexpr uint32_t site(uint32_t k) { return kTileSites + kTileSiteBytes * k; }

// The mode table by +8, the glow's 16 red levels.
constexpr rot_tile_tables kRotTile{0x8011E4C0, 0x8011E4B0, kTileSites};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the frame is Rot_tile_fade, the armed
// wait Rot_tile_wait, the fold Rot_tile_shrink, the wait away Rot_tile_turn
// and the unfold Rot_tile_grow.
PORT_GAME_FILE(rot_tile_copies,
    PORT_LIB_FN(0x80118308, Rot_tile_main, kRotTile),
    PORT_FN(0x8011864C, Rot_tile_init),
    PORT_LIB_FN(0x80118704, Rot_tile_armed, kRotTile),
    PORT_FN(0x80118878, Rot_tile_fold),
    PORT_FN(0x8011893C, Rot_tile_away),
    PORT_FN(0x80118A68, Rot_tile_unfold))

PORT_ASM_SITES(rot_tile_copies,
    ROT_TILE_SEE_SITES(site, "src/q5_st09/q5_st09_18308:", 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
                       65, 66, 67, 68, 69, 70))
