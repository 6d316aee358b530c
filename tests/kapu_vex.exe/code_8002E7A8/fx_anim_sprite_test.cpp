// The animated sprite: its start, its cell lists by subtype, the growth of
// subtype 1 and the end mark 128 in the cell timer.
#include <gtest/gtest.h>

#include <array>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_anim_sprite_test {

namespace {

// Plays the animated sprite's class routine in emulated console memory, one call per frame, and
// checks the fields of its work afterwards. The fixture fills the state table; each test writes
// its own cell lists, spawns a work and steps it until the state byte at +8 leaves 1 or the work
// is released. The first call loads cell 0, later calls count down the timer at +14 and load the
// next cell, and a call in state 2 releases the work.
constexpr uint32_t kMainAt = 0x80048354;
constexpr uint32_t kStateTable = 0x8008A76C;
constexpr uint32_t kCells0 = 0x8008A730;
constexpr uint32_t kCells1 = 0x8008A748;

class FxAnimSpriteTest : public port_test::FxTest {
 protected:
  FxAnimSpriteTest() { table(kStateTable, {0x80048390, 0x80048484, 0x800485C4}); }
  // A cell list: (u, v, duration) records; bytes +1, +3, +5 hold 0xEE.
  void cells(uint32_t at, std::initializer_list<std::array<uint32_t, 3>> list) {
    uint32_t r = at;
    for (const auto& c : list) {
      // The 0xEE in the odd bytes exposes a halfword read: u = 0x10 would come out as 0xEE10.
      const uint8_t b[6] = {uint8_t(c[0]), 0xEE, uint8_t(c[1]), 0xEE, uint8_t(c[2]), 0xEE};
      for (uint32_t i = 0; i < 6; ++i) poke8(r + i, b[i]);
      r += 6;
    }
  }
  uint32_t sprite(uint32_t subtype) {
    uint32_t w = spawn72(0x8A, subtype, 1);
    // Bytes +12 and +13 start dirty, so the 128 and 0 expected there must be written by the start.
    poke16(w + 12, 0x7777);
    poke16(w + 38, 21);
    return w;
  }
};

TEST_F(FxAnimSpriteTest, StartShowsTheFirstCellOfTheSubtypesList) {
  cells(kCells0, {{0x10, 0x20, 5}});
  cells(kCells1, {{0x30, 0x40, 6}});
  for (uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    uint32_t w = sprite(subtype);
    call(kMainAt, w);
    EXPECT_EQ(peek32(w + 20), 0x3D48002Cu);
    EXPECT_EQ(peek32(w + 24), 0x2EC06060u);
    EXPECT_EQ(peek16(w + 36), 32u);
    EXPECT_EQ(peek8(w + 12), 128u);
    EXPECT_EQ(peek8(w + 13), 0u) << "cell 0";
    EXPECT_EQ(peek8(w), 0x23u);
    EXPECT_EQ(peek8(w + 14), subtype ? 6u : 5u);
    EXPECT_EQ(peek16(w + 34), subtype ? 0x4030u : 0x2010u);
    EXPECT_EQ(peek8(w + 11), 0u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek16(w + 38), 21u) << "the spawner's angle";
  }
}

TEST_F(FxAnimSpriteTest, Subtype1GrowsOverFourCellsToTheMark) {
  // Cell 0 is loaded by the start with timer 2, so step 1 still shows 0x1110 and step 2 loads cell
  // 1. The durations 1, 3 and 1 then give one, three and one entries, and step 7 loads the mark
  // with its u and v of 0.
  cells(kCells1, {{0x10, 0x11, 2}, {0x20, 0x21, 1}, {0x30, 0x31, 3}, {0x40, 0x41, 1}, {0, 0, 128}});
  uint32_t w = sprite(1);
  call(kMainAt, w);
  std::vector<uint32_t> uv;
  while (peek8(w + 8) == 1 && uv.size() < 20) {
    call(kMainAt, w);
    uv.push_back(peek16(w + 34));
  }
  EXPECT_EQ(uv, (std::vector<uint32_t>{0x1110, 0x2120, 0x3130, 0x3130, 0x3130, 0x4140, 0}));
  EXPECT_EQ(peek8(w + 8), 2u) << "the mark ends it at once";
  EXPECT_EQ(peek16(w + 36), 64u);
  EXPECT_EQ(peek8(w + 13), 4u);
  EXPECT_FALSE(released(w));
  call(kMainAt, w);
  EXPECT_TRUE(released(w));
}

TEST_F(FxAnimSpriteTest, TheMarkCountsOnlyWhenLoadedOrPassed) {
  struct mark_case {
    const char* what;
    uint32_t first, second;
    uint32_t steps;  // steps until state 2
  };
  // The timer is compared with 128 after a step's countdown or load, not by the start. A first 128
  // thus drops to 127 unnoticed, while a loaded 129 reaches 128 on the next step and ends there.
  const mark_case cases[] = {
      {"a first cell of 128 is shown 128 frames", 128, 128, 128},
      {"a loaded 129 ends one frame later", 1, 129, 2},
      {"a loaded 128 ends at once", 3, 128, 3},
  };
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.what);
    cells(kCells0, {{0x10, 0x11, c.first}, {0x20, 0x21, c.second}, {0, 0, 128}});
    uint32_t w = sprite(0);
    call(kMainAt, w);
    uint32_t steps = 0;
    while (peek8(w + 8) == 1 && steps < 300) {
      call(kMainAt, w);
      ++steps;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(peek16(w + 36), 32u) << "subtype 0 keeps its size";
  }
}

// The pool runner reaches the class routine through the 72-byte class table
// by the work's class, frame after frame, until the work is released.
TEST_F(FxAnimSpriteTest, ThePoolRunnerPlaysItByItsClass) {
  poke32(0x80089858 + 4 * 0x8A, kMainAt);
  cells(kCells0, {{0x10, 0x11, 2}, {0x20, 0x21, 128}});
  uint32_t w = sprite(0);
  uint32_t frames = 0;
  while (!released(w) && frames < 10) {
    // The runner gets no work address, so it has to find the sprite in the pool by itself.
    call(0x800173B4);
    ++frames;
  }
  EXPECT_EQ(frames, 4u) << "start, two frames of cell 0, the release";
  EXPECT_EQ(peek16(w + 34), 0x2120u);
}

}  // namespace

}  // namespace fx_anim_sprite_test
