// The 1376-byte records' drawer and its part emitter: the emitter's vertex
// groups, empty parts, texture words and polygon order; the drawer's origin
// tests, model by distance, colours, part count and the walk's order.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace obj1376_draw_test {

namespace {

constexpr uint32_t kEmitAt = 0x8002E3D0;
constexpr uint32_t kDrawAt = 0x8002DEEC;
constexpr uint32_t kDrawAllAt = 0x8002DE5C;

// The set holds its three model addresses from +112. A model's parts start at +20, so kPart is the
// first part of the first model.
constexpr uint32_t kSet = 0x80110000;
constexpr uint32_t kModels[3] = {0x80111000, 0x80112000, 0x80113000};
constexpr uint32_t kPart = 0x80111014;
constexpr uint32_t kTris = 0x80114000;
constexpr uint32_t kQuads = 0x80114100;
constexpr uint32_t kVerts = 0x80114200;
// The drawer leaves the cued colour and the address of the chosen model's parts here, where tests
// can read them without any packet being drawn. The emitter puts its transformed vertices at
// kSpScreen.
constexpr uint32_t kSpColour = 0x1F8000E4;
constexpr uint32_t kSpPartRecords = 0x1F8000E8;
constexpr uint32_t kSpScreen = 0x1F800100;

// A part with a triangle 0-1-2 and a quad 0-1-2-3 over the square
// (0..100, 0..100, 0), seen through the identity at depth z.
class EmitTest : public port_test::DrawTest {
 protected:
  EmitTest() {
    depth_cue(0);
    // All three models describe the same shapes through the same lists, so only the part address
    // tells which one was chosen.
    for (uint32_t s = 0; s < 3; ++s) {
      poke32(kSet + 112 + 4 * s, kModels[s]);
      part(kModels[s] + 20, 1, 1, 4);
    }
    // A polygon row is its texture halfwords followed by one vertex index per byte, lowest byte
    // first: 0x00020100 is the triangle 0, 1, 2.
    put_words(kTris, {0x22221111, 0x44443333, 0x00020100});
    put_words(kQuads, {0x66665555, 0x88887777, 0x03020100});
    put_svector(kVerts + 0, 0, 0, 0);
    put_svector(kVerts + 8, 100, 0, 0);
    put_svector(kVerts + 16, 0, 100, 0);
    put_svector(kVerts + 24, 100, 100, 0);
    put_svector(kVerts + 32, 40, 40, 0);  // past the list: transformed and unused
    put_svector(kVerts + 40, 80, 80, 0);
    poke32(kSpColour, 0x00808080);
    poke32(kSpDepthClut, 0x00410000);
  }
  // The first word packs three counts, one byte each: triangles, quads, vertices. The texture word
  // holds the palette in its upper half and the texture page in its lower.
  void part(uint32_t at, uint32_t tris, uint32_t quads, uint32_t verts, uint32_t texture = 0x7F001234) {
    put_words(at, {tris | quads << 8 | verts << 16, kTris, kQuads, texture, kVerts});
  }
  // Calling the emitter directly skips the drawer's matrix setup, so the geometry engine is loaded
  // by hand: registers 0, 2 and 4 carry the diagonal of the identity, 5 to 7 the translation.
  void engine(int32_t z) {
    for (uint32_t r : {0u, 2u, 4u}) gte_write_control(r, 4096);
    for (uint32_t r : {1u, 3u}) gte_write_control(r, 0);
    gte_write_control(5, 0);
    gte_write_control(6, 0);
    gte_write_control(7, uint32_t(z));
  }
};

// Vertices are transformed three at a time, so 4 of them take two groups and write 6 screen words.
// The vertex list must therefore be readable, and the screen buffer writable, past the count.
TEST_F(EmitTest, FourVerticesRunTwoGroups) {
  engine(1000);
  fill(kSpScreen, 40, 0xCC);
  call(kEmitAt, kPart);
  EXPECT_EQ(words(kSpScreen, 6), (std::vector<uint32_t>{xy(0, 0), xy(100, 0), xy(0, 100), xy(100, 100),
                                                          xy(40, 40), xy(80, 80)}));
  EXPECT_EQ(peek32(kSpScreen + 24), 0xCCCCCCCCu) << "no third group";
  // The triangle takes 32 bytes, a tag and 7 words. Its palette is 0x7F00 combined with the depth
  // palette's 0x41, giving 0x7F41.
  EXPECT_EQ(words(kPrimArea, 8),
            (std::vector<uint32_t>{0x07FFFFFF, 0x24808080, xy(0, 0), 0x7F411111, xy(100, 0),
                                   0x12342222, xy(0, 100), 0x00003333}));
  EXPECT_EQ(words(kPrimArea + 32, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x2C808080, xy(0, 0), 0x7F415555, xy(100, 0),
                                   0x12346666, xy(0, 100), 0x00007777, xy(100, 100), 0x00008888}));
}

