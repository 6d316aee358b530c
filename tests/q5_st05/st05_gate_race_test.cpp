// Stage 05's gate race: the gate check and its order, the run's outcomes,
// the ranking, the markers, the offer and the decline, and the results.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_gate_race_test {

constexpr uint32_t kMarkerSpawn = 0x8012B484;
constexpr uint32_t kMarkersPlace = 0x8012B544;
constexpr uint32_t kCrossCheck = 0x8012B788;
constexpr uint32_t kRewardParam = 0x8012B948;
constexpr uint32_t kRank = 0x8012BA14;
constexpr uint32_t kReleaseClasses = 0x8012BB3C;
constexpr uint32_t kAsk = 0x8012BD2C;
constexpr uint32_t kRun = 0x8012BF74;
constexpr uint32_t kTimeUp = 0x8012C29C;
constexpr uint32_t kFinish = 0x8012C344;
constexpr uint32_t kFinishClear = 0x8012C4F4;
constexpr uint32_t kRecordClear = 0x8012C830;
constexpr uint32_t kOutcomeDispatch = 0x8012C9B0;
constexpr uint32_t kLeave = 0x8012CA40;
constexpr uint32_t kMain = 0x8012CBA8;
constexpr uint32_t kPlayerStart = 0x8012B680;
constexpr uint32_t kAgain = 0x8012B8FC;
constexpr uint32_t kIntro = 0x8012BBF8;
constexpr uint32_t kWrongGate = 0x8012C1F4;
constexpr uint32_t kRecord = 0x8012C6A0;
constexpr uint32_t kPlay = 0x8012C9EC;
constexpr uint32_t kPhases = 0x80137A98;
constexpr uint32_t kRoutine = 0x801E0100;  // a stand-in phase routine
constexpr uint32_t kScreenFade = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kCdVolume = 0x800AD146;
constexpr uint32_t kWindow0Open = 0x08000000;

constexpr uint32_t kRows = 0x801378BC;
constexpr uint32_t kCourses = 0x801379E4;
constexpr uint32_t kOutcomes = 0x80137A80;
constexpr uint32_t kStates = 0x80137AA4;
constexpr uint32_t kRankByte = 0x80138018;
constexpr uint32_t kRecords = 0x800C1B94;
constexpr uint32_t kGates = 0x80090000;  // the test's gate and post lists
constexpr uint32_t kPosts = 0x80090100;
constexpr uint32_t kWork = 0x800BF118;  // the 80-byte pool's first work
constexpr uint32_t kMarker = 0x8009CF88;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kRequest = 0x800C3558;

