// Stage 17's cast at its own entries on works filled with a pattern: the
// byte face channels of actors 1, 2, 5, 6, 10 and 11 on their tables,
// faces and parts; the frames of actors 3, 5, 7, 8 and 9 by state, sub-cut
// and step timer; actor 13's main over its routine table and its scene
// routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_cast_rows_test {

using std::pair;
using std::vector;
using applied_t = vector<pair<uint32_t, uint32_t>>;
using starts_t = vector<pair<uint32_t, uint32_t>>;

constexpr uint32_t kWork = 0x801A4000;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kModel = 0x80170000;
constexpr uint32_t kScripts = 0x80171000;  // script k at kScripts + 0x40 k: cell 20 + k
constexpr uint32_t kSubCut = 0x800C4C51;
constexpr uint32_t kCut = 0x800C4C50;
constexpr uint32_t kStepTimer = 0x800C4C58;
constexpr uint32_t kFace1A = 0x00110010, kFace1B = 0x00130012;
constexpr uint32_t kFace2A = 0x0010000F, kFace2B = 0x00120011;
constexpr int kNone = -1;

uint32_t script(uint32_t k) { return kScripts + 0x40 * k; }

class St17CastRowsTest : public st17_fixture::St17Test {
 protected:
  St17CastRowsTest() {
    declare_work(kWork, 1444);  // a 1444-byte work with its face block, outside the pools
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002FEA4", "func_8002D320"});
    answer_import("func_8002D404", [](const port_test::import_call& c) { return c.args[0] + 0x100; });
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    put_halves(kWork + 20, {-700, 55, 1300});
    // Script k: a byte script holding cell 20 + k, or a pair showing it
    // for 126 frames; the halfword form reads {20 + k, 21 + k, 0x3FFF}.
    for (uint32_t k = 0; k < 16; ++k) put_words(script(k), {0x7E7E00u | (20 + k), 0, 0, 0});
  }
  static uint8_t pat(uint32_t i) { return uint8_t(0xA7 + 53 * i); }
  uint32_t pat32(uint32_t i) const {
    return pat(i) | uint32_t(pat(i + 1)) << 8 | uint32_t(pat(i + 2)) << 16 | uint32_t(pat(i + 3)) << 24;
  }
  void tables(std::initializer_list<uint32_t> ts) {
    for (uint32_t t : ts)
      for (uint32_t k = 0; k < 16; ++k) poke32(t + 4 * k, script(k));
  }
  void timeline(uint32_t sub, int32_t t) {
    poke8(kSubCut, sub);
    poke32(kStepTimer, uint32_t(t));
  }
  applied_t applied() const {
    applied_t out;
    for (const auto& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.emplace_back(c.args[1], c.args[2] - 0x100);
    }
    return out;
  }
  starts_t starts() const {
    starts_t out;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      out.emplace_back(c.args[1], c.args[2]);
    }
    return out;
  }
  size_t ticks() const { return calls_of("func_80032488").size(); }
};

// ---- byte face channels ------------------------------------------------------------------

struct face_copy {
  const char* name;
  uint32_t start_a, start_b, step, table_a, table_b;
  uint32_t width, height, columns, part_a, part_b;
};

const face_copy kFaceCopies[] = {
    {"actor 1", 0x80106E94, 0x80106EBC, 0x80106EE4, 0x8011B5A4, 0x8011B5B4, 51, 55, 5, kFace1A, kFace1B},
    {"actor 2", 0x801072E0, 0x80107308, 0x80107330, 0x8011B5F8, 0x8011B600, 51, 55, 5, kFace1A, kFace1B},
    {"actor 5", 0x80107EA8, 0x80107ED0, 0x80107EF8, 0x8011B774, 0x8011B780, 51, 55, 5, kFace2A, kFace2B},
    {"actor 6", 0x8010832C, 0x80108354, 0x8010837C, 0x8011B7F4, 0x8011B804, 51, 55, 5, kFace2A, kFace2B},
    {"actor 10", 0x8010919C, 0x801091C4, 0x801091EC, 0x8011B954, 0x8011B978, 42, 64, 6, kFace1A, kFace1B},
    {"actor 11", 0x8010971C, 0x80109744, 0x8010976C, 0x8011BA68, 0x8011BA90, 42, 64, 6, kFace1A, kFace1B},
};

