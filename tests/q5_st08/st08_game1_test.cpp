// Downtown's first score game: the attempt's 900 frames and late targets,
// the lane's pad masks, the record table, the prize parameter, the rating
// by level and the play-again answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_game1_test {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRecords = 0x800C1C24;
constexpr uint32_t kLevel = 0x800C1C30;
constexpr uint32_t kPrizes = 0x80113208;
constexpr uint32_t kRank = 0x80118510;
constexpr uint32_t kRun = 0x801018CC;
constexpr uint32_t kAttempt = 0x80101604;
// Slot 3 of the 960-byte pool (slot id 35), as its allocator hands it out.
constexpr uint32_t kTarget = 0x8009F108 + 3 * 960;

class St08Game1Test : public st08_fixture::St08Test {
 protected:
  St08Game1Test() {
    // The game holds and places the player, sets the camera, the CD audio
    // volume and the change request, keeps its three 16-byte records and
    // level in the game status and the rank byte in the stage data, and
    // masks pad 1's held and pressed bits.
    scene_records_written();
    also_writes(0x800AD146, 2);
    also_writes(kRecords, 3 * 16);
    also_writes(kRank, 1);
    also_writes(0x800C0C26, 6);
    also_writes(0x800C1B93, 1);  // the player's aim mode byte, which the game sets
    record({"func_8001D854", "func_800425FC", "func_8001E6C0", "Sound_call", "Sound_call2",
            "func_8001D58C", "func_80042314", "MojiTaskExec2", "func_80053AA4", "func_8001E3F0",
            "func_8005C218", "func_8005C224", "func_8005C24C", "func_8005C230", "func_8005C23C",
            "func_80017C30", "func_80039820", "func_80031518", "func_80031734"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001A0A8", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (target_ != 0) as_allocated(target_, true);
      return target_;
    });
    event_started();
    window(false);
    poke16(0x80098A72, 0);
    poke8(0x80098788, 0);
    // Level needs 5, 6, 8, 10; prize words 100, 200, 300, 1000.
    put_words(kPrizes, {100, 5, 200, 6, 300, 8, 1000, 10});
  }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  // Every frame of the run ends with the two message parameters: the
  // attempt's frames +12 and the score +10.
  static std::vector<port_test::expected_call> and_parameters(
      std::vector<port_test::expected_call> calls, uint32_t frames, uint32_t score) {
    calls.push_back({"func_8005C230", {frames}});
    calls.push_back({"func_8005C23C", {score}});
    return calls;
  }
  uint32_t target_ = 0;
};

TEST_F(St08Game1Test, AttemptLasts900FramesWithLateTargetsAt300And600) {
  target_ = kTarget;
  as_allocated(kTarget, true);
  const std::vector<uint8_t> fresh = bytes(kTarget, 960);
  poke8(kEv + 4, 5);
  std::vector<uint32_t> at;
  for (uint32_t i = 1; i <= 900; ++i) {
    const size_t before = calls_of("func_80031418").size();
    // A target at 300 and 600; at 900 the step ends the attempt at once.
    expect_calls(i % 300 == 0 && i < 900 ? std::vector<port_test::expected_call>{{"func_80031418"}}
                                         : std::vector<port_test::expected_call>{});
    if (i < 900)
      expect_effect(kEv, {{12, 4, i}});
    else
      expect_effect(kEv, {{4, 1, 6}, {12, 4, 900}});
    // Another target: state 2, class 8, flags 1 over the handed work.
    if (i % 300 == 0 && i < 900)
      expect_effect(kTarget, merged({handed_large(), {{0, 1, 1}, {2, 1, 8}, {8, 1, 2}}}));
    call(kAttempt, kEv);
    if (calls_of("func_80031418").size() != before) at.push_back(i);
    if (i < 900) { ASSERT_EQ(peek8(kEv + 4), 5u) << i; }
  }
  EXPECT_EQ(at, (std::vector<uint32_t>{300, 600}));
  EXPECT_EQ(peek8(kEv + 4), 6u);
  EXPECT_EQ(peek32(kEv + 12), 900u);
  // Flags +0 = 1, class +2 = 8, state +8 = 2; the slot id and the rest stay.
  EXPECT_TRUE(writes_only(kTarget, fresh, {{0, 1, 1}, {2, 1, 8}, {8, 1, 2}}));
  EXPECT_EQ(peek8(kTarget + 1), 35u);
}

