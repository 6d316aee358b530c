// The program end to end on the synthetic disc: start pressed on the title
// screen, a new game from the title menu, the compiled stage 0's opening
// scene in room 0, then 300 game frames of field play in its room 1 (the
// stage's own code, its floor, map cell and gunner walking about, the
// player, HUD, pools, camera and draw passes) through the real start-up with
// SDL's dummy video and audio drivers, the real CD image, GPU, SPU and pads,
// and the clock on fake time so that no frame waits for real; timed from
// the first frame of field play there, after the opening scene. Then the
// same in the compiled stage 0x11's room 0 (the tour room: its floor and
// map cell), reached as a player does: from room 1 walk left to the
// exit square's column, up to its half before the wall and examine it (Cross);
// timed from the first frame of field play in stage 0x11 once its fade-in
// has ended. Each once at the default window (960 x 720) and once at scale 1
// (320 x 240), so that the window library's stretch shows apart from the
// host's own work. In those runs the pads rest over the timed frames, so a
// frame that shows the picture shown already is not presented again. Each
// room once more at the default window with the player moving: walking
// ahead all the while and turning, now one way and now the other, so that
// the camera turns with it and every frame is drawn and presented.
//
// Reports per game frame of field play the game thread's processor time
// (read at the first and last frame only), its elapsed time, and the
// elapsed time split into the game code (compiled code and the host
// services it calls directly), the interpreter (library routines run from
// the executable), the rasterizer (DrawOTag and LoadImage), sound (the
// SPU's mix at every blank) and presentation (the frame end: input poll and
// present). The parts are timed with the processor's time-stamp counter
// (a few nanoseconds a read; the thread's processor clock is a system call
// of about a microsecond, and read at each of some 370 part edges a frame
// it would add a third of a millisecond to the frame it measures). The
// display's refresh is not waited for.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cstdio>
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
#include "port/core/base/run_options.h"
#include "port/core/base/settings.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/binding/overlays.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/cd_image.h"
#include "port/devices/gpu.h"
#include "port/devices/pads.h"
#include "port/frontend/input.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/video.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrames = 300;

// `hashing`, the benchmark's own hash of VRAM at each frame end, is kept
// out of the frame's parts.
enum part { game, interpreter, rasterizer, sound, presentation, kParts, hashing = kParts };
const char* const kPartNames[kParts] = {"game_ms", "interpreter_ms", "rasterizer_ms", "sound_ms",
                                        "presentation_ms"};

// The game thread's processor time: read at the frame edges only.
int64_t thread_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The part edges' clock: the time-stamp counter, converted to nanoseconds
// by its rate over the whole run.
int64_t ticks() { return int64_t(__rdtsc()); }

// Exclusive time per part, in ticks: entering a part pauses the one it
// interrupts.
struct split_clock {
  int64_t spent[kParts + 1] = {};
  part stack[64] = {};
  int depth = 0;
  part current = game;
  int64_t since = 0;
  bool on = false;

  void enter(part p) {
    const int64_t now = ticks();
    if (on) spent[current] += now - since;
    stack[depth++] = current;
    current = p;
    since = now;
  }
  void leave() {
    const int64_t now = ticks();
    if (on) spent[current] += now - since;
    current = stack[--depth];
    since = now;
  }
} g_split;

// The run's edges on each clock.
struct edge {
  int64_t thread = 0, wall = 0, tick = 0;
  void read() {
    thread = thread_ns();
    wall = monotonic_ns();
    tick = ticks();
  }
};
edge g_first, g_last;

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
int g_window_w = 0, g_window_h = 0;

// FNV-1a over VRAM's 64-bit words after each timed frame, folded: a change
// that keeps every picture keeps it.
// Its processor time is taken out of the frame's, as its ticks are out of
// the elapsed time.
uint64_t g_vram_hash = 0;
int64_t g_hash_thread_ns = 0;
void fold_vram() {
  timed t(hashing);
  const int64_t start = thread_ns();
  const uint64_t* w = reinterpret_cast<const uint64_t*>(gpu_get_vram());
  for (size_t i = 0; i < size_t(1024) * 512 / 4; ++i) g_vram_hash = (g_vram_hash ^ w[i]) * 0x100000001B3ull;
  g_hash_thread_ns += thread_ns() - start;
}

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
// the in-game status (sub-mode, step; the stage at +0x50) and player 0's
// place.
constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kGameStatus = 0x800C1B10;
constexpr uint32_t kPlayerX = 0x800B51B0 + 20, kPlayerZ = 0x800B51B0 + 24;
uint8_t guest8(uint32_t a) { return *guest_ptr(a); }
uint16_t guest16(uint32_t a) { return uint16_t(guest8(a) | guest8(a + 1) << 8); }

