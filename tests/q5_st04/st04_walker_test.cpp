// Stage 04's leaving walker: its line on the first frame, the release at
// the point, the turn limit, message 0 once and the footsteps.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_walker_test {

constexpr uint32_t kInit = 0x80104BA8;
constexpr uint32_t kMain = 0x80104CB8;
constexpr uint32_t kWork = 0x8009F108;

class St04WalkerTest : public port_test::StageLibraryTest {
 protected:
  St04WalkerTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_80063BC8", "func_8002FEA4", "func_80031824",
                              "MojiTaskExec2", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // The turn: a quarter of the limit it is given, so the limit shows in
    // the heading.
    answer_import("func_80031BEC", [](const port_test::import_call& c) { return c.args[3] / 4; });
    poke32(0x8010C980, 0x80104E28);  // behaviour 0: the walk
    set_flag(15, false);
    // Bit 7 of the player's byte 0x800B5221 (the hint) starts clear.
    poke8(0x800B5221, 0);
  }

  // The work as its record leaves it: flags 1, subtype 0 or 6, the message
  // byte +12, the position (x, 40, z) and its 16.16 copy, +84..+91 and the
  // animation bytes; the rest is the pattern.
  void seed(uint8_t subtype, uint8_t message, int16_t x, int16_t z) {
    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    poke8(kWork + 3, subtype);
    poke32(kWork + 12, message);
    put_svector(kWork + 20, x, 40, z);
    poke16(kWork + 26, 0x1111);
    poke32(kWork + 28, uint32_t(x) << 16);
    poke32(kWork + 32, 40u << 16);
    poke32(kWork + 36, uint32_t(z) << 16);
    poke32(kWork + 40, 0x2222);
    poke32(kWork + 84, 0x0BB80777);  // +86 heading 3000
    poke32(kWork + 88, 0x03330555);
    poke8(kWork + 166, 0);
    poke8(kWork + 172, 9);
  }
  // The set-up's and its first frame's whole effect on a walker seeded so,
  // that is not released: state 1, behaviour 0, walking at 448, the point
  // (-3580, 2960), the heading turned by 8 (a quarter of 32).
  std::vector<field_value> first_frame(int16_t x, int16_t z, uint32_t message) {
    return {{0, 1, 0x03},
            {8, 4, 0x00010001},
            {12, 4, message},
            {16, 4, 0},
            {44, 2, uint16_t(x)}, {46, 2, 40}, {48, 2, uint16_t(z)}, {50, 2, 0x1111},
            {52, 4, uint32_t(x) << 16}, {56, 4, 40u << 16},
            {60, 4, uint32_t(z) << 16}, {64, 4, 0x2222},
            {68, 4, 448}, {72, 4, 0},
            {84, 4, 0x0BC00000}, {88, 4, 0x03330000},
            {92, 4, 0x0BB80000}, {96, 4, 0x03330000},
            {110, 2, 0}, {120, 4, 0}, {172, 1, 9}, {173, 1, 9}, {176, 4, 0},
            {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200}, {350, 2, 0x4210},
            {872, 2, 0}, {874, 2, 0x1234}, {876, 4, 0},
            {884, 4, 0x0000F204}, {888, 2, 2960}};
  }
};

// Byte +12 = 5: the talk request for message 5 (flags 2, window 0) and the
// first step in the set-up's call; flag 15; the turn asks for at most 32.
TEST_F(St04WalkerTest, TheFirstFrameSpeaksAndWalks) {
  seed(6, 5, 100, -200);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                {"func_800322A8", {kWork, 2, 0}},
                {"Sce_flag_on", {15}},
                {"rand"},
                {0x80104E28, {kWork}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x1000000}}});
  expect_effect(kWork, first_frame(100, -200, 5));
  call(kInit, kWork);
  EXPECT_TRUE(flag(15));
  EXPECT_EQ(peek32(kWork + 8), 0x00010001u) << "state 1, behaviour 0, walking";
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 2u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[2], 0u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 5u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kWork + 884);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[2], 3000u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 32u);
  EXPECT_EQ(peek16(kWork + 884), uint16_t(-3580));
  EXPECT_EQ(peek16(kWork + 888), 2960u);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 448u);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  // The next frame: the walk alone (heading 3016), the line is not asked again.
  expect_calls({{"rand"},
                {0x80104E28, {kWork}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x1000000}}});
  expect_effect(kWork, {{86, 2, 3016}, {92, 4, 0x0BC00000}});
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 1u) << "the line is requested once";
}

