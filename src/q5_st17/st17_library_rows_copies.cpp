// q5_st17's copies of the stage library past its boss: the homing
// projectile with its sounds and effect starts, the lob shot, the charged
// shot, the thrown object, and the dispatchers whose tables lead to them and
// to the stage's own puffs, joint flashes and spark bursts.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/charged_shot.h"
#include "src/stage_common/field/lake_calls.h"
#include "src/stage_common/field/projectile.h"
#include "src/stage_common/field/field_family_names.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The projectile's kind records, its start, per-frame and end routines by
// routine number, and its glow cells; its states by +8.
constexpr projectile_tables kProjectiles{0x8011BF8C, 0x8011C0C0, 0x8011C0C8, 0x8011C0D0,
                                         0x8011C0D8};
constexpr state_table kProjectileStates{0x8011C0E0};
// The lob shot's states (by +8) and its two cell tables (by +15 bit 3).
constexpr state_table kLobShotStates{0x8011C104};
constexpr lob_shot_frames kLobShot{0x8011C0EC, 0x8011C0F8};
// The charged shot's states, its ring rows, hit flags and map damages.
constexpr state_table kShotStates{0x8011C128};
constexpr shot_tables kShots{0x8011C138, 0x8011C110, 0x8011C11C};
// The thrown object's states and the record it keeps in +120.
constexpr state_table kHeldStates{0x8011C248};
constexpr stage_shot_data kHeld{0x8011C23C};
// The effect class's routines by subtype (puff and emitters), the joint
// flash class's by subtype, the joint flash's states, a fourth state table
// and the routine table by +4.
constexpr state_table kEffectKinds{0x8011C250};
constexpr state_table kJointFlashKinds{0x8011C288};
constexpr state_table kJointFlashStates{0x8011C290};
constexpr state_table kLateStates{0x8011C588};
constexpr state_table kRoutines4{0x80122A7C};

// The stage's names for the library routines it carries.
constexpr auto Projectile_fly = Projectile_step;
constexpr auto Projectile_sound_start = Projectile_launch_sound;
constexpr auto Projectile_sound_timer = Projectile_sound_countdown;
constexpr auto St17_idle_a = Obj_nop;
constexpr auto St17_idle_b = Obj_nop;
constexpr auto Lob_shot_step = Lob_shot_fly;
constexpr auto Lob_shot_end = Lob_shot_burst;
constexpr auto Held_object_fly = Held_object_flight;
// The two entries that start the common blast at the work.
constexpr auto St17_fx_80_42_entry_a = Fx_spawn_80_42_call;
constexpr auto St17_fx_80_42_entry_b = Fx_spawn_80_42_call;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_library_rows_copies,
    PORT_LIB_FN(0x8010FAE0, Obj_state_dispatch, kProjectileStates),
    PORT_LIB_FN(0x8010FB1C, Projectile_init, kProjectiles),
    PORT_LIB_FN(0x8010FEC4, Projectile_fly, kProjectiles),
    PORT_FN(0x8011033C, St17_idle_a),
    PORT_FN(0x80110344, Obj_sound_324),
    PORT_FN(0x80110368, Projectile_sound_start),
    PORT_FN(0x80110398, St17_idle_b),
    PORT_FN(0x801103A0, Projectile_sound_timer),
    PORT_FN(0x801103F4, St17_fx_80_42_entry_a),
    PORT_FN(0x80110414, St17_fx_80_42_entry_b),
    PORT_LIB_FN(0x80110434, Projectile_target_register, kProjectiles),
    PORT_FN(0x8011058C, Fx_spawn_80_42),
    PORT_LIB_FN(0x801105F8, Projectile_glow_draw, kProjectiles),
    PORT_LIB_FN(0x801106D8, Obj_state_main_savepos, kLobShotStates),
    PORT_LIB_FN(0x80110774, Lob_shot_init, kLobShot),
    PORT_LIB_FN(0x80110938, Lob_shot_step, kLobShot),
    PORT_FN(0x80110BA0, Lob_shot_end),
    PORT_FN(0x80110C0C, Fx_setup_80_42b),
    PORT_FN(0x80110C4C, Fx_setup_83b),
    PORT_LIB_FN(0x80110C7C, Obj_state_dispatch, kShotStates),
    PORT_FN(0x80110CB8, Shot_init),
    PORT_LIB_FN(0x80110DAC, Shot_charge, kShots),
    PORT_LIB_FN(0x80110E58, Shot_fly, kShots),
    PORT_LIB_FN(0x80111298, Shot_burst, kShots),
    PORT_FN(0x8011134C, Shot_aim_player),
    PORT_FN(0x8011142C, Shot_draw_trail),
    PORT_LIB_FN(0x801114E4, Shot_draw_ring, kShots),
    PORT_LIB_FN(0x80111780, Shot_draw_burst, kShots),
    PORT_LIB_FN(0x80112874, Obj_state_dispatch_draw2, kHeldStates),
    PORT_LIB_FN(0x801128C4, Held_object_launch, kHeld),
    PORT_FN(0x80112CCC, Held_object_fly),
    PORT_FN(0x80112E44, Held_object_attack_register),
    PORT_FN(0x80112F88, Held_object_fx_spawn),
    PORT_LIB_FN(0x80113088, Obj_state3_dispatch, kEffectKinds),
    PORT_LIB_FN(0x8011381C, Obj_state3_dispatch, kJointFlashKinds),
    PORT_LIB_FN(0x80113858, Obj_state_dispatch, kJointFlashStates),
    PORT_LIB_FN(0x80114374, Obj_state_dispatch, kLateStates),
    PORT_LIB_FN(0x8011A710, Obj_state4_dispatch, kRoutines4))
