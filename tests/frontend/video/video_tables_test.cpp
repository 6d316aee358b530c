// The presentation's pure parts: picture settings, pixel conversion, the
// 24-bit repack and the FPS measurement.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "port/frontend/video.h"

namespace video_tables_test {

namespace {

// Checks the calculations behind the picture without opening a window, mostly through tables of
// inputs and expected results. The 15-bit conversion is also compared with SDL's own. The 24-bit
// tests place words in a synthetic VRAM image and pass it through a helper that first derives the
// source area and then repacks it. Output buffers start with a filler value, so a write outside
// the expected range shows up.
TEST(VideoSettings, DisplayModeFollowsDisplayThenIntegerScale) {
  struct {
    const char* display;
    int integer_scale;
    int mode;
  } cases[] = {
      {"integer", 0, kDisplayInteger}, {"fill", 0, kDisplayFill},   {"fit", 0, kDisplayFit},
      {"fit", 1, kDisplayFit},         {"FiLL", 1, kDisplayFill},   {"INTEGER", 0, kDisplayInteger},
      {"", 1, kDisplayInteger},        {"", 0, kDisplayFit},        {nullptr, 1, kDisplayInteger},
      {nullptr, 0, kDisplayFit},       {"stretch", 1, kDisplayInteger}, {"stretch", 0, kDisplayFit},
      {"fit ", 0, kDisplayFit},        {"fill2", 1, kDisplayInteger},
  };
  for (const auto& c : cases) {
    // Names match whole and without regard to case. Anything else, including null and empty, falls
    // back on integer_scale: 1 gives integer mode and 0 gives fit.
    EXPECT_EQ(video_display_mode_from(c.display, c.integer_scale), c.mode)
        << (c.display ? c.display : "(none)") << " integer_scale " << c.integer_scale;
  }
}

TEST(VideoSettings, WindowScaleBelowTwoIsOne) {
  struct {
    long scale;
    int window_scale;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 7}};
  // Zero and negative settings also give 1, so a bad value cannot produce an empty window.
  for (const auto& c : cases) EXPECT_EQ(video_window_scale(c.scale), c.window_scale) << c.scale;
}

// Red sits in the lowest five bits of the input but in bits 16 to 23 of the output. For 0x1234 the
// channels are 20, 17 and 4; v * 255 / 31 rounded down gives 164, 139 and 32, hence 0xFFA48B20.
TEST(VideoConvert, FifteenBitChannelsScaleTo255RoundingDownAndAreOpaque) {
  struct {
    uint16_t in;
    uint32_t out;
  } cases[] = {
      {0x0000, 0xFF000000}, {0x001F, 0xFFFF0000}, {0x03E0, 0xFF00FF00}, {0x7C00, 0xFF0000FF},
      {0x7FFF, 0xFFFFFFFF}, {0x0421, 0xFF080808}, {0x5295, 0xFFACA4A4}, {0x1234, 0xFFA48B20},
      {0x0004, 0xFF200000}, {0x2100, 0xFF004141},  // 4 -> 32 and 8 -> 65, not 33 and 66
      {0x8000, 0xFF000000}, {0x801F, 0xFFFF0000},  // the mask bit shows nothing
  };
  for (const auto& c : cases) {
    uint32_t out = 0;
    video_convert_15(&c.in, &out, 1);
    EXPECT_EQ(out, c.out) << std::hex << c.in;
  }
}

TEST(VideoConvert, EveryFifteenBitValueMatchesTheWindowLibrarysConversion) {
  // All 65536 words (mask bit set and clear), converted by SDL and by the
  // presentation; odd counts and offsets run the vector loop and its tail.
  std::vector<uint16_t> words(65536);
  // The index equals the word, so a failing index names the input directly.
  for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i);
  std::vector<uint32_t> expected(words.size());
  ASSERT_EQ(SDL_ConvertPixels(int(words.size()), 1, SDL_PIXELFORMAT_XBGR1555, words.data(),
                              int(words.size() * 2), SDL_PIXELFORMAT_ARGB8888, expected.data(),
                              int(expected.size() * 4)),
            0)
      << SDL_GetError();
  for (size_t offset : {size_t(0), size_t(3)}) {
    // Converted pixels have alpha 0xFF, so this filler with alpha 0x12 cannot be mistaken for one.
    std::vector<uint32_t> got(words.size(), 0x12345678);
    // Stopping two words early leaves a pixel after the converted run to inspect. Offset 3 gives
    // the odd count 65531.
    size_t count = words.size() - offset - 2;
    video_convert_15(words.data() + offset, got.data() + offset, count);
    for (size_t i = offset; i < offset + count; ++i)
      ASSERT_EQ(got[i], expected[i]) << "word 0x" << std::hex << i;
    EXPECT_EQ(got[offset + count], 0x12345678u) << "wrote past the end";
  }
}

