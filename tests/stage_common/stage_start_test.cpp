// The stage start-up and room routines in every copy, each run at its
// console address in its overlay (synthetic images loaded): the class
// tables, the two room-hook forms, the room start-up, the one-shot map-part
// triggers, the room entries of stage 03 and the change to stage 07.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace stage_start_test {

namespace {

// These 24 bytes in the PlayStation scratchpad run from 0x1F800058 to 0x1F80006F. They start after
// the 20-byte grid record at kGrid, which ends at 0x1F800053, so a stage start-up and a room
// start-up write separate ranges.
constexpr uint32_t kClassTableWords = 0x1F800058;  // six words
constexpr uint32_t kWeaponInUse = 0x800B5320;
constexpr uint32_t kWeaponAllowed = 0x800B55FE;
constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
// This is byte +4 of the work at kRoomWork. The room start-up clears the whole word here, a
// map-part trigger sets just its low byte to 255, and stage 03's room entries spawn only while the
// byte is 0.
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kPhaseByte = port_test::kStageRoomEventByte;
// Twenty bytes: the origin and far edge as four single bytes, width and depth as halfwords, then
// three pointers to the cell grid, the cell table and the room's exits.
constexpr uint32_t kGrid = 0x1F800040;
// A 28-byte record. Its byte +21 is 0x800C356D, the request flag that the room start-up test seeds
// and expects to see passed on sign-extended.
constexpr uint32_t kChangeRequest = 0x800C3558;

// Room and phase routines: stage-window addresses no loaded overlay holds.
constexpr uint32_t kEntryRoutine = 0x801E0100;
// As no overlay holds this address or kEntryRoutine, a jump to either arrives at by_address and is
// recorded in address_calls. That is how the tests see which pointer a hook took from its tables.
constexpr uint32_t kPhaseRoutine = 0x801E0200;
// This one is data, not a routine: the tests build a table of routine pointers around it, indexed
// by room, and point a stage's phase table at it.
constexpr uint32_t kRoomRoutines = 0x801E1000;

class StageStartTest : public port_test::StageLibraryTest {
 protected:
  // The overlays share one address window (stages 02 and 07 both start up at 0x80100048), so a
  // test must load a case's module before it calls the case's entry.
  StageStartTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st01::kModule, &q5_st02::kModule,
                          &q5_st03::kModule, &q5_st04::kModule, &q5_st05::kModule,
                          &q5_st06::kModule, &q5_st07::kModule, &q5_st08::kModule,
                          &q5_st09::kModule, &q5_st0a::kModule, &q5_st0b::kModule,
                          &q5_st0c::kModule, &q5_st0d::kModule, &q5_st0e::kModule,
                          &q5_st0f::kModule, &q5_st10::kModule, &q5_st11::kModule,
                          &q5_st12::kModule, &q5_st13::kModule, &q5_st14::kModule,
                          &q5_st15::kModule, &q5_st16::kModule, &q5_st17::kModule,
                          &q5_st18::kModule, &q5_st19::kModule, &q5_st1a::kModule,
                          &q5_st1b::kModule, &q5_st1c::kModule, &q5_st1d::kModule,
                          &q5_st1e::kModule}) {}

  // Hides the inherited set_flag, and its default argument with it, so callers here must pass the
  // state. The inherited flag() still reads through kFlags, so kFlagBytes must be the same address
  // for the two to agree.
  void set_flag(uint32_t n, bool on) {
    // Flags count from the top bit of each byte. Flag 511 is byte 63, bit 0x01, while flags 568 to
    // 571 share byte 71 as bits 0x80, 0x40, 0x20 and 0x10.
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
};

// One copy of the stage start-up. The words are the table addresses in the order they must appear
// in the scratchpad, and form2 marks a copy that also clears the weapon in use.
struct start_case {
  const port::module_def* module;
  uint32_t entry;
  std::vector<uint32_t> words;
  bool form2;
};