TEST_F(St17CastRowsTest, EachByteFaceCopyStartsFromItsTablesAndWritesItsGridToItsParts) {
  for (const face_copy& c : kFaceCopies) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 20; ++i) poke8(kBlock + i, pat(1248 + i));
    import_calls.clear();
    poke32(c.table_a + 4, script(3));   // A 1: cell 23
    poke32(c.table_b + 8, script(6));   // B 2: cell 26
    call(c.start_a, kBlock, 1);
    EXPECT_EQ(peek32(kBlock + 4), script(3));
    EXPECT_EQ(peek16(kBlock + 12), 0xFF00u);
    EXPECT_EQ(peek8(kBlock + 14), 0u);
    EXPECT_EQ(peek32(kBlock + 8), pat32(1256));
    call(c.start_b, kBlock, 2);
    EXPECT_EQ(peek32(kBlock + 8), script(6));
    EXPECT_EQ(peek8(kBlock + 15), 0u);
    EXPECT_EQ(peek8(kBlock + 16), 0xFFu);
    EXPECT_EQ(peek8(kBlock + 17), 0u);
    call(c.step, kWork, kBlock);
    call(c.step, kWork, kBlock);  // held: nothing applied again
    EXPECT_EQ(applied(), (applied_t{{c.part_a, 23}, {c.part_b, 26}}));
    vector<vector<uint32_t>> asked;
    for (const auto& a : calls_of("func_8002D404")) asked.push_back({a.args[0], a.args[1], a.args[2], a.args[3]});
    EXPECT_EQ(asked, (vector<vector<uint32_t>>{{23, c.width, c.height, c.columns},
                                               {26, c.width, c.height, c.columns}}));
  }
}

// Actor 4's halfword channels: one start sets both channels from their own
// tables; the step shows each channel's second entry on actor 4's parts.
TEST_F(St17CastRowsTest, Actor4HalfwordChannelsStartFromTheirTablesAndShowOnFace1Parts) {
  for (uint32_t i = 0; i < 20; ++i) poke8(kBlock + i, pat(1248 + i));
  poke32(0x8011B700 + 4 * 2, script(4));
  poke32(0x8011B71C + 4 * 2, script(9));
  put_words(script(4), {0x001F001E, 0x00003FFF});  // 30, 31, hold
  put_words(script(9), {0x00290028, 0x00003FFF});  // 40, 41, hold
  call(0x80107AA4, kBlock, 2);
  EXPECT_EQ(peek32(kBlock + 12), script(4));
  EXPECT_EQ(peek32(kBlock + 16), script(9));
  EXPECT_EQ(peek32(kBlock), 0xFFFF0000u);
  EXPECT_EQ(peek16(kBlock + 4), 0u);
  EXPECT_EQ(peek16(kBlock + 6), 0u);
  EXPECT_EQ(peek16(kBlock + 8), 0xFFFFu);
  EXPECT_EQ(peek16(kBlock + 10), 0u);
  call(0x80107AEC, kWork, kBlock);
  EXPECT_EQ(applied(), (applied_t{{kFace1A, 31}, {kFace1B, 41}}));
  vector<uint32_t> grids;
  for (const auto& a : calls_of("func_8002D404")) grids.push_back(a.args[1] << 16 | a.args[2] << 8 | a.args[3]);
  EXPECT_EQ(grids, (vector<uint32_t>(2, 51u << 16 | 55u << 8 | 5u)));
}

// ---- the frames of actors 3, 5, 7, 8 and 9 ----------------------------------------------------

struct frame_case {
  const char* name;
  uint32_t main;
  uint8_t state;
  uint32_t sub;
  int32_t timer;
  uint8_t state_after;
  starts_t starts;
  size_t ticks;
  applied_t applied;
  int move = kNone;  // the speed of a move along the heading
  bool posed = false;
};

