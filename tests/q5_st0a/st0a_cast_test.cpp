// Stage 0A's scene pair, run at the stage's console addresses: the face
// scripts' start, the ribbon (or none on a full pool), the cut and frame
// waits, the second actor's handshake.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_cast_test {

constexpr uint32_t kMain = 0x8010F0F4;
constexpr uint32_t kScriptA = 0x8010F1F0;
constexpr uint32_t kScriptB = 0x8010F774;
constexpr uint32_t kUvStart = 0x8010FA0C;
constexpr uint32_t kScripts = 0x801162B0;
constexpr uint32_t kFaceA0 = 0x80116334, kFaceB0 = 0x80116360;
constexpr uint32_t kFaceA = 0x8011638C, kFaceB = 0x80116398;
constexpr uint32_t kRibbonRows = 0x801163A4;

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kBlock = kWork + 1152;
constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kRibbon = 0x8009F108;
// A routine no module holds: recorded and answered.
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aCastTest : public port_test::StageLibraryTest {
 protected:
  St0aCastTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_8002FEA4", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return free960; });
    fill(kWork, 1444, 0);
    fill(kEvent, 24, 0);
    fill_pattern(kRibbon, 960);  // a store of 0 in the ribbon shows
    // Face scripts: word 0x5C000000 + 0x100 x table + n.
    for (uint32_t n = 0; n < 11; ++n) {
      poke32(kFaceA0 + 4 * n, 0x5C000000 + n);
      poke32(kFaceB0 + 4 * n, 0x5C000100 + n);
    }
    for (uint32_t n = 0; n < 3; ++n) {
      poke32(kFaceA + 4 * n, 0x5C000200 + n);
      poke32(kFaceB + 4 * n, 0x5C000300 + n);
    }
  }
  void cue(uint32_t cut, int32_t frame) {
    poke8(kEvent + 9, cut);
    poke32(kEvent + 16, uint32_t(frame));
  }
  void run(uint32_t script) { call(script, kWork, kEvent, kBlock); }
  // Face scripts whose cells are the shown ones (5 on channel A, 7 on B),
  // both at index 0: the face step only moves both indexes to 1.
  void steady_faces() {
    constexpr uint32_t kScriptBytes = 0x80182000;
    put_words(kScriptBytes, {0x05050505, 0, 0, 0, 0x07070707});
    poke32(kBlock + 4, kScriptBytes);
    poke32(kBlock + 8, kScriptBytes + 16);
    const uint8_t cells[] = {5, 5, 0, 7, 7, 0};
    for (uint32_t i = 0; i < 6; ++i) poke8(kBlock + 12 + i, cells[i]);
  }

  // The ribbon the second actor makes (kind 3: six rows, particle routine
  // 4, draw routine 2, colour 0x2E404040, all rows drawn, the owner's slot
  // id), each row's counter 7 and its eight cells on the row's anchor
  // (block + 24 + 8 row) with their words cleared; then the actor's 63 in
  // its byte +12.
  std::vector<field_value> ribbon_made(uint32_t owner) {
    std::vector<field_value> f = {{4, 1, 0},     {2, 1, 18},         {0, 1, 1},   {12, 4, 63},
                                  {3, 1, 3},     {136, 1, 4},        {152, 4, 0x2E404040},
                                  {147, 1, 2},   {139, 1, 6},        {137, 1, 63}, {148, 4, 0},
                                  {138, 1, peek8(owner + 1)}};
    for (uint32_t n = 0; n < 6; ++n) {
      f.push_back({140 + n, 1, 7});
      for (uint32_t m = 0; m < 8; ++m) {
        f.push_back({156 + 128 * n + 16 * m, 4, kBlock + 24 + 8 * n});
        f.push_back({160 + 128 * n + 16 * m, 4, 0});
      }
    }
    return f;
  }

  uint32_t free960 = kRibbon;
};

