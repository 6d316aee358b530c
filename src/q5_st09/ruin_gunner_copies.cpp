// q5_st09's copy of the ruin gunner: its frame, movement, attacks and hit
// reactions on this stage's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_gunner.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the body's collision record, the walk weights,
// the hit-direction reference point and the three bounce tables.
constexpr ruin_gunner_tables kGunner{0x8011DE3C, 0x8011DE48, 0x8011DE74, 0x8011DEA4,
                                     0x8011DEA8, 0x8011DE80, 0x8011DE8C, 0x8011DE98};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the face is also Ruin_gunner_face, the
// last rush Ruin_gunner_jump, the flinch Ruin_gunner_stagger, the knock-back
// and forward tumble Ruin_gunner_knockback and _knockback2, the approach
// Ruin_gunner_chase and the close attack Ruin_gunner_approach; the release
// Obj_release_self.
PORT_GAME_FILE(ruin_gunner_copies,
    PORT_LIB_FN(0x80103450, Ruin_gunner_main, kGunner),
    PORT_LIB_FN(0x801035F4, Ruin_gunner_init, kGunner),
    PORT_LIB_FN(0x801037E4, Ruin_gunner_act, kGunner),
    PORT_FN(0x80103A48, Obj_work960_release),
    PORT_FN(0x80103A68, Ruin_gunner_idle),
    PORT_FN(0x80103B98, Ruin_gunner_face_player),
    PORT_FN(0x80103CC4, Ruin_gunner_walk),
    PORT_FN(0x80103E80, Ruin_gunner_charge),
    PORT_FN(0x801041A4, Ruin_gunner_shoot),
    PORT_FN(0x80104430, Ruin_gunner_last_rush),
    PORT_FN(0x80104738, Ruin_gunner_flinch),
    PORT_LIB_FN(0x80104838, Ruin_gunner_knock_back, kGunner),
    PORT_LIB_FN(0x80104A70, Ruin_gunner_tumble_forward, kGunner),
    PORT_FN(0x80104D3C, Ruin_gunner_approach),
    PORT_FN(0x80104FE0, Ruin_gunner_close_attack),
    PORT_LIB_FN(0x80105190, Ruin_gunner_choose, kGunner),
    PORT_FN(0x8010525C, Ruin_gunner_fire),
    PORT_LIB_FN(0x80105394, Ruin_gunner_damage, kGunner))
