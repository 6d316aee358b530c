// Stage 0F's talking actors of the city hall: the talker that turns to the
// player, speaks a message chosen by the story flags and turns back home,
// and the story talker whose chooser moves the city hall's story on, with
// its one-off greeting and the call it makes by itself.
#pragma once

#include "src/stage_common/walkers.h"
#include "src/q5_st0f/prelude.h"

namespace q5_st0f {

// The talker's routine (step +9): set-up, wait to be addressed, turn and
// ask, wait for the talk, turn back home and release the player.
uint32_t Hall_talker_run(module_instance* m, uint32_t work);
uint32_t Hall_talker_init(module_instance* m, uint32_t work);
// The talker's message by the story flags.
uint32_t Hall_talker_msg_pick(module_instance* m);
// The story talker's routines (step +8): the general talk, the greeting
// (message 1, once) and the call it makes by itself (message 33).
uint32_t Hall_story_talk_run(module_instance* m, uint32_t work);
uint32_t Hall_story_intro_run(module_instance* m, uint32_t work);
uint32_t Hall_story_call_run(module_instance* m, uint32_t work);
uint32_t Hall_story_init(module_instance* m, uint32_t work);
// The story chooser: the message, moving the story flags on.
uint32_t Hall_story_msg_pick(module_instance* m);
// Flag 30 with map state (6, 288) at 3; flag 39 with map state (5, 38) at 3.
uint32_t Hall_story_cond1(module_instance* m);
uint32_t Hall_story_cond2(module_instance* m);

// The talk camera points of the hall's talkers and its story actor: the
// talkers' routines and the rows of the library's talk start share them.
inline constexpr talk_point kTalkerPoint{0x801061A0};
inline constexpr talk_point kStoryPoint{0x801061B0};

}  // namespace q5_st0f