// The start loads both channels' scripts from the subtype's tables and
// marks both shown cells 0xFF, so the next step applies the first cells
// whatever was shown.
TEST_F(St0aCastTest, AFaceStartShowsBothFirstCellsAnew) {
  for (const uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    poke8(kWork + 3, subtype);
    fill(kBlock + 12, 6, 0x33);
    const uint32_t a = subtype == 0 ? 0x5C000002u : 0x5C000202u;
    const uint32_t b = subtype == 0 ? 0x5C000102u : 0x5C000302u;
    expect_calls({});
    expect_effect(kWork, {{1156, 4, a}, {1160, 4, b}, {1164, 1, 0}, {1165, 1, 0xFF}, {1166, 1, 0},
                          {1167, 1, 0}, {1168, 1, 0xFF}, {1169, 1, 0}});
    call(kUvStart, kWork, kBlock, 2);
    EXPECT_EQ(bytes(kBlock + 12, 6), (std::vector<uint8_t>{0, 0xFF, 0, 0, 0xFF, 0}));
    EXPECT_EQ(peek32(kBlock + 4), subtype == 0 ? 0x5C000002u : 0x5C000202u);
    EXPECT_EQ(peek32(kBlock + 8), subtype == 0 ? 0x5C000102u : 0x5C000302u);
  }
}

// The class routine runs the subtype's script with the event state and
// the face block, then the stage's face-cell step.
TEST_F(St0aCastTest, TheMainRunsTheScriptThenTheFaceStep) {
  poke8(kWork + 3, 1);
  poke32(kScripts + 4, kElsewhere);
  steady_faces();
  // The script with the event state and the face block, the face step,
  // the running animation advanced.
  expect_calls({{kElsewhere, {kWork, kEvent, kBlock}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{1166, 1, 1}, {1169, 1, 1}});
  call(kMain, kWork);
  ASSERT_GE(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ((std::vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1],
                                   address_calls[0].args[2]}),
            (std::vector<uint32_t>{kWork, kEvent, kBlock}));
}

// The second actor's ribbon: anchored at six points around where it
// stood; with the pool full it goes without one and releases nothing.
TEST_F(St0aCastTest, TheSecondActorsRibbonOrNoneOnAFullPool) {
  put_svector(kWork + 20, 100, 200, 300);
  for (uint32_t k = 0; k < 6; ++k) put_svector(kRibbonRows + 8 * k, int32_t(k), -int32_t(k), 10);
  poke8(kWork + 3, 1);
  // The set-up: drawn, model, scale and colour, animation 16 restarted,
  // face 1 of the second tables, the ribbon (its spawn's allocation) and
  // its six anchors (the position plus the rows k, -k, 10), the counters,
  // state 1; then the shadow.
  auto set_up = [this](uint32_t ribbon) {
    std::vector<field_value> fields = {{0, 1, 0x02},       {344, 2, 512},        {346, 2, 512},
                                       {348, 2, 512},      {350, 2, 0x4210},     {172, 2, 0xFF10},
                                       {120, 4, 0},        {1156, 4, 0x5C000201}, {1160, 4, 0x5C000301},
                                       {1164, 1, 0},       {1165, 1, 0xFF},      {1166, 1, 0},
                                       {1167, 1, 0},       {1168, 1, 0xFF},      {1169, 1, 0},
                                       {1172, 4, ribbon},  {11, 1, 0},           {9, 1, 0},
                                       {10, 1, 0},         {8, 1, 1}};
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t a = 1176 + 8 * k;
      fields.insert(fields.end(), {{a, 2, (peek16(kWork + 20) + k) & 0xFFFF},
                                   {a + 2, 2, (peek16(kWork + 22) - k) & 0xFFFF},
                                   {a + 4, 2, (peek16(kWork + 24) + 10) & 0xFFFF},
                                   {a + 6, 2, peek16(kWork + 26)}});
    }
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80031418"}, {"func_8002C8CC", {kWork, 64, 512, 0}}});
    expect_effect(kWork, fields);
    if (ribbon != 0) expect_effect(ribbon, ribbon_made(kWork));
  };
  set_up(kRibbon);
  run(kScriptB);
  EXPECT_EQ(peek32(kBlock + 20), kRibbon);
  EXPECT_EQ(peek8(kRibbon + 12), 63u);
  for (uint32_t k = 0; k < 6; ++k) expect_svector(kBlock + 24 + 8 * k, 100 + int32_t(k), 200 - int32_t(k), 310);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 172), 16u);
  EXPECT_EQ(peek8(kWork + 173), 0xFFu);
  poke8(kWork + 8, 7);
  // State 7 releases the ribbon and moves on (no shadow from state 6 on).
  expect_calls({{"func_80031824", {kRibbon}}});
  expect_effect(kWork, {{8, 1, 8}});
  run(kScriptB);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kRibbon);

  import_calls.clear();
  fill(kWork, 1444, 0);
  free960 = 0;
  poke8(kWork + 3, 1);
  set_up(0);
  run(kScriptB);
  EXPECT_EQ(peek32(kBlock + 20), 0u);
  poke8(kWork + 8, 7);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 8}});
  run(kScriptB);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  EXPECT_EQ(peek8(kWork + 8), 8u);
}

