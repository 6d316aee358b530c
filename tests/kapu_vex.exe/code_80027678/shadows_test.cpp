// Drop shadows: the adders' packing (turn, size and mode, ground and
// height), the full list, the ground rules of the two work adders, and the
// quad drawer's depth window, fade, corners, texture cell and link.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace shadows_test {

namespace {

constexpr uint32_t kPlShadowAddAt = 0x8002C794;
constexpr uint32_t kShadowUnderAt = 0x8002C8CC;
constexpr uint32_t kShadowAtPosAt = 0x8002CA10;
constexpr uint32_t kShadowQuadAt = 0x8002CBDC;

// An entry is six halfwords, 12 bytes in all: x, ground y, z, then corner angle and heading packed
// at +6, mode and size packed at +8, and the height at +10. The count is a separate word.
constexpr uint32_t kList = 0x800ACE00;
constexpr uint32_t kCount = 0x800987D8;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPosRec = 0x80160900;

// A 3 x 3 room with a flat square under the middle at ground y -2945 (the
// flat value 0xF700), and a work standing in that square.
class ShadowAddTest : public port_test::RoomTest {
 protected:
  ShadowAddTest() { room(64, 64, 3, 3); }
  // Writes just the four fields these cases vary. World y grows downward, so y -3000 stands 55
  // above the ground at -2945.
  void work(int32_t y, uint32_t facing = 0, uint32_t turn = 0, uint32_t on_carrier = 0) {
    put_svector(kWork + 20, 768, y, 768);
    poke16(kWork + 86, facing);
    poke8(kWork + 118, on_carrier);
    poke16(kWork + 278, turn);
  }
  // The halfwords come back zero-extended, so a negative coordinate has to be compared as its low
  // 16 bits, such as 0xFFFF & -2945.
  std::vector<uint32_t> entry(uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 6; ++k) out.push_back(peek16(kList + 12 * n + 2 * k));
    return out;
  }
};

