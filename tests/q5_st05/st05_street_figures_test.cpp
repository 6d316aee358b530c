// Stage 05's street figures: the talking townsperson's answers and flags,
// its turn and camera wait, its silence after message 72 and its held
// animation; the bystander's reset request, fidget pause and walk's end;
// the watcher's model binding, head and speaker animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_street_figures_test {

constexpr uint32_t kTalkerMain = 0x80116E8C;
constexpr uint32_t kTalk = 0x80116F7C;
constexpr uint32_t kTalkerTypes = 0x80131820;
constexpr uint32_t kBystanderClass = 0x80117344;
constexpr uint32_t kBystanderInit = 0x80117380;
constexpr uint32_t kBystanderMain = 0x80117490;
constexpr uint32_t kIdle = 0x801175E8;
constexpr uint32_t kFidget = 0x80117608;
constexpr uint32_t kWalk = 0x8011777C;
constexpr uint32_t kBystanderStates = 0x80131830;
constexpr uint32_t kBystanderBehaviours = 0x8013183C;
constexpr uint32_t kWalkMark = 0x80131860;
constexpr uint32_t kWatcherClass = 0x801169F0;
constexpr uint32_t kWatcherInit = 0x80116A2C;
constexpr uint32_t kWatcherMain = 0x80116B70;
constexpr uint32_t kWatcherIdle = 0x80116CF0;
constexpr uint32_t kTrack = 0x80116DA4;
constexpr uint32_t kWatcherStates = 0x801317FC;
constexpr uint32_t kWatcherBehaviours = 0x80131808;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kTalkMessage = 0x800987B5;
constexpr uint32_t kTextCue = 0x80098A5A;
constexpr uint32_t kPlayerFlags = 0x800B51B0;
constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalkPoint = 0x80137F68;  // three words: x, y, z of the talk camera point

class St05StreetFigureTest : public st05_stage::St05Test {
 protected:
  // The figure as the room's placement leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header, running, off the
  // origin facing 0x200, its part 0 where the drawer left it.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_svector(kWork + 20, 3300, -20, -2700);
    put_vector(kWork + 28, 3300 << 16, -20 * 65536, -2700 * 65536);
    poke16(kWork + 86, 0x200);
    put_svector(kWork + 384, 3310, -90, -2690);
  }
  St05StreetFigureTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    also_writes(kTalkPoint, 12);  // the talker copy's talk camera point
    placed();
    poke32(kTalkerTypes, kTalk);
    put_words(kBystanderStates, {kBystanderInit, kBystanderMain});
    put_words(kBystanderBehaviours, {kIdle, kFidget, kWalk});
    put_words(kWatcherStates, {kWatcherInit, kWatcherMain});
    put_words(kWatcherBehaviours, {kWatcherIdle, kTrack});
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_80032304", "func_80032538", "func_8003346C",
          "func_8002F9C4", "func_8002C8CC", "func_80051B68", "func_80063BC8", "func_80039E18",
          "func_8002FEA4", "func_8002FFC4", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
  }
  uint32_t turn = 0;
  uint32_t camera = 0;
  uint32_t random = 0;
};

// The answer follows the flags; only message 72 clears 1350 and 565, sets
// 531 and silences the townsperson.
TEST_F(St05StreetFigureTest, TheTalkersAnswerFollowsTheFlags) {
  struct answer_case {
    bool late, asked;
    uint32_t message;
    uint32_t next;
  };
  const answer_case cases[] = {
      {true, true, 74, 4}, {false, true, 72, 11}, {true, false, 74, 4}, {false, false, 70, 4}};
  for (const answer_case& c : cases) {
    SCOPED_TRACE(c.message);
    import_calls.clear();
    set_flag(1657, c.late);
    set_flag(1350, c.asked);
    set_flag(565, true);
    set_flag(531, false);
    poke8(kWork + 8, 2);
    poke16(kWork + 100, 128);  // the set-up's turn step
    expect_effect(kWork, {{8, 1, 3}});
    expect_calls(join({{{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x200u, 128u}},
                        {"func_8003A13C"},
                        {"Sce_flag_test", {1657u}}},
                       c.late ? std::vector<port_test::expected_call>{}
                              : std::vector<port_test::expected_call>{{"Sce_flag_test", {1350u}}},
                       {{"func_80063BC8", {kWork + 20, 3u, 0u, c.message}},
                        {"func_800322A8", {kWork, 8u, 0u}},
                        {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}}}));
    call(kTalk, kWork);
    const auto requests = calls_of("func_80063BC8");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].args[0], kWork + 20);
    EXPECT_EQ(requests[0].args[1], 3u);
    EXPECT_EQ(requests[0].args[2], 0u);
    EXPECT_EQ(requests[0].args[3], c.message);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 8u);
    EXPECT_EQ(peek8(kWork + 8), 3u);
    poke8(kTalkReq, 0);
    poke8(kTalkMessage, c.message);
    expect_effect(kWork, {{8, 1, c.next}});
    expect_calls(
        c.message == 72
            ? std::vector<port_test::expected_call>{{"func_80039E18"},
                                                    {"Sce_flag_off", {1350u}},
                                                    {"Sce_flag_off", {565u}},
                                                    {"Sce_flag_on", {531u}},
                                                    {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}}
            : std::vector<port_test::expected_call>{
                  {"func_80039E18"}, {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.next);
    EXPECT_EQ(flag(1350), c.asked && c.message != 72);
    EXPECT_EQ(flag(565), c.message != 72);
    EXPECT_EQ(flag(531), c.message == 72);
    EXPECT_EQ(flag(1657), c.late);
  }
}

