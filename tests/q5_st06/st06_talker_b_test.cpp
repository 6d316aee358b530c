// The fourth townspeople set: the talk cycle with its turn in steps of the
// turn speed, the signed message byte, the draw mode while talking, the
// listen state without a queued request, the walking form and the prop;
// and the gesture steps on the text bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_talker_b_test {

constexpr uint32_t kWork = 0x80160000;
constexpr uint32_t kMain = 0x8010BD58, kInit = 0x8010BE64, kIdle = 0x8010BF78,
                   kWalk = 0x8010C090, kInit2 = 0x8010C0F4, kFace = 0x8010C20C,
                   kListen = 0x8010C2B4, kTurnBack = 0x8010C318, kProp = 0x8010C408;
constexpr uint32_t kHeadingVar = 0x8012BA08;
constexpr uint32_t kTalkTarget = 0x800B5334, kPlayerFlags = 0x800B51B0,
                   kPlayerAction = 0x800B526D, kTalkReq = 0x800987B0;

class St06TalkerBTest : public st06_fixture::St06Test {
 protected:
  St06TalkerBTest() {
    player_written();
    declare_work(kWork, 1444);  // the talker, seeded outside the pools
    also_writes(kHeadingVar, 2);  // the target heading
    record({"func_8002F9C4", "func_8002F9EC", "func_800322A8", "func_80032488",
            "func_8002C8CC", "func_80051B68", "func_80039FAC", "func_80039E18",
            "func_8002FEA4"});
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
    answer_import("func_80031198", [](const port_test::import_call& c) {
      return c.args[0] == 0x800B51C4 ? 3400u : 300u;
    });
  }
  uint32_t camera = 0;
  using field = field_value;
  using calls = std::vector<port_test::expected_call>;
  // The set-ups' common fields for a work at (x, y, z) facing `heading`:
  // drawn, the next state, the request taken, the previous and 16.16
  // positions, the speeds and angles cleared, size and colour, the home
  // heading and the turn speed 128.
  std::vector<field> set_up_fields(uint32_t work, uint16_t x, uint16_t y, uint16_t z,
                                   uint16_t heading) {
    return {{0, 1, peek8(work) | 2u},  {8, 1, peek8(work + 8) + 1u}, {13, 1, 0},
            {28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16},
            {44, 2, x},  {46, 2, y},  {48, 2, z},  {52, 4, uint32_t(x) << 16},
            {56, 4, uint32_t(y) << 16}, {68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0},
            {84, 2, 0},  {88, 2, 0},  {92, 2, 0},  {96, 2, 0},  {120, 4, 0},
            {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200}, {350, 2, 0x4210},
            {94, 2, heading}, {100, 2, 128}};
  }
  // The face and turn-back steps' signed turn toward `target`.
  calls turn_calls(uint32_t target) {
    return {{"func_80031D5C", {target, uint32_t(peek_s16(kWork + 86)),
                               uint32_t(peek_s16(kWork + 100))}}};
  }
  // Facing and the camera settled: the talk request for line +12, the
  // talking animation.
  calls talk_calls() {
    return {{"func_8003A13C"},
            {"func_80063BC8", {kWork + 20, 3, 0, uint32_t(int32_t(int8_t(peek8(kWork + 12))))}},
            {"func_800322A8", {kWork, 8, 0}}};
  }
  static calls plus(calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(St06TalkerBTest, TalkCycleTurnsInThreeFramesAndTalksWithTheSignedMessage) {
  record({"func_80063BC8"});
  poke16(kWork + 20, 10);
  poke16(kWork + 22, 20);
  poke16(kWork + 24, 30);
  poke16(kWork + 86, 0);
  poke8(kWork + 14, 6);
  poke8(kWork + 12, 0x85);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 6, 0}}});
  std::vector<field> f = set_up_fields(kWork, 10, 20, 30, 0);
  f.push_back({9, 1, 0});
  f.push_back({16, 4, 0});
  expect_effect(kWork, f);
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 100), 128u);
  EXPECT_EQ(peek16(kWork + 344), 0x200u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek32(kWork + 56), 20u << 16);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{6});

  // Addressed: the player is hidden and held, the camera aims at the talk
  // point and the heading to the player is kept.
  poke32(kTalkTarget, kWork);
  poke8(kPlayerFlags, 0x03);
  poke8(kPlayerAction, 0);
  poke16(kWork + 384, 11);
  poke16(kWork + 386, 100);
  poke16(kWork + 388, 33);
  poke32(0x800A396C, 0x2345);  // the camera's pitch word
  import_calls.clear();
  // The heading from the player, the talk camera from 256 at it plus a
  // half turn, animation 1, the heading to the player.
  expect_calls({{"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {port_test::any_word, 256, 3400 + 2048, 0x2345}},
                {"func_800322A8", {kWork, 1, 0}},
                {"func_80031198", {kWork + 20, 0x800B51C4}}});
  expect_effect(kWork, {{8, 1, 2}});
  expect_player({{388, 4, 0}, {0, 1, 0x01}, {189, 1, 0x80}});
  expect_effect(kHeadingVar, 2, {{0, 2, 300}});
  call(kIdle, kWork);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPlayerFlags), 0x01u);
  EXPECT_EQ(peek8(kPlayerAction), 0x80u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek16(kHeadingVar), 300u);
  ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[1], 256u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[2], 3400u + 2048u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[3], 0x2345u);
  const uint32_t point = calls_of("func_80039FAC")[0].args[0];
  EXPECT_EQ(std::vector<uint32_t>({peek32(point), peek32(point + 4), peek32(point + 8)}),
            (std::vector<uint32_t>{11, 68, 33}));
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{1});

  // 300 units at 128 a frame: 128, 128, 44; the request on the first frame
  // with no turn left.
  const int16_t headings[] = {128, 256, 300, 300};
  for (int i = 0; i < 4; ++i) {
    if (i < 3) {
      expect_calls(plus(turn_calls(300), {{"func_80032488", {kWork}}}));
      expect_effect(kWork, {{86, 2, uint16_t(headings[i])}});
    } else {
      expect_calls(plus(turn_calls(300), talk_calls()));
      expect_effect(kWork, {{8, 1, 3}, {9, 1, 1}});
    }
    call(kFace, kWork);
    EXPECT_EQ(peek_s16(kWork + 86), headings[i]);
    EXPECT_EQ(calls_of("func_80063BC8").size(), i == 3 ? 1u : 0u);
  }
  const auto req = calls_of("func_80063BC8");
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].args[0], kWork + 20);
  EXPECT_EQ(req[0].args[1], 3u);
  EXPECT_EQ(req[0].args[2], 0u);
  EXPECT_EQ(req[0].args[3], 0xFFFFFF85u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
}