// Within the radius (squared distance under 2048) it is released in its
// first frame; at 45 units (2025) inside, 46 (2116) outside.
TEST_F(St04WalkerTest, AWalkerAtThePointIsReleased) {
  for (int16_t dx : {int16_t(45), int16_t(46)}) {
    SCOPED_TRACE(dx);
    import_calls.clear();
    const int16_t x = int16_t(-3580 + dx);
    seed(0, 0, x, 2960);
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork, 0}},
                                                   {"func_800322A8", {kWork, 2, 0}},
                                                   {"Sce_flag_on", {15}},
                                                   {"rand"},
                                                   {0x80104E28, {kWork}}};
    if (dx == 45) calls.push_back({"func_80031824", {kWork}});
    calls.push_back({"func_80032488", {kWork}});
    calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x1000000}});
    expect_calls(calls);
    std::vector<field_value> fields = first_frame(x, 2960, 0);
    // The release restarts the behaviour: +10 (and +11) back to 0.
    if (dx == 45) fields[1] = {8, 4, 0x00000001};
    expect_effect(kWork, fields);
    call(kInit, kWork);
    EXPECT_EQ(calls_of("func_80031824").size(), dx == 45 ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 872) & 1, 0u);
  }
}

// Message 0 opens once while the player's hint bit stays set; a footstep
// on every frame whose event byte is 1.
TEST_F(St04WalkerTest, MessageZeroOnceAndFootsteps) {
  seed(6, 0, 100, -200);
  calls_not_stated("the set-up's calls are the first case's");
  effects_not_stated("the set-up's effect is the first case's");
  call(kInit, kWork);
  poke8(0x800B5221, 0x80);
  const uint8_t events[] = {1, 0, 1, 2};
  const uint16_t heading[] = {3016, 3024, 3032, 3040};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    poke8(kWork + 166, events[i]);
    const uint32_t before = peek16(kWork + 86);
    expect_calls({{"rand"},
                  {0x80104E28, {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 48, 512, 0}},
                  {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x1000000}}});
    // Bit 1 of +872 records message 0 shown; the copies take the heading
    // of the frame before.
    expect_effect(kWork, {{86, 2, heading[i]}, {92, 4, 0x00000000u | (before << 16)},
                          {872, 2, 2}});
    call(kMain, kWork);
  }
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 0u);
  ASSERT_EQ(calls_of("Sound_call").size(), 2u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 274u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[1], 0u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[2], 0u);
}

// The walker's frame: the animation its behaviour asks for is started, the
// running one advanced; its shadow only while drawn; its solid body; a
// removal request frees the work and restarts the behaviour's sub-state.
TEST_F(St04WalkerTest, TheFrameStartsTheAnimationItsBehaviourAsks) {
  constexpr uint32_t kBehaviour = 0x80180000;  // a stand-in behaviour 1
  poke32(0x8010C984, kBehaviour);
  uint8_t asks = 0;
  bool remove = false;
  by_address = [&](const port_test::address_call& c) {
    if (c.address == kBehaviour) {
      if (asks) poke8(kWork + 172, asks);
      if (remove) poke16(kWork + 872, peek16(kWork + 872) | 1);
    }
    return 0u;
  };
  const struct {
    const char* what;
    uint8_t asks;
    bool drawn, remove;
  } cases[] = {{"the same animation, drawn", 0, true, false},
               {"a new animation, hidden", 7, false, false},
               {"removed", 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork, c.drawn ? 0x03 : 0x01);
      poke8(kWork + 9, 1);
      poke16(kWork + 872, 0x5A5A & ~1);
      asks = c.asks;
      remove = c.remove;
      const uint8_t running = uint8_t(peek8(kWork + 172));
      std::vector<port_test::expected_call> calls = {{"rand"}, {kBehaviour, {kWork}}};
      if (c.remove) calls.push_back({"func_80031824", {kWork}});
      if (c.asks) calls.push_back({"func_800322A8", {kWork, c.asks, 0}});
      else calls.push_back({"func_80032488", {kWork}});
      if (c.drawn) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
      calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x1000000}});
      expect_calls(calls);
      const std::vector<uint8_t> before = bytes(kWork, 960);
      call(kMain, kWork);
      // The frame's copies of +20, +28, +84 and +36, the new rand value, the
      // animation of the frame before, the colour; what the behaviour asked.
      std::vector<field_value> fields = {{173, 1, running}, {350, 2, 0x4210}, {874, 2, 0x1234}};
      const struct { uint32_t from, to; } copies[] = {{20, 44}, {28, 52}, {84, 92}, {36, 60}};
      for (const auto& k : copies)
        for (uint32_t i = 0; i < 8; ++i) fields.push_back({k.to + i, 1, before[k.from + i]});
      if (c.asks) fields.push_back({172, 1, c.asks});
      if (c.remove) fields.push_back({10, 2, 0});
      EXPECT_TRUE(writes_only(kWork, before, fields));
      EXPECT_EQ(peek8(kWork + 173), running);
      EXPECT_EQ(peek16(kWork + 350), 0x4210u);
      if (c.remove) {
        EXPECT_EQ(peek16(kWork + 10), 0u);
        EXPECT_EQ(peek16(kWork + 872), 0x5A5Au & ~1u);
      }
    });
  }
}

}  // namespace st04_walker_test