// The ribbon row on its own, on a pattern-filled block: the ribbon's
// address at +20 (0 with the pool full) and six anchors at +24 from the
// actor's position (its fourth halfword carried along) plus the rows; the
// rest of the block untouched.
TEST_F(St0aCastTest, TheRibbonRowSetsTheRibbonAndItsSixAnchors) {
  for (const uint32_t pool : {kRibbon, 0u}) {
    SCOPED_TRACE(pool);
    free960 = pool;
    fill_pattern(kBlock, 96);
    put_svector(kWork + 20, -1234, 56, 789);
    poke16(kWork + 26, 0x7E5A);
    for (uint32_t k = 0; k < 6; ++k)
      put_svector(kRibbonRows + 8 * k, 10 * int32_t(k) + 1, -3 * int32_t(k), 7 - int32_t(k));
    const std::vector<uint8_t> before = bytes(kBlock, 96);
    expect_calls({{"func_80031418"}});
    if (pool != 0) {
      fill_pattern(kRibbon, 960);
      expect_effect(kRibbon, ribbon_made(kWork));
    }
    call(0x8010FBD0, kWork, kBlock);
    std::vector<port_test::GameTest::field_value> fields{{20, 4, pool}};
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t a = 24 + 8 * k;
      fields.push_back({a, 2, uint32_t(-1234 + 10 * int32_t(k) + 1) & 0xFFFF});
      fields.push_back({a + 2, 2, uint32_t(56 - 3 * int32_t(k)) & 0xFFFF});
      fields.push_back({a + 4, 2, uint32_t(789 + 7 - int32_t(k)) & 0xFFFF});
      fields.push_back({a + 6, 2, 0x7E5A});
    }
    EXPECT_TRUE(writes_only(kBlock, before, fields));
    if (pool != 0) { EXPECT_EQ(peek8(kRibbon + 12), 63u); }
  }
}

// State 13 of the first actor compares the record frame whatever the cut;
// state 1 waits for cut 2 at frame 45 and misses it at another cut.
TEST_F(St0aCastTest, TheFirstActorsWaitsByCutAndFrame) {
  struct wait_case {
    uint32_t state, cut;
    int32_t frame;
    uint32_t script_a, next_state;
  };
  const wait_case cases[] = {
      {13, 9, 110, 0x5C000009, 13}, {13, 0, 170, 0x5C00000A, 13}, {13, 3, 111, 0, 13},
      {13, 9, 350, 0x5C000009, 14}, {1, 2, 45, 0, 2},              {1, 3, 45, 0, 1},
      {1, 2, 10, 0x5C000001, 1},
  };
  for (const wait_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " cut " << c.cut << " frame " << c.frame);
    poke32(kBlock + 4, 0);
    poke8(kWork + 8, c.state);
    cue(c.cut, c.frame);
    // Held in its animation; the state; a face started on both channels.
    std::vector<field_value> fields = {{173, 1, 0xFF}, {8, 1, c.next_state}};
    if (c.script_a != 0)
      fields.insert(fields.end(), {{1156, 4, c.script_a},
                                   {1160, 4, 0x5C000100 + (c.script_a & 0xFF)},
                                   {1164, 1, 0},
                                   {1165, 1, 0xFF},
                                   {1166, 1, 0},
                                   {1167, 1, 0},
                                   {1168, 1, 0xFF},
                                   {1169, 1, 0}});
    expect_calls({});
    expect_effect(kWork, fields);
    run(kScriptA);
    EXPECT_EQ(peek32(kBlock + 4), c.script_a);
    EXPECT_EQ(peek8(kWork + 8), c.next_state);
    EXPECT_EQ(peek8(kWork + 173), 0xFFu);  // held
  }
}

