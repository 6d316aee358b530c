// Stage 17's cast at its own entries on works filled with a pattern: the
// byte face channels of actors 1, 2, 5, 6, 10 and 11 on their tables,
// faces and parts; the frames of actors 3, 5, 7, 8 and 9 by state, sub-cut
// and step timer; actor 13's main over its routine table and its scene
// routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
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
using port_test::expected_call;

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
  // The calls that show cell c (the packed offset is c + 0x100 here).
  static vector<expected_call> shows(uint32_t w, uint32_t h, uint32_t cols, uint32_t parts, uint32_t c) {
    return {{"func_8002D404", {c, w, h, cols}}, {"func_8002D320", {kModel, parts, c + 0x100}}};
  }
  static void add(vector<expected_call>& v, const vector<expected_call>& more) { v.insert(v.end(), more.begin(), more.end()); }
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
    // A start: the script, cell 0, last shown 0xFF, index 0; no call.
    expect_calls({});
    expect_effect(kWork, {{1252, 4, script(3)}, {1260, 2, 0xFF00}, {1262, 1, 0}});
    call(c.start_a, kBlock, 1);
    expect_calls({});
    expect_effect(kWork, {{1256, 4, script(6)}, {1263, 1, 0}, {1264, 1, 0xFF}, {1265, 1, 0}});
    call(c.start_b, kBlock, 2);
    // The step shows both cells on the copy's grid and parts, held.
    vector<expected_call> calls = shows(c.width, c.height, c.columns, c.part_a, 23);
    add(calls, shows(c.width, c.height, c.columns, c.part_b, 26));
    const vector<field_value> held = {{1260, 1, 23}, {1261, 1, 23}, {1263, 1, 26}, {1264, 1, 26}};
    expect_calls(calls);
    expect_effect(kWork, held);
    call(c.step, kWork, kBlock);
    expect_calls({});  // held: nothing applied again
    expect_effect(kWork, held);
    call(c.step, kWork, kBlock);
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
  expect_calls({});
  expect_effect(kWork, {{1248, 4, 0xFFFF0000}, {1252, 2, 0}, {1254, 2, 0}, {1256, 2, 0xFFFF}, {1258, 2, 0},
                        {1260, 4, script(4)}, {1264, 4, script(9)}});
  call(0x80107AA4, kBlock, 2);
  // Each channel's second entry, on actor 4's face 1 parts.
  vector<expected_call> calls = shows(51, 55, 5, kFace1A, 31);
  add(calls, shows(51, 55, 5, kFace1B, 41));
  expect_calls(calls);
  expect_effect(kWork, {{1248, 2, 31}, {1250, 2, 31}, {1252, 2, 1}, {1254, 2, 41}, {1256, 2, 41}, {1258, 2, 1}});
  call(0x80107AEC, kWork, kBlock);
}

// ---- the frames of actors 3, 5, 7, 8 and 9 ----------------------------------------------------

