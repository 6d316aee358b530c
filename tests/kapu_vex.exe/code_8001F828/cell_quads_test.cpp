#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace cell_quads_test {

namespace {

using port_test::address_call;

constexpr uint32_t kDraw = 0x80023EA8;
constexpr uint32_t kDraw3 = 0x80026B04;
constexpr uint32_t kDraw2 = 0x80025900;
constexpr uint32_t kDrawV = 0x80024F30;
constexpr uint32_t kSubdivide = 0x8002466C;
constexpr uint32_t kSubdivide2 = 0x8002626C;
constexpr uint32_t kGroup = 0x80108000;
constexpr uint32_t kQuads = 0x80140000;
constexpr uint32_t kUVs = 0x80141000;
constexpr uint32_t kPrim = 0x80180000;

// A quad: flag word and four (x, y, z) offsets; y is subtracted.
struct quad {
  uint32_t flags;
  int8_t v[4][3];
};
constexpr int8_t kSide = 8;

class CellQuadsTest : public port_test::RenderTest {
 protected:
  CellQuadsTest() {
    // World x to screen x, world z to screen y, world y to depth, 1024
    // ahead; a quarter of the offsets on screen.
    rotation_matrix({4096, 0, 0, 0, 0, 4096, 0, 4096, 0});
    projection(256);
    translation(0, 0, 1024);
    scene_ot();
    put_words(0x1F8001C8, {0, 0x7A40001D});  // texture word 1: CLUT 0x7A40, page 0x1D
    for (uint32_t b = 0; b < 32; ++b) poke8(0x1F800100 + b, b);  // palette offset = band
    poke32(0x1F8001C0, 5000);                                    // the player's depth
  }
  static quad square(uint32_t flags, int8_t side = kSide) {
    return quad{flags, {{int8_t(-side), 0, int8_t(-side)}, {side, 0, int8_t(-side)},
                        {int8_t(-side), 0, side}, {side, 0, side}}};
  }
  static quad back(uint32_t flags) {
    return quad{flags, {{kSide, 0, -kSide}, {-kSide, 0, -kSide}, {kSide, 0, kSide}, {-kSide, 0, kSide}}};
  }
  // The group: texture word 1, offset shift s, the quads and UV entry i = i.
  void group(const std::vector<quad>& quads, uint32_t s = 2) {
    poke32(kGroup, s << 28 | 1u << 24 | (kUVs & 0xFFFFFF));
    poke32(kGroup + 4, uint32_t(quads.size()) << 24 | (kQuads & 0xFFFFFF));
    for (size_t i = 0; i < quads.size(); ++i) {
      uint32_t q = kQuads + 16 * uint32_t(i);
      poke32(q, quads[i].flags);
      for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t c = 0; c < 3; ++c) poke8(q + 4 + 3 * j + c, uint8_t(quads[i].v[j][c]));
      const uint32_t n = uint32_t(i);
      put_words(kUVs + 8 * n, {0x01000000u * (n + 1) | 0x0100 | n, 0x0302 | n << 24});
    }
  }
  static uint32_t xy(int32_t x, int32_t y) { return (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF); }
  // The split's tables: quads (0 4 5 6) (4 1 6 7) (5 6 2 8) (6 7 8 3);
  // triangles (0 4 5) front-facing, (0 5 4) back-facing, (4 1 7)
  // front-facing and (0 0 0) flat.
  void split_tables() {
    const uint8_t t[28] = {0, 4, 5, 6, 4, 1, 6, 7, 5, 6, 2, 8, 6, 7, 8, 3,
                           0, 4, 5, 0, 5, 4, 4, 1, 7, 0, 0, 0};
    for (uint32_t i = 0; i < 28; ++i) poke8(0x1F800120 + i, t[i]);
  }
};

