// The five cast actors: held poses at the block's start frame, actor 1's
// shadow kinds and steps, actor 2's entrance, rematched cue and walk-off
// sound, actor 5's fixed-direction move, slide and walks, actor 4's steps
// and actor 3's states.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_cast_actors_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;

constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kBlock1 = kWork + 840;
constexpr uint32_t kCast1Main = 0x801125F8;
constexpr uint32_t kCast2Dispatch = 0x8011318C;
constexpr uint32_t kCast3Main = 0x801146D8;
constexpr uint32_t kCast4Main = 0x80114CB8;
constexpr uint32_t kCast5Main = 0x80115970;
constexpr uint32_t kForm1 = 0x801B4000, kForm2 = 0x801B4008;

class St1aCastActorsTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  St1aCastActorsTest() {
    also_writes(0x800B5318, 2);  // the player's face cells A and B
    // Every face script n of every table: {n, 126}; the tables lie next to
    // each other (in address order, each table's own words last) and to the
    // state tables, which are written after them.
    for (uint32_t n = 0; n < 30; ++n) script(0x8013231C, n, n, {uint8_t(n), 126});
    for (uint32_t table : {0x8013258Cu, 0x801325DCu, 0x801326B4u, 0x801326C8u, 0x801327F8u,
                           0x8013282Cu, 0x80132A58u, 0x80132A98u})
      for (uint32_t n = 0; n < 30; ++n) poke32(table + 4 * n, kScripts + 64 * n);
    put_words(0x80132200, {0x8011277C, 0x80112818});
    put_words(0x80132208, {0x80112854, 0x80112954, 0x80112AA0, 0x80112C98, 0x80112D7C,
                           0x80112DF0, 0x80112F48, 0x801130A0});
    put_words(0x80132370, {kForm1, kForm2});
    put_words(kForm1, {0x801131DC, 0x80113460});
    put_words(kForm2, {0x80113E04, 0x80113EE8});
    put_words(0x801326D8, {0x80114DD8, 0x80114E90});
    put_words(0x80132870, {0x80115A90, 0x80115B48});
    poke32(kBlock + 4, kScripts);
    poke32(kBlock + 8, kScripts);
    poke32(kBlock1 + 4, kScripts);
  }
  // Runs state 1 in `step` at the timeline point.
  void at_step(uint32_t step, uint32_t cut, int32_t timer) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, step);
    timeline(cut, timer);
  }
  uint32_t script_a() { return (peek32(kBlock + 4) - kScripts) / 64; }
  uint32_t script_b() { return (peek32(kBlock + 8) - kScripts) / 64; }
  // A frame at a cue: the key byte and the hold, with marks that show what
  // the cue changes (animation 40, start frame 0x3333, scripts 29).
  static constexpr int kSame = -1;
  void seed_cue_frame(uint8_t frame, bool held) {
    poke8(kWork + 164, frame);
    poke8(kWork + 167, held ? 255 : 0);
    poke8(kWork + 172, 40);
    poke16(kBlock + 2, 0x3333);
    put_words(kBlock + 4, {kScripts + 64 * 29, kScripts + 64 * 29});
  }
  // The scripts started (29: none), the animation asked for and its start
  // frame (kSame: unchanged).
  void expect_cue_effects(int a, int b, int anim, int from) {
    EXPECT_EQ(script_a(), uint32_t(a));
    EXPECT_EQ(script_b(), uint32_t(b));
    EXPECT_EQ(peek8(kWork + 172), anim == kSame ? 40u : uint32_t(anim));
    EXPECT_EQ(peek16(kBlock + 2), from == kSame ? 0x3333u : uint32_t(from));
  }
  using starts_t = vector<pair<uint32_t, uint32_t>>;
};

TEST_F(St1aCastActorsTest, HeldPoseAtStartFrame14ShowsRecord14EveryFrame) {
  at_step(5, 2, 400);
  poke8(kWork + 172, 5);
  poke8(kWork + 173, 5);
  poke16(kBlock + 2, 14);
  call(kCast4Main, kWork);
  call(kCast4Main, kWork);
  EXPECT_EQ(starts(), (starts_t{{5, 14}, {5, 14}}));
  EXPECT_EQ(ticks(), 0u);
  // Leaving step 5 at timer 435 lets animation 5 play on from record 14.
  timeline(2, 435);
  call(kCast4Main, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(script_a(), 1u);
  EXPECT_EQ(script_b(), 12u);
  timeline(2, 436);
  call(kCast4Main, kWork);
  EXPECT_EQ(starts().size(), 3u);
  EXPECT_EQ(ticks(), 1u);
}

TEST_F(St1aCastActorsTest, Actor4SlidesOnlyPastMarker6AndLeavesStep7WhenHeld) {
  struct row {
    uint32_t marker, control;
    int32_t x;
    uint32_t step;
  };
  const row rows[] = {
      {6, 255, 100, 7},  // held but marker 6: no slide, stays
      {7, 0, 110, 7},    // slides, not held
      {7, 255, 110, 8},  // slides and leaves
  };
  for (const row& r : rows) {
    at_step(7, 2, 600);
    poke16(kWork + 20, 100);
    poke32(kWork + 28, (100u << 16) | 0x1234);
    poke8(kWork + 164, r.marker);
    poke8(kWork + 167, r.control);
    call(0x80114E90, kWork, kEventState, kBlock);
    EXPECT_EQ(peek_s16(kWork + 20), r.x) << r.marker;
    EXPECT_EQ(peek8(kWork + 9), r.step) << r.marker;
    if (r.x == 110) { EXPECT_EQ(peek32(kWork + 28), 110u << 16); }
  }
  call(0x80114E90, kWork, kEventState, kBlock);  // step 8
  EXPECT_EQ(peek8(kWork + 9), 9u);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(peek_s16(kWork + 20), 120);
}

TEST_F(St1aCastActorsTest, Actor4Step13WalksExceptOnTheCueFrame) {
  at_step(13, 5, 50);
  call(0x80114E90, kWork, kEventState, kBlock);
  timeline(6, 1);
  call(0x80114E90, kWork, kEventState, kBlock);
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{164});
  EXPECT_EQ(peek8(kWork + 9), 14u);
  EXPECT_EQ(peek8(kWork + 172), 9u);
  EXPECT_EQ(script_a(), 3u);
  EXPECT_EQ(script_b(), 6u);
}

