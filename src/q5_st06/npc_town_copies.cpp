// q5_st06's copy of the stage library's townspeople: their set-up and
// frame, the idle, walk and patrol behaviours' step tables and steps, the
// talk check and the kind's speed.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town.h"
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

constexpr uint32_t kWalkSpeeds = 0x80124E7C;
constexpr uint32_t kPlayerNear = 0x8010BCB0;

// The shadow words by kind, the walk speeds, the talk data block, the
// behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x8012499C, kWalkSpeeds, 0x80124EEC, 0x80124F04, kPlayerNear};
// The class states; the step tables of idle, walk and patrol.
constexpr state_table kStates{0x80124EF8};
constexpr state_table kIdleSteps{0x80124F28};
constexpr state_table kWalkSteps{0x80124F78};
constexpr state_table kPatrolSteps{0x80125014};
// The idle wait times.
constexpr npc_idle_tables kIdle{0x80124F38};
// Walk: choices, frames walking on, standing, after a turn back.
constexpr npc_walk_tables kWalk{kWalkSpeeds, kPlayerNear, 0x80124FA4, 0x80124FE4, 0x80124FF4,
                                0x80125004};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x80109348, Obj_state_dispatch2, kStates),
    PORT_LIB_FN(0x80109384, Npc_town_init, kPeople),
    PORT_LIB_FN(0x80109544, Npc_town_main, kPeople),
    PORT_LIB_FN(0x80109720, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x8010975C, Npc_town_idle_start, kIdle),
    PORT_FN(0x801097CC, Npc_town_idle_wait),
    PORT_FN(0x80109840, Npc_town_idle_gesture),
    PORT_FN(0x801098A8, Npc_town_idle_gesture_end),
    PORT_LIB_FN(0x801098C4, Obj_substate_dispatch2, kWalkSteps),
    PORT_LIB_FN(0x80109900, Npc_town_pace_start, kWalk),
    PORT_LIB_FN(0x80109958, Npc_town_pace_decide, kWalk),
    PORT_LIB_FN(0x80109ABC, Npc_town_pace_walk, kWalk),
    PORT_FN(0x80109BA0, Npc_town_wait),
    PORT_FN(0x80109BC8, Npc_town_pace_turn_back),
    PORT_FN(0x80109C44, Npc_town_pace_turn_look),
    PORT_FN(0x80109CC0, Npc_town_pace_look_wait),
    PORT_FN(0x80109D24, Npc_town_pace_look_end),
    PORT_FN(0x80109E0C, Npc_town_pace_turn_leg),
    PORT_LIB_FN(0x80109EC8, Npc_town_pace_blocked, kWalk),
    PORT_FN(0x80109F6C, Npc_town_pace_gesture_end),
    PORT_LIB_FN(0x80109FB0, Obj_substate_dispatch2, kPatrolSteps),
    PORT_FN(0x80109FEC, Npc_town_shuttle_start),
    PORT_FN(0x8010BB08, Npc_town_talk_check),
    PORT_LIB_FN(0x8010BC60, Npc_town_class_speed, kPeople))
