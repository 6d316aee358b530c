// Stage 0E's rooms: the room set-up's records in order with the exit list
// before the placements, the parked object's place, the progress watch's
// states and the exit scene that comes first, and the release states.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_rooms_test {

using st0e_fixture::kRoomByte;
using st0e_fixture::kRoomStep;
using st0e_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x80100174;
constexpr uint32_t kRoutineReset = 0x8010030C;
constexpr uint32_t kWatch = 0x80100370;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kHoldHalf = 0x800C1CA4;
constexpr uint32_t kParked = 0x800C1B88;

class St0eRoomsTest : public st0e_fixture::St0eTest {
 protected:
  St0eRoomsTest() {
    record({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DDE4", "func_8001E460",
            "func_80031824", "func_80031A4C", "func_80031988"});
    // The room set-up's grid block and exit list word of the scratchpad,
    // the special-weapon byte and the room routines' step word; the hold
    // halfword and the travel point's stage and room that the room
    // routines keep in the game status.
    also_writes(kGrid, 20);
    also_writes(0x800B55FE, 1);
    also_writes(st0e_fixture::kRoomStep, 4);
    also_writes(kHoldHalf, 2);
    also_writes(0x800C1B89, 2);
    // The exit word as the placement spawner finds it.
    answer_import("func_8002EA50", [this](const port_test::import_call&) {
      exits_seen = peek32(kGrid + 16);
      return 0u;
    });
  }
  uint32_t exits_seen = 0;

  // The calls of one frame of the watch from state `state` (flag 1968
  // clear): the exit scene's flag, then the state's own flag and action.
  std::vector<port_test::expected_call> watch_calls(uint32_t state, bool flag67, bool flag30) {
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1968}}};
    if (state == 1) {
      calls.push_back({"Sce_flag_test", {67}});
      if (!flag67) calls.push_back({"func_8001E460", {3, 1, 0}});
    } else if (state == 2) {
      calls.push_back({"Sce_flag_test", {67}});
      if (flag67) calls.push_back({"func_8001E460", {3, 0, 0}});
    } else if (state == 3) {
      calls.push_back({"Sce_flag_test", {30}});
      if (flag30) calls.push_back({"func_8001DDE4", {25}});
    }
    return calls;
  }
  // The room set-up's writes for room r: the grid block from the room's
  // map record (origin, its ends as 8-bit sums, width and depth, the grid,
  // the map cell table, the exit list), weapons allowed, the routine's
  // step word 0; with `parks`, the parked object's place stage 0x0C room 0.
  void expect_room_writes(uint32_t r, bool parks) {
    const uint32_t rec = 0x80164004 + 8 * r;
    const uint32_t x = peek8(rec), z = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    expect_effect(kGrid, 20, {{0, 1, x}, {1, 1, z}, {2, 1, (x + w) & 0xFF}, {3, 1, (z + d) & 0xFF},
                              {4, 2, w}, {6, 2, d}, {8, 4, peek32(rec + 4)}, {12, 4, 0x8015C000},
                              {16, 4, peek32(0x8010FE18 + 4 * r)}});
    expect_effect(0x800B55FE, 1, {{0, 1, 1}});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    expect_effect(0x800C1B89, 2, parks ? std::vector<field_value>{{0, 1, 12}, {1, 1, 0}}
                                       : std::vector<field_value>{});
  }
  // Room 0's records from the synthetic image (all words 0): placements 0
  // with the signed flag byte 0, light block 0, environment record 0, minimap 0.
  void expect_room0_set_up(bool parked_test) {
    std::vector<port_test::expected_call> calls;
    if (parked_test) calls.push_back({"Sce_flag_test", {30}});
    calls.insert(calls.end(), {{"func_8002EA50", {0, 0}},
                               {"func_800371A0", {0x8010FE9C, 0x8010FE24}},
                               {"func_8005DC10", {0}}});
    expect_calls(calls);
  }
};

