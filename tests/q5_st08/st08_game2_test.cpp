// Downtown's second score game: the director's start, the wave, the
// clearing check that ignores kind 0, the time records, the top level's
// prize, the retry and the leave; the markers, the still prop, the class
// routines on their tables and the player's placement.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_game2_test {

constexpr uint32_t kDir = 0x800BF118;  // an 80-byte work
constexpr uint32_t kPool268 = 0x8009CF88;
constexpr uint32_t kRecords = 0x800C1C54;
constexpr uint32_t kLevel = 0x800C1C60;
constexpr uint32_t kLevels = 0x8011422C;
constexpr uint32_t kWaves = 0x80114374;
constexpr uint32_t kWaveList = 0x801E2000;
constexpr uint32_t kRun = 0x801105AC;
constexpr uint32_t kCheck = 0x80110434;

class St08Game2Test : public st08_fixture::St08Test {
 protected:
  St08Game2Test() {
    // The game holds and places the player (its talk target too), sets the
    // CD audio volume and the change request, keeps its three 16-byte
    // records and level in the game status and the rank byte in the stage
    // data.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800C3558, 28);
    also_writes(0x800AD146, 2);
    also_writes(0x800C1C54, 3 * 16);
    also_writes(0x80118598, 1);
    record({"func_8001D854", "Sound_call", "Sound_call2", "func_8001D58C", "func_80042314",
            "MojiTaskExec2", "func_80053AA4", "func_8001E3F0", "func_8005C218", "func_8005C224",
            "func_8005C24C", "func_8005C230", "func_80017C30", "Obj_work_flag_change",
            "func_80031A4C", "rsin", "rcos"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001A0A8", [](const port_test::import_call&) { return 1u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1235u; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      const uint32_t w = kPool268 + 268 * next_;
      ++next_;
      as_allocated(w, true);
      return w;
    });
    // The director in its first state, its slot id one the targets copy.
    fill_pattern(kDir, 80);
    poke8(kDir + 1, 7);
    poke8(kDir + 8, 0);
    poke8(kDir + 9, 0);
    window(false);
    poke16(0x80098A72, 0);
    poke8(0x80098788, 0);
    // Limits: 600, 700, 800, 900; prizes 10, 20, 30, 5000.
    put_words(kLevels, {10, 600, 20, 700, 30, 800, 5000, 900});
  }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  // One target of a wave: its work, then its height, speed and angle by
  // rand, the angle's sine and cosine (rand 0x1235: & 0xF00 = 0x200).
  static std::vector<port_test::expected_call> target_calls(size_t n) {
    std::vector<port_test::expected_call> calls;
    for (size_t i = 0; i < n; ++i)
      calls.insert(calls.end(), {{"func_80031518"}, {"rand"}, {"rand"}, {"rand"},
                                 {"rsin", {0x200}}, {"rcos", {0x200}}});
    return calls;
  }
  static std::vector<port_test::expected_call> with_time(
      std::vector<port_test::expected_call> calls, uint32_t time) {
    calls.push_back({"func_8005C230", {time}});
    return calls;
  }
  // A target of a wave as the allocator hands it out and the wave fills
  // it: flags 1, class 38, the record's kind and byte, +14 cleared, the
  // director's slot id 7, the point and height, the drift and speed.
  static std::vector<field_value> target(uint32_t kind, uint32_t byte, int32_t x, int32_t y,
                                         int32_t z, int32_t dx, int32_t dz, uint32_t speed) {
    return merged({handed_large(),
                   {{0, 1, 1},
                    {2, 1, 38},
                    {12, 1, kind},
                    {13, 1, byte},
                    {14, 1, 0},
                    {15, 1, 7},
                    {20, 2, uint32_t(x) & 0xFFFF},
                    {22, 2, uint32_t(y) & 0xFFFF},
                    {24, 2, uint32_t(z) & 0xFFFF},
                    {68, 2, uint32_t(dx) & 0xFFFF},
                    {72, 2, uint32_t(dz) & 0xFFFF},
                    {204, 4, speed}}});
  }
  // The identity matrix at +24, its pad and translation cleared.
  static std::vector<field_value> identity() {
    return {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
            {34, 2, 0},    {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
            {44, 4, 0},    {48, 4, 0}, {52, 4, 0}};
  }
  uint32_t next_ = 0;
};

TEST_F(St08Game2Test, WaveSpawnsItsTargetsAndAnEmptyWavePassesAtOnceWithTime0) {
  poke32(kLevel, 1);
  put_words(kWaves + 8, {kWaveList, 2});
  // (100, -200) kind 1 byte 9; (300, 400) kind 0 byte 4.
  put_words(kWaveList, {0xFF380064, 0x012C0901, 0x00000190});
  // Sine one half, cosine minus one half: the drift is half the speed.
  answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
  answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-2048); });
  expect_calls(target_calls(2));
  expect_effect(kDir, {});
  // rand 0x1235: & 15 = 5, & 3 = 1: kind 1 at y -127 - 35 and speed 110,
  // kind 0 at y -125 - 25 and speed 60.
  expect_effect(kPool268, target(1, 9, 100, -162, -200, 55, -55, 110));
  expect_effect(kPool268 + 268, target(0, 0, 300, -150, 400, 30, -30, 60));
  call(0x80110150, kDir);
  const uint32_t a = kPool268, b = kPool268 + 268;
  EXPECT_EQ(bytes(a, 3), (std::vector<uint8_t>{1, 96, 38})) << "the slot id stays";
  EXPECT_EQ(bytes(a + 12, 4), (std::vector<uint8_t>{1, 9, 0, 7}));
  EXPECT_EQ(bytes(b + 12, 4), (std::vector<uint8_t>{0, 0, 0, 7}));
  EXPECT_EQ(peek16(a + 20), 100u);
  EXPECT_EQ(peek16(a + 24), uint32_t(uint16_t(-200)));
  // rand 0x1235: & 15 = 5, & 3 = 1, & 0xF00 = 0x200.
  EXPECT_EQ(peek16(a + 22), uint32_t(uint16_t(-127 - 35)));
  EXPECT_EQ(peek16(b + 22), uint32_t(uint16_t(-125 - 25)));
  EXPECT_EQ(peek32(a + 204), 110u);
  EXPECT_EQ(peek32(b + 204), 60u);
  EXPECT_EQ(args_of("rsin"), (std::vector<uint32_t>{0x200, 0x200}));

  // Level 2 has no wave: nothing spawns and the check passes with time 0.
  import_calls.clear();
  slots_released(kPool268, 268, 32, 0x60);
  poke32(kLevel, 2);
  put_words(kWaves + 16, {kWaveList, 0});
  poke8(kDir + 9, 2);
  poke32(kDir + 72, 0);
  expect_calls(with_time({}, 0));
  expect_effect(kDir, {{9, 1, 3}});
  call(kRun, kDir);
  EXPECT_TRUE(calls_of("func_80031518").empty());
  EXPECT_EQ(peek8(kDir + 9), 3u);
  EXPECT_EQ(peek32(kDir + 72), 0u);
}

