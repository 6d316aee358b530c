// Stage 05's street figures: the talking townsperson whose answer follows
// the story flags, the bystander and the head-turning watcher whose
// behaviours the stage's events choose (960-byte works).
#pragma once

#include "src/q5_st05/prelude.h"
#include "src/stage_common/walkers.h"

namespace q5_st05 {

// The talk point the townsperson's talk start aims the camera at.
constexpr talk_point kTalkerPoint{0x80137F68};

uint32_t St05_talker_main(module_instance* m, uint32_t work);
uint32_t St05_talker_talk(module_instance* m, uint32_t work);
uint32_t St05_talker_init(module_instance* m, uint32_t work);
uint32_t St05_talker_message(module_instance* m);

uint32_t St05_bystander_init(module_instance* m, uint32_t work);
uint32_t St05_bystander_main(module_instance* m, uint32_t work);
uint32_t St05_bystander_fidget(module_instance* m, uint32_t work);
uint32_t St05_bystander_turn_to_mark(module_instance* m, uint32_t work);
uint32_t St05_bystander_walk_to_mark(module_instance* m, uint32_t work);

uint32_t St05_watcher_init(module_instance* m, uint32_t work);
uint32_t St05_watcher_main(module_instance* m, uint32_t work);
uint32_t St05_watcher_track(module_instance* m, uint32_t work);

}  // namespace q5_st05
