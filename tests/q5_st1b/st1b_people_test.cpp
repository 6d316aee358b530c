// Stage 1B's greeter and question NPC: the greeter waits for the hold and
// the fade, says its message only when the two turns add up to 0 with the
// camera arrived, and hands its work over; the question NPC's answer either
// lets it be addressed again or ends it and runs the room's entry again;
// both set-ups over a patterned work, and the greeter's frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_people_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kPlaceFacing = 0x800B55F2;

class St1bPeopleTest : public St1bTest {
 protected:
  St1bPeopleTest() {
    // The person's 960-byte work.
    declare_work(kWork, 960);
    record({"func_800322A8", "func_8002F9C4", "func_80048E6C", "func_80039FAC", "func_80031198",
            "func_80039E18", "func_80042314", "MojiTaskExec2", "func_80051B68", "func_80063BC8",
            "Sce_flag_off", "func_8002C8CC", "func_80032488"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return moving; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      return c.args[0] == kWork + 20 ? own_turn : player_turn;
    });
    // The work as the pool hands it out and its placement leaves it.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);  // alive
  }
  uint32_t hold = 0, moving = 0, own_turn = 0, player_turn = 0;
};

TEST_F(St1bPeopleTest, TheGreeterWaitsForTheHoldAndTheFade) {
  poke8(kPlayer + 0, 2);
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kWork, {});
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  hold = 1;
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kWork, {{10, 1, 1}});
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});  // held (3, 0), its word +12 cleared
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kWork, {});
  expect_effect(kPlayer, 1524, {});
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(calls_of("func_80039FAC").size(), 0u);
  poke16(kFade, 0);
  // The heading from the player to the work (0 here), the camera aimed at
  // the talk point (in the routine's frame) at 256, that heading + 2048.
  expect_calls({{"func_80031198", {kPlayer + 20, kWork + 20}},
                {"func_80039FAC", {port_test::any_word, 256, 2048}}});
  expect_effect(kWork, {{10, 1, 2}});
  // The greeting pose (hold animation 48), the player hidden.
  expect_effect(kPlayer, 1524, {{0, 1, 0}, {1096, 1, 48}});
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(0x800B55F8), 48u);
  EXPECT_EQ(peek8(kPlayer + 0), 0u);
  ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[1], 256u);
}

// The message only on a frame whose two turn steps add to 0 with the
// camera arrived.
TEST_F(St1bPeopleTest, TheGreeterSpeaksWhenTheTurnsAddUpToZero) {
  struct {
    int16_t own, player;
    uint32_t moving;
    bool speaks;
  } cases[] = {{0, 0, 0, true}, {40, -40, 0, true}, {40, 0, 0, false}, {0, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " " << c.player << " " << c.moving);
    import_calls.clear();
    poke8(kWork + 10, 2);
    poke8(kWork + 9, 1);
    poke16(kWork + 86, 100);
    poke16(kWork + 100, 40);  // the turn speed its set-up left
    poke16(kPlaceFacing, 4090);
    own_turn = uint32_t(int32_t(c.own));
    player_turn = uint32_t(int32_t(c.player));
    moving = c.moving;
    // The two turns by the turn speed +100; the camera asked only when
    // they add up to 0; the message and animation 8.
    std::vector<port_test::expected_call> calls{{"func_80031BEC", {kWork + 20, 0x800B51C4, 100, 40}},
                                                {"func_80031BEC", {0x800B51C4, kWork + 20, port_test::any_word, 40}}};
    if (c.own + c.player == 0) calls.push_back({"func_8003A13C"});
    if (c.speaks) {
      calls.push_back({"MojiTaskExec2", {0, 53}});
      calls.push_back({"func_800322A8", {kWork, 8, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.speaks ? 0u : 1u}, {10, 1, c.speaks ? 3u : 2u},
                          {86, 2, uint32_t(100 + c.own) & 0xFFF}});
    // The player's placed facing turned by its step.
    expect_effect(kPlayer, 1524, {{1090, 2, uint32_t(4090 + c.player) & 0xFFF}});
    call(0x80106810, kWork);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(100 + c.own) & 0xFFF);
    EXPECT_EQ(peek16(kPlaceFacing), uint32_t(4090 + c.player) & 0xFFF);
    EXPECT_EQ(args_of("MojiTaskExec2", 1), c.speaks ? std::vector<uint32_t>{53} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 10), c.speaks ? 3u : 2u);
    EXPECT_EQ(peek8(kWork + 9), c.speaks ? 0u : 1u);
  }
}

