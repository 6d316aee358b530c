// The field people's action pick: at the end of an action a person draws
// its next one (walk on, stand, turn back) from its flags' row of the
// choice table, with the speed, heading, animation and duration that go
// with it. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The choice table (four rows of 16 action codes), the walk speeds (a byte
// per class) and the three 16-byte duration tables: walking on (also the
// turn back that cannot be taken), standing, turning back.
struct npc_action_tables {
  uint32_t choices;
  uint32_t speeds;
  uint32_t walk_durations;
  uint32_t stand_durations;
  uint32_t turn_durations;
};

uint32_t Npc_action_pick(module_instance* m, const npc_action_tables& c, uint32_t work);
// The second compiled form behaves the same on its own tables.
constexpr auto Npc_action_pick2 = Npc_action_pick;

}  // namespace stage_common
