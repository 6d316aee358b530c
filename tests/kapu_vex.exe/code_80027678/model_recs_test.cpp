// Model-record drawers: culling, level of detail and the view-distance
// scaling of the frame copy, the depth palette forms, colours and codes of
// the flat drawer; the colour arrays, tints, codes, texture pages and packet
// bytes of the three colour-array drawers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace model_recs_test {

namespace {

// Builds one model record in game memory, calls the drawers by address and compares the packet
// words they leave in primitive memory. The record points to a set of three models, and the drawer
// picks one by depth, stores the address of the picked part in scratchpad and emits packets from
// its polygon lists. Packets pile up across calls unless a test rewinds the primitive pointer, so
// later expectations add the size of earlier packets. The last test relies on the matrix and part
// address a record drawer leaves behind to call the polygon routines directly.
constexpr uint32_t kFtDrawAt = 0x8002A160;
constexpr uint32_t kNoneAt = 0x8002A158;
constexpr uint32_t kNone2At = 0x8002AB68;
constexpr uint32_t kGDrawAt = 0x8002AB70;
constexpr uint32_t kGtDrawAt = 0x8002B2C8;
constexpr uint32_t kGtAddDrawAt = 0x8002BD48;
constexpr uint32_t kGPartAt = 0x8002AEE4;
constexpr uint32_t kGtPartAt = 0x8002B644;
constexpr uint32_t kGtAddPartAt = 0x8002C0C4;

// Lies 20 bytes into 0x800A3B40, where the pass tests place slot 0 of the 72-byte works; the pass
// hands its drawers that same address.
constexpr uint32_t kRec = 0x800A3B54;
constexpr uint32_t kSet = 0x80110000;
constexpr uint32_t kModels[3] = {0x80111000, 0x80112000, 0x80113000};
constexpr uint32_t kTris = 0x80114000;
constexpr uint32_t kQuads = 0x80114100;
constexpr uint32_t kVerts = 0x80114200;
constexpr uint32_t kColours = 0x80114300;
constexpr uint32_t kSpPartRecords = 0x1F8000E8;

// A record at depth 1000 whose model's part 0 holds a triangle 0-1-2 and a
// quad 0-1-2-3 over the square (0..100, 0..100, 0): screen 0..25.
class ModelRecTest : public port_test::DrawTest {
 protected:
  ModelRecTest() {
    depth_cue(0);
    // The three models share their lists and vertices, so the choice of model shows in the part
    // address at kSpPartRecords and not in the packets.
    for (uint32_t s = 0; s < 3; ++s) {
      poke32(kSet + 112 + 4 * s, kModels[s]);
      part(s, 1, 1);
    }
    put_words(kTris, {0x22221111, 0x44443333, 0x00020100});
    put_words(kQuads, {0x66665555, 0x88887777, 0x03020100});
    put_svector(kVerts + 0, 0, 0, 0);
    put_svector(kVerts + 8, 100, 0, 0);
    put_svector(kVerts + 16, 0, 100, 0);
    put_svector(kVerts + 24, 100, 100, 0);
    // The set pointer is followed by an identity rotation and zero translation; the position comes
    // separately at +36. A vertex at x 100 and z 4000 projects to 100 * 1000 / 4000 = 25.
    put_words(kRec, {kSet, 4096, 0, 4096, 0, 4096, 0, 0, 0});
    at(0, 0, 4000);
    poke32(kRec + 44, 0x00808080);
    poke32(kRec + 48, kColours);
  }
  // Writes the 20-byte part 0 record at +20 of the model: triangle count in the low byte, quad
  // count in the next, then the list, texture and vertex words.
  void part(uint32_t s, uint32_t tris, uint32_t quads, uint32_t texture = 0x7F001274) {
    put_words(kModels[s] + 20, {tris | quads << 8 | 4 << 16, kTris, kQuads, texture, kVerts});
  }
  // Also clears the halfword at +42, which flag 0x20 reads as the part number, so a test that
  // picks a part must poke it after this call.
  void at(int32_t x, int32_t y, int32_t z) { put_words(kRec + 36, {xy(x, y), uint32_t(z & 0xFFFF)}); }
};

TEST_F(ModelRecTest, FlatRecordCulling) {
  struct cull_case {
    const char* name;
    int32_t x, z;
    uint32_t level, flags;
    bool drawn;
  };
  // Tested depth is z / 4: 4 * 3584 gives 3584, exactly the far distance, and is still drawn. The
  // near limit halves with the level: 48 at level 0, 24 at level 1, and 12 is still accepted at
  // level 2. Flag 0x40 lifts the sideways limit but not the far one.
  const cull_case cases[] = {
      {"depth = far", 0, 4 * 3584, 0, 0, true},
      {"depth = far + 1", 0, 4 * 3585, 0, 0, false},
      {"level 0: 47", 0, 188, 0, 0, false},
      {"level 0: 48", 0, 192, 0, 0, true},
      {"level 1: 23", 0, 92, 1, 0, false},
      {"level 1: 24", 0, 96, 1, 0, true},
      {"level 2: 12", 0, 48, 2, 0, true},
      {"x 673", 673, 1000, 0, 0, false},
      {"x 673 with 0x40", 673, 1000, 0, 0x40, true},
      {"0x40 at far + 1", 0, 4 * 3585, 0, 0x40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSpLevel, c.level);
    // Zeroed before the call so that a nonzero word afterwards means the drawer got past its
    // culling and chose a part.
    poke32(kSpPartRecords, 0);
    at(c.x, 0, c.z);
    call(kFtDrawAt, kRec, c.flags);
    EXPECT_EQ(peek32(kSpPartRecords) != 0, c.drawn);
  }
}

TEST_F(ModelRecTest, FlatRecordPacketsAndDepthPalettes) {
  call(kFtDrawAt, kRec, 0);
  EXPECT_EQ(peek32(kSpPartRecords), kModels[1] + 20) << "depth 1000: the middle model";
  // Depth 1000 uses palette band 7, whose table byte 0x47 is added to 0x7F00 to give the CLUT half
  // 0x7F47. The other texture half, 0x1274, goes beside the second corner's uv. Both tags end in
  // FFFFFF because triangle and quad land in different, previously empty table entries.
  EXPECT_EQ(words(kPrimArea, 8),
            (std::vector<uint32_t>{0x07FFFFFF, 0x24808080, xy(0, 0), 0x7F471111, xy(25, 0), 0x12742222,
                                   xy(0, 25), 0x00003333}));
  EXPECT_EQ(words(kPrimArea + 32, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x2C808080, xy(0, 0), 0x7F475555, xy(25, 0), 0x12746666,
                                   xy(0, 25), 0x00007777, xy(25, 25), 0x00008888}));
  struct clut_case {
    uint32_t flags, band, word;
  };
  // Flag 0x80 selects a palette layout four columns wide: 0x0D is CLUT column 13 of row 0, while
  // 0xC1 is column 1 of row 3, and 3 * 4 + 1 = 13. Flag 0x08 leaves no palette offset at all.
  const clut_case cases[] = {{0x00, 0x0D, 0x000D0000}, {0x80, 0x0D, 0x00C10000}, {0x08, 0x0D, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    poke8(kDepthClutTable + 7, c.band);
    call(kFtDrawAt, kRec, c.flags);
    EXPECT_EQ(peek32(kSpDepthClut), c.word);
  }
}

TEST_F(ModelRecTest, FlatRecordColourCodesAndCue) {
  poke32(kRec + 44, 0xFF102030);  // only bit 25 of the top byte is kept
  call(kFtDrawAt, kRec, 0);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x26102030u);
  EXPECT_EQ(peek32(kPrimArea + 36), 0x2E102030u);
  // Cued fully toward the far colour, unless flag 0x08.
  depth_cue(4096);
  // With a cue factor of 4096, which is 1.0, the result is the far colour itself, stored with red
  // in the low byte: 0x605040. The offsets 72 and 144 below step over the 32 + 40 bytes of each
  // earlier call.
  far_colour(0x40, 0x50, 0x60);
  call(kFtDrawAt, kRec, 0);
  EXPECT_EQ(peek32(kPrimArea + 72 + 4), 0x26605040u);
  call(kFtDrawAt, kRec, 0x08);
  EXPECT_EQ(peek32(kPrimArea + 144 + 4), 0x26102030u);
}

