// Stage 1B's floating object (its frame routine included), its hovering and
// rising scene actor with both copies of its set-up, and its exit to stage
// 0x16.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_floats_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kReq = 0x800C3558;

class St1bFloatsTest : public St1bTest {
 protected:
  St1bFloatsTest() {
    // The float's 960-byte work.
    declare_work(kWork, 960);
    record({"func_800322A8", "func_80032488", "func_80051B68", "func_8002F9C4", "func_80030150",
            "func_80017C30", "func_8001D854", "Close_EVE_WORK"});
    answer_import("Sce_flag_test", [this](const port_test::import_call&) { return flag; });
    // The work as the pool hands it out and its placement leaves it.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);  // alive
  }
  uint32_t flag = 0;
  // One call with the calls it makes and its whole effect on the work.
  void frame(uint32_t routine, std::vector<port_test::expected_call> calls,
             std::vector<field_value> effect) {
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(routine, kWork);
  }
};

// Set up at y 300, the float bobs about it: 20 units up on step 16.
TEST_F(St1bFloatsTest, TheFloatBobsAboutItsBaseHeight) {
  poke16(kWork + 22, 300);
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, 0x43},  {172, 1, 0},   {173, 1, 0xFF},  {120, 4, 0},
                        {344, 2, 512}, {346, 2, 512}, {348, 2, 512},   {350, 2, 0x4210},
                        {72, 2, 0},    {12, 1, 0},    {68, 2, 0},      {70, 2, 0},
                        {808, 2, 300}, {9, 1, 0},     {8, 1, 1}});
  call(0x80104FE4, kWork, kWork + 808);
  EXPECT_EQ(peek16(kWork + 808), 300u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 173), 0xFFu);
  EXPECT_EQ(peek8(kWork + 0), 0x43u) << "0x42 set over the alive bit";
  poke8(kWork + 12, 15);
  // Step 16: the sine of a quarter turn (16 x 64).
  expect_calls({{"rsin", {1024}}, {"func_80030150", {kWork + 28, kWork + 20}}});
  expect_effect(kWork, {{12, 1, 16}, {32, 4, (300u << 16) + 4096u * 320u}});
  call(0x80105078, kWork, kWork + 808);
  EXPECT_EQ(peek8(kWork + 12), 16u);
  EXPECT_EQ(peek32(kWork + 32), (300u << 16) + 4096u * 320u);
  EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
  EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
}

// The first hover frame only starts the counter; later ones hover at -1000.
TEST_F(St1bFloatsTest, TheHoverWritesNoHeightOnItsFirstFrame) {
  poke32(kWork + 32, 0x12345678);
  poke8(kWork + 12, 9);
  frame(0x80105178, {}, {{10, 1, 1}, {12, 1, 0}});
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek32(kWork + 32), 0x12345678u);
  poke8(kWork + 12, 15);
  frame(0x80105178, {{"rsin", {1024}}}, {{12, 1, 16}, {32, 4, 4096u * 320u - 0x03E80000u}});
  EXPECT_EQ(peek32(kWork + 32), 4096u * 320u - 0x03E80000u);
}

// QUIRK kept: the climb's 16-bit speed passes -32768 after 180 frames and
// the actor then sinks.
TEST_F(St1bFloatsTest, TheRiseWrapsAfter180FramesAndSinks) {
  frame(0x801051F4, {}, {{32, 4, 0xFC180000}});
  EXPECT_EQ(peek32(kWork + 32), 0xFC180000u);
  poke8(kWork + 10, 1);
  frame(0x801051F4, {}, {{32, 4, 0xFC170000}});
  EXPECT_EQ(peek32(kWork + 32), 0xFC170000u);
  poke8(kWork + 10, 2);
  int16_t speed = -8328;
  uint32_t height = 0xFC170000u + uint32_t(speed * 16);
  frame(0x801051F4, {}, {{10, 1, 3}, {70, 2, uint16_t(speed)}, {32, 4, height}});
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(int16_t(peek16(kWork + 70)), -8328);
  // Each climbing frame: the speed 136 faster upward, y moved by it.
  const auto climb = [&] {
    speed = int16_t(speed - 136);
    height += uint32_t(int32_t(speed) * 16);
    frame(0x801051F4, {}, {{70, 2, uint16_t(speed)}, {32, 4, height}});
  };
  for (int i = 0; i < 179; ++i) climb();
  EXPECT_EQ(int16_t(peek16(kWork + 70)), -8328 - 179 * 136);
  const uint32_t y = peek32(kWork + 32);
  climb();
  EXPECT_EQ(int16_t(peek16(kWork + 70)), 32728);
  EXPECT_GT(int32_t(peek32(kWork + 32)), int32_t(y));
}

