// The city hall's talking actors: the talker's and the story chooser's
// messages and flags, the turn that a talk start within 7 units skips, the
// greeting's hand-over and the call that waits for the fade; and the
// townspeople's activation square and kind tests; both set-ups and the story
// talker's talk cycle run at their own addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0f/st0f_fixture.h"

namespace st0f_hall_test {

constexpr uint32_t kTalkerRun = 0x80103A74;
constexpr uint32_t kTalkerPick = 0x80103E08;
constexpr uint32_t kStoryIntro = 0x801040E0;
constexpr uint32_t kStoryCall = 0x80104264;
constexpr uint32_t kStoryPick = 0x801045C0;
constexpr uint32_t kCond1 = 0x80104798;
constexpr uint32_t kCond2 = 0x801047D8;
constexpr uint32_t kWork = 0x801A0000;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kWindows = 0x80098A58;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kActionFlags = 0x800B526D;
constexpr uint32_t kPlayerFlags = 0x800B51B0;

class St0fHallTest : public st0f_fixture::St0fTest {
 protected:
  St0fHallTest() {
    declare_work(kWork, 960);
    // What the talks write beside the work: the player's drawn bit and its
    // held-for-a-talk bit, the talk target word the talk start clears, the
    // two talk camera points (three words each) and the marker switch byte
    // of the placement of type-17 records.
    also_writes(kPlayerFlags, 1);
    also_writes(kActionFlags, 1);
    also_writes(kTalkTarget, 4);
    also_writes(0x801061A0, 12);
    also_writes(0x801061B0, 12);
    also_writes(0x800C1B88, 1);
    record({"func_8002F9C4", "func_800322A8", "func_80048E6C", "func_80051B68", "func_80063BC8",
            "func_80039E18", "func_80039FAC", "func_8003A13C", "func_8005C224", "func_8001E390",
            "func_8001E3F0", "func_80031D5C"});
    // The two map states the choosers ask for; any other has none (-1).
    answer_import("func_8003B2D4", [this](const port_test::import_call& c) {
      if (c.args[0] == 6 && c.args[1] == 288) return state_6_288;
      if (c.args[0] == 5 && c.args[1] == 38) return state_5_38;
      return 0xFFFFFFFFu;
    });
    // The turn toward the player: `turn_size` at the talk start (limit
    // 2048), nothing left to turn within a zero turn step.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      return c.args[3] == 2048 ? turn_size : (c.args[3] == 0 ? 0u : 1u);
    });
  }
  uint32_t state_6_288 = 3, state_5_38 = 3;
  uint32_t turn_size = 7;
  // The work over what its slot held (the kit's pattern), alive as its
  // placement leaves it, at (300, 40, -700) in both forms; `allocated`: with
  // the header its allocator clears.
  void placed(bool allocated) {
    fill_pattern(kWork, 960);
    if (allocated) as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, 300, 40, -700);
    put_words(kWork + 28, {300u << 16, 40u << 16, uint32_t(-700) << 16});
  }

  using calls = std::vector<port_test::expected_call>;
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call off(uint32_t n) { return {"Sce_flag_off", {n}}; }
  // The story chooser's calls for the flags and map states as they stand,
  // rule by rule: each flag asked in turn, and what the rule that applies
  // sets.
  calls story_pick_calls() {
    calls c{test(546)};
    if (!flag(546)) return {test(546), on(546)};
    c.push_back(test(30));
    if (!flag(30)) return c;
    c.push_back({"func_8003B2D4", {6, 288}});
    if (state_6_288 != 3) return c;
    c.push_back(test(519));
    if (flag(519)) {
      c.push_back(test(547));
      if (flag(547)) return c;
      c.push_back(test(39));
      if (!flag(39)) return c;
      c.push_back({"func_8003B2D4", {5, 38}});
      if (state_5_38 != 3) return c;
      c.push_back(test(529));
      if (flag(529)) return c;
      c.push_back(test(1349));
      if (flag(1349)) {
        for (uint32_t n : {522u, 523u, 524u, 525u, 526u, 1349u}) c.push_back(off(n));
        c.push_back({"func_8001E390", {743}});
        c.push_back({"func_8001E3F0", {9}});
        for (uint32_t n : {529u, 547u, 1384u}) c.push_back(on(n));
      } else {
        c.push_back(on(521));
      }
      return c;
    }
    c.push_back(test(518));
    if (flag(518)) {
      c.push_back(test(517));
      if (!flag(517)) c.push_back(on(587));
      c.push_back(on(519));
      c.push_back(on(547));
      return c;
    }
    c.push_back(test(516));
    if (!flag(516)) {
      c.push_back(on(516));
      c.push_back(on(566));
    }
    return c;
  }
  // The talk start's stores beside the work: the talk target cleared, the
  // player not drawn and held for the talk, the talk camera point (x, y -
  // 32, z of the work's model point +384) in the class's three words.
  void expect_talk_start(uint32_t point) {
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(kPlayerFlags, 1, {{0, 1, peek8(kPlayerFlags) & ~2u}});
    expect_effect(kActionFlags, 1, {{0, 1, peek8(kActionFlags) | 0x40u}});
    expect_effect(point, 12, {{0, 4, uint32_t(peek_s16(kWork + 384))},
                              {4, 4, uint32_t(peek_s16(kWork + 386) - 32)},
                              {8, 4, uint32_t(peek_s16(kWork + 388))}});
  }
  // The release: the player drawn again and no longer held.
  void expect_release() {
    expect_effect(kPlayerFlags, 1, {{0, 1, peek8(kPlayerFlags) | 2u}});
    expect_effect(kActionFlags, 1, {{0, 1, peek8(kActionFlags) & ~0x40u}});
  }
  uint32_t story_pick() {
    expect_calls(story_pick_calls());
    return call(kStoryPick);
  }
};