TEST_F(ModelRecTest, FlatRecordBackFacesAndTheChosenPart) {
  put_words(kTris, {0, 0, 0x00010200});  // 0, 2, 1: facing away
  call(kFtDrawAt, kRec, 0);
  EXPECT_EQ(prim_bytes(), 40u) << "the quad only";
  call(kFtDrawAt, kRec, 0x40);
  EXPECT_EQ(prim_bytes(), 40u + 72u) << "double-sided";
  // Flag 0x20: part (+42) of the model.
  poke16(kRec + 42, 3);
  poke32(kSpPrimNext, kPrimArea);
  // Part records are 20 bytes apart from +20, so part 3 sits at 20 + 3 * 20 = 80. Only the middle
  // model needs it, since depth 1000 picks that one.
  put_words(kModels[1] + 80, {0x00040000, kTris, kQuads, 0, kVerts});  // part 3: empty
  call(kFtDrawAt, kRec, 0x20);
  EXPECT_EQ(prim_bytes(), 0u);
}

TEST_F(ModelRecTest, LevelOneDoublesTheFrameCopyOnly) {
  poke8(kSpLevel, 1);
  at(0, 0, 2000);
  // Covers the whole record: set pointer, matrix, position, colour and colour array pointer.
  // Scaling must happen on a copy, or the record would grow with each frame.
  std::vector<uint8_t> before = bytes(kRec, 52);
  call(kFtDrawAt, kRec, 0);
  EXPECT_EQ(bytes(kRec, 52), before);
  EXPECT_EQ(peek32(kSpPartRecords), kModels[0] + 20) << "chosen by the unscaled depth 500";
  // Rotation 2.0 and the position at 4000: vertex (100, 0) at x 200.
  EXPECT_EQ(peek32(kPrimArea + 16), xy(50, 0));
}