// The request waits for a turn step of 0 and no camera transition.
TEST_F(St05StreetFigureTest, TheTalkerAsksOnlyWhenTurnedAndTheCameraRests) {
  struct wait_case {
    uint32_t turn, camera;
    bool asks;
  };
  const wait_case cases[] = {{0, 0, true}, {5, 0, false}, {0, 1, false}, {0, 2, true}};
  for (const wait_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << " " << c.camera);
    import_calls.clear();
    turn = c.turn;
    camera = c.camera;
    poke8(kWork + 8, 2);
    poke16(kWork + 86, 4090);
    poke16(kWork + 100, 128);  // the set-up's turn step
    expect_effect(kWork, c.asks
                             ? std::vector<field_value>{{8, 1, 3}, {86, 2, (4090 + c.turn) & 0xFFF}}
                             : std::vector<field_value>{{86, 2, (4090 + c.turn) & 0xFFF}});
    expect_calls(join(
        {{{"func_80031BEC", {kWork + 20, 0x800B51C4, 4090u, 128u}}},
         c.turn != 0 ? std::vector<port_test::expected_call>{}
                     : std::vector<port_test::expected_call>{{"func_8003A13C"}},
         !c.asks
             ? std::vector<port_test::expected_call>{}
             : std::vector<port_test::expected_call>{{"Sce_flag_test", {1657u}},
                                                     {"Sce_flag_test", {1350u}},
                                                     {"func_80063BC8", {kWork + 20, 3u, 0u, 70u}},
                                                     {"func_800322A8", {kWork, 8u, 0u}}},
         {{"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}}}));
    call(kTalk, kWork);
    EXPECT_EQ(calls_of("func_80063BC8").size(), c.asks ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), c.asks ? 3u : 2u);
    EXPECT_EQ(peek16(kWork + 86), (4090 + c.turn) & 0xFFF);
  }
}

// After message 72 the townsperson is only drawn: the talk target and the
// player's talk bits stay as they are.
TEST_F(St05StreetFigureTest, ASilentTalkerOnlyDraws) {
  poke8(kWork + 8, 11);
  poke32(kTalkTarget, kWork);
  poke8(kPlayerAction, 0x40);
  expect_effect(kWork, {});
  expect_calls({{"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek32(kTalkTarget), kWork);
  EXPECT_EQ(peek8(kPlayerAction), 0x40u);
  ASSERT_EQ(import_calls.size(), 1u);
  EXPECT_EQ(import_calls[0].name, "func_80051B68");
  // State 4 hands the player back once the camera is home.
  poke8(kWork + 8, 4);
  poke8(kPlayerFlags, 0);
  expect_effect(kWork, {{8, 1, 1}});
  // The player given back: drawn again, its talk bit cleared.
  expect_effect(kPlayerFlags, 1, {{0, 1, 2}});
  expect_effect(kPlayerAction, 1, {{0, 1, 0}});
  expect_calls({{"func_8003A13C"}, {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayerAction), 0u);
  EXPECT_EQ(peek8(kPlayerFlags), 2u);
}

// No advance on the set-up frame nor on the frame the talk starts.
TEST_F(St05StreetFigureTest, TheTalkerHoldsTheAnimationItJustStarted) {
  std::vector<size_t> advanced;
  // The talker's frame: the previous place, then state 0's set-up on the
  // ground (its type record, turn step, size, colour, behaviour 1), state
  // 2's talk request taken (state 3).
  const auto frame_fields = [&](uint32_t state) {
    std::vector<field_value> f = start_copies(bytes(kWork, 960));
    if (state == 0)
      f.insert(f.end(), {{0, 1, peek8(kWork) | 2u}, {8, 1, 1},    {9, 1, 1},
                         {16, 4, 0x80131824}, {22, 2, 0xFFD8},   {32, 4, 0xFFD80000},
                         {100, 2, 128},       {110, 2, 0},        {120, 4, 0},
                         {176, 4, 0},         {344, 2, 471},      {346, 2, 471},
                         {348, 2, 471},       {350, 2, 0x4210}});
    if (state == 2) f.push_back({8, 1, 3});
    return f;
  };
  for (uint32_t state : {0u, 1u, 2u, 3u}) {
    if (state == 1) continue;
    import_calls.clear();
    poke8(kWork + 8, state);
    poke8(kTalkReq, 1);
    expect_effect(kWork, frame_fields(state));
    expect_calls(state == 3 ? std::vector<port_test::expected_call>{{kTalk, {kWork}},
                                                                    {"func_8002C8CC",
                                                                     {kWork, 48u, 512u, 0u}},
                                                                    {"func_80032488", {kWork}}}
                            : std::vector<port_test::expected_call>{
                                  {kTalk, {kWork}}, {"func_8002C8CC", {kWork, 48u, 512u, 0u}}});
    call(kTalkerMain, kWork);
    advanced.push_back(calls_of("func_80032488").size());
  }
  EXPECT_EQ(advanced, (std::vector<size_t>{0, 0, 1}));
  EXPECT_EQ(peek32(kWork + 16), 0x80131824u);
  EXPECT_EQ(peek16(kWork + 344), 471u);
  EXPECT_EQ(peek16(kWork + 22), uint32_t(0xFFD8));
  EXPECT_EQ(peek32(kWork + 32), 0xFFD80000u);
}

// A reset request lets the behaviour run once more, then behaviour 0 runs
// from sub-state 0 on the next frame.
TEST_F(St05StreetFigureTest, TheBystandersResetComesAfterOneMoreRun) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  poke16(kWork + 872, 1);
  poke8(kWork + 10, 0);  // the fidget from its start
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{9, 1, 0}, {10, 1, 0}, {172, 1, 17}, {173, 1, peek8(kWork + 172)},
                                {350, 2, 0x4210}, {872, 2, 0}, {874, 2, 0}}}));
  expect_calls({{0x80117490u, {kWork}}});
  call(kBystanderClass, kWork);
  EXPECT_EQ(peek8(kWork + 172), 17u);  // the fidget ran
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 872), 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 17u);
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)), {{10, 1, 1}, {172, 1, 0}, {173, 1, 17}}}));
  expect_calls({{0x80117490u, {kWork}}});
  call(kBystanderClass, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// The fidget's pause is (random & 31) + 16 frames from the random word of
// the frame the fidget ended.
TEST_F(St05StreetFigureTest, TheFidgetPausesByTheRandomWord) {
  for (uint32_t r : {0u, 31u, 0x1234u, 0xFFFFu}) {
    SCOPED_TRACE(r);
    random = r;
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 1);
    poke8(kWork + 167, 0x80);
    poke8(kWork + 172, 17);  // the fidget's animation running
    poke8(kWork + 173, 17);
    poke16(kWork + 872, 0);  // no reset asked
    // The fidget stands again (animation 0, started as it differs from the
    // running 17) and pauses.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                                 {{10, 1, 2}, {172, 1, 0}, {350, 2, 0x4210}, {874, 2, r & 0xFFFF},
                                  {876, 2, (r & 31) + 16}}}));
    expect_calls({{"rand"}, {kFidget, {kWork}}, {"func_800322A8", {kWork, 0u, 0u}}});
    call(kBystanderMain, kWork);
    EXPECT_EQ(peek8(kWork + 10), 2u);
    EXPECT_EQ(peek16(kWork + 876), (r & 31) + 16);
  }
  // The pause ends when the timer goes below 0.
  poke16(kWork + 876, 0);
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 17}, {876, 2, 0xFFFF}});
  expect_calls({});
  call(kFidget, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 17u);
}

