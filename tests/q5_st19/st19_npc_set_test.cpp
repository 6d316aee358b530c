// Stage 19's copy of the townspeople on the stage's tables: frozen out of
// range, the first frame in the set-up's frame, kind 73's long gesture,
// the pace's meeting rule, the box walk's two edges, and the talks: a
// player straight ahead, a talk outside field play, the camera talk across
// a sub-screen.
#include "tests/support/walker_fixture.h"

namespace st19_npc_set_test {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kStateDispatch = 0x80100E74;
constexpr uint32_t kMain = 0x80101070;
constexpr uint32_t kStandWait = 0x801012F8;
constexpr uint32_t kStandGesture = 0x8010136C;
constexpr uint32_t kPaceMeetPlayer = 0x801019F4;
constexpr uint32_t kBoxWalk = 0x801023D8;
constexpr uint32_t kTalkBegin = 0x80102738;
constexpr uint32_t kTalkFace = 0x80102824;
constexpr uint32_t kTalkTurnBack = 0x80102A20;
constexpr uint32_t kCamTalkWait = 0x8010320C;
constexpr uint32_t kCamTalkResume = 0x801032C4;
constexpr uint32_t kStates = 0x80117794;
constexpr uint32_t kBehaviours = 0x801177A0;
constexpr uint32_t kTalkBox = 0x80117788;

class St19NpcSetTest : public WalkerTest {
 protected:
  St19NpcSetTest() : WalkerTest({&q5_st19::kModule}) {
    load(&q5_st19::kModule);
    for (const char* quiet : {"MojiTaskKill", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  // A figure of the kind at (0, 0, 0) facing 0, in behaviour `behaviour`
  // and sub-state `sub`, addressable, activation range 5000; the player far
  // away, field play, no talk running.
  void seed(uint32_t kind, uint32_t behaviour = 0, uint32_t sub = 0) {
    import_calls.clear();
    address_calls.clear();
    // Over what its slot held (the pattern), as the spawn list places it
    // and its set-up leaves it: standing (speed and steps 0), animation 0
    // wanted and running, the frame record's control byte 0.
    fill_pattern(kWork, 960);
    as_placed(kWork, 0x01, kind, 0, 0, 0, 0, 0);
    put_halves(kWork + 68, {0, 0, 0});
    put_halves(kWork + 172, {0});
    poke8(kWork + 167, 0);
    put_halves(kWork + 850, {0, 0, 0, 0, 0});  // its home: the placement's heading and place
    poke8(kWork + 8, 1);
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, sub);
    poke16(kWork + 840, 2);
    poke16(kWork + 872, 5000);
    put_player(5000, 5000);
    poke8(kSubMode, 3);
    poke8(kTalkActive, 0);
  }
};

// The activation square is half-open: 5000 away on x counts as near, -5000
// does not; out of range the frame does nothing at all.
TEST_F(St19NpcSetTest, TheFigureIsFrozenBeyondItsRange) {
  const struct {
    int32_t px, pz;
    bool runs;
  } cases[] = {{5000, 0, true}, {-5000, 0, false}, {-4999, 4999, true}, {0, -5001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << " " << c.pz);
    seed(5, 2);
    poke32(kBehaviours + 8, kRoutine);
    put_player(c.px, c.pz);
    // The range test turns no step ahead (the vector on the stack); a figure
    // in range keeps its colour, runs behaviour 2, follows the ground (0),
    // steps its animation and enters the contact list as addressable.
    std::vector<port_test::expected_call> calls = {
        {"func_80030058", {port_test::any_word, 0, 0, 0, 0}}};
    if (c.runs)
      calls.insert(calls.end(), {{kRoutine, {kWork}},
                                 {"func_80048E6C", {kWork}},
                                 {"func_80032488", {kWork}},
                                 {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
    expect_calls(calls);
    poke16(kWork + 350, 0x1234);  // a colour the frame sets again
    // In range also the frame's start copies and the animation kept.
    expect_effect(kWork, c.runs ? merged({start_copies(bytes(kWork, 960)), {{173, 1, 0}, {350, 2, 0x4210}}})
                                : std::vector<field_value>{});
    call(kMain, kWork);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{kRoutine} : std::vector<uint32_t>{});
    EXPECT_EQ(called("func_80051B68"), c.runs) << "drawn";
    EXPECT_EQ(peek16(kWork + 350), c.runs ? 0x4210u : 0x1234u);
  }
}

// The set's state 0 sets the figure up (talk box, first behaviour from the
// placement, state 1) and runs its first frame at once.
TEST_F(St19NpcSetTest, TheSetUpRunsTheFirstFrameInTheSameFrame) {
  seed(5);
  poke8(kWork + 8, 0);
  poke8(kWork + 13, 0x13);  // behaviour 3, range 10000
  poke32(kStates, 0x80100EB0);
  poke32(kBehaviours + 12, kRoutine);
  put_player(9000, 0);
  // The set-up routine by address: shown, sizes 512 (class 5 has no row),
  // addressable, the talk box, the home kept, range 10000, state 1 with the
  // placement's behaviour; then its first frame.
  expect_calls({{0x80100EB0, {kWork}}});
  // The first frame's start copies follow the set-up's cleared angles.
  std::vector<uint8_t> set_up = bytes(kWork, 960);
  for (uint32_t at : {84u, 85u, 88u, 89u}) set_up[at] = 0;
  expect_effect(kWork, merged({start_copies(set_up), {{173, 1, 0}}, {
                        {0, 1, 3},      {8, 1, 1},      {9, 1, 3},      {10, 1, 0},
                        {11, 1, 0},     {16, 4, kTalkBox}, {68, 2, 0},   {72, 2, 0},
                        {84, 2, 0},     {88, 2, 0},     {110, 2, 0},    {120, 4, 0},
                        {176, 4, 0},    {344, 2, 512},  {346, 2, 512},  {348, 2, 512},
                        {350, 2, 0x4210}, {840, 2, 2},  {848, 2, 0},    {850, 2, 0},
                        {852, 4, 0},    {856, 4, 0},    {872, 2, 10000}}}));
  call(kStateDispatch, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine}) << "the set-up is the module's own";
  EXPECT_EQ(peek32(kWork + 16), kTalkBox);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 872), 10000u);
}

// Kind 73 holds its gesture 120 frames and then plays animation 9; other
// kinds finish with their animation.
TEST_F(St19NpcSetTest, Kind73HoldsItsGesture120Frames) {
  seed(73, 0, 1);
  poke16(kWork + 848, 1);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}, {848, 2, 120}});
  call(kStandWait, kWork);
  EXPECT_EQ(peek16(kWork + 848), 120u);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 167, 0x80);
  for (uint32_t i = 1; i < 120; ++i) {
    expect_calls({});
    expect_effect(kWork, {{848, 2, 120 - i}});
    call(kStandGesture, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 2u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}, {172, 1, 9}, {848, 2, 0}});
  call(kStandGesture, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 172), 9u);

  seed(5, 0, 1);
  poke16(kWork + 848, 1);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}, {848, 2, 1}});
  call(kStandWait, kWork);
  EXPECT_EQ(peek16(kWork + 848), 1u);
  poke8(kWork + 167, 0x80);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 0}, {848, 2, 0}});
  call(kStandGesture, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
}

