// q5_st1a's sentinel boss: its top routine, start-up, frame, release,
// damage and action pick; its hover, charge, warp, orb volleys, centre warp, leap and defeat.
#include "src/q5_st1a/st1a_sentinel.h"

using namespace stage_common::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel_copies,
    PORT_FN(0x8011925C, St1a_sentinel_top),
    PORT_FN(0x80119320, St1a_sentinel_init),
    PORT_FN(0x80119714, St1a_sentinel_main),
    PORT_FN(0x80119AF8, St1a_sentinel_free),
    PORT_FN(0x80119B18, St1a_sentinel_hover),
    PORT_FN(0x80119CA0, St1a_sentinel_charge),
    PORT_FN(0x8011A080, St1a_sentinel_warp),
    PORT_FN(0x8011A488, St1a_sentinel_spin_orbs),
    PORT_FN(0x8011A8A8, St1a_sentinel_centre_warp),
    PORT_FN(0x8011B000, St1a_sentinel_leap),
    PORT_FN(0x8011B4B4, St1a_sentinel_aimed_orbs),
    PORT_FN(0x8011BA74, St1a_sentinel_defeat),
    PORT_FN(0x8011BD08, St1a_sentinel_orb_spawn),
    PORT_FN(0x8011BDD8, St1a_sentinel_gather_draw),
    PORT_FN(0x8011C080, St1a_sentinel_pick),
    PORT_FN(0x8011C260, St1a_sentinel_damage))
