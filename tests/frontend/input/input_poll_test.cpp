/*
 * Drives input_poll_events with a scripted window system and checks the two pad records, the
 * return value and the printed messages. The fixture points g_world at its own fake_world,
 * installs the fake backend and replaces the window services with counters; a test then loads the
 * bindings, queues events or sets pad and key state, and polls. Events report changes such as a
 * pad being added or a key going down, while held keys, buttons and axes are read from state.
 * Because the input code, pads and settings are global, they are reset around tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/devices/pads.h"
#include "port/frontend/bindings.h"
#include "port/frontend/input.h"
#include "tests/frontend/input/fake_backend.h"
#include "tests/support/test_kit.h"

namespace input_poll_test {

using namespace input_test;

namespace {

struct pad_expect {
  int connected, analog;
  uint16_t buttons;
  uint8_t lx, ly, rx, ry, extra;
};
// Pad 1 counts as connected without a gamepad because the keyboard drives it. An absent pad still
// shows the analog mode and centred sticks, 0x80.
constexpr pad_expect kKeyboardAtRest{1, 1, 0, 0x80, 0x80, 0x80, 0x80, 0};
constexpr pad_expect kAbsent{0, 1, 0, 0x80, 0x80, 0x80, 0x80, 0};

// Globals, because the service lambdas capture nothing; the sets counters tell one toggle from
// several that cancel out.
int g_vram_view = 0, g_vram_sets = 0, g_fullscreen = 0, g_fullscreen_sets = 0;

class InputPollTest : public ::testing::Test {
 protected:
  // Also called by hand for each table case, so it must bring the shared state back to its start.
  // The world has to be in g_world before the first poll, as the fake backend dereferences it.
  void SetUp() override {
    port::settings_reset_for_tests();
    port::log_reset_for_tests();
    port::pads_reset_for_tests();
    port::input_reset_for_tests();
    ASSERT_EQ(settings_load(dir_.file("absent.ini").c_str(), 0), 0);
    g_world = &world_;
    input_set_backend(&fake_backend());
    g_vram_view = g_vram_sets = g_fullscreen = g_fullscreen_sets = 0;
    input_window_services& w = input_window();
    w.video_vram_view = [] { return g_vram_view; };
    w.video_set_vram_view = [](int on) { g_vram_view = on, ++g_vram_sets; };
    w.video_fullscreen = [] { return g_fullscreen; };
    w.video_set_fullscreen = [](int on) { g_fullscreen = on, ++g_fullscreen_sets; };
  }
  void TearDown() override {
    // Input is reset while g_world is still set, so a backend call made by the reset would find
    // its world.
    port::input_reset_for_tests();
    g_world = nullptr;
    port::pads_reset_for_tests();
    port::settings_reset_for_tests();
  }
  port_test::temp_dir dir_;
  fake_world world_;
};

void expect_pad(const pad_record& r, const pad_expect& e, const std::string& what) {
  EXPECT_EQ(r.connected, e.connected) << what;
  EXPECT_EQ(r.analog, e.analog) << what;
  EXPECT_EQ(r.buttons, e.buttons) << what;
  EXPECT_EQ(r.left_x, e.lx) << what;
  EXPECT_EQ(r.left_y, e.ly) << what;
  EXPECT_EQ(r.right_x, e.rx) << what;
  EXPECT_EQ(r.right_y, e.ry) << what;
  EXPECT_EQ(r.extra, e.extra) << what;
}

// One row of the poll table: settings go in first, then the bindings load, arrange runs, and the
// poll is called polls times. Pads are compared only when result is 1.
struct poll_case {
  const char* what;
  std::vector<std::pair<const char*, const char*>> settings;  // "section.key", value
  std::function<void(fake_world&)> arrange;
  int polls;  // the events are all queued before the first
  int result;  // of the last poll
  pad_expect pad1, pad2;
  const char* out;
};

TEST_F(InputPollTest, PollFollowsEventsBindingsAndState) {
  const poll_case cases[] = {
      {"no gamepad: the keyboard's pad 1 only", {}, [](fake_world&) {}, 1, 1, kKeyboardAtRest,
       kAbsent, ""},
      {"lstick_left with lstick_right: the later key wins", {},
       [](fake_world& w) { w.keys[SDL_SCANCODE_J] = w.keys[SDL_SCANCODE_L] = 1; }, 1, 1,
       {1, 1, 0, 0xFF, 0x80, 0x80, 0x80, 0}, kAbsent, ""},
      {"every stick key, the right stick too",
       {{"keyboard.rstick_up", "U"}, {"keyboard.rstick_right", "O"}},
       [](fake_world& w) {
         w.keys[SDL_SCANCODE_I] = w.keys[SDL_SCANCODE_J] = 1;
         w.keys[SDL_SCANCODE_U] = w.keys[SDL_SCANCODE_O] = 1;
       },
       1, 1, {1, 1, 0, 0x00, 0x00, 0xFF, 0x00, 0}, kAbsent, ""},
      {"digital mode: lstick_up presses up, sticks centred", {{"pad.mode", "digital"}},
       [](fake_world& w) { w.keys[SDL_SCANCODE_I] = 1; }, 1, 1,
       {1, 0, 0x0010, 0x80, 0x80, 0x80, 0x80, 0}, {0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0}, ""},
      {"keyboard buttons and the mods key on pad 1", {},
       [](fake_world& w) {
         // The bits add up as cross 0x4000, l2 0x0100, start 0x0008 and select 0x0001, making
         // 0x4109. The mods key sets extra and no button bit.
         w.keys[SDL_SCANCODE_X] = w.keys[SDL_SCANCODE_RETURN] = w.keys[SDL_SCANCODE_M] = 1;
         w.keys[SDL_SCANCODE_RSHIFT] = w.keys[SDL_SCANCODE_Q] = 1;
       },
       1, 1, {1, 1, 0x4109, 0x80, 0x80, 0x80, 0x80, 1}, kAbsent, ""},
      {"\"Odin\" in the name: east is cross, south is circle", {},
       [](fake_world& w) {
         w.plug(7, "Odin Pro").buttons[1] = 1;
         w.add_event(7);
       },
       1, 1, {1, 1, 0x4000, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent,
       "pad 1: Odin Pro (Thor layout: face buttons remapped)\n"},
      {"vendor 0x2020: south is circle, west is triangle, north is square", {},
       [](fake_world& w) {
         // On this layout button 0 gives circle 0x2000, button 2 triangle 0x1000 and button 3
         // square 0x8000, together 0xB000. The vendor id alone selects it, since the name has no
         // "Odin".
         fake_pad& p = w.plug(7, "Retro Pad", 0x2020);
         p.buttons[0] = p.buttons[2] = p.buttons[3] = 1;
         w.add_event(7);
       },
       1, 1, {1, 1, 0xB000, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent,
       "pad 1: Retro Pad (Thor layout: face buttons remapped)\n"},
      {"a plain pad: south is cross", {},
       [](fake_world& w) {
         w.plug(7, "Plain").buttons[0] = 1;
         w.add_event(7);
       },
       1, 1, {1, 1, 0x4000, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent, "pad 1: Plain\n"},
      {"dead zone 3276: 3000 is centred, 3300 reads 0x8C, ends reach 0 and 255", {},
       [](fake_world& w) {
         // The expected bytes equal (value + 32768) / 256, truncated: 3300 gives 36068 / 256 =
         // 140, which is 0x8C. Values are not rescaled from the edge of the dead zone, so the byte
         // jumps from 0x80 to 0x8C there.
         fake_pad& p = w.plug(7, "Plain");
         p.axes[kAxisLeftX] = 3000;
         p.axes[kAxisLeftY] = 3300;
         p.axes[kAxisRightX] = -32768;
         p.axes[kAxisRightY] = 32767;
         w.add_event(7);
       },
       1, 1, {1, 1, 0, 0x80, 0x8C, 0x00, 0xFF, 0}, kAbsent, "pad 1: Plain\n"},
      {"swapped sticks", {{"gamepad.swap_sticks", "yes"}},
       [](fake_world& w) {
         fake_pad& p = w.plug(7, "Plain");
         p.axes[kAxisLeftX] = -32768;
         p.axes[kAxisRightY] = 32767;
         w.add_event(7);
       },
       1, 1, {1, 1, 0, 0x80, 0xFF, 0x00, 0x80, 0}, kAbsent, "pad 1: Plain\n"},
      {"analog_toggle twice", {},
       [](fake_world& w) {
         w.key_down(SDL_SCANCODE_F3);
         w.key_down(SDL_SCANCODE_F3);
       },
       1, 1, kKeyboardAtRest, kAbsent, "pad mode: digital\npad mode: analog\n"},
      {"analog_toggle once, with auto-repeats", {},
       [](fake_world& w) {
         // A repeat must not toggle again, or holding the key would flip the mode back and forth.
         // The mode is shared, so the absent pad 2 turns digital too.
         w.key_down(SDL_SCANCODE_F3);
         w.key_down(SDL_SCANCODE_F3, true);
       },
       1, 1, {1, 0, 0, 0x80, 0x80, 0x80, 0x80, 0}, {0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0},
       "pad mode: digital\n"},
      {"a key pressed and released between polls counts as held once", {},
       [](fake_world& w) { w.key_down(SDL_SCANCODE_X); }, 1, 1,
       {1, 1, 0x4000, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent, ""},
      {"the poll after a tap sees the key released", {},
       [](fake_world& w) { w.key_down(SDL_SCANCODE_X); }, 2, 1, kKeyboardAtRest, kAbsent, ""},
      {"two taps between polls: the first poll sees the first alone", {},
       [](fake_world& w) {
         // The key state stays at 0 throughout, so the press is known from its event alone. Taps
         // of different keys wait in line, one per poll, which keeps two quick presses from
         // merging into one.
         w.key_down(SDL_SCANCODE_X);
         w.key_down(SDL_SCANCODE_DOWN);
       },
       1, 1, {1, 1, 0x4000, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent, ""},
      {"two taps between polls: the next poll sees the second", {},
       [](fake_world& w) {
         w.key_down(SDL_SCANCODE_X);
         w.key_down(SDL_SCANCODE_DOWN);
       },
       2, 1, {1, 1, 0x0040, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent, ""},
      {"two taps between polls: the third poll sees both released", {},
       [](fake_world& w) {
         w.key_down(SDL_SCANCODE_X);
         w.key_down(SDL_SCANCODE_DOWN);
       },
       3, 1, kKeyboardAtRest, kAbsent, ""},
      {"one key tapped twice between polls counts once", {},
       [](fake_world& w) {
         // A second tap of a key that is already waiting is dropped, so the second poll sees it
         // released.
         w.key_down(SDL_SCANCODE_X);
         w.key_down(SDL_SCANCODE_X);
       },
       2, 1, kKeyboardAtRest, kAbsent, ""},
      {"an auto-repeat alone is no tap", {},
       [](fake_world& w) { w.key_down(SDL_SCANCODE_X, true); }, 1, 1, kKeyboardAtRest, kAbsent,
       ""},
      {"quit key", {}, [](fake_world& w) { w.key_down(SDL_SCANCODE_ESCAPE); }, 1, 0, kAbsent,
       kAbsent, ""},
      {"a quit key's auto-repeat does not quit", {},
       [](fake_world& w) { w.key_down(SDL_SCANCODE_ESCAPE, true); }, 1, 1, kKeyboardAtRest,
       kAbsent, ""},
      {"unbound scancode 0 matches nothing", {{"keyboard.quit", ""}},
       [](fake_world& w) { w.key_down(0); }, 1, 1, kKeyboardAtRest, kAbsent, ""},
      {"window closed", {}, [](fake_world& w) { w.quit(); }, 1, 0, kAbsent, kAbsent, ""},
      {"two gamepads; the keyboard drives pad 1 only", {},
       [](fake_world& w) {
         w.plug(3, "First");
         w.plug(4, "Second").buttons[6] = 1;
         w.add_event(3);
         w.add_event(4);
         w.keys[SDL_SCANCODE_X] = 1;
       },
       1, 1, {1, 1, 0x4000, 0x80, 0x80, 0x80, 0x80, 0}, {1, 1, 0x0008, 0x80, 0x80, 0x80, 0x80, 0},
       "pad 1: First\npad 2: Second\n"},
      {"a third gamepad is ignored", {},
       [](fake_world& w) {
         w.plug(3, "First");
         w.plug(4, "Second");
         w.plug(5, "Third").buttons[0] = 1;
         w.add_event(3);
         w.add_event(4);
         w.add_event(5);
       },
       1, 1, kKeyboardAtRest, {1, 1, 0, 0x80, 0x80, 0x80, 0x80, 0},
       "pad 1: First\npad 2: Second\n"},
      {"a gamepad that cannot be opened: silent, the slot stays free", {},
       [](fake_world& w) {
         // The refused pad takes no slot, so the next one becomes pad 1 and not pad 2.
         w.plug(3, "Broken").refuses = true;
         w.plug(4, "Good");
         w.add_event(3);
         w.add_event(4);
       },
       1, 1, kKeyboardAtRest, kAbsent, "pad 1: Good\n"},
      {"the same device added twice", {},
       [](fake_world& w) {
         // A repeated add must not open the device again, or it would fill pad 2 as well.
         w.plug(3, "Once");
         w.add_event(3);
         w.add_event(3);
       },
       1, 1, kKeyboardAtRest, kAbsent, "pad 1: Once\n"},
      {"a gamepad without a name", {},
       [](fake_world& w) {
         w.plug(3, nullptr);
         w.add_event(3);
       },
       1, 1, kKeyboardAtRest, kAbsent, "pad 1: ?\n"},
      {"pad 2 unplugged", {},
       [](fake_world& w) {
         w.plug(3, "First");
         w.plug(4, "Second");
         w.add_event(3);
         w.add_event(4);
         w.remove_event(4);
       },
       1, 1, kKeyboardAtRest, kAbsent, "pad 1: First\npad 2: Second\npad 2: disconnected\n"},
      {"a freed slot 1 takes the next gamepad", {},
       [](fake_world& w) {
         // Pad 2 keeps its place when pad 1 goes; the third gamepad moves into the freed slot.
         w.plug(3, "First");
         w.plug(4, "Second");
         w.plug(5, "Third");
         w.add_event(3);
         w.add_event(4);
         w.remove_event(3);
         w.add_event(5);
       },
       1, 1, kKeyboardAtRest, {1, 1, 0, 0x80, 0x80, 0x80, 0x80, 0},
       "pad 1: First\npad 2: Second\npad 1: disconnected\npad 1: Third\n"},
      {"triggers past the threshold (16383) press l2 and r2", {},
       [](fake_world& w) {
         // The comparison is strict: 16384 presses l2, while 16383 equals the threshold and leaves
         // r2 up, so the result is 0x0100.
         fake_pad& p = w.plug(3, "Plain");
         p.axes[kAxisLeftTrigger] = 16384;
         p.axes[kAxisRightTrigger] = 16383;
         p.raw[16] = 1;  // not a remapped pad: the raw button does not count
         w.add_event(3);
       },
       1, 1, {1, 1, 0x0100, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent, "pad 1: Plain\n"},
      {"a remapped pad's triggers fall back to raw buttons 15 and 16", {},
       [](fake_world& w) {
         fake_pad& p = w.plug(3, "Odin");
         p.raw[15] = 1;
         p.raw[16] = 1;
         w.add_event(3);
       },
       1, 1, {1, 1, 0x0300, 0x80, 0x80, 0x80, 0x80, 0}, kAbsent,
       "pad 1: Odin (Thor layout: face buttons remapped)\n"},
      {"stick half-axes against the trigger threshold",
       {{"gamepad.cross", "leftstick_right"}, {"gamepad.circle", "leftstick_up"},
        {"gamepad.square", "rightstick_down"}, {"gamepad.triangle", "rightstick_left"}},
       [](fake_world& w) {
         // Cross 0x4000 and triangle 0x1000 are active, making 0x5000. The axes used as buttons
         // still move the sticks: 16384 gives 49152 / 256 = 192, or 0xC0.
         fake_pad& p = w.plug(3, "Plain");
         p.axes[kAxisLeftX] = 16384;    // right: active
         p.axes[kAxisLeftY] = -16383;   // up: not below -16383
         p.axes[kAxisRightY] = 16383;   // down: not above 16383
         p.axes[kAxisRightX] = -16384;  // left: active
         w.add_event(3);
       },
       1, 1, {1, 1, 0x5000, 0xC0, 0x40, 0x40, 0xBF, 0}, kAbsent, "pad 1: Plain\n"},
      {"the mods-menu button of a gamepad marks its pad", {},
       [](fake_world& w) {
         w.plug(3, "First");
         // Button 8 is bound to r3 by default and to the mods menu as well, so the pad shows both
         // 0x0004 and extra 1.
         w.plug(4, "Second").buttons[8] = 1;
         w.add_event(3);
         w.add_event(4);
       },
       1, 1, kKeyboardAtRest, {1, 1, 0x0004, 0x80, 0x80, 0x80, 0x80, 1},
       "pad 1: First\npad 2: Second\n"},
      {"digital mode: a gamepad's stick becomes the direction pad", {{"pad.mode", "digital"}},
       [](fake_world& w) {
         // First only fills slot 1, so that Second is tested free of the keyboard. Full left and
         // full down become 0x0080 and 0x0040, 0x00C0 together; the right stick adds no button and
         // reads centred.
         w.plug(3, "First");
         fake_pad& p = w.plug(4, "Second");
         p.axes[kAxisLeftX] = -32768;
         p.axes[kAxisLeftY] = 32767;
         p.axes[kAxisRightX] = 32767;
         w.add_event(3);
         w.add_event(4);
       },
       1, 1, {1, 0, 0, 0x80, 0x80, 0x80, 0x80, 0}, {1, 0, 0x00C0, 0x80, 0x80, 0x80, 0x80, 0},
       "pad 1: First\npad 2: Second\n"},
  };
  for (const poll_case& c : cases) {
    // gtest has already run SetUp once and will run TearDown once more at the end, so both have to
    // stand being repeated.
    SetUp();
    for (const auto& [name, value] : c.settings) {
      std::string s(name);
      size_t dot = s.find('.');
      settings_set(s.substr(0, dot).c_str(), s.substr(dot + 1).c_str(), value);
    }
    // The load reads the store, so it has to follow the settings above; arrange then acts on a
    // world that has not been polled yet.
    input_bindings_load();
    c.arrange(world_);
    pad_record records[2];
    pad_record_reset(&records[0]);
    pad_record_reset(&records[1]);
    // Starting out disconnected means that a connected pad in the result was marked by the poll.
    records[0].connected = records[1].connected = 0;
    testing::internal::CaptureStdout();
    int result = 1;
    for (int i = 0; i < c.polls; ++i) result = input_poll_events(records);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    // A quitting poll leaves the records alone, so the pads listed for those cases are
    // placeholders.
    if (c.result == 1) {
      expect_pad(records[0], c.pad1, std::string(c.what) + " (pad 1)");
      expect_pad(records[1], c.pad2, std::string(c.what) + " (pad 2)");
    }
    TearDown();
    // Replacing the world destroys the pads that open handles point to, so it waits until TearDown
    // has reset the input code.
    world_ = fake_world{};
  }
}

TEST_F(InputPollTest, QuitLeavesLaterEventsQueuedAndTheRecordsAsTheyWere) {
  input_bindings_load();
  world_.plug(3, "First");
  world_.plug(4, "Second");
  world_.add_event(3);
  // The quit sits between two additions: the first is handled, the poll then returns 0, and the
  // second stays queued for the next poll.
  world_.quit();
  world_.add_event(4);
  pad_record records[2] = {};
  // A marker value that would be overwritten if the records were rebuilt.
  records[0].buttons = 0x1234;
  testing::internal::CaptureStdout();
  EXPECT_EQ(input_poll_events(records), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pad 1: First\n");
  EXPECT_EQ(world_.events.size(), 1u);
  EXPECT_EQ(records[0].buttons, 0x1234) << "a quitting poll rebuilds nothing";

  testing::internal::CaptureStdout();
  EXPECT_EQ(input_poll_events(records), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pad 2: Second\n");
  EXPECT_EQ(records[1].connected, 1);
}

TEST_F(InputPollTest, HotKeysToggleTheWindowOncePerPress) {
  input_bindings_load();
  // One press with two repeats must flip the view once; three flips would also end at 1, which is
  // why the calls are counted.
  world_.key_down(SDL_SCANCODE_TAB);
  world_.key_down(SDL_SCANCODE_TAB, true);
  world_.key_down(SDL_SCANCODE_TAB, true);
  world_.key_down(SDL_SCANCODE_F11);
  pad_record records[2];
  EXPECT_EQ(input_poll_events(records), 1);
  EXPECT_EQ(g_vram_sets, 1);
  EXPECT_EQ(g_vram_view, 1);
  EXPECT_EQ(g_fullscreen_sets, 1);
  EXPECT_EQ(g_fullscreen, 1);
  world_.key_down(SDL_SCANCODE_TAB);
  world_.key_down(SDL_SCANCODE_F11);
  EXPECT_EQ(input_poll_events(records), 1);
  EXPECT_EQ(g_vram_view, 0);
  EXPECT_EQ(g_fullscreen, 0);
}

TEST_F(InputPollTest, OneKeyMayServeSeveralHotKeys) {
  // F3 already toggles the pad mode by default, so one event has to run both actions.
  settings_set("keyboard", "vram_view", "F3");
  input_bindings_load();
  world_.key_down(SDL_SCANCODE_F3);
  pad_record records[2];
  testing::internal::CaptureStdout();
  EXPECT_EQ(input_poll_events(records), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pad mode: digital\n");
  EXPECT_EQ(g_vram_view, 1);
}

TEST_F(InputPollTest, ClosingTheGamepadsClosesEachOpenOne) {
  input_bindings_load();
  world_.plug(3, "First");
  world_.plug(4, "Second");
  world_.add_event(3);
  world_.add_event(4);
  pad_record records[2];
  testing::internal::CaptureStdout();
  input_poll_events(records);
  testing::internal::GetCapturedStdout();
  input_close_gamepads();
  EXPECT_EQ(world_.closes, 2);
  EXPECT_FALSE(world_.pads[3].open);
  EXPECT_FALSE(world_.pads[4].open);
  // A second call must find no open pads, or it would close them twice.
  input_close_gamepads();
  EXPECT_EQ(world_.closes, 2) << "nothing left to close";
  // No new event is queued, so the poll does not open the pads again even though they are still
  // plugged in.
  input_poll_events(records);
  EXPECT_EQ(records[1].connected, 0);
}

}  // namespace

}  // namespace input_poll_test
