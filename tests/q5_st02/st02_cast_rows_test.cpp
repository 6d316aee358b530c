// Stage 02's event cast on the stage's own rows: the three actors' set-ups
// and main routines, the second channel starts of casts 1 and 2, cast 3's
// animation-3 behaviour, on pattern-filled works; the calls into the main
// executable checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_cast_rows_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kProp = 0x8009F108 + 960;
constexpr uint32_t kCastSlot4 = 0x800C4C7C;

constexpr uint32_t kCast1Init = 0x80102D54, kCast1Main = 0x80103320;
constexpr uint32_t kCast2Init = 0x80103704, kCast2Main = 0x80103D18;
constexpr uint32_t kCast3Init = 0x80103F08, kCast3Anim3 = 0x80104070, kCast3Main = 0x80104114,
                   kCast3MainFirst = 0x80104154;
constexpr uint32_t kCast1UvStartB = 0x80102A68, kCast2UvStartB = 0x80103418;

class St02CastRowsTest : public st02_fixture::St02Test {
 protected:
  St02CastRowsTest() {
    load(&q5_st02::kModule);
    channels_written();
    record({"func_80030150", "func_80032488", "func_8002F9C4", "func_800322A8", "func_8002D320"});
    record({"func_8002D404"}, 0x3344);
    by_address = [](const port_test::address_call&) { return 0u; };
    fresh(kWork, 5);
    fresh(kProp, 9);
  }
  // The channel globals' whole effect (0x8010A5F8 on): the words and
  // halfwords given.
  void expect_globals(const std::vector<std::pair<uint32_t, uint32_t>>& words,
                      const std::vector<std::pair<uint32_t, uint32_t>>& halves = {}) {
    std::vector<field_value> f;
    for (const auto& [a, v] : words) f.push_back({a - 0x8010A5F8, 4, v});
    for (const auto& [a, v] : halves) f.push_back({a - 0x8010A5F8, 2, v});
    expect_effect(0x8010A5F8, 0x30, f);
  }
  void fresh(uint32_t w, uint32_t seed) {
    for (uint32_t i = 0; i < 960; ++i) poke8(w + i, 0x80u | ((seed + i * 37u) & 0x7Fu));
  }
  std::vector<uint32_t> animation_calls() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      out.push_back(c.args[1]);
    }
    return out;
  }
};

// The three set-ups: the first model bound, normal scale and colour, the
// cue lists of casts 1 and 2 reset, cast 1 turned round into animation 16.
TEST_F(St02CastRowsTest, TheSetUpsPrepareEachActor) {
  struct Case {
    uint32_t init;
    std::vector<uint32_t> animations;
    std::vector<std::pair<uint32_t, uint32_t>> globals;
    int heading;
    bool marks;  // bytes +323 and +327 set to 255
  } cases[] = {
      {kCast1Init, {16}, {{0x8010A608, 0x80107644}, {0x8010A60C, 0x80107688}}, 2048, false},
      {kCast2Init, {}, {{0x8010A620, 0x80107868}, {0x8010A624, 0x801078D0}}, -1, true},
      {kCast3Init, {}, {}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.init);
    fresh(kWork, 5);
    fill(0x8010A608, 0x20, 0x5C);
    poke8(kWork + 8, 0x40);
    import_calls.clear();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {kWork, 0}}};
    for (uint32_t a : c.animations) calls.push_back({"func_800322A8", {kWork, a, 0}});
    expect_calls(calls);
    std::vector<field_value> effect{{8, 1, 0x41}, {344, 4, 0x02000200}, {348, 4, 0x42100200}};
    if (c.heading >= 0) effect.push_back({86, 2, uint32_t(c.heading)});
    if (c.marks) {
      effect.push_back({323, 1, 255});
      effect.push_back({327, 1, 255});
    }
    expect_effect(kWork, effect);
    expect_globals(c.globals);  // the cue lists reset
    call(c.init, kWork);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(animation_calls(), c.animations);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek8(kWork + 8), 0x41u);
    for (const auto& [a, v] : c.globals) EXPECT_EQ(peek32(a), v) << std::hex << a;
    // Nothing else of the work changes.
    std::vector<uint8_t> want = before;
    want[8] = 0x41;
    for (uint32_t i = 344; i < 352; ++i) want[i] = peek8(kWork + i);
    if (c.heading >= 0) {
      EXPECT_EQ(peek16(kWork + 86), uint32_t(c.heading));
      want[86] = uint8_t(c.heading);
      want[87] = uint8_t(c.heading >> 8);
    }
    if (c.marks) {
      EXPECT_EQ(peek8(kWork + 323), 255u);
      EXPECT_EQ(peek8(kWork + 327), 255u);
      want[323] = want[327] = 255;
    }
    EXPECT_TRUE(bytes(kWork, 960) == want);
  }
}

