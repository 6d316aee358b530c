// The puppet: its steered form (set-up, speed applied every frame, the
// animation request restarting +14), its double-size pose with the mouth
// on the event step's frames, and the draw type by +9.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_puppet_test {

using port_test::walker::kWork;

constexpr uint32_t kType = 0x80115764;
constexpr uint32_t kPose = 0x801157A0;
constexpr uint32_t kMain = 0x801158B8;
constexpr uint32_t kInit = 0x8011594C;
constexpr uint32_t kStep = 0x80115A58;
constexpr uint32_t kStates = 0x8012556C;
constexpr uint32_t kStepFrames = 0x800C4C58;

class St06PuppetTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06PuppetTest() : St06Records({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    as_allocated(kWork, true);
    put_words(kStates, {kInit, kStep, kPose, kPose});
    poke32(0x80125568, kMain);
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  using field = field_value;
  // The main routine's calls: the shadow while drawn, the state routine by
  // address, the draw list entry of type 3 (+9 set) or 1.
  static std::vector<port_test::expected_call> main_calls(bool drawn, uint32_t routine,
                                                          uint32_t type) {
    std::vector<port_test::expected_call> out;
    if (drawn) out.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    out.push_back({routine, {kWork}});
    out.push_back({"func_80051B68", {kWork, type, uint32_t(-1), 0}});
    return out;
  }
  // The pose's copies of the position, 16.16 position and angles (the
  // heading `heading`) into the previous ones, and its mouth cell.
  std::vector<field> pose_fields(uint16_t heading) {
    std::vector<field> out;
    for (uint32_t i = 0; i < 24; i += 4) out.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    out.push_back({92, 2, peek16(kWork + 84)});
    out.push_back({94, 2, heading});
    out.push_back({96, 4, peek32(kWork + 88)});
    out.push_back({252, 1, (peek32(kStepFrames) & 4) ? 11u : 1u});
    return out;
  }
};

// Set up, then steered: the speed moves it every frame (0 too); a request
// restarts +14 even when it is already playing.
TEST_F(St06PuppetTest, TheSteeredPuppetFollowsSpeedAndRequests) {
  put_svector(kWork + 20, 10, -20, 30);
  poke16(kWork + 86, 1500);
  poke8(kWork + 9, 1);
  poke8(kWork + 13, 1);
  poke8(kWork + 14, 6);
  poke32(kWork + 16, 0x1234);
  // The type routine runs the main routine, whose state 0 is the set-up.
  expect_calls({{kMain, {kWork}}});
  expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {8, 1, 1},  {9, 1, 0},   {13, 1, 0},
                        {16, 4, 0},    {28, 4, 10u << 16},   {32, 4, uint32_t(-20) << 16},
                        {36, 4, 30u << 16},  {44, 2, 10},  {46, 2, uint16_t(-20)},
                        {48, 2, 30},   {52, 4, 10u << 16},   {56, 4, uint32_t(-20) << 16},
                        {60, 4, 30u << 16},  {68, 4, 0},   {72, 2, 0},  {76, 4, 0},
                        {80, 2, 0},    {84, 2, 0},   {88, 2, 0},  {92, 2, 0},  {94, 2, 1500},
                        {96, 2, 0},    {120, 4, 0},  {344, 2, 512}, {346, 2, 512},
                        {348, 2, 512}, {350, 2, 0x4210}});
  call(kType, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek16(kWork + 94), 1500u);
  EXPECT_EQ(peek32(kWork + 56), uint32_t(-20) << 16);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{6});
  for (int16_t speed : {0, 24}) {
    SCOPED_TRACE(speed);
    import_calls.clear();
    poke16(kWork + 68, uint32_t(speed));
    poke8(kWork + 13, 1);
    // Drawn, state 1 steps, type 1; the request taken.
    expect_calls(main_calls(true, kStep, 1));
    expect_effect(kWork, {{13, 1, 0}});
    call(kMain, kWork);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], uint32_t(speed));
    EXPECT_EQ(anims(), std::vector<uint32_t>{6});
    EXPECT_FALSE(called("func_80032488"));
    import_calls.clear();
    expect_calls(main_calls(true, kStep, 1));
    expect_effect(kWork, {});
    call(kMain, kWork);
    EXPECT_TRUE(anims().empty());
    EXPECT_TRUE(called("func_80032488"));
  }
}

