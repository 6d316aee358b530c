// The cell grid: the square under a position and its value, another room's
// grid, the strength under a position, the gathering of the squares around
// a position, and the current collision box.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace map_grid_test {

namespace {

using namespace port_test;

constexpr uint32_t kGridIndexAt = 0x80048BEC;
constexpr uint32_t kSquareValueAt = 0x80048C60;
constexpr uint32_t kGridEntryAt = 0x80048CEC;
constexpr uint32_t kRoomSquareAt = 0x80048D08;
constexpr uint32_t kOutsideAt = 0x80048DAC;
constexpr uint32_t kStrengthAt = 0x80048E18;
constexpr uint32_t kGatherAt = 0x8004B1E0;
constexpr uint32_t kExtentSetAt = 0x8004B3C0;

constexpr uint32_t kRoomGridRecs = 0x80160004;

// Origin 64 puts square 0 at world 0..511 on both axes.
class MapGridTest : public port_test::RoomTest {
 protected:
  MapGridTest() { room(64, 64, 4, 3); }
};

struct lookup_case {
  int32_t x, z;
  uint32_t index;  // Map_grid_index
  int32_t value;   // func_80048C60
  uint32_t outside;  // func_80048DAC
};

TEST_F(MapGridTest, TheSquareUnderAPositionAndItsValue) {
  for (uint32_t sz = 0; sz < 3; ++sz)
    for (uint32_t sx = 0; sx < 4; ++sx) square(sx, sz, 0x100 + 0x10 * sz + sx);
  const lookup_case cases[] = {
      {0, 0, 0, 0x100, 0},
      {511, 0, 0, 0x100, 0},
      {512, 0, 1, 0x101, 0},
      {1800, 700, 7, 0x113, 0},   // the last column
      {1000, 1400, 9, 0x121, 0},  // the last row
      {2048, 0, 0, 0, 0xFFFFFFFF},   // x outside, z inside
      {-1, 0, 0, 0, 0xFFFFFFFF},     // below the origin
      {0, 1536, 0, 0, 0xFFFFFFFF},   // z outside, x inside
      {0, -600, 0, 0, 0xFFFFFFFF},
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
    put_pos(kPos, c.x, 123, c.z);
    EXPECT_EQ(call(kGridIndexAt, kPos), c.index);
    EXPECT_EQ(int32_t(call(kSquareValueAt, kPos)), c.value);
    EXPECT_EQ(call(kOutsideAt, kPos), c.outside);
  }
  EXPECT_EQ(call(kGridEntryAt, 6), 0x112u);
}

TEST_F(MapGridTest, SquareValuesAreSignExtended) {
  square(1, 1, 0xF700);
  put_pos(kPos, 600, 0, 600);
  EXPECT_EQ(call(kSquareValueAt, kPos), 0xFFFFF700u);
  EXPECT_EQ(call(kGridEntryAt, 5), 0xFFFFF700u);
}

TEST_F(MapGridTest, AnotherRoomsGridThroughItsRecord) {
  // Room 3: origin (70, 60), 2 x 2 squares.
  const uint32_t rec = kRoomGridRecs + 8 * 3;
  const uint32_t grid = alloc(8);
  put_words(grid, {0x00220011, 0xFF440033});
  poke8(rec, 70);
  poke8(rec + 1, 60);
  poke8(rec + 2, 2);
  poke8(rec + 3, 2);
  poke32(rec + 4, grid);
  struct {
    int32_t x, z;
    uint32_t value;
  } const cases[] = {
      {3072, -2048, 0x11},       // world square (70, 60) is room 3's first
      {3584, -2048, 0x22},
      {3584, -1536, 0xFFFFFF44},
      {2560, -2048, 0},          // x outside
      {3072, -1024, 0},          // z outside
  };
  for (const auto& c : cases) {
    put_pos(kPos, c.x, 0, c.z);
    EXPECT_EQ(call(kRoomSquareAt, 3, kPos), c.value) << c.x << ", " << c.z;
  }
}

TEST_F(MapGridTest, StrengthOnlyOfACell) {
  cell(5, 512, 0, 512, 0x3123, 0);
  square(1, 1, 5);
  square(2, 1, 0xF700);
  const struct {
    int32_t x, z;
    uint32_t strength;
  } cases[] = {
      {600, 600, 0x123},  // the cell's attribute without its damage shift
      {1100, 600, 0},     // a flat square: not the bits of its value
      {100, 100, 0},      // empty
      {-600, 600, 0},     // outside
  };
  for (const auto& c : cases) {
    put_pos(kPos, c.x, 0, c.z);
    EXPECT_EQ(call(kStrengthAt, kPos), c.strength) << c.x << ", " << c.z;
  }
}

struct gather_case {
  const char* what;
  int32_t x, z;
  uint32_t keep_empty;
  std::vector<int32_t> list;
};

TEST_F(MapGridTest, GatheringTheSquaresAroundAPosition) {
  // Every square a distinct flat value, so that none is skipped.
  for (uint32_t sz = 0; sz < 3; ++sz)
    for (uint32_t sx = 0; sx < 4; ++sx) square(sx, sz, 0x8000 | (sx + 4 * sz));
  const gather_case cases[] = {
      {"256 within the square takes the lower neighbours", 768, 612, 0, {5, 4, 1, 0}},
      {"257 takes the higher x neighbour", 769, 612, 0, {5, 6, 1, 2}},
      {"257 takes the higher z neighbour", 600, 769, 0, {5, 4, 9, 8}},
      {"own square outside", -100, 600, 0, {}},
      {"the last column: the x neighbour outside ends it", 1836, 612, 0, {7}},
      {"the first row: the z neighbour outside ends it", 768, 100, 0, {1, 0}},
  };
  for (const gather_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kSquareList, 8, 0xEE);
    put_pos(kPos, c.x, 0, c.z);
    uint32_t n = call(kGatherAt, kPos, c.keep_empty);
    ASSERT_EQ(n, c.list.size());
    EXPECT_EQ(gathered(n), c.list);
    EXPECT_EQ(halfwords(kSquareList + 2 * n, 4 - n), std::vector<int32_t>(4 - n, int32_t(0xEEEE - 0x10000)))
        << "nothing written past the list";
  }
}