// Buttons: left 0x0010, right 0x0020, dash 0x0100, fire 0x0400 / 0x0800;
// pressed keeps left, right, both fires, SELECT and START; held also dash.
TEST_F(St08Game1Test, LaneMasksThePadAndItsSides) {
  put_words(kPlayer + 300, {0x00200010});
  poke16(kPlayer + 308, 0x0100);
  poke16(kPlayer + 314, 0x0400);
  poke16(kPlayer + 316, 0x0800);
  const struct {
    int16_t x;
    uint32_t pressed, held;
  } cases[] = {
      {-201, 0x0C29, 0x0D29}, {-200, 0x0C39, 0x0D39}, {200, 0x0C39, 0x0D39}, {201, 0x0C19, 0x0D19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    poke32(kEv + 12, 0);
    poke16(kPlayer + 20, uint16_t(c.x));
    poke16(0x800C0C2A, 0xFFFF);
    poke16(0x800C0C26, 0xFFFF);
    expect_calls({});
    expect_effect(kEv, {{12, 4, 1}});
    expect_effect(0x800C0C26, 6, {{0, 2, c.held}, {4, 2, c.pressed}});
    call(kAttempt, kEv);
    EXPECT_EQ(peek16(0x800C0C2A), c.pressed);
    EXPECT_EQ(peek16(0x800C0C26), c.held);
  }
}

TEST_F(St08Game1Test, RecordInsertRanksTiesAboveAndCarriesTheBytes) {
  // Entry 0 moving down to 1 (its score and 8 bytes), entry 1 to 2.
  const std::vector<field_value> e0_down{{16, 4, 30}, {20, 4, 0xA1}, {24, 4, 0xA2}};
  const std::vector<field_value> e1_down{{32, 4, 20}, {36, 4, 0xB1}, {40, 4, 0xB2}};
  const struct {
    uint32_t score, rank;
    std::vector<uint32_t> scores;
    std::vector<field_value> writes;  // of the table
  } cases[] = {
      {30, 0, {30, 30, 20}, merged({e1_down, e0_down, {{0, 4, 30}}})},
      {25, 1, {30, 25, 20}, merged({e1_down, {{16, 4, 25}}})},
      {20, 1, {30, 20, 20}, merged({e1_down, {{16, 4, 20}}})},
      {10, 2, {30, 20, 10}, {{32, 4, 10}}},
      {9, 3, {30, 20, 10}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    put_words(kRecords, {30, 0xA1, 0xA2, 3, 20, 0xB1, 0xB2, 0xBB, 10, 0xC1, 0xC2, 0xCC});
    expect_effect(kRecords, 48, c.writes);
    EXPECT_EQ(call(0x80101508, kRecords, c.score), c.rank);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords), peek32(kRecords + 16), peek32(kRecords + 32)}),
              c.scores);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords + 12), peek32(kRecords + 28), peek32(kRecords + 44)}),
              (std::vector<uint32_t>{3, 0xBB, 0xCC}))
        << "the last words stay";
  }
  put_words(kRecords, {30, 0xA1, 0xA2, 3, 20, 0xB1, 0xB2, 0xBB, 10, 0xC1, 0xC2, 0xCC});
  expect_effect(kRecords, 48, merged({e1_down, e0_down, {{0, 4, 30}}}));
  EXPECT_EQ(call(0x80101508, kRecords, 30), 0u);
  EXPECT_EQ(words(kRecords + 4, 2), (std::vector<uint32_t>{0xA1, 0xA2})) << "the new entry's bytes stay";
  EXPECT_EQ(words(kRecords + 20, 2), (std::vector<uint32_t>{0xA1, 0xA2}));
  EXPECT_EQ(words(kRecords + 36, 2), (std::vector<uint32_t>{0xB1, 0xB2}));
}

