// The exit point of the lake and harbour: a model the player talks to in
// order to leave. It shows an optional message, checks an optional
// scenario flag, fades the screen, sets an optional flag and writes the
// stage-change request of its destination, then removes itself; refused,
// it lets the player go and waits to be talked to again. Each copy reads
// its own tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's overlay data word for the work, and its tables by exit index
// (0x7FFFFFFF: none): message, flag to set, destination record, flag
// required.
struct exit_point_tables {
  uint32_t data;
  uint32_t messages, flags_set, destinations, flags_required;
};

uint32_t Exit_point_init(module_instance* m, const exit_point_tables& c, uint32_t work,
                         uint32_t block);
uint32_t Exit_point_run(module_instance* m, const exit_point_tables& c, uint32_t work);

}  // namespace stage_common
