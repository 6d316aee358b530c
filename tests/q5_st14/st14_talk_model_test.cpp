// Stage 14's talking model: its set-up, the one talk on the first address
// with flag 1589, the hold refused, the talk without a request, the camera
// wait and the shadow by bit 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_talk_model_test {

using st14_fixture::St14Test;

constexpr uint32_t kModel = 0x8009CF88;
constexpr uint32_t kMain = 0x80111C7C, kInit = 0x80111D48, kWait = 0x80111E10,
                   kTalk = 0x80111E7C;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kStub = 0x80190000;

class St14TalkModelTest : public St14Test {
 protected:
  St14TalkModelTest() {
    record({"RotMatrix", "ScaleMatrix", "func_8002F9C4", "func_80051B68", "func_8002C8CC",
            "func_80063BC8", "func_80039E18", "func_80042314"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return moving; });
    allocated(kModel, 268);
    poke32(kTalkTarget, 0);
    poke8(kTalkReq, 0);
    set_flag(1589, false);
  }
  uint32_t hold = 1, moving = 0;
};

TEST_F(St14TalkModelTest, TheSetUpFacesHalfATurnAndNamesTheStagesRecord) {
  poke8(kModel + 3, 2);
  put_halves(kModel + 20, {10, -20, 30});
  put_halves(kModel + 84, {5, 6, 7});
  poke32(kModel + 120, 0x1234);
  expect_calls({{"RotMatrix", {kModel + 84, kModel + 140}},
                {"ScaleMatrix", {kModel + 140, port_test::any_word}},
                {"func_8002F9C4", {kModel, kModel + 3}}});
  // Shown and placed, state 1, the stage's record, facing half a turn, no
  // collision record, home at its place, grey 128.
  expect_effect(kModel, {{0, 1, 6}, {8, 1, 1}, {16, 4, 0x80115EB4}, {84, 2, 0}, {86, 2, 0x800},
                         {88, 2, 0}, {120, 4, 0}, {172, 2, 10}, {174, 2, uint32_t(-20)},
                         {176, 2, 30}, {178, 2, pattern_word_at(26) & 0xFFFF},  // +26 carried along
                         {180, 4, 0x808080}});
  call(kInit, kModel);
  expect_svector(kModel + 84, 0, 0x800, 0);
  expect_svector(kModel + 172, 10, -20, 30);
  EXPECT_EQ(peek8(kModel) & 6, 6u);
  EXPECT_EQ(peek32(kModel + 180), 0x808080u);
  EXPECT_EQ(peek32(kModel + 16), 0x80115EB4u);
  EXPECT_EQ(peek32(kModel + 120), 0u);
  EXPECT_EQ(peek8(kModel + 8), 1u);
  EXPECT_EQ(args_of("RotMatrix"), std::vector<uint32_t>{kModel + 84});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kModel + 3});
}

TEST_F(St14TalkModelTest, TheFirstAddressSetsTheFlagAndStartsTheTalkOnce) {
  const struct {
    uint32_t target;
    bool flag_before;
    uint32_t state;
  } cases[] = {{kModel, false, 2}, {kModel, true, 1}, {kModel + 4, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    import_calls.clear();
    poke8(kModel + 8, 1);
    poke8(kModel + 9, 7);
    poke32(kTalkTarget, c.target);
    set_flag(1589, c.flag_before);
    std::vector<port_test::expected_call> calls;
    if (c.target == kModel) calls.push_back({"Sce_flag_test", {1589}});
    if (c.state == 2) calls.push_back({"Sce_flag_on", {1589}});
    calls.push_back({"func_80051B68", {kModel, 1, uint32_t(-1), 0}});
    expect_calls(calls);
    if (c.state == 2)
      expect_effect(kModel, {{8, 1, 2}, {9, 1, 0}});
    else
      expect_effect(kModel, {});
    call(kWait, kModel);
    EXPECT_EQ(peek8(kModel + 8), c.state);
    EXPECT_EQ(peek8(kModel + 9), c.state == 2 ? 0u : 7u);
    EXPECT_EQ(flag(1589), c.flag_before || c.state == 2);
    EXPECT_EQ(peek32(kTalkTarget), c.target) << "the target is left to the talk";
    const auto draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[1], 1u);
    EXPECT_EQ(draws[0].args[2], 0xFFFFFFFFu);
  }
}

