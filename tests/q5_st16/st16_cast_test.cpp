// Stage 16's cast: the hovering actor's heights, the talking actors' cue
// order, the figures' change and the craft's take-off and return.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st16_cast_test {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kHoverMove = 0x80100F68;
constexpr uint32_t kTakeoff = 0x80101804;
constexpr uint32_t kReturn = 0x80101B20;
constexpr uint32_t kCut = 0x800C4C50;
constexpr uint32_t kSubCut = 0x800C4C51;
constexpr uint32_t kFx = 0x800A3B40;

class St16CastTest : public port_test::StageLibraryTest {
 protected:
  St16CastTest() : StageLibraryTest({&q5_st16::kModule}) {
    load(&q5_st16::kModule);
    for (const char* n : {"func_80017C30", "func_8002F9C4", "func_800322A8", "func_80032488",
                          "func_8002FEA4", "func_80030150", "func_80032538", "func_800334C4",
                          "func_8002D320", "func_8002D404"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t a = next_fx;
      if (next_fx != 0) {
        as_allocated(a, false);
        next_fx += 72;
      }
      return a;
    });
    // The cast's works come from the 960-byte pool: state, steps, the
    // hover's base height and the craft's timer start at 0 as the
    // allocator leaves them; the rest keeps what the slot held.
    as_allocated(kWork, true);
  }
  static constexpr uint32_t kFxWords = 0x8010E054;  // the two effect works attached to the craft
  // The pair of engine effects a take-off step attaches (kind 0 the glow,
  // 1 the flame, 2 the jets): two 72-byte works as the pool hands them
  // out, of class 6 and the kind, shown, following the craft at (+-330,
  // 10, 580); the craft's two effect words name them (0: the pool full).
  void expect_pair(uint32_t kind) {
    std::vector<field_value> words;
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t fx = next_fx == 0 ? 0 : next_fx + 72 * i;
      words.push_back({4 * i, 4, fx});
      if (fx != 0)
        expect_effect(fx, {{0, 1, 1}, {2, 1, 6}, {3, 1, kind}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0},
                           {16, 4, 0}, {40, 4, kWork}, {44, 2, i == 0 ? 330u : uint16_t(-330)}, {46, 2, 10},
                           {48, 2, 580}});
    }
    expect_effect(kFxWords, 8, words);
  }
  // The pair the craft's words name ended (mode 2).
  void expect_pair_released() {
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t fx = peek32(kFxWords + 4 * i);
      if (fx != 0) expect_effect(fx, {{8, 1, 2}});
    }
  }
  int16_t base() { return int16_t(peek16(kWork + 14)); }
  // One call of the hover's move, its whole effect stated by its step:
  // 0 sinks and 1 rises a unit between -800 and -780, 2 starts the climb
  // at -1100, 3 and 4 climb 6 a frame (fade 11 at -4800, the end below
  // -5999), 7 and above do nothing.
  // The bytes the talkers' frames keep first: 8 bytes +44 from +20, +52
  // from +28, +92 from +84, +60 from +36, and byte +173 from +172.
  std::vector<field_value> kept(uint32_t work) {
    std::vector<field_value> out;
    for (const auto& c : {std::pair<uint32_t, uint32_t>{44, 20}, {52, 28}, {92, 84}, {60, 36}})
      for (uint32_t i = 0; i < 8; ++i) out.push_back({c.first + i, 1, peek8(work + c.second + i)});
    out.push_back({173, 1, peek8(work + 172)});
    return out;
  }
  // One call of the craft's take-off, its calls and whole effect stated by
  // its step (heading +86, tilt +84, timer +12, bank +88; the timer acts
  // on the call that takes it from 1 to 0).
  void takeoff() {
    const uint32_t step = peek8(kWork + 10);
    const int heading = int16_t(peek16(kWork + 86)), tilt = int16_t(peek16(kWork + 84));
    const int timer = int16_t(peek16(kWork + 12)) - 1, bank = int16_t(peek16(kWork + 88)) - 16;
    std::vector<expected_call> calls;
    std::vector<field_value> fields;
    const auto pair_attached = [&] {
      calls.push_back({"func_80031618"});
      calls.push_back({"func_80031618"});
    };
    const auto half = [](int v) { return uint32_t(uint16_t(v)); };
    switch (step) {
      case 0:
        fields = {{86, 2, half(heading + 4)}, {10, 1, heading + 4 >= 3138 ? 1u : 0u}};
        break;
      case 1:
        fields = {{84, 2, half(tilt - 1)}, {86, 2, half(heading + 4)}, {10, 1, tilt - 1 <= -30 ? 2u : 1u}};
        break;
      case 2: fields = {{12, 2, 70}, {10, 1, 3}}; break;
      case 3:
      case 4:
      case 5:
        if (timer != 0) {
          fields = {{12, 2, half(timer)}};
          break;
        }
        pair_attached();
        if (step >= 4) expect_pair_released();
        expect_pair(step - 3);
        if (step == 5) calls.push_back({"func_80017C30", {11}});
        fields = {{12, 2, step == 3 ? 64u : step == 4 ? 32u : 40u}, {10, 1, step + 1}};
        break;
      case 6:
        calls.push_back({"func_8002FEA4", {kWork, 2304, uint32_t(-250), 0}});
        fields = {{88, 2, half(bank)}, {12, 2, half(timer)}};
        if (timer == 0) {
          expect_pair_released();
          fields.push_back({10, 1, 7});
          fields.push_back({20, 4, 0xF894ED54});
          fields.push_back({24, 2, 280});
        }
        break;
      default: break;
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kTakeoff, kWork);
  }
  void hover_move() {
    const uint32_t step = peek8(kWork + 10);
    int h = base();
    uint32_t next = step;
    std::vector<expected_call> calls;
    switch (step) {
      case 0: h -= 1; next = h < -799 ? 1 : 0; break;
      case 1: h += 1; next = h > -781 ? 0 : 1; break;
      case 2: h = -1100; next = 3; break;
      case 3:
        h -= 6;
        if (h <= -4800) {
          calls.push_back({"func_80017C30", {11}});
          next = 4;
        }
        break;
      case 4: h -= 6; next = h < -5999 ? 7 : 4; break;
      default: break;
    }
    expect_calls(calls);
    if (step >= 7)
      expect_effect(kWork, {});
    else
      expect_effect(kWork, {{10, 1, next}, {14, 2, uint32_t(uint16_t(h))}});
    call(kHoverMove, kWork);
  }
  uint32_t next_fx = kFx;
};

