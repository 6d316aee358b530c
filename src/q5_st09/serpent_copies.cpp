// q5_st09's copy of the serpent's modes, damage, attack choice and
// behaviours, and of its base.
#include "src/stage_common/serpent.h"
#include "src/stage_common/serpent_base_end.h"
#include "src/stage_common/serpent_steps.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The serpent's behaviours (+9), attack weights and the knock-back origin.
constexpr serpent_tables kSerpent{0x8011DDE8, 0x8011DE30, 0x8011DE34};
// The two knock-back hops: backward with animations 32/33, forward with
// 30/31.
constexpr serpent_knock kSerpentKnockBack{-1, 32, 33};
constexpr serpent_knock kSerpentKnockForward{1, 30, 31};
// The base's modes, behaviours, collision record, orbit distances, the
// placement records, its scratch, and the serpent's frame routine.
constexpr serpent_base_tables kSerpentBase{0x8011DF0C, 0x8011DF18, 0x8011DF24, 0x8011DF30,
                                           0x8011C9A0, 0x8011E950, 0x80100DF4};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the thrashing mode is also called
// St09_serpent_act2 and the removal St09_serpent_release; the rest
// St09_serpent_idle, the still stand St09_serpent_rest, the face
// St09_serpent_face, the turn about St09_serpent_spin, the knock-backs
// St09_serpent_knockback_a and _b, the drop St09_serpent_fall.
PORT_GAME_FILE(serpent_copies,
    PORT_LIB_ROW(0x801012B4, St09_serpent_act, Serpent_act, kSerpent),
    PORT_LIB_ROW(0x80101580, St09_serpent_thrash, Serpent_thrash, kSerpent),
    PORT_ROW(0x80101740, St09_serpent_free, Serpent_free),
    PORT_ROW(0x80101780, St09_serpent_rest, Serpent_rest),
    PORT_LIB_FN(0x801017F0, St09_serpent_approach, kSerpent),
    PORT_FN(0x80101C3C, St09_serpent_rush),
    PORT_ROW(0x80101E84, St09_serpent_still, Serpent_still),
    PORT_ROW(0x80101EA8, St09_serpent_face_player, Serpent_face_player),
    PORT_ROW(0x80101FC8, St09_serpent_turn_about, Serpent_turn_about),
    PORT_LIB_ROW(0x80102050, St09_serpent_knock, Serpent_knock, kSerpentKnockBack),
    PORT_LIB_ROW(0x80102288, St09_serpent_knock, Serpent_knock, kSerpentKnockForward),
    PORT_FN(0x801024C0, St09_serpent_recover_a),
    PORT_FN(0x8010265C, St09_serpent_recover_b),
    PORT_ROW(0x80102844, St09_serpent_drop, Serpent_drop),
    PORT_FN(0x801029F0, St09_serpent_back_off),
    PORT_FN(0x80102B4C, St09_serpent_lunge),
    PORT_FN(0x80102F30, St09_serpent_burst),
    PORT_LIB_ROW(0x80103170, St09_serpent_pick_attack, Serpent_pick_attack, kSerpent),
    PORT_LIB_ROW(0x801031E8, St09_serpent_damage, Serpent_damage, kSerpent),
    PORT_LIB_ROW(0x80106FCC, St09_serpent_base_main, Serpent_base_main, kSerpentBase),
    PORT_LIB_ROW(0x80107334, St09_serpent_base_init, Serpent_base_init, kSerpentBase),
    PORT_LIB_ROW(0x801076FC, St09_serpent_base_sub_main, Serpent_base_sub_main, kSerpentBase),
    PORT_ROW(0x8010779C, St09_serpent_base_release, Serpent_base_release),
    PORT_ROW(0x80107828, St09_serpent_base_idle, Serpent_base_idle),
    PORT_ROW(0x80107870, St09_serpent_base_fire, Serpent_base_fire),
    PORT_ROW(0x80107A14, St09_serpent_base_die, Serpent_base_die),
    PORT_ROW(0x80107C28, St09_serpent_base_sub_damage, Serpent_base_sub_damage))
