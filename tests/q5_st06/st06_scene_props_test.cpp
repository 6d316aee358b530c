// The hovering scene object's frame, set-up, cued motion and shadow, and the
// flowing prop's set-up and texture shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_scene_props_test {

constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kProp = 0x800BF118 + 80 * 2;
constexpr uint32_t kEntries = 0x80190000;
constexpr uint32_t kMain = 0x80116C20, kInit = 0x80116D28, kScript = 0x80116DD4;
constexpr uint32_t kPropDispatch = 0x80118CE4, kPropInit = 0x80118D20, kPropStep = 0x80118D9C;

class St06ScenePropsTest : public st06_fixture::St06Test {
 protected:
  St06ScenePropsTest() {
    // Both works as their pools hand them out: state 0, the set-up first.
    as_allocated(kWork, true);
    as_allocated(kProp, false);
    put_words(0x8012587C, {kInit, kScript});
    put_words(0x801258DC, {kPropInit, kPropStep});
    record({"func_8002FEA4", "func_80032488", "func_800322A8", "func_8002C8CC",
            "func_8002F9EC", "func_8002F9C4"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("func_8002D22C", [](const port_test::import_call& c) {
      return kEntries + 8 * (c.args[1] & 0xFFFF);
    });
  }
  // One frame of the hovering object: the start copies and last animation,
  // the routine of +8 (its own calls not stated here) changing
  // `routine_fields`, the animation advanced or started, the shadow while
  // not high up.
  void hover_frame(std::vector<field_value> routine_fields) {
    const std::vector<uint8_t> b = bytes(kWork, 1444);
    std::vector<field_value> f = start_copies(b);
    f.push_back({173, 1, b[172]});
    uint32_t anim = b[172], last = b[172];
    int32_t y = int16_t(b[22] | b[23] << 8);
    for (const field_value& r : routine_fields) {
      f.push_back(r);
      if (r.offset == 172 && r.width == 2) {
        anim = r.value & 0xFF;
        last = r.value >> 8;
      }
      if (r.offset == 173) last = r.value;
      if (r.offset == 22) y = int16_t(r.value);
    }
    std::vector<port_test::expected_call> made = {
        {peek32(0x8012587C + 4 * b[8]), {kWork, st06_fixture::kEventState, kWork + 1088}}};
    if (anim == last) {
      made.push_back({"func_80032488", {kWork}});
    } else {
      made.push_back({"func_800322A8", {kWork, anim, 0}});
    }
    if (y >= -2047) made.push_back({"func_8002C8CC", {kWork, 256, 512, 0}});
    expect_calls(made);
    expect_effect(kWork, f);
    call(kMain, kWork);
  }
  // One call of the motion script with its calls and its changes.
  void script(std::vector<port_test::expected_call> made, std::vector<field_value> fields) {
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
  }
  void cue(uint8_t sub, int32_t frame) {
    poke8(st06_fixture::kEventState + 9, sub);
    poke32(st06_fixture::kEventState + 16, uint32_t(frame));
  }
};

TEST_F(St06ScenePropsTest, HoverStartsOnTheGroundHoldingItsFirstFrame) {
  poke16(kWork + 22, 100);
  hover_frame({{0, 1, peek8(kWork) | 2u}, {172, 2, 0xFF00}, {120, 4, 0}, {344, 2, 512},
               {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}, {1088, 2, 0}, {22, 2, 60},
               {1090, 2, 60}, {9, 1, 0}, {32, 4, 60u << 16}, {8, 1, 1}});  // set-up
  EXPECT_EQ(peek_s16(kWork + 22), 60);
  EXPECT_EQ(peek_s16(kWork + 1090), 60);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(0, 90);
  hover_frame({{173, 1, 255}});
  hover_frame({{173, 1, 255}});
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 0, 0}));  // restarted
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  cue(0, 91);
  hover_frame({{173, 1, 255}, {9, 1, 1}});
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// Steps 1 to 4 on their cues: the bob on the rest height by the wave
// table's high byte, the rise that gathers 2 a frame for 6 frames and loses
// 2 a frame from frame 85, the wait, and the forward run that speeds up by
// 2 while its counter is at most 9; each step moves on only on its cue.
TEST_F(St06ScenePropsTest, TheHoverBobsRisesWaitsAndSetsOffOnItsCues) {
  poke16(0x800BBCF8 + 2 * 63, 0xF400);  // high byte -12
  poke16(0x800BBCF8, 0x0500);           // high byte 5
  poke16(0x800BBCF8 + 2, 0xFEFF);       // high byte -2
  poke8(kWork + 9, 1);
  poke16(kWork + 1088, 63);
  poke16(kWork + 1090, 100);
  poke16(kWork + 70, 0x5A5A);
  const struct {
    uint8_t sub;
    int32_t frame;
    int y, counter;
    uint32_t step;
  } bobs[] = {{1, 59, 88, 64, 1}, {0, 60, 105, 65, 1}, {1, 60, 98, 0, 2}};
  poke16(kWork + 1088, 63);
  for (const auto& b : bobs) {
    if (b.sub == 0) poke16(kWork + 1088, 64);  // entry 0 again
    cue(b.sub, b.frame);
    std::vector<field_value> f = {{22, 2, uint16_t(b.y)}, {32, 4, uint32_t(b.y) << 16},
                                  {1088, 2, uint32_t(b.counter)}};
    if (b.step == 2) f.insert(f.end(), {{70, 2, 4}, {9, 1, 2}});
    script({}, f);
    EXPECT_EQ(peek_s16(kWork + 22), b.y) << int(b.sub) << " " << b.frame;
    EXPECT_EQ(peek32(kWork + 32), uint32_t(b.y) << 16);
    EXPECT_EQ(peek_s16(kWork + 1088), b.counter);
    EXPECT_EQ(peek8(kWork + 9), b.step);
  }
  EXPECT_EQ(peek16(kWork + 70), 4u);

  const struct {
    int counter, v, v_after, y_after;
    int32_t frame;
    uint32_t step;
  } rises[] = {{5, 4, 6, 96, 119, 2}, {6, 6, 6, 94, 119, 2}, {85, 6, 4, 94, 119, 2},
               {84, 6, 6, 94, 120, 3}};
  for (const auto& r : rises) {
    poke8(kWork + 9, 2);
    poke16(kWork + 1088, uint32_t(r.counter));
    poke16(kWork + 70, uint32_t(r.v));
    poke16(kWork + 22, 100);
    cue(1, r.frame);
    script({}, {{22, 2, uint16_t(r.y_after)}, {32, 4, uint32_t(r.y_after) << 16},
                {70, 2, uint32_t(r.v_after)},
                {1088, 2, uint32_t(r.step == 3 ? 0 : r.counter + 1)}, {9, 1, r.step}});
    EXPECT_EQ(peek_s16(kWork + 70), r.v_after) << r.counter;
    EXPECT_EQ(peek_s16(kWork + 22), r.y_after);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y_after) << 16);
    EXPECT_EQ(peek_s16(kWork + 1088), r.step == 3 ? 0 : r.counter + 1);
    EXPECT_EQ(peek8(kWork + 9), r.step);
  }

  poke16(kWork + 1088, 7);
  poke16(kWork + 68, 0x5A5A);
  cue(1, 149);
  script({}, {});
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 68), 0x5A5Au);
  cue(1, 150);
  script({}, {{1088, 2, 0}, {68, 2, 8}, {9, 1, 4}});
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kWork + 68), 8u);
  EXPECT_EQ(peek16(kWork + 1088), 0u);

  const struct {
    uint8_t sub;
    int32_t frame;
    int counter, v;
    std::vector<uint32_t> moves;
    int v_after;
    uint32_t step;
  } runs[] = {{1, 0, 9, 8, {}, 8, 4},           {1, 5, 9, 8, {128}, 10, 4},
              {1, 5, 10, 10, {160}, 10, 4},      {2, 2, 3, 12, {}, 12, 4},
              {2, 1, 3, 12, {}, 12, 5}};
  for (const auto& r : runs) {
    import_calls.clear();
    poke8(kWork + 9, 4);
    poke16(kWork + 1088, uint32_t(r.counter));
    poke16(kWork + 68, uint32_t(r.v));
    cue(r.sub, r.frame);
    std::vector<port_test::expected_call> made;
    for (const uint32_t m : r.moves) made.push_back({"func_8002FEA4", {kWork, m, 0, 0}});
    script(made, {{68, 2, uint32_t(r.v_after)}, {9, 1, r.step},
                  {1088, 2, uint32_t(r.step == 5 ? 0 : r.moves.empty() ? r.counter
                                                                       : r.counter + 1)}});
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves) << int(r.sub) << " " << r.frame;
    for (const auto& c : calls_of("func_8002FEA4")) EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(peek_s16(kWork + 68), r.v_after);
    EXPECT_EQ(peek8(kWork + 9), r.step);
    EXPECT_EQ(peek_s16(kWork + 1088),
              r.step == 5 ? 0 : r.moves.empty() ? r.counter : r.counter + 1);
  }

  // Cut 3's first frame starts the descent at 16; past step 6 nothing.
  poke8(kWork + 9, 5);
  poke16(kWork + 22, uint16_t(-2240));
  cue(3, 2);
  script({}, {});
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek_s16(kWork + 22), -2240);
  cue(3, 1);
  script({}, {{9, 1, 6}, {70, 2, 16}});
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek16(kWork + 70), 16u);
  poke8(kWork + 9, 8);
  import_calls.clear();
  script({}, {});
  EXPECT_EQ(peek8(kWork + 9), 8u);
  EXPECT_EQ(peek_s16(kWork + 22), -2240);
  EXPECT_TRUE(import_calls.empty());
}

