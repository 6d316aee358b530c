// Stage 04's talking townsman and the approach scene's townsman: the line
// by progress step and flags, the talk's order, the two scene paths, the
// release on flag 1560 and the walk's footsteps.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st04/st04_actor_fixture.h"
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
    // The talks hold the player and keep the talk point in the stage's
    // three-word table.
    also_writes(0x800B51B0, 1524);
    also_writes(0x80111D50, 12);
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
    const auto has = [&](uint32_t n) {
      for (uint32_t f : c.flags)
        if (f == n) return true;
      return false;
    };
    // Step 0 asks 32, then 1550; step 3 asks 529, then 523 (and turns 524
    // on); any other step asks nothing.
    std::vector<port_test::expected_call> calls;
    if (c.progress == 0) {
      calls.push_back({"Sce_flag_test", {32}});
      if (!has(32)) calls.push_back({"Sce_flag_test", {1550}});
    } else if (c.progress == 3) {
      calls.push_back({"Sce_flag_test", {529}});
      if (!has(529)) calls.push_back({"Sce_flag_test", {523}});
      if (!has(529) && has(523)) calls.push_back({"Sce_flag_on", {524}});
    }
    expect_calls(calls);
    expect_effect(kWork, {});
    EXPECT_EQ(call(kMessage, kWork), c.message);
    EXPECT_EQ(flag(524), c.sets_524);
    if (c.sets_524) {
      expect_calls(calls);
      EXPECT_EQ(call(kMessage, kWork), 32u) << "again while 529 is clear";
    }
  }
}

