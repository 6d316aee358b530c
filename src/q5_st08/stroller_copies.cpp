// q5_st08's strollers: the walking townspeople's frame, start-up, states
// and the shared walker steps they call, on stage 08's tables.
#include "src/stage_common/ambler.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/walkers.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// States by +8, sizes by the size class, the animation table, the data
// block kept in +16 and the talk point of the walkers' talk start.
constexpr ambler_tables kStroller{0x80113B48, 0x80113B80, 0x80113B74, 0x80113B68, 0x80118528};
constexpr talk_point kStrollerTalkPoint{0x80118528};

// The routines under the names this stage's tables give them.
constexpr auto Stroller_main = Ambler_main;
constexpr auto Stroller_init = Ambler_init;
constexpr auto Stroller_walk = Ambler_walk;
constexpr auto Stroller_near_react = Ambler_wait;
constexpr auto Stroller_talk_run = Ambler_talk;
constexpr auto Stroller_state1_set = Ambler_resume;
constexpr auto Stroller_run_off = Ambler_knockback;
constexpr auto Stroller_hold_scene = Ambler_appear;
constexpr auto Stroller_wander_timer = Ambler_wander_timer;
constexpr auto Stroller_talk_zone = Ambler_block_check;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(stroller_copies,
    PORT_LIB_FN(0x80108608, Stroller_main, kStroller),
    PORT_LIB_FN(0x8010876C, Stroller_init, kStroller),
    PORT_FN(0x801088EC, Obj_work960_release),
    PORT_LIB_FN(0x8010890C, Stroller_walk, kStroller),
    PORT_FN(0x80108C68, Stroller_near_react),
    PORT_FN(0x80108D18, Stroller_talk_run),
    PORT_FN(0x80108EF0, Stroller_state1_set),
    PORT_FN(0x80108F00, Stroller_run_off),
    PORT_FN(0x8010912C, Stroller_hold_scene),
    PORT_FN(0x80109370, Walker_turn_step_set),
    PORT_LIB_FN(0x801093EC, Npc_talk_start, kStrollerTalkPoint),
    PORT_FN(0x801094A4, Obj_gravity_land),
    PORT_FN(0x80109530, Stroller_wander_timer),
    PORT_FN(0x801095A0, Stroller_talk_zone))
