// Stage 1B's module and its scene and talking casts: the data segment right
// after instantiation, the part-1 variant cycle, the loop of animation 8,
// the step back, the walk and the descent, and the third kind's class
// routine with its shadow.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_actors_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kFrame = 0x801C1000;  // the current animation frame record

class St1bActorsTest : public St1bTest {
 protected:
  St1bActorsTest() {
    declare_work(kWork, 960);  // the actor's 960-byte work
    record({"func_800322A8", "func_8002FEA4", "func_80030150", "func_80032488", "func_8002F9C4",
            "func_8002C8CC", "func_8002D320", "func_8002D404"});
    // The work as its pool hands it out and its placement leaves it: alive,
    // the rest of its bytes what the slot held.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke32(kWork + 152, kFrame);
  }
  void marker(uint8_t v) { poke8(kFrame, v); }
  void fresh() {
    import_calls.clear();
    address_calls.clear();
  }
  // One call with the calls it makes and its whole effect on the work.
  void frame(uint32_t routine, std::vector<port_test::expected_call> calls,
             std::vector<field_value> effect) {
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(routine, kWork);
  }
};

TEST_F(St1bActorsTest, TheDataSegmentIsInPlaceRightAfterInstantiation) {
  EXPECT_EQ(peek32(0x80A00000), 512u);
  EXPECT_EQ(peek32(0x80A00004), 512u);
  EXPECT_EQ(peek32(0x80A00008), 512u);
  EXPECT_EQ(peek32(0x80A0000C), 0u);
  EXPECT_EQ(bytes(0x80A00010, 4), (std::vector<uint8_t>{0xE7, 0xB7, 0xD0, 0xB7}));
  EXPECT_EQ(bytes(0x80A0008C, 4), (std::vector<uint8_t>{0xE8, 0x9F, 0xFF, 0x9F}));
  const port::fn_entry* rows = q5_st1b::kModule.table.sorted();
  const size_t n = q5_st1b::kModule.table.size();
  ASSERT_GT(n, 0u);
  EXPECT_GE(rows[0].address, 0x8010021Cu);
  EXPECT_LE(rows[n - 1].address, 0x8010C3ECu);
}

// The cycle steps before it reads (31 wraps to 0), reads its row as a
// signed byte, runs while frozen, and when off shows the row's fixed
// variant over whatever was stored.
TEST_F(St1bActorsTest, TheCyclingKindShowsItsRowsVariants) {
  constexpr uint32_t kRows = 0x8010E724, kFixed = 0x8010E764;
  for (uint32_t i = 0; i < 64; ++i) poke8(kRows + i, 100 + i);
  for (uint32_t i = 0; i < 4; ++i) poke8(kFixed + i, 10 + i);
  poke8(kFixed - 1, 9);  // row -1's fixed variant, the byte before the table
  poke32(0x8010E768 + 4 * 3, 0x801E4800);
  struct {
    uint8_t on, frozen, row, step;
    uint8_t variant, step_after;
    bool moved;
  } cases[] = {
      {1, 0, 0, 4, 105, 5, true},     {1, 0, 1, 31, 132, 0, true},
      {1, 1, 1, 7, 140, 8, false},    {0, 0, 1, 7, 11, 7, true},
      {0, 1, 0xFF, 3, 9, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.on) << " " << int(c.row) << " " << int(c.step));
    fresh();
    poke8(kWork + 9, 3);
    poke8(kWork + 12, c.on);
    poke8(kWork + 13, c.frozen);
    poke8(kWork + 14, c.row);
    poke8(kWork + 15, c.step);
    poke8(kWork + 252, 77);
    std::vector<port_test::expected_call> calls{{0x801E4800u, {kWork}}};
    if (!c.frozen)
      calls.insert(calls.end(), {{"func_80030150", {kWork + 28, kWork + 20}},
                                 {"func_80032488", {kWork}}});
    frame(0x801064E4, calls, {{252, 1, c.variant}, {15, 1, c.step_after}});
    EXPECT_EQ(peek8(kWork + 252), c.variant);
    EXPECT_EQ(peek8(kWork + 15), c.step_after);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E4800});
    EXPECT_EQ(calls_of("func_80032488").size(), c.moved ? 1u : 0u);
  }
}