TEST_F(St08Game2Test, CheckIgnoresKind0AndOtherClassesAndEndsAtTheLimit) {
  poke32(kLevel, 0);
  const uint32_t t = kPool268 + 268 * 5;
  const struct {
    const char* what;
    uint32_t flags, cls, kind, time, result;
  } cases[] = {
      {"a live counting target", 1, 38, 2, 0, 0},
      {"kind 0 does not count", 1, 38, 0, 0, 1},
      {"another class", 1, 37, 2, 0, 1},
      {"freed", 0, 38, 2, 0, 1},
      {"time at the limit", 1, 38, 2, 600, 1},
      {"time below the limit", 1, 38, 2, 599, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(t, c.flags);
    poke8(t + 2, c.cls);
    poke8(t + 12, c.kind);
    poke32(kDir + 72, c.time);
    EXPECT_EQ(call(kCheck, kDir), c.result);
  }
}

TEST_F(St08Game2Test, LowerTimesRankHigherAndATieTakesTheRank) {
  // Entry 0 moving down to 1 (its time and 8 bytes), entry 1 to 2.
  const std::vector<field_value> e0_down{{16, 4, 100}, {20, 4, 0xA1}, {24, 4, 0xA2}};
  const std::vector<field_value> e1_down{{32, 4, 200}, {36, 4, 0xB1}, {40, 4, 0xB2}};
  const struct {
    uint32_t time, rank;
    std::vector<uint32_t> times;
    std::vector<field_value> writes;  // of the table
  } cases[] = {
      {100, 0, {100, 100, 200}, merged({e1_down, e0_down, {{0, 4, 100}}})},
      {150, 1, {100, 150, 200}, merged({e1_down, {{16, 4, 150}}})},
      {300, 2, {100, 200, 300}, {{32, 4, 300}}},
      {301, 3, {100, 200, 300}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    put_words(kRecords, {100, 0xA1, 0xA2, 3, 200, 0xB1, 0xB2, 0xBB, 300, 0xC1, 0xC2, 0xCC});
    expect_effect(kRecords, 48, c.writes);
    EXPECT_EQ(call(0x80110314, kRecords, c.time), c.rank);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords), peek32(kRecords + 16), peek32(kRecords + 32)}),
              c.times);
    EXPECT_EQ(peek32(kRecords + 12), 3u);
  }
}

