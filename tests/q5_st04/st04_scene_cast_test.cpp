// Stage 04's approach scene cast: START skips only after step 20, the end
// hands camera and player back, and the partner leaves only after the
// lead (flag 32).
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st04/st04_actor_fixture.h"
#include "tests/support/stage_library_test.h"

namespace st04_scene_cast_test {

// Addresses of the two actors' step routines in the loaded stage. Both tests below call them with
// a work pointer, and the routine carries on from the step byte at +8 of that work, so poking +8
// puts an actor straight into the step under test.
constexpr uint32_t kLead = 0x801061D8;
constexpr uint32_t kPartner = 0x80107990;
// A and B use neighbouring 960-byte works, so the lead and the partner can run in one test without
// sharing a step byte, counter or goal.
constexpr uint32_t kA = 0x8009F108, kB = 0x8009F108 + 960;
constexpr uint32_t kPlayer = 0x800B51B0;

// Runs either actor alone or both in turn against imports that answer at once. The scene flags are
// what link the two: 1560 tells the partner that the scene was skipped, and 32 tells it that the
// lead is leaving.
class St04SceneCastTest : public port_test::StageLibraryTest {
 protected:
  St04SceneCastTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The scene directs the player, sets the camera mode and places the
    // event camera's two vectors (three words each).
    also_writes(0x800B51B0, 1524);
    // The camera mode byte, which the lead's end puts back to 1.
    also_writes(0x800A395C, 1);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    load(&q5_st04::kModule);
    // These imports only have to be callable: the tests look at which were called and with what
    // arguments, not at an answer, so 0 will do for each.
    for (const char* quiet : {"func_800322A8", "func_80063BC8", "func_80053AA4", "func_80039820",
                              "func_80042314", "func_80031824", "func_8001E6C0", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The START poll. The lambda captures this and reads the member at call time, so a test can
    // change the answer between two calls of a routine.
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return start; });
    // 0 means the camera has come to rest. Step 21 would therefore speak its line at once and step
    // 29 can end the scene without a waiting frame, which the skip test relies on.
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    // The amount still to turn: nonzero keeps an actor in its turning step, and 0 means it faces
    // its goal and may go on.
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    // The actors' steps wait on or raise these flags, so they begin off and a test turns on only
    // the ones it needs. A leftover 1560 would make the partner free itself on its first call, and
    // a leftover 32 would let it leave early.
    for (uint32_t n : {32u, 1551u, 1553u, 1554u, 1555u, 1556u, 1557u, 1560u}) set_flag(n, false);
  }
  uint32_t start = 0, turn = 0;
};

// START is ignored up to step 20; from step 21 it sets 1560 and 32, closes
// window 0 and ends the scene in the same frame; B is gone the next.
TEST_F(St04SceneCastTest, StartSkipsTheSceneOnlyAfterStep20) {
  // This test follows one path through several calls and checks its outcome only; the exact calls
  // and writes of each step belong to the two frame tables below.
  calls_not_stated("each step's calls are stated by TheLeadPlaysStepByStep and "
                   "ThePartnerPlaysStepByStep");
  effects_not_stated("each step's writes are stated by TheLeadPlaysStepByStep and "
                     "ThePartnerPlaysStepByStep");
  start = 1;
  // Step 20 is the last one that does not poll START. With START already held, the first call must
  // still place the camera and move on to 21, and only the second call may skip.
  poke8(kA + 8, 20);
  call(kLead, kA);
  EXPECT_EQ(peek8(kA + 8), 21u) << "the camera step ran, no skip";
  EXPECT_FALSE(flag(1560));
  // Positions are 16.16 fixed point, so -3560 is stored as 0xF2180000. The cast comes first so
  // that the shift works on an unsigned value.
  EXPECT_EQ(peek32(0x800BC740), uint32_t(-3560) << 16);
  EXPECT_EQ(peek32(0x800BC774), 384u << 16);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);

  // Both bytes start at values other than the expected ones, so the checks below prove real
  // writes: the mode goes from 3 to 1, and the player's byte gains bit 0x02, from 1 to 3.
  poke8(0x800A395C, 3);
  poke8(kPlayer, 1);
  call(kLead, kA);
  EXPECT_TRUE(flag(1560));
  EXPECT_TRUE(flag(32));
  ASSERT_EQ(calls_of("func_80053AA4").size(), 1u);
  EXPECT_EQ(calls_of("func_80053AA4")[0].args[0], 0u);
  // The skip jumps to step 29 and that step's ending runs in the same call. The step byte stays at
  // 29 because the ending releases the work instead of advancing.
  EXPECT_EQ(peek8(kA + 8), 29u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty()) << "no line 72 after the skip";
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(calls_of("func_80039820").size(), 1u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kPlayer), 3u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kA);

  // In step 22 the partner would normally wait for flag 1555. Flag 1560, raised by the lead's skip
  // above, is tested before the step and sends it to 26 with its work released.
  poke8(kB + 8, 22);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 26u);
  // The count is cumulative: one release for A and one for B.
  EXPECT_EQ(calls_of("func_80031824").size(), 2u);
}