// One VRAM image, rows of 1024 words.
struct vram_image {
  std::vector<uint16_t> words = std::vector<uint16_t>(1024 * 512, 0);
  // Coordinates are not wrapped here, so callers must pass x in 0..1023 and y in 0..511.
  uint16_t& at(int x, int y) { return words[size_t(y) * 1024 + x]; }
};

// The 24-bit picture a display area gives: its size and pixels.
struct repacked {
  int w = 0, h = 0;
  // A VRAM row has 2048 bytes and a pixel takes 3, so 682 whole pixels fit. This is also the row
  // stride of the buffer.
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(682) * 512, 0xDEADBEEF);
  uint32_t at(int x, int y) const { return pixels[size_t(y) * 682 + x]; }
};

repacked repack(const vram_image& v, int x, int y, int w, int h) {
  video_display d;
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  d.rgb24 = 1;
  repacked out;
  // The area must come first: it cuts the width to 682 and the height to 512, which is what keeps
  // the repack inside the output buffer.
  video_area a = video_rgb24_area_of(d);
  out.w = a.w;
  out.h = a.h;
  video_repack_24(v.words.data(), a, out.pixels.data(), 682 * 4);
  return out;
}

TEST(VideoRepack24, BytesRunThroughVramWordsLowByteFirst) {
  vram_image v;
  // Bytes 11 22 33 44 55 66 77 88 99 from row 7, column 100 on.
  const uint16_t row[] = {0x2211, 0x4433, 0x6655, 0x8877, 0xAA99, 0xCCBB};
  for (int i = 0; i < 6; ++i) v.at(100 + i, 7) = row[i];
  repacked r = repack(v, 100, 7, 3, 1);
  EXPECT_EQ(r.w, 3);
  EXPECT_EQ(r.h, 1);
  EXPECT_EQ(r.at(0, 0), 0xFF112233u);
  // Pixel 1 starts at byte 3, the high byte of word 101, and takes both bytes of word 102. The
  // first byte of a pixel is red.
  EXPECT_EQ(r.at(1, 0), 0xFF445566u);
  // The odd final byte is the low byte of the next word.
  EXPECT_EQ(r.at(2, 0), 0xFF778899u);
  EXPECT_EQ(r.at(3, 0), 0xDEADBEEFu) << "wrote past the row";
}

