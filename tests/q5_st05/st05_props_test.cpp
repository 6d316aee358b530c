// Stage 05's small model objects: the lamps against the count (signed),
// the props by the hit's kind bits and the launch's doubling, the player
// double hiding the player, the pop-up item's landing and spin counter,
// its pick-up, and the puppet's speed, requests and colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_props_test {

constexpr uint32_t kPropIdle = 0x80124F9C;
constexpr uint32_t kPropLaunch = 0x80125124;
constexpr uint32_t kPropInit = 0x80124E88;
constexpr uint32_t kDoubleInit = 0x80125400;
constexpr uint32_t kDoubleFollow = 0x8012551C;
constexpr uint32_t kPopupFly = 0x8012B15C;
constexpr uint32_t kPopupWait = 0x8012B298;
constexpr uint32_t kPopupTake = 0x8012B314;
constexpr uint32_t kPuppetMain = 0x8011A7E8;
constexpr uint32_t kPuppetWalk = 0x8011A988;
constexpr uint32_t kPuppetStates = 0x80131974;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kCounter = 0x8009F108;
constexpr uint32_t kItem = 0x800BF118;

class St05PropsTest : public st05_stage::St05Test {
 protected:
  St05PropsTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    // The props, the item and the counting work in slots earlier works
    // used, as the allocators hand them out; the cases place them.
    used_slot(kWork, 268);
    used_slot(kItem, 80);
    used_slot(kCounter, 960);
    for (const char* quiet :
         {"func_80051B68", "func_800341BC", "Sound_call2", "func_8002F9C4", "func_8002C8CC",
          "RotMatrixX", "RotMatrixY", "RotMatrixYXZ", "ScaleMatrix", "func_800322A8",
          "func_80032488", "func_8002FEA4", "func_80063BC8", "func_80042314", "func_80031A4C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80036294", [](const port_test::import_call&) { return kCounter; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004920C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("rsin", [](const port_test::import_call&) { return 4096u; });
    answer_import("rcos", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      class_at_bind = peek8(c.args[0] + 2);
      return 0u;
    });
  }
  // The street runner's matrix routine ran once on the work: its angles
  // (+84) into its matrix (+140), which is then scaled evenly by `scale`.
  void expect_matrix_scaled_by(uint32_t scale) {
    const auto turns = calls_of("RotMatrixYXZ");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].args[0], kWork + 84);
    EXPECT_EQ(turns[0].args[1], kWork + 140);
    const auto scales = calls_of("ScaleMatrix");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].args[0], kWork + 140);
    EXPECT_EQ(words(scales[0].args[1], 4), (std::vector<uint32_t>{scale, scale, scale, 0}));
  }
  uint32_t ground = 0;
  uint32_t class_at_bind = 0;
};