// The room timed: stage 0's room 1 (false) or stage 0x11's room 0 (true).
bool g_exit_room = false;
// The pads over the timed frames: at rest (false) or moving the player.
bool g_moving = false;
// Frames presented over the timed frames (at the first one, the count
// before it).
uint64_t g_presented = 0;

// Pad 1 in a moving run, from the first frame of field play: ahead all the
// while, turning right (R1) and then left (L1) for 75 frames each, so that
// the player walks a wave about its start and the camera turns behind it.
// The frames are timed once the player moves (a held button is read by the
// frames that follow), after kLeadFrames.
constexpr uint32_t kLeadFrames = 8;
uint32_t g_lead = 0;
uint16_t moving_buttons(uint32_t frame) {
  constexpr uint32_t kTurnFrames = 75;
  return kPadUp | ((frame / kTurnFrames) % 2 ? kPadL1 : kPadR1);
}
constexpr uint8_t kExitStage = 0x11;

// Field play in stage 0x11 with no fade running.
bool exit_stage_in_play() {
  return guest8(kGameStatus) == 3 && guest8(kGameStatus + 1) == 2 &&
         guest8(kGameStatus + 0x50) == kExitStage && guest16(kFadeWord) == 0;
}

// From room 1's start to stage 0x11, as a player walks it: left until past
// the exit square's column, up to its half before the wall (z above -5950), a
// pause, then Cross on it; nothing more once the stage is left.
uint32_t g_walk = 0;
uint16_t walk_to_exit_stage() {
  constexpr int kExitColumn =
      (synthetic::kStage00ExitSquareX0 + synthetic::kStage00ExitSquareX1) / 2 - 64;
  constexpr int kBesideWall = -5950;
  if (guest8(kGameStatus + 0x50) != 0) return 0;
  if (g_walk == 0 && int16_t(guest16(kPlayerX)) < kExitColumn) return kPadLeft;
  ++g_walk;
  if (int16_t(guest16(kPlayerZ)) > kBesideWall && g_walk < 100) return kPadUp;
  return g_walk > 110 && g_walk < 114 ? kPadCross : 0;
}

// Pad 1 as a player handles the title: start on the press-start screen,
// cross on the menu's first item (new game).
uint16_t title_buttons() {
  const bool calm = guest8(kFadeWord) == 0 && guest8(kFadeWord + 1) == 0;
  if (guest8(kModeRecord + 1) != 3 || !calm) return 0;
  if (guest8(kModeRecord) == 2) return kPadStart;
  if (guest8(kModeRecord) == 4) return kPadCross;
  return 0;
}

// The frame end's input poll: the title's buttons until field play runs in
// room 1; then times 300 frames and closes the window after the last.
int frame_seam() {
  pad_record pads[2];
  pad_record_reset(&pads[0]);
  pad_record_reset(&pads[1]);
  pads[1].connected = 0;
  const bool in_room1 = synthetic::stage00_room1_in_play(guest8, guest16);
  const bool playing = g_exit_room ? exit_stage_in_play() : in_room1;
  if (!playing && g_frame == 0) pads[0].buttons = g_exit_room && (in_room1 || g_walk) ? walk_to_exit_stage() : title_buttons();
  pad_store_records(pad_live_records(), pads);
  if (!playing && g_frame == 0) return 1;
  if (g_moving && g_frame < kFrames) {
    pads[0].buttons = moving_buttons(g_lead + g_frame);
    pad_store_records(pad_live_records(), pads);
    if (g_lead < kLeadFrames) {
      ++g_lead;
      return 1;
    }
  }
  ++g_frame;
  if (g_frame > 1) fold_vram();
  if (g_frame == 1) {
    // Field play has begun: count from here (inside the frame end's own
    // part). The display's refresh is not waited for: no host work.
    sdl_set_render_vsync(video_renderer(), 0);
    sdl_get_window_size(video_window(), &g_window_w, &g_window_h);
    for (int64_t& t : g_split.spent) t = 0;
    g_presented = video_frames_drawn();
    g_first.read();
    g_split.on = true;
    g_split.since = g_first.tick;
  }
  if (g_frame == kFrames + 1) {
    g_last.read();
    g_presented = video_frames_drawn() - g_presented;
    g_split.spent[presentation] += g_last.tick - g_split.since;
    g_split.since = g_last.tick;
    g_split.on = false;
    return 0;
  }
  return 1;
}