TEST_F(St08Game1Test, PrizeParameterByLevelAndTheTopLevelsSquare) {
  const struct {
    uint32_t level, score, prize;
  } cases[] = {{0, 7, 100}, {2, 7, 300}, {3, 13, 1018}, {3, 10, 1000}, {3, 8, 1008}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    import_calls.clear();
    poke32(kLevel, c.level);
    poke8(kEv + 10, c.score);
    expect_calls({{"func_8005C224", {c.prize}}});
    call(0x80101858);
    EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{c.prize});
  }
}

TEST_F(St08Game1Test, RatingKeepsTheLevelOnAFailAndRaisesItToThreeAtMost) {
  const struct {
    const char* what;
    uint32_t level, score;
    bool f788;
    uint32_t rank, level_after;  // 255: missed, the table unchanged; 0: the new record
    std::vector<uint32_t> msgs;
    bool f788_after;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"missed", 1, 5, false, 255, 1, {3}, false,
       {{"Sound_call", {26, 1, 0}}, {"MojiTaskExec2", {0, 3}}}},
      {"passed with a record", 1, 6, false, 0, 2, {6}, false,
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {788}}, {"func_8005C224", {200}},
        {"MojiTaskExec2", {0, 6}}, {"Sound_call", {28, 1, 0}}, {"Sound_call2", {356, kPlayer + 20}}}},
      {"top level first pass", 3, 10, false, 0, 3, {7}, true,
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {788}}, {"func_8005C218", {100}},
        {"MojiTaskExec2", {0, 7}}, {"Sce_flag_on", {788}}, {"Sound_call", {28, 1, 0}},
        {"Sound_call2", {356, kPlayer + 20}}}},
      {"top level again", 3, 10, true, 0, 3, {6}, true,
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {788}}, {"func_8005C224", {1000}},
        {"MojiTaskExec2", {0, 6}}, {"Sound_call", {28, 1, 0}}, {"Sound_call2", {356, kPlayer + 20}}}},
  };
  // The run itself and the event handler that the main module calls.
  for (const auto& c : cases) for (uint32_t entry : {kRun, 0x80101F84u}) {
    SCOPED_TRACE(testing::Message() << c.what << std::hex << " by " << entry);
    import_calls.clear();
    put_words(kRecords, {2, 0xA1, 0xA2, c.level, 1, 0xB1, 0xB2, 0xBB, 0, 0xC1, 0xC2, 0xCC});
    poke8(kRank, 0xEE);
    set_flag(788, c.f788);
    poke8(kEv + 4, 7);
    poke8(kEv + 10, c.score);
    expect_calls(and_parameters(c.calls, 0, c.score));
    expect_effect(kEv, {{4, 1, 8}});
    expect_effect(kRank, 1, {{0, 1, c.rank}});
    // A pass is the new record: the old first and second entries move down.
    if (c.rank == 0)
      expect_effect(kRecords, 48,
                    {{0, 4, c.score}, {12, 4, c.level_after}, {16, 4, 2}, {20, 4, 0xA1},
                     {24, 4, 0xA2}, {32, 4, 1}, {36, 4, 0xB1}, {40, 4, 0xB2}});
    else
      expect_effect(kRecords, 48, {});
    call(entry, kEv);
    EXPECT_EQ(peek8(kRank), c.rank);
    EXPECT_EQ(peek32(kLevel), c.level_after);
    EXPECT_EQ(messages(), c.msgs);
    EXPECT_EQ(flag(788), c.f788_after);
    EXPECT_EQ(peek8(kEv + 4), 8u);
  }
}

