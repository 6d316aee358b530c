// The map's cells and the current room's grid: the Map_cell table, each
// cell's Map_cell_data record, the grid block in the scratchpad and the
// room grid records of the loaded map. All of it is the stage's map data;
// collision, drawing and cell damage read it through these views.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- Map_cell: 12-byte records, cell n at the table address + 12 n -------------

constexpr port::field<int16_t> kCellX{0};  // origin, added to the group box bounds
constexpr port::field<int16_t> kCellY{2};  // added to every polygon height
constexpr port::field<int16_t> kCellZ{4};
constexpr port::field<uint16_t> kCellAttr{6};  // bits 0-11 strength, 12-15 damage shift
constexpr port::field<uint32_t> kCellDataWord{8};  // bits 0-23: the Map_cell_data in RAM
constexpr uint32_t kMapCellSize = 12;
constexpr uint32_t kMapCellCount = 2048;  // cell numbers 1..2047; 0 means no cell
constexpr uint32_t kCellDataAddrMask = 0xFFFFFF;
constexpr uint32_t kMainRam = 0x80000000;
constexpr uint32_t kCellStrengthMask = 0xFFF;
constexpr uint32_t kCellShiftMask = 0xF000;
constexpr uint32_t kCellShiftBit = 12;  // damage shift = attribute >> 12

// ---- Map_cell_data --------------------------------------------------------------

constexpr port::field<int32_t> kCellBreakKind{0};   // negative: breaks at once
constexpr port::field<uint16_t> kCellBreakGroup{2};  // equal halfwords: one break group
constexpr port::field<uint32_t> kCellIntactGroups{4};  // group list while strength != 0
constexpr port::field<uint32_t> kCellBrokenGroups{8};  // group list once broken
constexpr port::field<int16_t> kCellDebrisX{12};
constexpr port::field<int16_t> kCellDebrisY2{14};  // twice the y offset
constexpr port::field<int16_t> kCellDebrisZ{16};
constexpr port::field<uint32_t> kCellDebrisSpread{20};  // radius << 17 | 2 x vertical spread

// ---- the current room's grid block (scratchpad) ----------------------------------

constexpr uint32_t kGridBlock = 0x1F800040;
constexpr port::field<uint8_t> kGridOriginX{0};  // in squares
constexpr port::field<uint8_t> kGridOriginZ{1};
constexpr port::field<uint8_t> kGridEndX{2};     // origin + width, an 8-bit sum
constexpr port::field<uint8_t> kGridEndZ{3};     // origin + depth, an 8-bit sum
constexpr port::field<uint16_t> kGridWidth{4};
constexpr port::field<uint16_t> kGridDepth{6};
constexpr port::field<uint32_t> kGridSquares{8};    // i16 square values, x + width z
constexpr port::field<uint32_t> kGridCellTable{12};  // the Map_cell table (0x8015C000)
constexpr port::field<uint32_t> kGridExits{16};      // the room's exit list, for the exit triggers

// Room grid records of the loaded map: room r's at 0x80160004 + 8 r.
constexpr uint32_t kRoomGridRecs = 0x80160004;
constexpr uint32_t kRoomGridRecSize = 8;
constexpr port::field<uint8_t> kRoomGridOriginX{0};
constexpr port::field<uint8_t> kRoomGridOriginZ{1};
constexpr port::field<uint8_t> kRoomGridWidth{2};
constexpr port::field<uint8_t> kRoomGridDepth{3};
constexpr port::field<uint32_t> kRoomGridSquares{4};

// A coordinate's square: ((v + 0x8000) >> 9) - origin; 512 units a square.
constexpr int32_t kSquareCentreBias = 0x8000;
constexpr uint32_t kSquareShift = 9;
constexpr uint32_t kSquareInnerMask = 0x1FF;  // position within its square
constexpr uint32_t kSquareHalf = 256;          // at most this: the low half

// Flat squares (negative values): k = bits 8-12, n = bits 13-14; ground
// -1 - 128 k, ceiling (when n != 0) 1 - 128 k - 384 n.
constexpr uint32_t kFlatLevelShift = 8;
constexpr uint32_t kFlatLevelMask = 31;
constexpr uint32_t kFlatCeilShift = 13;
constexpr uint32_t kFlatCeilMask = 3;
constexpr int32_t kFlatLevelStep = 128;
constexpr int32_t kFlatCeilStep = 384;
constexpr uint32_t kSquareValueMask = 0xFFFF;

inline guest_rec grid_block(module_instance* m) { return guest_rec{m, kGridBlock}; }

inline int32_t flat_level(int32_t v) {
  return int32_t(port::shr(uint32_t(v), kFlatLevelShift) & kFlatLevelMask);
}
inline int32_t flat_ceil_count(int32_t v) {
  return int32_t(port::shr(uint32_t(v), kFlatCeilShift) & kFlatCeilMask);
}
// Ground height of a flat square value (also -1 for the value 0).
inline int32_t flat_ground(int32_t v) { return -1 - kFlatLevelStep * flat_level(v); }
// Ceiling height of a flat square value whose ceiling count is not 0.
inline int32_t flat_ceiling(int32_t v) {
  return 1 - kFlatLevelStep * flat_level(v) - kFlatCeilStep * flat_ceil_count(v);
}

// Cell n of the table the grid block names.
inline guest_rec map_cell(module_instance* m, uint32_t n) {
  return guest_rec{m, grid_block(m).get(kGridCellTable) + n * kMapCellSize};
}
// Cell n's Map_cell_data record.
inline guest_rec map_cell_data(module_instance* m, uint32_t n) {
  return guest_rec{m, kMainRam | (map_cell(m, n).get(kCellDataWord) & kCellDataAddrMask)};
}
inline uint32_t cell_strength(module_instance* m, uint32_t n) {
  return map_cell(m, n).get(kCellAttr) & kCellStrengthMask;
}
// The group list collision uses for cell n: the intact one while the cell
// has strength left, else the broken one.
inline uint32_t cell_group_list(module_instance* m, uint32_t n) {
  guest_rec data = map_cell_data(m, n);
  return cell_strength(m, n) != 0 ? data.get(kCellIntactGroups) : data.get(kCellBrokenGroups);
}

// ---- breaking and damaging cells ---------------------------------------------------

uint32_t Map_cell_break(module_instance* m, uint32_t n);
uint32_t func_8003786C(module_instance* m, uint32_t n);
uint32_t Map_cell_debris(module_instance* m, uint32_t code1, uint32_t code2, uint32_t n);
uint32_t Cell_event_push(module_instance* m, uint32_t n);
uint32_t Cell_event_run(module_instance* m, uint32_t e);
uint32_t Cell_event_flush(module_instance* m);
uint32_t func_80037694(module_instance* m, uint32_t obj, uint32_t damage);
uint32_t func_80037738(module_instance* m, uint32_t v, uint32_t damage);
uint32_t Map_cell_damage(module_instance* m, uint32_t n, uint32_t damage);
uint32_t func_80037BB4(module_instance* m, uint32_t v);
uint32_t func_80037C14(module_instance* m, uint32_t n);

}  // namespace kapu
