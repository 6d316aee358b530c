// q5_st05's scripted walk scene: its dispatcher and set-up, the skip in
// each part, the wait for the drive, part 1's scripted buttons and the
// cast's path, the expression channels and part 2's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_event_scene.h"

namespace st05_walk_test {

constexpr uint32_t kDispatch = 0x80102A6C;
constexpr uint32_t kPlay = 0x80102BDC;
constexpr uint32_t kEnd = 0x80102E3C;
constexpr uint32_t kPlayerSteps = 0x8010301C;
constexpr uint32_t kCastSteps = 0x801032A0;
constexpr uint32_t kExprStart = 0x80103768;
constexpr uint32_t kExprStep = 0x801037CC;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCast0 = 0x8009F108;
constexpr uint32_t kCast1 = 0x8009F108 + 960;
constexpr uint32_t kPad = 0x800C0F96;
constexpr uint32_t kExpr = 0x80137E00;

class St05WalkTest : public st05_stage::St05EventSceneTest {
 protected:
  St05WalkTest() : St05EventSceneTest() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    scripted_pad_written();
    also_writes(0x80137E00, 20);  // the expression channel record
    for (const char* quiet :
         {"func_8001D494", "func_8001EC0C", "func_8001F070", "func_8001F1DC", "func_8001E6C0",
          "func_8001EAE8", "func_80031824", "func_80042314", "func_80039820", "func_8005D7C0",
          "Obj_work_flag_change", "func_8001D58C", "func_8003697C", "func_80031988"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84",
                  [this](const port_test::import_call&) { return skip ? 1u : 0u; });
    answer_import("func_8001D878",
                  [this](const port_test::import_call&) { return reading ? 1u : 0u; });
    answer_import("func_80048E6C",
                  [this](const port_test::import_call&) { return uint32_t(ground); });
    poke32(kEv + 36, kCast0);
    poke32(kEv + 40, kCast1);
    also_writes_works_listed(kEv + 36, 8);  // the walk directs the event's cast
    for (uint32_t cast : {kCast0, kCast1}) as_allocated(cast, true);
  }
  void state(uint32_t s, uint32_t sub) {
    poke8(kEv + 4, s);
    poke8(kEv + 5, sub);
  }
  void at(int32_t q) { poke32(kEv + 16, uint32_t(q)); }
  // Cast member 0 placed at (x, y, z): its whole-unit and 16.16 position.
  static std::vector<field_value> cast_placed(int32_t x, int32_t y, int32_t z) {
    return {{20, 2, uint16_t(x)},       {22, 2, uint16_t(y)},       {24, 2, uint16_t(z)},
            {28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16}};
  }
  // The expression record after a step: each channel's current, previous
  // value and index; the lists as they were.
  void expect_channels(int32_t cur1, int32_t prev1, uint32_t idx1, int32_t cur2, int32_t prev2,
                       uint32_t idx2) {
    expect_effect(kExpr, 20, {{0, 2, uint16_t(cur1)}, {2, 2, uint16_t(prev1)}, {4, 2, idx1},
                              {6, 2, uint16_t(cur2)}, {8, 2, uint16_t(prev2)}, {10, 2, idx2}});
  }
  const port_test::expected_call reading_asked{"func_8001D878"};

  bool skip = false, reading = false;
  int32_t ground = 0;
};

// The dispatcher runs the state of +4 from the stage's table; the set-up
// empties the second 268-byte pool and places the player.
TEST_F(St05WalkTest, TheDispatcherRunsTheSetUp) {
  put_words(0x8012EF08, {0x80102AA8, 0x80102BDC, 0x80102E3C});
  // The set-up by address from the state table; it frees the pool, holds
  // the player and starts part 1's script in the same frame: the player
  // scripted at (1024, -1, 6400) facing 2048, part 1's camera path.
  expect_player(merged({player_placed(1024, -1, 6400, 2048), {{8, 1, 3}, {9, 1, 1}, {1096, 1, 0}}}));
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x8012EF50}});
  run(kDispatch, {{0x80102AA8u, {kEv}}},
      {{4, 1, 1}, {5, 1, 0}, {7, 1, 0}, {12, 4, 0}, {164, 4, 0x8012F144}});
  EXPECT_EQ(args_of("Obj_work_flag_change"), (std::vector<uint32_t>{8}));
  EXPECT_EQ(peek8(kEv + 4), 1u);
  EXPECT_EQ(peek32(kEv + 164), 0x8012F144u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012EF50u);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x04000000, 0xFFFF0000, 0x19000000}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
}