// A lamp at the count blinks with the frame counter, below it is grey,
// above it dark; the comparison is signed.
TEST_F(St05PropsTest, LampsShowTheCountAgainstTheirIndex) {
  struct lamp_case {
    int32_t count, index;
    uint32_t frame;
    uint32_t colour;
  };
  const lamp_case cases[] = {
      {3, 2, 0, 0x808080},  {1, 2, 0, 0x404040},  {2, 2, 0x10, 0x808080}, {2, 2, 0, 0xF0F0F0},
      {2, 2, 5, 0xC8C8C8},  {2, 2, 0x15, 0xA8A8A8}, {-1, 0, 0, 0x404040}, {-1, -2, 0, 0x808080},
  };
  for (const lamp_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.index << " " << c.frame);
    poke8(kWork + 3, 2);
    poke8(kWork + 15, uint32_t(c.index));
    poke8(kCounter + 12, uint32_t(c.count));
    poke16(0x1F800002, c.frame);
    expect_effect(kWork, {{180, 4, c.colour}});
    expect_calls({{"func_80036294", {0u}}, {"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}}});
    call(kPropIdle, kWork);
    EXPECT_EQ(peek32(kWork + 180), c.colour);
  }
}

// A prop leaves on kind bits 0x02000000 or 0x20000000 only, keeping the hit
// word for the launch; otherwise it registers its volume and clears it.
TEST_F(St05PropsTest, PropsLeaveOnlyOnKnockAwayKinds) {
  struct kind_case {
    uint32_t hit;
    bool leaves;
  };
  const kind_case cases[] = {
      {0x08000005, false}, {0x02000000, true}, {0x20000000, true}, {0, false}};
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.hit);
    import_calls.clear();
    poke8(kWork + 3, 4);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 7);
    poke8(kCounter + 13, 0);
    poke32(kWork + 188, c.hit);
    poke16(kWork + 22, 100);
    // Knocked away: the sound at the player, the flight next; else the
    // volume (its point on the stack) and the hit word cleared.
    // The counter the lookup hands over: a knocked-away prop sets its
    // 30-frame count.
    expect_effect(kCounter, c.leaves ? std::vector<field_value>{{13, 1, 30}}
                                     : std::vector<field_value>{});
    if (c.leaves) {
      expect_effect(kWork, {{8, 1, 2}, {9, 1, 0}});
      expect_calls({{"func_80036294", {0u}}, {"Sound_call2", {360u, 0x800B51C4}}});
    } else {
      expect_effect(kWork, {{188, 4, 0}});
      expect_calls({{"func_80036294", {0u}},
                    {"func_800341BC",
                     {port_test::any_word, 50u, 0u, 0x8000u, 96u, kWork + 188, 0x08800000u}}});
    }
    call(kPropIdle, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.leaves ? 2u : 1u);
    EXPECT_EQ(peek8(kCounter + 13), c.leaves ? 30u : 0u);
    EXPECT_EQ(peek32(kWork + 188), c.leaves ? c.hit : 0u);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.leaves ? 1u : 0u);
    EXPECT_EQ(calls_of("func_800341BC").size(), c.leaves ? 0u : 1u);
    if (!c.leaves) {
      const auto v = calls_of("func_800341BC")[0];
      EXPECT_EQ(v.args[1], 50u);
      EXPECT_EQ(v.args[6], 0x08800000u);
    }
    EXPECT_TRUE(calls_of("func_80051B68").empty());
  }
}

// The launch throws along the facing; knock-away hits and fast players
// double the horizontal speed.
TEST_F(St05PropsTest, TheLaunchDoublesForKnockAwayOrAFastPlayer) {
  struct launch_case {
    uint32_t kinds;
    uint32_t player_speed;
    uint32_t vx;
  };
  const launch_case cases[] = {
      {0x20, 0, uint32_t(uint16_t(-3072))},
      {0x02, 600, uint32_t(uint16_t(-1536))},
      {0x02, 601, uint32_t(uint16_t(-3072))},
  };
  for (const launch_case& c : cases) {
    SCOPED_TRACE(c.player_speed);
    poke8(kWork + 9, 0);
    poke8(kWork + 191, c.kinds);
    poke16(kPlayer + 68, c.player_speed);
    expect_effect(kWork, {{9, 1, 1}, {68, 2, c.vx}, {70, 2, 0xF9C0}, {72, 2, 0}, {78, 2, 128}});
    expect_calls({{"rcos", {0u}}, {"rsin", {0u}}});
    call(kPropLaunch, kWork);
    EXPECT_EQ(peek16(kWork + 68), c.vx);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(peek16(kWork + 70), 0xF9C0u);
    EXPECT_EQ(peek16(kWork + 78), 128u);
    EXPECT_EQ(peek8(kWork + 9), 1u);
  }
}

