// q5_st13's copy of the ruin shield: its per-frame routine, start-up, hit
// receivers, modes with their behaviours, and its death.
#include "src/stage_common/ruin_shield.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The collision record, the modes (+8) and the behaviours (+9) of modes 2,
// 3 and 6.
constexpr ruin_shield_tables kRuinShield{0x80118520, 0x8011852C, 0x8011854C, 0x80118564,
                                         0x80118580};
// Mode 5's behaviours.
constexpr state_table kRuinShieldKnock{0x80118570};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// Attack, guard and walk take their behaviour tables from kRuinShield, but the knock goes through
// the general Obj_state9_dispatch, so its table is passed separately. The table spacing agrees
// with the rows at four bytes an address: 0x8011854C to 0x80118564 holds six, for the attack's
// ready, check, turn, fire, after and next; 0x80118564 to 0x80118570 holds three, for raise, hold
// and lower; 0x80118570 to 0x80118580 holds four, for the knock's start, fly, land and recover.
// Adding a behaviour to one table would run into the next.
PORT_GAME_FILE(ruin_shield_copies,
    PORT_LIB_FN(0x8010EFD4, Ruin_shield_main, kRuinShield),
    PORT_LIB_FN(0x8010F310, Ruin_shield_init, kRuinShield),
    PORT_FN(0x8010F4A0, Ruin_shield_watch),
    PORT_LIB_FN(0x8010F588, Ruin_shield_attack, kRuinShield),
    PORT_FN(0x8010F61C, Ruin_shield_attack_ready),
    PORT_FN(0x8010F658, Ruin_shield_attack_check),
    PORT_FN(0x8010F6E8, Ruin_shield_attack_turn),
    PORT_FN(0x8010F7B8, Ruin_shield_fire),
    PORT_FN(0x8010F8BC, Ruin_shield_attack_after),
    PORT_FN(0x8010F8E4, Ruin_shield_attack_next),
    PORT_LIB_FN(0x8010F928, Ruin_shield_guard, kRuinShield),
    PORT_FN(0x8010F9D0, Ruin_shield_guard_raise),
    PORT_FN(0x8010FA04, Ruin_shield_guard_hold),
    PORT_FN(0x8010FA48, Ruin_shield_guard_lower),
    PORT_FN(0x8010FA74, Ruin_shield_guard_broken),
    PORT_LIB_FN(0x8010FB74, Obj_state9_dispatch, kRuinShieldKnock),
    PORT_FN(0x8010FBB0, Ruin_shield_knock_start),
    PORT_FN(0x8010FBF8, Ruin_shield_knock_fly),
    PORT_FN(0x8010FD0C, Ruin_shield_knock_land),
    PORT_FN(0x8010FE28, Ruin_shield_knock_recover),
    PORT_LIB_FN(0x8010FEF4, Ruin_shield_walk, kRuinShield),
    PORT_FN(0x8010FFF8, Ruin_shield_walk_start),
    PORT_FN(0x80110070, Ruin_shield_walk_plan),
    PORT_FN(0x801102D4, Ruin_shield_walk_step),
    PORT_FN(0x801103DC, Ruin_shield_walk_end),
    PORT_FN(0x80110408, Ruin_shield_die),
    PORT_FN(0x8011043C, Ruin_shield_damage),
    PORT_FN(0x801105BC, Ruin_shield_guard_hit))
