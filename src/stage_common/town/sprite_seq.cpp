#include "src/stage_common/town/sprite_seq.h"

#include <array>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The sequencer's work.
constexpr field<uint8_t> kCounter{12};
constexpr field<uint8_t> kIndex{13};
constexpr field<uint32_t> kSheet{28};

// The sheet's frame record (func_8002DC84) and a frame entry: four corners,
// x then y.
constexpr uint32_t kRecordBytes = 16;
constexpr field<uint32_t> kRecordEntries{8};
constexpr uint32_t kEntryBytes = 8;
constexpr uint32_t kSheetEntry = 0;

// A sequence entry: value, duration.
constexpr uint32_t kSeqEntryBytes = 2;
constexpr uint32_t kBandEntries = 14, kBandBEntries = 5, kBandCEntries = 9, kCellEntries = 12;
constexpr uint32_t kBandFrame = 4, kBandBFrame = 5, kBandCFrame = 6, kCellFrame = 7;
constexpr uint32_t kBand = 48;
constexpr uint32_t kCell = 40;
constexpr uint32_t kCellColumns = 6;
constexpr uint32_t kCycleMask = 0xC0;  // four 64-pixel bands, 8 frames each

// The scene-model group work.
constexpr field<uint8_t> kSpawned{15};

// The linked actor.
constexpr field<uint32_t> kLinkHold{16};  // 0: switch the link
constexpr field<uint32_t> kLink{36};
constexpr uint32_t kBehaviour4 = 4;  // its sub-state restarts at 0

using entry_bytes = std::array<uint32_t, kEntryBytes>;

// The frame's entry table of the work's sheet, the record in the local
// frame at `record`.
uint32_t entries_of(module_instance* m, uint32_t record, uint32_t work, uint32_t frame) {
  func_8002DC84(m, record, guest_rec{m, work}.get(kSheet), kSheetEntry, frame);
  return guest_rec{m, record}.get(kRecordEntries);
}

void put_entry(module_instance* m, uint32_t table, uint32_t index, uint32_t local,
               const entry_bytes& e) {
  for (uint32_t i = 0; i < kEntryBytes; ++i) store_u8(m, local + i, e[i]);
  func_8002DE04(m, table, index, local);
}

// Counts a frame of the sequence entry; when the count reaches the entry's
// duration, the next entry (wrapping after `count`). Returns the index of
// the entry whose value shows.
uint32_t seq_step(module_instance* m, uint32_t work, uint32_t durations, uint32_t count) {
  guest_rec w{m, work};
  const uint32_t c = (w.get(kCounter) + 1) & 0xFF;
  w.set(kCounter, c);
  uint32_t i = w.get(kIndex);
  // QUIRK: the index is not checked against the table; only the wrap keeps
  // it inside.
  if (c == port::load_u8(m, durations + kSeqEntryBytes * i + 1)) {
    w.set(kCounter, 0);
    i = i + 1 == count ? 0 : i + 1;
    w.set(kIndex, i);
  }
  return i;
}

// A band sequencer: entry 0 of the frame's table copied, its x bytes set
// from the band's value, written back.
template <typename Place>
uint32_t band48(module_instance* m, const sprite_seq_tables& c, uint32_t work, uint32_t durations,
                uint32_t count, uint32_t frame, Place place) {
  fn_frame f(m, kRecordBytes + kEntryBytes);
  const uint32_t record = f.local(0), copy = f.local(kRecordBytes);
  const uint32_t table = entries_of(m, record, work, frame);
  func_8002DD1C(m, copy, table, 0);
  const uint32_t i = seq_step(m, work, durations, count);
  // QUIRK: the second and third band sequencers take their values from the
  // first one's table, only their durations from their own.
  const uint32_t band = port::load_u8(m, c.band48 + kSeqEntryBytes * i) * kBand;
  const std::array<uint32_t, 4> x = place(band);
  for (uint32_t k = 0; k < 4; ++k) store_u8(m, copy + 2 * k, x[k]);
  func_8002DE04(m, table, 0, copy);
  return 0;
}

}  // namespace

