// Stage 09's moving floor cells: the set-up on the three cells, the wait
// for the player on the first, and the staggered wave of their heights.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_cell_lift_test {

using namespace ruin_test;

constexpr uint32_t kInit = 0x80117248, kWait = 0x80117300, kRun = 0x80117354;
constexpr uint32_t kPositions = 0x8011E3C8;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kWork = 0x80190000;

class St09CellLiftTest : public RuinTest {
 protected:
  St09CellLiftTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      if (c.args[0] == kPlX) return player_cell;
      return 5 + (c.args[0] - kPositions) / 8;  // cells 5, 6, 7
    });
    fill_pattern(kWork, 32);
    poke8(kWork + 4, 0);
    // The lift's work (the 32 bytes seeded) and the three cells' Map_cell
    // records (cells 5, 6, 7), whose heights the routines move.
    declare_work(kWork, 32);
    also_writes(kCells + 12 * 5, 3 * 12);
    fill_pattern(kCells + 12 * 5, 3 * 12);
  }
  // The three cells' heights (+2 of each 12-byte record) after the call,
  // nothing else of their records.
  void expect_heights(std::vector<field_value> fields) {
    expect_effect(kCells + 12 * 5, 3 * 12, std::move(fields));
  }
  // The set-up: the three cells looked up by their positions, in order;
  // the delays 0, 64, 128, all rising, the cell numbers, the three 128s,
  // the routine byte on to the wait.
  void set_up() {
    expect_calls({{"func_80048C60", {kPositions}},
                  {"func_80048C60", {kPositions + 8}},
                  {"func_80048C60", {kPositions + 16}}});
    expect_effect(kWork, {{4, 1, 1}, {5, 1, 0}, {6, 1, 64}, {7, 1, 128}, {8, 4, 0}, {12, 2, 5},
                          {14, 2, 6}, {16, 2, 7}, {20, 2, 128}, {22, 2, 128}, {24, 2, 128}});
    expect_heights({{2, 2, uint16_t(-384)}, {14, 2, uint16_t(-384)}, {26, 2, uint16_t(-384)}});
    call(kInit, kWork);
  }
  std::vector<int32_t> heights() {
    return {peek_s16(kCells + 12 * 5 + 2), peek_s16(kCells + 12 * 6 + 2),
            peek_s16(kCells + 12 * 7 + 2)};
  }

  uint32_t player_cell = 0;
};

TEST_F(St09CellLiftTest, TheSetUpPutsTheThreeCellsAtTheBottom) {
  set_up();
  EXPECT_EQ(heights(), (std::vector<int32_t>{-384, -384, -384}));
  EXPECT_EQ(peek32(kWork + 4), 0x80400001u) << "routine 1, delays 0, 64, 128";
  EXPECT_EQ(peek32(kWork + 8), 0u);
  EXPECT_EQ(peek16(kWork + 12), 5u);
  EXPECT_EQ(peek16(kWork + 14), 6u);
  EXPECT_EQ(peek16(kWork + 16), 7u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(peek16(kWork + 20 + 2 * k), 128u);
}

// Only cell 1 under the player starts the wave, and the wait moves nothing.
TEST_F(St09CellLiftTest, OnlyTheFirstCellStartsTheWave) {
  set_up();
  for (uint32_t cell : {6u, 7u, 0u}) {
    player_cell = cell;
    expect_calls({{"func_80048C60", {kPlayer + 20}}});
    expect_effect(kWork, {});
    call(kWait, kWork);
    EXPECT_EQ(peek8(kWork + 4), 1u) << cell;
  }
  player_cell = 5;
  expect_calls({{"func_80048C60", {kPlayer + 20}}});
  expect_effect(kWork, {{4, 1, 2}});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 4), 2u);
  EXPECT_EQ(heights(), (std::vector<int32_t>{-384, -384, -384}));
}

// 3 units a frame: at 64 frames cell 1 is at -576 as cell 2 starts; at 128
// cell 1 turns at -768 as cell 3 starts; it is back at -384 at 256.
TEST_F(St09CellLiftTest, TheCellsRiseAndSinkInAStaggeredWave) {
  set_up();
  // The first frame: cell 1 moves, the other two count their delays down.
  expect_effect(kWork, {{6, 1, 63}, {7, 1, 127}});
  expect_heights({{2, 2, uint16_t(-387)}});
  call(kRun, kWork);
  EXPECT_EQ(heights(), (std::vector<int32_t>{-387, -384, -384}));
  effects_not_stated("the later frames' delays and directions follow from the first frame's"
                     " and ACellOfAnotherDirectionStaysPut's; this case follows the heights");
  const struct {
    int frames;
    std::vector<int32_t> heights;
  } marks[] = {{64, {-576, -384, -384}},
               {65, {-579, -387, -384}},
               {128, {-768, -576, -384}},
               {129, {-765, -579, -387}},
               {256, {-384, -576, -768}}};
  int done = 1;
  for (const auto& mark : marks) {
    for (; done < mark.frames; ++done) call(kRun, kWork);
    EXPECT_EQ(heights(), mark.heights) << mark.frames;
  }
}

// A direction other than 0 (rising) and 1 (sinking) keeps its cell where it
// is; the others move in the same frame, a sinking cell at -384 or above
// turning to rise.
TEST_F(St09CellLiftTest, ACellOfAnotherDirectionStaysPut) {
  set_up();
  put_fields(kWork, {{5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {9, 1, 7}, {10, 1, 1}});
  // Cell 3 sinks to -381, at -384 or above: it turns to rise.
  expect_effect(kWork, {{10, 1, 0}});
  expect_heights({{2, 2, uint16_t(-387)}, {26, 2, uint16_t(-381)}});
  call(kRun, kWork);
  EXPECT_EQ(heights(), (std::vector<int32_t>{-387, -384, -381}));
  EXPECT_EQ(bytes(kWork + 8, 3), (std::vector<uint8_t>{0, 7, 0}));
}

}  // namespace st09_cell_lift_test