// State 2: no line while turning or while the camera moves; then the line
// with flags 3 in window 0; the camera comes back after the request ends.
TEST_F(St04TownsmenTest, TheTownsmanSpeaksOnlyAfterTurningAndTheCamera) {
  fill_pattern(kWork, 960);
  poke8(kWork + 8, 2);
  poke16(kWork + 86, 0x8033);  // a heading with bits above the twelve
  poke16(kWork + 100, 40);
  poke8(kProgress, 0);
  turn = 16;
  const port_test::expected_call body{"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}};
  const auto turning = [&](uint32_t heading) {
    return port_test::expected_call{"func_80031BEC", {kWork + 20, 0x800B51C4, heading, 40}};
  };
  expect_calls({turning(0xFFFF8033u), body});
  expect_effect(kWork, {{86, 2, 0x0043}});
  call(kTownsman, kWork);
  turn = 0;
  camera_moving = 1;
  expect_calls({turning(0x43), {"func_8003A13C"}, body});
  expect_effect(kWork, {});
  call(kTownsman, kWork);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  EXPECT_EQ(peek8(kWork + 8), 2u);
  camera_moving = 0;
  // The line of progress step 0 with flags 32 and 1550 clear: 62.
  expect_calls({turning(0x43), {"func_8003A13C"}, {"Sce_flag_test", {32}},
                {"Sce_flag_test", {1550}}, {"func_80063BC8", {kWork + 20, 3, 0, 62}},
                {"func_800322A8", {kWork, 8, 0}}, body});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  call(kTownsman, kWork);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const auto req = calls_of("func_80063BC8")[0];
  EXPECT_EQ(req.args[0], kWork + 20);
  EXPECT_EQ(req.args[1], 3u);
  EXPECT_EQ(req.args[3], 62u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTalkReq, 1);
  expect_calls({body});
  expect_effect(kWork, {});
  call(kTownsman, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTalkReq, 0);
  expect_calls({{"func_80039E18"}, body});
  expect_effect(kWork, {{8, 1, 4}});
  call(kTownsman, kWork);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  poke8(kPlayer + 189, 0xFF);
  poke8(kPlayer, 0);
  expect_calls({{"func_8003A13C"}, body});
  expect_effect(kWork, {{8, 1, 1}});
  // The talk over: the player drawn again, its talk flag 0x40 cleared.
  expect_effect(kPlayer, 1524, {{0, 1, 2}, {189, 1, 0xBF}});
  call(kTownsman, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(peek8(kPlayer), 2u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 6u) << "a solid body every call";
}

// Flags 1551 and 1552 together take the flag-1552 path; 1551 alone sets
// the goal and waits in state 20 for flag 1554.
TEST_F(St04TownsmenTest, TheSceneTownsmanPicksItsPathByFlag) {
  fill_pattern(kWork, 960);
  poke8(kWork + 8, 1);
  set_flag(1551, true);
  set_flag(1552, true);
  poke8(kPlayer, 3);
  poke32(0x800A396C, 0x321);  // the camera word the aim passes on
  // The heading from P (a point on the stack) to him is 0 here: the camera
  // looks from 2048; P and the talk point T are the routine's own locals.
  expect_calls({{"Sce_flag_test", {1560}}, {"Sce_flag_test", {1552}},
                {"func_80031198", {port_test::any_word, kWork + 20}},
                {"func_80039FAC", {port_test::any_word, 256, 2048, 0x321}}});
  expect_effect(kWork, {{8, 1, 10}});
  expect_effect(kPlayer, 1524, {{0, 1, 1}});  // not drawn while the camera looks at him
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 10u);
  EXPECT_EQ(calls_of("func_80039FAC").size(), 1u);
  EXPECT_EQ(peek8(kPlayer), 1u);

  set_flag(1552, false);
  poke8(kWork + 8, 1);
  expect_calls({{"Sce_flag_test", {1560}}, {"Sce_flag_test", {1552}}, {"Sce_flag_test", {1551}}});
  expect_effect(kWork, {{8, 1, 20}, {196, 4, uint32_t(-3712)}, {200, 2, 4381}});
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 20u);
  EXPECT_EQ(peek32(kWork + 196), uint32_t(-3712));
  EXPECT_EQ(peek16(kWork + 200), 4381u);
  expect_calls({{"Sce_flag_test", {1560}}, {"Sce_flag_test", {1554}}});
  expect_effect(kWork, {});
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 20u) << "waits for flag 1554";
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  set_flag(1554, true);
  expect_calls({{"Sce_flag_test", {1560}}, {"Sce_flag_test", {1554}},
                {"func_80063BC8", {kWork + 20, 2, 0, 74}}, {"func_800322A8", {kWork, 8, 0}}});
  expect_effect(kWork, {{8, 1, 21}, {9, 1, 1}});
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 21u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 74u);
  poke8(kTalkReq, 0);
  expect_calls({{"Sce_flag_test", {1560}}, {"Sce_flag_on", {1555}}});
  expect_effect(kWork, {{8, 1, 22}});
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
    SCOPED_TRACE(i);
    poke8(kWork + 164, frames[i % 4]);
    const uint8_t k = uint8_t(40 - i);
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {1560}}};
    if (k != 1) {
      calls.push_back({"func_8002FEA4", {kWork, uint32_t(peek_s16(kWork + 68)), 0, 0}});
      if (frames[i % 4] == 3 || frames[i % 4] == 10) calls.push_back({"Sound_call2", {268, kWork + 20}});
    }
    expect_calls(calls);
    expect_effect(kWork, k == 1 ? std::vector<field_value>{{10, 1, 0}, {8, 1, 26}}
                                : std::vector<field_value>{{10, 1, uint32_t(k - 1)}});
    call(kSceneActor, kWork);
    moves = int(calls_of("func_8002FEA4").size());
  }
  EXPECT_EQ(moves, 39);
  EXPECT_EQ(sounds.size(), 20u);
  for (uint32_t s : sounds) EXPECT_EQ(s, 268u);
  EXPECT_EQ(peek8(kWork + 8), 26u);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  // The release is scripted here: it leaves the work as it was.
  expect_calls({{"Sce_flag_test", {1560}}, {"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(kSceneActor, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);

  poke8(kWork + 8, 25);
  poke8(kWork + 10, 20);
  set_flag(1560, true);
  expect_calls({{"Sce_flag_test", {1560}}, {"func_80031824", {kWork}}});
  expect_effect(kWork, {{8, 1, 26}});
  call(kSceneActor, kWork);
  EXPECT_EQ(peek8(kWork + 8), 26u);
  EXPECT_EQ(calls_of("func_80031824").size(), 2u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 39u) << "no walk in that call";
}

class St04TownsmenFramesTest : public st04_actor_fixture::ActorTest {
 protected:
  St04TownsmenFramesTest() {
    answer_import("func_80031198", [this](const port_test::import_call& c) {
      from_point = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
      return heading_to;
    });
    answer_import("func_80039FAC", [this](const port_test::import_call& c) {
      camera_point = words(c.args[0], 3);
      return 0u;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      turned_to = {peek16(c.args[1]), peek16(c.args[1] + 2), peek16(c.args[1] + 4)};
      return turn;
    });
  }
  std::vector<uint32_t> from_point, camera_point, turned_to;
};

// The scene townsman frame by frame: flag 1560 frees him in any state; the
// flag-1552 path with the camera on his talk point and message 78, the
// flag-1551 path with lines 74 and 76 and the walk away.
TEST_F(St04TownsmenFramesTest, TheSceneTownsmanPlaysStepByStep) {
  using st04_actor_fixture::kWork;
  const port_test::expected_call gone = test(1560);
  const port_test::expected_call camera{"func_8003A13C"};
  const auto talk_point = [&] {
    put_halves(kWork + 384, {-1111, -222, 3333});
    poke32(0x800A396C, 0x12345);
    heading_to = 0x300;
  };
  const std::vector<uint32_t> q = {uint16_t(-3600), 0xFFFF, 4300};
  run_frames(kSceneActor, {
      {.what = "state 0: the set-up", .state = 0, .calls = then({gone}, setup_calls()),
       .next = 1, .writes = setup_writes(0x8010C9D0), .work_bits = {{0, 0x02, 0}}},
      {.what = "flag 1560", .state = 22, .flags = {1560}, .calls = {gone, release()}, .next = 26},
      {.what = "state 1 waits", .state = 1, .calls = {gone, test(1552), test(1551)}, .next = 1},
      {.what = "state 1 with flag 1552 (and 1551): the camera on the talk point", .state = 1,
       .flags = {1551, 1552},
       .calls = {gone, test(1552), {"func_80031198", {port_test::any_word, kWork + 20}},
                 {"func_80039FAC", {port_test::any_word, 256, 0x300 + 2048, 0x12345}}},
       .next = 10, .player_bits = {{0, 0, 0x02}}, .seed = talk_point,
       .also = [&] {
         EXPECT_EQ(from_point, (std::vector<uint32_t>{uint16_t(-3600), 0xFFFF, 3600}));
         EXPECT_EQ(camera_point,
                   (std::vector<uint32_t>{uint32_t(-1111), uint32_t(-254), 3333}));
       }},
      {.what = "state 1 with flag 1551: the goal", .state = 1, .flags = {1551},
       .calls = {gone, test(1552), test(1551)}, .next = 20,
       .writes = {{196, 4, uint32_t(-3712)}, {200, 2, 4381}}},
      {.what = "state 10 turns toward Q", .state = 10, .turn_by = 200,
       .calls = {gone, {"func_80031BEC", {kWork + 20, port_test::any_word, 4000, 96}}},
       .next = 10, .writes = {{86, 2, 104}}, .also = [&] { EXPECT_EQ(turned_to, q); }},
      {.what = "state 10 faces Q, the camera moving", .state = 10, .moving = true,
       .calls = {gone, {"func_80031BEC", {kWork + 20, port_test::any_word, 4000, 96}}, camera},
       .next = 10},
      {.what = "state 10: message 78, the player placed", .state = 10,
       .calls = {gone, {"func_80031BEC", {kWork + 20, port_test::any_word, 4000, 96}}, camera,
                 {"MojiTaskExec2", {0, 78}}, anim(8)},
       .next = 11, .writes = {{9, 1, 1}},
       .player = {{1080, 2, uint16_t(-3600)}, {1082, 2, 0xFFFF}, {1084, 2, 3600},
                  {1064, 4, 0xF1F00000u}, {1068, 4, 0xFFFF0000u}, {1072, 4, 0x0E100000u},
                  {388, 4, 0}}},
      {.what = "state 11 waits for the window", .state = 11, .calls = {gone}, .next = 11,
       .seed = [&] { poke8(st04_actor_fixture::kWindowByte, 0x08); }},
      {.what = "state 11: the camera back", .state = 11, .calls = {gone, {"func_80039E18"}},
       .next = 12, .player_bits = {{0, 0x02, 0}},
       .seed = [&] { poke8(st04_actor_fixture::kWindowByte, 0xF7); }},
      {.what = "state 12 turns toward its goal", .state = 12, .turn_by = uint32_t(-96),
       .calls = {gone, turn_to(kWork + 196)}, .next = 12, .writes = {{86, 2, 3904}}},
      {.what = "state 12 faces the goal: the player free", .state = 12,
       .calls = {gone, turn_to(kWork + 196), camera,
                 {"func_80042314", {st04_actor_fixture::kPlayer}}, off(1552), on(1550)},
       .next = 1},
      {.what = "state 20 waits for flag 1554", .state = 20, .calls = {gone, test(1554)},
       .next = 20},
      {.what = "state 20: line 74", .state = 20, .flags = {1554},
       .calls = {gone, test(1554), line(2, 74), anim(8)}, .next = 21, .writes = {{9, 1, 1}}},
      {.what = "state 21 waits for the line", .state = 21, .talking = true, .calls = {gone},
       .next = 21},
      {.what = "state 21", .state = 21, .calls = {gone, on(1555)}, .next = 22},
      {.what = "state 22 waits for flag 1556", .state = 22, .calls = {gone, test(1556)},
       .next = 22},
      {.what = "state 22: line 76", .state = 22, .flags = {1556},
       .calls = {gone, test(1556), line(2, 76), anim(8)}, .next = 23, .writes = {{9, 1, 1}}},
      {.what = "state 23", .state = 23, .calls = {gone, on(1557)}, .next = 24},
      {.what = "state 24 waits for flag 32", .state = 24, .calls = {gone, test(32)}, .next = 24},
      {.what = "state 24 turns", .state = 24, .flags = {32}, .turn_by = 200,
       .calls = {gone, test(32), turn_to(kWork + 196)}, .next = 24, .writes = {{86, 2, 104}}},
      {.what = "state 24 faces the goal", .state = 24, .flags = {32},
       .calls = {gone, test(32), turn_to(kWork + 196), anim(2)}, .next = 25,
       .writes = {{9, 1, 1}, {10, 1, 40}, {68, 2, 320}}},
      {.what = "state 25 walks", .state = 25, .count = 5, .frame = 10,
       .calls = {gone, walk(), footstep()}, .next = 25, .writes = {{10, 1, 4}}},
      {.what = "state 25's end", .state = 25, .count = 1, .frame = 10, .calls = {gone},
       .next = 26, .writes = {{10, 1, 0}}},
      {.what = "state 26 frees the work", .state = 26, .calls = {gone, release()}, .next = 26},
      {.what = "state 27 does nothing", .state = 27, .calls = {gone}, .next = 27},
  });
}

// The talking townsman's start-up and its later states: his solid body
// every frame.
TEST_F(St04TownsmenFramesTest, TheTownsmanStartsUpAndKeepsItsBody) {
  using st04_actor_fixture::kWork;
  const port_test::expected_call body{"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}};
  run_frames(kTownsman, {
      {.what = "state 0", .state = 0, .calls = then(setup_calls(), {body}), .next = 1,
       .writes = setup_writes(0x8010C98C), .work_bits = {{0, 0x02, 0}}},
      {.what = "state 2 turns to the player", .state = 2, .turn_by = 200,
       .calls = {turn_to(st04_actor_fixture::kPlayerPos), body}, .next = 2,
       .writes = {{86, 2, 104}}},
      {.what = "state 2 waits for the camera", .state = 2, .moving = true,
       .calls = {turn_to(st04_actor_fixture::kPlayerPos), {"func_8003A13C"}, body}, .next = 2},
      {.what = "state 2 speaks his line", .state = 2,
       .calls = {turn_to(st04_actor_fixture::kPlayerPos), {"func_8003A13C"}, line(3, 0), anim(8),
                 body},
       .next = 3, .writes = {{9, 1, 0}},
       .seed = [&] { poke8(kProgress, 1); }},
      {.what = "state 5", .state = 5, .calls = {body}, .next = 5},
  });
}

// Addressed, the townsman starts his talk (state 2); otherwise he waits.
TEST_F(St04TownsmenFramesTest, TheTownsmanTalksOnlyWhenAddressed) {
  using st04_actor_fixture::kWork;
  for (const bool addressed : {false, true}) {
    SCOPED_TRACE(addressed);
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 1);
    poke32(st04_actor_fixture::kTalkTarget, addressed ? kWork : 0);
    poke32(0x800A396C, 0x321);  // the camera word the aim passes on
    std::vector<port_test::expected_call> calls;
    if (addressed)
      // The talk start: the turn step from the angle to the player (limit
      // 2048), the heading from the player, the camera aimed at the talk
      // point from the far side.
      calls = {{"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(peek_s16(kWork + 86)), 2048}},
               {"func_80031198", {0x800B51C4, kWork + 20}},
               {"func_80039FAC", {0x80111D50, 256, 2048, 0x321}}};
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}});
    expect_calls(calls);
    // The turn answered is 0 here: the step +100 is 0.
    expect_effect(kWork, addressed ? std::vector<field_value>{{8, 1, 2}, {100, 2, 0}}
                                   : std::vector<field_value>{});
    if (addressed) {
      // The talk taken up: the target cleared, the player hidden and marked
      // in conversation; the talk point 32 above his part point, in words.
      const auto half = [&](uint32_t at, int32_t by) {
        return uint32_t(int32_t(int16_t(peek16(kWork + at))) + by);
      };
      expect_effect(kPlayer, 1524,
                    {{0, 1, peek8(kPlayer) & ~0x02u}, {189, 1, peek8(kPlayer + 189) | 0x40}, {388, 4, 0}});
      expect_effect(0x80111D50, 12, {{0, 4, half(384, 0)}, {4, 4, half(386, -32)}, {8, 4, half(388, 0)}});
    }
    call(kTownsman, kWork);
    EXPECT_EQ(peek8(kWork + 8), addressed ? 2u : 1u);
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
    import_calls.clear();
  }
}

}  // namespace st04_townsmen_test