// Animation 8 starts again on the frame after one with marker 18.
TEST_F(St1bActorsTest, TheLoopRestartsAfterMarker18) {
  frame(0x801060F8, {{"func_800322A8", {kWork, 8, 0}}}, {{10, 1, 1}});
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{8});
  EXPECT_EQ(peek8(kWork + 10), 1u);
  for (uint8_t m : {17, 19, 0}) {
    marker(m);
    frame(0x801060F8, {}, {});
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  marker(18);
  frame(0x801060F8, {}, {{10, 1, 0}});
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
}

// Backing starts past marker 48; marker 69 starts animation 25, after which
// it backs every frame.
TEST_F(St1bActorsTest, TheStepBackMovesOnlyPastMarker48) {
  struct {
    uint8_t step, marker;
    bool moves;
    uint8_t step_after;
    std::vector<uint32_t> anims;
  } cases[] = {
      {0, 0, false, 1, {24}}, {1, 48, false, 1, {}}, {1, 49, true, 1, {}},
      {1, 69, true, 2, {25}}, {2, 0, true, 2, {}},   {3, 69, false, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.step) << " " << int(c.marker));
    fresh();
    poke8(kWork + 10, c.step);
    marker(c.marker);
    std::vector<port_test::expected_call> calls;
    if (c.moves) calls.push_back({"func_8002FEA4", {kWork, uint32_t(-64), 0, 0}});
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {kWork, a, 0}});
    frame(0x80106C2C, calls,
          c.step_after != c.step ? std::vector<field_value>{{10, 1, c.step_after}}
                                 : std::vector<field_value>{});
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(args_of("func_800322A8", 1), c.anims);
    EXPECT_EQ(args_of("func_8002FEA4", 1),
              c.moves ? std::vector<uint32_t>{0xFFFFFFC0} : std::vector<uint32_t>{});
  }
}

// The walk starts animation 2 once and moves at 61 in every frame.
TEST_F(St1bActorsTest, TheCastWalkMovesFromItsFirstFrame) {
  frame(0x80109844, {{"func_800322A8", {kWork, 2, 0}}, {"func_8002FEA4", {kWork, 61, 0, 0}}},
        {{10, 1, 1}});
  frame(0x80109844, {{"func_8002FEA4", {kWork, 61, 0, 0}}}, {});
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{61, 61}));
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// The descent: 80 frames of slide, a quarter turn, from marker 17 22
// frames of steps along z.
TEST_F(St1bActorsTest, TheDescentSlidesTurnsAndSteps) {
  frame(0x80109988, {{"func_800322A8", {kWork, 7, 0}}}, {{12, 1, 80}, {10, 1, 1}});
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{7});
  EXPECT_EQ(peek8(kWork + 12), 80u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  frame(0x80109988, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 1u) << "held until the scene moves it on";

  poke8(kWork + 10, 2);
  const uint32_t x0 = peek32(kWork + 28), y0 = peek32(kWork + 32), z0 = peek32(kWork + 36);
  // Each sliding frame moves x and y and counts down; the 80th ends it.
  const auto slide = [&](uint32_t n) {
    std::vector<field_value> fields{
        {28, 4, x0 + n * 0x3AEE}, {32, 4, y0 + n * 0x39DCC}, {12, 1, 80 - n}};
    if (n == 80) fields.push_back({10, 1, 3});
    frame(0x80109988, {}, fields);
  };
  for (uint32_t n = 1; n < 80; ++n) slide(n);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  slide(80);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek32(kWork + 28), x0 + 80u * 0x3AEE);
  EXPECT_EQ(peek32(kWork + 32), y0 + 80u * 0x39DCC);

  poke16(kWork + 86, 512);
  frame(0x80109988, {{"func_800322A8", {kWork, 8, 0}}}, {{86, 2, uint16_t(-512)}, {10, 1, 4}});
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(peek16(kWork + 86), uint16_t(-512));
  EXPECT_EQ(peek8(kWork + 10), 4u);
  marker(16);
  frame(0x80109988, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 4u);
  marker(17);
  frame(0x80109988, {}, {{10, 1, 5}, {12, 1, 22}});
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek8(kWork + 12), 22u);
  // Each stepping frame: z back by 3.125 units and the count down; the
  // 22nd ends it.
  for (uint32_t n = 1; n <= 22; ++n) {
    std::vector<field_value> fields{{36, 4, z0 - n * 0x32000}, {12, 1, 22 - n}};
    if (n == 22) fields.push_back({10, 1, 6});
    frame(0x80109988, {}, fields);
  }
  EXPECT_EQ(peek8(kWork + 10), 6u);
  EXPECT_EQ(peek32(kWork + 36), z0 - 22u * 0x32000);
  frame(0x80109988, {}, {});
  EXPECT_EQ(peek32(kWork + 36), z0 - 22u * 0x32000);
}

