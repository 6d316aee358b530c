// q5_st19's room event init and its empty room routine.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/field_stage.h"
#include "src/q5_st19/st19_rooms.h"

using namespace stage_common;

using namespace q5_st19;

PORT_GAME_FILE(st19_rooms_copies,
    PORT_LIB_FN(0x80100780, Stage_room_event_init2, kSt19RoomEvents),
    PORT_FN(0x8010094C, Obj_nop))
