// The asker: the scene form's part in the event (its line, the cuts it
// follows, the question repeated until answer 0) and its hand-over to the
// talk form whenever no event runs; the talk form's conversation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_asker_test {

using port_test::walker::kPlayer;
using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kMain = 0x801124BC;
constexpr uint32_t kScene = 0x801125AC;
constexpr uint32_t kTalk = 0x8011283C;
constexpr uint32_t kForms = 0x801253BC;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kCut = 0x800C4C51;
constexpr uint32_t kFieldStep = 0x800C1B11;
constexpr uint32_t kMoji = 0x80098A58;
constexpr uint32_t kPlayerAction = 0x800B526D;

class St06AskerTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06AskerTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    also_writes(0x8012BA60, 12);  // the talk point
    load(&q5_st06::kModule);
    for (const char* quiet : {"MojiTaskExec2", "func_8001F158", "func_80031198"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    poke8(kEventActive, 1);
    poke8(kCut, 0);
    poke32(kMoji, 0);
  }
  using calls = std::vector<port_test::expected_call>;
  void scene(const calls& made, const std::vector<field_value>& fields) {
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kScene, kWork);
  }
  void talk(calls made, const std::vector<field_value>& fields) {
    made.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kTalk, kWork);
  }
  port_test::expected_call turn_call(uint32_t limit) {
    return {"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(peek_s16(kWork + 86)), limit}};
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
};

// With no event on its first frame the scene form hands over before its
// set-up; the main then runs the talk form's routine.
TEST_F(St06AskerTest, WithNoEventTheSceneFormHandsOverBeforeItsSetUp) {
  poke8(kEventActive, 0);
  poke16(kWork + 8, 0x0500);
  poke32(kForms, kScene);
  poke32(kForms + 4, 0x801E0100);
  // The frame's start copies, the scene form's hand-over (state 1, the
  // talk form), then the animation latch in place of the first step.
  std::vector<field_value> f = start_copies(bytes(kWork, 960));
  f.insert(f.end(), {{8, 1, 1}, {9, 1, 1}, {3, 1, 1}});
  expect_calls({{kScene, {kWork}}});
  expect_effect(kWork, f);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_FALSE(called("func_8002F9C4"));
  EXPECT_EQ(peek32(kWork + 16), 0u);
  expect_calls({{0x801E0100u, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  // While any event (a talk camera too) is active it stays.
  poke8(kWork + 3, 0);
  poke8(kWork + 8, 9);
  poke8(kEventActive, 1);
  scene({}, {});
  EXPECT_EQ(peek8(kWork + 3), 0u);
}

// The scene: set-up, line 41 once field play runs, the next cut, facing
// while cut 1, the spot on cut 3 (halfwords only), the question on cut 5,
// reply 49 and the question again until answer 0, then the hand-over.
TEST_F(St06AskerTest, TheSceneFollowsTheCutsAndAsksUntilAnswerZero) {
  poke8(kFieldStep, 0);
  // The set-up: turn limit, heading 300, speeds cleared, drawn, the model,
  // scale and colour, on the ground, the talk zone, animation 0.
  scene({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
         {"func_800322A8", {kWork, 0, 0}}},
        {{100, 2, 128}, {84, 4, 0x012C0000}, {68, 4, 0}, {88, 2, 0}, {72, 2, 0},
         {0, 1, peek8(kWork) | 2u}, {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
         {176, 4, 0}, {110, 2, 0}, {22, 2, 0}, {16, 4, 0x801253C4}, {32, 4, 0}, {9, 1, 0},
         {8, 1, 1}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 300u);
  EXPECT_EQ(peek32(kWork + 16), 0x801253C4u);
  scene({}, {});
  EXPECT_TRUE(messages().empty()) << "field play not settled";
  poke8(kFieldStep, 2);
  scene({{"MojiTaskExec2", {0, 41}}, {"func_800322A8", {kWork, 8, 0}}}, {{8, 1, 2}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{41});
  poke32(kMoji, 0x08000000);
  scene({}, {});
  EXPECT_EQ(peek8(kWork + 8), 2u);
  poke32(kMoji, 0);
  scene({{"func_8001F158"}}, {{8, 1, 3}});
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  // A cut other than 1 leaves state 3 at once.
  poke8(kCut, 2);
  scene({}, {{8, 1, 4}});
  EXPECT_EQ(peek8(kWork + 8), 4u);
  put_words(kWork + 28, {0x11110000, 0x22220000, 0x33330000});
  poke8(kCut, 3);
  scene({}, {{20, 2, 160}, {24, 2, uint16_t(-300)}, {86, 2, 1792}, {8, 1, 5}});
  EXPECT_EQ(peek_s16(kWork + 20), 160);
  EXPECT_EQ(peek_s16(kWork + 24), -300);
  EXPECT_EQ(peek16(kWork + 86), 1792u);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{0x11110000, 0x22220000, 0x33330000}));
  poke8(kCut, 5);
  scene({}, {{8, 1, 6}});
  EXPECT_EQ(peek8(kWork + 8), 6u);
  turn = 0;
  import_calls.clear();
  scene({turn_call(128), {"func_8003A13C"}, {"MojiTaskExec2", {0, 48}}},
        {{86, 2, 1792}, {9, 1, 0}, {8, 1, 7}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{48});
  for (uint8_t answer : {1, 2}) {
    SCOPED_TRACE(int(answer));
    import_calls.clear();
    poke32(kMoji, answer);
    scene({turn_call(128), {"func_8003A13C"}, {"MojiTaskExec2", {0, 49}},
           {"func_800322A8", {kWork, 8, 0}}},
          {{86, 2, 1792}, {9, 1, 0}, {8, 1, 8}});
    EXPECT_EQ(peek8(kWork + 8), 8u);
    scene({}, {{8, 1, 6}});
    scene({turn_call(128), {"func_8003A13C"}, {"MojiTaskExec2", {0, 48}}},
          {{86, 2, 1792}, {9, 1, 0}, {8, 1, 7}});
    EXPECT_EQ(messages(), (std::vector<uint32_t>{49, 48}));
    EXPECT_EQ(peek8(kWork + 8), 7u);
  }
  import_calls.clear();
  poke32(kMoji, 0);
  scene({{"func_8001F158"}}, {{8, 1, 10}});
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 10u);
  scene({}, {{8, 2, 1}, {3, 1, 1}});
  EXPECT_EQ(peek8(kWork + 3), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The talk form: addressed, it turns, says 73, gives the camera back and
// then lets the player go.
// State 3 turns toward the player while the cut byte is 1 (turn limit
// +100) and stays; another cut moves it to state 4.
TEST_F(St06AskerTest, StateThreeTurnsTowardThePlayerWhileCutOneRuns) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return uint32_t(-40); });
  poke8(kWork + 8, 3);
  poke16(kWork + 86, 20);
  poke16(kWork + 100, 64);
  poke8(kCut, 1);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, 20u, 64u}}});
  expect_effect(kWork, {{86, 2, (20 - 40) & 0xFFF}});
  call(kScene, kWork);
  EXPECT_EQ(peek16(kWork + 86), uint32_t((20 - 40) & 0xFFF));
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kCut, 2);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 4}});
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
}

