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
                              "func_80051B68", "func_80063BC8", "func_80031BEC", "func_8002FEA4",
                              "func_80031824", "MojiTaskExec2", "rand", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke32(0x8010C980, 0x80104E28);  // behaviour 0: the walk
    set_flag(15, false);
  }
};

// Byte +12 = 5: the talk request for message 5 (flags 2, window 0) and the
// first step in the set-up's call; flag 15; the turn asks for at most 32.
TEST_F(St04WalkerTest, TheFirstFrameSpeaksAndWalks) {
  poke8(kWork + 12, 5);
  put_svector(kWork + 20, 0, 0, 0);
  call(kInit, kWork);
  EXPECT_TRUE(flag(15));
  EXPECT_EQ(peek32(kWork + 8), 0x00010001u) << "state 1, behaviour 0, walking";
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 2u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 5u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kWork + 884);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 32u);
  EXPECT_EQ(peek16(kWork + 884), uint16_t(-3580));
  EXPECT_EQ(peek16(kWork + 888), 2960u);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 448u);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80063BC8").size(), 1u) << "the line is requested once";
}

// Within the radius (squared distance under 2048) it is released in its
// first frame; at 45 units (2025) inside, 46 (2116) outside.
TEST_F(St04WalkerTest, AWalkerAtThePointIsReleased) {
  for (int16_t dx : {int16_t(45), int16_t(46)}) {
    SCOPED_TRACE(dx);
    import_calls.clear();
    fill(kWork, 960, 0);
    put_svector(kWork + 20, int16_t(-3580 + dx), 0, 2960);
    call(kInit, kWork);
    EXPECT_EQ(calls_of("func_80031824").size(), dx == 45 ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 872) & 1, 0u);
  }
}

// Message 0 opens once while the player's hint bit stays set; a footstep
// on every frame whose event byte is 1.
TEST_F(St04WalkerTest, MessageZeroOnceAndFootsteps) {
  put_svector(kWork + 20, 0, 0, 0);
  call(kInit, kWork);
  poke8(0x800B5221, 0x80);
  const uint8_t events[] = {1, 0, 1, 2};
  for (uint8_t e : events) {
    poke8(kWork + 166, e);
    call(kMain, kWork);
  }
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 0u);
  ASSERT_EQ(calls_of("Sound_call").size(), 2u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 274u);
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
      call(kMain, kWork);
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
