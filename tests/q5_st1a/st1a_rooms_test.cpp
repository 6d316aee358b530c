// The main gate ruins' room set-up and room routines: the room's records in
// order, the weapon lock of the event rooms, the flag-1968 takeover, the
// counter wait, the cell watch, the group watch, the arena room's two waits
// and the change of room without fades.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_rooms_test {

using st1a_foes_fixture::kEventActive;
using st1a_foes_fixture::kEventNumber;
using st1a_foes_fixture::kRoomByte;
using st1a_foes_fixture::kRoomStep;
using st1a_foes_fixture::kRoomWork;
using st1a_foes_fixture::kSelectorByte;

// The routine addresses from kCounterWait to kFlag88Watch double as keys by which room() picks a
// branch of its model. A routine without a branch there, such as kEvent0Test or kEvent0Test2, is
// modelled as the flag-1968 test alone.
constexpr uint32_t kRoomInit = 0x80100768;
constexpr uint32_t kWorkClear = 0x8010097C;
constexpr uint32_t kCounterWait = 0x801009E0;
constexpr uint32_t kCellWatch = 0x80100A80;
constexpr uint32_t kGroupWatch = 0x80100B70;
constexpr uint32_t kEvent0Test = 0x80100C24;
constexpr uint32_t kEvent0Test2 = 0x80100C5C;
constexpr uint32_t kFlag88Watch = 0x80100CD4;
constexpr uint32_t kChangeTo1A = 0x80102590;
constexpr uint32_t kWeaponMode = 0x800B55FE;
constexpr uint32_t kWeaponInUse = 0x800B5320;
constexpr uint32_t kGrid = 0x1F800040;