// The set-up builds the matrix through the street runner's routine at
// scale 512 and puts the prop on the ground.
TEST_F(St05PropsTest, ThePropSetUpUsesTheSharedMatrixRoutine) {
  poke16(kWork + 20, 3);
  poke16(kWork + 22, 77);
  poke16(kWork + 24, uint32_t(-5));
  poke16(kWork + 26, 0x1234);
  poke16(kWork + 86, 0x345);  // the placement's heading, kept
  // Set up on the ground (0 here): the 16.16 place, the old words, the
  // drawing copy, cleared angles (the heading kept), speeds and words,
  // grey, the next state.
  expect_effect(kWork, {{0, 1, peek8(kWork) | 6u}, {8, 1, 1},    {22, 2, 0},
                        {28, 4, 3u << 16},  {32, 4, 0},          {36, 4, uint32_t(-5) << 16},
                        {44, 4, 3},         {48, 4, 0x1234FFFB}, {52, 4, 3u << 16},
                        {56, 4, 0},         {60, 4, uint32_t(-5) << 16},
                        {68, 4, 0},         {72, 4, 0},          {84, 2, 0},
                        {88, 4, 0},         {92, 2, 0},          {94, 2, 0x345},
                        {96, 4, 0},
                        {100, 4, 0},        {112, 4, 0},         {116, 4, 0},
                        {172, 4, 3},        {176, 4, 0x1234FFFB}, {180, 4, 0x808080},
                        {188, 4, 0}});
  expect_calls({{"func_80048E6C", {kWork}},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                {"func_8002F9C4", {kWork, kWork + 3}}});
  call(kPropInit, kWork);
  expect_matrix_scaled_by(512);
  EXPECT_EQ(peek16(kWork + 22), 0u);
  // The drawing copy and the previous position: the position on the ground.
  EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{3, 0x1234FFFB}));
  EXPECT_EQ(words(kWork + 44, 2), (std::vector<uint32_t>{3, 0x1234FFFB}));
  EXPECT_EQ(peek32(kWork + 28), 0x30000u);
  EXPECT_EQ(peek32(kWork + 52), 0x30000u);
  EXPECT_EQ(peek32(kWork + 180), 0x808080u);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
}

// The double hides the player, binds class 4's model and reads class 31;
// it then follows every rotation component.
TEST_F(St05PropsTest, TheDoubleHidesThePlayerAndFollowsItsRotation) {
  poke8(kPlayer, 0x03);
  put_words(kPlayer + 20, {0x00200010, 0x00000030});
  // Class 4's model bound, then class 31; the player's place (and its
  // fourth halfword) taken in whole units, 16.16 twice and for the
  // drawing; the angles, speeds and words cleared; grey, the next state.
  expect_effect(kWork, {{0, 1, peek8(kWork) | 6u}, {2, 1, 31},    {8, 1, 1},
                        {20, 2, 0x10},       {22, 2, 0x20},       {24, 2, 0x30},
                        {26, 2, 0},          {68, 4, 0},          {72, 4, 0},
                        {84, 2, 0},          {88, 4, 0},          {100, 4, 0},
                        {112, 4, 0},         {116, 4, 0},         {178, 2, 0},
                        {188, 4, 0},
                        {28, 4, 0x10u << 16}, {32, 4, 0x20u << 16}, {36, 4, 0x30u << 16},
                        {52, 4, 0x10u << 16}, {56, 4, 0x20u << 16}, {60, 4, 0x30u << 16},
                        {172, 2, 0x10},      {174, 2, 0x20},      {176, 2, 0x30},
                        {180, 4, 0x808080}});
  const std::vector<port_test::expected_call> matrix{
      {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
      {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
  expect_calls({matrix[0], matrix[1], {"func_8002F9C4", {kWork, kWork + 3}}});
  expect_effect(kPlayer, 1100, {{0, 1, 0x01}});  // the player no longer drawn
  call(kDoubleInit, kWork);
  EXPECT_EQ(peek8(kPlayer), 0x01u);
  EXPECT_EQ(class_at_bind, 4u);
  EXPECT_EQ(peek8(kWork + 2), 31u);
  EXPECT_EQ(peek32(kWork + 32), 0x200000u);
  EXPECT_EQ(peek32(kWork + 56), 0x200000u);
  expect_matrix_scaled_by(256);
  put_words(kPlayer + 84, {0x02220111, 0x00000333});
  put_words(kPlayer + 20, {0x00050004, 0x00000006});
  expect_effect(kWork, {{20, 2, 4},          {22, 2, 5},          {24, 2, 6},
                        {28, 4, 4u << 16},   {32, 4, 5u << 16},   {36, 4, 6u << 16},
                        {52, 4, 4u << 16},   {56, 4, 5u << 16},   {60, 4, 6u << 16},
                        {84, 4, 0x02220111}, {88, 2, 0x0333},     {172, 2, 4},
                        {174, 2, 5},         {176, 2, 6}});
  expect_calls({matrix[0], matrix[1], {"func_8002C8CC", {kWork, 48u, 512u, 0u}}});
  call(kDoubleFollow, kWork);
  EXPECT_EQ(words(kWork + 84, 2), (std::vector<uint32_t>{0x02220111, 0x00000333}));
  EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{0x00050004, 0x00000006}));
  EXPECT_EQ(peek32(kWork + 36), 0x60000u);
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], 48u);
}