TEST_F(St1aCastActorsTest, Actor4SetUpStartsAnimation1InItsFirstFrame) {
  poke8(kBlock + 18, 7);
  call(kCast4Main, kWork);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kBlock + 18), 0u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(starts(), (starts_t{{1, 0}}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  EXPECT_EQ(parts(), (vector<uint32_t>{0x0010000F, 0x00120011}));
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{51, 51}));
}

TEST_F(St1aCastActorsTest, Actor1ShadowKindsWhileDrawn) {
  poke16(kWork + 20, 10);
  poke16(kWork + 22, 20);
  poke16(kWork + 24, 300);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 7);
  int32_t point_z = 0;
  answer_import("func_8002CA10", [&](const port_test::import_call& c) {
    point_z = peek_s16(c.args[0] + 4);
    return 0u;
  });
  struct row {
    uint32_t flags, kind;
    size_t under, behind;
  };
  for (const row& r : {row{2, 1, 1, 0}, row{2, 2, 0, 1}, row{0, 2, 0, 0}, row{2, 0, 0, 0}}) {
    forget_calls();
    poke8(kWork, r.flags);
    poke8(kBlock1 + 11, r.kind);
    call(kCast1Main, kWork);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), r.under) << r.kind;
    EXPECT_EQ(calls_of("func_8002CA10").size(), r.behind) << r.kind;
  }
  EXPECT_EQ(point_z, 188);
  EXPECT_EQ(peek_s16(kWork + 24), 300);
}

TEST_F(St1aCastActorsTest, Actor1Step2EndsItsTalkAtTimer610InAnyCut) {
  at_step(2, 9, 610);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 2u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 12);
  timeline(26, 1);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 172), 3u);
}

TEST_F(St1aCastActorsTest, Actor1Step3WaitsForTheHeldRecordAndMissesAnEarlyCut31) {
  at_step(3, 31, 1);
  poke8(kWork + 167, 0);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  poke8(kWork + 167, 255);
  timeline(31, 2);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 4);
  timeline(31, 3);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);  // cut 31, timer 1 was missed
  timeline(31, 1);                  // a later record of cut 31
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

TEST_F(St1aCastActorsTest, Actor1Step5ShrinksInCut33AndKeepsThePointShadow) {
  at_step(5, 32, 60);
  poke8(kWork, 2);
  poke8(kBlock1 + 11, 2);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  timeline(33, 1);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 344), 409u);
  EXPECT_EQ(peek16(kWork + 348), 409u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek32(kBlock1 + 4), kScripts + 64 * 5) << "face 5";
  EXPECT_EQ(peek8(kBlock1 + 11), 2u);
  EXPECT_EQ(calls_of("func_8002CA10").size(), 2u);
  EXPECT_EQ(starts().back(), (pair<uint32_t, uint32_t>{6, 0}));
}

// Actor 1 in step 5, sub-step 1: cut 32, timer 71 switches its shadow off
// (kind 0), so from that frame on it casts none, and nothing else changes.
TEST_F(St1aCastActorsTest, Actor1Step5SwitchesItsShadowOffAtCut32Timer71) {
  at_step(5, 32, 60);
  poke8(kWork, 2);
  poke8(kBlock1 + 11, 2);
  call(kCast1Main, kWork);
  ASSERT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(calls_of("func_8002CA10").size(), 1u) << "the point shadow before";
  import_calls.clear();
  const uint32_t face = peek32(kBlock1 + 4);
  put_words(kWork + 344, {0x02000200, 0x42100200});  // scale 512, colour 0x4210
  timeline(32, 71);
  call(kCast1Main, kWork);
  EXPECT_EQ(peek8(kBlock1 + 11), 0u);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kBlock1 + 4), face);
  EXPECT_EQ(words(kWork + 344, 2), (vector<uint32_t>{0x02000200, 0x42100200})) << "not shrunk";
  timeline(32, 72);
  call(kCast1Main, kWork);
  EXPECT_TRUE(calls_of("func_8002CA10").empty());
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
}