TEST(VideoRepack24, WidthsHeightsAndWrapping) {
  struct mark {
    int x, y;
    uint16_t word;
  };
  struct expect {
    int x, y;
    uint32_t pixel;
  };
  struct {
    const char* what;
    int x, y, w, h;
    // Words not marked stay zero, which is why the row starting with 0x0A0A gives 0A 0A 00. In the
    // 640 case pixel 638 starts at byte 1914, the low byte of word 957, and pixel 639 at the high
    // byte of word 958.
    std::vector<mark> marks;
    int area_w, area_h;
    std::vector<expect> pixels;
  } cases[] = {
      {"640 wide: 1920 bytes a row, the last from word 959",
       0, 0, 640, 2,
       {{957, 0, 0xDEF0}, {958, 0, 0x1234}, {959, 0, 0x5678}, {960, 0, 0x9ABC}},
       640, 2,
       {{638, 0, 0xFFF0DE34}, {639, 0, 0xFF127856}}},
      {"700 wide is cut to 682",
       0, 0, 700, 1,
       {{1021, 0, 0x2211}, {1022, 0, 0x4433}, {1023, 0, 0x6655}},
       682, 1,
       {{681, 0, 0xFF223344}}},
      {"rows past 511 wrap to row 0",
       8, 510, 2, 4,
       {{8, 510, 0x0A0A}, {8, 511, 0x0B0B}, {8, 0, 0x0C0C}, {8, 1, 0x0D0D}},
       2, 4,
       {{0, 0, 0xFF0A0A00}, {0, 1, 0xFF0B0B00}, {0, 2, 0xFF0C0C00}, {0, 3, 0xFF0D0D00}}},
      {"height 600 keeps 512 rows, the last from row 511 after wrapping",
       0, 3, 2, 600,
       {{0, 3, 0x0101}, {0, 2, 0x0202}},
       2, 512,
       {{0, 0, 0xFF010100}, {0, 511, 0xFF020200}}},
      {"x -2 starts at word 1022 and wraps to word 0",
       -2, 0, 2, 1,
       {{1022, 0, 0x2211}, {1023, 0, 0x4433}, {0, 0, 0x6655}, {1, 0, 0x8877}},
       2, 1,
       {{0, 0, 0xFF112233}, {1, 0, 0xFF445566}}},
      {"y -1 is row 511",
       0, -1, 1, 2,
       {{0, 511, 0x2211}, {1, 511, 0x4433}, {0, 0, 0x6655}, {1, 0, 0x8877}},
       1, 2,
       {{0, 0, 0xFF112233}, {0, 1, 0xFF556677}}},
      {"an odd width wrapping mid-pixel at the right edge",
       1022, 0, 3, 1,
       {{1022, 0, 0x2211}, {1023, 0, 0x4433}, {0, 0, 0x6655}, {1, 0, 0x8877}, {2, 0, 0xAA99}},
       3, 1,
       {{0, 0, 0xFF112233}, {1, 0, 0xFF445566}, {2, 0, 0xFF778899}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vram_image v;
    for (const mark& m : c.marks) v.at(m.x, m.y) = m.word;
    repacked r = repack(v, c.x, c.y, c.w, c.h);
    EXPECT_EQ(r.w, c.area_w);
    EXPECT_EQ(r.h, c.area_h);
    for (const expect& e : c.pixels)
      EXPECT_EQ(r.at(e.x, e.y), e.pixel) << std::hex << "pixel " << std::dec << e.x << "," << e.y;
    // Nothing right of the picture's width is written.
    if (r.w < 682) {
      // At the full width of 682 this position would be the first pixel of the next row, so the
      // check applies to narrower pictures.
      EXPECT_EQ(r.at(r.w, 0), 0xDEADBEEFu);
    }
  }
}

TEST(VideoVramPart, SourceRectangleIsCutToVram) {
  // The overlap keeps its VRAM position: x -10 with width 30 leaves 0..19, and x 900 leaves 1024 -
  // 900 = 124 columns. A rectangle that just touches the edge, -50 + 50 = 0, has no overlap. The
  // last two rows use extreme values, where x + w may not fit in an int.
  struct {
    int x, y, w, h;
    bool any;
    video_area part;
  } cases[] = {
      {64, 32, 320, 240, true, {64, 32, 320, 240}},
      {900, 0, 320, 240, true, {900, 0, 124, 240}},
      {-10, -20, 30, 40, true, {0, 0, 20, 20}},
      {0, 400, 1024, 512, true, {0, 400, 1024, 112}},
      {1024, 0, 10, 10, false, {}},
      {0, 0, 0, 240, false, {}},
      {-50, 0, 50, 10, false, {}},
      {2147483647, 0, 2147483647, 10, false, {}},
      {-2147483647 - 1, 0, 2147483647, 10, false, {}},
  };
  for (const auto& c : cases) {
    video_area part{-1, -1, -1, -1};
    EXPECT_EQ(video_vram_part(c.x, c.y, c.w, c.h, &part), c.any) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    // When nothing overlaps, the contents of the output area are left unspecified.
    if (!c.any) continue;
    EXPECT_EQ(part.x, c.part.x);
    EXPECT_EQ(part.y, c.part.y);
    EXPECT_EQ(part.w, c.part.w);
    EXPECT_EQ(part.h, c.part.h);
  }
}

TEST(VideoFps, ValueIsFramesPerSecondOverHalfSecondWindows) {
  struct step {
    uint64_t now;
    int value;  // after the tick
  };
  // The tick that closes a window counts in it, and the next window starts at its time. From 1000
  // to 1500 there are six ticks, 6 * 1000 / 500 = 12; at 1499 the window is still open and the old
  // value stands. The last window gives 2000 / 700, rounded down to 2.
  const step steps[] = {
      {1000, 0}, {1100, 0}, {1200, 0}, {1300, 0}, {1499, 0},
      // six frames in 500 ms
      {1500, 12},
      {1600, 12}, {2000, 4},   // two frames over the next 500 ms
      {2001, 4},  {3000, 2},   // two frames in a second
      {3000, 2},  {3700, 2},   // 700 ms without a present: two frames over it
  };
  video_fps_meter m;
  EXPECT_EQ(m.value, 0);
  for (const step& s : steps) {
    video_fps_tick(&m, s.now);
    EXPECT_EQ(m.value, s.value) << "at " << s.now;
  }
}

}  // namespace

}  // namespace video_tables_test
