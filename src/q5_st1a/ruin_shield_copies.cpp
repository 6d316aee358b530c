// q5_st1a's copy of the ruin shield: its per-frame routine, start-up, hit
// receivers, modes with their behaviours, and its death.
#include "src/stage_common/ruin_shield.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The collision record, the modes (+8) and the behaviours (+9) of modes 2,
// 3 and 6.
constexpr ruin_shield_tables kRuinShield{0x80131E8C, 0x80131E98, 0x80131EB8, 0x80131ED0,
                                         0x80131EEC};
// Mode 5's behaviours.
constexpr state_table kRuinShieldKnock{0x80131EDC};

// This stage's names of the family's routines.
constexpr auto Ruin_shield_attack_mode = Ruin_shield_attack;
// The alias takes its type from the library routine, so it must be registered the same way: this
// one reads the stage's tables and needs a PORT_LIB_FN row with kRuinShield, while the attack
// steps below take plain PORT_FN rows.
constexpr auto Ruin_shield_attack_begin = Ruin_shield_attack_ready;
constexpr auto Ruin_shield_aim_check = Ruin_shield_attack_check;
constexpr auto Ruin_shield_aim_turn = Ruin_shield_attack_turn;
// This names the step after the shot; the shot itself, Ruin_shield_fire, has no alias and is
// registered under its library name.
constexpr auto Ruin_shield_fire_end = Ruin_shield_attack_after;
constexpr auto Ruin_shield_attack_loop = Ruin_shield_attack_next;
// Like the attack and walk mode routines, this one is bound to kRuinShield; the guard's raise,
// hold, lower and broken steps are not.
constexpr auto Ruin_shield_guard_mode = Ruin_shield_guard;
constexpr auto Ruin_shield_knock_flight = Ruin_shield_knock_fly;
constexpr auto Ruin_shield_walk_mode = Ruin_shield_walk;
// Keep this apart from Ruin_shield_walk_mode: this is a single step without tables, that one the
// table-driven mode routine.
constexpr auto Ruin_shield_walk_run = Ruin_shield_walk_step;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// Unaliased names resolve too, because the using-directive for stage_common inside q5_st1a carries
// through to here. Mode 5 has no mode routine of its own in these rows: the shared
// Obj_state9_dispatch serves it, bound to kRuinShieldKnock instead of kRuinShield.
PORT_GAME_FILE(ruin_shield_copies,
    PORT_LIB_FN(0x8010E6A8, Ruin_shield_main, kRuinShield),
    PORT_LIB_FN(0x8010E9E4, Ruin_shield_init, kRuinShield),
    PORT_FN(0x8010EB74, Ruin_shield_watch),
    PORT_LIB_FN(0x8010EC5C, Ruin_shield_attack_mode, kRuinShield),
    PORT_FN(0x8010ECF0, Ruin_shield_attack_begin),
    PORT_FN(0x8010ED2C, Ruin_shield_aim_check),
    PORT_FN(0x8010EDBC, Ruin_shield_aim_turn),
    PORT_FN(0x8010EE8C, Ruin_shield_fire),
    PORT_FN(0x8010EF90, Ruin_shield_fire_end),
    PORT_FN(0x8010EFB8, Ruin_shield_attack_loop),
    PORT_LIB_FN(0x8010EFFC, Ruin_shield_guard_mode, kRuinShield),
    PORT_FN(0x8010F0A4, Ruin_shield_guard_raise),
    PORT_FN(0x8010F0D8, Ruin_shield_guard_hold),
    PORT_FN(0x8010F11C, Ruin_shield_guard_lower),
    PORT_FN(0x8010F148, Ruin_shield_guard_broken),
    PORT_LIB_FN(0x8010F248, Obj_state9_dispatch, kRuinShieldKnock),
    PORT_FN(0x8010F284, Ruin_shield_knock_start),
    PORT_FN(0x8010F2CC, Ruin_shield_knock_flight),
    PORT_FN(0x8010F3E0, Ruin_shield_knock_land),
    PORT_FN(0x8010F4FC, Ruin_shield_knock_recover),
    PORT_LIB_FN(0x8010F5C8, Ruin_shield_walk_mode, kRuinShield),
    PORT_FN(0x8010F6CC, Ruin_shield_walk_start),
    PORT_FN(0x8010F744, Ruin_shield_walk_plan),
    PORT_FN(0x8010F9A8, Ruin_shield_walk_run),
    PORT_FN(0x8010FAB0, Ruin_shield_walk_end),
    PORT_FN(0x8010FADC, Ruin_shield_die),
    PORT_FN(0x8010FB10, Ruin_shield_damage),
    PORT_FN(0x8010FC90, Ruin_shield_guard_hit))
