// Stage 17's event-scene cast: the three forms of face channels (byte,
// halfword, duration pairs) with their hold, loop and restart, and the
// actors' cues on the event timeline: actor 1's signals, actor 2's count,
// actor 4 at step 30, actor 6's holds, actor 10's waits, actor 12 only in
// sub-cut 2, actor 13's versions by cut, actor 11's hold and cues.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_cast_test {

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kModel = 0x80170000;
constexpr uint32_t kScripts = 0x80171000;  // script k at kScripts + 0x40 k
constexpr uint32_t kSubCut = 0x800C4C51;
constexpr uint32_t kCut = 0x800C4C50;
constexpr uint32_t kStepTimer = 0x800C4C58;
constexpr uint32_t kSignal = 0x800C4C4F;

constexpr uint32_t kPartsA1 = 0x00110010, kPartsB1 = 0x00130012;

uint32_t script(uint32_t k) { return kScripts + 0x40 * k; }

class St17CastTest : public st17_fixture::St17Test {
 protected:
  St17CastTest() {
    also_writes(kSignal, 1);  // the event state's signal byte +7
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002FEA4"});
    // The packed offset of a cell is the cell itself here.
    answer_import("func_8002D404", [](const port_test::import_call& c) { return c.args[0]; });
    record({"func_8002D320"});
    as_allocated(kWork, true);
    poke32(kWork + 136, kModel);
  }
  // Table entries 0..15 name scripts 0..15.
  void tables(std::initializer_list<uint32_t> ts) {
    for (uint32_t t : ts)
      for (uint32_t k = 0; k < 16; ++k) poke32(t + 4 * k, script(k));
  }
  void timeline(uint32_t sub, int32_t t) {
    poke8(kSubCut, sub);
    poke32(kStepTimer, uint32_t(t));
  }
  // The cells applied since the last call, as {parts, cell}.
  std::vector<std::pair<uint32_t, uint32_t>> applied() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.emplace_back(c.args[1], c.args[2]);
    }
    import_calls.clear();
    return out;
  }
  using applied_list = std::vector<std::pair<uint32_t, uint32_t>>;
};

// Actor 1's byte channels: {3, 126} holds 3 applied once; {4, 127} shows 4
// every step without applying it again; a start again of the same script
// applies its cell again; of two starts in a frame the second counts.
TEST_F(St17CastTest, ByteChannelsHoldLoopAndRestart) {
  tables({0x8011B5A4, 0x8011B5B4});
  put_words(script(1), {0x00007E03});  // 3, 126
  put_words(script(2), {0x00007F04});  // 4, 127
  put_words(script(3), {0x7E030201});  // 1, 2, 3, 126
  call(0x80106E94, kBlock, 1);
  call(0x80106EBC, kBlock, 2);
  for (int i = 0; i < 3; ++i) call(0x80106EE4, kWork, kBlock);
  EXPECT_EQ(applied(), (applied_list{{kPartsA1, 3}, {kPartsB1, 4}}));
  EXPECT_EQ(peek8(kBlock + 15), 4u);
  EXPECT_EQ(peek8(kBlock + 16), 4u);
  call(0x80106E94, kBlock, 1);
  call(0x80106EE4, kWork, kBlock);
  EXPECT_EQ(applied(), (applied_list{{kPartsA1, 3}})) << "the start forgets the shown cell";
  call(0x80106E94, kBlock, 2);
  call(0x80106E94, kBlock, 3);
  for (int i = 0; i < 4; ++i) call(0x80106EE4, kWork, kBlock);
  EXPECT_EQ(applied(), (applied_list{{kPartsA1, 2}, {kPartsA1, 3}}));
  EXPECT_EQ(peek32(kBlock + 4), script(3));
}

