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

using port_test::expected_call;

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
    fresh_work();
  }
  // The actor's work as the pool holds it (the pattern) and its allocator
  // hands it out, its model in +136.
  void fresh_work() {
    fill_pattern(kWork, 1444);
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
  using field_value = port_test::GameTest::field_value;

  // A face: its cell grid and its two parts words.
  struct face {
    uint32_t w, h, cols, a, b;
  };
  static constexpr face kFace1{51, 55, 5, 0x00110010, 0x00130012};
  static constexpr face kFace2{51, 55, 5, 0x0010000F, 0x00120011};
  static constexpr face kFace3{42, 64, 6, 0x00110010, 0x00130012};
  // The calls that show cell c on a channel's parts.
  static std::vector<expected_call> shows(const face& f, uint32_t parts, uint32_t c) {
    return {{"func_8002D404", {c, f.w, f.h, f.cols}}, {"func_8002D320", {kModel, parts, c}}};
  }
  static void add(std::vector<expected_call>& v, const std::vector<expected_call>& more) {
    v.insert(v.end(), more.begin(), more.end());
  }
  static void add(std::vector<field_value>& v, const std::vector<field_value>& more) {
    v.insert(v.end(), more.begin(), more.end());
  }
  // Byte scripts k = {k, 126}: started, a channel shows cell k and holds it.
  void byte_scripts() {
    for (uint32_t k = 0; k < 16; ++k) put_words(script(k), {0x7E00u | k});
  }
  // Halfword scripts k = {k, 0x3FFF}.
  void half_scripts() {
    for (uint32_t k = 0; k < 16; ++k) put_halves(script(k), {int(k), 0x3FFF});
  }
  // Duration-pair scripts k = {k, 0} then the end.
  void pair_scripts() {
    for (uint32_t k = 0; k < 16; ++k) put_words(script(k), {0x007E0000u | k});
  }
  // A byte-form block running scripts a and b quietly: each channel on its
  // script's held cell, shown already.
  void quiet8(uint32_t a, uint32_t b) {
    put_words(kBlock + 4, {script(a), script(b)});
    put_fields(kBlock + 12, {{0, 1, a}, {1, 1, a}, {2, 1, 0}, {3, 1, b}, {4, 1, b}, {5, 1, 0}});
  }
  // A duration-pair block on the ends of scripts a and b.
  void quiet_pairs(uint32_t a, uint32_t b) {
    put_fields(kBlock + 4, {{0, 1, 2}, {1, 1, 0}, {2, 1, 2}, {3, 1, 0}, {4, 4, script(a)}, {8, 4, script(b)}});
  }
  // A halfword-form block on scripts a and b, shown already.
  void quiet16(uint32_t a, uint32_t b) {
    put_halves(kBlock, {int(a), int(a), 0, int(b), int(b), 0});
    put_words(kBlock + 12, {script(a), script(b)});
  }
  // The byte form's start of script n on channel A (B) and its first step:
  // the script, its cell n shown and held.
  static std::vector<field_value> started8(int a, int b) {
    std::vector<field_value> f;
    if (a >= 0) add(f, {{1252, 4, script(uint32_t(a))}, {1260, 1, uint32_t(a)}, {1261, 1, uint32_t(a)}, {1262, 1, 0}});
    if (b >= 0) add(f, {{1256, 4, script(uint32_t(b))}, {1263, 1, uint32_t(b)}, {1264, 1, uint32_t(b)}, {1265, 1, 0}});
    return f;
  }
  // The duration-pair start and first step: the pair shown, its index on.
  static std::vector<field_value> started_pairs(int a, int b) {
    std::vector<field_value> f;
    if (a >= 0) add(f, {{1252, 1, 2}, {1253, 1, 0}, {1256, 4, script(uint32_t(a))}});
    if (b >= 0) add(f, {{1254, 1, 2}, {1255, 1, 0}, {1260, 4, script(uint32_t(b))}});
    return f;
  }
  // The halfword start (scripts a and b) and its first step: both cells
  // shown and held.
  static std::vector<field_value> started16(uint32_t a, uint32_t b) {
    return {{1248, 2, a}, {1250, 2, a}, {1252, 2, 0}, {1254, 2, b}, {1256, 2, b}, {1258, 2, 0},
            {1260, 4, script(a)}, {1264, 4, script(b)}};
  }
  static std::vector<expected_call> started_calls(const face& f, int a, int b) {
    std::vector<expected_call> c;
    if (a >= 0) add(c, shows(f, f.a, uint32_t(a)));
    if (b >= 0) add(c, shows(f, f.b, uint32_t(b)));
    return c;
  }
  // The set-up's shared writes: drawn, scale and colour, word +120.
  static std::vector<field_value> setup_fields(const std::vector<uint8_t>& before) {
    return {{0, 1, before[0] | 2u}, {344, 4, 0x02000200}, {348, 4, 0x42100200}, {120, 4, 0}};
  }
  // One actor frame of the byte form (actors 1, 2, 5, 6, 10, 11): the
  // previous copies, the state's writes, the channels started in the frame
  // shown, and the animation: ticked when the wanted one is the one the
  // frame began with and no hold, else started at the start frame.
  struct frame {
    uint32_t state;
    uint32_t anim;  // +172 after the state
    bool hold;      // the state wrote 0xFF into +173
    int start;      // i16 +1250 after the state
    int a, b;       // scripts started (-1: none)
    std::vector<field_value> extra;
    std::vector<expected_call> before_calls;  // the state's own calls
  };
  void expect_frame8(const face& fc, const std::vector<uint8_t>& before, const frame& f) {
    const uint32_t prev = f.hold ? 0xFFu : before[172];
    std::vector<field_value> fields = start_copies(before);
    add(fields, {{8, 1, f.state}, {172, 1, f.anim}, {173, 1, prev}, {1250, 2, uint32_t(f.start) & 0xFFFF}});
    add(fields, started8(f.a, f.b));
    add(fields, f.extra);
    std::vector<expected_call> calls = f.before_calls;
    add(calls, started_calls(fc, f.a, f.b));
    if (f.anim == prev)
      calls.push_back({"func_80032488", {kWork}});
    else
      calls.push_back({"func_800322A8", {kWork, f.anim, uint32_t(f.start)}});
    expect_calls(calls);
    expect_effect(kWork, fields);
  }
};

