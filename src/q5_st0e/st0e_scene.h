// Stage 0E's face-actor scene after its set-up: the cut that plays until
// its script runs out or the player skips it, the close that hands the
// player back, and the script step that holds the actor's animation.
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

// Scene state 1: runs the current script step under the camera path; the
// script's end (fade 20) or a skip (fade 8, the second cast member sent
// off while it is still live) moves on to the close.
uint32_t Cast_room_play(module_instance* m, uint32_t event);
// Scene state 2, once the fade is over, one step a frame: releases the
// face actor; gives the camera and the player back; lets the room's
// objects run again, records the scene and ends the event.
uint32_t Cast_room_end(module_instance* m, uint32_t event);
// Script step: on its first frame the face actor takes behaviour 5 and
// holds its animation; at frame 50 the animation runs again.
uint32_t Cast_face_cue_hold(module_instance* m, uint32_t event);

}  // namespace q5_st0e