// Actor 13's halfword channels on face 3: one table for both channels.
TEST_F(St17CastTest, HalfwordChannelsOfActor13ShareOneScript) {
  tables({0x8011BC88});
  put_halves(script(5), {7, 0x3FFF});
  call(0x8010A364, kBlock, 5);
  EXPECT_EQ(peek32(kBlock + 12), script(5));
  EXPECT_EQ(peek32(kBlock + 16), script(5));
  call(0x8010A3A8, kWork, kBlock);
  call(0x8010A3A8, kWork, kBlock);
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{42, 42}));
  EXPECT_EQ(args_of("func_8002D404", 2), (std::vector<uint32_t>{64, 64}));
  EXPECT_EQ(args_of("func_8002D404", 3), (std::vector<uint32_t>{6, 6}));
  EXPECT_EQ(applied(), (applied_list{{kPartsA1, 7}, {kPartsB1, 7}}));
}

// Duration pairs: {5, 2, 6, 0, 126} shows 5 for three steps, then 6 and
// keeps it; {5, 0, 6, 0, 127} applies 5 and 6 in turn on every step.
TEST_F(St17CastTest, DurationPairsCountFramesEndAndLoop) {
  const struct {
    uint32_t actor_table_a, actor_table_b, start_a, start_b, step, parts_a, parts_b;
  } actors[] = {{0x8011B618, 0x8011B63C, 0x80107478, 0x80107498, 0x801074B8, 0x00110010, 0x00130012},
                {0x8011B820, 0x8011B83C, 0x801084C4, 0x801084E4, 0x80108504, 0x0010000F, 0x00120011},
                {0x8011BACC, 0x8011BAEC, 0x801098B4, 0x801098D4, 0x801098F4, 0x00110010, 0x00130012}};
  put_words(script(1), {0x00060205, 0x0000007E});  // 5,2 6,0 126
  put_words(script(2), {0x00060005, 0x0000007F});  // 5,0 6,0 127
  for (const auto& a : actors) {
    SCOPED_TRACE(testing::Message() << std::hex << a.step);
    tables({a.actor_table_a, a.actor_table_b});
    fill(kBlock, 16, 0x55);
    call(a.start_a, kBlock, 1);
    call(a.start_b, kBlock, 2);
    EXPECT_EQ(bytes(kBlock + 4, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    const applied_list expected[] = {
        {{a.parts_a, 5}, {a.parts_b, 5}}, {{a.parts_b, 6}}, {{a.parts_b, 5}},
        {{a.parts_a, 6}, {a.parts_b, 6}}, {{a.parts_b, 5}}, {{a.parts_b, 6}}};
    applied();
    for (const auto& e : expected) {
      call(a.step, kWork, kBlock);
      EXPECT_EQ(applied(), e);
    }
  }
}

// Actor 1 signals the spinning prop by the current frame's number, only in
// its last state.
TEST_F(St17CastTest, Actor1SignalsByFrameNumberInItsLastState) {
  const struct {
    uint32_t state, frame, signal;
  } cases[] = {{4, 3, 1}, {4, 17, 2}, {4, 25, 3}, {4, 32, 4}, {4, 4, 0xEE}, {3, 3, 0xEE},
               {2, 17, 0xEE}};
  timeline(0, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " frame " << c.frame);
    poke8(kSignal, 0xEE);
    poke8(kWork + 8, c.state);
    poke8(kWork + 164, c.frame);
    call(0x80106B70, kWork);
    EXPECT_EQ(peek8(kSignal), c.signal);
  }
}

// Actor 1 holds frame 0 of animation 4 until sub-cut 3 reaches step 10.
TEST_F(St17CastTest, Actor1HoldsUntilSubCut3Step10) {
  tables({0x8011B5A4, 0x8011B5B4});
  call(0x80106B70, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{4});
  const struct {
    uint32_t sub;
    int t;
    uint32_t state;
  } frames[] = {{2, 10, 1}, {3, 9, 1}, {3, 10, 2}, {3, 11, 2}};
  for (const auto& f : frames) {
    timeline(f.sub, f.t);
    call(0x80106B70, kWork);
    EXPECT_EQ(peek8(kWork + 8), f.state) << f.sub << " " << f.t;
  }
  EXPECT_EQ(peek32(kBlock + 8), script(2)) << "B 2 on the cue";
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{4, 4, 4, 4})) << "held on frame 0";
}