// Actor 1's byte channels: {3, 126} holds 3 applied once; {4, 127} shows 4
// every step without applying it again; a start again of the same script
// applies its cell again; of two starts in a frame the second counts.
TEST_F(St17CastTest, ByteChannelsHoldLoopAndRestart) {
  tables({0x8011B5A4, 0x8011B5B4});
  put_words(script(1), {0x00007E03});  // 3, 126
  put_words(script(2), {0x00007F04});  // 4, 127
  put_words(script(3), {0x7E030201});  // 1, 2, 3, 126
  // A start: the script, cell 0, last applied 0xFF, index 0; no call.
  auto start = [&](uint32_t routine, uint32_t at, uint32_t n) {
    expect_calls({});
    expect_effect(kWork, {{at, 4, script(n)}, {at == 1252 ? 1260u : 1263u, 1, 0},
                          {at == 1252 ? 1261u : 1264u, 1, 0xFF}, {at == 1252 ? 1262u : 1265u, 1, 0}});
    call(routine, kBlock, n);
  };
  auto step = [&](std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80106EE4, kWork, kBlock);
  };
  start(0x80106E94, 1252, 1);
  start(0x80106EBC, 1256, 2);
  // {3, 126} shows 3 and holds it (index kept); {4, 127} shows 4 and starts
  // again at index 0; neither is applied again.
  std::vector<expected_call> both = shows(kFace1, kPartsA1, 3);
  add(both, shows(kFace1, kPartsB1, 4));
  const std::vector<field_value> held = {{1260, 1, 3}, {1261, 1, 3}, {1263, 1, 4}, {1264, 1, 4}, {1265, 1, 0}};
  step(both, held);
  step({}, held);
  step({}, held);
  // The start forgets the shown cell.
  start(0x80106E94, 1252, 1);
  step(shows(kFace1, kPartsA1, 3), {{1260, 1, 3}, {1261, 1, 3}});
  // Of two starts in a frame the second counts; {1, 2, 3, 126} shows 2,
  // then 3, and holds.
  start(0x80106E94, 1252, 2);
  start(0x80106E94, 1252, 3);
  step(shows(kFace1, kPartsA1, 2), {{1260, 1, 2}, {1261, 1, 2}, {1262, 1, 1}});
  step(shows(kFace1, kPartsA1, 3), {{1260, 1, 3}, {1261, 1, 3}, {1262, 1, 2}});
  step({}, {{1260, 1, 3}, {1261, 1, 3}, {1262, 1, 2}});
  step({}, {{1260, 1, 3}, {1261, 1, 3}, {1262, 1, 2}});
}

