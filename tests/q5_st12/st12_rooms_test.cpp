// Stage 12's rooms: the room start-up (flag 799 in room 0, weapon byte 0),
// the event-51 trigger by flags 33 and 106, the cell patchers, the cast
// setup by room event and flag 568, the room change request, the room hook,
// the gate's one-shot group and the ruin exit's script runner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st12/st12_fixture.h"

namespace st12_rooms_test {

using st12_fixture::kRoomByte;
using st12_fixture::kRoomEventByte;
using st12_fixture::kRoomStep;
using st12_fixture::kRoomWork;

// Runs the stage's room routines by console address on memory filled in by hand, and checks the
// imports they call, the bytes they write and the state they leave. A test pokes its inputs, lists
// the expected calls and effects, and only then makes the call they cover. The tests share the
// script flags and the work block at kRoomWork, whose step sits at +4, so loops over cases set
// these again in every round. Flag 511 links two tests: the cast setup sets it, and the room hook
// reads it to choose what to run.
constexpr uint32_t kWeaponByte = 0x800B55FE;

// Names the imports whose calls the tests read back through args_of and import_order. A routine
// that a new test wants to inspect this way has to be listed here or given an answer.
class St12RoomsTest : public st12_fixture::St12Test {
 protected:
  St12RoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DF10",
            "func_8001EB98", "func_8001E20C", "func_8001DDE4", "func_8003AC9C"});
    // The answer differs from the argument by a fixed offset, so the cell patcher test can tell
    // that the returned address is passed on: 0x801087C0 goes in and 0x802087C0 comes out.
    answer_import("func_80048C60",
                  [](const port_test::import_call& c) { return c.args[0] + 0x100000; });
  }
};

TEST_F(St12RoomsTest, RoomStartSetsFlag799InRoom0AndClearsTheWeaponByte) {
  // All five rooms get a row in each table, with words that differ by room, so reading the wrong
  // row gives a wrong value instead of zero.
  for (uint32_t room = 0; room < 5; ++room) {
    const uint32_t rec = 0x80164004 + 8 * room;
    poke8(rec + 0, 250);
    poke8(rec + 1, 3);
    poke8(rec + 2, 10);  // 250 + 10 kept in 8 bits: 4
    poke8(rec + 3, 7);
    poke32(rec + 4, 0x80170000 + room);
    poke32(0x801080D4 + 4 * room, 0x80180000 + room);
    poke32(0x80108160 + 4 * room, 0x80190000 + room);
    poke32(0x801081D4 + 4 * room, 0x801A0000 + room);
    // This table holds an index, not an address. Storing room + 1 separates it from the room
    // number: room 2 must lead to 0x801082B0 + 8 * 3 = 0x801082C8.
    poke32(0x80108330 + 4 * room, room + 1);
  }
  // Room 0 must switch flag 799 on, and room 2 shows that another room leaves it clear.
  for (uint32_t room : {0u, 2u}) {
    SCOPED_TRACE(room);
    import_calls.clear();
    set_flag(799, false);
    poke8(kRoomByte, uint8_t(room));
    poke8(kWeaponByte, 1);
    // All four bytes start non-zero, so a routine that cleared only the low step byte would fail
    // the check for a zero word.
    poke32(kRoomStep, 0xFFFFFFFF);
    poke8(0x800C356D, 1);  // the request flag byte, handed to the placement
    std::vector<port_test::expected_call> calls{{"func_80022FD4", {0x80180000 + room}}};
    if (room == 0) calls.push_back({"Sce_flag_on", {799}});
    calls.push_back({"func_8002EA50", {0x80190000 + room, 1}});
    // The second argument is the room's row of 40 bytes, so room 2 expects 0x801081E8 + 80 =
    // 0x80108238.
    calls.push_back({"func_800371A0", {0x801082B0 + 8 * (room + 1), 0x801081E8 + 40 * room}});
    calls.push_back({"func_8005DC10", {0}});
    expect_calls(calls);
    // The grid block of the room's record (origin 250, 3; 10 x 7 cells;
    // the sums kept in 8 bits), the map-cell table and the room's exits;
    // the weapon byte cleared; the room routines' step word from 0.
    expect_effect(0x1F800040, 20, {{0, 1, 250}, {1, 1, 3}, {2, 1, 4}, {3, 1, 10}, {4, 2, 10}, {6, 2, 7},
                                   {8, 4, 0x80170000 + room}, {12, 4, 0x8015C000}, {16, 4, 0x801A0000 + room}});
    expect_effect(kWeaponByte, 1, {{0, 1, 0}});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    // Flags count from the top bit of each byte: 799 is byte 99, bit 7 from the top, hence mask
    // 0x01. The old byte is read before the call, so its other seven flags must survive.
    if (room == 0) expect_effect(kFlagBytes + 799 / 8, 1, {{0, 1, peek8(kFlagBytes + 799 / 8) | 0x01}});
    call(0x8010023C);
    EXPECT_EQ(flag(799), room == 0);
    EXPECT_EQ(peek8(kWeaponByte), 0u);
    // A list of one value also proves a single call in this round, because import_calls was
    // emptied at the top of the loop.
    EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80180000 + room});
    EXPECT_EQ(peek8(0x1F800042), 4u);
    EXPECT_EQ(peek8(0x1F800043), 10u);
    EXPECT_EQ(peek32(0x1F800048), 0x80170000 + room);
    EXPECT_EQ(peek32(0x1F80004C), 0x8015C000u);
    EXPECT_EQ(peek32(0x1F800050), 0x801A0000 + room);
    EXPECT_EQ(args_of("func_8002EA50"), std::vector<uint32_t>{0x80190000 + room});
    EXPECT_EQ(args_of("func_800371A0"), std::vector<uint32_t>{0x801082B0 + 8 * (room + 1)});
    EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x801081E8 + 40 * room});
    EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
    EXPECT_EQ(peek32(kRoomStep), 0u);
  }
  // The room-event start of its own: only the step word.
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls({});
  // kRoomStep is the word at kRoomWork + 4, so this entry describes the same clearing that the
  // peek below confirms.
  expect_effect(kRoomWork, {{4, 4, 0}});
  call(0x801003B8);
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

