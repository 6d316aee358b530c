// Listed primitives: each listing carves 40 or 32 bytes and records the
// address in order; the 257th returns 0 and changes nothing; a carve of
// another size between two listings shifts the next address by its size.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace prim_listing_test {

namespace {

constexpr uint32_t kListSpriteAt = 0x8002D464;
constexpr uint32_t kListLineAt = 0x8002D4B8;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kList = 0x800BE6D8;
constexpr uint32_t kCount = 0x800988FC;
constexpr uint32_t kArea = 0x80180000;

class PrimListingTest : public port_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    poke32(kPrimNext, kArea);
  }
};

TEST_F(PrimListingTest, ListingsCarveAndRecordInOrder) {
  auto g = guard({{kList, 12}, {kCount, 4}});
  EXPECT_EQ(call(kListSpriteAt), kArea);
  EXPECT_EQ(call(kListSpriteAt), kArea + 40);
  poke32(kPrimNext, peek32(kPrimNext) + 12);  // another drawer's carve
  EXPECT_EQ(call(kListLineAt), kArea + 92);
  EXPECT_EQ(peek32(kPrimNext), kArea + 124);
  EXPECT_EQ(peek32(kCount), 3u);
  EXPECT_EQ(words(kList, 3), (std::vector<uint32_t>{kArea, kArea + 40, kArea + 92}));
  EXPECT_TRUE(g.intact());
}

TEST_F(PrimListingTest, TheTwoHundredFiftySeventhListingReturnsZero) {
  for (uint32_t at : {kListSpriteAt, kListLineAt}) {
    SCOPED_TRACE(at);
    poke32(kCount, 255);
    poke32(kPrimNext, kArea);
    fill(kList, 1024, 0x5C);
    EXPECT_EQ(call(at), kArea);
    EXPECT_EQ(peek32(kCount), 256u);
    EXPECT_EQ(peek32(kList + 4 * 255), kArea);
    uint32_t next = peek32(kPrimNext);
    std::vector<uint8_t> list = bytes(kList, 1024);
    EXPECT_EQ(call(at), 0u);
    EXPECT_EQ(peek32(kCount), 256u);
    EXPECT_EQ(peek32(kPrimNext), next);
    EXPECT_EQ(bytes(kList, 1024), list);
    // A count above the limit (compared unsigned) is full as well.
    poke32(kCount, 0x80000000);
    EXPECT_EQ(call(at), 0u);
    EXPECT_EQ(peek32(kPrimNext), next);
  }
}

}  // namespace

}  // namespace prim_listing_test
