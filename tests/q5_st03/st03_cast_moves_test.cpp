// Stage 03's cast behaviours: talks, cues, facing and walks, called at
// their console addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/q5_st03/st03_cast_fixture.h"

namespace st03_cast_moves_test {

using st03_cast_fixture::CastTest;
using st03_cast_fixture::kCueByte;
using st03_cast_fixture::kTalkTarget;
using st03_cast_fixture::kWork;

constexpr uint32_t kOther = kWork + 960;  // a second figure, in the next slot
constexpr uint32_t kLink1 = 0x800A0000, kLink2 = 0x800A0400;

constexpr uint32_t kSubstateEnter = 0x8010D3E4;  // type 3's copies
constexpr uint32_t kWaitStep = 0x8010D730;
constexpr uint32_t kCuePose = 0x8010A9A8;
constexpr uint32_t kCueTurn = 0x8010AA28;
constexpr uint32_t kTalkIdle = 0x8010ACFC;
constexpr uint32_t kWalkToLink = 0x8010C974, kWalkToLink2 = 0x8010D5EC;
constexpr uint32_t kFacePlayer = 0x8010D4C0;
constexpr uint32_t kCueRun = 0x8010AB8C;
constexpr uint32_t kFaceLink = 0x8010D404;
constexpr uint32_t kTalk = 0x8010D7C4;
constexpr uint32_t kWalkToSpot = 0x8010DC74;
constexpr uint32_t kFaceWalkLink = 0x8010DE18;

class CastMovesTest : public CastTest {
 protected:
  CastMovesTest() {
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("abs", [](const port_test::import_call& c) {
      return uint32_t(std::abs(int32_t(c.args[0])));
    });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      return c.args[0] == 1 ? kLink1 : kLink2;
    });
    fresh_work(0);
    for (uint32_t n : {1540u, 1542u, 1543u, 1545u}) set_flag(n, false);
    poke8(kCueByte, 0);
    poke32(kTalkTarget, 0);
  }
  uint32_t sub() { return peek8(kWork + 10); }
  uint32_t anim() { return peek8(kWork + 172); }
  void at(uint32_t work, int16_t x, int16_t z) {
    poke16(work + 20, uint16_t(x));
    poke16(work + 24, uint16_t(z));
  }
  int32_t turn = 0;  // func_80031BEC's answer
  // One frame of a behaviour: the calls it makes and the whole work after it.
  void step(uint32_t entry, std::vector<port_test::expected_call> calls,
            std::vector<field> fields) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    call(entry, kWork);
  }
};

using port_test::expected_call;
using field = CastTest::field;
constexpr uint32_t kPlayerPos = 0x800B51C4;

struct talk_case {
  const char* what;
  uint8_t sub_before;
  bool cue, addressed;
  uint8_t sub_after, anim_after;
  bool flag_1540;
  std::vector<expected_call> calls;
  std::vector<field> fields;
};

// The talk start: flag 1540, the angle to the player (0 here: the turn
// speed 0 >> 3) and the speeds cleared.
const std::vector<expected_call> kTalkStart = {
    {"Sce_flag_on", {1540}}, {"func_80031BEC", {kWork + 20, kPlayerPos, 0, 2048}}, {"abs", {0}}};
const std::vector<field> kTalkStartFields = {
    {10, 1, 3}, {172, 1, 0}, {68, 4, 0}, {72, 2, 0}, {100, 2, 0}};
// Listening turns toward the player by at most the turn speed (0).
const std::vector<expected_call> kListen = {{"func_80031BEC", {kWork + 20, kPlayerPos, 0, 0}}};