// Subtype 0 goes to room 2, others to room 0, once both fades are over.
TEST_F(St1bFloatsTest, TheExitWaitsForBothFadesThenAsksForStage16) {
  for (uint8_t subtype : {0, 1}) {
    SCOPED_TRACE(int(subtype));
    import_calls.clear();
    poke8(kWork + 3, subtype);
    poke8(kWork + 8, 0);
    poke32(0x80113E5C + 4 * subtype, 700);
    fill_pattern(kReq, 28);
    flag = 0;
    frame(0x8010C3EC, {{"Sce_flag_test", {700}}}, {});
    EXPECT_EQ(peek8(kWork + 8), 0u);
    flag = 1;
    poke8(0x800B526D, 0x21);
    expect_effect(0x800B51B0, 1524, {{189, 1, 0x61}});  // the player kept out of the menus
    frame(0x8010C3EC, {{"Sce_flag_test", {700}}}, {{8, 1, 1}});
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(0x800B526D), 0x61u) << "the player's bit 6 set, the others kept";
    frame(0x8010C3EC, {{"func_80017C30", {10}}, {"func_8001D854", {16}}}, {{8, 1, 2}});
    EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
    EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
    poke16(0x80098A72, 1);
    frame(0x8010C3EC, {}, {});
    poke16(0x80098A72, 0);
    poke8(0x80098788, 1);
    frame(0x8010C3EC, {}, {});
    EXPECT_EQ(peek8(kReq + 20), pattern_at(20));
    poke8(0x80098788, 0);
    // Request 2 to the room of stage 0x16 at the origin, facing 0, the
    // placement not kept, no fades.
    expect_effect(kReq, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 2}, {21, 1, 0}, {22, 1, 0x16},
                             {23, 1, subtype == 0 ? 2u : 0u}, {24, 2, 0xFFFF}});
    frame(0x8010C3EC, {{"Close_EVE_WORK", {kWork}}}, {});
    EXPECT_EQ(peek8(kReq + 20), 2u);
    EXPECT_EQ(peek8(kReq + 22), 0x16u);
    EXPECT_EQ(peek8(kReq + 23), subtype == 0 ? 2u : 0u);
    EXPECT_EQ(peek32(kReq + 8), 0u);
    EXPECT_EQ(peek16(kReq + 12), 0u);
    EXPECT_EQ(peek16(kReq + 18), 0u);
    EXPECT_EQ(peek8(kReq + 21), 0u);
    EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
    EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kWork});
  }
}

// The frame: previous positions kept, the state routine of +8 called with
// the base height's address, the animation advanced or (when the state
// changed it) started, then the draw entry.
TEST_F(St1bFloatsTest, TheFloatsFrameKeepsThePositionRunsItsStateAndAnimates) {
  constexpr uint32_t kStates = 0x8010E6EC;
  const uint32_t routines[] = {0x801A0000, 0x801A0100, 0x801A0200};
  for (uint32_t i = 0; i < 3; ++i) poke32(kStates + 4 * i, routines[i]);
  const struct {
    uint32_t state;
    bool changes_anim;
  } cases[] = {{1, false}, {1, true}, {0, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.changes_anim ? ", new anim" : ""));
    fill_pattern(kWork, 960);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x80 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0xC0 + i);
    poke8(kWork + 8, c.state);
    poke8(kWork + 172, 6);
    poke8(kWork + 173, 9);
    by_address = [&](const port_test::address_call&) {
      if (c.changes_anim) poke8(kWork + 172, 11);
      return 0u;
    };
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls{{routines[c.state], {kWork, kWork + 808}}};
    if (c.changes_anim)
      calls.push_back({"func_800322A8", {kWork, 11, 0}});
    else
      calls.push_back({"func_80032488", {kWork}});
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    // Last frame's places and animation; the state routine's new animation.
    std::vector<field_value> fields{{173, 1, 6}};
    for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, 0x80 + i});
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({92 + i, 1, 0xC0 + i});
    if (c.changes_anim) fields.push_back({172, 1, 11});
    frame(0x80104EF4, calls, fields);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x80 + i) << "+" << 44 + i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0xC0 + i) << "+" << 92 + i;
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[c.state]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(address_calls[0].args[1], kWork + 808);
    EXPECT_EQ(peek8(kWork + 173), 6u) << "last frame's animation";
    if (c.changes_anim) {
      EXPECT_TRUE(calls_of("func_80032488").empty());
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 11u);
      EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    } else {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
      ASSERT_EQ(calls_of("func_80032488").size(), 1u);
      EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    }
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(import_calls.back().name, "func_80051B68") << "the draw entry comes last";
    EXPECT_EQ(calls_of("func_80051B68")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[1], 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[2], 0xFFFFFFFFu);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[3], 0u);
  }
}

// Both copies of the scene actor's set-up: drawn, model bound, size 512
// each way, colour 0x4210, animation 0 started, state stepped; nothing else
// of the work changes.
TEST_F(St1bFloatsTest, BothCopiesOfTheSceneActorsSetUpWriteTheSameFields) {
  for (uint32_t routine : {0x80105108u, 0x8010603Cu}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    fill_pattern(kWork, 960);
    poke8(kWork, 1);  // alive, not drawn yet
    poke8(kWork + 8, 3);
    std::vector<uint8_t> expected = bytes(kWork, 960);
    expected[0] = 3;
    expected[8] = 4;
    for (uint32_t off : {344u, 346u, 348u}) {
      expected[off] = 0x00;
      expected[off + 1] = 0x02;
    }
    expected[350] = 0x10;
    expected[351] = 0x42;
    import_calls.clear();
    frame(routine, {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}},
          {{0, 1, 3}, {8, 1, 4}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
           {350, 2, 0x4210}});
    EXPECT_EQ(bytes(kWork, 960), expected);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

}  // namespace st1b_floats_test
