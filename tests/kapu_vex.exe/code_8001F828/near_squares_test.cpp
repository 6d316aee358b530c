#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/flat_fixture.h"

namespace near_squares_test {

namespace {

using namespace flat_test;

constexpr uint32_t kNearDraw = 0x8002235C;
constexpr uint32_t kNearListDraw = 0x800221E0;
constexpr uint32_t kSplitTable = 0x1F8001D0;
constexpr uint32_t kPrim = 0x80180000;

class NearSquaresTest : public FlatTest {
 protected:
  // The split's table: quadrilaterals (0 4 5 6) (4 1 6 7) (5 6 2 8)
  // (6 7 8 3); triangles (0 4 5) front-facing, (0 5 4) back-facing,
  // (4 1 7) front-facing, (0 0 0) flat.
  void split_table() {
    const uint8_t t[28] = {0, 4, 5, 6, 4, 1, 6, 7, 5, 6, 2, 8, 6, 7, 8, 3,
                           0, 4, 5, 0, 5, 4, 4, 1, 7, 0, 0, 0};
    for (uint32_t i = 0; i < 28; ++i) poke8(kSplitTable + i, t[i]);
  }
};

TEST_F(NearSquaresTest, ANearQuadSeenFromBehindEndsTheModelATriangleDoesNot) {
  model({{0, {{8, -8}, {-8, -8}, {8, 8}, {-8, 8}}}, {1, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
  draw(0x8000 | 1 << 2, 0, kNearDraw);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_TRUE(scene_packets(128).empty());

  model({{0x20000000, {{8, -8}, {-8, -8}, {8, 8}, {0, 0}}},
         {1, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
  draw(0x8000 | 1 << 2, 0, kNearDraw);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(packet_word(p[0], 1) & 0xFF, 1u);
  // Listed with bit 15, the texels come from the UV list plus the cell.
  EXPECT_EQ(packet_word(p[0], 3) & 0xFFFF, peek16(kUVs + 8) + 0xA0);
}

TEST_F(NearSquaresTest, AListedNearQuadIsSplitIntoFourQuadsAndItsFrontTriangles) {
  split_table();
  // Polygon 0 by depth, polygon 1 chained after it.
  model({{0x00112233, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}},
         {0x10445566, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}},
        2, 0x12340056);
  put_words(kUVs, {0x00400000, 0x40404000, 0x00400000, 0x40404000});
  draw(0x80, 0, kNearDraw);
  auto p = scene_packets(128);
  const std::vector<uint32_t> order = {0, 40, 80, 120, 224, 264, 304, 344, 384, 416, 160, 192};
  ASSERT_EQ(p.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(p[i], kPrim + order[i]) << i;
  EXPECT_EQ(prim_bytes(), 448u);
  // Quadrilateral 0 of polygon 0: points 0, 4, 5, 6 and their texels; the
  // colour is not depth-cued.
  EXPECT_EQ(packet_len(kPrim), 9u);
  EXPECT_EQ(packet(kPrim, 9), (std::vector<uint32_t>{
                                  0x2C112233, xy(152, 112), 0x12370000, xy(160, 112), 0x00560020,
                                  xy(152, 120), 0x2000, xy(160, 120), 0x2020}));
  // Quadrilateral 3: points 6, 7, 8, 3.
  EXPECT_EQ(packet(kPrim + 120, 9), (std::vector<uint32_t>{
                                        0x2C112233, xy(160, 120), 0x12372020, xy(168, 120),
                                        0x00562040, xy(160, 128), 0x4020, xy(168, 128), 0x4040}));
  // Triangle (4 1 7): the quadrilateral code without its FT4 bit.
  EXPECT_EQ(packet_len(kPrim + 192), 7u);
  EXPECT_EQ(packet(kPrim + 192, 7), (std::vector<uint32_t>{0x24112233, xy(160, 112), 0x12370020,
                                                           xy(168, 112), 0x00560040,
                                                           xy(168, 120), 0x2040}));
}

// The list drawer: the near model of each square's set, in list order, with
// the fog band of its depth divided toward zero.
TEST_F(NearSquaresTest, TheListIsDrawnInOrderWithTheFogOfItsDepth) {
  translation(-256, -256, 1024);
  put_vector(0x1F80001C, -256, -256, 1024);
  poke32(0x80194000 + 24, kModel);
  model({{0, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
  fill(kUVs, 8, 0);
  poke8(0x800C0DC0 + 2, 0x07);  // 1024 / 512
  put_words(0x800BBE50, {0x40408004, 0x41408004});
  poke32(kNearCount, 2);
  call(kNearListDraw);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1], kPrim);  // the first entry drawn first, linked first
  EXPECT_EQ(packet_word(kPrim, 2), xy(152, 112));
  EXPECT_EQ(packet_word(kPrim + 40, 2), xy(280, 112));
  EXPECT_EQ(packet_word(kPrim, 3) >> 16, 0x7A47u);  // CLUT 0x7A40 with fog 7
  EXPECT_EQ(peek32(kNearCount), 2u);
}

TEST_F(NearSquaresTest, ANearSquareJustBehindTheEyeTakesFogBandZero) {
  rotation_identity();
  translation(-256, 0, -356);  // square (64, 64) at depth -100
  poke8(0x800C0DC0, 0x11);
  poke8(0x800C0DC0 + 31, 0x22);
  poke32(0x80194000 + 24, kModel);
  model({});
  put_words(0x800BBE50, {0x40408000});
  poke32(kNearCount, 1);
  call(kNearListDraw);
  EXPECT_EQ(peek32(0x1F800138), 0x00110000u);
}

}  // namespace

}  // namespace near_squares_test