TEST_F(EmitTest, NoVerticesDrawNothing) {
  engine(1000);
  // The triangle and quad counts stay at 1, so it is the zero vertex count alone that stops the
  // part.
  part(kPart, 1, 1, 0);
  call(kEmitAt, kPart);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_TRUE(used_entries().empty());
}

TEST_F(EmitTest, TheTpageHalfwordGainsBit5) {
  engine(1000);
  // 0x1214 | 0x20 is 0x1234, so both words must end in the same packet; a page that already has
  // the bit is unchanged.
  for (uint32_t t : {0x7F001234u, 0x7F001214u}) {
    SCOPED_TRACE(t);
    poke32(kSpPrimNext, kPrimArea);
    part(kPart, 1, 0, 3, t);
    call(kEmitAt, kPart);
    EXPECT_EQ(peek32(kPrimArea + 20), 0x12342222u);
    EXPECT_EQ(peek32(kPrimArea + 12), 0x7F411111u);
  }
}

TEST_F(EmitTest, WithinOneEntryQuadsComeFirst) {
  // At depth 1004 the triangle's OTZ 250 and the quad's 251 share entry 125;
  // a back face and an edge-on triangle take no memory.
  engine(1004);
  // Raises only the triangle count byte to 3; the single quad stays.
  poke8(kPart, 3);
  // The second row lists the vertices as 0, 2, 1 and so faces away; the third uses vertex 0 three
  // times and has no area.
  put_words(kTris, {0x22221111, 0x44443333, 0x00020100, 0, 0, 0x00010200, 0, 0, 0x00000000});
  call(kEmitAt, kPart);
  // One triangle of 32 bytes and one quad of 40. The quad is carved second and heads the shared
  // entry.
  EXPECT_EQ(prim_bytes(), 72u);
  EXPECT_EQ(linked(125), (std::vector<uint32_t>{kPrimArea + 32, kPrimArea}));
}

constexpr uint32_t kRecord = 0x800C3580;

class Obj1376Test : public EmitTest {
 protected:
  Obj1376Test() { record(kRecord, 0, 0, 4000); }
  // A record with one part at its origin.
  void record(uint32_t w, int32_t x, int32_t y, int32_t z, uint32_t parts = 1) {
    // Value 0x02 marks the record for the walk.
    poke8(w, 0x02);
    put_words(w + 12, {xy(x, y), uint32_t(z & 0xFFFF)});
    poke32(w + 128, kSet);
    for (uint32_t i = 0; i < 2; ++i) {
      identity(w + 312 + 32 * i);
      put_svector(w + 1080 + 8 * i, x, y, z);
      // +1086 is the fourth halfword of the vector just written at +1080, so the part's colour has
      // to go in after it.
      poke16(w + 1086 + 8 * i, 0x4210);
      poke32(w + 1272 + 4 * i, 0);
    }
    // This byte lies inside the first part's word at +1272, which the loop clears, so the count
    // must be set after the loop.
    poke8(w + 1273, parts);
    poke16(w + 1374, 0x4210);
  }
};