// Runs the start-up of all 31 stages. The 21 first-form copies come first in the table, then the
// ten second-form ones, which is why stage 0F stands after stage 15.
TEST_F(StageStartTest, EveryStageStartUpPublishesItsClassTables) {
  const start_case cases[] = {
      {&q5_st00::kModule, 0x80100324, {0x8011A4D0, 0x8011A5B0, 0x8011A5D4, 0x8011A604, 0x8011A644, 0x8011A6CC}, false},
      {&q5_st01::kModule, 0x80100030, {0x80100C88, 0x80100CC8, 0x80100CCC, 0x80100CD0, 0x80100CD4, 0x80100D58}, false},
      {&q5_st02::kModule, 0x80100048, {0x801067A4, 0x80106844, 0x80106864, 0x80106868, 0x8010688C, 0x801068A8}, false},
      {&q5_st03::kModule, 0x801004BC, {0x80114350, 0x801144E4, 0x801144E8, 0x80114568, 0x8011458C, 0x801145E0}, false},
      {&q5_st04::kModule, 0x80100200, {0x8010A570, 0x8010A6F0, 0x8010A6F4, 0x8010A7A8, 0x8010A7AC, 0x8010A808}, false},
      {&q5_st05::kModule, 0x8010088C, {0x8012D9C4, 0x8012DB04, 0x8012DB2C, 0x8012DBEC, 0x8012DC1C, 0x8012DC30}, false},
      {&q5_st06::kModule, 0x801004B4, {0x80121BD8, 0x80121D14, 0x80121D4C, 0x80121E0C, 0x80121E40, 0x80121E64}, false},
      {&q5_st07::kModule, 0x80100048, {0x801054D4, 0x80105584, 0x801055B4, 0x801055B8, 0x801055F0, 0x80105604}, false},
      {&q5_st08::kModule, 0x8010031C, {0x8011206C, 0x8011220C, 0x80112210, 0x801122D0, 0x80112300, 0x8011234C}, false},
      {&q5_st09::kModule, 0x80100330, {0x8011CCBC, 0x8011CDCC, 0x8011CDD8, 0x8011CE28, 0x8011CE68, 0x8011CEF0}, false},
      {&q5_st0a::kModule, 0x80100314, {0x801146A8, 0x801147E8, 0x80114818, 0x801148D8, 0x80114918, 0x80114950}, false},
      {&q5_st0b::kModule, 0x8010037C, {0x801190DC, 0x801191A8, 0x801191DC, 0x80119260, 0x801192C8, 0x801192FC}, false},
      {&q5_st0c::kModule, 0x80100BB0, {0x8010C0BC, 0x8010C1FC, 0x8010C200, 0x8010C2BC, 0x8010C2FC, 0x8010C300}, false},
      {&q5_st0d::kModule, 0x80100184, {0x8010BC98, 0x8010BDF0, 0x8010BE2C, 0x8010BEC4, 0x8010BF1C, 0x8010BF30}, false},
      {&q5_st0e::kModule, 0x8010010C, {0x8010F508, 0x8010F608, 0x8010F624, 0x8010F6E4, 0x8010F748, 0x8010F7D0}, false},
      {&q5_st10::kModule, 0x801002EC, {0x8010F048, 0x8010F1D4, 0x8010F1F0, 0x8010F2AC, 0x8010F2EC, 0x8010F2F0}, false},
      {&q5_st11::kModule, 0x801000B4, {0x8010945C, 0x80109568, 0x80109584, 0x80109644, 0x80109684, 0x801096C4}, false},
      {&q5_st12::kModule, 0x801001D4, {0x80107E38, 0x80107FC4, 0x80107FE0, 0x80108034, 0x8010804C, 0x80108050}, false},
      {&q5_st13::kModule, 0x801002E8, {0x8011607C, 0x8011621C, 0x80116264, 0x801162B4, 0x80116304, 0x8011638C}, false},
      {&q5_st14::kModule, 0x801001E8, {0x801144F4, 0x80114634, 0x80114694, 0x80114754, 0x801147D4, 0x8011485C}, false},
      {&q5_st15::kModule, 0x80100034, {0x80102480, 0x80102604, 0x80102634, 0x80102638, 0x8010263C, 0x80102650}, false},
      {&q5_st0f::kModule, 0x8010005C, {0x80104840, 0x801049C0, 0x801049DC, 0x80104A24, 0x80104A28, 0x80104A2C}, true},
      {&q5_st16::kModule, 0x8010009C, {0x801033D0, 0x80103470, 0x8010348C, 0x80103490, 0x801034AC, 0x801034C0}, true},
      {&q5_st17::kModule, 0x8010052C, {0x8011A82C, 0x8011A9CC, 0x8011AA18, 0x8011AAD8, 0x8011AB44, 0x8011ABB4}, true},
      {&q5_st18::kModule, 0x80100004, {0x80101DF0, 0x80101E1C, 0x80101E38, 0x80101E3C, 0x80101E78, 0x80101EA8}, true},
      {&q5_st19::kModule, 0x8010055C, {0x80116514, 0x801166A4, 0x801166D4, 0x8011671C, 0x8011679C, 0x801167A0}, true},
      {&q5_st1a::kModule, 0x801006F8, {0x8012D648, 0x8012D7C0, 0x8012D81C, 0x8012D8FC, 0x8012D984, 0x8012DA0C}, true},
      {&q5_st1b::kModule, 0x801007A8, {0x8010C608, 0x8010C79C, 0x8010C7B8, 0x8010C80C, 0x8010C810, 0x8010C884}, true},
      {&q5_st1c::kModule, 0x8010001C, {0x80103650, 0x80103790, 0x801037A4, 0x801037A8, 0x801037E0, 0x801037E4}, true},
      {&q5_st1d::kModule, 0x80100288, {0x801140A4, 0x80114244, 0x801142A4, 0x801142CC, 0x8011430C, 0x80114394}, true},
      {&q5_st1e::kModule, 0x801000AC, {0x80103DC8, 0x80103F3C, 0x80103F58, 0x8010403C, 0x801040C8, 0x801040E4}, true},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    // Clearing the words first means a table address found afterwards was stored by this case and
    // not left by the stage before it.
    fill(kClassTableWords, 24, 0);
    // The seed must not be 0: form 2 is recognised by the byte going from 6 to 0, and form 1 by
    // the 6 staying.
    poke8(kWeaponInUse, 6);
    auto g = guard({{kClassTableWords, 24}, {kWeaponInUse, 1}});
    // The six class-table words in the scratchpad and the weapon in use.
    also_writes(kClassTableWords, 24);
    also_writes(kWeaponInUse, 1);
    std::vector<field_value> tables;
    for (uint32_t i = 0; i < 6; ++i) tables.push_back({4 * i, 4, c.words[i]});
    expect_effect(kClassTableWords, 24, tables);
    expect_effect(kWeaponInUse, 1, {{0, 1, c.form2 ? 0u : 6u}});
    EXPECT_EQ(call(c.entry), 0u);
    EXPECT_EQ(words(kClassTableWords, 6), c.words);
    EXPECT_EQ(peek8(kWeaponInUse), c.form2 ? 0u : 6u) << "form 2 takes the special weapon out";
    EXPECT_TRUE(g.intact());
  }
  // The loop does not clear address_calls itself, so one check after it is enough to show that no
  // start-up jumped to an address outside the compiled code.
  EXPECT_TRUE(address_calls.empty());
}

