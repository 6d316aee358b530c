#include "src/stage_common/town/cast_uv_channels.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Cast_uv_step_rec (4 bytes).
constexpr field<uint8_t> kStepCell{0};
constexpr field<int16_t> kStepDuration{2};
constexpr uint32_t kStepRecBytes = 4;
// Cast_uv_cue (6 bytes); byte +0 of 255 ends a list.
constexpr field<uint16_t> kCueCuts{0};
constexpr field<uint8_t> kCueEnd{0};
constexpr field<uint16_t> kCueFrame{2};
constexpr field<uint16_t> kCueScript{4};
constexpr uint32_t kCueBytes = 6;
constexpr uint32_t kCueListEnd = 255;

uint32_t cell_set(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
                  uint32_t work) {
  fn_frame f(m);
  port::store_u16(m, ch.counter, 0);
  const uint32_t cell = guest_rec{m, load_u32(m, ch.script)}.get(kStepCell);
  const uint32_t offset = func_8002D404(m, cell, c.width, c.height, c.columns);
  func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), ch.parts, offset);
  return 0;
}

void step_channel(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
                  uint32_t work) {
  const uint32_t script = load_u32(m, ch.script);
  // MENDED: before its first cue a channel has no script (0); the console
  // stepped a record read at address 0 and could change a cell from it.
  // Here such a channel changes nothing
  // (St1eTalkersTest.AChannelWithoutAScriptChangesNoCell).
  if (script == 0) return;
  const int32_t d = guest_rec{m, script}.get(kStepDuration);
  if (d == 0) return;
  if (d < 0) {
    store_u32(m, ch.script, script + uint32_t(int32_t(kStepRecBytes) * d));
    cell_set(m, c, ch, work);
    return;
  }
  // QUIRK: the counter is a signed halfword compared with the duration; it
  // counts the frame a script's first record was applied in.
  const int32_t counter = port::sext16(port::load_u16(m, ch.counter) + 1);
  port::store_u16(m, ch.counter, uint32_t(counter));
  if (counter != d) return;
  store_u32(m, ch.script, script + kStepRecBytes);
  cell_set(m, c, ch, work);
}

void sync_channel(module_instance* m, const cast_uv_channel_set& c, const cast_uv_cue_channel& ch,
                  uint32_t work) {
  const uint32_t cue = load_u32(m, ch.cue);
  guest_rec q{m, cue};
  // QUIRK: a cue is taken only on its exact frame; one passed over keeps the
  // channel's list waiting for good.
  if (q.get(kCueEnd) == kCueListEnd) return;
  if (q.get(kCueCuts) != port::load_u16(m, kapu::kEventTimelineCuts)) return;
  if (q.get(kCueFrame) != load_u32(m, kapu::kEventTimelineFrame)) return;
  store_u32(m, ch.script, load_u32(m, ch.table + 4 * q.get(kCueScript)));
  cell_set(m, c, ch, work);
  store_u32(m, ch.cue, cue + kCueBytes);
}

}  // namespace

uint32_t Cast_uv_cell_set_a(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  return cell_set(m, c, c.a, work);
}

uint32_t Cast_uv_cell_set_b(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  return cell_set(m, c, c.b, work);
}

// Channel A first, then B: a held record stays, a jump goes back and shows
// the record it lands on, a timed record gives way when its count is full.
uint32_t Cast_uv_channels_step(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  fn_frame f(m);
  step_channel(m, c, c.a, work);
  step_channel(m, c, c.b, work);
  return 0;
}

// At most one cue a channel a frame; the step counts the frame a cue's first
// cell was applied in.
uint32_t Cast_uv_channels_sync(module_instance* m, const cast_uv_channel_set& c, uint32_t work) {
  fn_frame f(m);
  sync_channel(m, c, c.a, work);
  sync_channel(m, c, c.b, work);
  return Cast_uv_channels_step(m, c, work);
}

}  // namespace stage_common