// Actor 13's halfword channels on face 3: one table for both channels.
TEST_F(St17CastTest, HalfwordChannelsOfActor13ShareOneScript) {
  tables({0x8011BC88});
  put_halves(script(5), {7, 0x3FFF});
  expect_calls({});
  expect_effect(kWork, {{1248, 2, 0}, {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0}, {1256, 2, 0xFFFF},
                        {1258, 2, 0}, {1260, 4, script(5)}, {1264, 4, script(5)}});
  call(0x8010A364, kBlock, 5);
  // Both channels show 7 on the 42 x 64 grid, then hold it unapplied.
  std::vector<expected_call> calls = shows(kFace3, kPartsA1, 7);
  add(calls, shows(kFace3, kPartsB1, 7));
  const std::vector<field_value> held = {{1248, 2, 7}, {1250, 2, 7}, {1252, 2, 0},
                                         {1254, 2, 7}, {1256, 2, 7}, {1258, 2, 0}};
  expect_calls(calls);
  expect_effect(kWork, held);
  call(0x8010A3A8, kWork, kBlock);
  expect_calls({});
  expect_effect(kWork, held);
  call(0x8010A3A8, kWork, kBlock);
}

// Duration pairs: {5, 2, 6, 0, 126} shows 5 for three steps, then 6 and
// keeps it; {5, 0, 6, 0, 127} applies 5 and 6 in turn on every step.
TEST_F(St17CastTest, DurationPairsCountFramesEndAndLoop) {
  const struct {
    uint32_t actor_table_a, actor_table_b, start_a, start_b, step;
    face f;
  } actors[] = {{0x8011B618, 0x8011B63C, 0x80107478, 0x80107498, 0x801074B8, kFace1},
                {0x8011B820, 0x8011B83C, 0x801084C4, 0x801084E4, 0x80108504, kFace2},
                {0x8011BACC, 0x8011BAEC, 0x801098B4, 0x801098D4, 0x801098F4, kFace3}};
  put_words(script(1), {0x00060205, 0x0000007E});  // 5,2 6,0 126
  put_words(script(2), {0x00060005, 0x0000007F});  // 5,0 6,0 127
  for (const auto& a : actors) {
    SCOPED_TRACE(testing::Message() << std::hex << a.step);
    tables({a.actor_table_a, a.actor_table_b});
    fresh_work();
    expect_calls({});
    expect_effect(kWork, {{1252, 1, 0}, {1253, 1, 0}, {1256, 4, script(1)}});
    call(a.start_a, kBlock, 1);
    expect_calls({});
    expect_effect(kWork, {{1254, 1, 0}, {1255, 1, 0}, {1260, 4, script(2)}});
    call(a.start_b, kBlock, 2);
    // Each step: the cells shown and the indexes and frames left after.
    const struct {
      std::vector<std::pair<bool, uint32_t>> shown;  // channel B?, cell
      std::vector<field_value> fields;
    } steps[] = {
        {{{false, 5}, {true, 5}}, {{1252, 1, 2}, {1253, 1, 2}, {1254, 1, 2}, {1255, 1, 0}}},
        {{{true, 6}}, {{1253, 1, 1}, {1254, 1, 4}}},
        {{{true, 5}}, {{1253, 1, 0}, {1254, 1, 2}}},
        {{{false, 6}, {true, 6}}, {{1252, 1, 4}, {1253, 1, 0}, {1254, 1, 4}}},
        {{{true, 5}}, {{1254, 1, 2}}},
        {{{true, 6}}, {{1254, 1, 4}}},
    };
    for (const auto& st : steps) {
      std::vector<expected_call> calls;
      for (const auto& c : st.shown) add(calls, shows(a.f, c.first ? a.f.b : a.f.a, c.second));
      expect_calls(calls);
      expect_effect(kWork, st.fields);
      call(a.step, kWork, kBlock);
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
  tables({0x8011B5A4, 0x8011B5B4});
  byte_scripts();
  timeline(0, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " frame " << c.frame);
    poke8(kSignal, 0xEE);
    poke8(kWork + 8, c.state);
    poke8(kWork + 164, c.frame);
    poke8(kWork + 172, 4);
    poke16(kWork + 1250, 0);
    quiet8(15, 15);
    // State 3 holds frame 0 of the animation; the others play it.
    expect_frame8(kFace1, bytes(kWork, 1444), {c.state, 4, c.state == 3, 0, -1, -1, {}, {}});
    // The signal byte takes the frame's number, or keeps what it held.
    expect_effect(kSignal, 1, c.signal == 0xEE ? std::vector<field_value>{}
                                               : std::vector<field_value>{{0, 1, c.signal}});
    call(0x80106B70, kWork);
    EXPECT_EQ(peek8(kSignal), c.signal);
  }
}

// Actor 1 holds frame 0 of animation 4 until sub-cut 3 reaches step 10.
TEST_F(St17CastTest, Actor1HoldsUntilSubCut3Step10) {
  tables({0x8011B5A4, 0x8011B5B4});
  byte_scripts();
  poke8(kWork + 8, 0);
  // The set-up: animation 4 forced from frame 0, faces A 0 and B 0.
  std::vector<uint8_t> before = bytes(kWork, 1444);
  expect_frame8(kFace1, before, {1, 4, true, 0, 0, 0, setup_fields(before), {{"func_8002F9C4", {kWork, 0}}}});
  call(0x80106B70, kWork);
  const struct {
    uint32_t sub;
    int t;
    uint32_t state;
    int b;
    bool hold;
  } frames[] = {{2, 10, 1, -1, true}, {3, 9, 1, -1, true}, {3, 10, 2, 2, true}, {3, 11, 2, -1, false}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    timeline(f.sub, f.t);
    expect_frame8(kFace1, bytes(kWork, 1444), {f.state, 4, f.hold, 0, -1, f.b, {}, {}});
    call(0x80106B70, kWork);
  }
}

// Actor 2 counts its own frames: state 2 on the 146th after its set-up,
// whatever the timeline says.
TEST_F(St17CastTest, Actor2TurnsToAnimation7OnItsOwnCount) {
  tables({0x8011B5F8, 0x8011B600});
  byte_scripts();
  timeline(0, 1000);
  // The set-up: animation 6 from frame 55, faces A 0 and B 0, the counter
  // started and counted.
  std::vector<uint8_t> before = bytes(kWork, 1444);
  std::vector<field_value> extra = setup_fields(before);
  extra.push_back({1248, 2, 1});
  expect_frame8(kFace1, before, {1, 6, true, 55, 0, 0, extra, {{"func_8002F9C4", {kWork, 0}}}});
  call(0x8010702C, kWork);
  // Face cues on the step timer alone, in a state past the animations.
  const struct {
    int t;
    int a, b;
  } cues[] = {{30, -1, 1}, {55, -1, 1}, {145, -1, 1}, {45, -1, 0}, {175, -1, 0}, {135, 1, 0},
              {136, -1, -1}};
  for (const auto& c : cues) {
    SCOPED_TRACE(c.t);
    poke8(kWork + 8, 5);
    poke8(kWork + 172, 8);
    put_halves(kBlock, {40, 0});
    quiet8(15, 15);
    timeline(7, c.t);
    expect_frame8(kFace1, bytes(kWork, 1444), {5, 8, false, 0, c.a, c.b, {{1248, 2, 41}}, {}});
    call(0x8010702C, kWork);
  }
  // The states: 2 when the counter is 146 (animation 7 from frame 0 the
  // frame after), 4 once animation 7 is on its final frame, then 8.
  const struct {
    const char* what;
    uint32_t state, control;
    int count;
    uint32_t anim_before, state_after, anim_after;
    int start_after;
  } states[] = {
      {"counting", 1, 0, 145, 6, 1, 6, 55},     {"146", 1, 0, 146, 6, 2, 6, 55},
      {"animation 7", 2, 0, 147, 6, 3, 7, 0},   {"7 running", 3, 0x10, 148, 7, 3, 7, 55},
      {"7 ended", 3, 0xFF, 148, 7, 4, 7, 55},   {"animation 8", 4, 0, 149, 7, 5, 8, 55},
  };
  for (const auto& st : states) {
    SCOPED_TRACE(st.what);
    poke8(kWork + 8, st.state);
    poke8(kWork + 167, st.control);
    poke8(kWork + 172, st.anim_before);
    put_halves(kBlock, {st.count, 55});
    quiet8(15, 15);
    timeline(7, 9);
    expect_frame8(kFace1, bytes(kWork, 1444),
                  {st.state_after, st.anim_after, false, st.start_after, -1, -1,
                   {{1248, 2, uint32_t(st.count + 1)}}, {}});
    call(0x8010702C, kWork);
  }
  // From the set-up: state 2 on the 146th frame after it, whatever the
  // timeline says.
  calls_not_stated("a run of frames whose single frames the state rows above state");
  effects_not_stated("a run of frames whose single frames the state rows above state");
  poke8(kWork + 8, 0);
  call(0x8010702C, kWork);
  int n = 0;
  while (peek8(kWork + 8) == 1 && n < 500) {
    call(0x8010702C, kWork);
    ++n;
  }
  EXPECT_EQ(n, 146);
}

TEST_F(St17CastTest, Actor4StartsAnimation2AndFacePair0AtStep30) {
  tables({0x8011B700, 0x8011B71C});
  half_scripts();
  // The start of pair b: cells 0, last applied -1, indexes 0, the scripts.
  auto started = [](uint32_t b) {
    return std::vector<field_value>{{1248, 2, 0}, {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0},
                                    {1256, 2, 0xFFFF}, {1258, 2, 0}, {1260, 4, script(b)}, {1264, 4, script(b)}};
  };
  const struct {
    int t;
    int anim;
    int pair;
  } cues[] = {{30, 2, 0}, {45, -1, 1}, {95, -1, 2}, {100, -1, 3}, {120, 3, -1}, {140, -1, 4},
              {190, -1, 5}, {31, -1, -1}};
  for (const auto& c : cues) {
    SCOPED_TRACE(c.t);
    quiet16(15, 15);
    timeline(c.t == 30 ? 9 : 0, c.t);
    std::vector<expected_call> calls;
    if (c.anim >= 0) calls.push_back({"func_800322A8", {kWork, uint32_t(c.anim), 0}});
    expect_calls(calls);
    expect_effect(kWork, c.pair >= 0 ? started(uint32_t(c.pair)) : std::vector<field_value>{});
    call(0x80107970, kWork);
  }
  // The main: the routine by +9 (the set-up: scale and colour, drawn,
  // animation 1, pair 6, the animation running, the next routine), the
  // animation unless held, the step (pair 6 shows its cell 6).
  put_words(0x8011B648, {0x801078F0, 0x80107970});
  poke8(kWork + 9, 0);
  poke8(kWork + 13, 1);
  const std::vector<uint8_t> before = bytes(kWork, 1444);
  std::vector<expected_call> calls = {{0x801078F0u, {kWork}}, {"func_80032488", {kWork}}};
  add(calls, shows(kFace1, kPartsA1, 6));
  add(calls, shows(kFace1, kPartsB1, 6));
  expect_calls(calls);
  expect_effect(kWork, {{0, 1, before[0] | 2u}, {344, 4, 0x02000200}, {348, 4, 0x42100200}, {9, 1, 1},
                        {13, 1, 0}, {1248, 2, 6}, {1250, 2, 6}, {1252, 2, 0}, {1254, 2, 6}, {1256, 2, 6},
                        {1258, 2, 0}, {1260, 4, script(6)}, {1264, 4, script(6)}});
  call(0x8010787C, kWork);
  // Held (+13 non-zero): no advance, only the step.
  poke8(kWork + 9, 1);
  poke8(kWork + 13, 1);
  timeline(0, 31);
  expect_calls({{0x80107970u, {kWork}}});
  expect_effect(kWork, {});
  call(0x8010787C, kWork);
}

// Actor 6 takes face A 3 at sub-cut 3 step 55 while still holding, and
// moves on at step 65.
TEST_F(St17CastTest, Actor6HoldsThroughSubCut3Step55AndMovesOnAt65) {
  tables({0x8011B7F4, 0x8011B804});
  byte_scripts();
  poke8(kWork + 8, 0);
  std::vector<uint8_t> before = bytes(kWork, 1444);
  expect_frame8(kFace2, before, {1, 1, true, 0, 1, 0, setup_fields(before), {{"func_8002F9C4", {kWork, 0}}}});
  call(0x80108040, kWork);
  const struct {
    uint32_t sub;
    int t;
    uint32_t state;
    int a, b;
    uint32_t anim;
    bool hold;
  } frames[] = {{3, 55, 1, 3, -1, 1, true},  {3, 56, 1, -1, -1, 1, true}, {2, 65, 1, -1, -1, 1, true},
                {3, 65, 2, -1, 2, 1, true},  {3, 115, 2, -1, 0, 1, false}, {4, 1, 3, 1, 1, 2, false}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    timeline(f.sub, f.t);
    expect_frame8(kFace2, bytes(kWork, 1444), {f.state, f.anim, f.hold, 0, f.a, f.b, {}, {}});
    call(0x80108040, kWork);
  }
}

// The byte-form actors' cues in their later states: actor 1 in state 2 on
// sub-cuts 3 and 4, nothing in a state past 4; actor 6 in state 3 on the
// step timer in any sub-cut, nothing past it. Each row: the scripts started
// on channels A and B (15: none), the state and the animation wanted after.
TEST_F(St17CastTest, ActorsOneAndSixCueTheirFacesInTheirLaterStates) {
  tables({0x8011B5A4, 0x8011B5B4, 0x8011B7F4, 0x8011B804});
  byte_scripts();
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
    quiet8(15, 15);
    poke8(kWork + 8, r.state);
    poke8(kWork + 172, r.anim);
    poke8(kWork + 164, 9);
    poke16(kWork + 1250, 0);
    timeline(r.sub, r.t);
    expect_frame8(r.main == 0x80106B70 ? kFace1 : kFace2, bytes(kWork, 1444),
                  {r.state_after, r.anim_after, false, 0, r.a == 15 ? -1 : int(r.a), r.b == 15 ? -1 : int(r.b), {}, {}});
    call(r.main, kWork);
  }
}

