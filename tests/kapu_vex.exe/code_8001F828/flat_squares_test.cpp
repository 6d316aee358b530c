#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/flat_fixture.h"

namespace flat_squares_test {

namespace {

using namespace flat_test;
class FlatSquaresTest : public FlatTest {};

TEST_F(FlatSquaresTest, AQuadBecomesATexturedFogCuedPolyFT4AtItsDepth) {
  model({{0x01332211, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
  draw(1 << 2);  // texture entry 1, no own UVs
  auto p = scene_packets(128);  // depth 1024
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], 0x80180000u);
  EXPECT_EQ(packet_len(p[0]), 9u);
  // Cell 5 is column 5 of row 0: u + 160.
  EXPECT_EQ(packet(p[0], 9), (std::vector<uint32_t>{
                                 0x2D332211, xy(152, 112), 0x7A4300A0, xy(168, 112), 0x001D00BF,
                                 xy(152, 128), 0x1FA0, xy(168, 128), 0x1FBF}));
  EXPECT_EQ(prim_bytes(), 40u);
  EXPECT_EQ(peek32(kClutWord), 0x7A400000u);
  EXPECT_EQ(peek32(kPageWord), 0x001D0000u);
  EXPECT_EQ(peek32(0x1F800178), 0x80120000u + 512);
}

TEST_F(FlatSquaresTest, ATriangleIsAPolyFT3OfSevenWordsInAFortyBytePlace) {
  model({{0x20000080, {{-8, -8}, {8, -8}, {-8, 8}, {0, 0}}}});
  poke32(0x80180000 + 32, 0xDEADBEEF);
  poke32(0x80180000 + 36, 0xDEADBEEF);
  draw(1 << 2);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(packet_len(p[0]), 7u);
  EXPECT_EQ(packet(p[0], 7), (std::vector<uint32_t>{0x24000080, xy(152, 112), 0x7A4300A0,
                                                    xy(168, 112), 0x001D00BF, xy(152, 128),
                                                    0x1FA0}));
  EXPECT_EQ(words(0x80180000 + 32, 2), (std::vector<uint32_t>{0xDEADBEEF, 0xDEADBEEF}));
  EXPECT_EQ(prim_bytes(), 40u);
}

TEST_F(FlatSquaresTest, AListedSetUsesTheModelsPageClutAndUVs) {
  model({{0x00000000, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}}, 2, 0x12340056);
  put_words(kUVs, {0x44332211, 0x88776655});
  draw(0x80 | 1 << 2);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(packet_word(p[0], 3), 0x12372211u);  // CLUT 0x1234 with the fog offset 3
  EXPECT_EQ(packet_word(p[0], 5), 0x00564433u);
  EXPECT_EQ(packet_word(p[0], 7), 0x6655u);
  EXPECT_EQ(packet_word(p[0], 9), 0x8877u);
}

// The square value's turn bits: vertex 0's offset (-32, -32) on screen.
TEST_F(FlatSquaresTest, TheTurnBitsTurnTheOffsets) {
  struct turn_case {
    uint32_t bits;
    int32_t x, y;
  } const cases[] = {{0, 152, 112}, {1, 152, 128}, {2, 168, 128}, {3, 168, 112}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    scene_ot();
    poke32(0x1F800070, 0x80180000);
    model({{0, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
    draw(1 << 2 | c.bits);
    auto p = scene_packets(128);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(packet_word(p[0], 2), xy(c.x, c.y));
  }
}

TEST_F(FlatSquaresTest, CulledAndTwoSidedPolygons) {
  // 0: back-facing, culled; 1: chained to nothing, skipped; 2: by depth;
  // 3: chained after 2; 4: back-facing and two-sided, drawn as given.
  model({{0x00000001, {{8, -8}, {-8, -8}, {8, 8}, {-8, 8}}},
         {0x10000002, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}},
         {0x00000003, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}},
         {0x10000004, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}},
         {0x40000005, {{8, -8}, {-8, -8}, {8, 8}, {-8, 8}}}});
  draw(1 << 2);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 3u);
  // Drawing order: the two-sided one (inserted last), then 2 and its follower.
  EXPECT_EQ(packet_word(p[0], 1) & 0xFFFFFF, 5u);
  EXPECT_EQ(packet_word(p[0], 2), xy(168, 112));
  EXPECT_EQ(packet_word(p[1], 1) & 0xFFFFFF, 3u);
  EXPECT_EQ(packet_word(p[2], 1) & 0xFFFFFF, 4u);
  EXPECT_EQ(prim_bytes(), 120u);
}

TEST_F(FlatSquaresTest, TheGroundRuleSortsGroundSquaresToEntry2000) {
  poke8(kRoomFlags, 1);
  model({{0, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
  draw(1 << 2, 0);
  EXPECT_EQ(scene_packets(2000).size(), 1u);
  EXPECT_EQ(scene_packets(128).size(), 0u);
  // Raised by 128: depth 896, entry 112.
  draw(1 << 2, -128);
  EXPECT_EQ(scene_packets(112).size(), 1u);
  EXPECT_EQ(scene_packets(2000).size(), 1u);
}

TEST_F(FlatSquaresTest, SixPolygonsWithOwnUVsTakeTheirCellsFromTheTextureEntry) {
  std::vector<poly> polys(6, poly{0, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}});
  for (uint32_t k = 0; k < 6; ++k) polys[k].header = k;
  model(polys);
  fill(kUVs, 48, 0);
  draw(0x8000 | 1 << 2);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 6u);
  // Drawing order is polygon 5 first. Polygon 0: byte 2 (cell 12: row 1,
  // column 4), polygon 1: byte 3 (cell 13), the rest the default cell 5.
  const uint32_t want_uv0[6] = {0x00A0, 0x00A0, 0x00A0, 0x00A0, 0x20A0, 0x2080};
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(packet_word(p[i], 1) & 0xFF, 5 - i);
    EXPECT_EQ(packet_word(p[i], 3) & 0xFFFF, want_uv0[i]);
  }
}

TEST_F(FlatSquaresTest, AnEmptyModelDrawsNothing) {
  model({});
  draw(1 << 2);
  EXPECT_EQ(prim_bytes(), 0u);
}

// The level of detail by view depth, shown by the listed set's models'
// CLUT words; the near ones are queued.
TEST_F(FlatSquaresTest, TheSquaresDepthChoosesItsModel) {
  rotation_identity();
  struct lod_case {
    int32_t zv;
    uint32_t clut;  // 0: queued
  } const cases[] = {{7201, 0x3333}, {7200, 0x2222}, {2801, 0x2222},
                     {2800, 0x1111}, {1025, 0x1111}, {1024, 0}};
  const uint32_t set = 0x80141000;
  poke32(kSetTable + 8 * 3 + 4, set);
  put_words(set + 24, {0x80142000, 0x80143000, 0x80144000});
  put_words(0x80142000, {0, 0x11110000, 0, 0});
  put_words(0x80143000, {0, 0x22220000, 0, 0});
  put_words(0x80144000, {0, 0x33330000, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zv);
    poke32(kClutWord, 0);
    poke32(kNearCount, 0);
    // Square (64, 64): centre (256, 256) at height 0.
    translation(-256, 0, c.zv - 256);
    call(kFlatSquareDraw, 64, 64, 0x808C);  // listed set 3
    EXPECT_EQ(peek32(kClutWord), c.clut << 16);
    EXPECT_EQ(peek32(kNearCount), c.clut ? 0u : 1u);
    if (!c.clut) { EXPECT_EQ(peek32(kNearList), 0x4040808Cu); }
    // The unscaled translation is back in the engine.
    EXPECT_EQ(int32_t(gte_read_control(7)), c.zv - 256);
  }
}

TEST_F(FlatSquaresTest, AFullNearListDropsTheSquare) {
  rotation_identity();
  translation(-256, 0, 500 - 256);
  poke32(kNearCount, 127);
  call(kFlatSquareDraw, 64, 64, 0x8000);
  EXPECT_EQ(peek32(kNearCount), 128u);
  EXPECT_EQ(peek32(kNearList + 4 * 127), 0x40408000u);
  poke32(kNearList + 4 * 128, 0xCAFEF00D);
  call(kFlatSquareDraw, 65, 64, 0x8000);
  EXPECT_EQ(peek32(kNearCount), 128u);
  EXPECT_EQ(peek32(kNearList + 4 * 128), 0xCAFEF00Du);
}

TEST_F(FlatSquaresTest, ADrawnSquareTakesTheFogOfItsDepthBand) {
  rotation_identity();
  translation(-256, 0, 3000 - 256);
  poke8(0x800C0DC0 + 5, 0x09);  // 3000 >> 9 = 5
  poke32(kDefaultSet + 28, 0x80142000);
  put_words(0x80142000, {0, 0, 0, 0});
  call(kFlatSquareDraw, 64, 64, 0x8000);
  EXPECT_EQ(peek32(kFogWord), 0x00090000u);
}

}  // namespace

namespace {

// A polygon deeper than the table's last entry is left unlinked; the
// memory behind the table keeps its bytes.
TEST_F(FlatSquaresTest, APolygonPastTheTablesEndIsNotLinked) {
  translation(0, 0, 40000);
  put_vector(kScaled, 0, 0, 40000);
  fill(0x80124000, 0x4000, 0xA5);  // entries 4096..8191
  model({{0, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}}, 0);
  draw(1 << 2);
  EXPECT_EQ(bytes(0x80124000, 0x4000), std::vector<uint8_t>(0x4000, 0xA5));
  EXPECT_TRUE(scene_packets(4095).empty());
  EXPECT_EQ(prim_bytes(), 40u);
}

}  // namespace

}  // namespace flat_squares_test
