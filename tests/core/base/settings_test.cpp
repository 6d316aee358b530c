/*
 * Checks the settings module against real files in a temporary folder: what loading makes of
 * config.ini, how values are read as text, number or yes/no, how one key is written back, and
 * where config and data files live. The settings are process-wide state, so the fixture resets
 * them around each test, and tests that loop over a table reset them again for each row that loads
 * a file. A load has to come before a write, because the load tells the module which file to edit.
 * Messages are compared byte for byte through captured standard error, so a changed wording fails
 * here. The file also defines its own fsync, which passes calls on to the kernel and can record
 * them, to prove the order of syncs in a write.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "tests/support/test_kit.h"

namespace settings_test {

using port_test::read_file;
using port_test::temp_dir;
namespace fs = std::filesystem;

namespace {

// Sets or removes environment variables for one test and puts the old
// values back afterwards.
class env_guard {
 public:
  // Copies each value into a std::string, because the pointer from getenv may stop being valid
  // once a test calls setenv on the same name.
  env_guard() {
    for (const char* name : kNames) {
      const char* v = getenv(name);
      saved_.push_back({name, v != nullptr, v ? v : ""});
    }
  }
  ~env_guard() {
    for (const saved& s : saved_) {
      if (s.present) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
  }
  // Static, so tests call it without naming the fixture's guard, but only names in kNames are put
  // back afterwards. A null value removes the variable, which differs from setting it to "".
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  // A variable that a test changes has to be listed here, or its test value stays set for the
  // tests that run later in the same process.
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  struct saved {
    const char* name;
    // Tells an unset variable from one set to nothing, since both are saved with an empty value
    // and the destructor must restore them differently.
    bool present;
    std::string value;
  };
  std::vector<saved> saved_;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { port::settings_reset_for_tests(); }
  void TearDown() override { port::settings_reset_for_tests(); }

  // Loads `text` as config.ini; returns settings_load's result.
  int load_text(const std::string& text) {
    // The file exists by the time it is loaded, so create can stay 0. The path is kept in path_
    // for tests that look for it in messages, load it again or read the file back.
    path_ = dir_.write("config.ini", text);
    return settings_load(path_.c_str(), 0);
  }
  std::string value(const char* section, const char* key) {
    // A key that does not exist reads as "(none)" and a key with an empty value as "", so a test
    // can tell the two apart.
    const char* v = settings_get_string(section, key);
    return v ? v : "(none)";
  }

  // Built before the test body runs and destroyed after TearDown, so the environment is restored
  // even when a failed ASSERT leaves the test early.
  env_guard env_;
  temp_dir dir_;
  std::string path_;
};

struct default_row {
  const char* section;
  const char* key;
  const char* value;
};

// A default changed in the built-in text has to be changed here too. The check goes from this
// table to the text, so a new default is covered once it has a row here.
const default_row kDefaults[] = {
    {"game", "disc", ""},
    {"cards", "slot1", "card1.mcd"},
    {"cards", "slot2", "card2.mcd"},
    {"cards", "slot2_insert", "no"},
    {"cards", "slot1_mods", "card1-mods.mcd"},
    {"cards", "slot2_mods", "card2-mods.mcd"},
    {"video", "scale", "3"},
    {"video", "fullscreen", "no"},
    {"video", "integer_scale", "no"},
    {"video", "display", ""},
    {"video", "fps", "no"},
    {"video", "smooth", "no"},
    {"audio", "volume", "100"},
    {"audio", "mute", "no"},
    {"pad", "mode", "analog"},
    {"pad", "deadzone", "10"},
    {"pad", "trigger", "50"},
    {"keyboard", "up", "Up"},
    {"keyboard", "down", "Down"},
    {"keyboard", "left", "Left"},
    {"keyboard", "right", "Right"},
    {"keyboard", "cross", "X"},
    {"keyboard", "circle", "C"},
    {"keyboard", "square", "Z"},
    {"keyboard", "triangle", "S"},
    {"keyboard", "l1", "W"},
    {"keyboard", "l2", "Q"},
    {"keyboard", "r1", "E"},
    {"keyboard", "r2", "R"},
    {"keyboard", "l3", ""},
    {"keyboard", "r3", ""},
    {"keyboard", "start", "Return"},
    {"keyboard", "select", "Right Shift"},
    {"keyboard", "lstick_up", "I"},
    {"keyboard", "lstick_down", "K"},
    {"keyboard", "lstick_left", "J"},
    {"keyboard", "lstick_right", "L"},
    {"keyboard", "rstick_up", ""},
    {"keyboard", "rstick_down", ""},
    {"keyboard", "rstick_left", ""},
    {"keyboard", "rstick_right", ""},
    {"keyboard", "fullscreen", "F11"},
    {"keyboard", "analog_toggle", "F3"},
    {"keyboard", "vram_view", "Tab"},
    {"keyboard", "quit", "Escape"},
    {"keyboard", "mods_menu", "M"},
    {"gamepad", "cross", "south"},
    {"gamepad", "circle", "east"},
    {"gamepad", "square", "west"},
    {"gamepad", "triangle", "north"},
    {"gamepad", "l1", "leftshoulder"},
    {"gamepad", "r1", "rightshoulder"},
    {"gamepad", "l2", "lefttrigger"},
    {"gamepad", "r2", "righttrigger"},
    {"gamepad", "l3", "leftstick"},
    {"gamepad", "r3", "rightstick"},
    {"gamepad", "select", "back"},
    {"gamepad", "start", "start"},
    {"gamepad", "up", "dpup"},
    {"gamepad", "down", "dpdown"},
    {"gamepad", "left", "dpleft"},
    {"gamepad", "right", "dpright"},
    {"gamepad", "swap_sticks", "no"},
    {"gamepad", "mappings", ""},
    {"gamepad", "mods_menu", "rightstick"},
    {"mods", "startup", "ask"},
    {"mods", "enabled", "fast_skates"},
    {"mods", "fast_skates.speed", "2x"},
};

TEST_F(SettingsTest, BuiltInTextHoldsEveryDefaultAndParsesCleanly) {
  testing::internal::CaptureStderr();
  // An absent file is not an error: the load returns 0 and leaves the built-in values. The empty
  // standard error that follows shows that no line of the built-in text was reported as malformed.
  ASSERT_EQ(settings_load(dir_.file("absent.ini").c_str(), 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const default_row& d : kDefaults) {
    EXPECT_EQ(value(d.section, d.key), d.value) << "[" << d.section << "] " << d.key;
  }
  EXPECT_FALSE(fs::exists(dir_.file("absent.ini")));  // not created without `create`
}

struct override_case {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(SettingsTest, FileLinesOverrideDefaultsAndKeepTheRest) {
  // "scale = 4" is 9 characters and the padding 1100, so "junk" begins at character 1110, past the
  // 1023 that count. What is left after the cut ends in spaces, which are trimmed, and the value
  // reads "4".
  const std::string long_line = "scale = 4" + std::string(1100, ' ') + "junk";
  const std::string long_section = std::string(70, 'a');
  // Kept in a variable of its own because the table stores only its c_str() pointer, which must
  // stay valid until the loop is done.
  const std::string cut_section = long_section.substr(0, 63);
  const override_case cases[] = {
      {"only one key", "[video]\nscale = 4\n", "video", "scale", "4"},
      {"case and spacing", "[VIDEO]\nScale=4\n", "video", "scale", "4"},
      {"carriage returns", "[video]\r\nscale = 4\r\n", "video", "scale", "4"},
      {"header text after ]", "  [ video ] rest\nscale=4", "video", "scale", "4"},
      {"comments", "[video]\n# scale = 9\n; scale = 8\nscale = 4\n", "video", "scale", "4"},
      {"later line wins", "[video]\nscale = 4\nscale = 5\n", "video", "scale", "5"},
      {"key before any section", "scale = 4\n", "", "scale", "4"},
      {"key before any section leaves video", "scale = 4\n", "video", "scale", "3"},
      {"only 1023 characters count", "[video]\n" + long_line + "\n", "video", "scale", "4"},
      {"section cut at 63", "[" + long_section + "]\nk = v\n", cut_section.c_str(), "k",
       "v"},
      {"empty key", "[video]\n= 7\n", "video", "", "7"},
      {"empty value", "[audio]\nvolume =\n", "audio", "volume", ""},
      {"value with =", "[mods]\nenabled = a=b\n", "mods", "enabled", "a=b"},
  };
  for (const override_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset a value left by the row before could satisfy the check. "key before any
    // section leaves video", for one, expects scale to be the default 3 just after a row that
    // loaded other text.
    port::settings_reset_for_tests();
    ASSERT_EQ(load_text(c.text), 0);
    EXPECT_EQ(value(c.section, c.key), c.expected);
    // Every default the file does not name stays.
    EXPECT_EQ(value("video", "fullscreen"), "no");
    EXPECT_EQ(value("keyboard", "select"), "Right Shift");
    EXPECT_EQ(value("cards", "slot1"), "card1.mcd");
  }
}

TEST_F(SettingsTest, LinesThatAreNotKeyValueAreReportedWithTheirNumber) {
  testing::internal::CaptureStderr();
  ASSERT_EQ(load_text("[video]\nscale = 4\n  plain words here \n[audio\n"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: " + path_ + ":3: not `key = value`: plain words here\n" + "port: " + path_ +
                ":4: not `key = value`: [audio\n");
  EXPECT_EQ(value("video", "scale"), "4");
  EXPECT_EQ(value("video", "plain words here"), "(none)");
  // The unclosed "[audio" opened no section and changed nothing, so the default volume is still
  // there.
  EXPECT_EQ(value("audio", "volume"), "100");
}

TEST_F(SettingsTest, IntegerValues) {
  // The prefix picks the base: "0x10" is 16 and "010" is octal, so 8. The whole text has to be a
  // number, so "12abc" gives the fallback and not 12. The fallback -99 is none of the valid
  // results, which makes it easy to tell apart.
  struct {
    const char* text;
    long expected;
  } cases[] = {
      {"0x10", 16}, {"12abc", -99}, {"", -99}, {"12", 12}, {"-7", -7}, {"010", 8},
  };
  for (const auto& c : cases) {
    settings_set("video", "scale", c.text);
    EXPECT_EQ(settings_get_int("video", "scale", -99), c.expected) << "\"" << c.text << "\"";
  }
  EXPECT_EQ(settings_get_int("video", "missing", -99), -99);
}

TEST_F(SettingsTest, BooleanWords) {
  struct {
    const char* text;
    int expected;  // -1: the default
  } cases[] = {
      {"1", 1},  {"yes", 1}, {"true", 1},  {"on", 1},      {"YES", 1}, {"On", 1},
      {"0", 0},  {"no", 0},  {"false", 0}, {"off", 0},     {"NO", 0},  {"False", 0},
      {"2", -1}, {"y", -1},  {"", -1},     {"enabled", -1}, {"yes!", -1},
  };
  // The fallback -1 comes back unchanged instead of being turned into 0 or 1, so it works as a
  // third answer meaning that the word was not understood.
  for (const auto& c : cases) {
    settings_set("audio", "mute", c.text);
    EXPECT_EQ(settings_get_bool("audio", "mute", -1), c.expected) << "\"" << c.text << "\"";
  }
  EXPECT_EQ(settings_get_bool("audio", "missing", -1), -1);
}

// A value a reader cannot use is said once, with the key, the value and
// what is used instead; again only after the value changed. Empty values
// and missing keys are silent.
TEST_F(SettingsTest, UnusableValuesAreSaidOnceUntilTheyChange) {
  // All rows use the same key, so each one also tests that a new value is reported again: "4x"
  // gets its message although "abc" was reported just before. The number or word after "using" is
  // the fallback passed by the caller.
  struct {
    const char* text;
    bool as_bool;
    const char* said;
  } cases[] = {
      {"abc", false, "port: config.ini: [video] scale = abc is not a number; using 3\n"},
      {"4x", false, "port: config.ini: [video] scale = 4x is not a number; using 3\n"},
      {"", false, ""},
      {"maybe", true, "port: config.ini: [video] scale = maybe is not yes or no; using no\n"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    settings_set("video", "scale", c.text);
    for (int time = 0; time < 2; ++time) {
      testing::internal::CaptureStderr();
      if (c.as_bool) {
        EXPECT_EQ(settings_get_bool("video", "scale", 0), 0);
      }
      else
        EXPECT_EQ(settings_get_int("video", "scale", 3), 3);
      // The first read prints the message and the second, of the same value, prints nothing. Both
      // reads return the fallback.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), time == 0 ? c.said : "");
    }
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(settings_get_int("video", "missing", 3), 3);
  EXPECT_EQ(settings_get_bool("video", "missing", 1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsTest, SetReplacesByNameIgnoringCaseAndAcceptsItsOwnValue) {
  settings_set("Video", "Scale", "5");
  settings_set("video", "scale", "6");
  EXPECT_EQ(value("VIDEO", "SCALE"), "6");
  // The new value may be the row's current one.
  settings_set("video", "scale", settings_get_string("video", "scale"));
  // The pointer passed in belongs to the row being replaced. If the old text were freed before the
  // new one was copied, this read would return freed memory.
  EXPECT_EQ(value("video", "scale"), "6");
  // Far more rows than the first capacity.
  for (int i = 0; i < 300; ++i) settings_set("many", std::to_string(i).c_str(), "x");
  EXPECT_EQ(value("many", "299"), "x");
  // A row made before the table grew must still be found with its value after 300 more were added.
  EXPECT_EQ(value("video", "scale"), "6");
}

struct folder_case {
  const char* xdg;   // null: unset
  const char* home;  // null: unset
  const char* base;  // the run's base folder, null: none
  const char* config;
  const char* data_file;  // settings_data_path("card1.mcd")
};

// An XDG folder counts only if it is absolute; "rel/xdg" and "" fall back to HOME, and without
// HOME to ".". A base folder replaces the XDG values before that rule is applied. So base
// "relative/" is refused like a relative variable and the result is /h/.config, not the valid
// /x/xdg that it hides.
TEST_F(SettingsTest, ConfigAndDataFolderRules) {
  const folder_case cases[] = {
      {"/x/xdg", "/h", nullptr, "/x/xdg/bolto-skyrift/config.ini",
       "/x/xdg/bolto-skyrift/card1.mcd"},
      {"rel/xdg", "/h", nullptr, "/h/.config/bolto-skyrift/config.ini",
       "/h/.local/share/bolto-skyrift/card1.mcd"},
      {"", "/h", nullptr, "/h/.config/bolto-skyrift/config.ini",
       "/h/.local/share/bolto-skyrift/card1.mcd"},
      {nullptr, "/h", nullptr, "/h/.config/bolto-skyrift/config.ini",
       "/h/.local/share/bolto-skyrift/card1.mcd"},
      {nullptr, nullptr, nullptr, "./.config/bolto-skyrift/config.ini",
       "./.local/share/bolto-skyrift/card1.mcd"},
      // The run's base folder stands in for both variables.
      {"/x/xdg", "/h", "/base/", "/base/bolto-skyrift/config.ini",
       "/base/bolto-skyrift/card1.mcd"},
      {"/x/xdg", "/h", "relative/", "/h/.config/bolto-skyrift/config.ini",
       "/h/.local/share/bolto-skyrift/card1.mcd"},
  };
  for (const folder_case& c : cases) {
    SCOPED_TRACE(std::string("XDG ") + (c.xdg ? c.xdg : "unset") + ", HOME " +
                 (c.home ? c.home : "unset") + ", base " + (c.base ? c.base : "none"));
    port::settings_reset_for_tests();
    env_guard::set("XDG_CONFIG_HOME", c.xdg);
    env_guard::set("XDG_DATA_HOME", c.xdg);
    env_guard::set("HOME", c.home);
    port::settings_set_base_folder(c.base);
    // No path is known before the first load. The load with a null path works it out from the
    // variables, and create 0 keeps it from making folders such as /x or /h on the machine running
    // the test.
    EXPECT_EQ(settings_path(), nullptr);
    ASSERT_EQ(settings_load(nullptr, 0), 0);
    EXPECT_STREQ(settings_path(), c.config);
    char* data = settings_data_path("card1.mcd");
    EXPECT_STREQ(data, c.data_file);
    // settings_data_path hands over allocated memory, so each caller has to free it.
    free(data);
    // The base folder never lands in the environment.
    EXPECT_STREQ(getenv("XDG_CONFIG_HOME"), c.xdg);
  }
}

// Only a leading "~/" with HOME set is expanded. Without HOME the tilde stays as an ordinary
// folder name below the data folder, and "~a.mcd" is an ordinary file name. Absolute names pass
// through unchanged, and other names go below the data folder.
TEST_F(SettingsTest, DataPathsUnderHomeAndAbsolute) {
  env_guard::set("XDG_DATA_HOME", "/d");
  struct {
    const char* home;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/h", "~/cards/a.mcd", "/h/cards/a.mcd"},
      {nullptr, "~/a.mcd", "/d/bolto-skyrift/~/a.mcd"},
      {"/h", "/abs/a.mcd", "/abs/a.mcd"},
      {"/h", "sub/a.mcd", "/d/bolto-skyrift/sub/a.mcd"},
      {"/h", "~a.mcd", "/d/bolto-skyrift/~a.mcd"},
  };
  for (const auto& c : cases) {
    env_guard::set("HOME", c.home);
    char* p = settings_data_path(c.name);
    EXPECT_STREQ(p, c.expected) << c.name;
    free(p);
  }
}

TEST_F(SettingsTest, LoadCreatesTheFoldersAndTheDefaultFileOnce) {
  // Neither "a" nor "a/b" exists yet, so the load has to make both before it can write the file.
  const std::string path = dir_.file("a/b/config.ini");
  testing::internal::CaptureStderr();
  ASSERT_EQ(settings_load(path.c_str(), 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: wrote the default settings to " + path + "\n");
  EXPECT_EQ(read_file(path), port::settings_default_text());

  // An existing file is read, never rewritten.
  dir_.write("a/b/config.ini", "[video]\nscale = 5\n");
  port::settings_reset_for_tests();
  testing::internal::CaptureStderr();
  ASSERT_EQ(settings_load(path.c_str(), 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read_file(path), "[video]\nscale = 5\n");
  EXPECT_EQ(value("video", "scale"), "5");
}

TEST_F(SettingsTest, AConfigThatExistsButCannotBeReadFailsWithAMessage) {
  // A regular file used as if it were a folder: opening "plain/config.ini" then fails with "Not a
  // directory" and not with "No such file".
  dir_.write("plain", "x");
  fs::create_directory(dir_.file("folder.ini"));
  struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir_.file("folder.ini"), "Is a directory"},        // opens, then the read fails
      {dir_.file("plain/config.ini"), "Not a directory"},  // cannot be opened
  };
  for (const auto& c : cases) {
    port::settings_reset_for_tests();
    testing::internal::CaptureStderr();
    // create is 1 here on purpose. These failures must not be taken for a missing file, which
    // would lead to an attempt to write the defaults over what is there.
    EXPECT_EQ(settings_load(c.path.c_str(), 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: cannot read " + c.path + ": " + c.error + "\n");
    EXPECT_EQ(value("video", "scale"), "3");  // the defaults are still there
  }
  EXPECT_TRUE(fs::is_directory(dir_.file("folder.ini")));
}

// A section name of 63 characters, the most that counts.
#define LONG_63 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"

struct write_case {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// The line that sets the key is rewritten whole as "key = value", so "  FPS=no ; old" becomes "fps
// = yes" and loses its indent, spelling and trailing text. Other lines stay as they were. A new
// key goes right after the last key of its section, or after the header if it has none, so that
// comments above the next header stay with that header.
TEST_F(SettingsTest, WriteEditsTheFileInPlace) {
  const write_case cases[] = {
      {"key found, other sections untouched",
       "# top\n[audio]\nfps = 1\n\n[Video]\n  FPS=no ; old\nscale = 3\n", "video", "fps", "yes",
       "# top\n[audio]\nfps = 1\n\n[Video]\nfps = yes\nscale = 3\n"},
      {"new key before the section's trailing comments",
       "[video]\nscale = 3\n\n# about audio\n# more\n[audio]\nvolume = 5\n", "video", "fps", "yes",
       "[video]\nscale = 3\nfps = yes\n\n# about audio\n# more\n[audio]\nvolume = 5\n"},
      {"commented-out key is not the key", "[video]\n# fps = no\nscale = 3\n", "video", "fps",
       "yes", "[video]\n# fps = no\nscale = 3\nfps = yes\n"},
      {"section with no keys", "[video]\n[audio]\n", "video", "fps", "yes",
       "[video]\nfps = yes\n[audio]\n"},
      {"missing section", "[video]\nscale = 3\n", "mods", "enabled", "all",
       "[video]\nscale = 3\n\n[mods]\nenabled = all\n"},
      {"no final newline, new key", "[video]\nscale = 3", "video", "fps", "yes",
       "[video]\nscale = 3\nfps = yes\n"},
      {"no final newline, key found", "[video]\nfps = no", "video", "fps", "yes",
       "[video]\nfps = yes\n"},
      {"no final newline, missing section", "[video]\nscale = 3", "mods", "enabled", "all",
       "[video]\nscale = 3\n\n[mods]\nenabled = all\n"},
      {"empty value", "[video]\ndisplay = fit\n", "video", "display", "",
       "[video]\ndisplay = \n"},
      // Loading keeps a key's last line, so that is the line to change.
      {"key given twice", "[video]\nfps = no\nscale = 3\nFPS = maybe\n", "video", "fps", "yes",
       "[video]\nfps = no\nscale = 3\nfps = yes\n"},
      {"section given twice", "[video]\nfps = no\n[audio]\nmute = no\n[VIDEO]\nfps = maybe\n",
       "video", "fps", "yes", "[video]\nfps = no\n[audio]\nmute = no\n[VIDEO]\nfps = yes\n"},
      {"section given twice, new key in the last", "[video]\nscale = 3\n[audio]\n[video]\n# c\n",
       "video", "fps", "yes", "[video]\nscale = 3\n[audio]\n[video]\nfps = yes\n# c\n"},
      // Section names count up to 63 characters, as loading reads them.
      {"over-long section name",
       "[" LONG_63 "]\nk = 1\n", LONG_63 "bcdefgh", "k", "2", "[" LONG_63 "]\nk = 2\n"},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    port::settings_reset_for_tests();
    ASSERT_EQ(load_text(c.before), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_write(c.section, c.key, c.value), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_file(path_), c.after);
    EXPECT_EQ(value(c.section, c.key), c.value);
    // The new text is first written under this name and then renamed over config.ini, so nothing
    // may be left here after a write that worked.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    // The next start reads the new value (the section as loading names it).
    port::settings_reset_for_tests();
    ASSERT_EQ(settings_load(path_.c_str(), 0), 0);
    // The value is asked for under the cut name because the file holds only 63 characters of it.
    // The temporary string lives until the end of the whole expression, so its c_str() stays valid
    // during the call.
    EXPECT_EQ(value(std::string(c.section).substr(0, 63).c_str(), c.key), c.value);
  }
}

TEST_F(SettingsTest, WriteWithoutAFileStartsFromTheBuiltInText) {
  const std::string path = dir_.file("new/config.ini");
  // With create 0 the load makes no file but still remembers the path, which the write below
  // needs.
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  ASSERT_FALSE(fs::exists(path));
  ASSERT_EQ(settings_write("video", "fps", "yes"), 0);
  std::string expected = port::settings_default_text();
  size_t at = expected.find("fps = no\n");
  ASSERT_NE(at, std::string::npos);
  // Replaces the 8 characters of "fps = no" and keeps the newline. The rest of the built-in text,
  // comments included, has to be in the new file unchanged.
  expected.replace(at, 8, "fps = yes");
  EXPECT_EQ(read_file(path), expected);
}

TEST_F(SettingsTest, WriteFailuresLeaveTheFileAsItWas) {
  // No config path known yet: memory only.
  EXPECT_EQ(settings_write("video", "scale", "2"), -1);
  // The value changes in memory even though the write returned -1, so the running program uses it
  // until it ends.
  EXPECT_EQ(value("video", "scale"), "2");

  // Existing config.ini files that cannot be opened or read (the tests run
  // as root, so permissions would not stop them).
  struct {
    const char* name;
    // Plain function pointers, so these lambdas cannot capture anything and get the folder as an
    // argument.
    void (*prepare)(const temp_dir& d);
    bool (*intact)(const temp_dir& d);
    const char* error;
  } cases[] = {
      {"config.ini is a folder",
       [](const temp_dir& d) {
         fs::create_directory(d.file("config.ini"));
         d.write("config.ini/keep", "mine");
       },
       [](const temp_dir& d) { return read_file(d.file("config.ini/keep")) == "mine"; },
       "Is a directory"},
      {"config.ini is a link that cannot be opened",
       [](const temp_dir& d) { fs::create_symlink("config.ini", d.file("config.ini")); },
       [](const temp_dir& d) {
         // Both calls look at the link itself without following it. It points at its own name, so
         // following it would fail with the same error that the write reports.
         return fs::is_symlink(d.file("config.ini")) &&
                fs::read_symlink(d.file("config.ini")) == "config.ini";
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir d;
    c.prepare(d);
    const std::string path = d.file("config.ini");
    port::settings_reset_for_tests();
    testing::internal::CaptureStderr();
    // The result is ignored because loading fails for these files as well. The call is still
    // needed, since it sets the path for the write, and its own message is captured separately so
    // that it does not mix with the one being tested.
    settings_load(path.c_str(), 0);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_write("video", "fps", "yes"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: cannot write " + path + ": " + c.error + "\n");
    EXPECT_TRUE(c.intact(d));
    // symlink_status does not follow links, so even a dangling link left under the temporary name
    // would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    EXPECT_EQ(value("video", "fps"), "yes");
  }
}

TEST_F(SettingsTest, WriteReportsATemporaryFileThatCannotBeCreated) {
  ASSERT_EQ(load_text("[video]\nscale = 3\n"), 0);
  fs::create_directory(path_ + ".tmp");  // the .tmp name is taken by a folder
  testing::internal::CaptureStderr();
  // Opening a folder for writing fails, so the write stops before config.ini is touched. The
  // message names config.ini, the file the player knows, and not the temporary name.
  EXPECT_EQ(settings_write("video", "scale", "4"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: cannot write " + path_ + ": Is a directory\n");
  EXPECT_EQ(read_file(path_), "[video]\nscale = 3\n");
  EXPECT_TRUE(fs::is_directory(path_ + ".tmp"));  // not someone else's to remove
}

// Replacing a file by a rename would normally give it new permission bits and turn a link into a
// plain file. The write therefore has to follow the links to the last file, replace that one and
// carry its mode over.
TEST_F(SettingsTest, WriteKeepsTheFileAsThePlayerSetItUp) {
  struct row {
    const char* name;
    // Lays out the folder; returns the file that holds the settings.
    std::string (*prepare)(const temp_dir& d);
    unsigned mode;  // the settings file's permission bits before and after
  };
  const row rows[] = {
      {"private file",
       [](const temp_dir& d) { return d.write("config.ini", "[video]\nfps = no\n"); }, 0600},
      {"group-readable file",
       [](const temp_dir& d) { return d.write("config.ini", "[video]\nfps = no\n"); }, 0640},
      {"link to a file elsewhere (relative)",
       [](const temp_dir& d) {
         fs::create_directory(d.file("dotfiles"));
         std::string real = d.write("dotfiles/bolto.ini", "[video]\nfps = no\n");
         // A relative target counts from the folder that holds the link, not from the current
         // folder, so the write has to resolve it that way to find bolto.ini.
         fs::create_symlink("dotfiles/bolto.ini", d.file("config.ini"));
         return real;
       },
       0644},
      {"link to a link (absolute)",
       [](const temp_dir& d) {
         fs::create_directory(d.file("dotfiles"));
         std::string real = d.write("dotfiles/bolto.ini", "[video]\nfps = no\n");
         fs::create_symlink(real, d.file("middle.ini"));
         fs::create_symlink(d.file("middle.ini"), d.file("config.ini"));
         return real;
       },
       0600},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    temp_dir d;
    const std::string real = r.prepare(d);
    // Set explicitly after the file is made, so the mode does not depend on the umask of whoever
    // runs the tests.
    fs::permissions(real, fs::perms(r.mode));
    const std::string path = d.file("config.ini");
    const bool linked = fs::is_symlink(path);
    const fs::path link_target = linked ? fs::read_symlink(path) : fs::path();
    port::settings_reset_for_tests();
    ASSERT_EQ(settings_load(path.c_str(), 0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_write("video", "fps", "yes"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_file(real), "[video]\nfps = yes\n");
    EXPECT_EQ(unsigned(fs::status(real).permissions()) & 07777, r.mode);
    EXPECT_EQ(fs::is_symlink(path), linked);
    if (linked) {
      EXPECT_EQ(fs::read_symlink(path), link_target);
    }
    EXPECT_FALSE(fs::exists(real + ".tmp"));
    // The temporary file could have been made beside the link or beside the real file, so both
    // places are checked.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
}

TEST_F(SettingsTest, WriteThroughALinkToAMissingFileCreatesTheTarget) {
  fs::create_directory(dir_.file("dotfiles"));
  fs::create_symlink("dotfiles/bolto.ini", dir_.file("config.ini"));
  const std::string path = dir_.file("config.ini");
  ASSERT_EQ(settings_load(path.c_str(), 0), 0);
  ASSERT_EQ(settings_write("video", "fps", "yes"), 0);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(read_file(dir_.file("dotfiles/bolto.ini")), read_file(path));
  // Two empty reads would also be equal, so this check makes sure that the new file really holds
  // the written value.
  EXPECT_NE(read_file(path).find("fps = yes\n"), std::string::npos);
}

TEST_F(SettingsTest, WriteRefusesAReadOnlyFile) {
  // The player made config.ini read-only to keep it as it is: the write says
  // so and changes nothing on disk (the value still changes in memory).
  const unsigned modes[] = {0444, 0400, 0500};
  // None of these modes has a write bit. Root could open such a file for writing anyway, so the
  // refusal has to come from looking at the mode and not from a failed open. The trace prints the
  // mode in decimal: 0444 shows as 292.
  for (unsigned mode : modes) {
    SCOPED_TRACE(mode);
    temp_dir d;
    const std::string path = d.write("config.ini", "[video]\nfps = no\n");
    fs::permissions(path, fs::perms(mode));
    port::settings_reset_for_tests();
    ASSERT_EQ(settings_load(path.c_str(), 0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings_write("video", "fps", "yes"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: cannot write " + path + ": Permission denied\n");
    EXPECT_EQ(read_file(path), "[video]\nfps = no\n");
    EXPECT_EQ(unsigned(fs::status(path).permissions()) & 07777, mode);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(value("video", "fps"), "yes");
  }
}

// Every fsync of this program while recording, by the name of what was
// synced at that moment.
std::atomic<bool> g_record_syncs{false};
// Filled by fsync below without a lock, so recording should be on only while a single thread syncs
// files.
std::vector<std::string> g_syncs;

}  // namespace

// Takes the place of the C library's fsync for the whole test program. It needs C linkage and a
// place outside the unnamed namespace to be found under that name, which is why the namespace is
// closed above and opened again below.
extern "C" int fsync(int fd) {
  if (g_record_syncs.load()) {
    char name[4096];
    // On Linux this link gives the path an open descriptor has right now, so a file synced before
    // its rename is recorded with its temporary name. It works for folders too.
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), name, sizeof name - 1);
    // readlink adds no terminating zero, so the string is built from the returned length. A failed
    // lookup is recorded as "?" and the sync still goes ahead.
    g_syncs.push_back(n > 0 ? std::string(name, size_t(n)) : "?");
  }
  // Goes straight to the kernel, because calling fsync here would call this same function again
  // without end.
  return int(syscall(SYS_fsync, fd));
}

namespace {

TEST_F(SettingsTest, WriteSyncsTheNewFileBeforeTheRenameAndTheFolderAfter) {
  ASSERT_EQ(load_text("[video]\nfps = no\n"), 0);
  // The paths under /proc have their links resolved, so the expected folder must be resolved as
  // well, or a temporary folder reached through a link would not match.
  const std::string folder = fs::canonical(dir_.path()).string();
  g_syncs.clear();
  g_record_syncs = true;
  // EXPECT and not ASSERT, so that a failure still reaches the line that turns recording off.
  EXPECT_EQ(settings_write("video", "fps", "yes"), 0);
  g_record_syncs = false;
  // At its sync the new text still has its temporary name: it is synced
  // before it replaces config.ini.
  EXPECT_EQ(g_syncs, (std::vector<std::string>{folder + "/config.ini.tmp", folder}));
}

TEST_F(SettingsTest, ADefaultFileCutShortIsRemoved) {
  // The disk fills while the default text is written (a file size limit
  // stands in for it): no cut-off file is left to be read as the player's.
  const std::string path = dir_.file("cut/config.ini");
  // Runs in the child process of EXPECT_EXIT, so the size limit and the ignored signal do not
  // carry over to other tests. The child exits with 0 only if the load still succeeded on the
  // built-in values and the partly written file is gone.
  auto load_with_a_full_disk = [&path] {
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call fails with an error instead, as it would on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    int result = settings_load(path.c_str(), 1);
    _exit(result == 0 && !fs::exists(path) ? 0 : 1);
  };
  EXPECT_EXIT(load_with_a_full_disk(), testing::ExitedWithCode(0), "");
}

TEST_F(SettingsTest, FoldersAreMadeOnlyAlongTheGivenPath) {
  struct row {
    const char* name;
    const char* path;  // below the test folder
    std::vector<std::string> entries;  // everything below the test folder afterwards
  };
  const row rows[] = {
      {"nested", "one/two/config.ini", {"one", "one/two", "one/two/config.ini"}},
      {"doubled separators", "one//two/config.ini", {"one", "one/two", "one/two/config.ini"}},
      {"next to the folder", "config.ini", {"config.ini"}},
  };
  // Made by the default write of a load and by a write without a file.
  for (int writer = 0; writer < 2; ++writer) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (writer ? " (write)" : " (load)"));
      temp_dir d;
      // Joined as plain text so that the doubled separator reaches settings_load exactly as the
      // row has it.
      const std::string path = d.path().string() + "/" + r.path;
      port::settings_reset_for_tests();
      testing::internal::CaptureStderr();
      if (writer) {
        ASSERT_EQ(settings_load(path.c_str(), 0), 0);
        ASSERT_EQ(settings_write("video", "fps", "yes"), 0);
      } else {
        ASSERT_EQ(settings_load(path.c_str(), 1), 0);
      }
      testing::internal::GetCapturedStderr();
      std::vector<std::string> entries;
      for (const auto& e : fs::recursive_directory_iterator(d.path()))
        entries.push_back(fs::relative(e.path(), d.path()).string());
      // A directory iterator gives no fixed order, so the list is sorted to match the rows, where
      // "one" comes before "one/two".
      std::sort(entries.begin(), entries.end());
      // The whole list is compared, so a stray folder or a leftover temporary file fails the test
      // as well.
      EXPECT_EQ(entries, r.entries);
      EXPECT_TRUE(fs::is_regular_file(path));
    }
  }
}

// The memory-card store's slot configuration, recorded.
std::vector<std::string> g_card_calls;
// Writes a call as "slot path create", with slots counted from 0: "1 (none) 0" is slot 2 left
// empty, where the path was null.
void record_card_slot(int slot, const char* path, int create) {
  g_card_calls.push_back(std::to_string(slot) + " " + (path ? path : "(none)") + " " +
                         std::to_string(create));
}

// A slot with a path gets create 1 if it is slot 1, while slot 2 takes it from slot2_insert. An
// empty value gives a null path and create 0. The base folder decides where plain names go, and
// HOME is needed only for the "~/" case.
TEST_F(SettingsTest, CardSlotsFollowTheCardsSection) {
  env_guard::set("HOME", "/h");
  struct {
    const char* name;
    const char* cards;  // the [cards] lines of config.ini
    std::vector<std::string> calls;
  } cases[] = {
      {"defaults", "", {"0 /base/bolto-skyrift/card1.mcd 1", "1 /base/bolto-skyrift/card2.mcd 0"}},
      {"slot 2 inserted", "slot2_insert = yes\n",
       {"0 /base/bolto-skyrift/card1.mcd 1", "1 /base/bolto-skyrift/card2.mcd 1"}},
      {"empty slots", "slot1 =\nslot2 =\n", {"0 (none) 0", "1 (none) 0"}},
      {"absolute and home paths", "slot1 = /abs/x.mcd\nslot2 = ~/y.mcd\n",
       {"0 /abs/x.mcd 1", "1 /h/y.mcd 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port::settings_reset_for_tests();
    port::settings_set_base_folder("/base/");
    ASSERT_EQ(load_text(std::string("[cards]\n") + c.cards), 0);
    g_card_calls.clear();
    settings_load_cards();
    // This holds in later rounds too because the reset also drops the slot function that the round
    // before had set.
    EXPECT_TRUE(g_card_calls.empty());  // no card store wired in: nothing to configure
    port::settings_set_card_slot_function(record_card_slot);
    settings_load_cards();
    EXPECT_EQ(g_card_calls, c.calls);
  }
}

// A card path in a folder that does not exist is named once when the
// cards are configured; one in a folder that exists, and the data folder
// (made by the first save), are not.
TEST_F(SettingsTest, ACardInAMissingFolderIsNamed) {
  fs::create_directories(dir_.file("cards"));
  const std::string missing = dir_.file("no such folder");
  // The message names the folder that directly holds the card, so "deep/two.mcd" reports
  // ".../deep" although the folder above it is missing as well. Its ending follows the create
  // flag: a slot that may create its card starts with a new one, and slot 2 without slot2_insert
  // is left empty.
  struct {
    const char* name;
    std::string cards;
    std::string err;
  } cases[] = {
      {"slot 1", "slot1 = " + missing + "/one.mcd\n",
       "port: config.ini: [cards] slot1 = " + missing + "/one.mcd is in a folder that does not "
       "exist (" + missing + "); the slot starts with a new card\n"},
      {"slot 2, not inserted", "slot2 = " + missing + "/deep/two.mcd\n",
       "port: config.ini: [cards] slot2 = " + missing + "/deep/two.mcd is in a folder that does "
       "not exist (" + missing + "/deep); slot left empty\n"},
      {"slot 2, inserted", "slot2 = " + missing + "/three.mcd\nslot2_insert = yes\n",
       "port: config.ini: [cards] slot2 = " + missing + "/three.mcd is in a folder that does not "
       "exist (" + missing + "); the slot starts with a new card\n"},
      {"a folder that exists", "slot1 = " + dir_.file("cards") + "/one.mcd\n", ""},
      {"the data folder, not made yet", "slot1 = new.mcd\nslot2 = other.mcd\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also forgets which paths were already named, so each row starts with its message
    // still to be given.
    port::settings_reset_for_tests();
    port::settings_set_base_folder((dir_.file("base") + "/").c_str());
    ASSERT_EQ(load_text("[cards]\n" + c.cards), 0);
    port::settings_set_card_slot_function(record_card_slot);
    ::testing::internal::CaptureStderr();
    settings_load_cards();
    settings_load_cards();  // named once
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
  EXPECT_FALSE(fs::exists(missing)) << "naming the folder does not make it";
}

}  // namespace

}  // namespace settings_test

#undef LONG_63
