// q5_st0c's copies of the stage library's field stage framework.
#include "src/q5_st0c/st0c_room_events.h"
#include "src/stage_common/field/field_stage.h"

using namespace stage_common;
using namespace q5_st0c;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x80100DE8, Stage_room_event_init2, kRoomEvents))
