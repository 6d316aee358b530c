// q5_st10's copy of the strollers: the talking walkers that wander about
// their home point, with the walking figures' shared steps they use.
#include "src/stage_common/ambler.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/walkers.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// States by +8, scales by kind, the collision record, the class data and
// the strollers' talk point.
constexpr ambler_tables kStroller{0x80114708, 0x80114740, 0x80114734, 0x80114728, 0x80114AA4};
constexpr talk_point kStrollerTalkPoint{0x80114AA4};

// The stage's names for the library routines it carries.
constexpr auto Stroller_main = Ambler_main;
constexpr auto Stroller_init = Ambler_init;
constexpr auto Stroller_free = Obj_work960_release;
constexpr auto Stroller_walk = Ambler_walk;
constexpr auto Stroller_notice = Ambler_wait;
constexpr auto Stroller_talk_run = Ambler_talk;
constexpr auto Stroller_state1_set = Ambler_resume;
constexpr auto Stroller_pushed = Ambler_knockback;
constexpr auto Stroller_escort = Ambler_appear;
constexpr auto Stroller_wander_timer = Ambler_wander_timer;
constexpr auto Stroller_talk_zone = Ambler_block_check;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(stroller_copies,
    PORT_LIB_FN(0x80108964, Stroller_main, kStroller),
    PORT_LIB_FN(0x80108AC8, Stroller_init, kStroller),
    PORT_FN(0x80108C48, Stroller_free),
    PORT_LIB_FN(0x80108C68, Stroller_walk, kStroller),
    PORT_FN(0x80108FC4, Stroller_notice),
    PORT_FN(0x80109074, Stroller_talk_run),
    PORT_FN(0x8010924C, Stroller_state1_set),
    PORT_FN(0x8010925C, Stroller_pushed),
    PORT_FN(0x80109488, Stroller_escort),
    PORT_FN(0x801096CC, Walker_turn_step_set),
    PORT_LIB_FN(0x80109748, Npc_talk_start, kStrollerTalkPoint),
    PORT_FN(0x80109800, Obj_gravity_land),
    PORT_FN(0x8010988C, Stroller_wander_timer),
    PORT_FN(0x801098FC, Stroller_talk_zone))
