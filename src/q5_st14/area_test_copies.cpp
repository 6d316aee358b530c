// q5_st14's copy of the player area test.
#include "src/stage_common/area_test.h"

using namespace stage_common;

PORT_GAME_FILE(area_test_copies,
    PORT_FN(0x801006DC, Pl00_in_area_rect))