// Actor 2 counts its own frames: state 2 on the 146th after its set-up,
// whatever the timeline says.
TEST_F(St17CastTest, Actor2TurnsToAnimation7OnItsOwnCount) {
  tables({0x8011B5F8, 0x8011B600});
  timeline(0, 1000);
  call(0x8010702C, kWork);
  EXPECT_EQ(peek16(kBlock + 2), 55u) << "animation 6 from frame 55";
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{55});
  int n = 0;
  while (peek8(kWork + 8) == 1 && n < 500) {
    call(0x8010702C, kWork);
    ++n;
  }
  EXPECT_EQ(n, 146);
  call(0x8010702C, kWork);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  // Animation 8 once 7 is on its final frame.
  call(0x8010702C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kWork + 167, 0xFF);
  call(0x8010702C, kWork);
  call(0x8010702C, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  // Face cues on the step timer alone.
  const struct {
    int t;
    uint32_t a, b;
  } cues[] = {{30, 15, 1}, {55, 15, 1}, {145, 15, 1}, {45, 15, 0}, {175, 15, 0}, {135, 1, 0},
               {136, 15, 15}};
  for (const auto& c : cues) {
    put_words(kBlock + 4, {script(15), script(15)});
    timeline(7, c.t);
    call(0x8010702C, kWork);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script(c.a), script(c.b)})) << c.t;
  }
}

TEST_F(St17CastTest, Actor4StartsAnimation2AndFacePair0AtStep30) {
  tables({0x8011B700, 0x8011B71C});
  timeline(9, 30);
  call(0x80107970, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{2});
  EXPECT_EQ(words(kBlock + 12, 2), (std::vector<uint32_t>{script(0), script(0)}));
  const struct {
    int t;
    int anim;
    uint32_t pair;
  } cues[] = {{45, -1, 1}, {95, -1, 2}, {100, -1, 3}, {120, 3, 99}, {140, -1, 4}, {190, -1, 5},
              {31, -1, 99}};
  for (const auto& c : cues) {
    import_calls.clear();
    put_words(kBlock + 12, {script(15), script(15)});
    timeline(0, c.t);
    call(0x80107970, kWork);
    EXPECT_EQ(args_of("func_800322A8", 1),
              c.anim < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{uint32_t(c.anim)});
    EXPECT_EQ(peek32(kBlock + 12), script(c.pair == 99 ? 15 : c.pair)) << c.t;
  }
  // The main: the routine by +9, the animation unless held, the step.
  put_words(0x8011B648, {0x801078F0, 0x80107970});
  put_halves(script(6), {2, 0x3FFF});
  call(0x8010787C, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(applied(), (applied_list{{kPartsA1, 2}, {kPartsB1, 2}}));
}

// Actor 6 takes face A 3 at sub-cut 3 step 55 while still holding, and
// moves on at step 65.
TEST_F(St17CastTest, Actor6HoldsThroughSubCut3Step55AndMovesOnAt65) {
  tables({0x8011B7F4, 0x8011B804});
  call(0x80108040, kWork);
  EXPECT_EQ(peek32(kBlock + 4), script(1));
  const struct {
    uint32_t sub;
    int t;
    uint32_t state, a, b;
  } frames[] = {{3, 55, 1, 3, 0}, {3, 56, 1, 3, 0}, {2, 65, 1, 3, 0}, {3, 65, 2, 3, 2},
                {3, 115, 2, 3, 0}, {4, 1, 3, 1, 1}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    timeline(f.sub, f.t);
    call(0x80108040, kWork);
    EXPECT_EQ(peek8(kWork + 8), f.state);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script(f.a), script(f.b)}));
  }
  EXPECT_EQ(peek8(kWork + 172), 2u);
}

