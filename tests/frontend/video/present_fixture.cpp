/*
 * Each test gets a window over a VRAM array and a display area that it writes directly. SetUp puts
 * settings, VRAM, display, services and text screen back to a known state; start loads a config
 * and opens the window; draw renders one frame and keeps its pixels and logical size in the
 * fixture for pixel() to look up. The calls must come in the order start, resize if wanted, draw,
 * pixel.
 */
#include "tests/frontend/video/present_fixture.h"

#include <cstdlib>

#include <SDL.h>

#include "port/core/base/settings.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/text_screen.h"

namespace video_test {

std::vector<uint16_t> g_vram(1024 * 512, 0);
video_display g_display;

namespace {
const uint16_t* synthetic_vram() { return g_vram.data(); }
void synthetic_display(video_display* out) { *out = g_display; }
}  // namespace

rgb rgb_of(uint32_t pixel) {
  return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
}

void expect_near(uint32_t pixel, rgb want, int tolerance, const char* what) {
  rgb got = rgb_of(pixel);
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

void PresentTest::SetUp() {
  // The dummy drivers unless the run chose others.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  port::settings_reset_for_tests();
  std::fill(g_vram.begin(), g_vram.end(), 0);
  g_display = video_display{};
  video_device_services() = {};
  video_device_services().vram = synthetic_vram;
  video_device_services().display = synthetic_display;
  text_screen_clear(text_screen_get());
}

void PresentTest::TearDown() {
  // Shutdown runs while the services are still set, because it calls input_close_gamepads.
  video_shutdown();
  video_set_vram_view(0);
  video_device_services() = {};
  text_screen_clear(text_screen_get());
  port::settings_reset_for_tests();
}

void PresentTest::start(const std::string& video_lines) {
  std::string path = dir_.write("config.ini", "[video]\n" + video_lines);
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  ASSERT_EQ(video_start("test", 1), 0);
  int w = 0, h = 0;
  sdl_get_window_size(video_window(), &w, &h);
  resize(w, h);
}

void PresentTest::resize(int w, int h) {
  sdl_set_window_size(video_window(), w, h);
  w_ = w;
  h_ = h;
}

void PresentTest::draw() {
  video_draw();
  // Read back before the pixels are: reading them resets it.
  SDL_RenderGetLogicalSize(video_renderer(), &logical_w_, &logical_h_);
  // frame_ is laid out by w_ and h_, so the window must be resized through resize(); after any
  // other size change the read would use the old size.
  frame_.assign(size_t(w_) * h_, 0);
  ASSERT_EQ(video_read_pixels(frame_.data(), w_, h_), 0);
}

void PresentTest::fill_vram(int x, int y, int w, int h, uint16_t value) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) g_vram[size_t(j) * 1024 + i] = value;
}

}  // namespace video_test
