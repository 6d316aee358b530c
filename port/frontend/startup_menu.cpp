#include "port/frontend/startup_menu.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/devices/pads.h"
#include "port/frontend/disc_import.h"
#include "port/frontend/input.h"
#include "port/frontend/mods.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/text_screen.h"
#include "port/frontend/video.h"

namespace {

constexpr uint16_t kDpad = kPadUp | kPadRight | kPadDown | kPadLeft;
constexpr uint16_t kConfirm = kPadCross | kPadCircle | kPadStart;
constexpr uint16_t kSwitch = kPadCross | kPadCircle;
constexpr uint16_t kSideways = kPadLeft | kPadRight;

enum page_t { kMainPage = 0, kModsPage = 1 };
enum main_row { kRowVanilla = 0, kRowMods = 1, kRowDisc = 2, kRowFps = 3, kRowDisplay = 4, kRowSmooth = 5 };
constexpr int kMainRows = 6;
constexpr int kRowStartModded = 0;

void sleep_for_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
uint64_t steady_ms() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}
void present_frame() { video_present(); }

startup_menu_services g_seams = startup_menu_default_seams();

struct menu_state {
  int page = kMainPage;
  int selection = 0;
  uint16_t previous = 0;
  uint64_t held_since = 0;   // when the held d-pad bits last changed
  uint64_t next_repeat = 0;  // how long they must be held for the next repeat
  bool started = false;
};

// A mod whose first option has several values, none of them "Off" first,
// steps through them with left and right; any other mod is switched.
bool steps_through_values(const mod_record* mod) {
  if (mod->option_count < 1 || !mod->options) return false;
  const mod_option& o = mod->options[0];
  return o.value_count > 1 && strcmp(o.values[0], "Off") != 0;
}

void press_right(mod_record* mod) {
  mod_option* o = &mod->options[0];
  if (mod->enabled && o->current == o->value_count - 1) {
    mod_set_enabled(mod, 0);
    return;
  }
  mod_set_option(mod, o, mod->enabled ? o->current + 1 : 0);
  mod_set_enabled(mod, 1);
}

void press_left(mod_record* mod) {
  mod_option* o = &mod->options[0];
  if (mod->enabled && o->current == 0) {
    mod_set_enabled(mod, 0);
  } else if (mod->enabled) {
    mod_set_option(mod, o, o->current - 1);
  } else {
    mod_set_option(mod, o, o->value_count - 1);
    mod_set_enabled(mod, 1);
  }
}

void mod_row_input(mod_record* mod, uint16_t presses) {
  if (!mod) return;
  if (presses & kSwitch) mod_set_enabled(mod, !mod->enabled);
  if (!(presses & kSideways)) return;
  if (!steps_through_values(mod)) {
    // Left and right together switch twice.
    if (presses & kPadRight) mod_set_enabled(mod, !mod->enabled);
    if (presses & kPadLeft) mod_set_enabled(mod, !mod->enabled);
    return;
  }
  if (presses & kPadRight) press_right(mod);
  if (presses & kPadLeft) press_left(mod);
}

// The picture settings of rows 3-5: change, write back and log.
void change_setting(int row) {
  const char* label;
  const char* key;
  const char* what;
  switch (row) {
    case kRowFps:
      label = video_fps_toggle(), key = "fps", what = "fps counter";
      break;
    case kRowDisplay:
      label = video_display_cycle(), key = "display", what = "display mode";
      break;
    default:
      label = video_smooth_toggle(), key = "smooth", what = "smooth graphics";
      break;
  }
  settings_write("video", key, label);
  port_log("%s: %s", what, label);
}

// Starts a run when the disc is ready or the picker completes it; false
// when the player did not get a disc.
bool start_run(int kind) {
  if (g_seams.disc_ready() != 1 && g_seams.disc_pick() != 0) return false;
  mods_set_run_kind(kind);
  start_screen_hide();
  text_screen_clear(text_screen_get());
  g_seams.present();
  port_log("mods: start-up menu: %s", kind == kRunModded ? "mods" : "vanilla");
  return true;
}

