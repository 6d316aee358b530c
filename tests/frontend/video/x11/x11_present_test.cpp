// A frame shown in a real X11 window on a private Xvfb server, grabbed from
// the screen with ffmpeg and compared pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "port/core/base/settings.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/video.h"
#include "tests/support/test_kit.h"
#include "tests/support/x11_kit.h"

namespace x11_present_test {

namespace {

using x11_kit::xvfb_server;

// The screen's pixels (red, green, blue bytes) in a rectangle.
std::vector<uint8_t> grab(const std::string& display, int x, int y, int w, int h,
                          const std::string& file) {
  return x11_kit::grab_rgb(display, {x, y, w, h}, file);
}

std::vector<uint16_t> g_vram(1024 * 512);
const uint16_t* synthetic_vram() { return g_vram.data(); }
void synthetic_display(video_display* out) { *out = {100, 50, 320, 240, 0}; }

// Shows the display area at integer scale 2 through the given renderer
// and compares the window's pixels with VRAM's, each a 2 x 2 block. With
// `accelerated`, the renderer scales the picture (a GL); the test is
// skipped where none can be made.
void shows_two_by_two_blocks(const char* render_driver, bool accelerated) {
  xvfb_server server("1024x768x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  // The window and the environment as they were, however the test ends.
  struct restore {
    bool had_display = getenv("DISPLAY") != nullptr;
    std::string display = had_display ? getenv("DISPLAY") : "";
    ~restore() {
      video_shutdown();
      video_device_services() = {};
      port::settings_reset_for_tests();
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      unsetenv("SDL_RENDER_DRIVER");
      unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
      if (had_display)
        setenv("DISPLAY", display.c_str(), 1);
      else
        unsetenv("DISPLAY");
    }
  } restored;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", render_driver, 1);
  if (!accelerated) setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);

  // Neighbouring pixels all differ, so that an offset or a blur shows.
  for (uint32_t y = 0; y < 512; ++y)
    for (uint32_t x = 0; x < 1024; ++x)
      g_vram[y * 1024 + x] = uint16_t(((x * 2654435761u) ^ (y * 40503u)) >> 9 & 0x7FFF);
  video_device_services() = {};
  video_device_services().vram = synthetic_vram;
  video_device_services().display = synthetic_display;

  port_test::temp_dir dir;
  std::string config = dir.write("config.ini", "[video]\nscale = 2\ndisplay = integer\nsmooth = no\n");
  port::settings_reset_for_tests();
  ASSERT_EQ(settings_load(config.c_str(), 0), 0);
  ASSERT_EQ(video_start("x11 test", 2), 0) << SDL_GetError();
  if (accelerated && !sdl_renderer_accelerated(video_renderer()))
    GTEST_SKIP() << "no accelerated renderer on this Xvfb";
  int w = 0, h = 0, x = 0, y = 0;
  sdl_get_window_size(video_window(), &w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);

  std::vector<uint32_t> expected(size_t(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      video_convert_15(&g_vram[size_t(50 + j / 2) * 1024 + 100 + i / 2], &expected[size_t(j) * w + i], 1);

  // The server may show the window a moment after the present.
  size_t wrong = expected.size();
  for (int attempt = 0; attempt < 10 && wrong != 0; ++attempt) {
    SDL_PumpEvents();
    // As the program's event handling does on the window's expose.
    video_request_redraw();
    video_present();
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 100 * attempt));
    SDL_PumpEvents();
    sdl_get_window_position(video_window(), &x, &y);
    std::vector<uint8_t> shot = grab(server.display(), x, y, w, h, dir.file("shot.raw"));
    if (shot.size() != expected.size() * 3) continue;
    wrong = 0;
    for (size_t p = 0; p < expected.size(); ++p) {
      uint32_t want = expected[p];
      wrong += shot[3 * p] != uint8_t(want >> 16) || shot[3 * p + 1] != uint8_t(want >> 8) ||
               shot[3 * p + 2] != uint8_t(want);
    }
  }
  EXPECT_EQ(wrong, 0u) << "pixels differing in the window at " << x << "," << y;
}

TEST(X11Present, IntegerScaleTwoShowsEveryVramPixelAsATwoByTwoBlock) {
  // The software renderer drawing into the window's own image, which the
  // program scales: the same path on every machine, with or without an
  // OpenGL driver for Xvfb, and no second or two of starting one.
  shows_two_by_two_blocks("software", false);
}

TEST(X11Present, AnAcceleratedRendererScalesThePictureToTheSamePixels) {
  // The GL renderer is handed the picture at its own size and scales it
  // with nearest filtering.
  shows_two_by_two_blocks("opengl", true);
}

}  // namespace

}  // namespace x11_present_test
