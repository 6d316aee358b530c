#include "src/stage_common/ruin_spinner.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kSubtypeMain = 0;
constexpr uint32_t kEffectCount = 7;
constexpr uint32_t kEffectClassSubtype = 24;  // class 24, subtype 0
constexpr uint32_t kEffectFlags = 1;
constexpr field<uint8_t> kEffectOwnerSlot{12};
constexpr uint32_t kNoWork = 0;

constexpr uint32_t kPartSubtype = 1;
constexpr uint32_t kSpinnerColour = 0x02808080;
constexpr int32_t kTurnStep = 32;

bool is_main(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kapu::kObjSubtype) == kSubtypeMain;
}

}  // namespace

// The ornament's set-up: drawn, its model, the main ornament's seven effect
// works, its part, then turning (mode 1).
uint32_t Ruin_spinner_init(module_instance* m, const ruin_spinner_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kSpinnerAngle, 0);
  w.set(kW80Colour, kSpinnerColour);
  if (is_main(m, work)) {
    // QUIRK: the table is one per overlay; a second main ornament
    // overwrites the first one's entries, and only its own works are freed.
    for (uint32_t i = 0; i < kEffectCount; ++i) {
      const uint32_t effect = func_80031618(m);
      // MENDED: a full 72-byte pool left the console's entry as it was, and
      // the release then freed whatever work that stale entry named; a
      // failed allocation stores 0 here and the release skips it
      // (SpinnerTest.FullPoolsLeaveNothingStaleToFree).
      store_u32(m, c.effects + 4 * i, effect);
      if (effect == kNoWork) continue;
      guest_rec e{m, effect};
      e.set(kapu::kObjClassSubtype, kEffectClassSubtype);
      e.set(kapu::kObjFlags, kEffectFlags);
      e.set(kEffectOwnerSlot, w.get(kapu::kObjSlotId));
    }
  }
  if (const uint32_t part = func_80031734(m)) {
    guest_rec p{m, part};
    p.set(kapu::kObjFlags, w.get(kapu::kObjFlags));
    p.set(kapu::kObjParam, 0);
    p.set(kapu::kObjSubtype, kPartSubtype);
    p.set(kapu::kObjClass, w.get(kapu::kObjClass));
    p.set(kW80PosX, w.get(kW80PosX));
    p.set(kW80PosY, w.get(kW80PosY));
    p.set(kW80PosZ, w.get(kW80PosZ));
    func_8002F9C4(m, part, part + kapu::kObjSubtype.offset);
    p.set(kSpinnerAngle, 0);
    p.set(kW80Colour, kW80ColourPlain);
    p.set(kObjState, p.get(kObjState) + 1);
    w.set(kSpinnerPart, part);
    w.set(kSpinnerParts, w.get(kSpinnerParts) + 1);
  }
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Turning: the model matrix rebuilt each frame, 32 units further round and
// scaled by the copy's vector. Nothing is added to the draw list.
uint32_t Ruin_spinner_turn(module_instance* m, const ruin_spinner_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_matrix_reset(m, work);
  const int32_t angle = w.get(kSpinnerAngle) + kTurnStep;
  w.set(kSpinnerAngle, uint32_t(angle));
  RotMatrixY(m, uint32_t(angle), work + kW80Matrix);
  ScaleMatrix(m, work + kW80Matrix, c.scale);
  return 0;
}

// Releases the ornament and its part and, for the main ornament, the effect
// works its set-up placed.
uint32_t Ruin_spinner_free(module_instance* m, const ruin_spinner_copy& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_80031A4C(m, work);
  if (w.get(kSpinnerParts) != 0) func_80031A4C(m, w.get(kSpinnerPart));
  // MENDED: the console freed the seven works the effect table names for
  // any ornament, so a part-only ornament (or a stale entry) freed other
  // objects' works; only the main ornament frees them, and only the
  // entries its set-up filled (SpinnerTest.OnlyTheMainOrnamentFreesTheEffects).
  if (!is_main(m, work)) return 0;
  for (uint32_t i = 0; i < kEffectCount; ++i)
    if (const uint32_t effect = load_u32(m, c.effects + 4 * i)) func_80031988(m, effect);
  return 0;
}

}  // namespace stage_common
