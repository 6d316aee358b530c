#include "port/frontend/mods_panel.h"

#include <atomic>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_impl.h"
#include "port/frontend/text_screen.h"
#include "port/frontend/video.h"

namespace {

// The pause menu is on screen: in-game sub-mode 4 at its step 2.
constexpr uint32_t kSubModePause = 4;
constexpr uint32_t kPauseStepMenu = 2;

// Layout of the panel on the 40 x 30 text screen. The box reaches a column
// past the widest line on either side and a row past the last help line.
// MENDED: a box of 34 columns by 25 rows from (3, 3) ran its frame through
// the help line "Up/Down choose  Left/Right change" (33 columns, so it
// began on the box's first column, on the frame's edge) and under the last
// help line; the box is one column wider on either side and one row taller.
constexpr int kBoxX = 2, kBoxY = 3, kBoxW = 36, kBoxH = 26;
constexpr int kDim = 96;
constexpr int kTitleRow = 4;
constexpr int kFirstListRow = 6;       // list rows every second screen row
constexpr int kShownRows = 10;
constexpr int kArrowColumn = 35;
constexpr int kMoreBelowRow = 25;
constexpr int kTextColumn = 4;
constexpr int kOnOffColumn = 32;
constexpr int kLeftArrowColumn = 26;
constexpr int kValueColumn = 27;
constexpr int kValueWidth = 8;
constexpr int kPageOnColumn = 30;
constexpr int kPageOffColumn = 29;
constexpr int kPageLastRow = 24;
constexpr int kHelpRow1 = 26, kHelpRow2 = 27;
constexpr int kWrapWidth = 32;
constexpr int kWrapLines = 4;

// Text colours.
constexpr uint8_t kWhite = 0, kPale = 1, kGold = 2, kSelected = 3, kGreen = 4, kRed = 5;

// D-pad auto-repeat: held bits count again after 10 frames, then every 3.
constexpr int kRepeatFirst = 10;
constexpr int kRepeatEvery = 3;

constexpr uint16_t kDpad = 0x00F0;

struct panel_state {
  int page = -1;
  int selection = 0;
  int top_row = 0;
  uint16_t previous_buttons = 0;
  uint8_t previous_extra = 0;
  int repeat = 0;
  text_screen logged{};  // the screen as last noted, for change detection
};

panel_state g_panel;
// A vanilla run: the panel key's state last frame, and whether the player
// was told that the key does nothing here.
uint8_t g_vanilla_previous_extra = 0;
bool g_vanilla_told = false;

// MENDED: the mods key in a vanilla run did nothing and said nothing. The
// first press says why, once a run.
void tell_key_in_vanilla_run() {
  const uint8_t extra = mods_pad_raw_extra();
  const bool pressed =
      (extra & kPadExtraModsMenu) && !(g_vanilla_previous_extra & kPadExtraModsMenu);
  g_vanilla_previous_extra = extra;
  if (!pressed || g_vanilla_told) return;
  g_vanilla_told = true;
  port_log("mods: this run is vanilla, so the mods key does nothing (start a modded run for the "
           "mod panel)");
}
// Read by the pad filter inside a blank, which the clock's watchdog may
// deliver from its own thread.
std::atomic<int> g_open{0};

const char* const kSettingLabels[] = {"FPS counter", "Display", "Smooth graphics"};

bool pause_menu_shown() {
  return mods::peek8(mods::kStatusSubMode) == kSubModePause &&
         mods::peek8(mods::kStatusStep) == kPauseStepMenu;
}

// Notes a change of the text screen. A run with statistics would log the
// screen here; this program has no such option, so only the copy follows.
void note_screen() {
  const text_screen* s = text_screen_get();
  if (memcmp(s, &g_panel.logged, sizeof *s) != 0) memcpy(&g_panel.logged, s, sizeof *s);
}

const char* setting_value(int row) {
  switch (row) {
    case kPanelRowFps: return video_fps_label();
    case kPanelRowDisplay: return video_display_label();
    default: return video_smooth_label();
  }
}

void run_setting(int row) {
  switch (row) {
    case kPanelRowFps: panel_fps_toggle(); break;
    case kPanelRowDisplay: panel_display_cycle(); break;
    default: panel_smooth_toggle(); break;
  }
}

// The value of a row centred in the eight columns from column 27.
void print_value(text_screen* s, int row, const char* value) {
  int length = int(strlen(value));
  text_screen_print(s, row, kValueColumn + (kValueWidth - length) / 2, kWhite, "%s", value);
}

void print_arrows(text_screen* s, int row, bool selected) {
  uint8_t c = selected ? kSelected : kPale;
  text_screen_print(s, row, kLeftArrowColumn, c, "<");
  text_screen_print(s, row, kArrowColumn, c, ">");
}

void draw_list(text_screen* s) {
  text_screen_center(s, kTitleRow, kGold, "MODS");
  int rows = kPanelListRows;
  if (rows >= kShownRows + 1) {
    if (g_panel.top_row < 0) g_panel.top_row = 0;
    if (g_panel.top_row > rows - kShownRows) g_panel.top_row = rows - kShownRows;
    if (g_panel.selection < g_panel.top_row) g_panel.top_row = g_panel.selection;
    if (g_panel.selection > g_panel.top_row + kShownRows - 1)
      g_panel.top_row = g_panel.selection - (kShownRows - 1);
  } else {
    g_panel.top_row = 0;
  }
  if (g_panel.top_row > 0) text_screen_print(s, kTitleRow, kArrowColumn, kPale, "^");
  if (g_panel.top_row + kShownRows < rows)
    text_screen_print(s, kMoreBelowRow, kArrowColumn, kPale, "v");

  for (int i = 0; i < kShownRows && g_panel.top_row + i < rows; ++i) {
    int item = g_panel.top_row + i;
    int row = kFirstListRow + 2 * i;
    bool selected = item == g_panel.selection;
    const char* marker = selected ? ">" : " ";
    uint8_t colour = selected ? kSelected : kWhite;
    if (item < mods_count()) {
      const mod_record* m = mod_at(item);
      text_screen_print(s, row, kTextColumn, colour, "%s %s", marker, m->title);
      if (m->enabled)
        text_screen_print(s, row, kOnOffColumn, kGreen, "ON");
      else
        text_screen_print(s, row, kOnOffColumn, kRed, "OFF");
    } else {
      text_screen_print(s, row, kTextColumn, colour, "%s %s", marker,
                        kSettingLabels[item - mods_count()]);
      print_arrows(s, row, selected);
      print_value(s, row, setting_value(item));
    }
  }
  text_screen_center(s, kHelpRow1, kPale, "Cross: open  Left/Right: on/off");
  text_screen_center(s, kHelpRow2, kPale, "Triangle/Start/M/R3: close");
}

void draw_mod_page(text_screen* s) {
  mod_record* m = mod_at(g_panel.page);
  text_screen_center(s, kTitleRow, kGold, "%s", m->title);
  int enabled_row = kFirstListRow;
  if (m->description) {
    char lines[kWrapLines][kWrapWidth + 1];
    int n = mods_panel_wrap(m->description, lines);
    for (int i = 0; i < n; ++i)
      text_screen_print(s, kFirstListRow + i, kTextColumn, kPale, "%s", lines[i]);
    enabled_row = kFirstListRow + 2 + (n - 1);
  }
  bool on_row0 = g_panel.selection == 0;
  text_screen_print(s, enabled_row, kTextColumn, on_row0 ? kSelected : kWhite, "%s %s",
                    on_row0 ? ">" : " ", "Enabled");
  print_arrows(s, enabled_row, on_row0);
  if (m->enabled)
    text_screen_print(s, enabled_row, kPageOnColumn, kGreen, "ON");
  else
    text_screen_print(s, enabled_row, kPageOffColumn, kRed, "OFF");

  if (m->page_draw) {
    m->page_draw(m, s, enabled_row + 2, kPageLastRow, g_panel.selection == 1);
  } else {
    for (int i = 1; i <= m->option_count && enabled_row + i + 1 <= kPageLastRow; ++i) {
      const mod_option& o = m->options[i - 1];
      int row = enabled_row + i + 1;
      bool selected = g_panel.selection == i;
      text_screen_print(s, row, kTextColumn, selected ? kSelected : kWhite, "%s %s",
                        selected ? ">" : " ", o.title);
      print_arrows(s, row, selected);
      print_value(s, row, o.values[o.current]);
    }
  }
  text_screen_center(s, kHelpRow1, kPale, "Up/Down choose  Left/Right change");
  text_screen_center(s, kHelpRow2, kPale, "Triangle: back  Start: close");
}

void redraw() {
  text_screen* s = text_screen_get();
  text_screen_clear(s);
  text_screen_open(s, kBoxX, kBoxY, kBoxW, kBoxH, kDim);
  if (g_panel.page < 0)
    draw_list(s);
  else
    draw_mod_page(s);
  note_screen();
}

int wrap(int value, int rows) { return (value % rows + rows) % rows; }

void list_input(uint16_t presses) {
  if (presses & kPadTriangle) {
    mods_panel_close();
    return;
  }
  if (presses & kPadUp) g_panel.selection = wrap(g_panel.selection - 1, kPanelListRows);
  if (presses & kPadDown) g_panel.selection = wrap(g_panel.selection + 1, kPanelListRows);
  int row = g_panel.selection;
  if (row < mods_count()) {
    mod_record* m = mod_at(row);
    if (presses & (kPadLeft | kPadRight)) mod_set_enabled(m, !m->enabled);
    if (presses & (kPadCross | kPadCircle)) {
      g_panel.page = row;
      g_panel.selection = 0;
    }
  } else if (presses & (kPadCross | kPadCircle | kPadLeft | kPadRight)) {
    run_setting(row);
  }
}

void page_input(uint16_t presses) {
  mod_record* m = mod_at(g_panel.page);
  if (presses & kPadTriangle) {
    g_panel.selection = g_panel.page;
    g_panel.page = -1;
    return;
  }
  if (m->page_input && g_panel.selection == 1) {
    if (m->page_input(m, presses)) g_panel.selection = 0;
    return;
  }
  int rows = m->page_input ? 2 : m->option_count + 1;
  if (presses & kPadUp) g_panel.selection = wrap(g_panel.selection - 1, rows);
  if (presses & kPadDown) g_panel.selection = wrap(g_panel.selection + 1, rows);
  if (g_panel.selection == 0) {
    if (presses & (kPadCross | kPadCircle | kPadLeft | kPadRight)) mod_set_enabled(m, !m->enabled);
  } else if (!m->page_input) {
    mod_option* o = &m->options[g_panel.selection - 1];
    if (presses & (kPadCross | kPadCircle | kPadRight))
      mod_set_option(m, o, o->current + 1);
    else if (presses & kPadLeft)
      mod_set_option(m, o, o->current - 1);
  }
}

}  // namespace

