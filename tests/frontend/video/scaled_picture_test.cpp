// The picture converted at its size in the window (each pixel repeated by
// whole factors) and the frames drawn with it on SDL's dummy video driver:
// every window pixel the picture's or black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/frontend/video.h"
#include "tests/frontend/video/present_fixture.h"

namespace video_test {
namespace scaled_picture_test {

namespace {

constexpr uint32_t kBlack = 0xFF000000;

// A 15-bit pixel as the window shows it: each 5-bit channel c as
// c x 255 / 31, rounded down; red from the low bits.
uint32_t shown15(uint16_t p) {
  const uint32_t r = p & 31, g = p >> 5 & 31, b = p >> 10 & 31;
  return 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (b * 255 / 31);
}

// Neighbouring pixels differ in every channel, so that an offset shows.
uint16_t pattern(int x, int y) {
  return uint16_t((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 9 & 0x7FFF);
}

void paint_vram() {
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 1024; ++x) g_vram[size_t(y) * 1024 + x] = pattern(x, y);
}

struct factors {
  int kx, ky;
};
const factors cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {2, 4}, {3, 1}};

TEST(ScaledPicture, EachPixelIsRepeatedByItsFactorsAcrossAndDown) {
  paint_vram();
  // Areas off the origin: 7 x 3, one block of four pixels and a tail of
  // three in every row; 21 x 2, two blocks of eight and a tail of five.
  for (const video_area a : {video_area{37, 21, 7, 3}, video_area{100, 50, 21, 2}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(a.w) + " wide, " + std::to_string(c.kx) + " x " +
                   std::to_string(c.ky));
      const int w = a.w * c.kx, h = a.h * c.ky;
      const int pitch_words = w + 5;  // rows with room after them, left alone
      std::vector<uint32_t> out(size_t(pitch_words) * h + 7, 0x12345678);
      video_convert_scaled(g_vram.data(), a, 0, c.kx, c.ky, out.data(), size_t(pitch_words) * 4);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < pitch_words; ++x) {
          const uint32_t want =
              x < w ? shown15(pattern(a.x + x / c.kx, a.y + y / c.ky)) : 0x12345678;
          wrong += out[size_t(y) * pitch_words + x] != want;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(out.back(), 0x12345678u) << "nothing written past the last row";
    }
  }
}

TEST(ScaledPicture, TwentyFourBitRowsWrapFromTheLastVramRowToTheFirst) {
  // Bytes of VRAM row y: 3 x (pixel) + channel, plus y, in each word's low
  // byte then its high byte.
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 1024; ++x)
      g_vram[size_t(y) * 1024 + x] = uint16_t(((2 * x + y) & 0xFF) | ((2 * x + 1 + y) & 0xFF) << 8);
  auto byte = [](int y, int n) { return uint32_t((n + y) & 0xFF); };
  // Five pixels from word 8 of row 510: rows 510, 511, 0.
  const video_area a{8, 510, 5, 3};
  const int kx = 3, ky = 2, w = a.w * kx, h = a.h * ky;
  std::vector<uint32_t> out(size_t(w) * h, 0);
  video_convert_scaled(g_vram.data(), a, 1, kx, ky, out.data(), size_t(w) * 4);
  const int rows[3] = {510, 511, 0};
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int row = rows[y / ky], first = 2 * 8 + 3 * (x / kx);
      const uint32_t want = 0xFF000000u | byte(row, first) << 16 | byte(row, first + 1) << 8 |
                            byte(row, first + 2);
      wrong += out[size_t(y) * w + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

// Frames of a pattern-filled 320x240 display at (64, 32) in windows of the
// default scales and letterboxed: inside the picture's rectangle each
// window pixel shows the display's pixel under it, outside it black.
class ScaledFrame : public PresentTest {
 protected:
  void expect_frame(int x0, int y0, int kx, int ky, int vram_x, int vram_y, int w, int h) {
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const bool inside = x >= x0 && x < x0 + w * kx && y >= y0 && y < y0 + h * ky;
        const uint32_t want =
            inside ? shown15(pattern(vram_x + (x - x0) / kx, vram_y + (y - y0) / ky)) : kBlack;
        if (pixel(x, y) != want && wrong++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y;
  }
};

TEST_F(ScaledFrame, EveryWindowPixelIsThePicturesOrBlack) {
  paint_vram();
  g_display = {64, 32, 320, 240, 0};
  struct {
    const char* mode;
    int window_w, window_h;
    int x0, y0, kx, ky;
  } cases[] = {
      {"fit", 320, 240, 0, 0, 1, 1},
      {"fit", 640, 480, 0, 0, 2, 2},
      {"fit", 960, 720, 0, 0, 3, 3},
      {"integer", 960, 720, 0, 0, 3, 3},
      {"fill", 960, 720, 0, 0, 3, 3},
      {"fit", 1000, 720, 20, 0, 3, 3},    // bars at the sides
      {"fit", 960, 800, 0, 40, 3, 3},     // bars above and below
      {"integer", 1000, 700, 180, 110, 2, 2},
      {"integer", 1300, 990, 10, 15, 4, 4},
      {"fill", 640, 720, 0, 0, 2, 3},     // stretched: each pixel 2 wide, 3 high
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.window_w) + "x" +
                 std::to_string(c.window_h));
    start(std::string("display = ") + c.mode + "\n");
    resize(c.window_w, c.window_h);
    draw();
    expect_frame(c.x0, c.y0, c.kx, c.ky, 64, 32, 320, 240);
    video_shutdown();
  }
}

// One window resized between frames, its display moved each time: each
// frame shows the new display at the new size, whether the picture covers
// the window or has bars beside it.
TEST_F(ScaledFrame, AResizedWindowShowsEachFrameAtItsNewSize) {
  paint_vram();
  start("display = fit\n");
  struct {
    int window_w, window_h;
    int x0, y0, k;
  } sizes[] = {
      {960, 720, 0, 0, 3},   {640, 480, 0, 0, 2}, {1000, 720, 20, 0, 3},
      {320, 240, 0, 0, 1},   {960, 720, 0, 0, 3}, {1280, 960, 0, 0, 4},
  };
  int vram_x = 40;
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.window_w) + "x" + std::to_string(s.window_h));
    vram_x += 8;
    g_display = {vram_x, 32, 320, 240, 0};
    resize(s.window_w, s.window_h);
    draw();
    expect_frame(s.x0, s.y0, s.k, s.k, vram_x, 32, 320, 240);
  }
}