// A field the frame writes: offset, width, value.
struct field_written {
  uint32_t offset, width, value;
};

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
  // What each frame writes beyond the previous copies: the set-ups (drawn,
  // model word +120, scale and colour; the walkers still; the faces on
  // script 0), the states, the speed, the holds, and the channels a cue
  // starts (a pair channel not started counts its frames down).
  const vector<field_written> setup = {{0, 1, uint32_t(pat(0)) | 2u}, {8, 1, 1}, {120, 4, 0}, {344, 4, 0x02000200},
                                    {348, 4, 0x42100200}};
  const vector<field_written> still = {{12, 2, 0}, {68, 4, 0}, {72, 2, 0}};
  auto pair_a = [](uint32_t n) { return vector<field_written>{{1256, 4, script(n)}, {1255, 1, 125}}; };
  auto pair_b = [](uint32_t n) { return vector<field_written>{{1260, 4, script(n)}, {1253, 1, 125}}; };
  auto byte_a = [](uint32_t n) { return vector<field_written>{{1252, 4, script(n)}, {1260, 1, 20 + n}, {1261, 1, 20 + n}}; };
  auto byte_b = [](uint32_t n) { return vector<field_written>{{1256, 4, script(n)}, {1263, 1, 20 + n}, {1264, 1, 20 + n}}; };
  auto join = [](std::initializer_list<vector<field_written>> parts) {
    vector<field_written> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::map<std::string, vector<field_written>> own = {
      {"actor 3 set-up", join({setup, still, {{1256, 4, script(0)}, {1260, 4, script(0)}}})},
      {"actor 3 poses in state 1", pair_a(1)},
      {"actor 3 steps off at 32", {{8, 1, 3}, {72, 2, 32}}},
      {"actor 3 walks on at its speed", pair_b(2)},
      {"actor 3 poses in state 4", pair_b(0)},
      {"actor 3 state 5, sub-cut 6 at 53", pair_a(0)},
      {"actor 5 set-up", join({setup, {{173, 1, 0xFF}}, byte_a(0), byte_b(0)})},
      {"actor 5 holds then A 2 at sub-cut 3, 10", join({{{8, 1, 2}, {173, 1, 0xFF}}, byte_a(2)})},
      {"actor 5 holds without its cue", {{173, 1, 0xFF}}},
      {"actor 5 plays: 50 in any sub-cut", byte_a(2)},
      {"actor 5 plays: 140", join({byte_a(2), byte_b(1)})},
      {"actor 5 plays: 70", byte_b(2)},
      {"actor 5 plays: 60", byte_b(1)},
      {"actor 7 set-up", join({setup, still, {{1256, 4, script(0)}, {1260, 4, script(0)}}})},
      {"actor 7 plays: 10", pair_b(1)},
      {"actor 7 stands: 85", {{1256, 4, script(1)}, {1260, 4, script(0)}}},
      {"actor 7 plays: 150", pair_b(0)},
      {"actor 7 state 4: 170", pair_a(1)},
      {"actor 8 set-up", join({setup, still})},
      {"actor 9 set-up", setup},
  };
  for (const frame_case& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    put_halves(kWork + 20, {-700, 55, 1300});
    // The channels primed on script 15 (cell 35) as its first step leaves
    // them, so only a start in the frame shows a cell.
    const bool pairs = c.main == kCast3 || c.main == kCast7;
    if (pairs)
      put_fields(kWork, {{1252, 1, 2}, {1253, 1, 126}, {1254, 1, 2}, {1255, 1, 126}, {1256, 4, script(15)},
                         {1260, 4, script(15)}});
    if (c.main == kCast5)
      put_fields(kWork, {{1252, 4, script(15)}, {1256, 4, script(15)}, {1260, 1, 35}, {1261, 1, 35}, {1262, 1, 0},
                         {1263, 1, 35}, {1264, 1, 35}, {1265, 1, 0}});
    poke8(kWork + 8, c.state);
    poke8(kWork + 172, 1);
    poke8(kWork + 173, 0xFF);
    poke16(kWork + 1250, 0);
    if (c.move != kNone && c.state == 3) poke16(kWork + 72, uint16_t(c.move));
    timeline(c.sub, c.timer);
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    // The calls: the model at a set-up, then (actor 5: after its face step)
    // the animation starts, the move, the tick, the posing; the cells the
    // frame's channel starts show.
    vector<expected_call> model, anim, faces;
    if (c.state == 0) model.push_back({"func_8002F9C4", {kWork, 0}});
    for (const auto& st : c.starts) anim.push_back({"func_800322A8", {kWork, st.first, st.second}});
    if (c.move != kNone) anim.push_back({"func_8002FEA4", {kWork, uint32_t(c.move), 0, 0}});
    for (size_t i = 0; i < c.ticks; ++i) anim.push_back({"func_80032488", {kWork}});
    if (c.posed) {
      anim.push_back({"func_80033A28", {kWork}});
      anim.push_back({"func_8003346C", {kWork}});
    }
    for (const auto& a : c.applied) add(faces, shows(51, 55, 5, a.first, a.second));
    vector<expected_call> calls = model;
    if (c.main == kCast5) {
      add(calls, faces);
      add(calls, anim);
    } else {
      add(calls, anim);
      add(calls, faces);
    }
    // The whole effect: the previous copies (not actor 9's), and the row's
    // own fields.
    vector<field_value> fields;
    if (c.main != kCast9) fields = start_copies(before);
    if (c.main == kCast5) fields.push_back({173, 1, before[172]});
    const auto it = own.find(c.name);
    if (it != own.end())
      for (const field_written& f : it->second) fields.push_back({f.offset, f.width, f.value});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
  }
}

