#include <vector>

#include "tests/support/game_harness.h"

namespace {

constexpr uint32_t kFlush = 0x8002CB18;
constexpr uint32_t kReset = 0x8002CFA4;
constexpr uint32_t kNop = 0x800272C8;
constexpr uint32_t kShadowDraw = 0x8002CBDC;
constexpr uint32_t kList = 0x800ACE00;
constexpr uint32_t kCount = 0x800987D8;

class ShadowFlushTest : public port_test::GameTest {};

TEST_F(ShadowFlushTest, EveryShadowIsDrawnAndItsAngleHalfwordKeepsOnlyTheMode) {
  // Entry 0: heading 0x123, second angle 5, size 0x1234, mode 2, height -7.
  put_words(kList, {0x00020001, 0x51230003, 0xFFF99234});
  // Entry 1: heading 0xFFF, second angle 15, size 0x3FFF, mode 3, height 576.
  put_words(kList + 12, {0, 0xFFFF0000, 0x0240FFFF});
  poke32(kCount, 2);
  call(kFlush);
  ASSERT_EQ(address_calls.size(), 2u);
  const uint32_t want[2][5] = {{kList, 0x1234, 5 << 6, 0x123, uint32_t(-7)},
                               {kList + 12, 0x3FFF, 15 << 6, 0xFFF, 576}};
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(address_calls[i].address, kShadowDraw);
    for (uint32_t w = 0; w < 5; ++w) EXPECT_EQ(address_calls[i].args.w[w], want[i][w]) << i << " " << w;
  }
  EXPECT_EQ(peek16(kList + 6), 2u);
  EXPECT_EQ(peek16(kList + 12 + 6), 3u);
  EXPECT_EQ(peek16(kList + 8), 0x9234u);
  EXPECT_EQ(peek32(kCount), 0u);
}

TEST_F(ShadowFlushTest, AnEmptyOrNegativeCountDrawsNothingAndIsCleared) {
  for (uint32_t n : {0u, 0xFFFFFFFFu}) {
    poke32(kCount, n);
    call(kFlush);
    EXPECT_TRUE(address_calls.empty());
    EXPECT_EQ(peek32(kCount), 0u);
  }
}

TEST_F(ShadowFlushTest, TheResetEmptiesTheListsAndKeepsTheViewLevel) {
  fill(0x8015BC00, 1024, 0xFF);
  poke32(kCount, 9);
  poke8(0x1F800075, 3);
  poke8(0x1F800074, 2);
  poke32(0x1F800004, 0x06801234);
  poke32(0x800988FC, 9);
  poke16(0x1F800076, 768);
  call(kReset);
  EXPECT_EQ(bytes(0x8015BC00, 1024), std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(peek32(kCount), 0u);
  EXPECT_EQ(peek8(0x1F800075), 0u);
  EXPECT_EQ(peek8(0x1F800074), 2u);
  EXPECT_EQ(peek16(0x1F800004), 0u);
  EXPECT_EQ(peek16(0x1F800006), 3584u);
  EXPECT_EQ(peek16(0x1F800076), 3584u);
  EXPECT_EQ(peek32(0x800988FC), 0u);
  call(kNop);
}

}  // namespace
