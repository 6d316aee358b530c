// q5_st1b's copy of the stage library's townspeople: the class states, their
// set-up and frame, the idle, patrol, line-walk and roam behaviours' step
// tables and steps, the talk check and the speeds by kind.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_set.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;
using namespace stage_common::npc_town_set;

constexpr uint32_t kWalkSpeeds = 0x8010E438;
constexpr uint32_t kPlayerNear = 0x80104E4C;

// The shadow records by kind, the walk speeds, the record stored at +16,
// the behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x8010DF58, kWalkSpeeds, 0x8010E4A8, 0x8010E4C0, kPlayerNear};
// The states by +8; the steps by +10 of idle, patrol, line walk and roam.
constexpr state_table kStates{0x8010E4B4};
constexpr state_table kIdleSteps{0x8010E4E4};
constexpr state_table kPatrolSteps{0x8010E534};
constexpr state_table kLineSteps{0x8010E5D0};
constexpr state_table kRoamSteps{0x8010E62C};
// The idle waits.
constexpr npc_idle_tables kIdle{0x8010E4F4};
// Patrol: choices, frames walking on, standing, after a turn back.
constexpr npc_walk_tables kPatrol{kWalkSpeeds, kPlayerNear, 0x8010E560, 0x8010E5A0, 0x8010E5B0,
                                  0x8010E5C0};
// Line walk: choices, frames going on, standing, after a turn about.
constexpr npc_walk_tables kLine{kWalkSpeeds, 0, 0x8010E5EC, 0x8010E5FC, 0x8010E60C, 0x8010E61C};
// Roam: choices, walk or run, frames.
constexpr npc_walk_tables kRoam{kWalkSpeeds, 0, 0x8010E648, 0x8010E668, 0x8010E688, 0};
// The steps that read no random table.
constexpr npc_walk_tables kNear{kWalkSpeeds, kPlayerNear, 0, 0, 0, 0};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x801024E4, Obj_state_dispatch2, kStates),
    PORT_LIB_FN(0x80102520, Npc_town_init, kPeople),
    PORT_LIB_FN(0x801026E0, Npc_town_main, kPeople),
    PORT_LIB_FN(0x801028BC, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x801028F8, Npc_town_idle_start, kIdle),
    PORT_FN(0x80102968, Npc_town_idle_wait),
    PORT_FN(0x801029DC, Npc_town_idle_anim_end),
    PORT_FN(0x80102A44, Npc_town_substate_reset),
    PORT_LIB_FN(0x80102A60, Obj_substate_dispatch2, kPatrolSteps),
    PORT_LIB_FN(0x80102A9C, Npc_town_patrol_start, kPatrol),
    PORT_LIB_FN(0x80102AF4, Npc_town_patrol_choose, kPatrol),
    PORT_LIB_FN(0x80102C58, Npc_town_patrol_walk, kPatrol),
    PORT_FN(0x80102D3C, Npc_town_wait_resume),
    PORT_FN(0x80102D64, Npc_town_patrol_turn),
    PORT_FN(0x80102DE0, Npc_town_patrol_end_turn),
    PORT_FN(0x80102E5C, Npc_town_patrol_end_pause),
    PORT_FN(0x80102EC0, Npc_town_patrol_end_anim),
    PORT_FN(0x80102FA8, Npc_town_patrol_return_turn),
    PORT_LIB_FN(0x80103064, Npc_town_patrol_blocked, kPatrol),
    PORT_FN(0x80103108, Npc_town_patrol_anim_end),
    PORT_LIB_FN(0x8010314C, Obj_substate_dispatch2, kLineSteps),
    PORT_FN(0x80103188, Npc_town_line_start),
    PORT_LIB_FN(0x801031BC, Npc_town_line_choose, kLine),
    PORT_LIB_FN(0x80103328, Npc_town_line_walk, kNear),
    PORT_LIB_FN(0x801034FC, Npc_town_line_arc, kNear),
    PORT_FN(0x8010362C, Npc_town_wait_resume),
    PORT_FN(0x80103654, Npc_town_line_turn),
    PORT_LIB_FN(0x801036FC, Npc_town_line_blocked, kNear),
    PORT_LIB_FN(0x80103788, Obj_substate_dispatch2, kRoamSteps),
    PORT_LIB_FN(0x801037C4, Npc_town_roam_start, kNear),
    PORT_LIB_FN(0x80103820, Npc_town_roam_choose, kRoam),
    PORT_LIB_FN(0x80103A48, Npc_town_roam_walk, kNear),
    PORT_FN(0x80103BE8, Npc_town_wait_resume),
    PORT_LIB_FN(0x80103C10, Npc_town_roam_circle, kNear),
    PORT_FN(0x80103CB8, Npc_town_roam_turn),
    PORT_FN(0x80103D1C, Npc_town_roam_blocked),
    PORT_FN(0x8010400C, Npc_town_facing_substate),
    PORT_FN(0x80104CA4, Npc_town_talk_check),
    PORT_LIB_FN(0x80104DFC, Npc_town_kind_speed, kPeople))
