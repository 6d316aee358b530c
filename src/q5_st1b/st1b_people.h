// Stage 1B's own talking people: the greeter, which holds the player, turns
// the two of them face to face, says its message and hands its work over to
// the next routine of its class; and the question NPC, whose answer 0 ends
// it for good and runs the room's entry again.
#pragma once

#include "src/q5_st1b/prelude.h"
#include "src/stage_common/walkers.h"

namespace q5_st1b {

// The question NPC's talk point the camera looks at, which the stage's
// facing talk start (its Npc_talk_face_start2, 0x80107114) reads.
constexpr talk_point kSt1bQuestionTalkPoint{0x80113E74};

// Previous position, the state routine, the shadow, the animation tick
// after a first frame.
uint32_t St1b_greeter_main(module_instance* m, uint32_t work);
// The turn speed toward the player, the model, the ground; state 1.
uint32_t St1b_greeter_init(module_instance* m, uint32_t work);
// Hold, camera, turns, message 53, release and hand-over.
uint32_t St1b_greeter_talk(module_instance* m, uint32_t work);
// Waits to be addressed, talks, then by the answer waits again or ends.
uint32_t St1b_question_npc_main(module_instance* m, uint32_t work);
uint32_t St1b_question_npc_init(module_instance* m, uint32_t work);

}  // namespace q5_st1b
