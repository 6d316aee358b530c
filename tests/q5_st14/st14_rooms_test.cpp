// The ruin of stage 14's rooms: the room set-up by the signed room byte,
// the room events it applies, the lift rooms' exit watch and the progress
// room from the lift switch to the closing message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_rooms_test {

using st14_fixture::kRoomByte;
using st14_fixture::kRoomPhaseByte;
using st14_fixture::kRoomStep;
using st14_fixture::kRoomWork;
using st14_fixture::St14Test;

constexpr uint32_t kRoomInit = 0x80100250;
constexpr uint32_t kLiftExitA = 0x80100448, kLiftExitB = 0x80100514;
constexpr uint32_t kExitWatchA = 0x801004B4, kExitWatchB = 0x801004E4;
constexpr uint32_t kProgress = 0x80100580;

constexpr uint32_t kMapRecs = 0x80164004;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kRideFlag = 0x800C1CA4;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kEventIds = 0x80114FFC, kEventRecords = 0x80115004;

class St14RoomsTest : public St14Test {
 protected:
  St14RoomsTest() {
    record({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DDE4", "func_8001EAE8",
            "MojiTaskExec2"});
    fill(kRoomWork, 12, 0);  // as the stage load clears it
  }
  void answer_flag_pairs() { record({"func_8001E4C4"}); }
  // The room set-up's stores: the grid block of the room's record (origin
  // 200, 10; 100 x 20 cells; the sums kept in 8 bits: 200 + 100 wraps),
  // the map-cell table and the room's exits; special weapons allowed; the
  // room routines' step word cleared.
  void expect_room_init() {
    expect_effect(kGrid, 20, {{0, 1, 200}, {1, 1, 10}, {2, 1, 44}, {3, 1, 30}, {4, 2, 100}, {6, 2, 20},
                              {8, 4, 0x80170100}, {12, 4, 0x8015C000}, {16, 4, 0x80191000}});
    expect_effect(kWeaponByte, 1, {{0, 1, 1}});
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
  }
};

struct setup_case {
  uint8_t room, room_set;
  int32_t index, set_index;  // the bytes as the set-up reads them
};

// Every per-room table by the signed room byte, the grid's end bytes as
// 8-bit sums, special weapons allowed, the room events of the signed room
// set, the room work's step word cleared.
TEST_F(St14RoomsTest, RoomSetUpReadsItsTablesByTheSignedRoomByte) {
  answer_flag_pairs();
  const setup_case cases[] = {{1, 2, 1, 2}, {0xFF, 0xFE, -1, -2}};
  for (const setup_case& c : cases) {
    SCOPED_TRACE(c.index);
    import_calls.clear();
    const uint32_t r4 = uint32_t(4 * c.index), r8 = uint32_t(8 * c.index);
    poke8(kRoomByte, c.room);
    poke8(kRoomPhaseByte, c.room_set);
    poke8(0x800C356D, 0xFE);
    put_words(kMapRecs + r8, {0x14640AC8, 0x80170100});  // x0 200, z0 10, 100 x 20
    poke32(0x80114C64 + r4, 0x80190000);
    poke32(0x80114E70 + r4, 0x80191000);
    poke32(0x80114F7C + r4, 3);
    poke32(0x80113F94 + r4, 0x77);
    poke8(kWeaponByte, 0);
    poke32(kRoomWork + 4, 0xFFFFFFFF);
    expect_calls({{"func_8002EA50", {0x80190000, 0xFFFFFFFE}},
                  {"func_800371A0", {0x80114F4C + 24, 0x80114E84 + uint32_t(40 * c.index)}},
                  {"func_8005DC10", {0x77}},
                  {"func_8001E4C4", {kEventIds, kEventRecords + uint32_t(8 * c.set_index)}}});
    expect_room_init();
    call(kRoomInit);
    EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{200, 10, 44, 30})) << "200 + 100 wraps";
    EXPECT_EQ(peek16(kGrid + 4), 100u);
    EXPECT_EQ(peek16(kGrid + 6), 20u);
    EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80170100, 0x8015C000, 0x80191000}));
    EXPECT_EQ(peek8(kWeaponByte), 1u);
    EXPECT_EQ(args_of("func_8002EA50"), std::vector<uint32_t>{0x80190000});
    EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFE});
    EXPECT_EQ(args_of("func_800371A0"), std::vector<uint32_t>{0x80114F4C + 24});
    EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80114E84 + uint32_t(40 * c.index)});
    EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0x77});
    EXPECT_EQ(args_of("func_8001E4C4"), std::vector<uint32_t>{kEventIds});
    EXPECT_EQ(args_of("func_8001E4C4", 1),
              std::vector<uint32_t>{kEventRecords + uint32_t(8 * c.set_index)});
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);
    EXPECT_EQ(import_order({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001E4C4"}),
              (std::vector<std::string>{"func_8002EA50", "func_800371A0", "func_8005DC10",
                                        "func_8001E4C4"}));
  }
}

