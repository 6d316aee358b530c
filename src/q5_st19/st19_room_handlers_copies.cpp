// q5_st19's own room handlers: spawn lists and ended slots, the first-visit
// event and the finale after the walking machine's wreck.
#include "src/q5_st19/st19_room_handlers.h"

using namespace stage_common;

PORT_GAME_FILE(st19_room_handlers_copies,
    PORT_FN(0x80100AD0, St19_room_spawn_end2),
    PORT_FN(0x80100B2C, St19_room_finale),
    PORT_FN(0x80100C6C, St19_room_event65),
    PORT_FN(0x80100CD0, St19_room_spawn_by_flag),
    PORT_FN(0x80100D34, St19_room_spawn_end_by_flag))
