// q5_st13's strollers: the walking people's frame, start-up, states and
// the shared walker steps they call, on stage 13's tables.
#include "src/stage_common/ambler.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/walkers.h"

namespace q5_st13 {
namespace {

// States by +8, sizes by the size class, the collision record, the record
// kept in +16 and the talk point of the walkers' talk start.
constexpr stage_common::ambler_tables kStroller{0x80118590, 0x801185C8, 0x801185BC, 0x801185B0,
                                                0x80118D1C};
constexpr stage_common::talk_point kStrollerTalkPoint{0x80118D1C};

constexpr auto Stroller_main = stage_common::Ambler_main;
constexpr auto Stroller_init = stage_common::Ambler_init;
constexpr auto Obj_free960 = stage_common::Obj_work960_release;
constexpr auto Stroller_walk = stage_common::Ambler_walk;
constexpr auto Stroller_wait_near = stage_common::Ambler_wait;
constexpr auto Stroller_talk = stage_common::Ambler_talk;
constexpr auto Obj_state1_set = stage_common::Ambler_resume;
constexpr auto Stroller_knockback = stage_common::Ambler_knockback;
constexpr auto Stroller_appear = stage_common::Ambler_appear;
constexpr auto Walker_turn_step_set = stage_common::Walker_turn_step_set;
constexpr auto Npc_talk_start = stage_common::Npc_talk_start;
constexpr auto Obj_gravity_land = stage_common::Obj_gravity_land;
constexpr auto Stroller_wander_timer = stage_common::Ambler_wander_timer;
constexpr auto Stroller_talk_zone = stage_common::Ambler_block_check;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(stroller_copies,
    PORT_LIB_FN(0x8011070C, Stroller_main, kStroller),
    PORT_LIB_FN(0x80110870, Stroller_init, kStroller),
    PORT_FN(0x801109F0, Obj_free960),
    PORT_LIB_FN(0x80110A10, Stroller_walk, kStroller),
    PORT_FN(0x80110D6C, Stroller_wait_near),
    PORT_FN(0x80110E1C, Stroller_talk),
    PORT_FN(0x80110FF4, Obj_state1_set),
    PORT_FN(0x80111004, Stroller_knockback),
    PORT_FN(0x80111230, Stroller_appear),
    PORT_FN(0x80111474, Walker_turn_step_set),
    PORT_LIB_FN(0x801114F0, Npc_talk_start, kStrollerTalkPoint),
    PORT_FN(0x801115A8, Obj_gravity_land),
    PORT_FN(0x80111634, Stroller_wander_timer),
    PORT_FN(0x801116A4, Stroller_talk_zone))