TEST_F(St06TalkerBTest, FacingWaitsForTheCamera) {
  record({"func_80063BC8"});
  poke16(kHeadingVar, 40);
  poke16(kWork + 86, 40);
  poke16(kWork + 100, 128);
  poke8(kWork + 8, 2);
  camera = 1;
  expect_calls(plus(turn_calls(40), {{"func_8003A13C"}, {"func_80032488", {kWork}}}));
  expect_effect(kWork, {});
  call(kFace, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  camera = 0;
  expect_calls(plus(turn_calls(40), talk_calls()));
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 1}});
  call(kFace, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
}

TEST_F(St06TalkerBTest, OutsideFieldPlayNoRequestIsQueuedAndTheCameraReturnsAtOnce) {
  poke8(0x800C1B10, 2);
  poke8(kTalkReq, 0);
  poke16(kHeadingVar, 0);
  poke16(kWork + 86, 0);
  poke16(kWork + 100, 128);
  poke8(kWork + 8, 2);
  expect_calls(plus(turn_calls(0), talk_calls()));
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 1}});
  call(kFace, kWork);
  EXPECT_EQ(peek8(kTalkReq), 0u);
  // No talk running: the camera back, animation 1, the turn back next.
  expect_calls({{"func_80039E18"}, {"func_800322A8", {kWork, 1, 0}}});
  expect_effect(kWork, {{8, 1, 4}});
  call(kListen, kWork);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 4u);

  // With a request running the listener waits.
  poke8(kTalkReq, 1);
  poke8(kWork + 8, 3);
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(kListen, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
}