// Met by the player on a leg of 40 steps: after more than 5 steps walked it
// turns about (sub-state 4, reverse heading), after 5 or fewer it waits
// again for 60 frames; a player gone lets it choose anew.
TEST_F(St19NpcSetTest, ThePaceTurnsAboutOnlyPastFiveSteps) {
  const struct {
    uint16_t left;
    bool ahead;
    uint32_t sub, timer;
  } cases[] = {{34, true, 4, 0}, {35, true, 9, 60}, {34, false, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.ahead);
    seed(5, 1, 9);
    poke16(kWork + 86, 0x1000);
    poke16(kWork + 870, 40);
    poke16(kWork + 862, c.left);
    poke16(kWork + 848, 1);
    if (c.ahead) put_player(0, -64);
    // The wait's end, then the player-ahead test 64 along the heading.
    expect_calls({{"func_80030058", {port_test::any_word, 0x1000, 0x400, 0, 0}}});
    if (c.sub == 4)
      expect_effect(kWork, {{10, 1, 4}, {100, 2, 0x800}, {172, 1, 1}, {848, 2, 0}});
    else
      expect_effect(kWork, {{10, 1, c.sub}, {848, 2, c.timer}});
    call(kPaceMeetPlayer, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.sub);
    EXPECT_EQ(peek16(kWork + 848), c.timer);
    if (c.sub == 4) {
      EXPECT_EQ(peek16(kWork + 100), 0x800u);
    }
  }
}

// The box walk meeting an x and a z edge in one frame clamps both, gains 20
// frames and keeps the z edge's target heading.
TEST_F(St19NpcSetTest, TheBoxWalkClampsBothEdgesInOneFrame) {
  const struct {
    int32_t x, z;
    uint32_t target, timer;
  } cases[] = {{200, -300, 1948, 49}, {200, 50, 3996, 39}, {10, 97, 1948, 39}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    seed(5, 3, 2);
    poke16(kWork + 86, 100);
    poke16(kWork + 860, 160);
    poke16(kWork + 862, 96);
    poke16(kWork + 848, 30);
    put_svector(kWork + 20, c.x, 5, c.z);
    const int32_t x = c.x > 160 ? 160 : c.x;
    const int32_t z = c.z > 96 ? 96 : c.z < -96 ? -96 : c.z;
    // The player-ahead test, the step at speed 0, the clamps, their target
    // heading and time, and the 16.16 place from the clamped one.
    expect_calls({{"func_80030058", {port_test::any_word, 100, 0x400, 0, 0}},
                  {"func_8002FEA4", {kWork, 0, 0, 0}}});
    expect_effect(kWork, {{10, 1, 5}, {20, 2, uint32_t(x) & 0xFFFF}, {24, 2, uint32_t(z) & 0xFFFF},
                          {28, 4, uint32_t(x) << 16}, {32, 4, 5u << 16}, {36, 4, uint32_t(z) << 16},
                          {100, 2, c.target}, {848, 2, c.timer}, {870, 2, 2}});
    call(kBoxWalk, kWork);
    expect_svector(kWork + 20, x, 5, z);
    EXPECT_EQ(peek8(kWork + 10), 5u);
    EXPECT_EQ(peek16(kWork + 870), 2u);
    EXPECT_EQ(peek16(kWork + 100), c.target);
    EXPECT_EQ(peek16(kWork + 848), c.timer);
  }
}