TEST_F(CellQuadsTest, AFrontQuadBecomesATexturedQuadAtItsDepth) {
  group({square(0x02332211)});
  call(kDraw, kGroup);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], kPrim);
  EXPECT_EQ(packet_len(kPrim), 9u);
  EXPECT_EQ(words(kPrim + 4, 9), (std::vector<uint32_t>{0x2E332211, xy(152, 112), 0x7A420100, xy(168, 112),
                                                         0x001D0100, xy(152, 128), 0x0302, xy(168, 128), 0}));
  EXPECT_EQ(prim_bytes(), 40u);
}

TEST_F(CellQuadsTest, AnEmptyGroupDrawsNothing) {
  group({});
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_EQ(peek32(0x1F800158), 0x7A400000u);  // the texture word is still taken
}

TEST_F(CellQuadsTest, ACulledQuadStillConsumesItsUVEntry) {
  group({back(0), square(0)});
  call(kDraw3, kGroup);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(packet_word(p[0], 3) & 0xFFFF, 0x0101u);  // UV entry 1
}

TEST_F(CellQuadsTest, ADoubleSidedFlatQuadIsDrawnByTheBaseDrawerOnly) {
  quad flat{0x40000000, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  group({flat});
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 40u);
  poke32(kPrimNext, kPrim);
  scene_ot();
  call(kDraw2, kGroup);
  EXPECT_EQ(prim_bytes(), 0u);
}

TEST_F(CellQuadsTest, AQuadLargerThanTheScreenIsDrawnWhenItsDiagonalsMiddleIsOnIt) {
  group({square(0, 127)}, 4);  // corners 508 pixels out: subdivided
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 160u);  // four sub-quads, no triangle (empty split tables)
  EXPECT_EQ(scene_packets(128).size(), 4u);
  // Moved right: nothing of it is on the screen.
  poke32(kPrimNext, kPrim);
  put_words(0x1F800140, {3000});
  group({square(0)});
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 0u);
}

struct depth_case {
  const char* what;
  int32_t ahead;
  uint32_t flags;
  int32_t entry;  // -1: culled
};

TEST_F(CellQuadsTest, TheNearCullAndTheDepthRules) {
  const depth_case cases[] = {
      {"below 193", 192, 0, -1},
      {"at 193", 193, 0, 24},
      {"below 193 without the near cull", 150, 0x80000000, 18},
      {"bit 27: zmax - 16", 1024, 0x08000000, 126},
      {"bits 27 and 31: depth 16000", 1024, 0x88000000, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scene_ot();
    poke32(kPrimNext, kPrim);
    translation(0, 0, c.ahead);
    group({square(c.flags, 2)});
    call(kDraw, kGroup);
    if (c.entry < 0) { EXPECT_EQ(prim_bytes(), 0u); }
    else EXPECT_EQ(scene_packets(uint32_t(c.entry)), std::vector<uint32_t>{kPrim});
  }
}

TEST_F(CellQuadsTest, ChainedQuadsFollowADrawnQuadUnfoggedAndSkipACulledOne) {
  gte_write_control(28, 0x01000000);  // full fog toward black
  group({square(0x00445566), square(0x10112233), back(0), square(0x10778899)});
  call(kDraw, kGroup);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], kPrim);
  EXPECT_EQ(p[1], kPrim + 40);
  EXPECT_EQ(packet_word(kPrim, 1), 0x2C000000u);       // fogged
  EXPECT_EQ(packet_word(kPrim + 40, 1), 0x2C112233u);  // not fogged
  EXPECT_EQ(packet_word(kPrim + 40, 3) >> 16, 0x7A42u);  // the head's palette offset
  EXPECT_EQ(prim_bytes(), 80u);
}

TEST_F(CellQuadsTest, AChainedFirstQuadIsSkipped) {
  group({square(0x10000000), square(0)});
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 40u);
}

TEST_F(CellQuadsTest, MidSizedParallelogramsAreDrawnWholeLargerOnesSubdivided) {
  group({square(0, 12)});  // 24 pixels a side: N 576
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 40u);
  group({square(0, 24)});  // 48 pixels: N 2304
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 40u + 160);
  EXPECT_EQ(peek32(0x1F800188), 0x01000100u);  // the quad's UV words
}

