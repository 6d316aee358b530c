// Stage 04's talking townsman and the approach scene's townsman: the line
// by progress step and flags, the talk's order, the two scene paths, the
// release on flag 1560 and the walk's footsteps.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_townsmen_test {

constexpr uint32_t kTownsman = 0x8010506C;
constexpr uint32_t kMessage = 0x801053BC;
constexpr uint32_t kSceneActor = 0x80105C08;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kPlayer = 0x800B51B0;

class St04TownsmenTest : public port_test::StageLibraryTest {
 protected:
  St04TownsmenTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_80051B68", "func_800322A8", "func_80063BC8", "func_80039E18",
                              "func_80039FAC", "MojiTaskExec2", "func_80031198", "func_80042314",
                              "func_8002FEA4", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("Sound_call2", [this](const port_test::import_call& c) {
      sounds.push_back(c.args[0]);
      return 0u;
    });
    for (uint32_t n : {32u, 523u, 524u, 529u, 1550u, 1551u, 1552u, 1554u, 1556u, 1560u})
      set_flag(n, false);
  }
  uint32_t turn = 0, camera_moving = 0;
  std::vector<uint32_t> sounds;
};

struct message_case {
  uint8_t progress;
  std::vector<uint32_t> flags;
  uint32_t message;
  bool sets_524;
};

// The line by the progress byte and flags.
TEST_F(St04TownsmenTest, TheTownsmanAnswersByProgressAndFlags) {
  const message_case cases[] = {
      {0, {32, 1550}, 64, false}, {0, {1550}, 63, false}, {0, {}, 62, false},
      {3, {523}, 32, true},       {3, {523, 529}, 0, false}, {3, {}, 0, false},
      {1, {32, 523}, 0, false},
  };
  for (const message_case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.progress) << " " << c.flags.size());
    for (uint32_t n : {32u, 523u, 524u, 529u, 1550u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n, true);
    poke8(kProgress, c.progress);
    EXPECT_EQ(call(kMessage, kWork), c.message);
    EXPECT_EQ(flag(524), c.sets_524);
    if (c.sets_524) { EXPECT_EQ(call(kMessage, kWork), 32u) << "again while 529 is clear"; }
  }
}

// State 2: no line while turning or while the camera moves; then the line
// with flags 3 in window 0; the camera comes back after the request ends.
TEST_F(St04TownsmenTest, TheTownsmanSpeaksOnlyAfterTurningAndTheCamera) {
  poke8(kWork + 8, 2);
  poke8(kProgress, 0);
  turn = 16;
  call(kTownsman, kWork);
  turn = 0;
  camera_moving = 1;
  call(kTownsman, kWork);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  EXPECT_EQ(peek8(kWork + 8), 2u);
  camera_moving = 0;
  call(kTownsman, kWork);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const auto req = calls_of("func_80063BC8")[0];
  EXPECT_EQ(req.args[0], kWork + 20);
  EXPECT_EQ(req.args[1], 3u);
  EXPECT_EQ(req.args[3], 62u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTalkReq, 1);
  call(kTownsman, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTalkReq, 0);
  call(kTownsman, kWork);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  poke8(kPlayer + 189, 0xFF);
  poke8(kPlayer, 0);
  call(kTownsman, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(peek8(kPlayer), 2u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 6u) << "a solid body every call";
}

// Flags 1551 and 1552 together take the flag-1552 path; 1551 alone sets
// the goal and waits in state 20 for flag 1554.
TEST_F(St04TownsmenTest, TheSceneTownsmanPicksItsPathByFlag) {
  poke8(kWork + 8, 1);
  set_flag(1551, true);
  set_flag(1552, true);
  poke8(kPlayer, 3);
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 10u);
  EXPECT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(peek8(kPlayer), 1u);

  set_flag(1552, false);
  poke8(kWork + 8, 1);
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 20u);
  EXPECT_EQ(peek32(kWork + 196), uint32_t(-3712));
  EXPECT_EQ(peek16(kWork + 200), 4381u);
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 20u) << "waits for flag 1554";
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  set_flag(1554, true);
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 21u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 74u);
  call(kSceneActor, kWork);
  EXPECT_TRUE(flag(1555));
}

// The walk: 39 moving frames, footsteps on animation frames 3 and 10 only;
// flag 1560 releases the townsman in any state.
TEST_F(St04TownsmenTest, TheSceneTownsmanWalksOffWithFootsteps) {
  poke8(kWork + 8, 25);
  poke8(kWork + 10, 40);
  const uint8_t frames[] = {3, 4, 10, 9};
  int moves = 0;
  for (int i = 0; i < 40; ++i) {
    poke8(kWork + 164, frames[i % 4]);
    call(kSceneActor, kWork);
    moves = int(calls_of("func_8002FEA4").size());
  }
  EXPECT_EQ(moves, 39);
  EXPECT_EQ(sounds.size(), 20u);
  for (uint32_t s : sounds) EXPECT_EQ(s, 268u);
  EXPECT_EQ(peek8(kWork + 8), 26u);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  call(kSceneActor, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);

  poke8(kWork + 8, 25);
  poke8(kWork + 10, 20);
  set_flag(1560, true);
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 26u);
  EXPECT_EQ(calls_of("func_80031824").size(), 2u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 39u) << "no walk in that call";
}

}  // namespace st04_townsmen_test