TEST_F(St08Game2Test, TopLevelPrizeIsTheBasePlusTheSquaredMargin) {
  const struct {
    uint32_t level, time, prize;
  } cases[] = {{3, 601, 5400}, {3, 900, 5000}, {1, 601, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    import_calls.clear();
    poke32(kLevel, c.level);
    poke32(kDir + 72, c.time);
    expect_calls({{"func_8005C224", {c.prize}}});
    expect_effect(kDir, {});
    call(0x801103A8, kDir);
    EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{c.prize});
  }
}

TEST_F(St08Game2Test, RatingByFlag789AndTheTimeLimit) {
  const struct {
    const char* what;
    uint32_t level, time;
    bool f789;
    uint32_t rank, level_after;
    std::vector<uint32_t> msgs;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"too slow", 1, 700, false, 255, 1, {16},
       {{"MojiTaskExec2", {0, 16}}, {"Sound_call", {34, 1, 0}}}},
      {"passed before 789", 1, 500, false, 255, 2, {17},
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {789}}, {"func_8005C224", {20}},
        {"MojiTaskExec2", {0, 17}}, {"Sound_call", {35, 1, 0}}}},
      {"top level first pass", 3, 500, false, 255, 3, {18},
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {789}}, {"func_8005C218", {92}},
        {"MojiTaskExec2", {0, 18}}, {"Sce_flag_on", {789}}, {"Sound_call", {35, 1, 0}}}},
      {"record after 789", 0, 50, true, 0, 1, {19},
       {{"func_8001E3F0", {7}}, {"Sce_flag_test", {789}}, {"func_8005C224", {10}},
        {"MojiTaskExec2", {0, 19}}, {"Sound_call", {36, 1, 0}},
        {"Sound_call2", {366, 0x800B51C4}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    put_words(kRecords, {100, 0xA1, 0xA2, c.level, 200, 0xB1, 0xB2, 0xBB, 300, 0xC1, 0xC2, 0xCC});
    poke8(0x80118598, 0xEE);
    set_flag(789, c.f789);
    poke8(kDir + 9, 4);
    poke32(kDir + 72, c.time);
    expect_calls(with_time(c.calls, c.time));
    expect_effect(kDir, {{9, 1, 5}});
    expect_effect(0x80118598, 1, {{0, 1, c.rank}});
    // The level word, and for a record the entries moved down.
    std::vector<field_value> table;
    if (c.level_after != c.level) table.push_back({12, 4, c.level_after});
    if (c.rank == 0)
      table.insert(table.end(), {{0, 4, c.time}, {16, 4, 100}, {20, 4, 0xA1}, {24, 4, 0xA2},
                                 {32, 4, 200}, {36, 4, 0xB1}, {40, 4, 0xB2}});
    expect_effect(kRecords, 48, table);
    call(kRun, kDir);
    EXPECT_EQ(peek8(0x80118598), c.rank);
    EXPECT_EQ(peek32(kLevel), c.level_after);
    EXPECT_EQ(messages(), c.msgs);
    EXPECT_EQ(peek8(kDir + 9), 5u);
  }
  EXPECT_TRUE(flag(789));
}

// Answer 0: fade 9, every work of the 268-byte pools released, a new wave
// and the player placed, fade 1, then the next attempt.
// Director state 0, through the director's dispatch: once the player is
// held, the wave, the music fade, the player placed at (0, -1, 768) facing
// 0; then, when no screen or music fade runs, the game music, message 13
// and state 1.
TEST_F(St08Game2Test, TheStartHoldsThePlayerPlacesItAndStartsTheMusic) {
  constexpr uint32_t kDispatch = 0x80110BA0, kStates = 0x80114394, kStart = 0x801104C8;
  put_words(kStates, {kStart, 0x801E0100, 0x801E0200});
  poke32(kLevel, 1);
  put_words(kWaves + 8, {kWaveList, 2});
  put_words(kWaveList, {0x01F4FE0C, 0x01F40100, 0x00000064});
  // The placement block over what it held and the player's state bytes.
  fill_pattern(0x800B55D8, 0x22);
  poke8(0x800B51B8, 0x77);
  poke8(0x800B51B9, 0x77);
  poke8(0x800B526D, 0x21);
  poke8(kDir + 8, 0);
  poke8(kDir + 9, 0);
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  expect_calls({{kStart, {kDir}}});
  expect_effect(kDir, {});
  call(kDispatch, kDir);
  EXPECT_EQ(peek8(kDir + 9), 0u);
  EXPECT_TRUE(calls_of("func_80031518").empty());
  EXPECT_EQ(peek8(0x800B51B8), 0x77u);

  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  expect_calls({{kStart, {kDir}}});
  expect_effect(kDir, {{9, 1, 1}});
  // Two kind 0 targets (rand & 15 = 5, & 3 = 1: y -150, speed 60; the
  // recorded sine and cosine 0); the player at (0, -1, 768) facing 0.
  expect_effect(kPool268, target(0, 1, -500, -150, 500, 0, 0, 60));
  expect_effect(kPool268 + 268, target(0, 0, 500, -150, 100, 0, 0, 60));
  expect_effect(0x800B51B0, 1524, player_placed(0, -1, 768, 0));
  call(kDispatch, kDir);
  EXPECT_EQ(args_of("func_80042238"), (std::vector<uint32_t>{0x800B51B0, 0x800B51B0}));
  EXPECT_EQ(calls_of("func_80031518").size(), 2u);
  EXPECT_EQ(peek8(kPool268 + 2), 38u);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek8(0x800B51B8), 3u);
  EXPECT_EQ(peek8(0x800B51B9), 1u);
  EXPECT_EQ(std::vector<int32_t>({peek_s16(0x800B55E8), peek_s16(0x800B55EA), peek_s16(0x800B55EC)}),
            (std::vector<int32_t>{0, -1, 768}));
  EXPECT_EQ(words(0x800B55D8, 3), (std::vector<uint32_t>{0, 0xFFFF0000, 768u << 16}));
  EXPECT_EQ(std::vector<uint32_t>({peek16(0x800B55F0), peek16(0x800B55F2), peek16(0x800B55F4)}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek8(0x800B55F8), 0u);
  EXPECT_EQ(peek8(0x800B526D), 0x31u);
  EXPECT_EQ(peek8(kDir + 9), 1u);
  EXPECT_EQ(peek8(kDir + 8), 0u);

  // Behaviour 1 waits while the screen or the music fades.
  const struct {
    uint32_t fade, music;
    bool goes_on;
  } waits[] = {{1, 0, false}, {0, 2, false}, {0, 0, true}};
  for (const auto& c : waits) {
    SCOPED_TRACE(testing::Message() << c.fade << " " << c.music);
    import_calls.clear();
    poke16(0x80098A72, c.fade);
    poke8(0x80098788, c.music);
    expect_calls({{kStart, {kDir}}});
    if (c.goes_on)
      expect_effect(kDir, {{8, 1, 1}, {9, 1, 0}});
    else
      expect_effect(kDir, {});
    call(kDispatch, kDir);
    if (!c.goes_on) {
      EXPECT_TRUE(calls_of("Sound_call").empty());
      EXPECT_EQ(peek8(kDir + 9), 1u);
      EXPECT_EQ(peek8(kDir + 8), 0u);
      continue;
    }
    const port_test::call_words a = calls_of("Sound_call").at(0).args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{33, 1, 0}));
    EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
    EXPECT_EQ(messages(), std::vector<uint32_t>{13});
    EXPECT_EQ(peek8(kDir + 9), 0u);
    EXPECT_EQ(peek8(kDir + 8), 1u);
  }
}