TEST_F(CellQuadsTest, TheSecondDrawerDrawsDistantBackFacesAsDarkSilhouettes) {
  poke32(0x1F8001C0, 1000);  // the player nearer than the quad
  group({back(0x00556677)});
  call(kDraw2, kGroup);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(packet_word(p[0], 1), 0x2C010101u);
  // Beyond the quad: culled.
  scene_ot();
  poke32(kPrimNext, kPrim);
  poke32(0x1F8001C0, 1024);
  call(kDraw2, kGroup);
  EXPECT_TRUE(scene_packets(128).empty());
}

TEST_F(CellQuadsTest, QuadsInFrontOfThePlayerOverTheMiddleTurnSeeThrough) {
  poke32(0x1F80007C, 0x02000000);
  group({square(0x00112233)});
  call(kDraw2, kGroup);
  EXPECT_EQ(packet_word(kPrim, 1) >> 24, 0x2Eu);
  // Off the window (moved right by 80 pixels): opaque.
  poke32(kPrimNext, kPrim);
  put_words(0x1F800140, {320});
  call(kDrawV, kGroup);
  EXPECT_EQ(packet_word(kPrim, 1) >> 24, 0x2Cu);
}

TEST_F(CellQuadsTest, ADepthAnchorPlacesItsFollowersInItsEntry) {
  group({square(0x01000000), square(0x10112233)});
  call(kDrawV, kGroup);
  EXPECT_EQ(scene_packets(128), std::vector<uint32_t>{kPrim});
  EXPECT_EQ(packet_word(kPrim, 1), 0x2C112233u);
  EXPECT_EQ(prim_bytes(), 40u);
  EXPECT_EQ(peek32(kSceneOt + 4 * 128) >> 24, 0u);  // the entry keeps its top byte
}

