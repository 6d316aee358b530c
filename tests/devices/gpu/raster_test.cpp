// The rasterizer's two paths: a triangulated grid covers its hull exactly
// once on each, and the fast path equals the reference pixel for pixel on
// random primitives over random VRAM and drawing states.
//
// PORT_GPU_SWEEP=<cases> runs a larger differential sweep.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/devices/gpu/gpu_fixture.h"
#include "tests/devices/gpu/gpu_random.h"

using namespace gpu_test;

namespace {

class RasterTest : public GpuTest {};

// ---- coverage -------------------------------------------------------------------------

TEST_F(RasterTest, ATriangulatedGridCoversItsHullExactlyOnce) {
  constexpr int kCells = 12, kCell = 16, kLeft = 40, kTop = 30;
  constexpr int kRight = kLeft + kCells * kCell, kBottom = kTop + kCells * kCell;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    rng r{seed};
    // Inner points move by up to 3 pixels (every cell stays convex); border
    // points stay on the border.
    int32_t gx[kCells + 1][kCells + 1], gy[kCells + 1][kCells + 1];
    for (int j = 0; j <= kCells; ++j) {
      for (int i = 0; i <= kCells; ++i) {
        gx[j][i] = kLeft + i * kCell + (i > 0 && i < kCells ? r.range(-3, 3) : 0);
        gy[j][i] = kTop + j * kCell + (j > 0 && j < kCells ? r.range(-3, 3) : 0);
      }
    }
    std::vector<uint32_t> words = {0xE1000020};  // additive blending counts each draw
    auto corner = [&](int i, int j) { return vtx(gx[j][i], gy[j][i]); };
    for (int j = 0; j < kCells; ++j) {
      for (int i = 0; i < kCells; ++i) {
        uint32_t a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1),
                 d = corner(i + 1, j + 1);
        // Either diagonal, either winding.
        uint32_t t[2][3] = {{a, b, d}, {a, d, c}};
        if (r.chance(50)) {
          t[0][2] = c;
          t[1][0] = b;
        }
        for (auto& tri : t) {
          if (r.chance(50)) std::swap(tri[1], tri[2]);
          words.insert(words.end(), {cmd(0x22, 8), tri[0], tri[1], tri[2]});
        }
      }
    }
    for (raster_path path : kBothPaths) {
      gpu_reset();
      raster_set_path(path);
      run(words);
      int wrong = 0;
      for (int y = kTop - 4; y < kBottom + 4; ++y) {
        for (int x = kLeft - 4; x < kRight + 4; ++x) {
          bool inside = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
          uint16_t want = inside ? 1 : 0;
          if (pixel(uint32_t(x), uint32_t(y)) != want && ++wrong <= 5)
            ADD_FAILURE() << path_name(path) << " seed " << seed << ": (" << x << "," << y
                          << ") drawn " << pixel(uint32_t(x), uint32_t(y)) << " times";
        }
      }
    }
  }
}

// ---- differential ---------------------------------------------------------------------

// VRAM of random pixels: some transparent (0), some with the mask bit.
std::vector<uint16_t> random_vram(uint64_t seed) {
  rng r{seed};
  std::vector<uint16_t> v(kGpuVramWidth * kGpuVramHeight);
  for (uint16_t& p : v) {
    uint32_t x = r.next();
    p = (x & 7) == 0 ? 0 : uint16_t(x >> 8);
  }
  return v;
}

struct draw_result {
  std::vector<uint16_t> vram;
  gpu_counters counters;
};

// Draws the words over the starting VRAM on one path into `out`.
void draw_on(raster_path path, const std::vector<uint16_t>& start,
             const std::vector<uint32_t>& words, draw_result* out) {
  gpu_reset();
  gpu_set_trace(false);
  raster_set_path(path);
  memcpy(gpu_vram(), start.data(), start.size() * 2);
  gpu_gp0_execute(words.data(), uint32_t(words.size()));
  out->vram.resize(start.size());
  memcpy(out->vram.data(), gpu_get_vram(), start.size() * 2);
  out->counters = gpu_get_counters();
}