TEST_F(Obj1376Test, OriginTests) {
  struct origin_case {
    const char* name;
    int32_t x, y, z;
    uint32_t level;
    bool drawn;
  };
  // The depth compared is z / 4, at most 3584, and at least 48 shifted right by the level: 24 at
  // level 1, 12 at level 2. At z 1000 the screen position equals x and y, and both limits of each
  // range are still drawn.
  const origin_case cases[] = {
      {"depth = far", 0, 0, 4 * 3584, 0, true},  {"depth = far + 1", 0, 0, 4 * 3585, 0, false},
      {"47 at level 0", 0, 0, 188, 0, false},    {"48 at level 0", 0, 0, 192, 0, true},
      {"23 at level 1", 0, 0, 92, 1, false},     {"24 at level 1", 0, 0, 96, 1, true},
      {"12 at level 2", 0, 0, 48, 2, true},      {"x 672", 672, 0, 1000, 0, true},
      {"x 673", 673, 0, 1000, 0, false},         {"x -352", -352, 0, 1000, 0, true},
      {"x -353", -353, 0, 1000, 0, false},       {"y 888", 0, 888, 1000, 0, true},
      {"y 889", 0, 889, 1000, 0, false},         {"y -136", 0, -136, 1000, 0, true},
      {"y -137", 0, -137, 1000, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSpLevel, c.level);
    // The drawer sets this address once a record passes the origin tests, so clearing it first
    // lets a record with no parts show whether it passed.
    poke32(kSpPartRecords, 0);
    record(kRecord, c.x, c.y, c.z, 0);
    call(kDrawAt, kRecord);
    EXPECT_EQ(peek32(kSpPartRecords) != 0, c.drawn);
  }
}

TEST_F(Obj1376Test, ModelByDistanceAndColours) {
  struct lod_case {
    int32_t depth;
    uint32_t slot;
  };
  // The limits are inclusive: up to 700 the first model, up to 1800 the second, beyond that the
  // third.
  for (lod_case c : {lod_case{700, 0}, lod_case{701, 1}, lod_case{1800, 1}, lod_case{1801, 2}}) {
    SCOPED_TRACE(c.depth);
    record(kRecord, 0, 0, 4 * c.depth, 0);
    call(kDrawAt, kRecord);
    EXPECT_EQ(peek32(kSpPartRecords), kModels[c.slot] + 20);
  }
  // A part count of 0x80 is negative: no part, the object colour still cued.
  record(kRecord, 0, 0, 4000, 0x80);
  poke16(kRecord + 1374, 0x7FFF);
  call(kDrawAt, kRecord);
  EXPECT_EQ(prim_bytes(), 0u);
  // The 15-bit colour is widened by shifting each 5-bit channel left by 3, so 31 becomes 0xF8.
  EXPECT_EQ(peek32(kSpColour), 0x00F8F8F8u);
  // +1374 set: every part the object colour; 0: each part its own.
  record(kRecord, 0, 0, 4000, 2);
  poke16(kRecord + 1374, 0x001F);
  poke16(kRecord + 1086, 0x03E0);
  poke16(kRecord + 1094, 0x7C00);
  // Each part emits a triangle and a quad, 32 + 40 = 72 bytes, so the second part's packets start
  // at +72.
  call(kDrawAt, kRecord);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x240000F8u);
  EXPECT_EQ(peek32(kPrimArea + 72 + 4), 0x240000F8u);
  poke16(kRecord + 1374, 0);
  call(kDrawAt, kRecord);
  // The packet pointer was not reset between the two calls, so this draw starts at 2 * 72 = 144.
  EXPECT_EQ(peek32(kPrimArea + 144 + 4), 0x2400F800u);
  EXPECT_EQ(peek32(kPrimArea + 216 + 4), 0x24F80000u);
  // A hidden part draws nothing.
  poke8(kRecord + 1275, 0x80);
  poke32(kSpPrimNext, kPrimArea);
  call(kDrawAt, kRecord);
  EXPECT_EQ(prim_bytes(), 72u);
}

TEST_F(Obj1376Test, TheWalkVisitsMarkedRecordsInItsOrder) {
  poke8(kRecord, 0);
  // The x values mark the records: at depth 1000 they appear unchanged as the first vertex of each
  // packet.
  record(0x8009F108, 30, 0, 1000);
  record(0x800C3580, 20, 0, 1000);
  record(0x800C4040, 10, 0, 1000);
  poke8(0x800A0128, 0x01);  // not marked
  call(kDrawAllAt);
  ASSERT_EQ(prim_bytes(), 3 * 72u);
  // Packets are carved in visiting order, so this fixes the walk as going from the highest address
  // down to the lowest.
  EXPECT_EQ(peek32(kPrimArea + 8), xy(10, 0));
  EXPECT_EQ(peek32(kPrimArea + 72 + 8), xy(20, 0));
  EXPECT_EQ(peek32(kPrimArea + 144 + 8), xy(30, 0));
}

}  // namespace

}  // namespace obj1376_draw_test