TEST_F(St0fHallTest, TalkerMessageByStoryFlags) {
  const struct {
    bool f529, f1349, f521;
    uint32_t msg;
    bool sets522;
  } cases[] = {
      {true, true, true, 10, false}, {false, true, true, 8, false},
      {false, false, true, 7, true}, {false, false, false, 5, false},
  };
  for (const auto& c : cases) {
    set_flag(529, c.f529);
    set_flag(1349, c.f1349);
    set_flag(521, c.f521);
    set_flag(522, false);
    calls want{test(529)};
    if (!c.f529) want.push_back(test(1349));
    if (!c.f529 && !c.f1349) want.push_back(test(521));
    if (c.sets522) want.push_back(on(522));
    expect_calls(want);
    EXPECT_EQ(call(kTalkerPick), c.msg);
    EXPECT_EQ(flag(522), c.sets522) << c.msg;
  }
}

TEST_F(St0fHallTest, StoryChooserMovesTheStoryOn) {
  // The first talk ever, then flag 30 still clear.
  EXPECT_EQ(story_pick(), 34u);
  EXPECT_TRUE(flag(546));
  EXPECT_EQ(story_pick(), 35u);
  // Flag 30 with the map state open: the greeting once, then 2.
  set_flag(30);
  poke8(0x800C1B88, 1);
  expect_effect(0x800C1B88, 1, {{0, 1, 0}});  // the type-17 marker switch off
  EXPECT_EQ(story_pick(), 1u);
  EXPECT_TRUE(flag(516));
  EXPECT_TRUE(flag(566));
  EXPECT_EQ(peek8(0x800C1B88), 0u);
  EXPECT_EQ(story_pick(), 2u);
  state_6_288 = 2;
  EXPECT_EQ(story_pick(), 35u) << "the map state not 3";
  state_6_288 = 3;
  // Flag 518: message 3 with 517 clear (587 set), then 36 in the visit.
  set_flag(518);
  EXPECT_EQ(story_pick(), 3u);
  EXPECT_TRUE(flag(587));
  EXPECT_TRUE(flag(519));
  EXPECT_TRUE(flag(547));
  EXPECT_EQ(story_pick(), 36u);
}

