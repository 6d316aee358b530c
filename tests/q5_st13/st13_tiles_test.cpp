// Stage 13's turning tiles at this stage's own addresses: shown, waiting
// for the player on its cell while armed (flag 1969), narrowing in 16
// frames to hand the cell its other data, coming back when the player has
// left (or the lock 1968 is lifted), widening again, and restoring the
// cell's first data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_tiles_test {

using st13_fixture::write;

constexpr uint32_t kWork = 0x800BF118 + 9 * 80;
constexpr uint32_t kWorkBytes = 80;
constexpr uint32_t kShow = 0x80108824, kWait = 0x80108840, kFold = 0x801088B4;
constexpr uint32_t kRearm = 0x80108978, kUnfold = 0x80108AA4, kRestore = 0x80108B44;
constexpr uint32_t kCell = 0x8015C000 + 12 * 37 + 8;  // data word of map cell 37

class St13TilesTest : public st13_fixture::St13WorkTest {
 protected:
  St13TilesTest() {
    record({"Sound_call", "Sound_call2"});
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 0x800B51C4u);
      return player_cell;
    });
    // The matrix as it stands when it is turned, and the turn.
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      std::vector<int32_t> m{int32_t(c.args[0])};
      for (uint32_t i = 0; i < 9; ++i) m.push_back(peek_s16(c.args[1] + 2 * i));
      EXPECT_EQ(c.args[1], kWork + 24);
      turned.push_back(m);
      return 0u;
    });
  }
  // A tile of quarter turn 3 on cell 37 at (0x0A00, 0x0080, 0x1400), its
  // first data 0x80171100 and the other 0x80172200.
  void fresh(uint32_t mode) {
    fill_pattern(kWork, kWorkBytes);
    poke8(kWork + 8, mode);
    poke8(kWork + 12, 3);
    poke8(kWork + 13, 6);
    poke32(kWork + 44, 0x80171100);
    poke32(kWork + 48, 0x80172200);
    put_halves(kWork + 56, {0x0A00, 0x0080, 0x1400});
    poke32(kWork + 68, 37);
    poke32(kCell, 0x80173300);
    import_calls.clear();
    turned.clear();
  }
  void run_and_expect(uint32_t address, const std::vector<write>& writes) {
    St13WorkTest::run_and_expect(address, kWork, kWorkBytes, writes);
  }
  static std::vector<write> matrix(int32_t x) {
    std::vector<write> w;
    const int32_t m[9] = {x, 0, 0, 0, 4096, 0, 0, 0, 4096};
    for (uint32_t i = 0; i < 9; ++i) w.push_back({24 + 2 * i, 2, uint32_t(m[i])});
    return w;
  }
  static std::vector<write> plus(std::vector<write> a, const std::vector<write>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  uint32_t player_cell = 0;
  std::vector<std::vector<int32_t>> turned;
};

TEST_F(St13TilesTest, TheTileIsShownAndWaitsForThePlayerOnItsCell) {
  fresh(0);
  poke8(kWork + 0, 0x05);
  expect_calls({});
  run_and_expect(kShow, {{0, 1, 0x07}, {8, 1, 1}});

  const struct {
    bool armed;
    uint32_t cell;
    bool turns;
  } cases[] = {{false, 37, false}, {true, 36, false}, {true, 37, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.armed << " cell " << c.cell);
    set_flag(1969, c.armed);
    set_flag(1970, false);
    player_cell = c.cell;
    fresh(1);
    // Armed: the player's cell; on the tile's: the turning flag and 261.
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1969}}};
    if (c.armed) calls.push_back({"func_80048C60", {0x800B51C4}});
    if (c.turns)
      calls.insert(calls.end(), {{"Sce_flag_on", {1970}}, {"Sound_call2", {261, kWork + 56}}});
    expect_calls(calls);
    run_and_expect(kWait, c.turns ? std::vector<write>{{11, 1, 16}, {8, 1, 2}} : std::vector<write>{});
    EXPECT_EQ(flag(1970), c.turns);
    EXPECT_EQ(args_of("Sound_call2"), c.turns ? std::vector<uint32_t>{261} : std::vector<uint32_t>{});
    if (c.turns) { EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 56}); }
  }
}

