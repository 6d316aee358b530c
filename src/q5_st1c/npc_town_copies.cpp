// q5_st1c's copy of the stage library's townspeople: the class states, their
// set-up and frame, the idle, patrol, line-walk and roam behaviours' step
// tables and steps, the talk check and the speeds by kind.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_set.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1c {
namespace {

using namespace stage_common;
using namespace stage_common::npc_town_set;

constexpr uint32_t kWalkSpeeds = 0x801041AC;
constexpr uint32_t kPlayerNear = 0x80102D50;

// The shadow records by kind, the walk speeds, the record stored at +16,
// the behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x80103CCC, kWalkSpeeds, 0x8010421C, 0x80104234, kPlayerNear};
// The states by +8; the steps by +10 of idle, patrol, line walk and roam.
constexpr state_table kStates{0x80104228};
constexpr state_table kIdleSteps{0x80104258};
constexpr state_table kPatrolSteps{0x801042A8};
constexpr state_table kLineSteps{0x80104344};
constexpr state_table kRoamSteps{0x801043A0};
// The idle waits.
constexpr npc_idle_tables kIdle{0x80104268};
// Patrol: choices, frames walking on, standing, after a turn back.
constexpr npc_walk_tables kPatrol{kWalkSpeeds, kPlayerNear, 0x801042D4, 0x80104314, 0x80104324,
                                  0x80104334};
// Line walk: choices, frames going on, standing, after a turn about.
constexpr npc_walk_tables kLine{kWalkSpeeds, 0, 0x80104360, 0x80104370, 0x80104380, 0x80104390};
// Roam: choices, walk or run, frames.
constexpr npc_walk_tables kRoam{kWalkSpeeds, 0, 0x801043BC, 0x801043DC, 0x801043FC, 0};
// The steps that read no random table.
constexpr npc_walk_tables kNear{kWalkSpeeds, kPlayerNear, 0, 0, 0, 0};

}  // namespace
}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x801003E8, Obj_state_dispatch2, kStates),
    PORT_LIB_FN(0x80100424, Npc_town_init, kPeople),
    PORT_LIB_FN(0x801005E4, Npc_town_main, kPeople),
    PORT_LIB_FN(0x801007C0, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x801007FC, Npc_town_idle_start, kIdle),
    PORT_FN(0x8010086C, Npc_town_idle_wait),
    PORT_FN(0x801008E0, Npc_town_idle_anim_end),
    PORT_FN(0x80100948, Npc_town_substate_reset),
    PORT_LIB_FN(0x80100964, Obj_substate_dispatch2, kPatrolSteps),
    PORT_LIB_FN(0x801009A0, Npc_town_patrol_start, kPatrol),
    PORT_LIB_FN(0x801009F8, Npc_town_patrol_choose, kPatrol),
    PORT_LIB_FN(0x80100B5C, Npc_town_patrol_walk, kPatrol),
    PORT_FN(0x80100C40, Npc_town_wait_resume),
    PORT_FN(0x80100C68, Npc_town_patrol_turn),
    PORT_FN(0x80100CE4, Npc_town_patrol_end_turn),
    PORT_FN(0x80100D60, Npc_town_patrol_end_pause),
    PORT_FN(0x80100DC4, Npc_town_patrol_end_anim),
    PORT_FN(0x80100EAC, Npc_town_patrol_return_turn),
    PORT_LIB_FN(0x80100F68, Npc_town_patrol_blocked, kPatrol),
    PORT_FN(0x8010100C, Npc_town_patrol_anim_end),
    PORT_LIB_FN(0x80101050, Obj_substate_dispatch2, kLineSteps),
    PORT_FN(0x8010108C, Npc_town_line_start),
    PORT_LIB_FN(0x801010C0, Npc_town_line_choose, kLine),
    PORT_LIB_FN(0x8010122C, Npc_town_line_walk, kNear),
    PORT_LIB_FN(0x80101400, Npc_town_line_arc, kNear),
    PORT_FN(0x80101530, Npc_town_wait_resume),
    PORT_FN(0x80101558, Npc_town_line_turn),
    PORT_LIB_FN(0x80101600, Npc_town_line_blocked, kNear),
    PORT_LIB_FN(0x8010168C, Obj_substate_dispatch2, kRoamSteps),
    PORT_LIB_FN(0x801016C8, Npc_town_roam_start, kNear),
    PORT_LIB_FN(0x80101724, Npc_town_roam_choose, kRoam),
    PORT_LIB_FN(0x8010194C, Npc_town_roam_walk, kNear),
    PORT_FN(0x80101AEC, Npc_town_wait_resume),
    PORT_LIB_FN(0x80101B14, Npc_town_roam_circle, kNear),
    PORT_FN(0x80101BBC, Npc_town_roam_turn),
    PORT_FN(0x80101C20, Npc_town_roam_blocked),
    PORT_FN(0x80101F10, Npc_town_facing_substate),
    PORT_FN(0x80102BA8, Npc_town_talk_check),
    PORT_LIB_FN(0x80102D00, Npc_town_kind_speed, kPeople))