// The second channel of casts 1 and 2 starts on its script's first
// record: the record's cell placed in the actor's grid and copied from
// part 19 to part 18 of its model.
TEST_F(St02CastRowsTest, TheSecondChannelStartsOnItsScript) {
  struct {
    uint32_t start, table, pointer, counter;
    uint32_t width, height, columns;
  } cases[] = {
      {kCast1UvStartB, 0x80107614, 0x8010A600, 0x8010A604, 42, 51, 6},
      {kCast2UvStartB, 0x80107844, 0x8010A618, 0x8010A61C, 51, 55, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start);
    import_calls.clear();
    const uint32_t script = 0x801E0200;
    poke32(c.table + 4 * 3, script);
    put_halves(script, {0x5A0D, 9, 0x5A02, 0});  // cell 13 for 9 frames, then cell 2
    poke32(kWork + 136, 0x801E0400);
    poke16(c.counter, 0x7777);
    expect_calls({{"func_8002D404", {13, c.width, c.height, c.columns}},
                  {"func_8002D320", {0x801E0400, 0x00130012, 0x3344}}});
    expect_globals({{c.pointer, script}}, {{c.counter, 0}});
    call(c.start, kWork, 3u);
    EXPECT_EQ(peek32(c.pointer), script);
    EXPECT_EQ(peek16(c.counter), 0u);
    ASSERT_EQ(calls_of("func_8002D404").size(), 1u);
    const auto cell = calls_of("func_8002D404")[0];
    EXPECT_EQ(cell.args[0], 13u);
    EXPECT_EQ(cell.args[1], c.width);
    EXPECT_EQ(cell.args[2], c.height);
    EXPECT_EQ(cell.args[3], c.columns);
    ASSERT_EQ(calls_of("func_8002D320").size(), 1u);
    const auto part = calls_of("func_8002D320")[0];
    EXPECT_EQ(part.args[0], 0x801E0400u);
    EXPECT_EQ(part.args[1], 0x00130012u);
    EXPECT_EQ(part.args[2], 0x3344u);
  }
}

// Cast 1's and cast 3's main routines: the set-up on state 0, then the
// behaviour their table names for byte +9 (cast 1's followed by the
// position and animation tick unless byte +13 holds them).
TEST_F(St02CastRowsTest, MainsSetUpThenRunTheirBehaviour) {
  struct Case {
    const char* what;
    uint32_t main;
    uint8_t state, subtype, hold13;
    uint32_t table;  // behaviour table, by byte +9
    std::vector<uint32_t> animations;
    bool ticks;
  } cases[] = {
      {"cast 1 set-up", kCast1Main, 0, 0x11, 0, 0, {16}, false},
      {"cast 1 behaviour", kCast1Main, 1, 0x11, 0, 0x80107720, {19}, true},
      {"cast 1 held", kCast1Main, 1, 0x11, 1, 0x80107720, {19}, false},
      {"cast 3 set-up", kCast3Main, 0, 0x11, 0, 0, {}, false},
      {"cast 3 behaviour", kCast3Main, 1, 0x11, 0, 0x80107AAC, {19}, false},
      {"cast 3 first, other subtype", kCast3MainFirst, 1, 1, 0, 0x80107AAC, {}, false},
      {"cast 3 first", kCast3MainFirst, 1, 0, 0, 0x80107AAC, {19}, false},
      {"cast 3 first, set-up", kCast3MainFirst, 0, 0, 0, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(kWork, 5);
    import_calls.clear();
    poke8(kWork + 8, c.state);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 9, 2);
    poke8(kWork + 10, 0);
    poke8(kWork + 13, c.hold13);
    if (c.table) poke32(c.table + 8, 0x80102FA4);  // animation 19 on its first call
    // The set-up binds the model (cast 1's also starts animation 16); a
    // behaviour is reached by address (its animation start sets sub-state
    // 1), then cast 1's position conversion and tick unless held.
    const bool sets_up = c.state == 0 && (c.main != kCast3MainFirst || c.subtype == 0);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> effect;
    if (sets_up) {
      calls.push_back({"func_8002F9C4", {kWork, 0}});
      if (c.main == kCast1Main) calls.push_back({"func_800322A8", {kWork, 16, 0}});
      effect = {{8, 1, 1}, {344, 4, 0x02000200}, {348, 4, 0x42100200}};
      if (c.main == kCast1Main) effect.push_back({86, 2, 2048});
    } else if (c.table && (c.main != kCast3MainFirst || c.subtype == 0)) {
      calls.push_back({0x80102FA4u, {kWork}});
      if (c.ticks) {
        calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
        calls.push_back({"func_80032488", {kWork}});
      }
      effect = {{10, 1, 1}};
    }
    expect_calls(calls);
    expect_effect(kWork, effect);
    // Cast 1's set-up resets its cue lists.
    if (sets_up && c.main == kCast1Main)
      expect_globals({{0x8010A608, 0x80107644}, {0x8010A60C, 0x80107688}});
    else
      expect_globals({});
    call(c.main, kWork);
    EXPECT_EQ(animation_calls(), c.animations);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), sets_up ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), sets_up ? 1u : c.state);
    EXPECT_EQ(args_of("func_80032488"), c.ticks ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_80030150", 0), c.ticks ? std::vector<uint32_t>{kWork + 28} : std::vector<uint32_t>{});
  }
}

