// Downtown's two texture-cell animators, event works that rewrite texture
// coordinates inside a loaded data block by small per-channel scripts: the
// strip's five channels slide along cells 48 texels wide, the grid's two
// channels jump between 64 x 48 cells in four columns.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {

namespace {

// Scripts: 29 two-byte records {cell, frames} per channel, cell 255 ends.
constexpr uint32_t kScriptBytes = 58;
constexpr uint32_t kScriptEnd = 255;
constexpr uint32_t kQuadBytes = 8;
constexpr uint32_t kCorners = 4;
constexpr uint32_t kSpriteRecordBytes = 16;
constexpr field<uint32_t> kSpriteQuads{8};

struct animator {
  uint32_t block_id;
  field<uint32_t> block;
  uint32_t channels;
  uint32_t scripts;
  uint32_t steps, frames;  // the channels' bytes in the work
  uint32_t sprite_frame;
};
constexpr field<uint32_t> kStripBlock{32};  // the strip's and the grid's loaded blocks
constexpr field<uint32_t> kGridBlock{28};
constexpr animator kStrip{0x40100, kStripBlock, 5, 0x80118344, 20, 25, 6};
constexpr animator kGrid{0x30100, kGridBlock, 2, 0x80118484, 20, 22, 5};

// Base coordinates: four bytes a channel, one a corner.
constexpr uint32_t kStripBaseU = 0x80118468;
constexpr uint32_t kGridBaseU = 0x801184F8;
constexpr uint32_t kGridBaseV = 0x80118500;
constexpr uint32_t kStripCellWidth = 48;
constexpr uint32_t kGridColumns = 4, kGridCellWidth = 64, kGridCellHeight = 48;

uint32_t script_of(const animator& a, uint32_t channel) {
  return a.scripts + kScriptBytes * channel;
}

uint32_t setup(module_instance* m, const animator& a, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t block = func_8003AC24(m, a.block_id);
  w.set(a.block, block);
  if (block == 0) {  // no such block: the work goes, the state stays 0
    Close_EVE_WORK(m, work);
    return 0;
  }
  for (uint32_t i = 0; i < a.channels; ++i) store_u8(m, work + a.steps + i, 0);
  // Record 0's cell shows only once the script has wrapped.
  for (uint32_t i = 0; i < a.channels; ++i)
    store_u8(m, work + a.frames + i, load_u8(m, script_of(a, i) + 1));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Counts channel i's frame down; at 0 the next record. The new cell, or -1
// while the record lasts.
int32_t channel_step(module_instance* m, const animator& a, uint32_t work, uint32_t i) {
  // QUIRK: the count is a byte; a frames byte of 0 wraps to 255 first and
  // holds its record for 256 frames.
  const uint32_t left = (load_u8(m, work + a.frames + i) - 1) & 0xFF;
  store_u8(m, work + a.frames + i, left);
  if (left != 0) return -1;
  const uint32_t script = script_of(a, i);
  uint32_t step = load_u8(m, work + a.steps + i) + 1;
  if (load_u8(m, script + 2 * step) == kScriptEnd) step = 0;
  store_u8(m, work + a.steps + i, step);
  store_u8(m, work + a.frames + i, load_u8(m, script + 2 * step + 1));
  return int32_t(load_u8(m, script + 2 * step));
}

// The quad table of the block's entry 0 at the animator's frame.
uint32_t quads(module_instance* m, const animator& a, uint32_t work, uint32_t record) {
  func_8002DC84(m, record, guest_rec{m, work}.get(a.block), 0, a.sprite_frame);
  return guest_rec{m, record}.get(kSpriteQuads);
}

}  // namespace

// The strip's set-up: its data block, the channels at record 0.
uint32_t St08_uv_strip_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return setup(m, kStrip, work);
}

// The strip each frame: a channel whose record ends moves its quad's u to
// the new cell (cell x 48 + base, modulo 256); v stays.
uint32_t St08_uv_strip_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kSpriteRecordBytes + kQuadBytes);
  const uint32_t record = f.local(0), quad = f.local(kSpriteRecordBytes);
  const uint32_t table = quads(m, kStrip, work, record);
  for (uint32_t i = 0; i < kStrip.channels; ++i) {
    const int32_t cell = channel_step(m, kStrip, work, i);
    if (cell < 0) continue;
    func_8002DD1C(m, quad, table, i);
    // QUIRK: byte sums; cells of 6 and more wrap around the 256 texels.
    for (uint32_t k = 0; k < kCorners; ++k)
      store_u8(m, quad + 2 * k,
               uint32_t(cell) * kStripCellWidth + load_u8(m, kStripBaseU + 4 * i + k));
    func_8002DE04(m, table, i, quad);
  }
  return 0;
}

// The grid's set-up: its data block, the channels at record 0.
uint32_t St08_uv_grid_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return setup(m, kGrid, work);
}

// The grid each frame: a channel whose record ends moves its quad to the
// new cell's column (cell mod 4) and row (cell div 4), modulo 256.
uint32_t St08_uv_grid_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kSpriteRecordBytes + kQuadBytes);
  const uint32_t record = f.local(0), quad = f.local(kSpriteRecordBytes);
  for (uint32_t i = 0; i < kGrid.channels; ++i) {
    const int32_t cell = channel_step(m, kGrid, work, i);
    if (cell < 0) continue;
    const uint32_t table = quads(m, kGrid, work, record);
    func_8002DD1C(m, quad, table, i);
    const uint32_t c = uint32_t(cell);
    for (uint32_t k = 0; k < kCorners; ++k) {
      store_u8(m, quad + 2 * k,
               (c % kGridColumns) * kGridCellWidth + load_u8(m, kGridBaseU + 4 * i + k));
      store_u8(m, quad + 2 * k + 1,
               (c / kGridColumns) * kGridCellHeight + load_u8(m, kGridBaseV + 4 * i + k));
    }
    func_8002DE04(m, table, i, quad);
  }
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;
using stage_common::Obj_state_dispatch;

namespace q5_st08 {
namespace {
// The two animators' set-up and running states.
constexpr stage_common::state_table kStripStates{0x8011847C};
constexpr stage_common::state_table kGridStates{0x80118508};
}  // namespace
}  // namespace q5_st08

PORT_GAME_FILE(st08_uv_anim,
    PORT_LIB_FN(0x801119F0, Obj_state_dispatch, kStripStates),
    PORT_FN(0x80111A2C, St08_uv_strip_setup),
    PORT_FN(0x80111B08, St08_uv_strip_run),
    PORT_LIB_FN(0x80111D24, Obj_state_dispatch, kGridStates),
    PORT_FN(0x80111D60, St08_uv_grid_setup),
    PORT_FN(0x80111E3C, St08_uv_grid_run))