// The frame: the frame start saved, the routine of +8 by address with the
// event state and the block, the animation advanced, and the shadow of
// 256 at 512 while low.
TEST_F(St06ScenePropsTest, AFrameSavesItsStartRunsItsRoutineAndCastsItsShadow) {
  fill_pattern(kWork, 1444);
  put_fields(kWork, {{8, 1, 2}, {22, 2, 300}, {172, 1, 5}, {173, 1, 5}});
  poke32(0x8012587C + 8, 0x801E0100);
  const std::vector<uint8_t> before = bytes(kWork, 1444);
  expect_calls({{0x801E0100u, {kWork, st06_fixture::kEventState, kWork + 1088}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 256, 512, 0}}});
  call(kMain, kWork);
  std::vector<field_value> saved;
  for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{
           {20, 44}, {24, 48}, {28, 52}, {32, 56}, {36, 60}, {40, 64}, {84, 92}, {88, 96}})
    saved.push_back({to, 4, peek32(kWork + from)});
  EXPECT_TRUE(writes_only(kWork, before, saved));
}

// The set-up: drawn with the other flags kept, the model from the second
// table, animation 0 after none, the scale and colour, the rest height on
// the ground, step 0 and state 1; nothing else of the work.
TEST_F(St06ScenePropsTest, HoverSetUpWritesItsFields) {
  fill_pattern(kWork, 1444);
  put_fields(kWork, {{0, 1, 0x41}, {8, 1, 0}, {22, 2, 100}});
  const std::vector<uint8_t> before = bytes(kWork, 1444);
  // The model of the second table, then the ground under it.
  expect_calls({{"func_8002F9EC", {kWork, 0}}, {"func_80048E6C", {kWork}}});
  call(kInit, kWork, st06_fixture::kEventState, kWork + 1088);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x43}, {8, 1, 1}, {9, 1, 0}, {22, 2, 60}, {32, 4, 60u << 16},
                           {120, 4, 0}, {172, 2, 0xFF00}, {344, 2, 512}, {346, 2, 512},
                           {348, 2, 512}, {350, 2, 0x4210}, {1088, 2, 0}, {1090, 2, 60}}));
  EXPECT_EQ(args_of("func_8002F9EC", 1), std::vector<uint32_t>{0});
}

