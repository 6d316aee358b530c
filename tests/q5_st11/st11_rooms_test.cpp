// Stage 11's rooms: the stage start's class tables, the room start-up
// (map grid, weapon byte, exits, placements, environment, the room-event
// start it ends with), the story actors placed by flags, the swap trigger
// that ends members 0 and 1, and the hook handing over in the frame the
// cast setup sets flag 511.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_rooms_test {

using st11_fixture::kRoomByte;
using st11_fixture::kRoomEventByte;
using st11_fixture::kRoomStep;
using st11_fixture::kRoomWork;

constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kGroupMask = 0x800988E8;
constexpr uint32_t kGroupMembers = 0x800ACD40;

class St11RoomsTest : public st11_fixture::St11Test {
 protected:
  St11RoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8001DF10", "func_8001EB98"});
  }
};

TEST_F(St11RoomsTest, StageStartInstallsTheSixClassTables) {
  expect_effect(0x1F800058, 24,
                {{0, 4, 0x8010945C}, {4, 4, 0x80109568}, {8, 4, 0x80109584},
                 {12, 4, 0x80109644}, {16, 4, 0x80109684}, {20, 4, 0x801096C4}});
  call(0x801000B4);
}

TEST_F(St11RoomsTest, RoomStartSetsGridWeaponExitsAndEndsWithTheRoomEventStart) {
  const uint32_t rec = 0x80164004;  // room 0's map record
  poke8(rec + 0, 200);
  poke8(rec + 1, 250);
  poke8(rec + 2, 100);  // 200 + 100 kept in 8 bits: 44
  poke8(rec + 3, 20);   // 250 + 20: 14
  poke32(rec + 4, 0x80170000);
  poke32(0x80109768, 0x80180000);  // background list
  poke32(0x801097BC, 0x80190000);  // placement list
  poke32(0x80109820, 0x801A0000);  // exits
  poke32(0x801098E4, 3);           // light index
  poke8(kRoomByte, 0);
  poke8(kRoomEventByte, 2);
  poke8(kWeaponByte, 0);
  poke8(0x800C356D, 0x12);  // the request flag byte
  poke32(kRoomStep, 0xFFFFFFFF);
  fill_pattern(0x1F800040, 20);
  expect_effect(0x1F800040, 20,
                {{0, 1, 200}, {1, 1, 250}, {2, 1, 44}, {3, 1, 14}, {4, 2, 100}, {6, 2, 20},
                 {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x801A0000}});
  expect_effect(kWeaponByte, 1, {{0, 1, 1}});
  expect_effect(port_test::kStageRoomWork, {{4, 4, 0}});  // the room's step word
  // The room-event start is the stage's own routine, reached by address.
  expect_calls({{"func_80022FD4", {0x80180000}},
                {"func_8002EA50", {0x80190000, 0x12}},
                {"func_800371A0", {0x8010984C + 8 * 3, 0x80109824}},
                {"func_8005DC10", {0}},
                {0x80100284u}});
  call(0x8010011C);
  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80180000});
  EXPECT_EQ(args_of("func_8002EA50"), std::vector<uint32_t>{0x80190000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0x12});
  EXPECT_EQ(args_of("func_800371A0"), std::vector<uint32_t>{0x8010984C + 8 * 3});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80109824});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  // The room-event start: members forgotten, the event's flag pairs, the
  // step word cleared.
  EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u);
  EXPECT_EQ(args_of("func_8001E4C4"), std::vector<uint32_t>{0x80109BB4});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80109BBC + 8 * 2});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                          "func_8001DEE4"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10", "func_8001DEE4"}));
}