TEST_F(ModelRecTest, EmptyDrawersChangeNothing) {
  fill(0x80110000, 0x100, 0x3C);
  call(kNoneAt);
  call(kNone2At);
  EXPECT_EQ(bytes(0x80110000, 0x100), std::vector<uint8_t>(0x100, 0x3C));
}

TEST_F(ModelRecTest, ColourRecordsTestDepthOnly) {
  struct depth_case {
    int32_t x, z;
    bool drawn;
  };
  // Same near and far limits as the flat drawer, but x 5000 is accepted where that one already
  // rejects 673.
  const depth_case cases[] = {{0, 188, false}, {0, 192, true}, {5000, 4000, true}, {0, 4 * 3585, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    poke32(kSpPartRecords, 0);
    at(c.x, 0, c.z);
    call(kGDrawAt, kRec, 0);
    EXPECT_EQ(peek32(kSpPartRecords) != 0, c.drawn);
  }
}

TEST_F(ModelRecTest, GouraudPacketsKeepArrayPlacesOfBackFaces) {
  // Two triangles: 0 faces away, 1 faces the camera; one quad.
  part(1, 2, 1);
  put_words(kTris, {0, 0, 0x00010200, 0, 0, 0x00020100});
  put_words(kQuads, {0, 0, 0x03020100});
  // Colours are taken by corner in list order. The hidden triangle still uses up entries 0 to 2,
  // so the visible one gets 3 to 5 and the quad 6 to 9. The 0x04 in the top byte of entry 5
  // reaches the packet unmasked; the first corner's top byte carries the command code.
  put_words(kColours, {0x01010101, 0x02020202, 0x03030303, 0x00111111, 0x00222222, 0x04333333,
                       0x00444444, 0x00555555, 0x00666666, 0x00777777});
  call(kGDrawAt, kRec, 0);
  ASSERT_EQ(prim_bytes(), 28u + 36u);
  EXPECT_EQ(words(kPrimArea, 7), (std::vector<uint32_t>{0x06FFFFFF, 0x30111111, xy(0, 0), 0x00222222,
                                                        xy(25, 0), 0x04333333, xy(0, 25)}));
  EXPECT_EQ(words(kPrimArea + 28, 9),
            (std::vector<uint32_t>{0x08FFFFFF, 0x38444444, xy(0, 0), 0x00555555, xy(25, 0), 0x00666666,
                                   xy(0, 25), 0x00777777, xy(25, 25)}));
}

TEST_F(ModelRecTest, TexturedGouraudPacketsTintPerVertex) {
  // Here the array is indexed by vertex number, so four entries serve both polygons: the quad's
  // first corner reuses entry 0 and its last takes entry 3, where 0x010203 tints to 0x010305. The
  // texture page changes from 0x1274 to 0x1214, with the blend mode bits 5 and 6 cleared.
  put_words(kColours, {0x00808080, 0x00FFFFFF, 0x00402010, 0x00010203});
  poke32(kRec + 44, 0x02FFFFFF);
  call(kGtDrawAt, kRec, 0);
  ASSERT_EQ(prim_bytes(), 40u + 52u);
  // Tint by 0xFFFFFF: 0x80 -> 0xFF, 0xFF -> 0xFC (each channel (w x 255) >> 7, low 8 bits).
  EXPECT_EQ(words(kPrimArea, 10),
            (std::vector<uint32_t>{0x09FFFFFF, 0x36FFFFFF, xy(0, 0), 0x7F471111, 0x00FCFCFC, xy(25, 0),
                                   0x12142222, 0x007F3F1F, xy(0, 25), 0x00003333}));
  EXPECT_EQ(peek32(kPrimArea + 44), 0x3CFFFFFFu) << "quads after triangles: plain 0x3C";
  EXPECT_EQ(words(kPrimArea + 40 + 40, 3), (std::vector<uint32_t>{0x00010305, xy(25, 25), 0x00008888}));
  // Without triangles the quad takes the colour's command bits.
  part(1, 0, 1);
  poke32(kSpPrimNext, kPrimArea);
  call(kGtDrawAt, kRec, 0);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x3EFFFFFFu);
}