class GateRaceTest : public st05_stage::St05Test {
 protected:
  GateRaceTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cd_volume_written();
    // The three courses' 48-byte race records in the status block and the
    // rank byte of the last gate.
    also_writes(kRecords, 3 * 48);
    also_writes(kRankByte, 1);
    // The scene work as its placement leaves it in an 80-byte slot an
    // earlier work used (the kit's pattern, the slot id 224, the header
    // the allocator clears); the three courses' records as a played game
    // left them; the first eight 268-byte works as earlier works left
    // them (the markers' allocator hands them out).
    fill_pattern(kWork, 80);
    poke8(kWork + 1, 224);
    as_allocated(kWork, false);
    fill_pattern(kRecords, 48 * 3);
    for (uint32_t k = 0; k < 8; ++k) {
      fill_pattern(kMarker + 268 * k, 268);
      poke8(kMarker + 268 * k + 1, 96 + k);
      as_allocated(kMarker + 268 * k, true);
    }
    // Course 1: gates at x 1000 (across x, half-width 128) and z 2000
    // (along x from x 500, half-width 64), then the end; limits 600/500/400/300;
    // rewards 10, 20, 30 and base 1000; clear parameter 9.
    put_words(kCourses + 52, {kGates, kPosts, 600, 500, 400, 300, 10, 20, 30, 1000, 9});
    gate(0, 1000, 0, 1, 0);
    gate(1, 500, 2000, 0, 1);
    gate(2, 0, 0, 0, 0);
    put_words(kPosts, {0x00200010, 0});  // one post at (16, 32)
    for (const char* quiet :
         {"MojiTaskExec2", "Sound_call", "Sound_call2", "func_8005C230", "func_80053AA4",
          "func_8001D854", "func_8001E3F0", "func_8005C24C", "func_8005C218", "func_8005C224",
          "Sce_flag_on", "Sce_flag_off", "func_80042314", "func_80031A4C", "func_80052528",
          "func_80017C30", "Obj_work_flag_change", "func_8001D58C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return held; });
    answer_import("func_8001A0A8", [this](const port_test::import_call&) { return music; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (markers.empty()) return 0u;
      const uint32_t r = markers.front();
      markers.pop_front();
      return r;
    });
    poke8(kWork + 15, 1);
    set_flag(514, false);
    // The player off the origin: its place and previous place.
    put_words(kPlayer + 20, {0xFFC00190, 0x00000258});  // 400, -64, 600
    put_words(kPlayer + 44, {0xFFC00190, 0x00000258});
  }
  // The frame's copy of the player's previous place into +20..+27.
  std::vector<field_value> player_copied() {
    return {{20, 4, peek32(kPlayer + 44)}, {24, 4, peek32(kPlayer + 48)}};
  }
  void gate(uint32_t k, int32_t x, int32_t z, uint32_t width, uint32_t along_x) {
    const uint32_t a = kGates + 6 * k;
    poke16(a, uint32_t(x));
    poke16(a + 2, uint32_t(z));
    poke8(a + 4, width);
    poke8(a + 5, along_x);
  }
  // The player's move this frame: from (x0, z0) to (x1, z1), as the
  // previous-position words and the scene's copy hold them.
  void player_move(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    poke16(kWork + 20, uint32_t(x0));
    poke16(kWork + 24, uint32_t(z0));
    poke16(kPlayer + 44, uint32_t(x1));
    poke16(kPlayer + 48, uint32_t(z1));
    poke16(kPlayer + 20, uint32_t(x1));
    poke16(kPlayer + 24, uint32_t(z1));
  }
  void best_times(uint32_t a, uint32_t b, uint32_t c) {
    put_words(kRecords + 48,
              {a, 0x11111111, 0x22222222, 3, b, 0x33333333, 0x44444444, 0, c, 0x55, 0x66, 0});
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  // The ranking of the time t among course 1's best times, as the Part's
  // rule has it: its effect on the three courses' records (an entry that
  // moves down takes its time and four halfwords along; the entry that
  // takes t keeps its halfwords) and the rank.
  uint32_t expect_ranked(uint32_t t) {
    const uint32_t c = kRecords + 48;
    const uint32_t t0 = peek32(c), t1 = peek32(c + 16), t2 = peek32(c + 32);
    const uint32_t rank = t <= t0 ? 0 : t <= t1 ? 1 : t <= t2 ? 2 : 3;
    std::vector<field_value> f;
    auto move = [&](uint32_t from, uint32_t to) {
      for (uint32_t i = 0; i < 12; i += 4) f.push_back({48 + 16 * to + i, 4, peek32(c + 16 * from + i)});
    };
    if (rank == 0) {
      move(1, 2);
      move(0, 1);
    } else if (rank == 1) {
      move(1, 2);
    }
    if (rank < 3) f.push_back({48 + 16 * rank, 4, t});
    expect_effect(kRecords, 3 * 48, merged({f}));
    return rank;
  }
  // The player put at course 1's start (x, z, facing): the held state,
  // the placed bit, the placement block.
  void expect_player_started(int32_t x, int32_t z, uint32_t facing) {
    expect_effect(kPlayer, 1100, {{8, 1, 3},
                                  {9, 1, 1},
                                  {189, 1, peek8(kPlayer + 189) | 0x10u},
                                  {1064, 4, uint32_t(x) << 16},
                                  {1068, 4, 0xFFFF0000},
                                  {1072, 4, uint32_t(z) << 16},
                                  {1080, 2, uint16_t(x)},
                                  {1082, 2, 0xFFFF},
                                  {1084, 2, uint16_t(z)},
                                  {1088, 2, 0},
                                  {1090, 2, facing},
                                  {1092, 2, 0},
                                  {1096, 1, 0}});
  }
  // A gate marker as the spawner fills the 268-byte work it is handed.
  void expect_marker(uint32_t m, int32_t x, int32_t z, uint32_t width, uint32_t orientation,
                     uint32_t index) {
    expect_effect(m, {{0, 1, 1},
                      {2, 1, 31},
                      {3, 1, width},
                      {12, 1, 0},
                      {14, 1, 224},
                      {15, 1, index},
                      {20, 2, uint16_t(x)},
                      {22, 2, 0xFFFF},
                      {24, 2, uint16_t(z)},
                      {86, 2, width < 4 && orientation == 0 ? 1024u : 0u}});
  }
  // One frame of a result routine at step +11 for course 1 (flag 514,
  // clear parameter 9): its calls and the work's fields. `opening` is the
  // step 0 calls after the hold; `skip_unranked` whether step 1 skips
  // without a place at rank 3 (the finish forms), `flag_again` whether the
  // last step sets the course flag once more (the first clear).
  void result_frame(uint32_t routine, std::vector<port_test::expected_call> opening, uint32_t rank,
                    bool skip_unranked, bool flag_again) {
    const uint32_t step = peek8(kWork + 11);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    if (step == 0) {
      calls.push_back({"func_80042238", {kPlayer}});
      calls.insert(calls.end(), opening.begin(), opening.end());
      writes = {{11, 1, 1}};
    } else if (step == 1) {
      if (skip_unranked && rank > 2) {
        writes = {{11, 1, 3}};
      } else {
        calls = {{"func_8005C24C", {rank + 3}}, {"MojiTaskExec2", {0u, 2u}}};
        writes = {{11, 1, 2}};
      }
    } else if (step == 2) {
      calls = {{"MojiTaskExec2", {0u, 4u}}};
      writes = {{11, 1, 3}};
    }
    // A finished run's opening raises course 1's level up to 3.
    const uint32_t level = peek32(kRecords + 48 + 12);
    if (step == 0 && (routine == kFinish || routine == kRecord) && level <= 2) {
      expect_effect(kRecords, 3 * 48, {{48 + 12, 4, level + 1}});
    } else {
      expect_effect(kRecords, 3 * 48, {});
    }
    if (step > 2) {
      calls = {{"func_8001A0A8", {0u}}};
      if (flag_again) calls.push_back({"Sce_flag_on", {514u}});
      calls.push_back({"Sound_call", {29u, 1u, 0u}});
      writes = {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {14, 1, 2}};
    }
    expect_effect(kWork, writes);
    expect_calls(calls);
    call(routine, kWork);
  }
  // The calls as name and first words, in order.
  std::vector<std::vector<uint32_t>> call_args(const char* name, size_t n) const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of(name)) out.emplace_back(c.args.w, c.args.w + n);
    return out;
  }
  uint32_t music = 0;
  uint32_t held = 1;
  std::deque<uint32_t> markers = {kMarker, kMarker + 268, kMarker + 536};
};

