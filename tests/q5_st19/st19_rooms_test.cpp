// Stage 19's room set-up and room routines: the room's records in order,
// the weapon permission and room 3's flag, the 8-bit grid ends, the room
// event's flag pairs, the fade-out routine's steps to event 66 and the
// once-per-entry routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_rooms_test {

using st19_fixture::kRoomByte;
using st19_fixture::kRoomEventByte;
using st19_fixture::kRoomStep;
using st19_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x801005CC;
constexpr uint32_t kRoomEventInit = 0x80100780;
constexpr uint32_t kFadeEvent66 = 0x80100820;
constexpr uint32_t kFlagEvent65 = 0x801008F0;
constexpr uint32_t kPartTrigger = 0x80100954;
constexpr uint32_t kWeaponPermission = 0x800B55FE;
constexpr uint32_t kPlayerActionFlags = 0x800B526D;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kPairList = 0x801171D0;
constexpr uint32_t kPairSettings = 0x801171D8;

class St19RoomsTest : public st19_fixture::St19Test {
 protected:
  St19RoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001D854",
            "func_80017C30", "func_8001DDE4", "func_8001DF10"});
    also_writes(0x800989FC, 4);   // the room routine's step word
    also_writes(0x1F800040, 20);  // the map grid, its cell tables and word 0x1F800050
    also_writes(0x800B55FE, 1);   // the player's weapon-allow byte
    also_writes(0x800B526D, 1);   // the player's action byte (the conversation bit)
  }
  // The map grid the set-up copies for `room`: its map record's origin,
  // far ends (8-bit), width, depth and grid pointer, the fixed word
  // 0x8015C000 and the room's door list word.
  std::vector<field_value> grid_of(uint32_t room) {
    const uint32_t rec = 0x80164004 + 8 * room;
    const uint32_t x = peek8(rec), z = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    return {{0, 1, x},           {1, 1, z},           {2, 1, (x + w) & 0xFF},
            {3, 1, (z + d) & 0xFF}, {4, 2, w},           {6, 2, d},
            {8, 4, peek32(rec + 4)}, {12, 4, 0x8015C000}, {16, 4, peek32(0x80116A88 + 4 * room)}};
  }
};

TEST_F(St19RoomsTest, RoomSetUpInstallsTheRoomsRecordsInOrder) {
  // Room 3: a grid at (250, 200) of 10 x 60 cells; the end bytes wrap.
  poke8(kRoomByte, 3);
  poke8(kRoomEventByte, 1);
  poke32(0x80116820 + 12, 0x80170000);  // background list
  put_words(0x80164004 + 24, {0x3C0AC8FA, 0x80171000});
  poke32(0x80116970 + 12, 0x80172000);  // placements
  poke32(0x80116A88 + 12, 0x80173000);  // doors
  poke32(0x80116B90 + 12, 5);           // light record 5
  poke8(0x800C356D, 0xFF);              // the change request's byte, signed
  fill(kGrid, 20, 0xAA);
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls({{"func_80022FD4", {0x80170000}},
                {"Sce_flag_on", {797}},
                {"func_8002EA50", {0x80172000, 0xFFFFFFFF}},
                {"func_800371A0", {0x80116B38 + 40, 0x80116A98 + 120}},
                {"func_8005DC10", {0}},
                {"func_8001DEE4"},
                {"func_8001E4C4", {kPairList, kPairSettings + 8}}});
  expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 200}, {2, 1, 4}, {3, 1, 4}, {4, 2, 10}, {6, 2, 60},
                            {8, 4, 0x80171000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(kWeaponPermission, 1, {{0, 1, 0}});
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 200, 4, 4}));
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 60u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFF});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x80116B38 + 40});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80116A98 + 120});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{kPairList});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{kPairSettings + 8});
  EXPECT_EQ(import_order({"func_80022FD4", "Sce_flag_on", "func_8002EA50", "func_800371A0",
                          "func_8005DC10", "func_8001DEE4", "func_8001E4C4"}),
            (std::vector<std::string>{"func_80022FD4", "Sce_flag_on", "func_8002EA50",
                                      "func_800371A0", "func_8005DC10", "func_8001DEE4",
                                      "func_8001E4C4"}));
  EXPECT_EQ(peek32(kRoomStep), 0u) << "the room routine's step starts at 0";
}

TEST_F(St19RoomsTest, OnlyRoom0AllowsTheWeaponAndRoom3SetsFlag797OnEveryEntry) {
  const struct {
    int room;
    uint32_t permission;
    bool flag797;
  } cases[] = {{0, 1, false}, {1, 0, false}, {2, 0, false}, {3, 0, true}, {3, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room);
    set_flag(797, false);
    poke8(kRoomByte, uint32_t(c.room));
    poke8(kWeaponPermission, 0x55);
    // The room's table words are the first case's to state; here the order
    // and the room's own light record.
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {port_test::any_word}}};
    if (c.flag797) calls.push_back({"Sce_flag_on", {797}});
    for (const port_test::expected_call& e : std::vector<port_test::expected_call>{
             {"func_8002EA50", {port_test::any_word, port_test::any_word}},
             {"func_800371A0", {port_test::any_word, 0x80116A98 + 40 * uint32_t(c.room)}},
             {"func_8005DC10", {0}},
             {"func_8001DEE4"},
             {"func_8001E4C4", {kPairList, port_test::any_word}}})
      calls.push_back(e);
    expect_calls(calls);
    expect_effect(kGrid, 20, grid_of(uint32_t(c.room)));
    expect_effect(kWeaponPermission, 1, {{0, 1, c.permission}});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    call(kRoomInit);
    EXPECT_EQ(peek8(kWeaponPermission), c.permission);
    EXPECT_EQ(flag(797), c.flag797);
  }
}

