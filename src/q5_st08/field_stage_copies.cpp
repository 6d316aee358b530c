// q5_st08's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

using namespace stage_common;

PORT_GAME_FILE(field_stage_copies,
    PORT_FN(0x80100708, Map_part_trigger6),
    PORT_FN(0x80102158, Event_step_fade_wait))