// Draws `cases` random cases of a few primitives each on both paths; the
// first difference fails the test with its case.
void differential(uint64_t first_seed, int cases) {
  const std::vector<uint16_t> start = random_vram(first_seed);
  draw_result ref, fast;
  for (int k = 0; k < cases; ++k) {
    rng r{first_seed * 1000003 + uint64_t(k)};
    std::vector<uint32_t> words;
    random_state(r, &words);
    int primitives = r.range(1, 6);
    for (int i = 0; i < primitives; ++i) {
      if (r.chance(15)) random_state(r, &words);
      random_primitive(r, &words);
    }
    draw_on(raster_path::reference, start, words, &ref);
    draw_on(raster_path::fast, start, words, &fast);
    ASSERT_EQ(memcmp(&ref.counters, &fast.counters, sizeof ref.counters), 0) << "case " << k;
    if (memcmp(ref.vram.data(), fast.vram.data(), ref.vram.size() * 2) == 0) continue;
    for (size_t i = 0; i < ref.vram.size(); ++i) {
      if (ref.vram[i] != fast.vram[i]) {
        std::string list;
        for (uint32_t w : words) {
          char hex[12];
          snprintf(hex, sizeof hex, " %08x", w);
          list += hex;
        }
        FAIL() << "case " << k << ": pixel (" << i % kGpuVramWidth << "," << i / kGpuVramWidth
               << ") reference 0x" << std::hex << ref.vram[i] << " fast 0x" << fast.vram[i]
               << "; words" << list;
      }
    }
  }
}

TEST_F(RasterTest, FastPathEqualsTheReferenceOnRandomPrimitives) { differential(7, 2500); }

TEST_F(RasterTest, BoxesAroundEveryWayOfFindingARunMatchTheReference) {
  // Widths on both sides of the limits where the fast path changes how it
  // finds a row's run, flat and gouraud, both windings, with dither.
  const std::vector<uint16_t> start = random_vram(5);
  draw_result ref, fast;
  for (int32_t width : {7, 8, 9, 23, 24, 25, 30, 31, 32, 33, 40, 200}) {
    for (uint32_t command : {0x20u, 0x30u}) {
      for (bool flip : {false, true}) {
        uint32_t v1 = vtx(10 + width, 20), v2 = vtx(10, 28);
        std::vector<uint32_t> words = {0xE1000200, cmd(command, 90, 40, 200), vtx(10, 20)};
        if (command & 0x10) words.push_back(rgb(10, 250, 3));
        words.push_back(flip ? v2 : v1);
        if (command & 0x10) words.push_back(rgb(200, 0, 100));
        words.push_back(flip ? v1 : v2);
        draw_on(raster_path::reference, start, words, &ref);
        draw_on(raster_path::fast, start, words, &fast);
        EXPECT_EQ(ref.vram, fast.vram) << "width " << width << " command 0x" << std::hex
                                       << command << (flip ? " flipped" : "");
        EXPECT_NE(ref.vram, start);
      }
    }
  }
}

TEST_F(RasterTest, FastPathEqualsTheReferenceInALongSweep) {
  const char* cases = getenv("PORT_GPU_SWEEP");
  if (!cases) GTEST_SKIP() << "set PORT_GPU_SWEEP=<cases> to run";
  differential(11, atoi(cases));
}

TEST_F(RasterTest, ATriangleThatSamplesWhereItDrawsMatchesTheReference) {
  // The texture page lies under the triangle: later pixels read texels that
  // earlier pixels of the same triangle wrote.
  const std::vector<uint16_t> start = random_vram(3);
  std::vector<uint32_t> words = {0xE1000100 | 0x200,  // 15-bit page (0, 0), dither
                                 0xE2000000,
                                 cmd(0x36, 200, 100, 50), vtx(0, 0), tex(1, 0),
                                 rgb(10, 20, 30), vtx(60, 3), tex(61, 2, 0x0100 | 0x40),
                                 rgb(250, 250, 250), vtx(5, 50), tex(4, 51)};
  draw_result ref, fast;
  draw_on(raster_path::reference, start, words, &ref);
  draw_on(raster_path::fast, start, words, &fast);
  EXPECT_EQ(ref.vram, fast.vram);
  EXPECT_NE(ref.vram, start);
}

}  // namespace