// A skip asked in sub-states 0 and 1 is dropped; one asked while the
// drive is awaited stays and ends the scene with mark 2 after the first
// frame of part 2's script; without the drive reading the event stays in
// sub-state 3.
TEST_F(St05WalkTest, ASkipBeforePart1IsDroppedAndOneDuringTheLoadEndsPart2) {
  state(1, 0);
  skip = true;
  expect_player({{9, 1, 1}});  // the player's sub-state on
  run(kPlay, {asked, path, timers}, {{5, 1, 1}, {6, 1, 1}});
  EXPECT_EQ(peek8(kEv + 6), 1u);
  skip = false;
  expect_player({{189, 1, 0x20}});  // the scripted pad on
  run(kPlay, {asked, {"func_8005D7C0"}, path, timers}, {{5, 1, 2}, {6, 1, 0}, {10, 2, 0}});
  EXPECT_EQ(peek8(kEv + 6), 0u) << "dropped";
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x20, 0x20u);

  state(1, 3);
  skip = true;
  for (int i = 0; i < 3; ++i) run(kPlay, {asked, reading_asked, path, timers}, {{6, 1, 1}});
  EXPECT_EQ(peek8(kEv + 5), 3u) << "the drive never reports reading";
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 5u) << "the camera path keeps running";
  skip = false;
  reading = true;
  poke8(kPlayer, 0xA7);  // shown: the load hides the player, the other bits kept
  // Part 2's start: the player at (-512, -1, 6400) facing 2368 with motion
  // 48, cast 0 at (-448, -1, 6520) facing 320, part 2's camera path.
  expect_player(merged({player_placed(-512, -1, 6400, 2368),
                        {{0, 1, 0xA5}, {8, 1, 3}, {9, 1, 1}, {1096, 1, 48}}}));
  expect_effect(kCast0, merged({cast_placed(-448, -1, 6520), {{84, 2, 0}, {86, 2, 320}, {88, 2, 0}}}));
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x8012F154}});
  run(kPlay, {asked, reading_asked, {"func_8001F1DC"}, path, timers},
      {{5, 1, 4}, {7, 1, 0}, {164, 4, 0x8012F3B8}});
  EXPECT_EQ(peek8(kPlayer), 0xA5u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kEv + 5), 4u);
  EXPECT_EQ(peek8(kEv + 6), 1u) << "kept";
  EXPECT_EQ(peek32(kEv + 164), 0x8012F3B8u);
  EXPECT_EQ(peek16(kCast0 + 20), 0xFE40u);
  EXPECT_EQ(peek16(kCast0 + 86), 320u);
  EXPECT_EQ(peek16(kPlayer + 1090), 2368u);

  poke8(kEv + 8, 0);
  poke32(kEv + 164, 0x80091000);
  put_words(0x80091000, {0xFFFF0000, 0x80095000});
  run(kPlay, {asked, {0x80095000u, {kEv}}, path, timers}, {{4, 1, 2}, {5, 1, 0}, {6, 1, 2}});
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095000}) << "the step runs first";
  EXPECT_EQ(peek8(kEv + 6), 2u);
  EXPECT_EQ(peek8(kEv + 4), 2u);

  // The end of a part 2 skip: the pools of mask 86 freed, the face reset,
  // then control back.
  poke32(0x8012F43C, 0x80092000);
  poke32(0x8012F448, 0x80092000);
  put_words(0x80092000, {0x00000005});
  // The face reset: sequence 0 restarted and stepped once (entry 1, 0).
  expect_effect(kExpr, 20, {{0, 2, 0}, {2, 2, 0}, {4, 2, 1}, {6, 2, 0}, {8, 2, 0}, {10, 2, 1},
                            {12, 4, 0x80092000}, {16, 4, 0x80092000}});
  expect_player({{360, 1, 0}, {361, 1, 0}});
  run(kEnd,
      {{"func_8003697C"}, {"Obj_work_flag_change", {86u, 128u}}, {"func_8001D494", {0u, 1u, 0u}}},
      {{5, 1, 1}});
  EXPECT_EQ(args_of("Obj_work_flag_change"), (std::vector<uint32_t>{86}));
  EXPECT_EQ(peek8(kPlayer + 360), 0u);
  poke8(kEv, 1);
  expect_effect(0x800A395A, 3, {{2, 1, 1}});  // the camera mode: follow
  run(kEnd, {{"func_80042314", {kPlayer}}, {"func_80039820"}}, {{0, 1, 0}});
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(args_of("func_80042314"), (std::vector<uint32_t>{kPlayer}));
}