// The end: the camera back, the player released and drawn, +8..+15 cleared
// and routine 1 of the class.
TEST_F(St1bPeopleTest, TheGreeterHandsItsWorkOver) {
  poke8(kWork + 10, 3);
  poke32(kMojiMask, 0x08000000);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  poke32(kMojiMask, 0);
  expect_calls({{"func_80039E18"}});
  expect_effect(kWork, {{10, 1, 4}});
  call(0x80106810, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  moving = 1;
  expect_calls({{"func_8003A13C"}});
  expect_effect(kWork, {});
  call(0x80106810, kWork);
  EXPECT_EQ(calls_of("func_80042314").size(), 0u);
  moving = 0;
  for (uint32_t i = 8; i < 16; ++i) poke8(kWork + i, 0x11);
  poke8(kWork + 10, 4);
  expect_calls({{"func_8003A13C"}, {"func_80042314", {kPlayer}}});
  expect_effect(kWork, {{4, 1, 1}, {8, 4, 0}, {12, 4, 0}});
  expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) | 2u}});  // drawn again
  call(0x80106810, kWork);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(bytes(kWork + 8, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek8(kWork + 4), 1u);
  EXPECT_EQ(peek8(kPlayer + 0) & 2u, 2u);
}

// The answer byte: non-zero lets it be set up and addressed again; 0 ends
// it and clears flag 511 and the room routine's step.
TEST_F(St1bPeopleTest, TheQuestionNpcsAnswerDecidesItsEnd) {
  struct {
    uint8_t answer;
    uint8_t step_after;
    bool entry_again;
  } cases[] = {{1, 0, false}, {0, 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    import_calls.clear();
    poke8(kWork + 9, 4);
    poke8(0x80098A58, c.answer);
    poke8(0x800B526D, 0x41);
    poke8(0x800989FC, 7);
    set_flag(511);
    std::vector<port_test::expected_call> calls{{"func_8003A13C"}};
    if (c.entry_again) calls.push_back({"Sce_flag_off", {511}});
    calls.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.step_after}});
    // The player drawn again; out of the conversation, or (the entry run
    // again) the room routine's step from 0.
    std::vector<field_value> player{{0, 1, peek8(kPlayer) | 2u}};
    if (!c.entry_again) player.push_back({189, 1, 0x01});
    expect_effect(kPlayer, 1524, player);
    expect_effect(0x800989FC, 4, c.entry_again ? std::vector<field_value>{{0, 1, 0}}
                                               : std::vector<field_value>{});
    call(0x80106F04, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    EXPECT_EQ(peek8(0x800B526D), c.entry_again ? 0x41u : 0x01u);
    EXPECT_EQ(peek8(0x800989FC), c.entry_again ? 0u : 7u);
    EXPECT_EQ(args_of("Sce_flag_off"),
              c.entry_again ? std::vector<uint32_t>{511} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  }
}

