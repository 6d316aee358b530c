#include <cmath>
#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"
#include "tests/support/game_harness.h"

namespace shadow_flush_test {

namespace {

constexpr uint32_t kFlush = 0x8002CB18;
constexpr uint32_t kReset = 0x8002CFA4;
constexpr uint32_t kNop = 0x800272C8;
constexpr uint32_t kList = 0x800ACE00;
constexpr uint32_t kCount = 0x800987D8;

class ShadowFlushTest : public port_test::GameTest {};

// The shadow drawer with a view looking straight down from 1000 above the
// ground: world (x, y, z) is seen at view (x, z, 1000 - y).
class ShadowFlushDrawTest : public port_test::DrawTest {
 protected:
  ShadowFlushDrawTest() {
    for (const char* name : {"rsin", "rcos"}) {
      bool sine = name[1] == 's';
      answer_import(name, [sine](const port_test::import_call& c) {
        double a = double(int32_t(c.args[0])) * 2 * M_PI / 4096;
        return uint32_t(int32_t(std::lround(4096 * (sine ? std::sin(a) : std::cos(a)))));
      });
    }
    for (uint32_t i = 0; i < 9; ++i) poke16(kSpView + 2 * i, 0);
    poke16(kSpView + 0, 4096);
    poke16(kSpView + 10, 4096);
    poke16(kSpView + 14, uint32_t(-4096));
    put_words(kSpView + 20, {0, 0, 1000});
    put_words(0x1F800030, {0, 0, 1000});
    fill(kPrimArea, 80, 0xEE);
  }
};

// Each entry is drawn in list order with its size, its corner angle (the
// top four bits of +6, in units of 64), its heading (the low twelve bits),
// its height, and the mode that +6 then holds choosing the texture cell
// (mode 0: u 224..255, any other: u 192..223).
TEST_F(ShadowFlushDrawTest, EveryShadowIsDrawnAndItsAngleHalfwordKeepsOnlyTheMode) {
  // Entry 0 at the origin: corner angle 8 (512), heading 0, size 100, mode 0, height -7.
  put_words(kList, {0, 0x80000000, 0xFFF90064});
  // Entry 1 at the origin: corner angle 0, heading 0, size 100, mode 3, height 576.
  put_words(kList + 12, {0, 0x00000000, 0x0240C064});
  poke32(kCount, 2);
  call(kFlush);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(prim_bytes(), 80u);
  // Both at depth 1000, the later in front.
  EXPECT_EQ(linked(125), (std::vector<uint32_t>{kPrimArea + 40, kPrimArea}));
  // A square turned by 512: full grey (the height is below 64), cell u 224..255.
  EXPECT_EQ(peek32(kPrimArea + 4), 0x2E808080u);
  EXPECT_EQ(peek32(kPrimArea + 8), xy(-71, 70));
  EXPECT_EQ(peek32(kPrimArea + 16), xy(70, 70));
  EXPECT_EQ(peek32(kPrimArea + 24), xy(-70, -70));
  EXPECT_EQ(peek32(kPrimArea + 32), xy(71, -70));
  EXPECT_EQ(peek16(kPrimArea + 12), 0xE0E0u);
  EXPECT_EQ(peek16(kPrimArea + 20), 0xE0FFu);
  EXPECT_EQ(peek16(kPrimArea + 28), 0xFFE0u);
  EXPECT_EQ(peek16(kPrimArea + 36), 0xFFFFu);
  // Corner angle 0 gives a line through the centre; height 576 leaves it black;
  // cell u 192..223.
  EXPECT_EQ(peek32(kPrimArea + 44), 0x2E000000u);
  EXPECT_EQ(peek32(kPrimArea + 48), xy(0, 100));
  EXPECT_EQ(peek32(kPrimArea + 56), xy(0, 100));
  EXPECT_EQ(peek32(kPrimArea + 64), xy(0, -100));
  EXPECT_EQ(peek32(kPrimArea + 72), xy(0, -100));
  EXPECT_EQ(peek16(kPrimArea + 52), 0xE0C0u);
  EXPECT_EQ(peek16(kPrimArea + 60), 0xE0DFu);
  EXPECT_EQ(peek16(kPrimArea + 68), 0xFFC0u);
  EXPECT_EQ(peek16(kPrimArea + 76), 0xFFDFu);
  EXPECT_EQ(peek16(kList + 6), 0u);
  EXPECT_EQ(peek16(kList + 12 + 6), 3u);
  EXPECT_EQ(peek16(kList + 8), 0x0064u);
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

}  // namespace shadow_flush_test