// The second actor waits for handshake 1 in cut 1 and for 2, then writes
// 3 from its state's 32nd frame on, backing off while its pose is 16 or
// more; the shadow stops from state 6.
TEST_F(St0aCastTest, TheSecondActorTradesTheHandshake) {
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 1);
  cue(1, 0);
  poke8(kEvent + 7, 0);
  // A frame of states 0 to 5: `walks` (-55), the state's fields, the shadow.
  const auto frame = [this](bool walks, std::vector<field_value> fields) {
    std::vector<port_test::expected_call> calls;
    if (walks) calls.push_back({"func_8002FEA4", {kWork, uint32_t(-55), 0u, 0u}});
    calls.push_back({"func_8002C8CC", {kWork, 64u, 512u, 0u}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    run(kScriptB);
  };
  // Face n of the second subtype's tables, both cells shown anew; the block
  // lies at +1152.
  const auto face = [](uint32_t n) {
    return std::vector<field_value>{{1156, 4, 0x5C000200 + n}, {1160, 4, 0x5C000300 + n},
                                    {1164, 1, 0}, {1165, 1, 0xFF}, {1166, 1, 0},
                                    {1167, 1, 0}, {1168, 1, 0xFF}, {1169, 1, 0}};
  };
  const auto with = [](std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  frame(false, {});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke8(kEvent + 7, 1);
  frame(false, with(face(0), {{8, 1, 2}, {1152, 2, 0}}));
  EXPECT_EQ(peek8(kWork + 8), 2u);
  frame(false, {{8, 1, 3}, {172, 1, 17}});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 172), 17u);
  poke8(kEvent + 7, 2);
  frame(false, {{8, 1, 4}});
  frame(false, {{8, 1, 5}, {172, 1, 18}, {1152, 2, 0}});
  EXPECT_EQ(peek8(kWork + 8), 5u);
  poke8(kWork + 164, 16);
  for (uint32_t i = 0; i < 31; ++i) frame(true, {{1152, 2, i + 1}});
  EXPECT_EQ(peek8(kEvent + 7), 2u);
  // Above 30 the handshake byte becomes 3.
  expect_effect(kEvent, {{7, 1, 3}});
  frame(true, {{1152, 2, 32}});
  EXPECT_EQ(peek8(kEvent + 7), 3u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 32u);
  const size_t shadows = calls_of("func_8002C8CC").size();
  poke8(kWork + 167, 0xFF);
  expect_effect(kEvent, {{7, 1, 3}});
  frame(true, {{8, 1, 6}, {1152, 2, 33}});
  EXPECT_EQ(peek8(kWork + 8), 6u);
  // Animation 19 and face 2, no shadow from here on.
  expect_calls({});
  expect_effect(kWork, with(face(2), {{8, 1, 7}, {172, 1, 19}}));
  run(kScriptB);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), shadows + 1);
}