// The walk ends below a squared distance of 2048 from the mark; its event
// frames ask for sound 273.
TEST_F(St05StreetFigureTest, TheWalkEndsBelow2048Squared) {
  struct walk_case {
    int32_t dx, dz;
    bool arrived;
  };
  const walk_case cases[] = {{45, 4, true}, {32, 32, false}, {-32, 31, true}, {0, -46, false}};
  poke16(kWalkMark, 1000);
  poke16(kWalkMark + 4, 2000);
  for (const walk_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dz);
    import_calls.clear();
    poke8(kWork + 10, 2);
    put_svector(kWork + 68, 56, 0, 0);  // the set-off's speed, the others cleared
    poke16(kWork + 100, 32);            // and turn step
    poke8(kWork + 172, 1);
    poke8(kWork + 166, 1);
    poke16(kWork + 20, uint32_t(1000 + c.dx));
    poke16(kWork + 24, uint32_t(2000 + c.dz));
    expect_effect(kWork, c.arrived ? std::vector<field_value>{{10, 1, 3}, {68, 2, 0}, {172, 1, 0}}
                                   : std::vector<field_value>{});
    expect_calls({{"Sound_call", {273u, 0u, 0u}},
                  {"func_80031BEC", {kWork + 20, kWalkMark, 0x200u, 32u}},
                  {"func_8002FEA4", {kWork, 56u, 0u, 0u}}});
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.arrived ? 3u : 2u);
    EXPECT_EQ(peek16(kWork + 68), c.arrived ? 0u : 56u);
    ASSERT_EQ(calls_of("Sound_call").size(), 1u);
    EXPECT_EQ(calls_of("Sound_call")[0].args[0], 273u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 56u);
  }
}