// The byte-form actors' cues in their later states: actor 1 in state 2 on
// sub-cuts 3 and 4, nothing in a state past 4; actor 6 in state 3 on the
// step timer in any sub-cut, nothing past it. Each row: the scripts started
// on channels A and B (15: none), the state and the animation wanted after.
TEST_F(St17CastTest, ActorsOneAndSixCueTheirFacesInTheirLaterStates) {
  tables({0x8011B5A4, 0x8011B5B4, 0x8011B7F4, 0x8011B804});
  const struct {
    const char* what;
    uint32_t main;
    uint8_t state, anim;
    uint32_t sub;
    int t;
    uint32_t a, b;
    uint8_t state_after, anim_after;
  } rows[] = {
      {"actor 1, sub-cut 3 at 45", 0x80106B70, 2, 4, 3, 45, 2, 0, 2, 4},
      {"actor 1, sub-cut 4 at 1", 0x80106B70, 2, 4, 4, 1, 1, 1, 3, 5},
      {"actor 1, sub-cut 4 at 2", 0x80106B70, 2, 4, 4, 2, 15, 15, 2, 4},
      {"actor 1, sub-cut 2 at 45", 0x80106B70, 2, 4, 2, 45, 15, 15, 2, 4},
      {"actor 1, state 5", 0x80106B70, 5, 5, 5, 30, 15, 15, 5, 5},
      {"actor 6 at 10", 0x80108040, 3, 2, 7, 10, 15, 3, 3, 2},
      {"actor 6 at 40", 0x80108040, 3, 2, 0, 40, 15, 3, 3, 2},
      {"actor 6 at 30", 0x80108040, 3, 2, 7, 30, 15, 1, 3, 2},
      {"actor 6 at 75", 0x80108040, 3, 2, 4, 75, 15, 1, 3, 2},
      {"actor 6 at 90", 0x80108040, 3, 2, 7, 90, 3, 15, 3, 2},
      {"actor 6 at 91", 0x80108040, 3, 2, 7, 91, 15, 15, 3, 2},
      {"actor 6, state 4", 0x80108040, 4, 2, 7, 10, 15, 15, 4, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    put_words(kBlock + 4, {script(15), script(15)});
    poke8(kWork + 8, r.state);
    poke8(kWork + 172, r.anim);
    poke8(kWork + 164, 9);
    timeline(r.sub, r.t);
    call(r.main, kWork);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script(r.a), script(r.b)}));
    EXPECT_EQ(peek8(kWork + 8), r.state_after);
    EXPECT_EQ(peek8(kWork + 172), r.anim_after);
  }
}

// Actor 12's face cues during sub-cut 2 on the duration-pair channels
// (scripts at +1256 and +1260; 15: none started).
TEST_F(St17CastTest, Actor12CuesItsFacesOnTheStepTimer) {
  tables({0x8011BACC, 0x8011BAEC});
  const struct {
    int t;
    uint32_t a, b;
  } rows[] = {{20, 15, 1},  {105, 15, 1}, {180, 15, 1}, {300, 15, 1}, {430, 15, 1},
              {75, 1, 0},   {270, 1, 0},  {500, 1, 0},  {165, 15, 0}, {380, 15, 0},
              {410, 1, 15}, {411, 15, 15}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    put_words(kBlock + 8, {script(15), script(15)});
    timeline(2, r.t);
    call(0x80109A58, kWork);
    EXPECT_EQ(words(kBlock + 8, 2), (std::vector<uint32_t>{script(r.a), script(r.b)}));
  }
}