TEST_F(St17CastRowsTest, StandingActorsClearTheirSpeedsAtSetUp) {
  const struct {
    uint32_t main, anim;
    bool faces, steps;
  } rows[] = {{kCast3, 1, true, false}, {kCast7, 3, true, true}, {kCast8, 1, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.main);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke32(kWork + 136, kModel);
    tables({0x8011B618, 0x8011B63C, 0x8011B820, 0x8011B83C});
    poke8(kWork + 8, 0);
    timeline(0, 1);
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, r.anim, 0}}};
    vector<field_value> fields = start_copies(before);
    const vector<field_value> own = {{0, 1, uint32_t(pat(0)) | 2u}, {8, 1, 1}, {12, 2, 0}, {68, 4, 0}, {72, 2, 0},
                                     {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200}};
    fields.insert(fields.end(), own.begin(), own.end());
    if (r.faces) {
      // Both channels on script 0; actor 7 steps them (cell 20 shown for
      // 126 more frames), actor 3 only in sub-cut 6.
      const uint32_t index = r.steps ? 2 : 0, left = r.steps ? 126 : 0;
      const vector<field_value> block = {{1252, 1, index}, {1253, 1, left}, {1254, 1, index}, {1255, 1, left},
                                         {1256, 4, script(0)}, {1260, 4, script(0)}};
      fields.insert(fields.end(), block.begin(), block.end());
      if (r.steps) {
        add(calls, shows(51, 55, 5, kFace2A, 20));
        add(calls, shows(51, 55, 5, kFace2B, 20));
      }
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(r.main, kWork);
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
    timeline(3, c.timer);
    vector<field_value> fields = {{10, 1, c.entered_after}, {13, 1, c.held_after}};
    if (c.script != kNone) {
      // Both channels on the script: cells 0, last shown -1, indexes 0.
      const vector<field_value> started = {{1248, 4, 0xFFFF0000}, {1252, 2, 0}, {1254, 2, 0}, {1256, 2, 0xFFFF},
                                           {1258, 2, 0}, {1260, 4, script(uint32_t(c.script))},
                                           {1264, 4, script(uint32_t(c.script))}};
      fields.insert(fields.end(), started.begin(), started.end());
    }
    expect_calls(c.anim == kNone ? vector<expected_call>{}
                                 : vector<expected_call>{{"func_800322A8", {kWork, uint32_t(c.anim), 0}}});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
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
  // The routine by address, the tick, the step: both channels show 22 on
  // the 42 x 64 grid.
  vector<expected_call> calls = {{0x80109E5Cu, {kWork}}, {"func_80032488", {kWork}}};
  add(calls, shows(42, 64, 6, kFace1A, 22));
  add(calls, shows(42, 64, 6, kFace1B, 22));
  expect_calls(calls);
  expect_effect(kWork, {{1248, 2, 22}, {1250, 2, 22}, {1252, 2, 1}, {1254, 2, 22}, {1256, 2, 22}, {1258, 2, 1},
                        {1260, 4, script(1)}, {1264, 4, script(1)}});
  call(0x80109CA4, kWork);
  timeline(1, 20);  // stops the animation: no tick this frame, the cells held
  expect_calls({{0x80109E5Cu, {kWork}}});
  expect_effect(kWork, {{13, 1, 1}});
  call(0x80109CA4, kWork);
}

}  // namespace st17_cast_rows_test
