// Model edits: a polygon set's uv words from its pristine copy plus an
// offset (both packet copies, CLUT and tpage halfwords kept), the face cells,
// the texture-coordinate copy between parts, the polygon and vertex lookups
// by packed id, and the grid offset.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace model_edits_test {

namespace {

constexpr uint32_t kFaceCellsSetAt = 0x8002D004;
constexpr uint32_t kModelPolySetAt = 0x8002D0D0;
constexpr uint32_t kPolyEntryAt = 0x8002D22C;
constexpr uint32_t kPolyUvsPutAt = 0x8002D27C;
constexpr uint32_t kVertexAt = 0x8002D2DC;
constexpr uint32_t kNopAt = 0x8002D318;
constexpr uint32_t kPartUvsCopyAt = 0x8002D320;
constexpr uint32_t kGridOffsetAt = 0x8002D404;

constexpr uint32_t kFaceSetA = 0x800F7820;
constexpr uint32_t kFaceSetB = 0x800F7830;

const uint32_t kTriUvWords[] = {12, 20, 28, 44, 52, 60};
const uint32_t kQuadUvWords[] = {12, 20, 28, 36, 52, 60, 68, 76};

class ModelEditsTest : public port_test::GameTest {
 protected:
  // A Poly_set at `set` with contiguous records at `recs` followed by their
  // pristine copy; every pristine uv word of record r, word w is
  // pristine(r, w); the live records hold garbage.
  void seed_set(uint32_t set, uint32_t recs, uint32_t ntri, uint32_t nquad) {
    poke8(set, ntri);
    poke8(set + 1, nquad);
    poke32(set + 4, recs);
    poke32(set + 8, recs + 68 * ntri);
    uint32_t gap = 68 * ntri + 84 * nquad;
    fill(recs, gap, 0x99);
    fill(recs + gap, gap, 0x77);
    for (uint32_t i = 0; i < ntri; ++i)
      for (uint32_t w : kTriUvWords) poke32(recs + gap + 68 * i + w, pristine(i, w));
    for (uint32_t i = 0; i < nquad; ++i)
      for (uint32_t w : kQuadUvWords) poke32(recs + 68 * ntri + gap + 84 * i + w, pristine(100 + i, w));
  }
  static uint32_t pristine(uint32_t r, uint32_t w) { return 0x7F000000u | r << 16 | w << 8 | 0x10; }
  void expect_set(uint32_t recs, uint32_t ntri, uint32_t nquad, uint32_t d) {
    for (uint32_t i = 0; i < ntri; ++i)
      for (uint32_t w : kTriUvWords) EXPECT_EQ(peek32(recs + 68 * i + w), pristine(i, w) + d);
    for (uint32_t i = 0; i < nquad; ++i)
      for (uint32_t w : kQuadUvWords)
        EXPECT_EQ(peek32(recs + 68 * ntri + 84 * i + w), pristine(100 + i, w) + d);
  }
};

TEST_F(ModelEditsTest, PolySetUvWordsComeFromThePristineCopyPlusTheOffset) {
  struct set_case {
    const char* name;
    uint32_t ntri, nquad, d;
  };
  const set_case cases[] = {
      {"d = 0 restores", 2, 1, 0},
      {"an offset moves every uv word of both buffers", 1, 2, 0x332A},
      {"no triangles: only quad records", 0, 2, 0x0102},
      {"no quads: only triangle records", 3, 0, 0x0102},
  };
  constexpr uint32_t kSet = 0x80110000, kRecs = 0x80110100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed_set(kSet, kRecs, c.ntri, c.nquad);
    uint32_t gap = 68 * c.ntri + 84 * c.nquad;
    std::vector<uint8_t> copy = bytes(kRecs + gap, gap);
    call(kModelPolySetAt, kSet, c.d);
    expect_set(kRecs, c.ntri, c.nquad, c.d);
    EXPECT_EQ(bytes(kRecs + gap, gap), copy) << "the pristine copy is kept";
    // The bytes between the uv words (tags, colours, xy, vertex numbers) are untouched.
    for (uint32_t i = 0; i < c.ntri; ++i) EXPECT_EQ(peek32(kRecs + 68 * i + 8), 0x99999999u);
    for (uint32_t i = 0; i < c.nquad; ++i)
      EXPECT_EQ(peek32(kRecs + 68 * c.ntri + 84 * i + 80), 0x99999999u);
  }
}

TEST_F(ModelEditsTest, FaceCellsMoveBothFaceSetsToTheirGridCells) {
  constexpr uint32_t kRecsA = 0x80110100, kRecsB = 0x80111000;
  seed_set(kFaceSetA, kRecsA, 1, 1);
  seed_set(kFaceSetB, kRecsB, 2, 0);
  call(kFaceCellsSetAt, 0xDEAD, 7, 0);
  expect_set(kRecsA, 1, 1, 0x332A);  // cell 7: one row down (v + 51), one cell across (u + 42)
  expect_set(kRecsB, 2, 0, 0);       // cell 0: restored
  call(kFaceCellsSetAt, 0, 5, 13);
  expect_set(kRecsA, 1, 1, 5 * 42);
  expect_set(kRecsB, 2, 0, 0x6600 + 42);
}

