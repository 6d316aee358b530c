// The main gate's flyers on q5_st12: the height band with the stage's
// wobble, the town flyer's randomiser over a patterned work, and the
// stage's 960-byte releases. The town flyer's set-up and main run with
// their family's other copies in tests/stage_common/town_objects_test.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st12_flyer_test {

constexpr uint32_t kMoveStep = 0x80105560, kFree = 0x80105540;
constexpr uint32_t kWobble = 0x801093A4;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kWork = 0x80150000;
constexpr int16_t kGround = 500;

class St12FlyerTest : public port_test::StageLibraryTest {
 protected:
  St12FlyerTest() : StageLibraryTest({&q5_st12::kModule}) {
    load(&q5_st12::kModule);
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The flyer's work over what its slot held (the kit's pattern), alive,
    // at x 300 and z -700 (each case sets its height).
    fill_pattern(kWork, 960);
    poke8(kWork, 1);
    poke16(kWork + 20, 300);
    poke16(kWork + 24, uint16_t(-700));
    declare_work(kWork, 960);  // the flyer's 960-byte work
    for (uint32_t i = 0; i < 8; ++i) poke16(kWobble + 2 * i, uint16_t(int16_t(i) - 3));
  }
};

// Above ground - 100 (greater y) the flyer is put back at the band's edge
// with vertical speed -16, below ground - 400 with 16; at an edge exactly it
// only gains the frame's wobble word and keeps its speed. It first moves by
// its forward speed +68 and vertical speed +70.
TEST_F(St12FlyerTest, TheFlyerKeepsItsBandWithTheFramesWobble) {
  const struct {
    int16_t y;
    uint16_t frame;
    int16_t after, rise_after;
  } cases[] = {{400, 5, 402, 5}, {401, 5, 402, -16}, {450, 0, 397, -16},
               {100, 7, 104, 5},  {99, 7, 104, 16},   {300, 3, 300, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " frame " << c.frame);
    poke16(kWork + 22, uint16_t(c.y));
    poke16(kWork + 68, 0x30);
    poke16(kWork + 70, 5);
    poke16(kFrameCounter, c.frame);
    expect_calls({{"func_8002FEA4", {kWork, 0x30, 5, 0}},
                  {"func_80048DAC", {kWork + 20}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{22, 2, uint16_t(c.after)}, {70, 2, uint16_t(c.rise_after)}});
    call(kMoveStep, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.after);
  }
}

// A flyer outside the map grid is released and touches nothing else.
TEST_F(St12FlyerTest, TheFlyerOutsideTheMapIsReleasedUntouched) {
  answer_import("func_80048DAC", [](const port_test::import_call&) { return 1u; });
  poke16(kWork + 22, 450);
  poke16(kWork + 68, 0x30);
  poke16(kWork + 70, 5);
  poke16(kFrameCounter, 2);
  expect_calls({{"func_8002FEA4", {kWork, 0x30, 5, 0}},
                {"func_80048DAC", {kWork + 20}},
                {"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(kMoveStep, kWork);
}

// Both 960-byte releases of the stage free the work given; the strollers'
// return sets state 1 with behaviour 0.
TEST_F(St12FlyerTest, TheReleasesFreeTheWorkFromThe960Pool) {
  for (uint32_t entry : {kFree, 0x80105974u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  }
  poke16(kWork + 8, 0x0504);
  expect_calls({});
  expect_effect(kWork, {{8, 2, 1}});
  call(0x80105F78, kWork);
  EXPECT_EQ(peek16(kWork + 8), 1u);
}

class St12FlyerRowsTest : public St12FlyerTest {
 protected:
  St12FlyerRowsTest() {
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws.empty()) << "an unscripted rand";
      if (draws.empty()) return 0u;
      const uint32_t r = draws.front();
      draws.erase(draws.begin());
      return r;
    });
    import_calls.clear();
  }
  std::vector<uint32_t> draws;
};

TEST_F(St12FlyerRowsTest, TheRandomiserDrawsTimerRiseAndDriftInThatOrder) {
  const struct {
    std::vector<uint32_t> draws;
    uint32_t timer, rise, drift;
  } cases[] = {
      {{0x0000, 0x0000, 0x0000}, 1, 8, 0xFFF8},
      {{0xFFFF, 0xFFFF, 0xFFFF}, 127, 23, 7},
      {{0x0102, 0x0013, 0x0024}, 3, 11, 0xFFFC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timer);
    fill_pattern(kWork, 960);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    draws = c.draws;
    expect_calls({{"rand"}, {"rand"}, {"rand"}});
    expect_effect(kWork, {{844, 2, c.timer}, {70, 2, c.rise}, {102, 2, c.drift}});
    call(0x8010563C, kWork);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(peek16(kWork + 844), c.timer);
    EXPECT_EQ(peek16(kWork + 70), c.rise);
    EXPECT_EQ(peek16(kWork + 102), c.drift);
    std::vector<uint8_t> after = bytes(kWork, 960);
    for (uint32_t off : {70u, 71u, 102u, 103u, 844u, 845u}) after[off] = before[off];
    EXPECT_EQ(after, before) << "nothing else written";
  }
}

}  // namespace st12_flyer_test