// One copy of a room hook. The phase routine is found in two steps: the phase byte picks a pointer
// from phases, and the room byte picks the routine from the table that pointer gives. The entry
// routine takes one step, with the room byte indexing room_entry.
struct hook_case {
  const port::module_def* module;
  uint32_t entry;
  uint32_t room_entry;  // 0 for the third form
  uint32_t phases;
};

// In each of these stages room_entry lies 0x40 bytes after phases. The word before room_entry,
// which the test overwrites for room -1, is therefore phases + 60 and does not collide with the
// word at phases - 8 used for phase -2.
const hook_case kHook2[] = {
    {&q5_st03::kModule, 0x8010089C, 0x80115124, 0x801150E4},
    {&q5_st08::kModule, 0x801005F0, 0x80113110, 0x801130D0},
    {&q5_st0c::kModule, 0x80100E34, 0x8010C888, 0x8010C848},
    {&q5_st10::kModule, 0x801006FC, 0x8010FA44, 0x8010FA04},
    {&q5_st11::kModule, 0x801002D0, 0x80109944, 0x80109904},
    {&q5_st13::kModule, 0x8010051C, 0x80117354, 0x80117314},
};

// The room and phase bytes are signed: room -1 and phase -2 take the words
// before the tables.
TEST_F(StageStartTest, TheEntryHookRunsTheEntryUntilTheRoomIsEnteredThenThePhase) {
  // The calls are the routines reached by address, in order. In the first case both run within a
  // single hook call, because the entry routine sets the flag before the hook looks at it again.
  struct {
    const char* what;
    bool entered_before;
    bool entry_enters;
    std::vector<uint32_t> calls;
  } cases[] = {
      {"not entered, the entry routine enters", false, true, {kEntryRoutine, kPhaseRoutine}},
      {"not entered, the entry routine waits", false, false, {kEntryRoutine}},
      {"entered", true, false, {kPhaseRoutine}},
  };
  for (const hook_case& h : kHook2) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << h.module->name << ": " << c.what);
      address_calls.clear();
      load(h.module);
      poke8(kRoomByte, 0xFF);
      poke8(kPhaseByte, 0xFE);
      // With room -1 and phase -2 the hook must read room_entry - 4, phases - 8 and kRoomRoutines
      // - 4. Bytes taken as unsigned would give room 255 and phase 254, so offsets +1020 and
      // +1016, where the test has put no pointer.
      poke32(h.room_entry - 4, kEntryRoutine);
      poke32(h.phases - 8, kRoomRoutines);
      poke32(kRoomRoutines - 4, kPhaseRoutine);
      // Set again for each case, since a case whose entry routine enters the room leaves flag 511
      // on for the next one.
      set_flag(511, c.entered_before);
      const bool enters = c.entry_enters;
      also_writes(kFlagBytes + 511 / 8, 1);  // the entry routine's stand-in sets flag 511
      // Stands in for both routines. Setting flag 511 from inside the entry routine is what lets
      // the hook's second test of the flag succeed in the same call.
      by_address = [this, enters](const port_test::address_call& a) {
        if (a.address == kEntryRoutine && enters) set_flag(511, true);
        return 0u;
      };
      // Flag 511 before the entry routine and again after it.
      std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {511}}};
      if (!c.entered_before) calls.push_back({kEntryRoutine, {kRoomWork}});
      calls.push_back({"Sce_flag_test", {511}});
      // The phase routine is expected whenever the second test finds the flag on, whether it was
      // on before or the entry routine set it. In the waiting case the sequence stops after that
      // second test.
      if (c.entered_before || c.entry_enters) calls.push_back({kPhaseRoutine, {kRoomWork}});
      expect_calls(calls);
      // The expected byte is worked out before the call by adding bit 0x01 to its present value,
      // so the other seven flags in the byte must come through unchanged.
      if (enters) expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01u}});
      EXPECT_EQ(call(h.entry), 0u);
      EXPECT_EQ(called(), c.calls);
      for (const port_test::address_call& a : address_calls) EXPECT_EQ(a.args[0], kRoomWork);
    }
  }
}