// A Model_set with three models; part k of model s has its lists and
// vertices at addresses derived from (s, k).
class ModelLookupTest : public ModelEditsTest {
 protected:
  static constexpr uint32_t kSet = 0x80120000;
  static uint32_t model(uint32_t s) { return 0x80121000 + 0x1000 * s; }
  static uint32_t part(uint32_t s, uint32_t k) { return model(s) + 20 + 20 * k; }
  static uint32_t list(uint32_t s, uint32_t k, uint32_t l) { return 0x80130000 + 0x1000 * s + 0x100 * k + 0x40 * l; }
  void SetUp() override {
    ModelEditsTest::SetUp();
    for (uint32_t s = 0; s < 3; ++s) {
      poke32(kSet + 112 + 4 * s, model(s));
      for (uint32_t k = 0; k < 4; ++k)
        put_words(part(s, k) + 4, {list(s, k, 0), list(s, k, 1), 0x7F001234, list(s, k, 2)});
    }
  }
};

TEST_F(ModelLookupTest, PolygonIdsNameEntriesAndVertices) {
  struct id_case {
    uint32_t id, entry, vertex;
  };
  const id_case cases[] = {
      {0x00000000, list(0, 0, 0), list(0, 0, 2)},
      {0x01000305, list(1, 3, 0) + 60, list(1, 3, 2) + 40},
      {0x02010204, list(2, 2, 1) + 48, list(2, 2, 2) + 32},
      // List selector 2 reads the texture word as a list address; the vertex
      // lookup ignores the selector.
      {0x01020102, 0x7F001234 + 24, list(1, 1, 2) + 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(call(kPolyEntryAt, kSet, c.id), c.entry);
    EXPECT_EQ(call(kVertexAt, kSet, c.id), c.vertex);
  }
}

TEST_F(ModelLookupTest, PolygonUvsAreReplacedFromTheSource) {
  constexpr uint32_t kSrc = 0x80150000;
  uint32_t e = list(1, 2, 1) + 12 * 3;
  fill(e, 12, 0x55);
  put_words(kSrc, {0x11223344, 0x55667788});
  call(kPolyUvsPutAt, kSet, 0x01010203, kSrc);
  EXPECT_EQ(words(e, 3), (std::vector<uint32_t>{0x11223344, 0x55667788, 0x55555555}));
}

TEST_F(ModelLookupTest, PartUvsAreCopiedWithTheDestinationsCounts) {
  // Source part 1 with entries whose uv words are recognisable; destination
  // part 3 of the near model with 2 triangles and 1 quad.
  poke8(part(0, 3), 2);
  poke8(part(0, 3) + 1, 1);
  for (uint32_t l = 0; l < 2; ++l)
    for (uint32_t i = 0; i < 3; ++i) {
      put_words(list(0, 1, l) + 12 * i, {0x01000100u * (i + 1) + l, 0x00010001u * (i + 1), 0x03020100});
      put_words(list(0, 3, l) + 12 * i, {0xEEEEEEEE, 0xEEEEEEEE, 0x0B0A0908});
    }
  call(kPartUvsCopyAt, kSet, 0x00010003, 0x00200010);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    uint32_t t = list(0, 3, 0) + 12 * i;
    if (i < 2) {
      EXPECT_EQ(peek32(t), 0x01000100u * (i + 1) + 0x00200010);
      EXPECT_EQ(peek32(t + 4), 0x00010001u * (i + 1) + 0x00200010);
    } else {
      EXPECT_EQ(peek32(t), 0xEEEEEEEEu) << "past the destination's triangle count";
    }
    EXPECT_EQ(peek32(t + 8), 0x0B0A0908u) << "vertex numbers kept";
    uint32_t q = list(0, 3, 1) + 12 * i;
    EXPECT_EQ(peek32(q), i < 1 ? 0x01000101u + 0x00200010 : 0xEEEEEEEEu);
  }
  // The same part onto itself with d = 0 changes nothing.
  std::vector<uint8_t> before = bytes(list(0, 3, 0), 0x80);
  call(kPartUvsCopyAt, kSet, 0x00030003, 0);
  EXPECT_EQ(bytes(list(0, 3, 0), 0x80), before);
}

TEST_F(ModelEditsTest, GridOffsetsPackUAndVTwice) {
  struct grid_case {
    uint32_t n, w, h, cols, result;
  };
  const grid_case cases[] = {
      {7, 32, 16, 4, 0x10601060},
      {0, 32, 16, 4, 0x00000000},
      {3, 64, 64, 4, 0x00C000C0},
      {4, 64, 64, 4, 0x40004000},
      // A u product above 255 spills into the v field of the same half.
      {5, 100, 1, 6, 0x01F401F4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(call(kGridOffsetAt, c.n, c.w, c.h, c.cols), c.result);
  }
  EXPECT_TRAP(port::kTrapDivideByZero, call(kGridOffsetAt, 1, 8, 8, 0));
}

TEST_F(ModelEditsTest, TheNopEditChangesNothing) {
  fill(0x80110000, 0x100, 0x3C);
  call(kNopAt);
  EXPECT_EQ(bytes(0x80110000, 0x100), std::vector<uint8_t>(0x100, 0x3C));
}

}  // namespace

}  // namespace model_edits_test