// The halfword at +6 is (angle / 64) in the top four bits over a 12-bit heading: 512 / 64 = 8 with
// 0x123 gives 0x8123, while 1024 / 64 = 16 wraps to 0. The one at +8 is the mode in the top two
// bits over the size: mode 2 with 300 (0x12C) gives 0x812C.
TEST_F(ShadowAddTest, EntriesPackTurnSizeAndMode) {
  square(1, 1, 0xF700);
  struct add_case {
    const char* name;
    uint32_t at;
    uint32_t facing, turn, size, angle, mode;
    uint32_t e6, e8;
  };
  // Mode 7 keeps its low two bits, 3, hence 0xC028 for size 40. Size 16389 is 0x4005, whose bit 14
  // lands in the mode field. Facing 0x100 less turn 0x300 is -0x200, which is 0xE00 in twelve
  // bits.
  const add_case cases[] = {
      {"angle 512 stores 8", kShadowUnderAt, 0x123, 0, 300, 512, 2, 0x8123, 0x812C},
      {"angle 1024 stores 0", kShadowUnderAt, 0x123, 0, 300, 1024, 0, 0x0123, 300},
      {"mode argument & 3", kShadowUnderAt, 0, 0, 40, 64, 7, 0x1000, 0xC028},
      {"size 16384 spills into the mode", kShadowUnderAt, 0, 0, 16384 + 5, 0, 0, 0, 0x4005},
      {"facing 0x100 less turn 0x300", kPlShadowAddAt, 0x100, 0x300, 10, 0, 1, 0x0E00, 0x400A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from 3 shows that the new entry goes at the index the old count names and that the
    // count then moves to 4.
    poke32(kCount, 3);
    work(-3000, c.facing, c.turn);
    call(c.at, kWork, c.size, c.angle, c.mode);
    EXPECT_EQ(peek32(kCount), 4u);
    EXPECT_EQ(entry(3), (std::vector<uint32_t>{768, 0xFFFF & uint32_t(-2945), 768, c.e6, c.e8, 55}));
  }
}

// The mode is 5 & 3 = 1, so +8 holds 0x4000 | 200 = 0x40C8. The last argument is the heading here,
// and 0x1ABC loses its top digit under the corner angle 8, giving 0x8ABC.
TEST_F(ShadowAddTest, ABarePositionTakesItsModeFromTheFourthHalfword) {
  square(1, 1, 0xF700);
  put_svector(kPosRec, 768, -3000, 768);
  poke16(kPosRec + 6, 5);
  call(kShadowAtPosAt, kPosRec, 200, 512, 0x1ABC);
  EXPECT_EQ(entry(0), (std::vector<uint32_t>{768, 0xFFFF & uint32_t(-2945), 768, 0x8ABC, 0x40C8, 55}));
  EXPECT_EQ(peek32(kCount), 1u);
}

TEST_F(ShadowAddTest, TheSixtyFifthRequestIsDropped) {
  poke32(kCount, 64);
  // The list holds 64 entries of 12 bytes. The fill runs one entry further, so a 65th entry
  // written past the end would show up.
  fill(kList, 12 * 64 + 12, 0x3C);
  work(0, 0, 0, 1);
  for (uint32_t at : {kPlShadowAddAt, kShadowUnderAt}) call(at, kWork, 1, 2, 3);
  call(kShadowAtPosAt, kPosRec, 1, 2, 3);
  EXPECT_EQ(peek32(kCount), 64u);
  EXPECT_EQ(bytes(kList, 12 * 64 + 12), std::vector<uint8_t>(12 * 64 + 12, 0x3C));
}

// The stored height is ground minus own y: -2945 - (-3000) = 55. With the work at y 0 the ground
// lies above it. One adder then falls back to the work's own y and height 0, the other keeps the
// ground and stores -2945.
TEST_F(ShadowAddTest, GroundRulesOfTheWorkAdders) {
  square(1, 1, 0xF700);
  struct ground_case {
    const char* name;
    uint32_t at;
    int32_t y;
    uint32_t on_carrier;
    int32_t ground, height;
  };
  const ground_case cases[] = {
      {"standing on a work: own y, height 0", kPlShadowAddAt, -3000, 1, -3000, 0},
      {"standing on a work (never above)", kShadowUnderAt, -3000, 1, -3000, 0},
      {"ground below", kShadowUnderAt, -3000, 0, -2945, 55},
      {"query above the work: own y", kShadowUnderAt, 0, 0, 0, 0},
      {"query above the work: negative height", kPlShadowAddAt, 0, 0, -2945, -2945},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke32(kCount, 0);
    work(c.y, 0, 0, c.on_carrier);
    call(c.at, kWork, 8, 0, 0);
    // Signed reads, since both the ground and the height can be negative.
    EXPECT_EQ(peek_s16(kList + 2), c.ground);
    EXPECT_EQ(peek_s16(kList + 10), c.height);
  }
}

// The drawer with a view looking straight down: world (x, y, z) is seen at
// view (x, z, 1000 - y), so the ground y = 0 projects exactly (H 1000).
class ShadowQuadTest : public port_test::DrawTest {
 protected:
  // The drawer is called directly on one entry. It takes the position and the mode at +6 from
  // memory; size, corner angle, heading and height come as arguments.
  static constexpr uint32_t kEntry = 0x800ACE00;
  ShadowQuadTest() {
    put_view(1000);
    for (const char* name : {"rsin", "rcos"}) {
      bool sine = name[1] == 's';
      answer_import(name, [sine](const port_test::import_call& c) {
        double a = double(int32_t(c.args[0])) * 2 * M_PI / 4096;
        return uint32_t(int32_t(std::lround(4096 * (sine ? std::sin(a) : std::cos(a)))));
      });
    }
  }
  // Rows (1, 0, 0), (0, 0, 1), (0, -1, 0); translation z both for the
  // centre's test (0x1F800030) and for the corners (the view's own).
  void put_view(int32_t tz) {
    // All nine halfwords are cleared first, then elements 0, 5 and 7 get the three nonzero entries
    // of the rows.
    for (uint32_t i = 0; i < 9; ++i) poke16(kSpView + 2 * i, 0);
    poke16(kSpView + 0, 4096);
    poke16(kSpView + 10, 4096);
    poke16(kSpView + 14, uint32_t(-4096));
    put_words(kSpView + 20, {0, 0, uint32_t(tz)});
    put_words(0x1F800030, {0, 0, uint32_t(tz)});
  }
  void entry(int32_t x, int32_t y, int32_t z, uint32_t mode) {
    put_words(kEntry, {xy(x, y), uint32_t(z & 0xFFFF) | mode << 16});
  }
};

// Each offset is 100 * sin or cos of 45 degrees, 70.7, rounded down: -71 on the negative side and
// 70 on the positive. Corners 2 and 3 are corners 1 and 0 negated, which is why corner 3 has x 71
// and not 70.
TEST_F(ShadowQuadTest, ASquareShadowIsAFullPacket) {
  entry(0, 0, 0, 0);
  // The 0xEE pattern shows which bytes the drawer leaves alone: the upper halves of the last two
  // texture words stay 0xEEEE.
  fill(kPrimArea, 40, 0xEE);
  call(kShadowQuadAt, kEntry, 100, 512, 0, 10);
  EXPECT_EQ(words(kPrimArea, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x2E808080, xy(-71, 70), 0x3EF4E0E0, xy(70, 70),
                                   0x0045E0FF, xy(-70, -70), 0xEEEEFFE0, xy(71, -70), 0xEEEEFFFF}));
  // The entry index is the depth over 8: 1000 / 8 = 125.
  EXPECT_EQ(linked(125), std::vector<uint32_t>{kPrimArea});
}

