// The breakable ruin block: a model in an 80-byte work that takes damage
// from hits of the damaging kinds (flashing white), refuses other hits with
// sound 163, and at 0 hit points breaks: three frames swelling and
// darkening, then freed with an effect burst; some subtypes set a scenario
// flag so the block stays broken.
//
// Its tables: the mode table (0 Ruin_breakable_init, 1 the stage's own
// per-frame routine, which calls Ruin_breakable_damage and runs the
// behaviour table: 0 idle, 1 Ruin_breakable_break), run by
// Ruin_breakable_top; the growth vector every block of the stage swells by.
#pragma once

#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

struct breakable_tables {
  uint32_t modes;   // u32 routine addresses by +8
  uint32_t main;    // the stage's per-frame routine, run once by the set-up
  uint32_t growth;  // 3 x i32, kept from break to break
};

// The block's fields: +12 the breaking counter, +44 behaviour bits, +46 a
// random word, +48 the hit word of this frame, +62 the flag of the
// placement, +68 hit points, +70 the flag set when it breaks.
constexpr field<uint8_t> kBlockCounter = kapu::kObjParamByte0;
constexpr field<uint16_t> kBlockBits{44};
constexpr field<int16_t> kBlockRandom{46};
constexpr field<uint32_t> kBlockHitWord{48};
constexpr field<uint32_t> kBlockSetupCleared{52};  // cleared at set-up, read by none
constexpr field<int16_t> kBlockPlaceFlag{62};
constexpr field<int16_t> kBlockHitPoints{68};
constexpr field<int16_t> kBlockFlag{70};
constexpr uint16_t kBlockTakesDamage = 0x0002;
constexpr uint16_t kBlockHasVolume = 0x0004;
constexpr uint16_t kBlockColourReset = 0x0008;

uint32_t Ruin_breakable_top(module_instance* m, const breakable_tables& c, uint32_t work);
uint32_t Ruin_breakable_init(module_instance* m, const breakable_tables& c, uint32_t work);
uint32_t Ruin_breakable_damage(module_instance* m, uint32_t work);
// The damage step as a table entry: runs it and answers 1.
uint32_t Ruin_breakable_hit(module_instance* m, uint32_t work);
uint32_t Ruin_breakable_break(module_instance* m, const breakable_tables& c, uint32_t work);

}  // namespace stage_common