TEST_F(St0eRoomsTest, RoomSetUpInstallsTheRoomsRecordsWithTheExitListFirst) {
  poke8(kRoomByte, 2);
  put_words(0x80164004 + 16, {0x1E0AF0C8, 0x80171000});  // origin (200, 240), 10 x 30
  poke32(0x8010FC8C + 8, 0x80172000);  // placements
  poke32(0x8010FE18 + 8, 0x80173000);  // exits
  poke32(0x8010FED4 + 8, 3);           // light block 3
  poke32(0x8010F294 + 8, 7);           // minimap 7
  poke8(0x800C356D, 0xFE);
  poke8(0x800B55FE, 0);
  poke32(kRoomStep, 0xFFFFFFFF);
  // Room 2: its placements with the signed byte -2, light block 3 (8 bytes
  // each), its 40-byte environment record, minimap 7.
  expect_calls({{"func_8002EA50", {0x80172000, 0xFFFFFFFE}},
                {"func_800371A0", {0x8010FE9C + 24, 0x8010FE24 + 80}},
                {"func_8005DC10", {7}}});
  expect_room_writes(2, false);
  call(kRoomInit);

  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{200, 240, 210, 14}));  // z end wraps
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 30u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(exits_seen, 0x80173000u) << "the exit list is in place before the placements";
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFE});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8010FE9C + 24});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8010FE24 + 80});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{7});
  EXPECT_EQ(import_order({"func_8002EA50", "func_800371A0", "func_8005DC10"}),
            (std::vector<std::string>{"func_8002EA50", "func_800371A0", "func_8005DC10"}));
  EXPECT_EQ(peek8(0x800B55FE), 1u) << "weapons allowed";
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

TEST_F(St0eRoomsTest, ParkedObjectMovesToStage0CRoom0OnlyWhileAllowedAndFlag30Clear) {
  const struct {
    uint8_t allowed;
    bool flag30;
    std::vector<uint8_t> after;
  } cases[] = {
      {0, false, {0, 5, 3}},
      {1, false, {1, 12, 0}},
      {1, true, {1, 5, 3}},
      {0x80, false, {0x80, 12, 0}},
  };
  for (const auto& c : cases) {
    put_words(0x80164004, {0x01010000, 0});
    poke8(kParked, c.allowed);
    poke8(kParked + 1, 5);
    poke8(kParked + 2, 3);
    set_flag(30, c.flag30);
    expect_room0_set_up(c.allowed != 0);
    expect_room_writes(0, c.allowed != 0 && !c.flag30);
    call(kRoomInit);
    EXPECT_EQ(bytes(kParked, 3), c.after) << int(c.allowed) << " " << c.flag30;
  }
}

TEST_F(St0eRoomsTest, WatchWalksItsStatesOnceAndStartsEvent25) {
  struct frame {
    bool flag67, flag30;
    uint32_t state_after;
    std::vector<uint32_t> pair_calls;  // func_8001E460's second word
    std::vector<uint32_t> events;
  };
  const struct {
    const char* name;
    std::vector<frame> frames;
  } cases[] = {
      {"flag 67 already set",
       {{true, false, 1, {}, {}}, {true, false, 3, {}, {}}, {true, false, 3, {}, {}},
        {true, true, 255, {}, {25}}, {true, true, 255, {}, {}}}},
      {"flag 67 comes later",
       {{false, false, 1, {}, {}}, {false, false, 2, {1}, {}}, {false, false, 2, {}, {}},
        {true, false, 3, {0}, {}}, {true, true, 255, {}, {25}}}},
  };
  for (const auto& c : cases) {
    poke32(kRoomStep, 0);
    poke16(kHoldHalf, 1);
    set_flag(1968, false);
    uint32_t state = 0;
    for (const frame& fr : c.frames) {
      import_calls.clear();
      set_flag(67, fr.flag67);
      set_flag(30, fr.flag30);
      expect_calls(watch_calls(state, fr.flag67, fr.flag30));
      expect_effect(kRoomWork, {{4, 1, fr.state_after}});
      // State 0 lets the device take the player again.
      expect_effect(kHoldHalf, 2, state == 0 ? std::vector<field_value>{{0, 2, 0}} : std::vector<field_value>{});
      state = fr.state_after;
      call(kWatch, kRoomWork);
      EXPECT_EQ(peek8(kRoomStep), fr.state_after) << c.name;
      EXPECT_EQ(args_of("func_8001E460", 1), fr.pair_calls) << c.name;
      EXPECT_EQ(args_of("func_8001DDE4"), fr.events) << c.name;
    }
    EXPECT_EQ(peek16(kHoldHalf), 0u) << c.name << ": state 0 frees the lift's hold";
  }
  EXPECT_EQ(args_of("func_8001E460", 0), std::vector<uint32_t>{}) << "the last frame set no pair";
}

