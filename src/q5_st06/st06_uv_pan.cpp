// The square's flowing texture: twelve frames of a loaded sprite sheet
// (eight of its first entry, four of its second) have their U coordinates
// moved one texel a frame inside a 32-texel window, so whatever is drawn
// from them slides.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u8;

constexpr uint32_t kSheetId = 0x200000;
constexpr uint32_t kFrames = 0x8012BB18;  // frames panned
constexpr field<uint32_t> kSheet{28};
constexpr uint32_t kRecordMode = 2;
constexpr field<uint32_t> kRecordTable{8};
constexpr uint32_t kWindowEnd = 0xA0, kWindowBits = 0xE0;
constexpr uint32_t kStepOn = 1, kStepBack = 225;  // -31 in a byte

// The frame table of the sheet's entry `entry`, through the animation
// record at `record`.
uint32_t entry_table(module_instance* m, uint32_t sheet, uint32_t entry, uint32_t record) {
  func_8002DC84(m, record, sheet, entry, kRecordMode);
  return guest_rec{m, record}.get(kRecordTable);
}

// Adds `step` to the four U bytes of frames 0 .. count - 1 of a frame
// table.
void pan_frames(module_instance* m, uint32_t table, uint32_t count, uint32_t step,
                uint32_t frame) {
  for (uint32_t n = 0; n < count; ++n) {
    func_8002DD1C(m, frame, table, n);
    for (uint32_t c = 0; c < 8; c += 2) store_u8(m, frame + c, load_u8(m, frame + c) + step);
    func_8002DE04(m, table, n, frame);
  }
}

}  // namespace

// State 0: finds the sheet and starts the count.
uint32_t St06_uv_pan_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSheet, func_8003AC24(m, kSheetId));
  port::store_u32(m, kFrames, 0);
  w.set(kapu::kObjState, 1);
  return 0;
}

// State 1: one texel right a frame up to 0xA0, then 31 back, decided by
// frame 0 of the first entry and applied to all twelve frames.
uint32_t St06_uv_pan_run(module_instance* m, uint32_t work) {
  fn_frame f(m, 24);
  const uint32_t sheet = guest_rec{m, work}.get(kSheet);
  // MENDED: without its sheet the pan read the directory's empty entry as
  // a sheet at address 0; it now does nothing
  // (St06UvPanTest.WithoutTheSheetNothingMoves).
  if (sheet == 0) return 0;
  port::store_u32(m, kFrames, load_u32(m, kFrames) + 1);
  const uint32_t record = f.local(0), frame = f.local(16);
  // The first entry's table is looked up once, for the step and its frames.
  const uint32_t first = entry_table(m, sheet, 0, record);
  func_8002DD1C(m, frame, first, 0);
  const uint32_t step = (load_u8(m, frame) & kWindowBits) < kWindowEnd ? kStepOn : kStepBack;
  pan_frames(m, first, 8, step, frame);
  pan_frames(m, entry_table(m, sheet, 1, record), 4, step, frame);
  return 0;
}

namespace {

using namespace stage_common;

// The pan's states: set-up, run.
constexpr state_table kPanStates{0x80125A6C};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_uv_pan,
    PORT_LIB_FN(0x8011AD50, Obj_state_dispatch2, kPanStates),
    PORT_FN(0x8011AD8C, St06_uv_pan_init),
    PORT_FN(0x8011ADD0, St06_uv_pan_run))