// Bobbing from 0 takes 800 calls to reach -800, then turns at -780.
TEST_F(St16CastTest, TheHoverBobsDownFrom0In800Calls) {
  int calls = 0;
  while (peek8(kWork + 10) == 0 && calls < 2000) {
    hover_move();
    ++calls;
  }
  EXPECT_EQ(calls, 800);
  EXPECT_EQ(base(), -800);
  for (int i = 0; i < 20; ++i) hover_move();
  EXPECT_EQ(base(), -780);
  EXPECT_EQ(peek8(kWork + 10), 0u);
}

// The climb from -1100: fade 11 once, at -4800 or less after 617 calls;
// stops below -5999 200 calls later.
TEST_F(St16CastTest, TheClimbFadesAt617CallsAndStopsBelow5999) {
  poke8(kWork + 10, 2);
  hover_move();
  EXPECT_EQ(base(), -1100);
  for (int i = 0; i < 616; ++i) hover_move();
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  hover_move();
  EXPECT_EQ(args_of("func_80017C30", 0), (std::vector<uint32_t>{11}));
  EXPECT_EQ(base(), -4802);
  for (int i = 0; i < 199; ++i) hover_move();
  EXPECT_EQ(peek8(kWork + 10), 4u);
  hover_move();
  EXPECT_EQ(peek8(kWork + 10), 7u);
  EXPECT_EQ(base(), -6002);
  hover_move();
  EXPECT_EQ(base(), -6002);
  EXPECT_EQ(calls_of("func_80017C30").size(), 1u);
}

