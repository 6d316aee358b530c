// The stage's sliding doors: the sixteen inline GTE blocks of their
// see-through test, in the module's private data.
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr uint32_t kDoorSites = 0x809E0D1C;
constexpr uint32_t site(uint32_t k) { return kDoorSites + kTileSiteBytes * k; }

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_door_copies)

PORT_ASM_SITES(st1a_door_copies,
    ROT_TILE_SEE_SITES(site, "src/q5_st1a/q5_st1a_26224:", 584, 585, 586, 587, 588, 589, 590,
                       591, 592, 593, 594, 595, 596, 597, 598, 599))
