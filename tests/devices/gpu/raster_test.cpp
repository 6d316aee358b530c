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

namespace raster_test {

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

// A flat (0x20) or gouraud (0x30) triangle a, b, c (a, c, b when flipped)
// in fixed colours.
void add_triangle(std::vector<uint32_t>* words, uint32_t command, uint32_t a, uint32_t b,
                  uint32_t c, bool flip) {
  words->insert(words->end(), {cmd(command, 90, 40, 200), a});
  if (command & 0x10) words->push_back(rgb(10, 250, 3));
  words->push_back(flip ? c : b);
  if (command & 0x10) words->push_back(rgb(200, 0, 100));
  words->push_back(flip ? b : c);
}

TEST_F(RasterTest, BoxesAroundEveryWayOfFindingARunMatchTheReference) {
  // Widths on both sides of the limits where the fast path changes how it
  // finds a row's run, flat and gouraud, both windings, with dither.
  const std::vector<uint16_t> start = random_vram(5);
  draw_result ref, fast;
  for (int32_t width : {7, 8, 9, 23, 24, 25, 30, 31, 32, 33, 40, 200}) {
    for (uint32_t command : {0x20u, 0x30u}) {
      for (bool flip : {false, true}) {
        std::vector<uint32_t> words = {0xE1000200};
        add_triangle(&words, command, vtx(10, 20), vtx(10 + width, 20), vtx(10, 28), flip);
        draw_on(raster_path::reference, start, words, &ref);
        draw_on(raster_path::fast, start, words, &fast);
        EXPECT_EQ(ref.vram, fast.vram) << "width " << width << " command 0x" << std::hex
                                       << command << (flip ? " flipped" : "");
        EXPECT_NE(ref.vram, start);
      }
    }
  }
}

// Slivers a few rows tall in boxes wide enough that the fast path finds
// each row's run from where its edges cross the row: rows whose run lies
// wholly left (or right) of the row above, edges one row tall, both
// windings, flat and gouraud.
TEST_F(RasterTest, SliversWhoseNextRunLiesBesideThePreviousMatchTheReference) {
  const std::vector<uint16_t> start = random_vram(9);
  struct sliver {
    int32_t ax, ay, bx, by, cx, cy;
  } slivers[] = {
      {300, 40, 100, 41, 40, 42},   // one row
      {400, 40, 30, 42, 20, 43},    // the second row wholly left of the first
      {20, 40, 400, 42, 410, 43},   // ... wholly right
      {500, 40, 100, 43, 40, 45},   // each row left of the one above
      {40, 40, 440, 43, 500, 45},   // each row right of the one above
      {300, 40, 20, 41, 310, 50},   // a first edge one row tall, runs moving right
      {30, 40, 310, 41, 20, 50},    // ... runs shrinking from the right
      {300, 40, 40, 44, 60, 41},    // a one-row edge on the left
  };
  draw_result ref, fast;
  for (const sliver& t : slivers) {
    for (uint32_t command : {0x20u, 0x30u}) {
      for (bool flip : {false, true}) {
        std::vector<uint32_t> words;
        add_triangle(&words, command, vtx(t.ax, t.ay), vtx(t.bx, t.by), vtx(t.cx, t.cy), flip);
        draw_on(raster_path::reference, start, words, &ref);
        draw_on(raster_path::fast, start, words, &fast);
        EXPECT_EQ(ref.vram, fast.vram) << "sliver from (" << t.ax << "," << t.ay << ") command 0x"
                                       << std::hex << command << (flip ? " flipped" : "");
        EXPECT_NE(ref.vram, start);
      }
    }
  }
}

// A triangle whose drawing area leaves it one column or one row: exactly
// that column or row is drawn, on both paths alike.
TEST_F(RasterTest, ATriangleClippedToOneColumnOrRowMatchesTheReference) {
  const std::vector<uint16_t> start(kGpuVramWidth * kGpuVramHeight, 0);
  struct area {
    const char* what;
    int32_t left, top, right, bottom;
    int32_t pixels;  // drawn inside the area
  } areas[] = {
      // The long edge x + y = 230 is a bottom-right edge: its pixels are not
      // drawn.
      {"column 70", 70, 0, 70, 511, 140},  // y 20-159
      {"row 40", 0, 40, 1023, 40, 180},    // x 10-189
      {"one pixel", 70, 40, 70, 40, 1},
  };
  draw_result ref, fast;
  for (const area& a : areas) {
    for (uint32_t command : {0x20u, 0x30u}) {
      SCOPED_TRACE(testing::Message() << a.what << " command 0x" << std::hex << command);
      // Right angle at (10, 20): legs to (210, 20) and (10, 220).
      std::vector<uint32_t> words = {0xE3000000 | uint32_t(a.top) << 10 | uint32_t(a.left),
                                     0xE4000000 | uint32_t(a.bottom) << 10 | uint32_t(a.right),
                                     cmd(command, 255, 255, 255), vtx(10, 20)};
      if (command & 0x10) words.push_back(rgb(255, 255, 255));
      words.push_back(vtx(210, 20));
      if (command & 0x10) words.push_back(rgb(255, 255, 255));
      words.push_back(vtx(10, 220));
      draw_on(raster_path::reference, start, words, &ref);
      draw_on(raster_path::fast, start, words, &fast);
      EXPECT_EQ(ref.vram, fast.vram);
      int32_t drawn = 0, outside = 0;
      for (size_t i = 0; i < ref.vram.size(); ++i) {
        if (!ref.vram[i]) continue;
        const int32_t x = int32_t(i % kGpuVramWidth), y = int32_t(i / kGpuVramWidth);
        ++(x >= a.left && x <= a.right && y >= a.top && y <= a.bottom ? drawn : outside);
      }
      EXPECT_EQ(drawn, a.pixels);
      EXPECT_EQ(outside, 0);
    }
  }
}

// What the fast sprite path does not take on (a drawing area reaching past
// VRAM, colour channels outside 0-255) it hands to the reference: the same
// pixels either way.
TEST_F(RasterTest, TheFastSpritePathHandsWhatItCannotDrawToTheReference) {
  const std::vector<uint16_t> start = random_vram(13);
  struct row {
    const char* what;
    int32_t area_left, area_top, area_right, area_bottom;
    int32_t left, top, width, height, r, g, b;
  } rows[] = {
      {"area past the right edge", 900, 0, 1100, 511, 1000, 10, 60, 5, 200, 100, 50},
      {"area past the bottom", 0, 500, 1023, 530, 10, 505, 20, 20, 200, 100, 50},
      {"area left of 0", -20, 0, 100, 100, -10, 5, 20, 4, 200, 100, 50},
      {"red above 255", 0, 0, 1023, 511, 10, 10, 16, 4, 300, 100, 50},
      {"green below 0", 0, 0, 1023, 511, 10, 10, 16, 4, 200, -1, 50},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint16_t> out[2];
    for (int path = 0; path < 2; ++path) {
      gpu_reset();
      memcpy(gpu_vram(), start.data(), start.size() * 2);
      gpu_draw_state& s = gpu_state();
      s.area_left = r.area_left;
      s.area_top = r.area_top;
      s.area_right = r.area_right;
      s.area_bottom = r.area_bottom;
      raster_prim p{};
      p.dither = true;
      if (path == 0)
        raster_sprite_reference(p, r.left, r.top, r.width, r.height, r.r, r.g, r.b, 0, 0);
      else
        raster_sprite_fast(p, r.left, r.top, r.width, r.height, r.r, r.g, r.b, 0, 0);
      out[path].assign(gpu_get_vram(), gpu_get_vram() + start.size());
    }
    EXPECT_NE(out[0], start);
    EXPECT_EQ(out[1], out[0]);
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

}  // namespace raster_test