TEST_F(MapGridTest, ACellIsListedOnceAndEmptySquaresOnlyOnRequest) {
  // Cell 5 covers the own square and its x neighbour; two equal flat squares
  // lie beside them in z.
  cell(5, 0, 0, 512, 1, 0);
  square(1, 1, 5);
  square(0, 1, 5);
  square(1, 0, 0xF700);
  square(0, 0, 0xF700);
  put_pos(kPos, 768, 0, 612);
  ASSERT_EQ(call(kGatherAt, kPos, 0), 3u);
  EXPECT_EQ(gathered(3), (std::vector<int32_t>{5, 1, 0}));

  // Empty squares: skipped, or listed with keep_empty.
  square(1, 0, 0);
  square(0, 0, 0);
  ASSERT_EQ(call(kGatherAt, kPos, 0), 1u);
  EXPECT_EQ(gathered(1), (std::vector<int32_t>{5}));
  ASSERT_EQ(call(kGatherAt, kPos, 1), 3u);
  EXPECT_EQ(gathered(3), (std::vector<int32_t>{5, 1, 0}));
}

TEST_F(MapGridTest, TheExtentRecordBecomesTheCurrentBox) {
  put_extent(kExtent, -10, 11, -12, 13, -14, 15);
  fill(kExtentAt, 12, 0x55);
  call(kExtentSetAt, kExtent);
  EXPECT_EQ(halfwords(kExtentAt, 6), (std::vector<int32_t>{-10, 11, -12, 13, -14, 15}));
  call(kExtentSetAt, 0);  // a point
  EXPECT_EQ(halfwords(kExtentAt, 6), std::vector<int32_t>(6, 0));
}

}  // namespace

}  // namespace map_grid_test
