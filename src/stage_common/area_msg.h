// The area messages of the ruins stages 0E and 14: an event object of room
// state 3 that shows each of six floor areas' message the first time the
// player walks in, once per stage load (the shown mask in the stage-local
// words); areas 0 and 1 in window 0 holding the player, areas 2 to 5 in
// window 4.
//
// Its tables (stage data): states by +8 (0 init, 1 behaviour dispatch, 2
// free), behaviours by +9 (0 check, 1 show0, 2 show4), and by area: the
// condition routine, the cell rectangle, the silencing flag, the message.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common::area_msg {

uint32_t Area_msg_init(module_instance* m, uint32_t work);
uint32_t Area_msg_check(module_instance* m, uint32_t work);
uint32_t Area_msg_show0(module_instance* m, uint32_t work);
uint32_t Area_msg_show4(module_instance* m, uint32_t work);
uint32_t Area_msg_rect_test(module_instance* m, uint32_t work, uint32_t rect);
uint32_t Area_msg_cond_flags(module_instance* m, uint32_t work);
uint32_t Area_msg_cond_true(module_instance* m, uint32_t work);

}  // namespace stage_common::area_msg
