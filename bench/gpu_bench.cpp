// Drawing a frame into a 320 x 240 area, on the fast path and on the
// reference path: a typical frame (a full fill, about 3000 small textured
// gouraud triangles of about 40 pixels with 4- and 8-bit palettes, dither on,
// a quarter semi-transparent in mixed modes, and 60 textured 16 x 16
// sprites) and a frame of 3000 thin slivers. Items are the pixels the
// triangles and sprites cover (the fill not counted).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kTriangles = 3000;
constexpr int kSprites = 60;
// Texture pages: 4-bit at x 640, 8-bit at x 768; palettes in rows 480-495.
constexpr uint32_t kPage4 = 10, kPage8 = 12;
constexpr uint32_t kClutRow = 480;

struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int32_t range(int32_t lo, int32_t hi) {
    return lo + int32_t((next() >> 8) % uint32_t(hi - lo + 1));
  }
};

uint32_t vtx(int32_t x, int32_t y) { return (uint32_t(y) & 0x7FF) << 16 | (uint32_t(x) & 0x7FF); }
uint32_t colour(lcg& r) { return r.next() & 0xFFFFFF; }

// Texture pages and palettes: random texels, one index in eight transparent.
void set_up_vram() {
  gpu_reset();
  gpu_set_trace(false);
  lcg r{99};
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 640; x < 896; ++x) *gpu_vram_at(x, y) = uint16_t(r.next() >> 16);
  for (uint32_t y = kClutRow; y < kClutRow + 16; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      *gpu_vram_at(x, y) = (x & 7) == 0 ? 0 : uint16_t((r.next() >> 16) | (x & 1) << 15);
}

struct frame {
  std::vector<uint32_t> words;
  uint64_t pixels = 0;
};

// The frame's triangles and sprites drawn flat and additively (one red unit
// each) over black: the red channels add up to the pixels they cover.
uint64_t count_pixels(const std::vector<uint32_t>& shapes) {
  set_up_vram();
  raster_set_path(raster_path::reference);
  std::vector<uint32_t> words = {0xE1000020, 0xE3000000, 0xE4000000 | (kHeight - 1) << 10 | (kWidth - 1),
                                 0x02000000, 0, uint32_t(kHeight) << 16 | kWidth};
  words.insert(words.end(), shapes.begin(), shapes.end());
  gpu_gp0_execute(words.data(), uint32_t(words.size()));
  uint64_t sum = 0;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) sum += *gpu_vram_at(x, y) & 31;
  raster_set_path(raster_path::fast);
  return sum;
}

// Builds a frame from triangle vertex triples; `counting` gets the same
// shapes as flat semi-transparent primitives.
frame make_frame(const std::vector<int32_t>& tri_xy, uint32_t seed) {
  lcg r{seed};
  frame f;
  std::vector<uint32_t> counting;
  f.words = {0xE1000200,  // dither
             0xE2000000, 0xE3000000, 0xE4000000 | (kHeight - 1) << 10 | (kWidth - 1), 0xE5000000,
             0xE6000000, 0x02204060, 0, uint32_t(kHeight) << 16 | kWidth};
  for (size_t t = 0; t + 6 <= tri_xy.size(); t += 6) {
    bool semi = r.next() % 4 == 0;
    bool eight = r.next() % 2;
    uint32_t mode = r.next() % 4;
    uint32_t page = (eight ? kPage8 : kPage4) | mode << 5 | (eight ? 1u : 0u) << 7;
    uint32_t clut = (kClutRow + r.next() % 16) << 6;
    uint32_t u = r.next() % 200, v = r.next() % 200;
    f.words.push_back((semi ? 0x36u : 0x34u) << 24 | colour(r));
    f.words.push_back(vtx(tri_xy[t], tri_xy[t + 1]));
    f.words.push_back(clut << 16 | v << 8 | u);
    f.words.push_back(colour(r));
    f.words.push_back(vtx(tri_xy[t + 2], tri_xy[t + 3]));
    f.words.push_back(page << 16 | (v + 10) << 8 | (u + 12));
    f.words.push_back(colour(r));
    f.words.push_back(vtx(tri_xy[t + 4], tri_xy[t + 5]));
    f.words.push_back((v + 12) << 8 | (u + 3));
    counting.insert(counting.end(), {0x22000008u, vtx(tri_xy[t], tri_xy[t + 1]),
                                     vtx(tri_xy[t + 2], tri_xy[t + 3]),
                                     vtx(tri_xy[t + 4], tri_xy[t + 5])});
  }
  for (int s = 0; s < kSprites; ++s) {
    int32_t x = r.range(-8, kWidth - 8), y = r.range(-8, kHeight - 8);
    bool semi = r.next() % 4 == 0;
    uint32_t clut = (kClutRow + r.next() % 16) << 6;
    f.words.push_back((semi ? 0x7Eu : 0x7Cu) << 24 | colour(r));
    f.words.push_back(vtx(x, y));
    f.words.push_back(clut << 16 | (r.next() & 0xFFFF));
    counting.insert(counting.end(), {0x7A000008u, vtx(x, y)});
  }
  f.pixels = count_pixels(counting);
  return f;
}