// The walk to the mark sets off with animation 18 and waits 16 ticks past
// zero, then walks at 56 with animation 1 and a turn step of 32; arrived,
// it stands. The fidget past its pause does nothing.
TEST_F(St05StreetFigureTest, TheWalkSetsOffAfterItsWait) {
  poke8(kWork + 10, 0);
  poke8(kWork + 172, 5);
  poke16(kWork + 876, 0x5A5A);
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 18}, {876, 2, 16}});
  expect_calls({});
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 18u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 876), 16u);
  poke16(kWork + 100, 7);
  poke16(kWork + 68, 0);
  int ticks = 0;
  while (peek8(kWork + 10) == 1 && ticks < 40) {
    expect_effect(kWork,
                  ticks < 16
                      ? std::vector<field_value>{{876, 2, uint32_t(15 - ticks)}}
                      : std::vector<field_value>{
                            {10, 1, 2}, {68, 2, 56}, {100, 2, 32}, {172, 1, 1}, {876, 2, 0xFFFF}});
    expect_calls({});
    call(kWalk, kWork);
    ++ticks;
  }
  EXPECT_EQ(ticks, 17);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  EXPECT_EQ(peek16(kWork + 68), 56u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "no step while it sets off";
  for (const auto& b : {std::pair<uint32_t, uint32_t>{kWalk, 3}, {kFidget, 3}}) {
    import_calls.clear();
    poke8(kWork + 10, b.second);
    poke8(kWork + 172, 9);
    poke16(kWork + 876, 4);
    expect_effect(kWork, {});
    expect_calls({});
    call(b.first, kWork);
    EXPECT_EQ(peek8(kWork + 10), b.second);
    EXPECT_EQ(peek8(kWork + 172), 9u);
    EXPECT_EQ(peek16(kWork + 876), 4u);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The talker waits to be addressed: with the talk target elsewhere nothing
// happens; with this work it turns to the player next.
TEST_F(St05StreetFigureTest, TheTalkerWaitsToBeAddressed) {
  poke8(kWork + 8, 1);
  poke32(kTalkTarget, kWork + 960);
  poke8(kPlayerAction, 0);
  expect_effect(kWork, {});
  expect_calls({{"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kTalkTarget), kWork + 960);
  EXPECT_EQ(peek8(kPlayerAction), 0u);
  poke32(kTalkTarget, kWork);
  poke8(kPlayerFlags, 0x03);
  // The talk taken: no turn left (an eighth of the angle 0), the target
  // cleared, the player hidden and held for the talk, the camera point at
  // part 0 (3310, -90, -2690) 32 higher, aimed along the heading from the
  // player at the origin to the work, 3519 (the work lies at +x and -z),
  // plus 2048.
  expect_effect(kWork, {{8, 1, 2}, {100, 2, 0}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kPlayerFlags, 1, {{0, 1, 0x01}});
  expect_effect(kPlayerAction, 1, {{0, 1, 0x40}});
  expect_effect(kTalkPoint, 12, {{0, 4, 3310}, {4, 4, uint32_t(-90 - 32)}, {8, 4, uint32_t(-2690)}});
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x200u, 0x800u}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {0x80137F68u, 256u, 3519u + 2048u, 0u}},
                {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(kPlayerFlags), 0x01u);
  EXPECT_EQ(peek8(kPlayerAction), 0x40u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 2u) << "drawn either way";
}

// The turn to the mark: waits for the animation's last frame, then takes
// animation 16 and step 30 and turns on the same tick toward 0x80131858;
// a turn of 0 ends it (+10 = 2); the heading wraps at 4096.
TEST_F(St05StreetFigureTest, TheTurnToTheMarkWaitsForTheAnimationsEnd) {
  constexpr uint32_t kTurnToMark = 0x801176C0;
  for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x1D + 3 * i));
  poke8(kWork + 10, 0);
  poke8(kWork + 167, 0x7F);
  poke8(kWork + 172, 5);
  poke16(kWork + 86, 0xFF0);
  const std::vector<uint8_t> waiting = bytes(kWork, 960);
  import_calls.clear();
  expect_effect(kWork, {});
  expect_calls({});
  call(kTurnToMark, kWork);
  EXPECT_EQ(bytes(kWork, 960), waiting) << "the animation still runs";
  EXPECT_TRUE(calls_of("func_80031BEC").empty());

  poke8(kWork + 167, 0x80);
  turn = 0x20;
  expect_effect(kWork, {{10, 1, 1}, {86, 2, 0x010}, {100, 2, 30}, {172, 1, 16}});
  expect_calls({{"func_80031BEC", {kWork + 20, 0x80131858u, 0xFF0u, 30u}}});
  call(kTurnToMark, kWork);
  EXPECT_EQ(peek8(kWork + 172), 16u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 100), 30u);
  EXPECT_EQ(peek16(kWork + 86), 0x010u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  port_test::call_words a = calls_of("func_80031BEC")[0].args;
  EXPECT_EQ((std::vector<uint32_t>{a[0], a[1], a[2], a[3]}),
            (std::vector<uint32_t>{kWork + 20, 0x80131858, 0xFF0, 30}));

  poke16(kWork + 100, 12);
  turn = uint32_t(-0x30);
  import_calls.clear();
  expect_effect(kWork, {{86, 2, 0xFE0}});
  expect_calls({{"func_80031BEC", {kWork + 20, 0x80131858u, 0x010u, 12u}}});
  call(kTurnToMark, kWork);
  EXPECT_EQ(peek16(kWork + 86), 0xFE0u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 12u);
  EXPECT_EQ(peek8(kWork + 10), 1u);

  turn = 0;
  expect_effect(kWork, {{10, 1, 2}});
  expect_calls({{"func_80031BEC", {kWork + 20, 0x80131858u, 0xFE0u, 12u}}});
  call(kTurnToMark, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 86), 0xFE0u);

  const std::vector<uint8_t> turned = bytes(kWork, 960);
  import_calls.clear();
  expect_effect(kWork, {});
  expect_calls({});
  call(kTurnToMark, kWork);
  EXPECT_EQ(bytes(kWork, 960), turned);
  EXPECT_TRUE(import_calls.empty());
}

// The watcher binds the subtype's model only with a subtype; the set-up
// alone clears the head angle.
TEST_F(St05StreetFigureTest, TheWatcherBindsItsSubtypeAndKeepsItsHead) {
  constexpr uint32_t kWatchVector = 0x80137F58;  // the base of the point ahead
  also_writes(kWatchVector, 16);
  for (uint32_t subtype : {0u, 2u}) {
    SCOPED_TRACE(subtype);
    import_calls.clear();
    placed();
    poke8(kWork + 3, subtype);
    poke16(kWork + 850, 300);
    poke16(kWork + 84, 0x111);  // the x and z angles, cleared by the set-up
    poke16(kWork + 88, 0x222);
    // The set-up's fields, then the main routine's on the same tick: the
    // frame copies (the tilt cleared), the random word, the idle's
    // animation 0 and sub-state 1.
    std::vector<uint8_t> set_up = bytes(kWork, 960);
    for (uint32_t at : {84u, 85u, 88u, 89u}) set_up[at] = 0;
    expect_effect(kWork, merged({start_copies(set_up),
                                 {{0, 1, peek8(kWork) | 2u},
                                  {8, 4, 0x00010001},
                                  {16, 4, 0},
                                  {68, 4, 0},
                                  {72, 4, 0},
                                  {84, 2, 0},
                                  {88, 2, 0},
                                  {110, 2, 128},
                                  {120, 4, 0x80131814},
                                  {172, 1, 0},
                                  {173, 1, peek8(kWork + 172)},
                                  {176, 2, 128},
                                  {178, 2, 128},
                                  {344, 2, 538},
                                  {346, 2, 538},
                                  {348, 2, 538},
                                  {350, 2, 0x4210},
                                  {840, 2, 0},
                                  {842, 2, 0},
                                  {844, 4, 0},
                                  {850, 2, 0},
                                  {852, 4, peek32(kWork + 20)},
                                  {856, 4, peek32(kWork + 24)}}}));
    // The watch vector: the 16.16 place and the word after it.
    expect_effect(kWatchVector, 16, {{0, 4, peek32(kWork + 28)}, {4, 4, peek32(kWork + 32)},
                                     {8, 4, peek32(kWork + 36)}, {12, 4, peek32(kWork + 40)}});
    expect_calls({{0x80116A2Cu, {kWork}}});
    call(kWatcherClass, kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], subtype ? kWork + 3 : 0u);
    EXPECT_EQ(peek16(kWork + 850), 0u);
    EXPECT_EQ(peek16(kWork + 84), 0u);
    EXPECT_EQ(peek16(kWork + 88), 0u);
    EXPECT_EQ(peek16(kWork + 344), 538u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
  // Behaviour 0 leaves the head where tracking put it, and poses it.
  poke16(kWork + 850, 300);
  expect_effect(kWork, {{173, 1, 0}});  // the animation of the set-up's tick
  expect_effect(0x1F800132, 2, {{0, 2, 300}});  // the head's pose slot
  expect_calls({{0x80116B70u, {kWork}}});
  call(kWatcherClass, kWork);
  EXPECT_EQ(peek16(kWork + 850), 300u);
  EXPECT_EQ(peek16(0x1F800132), 300u);
}

// The head turns by the placement's step (0: no turn) toward the player
// from the body heading plus the head angle.
TEST_F(St05StreetFigureTest, TheWatcherTurnsItsHeadByThePlacementsStep) {
  for (uint32_t step : {0u, 24u}) {
    SCOPED_TRACE(step);
    import_calls.clear();
    poke8(kWork + 10, 0);
    poke16(kWork + 12, step);
    poke8(kWork + 15, 0);  // not the speaker
    poke16(kWork + 86, 4000);
    poke16(kWork + 850, 200);
    turn = step ? 4080 : 0;  // -16
    expect_effect(kWork, {{10, 1, 1}, {100, 2, step}, {172, 1, 0}, {850, 2, step ? 184u : 200u}});
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, (4000u + 200u) & 0xFFF, step}}});
    call(kTrack, kWork);
    const auto turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].args[2], (4000u + 200u) & 0xFFF);
    EXPECT_EQ(turns[0].args[3], step);
    EXPECT_EQ(peek16(kWork + 850), step ? 184u : 200u);
    EXPECT_EQ(peek16(kWork + 100), step);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