struct actor_face {
  uint32_t main, start_a, start_b, step, table_a, table_b;
};
// The channels of the actors with faces: each is primed on script 15 before
// the frame, so only a start in the frame applies a cell.
const actor_face kActorFaces[] = {
    {0x8010761C, 0x80107478, 0x80107498, 0x801074B8, 0x8011B618, 0x8011B63C},
    {0x80107C38, 0x80107EA8, 0x80107ED0, 0x80107EF8, 0x8011B774, 0x8011B780},
    {0x80108668, 0x801084C4, 0x801084E4, 0x80108504, 0x8011B820, 0x8011B83C},
};

constexpr uint32_t kCast3 = 0x8010761C, kCast5 = 0x80107C38, kCast7 = 0x80108668;
constexpr uint32_t kCast8 = 0x80108864, kCast9 = 0x80108998;

const frame_case kFrameCases[] = {
    {"actor 3 set-up", kCast3, 0, 6, 100, 1, {{1, 0}}, 0, {{kFace1A, 20}, {kFace1B, 20}}},
    {"actor 3 poses in state 1", kCast3, 1, 6, 45, 1, {}, 0, {{kFace1A, 21}}, kNone, true},
    {"actor 3 steps off at 32", kCast3, 2, 2, 45, 3, {}, 1, {}, 32},
    {"actor 3 walks on at its speed", kCast3, 3, 6, 65, 3, {}, 1, {{kFace1B, 22}}, 0x1234},
    {"actor 3 poses in state 4", kCast3, 4, 6, 230, 4, {}, 0, {{kFace1B, 20}}, kNone, true},
    {"actor 3 state 5, sub-cut 6 at 53", kCast3, 5, 6, 53, 5, {}, 0, {{kFace1A, 20}}},
    {"actor 3 state 5, sub-cut 5 at 53", kCast3, 5, 5, 53, 5, {}, 0, {}},
    {"actor 5 set-up", kCast5, 0, 0, 7, 1, {{1, 0}}, 0, {{kFace2A, 20}, {kFace2B, 20}}},
    {"actor 5 holds then A 2 at sub-cut 3, 10", kCast5, 1, 3, 10, 2, {{1, 0}}, 0, {{kFace2A, 22}}},
    {"actor 5 holds without its cue", kCast5, 1, 2, 10, 1, {{1, 0}}, 0, {}},
    {"actor 5 plays: 50 in any sub-cut", kCast5, 2, 0, 50, 2, {}, 1, {{kFace2A, 22}}},
    {"actor 5 plays: 140", kCast5, 2, 4, 140, 2, {}, 1, {{kFace2A, 22}, {kFace2B, 21}}},
    {"actor 5 plays: 70", kCast5, 2, 4, 70, 2, {}, 1, {{kFace2B, 22}}},
    {"actor 5 plays: 60", kCast5, 2, 4, 60, 2, {}, 1, {{kFace2B, 21}}},
    {"actor 5 state 3", kCast5, 3, 3, 50, 3, {}, 1, {}},
    {"actor 7 set-up", kCast7, 0, 0, 3, 1, {{3, 0}}, 0, {{kFace2A, 20}, {kFace2B, 20}}},
    {"actor 7 plays: 10", kCast7, 1, 9, 10, 1, {}, 1, {{kFace2B, 21}}},
    {"actor 7 stands: 85", kCast7, 2, 9, 85, 2, {}, 0, {{kFace2A, 21}, {kFace2B, 20}}},
    {"actor 7 plays: 150", kCast7, 3, 9, 150, 3, {}, 1, {{kFace2B, 20}}},
    {"actor 7 state 4: 170", kCast7, 4, 9, 170, 4, {}, 0, {{kFace2A, 21}}},
    {"actor 8 set-up", kCast8, 0, 0, 1, 1, {{1, 0}}, 0, {}},
    {"actor 8 stands in state 1", kCast8, 1, 0, 1, 1, {}, 0, {}},
    {"actor 8 plays in state 2", kCast8, 2, 0, 1, 2, {}, 1, {}},
    {"actor 8 stands in state 3", kCast8, 3, 0, 1, 3, {}, 0, {}},
    {"actor 9 set-up", kCast9, 0, 0, 1, 1, {{0, 0}}, 0, {}},
    {"actor 9 plays", kCast9, 1, 0, 1, 1, {}, 1, {}},
    {"actor 9 plays in any state", kCast9, 7, 0, 1, 7, {}, 1, {}},
};

