// Stage 1B's standing talker: the talk check and its hidden draw entry,
// the turn step fitted to the angle, the gesture cue against the talk's
// end, the turn back that scenario flag 78 holds, the idle wait of 0 and
// the fixed face cell; its set-up over a patterned work, the talk dispatch
// by sub-state, and the gesture step against the talk's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_talker_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTalkActive = 0x800987B0;
constexpr uint32_t kCueByte = 0x80098A5A;
constexpr uint32_t kModes = 0x8010E908;

class St1bTalkerTest : public St1bTest {
 protected:
  St1bTalkerTest() {
    declare_work(kWork, 1444);  // the talker's 1444-byte work
    record({"func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68", "func_80063BC8",
            "func_8002D320", "func_8002D404"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return back; });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return c.args[0] == 78 ? flag78 : 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x35u; });
    // The work as the pool hands it out and its set-up leaves it: alive
    // and drawn, state 1.
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    poke8(kWork + 0, 3);
    poke8(kWork + 8, 1);
    poke32(kModes, 0x801E4000);
    poke32(kModes + 4, 0x801E4100);
  }
  uint32_t turn = 0, back = 0, flag78 = 0;
};

// Addressed, the talker takes talk mode that frame and leaves the draw
// list while the talk runs; unaddressed it idles and is drawn.
TEST_F(St1bTalkerTest, TheTalkCheckStartsTheTalkAndHidesTheDrawEntry) {
  for (bool addressed : {false, true}) {
    SCOPED_TRACE(addressed);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 9, 0);
    poke16(kWork + 1248, 2);
    poke32(kTalkTarget, addressed ? kWork : 0);
    // The talk check takes talk mode; the mode's routine, the animation's
    // tick, the shadow, and the draw entry unless a talk runs.
    std::vector<port_test::expected_call> calls{{addressed ? 0x801E4100u : 0x801E4000u, {kWork}},
                                                {"func_80032488", {kWork}},
                                                {"func_8002C8CC", {kWork, 50, 683, 0}}};
    if (!addressed) calls.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0}});
    expect_calls(calls);
    // The frame's copies first: the previous places and angles, +173 =
    // +172.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                                 {{173, 1, peek8(kWork + 172)},
                                  {9, 1, addressed ? 1u : 0u},
                                  {1248, 2, addressed ? 4u : 2u},
                                  {1251, 1, addressed ? 0u : peek8(kWork + 1251)}}}));
    call(0x80108EDC, kWork);
    EXPECT_EQ(peek8(kWork + 9), addressed ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 1248), addressed ? 4u : 2u);
    EXPECT_EQ(called(), std::vector<uint32_t>{addressed ? 0x801E4100u : 0x801E4000u});
    EXPECT_EQ(calls_of("func_80051B68").size(), addressed ? 0u : 1u);
    EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{50});
    EXPECT_EQ(peek32(kTalkTarget), addressed ? kWork : 0u);
  }
}

// The run's animation after its mode's routine: the same one ticks, one
// the routine asked for starts at frame 0.
TEST_F(St1bTalkerTest, TheRunStartsTheAnimationItsModeAsksFor) {
  for (uint8_t asked : {0, 6}) {
    SCOPED_TRACE(int(asked));
    import_calls.clear();
    by_address = [&](const port_test::address_call&) {
      if (asked) poke8(kWork + 172, asked);
      return 0u;
    };
    poke8(kWork + 9, 0);
    poke8(kWork + 172, 2);
    poke16(kWork + 1248, 2);  // may be addressed, no talk running
    poke32(kTalkTarget, 0);
    expect_calls({{0x801E4000u, {kWork}},
                  asked ? port_test::expected_call{"func_800322A8", {kWork, 6, 0}}
                        : port_test::expected_call{"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 50, 683, 0}},
                  {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
    // The mode's routine (the case's stand-in) asks for the animation.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                                 {{172, 1, asked ? 6u : 2u}, {173, 1, 2}}}));
    call(0x80108EDC, kWork);
    EXPECT_EQ(peek8(kWork + 173), 2u);
    if (asked) {
      EXPECT_TRUE(calls_of("func_80032488").empty());
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    } else {
      EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
      EXPECT_TRUE(calls_of("func_800322A8").empty());
    }
  }
}

// The step is an eighth of the angle; within 8 units it is 0.
TEST_F(St1bTalkerTest, TheTurnStepIsAnEighthOfTheAngle) {
  struct {
    int32_t angle;
    uint16_t step;
  } cases[] = {{-1000, 125}, {1000, 125}, {7, 0}, {-8, 1}, {2048, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    import_calls.clear();
    poke8(kWork + 1251, 0);
    poke8(kWork + 172, 9);
    poke8(kWork + 12, 33);
    poke16(kWork + 86, 300);
    turn = uint32_t(c.angle);
    // The angle to the player within 2048, the talk request with the
    // message number +12.
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 300, 2048}},
                  {"func_80063BC8", {kWork + 20, 0, 0, 33}}});
    expect_effect(kWork, {{172, 1, 0}, {1250, 1, 9}, {1251, 1, 1}, {1252, 2, 300}, {1254, 2, c.step}});
    call(0x8010915C, kWork);
    EXPECT_EQ(peek16(kWork + 1254), c.step);
    EXPECT_EQ(peek8(kWork + 1250), 9u);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 1252), 300u);
    EXPECT_EQ(peek8(kWork + 1251), 1u);
    EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{33});
  }
}