TEST_F(St06AskerTest, TheTalkFormSaysItsMessage) {
  poke8(kWork + 8, 1);
  poke32(kTalkTarget, kWork);
  poke8(kPlayer, 0x03);
  poke8(kPlayerAction, 0);
  put_svector(kWork + 384, 5, 40, 7);
  poke16(kWork + 86, 0x100);
  // Addressed: the turn speed from the turn (0 here), the talk target
  // taken back, the player hidden and held, the camera on the talk point.
  expect_player({{388, 4, 0}, {0, 1, 0x01}, {189, 1, 0x40}});
  expect_effect(0x8012BA60, 12, {{0, 4, 5}, {4, 4, 40 - 32}, {8, 4, 7}});
  talk({turn_call(2048), {"func_80031198", {0x800B51C4, kWork + 20}},
        {"func_80039FAC", {0x8012BA60, 256, 2048, port_test::any_word}}},
       {{100, 2, 0}, {8, 1, 2}});
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(words(0x8012BA60, 3), (std::vector<uint32_t>{5, 8, 7}));
  EXPECT_EQ(peek8(kPlayerAction), 0x40u);
  // Turning toward the player by the step the turn answers, wrapped.
  poke16(kWork + 86, 4050);
  turn = 100;
  import_calls.clear();
  talk({turn_call(0)}, {{86, 2, 54}});
  EXPECT_EQ(peek8(kWork + 8), 2u) << "still turning";
  EXPECT_EQ(peek16(kWork + 86), 54u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  const port_test::import_call t = calls_of("func_80031BEC")[0];
  EXPECT_EQ((std::vector<uint32_t>{t.args[0], t.args[1], t.args[2]}),
            (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 4050}));
  turn = 0;
  camera_moving = 1;
  talk({turn_call(0), {"func_8003A13C"}}, {{86, 2, 54}});
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the talk camera still moves";
  camera_moving = 0;
  import_calls.clear();
  talk({turn_call(0), {"func_8003A13C"}, {"MojiTaskExec2", {0, 73}},
        {"func_800322A8", {kWork, 8, 0}}},
       {{86, 2, 54}, {9, 1, 0}, {8, 1, 3}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{73});
  EXPECT_EQ(args_of("MojiTaskExec2"), std::vector<uint32_t>{0});
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  const port_test::import_call a = calls_of("func_800322A8")[0];
  EXPECT_EQ((std::vector<uint32_t>{a.args[0], a.args[1], a.args[2]}), (std::vector<uint32_t>{kWork, 8, 0}));
  poke32(kMoji, 0);
  talk({{"func_80039E18"}}, {{8, 1, 4}});
  EXPECT_EQ(peek8(kWork + 8), 4u);
  expect_player({{0, 1, 0x03}, {189, 1, 0x00}});  // shown and free again
  talk({{"func_8003A13C"}}, {{8, 1, 1}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayerAction), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 3u) << "since the calls were cleared";
}

// The talk form's first frame sets the figure up (turn limit 128, heading
// 300, drawn, its model, scale and colour, on the ground, its talk zone,
// animation 0) and waits for the player from state 1; past state 4 only
// the draw-list entry is made.
TEST_F(St06AskerTest, TheTalkFormSetsItselfUpFirst) {
  fill_pattern(kWork, 960);
  poke8(kWork, 0x01);
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 5);
  ground = -44;
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0, 0}},
                {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
  call(kTalk, kWork);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x03}, {8, 1, 1}, {9, 1, 0}, {100, 2, 128}, {84, 4, 0x012C0000},
                           {68, 4, 0}, {72, 2, 0}, {88, 2, 0}, {120, 4, 0}, {344, 4, 0x02000200},
                           {348, 4, 0x42100200}, {22, 2, 0xFFD4}, {32, 4, 0xFFD40000},
                           {176, 4, 0}, {110, 2, 0}, {16, 4, 0x801253C4}}));
  for (uint32_t state : {5u, 9u}) {
    poke8(kWork + 8, state);
    expect_calls({{"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
    expect_effect(kWork, {});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kWork + 8), state);
  }
}

}  // namespace st06_asker_test
