// The scene objects stages 03 and 13 share: the checkpoint actor (holds the
// player, plays its sprite animation, puts up the checkpoint's prompt), the
// resting actor (holds the player, two text windows, a sound, the life
// refilled), the sprite-frame animator both use, and a five-channel
// texture-cell event work.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's overlay data: the animation lists by +12, the sheet frame by
// subtype, the 8-byte frame records, the texture-cell lists (58 bytes per
// channel), base U bytes (four per channel), sheet record and resource
// choice per channel.
struct event_actor_tables {
  uint32_t anims;
  uint32_t frame_select;
  uint32_t frames;
  uint32_t cell_lists;
  uint32_t base_u;
  uint32_t entries;
  uint32_t resources;
};

uint32_t Event_ready_actor_run(module_instance* m, const event_actor_tables& c, uint32_t work);
uint32_t Event_rest_actor_run(module_instance* m, uint32_t work);
uint32_t Sprite_frame_anim_step(module_instance* m, const event_actor_tables& c, uint32_t work);
uint32_t Tex_cells_init(module_instance* m, const event_actor_tables& c, uint32_t work);
uint32_t Tex_cells_run(module_instance* m, const event_actor_tables& c, uint32_t work);

}  // namespace stage_common