// Actor 4's step 9 slides 10 a frame along x, the 16.16 x following with
// its fraction dropped, until timer 718 moves it to step 10.
TEST_F(St1aCastActorsTest, Actor4SlidesInStep9) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 9);
  poke16(kWork + 20, uint16_t(-25));
  poke32(kWork + 28, 0xFFE7ABCD);
  timeline(3, 5);
  call(kCast4Main, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), -15);
  EXPECT_EQ(peek32(kWork + 28), uint32_t(-15) << 16);
  EXPECT_EQ(peek8(kWork + 9), 9u);
}

TEST_F(St1aCastActorsTest, Actor2EntersOnlyAfterCut2Timer300) {
  poke8(kWork + 3, 0);
  timeline(1, 0);
  call(kCast2Dispatch, kWork);  // step 0
  EXPECT_EQ(peek8(kWork + 9), 1u);
  timeline(8, 1);  // cut 8 before the talk ended: ignored
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork), 0u);
  timeline(2, 300);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(script_b(), 0u);
  timeline(2, 301);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  timeline(8, 40);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kBlock + 18), 1u);
  EXPECT_EQ(starts(), (starts_t{{16, 0}}));
  EXPECT_EQ(script_a(), 1u);
}

// Actor 2's cue lists in both forms, one frame per cue (and a few near
// misses): the scripts started on channels A and B (29: none), the
// animation asked for and its start frame (-1: unchanged), the step after,
// and the heading and part cells some cues set.
TEST_F(St1aCastActorsTest, Actor2FollowsItsCueListsInBothForms) {
  struct row {
    uint8_t form, step;
    uint32_t cut;
    int timer;
    uint8_t frame;
    bool held;
    int a, b, anim, from;
    uint8_t step_after;
    int heading = kSame, cell276 = kSame, cell264 = kSame;
  };
  const row rows[] = {
      // The first scene's form.
      {0, 0, 9, 1, 0x70, false, 29, 29, kSame, kSame, 1},
      {0, 0, 9, 2, 0x70, false, 29, 29, kSame, kSame, 0},
      {0, 1, 9, 10, 0x70, false, 29, 17, kSame, kSame, 1},
      {0, 1, 9, 60, 0x70, false, 29, 17, kSame, kSame, 1},
      {0, 1, 9, 20, 0x70, false, 29, 1, kSame, kSame, 1},
      {0, 1, 9, 100, 0x70, false, 29, 1, kSame, kSame, 1},
      {0, 1, 9, 11, 0x70, false, 29, 29, kSame, kSame, 1},
      {0, 1, 12, 1, 0x70, false, 2, 0, kSame, kSame, 1},
      {0, 1, 14, 300, 0x70, false, 14, 18, 17, 0, 2},
      {0, 2, 15, 1, 0x70, false, 3, 1, 18, 0, 3},
      {0, 3, 15, 5, 0x70, true, 29, 17, kSame, kSame, 3},
      {0, 3, 15, 40, 0x70, true, 29, 17, kSame, kSame, 3},
      {0, 3, 15, 20, 0x70, true, 29, 1, kSame, kSame, 3},
      {0, 3, 15, 80, 0x70, true, 29, 1, kSame, kSame, 3},
      {0, 3, 17, 1, 0x70, true, 2, 3, kSame, kSame, 4},
      {0, 4, 17, 10, 0x70, false, 15, 29, kSame, kSame, 4},
      {0, 4, 17, 30, 0x70, false, 4, 4, 20, 0, 4},
      {0, 4, 18, 1, 0x70, false, 2, 2, kSame, kSame, 5, 1792},
      {0, 5, 19, 10, 0x70, false, 5, 4, 21, 0, 6},
      {0, 6, 19, 15, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 40, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 80, 0x70, false, 29, 19, kSame, kSame, 6},
      {0, 6, 19, 30, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 19, 55, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 19, 120, 0x70, false, 29, 2, kSame, kSame, 6},
      {0, 6, 21, 1, 0x70, false, 2, 2, 22, 0, 7},
      {0, 7, 21, 10, 0x70, false, 14, 19, kSame, kSame, 7},
      {0, 7, 21, 11, 14, false, 29, 29, 22, 14, 8},
      {0, 8, 21, 50, 0x70, false, 3, 21, kSame, kSame, 8},
      {0, 8, 21, 70, 0x70, false, 17, 22, kSame, 14, 9},
      {0, 9, 21, 120, 0x70, false, 7, 5, kSame, kSame, 9},
      {0, 9, 22, 1, 0x70, false, 2, 6, 23, 0, 10},
      {0, 10, 23, 105, 0x70, false, 29, 17, kSame, kSame, 11},
      {0, 11, 23, 106, 8, false, 29, 6, 23, 8, 12},
      {0, 11, 23, 106, 7, false, 29, 29, kSame, kSame, 11},
      {0, 12, 5, 120, 0x70, false, 29, 17, kSame, kSame, 12},
      {0, 12, 6, 210, 0x70, false, 29, 17, kSame, kSame, 12},
      {0, 12, 7, 190, 0x70, false, 29, 6, kSame, kSame, 12},
      {0, 12, 8, 260, 0x70, false, 29, 6, kSame, kSame, 12},
      {0, 12, 9, 280, 0x70, false, 8, 23, kSame, kSame, 13},
      {0, 13, 23, 290, 0x70, false, 29, 7, kSame, kSame, 13},
      {0, 13, 24, 1, 0x70, false, 9, 9, 24, 0, 14, kSame, 21, 20},
      {0, 14, 25, 5, 0x70, false, 29, 29, kSame, kSame, 15},
      {0, 15, 29, 5, 0x70, false, 10, 10, 25, 0, 16},
      {0, 16, 32, 30, 0x70, false, 18, 24, 26, 0, 16},
      {0, 16, 32, 40, 0x70, false, 29, 11, kSame, kSame, 16},
      {0, 16, 32, 85, 0x70, false, 29, 11, kSame, kSame, 16},
      {0, 16, 32, 60, 0x70, false, 29, 24, kSame, kSame, 16},
      {0, 17, 32, 30, 0x70, false, 29, 29, kSame, kSame, 17},
      // The second scene's form.
      {1, 0, 5, 1, 0x70, false, 29, 29, 27, 0, 1},
      {1, 1, 6, 1, 0x70, false, 29, 29, 28, 0, 2},
      {1, 2, 6, 160, 0x70, false, 19, 29, 29, 0, 3},
      {1, 3, 6, 161, 0x70, true, 29, 13, kSame, kSame, 4},
      {1, 3, 6, 161, 0x70, false, 29, 29, kSame, kSame, 3},
      {1, 4, 6, 162, 0x70, false, 29, 29, 30, 0, 5},
      {1, 5, 6, 200, 0x70, false, 16, 25, kSame, kSame, 5},
      {1, 5, 6, 230, 0x70, false, 12, 13, kSame, kSame, 5},
      {1, 5, 6, 250, 0x70, false, 29, 25, kSame, kSame, 5},
      {1, 5, 6, 275, 0x70, false, 29, 13, kSame, kSame, 5},
      {1, 5, 7, 1, 0x70, false, 2, 4, 31, 0, 6, kSame, 7, 4},
      {1, 6, 8, 10, 0x70, false, 29, 29, kSame, kSame, 7},
      {1, 7, 3, 50, 0x70, false, 29, 19, kSame, kSame, 7},
      {1, 7, 3, 65, 0x70, false, 29, 4, kSame, kSame, 8},
      {1, 8, 3, 66, 0x70, false, 29, 29, 32, 0, 9},
      {1, 9, 10, 1, 0x70, false, 13, 14, 33, 0, 10},
      {1, 10, 10, 10, 0x70, false, 6, 26, kSame, kSame, 10},
      {1, 10, 10, 30, 0x70, false, 29, 15, kSame, kSame, 10},
      {1, 10, 10, 60, 0x70, false, 29, 26, kSame, kSame, 11},
      {1, 11, 10, 61, 13, false, 29, 29, 33, 13, 12, kSame, 22},
      {1, 12, 10, 85, 0x70, false, 29, 15, kSame, kSame, 12},
      {1, 12, 11, 1, 0x70, false, 2, 16, kSame, kSame, 13, kSame, 7},
      {1, 13, 11, 2, 18, false, 29, 29, kSame, kSame, 14},
      {1, 14, 11, 3, 0x70, true, 29, 29, kSame, kSame, 15},
      {1, 15, 11, 4, 0x70, false, 29, 29, 1, 0, 16},
      {1, 16, 12, 1, 0x70, false, 29, 29, kSame, kSame, 17},
      {1, 17, 12, 1, 0x70, false, 29, 29, kSame, kSame, 17},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "form " << int(r.form) << " step " << int(r.step) << " at "
                                    << r.cut << ", " << r.timer);
    poke8(kWork + 3, r.form);
    at_step(r.step, r.cut, r.timer);
    seed_cue_frame(r.frame, r.held);
    poke16(kWork + 86, 0x0123);
    poke8(kWork + 264, 0x66);
    poke8(kWork + 276, 0x55);
    call(kCast2Dispatch, kWork);
    expect_cue_effects(r.a, r.b, r.anim, r.from);
    EXPECT_EQ(peek8(kWork + 9), r.step_after);
    EXPECT_EQ(peek16(kWork + 86), r.heading == kSame ? 0x0123u : uint32_t(r.heading));
    EXPECT_EQ(peek8(kWork + 276), r.cell276 == kSame ? 0x55u : uint32_t(r.cell276));
    EXPECT_EQ(peek8(kWork + 264), r.cell264 == kSame ? 0x66u : uint32_t(r.cell264));
  }
}

