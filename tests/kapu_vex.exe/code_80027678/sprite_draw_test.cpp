// The sprite drawer: the depth window at each view-distance level, the
// square's corners mirrored through the projected centre, the turn, the
// depth cue and palette against flag bit 3, and the OT index vz / 8.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace sprite_draw_test {

namespace {

constexpr uint32_t kSpriteDrawAt = 0x80029C18;
constexpr uint32_t kRec = 0x800A3B54;  // a 72-byte work's sprite record (+20)
constexpr uint32_t kSines = 0x800BBCF8;
constexpr uint32_t kCosines = 0x800BAEB0;

class SpriteDrawTest : public port_test::DrawTest {
 protected:
  // The depth cue starts at zero, so a case that wants the far colour or the depth palette has to
  // raise it itself.
  SpriteDrawTest() {
    depth_cue(0);
    // Synthetic turn tables: quarter turns exact.
    for (uint32_t k = 0; k < 64; ++k) {
      // A full turn is 64 steps, so 16 is a quarter. Entries other than the quarter turns are 0,
      // so cases must keep to multiples of 16.
      poke16(kSines + 2 * k, k == 16 ? 4096 : k == 48 ? uint32_t(-4096) : 0);
      poke16(kCosines + 2 * k, k == 0 ? 4096 : k == 32 ? uint32_t(-4096) : 0);
    }
  }
  // The five words hold texture page and palette, colour, x and y, z with the texture corner
  // 0x4020, and half the side length with the turn in the upper halfword.
  void record(int32_t x, int32_t y, int32_t z, uint32_t half, uint32_t turn = 0,
              uint32_t colour = 0x2E808080) {
    put_words(kRec, {0x0045 | 0x7F12u << 16, colour, xy(x, y), uint32_t(z & 0xFFFF) | 0x4020u << 16,
                     half | turn << 16});
  }
};

TEST_F(SpriteDrawTest, DepthWindowByViewDistanceLevel) {
  struct depth_case {
    const char* name;
    uint32_t level;
    int32_t z;
    int32_t index;  // -1: not drawn
  };
  // The level shifts the position left before the test: 95 * 2 = 190 is below 192, while 96 * 2
  // and 48 * 4 both reach 192 and land at index 192 / 8 = 24. The far limit 14336 is itself still
  // drawn, at index 1792.
  const depth_case cases[] = {
      {"level 0: 191 too near", 0, 191, -1},
      {"level 0: 192 at index 24", 0, 192, 24},
      {"level 0: 4 x far", 0, 14336, 1792},
      {"level 0: 4 x far + 1", 0, 14337, -1},
      {"level 1: 95 too near", 1, 95, -1},
      {"level 1: 96 drawn from the doubled position", 1, 96, 24},
      {"level 2: 48 drawn at 4 x 48", 2, 48, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSpLevel, c.level);
    poke32(kSpPrimNext, kPrimArea);
    // Entries used by the previous case are emptied, otherwise an undrawn case would still find
    // the old packet linked.
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    record(0, 0, c.z, 8);
    call(kSpriteDrawAt, kRec, 0);
    if (c.index < 0) {
      // A sprite outside the window takes no packet memory.
      EXPECT_EQ(prim_bytes(), 0u);
      EXPECT_TRUE(used_entries().empty());
    } else {
      EXPECT_EQ(prim_bytes(), 40u);
      EXPECT_EQ(linked(uint32_t(c.index)), std::vector<uint32_t>{kPrimArea});
    }
  }
}

TEST_F(SpriteDrawTest, ACuedSpriteIsAFullPacket) {
  // At 4096 the cue replaces the colour completely: far colour 0x11, 0x22, 0x33 reads back as
  // 0x332211 under the code 0x2E.
  depth_cue(4096);
  far_colour(0x11, 0x22, 0x33);
  record(100, -50, 1000, 20);
  call(kSpriteDrawAt, kRec, 0);
  // At depth 1000 the centre projects to (100, -50) and half side 20 gives corners from (80, -70)
  // to (120, -30). The palette 0x7F12 moves by the depth palette's 0x41 to 0x7F53. The texture
  // cell spans 0x1F each way: u 0x20 to 0x3F, v 0x40 to 0x5F.
  EXPECT_EQ(words(kPrimArea, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x2E332211, xy(80, -70), 0x7F534020, xy(120, -70),
                                   0x0045403F, xy(80, -30), 0x00005F20, xy(120, -30), 0x00005F3F}));
  EXPECT_EQ(peek32(kSpDepthClut), 0x00410000u);
}