// Both helpers work out their expectations from memory and flags as they stand, so a test sets its
// state first. room() then also runs the routine, while after expect_room_init() the test must
// call kRoomInit itself.
class St1aRoomsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aRoomsTest() {
    also_writes(0x800989FC, 4);   // the room routine's step word
    also_writes(0x1F800040, 20);  // the map grid, its cell tables and word 0x1F800050
    also_writes(0x800B5320, 2);   // the player's in-use special weapon bytes
    also_writes(0x800B55FE, 1);   // its weapon-allow byte
    also_writes(0x800C3560, 18);  // the stage-change request: target, facing, request, flag, stage, room, fades
    // func_80048C60 is not in this list: its return value matters, because the cell watch passes
    // it on to func_8003AC9C, so the one test that reaches it supplies the answer.
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
            "Pl00_shot_enable_off", "Pl00_shot_enable_on", "func_8001DDE4", "func_8001D974",
            "func_8003AC9C", "func_8001DF10", "func_8001D854", "func_80017C30"});
  }
  // One entry per event started, in call order, counted since import_calls was last cleared.
  std::vector<uint32_t> events() const { return args_of("func_8001DDE4"); }

  // The room start-up's calls for the current room, event and tables.
  void expect_room_init() {
    // The room byte is signed: 0xFF is room -1, which makes the offset below 0xFFFFFFFC, so each
    // table read wraps to the word just before the table.
    const int32_t room = int8_t(peek8(kRoomByte));
    const uint32_t at = uint32_t(4 * room);
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {peek32(0x8012DAFC + at)}}};
    // The mask 0x8804 has bits 2, 11 and 15 set, one for each locking room. The range check comes
    // first because a shift by a negative room would be undefined. An active event with number 0
    // does not lock.
    const bool locked = room >= 0 && room <= 15 && ((0x8804u >> room) & 1) &&
                        peek8(kEventActive) != 0 && peek8(kEventNumber) != 0;
    // The off and on pair comes after the background call and before the placements, both with the
    // same argument, and is absent altogether when the room does not lock.
    if (locked)
      calls.insert(calls.end(), {{"Pl00_shot_enable_off", {0x800B51B0}},
                                 {"Pl00_shot_enable_on", {0x800B51B0}}});
    // The tables have different strides: the light index is read from a word table and scaled by
    // 8, while the second argument steps 40 bytes a room. For room 4 with light record 3 that
    // gives offsets 24 and 160.
    calls.insert(calls.end(),
                 {{"func_8002EA50", {peek32(0x8012E0E0 + at), uint32_t(int8_t(peek8(0x800C356D)))}},
                  {"func_800371A0", {0x8012E7B8 + 8 * peek32(0x8012E810 + at),
                                     uint32_t(0x8012E510 + 40 * room)}},
                  {"func_8005DC10", {peek32(0x8012CF28 + at)}}});
    expect_calls(calls);
    // The map grid from the room's map record: origin x and z, their ends
    // (8-bit sums), width and depth, the grid and the cell table, and the
    // room's word; the weapon lock; the room routine's step word cleared.
    const uint32_t rec = 0x80164004 + 8 * uint32_t(room);
    // The ends are stored as single bytes and wrap: an origin of 250 with a width of 30 gives 280,
    // stored as 24. Width and depth are widened to halfwords and keep their full value.
    const uint32_t x0 = peek8(rec), z0 = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    expect_effect(kGrid, 20, {{0, 1, x0}, {1, 1, z0}, {2, 1, (x0 + w) & 0xFF}, {3, 1, (z0 + d) & 0xFF},
                              {4, 2, w}, {6, 2, d}, {8, 4, peek32(rec + 4)}, {12, 4, 0x8015C000},
                              {16, 4, peek32(0x8012E4CC + at)}});
    // The allow byte is written in both cases, 255 when locked and 1 otherwise, but the in-use
    // halfword changes only when locked. Little-endian 0x0100 puts 0 in its first byte and 1 in
    // its second.
    expect_effect(kWeaponMode, 1, {{0, 1, locked ? 255u : 1u}});
    if (locked) expect_effect(kWeaponInUse, 2, {{0, 2, 0x0100}});
    else expect_effect(kWeaponInUse, 2, {});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
  }
  // A room routine's frame as the game plays it: its calls and its
  // whole effect on the room routine's work (its step byte +4).
  uint32_t cell = 0;
  void room(uint32_t routine) {
    std::vector<port_test::expected_call> calls;
    // The step is read before the routine runs, so each call models a single transition, and next
    // stays equal to step unless a branch below changes it.
    const uint32_t step = peek8(kRoomStep);
    uint32_t next = step;
    // Asking for a flag also records the expected Sce_flag_test call, so the order and
    // short-circuiting of the conditions below are part of the model. Testing the flag before the
    // step would expect a call that the routine does not make.
    const auto test = [&](uint32_t n) {
      calls.push_back({"Sce_flag_test", {n}});
      return flag(n);
    };
    const auto event = [&](uint32_t n) { calls.push_back({"func_8001DDE4", {n}}); };
    // The takeover is tested before the step is looked at, even in a finished routine. While it
    // holds, the routine's own work is skipped and its step kept, so it resumes where it was once
    // the flag clears.
    const bool takeover = routine != kFlag88Watch && test(1968);
    if (takeover) {
      event(0);
    } else if (routine == kCounterWait) {
      if (step == 0) {
        // Step 255 is the finished state: no branch matches it, so later frames do no more than
        // the flag-1968 test where the routine has one.
        next = peek8(kSelectorByte) == 8 ? 1 : 255;
      } else if (step == 1 && test(86)) {
        calls.push_back({"func_8001D974", {}});
        next = 255;
      }
    } else if (routine == kCellWatch) {
      if (step == 0) {
        if (test(53)) {
          // The argument is the address of a point, which is not fixed, so any word is accepted
          // here and the test checks the coordinates in its own answer.
          calls.push_back({"func_80048C60", {port_test::any_word}});
          calls.push_back({"func_8003AC9C", {cell, 0x31500}});
          next = 255;
        } else {
          next = 1;
        }
      } else if (step == 1 && test(1540)) {
        // Flag 53 is set before the event starts. A later pass through step 0 then finds it set
        // and swaps the cell instead of waiting for flag 1540 again.
        calls.push_back({"Sce_flag_on", {53}});
        event(67);
        next = 255;
      }
    } else if (routine == kGroupWatch) {
      if (step == 0) {
        // With flag 87 already set, the routine finishes with neither a spawn nor event 68; the
        // event belongs only to a wait that began with the flag clear.
        if (!test(87)) {
          calls.push_back({"func_8001DF10", {0x8012E944}});
          next = 1;
        } else {
          next = 255;
        }
      } else if (step == 1 && test(87)) {
        event(68);
        next = 255;
      }
    } else if (routine == kFlag88Watch) {
      if (step == 0) {
        // Flag 108 is tested only once flag 88 is found set. With 88 clear the step becomes 1
        // whatever 108 holds, and just one flag test is expected.
        next = !test(88) ? 1 : !test(108) ? 2 : 255;
      } else if (step == 1 && test(88)) {
        event(69);
        next = 255;
      } else if (step == 2 && test(108)) {
        calls.insert(calls.end(), {{"func_8001D854", {16}}, {"func_80017C30", {14}}});
        event(70);
        next = 255;
      }
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{kRoomStep - kRoomWork, 1, next}});
    call(routine, kRoomWork);
  }
};

