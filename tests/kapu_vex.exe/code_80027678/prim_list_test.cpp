#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace prim_list_test {

namespace {

constexpr uint32_t kFlush = 0x8002D50C;
constexpr uint32_t kList = 0x800BE6D8;
constexpr uint32_t kCount = 0x800988FC;
constexpr uint32_t kFar = 0x1F800006;
constexpr uint32_t kP = 0x80140000;

class PrimListTest : public port_test::RenderTest {
 protected:
  PrimListTest() {
    put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 0, 0, 0});  // view: identity, at the origin
    projection(256);
    scene_ot();
    poke16(kFar, 500);
  }
  // One listed billboard at world (x, y, z), half size h, command word c.
  void billboard(int32_t x, int32_t y, int32_t z, int32_t h = 16, uint32_t flags = 0,
                 uint32_t command = 0x2C405060) {
    put_words(kP, {0xAAAAAAAA, command, (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF), 0x12340000,
                   uint32_t(z) & 0xFFFF, 0, uint32_t(h), 0, flags, 0});
    poke32(kList, kP);
    poke32(kCount, 1);
  }
  // One listed line from (x0, y0, z0) to (x1, y1, z1).
  void line(int32_t z0, int32_t z1) {
    put_words(kP, {0, 0x40FFFFFF, 0, 0x00FF00FF, (uint32_t(z1) << 16) | (uint32_t(z0) & 0xFFFF), 0, 0xE1000000, 0x77});
    poke32(kList, kP);
    poke32(kCount, 1);
  }
  bool linked_at(uint32_t k, uint32_t p) {
    for (uint32_t q : scene_packets(k))
      if (q == p) return true;
    return false;
  }
};

TEST_F(PrimListTest, AnEmptyListStillLoadsTheViewAndWritesTheIdentity) {
  fill(0x1F800100, 32, 0xEE);
  put_words(0x1F800008, {0, 0, 0, 0, 0, 11, 22, 33});
  call(kFlush);
  EXPECT_EQ(words(0x1F800100, 8), (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 0, 0, 0}));
  EXPECT_EQ(peek32(kCount), 0u);
  EXPECT_EQ(gte_read_control(7), 33u);
}

struct bb_case {
  const char* what;
  int32_t x, y, z;
  bool drawn;
};

TEST_F(PrimListTest, ABillboardIsDrawnWithinTheDepthAndScreenLimits) {
  const bb_case cases[] = {
      {"depth 191", 0, 0, 191, false},     {"depth 192", 0, 0, 192, true},
      {"depth 4 x far", 0, 0, 2000, true}, {"one beyond", 0, 0, 2001, false},
      {"x 673", 513, 0, 256, false},        {"x 672", 512, 0, 256, true},
      {"x -352", -512, 0, 256, true},      {"x -353", -513, 0, 256, false},
      {"y 889", 0, 769, 256, false},        {"y 888", 0, 768, 256, true},
      {"y -136", 0, -256, 256, true},      {"y -137", 0, -257, 256, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scene_ot();
    billboard(c.x, c.y, c.z);
    call(kFlush);
    EXPECT_EQ(linked_at(uint32_t(c.z) >> 3, kP), c.drawn);
    EXPECT_EQ(peek32(kCount), 0u);
  }
}

TEST_F(PrimListTest, ADrawnBillboardGetsItsCornersColourAndFog) {
  gte_write_control(28, 0x01000000);  // full depth cue toward black
  poke8(0x800C0DC0, 0x05);            // depth band 0 (256 / 512)
  billboard(32, -64, 256, 16);
  call(kFlush);
  ASSERT_TRUE(linked_at(32, kP));
  EXPECT_EQ(packet_len(kP), 9u);
  EXPECT_EQ(peek32(kP + 4), 0x2C000000u);  // cued to black, code kept
  EXPECT_EQ(peek32(kP + 12), 0x12350000u);
  auto xy = [](int32_t x, int32_t y) { return (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF); };
  EXPECT_EQ(peek32(kP + 8), xy(176, 40));
  EXPECT_EQ(peek32(kP + 16), xy(208, 40));
  EXPECT_EQ(peek32(kP + 24), xy(176, 72));
  EXPECT_EQ(peek32(kP + 32), xy(208, 72));
  EXPECT_EQ(peek32(0x1F8000E0), 0x00050000u);
}

TEST_F(PrimListTest, BitThreeKeepsTheCommandWordAndClut) {
  gte_write_control(28, 0x01000000);
  poke8(0x800C0DC0, 0x05);
  billboard(0, 0, 256, 16, 8);
  call(kFlush);
  ASSERT_TRUE(linked_at(32, kP));
  EXPECT_EQ(peek32(kP + 4), 0x2C405060u);
  EXPECT_EQ(peek32(kP + 12), 0x12340000u);
}

TEST_F(PrimListTest, ALineSortsByTheMeanDepthBehindItsLeadPacket) {
  line(400, 800);
  call(kFlush);
  auto p = scene_packets(75);  // (400 + 800) >> 4
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], kP + 20);
  EXPECT_EQ(p[1], kP);
  EXPECT_EQ(packet_len(kP + 20), 2u);
  EXPECT_EQ(packet_len(kP), 4u);
  EXPECT_EQ(peek32(kP + 24), 0xE1000000u);
  EXPECT_EQ(peek32(kP + 28), 0u);
  EXPECT_EQ(peek32(kP + 8), 160u | 120u << 16);
}

