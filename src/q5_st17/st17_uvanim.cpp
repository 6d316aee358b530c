#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_uvanim.h"

#include <array>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st17 {

using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {

// The animators' event works.
constexpr field<uint8_t> kAnimator = kapu::kObjSubtype;  // +3
constexpr field<uint8_t> kFrames{12};
constexpr field<uint8_t> kCell{13};
constexpr field<uint16_t> kCounters{12};
constexpr field<uint8_t> kIsChild{15};
constexpr field<uint32_t> kResource{28};
constexpr uint32_t kEventClass = 6;
constexpr uint32_t kAnimatorCount = 5;
constexpr uint32_t kKeepAcrossRooms = 0x20;

constexpr uint32_t kResourceIds = 0x8011C5A4;
constexpr uint32_t kAnimatorSteps = 0x8011C60C;
constexpr uint32_t kCells1 = 0x8011C5B8, kCells2 = 0x8011C5D4, kCells3 = 0x8011C5E0,
                   kCells4 = 0x8011C5F4;

// A frame's sprite record (16 bytes, the texture-coordinate table at +8)
// and the entry copied out, in the routine's frame.
constexpr uint32_t kSprite = 0, kEntry = 16, kFrameBytes = 24;
constexpr uint32_t kSpriteTable = 8;

// Fills the sprite record of frame `frame` of the animator's resource;
// the address of the frame's texture-coordinate table.
uint32_t frame_table(module_instance* m, const fn_frame& f, uint32_t w, uint32_t frame) {
  func_8002DC84(m, f.local(kSprite), guest_rec{m, w}.get(kResource), 0, frame);
  return load_u32(m, f.local(kSprite) + kSpriteTable);
}

// Entry 0 of the frame's table with its four u bytes replaced.
void rewrite_u(module_instance* m, uint32_t w, uint32_t frame, std::array<uint32_t, 4> u) {
  fn_frame f(m, kFrameBytes);
  const uint32_t table = frame_table(m, f, w, frame);
  func_8002DD1C(m, f.local(kEntry), table, 0);
  for (uint32_t i = 0; i < 4; ++i) store_u8(m, f.local(kEntry) + 2 * i, u[i] & 0xFF);
  func_8002DE04(m, table, 0, f.local(kEntry));
}

// One frame of a sequence: the cell of table `cells` at the current index,
// timed by the frames column of `frames` (`count` entries).
uint32_t sequence_step(module_instance* m, uint32_t w, uint32_t frames, uint32_t count,
                       uint32_t cells) {
  guest_rec r{m, w};
  const uint32_t t = (r.get(kFrames) + 1) & 0xFF;
  r.set(kFrames, t);
  uint32_t i = r.get(kCell);
  if (t == load_u8(m, frames + 2 * i + 1)) {
    r.set(kFrames, 0);
    i = i + 1;
    if (i == count) i = 0;
    r.set(kCell, i);
  }
  return load_u8(m, cells + 2 * i);
}

// The streaming map.
constexpr uint32_t kStreamOffset = kapu::kStageVisitFlags + 2;  // i16, 0: none applied
constexpr field<uint8_t> kStreamFrames = kapu::kObjState;
constexpr int32_t kStreamStart = -512;
constexpr int32_t kStreamStep = 64;
constexpr int32_t kStreamPeriod = 1024;

// Adds d to the z of cells 1, 2, ... up to the first without data.
// QUIRK: the z is 16-bit and wraps.
void shift_cells(module_instance* m, int32_t d) {
  for (uint32_t n = 1;; ++n) {
    guest_rec c{m, kapu::kMapCells + kapu::kMapCellSize * n};
    if (c.get(kapu::kCellDataWord) == 0) break;
    c.set(kapu::kCellZ, uint32_t(c.get(kapu::kCellZ) + d));
  }
}

}  // namespace

// The texture animator's frame: its kind's routine once spawned, else it spawns the five.
uint32_t St17_uvanim_run(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kIsChild) != 0) return call_address(m, load_u32(m, kAnimatorSteps + 4 * r.get(kAnimator)), w);
  return St17_uvanim_spawn(m, w);
}

// Spawns the five texture animators.
uint32_t St17_uvanim_spawn(module_instance* m, uint32_t parent) {
  fn_frame f(m);
  const bool keep = (guest_rec{m, parent}.get(kapu::kObjRunFlags) & kKeepAcrossRooms) != 0;
  for (uint32_t k = 0; k < kAnimatorCount; ++k) {
    const uint32_t w = func_800316BC(m);
    if (w == 0) continue;
    guest_rec r{m, w};
    r.set(kapu::kObjClassSubtype, kEventClass + 256 * k);
    r.set(kapu::kObjFlags, 1);
    r.set(kIsChild, 1);
    r.set(kCounters, 0);
    r.set(kResource, func_8003AC24(m, load_u32(m, kResourceIds + 4 * k)));
    if (keep) r.set(kapu::kObjRunFlags, r.get(kapu::kObjRunFlags) | kKeepAcrossRooms);
  }
  Close_EVE_WORK(m, parent);
  return 0;
}

