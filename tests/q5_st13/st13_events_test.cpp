// The ruin of stage 13's event works: the three guardians' fight from its
// set-up (or its release once won) through the player's hold, the start,
// the watch over the three lives, the won sound and the end, a guardian the
// pool could not give; and the exit to stage 0x16 by variant, behind the
// message window and both fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_events_test {

using st13_fixture::St13Test;

constexpr uint32_t kFightClass = 0x80114B8C, kFightInit = 0x80114BC8;
constexpr uint32_t kWait = 0x80114D2C, kStart = 0x80114E98, kWatch = 0x80114F98;
constexpr uint32_t kWon = 0x80115060, kEnd = 0x801150B0, kRelease = 0x801150D4;
constexpr uint32_t kExit = 0x801150F4;
constexpr uint32_t kFightStates = 0x80118C48, kFightSteps = 0x80118C60;
constexpr uint32_t kPlaces = 0x80118C54, kColours = 0x80118C74, kExitFlags = 0x80118C80;
constexpr uint32_t kFighterWords = 0x80118D50;
constexpr uint32_t kEve = 0x800A2D08;
constexpr uint32_t kPool1444 = 0x800C3580;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kMusicFade = 0x80098788, kWindows = 0x80098A58, kScreenFade = 0x80098A72;
constexpr uint32_t kReq = 0x800C3558;

uint32_t fighter_slot(uint32_t k) { return kPool1444 + 1444 * k; }

class St13EventsTest : public St13Test {
 protected:
  St13EventsTest() {
    empty_sound_queue();
    answer_import("func_80031498", [this](const port_test::import_call&) {
      const uint32_t k = next_slot++;
      return k < 3 && free_slots[k] ? fighter_slot(k) : 0u;
    });
    record({"func_8001E460", "func_8005D4D4", "func_80042314", "MojiTaskExec2", "func_8005D620",
            "func_8001D854", "func_8005D4E8", "func_8005D7C0", "func_80017C30", "Close_EVE_WORK"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return holds; });
    event_work();
    also_writes_works_listed(0x80118D50, 3);  // the fight directs the three guardians it made
    fill(0x800BE378, 256, 0);  // every scenario flag clear
    poke8(kMusicFade, 0);
    poke32(kWindows, 0);
    poke16(kScreenFade, 0);
    put_halves(kPlaces, {100, 200, -300, 400, 500, -600});
    put_words(kColours, {0xFF0000, 0x00FF00, 0x0000FF});
    put_words(kFightStates, {kFightInit, 0x80114CF0, kRelease});
    put_words(kFightSteps, {kWait, kStart, kWatch, kWon, kEnd});
  }
  // The event work as its placement leaves it over what its slot held (the
  // kit's pattern, its slot id 192): alive, in its state 0.
  void event_work() {
    fill_pattern(kEve, 36);
    poke8(kEve + 1, 192);
    poke8(kEve, 1);
    poke8(kEve + 8, 0);
  }
  // The set-up's calls while flag 83 is clear: three guardians asked of
  // the 1444-byte pool, then flags 2028 and 1996 on; it enters state 1.
  // Each guardian the pool gives: alive, class 17 and its number, marks
  // clear, at its place (height -1) in both forms, not turned; the
  // guardians' words name them (0: none given).
  void expect_set_up() {
    expect_calls({{"Sce_flag_test", {83}},
                  {"func_80031498"},
                  {"func_80031498"},
                  {"func_80031498"},
                  {"func_8001E460", {12, 1, 3}}});
    expect_effect(kEve, {{8, 2, 1}});
    const int16_t xz[3][2] = {{100, 200}, {-300, 400}, {500, -600}};
    std::vector<field_value> words;
    for (uint32_t k = 0; k < 3; ++k) {
      words.push_back({4 * k, 4, free_slots[k] ? fighter_slot(k) : 0u});
      if (!free_slots[k]) continue;
      const uint32_t x = uint16_t(xz[k][0]), z = uint16_t(xz[k][1]);
      expect_effect(fighter_slot(k), {{0, 1, 1}, {2, 2, 17 + 256 * k}, {12, 2, 0}, {20, 2, x},
                                      {22, 2, 0xFFFF}, {24, 2, z}, {28, 4, x << 16},
                                      {32, 4, 0xFFFF0000}, {36, 4, z << 16}, {84, 2, 0}, {86, 2, 0},
                                      {88, 2, 0}});
    }
    expect_effect(kFighterWords, 3 * 4, words);
  }
  // The start's calls: the player let go, a gauge for each guardian made;
  // the player's action byte loses 0x40, each guardian made gets its
  // start mark +13.
  void expect_start(const std::vector<uint32_t>& fighters) {
    std::vector<port_test::expected_call> calls{{"func_80042314", {kPlayer}}};
    const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (uint32_t k : fighters)
      calls.push_back({"func_8005D620", {fighter_slot(k), 0, 20 * k, 81, colours[k]}});
    expect_calls(calls);
    expect_effect(kEve, {{9, 1, 2}});
    expect_effect(kPlayer, 1524, {{189, 1, peek8(kPlayer + 189) & 0xBFu}});
    for (uint32_t k = 0; k < 3; ++k)
      expect_effect(fighter_slot(k), std::find(fighters.begin(), fighters.end(), k) != fighters.end()
                                         ? std::vector<field_value>{{13, 1, 1}}
                                         : std::vector<field_value>{});
  }
  // The victory's calls: the music fade, flags 1611 off and 83 on, HUD mode
  // 0, message 21, flags 2028 and 1996 off, the gauges removed.
  void expect_won() {
    expect_calls({{"func_8001D854", {16}},
                  {"Sce_flag_off", {1611}},
                  {"Sce_flag_on", {83}},
                  {"func_8005D4E8"},
                  {"MojiTaskExec2", {0, 21}},
                  {"func_8001E460", {12, 0, 3}},
                  {"func_8005D7C0"}});
    expect_effect(kEve, {{9, 1, 3}});
  }
  // The fight set up and in behaviour `sub`.
  void fight_in(uint32_t sub) {
    expect_set_up();
    call(kFightInit, kEve);
    poke8(kEve + 9, uint8_t(sub));
    import_calls.clear();
  }
  void lives(int16_t a, int16_t b, int16_t c) {
    const int16_t l[3] = {a, b, c};
    for (uint32_t k = 0; k < 3; ++k) poke16(fighter_slot(k) + 110, uint16_t(l[k]));
  }