// What one run leaves behind, cleared before the next one.
void reset_program() {
  if (port::stop_steps().video_shutdown) port::stop_steps().video_shutdown();
  port_interp_set_runner(nullptr);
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
  vblank_reset_for_tests();
  frame_end_reset_for_tests();
  port::options() = {};
  port::stop_steps() = {};
  port::log_reset_for_tests();
}

struct stopped {};
[[noreturn]] void stop_run(int) { throw stopped{}; }

// Arguments: the window's scale (0: the program's default), the room (0:
// stage 0's room 1, 1: stage 0x11's room 0) and the play (0: the pads at
// rest, 1: the player moving).
void BM_SyntheticDiscRoomFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const int scale = int(state.range(0));
  g_exit_room = state.range(1) == 1;
  g_moving = state.range(2) == 1;
  const fs::path root = fs::temp_directory_path() / ("bolto-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "disc");
  fs::create_directories(root / "home" / "bolto-skyrift");
  std::ofstream config(root / "home" / "bolto-skyrift" / "config.ini");
  config << "[audio]\nmute = true\n";
  if (scale > 0) config << "[video]\nscale = " << scale << "\n";
  config.close();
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
    reset_program();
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
    g_lead = 0;
    g_walk = 0;
    g_split = {};
    g_vram_hash = 0xCBF29CE484222325ull;
    g_hash_thread_ns = 0;

    const std::string disc = (root / "disc").string();
    std::vector<std::string> words = {"bolto-skyrift", "--vanilla", "--skip-boot", "--disc", disc};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    try {
      port::startup_main(int(argv.size()), argv.data());
    } catch (const stopped&) {
    }
    import_devices() = g_real;
    gpu_device_services().frame_end = g_real_frame_end;
    vblank_device_services().audio_mix_vblank = g_real_mix;
    reset_program();
  }

  if (g_frame != kFrames + 1) {
    state.SkipWithError("the run ended before 300 frames of field play");
    fs::remove_all(root);
    return;
  }
  const double frames = kFrames;
  const double run_wall_ns = double(g_last.wall - g_first.wall);
  const double ns_per_tick = run_wall_ns / double(g_last.tick - g_first.tick);
  const double wall_ns = run_wall_ns - double(g_split.spent[hashing]) * ns_per_tick;
  // The parts add up to the elapsed time.
  for (int p = 0; p < kParts; ++p)
    state.counters[kPartNames[p]] = double(g_split.spent[p]) * ns_per_tick / 1e6 / frames;
  state.counters["frame_wall_ms"] = wall_ns / 1e6 / frames;
  state.counters["frame_cpu_ms"] =
      double(g_last.thread - g_first.thread - g_hash_thread_ns) / 1e6 / frames;
  state.counters["frames"] = double(g_frame - 1);
  // The timed frames presented: the others showed the picture shown
  // already.
  state.counters["presented"] = double(g_presented);
  state.counters["window_w"] = g_window_w;
  state.counters["window_h"] = g_window_h;
  char label[32];
  snprintf(label, sizeof label, "vram %016llx", static_cast<unsigned long long>(g_vram_hash));
  state.SetLabel(label);
  fs::remove_all(root);
}

// One run is a whole start-up, the title and 300 frames of play, then the
// program's state is cleared for the next.
BENCHMARK(BM_SyntheticDiscRoomFrames)
    ->ArgNames({"scale", "room", "moving"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The cost of a read of each clock the split could use.
void BM_clock_read(benchmark::State& state) {
  const int which = int(state.range(0));
  int64_t sum = 0;
  for (auto _ : state) {
    switch (which) {
      case 0:
        sum += thread_ns();
        break;
      case 1:
        sum += monotonic_ns();
        break;
      default:
        sum += ticks();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetLabel(which == 0 ? "thread processor clock" : which == 1 ? "monotonic clock"
                                                                     : "time-stamp counter");
}
BENCHMARK(BM_clock_read)->ArgName("clock")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