// Actors 3, 4 and 5 through their cue lists, one frame per cue (and a few
// near misses): the scripts started on channels A and B (29: none), the
// animation asked for and its start frame (-1: unchanged), the shadow
// switched on, and the state (actor 3) or step (actors 4 and 5) after.
TEST_F(St1aCastActorsTest, Actors3To5FollowTheirCueLists) {
  struct row {
    uint32_t main;
    uint8_t step;
    uint32_t cut;
    int timer;
    uint8_t frame;
    bool held;
    int a, b, anim, from;
    uint8_t step_after;
    bool shadow = false;
  };
  constexpr uint32_t k3 = kCast3Main, k4 = kCast4Main, k5 = kCast5Main;
  const row rows[] = {
      // Actor 3, on its state byte.
      {k3, 1, 27, 5, 0x70, false, 29, 2, kSame, kSame, 2},
      {k3, 1, 27, 6, 0x70, false, 29, 29, kSame, kSame, 1},
      {k3, 2, 27, 20, 0x70, false, 29, 0, kSame, kSame, 2},
      {k3, 2, 27, 30, 0x70, false, 29, 2, kSame, kSame, 2},
      {k3, 2, 27, 50, 0x70, false, 29, 0, kSame, kSame, 2},
      {k3, 2, 27, 60, 0x70, false, 3, 29, kSame, kSame, 2},
      {k3, 2, 27, 100, 0x70, false, 1, 2, kSame, kSame, 2},
      {k3, 2, 27, 215, 0x70, false, 0, 0, kSame, kSame, 2},
      {k3, 2, 27, 250, 0x70, false, 3, 29, kSame, kSame, 2},
      {k3, 2, 29, 1, 0x70, false, 2, 1, kSame, kSame, 3},
      {k3, 3, 4, 25, 0x70, false, 29, 3, 2, 0, 4},
      {k3, 4, 4, 26, 15, false, 29, 29, kSame, 15, 5},
      {k3, 4, 4, 26, 14, false, 29, 29, kSame, kSame, 4},
      {k3, 5, 4, 95, 0x70, false, 29, 1, kSame, kSame, 5},
      {k3, 5, 4, 110, 0x70, false, 4, 29, kSame, kSame, 5},
      {k3, 5, 4, 130, 0x70, false, 29, 3, kSame, kSame, 6},
      {k3, 6, 4, 145, 0x70, false, 29, 1, kSame, kSame, 6},
      {k3, 6, 4, 160, 0x70, false, 29, 3, kSame, kSame, 6},
      {k3, 6, 4, 198, 0x70, false, 29, 1, kSame, kSame, 7},
      {k3, 6, 4, 240, 0x70, false, 4, 29, kSame, kSame, 6},
      {k3, 7, 4, 240, 15, true, 29, 29, kSame, kSame, 7},
      // Actor 4.
      {k4, 0, 0, 10, 0x70, false, 29, 29, kSame, kSame, 1},
      {k4, 1, 1, 20, 0x70, false, 29, 11, 2, 0, 1},
      {k4, 1, 1, 40, 0x70, false, 29, 0, kSame, kSame, 1},
      {k4, 1, 1, 65, 0x70, false, 29, 0, kSame, kSame, 1},
      {k4, 1, 1, 45, 0x70, false, 29, 11, kSame, kSame, 1},
      {k4, 1, 1, 290, 0x70, false, 29, 29, 3, 0, 2},
      {k4, 2, 2, 1, 0x70, false, 6, 1, 4, 0, 3, true},
      {k4, 3, 2, 40, 0x70, false, 11, 12, kSame, kSame, 3},
      {k4, 3, 2, 60, 0x70, false, 29, 1, kSame, kSame, 3},
      {k4, 3, 2, 70, 0x70, false, 29, 12, kSame, kSame, 3},
      {k4, 3, 2, 120, 0x70, false, 29, 1, kSame, kSame, 3},
      {k4, 3, 2, 220, 0x70, false, 11, 29, kSame, kSame, 3},
      {k4, 3, 2, 350, 0x70, false, 6, 12, 5, 0, 4},
      {k4, 4, 2, 351, 14, false, 29, 29, 5, 14, 5},
      {k4, 5, 3, 390, 0x70, false, 29, 1, kSame, kSame, 5},
      {k4, 5, 3, 435, 0x70, false, 1, 12, 5, 14, 6},
      {k4, 6, 3, 490, 0x70, false, 29, 1, kSame, kSame, 6},
      {k4, 6, 3, 550, 0x70, false, 8, 29, kSame, kSame, 6},
      {k4, 6, 3, 635, 0x70, false, 1, 2, 6, 0, 7},
      {k4, 9, 3, 717, 0x70, false, 29, 29, kSame, kSame, 9},
      {k4, 9, 3, 718, 0x70, false, 29, 29, kSame, kSame, 10},
      {k4, 10, 3, 1, 0x70, false, 2, 3, 8, 0, 11},
      {k4, 11, 4, 10, 0x70, false, 29, 13, kSame, kSame, 11},
      {k4, 11, 4, 50, 0x70, false, 29, 29, kSame, kSame, 12},
      {k4, 12, 4, 80, 0x70, false, 29, 3, kSame, kSame, 12},
      {k4, 12, 5, 1, 0x70, false, 3, 6, 7, 0, 13},
      {k4, 14, 6, 30, 0x70, false, 29, 14, kSame, kSame, 14},
      {k4, 14, 6, 65, 0x70, false, 29, 14, kSame, kSame, 14},
      {k4, 14, 6, 55, 0x70, false, 29, 6, kSame, kSame, 14},
      {k4, 14, 6, 75, 0x70, false, 29, 6, kSame, kSame, 14},
      {k4, 14, 6, 285, 0x70, false, 10, 16, kSame, kSame, 14},
      {k4, 14, 7, 1, 0x70, false, 4, 7, 10, 0, 15},
      {k4, 15, 8, 20, 0x70, false, 29, 29, kSame, kSame, 16},
      {k4, 16, 8, 70, 0x70, false, 5, 8, kSame, kSame, 16},
      {k4, 16, 9, 1, 0x70, false, 6, 9, 11, 0, 17},
      {k4, 17, 9, 5, 0x70, false, 11, 29, kSame, kSame, 17},
      {k4, 17, 9, 20, 0x70, false, 29, 15, kSame, kSame, 17},
      {k4, 17, 9, 50, 0x70, false, 29, 15, kSame, kSame, 17},
      {k4, 17, 9, 40, 0x70, false, 29, 9, kSame, kSame, 17},
      {k4, 17, 9, 128, 0x70, false, 29, 9, kSame, kSame, 17},
      {k4, 17, 9, 165, 0x70, false, 29, 15, kSame, kSame, 18},
      {k4, 18, 9, 243, 0x70, false, 29, 9, kSame, kSame, 18},
      {k4, 18, 9, 250, 0x70, false, 11, 29, kSame, kSame, 18},
      {k4, 18, 9, 260, 0x70, false, 11, 29, kSame, kSame, 18},
      {k4, 18, 12, 1, 0x70, false, 7, 10, 12, 0, 19},
      {k4, 19, 12, 90, 0x70, false, 12, 29, kSame, kSame, 19},
      {k4, 19, 12, 185, 0x70, false, 29, 29, kSame, kSame, 20},
      {k4, 20, 12, 200, 0x70, false, 12, 29, kSame, kSame, 21},
      {k4, 21, 12, 200, 0x70, false, 29, 29, kSame, kSame, 21},
      // Actor 5.
      {k5, 0, 0, 20, 0x70, false, 29, 29, kSame, kSame, 1},
      {k5, 1, 1, 1, 0x70, false, 29, 1, kSame, kSame, 1},
      {k5, 1, 1, 10, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 150, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 263, 0x70, false, 9, 1, kSame, kSame, 1},
      {k5, 1, 1, 40, 0x70, false, 10, 29, kSame, kSame, 1},
      {k5, 1, 1, 90, 0x70, false, 11, 9, 2, 0, 1},
      {k5, 1, 1, 110, 0x70, false, 11, 9, kSame, kSame, 1},
      {k5, 1, 1, 170, 0x70, false, 11, 9, kSame, kSame, 1},
      {k5, 1, 1, 293, 0x70, false, 29, 29, 3, 0, 2},
      {k5, 2, 2, 1, 0x70, false, 29, 29, 4, 0, 3, true},
      {k5, 3, 2, 2, 21, false, 29, 29, 4, 21, 4},
      {k5, 4, 2, 155, 0x70, false, 12, 10, kSame, kSame, 5},
      {k5, 5, 2, 156, 42, false, 29, 29, 4, 42, 6},
      {k5, 6, 2, 180, 0x70, false, 9, 1, kSame, kSame, 6},
      {k5, 6, 2, 310, 0x70, false, 9, 1, kSame, kSame, 6},
      {k5, 6, 2, 200, 0x70, false, 12, 10, kSame, kSame, 6},
      {k5, 6, 2, 490, 0x70, false, 1, 2, kSame, kSame, 6},
      {k5, 6, 2, 500, 0x70, false, 29, 29, kSame, kSame, 7},
      {k5, 7, 2, 530, 0x70, false, 10, 29, kSame, kSame, 7},
      {k5, 7, 2, 540, 0x70, false, 12, 10, kSame, kSame, 7},
      {k5, 7, 2, 580, 0x70, false, 2, 3, kSame, kSame, 7},
      {k5, 7, 2, 590, 0x70, false, 8, 11, 5, 0, 8},
      {k5, 8, 2, 591, 31, false, 3, 3, 5, 31, 9},
      {k5, 9, 2, 655, 0x70, false, 3, 4, kSame, kSame, 10},
      {k5, 13, 3, 1, 0x70, false, 29, 29, 11, 20, 14},
      {k5, 14, 3, 2, 39, false, 12, 10, 7, 0, 15},
      {k5, 15, 3, 3, 50, true, 4, 8, kSame, kSame, 16},
      {k5, 15, 3, 3, 50, false, 29, 29, kSame, kSame, 15},
      {k5, 16, 3, 115, 0x70, false, 29, 29, 8, 0, 17},
      {k5, 17, 3, 165, 0x70, false, 13, 12, kSame, kSame, 17},
      {k5, 17, 3, 200, 0x70, false, 13, 12, kSame, kSame, 17},
      {k5, 17, 3, 185, 0x70, false, 5, 5, kSame, kSame, 17},
      {k5, 17, 3, 240, 0x70, false, 5, 5, kSame, kSame, 17},
      {k5, 17, 5, 1, 0x70, false, 2, 3, 6, 0, 18},
      {k5, 18, 6, 1, 0x70, false, 6, 6, 9, 0, 19},
      {k5, 19, 7, 20, 0x70, false, 14, 13, kSame, kSame, 20},
      {k5, 20, 7, 40, 0x70, false, 6, 6, kSame, kSame, 20},
      {k5, 20, 7, 95, 0x70, false, 6, 6, kSame, kSame, 20},
      {k5, 20, 7, 60, 0x70, false, 14, 13, kSame, kSame, 20},
      {k5, 20, 12, 1, 0x70, false, 7, 7, 10, 0, 21},
      {k5, 21, 12, 30, 0x70, false, 15, 14, kSame, kSame, 22},
      {k5, 22, 12, 73, 0x70, false, 7, 7, kSame, kSame, 22},
      {k5, 22, 12, 150, 0x70, false, 7, 7, kSame, kSame, 22},
      {k5, 22, 12, 100, 0x70, false, 15, 14, kSame, kSame, 22},
      {k5, 23, 12, 100, 0x70, false, 29, 29, kSame, kSame, 23},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "actor " << (r.main == k3 ? 3 : r.main == k4 ? 4 : 5)
                                    << " step " << int(r.step) << " at " << r.cut << ", "
                                    << r.timer);
    if (r.main == k3) {
      poke8(kWork + 8, r.step);
      timeline(r.cut, r.timer);
    } else {
      at_step(r.step, r.cut, r.timer);
    }
    seed_cue_frame(r.frame, r.held);
    poke8(kBlock + 18, 0);
    call(r.main, kWork);
    expect_cue_effects(r.a, r.b, r.anim, r.from);
    EXPECT_EQ(peek8(kWork + (r.main == k3 ? 8 : 9)), r.step_after);
    EXPECT_EQ(peek8(kBlock + 18), r.shadow ? 1u : 0u);
  }
}

