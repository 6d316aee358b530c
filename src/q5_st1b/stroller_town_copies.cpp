// q5_st1b's copy of the stage library's town strollers and the small
// walker routines between their states.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/town/ambler_town.h"
#include "src/stage_common/walkers.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// States by +8, scales by +14, the record stored into +120, the record
// stored into +16 and the talk point the camera looks at.
constexpr ambler_tables kStroller{0x8010E7E0, 0x8010E818, 0x8010E80C, 0x8010E800, 0x80113E84};
constexpr talk_point kStrollerTalkPoint{0x80113E84};

// The set's names for the library routines it carries.
constexpr auto Stroller_town_main = Ambler_town_main;
constexpr auto Stroller_town_init = Ambler_town_init;
constexpr auto Stroller_town_walk = Ambler_town_walk;
constexpr auto Stroller_town_rest = Ambler_town_pose;
constexpr auto Stroller_town_talk = Ambler_town_talk;
constexpr auto Stroller_walk_reset = Ambler_resume;
constexpr auto Stroller_town_shoved = Ambler_town_pushed;
constexpr auto Stroller_town_entrance = Ambler_town_scene;
constexpr auto Stroller_town_wander_timer = Ambler_town_wander_timer;
constexpr auto Stroller_town_talk_zone = Ambler_town_talk_zone;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(stroller_town_copies,
    PORT_LIB_FN(0x801076BC, Stroller_town_main, kStroller),
    PORT_LIB_FN(0x80107820, Stroller_town_init, kStroller),
    PORT_FN(0x801079A0, Obj_work960_release),
    PORT_LIB_FN(0x801079C0, Stroller_town_walk, kStroller),
    PORT_FN(0x80107D1C, Stroller_town_rest),
    PORT_FN(0x80107DCC, Stroller_town_talk),
    PORT_FN(0x80107FA4, Stroller_walk_reset),
    PORT_FN(0x80107FB4, Stroller_town_shoved),
    PORT_FN(0x801081E0, Stroller_town_entrance),
    PORT_FN(0x80108424, Walker_turn_step_set),
    PORT_LIB_FN(0x801084A0, Npc_talk_start, kStrollerTalkPoint),
    PORT_FN(0x80108558, Obj_gravity_land),
    PORT_FN(0x801085E4, Stroller_town_wander_timer),
    PORT_FN(0x80108654, Stroller_town_talk_zone))
