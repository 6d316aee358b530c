// q5_st04's copies of the stage library's town people's moving behaviours
// and their step dispatchers.
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

constexpr uint32_t kWalkSpeeds = 0x8010C6C0;
constexpr uint32_t kPlayerNear = 0x80104AC4;

// The step tables of idle, pacing, shuttle and wander.
constexpr state_table kIdleSteps{0x8010C76C};
constexpr state_table kPaceSteps{0x8010C7BC};
constexpr state_table kShuttleSteps{0x8010C858};
constexpr state_table kWanderSteps{0x8010C8B4};
// The idle wait times.
constexpr npc_idle_tables kIdle{0x8010C77C};
// Pacing: choices, frames walking on, standing, after a turn back.
constexpr npc_walk_tables kPace{kWalkSpeeds, kPlayerNear, 0x8010C7E8, 0x8010C828, 0x8010C838,
                                0x8010C848};
// Shuttle: choices, frames going on, standing, turn rates of a turn about.
constexpr npc_walk_tables kShuttle{kWalkSpeeds, kPlayerNear, 0x8010C874, 0x8010C884, 0x8010C894,
                                   0x8010C8A4};
// Wander: choices, walk or run, frames.
constexpr npc_walk_tables kWander{kWalkSpeeds, kPlayerNear, 0x8010C8D0, 0x8010C8F0, 0x8010C910, 0};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(npc_town_moves_copies,
    PORT_LIB_FN(0x80102534, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x80102570, Npc_town_idle_start, kIdle),
    PORT_FN(0x801025E0, Npc_town_idle_wait),
    PORT_FN(0x80102654, Npc_town_idle_gesture),
    PORT_FN(0x801026BC, Npc_town_idle_gesture_end),
    PORT_LIB_FN(0x801026D8, Obj_substate_dispatch2, kPaceSteps),
    PORT_LIB_FN(0x80102714, Npc_town_pace_start, kPace),
    PORT_LIB_FN(0x8010276C, Npc_town_pace_decide, kPace),
    PORT_LIB_FN(0x801028D0, Npc_town_pace_walk, kPace),
    PORT_FN(0x801029B4, Npc_town_wait),
    PORT_FN(0x801029DC, Npc_town_pace_turn_back),
    PORT_FN(0x80102A58, Npc_town_pace_turn_look),
    PORT_FN(0x80102AD4, Npc_town_pace_look_wait),
    PORT_FN(0x80102B38, Npc_town_pace_look_end),
    PORT_FN(0x80102C20, Npc_town_pace_turn_leg),
    PORT_LIB_FN(0x80102CDC, Npc_town_pace_blocked, kPace),
    PORT_FN(0x80102D80, Npc_town_pace_gesture_end),
    PORT_LIB_FN(0x80102DC4, Obj_substate_dispatch2, kShuttleSteps),
    PORT_FN(0x80102E00, Npc_town_shuttle_start),
    PORT_LIB_FN(0x80102E34, Npc_town_shuttle_decide, kShuttle),
    PORT_LIB_FN(0x80102FA0, Npc_town_shuttle_walk, kShuttle),
    PORT_LIB_FN(0x80103174, Npc_town_shuttle_uturn, kShuttle),
    PORT_FN(0x801032A4, Npc_town_wait),
    PORT_FN(0x801032CC, Npc_town_shuttle_turn_about),
    PORT_LIB_FN(0x80103374, Npc_town_shuttle_blocked, kShuttle),
    PORT_LIB_FN(0x80103400, Obj_substate_dispatch2, kWanderSteps),
    PORT_LIB_FN(0x8010343C, Npc_town_wander_start, kWander),
    PORT_LIB_FN(0x80103498, Npc_town_wander_decide, kWander),
    PORT_LIB_FN(0x801036C0, Npc_town_wander_walk, kWander),
    PORT_FN(0x80103860, Npc_town_wait),
    PORT_LIB_FN(0x80103888, Npc_town_wander_circle, kWander),
    PORT_FN(0x80103930, Npc_town_wander_turn),
    PORT_FN(0x80103994, Npc_town_wander_blocked))
