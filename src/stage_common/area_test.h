// The player area test: whether player 0 stands inside a rectangle of map
// cells, for the stages' room events.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The 4-byte area record: first column and row (signed), width and depth in
// cells.
constexpr field<int8_t> kAreaX0{0};
constexpr field<int8_t> kAreaZ0{1};
constexpr field<uint8_t> kAreaWidth{2};
constexpr field<uint8_t> kAreaDepth{3};

// 1 when player 0's cell lies in the record's rectangle, else 0.
uint32_t Pl00_in_area_rect(module_instance* m, uint32_t record);

}  // namespace stage_common
