// q5_st0d's copies of the stage library's field stage framework.
#include "src/q5_st0d/st0d_room_events.h"
#include "src/stage_common/field/field_stage.h"

using namespace stage_common;
using namespace q5_st0d;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x80100358, Stage_room_event_init2, kRoomEvents))
