/*
 * Gives the mod tests a game that can be called without running any game code. Hookable functions
 * get small recording bodies, other game calls go to a responder, and both append to one shared
 * call list that tests read back. SetUp installs these and loads a default config from a temporary
 * folder, and TearDown removes them, because the hook table, responder, settings and mods are
 * global. The helpers poke guest memory into a known state, run frames and return what was logged.
 */
#include "tests/frontend/mods/mods_fixture.h"

#include <cstring>
#include <ostream>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/runtime/hook_addresses.h"
#include "port/devices/memcard.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"

namespace mods_test {

// Calls in the order they were made, from both the recording bodies and the responder.
// start_modded empties it, so a test sees what happened after activation.
std::vector<game_call> g_calls;
// Optional answers by address, each given the four argument words. An address without an entry
// returns 0.
std::map<uint32_t, std::function<uint32_t(const std::vector<uint32_t>&)>> g_answers;

// GoogleTest finds this by its name and argument type and uses it to show a call in failure
// messages.
void PrintTo(const game_call& c, std::ostream* os) {
  *os << std::hex << "0x" << c.address << "(";
  for (size_t i = 0; i < c.words.size(); ++i) *os << (i ? ", " : "") << "0x" << c.words[i];
  *os << ")" << std::dec;
}

std::vector<game_call> calls_to(uint32_t address) {
  std::vector<game_call> out;
  for (const game_call& c : g_calls)
    if (c.address == address) out.push_back(c);
  return out;
}

namespace {

// A compiled body per hookable row: records the words it was given.
template <int I>
uint32_t recording_body(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  // The index is a template parameter because a plain function pointer has no room for data saying
  // which address it stands for.
  g_calls.push_back({port::kHookableAddresses[I], {a0, a1, a2, a3}});
  return 0;
}
// Must have at least kHookableCount entries, since SetUp indexes it by hookable row.
const hook_fn kBodies[] = {recording_body<0>, recording_body<1>, recording_body<2>,
                           recording_body<3>, recording_body<4>, recording_body<5>,
                           recording_body<6>, recording_body<7>};

// Game functions reached by mods_call: recorded with the words passed.
int fake_game_function(uint32_t address, const char*, const port_args* args, uint32_t* result) {
  std::vector<uint32_t> words(args->w, args->w + 4);
  // Recorded before the answer runs, so calls made from inside an answer come later in the list.
  g_calls.push_back({address, words});
  auto answer = g_answers.find(address);
  *result = answer == g_answers.end() ? 0 : answer->second(words);
  return 1;
}

}  // namespace

void ModsTest::SetUp() {
  port::log_reset_for_tests();
  port::settings_reset_for_tests();
  card_slots_reset_for_tests();
  port::mods_reset_for_tests();
  hook_table_reset_for_tests();
  for (size_t i = 0; i < port::kHookableCount; ++i)
    hook_set_compiled_body(port::kHookableAddresses[i], kBodies[i]);
  import_set_test_responder(fake_game_function);
  text_screen_clear(text_screen_get());
  g_calls.clear();
  g_answers.clear();
  config_path_ = dir_.file("config.ini");
  port::settings_set_base_folder(dir_.path().c_str());
  load_config();
}

void ModsTest::TearDown() {
  port::mods_reset_for_tests();
  hook_table_reset_for_tests();
  import_set_test_responder(nullptr);
  port::settings_reset_for_tests();
  card_slots_reset_for_tests();
  text_screen_clear(text_screen_get());
  port::log_reset_for_tests();
}

// The extra text follows the complete default settings, so it has to open its own section. The
// settings are reset before the load so that nothing from an earlier config remains.
void ModsTest::load_config(const std::string& extra) {
  dir_.write("config.ini", std::string(port::settings_default_text()) + extra);
  port::settings_reset_for_tests();
  port::settings_set_base_folder(dir_.path().c_str());
  ASSERT_EQ(settings_load(config_path_.c_str(), 0), 0);
}

std::string ModsTest::config_file() const { return port_test::read_file(config_path_); }

void ModsTest::start_modded(const char* list) {
  testing::internal::CaptureStderr();
  int r = mods_init(list);
  mods_activate();
  testing::internal::GetCapturedStderr();
  // Checked after the capture has ended, as a failing ASSERT returns at once and would leave
  // stderr captured.
  ASSERT_EQ(r, 0);
  ASSERT_EQ(mods_active(), 1);
  g_calls.clear();
}

void ModsTest::open_panel(const char* mods) {
  start_modded(mods);
  set_pause_menu();
  // A frame with nothing held comes before and after the panel button, so the press is a fresh one
  // and is released again.
  run_frame(0);
  ASSERT_EQ(run_frame(0, kPanelButton), "port: mods: panel opened\n");
  ASSERT_EQ(mods_panel_state().open, 1);
  run_frame(0);
}

std::string ModsTest::press(uint16_t buttons) {
  std::string log = run_frame(buttons);
  return log + run_frame(0);
}

void ModsTest::poke8(uint32_t a, uint32_t v) { *guest_ptr(a) = uint8_t(v); }
void ModsTest::poke16(uint32_t a, uint32_t v) {
  // Low byte first, as the guest stores it: 0x05000004 becomes 04 00 00 05.
  poke8(a, v);
  poke8(a + 1, v >> 8);
}
void ModsTest::poke32(uint32_t a, uint32_t v) {
  poke16(a, v);
  poke16(a + 2, v >> 16);
}
uint32_t ModsTest::peek8(uint32_t a) { return *guest_ptr(a); }
uint32_t ModsTest::peek16(uint32_t a) { return peek8(a) | peek8(a + 1) << 8; }
uint32_t ModsTest::peek32(uint32_t a) { return peek16(a) | peek16(a + 2) << 16; }

void ModsTest::set_in_play() {
  poke8(0x800C1B10, 3);   // field play
  poke8(0x800C1B11, 2);   // its play step
  poke8(0x800B51B8, 1);   // player under pad control
  poke16(0x800B521E, 32); // life
}

void ModsTest::set_pause_menu() {
  poke8(0x800C1B10, 4);
  poke8(0x800C1B11, 2);
  poke8(0x800A38F0, 1);
}

std::string stderr_of(const std::function<void()>& run) {
  // GoogleTest allows one stderr capture at a time, so the function passed in must not start
  // another, as start_modded does.
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

std::string run_frame(uint16_t buttons, uint8_t extra) {
  return stderr_of([&] {
    pad_record r;
    pad_record_reset(&r);
    r.buttons = buttons;
    r.extra = extra;
    // The filter sees the pad before the panel's frame runs, and the returned log covers both.
    mods_pad_filter(&r);
    mods_panel_frame();
  });
}

std::string screen_log() {
  return stderr_of([] { text_screen_log(text_screen_get(), "mods: panel"); });
}

std::string expected_log(const std::vector<std::pair<int, std::vector<placed>>>& rows) {
  std::string out = "port: mods: panel\n";
  for (const auto& [row, texts] : rows) {
    std::string line;
    for (const placed& p : texts) {
      // Pads with spaces up to the column. "Ab" at 2 and "On" at 6 give two spaces, "Ab", two
      // spaces and "On".
      if (line.size() < size_t(p.column)) line.resize(p.column, ' ');
      line.replace(p.column, p.text.size(), p.text);
    }
    out += "  | " + line + "\n";
  }
  return out;
}

}  // namespace mods_test