TEST_F(St0fHallTest, StoryChooserAfterFlag519) {
  const struct {
    bool f547, f39, f529, f1349;
    uint32_t map5_38, msg;
  } cases[] = {
      {true, true, false, false, 3, 36}, {false, false, false, false, 3, 35},
      {false, true, false, false, 2, 35}, {false, true, true, true, 3, 35},
      {false, true, false, false, 3, 6},  {false, true, false, true, 3, 9},
  };
  for (const auto& c : cases) {
    set_flag(546);
    set_flag(30);
    set_flag(519);
    set_flag(547, c.f547);
    set_flag(39, c.f39);
    set_flag(529, c.f529);
    set_flag(1349, c.f1349);
    set_flag(521, false);
    for (uint32_t n : {522u, 523u, 524u, 525u, 526u}) set_flag(n);
    state_5_38 = c.map5_38;
    import_calls.clear();
    EXPECT_EQ(story_pick(), c.msg);
    if (c.msg == 6) {
      EXPECT_TRUE(flag(521));
    }
    if (c.msg == 9) {
      for (uint32_t n : {522u, 523u, 524u, 525u, 526u, 1349u}) EXPECT_FALSE(flag(n)) << n;
      for (uint32_t n : {529u, 547u, 1384u}) EXPECT_TRUE(flag(n)) << n;
      EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{743});
      EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{9});
    }
  }
  // Flag 518 with 517 set: message 4 without flag 587.
  set_flag(519, false);
  set_flag(518);
  set_flag(517);
  set_flag(587, false);
  EXPECT_EQ(story_pick(), 4u);
  EXPECT_FALSE(flag(587));
}

TEST_F(St0fHallTest, ConditionsNeedTheFlagAndTheMapState) {
  const struct {
    bool flag;
    uint32_t state, result;
  } cases[] = {{true, 3, 1}, {false, 3, 0}, {true, 2, 0}, {true, 0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    set_flag(30, c.flag);
    set_flag(39, c.flag);
    state_6_288 = state_5_38 = c.state;
    expect_calls(c.flag ? calls{test(30), {"func_8003B2D4", {6, 288}}} : calls{test(30)});
    EXPECT_EQ(call(kCond1), c.result);
    expect_calls(c.flag ? calls{test(39), {"func_8003B2D4", {5, 38}}} : calls{test(39)});
    EXPECT_EQ(call(kCond2), c.result);
  }
}

TEST_F(St0fHallTest, TalkerWithin7UnitsAsksAtOnceAndDoesNotTurnBack) {
  poke16(kWork + 86, 1000);
  poke8(kWork + 9, 0);
  const port_test::expected_call draw{"func_80051B68", {kWork, 1, 0xFFFFFFFF}};
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0, 0}}, draw});
  expect_effect(kWork, {{0, 1, 0x02}, {9, 1, 1}, {10, 1, 0}, {16, 4, 0x801060F8}, {22, 2, 0},
                        {32, 4, 0}, {84, 2, 0}, {86, 2, 1000}, {88, 2, 0}, {100, 2, 128},
                        {110, 2, 0}, {120, 4, 0}, {176, 4, 0}, {344, 2, 512}, {346, 2, 512},
                        {348, 2, 512}, {350, 2, 0x4210}, {840, 2, 1000}});
  call(kTalkerRun, kWork);  // set-up
  EXPECT_EQ(peek16(kWork + 840), 1000u) << "home heading";
  EXPECT_EQ(peek16(kWork + 100), 128u);
  poke32(kTalkTarget, kWork);
  put_halves(kWork + 384, {0x111, 0x222, 0x333});  // the model point
  expect_talk_start(0x801061A0);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 1000, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {0x801061A0, 256, 0xC00 + 2048}},
                draw});
  expect_effect(kWork, {{9, 1, 2}, {100, 2, 0}});
  call(kTalkerRun, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 100), 0u) << "7 units / 8";
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 1000, 0}}, {"func_8003A13C"},
                test(529), test(1349), test(521), {"func_80063BC8", {kWork + 20, 3, 0, 5}},
                {"func_800322A8", {kWork, 8}}, draw});
  expect_effect(kWork, {{9, 1, 3}, {10, 1, 0}});
  call(kTalkerRun, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u) << "asks in the first frame";
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 3u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 5u);
  EXPECT_EQ(peek16(kWork + 86), 1000u);
  poke8(kTalkReq, 1);
  expect_calls({draw});
  call(kTalkerRun, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u) << "waits for the talk";
  poke8(kTalkReq, 0);
  expect_calls({{"func_80039E18"}, draw});
  expect_effect(kWork, {{9, 1, 4}});
  call(kTalkerRun, kWork);
  EXPECT_EQ(args_of("func_80039E18").size(), 1u);
  poke8(kActionFlags, 0x40);
  poke8(kPlayerFlags, 0);
  expect_release();
  expect_calls({{"func_80031D5C", {1000, 1000, 0}}, {"func_8003A13C"}, draw});
  expect_effect(kWork, {{9, 1, 1}});
  call(kTalkerRun, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kActionFlags), 0u);
  EXPECT_EQ(peek8(kPlayerFlags), 2u);
  EXPECT_EQ(calls_of("func_80031D5C")[0].args[0], 1000u) << "toward the home heading";
}