// The hover main copies the base height into y only in state 2.
TEST_F(St16CastTest, TheBaseHeightShowsOnlyInState2) {
  poke32(0x80103B04 + 4, 0x80100F60);  // behaviour 1: nothing
  poke8(kWork + 9, 1);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{0, 1, peek8(kWork) | 2}, {8, 1, 1}, {16, 4, 0}, {120, 4, 0},
                        {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  call(0x801010D4, kWork);  // set-up
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke16(kWork + 14, 0xFC00);
  poke16(kWork + 22, 5);
  expect_calls({{"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {});
  call(0x801010D4, kWork);
  EXPECT_EQ(peek16(kWork + 22), 5u);
  poke8(kWork + 8, 2);
  expect_calls({{0x80100F60u, {kWork}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{22, 2, 0xFC00}});
  call(0x801010D4, kWork);
  EXPECT_EQ(peek16(kWork + 22), 0xFC00u);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 0, 0}));
}

// Talking actor 1's cues: in sub-cut 0 at count 10, B's script 1 (3 with
// the variant marker) then A's 1; no step outside cut 1.
TEST_F(St16CastTest, TalkerCuesStartTheirScriptsInOrder) {
  const uint32_t talker = 0x800C3580, block = talker + 1248;
  poke32(0x80103BAC, 0x80100F60);
  put_words(0x80103B8C, {0x80170000, 0x80170010});           // A scripts 0, 1
  put_words(0x80103B9C, {0x80170020, 0x80170030, 0, 0x80170050});  // B scripts 0, 1, 3
  for (uint32_t a = 0x80170000; a < 0x80170060; a += 16) poke8(a, 0);
  for (uint8_t marker : {uint8_t(0), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(marker));
    poke8(talker + 8, 0);
    poke8(talker + 9, 0);  // behaviour 0: the empty routine
    poke8(kCut, 0);
    std::vector<field_value> fields = kept(talker);
    for (const field_value& f : std::vector<field_value>{
             {8, 1, 1}, {120, 4, 0}, {172, 2, 0xFF00}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
             {1248, 4, 0}, {1252, 4, 0x80170000}, {1256, 4, 0x80170020}, {1260, 1, 0}, {1261, 1, 255},
             {1262, 1, 0}, {1263, 1, 0}, {1264, 1, 255}, {1265, 1, 0}})
      fields.push_back(f);
    expect_calls({{"func_8002F9C4", {talker, 0}}, {0x80100F60u, {talker}}});
    expect_effect(talker, fields);
    call(0x801012A0, talker);
    EXPECT_EQ(peek32(block + 4), 0x80170000u);
    EXPECT_EQ(peek32(block + 8), 0x80170020u);
    EXPECT_EQ(peek16(block), 0u);
    poke8(kCut, 1);
    poke8(kSubCut, 0);
    poke8(0x800C4C52, marker);
    poke16(block, 10);
    // Both channels restarted by the cues, then stepped: index 1, cell 0
    // shown over 0xFF.
    fields = kept(talker);
    for (const field_value& f : std::vector<field_value>{
             {1248, 2, 11}, {1252, 4, 0x80170010}, {1256, 4, marker ? 0x80170050u : 0x80170030u},
             {1260, 1, 0}, {1261, 1, 0}, {1262, 1, 1}, {1263, 1, 0}, {1264, 1, 0}, {1265, 1, 1}})
      fields.push_back(f);
    expect_calls({{0x80100F60u, {talker}},
                  {"func_8002D404", {0, 51, 55, 5}},
                  {"func_8002D320", {any_word, 0x00110010, 0}},
                  {"func_8002D404", {0, 51, 55, 5}},
                  {"func_8002D320", {any_word, 0x00130012, 0}}});
    expect_effect(talker, fields);
    call(0x801012A0, talker);
    EXPECT_EQ(peek32(block + 4), 0x80170010u);
    EXPECT_EQ(peek32(block + 8), marker ? 0x80170050u : 0x80170030u);
    EXPECT_EQ(peek16(block), 11u);
  }
  poke8(kSubCut, 1);
  poke16(block, 50);
  poke32(block + 4, 0x80170000);
  // The cue at 50 restarts channel B on script 0; A steps on to index 2
  // with the cell it shows already.
  std::vector<field_value> fields = kept(talker);
  for (const field_value& f : std::vector<field_value>{
           {1248, 2, 51}, {1256, 4, 0x80170020}, {1262, 1, 2}, {1263, 1, 0}, {1264, 1, 0}, {1265, 1, 1}})
    fields.push_back(f);
  expect_calls({{0x80100F60u, {talker}},
                {"func_8002D404", {0, 51, 55, 5}},
                {"func_8002D320", {any_word, 0x00130012, 0}}});
  expect_effect(talker, fields);
  call(0x801012A0, talker);
  EXPECT_EQ(peek32(block + 8), 0x80170020u);
  EXPECT_EQ(peek32(block + 4), 0x80170000u);
}

// Figure 1 changes on frame 8 of cut 1 / sub-cut 1, once; figure 2 on
// the first frame; outside cut 1 they go back to variant 0, animation 0.
TEST_F(St16CastTest, FiguresChangeOnTheirFrame) {
  struct figure_case {
    uint32_t routine;
    uint8_t cut, sub_cut;
    uint32_t frame;
    uint8_t variant, changed;
    std::vector<uint32_t> anims;
  };
  const figure_case cases[] = {
      {0x801016B0, 1, 1, 7, 0x55, 0, {}},      {0x801016B0, 1, 1, 8, 1, 1, {1}},
      {0x801016B0, 0, 1, 8, 0, 0, {0}},        {0x801016B0, 1, 0, 8, 0x55, 0, {}},
      {0x80102190, 1, 1, 0, 1, 1, {1}},        {0x80102190, 1, 1, 3, 1, 1, {1}},
  };
  for (const figure_case& c : cases) {
    import_calls.clear();
    poke8(kWork + 9, 0);
    poke8(kWork + 12, 0x55);
    poke16(kWork + 88, 180);
    poke8(kCut, c.cut);
    poke8(kSubCut, c.sub_cut);
    poke32(0x800C4C58, c.frame);
    std::vector<expected_call> calls;
    std::vector<field_value> fields;
    if (!c.anims.empty()) {
      calls.push_back({"func_8002F9C4", {kWork, kWork + 12}});
      calls.push_back({"func_800322A8", {kWork, c.anims[0], 0}});
      fields.push_back({12, 1, c.variant});
    }
    if (c.changed) {
      fields.push_back({9, 1, 1});
      fields.push_back({88, 2, 0});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 12), c.variant);
    EXPECT_EQ(peek8(kWork + 9), c.changed);
    EXPECT_EQ(args_of("func_800322A8", 1), c.anims);
    if (c.changed) {
      EXPECT_EQ(peek16(kWork + 88), 0u);
    }
  }
  import_calls.clear();
  expect_calls({});
  expect_effect(kWork, {});
  call(0x801016B0, kWork);  // already changed
  EXPECT_TRUE(import_calls.empty());
}

// The take-off: turn to 3138, tilt to -30, then the glow, flame and jet
// pairs 70, 64 and 32 calls apart, parked 40 calls later with the jets
// released.
TEST_F(St16CastTest, TheCraftTakesOffAndParks) {
  also_writes_works_listed(0x8010E054, 2);  // the craft ends its pair of jets
  // What the craft's set-up leaves: both angles and the bank 0, heading 2048.
  poke32(kWork + 84, 0);
  poke16(kWork + 88, 0);
  poke16(kWork + 86, 2048);
  int calls = 0;
  while (peek8(kWork + 10) < 7 && calls < 1000) {
    takeoff();
    ++calls;
  }
  EXPECT_EQ(calls, 273 + 30 + 1 + 70 + 64 + 32 + 40);
  EXPECT_EQ(int16_t(peek16(kWork + 84)), -30);
  EXPECT_EQ(peek32(kWork + 20), 0xF894ED54u);
  EXPECT_EQ(peek16(kWork + 24), 280u);
  EXPECT_EQ(args_of("func_80017C30", 0), (std::vector<uint32_t>{11}));
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 40u);
  ASSERT_EQ(calls_of("func_80031618").size(), 6u);
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t fx = kFx + 72 * k;
    EXPECT_EQ(peek8(fx + 3), k / 2);
    EXPECT_EQ(peek16(fx + 44), k % 2 == 0 ? 330u : uint16_t(-330));
    EXPECT_EQ(peek32(fx + 40), kWork);
    EXPECT_EQ(peek8(fx + 8), 2u);
  }
  import_calls.clear();
  poke8(kWork + 10, 0);
  poke16(kWork + 22, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {20, 4, 0xF894ED54}, {24, 2, 280}, {84, 4, 0}});
  call(kReturn, kWork);
  expect_calls({});
  expect_effect(kWork, {{22, 2, uint16_t(-1900 + 3)}});
  call(kReturn, kWork);
  EXPECT_EQ(peek16(kWork + 22), uint16_t(-1900 + 3));
  EXPECT_EQ(peek16(kWork + 20), uint16_t(-4780));
}

