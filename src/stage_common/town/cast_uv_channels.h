// Cue-driven texture-cell channels of the event-scene casts: a set of two
// channels (A, B) in overlay variables, each playing a script of cell
// records started by cues that match the event timeline. A cell rewrites
// the texture coordinates of the channel's displayed model part from its
// template part, shifted to the cell's place in the set's grid.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// One channel's overlay variables: the current script record, the frames it
// has been shown, the next cue, the script table by script number, and the
// model parts (displayed part low, template part high).
struct cast_uv_cue_channel {
  uint32_t script;
  uint32_t counter;
  uint32_t cue;
  uint32_t table;
  uint32_t parts;
};

// A channel set: both channels and the texture sheet's grid of cells.
struct cast_uv_channel_set {
  cast_uv_cue_channel a;
  cast_uv_cue_channel b;
  uint32_t width;
  uint32_t height;
  uint32_t columns;
};

// Shows the cell of channel A's (B's) current record and restarts its count.
uint32_t Cast_uv_cell_set_a(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
uint32_t Cast_uv_cell_set_b(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
constexpr auto Cast_uv_cell_set_51x55 = Cast_uv_cell_set_a;
constexpr auto Cast_uv_cell_set_51x55b = Cast_uv_cell_set_b;
constexpr auto Cast_uv_cell_set_42x64 = Cast_uv_cell_set_a;
constexpr auto Cast_uv_cell_set_42x64b = Cast_uv_cell_set_b;
constexpr auto Cast_uv_cell_set_42x51 = Cast_uv_cell_set_a;
constexpr auto Cast_uv_cell_set_42x51b = Cast_uv_cell_set_b;
constexpr auto Cast_uv_cell_set_51x55c = Cast_uv_cell_set_a;
constexpr auto Cast_uv_cell_set_51x55cb = Cast_uv_cell_set_b;
// Advances both channels' scripts by one frame.
uint32_t Cast_uv_channels_step(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
// Takes each channel's next cue when the timeline is exactly on it, then steps.
uint32_t Cast_uv_channels_sync(module_instance* m, const cast_uv_channel_set& c, uint32_t work);
constexpr auto Cast_uv_channels_sync2 = Cast_uv_channels_sync;

}  // namespace stage_common