TEST_F(St12RoomsTest, Event51TriggerStepsByFlags33And106) {
  const struct {
    uint8_t step;
    bool f33, f106;
    uint8_t step_after;
    // spawns stands for the group spawn at step 0; starts stands for the whole event start at step
    // 1, including flag 106 going on.
    bool spawns, starts;
  } cases[] = {
      {0, false, false, 1, true, false}, {0, true, false, 1, true, false},
      {1, false, false, 1, false, false}, {1, true, true, 1, false, false},
      {1, true, false, 2, false, true},  {2, true, false, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << int(c.step) << " 33 " << c.f33 << " 106 " << c.f106);
    import_calls.clear();
    set_flag(33, c.f33);
    set_flag(106, c.f106);
    poke8(kRoomStep, c.step);
    std::vector<port_test::expected_call> calls;
    if (c.step == 0) calls.push_back({"func_8001DF10", {0x801087A0}});
    if (c.step == 1) {
      calls.push_back({"Sce_flag_test", {33}});
      // Flag 106 is looked at only when 33 is set, so with 33 clear a single flag test is
      // expected.
      if (c.f33) calls.push_back({"Sce_flag_test", {106}});
    }
    if (c.starts) {
      calls.push_back({"func_8001E20C", {0}});
      calls.push_back({"func_8001DDE4", {51}});
      // Switching 106 on closes the step 1 condition, so a later return to step 1 would not start
      // the event again, as the case with both flags set shows.
      calls.push_back({"Sce_flag_on", {106}});
    }
    expect_calls(calls);
    // Only the step byte may change, and an unchanged step means no write at all. The vector type
    // is spelled out because a bare braced list cannot be an operand of the conditional operator.
    expect_effect(kRoomWork, c.step_after != c.step
                                 ? std::vector<port_test::GameTest::field_value>{{4, 1, c.step_after}}
                                 : std::vector<port_test::GameTest::field_value>{});
    call(0x80100510, kRoomWork);
    EXPECT_EQ(peek8(kRoomStep), c.step_after);
    EXPECT_EQ(args_of("func_8001DF10"), c.spawns ? std::vector<uint32_t>{0x801087A0}
                                                 : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8001DDE4"), c.starts ? std::vector<uint32_t>{51} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8001E20C"), c.starts ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
    EXPECT_EQ(flag(106), c.f106 || c.starts);
    if (c.starts) {
      EXPECT_EQ(import_order({"func_8001E20C", "func_8001DDE4"}),
                (std::vector<std::string>{"func_8001E20C", "func_8001DDE4"}));
    }
  }
}

