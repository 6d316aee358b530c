// q5_st05's gunship: its frame, set-up, flight state with its per-frame
// parts (damage, hold and course, gun, turn and bank, height), the course
// test and its four flight phases.
#include "src/q5_st05/st05_gunship.h"

using namespace stage_common::st05;

PORT_GAME_FILE(st05_gunship_copies,
    PORT_FN(0x80118DE0, St05_gunship_main),
    PORT_FN(0x80118FF8, St05_gunship_init),
    PORT_FN(0x80119188, St05_gunship_fly),
    PORT_FN(0x801193C8, St05_gunship_damage),
    PORT_FN(0x8011948C, St05_gunship_hold_course),
    PORT_FN(0x8011953C, St05_course_test),
    PORT_FN(0x80119718, St05_gunship_gun),
    PORT_FN(0x80119A90, St05_gunship_turn_bank),
    PORT_FN(0x80119BE0, St05_gunship_height),
    PORT_FN(0x80119E3C, St05_gunship_wait),
    PORT_FN(0x80119EE8, St05_gunship_attack_run),
    PORT_FN(0x8011A094, St05_gunship_turn),
    PORT_FN(0x8011A194, St05_gunship_crash))