// The motion script's steps 1 to 4 and 6 by their cues: the bob about the
// rest height from the wave's high byte, the rise, the wait for frame 150,
// the forward run gathering speed for its first ten frames, and the
// descent's stop at -1200 exactly.
TEST_F(St06ScenePropsTest, TheScriptsStepsFollowTheirCues) {
  // Wave entries: the high byte is the bob (signed).
  poke16(0x800BBCF8 + 2 * 5, 0x0C00);
  poke16(0x800BBCF8 + 2 * 6, 0xF400);
  const struct {
    const char* what;
    uint32_t step;
    uint32_t sub;
    int32_t frame, counter, y, vy, vx;
    uint32_t step_after;
    int32_t counter_after, y_after, vy_after, vx_after;
    std::vector<uint32_t> moves;
  } rows[] = {
      {"bob", 1, 0, 5, 5, 999, 0, 0, 1, 6, 52, 0, 0, {}},
      {"bob, past the wave's end", 1, 0, 5, 70, 999, 0, 0, 1, 71, 28, 0, 0, {}},
      {"bob, cued", 1, 1, 60, 6, 999, 0, 0, 2, 0, 28, 4, 0, {}},
      {"bob, cue of another sub-cut", 1, 0, 60, 6, 999, 0, 0, 1, 7, 28, 0, 0, {}},
      {"wait", 3, 1, 149, 7, -100, 0, 0, 3, 7, -100, 0, 0, {}},
      {"wait over", 3, 1, 150, 7, -100, 0, 0, 4, 0, -100, 0, 8, {}},
      {"run, speeding up", 4, 1, 3, 9, -100, 0, 8, 4, 10, -100, 0, 10, {128}},
      {"run at speed", 4, 1, 3, 10, -100, 0, 8, 4, 11, -100, 0, 8, {128}},
      {"run, not yet", 4, 1, 0, 3, -100, 0, 8, 4, 3, -100, 0, 8, {}},
      {"run over", 4, 2, 1, 3, -100, 0, 8, 5, 0, -100, 0, 8, {}},
      {"run, cue of sub-cut 1", 4, 1, 1, 3, -100, 0, 8, 4, 4, -100, 0, 10, {128}},
      {"descent reaches -1200", 6, 3, 5, 0, -1208, 8, 0, 7, 0, -1200, 8, 0, {}},
      {"descent above it", 6, 3, 5, 0, -1209, 8, 0, 6, 0, -1201, 8, 0, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    poke8(kWork + 9, r.step);
    poke16(kWork + 1088, uint32_t(r.counter));
    poke16(kWork + 1090, 40);
    poke16(kWork + 22, uint32_t(r.y));
    poke16(kWork + 70, uint32_t(r.vy));
    poke16(kWork + 68, uint32_t(r.vx));
    cue(r.sub, r.frame);
    std::vector<port_test::expected_call> made;
    for (const uint32_t m : r.moves) made.push_back({"func_8002FEA4", {kWork, m, 0, 0}});
    std::vector<field_value> f = {{9, 1, r.step_after}, {1088, 2, uint16_t(r.counter_after)},
                                  {22, 2, uint16_t(r.y_after)}, {70, 2, uint16_t(r.vy_after)},
                                  {68, 2, uint16_t(r.vx_after)}};
    // The bob and the descent keep the 16.16 height (the descent's before
    // its clamp).
    if (r.step == 1) f.push_back({32, 4, uint32_t(r.y_after) << 16});
    if (r.step == 6) f.push_back({32, 4, uint32_t(r.y + r.vy) << 16});
    script(made, f);
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
    EXPECT_EQ(peek_s16(kWork + 1088), r.counter_after);
    EXPECT_EQ(peek_s16(kWork + 22), r.y_after);
    EXPECT_EQ(peek_s16(kWork + 70), r.vy_after);
    EXPECT_EQ(peek_s16(kWork + 68), r.vx_after);
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves);
  }
}