// Pair list 5, 9, 0, 12: the 0 ends it. Event 2's settings: 5 on with its
// second flag, 9 left alone (255).
TEST_F(St19RoomsTest, TheRoomEventsPairsAreSetUpToTheListsEnd) {
  const struct {
    const char* what;
    uint32_t list;
    bool f5, s5;
  } cases[] = {
      {"pairs set", 0x0C000905, true, true},
      {"a list starting 0 changes nothing", 0x0C000900, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t n : {5u, 12u}) {
      set_flag(2016 + n, false);
      set_flag(1984 + n, false);
    }
    set_flag(2016 + 9, true);
    poke32(kPairList, c.list);
    put_words(kPairSettings + 16, {0x0303FF03, 0});
    poke8(kRoomEventByte, 2);
    expect_calls({{"func_8001DEE4"}, {"func_8001E4C4", {kPairList, kPairSettings + 16}}});
    call(kRoomEventInit);
    EXPECT_EQ(flag(2016 + 5), c.f5);
    EXPECT_EQ(flag(1984 + 5), c.s5);
    EXPECT_TRUE(flag(2016 + 9)) << "255 leaves the pair alone";
    EXPECT_FALSE(flag(2016 + 12)) << "past the list's 0";
  }
}

// After flag 82: the player held, then music and screen fade, then event
// 66 once no fade runs; nothing more after that.
TEST_F(St19RoomsTest, FadeRoutineStartsEvent66FromTheThirdCallOnceNoFadeRuns) {
  const struct {
    const char* what;
    std::vector<uint16_t> fade;  // the fade halfword at each call
    size_t event_call;           // the call (1-based) that starts event 66; 0 none
    std::vector<uint32_t> steps;  // the step byte after each call
  } cases[] = {
      {"no fade running", {0, 0, 0, 0, 0}, 3, {1, 2, 3, 3, 3}},
      {"a fade still running", {0, 0, 1, 1, 0, 0}, 5, {1, 2, 2, 2, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke32(kRoomStep, 0);
    poke8(kPlayerActionFlags, 0x01);
    set_flag(82, false);
    expect_calls({{"Sce_flag_test", {82}}});
    expect_effect(kRoomWork, {{4, 1, 0}});
    call(kFadeEvent66, kRoomWork);
    EXPECT_EQ(peek8(kRoomStep), 0u) << "nothing before flag 82";
    EXPECT_EQ(peek8(kPlayerActionFlags), 0x01u);
    set_flag(82);
    size_t event_at = 0;
    for (size_t i = 0; i < c.fade.size(); ++i) {
      poke16(kFadeRunning, c.fade[i]);
      const uint32_t before = i == 0 ? 0 : c.steps[i - 1];
      if (before == 0) {
        expect_calls({{"Sce_flag_test", {82}}});
      } else if (before == 1) {
        expect_calls({{"func_8001D854", {16}}, {"func_80017C30", {13}}});
      } else if (c.steps[i] == 3 && before == 2) {
        expect_calls({{"func_8001DDE4", {66}}});
      } else {
        expect_calls({});
      }
      expect_effect(kRoomWork, {{4, 1, c.steps[i]}});
      if (before == 0) expect_effect(kPlayerActionFlags, 1, {{0, 1, 0x41}});  // the player held
      call(kFadeEvent66, kRoomWork);
      if (event_at == 0 && !calls_of("func_8001DDE4").empty()) event_at = i + 1;
      if (i == 0) {
        EXPECT_EQ(peek8(kPlayerActionFlags), 0x41u) << "the player held";
      }
    }
    EXPECT_EQ(event_at, c.event_call);
    EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{66});
    EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
    EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{13});
    EXPECT_EQ(peek8(kRoomStep), 3u);
  }
}

// Event 65 after flag 52 and the one-shot group trigger both run once per
// room entry: the room event init rearms them.
TEST_F(St19RoomsTest, OnceARoomEntryRoutinesRunAgainAfterTheRoomEventInit) {
  set_flag(52);
  poke32(kPairList, 0);
  const std::vector<port_test::expected_call> init = {{"func_8001DEE4"},
                                                       {"func_8001E4C4", {kPairList, port_test::any_word}}};
  for (int entry = 0; entry < 2; ++entry) {
    expect_calls(init);
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    call(kRoomEventInit);
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 0) {
        expect_calls({{"Sce_flag_test", {52}}, {"func_8001DDE4", {65}}});
      } else {
        expect_calls({});
      }
      expect_effect(kRoomWork, {{4, 1, 1}});
      call(kFlagEvent65, kRoomWork);
    }
    expect_calls(init);
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    call(kRoomEventInit);
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 0) {
        expect_calls({{"func_8001DF10", {0x801171A8}}});
      } else {
        expect_calls({});
      }
      expect_effect(kRoomWork, {{4, 1, 255}});
      call(kPartTrigger, kRoomWork);
    }
  }
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{65, 65}));
  EXPECT_EQ(args_of("func_8001DF10"), (std::vector<uint32_t>{0x801171A8, 0x801171A8}));
  set_flag(52, false);
  expect_calls(init);
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kRoomEventInit);
  expect_calls({{"Sce_flag_test", {52}}});
  expect_effect(kRoomWork, {{4, 1, 0}});
  call(kFlagEvent65, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 0u) << "without flag 52 nothing starts";
}

}  // namespace st19_rooms_test
