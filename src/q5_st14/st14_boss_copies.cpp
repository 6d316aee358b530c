// q5_st14's boss: its class routine, states, damage, ground and hit
// volumes, and its behaviours with the leap home's steps.
#include "src/q5_st14/st14_boss.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// States, collision record, behaviours, distance thresholds, volume parts
// and radii, leap steps, landing shake reaches and intervals.
constexpr st14_boss_tables kBoss{0x80115DB0, 0x80115DBC, 0x80115DC8, 0x80115DE4, 0x80115DFC,
                                 0x80115E04, 0x80115E10, 0x80115E20, 0x80115E28};
constexpr state_table kBossStates{kBoss.states};
constexpr state_table kLeapSteps{kBoss.leap_steps};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_boss_copies,
    PORT_LIB_FN(0x8010E9DC, Obj_state_dispatch, kBossStates),
    PORT_LIB_FN(0x8010EA18, St14_boss_init, kBoss),
    PORT_LIB_FN(0x8010EB70, St14_boss_run, kBoss),
    PORT_FN(0x8010ED0C, St14_boss_damage),
    PORT_LIB_FN(0x8010EE98, St14_boss_hit_volumes, kBoss),
    PORT_FN(0x8010EFF8, St14_boss_ground),
    PORT_FN(0x8010F0F0, St14_boss_walk_first),
    PORT_FN(0x8010F110, St14_boss_walk),
    PORT_FN(0x8010F268, St14_boss_lunge),
    PORT_FN(0x8010F424, St14_boss_spin),
    PORT_FN(0x8010F4C4, St14_boss_stagger),
    PORT_FN(0x8010F4F4, St14_boss_die),
    PORT_LIB_FN(0x8010F5AC, Obj_substate_dispatch, kLeapSteps),
    PORT_FN(0x8010F5E8, St14_boss_leap_crouch),
    PORT_FN(0x8010F660, St14_boss_leap_rise),
    PORT_FN(0x8010F6C8, St14_boss_leap_fall),
    PORT_LIB_FN(0x8010F7BC, St14_boss_leap_land, kBoss),
    PORT_FN(0x8010F888, St14_boss_walk_start),
    PORT_FN(0x8010F8B8, St14_boss_lunge_start),
    PORT_FN(0x8010F8E4, St14_boss_spin_start),
    PORT_FN(0x8010F900, St14_boss_leap_start),
    PORT_FN(0x8010F934, St14_boss_hurt_check),
    PORT_FN(0x8010F9AC, St14_boss_face_home),
    PORT_FN(0x8010F9F8, St14_boss_end))