// A subdivided quad: four sub-quads in table order, then the kept
// triangles; a chained follower goes right after the fourth sub-quad.
TEST_F(CellQuadsTest, ASubdividedQuadLinksItsPiecesAndItsFollowerAfterTheFourth) {
  split_tables();
  group({square(0x00112233, 24), square(0x10445566, 2)});
  put_words(kUVs, {0x00400000, 0x40404000});
  call(kDraw, kGroup);
  auto p = scene_packets(128);
  const std::vector<uint32_t> order = {0, 40, 80, 120, 224, 160, 192};
  ASSERT_EQ(p.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(p[i], kPrim + order[i]) << i;
  // Sub-quad 0: points 0, 4, 5, 6 (screen 96 pixels a side around the middle).
  EXPECT_EQ(words(kPrim + 4, 9), (std::vector<uint32_t>{0x2C112233, xy(136, 96), 0x7A420000, xy(160, 96),
                                                         0x001D0020, xy(136, 120), 0x2000, xy(160, 120),
                                                         0x2020}));
  // Triangle (4 1 7): the triangle code.
  EXPECT_EQ(packet_len(kPrim + 192), 7u);
  EXPECT_EQ(words(kPrim + 196, 7), (std::vector<uint32_t>{0x24112233, xy(160, 96), 0x7A420020, xy(184, 96),
                                                           0x001D0040, xy(184, 120), 0x2040}));
}

// Both copies of the split, called by their addresses on a work area set
// up by hand: the quad 96 world units a side around the middle (its screen
// corners 24 pixels from the middle), its command, CLUT, page, palette
// offset and UV words, linked at ordering-table entry 128: four sub-quads
// in table order and the two front-facing triangles after them, the chain
// entered at the first sub-quad; the fourth sub-quad is the result.
TEST_F(CellQuadsTest, BothCopiesOfTheSplitSplitTheWorkAreasQuad) {
  for (uint32_t entry : {kSubdivide, kSubdivide2}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    scene_ot();
    poke32(kPrimNext, kPrim);
    split_tables();
    const int16_t corners[4][3] = {{-96, 0, -96}, {96, 0, -96}, {-96, 0, 96}, {96, 0, 96}};
    const uint32_t screens[4] = {xy(136, 96), xy(184, 96), xy(136, 144), xy(184, 144)};
    for (uint32_t j = 0; j < 4; ++j) {
      put_svector(0x1F800198 + 8 * j, corners[j][0], corners[j][1], corners[j][2]);
      poke32(0x1F800160 + 4 * j, screens[j]);
    }
    put_words(0x1F800148, {0x00020000});          // palette offset 2
    put_words(0x1F800154, {0x2C112233, 0x7A400000, 0x001D0000});  // command, CLUT, page
    poke32(0x1F80013C, kSceneOt + 4 * 128);       // the link target
    put_words(0x1F800188, {0x00400000, 0x40404000});  // UVs (0,0) (64,0) (0,64) (64,64)
    EXPECT_EQ(call(entry), kPrim + 120);
    EXPECT_EQ(scene_packets(128), (std::vector<uint32_t>{kPrim, kPrim + 40, kPrim + 80,
                                                         kPrim + 120, kPrim + 160, kPrim + 192}));
    // Sub-quad 0: points 0, 4, 5, 6.
    EXPECT_EQ(words(kPrim + 4, 9),
              (std::vector<uint32_t>{0x2C112233, xy(136, 96), 0x7A420000, xy(160, 96), 0x001D0020,
                                     xy(136, 120), 0x2000, xy(160, 120), 0x2020}));
    // Sub-quad 3: points 6, 7, 8, 3.
    EXPECT_EQ(words(kPrim + 124, 9),
              (std::vector<uint32_t>{0x2C112233, xy(160, 120), 0x7A422020, xy(184, 120), 0x001D2040,
                                     xy(160, 144), 0x4020, xy(184, 144), 0x4040}));
    // Triangle (0 4 5), then (4 1 7); the back-facing and the flat one left out.
    EXPECT_EQ(words(kPrim + 164, 7), (std::vector<uint32_t>{0x24112233, xy(136, 96), 0x7A420000,
                                                             xy(160, 96), 0x001D0020, xy(136, 120),
                                                             0x2000}));
    EXPECT_EQ(words(kPrim + 196, 7), (std::vector<uint32_t>{0x24112233, xy(160, 96), 0x7A420020,
                                                             xy(184, 96), 0x001D0040, xy(184, 120),
                                                             0x2040}));
    EXPECT_EQ(prim_bytes(), 4u * 40 + 2 * 32);
  }
}

TEST_F(CellQuadsTest, WithEveryTriangleAwayOnlyTheFourSubQuadsAreLinked) {
  split_tables();
  for (uint32_t t = 0; t < 4; ++t) {  // every triangle (0 5 4)
    poke8(0x1F800130 + 3 * t, 0);
    poke8(0x1F800131 + 3 * t, 5);
    poke8(0x1F800132 + 3 * t, 4);
  }
  group({square(0, 24)});
  call(kDraw, kGroup);
  EXPECT_EQ(prim_bytes(), 160u);
  auto p = scene_packets(128);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(peek32(kPrim + 120) >> 24, 9u);  // the fourth leads on to entry 127
  EXPECT_EQ(peek32(kPrim + 120) & 0xFFFFFF, (kSceneOt + 4 * 127) & 0xFFFFFF);
}

TEST_F(CellQuadsTest, AChainedSubdividedQuadKeepsItsHeadsLength) {
  split_tables();
  group({square(0x00112233, 2), square(0x10445566, 24)});
  call(kDraw, kGroup);
  EXPECT_EQ(packet_len(kPrim), 9u);  // the head keeps its length byte
  EXPECT_EQ(peek32(kPrim) & 0xFFFFFF, (kPrim + 40) & 0xFFFFFF);
  EXPECT_EQ(scene_packets(128).size(), 1u + 4 + 2);
}

}  // namespace

}  // namespace cell_quads_test
