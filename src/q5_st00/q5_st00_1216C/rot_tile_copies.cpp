// q5_st00's copy of the turning tile and the sixteen inline GTE blocks of
// its see-through test.
#include "src/stage_common/rot_tile.h"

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

#define TILE_VIEW_LOAD                                                                          \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); lw " \
  "$14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); ctc2 " \
  "$12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
#define TILE_POINT_LOAD "lwc2 $0, 0(%0); lwc2 $1, 4(%0)"
#define TILE_TRANSFORM "nop; nop; mvmva 1, 0, 0, 0, 0"
#define TILE_STORE "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)"
#define TILE_PROJECT "nop; nop; rtps"
#define TILE_SCREEN "swc2 $14, 0(%0)"
#define TILE_KEY "src/q5_st00/q5_st00_1216C:"
#define TILE_POINT_SITES(k, l0, l1, l2, l3, l4)                          \
  PORT_ASM_SITE(site(k), TILE_POINT_LOAD, TILE_KEY #l0),                 \
      PORT_ASM_SITE(site(k + 1), TILE_TRANSFORM, TILE_KEY #l1),          \
      PORT_ASM_SITE(site(k + 2), TILE_STORE, TILE_KEY #l2),              \
      PORT_ASM_SITE(site(k + 3), TILE_PROJECT, TILE_KEY #l3),            \
      PORT_ASM_SITE(site(k + 4), TILE_SCREEN, TILE_KEY #l4)

PORT_ASM_SITES(rot_tile_copies,
    PORT_ASM_SITE(site(0), TILE_VIEW_LOAD, TILE_KEY "47"),
    TILE_POINT_SITES(1, 48, 49, 50, 51, 52),
    TILE_POINT_SITES(6, 53, 54, 55, 56, 57),
    TILE_POINT_SITES(11, 58, 59, 60, 61, 62))

#undef TILE_VIEW_LOAD
#undef TILE_POINT_LOAD
#undef TILE_TRANSFORM
#undef TILE_STORE
#undef TILE_PROJECT
#undef TILE_SCREEN
#undef TILE_KEY
#undef TILE_POINT_SITES