// An item still below the line after its first rise lands at once; else
// it spins by its byte counter, which wraps.
TEST_F(St05PropsTest, ThePopUpItemLandsBelowTheLineAndItsCounterWraps) {
  ground = 100;
  poke8(kItem + 8, 1);
  poke16(kItem + 58, 150);  // 150 - 64 = 86 > 80
  poke8(kItem + 10, 99);
  // Landed on the line 80 (its 16.16 place 86 above it kept from the
  // rise): the counter cleared, a quarter turn about x on the identity.
  const std::vector<field_value> identity{{24, 4, 0x1000}, {28, 4, 0}, {32, 4, 0x1000}, {36, 4, 0},
                                          {40, 4, 0x1000}, {44, 4, 0}, {48, 4, 0},      {52, 4, 0}};
  std::vector<field_value> landed = identity;
  landed.insert(landed.end(), {{8, 1, 2}, {9, 1, 1}, {10, 1, 0}, {58, 2, 80}, {72, 4, 0x00560000},
                               {76, 4, 0x003C0000}});
  expect_effect(kItem, landed);
  expect_calls({{"func_8004920C", {kItem + 56}},
                {"RotMatrixX", {1024u, kItem + 24}},
                {"ScaleMatrix", {kItem + 24, port_test::any_word}}});
  call(kPopupFly, kItem);
  EXPECT_EQ(peek8(kItem + 8), 2u);
  EXPECT_EQ(peek16(kItem + 58), 80u);
  EXPECT_EQ(peek8(kItem + 10), 0u);
  ASSERT_EQ(calls_of("RotMatrixX").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixX")[0].args[0], 1024u);
  EXPECT_EQ(peek32(kItem + 76), 0x3C0000u);
  import_calls.clear();
  poke8(kItem + 8, 1);
  poke8(kItem + 9, 1);
  poke16(kItem + 58, 0);
  poke32(kItem + 72, 0);
  poke32(kItem + 76, 0x400000);
  poke8(kItem + 10, 250);
  std::vector<field_value> spinning = identity;
  spinning.insert(spinning.end(), {{10, 1, 7}, {58, 2, uint16_t(-64)}, {72, 4, uint32_t(-64) << 16},
                                   {76, 4, 0x003C0000}});
  expect_effect(kItem, spinning);
  expect_calls({{"func_8004920C", {kItem + 56}},
                {"RotMatrixX", {4000u, kItem + 24}},
                {"RotMatrixY", {4000u, kItem + 24}},
                {"ScaleMatrix", {kItem + 24, port_test::any_word}}});
  call(kPopupFly, kItem);
  EXPECT_EQ(peek8(kItem + 8), 1u);
  EXPECT_EQ(peek16(kItem + 58), uint32_t(uint16_t(-64)));
  EXPECT_EQ(calls_of("RotMatrixX")[0].args[0], 4000u);
  EXPECT_EQ(calls_of("RotMatrixX")[0].args[1], kItem + 24);
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 4000u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kItem + 24);
  ASSERT_EQ(calls_of("func_8004920C").size(), 1u);
  EXPECT_EQ(calls_of("func_8004920C")[0].args[0], kItem + 56) << "the ground under the item";
  EXPECT_EQ(peek8(kItem + 10), 7u);
}

