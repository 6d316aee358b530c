// Frames drawn on SDL's dummy video driver (software renderer) and read back
// before the present.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <SDL.h>

#include "port/frontend/audio.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/text_screen.h"
#include "tests/frontend/video/present_fixture.h"

namespace video_test {
namespace present_test {

namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
// VRAM words keep red in the low five bits and blue in bits 10 to 14, the reverse of the window's
// 0xAARRGGBB: a word of 0x001F is expected back as 0xFFFF0000.
constexpr uint16_t kRed15 = 0x001F, kGreen15 = 0x03E0, kBlue15 = 0x7C00, kWhite15 = 0x7FFF;

// A 320x240 display at (64, 32): red, with a white top-left pixel and a
// blue bottom-right one, in a VRAM that is green elsewhere.
void paint_display() {
  std::fill(g_vram.begin(), g_vram.end(), kGreen15);
  for (int y = 32; y < 32 + 240; ++y)
    for (int x = 64; x < 64 + 320; ++x) g_vram[size_t(y) * 1024 + x] = kRed15;
  g_vram[size_t(32) * 1024 + 64] = kWhite15;
  g_vram[size_t(32 + 239) * 1024 + 64 + 319] = kBlue15;
  g_display = {64, 32, 320, 240, 0};
}

// The cases also fix which key wins: display is taken when its value is known, in upper or lower
// case, and integer_scale counts only when display is missing or unknown, as with sideways. Scales
// 0 and -3 open the 320x240 of scale 1.
TEST_F(PresentTest, StartOpensAWindowOfTheScaleAndReadsThePictureSettings) {
  struct {
    const char* lines;
    int w, h;
    const char* display;
    const char* fps;
    const char* smooth;
  } cases[] = {
      {"scale = 0\n", 320, 240, "Fit", "Off", "Off"},
      {"scale = -3\ninteger_scale = yes\n", 320, 240, "Integer", "Off", "Off"},
      {"scale = 2\ndisplay = fit\ninteger_scale = yes\nfps = yes\n", 640, 480, "Fit", "On", "Off"},
      {"scale = 3\ndisplay = FILL\nsmooth = on\n", 960, 720, "Fill", "Off", "On"},
      {"display = sideways\ninteger_scale = 1\n", 960, 720, "Integer", "Off",
       "Off"},  // default scale 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    start(c.lines);
    EXPECT_EQ(w_, c.w);
    EXPECT_EQ(h_, c.h);
    EXPECT_STREQ(video_display_label(), c.display);
    EXPECT_STREQ(video_fps_label(), c.fps);
    EXPECT_STREQ(video_smooth_label(), c.smooth);
    video_shutdown();
    EXPECT_EQ(video_renderer(), nullptr);
    port::settings_reset_for_tests();
  }
}

TEST_F(PresentTest, StartReadsBindingsAfterSdlAndShutdownReleasesSoundFirst) {
  static std::vector<std::string> seen;
  seen.clear();
  video_device_services().input_bindings_load = [] {
    seen.push_back(SDL_WasInit(SDL_INIT_VIDEO) ? "bindings after SDL_Init" : "bindings before SDL_Init");
  };
  video_device_services().input_close_gamepads = [] {
    seen.push_back(audio_device_ring().output_on.load() ? "gamepads, sound still on"
                                                         : "gamepads, sound off");
    seen.push_back(video_renderer() ? "renderer still there" : "renderer gone");
  };
  start("fullscreen = yes\n");
  EXPECT_EQ(video_fullscreen(), 1);
  video_set_fullscreen(0);
  EXPECT_EQ(video_fullscreen(), 0);
  ASSERT_EQ(audio_open(), 0);
  video_shutdown();
  // The list fixes the order and the number of calls: bindings load once SDL's video is up, and at
  // shutdown the sound output is already off when the gamepads close, while the renderer is
  // destroyed only after that.
  EXPECT_EQ(seen, (std::vector<std::string>{"bindings after SDL_Init", "gamepads, sound off",
                                            "renderer still there"}));
  EXPECT_EQ(video_renderer(), nullptr);
  EXPECT_EQ(video_window(), nullptr);
  EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL quit";
}

TEST_F(PresentTest, WindowTooLargeFailsWithTheLibrarysMessage) {
  std::string path = dir_.write("config.ini", "[video]\nscale = 100\n");
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(video_start("test", 2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "SDL_CreateWindow: Window is too large.\n");
  video_present();  // nothing to present into
}

// Values the window cannot use are said once each, with what is used
// instead; the window opens with those.
TEST_F(PresentTest, UnusableSettingsAreSaidWithWhatIsUsedInstead) {
  std::string path = dir_.write("config.ini",
                                "[video]\nscale = abc\nfullscreen = maybe\ndisplay = weird\n"
                                "[audio]\nvolume = loud\n");
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(video_start("test", 2), 0);
  ASSERT_EQ(audio_open(), 0);
  // Messages follow the order in which the settings are read, not the order in the file: display
  // comes before scale, and the volume line appears only because audio_open reads it afterwards.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: config.ini: [video] display = weird is not fit, integer or fill; using Fit\n"
            "port: config.ini: [video] scale = abc is not a number; using 2\n"
            "port: config.ini: [video] fullscreen = maybe is not yes or no; using no\n"
            "port: config.ini: [audio] volume = loud is not a number; using 100\n");
  int w = 0, h = 0;
  sdl_get_window_size(video_window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(video_fullscreen(), 0);
  EXPECT_STREQ(video_display_label(), "Fit");
  EXPECT_EQ(audio_device_ring().gain.load(), 256u);
  // Read again, nothing more is said.
  testing::internal::CaptureStderr();
  EXPECT_EQ(settings_get_int("video", "scale", 2), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Without X11 or Wayland the window library falls back to a driver without
// a screen: the window is refused with a clear line instead of running
// where nobody sees it. A driver asked for by name is taken.
TEST_F(PresentTest, NoDisplayIsAClearErrorUnlessTheDriverWasAskedFor) {
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved;
  // SetUp has set a video driver unless the run had one, and a named driver is accepted as it is,
  // so the names must be cleared to reach SDL's own choice. Variables that were not set are left
  // out of the saved list.
  for (const char* n : names) {
    if (const char* v = getenv(n)) saved.emplace_back(n, v);
    unsetenv(n);
  }
  std::string path = dir_.write("config.ini", "");
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  testing::internal::CaptureStderr();
  const int started = video_start("test", 1);
  const std::string err = testing::internal::GetCapturedStderr();
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver ? driver : "none";
  video_shutdown();
  // Restored before the skip and the assertions below, which may leave the test here.
  for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  if (started == 0) GTEST_SKIP() << "this machine has a screen without X11 or Wayland: " << chosen;
  EXPECT_EQ(started, -1);
  const std::string line =
      "no display: neither an X11 nor a Wayland display answers (DISPLAY unset, "
      "WAYLAND_DISPLAY unset)\n";
  ASSERT_GE(err.size(), line.size()) << err;
  EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;

  // The same driver asked for by name opens.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const int asked = video_start("test", 1);
  video_shutdown();
  for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  // The loop puts back only variables that had a value, so a driver name that was unset at the
  // start must be removed separately, or offscreen would stay for later tests.
  if (std::none_of(saved.begin(), saved.end(),
                   [](const auto& p) { return p.first == "SDL_VIDEODRIVER"; }))
    unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(asked, 0);
}

TEST_F(PresentTest, PictureSettingsToggleAndCycle) {
  start("display = fill\n");
  // From fill the first step wraps to Fit, and the fourth wraps again, so the whole ring is
  // covered. Both cycle and toggle return the label of the new state, not the old one.
  const char* cycle[] = {"Fit", "Integer", "Fill", "Fit"};
  for (const char* name : cycle) EXPECT_STREQ(video_display_cycle(), name);
  EXPECT_STREQ(video_fps_toggle(), "On");
  EXPECT_STREQ(video_fps_toggle(), "Off");
  EXPECT_STREQ(video_smooth_toggle(), "On");
  EXPECT_STREQ(video_smooth_label(), "On");
  EXPECT_STREQ(video_smooth_toggle(), "Off");
}

TEST_F(PresentTest, FitLetterboxesWithBarsAtTheSides) {
  paint_display();
  start("display = fit\n");
  resize(1000, 700);
  draw();
  // The height limits the scale: 700 / 240 is 2.917, which makes the picture 933.3 wide and leaves
  // 33.3 on each side. Columns 33 and 966 are cut by the picture's edges, so the cases test 32 and
  // 34, 965 and 967 instead of relying on rounding.
  struct {
    int x, y;
    uint32_t pixel;
  } cases[] = {
      {0, 350, kBlack},    {32, 350, kBlack},  {34, 350, kRed},     {500, 0, kRed},
      {500, 699, kRed},    {965, 350, kRed},   {967, 350, kBlack},  {999, 350, kBlack},
      {34, 0, kWhite},     {965, 699, kBlue},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
}

TEST_F(PresentTest, IntegerScaleCentresTheLargestWholeMultiple) {
  paint_display();
  start("display = integer\n");
  // 1000 / 320 would allow 3 but 700 / 240 only 2, so both directions use 2. The offsets are (1000
  // - 640) / 2 = 180 and (700 - 480) / 2 = 110, and the blue pixel fills columns 818 to 819 and
  // rows 588 to 589.
  resize(1000, 700);
  draw();
  // 2x: 640x480 at (180, 110).
  struct {
    int x, y;
    uint32_t pixel;
  } cases[] = {
      {179, 110, kBlack}, {180, 109, kBlack}, {180, 110, kWhite}, {181, 111, kWhite},
      {182, 112, kRed},   {818, 588, kBlue},  {819, 589, kBlue},  {817, 587, kRed},
      {820, 589, kBlack}, {819, 590, kBlack}, {500, 350, kRed},   {0, 0, kBlack},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
}

// The console showed every display mode on a 4:3 screen: a 640x240
// display (the boot splash) is laid on a 640x480 canvas, each row twice,
// in Fit and Integer as in Fill. A 256x240 one is widened to 320x240.
TEST_F(PresentTest, AWideDisplayIsShownAtFourToThree) {
  std::fill(g_vram.begin(), g_vram.end(), kGreen15);
  fill_vram(0, 0, 640, 240, kRed15);
  g_vram[0] = kWhite15;
  g_vram[size_t(239) * 1024 + 639] = kBlue15;
  g_display = {0, 0, 640, 240, 0};
  // The scale is taken from the 640x480 canvas: 1000x700 holds it once, and 1400x1000 twice, at
  // (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20. There a VRAM row covers 2 x 2 = 4 window
  // rows, so the white pixel fills rows 20 to 23 and red starts at 24. Fill uses no canvas, hence
  // its logical size of 0 x 0.
  struct {
    const char* mode;
    int window_w, window_h;
    int logical_w, logical_h;
    struct {
      int x, y;
      uint32_t pixel;
    } pixels[6];
  } cases[] = {
      // 1000x700: 4:3 at 933x700 from x 33 (8:3 would leave rows 0-162 black).
      {"fit", 1000, 700, 640, 480,
       {{500, 0, kRed}, {500, 699, kRed}, {31, 350, kBlack}, {968, 350, kBlack}, {33, 0, kWhite},
        {965, 699, kBlue}}},
      // 1000x700: one time, 640x480 at (180, 110); row 0 shows twice.
      {"integer", 1000, 700, 640, 480,
       {{180, 110, kWhite}, {180, 111, kWhite}, {180, 112, kRed}, {819, 589, kBlue},
        {819, 590, kBlack}, {179, 300, kBlack}}},
      // 1400x1000: two times, 1280x960 at (60, 20).
      {"integer", 1400, 1000, 640, 480,
       {{60, 20, kWhite}, {61, 23, kWhite}, {60, 24, kRed}, {1339, 979, kBlue}, {59, 500, kBlack},
        {700, 980, kBlack}}},
      // The whole window, whatever its shape.
      {"fill", 1000, 700, 0, 0,
       {{0, 0, kWhite}, {0, 1, kWhite}, {999, 699, kBlue}, {500, 0, kRed}, {999, 0, kRed},
        {0, 699, kRed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.window_w));
    start(std::string("display = ") + c.mode + "\n");
    resize(c.window_w, c.window_h);
    draw();
    EXPECT_EQ(logical_w_, c.logical_w);
    EXPECT_EQ(logical_h_, c.logical_h);
    for (const auto& p : c.pixels) EXPECT_EQ(pixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
    video_shutdown();
  }

  // Narrower than 4:3: the columns are widened.
  g_display = {0, 0, 256, 240, 0};
  start("display = integer\n");
  resize(640, 480);
  draw();
  EXPECT_EQ(logical_w_, 320);
  EXPECT_EQ(logical_h_, 240);
  EXPECT_EQ(pixel(0, 0), kWhite);
  EXPECT_EQ(pixel(639, 479), kRed);
}

TEST_F(PresentTest, FillStretchesOverTheWholeWindow) {
  paint_display();
  start("display = fill\n");
  resize(1000, 700);
  draw();
  EXPECT_EQ(pixel(0, 0), kWhite);
  EXPECT_EQ(pixel(999, 699), kBlue);
  EXPECT_EQ(pixel(999, 0), kRed);
  EXPECT_EQ(pixel(0, 699), kRed);
  EXPECT_EQ(pixel(500, 350), kRed);
}

TEST_F(PresentTest, VramViewAndEmptyDisplaysShowAllOfVram) {
  // Every pixel of VRAM different in each corner region.
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 1024; ++x) g_vram[size_t(y) * 1024 + x] = uint16_t((x * 37 + y * 1031) & 0x7FFF);
  start("display = fill\n");
  resize(1024, 512);
  struct {
    const char* what;
    video_display display;
    int vram_view;
  } cases[] = {
      {"VRAM view", {64, 32, 320, 240, 0}, 1},
      {"VRAM view over a 24-bit display", {0, 0, 320, 240, 1}, 1},
      {"width 0", {64, 32, 0, 240, 0}, 0},
      {"height -5", {64, 32, 320, -5, 1}, 0},
  };
  std::vector<uint32_t> expected(g_vram.size());
  // The expected colours come from the port's own converter: this test settles which area is
  // shown, not how a colour is converted. A width of 0 or a height of -5 selects all of VRAM, and
  // the 24-bit flag is ignored then, as in the VRAM view.
  video_convert_15(g_vram.data(), expected.data(), g_vram.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_display = c.display;
    video_set_vram_view(c.vram_view);
    draw();
    size_t wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) wrong += frame_[i] != expected[i];
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(PresentTest, SourceReachingPastVramIsCutToVram) {
  // A display from column 900: the 124 columns inside VRAM are stretched
  // over the whole picture, as the window library clips the source.
  fill_vram(900, 0, 124, 240, kRed15);
  g_display = {900, 0, 320, 240, 0};
  start("display = fill\n");
  resize(320, 240);
  draw();
  // VRAM is zero outside the filled strip, so without the stretch only columns 0 to 123 would be
  // red and column 319 black.
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(pixel(319, 239), kRed);
}

TEST_F(PresentTest, TwentyFourBitDisplayShowsTheRepackedBytes) {
  // Bytes 10 20 30 | 40 50 60 ... from (0, 500): two pixels in three words,
  // rows 500..511 then 0..3.
  for (int y = 0; y < 512; ++y)
    for (int k = 0; k < 1024; k += 3) {
      g_vram[size_t(y) * 1024 + k] = 0x2010;
      // 1024 words are 341 triplets and one word more, so at k = 1023 only the first word fits in
      // the row.
      if (k + 1 < 1024) g_vram[size_t(y) * 1024 + k + 1] = 0x4030;
      if (k + 2 < 1024) g_vram[size_t(y) * 1024 + k + 2] = 0x6050;
    }
  g_vram[size_t(2) * 1024 + 0] = 0xBBAA;  // row 14 of the picture, first pixel
  // Low byte first, the words give AA BB CC for the first pixel; the 40 left in the high byte is
  // the next pixel's red, unchanged. Row 14 is VRAM row 500 + 14 - 512 = 2.
  g_vram[size_t(2) * 1024 + 1] = 0x40CC;
  g_display = {0, 500, 320, 16, 1};
  start("display = fill\n");
  resize(320, 16);
  draw();
  EXPECT_EQ(pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(pixel(1, 0), 0xFF405060u);
  // Pixel 319 starts at byte 957, the high byte of word 478; 478 is 3 x 159 + 1, a 0x4030 word, so
  // the bytes are 40 50 60.
  EXPECT_EQ(pixel(319, 15), 0xFF405060u);
  EXPECT_EQ(pixel(0, 14), 0xFFAABBCCu);
  EXPECT_EQ(pixel(0, 13), 0xFF102030u);
}

TEST_F(PresentTest, NoVramShowsBlack) {
  video_device_services().vram = nullptr;
  start("display = fill\n");
  draw();
  EXPECT_EQ(pixel(0, 0), kBlack);
  EXPECT_EQ(pixel(319, 239), kBlack);
}

TEST_F(PresentTest, StartScreenReplacesThePictureAndTheTextScreen) {
  static int shown = 0, drawn = 0;
  shown = 1;
  drawn = 0;
  video_device_services().start_screen_shown = [] { return shown; };
  video_device_services().start_screen_draw = [] {
    ++drawn;
    SDL_Renderer* r = video_renderer();
    sdl_set_render_logical_presentation(r, 0, 0, sdl_logical_mode::disabled);
    sdl_set_render_draw_color(r, 0, 0, 255, 255);
    sdl_render_clear(r);
  };
  paint_display();
  // The text screen is opened at full dimming, so three results can be told apart at one pixel:
  // red for the game picture, black for the dimmed one and blue for the start screen alone.
  text_screen_open(text_screen_get(), 0, 0, 0, 0, 255);
  start("display = fill\nfps = yes\n");
  draw();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pixel(300, 200), kBlue) << "no game picture, no dimming";
  EXPECT_NE(pixel(7, 7), kBlue) << "the FPS counter is still drawn";
  shown = 0;
  draw();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pixel(300, 200), kBlack) << "the game picture, fully dimmed";
}

TEST_F(PresentTest, FpsCounterShowsTheMeasuredValueInADimmedBox) {
  static uint64_t now = 0;
  video_device_services().now_ms = [] { return now; };
  std::fill(g_vram.begin(), g_vram.end(), kWhite15);
  g_display = {0, 0, 320, 240, 0};
  start("scale = 1\ndisplay = fill\nfps = yes\n");
  draw();
  // "0 FPS": a box of 8 x 5 + 4 by 12 at (2, 2), three times as large.
  const rgb dimmed{95, 95, 95}, white{255, 255, 255};
  // The box starts at 2 x 3 = 6 and is 44 x 3 = 132 wide and 12 x 3 = 36 high, so it covers
  // columns 6 to 137 and rows 6 to 41; the cases straddle those edges.
  struct {
    int x, y;
    rgb want;
  } zero[] = {{5, 5, white},     {6, 6, dimmed},  {137, 20, dimmed},
              {138, 20, white},  {20, 41, dimmed}, {20, 42, white}};
  for (const auto& c : zero) expect_near(pixel(c.x, c.y), c.want, 2, "0 FPS box");
  int text = 0;
  // A margin of 2 x 3 = 6 inside the box leaves columns 12 to 131 for five glyphs of 24. The
  // picture under them is dimmed, so white there can only be text.
  for (int y = 12; y < 36; ++y)
    for (int x = 12; x < 132; ++x) text += pixel(x, y) == kWhite;
  EXPECT_GT(text, 50) << "white text in the box";

  // Six presents in 500 ms: 12 frames a second, "12 FPS" is one glyph wider.
  for (uint64_t t = 1000; t <= 1500; t += 100) {
    now = t;
    video_present();
  }
  draw();
  // 6 x 8 + 4 = 52, times 3 is 156: the box now ends at column 161.
  struct {
    int x, y;
    rgb want;
  } twelve[] = {{161, 20, dimmed}, {162, 20, white}};
  for (const auto& c : twelve) expect_near(pixel(c.x, c.y), c.want, 2, "12 FPS box");
}

TEST_F(PresentTest, AFrameThatShowsTheSamePictureIsNotDrawnAgain) {
  // A patterned picture in the first display buffer, a copy of it in the
  // second, as a still game shows it while the buffers flip.
  for (uint32_t y = 0; y < 240; ++y)
    for (uint32_t x = 0; x < 320; ++x) {
      const uint16_t p = uint16_t((x * 31 + y * 977) & 0x7FFF);
      g_vram[size_t(y) * 1024 + x] = p;
      g_vram[size_t(y + 256) * 1024 + x] = p;
    }
  g_display = {0, 0, 320, 240, 0};
  start("scale = 1\n");
  uint64_t drawn = video_frames_drawn();
  // The steps build on one another, so their order matters: each is measured against the picture
  // the one before left. The comparison is by content, so moving to row 256, where the copy lies,
  // draws nothing, while one changed bit in the last shown word, at row 495, does.
  struct {
    const char* what;
    void (*change)();
    uint64_t more;
  } steps[] = {
      {"the first frame", [] {}, 1},
      {"the same frame again", [] {}, 0},
      {"the same pixels from the other buffer", [] { g_display = {0, 256, 320, 240, 0}; }, 0},
      {"one pixel of the shown area changed",
       [] { g_vram[size_t(256 + 239) * 1024 + 319] ^= 1; }, 1},
      {"a pixel outside the shown area changed", [] { g_vram[size_t(100) * 1024 + 700] ^= 1; }, 0},
      {"the text screen opened", [] { text_screen_open(text_screen_get(), 2, 2, 10, 4, 128); }, 1},
      {"the same text screen", [] {}, 0},
      {"a redraw asked for by the window", [] { video_request_redraw(); }, 1},
      {"the display mode cycled", [] { video_display_cycle(); }, 1},
      {"the window resized", [] { sdl_set_window_size(video_window(), 640, 480); }, 1},
      {"the FPS counter shown", [] { video_fps_toggle(); }, 1},
      {"a 24-bit display of the same words", [] { g_display = {0, 256, 213, 240, 1}; }, 1},
      {"the same 24-bit display", [] {}, 0},
      {"a byte of its last pixel changed", [] { g_vram[size_t(256 + 9) * 1024 + 319] ^= 0x001; }, 1},
  };
  // In the 24-bit steps 213 pixels take 639 bytes, so a row ends in the low byte of word 319 (byte
  // 638). Flipping bit 0 there changes the blue of the last pixel; the high byte is not shown.
  for (const auto& step : steps) {
    step.change();
    video_present();
    EXPECT_EQ(video_frames_drawn() - drawn, step.more) << step.what;
    drawn = video_frames_drawn();
  }
  // The start screen draws itself every time.
  static int start_draws = 0;
  video_device_services().start_screen_shown = [] { return 1; };
  video_device_services().start_screen_draw = [] { ++start_draws; };
  video_present();
  video_present();
  EXPECT_EQ(start_draws, 2);
}

TEST_F(PresentTest, OnADriverWithoutAScreenPresentsWaitForNoBlank) {
  // 120 changed frames: waiting for a 60 Hz blank each, they would take
  // two seconds at the least; drawn at once, a small fraction of one.
  g_display = {0, 0, 320, 240, 0};
  start("scale = 1\n");
  const uint64_t drawn = video_frames_drawn();
  const auto begin = std::chrono::steady_clock::now();
  for (int f = 0; f < 120; ++f) {
    // A different row each time, so each picture differs from the one before and none is left out
    // as unchanged. The count below proves that; otherwise the time limit could be met by drawing
    // nothing.
    g_vram[size_t(f % 240) * 1024 + 5] ^= 0x1F;
    video_present();
  }
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_EQ(video_frames_drawn() - drawn, 120u);
  EXPECT_LT(took, std::chrono::milliseconds(1000));
}

}  // namespace

}  // namespace present_test
}  // namespace video_test