TEST_F(St1aCastActorsTest, Actor2PlayerFaceStepGivesBothCellsToThePlayer) {
  script(0x801B3000, 0, 40, {3, 4, 126});
  poke32(kBlock + 4, kScripts + 64 * 40);
  poke32(kBlock + 8, kScripts + 64 * 7);
  call(0x80114610, kBlock);
  EXPECT_EQ(peek8(0x800B5318), 4u);
  EXPECT_EQ(peek8(0x800B5319), 7u);
  EXPECT_EQ(peek8(kBlock + 13), 4u);
  EXPECT_EQ(peek8(kBlock + 16), 7u);
  EXPECT_EQ(cells(), vector<uint32_t>{});
}

TEST_F(St1aCastActorsTest, Actor2RematchOfCut17Timer30OnlyResetsTheStartFrame) {
  poke8(kWork + 3, 0);
  at_step(4, 17, 30);
  poke8(kWork + 172, 20);
  poke16(kBlock + 2, 5);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kBlock + 2), 0u);
  EXPECT_EQ(starts(), starts_t{});
  EXPECT_EQ(ticks(), 1u);
}

// In the first scene's step 3 actor 2 paces at 42 while its animation runs
// and stands while it is held; a new animation starts at the block's start
// frame the cue set.
TEST_F(St1aCastActorsTest, Actor2PacesOnlyWhileItsAnimationRuns) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held);
    forget_calls();
    poke8(kWork + 3, 0);
    at_step(3, 15, 7);
    seed_cue_frame(0x70, held);
    call(kCast2Dispatch, kWork);
    EXPECT_EQ(args_of("func_8002FEA4", 1), held ? vector<uint32_t>{} : vector<uint32_t>{42});
    EXPECT_EQ(peek8(kWork + 9), 3u);
  }
  // Step 7's cue at frame 14 of cut 21, timer 11: animation 22 from frame 14.
  forget_calls();
  at_step(7, 21, 11);
  seed_cue_frame(14, false);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(starts(), (starts_t{{22, 14}}));
}

