// The start screen on SDL's dummy video driver (software renderer), read
// back before the present.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "port/core/base/settings.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/video.h"
#include "tests/support/test_kit.h"

namespace start_window_test {

namespace {

struct rgb {
  int r, g, b;
};
rgb rgb_of(uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }

void expect_near(uint32_t pixel, rgb want, int tolerance, const char* what) {
  const rgb got = rgb_of(pixel);
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class StartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    port::settings_reset_for_tests();
    video_device_services() = {};
    video_device_services().start_screen_shown = start_screen_shown;
    video_device_services().start_screen_draw = start_screen_draw;
    const std::string path = dir_.write("config.ini", "[video]\nscale = 1\n");
    ASSERT_EQ(settings_load(path.c_str(), 0), 0);
    ASSERT_EQ(video_start("test", 1), 0);
    start_screen_snapshot s{};
    s.fps = "Off";
    s.display = "Fit";
    s.smooth = "Off";
    s.disc_ready = 1;
    start_screen_show(&s);
  }
  void TearDown() override {
    start_screen_hide();
    video_shutdown();
    video_device_services() = {};
    port::settings_reset_for_tests();
  }
  void draw(int w, int h) {
    sdl_set_window_size(video_window(), w, h);
    w_ = w;
    h_ = h;
    video_draw();
    frame_.assign(size_t(w) * h, 0);
    ASSERT_EQ(video_read_pixels(frame_.data(), w, h), 0);
  }
  uint32_t pixel(int x, int y) const { return frame_[size_t(y) * w_ + x]; }
  // The first pixel of the colour on a line from (x0, y0) to (x1, y1)
  // (one of them constant), as the distance from the start; -1 when none.
  int find(int x0, int y0, int x1, int y1, rgb want) const {
    for (int i = 0; x0 + i * (x1 > x0) <= x1 && y0 + i * (y1 > y0) <= y1; ++i) {
      const rgb p = rgb_of(pixel(x0 + i * (x1 > x0), y0 + i * (y1 > y0)));
      if (p.r == want.r && p.g == want.g && p.b == want.b) return i;
      if (x1 == x0 && y1 == y0) break;
    }
    return -1;
  }
  int w_ = 0, h_ = 0;
  std::vector<uint32_t> frame_;
  port_test::temp_dir dir_;
};

TEST_F(StartWindowTest, FullSizeWindowShowsTheCanvasOneToOne) {
  draw(1600, 900);
  expect_near(pixel(5, 850), {3, 13, 34}, 0, "hint bar");
  expect_near(pixel(5, 828), {255, 196, 64}, 0, "amber line");
  expect_near(pixel(5, 829), {255, 196, 64}, 0, "amber line");
  expect_near(pixel(5, 831), {3, 13, 34}, 0, "below the line");
  // The main panel's frame and inside, and the amber bar under the title.
  expect_near(pixel(760, 450), {92, 132, 184}, 0, "panel frame");
  expect_near(pixel(790, 650), {7, 24, 52}, 0, "panel inside");
  expect_near(pixel(150, 341), {255, 196, 64}, 0, "title bar");
  // Text was drawn: the amber "v27" label holds amber-ish pixels.
  int amber = 0;
  for (int y = 30; y < 60; ++y)
    for (int x = 54; x < 110; ++x) {
      const rgb p = rgb_of(pixel(x, y));
      if (p.r > 200 && p.g > 150 && p.b < 120) ++amber;
    }
  EXPECT_GT(amber, 20);
  EXPECT_NE(*video_font_texture(), nullptr) << "made on the first text";

  // One picture for review, beside the test program.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), w_, h_, 32, w_ * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SDL_SaveBMP(s, "start_screen_review.bmp"), 0);
  SDL_FreeSurface(s);
}

TEST_F(StartWindowTest, SmallerWindowLetterboxesTheCanvas) {
  // 1000x700: scale 0.625, the canvas 562.5 rows high from row 68.75.
  draw(1000, 700);
  expect_near(pixel(500, 30), {3, 13, 34}, 0, "the border above");
  expect_near(pixel(500, 690), {3, 13, 34}, 0, "the border below");
  // The amber line at 68.75 + 828 x 0.625 = 586.25, the panel's inside
  // from 761.5 x 0.625 = 475.9, the title's bar from 68.75 + 338 x 0.625 =
  // 280 (within a pixel of the renderer's rounding).
  const int line = find(3, 580, 3, 595, {255, 196, 64});
  EXPECT_GE(line, 586 - 580);
  EXPECT_LE(line, 587 - 580);
  const int inside = find(465, 350, 485, 350, {7, 24, 52});
  EXPECT_GE(inside, 475 - 465);
  EXPECT_LE(inside, 477 - 465);
  const int bar = find(100, 270, 100, 290, {255, 196, 64});
  EXPECT_GE(bar, 279 - 270);
  EXPECT_LE(bar, 281 - 270);
  expect_near(pixel(3, 600), {3, 13, 34}, 0, "hint bar");
  // The sky at canvas (4, 100): strip 0, above the ground shade.
  expect_near(pixel(2, 131), {18, 82, 168}, 12, "sky strip 0");
}

TEST_F(StartWindowTest, FontTextureGoesWithTheRenderer) {
  draw(800, 450);
  EXPECT_NE(*video_font_texture(), nullptr);
  video_shutdown();
  EXPECT_EQ(*video_font_texture(), nullptr);
  ASSERT_EQ(video_start("test", 1), 0);
  draw(800, 450);
  EXPECT_NE(*video_font_texture(), nullptr) << "made again for the new renderer";
}

}  // namespace

}  // namespace start_window_test