// A 640x240 display (the boot splash) is shown at 4:3: every row twice.
TEST_F(ScaledFrame, AWideDisplayRepeatsItsRows) {
  paint_vram();
  g_display = {128, 8, 640, 240, 0};
  start("display = fit\n");
  resize(1280, 960);
  draw();
  expect_frame(0, 0, 2, 4, 128, 8, 640, 240);
}

// The bars are black after a frame that drew over them: the picture
// covered the whole window in Fill, then Fit letterboxes it.
TEST_F(ScaledFrame, BarsAreBlackAfterAFrameThatCoveredThem) {
  paint_vram();
  g_display = {64, 32, 320, 240, 0};
  start("display = fill\n");
  resize(1000, 720);
  draw();
  EXPECT_NE(pixel(5, 300), kBlack) << "Fill covers the window";
  ASSERT_STREQ(video_display_cycle(), "Fit");
  draw();
  expect_frame(20, 0, 3, 3, 64, 32, 320, 240);

  // And where the window library scales the picture (2.9166 times: from
  // column 33 or 34 to column 966 or 967).
  video_shutdown();
  start("display = fill\n");
  resize(1000, 700);
  draw();
  ASSERT_STREQ(video_display_cycle(), "Fit");
  draw();
  int lit = 0;
  for (int y = 0; y < 700; ++y)
    for (int x : {0, 16, 32, 968, 983, 999}) lit += pixel(x, y) != kBlack;
  EXPECT_EQ(lit, 0) << "bar pixels left from the Fill frame";

  // Likewise when the display moves away from VRAM altogether.
  g_display = {2000, 32, 320, 240, 0};
  draw();
  expect_frame(0, 0, 1, 1, 0, 0, 0, 0);
}

// Smoothing blends neighbouring pixels: the picture is not repeated.
TEST_F(ScaledFrame, SmoothingIsLeftToTheWindowLibrary) {
  std::fill(g_vram.begin(), g_vram.end(), 0);
  for (int y = 32; y < 32 + 240; ++y)
    for (int x = 64; x < 64 + 320; x += 2) g_vram[size_t(y) * 1024 + x] = 0x7FFF;
  g_display = {64, 32, 320, 240, 0};
  start("display = fit\nsmooth = on\n");
  resize(960, 720);
  draw();
  int between = 0;
  for (int x = 0; x < 960; ++x) {
    const uint32_t p = pixel(x, 360);
    between += p != kBlack && p != 0xFFFFFFFFu;
  }
  EXPECT_GT(between, 100) << "blended columns between white and black";
}

}  // namespace

}  // namespace scaled_picture_test
}  // namespace video_test