TEST_F(St0eRoomsTest, FlagPairCallsNameFlagPair3) {
  poke32(kRoomStep, 1);
  set_flag(67, false);
  expect_calls(watch_calls(1, false, false));
  expect_effect(kRoomWork, {{4, 1, 2}});
  call(kWatch, kRoomWork);
  ASSERT_EQ(calls_of("func_8001E460").size(), 1u);
  EXPECT_EQ(calls_of("func_8001E460")[0].args[0], 3u);
  EXPECT_EQ(calls_of("func_8001E460")[0].args[1], 1u);
  EXPECT_EQ(calls_of("func_8001E460")[0].args[2], 0u);
}

TEST_F(St0eRoomsTest, ReEntryRestartsTheWatchAndEvent25StartsAgain) {
  record({"func_8001DDE4"});
  set_flag(67);
  set_flag(30);
  put_words(0x80164004, {0x01010000, 0});
  for (int visit = 0; visit < 2; ++visit) {
    expect_room0_set_up(false);
    expect_room_writes(0, false);
    call(kRoomInit);
    const uint32_t states[3][2] = {{0, 1}, {1, 3}, {3, 255}};
    for (const auto& st : states) {
      expect_calls(watch_calls(st[0], true, true));
      expect_effect(kRoomWork, {{4, 1, st[1]}});
      expect_effect(kHoldHalf, 2, st[0] == 0 ? std::vector<field_value>{{0, 2, 0}} : std::vector<field_value>{});
      call(kWatch, kRoomWork);
    }
    EXPECT_EQ(peek8(kRoomStep), 255u);
  }
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{25, 25}));
  poke32(kRoomStep, 0x0000FFFF);
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kRoutineReset);
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

TEST_F(St0eRoomsTest, ExitSceneFlagStartsEvent0FirstInEveryStateAndEveryExitWatch) {
  set_flag(1968);
  set_flag(30);
  for (uint32_t s : {0u, 1u, 2u, 3u, 255u}) {
    import_calls.clear();
    poke32(kRoomStep, s);
    expect_calls({{"Sce_flag_test", {1968}}, {"func_8001DDE4", {0}}});
    expect_effect(kRoomWork, {});
    call(kWatch, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{0}) << s;
    EXPECT_EQ(peek8(kRoomStep), s) << "nothing else this frame";
  }
  for (uint32_t a : {0x80100474u, 0x801004A4u, 0x801004D4u, 0x80100504u, 0x80100534u}) {
    for (bool on : {true, false}) {
      import_calls.clear();
      set_flag(1968, on);
      std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1968}}};
      if (on) calls.push_back({"func_8001DDE4", {0}});
      expect_calls(calls);
      expect_effect(kRoomWork, {});
      call(a, kRoomWork);
      EXPECT_EQ(args_of("func_8001DDE4"), on ? std::vector<uint32_t>{0} : std::vector<uint32_t>{})
          << std::hex << a;
    }
  }
}

TEST_F(St0eRoomsTest, ReleaseStatesGiveTheWorkBackToItsPool) {
  const struct {
    uint32_t entry;
    const char* release;
  } cases[] = {
      {0x80101D00, "func_80031824"}, {0x801031D0, "func_80031824"}, {0x8010A284, "func_80031A4C"},
      {0x8010B4A4, "func_80031A4C"}, {0x8010B6A8, "func_80031A4C"}, {0x8010BC44, "func_80031A4C"},
      {0x8010E2B4, "func_80031988"},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    expect_calls({{c.release, {0x80190000}}});
    call(c.entry, 0x80190000);
    EXPECT_EQ(args_of(c.release), std::vector<uint32_t>{0x80190000}) << std::hex << c.entry;
  }
  for (uint32_t a : {0x8010B49Cu, 0x8010B4C4u, 0x8010B6C8u, 0x80100AB8u}) {
    import_calls.clear();
    expect_calls({});
    call(a, 0x80190000);
    EXPECT_TRUE(import_calls.empty()) << std::hex << a;
    EXPECT_TRUE(address_calls.empty()) << std::hex << a;
  }
}

}  // namespace st0e_rooms_test