TEST_F(St06TalkerBTest, DrawModeThreeWhileTalkingAndOneAfterTheTurnHome) {
  poke32(0x80125150 + 4, 0x8012F000);
  poke8(kWork + 3, 1);
  poke8(kWork, 0x03);
  struct row {
    uint8_t talking;
    uint32_t mode;
  };
  for (const row r : {row{0, 1}, row{1, 3}}) {
    poke8(kWork + 9, r.talking);
    import_calls.clear();
    // Drawn: the shadow, the subtype's routine, the draw entry.
    expect_calls({{"func_8002C8CC", {kWork, 48, 512, 0}},
                  {0x8012F000u, {kWork}},
                  {"func_80051B68", {kWork, r.mode, uint32_t(-1), 0}}});
    expect_effect(kWork, {{350, 2, 0x4210}});
    call(kMain, kWork);
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[1], r.mode);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  }
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x8012F000, 0x8012F000}));

  // Home heading reached: draw mode back, the player shown and free.
  poke16(kWork + 94, 500);
  poke16(kWork + 86, 500);
  poke8(kWork + 8, 4);
  poke8(kPlayerFlags, 0x01);
  poke8(kPlayerAction, 0x80);
  expect_calls(plus(turn_calls(500), {{"func_8003A13C"}, {"func_800322A8", {kWork, 0, 0}}}));
  expect_effect(kWork, {{8, 1, 1}, {9, 1, 0}});
  expect_player({{0, 1, 0x03}, {189, 1, 0x00}});
  call(kTurnBack, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayerFlags), 0x03u);
  EXPECT_EQ(peek8(kPlayerAction), 0x00u);
}

