// The built program started on the synthetic disc as the README says, in a
// real X11 window on a private Xvfb server: the title screen shows, its
// logo's pixels in the window where the game draws them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/x11_kit.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/test_kit.h"

namespace title_x11_test {

namespace {

using namespace std::chrono_literals;
using namespace x11_kit;

const char kTitle[] = "Bolto Skyrift Recomp";

// A VRAM colour's channel (5 bits) against the window's byte: the
// presentation widens 5 bits to 8 by shifting, with or without repeating
// the top bits.
bool channel_matches(uint32_t five, uint8_t eight) {
  const int low = int(five << 3), high = int(five << 3 | five >> 2);
  return eight >= low && eight <= high;
}

TEST(TitleX11, TheSyntheticDiscShowsTheTitleInTheWindow) {
  if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  xvfb_server server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  port_test::temp_dir dir;
  const std::string home = dir.file("home"), disc = dir.file("disc");
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(disc);
  ASSERT_EQ(synthetic::write_disc(disc), "");

  const std::string log = dir.file("program.log");
  const pid_t pid = spawn({PORT_PROGRAM, "--vanilla", "--disc", disc},
                          {"HOME=" + home, "PATH=/usr/bin:/bin", "DISPLAY=" + server.display(),
                           "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                          log);
  ASSERT_GT(pid, 0);
  child_guard guard(pid);
  ASSERT_FALSE(wait_for_window(server.display(), kTitle, 60s).empty()) << port_test::read_file(log);

  // The logo's texel blocks, each sampled in its middle: logo texel (u, v)
  // is drawn at (32 + u, 8 + v) of the 320 x 240 picture.
  struct sample {
    int x, y;
    uint16_t colour;
  };
  std::vector<sample> samples;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 8; ++i) {
      const int u = 16 + 32 * i, v = 16 + 32 * j;
      samples.push_back({32 + u, 8 + v, synthetic::logo_colour(u, v)});
    }
  auto shows_title = [&](const std::vector<uint8_t>& rgb, const geometry& g, std::string* why) {
    for (const sample& s : samples) {
      const int wx = (2 * s.x + 1) * g.width / 640, wy = (2 * s.y + 1) * g.height / 480;
      const uint8_t* p = &rgb[(size_t(wy) * size_t(g.width) + size_t(wx)) * 3];
      if (!channel_matches(s.colour & 31, p[0]) || !channel_matches(s.colour >> 5 & 31, p[1]) ||
          !channel_matches(s.colour >> 10 & 31, p[2])) {
        *why = "at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") window shows " +
               std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
        return false;
      }
    }
    return true;
  };

  // The boot stage, the title files and the fade-in take a few seconds.
  bool shown = false;
  std::string why = "no picture grabbed";
  const auto end = std::chrono::steady_clock::now() + 90s;
  while (!shown && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(1s);
    // Looked up each time: the window the program shows may be made anew.
    const std::string window = wait_for_window(server.display(), kTitle, 5s);
    if (window.empty()) continue;
    const geometry g = window_geometry(server.display(), window);
    if (g.width < 320 || g.height < 240) continue;
    const std::vector<uint8_t> rgb = grab_rgb(server.display(), g, dir.file("grab.rgb"));
    if (rgb.empty()) {
      why = "no picture grabbed of the window " + std::to_string(g.width) + "x" +
            std::to_string(g.height) + " at " + std::to_string(g.x) + "," + std::to_string(g.y);
      continue;
    }
    shown = shows_title(rgb, g, &why);
  }
  EXPECT_TRUE(shown) << why << "\n" << port_test::read_file(log);

  const std::string window = wait_for_window(server.display(), kTitle, 5s);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(close_window(server.display(), std::stoul(window)));
  guard.release();
  EXPECT_EQ(wait_exit(pid, 30s), 0) << port_test::read_file(log);
}

}  // namespace

}  // namespace title_x11_test
