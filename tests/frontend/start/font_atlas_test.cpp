// The generated font atlas: both fonts' records lie inside it and hold
// ink, the fonts do not overlap, and text grows with its size.
#include <gtest/gtest.h>

#include "port/frontend/start_font.h"
#include "port/frontend/start_screen.h"

namespace font_atlas_test {

namespace {

// Reads the atlas row by row, one entry per pixel, and stops at the first non-zero one. A glyph
// with zero width or height gives false, so the space must be handled before calling this.
bool has_ink(const font_glyph& g) {
  for (int y = g.y; y < g.y + g.h; ++y)
    for (int x = g.x; x < g.x + g.w; ++x)
      if (kFontAtlas[size_t(y) * kFontAtlasWidth + x] != 0) return true;
  return false;
}

TEST(FontAtlas, EveryGlyphLiesInsideTheAtlasAndHoldsInk) {
  EXPECT_EQ(kFontAtlasWidth, 1024);
  EXPECT_GT(kFontAtlasHeight, 0);
  for (const font_glyph* font : {kFontRegular, kFontBold}) {
    SCOPED_TRACE(font == kFontBold ? "bold" : "regular");
    // Entries 0 to 94 stand for the characters 32 to 126, hence the "- 32" lookups below; entry 95
    // is the bullet.
    for (int i = 0; i < 96; ++i) {
      SCOPED_TRACE(i);
      const font_glyph& g = font[i];
      EXPECT_GT(g.advance, 0);
      EXPECT_LE(g.x + g.w, kFontAtlasWidth);
      EXPECT_LE(g.y + g.h, kFontAtlasHeight);
      if (i == 0) {
        EXPECT_EQ(g.w * g.h, 0) << "the space has no picture";
        continue;
      }
      ASSERT_GT(g.w, 0);
      ASSERT_GT(g.h, 0);
      EXPECT_TRUE(has_ink(g));
    }
  }
}

TEST(FontAtlas, GlyphsDoNotOverlap) {
  // The failure message prints positions in this list: 0 to 94 are regular glyphs 1 to 95, and 95
  // to 189 are bold, so 100 means bold glyph 6.
  std::vector<const font_glyph*> all;
  for (const font_glyph* font : {kFontRegular, kFontBold})
    for (int i = 1; i < 96; ++i) all.push_back(&font[i]);
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b) {
      const font_glyph& p = *all[a];
      const font_glyph& q = *all[b];
      // Touching edges count as apart: a glyph at x 0 with width 10 clears one that starts at x
      // 10.
      const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
      EXPECT_TRUE(apart) << "glyphs " << a << " and " << b;
    }
}

TEST(FontAtlas, TextWidthGrowsWithSizeAndWeight) {
  const char* text = "Start modded run";
  float last = 0;
  // The step from 20 to 21 demands that even one unit of size widens the text.
  for (float size : {10.0f, 20.0f, 21.0f, 56.0f, 82.0f}) {
    const float w = text_width(text, false, size);
    EXPECT_GT(w, last) << size;
    last = w;
  }
  EXPECT_NEAR(text_width(text, false, 56), 2 * text_width(text, false, 28), 0.01);
  EXPECT_GT(text_width(text, true, 20), text_width(text, false, 20));
  // The bullet is narrower than a capital and wider than nothing.
  EXPECT_GT(kFontRegular[95].advance, 0);
  EXPECT_LT(kFontRegular[95].advance, kFontRegular['W' - 32].advance);
  EXPECT_LT(kFontRegular['i' - 32].advance, kFontRegular['m' - 32].advance) << "proportional";
}

}  // namespace

}  // namespace font_atlas_test
