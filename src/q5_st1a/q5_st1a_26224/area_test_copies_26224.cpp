// q5_st1a's copy of the player area test.
#include "src/stage_common/area_test.h"

using namespace stage_common;

PORT_GAME_FILE(area_test_copies_26224,
    PORT_FN(0x8012C1C0, Pl00_in_area_rect))