// Answer 0: fade out, set up again (fresh targets, the player placed),
// fade in, and the attempt's intro with message level + 9.
TEST_F(St08Game1Test, AnswerZeroRestartsAtTheIntroAfterTheFades) {
  fill_pattern(kPlayer, 1524);
  poke8(0x800C1B93, 2);     // the game's aim mode
  poke8(0x800A395C, 0x5A);  // the event's camera mode
  poke16(0x800AD146, 30);   // the game's CD volume
  poke32(kLevel, 2);
  poke8(kEv + 4, 9);
  poke8(0x80098A58, 0);
  expect_calls(and_parameters({{"func_8001A0A8", {0}}, {"func_80017C30", {9}}}, 0, 0));
  expect_effect(kEv, {{4, 1, 10}});
  call(kRun, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(kEv + 4), 10u);
  expect_calls(and_parameters({}, 0, 0));
  expect_effect(kEv, {{4, 1, 11}});
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 4), 11u);
  // The set-up again (the pools answer none here), the player placed, the
  // fade in.
  expect_calls(and_parameters({{"func_80031418"}, {"func_80031418"}, {"func_80031518"},
                               {"func_80031734"}, {"func_80017C30", {1}}},
                              0, 0));
  expect_effect(kEv, {{4, 1, 12}});
  expect_effect(kPlayer, 1524, player_placed(0, -1, -224, 2048));
  call(kRun, kEv);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{9, 1}));
  EXPECT_EQ(calls_of("func_80031418").size(), 2u);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek16(0x800B55EC), uint32_t(uint16_t(-224)));
  EXPECT_EQ(peek16(0x800B55F2), 2048u);
  expect_calls(and_parameters({}, 0, 0));
  expect_effect(kEv, {{4, 1, 3}});
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 4), 3u);
  expect_calls(and_parameters({{"func_8001D854", {16}}, {"MojiTaskExec2", {0, 11}}}, 0, 0));
  expect_effect(kEv, {{4, 1, 4}});
  call(kRun, kEv);
  EXPECT_EQ(messages(), std::vector<uint32_t>{11});

  // Any other answer: message 8 and the held exit to room 02.
  import_calls.clear();
  poke8(kEv + 4, 9);
  poke8(0x80098A58, 1);
  expect_calls(and_parameters({{"func_8001A0A8", {0}}, {"MojiTaskExec2", {0, 8}}}, 0, 0));
  expect_effect(kEv, {{4, 1, 13}});
  call(kRun, kEv);
  EXPECT_EQ(messages(), std::vector<uint32_t>{8});
  expect_calls(and_parameters({}, 0, 0));
  expect_effect(kEv, {{4, 1, 14}});
  // The held change to stage 08 room 02 at (-190, -65, 662), facing 2048.
  expect_effect(0x800C3558, 28, {{8, 2, 0xFF42}, {10, 2, 0xFFBF}, {12, 2, 662}, {18, 2, 2048},
                                 {20, 1, 1}, {21, 1, 0}, {22, 1, 8}, {23, 1, 2}, {24, 1, 2},
                                 {25, 1, 10}});
  call(kRun, kEv);
  EXPECT_EQ(bytes(0x800C3558 + 20, 6), (std::vector<uint8_t>{1, 0, 8, 2, 2, 10}));
  EXPECT_EQ(peek16(0x800C3558 + 18), 2048u);
  poke8(0x800C356C, 2);
  expect_calls(and_parameters({{"func_8001D854", {160}}, {"func_80042314", {kPlayer}},
                               {"func_80039820"}, {"func_800425FC", {kPlayer, peek8(0x800C1B64)}}},
                              0, 0));
  expect_effect(kEv, {{0, 1, 0}});  // the event ends
  // The room may load (request 3); the aim mode, the camera behind the
  // player, the player's byte +1099 and the CD volume back.
  expect_effect(0x800C3558, 28, {{20, 1, 3}});
  expect_effect(0x800C1B93, 1, {{0, 1, 0}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(kPlayer, 1524, {{1099, 1, 0}});
  expect_effect(0x800AD146, 2, {{0, 2, 127}});
  call(kRun, kEv);
  EXPECT_EQ(peek8(0x800C356C), 3u);
  EXPECT_EQ(peek16(0x800AD146), 127u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// One frame of the game from a table row: the step it starts in and what it
// finds, its calls in order with their words (the two message parameters
// of every frame last), the event's bytes it leaves, and what else the row
// checks.
class St08Game1StepsTest : public St08Game1Test {
 protected:
  struct game_frame {
    const char* what;
    uint8_t step;
    bool window_open = false, fading = false, music_fading = false, held = true,
         slot_done = true;
    uint8_t answer = 0, pan = 0;
    uint32_t frames = 123;
    uint8_t score = 7;
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    std::vector<field_value> ev = {};  // other event bytes written
    std::function<void()> seed = {};
    // The frame's whole effects beyond the event's bytes, stated after the
    // seeding (the player's work, the camera words, the records).
    std::function<void()> effects = {};
    std::function<void()> also = {};
  };
  void run_frames(const std::vector<game_frame>& rows) {
    bool held = true, slot_done = true;
    answer_import("func_80042238", [&](const port_test::import_call&) { return held ? 1u : 0u; });
    answer_import("func_8001A0A8", [&](const port_test::import_call&) {
      return slot_done ? 1u : 0u;
    });
    for (const game_frame& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kEv, 0xA8);
        poke8(kEv, 1);
        poke8(kEv + 4, r.step);
        poke8(kEv + 5, r.pan);
        poke8(kEv + 10, r.score);
        poke32(kEv + 12, r.frames);
        window(r.window_open);
        poke16(0x80098A72, r.fading ? 1 : 0);
        poke8(0x80098788, r.music_fading ? 1 : 0);
        poke8(0x80098A58, r.answer);
        poke32(kLevel, 2);
        // What the game writes beyond the event, pattern-filled.
        fill_pattern(kPlayer, 1524);
        fill_pattern(0x800BC740, 12);
        fill_pattern(0x800BC770, 12);
        fill_pattern(0x800C1B93, 1);
        fill_pattern(0x800AD146, 2);
        fill_pattern(kRank, 1);
        held = r.held;
        slot_done = r.slot_done;
        if (r.seed) r.seed();
        const std::vector<uint8_t> ev = bytes(kEv, 0xA8);
        std::vector<port_test::expected_call> calls = r.calls;
        const bool starts = r.step == 4 && !r.window_open && !r.music_fading;
        calls.push_back({"func_8005C230", {starts ? 0u : r.frames + (r.step == 5 ? 1u : 0u)}});
        calls.push_back({"func_8005C23C", {starts ? 0u : r.score}});
        expect_calls(calls);
        if (r.effects) r.effects();
        call(kRun, kEv);
        std::vector<field_value> writes = r.ev;
        writes.push_back({4, 1, r.next});
        EXPECT_TRUE(writes_only(kEv, ev, writes));
        if (r.also) r.also();
      });
    }
  }
  std::vector<uint32_t> camera() { return {peek32(0x800BC740), peek32(0x800BC744),
                                           peek32(0x800BC748), peek32(0x800BC770),
                                           peek32(0x800BC774), peek32(0x800BC778)}; }
};

