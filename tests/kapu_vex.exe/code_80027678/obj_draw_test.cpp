// The object model drawer: culling by the origin's depth and screen point,
// the model by distance, bit 7 of +6, the part matrices of the two work
// sizes, colours and their depth cue, the packets' bytes, back faces, the
// table's bounds, and the stage-0x17 pair.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace obj_draw_test {

namespace {

constexpr uint32_t kDrawAt = 0x80028F90;
constexpr uint32_t kDrawSt17At = 0x8002831C;
constexpr uint32_t kPartDrawAt = 0x80029608;

constexpr uint32_t kWork = 0x8009F108;  // a 960-byte work
constexpr uint32_t kSet = 0x80110000;
constexpr uint32_t kModels[3] = {0x80111000, 0x80112000, 0x80113000};
constexpr uint32_t kTris = 0x80114000;
constexpr uint32_t kQuads = 0x80114100;
constexpr uint32_t kVerts = 0x80114200;
constexpr uint32_t kSpPartRecords = 0x1F8000E8;
constexpr uint32_t kSpColour = 0x1F8000E4;

// One work with one part at the origin: part 0 of every model has a
// triangle 0-1-2 and a quad 0-1-2-3 over the square (0..100, 0..100, 0).
class ObjDrawTest : public port_test::DrawTest {
 protected:
  ObjDrawTest() {
    depth_cue(0);
    for (uint32_t s = 0; s < 3; ++s) {
      poke32(kSet + 112 + 4 * s, kModels[s]);
      put_words(kModels[s] + 20, {0x00040101, kTris, kQuads, 0x7F001234, kVerts});
    }
    put_words(kTris, {0x22221111, 0x44443333, 0x00020100});
    put_words(kQuads, {0x66665555, 0x88887777, 0x03020100});
    put_svector(kVerts + 0, 0, 0, 0);
    put_svector(kVerts + 8, 100, 0, 0);
    put_svector(kVerts + 16, 0, 100, 0);
    put_svector(kVerts + 24, 100, 100, 0);
    poke8(kWork + 0, 0x02);
    poke8(kWork + 1, 32);
    poke8(kWork + 6, 0x82);
    poke32(kWork + 136, kSet);
    parts(1);
    poke16(kWork + 350, 0x4210);
    at(0, 0, 4000);
  }
  void parts(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      poke32(kWork + 248 + 4 * i, i == 0 ? n << 8 : 0);
      identity(kWork + 488 + 32 * i);
      poke16(kWork + 390 + 8 * i, 0x4210);
    }
  }
  // The work's origin and its part 0 at (x, y, z).
  void at(int32_t x, int32_t y, int32_t z) {
    put_svector(kWork + 20, x, y, z);
    put_svector(kWork + 384, x, y, z);
  }
  bool drawn() { return (peek8(kWork + 6) & 0x80) != 0; }
};

TEST_F(ObjDrawTest, APartBecomesATriangleAndAQuad) {
  call(kDrawAt, kWork);
  EXPECT_TRUE(drawn());
  EXPECT_EQ(peek8(kWork + 6), 0x82u);
  EXPECT_EQ(prim_bytes(), 72u);
  // Depth 1000: palette band 7; the triangle's OTZ 999, the quad's 1000.
  EXPECT_EQ(linked(499), std::vector<uint32_t>{kPrimArea});
  EXPECT_EQ(linked(500), std::vector<uint32_t>{kPrimArea + 32});
  EXPECT_EQ(words(kPrimArea, 8),
            (std::vector<uint32_t>{0x07FFFFFF, 0x24808080, xy(0, 0), 0x7F471111, xy(25, 0),
                                   0x12342222 | 0x00200000, xy(0, 25), 0x00003333}));
  EXPECT_EQ(words(kPrimArea + 32, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x2C808080, xy(0, 0), 0x7F475555, xy(25, 0),
                                   0x12346666 | 0x00200000, xy(0, 25), 0x00007777, xy(25, 25),
                                   0x00008888}));
}

