// Hand fixtures of the command decoder and the rasterizer: VRAM before, the
// command words, and every pixel that must differ afterwards (all others
// must keep their old value). Each runs on both rasterizer paths.
#include <string>
#include <vector>

#include "tests/devices/gpu/gpu_fixture.h"

namespace gp0_fixtures_test {

using namespace gpu_test;

namespace {

// Draws small command sequences on both rasterizer paths and compares the whole of VRAM with a
// hand-made picture. A fixture holds the pixels written first, the words to execute and the pixels
// that must differ afterwards; span and the + operators join such lists. For each path the test
// resets the GPU, writes the first pixels, copies VRAM, lays the later pixels over the copy and
// only then executes the words. A pixel the words change without a fixture listing it therefore
// fails just as a wrong colour does.
struct pixel_value {
  uint32_t x, y;
  uint16_t value;
};
using pixels = std::vector<pixel_value>;

// Pixels x0..x1 of row y, all of one value.
pixels span(uint32_t x0, uint32_t x1, uint32_t y, uint16_t value) {
  // Both ends are included, so span(0, 15, 2, v) gives 16 pixels and span(0, 0, 73, v) gives one.
  // With x1 below x0 the list stays empty.
  pixels out;
  for (uint32_t x = x0; x <= x1; ++x) out.push_back({x, y, value});
  return out;
}
// The left list is taken by value and extended, so the operands in the table stay as they are. A
// bare braced list cannot stand beside a +, which is why the table spells out pixels{...} there.
pixels operator+(pixels a, const pixels& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rows are filled by position, so a new field belongs at the end with a default, as `trace` has,
// or each row must change. The words go straight to the command decoder, without a packet header
// or an ordering table.
struct fixture {
  const char* name;
  pixels before;
  std::vector<uint32_t> words;
  pixels after;
  // Applied anew for each run, so a row that leaves it out runs with the trace off even after a
  // row that turned it on.
  bool trace = false;
};

// E1 with the given semi-transparency mode, texture depth and dither.
constexpr uint32_t e1(uint32_t mode, uint32_t depth = 0, uint32_t dither = 0, uint32_t page_x = 0) {
  // The fields are not masked: a mode above 3 would run into the depth at bit 7. Examples: e1(1)
  // is 0xE1000020, e1(0, 2) is 0xE1000100 and e1(0, 0, 1) is 0xE1000200. Arguments left out are
  // written as 0, so a row that changes only the mode also sets depth, dither and page back to 0.
  return 0xE1u << 24 | dither << 9 | depth << 7 | mode << 5 | page_x;
}
// A 1 x 1 rectangle (untextured unless `textured`).
std::vector<uint32_t> dot(uint32_t command, int32_t x, int32_t y, uint32_t r, uint32_t g = 0,
                          uint32_t b = 0) {
  // Two words with no size word, so the command must be one of the fixed 1 x 1 rectangles, such as
  // 0x68 or its semi-transparent form 0x6A. A textured command would need a third word.
  return {cmd(command, r, g, b), vtx(x, y)};
}
// Joins command words the same way, so a row can put a state word before each dot; the order of
// the operands is the order of execution.
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Dither of (8, 13, 4): red shows d >= 0, green d = 3, blue never changes.
constexpr uint16_t kDitherLow = 0x0020, kDitherMid = 0x0021, kDitherTop = 0x0041;

// Colours lose their low three bits per channel, so (8, 16, 24) is stored as 1 | 2 << 5 | 3 << 10
// = 0x0C41. In the blend row red 10 and 20 average to 15, 30 + 31 stops at 31, 10 - 20 stops at 0,
// and 30 plus a quarter of 31 stops at 31. Modulation divides by 128: 31 * 64 / 128 gives 15,
// while 31 * 255 / 128 stops at 31.
const fixture kFixtures[] = {
    {"fill at x 5 width 10 covers columns 0-15",
     {{16, 2, 0x1111}},
     {cmd(0x02, 8, 16, 24), 0x00020005, 0x0001000A},
     span(0, 15, 2, 0x0C41)},
    {"fill of width 0x3FF covers the whole row",
     {},
     {cmd(0x02, 8), 0x00030064, 0x000103FF},
     span(0, 1023, 3, 0x0001)},
    {"black fill is magenta under the trace",
     {},
     {cmd(0x02), 0x00040000, 0x00010010},
     span(0, 15, 4, 0x7C1F),
     true},
    {"black fill is black without the trace",
     span(0, 15, 4, 0x1234),
     {cmd(0x02), 0x00040000, 0x00010010},
     span(0, 15, 4, 0x0000)},
    {"polyline of three vertices takes five words",
     {},
     {cmd(0x48, 255, 255, 255), vtx(0, 10), vtx(3, 10), vtx(3, 12), 0x55555555, cmd(0x02, 8),
      0x00140000, 0x00010001},
     span(0, 3, 10, 0x7FFF) + pixels{{3, 11, 0x7FFF}, {3, 12, 0x7FFF}} + span(0, 15, 20, 0x0001)},
    {"line from (3,1) to (0,0)",
     {},
     {cmd(0x40, 255, 255, 255), vtx(3, 1), vtx(0, 0)},
     {{3, 1, 0x7FFF}, {2, 1, 0x7FFF}, {1, 0, 0x7FFF}, {0, 0, 0x7FFF}}},
    {"line from (0,0) to (3,1)",
     {},
     {cmd(0x40, 255, 255, 255), vtx(0, 0), vtx(3, 1)},
     {{0, 0, 0x7FFF}, {1, 0, 0x7FFF}, {2, 1, 0x7FFF}, {3, 1, 0x7FFF}}},
    {"segment with dx 1500 is skipped and the next starts at its end",
     {},
     {cmd(0x48, 255, 255, 255), vtx(-700, 30), vtx(800, 30), vtx(800, 32), 0x55555555},
     {{800, 30, 0x7FFF}, {800, 31, 0x7FFF}, {800, 32, 0x7FFF}}},
    {"gouraud line interpolates and truncates",
     {},
     {cmd(0x50, 0), vtx(0, 40), rgb(24, 0, 0), vtx(3, 40)},
     {{0, 40, 0x0000}, {1, 40, 0x0001}, {2, 40, 0x0002}, {3, 40, 0x0003}}},
    {"offset 0x7FF is -1",
     {},
     {0xE50007FF, cmd(0x68, 8), vtx(5, 40)},
     {{4, 40, 0x0001}}},
    {"overlapping move copies the old pixels",
     {{0, 50, 1}, {1, 50, 2}, {2, 50, 3}, {3, 50, 4}},
     {cmd(0x80), 0x00320000, 0x00320002, 0x00010004},
     {{2, 50, 1}, {3, 50, 2}, {4, 50, 3}, {5, 50, 4}}},
    {"a textured polygon's page stays for the next rectangle",
     {{512, 0, 0x1234}, {0, 0, 0x0FFF}},
     {cmd(0x24), vtx(9, 9), tex(0, 0), vtx(9, 9), tex(0, 0, 0x0108), vtx(9, 9), tex(0, 0),
      cmd(0x65), vtx(0, 60), tex(0, 0), 0x00010001},
     {{0, 60, 0x1234}}},
    {"untextured 0x21 triangle is drawn in mid grey",
     {},
     {cmd(0x21, 255, 0, 0), vtx(0, 70), vtx(4, 70), vtx(0, 74)},
     span(0, 3, 70, 0x4210) + span(0, 2, 71, 0x4210) + span(0, 1, 72, 0x4210) +
         span(0, 0, 73, 0x4210)},
    {"triangle (0,0) (4,0) (0,4) draws ten pixels",
     {},
     {cmd(0x20, 8, 16, 24), vtx(0, 0), vtx(4, 0), vtx(0, 4)},
     span(0, 3, 0, 0x0C41) + span(0, 2, 1, 0x0C41) + span(0, 1, 2, 0x0C41) +
         span(0, 0, 3, 0x0C41)},
    {"quad halves draw each pixel of its square once",
     {},
     {e1(1), cmd(0x2A, 8), vtx(0, 80), vtx(4, 80), vtx(0, 84), vtx(4, 84)},
     span(0, 3, 80, 1) + span(0, 3, 81, 1) + span(0, 3, 82, 1) + span(0, 3, 83, 1)},
    {"modulation by 128, 255 and 64",
     {{0, 0, 0x001F}},
     {e1(0, 2), cmd(0x6C, 128), vtx(0, 90), tex(0, 0), cmd(0x6C, 255), vtx(1, 90), tex(0, 0),
      cmd(0x6C, 64), vtx(2, 90), tex(0, 0)},
     {{0, 90, 0x001F}, {1, 90, 0x001F}, {2, 90, 0x000F}}},
    {"blend modes at their limits",
     {{0, 100, 10}, {1, 100, 30}, {2, 100, 10}, {3, 100, 30}},
     std::vector<uint32_t>{e1(0)} + dot(0x6A, 0, 100, 20 << 3) + std::vector<uint32_t>{e1(1)} +
         dot(0x6A, 1, 100, 31 << 3) + std::vector<uint32_t>{e1(2)} + dot(0x6A, 2, 100, 20 << 3) +
         std::vector<uint32_t>{e1(3)} + dot(0x6A, 3, 100, 31 << 3),
     {{0, 100, 15}, {1, 100, 31}, {2, 100, 0}, {3, 100, 31}}},
    // A screen fade's rectangle at level 159 (19 on every 5-bit channel)
    // over a row of colours, across more than one chunk of the fast path:
    // each channel loses 19 on its own, down to 0, and the stored bit 15
    // gives way to the rectangle's; the pixels beside it keep theirs.
    {"subtractive rectangle takes its colour off every channel",
     {{2, 160, 0x7FFF}, {3, 160, 0x6144}, {4, 160, 0x1CF5}, {5, 160, 0x2686}, {6, 160, 0x7C1F},
      {7, 160, 0xFFFF}, {8, 160, 0x0000}, {9, 160, 0x4A52}, {10, 160, 0x5294}, {11, 160, 0x03E0},
      {12, 160, 0x7C00}, {13, 160, 0x7FFF}},
     {e1(2), cmd(0x62, 159, 159, 159), vtx(3, 160), 0x0001000A},
     {{3, 160, 0x1400}, {4, 160, 0x0002}, {5, 160, 0x0020}, {6, 160, 0x300C}, {7, 160, 0x318C},
      {8, 160, 0x0000}, {9, 160, 0x0000}, {10, 160, 0x0421}, {11, 160, 0x0180},
      {12, 160, 0x3000}}},
    {"check mask keeps masked pixels, set mask marks drawn ones",
     {{0, 110, 0x8000}},
     std::vector<uint32_t>{0xE6000002} + dot(0x68, 0, 110, 8) + dot(0x68, 1, 110, 8) +
         std::vector<uint32_t>{0xE6000001} + dot(0x68, 2, 110, 8),
     {{1, 110, 0x0001}, {2, 110, 0x8001}}},
    {"texture window mask 1 maps u 8 to 0",
     {{0, 0, 0x0001}, {8, 0, 0x0002}},
     {e1(0, 2), 0xE2000001, cmd(0x6D), vtx(0, 120), tex(8, 0)},
     {{0, 120, 0x0001}}},
    {"dither of a gouraud quad",
     {},
     {e1(0, 0, 1), cmd(0x38, 8, 13, 4), vtx(0, 0), rgb(8, 13, 4), vtx(4, 0), rgb(8, 13, 4),
      vtx(0, 4), rgb(8, 13, 4), vtx(4, 4)},
     pixels{{0, 0, kDitherLow}, {1, 0, kDitherMid}, {2, 0, kDitherLow}, {3, 0, kDitherMid},
            {0, 1, kDitherMid}, {1, 1, kDitherLow}, {2, 1, kDitherTop}, {3, 1, kDitherLow},
            {0, 2, kDitherLow}, {1, 2, kDitherMid}, {2, 2, kDitherLow}, {3, 2, kDitherMid},
            {0, 3, kDitherTop}, {1, 3, kDitherLow}, {2, 3, kDitherMid}, {3, 3, kDitherLow}}},
    {"palette entry 0x0000 is transparent, 0x8000 is black",
     {{0, 0, 0x0010}, {0, 500, 0x0000}, {1, 500, 0x8000}, {0, 130, 0x1234}, {1, 130, 0x1234}},
     {cmd(0x6D), vtx(0, 130), tex(0, 0, clut(0, 500)), cmd(0x6D), vtx(1, 130),
      tex(1, 0, clut(0, 500))},
     {{1, 130, 0x8000}}},
    {"8-bit texels pick their byte",
     {{0, 0, 0x0302}, {2, 200, 0x0111}, {3, 200, 0x0222}},
     {e1(0, 1), cmd(0x6D), vtx(0, 140), tex(0, 0, clut(0, 200)), cmd(0x6D), vtx(1, 140),
      tex(1, 0, clut(0, 200))},
     {{0, 140, 0x0111}, {1, 140, 0x0222}}},
    {"copy into VRAM wraps at column 1024",
     {},
     {cmd(0xA0), 0x009603FC, 0x00010008, 0x00020001, 0x00040003, 0x00060005, 0x00080007},
     {{1020, 150, 1}, {1021, 150, 2}, {1022, 150, 3}, {1023, 150, 4}, {0, 150, 5}, {1, 150, 6},
      {2, 150, 7}, {3, 150, 8}}},
    {"rectangle clipped to the drawing area",
     {},
     {0xE3000000 | 2 << 10 | 2, 0xE4000000 | 3 << 10 | 3, cmd(0x70, 8), vtx(0, 0)},
     span(2, 3, 2, 1) + span(2, 3, 3, 1)},
};

class Gp0Fixtures : public GpuTest {};

// All rows run inside one test, so the fixture's constructor runs only once; whatever a row may
// change has to be put back inside the loop.
TEST_F(Gp0Fixtures, EachFixtureGivesItsPixelsOnBothPaths) {
  for (const fixture& f : kFixtures) {
    for (raster_path path : kBothPaths) {
      // Comes before the pixels are written, because the reset clears VRAM. It also drops the
      // drawing state of the previous run, such as the offset of -1 or the mask flags, which would
      // otherwise shift or mark the next drawing.
      gpu_reset();
      gpu_set_trace(f.trace);
      raster_set_path(path);
      for (const pixel_value& p : f.before) set_pixel(p.x, p.y, p.value);
      // Copied after the first pixels are in place and before the words run, so the first pixels
      // are expected to survive unless the row lists a new value for them.
      std::vector<uint16_t> expected(gpu_get_vram(), gpu_get_vram() + kGpuVramWidth * kGpuVramHeight);
      // Rows of VRAM follow one another, so pixel (0, 150) is element 150 * 1024 = 153600. If a
      // row lists a pixel twice, the later value counts.
      for (const pixel_value& p : f.after) expected[p.y * kGpuVramWidth + p.x] = p.value;
      run(f.words);
      int wrong = 0;
      // Stops after eight wrong pixels per run; a misplaced fill would otherwise report thousands.
      // The next path and the next row still run.
      for (uint32_t i = 0; i < expected.size() && wrong < 8; ++i) {
        if (gpu_get_vram()[i] == expected[i]) continue;
        ++wrong;
        ADD_FAILURE() << f.name << " (" << path_name(path) << "): pixel (" << i % kGpuVramWidth
                      << "," << i / kGpuVramWidth << ") is 0x" << std::hex << gpu_get_vram()[i]
                      << ", expected 0x" << expected[i];
      }
    }
  }
}

}  // namespace

}  // namespace gp0_fixtures_test