// The idle talker answers from its idle and its gesture sub-state, taking
// the talk target only when it holds its own work.
TEST_F(CastMovesTest, TalkIdleAnswersOnlyItsOwnTalkTarget) {
  const talk_case cases[] = {
      {"idle, nobody", 0, false, false, 0, 5, false, {}, {}},
      {"idle, cue", 0, true, false, 1, 8, false, {}, {{10, 1, 1}, {172, 1, 8}}},
      {"idle, addressed", 0, false, true, 2, 5, false, {}, {{10, 1, 2}}},
      {"gesture played, addressed: talk start at once", 1, false, true, 3, 0, true, kTalkStart,
       kTalkStartFields},
      {"talk start", 2, false, false, 3, 0, true, kTalkStart, kTalkStartFields},
      {"listening, cue",
       3,
       true,
       false,
       4,
       8,
       false,
       kListen,
       {{10, 1, 4}, {172, 1, 8}, {86, 2, 0}}},
      {"gesture played, listening again",
       4,
       false,
       false,
       3,
       0,
       false,
       kListen,
       {{10, 1, 3}, {172, 1, 0}, {86, 2, 0}}},
  };
  for (const talk_case& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(1540, false);
    poke8(kWork + 10, c.sub_before);
    poke8(kWork + 172, 5);
    poke8(kWork + 167, 0x80);
    poke8(kCueByte, c.cue ? 0x20 : 0);
    poke32(kTalkTarget, c.addressed ? kWork : 0);
    // Addressed, the figure takes the talk target.
    expect_effect(kTalkTarget, 4, c.addressed ? std::vector<field>{{0, 4, 0}} : std::vector<field>{});
    step(kTalkIdle, c.calls, c.fields);
    EXPECT_EQ(sub(), c.sub_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(flag(1540), c.flag_1540);
  }
  // The first gesture goes on until it plays through, then the figure stands.
  for (const bool played : {false, true}) {
    SCOPED_TRACE(played);
    poke8(kWork + 10, 1);
    poke8(kWork + 172, 5);
    poke8(kWork + 167, played ? 0x80 : 0x7F);
    poke8(kCueByte, 0);
    poke32(kTalkTarget, 0);
    step(kTalkIdle, {},
         played ? std::vector<field>{{10, 1, 0}, {172, 1, 0}} : std::vector<field>{});
    EXPECT_EQ(sub(), played ? 0u : 1u);
    EXPECT_EQ(anim(), played ? 0u : 5u);
  }
}

// One press is answered once: another figure's work in the talk target is
// left alone; the addressed figure clears it.
TEST_F(CastMovesTest, TalkTargetTakenOnce) {
  poke32(kTalkTarget, kOther);
  expect_calls({});
  expect_effect(kWork, {});
  call(kTalk, kWork);
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek32(kTalkTarget), kOther);
  EXPECT_FALSE(flag(1540));

  poke32(kTalkTarget, kWork);
  turn = -2048;  // the player straight behind
  poke16(kWork + 68, 7);
  poke16(kWork + 70, 7);
  poke16(kWork + 72, 7);
  // Taken: flag 1540, the turn step 1/8 of the angle to the player, the
  // speeds cleared.
  expect_calls({{"Sce_flag_on", {1540}},
                {"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(peek_s16(kWork + 86)), 2048}},
                {"abs", {uint32_t(-2048)}}});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {100, 2, 256}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});  // the talk target taken
  call(kTalk, kWork);
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_TRUE(flag(1540));
  EXPECT_EQ(peek16(kWork + 100), 256u) << "faces the player in eight frames";
  for (uint32_t off : {68u, 70u, 72u}) EXPECT_EQ(peek16(kWork + off), 0u);
}

