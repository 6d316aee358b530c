// The field stages' scene casts whose model parts switch texture cells by
// frame-stepped scripts: the halfword scripts of a cast actor's block (the
// entry at the current index examined), the cast actor mains around them,
// the model actor that only animates, and the start of the two global byte
// scripts that feed the player's cell bytes. Each copy reads its own tables.
#pragma once

#include "src/stage_common/cast_uv.h"

namespace stage_common {

// A cast actor's behaviour (or state) routines.
struct cast_actor_tables {
  uint32_t routines;
};

// The global byte scripts: the two channels' script tables and the block.
struct cast_uv_global_tables {
  uint32_t table_a, table_b;
  cast_uv_face_block block;
};

uint32_t Cast_uv_script16_step_51x55(module_instance* m, uint32_t work, uint32_t block);
uint32_t Cast_uv_actor16_main(module_instance* m, const cast_actor_tables& c, uint32_t work);
uint32_t Cast_uv_actor8_main(module_instance* m, const cast_actor_tables& c, uint32_t work);
uint32_t Cast_model_actor_main(module_instance* m, uint32_t work);
uint32_t Cast_uv_global_start(module_instance* m, const cast_uv_global_tables& c, uint32_t n);

}  // namespace stage_common
