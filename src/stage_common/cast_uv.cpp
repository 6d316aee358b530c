#include "src/stage_common/cast_uv.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kRestart8 = 127;
constexpr uint32_t kPlayerHold = 126;
constexpr int32_t kRestart16 = 0x7FFF;

// A byte channel: cell, shown and index bytes.
constexpr field<uint8_t> kCell8{0};
constexpr field<uint8_t> kShown8{1};
constexpr field<int8_t> kIndex8{2};
constexpr uint32_t kChannel8Bytes = 3;
// Cast_uv_block, byte form.
constexpr uint32_t kBlock8ScriptA = 4;
constexpr uint32_t kBlock8ScriptB = 8;
constexpr uint32_t kBlock8ChannelA = 12;
constexpr uint32_t kBlock8ChannelB = 15;
// Cast_uv_block, halfword form: a channel's cell, shown and index halfwords.
constexpr field<int16_t> kCell16{0};
constexpr field<int16_t> kShown16{2};
constexpr field<int16_t> kIndex16{4};
constexpr uint32_t kBlock16ChannelA = 0;
constexpr uint32_t kBlock16ChannelB = 6;
constexpr uint32_t kBlock16ScriptA = 12;
constexpr uint32_t kBlock16ScriptB = 16;
constexpr uint32_t kNotShown16 = 0xFFFF;  // -1


// Moves a byte channel one entry on (kept at the hold code, back to entry 0
// at the restart code) and returns the cell of the entry it is on.
uint32_t step_channel8(module_instance* m, uint32_t script, uint32_t channel, uint32_t hold) {
  guest_rec ch{m, channel};
  int32_t index = ch.get(kIndex8);
  const uint32_t next = port::load_u8(m, script + uint32_t(index + 1));
  if (next == kRestart8) index = 0;
  else if (next != hold) index += 1;
  ch.set(kIndex8, uint32_t(index));
  // QUIRK: the index is a signed byte, so a script holds at most 128 cells.
  const uint32_t cell = port::load_u8(m, script + uint32_t(ch.get(kIndex8)));
  ch.set(kCell8, cell);
  return cell;
}

uint32_t step_channel16(module_instance* m, uint32_t script, uint32_t channel, int32_t hold) {
  guest_rec ch{m, channel};
  int32_t index = ch.get(kIndex16);
  const int32_t next = port::load_s16(m, script + 2 * uint32_t(index + 1));
  if (next == kRestart16) index = 0;
  else if (next != hold) index += 1;
  ch.set(kIndex16, uint32_t(index));
  const uint32_t cell = port::load_u16(m, script + 2 * uint32_t(ch.get(kIndex16)));
  ch.set(kCell16, cell);
  return cell;
}

// Shifts the displayed part's texture coordinates to the cell's place in
// the variant's grid.
void show_cell(module_instance* m, const cast_uv_grid& c, uint32_t actor, uint32_t pair,
               int32_t cell) {
  const uint32_t offset = func_8002D404(m, uint32_t(cell), c.width, c.height, c.columns);
  func_8002D320(m, load_u32(m, actor + kapu::kObjModel.offset), pair, offset);
}

void step_actor_channel8(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t script,
                         uint32_t channel, uint32_t pair) {
  guest_rec ch{m, channel};
  const uint32_t cell = step_channel8(m, script, channel, c.hold);
  if (cell != ch.get(kShown8)) show_cell(m, c, a, pair, port::sext8(cell));
  ch.set(kShown8, cell);
}

void step_actor_channel16(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t script,
                          uint32_t channel, uint32_t pair) {
  guest_rec ch{m, channel};
  const uint32_t cell = step_channel16(m, script, channel, port::sext16(c.hold));
  if (port::sext16(cell) != ch.get(kShown16)) show_cell(m, c, a, pair, port::sext16(cell));
  ch.set(kShown16, cell);
}

}  // namespace

// Steps channel A, then channel B; a cell that differs from the one shown
// rewrites the channel's part.
uint32_t Cast_uv_script8_step(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t b) {
  fn_frame f(m);
  step_actor_channel8(m, c, a, load_u32(m, b + kBlock8ScriptA), b + kBlock8ChannelA, c.pair_a);
  step_actor_channel8(m, c, a, load_u32(m, b + kBlock8ScriptB), b + kBlock8ChannelB, c.pair_b);
  return 0;
}

// The same for the 16-byte script blocks.
uint32_t Cast_uv_script16_step(module_instance* m, const cast_uv_grid& c, uint32_t a, uint32_t b) {
  fn_frame f(m);
  step_actor_channel16(m, c, a, load_u32(m, b + kBlock16ScriptA), b + kBlock16ChannelA, c.pair_a);
  step_actor_channel16(m, c, a, load_u32(m, b + kBlock16ScriptB), b + kBlock16ChannelB, c.pair_b);
  return 0;
}

// Both channels from entry 0 of script n, shown as nothing, so the next
// step rewrites both parts.
uint32_t Cast_uv_script16_start(module_instance* m, const cast_uv_script16_tables& c, uint32_t b,
                                uint32_t n) {
  fn_frame f(m);
  guest_rec a{m, b + kBlock16ChannelA}, bb{m, b + kBlock16ChannelB};
  bb.set(kIndex16, 0);
  a.set(kCell16, 0);
  a.set(kShown16, kNotShown16);
  a.set(kIndex16, 0);
  bb.set(kCell16, 0);
  bb.set(kShown16, kNotShown16);
  store_u32(m, b + kBlock16ScriptA, load_u32(m, c.table_a + 4 * n));
  store_u32(m, b + kBlock16ScriptB, load_u32(m, c.table_b + 4 * n));
  return 0;
}

// The face-cell script start reached by address, which passes the actor's work first.
uint32_t Cast_uv_script16_start_work(module_instance* m, const cast_uv_script16_tables& c,
                                     uint32_t a, uint32_t b, uint32_t n) {
  (void)a;
  return Cast_uv_script16_start(m, c, b, n);
}

// One channel from entry 0 of script n of the copy's table.
uint32_t Cast_uv_channel_start(module_instance* m, const cast_uv_channel_start& c, uint32_t n) {
  fn_frame f(m);
  guest_rec ch{m, c.channel};
  ch.set(kIndex8, 0);
  // Cell and shown are one halfword store.
  ch.set(kCell8, 0);
  ch.set(kShown8, c.shown);
  store_u32(m, c.script, load_u32(m, c.table + 4 * n));
  return 0;
}

// Steps the player's two face channels (hold 126, restart 127) and gives
// the player work both cells; the face models are the player's to edit.
uint32_t Cast_uv_player_step(module_instance* m, const cast_uv_face_block& c) {
  return Cast_uv_global_step(m, c, kapu::kPl00Work);
}

// The same into the given work's two cell bytes (the scene passes the
// player's).
uint32_t Cast_uv_global_step(module_instance* m, const cast_uv_face_block& c, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t channel = c.channels + kChannel8Bytes * k;
    const uint32_t cell = step_channel8(m, load_u32(m, c.scripts + 4 * k), channel, kPlayerHold);
    guest_rec{m, channel}.set(kShown8, cell);
  }
  const uint32_t cells = work + kapu::kPl00FaceCell1.offset;
  store_u8(m, cells, port::load_u8(m, c.channels + kCell8.offset));
  store_u8(m, cells + 1, port::load_u8(m, c.channels + kChannel8Bytes + kCell8.offset));
  return 0;
}

}  // namespace stage_common
