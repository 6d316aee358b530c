// The status block: defaults for a new game, the saved copy for a continue.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace status_block_test {

namespace {

// Checks both ways of filling the 240-byte status block, chosen by the argument: 0 builds fifteen
// 16-byte records from tables, 1 copies the saved block. A record holds a value word, eight
// settings bytes and, in a new game, a zero word.
constexpr uint32_t kStatusCopyAt = 0x80067E6C;
constexpr uint32_t kStatus = 0x800C1B94;
constexpr uint32_t kStatusBytes = 240;

class StatusBlockTest : public port_test::GameTest {};

TEST_F(StatusBlockTest, DefaultsComeFromTheValueAndSettingsTables) {
  // Separate number ranges tell the two value tables apart: records 0 to 8 take 100 to 108,
  // records 9 to 14 take 200 to 205.
  for (uint32_t i = 0; i < 9; ++i) poke32(0x8008FF64 + 4 * i, 100 + i);
  for (uint32_t i = 0; i < 6; ++i) poke32(0x8009813C + 4 * i, 200 + i);
  for (uint32_t i = 0; i < 120; ++i) poke8(0x8008D034 + i, i);
  fill(kStatus, kStatusBytes, 0xEE);
  auto g = guard({{kStatus, kStatusBytes}});
  call(kStatusCopyAt, 0);
  EXPECT_TRUE(g.intact());
  for (uint32_t i = 0; i < 15; ++i) {
    const uint32_t r = kStatus + 16 * i;
    EXPECT_EQ(peek32(r), i < 9 ? 100 + i : 200 + i - 9) << i;
    std::vector<uint8_t> settings;
    for (uint32_t b = 0; b < 8; ++b) settings.push_back(uint8_t(8 * i + b));
    EXPECT_EQ(bytes(r + 4, 8), settings) << i;
    EXPECT_EQ(peek32(r + 12), 0u) << i;
  }
}

TEST_F(StatusBlockTest, AContinueCopiesTheSavedRecordsBack) {
  // The factor 7 gives all 240 bytes different values, so a shifted copy would show.
  for (uint32_t i = 0; i < kStatusBytes; ++i) poke8(0x800B7AF0 + i, uint8_t(i * 7));
  fill(kStatus, kStatusBytes + 16, 0xEE);
  call(kStatusCopyAt, 1);
  EXPECT_EQ(bytes(kStatus, kStatusBytes), bytes(0x800B7AF0, kStatusBytes));
  EXPECT_EQ(peek32(kStatus + kStatusBytes), 0xEEEEEEEEu);
  ASSERT_EQ(calls_of("func_800176A4").size(), 1u);
  // The third argument counts records, not bytes: 15 * 16 = 240.
  EXPECT_EQ(calls_of("func_800176A4")[0].args[2], 15u);
}

}  // namespace

}  // namespace status_block_test
