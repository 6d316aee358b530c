// q5_st05's four-legged strider: its frame, set-up, fight and scene states,
// release, shared actions, behaviours, planner, hit volumes and damage.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st05/st05_stage.h"
#include "src/q5_st05/st05_strider.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_call_body_ret1;
using stage_common::Obj_nop;
using stage_common::Obj_work1444_release;

// The hit volumes and the damage handler have entries of their own that
// report 1; the strider's own routines call the bodies directly.
constexpr auto St05_strider_hit_volumes_ret1 = Obj_call_body_ret1<St05_strider_hit_volumes>;
constexpr auto St05_strider_damage_ret1 = Obj_call_body_ret1<St05_strider_damage>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_copies,
    PORT_FN(0x8011A9EC, St05_strider_main),
    PORT_FN(0x8011ADB4, St05_strider_init),
    PORT_FN(0x8011AFA0, St05_strider_fight),
    PORT_FN(0x8011B094, Obj_work1444_release),
    PORT_FN(0x8011B0B4, St05_strider_scene),
    PORT_FN(0x8011B3CC, St05_strider_wait),
    PORT_FN(0x8011B3FC, St05_strider_think),
    PORT_FN(0x8011B52C, Obj_nop),
    PORT_FN(0x8011B534, St05_strider_walk),
    PORT_FN(0x8011B8F0, Obj_nop),
    PORT_FN(0x8011B8F8, St05_strider_jump),
    PORT_FN(0x8011BCF4, St05_strider_volley),
    PORT_FN(0x8011BF0C, St05_strider_ground_wave),
    PORT_FN(0x8011C09C, St05_strider_bombard),
    PORT_FN(0x8011C198, St05_strider_spin_attack),
    PORT_FN(0x8011C5D8, St05_strider_stagger),
    PORT_FN(0x8011C720, St05_strider_death),
    PORT_FN(0x8011C9B0, St05_strider_fire_shell),
    PORT_FN(0x8011CC64, St05_strider_wave_segment),
    PORT_FN(0x8011CE1C, St05_strider_bomb_lob),
    PORT_FN(0x8011CF8C, St05_strider_foot_dust),
    PORT_FN(0x8011D044, St05_strider_shell_flash),
    PORT_FN(0x8011D0E8, St05_strider_face_player),
    PORT_FN(0x8011D1E0, St05_strider_plan),
    PORT_FN(0x8011D580, St05_strider_pick_point),
    PORT_FN(0x8011D6F8, St05_strider_pick_attack),
    PORT_FN(0x8011D830, St05_strider_hit_volumes_ret1),
    PORT_FN(0x8011DA0C, St05_strider_damage_ret1))
