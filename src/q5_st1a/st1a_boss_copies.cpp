// q5_st1a's arena boss: its class routine, start-up, frame, target points
// and damage, its opening, choice, charged slam, death and defeat, its
// height steps and overhead drops; the arena tests both bosses use.
#include "src/q5_st1a/st1a_boss.h"

using namespace stage_common::st1a_boss;

PORT_GAME_FILE(st1a_boss_copies,
    PORT_FN(0x8011C5C4, St1a_boss_top),
    PORT_FN(0x8011C620, St1a_boss_init),
    PORT_FN(0x8011C790, St1a_boss_main),
    PORT_FN(0x8011C870, St1a_boss_defeated),
    PORT_FN(0x8011CAB4, St1a_boss_appear),
    PORT_FN(0x8011CB80, St1a_boss_choose),
    PORT_FN(0x8011CE4C, St1a_boss_rush),
    PORT_FN(0x8011D240, St1a_boss_jump),
    PORT_FN(0x8011DA38, St1a_boss_ground_shots),
    PORT_FN(0x8011DCD8, St1a_boss_held_shot),
    PORT_FN(0x8011DE9C, St1a_boss_charge_slam),
    PORT_FN(0x8011E9D0, St1a_boss_die),
    PORT_FN(0x8011E9E8, St1a_arena_point_inside),
    PORT_FN(0x8011EA54, St1a_arena_point_inside_outer),
    PORT_FN(0x8011EAC0, St1a_arena_point_near_centre),
    PORT_FN(0x8011EAFC, St1a_boss_hit),
    PORT_FN(0x8011ED6C, St1a_boss_damage),
    PORT_FN(0x8011F150, St1a_boss_rise),
    PORT_FN(0x8011F1AC, St1a_boss_sink),
    PORT_FN(0x8011F208, St1a_boss_drop_spawn),
    PORT_FN(0x8011F27C, St1a_boss_spawn))