// MENDED in the body: with the 72-byte pool full the effects are stored as
// 0 and their release is skipped; the take-off goes on.
TEST_F(St16CastTest, AFullPoolLeavesNothingToRelease) {
  next_fx = 0;
  poke8(kWork + 10, 3);
  poke16(kWork + 12, 1);
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{10, 1, 4}, {12, 2, 64}});
  expect_pair(0);
  call(kTakeoff, kWork);
  EXPECT_EQ(peek32(0x8010E054), 0u);
  EXPECT_EQ(peek32(0x8010E058), 0u);
  const std::vector<uint8_t> low = bytes(0x80000000, 16);
  poke16(kWork + 12, 1);
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{10, 1, 5}, {12, 2, 32}});
  expect_pair(1);
  call(kTakeoff, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(bytes(0x80000000, 16), low);
}

// The engine effect on its own: a 72-byte work at the offset from the
// parent, of class 6 and the kind given, shown; its address returned, or 0
// with the pool full and nothing written.
TEST_F(St16CastTest, TheEngineEffectTakesItsOffsetParentAndKind) {
  constexpr uint32_t kParent = 0x8009F4C8;
  fill_pattern(kFx, 72);
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x80102CF4, kParent, uint32_t(-330), 10, 580, 5), kFx);
  // The header as the pool hands the work out (run flags 3, +8..+19
  // cleared), then what the effect writes.
  EXPECT_TRUE(pattern_except(kFx, 72, {{0, 1, 1}, {2, 1, 6}, {3, 1, 5}, {4, 4, 0x00030000},
                                       {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                                       {40, 4, kParent}, {44, 2, uint32_t(-330) & 0xFFFF},
                                       {46, 2, 10}, {48, 2, 580}}));
  next_fx = 0;
  fill_pattern(kFx, 72);
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x80102CF4, kParent, 330, 10, 580, 5), 0u);
  EXPECT_TRUE(pattern_except(kFx, 72, {}));
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
}