  std::array<bool, 3> free_slots{true, true, true};
  uint32_t next_slot = 0;
  uint32_t holds = 1;
};

TEST_F(St13EventsTest, TheSetUpPlacesThreeGuardiansAndRaisesTheFightFlags) {
  expect_set_up();
  call(kFightInit, kEve);
  const int16_t xz[3][2] = {{100, 200}, {-300, 400}, {500, -600}};
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const uint32_t g = fighter_slot(k);
    EXPECT_EQ(peek32(kFighterWords + 4 * k), g);
    EXPECT_EQ(peek8(g), 1u);
    EXPECT_EQ(peek8(g + 2), 17u);
    EXPECT_EQ(peek8(g + 3), k);
    EXPECT_EQ(peek16(g + 12), 0u);
    expect_svector(g + 20, xz[k][0], -1, xz[k][1]);
    expect_vector(g + 28, xz[k][0] * 65536, -65536, xz[k][1] * 65536);
  }
  EXPECT_EQ(args_of("func_8001E460", 0), (std::vector<uint32_t>{12}));
  EXPECT_EQ(args_of("func_8001E460", 1), (std::vector<uint32_t>{1}));
  EXPECT_EQ(peek8(kEve + 8), 1u);
  EXPECT_EQ(peek8(kEve + 9), 0u);
}

