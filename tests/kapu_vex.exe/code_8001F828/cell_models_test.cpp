#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace cell_models_test {

namespace {

using port_test::address_call;

constexpr uint32_t kCellListDraw = 0x80024BAC;
constexpr uint32_t kCellListDraw2 = 0x800267AC;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kData = 0x80150000;
constexpr uint32_t kDrawers = 0x80089890;
constexpr uint32_t kModel = 0x80160000;

class CellModelsTest : public port_test::RenderTest {
 protected:
  CellModelsTest() {
    rotation_identity();
    translation(0, 0, 0);
    poke32(0x1F80004C, kCells);
    // Drawer table row of mode 2: 0x80170000 (bit 31 clear), 0x80170100 (set).
    poke32(kDrawers + 32, 0x80170000);
    poke32(kDrawers + 36, 0x80170100);
    // The six entries of the cells' data: 0x100 + offset, bit 31 on the first.
    for (uint32_t off = 24; off <= 44; off += 4) poke32(kData + off, 0x100 + off);
    poke32(kData + 24, 0x80000000 | (0x100 + 24));
  }
  // Cell c at depth z with an attribute.
  void cell(uint32_t c, int32_t z, uint32_t attribute = 1) {
    put_words(kCells + 12 * c, {0, (attribute << 16) | (uint32_t(z) & 0xFFFF), kData});
  }
  void mark(uint32_t set, uint32_t c) {
    poke32(set + 4 * (c >> 5), peek32(set + 4 * (c >> 5)) | (0x80000000u >> (c & 31)));
  }
};

struct lod_case {
  int32_t depth;
  uint32_t attribute;
  uint32_t entry;
};

TEST_F(CellModelsTest, TheDepthAndAttributeChooseTheDrawEntry) {
  const lod_case cases[] = {{2800, 1, 24}, {2801, 1, 28}, {7200, 1, 28}, {7201, 1, 32},
                            {2800, 0, 36}, {2801, 0, 40}, {7200, 0, 40}, {7201, 0, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth * 10 + int(c.attribute));
    address_calls.clear();
    cell(5, c.depth, c.attribute);
    mark(kVisFar, 5);
    call(kCellListDraw, kVisFar, 2);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, c.entry == 24 ? 0x80170100u : 0x80170000u);
    EXPECT_EQ(address_calls[0].args.w[0], 0x100 + c.entry);
    EXPECT_EQ(address_calls[0].args.w[1], uint32_t(c.depth));
    EXPECT_EQ(address_calls[0].args.w[2], 0u);
    EXPECT_EQ(peek32(0x1F800144), (c.attribute << 16) | uint32_t(c.depth));
  }
}

TEST_F(CellModelsTest, CellsAreDrawnInAscendingOrderAndTheSetIsEmptied) {
  for (uint32_t c : {0u, 3u, 40u, 33u, 2047u}) {
    cell(c, 1000 + c);
    mark(kVisNear, c);
  }
  call(kCellListDraw2, kVisNear, 2);
  std::vector<uint32_t> depths;
  for (const auto& c : address_calls) depths.push_back(c.args.w[1]);
  EXPECT_EQ(depths, (std::vector<uint32_t>{1003, 1033, 1040, 3047}));
  EXPECT_EQ(words(kVisNear, 64), std::vector<uint32_t>(64, 0));
  address_calls.clear();
  call(kCellListDraw2, kVisNear, 2);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(CellModelsTest, CellZeroIsNeverDrawn) {
  cell(0, 1000);
  mark(kVisFar, 0);
  call(kCellListDraw, kVisFar, 2);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek32(kVisFar), 0u);
}

TEST_F(CellModelsTest, TheDepthIsShiftedBackByTheViewLevel) {
  poke8(kLevel, 2);
  cell(7, 11204);  // 2801 after the shift
  mark(kVisFar, 7);
  call(kCellListDraw, kVisFar, 2);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].args.w[1], 2801u);
  EXPECT_EQ(address_calls[0].args.w[0], 0x100u + 28);
}

