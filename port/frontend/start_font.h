// The start screen's built-in font: one 8-bit coverage atlas holding a
// regular and a bold proportional font rasterised at 56 pixels, with 96
// glyph records each (the printable ASCII characters 32-126, then the
// bullet). The data are generated in the build by tools/font_atlas.cpp.
#pragma once

#include <cstdint>

// One glyph: its rectangle in the atlas, where it sits relative to the pen
// and the baseline (negative y = above), and how far it moves the pen.
struct font_glyph {
  uint16_t x, y, w, h;
  int8_t x_offset, y_offset;
  uint16_t advance;
};
static_assert(sizeof(font_glyph) == 12);

constexpr int kFontGlyphCount = 96;
constexpr int kFontBulletGlyph = 95;   // U+2022, UTF-8 E2 80 A2
constexpr int kFontFirstChar = 32;
constexpr int kFontLastChar = 126;
constexpr int kFontPixelSize = 56;

extern const int kFontAtlasWidth;
extern const int kFontAtlasHeight;
// kFontAtlasWidth x kFontAtlasHeight coverage bytes, row by row.
extern const uint8_t kFontAtlas[];
extern const font_glyph kFontRegular[kFontGlyphCount];
extern const font_glyph kFontBold[kFontGlyphCount];
