// Stage 0E's and stage 14's scene: the director's five steps (the refused hold, the music
// wait, the first cut's set-up, the fade wait, the second cut's load and
// hand-over, the skip bit in every step), the two cuts' cues at their
// frames, and the face actor: set-up with its hold counter, the
// halfword-only walk, the poses' face script pairs by the event timer and
// the 42 x 51 face step, on stage 0E's and stage 14's copies of the actor.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace cast_room_test {

using namespace ruin_test;
using port_test::expected_call;

// Stage 0E's face script pairs, which the base fixture seeds.
constexpr uint32_t kPairsA = 0x8011024C, kPairsB = 0x80110270;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kTimer = 0x800C4C58;
constexpr uint32_t kMusicFade = 0x80098788, kCameraList = 0x800BC7F0;

class CastRoomTest : public RuinTest {
 protected:
  CastRoomTest() {
    load(&q5_st0e::kModule);
    for (const char* name : {"func_8001D854", "Obj_work_flag_change", "func_8001E6C0",
                             "func_8001EAE8", "func_8001EC0C", "func_8001F070", "func_8001D58C",
                             "func_8001F1DC", "func_800322A8", "func_80032488", "func_8002D320"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8002D404", [](const port_test::import_call& c) { return 0x1000 + c.args[0]; });
    fill(kEvent, 168, 0);
    poke8(kMusicFade, 0);
    poke16(kFadeWord, 0);
    actor = take(kPool1444, 2, 5);
    for (uint32_t n = 0; n < 9; ++n) {
      poke32(kPairsA + 4 * n, pair_a(n));
      poke32(kPairsB + 4 * n, pair_b(n));
    }
  }
  void put_halves(uint32_t a, std::initializer_list<uint32_t> halves) {
    for (uint32_t h : halves) {
      poke16(a, h);
      a += 2;
    }
  }
  static uint32_t pair_a(uint32_t n) { return 0x80180000 + 0x40 * n; }
  static uint32_t pair_b(uint32_t n) { return 0x80181000 + 0x40 * n; }
  uint32_t step() { return peek8(kEvent + 5); }
  uint32_t scene_flags() { return peek8(kEvent + 10); }
  // The face script pair last started on the actor (its channel A script).
  uint32_t pair() { return (peek32(actor + 1280 + 12) - 0x80180000) / 0x40; }

  uint32_t hold = 0, reading = 0, skip = 0;
  uint32_t actor = 0;
};

// A stage's copy of the scene director and its cut cues, with the tables
// and the second cut's file it names.
struct director_copy {
  const char* name;
  const port::module_def* module;
  uint32_t director, cut1, cut2;
  uint32_t spawn_a, spawn_b, keys_cut1, keys_cut2, cut1_rec, cut2_rec, second_file;
};
void PrintTo(const director_copy& c, std::ostream* os) { *os << c.name; }
const director_copy kDirectors[] = {
    {"q5_st0e", &q5_st0e::kModule, 0x801005A0, 0x801009AC, 0x80100AC0, 0x8010FF50, 0x8010FF64,
     0x8010FF78, 0x8010FFC8, 0x80110118, 0x80110128, 0x20000016},
    {"q5_st14", &q5_st14::kModule, 0x80100784, 0x80100B88, 0x80100C9C, 0x80115094, 0x801150A8,
     0x801150BC, 0x8011510C, 0x80115214, 0x80115224, 0x2001000C},
};

class CastDirectorTest : public CastRoomTest, public testing::WithParamInterface<director_copy> {
 protected:
  CastDirectorTest()
      : copy(GetParam()), kDirector(copy.director), kCut1(copy.cut1), kCut2(copy.cut2) {
    load(copy.module);
    // The director hides and shows the player (its flags byte) and starts
    // the cut's event camera list.
    writes_player_state();
    also_writes(0x800BC7F0, 4);
  }

  // One frame of the director: its calls and its whole effect on the event.
  void frame(std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kEvent, std::move(fields));
    call(kDirector, kEvent);
  }

  const director_copy& copy;
  const uint32_t kDirector, kCut1, kCut2;
};

// A stage's copy of the face actor: its routines and its tables. Stage
// 14's face start takes the work before the block.
struct actor_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, setup, walk, pose16, pose17, pose18, pose20, start, step;
  uint32_t behaviours, pairs_a, pairs_b;
  bool start_takes_work;
};
void PrintTo(const actor_copy& c, std::ostream* os) { *os << c.name; }
const actor_copy kActors[] = {
    {"q5_st0e", &q5_st0e::kModule, 0x80100B38, 0x80100BAC, 0x80100CA8, 0x80100D88, 0x80100E00,
     0x80100EE8, 0x80100F50, 0x80101090, 0x801010D8, 0x80110150, 0x8011024C, 0x80110270, false},
    {"q5_st14", &q5_st14::kModule, 0x8010E03C, 0x8010E0B0, 0x8010E1AC, 0x8010E28C, 0x8010E304,
     0x8010E3EC, 0x8010E454, 0x8010E594, 0x8010E5DC, 0x80115C58, 0x80115D54, 0x80115D78, true},
};

