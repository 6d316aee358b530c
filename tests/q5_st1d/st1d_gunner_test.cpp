// Stage 1D's gunners: the carrier's drop-in start on row 1 of the class
// record, the hit points by level, the damage rules and the choice of the
// next walk, run on this stage's copies and tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_gunner_test {

constexpr uint32_t kMain = 0x80105580;
constexpr uint32_t kInit = 0x80105724;
constexpr uint32_t kAct = 0x80105914;
constexpr uint32_t kChoose = 0x801072C0;
constexpr uint32_t kDamage = 0x801074C4;
constexpr uint32_t kModeTable = 0x80114C08;
constexpr uint32_t kWeights = 0x80114C70;
constexpr uint32_t kHitOrigin = 0x80114C74;
// A behaviour routine no loaded overlay holds.
constexpr uint32_t kStubState = 0x801E0100;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kRecords = 0x80181000;
constexpr uint32_t kRecord = 0x80181100;
constexpr uint32_t kClass = 3;
constexpr uint32_t kBehaviour = kWork + 9, kSubState = kWork + 10, kHp = kWork + 110,
                   kFlagsW = kWork + 808, kRandomW = kWork + 810, kVariant = kWork + 814,
                   kAccum = kWork + 818, kHitWord = kWork + 828, kHitKind = kWork + 842,
                   kFacing = kWork + 86, kColour = kWork + 350;

class St1dGunnerTest : public st1d_fixture::St1dTest {
 protected:
  St1dGunnerTest() {
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    poke32(0x800987E8, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 32);
    poke8(kWork + 2, kClass);
    // Rows 0 and 1: hit-point base, stagger threshold, contact power,
    // cool-down, target kind.
    put_row(0, 4, 40, 12, 50, -2);
    put_row(1, 5, 30, 14, 60, 3);
    empty_sound_queue();
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_800341BC",
            "func_80036478", "func_80047228", "func_80051B68", "func_8002FEA4", "func_8004B414"});
    answer_import("rand", [this](const port_test::import_call&) { return random_word; });
    answer_import("func_8003648C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-12); });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading_to; });
  }
  void put_row(uint32_t v, uint8_t hp, uint8_t stagger, uint8_t contact, uint8_t cooldown,
               int8_t kind) {
    const uint32_t row = kRecord + 16 * v;
    poke8(row + 8, hp);
    poke8(row + 9, stagger);
    poke8(row + 10, contact);
    poke8(row + 12, cooldown);
    poke8(row + 15, uint8_t(kind));
  }
  void gunner(uint32_t sub, uint32_t variant, uint32_t flags, int32_t hp, int32_t accumulator) {
    poke8(kWork + 8, 1);
    poke8(kBehaviour, sub);
    poke16(kSubState, 0x0303);
    poke16(kVariant, variant);
    poke16(kFlagsW, flags);
    poke16(kHp, uint32_t(hp));
    poke16(kAccum, uint32_t(accumulator));
    poke16(kColour, 0x4210);
    poke16(kFacing, 0);
  }
  // A frame's sources: the position (x 300, y 100, z -400, the spare
  // halfword 0x0321 that the flag number comes from), its 16.16 words, the
  // angles, the body point, the animation 9.
  void frame_seeds() {
    put_halves(kWork + 20, {300, 100, -400, 0x0321});
    put_words(kWork + 28, {300u << 16, 100u << 16, uint32_t(-400) << 16, 0x01020304});
    put_halves(kWork + 84, {5, 6, 7, 8});
    put_halves(kWork + 384, {11, 22, 33, 44});
    poke8(kWork + 172, 9);
  }
  // The main routine's stores of a first frame over frame_seeds(): last
  // frame's position and angles, the animation kept, the colour, the
  // random word 0, the hit word cleared; with the volume its centre.
  static std::vector<field_value> main_fields(bool volume) {
    std::vector<field_value> out{
        {44, 2, 300},        {46, 2, 100},       {48, 2, uint32_t(-400) & 0xFFFF},
        {50, 2, 0x0321},     {52, 4, 300u << 16}, {56, 4, 100u << 16},
        {60, 4, uint32_t(-400) << 16}, {64, 4, 0x01020304}, {92, 2, 5}, {94, 2, 6},
        {96, 2, 7},          {98, 2, 8},         {173, 1, 9},        {350, 2, 0x4210},
        {810, 2, 0},         {828, 4, 0}};
    if (volume)
      for (const field_value& f :
           std::vector<field_value>{{820, 2, 11}, {822, 2, 22}, {824, 2, 33}, {826, 2, 44}})
        out.push_back(f);
    return out;
  }
  // The set-up's stores: cleared speeds, angles and records, drawn, the
  // scales, the variant, the flags, the death delay 4, the flag number
  // from +26, this stage's collision record, the hit points, mode 1 with
  // its behaviour and the height with its 16.16 word.
  static std::vector<field_value> init_fields(uint32_t variant, uint32_t flags, uint32_t hp,
                                              uint32_t states, int32_t y) {
    return {{100, 4, 0},   {84, 2, 0},      {88, 2, 0},        {68, 4, 0},
            {72, 4, 0},    {0, 1, 0x03},    {344, 2, 512},     {346, 2, 512},
            {348, 2, 512}, {812, 2, 0},     {814, 2, variant}, {808, 2, flags},
            {832, 4, 0},   {816, 2, 0},     {818, 2, 0},       {880, 4, 0},
            {872, 4, 0},   {860, 4, 0},     {876, 4, 0},       {864, 2, 4},
            {866, 2, 0x0321}, {120, 4, 0x80114C40}, {16, 4, 0},  {110, 2, hp},
            {176, 2, hp},  {178, 2, hp},    {8, 4, states},    {22, 2, uint32_t(y) & 0xFFFF},
            {32, 4, uint32_t(y) << 16}};
  }
  uint32_t random_word = 0;
  uint32_t heading_to = 0;
};