// The room events through the game core's flag pairs: the id list ends at
// its first 0, a record byte of 255 leaves that id's flags alone.
TEST_F(St14RoomsTest, RoomEventsStopAtTheFirstZeroIdAndSkip255) {
  poke8(kRoomByte, 0);
  poke8(kRoomPhaseByte, 1);
  put_words(kMapRecs, {0x14640AC8, 0x80170100});  // x0 200, z0 10, 100 x 20
  poke32(0x80114E70, 0x80191000);                 // room 0's exits
  const uint8_t ids[8] = {3, 5, 6, 0, 9, 0, 0, 0};
  const uint8_t rec[8] = {0xFF, 0x03, 0x00, 0x01, 0x01, 0, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    poke8(kEventIds + i, ids[i]);
    poke8(kEventRecords + 8 + i, rec[i]);
  }
  set_flag(3 + 2016, true);
  set_flag(3 + 1984, false);
  set_flag(6 + 2016, true);
  set_flag(6 + 1984, true);
  expect_calls({{"func_8002EA50", {port_test::any_word, port_test::any_word}},
                {"func_800371A0", {port_test::any_word, 0x80114E84}},
                {"func_8005DC10", {port_test::any_word}},
                {"func_8001E4C4", {kEventIds, kEventRecords + 8}}},
               {});
  expect_room_init();
  call(kRoomInit);
  EXPECT_TRUE(flag(3 + 2016)) << "255: untouched";
  EXPECT_FALSE(flag(3 + 1984));
  EXPECT_TRUE(flag(5 + 2016));
  EXPECT_TRUE(flag(5 + 1984));
  EXPECT_FALSE(flag(6 + 2016));
  EXPECT_FALSE(flag(6 + 1984));
  EXPECT_FALSE(flag(9 + 2016)) << "past the list's end";
}

// Steps 0 and 1 of the lift rooms: the ride flag cleared once, then the
// exit event whenever an exit is taken.
TEST_F(St14RoomsTest, LiftRoomClearsTheRideFlagThenWatchesForExits) {
  for (uint32_t routine : {kLiftExitA, kLiftExitB}) {
    SCOPED_TRACE(routine);
    import_calls.clear();
    poke8(kRoomStep, 0);
    poke16(kRideFlag, 1);
    set_flag(1968, true);
    expect_calls({});
    expect_effect(kRoomWork, {{4, 1, 1}});
    expect_effect(kRideFlag, 2, {{0, 2, 0}});
    call(routine, kRoomWork);
    EXPECT_EQ(peek16(kRideFlag), 0u);
    EXPECT_EQ(peek8(kRoomStep), 1u);
    EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "step 0 does not watch";
    set_flag(1968, false);
    expect_calls({{"Sce_flag_test", {1968}}});
    expect_effect(kRoomWork, {});
    call(routine, kRoomWork);
    EXPECT_TRUE(calls_of("func_8001DDE4").empty());
    set_flag(1968, true);
    expect_calls({{"Sce_flag_test", {1968}}, {"func_8001DDE4", {0}}});
    expect_effect(kRoomWork, {});
    call(routine, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{0});
    poke8(kRoomStep, 2);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(routine, kRoomWork);
    EXPECT_EQ(calls_of("func_8001DDE4").size(), 1u) << "other steps do nothing";
  }
}

