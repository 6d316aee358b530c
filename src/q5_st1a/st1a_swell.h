// Stage 1A's swelling cloud (72-byte works, class 29): a small model that
// swells and shrinks by a speed and an acceleration from the kind's table,
// turns about y, dims by one of four rules and, while it lives, registers a
// hit volume the size of half its scale. The kind is the subtype's low four
// bits; subtype bit 5 makes it rise 40 a frame, bit 7 picks a fixed model
// variant. Its class routine is an Obj_state_dispatch copy (0 init, 1 run,
// 2 Obj_work72_release); the run calls the behaviour routine (+9: 0 grow,
// 1 and 2 Obj_nop) from its own table.
//
// Also the cell-list flash (72-byte works, class 30): a bluish additive
// sprite that plays a list of texture cells, each for its frames count;
// subtype 0 plays the first list at a fixed size, other subtypes the second
// list, growing by 8 with each new cell.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_swell_tables {
  uint32_t speeds;     // 16-byte rows by kind: 4 x {i16 speed, i16 acceleration} by +13
  uint32_t shrinks;    // kinds 0, 4-6: 8-byte rows {end scale, shrink speed, fade scale}
  uint32_t fades1;     // kind 1: 8-byte rows {fade scale}
  uint32_t fades2;     // kind 2: 8-byte rows {fade scale, u8 fade step}
  uint32_t damage;     // 2 rows x 4 bytes by +14, +13
  uint32_t behaviours;  // routine addresses by +9
  uint32_t hit_record;
};

// The cloud's work.
constexpr field<uint8_t> kSwellBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSwellFade{10};
constexpr field<uint8_t> kSwellTurn{11};
constexpr field<uint8_t> kSwellSound{12};
constexpr field<int8_t> kSwellRow{13};  // kind 3: the grey level
constexpr field<int8_t> kSwellDamageRow{14};
constexpr field<uint8_t> kSwellHalfScale{15};  // kind 3, driven from outside
constexpr uint32_t kSwellMatrix = 24;
constexpr uint32_t kSwellPos = 56;
constexpr field<int16_t> kSwellY{58};
constexpr field<int16_t> kSwellScale{62};
constexpr field<uint32_t> kSwellColour{64};
constexpr field<int16_t> kSwellSpeed = kapu::kObjVelX;
constexpr field<int16_t> kSwellAccel{70};

// State 0: speed and acceleration from the kind's row, the model bound,
// sound 161 when +12 asks, state 1.
uint32_t St1a_swell_init(module_instance* m, const st1a_swell_tables& c, uint32_t work);
// State 1: the behaviour routine, then the hit volume (also in the frame
// the cloud ends).
uint32_t St1a_swell_run(module_instance* m, const st1a_swell_tables& c, uint32_t work);
// Behaviour 0: the new scale by the kind's rule, colour, rise, matrix and
// turn; or the end (scale 0, state 2).
uint32_t St1a_swell_grow(module_instance* m, const st1a_swell_tables& c, uint32_t work);

struct st1a_cell_flash_tables {
  uint32_t first;   // subtype 0: 6-byte rows {u, -, v, -, frames, -}
  uint32_t second;  // other subtypes
};

// State 0: texture, colour, size 32, row 0's cell and frames, state 1.
uint32_t St1a_cell_flash_init(module_instance* m, const st1a_cell_flash_tables& c, uint32_t work);
// State 1: one frame of the current cell; the next row when it runs out;
// a frames count of 128 ends the flash (state 2).
uint32_t St1a_cell_flash_step(module_instance* m, const st1a_cell_flash_tables& c, uint32_t work);

}  // namespace q5_st1a
