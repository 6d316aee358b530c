// The built program's start-up menu in a real X11 window on a private Xvfb
// server, driven with xdotool: a screenshot for review, the mods page and
// back, the disc picker (a fake zenity), and the window closed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/x11_kit.h"
#include "tests/support/test_kit.h"

namespace start_menu_x11_test {

namespace {

using namespace std::chrono_literals;
using namespace x11_kit;

TEST(StartMenuX11, MenuNavigatesPicksAndClosesWithZero) {
  if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is missing";
  xvfb_server server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  port_test::temp_dir dir;
  const std::string home = dir.file("home"), bin = dir.file("bin");
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(bin);
  // The picker: records its arguments and is cancelled.
  const std::string picks = dir.file("zenity.log");
  const std::string zenity = dir.write("bin/zenity", "#!/bin/sh\necho \"$@\" >> '" + picks + "'\nexit 1\n");
  chmod(zenity.c_str(), 0755);

  const char* path = getenv("PATH");
  const std::string log = dir.file("program.log");
  const pid_t pid = spawn({PORT_PROGRAM},
                          {"HOME=" + home, "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"),
                           "DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                           "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy",
                           "ASAN_OPTIONS=detect_leaks=0"},
                          log);
  ASSERT_GT(pid, 0);
  child_guard guard(pid);
  const std::string window = wait_for_window(server.display(), "Bolto Skyrift Recomp", 60s);
  ASSERT_FALSE(window.empty()) << port_test::read_file(log);
  std::this_thread::sleep_for(1s);

  // A picture of the start screen for review, beside the test program.
  const std::string shot = "start_menu_x11_review.png";
  std::filesystem::remove(shot);
  EXPECT_EQ(system(("ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1280x1024 -i " +
                    server.display() + " -frames:v 1 " + shot + " </dev/null").c_str()),
            0);
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Mods, its first row (fast skates, on in the built-in settings) switched
  // off, back with Triangle to "Mods", down to "Select disc files".
  keys(server.display(), window, {"Down", "x", "Down", "x", "s", "Down", "x"});
  ASSERT_TRUE(wait_for_file(picks, 20s)) << port_test::read_file(log);
  EXPECT_NE(port_test::read_file(picks).find("--file-selection"), std::string::npos);
  // The cancelled pick asks "Try again" or "Quit"; Quit keeps the menu.
  const std::string box = wait_for_window(server.display(), "disc needed", 20s);
  ASSERT_FALSE(box.empty()) << port_test::read_file(log);
  keys(server.display(), box, {"Escape"});

  ASSERT_TRUE(close_window(server.display(), std::stoul(window)));
  guard.release();
  EXPECT_EQ(wait_exit(pid, 30s), 0);
  const std::string out = port_test::read_file(log);
  EXPECT_NE(out.find("mods: fast_skates off"), std::string::npos) << out;
  EXPECT_NE(out.find("disc import: user chose to quit"), std::string::npos) << out;
  EXPECT_NE(out.find("port: stopping (window closed)"), std::string::npos) << out;
  EXPECT_EQ(out.find("start-up menu:"), std::string::npos) << "no run started: " << out;
}

}  // namespace

}  // namespace start_menu_x11_test