// Listening turns toward the player by at most the turn speed, wrapping the
// heading; a cue starts the gesture, its end goes back to listening.
TEST_F(CastMovesTest, TalkListensTurningAndGestures) {
  poke8(kWork + 10, 1);
  poke16(kWork + 86, 4090);
  poke16(kWork + 100, 256);
  turn = 30;
  poke8(kCueByte, 0x20);
  step(kTalk, {{"func_80031BEC", {kWork + 20, kPlayerPos, 4090, 256}}},
       {{86, 2, 24}, {10, 1, 2}, {172, 1, 8}});
  EXPECT_EQ(peek16(kWork + 86), 24u);
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(anim(), 8u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_TRUE(args_are(calls_of("func_80031BEC")[0], {kWork + 20, 0x800B51C4, 4090, 256}));

  poke8(kCueByte, 0);
  poke8(kWork + 167, 0x80);
  step(kTalk, {{"func_80031BEC", {kWork + 20, kPlayerPos, 24, 256}}},
       {{86, 2, 54}, {10, 1, 1}, {172, 1, 0}});
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(anim(), 0u);
}

// A cue raised while no figure waits for it stays set and is taken by the
// next waiting sub-state, of another figure.
TEST_F(CastMovesTest, CueWaitsForTheNextWaitingFigure) {
  poke8(kWork + 10, 2);  // already posed
  set_flag(1545, true);
  expect_calls({});
  expect_effect(kWork, {});
  call(kCuePose, kWork);
  EXPECT_TRUE(flag(1545));

  // The other figure over what its slot held, in sub-state 0.
  fill_pattern(kOther, 960);
  poke8(kOther + 10, 0);
  // From sub-state 0 on to 1 at once: the cue taken, pose 16.
  expect_calls({{"Sce_flag_test", {1545}}, {"Sce_flag_off", {1545}}});
  expect_effect(kOther, {{10, 1, 2}, {172, 1, 16}});
  call(kCuePose, kOther);
  EXPECT_FALSE(flag(1545));
  EXPECT_EQ(peek8(kOther + 10), 2u);
  EXPECT_EQ(peek8(kOther + 172), 16u);
}

// The three cues of the turning figure, then the turn to the stage's point
// and flag 1543.
TEST_F(CastMovesTest, CueTurnRunsItsCuesInOrder) {
  const std::vector<expected_call> cue_taken = {{"Sce_flag_test", {1545}},
                                                {"Sce_flag_off", {1545}}};
  step(kCueTurn, {{"Sce_flag_test", {1545}}}, {{10, 1, 1}});
  EXPECT_EQ(sub(), 1u) << "waiting";
  set_flag(1545, true);
  step(kCueTurn, cue_taken, {{10, 1, 2}, {172, 1, 20}});
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(anim(), 20u);
  step(kCueTurn, {}, {});
  EXPECT_EQ(sub(), 2u) << "pose 20 still playing";
  poke8(kWork + 167, 0x80);
  step(kCueTurn, {}, {{10, 1, 3}, {172, 1, 21}});
  EXPECT_EQ(sub(), 3u);
  EXPECT_EQ(anim(), 21u);
  set_flag(1545, true);
  step(kCueTurn, cue_taken, {{10, 1, 4}, {86, 2, 2048}, {172, 1, 17}});
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(anim(), 17u);
  set_flag(1545, true);
  step(kCueTurn, cue_taken, {{10, 1, 5}, {172, 1, 1}});
  EXPECT_EQ(sub(), 5u);
  EXPECT_EQ(anim(), 1u);
  turn = 64;
  step(kCueTurn, {{"func_80031BEC", {kWork + 20, 0x8011709C, 2048, 64}}}, {{86, 2, 2112}});
  EXPECT_EQ(sub(), 5u);
  EXPECT_EQ(peek16(kWork + 86), 2112u);
  EXPECT_TRUE(args_are(calls_of("func_80031BEC").back(), {kWork + 20, 0x8011709C, 2048, 64}));
  turn = 0;
  step(kCueTurn, {{"func_80031BEC", {kWork + 20, 0x8011709C, 2112, 64}}, {"Sce_flag_on", {1543}}},
       {{10, 1, 6}, {172, 1, 17}});
  EXPECT_EQ(sub(), 6u);
  EXPECT_EQ(anim(), 17u);
  EXPECT_TRUE(flag(1543));
}

struct walk_case {
  const char* what;
  uint32_t entry;
  int16_t speed;
  uint32_t sound;
};

// The walks to link +12: speed and footstep sound by copy; the target is
// taken once; arrival within a squared distance below 2048; flag 1542.
TEST_F(CastMovesTest, WalkToLinkStopsAtTheLinksFirstPlace) {
  const walk_case cases[] = {
      {"type 2", kWalkToLink, 44, 266},
      {"type 3", kWalkToLink2, 48, 269},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_work(0);
    set_flag(1542, false);
    poke8(kWork + 12, 1);
    at(kLink1, 1000, 2000);
    at(kWork, 0, 0);
    poke8(kWork + 166, 1);
    const uint32_t speed = uint32_t(c.speed);
    const expected_call walk{"func_8002FEA4", {kWork, speed, 0, 0}};
    // The link's place (1000, 2000, with its y and pad as they lie) as the
    // target, the walk, a footstep on the marked frame.
    step(c.entry,
         {{"func_80036294", {1}},
          {"func_80031BEC", {kWork + 20, kWork + 852, 0, 32}},
          walk,
          {"Sound_call", {c.sound, 0, 0}}},
         {{10, 1, 1},
          {172, 1, 1},
          {100, 2, 32},
          {68, 2, speed},
          {86, 2, 0},
          {852, 2, 1000},
          {854, 2, peek16(kLink1 + 22)},
          {856, 2, 2000},
          {858, 2, peek16(kLink1 + 26)}});
    EXPECT_EQ(sub(), 1u);
    EXPECT_EQ(anim(), 1u);
    EXPECT_EQ(int16_t(peek16(kWork + 68)), c.speed);
    EXPECT_EQ(peek16(kWork + 100), 32u);
    EXPECT_EQ(int16_t(peek16(kWork + 852)), 1000);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_TRUE(args_are(calls_of("func_8002FEA4")[0], {kWork, uint32_t(c.speed), 0, 0}));
    ASSERT_EQ(calls_of("Sound_call").size(), 1u);
    EXPECT_TRUE(args_are(calls_of("Sound_call")[0], {c.sound, 0, 0}));
    EXPECT_TRUE(calls_of("func_8004B414").empty()) << "no map collision";

    at(kLink1, 5000, 5000);  // the link moves on: not followed
    at(kWork, 1032, 2032);   // 32² + 32² = 2048: not yet
    poke8(kWork + 166, 0);
    const expected_call steer{"func_80031BEC", {kWork + 20, kWork + 852, 0, 32}};
    step(c.entry, {steer, walk}, {});
    EXPECT_EQ(sub(), 1u);
    EXPECT_FALSE(flag(1542));
    at(kWork, 1031, 2032);  // 31² + 32² = 1985
    step(c.entry, {steer, walk, {"Sce_flag_on", {1542}}},
         {{10, 1, 2}, {172, 1, 0}, {68, 2, 0}, {100, 2, 0}});
    EXPECT_EQ(sub(), 2u);
    EXPECT_TRUE(flag(1542));
    EXPECT_EQ(anim(), 0u);
    EXPECT_EQ(peek16(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 100), 0u);
    EXPECT_EQ(calls_of("Sound_call").size(), 1u) << "footsteps only on marked frames";
  }
}

// Faces link +12 on the spot (flag 1542), then walks to link +13 and raises
// flag 1542 a second time.
TEST_F(CastMovesTest, FaceWalkLinkRaisesFlag1542Twice) {
  poke8(kWork + 12, 1);
  poke8(kWork + 13, 2);
  at(kLink1, 100, 100);
  at(kLink2, -500, 700);
  turn = 16;
  step(kFaceWalkLink, {{"func_80036294", {1}}, {"func_80031BEC", {kWork + 20, kWork + 852, 0, 32}}},
       {{10, 1, 1},
        {68, 2, 60},
        {86, 2, 16},
        {100, 2, 32},
        {172, 1, 1},
        {852, 2, 100},
        {854, 2, peek16(kLink1 + 22)},
        {856, 2, 100},
        {858, 2, peek16(kLink1 + 26)}});
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(peek16(kWork + 68), 60u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "turns on the spot";
  turn = 0;
  const expected_call steer{"func_80031BEC", {kWork + 20, kWork + 852, 16, 32}};
  step(kFaceWalkLink, {steer, {"Sce_flag_on", {1542}}}, {{10, 1, 2}});
  EXPECT_EQ(sub(), 2u);
  EXPECT_TRUE(flag(1542));
  set_flag(1542, false);
  const expected_call walk{"func_8002FEA4", {kWork, 60, 0, 0}};
  step(kFaceWalkLink, {{"func_80036294", {2}}, steer, walk},
       {{10, 1, 3},
        {852, 2, 0xFE0C},
        {854, 2, peek16(kLink2 + 22)},
        {856, 2, 700},
        {858, 2, peek16(kLink2 + 26)}});
  EXPECT_EQ(sub(), 3u);
  EXPECT_EQ(int16_t(peek16(kWork + 852)), -500);
  EXPECT_FALSE(flag(1542));
  at(kWork, -500, 690);
  step(kFaceWalkLink, {steer, walk, {"Sce_flag_on", {1542}}},
       {{10, 1, 4}, {68, 2, 0}, {100, 2, 0}, {172, 1, 0}});
  EXPECT_EQ(sub(), 4u);
  EXPECT_TRUE(flag(1542));
  EXPECT_EQ(anim(), 0u);
}

// The walk to the fixed spot sets its target, then gestures on cues once
// there.
TEST_F(CastMovesTest, WalkToSpotThenGestures) {
  at(kWork, -3003, 1290);
  const expected_call steer{"func_80031BEC", {kWork + 20, kWork + 852, 0, 32}};
  const expected_call walk{"func_8002FEA4", {kWork, 60, 0, 0}};
  step(kWalkToSpot, {steer, walk},
       {{10, 1, 1}, {68, 2, 60}, {100, 2, 32}, {172, 1, 1}, {852, 4, 0xFFFFF445}, {856, 2, 1339}});
  EXPECT_EQ(peek32(kWork + 852), 0xFFFFF445u);
  EXPECT_EQ(peek16(kWork + 856), 1339u);
  EXPECT_EQ(sub(), 1u) << "49 units away";
  ASSERT_FALSE(calls_of("func_80031BEC").empty());
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kWork + 852) << "turning toward the spot";
  at(kWork, -3003, 1300);  // 39 units away
  step(kWalkToSpot, {steer, walk, {"Sce_flag_on", {1542}}},
       {{10, 1, 2}, {68, 2, 0}, {100, 2, 0}, {172, 1, 0}});
  EXPECT_EQ(sub(), 2u);
  EXPECT_TRUE(flag(1542));
  poke8(kCueByte, 0x20);
  step(kWalkToSpot, {}, {{10, 1, 3}, {172, 1, 8}});
  EXPECT_EQ(sub(), 3u);
  EXPECT_EQ(anim(), 8u);
}

// The figure turning to the player copies the player's place as its target
// and gestures once facing.
TEST_F(CastMovesTest, FacePlayerTurnsThenGestures) {
  put_words(0x800B51C4, {0x00200010, 0x00000040});
  turn = 32;
  step(kFacePlayer, {{"func_80031BEC", {kWork + 20, kWork + 852, 0, 32}}},
       {{10, 1, 1}, {86, 2, 32}, {100, 2, 32}, {172, 1, 0}, {852, 4, 0x00200010}, {856, 4, 0x40}});
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(peek32(kWork + 852), 0x00200010u);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  turn = 0;
  poke8(kCueByte, 0x20);
  step(kFacePlayer, {{"func_80031BEC", {kWork + 20, kWork + 852, 32, 32}}},
       {{10, 1, 3}, {172, 1, 8}});
  EXPECT_EQ(sub(), 3u) << "facing, then the cue at once";
  EXPECT_EQ(anim(), 8u);
}

struct step_case {
  const char* what;
  bool wait;  // the wait step, else the enter step
  uint8_t sub_before;
  bool cue, last;
  uint8_t sub_after, anim_after;
};

// The two standing steps every kind's table holds, on each kind's copies
// (enter, wait): the flyer's first ones and types 1, 3 and 4's.
TEST_F(CastMovesTest, StandingStepsByCueAndAnimationEnd) {
  const std::pair<uint32_t, uint32_t> copies[] = {{0x8010C954, 0x8010CAB8},
                                                  {0x8010A8F4, 0x8010A914},
                                                  {kSubstateEnter, kWaitStep},
                                                  {0x8010DC54, 0x8010E014}};
  const step_case cases[] = {
      {"enter: 0 -> 1 standing", false, 0, true, true, 1, 0},
      {"enter: later nothing", false, 1, true, true, 1, 5},
      {"wait: 0 then cue at once", true, 0, true, false, 2, 8},
      {"wait: 0 no cue", true, 0, false, false, 1, 0},
      {"wait: gesture playing", true, 2, false, false, 2, 5},
      {"wait: gesture played", true, 2, false, true, 1, 0},
      {"wait: 3 nothing", true, 3, true, true, 3, 5},
  };
  for (const auto& [enter, wait] : copies) {
    for (const step_case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << (c.wait ? wait : enter) << " " << c.what);
      poke8(kWork + 10, c.sub_before);
      poke8(kWork + 172, 5);
      poke8(kWork + 167, c.last ? 0x80 : 0);
      poke8(kCueByte, c.cue ? 0x20 : 0);
      step(c.wait ? wait : enter, {}, {{10, 1, c.sub_after}, {172, 1, c.anim_after}});
      EXPECT_EQ(sub(), c.sub_after);
      EXPECT_EQ(anim(), c.anim_after);
    }
  }
}