TEST_F(St17CastRowsTest, ActorFramesFollowTheirStatesAndTimelines) {
  for (const actor_face& f : kActorFaces) tables({f.table_a, f.table_b});
  for (const frame_case& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    put_halves(kWork + 20, {-700, 55, 1300});
    for (const actor_face& f : kActorFaces) {
      if (f.main != c.main) continue;
      call(f.start_a, kBlock, 15);
      call(f.start_b, kBlock, 15);
      call(f.step, kWork, kBlock);
    }
    poke8(kWork + 8, c.state);
    poke8(kWork + 172, 1);
    poke8(kWork + 173, 0xFF);
    poke16(kWork + 1250, 0);
    if (c.move != kNone && c.state == 3) poke16(kWork + 72, uint16_t(c.move));
    import_calls.clear();
    timeline(c.sub, c.timer);
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(ticks(), c.ticks);
    EXPECT_EQ(applied(), c.applied);
    if (c.move == kNone) {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    } else {
      ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
      const port_test::import_call mv = calls_of("func_8002FEA4")[0];
      EXPECT_EQ((vector<uint32_t>{mv.args[0], mv.args[1], mv.args[2], mv.args[3]}),
                (vector<uint32_t>{kWork, uint32_t(c.move), 0, 0}));
      EXPECT_EQ(peek16(kWork + 72), uint32_t(c.move));
    }
    EXPECT_EQ(calls_of("func_80033A28").size(), c.posed ? 1u : 0u);
    EXPECT_EQ(calls_of("func_8003346C").size(), c.posed ? 1u : 0u);
    // The previous copies: all but actor 9 keep them.
    if (c.main == kCast9) {
      EXPECT_EQ(peek32(kWork + 44), pat32(44));
    } else {
      EXPECT_EQ(peek32(kWork + 44), peek32(kWork + 20));
      EXPECT_EQ(peek16(kWork + 48), 1300u);
    }
    if (c.state == 0) {
      EXPECT_EQ(peek8(kWork), pat(0) | 2u);
      EXPECT_EQ(args_of("func_8002F9C4", 1), vector<uint32_t>{0});
      EXPECT_EQ(peek32(kWork + 120), 0u);
      EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
      EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
    }
  }
}

TEST_F(St17CastRowsTest, StandingActorsClearTheirSpeedsAtSetUp) {
  for (uint32_t main : {kCast3, kCast7, kCast8}) {
    SCOPED_TRACE(testing::Message() << std::hex << main);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    tables({0x8011B618, 0x8011B63C, 0x8011B820, 0x8011B83C});
    poke8(kWork + 8, 0);
    timeline(0, 1);
    call(main, kWork);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 12), 0u);
  }
}

// ---- actor 13 ---------------------------------------------------------------------------

constexpr uint32_t kCast13Scripts = 0x8011BC88;

struct cue13_case {
  const char* name;
  uint32_t routine;
  uint8_t entered, held;
  int32_t timer;
  int script, anim;
  uint8_t entered_after, held_after;
};