// The talker's turn toward the player from its own position, by at most
// its turn step, and back to its home heading, both in 12 bits; it asks
// only once the turn leaves nothing, and releases the player only once it
// is home.
TEST_F(St0fHallTest, TheTalkerTurnsToThePlayerAndBackHomeIn12Bits) {
  int32_t turn = 0;
  answer_import("func_80031BEC", [&](const port_test::import_call&) { return uint32_t(turn); });
  answer_import("func_80031D5C", [&](const port_test::import_call&) { return uint32_t(turn); });
  const struct {
    uint32_t step, heading;
    int32_t turn;
    uint32_t heading_after, step_after;
  } cases[] = {{2, 4050, 100, 54, 2},  {2, 1000, -64, 936, 2}, {2, 1000, 0, 1000, 3},
               {4, 30, -50, 4076, 4},  {4, 4090, 20, 14, 4},   {4, 700, 0, 700, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.heading << " " << c.turn);
    import_calls.clear();
    poke8(kWork + 9, c.step);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 100, 96);
    poke16(kWork + 840, 700);
    turn = c.turn;
    // The turn (toward the player in step 2, home in step 4); once it
    // leaves nothing and the camera has arrived, the talk (message 5 with
    // the story flags clear) or the release; the draw list entry last.
    calls want;
    if (c.step == 2) {
      want.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, c.heading, 96}});
      if (c.turn == 0) {
        want.push_back({"func_8003A13C"});
        for (uint32_t n : {529u, 1349u, 521u}) want.push_back(test(n));
        want.push_back({"func_80063BC8", {kWork + 20, 3, 0, 5}});
        want.push_back({"func_800322A8", {kWork, 8}});
      }
    } else {
      want.push_back({"func_80031D5C", {700, c.heading, 96}});
      if (c.turn == 0) want.push_back({"func_8003A13C"});
    }
    want.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF}});
    expect_calls(want);
    std::vector<port_test::GameTest::field_value> effect{{86, 2, c.heading_after},
                                                         {9, 1, c.step_after}};
    if (c.step == 2 && c.turn == 0) effect.push_back({10, 1, 0});
    expect_effect(kWork, effect);
    if (c.step == 4 && c.turn == 0) expect_release();  // home: the player let go
    call(kTalkerRun, kWork);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    if (c.step == 2) {
      EXPECT_EQ(args_of("func_80031BEC", 0), std::vector<uint32_t>{kWork + 20});
      EXPECT_EQ(args_of("func_80031BEC", 1), std::vector<uint32_t>{0x800B51C4});
      EXPECT_EQ(args_of("func_80031BEC", 2), std::vector<uint32_t>{c.heading});
      EXPECT_EQ(args_of("func_80031BEC", 3), std::vector<uint32_t>{96});
    } else {
      EXPECT_EQ(args_of("func_80031D5C", 0), std::vector<uint32_t>{700});
      EXPECT_EQ(args_of("func_80031D5C", 1), std::vector<uint32_t>{c.heading});
      EXPECT_EQ(args_of("func_80031D5C", 2), std::vector<uint32_t>{96});
    }
  }
}

