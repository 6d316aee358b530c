// q5_st00's own routines of the ruin giant: its set-up and the approach,
// rush, stagger, arena patrol and trigger wait sub-states.
#include "src/q5_st00/st00_giant.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The animation table; the start, walk and arena boxes; the two trigger
// boxes with their paths; the footfall's dust offsets.
constexpr st00_giant_tables kGiantOwn{0x8011C0A4, 0x8011C0B4, 0x8011C0C0,
                                      0x8011C12C, 0x8011C138, 0x8011C0C8,
                                      0x8011C144, 0x8011C0F8, 0x8011C14C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_giant_copies,
    PORT_LIB_FN(0x801078B8, Ruin_giant_init, kGiantOwn),
    PORT_FN(0x80107FAC, Ruin_giant_approach),
    PORT_LIB_FN(0x80108220, Ruin_giant_patrol, kGiantOwn),
    PORT_LIB_FN(0x801084D4, Ruin_giant_rush, kGiantOwn),
    PORT_FN(0x80109038, Ruin_giant_stagger),
    PORT_LIB_FN(0x8010A2D4, Ruin_giant_wait_trigger, kGiantOwn))
