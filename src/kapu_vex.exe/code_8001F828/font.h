// The font layer: short formatted strings in an 8 x 8 font, queued during
// the frame by Font_print and drawn (and forgotten) by Font_draw.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The page being printed now (0: always shown) and the page shown; a print
// for another page than the shown one is dropped.
constexpr uint32_t kFontPrintPage = 0x800987D4;
constexpr uint32_t kFontShownPage = 0x800987DC;

// Queues one string at (x, y) in colour c, attribute = x | y << 9 | c << 17;
// %-conversions take their words from the caller's stack pointer upward.
uint32_t Font_print(module_instance* m, uint32_t attribute, uint32_t format);
uint32_t Font_clear(module_instance* m);
uint32_t Font_draw(module_instance* m);
uint32_t Font_format_number(module_instance* m, uint32_t flags, uint32_t value, uint32_t out,
                            int32_t width);
uint32_t func_80020A40(module_instance* m);

// A word cleared by the font's reset and by the exception screen.
constexpr uint32_t kSceneSwitch = 0x80097C3C;

// The print queue's next free byte, and the queue: entries of 4 header
// bytes (x bit 8, x bits 0-7, y, colour) and the text up to its 0 byte.
constexpr uint32_t kFontQueueWrite = 0x8009893C;
constexpr uint32_t kFontQueue = 0x800BEAD8;

}  // namespace kapu