// The volume is registered in the frame the item is addressed too; the
// pick-up then shows message 69, sets flag 1350 and frees the item.
TEST_F(St05PropsTest, ThePopUpItemIsPickedUp) {
  poke8(kItem + 8, 2);
  poke32(kTalkTarget, kItem);
  poke32(kItem + 72, 5);
  expect_effect(kItem, {{8, 1, 3}, {72, 4, 0}});
  expect_calls({{"func_800341BC", {kItem + 56, 40u, 0u, 0x8000u}}});
  call(kPopupWait, kItem);
  EXPECT_EQ(peek8(kItem + 8), 3u);
  EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
  EXPECT_EQ(calls_of("func_800341BC")[0].args[6], 0x4000000u);
  EXPECT_EQ(peek32(kItem + 72), 0u);
  poke8(kItem, 6);
  expect_effect(kItem, {{9, 1, 1}});
  // The held player: state 3, sub-state 0, the word +12 cleared.
  expect_effect(kPlayer, 1100, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kPopupTake, kItem);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  expect_effect(kItem, {{9, 1, 2}});
  expect_effect(kPlayer, 1100, {{1096, 1, 52}});  // the scripted motion
  expect_calls({});
  call(kPopupTake, kItem);
  EXPECT_EQ(peek8(kPlayer + 1096), 52u);
  for (uint32_t i = 0; i < 17; ++i) {
    expect_effect(kItem, {{10, 1, i + 1}});
    expect_calls({});
    call(kPopupTake, kItem);
  }
  EXPECT_EQ(peek8(kItem + 9), 2u) << "still shown for 17 frames";
  EXPECT_EQ(peek8(kItem), 6u);
  expect_effect(kItem, {{0, 1, 4}, {9, 1, 3}, {10, 1, 0}});
  expect_calls({});
  call(kPopupTake, kItem);
  EXPECT_EQ(peek8(kItem + 9), 3u);
  EXPECT_EQ(peek8(kItem), 4u);
  expect_effect(kItem, {});
  expect_calls({});
  call(kPopupTake, kItem);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  poke8(kPlayer + 167, 0x80);
  expect_effect(kItem, {{9, 1, 4}});
  expect_calls({{"func_80063BC8", {kItem + 56, 2u, 0u, 69u}}, {"Sce_flag_on", {1350u}}});
  call(kPopupTake, kItem);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 69u);
  EXPECT_TRUE(flag(1350));
  poke32(0x80098A58, 1u << 27);
  expect_effect(kItem, {});
  expect_calls({});
  call(kPopupTake, kItem);
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
  poke32(0x80098A58, 0);
  expect_effect(kItem, {{9, 1, 5}});
  expect_calls({{"func_80042314", {kPlayer}}, {"func_80031A4C", {kItem}}});
  call(kPopupTake, kItem);
  ASSERT_EQ(calls_of("func_80031A4C").size(), 1u);
  EXPECT_EQ(calls_of("func_80042314")[0].args[0], kPlayer);
}

// Speed 0 keeps the puppet in place while it plays on; a request restarts
// even the running animation and clears +13; the colour is forced back.
TEST_F(St05PropsTest, ThePuppetWalksAtItsSpeedAndServesRequests) {
  constexpr uint32_t kPuppet = kCounter;  // a 960-byte work: its fields reach +351
  poke8(kPuppet, 1);  // not shown: no shadow
  poke16(kPuppet + 68, 0);
  expect_effect(kPuppet, {});
  expect_calls({{"func_8002FEA4", {kPuppet, 0u, 0u, 0u}}, {"func_80032488", {kPuppet}}});
  call(kPuppetWalk, kPuppet);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  poke8(kPuppet + 13, 1);
  poke8(kPuppet + 14, 0xFE);
  expect_effect(kPuppet, {{13, 1, 0}});
  expect_calls(
      {{"func_8002FEA4", {kPuppet, 0u, 0u, 0u}}, {"func_800322A8", {kPuppet, 0xFFFFFFFEu, 0u}}});
  call(kPuppetWalk, kPuppet);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0xFFFFFFFEu);
  EXPECT_EQ(peek8(kPuppet + 13), 0u);
  poke32(kPuppetStates, 0x801E0000);
  poke16(kPuppet + 350, 0x1234);
  poke8(kPuppet + 9, 1);
  expect_effect(kPuppet, {{350, 2, 0x4210}});
  expect_calls({{0x801E0000u, {kPuppet}}, {"func_80051B68", {kPuppet, 3u, 0xFFFFFFFFu, 0u}}});
  call(kPuppetMain, kPuppet);
  EXPECT_EQ(peek16(kPuppet + 350), 0x4210u);
  EXPECT_EQ(calls_of("func_80051B68")[0].args[1], 3u);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
}