TEST_F(St0fHallTest, GreetingSpeaksMessage1AndHandsOverToRoutine0) {
  poke8(kWork + 8, 1);
  poke8(kWork + 3, 1);
  turn_size = 0;
  poke32(kTalkTarget, kWork);
  put_halves(kWork + 384, {0x144, 0x255, 0x366});  // the model point
  expect_talk_start(0x801061B0);
  // The talk start: the turn step from the angle to the player, the
  // heading to it and the talk camera on the talk point.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {0x801061B0, 256, 0xC00 + 2048}}});
  expect_effect(kWork, {{8, 1, 2}});
  call(kStoryIntro, kWork);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 0}},
                {"func_8003A13C"},
                {"func_80063BC8", {kWork + 20, 3, 0, 1}},
                {"func_800322A8", {kWork, 8}}});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  call(kStoryIntro, kWork);
  EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{1});
  poke32(kWindows, 0x08000000);
  call(kStoryIntro, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "waits while window 0 is open";
  poke32(kWindows, 0);
  expect_calls({{"func_80039E18"}});
  expect_effect(kWork, {{8, 1, 4}});
  call(kStoryIntro, kWork);
  expect_calls({{"func_8003A13C"}, on(516)});
  expect_effect(kWork, {{3, 1, 0}, {8, 1, 1}});
  expect_release();
  call(kStoryIntro, kWork);
  EXPECT_EQ(peek8(kWork + 3), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_TRUE(flag(516));
}

TEST_F(St0fHallTest, CallWaitsForTheFadeThenSpeaksAndClosesTheStoryStep) {
  poke8(kWork + 8, 0);
  poke8(kWork + 3, 2);
  set_flag(547);
  placed(true);
  poke8(kWork + 3, 2);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, off(547),
                {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{0, 1, 0x03}, {8, 1, 1}, {9, 1, 0}, {16, 4, 0x80106138}, {22, 2, 0},
                        {32, 4, 0}, {68, 4, 0}, {72, 2, 0}, {84, 2, 0}, {86, 2, 3072},
                        {88, 2, 0}, {100, 2, 128}, {110, 2, 0}, {120, 4, 0}, {176, 4, 0},
                        {344, 2, 471}, {346, 2, 471}, {348, 2, 471}, {350, 2, 0x4210}});
  call(kStoryCall, kWork);
  EXPECT_FALSE(flag(547)) << "the set-up clears flag 547";
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(peek16(kWork + 344), 471u);
  poke16(kFade, 1);
  for (int i = 0; i < 3; ++i) call(kStoryCall, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke16(kFade, 0);
  expect_effect(kWork, {{8, 1, 2}});
  call(kStoryCall, kWork);
  expect_calls({{"func_8005C224", {2000}},
                {"func_80063BC8", {kWork + 20, 2, 0, 33}},
                {"func_800322A8", {kWork, 8}}});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  call(kStoryCall, kWork);
  EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{2000});
  EXPECT_EQ(args_of("func_80063BC8", 1), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{33});
  EXPECT_TRUE(calls_of("func_80039FAC").empty()) << "no talk camera";
  expect_calls({{"func_80039E18"}});
  expect_effect(kWork, {{8, 1, 4}});
  call(kStoryCall, kWork);
  expect_calls({{"func_8003A13C"}, on(547), on(532), on(588), {"func_8001E390", {739}},
                {"func_8001E3F0", {10}}});
  expect_effect(kWork, {{3, 1, 0}, {8, 1, 1}});
  expect_release();
  expect_effect(0x800C1B88, 1, {{0, 1, 1}});  // the type-17 marker switch on
  call(kStoryCall, kWork);
  for (uint32_t n : {547u, 532u, 588u}) EXPECT_TRUE(flag(n)) << n;
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{739});
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(0x800C1B88), 1u);
  EXPECT_EQ(peek8(kWork + 3), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The two set-ups called at their own addresses on a work full of the
// kit's pattern (alive): the turn step, angles, model, scale, colour, ground, class data
// and the first animation; the talker keeps its heading as its home, the
// story talker faces 3072, clears +68..+75 and flag 547.
TEST_F(St0fHallTest, SetUpsWriteTheirWholeRecord) {
  constexpr uint32_t kTalkerInit = 0x80103C28, kStoryInit = 0x801043CC;
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-150); });
  struct setup_case {
    uint32_t routine;
    uint32_t heading, scale, class_data, gate, other_gate, home;
  };
  const setup_case cases[] = {
      {kTalkerInit, 0x5A5, 512, 0x801060F8, 10, 9, 0x5A5},
      {kStoryInit, 3072, 471, 0x80106138, 9, 10, 0},  // home 0: kept
  };
  for (const setup_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    placed(false);
    poke16(kWork + 86, 0x5A5);
    set_flag(547);
    import_calls.clear();
    const bool story = c.routine == kStoryInit;
    calls want{{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}};
    if (story) want.push_back(off(547));
    want.push_back({"func_800322A8", {kWork, 0, 0}});
    expect_calls(want);
    std::vector<port_test::GameTest::field_value> effect{
        {0, 1, 0x03},          {c.gate, 1, 0},        {16, 4, c.class_data},
        {22, 2, uint16_t(-150)}, {32, 4, uint32_t(-150 * 65536)},
        {84, 2, 0},            {86, 2, c.heading},    {88, 2, 0},
        {100, 2, 128},         {110, 2, 0},           {120, 4, 0},
        {176, 4, 0},           {344, 2, c.scale},     {346, 2, c.scale},
        {348, 2, c.scale},     {350, 2, 0x4210}};
    const uint32_t home = c.home != 0 ? c.home : pattern_word_at(840) & 0xFFFF;
    if (c.home != 0) effect.push_back({840, 2, c.home});
    if (story) {
      effect.push_back({68, 4, 0});
      effect.push_back({72, 2, 0});
    }
    expect_effect(kWork, effect);
    call(c.routine, kWork);
    EXPECT_EQ(peek16(kWork + 100), 128u);
    EXPECT_EQ(peek16(kWork + 84), 0u);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek16(kWork + 88), 0u);
    EXPECT_EQ(peek8(kWork), 0x03u) << "drawn";
    EXPECT_EQ(peek16(kWork + 840), home);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    for (uint32_t axis : {344u, 346u, 348u}) EXPECT_EQ(peek16(kWork + axis), c.scale) << axis;
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek32(kWork + 176), 0u);
    EXPECT_EQ(peek16(kWork + 110), 0u);
    EXPECT_EQ(peek_s16(kWork + 22), -150);
    EXPECT_EQ(peek_s32(kWork + 32), -150 * 65536);
    EXPECT_EQ(peek16(kWork + 20), 300u);
    EXPECT_EQ(peek16(kWork + 24), uint32_t(uint16_t(-700)));
    EXPECT_EQ(peek32(kWork + 16), c.class_data);
    EXPECT_EQ(peek8(kWork + c.gate), 0u);
    EXPECT_EQ(peek8(kWork + c.other_gate), pattern_at(c.other_gate));
    EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
    EXPECT_EQ(args_of("func_80048E6C", 0), std::vector<uint32_t>{kWork});
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    if (c.routine == kStoryInit) {
      EXPECT_EQ(peek32(kWork + 68), 0u);
      EXPECT_EQ(peek16(kWork + 72), 0u);
      EXPECT_FALSE(flag(547));
    } else {
      EXPECT_EQ(peek32(kWork + 68), pattern_word_at(68));
      EXPECT_TRUE(flag(547));
    }
  }
}