// The fold: x scale +11 x 256 turned by 3 quarter turns; on its last frame
// the tile hides, sounds 389, ends the turning flag and gives its cell the
// other data.
TEST_F(St13TilesTest, TheTileNarrowsAndHandsItsCellTheOtherData) {
  set_flag(1970);
  fresh(2);
  poke8(kWork + 11, 16);
  expect_calls({{"RotMatrixY", {3072, kWork + 24}}});
  run_and_expect(kFold, plus(matrix(4096), {{11, 1, 15}}));
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(turned[0], (std::vector<int32_t>{3072, 4096, 0, 0, 0, 4096, 0, 0, 0, 4096}));
  EXPECT_TRUE(calls_of("Sound_call").empty());
  EXPECT_TRUE(flag(1970));
  EXPECT_EQ(peek32(kCell), 0x80173300u);

  fresh(2);
  poke8(kWork + 0, 0x07);
  poke8(kWork + 11, 1);
  expect_calls({{"RotMatrixY", {3072, kWork + 24}}, {"Sound_call", {389, 0}},
                {"Sce_flag_off", {1970}}});
  expect_effect(kCell, 4, {{0, 4, 0x80172200}});  // the cell's data word: the other data
  run_and_expect(kFold, plus(matrix(256), {{11, 1, 0}, {8, 1, 3}, {0, 1, 0x05}}));
  EXPECT_EQ(turned[0][1], 256);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{389});
  EXPECT_EQ(args_of("Sound_call", 1), std::vector<uint32_t>{0});
  EXPECT_FALSE(flag(1970));
  EXPECT_EQ(peek32(kCell), 0x80172200u);
}

// Away: unlocked, it comes back once the player has left its cell (and the
// arming flag goes); locked, once the arming flag is clear. Coming back:
// 16 steps from x scale 0, shown, turning flag on, sound 262.
TEST_F(St13TilesTest, TheTileComesBackWhenThePlayerLeavesOrTheLockLifts) {
  const struct {
    bool locked, armed;
    uint32_t cell;
    bool back, disarms;
  } cases[] = {
      {false, true, 37, false, false},
      {false, true, 12, true, true},
      {true, true, 12, false, false},
      {true, false, 37, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "locked " << c.locked << " armed " << c.armed << " cell "
                                    << c.cell);
    set_flag(1968, c.locked);
    set_flag(1969, c.armed);
    set_flag(1970, false);
    player_cell = c.cell;
    fresh(3);
    poke8(kWork + 0, 0x05);
    // Unlocked: the player's cell decides (and the arming flag goes);
    // locked: the arming flag. Back: the turn, the turning flag, 262.
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1968}}};
    calls.push_back(c.locked ? port_test::expected_call{"Sce_flag_test", {1969}}
                             : port_test::expected_call{"func_80048C60", {0x800B51C4}});
    if (c.back)
      calls.insert(calls.end(), {{"RotMatrixY", {3072, kWork + 24}},
                                 {"Sce_flag_on", {1970}},
                                 {"Sound_call2", {262, kWork + 56}}});
    if (c.disarms) calls.push_back({"Sce_flag_off", {1969}});
    expect_calls(calls);
    run_and_expect(kRearm, c.back ? plus(matrix(0), {{11, 1, 16}, {8, 1, 4}, {0, 1, 0x07}})
                                  : std::vector<write>{});
    EXPECT_EQ(flag(1970), c.back);
    EXPECT_EQ(flag(1969), c.armed && !c.disarms);
    EXPECT_EQ(args_of("Sound_call2"), c.back ? std::vector<uint32_t>{262} : std::vector<uint32_t>{});
    if (c.back) {
      ASSERT_EQ(turned.size(), 1u);
      EXPECT_EQ(turned[0][0], 3072);
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 56});
    }
  }
  set_flag(1968, false);
}

// The widening counts first, then shows x scale 4096 - +11 x 256 (256 on
// its first frame, 4096 on its sixteenth); its last frame sounds 390 and
// ends the turning flag; the restore gives the cell its first data back
// and starts the tile over.
TEST_F(St13TilesTest, TheTileWidensAndTheCellGetsItsFirstDataBack) {
  set_flag(1970);
  fresh(4);
  poke8(kWork + 11, 16);
  expect_calls({{"RotMatrixY", {3072, kWork + 24}}});
  run_and_expect(kUnfold, plus(matrix(256), {{11, 1, 15}}));
  EXPECT_TRUE(flag(1970));
  fresh(4);
  poke8(kWork + 11, 1);
  expect_calls({{"Sound_call", {390, 0}}, {"Sce_flag_off", {1970}},
                {"RotMatrixY", {3072, kWork + 24}}});
  run_and_expect(kUnfold, plus(matrix(4096), {{11, 1, 0}, {8, 1, 5}}));
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{390});
  EXPECT_FALSE(flag(1970));
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(turned[0][0], 3072);

  fresh(5);
  expect_calls({});
  expect_effect(kCell, 4, {{0, 4, 0x80171100}});  // the cell's data word: the first data
  run_and_expect(kRestore, {{8, 1, 0}});
  EXPECT_EQ(peek32(kCell), 0x80171100u);
}

}  // namespace st13_tiles_test
