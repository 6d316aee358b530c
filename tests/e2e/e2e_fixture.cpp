/*
 * Runs the whole program inside the test process on a synthetic disc, with a script in place of
 * the player. The disc is written once for the suite, while settings, counters and the home
 * folder's configuration are prepared for each test. run() wires the program's startup, swaps in
 * its own base folder and pad input, and blocks until the program ends; during that time the
 * script is called back at every frame end. The swapped-in functions carry no context argument, so
 * they share the file-level variables with the fixture. From within the script, a test reads guest
 * memory and displayed pixels through the peek and picture helpers.
 */
#include "tests/e2e/e2e_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "port/core/app/frame_end.h"
#include "port/core/app/program.h"
#include "port/core/app/startup.h"
#include "port/core/base/settings.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/overlays.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/cd_image.h"
#include "port/devices/gpu.h"
#include "port/devices/pads.h"
#include "port/frontend/exes.h"
#include "port/frontend/input.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace e2e {
namespace {

std::unique_ptr<port_test::temp_dir> g_disc;
std::string g_base;
frame_script g_script;
uint32_t g_frame = 0;
bool g_closed = false;

int base_folder(std::string* out) {
  *out = g_base;
  return 0;
}

// The pad seam: the script's buttons for pad 1 on every frame end.
int scripted_pads() {
  // Counted before the script is called, so the first frame a script sees is 1.
  ++g_frame;
  uint32_t input = g_script ? g_script(g_frame) : 0;
  pad_record pads[2];
  pad_record_reset(&pads[0]);
  pad_record_reset(&pads[1]);
  pads[0].analog = 0;
  // Only the low 16 bits become buttons; kModsKey is tested on the full word and travels in the
  // extra field.
  pads[0].buttons = uint16_t(input);
  if (input & kModsKey) pads[0].extra = kPadExtraModsMenu;
  pads[1].connected = 0;
  pad_store_records(pad_live_records(), pads);
  // Read after the script has run, so close_window() called inside it takes effect on the same
  // frame.
  return g_closed ? 0 : 1;
}

}  // namespace

void EndToEndTest::SetUpTestSuite() {
  g_disc = std::make_unique<port_test::temp_dir>();
  std::filesystem::create_directories(g_disc->file("disc"));
  std::string error = synthetic::write_disc(g_disc->file("disc"));
  ASSERT_EQ(error, "");
}

void EndToEndTest::TearDownTestSuite() { g_disc.reset(); }

std::string EndToEndTest::disc_folder() { return g_disc->file("disc"); }

void EndToEndTest::SetUp() {
  ClockTest::SetUp();
  port::settings_reset_for_tests();
  exes_reset_for_tests();
  g_base = home_.path().string() + "/";
  std::filesystem::create_directories(home_.file("bolto-skyrift"));
  home_.write("bolto-skyrift/config.ini", std::string("[audio]\nmute = true\n"));
  g_frame = 0;
  g_closed = false;
}

void EndToEndTest::close_window() { g_closed = true; }

void EndToEndTest::TearDown() {
  if (port::stop_steps().video_shutdown) port::stop_steps().video_shutdown();
  cd_image_reset_for_tests();
  port_set_context(nullptr);
  guest_memory_set(nullptr, 0);
  port::startup_steps() = {};
  port::settings_reset_for_tests();
  port::pads_reset_for_tests();
  port::input_reset_for_tests();
  kernel_threads_reset_for_tests();
  kernel_events_reset_for_tests();
  hook_table_reset_for_tests();
  overlays_reset_for_tests();
  mods_panel_reset_for_tests();
  port::mods_reset_for_tests();
  mips_cpu_set_gp(0);
  // Scripts may capture a test's locals by reference, so none is kept past its test.
  g_script = nullptr;
  ClockTest::TearDown();
}