// Crossing gates: in order 3 then 2 at the last; out of order or again 1;
// a move past the gate's half-width or not across its line 0.
TEST_F(GateRaceTest, GatesCountOnlyInOrder) {
  struct {
    uint32_t next;
    int32_t x0, z0, x1, z1;
    uint32_t result, next_after;
  } cases[] = {
      {0, 990, 50, 1010, 50, 3, 1},    // across gate 0
      {0, 990, 128, 1000, 128, 3, 1},  // onto its line, at the edge of its width
      {0, 990, 129, 1010, 129, 0, 0},  // beside it
      {0, 900, 50, 990, 50, 0, 0},     // short of it
      {1, 500, 1990, 500, 2010, 2, 2},   // the last gate
      {0, 500, 1990, 500, 2010, 1, 0},   // gate 1 while gate 0 is due
      {2, 990, 50, 1010, 50, 1, 2},    // gate 0 again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x0 * 10000 + c.z0);
    poke8(kWork + 12, c.next);
    player_move(c.x0, c.z0, c.x1, c.z1);
    expect_effect(kWork, {{12, 1, c.next_after}});
    expect_calls({});
    EXPECT_EQ(call(kCrossCheck, kWork), c.result);
    EXPECT_EQ(peek8(kWork + 12), c.next_after);
  }
  // An empty gate list never ends by a gate.
  gate(0, 0, 0, 0, 0);
  poke8(kWork + 12, 0);
  player_move(990, 50, 1010, 50);
  expect_effect(kWork, {});
  expect_calls({});
  EXPECT_EQ(call(kCrossCheck, kWork), 0u);
}

// The run's outcomes: out of order 0, time up 1 at the level's limit, the
// finish 2 or 4 by the rank, plus 1 at level 3 with the course flag clear.
TEST_F(GateRaceTest, TheRunsOutcomes) {
  struct {
    uint32_t next;
    int32_t x0, z0, x1, z1;
    uint32_t timer, level, best;
    bool flag;
    uint32_t phase, outcome;
  } cases[] = {
      {0, 500, 1990, 500, 2010, 10, 0, 0, false, 2, 0},
      {0, 0, 0, 0, 0, 599, 0, 0, false, 2, 1},
      {0, 0, 0, 0, 0, 598, 0, 0, false, 1, 7},
      {0, 0, 0, 0, 0, 298, 3, 0, false, 1, 7},
      {0, 0, 0, 0, 0, 299, 3, 0, false, 2, 1},
      {1, 500, 1990, 500, 2010, 99, 1, 50, false, 2, 2},
      {1, 500, 1990, 500, 2010, 99, 1, 200, false, 2, 4},
      {1, 500, 1990, 500, 2010, 99, 3, 200, false, 2, 5},
      {1, 500, 1990, 500, 2010, 99, 3, 50, true, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer * 10 + c.level);
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 7);
    poke8(kWork + 12, c.next);
    poke8(kWork + 13, 0);
    poke32(kWork + 72, c.timer);
    best_times(c.best, c.best + 1, c.best + 2);
    poke32(kRecords + 48 + 12, c.level);
    set_flag(514, c.flag);
    player_move(c.x0, c.z0, c.x1, c.z1);
    expect_effect(kWork, c.phase != 2  ? std::vector<field_value>{{72, 4, c.timer + 1}}
                         : c.next == 1 ? std::vector<field_value>{{9, 1, 2},
                                                                  {10, 1, c.outcome},
                                                                  {12, 1, 2},
                                                                  {72, 4, c.timer + 1}}
                                       : std::vector<field_value>{
                                             {9, 1, 2}, {10, 1, c.outcome}, {72, 4, c.timer + 1}});
    // The run's end closes both windows and fades the music out; the
    // finish sounds 362 first, and at level 3 reads the course's flag.
    std::vector<port_test::expected_call> calls;
    if (c.phase == 2 && c.next == 1) {
      calls.push_back({"Sound_call2", {362u, 0x800B51C4}});
      if (c.level == 3) calls.push_back({"Sce_flag_test", {514u}});
    }
    if (c.phase == 2)
      calls.insert(calls.end(),
                   {{"func_80053AA4", {2u}}, {"func_80053AA4", {3u}}, {"func_8001D854", {64u}}});
    expect_calls(calls);
    // A finish ranks its time among the best times and keeps the rank.
    if (c.phase == 2 && c.next == 1) {
      expect_effect(kRankByte, 1, {{0, 1, expect_ranked(c.timer + 1)}});
    } else {
      expect_effect(kRecords, 3 * 48, {});
      expect_effect(kRankByte, 1, {});
    }
    call(kRun, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.phase);
    EXPECT_EQ(peek8(kWork + 10), c.outcome);
    EXPECT_EQ(peek32(kWork + 72), c.timer + 1);
  }
  // The stop count holds the timer.
  poke8(kWork + 9, 1);
  poke8(kWork + 13, 7);
  poke32(kWork + 72, 5);
  player_move(0, 0, 0, 0);
  import_calls.clear();
  expect_effect(kWork, {{13, 1, 6}});
  expect_calls({{"Sound_call2", {361u, 0x800B51C4}}});
  call(kRun, kWork);
  EXPECT_EQ(peek32(kWork + 72), 5u);
  EXPECT_EQ(peek8(kWork + 13), 6u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 361u);
}