// The cue run: it waits for cue 1545 (taking it), then runs at 320 toward
// the stage's point, turning by at most 80, with map collision and footstep
// 267; within the arrival square it raises flag 1543 and stops acting.
TEST_F(CastMovesTest, CueRunRunsToTheStagePointOnTheCue) {
  poke16(0x801170A4, uint16_t(-700));
  poke16(0x801170A6, 5);
  poke16(0x801170A8, 1300);
  at(kWork, 200, -400);
  poke16(kWork + 86, 0x0FF0);
  step(kCueRun, {{"Sce_flag_test", {1545}}}, {{10, 1, 1}});
  EXPECT_EQ(sub(), 1u) << "waiting for the cue";
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  set_flag(1545, true);
  step(kCueRun, {{"Sce_flag_test", {1545}}, {"Sce_flag_off", {1545}}}, {{10, 1, 2}, {172, 1, 2}});
  EXPECT_FALSE(flag(1545)) << "the cue is taken";
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(anim(), 2u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "the run starts next frame";

  turn = 80;
  poke8(kWork + 166, 1);
  const expected_call run{"func_8002FEA4", {kWork, 320, 0, 0}};
  const expected_call collide{"func_8004B414", {kWork}};
  step(kCueRun,
       {{"func_80031BEC", {kWork + 20, 0x801170A4, 0x0FF0, 80}},
        run,
        collide,
        {"Sound_call", {267, 0, 0}}},
       {{86, 2, 0x0040}});
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(peek16(kWork + 86), 0x0040u) << "the heading wraps at 4096";
  EXPECT_TRUE(args_are(calls_of("func_80031BEC").back(), {kWork + 20, 0x801170A4, 0x0FF0, 80}));
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_TRUE(args_are(calls_of("func_8002FEA4")[0], {kWork, 320, 0, 0}));
  EXPECT_EQ(args_of("func_8004B414"), std::vector<uint32_t>{kWork});
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_TRUE(args_are(calls_of("Sound_call")[0], {267, 0, 0}));
  EXPECT_FALSE(flag(1543));

  turn = 0;
  poke8(kWork + 166, 0);
  at(kWork, -700 + 31, 1300 - 32);  // 31² + 32² = 1985
  step(kCueRun,
       {{"func_80031BEC", {kWork + 20, 0x801170A4, 0x0040, 80}},
        run,
        collide,
        {"Sce_flag_on", {1543}}},
       {{10, 1, 3}});
  EXPECT_EQ(sub(), 3u);
  EXPECT_TRUE(flag(1543));
  EXPECT_EQ(calls_of("Sound_call").size(), 1u);
  import_calls.clear();
  step(kCueRun, {}, {});
  EXPECT_TRUE(import_calls.empty()) << "nothing once arrived";
  EXPECT_EQ(anim(), 2u) << "the run animation keeps playing";
}

// Facing link +12: standing, turn speed 32, the link's position taken anew
// each frame as the target, turning toward it by at most +100.
TEST_F(CastMovesTest, FaceLinkFollowsTheLinkEveryFrame) {
  poke8(kWork + 12, 1);
  poke8(kWork + 172, 9);
  put_words(kLink1 + 20, {0x00640050, 0x7777FF38});  // (80, 100, -200)
  turn = -16;
  poke16(kWork + 86, 8);
  step(kFaceLink, {{"func_80036294", {1}}, {"func_80031BEC", {kWork + 20, kWork + 852, 8, 32}}},
       {{10, 1, 1},
        {86, 2, 0x0FF8},
        {100, 2, 32},
        {172, 1, 0},
        {852, 4, 0x00640050},
        {856, 4, 0x7777FF38}});
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(anim(), 0u);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  EXPECT_EQ(words(kWork + 852, 2), (std::vector<uint32_t>{0x00640050, 0x7777FF38}));
  EXPECT_TRUE(args_are(calls_of("func_80031BEC").back(), {kWork + 20, kWork + 852, 8, 32}));
  EXPECT_EQ(peek16(kWork + 86), 0x0FF8u);
  put_words(kLink1 + 20, {0x00010002, 0x00000003});  // the link moves: followed
  poke16(kWork + 100, 12);
  step(kFaceLink,
       {{"func_80036294", {1}}, {"func_80031BEC", {kWork + 20, kWork + 852, 0x0FF8, 12}}},
       {{86, 2, 0x0FE8}, {852, 4, 0x00010002}, {856, 4, 3}});
  EXPECT_EQ(words(kWork + 852, 2), (std::vector<uint32_t>{0x00010002, 0x00000003}));
  EXPECT_TRUE(args_are(calls_of("func_80031BEC").back(), {kWork + 20, kWork + 852, 0x0FF8, 12}));
  EXPECT_EQ(args_of("func_80036294"), (std::vector<uint32_t>{1, 1}));
  poke8(kWork + 10, 2);
  import_calls.clear();
  step(kFaceLink, {}, {});
  EXPECT_TRUE(import_calls.empty());
}

// The gesture on cues after a walk or a turn: a cue starts gesture 8 from
// the waiting sub-state 2; the gesture played through (bit 7 of +167)
// stands the figure again and waits. Nothing else of the work changes.
TEST_F(CastMovesTest, TheGestureOnCuesStandsAgainWhenPlayedThrough) {
  struct gesture_case {
    const char* what;
    uint8_t sub;
    bool cue;
    uint8_t control;
    std::vector<field_value> writes;
  };
  const gesture_case cases[] = {
      {"waiting, no cue", 2, false, 0x80, {}},
      {"waiting, the cue", 2, true, 0x00, {{172, 1, 8}, {10, 1, 3}}},
      {"gesturing", 3, true, 0x7F, {}},
      {"the gesture played through", 3, false, 0x80, {{172, 1, 0}, {10, 1, 2}}},
  };
  for (const uint32_t entry : {kFacePlayer, kWalkToSpot}) {
    for (const gesture_case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " " << c.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 960);
        poke8(kWork + 10, c.sub);
        poke8(kWork + 167, c.control);
        poke8(kCueByte, c.cue ? 0x20 : 0xDF);
        const std::vector<uint8_t> before = bytes(kWork, 960);
        expect_calls({});
        call(entry, kWork);
        EXPECT_TRUE(writes_only(kWork, before, c.writes));
      });
    }
  }
}

// Each behaviour past its last sub-state does nothing at all.
TEST_F(CastMovesTest, LaterSubStatesDoNothing) {
  const std::pair<uint32_t, uint8_t> past_last[] = {
      {kCuePose, 2},     {kCueTurn, 6},      {kCueRun, 3},   {kTalkIdle, 5},
      {kWalkToLink, 2},  {kWalkToLink2, 2},  {kFaceLink, 2}, {kFacePlayer, 4},
      {kTalk, 3},        {kWalkToSpot, 4},   {kFaceWalkLink, 5}};
  for (const auto& [entry, sub] : past_last) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    expect_unchanged(
        kWork, 960,
        [&] {
          poke8(kWork + 10, sub);
          poke8(kCueByte, 0x20);
          poke32(kTalkTarget, kWork);
          set_flag(1545);
        },
        {}, [&] { call(entry, kWork); });
    EXPECT_EQ(peek32(kTalkTarget), kWork);
  }
}

}  // namespace st03_cast_moves_test
