#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace map_select_test {

namespace {

using port_test::import_call;

constexpr uint32_t kMarkAll = 0x80020A4C;
constexpr uint32_t kMarkView = 0x80020BB4;
constexpr uint32_t kMarkColumns = 0x80021258;
constexpr uint32_t kMarkRows = 0x80021548;
constexpr uint32_t kViewTest = 0x80021834;
constexpr uint32_t kSiteNearListLoad = 0x80431D5C;  // the near list drawer's first block
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kSquares = 0x80110000;
constexpr uint32_t kVector = 0x80108000;
constexpr uint32_t kNearBox = 0x1F800100;
constexpr uint32_t kSlopeA = 0x1F800108;
constexpr uint32_t kSlopeB = 0x1F80010A;
constexpr uint32_t kYaw = 0x800A3A12;
constexpr uint32_t kPitch = 0x800A3A10;
constexpr uint32_t kTargetX = 0x800A39A0;
constexpr uint32_t kTargetZ = 0x800A39A8;
constexpr uint32_t kFarLimits = 0x80097C78;
constexpr uint32_t kFarLimitsAlt = 0x80097C84;
constexpr uint32_t kSiteLoadXY = 0x80431BBC;  // the square test's first block

class MapSelectTest : public port_test::RenderTest {
 protected:
  MapSelectTest() {
    rotation_identity();
    answer_import("func_8001782C", [](const import_call&) { return 0u; });
    answer_import("rsin", [this](const import_call& c) { return sine(c.args[0]); });
    answer_import("rcos", [this](const import_call& c) { return sine(c.args[0] + 1024); });
  }

  // The console's sine table, with single entries replaced by a test.
  uint32_t sine(uint32_t a) {
    a &= 4095;
    auto it = sines.find(a);
    if (it != sines.end()) return uint32_t(it->second);
    return uint32_t(int32_t(std::lround(4096.0 * std::sin(a * 2 * M_PI / 4096))));
  }
  std::map<uint32_t, int32_t> sines;

