// q5_st09's start of the stage's 80-byte object from an event.
#include "src/stage_common/obj_place.h"

PORT_GAME_FILE(eve_obj80_copies,
    PORT_FN(0x8011A440, stage_common::Eve_obj80_start))
