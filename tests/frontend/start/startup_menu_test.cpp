// The start-up menu, headless: scripted button words (then a closed
// window), a present and a sleep that count iterations, a fake disc status
// and picker, the real settings store on a temporary config.ini and the
// real mod registry.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/devices/pads.h"
#include "port/frontend/input.h"
#include "port/frontend/mods.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/startup_menu.h"
#include "port/frontend/text_screen.h"
#include "port/frontend/video.h"
#include "tests/support/test_kit.h"

namespace startup_menu_test {

namespace {

constexpr uint16_t kUp = 0x0010, kRight = 0x0020, kDown = 0x0040, kLeft = 0x0080,
                   kStart = 0x0008, kTriangle = 0x1000, kCircle = 0x2000, kCross = 0x4000;

// Registry rows used below.
constexpr int kFastSkates = 0, kTeleport = 3, kWeaponSwitch = 4;

struct frame {
  int shown, page, selection;
  start_screen_snapshot snapshot;
};

struct script_state {
  std::vector<uint16_t> buttons;
  size_t polls = 0;
  int presents = 0;
  std::vector<uint32_t> sleeps;
  std::vector<frame> frames;   // the start screen at each present
  int disc_ready = 1;
  std::vector<int> pick_answers;   // in turn; -1 when none is left
  int picks = 0;
  uint64_t now = 7000;             // the fake clock, moved by the sleeps
  std::vector<std::pair<size_t, uint64_t>> stalls;  // extra ms before poll n
  std::vector<uint64_t> poll_times;
};
script_state g;

int scripted_poll(pad_record* records) {
  if (g.polls >= g.buttons.size()) return 0;
  for (const auto& [at, ms] : g.stalls)
    if (at == g.polls) g.now += ms;
  g.poll_times.push_back(g.now);
  records[0] = {};
  records[0].connected = 1;
  records[0].buttons = g.buttons[g.polls++];
  records[1] = {};
  return 1;
}
void counting_present() {
  ++g.presents;
  const start_screen_snapshot& s = start_screen_current();
  g.frames.push_back({s.shown, s.page, s.selection, s});
}
void counting_sleep(uint32_t ms) {
  g.sleeps.push_back(ms);
  g.now += ms;
}
uint64_t fake_now() { return g.now; }
int fake_disc_ready() { return g.disc_ready; }
// The window asks for every frame: each iteration presents, so the frames
// below are the iterations.
int always_redraw() { return 1; }
int fake_pick() {
  const int answer = g.picks < int(g.pick_answers.size()) ? g.pick_answers[size_t(g.picks)] : -1;
  ++g.picks;
  if (answer == 0) g.disc_ready = 1;
  return answer;
}

class StartupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = {};
    port::log_reset_for_tests();
    port::settings_reset_for_tests();
    port::mods_reset_for_tests();
    path_ = dir_.file("config.ini");
    std::remove(path_.c_str());   // a fresh file from the built-in text
    ASSERT_EQ(settings_load(path_.c_str(), 1), 0);
    // Every mod off to begin with.
    ASSERT_EQ(settings_write("mods", "enabled", ""), 0);
    ASSERT_EQ(mods_init(nullptr), 1);
    startup_menu_seams() = {scripted_poll, counting_present, counting_sleep, fake_disc_ready,
                            fake_pick,     always_redraw,    fake_now};
    // The picture settings as a fresh window reads them from this file.
    while (std::string(video_fps_label()) != "Off") video_fps_toggle();
    while (std::string(video_display_label()) != "Fit") video_display_cycle();
    while (std::string(video_smooth_label()) != "Off") video_smooth_toggle();
    start_screen_hide();
    text_screen_clear(text_screen_get());
  }
  void TearDown() override {
    startup_menu_seams() = startup_menu_default_seams();
    start_screen_hide();
    port::mods_reset_for_tests();
    port::settings_reset_for_tests();
  }

  // Runs the menu over the buttons; true when a run started, false when
  // the script ran out (the window closed).
  bool run(std::vector<uint16_t> buttons) {
    g.buttons = std::move(buttons);
    ::testing::internal::CaptureStderr();
    bool started = true;
    try {
      startup_menu_run();
    } catch (const port_test::stop_error& e) {
      EXPECT_EQ(e.status, 0);
      started = false;
    }
    log_ = ::testing::internal::GetCapturedStderr();
    return started;
  }
  // Iteration i's selection and page.
  int selection(size_t i) const { return g.frames.at(i).selection; }
  int page(size_t i) const { return g.frames.at(i).page; }
  const start_screen_snapshot& last() const { return g.frames.back().snapshot; }