TEST_F(St08Game2Test, RetryReleasesThePoolsAndSpawnsAFreshWave) {
  poke32(kLevel, 0);
  put_words(kWaves, {kWaveList, 1});
  put_words(kWaveList, {0, 0x00000100});
  poke8(kDir + 9, 6);
  poke32(kDir + 72, 0);
  poke8(0x80098A58, 0);
  expect_calls(with_time({{"func_8001A0A8", {0}}, {"func_80017C30", {9}}}, 0));
  expect_effect(kDir, {{9, 1, 7}});
  call(kRun, kDir);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  expect_calls(with_time({{"Obj_work_flag_change", {24, 128}}}, 0));
  expect_effect(kDir, {{9, 1, 8}});
  call(kRun, kDir);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{24});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  std::vector<port_test::expected_call> wave = target_calls(1);
  wave.push_back({"func_80017C30", {1}});
  expect_calls(with_time(wave, 0));
  expect_effect(kDir, {{9, 1, 9}});
  expect_effect(kPool268, target(0, 1, 0, -150, 0, 0, 0, 60));
  expect_effect(0x800B51B0, 1524, player_placed(0, -1, 768, 0));
  call(kRun, kDir);
  EXPECT_EQ(calls_of("func_80031518").size(), 1u);
  EXPECT_EQ(peek16(0x800B55EC), 768u);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{9, 1}));
  expect_calls(with_time({}, 0));
  expect_effect(kDir, {{9, 1, 0}});
  call(kRun, kDir);
  EXPECT_EQ(peek8(kDir + 9), 0u);
  EXPECT_EQ(args_of("func_8005C230").size(), 4u);
}