int mods_panel_wrap(const char* text, char (*out)[kWrapWidth + 1]) {
  int lines = 0;
  size_t length = strlen(text);
  size_t at = 0;
  while (at < length && lines < kWrapLines) {
    size_t take = length - at;
    size_t next;
    if (take > size_t(kWrapWidth)) {
      // Break before the last space among positions 1..32, else after 32.
      size_t space = 0;
      for (size_t k = kWrapWidth; k >= 1; --k)
        if (text[at + k] == ' ') {
          space = k;
          break;
        }
      take = space ? space : size_t(kWrapWidth);
    }
    next = at + take;
    if (out) {
      memcpy(out[lines], text + at, take);
      out[lines][take] = '\0';
    }
    ++lines;
    at = next;
    while (at < length && text[at] == ' ') ++at;
  }
  return lines;
}

void mods_panel_frame() {
  if (!mods_active()) return tell_key_in_vanilla_run();
  uint16_t buttons = mods_pad_raw_buttons();
  uint8_t extra = mods_pad_raw_extra();
  uint16_t presses = buttons & uint16_t(~g_panel.previous_buttons);
  uint16_t dpad = buttons & kDpad;
  if (dpad && dpad == (g_panel.previous_buttons & kDpad)) {
    ++g_panel.repeat;
    if (g_panel.repeat >= kRepeatFirst && (g_panel.repeat - kRepeatFirst) % kRepeatEvery == 0)
      presses |= dpad;
  } else {
    g_panel.repeat = 0;
  }
  bool panel_button = (extra & kPadExtraModsMenu) && !(g_panel.previous_extra & kPadExtraModsMenu);
  g_panel.previous_buttons = buttons;
  g_panel.previous_extra = extra;

  if (!g_open.load()) {
    for (int i = 0; i < mods_count(); ++i) {
      mod_record* m = mod_at(i);
      if (m->enabled && m->frame_hook) m->frame_hook(m);
    }
    if (panel_button && pause_menu_shown()) {
      g_open = 1;
      g_panel.page = -1;
      g_panel.selection = 0;
      g_panel.top_row = 0;
      port_log("mods: panel opened");
      redraw();
    }
    return;
  }

  if (!pause_menu_shown() || panel_button || (presses & kPadStart)) {
    mods_panel_close();
    return;
  }
  if (g_panel.page < 0)
    list_input(presses);
  else
    page_input(presses);
  if (g_open.load()) redraw();
}

void mods_panel_close() {
  g_open = 0;
  mods_set_held_mask(mods_pad_raw_buttons());
  text_screen_clear(text_screen_get());
  note_screen();
}

void mods_panel_close_if_open() {
  if (g_open.load()) mods_panel_close();
}

int mods_panel_is_open() { return g_open.load(); }

void panel_fps_toggle() {
  const char* label = video_fps_toggle();
  settings_write("video", "fps", label);
  port_log("fps counter: %s", label);
}

void panel_display_cycle() {
  const char* label = video_display_cycle();
  settings_write("video", "display", label);
  port_log("display mode: %s", label);
}

void panel_smooth_toggle() {
  const char* label = video_smooth_toggle();
  settings_write("video", "smooth", label);
  port_log("smooth graphics: %s", label);
}

mods_panel_view mods_panel_state() {
  return {g_open.load(), g_panel.page, g_panel.selection, g_panel.top_row};
}

void mods_panel_reset_for_tests() {
  g_panel = panel_state{};
  g_open = 0;
  g_vanilla_previous_extra = 0;
  g_vanilla_told = false;
}