TEST_F(ObjDrawTest, CullingByDepthAndScreenPoint) {
  struct cull_case {
    const char* name;
    int32_t x, y, z;
    uint32_t level, flags;
    bool drawn;
  };
  const cull_case cases[] = {
      {"x -352", -352, 0, 1000, 0, 0x02, true},   {"x -353", -353, 0, 1000, 0, 0x02, false},
      {"x 672", 672, 0, 1000, 0, 0x02, true},     {"x 673", 673, 0, 1000, 0, 0x02, false},
      {"y -136", 0, -136, 1000, 0, 0x02, true},   {"y -137", 0, -137, 1000, 0, 0x02, false},
      {"y 888", 0, 888, 1000, 0, 0x02, true},     {"y 889", 0, 889, 1000, 0, 0x02, false},
      {"depth = far", 0, 0, 4 * 3584, 0, 0x02, true},
      {"depth = far + 1", 0, 0, 4 * 3585, 0, 0x02, false},
      {"near 47 at level 0", 0, 0, 188, 0, 0x02, false},
      {"near 48 at level 0", 0, 0, 192, 0, 0x02, true},
      {"near 11 at level 2", 0, 0, 44, 2, 0x02, false},
      {"near 12 at level 2", 0, 0, 48, 2, 0x02, true},
      {"bit 6: off screen, below far", 673, 0, 1000, 0, 0x42, true},
      {"bit 6: too near", 0, 0, 8, 0, 0x42, true},
      {"bit 6: at far the usual tests", 4 * 3584, 0, 4 * 3584, 0, 0x42, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSpLevel, c.level);
    poke8(kWork, c.flags);
    poke8(kWork + 6, 0x82);
    put_svector(kWork + 20, c.x, c.y, c.z);
    poke32(kSpPrimNext, kPrimArea);
    parts(0);
    call(kDrawAt, kWork);
    EXPECT_EQ(drawn(), c.drawn);
    EXPECT_EQ(peek8(kWork + 6) & 0x7F, 0x02u);
  }
}

TEST_F(ObjDrawTest, TheModelIsChosenByDistance) {
  struct lod_case {
    int32_t depth;
    uint32_t room_flags, slot;
  };
  const lod_case cases[] = {{700, 0, 0}, {701, 0, 1}, {701, 0x08, 2}, {1800, 0, 1}, {1801, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    poke8(kSpRoomFlags, c.room_flags);
    at(0, 0, 4 * c.depth);
    parts(0);
    call(kDrawAt, kWork);
    EXPECT_EQ(peek32(kSpPartRecords), kModels[c.slot] + 20);
  }
}

TEST_F(ObjDrawTest, ColourHalfwordsBecomeColourWords) {
  struct colour_case {
    uint32_t half, code_word;
  };
  const colour_case cases[] = {{0x4210, 0x24808080}, {0x8000, 0x26000000}, {0x7FFF, 0x24F8F8F8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.half);
    poke32(kSpPrimNext, kPrimArea);
    poke16(kWork + 350, c.half);
    call(kDrawAt, kWork);
    EXPECT_EQ(peek32(kPrimArea + 4), c.code_word);
    EXPECT_EQ(peek32(kPrimArea + 36), c.code_word | 0x08000000);
  }
}

TEST_F(ObjDrawTest, PartColoursAreCuedByTheFactorTheEngineHolds) {
  // DQA 0x100: the origin at depth 100 is cued fully toward the black far
  // colour (factor 4096), vertices at depth 8000 by 512 (one eighth).
  gte_write_control(27, 0x100);
  gte_write_control(28, 0);
  parts(2);
  poke16(kWork + 350, 0);
  put_svector(kWork + 20, 0, 0, 400);
  put_svector(kWork + 384, 0, 0, 8000);
  put_svector(kWork + 392, 0, 0, 8000);
  call(kDrawAt, kWork);
  ASSERT_EQ(prim_bytes(), 144u);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x24000000u) << "the first part: the origin's factor";
  EXPECT_EQ(peek32(kPrimArea + 72 + 4), 0x24707070u) << "the next: the last projection's";
  // The stage-0x17 drawer cues every part like the origin.
  poke32(kSpPrimNext, kPrimArea);
  call(kDrawSt17At, kWork);
  EXPECT_EQ(peek32(kPrimArea + 72 + 4), 0x24000000u);
}