TEST_F(St11RoomsTest, CastSetupPlacesActorsByFlagsAndAlwaysSets511) {
  const struct {
    bool f539, f555, f572;
    uint8_t step;
    std::vector<uint32_t> spawned;
  } cases[] = {
      {true, false, false, 0, {0x8010E1B8, 0x8010E1CC}},
      {true, true, false, 0, {0x8010E1CC}},
      {false, false, false, 0, {0x8010E1CC}},
      {true, false, true, 0, {0x8010E1B8}},
      {false, false, true, 0, {}},
      {true, true, true, 0, {}},
      {true, false, false, 1, {}},
      {true, false, false, 255, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f539 << c.f555 << c.f572 << " step " << int(c.step));
    import_calls.clear();
    set_flag(511, false);
    set_flag(539, c.f539);
    set_flag(555, c.f555);
    set_flag(572, c.f572);
    poke8(kRoomStep, c.step);
    // At step 0 flag 539 first; 555 only when 539 is set; 572 in any case.
    std::vector<port_test::expected_call> calls;
    if (c.step == 0) {
      calls.push_back({"Sce_flag_test", {539}});
      if (c.f539) calls.push_back({"Sce_flag_test", {555}});
      if (c.f539 && !c.f555) calls.push_back({"func_8001EB98", {0x8010E1B8}});
      calls.push_back({"Sce_flag_test", {572}});
      if (!c.f572) calls.push_back({"func_8001EB98", {0x8010E1CC}});
    }
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    call(0x80100578, 0x12345678);  // its argument is not read
    EXPECT_EQ(args_of("func_8001EB98"), c.spawned);
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(peek8(kRoomStep), c.step);
  }
}

TEST_F(St11RoomsTest, SwapTriggerSpawnsItsGroupAndEndsMembers0And1) {
  const uint32_t work = 0x801A0000;
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    import_calls.clear();
    fill_pattern(work, 960);
    poke32(kGroupMembers + 0, active ? work : 0);
    poke32(kGroupMembers + 4, active ? work : 0);
    poke32(kGroupMembers + 8, work);
    poke32(kGroupMask, active ? 0xE0000000 : 0x20000000);  // slot 2 stays in any case
    poke8(kRoomStep, 0);
    // The group, then members 0 and 1 ended (whether or not active).
    expect_calls({{"func_8001DF10", {0x80109B94}}, {"func_8001E20C", {0}}, {"func_8001E20C", {1}}});
    expect_effect(kRoomWork, {{4, 1, 1}});  // the step
    call(0x801003C4, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80109B94});
    EXPECT_EQ(peek32(kGroupMask), 0x20000000u);
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
  // Later frames of the visit: nothing.
  import_calls.clear();
  poke32(kGroupMask, 0xC0000000);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(0x801003C4, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DF10").empty());
  EXPECT_EQ(peek32(kGroupMask), 0xC0000000u);
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

TEST_F(St11RoomsTest, OneShotSpawnersFireOncePerVisitWithTheirGroups) {
  const struct {
    uint32_t routine, group;
  } cases[] = {{0x80100370, 0x80109B8C}, {0x80100428, 0x80109B94}, {0x8010047C, 0x80109B9C},
               {0x801004D0, 0x80109BA4}, {0x80100524, 0x80109BAC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    import_calls.clear();
    poke8(kRoomStep, 0);
    expect_calls({{"func_8001DF10", {c.group}}});
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(c.routine, kRoomWork);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.routine, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group});
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
}

// The hook runs the room's routine (the cast setup) while 511 is clear; in
// the same frame, once 511 is set, the room-event routine (a one-shot
// spawner) still finds step 0 and fires, once for the visit.
TEST_F(St11RoomsTest, HookHandsOverAndTheRoomEventTriggerStillFindsStepZero) {
  const uint32_t event_table = 0x80110000;
  poke8(kRoomByte, 0);
  poke8(kRoomEventByte, 1);
  poke32(0x80109944, 0x80100578);  // room 0: the cast setup
  poke32(0x80109904 + 4 * 1, event_table);
  poke32(event_table, 0x80100370);  // room 0 in event 1: a one-shot spawner
  set_flag(511, false);
  set_flag(539, false);
  set_flag(572, true);
  poke32(kRoomStep, 0);
  // Flag 511 asked before each of the two routines, both reached by
  // address with the room work.
  expect_calls({{"Sce_flag_test", {511}},
                {0x80100578u, {kRoomWork}},
                {"Sce_flag_test", {511}},
                {0x80100370u, {kRoomWork}}});
  // The cast setup sets 511 (the low bit of its byte), the spawner steps
  // the room on.
  expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(0x801002D0);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80109B8C});
  expect_calls({{"Sce_flag_test", {511}}, {"Sce_flag_test", {511}}, {0x80100370u, {kRoomWork}}});
  expect_effect(kRoomWork, {});
  call(0x801002D0);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80109B8C});
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

}  // namespace st11_rooms_test
