// q5_st00's copy of the ruin gunner: its frame, movement, attacks and hit
// reactions.
#include "src/stage_common/ruin_gunner.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the body's collision record, the walk weights,
// the hit-direction reference point and the three bounce tables.
constexpr ruin_gunner_tables kGunner{0x8011BE9C, 0x8011BEA8, 0x8011BED4, 0x8011BF04,
                                     0x8011BF08, 0x8011BEE0, 0x8011BEEC, 0x8011BEF8};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_gunner_copies,
    PORT_LIB_FN(0x8010226C, Ruin_gunner_main, kGunner),
    PORT_LIB_FN(0x80102410, Ruin_gunner_init, kGunner),
    PORT_LIB_FN(0x80102600, Ruin_gunner_act, kGunner),
    PORT_FN(0x80102884, Ruin_gunner_idle),
    PORT_FN(0x801029B4, Ruin_gunner_face_player),
    PORT_FN(0x80102AE0, Ruin_gunner_walk),
    PORT_FN(0x80102C9C, Ruin_gunner_charge),
    PORT_FN(0x80102FC0, Ruin_gunner_shoot),
    PORT_FN(0x8010324C, Ruin_gunner_last_rush),
    PORT_FN(0x80103554, Ruin_gunner_flinch),
    PORT_LIB_FN(0x80103654, Ruin_gunner_knock_back, kGunner),
    PORT_LIB_FN(0x8010388C, Ruin_gunner_tumble_forward, kGunner),
    PORT_FN(0x80103B58, Ruin_gunner_approach),
    PORT_FN(0x80103DFC, Ruin_gunner_close_attack),
    PORT_LIB_FN(0x80103FAC, Ruin_gunner_choose, kGunner),
    PORT_FN(0x80104078, Ruin_gunner_fire),
    PORT_LIB_FN(0x801041B0, Ruin_gunner_damage, kGunner))
