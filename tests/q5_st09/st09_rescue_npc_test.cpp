// Stage 09's character waiting for rescue: its calls in window 4 while
// enemies hold its area, its answers when addressed or shot, the greeting
// once per visit, the rescue request with the area clear; its talk on a
// marker frame; its walk-off with dust and its end (flag 12).
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_rescue_npc_test {

using namespace ruin_test;

constexpr uint32_t kInit = 0x80107D28;
constexpr uint32_t kMain = 0x80107E54;
constexpr uint32_t kWait = 0x801080B8;
constexpr uint32_t kTalk = 0x80108384;
constexpr uint32_t kLeave = 0x80108430;
constexpr uint32_t kSubs = 0x8011DF40;
constexpr uint32_t kArea = 0x8011DF64;
constexpr uint32_t kDust = 0x8011DF68;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kFlags = 840, kTimer = 844, kHitWord = 860;
constexpr uint32_t kMessageBase = 40;

class RescueNpcTest : public RuinTest {
 protected:
  RescueNpcTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    npc = take(kPool960, 2, 0x22);
    poke8(npc, 3);
    poke8(npc + 2, 19);
    poke8(npc + 12, kMessageBase);
    enemy = take(kPool960, 5, 0x25);
    poke8(enemy + 2, 7);
    // The area: cells x 40..43, z 10..12.
    put_words(kArea, {0x0304'0A28});
    place(enemy, 30000, 9000);  // outside
    place(kPlayer, 30000, 9000);
    // The player's talk target word, which the wait clears, and the dust's
    // three scratch points in the stage data (8 bytes each).
    also_writes(kPlTalkTarget, 4);
    also_writes(0x8011E968, 24);
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t v = effects.front();
      effects.pop_front();
      return v;
    });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("rand", [](const port_test::import_call&) { return 0x25u; });
    for (const char* quiet : {"func_8002FEA4", "func_80031BEC", "func_8002FFC4", "func_80063BC8",
                              "func_800322A8", "func_80032488", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void place(uint32_t work, uint32_t x, uint32_t z) {
    poke16(work + 20, x);
    poke16(work + 24, z);
  }
  void window(bool open) { poke32(kMojiMask, open ? 0x80800000 : 0); }

  // The frame's own calls around its behaviour routine: the random word,
  // the routine, the animation (a start or a tick), the shadow, the draw
  // list entry and, with bit 1 of +840, the target point 80 above it.
  std::vector<port_test::expected_call> frame_calls(uint32_t routine,
                                                    std::vector<port_test::expected_call> after,
                                                    port_test::expected_call animation,
                                                    bool target) {
    std::vector<port_test::expected_call> calls{{"rand"}, {routine, {npc}}};
    calls.insert(calls.end(), after.begin(), after.end());
    calls.push_back(animation);
    if (peek8(npc) & 2) calls.push_back({"func_8002C8CC", {npc, 48, 512, 0}});
    if (peek8(npc) & 1) {
      calls.push_back({"func_80051B68", {npc, 3, uint32_t(-1), 0}});
      if (target)
        calls.push_back({"func_800341BC", {npc + 852, 80, 0, 0x8000, 0x22, npc + 860, 0x04000000,
                                           0x800000, 128}});
    }
    return calls;
  }

  uint32_t npc = 0, enemy = 0;
  uint32_t collision = 0;
  std::deque<uint32_t> effects;
};

struct wait_case {
  const char* what;
  bool addressed, shot, enemy_inside, enemy_of_class_19, player_inside, greeted, window_open;
  int16_t timer;
  std::vector<std::vector<uint32_t>> messages;
  int16_t timer_after;
  bool rescue, greeted_after;
};

// One waiting frame (past its first) per case.
TEST_F(RescueNpcTest, TheWaitAnswersCallsOutAndAsksForTheRescue) {
  const wait_case cases[] = {
      {"addressed with an enemy in the area", true, false, true, false, false, false, false, 100,
       {{4, 44}}, 450, false, false},
      {"addressed with an enemy, window open", true, false, true, false, false, false, true, 100,
       {}, 99, false, false},
      {"addressed with the area clear", true, false, false, false, false, false, false, 100, {}, 99,
       true, false},
      {"a class-19 work does not guard", true, false, true, true, false, false, false, 100, {}, 99,
       true, false},
      {"addressed with the area clear, window open", true, false, false, false, false, false, true,
       100, {}, 99, false, false},
      {"shot", false, true, true, false, false, false, false, 100, {{4, 45}}, 450, false, false},
      {"shot, window open", false, true, true, false, false, false, true, 100, {}, 99, false, false},
      {"the player enters the area", false, false, true, false, true, false, true, 100, {{4, 40}},
       99, false, true},
      {"the player stays in the area", false, false, true, false, true, true, false, 1, {}, 0, false,
       true},
      {"outside, the interval ends", false, false, true, false, false, true, true, 1, {{4, 40}}, 450,
       false, false},
      {"outside, the interval runs", false, false, true, false, false, true, false, 100, {}, 99,
       false, true},
  };
  for (const wait_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke16(npc + kSubState, 1);
    poke16(npc + kFlags, c.greeted ? 0x0006 : 0x0002);
    poke16(npc + kTimer, uint32_t(c.timer));
    poke32(kPlTalkTarget, c.addressed ? npc : 0);
    poke32(npc + kHitWord, c.shot ? 0x38000003 : 0x38000000);
    poke8(enemy + 2, c.enemy_of_class_19 ? 19 : 7);
    place(enemy, c.enemy_inside ? 20600 : 22600, 5200);
    place(kPlayer, c.player_inside ? 22000 : 22000, c.player_inside ? 6600 : 6700);
    window(c.window_open);
    poke16(npc + 86, 5);
    set_flag(1546);
    set_flag(1548, false);
    // The rescue asked for (facing 1492), the greeting's two flags
    // cleared, the messages in window 4; the timer, the greeting bit and
    // the area's bit 3.
    std::vector<port_test::expected_call> calls;
    if (c.rescue) calls.push_back({"Sce_flag_on", {1548}});
    if (c.player_inside && !c.greeted) {
      calls.push_back({"Sce_flag_off", {1546}});
      calls.push_back({"Sce_flag_off", {1547}});
    }
    for (const auto& m : c.messages) calls.push_back({"MojiTaskExec2", {m[0], m[1]}});
    expect_calls(calls);
    const bool clear = !c.enemy_inside || c.enemy_of_class_19;
    expect_effect(npc, {{86, 2, c.rescue ? 1492u : 5u},
                        {kTimer, 2, uint32_t(uint16_t(c.timer_after))},
                        {kFlags, 2, 0x0002u | (c.greeted_after ? 4u : 0u) | (clear ? 8u : 0u)}});
    expect_effect(kPlTalkTarget, 4, {{0, 4, 0}});  // the talk answered, or none
    call(kWait, npc);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(int16_t(peek16(npc + kTimer)), c.timer_after);
    EXPECT_EQ(flag(1548), c.rescue);
    EXPECT_EQ(peek16(npc + 86), c.rescue ? 1492u : 5u);
    EXPECT_EQ(peek32(kPlTalkTarget), 0u);
    EXPECT_EQ((peek16(npc + kFlags) & 4) != 0, c.greeted_after);
    EXPECT_EQ((peek16(npc + kFlags) & 8) != 0, !c.enemy_inside || c.enemy_of_class_19);
    EXPECT_EQ(flag(1546), !(c.player_inside && !c.greeted));
  }
}

// From the first frame: the first call after 60 frames, then every 450
// while the player stays out; a visit of the area is greeted once.
TEST_F(RescueNpcTest, CallsComeEvery450FramesAndTheGreetingOncePerVisit) {
  effects_not_stated("one waiting frame's fields are TheWaitAnswersCallsOutAndAsksForTheRescue's;"
                     " this case counts the frames between the messages");
  std::vector<int> called_on;
  for (int frame = 0; frame < 520; ++frame) {
    const bool inside = frame >= 100 && frame < 130;
    place(kPlayer, 22000, inside ? 6000 : 7000);
    const size_t before = messages().size();
    // The calls on frames 59 and 509, the greeting (the two flags cleared)
    // as the player comes in on frame 100.
    std::vector<port_test::expected_call> calls;
    if (frame == 100) calls = {{"Sce_flag_off", {1546}}, {"Sce_flag_off", {1547}}};
    if (frame == 59 || frame == 100 || frame == 509) calls.push_back({"MojiTaskExec2", {4, 40}});
    expect_calls(calls);
    call(kWait, npc);
    if (messages().size() != before) called_on.push_back(frame);
  }
  EXPECT_EQ(called_on, (std::vector<int>{59, 100, 509}));
}

// The frame: the behaviour by its table, the next one when it ends (the
// leave's end releases the work and sets flag 12), the target point 80
// above the character while its bit is on.
TEST_F(RescueNpcTest, TheFrameRunsTheSubStateMovesOnAndCarriesTheTargetPoint) {
  for (uint32_t i = 0; i < 3; ++i) poke32(kSubs + 4 * i, kRoutineA + 0x10 * i);
  by_address = [this](const port_test::address_call&) {
    poke16(npc + kFlags, peek16(npc + kFlags) | 1);
    return 0u;
  };
  poke16(npc + 20, 100);
  poke16(npc + 22, uint32_t(-20));
  poke16(npc + kFlags, 2);
  for (uint32_t sub : {0u, 1u, 2u}) {
    SCOPED_TRACE(sub);
    forget_calls();
    poke8(npc + kBehaviour, sub);
    poke16(npc + kSubState, 0x0103);
    // The finished behaviour moves on, the leave's end releases the work
    // and sets flag 12 (nothing is drawn after the release).
    std::vector<port_test::expected_call> after;
    if (sub == 2) after = {{"func_80031824", {npc}}, {"Sce_flag_on", {12}}};
    const std::vector<port_test::expected_call> calls =
        sub == 2 ? std::vector<port_test::expected_call>{{"rand"}, {kRoutineA + 0x20, {npc}},
                                                        after[0], after[1],
                                                        {"func_80032488", {npc}}}
                 : frame_calls(kRoutineA + 0x10 * sub, {}, {"func_80032488", {npc}}, true);
    expect_calls(calls);
    std::vector<field_value> fields{{44, 2, 100}, {46, 2, 0xFFEC}, {350, 2, 0x4210},
                                    {842, 2, 0x25}, {kBehaviour, 1, sub == 2 ? 2u : sub + 1},
                                    {kSubState, 2, 0}, {kFlags, 2, 2}};
    if (sub == 2) fields.push_back({0, 1, 0});
    else fields.insert(fields.end(), {{852, 2, 100}, {854, 2, uint32_t(uint16_t(-100))}, {856, 4, 0}});
    expect_effect(npc, fields);
    call(kMain, npc);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA + 0x10 * sub});
    EXPECT_EQ(peek16(npc + kSubState), 0u);
    EXPECT_EQ(peek16(npc + kFlags) & 1, 0u);
    EXPECT_EQ(peek8(npc + kBehaviour), sub == 2 ? 2u : sub + 1);
    EXPECT_EQ(flag(12), sub == 2);
    if (sub < 2) {
      ASSERT_EQ(args_of("func_800341BC", 9).size(), 1u);
      EXPECT_EQ(args_of("func_800341BC", 9)[0],
                (std::vector<uint32_t>{npc + 852, 80, 0, 0x8000, 0x22, npc + 860, 0x04000000,
                                       0x800000, 128}));
      EXPECT_EQ(int16_t(peek16(npc + 854)), -100);
    } else {
      EXPECT_TRUE(released(kPool960, 2));
      EXPECT_TRUE(calls_of("func_800341BC").empty()) << "nothing after the release";
    }
  }
}

// The frame's animation: a behaviour that asks for another animation has
// it started at frame 0 in the same frame; one that keeps it advances it.
// A finished behaviour past 2 only clears its sub-state.
TEST_F(RescueNpcTest, TheFrameStartsANewAnimationOrAdvancesTheOldOne) {
  for (uint32_t i = 0; i < 4; ++i) poke32(kSubs + 4 * i, kRoutineA);
  const struct {
    uint8_t sub, anim_asked;
    bool finish;
    std::vector<std::vector<uint32_t>> started;
    size_t ticks;
    uint8_t sub_after;
  } cases[] = {
      {1, 9, false, {{npc, 9, 0}}, 0, 1},
      {1, 6, false, {}, 1, 1},
      {3, 6, true, {}, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.anim_asked) * 10 + c.sub);
    forget_calls();
    by_address = [&](const port_test::address_call&) {
      poke8(npc + 172, c.anim_asked);
      if (c.finish) poke16(npc + kFlags, peek16(npc + kFlags) | 1);
      return 0u;
    };
    poke8(npc + kBehaviour, c.sub);
    poke16(npc + kSubState, 0x0102);
    poke16(npc + kFlags, 0);
    poke8(npc + 172, 6);
    // The routine's stand-in asks for the animation (and finishes).
    expect_calls(frame_calls(kRoutineA, {},
                             c.started.empty() ? port_test::expected_call{"func_80032488", {npc}}
                                               : port_test::expected_call{"func_800322A8", {npc, 9, 0}},
                             false));
    expect_effect(npc, {{172, 1, c.anim_asked}, {173, 1, 6}, {350, 2, 0x4210}, {842, 2, 0x25},
                        {kSubState, 2, c.finish ? 0u : 0x0102u}, {kFlags, 2, 0}});
    call(kMain, npc);
    EXPECT_EQ(args_of("func_800322A8", 3), c.started);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(peek8(npc + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(npc + kSubState), c.finish ? 0u : 0x0102u);
    EXPECT_EQ(peek16(npc + kFlags) & 1, 0u);
  }
}

// The talk waits for an animation frame whose first byte is 35 or 15, asks
// for message base + 6 in window 0, and ends once no window is open.
TEST_F(RescueNpcTest, TheTalkWaitsForItsMarkerFrameThenForTheWindow) {
  for (uint32_t key : {0u, 34u, 16u}) {
    poke8(npc + 164, key);
    expect_calls({});
    expect_effect(npc, {});
    call(kTalk, npc);
  }
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  EXPECT_EQ(peek8(npc + kSubState), 0u);
  poke8(npc + 164, 15);
  expect_calls({{"func_80063BC8", {npc + 20, 2, 0, kMessageBase + 6}}});
  expect_effect(npc, {{kSubState, 1, 1}, {172, 1, 21}});
  call(kTalk, npc);
  EXPECT_EQ(args_of("func_80063BC8", 4),
            (std::vector<std::vector<uint32_t>>{{npc + 20, 2, 0, kMessageBase + 6}}));
  EXPECT_EQ(peek8(npc + 172), 21u);
  window(true);
  expect_calls({});
  expect_effect(npc, {});
  call(kTalk, npc);
  EXPECT_EQ(peek16(npc + kFlags) & 1, 0u);
  window(false);
  expect_calls({});
  expect_effect(npc, {{kFlags, 2, 1}});
  call(kTalk, npc);
  EXPECT_EQ(peek16(npc + kFlags) & 1, 1u);
}

// The walk-off: flag 1549, a puff every frame from the eighth (a full pool
// skips that frame's only), footsteps on marker frames, the landing sound
// once it had been falling, and the end within sqrt(2048) of its goal.
TEST_F(RescueNpcTest, TheWalkOffRaisesDustAndEndsAtItsGoal) {
  effects_not_stated("a walk-off frame's move is TheWalkOffsRiseBendsWhileItsHeightChanges's;"
                     " this case follows the puffs, the sounds and the end over twelve frames");
  put_words(kDust, {0x0000'0100, 0x0000'0020, 0x0000'0200, 0x0000'0040, 0x0000'0300, 0x0000'0060,
                    0x0000'0400, 0x0000'0080});
  poke16(npc + 892, 22789);
  poke16(npc + 896, 9890);
  place(npc, 22789 - 50, 9890);
  poke16(npc + 842, 0x25);  // the frame's random word
  const uint32_t puffs[3] = {take(kPool72, 20, 0x94), take(kPool72, 21, 0x95),
                             take(kPool72, 22, 0x96)};
  effects = {puffs[0], 0, puffs[1], puffs[2]};
  put_words(npc + 28, {0x11112222, 0x33334444, 0x55556666, 0x77778888});
  poke16(npc + 26, 0x0BAD);
  // Each frame: the turn toward the goal (by 0, from facing 0), the move
  // at 384 with the rise +70, the collision; a puff's work asked for from
  // the eighth frame on and, when one is free, the random rise and the
  // placement behind it (dust record 0x25 & 3 = 1); the footstep on a
  // marker frame.
  const auto leave_calls = [&](uint32_t rise, bool puff_asked, bool puff_free, bool landing,
                               bool footstep) {
    std::vector<port_test::expected_call> calls{{"func_80031BEC", {npc + 20, npc + 892, 0, 96}},
                                                {"func_8002FEA4", {npc, 384, rise, 0}},
                                                {"func_8004B414", {npc}}};
    if (landing) calls.push_back({"Sound_call", {279, 0, 0}});
    if (puff_asked) calls.push_back({"func_80031618"});
    if (puff_free) {
      calls.push_back({"rand"});
      calls.push_back({"func_8002FFC4", {0x8011E968, 0x8011E970, 0x800, 0x200, uint32_t(-80), 0x40}});
    }
    if (footstep) calls.push_back({"Sound_call", {278, 0, 0}});
    return calls;
  };
  std::vector<int> dust_on;
  for (int frame = 0; frame < 10; ++frame) {
    const size_t before = calls_of("func_8002FFC4").size();
    poke8(npc + 166, frame == 3 ? 1 : 0);
    std::vector<port_test::expected_call> calls =
        leave_calls(384, frame >= 7, frame == 7 || frame == 9, false, frame == 3);
    if (frame == 0) calls.insert(calls.begin(), port_test::expected_call{"Sce_flag_on", {1549}});
    expect_calls(calls);
    call(kLeave, npc);
    if (calls_of("func_8002FFC4").size() != before) dust_on.push_back(frame);
  }
  EXPECT_TRUE(flag(1549));
  EXPECT_EQ(dust_on, (std::vector<int>{7, 9})) << "frame 8's puff found the pool full";
  EXPECT_EQ(calls_of("func_80031618").size(), 3u);
  EXPECT_EQ(peek16(puffs[0] + 2), 131u);
  EXPECT_EQ(peek8(puffs[0]), 3u);
  const auto dust = args_of("func_8002FFC4", 6)[0];
  EXPECT_EQ(dust[0], 0x8011E968u);
  EXPECT_EQ(dust[1], 0x8011E970u);
  EXPECT_EQ(dust[3], 0x200u) << "dust record 0x25 & 3 = 1";
  EXPECT_EQ(dust[5], 0x40u);
  EXPECT_EQ(int32_t(dust[4]), 5 * -16);
  EXPECT_EQ(peek16(npc + kFlags) & 1, 0u) << "50 from the goal";
  // The dust's point starts from the walker's place: its whole-unit and
  // 16.16 positions copied into the scratch point.
  EXPECT_EQ(bytes(0x8011E968, 8), bytes(npc + 20, 8));
  EXPECT_EQ(words(0x8011E970, 4), (std::vector<uint32_t>{0x11112222, 0x33334444, 0x55556666, 0x77778888}));

  // Off the floor its rise stays as it is.
  poke16(npc + 70, 999);
  expect_calls(leave_calls(999, true, true, false, false));
  call(kLeave, npc);
  EXPECT_EQ(peek16(npc + 70), 999u);

  collision = 0x1000;
  poke16(npc + 70, 999);
  place(npc, 22789 - 45, 9890);
  // Landing with a rise other than 384 sounds; the pool has no more
  // puffs.
  expect_calls(leave_calls(999, true, false, true, false));
  call(kLeave, npc);
  EXPECT_EQ(peek16(npc + kFlags) & 1, 1u) << "45 from the goal";
  EXPECT_EQ(peek16(npc + 70), 384u);
  std::vector<uint32_t> ids;
  for (const auto& c : args_of("Sound_call", 1)) ids.push_back(c[0]);
  EXPECT_EQ(ids, (std::vector<uint32_t>{278, 279}));
}

// The wait past its step 1 returns at once.
TEST_F(RescueNpcTest, TheWaitPastItsStepOneDoesNothing) {
  for (uint8_t step : {2, 200}) {
    SCOPED_TRACE(int(step));
    expect_unchanged(
        npc, 960, [&] { poke8(npc + kSubState, step); }, {}, [&] { call(kWait, npc); });
  }
}

// A walk-off frame whose height changed (y +22 against the last frame's
// +46) bends its rise by +78; past step 1 it only sounds its footstep.
TEST_F(RescueNpcTest, TheWalkOffsRiseBendsWhileItsHeightChanges) {
  poke16(npc + 892, 30000);
  poke16(npc + 896, 30000);
  place(npc, 100, 100);
  poke16(npc + kSubState, 1);
  poke16(npc + 844, 5);
  poke16(npc + 70, 200);
  poke16(npc + 78, 192);
  poke16(npc + 22, uint16_t(-40));
  poke16(npc + 46, uint16_t(-30));
  poke8(npc + 166, 0);
  // The turn toward the goal (by 0), the move, the collision; the height
  // changed: the rise bends by 192; the dust counts down.
  expect_calls({{"func_80031BEC", {npc + 20, npc + 892, 0, 96}},
                {"func_8002FEA4", {npc, 0, 200, 0}},
                {"func_8004B414", {npc}}});
  expect_effect(npc, {{70, 2, 392}, {844, 2, 4}});
  call(kLeave, npc);
  EXPECT_EQ(peek16(npc + 70), 392u);
  for (uint16_t step : {2, 7}) {
    SCOPED_TRACE(step);
    forget_calls();
    poke16(npc + kSubState, step);
    poke8(npc + 166, 1);
    const std::vector<uint8_t> before = bytes(npc, 960);
    expect_calls({{"Sound_call", {278u, 0u, 0u}}});
    expect_effect(npc, {});
    call(kLeave, npc);
    EXPECT_EQ(bytes(npc, 960), before);
  }
}

// The set-up: shown, its model bound by its subtype key, 128 hit points,
// the goal (22789, 9890), its target point on, animation 20, and its first
// frame run at once.
TEST_F(RescueNpcTest, TheSetUpPreparesTheWorkAndRunsItsFirstFrame) {
  poke32(kSubs, kRoutineA);
  poke8(npc + 3, 2);
  poke8(npc + 8, 0);
  put_words(npc + 860, {7, 7});
  put_words(npc + 844, {7, 7});
  // The set-up's fields, then its first frame (behaviour 0's routine, the
  // animation ticked, drawn, the target point 80 above). The animation's
  // start is the case's stand-in and writes nothing.
  const std::vector<field_value> set_up{
      {0, 1, 3},           {8, 4, 1},          {16, 4, 0x8011DF58}, {68, 4, 0},
      {72, 2, 0},          {110, 2, 128},      {120, 4, 0x8011DF4C},
      {176, 2, 128},      {178, 2, 128},       {344, 2, 512},
      {346, 2, 512},       {348, 2, 512},      {350, 2, 0x4210},    {kFlags, 2, 2},
      {842, 2, 0x25},      {844, 4, 0},        {848, 4, 0},         {852, 2, 0},
      {854, 2, uint32_t(uint16_t(-80))},        {856, 4, 0},         {860, 4, 0},
      {864, 4, 0},         {892, 4, 22789},    {896, 2, 9890}};
  poke8(npc, 1);
  expect_calls([&] {
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {npc, npc + 3}},
                                                {"func_800322A8", {npc, 20, 0}}};
    poke8(npc, 3);  // the frame's calls as the set-up leaves the flags
    for (const auto& c : frame_calls(kRoutineA, {}, {"func_80032488", {npc}}, true)) calls.push_back(c);
    poke8(npc, 1);
    return calls;
  }());
  expect_effect(npc, set_up);
  call(kInit, npc);
  EXPECT_EQ(peek8(npc) & 2, 2u);
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{npc, npc + 3}}));
  EXPECT_EQ(words(npc + 892, 2), (std::vector<uint32_t>{22789, 9890}));
  EXPECT_EQ(peek16(npc + 110), 128u);
  EXPECT_EQ(peek32(npc + 120), 0x8011DF4Cu);
  EXPECT_EQ(peek32(npc + 16), 0x8011DF58u);
  EXPECT_EQ(peek8(npc + 8), 1u);
  EXPECT_EQ(peek16(npc + kFlags), 2u);
  EXPECT_EQ(words(npc + 844, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_800322A8", 3)[0], (std::vector<uint32_t>{npc, 20, 0}));
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA}) << "the frame in the same call";
  // Without a subtype the model is bound with no key.
  forget_calls();
  poke8(npc + 3, 0);
  poke8(npc + 8, 0);
  {
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {npc, 0}},
                                                {"func_800322A8", {npc, 20, 0}}};
    for (const auto& c : frame_calls(kRoutineA, {}, {"func_80032488", {npc}}, true)) calls.push_back(c);
    expect_calls(calls);
  }
  expect_effect(npc, set_up);
  call(kInit, npc);
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{npc, 0}}));
}

}  // namespace st09_rescue_npc_test
