// q5_st0e's copy of the walking ruin enemy's family: start-up, frame,
// roaming, hunting, attacks, fall, jump, leap, burst and tinted steps.
#include "src/stage_common/ruin_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The collision record, the behaviours (+9) and the sub-state tables (+10) of
// the roaming, hunting, fall and tinted behaviours; the attack steps.
constexpr ruin_walker_family kRuinWalkerFamily{0x801102EC, 0x80110308, 0x8011032C,
                                               0x80110348, 0x80110378, 0x80110384};
// Kept apart from the family record because the attack dispatcher at 0x80103E30 is the generic
// Obj_substate_dispatch, which is handed a plain state_table rather than the walker's own tables.
constexpr state_table kAttackSteps{0x8011035C};

// The stage's names for the library routines it carries.
constexpr auto Ruin_walker_roam = Ruin_walker_patrol;
// Each alias is a constant bound to the library routine itself, so a change to Ruin_walker_walk
// changes this stage's roam_walk too. An alias must not repeat a stage_common name, since the
// registration list finds both by unqualified lookup and the name would be ambiguous.
constexpr auto Ruin_walker_roam_walk = Ruin_walker_walk;
constexpr auto Ruin_walker_turn_anim_start = Ruin_walker_look_start;
constexpr auto Ruin_walker_delay = Ruin_walker_look_wait;
// Registered with kRuinWalkerFamily, unlike the four hunt steps below, which are bound without
// tables.
constexpr auto Ruin_walker_hunt = Ruin_walker_charge;
constexpr auto Ruin_walker_hunt_start = Ruin_walker_charge_start;
constexpr auto Ruin_walker_hunt_turn = Ruin_walker_charge_aim;
constexpr auto Ruin_walker_hunt_check = Ruin_walker_charge_run;
constexpr auto Ruin_walker_hunt_wait = Ruin_walker_charge_wait;
constexpr auto Ruin_walker_alert = Ruin_walker_lunge;
constexpr auto Ruin_walker_attack_aim = Ruin_walker_strike_aim;
constexpr auto Ruin_walker_attack_windup = Ruin_walker_strike_wind;
constexpr auto Ruin_walker_attack_extend = Ruin_walker_strike_extend;
constexpr auto Ruin_walker_attack_retract = Ruin_walker_strike_retract;
constexpr auto Ruin_walker_attack_end = Ruin_walker_strike_end;
// The three recover names do not share one library prefix: the first two are strike routines, the
// last is Ruin_walker_windup. That one is not attack_windup, which is Ruin_walker_strike_wind.
constexpr auto Ruin_walker_recover_start = Ruin_walker_strike_appear;
constexpr auto Ruin_walker_recover = Ruin_walker_strike_face;
constexpr auto Ruin_walker_recover_fade = Ruin_walker_windup;
// The library's jump routine goes by fall here, while Ruin_walker_jump_start needs no alias and is
// listed under its library name.
constexpr auto Ruin_walker_fall = Ruin_walker_jump;
constexpr auto Ruin_walker_jump_move = Ruin_walker_jump_fly;
constexpr auto Ruin_walker_jump_end = Ruin_walker_jump_land;
constexpr auto Ruin_walker_leap = Ruin_walker_knockback;
constexpr auto Ruin_walker_burst = Ruin_walker_die;
constexpr auto Ruin_walker_tinted = Ruin_walker_withdraw;
constexpr auto Ruin_walker_tint_start = Ruin_walker_withdraw_start;
constexpr auto Ruin_walker_tint_turn = Ruin_walker_withdraw_turn;
// Easy to swap with the next alias: tint_run is the library's withdraw_go, and the library's
// withdraw_run is walk_range.
constexpr auto Ruin_walker_tint_run = Ruin_walker_withdraw_go;
constexpr auto Ruin_walker_walk_range = Ruin_walker_withdraw_run;
// Distinct from Ruin_walker_turn_back, a library name that the list uses unaliased at 0x80103BB4.
constexpr auto Ruin_walker_turn_about = Ruin_walker_withdraw_return;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

// Each entry ties a stage address to a routine. PORT_LIB_FN entries also pass the stage's table
// constant, so the shared code works on this stage's data; PORT_FN entries pass none. For example,
// 0x801032AC is Ruin_walker_patrol with kRuinWalkerFamily, and 0x80103398 is Ruin_walker_walk
// alone.
PORT_GAME_FILE(ruin_walker_family_copies,
    PORT_LIB_FN(0x80102724, Ruin_walker_init, kRuinWalkerFamily),
    PORT_LIB_FN(0x801028BC, Ruin_walker_main, kRuinWalkerFamily),
    PORT_FN(0x801031F0, Ruin_walker_dormant),
    PORT_LIB_FN(0x801032AC, Ruin_walker_roam, kRuinWalkerFamily),
    PORT_FN(0x80103398, Ruin_walker_roam_walk),
    PORT_FN(0x80103500, Ruin_walker_quarter_turn),
    PORT_FN(0x80103588, Ruin_walker_pause),
    PORT_FN(0x801035EC, Ruin_walker_turn_anim_start),
    PORT_FN(0x80103644, Ruin_walker_delay),
    PORT_FN(0x80103674, Ruin_walker_turn_to),
    PORT_FN(0x80103710, Ruin_walker_chase),
    PORT_LIB_FN(0x8010381C, Ruin_walker_hunt, kRuinWalkerFamily),
    PORT_FN(0x8010392C, Ruin_walker_hunt_start),
    PORT_FN(0x8010397C, Ruin_walker_hunt_turn),
    PORT_FN(0x80103A44, Ruin_walker_hunt_check),
    PORT_FN(0x80103BB4, Ruin_walker_turn_back),
    PORT_FN(0x80103CA8, Ruin_walker_hunt_wait),
    PORT_FN(0x80103CDC, Ruin_walker_alert),
    PORT_LIB_FN(0x80103E30, Obj_substate_dispatch, kAttackSteps),
    PORT_FN(0x80103E6C, Ruin_walker_attack_aim),
    PORT_FN(0x80103F14, Ruin_walker_attack_windup),
    PORT_FN(0x80103F30, Ruin_walker_attack_extend),
    PORT_FN(0x80103F58, Ruin_walker_attack_retract),
    PORT_FN(0x80103F90, Ruin_walker_attack_end),
    PORT_FN(0x8010402C, Ruin_walker_recover_start),
    PORT_FN(0x801040F4, Ruin_walker_recover),
    PORT_FN(0x801041E0, Ruin_walker_recover_fade),
    PORT_LIB_FN(0x801042EC, Ruin_walker_fall, kRuinWalkerFamily),
    PORT_FN(0x801044D0, Ruin_walker_jump_start),
    PORT_FN(0x80104518, Ruin_walker_jump_move),
    PORT_FN(0x801045B4, Ruin_walker_jump_end),
    PORT_FN(0x80104624, Ruin_walker_leap),
    PORT_FN(0x801048F8, Ruin_walker_burst),
    PORT_LIB_FN(0x80104980, Ruin_walker_tinted, kRuinWalkerFamily),
    PORT_FN(0x80104A80, Ruin_walker_tint_start),
    PORT_FN(0x80104B34, Ruin_walker_tint_turn),
    PORT_FN(0x80104B74, Ruin_walker_tint_run),
    PORT_FN(0x80104BDC, Ruin_walker_walk_range),
    PORT_FN(0x80104C94, Ruin_walker_turn_about),
    PORT_FN(0x80104D34, Ruin_walker_step))