// Both set-ups over a pattern-filled work write only their fields: drawn
// (the other flag bits kept), model 0, size and colour, the speeds and
// angles cleared, the previous and 16.16 positions from the whole-unit one,
// animation +14, the next state. The talker keeps the previous 16.16 z and
// clears +9; the walking form names its record and keeps +9.
TEST_F(St06TalkerBTest, TheSetUpsWriteOnlyTheirFields) {
  using fields = std::vector<port_test::GameTest::field_value>;
  const fields common = {
      {0, 1, 0xA7},        {8, 1, 3},           {13, 1, 0},          {28, 4, 10u << 16},
      {32, 4, uint32_t(-20) << 16}, {36, 4, 30u << 16}, {44, 2, 10}, {46, 2, uint16_t(-20)},
      {48, 2, 30},         {52, 4, 10u << 16},  {56, 4, uint32_t(-20) << 16},
      {68, 4, 0},          {72, 2, 0},          {76, 4, 0},          {80, 2, 0},
      {84, 2, 0},          {88, 2, 0},          {92, 2, 0},          {96, 2, 0},
      {120, 4, 0},         {344, 2, 0x200},     {346, 2, 0x200},     {348, 2, 0x200},
      {350, 2, 0x4210},    {94, 2, 1500},       {100, 2, 128}};
  const struct {
    uint32_t entry;
    fields own;
  } cases[] = {
      {kInit, {{9, 1, 0}, {16, 4, 0}}},
      {kInit2, {{16, 4, 0x80125158}, {60, 4, 30u << 16}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_svector(kWork + 20, 10, -20, 30);
    put_fields(kWork, {{0, 1, 0xA5}, {8, 1, 2}, {14, 1, 6}, {86, 2, 1500}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 6, 0}}});
    call(c.entry, kWork);
    fields all = common;
    all.insert(all.end(), c.own.begin(), c.own.end());
    EXPECT_TRUE(writes_only(kWork, before, all));
    EXPECT_EQ(args_of("func_8002F9C4"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    const port_test::import_call a = calls_of("func_800322A8")[0];
    EXPECT_EQ((std::vector<uint32_t>{a.args[0], a.args[1], a.args[2]}),
              (std::vector<uint32_t>{kWork, 6, 0}));
  }
}

TEST_F(St06TalkerBTest, WalkingFormAndPropSetUpAndRun) {
  poke16(kWork + 24, 7);
  poke8(kWork + 9, 1);
  poke8(kWork + 14, 2);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 2, 0}}});
  {
    // The walking form names its record, sets the previous 16.16 z too and
    // keeps +9.
    std::vector<field> f =
        set_up_fields(kWork, peek16(kWork + 20), peek16(kWork + 22), 7, peek16(kWork + 86));
    f.push_back({16, 4, 0x80125158});
    f.push_back({60, 4, 7u << 16});
    expect_effect(kWork, f);
  }
  call(kInit2, kWork);
  EXPECT_EQ(peek32(kWork + 16), 0x80125158u);
  EXPECT_EQ(peek32(kWork + 60), 7u << 16);
  EXPECT_EQ(peek8(kWork + 9), 1u);  // untouched
  EXPECT_EQ(peek8(kWork + 8), 1u);

  poke16(kWork + 68, 96);
  poke8(kWork + 13, 1);
  expect_calls({{"func_8002FEA4", {kWork, 96, 0, 0}}, {"func_800322A8", {kWork, 2, 0}}});
  expect_effect(kWork, {{13, 1, 0}});
  call(kWalk, kWork);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 96u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{2, 2}));

  constexpr uint32_t kP = kWork + 960;
  // The prop's set-up: drawn, model 0 of the second table, size, colour,
  // animation 0, state 1.
  expect_calls({{"func_8002F9EC", {kP, 0}}, {"func_800322A8", {kP, 0, 0}}});
  expect_effect(kP, 484, {{0, 1, peek8(kP) | 2u}, {8, 1, peek8(kP + 8) + 1u},
                          {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200},
                          {350, 2, 0x4210}});
  call(kProp, kP);
  EXPECT_EQ(calls_of("func_8002F9EC").size(), 1u);
  EXPECT_EQ(peek8(kP + 8), 1u);
  poke16(kP + 20, 11);
  poke32(kP + 36, 0x12340000);
  poke16(kP + 86, 99);
  // Running: the previous place and angles kept, the animation stepped.
  {
    std::vector<field> f;
    for (uint32_t i = 0; i < 24; i += 4) f.push_back({44 + i, 4, peek32(kP + 20 + i)});
    for (uint32_t i = 0; i < 8; i += 4) f.push_back({92 + i, 4, peek32(kP + 84 + i)});
    expect_calls({{"func_80032488", {kP}}});
    expect_effect(kP, 484, f);
  }
  call(kProp, kP);
  EXPECT_EQ(peek16(kP + 44), 11u);
  EXPECT_EQ(peek32(kP + 60), 0x12340000u);
  EXPECT_EQ(peek16(kP + 94), 99u);
}

TEST_F(St06TalkerBTest, GestureFollowsTheTextBitAndEndsOnAHoldFrame) {
  struct row {
    uint8_t step, text, control;
    uint8_t step_after, motion;
  };
  const row rows[] = {
      {0, 0x20, 0, 2, 8},     // first call with the bit already set
      {0, 0x00, 0, 1, 0},     //
      {1, 0x20, 0, 2, 8},     //
      {2, 0x20, 0x00, 2, 5},  // still gesturing
      {2, 0x00, 0x80, 1, 0},  // a hold frame ends it
      {3, 0x20, 0x80, 3, 5},  // other steps: nothing
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.step) * 100 + r.text + r.control);
    poke8(kWork + 10, r.step);
    poke8(0x80098A5A, r.text);
    poke8(kWork + 167, r.control);
    poke8(kWork + 172, 5);
    expect_calls({});
    expect_effect(kWork, {{10, 1, r.step_after}, {172, 1, r.motion}});
    call(0x801121E8, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.step_after);
    EXPECT_EQ(peek8(kWork + 172), r.motion);
  }
  poke8(kWork + 10, 0);
  poke8(kWork + 172, 5);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  call(0x801121C8, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  poke8(kWork + 172, 5);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x801121C8, kWork);
  EXPECT_EQ(peek8(kWork + 172), 5u);
}

}  // namespace st06_talker_b_test