// Part 1 runs the player's steps, then the cast's, and a skip asked there
// ends the scene; at the end of part 2's script the scene ends without its
// step; past sub-state 4 only the timers run.
TEST_F(St05WalkTest, PartOneRunsBothStepsAndASkipEndsIt) {
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped);
    import_calls.clear();
    state(1, 2);
    poke8(kEv + 10, 0);
    poke8(kEv + 11, 0);
    poke8(kEv + 6, 0);
    at(60);
    poke16(kPad, 0x1234);
    skip = skipped;
    std::vector<field_value> writes{{10, 1, 1}, {11, 1, 1}};
    if (skipped) writes.insert(writes.end(), {{4, 1, 2}, {5, 1, 0}, {6, 1, 1}});
    expect_effect(kPad, 2, {{0, 2, 0}});  // the player's steps clear the pad first
    run(kPlay, {asked, {"func_8001EAE8", {0x8012EF14}}, path, timers}, writes);
    EXPECT_EQ(peek16(kPad), 0u) << "the player's steps ran";
    EXPECT_EQ(peek8(kEv + 10), 1u);
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012EF14}) << "and the cast's";
    EXPECT_EQ(peek8(kEv + 11), 1u);
    const std::vector<uint8_t> states = skipped ? std::vector<uint8_t>{2, 0}
                                                : std::vector<uint8_t>{1, 2};
    EXPECT_EQ(bytes(kEv + 4, 2), states);
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  }
  skip = false;
  import_calls.clear();
  address_calls.clear();
  state(1, 4);
  poke8(kEv + 8, 255);
  poke32(kEv + 164, 0x80091000);
  put_words(0x80091000, {0x00010003, 0x80095000});
  run(kPlay, {asked, path, timers}, {{4, 1, 2}, {5, 1, 0}});
  EXPECT_EQ(bytes(kEv + 4, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  import_calls.clear();
  state(1, 5);
  run(kPlay, {asked, timers}, {});
  EXPECT_EQ(bytes(kEv + 4, 2), (std::vector<uint8_t>{1, 5}));
  EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  EXPECT_TRUE(calls_of("func_8001EC0C").empty()) << "no camera path";
  // The steps past their last do nothing.
  for (uint32_t entry : {kPlayerSteps, kCastSteps}) {
    import_calls.clear();
    poke8(kEv + 10, 7);
    poke8(kEv + 11, 6);
    at(60);
    run(entry, {}, {});
    EXPECT_EQ(peek8(kEv + 10), 7u);
    EXPECT_EQ(peek8(kEv + 11), 6u);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    EXPECT_TRUE(calls_of("func_8001D58C").empty());
  }
}

// The scene's end: run to its end it releases cast 1 and gives control
// back; skipped in part 1 it frees the pools of mask 118, stops the voice
// and places the player where part 2 begins, then gives control back the
// next frame; other marks or sub-states do nothing.
TEST_F(St05WalkTest, TheEndReleasesCastOneOrPlacesASkippedPlayer) {
  state(2, 0);
  poke8(kEv + 6, 0);
  poke8(kEv, 1);
  poke8(0x800A395C, 0);
  expect_effect(kEv, {{0, 1, 0}});
  expect_effect(0x800A395A, 3, {{2, 1, 1}});
  expect_calls({{"func_80031824", {kCast1}}, {"func_80042314", {kPlayer}}, {"func_80039820"}});
  call(kEnd, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(0x800A395C), 1u);

  poke8(kEv, 1);
  poke8(kEv + 6, 1);
  poke8(kEv + 5, 0);
  poke8(kPlayer + 1096, 48);
  expect_effect(kEv, {{5, 1, 1}});
  expect_player(merged({player_placed(-512, -1, 6400, 2368), {{8, 1, 3}, {9, 1, 1}, {1096, 1, 0}}}));
  expect_calls(
      {{"func_8003697C"}, {"Obj_work_flag_change", {118, 128}}, {"func_8001D494", {0, 1, 0}}});
  call(kEnd, kEv);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  expect_svector(kPlayer + 1080, -512, -1, 6400);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0xFE000000, 0xFFFF0000, 6400u << 16}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2368u);
  EXPECT_EQ(peek8(kPlayer + 1096), 0u);
  EXPECT_EQ(peek8(kEv), 1u);
  expect_effect(kEv, {{0, 1, 0}});
  expect_calls({{"func_80042314", {kPlayer}}, {"func_80039820"}});
  call(kEnd, kEv);
  EXPECT_EQ(peek8(kEv), 0u);

  for (const auto& c : {std::pair<uint32_t, uint32_t>{3, 0}, {1, 2}, {2, 5}}) {
    poke8(kEv, 1);
    poke8(kEv + 6, c.first);
    poke8(kEv + 5, c.second);
    expect_effect(kEv, {});
    expect_calls({});
    call(kEnd, kEv);
    EXPECT_EQ(peek8(kEv), 1u);
    EXPECT_EQ(peek8(kEv + 5), c.second);
  }
}

