/*
 * Takes packets from the running primitive pointer and links them into one ordering-table entry,
 * chiefly a screen-sized grey tile with its draw mode; a packet's tag length must be written
 * before linking.
 */
#include "src/stage_common/gate_scene_kit.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"

namespace stage_common::gate_scene {

void scene_ot_add(module_instance* m, uint32_t prim) {
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kSceneOtEntry;
  const uint32_t head = load_u32(m, entry);
  // The packet keeps its own length bits and points at the old head, so the last one added is
  // drawn first.
  store_u32(m, prim, (load_u32(m, prim) & kapu::kTagLenMask) | (head & kapu::kTagLinkMask));
  store_u32(m, entry, (head & kapu::kTagLenMask) | (prim & kapu::kTagLinkMask));
}

uint32_t scene_prim_take(module_instance* m, uint32_t bytes) {
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, p + bytes);
  return p;
}

void scene_grey_tile(module_instance* m, uint32_t level, uint32_t page, uint32_t tile_bytes,
                     uint32_t mode_bytes) {
  // Without the mask, a level of 0x140 would spill into the command byte; here it becomes 0x40.
  const uint32_t l = level & 0xFF;
  const uint32_t tile = scene_prim_take(m, tile_bytes);
  store_u32(m, tile, kGreyTileWords << 24);
  store_u32(m, tile + 4, kGreyTileCommand << 24 | l << 16 | l << 8 | l);
  store_u32(m, tile + 8, 0);
  store_u32(m, tile + 12, uint32_t(kapu::kScreenH) << 16 | uint32_t(kapu::kScreenW));
  const uint32_t mode = scene_prim_take(m, mode_bytes);
  SetDrawMode(m, mode, 0, 0, page, 0);
  scene_ot_add(m, tile);
  // Added after the tile so that the GPU meets the draw mode first.
  scene_ot_add(m, mode);
}

void scene_camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

}  // namespace stage_common::gate_scene
