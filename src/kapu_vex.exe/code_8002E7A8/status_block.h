// The text windows' status records (status_block.cpp): set up with a new or
// continued game.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Status_block_copy(module_instance* m, uint32_t restore);

// The second time's text, eight glyphs.
constexpr uint32_t kSecondTimeText = 0x80097FF4;

// Game_record b: 16 bytes at kGameRecords + 16 b; a value word and the
// initials' glyphs as halfwords from +4.
constexpr uint32_t kGameRecords = 0x800C1B94;

}  // namespace kapu