TEST_F(St1aCastActorsTest, Actor2WalkOffQueuesSound145OnEveryMarkedTick) {
  poke8(kWork + 3, 1);
  at_step(16, 11, 400);
  for (uint32_t marker : {3u, 3u, 3u, 4u, 11u, 0u}) {
    poke8(kWork + 164, marker);
    call(kCast2Dispatch, kWork);
  }
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>(4, 145));
  EXPECT_EQ(args_of("Sound_call2", 1), vector<uint32_t>(4, kWork + 20));
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>(6, 512));
  timeline(12, 1);
  call(kCast2Dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 17u);
}

TEST_F(St1aCastActorsTest, Actor5Step10MovesAlongTheFixedDirectionPastMarker37) {
  answer_import("func_80030058", [&](const port_test::import_call& c) {
    put_words(c.args[0], {0x00A40000, 0x00000123, 0xFF5C0000});
    return 0u;
  });
  answer_import("func_80030150", [&](const port_test::import_call& c) {
    poke16(c.args[1], 164);
    poke16(c.args[1] + 2, 0);
    poke16(c.args[1] + 4, uint16_t(-164));
    return 0u;
  });
  at_step(10, 2, 600);
  poke16(kWork + 20, 1000);
  poke16(kWork + 24, 2000);
  poke16(kWork + 86, 512);
  poke8(kWork + 164, 36);
  poke8(kWork + 167, 255);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(peek_s16(kWork + 20), 1000);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  poke8(kWork + 164, 37);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(args_of("func_80030058", 1), vector<uint32_t>{3072});
  EXPECT_EQ(args_of("func_80030058", 2), vector<uint32_t>{164});
  EXPECT_EQ(peek_s16(kWork + 20), 1164);
  EXPECT_EQ(peek_s16(kWork + 24), 1836);
  EXPECT_EQ(peek32(kWork + 28), 0x00A40000u);
  EXPECT_EQ(peek32(kWork + 32), 0u);
  EXPECT_EQ(peek32(kWork + 36), 0xFF5C0000u);
  EXPECT_EQ(peek16(kWork + 86), 512u);
  EXPECT_EQ(peek8(kWork + 9), 11u);
}