// With selector 7 and flag 33 the jet pair starts no fade.
TEST_F(St16CastTest, TheSpecialExitTakesOffWithoutAFade) {
  poke8(0x800C1B62, 7);
  poke8(0x800BE378 + 4, 0x40);
  poke8(kWork + 10, 5);
  poke16(kWork + 12, 1);
  expect_calls({{"func_80031618"}, {"func_80031618"}, {"Sce_flag_test", {33}}});
  expect_effect(kWork, {{10, 1, 6}, {12, 2, 40}});
  expect_pair(2);  // no pair before it to end
  call(kTakeoff, kWork);
  EXPECT_EQ(peek8(kWork + 10), 6u);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
}

// The craft's animation 1 plays twice as fast in cut 1 / sub-cut 1 and is
// posed in place in cut 1's other sub-cuts; the hold poses without ticks.
TEST_F(St16CastTest, TheCraftAnimationFollowsTheCut) {
  for (const char* n : {"func_80033A28", "func_8003346C"})
    answer_import(n, [](const port_test::import_call&) { return 0u; });
  struct cut_case {
    uint8_t cut, sub_cut;
    size_t ticks, poses;
  };
  const cut_case cases[] = {{1, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}, {2, 0, 0, 0}};
  for (const cut_case& c : cases) {
    import_calls.clear();
    poke8(kWork + 10, 1);
    poke8(kCut, c.cut);
    poke8(kSubCut, c.sub_cut);
    std::vector<expected_call> calls;
    if (c.ticks) calls.push_back({"func_80032488", {kWork}});
    if (c.poses) {
      calls.push_back({"func_80033A28", {kWork}});
      calls.push_back({"func_8003346C", {kWork}});
    }
    expect_calls(calls);
    expect_effect(kWork, {});
    call(0x80101C4C, kWork);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(calls_of("func_80033A28").size(), c.poses);
    EXPECT_EQ(calls_of("func_8003346C").size(), c.poses);
  }
  import_calls.clear();
  poke8(kWork + 10, 0);
  expect_calls({{"func_800322A8", {kWork, 1, 0}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(0x801011B4, kWork);
  expect_calls({{"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
  expect_effect(kWork, {});
  call(0x801011B4, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{1}));
  EXPECT_EQ(calls_of("func_80033A28").size(), 2u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

}  // namespace st16_cast_test