// Actor 12's face cues during sub-cut 2 on the duration-pair channels
// (scripts at +1256 and +1260; 15: none started).
TEST_F(St17CastTest, Actor12CuesItsFacesOnTheStepTimer) {
  tables({0x8011BACC, 0x8011BAEC});
  pair_scripts();
  const struct {
    int t;
    uint32_t a, b;
  } rows[] = {{20, 15, 1},  {105, 15, 1}, {180, 15, 1}, {300, 15, 1}, {430, 15, 1},
              {75, 1, 0},   {270, 1, 0},  {500, 1, 0},  {165, 15, 0}, {380, 15, 0},
              {410, 1, 15}, {411, 15, 15}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    quiet_pairs(15, 15);
    timeline(2, r.t);
    // The copies, the animation only above 430 (or from 22 to 61), the
    // cues, the started channels shown.
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    const int a = r.a == 15 ? -1 : int(r.a), b = r.b == 15 ? -1 : int(r.b);
    std::vector<expected_call> calls;
    if (r.t > 430) calls.push_back({"func_80032488", {kWork}});
    add(calls, started_calls(kFace3, a, b));
    std::vector<field_value> fields = start_copies(before);
    add(fields, started_pairs(a, b));
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80109A58, kWork);
  }
}

// Actor 10 waits: behaviour 3 leaves on the 31st frame that finds its
// animation on the final frame, behaviour 6 on the 11th frame of its hold;
// behaviour 0 waits for frame number 14.
TEST_F(St17CastTest, Actor10WaitsForFramesAndCounts) {
  calls_not_stated("runs of frames whose single frames the timetable rows state");
  effects_not_stated("runs of frames whose single frames the timetable rows state");
  tables({0x8011B954, 0x8011B978});
  timeline(7, 500);
  const struct {
    uint32_t sub_state;
    uint32_t frame_number, control;
    int frames;  // calls until the behaviour moves on; -1: stays for 50
  } cases[] = {{3, 0, 0xFF, 31}, {3, 0, 0x10, -1}, {6, 0, 0, 11}, {0, 14, 0, 1}, {0, 13, 0, -1},
               {8, 14, 0, 1},    {10, 32, 0, 1},   {10, 14, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "behaviour " << c.sub_state);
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

// Actor 10's timetable, one frame of a behaviour at a time on a
// pattern-filled work: the cues by sub-cut and step timer, the channel
// starts (script word, cell 0 not shown, index 0), the animation wanted
// from its start frame, the holds (+173 = 0xFF), the wait counter and the
// next behaviour; nothing else of the work changes.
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

// Actor 10's face cues in behaviour 1 come only in sub-cut 0; the main
// runs its routines with the event state and the block.
TEST_F(St17CastTest, Actor10ChangesFaceInSubState1OnlyInSubCut0) {
  tables({0x8011B954, 0x8011B978});
  byte_scripts();
  put_words(0x8011B844, {0x80108B28, 0x80108BD4});
  poke8(kWork + 8, 0);
  // The set-up through the main: drawn, model, scale and colour, animation
  // 9 forced, the wait counter and start frame 0, A 6 and B 9, behaviour 0.
  std::vector<uint8_t> before = bytes(kWork, 1444);
  std::vector<field_value> extra = setup_fields(before);
  add(extra, {{1248, 2, 0}, {9, 1, 0}});
  expect_frame8(kFace3, before, {1, 9, true, 0, 6, 9, extra, {{0x80108B28u, {kWork, 0x800C4C48, kBlock}}}});
  call(0x80108A28, kWork);
  // Behaviour 1 holds; its face cues only in sub-cut 0; 220 moves on.
  const struct {
    uint32_t sub;
    int t;
    int a, b;
    uint32_t sub_state;
  } frames[] = {{1, 40, -1, -1, 1}, {0, 40, -1, 11, 1}, {0, 220, 3, 2, 2}};
  poke8(kWork + 9, 1);
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    timeline(f.sub, f.t);
    expect_frame8(kFace3, bytes(kWork, 1444),
                  {1, 9, true, 0, f.a, f.b, {{9, 1, f.sub_state}}, {{0x80108BD4u, {kWork, 0x800C4C48, kBlock}}}});
    call(0x80108A28, kWork);
  }
}

// Actor 12 does nothing outside sub-cut 2; inside it sets up at step 1 and
// plays animation 5 from 22 to 61 and above 430.
TEST_F(St17CastTest, Actor12ActsOnlyInSubCut2) {
  tables({0x8011BACC, 0x8011BAEC});
  pair_scripts();
  put_words(script(0), {0x0000007E});
  const struct {
    uint32_t sub;
    int t;
    bool setup, advance;
    int b;
  } frames[] = {{1, 1, false, false, -1},  {3, 30, false, false, -1}, {2, 1, true, false, -1},
                {2, 21, false, false, -1}, {2, 22, false, true, -1},  {2, 61, false, true, -1},
                {2, 62, false, false, -1}, {2, 430, false, false, 1}, {2, 431, false, true, -1}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << f.sub << " " << f.t);
    timeline(f.sub, f.t);
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    std::vector<expected_call> calls;
    std::vector<field_value> fields = start_copies(before);
    if (f.setup) {
      // Still, faces A 0 and B 0 (script 0 is only its end), animation 5.
      calls = {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 5, 0}}};
      add(fields, setup_fields(before));
      add(fields, {{72, 2, 0}, {68, 4, 0}, {12, 2, 0}, {1252, 1, 0}, {1253, 1, 0}, {1256, 4, script(0)},
                   {1254, 1, 0}, {1255, 1, 0}, {1260, 4, script(0)}});
    }
    if (f.advance) calls.push_back({"func_80032488", {kWork}});
    if (f.b >= 0) {
      add(calls, shows(kFace3, kPartsB1, uint32_t(f.b)));
      add(fields, started_pairs(-1, f.b));
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80109A58, kWork);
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
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}}};
    if (c.anim >= 0) calls.push_back({"func_800322A8", {kWork, uint32_t(c.anim), 0}});
    expect_calls(calls);
    // Drawn, the other flags kept; script 0 on both channels.
    expect_effect(kWork, {{0, 1, 0x42}, {344, 4, 0x02000200}, {348, 4, 0x42100200}, {9, 1, c.routine},
                          {10, 1, 0}, {13, 1, c.hold}, {24, 2, uint32_t(c.z)}, {1248, 2, 0},
                          {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0}, {1256, 2, 0xFFFF}, {1258, 2, 0},
                          {1260, 4, script(0)}, {1264, 4, script(0)}});
    call(0x80109D18, kWork);
  }
}

