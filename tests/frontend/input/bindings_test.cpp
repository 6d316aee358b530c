/*
 * Checks how settings text turns into key and gamepad binding rows, pad settings and SDL
 * controller mappings. The usual path is to fill the settings store, run input_bindings_load or a
 * single bind call, then compare table rows, current settings and the captured stderr. The store
 * is global, so the fixture clears it before and after a test, and a value has to be stored before
 * the call that reads it. The mapping file tests also start SDL, whose own database shows which
 * lines were taken.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/frontend/bindings.h"
#include "tests/support/test_kit.h"

namespace bindings_test {

namespace {

using row = std::vector<int32_t>;

class BindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::settings_reset_for_tests();
    port::log_reset_for_tests();
  }
  void TearDown() override { port::settings_reset_for_tests(); }
  // The named file does not exist, so only the built-in values are loaded, and the call still
  // returns 0. The ASSERT ends this helper on failure, not the calling test.
  void load_defaults() { ASSERT_EQ(settings_load(dir_.file("absent.ini").c_str(), 0), 0); }
  // Copies one row out of the live table, so whole rows can be compared and printed.
  static row keyboard_row(int action) {
    const int32_t* r = input_keyboard_table()[action];
    return row(r, r + kBindingSlots);
  }
  static row gamepad_row(int index) {
    const int32_t* r = input_gamepad_table()[index];
    return row(r, r + kBindingSlots);
  }
  port_test::temp_dir dir_;
};

TEST_F(BindingsTest, BuiltInDefaultsBindTheDocumentedKeysAndInputs) {
  load_defaults();
  testing::internal::CaptureStderr();
  input_bindings_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every default name resolves";

  // Indexed by action number; 0 means that the action has no default key.
  const int32_t expected_keys[kActionCount] = {
      SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
      SDL_SCANCODE_X,      SDL_SCANCODE_C,    SDL_SCANCODE_Z,      SDL_SCANCODE_S,
      SDL_SCANCODE_W,      SDL_SCANCODE_Q,    SDL_SCANCODE_E,      SDL_SCANCODE_R,
      0,                   0,                 SDL_SCANCODE_RETURN, SDL_SCANCODE_RSHIFT,
      SDL_SCANCODE_I,      SDL_SCANCODE_K,    SDL_SCANCODE_J,      SDL_SCANCODE_L,
      0,                   0,                 0,                   0,
      SDL_SCANCODE_F11,    SDL_SCANCODE_F3,   SDL_SCANCODE_TAB,    SDL_SCANCODE_ESCAPE,
      SDL_SCANCODE_M,
  };
  for (int a = 0; a < kActionCount; ++a)
    EXPECT_EQ(keyboard_row(a), (row{expected_keys[a], 0, 0, 0})) << kActionKeys[a];

  // up down left right cross circle square triangle l1 l2 r1 r2 l3 r3 start
  // select, then the mods menu.
  const int32_t expected_inputs[kGamepadRows] = {11, 12, 13, 14, 0, 1, 2, 3, 9,
                                                 26, 10, 27, 7, 8, 6, 4, 8};
  // Empty gamepad slots hold -1 because 0 is a real input code, the one cross has here; empty
  // keyboard slots hold 0.
  for (int r = 0; r < kGamepadRows; ++r)
    EXPECT_EQ(gamepad_row(r), (row{expected_inputs[r], -1, -1, -1})) << "gamepad row " << r;

  // Percentages are scaled to 32767 and truncated: the default 10 percent gives 3276.7, kept as
  // 3276, and 50 percent gives 16383.5, kept as 16383.
  const input_settings& s = input_current_settings();
  EXPECT_EQ(s.analog, 1);
  EXPECT_EQ(s.deadzone, 3276);
  EXPECT_EQ(s.trigger, 16383);
  EXPECT_EQ(s.swap_sticks, 0);
}

TEST_F(BindingsTest, ValueListsBindUpToFourItems) {
  struct list_case {
    std::string value;
    row keys;
    std::string log;
  };
  // The lengths sit on either side of the item limit: 47 characters are looked up and reported as
  // unknown, while 48 make the item vanish with no message and no slot.
  const std::string long47(47, 'A');
  const std::string long48(48, 'A');
  // An unknown name uses up its slot, so "Nokey,X" puts X in slot 1; blank items use none, so " ,
  // \t,X" puts it in slot 0. A fifth name is dropped silently.
  const list_case cases[] = {
      {"X, Space", {SDL_SCANCODE_X, SDL_SCANCODE_SPACE, 0, 0}, ""},
      {" , \t,X", {SDL_SCANCODE_X, 0, 0, 0}, ""},
      {"A,B,C,D,E", {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D}, ""},
      {"Left Shift,Keypad 8", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_KP_8, 0, 0}, ""},
      {"", {0, 0, 0, 0}, ""},
      {long48 + ",X", {SDL_SCANCODE_X, 0, 0, 0}, ""},
      {"Nokey,X", {0, SDL_SCANCODE_X, 0, 0},
       "port: settings: unknown key \"Nokey\" for keyboard.cross\n"},
      {long47 + ",X", {0, SDL_SCANCODE_X, 0, 0},
       "port: settings: unknown key \"" + long47 + "\" for keyboard.cross\n"},
  };
  // The row is not cleared between cases, so a bind must rewrite all four slots: after A to D,
  // "Left Shift,Keypad 8" expects zeros in the last two.
  for (const list_case& c : cases) {
    settings_set("keyboard", "cross", c.value.c_str());
    testing::internal::CaptureStderr();
    bind_keyboard(kActCross, "cross");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.value;
    EXPECT_EQ(keyboard_row(kActCross), c.keys) << c.value;
  }
}

TEST_F(BindingsTest, GamepadValuesUseTheInputNames) {
  struct name_case {
    const char* value;
    row codes;
    const char* log;
  };
  // Codes 0 to 15 and 20 are buttons, 26 and 27 the triggers, 28 to 35 the stick directions.
  // Letter case is ignored, as "DPUP" gives 11. The mapping field name "a" is no input name here:
  // it leaves -1 in slot 0 and south lands in slot 1.
  const name_case cases[] = {
      {"south,east,west,north", {0, 1, 2, 3}, ""},
      {"back,guide,start,leftstick", {4, 5, 6, 7}, ""},
      {"rightstick,leftshoulder,rightshoulder,dpup", {8, 9, 10, 11}, ""},
      {"dpdown,dpleft,dpright,misc1", {12, 13, 14, 15}, ""},
      {"touchpad,lefttrigger,righttrigger,leftstick_left", {20, 26, 27, 28}, ""},
      {"leftstick_right,leftstick_up,leftstick_down,rightstick_left", {29, 30, 31, 32}, ""},
      {"rightstick_right,rightstick_up,rightstick_down", {33, 34, 35, -1}, ""},
      {"DPUP, South", {11, 0, -1, -1}, ""},
      {"a,south", {-1, 0, -1, -1}, "port: settings: unknown gamepad input \"a\" for gamepad.mods_menu\n"},
      {"", {-1, -1, -1, -1}, ""},
  };
  for (const name_case& c : cases) {
    settings_set("gamepad", "mods_menu", c.value);
    testing::internal::CaptureStderr();
    bind_gamepad(kGamepadModsRow, "mods_menu");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.value;
    EXPECT_EQ(gamepad_row(kGamepadModsRow), c.codes) << c.value;
  }
}

TEST_F(BindingsTest, MissingKeysLeaveRowsEmpty) {
  // The 5s dirty both rows, so finding them empty proves that the bind cleared them. Nothing was
  // loaded into the store, and a missing key binds nothing rather than a default.
  input_keyboard_table()[kActUp][0] = 5;
  input_gamepad_table()[kActUp][0] = 5;
  bind_keyboard(kActUp, "up");
  bind_gamepad(kActUp, "up");
  EXPECT_EQ(keyboard_row(kActUp), (row{0, 0, 0, 0}));
  EXPECT_EQ(gamepad_row(kActUp), (row{-1, -1, -1, -1}));
}

TEST_F(BindingsTest, InputSettings) {
  struct setting_case {
    const char* section;
    const char* key;
    const char* value;
    input_settings expected;
  };
  // The trigger case works out as 32767 * 33 / 100 = 10813.11, truncated to 10813. An unreadable
  // deadzone falls back to 10 percent and an unknown mode to analog.
  const setting_case cases[] = {
      {"pad", "mode", "Digital", {0, 3276, 16383, 0}},
      {"pad", "mode", "dual", {1, 3276, 16383, 0}},
      {"pad", "deadzone", "100", {1, 32767, 16383, 0}},
      {"pad", "deadzone", "0", {1, 0, 16383, 0}},
      {"pad", "deadzone", "junk", {1, 3276, 16383, 0}},
      {"pad", "trigger", "33", {1, 3276, 10813, 0}},
      {"gamepad", "swap_sticks", "yes", {1, 3276, 16383, 1}},
      // Percentages whose scaled value leaves the 32-bit range saturate.
      {"pad", "deadzone", "9223372036854775807", {1, INT32_MAX, 16383, 0}},
      {"pad", "trigger", "-9223372036854775807", {1, 3276, INT32_MIN, 0}},
  };
  for (const setting_case& c : cases) {
    // Loading afresh keeps one case's value out of the next, which expects the remaining fields at
    // their defaults.
    load_defaults();
    settings_set(c.section, c.key, c.value);
    input_bindings_load();
    const input_settings& s = input_current_settings();
    std::string what = std::string(c.key) + " = " + c.value;
    EXPECT_EQ(s.analog, c.expected.analog) << what;
    EXPECT_EQ(s.deadzone, c.expected.deadzone) << what;
    EXPECT_EQ(s.trigger, c.expected.trigger) << what;
    EXPECT_EQ(s.swap_sticks, c.expected.swap_sticks) << what;
    port::settings_reset_for_tests();
  }
  input_bindings_load();  // an empty store: every key missing
  EXPECT_EQ(input_current_settings().analog, 1);
  EXPECT_EQ(input_current_settings().deadzone, 3276);
}

// [pad] values the pads cannot use are named when the bindings are read,
// with what is used instead; good values and the built-in ones say nothing.
TEST_F(BindingsTest, PadValuesThePadsCannotUseAreNamed) {
  // An unreadable value is reported with its replacement, but one outside 0 to 100 without any,
  // because its scaled value stays in use, as the saturating cases of InputSettings show. Trailing
  // characters make a number unreadable, so "10%" is not taken as 10.
  const struct {
    const char* key;
    const char* value;
    const char* line;  // "" for none
  } cases[] = {
      {"mode", "dual", "port: config.ini: [pad] mode = dual is not analog or digital; using analog\n"},
      {"mode", "Digital", ""},
      {"mode", "ANALOG", ""},
      {"deadzone", "ten", "port: config.ini: [pad] deadzone = ten is not a number; using 10\n"},
      {"deadzone", "10%", "port: config.ini: [pad] deadzone = 10% is not a number; using 10\n"},
      {"deadzone", "150", "port: config.ini: [pad] deadzone = 150 is outside 0 to 100 percent\n"},
      {"deadzone", "-5", "port: config.ini: [pad] deadzone = -5 is outside 0 to 100 percent\n"},
      {"deadzone", "0", ""},
      {"deadzone", "100", ""},
      {"deadzone", "10", ""},
      {"trigger", "half", "port: config.ini: [pad] trigger = half is not a number; using 50\n"},
      {"trigger", "101", "port: config.ini: [pad] trigger = 101 is outside 0 to 100 percent\n"},
      {"trigger", "51", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    load_defaults();
    settings_set("pad", c.key, c.value);
    testing::internal::CaptureStderr();
    input_bindings_load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    port::settings_reset_for_tests();
  }
  load_defaults();
  testing::internal::CaptureStderr();
  input_bindings_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---- gamepad mappings -------------------------------------------------------------

const char kGood[] =
    "03000000aaaa0000bbbb000001000000,Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,"
    "dpup:h0.1,dpdown:h0.4,leftx:a0,lefty:a1,lefttrigger:a2,righttrigger:a5,platform:Linux,";

TEST_F(BindingsTest, MappingLinesAgainstTheDatabaseForm) {
  struct line_case {
    const char* line;
    int conforms;
    const char* reason;
  };
  // Either letter case will do in the GUID, and the last comma may be missing. An item may carry a
  // half-axis sign on either side of the colon and a closing ~, while a hat needs its mask: h0.1
  // passes and h0 does not. Of the two GUID faults, one has 30 digits and the other 32 characters
  // ending in g.
  const line_case cases[] = {
      {kGood, 1, ""},
      {"03000000aaaa0000bbbb000001000000,Pad,+leftx:+a0,-lefty:-a1~,righty:a3~,"
       "misc9:b20,platform:Linux,crc:1f2e,hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,",
       1, ""},
      {"03000000AAAA0000BBBB000001000000,Pad,a:b0,platform:Linux", 1, ""},
      {"03000000aaaa0000bbbb0000010000,Pad,a:b0,platform:Linux,", 0, "GUID is not 32 hex digits"},
      {"03000000aaaa0000bbbb00000100000g,Pad,a:b0,platform:Linux,", 0, "GUID is not 32 hex digits"},
      {"03000000aaaa0000bbbb000001000000,,a:b0,platform:Linux,", 0, "no name"},
      {"03000000aaaa0000bbbb000001000000", 0, "no name"},
      {"03000000aaaa0000bbbb000001000000,Pad,a:x0,platform:Linux,", 0, "bad item \"a:x0\""},
      {"03000000aaaa0000bbbb000001000000,Pad,a,platform:Linux,", 0, "bad item \"a\""},
      {"03000000aaaa0000bbbb000001000000,Pad,dpup:h0,platform:Linux,", 0, "bad item \"dpup:h0\""},
      {"03000000aaaa0000bbbb000001000000,Pad,a:b,platform:Linux,", 0, "bad item \"a:b\""},
      {"03000000aaaa0000bbbb000001000000,Pad,:b1,platform:Linux,", 0, "bad item \":b1\""},
  };
  for (const line_case& c : cases) {
    char reason[128] = "";
    EXPECT_EQ(mapping_line_check(c.line, reason, sizeof reason), c.conforms) << c.line;
    if (!c.conforms) {
      EXPECT_STREQ(reason, c.reason) << c.line;
    }
  }
}

TEST_F(BindingsTest, PlatformFieldAsTheLibraryReadsIt) {
  struct platform_case {
    const char* line;
    int match;
  };
  // 1 is a match, 0 another platform and -1 no usable field. A comma must close the field, so a
  // line ending in "platform:Linux" gives -1 here although mapping_line_check accepts that ending.
  // The whole name has to match, apart from case: "Linuxish" gives 0.
  const platform_case cases[] = {
      {"x,y,platform:Linux,", 1},
      {"x,y,platform:linux,", 1},
      {"x,y,platform:Windows,", 0},
      {"x,y,platform:Linuxish,", 0},
      {"x,y,platform:Linux", -1},
      {"x,y,a:b0,", -1},
  };
  for (const platform_case& c : cases)
    EXPECT_EQ(mapping_line_platform(c.line, "Linux"), c.match) << c.line;
}

class MappingFileTest : public BindingsTest {
 protected:
  // The controller subsystem has to be up before the load hands mapping lines to SDL.
  void SetUp() override {
    BindingsTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    BindingsTest::TearDown();
  }
  // SDL returns an allocated string, which the caller releases with SDL_free, or null when it has
  // no mapping for the GUID; the answer is therefore noted before the free.
  static bool known(const char* guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    bool found = mapping != nullptr;
    SDL_free(mapping);
    return found;
  }
};

TEST_F(MappingFileTest, LinesAreLoadedAsTheLibraryWouldAndFaultsNamedByLine) {
  // The GUIDs all differ, so known can tell which lines were taken. The comment, the blank and the
  // Windows line give no message but still count, which puts the faults at 5, 6 and 7.
  const std::string text =
      "# gamepads\r\n"                                                        // 1
      "03000000aaaa0000bbbb000001000000,Crlf Pad,a:b0,b:b1,platform:Linux,\r\n"  // 2
      "03000000cccc0000dddd000001000000,Windows Pad,a:b0,platform:Windows,\n"  // 3
      "\n"                                                                    // 4
      "0300000011110000ffff000001000000,No Platform,a:b0,\n"                  // 5
      "0300000022220000ffff0000010000,Short Guid,a:b0,platform:Linux,\n"      // 6
      "0300000033330000ffff000001000000,Bad Item,a:q0,platform:Linux,\n"      // 7
      "03000000abab0000cdcd000001000000,Lf Pad,a:b0,b:b1,platform:Linux,";    // 8
  std::string path = dir_.write("mappings.txt", text);
  load_defaults();
  settings_set("gamepad", "mappings", path.c_str());
  testing::internal::CaptureStderr();
  input_bindings_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: gamepad mappings " + path + ":5: no platform field\n"
            "port: gamepad mappings " + path + ":6: GUID is not 32 hex digits\n"
            "port: gamepad mappings " + path + ":7: bad item \"a:q0\"\n");
  EXPECT_TRUE(known("03000000aaaa0000bbbb000001000000")) << "a CRLF line loads";
  EXPECT_TRUE(known("03000000abab0000cdcd000001000000")) << "a last line without line end loads";
  EXPECT_FALSE(known("03000000cccc0000dddd000001000000")) << "another platform's line";
  EXPECT_FALSE(known("0300000011110000ffff000001000000")) << "no platform: not taken";
  EXPECT_TRUE(known("0300000033330000ffff000001000000"))
      << "a line off the form still goes to the library, as its file call would send it";
}

TEST_F(MappingFileTest, AnUnreadableFileIsReportedAndTheRunGoesOn) {
  std::string path = dir_.file("absent-mappings.txt");
  load_defaults();
  settings_set("gamepad", "mappings", path.c_str());
  testing::internal::CaptureStderr();
  input_bindings_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: gamepad mappings " + path + ": No such file or directory\n");
  // The key rows must be bound even though the mapping file failed to open.
  EXPECT_EQ(keyboard_row(kActCross), (row{SDL_SCANCODE_X, 0, 0, 0}));
}

TEST_F(MappingFileTest, AnEmptySettingLoadsNoFile) {
  // The built-in mappings setting names no file, so the load has no missing file to report.
  load_defaults();
  testing::internal::CaptureStderr();
  input_bindings_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

}  // namespace bindings_test
