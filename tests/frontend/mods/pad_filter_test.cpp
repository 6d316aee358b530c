// The mods' pad filter: what the game's pad replies carry while the panel is
// open and after it closes, and when the mods' pad hooks run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "tests/frontend/mods/mods_fixture.h"
#include "tests/support/clock_fixture.h"

namespace pad_filter_test {

using namespace mods_test;

namespace {

pad_record pressed(uint16_t buttons, uint8_t extra = 0) {
  pad_record r;
  pad_record_reset(&r);
  r.buttons = buttons;
  r.extra = extra;
  r.left_x = 0x10;
  r.left_y = 0x20;
  r.right_x = 0xF0;
  r.right_y = 0xE0;
  return r;
}

// One blank as the game sees it: the filter over a copy of the record.
pad_record blank(pad_record live) {
  mods_pad_filter(&live);
  return live;
}

// Swaps pad hooks into the registry for a test and puts the real ones back.
class pad_hook_swap {
 public:
  pad_hook_swap() {
    for (int i = 0; i < mods_count(); ++i) saved_.push_back(mod_at(i)->pad_hook);
  }
  ~pad_hook_swap() {
    for (int i = 0; i < mods_count(); ++i) mod_at(i)->pad_hook = saved_[i];
  }

 private:
  std::vector<void (*)(mod_record*, pad_record*)> saved_;
};

std::vector<std::string> g_hooks_run;
void recording_pad_hook(mod_record* m, pad_record* pad) {
  g_hooks_run.push_back(m->id);
  pad->buttons |= 0x0100;  // what the game sees carries each hook's change
}

class PadFilterTest : public ModsTest {
 protected:
  void SetUp() override {
    ModsTest::SetUp();
    g_hooks_run.clear();
  }
};

TEST_F(PadFilterTest, AnOpenPanelHidesEveryButtonAndCentresTheSticks) {
  start_modded("teleport");
  set_pause_menu();
  run_frame(0, kPanelButton);
  ASSERT_EQ(mods_panel_state().open, 1);
  pad_record out = blank(pressed(kPadCross | kPadStart | kPadL1, 0x01));
  EXPECT_EQ(out.buttons, 0);
  EXPECT_EQ(out.left_x, 0x80);
  EXPECT_EQ(out.left_y, 0x80);
  EXPECT_EQ(out.right_x, 0x80);
  EXPECT_EQ(out.right_y, 0x80);
  EXPECT_EQ(mods_pad_raw_buttons(), kPadCross | kPadStart | kPadL1) << "the panel sees them";
  EXPECT_EQ(mods_pad_raw_extra(), 0x01);
}

TEST_F(PadFilterTest, ButtonsHeldThroughTheClosingWaitForTheirNextPress) {
  start_modded("teleport");
  set_pause_menu();
  run_frame(0, kPanelButton);
  run_frame(0);
  // Start closes the panel while cross and square are held.
  run_frame(kPadStart | kPadCross | kPadSquare);
  ASSERT_EQ(mods_panel_state().open, 0);
  EXPECT_EQ(mods_held_mask(), kPadStart | kPadCross | kPadSquare);

  struct {
    uint16_t live;
    uint16_t game;  // what the game receives
    uint16_t mask;  // still hidden afterwards
  } blanks[] = {
      {kPadStart | kPadCross | kPadSquare, 0, kPadStart | kPadCross | kPadSquare},
      {kPadCross | kPadSquare | kPadUp, kPadUp, kPadCross | kPadSquare},  // start released
      {kPadCross, 0, kPadCross},                                         // square released
      {kPadCross | kPadStart, kPadStart, kPadCross},  // start pressed again
      {0, 0, 0},                                      // cross released
      {kPadCross, kPadCross, 0},                      // and pressed again
  };
  for (const auto& b : blanks) {
    SCOPED_TRACE(b.live);
    EXPECT_EQ(blank(pressed(b.live)).buttons, b.game);
    EXPECT_EQ(mods_held_mask(), b.mask);
  }
}

TEST_F(PadFilterTest, PadHooksRunForEnabledModsInRegistryOrderWhileActive) {
  pad_hook_swap swap;
  for (const char* id : {"reduced_damage", "fast_skates", "teleport", "hold_to_shoot"})
    mod_find(id)->pad_hook = recording_pad_hook;

  // Not active: the filter does nothing at all.
  stderr_of([] { mods_apply_enabled("all"); });
  EXPECT_EQ(blank(pressed(kPadCross)).buttons, kPadCross);
  EXPECT_TRUE(g_hooks_run.empty());

  start_modded("reduced_damage,teleport,fast_skates,unlock_all");
  EXPECT_EQ(blank(pressed(kPadCross)).buttons, kPadCross | 0x0100);
  EXPECT_EQ(g_hooks_run, (std::vector<std::string>{"fast_skates", "teleport", "reduced_damage"}));

  // None while the panel is open.
  g_hooks_run.clear();
  set_pause_menu();
  run_frame(0, kPanelButton);
  ASSERT_EQ(mods_panel_state().open, 1);
  g_hooks_run.clear();
  blank(pressed(0));
  EXPECT_TRUE(g_hooks_run.empty());
}

class WatchdogBlankTest : public ModsTest {
 protected:
  void SetUp() override {
    ModsTest::SetUp();
    g_hooks_run.clear();
    port::pads_reset_for_tests();
    vblank_reset_for_tests();
    vblank_set_timing({clock_test::fake_now, clock_test::fake_sleep,
                       clock_test::kQuickWatchdogPeriod});
    vblank_device_services().pad_poll_vblank = pad_poll_vblank;
    pad_device_services().mods_pad_filter = mods_pad_filter;
  }
  void TearDown() override {
    vblank_clock_stop();
    vblank_reset_for_tests();
    port::pads_reset_for_tests();
    ModsTest::TearDown();
  }
};

TEST_F(WatchdogBlankTest, ABlankFromTheWatchdogHidesButtonsButRunsNoPadHook) {
  pad_hook_swap swap;
  mod_find("hold_to_shoot")->pad_hook = recording_pad_hook;
  start_modded("hold_to_shoot");
  mods_set_held_mask(kPadCross);

  constexpr uint32_t kBuffer = 0x80100000;
  pad_init(kBuffer, 8, 0, 0);
  pad_set_started(1);
  pad_record live[2];
  live[0] = pressed(kPadCross | kPadCircle);
  pad_record_reset(&live[1]);
  pad_store_records(pad_live_records(), live);

  testing::internal::CaptureStderr();
  vblank_clock_start(nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (vblank_count() < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  vblank_clock_stop();
  std::string err = testing::internal::GetCapturedStderr();
  // On a busy machine the watchdog may deliver another blank before the
  // clock stops; every one of them must hide the buttons and run no hook.
  ASSERT_GE(vblank_count(), 1u) << err;

  // Cross is still hidden (its bit reads 1 = released); circle goes through.
  EXPECT_EQ(peek8(kBuffer + 2), 0xFFu);
  EXPECT_EQ(peek8(kBuffer + 3), 0xFFu & ~0x20u);
  EXPECT_TRUE(g_hooks_run.empty());

  // The game's own next blank runs the hook.
  vblank_clock_start(nullptr);
  ASSERT_EQ(vblank_deliver(), 1);
  vblank_clock_stop();
  EXPECT_EQ(g_hooks_run, (std::vector<std::string>{"hold_to_shoot"}));
}

}  // namespace

}  // namespace pad_filter_test