// A scene routine's entry step runs once; its cues on the step timer.
TEST_F(St17CastTest, Actor13SceneRoutinesEnterOnceThenFollowTheTimer) {
  tables({0x8011BC88});
  auto started = [](uint32_t n) {
    return std::vector<field_value>{{1248, 2, 0}, {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0},
                                    {1256, 2, 0xFFFF}, {1258, 2, 0}, {1260, 4, script(n)}, {1264, 4, script(n)}};
  };
  poke8(kWork + 10, 0);
  poke8(kWork + 13, 2);
  timeline(0, 3);
  // The second version's entry: animation 2, script 3, the animation on.
  expect_calls({{"func_800322A8", {kWork, 2, 0}}});
  std::vector<field_value> fields = started(3);
  add(fields, {{13, 1, 0}, {10, 1, 1}});
  expect_effect(kWork, fields);
  call(0x80109F28, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x80109F28, kWork);
  timeline(0, 85);
  expect_calls({});
  expect_effect(kWork, started(5));
  call(0x80109F28, kWork);
  // The fourth version's cues: step 180 stops the animation.
  timeline(0, 180);
  expect_calls({});
  fields = started(9);
  fields.push_back({13, 1, 1});
  expect_effect(kWork, fields);
  call(0x8010A04C, kWork);
}

