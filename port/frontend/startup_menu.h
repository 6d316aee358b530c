// The start-up menu: before the disc check and the start of the game the
// player chooses a vanilla or a modded run, switches mods and their
// options, picks the disc files and changes three picture settings, on the
// start screen. A loop on the game thread: poll input, act and show a
// snapshot every 8 ms; a frame is drawn and presented only when the
// picture changed or the window asks for it, so an idle menu stays idle.
#pragma once

#include <cstdint>

struct pad_record;

// What the menu uses of the window, the clock and the disc import; the
// defaults are the real ones. Tests put fakes in.
struct startup_menu_services {
  int (*input_poll)(pad_record* records);   // 0 when the window was closed
  void (*present)();
  void (*sleep_ms)(uint32_t ms);
  int (*disc_ready)();
  int (*disc_pick)();                       // 0 when the disc is complete
  // 1 when the window must be drawn again whatever changed (taken once).
  int (*redraw_needed)();
  // Milliseconds of a steady clock: the held d-pad's repeat counts time.
  uint64_t (*now_ms)();
  // Readies a whole disc before its state is first shown (its executables
  // extracted), calling `progress` now and then; null: nothing to ready.
  int (*disc_prepare)(void (*progress)());
  // "Select disc files": the picker, whatever the disc's state (null: as
  // `disc_pick`).
  int (*disc_choose)();
};
startup_menu_services& startup_menu_seams();
startup_menu_services startup_menu_default_seams();

constexpr uint32_t kStartupMenuPaceMs = 8;
// After this many iterations with no button held and nothing changed the
// menu looks at input once a display refresh instead (a held button or a
// change brings the 8 ms pace back at once).
constexpr int kStartupMenuIdleIterations = 125;
constexpr uint32_t kStartupMenuIdlePaceMs = 16;
// A held d-pad direction repeats as desktop menus do: first after it has
// been held this long, then at this interval.
constexpr uint64_t kStartupMenuRepeatDelayMs = 400;
constexpr uint64_t kStartupMenuRepeatIntervalMs = 100;
// Readying the disc that lasts longer than this shows it on the disc card
// until it is done.
constexpr uint64_t kStartupMenuPrepareNoticeMs = 250;
constexpr const char kStartupMenuPrepareNote[] = "Preparing the disc...";

// Readies the disc first (its progress on the disc card when that takes
// more than a moment), then returns once a run starts, with the run kind
// set. A closed window ends the process with status 0.
void startup_menu_run();
