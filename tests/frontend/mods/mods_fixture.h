// The mods' tests: a temporary config.ini read by the real settings store,
// a fresh guest memory, the real hook table with recording compiled bodies,
// and recording game functions behind mods_call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/support/test_kit.h"

namespace mods_test {

// One call of a hooked function's compiled body or of a game function.
struct game_call {
  uint32_t address;
  std::vector<uint32_t> words;
  bool operator==(const game_call&) const = default;
};
void PrintTo(const game_call& c, std::ostream* os);

// Every call, in order.
extern std::vector<game_call> g_calls;
// Answers of the game functions by address (0 when none is set).
extern std::map<uint32_t, std::function<uint32_t(const std::vector<uint32_t>&)>> g_answers;

// The calls made to one address.
std::vector<game_call> calls_to(uint32_t address);

class ModsTest : public port_test::GuestTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes config.ini (the built-in text, then `extra`) and loads it.
  void load_config(const std::string& extra = "");
  std::string config_file() const;
  // A modded run with exactly the listed mods, switched on.
  void start_modded(const char* list);

  // Guest memory at console addresses.
  void poke8(uint32_t a, uint32_t v);
  void poke16(uint32_t a, uint32_t v);
  void poke32(uint32_t a, uint32_t v);
  uint32_t peek8(uint32_t a);
  uint32_t peek16(uint32_t a);
  uint32_t peek32(uint32_t a);

  // A modded run in the game's pause menu with the mod panel open on its
  // list.
  void open_panel(const char* mods);
  // A press and its release, a frame each; what they logged.
  std::string press(uint16_t buttons);

  // The player in ordinary field play (mods_in_play holds).
  void set_in_play();
  // The game's pause menu on screen at its top screen.
  void set_pause_menu();

  port_test::temp_dir dir_;
  std::string config_path_;
};

// Standard error of a statement.
std::string stderr_of(const std::function<void()>& run);

// One blank with pad 1 holding these buttons, then one frame of the panel.
// Returns what the frame logged.
std::string run_frame(uint16_t buttons, uint8_t extra = 0);
constexpr uint8_t kPanelButton = 0x01;

// The text screen as text_screen_log writes it under "mods: panel".
std::string screen_log();
// A screen's log from its rows: each row number with its texts and their
// starting columns.
struct placed {
  int column;
  std::string text;
};
std::string expected_log(const std::vector<std::pair<int, std::vector<placed>>>& rows);

}  // namespace mods_test
