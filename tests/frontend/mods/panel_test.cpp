// The in-game mod panel: its screens as the text screen's log shows them,
// and how pad 1's presses drive it over the game's pause menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"
#include "port/frontend/video.h"
#include "tests/frontend/mods/mods_fixture.h"

namespace panel_test {

using namespace mods_test;

namespace {

// Brings a picture setting to a label by stepping it.
void settle(const char* (*label)(), const char* (*step)(), const char* wanted) {
  for (int i = 0; i < 3 && strcmp(label(), wanted) != 0; ++i) step();
  ASSERT_STREQ(label(), wanted);
}

class PanelTest : public ModsTest {
 protected:
  void SetUp() override {
    ModsTest::SetUp();
    settle(video_fps_label, video_fps_toggle, "Off");
    settle(video_display_label, video_display_cycle, "Fill");
    settle(video_smooth_label, video_smooth_toggle, "On");
  }
  uint8_t colour_at(int row, int column) { return text_screen_get()->colours[row][column]; }
};

const std::vector<placed> kListHelp1{{4, "Cross: open  Left/Right: on/off"}};
const std::vector<placed> kListHelp2{{7, "Triangle/Start/M/R3: close"}};

TEST_F(PanelTest, TheListAtItsFirstRow) {
  open_panel("fast_skates,teleport");
  EXPECT_EQ(screen_log(),
            expected_log({
                {4, {{18, "MODS"}}},
                {6, {{4, "> Faster skates"}, {32, "ON"}}},
                {8, {{4, "  Shoot while skating"}, {32, "OFF"}}},
                {10, {{4, "  Quick skate start"}, {32, "OFF"}}},
                {12, {{4, "  Teleport"}, {32, "ON"}}},
                {14, {{4, "  Switch special weapon"}, {32, "OFF"}}},
                {16, {{4, "  Door labels"}, {32, "OFF"}}},
                {18, {{4, "  Full map reveal"}, {32, "OFF"}}},
                {20, {{4, "  Infinite weapon energy"}, {32, "OFF"}}},
                {22, {{4, "  Dorin multiplier"}, {32, "OFF"}}},
                {24, {{4, "  Hold to shoot"}, {32, "OFF"}}},
                {25, {{35, "v"}}},
                {26, kListHelp1},
                {27, kListHelp2},
            }));
  const text_screen* s = text_screen_get();
  EXPECT_EQ(s->active, 1);
  EXPECT_EQ(s->dim, 96);
  EXPECT_EQ(s->box_x, 2);
  EXPECT_EQ(s->box_y, 3);
  EXPECT_EQ(s->box_w, 36);
  EXPECT_EQ(s->box_h, 26);
  EXPECT_EQ(text_screen_selected_row(s), 6);
  EXPECT_EQ(colour_at(4, 18), 2);   // title
  EXPECT_EQ(colour_at(6, 6), 3);    // selected title
  EXPECT_EQ(colour_at(8, 6), 0);
  EXPECT_EQ(colour_at(6, 32), 4);   // ON
  EXPECT_EQ(colour_at(8, 32), 5);   // OFF
  EXPECT_EQ(colour_at(25, 35), 1);
  EXPECT_EQ(colour_at(26, 4), 1);
}

TEST_F(PanelTest, UpFromTheFirstRowScrollsToTheLast) {
  open_panel("fast_skates");
  press(kPadUp);
  EXPECT_EQ(mods_panel_state().selection, 14);
  EXPECT_EQ(mods_panel_state().top_row, 5);
  EXPECT_EQ(screen_log(), expected_log({
                              {4, {{18, "MODS"}, {35, "^"}}},
                              {6, {{4, "  Door labels"}, {32, "OFF"}}},
                              {8, {{4, "  Full map reveal"}, {32, "OFF"}}},
                              {10, {{4, "  Infinite weapon energy"}, {32, "OFF"}}},
                              {12, {{4, "  Dorin multiplier"}, {32, "OFF"}}},
                              {14, {{4, "  Hold to shoot"}, {32, "OFF"}}},
                              {16, {{4, "  Unlock weapons + parts"}, {32, "OFF"}}},
                              {18, {{4, "  Reduced damage"}, {32, "OFF"}}},
                              {20, {{4, "  FPS counter"}, {26, "<"}, {29, "Off"}, {35, ">"}}},
                              {22, {{4, "  Display"}, {26, "<"}, {29, "Fill"}, {35, ">"}}},
                              {24, {{4, "> Smooth graphics"}, {26, "<"}, {30, "On"}, {35, ">"}}},
                              {26, kListHelp1},
                              {27, kListHelp2},
                          }));
  EXPECT_EQ(colour_at(20, 26), 1);
  EXPECT_EQ(colour_at(24, 26), 3);
  EXPECT_EQ(colour_at(24, 35), 3);
  EXPECT_EQ(colour_at(24, 30), 0);
  EXPECT_EQ(text_screen_selected_row(text_screen_get()), 24);

  // Down wraps back to the top; scrolling follows in both directions.
  press(kPadDown);
  EXPECT_EQ(mods_panel_state().selection, 0);
  EXPECT_EQ(mods_panel_state().top_row, 0);
  for (int i = 0; i < 10; ++i) press(kPadDown);
  EXPECT_EQ(mods_panel_state().selection, 10);
  EXPECT_EQ(mods_panel_state().top_row, 1);
}

TEST_F(PanelTest, TheFastSkatesPage) {
  open_panel("fast_skates");
  press(kPadCross);
  EXPECT_EQ(mods_panel_state().page, 0);
  EXPECT_EQ(screen_log(),
            expected_log({
                {4, {{13, "Faster skates"}}},
                {6, {{4, "Bolto skates faster on the Jet"}}},
                {7, {{4, "Skates (hold Circle). Walking,"}}},
                {8, {{4, "running and enemies are"}}},
                {9, {{4, "unchanged."}}},
                {11, {{4, "> Enabled"}, {26, "<"}, {30, "ON"}, {35, ">"}}},
                {13, {{4, "  Speed"}, {26, "<"}, {30, "2x"}, {35, ">"}}},
                {26, {{3, "Up/Down choose  Left/Right change"}}},
                {27, {{6, "Triangle: back  Start: close"}}},
            }));
  EXPECT_EQ(colour_at(6, 4), 1);
  EXPECT_EQ(colour_at(11, 30), 4);
  EXPECT_EQ(colour_at(13, 26), 1);
  EXPECT_EQ(colour_at(11, 26), 3);

  // Left on "Speed" at 1.5x wraps to 3x.
  press(kPadDown);
  mod_find("fast_skates")->options[0].current = 0;
  EXPECT_EQ(press(kPadLeft), "port: mods: fast_skates.speed = 3x\n");
  EXPECT_EQ(mod_find("fast_skates")->options[0].current, 2);
  EXPECT_EQ(press(kPadRight), "port: mods: fast_skates.speed = 1.5x\n");
  EXPECT_EQ(press(kPadCross), "port: mods: fast_skates.speed = 2x\n");
  EXPECT_NE(config_file().find("fast_skates.speed = 2x"), std::string::npos);

  // Off on the Enabled row: the page shows "OFF" one column further left.
  press(kPadUp);
  EXPECT_EQ(press(kPadLeft), "port: mods: fast_skates off\n");
  std::string log = screen_log();
  EXPECT_NE(log.find(expected_log({{11, {{4, "> Enabled"}, {26, "<"}, {29, "OFF"}, {35, ">"}}}})
                         .substr(std::strlen("port: mods: panel\n"))),
            std::string::npos)
      << log;

  // Triangle returns to the list with the selection on this mod.
  press(kPadTriangle);
  EXPECT_EQ(mods_panel_state().page, -1);
  EXPECT_EQ(mods_panel_state().selection, 0);
}

// Every text of the panel, on the list and on each mod's page, keeps a
// column clear of the box's frame on either side and a row above its
// bottom edge: no text starts on the frame.
TEST_F(PanelTest, NoTextTouchesTheFrame) {
  open_panel("weapon_switch,teleport");
  auto check = [&](const std::string& where) {
    SCOPED_TRACE(where);
    const text_screen* s = text_screen_get();
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 40; ++c) {
        if (s->chars[r][c] == 0 || s->chars[r][c] == ' ') continue;
        EXPECT_GT(c, s->box_x) << "row " << r;
        EXPECT_LT(c, s->box_x + s->box_w - 1) << "row " << r;
        EXPECT_GT(r, s->box_y) << "column " << c;
        EXPECT_LT(r, s->box_y + s->box_h - 1) << "column " << c;
      }
  };
  check("the list");
  for (int mod = 0; mod < 12; ++mod) {
    press(kPadCross);
    ASSERT_EQ(mods_panel_state().page, mod);
    check("page " + std::to_string(mod));
    press(kPadDown);  // onto a custom page, or an option
    check("page " + std::to_string(mod) + ", second row");
    press(kPadTriangle);
    press(kPadDown);
  }
}

// A description's line count decides where the Enabled row goes.
TEST_F(PanelTest, DescriptionsWrapAtThirtyTwoCharacters) {
  struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Abcdefgh abcdefgh abcdefgh abcde", {"Abcdefgh abcdefgh abcdefgh abcde"}},
      {"Abcdefgh abcdefgh abcdefgh abcdef", {"Abcdefgh abcdefgh abcdefgh", "abcdef"}},
      {"Abcdefgh abcdefgh abcdefgh abcde xyz", {"Abcdefgh abcdefgh abcdefgh abcde", "xyz"}},
      {"Abcdefgh abcdefgh abcdefgh abcde   xyz", {"Abcdefgh abcdefgh abcdefgh abcde", "xyz"}},
      {"0123456789012345678901234567890123456789", {"01234567890123456789012345678901", "23456789"}},
      {"A bcdefghijklmnopqrstuvwxyzabcdefghij", {"A", "bcdefghijklmnopqrstuvwxyzabcdefg", "hij"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char out[4][33];
    int n = mods_panel_wrap(c.text, out);
    EXPECT_EQ(std::vector<std::string>(out, out + n), c.lines);
  }
  std::string five_lines;
  for (int i = 0; i < 5; ++i) five_lines += std::string(32, 'a' + i);
  EXPECT_EQ(mods_panel_wrap(five_lines.c_str(), nullptr), 4);

  // On the page: 32 characters take one line, 33 break at the last space.
  mod_record* m = mod_find("skate_shoot");
  const char* saved = m->description;
  struct {
    const char* description;
    int enabled_row;
  } pages[] = {
      {"Abcdefgh abcdefgh abcdefgh abcde", 8},
      {"Abcdefgh abcdefgh abcdefgh abcdef", 9},
      {"", 7},
      {nullptr, 6},
  };
  open_panel("skate_shoot");
  press(kPadDown);
  for (const auto& p : pages) {
    SCOPED_TRACE(p.description ? p.description : "(none)");
    m->description = p.description;
    press(kPadCross);
    ASSERT_EQ(mods_panel_state().page, 1);
    std::vector<std::pair<int, std::vector<placed>>> rows{{4, {{10, "Shoot while skating"}}}};
    if (p.enabled_row == 8) rows.push_back({6, {{4, "Abcdefgh abcdefgh abcdefgh abcde"}}});
    if (p.enabled_row == 9) {
      rows.push_back({6, {{4, "Abcdefgh abcdefgh abcdefgh"}}});
      rows.push_back({7, {{4, "abcdef"}}});
    }
    rows.push_back({p.enabled_row, {{4, "> Enabled"}, {26, "<"}, {30, "ON"}, {35, ">"}}});
    rows.push_back({26, {{3, "Up/Down choose  Left/Right change"}}});
    rows.push_back({27, {{6, "Triangle: back  Start: close"}}});
    EXPECT_EQ(screen_log(), expected_log(rows));
    press(kPadTriangle);
  }
  m->description = saved;
}

TEST_F(PanelTest, OpensOnlyOverThePauseMenu) {
  start_modded("fast_skates");
  struct {
    const char* what;
    uint32_t sub_mode, step;
  } cases[] = {
      {"field play", 3, 2},
      {"pause menu starting", 4, 1},
      {"map screen", 7, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(0x800C1B10, c.sub_mode);
    poke8(0x800C1B11, c.step);
    run_frame(0);
    EXPECT_EQ(run_frame(0, kPanelButton), "");
    EXPECT_EQ(mods_panel_state().open, 0);
    EXPECT_EQ(text_screen_get()->active, 0);
  }
  // Held from before the pause: not a new press.
  set_pause_menu();
  EXPECT_EQ(run_frame(0, kPanelButton), "");
  EXPECT_EQ(mods_panel_state().open, 0);
  run_frame(0);
  EXPECT_EQ(run_frame(0, kPanelButton), "port: mods: panel opened\n");
}

// In a vanilla run the panel never opens; the first press of its key says
// why, once a run.
TEST_F(PanelTest, NothingButALineInAVanillaRun) {
  set_pause_menu();
  run_frame(0);
  EXPECT_EQ(run_frame(0, kPanelButton),
            "port: mods: this run is vanilla, so the mods key does nothing (start a modded run "
            "for the mod panel)\n");
  EXPECT_EQ(mods_panel_state().open, 0);
  EXPECT_EQ(run_frame(0, kPanelButton), "") << "held";
  EXPECT_EQ(run_frame(0), "");
  EXPECT_EQ(run_frame(0, kPanelButton), "") << "said once";
  EXPECT_EQ(mods_panel_state().open, 0);
  EXPECT_EQ(text_screen_get()->active, 0);
}

TEST_F(PanelTest, WaysToClose) {
  struct {
    const char* what;
    uint16_t buttons;
    uint8_t extra;
    bool leave_pause;
  } cases[] = {
      {"panel button", 0, kPanelButton, false},
      {"start", kPadStart, 0, false},
      {"triangle on the list", kPadTriangle, 0, false},
      {"unpausing", kPadCross | kPadL1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port::mods_reset_for_tests();
    open_panel("fast_skates");
    if (c.leave_pause) poke8(0x800C1B10, 3);
    run_frame(c.buttons, c.extra);
    EXPECT_EQ(mods_panel_state().open, 0);
    EXPECT_EQ(text_screen_get()->active, 0);
    EXPECT_EQ(mods_held_mask(), c.buttons) << "held through the closing";
  }
}

TEST_F(PanelTest, ModRowsSwitchAndSettingRowsChangeThePicture) {
  open_panel("");
  press(kPadDown);  // skate_shoot
  EXPECT_EQ(press(kPadRight), "port: mods: skate_shoot on\n");
  EXPECT_EQ(press(kPadLeft), "port: mods: skate_shoot off\n");
  EXPECT_EQ(mods_panel_state().page, -1);

  press(kPadUp);
  press(kPadUp);
  press(kPadUp);  // row 13, Display
  EXPECT_EQ(press(kPadRight), "port: display mode: Fit\n");
  EXPECT_STREQ(video_display_label(), "Fit");
  press(kPadUp);  // FPS counter
  EXPECT_EQ(press(kPadCross), "port: fps counter: On\n");
  press(kPadDown);
  press(kPadDown);  // Smooth graphics
  EXPECT_EQ(press(kPadCircle), "port: smooth graphics: Off\n");
  std::string ini = config_file();
  EXPECT_NE(ini.find("fps = On"), std::string::npos) << ini;
  EXPECT_NE(ini.find("display = Fit"), std::string::npos) << ini;
  EXPECT_NE(ini.find("smooth = Off"), std::string::npos) << ini;
}

TEST_F(PanelTest, HeldDirectionsRepeat) {
  open_panel("fast_skates");
  // Down held for 17 frames: the press, then frames 10, 13 and 16 of the
  // hold count again.
  std::vector<int> selections;
  for (int i = 0; i < 17; ++i) {
    run_frame(kPadDown);
    selections.push_back(mods_panel_state().selection);
  }
  EXPECT_EQ(selections,
            (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
  // Another direction starts over.
  run_frame(kPadUp);
  EXPECT_EQ(mods_panel_state().selection, 3);
}

TEST_F(PanelTest, CustomPagesTakeTheirOwnInput) {
  open_panel("teleport");
  for (int i = 0; i < 3; ++i) press(kPadDown);
  press(kPadCircle);
  ASSERT_EQ(mods_panel_state().page, 3);
  // Down and up over the two rows: Enabled and the page.
  press(kPadDown);
  EXPECT_EQ(mods_panel_state().selection, 1);
  press(kPadDown);  // the page's own: the area list moves
  EXPECT_EQ(mods_panel_state().selection, 1);
  press(kPadUp);    // back on the area list's first row
  EXPECT_EQ(mods_panel_state().selection, 1);
  press(kPadUp);    // the page hands the focus back
  EXPECT_EQ(mods_panel_state().selection, 0);
  press(kPadUp);    // wraps onto the page
  EXPECT_EQ(mods_panel_state().selection, 1);
  // Triangle returns from anywhere on the page to this mod's row.
  press(kPadTriangle);
  EXPECT_EQ(mods_panel_state().page, -1);
  EXPECT_EQ(mods_panel_state().selection, 3);
}

TEST_F(PanelTest, ScreenChangesAreNotedWithoutLogging) {
  // The panel's redraws write nothing to the log in an ordinary run.
  start_modded("fast_skates");
  set_pause_menu();
  run_frame(0);
  EXPECT_EQ(run_frame(0, kPanelButton), "port: mods: panel opened\n");
  EXPECT_EQ(run_frame(kPadDown), "");
  EXPECT_EQ(run_frame(kPadStart), "");
}

}  // namespace

}  // namespace panel_test