// Part 1's player: turned by button +296 until its facing's quarter bits
// clear, walked by +292 past x -448, turned by +298 past 2048, then its
// sub-state advanced; the read of part 2's data waits for the cast.
TEST_F(St05WalkTest, ThePlayerIsDrivenByScriptedButtons) {
  poke16(kPlayer + 292, 0x1000);
  poke16(kPlayer + 296, 0x0080);
  poke16(kPlayer + 298, 0x0020);
  // Each call clears the scripted pad, then a step presses its button.
  const auto pad = [this](uint32_t v) { expect_effect(kPad, 2, {{0, 2, v}}); };
  at(60);
  pad(0);
  run(kPlayerSteps, {}, {{10, 1, 1}});
  EXPECT_EQ(peek8(kEv + 10), 1u);
  poke16(kPlayer + 86, 0x400);
  pad(0x0080);
  run(kPlayerSteps, {}, {});
  EXPECT_EQ(peek16(kPad), 0x0080u);
  poke16(kPlayer + 86, 0);
  pad(0);
  expect_player(player_placed(1024, -1, 6400, 1024));
  run(kPlayerSteps, {}, {{10, 1, 2}});
  EXPECT_EQ(peek16(kPad), 0u);
  EXPECT_EQ(peek8(kEv + 10), 2u);
  at(130);
  pad(0);
  run(kPlayerSteps, {}, {{10, 1, 3}});
  poke16(kPlayer + 20, 0xFE40);  // x -448: not below yet
  pad(0x1000);
  run(kPlayerSteps, {}, {});
  EXPECT_EQ(peek16(kPad), 0x1000u);
  poke16(kPlayer + 20, 0xFE3F);
  pad(0);
  expect_player(player_placed(-448, -1, 6400, 1024));
  run(kPlayerSteps, {}, {{10, 1, 4}});
  EXPECT_EQ(peek8(kEv + 10), 4u);
  poke16(kPlayer + 86, 2048);
  pad(0x0020);
  run(kPlayerSteps, {}, {});
  EXPECT_EQ(peek16(kPad), 0x0020u);
  poke16(kPlayer + 86, 2049);
  pad(0);
  expect_player(player_placed(-448, -1, 6400, 2048));
  run(kPlayerSteps, {}, {{10, 1, 5}});
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  poke8(kPlayer + 9, 1);
  expect_player({{9, 1, 2}});
  run(kPlayerSteps, {}, {{10, 1, 6}});
  EXPECT_EQ(peek8(kPlayer + 9), 2u);
  poke8(kPlayer + 9, 0);
  poke8(kPlayer + 189, 0x20);
  expect_player({});
  run(kPlayerSteps, {}, {});
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "the cast is not done";
  poke8(kEv + 11, 5);
  expect_player({{189, 1, 0x40}});
  run(kPlayerSteps, {{"func_8001D58C", {0x20000006}}}, {{5, 1, 3}});
  EXPECT_EQ(args_of("func_8001D58C"), (std::vector<uint32_t>{0x20000006}));
  EXPECT_EQ(peek8(kPlayer + 189), 0x40u);
  EXPECT_EQ(peek8(kEv + 5), 3u);
  EXPECT_EQ(peek8(kEv + 10), 6u);
}