TEST_F(St1aRoomsTest, RoomSetUpInstallsTheRoomsRecordsInOrder) {
  // Room 4: a grid at (10, 20) of 30 x 40 cells.
  poke8(kRoomByte, 4);
  poke32(0x8012DAFC + 16, 0x80170000);  // background list
  // The first word is read as bytes from the low end: 0x0A, 0x14, 0x1E, 0x28, or x 10, z 20, width
  // 30, depth 40. The ends checked below are therefore 40 and 60.
  put_words(0x80164004 + 32, {0x281E140A, 0x80171000});
  poke32(0x8012E4CC + 16, 0x80173000);  // exits
  poke32(0x8012E0E0 + 16, 0x80172000);  // placements
  poke32(0x8012E810 + 16, 3);           // light record 3
  poke32(0x8012CF28 + 16, 7);           // minimap 7
  poke8(0x800C356D, 0xFE);              // the change request's flag byte, signed
  // All bits set beforehand, so that clearing only part of the step word would show.
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_room_init();
    call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{10, 20, 40, 60}));
  EXPECT_EQ(peek16(kGrid + 4), 30u);
  EXPECT_EQ(peek16(kGrid + 6), 40u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFE});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8012E7B8 + 24});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8012E510 + 160});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{7});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10"}));
  EXPECT_EQ(peek32(kRoomStep), 0u) << "the room routine starts at step 0";
}

TEST_F(St1aRoomsTest, RoomsTwoElevenAndFifteenLockTheWeaponDuringANumberedEvent) {
  // The cases cover each locking room, then a numberless event, no event, a room outside the mask,
  // and the rooms just past either end of the range, 16 and -1.
  const struct {
    int room, active, number;
    uint32_t mode;
  } cases[] = {
      {2, 1, 5, 255}, {11, 1, 5, 255}, {15, 1, 1, 255}, {2, 1, 0, 1},
      {2, 0, 0, 1},   {3, 1, 5, 1},    {16, 1, 5, 1},   {-1, 1, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << " event " << c.active << "/"
                                    << c.number);
    import_calls.clear();
    poke8(kRoomByte, uint32_t(c.room));
    poke8(kEventActive, uint32_t(c.active));
    poke8(kEventNumber, uint32_t(c.number));
    // 0x55 is neither of the two values the set-up writes, so a missed write shows; 0x0302 must
    // survive unchanged in the rooms that do not lock.
    poke8(kWeaponMode, 0x55);
    poke16(kWeaponInUse, 0x0302);
    expect_room_init();
    call(kRoomInit);
    EXPECT_EQ(peek8(kWeaponMode), c.mode);
    const bool locked = c.mode == 255;
    EXPECT_EQ(peek16(kWeaponInUse), locked ? 0x0100u : 0x0302u);
    const std::vector<std::string> shot_calls =
        locked ? std::vector<std::string>{"Pl00_shot_enable_off", "Pl00_shot_enable_on"}
               : std::vector<std::string>{};
    EXPECT_EQ(import_order({"Pl00_shot_enable_off", "Pl00_shot_enable_on"}), shot_calls);
    if (locked) { EXPECT_EQ(args_of("Pl00_shot_enable_on"), std::vector<uint32_t>{0x800B51B0}); }
  }
}