TEST_F(St12RoomsTest, CellPatchersSwitchFourCellsThenSpawnTheirGroupOnce) {
  for (uint32_t k = 0; k < 4; ++k) poke32(0x801087E0 + 4 * k, 0x900 + k);
  const struct {
    uint32_t routine, group;
  } cases[] = {{0x801005BC, 0x801087A8}, {0x80100664, 0x801087B0}, {0x8010070C, 0x801087B8}};
  // The three routines share the same cells and words and differ only in the group they spawn.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    import_calls.clear();
    poke8(kRoomStep, 0);
    std::vector<port_test::expected_call> calls;
    // Lookup and patch alternate cell by cell, and cell k takes word k of the table: the third
    // lookup is for 0x801087D0 and its patch gets 0x902.
    for (uint32_t k = 0; k < 4; ++k) {
      calls.push_back({"func_80048C60", {0x801087C0 + 8 * k}});
      calls.push_back({"func_8003AC9C", {0x802087C0 + 8 * k, 0x900 + k}});
    }
    calls.push_back({"func_8001DF10", {c.group}});
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(c.routine, kRoomWork);
    // The step is now 1, so a second run must do nothing. import_calls is not emptied in between,
    // so the four-entry lists below cover both runs.
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.routine, kRoomWork);
    EXPECT_EQ(args_of("func_80048C60"),
              (std::vector<uint32_t>{0x801087C0, 0x801087C8, 0x801087D0, 0x801087D8}));
    EXPECT_EQ(args_of("func_8003AC9C"),
              (std::vector<uint32_t>{0x802087C0, 0x802087C8, 0x802087D0, 0x802087D8}));
    EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0x900, 0x901, 0x902, 0x903}));
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group});
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
}

TEST_F(St12RoomsTest, CastSetupByRoomEventAndFlag568) {
  const struct {
    uint8_t room_event;
    bool f33, f106, f568;
    bool spawns;
  } cases[] = {
      {7, true, false, false, false}, {6, true, false, false, true}, {6, true, false, true, false},
      {7, true, true, false, true},   {7, false, false, false, true}, {7, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << int(c.room_event) << " 33 " << c.f33 << " 106 "
                                    << c.f106 << " 568 " << c.f568);
    import_calls.clear();
    set_flag(511, false);
    set_flag(33, c.f33);
    set_flag(106, c.f106);
    set_flag(568, c.f568);
    poke8(kRoomEventByte, c.room_event);
    poke8(kRoomStep, 0);
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {33}}};
    if (c.f33) calls.push_back({"Sce_flag_test", {106}});
    // Room event 7 with 33 set and 106 still clear skips the cast without even testing 568. In the
    // other cases the cast spawns when 568 is clear.
    if (!(c.f33 && !c.f106 && c.room_event == 7)) {
      calls.push_back({"Sce_flag_test", {568}});
      if (c.spawns) calls.push_back({"func_8001EB98", {0x801087F0}});
    }
    // Flag 511 goes on whether or not a cast was spawned, which is what ends the entry phase in
    // the room hook.
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(0x801007B4, 0), 0u);
    EXPECT_EQ(args_of("func_8001EB98"), c.spawns ? std::vector<uint32_t>{0x801087F0}
                                                 : std::vector<uint32_t>{});
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(peek8(kRoomStep), 0u);
  }
}

TEST_F(St12RoomsTest, RoomChangeFillsTheRequestAndLeavesFadesAndNeighbours) {
  fill_pattern(0x800C3550, 0x30);
  // Request 255 to room 3 of stage byte 12, at the origin (x, y, z),
  // facing 0, the placement not kept; the fade bytes (+14..+17, +24) and
  // everything around the request untouched.
  expect_effect(0x800C3558, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0}, {22, 1, 12},
                                 {23, 1, 3}});
  // The argument is the room number and lands at +23. The byte cleared at +21 is 0x800C356D, the
  // one the room start hands to func_8002EA50.
  call(0x80100828, 3);
  EXPECT_EQ(peek8(0x800C356C), 255u);
  EXPECT_EQ(peek8(0x800C356E), 12u);
  EXPECT_EQ(peek8(0x800C356F), 3u);
  for (uint32_t a = 0x800C3550; a < 0x800C3558; ++a)
    EXPECT_EQ(peek8(a), pattern_at(a - 0x800C3550)) << std::hex << a;
  // The request block is 28 bytes long and ends at 0x800C3574, so this covers the 12 patterned
  // bytes after it, as the loop above covers the 8 before it.
  for (uint32_t a = 0x800C3574; a < 0x800C3580; ++a)
    EXPECT_EQ(peek8(a), pattern_at(a - 0x800C3550)) << std::hex << a;
}