// The cast hops from (1024, 8448) at 60 to (140, 7291) at 92 on a half
// sine above the ground, walks on to (-448, 6520) at 112, and is done at
// 260.
TEST_F(St05WalkTest, TheCastFollowsItsPath) {
  for (uint32_t k = 0; k < 64; ++k) poke16(0x800BBCF8 + 2 * k, k == 16 ? 2048 : 0);
  ground = 10;
  at(60);
  run(kCastSteps, {{"func_8001EAE8", {0x8012EF14}}}, {{11, 1, 1}});
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012EF14}));
  // The hop's line: x = (85808 - 884 Q) / 32, z = (339756 - 1157 Q) / 32,
  // the ground 10 less 512 times the sine table's entry Q - 60.
  expect_effect(kCast0, cast_placed(1024, 10, 8448));
  run(kCastSteps, {{"func_80048E6C", {kCast0}}}, {});
  EXPECT_EQ(peek16(kCast0 + 20), 1024u);
  EXPECT_EQ(peek16(kCast0 + 24), 8448u);
  EXPECT_EQ(peek16(kCast0 + 22), 10u);
  at(76);
  expect_effect(kCast0, cast_placed((85808 - 884 * 76) / 32, 10 - 256, (339756 - 1157 * 76) / 32));
  run(kCastSteps, {{"func_80048E6C", {kCast0}}}, {});
  EXPECT_EQ(peek16(kCast0 + 22), uint32_t(10 - 256) & 0xFFFF) << "half the hop";
  EXPECT_EQ(peek32(kCast0 + 32), uint32_t(10 - 256) << 16);
  at(92);
  expect_effect(kCast0, merged({cast_placed(140, 10, 7291), {{9, 1, 1}, {10, 1, 0}}}));
  run(kCastSteps, {{"func_80048E6C", {kCast0}}}, {{11, 1, 2}});
  EXPECT_EQ(peek16(kCast0 + 20), 140u);
  EXPECT_EQ(peek16(kCast0 + 24), 7291u);
  EXPECT_EQ(peek8(kCast0 + 9), 1u);
  EXPECT_EQ(peek8(kEv + 11), 2u);
  at(112);
  // The walk's line: x = (56896 - 588 Q) / 20, z = (216752 - 771 Q) / 20.
  expect_effect(kCast0, merged({cast_placed(-448, 10, 6520), {{9, 1, 2}, {10, 1, 0}}}));
  run(kCastSteps, {{"func_80048E6C", {kCast0}}}, {{11, 1, 3}});
  EXPECT_EQ(peek16(kCast0 + 20), 0xFE40u);
  EXPECT_EQ(peek16(kCast0 + 24), 6520u);
  EXPECT_EQ(peek8(kEv + 11), 3u);
  at(230);
  expect_effect(kCast0, {{9, 1, 3}, {10, 1, 0}});
  run(kCastSteps, {}, {{11, 1, 4}});
  at(260);
  run(kCastSteps, {}, {{11, 1, 5}});
  EXPECT_EQ(peek8(kEv + 11), 5u);
  EXPECT_EQ(peek8(kCast0 + 9), 3u);
}