TEST_F(St08Game2Test, LeaveRequestsRoom02AndFreesTheDirectorAfterTheRelease) {
  poke8(kDir + 8, 2);
  expect_calls({{"MojiTaskExec2", {0, 21}}});
  expect_effect(kDir, {{9, 1, 1}});
  call(0x80110A54, kDir);
  EXPECT_EQ(messages(), std::vector<uint32_t>{21});
  expect_calls({});
  expect_effect(kDir, {{9, 1, 2}});
  // The held change to stage 08 room 02 at (-190, -65, 662), facing 2048.
  expect_effect(0x800C3558, 28, {{8, 2, 0xFF42}, {10, 2, 0xFFBF}, {12, 2, 662}, {18, 2, 2048},
                                 {20, 1, 1}, {21, 1, 0}, {22, 1, 8}, {23, 1, 2}, {24, 1, 2},
                                 {25, 1, 10}});
  call(0x80110A54, kDir);
  EXPECT_EQ(bytes(0x800C3558 + 20, 6), (std::vector<uint8_t>{1, 0, 8, 2, 2, 10}));
  EXPECT_EQ(peek16(0x800C3558 + 12), 662u);
  expect_calls({});
  expect_effect(kDir, {});
  call(0x80110A54, kDir);
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
  poke8(0x800C356C, 2);
  expect_calls({{"func_80042314", {0x800B51B0}}, {"func_80031A4C", {kDir}}});
  expect_effect(kDir, {});  // the release is the stand-in's
  expect_effect(0x800C3558, 28, {{20, 1, 3}});
  expect_effect(0x800AD146, 2, {{0, 2, 127}});  // the CD volume back
  call(0x80110A54, kDir);
  EXPECT_EQ(peek8(0x800C356C), 3u);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kDir});
  EXPECT_EQ(peek16(0x800AD146), 127u);
}

TEST_F(St08Game2Test, MarkersFollowTheirWorkOrStandFixedAndLeaveWithIt) {
  constexpr uint32_t kMarker = kDir + 80, kFollowed = 0x800A5000;
  record({"func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix"});
  // A new marker of the 80-byte pool's second slot, as the allocator hands
  // it out: alive, its slot id, state 0.
  const auto handed = [this] {
    fill_pattern(kMarker, 80);
    as_allocated(kMarker, false);
    poke8(kMarker, 1);
    poke8(kMarker + 1, 0xE1);
  };
  handed();
  poke32(kMarker + 68, kFollowed);
  fill_pattern(kFollowed, 100);
  poke8(kFollowed, 1);
  poke8(kFollowed + 3, 1);
  put_words(kFollowed + 20, {0x00050004, 0x00000006});
  poke16(kFollowed + 86, 1024);
  const std::vector<port_test::expected_call> set_up{
      {"func_8002F9C4", {kMarker, kMarker + 3}},
      {"RotMatrixYXZ", {port_test::any_word, kMarker + 24}},
      {"ScaleMatrix", {kMarker + 24, port_test::any_word}}};
  expect_calls(set_up);
  // Drawn, running, colour 0x808080, at the followed work's x and z with
  // y -1 (the matrix is the recorders' to leave).
  expect_effect(kMarker, {{0, 1, 7}, {8, 1, 1}, {56, 2, 4}, {58, 2, 0xFFFF}, {60, 2, 6},
                          {64, 4, 0x808080}});
  call(0x8010FE78, kMarker);
  EXPECT_EQ(peek8(kMarker + 8), 1u);
  EXPECT_EQ(peek8(kMarker) & 6, 6u);
  EXPECT_EQ(peek32(kMarker + 64), 0x808080u);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{1536, 1024, 1536}));
  EXPECT_EQ(peek16(calls_of("RotMatrixYXZ")[0].args[0] + 2), 1024u);
  EXPECT_EQ(peek16(kMarker + 56), 4u);
  EXPECT_EQ(peek16(kMarker + 58), 0xFFFFu);
  EXPECT_EQ(peek16(kMarker + 60), 6u);
  poke8(kFollowed, 0);
  expect_calls({{"func_80031A4C", {kMarker}}});
  expect_effect(kMarker, {});
  call(0x8010FE78, kMarker);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kMarker});

  import_calls.clear();
  handed();
  poke8(0x800C4C4C, 5);
  expect_calls(set_up);
  expect_effect(kMarker, {{0, 1, 7}, {8, 1, 1}, {56, 2, 0}, {58, 2, 0xFFFF}, {60, 2, 512},
                          {64, 4, 0x808080}});
  call(0x8010FFB0, kMarker);
  EXPECT_EQ(peek16(kMarker + 60), 512u);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
  poke8(0x800C4C4C, 11);
  expect_calls({{"func_80031A4C", {kMarker}}});
  expect_effect(kMarker, {});
  call(0x8010FFB0, kMarker);
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kMarker});
}