// The pop-up item's set-up: shown, bound by its subtype, upright and turned
// by its facing byte (+15, in quarter turns), scaled by 512, still, its
// data word, grey, behaviour and step 0, the next state; the scale on its
// own address scales the work's matrix alike.
TEST_F(St05PropsTest, ThePopUpItemSetsItselfUpTurnedAndScaled) {
  for (uint32_t i = 0; i < 80; ++i) poke8(kItem + i, uint8_t(0x19 + 13 * i));
  poke8(kItem, 0x01);
  poke8(kItem + 8, 4);
  poke8(kItem + 15, 3);
  std::vector<uint8_t> expect = bytes(kItem, 80);
  import_calls.clear();
  std::vector<field_value> set_up{{24, 4, 0x1000}, {28, 4, 0}, {32, 4, 0x1000}, {36, 4, 0},
                                  {40, 4, 0x1000}, {44, 4, 0}, {48, 4, 0},      {52, 4, 0},
                                  {0, 1, 0x07},    {8, 1, 5},  {9, 1, 0},       {10, 1, 0},
                                  {16, 4, 0x801378B0}, {64, 4, 0x808080}, {72, 4, 0}, {76, 4, 0}};
  expect_effect(kItem, set_up);
  expect_calls({{"func_8002F9C4", {kItem, kItem + 3}},
                {"RotMatrixY", {3u << 10, kItem + 24}},
                {"ScaleMatrix", {kItem + 24, port_test::any_word}}});
  call(0x8012B0B4, kItem);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kItem);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kItem + 3);
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 3u << 10);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kItem + 24);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kItem + 24);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
  auto put = [&](uint32_t off, uint32_t v, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) expect[off + k] = uint8_t(v >> (8 * k));
  };
  put(0, 0x07, 1);
  const uint16_t identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  for (uint32_t k = 0; k < 9; ++k) put(24 + 2 * k, identity[k], 2);
  put(44, 0, 4);
  put(48, 0, 4);
  put(52, 0, 4);
  put(72, 0, 4);
  put(76, 0, 4);
  put(16, 0x801378B0, 4);
  put(64, 0x808080, 4);
  put(8, 5, 1);
  put(9, 0, 1);
  put(10, 0, 1);
  std::vector<uint8_t> after = bytes(kItem, 80);
  after[42] = expect[42];  // the matrix's padding
  after[43] = expect[43];
  after[67] = expect[67];  // the colour word's top byte
  EXPECT_EQ(after, expect);

  import_calls.clear();
  expect_effect(kItem, {});
  expect_calls({{"ScaleMatrix", {kItem + 24, port_test::any_word}}});
  call(0x8012B44C, kItem);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kItem + 24);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
}