// A channel whose next entry is 0x3FFF holds; 0x7FFF sends it back to
// entry 0; the current values' low bytes go to the work's face bytes.
TEST_F(St05WalkTest, TheExpressionChannelsHoldAndRestart) {
  const uint32_t list1 = 0x80092000, list2 = 0x80092100;
  poke32(0x8012F43C + 4, list1);
  poke32(0x8012F448 + 4, list2);
  put_words(list1, {0x00080007, 0x00003FFF});  // 7, 8, 0x3FFF
  put_words(list2, {0x00030002, 0x00007FFF});  // 2, 3, 0x7FFF
  fill_pattern(kExpr, 12);
  expect_effect(kExpr, 20, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, list1}, {16, 4, list2}});
  call(kExprStart, 1);
  EXPECT_EQ(words(kExpr, 5), (std::vector<uint32_t>{0, 0, 0, list1, list2}));
  std::vector<uint32_t> a, b;
  // Channel 1 moves to 8 and holds before 0x3FFF; channel 2 steps to 3,
  // then 0x7FFF sends it back to entry 0 (2), and so on.
  const int32_t ch2[4][3] = {{3, 0, 1}, {2, 3, 0}, {3, 2, 1}, {2, 3, 0}};
  for (int i = 0; i < 4; ++i) {
    expect_channels(8, i == 0 ? 0 : 8, 1, ch2[i][0], ch2[i][1], uint32_t(ch2[i][2]));
    expect_player({{360, 1, 8}, {361, 1, uint32_t(ch2[i][0])}});
    call(kExprStep, kPlayer);
    a.push_back(peek8(kPlayer + 360));
    b.push_back(peek8(kPlayer + 361));
  }
  EXPECT_EQ(a, (std::vector<uint32_t>{8, 8, 8, 8}));
  EXPECT_EQ(b, (std::vector<uint32_t>{3, 2, 3, 2}));
  EXPECT_EQ(peek16(kExpr + 2), 8u) << "the previous value";
}