// In its second sub-state the head turns by the step the first one kept.
TEST_F(St05StreetFigureTest, TheWatchersHeadKeepsItsStep) {
  poke8(kWork + 10, 1);
  poke16(kWork + 12, 99);
  poke16(kWork + 100, 40);
  poke16(kWork + 86, 100);
  poke16(kWork + 850, 4090);
  turn = 12;
  expect_effect(kWork, {{850, 2, (4090u + 12u) & 0xFFF}});
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, (100u + 4090u) & 0xFFF, 40u}}});
  call(kTrack, kWork);
  const auto turns = calls_of("func_80031BEC");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].args[0], kWork + 20);
  EXPECT_EQ(turns[0].args[1], 0x800B51C4u);
  EXPECT_EQ(turns[0].args[2], (100u + 4090u) & 0xFFF);
  EXPECT_EQ(turns[0].args[3], 40u);
  EXPECT_EQ(peek16(kWork + 850), (4090u + 12u) & 0xFFF);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// As the speaker it asks for animation 8 on every frame of a raised text
// cue, and for 0 only at the last frame of the running animation.
TEST_F(St05StreetFigureTest, TheSpeakingWatcherTalksWhileTheTextCues) {
  struct speak_case {
    uint32_t marks, cue, control;
    uint32_t anim;
  };
  const speak_case cases[] = {
      {2, 0x20, 0, 8}, {2, 0x20, 0x80, 8}, {2, 0, 0x80, 0}, {2, 0, 0, 5}, {0, 0x20, 0x80, 5}};
  for (const speak_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.marks << " " << c.cue << " " << c.control);
    poke8(kWork + 10, 2);
    poke8(kWork + 15, c.marks);
    poke8(kTextCue, c.cue);
    poke8(kWork + 167, c.control);
    poke8(kWork + 172, 5);
    expect_effect(kWork, {{172, 1, c.anim}});
    expect_calls({});
    call(kTrack, kWork);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
  }
}

