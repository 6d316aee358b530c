// q5_st09's copy of the map part objects: the class routine with its
// see-through test and its sixteen inline GTE blocks, the spawner and the
// mode routines.
// The stage compiles the six mode routines twice, and the cell restore a
// third time beside its turning-tile routines.
#include "src/stage_common/map_part.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The site records, one per block, in the module's private data.
constexpr uint32_t kPartSites = 0x807C14CC;
constexpr uint32_t site(uint32_t k) { return kPartSites + kTileSiteBytes * k; }

// The room list, the per-orientation offsets and the mode table.
constexpr map_part_tables kMapParts{0x8011E7C4, 0x8011E904, 0x8011E914, kPartSites};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(map_part_copies,
    PORT_FN(0x80118B04, Rot_tile_cell_restore),
    PORT_FN(0x80119374, Rot_tile_show),
    PORT_FN(0x80119390, Rot_tile_wait_step),
    PORT_FN(0x80119404, Rot_tile_narrow),
    PORT_FN(0x801194C8, Rot_tile_return_wait),
    PORT_FN(0x801195F4, Rot_tile_widen),
    PORT_FN(0x80119694, Rot_tile_cell_restore),
    PORT_LIB_FN(0x80119A5C, Rot_tile_gte_run, kMapParts),
    PORT_FN(0x80119D50, Rot_tile_show),
    PORT_FN(0x80119D6C, Rot_tile_wait_step),
    PORT_FN(0x80119DE0, Rot_tile_narrow),
    PORT_FN(0x80119EA4, Rot_tile_return_wait),
    PORT_FN(0x80119FD0, Rot_tile_widen),
    PORT_FN(0x8011A070, Rot_tile_cell_restore),
    PORT_LIB_FN(0x8011A09C, Map_part_obj_spawn, kMapParts))

PORT_ASM_SITES(map_part_copies,
    ROT_TILE_SEE_SITES(site, "src/stage_common/stcom19:", 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
                       55, 56, 57, 58, 59, 60))