constexpr uint32_t kPlayerPos = 0x800B51C4;

// The game's steps from the hold to the time-up, each wait on both sides.
TEST_F(St08Game1StepsTest, TheGamePlaysStepByStep) {
  const port_test::expected_call hold{"func_80042238", {kPlayer}};
  const port_test::expected_call whistle{"Sound_call2", {355, kPlayerPos}};
  const auto says = [](uint32_t window, uint32_t n) {
    return port_test::expected_call{"MojiTaskExec2", {window, n}};
  };
  run_frames({
      {.what = "step 0 waits for the hold", .step = 0, .held = false, .calls = {hold}, .next = 0},
      {.what = "step 0 sets the game up", .step = 0,
       .calls = {hold, {"func_8001D854", {16}}, {"func_80031418"}, {"func_80031418"},
                 {"func_80031518"}, {"func_80031734"}, {"func_800425FC", {kPlayer, 0}},
                 {"func_8001E6C0", {0, 0, 0}}},
       .next = 1,
       .effects = [&] {
         // The works the pools do not give; the player placed, its byte
         // +1099 set; the aim mode 2; the camera's point and angles.
         expect_effect(kPlayer, 1524,
                       merged({player_placed(0, -1, -224, 2048), {{1099, 1, 1}}}));
         expect_effect(0x800C1B93, 1, {{0, 1, 2}});
         expect_effect(0x800BC740, 12,
                       {{0, 4, 0}, {4, 4, uint32_t(-256) << 16}, {8, 4, 1168u << 16}});
         expect_effect(0x800BC770, 12, {{0, 4, 2048u << 16}, {4, 4, 112u << 16}, {8, 4, 512u << 16}});
       },
       .also = [&] {
         EXPECT_EQ(camera(), (std::vector<uint32_t>{0, uint32_t(-256) << 16, 1168u << 16,
                                                    2048u << 16, 112u << 16, 512u << 16}));
         EXPECT_EQ(peek8(0x800C1B93), 2u);
         EXPECT_EQ(peek8(0x800B55FB), 1u);
         EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
         EXPECT_EQ(peek16(0x800B55EC), uint32_t(uint16_t(-224)));
       }},
      {.what = "step 1 waits for the fade", .step = 1, .fading = true, .next = 1},
      {.what = "step 1 waits for the music", .step = 1, .music_fading = true, .next = 1},
      {.what = "step 1: the game's music", .step = 1, .calls = {{"Sound_call", {25, 1, 0}}},
       .next = 2},
      {.what = "step 2 pans", .step = 2, .next = 2,
       .seed = [&] { poke32(0x800BC748, uint32_t(-507) << 16); },
       .effects = [&] { expect_effect(0x800BC740, 12, {{8, 4, uint32_t(-525) << 16}}); },
       .also = [&] { EXPECT_EQ(peek32(0x800BC748), uint32_t(-525) << 16); }},
      {.what = "step 2's pan ends at -526", .step = 2, .next = 2, .ev = {{5, 1, 1}},
       .seed = [&] { poke32(0x800BC748, uint32_t(-508) << 16); },
       .effects = [&] { expect_effect(0x800BC740, 12, {{8, 4, uint32_t(-526) << 16}}); },
       .also = [&] { EXPECT_EQ(peek32(0x800BC748), uint32_t(-526) << 16); }},
      {.what = "step 2 turns", .step = 2, .pan = 1, .next = 2,
       .seed = [&] { poke32(0x800BC770, 46u << 16); },
       .effects = [&] { expect_effect(0x800BC770, 12, {{0, 4, 1u << 16}}); },
       .also = [&] { EXPECT_EQ(peek32(0x800BC770), 1u << 16); }},
      {.what = "step 2's turn ends: message 0", .step = 2, .pan = 1, .calls = {says(0, 0)},
       .next = 3, .ev = {{5, 1, 0}}, .seed = [&] { poke32(0x800BC770, 45u << 16); },
       .effects = [&] { expect_effect(0x800BC770, 12, {{0, 4, 0}}); },
       .also = [&] { EXPECT_EQ(peek32(0x800BC770), 0u); }},
      {.what = "step 3 waits for the window", .step = 3, .window_open = true, .next = 3},
      {.what = "step 3: the level's intro", .step = 3,
       .calls = {{"func_8001D854", {16}}, says(0, 11)}, .next = 4},
      {.what = "step 4 waits for the window", .step = 4, .window_open = true, .next = 4},
      {.what = "step 4 waits for the music", .step = 4, .music_fading = true, .next = 4},
      {.what = "step 4 starts the attempt", .step = 4,
       .calls = {whistle, {"func_8001D58C", {0x2001000F}}, {"func_80042314", {kPlayer}},
                 says(2, 26), says(1, 35), says(3, 47)},
       .next = 5, .ev = {{10, 1, 0}, {12, 4, 0}, {16, 4, 0}},
       .effects = [&] { expect_effect(0x800AD146, 2, {{0, 2, 30}}); },
       .also = [&] { EXPECT_EQ(peek16(0x800AD146), 30u); }},
      {.what = "step 5 counts", .step = 5, .frames = 10, .next = 5, .ev = {{12, 4, 11}}},
      {.what = "step 6 waits for the hold", .step = 6, .held = false, .calls = {hold}, .next = 6},
      {.what = "step 6: time up", .step = 6,
       .calls = {hold, whistle, {"func_8001D854", {64}}, {"func_80053AA4", {2}},
                 {"func_80053AA4", {3}}, {"func_80053AA4", {1}}, says(0, 31)},
       .next = 7},
      {.what = "step 7 waits for the window", .step = 7, .window_open = true, .next = 7},
      {.what = "step 7 waits for the music", .step = 7, .music_fading = true, .next = 7},
      {.what = "step 8 waits for the window", .step = 8, .window_open = true, .next = 8},
      {.what = "step 8 with a rank", .step = 8,
       .calls = {{"func_8005C24C", {10}}, says(0, 28)}, .next = 9,
       .seed = [&] { poke8(kRank, 1); }},
      {.what = "step 8 with the last rank", .step = 8,
       .calls = {{"func_8005C24C", {11}}, says(0, 28)}, .next = 9,
       .seed = [&] { poke8(kRank, 2); }},
      {.what = "step 8 without a rank", .step = 8, .calls = {says(0, 29)}, .next = 9,
       .seed = [&] { poke8(kRank, 3); }},
      {.what = "step 8 after a miss", .step = 8, .calls = {says(0, 29)}, .next = 9,
       .seed = [&] { poke8(kRank, 255); }},
      {.what = "step 9 waits for the window", .step = 9, .window_open = true, .next = 9},
      {.what = "step 9 waits for the music slot", .step = 9, .slot_done = false,
       .calls = {{"func_8001A0A8", {0}}}, .next = 9},
      {.what = "step 10 waits for the fade", .step = 10, .fading = true, .next = 10},
      {.what = "step 10", .step = 10, .next = 11},
      {.what = "step 12 waits for the fade", .step = 12, .fading = true, .next = 12},
      {.what = "step 12", .step = 12, .next = 3},
      {.what = "step 13 waits for the window", .step = 13, .window_open = true, .next = 13},
      {.what = "step 14 waits for the room change", .step = 14, .next = 14,
       .seed = [&] { poke8(0x800C356C, 1); }},
      {.what = "step 15 does nothing", .step = 15, .next = 15},
  });
}

