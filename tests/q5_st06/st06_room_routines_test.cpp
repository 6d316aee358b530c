// Stage 06's room routines: which group, slots, pair and event each picks
// from the scenario flags, the map cells and the room variant, and their
// steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_room_routines_test {

using st06_fixture::kRoomStep;
using st06_fixture::kRoomWork;
using st06_fixture::kVariantByte;

// Entries of 8 bytes, one per group: a member count, then the address of the member list. Group
// 1's entry is therefore at kGroups + 8.
constexpr uint32_t kGroups = 0x80123194;
// Eight work pointers, 4 bytes each, indexed by slot number.
constexpr uint32_t kSlots = 0x8012BE88;
// Slot n owns bit 0x80000000 >> n, counted from the top; calling a slot turns its bit off.
constexpr uint32_t kMask = 0x801228A4;
constexpr uint32_t kPair0 = 0x8012BEC8;
// Addresses the room routines pass to func_80048E18, which gives back the cell attribute there. An
// attribute of 75 counts as taken.
constexpr uint32_t kPoint1 = 0x80122668, kPoint2 = 0x80122678, kPoint3 = 0x80122680;
constexpr uint32_t kSlotWorks = 0x80180000;  // slot n's work at + 0x400 n
constexpr uint32_t kSlotRoutine = 0x801E0000;  // slot n's routine at + 16 n
// Indexed by class, with one more level behind it: an entry points to a word, and that word holds
// the routine's address.
constexpr uint32_t kTable960 = 0x80171000;
constexpr uint32_t kGroupList = 0x80170000;

// Sets up a memory image in which each choice a room routine makes leaves a trace: spawned groups
// and started events show as import calls, and slots show as calls to made-up routine addresses
// that give away the slot number. A test sets flags, cells and variant, states the expected calls
// and writes, then runs one frame.
class St06RoomRoutinesTest : public st06_fixture::St06Test {
 protected:
  St06RoomRoutinesTest() {
    group_slots_written();
    also_writes(kPair0, 8);
    also_writes(port_test::kStageEventState + 4, 1);  // the event's start state
    // Twelve works at 0x400 apart: the first eight fill the slots, and the last four, from
    // kSlotWorks + 0x2000, are what the test of the later pair hands out as pair works.
    cast_works(kSlotWorks, 12);
    record({"func_8001DDE4"});
    answer_import("func_8001EAE8", [](const port_test::import_call&) { return 0u; });
    // Looks at cells_ when the call happens, so a test can change the map between runs. The count
    // check keeps a lookup from adding keys; a point not in the map reads 0, which is free.
    answer_import("func_80048E18", [this](const port_test::import_call& c) {
      return cells_.count(c.args[0]) ? cells_[c.args[0]] : 0u;
    });
    // No work is free by default, so pair() still expects both allocations while the pair words
    // become 0.
    answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
    // Every group has one member that the spawner does not make; the slots
    // hold 960-byte works of class n whose routine is kSlotRoutine + 16 n.
    for (uint32_t g = 0; g < 8; ++g) put_words(kGroups + 8 * g, {1, kGroupList});
    poke32(0x1F800058, kTable960);
    // Slot 3 as an example: its work is at 0x80180C00 with class 3, the table entry at 0x8017100C
    // leads to 0x8017110C, and the word there is the routine 0x801E0030.
    for (uint32_t n = 0; n < 8; ++n) {
      const uint32_t w = kSlotWorks + 0x400 * n;
      // The pattern goes in first, because it would overwrite the allocated state and the class
      // and id bytes set below.
      fill_pattern(w, 0x400);
      as_allocated(w, true);
      // The slot id byte, which slot() expects as the argument of func_8002FE74.
      poke8(w + 1, 0x20);
      poke8(w + 2, n);
      poke32(kSlots + 4 * n, w);
      poke32(kTable960 + 4 * n, kTable960 + 0x100 + 4 * n);
      poke32(kTable960 + 0x100 + 4 * n, kSlotRoutine + 16 * n);
    }
    poke32(kMask, 0xFFFFFFFF);
    poke32(kRoomStep, 0);
  }