// The player double's step dispatcher calls the routine of 0x801322C4 at
// the signed byte +12 and returns its answer; -1 reads the word before.
TEST_F(St05PropsTest, ThePlayerDoublesStepDispatcherReadsASignedIndex) {
  by_address = [](const port_test::address_call& c) { return c.address & 0xFFFu; };
  poke32(0x801322C4 + 4, 0x801E0120);
  poke32(0x801322C4 - 4, 0x801E0340);
  for (const auto& [index, routine] : {std::pair<uint8_t, uint32_t>{1, 0x801E0120},
                                       std::pair<uint8_t, uint32_t>{0xFF, 0x801E0340}}) {
    SCOPED_TRACE(int(index));
    address_calls.clear();
    poke8(kWork + 12, index);
    expect_effect(kWork, {});
    expect_calls({{routine, {kWork}}});
    EXPECT_EQ(call(0x8012563C, kWork), routine & 0xFFFu);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

// The flight, every frame: the old position and angles kept, a spin of
// (512, 256), the matrix at scale 512, gravity into the vertical speed, the
// 16.16 position moved by the speeds x 4096, converted and copied for the
// draw; a map contact stops it and lands it (+8 + 1).
TEST_F(St05PropsTest, TheCountPropFliesUnderGravityUntilItHitsTheMap) {
  constexpr uint32_t kFly = 0x801251FC;
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    for (uint32_t k = 0; k < 3; ++k) poke16(c.args[1] + 2 * k, peek32(c.args[0] + 4 * k) >> 16);
    return 0u;
  });
  uint32_t contact = 0;
  answer_import("func_8004B414", [&](const port_test::import_call&) { return contact; });
  for (uint32_t hit : {0u, 0x40u}) {
    SCOPED_TRACE(hit);
    contact = hit;
    import_calls.clear();
    fill_pattern(kWork, 268);
    poke8(kWork + 8, 2);
    put_words(kWork + 20, {0x00C8FF9C, 0x3333012C});  // (-100, 200, 300)
    put_words(kWork + 28, {0xFF9C0000, 0x00C80000, 0x012C0000, 0x44444444});
    put_words(kWork + 84, {0x0F800010, 0x55550007});
    put_words(kWork + 68,
              {0xFFEC0005, 0x3333FFFD, 0x00043333, 0x00007777});  // vx 5, vy -20, vz -3, g 4
    const std::vector<uint8_t> old_pos = bytes(kWork + 20, 24), old_angles = bytes(kWork + 84, 8);
    std::vector<field_value> flight = start_copies(bytes(kWork, 268));
    flight.insert(flight.end(), {{20, 2, 0xFF9C},       {22, 2, 199},          {24, 2, 0x012B},
                                 {28, 4, 0xFF9C5000},   {32, 4, 0x00C70000},   {36, 4, 0x012BD000},
                                 {84, 2, 0x0210},       {86, 2, 0x1080},       {172, 4, 0x00C7FF9C},
                                 {176, 4, 0x3333012B}});
    if (hit)
      flight.insert(flight.end(), {{8, 1, 3}, {68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0}});
    else
      flight.push_back({70, 2, 0xFFF0});
    expect_effect(kWork, flight);
    expect_calls({{"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                  {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                  {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_8004B414", {kWork}}});
    call(kFly, kWork);
    EXPECT_EQ(bytes(kWork + 44, 16), std::vector<uint8_t>(old_pos.begin(), old_pos.begin() + 16));
    EXPECT_EQ(bytes(kWork + 60, 8), std::vector<uint8_t>(old_pos.begin() + 16, old_pos.end()));
    EXPECT_EQ(bytes(kWork + 92, 8), old_angles);
    EXPECT_EQ(peek16(kWork + 84), 0x0210u);
    EXPECT_EQ(peek16(kWork + 86), 0x1080u);
    expect_matrix_scaled_by(512);
    EXPECT_EQ(peek32(kWork + 28), 0xFF9C5000u);
    EXPECT_EQ(peek32(kWork + 32), 0x00C70000u);
    EXPECT_EQ(peek32(kWork + 36), 0x012BD000u);
    const auto conv = calls_of("func_80030150");
    ASSERT_EQ(conv.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{conv[0].args[0], conv[0].args[1]}),
              (std::vector<uint32_t>{kWork + 28, kWork + 20}));
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(peek_s16(kWork + 22), 199);
    EXPECT_EQ(args_of("func_8004B414"), std::vector<uint32_t>{kWork});
    if (hit) {
      EXPECT_EQ(peek32(kWork + 68), 0u);
      EXPECT_EQ(peek16(kWork + 72), 0u);
      EXPECT_EQ(peek32(kWork + 76), 0u);
      EXPECT_EQ(peek16(kWork + 80), 0u);
      EXPECT_EQ(peek8(kWork + 8), 3u);
    } else {
      EXPECT_EQ(peek_s16(kWork + 70), -16);
      EXPECT_EQ(peek16(kWork + 68), 5u);
      EXPECT_EQ(peek16(kWork + 78), 4u);
      EXPECT_EQ(peek8(kWork + 8), 2u);
    }
  }
}

