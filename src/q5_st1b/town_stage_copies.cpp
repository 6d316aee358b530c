// q5_st1b's copies of the stage library's town stage framework.
#include "src/q5_st1b/st1b_events.h"
#include "src/stage_common/town/town_stage.h"

using namespace stage_common;

using namespace q5_st1b;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80101C00, Event_scene_setup7, kSt1bScene1))