// The third kind: its own set-up (no animation), its move copy on its own
// table, then the shadow of size 50.
TEST_F(St1bActorsTest, TheThirdKindSetsUpMovesAndCastsAShadow) {
  poke8(kWork + 9, 2);
  poke32(0x8010E794 + 8, 0x801E4900);
  // The set-up and the move copy run by address (their writes: drawn, scale
  // 512, colour, state 1), then the shadow of size 50, value 683.
  frame(0x80106DBC,
        {{0x80106A54u, {kWork}}, {0x80106D54u, {kWork}}, {"func_8002C8CC", {kWork, 50, 683, 0}}},
        {{0, 1, 3}, {8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 0), 3u) << "drawn, over its alive bit";
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 0u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E4900});
  EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{50});
  EXPECT_EQ(args_of("func_8002C8CC", 2), std::vector<uint32_t>{683});
}

// Talk actor A's channels: a cue list that starts with 0xFF leaves the
// channel on its script, and a record of duration 0 holds its cell.
TEST_F(St1bActorsTest, AnEmptyCueListKeepsTheScriptAndDuration0Holds) {
  constexpr uint32_t kScriptA = 0x80113E94, kCounterA = 0x80113E98;
  constexpr uint32_t kScriptB = 0x80113E9C, kCuesA = 0x80113EA4, kCuesB = 0x80113EA8;
  constexpr uint32_t kList = 0x801E4700, kHeld = 0x801E4500;
  poke8(kList, 0xFF);
  poke32(kCuesA, kList);
  poke32(kCuesB, kList);
  put_words(kHeld, {0x00000006});  // cell 6, duration 0
  poke32(kScriptA, kHeld);
  poke32(kScriptB, kHeld);
  poke16(kCounterA, 3);
  for (int i = 0; i < 5; ++i) call(0x801089A4, kWork);
  EXPECT_EQ(peek32(kScriptA), kHeld);
  EXPECT_EQ(peek32(kScriptB), kHeld);
  EXPECT_EQ(peek32(kCuesA), kList);
  EXPECT_EQ(peek16(kCounterA), 3u);
  EXPECT_EQ(calls_of("func_8002D320").size(), 0u);
}

// The floating riser, the exit to stage 16, the greeter's talk and the
// looping scene actor stop at their last step: one past it changes nothing
// of the work (a pattern-filled 960-byte work) and calls nothing.
TEST_F(St1bActorsTest, TheActorsPastTheirLastStepDoNothing) {
  constexpr uint32_t kPoolWork = 0x8009F108 + 9 * 960;
  const struct {
    const char* what;
    uint32_t routine, step_at;
  } rows[] = {{"riser", 0x801051F4, 10},
              {"exit to stage 16", 0x8010C3EC, 8},
              {"greeter's talk", 0x80106810, 10},
              {"animation 8 loop", 0x801060F8, 10}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kPoolWork, 960);
    poke8(kPoolWork + r.step_at, 9);
    const std::vector<uint8_t> before = bytes(kPoolWork, 960);
    expect_calls({});
    call(r.routine, kPoolWork);
    EXPECT_TRUE(writes_only(kPoolWork, before, {}));
  }
}

}  // namespace st1b_actors_test
