#include "src/stage_common/clut_anim.h"

#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace stage_common {
namespace {

constexpr field<uint8_t> kClutScript{3};      // script and slot number
constexpr field<int8_t> kClutDuration{12};    // m, frames of the current entry
constexpr field<int8_t> kClutElapsed{13};     // t
constexpr field<uint32_t> kClutPrevSource{20};
constexpr field<uint32_t> kClutSource{24};
constexpr field<uint32_t> kClutFirstEntry{28};
constexpr field<uint32_t> kClutEntry{32};

// A script entry: source column and row, duration, control.
constexpr field<uint8_t> kEntryColumn{0};
constexpr field<uint8_t> kEntryRow{1};
constexpr field<uint8_t> kEntryDuration{2};
constexpr field<uint8_t> kEntryControl{3};
constexpr uint32_t kEntryBytes = 4;
constexpr uint32_t kControlJump = 0x80;  // 0x80..0xFE: jump to entry control & 0x7F
constexpr uint32_t kControlLast = 0xFF;
constexpr uint32_t kOver = 0xFFFFFFFF;  // -1: the script is over

// A slot record: first colour, count, blend flag.
constexpr field<uint16_t> kSlotFirst{0};
constexpr field<uint16_t> kSlotCount{2};
constexpr field<int16_t> kSlotBlend{4};
constexpr uint32_t kSlotBytes = 6;

constexpr uint32_t kRowBytes = 512;  // 256 colours
constexpr uint32_t kRunState = 1;
constexpr uint32_t kSemiTransparent = 0x8000;

uint32_t source_of(module_instance* m, uint32_t entry) {
  guest_rec e{m, entry};
  return kapu::kClutWork + kRowBytes * e.get(kEntryRow) + 2 * e.get(kEntryColumn);
}

void free_work(module_instance* m, const clut_anim_tables& c, uint32_t work) {
  if (c.pool == clut_work_pool::work72)
    func_80031988(m, work);
  else
    Close_EVE_WORK(m, work);
}

// One 5-bit channel of a blend at t of m frames (signed division toward
// zero; the result lies between the two while 0 <= t <= m).
uint32_t blend_channel(uint32_t p, uint32_t q, uint32_t shift, int32_t t, int32_t frames) {
  const int32_t a = int32_t((p >> shift) & 0x1F), b = int32_t((q >> shift) & 0x1F);
  return uint32_t(a + port::div_s((b - a) * t, frames)) << shift;
}

}  // namespace

// State 0: the script of byte +3 from its first entry, whose palette is
// the first source; a script over at once frees the work. Then state 1.
uint32_t Clut_anim_work(module_instance* m, const clut_anim_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t first = load_u32(m, c.scripts + 4 * w.get(kClutScript));
  w.set(kClutEntry, first);
  w.set(kClutFirstEntry, first);
  w.set(kClutDuration, guest_rec{m, first}.get(kEntryDuration));
  w.set(kClutElapsed, 0);
  w.set(kClutSource, source_of(m, first));
  if (Clut_anim_step(m, work) != 0) free_work(m, c, work);
  w.set(kapu::kObjState, kRunState);
  return 0;
}

// The next entry: the current source becomes the previous one; control
// below 0x80 goes on, 0x80..0xFE jumps, 0xFF repeats the last entry, or ends
// the script (-1) when its duration equals the elapsed frames.
uint32_t Clut_anim_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kClutPrevSource, w.get(kClutSource));
  uint32_t entry = w.get(kClutEntry);
  const uint32_t control = guest_rec{m, entry}.get(kEntryControl);
  if (control < kControlJump) {
    entry += kEntryBytes;
    w.set(kClutEntry, entry);
  } else if (control == kControlLast) {
    if (w.get(kClutDuration) == w.get(kClutElapsed)) return kOver;
  } else {
    entry = w.get(kClutFirstEntry) + kEntryBytes * (control & 0x7F);
    w.set(kClutEntry, entry);
  }
  w.set(kClutElapsed, 0);
  w.set(kClutDuration, guest_rec{m, entry}.get(kEntryDuration));
  w.set(kClutSource, source_of(m, entry));
  return 0;
}

// State 1: counts the frame, steps once the entry's duration has passed
// (compared as signed bytes) and writes the slot, also in the frame the
// script ends and the work frees itself.
uint32_t Clut_anim_run(module_instance* m, const clut_anim_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kClutElapsed, uint32_t(w.get(kClutElapsed) + 1));
  // QUIRK: signed bytes: durations of 128 to 255 end at the next frame, and
  // 127 never ends (t wraps from 127 to -128).
  if (w.get(kClutElapsed) > w.get(kClutDuration) && Clut_anim_step(m, work) != 0)
    free_work(m, c, work);
  return Clut_anim_apply(m, c, work);
}

// Writes the slot: every colour blended from the previous source to the
// current one at t of m frames (bit 15 set), or the current entry's
// previous source copied in the entry's first frame.
uint32_t Clut_anim_apply(module_instance* m, const clut_anim_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec slot{m, c.slots + kSlotBytes * w.get(kClutScript)};
  const uint32_t dest = kapu::kClutWork + 2 * slot.get(kSlotFirst);
  const uint32_t count = slot.get(kSlotCount);
  const int32_t t = w.get(kClutElapsed), frames = w.get(kClutDuration);
  if (slot.get(kSlotBlend) == 0) {
    if (t == 0) func_800176DC(m, w.get(kClutPrevSource), dest, count >> 4);
    return 0;
  }
  clut_blend(m, w.get(kClutPrevSource), w.get(kClutSource), dest, count, t, frames);
  return 0;
}

void clut_blend(module_instance* m, uint32_t prev, uint32_t cur, uint32_t dest, uint32_t count,
                int32_t t, int32_t frames) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t p = port::load_u16(m, prev + 2 * i);
    uint32_t colour;
    if (frames == 0) {
      // MENDED: a blend entry of 0 frames divided by zero on the console (no
      // defined colour); it shows the blend's start, the previous colour,
      // as at t = 0 (ClutAnimTest, AZeroFrameBlendShowsThePreviousColours;
      // St00ClutFadeTest.ZeroStepFadeShowsItsStart).
      colour = p | kSemiTransparent;
    } else {
      const uint32_t q = port::load_u16(m, cur + 2 * i);
      colour = blend_channel(p, q, 0, t, frames) | blend_channel(p, q, 5, t, frames) |
               blend_channel(p, q, 10, t, frames) | kSemiTransparent;
    }
    port::store_u16(m, dest + 2 * i, colour);
  }
}

}  // namespace stage_common