// The rating's branches by flag 788 and the rank: with the flag the prize
// and message 4 (a rank below the first) or 6 with the cheer (the first);
// without it the top level's reward 100 and flag 788 with message 5 or 7.
TEST_F(St08Game1StepsTest, TheRatingByFlag788AndTheRank) {
  const auto says = [](uint32_t n) { return port_test::expected_call{"MojiTaskExec2", {0, n}}; };
  const port_test::expected_call bright{"func_8001E3F0", {7}};
  const port_test::expected_call pass{"Sound_call", {27, 1, 0}};
  const port_test::expected_call best{"Sound_call", {28, 1, 0}};
  const port_test::expected_call cheer{"Sound_call2", {356, kPlayerPos}};
  const auto records = [&](uint32_t level, uint32_t top, bool f788) {
    return [=, this] {
      put_words(kRecords, {top, 0xA1, 0xA2, 2, 5, 0xB1, 0xB2, 0xBB, 0, 0xC1, 0xC2, 0xCC});
      poke32(kLevel, level);
      set_flag(788, f788);
    };
  };
  // The rank byte and the table after a pass: second place moves the old
  // second entry down; the record moves both.
  const auto ranked = [&](uint32_t rank, uint32_t score, uint32_t top, uint32_t level_after) {
    return [=, this] {
      expect_effect(kRank, 1, {{0, 1, rank}});
      std::vector<field_value> table{{12, 4, level_after}, {32, 4, 5}, {36, 4, 0xB1}, {40, 4, 0xB2}};
      if (rank == 0)
        table.insert(table.end(),
                     {{0, 4, score}, {16, 4, top}, {20, 4, 0xA1}, {24, 4, 0xA2}});
      else
        table.push_back({16, 4, score});
      expect_effect(kRecords, 48, table);
    };
  };
  run_frames({
      {.what = "flag 788, second place", .step = 7, .score = 9,
       .calls = {bright, {"Sce_flag_test", {788}}, {"func_8005C224", {300}}, says(4), pass},
       .next = 8, .seed = records(2, 50, true), .effects = ranked(1, 9, 50, 3),
       .also = [&] {
         EXPECT_EQ(peek8(kRank), 1u);
         EXPECT_EQ(peek32(kLevel), 3u);
       }},
      {.what = "flag 788, the record", .step = 7, .score = 9,
       .calls = {bright, {"Sce_flag_test", {788}}, {"func_8005C224", {300}}, says(6), best,
                 cheer},
       .next = 8, .seed = records(2, 9, true), .effects = ranked(0, 9, 9, 3),
       .also = [&] { EXPECT_EQ(peek8(kRank), 0u); }},
      {.what = "the top level's first pass, second place", .step = 7, .score = 12,
       .calls = {bright, {"Sce_flag_test", {788}}, {"func_8005C218", {100}},
                 {"Sce_flag_on", {788}}, says(5), pass},
       .next = 8, .seed = records(3, 50, false), .effects = ranked(1, 12, 50, 3),
       .also = [&] {
         EXPECT_TRUE(flag(788));
         EXPECT_EQ(peek32(kLevel), 3u);
       }},
      {.what = "a level below the top, second place", .step = 7, .score = 9,
       .calls = {bright, {"Sce_flag_test", {788}}, {"func_8005C224", {300}}, says(4), pass},
       .next = 8, .seed = records(2, 50, false), .effects = ranked(1, 9, 50, 3),
       .also = [&] { EXPECT_FALSE(flag(788)); }},
  });
}