// The cue raises the gesture; the talk's end in the same frame wins.
TEST_F(St1bTalkerTest, TheTalksEndWinsOverTheGestureCue) {
  struct {
    uint8_t cue, active;
    uint8_t step, anim;
    uint16_t flags;
  } cases[] = {{0x20, 1, 2, 9, 4}, {0x20, 0, 3, 0, 0}, {0x00, 1, 1, 5, 4}, {0x00, 0, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.cue) << " " << int(c.active));
    poke8(kWork + 1251, 1);
    poke8(kWork + 172, 5);
    poke16(kWork + 1248, 4);
    poke16(kWork + 86, 300);
    poke16(kWork + 1254, 16);  // the talk's turn step
    poke8(kCueByte, c.cue);
    poke8(kTalkActive, c.active);
    // The turn toward the player by the talk's step (no turn left here).
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 300, 16}}});
    expect_effect(kWork, {{172, 1, c.anim}, {1248, 2, c.flags}, {1251, 1, c.step}});
    call(0x80109228, kWork);
    EXPECT_EQ(peek8(kWork + 1251), c.step);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek16(kWork + 1248), c.flags);
  }
}

// The turn back goes on while there is a turn left and flag 78 is clear;
// it ends at once with flag 78 set or nothing left to turn.
TEST_F(St1bTalkerTest, Flag78HoldsTheTalkerFacingThePlayer) {
  struct {
    int32_t back;
    uint32_t flag78;
    bool ends;
    uint16_t heading;
  } cases[] = {{-30, 0, false, 4076}, {-30, 1, true, 10}, {0, 0, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.back << " " << c.flag78);
    poke8(kWork + 9, 1);
    poke8(kWork + 1250, 6);
    poke8(kWork + 172, 0);
    poke16(kWork + 1248, 0);
    poke16(kWork + 86, 10);
    poke16(kWork + 1252, 3000);  // the facing saved at the talk's start
    poke16(kWork + 1254, 30);    // the talk's turn step
    back = uint32_t(c.back);
    flag78 = c.flag78;
    // The angle back to the saved facing within the step; flag 78 asked
    // only while there is a turn left.
    std::vector<port_test::expected_call> calls{{"func_80031D5C", {3000, 10, 30}}};
    if (c.back != 0) calls.push_back({"Sce_flag_test", {78}});
    expect_calls(calls);
    std::vector<field_value> fields{{86, 2, c.heading}, {172, 1, c.ends ? 6u : 0u},
                                    {1248, 2, c.ends ? 2u : 0u}};
    if (c.ends) fields.push_back({9, 1, 1});
    expect_effect(kWork, fields);
    call(0x80109358, kWork);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek8(kWork + 172), c.ends ? 6u : 0u);
    EXPECT_EQ(peek16(kWork + 1248), c.ends ? 2u : 0u);
  }
}

// QUIRK kept: a wait of 0 lasts 65536 frames.
TEST_F(St1bTalkerTest, AWaitOf0LastsTheWholeRange) {
  poke8(0x8010E91C + 5, 0);
  // The wait by the random number's low bits (5).
  expect_calls({{"rand"}});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {1256, 2, 0}});
  call(0x80109084, kWork);
  EXPECT_EQ(peek16(kWork + 1256), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({});
  expect_effect(kWork, {{1256, 2, 0xFFFF}});
  call(0x801090D0, kWork);
  EXPECT_EQ(peek16(kWork + 1256), 0xFFFFu);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke16(kWork + 1256, 1);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 9}, {1256, 2, 0}});
  call(0x801090D0, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 9u);
}

// Every frame the face is set to cell 0 on both channels.
TEST_F(St1bTalkerTest, TheFaceStaysOnCell0) {
  poke32(0x8010E8FC + 4, 0x801E4200);
  poke32(kWork + 136, 0x801E5000);
  // The state's routine, then cell 0's offset written into both pairs.
  expect_calls({{0x801E4200u, {kWork}},
                {"func_8002D404", {0, 51, 55, 5}},
                {"func_8002D320", {0x801E5000, 0x00110010, 0}},
                {"func_8002D404", {0, 51, 55, 5}},
                {"func_8002D320", {0x801E5000, 0x00130012, 0}}});
  expect_effect(kWork, {});
  call(0x80108D94, kWork);
  EXPECT_EQ(args_of("func_8002D404", 0), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{51, 51}));
  EXPECT_EQ(args_of("func_8002D320", 0), (std::vector<uint32_t>{0x801E5000, 0x801E5000}));
  EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x00110010, 0x00130012}));
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E4200});
}