// The pill's text of a mod row.
const char* mod_value_text(const mod_record* mod) {
  if (!mod->enabled) return "Off";
  if (mod->option_count < 1 || !mod->options) return "On";
  const mod_option& o = mod->options[0];
  if (strcmp(o.values[0], "Off") == 0) return "On";
  return o.values[o.current >= 0 && o.current < o.value_count ? o.current : 0];
}

bool same_text(const char* a, const char* b) {
  return a == b || (a && b && strcmp(a, b) == 0);
}

// Whether two snapshots draw the same picture (the button word is not
// drawn).
bool same_picture(const start_screen_snapshot& a, const start_screen_snapshot& b) {
  if (a.page != b.page || a.selection != b.selection || a.disc_ready != b.disc_ready ||
      !same_text(a.touch_overlay, b.touch_overlay) || !same_text(a.fps, b.fps) ||
      !same_text(a.display, b.display) || !same_text(a.smooth, b.smooth) ||
      !same_text(a.dual_screen, b.dual_screen) || !same_text(a.disc_note, b.disc_note) ||
      a.mod_count != b.mod_count)
    return false;
  for (int i = 0; i < a.mod_count; ++i) {
    const start_screen_mod_row &x = a.mods[i], &y = b.mods[i];
    if (!same_text(x.title, y.title) || !same_text(x.value, y.value) || x.enabled != y.enabled)
      return false;
  }
  return true;
}

start_screen_snapshot snapshot_of(const menu_state& m, uint16_t buttons, int disc_ready) {
  start_screen_snapshot s{};
  s.buttons = buttons;
  s.page = m.page;
  s.selection = m.selection;
  s.disc_ready = disc_ready;
  s.fps = video_fps_label();
  s.display = video_display_label();
  s.smooth = video_smooth_label();
  s.mod_count = std::min(mods_count(), kStartModRowsMax);
  for (int i = 0; i < s.mod_count; ++i) {
    const mod_record* mod = mod_at(i);
    if (!mod) continue;
    s.mods[i] = {mod->title, mod_value_text(mod), mod->enabled};
  }
  return s;
}

// The start screen while the disc is being readied: the menu as it first
// shows, with the disc card saying so. Shown once readying has lasted more
// than a moment, and drawn again when the window asks; the window's events
// are looked at a display refresh apart, so that closing it still ends the
// process.
struct preparing_state {
  uint64_t started = 0, looked = 0;
  bool shown = false;
};
preparing_state g_preparing;

uint64_t now_of_seams() { return g_seams.now_ms ? g_seams.now_ms() : steady_ms(); }

void preparing_progress() {
  const uint64_t now = now_of_seams();
  if (now - g_preparing.started < kStartupMenuPrepareNoticeMs) return;
  if (g_preparing.shown && now - g_preparing.looked < kStartupMenuIdlePaceMs) return;
  g_preparing.looked = now;
  pad_record records[2] = {};
  if (g_seams.input_poll(records) == 0) {
    start_screen_hide();
    text_screen_clear(text_screen_get());
    port_stop(0, "window closed");
  }
  // (The disc's state is not asked: that would read the files being
  // written.)
  start_screen_snapshot s = snapshot_of(menu_state{}, 0, 0);
  s.disc_note = kStartupMenuPrepareNote;
  start_screen_show(&s);
  const bool asked = g_seams.redraw_needed && g_seams.redraw_needed();
  if (!g_preparing.shown || asked) g_seams.present();
  g_preparing.shown = true;
}

}  // namespace

startup_menu_services startup_menu_default_seams() {
  return {input_poll_events, present_frame,    sleep_for_ms,
          disc_status_ready, disc_import_pick, video_take_redraw,
          steady_ms,         disc_import_prepare, disc_import_choose};
}