// A gate passed in order with more to come sounds 359 at the player and
// counts it; the run then goes on, or ends with the time up at the limit.
TEST_F(GateRaceTest, AGateInOrderSoundsAndTheTimeStillCounts) {
  for (uint32_t timer : {10u, 599u}) {
    SCOPED_TRACE(timer);
    import_calls.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 7);
    poke8(kWork + 12, 0);
    poke8(kWork + 13, 0);
    poke32(kWork + 72, timer);
    poke32(kRecords + 48 + 12, 0);
    player_move(990, 0, 1010, 0);
    expect_effect(kWork, timer == 10 ? std::vector<field_value>{{12, 1, 1}, {72, 4, timer + 1}}
                                     : std::vector<field_value>{
                                           {9, 1, 2}, {10, 1, 1}, {12, 1, 1}, {72, 4, timer + 1}});
    expect_calls(timer == 10
                     ? std::vector<port_test::expected_call>{{"Sound_call2", {359u, 0x800B51C4}}}
                     : std::vector<port_test::expected_call>{{"Sound_call2", {359u, 0x800B51C4}},
                                                             {"func_80053AA4", {2u}},
                                                             {"func_80053AA4", {3u}},
                                                             {"func_8001D854", {64u}}});
    call(kRun, kWork);
    EXPECT_EQ(peek8(kWork + 12), 1u);
    EXPECT_EQ(call_args("Sound_call2", 2), (std::vector<std::vector<uint32_t>>{{359, 0x800B51C4}}));
    EXPECT_EQ(peek8(kWork + 9), timer == 10 ? 1u : 2u);
    EXPECT_EQ(peek8(kWork + 10), timer == 10 ? 7u : 1u);
    EXPECT_EQ(calls_of("func_80053AA4").size(), timer == 10 ? 0u : 2u);
  }
}

// The ask's set-up of a run: the offer of its row, then (after the choice)
// the player at the start once the fade is over, the fade in with the
// markers and the counters cleared, the course's message once no fade runs,
// and once it is read the player let go, the timer and run windows and the
// run's music; past step 5 nothing.
TEST_F(GateRaceTest, TheAskSetsUpTheRun) {
  put_words(kRows + 5 * 2, {0x00000034});  // row 2: message 52
  poke8(kWork + 14, 2);
  poke8(kWork + 15, 1);
  poke32(kRecords + 48 + 12, 2);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  poke8(kWork + 10, 0);
  expect_calls({{"MojiTaskExec2", {0, 0x34}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);

  poke8(kWork + 10, 2);
  poke16(kScreenFade, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke16(kScreenFade, 0);
  poke16(kCourses + 52 + 44, 700);
  poke16(kCourses + 52 + 46, 800);
  expect_calls({{"Obj_work_flag_change", {24, 128}}});
  expect_effect(kWork, {{10, 1, 3}});
  expect_player_started(700, 800, 0);
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek_s16(0x800B55E8), 700);
  EXPECT_EQ(peek_s16(0x800B55EC), 800);

  poke32(kWork + 72, 99);
  poke8(kWork + 12, 4);
  poke8(kWork + 13, 5);
  expect_effect(kWork, {{10, 1, 4}, {12, 1, 0}, {13, 1, 0}, {72, 4, 0}});
  expect_calls({{"func_80017C30", {1u}}, {"func_80031518"}, {"func_80031518"}, {"func_80031518"}});
  // The two gates by their index, then the post (width 4).
  expect_marker(kMarker, 1000, 0, 1, 0, 0);
  expect_marker(kMarker + 268, 500, 2000, 0, 1, 1);
  expect_marker(kMarker + 536, 16, 32, 4, 0, 0);
  call(kAsk, kWork);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  EXPECT_EQ(calls_of("func_80031518").size(), 3u) << "two gates and a post";
  EXPECT_EQ(peek32(kWork + 72), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 10), 4u);

  for (uint32_t busy : {kScreenFade, kMusicFade}) {
    poke8(busy, 1);
    expect_calls({});
    expect_effect(kWork, {});
    call(kAsk, kWork);
    EXPECT_EQ(peek8(kWork + 10), 4u);
    poke8(busy, 0);
  }
  expect_calls({{"MojiTaskExec2", {0, 78 + 4 + 2}}, {"func_8001D854", {16}}});
  expect_effect(kWork, {{10, 1, 5}});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);

  poke32(kMojiMask, kWindow0Open);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAsk, kWork);
  poke32(kMojiMask, 0);
  poke8(kMusicFade, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  poke8(kMusicFade, 0);
  expect_calls({{"func_80042314", {0x800B51B0}},
                {"MojiTaskExec2", {2, 57}},
                {"MojiTaskExec2", {3, 100 + 4 + 2}},
                {"func_8001D58C", {0x2001000D}}});
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 0}});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);

  poke8(kWork + 10, 6);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 6u);
  // The intro past its step 3 and the leave past its step 2 do nothing.
  poke8(kWork + 9, 4);
  expect_calls({});
  expect_effect(kWork, {});
  call(kIntro, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke8(kWork + 9, 3);
  expect_calls({});
  expect_effect(kWork, {});
  call(kLeave, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
}

// The ranking: an equal time ranks above and pushes the others down (their
// four halfwords with them); worse than all three changes nothing.
TEST_F(GateRaceTest, RankingAmongTheBestTimes) {
  struct {
    uint32_t t, rank;
    std::vector<uint32_t> times;
  } cases[] = {{100, 0, {100, 100, 200}}, {150, 1, {100, 150, 200}}, {300, 2, {100, 200, 300}},
               {301, 3, {100, 200, 300}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    best_times(100, 200, 300);
    poke32(kWork + 72, c.t);
    expect_effect(kWork, {});
    expect_calls({});
    EXPECT_EQ(expect_ranked(c.t), c.rank);
    EXPECT_EQ(call(kRank, kWork), c.rank);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords + 48), peek32(kRecords + 64),
                                     peek32(kRecords + 80)}),
              c.times);
    EXPECT_EQ(peek32(kRecords + 48 + 12), 3u);  // the level stays
  }
  best_times(100, 200, 300);
  poke32(kWork + 72, 50);
  expect_effect(kWork, {});
  expect_calls({});
  expect_ranked(50);
  call(kRank, kWork);
  EXPECT_EQ(peek32(kRecords + 48 + 4), 0x11111111u);   // the new best keeps the old halfwords
  EXPECT_EQ(peek32(kRecords + 64 + 4), 0x11111111u);   // moved down with their time
  EXPECT_EQ(peek32(kRecords + 80 + 4), 0x33333333u);
}

