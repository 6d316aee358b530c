// q5_st17's flying boss: its class routine, frame, start-up, fight, exit
// and opening phase, its flights between the firing stations, and its
// parts' colours, damage, regrowth, hit volumes and announcements, and its
// volleys and final phase.
#include "src/q5_st17/st17_boss.h"

using namespace stage_common;

PORT_GAME_FILE(st17_boss_copies,
    PORT_FN(0x8010C6A0, St17_boss_kind_dispatch),
    PORT_FN(0x8010C880, St17_boss_main),
    PORT_FN(0x8010C994, St17_boss_init),
    PORT_FN(0x8010CC54, St17_boss_fight),
    PORT_FN(0x8010CE88, St17_boss_exit),
    PORT_FN(0x8010D04C, St17_boss_intro),
    PORT_FN(0x8010D2CC, St17_boss_path13),
    PORT_FN(0x8010D534, St17_boss_path_run),
    PORT_FN(0x8010D6EC, St17_boss_volley),
    PORT_FN(0x8010D908, St17_boss_homing_volley),
    PORT_FN(0x8010DA94, St17_boss_final),
    PORT_FN(0x8010DD10, St17_boss_damage),
    PORT_FN(0x8010E164, St17_boss_parts_update),
    PORT_FN(0x8010E514, St17_boss_hit_volumes),
    PORT_FN(0x8010E660, St17_boss_announce),
    PORT_FN(0x8010E7F8, St17_boss_path24_script),
    PORT_FN(0x8010E924, St17_boss_path56_script),
    PORT_FN(0x8010EA58, St17_boss_final_entrance),
    PORT_FN(0x8010EBC0, St17_boss_part_colours),
    PORT_FN(0x8010ECD4, St17_boss_volley_outcome),
    PORT_FN(0x8010EE0C, St17_boss_shot_fire),
    PORT_FN(0x8010EFC8, St17_boss_homing_shot_fire),
    PORT_FN(0x8010F0D8, St17_boss_pods_spawn))
