// Stage 03's watcher and steered figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_figures_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kWatcherInit = 0x8010B6D0, kWatcherWait = 0x8010B7DC;
constexpr uint32_t kSteer = 0x8010B858, kFigure2 = 0x8010CB4C;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kFrameCounter = 0x1F800002;

class St03FiguresTest : public port_test::StageLibraryTest {
 protected:
  St03FiguresTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4", "Sound_call2", "func_8001DDE4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    // The figure over what its slot held (the pattern), as the allocator and
    // its spawn record leave it: alive, state 0, at (-1500, -260, 2300) in
    // both forms, heading 0x300.
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_halves(kWork + 84, {0, 0x300, 0});
  }
};

// The watcher's place, scale and model, then state 1.
TEST_F(St03FiguresTest, WatcherStartsAtItsPlace) {
  fill_pattern(kWork, 960);  // every field it clears shows
  const uint32_t flags = peek8(kWork), state = peek8(kWork + 8);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{3, 1, 1},
                        {84, 2, 0}, {86, 2, 2048}, {88, 4, 0}, {112, 4, 0}, {116, 4, 0},
                        {100, 4, 0}, {68, 4, 0}, {72, 4, 0},
                        {92, 2, 0}, {94, 2, 2048}, {96, 4, 0},
                        {52, 4, 0xF6400000}, {56, 4, 0xFFFF0000},
                        {20, 2, uint16_t(-2496)}, {22, 2, 0xFFFF},
                        {28, 4, 0xF6400000}, {32, 4, 0xFFFF0000},
                        {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210},
                        {24, 2, uint16_t(-21111)}, {60, 4, 0xAD890000}, {36, 4, 0xAD890000},
                        {0, 1, flags | 2}, {8, 1, (state + 1) & 0xFF}});
  call(kWatcherInit, kWork);
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -2496);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), -21111);
  EXPECT_EQ(peek32(kWork + 28), 0xF6400000u);
  EXPECT_EQ(peek32(kWork + 32), 0xFFFF0000u);
  EXPECT_EQ(peek32(kWork + 36), 0xAD890000u);
  EXPECT_EQ(peek32(kWork + 60), 0xAD890000u);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek16(kWork + 94), 2048u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek8(kWork + 8), (state + 1) & 0xFF);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
}

// Event 31 at z -20820 or less; the state moves on in that frame.
TEST_F(St03FiguresTest, WatcherStartsEvent31WhenThePlayerIsNear) {
  for (int16_t z : {-20819, -20820}) {
    SCOPED_TRACE(z);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke16(kPlayerZ, uint16_t(z));
    const bool near = z <= -20820;
    std::vector<port_test::expected_call> calls;
    if (near) calls.push_back({"func_8001DDE4", {31}});
    calls.insert(calls.end(), {{"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}},
                               {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}});
    expect_calls(calls);
    expect_effect(kWork, near ? std::vector<field_value>{{8, 1, 2}} : std::vector<field_value>{});
    call(kWatcherWait, kWork);
    EXPECT_EQ(peek8(kWork + 8), near ? 2u : 1u);
    EXPECT_EQ(calls_of("func_8001DDE4").size(), near ? 1u : 0u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u) << "shadow whether shown or not";
  }
}

// A steered figure: the request restarts its animation once; it walks on
// the ground with the step sound every 8th frame (backwards too), and is a
// solid body only while standing.
TEST_F(St03FiguresTest, SteeredFigureWalksAndAnimatesOnRequest) {
  poke16(kWork + 68, uint16_t(-24));
  poke8(kWork + 13, 1);
  poke8(kWork + 14, 6);
  poke16(kFrameCounter, 16);
  const port_test::expected_call shadow{"func_8002C8CC", {kWork, 48, 512, 0}};
  const port_test::expected_call move{"func_8002FEA4", {kWork, uint32_t(-24), 0, 0}};
  const port_test::expected_call ground{"func_80048E6C", {kWork}};
  // The 8th frame's step sound, the walk on the ground (-40), the requested
  // animation 6 started and the request cleared, the shadow.
  expect_calls({{"Sound_call2", {269, kWork + 20}}, move, ground, {"func_800322A8", {kWork, 6, 0}},
                shadow});
  expect_effect(kWork, {{22, 2, uint16_t(-40)}, {32, 4, 0xFFD80000}, {13, 1, 0}});
  call(kSteer, kWork);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 269u);
  EXPECT_EQ(int32_t(calls_of("func_8002FEA4")[0].args[1]), -24);
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -40);
  EXPECT_EQ(peek32(kWork + 32), 0xFFD80000u);
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  poke16(kFrameCounter, 17);
  expect_calls({move, ground, {"func_80032488", {kWork}}, shadow});
  expect_effect(kWork, {});
  call(kSteer, kWork);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  poke16(kWork + 68, 0);
  expect_calls({{"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}, {"func_80032488", {kWork}}, shadow});
  expect_effect(kWork, {});
  call(kSteer, kWork);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
}

// The second figure's start-up and walk (sound 267, no ground snap, no
// solid entry).
TEST_F(St03FiguresTest, SecondFigureStartsThenWalks) {
  poke8(kWork + 14, 3);
  poke8(kWork + 13, 1);
  poke8(kWork, 0x01);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 3, 0}}});
  expect_effect(kWork, {{0, 1, 0x03}, {120, 4, 0}, {344, 2, 538}, {346, 2, 538}, {348, 2, 538},
                        {350, 2, 0x4210}, {80, 2, 0}, {76, 4, 0}, {72, 2, 0}, {68, 4, 0},
                        {16, 4, 0}, {13, 1, 0}, {8, 1, 1}});
  call(kFigure2, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 344), 538u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 3u);
  poke16(kWork + 68, 30);
  poke16(kFrameCounter, 8);
  // The 8th frame's step sound, the move (no ground snap), the tick, the
  // shadow; no solid body.
  expect_calls({{"Sound_call2", {267, kWork + 20}}, {"func_8002FEA4", {kWork, 30, 0, 0}},
                {"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}});
  expect_effect(kWork, {});
  call(kFigure2, kWork);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 267u);
  EXPECT_TRUE(calls_of("func_80048E6C").empty());
  EXPECT_TRUE(calls_of("func_80051B68").empty());
}

// The second figure past its two states does nothing.
TEST_F(St03FiguresTest, SecondFigurePastItsStatesDoesNothing) {
  expect_unchanged(kWork, 960, [&] { poke8(kWork + 8, 2); }, {}, [&] { call(kFigure2, kWork); });
}

}  // namespace st03_figures_test
