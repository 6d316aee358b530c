// The in-game mod panel: opened over the game's pause menu in a modded run,
// it switches mods and options, shows the teleport and weapon pages and the
// three picture settings, drawn into the text screen and driven by pad 1's
// buttons as the mods' pad filter last saw them.
#pragma once

#include <cstdint>

constexpr int kPanelListRows = 15;     // twelve mods, then three picture settings
constexpr int kPanelRowFps = 12;
constexpr int kPanelRowDisplay = 13;
constexpr int kPanelRowSmooth = 14;

// Once per frame at the frame end (nothing unless the framework is active).
void mods_panel_frame();
// Closes the panel: the buttons held now stay hidden from the game until
// released; the text screen is cleared.
void mods_panel_close();
void mods_panel_close_if_open();
int mods_panel_is_open();

// The picture settings: change, write [video] and log.
void panel_fps_toggle();
void panel_display_cycle();
void panel_smooth_toggle();

// The panel's position, for tests and the pages.
struct mods_panel_view {
  int open;
  int page;       // -1 the list, else the registry index of the mod shown
  int selection;
  int top_row;
};
mods_panel_view mods_panel_state();

// Lines of a description on a mod page (at most four, 32 characters each):
// the count, and the lines into `out` when given.
int mods_panel_wrap(const char* text, char (*out)[33]);

void mods_panel_reset_for_tests();
