// q5_st05's copies of the flyer and the hover mine: their frames, set-ups,
// flight and burst steps, and the releases of their tables.
#include "src/stage_common/drifter.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/flyer.h"
#include "src/stage_common/obj_hit_check.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The families' routines under the names the streets' catalogue gives them.
constexpr auto Flyer_cruise = Flyer_turn_fly;
constexpr auto Flyer_steer = Flyer_home_check;
constexpr auto Hover_mine_in_range = Obj_hit_check;
constexpr auto Hover_mine_out_of_range = Obj_hit_check_not;
constexpr auto Hover_mine_init = Drifter_init;
constexpr auto Hover_mine_drift = Drifter_drift;
constexpr auto Hover_mine_chase = Drifter_follow;
constexpr auto Hover_mine_burst = Drifter_burst;
constexpr auto Hover_mine_act = Drifter_run;
constexpr auto Hover_mine_main = Drifter_main;
constexpr auto Obj_free_self = Obj_work960_release;

// The flyer's states (by +8) and its eight bobbing heights.
constexpr flyer_family kFlyer{{0x801317DC}, {0x801317EC}};
// The hover mine's states (by +8), behaviours (by +9) and map-query record.
constexpr drifter_tables kHoverMine{0x80132294, 0x80132288, 0x8013227C};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(flyer_copies,
    PORT_LIB_FN(0x80116578, Flyer_main, kFlyer),
    PORT_FN(0x80116668, Flyer_init),
    PORT_LIB_FN(0x80116768, Flyer_cruise, kFlyer.flight),
    PORT_LIB_FN(0x801167C0, Flyer_steer, kFlyer),
    PORT_FN(0x801168A0, Obj_free_self),
    PORT_LIB_FN(0x801168C0, Flyer_move_step, kFlyer.flight),
    PORT_FN(0x80124494, Hover_mine_in_range),
    PORT_FN(0x801244B8, Hover_mine_out_of_range),
    PORT_LIB_FN(0x801244DC, Hover_mine_init, kHoverMine),
    PORT_FN(0x801245DC, Hover_mine_drift),
    PORT_FN(0x8012478C, Hover_mine_chase),
    PORT_FN(0x80124A90, Hover_mine_burst),
    PORT_LIB_FN(0x80124B7C, Hover_mine_act, kHoverMine),
    PORT_FN(0x80124C8C, Obj_work268_release),
    PORT_LIB_FN(0x80124CAC, Hover_mine_main, kHoverMine))
