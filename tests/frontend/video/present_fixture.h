// A window on SDL's dummy video driver with a synthetic VRAM and display
// area, and the drawn frame read back before it is presented.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/base/settings.h"
#include "port/frontend/video.h"
#include "tests/support/test_kit.h"

namespace video_test {

extern std::vector<uint16_t> g_vram;  // 1024 x 512
extern video_display g_display;

// Colours as the window shows them (0xAARRGGBB).
struct rgb {
  int r, g, b;
};
rgb rgb_of(uint32_t pixel);

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes config.ini with these [video] lines and opens the window.
  void start(const std::string& video_lines);
  void resize(int w, int h);
  // Draws a frame and reads the whole window back, and the logical
  // presentation size it was drawn with (0 x 0: none, window pixels).
  void draw();
  uint32_t pixel(int x, int y) const { return frame_[size_t(y) * w_ + x]; }
  void fill_vram(int x, int y, int w, int h, uint16_t value);
  int w_ = 0, h_ = 0;
  int logical_w_ = 0, logical_h_ = 0;
  std::vector<uint32_t> frame_;
  port_test::temp_dir dir_;
};

// Expects a window pixel within `tolerance` of a colour in each channel.
void expect_near(uint32_t pixel, rgb want, int tolerance, const char* what);

}  // namespace video_test