// These copies have no entry step: they go straight to the phase routine, and its return value
// becomes the hook's own.
TEST_F(StageStartTest, ThePhaseHookRunsThePhasesRoutineForTheRoomAndReturnsItsResult) {
  const hook_case cases[] = {
      {&q5_st07::kModule, 0x8010021C, 0, 0x80105B40}, {&q5_st09::kModule, 0x8010061C, 0, 0x8011DD20},
      {&q5_st0a::kModule, 0x80100530, 0, 0x80114B08}, {&q5_st0b::kModule, 0x80100598, 0, 0x80119814},
      {&q5_st0d::kModule, 0x801003A4, 0, 0x8010C3FC}, {&q5_st0e::kModule, 0x8010031C, 0, 0x8010FF04},
      {&q5_st14::kModule, 0x801003F4, 0, 0x80114FB8}, {&q5_st15::kModule, 0x80100210, 0, 0x80102778},
      {&q5_st16::kModule, 0x80100280, 0, 0x801036BC}, {&q5_st17::kModule, 0x8010070C, 0, 0x8011AEA4},
      {&q5_st18::kModule, 0x801001E8, 0, 0x801020E8}, {&q5_st19::kModule, 0x801007CC, 0, 0x80116C20},
      {&q5_st1a::kModule, 0x8010098C, 0, 0x8012E8DC}, {&q5_st1d::kModule, 0x80100470, 0, 0x80114A28},
  };
  // The distinctive result shows that the hook hands back what the routine returned, since a hook
  // returning a fixed 0 would fail the comparison.
  by_address = [](const port_test::address_call& a) { return a.address == kPhaseRoutine ? 0xFEEDu : 0; };
  for (const hook_case& h : cases) {
    SCOPED_TRACE(h.module->name);
    address_calls.clear();
    load(h.module);
    // Flag 511 is off, the state in which the other form would run an entry routine first. Here
    // the phase routine must still run at once.
    set_flag(511, false);
    poke8(kRoomByte, 3);
    poke8(kPhaseByte, 0xFF);
    // Phase -1 reads the word just before the phase table, and room 3 then reads word 3, at +12,
    // of the table it points to.
    poke32(h.phases - 4, kRoomRoutines);
    poke32(kRoomRoutines + 12, kPhaseRoutine);
    expect_calls({{kPhaseRoutine, {kRoomWork}}});
    EXPECT_EQ(call(h.entry), 0xFEEDu);
    EXPECT_EQ(called(), std::vector<uint32_t>{kPhaseRoutine}) << "no flag is tested";
    EXPECT_EQ(address_calls[0].args[0], kRoomWork);
  }
}

