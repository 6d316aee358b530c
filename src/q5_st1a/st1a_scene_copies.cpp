// q5_st1a's scripted scenes: events A and B and the boss event with their
// phase dispatchers, and the class-19 placement and room switch they use.
#include "src/q5_st1a/st1a_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kEventAPhases{0x8012E94C};
constexpr state_table kBossEventPhases{0x8012FED8};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_copies,
    PORT_LIB_FN(0x80100DC0, Obj_state4_dispatch, kEventAPhases),
    PORT_FN(0x80100DFC, St1a_eventA_start),
    PORT_FN(0x80100FC4, St1a_eventA_run),
    PORT_FN(0x801010E8, St1a_eventA_end),
    PORT_FN(0x80103448, St1a_eventB_start),
    PORT_FN(0x8010358C, St1a_eventB_run),
    PORT_FN(0x801036F4, St1a_eventB_end),
    PORT_LIB_FN(0x801039A0, Obj_state4_dispatch, kBossEventPhases),
    PORT_FN(0x80103B34, St1a_room_switch),
    PORT_FN(0x80104BAC, St1a_boss_event_begin),
    PORT_FN(0x80104CE8, St1a_boss_event_run),
    PORT_FN(0x80104EC8, St1a_boss_event_end),
    PORT_FN(0x8011BC80, St1a_class19_place))