// Small triangles of 30 to 50 pixels of area, anywhere in the frame.
const frame& typical_frame() {
  static const frame f = [] {
    lcg r{12345};
    std::vector<int32_t> xy;
    while (xy.size() < size_t(kTriangles) * 6) {
      int32_t cx = r.range(0, kWidth - 1), cy = r.range(0, kHeight - 1);
      int32_t p[6];
      for (int i = 0; i < 6; i += 2) {
        p[i] = cx + r.range(-8, 8);
        p[i + 1] = cy + r.range(-8, 8);
      }
      int64_t twice = int64_t(p[2] - p[0]) * (p[5] - p[1]) - int64_t(p[4] - p[0]) * (p[3] - p[1]);
      if (std::llabs(twice) < 60 || std::llabs(twice) > 100) continue;
      xy.insert(xy.end(), p, p + 6);
    }
    return make_frame(xy, 777);
  }();
  return f;
}

// Slivers: long (40 to 120 pixels), one or two pixels across, in every
// direction.
const frame& sliver_frame() {
  static const frame f = [] {
    lcg r{54321};
    std::vector<int32_t> xy;
    for (int t = 0; t < kTriangles; ++t) {
      int32_t x0 = r.range(0, kWidth - 1), y0 = r.range(0, kHeight - 1);
      int32_t dx = r.range(-120, 120), dy = r.range(-120, 120);
      int32_t w = r.range(1, 2);
      bool steep = std::abs(dy) > std::abs(dx);
      int32_t x2 = x0 + (steep ? w : 0), y2 = y0 + (steep ? 0 : w);
      xy.insert(xy.end(), {x0, y0, x0 + dx, y0 + dy, x2, y2});
    }
    return make_frame(xy, 888);
  }();
  return f;
}

void draw(benchmark::State& state, const frame& f, raster_path path) {
  set_up_vram();
  raster_set_path(path);
  for (auto _ : state) {
    gpu_gp0_execute(f.words.data(), uint32_t(f.words.size()));
    benchmark::DoNotOptimize(gpu_get_vram()[0]);
  }
  raster_set_path(raster_path::fast);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.pixels));
  state.counters["px/frame"] = double(f.pixels);
}

void BM_TypicalFrameFast(benchmark::State& s) { draw(s, typical_frame(), raster_path::fast); }
void BM_TypicalFrameReference(benchmark::State& s) {
  draw(s, typical_frame(), raster_path::reference);
}
void BM_SliverFrameFast(benchmark::State& s) { draw(s, sliver_frame(), raster_path::fast); }
void BM_SliverFrameReference(benchmark::State& s) {
  draw(s, sliver_frame(), raster_path::reference);
}

BENCHMARK(BM_TypicalFrameFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalFrameReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliverFrameFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliverFrameReference)->Unit(benchmark::kMillisecond);

}  // namespace
