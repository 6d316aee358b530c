// Stage 13's room start-up and room routines at their console addresses:
// the special weapon and lift flag by room, the room events by progress,
// the lift reset, the flag-driven steps, the exit watch, the placed flags,
// the phase hand-over and the four-phase objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st13_rooms_test {

constexpr uint32_t kRoomInit = 0x80100350;
constexpr uint32_t kLiftReset = 0x801005BC;
constexpr uint32_t kPair3Set = 0x80100664;
constexpr uint32_t kFlagSteps = 0x801006DC;
constexpr uint32_t kExitWatch = 0x801007D0;
constexpr uint32_t kStageNop = 0x80100800;
constexpr uint32_t kTriggerReset = 0x80100854;
constexpr uint32_t kPhaseStart = 0x801008A8;
constexpr uint32_t kPhaseResume = 0x80100920;
constexpr uint32_t kFlag511Set = 0x80100968;
constexpr uint32_t kPlacedClear = 0x80100988;
constexpr uint32_t kPhaseObjects = 0x801009C8;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kStageLoads = 0x800C1B72;
constexpr uint32_t kWeaponAllowed = 0x800B55FE;
constexpr uint32_t kLiftWords = 0x800C1CA4;  // four halfwords
constexpr uint32_t kGrid = 0x1F800040;

class St13RoomsTest : public port_test::StageLibraryTest {
 protected:
  St13RoomsTest() : StageLibraryTest({&q5_st13::kModule}) {
    load(&q5_st13::kModule);
    for (const char* quiet : {"func_8001DDE4", "func_8001E460", "func_8001E4C4", "func_8001DF10",
                              "func_8001EB98", "func_8002EA50", "func_800371A0", "func_8005DC10"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    for (uint32_t n : {33u, 68u, 76u, 511u, 568u, 569u, 570u, 571u, 1602u, 1968u}) set_flag(n, false);
    poke32(kRoomWork + 4, 0);
  }
  uint32_t step() { return peek8(kRoomWork + 4); }
};

// Rooms 0 to 9 allow the special weapon and keep flag 1602; rooms 10 to 13
// take the weapon and clear 1602; the room's records and the progress's
// event states are passed on, and the routines' step is cleared.
TEST_F(St13RoomsTest, TheRoomStartUpSetsTheWeaponTheLiftFlagAndTheRecords) {
  struct {
    uint8_t room;
    uint8_t weapon;
    bool lift_flag;
  } cases[] = {{0, 1, true}, {9, 1, true}, {10, 0, false}, {13, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.room));
    import_calls.clear();
    set_flag(1602, true);
    poke8(kWeaponAllowed, 0x55);
    poke8(kRoomByte, c.room);
    poke8(kProgress, 3);
    poke32(0x80116AF0 + 4 * c.room, 0x80150100);
    poke32(0x80116F78 + 4 * c.room, 0x80150200);
    poke32(0x80117220 + 4 * c.room, 6);
    poke32(0x80115C64 + 4 * c.room, 7);
    put_words(0x80164004 + 8 * c.room, {0x03020504, 0x80158000});  // x0 4, z0 5, 2 by 3
    poke32(kRoomWork + 4, 0x01020304);
    std::vector<port_test::expected_call> calls;
    if (c.room >= 10) calls.push_back({"Sce_flag_off", {1602}});
    // The placed objects (with the entry byte 0x800C356D as loaded), the
    // light record 6, the minimap 7 and progress 3's event states.
    calls.insert(calls.end(), {{"func_8002EA50", {0x80150100, port_test::any_word}},
                               {"func_800371A0", {0x801171E0 + 8 * 6, 0x80116FB0 + 40u * c.room}},
                               {"func_8005DC10", {7}},
                               {"func_8001E4C4", {0x80117490, 0x80117498 + 8 * 3}}});
    expect_calls(calls);
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
    // The grid block of the room's record (origin 4, 5; 2 x 3 cells), the
    // map-cell table and the room's exits; the weapon byte by the room.
    expect_effect(kGrid, 20, {{0, 1, 4}, {1, 1, 5}, {2, 1, 6}, {3, 1, 8}, {4, 2, 2}, {6, 2, 3},
                              {8, 4, 0x80158000}, {12, 4, 0x8015C000}, {16, 4, 0x80150200}});
    expect_effect(kWeaponAllowed, 1, {{0, 1, c.weapon}});
    EXPECT_EQ(call(kRoomInit), 0u);
    EXPECT_EQ(peek8(kWeaponAllowed), c.weapon);
    EXPECT_EQ(flag(1602), c.lift_flag);
    EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{4, 5, 6, 8}));
    EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80158000, 0x8015C000, 0x80150200}));
    EXPECT_EQ(args_of("func_8002EA50"), std::vector<uint32_t>{0x80150100});
    EXPECT_EQ(args_of("func_800371A0"), std::vector<uint32_t>{0x801171E0 + 8 * 6});
    EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80116FB0 + 40u * c.room});
    EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{7});
    EXPECT_EQ(args_of("func_8001E4C4"), std::vector<uint32_t>{0x80117490});
    EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80117498 + 8 * 3});
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);
  }
}