class CastActorTest : public CastRoomTest, public testing::WithParamInterface<actor_copy> {
 protected:
  CastActorTest()
      : copy(GetParam()),
        kActorMain(copy.main),
        kSetup(copy.setup),
        kWalk(copy.walk),
        kPose16(copy.pose16),
        kPose17(copy.pose17),
        kPose18(copy.pose18),
        kPose20(copy.pose20),
        kStep(copy.step),
        kBehaviours(copy.behaviours) {
    load(copy.module);
    for (uint32_t n = 0; n < 9; ++n) {
      poke32(copy.pairs_a + 4 * n, pair_a(n));
      poke32(copy.pairs_b + 4 * n, pair_b(n));
    }
  }
  void face_start(uint32_t block, uint32_t n) {
    if (copy.start_takes_work)
      call(copy.start, actor, block, n);
    else
      call(copy.start, block, n);
  }

  // One call on the actor: its calls and its whole effect on the actor.
  void stated(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(actor, std::move(fields));
    call(routine, actor);
  }
  // Face script pair n started on the channels' block (+1280): channel A's
  // cell +0, shown +2 (none) and index +4, channel B's at +6, +8 and +10,
  // and the two scripts.
  static std::vector<field_value> started(uint32_t n) {
    return {{1280, 2, 0},      {1282, 2, 0xFFFF}, {1284, 2, 0},         {1286, 2, 0},
            {1288, 2, 0xFFFF}, {1290, 2, 0},      {1292, 4, pair_a(n)}, {1296, 4, pair_b(n)}};
  }
  static void add(std::vector<field_value>& to, const std::vector<field_value>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // What the set-up writes each frame, pair 0 started, with its facing and
  // the hold counter it leaves.
  static std::vector<field_value> set_up(uint32_t facing, uint32_t hold) {
    std::vector<field_value> f = {{0, 1, 2},    {13, 1, hold}, {84, 2, 0},   {86, 2, facing},
                                  {88, 2, 0},   {10, 1, 0},    {344, 4, 0x02000200},
                                  {348, 4, 0x00000200},        {267, 1, 0},  {279, 1, 0},
                                  {323, 1, 255}, {327, 1, 255}, {331, 1, 255}, {335, 1, 255}};
    for (uint32_t k = 0; k < 24; ++k) f.push_back({390 + 8 * k, 2, k == 21 ? 0xC210u : 0x4210u});
    add(f, started(0));
    return f;
  }

  const actor_copy& copy;
  const uint32_t kActorMain, kSetup, kWalk, kPose16, kPose17, kPose18, kPose20, kStep;
  const uint32_t kBehaviours;
};

TEST_P(CastDirectorTest, TheDirectorsFiveSteps) {
  poke32(kCameraList, 0x12345678);
  const uint32_t player = 0x800B51B0;
  // Every step ends with the skip check; steps 1 to 4 run the event camera
  // and timers before it.
  const expected_call ask_skip{"func_8001DE84", {}};
  const expected_call camera{"func_8001EC0C", {}}, timers{"func_8001F070", {}};
  // A refused hold waits.
  for (int i = 0; i < 2; ++i) frame({{"func_80042238", {player}}, ask_skip}, {});
  EXPECT_EQ(step(), 0u);
  hold = 1;
  frame({{"func_80042238", {player}}, {"func_8001D854", {16u}}, ask_skip}, {{5, 1, 1}});

  poke8(kMusicFade, 1);
  frame({ask_skip}, {});
  poke8(kMusicFade, 0);
  poke8(kPlayer, 0x07);
  poke32(kEvent + 12, 99);
  // The player neither alive nor drawn; the first cut's camera path.
  expect_effect(kPlayer, 1, {{0, 1, 0x04}});
  expect_effect(kCameraList, 4, {{0, 4, copy.keys_cut1}});
  frame({{"Obj_work_flag_change", {86u, 5u}},
         {"Obj_work_flag_change", {40u, 128u}},
         {"func_8001E6C0", {0u, 0u, 0u}},
         {"func_8001EAE8", {copy.spawn_a}},
         {"func_8001EAE8", {copy.spawn_b}},
         camera,
         timers,
         ask_skip},
        {{5, 1, 2}, {10, 1, 2}, {12, 4, 0}, {164, 4, copy.cut1_rec}});
  EXPECT_EQ(peek8(kPlayer), 0x04u);
  EXPECT_EQ(peek32(kCameraList), copy.keys_cut1);

  poke16(kFadeWord, 3);  // a fade started elsewhere
  frame({camera, timers, ask_skip}, {});
  poke16(kFadeWord, 0);
  frame({camera, timers, ask_skip}, {{5, 1, 3}});

  frame({{"func_8001D58C", {copy.second_file}}, {"func_80017C30", {1u}}, camera, timers, ask_skip},
        {{5, 1, 4}});

  const expected_call reads{"func_8001D878", {}};
  frame({reads, camera, timers, ask_skip}, {});  // not reading yet
  reading = 0x20;
  poke16(kFadeWord, 1);
  frame({reads, camera, timers, ask_skip}, {});  // reading, but the fade runs
  poke16(kFadeWord, 0);
  poke8(kEvent + 4, 6);
  poke8(kEvent + 10, 0xFE);
  expect_effect(kCameraList, 4, {{0, 4, copy.keys_cut2}});  // the second cut's path
  frame({reads, {"func_8001F1DC", {}}, camera, timers, ask_skip},
        {{4, 1, 7}, {5, 1, 0}, {10, 1, 2}, {164, 4, copy.cut2_rec}});
  EXPECT_EQ(peek32(kCameraList), copy.keys_cut2);
}

// START held: bit 0 in every step, and the steps still all run.
TEST_P(CastDirectorTest, ASkipRequestSetsTheBitInEveryStep) {
  hold = 1;
  reading = 0x20;
  skip = 1;
  const expected_call ask_skip{"func_8001DE84", {}};
  const expected_call camera{"func_8001EC0C", {}}, timers{"func_8001F070", {}};
  const struct {
    std::vector<expected_call> calls;
    std::vector<field_value> fields;
  } steps[] = {
      {{{"func_80042238", {0x800B51B0u}}, {"func_8001D854", {16u}}, ask_skip},
       {{5, 1, 1}, {10, 1, 1}}},
      {{{"Obj_work_flag_change", {86u, 5u}},
        {"Obj_work_flag_change", {40u, 128u}},
        {"func_8001E6C0", {0u, 0u, 0u}},
        {"func_8001EAE8", {copy.spawn_a}},
        {"func_8001EAE8", {copy.spawn_b}},
        camera,
        timers,
        ask_skip},
       {{5, 1, 2}, {10, 1, 3}, {164, 4, copy.cut1_rec}}},
      {{camera, timers, ask_skip}, {{5, 1, 3}, {10, 1, 1}}},
      {{{"func_8001D58C", {copy.second_file}}, {"func_80017C30", {1u}}, camera, timers, ask_skip},
       {{5, 1, 4}, {10, 1, 1}}},
      {{{"func_8001D878", {}}, {"func_8001F1DC", {}}, camera, timers, ask_skip},
       {{4, 1, 1}, {5, 1, 0}, {10, 1, 1}, {164, 4, copy.cut2_rec}}},
  };
  poke8(kPlayer, 0x07);
  for (const auto& s : steps) {
    SCOPED_TRACE(step());
    poke8(kEvent + 10, 0);
    // The first cut's set-up hides the player and starts its camera path,
    // the hand-over the second cut's.
    const size_t i = size_t(&s - steps);
    if (i == 1) {
      expect_effect(kPlayer, 1, {{0, 1, 0x04}});
      expect_effect(kCameraList, 4, {{0, 4, copy.keys_cut1}});
    }
    if (i == 4) expect_effect(kCameraList, 4, {{0, 4, copy.keys_cut2}});
    frame(s.calls, s.fields);
  }
}

// Cut 1 over its frames: the actor's behaviours at 5, 67, 141, the
// footsteps at 9, 25, 41, 57, 72, 85, the cut's object removed at 205.
TEST_P(CastDirectorTest, TheFirstCutsCuesFallOnTheirFrames) {
  const uint32_t gone = take(kPool80, 9);
  poke32(kEvent + 36, actor);
  poke32(kEvent + 40, gone);
  also_writes_works_listed(kEvent + 36, 2);  // the cut directs the event's cast
  std::vector<std::vector<uint32_t>> behaviours;
  std::vector<uint32_t> steps, removed;
  for (uint32_t f = 0; f < 260; ++f) {
    poke32(kEvent + 16, f);
    poke8(actor + 9, 0xEE);
    poke8(actor + 10, 0x77);
    poke8(kEvent + 10, 3);
    poke8(gone + 8, 1);
    const size_t before = sounds().size();
    const bool footstep = f == 9 || f == 25 || f == 41 || f == 57 || f == 72 || f == 85;
    if (footstep)
      expect_calls({{"Sound_call2", {144u, actor + 20}}});
    else
      expect_calls({});
    // At 205 only bit 0 of the scene flags stays, and the cut's object is
    // set to its removal; at 5, 67 and 141 the actor takes behaviours 1, 2
    // and 3 at sub-state 0.
    expect_effect(kEvent,
                  f == 205 ? std::vector<field_value>{{10, 1, 1}} : std::vector<field_value>{});
    if (f == 205) expect_effect(gone, {{8, 1, 2}});
    if (f == 5 || f == 67 || f == 141)
      expect_effect(actor, {{9, 2, f == 5 ? 1u : f == 67 ? 2u : 3u}});
    call(kCut1, kEvent);
    if (peek8(actor + 9) != 0xEE) behaviours.push_back({f, peek8(actor + 9), peek8(actor + 10)});
    if (sounds().size() != before) steps.push_back(f);
    if (peek8(gone + 8) != 1) {
      removed.push_back(f);
      EXPECT_EQ(peek8(gone + 8), 2u);
      EXPECT_EQ(scene_flags(), 1u);
    } else {
      EXPECT_EQ(scene_flags(), 3u);
    }
  }
  EXPECT_EQ(behaviours, (std::vector<std::vector<uint32_t>>{{5, 1, 0}, {67, 2, 0}, {141, 3, 0}}));
  EXPECT_EQ(steps, (std::vector<uint32_t>{9, 25, 41, 57, 72, 85}));
  EXPECT_EQ(sounds()[0], (std::vector<uint32_t>{144, actor + 20}));
  EXPECT_EQ(removed, (std::vector<uint32_t>{205}));

  for (uint32_t f : {29u, 30u, 31u}) {
    poke32(kEvent + 16, f);
    poke8(actor + 9, 0xEE);
    if (f == 30) expect_effect(actor, {{9, 2, 4}});  // behaviour 4, sub-state 0
    call(kCut2, kEvent);
    EXPECT_EQ(peek8(actor + 9), f == 30 ? 4u : 0xEEu);
  }
}

TEST_P(CastDirectorTest, ACueThroughAnEmptyCastSlotWritesNothing) {
  const std::vector<uint32_t> low = words(0, 4);
  for (uint32_t f : {5u, 67u, 141u, 205u}) {
    poke32(kEvent + 16, f);
    call(kCut1, kEvent);
  }
  poke32(kEvent + 16, 30);
  call(kCut2, kEvent);
  EXPECT_EQ(words(0, 4), low);
}

// The set-up runs every frame while the behaviour stays 0: the hold
// counter grows, and the animation advances only in the frame after it
// wraps to 0.
TEST_P(CastActorTest, TheSetUpRepeatsAndItsHoldCounterWraps) {
  poke32(kBehaviours, kSetup);
  poke8(actor + 3, 1);
  poke32(actor + 136, 0x80170000);
  poke8(actor + 13, 253);
  std::vector<uint32_t> holds, advanced;
  for (uint32_t i = 0; i < 4; ++i) {
    const size_t before = calls_of("func_80032488").size();
    const uint32_t hold_after = (254 + i) & 0xFF;
    // The set-up (by the table), the animation only once the hold is 0,
    // then both channels step to entry 1 of pair 0 (cell 0 of the unseeded
    // scripts) and show it.
    std::vector<expected_call> calls = {{kSetup, {actor}}};
    if (hold_after == 0) calls.push_back({"func_80032488", {actor}});
    calls.insert(calls.end(), {{"func_8002D404", {0u, 42u, 51u, 6u}},
                               {"func_8002D320", {0x80170000u, 0x00110010u, 0x1000u}},
                               {"func_8002D404", {0u, 42u, 51u, 6u}},
                               {"func_8002D320", {0x80170000u, 0x00130012u, 0x1000u}}});
    std::vector<field_value> f = set_up(2048, hold_after);
    add(f, {{1280, 2, 0}, {1282, 2, 0}, {1284, 2, 1}, {1286, 2, 0}, {1288, 2, 0}, {1290, 2, 1}});
    stated(kActorMain, calls, f);
    holds.push_back(peek8(actor + 13));
    advanced.push_back(calls_of("func_80032488").size() - before);
  }
  EXPECT_EQ(holds, (std::vector<uint32_t>{254, 255, 0, 1}));
  EXPECT_EQ(advanced, (std::vector<uint32_t>{0, 0, 1, 0}));
  EXPECT_EQ(peek16(actor + 390), 0x4210u);
  EXPECT_EQ(peek16(actor + 390 + 8 * 20), 0x4210u);
  EXPECT_EQ(peek16(actor + 558), 0xC210u);
  EXPECT_EQ(peek16(actor + 390 + 8 * 23), 0x4210u);
  EXPECT_EQ(words(actor + 344, 2), (std::vector<uint32_t>{0x02000200, 0x00000200}));
  EXPECT_EQ(peek_s16(actor + 86), 2048);
  EXPECT_EQ(peek8(actor) & 2, 2u);
  EXPECT_EQ(pair(), 0u);
  EXPECT_EQ(peek32(actor + 1296), pair_b(0));
  const std::pair<uint32_t, uint32_t> parts[] = {{267, 0},   {279, 0},   {323, 255},
                                                 {327, 255}, {331, 255}, {335, 255}};
  for (const auto& [at, v] : parts) EXPECT_EQ(peek8(actor + at), v) << at;
  EXPECT_EQ(args_of("func_8002F9C4", 2)[0], (std::vector<uint32_t>{actor, 0}));
  EXPECT_EQ(args_of("func_800322A8", 3)[0], (std::vector<uint32_t>{actor, 0, 0}));
  poke8(actor + 3, 0);
  stated(kSetup, {{"func_8002F9C4", {actor, 0u}}, {"func_800322A8", {actor, 0u, 0u}}},
         set_up(3072, 2));
  EXPECT_EQ(peek_s16(actor + 86), 3072);
}

// The walk moves only the halfword position, 3 a frame along the
// subtype's axis; the previous-frame blocks follow.
TEST_P(CastActorTest, TheWalkMovesOnlyTheHalfwordPosition) {
  for (uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    fill(actor, 120, 0);
    poke8(actor + 3, subtype);
    poke8(actor + 13, 9);
    put_svector(actor + 20, 100, -20, 300);
    put_words(actor + 28, {100 << 16, 0, 300 << 16, 0});
    poke16(actor + 86, 512);
    forget_calls();
    for (uint32_t n = 1; n <= 4; ++n) {
      // Each frame 3 along the axis, the previous-frame blocks equal to the
      // current ones; the first frame also starts animation 2.
      const uint32_t x = subtype == 0 ? 100 + 3 * n : 100, z = subtype == 0 ? 300 : 300 + 3 * n;
      std::vector<field_value> f = {{20, 2, x},           {24, 2, z},
                                    {44, 2, x},           {46, 2, uint32_t(-20) & 0xFFFF},
                                    {48, 2, z},           {50, 2, 0},
                                    {52, 4, 100u << 16},  {56, 4, 0},
                                    {60, 4, 300u << 16},  {64, 4, 0},
                                    {92, 4, 512u << 16},  {96, 4, 0}};
      if (n == 1) {
        add(f, {{13, 1, 0}, {10, 1, 1}});
        stated(kWalk, {{"func_800322A8", {actor, 2u, 0u}}}, f);
      } else {
        stated(kWalk, {}, f);
      }
    }
    EXPECT_EQ(args_of("func_800322A8", 3), (std::vector<std::vector<uint32_t>>{{actor, 2, 0}}));
    EXPECT_EQ(peek8(actor + 13), 0u);
    EXPECT_EQ(peek_s16(actor + 20), subtype == 0 ? 112 : 100);
    EXPECT_EQ(peek_s16(actor + 24), subtype == 0 ? 300 : 312);
    EXPECT_EQ(peek32(actor + 28), 100u << 16);
    EXPECT_EQ(peek32(actor + 36), 300u << 16);
    EXPECT_EQ(words(actor + 44, 4), words(actor + 20, 4));
    EXPECT_EQ(words(actor + 52, 4), words(actor + 28, 4));
    EXPECT_EQ(peek_s16(actor + 94), 512);
  }
}

// The poses' face pairs by the event timer, each in the frame in which
// the timer equals its value.
TEST_P(CastActorTest, ThePosesStartTheirFacePairsAtTheirTimes) {
  const struct {
    uint32_t routine, anim;
    std::vector<std::pair<int32_t, uint32_t>> at;  // (timer, pair), 99: none
    uint32_t entry_pair;
  } poses[] = {
      {kPose16, 16, {{74, 99}, {75, 1}, {76, 99}}, 99},
      {kPose17, 17, {{191, 2}, {201, 3}, {205, 4}, {204, 99}}, 99},
      {kPose18, 18, {{75, 99}}, 5},
      {kPose20, 20, {{30, 6}, {160, 6}, {70, 7}, {124, 7}, {90, 8}, {140, 8}, {31, 99}}, 8},
  };
  for (const auto& p : poses) {
    SCOPED_TRACE(p.anim);
    poke8(actor + 10, 0);
    poke32(actor + 1280 + 12, pair_a(9));
    poke32(kTimer, 0);
    forget_calls();
    {
      std::vector<field_value> f = {{10, 1, 1}};
      if (p.anim == 17) add(f, {{327, 1, 0}, {323, 1, 0}, {279, 1, 255}, {267, 1, 255}});
      if (p.anim == 20)
        add(f, {{86, 2, 256}, {331, 1, 255}, {327, 1, 255}, {335, 1, 255}, {323, 1, 255},
                {267, 1, 0}, {279, 1, 0}});
      if (p.entry_pair != 99) add(f, started(p.entry_pair));
      stated(p.routine, {{"func_800322A8", {actor, p.anim, 0u}}}, f);
    }
    EXPECT_EQ(peek8(actor + 10), 1u);
    EXPECT_EQ(args_of("func_800322A8", 3), (std::vector<std::vector<uint32_t>>{{actor, p.anim, 0}}));
    EXPECT_EQ(pair(), p.entry_pair == 99 ? 9u : p.entry_pair);
    for (const auto& [t, n] : p.at) {
      SCOPED_TRACE(t);
      poke32(actor + 1280 + 12, pair_a(9));
      poke32(kTimer, uint32_t(t));
      std::vector<field_value> f;
      if (n != 99) f = started(n);
      if (p.anim == 17 && t == 205) add(f, {{335, 1, 0}, {331, 1, 0}});
      stated(p.routine, {}, f);
      EXPECT_EQ(pair(), n == 99 ? 9u : n);
    }
  }
}

TEST_P(CastActorTest, PosePartsAndFacings) {
  const struct {
    uint32_t routine, subtype;
    int32_t facing;  // -1: unchanged
    std::vector<std::pair<uint32_t, uint32_t>> parts;
  } cases[] = {
      {kPose17, 0, -1, {{327, 0}, {323, 0}, {279, 255}, {267, 255}, {335, 7}, {331, 7}}},
      {kPose20, 0, 256, {{331, 255}, {327, 255}, {335, 255}, {323, 255}, {267, 0}, {279, 0}}},
      {kPose20, 1, 1024, {{331, 255}, {327, 255}, {335, 255}, {323, 255}, {267, 0}, {279, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine + c.subtype);
    for (uint32_t at : {267u, 279u, 323u, 327u, 331u, 335u}) poke8(actor + at, 7);
    poke8(actor + 3, c.subtype);
    poke8(actor + 10, 0);
    poke16(actor + 86, 77);
    poke32(kTimer, 0);
    std::vector<field_value> f = {{10, 1, 1}};
    for (const auto& [at, v] : c.parts) f.push_back({at, 1, v});
    if (c.facing >= 0) {
      f.push_back({86, 2, uint32_t(c.facing)});
      add(f, started(8));
    }
    stated(c.routine, {{"func_800322A8", {actor, c.routine == kPose17 ? 17u : 20u, 0u}}}, f);
    EXPECT_EQ(peek_s16(actor + 86), c.facing < 0 ? 77 : c.facing);
    for (const auto& [at, v] : c.parts) EXPECT_EQ(peek8(actor + at), v) << at;
  }
  // Pose 17 at 205 shows parts 19 and 20.
  poke32(kTimer, 205);
  {
    std::vector<field_value> f = started(4);
    add(f, {{335, 1, 0}, {331, 1, 0}});
    stated(kPose17, {}, f);
  }
  EXPECT_EQ(peek8(actor + 331), 0u);
  EXPECT_EQ(peek8(actor + 335), 0u);
}

// The stage's start entry takes (block, n); the 42 x 51 step shifts part 16
// from 17 and part 18 from 19 to the cell of 6 columns, only on a change.
TEST_P(CastActorTest, TheFaceStepOn42By51Cells) {
  const uint32_t block = actor + 1280, a = 0x80180000 + 0x40 * 3, b = 0x80181000 + 0x40 * 3;
  put_halves(a, {4, 9, 0x7FFF});
  put_halves(b, {7, 0x3FFF});
  poke32(actor + 136, 0x80170000);
  expect_calls({});
  expect_effect(actor, started(3));
  face_start(block, 3);
  EXPECT_EQ(peek32(block + 12), a);
  EXPECT_EQ(peek32(block + 16), b);
  EXPECT_EQ(peek_s16(block + 2), -1);
  EXPECT_EQ(peek_s16(block + 8), -1);
  // Channel A (4, 9, restart) shows 9, 4, 9; channel B (7, hold) shows 7
  // once and then keeps it.
  expect_calls({{"func_8002D404", {9u, 42u, 51u, 6u}},
                {"func_8002D320", {0x80170000u, 0x00110010u, 0x1009u}},
                {"func_8002D404", {7u, 42u, 51u, 6u}},
                {"func_8002D320", {0x80170000u, 0x00130012u, 0x1007u}}});
  expect_effect(actor, {{1280, 2, 9}, {1282, 2, 9}, {1284, 2, 1},
                        {1286, 2, 7}, {1288, 2, 7}, {1290, 2, 0}});
  call(kStep, actor, block);
  expect_calls({{"func_8002D404", {4u, 42u, 51u, 6u}},
                {"func_8002D320", {0x80170000u, 0x00110010u, 0x1004u}}});
  expect_effect(actor, {{1280, 2, 4}, {1282, 2, 4}, {1284, 2, 0}});
  call(kStep, actor, block);
  expect_calls({{"func_8002D404", {9u, 42u, 51u, 6u}},
                {"func_8002D320", {0x80170000u, 0x00110010u, 0x1009u}}});
  expect_effect(actor, {{1280, 2, 9}, {1282, 2, 9}, {1284, 2, 1}});
  call(kStep, actor, block);
  EXPECT_EQ(args_of("func_8002D404", 4),
            (std::vector<std::vector<uint32_t>>{{9, 42, 51, 6}, {7, 42, 51, 6}, {4, 42, 51, 6},
                                                {9, 42, 51, 6}}));
  EXPECT_EQ(args_of("func_8002D320", 3)[0], (std::vector<uint32_t>{0x80170000, 0x00110010, 0x1009}));
  EXPECT_EQ(args_of("func_8002D320", 3)[1], (std::vector<uint32_t>{0x80170000, 0x00130012, 0x1007}));
}

INSTANTIATE_TEST_SUITE_P(Copies, CastDirectorTest, testing::ValuesIn(kDirectors),
                         [](const testing::TestParamInfo<director_copy>& i) {
                           return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Copies, CastActorTest, testing::ValuesIn(kActors),
                         [](const testing::TestParamInfo<actor_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace cast_room_test