TEST_F(SpriteDrawTest, FlagBit3KeepsColourAndPalette) {
  depth_cue(4096);
  far_colour(0x11, 0x22, 0x33);
  // A marker value: it must survive the call, which shows that flag bit 3 skips the depth palette
  // step and not just its use.
  poke32(kSpDepthClut, 0x12345678);
  record(0, 0, 4000, 4, 0, 0x2E808080);
  call(kSpriteDrawAt, kRec, 0x08);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x2E808080u);
  EXPECT_EQ(peek32(kPrimArea + 12), 0x7F124020u);
  EXPECT_EQ(peek32(kSpDepthClut), 0x12345678u) << "no depth palette";
  // With a zero top byte the code becomes 0x2C. In the first record 0x2E already contains those
  // bits, so ORing left it as it was.
  record(0, 0, 4000, 4, 0, 0x00405060);
  call(kSpriteDrawAt, kRec, 0x08);
  EXPECT_EQ(peek32(kPrimArea + 44), 0x2C405060u) << "the code is ORed in";
  // Depth 4000 / 8 = 500 for both sprites; the later one is at the head of the entry.
  EXPECT_EQ(linked(500), (std::vector<uint32_t>{kPrimArea + 40, kPrimArea}));
}

TEST_F(SpriteDrawTest, TheTurnRotatesTheCornersAboutTheCentre) {
  struct turn_case {
    const char* name;
    uint32_t flags, turn;
    uint32_t xy0, xy1, xy2, xy3;
  };
  // A quarter turn sends each corner to the next place clockwise on screen: corner 0 goes from
  // (80, -70) to (120, -70). Turn 80 & 63 = 16 gives the same result, and without flag 0x20 the
  // turn is ignored.
  const turn_case cases[] = {
      {"no turn", 0x00, 16, xy(80, -70), xy(120, -70), xy(80, -30), xy(120, -30)},
      {"angle 0 as without the bit", 0x20, 0, xy(80, -70), xy(120, -70), xy(80, -30), xy(120, -30)},
      {"angle 16: a quarter turn", 0x20, 16, xy(120, -70), xy(120, -30), xy(80, -70), xy(80, -30)},
      {"only bits 0-5 count", 0x20, 64 + 16, xy(120, -70), xy(120, -30), xy(80, -70), xy(80, -30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke32(kSpPrimNext, kPrimArea);
    record(100, -50, 1000, 20, c.turn);
    call(kSpriteDrawAt, kRec, c.flags);
    EXPECT_EQ(peek32(kPrimArea + 8), c.xy0);
    EXPECT_EQ(peek32(kPrimArea + 16), c.xy1);
    EXPECT_EQ(peek32(kPrimArea + 24), c.xy2);
    EXPECT_EQ(peek32(kPrimArea + 32), c.xy3);
  }
}

TEST_F(SpriteDrawTest, LevelOneDoublesPositionAndSizeWithTheViewTranslation) {
  poke8(kSpLevel, 1);
  // The first test uses 0x1F800030, the drawn position the view matrix's own
  // translation.
  put_words(0x1F800030, {0, 0, 0});
  identity(kSpView, 0, 0, 1000);
  // Doubling gives centre (100, -50) and half side 20, the same square as in the unscaled cases.
  // With z 0 the depth is the translation alone.
  record(50, -25, 0, 10);
  call(kSpriteDrawAt, kRec, 0);
  EXPECT_TRUE(used_entries().empty()) << "depth 0 is too near on the first test";
  put_words(0x1F800030, {0, 0, uint32_t(-500)});
  call(kSpriteDrawAt, kRec, 0);
  EXPECT_TRUE(used_entries().empty()) << "behind the eye on the first test (a signed depth)";
  put_words(0x1F800030, {0, 0, 500});
  call(kSpriteDrawAt, kRec, 0);
  // The index comes from the second depth, 1000 / 8 = 125; the first test's 500 would have given
  // 62.
  EXPECT_EQ(linked(125), std::vector<uint32_t>{kPrimArea});
  EXPECT_EQ(peek32(kPrimArea + 8), xy(80, -70));
  EXPECT_EQ(peek32(kPrimArea + 32), xy(120, -30));
}

}  // namespace

}  // namespace sprite_draw_test