// With flag 1968 set every room routine starts event 0 on each call and
// the progress steps stay where they are.
TEST_F(St14RoomsTest, AnExitStartsEventZeroOnEveryCallAndHoldsTheProgress) {
  set_flag(1968, true);
  set_flag(39, true);
  set_flag(80, false);
  for (uint32_t routine : {kExitWatchA, kExitWatchB, kProgress}) {
    SCOPED_TRACE(routine);
    import_calls.clear();
    poke8(kRoomStep, 1);
    for (int i = 0; i < 2; ++i) {
      expect_calls({{"Sce_flag_test", {1968}}, {"func_8001DDE4", {0}}});
      expect_effect(kRoomWork, {});
      call(routine, kRoomWork);
    }
    EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
  set_flag(1968, false);
  import_calls.clear();
  expect_calls({{"Sce_flag_test", {1968}}});
  expect_effect(kRoomWork, {});
  call(kExitWatchA, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
}

// Entered with the boss beaten: step 0 goes straight to 255, nothing
// spawned, and stays there.
TEST_F(St14RoomsTest, ProgressRoomWithTheBossBeatenEndsAtOnce) {
  set_flag(80, true);
  set_flag(39, true);
  expect_calls({{"Sce_flag_test", {1968}}, {"Sce_flag_test", {80}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  expect_calls({{"Sce_flag_test", {1968}}});
  expect_effect(kRoomWork, {});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
}

// The whole way: the spawn, event 37 on the second frame with flag 39
// already set, the boss area (flag 65, event 40, record 12), the closing
// message with record 13 once flag 80 is set.
TEST_F(St14RoomsTest, ProgressRoomRunsFromTheSwitchToTheClosingMessage) {
  answer_flag_pairs();
  set_flag(80, false);
  set_flag(39, true);
  set_flag(65, false);
  // The area: x0 -2, z0 3, 4 x 2 cells.
  poke8(0x80114FF8, 0xFE);
  poke8(0x80114FF9, 3);
  poke8(0x80114FFA, 4);
  poke8(0x80114FFB, 2);
  poke16(kPlayerX, 1024);  // cell 2: outside
  poke16(kPlayerZ, 1536);
  expect_calls({{"Sce_flag_test", {1968}}, {"Sce_flag_test", {80}}, {"func_8001EAE8", {0x80115074}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80115074});
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  expect_calls({{"Sce_flag_test", {1968}}, {"Sce_flag_test", {39}}, {"func_8001DDE4", {37}}});
  expect_effect(kRoomWork, {{4, 1, 2}});
  call(kProgress, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{37}) << "on the second frame";
  EXPECT_EQ(peek8(kRoomStep), 2u);
  expect_calls({{"Sce_flag_test", {1968}}});
  expect_effect(kRoomWork, {});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 2u) << "the player is outside the area";
  poke16(kPlayerX, uint16_t(-1024));  // cell -2
  expect_calls({{"Sce_flag_test", {1968}},
                {"Sce_flag_on", {65}},
                {"func_8001DDE4", {40}},
                {"func_8001E4C4", {kEventIds, 0x80115064}}});
  expect_effect(kRoomWork, {{4, 1, 3}});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 3u);
  EXPECT_TRUE(flag(65));
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{37, 40}));
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80115064});
  expect_calls({{"Sce_flag_test", {1968}}, {"Sce_flag_test", {80}}});
  expect_effect(kRoomWork, {});
  call(kProgress, kRoomWork);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  set_flag(80, true);
  expect_calls({{"Sce_flag_test", {1968}},
                {"Sce_flag_test", {80}},
                {"MojiTaskExec2", {4, 16}},
                {"func_8001E4C4", {kEventIds, 0x8011506C}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kProgress, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 4u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 16u);
  EXPECT_EQ(args_of("func_8001E4C4", 1), (std::vector<uint32_t>{0x80115064, 0x8011506C}));
  EXPECT_EQ(args_of("func_8001E4C4"), (std::vector<uint32_t>{kEventIds, kEventIds}));
}

}  // namespace st14_rooms_test