TEST_F(ObjDrawTest, HiddenPartsAndBackFaces) {
  parts(2);
  poke16(kWork + 350, 0);
  poke16(kWork + 390, 0x001F);
  poke16(kWork + 398, 0x03E0);
  poke8(kWork + 251 + 4, 0x80);  // part 1 hidden
  call(kDrawAt, kWork);
  EXPECT_EQ(prim_bytes(), 72u);
  EXPECT_EQ(peek32(kSpColour), 0x000000F8u) << "part 0's colour stays";
  // A triangle seen edge-on (NCLIP 0) and one facing away take no memory.
  put_words(kTris, {0, 0, 0x00030000});  // vertices 0, 0, 3
  put_words(kQuads, {0, 0, 0x03010200});  // 0, 2, 1: facing away
  poke32(kSpPrimNext, kPrimArea);
  call(kDrawAt, kWork);
  EXPECT_EQ(prim_bytes(), 0u);
}

TEST_F(ObjDrawTest, LargeWorksKeepTheirPartMatricesAt576) {
  // A mirror in x at one place, the identity at the other.
  put_words(kWork + 488, {0x0000F000, 0, 0x00001000, 0, 0x00001000, 0, 0, 0});
  identity(kWork + 576);
  call(kDrawAt, kWork);
  EXPECT_EQ(prim_bytes(), 0u) << "the 960-byte work's mirrored part faces away";
  poke8(kWork + 1, 0x41);
  call(kDrawAt, kWork);
  EXPECT_EQ(peek32(kPrimArea + 16), xy(25, 0));
}

