// The main gate's flyers on q5_st12: the height band with the stage's
// wobble, the stage's rows of the town flyer (its set-up over a patterned
// work, its randomiser and its main), and its 960-byte releases.
#include <gtest/gtest.h>

#include <string>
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
    fill(kWork, 960, 0);
    for (uint32_t i = 0; i < 8; ++i) poke16(kWobble + 2 * i, uint16_t(int16_t(i) - 3));
  }
};

// Above ground - 100 (greater y) the flyer is put back at the band's edge;
// at the edge exactly it only gains the frame's wobble word.
TEST_F(St12FlyerTest, TheFlyerKeepsItsBandWithTheFramesWobble) {
  const struct {
    int16_t y;
    uint16_t frame;
    int16_t after;
  } cases[] = {{400, 5, 402}, {401, 5, 402}, {450, 0, 397}, {100, 7, 104}, {99, 7, 104},
               {300, 3, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " frame " << c.frame);
    poke16(kWork + 22, uint16_t(c.y));
    poke16(kFrameCounter, c.frame);
    call(kMoveStep, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.after);
  }
}

// Both 960-byte releases of the stage free the work given; the strollers'
// return sets state 1 with behaviour 0.
TEST_F(St12FlyerTest, TheReleasesFreeTheWorkFromThe960Pool) {
  for (uint32_t entry : {kFree, 0x80105974u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    call(entry, kWork);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  }
  poke16(kWork + 8, 0x0504);
  call(0x80105F78, kWork);
  EXPECT_EQ(peek16(kWork + 8), 1u);
}

class St12FlyerRowsTest : public St12FlyerTest {
 protected:
  St12FlyerRowsTest() {
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_8002C8CC", "func_80032488"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws.empty()) << "an unscripted rand";
      if (draws.empty()) return 0u;
      const uint32_t r = draws.front();
      draws.erase(draws.begin());
      return r;
    });
    fill(kWork, 960, 0x57);
    put_svector(kWork + 20, 1700, 0x5757, -600);
    import_calls.clear();
  }
  std::vector<uint32_t> draws;
};

// 100 above the ground (500), speed 16, size 384, home where it starts,
// drift (rand & 15) - 8 and an odd timer from the second draw.
TEST_F(St12FlyerRowsTest, TheSetUpWritesItsFieldsOverAPatternedWork) {
  poke8(kWork + 0, 0x55);
  poke8(kWork + 8, 0);
  draws = {0x1235, 0x1234};
  std::vector<uint8_t> expected = bytes(kWork, 960);
  auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
  };
  put(0, 0x57, 1);
  put(8, 1, 1);
  put(11, 0, 1);
  put(22, 400, 2);
  put(32, 400u << 16, 4);
  put(68, 16, 4);
  put(72, 0, 2);
  put(84, 0, 4);
  put(88, 0, 4);  // the words +84 and +88: every angle and the pad after them
  put(100, 128, 2);
  put(102, 0xFFFD, 2);
  put(110, 0, 2);
  put(120, 0, 4);
  put(176, 0, 4);
  put(344, 384, 2);
  put(346, 384, 2);
  put(348, 384, 2);
  put(350, 0x4210, 2);
  put(844, 0x35, 2);
  put(868, 1700, 2);
  put(870, 400, 2);
  put(872, uint16_t(-600), 2);
  put(874, 0x5757, 2);
  call(0x80105308, kWork);
  const std::vector<uint8_t> after = bytes(kWork, 960);
  std::vector<uint32_t> wrong;  // the offsets that differ
  for (uint32_t i = 0; i < 960; ++i)
    if (after[i] != expected[i]) wrong.push_back(i);
  EXPECT_EQ(wrong, std::vector<uint32_t>{});
  EXPECT_TRUE(draws.empty());
  std::vector<std::string> order;
  for (const port_test::import_call& c : import_calls)
    if (c.name != "rand") order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"func_8002F9C4", "func_80048E6C", "func_800322A8"}));
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
}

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
    fill(kWork, 960, 0x57);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    draws = c.draws;
    call(0x8010563C, kWork);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(peek16(kWork + 844), c.timer);
    EXPECT_EQ(peek16(kWork + 70), c.rise);
    EXPECT_EQ(peek16(kWork + 102), c.drift);
    std::vector<uint8_t> after = bytes(kWork, 960);
    for (uint32_t off : {70u, 71u, 102u, 103u, 844u, 845u}) after[off] = 0x57;
    EXPECT_EQ(after, before) << "nothing else written";
  }
}

// The flyer's main: previous frame, the state routine of +8, the shadow of
// size 12 while drawn, the animation held one frame after a start (+11).
TEST_F(St12FlyerRowsTest, TheMainRunsItsStateShadowAndAnimationGate) {
  const uint32_t routines[] = {0x801E8000, 0x801E8100};
  poke32(0x80109394, routines[0]);
  poke32(0x80109398, routines[1]);
  by_address = [](const port_test::address_call&) { return 0u; };
  const struct {
    uint32_t state, flags, gate;
    size_t shadows, ticks;
    uint32_t gate_after;
  } cases[] = {{1, 0x02, 1, 1, 1, 1}, {0, 0xFD, 0, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    fill(kWork, 960, 0x57);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x90 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x30 + i);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 8, c.state);
    poke8(kWork + 11, c.gate);
    import_calls.clear();
    address_calls.clear();
    call(0x80105218, kWork);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x90 + i) << "+" << 44 + i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x30 + i) << "+" << 92 + i;
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[c.state]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadows);
    if (c.shadows) {
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    }
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(peek8(kWork + 11), c.gate_after);
  }
}

}  // namespace st12_flyer_test