// The puppet's set-up at its own entry: drawn and bound, angles and words
// cleared, scale 512 and colour 0x4210, its place saved and in 16.16 twice,
// its heading saved, the requested animation started, state + 1.
TEST_F(St05PropsTest, ThePuppetSetsItselfUpWhereItStands) {
  constexpr uint32_t kPuppet = kCounter;
  fill_pattern(kPuppet, 960);
  poke8(kPuppet, 0x01);
  poke8(kPuppet + 8, 4);
  put_words(kPuppet + 20, {0xFFF60190, 0x6666FE0C});  // (400, -10, -500)
  poke16(kPuppet + 86, 0x0ABC);
  poke8(kPuppet + 14, 23);
  expect_effect(kPuppet, {{0, 1, 0x03},         {8, 1, 5},           {9, 1, 0},
                          {13, 1, 0},           {16, 4, 0},          {28, 4, 0x01900000},
                          {32, 4, 0xFFF60000},  {36, 4, 0xFE0C0000}, {44, 2, 400},
                          {46, 2, uint16_t(-10)}, {48, 2, uint16_t(-500)}, {52, 4, 0x01900000},
                          {56, 4, 0xFFF60000},  {60, 4, 0xFE0C0000}, {68, 4, 0},
                          {72, 2, 0},           {76, 4, 0},          {80, 2, 0},
                          {84, 2, 0},           {88, 2, 0},          {92, 2, 0},
                          {94, 2, 0x0ABC},      {96, 2, 0},          {120, 4, 0},
                          {344, 2, 512},        {346, 2, 512},       {348, 2, 512},
                          {350, 2, 0x4210}});
  expect_calls({{"func_8002F9C4", {kPuppet, 0u}}, {"func_800322A8", {kPuppet, 23u, 0u}}});
  call(0x8011A87C, kPuppet);
  EXPECT_EQ(peek8(kPuppet), 0x03u);
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kPuppet});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kPuppet + 120), 0u);
  EXPECT_EQ(peek16(kPuppet + 84), 0u);
  EXPECT_EQ(peek16(kPuppet + 88), 0u);
  EXPECT_EQ(words(kPuppet + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek32(kPuppet + 68), 0u);
  EXPECT_EQ(peek32(kPuppet + 16), 0u);
  EXPECT_EQ(peek16(kPuppet + 92), 0u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kPuppet + 44), peek_s16(kPuppet + 46),
                                  peek_s16(kPuppet + 48)}),
            (std::vector<int32_t>{400, -10, -500}));
  EXPECT_EQ(words(kPuppet + 28, 3), (std::vector<uint32_t>{0x01900000, 0xFFF60000, 0xFE0C0000}));
  EXPECT_EQ(words(kPuppet + 52, 3), (std::vector<uint32_t>{0x01900000, 0xFFF60000, 0xFE0C0000}));
  EXPECT_EQ(peek16(kPuppet + 96), 0u);
  EXPECT_EQ(peek32(kPuppet + 76), 0u);
  EXPECT_EQ(peek16(kPuppet + 80), 0u);
  EXPECT_EQ(peek16(kPuppet + 72), 0u);
  EXPECT_EQ(peek8(kPuppet + 9), 0u);
  EXPECT_EQ(peek16(kPuppet + 94), 0x0ABCu);
  const auto anim = calls_of("func_800322A8");
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{anim[0].args[0], anim[0].args[1], anim[0].args[2]}),
            (std::vector<uint32_t>{kPuppet, 23, 0}));
  EXPECT_EQ(peek8(kPuppet + 13), 0u);
  EXPECT_EQ(peek8(kPuppet + 8), 5u);
  EXPECT_EQ(peek16(kPuppet + 86), 0x0ABCu);
  EXPECT_EQ(peek8(kPuppet + 12), port_test::pattern_byte(12)) << "the placement byte kept";
  EXPECT_EQ(peek16(kPuppet + 50), port_test::pattern_word(50) & 0xFFFF);
}

}  // namespace st05_props_test
