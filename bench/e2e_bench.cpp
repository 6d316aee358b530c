// The program end to end on the synthetic disc: start pressed on the title
// screen, a new game from the title menu, then 300 game frames of field
// play in the first stage's first room (its overlay's code on the
// interpreter, the player, HUD, pools, camera and draw passes) through the
// real start-up with SDL's dummy video and audio drivers, the real CD image,
// GPU, SPU and pads, and the clock on fake time so that no frame waits for
// real. Reports the host time per game frame of field play, split into
// the game code (compiled code and the host services it calls directly),
// the interpreter (library routines run from the executable), the
// rasterizer (DrawOTag and LoadImage), sound (the SPU's mix at every blank)
// and presentation (the frame end: input poll and present), in processor
// time of the game thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/app/program.h"
#include "port/core/app/startup.h"
#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/devices/gpu.h"
#include "port/devices/pads.h"
#include "port/core/runtime/guest_memory.h"
#include "tests/support/synthetic_disc.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrames = 300;

enum part { game, interpreter, rasterizer, sound, presentation, kParts };
const char* const kPartNames[kParts] = {"game_ms", "interpreter_ms", "rasterizer_ms", "sound_ms",
                                        "presentation_ms"};

// The game thread's processor time: the present's wait for the display's
// refresh (the dummy driver's emulated vertical sync) is no host work.
int64_t host_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Exclusive time per part: entering a part pauses the one it interrupts.
struct split_clock {
  int64_t spent[kParts] = {};
  part stack[64] = {};
  int depth = 0;
  part current = game;
  int64_t since = 0;
  bool on = false;

  void enter(part p) {
    int64_t now = host_ns();
    if (on) spent[current] += now - since;
    stack[depth++] = current;
    current = p;
    since = now;
  }
  void leave() {
    int64_t now = host_ns();
    if (on) spent[current] += now - since;
    current = stack[--depth];
    since = now;
  }
} g_split;

struct timed {
  explicit timed(part p) { g_split.enter(p); }
  ~timed() { g_split.leave(); }
};

// The clock on fake time: pacing sleeps pass at once.
int64_t g_fake_now = 1'000'000'000;
int64_t fake_now() { return g_fake_now; }
void fake_sleep(int64_t ns) { g_fake_now += ns; }

import_device_services g_real;
void (*g_real_frame_end)() = nullptr;
void (*g_real_mix)() = nullptr;
uint32_t g_frame = 0;
int64_t g_first_ns = 0, g_last_ns = 0;

void timed_draw_otag(void* ot) {
  timed t(rasterizer);
  g_real.gpu_draw_otag(ot);
}
uint32_t timed_load_image(void* rect, void* pixels) {
  timed t(rasterizer);
  return g_real.gpu_load_image(rect, pixels);
}
void timed_frame_end() {
  timed t(presentation);
  g_real_frame_end();
}
void timed_mix() {
  timed t(sound);
  g_real_mix();
}
uint64_t timed_interpreter(uint32_t address, const uint32_t* args8) {
  timed t(interpreter);
  return mips_cpu(address, args8);
}

// Guest memory the seam reads: the title's mode and step, the fade word,
// the in-game sub-mode and step.
constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kGameStatus = 0x800C1B10;
uint8_t guest8(uint32_t a) { return *guest_ptr(a); }

// Pad 1 as a player handles the title: start on the press-start screen,
// cross on the menu's first item (new game).
uint16_t title_buttons() {
  const bool calm = guest8(kFadeWord) == 0 && guest8(kFadeWord + 1) == 0;
  if (guest8(kModeRecord + 1) != 3 || !calm) return 0;
  if (guest8(kModeRecord) == 2) return kPadStart;
  if (guest8(kModeRecord) == 4) return kPadCross;
  return 0;
}

// The frame end's input poll: the title's buttons until field play runs;
// then times 300 frames and closes the window after the last.
int frame_seam() {
  pad_record pads[2];
  pad_record_reset(&pads[0]);
  pad_record_reset(&pads[1]);
  pads[1].connected = 0;
  const bool playing = guest8(kGameStatus) == 3 && guest8(kGameStatus + 1) == 2;
  if (!playing && g_frame == 0) pads[0].buttons = title_buttons();
  pad_store_records(pad_live_records(), pads);
  if (!playing && g_frame == 0) return 1;
  ++g_frame;
  if (g_frame == 1) {
    // Field play has begun: count from here (inside the frame end's own part).
    for (int64_t& t : g_split.spent) t = 0;
    g_split.on = true;
    g_split.since = host_ns();
    g_first_ns = g_split.since;
  }
  if (g_frame == kFrames + 1) {
    g_last_ns = host_ns();
    return 0;
  }
  return 1;
}

struct stopped {};
[[noreturn]] void stop_run(int) { throw stopped{}; }

void BM_SyntheticDiscFirstRoomFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path root = fs::temp_directory_path() / ("bolto-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "disc");
  fs::create_directories(root / "home" / "bolto-skyrift");
  std::ofstream(root / "home" / "bolto-skyrift" / "config.ini") << "[audio]\nmute = true\n";
  std::string error = synthetic::write_disc((root / "disc").string());
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    fs::remove_all(root);
    return;
  }
  static std::string base;
  base = (root / "home").string() + "/";
  port::set_exit_function(stop_run);

  for (auto _ : state) {
    port::settings_reset_for_tests();
    vblank_reset_for_tests();
    vblank_set_timing({fake_now, fake_sleep, 3'600'000'000'000});
    port::startup_services& s = port::startup_steps();
    s = {};
    port::wire_program(&s);
    s.base_folder = [](std::string* out) {
      *out = base;
      return 0;
    };
    g_real = import_devices();
    import_devices().gpu_draw_otag = timed_draw_otag;
    import_devices().gpu_load_image = timed_load_image;
    g_real_frame_end = gpu_device_services().frame_end;
    gpu_device_services().frame_end = timed_frame_end;
    g_real_mix = vblank_device_services().audio_mix_vblank;
    vblank_device_services().audio_mix_vblank = timed_mix;
    port_interp_set_runner(timed_interpreter);
    frame_end_device_services().input_poll_events = frame_seam;
    g_frame = 0;

    const std::string disc = (root / "disc").string();
    std::vector<std::string> words = {"bolto-skyrift", "--vanilla", "--skip-boot", "--disc", disc};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    try {
      port::startup_main(int(argv.size()), argv.data());
    } catch (const stopped&) {
    }
    if (port::stop_steps().video_shutdown) port::stop_steps().video_shutdown();
    port_interp_set_runner(nullptr);
    g_split.on = false;
  }

  if (g_frame != kFrames + 1) {
    state.SkipWithError("the run ended before 300 frames of field play");
    fs::remove_all(root);
    return;
  }
  const double frames = kFrames;
  for (int p = 0; p < kParts; ++p)
    state.counters[kPartNames[p]] = double(g_split.spent[p]) / 1e6 / frames;
  state.counters["frame_ms"] = double(g_last_ns - g_first_ns) / 1e6 / frames;
  state.counters["frames"] = double(g_frame - 1);
  fs::remove_all(root);
}

// One run is a whole start-up, the title and 300 frames of play; the
// process keeps its guest memory, threads and window state for the one run.
BENCHMARK(BM_SyntheticDiscFirstRoomFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