  // Buttons that take the menu to the mods page (iteration 0 is ignored).
  static std::vector<uint16_t> to_mods_page() { return {0, kDown, 0, kCross, 0}; }
  // ... then down to the registry row.
  static std::vector<uint16_t> to_mod(int index) {
    std::vector<uint16_t> b = to_mods_page();
    for (int i = 0; i <= index; ++i) b.insert(b.end(), {kDown, 0});
    return b;
  }
  static std::vector<uint16_t> then(std::vector<uint16_t> b, std::initializer_list<uint16_t> more) {
    b.insert(b.end(), more);
    return b;
  }

  port_test::temp_dir dir_;
  std::string path_;
  std::string log_;
};

// A held direction repeats by time, whatever the loop's pace: once when
// pressed, then after 400 ms of holding, then every 100 ms. The fake clock
// moves by the menu's own sleeps (8 ms a pass) and by stalls the script
// adds; a move is checked against how long the key had been held.
TEST_F(StartupMenuTest, AHeldDirectionRepeatsAfter400MsThenEvery100Ms) {
  struct {
    const char* name;
    int held_passes;                      // down held from pass 1 on
    std::vector<uint64_t> repeats_at;     // held time of each move after the first
    std::vector<std::pair<size_t, uint64_t>> stalls;  // extra ms before pass n's poll
  } cases[] = {
      {"an ordinary press of 40 ms", 6, {}, {}},
      {"a press of 120 ms", 16, {}, {}},
      {"held 200 ms", 26, {}, {}},
      {"held 392 ms, a pass short of 400", 50, {}, {}},
      {"held 720 ms", 91, {400, 500, 600, 700}, {}},
      // A pass that took 350 ms: one repeat for it; the one due at 500 ms
      // is dropped, not bunched into the passes after it.
      {"a slow pass", 40, {400, 600}, {{30, 350}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<uint16_t> buttons(size_t(c.held_passes) + 1, kDown);
    buttons[0] = 0;
    buttons.push_back(0);
    g.stalls = c.stalls;
    EXPECT_FALSE(run(buttons));
    ASSERT_EQ(g.frames.size(), buttons.size());
    ASSERT_EQ(g.poll_times.size(), buttons.size());
    std::vector<size_t> moves;
    for (size_t i = 1; i < g.frames.size(); ++i)
      if (selection(i) != selection(i - 1)) moves.push_back(i);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], 1u) << "the press itself moves at once";
    ASSERT_EQ(moves.size(), c.repeats_at.size() + 1);
    const uint64_t pressed = g.poll_times[1];
    for (size_t k = 0; k < c.repeats_at.size(); ++k) {
      const uint64_t held = g.poll_times[moves[k + 1]] - pressed;
      const uint64_t before = g.poll_times[moves[k + 1] - 1] - pressed;
      EXPECT_GE(held, c.repeats_at[k]) << "repeat " << k;
      EXPECT_LT(before, c.repeats_at[k]) << "repeat " << k << " came a pass late";
    }
    EXPECT_EQ(selection(buttons.size() - 1), int(moves.size()) % 6);
  }

  // The first pass's input counts for nothing, held or not.
  SetUp();
  EXPECT_FALSE(run({kDown, 0, 0}));
  EXPECT_EQ(selection(2), 0);
}

TEST_F(StartupMenuTest, IterationsArePacedAndShowTheStartScreen) {
  EXPECT_FALSE(run({0, 0, 0}));
  EXPECT_EQ(g.presents, 3);
  EXPECT_EQ(g.sleeps, (std::vector<uint32_t>{8, 8, 8}));
  EXPECT_EQ(g.frames[0].shown, 1);
  const start_screen_snapshot& s = last();
  EXPECT_EQ(s.page, 0);
  EXPECT_EQ(s.disc_ready, 1);
  EXPECT_STREQ(s.fps, "Off");
  EXPECT_STREQ(s.display, "Fit");
  EXPECT_STREQ(s.smooth, "Off");
  EXPECT_EQ(s.touch_overlay, nullptr);
  EXPECT_EQ(s.dual_screen, nullptr);
  EXPECT_EQ(s.mod_count, 12);
  EXPECT_STREQ(s.mods[0].title, "Faster skates");
  EXPECT_STREQ(s.mods[0].value, "Off");
}