// Cast 3's animation-3 behaviour: the position refreshed every call,
// animation 3 started once, then ticked.
TEST_F(St02CastRowsTest, CastThreeStartsAnimationThreeOnce) {
  poke8(kWork + 10, 0);
  poke8(kWork + 12, 0x66);
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, {"func_800322A8", {kWork, 3, 0}}});
  expect_effect(kWork, {{12, 1, 0}, {10, 1, 1}});
  call(kCast3Anim3, kWork);
  EXPECT_EQ(animation_calls(), std::vector<uint32_t>{3});
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
  import_calls.clear();
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(kCast3Anim3, kWork);
  EXPECT_TRUE(animation_calls().empty());
  EXPECT_EQ(import_order({"func_80030150", "func_80032488"}),
            (std::vector<std::string>{"func_80030150", "func_80032488"}));
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// Cast 2's main routine: set-up and behaviour in the same frame, the
// position and tick unless byte +12 holds them, the cue lists (ended
// here), the channels (held) and the prop in cast slot 4 turned.
TEST_F(St02CastRowsTest, CastTwoMainRunsEveryPart) {
  for (uint8_t hold : {0, 1}) {
    SCOPED_TRACE(int(hold));
    fresh(kWork, 5);
    fresh(kProp, 9);
    import_calls.clear();
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 0);
    poke8(kWork + 12, hold);
    poke8(kWork + 172, 5);  // animation 5: the prop at 318
    poke32(kWork + 152, 0x801E0380);  // the current frame record: key 12
    poke8(0x801E0380, 12);
    poke32(0x801079BC + 4, 0x80102FF0);  // animation 20 on its first call
    fill(0x80107868, 6, 0xFF);
    fill(0x801078D0, 6, 0xFF);
    for (uint32_t ch : {0x8010A610u, 0x8010A618u}) {
      poke32(ch, 0x801E0300);
      poke16(ch + 4, 4);
    }
    put_halves(0x801E0300, {0x0101, 0});  // a held record
    poke32(kCastSlot4, kProp);
    also_writes_work(kProp);  // the prop of cast slot 4, which it carries
    // The set-up, behaviour 1 by address (animation 20 from sub-state 0),
    // the position and tick unless held; no cue matches and the held
    // channels apply no cell.
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {kWork, 0}},
                                                {0x80102FF0u, {kWork}}};
    if (!hold) {
      calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
      calls.push_back({"func_80032488", {kWork}});
    }
    expect_calls(calls);
    expect_effect(kWork, {{8, 1, 1},
                          {10, 1, 1},
                          {323, 1, 255},
                          {327, 1, 255},
                          {344, 4, 0x02000200},
                          {348, 4, 0x42100200}});
    // The cue lists as set up; both held channels counted to 1 from 0;
    // the prop held at 318 (animation 5).
    expect_globals({{0x8010A620, 0x80107868}, {0x8010A624, 0x801078D0}},
                   {{0x8010A614, 1}, {0x8010A61C, 1}});
    expect_effect(kProp, {{12, 1, 1}, {88, 2, 318}});
    call(kCast2Main, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(0x8010A620), 0x80107868u) << "the cue list as set up, unmoved";
    EXPECT_EQ(animation_calls(), std::vector<uint32_t>{20});
    EXPECT_EQ(args_of("func_80032488"), hold ? std::vector<uint32_t>{} : std::vector<uint32_t>{kWork});
    EXPECT_EQ(peek16(0x8010A614), 1u) << "channel A held: counted from 0";
    EXPECT_EQ(peek16(0x8010A61C), 1u) << "channel B held: counted from 0";
    EXPECT_EQ(peek32(0x8010A610), 0x801E0300u);
    EXPECT_EQ(peek8(kProp + 12), 1u);
    EXPECT_EQ(peek_s16(kProp + 88), 318);
  }
}

}  // namespace st02_cast_rows_test