// A player straight ahead (angle below 8) gives turn speed 0: the figure
// does not turn, and its turn back ends the talk at once.
TEST_F(St19NpcSetTest, APlayerStraightAheadIsTalkedToWithoutTurning) {
  seed(5, 4);
  poke8(kWork + 12, 9);
  poke8(kWork + 172, 1);
  poke16(kWork + 86, 100);
  poke16(kWork + 840, 4);
  turn = 7;
  // The old animation and heading kept, step 1, the idle animation, turn
  // speed |7| >> 3 = 0, and the talk request with message 9.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 100, 2048}},
                {"func_80063BC8", {kWork + 20, 0, 0, 9}}});
  expect_effect(kWork, {{172, 1, 0}, {842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 0}});
  call(kTalkBegin, kWork);
  EXPECT_EQ(peek16(kWork + 846), 0u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 1u);
  poke8(kWork + 843, 3);
  expect_calls({{"func_80031D5C", {100, 100, 0}}});
  expect_effect(kWork, {{9, 1, 0}, {172, 1, 1}, {840, 2, 6}});
  call(kTalkTurnBack, kWork);
  EXPECT_EQ(peek16(kWork + 86), 100u);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "back to its first behaviour";
  EXPECT_EQ(peek16(kWork + 840) & 2, 2u);
}

// Outside field play (sub-mode 6) the request is not queued, so the face
// step finds the talk over at once; in field play it is queued with the
// figure's message.
TEST_F(St19NpcSetTest, NoTalkRequestOutsideFieldPlay) {
  for (uint32_t sub_mode : {6u, 3u}) {
    SCOPED_TRACE(sub_mode);
    seed(5, 4);
    poke8(kWork + 12, 9);
    poke16(kWork + 840, 4);
    poke8(kSubMode, sub_mode);
    turn = -80;
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 2048}},
                  {"func_80063BC8", {kWork + 20, 0, 0, 9}}});
    expect_effect(kWork, {{172, 1, 0}, {842, 1, 0}, {843, 1, 1}, {844, 2, 0}, {846, 2, 10}});
    call(kTalkBegin, kWork);
    EXPECT_EQ(peek8(kTalkActive), sub_mode == 3 ? 1u : 0u);
    // The turn toward the player at speed 10; with no request queued the
    // talk is over: step 3, no longer talking.
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 10}}});
    if (sub_mode == 3)
      expect_effect(kWork, {{86, 2, 4016}});
    else
      expect_effect(kWork, {{86, 2, 4016}, {172, 1, 0}, {840, 2, 0}, {843, 1, 3}});
    call(kTalkFace, kWork);
    EXPECT_EQ(peek8(kWork + 843), sub_mode == 3 ? 1u : 3u);
  }
}

// A sub-screen (sub-mode 6) while the camera talk listens is waited out;
// back in field play the windows close and message 220 opens in window 0.
TEST_F(St19NpcSetTest, TheCameraTalkWaitsOutASubScreenThenShowsMessage220) {
  seed(17, 7);
  poke8(kWork + 843, 2);
  poke16(kWork + 846, 0);  // the turn rate its talk's start left
  poke8(kTalkActive, 1);
  poke8(kSubMode, 6);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 0}}});
  expect_effect(kWork, {{843, 1, 3}});
  call(kCamTalkWait, kWork);
  EXPECT_EQ(peek8(kWork + 843), 3u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kCamTalkResume, kWork);
  EXPECT_EQ(peek8(kWork + 843), 3u);
  EXPECT_FALSE(called("MojiTaskExec2"));
  poke8(kSubMode, 3);
  expect_calls({{"MojiTaskKill"}, {"MojiTaskExec2", {0, 220}}});
  expect_effect(kWork, {{843, 1, 2}});
  call(kCamTalkResume, kWork);
  EXPECT_EQ(peek8(kWork + 843), 2u);
  EXPECT_TRUE(called("MojiTaskKill"));
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 220u);
  poke8(kTalkActive, 0);
  // The request over: no longer talking, step 4, kind 17's idle animation,
  // the camera given back.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 0}}, {"func_80039E18"}});
  expect_effect(kWork, {{172, 1, 1}, {840, 2, 2 & ~4u}, {843, 1, 4}});
  call(kCamTalkWait, kWork);
  EXPECT_EQ(peek8(kWork + 843), 4u);
  EXPECT_TRUE(called("func_80039E18"));
}

}  // namespace st19_npc_set_test
