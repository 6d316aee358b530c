// The perspective divide H / SZ3: its reciprocal table, known results, the
// overflow case, and its accuracy over millions of pairs.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/core/console/gte_test_util.h"

namespace gte_divide_test {

using namespace gte_test;

namespace {

class GteDivide : public GteTest {};

TEST_F(GteDivide, ReciprocalTableKnownEntries) {
  struct row {
    int i;
    uint8_t value;
  };
  // entry i = max(0, ((0x40000 / (i + 0x100) + 1) >> 1) - 0x101)
  const row rows[] = {
      {0, 0xFF},   {1, 0xFD},   {2, 0xFB},   {3, 0xF9},   {4, 0xF7},   {5, 0xF5},
      {64, 0x99},  {128, 0x54}, {192, 0x24}, {244, 0x05}, {250, 0x02}, {252, 0x01},
      {253, 0x01}, {254, 0x00}, {255, 0x00}, {256, 0x00},  // 256 would be -1: limited to 0
  };
  const uint8_t* table = gte_reciprocal_table();
  for (const row& r : rows) EXPECT_EQ(table[r.i], r.value) << "entry " << r.i;
  // Strictly a falling curve: never rises from one entry to the next.
  for (int i = 1; i < kGteReciprocalEntries; ++i) EXPECT_LE(table[i], table[i - 1]) << i;
}

TEST_F(GteDivide, KnownQuotients) {
  struct row {
    uint32_t h, sz3, n;
  };
  const row rows[] = {
      {1000, 1000, 0x10000},
      {1000, 2000, 0x8000},
      {1000, 501, 130811},  // exact 130810.4: the engine rounds up by one here
      {9, 5, 0x1CCCD},      // exact 0x1CCCC.CC: rounding decides the last digit
      {1000, 3000, 0x5555},
      {0xFFFF, 0xFFFF, 0xFFFF},
      {1, 1, 0x10000},
      {0, 5, 0},
      {1, 0xFFFF, 1},
      {500, 0x8000, 1000},
      {0xFFFF, 0x8000, 0x1FFFE},  // just inside 2 * SZ3
      // Overflow: H >= 2 * SZ3.
      {1000, 500, 0x1FFFF},
      {0, 0, 0x1FFFF},
      {2, 1, 0x1FFFF},
      {0xFFFF, 0x7FFF, 0x1FFFF},
      // Both operands are 16-bit values.
      {0x10000 + 1000, 0x30000 + 1000, 0x10000},
  };
  for (const row& r : rows)
    EXPECT_EQ(gte_divide(r.h, r.sz3), r.n) << "H " << r.h << ", SZ3 " << r.sz3;
}

// The divide inside a perspective transform: TRZ becomes SZ3, DQA = 1 and
// DQB = 0 put the quotient into MAC0.
TEST_F(GteDivide, TransformFlagsOverflowAndTakesHUnsigned) {
  struct row {
    uint32_t h;
    int32_t trz;
    uint32_t n, flag;
  };
  const row rows[] = {
      {1000, 1000, 0x10000, 0},
      {1000, 501, 130811, 0},
      {1000, 500, 0x1FFFF, kGteFlagDivide | kGteFlagSummary},  // H = 2 * SZ3
      {1000, 0, 0x1FFFF, kGteFlagDivide | kGteFlagSummary},
      {0, 0, 0x1FFFF, kGteFlagDivide | kGteFlagSummary},
      // H 0xFFFF reads back as -1 but divides as 65535; SZ3 0x8000 also
      // saturates IR3 (MAC3 = 0x8000).
      {0xFFFF, 0x8000, 0x1FFFE, kGteFlagIr3},
      {0xFFFF, 0x7FFF, 0x1FFFF, kGteFlagDivide | kGteFlagSummary},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "H " << r.h << ", TRZ " << r.trz);
    gte_reset();
    load(translation(0, 0, r.trz) + ctrl(kGteH, r.h) + ctrl(kGteDqa, 1));
    gte_execute(cmd(kGteRtps, 1, 0));
    EXPECT_EQ(gte_read_data(kGteMac0), r.n);
    EXPECT_EQ(gte_read_control(kGteFlag), r.flag);
  }
}

// |n - H * 65536 / SZ3| <= 3 (the exact quotient limited to 0x1FFFF), for
// H < 2 * SZ3; checked as |n * SZ3 - H * 65536| <= 3 * SZ3.
::testing::AssertionResult within_three_units(uint32_t h, uint32_t sz3) {
  uint32_t n = gte_divide(h, sz3);
  int64_t target = static_cast<int64_t>(h) << 16;
  int64_t top = int64_t{0x1FFFF} * sz3;
  if (target > top) target = top;
  int64_t diff = static_cast<int64_t>(n) * sz3 - target;
  if (diff < 0) diff = -diff;
  if (diff <= 3 * static_cast<int64_t>(sz3)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "H " << h << ", SZ3 " << sz3 << ": n " << n;
}

TEST_F(GteDivide, StaysWithinThreeUnitsOfTheExactQuotient) {
  // Four million pseudo-random pairs with H < 2 * SZ3 ...
  uint32_t state = 0x2545F491;
  for (int i = 0; i < 4000000; ++i) {
    state = state * 1664525u + 1013904223u;
    uint32_t sz3 = (state >> 16) | 1;  // 1..0xFFFF
    state = state * 1664525u + 1013904223u;
    uint32_t range = sz3 >= 0x8000 ? 0x10000 : 2 * sz3;
    uint32_t h = (state >> 8) % range;
    ASSERT_TRUE(within_three_units(h, sz3));
  }
  // ... and for every SZ3, the edges: H = 0, H = SZ3, the largest H inside.
  for (uint32_t sz3 = 1; sz3 <= 0xFFFF; ++sz3) {
    uint32_t last = sz3 >= 0x8000 ? 0xFFFF : 2 * sz3 - 1;
    ASSERT_TRUE(within_three_units(0, sz3));
    ASSERT_TRUE(within_three_units(sz3, sz3));
    ASSERT_TRUE(within_three_units(last, sz3));
    if (sz3 < 0x8000) {
      ASSERT_EQ(gte_divide(2 * sz3, sz3), 0x1FFFFu) << sz3;  // the first H outside
    }
  }
}

}  // namespace

}  // namespace gte_divide_test