// Models whose groups each hold one small quad coloured with the group's
// number: the packets in the 3D table show which groups were drawn, in the
// reverse order of drawing.
class CellModelGroupsTest : public CellModelsTest {
 protected:
  CellModelGroupsTest() {
    rotation_matrix({4096, 0, 0, 0, 0, 4096, 0, 4096, 0});
    projection(256);
    translation(0, 0, 1024);
    scene_ot();
    put_words(0x1F800140, {0, 0});  // the model origin
  }
  // A model with n texture words and `groups` groups (group g: one quad of
  // colour g).
  void model(uint32_t n, uint32_t count_byte, uint32_t groups) {
    poke32(kModel, count_byte << 8 | n);
    for (uint32_t i = 0; i < n; ++i) poke32(kModel + 4 + 4 * i, 0x11110000 * (i + 1));
    for (uint32_t g = 0; g < groups; ++g) {
      uint32_t q = 0x80140000 + 16 * g;
      put_words(kModel + 4 + 4 * n + 8 * g, {2u << 28 | 0x141000, 1u << 24 | (q & 0xFFFFFF)});
      poke32(q, g);
      const int8_t v[12] = {-8, 0, -8, 8, 0, -8, -8, 0, 8, 8, 0, 8};
      for (uint32_t i = 0; i < 12; ++i) poke8(q + 4 + i, uint8_t(v[i]));
    }
  }
  std::vector<uint32_t> groups_drawn() {
    std::vector<uint32_t> out;
    auto p = scene_packets(128);
    for (auto it = p.rbegin(); it != p.rend(); ++it) out.push_back(packet_word(*it, 1) & 0xFF);
    return out;
  }
};

struct six_case {
  int16_t ex, ez;
  int32_t depth;
  std::vector<uint32_t> groups;
};

TEST_F(CellModelGroupsTest, TheSixGroupFormDrawsTheSidesTheEyeSees) {
  const six_case cases[] = {
      {0, 0, 100, {1, 2, 4, 5}},    // at the origin's x and z: G1 and G2
      {-1, -1, 100, {0, 3, 4, 5}},  // below both
      {-1, 5, 100, {2, 3, 4, 5}},   // below x only
      {5, -1, 100, {0, 1, 4, 5}},   // below z only
      {5, 5, 371, {1, 2, 4}},       // beyond the detail limit
      {5, 5, 370, {1, 2, 4, 5}},    // at the detail limit
  };
  model(2, 0, 6);
  poke32(0x1F8001BC, 370);
  for (uint32_t drawer : {0x80023CF0u, 0x80025748u, 0x8002694Cu, 0x80024D4Cu}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(drawer) + " " + std::to_string(c.ex) + "," + std::to_string(c.ez));
      scene_ot();
      poke32(kPrimNext, kPrimArea);
      poke16(kEyeX, uint16_t(c.ex));
      poke16(kEyeZ, uint16_t(c.ez));
      call(drawer, kModel, c.depth, 0xDEAD);
      EXPECT_EQ(groups_drawn(), c.groups);
    }
  }
}

TEST_F(CellModelGroupsTest, TheFixedDrawersLoadThreeTextureWordsTheVariableOnesN) {
  model(1, 1, 1);
  fill(0x1F8001C8, 16, 0xEE);
  call(0x80023E1C, kModel);  // list form, fixed: three words whatever n is
  EXPECT_EQ(words(0x1F8001C8, 3), (std::vector<uint32_t>{0x11110000, peek32(kModel + 8), peek32(kModel + 12)}));
  fill(0x1F8001C8, 16, 0xEE);
  call(0x80024E94, kModel);  // list form, variable: one word
  EXPECT_EQ(words(0x1F8001C8, 2), (std::vector<uint32_t>{0x11110000, 0xEEEEEEEE}));
  // n = 0: nothing loaded, the groups start at +4.
  scene_ot();
  fill(0x1F8001C8, 16, 0xEE);
  model(0, 1, 1);
  call(0x80024E94, kModel);
  EXPECT_EQ(peek32(0x1F8001C8), 0xEEEEEEEEu);
  EXPECT_EQ(groups_drawn(), std::vector<uint32_t>{0});
}

// The list forms of the first, second and third fixed drawers (the third
// reached only by its address).
TEST_F(CellModelGroupsTest, TheListFormDrawsItsCountedGroupsAtLeastOne) {
  struct { uint32_t count_byte, drawn; } const cases[] = {{0, 1}, {1, 1}, {3, 3}, {64, 1}, {0x43, 3}};
  for (uint32_t drawer : {0x80023E1Cu, 0x80025874u, 0x80026A78u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << drawer << " " << c.count_byte);
      scene_ot();
      poke32(kPrimNext, kPrimArea);
      model(0, c.count_byte, 4);
      fill(0x1F8001C8, 16, 0xEE);
      call(drawer, kModel);
      std::vector<uint32_t> want;
      for (uint32_t i = 0; i < c.drawn; ++i) want.push_back(i);
      EXPECT_EQ(groups_drawn(), want);
      EXPECT_EQ(words(0x1F8001C8, 4), (std::vector<uint32_t>{peek32(kModel + 4), peek32(kModel + 8),
                                                             peek32(kModel + 12), 0xEEEEEEEE}))
          << "the three words after the count, whatever n is";
    }
  }
}

}  // namespace

}  // namespace cell_models_test