// Once won (flag 83) the work makes nothing and is closed on its second
// frame through its state table.
TEST_F(St13EventsTest, AFightAlreadyWonClosesOnItsSecondFrame) {
  set_flag(83);
  // State 0 through the table: only the flag's test, then state 2.
  expect_calls({{kFightInit, {kEve}}});
  expect_effect(kEve, {{8, 1, 2}});
  call(kFightClass, kEve);
  EXPECT_TRUE(calls_of("func_80031498").empty());
  EXPECT_EQ(peek8(kEve + 8), 2u);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
  expect_calls({{kRelease, {kEve}}});
  expect_effect(kEve, {});
  call(kFightClass, kEve);
  EXPECT_EQ(args_of("Close_EVE_WORK"), (std::vector<uint32_t>{kEve}));
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
}

// The trigger: the player's height from -40 to -1, free, no music fade,
// and the hold accepted.
TEST_F(St13EventsTest, ThePlayerOnTheArenasFloorStartsTheFight) {
  const struct {
    const char* what;
    int16_t y;
    uint8_t busy, fade;
    uint32_t holds;
    bool starts;
  } cases[] = {
      {"height -40", -40, 0, 0, 1, true},     {"height -1", -1, 0, 0, 1, true},
      {"height -41", -41, 0, 0, 1, false},    {"height 0", 0, 0, 0, 1, false},
      {"busy", -20, 0x40, 0, 1, false},       {"music fading", -20, 0, 1, 1, false},
      {"hold refused", -20, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(0x800BE378, 256, 0);  // every scenario flag clear
    next_slot = 0;
    fight_in(0);
    empty_sound_queue();
    put_svector(kPlayer + 20, 11, c.y, 33);
    put_halves(kPlayer + 84, {0x111, 0x222, 0x333});
    poke8(kPlayer + 6, c.busy);
    poke8(kPlayer + 189, 0x01);
    poke8(kPlayer + 8, 0);
    poke8(kMusicFade, c.fade);
    holds = c.holds;
    // The hold is asked only past the other three conditions; the start
    // sounds 50, raises 1611, sets HUD mode 2 and shows message 20.
    std::vector<port_test::expected_call> calls;
    if (c.y >= -40 && c.y < 0 && !c.busy && !c.fade) calls.push_back({"func_80042238", {kPlayer}});
    if (c.starts)
      calls.insert(calls.end(), {{"Sound_call", {50, 0, 0}},
                                 {"Sce_flag_on", {1611}},
                                 {"func_8005D4D4"},
                                 {"MojiTaskExec2", {0, 20}}});
    expect_calls(calls);
    if (c.starts) {
      expect_effect(kEve, {{9, 1, 1}});
      // Held (3, 1) in the scene where it stands: its movement record
      // set to its position (both forms) and angles, no hold animation.
      const uint32_t y = uint16_t(c.y);
      expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {189, 1, 0x11}, {1064, 4, 11u << 16},
                                    {1068, 4, y << 16}, {1072, 4, 33u << 16}, {1080, 2, 11},
                                    {1082, 2, y}, {1084, 2, 33}, {1088, 4, 0x02220111},
                                    {1092, 2, 0x333}, {1096, 1, 0}});
    } else {
      expect_effect(kEve, {});
      expect_effect(kPlayer, 1524, {});
    }
    call(kWait, kEve);
    EXPECT_EQ(peek8(kEve + 9), c.starts ? 1u : 0u);
    EXPECT_EQ(flag(1611), c.starts);
    if (c.starts) {
      EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{50});
      EXPECT_EQ(peek8(kPlayer + 8), 3u);
      EXPECT_EQ(peek8(kPlayer + 9), 1u);
      EXPECT_EQ(peek8(kPlayer + 189), 0x11u);
      expect_svector(kPlayer + 1080, 11, c.y, 33);
      expect_vector(kPlayer + 1064, 11 * 65536, c.y * 65536, 33 * 65536);
      EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{20});
      EXPECT_EQ(calls_of("func_8005D4D4").size(), 1u);
    }
  }
}

