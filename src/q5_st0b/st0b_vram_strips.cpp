// Stage 0B's texture strip shifter: four strips of video memory copied
// each frame, wrapped at a moving offset, into the texture area above
// them.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using port::store_u16;

struct strip {
  uint32_t offset_byte;
  int16_t sx, sy, w, h;
  int16_t dx, dy;
  uint32_t step;
  uint32_t restart;
};
constexpr strip kStrips[] = {
    {10, 720, 320, 16, 64, 720, 256, 2, 62},
    {11, 712, 288, 8, 32, 712, 256, 1, 31},
    {12, 880, 320, 16, 64, 880, 256, 2, 62},
    {13, 872, 352, 8, 32, 872, 320, 1, 31},
};

constexpr uint32_t kMovePrimBytes = 24;
// The ordering-table entry the moves go into.
constexpr int32_t kStripOtEntry = 6;
// The frame: the rectangle {x, y, w, h}.
constexpr uint32_t kRect = 0, kFrameBytes = 16;

void queue_move(module_instance* m, uint32_t rect, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t dx, int32_t dy) {
  const uint32_t prim = kapu::prim_take(m, kMovePrimBytes);
  store_u16(m, rect + 0, uint32_t(x));
  store_u16(m, rect + 2, uint32_t(y));
  store_u16(m, rect + 4, uint32_t(w));
  store_u16(m, rect + 6, uint32_t(h));
  SetDrawMove(m, prim, rect, uint32_t(dx), uint32_t(dy));
  kapu::ot_link(m, kapu::ot_entry(m, kStripOtEntry), prim);
}

constexpr field<uint8_t> kStrip4{13};
// The spare byte +9 and strips 1 to 3's offsets, cleared in one store.
constexpr field<uint32_t> kSpareAndStrips{9};

}  // namespace

// All four offsets 0, then shifting.
uint32_t Vram_strip_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kStrip4, 0);
  store_u32(m, work + kSpareAndStrips.offset, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// For each strip: the source's rows o.. to the destination's top, and,
// while o is not 0, its first o rows to the destination's bottom; then the
// offset steps down, from 0 back to its top.
uint32_t Vram_strip_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t rect = f.local(kRect);
  store_u32(m, rect, 0);
  store_u32(m, rect + 4, 0);
  for (const strip& s : kStrips) {
    uint32_t o = port::load_u8(m, work + s.offset_byte);
    queue_move(m, rect, s.sx, s.sy + int32_t(o), s.w, s.h - int32_t(o), s.dx, s.dy);
    if (o != 0) {
      queue_move(m, rect, s.sx, s.sy, s.w, int32_t(o), s.dx, s.sy - int32_t(o));
      o -= s.step;
    } else {
      o = s.restart;
    }
    port::store_u8(m, work + s.offset_byte, o);
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_vram_strips,
    PORT_FN(0x80117F0C, Vram_strip_init),
    PORT_FN(0x80117F30, Vram_strip_step))
