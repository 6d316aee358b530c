// Stage 05's strider moving and firing: facing the player, foot dust, shells
// and their spread, the walk between points, the two jumps and the spin
// attack.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st05/st05_strider_fixture.h"

namespace st05_strider_moves_test {

using namespace st05_strider_fixture;

using StriderMoveTest = StriderTest;

// The player dead ahead stops the turn; else one step toward its side,
// reduced to 12 bits. Every call sets the extents (e0 as given, e1 = 9,
// e2 = 4), takes the body point as its own reference point and the
// player's target point as the player's, and runs the box test on them.
TEST_F(StriderMoveTest, FacingThePlayerTurnsUnlessItIsAhead) {
  struct {
    uint32_t box, e0;
    int32_t from, step, to;
  } cases[] = {{0x02, 2, 100, 8, 100}, {0x03, 2, 100, 8, 100}, {0x00, 9, 4090, 8, 2},
               {0x01, 2, 4, 16, 4084}, {0x10, 9, 1000, 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    box = c.box;
    poke16(kWork + 86, uint32_t(c.from));
    put_words(kWork + 384, {0xFE0C012Cu, 0x123402BCu});  // body point 300, -500, 700, 0x1234
    put_words(0x800B5558, {0xFF9C0320u, 0x0077FA24u});   // player's target 800, -100, -1500
    expect_calls({{"func_80030418", {kWork, kPlayer, kWork + 1288, kWork + 1296}}});
    expect_target_as_ref();
    expect_effect(kWork, {{86, 2, uint32_t(c.to)},
                          {196, 4, 0xFE0C012Cu},
                          {200, 4, 0x123402BCu},
                          {1288, 2, c.e0},
                          {1290, 2, 9},
                          {1292, 2, 4}});
    EXPECT_EQ(call(kFacePlayer, kWork, c.e0, c.step), c.box);
    EXPECT_EQ(words(0x800B5274, 2), (std::vector<uint32_t>{0xFF9C0320u, 0x0077FA24u}));
    EXPECT_EQ(heading(), c.to);
  }
}

// Dust under the four feet (parts 3, 6, 9, 12); a foot without a free
// work is skipped, the others are still served; the strider's work stays
// as it was.
TEST_F(StriderMoveTest, FootDustSkipsAFootWithoutAWork) {
  for (uint32_t n = 0; n < 14; ++n) put_svector(kWork + 384 + 8 * n, n, 0, 100 + n);
  fill_pattern(kFx, 72 * 3);
  const std::vector<uint8_t> before = bytes(kFx, 72 * 3);
  fx = {kFx, 0, kFx + 72, kFx + 144};
  expect_calls({{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {});
  call(kFootDust, kWork);
  const auto dust = [](int32_t x, int32_t z) {
    return std::vector<field_value>{{0, 1, 3}, {2, 2, 0x0383}, {4, 1, 0}, {28, 2, uint32_t(x)},
                                    {30, 2, uint16_t(-20)}, {32, 2, uint32_t(z)}};
  };
  const std::vector<uint8_t> work0(before.begin(), before.begin() + 72);
  const std::vector<uint8_t> work1(before.begin() + 72, before.begin() + 144);
  const std::vector<uint8_t> work2(before.begin() + 144, before.end());
  EXPECT_TRUE(writes_only(kFx, work0, dust(3, 103)));
  EXPECT_TRUE(writes_only(kFx + 72, work1, dust(9, 109))) << "foot 6 had no work";
  EXPECT_TRUE(writes_only(kFx + 144, work2, dust(12, 112)));
}

// The shell's flash by its own entry, at the given work's place: flag 0 a
// class-132 subtype-1 flash with +12 = 32, else class 131 subtype 3; only
// the fields it names are written over what the work held; no free work,
// nothing.
TEST_F(StriderMoveTest, TheShellFlashByItsFlag) {
  struct flash_case {
    uint32_t flag;
    std::vector<field_value> writes;
  };
  const flash_case cases[] = {
      {0, {{0, 1, 1}, {2, 1, 132}, {3, 1, 1}, {4, 1, 0}, {12, 1, 32}}},
      {1, {{0, 1, 1}, {2, 1, 131}, {3, 1, 3}, {4, 1, 0}}},
      {7, {{0, 1, 1}, {2, 1, 131}, {3, 1, 3}, {4, 1, 0}}},
  };
  put_svector(kShell + 20, 1500, -260, -2300);
  for (const flash_case& c : cases) {
    SCOPED_TRACE(c.flag);
    fill_pattern(kFx, 72);
    const std::vector<uint8_t> before = bytes(kFx, 72);
    fx = {kFx};
    expect_calls({{"func_80031618"}});
    expect_effect(kShell, {});
    call(kShellFlash, kShell, c.flag);
    std::vector<field_value> writes = c.writes;
    writes.push_back({28, 2, 1500});
    writes.push_back({30, 2, uint16_t(-260)});
    writes.push_back({32, 2, uint16_t(-2300)});
    EXPECT_TRUE(writes_only(kFx, before, writes));
  }
  fx.clear();
  fill_pattern(kFx, 72);
  expect_calls({{"func_80031618"}});
  expect_effect(kShell, {});
  call(kShellFlash, kShell, 0u);
  EXPECT_TRUE(pattern_except(kFx, 72, {}));
}

// The start delay counts +1092 down to 0, then hands on to behaviour 1.
TEST_F(StriderMoveTest, TheStartDelayCountsDownThenThinks) {
  poke16(kWork + 1092, 2);
  poke8(kWork + 9, 0);
  std::vector<uint32_t> timer, behaviour;
  const uint32_t after[4][2] = {{1, 0}, {0, 0}, {0, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    expect_effect(kWork, {{1092, 2, after[i][0]}, {9, 1, after[i][1]}});
    call(kWait, kWork);
    timer.push_back(peek16(kWork + 1092));
    behaviour.push_back(peek8(kWork + 9));
  }
  EXPECT_EQ(timer, (std::vector<uint32_t>{1, 0, 0, 0}));
  EXPECT_EQ(behaviour, (std::vector<uint32_t>{0, 0, 1, 1}));
}

// The shell's spread by pattern and random word: -16..+15, -64..+63, none
// for a lobbed shell; speed and sound by kind.
TEST_F(StriderMoveTest, ShellSpreadAndSpeedByPattern) {
  struct {
    uint32_t pattern, random;
    int32_t spread;
    const char* aimer;
    uint32_t speed, sound;
  } cases[] = {
      {0, 0x00, -16, "func_80030EE8", 96, 227},  {0, 0x1F, 15, "func_80030EE8", 96, 227},
      {2, 0x00, -64, "func_80030EE8", 128, 227}, {2, 0x7F, 63, "func_80030EE8", 128, 227},
      {1, 0x7F, 0, "func_80030934", 40, 206},    {3, 0x00, 0, "func_80030934", 120, 206},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern * 1000 + c.random);
    poke8(kWork + 1320, c.pattern);
    poke16(kWork + 1090, c.random);
    poke16(kWork + 86, 1000);
    poke16(kWork + 1318, 5);
    poke16(0x800B555A, uint32_t(-30));
    import_calls.clear();
    const uint32_t a = uint32_t(1000 + c.spread + 2048);
    const bool lob = c.pattern & 1;
    expect_calls({{"func_80031518"},
                  {"rcos", {a}},
                  {"rsin", {a}},
                  {"func_80030150", {kShell + 28, kShell + 20}},
                  lob ? port_test::expected_call{"func_80030934", {kShell, kPlayer, c.speed, 2560}}
                      : port_test::expected_call{"func_80030EE8", {kShell, 0x800B5274, c.speed}},
                  {"Sound_call2", {c.sound, kWork + 20}},
                  {"func_80031618"}});
    poke32(kWork + 1312, 0);
    // The aim point: the distance 0 leaves x and z on the strider's place
    // (1500, 1700); y the player's target height, + 80 for a lobbed shell.
    expect_effect(kWork, {{196, 2, 1500}, {198, 2, uint16_t(lob ? 50 : -30)}, {200, 2, 1700}});
    expect_shell(kShell, fx_at(0), a);
    call(kFireShell, kWork);
    ASSERT_EQ(count("rsin"), 1u);
    EXPECT_EQ(calls_of("rsin")[0].args[0], uint32_t(1000 + c.spread + 2048));
    ASSERT_EQ(count(c.aimer), 1u);
    EXPECT_EQ(calls_of(c.aimer)[0].args[2], c.speed);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(peek8(kShell + 15), c.pattern & 1);
    EXPECT_EQ(peek8(kShell + 2), 1u);
  }
  EXPECT_EQ(calls_of("func_80030934")[0].args[3], 2560u);  // range 5 << 9
}

// The shell's start and aim: a lobbed shell from 60 above the body toward
// the player's target height + 80; without a free shell nothing at all.
TEST_F(StriderMoveTest, ShellStartAimAndNoFreeWork) {
  poke8(kWork + 1320, 1);
  poke16(kWork + 86, 2048);  // rsin(4096) = 0, rcos = 4096
  put_svector(kWork + 20, 100, 0, 200);
  put_svector(kWork + 384, 100, -400, 200);
  poke32(kWork + 1312, 1000);
  poke16(0x800B555A, uint32_t(-30));
  poke16(0x800B527A, 0x5A5A);
  poke16(kWork + 1318, 3);
  fill_pattern(kShell, 268);
  fill_pattern(kFx, 72);
  const std::vector<uint8_t> shell_before = bytes(kShell, 268);
  const std::vector<uint8_t> fx_before = bytes(kFx, 72);
  expect_calls({{"func_80031518"},
                {"rcos", {4096}},
                {"rsin", {4096}},
                {"func_80030150", {kShell + 28, kShell + 20}},
                {"func_80030934", {kShell, kPlayer, 40, 3 << 9}},
                {"Sound_call2", {206, kWork + 20}},
                {"func_80031618"}});
  expect_effect(kWork, {{196, 2, 100}, {198, 2, 50}, {200, 2, 1200}});
  expect_player_ref({{0, 2, 100}, {2, 2, 50}, {4, 2, 1200}});
  call(kFireShell, kWork);
  EXPECT_TRUE(writes_only(kShell, shell_before,
                          {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 1},
                           {20, 2, 100}, {22, 2, uint16_t(-460)}, {24, 2, 584},
                           {28, 4, 100u << 16}, {32, 4, uint32_t(-460) << 16}, {36, 4, 584u << 16}}));
  EXPECT_TRUE(writes_only(kFx, fx_before,
                          {{0, 1, 1}, {2, 1, 131}, {3, 1, 3}, {4, 1, 0},
                           {28, 2, 100}, {30, 2, uint16_t(-460)}, {32, 2, 584}}));
  EXPECT_EQ(peek16(0x800B527A), 0x5A5Au) << "only the three halfwords of the aim";
  EXPECT_EQ(peek_s16(kShell + 20), 100);
  EXPECT_EQ(peek_s16(kShell + 22), -460);
  EXPECT_EQ(peek_s16(kShell + 24), 200 + 384);
  expect_svector(0x800B5274, 100, 50, 1200);
  EXPECT_EQ(peek8(kFx), 1u);  // the flash
  EXPECT_EQ(peek8(kFx + 2), 131u);

  shell = 0;
  import_calls.clear();
  poke16(kWork + 196, 0x1111);
  expect_calls({{"func_80031518"}});
  expect_effect(kWork, {});
  call(kFireShell, kWork);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(count("func_80031618"), 0u);
}

// The walk: turn on the spot over the animation, walk the frames of the two
// half legs with dust on odd counts, land on the point, turn to the player
// in 64-unit steps, finish after the end animation.
TEST_F(StriderMoveTest, TheWalkTurnsWalksAndTurnsToThePlayer) {
  calls_not_stated("a run of the walk; TheWalkFrameByFrame states its single frames");
  effects_not_stated("a run of the walk; TheWalkFrameByFrame states its single frames");
  behaviour(3, 0, 0);
  poke8(kWork + 1325, 1);
  poke8(kWork + 1326, 2);
  poke16(kWork + 1278, 100);
  poke16(kWork + 1286, 4096);
  poke16(kWork + 1092, 0);  // the planner's clear
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 2u);
  anim_ended(false);
  call(kWalk, kWork);  // t = 0
  call(kWalk, kWork);  // t = 1: (100 x 13 + 4096) / 14
  EXPECT_EQ(heading(), 385);
  anim_ended(true);
  call(kWalk, kWork);
  EXPECT_EQ(heading(), 4096);  // unreduced
  EXPECT_EQ(peek16(kWork + 10), 1u);
  EXPECT_EQ(counter(), 4 + 5);
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 3u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{203});
  import_calls.clear();
  box = 0x01;  // the player on the left
  to_player = 4096 - 200;
  poke16(kWork + 86, 0);
  for (int i = 0; i < 9; ++i) call(kWalk, kWork);
  EXPECT_EQ(count("func_8002FEA4"), 9u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 1024u);
  EXPECT_EQ(count("func_80031618"), 4u * 5);  // counts 9, 7, 5, 3, 1
  EXPECT_EQ(peek_s16(kWork + 20), 3072);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 1327), 255u);
  EXPECT_EQ(counter(), 3);  // (0 - 3896) as u16 >> 6 & 63
  EXPECT_EQ(peek16(kWork + 68), 0u);
  import_calls.clear();
  for (int i = 0; i < 3; ++i) call(kWalk, kWork);
  EXPECT_EQ(heading(), 4096 - 192);
  EXPECT_EQ(peek16(kWork + 10), 3u);
  EXPECT_EQ(count("func_80031618"), 4u * 2) << "the turn's dust on counts 3 and 1";
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  anim_ended(true);
  call(kWalk, kWork);
  EXPECT_EQ(flags() & 1, 1u);
}

