// The near list drawer takes a listed square's model from the set table
// entry its value names (bit 7 and bits 2-6) and splits its quadrilaterals;
// an unlisted square takes the default set's model whatever bits 2-6 say.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/flat_fixture.h"

namespace near_list_sets_test {

namespace {

using namespace flat_test;

constexpr uint32_t kNearListDraw = 0x800221E0;
constexpr uint32_t kSplitTable = 0x1F8001D0;
constexpr uint32_t kEmptyModel = 0x80141000;  // a model without polygons
constexpr uint32_t kListedSet = 0x80195000;

class NearListSetsTest : public FlatTest {
 protected:
  NearListSetsTest() {
    // The split's table: quadrilaterals (0 4 5 6) (4 1 6 7) (5 6 2 8)
    // (6 7 8 3); triangles (0 4 5) front-facing, (0 5 4) back-facing,
    // (4 1 7) front-facing, (0 0 0) flat.
    const uint8_t t[28] = {0, 4, 5, 6, 4, 1, 6, 7, 5, 6, 2, 8, 6, 7, 8, 3,
                           0, 4, 5, 0, 5, 4, 4, 1, 7, 0, 0, 0};
    for (uint32_t i = 0; i < 28; ++i) poke8(kSplitTable + i, t[i]);
    translation(-256, -256, 1024);
    put_vector(kScaled, -256, -256, 1024);
    model({{0x00112233, {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}}}});
    put_words(kUVs, {0x00400000, 0x40404000});
    poke32(kEmptyModel + 4, 0);
    poke32(kEmptyModel + 8, 2u << 28 | (kUVs & 0xFFFFFF));
    poke32(kEmptyModel + 12, 0);
    // The default set's near model is the empty one; set entry 3 names a
    // set whose near model is the quadrilateral.
    poke32(kDefaultSet + 24, kEmptyModel);
    poke32(kSetTable + 8 * 3 + 4, kListedSet);
    poke32(kListedSet + 24, kModel);
    poke32(kSetTable + 8 * 1 + 4, 0x80196000);  // entry 1: never read here
  }
};

TEST_F(NearListSetsTest, AListedSquareTakesTheModelOfItsSetEntry) {
  struct {
    const char* what;
    uint32_t entry;
    size_t quads, triangles;
  } const cases[] = {
      {"listed, entry 3: split into four and two front triangles", 0x4040808C, 4, 2},
      {"unlisted, bits 2-6 of 3: the default set's empty model", 0x4040800C, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kPrimNext, kPrimArea);
    scene_ot();
    put_words(kNearList, {c.entry});
    poke32(kNearCount, 1);
    call(kNearListDraw);
    size_t quads = 0, triangles = 0;
    for (uint32_t p : scene_packets(128)) {
      if (packet_len(p) == 9) ++quads;
      if (packet_len(p) == 7) ++triangles;
    }
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(peek32(kNearCount), 1u) << "the list stays";
  }
}

}  // namespace

}  // namespace near_list_sets_test
