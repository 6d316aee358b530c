/*
 * Moves three map cells up and down between two heights, keeping a delay, a direction and a cell
 * number for each in the work's own bytes. Init looks the cell numbers up once from the position
 * table, and the wait and run routines reuse them, so it has to come first. Init and wait each add
 * one to the routine number to hand over; run leaves it alone.
 */
#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_cell_lift.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"

namespace q5_st09 {
namespace {

constexpr uint32_t kLiftCells = 3;
constexpr uint32_t kLiftPosBytes = 8;
constexpr uint32_t kLiftDelays = 5;      // u8 per cell
constexpr uint32_t kLiftDirections = 8;  // u8 per cell
constexpr field<uint32_t> kLiftDirectionWord{8};
constexpr uint32_t kLiftCellNumbers = 12;  // u16 per cell
constexpr uint32_t kLiftHalves = 20;       // i16 per cell, 128
constexpr uint32_t kLiftHalfValue = 128;
constexpr uint32_t kLiftDelayStep = 64;
// Smaller Y is higher. The span of 384 is 128 steps of 3, so a cell lands exactly on both ends.
constexpr int32_t kLiftBottom = -384, kLiftTop = -768, kLiftSpeed = 3;
constexpr uint32_t kLiftRising = 0, kLiftSinking = 1;

}  // namespace

// The lifting cells' set-up.
uint32_t St09_cell_lift_init(module_instance* m, const st09_cell_lift_tables& c, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kLiftCells; ++k) {
    const uint32_t cell = func_80048C60(m, c.positions + kLiftPosBytes * k);
    port::store_u16(m, work + kLiftHalves + 2 * k, kLiftHalfValue);
    port::store_u16(m, work + kLiftCellNumbers + 2 * k, cell);
    // Gives 0, 64 and 128; a fifth cell would reach 256 and wrap to 0 in its byte.
    port::store_u8(m, work + kLiftDelays + k, kLiftDelayStep * k);
    guest_rec{m, kapu::map_cell(cell & 0xFFFF)}.set(kapu::kCellY, uint32_t(kLiftBottom));
  }
  guest_rec w{m, work};
  // One 32-bit clear covers the direction bytes at 8 to 10, so each cell starts out rising,
  // matching its height at the bottom.
  w.set(kLiftDirectionWord, 0);
  w.set(kapu::kObjRoutine, w.get(kapu::kObjRoutine) + 1);
  return 0;
}

// The lifting cells wait for the player.
uint32_t St09_cell_lift_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (func_80048C60(m, kapu::kPl0Pos) == port::load_u16(m, work + kLiftCellNumbers))
    w.set(kapu::kObjRoutine, w.get(kapu::kObjRoutine) + 1);
  return 0;
}

// The lifting cells move, every frame from then on.
uint32_t St09_cell_lift_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kLiftCells; ++k) {
    const uint32_t delay = port::load_u8(m, work + kLiftDelays + k);
    // A delay of 64 uses up 64 calls, so that cell first moves on the 65th, as the first cell goes
    // from -576 to -579.
    if (delay != 0) {
      port::store_u8(m, work + kLiftDelays + k, delay - 1);
      continue;
    }
    guest_rec cell{m, kapu::map_cell(port::load_u16(m, work + kLiftCellNumbers + 2 * k))};
    const uint32_t dir_at = work + kLiftDirections + k;
    const uint32_t dir = port::load_u8(m, dir_at);
    int32_t h = cell.get(kapu::kCellY);
    if (dir == kLiftRising) {
      h -= kLiftSpeed;
      // The new direction counts from the next frame: -765, -768, then -765 again.
      if (h <= kLiftTop) port::store_u8(m, dir_at, kLiftSinking);
    } else if (dir == kLiftSinking) {
      h += kLiftSpeed;
      if (h >= kLiftBottom) port::store_u8(m, dir_at, kLiftRising);
    } else {
      continue;
    }
    cell.set(kapu::kCellY, uint32_t(h));
  }
  return 0;
}

namespace {

// The three cells' positions.
constexpr st09_cell_lift_tables kCellLift{0x8011E3C8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_cell_lift,
    PORT_LIB_FN(0x80117248, St09_cell_lift_init, kCellLift),
    PORT_FN(0x80117300, St09_cell_lift_wait),
    PORT_FN(0x80117354, St09_cell_lift_run))