// A room's start-up of stages 15, 16 and 18, for room 2 of a grid at (250,
// 10) of 10 x 4 cells: the origin plus the width wraps to 4.
TEST_F(StageStartTest, TheRoomStartUpSetsTheGridAndTheRoomsRecords) {
  // Addresses of each stage's per-room tables. The first four hold one word per room, so room 2
  // reads at +8. The lights are 8-byte records picked by the word from light_index, and the
  // environments are 40-byte records picked by room.
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t backgrounds, placements, exits, light_index, lights, environments;
  } cases[] = {
      {&q5_st15::kModule, 0x8010009C, 0x80102654, 0x801026C0, 0x801026E0, 0x80102760, 0x80102738, 0x801026E8},
      {&q5_st16::kModule, 0x8010010C, 0x801034C4, 0x80103570, 0x80103594, 0x80103698, 0x80103618, 0x801035A0},
      {&q5_st18::kModule, 0x80100074, 0x80101F18, 0x80101F9C, 0x80101FC0, 0x801020C4, 0x80102044, 0x80101FCC},
  };
  for (const char* r : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"})
    answer_import(r, [](const port_test::import_call&) { return 0u; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    import_calls.clear();
    load(c.module);
    poke8(kRoomByte, 2);
    poke32(c.backgrounds + 8, 0x80150000);
    poke32(c.placements + 8, 0x80150100);
    poke32(c.exits + 8, 0x80150200);
    // The light record is chosen through this word and not by the room number. Giving room 2 the
    // index 5 keeps the two apart: the expected address is lights + 40, where the room number
    // would give lights + 16.
    poke32(c.light_index + 8, 5);
    // Room records are 8 bytes each, so room 2's is at +16. The first word is stored low byte
    // first, giving the bytes 0xFA, 0x0A, 0x0A, 0x04, and the second word is the pointer to the
    // room's cell grid.
    put_words(0x80164004 + 16, {0x040A0AFA, 0x80158000});  // x0 250, z0 10, width 10, depth 4
    poke8(0x800C356D, 0xFF);       // the request flag, read as signed
    poke8(kWeaponAllowed, 1);
    poke32(kRoomWork + 4, 0x22222222);
    // The fields expected below cover all 20 bytes without a gap, and none of them holds 0xEE
    // bytes, so a field the start-up failed to write would show.
    fill(kGrid, 20, 0xEE);
    auto g = guard({{kGrid, 20}, {kWeaponAllowed, 1}, {kRoomWork + 4, 4}});
    // The room's grid record in the scratchpad, the weapon permission byte
    // and the room routines' step word.
    also_writes(kGrid, 20);
    also_writes(kWeaponAllowed, 1);
    also_writes(kRoomStep, 4);
    // The four calls are checked in this order. The 0xFF seeded in the request flag arrives as
    // 0xFFFFFFFF, which shows the signed read; an unsigned one would pass 255.
    expect_calls({{"func_80022FD4", {0x80150000}},
                  {"func_8002EA50", {0x80150100, 0xFFFFFFFF}},
                  {"func_800371A0", {c.lights + 8 * 5, c.environments + 40 * 2}},
                  {"func_8005DC10", {0}}});
    // The grid record: the origin, the 8-bit far edges (250 + 10 wraps to
    // 4, 10 + 4), the sizes, the room's cell grid, the cell table and the
    // room's exits; the weapon byte and the step word cleared.
    expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 10}, {2, 1, 4}, {3, 1, 14}, {4, 2, 10}, {6, 2, 4},
                              {8, 4, 0x80158000}, {12, 4, 0x8015C000}, {16, 4, 0x80150200}});
    expect_effect(kWeaponAllowed, 1, {{0, 1, 0}});
    // The start-up clears all four bytes although the triggers use only the lowest, so the seeded
    // 0x22222222 must become 0 and not 0x22222200.
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    EXPECT_EQ(call(c.entry), 0u);
    EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 10, 4, 14}));
    EXPECT_EQ(peek16(kGrid + 4), 10u);
    EXPECT_EQ(peek16(kGrid + 6), 4u);
    EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80158000, 0x8015C000, 0x80150200}));
    EXPECT_EQ(peek8(kWeaponAllowed), 0u);
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);
    EXPECT_TRUE(g.intact());
    ASSERT_EQ(import_calls.size(), 4u);
    EXPECT_EQ(import_calls[0].name, "func_80022FD4");
    EXPECT_EQ(import_calls[0].args[0], 0x80150000u);
    EXPECT_EQ(import_calls[1].name, "func_8002EA50");
    EXPECT_EQ(import_calls[1].args[0], 0x80150100u);
    EXPECT_EQ(import_calls[1].args[1], 0xFFFFFFFFu);
    EXPECT_EQ(import_calls[2].name, "func_800371A0");
    EXPECT_EQ(import_calls[2].args[0], c.lights + 8 * 5);
    EXPECT_EQ(import_calls[2].args[1], c.environments + 40 * 2);
    EXPECT_EQ(import_calls[3].name, "func_8005DC10");
    EXPECT_EQ(import_calls[3].args[0], 0u);
  }
}

