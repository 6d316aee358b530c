// The byte face block's channel starts: script b of the copy's table on
// channel A or B, from entry 0, its shown cell 255 so the next step shows
// whatever cell it reaches. The guest entries take the actor's work first
// and leave it unused.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The copy's script table of the channel.
struct cast_uv8_table {
  uint32_t table;
};

uint32_t Cast_uv_script8_start_a(module_instance* m, const cast_uv8_table& c, uint32_t block,
                                 uint32_t b);
uint32_t Cast_uv_script8_start_b(module_instance* m, const cast_uv8_table& c, uint32_t block,
                                 uint32_t b);
uint32_t Cast_uv_script8_start_a_entry(module_instance* m, const cast_uv8_table& c,
                                       uint32_t work, uint32_t block, uint32_t b);
uint32_t Cast_uv_script8_start_b_entry(module_instance* m, const cast_uv8_table& c,
                                       uint32_t work, uint32_t block, uint32_t b);

// Poses the model from its current frame and rebuilds the part matrices;
// the animation does not advance.
uint32_t Obj_pose_refresh(module_instance* m, uint32_t work);

}  // namespace stage_common