// The main routine poses the animation the behaviour left: a new request
// (the speaking watcher's 8 over the running 5) starts it at frame 0, the
// running one only advances. The frame's copies, colour and random word are
// its whole effect beside the request.
TEST_F(St05StreetFigureTest, TheWatchersFrameStartsANewAnimationOrAdvancesTheRunningOne) {
  struct pose_case {
    uint32_t cue;
    uint32_t anim;
    bool starts;
  };
  const pose_case cases[] = {{0x20, 8, true}, {0, 5, false}};
  for (const pose_case& c : cases) {
    SCOPED_TRACE(c.cue);
    placed();
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, uint8_t(0x31 + 7 * i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, uint8_t(0x91 + 5 * i));
    poke8(kWork + 9, 1);    // behaviour 1: the tracking
    poke8(kWork + 10, 2);   // past the head turn
    poke8(kWork + 15, 2);   // the speaker
    poke8(kWork + 167, 0);  // the running animation not at its last frame
    poke8(kWork + 172, 5);
    poke8(kWork + 173, 3);
    poke16(kWork + 850, 0x2C4);
    poke8(kTextCue, c.cue);
    random = 0x1234;
    std::vector<port_test::expected_call> calls = {{"rand"}, {kTrack, {kWork}}};
    if (c.starts) calls.push_back({"func_80032304", {kWork, 8, 0}});
    else calls.push_back({"func_80032538", {kWork}});
    calls.push_back({"func_8003346C", {kWork}});
    calls.push_back({"func_80051B68", {kWork, 3, 0xFFFFFFFFu, 0}});
    expect_calls(calls);
    std::vector<field_value> fields = {{172, 1, c.anim}, {173, 1, 5}, {350, 2, 0x4210},
                                       {842, 2, 0x1234}};
    for (uint32_t i = 0; i < 8; ++i) {
      fields.push_back({44 + i, 1, uint32_t(0x31 + 7 * i) & 0xFF});
      fields.push_back({52 + i, 1, uint32_t(0x31 + 7 * (8 + i)) & 0xFF});
      fields.push_back({60 + i, 1, uint32_t(0x31 + 7 * (16 + i)) & 0xFF});
      fields.push_back({92 + i, 1, uint32_t(0x91 + 5 * i) & 0xFF});
    }
    expect_effect(kWork, fields);
    expect_effect(0x1F800132, 2, {{0, 2, 0x2C4}});  // the head angle for the pose
    EXPECT_EQ(call(kWatcherMain, kWork), 0u);
  }
}