// The walk frame by frame: each step's entry, the turn on the spot before
// and after its animation has ended, the stride on odd and even counts and
// at its end (player on the left or the right), the turn to the player on
// both sides of its end (below 2, above 0x8000) and the end step.
TEST_F(StriderMoveTest, TheWalkFrameByFrame) {
  const auto with = [](std::vector<port_test::expected_call> a,
                       const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const port_test::expected_call stride{"func_8002FEA4", {kWork, 1024, 0, 0}};
  const std::vector<port_test::expected_call> arrive = {
      {"func_80030418", {kWork, kPlayer, kWork + 1288, kWork + 1296}},
      {"func_80031198", {kWork + 20, 0x800B51C4}}};
  // The end of the stride: on point 2 (3072, 0, 1024, w 5), its own
  // reference point there, the extents e0 = 2, e1 = 9, e2 = 4, speed 0.
  const std::vector<field_value> arrived = {
      {68, 2, 0},     {20, 2, 3072},   {22, 2, 0},   {24, 2, 1024}, {26, 2, 5},
      {196, 2, 3072}, {198, 2, 0},     {200, 2, 1024}, {202, 2, 5}, {1288, 4, 0x00090002},
      {1292, 2, 4},   {10, 1, 2}};
  const struct {
    const char* what;
    uint32_t step, entered;
    uint32_t counter;
    bool ended;
    uint32_t box, to_player, sign;
    int32_t heading;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } rows[] = {
      {"turn entry", 0, 0, 7, false, 0, 0, 1, 100, {}, {{172, 1, 2}, {11, 1, 1}}},
      {"stride entry", 1, 0, 7, false, 0, 0, 1, 100, {{"Sound_call2", {203, kWork + 20}}},
       {{172, 1, 3}, {11, 1, 1}}},
      {"end entry", 3, 0, 7, true, 0, 0, 1, 100, {}, {{172, 1, 4}, {11, 1, 1}}},
      {"turning", 0, 1, 1, false, 0, 0, 1, 100, {}, {{1092, 2, 2}, {86, 2, 385}}},
      {"turned", 0, 1, 1, true, 0, 0, 1, 100, {},
       {{86, 2, 4096}, {10, 1, 1}, {11, 1, 0}, {1092, 2, 4 + 5}}},
      {"stride, odd count", 1, 1, 5, false, 0, 0, 1, 100, with(dust, {stride}),
       {{68, 2, 1024}, {1092, 2, 4}}},
      {"stride, even count", 1, 1, 2, false, 0, 0, 1, 100, {stride},
       {{68, 2, 1024}, {1092, 2, 1}}},
      {"stride ends, player on the left", 1, 1, 1, false, 0x01, 4096 - 200, 1, 0,
       with(with(dust, {stride}), arrive), plus(arrived, {{1327, 1, 255}, {1092, 2, 3}})},
      {"stride ends, player on the right", 1, 1, 1, false, 0x00, 1000, 255, 100,
       with(with(dust, {stride}), arrive), plus(arrived, {{1327, 1, 1}, {1092, 2, 14}})},
      {"turn to the player", 2, 1, 3, false, 0, 0, 255, 100, dust, {{1092, 2, 2}, {86, 2, 36}}},
      {"last turn", 2, 1, 1, false, 0, 0, 1, 4090, dust,
       {{1092, 2, 0}, {86, 2, 58}, {10, 1, 3}, {11, 1, 0}}},
      {"turn from 0", 2, 1, 0, false, 0, 0, 1, 100, {},
       {{1092, 2, 0xFFFF}, {86, 2, 164}, {10, 1, 3}, {11, 1, 0}}},
      {"turn from 0x8000", 2, 1, 0x8000, false, 0, 0, 1, 100, {},
       {{1092, 2, 0x7FFF}, {86, 2, 164}}},
      {"turn from 0x8001", 2, 1, 0x8001, false, 0, 0, 1, 100, dust,
       {{1092, 2, 0x8000}, {86, 2, 164}, {10, 1, 3}, {11, 1, 0}}},
      {"end, animation ended", 3, 1, 7, true, 0, 0, 1, 100, {}, {{1088, 2, 0x0401}}},
      {"end, animation running", 3, 1, 7, false, 0, 0, 1, 100, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    placed();
    behaviour(3, r.step, r.entered);
    poke8(kWork + 1325, 1);
    poke8(kWork + 1326, 2);
    poke16(kWork + 1278, 100);
    poke16(kWork + 1286, 4096);
    poke16(kWork + 1092, r.counter);
    poke8(kWork + 1327, r.sign);
    poke16(kWork + 86, uint32_t(r.heading));
    poke16(kWork + 68, 0x5A5A);
    put_svector(kWork + 20, 500, 0, -700);
    set_flags(0x0400);
    anim_ended(r.ended);
    place_player(1500, 2500);
    box = r.box;
    to_player = r.to_player;
    expect_calls(r.calls);
    expect_effect(kWork, r.fields);
    // The dust of odd counts; at the stride's end the player's place is
    // its reference point.
    if (r.calls.size() >= 4 && r.calls[0].name == "func_80031618") expect_foot_dust();
    if (r.step == 1 && r.counter == 1)
      expect_player_ref({{0, 4, peek32(0x800B51C4)}, {4, 4, peek32(0x800B51C8)}});
    call(kWalk, kWork);
    if (r.step == 1 && r.counter == 1) {
      EXPECT_EQ(words(0x800B5274, 2), words(0x800B51C4, 2)) << "the player's place as its point";
    }
  }
}

// A walk whose half legs add up to 0 runs until the 16-bit counter wraps.
TEST_F(StriderMoveTest, AZeroLegWalkRunsUntilTheCounterWraps) {
  behaviour(3, 1, 1);
  poke16(kWork + 1092, 0);
  const port_test::expected_call stride{"func_8002FEA4", {kWork, 1024, 0, 0}};
  const std::vector<port_test::expected_call> frames[] = {
      {stride},
      {{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}, stride},
      {stride}};
  for (int i = 0; i < 3; ++i) {
    expect_calls(frames[i]);
    if (i == 1) expect_foot_dust();
    if (i == 0)
      expect_effect(kWork, {{68, 2, 1024}, {1092, 2, 0xFFFF}});
    else
      expect_effect(kWork, {{1092, 2, uint16_t(-1 - i)}});
    call(kWalk, kWork);
  }
  EXPECT_EQ(counter(), -3);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// The jump frame by frame: each step's entry, the crouch before and at its
// end (a low and a high take-off, both directions of the shorter turn),
// a frame in the air, the frames that leave y at -1 (still in the air) or
// at 0 (the landing), and the landed step.
TEST_F(StriderMoveTest, TheJumpFrameByFrame) {
  std::vector<port_test::expected_call> landing = {fly(1728), {"Sound_call2", {202, kWork + 20}}};
  landing.insert(landing.end(), dust.begin(), dust.end());
  landing.push_back({"Swing_Camera2", {30, 1024, 10240, kWork + 20}});
  // A flight frame's fields: the vertical speed, the 16.16 y the move left
  // and the y taken from it, x, z and the heading interpolated, the counter,
  // the 16.16 x and z again from the 16-bit ones.
  const auto flight = [](int32_t v, int32_t y, int32_t x, int32_t z, int32_t h, uint32_t t) {
    return std::vector<field_value>{{70, 2, uint16_t(v)},        {22, 2, uint16_t(y)},
                                    {32, 4, uint32_t(y) << 16},  {20, 2, uint16_t(x)},
                                    {24, 2, uint16_t(z)},        {28, 4, uint32_t(x) << 16},
                                    {36, 4, uint32_t(z) << 16},  {86, 2, uint16_t(h)},
                                    {1092, 2, t}};
  };
  const std::vector<field_value> landed = {
      {20, 2, 1000},   {22, 2, 0},        {24, 2, uint16_t(-1000)}, {26, 2, 0},
      {28, 4, 1000u << 16}, {32, 4, 0},   {36, 4, uint32_t(-1000) << 16},
      {86, 2, 96},     {68, 4, 0},        {72, 2, 0},      {10, 1, 3},
      {172, 1, 19},    {116, 1, 0},       {1092, 2, 28},
      {1272, 2, 1000}, {1274, 2, 0},      {1276, 2, uint16_t(-1000)}, {1278, 2, 96}};
  const struct {
    const char* what;
    uint32_t step, entered, kind, airborne;
    bool ended;
    uint32_t counter;
    int32_t rise, start_heading, target_heading;
    uint32_t y16;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } rows[] = {
      {"crouch entry", 0, 0, 0, 0, false, 7, 0, 4000, 96, 0, {}, {{172, 1, 16}, {11, 1, 1}}},
      {"rise entry", 1, 0, 0, 0, false, 7, 0, 4000, 96, 0, {{"Sound_call2", {201, kWork + 20}}},
       {{172, 1, 17}, {11, 1, 1}}},
      {"flight entry", 2, 0, 0, 0, false, 7, 0, 4000, 96, 0, {}, {{172, 1, 18}, {11, 1, 1}}},
      {"crouching", 0, 1, 0, 0, false, 7, 0, 4000, 96, 0, {}, {}},
      {"low take-off", 0, 1, 0, 0, true, 0x33, 0, 4000, 96, 0, {fly(-1664)},
       plus(flight(-1664, -104, 600, -300, 4000, 1), {{116, 1, 1}, {10, 1, 1}, {11, 1, 0}})},
      {"high take-off", 0, 1, 1, 0, true, 0x33, 0, 4000, 96, 0, {fly(-3456)},
       plus(flight(-3456, -216, 600, -300, 4000, 1), {{116, 1, 1}, {10, 1, 1}, {11, 1, 0}})},
      {"take-off turning the other way", 0, 1, 0, 0, true, 0x33, 0, 96, 4000, 0, {fly(-1664)},
       plus(flight(-1664, -104, 600, -300, 4192, 1), {{116, 1, 1}, {10, 1, 1}, {11, 1, 0}})},
      {"rising", 1, 1, 0, 1, false, 10, -1000, 4000, 96, 0xFF000000u, {fly(-872)},
       flight(-872, -311, 742, -550, 4068, 11)},
      {"rise ended, on the ground", 1, 1, 0, 0, true, 7, 0, 4000, 96, 0, {},
       {{10, 1, 2}, {11, 1, 0}}},
      {"still in the air at y -1", 2, 1, 0, 1, false, 27, 1600, 4000, 96,
       uint32_t(-(1728 << 12) - 65536), {fly(1728)}, flight(1728, -1, 985, -975, 4185, 28)},
      {"lands at y 0", 2, 1, 0, 1, false, 27, 1600, 4000, 96, uint32_t(-(1728 << 12)), landing,
       landed},
      {"lands below the floor", 2, 1, 0, 1, false, 27, 1600, 4000, 96, 0xFFFF0000u, landing,
       landed},
      {"landed, animation ended", 3, 1, 0, 0, true, 7, 0, 4000, 96, 0, {}, {{1088, 2, 0x0401}}},
      {"landed, animation running", 3, 1, 0, 0, false, 7, 0, 4000, 96, 0, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    placed();
    behaviour(5, r.step, r.entered);
    poke8(kWork + 1320, r.kind);
    poke8(kWork + 116, r.airborne);
    poke16(kWork + 1092, r.counter);
    poke16(kWork + 70, uint32_t(r.rise));
    poke32(kWork + 32, r.y16);
    poke16(kWork + 72, 0x5A5A);
    poke16(kWork + 86, 77);
    put_svector(kWork + 20, 600, 0, -300);
    poke16(kWork + 26, 0x1234);
    put_svector(kWork + 1272, 600, 0, -300);
    poke16(kWork + 1278, uint32_t(r.start_heading));
    put_svector(kWork + 1280, 1000, 0, -1000);
    poke16(kWork + 1286, uint32_t(r.target_heading));
    set_flags(0x0400);
    anim_ended(r.ended);
    expect_calls(r.calls);
    expect_effect(kWork, r.fields);
    if (r.calls.size() > 2) expect_foot_dust();  // the landing's dust
    call(kJump, kWork);
  }
}

// The two jumps: 28 frames from -1792 and 56 from -3584; the landing comes on
// the first frame at or below the floor and takes the target record.
TEST_F(StriderMoveTest, JumpsLowAndHighLandOnTheFloor) {
  calls_not_stated("whole jumps; TheJumpFrameByFrame states their single frames");
  effects_not_stated("whole jumps; TheJumpFrameByFrame states their single frames");
  struct {
    uint32_t kind;
    int32_t rise;
    int frames;  // flight frames until the landing
    int32_t mid_x;  // x after the frame of t = j / 2
    int32_t start_heading, target_heading, mid_heading;
  } cases[] = {{0, -1792, 27, 800, 4000, 96, (96 + 4096 + 4000) / 2},
               {1, -3584, 55, 800, 4000, 96, (96 + 4096 + 4000) / 2},
               {0, -1792, 27, 800, 96, 4000, (96 + 4096 + 4000) / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    place(600, 0, 300);
    put_vector(kWork + 28, 600 << 16, 0, 300 << 16);
    behaviour(5, 0, 1);
    poke8(kWork + 1320, c.kind);
    poke8(kWork + 116, 0);
    poke16(kWork + 1092, 0);  // the planner's clear
    put_svector(kWork + 1272, 600, 0, 300);
    poke16(kWork + 1278, uint32_t(c.start_heading));
    put_svector(kWork + 1280, 1000, 0, -1000);
    poke16(kWork + 1286, uint32_t(c.target_heading));  // the shorter turn passes 4095
    anim_ended(true);
    import_calls.clear();
    call(kJump, kWork);  // crouch ends: take-off and the first flight frame
    EXPECT_EQ(peek_s16(kWork + 70), c.rise + 128);
    anim_ended(false);
    int frames = 1;
    const int j = c.kind ? 56 : 28;
    while (peek8(kWork + 116) != 0 && frames < 80) {
      call(kJump, kWork);
      ++frames;
      if (frames == j / 2 + 1) {
        EXPECT_EQ(peek_s16(kWork + 20), c.mid_x);
        EXPECT_EQ(heading(), c.mid_heading);
      }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek_s16(kWork + 20), 1000);
    EXPECT_EQ(peek_s16(kWork + 24), -1000);
    EXPECT_EQ(heading(), c.target_heading);
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek8(kWork + 172), 19u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek_s16(kWork + 1272), 1000);
    EXPECT_EQ(peek32(kWork + 28), 1000u << 16);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{201, 202}));  // take-off, landing
    for (const auto& sc : calls_of("Sound_call2")) EXPECT_EQ(sc.args[1], kWork + 20);
    ASSERT_EQ(count("Swing_Camera2"), 1u);
    const port_test::call_words s = calls_of("Swing_Camera2")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(s.w, s.w + 4), (std::vector<uint32_t>{30, 1024, 10240, kWork + 20}));
  }
}

// The take-off step moves on (with its entry) once its animation has ended;
// a landed jump ends the behaviour once the landing has played.
TEST_F(StriderMoveTest, TheTakeOffWaitsForItsAnimation) {
  behaviour(5, 1, 1);
  poke8(kWork + 116, 0);
  anim_ended(false);
  expect_calls({});
  expect_effect(kWork, {});
  call(kJump, kWork);
  EXPECT_EQ(bytes(kWork + 10, 2), (std::vector<uint8_t>{1, 1}));
  anim_ended(true);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {11, 1, 0}});
  call(kJump, kWork);
  EXPECT_EQ(bytes(kWork + 10, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "not airborne";
  behaviour(5, 3, 1);
  set_flags(0x0200);
  expect_calls({});
  expect_effect(kWork, {{1088, 2, 0x0201}});
  call(kJump, kWork);
  EXPECT_EQ(flags(), 0x0201u);
  // A walk past its last step does nothing.
  import_calls.clear();
  behaviour(3, 4, 1);
  set_flags(0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kWalk, kWork);
  EXPECT_EQ(bytes(kWork + 10, 2), (std::vector<uint8_t>{4, 1}));
  EXPECT_EQ(flags(), 0u);
  EXPECT_TRUE(import_calls.empty());
}

namespace {
// The calls of one foot dust (four 72-byte works asked for) and of one
// shell at the angle 4096 (rsin 0, rcos 4096): lobbed with the limit 5 << 9
// at speed 40, or straight at speed 96.
std::vector<port_test::expected_call> dust_calls() {
  return {{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}};
}
std::vector<port_test::expected_call> shell_calls(bool lob) {
  return {{"func_80031518"},
          {"rcos", {4096}},
          {"rsin", {4096}},
          {"func_80030150", {kShell + 28, kShell + 20}},
          lob ? port_test::expected_call{"func_80030934", {kShell, kPlayer, 40, 2560}}
              : port_test::expected_call{"func_80030EE8", {kShell, 0x800B5274, 96}},
          {"Sound_call2", {lob ? 206u : 227u, kWork + 20}},
          {"func_80031618"}};
}
void append(std::vector<port_test::expected_call>& a,
            const std::vector<port_test::expected_call>& b) {
  a.insert(a.end(), b.begin(), b.end());
}
const port_test::expected_call kBoxTest{"func_80030418", {kWork, kPlayer,
                                                          kWork + 1288,
                                                          kWork + 1296}};
}  // namespace

// The spin attack's aim: 120 frames with the close turn allowed in phase 2,
// else 60 with the option rand & 3.
TEST_F(StriderMoveTest, SpinAimLengthAndOptionByPhase) {
  struct {
    uint32_t flags, random;
    int32_t count;
    uint32_t option;
  } cases[] = {{0x0400, 0x0003, 120, 0}, {0x0000, 0x0003, 60, 3}, {0x0000, 0x0004, 60, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags + c.random);
    behaviour(4, 0, 1);
    set_flags(c.flags);
    poke16(kWork + 1090, c.random);
    poke8(kWork + 1325, 2);
    poke8(kWork + 1326, 0);
    poke8(kWork + 1321, 0x5A);
    poke16(kWork + 82, 0x55);
    anim_ended(true);
    expect_calls({});
    expect_effect(kWork, {{1326, 1, 2}, {82, 2, 0}, {10, 1, 1}, {11, 1, 0},
                          {1321, 1, c.option}, {1092, 2, uint32_t(c.count)}});
    call(kSpin, kWork);
    EXPECT_EQ(counter(), c.count);
    EXPECT_EQ(peek8(kWork + 1321), c.option);
    EXPECT_EQ(peek8(kWork + 1326), 2u);
    EXPECT_EQ(peek16(kWork + 10), 1u);
  }
  // Option 0 with the player dead ahead: the close turn, 64 frames; only
  // ahead (bit 1), not on a side.
  expect_calls({{"Sound_call2", {204, kWork + 20}}});
  expect_effect(kWork, {{172, 1, 3}, {11, 1, 1}});
  call(kSpin, kWork);  // entry of step 1
  box = 0x01;
  expect_calls({kBoxTest});
  expect_effect(kWork, plus_body({{1092, 2, 59}, {86, 2, 4096 - 8}, {1288, 2, 2}, {1290, 2, 9},
                                  {1292, 2, 4}}));
  call(kSpin, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  box = 0x02;
  std::vector<port_test::expected_call> calls = dust_calls();
  calls.push_back(kBoxTest);
  expect_calls(calls);
  expect_effect(kWork, {{1092, 2, 64}, {10, 1, 4}, {1320, 1, 0}});  // the body point as it stood
  expect_foot_dust();
  call(kSpin, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(counter(), 64);
}

// The spin never fires closer than 768; straight shots only on counts
// 49..81 at full rate. Below full rate the rate grows by 2 and the speed
// is left; at full rate the speed is the random word's low 9 bits.
TEST_F(StriderMoveTest, TheSpinFiresOnlyFromSevenSixtyEight) {
  struct {
    uint32_t distance;
    int32_t count;
    int32_t rate;
    bool fires;
  } cases[] = {{767, 60, 64, false}, {768, 60, 64, true}, {768, 82, 64, false},
               {768, 81, 64, true},  {768, 49, 64, true}, {768, 48, 64, false},
               {5000, 60, 62, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance * 1000 + c.count);
    placed();
    behaviour(4, 2, 1);
    poke8(kWork + 1320, 0);
    poke32(kWork + 1312, c.distance);
    poke16(kWork + 1092, uint32_t(c.count));
    poke16(kWork + 82, uint32_t(c.rate));
    poke16(kWork + 1090, 0x0123);  // spread (3 - 16), speed 0x123
    poke16(kWork + 68, 0x5A5A);
    poke16(kWork + 86, 2048 + 13);  // aims at 4096
    put_svector(kWork + 20, 100, 0, 200);
    poke16(0x800B555A, uint32_t(-30));
    const bool full = c.rate >= 64;
    std::vector<port_test::expected_call> calls;
    if (c.count & 1) append(calls, dust_calls());
    if (c.count % 10 == 0) calls.push_back({"Sound_call2", {205, kWork + 20}});
    if (c.fires) append(calls, shell_calls(false));
    calls.push_back({"func_8002FEA4", {kWork, full ? 0x123u : 0x5A5Au, 0, 0}});
    std::vector<field_value> fields = {{1092, 2, uint32_t(c.count - 1)},
                                       {82, 2, 64},
                                       {86, 2, 2048 + 13 + 64}};
    if (full) fields.push_back({68, 2, 0x123});
    if (c.fires) {
      fields.push_back({196, 2, 100});
      fields.push_back({198, 2, uint16_t(-30)});
      fields.push_back({200, 2, 200 + c.distance});
    }
    import_calls.clear();
    expect_calls(calls);
    expect_effect(kWork, fields);
    const size_t n = (c.count & 1) ? expect_foot_dust() : 0;
    if (c.fires) expect_shell(kShell, fx_at(n), 4096);
    call(kSpin, kWork);
    EXPECT_EQ(count("func_80031518"), c.fires ? 1u : 0u);
  }
  EXPECT_EQ(peek16(kWork + 82), 64u);  // the last case grew by 2
}

// The aim's last frame picks the spin's kind by the random word's bit 0:
// lobbed shells for 112 frames, straight shots for 144; the step moves on
// without its entry.
TEST_F(StriderMoveTest, TheAimEndsInTheSpinOfItsKind) {
  const struct {
    uint32_t random, kind;
    int32_t count;
  } cases[] = {{0x0301, 1, 112}, {0x0112, 0, 144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    import_calls.clear();
    placed();
    behaviour(4, 1, 1);
    set_flags(0);
    box = 0;
    poke8(kWork + 1321, 2);
    poke16(kWork + 1092, 1);
    poke16(kWork + 1090, c.random);
    poke8(kWork + 1320, 0x5A);
    poke16(kWork + 86, 100);
    std::vector<port_test::expected_call> calls = dust_calls();
    calls.push_back(kBoxTest);
    expect_calls(calls);
    expect_effect(kWork, plus_body({{10, 1, 2}, {1320, 1, c.kind}, {1092, 2, uint32_t(c.count)},
                                    {86, 2, 108}, {1288, 2, 2}, {1290, 2, 9}, {1292, 2, 4}}));
    expect_foot_dust();
    call(kSpin, kWork);
    EXPECT_EQ(bytes(kWork + 10, 2), (std::vector<uint8_t>{2, 1}));
    EXPECT_EQ(peek8(kWork + 1320), c.kind);
    EXPECT_EQ(counter(), c.count);
    EXPECT_EQ(count("func_80031618"), 4u) << "an odd count: the four feet's dust";
  }
}

// The lobbing spin gathers 4 a frame up to 128; at full rate it runs at the
// random speed (none in phase 1) and lobs while the counter left is at
// least 48 and the player at least 768 away; at 0 it stops and ends.
TEST_F(StriderMoveTest, TheLobbingSpinGathersThenLobsAndStops) {
  const struct {
    uint32_t flags;
    int32_t count, rate, rate_after;
    uint32_t distance, speed_after;
    bool fires;
  } cases[] = {
      {0x0000, 60, 124, 128, 5000, 0x5A5A, false}, {0x0000, 60, 128, 128, 5000, 0x234, true},
      {0x0200, 60, 128, 128, 5000, 0, true},       {0x0000, 49, 128, 128, 5000, 0x234, true},
      {0x0000, 48, 128, 128, 5000, 0x234, false},  {0x0000, 60, 128, 128, 767, 0x234, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.count << " " << c.rate << " "
                                    << c.distance);
    import_calls.clear();
    used(kShell, 268, 96, true);
    placed();
    behaviour(4, 2, 1);
    set_flags(c.flags);
    poke8(kWork + 1320, 1);
    poke16(kWork + 1092, uint32_t(c.count));
    poke16(kWork + 82, uint32_t(c.rate));
    poke16(kWork + 68, 0x5A5A);
    poke16(kWork + 1090, 0x7E34);
    poke16(kWork + 1318, 0);
    poke32(kWork + 1312, c.distance);
    poke16(kWork + 86, 2048);  // aims at 4096
    poke16(0x800B555A, uint32_t(-30));
    std::vector<port_test::expected_call> calls;
    if (c.count & 1) append(calls, dust_calls());
    if (c.count % 10 == 0) calls.push_back({"Sound_call2", {205, kWork + 20}});
    if (c.fires) append(calls, shell_calls(true));
    calls.push_back({"func_8002FEA4", {kWork, c.speed_after, 0, 0}});
    std::vector<field_value> fields = {{1092, 2, uint32_t(c.count - 1)},
                                       {82, 2, uint32_t(c.rate_after)},
                                       {68, 2, c.speed_after},
                                       {86, 2, uint32_t((2048 + c.rate_after) & 0xFFF)}};
    if (c.fires) {
      // The aim point: D ahead of the place (1500, 1700) on the angle 4096.
      fields.push_back({1318, 2, 5});
      fields.push_back({196, 2, 1500});
      fields.push_back({198, 2, 50});
      fields.push_back({200, 2, 1700 + c.distance});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    const size_t n = (c.count & 1) ? expect_foot_dust() : 0;
    if (c.fires) expect_shell(kShell, fx_at(n), 4096);
    call(kSpin, kWork);
    EXPECT_EQ(peek_s16(kWork + 82), c.rate_after);
    EXPECT_EQ(peek16(kWork + 68), c.speed_after);
    EXPECT_EQ(count("func_80031518"), c.fires ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 1318), c.fires ? 5u : 0u);
    EXPECT_EQ(heading(), int32_t((2048 + c.rate_after) & 0xFFF));
    EXPECT_EQ(counter(), c.count - 1);
    ASSERT_EQ(count("func_8002FEA4"), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], c.speed_after);
    std::vector<uint32_t> want;
    if (c.count == 60) want.push_back(205);  // every tenth count
    if (c.fires) want.push_back(206);        // the lobbed shell's
    EXPECT_EQ(sounds(), want);
  }
  import_calls.clear();
  behaviour(4, 2, 1);
  poke16(kWork + 1092, 0);
  poke16(kWork + 82, 128);
  poke16(kWork + 68, 300);
  expect_calls({{"Sound_call2", {205, kWork + 20}}});
  expect_effect(kWork, {{1092, 2, 0xFFFF}, {82, 2, 0}, {68, 2, 0}, {10, 1, 3}, {11, 1, 0}});
  call(kSpin, kWork);
  EXPECT_EQ(peek16(kWork + 82), 0u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 10), 3u) << "step 3 with its entry";
  EXPECT_EQ(count("func_8002FEA4"), 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{205}) << "count 0 is a multiple of 10";
  // Step 3 ends the behaviour once its animation has.
  poke8(kWork + 11, 1);
  set_flags(0x0400);
  anim_ended(false);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpin, kWork);
  EXPECT_EQ(flags(), 0x0400u);
  anim_ended(true);
  expect_calls({});
  expect_effect(kWork, {{1088, 2, 0x0401}});
  call(kSpin, kWork);
  EXPECT_EQ(flags(), 0x0401u);
}

// The close turn: it faces the player by 16 (32 in phase 2), fires on the
// counts 1 mod 4, and at 0 stops and ends; past step 4 nothing happens.
TEST_F(StriderMoveTest, TheCloseTurnFiresEveryFourthFrame) {
  const struct {
    uint32_t flags;
    int32_t count;
    bool fires, ends;
  } cases[] = {{0x0000, 5, true, false}, {0x0000, 4, false, false}, {0x0400, 1, true, false},
               {0x0400, 2, false, false}, {0x0000, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.count);
    import_calls.clear();
    used(kShell, 268, 96, true);
    placed();
    behaviour(4, 4, 1);
    set_flags(c.flags);
    const int32_t step = c.flags ? 32 : 16;
    poke16(kWork + 1092, uint32_t(c.count));
    poke16(kWork + 82, 9);
    poke16(kWork + 68, 9);
    poke16(kWork + 86, uint32_t(2048 + 16 - step));  // the turned heading aims at 4096
    poke32(kWork + 1312, 1000);
    poke16(0x800B555A, uint32_t(-30));
    poke8(kWork + 1320, 0);   // straight shots, as the aim left the pattern
    poke16(kWork + 1090, 0);  // the frame's random halfword: the spread -16
    box = 0;
    to_player = 1000;
    std::vector<port_test::expected_call> calls;
    if (c.count & 1) append(calls, dust_calls());
    calls.push_back(kBoxTest);
    if (c.fires) append(calls, shell_calls(false));
    std::vector<field_value> fields = plus_body({{1092, 2, uint16_t(c.count - 1)}, {86, 2, 2048 + 16},
                                                 {1288, 2, 2}, {1290, 2, 9}, {1292, 2, 4}});
    if (c.ends) {
      fields.push_back({82, 2, 0});
      fields.push_back({68, 2, 0});
      fields.push_back({10, 1, 3});
      fields.push_back({11, 1, 0});
    }
    if (c.fires) {  // the aim point over the body point: 1000 ahead of the place (1500, 1700)
      fields.push_back({196, 2, 1500});
      fields.push_back({198, 2, uint16_t(-30)});
      fields.push_back({200, 2, 2700});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    // The facing test takes the player's target point as its reference
    // point; a shell then aims there.
    const size_t n = (c.count & 1) ? expect_foot_dust() : 0;
    if (c.fires) {
      expect_shell(kShell, fx_at(n), 4096);
    } else {
      expect_target_as_ref();
    }
    call(kSpin, kWork);
    EXPECT_EQ(count("func_80031518"), c.fires ? 1u : 0u);
    EXPECT_EQ(counter(), c.count - 1);
    EXPECT_EQ(peek16(kWork + 10), c.ends ? 3u : 0x0104u);
    EXPECT_EQ(peek16(kWork + 82), c.ends ? 0u : 9u);
    EXPECT_EQ(peek16(kWork + 68), c.ends ? 0u : 9u);
    const size_t dust = (c.count & 1) ? 4u : 0u;
    EXPECT_EQ(count("func_80031618") - (c.fires ? 1u : 0u), dust);
    ASSERT_EQ(count("func_80030418"), 1u);
    EXPECT_EQ(heading(), 2048 + 16 - step + step) << "a step toward the player";
  }
  import_calls.clear();
  behaviour(4, 5, 1);
  poke16(kWork + 1092, 5);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpin, kWork);
  EXPECT_EQ(peek16(kWork + 10), 0x0105u);
  EXPECT_EQ(counter(), 5);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace st05_strider_moves_test
