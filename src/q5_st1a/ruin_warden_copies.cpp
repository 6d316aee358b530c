// q5_st1a's copy of the ruin warden: its class routine over the mode table,
// the behaviour and knock-down routines, the setters, the knock-down's step
// dispatcher and the stage's own lunge start and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_warden.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kWardenModes{0x80132AD4};
constexpr state_table kWardenKnockSteps{0x80132B08};
constexpr ruin_warden_tables kWarden{0x80132AEC, 0x80132AE0};

// This stage's names of the family's routines; its lunge start is the
// library's in every step.
constexpr auto Ruin_warden_attack = Ruin_warden_body_register;
constexpr auto Ruin_warden_slow_walk = Ruin_warden_slow;
constexpr auto Ruin_warden_rest = Ruin_warden_lunge;
constexpr auto Ruin_warden_rest_end = Ruin_warden_lunge_spin;
constexpr auto Ruin_warden_get_up = Ruin_warden_getup;
constexpr auto Ruin_warden_turn_back = Ruin_warden_getup_end;
constexpr auto Ruin_warden_stop_set = Ruin_warden_shoot_set;
constexpr auto St1a_warden_attack_set = Ruin_warden_attack_set;
constexpr auto St1a_warden_free = Obj_work1444_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_warden_copies,
    PORT_LIB_FN(0x80116744, Obj_state_dispatch, kWardenModes),
    PORT_LIB_FN(0x80116780, Ruin_warden_init, kWarden),
    PORT_LIB_FN(0x80116874, Ruin_warden_main, kWarden),
    PORT_FN(0x801169B0, Ruin_warden_damage),
    PORT_FN(0x80116B78, Ruin_warden_attack),
    PORT_FN(0x80116C10, Ruin_warden_ground),
    PORT_FN(0x80116D48, Ruin_warden_wake),
    PORT_FN(0x80116DD0, Ruin_warden_anim_wait),
    PORT_FN(0x80116E50, Ruin_warden_walk_start),
    PORT_FN(0x80116EBC, Ruin_warden_chase),
    PORT_FN(0x801170E0, Ruin_warden_slow_walk),
    PORT_FN(0x801171E0, Obj_nop),
    PORT_FN(0x801171E8, Ruin_warden_shoot),
    PORT_FN(0x801172D8, Ruin_warden_aim),
    PORT_FN(0x801173B0, Ruin_warden_anim_wait),
    PORT_FN(0x80117430, Ruin_warden_rest),
    PORT_FN(0x801174B8, Ruin_warden_rest_end),
    PORT_LIB_FN(0x8011750C, Obj_substate_dispatch, kWardenKnockSteps),
    PORT_FN(0x80117548, Ruin_warden_fall),
    PORT_FN(0x80117658, Ruin_warden_get_up),
    PORT_FN(0x801176B0, Ruin_warden_turn_back),
    PORT_FN(0x801176FC, Ruin_warden_anim_switch),
    PORT_FN(0x80117758, Ruin_warden_walk_set),
    PORT_FN(0x801177AC, Ruin_warden_walk_reset),
    PORT_FN(0x801177CC, Ruin_warden_slow_set),
    PORT_FN(0x80117820, Ruin_warden_stop_set),
    PORT_FN(0x80117868, St1a_warden_attack_set),
    PORT_FN(0x801178F0, St1a_warden_free))
