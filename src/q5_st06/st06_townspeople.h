// The square's talking figures built on the plain townsperson: its sets'
// records, the set-up and wait the fund collector shares, and the small
// steps of a conversation.
#pragma once

#include <cstdint>

#include "src/q5_st06/imports.h"

namespace q5_st06 {

// One set's tables and data: the routines by subtype (+3, masked), the
// states of each kind, the talk zones, the heading toward the player in
// the current conversation, the model scale, the talk request's flags and
// the byte that marks a conversation (draw mode 3).
struct talker_set {
  uint32_t routines;
  uint32_t move_states;
  uint32_t talk_states;
  uint32_t move_zone;  // 0: the moving kind cannot be addressed
  uint32_t talk_zone;
  uint32_t target_heading;
  uint16_t scale;
  uint32_t talk_flags;
  uint8_t subtype_mask;
  uint32_t talking;
};

uint32_t St06_talker_main(module_instance* m, const talker_set& c, uint32_t work);
uint32_t St06_talker_talk_dispatch(module_instance* m, const talker_set& c, uint32_t work);
uint32_t St06_talker_talk_init(module_instance* m, const talker_set& c, uint32_t work);
uint32_t St06_talker_wait(module_instance* m, const talker_set& c, uint32_t work);

// Restarts the animation asked for by +13 (+14), else steps the animation.
void talker_idle_step(module_instance* m, uint32_t work);
// Turns toward `target` by at most +100; true once facing it with no
// camera move under way (else the animation steps).
bool talker_turned_to(module_instance* m, uint32_t work, uint32_t target);
// The player free again after a conversation.
void talker_release_player(module_instance* m);

}  // namespace q5_st06