// Part 2's steps: the talk starts sequences 1 and 2 by its frames; the
// signal step advances cast 0 and answers the signal byte once.
TEST_F(St05WalkTest, PartTwoStepsDriveTheFaceAndTheCast) {
  for (uint32_t k = 0; k < 3; ++k) {
    poke32(0x8012F43C + 4 * k, 0x80092000 + 0x10 * k);
    poke32(0x8012F448 + 4 * k, 0x80092000 + 0x10 * k);
    put_words(0x80092000 + 0x10 * k, {0x3FFF0000 + 10 * (k + 1)});
  }
  for (int32_t q : {0, 20, 40}) {
    at(q);
    // Sequence 1 at 0 and 40, 2 at 20: restarted and stepped once, each
    // list holding its first entry (10 (k + 1)) before 0x3FFF.
    const uint32_t k = q == 20 ? 2 : 1, value = 10 * (k + 1);
    expect_effect(kExpr, 20, {{0, 2, value}, {2, 2, 0}, {4, 2, 0}, {6, 2, value}, {8, 2, 0},
                              {10, 2, 0}, {12, 4, 0x80092000 + 0x10 * k},
                              {16, 4, 0x80092000 + 0x10 * k}});
    std::vector<field_value> player{{360, 1, value}, {361, 1, value}};
    if (q == 0) player.insert(player.end(), {{0, 1, peek8(kPlayer) | 2u}, {1096, 1, 136}});
    expect_player(player);
    call(0x80103560, kEv);
    EXPECT_EQ(peek8(kPlayer + 360), q == 20 ? 30u : 20u) << q;
  }
  EXPECT_EQ(peek8(kPlayer + 1096), 136u);

  poke8(kCast0 + 8, 4);
  poke8(kCast0 + 9, 9);
  poke8(kEv + 7, 1);
  at(0);
  expect_effect(kCast0, {{8, 1, 5}, {9, 1, 0}});
  run(0x801036C8, {{"func_8001EAE8", {0x8012EF3C}}}, {{7, 1, 2}});
  EXPECT_EQ(bytes(kCast0 + 8, 2), (std::vector<uint8_t>{5, 0}));
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012EF3C}));
  EXPECT_EQ(peek8(kEv + 7), 2u);
  at(1);
  run(0x801036C8, {}, {});
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 1u);
  EXPECT_EQ(peek8(kCast0 + 8), 5u);

  run(0x80103660, {}, {});
  EXPECT_TRUE(calls_of("func_80031988").empty()) << "frame 1";
  at(0);
  std::vector<port_test::expected_call> cleared;
  for (uint32_t k = 0; k < 64; ++k) cleared.push_back({"func_80031988", {0x800A3B40 + 72 * k}});
  cleared.push_back({"func_8001EAE8", {0x8012EF28}});  // then the record of the next effects
  run(0x80103660, cleared, {});
  EXPECT_EQ(calls_of("func_80031988").size(), 64u);
  EXPECT_EQ(args_of("func_80031988").back(), 0x800A3B40u + 72 * 63);
}

// The talk's end on its first frame only: the player's face cells cleared,
// the player no longer drawn, cast 0's next state; the advance on its own
// address does the last alone.
TEST_F(St05WalkTest, TheTalksEndClearsTheFaceAndAdvancesCastZero) {
  for (const int32_t q : {1, 0}) {
    SCOPED_TRACE(q);
    poke8(kPlayer, 0x47);
    poke8(kPlayer + 360, 0x31);
    poke8(kPlayer + 361, 0x32);
    poke8(kPlayer + 362, 0x33);
    poke8(kCast0 + 8, 6);
    poke8(kCast0 + 9, 3);
    poke8(kCast0 + 10, 0x5A);
    at(q);
    if (q == 0) {
      expect_player({{0, 1, 0x45}, {360, 1, 0}, {361, 1, 0}});
      expect_effect(kCast0, {{8, 1, 7}, {9, 1, 0}});
    } else {
      expect_player({});
      expect_effect(kCast0, {});
    }
    call(0x80103610, kEv);
    EXPECT_EQ(bytes(kPlayer + 360, 3),
              (std::vector<uint8_t>{uint8_t(q ? 0x31 : 0), uint8_t(q ? 0x32 : 0), 0x33}));
    EXPECT_EQ(peek8(kPlayer), q ? 0x47u : 0x45u);
    EXPECT_EQ(bytes(kCast0 + 8, 3),
              (std::vector<uint8_t>{uint8_t(q ? 6 : 7), uint8_t(q ? 3 : 0), 0x5A}));
  }
  poke8(kPlayer, 0x47);
  poke8(kCast0 + 8, 2);
  poke8(kCast0 + 9, 8);
  expect_effect(kCast0, {{8, 1, 3}, {9, 1, 0}});
  call(0x80103744, kEv);
  EXPECT_EQ(bytes(kCast0 + 8, 3), (std::vector<uint8_t>{3, 0, 0x5A}));
  EXPECT_EQ(peek8(kPlayer), 0x47u);
}

}  // namespace st05_walk_test