// The first lift room clears all four lift words and sets 1602; a later
// one (1602 set) only the arrival word. Step 1 watches the exit.
TEST_F(St13RoomsTest, TheLiftResetClearsTheLiftStateOnTheFirstVisitOnly) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "later visit" : "first visit");
    set_flag(1602, later);
    put_words(kLiftWords, {0x22221111, 0x44443333});
    poke8(kRoomWork + 4, 0);
    set_flag(1968, true);
    import_calls.clear();
    if (later)
      expect_calls({{"Sce_flag_test", {1602}}});
    else
      expect_calls({{"Sce_flag_test", {1602}}, {"Sce_flag_on", {1602}}});
    expect_effect(kRoomWork, {{4, 1, 1}});
    // The arrival word cleared; on the first visit the other three too.
    expect_effect(kLiftWords, 8, later ? std::vector<field_value>{{0, 2, 0}}
                                       : std::vector<field_value>{{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 0}});
    call(kLiftReset, kRoomWork);
    EXPECT_EQ(peek16(kLiftWords), 0u);
    EXPECT_EQ(peek16(kLiftWords + 2), later ? 0x2222u : 0u);
    EXPECT_EQ(peek16(kLiftWords + 4), later ? 0x3333u : 0u);
    EXPECT_EQ(peek16(kLiftWords + 6), later ? 0x4444u : 0u);
    EXPECT_TRUE(flag(1602));
    EXPECT_EQ(step(), 1u);
    EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "no exit check in step 0";
    // Step 1: the exit check, 1968 set: event 0.
    expect_calls({{"Sce_flag_test", {1968}}, {"func_8001DDE4", {0}}});
    expect_effect(kRoomWork, {});
    call(kLiftReset, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{0});
  }
}

// Past its set-up the lift reset only watches the exit in step 1 (1968
// clear: no event); any later step does nothing at all, 1968 or not.
TEST_F(St13RoomsTest, TheLiftResetWatchesTheExitOnlyInStep1) {
  struct {
    uint8_t step;
    bool exit_taken;
  } cases[] = {{1, false}, {2, true}, {255, true}, {255, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.step));
    SCOPED_TRACE(c.exit_taken ? "1968 set" : "1968 clear");
    set_flag(1602, false);
    set_flag(1968, c.exit_taken);
    put_words(kLiftWords, {0x22221111, 0x44443333});
    poke8(kRoomWork + 4, c.step);
    import_calls.clear();
    if (c.step == 1)
      expect_calls({{"Sce_flag_test", {1968}}});
    else
      expect_calls({});
    expect_effect(kRoomWork, {});
    call(kLiftReset, kRoomWork);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(words(kLiftWords, 2), (std::vector<uint32_t>{0x22221111, 0x44443333}));
    EXPECT_FALSE(flag(1602));
    EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  }
}

struct steps_case {
  const char* what;
  uint32_t routine;
  uint8_t step;
  std::vector<uint32_t> flags;
  uint8_t step_after;
  std::vector<uint32_t> events;
  std::vector<std::vector<uint32_t>> pairs;  // {n, a, b}
};

