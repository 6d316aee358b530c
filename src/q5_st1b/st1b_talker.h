// Stage 1B's standing talker, a 1444-byte work: it idles and gestures after
// random waits; addressed, it turns to the player at an eighth of the angle
// a frame, says its message, gestures on the script's cue and turns back
// unless scenario flag 78 holds it; its face shows cell 0.
#pragma once

#include "src/q5_st1b/prelude.h"

namespace q5_st1b {

uint32_t St1b_talker_main(module_instance* m, uint32_t work);
uint32_t St1b_talker_init(module_instance* m, uint32_t work);
uint32_t St1b_talker_run(module_instance* m, uint32_t work);
// Idle sub-states 0 and 1: pick the wait, count it, then the gesture.
uint32_t St1b_talker_wait_set(module_instance* m, uint32_t work);
uint32_t St1b_talker_wait(module_instance* m, uint32_t work);
// Talk mode: the sub-state routine by +1251, and sub-states 0 to 3.
uint32_t St1b_talker_talk_dispatch(module_instance* m, uint32_t work);
uint32_t St1b_talker_talk_begin(module_instance* m, uint32_t work);
uint32_t St1b_talker_talk_face(module_instance* m, uint32_t work);
uint32_t St1b_talker_talk_gesture(module_instance* m, uint32_t work);
uint32_t St1b_talker_turn_back(module_instance* m, uint32_t work);
// Talk mode when the player addresses the talker.
uint32_t St1b_talker_talk_check(module_instance* m, uint32_t work);

}  // namespace q5_st1b