TEST_F(St08Game2Test, StillPropClearsTheTalkTargetAndRegistersItsVolume) {
  constexpr uint32_t kProp = kDir + 160;
  record({"func_8002F9C4", "RotMatrixY", "func_80051B68", "func_800341BC"});
  fill_pattern(kProp, 80);
  as_allocated(kProp, false);
  poke8(kProp + 1, 9);
  poke8(kProp + 15, 2);
  poke8(kProp, 0x01);
  put_words(kProp + 64, {0x13572468, 0xA5A5A5A5, 0x5A5A5A5A, 0x3C3C3C3C});
  expect_calls({{"func_8002F9C4", {kProp, kProp + 3}}, {"RotMatrixY", {2048, kProp + 24}}});
  std::vector<field_value> fields = identity();  // turned by the recorder: left as set
  fields.insert(fields.end(), {{0, 1, 7}, {8, 1, 1}, {16, 4, 0x801143A8}, {64, 4, 0x808080},
                               {72, 4, 0}, {76, 4, 0}});
  expect_effect(kProp, fields);
  call(0x80110C28, kProp);
  EXPECT_EQ(peek8(kProp), 0x07u);  // shown, with its shadow
  // The colour, +68 untouched, both hit words cleared.
  EXPECT_EQ(words(kProp + 64, 4), (std::vector<uint32_t>{0x808080, 0xA5A5A5A5, 0, 0}));
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kProp});
  EXPECT_EQ(args_of("RotMatrixY", 1), std::vector<uint32_t>{kProp + 24});
  EXPECT_EQ(args_of("RotMatrixY"), std::vector<uint32_t>{2048});
  EXPECT_EQ(peek32(kProp + 16), 0x801143A8u);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  poke32(0x800B5334, kProp);
  expect_calls({{"func_80051B68", {kProp, 7, 0, 0}}, {"func_800341BC", {kProp + 56, 40, 0, 0x8000}}});
  expect_effect(kProp, {});
  expect_effect(0x800B51B0, 1524, {{388, 4, 0}});  // the player's talk target cleared
  call(0x80110CC0, kProp);
  EXPECT_EQ(peek32(0x800B5334), 0u);
  const port_test::call_words h = calls_of("func_800341BC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(h.w, h.w + 9),
            (std::vector<uint32_t>{kProp + 56, 40, 0, 0x8000, 9, kProp + 72, 0x4000000, 0, 128}));
  EXPECT_EQ(args_of("func_80051B68", 1), std::vector<uint32_t>{7});
}

// This stretch's class routines run on stage 08's tables: the markers by
// subtype, the director and the still prop by state; the prop's clears its
// hit word after its state routine.
TEST_F(St08Game2Test, TheClassRoutinesRunOnThisStretchsTables) {
  const struct {
    const char* what;
    uint32_t entry, table, byte;
    bool clears_hit;
  } rows[] = {
      {"markers by subtype", 0x80110084, 0x80114224, 3, false},
      {"the director by state", 0x80110BA0, 0x80114394, 8, false},
      {"the still prop by state", 0x80110BDC, 0x801143A0, 8, true},
  };
  constexpr uint32_t kWork = kDir + 240;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    put_words(r.table, {0x801E0100, 0x801E0200, 0x801E0300});
    fill_pattern(kWork, 80);
    poke8(kWork + 3, 0);
    poke8(kWork + 8, 0);
    poke8(kWork + r.byte, 2);
    const uint32_t hit = peek32(kWork + 72), second = peek32(kWork + 76);
    address_calls.clear();
    expect_calls({{0x801E0300, {kWork}}});
    if (r.clears_hit)
      expect_effect(kWork, {{72, 4, 0}});
    else
      expect_effect(kWork, {});
    call(r.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0300u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(peek32(kWork + 72), r.clears_hit ? 0u : hit);
    EXPECT_EQ(peek32(kWork + 76), second);
  }
}