// Cycles entry 0 of frame 4 through four 64-pixel bands, eight frames each.
uint32_t Sprite_band_cycle(module_instance* m, uint32_t work) {
  fn_frame f(m, kRecordBytes + kEntryBytes);
  const uint32_t record = f.local(0), copy = f.local(kRecordBytes);
  const uint32_t table = entries_of(m, record, work, kBandFrame);
  func_8002DD1C(m, copy, table, 0);
  guest_rec w{m, work};
  const uint32_t c = (w.get(kCounter) + 1) & 0xFF;
  w.set(kCounter, c);
  const uint32_t b = (c * 8) & kCycleMask;
  store_u8(m, copy + 0, b + 6);
  store_u8(m, copy + 2, b + 1);
  store_u8(m, copy + 4, b + 61);
  store_u8(m, copy + 6, b + 63);
  func_8002DE04(m, table, 0, copy);
  return 0;
}

// Frame 4's band from the 14-entry sequence: x 1..46 on both edges.
uint32_t Sprite_seq_band48(module_instance* m, const sprite_seq_tables& c, uint32_t work) {
  return band48(m, c, work, c.band48, kBandEntries, kBandFrame, [](uint32_t v) {
    return std::array<uint32_t, 4>{v + 1, v + 46, v + 1, v + 46};
  });
}

// Frame 5's band, mirrored, on the 5-entry sequence's durations.
uint32_t Sprite_seq_band48b(module_instance* m, const sprite_seq_tables& c, uint32_t work) {
  return band48(m, c, work, c.band48b, kBandBEntries, kBandBFrame, [](uint32_t v) {
    return std::array<uint32_t, 4>{v + 46, v + 46, v + 1, v + 1};
  });
}

// Frame 6's band, the full 48 pixels, on the 9-entry sequence's durations.
uint32_t Sprite_seq_band48c(module_instance* m, const sprite_seq_tables& c, uint32_t work) {
  return band48(m, c, work, c.band48c, kBandCEntries, kBandCFrame, [](uint32_t v) {
    return std::array<uint32_t, 4>{v, v + 47, v, v + 47};
  });
}

// Frame 7's two entries on a 40-pixel cell of a six-column grid, from the
// 12-entry cell sequence.
uint32_t Sprite_seq_cell40(module_instance* m, const sprite_seq_tables& c, uint32_t work) {
  fn_frame f(m, kRecordBytes + kEntryBytes);
  const uint32_t record = f.local(0), copy = f.local(kRecordBytes);
  const uint32_t i = seq_step(m, work, c.cell40, kCellEntries);
  const uint32_t v = port::load_u8(m, c.cell40 + kSeqEntryBytes * i);
  const uint32_t table = entries_of(m, record, work, kCellFrame);
  const uint32_t y = (v / kCellColumns) * kCell, x = (v % kCellColumns) * kCell;
  put_entry(m, table, 0, copy, {x + 35, y + 84, x + 38, y + 103, x + 4, y + 84, x + 1, y + 103});
  put_entry(m, table, 1, copy, {x + 32, y + 65, x + 35, y + 84, x + 7, y + 65, x + 4, y + 84});
  return 0;
}

// The scene-model group: spawns its models once, then each runs its
// subtype's routine.
uint32_t Scene_models_main(module_instance* m, const scene_models_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSpawned) == 0) {
    call_address(m, c.spawn, work);
    return 0;
  }
  call_address(m, load_u32(m, c.routines + 4 * w.get(kapu::kObjSubtype)), work);
  return 0;
}

// Switches the linked actor to behaviour 4 (sub-state 0) unless word +16
// holds it.
uint32_t Obj_link_state4_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLinkHold) != 0) return 0;
  guest_rec link{m, w.get(kLink)};
  link.set(kapu::kObjBehaviour, kBehaviour4);
  link.set(kapu::kObjSubState, 0);
  return 0;
}

}  // namespace stage_common