// B's lines end before A leaves: B waits in step 24 until flag 32, then
// turns to its exit and walks.
TEST_F(St04SceneCastTest, ThePartnerWalksOnlyAfterTheLeadLeaves) {
  calls_not_stated("each step's calls are stated by ThePartnerPlaysStepByStep");
  effects_not_stated("each step's writes are stated by ThePartnerPlaysStepByStep");
  set_flag(1551, true);
  // Step 1 is entered directly, past the set-up. With flag 1551 on, a single call stores the exit
  // point at +196 and +200, places the player and jumps to step 20.
  poke8(kB + 8, 1);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 20u);
  EXPECT_EQ(int16_t(peek16(kB + 196)), -3456);
  EXPECT_EQ(peek16(kB + 200), 4381u);
  // The player's position is kept twice, as 16.16 words from +1064 and as halfwords from +1080.
  // This reads the first word of one form and the third coordinate of the other.
  EXPECT_EQ(peek32(0x800B55D8), uint32_t(-3600) << 16);
  EXPECT_EQ(peek16(0x800B55EC), 3600u);
  poke8(kB + 8, 24);
  // Two calls show that step 24 really holds while flag 32 is off, rather than merely taking one
  // extra frame.
  call(kPartner, kB);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 24u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "no turn before flag 32";
  set_flag(32, true);
  // Any nonzero remainder would do. The flag is now on, so it is the unfinished turn alone that
  // keeps B in step 24.
  turn = 8;
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 24u);
  turn = 0;
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 25u);
  // Facing the exit sets +68 to 320 and starts animation 2 in the same call that moves on to step
  // 25.
  EXPECT_EQ(peek16(kB + 68), 320u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[1], 2u);
}

// Adds nothing to the shared actor fixture; it gives the two frame tables a suite of their own,
// run on that fixture's work and player.
class St04SceneCastFramesTest : public st04_actor_fixture::ActorTest {};
using st04_actor_fixture::kWork;

