// q5_st13's copy of the map part objects: the class routine with its
// see-through test and its sixteen inline GTE blocks.
#include "src/stage_common/map_part.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The site records, one per block, in the module's private data.
constexpr uint32_t kPartSites = 0x8090073C;
constexpr uint32_t site(uint32_t k) { return kPartSites + kTileSiteBytes * k; }

// The room list, the per-orientation offsets and the mode table.
constexpr map_part_tables kMapParts{0x80117B44, 0x80117C84, 0x80117C94, kPartSites};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(map_part_copies,
    PORT_LIB_FN(0x80108530, Rot_tile_gte_run, kMapParts))

PORT_ASM_SITES(map_part_copies,
    ROT_TILE_SEE_SITES(site, "src/stage_common/stcom19:", 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
                       55, 56, 57, 58, 59, 60))