TEST_F(St1aRoomsTest, Flag1968StartsEvent0EveryFrameAndHoldsTheStep) {
  set_flag(1968);
  // kFlag88Watch is left out because it does not test flag 1968; the arena room's test covers
  // that.
  for (uint32_t routine : {kEvent0Test, kEvent0Test2, kCounterWait, kCellWatch, kGroupWatch}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    import_calls.clear();
    poke8(kRoomStep, 0);
    room(routine);
    room(routine);
    EXPECT_EQ(events(), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek8(kRoomStep), 0u);
    EXPECT_TRUE(calls_of("func_8001DF10").empty());
  }
  import_calls.clear();
  // One frame with the flag set and one with it clear leave a single event 0, so the start is not
  // latched.
  room(kEvent0Test);
  set_flag(1968, false);
  room(kEvent0Test);
  EXPECT_EQ(events(), (std::vector<uint32_t>{0}));
}

TEST_F(St1aRoomsTest, CounterWaitRunsOnlyInPhase8AndCountsOnFlag86) {
  poke8(0x800C1B63, 0);
  poke8(kSelectorByte, 3);
  poke8(kRoomStep, 0);
  room(kCounterWait);
  EXPECT_EQ(peek8(kRoomStep), 255u) << "another selector finishes at once";
  set_flag(86);
  room(kCounterWait);
  EXPECT_TRUE(calls_of("func_8001D974").empty());

  // Flag 86 has to be cleared again here, or the frame at step 1 would finish at once instead of
  // showing the wait.
  set_flag(86, false);
  poke8(kSelectorByte, 8);
  poke8(kRoomStep, 0);
  room(kCounterWait);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  room(kCounterWait);
  EXPECT_EQ(peek8(kRoomStep), 1u) << "waits for flag 86";
  set_flag(86);
  room(kCounterWait);
  EXPECT_EQ(calls_of("func_8001D974").size(), 1u);
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

TEST_F(St1aRoomsTest, CellWatchSwapsTheCellAtOnceWhenFlag53IsAlreadySet) {
  std::vector<uint32_t> point;
  answer_import("func_80048C60", [&](const port_test::import_call& c) {
    point = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
    return 37u;
  });
  // The model expects this number as the first argument of func_8003AC9C, so it must match what
  // the answer above returns.
  cell = 37;
  set_flag(53);
  set_flag(1540);
  poke8(kRoomStep, 0);
  room(kCellWatch);
  EXPECT_EQ(point, (std::vector<uint32_t>{0, 0, 512}));
  EXPECT_EQ(args_of("func_8003AC9C", 0), std::vector<uint32_t>{37});
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x31500});
  EXPECT_EQ(peek8(kRoomStep), 255u);
  // Flag 1540 is set as well, yet the finished step keeps this second frame from starting the
  // event.
  room(kCellWatch);
  EXPECT_TRUE(events().empty()) << "no event 67";
}

TEST_F(St1aRoomsTest, CellWatchWaitsForFlag1540ThenSetsFlag53AndStartsEvent67) {
  poke8(kRoomStep, 0);
  room(kCellWatch);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  room(kCellWatch);
  EXPECT_TRUE(events().empty());
  set_flag(1540);
  room(kCellWatch);
  EXPECT_TRUE(flag(53));
  EXPECT_EQ(events(), std::vector<uint32_t>{67});
  EXPECT_EQ(peek8(kRoomStep), 255u);
  EXPECT_TRUE(calls_of("func_8003AC9C").empty());
}