// The start waits for message 20, frees the player, starts the guardians
// and shows three gauges 20 pixels apart in their colours.
TEST_F(St13EventsTest, TheStartFreesThePlayerAndShowsThreeGauges) {
  fight_in(1);
  poke32(kWindows, 0x08000000);
  expect_calls({});
  expect_effect(kEve, {});
  call(kStart, kEve);
  EXPECT_EQ(peek8(kEve + 9), 1u);
  poke32(kWindows, 0);
  poke8(kPlayer + 189, 0xFF);
  expect_start({0, 1, 2});
  call(kStart, kEve);
  EXPECT_EQ(peek8(kEve + 9), 2u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(peek8(fighter_slot(k) + 13), 1u);
  EXPECT_EQ(args_of("func_8005D620", 0),
            (std::vector<uint32_t>{fighter_slot(0), fighter_slot(1), fighter_slot(2)}));
  EXPECT_EQ(args_of("func_8005D620", 2), (std::vector<uint32_t>{0, 20, 40}));
  EXPECT_EQ(args_of("func_8005D620", 3), (std::vector<uint32_t>{81, 81, 81}));
  EXPECT_EQ(args_of("func_8005D620", 4), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}));
}

// The fight is won only when all three lives are exactly 0 and no music
// fade runs.
TEST_F(St13EventsTest, TheFightIsWonWhenAllThreeLivesAreExactlyZero) {
  const struct {
    const char* what;
    int16_t a, b, c;
    uint8_t fade;
    bool won;
  } cases[] = {{"all 0", 0, 0, 0, 0, true},     {"one alive", 0, 1, 0, 0, false},
               {"one below 0", 0, 0, -1, 0, false}, {"music fading", 0, 0, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(0x800BE378, 256, 0);  // every scenario flag clear
    next_slot = 0;
    fight_in(2);
    set_flag(1611);
    lives(c.a, c.b, c.c);
    poke8(kMusicFade, c.fade);
    if (c.won) {
      expect_won();
    } else {
      expect_calls({});
      expect_effect(kEve, {});
    }
    call(kWatch, kEve);
    EXPECT_EQ(peek8(kEve + 9), c.won ? 3u : 2u);
    EXPECT_EQ(flag(83), c.won);
    EXPECT_EQ(flag(1611), !c.won);
    if (c.won) {
      EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
      EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{21});
      EXPECT_EQ(args_of("func_8001E460", 1), std::vector<uint32_t>{0});
      EXPECT_EQ(calls_of("func_8005D7C0").size(), 1u);
      EXPECT_EQ(calls_of("func_8005D4E8").size(), 1u);
    }
  }
}

// A guardian the full pool could not give keeps its word 0: it gets no
// start mark and no gauge, and counts as beaten.
TEST_F(St13EventsTest, AMissingGuardianIsSkippedAndCountsAsBeaten) {
  free_slots = {true, false, true};
  expect_set_up();
  call(kFightInit, kEve);
  EXPECT_EQ(peek32(kFighterWords + 4), 0u);
  EXPECT_EQ(peek32(kFighterWords + 8), fighter_slot(2));
  EXPECT_EQ(peek8(kEve + 8), 1u);
  fill(0, 16, 0x5A);  // the null page: a guard for stores through no work
  poke8(kEve + 9, 1);
  expect_start({0, 2});
  call(kStart, kEve);
  EXPECT_EQ(args_of("func_8005D620", 2), (std::vector<uint32_t>{0, 40}));
  EXPECT_EQ(peek8(13), 0x5Au) << "nothing written through the word 0";
  lives(0, 7, 0);
  expect_won();
  call(kWatch, kEve);
  EXPECT_EQ(peek8(kEve + 9), 3u);
}