TEST_F(St06ScenePropsTest, CutTwoOutsideItsFirstTwentyFramesPutsItHighUp) {
  struct row {
    int32_t frame;
    uint32_t move;
    int32_t y;
  };
  const row rows[] = {{0, 896, -2240}, {1, 640, -532}, {20, 640, -532}, {21, 896, -2240}};
  for (const row& r : rows) {
    import_calls.clear();
    poke8(kWork + 9, 5);
    poke16(kWork + 22, uint16_t(-500));
    cue(2, r.frame);
    script({{"func_8002FEA4", {kWork, r.move, 0, 0}}},
           {{22, 2, uint16_t(r.y)}, {32, 4, uint32_t(r.y) << 16}});
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{r.move});
    EXPECT_EQ(peek_s16(kWork + 22), r.y);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y) << 16);
  }
}

TEST_F(St06ScenePropsTest, DescentClampsAtMinus1200WhileTheFixedPointHeightKeepsItsValue) {
  poke8(kWork + 9, 6);
  poke16(kWork + 22, uint16_t(-1210));
  poke16(kWork + 70, 16);
  cue(3, 5);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 7}, {22, 2, uint16_t(-1200)}, {32, 4, uint32_t(-1194) << 16},
                        {70, 2, 12}});
  call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
  EXPECT_EQ(peek_s16(kWork + 22), -1200);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1194) << 16);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek_s16(kWork + 70), 12);
}

