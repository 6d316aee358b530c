// q5_st09's copy of the ruin shield: its per-frame routine, start-up, hit
// receivers, modes with their behaviours, and its death.
#include "src/stage_common/ruin_shield.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The collision record, the modes (+8) and the behaviours (+9) of modes 2,
// 3 and 6.
constexpr ruin_shield_tables kRuinShield{0x8011E0E4, 0x8011E0F0, 0x8011E110, 0x8011E128,
                                         0x8011E144};
// Mode 5's behaviours.
constexpr state_table kRuinShieldKnock{0x8011E134};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Rows run in ascending address order, with each behaviour dispatcher just ahead of the steps it
// selects by +9. Main, init, attack, guard and walk all take the one kRuinShield, so changing an
// address there reaches all five. Mode 5 has no routine of its own: the generic
// Obj_state9_dispatch serves it, which is why its table is a separate state_table. The spacing of
// the tables gives their lengths, at four bytes an address: 0x8011E134 to 0x8011E144 is 16 bytes,
// four entries, matching knock start, fly, land and recover; 0x8011E110 to 0x8011E128 is 24 bytes,
// six entries, matching the six attack steps.
PORT_GAME_FILE(ruin_shield_copies,
    PORT_LIB_FN(0x8010E480, Ruin_shield_main, kRuinShield),
    PORT_LIB_FN(0x8010E7BC, Ruin_shield_init, kRuinShield),
    PORT_FN(0x8010E94C, Ruin_shield_watch),
    PORT_LIB_FN(0x8010EA34, Ruin_shield_attack, kRuinShield),
    PORT_FN(0x8010EAC8, Ruin_shield_attack_ready),
    PORT_FN(0x8010EB04, Ruin_shield_attack_check),
    PORT_FN(0x8010EB94, Ruin_shield_attack_turn),
    PORT_FN(0x8010EC64, Ruin_shield_fire),
    PORT_FN(0x8010ED68, Ruin_shield_attack_after),
    PORT_FN(0x8010ED90, Ruin_shield_attack_next),
    PORT_LIB_FN(0x8010EDD4, Ruin_shield_guard, kRuinShield),
    PORT_FN(0x8010EE7C, Ruin_shield_guard_raise),
    PORT_FN(0x8010EEB0, Ruin_shield_guard_hold),
    PORT_FN(0x8010EEF4, Ruin_shield_guard_lower),
    PORT_FN(0x8010EF20, Ruin_shield_guard_broken),
    PORT_LIB_FN(0x8010F020, Obj_state9_dispatch, kRuinShieldKnock),
    PORT_FN(0x8010F05C, Ruin_shield_knock_start),
    PORT_FN(0x8010F0A4, Ruin_shield_knock_fly),
    PORT_FN(0x8010F1B8, Ruin_shield_knock_land),
    PORT_FN(0x8010F2D4, Ruin_shield_knock_recover),
    PORT_LIB_FN(0x8010F3A0, Ruin_shield_walk, kRuinShield),
    PORT_FN(0x8010F4A4, Ruin_shield_walk_start),
    PORT_FN(0x8010F51C, Ruin_shield_walk_plan),
    PORT_FN(0x8010F780, Ruin_shield_walk_step),
    PORT_FN(0x8010F888, Ruin_shield_walk_end),
    PORT_FN(0x8010F8B4, Ruin_shield_die),
    PORT_FN(0x8010F8E8, Ruin_shield_damage),
    PORT_FN(0x8010FA68, Ruin_shield_guard_hit))