  // A grid whose squares all hold distinct cell numbers:
  // 1 + (sz - z0) * width + (sx - x0).
  void numbered_grid(uint32_t x0, uint32_t z0, uint32_t width, uint32_t depth) {
    grid(x0, z0, width, depth, kSquares);
    for (uint32_t i = 0; i < width * depth; ++i) poke16(kSquares + 2 * i, i + 1);
  }
  // The squares whose cells are marked in either set.
  std::set<std::pair<int, int>> marked_squares(uint32_t x0, uint32_t z0, uint32_t width,
                                               uint32_t depth) {
    std::set<std::pair<int, int>> out;
    for (uint32_t i = 0; i < width * depth; ++i)
      if (marked(kVisFar, i + 1) || marked(kVisNear, i + 1))
        out.insert({int(x0 + i % width), int(z0 + i / width)});
    return out;
  }
  // How many squares were tested (runs of the test's first block).
  size_t squares_tested() {
    size_t n = 0;
    for (const auto& c : calls_of("port_asm_run")) n += c.args[0] == kSiteLoadXY;
    return n;
  }
  // Everything passes the test: far ahead, no far limit.
  void everything_visible() {
    translation(0, 0, 20000);
    poke16(kFarLimit, 0xFFFF);
  }
};

// One square seen at (xv, zv): identity rotation, the translation places it.
struct view_case {
  const char* what;
  int32_t xv, zv;
  int16_t margin;
  uint16_t split;
  bool near, far;
};

TEST_F(MapSelectTest, ACellIsMarkedByItsDepthAndSideLimits) {
  const view_case cases[] = {
      {"depth / 4 one below the far limit", 0, 3999, 0, 1024, false, true},
      {"depth / 4 at the far limit", 0, 4000, 0, 1024, false, false},
      {"right at the side limit", 165, 400, 0, 1024, true, false},
      {"right past the side limit", 166, 400, 0, 1024, false, false},
      {"left at the side limit", -165, 400, 0, 1024, true, false},
      {"left past the side limit", -166, 400, 0, 1024, false, false},
      {"behind within the margin", 800, -2000, 800, 1024, true, false},
      {"behind past the margin", 801, -2000, 800, 1024, false, false},
      {"depth equal to the split", 0, 1024, 0, 1024, false, true},
      {"depth one below the split", 0, 1023, 0, 1024, true, false},
      {"split 0: depth 0 is far", 0, 0, 0, 0, false, true},
      {"split 0: depth -1 is near", 0, -1, 0, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kVisFar, 512, 0);
    poke16(kFarLimit, 1000);
    poke16(kSplit, c.split);
    poke32(kGrid + 12, kCells);
    poke16(kCells + 12 * 37 + 2, 0xFF80);  // cell 37's y: -128
    put_words(kVector, {0, uint32_t(uint16_t(c.margin)) << 16});
    translation(c.xv, 0, c.zv);
    call(kViewTest, 3, 4, 37, kVector);
    EXPECT_EQ(peek_s16(kVector + 2), -128);
    EXPECT_EQ(marked(kVisNear, 37), c.near);
    EXPECT_EQ(marked(kVisFar, 37), c.far);
    EXPECT_EQ(peek32(kVisFar + 4), c.far ? 0x04000000u : 0u);  // bit of cell 37: 31 - 5
  }
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(MapSelectTest, AVisibleFlatSquareIsDrawnAtOnceAtItsHeight) {
  poke16(kFarLimit, 1000);
  // Square (70, 71) has its centre at x 3328, z 3840; seen 400 ahead.
  put_words(kVector, {3328, 3840});
  translation(-3328, 0, 400 - 3840);
  call(kViewTest, 70, 71, 0xFFFF8305u, kVector);
  EXPECT_EQ(peek_s16(kVector + 2), -384);  // bits 8-12 = 3
  // Near the eye: queued for the near drawer.
  EXPECT_EQ(peek32(kNearCount), 1u);
  EXPECT_EQ(peek32(0x800BBE50), 0x46478305u);
  EXPECT_EQ(words(kVisFar, 128), std::vector<uint32_t>(128, 0));
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(MapSelectTest, ModeOneTestsEverySquareOfTheGrid) {
  grid(64, 64, 3, 2, kSquares);
  // Row 64: empty, cell 5, a flat square; row 65: cells 7, 0, 9.
  const uint16_t values[] = {0, 5, 0x8100, 7, 0, 9};
  for (uint32_t i = 0; i < 6; ++i) poke16(kSquares + 2 * i, values[i]);
  translation(0, 0, 2000);
  poke16(kFarLimit, 3584);
  poke16(kSplit, 0);
  poke32(kNearCount, 5);
  poke8(0x800C0DC4, 0x17);
  call(kMarkAll);
  EXPECT_EQ(peek32(kNearCount), 0u);
  EXPECT_TRUE(marked(kVisFar, 5));
  EXPECT_TRUE(marked(kVisFar, 7));
  EXPECT_TRUE(marked(kVisFar, 9));
  EXPECT_EQ(squares_tested(), 4u);
  // The flat square (depth 2256) took the fog offset of depth band 4.
  EXPECT_EQ(peek32(0x1F800138), 0x170000u);
  EXPECT_TRUE(address_calls.empty());
  ASSERT_EQ(calls_of("func_8001782C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001782C")[0].args[0], kVisFar);
  EXPECT_EQ(calls_of("func_8001782C")[0].args[1], kVisNear);
  // The selection leaves the unscaled translation in the engine.
  EXPECT_EQ(gte_read_control(5), 0u);
  EXPECT_EQ(gte_read_control(7), 2000u);
}

TEST_F(MapSelectTest, AnEmptyGridStillHandsOverTheSetsAndDrawsTheNearList) {
  grid(64, 64, 0, 0, kSquares);
  // The hand-over queues one near square, which the near drawer then draws.
  answer_import("func_8001782C", [this](const import_call&) {
    poke32(kNearCount, 1);
    poke32(0x800BBE50, 0x40408000);
    return 0u;
  });
  call(kMarkAll);
  EXPECT_EQ(squares_tested(), 0u);
  EXPECT_EQ(calls_of("func_8001782C").size(), 1u);
  size_t near_drawn = 0;
  for (const auto& c : calls_of("port_asm_run")) near_drawn += c.args[0] == kSiteNearListLoad;
  EXPECT_EQ(near_drawn, 1u);
  EXPECT_TRUE(address_calls.empty());
}

// The view selection's far limit, near box and far point; the grid is empty
// so only the stored values show.
struct box_case {
  const char* what;
  int32_t pitch_sine;
  uint8_t flags;
  uint8_t level;
  uint16_t far_limit;
  int16_t x_lo, z_lo, x_hi, z_hi;
};

TEST_F(MapSelectTest, TheViewSelectionSetsItsFarLimitAndNearBox) {
  const box_case cases[] = {
      {"pitch sine 351: no margin", 351, 0, 1, 1664, 61, 61, 67, 67},
      {"pitch sine -351", -351, 0, 0, 3584, 61, 61, 67, 67},
      {"pitch sine 352: one square more", 352, 0, 2, 768, 60, 60, 68, 68},
      {"pitch sine -4000: eleven more, clamped to the grid", -4000, 4, 1, 1500, 58, 58, 76, 76},
      {"second table by the room flag", 0, 4, 2, 700, 61, 61, 67, 67},
  };
  put_words(kFarLimits, {0x11110E00, 0x11110680, 0x11110300});
  put_words(kFarLimitsAlt, {3000, 1500, 700});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid(58, 58, 18, 18, kSquares);  // all empty
    fill(kSquares, 2 * 18 * 18, 0);
    poke8(kRoomFlags, c.flags);
    poke8(kLevel, c.level);
    poke16(kPitch, 100);
    sines[100] = c.pitch_sine;
    put_words(kTargetX, {uint32_t(-255), 0, 255});  // both within square 0's half
    call(kMarkView);
    EXPECT_EQ(peek16(kFarLimit), c.far_limit);
    EXPECT_EQ(peek_s16(kNearBox + 0), c.x_lo);
    EXPECT_EQ(peek_s16(kNearBox + 2), c.z_lo);
    EXPECT_EQ(peek_s16(kNearBox + 4), c.x_hi);
    EXPECT_EQ(peek_s16(kNearBox + 6), c.z_hi);
  }
}

// The wedge scans: rows for a camera looking along z, columns along x,
// each with its own slopes; the near box's squares are skipped.
TEST_F(MapSelectTest, TheRowScanTestsTheWedgeOutsideTheNearBox) {
  numbered_grid(56, 56, 16, 16);
  everything_visible();
  poke16(kYaw, 0);  // the other side: slope A from 0x1F800108
  poke16(kSlopeA, uint32_t(-6144));
  poke16(kSlopeB, 4096);
  put_words(kNearBox, {61u << 16 | 62, 62u << 16 | 64});  // x 62..63, z 61
  poke16(kEyeX, 0);
  poke16(kEyeZ, 0);
  call(kMarkRows, 58, 70, 60, 63);
  // Row 60 (k 2): x 58..67; row 61 (k 1, -1.5 toward zero): 60..66 without
  // the near box's 62, 63; row 62 (k 0): 61..65.
  std::set<std::pair<int, int>> want;
  for (int x = 58; x <= 67; ++x) want.insert({x, 60});
  for (int x : {60, 61, 64, 65, 66}) want.insert({x, 61});
  for (int x = 61; x <= 65; ++x) want.insert({x, 62});
  EXPECT_EQ(marked_squares(56, 56, 16, 16), want);
  EXPECT_EQ(squares_tested(), want.size());
}

TEST_F(MapSelectTest, TheColumnScanIsTheRowScanWithTheAxesExchanged) {
  numbered_grid(56, 56, 16, 16);
  everything_visible();
  poke16(kYaw, 1024);  // this side: slope A from 0x1F800108 bounds the end
  poke16(kSlopeA, 4096);
  poke16(kSlopeB, uint32_t(-6144));
  put_words(kNearBox, {62u << 16 | 61, 64u << 16 | 62});  // x 61, z 62..63
  call(kMarkColumns, 60, 63, 59, 65);
  // Column 60 (k 2): z 59 (58 clamped)..64 (68 clamped to 65); column 61
  // (k 1): 60..66 clamped to 65, without 62, 63; column 62 (k 0): 61..65.
  std::set<std::pair<int, int>> want;
  for (int z = 59; z <= 64; ++z) want.insert({60, z});
  for (int z : {60, 61, 64}) want.insert({61, z});
  for (int z = 61; z <= 64; ++z) want.insert({62, z});
  EXPECT_EQ(marked_squares(56, 56, 16, 16), want);
  EXPECT_EQ(squares_tested(), want.size());
}

TEST_F(MapSelectTest, TheViewSelectionTestsTheNearBoxAndTheWedgeEachSquareOnce) {
  numbered_grid(48, 48, 32, 32);
  everything_visible();
  put_words(kFarLimits, {0xFFFF, 0xFFFF, 0xFFFF});
  poke16(kYaw, 0);    // looking along z: rows
  poke16(kPitch, 0);  // sine 0: no margin; cosine 4096: far box half size 16
  put_words(kTargetX, {0, 0, 0});
  call(kMarkView);
  // Near box 61..66 in both axes; every square in it is tested once.
  auto got = marked_squares(48, 48, 32, 32);
  for (int z = 61; z <= 66; ++z)
    for (int x = 61; x <= 66; ++x) EXPECT_TRUE(got.count({x, z})) << x << "," << z;
  EXPECT_EQ(squares_tested(), got.size());
  // The wedge adds squares inside the far box only: ez = 8190 / 512 + 64 = 79
  // gives the far box rows 63..79, columns 48..79.
  for (const auto& s : got) {
    bool in_near = s.first >= 61 && s.first <= 66 && s.second >= 61 && s.second <= 66;
    if (!in_near) { EXPECT_GE(s.second, 63) << s.first << "," << s.second; }
  }
}

// The far point uses a sine of 4096 as 4095: from eye x 1, 8193 / 512
// would be square 16 but 8191 / 512 is 15, so the far box starts at column
// 79 - 16 = 63 instead of 64.
TEST_F(MapSelectTest, AWholeSineIsUsedAs4095ForTheFarPoint) {
  numbered_grid(40, 40, 48, 48);
  everything_visible();
  put_words(kFarLimits, {0xFFFF, 0xFFFF, 0xFFFF});
  poke16(kYaw, 1024);  // sine 4096: looking along x, columns
  poke16(kPitch, 0);
  poke16(kEyeX, 1);
  put_words(kTargetX, {uint32_t(-5120), 0, 0});  // near box columns 52..57
  call(kMarkView);
  // Slopes from the directions 768 and 1280: (1567 * 4096 + 4096) / -3785
  // and (-1567 * 4096 + 4096) / -3785.
  EXPECT_EQ(peek_s16(kSlopeA), -1696);
  EXPECT_EQ(peek_s16(kSlopeB), 1694);
  // Column 63 (k -1): rows 61..65.
  auto got = marked_squares(40, 40, 48, 48);
  for (int z = 61; z <= 65; ++z) EXPECT_TRUE(got.count({63, z})) << z;
  for (const auto& s : got) EXPECT_NE(s.first, 62) << s.second;
}

}  // namespace

}  // namespace map_select_test
