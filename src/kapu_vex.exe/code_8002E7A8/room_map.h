// Room maps (room_map.cpp): what the in-game loop, the frame routine and
// the map screen call directly.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Map_state_reset(module_instance* m, uint32_t resume);
uint32_t Map_visit_update(module_instance* m);
uint32_t Minimap_marks_draw(module_instance* m);
uint32_t Map_screen_draw(module_instance* m);

// The visit bitmaps of all rooms and their copy in the save data.
constexpr uint32_t kMinimapState = 0x800BC9B8;

// The map screen's view shift.
constexpr uint32_t kMapShiftX = 0x800986F8;
constexpr uint32_t kMapShiftY = 0x800986FC;

}  // namespace kapu