int EndToEndTest::run(const std::vector<std::string>& args, frame_script script, bool boot) {
  port::startup_services& s = port::startup_steps();
  s = {};
  port::wire_program(&s);
  // Must follow wire_program(), which would otherwise be free to overwrite it.
  s.base_folder = base_folder;
  frame_end_device_services().input_poll_events = scripted_pads;
  g_script = std::move(script);

  const std::string disc = disc_folder();
  std::vector<std::string> words = {"bolto-skyrift", "--vanilla", "--disc", disc};
  if (!boot) words.push_back("--skip-boot");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of words, which must not grow or change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    // A stop_error is an ordinary exit carrying its status, whereas a trap fails the test and
    // gives -2. Every path ends the stderr capture, since a capture left open would break the next
    // one.
    status = port::startup_main(int(argv.size()), argv.data());
  } catch (const port_test::stop_error& e) {
    status = e.status;
  } catch (const port_test::trap_error& e) {
    err_ = testing::internal::GetCapturedStderr();
    ADD_FAILURE() << "trap " << e.code << " after frame " << g_frame << "; standard error:\n"
                  << err_;
    return -2;
  } catch (...) {
    err_ = testing::internal::GetCapturedStderr();
    throw;
  }
  err_ = testing::internal::GetCapturedStderr();
  return status;
}

int wav_peak(const std::string& wav, size_t first, size_t end) {
  int loudest = 0;
  // Skips the 44-byte header, then takes 4 bytes per stereo frame in steps of one 16-bit sample,
  // so both channels count: first 10, end 11 reads offsets 84 and 86. An empty range gives 0.
  for (size_t i = 44 + 4 * first; i + 1 < wav.size() && i < 44 + 4 * end; i += 2) {
    int v = int16_t(uint16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8));
    loudest = std::max(loudest, v < 0 ? -v : v);
  }
  return loudest;
}

uint32_t EndToEndTest::peek8(uint32_t address) { return *guest_ptr(address); }
uint32_t EndToEndTest::peek16(uint32_t address) {
  const uint8_t* p = guest_ptr(address);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t EndToEndTest::peek32(uint32_t address) {
  const uint8_t* p = guest_ptr(address);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t EndToEndTest::shown(int x, int y) {
  const gpu_display_state& d = gpu_get_display();
  // Coordinates are relative to the displayed area: with its origin at (0, 240), shown(8, 12)
  // reads column 8 of row 252.
  return gpu_get_vram()[size_t(d.y + y) * kVramWidth + size_t(d.x + x)];
}

void EndToEndTest::player_at(int* p) {
  constexpr uint32_t kPlayerPlace = 0x800B51B0 + 20;  // the first player's work: i16 x, y, z
  for (int i = 0; i < 3; ++i) p[i] = int16_t(peek16(kPlayerPlace + 2 * i));
}

std::vector<uint16_t> EndToEndTest::picture() {
  constexpr int kWidth = 320, kHeight = 240;
  std::vector<uint16_t> p;
  p.reserve(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) p.push_back(shown(x, y));
  return p;
}

std::vector<uint16_t> EndToEndTest::floor_below_player() {
  const std::vector<uint16_t> shot = picture();
  constexpr int kW = 320, kH = 240;
  int x0 = kW, x1 = -1, y1 = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (shot[size_t(y) * kW + size_t(x)] == synthetic::kStage00PlayerColour) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  std::vector<uint16_t> under;
  // Samples two rows under the colour's bounding box: columns 150 to 170 with lowest row 200 give
  // x 151, 160 and 169 on row 202. The result is empty if the colour is absent or that row is off
  // the picture.
  if (x1 >= 0 && y1 + 2 < kH)
    for (int x : {x0 + 1, (x0 + x1) / 2, x1 - 1}) under.push_back(shown(x, y1 + 2));
  return under;
}

frame_script EndToEndTest::new_game(frame_script then) {
  constexpr uint32_t kModeRecord = 0x80098AA8;  // mode, step
  constexpr uint32_t kFadeWord = 0x80098A72;
  constexpr uint32_t kTitlePressStart = 2, kTitleMenu = 4, kModeRunning = 3;
  // Each button is held for one frame, and only once the fade word is 0. With Cross pressed on
  // frame 500, the following script first runs on frame 501 and receives 1.
  return [then, phase = 0, wait = 0u](uint32_t frame) mutable -> uint32_t {
    const bool calm = peek16(kFadeWord) == 0;
    switch (phase) {
      case 0:
        if (peek8(kModeRecord) == kTitlePressStart && peek8(kModeRecord + 1) == kModeRunning &&
            calm) {
          phase = 1;
          return kPadStart;
        }
        return 0;
      case 1:
        if (peek8(kModeRecord) == kTitleMenu && peek8(kModeRecord + 1) == kModeRunning && calm) {
          phase = 2;
          wait = frame;
          return kPadCross;
        }
        return 0;
      default:
        return then(frame - wait);
    }
  };
}

}  // namespace e2e
