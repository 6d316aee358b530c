// Stage 05's gesture actor: a model figure that stands in place and acts
// out the behaviour the stage's event logic writes into it (idle, three
// one-shot gestures, turning to face the player and then looking at him,
// talking while the text prints). A 960-byte work.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_gesture_actor_init(module_instance* m, uint32_t work);
uint32_t St05_gesture_actor_main(module_instance* m, uint32_t work);
uint32_t St05_gesture_anim19(module_instance* m, uint32_t work);
uint32_t St05_gesture_anim17_flag(module_instance* m, uint32_t work);
uint32_t St05_gesture_anim18(module_instance* m, uint32_t work);
uint32_t St05_gesture_face_player(module_instance* m, uint32_t work);

}  // namespace q5_st05