// The won sound waits for the victory's music fade; the end waits for
// message 21, then the release state.
TEST_F(St13EventsTest, TheWonSoundFollowsTheFadeAndTheEndTheMessage) {
  fight_in(3);
  poke8(kMusicFade, 4);
  expect_calls({});
  expect_effect(kEve, {});
  call(kWon, kEve);
  EXPECT_TRUE(queued_sound_ids().empty());
  poke8(kMusicFade, 0);
  expect_calls({{"Sound_call", {49, 0, 0}}});
  expect_effect(kEve, {{9, 1, 4}});
  call(kWon, kEve);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{49});
  EXPECT_EQ(peek8(kEve + 9), 4u);
  poke32(kWindows, 0x08000000);
  expect_calls({});
  expect_effect(kEve, {});
  call(kEnd, kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  poke32(kWindows, 0);
  expect_calls({});
  expect_effect(kEve, {{8, 1, 2}});
  call(kEnd, kEve);
  EXPECT_EQ(peek8(kEve + 8), 2u);
}

// The exit of each variant: its flag, then the window, then both fades,
// then stage 0x16, room 2 for variant 0 and 0 for the others.
TEST_F(St13EventsTest, TheExitRequestsStage16AfterItsFlagAndTheFades) {
  const struct {
    uint8_t variant;
    uint32_t room;
  } cases[] = {{0, 2}, {1, 0}, {255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    import_calls.clear();
    event_work();
    fill_pattern(kReq, 28);
    poke8(kReq + 20, 0);
    poke8(kEve + 3, c.variant);
    poke32(kExitFlags + 4 * c.variant, 1500 + c.variant);
    poke8(kPlayer + 189, 0);
    expect_calls({{"Sce_flag_test", {1500u + c.variant}}});
    expect_effect(kEve, {});
    call(kExit, kEve);
    EXPECT_EQ(peek8(kEve + 8), 0u);
    set_flag(1500 + c.variant);
    expect_calls({{"Sce_flag_test", {1500u + c.variant}}});
    expect_effect(kEve, {{8, 1, 1}});
    expect_effect(kPlayer, 1524, {{189, 1, 0x40}});  // out of the menus
    call(kExit, kEve);
    EXPECT_EQ(peek8(kEve + 8), 1u);
    EXPECT_EQ(peek8(kPlayer + 189), 0x40u);
    poke32(kWindows, 0x08000000);
    expect_calls({});
    expect_effect(kEve, {});
    call(kExit, kEve);
    EXPECT_EQ(peek8(kEve + 8), 1u);
    poke32(kWindows, 0);
    // Screen fade type 10 and the music fade-out at speed 16.
    expect_calls({{"func_80017C30", {10}}, {"func_8001D854", {16}}});
    expect_effect(kEve, {{8, 1, 2}});
    call(kExit, kEve);
    EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
    EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
    poke16(kScreenFade, 1);
    expect_calls({});
    expect_effect(kEve, {});
    call(kExit, kEve);
    EXPECT_EQ(peek8(kReq + 20), 0u) << "the screen fade delays the change";
    poke16(kScreenFade, 0);
    poke8(kMusicFade, 2);
    expect_calls({});
    expect_effect(kEve, {});
    call(kExit, kEve);
    EXPECT_EQ(peek8(kReq + 20), 0u) << "so does the music fade";
    poke8(kMusicFade, 0);
    // The request filled (request 2 to the room of stage 0x16 at the
    // origin, facing 0, the placement not kept, fade types 255 and 255),
    // then the work closed.
    expect_calls({{"Close_EVE_WORK", {kEve}}});
    expect_effect(kEve, {});
    expect_effect(kReq, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 2}, {21, 1, 0}, {22, 1, 0x16},
                             {23, 1, c.room}, {24, 2, 0xFFFF}});
    call(kExit, kEve);
    EXPECT_EQ(peek8(kReq + 20), 2u);
    EXPECT_EQ(peek8(kReq + 22), 0x16u);
    EXPECT_EQ(peek8(kReq + 23), c.room);
    EXPECT_EQ(peek8(kReq + 21), 0u);
    expect_svector(kReq + 8, 0, 0, 0);
    EXPECT_EQ(peek16(kReq + 18), 0u);
    EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
    EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kEve});
  }
}

}  // namespace st13_events_test