// The second copy of the placement: the player held in its placed state
// at the point and facing given, its pick-up flag set.
TEST_F(St08Game2Test, ThePlacementPutsThePlayerAtThePointGiven) {
  fill_pattern(0x800B55D8, 0x22);
  poke8(0x800B526D, 0x01);
  expect_effect(0x800B51B0, 1524, player_placed(-1234, -56, 789, 3072));
  call(0x801100C0, uint32_t(-1234), uint32_t(-56), 789, 3072);
  EXPECT_EQ(peek8(0x800B51B8), 3u);
  EXPECT_EQ(peek8(0x800B51B9), 1u);
  EXPECT_EQ(std::vector<int32_t>({peek_s16(0x800B55E8), peek_s16(0x800B55EA), peek_s16(0x800B55EC)}),
            (std::vector<int32_t>{-1234, -56, 789}));
  EXPECT_EQ(words(0x800B55D8, 3),
            (std::vector<uint32_t>{uint32_t(-1234) << 16, uint32_t(-56) << 16, 789u << 16}));
  EXPECT_EQ(std::vector<uint32_t>({peek16(0x800B55F0), peek16(0x800B55F2), peek16(0x800B55F4)}),
            (std::vector<uint32_t>{0, 3072, 0}));
  EXPECT_EQ(peek8(0x800B55F8), 0u);
  EXPECT_EQ(peek8(0x800B526D), 0x11u);
}

// The director's attempts frame by frame: every wait on both sides, the
// calls with their words (the time's message parameter last in each frame)
// and the director's bytes it leaves.
TEST_F(St08Game2Test, TheAttemptsRunSubStateBySubState) {
  constexpr uint32_t kPlayer = 0x800B51B0, kPlayerPos = 0x800B51C4;
  struct run_frame {
    const char* what;
    uint8_t sub;
    uint32_t time = 123;
    bool window_open = false, music_fading = false, fading = false, held = true,
         slot_done = true;
    uint8_t answer = 0, rank = 0;
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    std::vector<field_value> writes = {};
  };
  bool held = true, slot_done = true;
  answer_import("func_80042238", [&](const port_test::import_call&) { return held ? 1u : 0u; });
  answer_import("func_8001A0A8", [&](const port_test::import_call&) { return slot_done ? 1u : 0u; });
  const port_test::expected_call whistle{"Sound_call2", {365, kPlayerPos}};
  const auto says = [](uint32_t window, uint32_t n) {
    return port_test::expected_call{"MojiTaskExec2", {window, n}};
  };
  const run_frame rows[] = {
      {.what = "0 waits for the window", .sub = 0, .window_open = true, .next = 0},
      {.what = "0: the level's intro", .sub = 0,
       .calls = {{"func_8001D854", {16}}, says(0, 24)}, .next = 1},
      {.what = "1 waits for the window", .sub = 1, .window_open = true, .next = 1},
      {.what = "1 waits for the music", .sub = 1, .music_fading = true, .next = 1},
      {.what = "1 starts the attempt", .sub = 1,
       .calls = {{"func_80042314", {kPlayer}}, whistle, {"func_8001D58C", {0x2001000E}},
                 says(2, 26), says(3, 42)},
       .next = 2, .writes = {{12, 1, 0}, {72, 4, 0}}},
      {.what = "2 counts while targets are left", .sub = 2, .time = 10, .next = 2,
       .writes = {{72, 4, 11}}},
      {.what = "2 at the limit", .sub = 2, .time = 800, .next = 3},
      {.what = "3 waits for the hold", .sub = 3, .held = false,
       .calls = {{"func_80042238", {kPlayer}}}, .next = 3},
      {.what = "3 in time", .sub = 3, .time = 799,
       .calls = {{"func_80042238", {kPlayer}}, whistle, {"func_8001D854", {64}},
                 {"func_80053AA4", {2}}, {"func_80053AA4", {3}}, says(0, 31)},
       .next = 4},
      {.what = "3 too late", .sub = 3, .time = 800,
       .calls = {{"func_80042238", {kPlayer}}, whistle, {"func_8001D854", {64}},
                 {"func_80053AA4", {2}}, {"func_80053AA4", {3}}, says(0, 32)},
       .next = 4},
      {.what = "4 waits for the window", .sub = 4, .window_open = true, .next = 4},
      {.what = "4 waits for the music", .sub = 4, .music_fading = true, .next = 4},
      {.what = "5 waits for the window", .sub = 5, .window_open = true, .next = 5},
      {.what = "5 with the first rank", .sub = 5, .rank = 0,
       .calls = {{"func_8005C24C", {12}}, says(0, 36)}, .next = 6},
      {.what = "5 with the third rank", .sub = 5, .rank = 2,
       .calls = {{"func_8005C24C", {14}}, says(0, 36)}, .next = 6},
      {.what = "5 without a rank", .sub = 5, .rank = 3, .calls = {says(0, 29)}, .next = 6},
      {.what = "6 waits for the window", .sub = 6, .window_open = true, .next = 6},
      {.what = "6 waits for the music slot", .sub = 6, .slot_done = false,
       .calls = {{"func_8001A0A8", {0}}}, .next = 6},
      {.what = "6 leaves on an answer", .sub = 6, .answer = 1, .calls = {{"func_8001A0A8", {0}}},
       .next = 0, .writes = {{8, 1, 2}}},
      {.what = "7 waits for the fade", .sub = 7, .fading = true, .next = 7},
      {.what = "9 waits for the fade", .sub = 9, .fading = true, .next = 9},
      {.what = "10 does nothing", .sub = 10, .next = 10},
  };
  poke32(kLevel, 2);
  for (const run_frame& r : rows) {
    SCOPED_TRACE(r.what);
    on_both_patterns([&] {
      fill_pattern(kDir, 80);
      poke8(kDir + 8, 1);
      poke8(kDir + 9, r.sub);
      poke32(kDir + 72, r.time);
      window(r.window_open);
      poke8(0x80098788, r.music_fading ? 1 : 0);
      poke16(0x80098A72, r.fading ? 1 : 0);
      poke8(0x80098A58, r.answer);
      poke8(0x80118598, r.rank);
      held = r.held;
      slot_done = r.slot_done;
      for (uint32_t i = 0; i < 32; ++i) poke8(kPool268 + 268 * i, 0);
      if (r.sub == 2 && r.time < 800) {
        poke8(kPool268 + 268 * 5, 1);  // a target that counts
        poke8(kPool268 + 268 * 5 + 2, 38);
        poke8(kPool268 + 268 * 5 + 12, 2);
      }
      const std::vector<uint8_t> before = bytes(kDir, 80);
      std::vector<port_test::expected_call> calls = r.calls;
      const bool counted = r.sub == 2 && r.time < 800;
      const bool started = r.sub == 1 && !r.window_open && !r.music_fading;
      calls.push_back({"func_8005C230", {started ? 0u : r.time + (counted ? 1u : 0u)}});
      expect_calls(calls);
      fill_pattern(0x800AD146, 2);
      if (started) expect_effect(0x800AD146, 2, {{0, 2, 80}});  // the game's CD volume
      call(kRun, kDir);
      std::vector<field_value> writes = r.writes;
      writes.push_back({9, 1, r.next});
      EXPECT_TRUE(writes_only(kDir, before, writes));
      if (started) { EXPECT_EQ(peek16(0x800AD146), 80u); }
    });
  }
  // The leave past its last behaviour does nothing.
  fill_pattern(kDir, 80);
  poke8(kDir + 8, 2);
  poke8(kDir + 9, 3);
  const std::vector<uint8_t> before = bytes(kDir, 80);
  expect_calls({});
  call(0x80110A54, kDir);
  EXPECT_TRUE(writes_only(kDir, before, {}));
}