// The talker's set-up at its own entry: turn step 128, shown, bound, scale
// 471 and colour 0x4210, on the ground (also in 16.16), its type record,
// animation 0 held this tick; the rest of the work kept.
TEST_F(St05StreetFigureTest, TheTalkerSetUpStandsItOnTheGround) {
  fill_pattern(kWork, 960);
  poke8(kWork, 0x01);
  expect_effect(kWork, {{0, 1, 0x03},
                        {9, 1, 0},
                        {16, 4, 0x80131824},
                        {22, 2, 0xFFD8},
                        {32, 4, 0xFFD80000},
                        {100, 2, 128},
                        {110, 2, 0},
                        {120, 4, 0},
                        {176, 4, 0},
                        {344, 2, 471},
                        {346, 2, 471},
                        {348, 2, 471},
                        {350, 2, 0x4210}});
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0u, 0u}}});
  call(0x80117130, kWork);
  EXPECT_EQ(peek16(kWork + 100), 128u);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x01D701D7, 0x421001D7}));
  EXPECT_EQ(peek32(kWork + 176), 0u);
  EXPECT_EQ(peek16(kWork + 110), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), -40);
  EXPECT_EQ(peek32(kWork + 16), 0x80131824u);
  EXPECT_EQ(peek32(kWork + 32), 0xFFD80000u);
  const auto anim = calls_of("func_800322A8");
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{anim[0].args[0], anim[0].args[1], anim[0].args[2]}),
            (std::vector<uint32_t>{kWork, 0, 0}));
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 20), port_test::pattern_word(20) & 0xFFFF) << "x kept";
  EXPECT_EQ(peek8(kWork + 8), port_test::pattern_byte(8)) << "the state byte kept";
}

// The idle with talk animation: it stands (+172 = 0) and waits; the text's
// cue bit 0x20 starts animation 8; the animation's last frame stands again.
TEST_F(St05StreetFigureTest, TheIdleTalkBehaviourGesturesOnTheTextCue) {
  constexpr uint32_t kIdleTalk = 0x80116D10;
  fill_pattern(kWork, 960);
  poke8(kWork + 10, 0);
  poke8(kWork + 172, 3);
  poke8(kTextCue, 0xDF);
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  expect_calls({});
  call(kIdleTalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kTextCue, 0x20);
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}});
  expect_calls({});
  call(kIdleTalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 167, 0x7F);
  expect_effect(kWork, {});
  expect_calls({});
  call(kIdleTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "the gesture is not over";
  poke8(kWork + 167, 0x80);
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  expect_calls({});
  call(kIdleTalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 9), port_test::pattern_byte(9)) << "the behaviour byte kept";
  EXPECT_TRUE(import_calls.empty());
}