// Refused holds wait in behaviour 0 with the flag already set; the hold
// sets the player's state and asks for message 10 in window 0.
TEST_F(St14TalkModelTest, TheTalkWaitsForTheHoldAndAsksForMessage10) {
  poke8(kModel + 8, 2);
  poke32(kTalkTarget, kModel);
  poke8(kPlayer + 8, 1);
  poke8(kPlayer + 9, 4);
  poke32(kPlayer + 12, 99);
  hold = 0;
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kModel, {});
  expect_effect(kPlayer, 1524, {});
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kModel + 9), 0u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  EXPECT_EQ(peek32(kTalkTarget), kModel);
  hold = 1;
  expect_calls({{"func_80042238", {kPlayer}}, {"func_80063BC8", {kModel + 20, 2, 0, 10}}});
  expect_effect(kModel, {{9, 1, 1}});
  // The player in the talk state (3, 0), its word +12 and talk target
  // (+388) cleared.
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}, {388, 4, 0}});
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kModel + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek32(kPlayer + 12), 0u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  const auto asks = calls_of("func_80063BC8");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(asks[0].args.w, asks[0].args.w + 4),
            (std::vector<uint32_t>{kModel + 20, 2, 0, 10}));
  expect_calls({});
  expect_effect(kModel, {{9, 1, 2}});
  expect_effect(kPlayer, 1524, {{1096, 1, 48}});  // the player's hold animation
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kModel + 9), 2u);
}

// No request was queued (outside sub-mode 3): the talk runs on to the
// camera's return; the camera in motion holds it; then the player is let
// go and drawn, and the model stands again.
TEST_F(St14TalkModelTest, WithoutARequestItRunsOnToTheCameraReturn) {
  poke8(kModel + 8, 2);
  poke8(kModel + 9, 2);
  poke8(kTalkReq, 1);
  expect_calls({});
  expect_effect(kModel, {});
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kModel + 9), 2u);
  EXPECT_TRUE(calls_of("func_80039E18").empty());
  poke8(kTalkReq, 0);
  expect_calls({{"func_80039E18", {}}});
  expect_effect(kModel, {{9, 1, 3}});
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kModel + 9), 3u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  moving = 1;
  expect_calls({{"func_8003A13C", {}}});
  expect_effect(kModel, {});
  call(kTalk, kModel);
  EXPECT_EQ(peek8(kModel + 9), 3u);
  EXPECT_TRUE(calls_of("func_80042314").empty());
  moving = 0;
  poke8(kPlayer, 1);
  expect_calls({{"func_8003A13C", {}}, {"func_80042314", {kPlayer}}});
  expect_effect(kModel, {{8, 1, 1}, {9, 1, 0}});
  expect_effect(kPlayer, 1524, {{0, 1, 3}});  // drawn again
  call(kTalk, kModel);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(peek8(kPlayer), 3u);
  EXPECT_EQ(peek8(kModel + 8), 1u);
  EXPECT_EQ(peek8(kModel + 9), 0u);
}

// The frame routine keeps the previous place, runs the state from the
// stage's table and casts the shadow (48, 512) only while bit 1 is set.
// The talk's steps end with the camera's return: a step past it does
// nothing and calls nothing.
TEST_F(St14TalkModelTest, ATalkStepPastTheCamerasReturnDoesNothing) {
  fill_pattern(kModel, 268);
  put_fields(kModel, {{8, 1, 2}, {9, 1, 9}});
  const std::vector<uint8_t> before = bytes(kModel, 268);
  expect_calls({});
  call(kTalk, kModel);
  EXPECT_TRUE(writes_only(kModel, before, {}));
}

TEST_F(St14TalkModelTest, TheShadowFollowsBit1InEveryState) {
  put_words(0x80115EC0, {kStub, kStub, kStub});
  for (uint32_t state : {0u, 1u, 2u}) {
    for (uint8_t flags : {uint8_t(0x01), uint8_t(0x03)}) {
      SCOPED_TRACE(state * 16 + flags);
      import_calls.clear();
      address_calls.clear();
      poke8(kModel, flags);
      poke8(kModel + 8, state);
      put_halves(kModel + 20, {1, 2, 3});
      if (flags & 2)
        expect_calls({{kStub, {kModel}}, {"func_8002C8CC", {kModel, 48, 512, 0}}});
      else
        expect_calls({{kStub, {kModel}}});
      // The previous place, the 16.16 place and the angles, copied from
      // what the work holds.
      expect_effect(kModel, start_copies(bytes(kModel, 268)));
      call(kMain, kModel);
      EXPECT_EQ(called(), std::vector<uint32_t>{kStub});
      expect_svector(kModel + 44, 1, 2, 3);
      const auto shadows = calls_of("func_8002C8CC");
      ASSERT_EQ(shadows.size(), (flags & 2) ? 1u : 0u);
      if (!shadows.empty()) {
        EXPECT_EQ(shadows[0].args[1], 48u);
        EXPECT_EQ(shadows[0].args[2], 512u);
      }
    }
  }
}

}  // namespace st14_talk_model_test