// The story talker's general routine, called at its own address: set-up,
// the wait for the player, the turn and the question with the chooser's
// message, the wait for the talk and the release, with no turn back; the
// draw list entry on every frame.
TEST_F(St0fHallTest, StoryTalkCycleAsksTheChooserAndReleasesThePlayer) {
  constexpr uint32_t kStoryTalk = 0x80103F60;
  placed(false);
  poke8(kWork + 8, 0);
  poke8(kWork + 3, 0);
  const port_test::expected_call draw{"func_80051B68", {kWork, 1, 0xFFFFFFFF}};
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, off(547),
                {"func_800322A8", {kWork, 0, 0}}, draw});
  expect_effect(kWork, {{0, 1, 0x03}, {8, 1, 1}, {9, 1, 0}, {16, 4, 0x80106138}, {22, 2, 0},
                        {32, 4, 0}, {68, 4, 0}, {72, 2, 0}, {84, 2, 0}, {86, 2, 3072},
                        {88, 2, 0}, {100, 2, 128}, {110, 2, 0}, {120, 4, 0}, {176, 4, 0},
                        {344, 2, 471}, {346, 2, 471}, {348, 2, 471}, {350, 2, 0x4210}});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  expect_calls({draw});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "nobody addresses it";
  turn_size = 0;
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x123u; });
  put_halves(kWork + 384, {0x111, 0x222, 0x333});
  poke32(kTalkTarget, kWork);
  poke8(kPlayerFlags, 0x02);
  expect_talk_start(0x801061B0);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 3072, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {0x801061B0, 256, 0x123 + 2048}},
                draw});
  expect_effect(kWork, {{8, 1, 2}, {100, 2, 0}});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  // The talk camera point above the model point, and the camera aimed at it.
  EXPECT_EQ(words(0x801061B0, 3), (std::vector<uint32_t>{0x111, 0x202, 0x333}));
  ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[0], 0x801061B0u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kActionFlags) & 0x40, 0x40u) << "the player is held";
  EXPECT_EQ(peek8(kPlayerFlags) & 0x02, 0u);
  {
    calls want{{"func_80031BEC", {kWork + 20, 0x800B51C4, 3072, 0}}, {"func_8003A13C"}};
    for (const port_test::expected_call& e : story_pick_calls()) want.push_back(e);
    want.push_back({"func_80063BC8", {kWork + 20, 3, 0, 34}});
    want.push_back({"func_800322A8", {kWork, 8}});
    want.push_back(draw);
    expect_calls(want);
  }
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const port_test::import_call ask = calls_of("func_80063BC8")[0];
  EXPECT_EQ(ask.args[0], kWork + 20);
  EXPECT_EQ(ask.args[1], 3u);
  EXPECT_EQ(ask.args[2], 0u);
  EXPECT_EQ(ask.args[3], 34u) << "the first talk ever";
  EXPECT_TRUE(flag(546));
  EXPECT_EQ(args_of("func_800322A8", 1).back(), 8u);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "the gate";
  poke8(kTalkReq, 1);
  expect_calls({draw});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_TRUE(calls_of("func_80039E18").empty());
  poke8(kTalkReq, 0);
  expect_calls({{"func_80039E18"}, draw});
  expect_effect(kWork, {{8, 1, 4}});
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  expect_calls({{"func_8003A13C"}, draw});
  expect_effect(kWork, {{8, 1, 1}});
  expect_release();
  call(kStoryTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kActionFlags) & 0x40, 0u);
  EXPECT_EQ(peek8(kPlayerFlags) & 0x02, 0x02u);
  EXPECT_TRUE(calls_of("func_80031D5C").empty()) << "no turn back";
  const auto draws = calls_of("func_80051B68");
  ASSERT_EQ(draws.size(), 7u);
  for (const port_test::import_call& d : draws) {
    EXPECT_EQ(d.args[0], kWork);
    EXPECT_EQ(d.args[1], 1u);
    EXPECT_EQ(d.args[2], 0xFFFFFFFFu);
    EXPECT_EQ(d.args[3], 0u);
  }
}