TEST_F(St1dGunnerTest, StartUpTakesTheRowOfItsVariantAndTheLevelsLowBits) {
  const struct {
    const char* what;
    uint8_t subtype, param, level;
    uint32_t sub, anim, variant, hp, flags;
    int32_t y;
    int8_t kind;
  } cases[] = {
      {"carrier drop-in", 0x41, 16, 0, 8, 12, 1, 5 * 16, 0x0E, 132, 3},
      {"placed, level 0 with bit 7", 0x00, 0, 0x80, 0, 0, 0, 4 * 16, 0x0E, -12, -2},
      {"placed, level 2", 0x00, 0, 0x02, 0, 0, 0, 4 * 3 * 16, 0x0E, -12, -2},
      {"scripted", 0x20, 0, 0, 0, 0, 0, 4 * 16, 0x00, -12, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    put_words(kModeTable, {kInit, kAct});
    poke32(kModeTable + 12, kStubState);  // the behaviour table's first row
    poke8(kWork + 3, c.subtype);
    poke32(kWork + 8, 0);
    poke8(kWork + 12, c.param);
    poke8(kWork + 15, c.level);
    frame_seeds();
    poke16(kWork + 22, 100);
    // The main routine's own calls: the random word, the set-up by the mode
    // table, the animation's tick, the shadow and, unless scripted, the
    // body volume (slot id 32, contact power 0).
    std::vector<port_test::expected_call> calls{{"rand", {}},
                                                {kInit, {kWork}},
                                                {"func_80032488", {kWork}},
                                                {"func_8002C8CC", {kWork, 48u, 512u, 0u}}};
    if (c.flags != 0)
      calls.push_back({"func_800341BC", {kWork + 820, 80u, 0u, 0x8000u, 32u, kWork + 828,
                                         0x04880000u, 0x800000u, 0u}});
    expect_calls(calls);
    std::vector<field_value> fields = main_fields(c.flags != 0);
    for (const field_value& f :
         init_fields(c.variant, c.flags, c.hp, c.sub == 8 ? 0x0801u : 0x0001u, c.y))
      fields.push_back(f);
    expect_effect(kWork, fields);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kBehaviour), c.sub);
    EXPECT_EQ(args_of("func_800322A8", 1).back(), c.anim);
    EXPECT_EQ(peek16(kVariant), c.variant);
    EXPECT_EQ(peek16(kHp), c.hp);
    EXPECT_EQ(peek16(kFlagsW), c.flags);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(peek32(kWork + 120), 0x80114C40u);
    ASSERT_EQ(args_of("func_80036478", 1).size(), 1u);
    EXPECT_EQ(args_of("func_80036478", 1)[0] & 0xFF, uint32_t(uint8_t(c.kind)));
  }
}