// The lead frame by frame: each wait on both sides, its calls and writes.
TEST_F(St04SceneCastFramesTest, TheLeadPlaysStepByStep) {
  // From step 21 on the lead polls START before anything else, so this call opens each of those
  // rows, even step 30, which does nothing more. Steps 0 to 20 lack it, even where START is held.
  const port_test::expected_call skip{"func_8001DE84"};
  const port_test::expected_call camera{"func_8003A13C"};
  // The calls of the scene's ending, shared by the normal finish and the START skip. The camera
  // check comes first, since a moving camera postpones the rest, and the release of the work comes
  // last.
  const auto end_calls = [] {
    return std::vector<port_test::expected_call>{{"func_8003A13C"},
                                                 {"func_80039820"},
                                                 {"func_80042314", {st04_actor_fixture::kPlayer}},
                                                 release()};
  };
  // The first list is taken by value, so the append changes a copy and the caller's list stays as
  // it was.
  const auto with = [](std::vector<port_test::expected_call> a,
                       const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Each row sets the step and its inputs, then states the calls in order, the step afterwards and
  // the writes as offset, size and value. The counter at +10 is lowered before it is tested: 5
  // becomes 4 and stays, while 1 runs out and moves on. So the 60 set for step 27 gives 59 walking
  // calls, and the 60th hides the actor and loads 30. A turn of 200 that ends at 104 has passed
  // the angle's wrap point.
  run_frames(kLead, {
      {.what = "step 0: the set-up", .state = 0, .start = true, .calls = setup_calls(),
       .next = 1, .writes = setup_writes(0), .work_bits = {{0, 0x02, 0}}},
      {.what = "step 1 waits for flag 1551", .state = 1, .calls = {test(1551)}, .next = 1},
      {.what = "step 1: the exit point", .state = 1, .flags = {1551}, .calls = {test(1551)},
       .next = 20, .writes = {{196, 2, uint16_t(-3256)}, {198, 2, 0xFFFF}, {200, 2, 4381}}},
      {.what = "step 20: the scene camera, the player turned", .state = 20, .start = true,
       .turn_by = 200,
       .calls = {{"func_8001E6C0", {0, 0, 0}},
                 {"func_80031BEC", {st04_actor_fixture::kPlayerPos, kWork + 20, 3000, 2048}}},
       .next = 21, .player = {{1096, 1, 48}, {1090, 2, 104}},
       // The event camera's eye and view, in 16.16.
       .areas = {{0x800BC740, 12, {{0, 4, uint32_t(-3560) << 16}, {4, 4, uint32_t(-200) << 16},
                                   {8, 4, 3035u << 16}}},
                 {0x800BC770, 12, {{0, 4, 0}, {4, 4, 384u << 16}, {8, 4, 512u << 16}}}},
       .also = [&] {
         EXPECT_EQ(words(0x800BC740, 3),
                   (std::vector<uint32_t>{uint32_t(-3560) << 16, uint32_t(-200) << 16,
                                          3035u << 16}));
         EXPECT_EQ(words(0x800BC770, 3), (std::vector<uint32_t>{0, 384u << 16, 512u << 16}));
       }},
      {.what = "step 21 waits for the camera", .state = 21, .moving = true,
       .calls = {skip, camera}, .next = 21},
      {.what = "step 21: line 72", .state = 21, .calls = {skip, camera, line(2, 72), anim(8)},
       .next = 22, .writes = {{9, 1, 1}}},
      {.what = "step 22 waits for the line", .state = 22, .talking = true, .calls = {skip},
       .next = 22},
      {.what = "step 22", .state = 22, .calls = {skip, on(1553)}, .next = 23},
      {.what = "step 23 waits for flag 1557", .state = 23, .calls = {skip, test(1557)},
       .next = 23},
      {.what = "step 23: line 77", .state = 23, .flags = {1557},
       .calls = {skip, test(1557), line(2, 77), anim(8)}, .next = 24, .writes = {{9, 1, 1}}},
      {.what = "step 24 waits for the line", .state = 24, .talking = true, .calls = {skip},
       .next = 24},
      {.what = "step 24", .state = 24, .calls = {skip}, .next = 25},
      {.what = "step 25 turns to the exit, wrapped", .state = 25, .turn_by = 200,
       .calls = {skip, turn_to(kWork + 196)}, .next = 25, .writes = {{86, 2, 104}}},
      {.what = "step 25 faces the exit", .state = 25,
       .calls = {skip, turn_to(kWork + 196), on(32)}, .next = 26,
       .writes = {{10, 1, 20}, {68, 2, 320}}},
      {.what = "step 26 pauses", .state = 26, .count = 5, .calls = {skip}, .next = 26,
       .writes = {{10, 1, 4}}},
      {.what = "step 26 starts the walk", .state = 26, .count = 1, .calls = {skip, anim(2)},
       .next = 27, .writes = {{9, 1, 0}, {10, 1, 60}}},
      {.what = "step 27 walks on frame 10", .state = 27, .count = 5, .frame = 10,
       .calls = {skip, walk(), footstep()}, .next = 27, .writes = {{10, 1, 4}}},
      {.what = "step 27 walks on frame 3", .state = 27, .count = 5, .frame = 3,
       .calls = {skip, walk(), footstep()}, .next = 27, .writes = {{10, 1, 4}}},
      {.what = "step 27 walks on frame 4", .state = 27, .count = 2, .frame = 4,
       .calls = {skip, walk()}, .next = 27, .writes = {{10, 1, 1}}},
      {.what = "step 27 ends the walk hidden", .state = 27, .count = 1, .frame = 10,
       .calls = {skip}, .next = 28, .writes = {{10, 1, 30}}, .work_bits = {{0, 0, 0x02}}},
      {.what = "step 28 waits", .state = 28, .count = 2, .calls = {skip}, .next = 28,
       .writes = {{10, 1, 1}}},
      {.what = "step 28", .state = 28, .count = 1, .calls = {skip}, .next = 29,
       .writes = {{10, 1, 0}}},
      {.what = "step 29 waits for the camera", .state = 29, .moving = true,
       .calls = {skip, camera}, .next = 29},
      {.what = "step 29 hands back camera and player", .state = 29,
       .calls = with({skip}, end_calls()), .next = 29, .player_bits = {{0, 0x02, 0}},
       .areas = {camera_mode_back()},
       .also = [&] { EXPECT_EQ(peek8(st04_actor_fixture::kCameraMode), 1u); }},
      {.what = "START at step 23 ends the scene at once", .state = 23, .start = true,
       .calls = with({skip, on(1560), on(32), {"func_80053AA4", {0}}}, end_calls()),
       .next = 29, .player_bits = {{0, 0x02, 0}}, .areas = {camera_mode_back()}},
      {.what = "step 30 does nothing", .state = 30, .calls = {skip}, .next = 30},
  });
}

// The partner frame by frame; flag 1560 frees it in any step.
TEST_F(St04SceneCastFramesTest, ThePartnerPlaysStepByStep) {
  // The partner tests flag 1560 first in every step, set-up included, so a skip by the lead
  // reaches it wherever it stands.
  const port_test::expected_call skipped = test(1560);
  run_frames(kPartner, {
      {.what = "step 0: the set-up", .state = 0, .calls = then({skipped}, setup_calls()),
       .next = 1, .writes = setup_writes(0), .work_bits = {{0, 0x02, 0}}},
      {.what = "skipped", .state = 22, .flags = {1560}, .calls = {skipped, release()},
       .next = 26},
      {.what = "step 1 waits for flag 1551", .state = 1, .calls = {skipped, test(1551)},
       .next = 1},
      {.what = "step 1 places the player", .state = 1, .flags = {1551},
       .calls = {skipped, test(1551)}, .next = 20,
       .writes = {{196, 2, uint16_t(-3456)}, {198, 2, 0xFFFF}, {200, 2, 4381}},
       .player = {{1064, 4, uint32_t(-3600) << 16}, {1068, 4, 0xFFFF0000u},
                  {1072, 4, 3600u << 16}, {1080, 2, uint16_t(-3600)}, {1082, 2, 0xFFFF},
                  {1084, 2, 3600}}},
      {.what = "step 20 waits for flag 1553", .state = 20, .calls = {skipped, test(1553)},
       .next = 20},
      {.what = "step 20: line 73", .state = 20, .flags = {1553},
       .calls = {skipped, test(1553), line(2, 73), anim(8)}, .next = 21,
       .writes = {{9, 1, 1}}},
      {.what = "step 21 waits for the line", .state = 21, .talking = true, .calls = {skipped},
       .next = 21},
      {.what = "step 21", .state = 21, .calls = {skipped, on(1554)}, .next = 22},
      {.what = "step 22 waits for flag 1555", .state = 22, .calls = {skipped, test(1555)},
       .next = 22},
      {.what = "step 22: line 75", .state = 22, .flags = {1555},
       .calls = {skipped, test(1555), line(2, 75), anim(8)}, .next = 23,
       .writes = {{9, 1, 1}}},
      {.what = "step 23 waits for the line", .state = 23, .talking = true, .calls = {skipped},
       .next = 23},
      {.what = "step 23", .state = 23, .calls = {skipped, on(1556)}, .next = 24},
      {.what = "step 24 waits for flag 32", .state = 24, .calls = {skipped, test(32)},
       .next = 24},
      {.what = "step 24 turns, wrapped", .state = 24, .flags = {32}, .turn_by = 200,
       .calls = {skipped, test(32), turn_to(kWork + 196)}, .next = 24,
       .writes = {{86, 2, 104}}},
      {.what = "step 24 faces the exit", .state = 24, .flags = {32},
       .calls = {skipped, test(32), turn_to(kWork + 196), anim(2)}, .next = 25,
       .writes = {{9, 1, 1}, {10, 1, 40}, {68, 2, 320}}},
      {.what = "step 25 walks on frame 3", .state = 25, .count = 5, .frame = 3,
       .calls = {skipped, walk(), footstep()}, .next = 25, .writes = {{10, 1, 4}}},
      {.what = "step 25 walks on frame 9", .state = 25, .count = 2, .frame = 9,
       .calls = {skipped, walk()}, .next = 25, .writes = {{10, 1, 1}}},
      {.what = "step 25's end", .state = 25, .count = 1, .frame = 3, .calls = {skipped},
       .next = 26, .writes = {{10, 1, 0}}},
      {.what = "step 26 frees the work", .state = 26, .calls = {skipped, release()}, .next = 26},
      {.what = "step 27 does nothing", .state = 27, .calls = {skipped}, .next = 27},
  });
}

}  // namespace st04_scene_cast_test