// The pose: double size, heading 2240, animation 3; the mouth cell 11 on
// step frames with bit 2 set, else 1; speed and requests ignored; the draw
// type still by +9.
TEST_F(St06PuppetTest, ThePoseFlapsItsMouthAndIgnoresSteering) {
  poke8(kWork + 8, 0);
  poke16(kWork + 68, 40);
  poke8(kWork + 13, 1);
  poke8(kWork + 14, 6);
  poke8(kWork, 0xA5);  // drawn from the set-up on, the other bits kept
  // The set-up: the model, animation 3, then the frame's animation step.
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 3, 0}},
                {"func_80032488", {kWork}}});
  std::vector<field> set_up = pose_fields(2240);
  for (const field& f : std::vector<field>{{0, 1, 0xA7}, {8, 1, 1}, {86, 2, 2240},
                                           {344, 2, 1024}, {346, 2, 1024}, {348, 2, 1024},
                                           {350, 2, 0x4210}})
    set_up.push_back(f);
  expect_effect(kWork, set_up);
  call(kPose, kWork);
  EXPECT_EQ(peek8(kWork), 0xA7u);
  EXPECT_EQ(args_of("func_8002F9C4"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 2240u);
  EXPECT_EQ(peek16(kWork + 348), 1024u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{3});
  for (uint32_t frame : {0u, 3u, 4u, 7u, 8u, 12u}) {
    SCOPED_TRACE(frame);
    import_calls.clear();
    poke32(kStepFrames, frame);
    expect_calls({{"func_80032488", {kWork}}});
    expect_effect(kWork, pose_fields(2240));
    call(kPose, kWork);
    EXPECT_EQ(peek8(kWork + 252), (frame & 4) ? 11u : 1u);
    EXPECT_TRUE(anims().empty());
    EXPECT_FALSE(called("func_8002FEA4"));
  }
  EXPECT_EQ(peek8(kWork + 13), 1u);
  // The draw type by +9; the shadow only while drawn (bit 1 of +0).
  for (uint8_t draw : {0, 5}) {
    import_calls.clear();
    poke8(kWork + 8, 2);
    poke8(kWork + 9, draw);
    poke8(kWork, draw ? 0x03 : 0xFD);
    // State 2 is the pose again.
    expect_calls(main_calls(draw != 0, kPose, draw ? 3 : 1));
    std::vector<field> f = pose_fields(2240);
    f.push_back({350, 2, 0x4210});
    expect_effect(kWork, f);
    call(kMain, kWork);
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[1], draw ? 3u : 1u);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), draw ? 1u : 0u);
    if (draw) {
      EXPECT_EQ((std::vector<uint32_t>{shadows[0].args[0], shadows[0].args[1], shadows[0].args[2],
                                       shadows[0].args[3]}),
                (std::vector<uint32_t>{kWork, 48, 512, 0}));
    }
  }
}

// The steered form's set-up by its own entry over a pattern-filled work:
// drawn, normal size, the speeds and angles cleared, the previous position
// and both 16.16 positions from the whole-unit one, animation +14, the next
// state; nothing else of the work changes.
TEST_F(St06PuppetTest, TheSetUpWritesOnlyItsFields) {
  fill_pattern(kWork, 960);
  put_svector(kWork + 20, 10, -20, 30);
  poke16(kWork + 86, 1500);
  put_fields(kWork, {{0, 1, 0xA5}, {8, 1, 4}, {14, 1, 6}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 6, 0}}});
  call(kInit, kWork);
  EXPECT_TRUE(writes_only(
      kWork, before,
      {{0, 1, 0xA7},         {8, 1, 5},           {9, 1, 0},           {13, 1, 0},
       {16, 4, 0},           {28, 4, 10u << 16},  {32, 4, uint32_t(-20) << 16},
       {36, 4, 30u << 16},   {44, 2, 10},         {46, 2, uint16_t(-20)},
       {48, 2, 30},          {52, 4, 10u << 16},  {56, 4, uint32_t(-20) << 16},
       {60, 4, 30u << 16},   {68, 4, 0},          {72, 2, 0},          {76, 4, 0},
       {80, 2, 0},           {84, 2, 0},          {88, 2, 0},          {92, 2, 0},
       {94, 2, 1500},        {96, 2, 0},          {120, 4, 0},         {344, 2, 512},
       {346, 2, 512},        {348, 2, 512},       {350, 2, 0x4210}}));
  EXPECT_EQ(args_of("func_8002F9C4"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(anims(), std::vector<uint32_t>{6});
}

}  // namespace st06_puppet_test