TEST_F(ModelRecTest, AdditivePacketsDrawBackFacesWithTheirCornerColours) {
  put_words(kTris, {0, 0, 0x00010200});  // facing away: drawn all the same
  // Seven entries, three for the triangle's corners and four for the quad's, so the quad starts at
  // 0x00FFFFFF. A tint of 0x80 leaves channels unchanged, as (w * 128) >> 7 = w. The colour's top
  // byte is zero, so the semi-transparency bit in 0x36 and 0x3E comes from the drawer.
  put_words(kColours, {0x00808080, 0x00404040, 0x00202020, 0x00FFFFFF, 0x00808080, 0x00000000, 0x00102030});
  poke32(kRec + 44, 0x00808080);
  call(kGtAddDrawAt, kRec, 0);
  ASSERT_EQ(prim_bytes(), 40u + 52u);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x36808080u);
  EXPECT_EQ(peek32(kPrimArea + 24), 0x12740000u) << "tpage with bit 5 set";
  EXPECT_EQ(peek32(kPrimArea + 40 + 4), 0x3EFFFFFFu);
  EXPECT_EQ(words(kPrimArea + 40 + 40, 3), (std::vector<uint32_t>{0x00102030, xy(25, 25), 0x00008888}));
}

// The polygon routines called by their own addresses, with the matrix the
// record drawer composed: the part at 0x1F8000E8 with the colour array (and
// the colour word for the textured two) gives the drawer's packets.
TEST_F(ModelRecTest, ThePolygonRoutinesByTheirAddressesDrawThePartTheirDrawersPick) {
  put_words(kColours, {0x00808080, 0x00404040, 0x00202020, 0x00FFFFFF, 0x00808080, 0x00000000,
                       0x00102030});
  const struct {
    const char* name;
    uint32_t drawer, part_routine, colour;
    uint32_t bytes;
    std::vector<uint32_t> first_words;
  } cases[] = {
      {"Gouraud", kGDrawAt, kGPartAt, 0x00808080, 28 + 36,
       {0x06FFFFFF, 0x30808080, xy(0, 0), 0x00404040, xy(25, 0), 0x00202020, xy(0, 25)}},
      {"textured Gouraud", kGtDrawAt, kGtPartAt, 0x02FFFFFF, 40 + 52,
       {0x09FFFFFF, 0x36FFFFFF, xy(0, 0)}},
      {"additive", kGtAddDrawAt, kGtAddPartAt, 0x00808080, 40 + 52,
       {0x09FFFFFF, 0x36808080, xy(0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t k : used_entries()) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    poke32(kRec + 44, c.colour);
    // Must run before the direct call, which needs the part address and the composed matrix this
    // leaves behind.
    call(c.drawer, kRec, 0);
    ASSERT_EQ(prim_bytes(), c.bytes);
    const std::vector<uint8_t> packets = bytes(kPrimArea, c.bytes);
    const std::vector<uint32_t> entries = used_entries();

    // Emptying the table again makes the new packets link to end markers as before; otherwise
    // their tags would point at the old packets and the byte comparison would fail.
    for (uint32_t k : entries) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpPrimNext, kPrimArea);
    // The pattern shows that the packets are really written anew, and the 16 extra bytes reveal a
    // write just past their end.
    fill(kPrimArea, c.bytes + 16, 0xEE);
    if (c.part_routine == kGPartAt) {
      call(c.part_routine, peek32(kSpPartRecords), kColours);
    } else {
      call(c.part_routine, peek32(kSpPartRecords), kColours, c.colour);
    }
    EXPECT_EQ(prim_bytes(), c.bytes);
    EXPECT_EQ(words(kPrimArea, uint32_t(c.first_words.size())), c.first_words);
    EXPECT_EQ(bytes(kPrimArea, c.bytes), packets);
    EXPECT_EQ(peek32(kPrimArea + c.bytes), 0xEEEEEEEEu);
    EXPECT_EQ(used_entries(), entries);
  }
}

}  // namespace

}  // namespace model_recs_test
