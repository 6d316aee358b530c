// q5_st1a's room set-up, room routines and change of room, and the empty
// routines its room tables may name.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_rooms.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_rooms_copies,
    PORT_FN(0x80100768, St1a_room_init),
    PORT_FN(0x8010097C, Stage_room_work_clear),
    PORT_FN(0x801009E0, St1a_room_counter_wait),
    PORT_FN(0x80100A80, St1a_room_cell_watch),
    PORT_FN(0x80100B70, St1a_room_group_watch),
    PORT_FN(0x80100C24, Stage_room_event0_test),
    PORT_FN(0x80100C54, Obj_nop),
    PORT_FN(0x80100C5C, Stage_room_event0_test),
    PORT_FN(0x80100C8C, Obj_nop),
    PORT_FN(0x80100C94, Obj_nop),
    PORT_FN(0x80100C9C, Obj_nop),
    PORT_FN(0x80100CBC, Obj_nop),
    PORT_FN(0x80100CC4, Obj_nop),
    PORT_FN(0x80100CCC, Obj_nop),
    PORT_FN(0x80100CD4, St1a_room_flag88_watch),
    PORT_FN(0x80100DB8, Obj_nop),
    PORT_FN(0x80102590, Stage_change_to_1A))