// Actor 10 waits: sub-state 3 leaves on the 31st frame that finds its
// animation on the final frame, sub-state 6 on the 11th frame of its hold;
// sub-state 0 waits for frame number 14.
TEST_F(St17CastTest, Actor10WaitsForFramesAndCounts) {
  tables({0x8011B954, 0x8011B978});
  timeline(7, 500);
  const struct {
    uint32_t sub_state;
    uint32_t frame_number, control;
    int frames;  // calls until the sub-state moves on; -1: stays for 50
  } cases[] = {{3, 0, 0xFF, 31}, {3, 0, 0x10, -1}, {6, 0, 0, 11}, {0, 14, 0, 1}, {0, 13, 0, -1},
               {8, 14, 0, 1},    {10, 32, 0, 1},   {10, 14, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-state " << c.sub_state);
    poke8(kWork + 9, c.sub_state);
    poke8(kWork + 164, c.frame_number);
    poke8(kWork + 167, c.control);
    poke16(kBlock, 0);
    int n = 0;
    while (peek8(kWork + 9) == c.sub_state && n < 50) {
      call(0x80108BD4, kWork, 0x800C4C48, kBlock);
      ++n;
    }
    EXPECT_EQ(c.frames < 0 ? 50 : n, c.frames < 0 ? 50 : c.frames);
    if (c.frames < 0) {
      EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    }
  }
  // The hold at frame 14: +173 restarts the animation there.
  poke8(kWork + 9, 0);
  poke8(kWork + 164, 14);
  call(0x80108BD4, kWork, 0x800C4C48, kBlock);
  EXPECT_EQ(peek8(kWork + 173), 0xFFu);
  EXPECT_EQ(peek16(kBlock + 2), 14u);
}

// Actor 10's timetable, one frame of a sub-state at a time on a
// pattern-filled work: the cues by sub-cut and step timer, the channel
// starts (script word, cell 0 not shown, index 0), the animation wanted
// from its start frame, the holds (+173 = 0xFF), the wait counter and the
// next sub-state; nothing else of the work changes.
TEST_F(St17CastTest, Actor10FollowsItsTimetable) {
  tables({0x8011B954, 0x8011B978});
  constexpr int kNone = -1;
  const struct {
    uint8_t state;
    uint32_t sub;
    int t;
    uint8_t frame, control;
    int wait;
    int a, b;  // scripts started, or kNone
    uint8_t anim;
    int start;  // start frame after
    bool hold;
    int wait_after;
    uint8_t state_after;
  } rows[] = {
      {0, 0, 5, 14, 0, 3, kNone, kNone, 9, 14, true, 3, 1},
      {0, 0, 5, 13, 0, 3, kNone, kNone, 9, 0x77, false, 3, 0},
      {1, 0, 20, 0, 0, 3, kNone, 1, 9, 0x77, true, 3, 1},
      {1, 0, 140, 0, 0, 3, kNone, 1, 9, 0x77, true, 3, 1},
      {1, 0, 200, 0, 0, 3, kNone, 1, 9, 0x77, true, 3, 1},
      {1, 0, 40, 0, 0, 3, kNone, 11, 9, 0x77, true, 3, 1},
      {1, 0, 95, 0, 0, 3, kNone, 0, 9, 0x77, true, 3, 1},
      {1, 0, 120, 0, 0, 3, 1, 10, 9, 0x77, true, 3, 1},
      {1, 0, 150, 0, 0, 3, kNone, 10, 9, 0x77, true, 3, 1},
      {1, 0, 220, 0, 0, 3, 3, 2, 9, 0x77, true, 3, 2},
      {1, 0, 21, 0, 0, 3, kNone, kNone, 9, 0x77, true, 3, 1},
      {1, 1, 220, 0, 0, 3, kNone, kNone, 9, 0x77, true, 3, 1},
      {2, 1, 1, 0, 0, 3, 2, 6, 10, 0, false, 3, 3},
      {2, 0, 1, 0, 0, 3, kNone, kNone, 9, 0x77, false, 3, 2},
      {2, 1, 2, 0, 0, 3, kNone, kNone, 9, 0x77, false, 3, 2},
      {3, 7, 9, 0, 0xFF, 29, kNone, kNone, 9, 0x77, false, 30, 3},
      {3, 7, 9, 0, 0xFF, 30, kNone, kNone, 9, 0x77, false, 0, 4},
      {3, 7, 9, 0, 0xFE, 30, kNone, kNone, 9, 0x77, false, 30, 3},
      {4, 7, 9, 0, 0, 3, 0, 11, 11, 0, false, 3, 5},
      {5, 2, 10, 0, 0, 3, 8, 4, 9, 0x77, false, 3, 5},
      {5, 2, 25, 0, 0, 3, kNone, 11, 9, 0x77, false, 3, 5},
      {5, 2, 48, 0, 0, 3, kNone, 4, 9, 0x77, false, 3, 5},
      {5, 4, 1, 0, 0, 3, 2, 12, 12, 0, false, 3, 6},
      {5, 3, 10, 0, 0, 3, kNone, kNone, 9, 0x77, false, 3, 5},
      {6, 4, 2, 0, 0, 9, kNone, kNone, 9, 0x77, true, 10, 6},
      {6, 4, 2, 0, 0, 10, 4, kNone, 9, 0x77, true, 0, 7},
      {7, 4, 25, 0, 0, 3, kNone, 1, 9, 0x77, false, 3, 7},
      {7, 4, 195, 0, 0, 3, kNone, 1, 9, 0x77, false, 3, 7},
      {7, 4, 55, 0, 0, 3, kNone, 12, 9, 0x77, false, 3, 7},
      {7, 4, 125, 0, 0, 3, kNone, 12, 9, 0x77, false, 3, 7},
      {7, 4, 85, 0, 0, 3, 2, 5, 9, 0x77, false, 3, 7},
      {7, 5, 1, 0, 0, 3, 5, 7, 13, 0, false, 3, 8},
      {7, 5, 25, 0, 0, 3, kNone, kNone, 9, 0x77, false, 3, 7},
      {8, 5, 9, 14, 0, 3, 7, 13, 9, 14, true, 3, 9},
      {8, 5, 9, 15, 0, 3, kNone, kNone, 9, 0x77, false, 3, 8},
      {9, 3, 50, 0, 0, 3, 5, 7, 9, 0x77, true, 3, 9},
      {9, 3, 60, 0, 0, 3, kNone, 13, 9, 0x77, true, 3, 9},
      {9, 3, 100, 0, 0, 3, kNone, 7, 9, 0x77, true, 3, 9},
      {9, 3, 120, 0, 0, 3, 7, 13, 9, 0x77, true, 3, 10},
      {10, 3, 9, 32, 0, 3, kNone, kNone, 9, 32, true, 3, 11},
      {10, 3, 9, 31, 0, 3, kNone, kNone, 9, 0x77, false, 3, 10},
      {11, 6, 170, 0, 0, 3, 5, 7, 9, 0x77, true, 3, 11},
      {11, 6, 200, 0, 0, 3, 7, 13, 9, 0x77, true, 3, 12},
      {11, 6, 171, 0, 0, 3, kNone, kNone, 9, 0x77, true, 3, 11},
      {12, 6, 243, 0, 0, 3, 5, 8, 9, 0x77, false, 3, 12},
      {12, 6, 244, 0, 0, 3, kNone, kNone, 9, 0x77, false, 3, 12},
      {13, 6, 243, 14, 0xFF, 3, kNone, kNone, 9, 0x77, false, 3, 13},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "sub-state " << int(r.state) << " at " << r.sub << ", "
                                    << r.t);
    timeline(r.sub, r.t);
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{9, 1, r.state}, {164, 1, r.frame}, {167, 1, r.control}, {172, 1, 9},
                       {173, 1, 0x5A}, {1248, 2, uint16_t(r.wait)}, {1250, 2, 0x77}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls({});
    call(0x80108BD4, kWork, 0x800C4C48, kBlock);
    std::vector<field_value> after = {{9, 1, r.state_after},
                                      {172, 1, r.anim},
                                      {173, 1, r.hold ? 0xFFu : 0x5Au},
                                      {1248, 2, uint16_t(r.wait_after)},
                                      {1250, 2, uint16_t(r.start)}};
    if (r.a != kNone) {
      after.push_back({1252, 4, script(uint32_t(r.a))});
      after.push_back({1260, 2, 0xFF00});
      after.push_back({1262, 1, 0});
    }
    if (r.b != kNone) {
      after.push_back({1256, 4, script(uint32_t(r.b))});
      after.push_back({1263, 2, 0xFF00});
      after.push_back({1265, 1, 0});
    }
    EXPECT_TRUE(writes_only(kWork, before, after));
  }
}