TEST_F(St1dGunnerTest, ScriptedGunnerRegistersNoAttackVolume) {
  put_words(kModeTable, {kInit, kAct});
  poke32(0x80114C14, kStubState);
  poke8(kWork + 3, 0x20);
  poke32(kWork + 8, 0);
  poke8(kWork + 12, 0);
  poke8(kWork + 15, 0);
  frame_seeds();
  const std::vector<port_test::expected_call> frame{{"func_80032488", {kWork}},
                                                    {"func_8002C8CC", {kWork, 48u, 512u, 0u}}};
  // The set-up: a scripted gunner takes no damage and has no volume; on
  // the ground at -12, row 0's 4 x 16 hit points.
  expect_calls({{"rand", {}}, {kInit, {kWork}}, frame[0], frame[1]});
  std::vector<field_value> fields = main_fields(false);
  for (const field_value& f : init_fields(0, 0, 64, 0x0001, -12)) fields.push_back(f);
  expect_effect(kWork, fields);
  call(kMain, kWork);
  // The act: no target check, the behaviour's routine; the main routine
  // keeps the set-up's height and the cleared angles as last frame's.
  expect_calls({{"rand", {}}, {kAct, {kWork}}, frame[0], frame[1]});
  expect_effect(kWork, {{46, 2, uint32_t(-12) & 0xFFFF}, {56, 4, uint32_t(-12) << 16},
                        {92, 2, 0}, {96, 2, 0}});
  call(kMain, kWork);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

TEST_F(St1dGunnerTest, DamageRulesOfTheStage) {
  const struct {
    const char* what;
    uint32_t hit, sub, variant;
    int32_t hp, accumulator;
    uint32_t sound, sub_after;
    int32_t hp_after;
    uint32_t flags_after;
  } cases[] = {
      {"no kind bits", 0x00000030, 2, 0, 100, 0, 163, 2, 100, 0x0E},
      {"exactly 0 left kills", 0x08000064, 2, 0, 100, 0, 162, 7, 0, 0x4C},
      {"a forced knock-back below the threshold", 0x28000005, 2, 0, 100, 0, 162, 7, 95, 0x0E},
      {"variant 0 flinches", 0x08000005, 2, 0, 100, 0, 160, 6, 95, 0x0E},
      {"variant 1 keeps its behaviour", 0x08000005, 2, 1, 100, 0, 160, 2, 95, 0x0E},
      {"variant 1 at its threshold", 0x08000005, 2, 1, 100, 25, 162, 7, 95, 0x0E},
      {"no knock-back in behaviour 5", 0x28000005, 5, 0, 100, 0, 160, 5, 95, 0x0E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    gunner(c.sub, c.variant, 0x0E, c.hp, c.accumulator);
    poke32(kHitWord, c.hit);
    poke16(kHitKind, 1);  // the source is the attacker's point
    heading_to = 100;     // ahead
    poke8(kWork + 3, 0x41);
    // The damage taken and the hit points before it; a knock-back (sound
    // 162 outside behaviour 5) faces the attacker at 100, within a quarter
    // turn of the facing 0: behaviour 7, the blows cleared, the heading
    // kept in +876. Every hit with a kind flashes and clears bit 0x40 of
    // the placement byte.
    const bool knocked = c.sound == 162;
    std::vector<port_test::expected_call> calls{{"Sound_call2", {c.sound, kWork + 20}}};
    if (knocked) calls.push_back({"func_80031198", {kWork + 20, kWork + 836}});
    expect_calls(calls);
    std::vector<field_value> fields;
    if (c.sound != 163) {
      fields = {{178, 2, uint32_t(c.hp)}, {110, 2, uint32_t(c.hp_after)}, {9, 1, c.sub_after},
                {808, 2, c.flags_after}, {350, 2, 0x7FFF}, {3, 1, 0x01}};
      if (knocked) {
        for (const field_value& f : std::vector<field_value>{
                 {86, 2, 100}, {876, 2, 100}, {818, 2, 0}, {10, 1, 0}, {11, 1, 0}})
          fields.push_back(f);
      } else {
        fields.push_back({818, 2, uint32_t(c.accumulator + 5)});
        if (c.sub_after == 6) {
          fields.push_back({10, 1, 0});
          fields.push_back({11, 1, 0});
        }
      }
    }
    expect_effect(kWork, fields);
    call(kDamage, kWork);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(peek8(kBehaviour), c.sub_after);
    EXPECT_EQ(peek_s16(kHp), c.hp_after);
    EXPECT_EQ(peek16(kFlagsW), c.flags_after);
    EXPECT_EQ(peek16(kColour), c.sound == 163 ? 0x4210u : 0x7FFFu);
  }
}

TEST_F(St1dGunnerTest, KnockBackFromADirectionIsMeasuredFromTheStagesPoint) {
  gunner(2, 0, 0x0E, 100, 0);
  poke32(kHitWord, 0x28000001);
  poke16(kHitKind, 0);
  heading_to = 3000;  // behind
  poke8(kWork + 3, 0x41);
  // From the stage's point the blow's direction 3000 lies behind the
  // facing 0: behaviour 7, turned about to 0x3B8.
  expect_calls({{"Sound_call2", {162u, kWork + 20}}, {"func_80031198", {kHitOrigin, kWork + 836}}});
  expect_effect(kWork, {{178, 2, 100}, {110, 2, 99}, {818, 2, 0}, {9, 1, 7}, {86, 2, 0x3B8},
                        {876, 2, 3000}, {10, 1, 0}, {11, 1, 0}, {350, 2, 0x7FFF},
                        {3, 1, 0x01}});
  call(kDamage, kWork);
  EXPECT_EQ(peek8(kBehaviour), 7u);
  EXPECT_EQ(args_of("func_80031198", 0), std::vector<uint32_t>{kHitOrigin});
}

TEST_F(St1dGunnerTest, ChoiceWeightsNeedNotSumTo16) {
  const struct {
    uint8_t w0, w1, w2;
    uint32_t random;
    uint32_t sub;
    int32_t turn;
  } cases[] = {
      {4, 4, 4, 3, 2, 0},     {4, 4, 4, 4, 2, 16},   {4, 4, 4, 11, 2, -16},
      {4, 4, 4, 12, 0, 0},    {4, 4, 4, 15, 0, 0},   {0, 0, 0, 0, 0, 0},
      {10, 10, 10, 15, 2, 16},
  };
  for (const auto& c : cases) {
    gunner(4, 0, 0x0E, 100, 0);
    poke16(kWork + 102, 0x5555);
    put_words(kWeights, {uint32_t(c.w0 | c.w1 << 8 | c.w2 << 16)});
    poke16(kRandomW, c.random | 0x70);
    expect_calls({});
    std::vector<field_value> fields{{9, 1, c.sub}, {10, 1, 0}, {11, 1, 0}};
    if (c.sub == 2) fields.push_back({102, 2, uint32_t(c.turn) & 0xFFFF});
    expect_effect(kWork, fields);
    call(kChoose, kWork);
    EXPECT_EQ(peek8(kBehaviour), c.sub) << c.random;
    if (c.sub == 2) {
      EXPECT_EQ(peek_s16(kWork + 102), c.turn) << c.random;
    }
    EXPECT_EQ(peek16(kSubState), 0u);
  }
}

// The idle at this stage's address: 30 frames after its first, or, for a
// gunner placed with bit 0x80 of +3, the dormant wait that wakes on the
// distance 0x31FFFF or a hit (a scripted one, bit 0x20, only on its flag
// +866) and then charges (behaviour 3).
TEST_F(St1dGunnerTest, TheIdleWaitsThirtyFramesOrWakesFromDormancy) {
  constexpr uint32_t kIdle = 0x80105B98;
  const struct {
    uint32_t placed, step_after, placed_after;
  } starts[] = {{0x41, 1, 0x41}, {0xC1, 2, 0x41}};
  for (const auto& c : starts) {
    SCOPED_TRACE(c.placed);
    poke8(kBehaviour, 0);
    poke16(kSubState, 0);
    poke8(kWork + 3, c.placed);
    poke8(kWork + 172, 7);
    poke16(kWork + 816, 9);
    expect_calls({});
    expect_effect(kWork, {{172, 1, 0}, {816, 2, 0}, {812, 2, 29}, {10, 1, c.step_after},
                          {3, 1, c.placed_after}});
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 816), 0u);
    EXPECT_EQ(peek_s16(kWork + 812), 29);
    EXPECT_EQ(peek8(kSubState), c.step_after);
    EXPECT_EQ(peek8(kWork + 3), c.placed_after);
  }
  poke16(kSubState, 1);
  poke16(kFlagsW, 0x0100);
  int frames = 0;
  while ((peek16(kFlagsW) & 1) == 0 && frames < 40) {
    // The timer from 29 down; past 0 the idle is done.
    expect_calls({});
    const int32_t left = 28 - frames;
    if (left < 0)
      expect_effect(kWork, {{812, 2, uint32_t(left) & 0xFFFF}, {808, 2, 0x0101}});
    else
      expect_effect(kWork, {{812, 2, uint32_t(left)}});
    call(kIdle, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 30);

  const struct {
    uint32_t placed, distance, hit;
    bool flag, wakes;
  } waits[] = {
      {0x00, 0x320000, 0x05000000, false, false},
      {0x00, 0x31FFFF, 0, false, true},
      {0x00, 0x320000, 0x00000003, false, true},
      {0x20, 0x100, 0x00000003, false, false},
      {0x20, 0x320000, 0, true, true},
  };
  for (const auto& c : waits) {
    SCOPED_TRACE(testing::Message() << c.placed << " " << c.distance << " " << c.hit << " "
                                    << c.flag);
    poke8(kBehaviour, 0);
    poke16(kSubState, 0x0502);
    poke8(kWork + 3, c.placed);
    poke16(kWork + 866, 700);
    set_flag(700, c.flag);
    poke32(kWork + 128, c.distance);
    poke32(kHitWord, c.hit);
    poke16(kFlagsW, 0x0100);
    // Woken (bit 0x20); a scripted gunner asks for its scenario flag 700.
    if (c.placed & 0x20)
      expect_calls({{"Sce_flag_test", {700u}}});
    else
      expect_calls({});
    std::vector<field_value> fields{{808, 2, 0x0120}};
    if (c.wakes) {
      fields.push_back({9, 1, 3});
      fields.push_back({10, 2, 0});
    }
    expect_effect(kWork, fields);
    call(kIdle, kWork);
    EXPECT_EQ(peek16(kFlagsW), 0x0120u) << "woken";
    EXPECT_EQ(peek8(kBehaviour), c.wakes ? 3u : 0u);
    EXPECT_EQ(peek16(kSubState), c.wakes ? 0u : 0x0502u);
  }
}

// The turn to the player at this stage's address: the whole angle asked
// with 2048, an eighth of it a frame for eight frames, ending in the ninth.
TEST_F(St1dGunnerTest, TheTurnSpreadsTheAngleOverEightFrames) {
  constexpr uint32_t kTurn = 0x80105CC8;
  std::vector<std::vector<uint32_t>> asks;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    asks.push_back({c.args[0], c.args[1], c.args[2] & 0xFFFF, c.args[3] & 0xFFFF});
    return asks.size() == 1 ? uint32_t(-0x300) : uint32_t(-0x60);
  });
  poke8(kBehaviour, 1);
  poke16(kSubState, 0);
  poke16(kFacing, 0x0100);
  poke16(kWork + 816, 9);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x100u, 2048u}},
                {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0x100u, 0x60u}}});
  expect_effect(kWork, {{172, 1, 1}, {10, 1, 1}, {816, 2, 0}, {812, 2, 7}, {102, 2, 0x60},
                        {876, 2, uint32_t(-0x60) & 0xFFFF}, {86, 2, 0x0A0}});
  call(kTurn, kWork);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek8(kSubState), 1u);
  EXPECT_EQ(peek16(kWork + 816), 0u);
  EXPECT_EQ(peek_s16(kWork + 812), 7);
  EXPECT_EQ(peek_s16(kWork + 102), 0x60);
  EXPECT_EQ(peek_s16(kWork + 876), -0x60);
  EXPECT_EQ(peek16(kFacing), 0x0A0u);
  EXPECT_EQ(asks, (std::vector<std::vector<uint32_t>>{{kWork + 20, 0x800B51C4, 0x100, 2048},
                                                       {kWork + 20, 0x800B51C4, 0x100, 0x60}}));
  poke16(kFlagsW, 0x0100);
  int frames = 1;
  while ((peek16(kFlagsW) & 1) == 0 && frames < 20) {
    // Each frame 0x60 more toward the player and the timer from 7 down;
    // past 0 the turn is done.
    const uint32_t heading = (0x0A0u - 0x60u * uint32_t(frames - 1)) & 0xFFF;
    const int32_t left = 7 - frames;
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4u, heading, 0x60u}}});
    std::vector<field_value> fields{{86, 2, (heading - 0x60) & 0xFFF},
                                    {812, 2, uint32_t(left) & 0xFFFF}};
    if (left < 0) fields.push_back({808, 2, 0x0101});
    expect_effect(kWork, fields);
    call(kTurn, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek16(kFacing), 0xDA0u) << "0x100 less nine steps of 0x60";
}