// Set up again with free slots: each work takes its class, subtype and
// run flag.
TEST_F(St08Game1StepsTest, TheSetUpMarksTheWorksItGets) {
  constexpr uint32_t kBonusWork = 0x8009CF88 + 268 * 4;
  target_ = kTarget;
  answer_import("func_80031518", [this](const port_test::import_call&) {
    as_allocated(kBonusWork, true);
    return kBonusWork;
  });
  run_frames({
      {.what = "step 11", .step = 11,
       .calls = {{"func_80031418"}, {"func_80031418"}, {"func_80031518"}, {"func_80031734"},
                 {"func_80017C30", {1}}},
       .next = 12,
       .effects = [&] {
         // Both targets come in the one slot here: class 8, flags 1, the
         // second's subtype 1 over the first's 0; the bonus work class
         // 33; the player placed.
         expect_effect(kTarget, merged({handed_large(), {{0, 1, 1}, {2, 1, 8}, {3, 1, 1}}}));
         expect_effect(kBonusWork, merged({handed_large(), {{0, 1, 1}, {2, 1, 33}}}));
         expect_effect(kPlayer, 1524, player_placed(0, -1, -224, 2048));
       },
       .also = [&] {
         EXPECT_EQ(peek8(kTarget), 1u);
         EXPECT_EQ(peek8(kTarget + 2), 8u);
         EXPECT_EQ(peek8(kTarget + 3), 1u) << "the second target";
         EXPECT_EQ(peek8(kBonusWork), 1u);
         EXPECT_EQ(peek8(kBonusWork + 2), 33u);
       }},
  });
}

}  // namespace st08_game1_test