// The first actor's script state by state: each wait by cut and record
// frame on both sides, its walks, the animations it asks for, the holds and
// the face scripts it starts; nothing else of the work changes.
TEST_F(St0aCastTest, TheFirstActorPlaysItsPartStateByState) {
  struct a_state {
    const char* what;
    uint8_t state;
    uint8_t cut = 0;
    int32_t frame = 0;
    bool ended = false;
    uint8_t pose = 0;
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    int face = -1;        // the face script started, -1 for none
    int anim = -1;        // the animation asked for, -1 for none
    bool hold = false;    // +173 = 0xFF
    std::vector<field_value> writes = {};
  };
  const auto walk = [](int32_t s) {
    return port_test::expected_call{"func_8002FEA4", {kWork, uint32_t(s), 0, 0}};
  };
  const a_state rows[] = {
      {.what = "0: the set-up", .state = 0, .calls = {{"func_8002F9C4", {kWork, 0}}}, .next = 1,
       .face = 0, .anim = 1, .hold = true,
       .writes = {{344, 2, 320}, {346, 2, 320}, {348, 2, 320}, {350, 2, 0x4210}, {120, 4, 0},
                  {9, 1, 0}, {10, 1, 0}, {11, 1, 0}}},
      {.what = "1 before cut 2", .state = 1, .cut = 1, .frame = 10, .next = 1, .hold = true},
      {.what = "1 at cut 2 frame 9", .state = 1, .cut = 2, .frame = 9, .next = 1, .hold = true},
      {.what = "1 at frame 10", .state = 1, .cut = 2, .frame = 10, .next = 1, .face = 1,
       .hold = true},
      {.what = "1 at frame 40", .state = 1, .cut = 2, .frame = 40, .next = 1, .face = 2,
       .hold = true},
      {.what = "1 at frame 45", .state = 1, .cut = 2, .frame = 45, .next = 2, .hold = true},
      {.what = "2 walks past pose 36", .state = 2, .pose = 37, .calls = {walk(72)}, .next = 2},
      {.what = "2 at pose 36", .state = 2, .pose = 36, .next = 2},
      {.what = "2 at the end", .state = 2, .ended = true, .pose = 40, .next = 2},
      {.what = "2 at cut 3 frame 1", .state = 2, .cut = 3, .frame = 1, .next = 3, .face = 4},
      {.what = "3", .state = 3, .next = 4, .anim = 2},
      {.what = "4 walks", .state = 4, .calls = {walk(64)}, .next = 4},
      {.what = "4 at the end", .state = 4, .ended = true, .calls = {walk(64)}, .next = 5},
      {.what = "5", .state = 5, .next = 6, .anim = 7},
      {.what = "6 at cut 5 frame 60", .state = 6, .cut = 5, .frame = 60, .next = 6},
      {.what = "6 at cut 4 frame 60", .state = 6, .cut = 4, .frame = 60, .next = 6, .face = 3},
      {.what = "6 at frame 130", .state = 6, .cut = 4, .frame = 130, .next = 6, .face = 4},
      {.what = "6 at frame 140", .state = 6, .cut = 4, .frame = 140, .next = 7},
      {.what = "7", .state = 7, .next = 8, .face = 5, .anim = 3},
      {.what = "8 at cut 4 frame 1", .state = 8, .cut = 4, .frame = 1, .next = 8},
      {.what = "8 at cut 4 frame 150", .state = 8, .cut = 4, .frame = 150, .next = 8, .face = 6},
      {.what = "8 at cut 5 frame 1", .state = 8, .cut = 5, .frame = 1, .next = 9, .face = 8},
      {.what = "9 waits", .state = 9, .cut = 5, .frame = 109, .next = 9, .anim = 4,
       .hold = true},
      {.what = "9 at cut 5 frame 110", .state = 9, .cut = 5, .frame = 110, .next = 10, .anim = 4,
       .hold = true},
      {.what = "10 walks", .state = 10, .cut = 9, .frame = 5, .calls = {walk(160)}, .next = 10},
      {.what = "10 at frame 120 of any cut", .state = 10, .cut = 9, .frame = 120,
       .calls = {walk(160)}, .next = 10, .face = 7},
      {.what = "10 at the end", .state = 10, .frame = 5, .ended = true, .calls = {walk(160)},
       .next = 11, .face = 8},
      {.what = "11", .state = 11, .next = 12, .anim = 8},
      {.what = "12 at cut 6 frame 2", .state = 12, .cut = 6, .frame = 2, .next = 12},
      {.what = "12 at cut 6 frame 1", .state = 12, .cut = 6, .frame = 1, .next = 13, .face = 10,
       .anim = 5},
      {.what = "13 at frame 11", .state = 13, .cut = 0, .frame = 11, .next = 13, .hold = true},
      {.what = "13 at frame 10", .state = 13, .cut = 0, .frame = 10, .next = 13, .face = 9,
       .hold = true},
      {.what = "13 at frame 260", .state = 13, .cut = 3, .frame = 260, .next = 13, .face = 9,
       .hold = true},
      {.what = "13 at frame 100", .state = 13, .cut = 0, .frame = 100, .next = 13, .face = 10,
       .hold = true},
      {.what = "13 at frame 310", .state = 13, .cut = 0, .frame = 310, .next = 13, .face = 10,
       .hold = true},
      {.what = "13 at frame 350", .state = 13, .cut = 0, .frame = 350, .next = 14, .face = 9,
       .hold = true},
      {.what = "14 at cut 6 frame 10", .state = 14, .cut = 6, .frame = 10, .next = 14},
      {.what = "14 at cut 6 frame 360", .state = 14, .cut = 6, .frame = 360, .next = 14,
       .face = 10},
      {.what = "14 at cut 7 frame 10", .state = 14, .cut = 7, .frame = 10, .next = 15},
      {.what = "15", .state = 15, .next = 16, .anim = 6},
      {.what = "16 at pose 17", .state = 16, .pose = 17, .next = 16},
      {.what = "16 past pose 17 turns and backs off", .state = 16, .pose = 18,
       .calls = {walk(-160)}, .next = 16, .writes = {{86, 2, 4020}}},
      {.what = "17 does nothing", .state = 17, .next = 17},
  };
  for (const a_state& r : rows) {
    SCOPED_TRACE(r.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 1444);
      poke8(kWork + 3, 0);
      poke8(kWork + 8, r.state);
      poke8(kWork + 164, r.pose);
      poke8(kWork + 167, r.ended ? 0xFF : 0x7F);
      poke16(kWork + 86, 4000);
      cue(r.cut, r.frame);
      const std::vector<uint8_t> before = bytes(kWork, 1444);
      expect_calls(r.calls);
      run(kScriptA);
      std::vector<field_value> writes = r.writes;
      writes.push_back({8, 1, r.next});
      if (r.state == 0) writes.push_back({0, 1, uint32_t(before[0] | 0x02)});
      if (r.face >= 0) {
        const uint32_t n = uint32_t(r.face);
        for (const field_value& f : std::vector<field_value>{
                 {1152 + 4, 4, 0x5C000000 + n}, {1152 + 8, 4, 0x5C000100 + n}, {1152 + 12, 1, 0},
                 {1152 + 13, 1, 0xFF}, {1152 + 14, 1, 0}, {1152 + 15, 1, 0}, {1152 + 16, 1, 0xFF},
                 {1152 + 17, 1, 0}})
          writes.push_back(f);
      }
      if (r.anim >= 0) writes.push_back({172, 1, uint32_t(r.anim)});
      if (r.hold) writes.push_back({173, 1, 0xFF});
      EXPECT_TRUE(writes_only(kWork, before, writes));
    });
  }
}

// The second actor past its last state does nothing, without a shadow; the
// class routine starts an animation the script asks for.
TEST_F(St0aCastTest, TheSecondActorPastItsLastStateAndANewAnimation) {
  expect_unchanged(kWork, 1444, [&] { poke8(kWork + 8, 8); }, {}, [&] { run(kScriptB); });
  fill(kWork, 1444, 0);
  poke8(kWork + 3, 1);
  poke32(kScripts + 4, kElsewhere);
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 9);
    return 0u;
  };
  import_calls.clear();
  steady_faces();
  // The script's request (its stand-in's store) starts animation 9.
  expect_calls({{kElsewhere, {kWork, kEvent, kBlock}}, {"func_800322A8", {kWork, 9, 0}}});
  expect_effect(kWork, {{172, 1, 9}, {1166, 1, 1}, {1169, 1, 1}});
  call(kMain, kWork);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[0], kWork);
  EXPECT_EQ(starts[0].args[1], 9u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

}  // namespace st0a_cast_test
