// The sprite list drawer: the depth window (192 up to four times the far
// distance), the OT index vz / 8, the square's corners, the depth cue and
// depth palette unless bit 3 of the flags, 16-bit wrap of the corners, and
// the emptied list.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace sprite_list_test {

namespace {

constexpr uint32_t kSpriteListDrawAt = 0x8002D9A0;
constexpr uint32_t kList = 0x800BE6D8;
constexpr uint32_t kCount = 0x800988FC;
constexpr uint32_t kProjection = 0x80097CD4;

class SpriteListTest : public port_test::DrawTest {
 protected:
  SpriteListTest() {
    identity(kProjection);
    depth_cue(0);
  }
  // Lists a sprite at `p` centred at world (x, y, z) with the half size.
  void sprite(uint32_t p, int32_t x, int32_t y, int32_t z, int32_t half, uint32_t flags = 0) {
    uint32_t n = peek32(kCount);
    poke32(kList + 4 * n, p);
    poke32(kCount, n + 1);
    put_words(p, {0xDEADBEEF, 0x2C406080, xy(x, y), 0x7F001122, uint32_t(z & 0xFFFF) | 0x55550000,
                  0x00223344, uint32_t(half), 0x00005566, flags, 0x00007788});
  }
};

TEST_F(SpriteListTest, TheDepthWindowRunsFrom192ToFourTimesTheFarDistance) {
  struct depth_case {
    int32_t z;
    bool drawn;
  };
  const depth_case cases[] = {{191, false}, {192, true}, {14336, true}, {14337, false}, {-500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    poke32(kCount, 0);
    sprite(0x80190000, 0, 0, c.z, 10);
    std::vector<uint32_t> before = words(0x80190000, 10);
    call(kSpriteListDrawAt);
    EXPECT_EQ(peek32(kCount), 0u);
    if (c.drawn) {
      EXPECT_EQ(linked(uint32_t(c.z) / 8), std::vector<uint32_t>{0x80190000});
      poke32(kObjectOt + 4 * (uint32_t(c.z) / 8), 0x00FFFFFF);
    } else {
      EXPECT_EQ(words(0x80190000, 10), before) << "left as the producer filled it";
    }
    EXPECT_TRUE(used_entries().empty());
  }
}

TEST_F(SpriteListTest, ASpriteBecomesAScreenAlignedDepthCuedSquare) {
  // Centre (100, -50) at depth 1000 with H 1000: the screen is the view.
  sprite(0x80190000, 100, -50, 1000, 20);
  call(kSpriteListDrawAt);
  EXPECT_EQ(linked(125), std::vector<uint32_t>{0x80190000});
  EXPECT_EQ(words(0x80190000, 10),
            (std::vector<uint32_t>{
                0x09FFFFFF, 0x2C406080, xy(80, -70), 0x7F001122 | 0x41 << 16, xy(120, -70),
                0x00223344, xy(80, -30), 0x00005566, xy(120, -30), 0x00007788}));
  EXPECT_EQ(peek32(0x1F8000E0), 0x00410000u);
  EXPECT_EQ(prim_bytes(), 0u) << "listed sprites take no further memory";
}

TEST_F(SpriteListTest, FlagBit3KeepsTheProducersColourAndPalette) {
  depth_cue(4096);
  far_colour(0x10, 0x20, 0x30);
  sprite(0x80190000, 0, 0, 4000, 8, 0x08);
  sprite(0x80190040, 0, 0, 4000, 8, 0xF7);
  call(kSpriteListDrawAt);
  EXPECT_EQ(linked(500), (std::vector<uint32_t>{0x80190040, 0x80190000}));
  EXPECT_EQ(peek32(0x80190004), 0x2C406080u);
  EXPECT_EQ(peek32(0x8019000C), 0x7F001122u);
  // Bit 3 clear: the colour is cued fully to the far colour, the code byte
  // travels through, and the palette gains band 4000 / 512 = 7.
  EXPECT_EQ(peek32(0x80190044), 0x2C302010u);
  EXPECT_EQ(peek32(0x8019004C), 0x7F471122u);
}

TEST_F(SpriteListTest, CornersOfHalfSizeZeroMeetAndLargeCornersWrap) {
  sprite(0x80190000, 30, 40, 1000, 0);
  call(kSpriteListDrawAt);
  for (uint32_t w : {2u, 4u, 6u, 8u}) EXPECT_EQ(peek32(0x80190000 + 4 * w), xy(30, 40)) << w;
  // View x 32000 and half size 1000: A's x 31000 projects to the screen's
  // right edge (1023), B's x 33000 wraps to -32536 and lands on the left.
  poke32(0x1F80001C, 32000);
  sprite(0x80190040, 0, 0, 1000, 1000);
  call(kSpriteListDrawAt);
  EXPECT_EQ(peek32(0x80190048), xy(1023, -1000));
  EXPECT_EQ(peek32(0x80190060), xy(-1024, 1000));
}

TEST_F(SpriteListTest, AnIndexPastTheObjectTableIsFilledButNotLinked) {
  // A far distance of 0xFFFF lets a sprite at depth 32768 through: index
  // 4096 would be the first entry of the other buffer's table.
  poke16(kSpFar, 0xFFFF);
  sprite(0x80190000, 0, 0, 32767, 4);
  call(kSpriteListDrawAt);
  EXPECT_EQ(linked(4095), std::vector<uint32_t>{0x80190000});
  sprite(0x80190040, 0, 0, -32768, 4);  // world z -32768 seen from 65536 further back
  poke32(0x1F800024, 65536);
  auto g = guard({{kObjectOt, 4 * 4096}});
  call(kSpriteListDrawAt);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(used_entries(), std::vector<uint32_t>{4095});
  EXPECT_EQ(peek32(0x80190040), 0xDEADBEEFu) << "tag untouched";
  EXPECT_EQ(peek32(0x8019004C), 0x7F001122u | 0x40 << 16) << "but the packet is finished";
}

TEST_F(SpriteListTest, AnEmptyListDrawsNothing) {
  call(kSpriteListDrawAt);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_TRUE(used_entries().empty());
  EXPECT_EQ(peek32(kCount), 0u);
}

}  // namespace

}  // namespace sprite_list_test