// The questioner's steps around its talk, each frame ending with its
// draw-list entry: the set-up then step 1; addressed by the player (its
// examine target) the talk's camera starts and step 2 follows, else it
// waits; after the message the camera goes back once window 0 is closed;
// from step 5 on nothing but the draw-list entry.
TEST_F(St1bPeopleTest, TheQuestionNpcsStepsAroundItsTalk) {
  constexpr uint32_t kExamineTarget = 0x800B5334;
  const port_test::expected_call draw = {"func_80051B68", {kWork, 1, uint32_t(-1), 0}};
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-400); });
  poke8(kWork + 9, 0);
  // The set-up (model, ground -400, animation 3) then the draw entry.
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 3, 0}}, draw});
  expect_effect(kWork, {{0, 1, 3}, {9, 1, 1}, {10, 1, 0}, {16, 4, 0x8010E7B4}, {22, 2, 0xFE70},
                        {32, 4, 0xFE700000}, {84, 2, 0}, {88, 2, 0}, {100, 2, 128}, {110, 2, 0},
                        {120, 4, 0}, {176, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  call(0x80106F04, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 100), 128u) << "the set-up ran";
  EXPECT_EQ(args_of("func_80051B68"), std::vector<uint32_t>{kWork});

  poke32(kExamineTarget, 0);
  expect_calls({draw});
  expect_effect(kWork, {});
  call(0x80106F04, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke32(kExamineTarget, kWork);
  put_halves(kWork + 384, {100, 200, 300});  // part 0's point
  poke16(kWork + 86, 1200);                  // its heading
  // Addressed: the turn that faces the player from its heading (0, so the
  // turn speed 0), the heading from the player, the camera at the talk
  // point: part 0's point 32 up; the player's talk target cleared, the
  // player hidden and in the conversation.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 1200, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {0x80113E74, 256, 2048}},
                draw});
  expect_effect(kWork, {{9, 1, 2}, {100, 2, 0}});
  expect_effect(0x80113E74, 12, {{0, 4, 100}, {4, 4, 168}, {8, 4, 300}});
  expect_effect(kPlayer, 1524, {{0, 1, peek8(kPlayer) & ~2u}, {189, 1, peek8(kPlayer + 189) | 0x40u},
                                {388, 4, 0}});
  call(0x80106F04, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek32(kExamineTarget), 0u);

  const struct {
    uint8_t step;
    uint32_t windows;
    std::vector<port_test::expected_call> calls;
    uint8_t step_after;
  } rows[] = {{3, 0x08000000, {draw}, 3},
              {3, 0x00000000, {{"func_80039E18"}, draw}, 4},
              {5, 0x00000000, {draw}, 5},
              {9, 0x00000000, {draw}, 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.step));
    poke8(kWork + 9, r.step);
    poke32(kMojiMask, r.windows);
    expect_calls(r.calls);
    expect_effect(kWork, {{9, 1, r.step_after}});
    call(0x80106F04, kWork);
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
  }
}

// The talk request takes +12 as a signed byte, after the camera arrives.
TEST_F(St1bPeopleTest, TheQuestionNpcsMessageIsASignedByte) {
  poke8(kWork + 9, 2);
  poke8(kWork + 12, 0xF0);
  moving = 1;
  const port_test::expected_call draw = {"func_80051B68", {kWork, 1, uint32_t(-1), 0}};
  expect_calls({{"func_8003A13C"}, draw});
  expect_effect(kWork, {});
  call(0x80106F04, kWork);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 0u);
  moving = 0;
  expect_calls({{"func_8003A13C"}, {"func_80063BC8", {kWork + 20, 5, 0, 0xFFFFFFF0}}, draw});
  expect_effect(kWork, {{9, 1, 3}});
  call(0x80106F04, kWork);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 5u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 0xFFFFFFF0u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
}