// Scrolls a strip of 64-pixel cells, a step every 8 frames.
uint32_t St17_uvanim_strip64(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  const uint32_t t = (r.get(kFrames) + 1) & 0xFF;
  r.set(kFrames, t);
  const uint32_t b = (t * 8) & 0xC0;
  rewrite_u(m, w, 4, {b + 6, b + 1, b + 61, b + 63});
  return 0;
}

// Texture animator 1: 48-pixel cells.
uint32_t St17_uvanim_cells48a(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t b = (48 * sequence_step(m, w, kCells1, 14, kCells1)) & 0xFF;
  rewrite_u(m, w, 4, {b + 1, b + 46, b + 1, b + 46});
  return 0;
}

// Texture animator 2: 48-pixel cells.
uint32_t St17_uvanim_cells48b(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t b = (48 * sequence_step(m, w, kCells2, 5, kCells1)) & 0xFF;
  rewrite_u(m, w, 5, {b + 46, b + 46, b + 1, b + 1});
  return 0;
}

// Texture animator 3: 48-pixel cells.
uint32_t St17_uvanim_cells48c(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t b = (48 * sequence_step(m, w, kCells3, 9, kCells1)) & 0xFF;
  rewrite_u(m, w, 6, {b, b + 47, b, b + 47});
  return 0;
}

// Texture animator 4: 40-pixel cells from a grid of six columns.
uint32_t St17_uvanim_grid40(module_instance* m, uint32_t w) {
  fn_frame f(m, kFrameBytes);
  const uint32_t c = sequence_step(m, w, kCells4, 12, kCells4);
  const uint32_t x = ((c % 6) * 40) & 0xFF, y = ((c / 6) * 40) & 0xFF;
  const uint32_t table = frame_table(m, f, w, 7);
  const std::array<std::array<uint32_t, 8>, 2> entries{{
      {x + 35, y + 84, x + 38, y + 103, x + 4, y + 84, x + 1, y + 103},
      {x + 32, y + 65, x + 35, y + 84, x + 7, y + 65, x + 4, y + 84},
  }};
  for (uint32_t e = 0; e < 2; ++e) {
    for (uint32_t i = 0; i < 8; ++i) store_u8(m, f.local(kEntry) + i, entries[e][i] & 0xFF);
    func_8002DE04(m, table, e, f.local(kEntry));
  }
  return 0;
}

// Releases the event work.
uint32_t St17_eve_release(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Close_EVE_WORK(m, w);
  return 0;
}

// The map stream's frame.
uint32_t St17_map_stream(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kStreamFrames) == 0) {
    if (load_u16(m, kStreamOffset) == 0) {
      store_u16(m, kStreamOffset, uint32_t(kStreamStart));
      shift_cells(m, kStreamStart);
    }
    r.set(kStreamFrames, r.get(kStreamFrames) + 1);
    return 0;
  }
  const int32_t d = port::load_s16(m, kStreamOffset) + kStreamStep;
  store_u16(m, kStreamOffset, uint32_t(d));
  if (d == -kStreamStart) {
    shift_cells(m, kStreamStep - kStreamPeriod);
    store_u16(m, kStreamOffset, uint32_t(kStreamStart));
  } else {
    shift_cells(m, kStreamStep);
  }
  return 0;
}

// The map stream's end: the moved cells put back and the work released.
uint32_t St17_map_stream_end(module_instance* m, uint32_t w) {
  fn_frame f(m);
  shift_cells(m, -port::load_s16(m, kStreamOffset));
  store_u16(m, kStreamOffset, 0);
  Close_EVE_WORK(m, w);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_uvanim,
    PORT_FN(0x8011475C, St17_uvanim_spawn),
    PORT_FN(0x80114854, St17_uvanim_strip64),
    PORT_FN(0x801148E0, St17_uvanim_cells48a),
    PORT_FN(0x801149C0, St17_uvanim_cells48b),
    PORT_FN(0x80114AA0, St17_uvanim_cells48c),
    PORT_FN(0x80114B80, St17_uvanim_grid40),
    PORT_FN(0x80114D38, St17_uvanim_run),
    PORT_FN(0x80115014, St17_eve_release),
    PORT_FN(0x8011696C, St17_map_stream),
    PORT_FN(0x80116A64, St17_map_stream_end))