// The markers: gates by index (turned for narrow gates across x), posts
// with width 4; a full pool leaves markers out.
TEST_F(GateRaceTest, MarkersAndAFullPool) {
  markers = {kMarker, 0, kMarker + 268};
  expect_effect(kWork, {});
  expect_marker(kMarker, 1000, 0, 1, 0, 0);
  expect_marker(kMarker + 268, 16, 32, 4, 0, 0);
  expect_calls({{"func_80031518"}, {"func_80031518"}, {"func_80031518"}});
  call(kMarkersPlace, kWork);
  EXPECT_EQ(peek8(kMarker + 2), 31u);
  EXPECT_EQ(peek8(kMarker + 3), 1u);
  EXPECT_EQ(peek8(kMarker + 14), 224u);
  EXPECT_EQ(peek8(kMarker + 15), 0u);
  EXPECT_EQ(peek_s16(kMarker + 20), 1000);
  EXPECT_EQ(peek_s16(kMarker + 22), -1);
  EXPECT_EQ(peek16(kMarker + 86), 1024u);
  EXPECT_EQ(peek8(kMarker + 268 + 3), 4u);  // the post (gate 1 found the pool full)
  EXPECT_EQ(peek_s16(kMarker + 268 + 20), 16);
  EXPECT_EQ(peek16(kMarker + 268 + 86), 0u);
  EXPECT_EQ(calls_of("func_80031518").size(), 3u);
}

// One marker by its own entry over a pattern-filled 268-byte work: class
// 31, shown, its width code, the scene's slot id, its index, at (x, -1, z),
// turned a quarter only for a width code below 4 with orientation 0; no
// other byte of the work changes. A full pool makes nothing.
TEST_F(GateRaceTest, EachMarkerByItsOwnEntry) {
  struct marker_case {
    uint32_t width, orientation, index;
    uint32_t heading;
  };
  const marker_case cases[] = {{3, 0, 5, 1024}, {2, 1, 7, 0}, {4, 0, 0, 0}, {0, 0, 9, 1024}};
  for (const marker_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "/" << c.orientation);
    fill_pattern(kMarker, 268);
    as_allocated(kMarker, true);
    const std::vector<uint8_t> before = bytes(kMarker, 268);
    markers = {kMarker};
    expect_effect(kWork, {});
    expect_calls({{"func_80031518"}});
    call(kMarkerSpawn, kWork, uint32_t(-1500), 2700u, c.width, c.orientation, c.index);
    EXPECT_TRUE(writes_only(kMarker, before,
                            {{0, 1, 1}, {2, 1, 31}, {3, 1, c.width}, {12, 1, 0}, {14, 1, 224},
                             {15, 1, c.index}, {20, 2, uint16_t(-1500)}, {22, 2, 0xFFFF},
                             {24, 2, 2700}, {86, 2, c.heading}}));
  }
  markers.clear();
  fill_pattern(kMarker, 268);
  expect_effect(kWork, {});
  expect_calls({{"func_80031518"}});
  call(kMarkerSpawn, kWork, 10u, 20u, 3u, 0u, 1u);
  EXPECT_TRUE(pattern_except(kMarker, 268, {}));
}

