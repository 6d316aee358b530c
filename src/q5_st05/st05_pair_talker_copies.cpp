// q5_st05's paired townsperson: its frame, set-up, idle steps, scripted
// sequence, walk away, pose and conversation.
#include "src/q5_st05/st05_pair_talker.h"

using namespace stage_common::st05;

PORT_GAME_FILE(st05_pair_talker_copies,
    PORT_FN(0x8011DDF8, St05_pair_talker_main),
    PORT_FN(0x8011DE74, St05_pair_talker_init),
    PORT_FN(0x8011DFD4, St05_pair_talker_idle),
    PORT_FN(0x8011E334, St05_pair_talker_sequence),
    PORT_FN(0x8011E490, St05_pair_talker_walk_off),
    PORT_FN(0x8011E704, St05_pair_talker_pose),
    PORT_FN(0x8011E750, St05_pair_talker_talk))
