// The host's work for one game frame of a room as dense as the game's
// own (about 1,500 polygons, with objects): the synthetic room of
// room_scene.h drawn by the main module's room and object passes, its
// ordering table walked by the GPU into VRAM (the software rasterizer over
// textured cells, flat squares and billboards), and the picture presented
// in the default window (960 x 720, SDL's dummy video driver) and at scale
// 1. The console gives a game frame 33 ms; the goal here is 3 ms of host
// work on one core.
//
// The main module's import stubs are bound as the program binds them (the
// library routines the executable's code would run are answered through
// the interpreter's seam), so each inline-assembly block goes from its stub
// straight to the runner. Each part is timed with the processor's
// time-stamp counter, converted by its rate over the run; the frame's
// processor time is the benchmark's own. The label is a hash of VRAM after
// the first frame (taken outside the timed parts, as is each later frame's,
// counted when it differs from the first), which a change that keeps the
// picture keeps.
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/room_scene.h"
#include "port/core/base/settings.h"
#include "port/devices/gpu.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/video.h"

namespace {

using bench_room::room_scene;

// The drawing environment of a 320 x 240 frame at VRAM (0, 0), the frame
// cleared to a dark blue first, as the game's draw environment does.
void begin_frame() {
  const uint32_t words[] = {0xE1000200,                     // dither on, texture page 0
                            0xE3000000,                     // area from (0, 0)
                            0xE4000000 | 239u << 10 | 319,  // to (319, 239)
                            0xE5000000,                     // offset (0, 0)
                            0x02301008, 0, 240u << 16 | 320};
  gpu_gp0_execute(words, sizeof words / sizeof words[0]);
}

// Texture pages and palettes: a pattern, so that texels differ.
void fill_textures() {
  gpu_reset();
  gpu_set_trace(false);
  bench_scene::lcg r{2024};
  for (uint32_t y = 0; y < 512; ++y)
    for (uint32_t x = 320; x < 1024; ++x) *gpu_vram_at(x, y) = uint16_t(r.next() >> 17);
}

const uint16_t* shown_vram() { return gpu_get_vram(); }
void shown_display(video_display* out) { *out = {0, 0, 320, 240, 0}; }

bool open_window(int scale) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  port::settings_reset_for_tests();
  video_device_services() = {};
  video_device_services().vram = shown_vram;
  video_device_services().display = shown_display;
  if (video_start("bench", scale) != 0) return false;
  // The work of a frame, not the wait for the display's refresh.
  sdl_set_render_vsync(video_renderer(), 0);
  return true;
}

void close_window() {
  video_shutdown();
  video_device_services() = {};
  port::settings_reset_for_tests();
}

// FNV-1a over VRAM's 64-bit words.
uint64_t vram_hash(const uint16_t* vram) {
  uint64_t h = 0xCBF29CE484222325ull;
  const uint64_t* w = reinterpret_cast<const uint64_t*>(vram);
  for (size_t i = 0; i < size_t(1024) * 512 / 4; ++i) h = (h ^ w[i]) * 0x100000001B3ull;
  return h;
}

enum part { game, rasterizer, presentation, kParts };
const char* const kPartNames[kParts] = {"game_ms", "rasterizer_ms", "presentation_ms"};

// Argument: the window's scale (3 is the program's default window).
void BM_dense_room_frame(benchmark::State& state) {
  room_scene scene;
  fill_textures();
  if (!open_window(int(state.range(0)))) {
    state.SkipWithError("no window");
    return;
  }
  int64_t spent[kParts] = {};
  uint32_t polygons = 0;
  uint64_t first_hash = 0;
  int64_t frames_differing = 0;
  bool first_frame = true;
  const auto wall_start = std::chrono::steady_clock::now();
  const int64_t tick_start = int64_t(__rdtsc());
  for (auto _ : state) {
    const int64_t t0 = int64_t(__rdtsc());
    scene.frame();
    const int64_t t1 = int64_t(__rdtsc());
    gpu_clear_counters();
    begin_frame();
    gpu_walk_otag(room_scene::ordering_table_end());
    polygons = gpu_get_counters().polygons;
    const int64_t t2 = int64_t(__rdtsc());
    // Each frame shows a picture that changed, as field play does.
    video_request_redraw();
    video_present();
    const int64_t t3 = int64_t(__rdtsc());
    spent[game] += t1 - t0;
    spent[rasterizer] += t2 - t1;
    spent[presentation] += t3 - t2;
    const uint64_t h = vram_hash(gpu_get_vram());
    if (first_frame) first_hash = h;
    frames_differing += h != first_hash;
    first_frame = false;
  }
  const double wall_ns =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                  wall_start)
                 .count());
  const double ns_per_tick = wall_ns / double(int64_t(__rdtsc()) - tick_start);
  const double frames = double(state.iterations());
  double host = 0;
  for (int p = 0; p < kParts; ++p) {
    const double ms = double(spent[p]) * ns_per_tick / 1e6 / frames;
    state.counters[kPartNames[p]] = ms;
    host += ms;
  }
  state.counters["host_ms"] = host;
  state.counters["polygons"] = polygons;
  int w = 0, h = 0;
  sdl_get_window_size(video_window(), &w, &h);
  state.counters["window_w"] = w;
  char label[32];
  snprintf(label, sizeof label, "vram %016llx", static_cast<unsigned long long>(first_hash));
  state.SetLabel(label);
  state.counters["vram_frames_differing"] = double(frames_differing);
  close_window();
}
BENCHMARK(BM_dense_room_frame)->ArgName("scale")->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