// The room hook: while flag 511 is clear the room's entry routine, then
// (also in the frame that routine sets the flag) the per-frame routine the
// room event's table gives for the room.
TEST_F(St12RoomsTest, TheRoomHookRunsTheEntryUntilFlag511ThenTheRoomsRoutine) {
  constexpr uint32_t kEntry = 0x801E7100, kPerFrame = 0x801E7200, kEventTable = 0x801E7000;
  poke8(kRoomByte, 2);
  poke8(kRoomEventByte, 1);
  poke32(0x80108410 + 4 * 2, kEntry);
  // The per-frame routine takes two lookups, first by room event and then by room. Event 1 and
  // room 2 differ, so swapped indices would miss the poked entries at 0x801083D4 and 0x801E7008.
  poke32(0x801083D0 + 4 * 1, kEventTable);
  poke32(kEventTable + 4 * 2, kPerFrame);
  const struct {
    const char* what;
    bool flag_before, entry_sets_flag;
    std::vector<uint32_t> called;
  } cases[] = {
      {"entering", false, false, {kEntry}},
      {"the entry ends", false, true, {kEntry, kPerFrame}},
      {"entered", true, false, {kPerFrame}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(511, c.flag_before);
    // Set again in every round because it refers to the current case. It plays the entry routine,
    // turning flag 511 on in the middle of the hook's run.
    by_address = [&](const port_test::address_call& a) {
      if (a.address == kEntry && c.entry_sets_flag) set_flag(511);
      return 0u;
    };
    // The flag byte the entry's stand-in sets, as it is reached by address.
    if (c.entry_sets_flag) expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01}});
    address_calls.clear();
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {511}}};
    if (!c.flag_before) calls.push_back({kEntry, {kRoomWork}});
    // The flag is tested a second time after the entry returns; without that, the frame in which
    // the entry finishes would pass without the per-frame routine.
    calls.push_back({"Sce_flag_test", {511}});
    if (c.flag_before || c.entry_sets_flag) calls.push_back({kPerFrame, {kRoomWork}});
    expect_calls(calls);
    call(0x801003C8);
    EXPECT_EQ(called(), c.called);
    for (const port_test::address_call& a : address_calls) EXPECT_EQ(a.args[0], kRoomWork);
  }
}

// The gate's one-shot group: spawned at state 0, then state 1; the ruin
// exit's script runner calls the cut routine unless the script has ended.
TEST_F(St12RoomsTest, TheOneShotGroupAndTheRuinExitsScriptRunner) {
  // 255 shows that any non-zero state counts as spawned, not just 1, and that it is left as it
  // was.
  for (uint32_t state : {0u, 1u, 255u}) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    poke8(kRoomStep, state);
    import_calls.clear();
    if (state == 0) {
      expect_calls({{"func_8001DF10", {0x801087A0}}});
      expect_effect(kRoomWork, {{4, 1, 1}});
    } else {
      expect_calls({});
      expect_effect(kRoomWork, {});
    }
    call(0x801004BC, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"),
              state == 0 ? std::vector<uint32_t>{0x801087A0} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kRoomStep), state == 0 ? 1u : state);
  }
  constexpr uint32_t kScript = 0x801E0000;
  // The runner follows two pointers: the event state holds the script at +164, and the script
  // holds the routine's address at +4.
  poke32(st12_fixture::kEventState + 164, kScript);
  poke32(kScript + 4, 0x801E5500);
  // A cut byte of 255 at +8 marks the end of the script; 3 is an ordinary value, for which the
  // routine runs with the event state as its argument.
  for (uint32_t cut : {3u, 255u}) {
    poke8(st12_fixture::kEventState + 8, cut);
    address_calls.clear();
    if (cut == 255)
      expect_calls({});
    else
      expect_calls({{0x801E5500u, {st12_fixture::kEventState}}});
    expect_effect(st12_fixture::kEventState, {});
    call(0x80100D48, st12_fixture::kEventState);
    EXPECT_EQ(called(), cut == 255 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x801E5500});
  }
}

}  // namespace st12_rooms_test