// Actor 10's face cues in sub-state 1 come only in sub-cut 0; the main
// runs its routines with the event state and the block.
TEST_F(St17CastTest, Actor10ChangesFaceInSubState1OnlyInSubCut0) {
  tables({0x8011B954, 0x8011B978});
  put_words(0x8011B844, {0x80108B28, 0x80108BD4});
  call(0x80108A28, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script(6), script(9)}));
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{9});
  poke8(kWork + 9, 1);
  timeline(1, 40);
  call(0x80108A28, kWork);
  EXPECT_EQ(peek32(kBlock + 8), script(9));
  timeline(0, 40);
  call(0x80108A28, kWork);
  EXPECT_EQ(peek32(kBlock + 8), script(11));
  timeline(0, 220);
  call(0x80108A28, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
}

// Actor 12 does nothing outside sub-cut 2; inside it sets up at step 1 and
// plays animation 5 from 22 to 61 and above 430.
TEST_F(St17CastTest, Actor12ActsOnlyInSubCut2) {
  tables({0x8011BACC, 0x8011BAEC});
  put_words(script(0), {0x0000007E});
  const struct {
    uint32_t sub;
    int t;
    bool setup, advance;
  } frames[] = {{1, 1, false, false},  {3, 30, false, false}, {2, 1, true, false},
                {2, 21, false, false}, {2, 22, false, true},  {2, 61, false, true},
                {2, 62, false, false}, {2, 430, false, false}, {2, 431, false, true}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    import_calls.clear();
    timeline(f.sub, f.t);
    call(0x80109A58, kWork);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), f.setup ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80032488").size(), f.advance ? 1u : 0u);
  }
}