TEST_F(PrimListTest, ALineWhoseFirstEndIsTooNearIsNotDrawnButGetsItsLeadPacket) {
  line(100, 800);
  call(kFlush);
  EXPECT_TRUE(scene_packets(56).empty());
  EXPECT_EQ(peek32(kP + 20), (kP & 0xFFFFFF) | 0x02000000u);
  EXPECT_EQ(peek32(kP + 28), 0u);
  EXPECT_EQ(peek32(kP + 8), 0u);  // the ends are not written
}

// Command bytes 0x20-0x3F are billboards (linked at depth / 8 as one
// 9-word packet), anything else a line (linked behind its lead packet at
// the mean depth / 16: here (256 + 0) / 16).
TEST_F(PrimListTest, CommandBytes0x20To0x3FAreBillboards) {
  for (uint32_t code : {0x1Fu, 0x20u, 0x3Fu, 0x40u}) {
    SCOPED_TRACE(code);
    scene_ot();
    billboard(0, 0, 256, 16, 8, code << 24 | 0x405060);
    call(kFlush);
    const bool bb = code >= 0x20 && code <= 0x3F;
    EXPECT_EQ(linked_at(32, kP), bb);
    EXPECT_EQ(linked_at(16, kP + 20), !bb);
    if (bb) {
      EXPECT_EQ(packet_len(kP), 9u);
    }
  }
}

// With a view translation (8, 16, 64) the billboard's centre moves to view
// (40, -48, 320): linked at 320 / 8 and its corners projected around it
// once, with the identity and no translation; the view comes back after.
// Nothing outside the packet and the identity block is written.
TEST_F(PrimListTest, ABillboardIsPlacedByTheViewTranslationOnce) {
  put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 8, 16, 64});
  billboard(32, -64, 256, 16, 8);
  port_test::guard_bytes g = guard({{kP, 40}, {0x1F800100, 32}});
  call(kFlush);
  EXPECT_TRUE(g.intact());
  ASSERT_TRUE(linked_at(40, kP));
  // Half size 16 at depth 320: 12.8 pixels each way around the centre at
  // (160 + 32, 120 - 38.4), rounded down.
  auto xy = [](int32_t x, int32_t y) { return (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF); };
  EXPECT_EQ(peek32(kP + 8), xy(179, 68));
  EXPECT_EQ(peek32(kP + 16), xy(204, 68));
  EXPECT_EQ(peek32(kP + 24), xy(179, 94));
  EXPECT_EQ(peek32(kP + 32), xy(204, 94));
  EXPECT_EQ(gte_read_control(5), 8u);
  EXPECT_EQ(gte_read_control(6), 16u);
  EXPECT_EQ(gte_read_control(7), 64u);
}

// Both ends of a line are projected with the view translation: the first
// end (32, -64, 192) at view (40, -48, 256), the second (-32, 64, 448) at
// (-24, 80, 512); linked at (256 + 512) / 16.
TEST_F(PrimListTest, ALinesTwoEndsAreWrittenOnScreen) {
  put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 8, 16, 64});
  put_words(kP, {(64u << 16) | (uint32_t(-32) & 0xFFFF), 0x40FFFFFF,
                 (uint32_t(-64) << 16) | 32u, 0x00FF00FF, (448u << 16) | 192u, 0, 0xE1000000,
                 0x77});
  poke32(kList, kP);
  poke32(kCount, 1);
  port_test::guard_bytes g = guard({{kP, 32}, {0x1F800100, 32}});
  call(kFlush);
  EXPECT_TRUE(g.intact());
  auto p = scene_packets(48);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1], kP);
  EXPECT_EQ(peek32(kP + 8), 200u | 72u << 16);
  EXPECT_EQ(peek32(kP + 16), 148u | 160u << 16);
}

TEST_F(PrimListTest, ALinePastTheTablesEndIsNotLinked) {
  // 40000 ahead: depths 43000 and 65535 (saturated), entry 6783.
  put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 0, 0, 40000});
  poke16(kFar, 16000);
  fill(0x80124000, 0x4000, 0xA5);  // entries 4096..8191
  line(3000, 30000);
  call(kFlush);
  EXPECT_EQ(bytes(0x80124000, 0x4000), std::vector<uint8_t>(0x4000, 0xA5));
}

}  // namespace

}  // namespace prim_list_test
