// The converging streak effect: four shaded, additive lines flying inward
// toward an anchor object's position, fading as they near it and starting
// again from a random direction when they arrive. A 72-byte work: its class
// routine is a mode dispatcher (Obj_state_dispatch) over the copy's mode
// table (0 Fx_converge_setup, 1 Fx_converge_run), released by
// Obj_work72_release.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's parameter table: 8-byte rows by the work's subtype.
struct fx_converge_tables {
  uint32_t params;
};

// The effect's work.
constexpr field<int8_t> kConvergeAnchor{12};  // slot id of the anchor work
constexpr uint32_t kConvergeStreaks = 40;     // four 8-byte streak records
constexpr uint32_t kConvergeStreakCount = 4;
constexpr uint32_t kConvergeStreakSize = 8;

// A streak record.
constexpr field<uint8_t> kStreakAzimuth{0};  // 0..31, × 128
constexpr field<uint8_t> kStreakPolar{1};    // 0..15, × 256 from the y axis
constexpr field<uint8_t> kStreakWait{2};     // frames before it shows
constexpr field<uint8_t> kStreakLength{3};
constexpr field<uint8_t> kStreakSpeed{4};
constexpr field<int16_t> kStreakDistance{6};  // inner end from the centre

// A parameter row.
constexpr field<uint8_t> kConvergeRowLength{0};
constexpr field<uint8_t> kConvergeRowSpeed{2};
constexpr field<int16_t> kConvergeRowDistance{4};

// Mode 0: the four streaks started, mode 1.
uint32_t Fx_converge_setup(module_instance* m, const fx_converge_tables& c, uint32_t work);
// Mode 1: each streak waits, or is drawn and moves inward, slowing, and
// starts again once within 8 of the anchor.
uint32_t Fx_converge_run(module_instance* m, const fx_converge_tables& c, uint32_t work);
// One line from the SVECTOR at `inner` to the one at `outer`, the inner end
// in a flickering tint of `intensity`, into the frame's primitives (none
// when they are used up).
uint32_t Fx_converge_line_add(module_instance* m, uint32_t work, uint32_t inner, uint32_t outer,
                              uint32_t intensity);

}  // namespace stage_common