TEST_F(St1bTalkerTest, TheSetUpWritesItsFieldsAndBindsBeforeItAnimates) {
  fill_pattern(kWork, 1444);
  poke8(kWork, 1);  // alive, not drawn yet
  poke16(kWork + 86, 1234);
  poke8(kWork + 8, 0);
  std::vector<uint8_t> expected = bytes(kWork, 1444);
  auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
  };
  put(0, 3, 1);
  put(8, 1, 1);
  put(9, 0, 1);
  put(16, 0x8010E8F0, 4);
  put(68, 0, 2);
  put(72, 0, 2);
  put(84, 0, 2);
  put(88, 0, 2);
  put(110, 0, 2);
  put(120, 0, 4);
  put(176, 0, 4);
  put(344, 0x4210020002000200ull, 8);
  put(1248, 2, 2);
  put(1258, 1234, 2);
  record({"func_8002F9C4"});
  import_calls.clear();
  const std::vector<uint8_t> was = bytes(kWork, 1444);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  call(0x80108E2C, kWork);
  {
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 1444; ++i)
      if (expected[i] != was[i]) fields.push_back({i, 1, expected[i]});
    EXPECT_TRUE(writes_only(kWork, was, fields));
  }
  EXPECT_EQ(bytes(kWork, 1444), expected);
  ASSERT_EQ(import_calls.size(), 2u);
  EXPECT_EQ(import_calls[0].name, "func_8002F9C4");
  EXPECT_EQ(import_calls[0].args[0], kWork);
  EXPECT_EQ(import_calls[0].args[1], 0u);
  EXPECT_EQ(import_calls[1].name, "func_800322A8");
  EXPECT_EQ(import_calls[1].args[0], kWork);
  EXPECT_EQ(import_calls[1].args[1], 0u);
  EXPECT_EQ(import_calls[1].args[2], 0u);
}

TEST_F(St1bTalkerTest, TheTalkDispatchCallsTheRoutineOfTheSubState) {
  constexpr uint32_t kTalkSteps = 0x8010E92C;
  const uint32_t routines[] = {0x801E5000, 0x801E5100, 0x801E5200, 0x801E5300};
  for (uint32_t i = 0; i < 4; ++i) poke32(kTalkSteps + 4 * i, routines[i]);
  for (uint32_t sub : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "sub-state " << sub);
    poke8(kWork + 1251, sub);
    poke8(kWork + 10, 2);
    address_calls.clear();
    expect_calls({{routines[sub], {kWork}}});
    expect_effect(kWork, {});
    call(0x80109120, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[sub]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

// The gesture step turns toward the player by the talk's step; the
// gesture's end goes back to sub-state 1, the talk's end to 3.
TEST_F(St1bTalkerTest, TheGestureStepTurnsThenEndsTheGestureOrTheTalk) {
  const struct {
    bool ended, talking;
    uint32_t anim_after, sub_after, flags_after;
  } cases[] = {
      {false, true, 9, 2, 0x9C6},
      {true, true, 0, 1, 0x9C6},
      {false, false, 0, 3, 0x9C2},
      {true, false, 0, 3, 0x9C2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ended " << c.ended << " talking " << c.talking);
    fill_pattern(kWork, 1444);
    put_svector(kWork + 20, -1500, 40, 2200);
    poke16(kWork + 86, 4090);
    poke16(kWork + 1254, 77);
    poke16(kWork + 1248, 0x9C6);
    poke8(kWork + 172, 9);
    poke8(kWork + 1251, 2);
    poke8(kWork + 167, c.ended ? 0x80 : 0x7F);
    poke8(kTalkActive, c.talking ? 1 : 0);
    turn = 40;
    import_calls.clear();
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 4090, 77}}});
    expect_effect(kWork, {{86, 2, 34}, {172, 1, c.anim_after}, {1248, 2, c.flags_after},
                          {1251, 1, c.sub_after}});
    call(0x801092C8, kWork);
    const std::vector<port_test::import_call> turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].args[0], kWork + 20);
    EXPECT_EQ(turns[0].args[1], 0x800B51C4u);
    EXPECT_EQ(turns[0].args[2], 4090u);
    EXPECT_EQ(turns[0].args[3], 77u);
    EXPECT_EQ(peek16(kWork + 86), 34u) << "4090 + 40, wrapped";
    EXPECT_EQ(peek8(kWork + 172), c.anim_after);
    EXPECT_EQ(peek8(kWork + 1251), c.sub_after);
    EXPECT_EQ(peek16(kWork + 1248), c.flags_after);
    expect_svector(kWork + 20, -1500, 40, 2200);
  }
}

}  // namespace st1b_talker_test