TEST_F(StartupMenuTest, UpAndDownCancelAndBothPagesWrap) {
  struct {
    const char* name;
    std::vector<uint16_t> buttons;
    int page, selection;
  } cases[] = {
      {"up and down together", {0, kUp | kDown}, 0, 0},
      {"up from Vanilla", {0, kUp}, 0, 5},
      {"down from Smooth graphics", {0, kUp, 0, kDown}, 0, 0},
      {"up from Start modded run", then(to_mods_page(), {kUp}), 1, 13},
      {"down from Back", then(to_mods_page(), {kUp, 0, kDown}), 1, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_FALSE(run(c.buttons));
    EXPECT_EQ(page(c.buttons.size() - 1), c.page);
    EXPECT_EQ(selection(c.buttons.size() - 1), c.selection);
  }
}

TEST_F(StartupMenuTest, BackAndTriangleReturnToModsRowAndStartBeginsAModdedRun) {
  struct {
    const char* name;
    std::vector<uint16_t> buttons;
  } back[] = {
      {"Start on Back", then(to_mods_page(), {kUp, 0, kStart})},
      {"Cross on Back", then(to_mods_page(), {kUp, 0, kCross})},
      {"Triangle on a mod row", then(to_mod(2), {kTriangle})},
  };
  for (auto& c : back) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_FALSE(run(c.buttons));
    EXPECT_EQ(page(c.buttons.size() - 1), 0);
    EXPECT_EQ(selection(c.buttons.size() - 1), 1);
    EXPECT_EQ(mods_run_kind(), kRunVanilla) << "no run started";
  }

  struct {
    const char* name;
    std::vector<uint16_t> buttons;
  } start[] = {
      {"Start on a mod row", then(to_mod(kTeleport), {kStart})},
      {"Cross on Start modded run", then(to_mods_page(), {kCross})},
  };
  for (auto& c : start) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_TRUE(run(c.buttons));
    EXPECT_EQ(mods_run_kind(), kRunModded);
    EXPECT_EQ(start_screen_shown(), 0);
    EXPECT_NE(log_.find("port: mods: start-up menu: mods\n"), std::string::npos) << log_;
    EXPECT_EQ(mod_at(kTeleport)->enabled, 0) << "start does not switch the mod";
  }
}