TEST_F(St1aCastActorsTest, Actor5Steps11And12PutXOnWholeUnits) {
  at_step(11, 2, 700);
  poke16(kWork + 20, 50);
  poke32(kWork + 28, (50u << 16) | 0x7777);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(peek8(kWork + 9), 12u);
  EXPECT_EQ(peek8(kWork + 172), 6u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(peek32(kWork + 28), 60u << 16);
  poke32(kWork + 28, (60u << 16) | 0x4444);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(peek32(kWork + 28), 70u << 16);
  timeline(2, 718);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(peek8(kWork + 9), 13u);
  EXPECT_EQ(peek_s16(kWork + 20), 80);
}

TEST_F(St1aCastActorsTest, Actor5Steps15And18Walks) {
  struct row {
    uint32_t marker, control;
    size_t walks;
    uint32_t step;
  };
  for (const row& r : {row{39, 0, 1, 15}, row{40, 0, 0, 15}, row{40, 255, 0, 16}, row{20, 255, 1, 16}}) {
    forget_calls();
    at_step(15, 3, 50);
    poke8(kWork + 164, r.marker);
    poke8(kWork + 167, r.control);
    call(0x80115B48, kWork, kEventState, kBlock);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), r.walks) << r.marker;
    EXPECT_EQ(peek8(kWork + 9), r.step) << r.marker;
  }
  forget_calls();
  at_step(18, 5, 80);
  call(0x80115B48, kWork, kEventState, kBlock);
  timeline(6, 1);
  call(0x80115B48, kWork, kEventState, kBlock);
  EXPECT_EQ(args_of("func_8002FEA4", 1), vector<uint32_t>{164});
  EXPECT_EQ(peek8(kWork + 9), 19u);
}