  std::vector<uint32_t> events() const { return args_of("func_8001DDE4"); }
  // The slots called, from the routines run.
  std::vector<uint32_t> slots() const {
    // Turns a routine address back into its slot number: 0x801E0030 gives 0x30 / 16 = 3. This
    // holds only while the routines run by address are slot routines.
    std::vector<uint32_t> out;
    for (uint32_t a : called()) out.push_back((a - kSlotRoutine) / 16);
    return out;
  }
  // Prepares another case within one test. Flags, the variant, the pair words and the works keep
  // their values, so each case has to set those it depends on.
  void reset() {
    import_calls.clear();
    address_calls.clear();
    poke32(kMask, 0xFFFFFFFF);
    poke32(kRoomStep, 0);
    cells_.clear();
  }

  using calls = std::vector<port_test::expected_call>;
  // These small builders let a case spell out its calls in the order they must happen, which also
  // fixes the order in which flags are tested.
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call event(uint32_t n) { return {"func_8001DDE4", {n}}; }
  static port_test::expected_call cell(uint32_t p) { return {"func_80048E18", {p}}; }
  // A pair's two allocations (none free here).
  static calls pair() { return {{"func_80031418"}, {"func_80031418"}}; }
  // Slot n's call: its work's pool kind from the slot id byte, then its
  // class's routine with the work.
  static calls slot(uint32_t n) {
    return {{"func_8002FE74", {0x20}}, {kSlotRoutine + 16 * n, {kSlotWorks + 0x400 * n}}};
  }
  // The first list is taken by value, so appending to it leaves the caller's list alone.
  static calls cat(calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The next call's slot calls of the slots `called`, in turn: each bit
  // off in the mask and each work in state 2.
  void expect_slots_called(const std::vector<uint32_t>& called) {
    // Starts from the mask now in memory, so this must come after reset() and before the routine
    // runs.
    uint32_t mask = peek32(kMask);
    for (const uint32_t n : called) {
      // For slots 1 and 3 a full mask loses 0x40000000 and 0x10000000 and ends as 0xAFFFFFFF.
      mask &= ~(0x80000000u >> n);
      expect_effect(kSlotWorks + 0x400 * n, {{8, 1, 2}});
    }
    expect_effect(kMask, 4, {{0, 4, mask}});
  }
  // The pair works made from the two records at r into the works a and b
  // (0: none): the pair words, and each work alive with the record's
  // class, routine, word, place and facing, subtype 1.
  void expect_pair(uint32_t r, uint32_t a, uint32_t b) {
    // The record's bytes are read here, so the records must be filled in before this is called.
    expect_effect(kPair0, 8, {{0, 4, a}, {4, 4, b}});
    for (const uint32_t w : {a, b}) {
      // A failed allocation leaves a 0 word and no work to check.
      if (w == 0) continue;
      // The two records lie 20 bytes apart, the first for work a and the second for work b.
      const uint32_t rec = r + (w == a ? 0 : 20);
      // Read unsigned, so that the shift below gives the 16.16 position without shifting a
      // negative number: -769 is 0xFCFF and becomes 0xFCFF0000.
      const uint32_t x = peek16(rec + 12), y = peek16(rec + 14), z = peek16(rec + 16);
      expect_effect(w, {{0, 1, 1}, {2, 1, peek8(rec + 1)}, {3, 1, 1}, {4, 1, peek8(rec + 2)},
                        {12, 4, peek32(rec + 8)}, {20, 2, x}, {22, 2, y}, {24, 2, z},
                        {86, 2, peek16(rec + 18)}, {28, 4, x << 16}, {32, 4, y << 16},
                        {36, 4, z << 16}});
    }
  }
  // The routine's frame with its calls and the room work's step after it.
  void run(uint32_t routine, const calls& made, std::vector<field_value> fields) {
    // Both expectations must be in place before the call they describe. An empty field list states
    // that the frame leaves the room work as it was.
    expect_calls(made);
    expect_effect(kRoomWork, fields);
    call(routine, kRoomWork);
  }

  // Cell attribute by point address, as given to the routine through func_80048E18.
  std::map<uint32_t, uint32_t> cells_;
};

// Flag 71 is tested before flag 2 and ends the choice: the first row has both set, yet expects no
// test of flag 2 and no event. Only the group 0 branch goes on to step 1; the other two finish at
// 255.
TEST_F(St06RoomRoutinesTest, Group0RoomPicksGroup1OrEvent98OrGroup0ByFlags71And2) {
  constexpr uint32_t kRoutine = 0x80100804;
  const struct {
    const char* what;
    bool f71, f2;
    std::vector<uint32_t> events;
    uint32_t step;
    bool f71_after;
    calls made;
  } cases[] = {
      {"flag 71: group 1", true, true, {}, 255, true, {test(71), {"func_8001EAE8", {kGroupList}}}},
      {"flag 2: event 98, flag 71 on", false, true, {98}, 255, true,
       {test(71), test(2), event(98), on(71)}},
      {"neither: group 0", false, false, {}, 1, false,
       {test(71), test(2), {"func_8001EAE8", {kGroupList}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    set_flag(71, c.f71);
    set_flag(2, c.f2);
    run(kRoutine, c.made, {{4, 1, c.step}});
    EXPECT_EQ(events(), c.events);
    // A visit either spawns a group or starts an event, not both.
    EXPECT_EQ(calls_of("func_8001EAE8").size(), c.events.empty() ? 1u : 0u);
    EXPECT_EQ(peek8(kRoomStep), c.step);
    EXPECT_EQ(flag(71), c.f71_after);
  }
  // Group 1's list, then group 0's.
  reset();
  // All groups share one list in the fixture, so the rows above can't tell group 1 from group 0. A
  // list of its own for group 1 shows which table entry was used.
  put_words(kGroups + 8, {1, 0x80170100});
  set_flag(71);
  run(kRoutine, {test(71), {"func_8001EAE8", {0x80170100}}}, {{4, 1, 255}});
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80170100});
}

TEST_F(St06RoomRoutinesTest, Group0RoomReadiesSlots3And4ThenWaitsForFlag1541) {
  constexpr uint32_t kRoutine = 0x80100804;
  set_flag(71, false);
  set_flag(2, false);
  set_flag(1541, false);
  const uint32_t w3 = kSlotWorks + 0xC00, w4 = kSlotWorks + 0x1000;
  fill_pattern(w3 + 8, 8);  // what their last actions left
  fill_pattern(w4 + 8, 8);
  // Enters at step 1, past the choice of group tested above.
  poke8(kRoomStep, 1);
  // The two slots get the same action 3 at +4 but differ at +3: 1 for slot 3 and 0 for slot 4.
  expect_effect(w3, {{3, 1, 1}, {4, 1, 3}, {8, 4, 0}, {12, 4, 0}});
  expect_effect(w4, {{3, 1, 0}, {4, 1, 3}, {8, 4, 0}, {12, 4, 0}});
  run(kRoutine, {}, {{4, 1, 2}});
  // +3 and +4 written, +6 the run flags as allocated, +8..+15 cleared.
  EXPECT_EQ(bytes(w3 + 3, 13), (std::vector<uint8_t>{1, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(w4 + 3, 2), (std::vector<uint8_t>{0, 3}));
  EXPECT_EQ(words(w4 + 8, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek8(kRoomStep), 2u);

  // With flag 1541 off the routine tests it again each frame and stays at step 2.
  run(kRoutine, {test(1541)}, {});
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(peek8(kRoomStep), 2u) << "waits for the flag talker";
  set_flag(1541);
  // A nonzero value beforehand, so that the routine's write of 0 can be seen.
  poke8(0x800C4C4C, 0x66);
  expect_effect(0x800C4C4C, 1, {{0, 1, 0}});  // the event's start state
  run(kRoutine, {test(1541), event(13)}, {{4, 1, 3}});
  EXPECT_EQ(events(), std::vector<uint32_t>{13});
  EXPECT_EQ(peek8(0x800C4C4C), 0u);
  EXPECT_EQ(peek8(kRoomStep), 3u);
  run(kRoutine, {}, {});
  EXPECT_EQ(events().size(), 1u) << "step 3 does nothing";
}

// The rows fix the priority of the flags: 44 then 2 in the event 11 room, and 19, then 16, then 44
// in the event 26 room. A row with several flags set shows that the earlier one wins, since the
// later ones are not even tested.
TEST_F(St06RoomRoutinesTest, PairOrEventRoutinesPickByFlags) {
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<uint32_t> set;
    std::vector<uint32_t> events;
    uint32_t pair;  // the records given to the pair's first allocation; 0: none
    uint32_t flag_on;
    calls made;
  } cases[] = {
      {"event 11 room, flag 44: only done", 0x80100928, {44, 2}, {}, 0, 0, {test(44)}},
      {"event 11 room, flag 2: the pair", 0x80100928, {2}, {}, 1, 0,
       cat({test(44), test(2)}, pair())},
      {"event 11 room, first visit", 0x80100928, {}, {11}, 0, 2,
       {test(44), test(2), on(2), event(11)}},
      {"event 26 room, flag 19: the pair", 0x80100BA0, {19, 16, 44}, {}, 1, 0,
       cat({test(19)}, pair())},
      {"event 26 room, flag 16: event 26", 0x80100BA0, {16, 44}, {26}, 0, 19,
       {test(19), test(16), on(19), event(26)}},
      {"event 26 room, flag 44: the later pair", 0x80100C44, {44}, {}, 1, 0,
       cat({test(19), test(16), test(44)}, pair())},
      {"event 26 room, no flag: the pair", 0x80100C44, {}, {}, 1, 0,
       cat({test(19), test(16), test(44)}, pair())},
      {"event 18 room", 0x80100ADC, {}, {18}, 0, 1584, {test(1584), on(1584), event(18)}},
      {"event 18 room, seen", 0x80100ADC, {1584}, {}, 0, 0, {test(1584)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    // reset() keeps flags, so those turned on by the previous row have to be cleared before this
    // row's own are set.
    for (uint32_t n : {2u, 16u, 19u, 44u, 1584u}) set_flag(n, false);
    for (uint32_t n : c.set) set_flag(n);
    // A value no allocation gives, so that the 0 written for a failed allocation shows up as a
    // change.
    poke32(kPair0, 0xBAD);
    if (c.pair) expect_pair(0x8012271C, 0, 0);  // no work free: both words 0
    run(c.routine, c.made, {{4, 1, 255}});
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(calls_of("func_80031418").size(), c.pair ? 2u : 0u);
    // The flag a routine turns on along with its event leads the next visit elsewhere: the first
    // visit of the event 11 room turns on flag 2, and the row with flag 2 set gets the pair
    // instead.
    if (c.flag_on) { EXPECT_TRUE(flag(c.flag_on)); }
    EXPECT_EQ(peek8(kRoomStep), 255u);
    // At step 255 the routine makes no calls at all, not even a flag test.
    run(c.routine, {}, {});
    EXPECT_EQ(events(), c.events) << "once per visit";
  }
}

// Which pair record: the later pair's records lie at 0x80123F4C.
TEST_F(St06RoomRoutinesTest, Event26RoomTakesTheLaterPairsRecordsWithFlag44) {
  std::vector<uint32_t> classes;
  // Runs on over both rounds, so the first gets works 8 and 9 and the second works 10 and 11, none
  // of them used twice.
  uint32_t next = 0;
  answer_import("func_80031418", [&next](const port_test::import_call&) {
    return kSlotWorks + 0x2000 + 0x400 * next++;
  });
  // Different class bytes in the two first records tell afterwards which pair was read.
  poke8(0x8012271C + 1, 21);
  poke8(0x80123F4C + 1, 22);
  // Both pairs' records with a routine, a word, a place and a facing.
  for (const uint32_t r : {0x8012271Cu, 0x80122730u, 0x80123F4Cu, 0x80123F60u}) {
    poke8(r + 2, 5);
    // Mixing in the record's address makes the word and the x place differ between records; the
    // one at 0x8012271C gets x = 300 + 28 = 328.
    poke32(r + 8, 0x0A0B0C0D + r);
    put_halves(r + 12, {uint16_t(300 + (r & 0xFF)), uint16_t(-769), uint16_t(-1200), 2048});
  }
  // A pattern in the fresh works makes fields that the set-up leaves alone distinguishable from
  // zeroed ones.
  for (uint32_t n = 8; n < 12; ++n) fill_pattern(kSlotWorks + 0x400 * n, 0x400);
  for (bool later : {false, true}) {
    reset();
    set_flag(19, false);
    set_flag(16, false);
    set_flag(44, later);
    // The addresses are worked out before the run, while next still counts the allocations already
    // made; the run itself moves it on by two.
    expect_pair(later ? 0x80123F4C : 0x8012271C, kSlotWorks + 0x2000 + 0x400 * next,
                kSlotWorks + 0x2400 + 0x400 * next);
    run(0x80100BA0, {test(19), test(16), test(44), {"func_80031418"}, {"func_80031418"}},
        {{4, 1, 255}});
    classes.push_back(peek8(peek32(kPair0) + 2));
  }
  EXPECT_EQ(classes, (std::vector<uint32_t>{21, 22}));
}

// Point 1 swaps one slot for another: 2 or 3 in groups 2 and 3, 1 or 5 in the later groups. The
// second point, where a group has one, only adds a slot while it is free: slot 5 by point 2 in
// group 3, slot 3 by point 3 from group 4 on.
TEST_F(St06RoomRoutinesTest, GroupRoomsWakeSlotsByTheCellsAtTheirPoints) {
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<uint32_t> taken;
    std::vector<uint32_t> slots;
    calls made;  // after the group's spawn
  } cases[] = {
      {"group 2, point 1 free", 0x80100B38, {}, {2}, cat({cell(kPoint1)}, slot(2))},
      {"group 2, point 1 taken", 0x80100B38, {kPoint1}, {3}, cat({cell(kPoint1)}, slot(3))},
      {"group 3, free", 0x80100CE8, {}, {2, 5},
       cat(cat(cat({cell(kPoint1)}, slot(2)), {cell(kPoint2)}), slot(5))},
      {"group 3, points 1 and 2 taken", 0x80100CE8, {kPoint1, kPoint2}, {3},
       cat(cat({cell(kPoint1)}, slot(3)), {cell(kPoint2)})},
      {"group 4, free", 0x80100D94, {}, {1, 3},
       cat(cat(cat({cell(kPoint1)}, slot(1)), {cell(kPoint3)}), slot(3))},
      {"group 4, points 1 and 3 taken", 0x80100D94, {kPoint1, kPoint3}, {5},
       cat(cat({cell(kPoint1)}, slot(5)), {cell(kPoint3)})},
      {"group 5, point 1 taken", 0x80100E24, {kPoint1}, {5, 3},
       cat(cat(cat({cell(kPoint1)}, slot(5)), {cell(kPoint3)}), slot(3))},
      {"group 6, point 3 taken", 0x80100EB4, {kPoint3}, {1},
       cat(cat({cell(kPoint1)}, slot(1)), {cell(kPoint3)})},
      {"group 7, free", 0x80100F44, {}, {1, 3},
       cat(cat(cat({cell(kPoint1)}, slot(1)), {cell(kPoint3)}), slot(3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (uint32_t p : c.taken) cells_[p] = 75;
    // C++17 evaluates the right side first, so count sees the map before the subscript adds the
    // key. With the key added first, point 2 would read 75 in every row. The value 74 matters in
    // group 3's free row, where slot 5 must still be called.
    cells_[kPoint2] = cells_.count(kPoint2) ? 75 : 74;  // a neighbouring attribute is not taken
    expect_slots_called(c.slots);
    // The group is spawned before any cell is looked at, and each slot is called before the next
    // point is read.
    run(c.routine, cat({{"func_8001EAE8", {kGroupList}}}, c.made), {{4, 1, 255}});
    EXPECT_EQ(slots(), c.slots);
    EXPECT_EQ(calls_of("func_8001EAE8").size(), 1u);
    EXPECT_EQ(peek8(kRoomStep), 255u);
  }
  // Group g's list, each group its own.
  const struct {
    uint32_t group, routine;
  } lists[] = {{4, 0x80100D94}, {5, 0x80100E24}, {6, 0x80100EB4}, {7, 0x80100F44}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.group);
    reset();
    // A separate list for each group exposes a wrong table index: group 6 must spawn from
    // 0x80170260.
    for (uint32_t g = 0; g < 8; ++g) put_words(kGroups + 8 * g, {1, 0x80170200 + 0x10 * g});
    // After reset() no point is taken, so these four groups all call slots 1 and 3.
    expect_slots_called({1, 3});
    run(l.routine,
        cat(cat(cat({{"func_8001EAE8", {0x80170200 + 0x10 * l.group}}, cell(kPoint1)}, slot(1)),
                {cell(kPoint3)}),
            slot(3)),
        {{4, 1, 255}});
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80170200 + 0x10 * l.group});
  }
}

// Step 0 opens the gates and starts event 15, step 1 repeats event 16 while flag 1569 is on and
// then waits for flag 1600, and step 2 starts event 19 and finishes. Event 17 comes on the way out
// of step 1, together with flag 1601.
TEST_F(St06RoomRoutinesTest, Events15To19RunInTurnAndEvent16RepeatsWhileFlag1569) {
  constexpr uint32_t kRoutine = 0x801009AC, kEve = 0x80172000;
  declare_work(kEve, 36);  // the event work, seeded outside the pools
  answer_import("func_800316BC", [](const port_test::import_call&) { return kEve; });
  for (uint32_t n : {1568u, 1569u, 1584u, 1600u, 1601u, 2016u, 2021u}) set_flag(n, false);
  // Seeded the opposite way round from flags 2016 and 2021, so the first frame has to flip all
  // four.
  set_flag(1984);
  set_flag(1989);
  fill_pattern(kEve, 36);
  // The gates opened, the landing flag, event 15, the event work made.
  const calls start = {test(1601),
                       {"func_8001E460", {5, 1, 0}},
                       {"func_8001E460", {0, 1, 0}},
                       on(1568),
                       event(15),
                       {"func_800316BC"}};
  expect_effect(kEve, {{0, 1, 1}, {2, 1, 8}});  // alive, class 8
  run(kRoutine, start, {{4, 1, 1}});
  EXPECT_EQ(events(), std::vector<uint32_t>{15});
  EXPECT_TRUE(flag(2016) && flag(2021) && flag(1568));
  EXPECT_FALSE(flag(1984) || flag(1989));
  EXPECT_EQ(peek8(kEve + 2), 8u);
  EXPECT_EQ(peek8(kEve), 1u);
  EXPECT_EQ(peek8(kRoomStep), 1u);

  // Flag 1600 is on as well, yet the expected calls stop at the test of 1569: the repeat takes
  // precedence over moving on.
  set_flag(1569);
  set_flag(1600);
  run(kRoutine, {test(1569), event(16)}, {});
  run(kRoutine, {test(1569), event(16)}, {});
  EXPECT_EQ(events(), (std::vector<uint32_t>{15, 16, 16})) << "again while the flag holds";
  // With both flags off the routine starts nothing and keeps step 1.
  set_flag(1569, false);
  set_flag(1600, false);
  run(kRoutine, {test(1569), test(1600)}, {});
  EXPECT_EQ(peek8(kRoomStep), 1u) << "waits for the landing";
  set_flag(1600);
  run(kRoutine, {test(1569), test(1600), test(1584), on(1601), event(17)}, {{4, 1, 2}});
  EXPECT_EQ(events(), (std::vector<uint32_t>{15, 16, 16, 17}));
  EXPECT_TRUE(flag(1601));
  EXPECT_EQ(peek8(kRoomStep), 2u);
  // Step 2 starts event 19 without testing a flag, one frame after event 17.
  run(kRoutine, {event(19)}, {{4, 1, 255}});
  EXPECT_EQ(events(), (std::vector<uint32_t>{15, 16, 16, 17, 19}));
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

// Flag 1584 is the one the event 18 room turns on. When it is set, step 1 still moves to step 2
// but starts no event 17 and leaves flag 1601 off.
TEST_F(St06RoomRoutinesTest, Events15To19SkipEvent17AfterEvent18AndStartAt19WithFlag1601) {
  constexpr uint32_t kRoutine = 0x801009AC;
  // No event work free: the routine goes on without it.
  answer_import("func_800316BC", [](const port_test::import_call&) { return 0u; });
  for (uint32_t n : {1569u, 1601u}) set_flag(n, false);
  set_flag(1584);
  set_flag(1600);
  run(kRoutine,
      {test(1601), {"func_8001E460", {5, 1, 0}}, {"func_8001E460", {0, 1, 0}}, on(1568),
       event(15), {"func_800316BC"}},
      {{4, 1, 1}});
  run(kRoutine, {test(1569), test(1600), test(1584)}, {{4, 1, 2}});
  EXPECT_EQ(events(), (std::vector<uint32_t>{15}));
  EXPECT_FALSE(flag(1601));
  EXPECT_EQ(peek8(kRoomStep), 2u);

  // Also drops the recorded calls, so the event lists below count from this second visit.
  reset();
  set_flag(1601);
  // Flag 1601 skips the gates and event 15, but this frame only moves to step 2; event 19 needs
  // another one.
  run(kRoutine, {test(1601)}, {{4, 1, 2}});
  EXPECT_TRUE(events().empty());
  run(kRoutine, {event(19)}, {{4, 1, 255}});
  EXPECT_EQ(events(), std::vector<uint32_t>{19}) << "on the second frame";
}

// The step stays as it is in every row, so at step 0 the tour check is made again each frame. At
// any other step only flag 511 is turned on.
TEST_F(St06RoomRoutinesTest, TourRoomStartsEvent89UpToVariant10AndSetsSceneMode) {
  constexpr uint32_t kRoutine = 0x80100FD4;
  const struct {
    const char* what;
    int variant;
    uint32_t tour_flag;  // 0: none
    uint32_t step;
    std::vector<uint32_t> events;
  } cases[] = {
      {"v 10 with 581", 10, 581, 0, {89}},
      {"v 0 with 580", 0, 580, 0, {89}},
      {"v -3 with 579", -3, 579, 0, {89}},
      {"v 11 with 579", 11, 579, 0, {}},
      {"no tour flag", 0, 0, 0, {}},
      {"step not 0", 0, 579, 255, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (uint32_t n : {511u, 566u, 579u, 580u, 581u, 2017u, 2019u, 2020u, 2021u}) set_flag(n, false);
    if (c.tour_flag) set_flag(c.tour_flag);
    // Only the low byte is stored, so -3 becomes 0xFD. The row expects event 89, which shows that
    // the variant is compared as a signed byte.
    poke8(kVariantByte, uint32_t(c.variant));
    poke8(kRoomStep, c.step);
    // Flag 566, then the tour flags in the order 581, 579, 580 up to the
    // first one set, then the variant; scene mode in every case.
    calls made;
    if (c.step == 0) {
      made.push_back(test(566));
      // With flag 580 or no tour flag all three are tested, while with 581 the first test ends the
      // search. Variant 11 makes the same tests and then starts nothing.
      for (const uint32_t n : {581u, 579u, 580u}) {
        made.push_back(test(n));
        if (n == c.tour_flag) break;
      }
      if (!c.events.empty()) made.push_back(event(89));
    }
    made.push_back(on(511));
    run(kRoutine, made, {});
    EXPECT_EQ(events(), c.events);
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(peek8(kRoomStep), c.step);
  }
  reset();
  // Flag 566 should turn on 2017, 2019, 2020 and 2021. Flag 2018 is cleared too, to show that it
  // is left out.
  for (uint32_t n : {2017u, 2018u, 2019u, 2020u, 2021u}) set_flag(n, false);
  set_flag(566);
  // Flag 579 is still set from the last row: event 89 again.
  run(kRoutine, {test(566), on(2017), on(2019), on(2020), on(2021), test(581), test(579),
                 event(89), on(511)},
      {});
  EXPECT_EQ((std::vector<bool>{flag(2017), flag(2018), flag(2019), flag(2020), flag(2021)}),
            (std::vector<bool>{true, false, true, true, true}));
}

// Variant -1 is stored as 0xFF and must still count as below 2, so this comparison is signed as
// well.
TEST_F(St06RoomRoutinesTest, ObjectRoomSpawnsItsActorFromVariant2) {
  for (int v : {-1, 0, 1, 2, 5}) {
    SCOPED_TRACE(v);
    reset();
    set_flag(511, false);
    poke8(kVariantByte, uint32_t(v));
    // Flag 511 is turned on either way, after the allocation where there is one, and even though
    // that allocation finds no free work.
    run(0x80101084, v >= 2 ? calls{{"func_80031418"}, on(511)} : calls{on(511)}, {});
    EXPECT_EQ(calls_of("func_80031418").size(), v >= 2 ? 1u : 0u);
    EXPECT_TRUE(flag(511));
  }
  set_flag(511, false);
  expect_calls({on(511)});
  // This routine turns on flag 511 and returns 0.
  EXPECT_EQ(call(0x801010C4), 0u);
  EXPECT_TRUE(flag(511));
  poke8(kRoomStep, 0);
  // A room with nothing to set up: it makes no calls and goes straight to step 255.
  run(0x80100D78, {}, {{4, 1, 255}});
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

}  // namespace st06_room_routines_test