// The rating with flag 789: a time below the first entry's but above the
// record ranks 1, message 17 with the pass music and the prize; the level
// rises.
TEST_F(St08Game2Test, ARankBelowTheRecordAfter789) {
  set_flag(789);
  on_both_patterns([&] {
    put_words(kRecords, {100, 0, 0, 1, 200, 0, 0, 0, 300, 0, 0, 0});
    fill_pattern(kDir, 80);
    poke8(kDir + 8, 1);
    poke8(kDir + 9, 4);
    poke32(kDir + 72, 150);
    poke32(kLevel, 1);
    window(false);
    poke8(0x80098788, 0);
    expect_calls({{"func_8001E3F0", {7}}, {"Sce_flag_test", {789}}, {"func_8005C224", {20}},
                  {"MojiTaskExec2", {0, 17}}, {"Sound_call", {35, 1, 0}},
                  {"func_8005C230", {150}}});
    poke8(0x80118598, 0xEE);
    expect_effect(kDir, {{9, 1, 5}});
    expect_effect(0x80118598, 1, {{0, 1, 1}});
    // The level rises; the second entry moves down, the time takes its place.
    expect_effect(kRecords, 48, {{12, 4, 2}, {16, 4, 150}, {32, 4, 200}});
    call(kRun, kDir);
    EXPECT_EQ(peek8(0x80118598), 1u);
    EXPECT_EQ(peek32(kLevel), 2u);
    EXPECT_EQ(peek32(kRecords + 16), 150u);
    EXPECT_EQ(peek32(kRecords + 32), 200u);
    EXPECT_EQ(peek8(kDir + 9), 5u);
  });
}

}  // namespace st08_game2_test
