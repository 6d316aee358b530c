// The pair conversation and the actor event: the player's hold, the shots
// and lines, the speaker's animation on the text cue, the skips, and the
// event actors' timers and hand-overs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_pair_talk_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kPairEvent = 0x801012CC;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kCastWorks = 0x80180000;
constexpr uint32_t kScriptRec = 0x80172000;  // a record still running
constexpr uint32_t kScriptEnd = 0x80172010;  // an end record

class St06EventsTest : public st06_fixture::St06Test {
 protected:
  St06EventsTest() {
    player_written();
    cameras_written();
    request_written();
    event_actors_written();
    cast_works(kCastWorks, 10);
    record({"func_8001E6C0", "func_8001EC0C", "func_8001F070", "func_8001F1DC", "MojiTaskExec2",
            "func_80017C30", "func_80053AA4", "func_8001D494", "func_80042314", "func_8003697C",
            "func_80039820", "func_80031824", "MojiTaskKill", "func_80063BA8", "func_8001B314"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return held_ ? 1u : 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      poke32(kCastSlots + 4 * slot, kCastWorks + 0x400 * slot);
      return kCastWorks + 0x400 * slot;
    });
    put_words(kScriptRec, {0x00010003, 0x801E0100});
    put_words(kScriptEnd, {0x0000FFFF, 0x801E0200});
    for (uint32_t n = 0; n < 2; ++n) fill_pattern(kCastWorks + 0x400 * n, 0x400);
    poke16(kFade, 0);
    poke32(kMojiMask, 0);
  }
  uint32_t step2() { return peek8(kEventState + 5); }
  // The event actor records (and the byte behind them) as the actors'
  // clear leaves them over what the last event left: inactive, their
  // indices, steps 0.
  void actors_cleared() {
    fill_pattern(0x8012B990, 97);
    for (uint32_t i = 0; i < 8; ++i) put_words(0x8012B990 + 12 * i, {i << 8});
    poke8(0x8012B990 + 96, 0);
  }
  // Actor record i as its start then leaves it: active with `routine`; its
  // timer what the record's last actor left.
  void actor_started(uint32_t i, uint32_t routine) {
    fill_pattern(0x8012B990 + 12 * i, 12);
    put_words(0x8012B990 + 12 * i, {1u | i << 8, routine});
  }
  void main_at(uint32_t s, uint32_t script = kScriptRec) {
    poke8(kEventState + 4, 1);
    poke8(kEventState + 5, s);
    poke32(kEventState + 164, script);
  }
  std::vector<uint32_t> fades() const { return args_of("func_80017C30"); }
  // `calls` then the pair talk's common tail with no skip asked.
  static std::vector<port_test::expected_call> then_tail(
      std::vector<port_test::expected_call> calls) {
    calls.push_back({"func_8001DE84"});
    return calls;
  }

  bool held_ = false;
  bool skip_ = false;
};