TEST_F(ObjDrawTest, TableBoundsOfTheTwoDrawers) {
  // Quads only, averaged as one quarter of the summed depths each (ZSF4
  // 1024), so OTZ is the part's depth.
  gte_write_control(30, 1024);
  put_words(kModels[0] + 20, {0x00040100, kTris, kQuads, 0x7F001234, kVerts});
  put_words(kModels[1] + 20, {0x00040100, kTris, kQuads, 0x7F001234, kVerts});
  put_words(kModels[2] + 20, {0x00040100, kTris, kQuads, 0x7F001234, kVerts});
  struct bound_case {
    const char* name;
    uint32_t at;
    int32_t z;
    int32_t index;  // -1: not linked
  };
  const bound_case cases[] = {
      {"stage 0x17: OTZ 4095", kDrawSt17At, 4095, 2047},
      {"stage 0x17: OTZ 4096", kDrawSt17At, 4096, -1},
      {"OTZ 8191", kDrawAt, 8191, 4095},
      {"OTZ 8192: past the table", kDrawAt, 8192, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    fill(kPrimArea, 40, 0xEE);
    at(0, 0, c.z);
    call(c.at, kWork);
    EXPECT_EQ(prim_bytes(), 40u) << "the memory is taken";
    if (c.index >= 0) {
      EXPECT_EQ(used_entries(), std::vector<uint32_t>{uint32_t(c.index)});
    } else {
      EXPECT_TRUE(used_entries().empty());
      EXPECT_EQ(peek32(kPrimArea + 8), xy(0, 0)) << "screen points written";
      bool st17 = c.at == kDrawSt17At;
      EXPECT_EQ(peek32(kPrimArea + 4), st17 ? 0xEEEEEEEEu : 0x2C808080u);
    }
  }
}

TEST_F(ObjDrawTest, PartsOfMoreThan126VerticesAreSkipped) {
  poke32(0x1F800300 + 2 * 127, 0xABCDABCD);
  for (uint32_t model : kModels) put_words(model + 20, {0x007F0101, kTris, kQuads, 0x7F001234, kVerts});
  call(kDrawAt, kWork);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_EQ(peek32(0x1F800300 + 2 * 127), 0xABCDABCDu);
  // A part of 4 vertices transforms six; the polygons use 0..3.
  put_words(kModels[0] + 20, {0x00040101, kTris, kQuads, 0x7F001234, kVerts});
  call(kPartDrawAt, kModels[0] + 20);  // with the GTE as the drawer left it
  EXPECT_EQ(prim_bytes(), 72u);
}

// Each part drawer called by its own address, with the GTE as its object
// drawer left it, draws the part as the object drawer did: the same bytes
// in the primitive memory, linked at the same entries. The stage-0x17 part
// drawer also keeps its bound: a quad at OTZ 4096 takes its memory unlinked.
TEST_F(ObjDrawTest, EachPartDrawerByItsAddressDrawsAsItsObjectDrawerDoes) {
  gte_write_control(30, 1024);
  const struct {
    const char* name;
    uint32_t object_at, part_at;
    int32_t z;
  } cases[] = {{"the common pair", kDrawAt, kPartDrawAt, 4000},
               {"the stage-0x17 pair", kDrawSt17At, 0x800289A0, 4000},
               {"the stage-0x17 pair past its bound", kDrawSt17At, 0x800289A0, 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    fill(kPrimArea, 128, 0xEE);
    at(0, 0, c.z);
    call(c.object_at, kWork);
    const uint32_t drawn = prim_bytes();
    const std::vector<uint8_t> packets = bytes(kPrimArea, 128);
    const std::vector<uint32_t> entries = used_entries();
    ASSERT_EQ(drawn, 72u);

    for (uint32_t k : entries) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    fill(kPrimArea, 128, 0xEE);
    call(c.part_at, peek32(kSpPartRecords));
    EXPECT_EQ(prim_bytes(), drawn);
    EXPECT_EQ(bytes(kPrimArea, 128), packets);
    EXPECT_EQ(used_entries(), entries);
  }
}

// The packets' screen points against a float reference: view rotation
// about y, part rotation about x, the part offset from the origin, and the
// perspective of H 1000 without a screen offset.
TEST_F(ObjDrawTest, ScreenPointsMatchAFloatReference) {
  const double a = 0.3, b = -0.7;
  auto q = [](double v) { return uint32_t(int32_t(std::lround(v * 4096))) & 0xFFFF; };
  double view[3][3] = {{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}};
  double part[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
  // The matrices as stored (4.12) are the reference's as well.
  auto put_matrix = [&](uint32_t at, double r[3][3]) {
    for (uint32_t i = 0; i < 9; ++i) {
      poke16(at + 2 * i, q(r[i / 3][i % 3]));
      r[i / 3][i % 3] = double(int16_t(q(r[i / 3][i % 3]))) / 4096;
    }
  };
  put_matrix(kSpView, view);
  put_words(kSpView + 20, {40, uint32_t(-30), 3000});
  put_words(0x1F800030, {40, uint32_t(-30), 3000});
  put_matrix(kWork + 488, part);
  put_svector(kWork + 20, 50, 20, 600);
  put_svector(kWork + 384, 60, 10, 620);
  call(kDrawAt, kWork);
  ASSERT_EQ(prim_bytes(), 72u);
  const int32_t verts[4][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
  const uint32_t at[4] = {kPrimArea + 32 + 8, kPrimArea + 32 + 16, kPrimArea + 32 + 24,
                          kPrimArea + 32 + 32};
  for (uint32_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    double w[3], c[3];
    for (int i = 0; i < 3; ++i) {
      w[i] = (i == 0 ? 60 : i == 1 ? 10 : 620);
      for (int j = 0; j < 3; ++j) w[i] += part[i][j] * verts[v][j];
    }
    const double t[3] = {40, -30, 3000};
    for (int i = 0; i < 3; ++i) {
      c[i] = t[i];
      for (int j = 0; j < 3; ++j) c[i] += view[i][j] * w[j];
    }
    double sx = 1000 * c[0] / c[2], sy = 1000 * c[1] / c[2];
    uint32_t got = peek32(at[v]);
    // The engine truncates screen coordinates: within one unit of the
    // reference's whole part.
    EXPECT_NEAR(double(int16_t(got & 0xFFFF)), std::floor(sx), 1.0);
    EXPECT_NEAR(double(int16_t(got >> 16)), std::floor(sy), 1.0);
  }
}

}  // namespace

}  // namespace obj_draw_test