// Actor 3's first frame is its set-up: drawn, the model bound, size 512
// with colour 0x4210, animation 1 restarted from frame 0, start frame 0,
// face scripts 0 on both channels, the step 0 and state 1.
TEST_F(St1aCastActorsTest, Actor3SetsUpInState0) {
  poke8(kWork, 0x41);
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 7);
  poke32(kWork + 120, 0x12345678);
  poke16(kBlock + 2, 0x3333);
  put_words(kBlock + 4, {kScripts + 64 * 29, kScripts + 64 * 29});
  fill(kWork + 344, 8, 0x5A);
  timeline(40, 3);
  call(kCast3Main, kWork);
  EXPECT_EQ(peek8(kWork), 0x43u);
  EXPECT_EQ(words(kWork + 344, 2), (vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kBlock + 2), 0u);
  EXPECT_EQ(script_a(), 0u);
  EXPECT_EQ(script_b(), 0u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
}

TEST_F(St1aCastActorsTest, Actor3States4To6) {
  poke8(kWork + 8, 4);
  poke8(kWork + 172, 2);
  poke8(kWork + 173, 2);
  poke8(kWork + 164, 15);
  timeline(29, 90);
  call(kCast3Main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(peek16(kBlock + 2), 15u);
  EXPECT_EQ(ticks(), 1u);  // animation 2 goes on
  timeline(29, 91);
  call(kCast3Main, kWork);  // state 5 holds record 15
  EXPECT_EQ(starts(), (starts_t{{2, 15}}));
  timeline(29, 130);
  call(kCast3Main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(script_b(), 3u);
  timeline(30, 198);
  call(kCast3Main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(script_b(), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  EXPECT_EQ(parts(), (vector<uint32_t>{0x00130012, 0x00130012}));
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{51, 51}));
}

}  // namespace st1a_cast_actors_test