// The flinch at this stage's address: pressed down 8 units more each frame
// (1, 2, ... 10 times 128 sixteenths) and, on the floor, over in 11 frames.
TEST_F(St1dGunnerTest, TheFlinchPressesDownAndEndsOnTheFloorIn11Frames) {
  constexpr uint32_t kFlinch = 0x80106868;
  uint32_t floor = 0;
  answer_import("func_8004B414", [&](const port_test::import_call&) { return floor; });
  poke8(kBehaviour, 6);
  poke16(kSubState, 0);
  poke16(kFlagsW, 0x0100);
  poke16(kWork + 816, 9);
  import_calls.clear();
  // Each frame: pressed down by +70 x 128 sixteenths, then the collision.
  auto press = [&](uint32_t speed) {
    expect_calls({{"func_8002FEA4", {kWork, 0u, speed * 128, 0u}}, {"func_8004B414", {kWork}}});
  };
  press(1);
  expect_effect(kWork, {{172, 1, 6}, {10, 1, 1}, {816, 2, 0}, {812, 2, 9}, {70, 2, 1}});
  call(kFlinch, kWork);
  EXPECT_EQ(peek8(kWork + 172), 6u);
  EXPECT_EQ(peek8(kSubState), 1u);
  EXPECT_EQ(peek16(kWork + 816), 0u);
  EXPECT_EQ(peek_s16(kWork + 812), 9);
  EXPECT_EQ(peek_s16(kWork + 70), 1);
  // In the air it keeps falling after its timer ran out: the timer from 8
  // down with the speed from 2 up to 10, then step 2 at that speed.
  for (int i = 0; i < 12; ++i) {
    const int32_t left = 8 - i;
    const uint32_t speed = left >= 0 ? uint32_t(2 + i) : 10u;
    press(speed);
    if (i < 9)
      expect_effect(kWork, {{812, 2, uint32_t(left)}, {70, 2, speed}});
    else if (i == 9)
      expect_effect(kWork, {{812, 2, 0xFFFF}, {10, 1, 2}});
    else
      expect_effect(kWork, {});
    call(kFlinch, kWork);
  }
  EXPECT_EQ(peek16(kFlagsW) & 1, 0u) << "not landed";
  EXPECT_EQ(peek8(kSubState), 2u);
  std::vector<int32_t> presses;
  for (const auto& c : calls_of("func_8002FEA4")) {
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[1], 0u);
    EXPECT_EQ(c.args[3], 0u);
    presses.push_back(int32_t(c.args[2]));
  }
  EXPECT_EQ(presses, (std::vector<int32_t>{128, 256, 384, 512, 640, 768, 896, 1024, 1152, 1280,
                                           1280, 1280, 1280}));
  // On the floor from the start: 11 frames.
  floor = 0x1000;
  poke16(kSubState, 0);
  poke16(kFlagsW, 0x0100);
  int frames = 0;
  while ((peek16(kFlagsW) & 1) == 0 && frames < 20) {
    // The entry (timer 9, speed 1), nine frames counting the timer down
    // while the speed grows, and on the frame the timer runs out the floor
    // ends it.
    std::vector<field_value> fields;
    uint32_t speed = 10;
    if (frames == 0) {
      speed = 1;
      fields = {{10, 1, 1}, {816, 2, 0}, {812, 2, 9}, {70, 2, 1}};
    } else if (frames < 10) {
      speed = uint32_t(1 + frames);
      fields = {{812, 2, uint32_t(9 - frames)}, {70, 2, speed}};
    } else {
      fields = {{812, 2, 0xFFFF}, {10, 1, 2}, {808, 2, 0x0101}};
    }
    press(speed);
    expect_effect(kWork, fields);
    call(kFlinch, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
}

}  // namespace st1d_gunner_test