TEST_F(St13RoomsTest, TheFlagRoutinesStepByTheirFlagsAndYieldToTheExit) {
  const steps_case cases[] = {
      {"pair 3 set", kPair3Set, 0, {}, 255, {}, {{3, 1, 0}}},
      {"pair 3 waits on 76", kPair3Set, 0, {76}, 0, {}, {}},
      {"pair 3 exit", kPair3Set, 0, {1968}, 0, {0}, {}},
      {"pair 3 done, 76 clear", kPair3Set, 255, {}, 255, {}, {}},
      {"pair 3 past step 0", kPair3Set, 1, {}, 1, {}, {}},
      {"steps: 33 ends at once", kFlagSteps, 0, {33}, 255, {}, {}},
      {"steps: pair 2", kFlagSteps, 0, {}, 1, {}, {{2, 1, 0}}},
      {"steps: waits on 76", kFlagSteps, 1, {68}, 1, {}, {}},
      {"steps: 76 clears pair 2", kFlagSteps, 1, {76}, 2, {}, {{2, 0, 0}}},
      {"steps: waits on 68", kFlagSteps, 2, {76}, 2, {}, {}},
      {"steps: 68 starts 56", kFlagSteps, 2, {68}, 3, {56}, {}},
      {"steps: done", kFlagSteps, 3, {68, 76}, 3, {}, {}},
      {"steps: exit in any step", kFlagSteps, 1, {1968, 76}, 1, {0}, {}},
      {"steps: exit before 33", kFlagSteps, 0, {1968, 33}, 0, {0}, {}},
      {"exit watch", kExitWatch, 7, {1968}, 7, {0}, {}},
      {"exit watch idle", kExitWatch, 7, {}, 7, {}, {}},
      {"nop", kStageNop, 0, {1968}, 0, {}, {}},
  };
  for (const steps_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t n : {33u, 68u, 76u, 1968u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n, true);
    poke8(kRoomWork + 4, c.step);
    import_calls.clear();
    // The calls by the routine's table: the exit check (1968: event 0 and
    // nothing else), then the flag its step reads and what that gives.
    const auto on = [&](uint32_t n) {
      return std::find(c.flags.begin(), c.flags.end(), n) != c.flags.end();
    };
    std::vector<port_test::expected_call> calls;
    if (c.routine != kStageNop) {
      calls.push_back({"Sce_flag_test", {1968}});
      if (on(1968)) calls.push_back({"func_8001DDE4", {0}});
    }
    if (!on(1968) && c.routine == kPair3Set && c.step == 0) {
      calls.push_back({"Sce_flag_test", {76}});
      if (!on(76)) calls.push_back({"func_8001E460", {3, 1, 0}});
    }
    if (!on(1968) && c.routine == kFlagSteps && c.step < 3) {
      const uint32_t reads[3] = {33, 76, 68};
      calls.push_back({"Sce_flag_test", {reads[c.step]}});
      if (c.step == 0 && !on(33)) calls.push_back({"func_8001E460", {2, 1, 0}});
      if (c.step == 1 && on(76)) calls.push_back({"func_8001E460", {2, 0, 0}});
      if (c.step == 2 && on(68)) calls.push_back({"func_8001DDE4", {56}});
    }
    expect_calls(calls);
    if (c.step_after == c.step)
      expect_effect(kRoomWork, {});
    else
      expect_effect(kRoomWork, {{4, 1, c.step_after}});
    call(c.routine, kRoomWork);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    std::vector<std::vector<uint32_t>> pairs;
    for (const port_test::import_call& p : calls_of("func_8001E460"))
      pairs.push_back({p.args[0], p.args[1], p.args[2]});
    EXPECT_EQ(pairs, c.pairs);
  }
}

// The reset trigger spawns its group and clears flags 1569 to 1594 (not
// their neighbours) once per visit.
TEST_F(St13RoomsTest, TheResetTriggerSpawnsItsGroupAndClearsThePlacedFlags) {
  for (uint32_t n = 1568; n <= 1595; ++n) set_flag(n, true);
  std::vector<port_test::expected_call> clears;
  for (uint32_t n = 1569; n <= 1594; ++n) clears.push_back({"Sce_flag_off", {n}});
  std::vector<port_test::expected_call> calls{{"func_8001DF10", {0x8011729C}}};
  calls.insert(calls.end(), clears.begin(), clears.end());
  expect_calls(calls);
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kTriggerReset, kRoomWork);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8011729C});
  EXPECT_EQ(step(), 255u);
  EXPECT_TRUE(flag(1568));
  EXPECT_TRUE(flag(1595));
  for (uint32_t n = 1569; n <= 1594; ++n) EXPECT_FALSE(flag(n)) << n;
  set_flag(1570, true);
  import_calls.clear();
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kTriggerReset, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DF10").empty());
  EXPECT_TRUE(flag(1570));
  set_flag(1594, true);
  expect_calls(clears);
  call(kPlacedClear);
  EXPECT_FALSE(flag(1594));
}