TEST_F(StartupMenuTest, SidewaysStepsOptionsOrSwitchesMods) {
  struct {
    const char* name;
    int mod;
    std::vector<uint16_t> presses;
    std::vector<const char*> values;   // the row's pill after each press
  } cases[] = {
      {"fast skates, right",
       kFastSkates,
       {kRight, kRight, kRight, kRight},
       {"1.5x", "2x", "3x", "Off"}},
      {"fast skates, left", kFastSkates, {kLeft, kLeft, kLeft, kLeft}, {"3x", "2x", "1.5x", "Off"}},
      {"fast skates, cross", kFastSkates, {kCross, kCircle}, {"2x", "Off"}},
      {"weapon switch, right", kWeaponSwitch, {kRight, kRight}, {"On", "Off"}},
      {"weapon switch, left", kWeaponSwitch, {kLeft, kLeft}, {"On", "Off"}},
      {"teleport, cross and right", kTeleport, {kCross, kRight, kLeft}, {"On", "Off", "On"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<uint16_t> b = to_mod(c.mod);
    std::vector<size_t> at;
    for (uint16_t p : c.presses) {
      b.push_back(p);
      at.push_back(b.size() - 1);
      b.push_back(0);
    }
    EXPECT_FALSE(run(b));
    ASSERT_EQ(selection(at[0]), c.mod + 1);
    for (size_t i = 0; i < at.size(); ++i)
      EXPECT_STREQ(g.frames[at[i]].snapshot.mods[c.mod].value, c.values[i]) << "press " << i;
  }
  // The weapon switch's own option never moved.
  EXPECT_EQ(mod_at(kWeaponSwitch)->options[0].current, 0);
}

TEST_F(StartupMenuTest, ModChoicesAreWrittenToConfig) {
  EXPECT_FALSE(run(then(to_mod(kFastSkates), {kLeft, 0})));
  const mod_record* skates = mod_at(kFastSkates);
  EXPECT_EQ(skates->enabled, 1);
  EXPECT_EQ(skates->options[0].current, 2);
  const std::string file = port_test::read_file(path_);
  EXPECT_NE(file.find("fast_skates.speed = 3x"), std::string::npos) << file;
  EXPECT_NE(file.find("enabled = fast_skates"), std::string::npos) << file;
}

TEST_F(StartupMenuTest, VanillaWithoutADiscOpensThePicker) {
  g.disc_ready = 0;
  g.pick_answers = {-1, 0};
  EXPECT_TRUE(run({0, kCross, 0, kCross, 0, 0}));
  EXPECT_EQ(g.picks, 2);
  EXPECT_EQ(g.polls, 4u) << "the failed pick kept the menu";
  EXPECT_EQ(g.frames[1].shown, 1);
  // Iterations 0-2 presented the menu, then the run's one frame.
  ASSERT_EQ(g.presents, 4);
  EXPECT_EQ(g.frames[3].shown, 0);
  EXPECT_EQ(mods_run_kind(), kRunVanilla);
  EXPECT_EQ(start_screen_shown(), 0);
  EXPECT_NE(log_.find("port: mods: start-up menu: vanilla\n"), std::string::npos) << log_;
}

TEST_F(StartupMenuTest, VanillaWithADiscStartsAtOnce) {
  text_screen_open(text_screen_get(), 1, 1, 10, 5, 100);
  EXPECT_TRUE(run({0, kStart}));
  EXPECT_EQ(g.picks, 0);
  EXPECT_EQ(g.presents, 2);
  EXPECT_EQ(text_screen_get()->active, 0);
}

TEST_F(StartupMenuTest, DiscRowPicksAndStays) {
  g.pick_answers = {-1, 0, -1};
  EXPECT_FALSE(run({0, kDown, 0, kDown, 0, kCross, 0, kLeft, 0, kRight, 0, kStart, 0}));
  EXPECT_EQ(g.picks, 4) << "cross, left, right and start, whatever the answer";
  EXPECT_EQ(selection(12), 2);
  EXPECT_EQ(mods_run_kind(), kRunVanilla);
}

// "Select disc files" opens the picker whatever the disc's state: the
// menu asks for the picker itself, not for the disc to be made complete.
TEST_F(StartupMenuTest, DiscRowAlwaysOpensThePicker) {
  static int chosen;
  chosen = 0;
  startup_menu_seams().disc_choose = [] { return ++chosen, 0; };
  EXPECT_FALSE(run({0, kDown, 0, kDown, 0, kCross, 0, kCross, 0}));
  EXPECT_EQ(chosen, 2) << "with the disc ready, each time";
  EXPECT_EQ(g.picks, 0);
}

// Before the start screen first shows the disc's state, the menu has the
// disc readied. Readying that takes more than 250 ms shows the start screen
// with the disc card saying so, drawn once and again when the window asks,
// the window's events looked at no oftener than a refresh apart; the first
// menu frame then shows the disc as it is after the readying.
TEST_F(StartupMenuTest, TheDiscIsReadiedBeforeItsStateShows) {
  struct {
    const char* name;
    std::vector<uint64_t> steps;  // ms before each progress call
    std::vector<int> asks;        // per look at the window: it asks for a frame
    int looks;                    // input polls while readying
    int shown;                    // frames presented while readying
  } cases[] = {
      {"quick", {0, 100, 140}, {}, 0, 0},
      // Looks at 300 (shown), 350 (asked: shown again), 380, 410 and 810 ms.
      {"slow", {0, 100, 200, 50, 5, 5, 20, 30, 400}, {0, 1, 0, 0, 0}, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g.disc_ready = 0;
    static const std::vector<uint64_t>* steps;
    static const std::vector<int>* asks;
    static int looks, ready_seen_while_readying;
    steps = &c.steps;
    asks = &c.asks;
    looks = 0;
    ready_seen_while_readying = -1;
    startup_menu_seams().disc_prepare = [](void (*progress)()) {
      for (uint64_t ms : *steps) {
        g.now += ms;
        const int presents = g.presents;
        progress();
        if (g.presents != presents) ready_seen_while_readying = g.frames.back().snapshot.disc_ready;
      }
      g.disc_ready = 1;
      return 1;
    };
    startup_menu_seams().redraw_needed = [] {
      const size_t i = size_t(looks++);
      return i < asks->size() ? (*asks)[i] : 0;
    };
    EXPECT_FALSE(run(std::vector<uint16_t>(size_t(c.looks) + 2, 0)));
    ASSERT_EQ(g.presents, c.shown + 1) << "then the menu's first frame";
    for (int i = 0; i < c.shown; ++i) {
      const start_screen_snapshot& s = g.frames[size_t(i)].snapshot;
      EXPECT_EQ(g.frames[size_t(i)].shown, 1);
      ASSERT_NE(s.disc_note, nullptr);
      EXPECT_STREQ(s.disc_note, "Preparing the disc...");
      EXPECT_EQ(s.selection, 0);
      EXPECT_EQ(s.page, 0);
    }
    if (c.shown) { EXPECT_EQ(ready_seen_while_readying, 0); }
    const start_screen_snapshot& first = g.frames[size_t(c.shown)].snapshot;
    EXPECT_EQ(first.disc_ready, 1);
    EXPECT_EQ(first.disc_note, nullptr);
    EXPECT_EQ(g.polls, size_t(c.looks) + 2) << "the window looked at while readying, then the menu";
  }
}

// Closing the window while the disc is readied ends the process at once.
TEST_F(StartupMenuTest, ClosingTheWindowWhileReadyingStops) {
  startup_menu_seams().disc_prepare = [](void (*progress)()) {
    for (int i = 0; i < 100; ++i) {
      g.now += 20;
      progress();
    }
    ADD_FAILURE() << "readying went on after the window closed";
    return 1;
  };
  EXPECT_FALSE(run({}));
  EXPECT_EQ(start_screen_shown(), 0);
  EXPECT_EQ(g.presents, 0);
}

TEST_F(StartupMenuTest, PictureSettingsChangeConfigAndLog) {
  const std::string before = port_test::read_file(path_);
  EXPECT_FALSE(run({0, kUp, 0, kCross, 0, kUp, 0, kRight, 0, kLeft, 0, kStart, 0, kUp, 0, kCircle, 0}));
  // FPS (row 3) once, display (row 4) twice, then start on it does nothing.
  const start_screen_snapshot& s = last();
  EXPECT_STREQ(s.fps, "On");
  EXPECT_STREQ(s.display, "Fill");
  EXPECT_STREQ(s.smooth, "On");
  std::string want = before;
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = want.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    want.replace(at, from.size(), to);
  };
  replace("display =\n", "display = Fill\n");
  replace("fps = no\n", "fps = On\n");
  replace("smooth = no\n", "smooth = On\n");
  EXPECT_EQ(port_test::read_file(path_), want);
  const char* lines[] = {"port: smooth graphics: On\n", "port: display mode: Integer\n",
                         "port: display mode: Fill\n", "port: fps counter: On\n"};
  for (const char* line : lines) EXPECT_NE(log_.find(line), std::string::npos) << line << log_;
}

TEST_F(StartupMenuTest, ModRowValueTexts) {
  // Teleport has no options, the weapon switch an Off/On option, fast
  // skates values of its own.
  EXPECT_FALSE(run(then(to_mod(kFastSkates), {kCross, 0, kDown, 0, kDown, 0, kDown, 0, kCross, 0,
                                              kDown, 0, kCross, 0})));
  const start_screen_snapshot& s = last();
  EXPECT_STREQ(s.mods[kFastSkates].value, "2x");
  EXPECT_EQ(s.mods[kFastSkates].enabled, 1);
  EXPECT_STREQ(s.mods[kTeleport].value, "On");
  EXPECT_STREQ(s.mods[kWeaponSwitch].value, "On");
  EXPECT_STREQ(s.mods[1].value, "Off");
  EXPECT_EQ(s.mods[1].enabled, 0);
}

TEST_F(StartupMenuTest, ClosedWindowHidesAndStops) {
  text_screen_open(text_screen_get(), 1, 1, 10, 5, 100);
  EXPECT_FALSE(run({0, kDown}));
  EXPECT_EQ(start_screen_shown(), 0);
  EXPECT_EQ(text_screen_get()->active, 0);
  EXPECT_EQ(mods_run_kind(), kRunVanilla);
  EXPECT_NE(log_.find("window closed"), std::string::npos);
}

// Nothing changing, the menu does not draw again: a frame is presented at
// the start, when the picture changes (not for a button that changes
// nothing) and when the window asks for one.
TEST_F(StartupMenuTest, AnIdleMenuPresentsOnlyWhenThePictureChanges) {
  static std::vector<int> asks;  // per iteration: the window asks for a frame
  asks = {0, 0, 0, 0, 0, 0, 1, 0, 0};
  startup_menu_seams().redraw_needed = [] {
    const size_t i = g.polls - 1;
    return i < asks.size() ? asks[i] : 0;
  };
  EXPECT_FALSE(run({0, 0, kTriangle, 0, kDown, 0, 0, 0, 0}));
  ASSERT_EQ(g.presents, 3) << "iterations 0 (the first), 4 (down) and 6 (asked)";
  EXPECT_EQ(g.frames[0].selection, 0);
  EXPECT_EQ(g.frames[1].selection, 1);
  EXPECT_EQ(g.frames[2].selection, 1);
  EXPECT_EQ(g.sleeps, std::vector<uint32_t>(9, 8)) << "still paced every 8 ms";
}

// A second of nothing (125 iterations without a button or a change): input
// is looked at once a display refresh; a held button brings 8 ms back.
TEST_F(StartupMenuTest, AnIdleMenuLooksAtInputOnceARefresh) {
  startup_menu_seams().redraw_needed = [] { return 0; };
  std::vector<uint16_t> buttons(130, 0);
  buttons.push_back(kTriangle);  // changes nothing on the main page
  buttons.push_back(0);
  EXPECT_FALSE(run(buttons));
  ASSERT_EQ(g.sleeps.size(), 132u);
  EXPECT_EQ(g.sleeps[123], 8u);
  EXPECT_EQ(g.sleeps[124], 16u);
  EXPECT_EQ(g.sleeps[129], 16u);
  EXPECT_EQ(g.sleeps[130], 8u) << "a held button";
  EXPECT_EQ(g.sleeps[131], 8u);
}

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The idle time measured: from the end of the first present (the start
// screen drawn once) until the window closes ten seconds later.
struct idle_clock {
  bool started = false;
  std::chrono::steady_clock::time_point closes;
  double wall = 0, cpu = 0;
} g_idle;

int poll_until_closed(pad_record* records) {
  if (g_idle.started && std::chrono::steady_clock::now() >= g_idle.closes) return 0;
  return input_poll_events(records);
}

void present_and_start_the_clock() {
  video_present();
  if (g_idle.started) return;
  g_idle.started = true;
  g_idle.closes = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  g_idle.wall = wall_seconds();
  g_idle.cpu = cpu_seconds();
}

// An idle start screen stays idle: the real window (on the dummy driver),
// the real input poll, drawing, present and sleep; after the first frame,
// ten seconds with nothing happening take under 5% of a core. A machine so
// loaded that a busy loop gets less than half a core cannot tell busy from
// idle: the test is skipped there.
TEST_F(StartupMenuTest, AnIdleStartScreenUsesUnderFivePercentOfACore) {
  const double spin_wall = wall_seconds(), spin_cpu = cpu_seconds();
  while (wall_seconds() - spin_wall < 0.3) {
  }
  const double share = (cpu_seconds() - spin_cpu) / (wall_seconds() - spin_wall);
  if (share < 0.5) GTEST_SKIP() << "too loaded to tell: a busy loop got " << share << " of a core";

  ASSERT_EQ(video_start("idle", 2), 0);
  video_device_services().start_screen_shown = start_screen_shown;
  video_device_services().start_screen_draw = start_screen_draw;
  startup_menu_seams() = startup_menu_default_seams();
  startup_menu_seams().input_poll = poll_until_closed;
  startup_menu_seams().present = present_and_start_the_clock;
  startup_menu_seams().disc_ready = [] { return 0; };
  g_idle = {};
  EXPECT_STOP(0, startup_menu_run());
  ASSERT_TRUE(g_idle.started);
  const double used = (cpu_seconds() - g_idle.cpu) / (wall_seconds() - g_idle.wall);
  video_shutdown();
  video_device_services() = {};
  std::printf("idle start screen: %.2f%% of a core over 10 s\n", 100 * used);
  RecordProperty("idle_percent_of_a_core", std::to_string(100 * used));
  EXPECT_LT(used, 0.05);
}

void exit_now(int status) { std::_Exit(status); }

// In the child: the menu with the process's real end and a window that
// closes after two iterations.
void menu_until_closed() {
  port::set_exit_function(exit_now);
  g.buttons = {0, 0};
  startup_menu_run();
  std::_Exit(7);   // a run started: not what a closed window does
}

TEST_F(StartupMenuTest, ClosedWindowEndsTheProcessWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(menu_until_closed(), ::testing::ExitedWithCode(0), "stopping \\(window closed\\)");
  EXPECT_EQ(g.presents, 0) << "nothing ran in this process";
}

}  // namespace

}  // namespace startup_menu_test