// Actor 11: its set-up, animation 1 held at frame 29, then animations 2
// to 4 on its sub-cut cues, with its face cues by state (A and B name the
// scripts started; 15 and 14 mean untouched).
TEST_F(St17CastTest, Actor11HoldsAtFrame29AndPlaysOnBySubCut) {
  constexpr uint32_t kActor11 = 0x80109334;
  tables({0x8011BA68, 0x8011BA90});
  byte_scripts();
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
    poke8(kWork, 0x01);
    poke8(kWork + 8, r.state);
    poke8(kWork + 164, r.frame_number);
    poke8(kWork + 172, 1);
    poke16(kWork + 1250, 7);
    poke32(kWork + 120, 0x5A5A5A5A);
    quiet8(15, 14);
    timeline(r.sub, r.t);
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    // A start of the animation kept (1) is a hold: +173 forced.
    const uint32_t anim = r.starts.empty() ? 1u : r.starts[0].anim;
    const bool hold = !r.starts.empty() && r.starts[0].anim == 1;
    std::vector<field_value> extra;
    std::vector<expected_call> own;
    if (r.state == 0) {
      extra = setup_fields(before);
      own = {{"func_8002F9C4", {kWork, 0}}};
    }
    expect_frame8(kFace3, before,
                  {r.state_after, anim, hold, r.start_frame, r.a == 15 ? -1 : int(r.a), r.b == 14 ? -1 : int(r.b),
                   extra, own});
    call(kActor11, kWork);
  }
}

}  // namespace st17_cast_test
