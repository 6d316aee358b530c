// Stage 05's event figure: the whole sequence through its class routine,
// the event signalled on the third frame of the 15-frame pose, and a group
// end during the act's timed step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_figure_test {

constexpr uint32_t kClass = 0x8010B814;
constexpr uint32_t kStates = 0x80130AF0;
constexpr uint32_t kEventSignal = 0x800C4C4F;
constexpr uint32_t kWork = 0x8009F108;

class St05FigureTest : public st05_stage::St05Test {
 protected:
  St05FigureTest() : St05Test() {
    load(&q5_st05::kModule);
    fill(kWork, 960, 0);
    poke8(kEventSignal, 0);
    put_words(kStates, {0x8010B8B0, 0x8010B9E4, 0x8010BAD0});
    for (const char* quiet : {"func_8002F9C4", "func_80032488", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 300u; });
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      started.push_back(c.args[1] << 8 | c.args[2]);
      poke8(kWork + 167, 0);
      return 0u;
    });
  }
  // Runs frames until the animation's end is reached (the end mark is set
  // after `frames` calls); the calls made.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) call(kClass, kWork);
  }
  std::vector<uint32_t> started;
};

// Appear on the ground (spawn y is an offset), animation 12 to its end,
// 13 to its end, 42 for 32 frames, the pose at frame 7 of 42 for 15 frames
// with the signal on the third, 14 to its end, then the release.
TEST_F(St05FigureTest, TheFigurePlaysItsSequenceAndSignalsOnTheThirdPoseFrame) {
  poke16(kWork + 22, uint32_t(-20));
  call(kClass, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), 280);
  EXPECT_EQ(peek32(kWork + 32), 280u << 16);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  poke8(kWork + 167, 0xFF);
  call(kClass, kWork);  // on to the act
  EXPECT_EQ(peek8(kWork + 8), 1u);
  call(kClass, kWork);  // 13 started
  poke8(kWork + 167, 0xFF);
  call(kClass, kWork);
  call(kClass, kWork);  // 42 started
  run(31);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  run(1);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  std::vector<uint32_t> signal;
  for (int i = 0; i < 15; ++i) {
    call(kClass, kWork);
    signal.push_back(peek8(kEventSignal));
  }
  EXPECT_EQ(signal[1], 0u);
  EXPECT_EQ(signal[2], 3u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  call(kClass, kWork);  // 14 started
  call(kClass, kWork);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  poke8(kWork + 167, 0xFF);
  call(kClass, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
  std::vector<uint32_t> expected = {12 << 8, 13 << 8, 42 << 8};
  for (int i = 0; i < 15; ++i) expected.push_back(42 << 8 | 7);
  expected.push_back(14 << 8);
  EXPECT_EQ(started, expected);
}

// A group end during the act's timed step leaves the figure in the leave
// state at step 3, where it does nothing.
TEST_F(St05FigureTest, AGroupEndInTheTimedStepLeavesTheFigureStanding) {
  poke8(kWork + 8, 2);
  poke8(kWork + 9, 3);
  poke8(kWork + 167, 0xFF);
  run(20);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

}  // namespace st05_figure_test
