// Stage 00's palette fades: a slot's 16 colours blended step by step
// between two palettes, or copied on a script step, until the script ends.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_clut_fade.h"

#include <cstdint>

#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st00 {
namespace {
constexpr field<int8_t> kSteps{12};
constexpr field<int8_t> kStep{13};
constexpr field<uint32_t> kFrom{20}, kTo{24}, kFirstEntry{28}, kEntry{32};
constexpr field<uint8_t> kEntryColumn{0};

constexpr field<uint16_t> kSlotFirst{0};
constexpr field<int16_t> kSlotBlend{2};
constexpr uint32_t kSlotBytes = 4, kSlotColours = 16;

// Subtype 1 starts over at an entry of column 0x70 and runs the plain
// frame from then on.
constexpr uint8_t kRewinds = 1, kRewindColumn = 0x70, kPlainFrame = 2;

// Counts the fade's step; past its count the script steps (its end
// releases the work, which still writes its slot this frame).
void count_and_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kStep, int8_t(w.get(kStep) + 1));
  // QUIRK: signed bytes: a fade of 128 steps or more ends on its first frame.
  if (w.get(kSteps) < w.get(kStep) && Clut_anim_step(m, work) != 0) func_80031988(m, work);
}

}  // namespace

// The slot's 16 colours: blended from +20 to +24 at the step, or (a copy
// slot) copied from +20 on the frame of a script step.
uint32_t Clut_fade_step(module_instance* m, const clut_fade_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, slot{m, c.slots + kSlotBytes * w.get(kapu::kObjSubtype)};
  const uint32_t dest = kapu::kClutWork + 2 * slot.get(kSlotFirst);
  if (slot.get(kSlotBlend) != 0) {
    clut_blend(m, w.get(kFrom), w.get(kTo), dest, kSlotColours, w.get(kStep), w.get(kSteps));
  } else if (w.get(kStep) == 0) {
    func_800176DC(m, w.get(kFrom), dest, 1);
  }
  return 0;
}

// The palette fade's frame that rewinds its source when it ends.
uint32_t Clut_fade_run_rewind(module_instance* m, const clut_fade_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t entry = w.get(kEntry);
  count_and_step(m, work);
  if (w.get(kapu::kObjSubtype) == kRewinds && guest_rec{m, entry}.get(kEntryColumn) == kRewindColumn) {
    const uint32_t script = load_u32(m, c.scripts + 4 * kRewinds);
    w.set(kFirstEntry, script);
    w.set(kEntry, script);
    w.set(kapu::kObjState, kPlainFrame);
  }
  return Clut_fade_step(m, c, work);
}

// One frame of a palette animation: its next step when due, then the fade.
uint32_t Clut_anim_frame(module_instance* m, const clut_fade_tables& c, uint32_t work) {
  fn_frame f(m);
  count_and_step(m, work);
  return Clut_fade_step(m, c, work);
}

namespace {

constexpr clut_fade_tables kFade{0x8011CF28, 0x8011CF38};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_clut_fade,
    PORT_LIB_FN(0x80119470, Clut_fade_run_rewind, kFade),
    PORT_LIB_FN(0x80119518, Clut_anim_frame, kFade),
    PORT_LIB_FN(0x80119580, Clut_fade_step, kFade))
