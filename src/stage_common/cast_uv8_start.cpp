#include "src/stage_common/cast_uv8_start.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Cast_uv_block, byte form: the channels' script words, and per channel the
// cell and shown bytes (one halfword) and the index byte.
constexpr uint32_t kScriptA = 4, kScriptB = 8;
constexpr uint32_t kChannelA = 12, kChannelB = 15;
constexpr uint32_t kIndex = 2;
constexpr uint32_t kCell0NotShown = 0xFF00;  // cell 0, shown 255

uint32_t start(module_instance* m, uint32_t table, uint32_t script, uint32_t channel,
               uint32_t b) {
  fn_frame f(m);
  port::store_u16(m, channel, kCell0NotShown);
  store_u8(m, channel + kIndex, 0);
  store_u32(m, script, load_u32(m, table + 4 * b));
  return 0;
}

}  // namespace

// Starts channel A of a face-cell script block with script n of the copy's table.
uint32_t Cast_uv_script8_start_a(module_instance* m, const cast_uv8_table& c, uint32_t block,
                                 uint32_t b) {
  return start(m, c.table, block + kScriptA, block + kChannelA, b);
}

// Starts channel B of a face-cell script block with script n of the copy's table.
uint32_t Cast_uv_script8_start_b(module_instance* m, const cast_uv8_table& c, uint32_t block,
                                 uint32_t b) {
  return start(m, c.table, block + kScriptB, block + kChannelB, b);
}

// The same start of channel A reached by address, which passes the actor's work first.
uint32_t Cast_uv_script8_start_a_entry(module_instance* m, const cast_uv8_table& c,
                                       uint32_t work, uint32_t block, uint32_t b) {
  (void)work;
  return Cast_uv_script8_start_a(m, c, block, b);
}

// The same start of channel B reached by address, which passes the actor's work first.
uint32_t Cast_uv_script8_start_b_entry(module_instance* m, const cast_uv8_table& c,
                                       uint32_t work, uint32_t block, uint32_t b) {
  (void)work;
  return Cast_uv_script8_start_b(m, c, block, b);
}

// Poses the model from its current frame and rebuilds its part matrices.
uint32_t Obj_pose_refresh(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80033A28(m, work);
  func_8003346C(m, work);
  return 0;
}

}  // namespace stage_common
