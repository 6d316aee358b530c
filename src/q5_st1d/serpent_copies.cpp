// q5_st1d's copy of the serpent: its frame routine and set-up, modes,
// damage, attack choice and behaviours on this stage's tables; the
// behaviours that walk take the ground height as a 16-bit value.
#include "src/stage_common/serpent.h"
#include "src/stage_common/serpent_body.h"
#include "src/stage_common/serpent_steps.h"
#include "src/stage_common/obj_call_ret1.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The mode table (+8), the glows' side offsets, the frame routine's scratch
// and the collision record.
constexpr serpent_body_tables kSerpentBody{0x80114BA0, 0x80114BF8, 0x8011A698, 0x80114BEC};
// The behaviours (+9), attack weights and the knock-back origin.
constexpr serpent_tables kSerpent{0x80114BB4, 0x80114BFC, 0x80114C00};
// The two knock-back hops: backward with animations 32/33, forward with
// 30/31.
constexpr serpent_knock kSerpentKnockBack{-1, 32, 33};
constexpr serpent_knock kSerpentKnockForward{1, 30, 31};

// This stage's names of the family's routines.
constexpr auto St1d_serpent_main = Serpent_main;
constexpr auto St1d_serpent_init = Serpent_init;
constexpr auto St09_serpent_act_spin = Serpent_thrash;
constexpr auto St09_serpent_wait = Serpent_rest;
constexpr auto St09_serpent_stand = Serpent_still;
constexpr auto St09_serpent_turn_around = Serpent_turn_about;
constexpr auto St09_serpent_hop_back = Serpent_knock;
constexpr auto St09_serpent_hop_fore = Serpent_knock;
constexpr auto St09_serpent_fall = Serpent_drop;
constexpr auto St1d_serpent_chase = Serpent_approach_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_run = Serpent_rush_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_lunge = Serpent_recover_a_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_recoil = Serpent_recover_b_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_leap = Serpent_lunge_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_back_away = Serpent_back_off_on<serpent_heights::cut16>;
constexpr auto St1d_serpent_dash = Serpent_burst_on<serpent_heights::cut16>;
// The damage rules' entry reports 1 whatever the rules did.
constexpr auto St09_serpent_damage_entry =
    Obj_call_lib_body_ret1<serpent_tables, Serpent_damage>;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(serpent_copies,
    PORT_LIB_FN(0x80102F24, St1d_serpent_main, kSerpentBody),
    PORT_LIB_FN(0x8010329C, St1d_serpent_init, kSerpentBody),
    PORT_LIB_ROW(0x801033E4, St09_serpent_act, Serpent_act, kSerpent),
    PORT_LIB_FN(0x801036B0, St09_serpent_act_spin, kSerpent),
    PORT_ROW(0x80103870, St09_serpent_free, Serpent_free),
    PORT_FN(0x801038B0, St09_serpent_wait),
    PORT_LIB_FN(0x80103920, St1d_serpent_chase, kSerpent),
    PORT_FN(0x80103D6C, St1d_serpent_run),
    PORT_FN(0x80103FB4, St09_serpent_stand),
    PORT_ROW(0x80103FD8, St09_serpent_face_player, Serpent_face_player),
    PORT_FN(0x801040F8, St09_serpent_turn_around),
    PORT_LIB_FN(0x80104180, St09_serpent_hop_back, kSerpentKnockBack),
    PORT_LIB_FN(0x801043B8, St09_serpent_hop_fore, kSerpentKnockForward),
    PORT_FN(0x801045F0, St1d_serpent_lunge),
    PORT_FN(0x8010478C, St1d_serpent_recoil),
    PORT_FN(0x80104974, St09_serpent_fall),
    PORT_FN(0x80104B20, St1d_serpent_back_away),
    PORT_FN(0x80104C7C, St1d_serpent_leap),
    PORT_FN(0x80105060, St1d_serpent_dash),
    PORT_LIB_ROW(0x801052A0, St09_serpent_pick_attack, Serpent_pick_attack, kSerpent),
    PORT_LIB_FN(0x80105318, St09_serpent_damage_entry, kSerpent))