TEST_F(St06EventsTest, PairStartWaitsForTheHoldThenPlacesThePlayer) {
  poke8(0x8012271C, 0);
  poke8(0x80122730, 1);
  poke32(0x80122894, 0x80175000);
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  // Step 0: the camera at the origin, the path, the start-up script, the
  // pair spawned and noted, the counters cleared; then step 1's hold.
  expect_calls({{"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x8012271C}},
                {"func_8001EAE8", {0x80122730}},
                {"func_80042238", {kPlayer}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEventState, {{5, 1, 1}, {10, 1, 0}, {11, 1, 0}, {12, 4, 0},
                              {36, 4, kCastWorks}, {40, 4, kCastWorks + 0x400},
                              {164, 4, 0x80122744}});
  // The first shot's path; the pair noted in the pair words.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80175000}});
  expect_effect(0x8012BEC8, 8, {{0, 4, kCastWorks}, {4, 4, kCastWorks + 0x400}});
  call(kPairEvent, kEventState);
  expect_calls({{"func_80042238", {kPlayer}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {});
  call(kPairEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 0u) << "still waiting for the hold";
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 2u) << "the pair spawned once";
  EXPECT_EQ(calls_of("func_8001F070").size(), 2u) << "camera and timers every frame";
  EXPECT_EQ(peek32(0x8012BEC8), kCastWorks);
  EXPECT_EQ(peek32(0x8012BECC), kCastWorks + 0x400);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80175000u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80122744u);
  held_ = true;
  expect_calls({{"func_80042238", {kPlayer}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {{5, 1, 0}, {4, 1, 1}});
  // Held: posed (3, 1) at (0, -1, -140) facing 2048, standing, the pose
  // taken from the event block.
  expect_player(joined({{{8, 1, 3}, {9, 1, 1}, {1096, 1, 48}, player_bits(189, 0x10)},
                        player_at(0, -1, -140), player_angles(0, 2048, 0)}));
  call(kPairEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(step2(), 0u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek_s32(kPlayer + 1068), int32_t(0xFFFF0000));
  EXPECT_EQ(peek_s32(kPlayer + 1072), int32_t(0xFF740000));
  expect_svector(kPlayer + 1080, 0, -1, -140);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
}

TEST_F(St06EventsTest, PairStep0WaitsForFieldPlayAndBothActorsStates) {
  const struct {
    uint32_t game_step, state0, state1;
    bool moves;
  } cases[] = {{2, 1, 1, true}, {1, 1, 1, false}, {2, 0, 1, false}, {2, 1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.game_step << c.state0 << c.state1);
    address_calls.clear();
    main_at(0);
    poke32(kCastSlots, kCastWorks);
    poke32(kCastSlots + 4, kCastWorks + 0x400);
    poke8(0x800C1B11, c.game_step);
    poke8(kCastWorks + 8, c.state0);
    poke8(kCastWorks + 0x400 + 8, c.state1);
    if (c.moves) {
      expect_calls(then_tail({{0x801E0100u, {kEventState}}, {"func_8001F1DC"}}));
      expect_effect(kEventState, {{5, 1, 1}, {164, 4, 0x80122754}});
    } else {
      expect_calls(then_tail({{0x801E0100u, {kEventState}}}));
      expect_effect(kEventState, {});
    }
    call(kPairEvent, kEventState);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100}) << "the script step runs";
    EXPECT_EQ(step2(), c.moves ? 1u : 0u);
    if (c.moves) { EXPECT_EQ(peek32(kEventState + 164), 0x80122754u); }
  }
}

TEST_F(St06EventsTest, PairSpeakerAnimatesOnTheTextCue) {
  const struct {
    uint32_t speaker;
    bool cue;
    uint32_t anim0, anim1;
  } cases[] = {{1, true, 8, 0}, {2, true, 0, 8}, {1, false, 0, 0}, {3, true, 0, 0}, {0, true, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speaker << c.cue);
    main_at(30);
    poke32(kCastSlots, kCastWorks);
    poke32(kCastSlots + 4, kCastWorks + 0x400);
    poke16(kCastWorks + 172, 0);
    poke16(kCastWorks + 0x400 + 172, 0);
    poke8(kEventState + 10, c.speaker);
    poke8(0x80098A5A, c.cue ? 0x20 : 0xDF);
    expect_calls(then_tail({}));
    expect_effect(kEventState, {});
    // The speaker's talking animation 8, started afresh.
    const std::vector<field_value> talking{{172, 1, 8}, {173, 1, 255}};
    expect_effect(kCastWorks, c.anim0 ? talking : std::vector<field_value>{});
    expect_effect(kCastWorks + 0x400, c.anim1 ? talking : std::vector<field_value>{});
    call(kPairEvent, kEventState);
    EXPECT_EQ(peek8(kCastWorks + 172), c.anim0);
    EXPECT_EQ(peek8(kCastWorks + 0x400 + 172), c.anim1);
    if (c.anim0) { EXPECT_EQ(peek8(kCastWorks + 173), 255u); }
  }
}

// A skip during a line closes the window and fades (9), then fades again
// (1) before the end; from step 19 on it is ignored.
TEST_F(St06EventsTest, PairSkipFadesTwiceAndIsRefusedFromStep19) {
  main_at(9);
  poke8(kEventState + 11, 0);
  poke32(kMojiMask, 0x88000000);
  skip_ = true;
  // The skip while the line is open: the fade-out, the window closed and
  // the voice stopped, the ending's fade next.
  expect_calls({{"func_8001DE84"},
                {"func_80017C30", {9}},
                {"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}}});
  expect_effect(kEventState, {{5, 1, 20}, {11, 1, 0x81}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 20u);
  EXPECT_EQ(peek8(kEventState + 11), 0x81u);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(fades(), std::vector<uint32_t>{9});
  expect_calls({{"func_80017C30", {1}}, {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 21}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(fades(), (std::vector<uint32_t>{9, 1})) << "the skip is taken once";
  poke16(kFade, 1);
  expect_calls(then_tail({}));
  expect_effect(kEventState, {});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 21u);
  poke16(kFade, 0);
  expect_calls(then_tail({}));
  expect_effect(kEventState, {{5, 1, 22}});
  call(kPairEvent, kEventState);
  poke8(kEventState, 1);
  poke32(kCastSlots, kCastWorks);
  poke32(kCastSlots + 4, kCastWorks + 0x400);
  // The end: the player let go, the view and the camera back, the event's
  // pair released and the room's pair spawned again (no work free here).
  expect_calls(then_tail({{"func_80042314", {kPlayer}},
                          {"func_8003697C"},
                          {"func_80039820"},
                          {"func_80031824", {kCastWorks}},
                          {"func_80031824", {kCastWorks + 0x400}},
                          {"func_80031418"},
                          {"func_80031418"}}));
  expect_effect(kEventState, {{0, 1, 0}});
  // The camera behind the player; the pair spawned again: none free, so
  // the pair words hold 0.
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(0x8012BEC8, 8, {{0, 4, 0}, {4, 4, 0}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(words(0x8012BEC8, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCastWorks, kCastWorks + 0x400}));
  EXPECT_EQ(calls_of("func_80031418").size(), 2u) << "the pair spawned again";

  import_calls.clear();
  main_at(19);
  poke8(kEventState + 11, 0);
  poke32(kMojiMask, 0x88000000);
  expect_calls(then_tail({}));
  expect_effect(kEventState, {{11, 1, 0x80}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 19u);
  EXPECT_TRUE(fades().empty());
  poke32(kMojiMask, 0);
  expect_calls(then_tail({}));
  expect_effect(kEventState, {{11, 1, 0x80}, {5, 1, 21}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 21u);
}

TEST_F(St06EventsTest, PairShotsAndLinesAlternate) {
  poke32(0x80122898, 0x80175100);
  main_at(1, kScriptEnd);
  expect_calls(then_tail({{0x801E0200u, {kEventState}}}));
  expect_effect(kEventState, {{5, 1, 2}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 2u);
  expect_calls(then_tail({{"MojiTaskExec2", {0, 12}}}));
  expect_effect(kEventState, {{5, 1, 3}, {10, 1, 1}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{12});
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  poke32(kMojiMask, 0x88000000);
  expect_calls(then_tail({}));
  expect_effect(kEventState, {});
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 3u);
  poke32(kMojiMask, 0);
  expect_calls(then_tail({{"func_8001F1DC"}}));
  expect_effect(kEventState, {{5, 1, 4}, {164, 4, 0x80122754}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80175100}});  // the second shot's path
  call(kPairEvent, kEventState);
  EXPECT_EQ(step2(), 4u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80175100u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80122754u);
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u);
  poke8(kPlayer, 3);
  poke32(kEventState + 164, kScriptEnd);
  expect_calls(then_tail({{0x801E0200u, {kEventState}}}));
  expect_effect(kEventState, {{5, 1, 5}});
  expect_player({{0, 1, 1}});
  call(kPairEvent, kEventState);
  EXPECT_EQ(peek8(kPlayer), 1u) << "the player hidden for the shot";
  EXPECT_EQ(step2(), 5u);
}

// With every window closed and every shot's script run out, the steps
// give lines 12 to 18 to the speakers in turn and end at step 21.
TEST_F(St06EventsTest, PairLinesAlternateBetweenTheSpeakers) {
  calls_not_stated("a run through every line, whose single steps TheMainStepsOneFrameEach states");
  effects_not_stated("a run through every line, whose single steps TheMainStepsOneFrameEach states");
  main_at(2, kScriptEnd);
  std::vector<uint32_t> speakers;
  for (int i = 0; i < 40 && step2() < 21; ++i) {
    poke32(kEventState + 164, kScriptEnd);
    const size_t lines = calls_of("MojiTaskExec2").size();
    call(kPairEvent, kEventState);
    if (calls_of("MojiTaskExec2").size() > lines) speakers.push_back(peek8(kEventState + 10));
  }
  EXPECT_EQ(step2(), 21u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(speakers, (std::vector<uint32_t>{1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 4u) << "four shots";
  EXPECT_EQ(peek8(kEventState + 11), 0x80u) << "no skip from step 19 on";
}

// One frame of each of the main steps 2 to 19 with every window closed and
// the script run out: the lines to their speakers, the shots with their
// paths, the player hidden and drawn again, its motion cleared, the skip
// withdrawn at line 18.
TEST_F(St06EventsTest, TheMainStepsOneFrameEach) {
  using calls = std::vector<port_test::expected_call>;
  const calls shot = {{"func_8001F1DC"}};
  const calls script = {{0x801E0200u, {kEventState}}};
  auto line = [](uint32_t m) { return calls{{"MojiTaskExec2", {0, m}}}; };
  const struct {
    uint32_t step;
    calls made;
    std::vector<field_value> fields;
    uint32_t path;  // the camera path word a shot takes (0: none)
  } rows[] = {
      {2, line(12), {{5, 1, 3}, {10, 1, 1}}, 0},
      {3, shot, {{5, 1, 4}, {164, 4, 0x80122754}}, 0x80122898},
      {4, script, {{5, 1, 5}}, 0},
      {5, line(13), {{5, 1, 6}, {10, 1, 2}}, 0},
      {6, shot, {{5, 1, 7}, {164, 4, 0x80122754}}, 0x8012289C},
      {7, script, {{5, 1, 8}}, 0},
      {8, line(14), {{5, 1, 9}, {10, 1, 1}}, 0},
      {9, {}, {{5, 1, 10}}, 0},
      {10, line(15), {{5, 1, 11}, {10, 1, 2}}, 0},
      {11, {}, {{5, 1, 12}}, 0},
      {12, line(16), {{5, 1, 13}, {10, 1, 1}}, 0},
      {13, shot, {{5, 1, 14}, {164, 4, 0x80122754}}, 0x801228A0},
      {14, script, {{5, 1, 15}}, 0},
      {15, line(17), {{5, 1, 16}, {10, 1, 2}}, 0},
      {16, shot, {{5, 1, 17}, {164, 4, 0x80122754}}, 0x80122894},
      {17, script, {{5, 1, 18}}, 0},
      {18, line(18), {{5, 1, 19}, {10, 1, 1}}, 0},
      {19, {}, {{5, 1, 21}, {11, 1, 0x80}}, 0},
  };
  for (uint32_t k = 0; k < 4; ++k) poke32(0x80122894 + 4 * k, 0x80175000 + 0x100 * k);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.step);
    main_at(r.step, kScriptEnd);
    poke8(kEventState + 10, 9);
    poke8(kEventState + 11, 0);
    poke8(kPlayer, r.step == 4 ? 0x03 : 0x01);
    poke16(kPlayer + 1096, 0x30);
    poke32(0x800BC7F0, 0);
    expect_calls(then_tail(r.made));
    expect_effect(kEventState, r.fields);
    expect_effect(0x800BC7F0, 4, r.path ? std::vector<field_value>{{0, 4, peek32(r.path)}}
                                        : std::vector<field_value>{});
    // Step 4 hides the player, step 7 draws it, step 16 clears its motion.
    expect_player(r.step == 4   ? std::vector<field_value>{{0, 1, 0x01}}
                  : r.step == 7 ? std::vector<field_value>{{0, 1, 0x03}}
                  : r.step == 16 ? std::vector<field_value>{{1096, 1, 0}}
                                 : std::vector<field_value>{});
    call(kPairEvent, kEventState);
    EXPECT_EQ(peek32(0x800BC7F0), r.path ? peek32(r.path) : 0u);
    // Hidden by step 4 (bit 1 cleared), drawn again by step 7.
    EXPECT_EQ(peek8(kPlayer), r.step == 7 ? 0x03u : 0x01u);
    EXPECT_EQ(peek16(kPlayer + 1096), r.step == 16 ? 0u : 0x30u);
  }
}

// ---- the actor event ----------------------------------------------------------

constexpr uint32_t kActorEvent = 0x80101AF4;
constexpr uint32_t kActors = 0x8012B990;

TEST_F(St06EventsTest, ActorEventOpensWithTheHoldAndStartsThreeActors) {
  put_words(0x80123188, {0x801E1000, 0x801E1100, 0x801E1200});
  fill_pattern(kActors, 0x61);  // what the last event left
  poke32(kEventState + 164, kScriptRec);
  poke8(kEventState + 6, 0);
  put_words(0x80123130, {0x00000001, 0x801E0400});  // the event's script: a running record
  expect_calls({{"func_80042238", {kPlayer}}, {0x801E0100u, {kEventState}}});
  expect_effect(kEventState, {});
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 0u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100}) << "only the script step until the hold";
  held_ = true;
  for (uint32_t n : {1540u, 1543u, 1544u, 1545u}) set_flag(n);
  // Held: the timers, the camera, the path and script, line 10, the four
  // flags off, the actors cleared and three started; then the new
  // script's step and, in step 1, the skip test.
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001F1DC"},
                {"func_8001E6C0", {0, 0, 0}},
                {"MojiTaskExec2", {0, 10}},
                {"Sce_flag_off", {1543}},
                {"Sce_flag_off", {1544}},
                {"Sce_flag_off", {1545}},
                {"Sce_flag_off", {1540}},
                {0x801E0400u, {kEventState}},
                {"func_8001DE84"}});
  expect_effect(kEventState, {{6, 1, 1}, {164, 4, 0x80123130}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80123140}});
  // Every record cleared with its index, records 0 to 2 active with
  // routines 0 to 2; the byte behind them cleared.
  std::vector<field_value> actors{{96, 1, 0}};
  for (uint32_t i = 0; i < 8; ++i) {
    actors.insert(actors.end(), {{12 * i, 1, i < 3 ? 1u : 0u}, {12 * i + 1, 1, i},
                                 {12 * i + 2, 1, 0}, {12 * i + 3, 1, 0}});
    if (i < 3) actors.push_back({12 * i + 4, 4, 0x801E1000 + 0x100 * i});
  }
  expect_effect(kActors, 97, actors);
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80123140u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80123130u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{10});
  for (uint32_t n : {1540u, 1543u, 1544u, 1545u}) EXPECT_FALSE(flag(n)) << n;
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(bytes(kActors + 12 * i, 4), (std::vector<uint8_t>{uint8_t(i < 3), uint8_t(i), 0, 0})) << i;
  }
  EXPECT_EQ(words(kActors + 4, 1), std::vector<uint32_t>{0x801E1000});
  EXPECT_EQ(words(kActors + 28, 1), std::vector<uint32_t>{0x801E1200});
  EXPECT_EQ(peek8(0x8012B9F0), 0u);
}

// Both camera-and-timer script steps play the camera path, then step the
// timers; nothing else.
TEST_F(St06EventsTest, CameraTimerStepsPlayThePathThenTheTimers) {
  for (uint32_t step : {0x80101A38u, 0x80102124u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    address_calls.clear();
    expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
    expect_effect(kEventState, {});
    call(step, kEventState);
    std::vector<std::string> names;
    for (const auto& c : import_calls) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
    EXPECT_TRUE(address_calls.empty());
  }
}

// Stopping actor record 5 clears only its flags byte.
TEST_F(St06EventsTest, ActorStopClearsOnlyItsRecordsFlags) {
  actors_cleared();
  for (uint32_t i = 3; i < 7; ++i) actor_started(i, 0x801E1000 + 0x100 * i);
  const std::vector<uint8_t> held = bytes(kActors, 97);
  expect_effect(kActors, 97, {{60, 1, 0}});
  call(0x801023D0, 5);
  EXPECT_EQ(bytes(kActors + 60, 4),
            (std::vector<uint8_t>{0, held[61], held[62], held[63]}));
  EXPECT_EQ(peek8(kActors + 48), 1u);
  EXPECT_EQ(peek8(kActors + 72), 1u);
}

// A skip in steps 1 and 2 stops the text and sets flag 1540; in step 3 it
// is not taken.
TEST_F(St06EventsTest, ActorEventSkipsOnlyInSteps1And2) {
  skip_ = true;
  poke32(kEventState + 164, kScriptEnd);
  for (uint32_t s : {1u, 2u, 3u}) {
    SCOPED_TRACE(s);
    import_calls.clear();
    address_calls.clear();
    set_flag(1540, false);
    poke8(kEventState + 6, s);
    poke32(kMojiMask, 0x88000000);
    poke16(kFade, 1);
    // Step 2 first looks for flag 1540; step 3 waits for the fade.
    std::vector<port_test::expected_call> made;
    if (s == 2) made.push_back({"Sce_flag_test", {1540}});
    if (s < 3) {
      for (const auto& c : std::vector<port_test::expected_call>{{"func_8001DE84"},
                                                                 {"MojiTaskKill"},
                                                                 {"func_80063BA8"},
                                                                 {"func_8001D494", {0, 1, 0}},
                                                                 {"func_8001B314"},
                                                                 {"Sce_flag_on", {1540}}})
        made.push_back(c);
    }
    expect_calls(made);
    expect_effect(kEventState, {{6, 1, s < 3 ? 2u : 3u}});
    call(kActorEvent, kEventState);
    EXPECT_TRUE(address_calls.empty()) << "the end record's routine is not run";
    EXPECT_EQ(calls_of("MojiTaskKill").size(), s < 3 ? 1u : 0u);
    if (s < 3) {
      // The voice stopped: CD command 2 as (0, 1, 0).
      ASSERT_EQ(calls_of("func_8001D494").size(), 1u);
      EXPECT_EQ(calls_of("func_8001D494")[0].args[0], 0u);
      EXPECT_EQ(calls_of("func_8001D494")[0].args[1], 1u);
      EXPECT_EQ(calls_of("func_8001D494")[0].args[2], 0u);
    }
    EXPECT_EQ(flag(1540), s < 3);
    EXPECT_EQ(peek8(kEventState + 6), s < 3 ? 2u : 3u);
  }
}

TEST_F(St06EventsTest, ActorEventEndsWithTheChangeToRoom01) {
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 6, 2);
  set_flag(1540);
  expect_calls({{"Sce_flag_test", {1540}}, {"Sce_flag_off", {1540}}, {"func_80017C30", {10}}});
  expect_effect(kEventState, {{6, 1, 3}});
  call(kActorEvent, kEventState);
  EXPECT_FALSE(flag(1540));
  EXPECT_EQ(fades(), std::vector<uint32_t>{10});
  actors_cleared();
  for (uint32_t i = 0; i < 3; ++i) actor_started(i, 0x801E1000 + 0x100 * i);
  fill(0x800C3558, 28, 0xEE);
  poke32(0x801228A4, 0);
  poke8(kEventState, 1);
  poke16(kFade, 0);
  // No group slot is live (mask 0): no slot is called.
  expect_calls({{"func_80042314", {kPlayer}}});
  expect_effect(kEventState, {{0, 1, 0}});
  // Records 0 to 2 stopped; the request to stage 06 room 01 at the origin
  // facing 0, fades 2 and none; the camera behind the player.
  expect_effect(kActors, 97, {{0, 1, 0}, {12, 1, 0}, {24, 1, 0}});
  expect_effect(0x800C3560, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 4, 0x01060002},
                                 {16, 2, 0xFF02}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(kActors), 0u);
  EXPECT_EQ(peek8(kActors + 24), 0u);
  EXPECT_EQ(bytes(0x800C3560, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(peek16(0x800C356A), 0u);
  EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{2, 0, 6, 1, 2, 255}));
  EXPECT_EQ(peek8(0x800A395C), 1u);
}

TEST_F(St06EventsTest, PlayerActorWaits32CallsThenTurns15Times) {
  const uint32_t r = kActors;
  actor_started(0, 0x80101DAC);
  expect_calls({{"func_80030150", {0x800B55D8, 0x800B55E8}}});
  // Posed at (600, -769, 2100) facing 2448, standing.
  expect_player(joined({{{8, 1, 3}, {9, 1, 1}, {1096, 1, 48}, player_bits(189, 0x10)},
                        player_at(600, -769, 2100), player_angles(0, 2448, 0)}));
  expect_effect(kActors, 97, {{2, 1, 2}});
  call(0x80101DAC, r);
  EXPECT_EQ(peek8(r + 2), 2u);
  EXPECT_EQ(peek_s32(kPlayer + 1064), 600 * 65536);
  EXPECT_EQ(peek16(kPlayer + 1090), 2448u);
  set_flag(1543);
  expect_calls({{"Sce_flag_test", {1543}}, {"Sce_flag_off", {1543}}});
  expect_effect(kActors, 97, {{2, 1, 3}, {8, 2, 32}});
  call(0x80101DAC, r);
  EXPECT_FALSE(flag(1543));
  EXPECT_EQ(peek16(r + 8), 32u) << "the record's timer";
  EXPECT_EQ(peek8(r + 7), 0x80u) << "the routine word's top byte kept";
  int calls = 0;
  while (peek8(r + 2) == 3 && calls < 100) {
    expect_calls({});
    // The timer down by one; the call that takes it to 0 asks for the turn
    // animation 13 and sets 16 for the turn.
    const uint32_t left = peek16(r + 8) - 1;
    if (left == 0) {
      expect_effect(kActors, 97, {{2, 1, 4}, {8, 2, 16}});
      expect_player({{1096, 1, 13}});
    } else {
      expect_effect(kActors, 97, {{8, 2, left}});
      expect_player({});
    }
    call(0x80101DAC, r);
    ++calls;
  }
  EXPECT_EQ(calls, 32);
  EXPECT_EQ(peek8(kPlayer + 1096), 13u);
  set_flag(1544);
  int turns = 0;
  while (peek8(r + 2) == 4 && turns < 100) {
    // The flag goes off on the call that ends the turn.
    const uint32_t left = peek16(r + 8) - 1;
    if (peek16(r + 8) == 1) {
      expect_calls({{"Sce_flag_off", {1544}}});
      expect_effect(kActors, 97, {{2, 1, 5}, {8, 2, 0}});
      expect_player({{1096, 1, 48}});
    } else {
      // A turn of -48 while the timer runs.
      expect_calls({});
      expect_effect(kActors, 97, {{8, 2, left}});
      expect_player({{1090, 2, (peek16(kPlayer + 1090) - 48) & 0xFFF}});
    }
    call(0x80101DAC, r);
    ++turns;
  }
  EXPECT_EQ(turns, 16);
  EXPECT_EQ(peek16(kPlayer + 1090), (2448u - 15 * 48) & 0xFFF);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_FALSE(flag(1544));
}

TEST_F(St06EventsTest, Slot4ActorWaits599CallsAndSlot3ActorHandsOver) {
  const uint32_t w4 = kCastWorks + 0x800, w3 = kCastWorks + 0xC00;
  poke32(0x8012BE98, w4);
  poke32(0x8012BE94, w3);
  fill_pattern(w4, 16);
  const uint32_t r = kActors + 24;
  actor_started(2, 0x8010205C);
  expect_calls({});
  expect_effect(kActors, 97, {{26, 1, 1}, {32, 2, 599}});  // the timer 599
  call(0x8010205C, r);
  int calls = 0;
  while (peek8(r + 2) == 1 && calls < 1000) {
    expect_calls({});
    const uint32_t left = peek16(r + 8) - 1;
    expect_effect(kActors, 97, left ? std::vector<field_value>{{32, 2, left}}
                                    : std::vector<field_value>{{26, 1, 2}, {32, 2, 0}});
    // At 0 the slot-4 figure takes action 2.
    expect_effect(w4, left ? std::vector<field_value>{}
                           : std::vector<field_value>{{9, 1, 2}, {10, 2, 0}});
    call(0x8010205C, r);
    ++calls;
  }
  EXPECT_EQ(calls, 599);
  EXPECT_EQ(peek8(w4 + 9), 2u);
  EXPECT_EQ(peek16(w4 + 10), 0u);

  const uint32_t r3 = kActors + 12;
  actor_started(1, 0x80101F1C);
  fill_pattern(w3, 16);
  const uint32_t b12 = peek8(w3 + 12);
  expect_calls({});
  expect_effect(w3, {{86, 2, 512}});
  expect_effect(kActors, 97, {{14, 1, 1}});
  call(0x80101F1C, r3);
  EXPECT_EQ(peek16(w3 + 86), 512u);
  set_flag(1544);
  set_flag(1543, false);
  expect_calls({{"Sce_flag_test", {1544}}, {"Sce_flag_off", {1544}}, {"Sce_flag_on", {1543}}});
  expect_effect(w3, {{9, 1, 3}, {10, 2, 0}, {13, 1, 0}});
  expect_effect(kActors, 97, {{14, 1, 2}});
  call(0x80101F1C, r3);
  EXPECT_TRUE(flag(1543));
  EXPECT_EQ(bytes(w3 + 9, 5), (std::vector<uint8_t>{3, 0, 0, uint8_t(b12), 0}));
  set_flag(1544);
  expect_calls({{"Sce_flag_test", {1544}}, {"Sce_flag_off", {1544}}, {"Sce_flag_off", {1543}}});
  expect_effect(w3, {{9, 1, 3}, {10, 2, 0}, {13, 1, 1}, {86, 2, 0}});
  expect_effect(kActors, 97, {{14, 1, 3}});
  call(0x80101F1C, r3);
  EXPECT_EQ(peek16(w3 + 86), 0u);
  EXPECT_EQ(peek8(w3 + 13), 1u);
  set_flag(1544);
  expect_calls({{"Sce_flag_test", {1544}}, {"Sce_flag_off", {1544}}, {"MojiTaskExec2", {0, 11}}});
  expect_effect(w3, {{9, 1, 1}, {10, 2, 0}});
  expect_effect(kActors, 97, {{14, 1, 4}});
  call(0x80101F1C, r3);
  EXPECT_EQ(peek8(w3 + 9), 1u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{11});
  expect_calls({{"Sce_flag_on", {1540}}});
  expect_effect(kActors, 97, {{14, 1, 5}});
  call(0x80101F1C, r3);
  EXPECT_TRUE(flag(1540));
}

// Once window 0 has closed after the opening line the event sets flag 1544
// for the actors; past its last step only the script step runs. The slot-4
// actor takes flag 1545 back once its figure has turned; the actors past
// their last steps do nothing.
TEST_F(St06EventsTest, TheActorEventHandsOverOnItsFlags) {
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 6, 1);
  poke32(kMojiMask, 0x08000000);
  set_flag(1544, false);
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEventState, {});
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 1u);
  EXPECT_FALSE(flag(1544));
  poke32(kMojiMask, 0x00800000);
  expect_calls({{"Sce_flag_on", {1544}}, {"func_8001DE84"}});
  expect_effect(kEventState, {{6, 1, 2}});
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 2u);
  EXPECT_TRUE(flag(1544));
  poke8(kEventState + 6, 4);
  poke32(kEventState + 164, kScriptRec);
  poke8(kEventState, 1);
  import_calls.clear();
  address_calls.clear();
  expect_calls({{0x801E0100u, {kEventState}}});
  expect_effect(kEventState, {});
  call(kActorEvent, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 4u);
  EXPECT_EQ(peek8(kEventState), 1u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  EXPECT_TRUE(calls_of("func_8001DE84").empty()) << "no skip past step 2";

  const uint32_t r = kActors + 24;
  actor_started(2, 0x8010205C);
  poke8(r + 2, 2);
  set_flag(1545, false);
  expect_calls({{"Sce_flag_test", {1545}}});
  call(0x8010205C, r);
  EXPECT_EQ(peek8(r + 2), 2u);
  set_flag(1545);
  expect_calls({{"Sce_flag_test", {1545}}, {"Sce_flag_off", {1545}}});
  expect_effect(kActors, 97, {{26, 1, 3}});
  call(0x8010205C, r);
  EXPECT_EQ(peek8(r + 2), 3u);
  EXPECT_FALSE(flag(1545));
  for (const auto& a : {std::pair<uint32_t, uint8_t>{0x8010205C, 3}, {0x80101DAC, 5},
                        {0x80101F1C, 5}}) {
    SCOPED_TRACE(testing::Message() << std::hex << a.first);
    actor_started(2, a.first);
    poke8(r + 2, a.second);
    for (uint32_t n : {1540u, 1543u, 1544u, 1545u}) set_flag(n);
    import_calls.clear();
    expect_calls({});
    call(a.first, r);
    EXPECT_EQ(peek8(r + 2), a.second);
    for (uint32_t n : {1540u, 1543u, 1544u, 1545u}) EXPECT_TRUE(flag(n)) << n;
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  }
}

TEST_F(St06EventsTest, EventWorkRunsTheStateRoutineThenActiveActors) {
  poke8(kEventState + 4, 2);
  poke32(0x801228A8 + 8, 0x801E2000);
  actors_cleared();
  poke8(kActors, 1);
  poke32(kActors + 4, 0x801E3000);
  poke32(kActors + 12 + 4, 0x801E3100);  // inactive
  poke8(kActors + 84, 3);
  poke32(kActors + 88, 0x801E3700);
  // The state routine with the event state, then each active actor's
  // routine with its record.
  expect_calls({{0x801E2000u, {kEventState}}, {0x801E3000u, {kActors}}, {0x801E3700u, {kActors + 84}}});
  call(0x80101A60, kEventState);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E2000, 0x801E3000, 0x801E3700}));
  EXPECT_EQ(address_calls[2].args[0], kActors + 84);
}

}  // namespace st06_pair_talk_test