TEST_F(St1aRoomsTest, GroupWatchSpawnsUntilFlag87AndStartsEvent68) {
  set_flag(87);
  poke8(kRoomStep, 0);
  room(kGroupWatch);
  EXPECT_TRUE(calls_of("func_8001DF10").empty()) << "flag 87 set spawns nothing";
  EXPECT_EQ(peek8(kRoomStep), 255u);

  set_flag(87, false);
  poke8(kRoomStep, 0);
  room(kGroupWatch);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8012E944});
  EXPECT_EQ(peek8(kRoomStep), 1u);
  room(kGroupWatch);
  EXPECT_TRUE(events().empty());
  set_flag(87);
  room(kGroupWatch);
  EXPECT_EQ(events(), std::vector<uint32_t>{68});
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

TEST_F(St1aRoomsTest, ArenaRoomWaitsForFlag88ThenOnALaterVisitForFlag108) {
  const struct {
    bool f88, f108;
    uint32_t step;
  } entries[] = {{false, false, 1}, {false, true, 1}, {true, false, 2}, {true, true, 255}};
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::Message() << e.f88 << e.f108);
    set_flag(88, e.f88);
    set_flag(108, e.f108);
    poke8(kRoomStep, 0);
    room(kFlag88Watch);
    EXPECT_EQ(peek8(kRoomStep), e.step);
  }
  set_flag(1968);  // not looked at here
  set_flag(88, false);
  set_flag(108, false);
  // Starting from step 1, flag 88 leads to event 69 and straight to 255, not on to step 2. The
  // wait for flag 108 is entered only from step 0 with 88 already set.
  poke8(kRoomStep, 1);
  room(kFlag88Watch);
  set_flag(88);
  room(kFlag88Watch);
  EXPECT_EQ(events(), std::vector<uint32_t>{69});
  EXPECT_EQ(peek8(kRoomStep), 255u);

  import_calls.clear();
  poke8(kRoomStep, 2);
  room(kFlag88Watch);
  EXPECT_TRUE(events().empty());
  set_flag(108);
  room(kFlag88Watch);
  EXPECT_EQ(import_order({"func_8001D854", "func_80017C30", "func_8001DDE4"}),
            (std::vector<std::string>{"func_8001D854", "func_80017C30", "func_8001DDE4"}));
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{14});
  EXPECT_EQ(events(), std::vector<uint32_t>{70});
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

TEST_F(St1aRoomsTest, ChangeOfRoomAsksRequest255AndNoFades) {
  // The filler covers 8 bytes before the request and 2 after it, so a zero field that was never
  // written would still read 0x77. Bytes 6 to 9 of the request are not among the expected writes.
  fill(0x800C3558, 0x1C, 0x77);
  poke32(kRoomStep, 0x01020304);
  expect_calls({});
  // Request 255, stage 0x1A, room 9, target and facing 0, flag 0, no fades.
  expect_effect(0x800C3560, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 255}, {13, 1, 0},
                                 {14, 1, 0x1A}, {15, 1, 9}, {16, 2, 0xFFFF}});
  call(kChangeTo1A, 9);
  EXPECT_EQ(peek8(0x800C356C), 255u);
  EXPECT_EQ(peek8(0x800C356E), 0x1Au);
  EXPECT_EQ(peek8(0x800C356F), 9u);
  EXPECT_EQ(peek32(0x800C3560), 0u);
  EXPECT_EQ(peek16(0x800C3564), 0u);
  EXPECT_EQ(peek8(0x800C356A), 0u);
  EXPECT_EQ(peek8(0x800C356D), 0u);
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
  // The word set at the start, 0x01020304, has no zero byte, so a clear of fewer than four bytes
  // would leave a remainder.
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kWorkClear);
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

}  // namespace st1a_rooms_test