// Actor 13's version by the cut at its set-up.
TEST_F(St17CastTest, Actor13PicksItsVersionByTheCut) {
  tables({0x8011BC88});
  const struct {
    uint32_t cut;
    int anim;
    uint32_t routine, hold;
    int z;
  } cases[] = {{2, 1, 1, 1, 77}, {4, 3, 3, 1, 250}, {8, 4, 4, 1, 240}, {11, 7, 5, 2, 77},
               {3, -1, 0, 1, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << c.cut);
    import_calls.clear();
    poke8(kCut, c.cut);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 9);
    poke8(kWork + 13, 0);
    poke16(kWork + 24, 77);
    poke8(kWork, 0x40);
    call(0x80109D18, kWork);
    EXPECT_EQ(peek8(kWork), 0x42u) << "drawn, the other flags kept";
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(args_of("func_800322A8", 1),
              c.anim < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{uint32_t(c.anim)});
    EXPECT_EQ(peek8(kWork + 9), c.routine);
    EXPECT_EQ(peek8(kWork + 13), c.hold);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(int16_t(peek16(kWork + 24)), c.z);
    EXPECT_EQ(peek32(kBlock + 12), script(0));
  }
}

// A scene routine's entry step runs once; its cues on the step timer.
TEST_F(St17CastTest, Actor13SceneRoutinesEnterOnceThenFollowTheTimer) {
  tables({0x8011BC88});
  poke8(kWork + 10, 0);
  poke8(kWork + 13, 2);
  timeline(0, 3);
  call(0x80109F28, kWork);  // the second version
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{2});
  EXPECT_EQ(peek32(kBlock + 12), script(3));
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  call(0x80109F28, kWork);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  timeline(0, 85);
  call(0x80109F28, kWork);
  EXPECT_EQ(peek32(kBlock + 12), script(5));
  // The fourth version's cues: step 180 stops the animation.
  timeline(0, 180);
  call(0x8010A04C, kWork);
  EXPECT_EQ(peek32(kBlock + 12), script(9));
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// Actor 11: its set-up, animation 1 held at frame 29, then animations 2
// to 4 on its sub-cut cues, with its face cues by state (A and B name the
// scripts started; 15 and 14 mean untouched).
TEST_F(St17CastTest, Actor11HoldsAtFrame29AndPlaysOnBySubCut) {
  constexpr uint32_t kActor11 = 0x80109334;
  tables({0x8011BA68, 0x8011BA90});
  struct anim_start {
    uint32_t anim, frame;
  };
  const struct {
    uint32_t state, sub;
    int32_t t;
    uint32_t frame_number;
    uint32_t state_after, a, b;
    std::vector<anim_start> starts;  // none: the animation ticks on
    int32_t start_frame;
  } rows[] = {
      {0, 9, 9, 0, 1, 5, 5, {{1, 0}}, 0},
      {1, 9, 9, 28, 1, 15, 14, {}, 7},
      {1, 9, 9, 29, 2, 6, 14, {{1, 29}}, 29},
      {2, 0, 50, 0, 2, 15, 10, {{1, 7}}, 7},
      {2, 5, 70, 0, 2, 15, 14, {{1, 7}}, 7},
      {2, 0, 90, 0, 3, 0, 6, {{1, 7}}, 7},
      {2, 3, 160, 0, 3, 15, 14, {{1, 7}}, 7},
      {3, 3, 1, 0, 3, 15, 14, {}, 7},
      {3, 2, 1, 0, 4, 15, 0, {{2, 0}}, 0},
      {4, 0, 10, 0, 4, 7, 7, {}, 7},
      {4, 0, 60, 0, 4, 8, 8, {}, 7},
      {4, 0, 130, 0, 5, 2, 2, {{3, 0}}, 0},
      {5, 2, 150, 0, 5, 8, 8, {}, 7},
      {5, 3, 150, 0, 5, 15, 14, {}, 7},
      {5, 2, 200, 0, 5, 2, 2, {}, 7},
      {5, 3, 1, 0, 6, 15, 14, {{4, 0}}, 0},
      {6, 0, 1, 0, 6, 9, 9, {}, 7},
      {6, 0, 60, 0, 6, 4, 4, {}, 7},
      {7, 0, 60, 0, 7, 15, 14, {}, 7},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "state " << r.state << " sub-cut " << r.sub << " t " << r.t);
    import_calls.clear();
    poke8(kWork, 0x01);
    poke8(kWork + 8, r.state);
    poke8(kWork + 164, r.frame_number);
    poke8(kWork + 172, 1);
    poke16(kWork + 1250, 7);
    poke32(kWork + 120, 0x5A5A5A5A);
    put_words(kBlock + 4, {script(15), script(14)});
    timeline(r.sub, r.t);
    call(kActor11, kWork);
    EXPECT_EQ(peek8(kWork + 8), r.state_after);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script(r.a), script(r.b)}));
    std::vector<std::pair<uint32_t, uint32_t>> starts, expected;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      starts.emplace_back(c.args[1], c.args[2]);
    }
    for (const anim_start& e : r.starts) expected.emplace_back(e.anim, e.frame);
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(calls_of("func_80032488").size(), r.starts.empty() ? 1u : 0u);
    EXPECT_EQ(peek_s16(kWork + 1250), r.start_frame);
    if (r.state == 0) {
      EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);
      EXPECT_EQ(peek32(kWork + 120), 0u);
      EXPECT_EQ(peek8(kWork + 173), 0xFFu);
      EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
    }
  }
}

}  // namespace st17_cast_test