TEST_F(St0fHallTest, TownKindTestsAndActivationSquare) {
  for (uint32_t kind = 56; kind <= 78; ++kind) {
    const uint32_t walk = (kind == 57 || kind == 76 || kind == 77) ? 0 : 1;
    EXPECT_EQ(call(0x8010384C, kind), walk) << kind;
    EXPECT_EQ(call(0x8010383C, kind), 0u) << kind;
  }
  EXPECT_EQ(call(0x8010383C, 17), 1u);
  record({"func_80030058", "func_8002C8CC", "func_80032488", "func_80031198"});
  const struct {
    uint8_t flags;
    uint32_t range;
  } cases[] = {{0x00, 5000}, {0x10, 10000}, {0x17, 10000}, {0x0F, 5000}};
  // The behaviour table by byte +9: routines of the test.
  constexpr uint32_t kBehaviour = 0x801E0100;
  for (uint32_t k = 0; k < 8; ++k) poke32(0x80105EC8 + 4 * k, kBehaviour + 0x10 * k);
  effects_not_stated(
      "the townsperson's start-up and first frame are the Npc_town family's; NpcTownTest."
      "TheStartUpScalesByClassAndSetsThePersonUp states them whole on this stage's copy, this case "
      "checks the stage's set data word, behaviour table and activation by its fields");
  for (const auto& c : cases) {
    placed(true);
    poke8(kWork + 13, c.flags);
    // The set-up (visible, its model, scale and colour, the talk flag, the
    // set data, the range by bit 0x10, state 1 and the first behaviour),
    // animation 0, then the frame: the activation square, the behaviour,
    // ground following, the animation, the shadow and the draw list entry.
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_800322A8", {kWork, 0}},
                  {0x801038DC, {kWork, 0, c.range}},
                  {kBehaviour + 0x10 * (c.flags & 7u), {kWork}},
                  {"func_80048E6C", {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork}},
                  {"func_80051B68", {kWork, 1, 0xFFFFFFFF}}});
    call(0x80100FB0, kWork);
    EXPECT_EQ(peek16(kWork + 872), c.range) << int(c.flags);
    EXPECT_EQ(peek8(kWork + 9), c.flags & 7u);
    EXPECT_EQ(peek8(kWork), 0x03u) << "shown";
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 16), 0x80105EB0u) << "the stage's set data";
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek16(kWork + 840), 2u);
  }
}

}  // namespace st0f_hall_test