startup_menu_services& startup_menu_seams() { return g_seams; }

void startup_menu_run() {
  // MENDED: a whole disc given with --disc showed as missing on the first
  // start (its executables not yet extracted), and as ready only from the
  // second. It is readied before its state is first drawn.
  if (g_seams.disc_prepare) {
    g_preparing = preparing_state{};
    g_preparing.started = now_of_seams();
    g_seams.disc_prepare(preparing_progress);
  }
  menu_state m;
  pad_record records[2] = {};
  // The picture last presented; none before the first.
  bool presented = false;
  start_screen_snapshot shown{};
  int idle = 0;  // iterations without a held button or a change
  for (;;) {
    if (g_seams.input_poll(records) == 0) {
      start_screen_hide();
      text_screen_clear(text_screen_get());
      port_stop(0, "window closed");
    }
    const uint16_t buttons = records[0].buttons;
    uint16_t presses = buttons & ~m.previous;
    // MENDED: the held d-pad repeated after ten loop passes and then every
    // third, and a pass now lasts 8 ms: an ordinary key press of 80-120 ms
    // moved the selection two rows. The repeat counts time instead: the
    // first after 400 ms of holding, then one every 100 ms (at most one a
    // pass; repeats a slow pass missed are dropped, not bunched).
    const uint16_t held = buttons & kDpad;
    const uint64_t now = g_seams.now_ms ? g_seams.now_ms() : steady_ms();
    if (held != 0 && held == (m.previous & kDpad)) {
      const uint64_t held_for = now - m.held_since;
      if (held_for >= m.next_repeat) {
        presses |= held;
        while (m.next_repeat <= held_for) m.next_repeat += kStartupMenuRepeatIntervalMs;
      }
    } else {
      m.held_since = now;
      m.next_repeat = kStartupMenuRepeatDelayMs;
    }
    if (!m.started) presses = 0;
    m.started = true;

    const int mods = mods_count();
    const int rows = m.page == kModsPage ? mods + 2 : kMainRows;
    if (presses & kPadUp) --m.selection;
    if (presses & kPadDown) ++m.selection;
    m.selection = ((m.selection % rows) + rows) % rows;
    const uint16_t confirm = presses & kConfirm;

    if (m.page == kModsPage) {
      const int back = mods + 1;
      if ((presses & kPadTriangle) || (confirm && m.selection == back)) {
        m.page = kMainPage;
        m.selection = kRowMods;
      } else if ((confirm && m.selection == kRowStartModded) || (presses & kPadStart)) {
        if (start_run(kRunModded)) return;
      } else if (m.selection >= 1 && m.selection <= mods) {
        mod_row_input(mod_at(m.selection - 1), presses);
      }
    } else {
      switch (m.selection) {
        case kRowVanilla:
          if (confirm && start_run(kRunVanilla)) return;
          break;
        case kRowMods:
          if (confirm) {
            m.page = kModsPage;
            m.selection = kRowStartModded;
          }
          break;
        case kRowDisc:
          if (confirm || (presses & kSideways))
            g_seams.disc_choose ? g_seams.disc_choose() : g_seams.disc_pick();
          break;
        default:
          if (presses & (kSwitch | kSideways)) change_setting(m.selection);
          break;
      }
    }

    const start_screen_snapshot s = snapshot_of(m, buttons, g_seams.disc_ready());
    start_screen_show(&s);
    const bool asked = g_seams.redraw_needed && g_seams.redraw_needed();
    const bool changed = !presented || !same_picture(s, shown);
    if (changed || asked) {
      g_seams.present();
      shown = s;
      presented = true;
    }
    if (changed) idle = 0;
    idle = buttons != 0 ? 0 : std::min(idle + 1, kStartupMenuIdleIterations);
    g_seams.sleep_ms(idle >= kStartupMenuIdleIterations ? kStartupMenuIdlePaceMs
                                                        : kStartupMenuPaceMs);
    m.previous = buttons;
  }
}
