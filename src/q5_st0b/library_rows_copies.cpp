// q5_st0b's single rows of the stage library: the table dispatchers of its
// scenes and object families, the empty routines, the releases by pool, and
// the small adapters and steps.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/actor_pieces.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/field/lake_calls.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/field/twin_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The library's names for the bodies these rows hold.
constexpr auto Obj_routine_empty = Obj_nop;
constexpr auto Obj_anim0_step_start = Actor_behaviour_idle;
constexpr auto Event_fade_wait_run = Event_step_fade_wait;

// The three scenes' states (by the event's +4).
constexpr state_table kScene1States{0x801198A0};
constexpr state_table kScene2States{0x80119D08};
constexpr state_table kScene3States{0x8011A2E8};
// The +8 tables of the animated prop, the sky actors, the cast follower,
// the timeline-keyed effect, the two ripple trails, the six-phase sprite,
// the palette-animation event work, the lake battle and the texture strips.
constexpr state_table kPropModes{0x8011B42C};
constexpr state_table kSkyStates{0x8011B610};
constexpr state_table kFollowerStates{0x8011B76C};
constexpr state_table kKeyedFxStates{0x8011BE54};
constexpr state_table kRipplePairStates{0x8011BE60};
constexpr state_table kRippleStates{0x8011BE6C};
constexpr state_table kSprite6States{0x8011BE94};
constexpr state_table kClutWorkStates{0x8011C164};
constexpr state_table kBattleStates{0x8011C16C};
constexpr state_table kStripStates{0x8011C404};
// The water splash's states: init, ring, release, column, hold, fade,
// release.
constexpr state_table kSplashStates{0x8011BD50};
// The +9 tables of the lake battle's behaviours and of the two ramps.
constexpr state_table kBattleBehaviours{0x8011C178};
constexpr state_table kRampAStates{0x8011C40C};
constexpr state_table kRampBStates{0x8011C41C};
// The player's scripted routines of the exit cutscene (by +12).
constexpr action_table kExitPlayerRoutines{0x80120314};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(library_rows_copies,
    PORT_LIB_FN(0x80100808, Obj_state4_dispatch, kScene1States),
    PORT_LIB_FN(0x80101234, Obj_state4_dispatch, kScene2States),
    PORT_LIB_FN(0x80102234, Obj_state4_dispatch, kScene3States),
    PORT_FN(0x801024DC, Event_fade_wait_run),
    PORT_FN(0x801026E4, Event_step_next_cut),
    PORT_FN(0x80103238, Obj_routine_empty),
    PORT_FN(0x80103BC0, Obj_routine_empty),
    PORT_FN(0x801053E4, Obj_anim0_step_start),
    PORT_FN(0x80107298, Obj_routine_empty),
    PORT_FN(0x8010CC38, Obj_work960_release),  // the lake swimmer's mode 2
    PORT_LIB_FN(0x8010CC58, Obj_state_dispatch, kPropModes),
    PORT_FN(0x8010CEA0, Obj_work960_release),
    PORT_FN(0x8010CEC0, Obj_anim0_step_start),
    PORT_FN(0x8010D6AC, Obj_fire_twin_shots),
    PORT_FN(0x8010DB7C, Obj_facing_player),
    PORT_FN(0x8010E34C, Obj_work960_release),
    PORT_LIB_FN(0x8010E8A0, Obj_state_dispatch, kSkyStates),
    PORT_FN(0x8010F0FC, Obj_nop),
    PORT_FN(0x8010F104, Obj_sound_324),
    PORT_FN(0x8010F158, Obj_nop),
    PORT_FN(0x8010F1B4, Fx_spawn_80_42_call),
    PORT_FN(0x8010F1D4, Fx_spawn_80_42_call2),
    PORT_LIB_FN(0x801116E0, Obj_state_dispatch, kFollowerStates),
    PORT_LIB_FN(0x801147FC, Obj_state_dispatch, kSplashStates),
    PORT_FN(0x80114B24, Obj_work72_release),
    PORT_FN(0x80114E3C, Obj_work72_release),
    PORT_FN(0x80115048, Obj_work72_release),
    PORT_LIB_FN(0x801154F4, Obj_state_dispatch, kKeyedFxStates),
    PORT_FN(0x80115760, Obj_work72_release),
    PORT_LIB_FN(0x801159EC, Obj_state_dispatch, kRipplePairStates),
    PORT_LIB_FN(0x80115E60, Obj_state_dispatch, kRippleStates),
    PORT_LIB_FN(0x80116134, Obj_state_dispatch, kSprite6States),
    PORT_LIB_FN(0x80116304, Obj_state_dispatch, kClutWorkStates),
    PORT_LIB_FN(0x801166EC, Obj_state_dispatch, kBattleStates),
    PORT_LIB_FN(0x80116A2C, Obj_state9_dispatch, kBattleBehaviours),
    PORT_LIB_FN(0x80117ED0, Obj_state_dispatch, kStripStates),
    PORT_FN(0x801183FC, Obj_routine_empty),
    PORT_FN(0x80118448, Obj_routine_empty),
    PORT_LIB_FN(0x8011847C, Obj_state9_dispatch, kRampAStates),
    PORT_FN(0x801184B8, Obj_routine_empty),
    PORT_FN(0x80118504, Obj_routine_empty),
    PORT_LIB_FN(0x8011853C, Obj_state9_dispatch, kRampBStates),
    PORT_FN(0x80118578, Obj_routine_empty),
    PORT_LIB_FN(0x80118854, Obj_state_pos_sync, kExitPlayerRoutines))