// The offer: the answer picks the course, 0xFF declines into the leave
// state, which asks for stage 08, room 02 and frees the work once faded.
TEST_F(GateRaceTest, TheDeclineLeavesForStageEight) {
  put_words(kRows, {0xFF000128, 0x00000002});  // message 40 (0x28), answers 1, 0, 0xFF, 2
  poke8(kWork + 8, 1);
  poke8(kWork + 10, 1);
  poke8(kMojiMask, 1);
  expect_effect(kWork, {{10, 1, 2}, {15, 1, 0}});
  expect_calls({{"func_80017C30", {9u}}});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 10, 1);
  poke8(kMojiMask, 2);
  expect_effect(kWork, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
  expect_calls({});
  call(kAsk, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek16(kWork + 9), 0u);
  put_words(kStates, {0, 0, kLeave});
  expect_effect(kWork, merged({player_copied(), {{9, 1, 1}}}));
  expect_calls({{kLeave, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{56});
  expect_effect(kWork, merged({player_copied(), {{9, 1, 2}}}));
  // The request for stage 08, room 02 at (863, -65, 352) facing 3072, with
  // its fades.
  expect_effect(kRequest, 26, {{8, 2, 863},
                               {10, 2, uint16_t(-65)},
                               {12, 2, 352},
                               {18, 2, 3072},
                               {20, 1, 1},
                               {21, 1, 0},
                               {22, 1, 8},
                               {23, 1, 2},
                               {24, 1, 2},
                               {25, 1, 10}});
  expect_calls({{kLeave, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kRequest + 20), 1u);
  EXPECT_EQ(peek8(kRequest + 22), 8u);
  EXPECT_EQ(peek8(kRequest + 23), 2u);
  EXPECT_EQ(peek_s16(kRequest + 10), -65);
  EXPECT_EQ(peek16(kRequest + 18), 3072u);
  EXPECT_EQ(peek8(kRequest + 24), 2u);
  EXPECT_EQ(peek8(kRequest + 25), 10u);
  expect_effect(kWork, {});
  expect_calls({{kLeave, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80031A4C").size(), 0u);
  poke8(kRequest + 20, 2);
  expect_effect(kWork, {});
  // The change itself, the sound level back, the marker switch.
  expect_effect(kRequest, 26, {{20, 1, 3}});
  expect_effect(kCdVolume, 2, {{0, 2, 127}});
  expect_effect(0x800C1B88, 1, {{0, 1, 1}});
  expect_calls({{kLeave, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kRequest + 20), 3u);
  EXPECT_EQ(peek8(0x800C1B88), 1u);
  EXPECT_EQ(calls_of("func_80031A4C")[0].args[0], kWork);
}

// The reward: the level's amount, or at level 3 ((limit - time & ~3) / 15)^2
// + base.
TEST_F(GateRaceTest, TheRewardFormulaAtLevelThree) {
  struct {
    uint32_t level, timer, reward;
  } cases[] = {{0, 5, 10},
               {2, 5, 30},
               {3, 0, 20 * 20 + 1000},
               {3, 3, 20 * 20 + 1000},
               {3, 15, 19 * 19 + 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 100 + c.timer);
    poke32(kRecords + 48 + 12, c.level);
    poke32(kWork + 72, c.timer);
    import_calls.clear();
    expect_effect(kWork, {});
    expect_calls({{"func_8005C224", {c.reward}}});
    call(kRewardParam, kWork);
    EXPECT_EQ(calls_of("func_8005C224")[0].args[0], c.reward);
  }
}

// Results: rank 3 skips the place and the closing message; the level rises
// to 3 at most; the first clear sets the flag twice (outcome 3) or once
// (outcome 5); all end in the offer again with the next row.
TEST_F(GateRaceTest, ResultsPlaceLevelAndFlags) {
  struct {
    uint32_t routine, rank, level;
    std::vector<uint32_t> messages;
    uint32_t level_after;
    size_t flags_on;
    int frames;  // one step a frame
  } cases[] = {
      {kFinish, 3, 1, {53}, 2, 0, 3},
      {kFinish, 1, 3, {53, 2, 4}, 3, 0, 4},
      {kFinishClear, 0, 3, {54, 2, 4}, 3, 2, 4},
      {kRecordClear, 0, 3, {77, 2, 4}, 3, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    poke8(kRankByte, c.rank);
    poke32(kRecords + 48 + 12, c.level);
    put_words(kWork + 8, {0x00020201});
    poke32(kWork + 72, 151);  // the run's time: 148 with its low two bits cleared
    import_calls.clear();
    int frames = 0;
    // The opening by form: the reward and message 53, or the course flag,
    // the clear parameter and message 54 or 77; at level 3 the reward is
    // ((300 - 148) / 15)^2 + 1000.
    const uint32_t reward = c.level == 3 ? 10 * 10 + 1000 : c.level == 1 ? 20u : 30u;
    const uint32_t message = c.routine == kFinish ? 53 : c.routine == kFinishClear ? 54 : 77;
    std::vector<port_test::expected_call> opening;
    if (c.routine == kFinish)
      opening = {
          {"func_8005C224", {reward}}, {"func_8001E3F0", {7u}}, {"MojiTaskExec2", {0u, message}}};
    else
      opening = {{"Sce_flag_on", {514u}}, {"func_8005C218", {9u}}, {"func_8001E3F0", {7u}},
                 {"MojiTaskExec2", {0u, message}}};
    for (; frames < 6 && peek8(kWork + 9) == 2; ++frames)
      result_frame(c.routine, opening, c.rank, c.routine != kRecordClear,
                   c.routine == kFinishClear);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(peek32(kRecords + 48 + 12), c.level_after);
    EXPECT_EQ(calls_of("Sce_flag_on").size(), c.flags_on);
    EXPECT_EQ(peek16(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 11), 0u);
    EXPECT_EQ(peek8(kWork + 14), 2u);
  }
  // The end waits for the music; the outcome table by +10.
  put_words(kOutcomes, {0, kTimeUp});
  put_words(kWork + 8, {0x00010201});
  music = 1;
  import_calls.clear();
  for (int i = 0; i < 4; ++i) {
    // The time-up result: its message once held, then the wait for the music.
    expect_effect(kWork,
                  i == 0 ? std::vector<field_value>{{11, 1, 1}} : std::vector<field_value>{});
    expect_calls({{kTimeUp, {kWork}}});
    call(kOutcomeDispatch, kWork);
  }
  EXPECT_EQ(messages(), std::vector<uint32_t>{52});
  EXPECT_EQ(peek8(kWork + 9), 2u);
  music = 0;
  expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
  expect_calls({{kTimeUp, {kWork}}});
  call(kOutcomeDispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

// The scene's start frees the 80-byte works of classes 14, 24, 25 and 33.
TEST_F(GateRaceTest, TheStartReleasesFourClasses) {
  poke32(0x800989CC, 0x70000000);  // slots 1, 2, 3
  poke8(kWork + 80 + 2, 24);
  poke8(kWork + 160 + 2, 15);
  poke8(kWork + 240 + 2, 33);
  expect_effect(kWork, {});
  expect_calls({{"func_80052528", {kWork + 80}},
                {"func_80031A4C", {kWork + 80}},
                {"func_80052528", {kWork + 240}},
                {"func_80031A4C", {kWork + 240}}});
  call(kReleaseClasses, kWork);
  const auto freed = calls_of("func_80031A4C");
  ASSERT_EQ(freed.size(), 2u);
  EXPECT_EQ(freed[0].args[0], kWork + 80);
  EXPECT_EQ(freed[1].args[0], kWork + 240);
}

// The intro: music out, the scene flag and the class release; then the hold;
// then (no fade, no music fade) the offer's sound at level 80 and message 47;
// then, window 0 closed, state 1 with phase and row 0.
TEST_F(GateRaceTest, TheIntroHoldsThePlayerAndOffers) {
  put_words(kWork + 8, {0x0A000000, 0x01070000});  // state 0 phase 0, row 7, course 1
  poke16(kCdVolume, 127);
  expect_effect(kWork, {{9, 1, 1}});
  expect_calls({{"func_8001D854", {16u}}, {"Sce_flag_on", {2016u}}});
  call(kIntro, kWork);
  EXPECT_EQ(call_args("func_8001D854", 1), (std::vector<std::vector<uint32_t>>{{16}}));
  EXPECT_EQ(call_args("Sce_flag_on", 1), (std::vector<std::vector<uint32_t>>{{2016}}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  held = 0;
  expect_effect(kWork, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kIntro, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "waits for the hold";
  held = 1;
  expect_effect(kWork, {{9, 1, 2}});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kIntro, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  for (uint32_t busy : {kScreenFade, kMusicFade}) {
    poke8(busy, 1);
    expect_effect(kWork, {});
    expect_calls({});
    call(kIntro, kWork);
    EXPECT_EQ(peek8(kWork + 9), 2u) << std::hex << busy;
    poke8(busy, 0);
  }
  EXPECT_TRUE(calls_of("Sound_call").empty());
  expect_effect(kWork, {{9, 1, 3}});
  expect_effect(kCdVolume, 2, {{0, 2, 80}});
  expect_calls({{"Sound_call", {29u, 1u, 0u}}, {"MojiTaskExec2", {0u, 47u}}});
  call(kIntro, kWork);
  EXPECT_EQ(peek16(kCdVolume), 80u);
  EXPECT_EQ(call_args("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{29, 1, 0}}));
  EXPECT_EQ(call_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{0, 47}}));
  poke32(kMojiMask, kWindow0Open);
  expect_effect(kWork, {});
  expect_calls({});
  call(kIntro, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u) << "window 0 still open";
  poke32(kMojiMask, 0);
  expect_effect(kWork, {{8, 1, 1}, {9, 1, 0}, {14, 1, 0}, {15, 1, 1}});
  expect_calls({});
  call(kIntro, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  EXPECT_EQ(peek8(kWork + 15), 1u);
}

// The player at the course's start: held state, the placed bit, the
// placement block from the course's start x, z and facing.
TEST_F(GateRaceTest, ThePlayerStartsAtTheCourseStart) {
  poke16(kCourses + 52 + 44, uint32_t(-1234));
  poke16(kCourses + 52 + 46, 2345);
  poke16(kCourses + 52 + 48, 0x0C00);
  fill_pattern(0x800B55D8, 0x24);
  poke8(0x800B526D, 0x21);
  expect_effect(kWork, {});
  expect_player_started(-1234, 2345, 0x0C00);
  expect_calls({});
  call(kPlayerStart, kWork);
  EXPECT_EQ(peek8(0x800B51B8), 3u);
  EXPECT_EQ(peek8(0x800B51B9), 1u);
  EXPECT_EQ(peek8(0x800B526D), 0x31u);
  EXPECT_EQ(peek_s16(0x800B55E8), -1234);
  EXPECT_EQ(peek_s16(0x800B55EA), -1);
  EXPECT_EQ(peek_s16(0x800B55EC), 2345);
  EXPECT_EQ(peek32(0x800B55D8), 0xFB2E0000u);
  EXPECT_EQ(peek32(0x800B55DC), 0xFFFF0000u);
  EXPECT_EQ(peek32(0x800B55E0), 0x09290000u);
  EXPECT_EQ(peek16(0x800B55F0), 0u);
  EXPECT_EQ(peek16(0x800B55F2), 0x0C00u);
  EXPECT_EQ(peek16(0x800B55F4), 0u);
  EXPECT_EQ(peek8(0x800B55F8), 0u);
  EXPECT_EQ(peek32(0x800B55E4), port_test::pattern_word(12)) << "between the blocks untouched";
  EXPECT_EQ(peek16(0x800B55EE), port_test::pattern_word(22) & 0xFFFF);
}

// State 1: the phase routine by +9, then the timer as the message parameter.
TEST_F(GateRaceTest, ThePlayStateRunsItsPhaseAndShowsTheTimer) {
  put_words(kPhases, {0x801E0200, kRoutine, 0x801E0300});
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  poke32(kWork + 72, 0x1234);
  expect_effect(kWork, {});
  expect_calls({{kRoutine, {kWork}}, {"func_8005C230", {0x1234u}}});
  call(kPlay, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(call_args("func_8005C230", 1), (std::vector<std::vector<uint32_t>>{{0x1234}}));
}

// A wrong gate: message 50 once the player is held; then, window 0 closed and
// the music ended, back to the offer: sound 29, steps cleared, the row after
// the course.
TEST_F(GateRaceTest, AWrongGateSaysSoAndOffersAgain) {
  put_words(kWork + 8, {0x00000201, 0x02090000});  // state 1 phase 2, outcome 0; row 9, course 2
  held = 0;
  expect_effect(kWork, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kWrongGate, kWork);
  EXPECT_TRUE(messages().empty());
  held = 1;
  expect_effect(kWork, {{11, 1, 1}});
  expect_calls({{"func_80042238", {kPlayer}}, {"MojiTaskExec2", {0u, 50u}}});
  call(kWrongGate, kWork);
  EXPECT_EQ(messages(), std::vector<uint32_t>{50});
  EXPECT_EQ(peek8(kWork + 11), 1u);
  music = 1;
  expect_effect(kWork, {});
  expect_calls({{"func_8001A0A8"}});
  call(kWrongGate, kWork);
  poke32(kMojiMask, kWindow0Open);
  music = 0;
  expect_effect(kWork, {});
  expect_calls({});
  call(kWrongGate, kWork);
  EXPECT_TRUE(calls_of("Sound_call").empty()) << "waits for the window and the music";
  poke32(kMojiMask, 0);
  expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {14, 1, 3}, {15, 1, 2}});
  expect_calls({{"func_8001A0A8"}, {"Sound_call", {29u, 1u, 0u}}});
  call(kWrongGate, kWork);
  EXPECT_EQ(call_args("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{29, 1, 0}}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek8(kWork + 14), 3u);
  EXPECT_EQ(peek8(kWork + 15), 2u);
  // Called on its own, the offer again does the same.
  put_words(kWork + 8, {0x03040201, 0x00FF0000});  // row -1, course 0
  import_calls.clear();
  expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {14, 1, 1}});
  expect_calls({{"Sound_call", {29u, 1u, 0u}}});
  call(kAgain, kWork);
  EXPECT_EQ(call_args("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{29, 1, 0}}));
  EXPECT_EQ(peek32(kWork + 8), 0x00000001u);
  EXPECT_EQ(peek8(kWork + 14), 1u);
}

// A new best time: message 55, the level rises, and the place is shown even
// for rank 3 (3 x course + rank), then the course's closing message.
TEST_F(GateRaceTest, ANewBestTimeAlwaysShowsItsPlace) {
  struct {
    uint32_t rank, level, level_after;
  } cases[] = {{3, 1, 2}, {2, 3, 3}, {0, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank * 10 + c.level);
    poke8(kRankByte, c.rank);
    poke32(kRecords + 48 + 12, c.level);
    put_words(kWork + 8, {0x00040201, 0x01000101});
    poke32(kWork + 72, 151);  // the run's time: ((300 - 148) / 15)^2 + 1000 at level 3
    import_calls.clear();
    const uint32_t reward = c.level == 3 ? 10 * 10 + 1000 : c.level == 1 ? 20u : 30u;
    for (int i = 0; i < 6 && peek8(kWork + 9) == 2; ++i)
      result_frame(
          kRecord,
          {{"func_8005C224", {reward}}, {"func_8001E3F0", {7u}}, {"MojiTaskExec2", {0u, 55u}}},
          c.rank, false, false);
    EXPECT_EQ(messages(), (std::vector<uint32_t>{55, 2, 4}));
    EXPECT_EQ(call_args("func_8005C24C", 1), (std::vector<std::vector<uint32_t>>{{3 + c.rank}}));
    EXPECT_EQ(call_args("func_8001E3F0", 1), (std::vector<std::vector<uint32_t>>{{7}}));
    EXPECT_EQ(calls_of("func_8005C224").size(), 1u) << "the reward";
    EXPECT_TRUE(calls_of("Sce_flag_on").empty());
    EXPECT_EQ(peek32(kRecords + 48 + 12), c.level_after);
    EXPECT_EQ(peek8(kWork + 14), 2u);
  }
}

}  // namespace st05_gate_race_test
