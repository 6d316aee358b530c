// The smoke puff: its start by subtype, each row's rise, size and colour
// through the four phases, and the release.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_puff_test {

namespace {

constexpr uint32_t kMainAt = 0x80044C58;
constexpr uint32_t kInitAt = 0x80044C94;
constexpr uint32_t kStateTable = 0x8008A258;
// Three rows of four bytes, one row per behaviour and one byte per phase.
constexpr uint32_t kPhaseRows = 0x80097DE4;

class FxPuffTest : public port_test::FxTest {
 protected:
  FxPuffTest() {
    // State 0 is the start and states 1 to 4 are the phases.
    table(kStateTable, {kInitAt, 0x80044D5C, 0x80044E50, 0x80044F44, 0x80045038});
  }
  uint32_t puff(uint32_t subtype) {
    uint32_t w = spawn72(0x83, subtype, 1);
    put_svector(w + 28, 300, 100, -50);
    return w;
  }
};

struct start_case {
  uint32_t subtype, row;
  int32_t size;
  uint32_t first;
};

// Subtypes 0 to 2 use their own row, and subtype 3 is row 0 at size 128. Anything above falls back
// to row 0 at size 13, and byte +3 is overwritten with the row actually used.
TEST_F(FxPuffTest, StartTakesRowAndSizeFromTheSubtype) {
  // In little-endian order the rows begin with 3, 7 and 11, so the countdown at +11 shows which
  // row was read.
  put_words(kPhaseRows, {0x06050403, 0x0A090807, 0x0E0D0C0B});
  const start_case cases[] = {{0, 0, 13, 3},   {1, 1, 32, 7},  {2, 2, 64, 11},
                              {3, 0, 128, 3},  {4, 0, 13, 3},  {200, 0, 13, 3}};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    uint32_t w = puff(c.subtype);
    // Bits already set must survive: 0x03 becomes 0x23.
    poke8(w + 6, 0x03);
    poke8(w + 10, 0x77);
    call(kMainAt, w);
    EXPECT_EQ(peek8(w + 3), c.row);
    EXPECT_EQ(peek_s16(w + 36), c.size);
    EXPECT_EQ(peek8(w + 11), c.first);
    EXPECT_EQ(peek8(w + 10), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek16(w + 34), 32u) << "u 32, v 0";
    EXPECT_EQ(peek32(w + 20), 0x3D48002Eu);
    EXPECT_EQ(peek32(w + 24), 0x2E404040u);
    EXPECT_EQ(peek8(w), 3u);
    EXPECT_EQ(peek8(w + 6), 0x23u) << "kept through room changes";
    expect_svector(w + 28, 300, 100, -50);
  }
}

// One frame's look: y, size, colour word and cell u.
struct look {
  int32_t y, size;
  uint32_t colour, u;
  bool operator==(const look& o) const {
    return y == o.y && size == o.size && colour == o.colour && u == o.u;
  }
};
std::ostream& operator<<(std::ostream& os, const look& l) {
  return os << "{" << l.y << ", " << l.size << ", 0x" << std::hex << l.colour << std::dec << ", "
            << l.u << "}";
}

struct life_case {
  const char* what;
  uint32_t subtype;
  uint32_t lengths;  // phase lengths of the row, byte n for state n + 1
  std::vector<look> frames;
};

// For row 2 the lengths 0x01020102 read as 2, 1, 2, 1. The size gains 6 in each of the two frames
// of phase 1, 64 to 70 to 76, then loses 2 a frame. y falls by 5 a frame, which is upward, and the
// sixth step releases the puff, leaving five looks.
TEST_F(FxPuffTest, EachRowRisesGrowsAndFadesThroughItsPhases) {
  const life_case cases[] = {
      {"row 0 rises and grows, darkening", 3, 0x02010102,
       {{99, 129, 0x2E3C3C3C, 32},
        {98, 130, 0x2E383838, 64},
        {97, 131, 0x2E343434, 96},
        {95, 132, 0x2E303030, 128},
        {95, 132, 0x2E303030, 128}}},
      {"row 1 never rises and shrinks by one", 1, 0x01010201,
       {{100, 31, 0x2E3C3C3C, 64},
        {100, 30, 0x2E383838, 64},
        {100, 29, 0x2E343434, 96},
        {100, 28, 0x2E303030, 128}}},
      {"row 2 brightens, then darkens", 2, 0x01020102,
       {{95, 70, 0x2E444444, 32},
        {90, 76, 0x2E484848, 64},
        {85, 74, 0x2E444444, 96},
        {80, 72, 0x2E404040, 96},
        {75, 70, 0x2E3C3C3C, 128}}},
  };
  for (const life_case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three rows get the same lengths, so each case controls its timing whichever row its
    // subtype selects.
    put_words(kPhaseRows, {c.lengths, c.lengths, c.lengths});
    uint32_t w = puff(c.subtype);
    call(kMainAt, w);
    std::vector<look> seen;
    while (!released(w) && seen.size() < 20) {
      call(kMainAt, w);
      // The step that ends the last phase releases the work and is not a visible frame, so it is
      // left out.
      if (!released(w))
        seen.push_back({peek_s16(w + 30), peek_s16(w + 36), peek32(w + 24), peek8(w + 34)});
    }
    EXPECT_EQ(seen, c.frames);
    EXPECT_TRUE(released(w));
    EXPECT_EQ(peek8(w), 0u);
  }
}

// A length of 0 wraps in the byte countdown. After 255 steps the count stands at 1 with phase 1
// still running, and the next step enters phase 2 and moves the cell to u 64.
TEST_F(FxPuffTest, ALengthOf0Lasts256Frames) {
  put_words(kPhaseRows, {0x01010100});
  uint32_t w = puff(0);
  call(kMainAt, w);
  for (int i = 0; i < 255; ++i) call(kMainAt, w);
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(peek8(w + 11), 1u);
  call(kMainAt, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek8(w + 34), 64u);
}

}  // namespace

}  // namespace fx_puff_test
