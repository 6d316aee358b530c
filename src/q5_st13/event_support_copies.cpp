// q5_st13's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

using namespace stage_common;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x801139A8, Event_step_call),
    PORT_FN(0x80114138, Event_wait_flag_1549),
    PORT_FN(0x801144F4, Event_ready_request),
    PORT_FN(0x8011459C, Event_ready_test),
    PORT_FN(0x801149A8, Event_wait_flag_1548))
