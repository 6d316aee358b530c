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
    // The figure as its placement leaves it in a 960-byte slot an earlier
    // work used, off the origin.
    used_slot(kWork, 960);
    put_svector(kWork + 20, 1400, -60, 2100);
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
    for (int i = 0; i < frames; ++i) frame();
  }
  // One frame through the class routine: it runs the state routine of +8.
  void frame() {
    expect_calls({{peek32(kStates + 4 * peek8(kWork + 8)), {kWork}}});
    call(kClass, kWork);
  }
  std::vector<uint32_t> started;
};

// Appear on the ground (spawn y is an offset), animation 12 to its end,
// 13 to its end, 42 for 32 frames, the pose at frame 7 of 42 for 15 frames
// with the signal on the third, 14 to its end, then the release.
TEST_F(St05FigureTest, TheFigurePlaysItsSequenceAndSignalsOnTheThirdPoseFrame) {
  effects_not_stated("a run of the whole sequence: TheFiguresStepsOneFrameEach states each frame");
  poke16(kWork + 22, uint32_t(-20));
  frame();
  EXPECT_EQ(peek_s16(kWork + 22), 280);
  EXPECT_EQ(peek32(kWork + 32), 280u << 16);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  poke8(kWork + 167, 0xFF);
  frame();  // on to the act
  EXPECT_EQ(peek8(kWork + 8), 1u);
  frame();  // 13 started
  poke8(kWork + 167, 0xFF);
  frame();
  frame();  // 42 started
  run(31);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  run(1);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  std::vector<uint32_t> signal;
  for (int i = 0; i < 15; ++i) {
    frame();
    signal.push_back(peek8(kEventSignal));
  }
  EXPECT_EQ(signal[1], 0u);
  EXPECT_EQ(signal[2], 3u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  frame();  // 14 started
  frame();
  EXPECT_TRUE(calls_of("func_80031824").empty());
  poke8(kWork + 167, 0xFF);
  frame();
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
  for (int i = 0; i < 20; ++i) {
    // The leave state at step 3 writes nothing: only the class routine's
    // copies of the place and angles, which hold the same bytes.
    expect_effect(kWork, start_copies(bytes(kWork, 960)));
    frame();
  }
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

// The class routine on a pattern-filled work: the place, 16.16 place and
// angles copied into their previous-frame fields, then the state routine
// of +8 with the work.
TEST_F(St05FigureTest, TheClassRoutineKeepsThePreviousPlaceAndRunsItsState) {
  on_both_patterns([&] {
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 1);
    poke32(kStates + 4, 0x801E0100);
    expect_effect(kWork, start_copies(bytes(kWork, 960)));
    expect_calls({{0x801E0100u, {kWork}}});
    call(kClass, kWork);
  });
}

// Each step of the three states, one frame on a pattern-filled work: the
// calls with their words and every field written (the animation stand-in
// clears the end mark +167 when it starts one).
TEST_F(St05FigureTest, TheFiguresStepsOneFrameEach) {
  constexpr uint32_t kAppear = 0x8010B8B0, kAct = 0x8010B9E4, kLeave = 0x8010BAD0;
  using fields = std::vector<port_test::GameTest::field_value>;
  const port_test::expected_call advance{"func_80032488", {kWork}};
  const auto start = [](uint32_t anim, uint32_t first) {
    return port_test::expected_call{"func_800322A8", {kWork, anim, first}};
  };
  const struct {
    const char* what;
    uint32_t routine, state, step, counter, mark;
    std::vector<port_test::expected_call> calls;
    fields writes;
    uint32_t signal;  // the event byte after the frame
  } cases[] = {
      {"appear, on to the act at the end mark", kAppear, 0, 1, 9, 0xFF, {advance},
       {{8, 1, 1}, {9, 1, 0}}, 0},
      {"appear, animation 12 running", kAppear, 0, 1, 9, 0x00, {advance}, {}, 0},
      {"act step 0: animation 13", kAct, 1, 0, 9, 0x80, {start(13, 0)}, {{9, 1, 1}, {167, 1, 0}},
       0},
      {"act step 1 at the end mark", kAct, 1, 1, 9, 0xFF, {advance}, {{9, 1, 2}}, 0},
      {"act step 1 running", kAct, 1, 1, 9, 0x7F, {advance}, {}, 0},
      {"act step 2: animation 42", kAct, 1, 2, 9, 0xFF, {start(42, 0)}, {{9, 1, 3}, {167, 1, 0}},
       0},
      {"act step 3, frame 31", kAct, 1, 3, 30, 0xFF, {advance}, {{12, 1, 31}}, 0},
      {"act step 3, frame 32: on to the leave", kAct, 1, 3, 31, 0xFF, {advance},
       {{8, 1, 2}, {9, 1, 0}, {12, 1, 0}}, 0},
      {"act step 4 does nothing", kAct, 1, 4, 9, 0xFF, {}, {}, 0},
      {"leave step 0, first pose frame", kLeave, 2, 0, 0, 0xFF, {start(42, 7)},
       {{12, 1, 1}, {167, 1, 0}}, 0},
      {"leave step 0, third pose frame: the signal", kLeave, 2, 0, 2, 0xFF, {start(42, 7)},
       {{12, 1, 3}, {167, 1, 0}}, 3},
      {"leave step 0, fifteenth pose frame", kLeave, 2, 0, 14, 0xFF, {start(42, 7)},
       {{9, 1, 1}, {12, 1, 15}, {167, 1, 0}}, 0},
      {"leave step 1: animation 14", kLeave, 2, 1, 9, 0xFF, {start(14, 0)},
       {{9, 1, 2}, {167, 1, 0}}, 0},
      {"leave step 2 at the end mark: released", kLeave, 2, 2, 9, 0xFF,
       {{"func_80031824", {kWork}}, advance}, {}, 0},
      {"leave step 2 running", kLeave, 2, 2, 9, 0x01, {advance}, {}, 0},
      {"leave step 3 does nothing", kLeave, 2, 3, 9, 0xFF, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 8, c.state);
      poke8(kWork + 9, c.step);
      poke8(kWork + 12, c.counter);
      poke8(kWork + 167, c.mark);
      poke8(kEventSignal, 0);
      expect_effect(kWork, c.writes);
      expect_effect(kEventSignal, 1, {{0, 1, c.signal}});
      expect_calls(c.calls);
      call(c.routine, kWork);
      EXPECT_EQ(peek8(kEventSignal), c.signal);
    });
  }

  // The appear step 0: drawn, model bound, no probe record, counter 0, the
  // size and colour, y on the ground (the spawn's y is an offset), the
  // previous place copied from the new one, animation 12 from frame 0.
  on_both_patterns([&] {
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 0);
    poke16(kWork + 22, uint32_t(-20));
    std::vector<uint8_t> placed = bytes(kWork, 960);
    placed[22] = 280 & 0xFF;
    placed[23] = 280 >> 8;
    for (uint32_t i = 0; i < 4; ++i) placed[32 + i] = uint8_t((280u << 16) >> (8 * i));
    fields writes = start_copies(placed);
    const fields own = {{0, 1, uint32_t(pattern_at(0) | 2)},
                        {9, 1, 1},
                        {12, 1, 0},
                        {22, 2, 280},
                        {32, 4, 280u << 16},
                        {120, 4, 0},
                        {167, 1, 0},
                        {344, 2, 512},
                        {346, 2, 512},
                        {348, 2, 512},
                        {350, 2, 0x4210}};
    writes.insert(writes.end(), own.begin(), own.end());
    expect_effect(kWork, writes);
    expect_calls({{"func_8002F9C4", {kWork, 0u}}, {"func_80048E6C", {kWork}}, start(12, 0)});
    call(kAppear, kWork);
  });
}

}  // namespace st05_figure_test