// Every map-part trigger spawns its group once per room visit: again only
// after the room start-up cleared the step byte.
TEST_F(StageStartTest, EachMapPartTriggerSpawnsItsGroupOncePerVisit) {
  // The group is the address a trigger must hand to func_8001DF10. Some triggers of one stage
  // share a group, as four in stage 08 do, so the entry address is what tells the cases apart.
  const struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t group;
  } cases[] = {
      {&q5_st08::kModule, 0x80100A48, 0x80112F90}, {&q5_st08::kModule, 0x80100B48, 0x80112F70},
      {&q5_st08::kModule, 0x80100C48, 0x80112F70}, {&q5_st08::kModule, 0x80100D48, 0x80112F70},
      {&q5_st08::kModule, 0x80100E48, 0x80112F70}, {&q5_st0a::kModule, 0x801006F4, 0x80114EC8},
      {&q5_st0a::kModule, 0x80100740, 0x80114ED0}, {&q5_st0a::kModule, 0x8010078C, 0x80114ED8},
      {&q5_st0a::kModule, 0x801007D8, 0x80114EE0}, {&q5_st0b::kModule, 0x801007BC, 0x80119890},
      {&q5_st0c::kModule, 0x80100F58, 0x8010CB40}, {&q5_st0c::kModule, 0x80100FAC, 0x8010CB40},
      {&q5_st10::kModule, 0x80100944, 0x80110064}, {&q5_st10::kModule, 0x80100990, 0x8011008C},
      {&q5_st10::kModule, 0x801009DC, 0x8011006C}, {&q5_st10::kModule, 0x80100A44, 0x80110074},
      {&q5_st10::kModule, 0x80100A90, 0x8011007C}, {&q5_st13::kModule, 0x80100808, 0x80117294},
      {&q5_st19::kModule, 0x80100954, 0x801171A8}, {&q5_st19::kModule, 0x801009A0, 0x80117188},
      {&q5_st19::kModule, 0x801009EC, 0x801171B0}, {&q5_st19::kModule, 0x80100A38, 0x80117190},
      {&q5_st19::kModule, 0x80100A84, 0x801171B8}, {&q5_st19::kModule, 0x80100DDC, 0x801171C8},
      {&q5_st19::kModule, 0x80100E28, 0x801171A0},
  };
  answer_import("func_8001DF10", [](const port_test::import_call&) { return 0u; });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    import_calls.clear();
    load(c.module);
    // Turned off so that the last check of the case can show that spawning a group does not mark
    // the room as entered.
    set_flag(511, false);
    put_words(kRoomWork, {0, 0});
    expect_calls({{"func_8001DF10", {c.group}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    // The second call finds the step byte at 255, so it must neither spawn nor write anything to
    // the room work.
    expect_calls({});
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    EXPECT_EQ(peek8(kRoomStep), 255u);
    // Stands in for the room start-up of a new visit, which clears this byte along with the rest
    // of its word. The third call must then spawn like the first.
    poke8(kRoomStep, 0);
    expect_calls({{"func_8001DF10", {c.group}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    // Three calls of the trigger leave two spawns. The list is cleared only at the top of the
    // case, so it spans all three.
    ASSERT_EQ(import_calls.size(), 2u);
    for (const port_test::import_call& i : import_calls) {
      EXPECT_EQ(i.name, "func_8001DF10");
      EXPECT_EQ(i.args[0], c.group);
    }
    EXPECT_FALSE(flag(511)) << "the trigger leaves the room-entry flag alone";
  }
}

// Stage 03's room entries, by the step byte and flags 568 (the room's
// spawns) and 569 (the first visit's spawn done): the stage's group spawn
// (by address), or the first spawn; the room is marked entered either way.
TEST_F(StageStartTest, StageThreesRoomEntriesSpawnByTheirFlagsAndMarkTheRoomEntered) {
  // The stage's group spawn is compiled: at phase 0 in room 0 it spawns the
  // one record the seeded count gives.
  constexpr uint32_t kGroupSpawn = 0x801151F0;
  // Both constants are record addresses passed to func_8001EB98, not routines. The argument is
  // therefore what tells a first spawn from a group spawn.
  constexpr uint32_t kFirstSpawn = 0x801151DC;
  answer_import("func_8001EB98", [](const port_test::import_call&) { return 0u; });
  // The two routines treat flag 569 differently. When it is off, the check sets it and makes the
  // first spawn, but the other routine spawns nothing. The check also needs flag 568, which the
  // other never tests. The group_calls hold the record addresses expected from the group spawn.
  struct {
    uint32_t entry;
    uint8_t step;
    bool f568, f569;
    std::vector<uint32_t> group_calls;
    bool first_spawn;
  } cases[] = {
      // Room_entry_spawn_check
      {0x80101838, 0, true, false, {}, true},
      {0x80101838, 0, true, true, {kGroupSpawn}, false},
      {0x80101838, 0, false, true, {}, false},
      {0x80101838, 255, true, true, {}, false},
      // Room_entry_spawn_if_set
      {0x801018B0, 0, false, true, {kGroupSpawn}, false},
      {0x801018B0, 0, true, false, {}, false},
      {0x801018B0, 1, true, true, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " step " << int(c.step) << " flags "
                                    << c.f568 << c.f569);
    import_calls.clear();
    address_calls.clear();
    load(&q5_st03::kModule);
    poke8(kRoomStep, c.step);
    // The room must start as not entered, or flag 511 being on at the end would prove nothing.
    set_flag(511, false);
    set_flag(568, c.f568);
    set_flag(569, c.f569);
    set_flag(570, false);
    set_flag(571, false);
    poke8(0x800C1B61, 0);
    poke16(0x800C1B72, 0);
    poke8(0x80115364, 1);
    // On step 0: the check tests 568, then 569 (set: the group spawn by
    // address; clear: 569 on and the first spawn); the other only 569. The
    // room is marked entered (511 on) either way.
    constexpr uint32_t kStageGroupSpawn = 0x80101B70;
    std::vector<port_test::expected_call> calls;
    const bool check = c.entry == 0x80101838;
    if (c.step == 0) {
      if (check) calls.push_back({"Sce_flag_test", {568}});
      // With flag 568 off, the check stops before it reads 569, so the third case expects one flag
      // test and no spawn. The other routine goes straight to 569.
      if (!check || c.f568) {
        calls.push_back({"Sce_flag_test", {569}});
        if (c.f569) {
          // Only the call of the group spawn is listed here. The record it passes on to
          // func_8001EB98 is compared separately, through the collected spawns below.
          calls.push_back({kStageGroupSpawn, {}});
        } else if (check) {
          // Flag 569 is turned on before the first spawn is made. A later visit with 568 still on
          // then takes the group spawn instead, as the second case shows.
          calls.push_back({"Sce_flag_on", {569}});
          calls.push_back({"func_8001EB98", {kFirstSpawn}});
        }
      }
    }
    // Comes last and outside the step condition: even a case with step 255 or 1, which tests no
    // flag and spawns nothing, marks the room as entered.
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    // Unlike the map-part triggers, these entries leave the step byte as they found it.
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    // The group spawn lies inside the loaded stage 03 overlay and runs as compiled code, so
    // nothing should reach by_address even in the cases that call it.
    EXPECT_TRUE(called().empty());
    std::vector<uint32_t> spawns;
    for (const port_test::import_call& s : calls_of("func_8001EB98")) spawns.push_back(s.args[0]);
    std::vector<uint32_t> expected = c.group_calls;
    if (c.first_spawn) expected.push_back(kFirstSpawn);
    EXPECT_EQ(spawns, expected);
    EXPECT_TRUE(flag(511));
    // Flag 569 ends on if it was on already or if the first spawn set it. In the sixth case, the
    // second routine with 569 off, it must stay off.
    EXPECT_EQ(flag(569), c.f569 || c.first_spawn);
  }
}

// All three copies must fill the request alike, whichever stage they belong to. They take the
// destination room as their argument, while the stage is fixed at 7.
TEST_F(StageStartTest, TheChangeToStageSevenFillsTheRequest) {
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } cases[] = {{&q5_st07::kModule, 0x80100D38}, {&q5_st07::kModule, 0x80101678},
               {&q5_st19::kModule, 0x80111FE4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    // The fill makes bytes that are not written visible: +0 to +7, +14 to +17 and the last two
    // must still read 0x77 after the call.
    fill(kChangeRequest, 28, 0x77);
    writes_stage_change_request();
    // Place and facing 0, request 255 with flag 0, stage 7 and the room,
    // both fades 0xFF.
    expect_effect(kChangeRequest, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0},
                                       {22, 1, 7}, {23, 1, 3}, {24, 2, 0xFFFF}});
    // The argument 3 is the room and must turn up at +23, right after the stage number.
    EXPECT_EQ(call(c.entry, 3), 0u);
    // +8 x, y, z; +14 not written; +16 not written; +18 facing; +20
    // request, flag, stage, room; +24 both fades.
    EXPECT_EQ(bytes(kChangeRequest, 28),
              (std::vector<uint8_t>{0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77,
                                    0,    0,    0,    0,    0,    0,    0x77, 0x77,
                                    0x77, 0x77, 0,    0,    255,  0,    7,    3,
                                    255,  255,  0x77, 0x77}));
  }
}

}  // namespace

}  // namespace stage_start_test