TEST_F(St06ScenePropsTest, ShadowOnlyWhileLow) {
  struct row {
    int16_t y;
    size_t shadows;
  };
  for (const row& r : {row{-2047, 1}, row{-2048, 0}, row{300, 1}}) {
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 7);
    poke16(kWork + 22, uint16_t(r.y));
    hover_frame({});
    EXPECT_EQ(calls_of("func_8002C8CC").size(), r.shadows) << r.y;
  }
}

// The flowing prop's set-up over a pattern: the identity scale words, the
// zeroed ones, drawn with the other flags kept, the counters and colour,
// state 1; nothing else.
TEST_F(St06ScenePropsTest, FlowSetUpWritesItsFields) {
  fill_pattern(kProp, 80);
  put_fields(kProp, {{0, 1, 0x41}, {8, 1, 0}});
  const std::vector<uint8_t> before = bytes(kProp, 80);
  expect_calls({{"func_8002F9C4", {kProp, 0}}});
  call(kPropInit, kProp);
  EXPECT_TRUE(writes_only(kProp, before,
                          {{0, 1, 0x43}, {8, 1, 1}, {12, 2, 0}, {24, 4, 4096}, {28, 4, 0},
                           {32, 4, 4096}, {36, 4, 0}, {40, 4, 4096}, {44, 4, 0}, {48, 4, 0},
                           {52, 4, 0}, {64, 4, 0x02808080}}));
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
}

TEST_F(St06ScenePropsTest, FlowShiftsAllEntriesByTheFirstOnesRule) {
  poke8(kProp + 8, 0);
  expect_calls({{kPropInit, {kProp}}});
  expect_effect(kProp, {{48, 4, 0}, {52, 4, 0}, {40, 4, 4096}, {44, 4, 0}, {32, 4, 4096},
                        {36, 4, 0}, {24, 4, 4096}, {28, 4, 0}, {0, 1, peek8(kProp) | 2u},
                        {12, 2, 0}, {64, 4, 0x02808080}, {8, 1, 1}});
  call(kPropDispatch, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 24), 4096u);
  EXPECT_EQ(peek32(kProp + 64), 0x02808080u);
  for (uint32_t i = 0; i < 32; ++i) put_words(kEntries + 8 * i, {0x00000000, 0x30002000});
  poke8(kEntries + 8 * 31 + 6, 0x30);
  put_words(kEntries + 8 * 32, {0x11111111, 0x11111111});  // the next part's entry
  std::vector<uint32_t> firsts;
  for (uint32_t i = 1; i <= 50; ++i) {
    // The step through the table: the two counters (the entries lie in
    // the model, outside the work).
    expect_calls({{kPropStep, {kProp}}});
    expect_effect(kProp, {{12, 1, i & 0xFF}, {13, 1, (4 * i) & 0xFF}});
    // The 32 entries' four u bytes moved by +4 while entry 0's first is
    // below 160, else by -28.
    const uint32_t offset = peek8(kEntries) < 160 ? 4 : 228;
    std::vector<field_value> uv;
    for (uint32_t e = 0; e < 32; ++e)
      for (uint32_t b = 0; b < 8; b += 2)
        uv.push_back({8 * e + b, 1, (peek8(kEntries + 8 * e + b) + offset) & 0xFF});
    expect_effect(kEntries, 8 * 32, uv);
    call(kPropDispatch, kProp);
    firsts.push_back(peek8(kEntries));
  }
  EXPECT_EQ(firsts[39], 160u);
  EXPECT_EQ(std::vector<uint32_t>(firsts.begin() + 40, firsts.end()),
            (std::vector<uint32_t>{132, 136, 140, 144, 148, 152, 156, 160, 132, 136}));
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 6), uint8_t(0x30 + 136));  // kept apart, wrapping
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 1), 0u);  // odd bytes untouched
  EXPECT_EQ(words(kEntries + 8 * 32, 2), (std::vector<uint32_t>{0x11111111, 0x11111111}))
      << "32 entries only";
  EXPECT_EQ(peek8(kProp + 12), 50u);
  EXPECT_EQ(peek8(kProp + 13), 200u);
}

}  // namespace st06_scene_props_test
