// Presentation on SDL's dummy video driver (the software renderer): the
// shown rectangle's conversion and upload, its conversion at a whole
// multiple of its size, the 24-bit repack, a whole present into a window,
// and the upload of all of VRAM as 15-bit pixels for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "port/core/base/settings.h"
#include "port/frontend/sdl_video.h"
#include "port/frontend/video.h"

namespace {

std::vector<uint16_t> g_vram = [] {
  std::vector<uint16_t> v(1024 * 512);
  for (uint32_t i = 0; i < v.size(); ++i) v[i] = uint16_t((i * 2654435761u) >> 17);
  return v;
}();
video_display g_display;
const uint16_t* bench_vram() { return g_vram.data(); }
void bench_display(video_display* out) { *out = g_display; }

// Opens a window of w x h in the given display mode.
bool open_window(int w, int h, const char* display) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  port::settings_reset_for_tests();
  settings_set("video", "scale", "1");
  settings_set("video", "display", display);
  video_device_services() = {};
  video_device_services().vram = bench_vram;
  video_device_services().display = bench_display;
  if (video_start("bench", 1) != 0) return false;
  sdl_set_window_size(video_window(), w, h);
  // The work of a frame, not the wait for the display's refresh.
  sdl_set_render_vsync(video_renderer(), 0);
  return true;
}

void close_window() {
  video_shutdown();
  video_device_services() = {};
  port::settings_reset_for_tests();
}

// Conversion of the shown rectangle into the 32-bit texture.
void BM_upload_shown_rectangle(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  if (!open_window(640, 480, "fit")) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) video_upload_15(g_vram.data(), 0, 0, w, h);
  state.SetItemsProcessed(state.iterations() * w * h);
  close_window();
}
BENCHMARK(BM_upload_shown_rectangle)->Args({320, 240})->Args({640, 480})->Unit(benchmark::kMicrosecond);

// The rows of a 24-bit display repacked into 32-bit pixels.
void BM_repack_24(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  video_display d;
  d.width = w;
  d.height = h;
  d.rgb24 = 1;
  const video_area a = video_rgb24_area_of(d);
  std::vector<uint32_t> out(size_t(682) * 512);
  for (auto _ : state) {
    video_repack_24(g_vram.data(), a, out.data(), 682 * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * a.w * a.h);
}
BENCHMARK(BM_repack_24)->Args({640, 480})->Unit(benchmark::kMicrosecond);

// The shown rectangle converted at a whole multiple of its size, as a
// window of that multiple shows it.
void BM_convert_scaled(benchmark::State& state) {
  const int k = int(state.range(0));
  const video_area a{0, 0, 320, 240};
  std::vector<uint32_t> out(size_t(320 * k) * 240 * k);
  for (auto _ : state) {
    video_convert_scaled(g_vram.data(), a, 0, k, k, out.data(), size_t(320 * k) * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(out.size()) * 4);
}
BENCHMARK(BM_convert_scaled)->ArgName("k")->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A whole frame: upload, bars, copy (scaled by the program at whole
// multiples, else by the window library) and present. The picture does not
// change between passes, so each asks for a redraw, as a frame whose
// picture changed is drawn; without it every pass after the first would be
// skipped as showing the picture shown already.
void BM_present(benchmark::State& state) {
  g_display = {0, 0, int32_t(state.range(0)), int32_t(state.range(1)), int32_t(state.range(4))};
  if (!open_window(int(state.range(2)), int(state.range(3)), "fit")) {
    state.SkipWithError("no window");
    return;
  }
  const uint64_t drawn = video_frames_drawn();
  for (auto _ : state) {
    video_request_redraw();
    video_present();
  }
  // Every pass drawn and presented.
  state.counters["presented"] = double(video_frames_drawn() - drawn);
  close_window();
}
BENCHMARK(BM_present)
    ->ArgNames({"w", "h", "window_w", "window_h", "rgb24"})
    ->Args({320, 240, 640, 480, 0})
    ->Args({640, 480, 640, 480, 0})
    ->Args({320, 240, 960, 720, 0})
    ->Args({640, 480, 960, 720, 0})
    ->Args({640, 480, 640, 480, 1})
    ->Unit(benchmark::kMicrosecond);

// For comparison: all of VRAM uploaded as 15-bit pixels, which the window
// library converts on every upload.
void BM_upload_whole_vram_15bit(benchmark::State& state) {
  if (!open_window(640, 480, "fit")) {
    state.SkipWithError("no window");
    return;
  }
  SDL_Texture* t = sdl_create_texture(video_renderer(), sdl_pixel_format::xbgr1555, 1024, 512);
  for (auto _ : state) sdl_update_texture(t, nullptr, g_vram.data(), 2048);
  sdl_destroy_texture(t);
  close_window();
}
BENCHMARK(BM_upload_whole_vram_15bit)->Unit(benchmark::kMicrosecond);

}  // namespace
