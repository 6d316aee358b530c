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

TEST(X11Present, IntegerScaleTwoShowsEveryVramPixelAsATwoByTwoBlock) {
  xvfb_server server("1024x768x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  const char* old_display = getenv("DISPLAY");
  std::string saved_display = old_display ? old_display : "";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The software renderer drawing into the window's own image: the same
  // path on every machine, with or without an OpenGL driver for Xvfb, and
  // no second or two of starting one.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);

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

  video_shutdown();
  video_device_services() = {};
  port::settings_reset_for_tests();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  if (old_display)
    setenv("DISPLAY", saved_display.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace

}  // namespace x11_present_test
