// q5_st00's start-up: its data segment, the room set-up of rooms 0 to 4
// (and an unknown room 5), the scene trigger over the trigger list, and the
// 960-byte work's self-release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_start_test {

constexpr uint32_t kRoomInit = 0x8010038C;
constexpr uint32_t kTrigger = 0x80100598;
constexpr uint32_t kReleaseSelf = 0x80102864;

constexpr uint32_t kBackgrounds = 0x8011A6F0;
constexpr uint32_t kMapRecs = 0x80164004;
constexpr uint32_t kPlacements = 0x8011AB3C;
constexpr uint32_t kExits = 0x8011AC40;
constexpr uint32_t kEnvironments = 0x8011AC54;
constexpr uint32_t kLights = 0x8011AD1C;
constexpr uint32_t kLightIndex = 0x8011ADE4;
constexpr uint32_t kMinimaps = 0x8011A0FC;
constexpr uint32_t kTriggers = 0x8011ADF8;

constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRequestFlag = 0x800C356D;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPresence = 0x8009888C;
constexpr uint32_t kWeaponByte = 0x800B55FE;

class St00StartTest : public st00_stage::St00Test {
 protected:
  St00StartTest() : St00Test() {
    player_written();
    // The room set-up's map grid record in the scratchpad and the player
    // presence mask.
    also_writes(0x1F800040, 20);
    also_writes(kPresence, 4);
    load(&q5_st00::kModule);
    for (const char* quiet : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                              "func_8001DDE4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
};

// The module's own data: the common effect's six size bytes and its three
// GPU command words, present once the module is loaded.
TEST_F(St00StartTest, TheDataSegmentHoldsTheEffectSizesAndCommandWords) {
  EXPECT_EQ(bytes(0x806A0736, 6), (std::vector<uint8_t>{32, 32, 8, 8, 8, 2}));
  EXPECT_EQ(words(0x806A073C, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
}

struct room_case {
  uint32_t room;
  uint32_t presence, mode_word;
  uint8_t flags, weapon;
  int32_t scene_flag;  // -1: none set
};

// Each room's tables by its index; the request flag byte passes signed;
// the player set-up by room (room 5 has none).
TEST_F(St00StartTest, EveryRoomSetsUpItsGridPlayerObjectsAndMinimap) {
  const room_case cases[] = {
      {0, 0x80000000, 0, 0x84, 7, 1540}, {1, 0x0000000F, 0x11223344, 0x87, 1, -1},
      {2, 0x0000000F, 0x11223344, 0x85, 1, -1}, {3, 0x0000000F, 0x11223344, 0x85, 1, -1},
      {4, 0x0000000F, 0, 0x84, 7, 1541}, {5, 0x0000000F, 0x11223344, 0x85, 7, -1},
  };
  for (uint32_t r = 0; r < 6; ++r) {
    poke32(kBackgrounds + 4 * r, 0x80190000 + r);
    poke8(kMapRecs + 8 * r, 10 + r);
    poke8(kMapRecs + 8 * r + 1, 20);
    poke8(kMapRecs + 8 * r + 2, 250 - r);
    poke8(kMapRecs + 8 * r + 3, 30);
    poke32(kMapRecs + 8 * r + 4, 0x80170000 + 0x100 * r);
    poke32(kPlacements + 4 * r, 0x80191000 + r);
    poke32(kLightIndex + 4 * r, r + 2);
    poke32(kMinimaps + 4 * r, 0x40 + r);
  }
  for (uint32_t r = 0; r < 5; ++r) poke32(kExits + 4 * r, 0x80192000 + r);
  poke8(kRequestFlag, 0xFF);
  for (const room_case& c : cases) {
    SCOPED_TRACE(c.room);
    import_calls.clear();
    poke8(kRoomByte, c.room);
    fill(kGrid, 24, 0xEE);
    poke32(kPresence, 0x0000000F);
    poke8(kPlayer, 0x85);
    poke32(kPlayer + 8, 0x11223344);
    poke8(kWeaponByte, 7);
    set_flag(1540, false);
    set_flag(1541, false);
    std::vector<port_test::expected_call> calls{{"func_80022FD4", {0x80190000 + c.room}}};
    if (c.scene_flag >= 0) calls.push_back({"Sce_flag_on", {uint32_t(c.scene_flag)}});
    calls.push_back({"func_8002EA50", {0x80191000 + c.room, 0xFFFFFFFFu}});
    calls.push_back({"func_800371A0", {0x8011AD1C + 8 * (c.room + 2), 0x8011AC54 + 40 * c.room}});
    calls.push_back({"func_8005DC10", {0x40 + c.room}});
    expect_calls(calls);
    // The grid from the room's map record (the far ends in 8 bits), the
    // cell table, the room's word (room 5's lies past the five, at the next
    // table); the player's flags, state word and weapon byte as the row
    // gives them; the presence mask.
    expect_effect(kGrid, 20, {{0, 1, 10 + c.room}, {1, 1, 20}, {2, 1, 4}, {3, 1, 50}, {4, 2, 250 - c.room},
                              {6, 2, 30}, {8, 4, 0x80170000 + 0x100 * c.room}, {12, 4, 0x8015C000},
                              {16, 4, peek32(kExits + 4 * c.room)}});
    expect_effect(kPlayer, 1524, {{0, 1, c.flags}, {8, 4, c.mode_word}, {1102, 1, c.weapon}});
    expect_effect(kPresence, 4, {{0, 4, c.presence}});
    EXPECT_EQ(call(kRoomInit), 0u);
    EXPECT_EQ(bytes(kGrid, 4),
              (std::vector<uint8_t>{uint8_t(10 + c.room), 20, uint8_t(4), 50}))
        << "x0 + width as a byte";
    EXPECT_EQ(peek16(kGrid + 4), 250 - c.room);
    EXPECT_EQ(peek16(kGrid + 6), 30u);
    EXPECT_EQ(words(kGrid + 8, 2), (std::vector<uint32_t>{0x80170000 + 0x100 * c.room, 0x8015C000}));
    if (c.room < 5) {
      EXPECT_EQ(peek32(kGrid + 16), 0x80192000 + c.room);
    }
    EXPECT_EQ(peek32(kPresence), c.presence);
    EXPECT_EQ(peek32(kPlayer + 8), c.mode_word);
    EXPECT_EQ(peek8(kPlayer), c.flags);
    EXPECT_EQ(peek8(kWeaponByte), c.weapon);
    EXPECT_EQ(flag(1540), c.scene_flag == 1540);
    EXPECT_EQ(flag(1541), c.scene_flag == 1541);

    ASSERT_EQ(calls_of("func_80022FD4").size(), 1u);
    EXPECT_EQ(calls_of("func_80022FD4")[0].args[0], 0x80190000 + c.room);
    ASSERT_EQ(calls_of("func_8002EA50").size(), 1u);
    EXPECT_EQ(calls_of("func_8002EA50")[0].args[0], 0x80191000 + c.room);
    EXPECT_EQ(calls_of("func_8002EA50")[0].args[1], 0xFFFFFFFFu) << "the flag byte signed";
    ASSERT_EQ(calls_of("func_800371A0").size(), 1u);
    EXPECT_EQ(calls_of("func_800371A0")[0].args[0], kLights + 8 * (c.room + 2));
    EXPECT_EQ(calls_of("func_800371A0")[0].args[1], kEnvironments + 40 * c.room);
    ASSERT_EQ(calls_of("func_8005DC10").size(), 1u);
    EXPECT_EQ(calls_of("func_8005DC10")[0].args[0], 0x40 + c.room);
    // The scene flag is set before the placements are spawned.
    std::vector<std::string> order;
    for (const std::string& n : names())
      if (n != "Sce_flag_test") order.push_back(n);
    std::vector<std::string> expected{"func_80022FD4"};
    if (c.scene_flag >= 0) expected.push_back("Sce_flag_on");
    for (const char* n : {"func_8002EA50", "func_800371A0", "func_8005DC10"}) expected.push_back(n);
    EXPECT_EQ(order, expected);
  }
}

struct trigger_case {
  const char* what;
  std::vector<int16_t> list;  // flags; the events are 3, 4, 5, ... by record
  std::vector<uint32_t> set;
  std::vector<uint32_t> started;
  size_t tests;
};

// The first set flag starts its record's event, one per call; the list
// ends at flag -1.
TEST_F(St00StartTest, TheTriggerStartsTheFirstSetFlagsEvent) {
  const trigger_case cases[] = {
      {"none set", {1540, 1542, 1541, -1}, {}, {}, 3},
      {"the defeat", {1540, 1542, 1541, -1}, {1542}, {4}, 2},
      {"both rooms' flags: the first in the list", {1540, 1542, 1541, -1}, {1540, 1541}, {3}, 1},
      {"the list's order decides", {1541, 1540, -1}, {1540, 1541}, {3}, 1},
      {"an empty list", {-1, 1540}, {1540}, {}, 0},
      {"a flag after the end", {1542, -1, 1540}, {1540}, {}, 1},
  };
  for (const trigger_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    for (uint32_t n : {1540u, 1541u, 1542u}) set_flag(n, false);
    for (uint32_t n : c.set) set_flag(n, true);
    for (size_t i = 0; i < c.list.size(); ++i) {
      poke16(kTriggers + 4 * uint32_t(i), uint16_t(c.list[i]));
      poke8(kTriggers + 4 * uint32_t(i) + 2, uint8_t(3 + i));
      poke8(kTriggers + 4 * uint32_t(i) + 3, 0xEE);
    }
    // Each listed flag tested in turn up to the first set one, whose event
    // starts.
    std::vector<port_test::expected_call> calls;
    for (size_t i = 0; i < c.tests; ++i)
      calls.push_back({"Sce_flag_test", {uint32_t(uint16_t(c.list[i]))}});
    for (uint32_t e : c.started) calls.push_back({"func_8001DDE4", {e}});
    expect_calls(calls);
    EXPECT_EQ(call(kTrigger), 0u);
    std::vector<uint32_t> started;
    for (const port_test::import_call& s : calls_of("func_8001DDE4")) started.push_back(s.args[0]);
    EXPECT_EQ(started, c.started);
    EXPECT_EQ(calls_of("Sce_flag_test").size(), c.tests);
  }
}

// The self-release hands the work to the 960-byte pool's release and
// returns its result.
TEST_F(St00StartTest, TheSelfReleaseReturnsTheReleasesResult) {
  answer_import("func_80031824", [](const port_test::import_call&) { return 0x5A5Au; });
  expect_calls({{"func_80031824", {0x8009F108u}}});
  expect_effect(0x8009F108u, {});
  EXPECT_EQ(call(kReleaseSelf, 0x8009F108u), 0x5A5Au);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], 0x8009F108u);
}

}  // namespace st00_start_test