// Both set-ups stand the work on the ground (height -400), bind the model,
// size 512 each way with colour 0x4210; the greeter's turn speed is an
// eighth of its turn toward the player, the question NPC's 128.
TEST_F(St1bPeopleTest, BothSetUpsWriteTheirFieldsOverAPatternedWork) {
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-400); });
  const struct {
    const char* what;
    uint32_t routine;
    uint32_t turn_speed, anim;
    bool greeter;
  } cases[] = {
      {"greeter", 0x801066F4, 100, 0, true},
      {"question NPC", 0x8010706C, 128, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 960);
    poke8(kWork, 1);  // alive, not drawn yet
    put_svector(kWork + 20, 2100, 77, -900);
    poke16(kWork + 86, 3000);
    own_turn = uint32_t(-800);
    std::vector<uint8_t> expected = bytes(kWork, 960);
    auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
      for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
    };
    put(0, 3, 1);
    put(22, 0xFE70, 2);
    put(32, 0xFE700000u, 4);
    put(84, 0, 2);
    put(88, 0, 2);
    put(100, c.turn_speed, 2);
    put(110, 0, 2);
    put(120, 0, 4);
    put(176, 0, 4);
    put(344, 0x4210020002000200ull, 8);
    if (c.greeter) {
      put(8, 0x0001, 2);
    } else {
      put(16, 0x8010E7B4, 4);
      put(10, 0, 1);
    }
    import_calls.clear();
    const std::vector<uint8_t> was = bytes(kWork, 960);
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                                                {"func_800322A8", {kWork, c.anim, 0}}};
    if (c.greeter)
      calls.insert(calls.begin(),
                   port_test::expected_call{"func_80031BEC", {kWork + 20, 0x800B51C4, 3000, 2048}});
    expect_calls(calls);
    call(c.routine, kWork);
    {
      std::vector<field_value> fields;
      for (uint32_t i = 0; i < 960; ++i)
        if (expected[i] != was[i]) fields.push_back({i, 1, expected[i]});
      EXPECT_TRUE(writes_only(kWork, was, fields));
    }
    EXPECT_EQ(bytes(kWork, 960), expected);
    std::vector<std::string> order;
    for (const port_test::import_call& i : import_calls) order.push_back(i.name);
    std::vector<std::string> want = {"func_8002F9C4", "func_80048E6C", "func_800322A8"};
    if (c.greeter) want.insert(want.begin(), "func_80031BEC");
    EXPECT_EQ(order, want);
    if (c.greeter) {
      const port_test::import_call t = calls_of("func_80031BEC")[0];
      EXPECT_EQ(t.args[0], kWork + 20);
      EXPECT_EQ(t.args[1], 0x800B51C4u);
      EXPECT_EQ(t.args[2], 3000u);
      EXPECT_EQ(t.args[3], 2048u);
    }
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], c.anim);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// The greeter's frame: previous position and angles kept, the state
// routine of +8, the shadow (48, 512) while drawn, and the animation held
// one frame after a start (+9 = 0) then advanced.
TEST_F(St1bPeopleTest, TheGreetersFrameRunsItsStateShadowAndAnimation) {
  constexpr uint32_t kStates = 0x8010E788;
  const uint32_t routines[] = {0x801E6000, 0x801E6100, 0x801E6200};
  for (uint32_t i = 0; i < 3; ++i) poke32(kStates + 4 * i, routines[i]);
  const struct {
    uint32_t state, flags, gate;
    size_t shadows, advances;
    uint32_t gate_after;
  } cases[] = {
      {1, 0x02, 1, 1, 1, 1},
      {2, 0xFD, 5, 0, 1, 5},
      {1, 0x03, 0, 1, 0, 1},
      {0, 0x00, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " flags " << c.flags << " +9 "
                                    << c.gate);
    fill_pattern(kWork, 960);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x90 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x50 + i);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 8, c.state);
    poke8(kWork + 9, c.gate);
    import_calls.clear();
    address_calls.clear();
    // The previous position and angles, the state's routine, the shadow
    // while drawn, the animation's tick from the second frame on.
    std::vector<port_test::expected_call> calls{{routines[c.state], {kWork}}};
    if (c.shadows) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    if (c.advances) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    std::vector<field_value> fields{{9, 1, c.gate_after}};
    for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, 0x90 + i});
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({92 + i, 1, 0x50 + i});
    expect_effect(kWork, fields);
    call(0x80106604, kWork);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x90 + i) << "+" << 44 + i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x50 + i) << "+" << 92 + i;
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[c.state]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadows);
    if (c.shadows) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 48u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    }
    ASSERT_EQ(calls_of("func_80032488").size(), c.advances);
    if (c.advances) {
      EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    }
    EXPECT_EQ(peek8(kWork + 9), c.gate_after);
  }
}

}  // namespace st1b_people_test