const cue13_case kCue13Cases[] = {
    {"a: entry", 0x80109E5C, 0, 3, 7, 0, kNone, 1, 0},
    {"a: 35", 0x80109E5C, 1, 0, 35, 1, kNone, 1, 0},
    {"a: 290", 0x80109E5C, 1, 0, 290, 2, kNone, 1, 0},
    {"a: 20 stops the animation", 0x80109E5C, 1, 2, 20, kNone, kNone, 1, 3},
    {"a: 21", 0x80109E5C, 1, 2, 21, kNone, kNone, 1, 2},
    {"c: entry", 0x80109FD4, 0, 5, 9, 6, kNone, 1, 0},
    {"c: 55", 0x80109FD4, 1, 4, 55, 7, kNone, 1, 4},
    {"c: 56", 0x80109FD4, 1, 4, 56, kNone, kNone, 1, 4},
    {"e: entry", 0x8010A168, 0, 5, 9, 10, kNone, 1, 5},
    {"e: after its entry", 0x8010A168, 1, 5, 9, kNone, kNone, 1, 5},
    {"f: 1 without an entry step", 0x8010A1B4, 0, 5, 1, 11, kNone, 0, 5},
    {"f: 430", 0x8010A1B4, 1, 5, 430, 11, kNone, 1, 5},
    {"f: 50", 0x8010A1B4, 1, 5, 50, 12, kNone, 1, 5},
    {"f: 480", 0x8010A1B4, 1, 5, 480, 12, kNone, 1, 5},
    {"f: 360", 0x8010A1B4, 1, 5, 360, 13, kNone, 1, 5},
    {"f: 200", 0x8010A1B4, 1, 5, 200, 14, kNone, 1, 5},
    {"f: 310", 0x8010A1B4, 1, 5, 310, 15, kNone, 1, 5},
    {"f: 185", 0x8010A1B4, 1, 5, 185, kNone, 7, 1, 0},
    {"f: 320", 0x8010A1B4, 1, 5, 320, 10, 8, 1, 0},
    {"f: 2", 0x8010A1B4, 1, 5, 2, kNone, kNone, 1, 5},
};

TEST_F(St17CastRowsTest, Actor13SceneRoutinesStartTheirScriptsAndAnimations) {
  tables({kCast13Scripts});
  for (const cue13_case& c : kCue13Cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 20; ++i) poke8(kBlock + i, pat(1248 + i));
    poke8(kWork + 9, 4);
    poke8(kWork + 10, c.entered);
    poke8(kWork + 13, c.held);
    import_calls.clear();
    timeline(3, c.timer);
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 9), 4u);
    EXPECT_EQ(peek8(kWork + 10), c.entered_after);
    EXPECT_EQ(peek8(kWork + 13), c.held_after);
    if (c.script == kNone) {
      EXPECT_EQ(peek32(kBlock + 12), pat32(1260));
      EXPECT_EQ(peek32(kBlock + 16), pat32(1264));
    } else {
      EXPECT_EQ(peek32(kBlock + 12), script(uint32_t(c.script)));
      EXPECT_EQ(peek32(kBlock + 16), script(uint32_t(c.script)));
      EXPECT_EQ(peek32(kBlock), 0xFFFF0000u);
      EXPECT_EQ(peek16(kBlock + 6), 0u);
      EXPECT_EQ(peek16(kBlock + 8), 0xFFFFu);
    }
    EXPECT_EQ(starts(), (c.anim == kNone ? starts_t{} : starts_t{{uint32_t(c.anim), 0}}));
  }
}

TEST_F(St17CastRowsTest, Actor13MainRunsItsSceneRoutineAdvancesUnlessHeldAndStepsItsFace) {
  tables({kCast13Scripts});
  poke32(0x8011BAF4 + 4 * 3, 0x80109E5C);
  poke8(kWork + 9, 3);
  poke8(kWork + 10, 1);
  poke8(kWork + 13, 0);
  put_halves(script(1), {21, 22, 0x3FFF});
  timeline(1, 35);  // script 1
  call(0x80109CA4, kWork);
  EXPECT_EQ(ticks(), 1u);
  EXPECT_EQ(applied(), (applied_t{{kFace1A, 22}, {kFace1B, 22}}));
  vector<uint32_t> widths;
  for (const auto& a : calls_of("func_8002D404")) widths.push_back(a.args[1] << 16 | a.args[2] << 8 | a.args[3]);
  EXPECT_EQ(widths, (vector<uint32_t>(2, 42u << 16 | 64u << 8 | 6u)));
  import_calls.clear();
  timeline(1, 20);  // stops the animation: no tick this frame
  call(0x80109CA4, kWork);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

}  // namespace st17_cast_rows_test