// The set-up by its own entry over what the last figure left, at a place
// off the origin: shown, bound, scale and colour, the point 16 units ahead
// asked for from its position and heading, the fields it clears, state 1,
// animation 0 started, and the main routine on the same tick (the
// previous position and rotation copied, the random word, behaviour 0's
// animation 0 started again as it differs from the one left in +173, the
// shadow). Nothing else of the work changes.
TEST_F(St05StreetFigureTest, TheBystandersSetUpByItsOwnEntry) {
  fill_pattern(kWork, 960);
  put_fields(kWork, {{0, 1, 0x40}, {8, 1, 0}, {20, 2, 1200}, {22, 2, uint16_t(-40)},
                     {24, 2, uint16_t(-3100)}, {28, 4, 1200u << 16 | 0x8000},
                     {32, 4, uint32_t(-40) << 16}, {36, 4, uint32_t(-3100) << 16 | 0x4000},
                     {86, 2, 0x30C}, {172, 1, 0x2D}, {872, 2, 0x5A00}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  random = 0x1234;
  std::vector<uint8_t> ahead_vector;
  answer_import("func_8002FFC4", [&](const port_test::import_call& c) {
    ahead_vector = bytes(c.args[1], 16);
    return 0u;
  });
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"func_8002FFC4", {kWork + 884, port_test::any_word, 0x30Cu, 256u}},
                {"func_800322A8", {kWork, 0u, 0u}},
                {"rand"},
                {kIdle, {kWork}},
                {"func_800322A8", {kWork, 0u, 0u}},
                {"func_8002C8CC", {kWork, 48u, 512u, 0u}}});
  call(kBystanderInit, kWork);

  std::vector<field_value> writes = {
      {0, 1, 0x42},        {8, 4, 1},           {16, 4, 0},          {68, 4, 0},
      {72, 4, 0},          {84, 2, 0},          {88, 2, 0},          {110, 2, 128},
      {120, 4, 0x8013184C}, {172, 1, 0},        {173, 1, 0x2D},      {176, 4, 0x00800080},
      {344, 2, 512},       {346, 2, 512},       {348, 2, 512},       {350, 2, 0x4210},
      {872, 2, 0},         {874, 2, 0x1234},    {876, 4, 0},
  };
  writes[1].value = 1 | 1u << 16;  // state 1, behaviour 0, sub-state 1 (the idle ran), +11 0
  auto copy = [&](uint32_t to, uint32_t from, uint32_t count, const std::vector<uint8_t>& src) {
    for (uint32_t i = 0; i < count; ++i) writes.push_back({to + i, 1, src[from + i]});
  };
  copy(884, 20, 8, before);  // the point ahead: the position, as the stand-in leaves it
  copy(44, 20, 8, before);   // previous position and 16.16 position
  copy(52, 28, 8, before);
  copy(60, 36, 8, before);
  std::vector<uint8_t> rotation = before;
  rotation[84] = rotation[85] = rotation[88] = rotation[89] = 0;
  copy(92, 84, 8, rotation);
  EXPECT_TRUE(writes_only(kWork, before, writes));

  EXPECT_EQ(ahead_vector, std::vector<uint8_t>(before.begin() + 28, before.begin() + 44));
  const auto ahead = calls_of("func_8002FFC4");
  ASSERT_EQ(ahead.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{ahead[0].args[0], ahead[0].args[2], ahead[0].args[3],
                                   ahead[0].args[4], ahead[0].args[5]}),
            (std::vector<uint32_t>{kWork + 884, 0x30C, 256, 0, 0}));
  std::vector<std::string> order;
  for (const port_test::import_call& c : import_calls) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"func_8002F9C4", "func_8002FFC4", "func_800322A8",
                                             "rand", "func_800322A8", "func_8002C8CC"}));
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  for (const port_test::import_call& c : calls_of("func_800322A8"))
    EXPECT_EQ((std::vector<uint32_t>{c.args[0], c.args[1], c.args[2]}),
              (std::vector<uint32_t>{kWork, 0, 0}));
  const auto shadow = calls_of("func_8002C8CC")[0];
  EXPECT_EQ((std::vector<uint32_t>{shadow.args[0], shadow.args[1], shadow.args[2], shadow.args[3]}),
            (std::vector<uint32_t>{kWork, 48, 512, 0}));
}

// The talker's message by its own entry: 74 once flag 1657 is set, else
// 72 while flag 1350 is set, else 70; the flags are only read.
TEST_F(St05StreetFigureTest, TheTalkersMessageFollowsTheFlags) {
  struct message_case {
    bool f1657, f1350;
    uint32_t message;
  };
  const message_case cases[] = {{true, true, 74}, {true, false, 74}, {false, true, 72},
                                {false, false, 70}};
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.message);
    set_flag(1657, c.f1657);
    set_flag(1350, c.f1350);
    const std::vector<uint8_t> flags = bytes(kFlagBytes, 512);
    if (c.f1657)
      expect_calls({{"Sce_flag_test", {1657u}}});
    else
      expect_calls({{"Sce_flag_test", {1657u}}, {"Sce_flag_test", {1350u}}});
    EXPECT_EQ(call(0x80117300), c.message);
    EXPECT_EQ(bytes(kFlagBytes, 512), flags);
  }
}

}  // namespace st05_street_figures_test
