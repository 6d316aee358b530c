// q5_st1a's copy of the ruin gunner: its frame, movement, attacks and hit
// reactions on this stage's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_gunner.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the animation table, the walk weights, the
// hit-direction reference point and the three hop tables.
constexpr ruin_gunner_tables kGunner{0x801315C0, 0x801315CC, 0x801315F8, 0x80131628,
                                     0x8013162C, 0x80131604, 0x80131610, 0x8013161C};

// This stage's names of the family's routines.
constexpr auto Obj_free_self = Obj_work960_release;
constexpr auto Ruin_gunner_turn = Ruin_gunner_face_player;
constexpr auto Ruin_gunner_blown = Ruin_gunner_last_rush;
constexpr auto Ruin_gunner_drop = Ruin_gunner_flinch;
constexpr auto Ruin_gunner_bounce_back = Ruin_gunner_knock_back;
constexpr auto Ruin_gunner_bounce = Ruin_gunner_tumble_forward;
constexpr auto Ruin_gunner_chase = Ruin_gunner_approach;
constexpr auto Ruin_gunner_press = Ruin_gunner_close_attack;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_gunner_copies,
    PORT_LIB_FN(0x80107338, Ruin_gunner_main, kGunner),
    PORT_LIB_FN(0x801074DC, Ruin_gunner_init, kGunner),
    PORT_LIB_FN(0x801076CC, Ruin_gunner_act, kGunner),
    PORT_FN(0x80107930, Obj_free_self),
    PORT_FN(0x80107950, Ruin_gunner_idle),
    PORT_FN(0x80107A80, Ruin_gunner_turn),
    PORT_FN(0x80107BAC, Ruin_gunner_walk),
    PORT_FN(0x80107D68, Ruin_gunner_charge),
    PORT_FN(0x8010808C, Ruin_gunner_shoot),
    PORT_FN(0x80108318, Ruin_gunner_blown),
    PORT_FN(0x80108620, Ruin_gunner_drop),
    PORT_LIB_FN(0x80108720, Ruin_gunner_bounce_back, kGunner),
    PORT_LIB_FN(0x80108958, Ruin_gunner_bounce, kGunner),
    PORT_FN(0x80108C24, Ruin_gunner_chase),
    PORT_FN(0x80108EC8, Ruin_gunner_press),
    PORT_LIB_FN(0x80109078, Ruin_gunner_choose, kGunner),
    PORT_FN(0x80109144, Ruin_gunner_fire),
    PORT_LIB_FN(0x8010927C, Ruin_gunner_damage, kGunner))