// The phase handlers: flag 568 opens the spawns, 569 marks the first
// spawn; 511 is set in every case, even with 568 clear.
TEST_F(St13RoomsTest, ThePhaseHandlersSpawnByTheirFlagsAndAlwaysSet511) {
  struct {
    const char* what;
    uint32_t routine;
    uint8_t step;
    bool f568, f569;
    std::vector<uint32_t> spawned;  // func_8001EB98 records
  } cases[] = {
      {"start: first spawn", kPhaseStart, 0, true, false, {0x8011738C}},
      {"start: phase objects", kPhaseStart, 0, true, true, {0x801173A0}},
      {"start: closed", kPhaseStart, 0, false, true, {}},
      {"start: later step", kPhaseStart, 1, true, true, {}},
      {"resume", kPhaseResume, 0, false, true, {0x801173A0}},
      {"resume: no first spawn", kPhaseResume, 0, true, false, {}},
      {"flag 511", kFlag511Set, 0, true, true, {}},
  };
  // The phase objects: one in phase 0 of room 0, the count far from a move.
  fill(0x801174F8, 8, 0);  // the phase objects' counts: none but the case's
  poke8(0x801174F8, 1);
  poke8(kRoomByte, 0);
  poke16(kStageLoads, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(511, false);
    set_flag(568, c.f568);
    set_flag(569, c.f569);
    poke8(kRoomWork + 4, c.step);
    import_calls.clear();
    // Step 0 reads 568 (start) and 569; the phase objects are reached by
    // address; 511 always.
    std::vector<port_test::expected_call> calls;
    if (c.step == 0 && c.routine == kPhaseStart) {
      calls.push_back({"Sce_flag_test", {568}});
      if (c.f568) {
        calls.push_back({"Sce_flag_test", {569}});
        if (c.f569)
          calls.push_back({kPhaseObjects, {}});
        else
          calls.insert(calls.end(), {{"Sce_flag_on", {569}}, {"func_8001EB98", {0x8011738C}}});
      }
    }
    if (c.step == 0 && c.routine == kPhaseResume) {
      calls.push_back({"Sce_flag_test", {569}});
      if (c.f569) calls.push_back({kPhaseObjects, {}});
    }
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(c.routine, kRoomWork), 0u);
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(args_of("func_8001EB98"), c.spawned);
    EXPECT_EQ(step(), c.step);
  }
  EXPECT_TRUE(flag(569)) << "the first spawn marks 569";
}

// The phase moves on only past 10, 20 and 30 stage loads, resetting the
// count; the spawn uses the phase as read, room 13 its own list.
TEST_F(St13RoomsTest, ThePhaseObjectsAdvanceByStageLoadsAndSpawnThePhaseRead) {
  struct {
    const char* what;
    bool f570, f571;
    uint16_t loads;
    uint8_t room;
    bool f570_after, f571_after;
    uint16_t loads_after;
    uint32_t count_at, records;
  } cases[] = {
      {"phase 0 at 10 stays", false, false, 10, 2, false, false, 10, 0x801174F8, 0x801173A0},
      {"phase 0 at 11 moves", false, false, 11, 2, true, false, 0, 0x801174F8, 0x801173A0},
      {"phase 1 at 20 stays", true, false, 20, 2, true, false, 20, 0x801174F9, 0x801173A0},
      {"phase 1 at 21 moves", true, false, 21, 13, false, true, 0, 0x801174FD, 0x80117440},
      {"phase 2 at 31 moves", false, true, 31, 13, true, true, 0, 0x801174FE, 0x80117440},
      {"phase 3 stays", true, true, 500, 0, true, true, 500, 0x801174FB, 0x801173A0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(0x801174F8, 8, 0);  // the phase objects' counts: none but the case's
    poke8(c.count_at, 2);
    set_flag(570, c.f570);
    set_flag(571, c.f571);
    poke16(kStageLoads, c.loads);
    poke8(kRoomByte, c.room);
    import_calls.clear();
    // The phase from 571 and 570; an advance sets the next phase's flags;
    // the two records of the phase read.
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {571}}, {"Sce_flag_test", {570}}};
    if (c.f570_after != c.f570 || c.f571_after != c.f571) {
      if (!c.f570 && !c.f571)
        calls.insert(calls.end(), {{"Sce_flag_on", {570}}, {"Sce_flag_off", {571}}});
      else if (c.f570 && !c.f571)
        calls.insert(calls.end(), {{"Sce_flag_off", {570}}, {"Sce_flag_on", {571}}});
      else
        calls.insert(calls.end(), {{"Sce_flag_on", {570}}, {"Sce_flag_on", {571}}});
    }
    calls.insert(calls.end(), {{"func_8001EB98", {c.records}}, {"func_8001EB98", {c.records + 20}}});
    expect_calls(calls);
    // An advance resets the stage-load count.
    expect_effect(kStageLoads, 2, c.loads_after != c.loads ? std::vector<field_value>{{0, 2, 0}}
                                                           : std::vector<field_value>{});
    call(kPhaseObjects);
    EXPECT_EQ(flag(570), c.f570_after);
    EXPECT_EQ(flag(571), c.f571_after);
    EXPECT_EQ(peek16(kStageLoads), c.loads_after);
    EXPECT_EQ(args_of("func_8001EB98"), (std::vector<uint32_t>{c.records, c.records + 20}));
  }
}

}  // namespace st13_rooms_test