TEST_F(ShadowQuadTest, HeightFadesTheGreyAndStopsAt576) {
  struct height_case {
    int32_t height;
    uint32_t colour;  // 0: not drawn
  };
  // Up to height 64 the grey is full, 0x80. Beyond that it loses one step per 4 units: at 320,
  // (320 - 64) / 4 = 64 leaves 0x40, and at 576 nothing is left. A negative height counts as full
  // grey.
  const height_case cases[] = {{577, 0},           {576, 0x2E000000}, {63, 0x2E808080},
                               {64, 0x2E808080},   {320, 0x2E404040}, {-40, 0x2E808080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // Each pass starts again at the same packet address with an empty ordering table, so the link
    // check sees this pass's packet alone.
    poke32(kSpPrimNext, kPrimArea);
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    fill(kPrimArea, 40, 0xEE);
    entry(0, 0, 0, 1);
    call(kShadowQuadAt, kEntry, 100, 512, 0, uint32_t(c.height));
    // The 40 bytes are carved before the height is tested, so a shadow that is too high still uses
    // up packet memory.
    EXPECT_EQ(prim_bytes(), 40u) << "the memory is taken either way";
    if (c.colour == 0) {
      EXPECT_TRUE(used_entries().empty());
      EXPECT_EQ(peek32(kPrimArea + 4), 0xEEEEEEEEu);
    } else {
      EXPECT_EQ(peek32(kPrimArea + 4), c.colour);
      EXPECT_EQ(linked(125), std::vector<uint32_t>{kPrimArea});
      // Mode 1 takes the cell at u 192..223.
      EXPECT_EQ(peek16(kPrimArea + 12), 0xE0C0u);
      EXPECT_EQ(peek16(kPrimArea + 20), 0xE0DFu);
      EXPECT_EQ(peek16(kPrimArea + 28), 0xFFC0u);
      EXPECT_EQ(peek16(kPrimArea + 36), 0xFFDFu);
    }
  }
}

TEST_F(ShadowQuadTest, DepthWindowTakesNoMemoryOutside) {
  struct depth_case {
    int32_t tz;
    bool drawn;
  };
  // The window works on a quarter of the depth: 188 / 4 = 47 is too near and 192 / 4 = 48 is
  // drawn; 3584 is drawn and 3585 is too far. Unlike the height limit, this test comes before the
  // carve.
  const depth_case cases[] = {{188, false}, {192, true}, {4 * 3584, true}, {4 * 3584 + 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    poke32(kSpPrimNext, kPrimArea);
    put_view(c.tz);
    entry(0, 0, 0, 0);
    call(kShadowQuadAt, kEntry, 10, 512, 0, 0);
    EXPECT_EQ(prim_bytes(), c.drawn ? 40u : 0u);
  }
}

TEST_F(ShadowQuadTest, CornerAngleZeroIsDegenerateAndLevelOneDoubles) {
  entry(0, 0, 0, 0);
  // With corner angle 0, corners 0 and 1 share one direction, so both land at (0, 100) and their
  // negatives at (0, -100).
  call(kShadowQuadAt, kEntry, 100, 0, 0, 0);
  EXPECT_EQ(peek32(kPrimArea + 8), xy(0, 100));
  EXPECT_EQ(peek32(kPrimArea + 16), xy(0, 100));
  EXPECT_EQ(peek32(kPrimArea + 24), xy(0, -100));
  EXPECT_EQ(peek32(kPrimArea + 32), xy(0, -100));
  // Level 1: the centre (10, 0, 20) and the offsets double; the corners use
  // the view's own translation (x 300 here), the depth test 0x1F800030.
  poke8(kSpLevel, 1);
  entry(10, 0, 20, 0);
  // This moves the view's own translation only. The one at 0x1F800030 keeps z 1000, so the depth
  // test still passes.
  poke32(kSpView + 20, 300);
  call(kShadowQuadAt, kEntry, 100, 1024, 0, 0);
  // Heading 0 -/+ 1024: corner 0 at (-200, 0) from the centre, corner 1 at (200, 0).
  EXPECT_EQ(peek32(kPrimArea + 48), xy(300 + 20 - 200, 40));
  EXPECT_EQ(peek32(kPrimArea + 56), xy(300 + 20 + 200, 40));
  // Negating corners 1 and 0 swaps left and right, so corner 2 falls on corner 0 and corner 3 on
  // corner 1: a flat line.
  EXPECT_EQ(peek32(kPrimArea + 64), xy(300 + 20 - 200, 40));
  EXPECT_EQ(peek32(kPrimArea + 72), xy(300 + 20 + 200, 40));
}

}  // namespace

}  // namespace shadows_test
