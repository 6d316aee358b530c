// Stage 10's event talker: a standing character facing a point ahead of
// its placement; talked to, it starts its event, faces the player through
// it with gestures now and then, and turns back home afterwards.
#pragma once

#include "src/q5_st10/prelude.h"

namespace q5_st10 {

// State 0: model, scale, home point 256 ahead, state 1; runs the main
// routine once.
uint32_t St10_talker_init(module_instance* m, uint32_t work);
// State 1, every frame: saves the previous pose, draws the random number,
// checks the talk, runs the behaviour, animates, shadow and draw list.
uint32_t St10_talker_main(module_instance* m, uint32_t work);
// Behaviour 0: turns to the home point, then enables talk.
uint32_t St10_talker_home(module_instance* m, uint32_t work);
// Behaviour 1: faces the player through the event with gestures; asks for
// behaviour 0 once no event runs.
uint32_t St10_talker_attend(module_instance* m, uint32_t work);
// The talk check entered by address: reports 1.
uint32_t St10_talker_talk(module_instance* m, uint32_t work);

}  // namespace q5_st10
