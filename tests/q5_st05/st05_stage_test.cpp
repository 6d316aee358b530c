// q5_st05's frame and rooms: its data segment and class tables, the small
// entry forms, the room start-up with its story-dependent weapons and map
// cells, the object groups on stage 05's tables, the room hook with its
// group triggers, and the room handlers that start the stage's events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_stage_test {

using port_test::any_word;

constexpr uint32_t kRoomInit = 0x801008F4;
constexpr uint32_t kEventInit = 0x80106B28;
constexpr uint32_t kHook = 0x80106C08;
constexpr uint32_t kActivate = 0x80105C18;
constexpr uint32_t kSlotCall = 0x80105E2C;
constexpr uint32_t kSlotCall2 = 0x80105F2C;
constexpr uint32_t kGroupHandler = 0x80106CCC;
constexpr uint32_t kCellHandler = 0x80106E38;
constexpr uint32_t kChoiceHandler = 0x801079D0;
constexpr uint32_t kHandlerEnd = 0x80107CC8;
constexpr uint32_t kWorkSpawn = 0x80107D68;

constexpr uint32_t kHookRec = 0x800989F8;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kEventIndex = 0x800C1B62;
constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kCast = 0x800C4C6C;
constexpr uint32_t kSpecial = 0x800B5320;
constexpr uint32_t kMain = 0x800B5321;
constexpr uint32_t kRule = 0x800B55FE;
constexpr uint32_t kMask = 0x8012F454;
constexpr uint32_t kSlots = 0x80138038;
constexpr uint32_t kGroupTable = 0x80130668;
constexpr uint32_t kLists = 0x80090000;  // the test's spawn-record lists
constexpr uint32_t kWorks960 = 0x8009F108;
constexpr uint32_t kWorks1444 = 0x800C3580;
constexpr uint32_t kWorks80 = 0x800BF118;

class St05StageTest : public st05_stage::St05Test {
 protected:
  St05StageTest() : St05Test() {
    load(&q5_st05::kModule);
    for (const char* quiet :
         {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001E4C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The map cell under a point: its x as the cell index; a switch
    // answers the old data pointer 0.
    answer_import("func_80048C60",
                  [this](const port_test::import_call& c) { return peek16(c.args[0]); });
    answer_import("func_8003AC9C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E18", [this](const port_test::import_call&) { return attribute; });
    // The spawner: record r makes works_by_record[r] (0: the pool is full)
    // and enters it in the cast table as the console does.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const auto it = works_by_record.find(c.args[0]);
      const uint32_t w = it == works_by_record.end() ? 0 : it->second;
      if (w != 0) poke32(kCast + 4 * peek8(c.args[0]), w);
      return w;
    });
    answer_import("func_8001EB98", [this](const port_test::import_call& c) {
      const auto it = works_by_record.find(c.args[0]);
      return it == works_by_record.end() ? 0u : it->second;
    });
    // The slot calls and group triggers run the works of the slot table and
    // of the cast.
    also_writes_works_listed(kSlots, 8);
    also_writes_works_listed(kCast, 8);
    // The start-up's six class table words and the room set-up's map grid
    // record in the scratchpad; the room work's word +4; the in-use weapon
    // bytes and the weapon rule byte; flag 511's byte (the hook sets it);
    // the marker switch of the type-17 placements; the event state's start
    // state byte +4 and its cast table (the spawner stand-in enters the
    // works there); the group mask word and the slot table of slots 0-8.
    also_writes(0x1F800058, 24);
    also_writes(0x1F800040, 20);
    also_writes(port_test::kStageRoomStep, 4);
    also_writes(0x800B5320, 2);
    also_writes(0x800B55FE, 1);
    also_writes(kFlagBytes + 511 / 8, 1);
    also_writes(0x800C1B88, 1);
    also_writes(port_test::kStageEventState + 4, 1);
    also_writes(kCast, 36);
    also_writes(kMask, 4);
    also_writes(kSlots, 36);
  }

  // Group n: records of the given slots, record i making work w[i].
  void seed_group(uint32_t n, std::vector<uint32_t> slots, std::vector<uint32_t> works) {
    const uint32_t list = kLists + 0x100 * n;
    put_words(kGroupTable + 8 * n, {uint32_t(slots.size()), list});
    for (uint32_t i = 0; i < slots.size(); ++i) {
      poke8(list + 20 * i, slots[i]);
      works_by_record[list + 20 * i] = works[i];
      if (works[i] != 0) poke8(works[i] + 6, 0xFF);
    }
  }
  void set_step(uint32_t step) { poke8(kHookRec + 4, step); }
  // The spawner's call for record i of group n (as seed_group lays them).
  static port_test::expected_call spawn(uint32_t n, uint32_t i = 0) {
    return {"func_8001EAE8", {kLists + 0x100 * n + 20 * i}};
  }
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call flag_on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call flag_off(uint32_t n) { return {"Sce_flag_off", {n}}; }
  static port_test::expected_call start_event(uint32_t n) { return {"func_8001DDE4", {n}}; }
  static port_test::expected_call presence(uint32_t record) {
    return {"func_8001E4C4", {0x801309B4, record}};
  }
  // A slot call on a 960-byte work w whose class routine is 0x80094000:
  // the pool kind of its slot id, then the routine.
  static std::vector<port_test::expected_call> wake_calls(uint32_t slot_id, uint32_t w) {
    return {{"func_8002FE74", {slot_id}}, {0x80094000u, {w}}};
  }
  // A handler call that leaves its step at `after`.
  void step_becomes(uint32_t after) { expect_effect(kHookRec, {{4, 1, after}}); }
  // The start-up's calls in room r with light block k, the placement
  // flag and the lists at the given addresses; `story` are its tests of
  // the weapons and cells between the background and the objects, `event`
  // the room event init's calls.
  static std::vector<port_test::expected_call> start_up_calls(
      uint32_t room, std::vector<port_test::expected_call> story,
      std::vector<port_test::expected_call> event, uint32_t models = 0, uint32_t places = 0,
      uint32_t placement = 0, uint32_t light = 0) {
    std::vector<port_test::expected_call> calls{{"func_80022FD4", {models}}};
    calls.insert(calls.end(), story.begin(), story.end());
    calls.push_back({"func_8002EA50", {places, placement}});
    calls.push_back({"func_800371A0", {0x8012E2D0 + 8 * light, 0x8012E208 + 40 * room}});
    calls.push_back({"func_8005DC10", {0u}});
    calls.insert(calls.end(), event.begin(), event.end());
    return calls;
  }
  // The room event init's calls at event index 0 with flags 1 and 2 clear.
  static std::vector<port_test::expected_call> index_zero_calls() {
    return {{"func_8001E4C4", {0x801309B4, 0x801309BC}},
            {"Sce_flag_test", {1u}},
            {"Sce_flag_test", {2u}}};
  }
  uint32_t step() { return peek8(kHookRec + 4); }

  // The next call's whole effect on the group records: the mask, the slot
  // table, the cast table and the works they name, from the steps the call
  // takes in order (as the records stand before it). Activating group g
  // clears the mask, then for every record whose spawn gives a work enters
  // the work in the cast table (the spawner) and the slot table under the
  // record's slot, clears bit 0x20 of the work's +6 and arms the slot; a
  // slot call on an armed slot disarms it and sets state +8 = 2 of a 960- or
  // 268-byte work (the pool bits of its slot id +1); on a disarmed slot it
  // does nothing.
  struct group_op {
    bool wake;
    uint32_t n;
  };
  static group_op activated(uint32_t g) { return {false, g}; }
  static group_op woken(uint32_t s) { return {true, s}; }
  void expect_groups(const std::vector<group_op>& ops) {
    uint32_t mask = peek32(kMask);
    std::map<uint32_t, uint32_t> slot_work;
    std::vector<field_value> mask_f, slots_f, cast_f;
    std::map<uint32_t, std::vector<field_value>> work_f;
    for (const group_op& op : ops) {
      if (op.wake) {
        const uint32_t bit = 0x80000000u >> op.n;
        if ((mask & bit) == 0) continue;
        mask &= ~bit;
        mask_f.push_back({0, 4, mask});
        const auto it = slot_work.find(op.n);
        const uint32_t w = it != slot_work.end() ? it->second : peek32(kSlots + 4 * op.n);
        const uint32_t pool = peek8(w + 1) & 0xE0;
        if (pool == 0x20 || pool == 0x60) work_f[w].push_back({8, 1, 2});
        continue;
      }
      mask = 0;
      const uint32_t count = peek32(kGroupTable + 8 * op.n);
      const uint32_t list = peek32(kGroupTable + 8 * op.n + 4);
      for (uint32_t i = 0; i < count; ++i) {
        const auto it = works_by_record.find(list + 20 * i);
        const uint32_t s = peek8(list + 20 * i), w = it == works_by_record.end() ? 0 : it->second;
        if (w == 0) continue;  // a failed spawn arms nothing
        cast_f.push_back({4 * s, 4, w});
        slots_f.push_back({4 * s, 4, w});
        work_f[w].push_back({6, 1, peek8(w + 6) & ~0x20u});
        mask |= 0x80000000u >> s;
        slot_work[s] = w;
      }
      mask_f.push_back({0, 4, mask});
    }
    expect_effect(kMask, 4, merged({mask_f}));
    expect_effect(kSlots, 36, merged({slots_f}));
    expect_effect(kCast, 36, merged({cast_f}));
    for (const auto& [w, fields] : work_f) expect_effect(w, merged({fields}));
  }
  // The event work made in an 80-byte work: class +2 = 50, alive +0 = 1.
  void expect_event_work(uint32_t w, std::vector<field_value> handed = {}) {
    expect_effect(w, merged({handed, {{0, 1, 1}, {2, 1, 50}}}));
  }
  // An 80-byte work as the stand-in allocator hands it out (as_allocated):
  // class and subtype 0, bytes +4..+7 = 0, 0, 3, 0, words +8, +12, +16 0.
  static std::vector<field_value> handed80() {
    return {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }
  // Flag n's byte after the call: the flag set (or cleared).
  void flag_becomes(uint32_t n, bool on = true) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    expect_effect(a, 1, {{0, 1, on ? (peek8(a) | bit) : (peek8(a) & ~bit)}});
  }
  // The start-up's map grid record in the scratchpad, from room r's map
  // record and exit list word as the case seeded them: origin x, z, the
  // 8-bit ends, width and depth as halfwords, the cell grid, the map cell
  // table 0x8015C000 and the exit list; and the handler step word cleared.
  void expect_room_built(uint32_t room) {
    const uint32_t rec = 0x80164004 + 8 * room;
    const uint32_t ox = peek8(rec), oz = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    expect_effect(0x1F800040, 20,
                  {{0, 1, ox},
                   {1, 1, oz},
                   {2, 1, (ox + w) & 0xFF},
                   {3, 1, (oz + d) & 0xFF},
                   {4, 2, w},
                   {6, 2, d},
                   {8, 4, peek32(rec + 4)},
                   {12, 4, 0x8015C000},
                   {16, 4, peek32(0x8012E1F4 + 4 * room)}});
    expect_effect(port_test::kStageRoomStep, 4, {{0, 4, 0}});
  }

  std::map<uint32_t, uint32_t> works_by_record;
  uint32_t attribute = 0;
};

// ---- the module ---------------------------------------------------------------

// The module's 176 bytes at 0x80740000: the two mouth-cell tables, the
// leaper's animations and the 128 coordinate bytes (first and last rows).
TEST_F(St05StageTest, TheDataSegmentHoldsTheMouthCellsAnimationsAndCoordinates) {
  const std::vector<uint32_t> cells2 = {10, 0, 6, 0, 10, 6, 10, 0};
  const std::vector<uint32_t> cells7 = {22, 0, 10, 0, 22, 10, 22, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(peek16(0x80740000 + 2 * i), cells2[i]) << i;
    EXPECT_EQ(peek16(0x80740010 + 2 * i), cells7[i]) << i;
  }
  EXPECT_EQ(words(0x80740020, 4), (std::vector<uint32_t>{0, 0, 0, 33}));
  EXPECT_EQ(bytes(0x80740030, 16),
            (std::vector<uint8_t>{0xe7, 0xb7, 0xd0, 0xb7, 0xe7, 0xe7, 0xd0, 0xe7, 0xb7, 0xa7, 0xa0,
                                  0xa7, 0xe7, 0x87, 0xd0, 0x87}));
  EXPECT_EQ(bytes(0x807400A0, 16),
            (std::vector<uint8_t>{0xe8, 0xcf, 0xff, 0xcf, 0xe8, 0xff, 0xff, 0xff, 0xb8, 0xbf, 0xcf,
                                  0xbf, 0xe8, 0x9f, 0xff, 0x9f}));
}

TEST_F(St05StageTest, TheStageInitPublishesTheSixClassTables) {
  fill_pattern(0x1F800058, 24);
  expect_effect(0x1F800058, 24,
                {{0, 4, 0x8012D9C4},
                 {4, 4, 0x8012DB04},
                 {8, 4, 0x8012DB2C},
                 {12, 4, 0x8012DBEC},
                 {16, 4, 0x8012DC1C},
                 {20, 4, 0x8012DC30}});
  call(0x8010088C);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x8012D9C4, 0x8012DB04, 0x8012DB2C,
                                                         0x8012DBEC, 0x8012DC1C, 0x8012DC30}));
}

// The empty routines change nothing; an event script step entry returns
// its step's result; the entries in front of a body return 1; the
// self-releases put the work back to its own pool.
TEST_F(St05StageTest, TheSmallEntryFormsBehaveAsTheirShapes) {
  for (uint32_t nop : {0x80101220u, 0x801016E8u, 0x80103558u, 0x80103734u, 0x8010373Cu, 0x80106514u,
                       0x8010651Cu, 0x8010689Cu, 0x8010729Cu}) {
    import_calls.clear();
    address_calls.clear();
    call(nop, kHookRec);
    EXPECT_TRUE(import_calls.empty()) << std::hex << nop;
    EXPECT_TRUE(address_calls.empty()) << std::hex << nop;
  }

  poke8(kEventState + 8, 1);
  poke32(kEventState + 164, 0x80091000);
  poke32(0x80091004, 0x80092000);
  by_address = [](const port_test::address_call&) { return 0x600Du; };
  for (uint32_t step_call : {0x801013E0u, 0x80101BE4u, 0x80106524u, 0x801068F4u}) {
    expect_calls({{0x80092000u, {kEventState}}});
    EXPECT_EQ(call(step_call, kEventState), 0x600Du) << std::hex << step_call;
  }

  // The large enemy's damage entry with no hit does nothing and says 1.
  poke32(kWorks960 + 860, 0);  // the hit word: no blow this frame
  const std::vector<uint8_t> unhit = bytes(kWorks960, 960);
  EXPECT_EQ(call(0x8010A608, kWorks960), 1u);
  EXPECT_EQ(bytes(kWorks960, 960), unhit);

  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8003187C", [](const port_test::import_call&) { return 0u; });
  for (uint32_t release :
       {0x8010AC70u, 0x8010BE44u, 0x8010C644u, 0x801100BCu, 0x80116CD0u, 0x801175C8u,
        0x8011A7C8u}) {
    import_calls.clear();
    expect_calls({{"func_80031824", {kWorks960}}});
    call(release, kWorks960);
    EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kWorks960})) << std::hex << release;
  }
  import_calls.clear();
  expect_calls({{"func_8003187C", {kWorks1444}}});
  call(0x80110B78, kWorks1444);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{kWorks1444}));
  answer_import("func_800318D8", [](const port_test::import_call&) { return 0u; });
  import_calls.clear();
  expect_calls({{"func_800318D8", {0x8009CF88}}});
  call(0x80125390, 0x8009CF88);  // the count prop's release: a 268-byte work
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{0x8009CF88}));

  // The event camera step: the path, then the timers, whose answer it returns.
  answer_import("func_8001EC0C", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0x51u; });
  import_calls.clear();
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  EXPECT_EQ(call(0x80105BF0, kEventState), 0x51u);
  std::vector<std::string> names;
  for (const port_test::import_call& c : import_calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
}

// ---- room start-up ---------------------------------------------------------------

struct weapon_case {
  const char* what;
  uint32_t room;
  bool f520, f565, f9;
  uint8_t special, main, rule;  // after; 0xEE: untouched
  std::vector<uint32_t> tests;   // the flags the start-up tests
};

TEST_F(St05StageTest, TheRoomsSetTheirWeaponsByTheStory) {
  const weapon_case cases[] = {
      {"both flags: 520 wins", 0, true, true, false, 4, 0, 0xFF, {520, 532}},
      {"565 only", 0, false, true, false, 0, 1, 0xFF, {520, 565, 532}},
      {"neither: no weapons", 0, false, false, false, 0xEE, 0xEE, 0, {520, 565, 532}},
      {"room 1 gives them back", 1, false, false, false, 0xEE, 0xEE, 1, {9}},
      {"room 1 with flag 9 keeps the rule", 1, true, true, true, 0xEE, 0xEE, 0xEE, {9}},
      {"other rooms", 2, true, true, false, 0xEE, 0xEE, 0xEE, {}},
  };
  for (const weapon_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kRoomByte, c.room);
    set_flag(520, c.f520);
    set_flag(565, c.f565);
    set_flag(9, c.f9);
    poke8(kSpecial, 0xEE);
    poke8(kMain, 0xEE);
    poke8(kRule, 0xEE);
    fill_pattern(0x1F800040, 20);
    poke32(kHookRec + 4, 0x01020304);
    std::vector<port_test::expected_call> tests;
    for (uint32_t n : c.tests) tests.push_back({"Sce_flag_test", {n}});
    expect_calls(start_up_calls(c.room, tests, index_zero_calls()));
    expect_room_built(c.room);
    std::vector<field_value> weapons;
    if (c.special != 0xEE) weapons.push_back({0, 1, c.special});
    if (c.main != 0xEE) weapons.push_back({1, 1, c.main});
    expect_effect(kSpecial, 2, weapons);
    std::vector<field_value> rule;
    if (c.rule != 0xEE) rule.push_back({0, 1, c.rule});
    expect_effect(kRule, 1, rule);
    call(kRoomInit);
    EXPECT_EQ(peek8(kSpecial), c.special);
    EXPECT_EQ(peek8(kMain), c.main);
    EXPECT_EQ(peek8(kRule), c.rule);
  }
}

// The start-up's tables by room, the signed placement flag, no minimap,
// and the handler's step word cleared last.
TEST_F(St05StageTest, TheStartUpBuildsTheRoomFromItsTables) {
  poke8(kRoomByte, 2);
  poke32(0x8012DCFC + 8, 0x80190002);
  poke32(0x8012DFB8 + 8, 0x80191002);
  poke32(0x8012E1F4 + 8, 0x80192002);
  poke32(0x8012E438 + 8, 5);
  put_words(0x80164004 + 16, {0x1E281405, 0x80170200});  // x 5, z 20, width 40, depth 30
  poke8(0x800C356D, 0x80);
  poke32(kHookRec + 4, 0xFFFFFFFF);
  fill_pattern(0x1F800040, 20);
  expect_calls(start_up_calls(2, {}, index_zero_calls(), 0x80190002, 0x80191002, 0xFFFFFF80, 5));
  expect_effect(0x1F800040, 20,
                {{0, 1, 5},
                 {1, 1, 20},
                 {2, 1, 45},
                 {3, 1, 50},
                 {4, 2, 40},
                 {6, 2, 30},
                 {8, 4, 0x80170200},
                 {12, 4, 0x8015C000},
                 {16, 4, 0x80192002}});
  expect_effect(port_test::kStageRoomStep, 4, {{0, 4, 0}});
  expect_effect(kSpecial, 2, {});  // room 2: no weapon changes
  expect_effect(kRule, 1, {});
  call(kRoomInit);
  EXPECT_EQ(args_of("func_80022FD4"), (std::vector<uint32_t>{0x80190002}));
  EXPECT_EQ(bytes(0x1F800040, 4), (std::vector<uint8_t>{5, 20, 45, 50}));
  EXPECT_EQ(peek16(0x1F800044), 40u);
  EXPECT_EQ(peek16(0x1F800046), 30u);
  EXPECT_EQ(words(0x1F800048, 3), (std::vector<uint32_t>{0x80170200, 0x8015C000, 0x80192002}));
  EXPECT_EQ(args_of("func_8002EA50"), (std::vector<uint32_t>{0x80191002}));
  EXPECT_EQ(args_of("func_8002EA50", 1), (std::vector<uint32_t>{0xFFFFFF80}));
  EXPECT_EQ(args_of("func_800371A0"), (std::vector<uint32_t>{0x8012E2D0 + 40}));
  EXPECT_EQ(args_of("func_800371A0", 1), (std::vector<uint32_t>{0x8012E208 + 80}));
  EXPECT_EQ(args_of("func_8005DC10"), (std::vector<uint32_t>{0}));
  EXPECT_EQ(peek32(kHookRec + 4), 0u);
  EXPECT_TRUE(calls_of("func_8003AC9C").empty());
}

// Room 0's two map cells switch while flag 532 is set and 586 clear.
TEST_F(St05StageTest, RoomZeroSwitchesItsTwoCellsByTheStory) {
  poke16(0x8012E44C, 7);
  poke16(0x8012E454, 9);
  for (bool restored : {false, true}) {
    import_calls.clear();
    poke8(kRoomByte, 0);
    set_flag(532, true);
    set_flag(586, restored);
    std::vector<port_test::expected_call> story{{"Sce_flag_test", {520u}},
                                                {"Sce_flag_test", {565u}},
                                                {"Sce_flag_test", {532u}},
                                                {"Sce_flag_test", {586u}}};
    if (!restored)
      story.insert(story.end(), {{"func_80048C60", {0x8012E44C}},
                                 {"func_8003AC9C", {7u, 0xF0000}},
                                 {"func_80048C60", {0x8012E454}},
                                 {"func_8003AC9C", {9u, 0xF0100}}});
    expect_calls(start_up_calls(0, story, index_zero_calls()));
    fill_pattern(0x1F800040, 20);
    poke32(kHookRec + 4, 0x01020304);
    expect_room_built(0);
    expect_effect(kSpecial, 2, {});  // neither weapon flag: only the rule
    expect_effect(kRule, 1, {{0, 1, 0}});
    call(kRoomInit);
    if (restored) {
      EXPECT_TRUE(calls_of("func_8003AC9C").empty());
    } else {
      EXPECT_EQ(args_of("func_8003AC9C"), (std::vector<uint32_t>{7, 9}));
      EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0xF0000, 0xF0100}));
    }
  }
}

struct presence_case {
  const char* what;
  uint32_t index, room;
  bool f1, f2;
  std::vector<uint32_t> records;
  bool patched;
  std::vector<uint32_t> tests;  // the story flags tested, before the override
};

TEST_F(St05StageTest, TheEventActorsFollowTheRoomEventIndex) {
  const presence_case cases[] = {
      {"index 0, flags 1 and 2: record 13 only", 0, 3, true, true, {0x801309BC, 0x80130A24}, false,
       {1}},
      {"index 0, flag 2: record 12", 0, 3, false, true, {0x801309BC, 0x80130A1C}, false, {1, 2}},
      {"index 0, no flag", 0, 3, false, false, {0x801309BC}, false, {1, 2}},
      {"index 4 ignores the story", 4, 0, true, true, {0x801309DC}, false, {}},
      {"index 9 in room 0: the cell patch", 9, 0, false, false, {0x80130A04}, true, {}},
      {"index 10 in room 0", 10, 0, false, false, {0x80130A0C}, true, {}},
      {"index 9 in room 1: no patch", 9, 1, false, false, {0x80130A04}, false, {}},
  };
  for (const presence_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kEventIndex, c.index);
    poke8(kRoomByte, c.room);
    set_flag(1, c.f1);
    set_flag(2, c.f2);
    poke32(kHookRec + 4, 0x01020304);
    std::vector<port_test::expected_call> calls{{"func_8001E4C4", {0x801309B4, c.records[0]}}};
    for (uint32_t n : c.tests) calls.push_back({"Sce_flag_test", {n}});
    if (c.records.size() > 1) calls.push_back({"func_8001E4C4", {0x801309B4, c.records[1]}});
    // The patch point (-256, 0, 6912) lies in the routine's frame; the
    // cell stand-in answers its x.
    if (c.patched)
      calls.insert(calls.end(),
                   {{"func_80048C60", {any_word}}, {"func_8003AC9C", {0xFF00u, 0x80100000u}}});
    expect_effect(kHookRec, {{4, 4, 0}});
    expect_calls(calls);
    call(kEventInit);
    EXPECT_EQ(args_of("func_8001E4C4", 1), c.records);
    for (uint32_t list : args_of("func_8001E4C4")) EXPECT_EQ(list, 0x801309B4u);
    EXPECT_EQ(calls_of("func_8003AC9C").size(), c.patched ? 1u : 0u);
    EXPECT_EQ(peek32(kHookRec + 4), 0u);
  }
}

// ---- object groups ------------------------------------------------------------

// Stage 05's rows: a group fills the slot table and mask; a second group
// disarms the first's slots; the works end with the room; a failed spawn
// arms nothing; an empty group only clears the mask.
TEST_F(St05StageTest, TheGroupsArmTheirSlotsOnStage05sTables) {
  const uint32_t a = kWorks960, b = kWorks960 + 960, c = kWorks960 + 1920;
  seed_group(3, {1, 2}, {a, b});
  seed_group(4, {5, 6}, {c, 0});
  seed_group(5, {}, {});
  fill_pattern(kSlots, 36);
  fill_pattern(kCast, 36);
  poke32(kMask, 0x00A5005A);
  expect_groups({activated(3)});
  expect_calls({spawn(3, 0), spawn(3, 1)});
  call(kActivate, 3);
  EXPECT_EQ(peek32(kMask), 0x60000000u);
  EXPECT_EQ(words(kSlots + 4, 2), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(peek8(a + 6), 0xDFu);
  poke32(kSlots + 24, 0xAAAAAAAA);
  expect_groups({activated(4)});
  expect_calls({spawn(4, 0), spawn(4, 1)});
  call(kActivate, 4);
  EXPECT_EQ(peek32(kMask), 0x04000000u) << "slot 6's spawn failed";
  EXPECT_EQ(peek32(kSlots + 20), c);
  EXPECT_EQ(peek32(kSlots + 24), 0xAAAAAAAAu);
  expect_groups({activated(5)});
  expect_calls({});
  call(kActivate, 5);
  EXPECT_EQ(peek32(kMask), 0u);
}

// A slot call on a 960-byte or 268-byte work sets its state 2 and runs its
// class routine once; on a 1444-byte or 80-byte work it only disarms; a
// disarmed slot does nothing.
TEST_F(St05StageTest, ASlotCallHandsTheWorkToItsStateTwoOnce) {
  struct slot_case {
    uint32_t work, slot_id, entry;
    bool runs;
  };
  const slot_case cases[] = {
      {kWorks960, 32, kSlotCall, true},
      {0x8009CF88, 96, kSlotCall2, true},
      {kWorks1444, 64, kSlotCall, false},
      {kWorks80, 224, kSlotCall2, false},
  };
  poke32(0x1F800058, 0x80093000);  // 960-byte classes: class 0's routines
  poke32(0x80093000, 0x80093100);
  poke32(0x80093100, 0x80094000);
  poke32(0x1F800060, 0x80093200);  // 268-byte classes
  poke32(0x80093200, 0x80094000);
  for (const slot_case& c : cases) {
    SCOPED_TRACE(c.slot_id);
    address_calls.clear();
    as_allocated(c.work, c.work != kWorks80);  // class 0, routine 0
    poke8(c.work + 1, c.slot_id);
    poke8(c.work + 8, 7);
    poke32(kSlots + 12, c.work);
    poke32(kMask, 0x10000000);
    expect_groups({woken(3)});
    if (c.runs)
      expect_calls(wake_calls(c.slot_id, c.work));
    else
      expect_calls({{"func_8002FE74", {c.slot_id}}});
    call(c.entry, 3);
    EXPECT_EQ(peek32(kMask), 0u);
    EXPECT_EQ(peek8(c.work + 8), c.runs ? 2u : 7u);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{0x80094000} : std::vector<uint32_t>{});
    address_calls.clear();
    expect_groups({woken(3)});  // disarmed: nothing
    expect_calls({});
    call(c.entry, 3);
    EXPECT_TRUE(address_calls.empty());
  }
}

// ---- the room hook and the triggers ------------------------------------------

// Flag 511 clear: the entry handler by room, or at index 11 the flag set
// at once; with the flag set (also just set) the event-index handler by room.
TEST_F(St05StageTest, TheHookRunsTheEntryHandlerThenTheEventIndexHandler) {
  poke8(kRoomByte, 2);
  poke8(kEventIndex, 3);
  poke32(0x80130970 + 8, 0x80095000);
  poke32(0x80130930 + 12, 0x80096000);
  poke32(0x80096000 + 8, 0x80095100);
  set_flag(511, false);
  expect_calls({test(511), {0x80095000u, {kHookRec}}, test(511)});
  call(kHook);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095000});
  EXPECT_EQ(address_calls[0].args[0], kHookRec);

  address_calls.clear();
  by_address = [this](const port_test::address_call& c) {
    if (c.address == 0x80095000) set_flag(511, true);
    return 0u;
  };
  flag_becomes(511);  // by the entry handler
  expect_calls(
      {test(511), {0x80095000u, {kHookRec}}, test(511), {0x80095100u, {kHookRec}}});
  call(kHook);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80095000, 0x80095100}));

  address_calls.clear();
  set_flag(511, false);
  poke8(kEventIndex, 11);
  poke32(0x80130930 + 44, 0x80096000);
  flag_becomes(511);
  expect_calls({test(511), flag_on(511), test(511), {0x80095100u, {kHookRec}}});
  call(kHook);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095100}) << "no entry handler at index 11";
}

// A trigger that is not at step 0 does nothing; the forms activate their
// groups, a yielding one gives way to the event work under flag 512 (and is
// still done), wakes its slot only on attribute 256, and the story form
// makes its two slot calls either way.
TEST_F(St05StageTest, TheGroupTriggersActOncePerVisit) {
  answer_import("func_80031734", [this](const port_test::import_call&) {
    as_allocated(kWorks80, false);  // as the allocator hands it out
    return kWorks80;
  });
  const uint32_t w = kWorks960 + 960 * 4;
  as_allocated(w, true);  // the spawned work: class 0, routine 0
  for (uint32_t g = 0; g < 28; ++g) seed_group(g, {3}, {w});
  poke32(0x1F800058, 0x80093000);
  poke32(0x80093000, 0x80093100);
  poke32(0x80093100, 0x80094000);
  poke8(w + 1, 32);

  for (uint32_t done : {1u, 254u, 255u}) {
    import_calls.clear();
    set_step(done);
    call(0x80107010, kHookRec);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    EXPECT_EQ(step(), done);
  }

  struct trigger_case {
    const char* what;
    uint32_t entry;
    bool f512, f521, f529;
    uint32_t attr;
    std::vector<uint32_t> groups;  // by the spawned records' lists
    bool event_work;
    std::vector<port_test::expected_call> calls;
    std::vector<group_op> ops;
  };
  const port_test::expected_call cell{"func_80048E18", {0x80130984}};
  const port_test::expected_call event_work{"func_80031734"};
  const trigger_case cases[] = {
      {"one group", 0x80107010, false, false, false, 0, {7}, false, {spawn(7)}, {activated(7)}},
      {"two groups", 0x801073E0, false, false, false, 0, {12, 25}, false, {spawn(12), spawn(25)},
       {activated(12), activated(25)}},
      {"library member", 0x80107794, false, false, false, 0, {18}, false, {spawn(18)},
       {activated(18)}},
      {"yielding, no cell", 0x80107054, false, false, false, 0, {8}, false,
       {test(512), spawn(8), cell}, {activated(8)}},
      {"yielding, other attribute", 0x80107054, false, false, false, 0x101, {8}, false,
       {test(512), spawn(8), cell}, {activated(8)}},
      {"yielding, attribute 256", 0x80107054, false, false, false, 256, {8}, false,
       join({{test(512), spawn(8), cell}, wake_calls(32, w)}), {activated(8), woken(3)}},
      {"yielding under 512", 0x80107054, true, false, false, 256, {}, true,
       {test(512), event_work}, {}},
      // Slots 5 and 6 are not armed: their calls do nothing.
      {"story under 512", 0x801075B4, true, true, false, 0, {}, true,
       {test(512), event_work, test(521), test(529)}, {woken(5), woken(6)}},
      {"story, 521 and 529", 0x801075B4, false, true, true, 0, {15}, false,
       {test(512), spawn(15), cell, test(521), test(529)}, {activated(15)}},
  };
  for (const trigger_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    set_step(0);
    set_flag(512, c.f512);
    set_flag(521, c.f521);
    set_flag(529, c.f529);
    attribute = c.attr;
    step_becomes(255);
    expect_groups(c.ops);
    if (c.event_work) expect_event_work(kWorks80, handed80());
    expect_calls(c.calls);
    call(c.entry, kHookRec);
    std::vector<uint32_t> groups;
    for (uint32_t rec : args_of("func_8001EAE8")) groups.push_back((rec - kLists) / 0x100);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(calls_of("func_80031734").size(), c.event_work ? 1u : 0u);
    EXPECT_EQ(step(), 255u);
  }

  // The yielding trigger wakes slot 3 on attribute 256; the story form
  // under flag 512 still wakes slots 5 and 6.
  attribute = 256;
  set_flag(512, false);
  set_step(0);
  poke8(w + 8, 0);
  step_becomes(255);
  expect_groups({activated(8), woken(3)});
  expect_calls(join({{test(512), spawn(8), cell}, wake_calls(32, w)}));
  call(0x80107054, kHookRec);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek32(kMask), 0u);

  set_flag(512, true);
  set_flag(521, true);
  set_flag(529, false);
  set_step(0);
  poke32(kMask, 0x06000000);
  put_words(kSlots + 20, {w, w});
  address_calls.clear();
  step_becomes(255);
  expect_groups({woken(5), woken(6)});
  expect_event_work(kWorks80, handed80());
  expect_calls(
      join({{test(512), event_work, test(521), test(529)}, wake_calls(32, w), wake_calls(32, w)}));
  call(0x801075B4, kHookRec);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80094000, 0x80094000}));
  EXPECT_EQ(peek32(kMask), 0u);
}

// Every member of the trigger family on its own group and slot numbers:
// armed at step 0 only; form 1 activates G, form 2 G then H, forms 3 and 4
// activate G and wake S only on attribute 256 and give way to the event
// work under flag 512; form 4 also wakes slots 5 and 6 under flag 521
// without 529, even under flag 512.
TEST_F(St05StageTest, EveryGroupTriggerActsOnItsOwnGroupsAndSlot) {
  answer_import("func_80031734", [](const port_test::import_call&) { return kWorks80; });
  poke32(0x1F800058, 0x80093000);
  poke32(0x80093000, 0x80093100);
  put_words(0x80093100, {0x80094000});
  struct member {
    uint32_t entry;
    int form;
    uint32_t g, h, s;
  };
  constexpr uint32_t kNone = 99;
  const member members[] = {
      {0x80107010, 1, 7, kNone, kNone},  {0x80107054, 3, 8, kNone, 3},
      {0x801070D0, 2, 7, 24, kNone},     {0x8010711C, 3, 9, kNone, 7},
      {0x80107198, 1, 11, kNone, kNone}, {0x801071DC, 3, 9, kNone, 7},
      {0x80107258, 1, 11, kNone, kNone}, {0x801072A4, 3, 10, kNone, 8},
      {0x80107320, 1, 12, kNone, kNone}, {0x80107364, 3, 10, kNone, 8},
      {0x801073E0, 2, 12, 25, kNone},    {0x8010742C, 3, 13, kNone, 0},
      {0x801074A8, 2, 14, 25, kNone},    {0x801074F4, 3, 13, kNone, 0},
      {0x80107570, 1, 14, kNone, kNone}, {0x801075B4, 4, 15, kNone, 0},
      {0x80107660, 1, 16, kNone, kNone}, {0x801076A4, 1, 26, kNone, kNone},
      {0x801076E8, 4, 17, kNone, 0},     {0x80107794, 1, 18, kNone, kNone},
      {0x801077D8, 1, 26, kNone, kNone}, {0x8010781C, 4, 19, kNone, 0},
      {0x801078C8, 1, 20, kNone, kNone}, {0x8010790C, 1, 27, kNone, kNone},
  };
  // Group n's one record sits in slot 3 (or S) and makes a work of its
  // own; a woken work goes to state 2.
  const uint32_t first = kWorks960 + 960 * 2;
  auto work_of = [&](uint32_t g) { return first + 960 * (g % 8); };
  auto arm = [&](const member& m) {
    for (uint32_t g : {m.g, m.h}) {
      if (g == kNone) continue;
      const uint32_t w = work_of(g);
      as_allocated(w, true);  // class 0, routine 0
      seed_group(g, {g == m.g && m.s != kNone ? m.s : 3u}, {w});
      poke8(w + 1, 32);
      poke8(w + 8, 0x5A);
    }
  };
  auto groups_spawned = [&]() {
    std::vector<uint32_t> groups;
    for (uint32_t rec : args_of("func_8001EAE8")) groups.push_back((rec - kLists) / 0x100);
    return groups;
  };
  for (const member& m : members) {
    SCOPED_TRACE(::testing::Message() << std::hex << m.entry);
    arm(m);
    std::vector<uint32_t> groups{m.g};
    if (m.h != kNone) groups.push_back(m.h);
    // The calls of a member that fires: forms 1 and 2 activate their
    // groups; forms 3 and 4 first try the event work (flag 512) and then
    // activate G and read the test cell; form 4 then tests flag 521.
    const port_test::expected_call cell{"func_80048E18", {0x80130984}};
    const port_test::expected_call event_work{"func_80031734"};
    std::vector<port_test::expected_call> fires{spawn(m.g)};
    if (m.h != kNone) fires.push_back(spawn(m.h));
    if (m.form >= 3) fires = {test(512), spawn(m.g), cell};
    const std::vector<port_test::expected_call> story =
        m.form == 4 ? std::vector<port_test::expected_call>{test(521)}
                    : std::vector<port_test::expected_call>{};

    for (uint32_t done : {1u, 254u, 255u}) {
      import_calls.clear();
      set_step(done);
      call(m.entry, kHookRec);
      EXPECT_TRUE(calls_of("func_8001EAE8").empty());
      EXPECT_EQ(step(), done);
    }

    // No flags, no attribute: the groups, no slot woken, done.
    set_flag(512, false);
    set_flag(521, false);
    set_flag(529, false);
    attribute = 0;
    import_calls.clear();
    set_step(0);
    step_becomes(255);
    if (m.h != kNone)
      expect_groups({activated(m.g), activated(m.h)});
    else
      expect_groups({activated(m.g)});
    expect_calls(join({fires, story}));
    call(m.entry, kHookRec);
    EXPECT_EQ(groups_spawned(), groups);
    EXPECT_TRUE(calls_of("func_80031734").empty());
    EXPECT_EQ(step(), 255u);
    EXPECT_EQ(peek8(work_of(m.g) + 8), 0x5Au);
    if (m.form < 3) continue;
    EXPECT_EQ(peek32(kMask), 0x80000000u >> m.s) << "slot S armed, not woken";

    // Attribute 256 wakes slot S.
    attribute = 256;
    set_step(0);
    step_becomes(255);
    expect_groups({activated(m.g), woken(m.s)});
    expect_calls(join({fires, wake_calls(32, work_of(m.g)), story}));
    call(m.entry, kHookRec);
    EXPECT_EQ(peek8(work_of(m.g) + 8), 2u);
    EXPECT_EQ(peek32(kMask), 0u);

    // Under flag 512 the event work instead; the member is still done.
    arm(m);
    set_flag(512, true);
    import_calls.clear();
    set_step(0);
    step_becomes(255);
    expect_groups({});
    expect_event_work(kWorks80);
    expect_calls(join({{test(512), event_work}, story}));
    call(m.entry, kHookRec);
    EXPECT_TRUE(groups_spawned().empty());
    EXPECT_EQ(calls_of("func_80031734").size(), 1u);
    EXPECT_EQ(peek8(work_of(m.g) + 8), 0x5Au);
    EXPECT_EQ(step(), 255u);

    // Form 4's story slots: 5 and 6 under 521 without 529, whatever 512.
    for (const bool f529 : {false, true}) {
      SCOPED_TRACE(f529 ? "flag 529" : "flag 521 alone");
      address_calls.clear();
      set_flag(521, true);
      set_flag(529, f529);
      poke32(kMask, 0x06000000);
      put_words(kSlots + 20, {work_of(5), work_of(6)});
      for (uint32_t g : {5u, 6u}) {
        as_allocated(work_of(g), true);  // class 0, routine 0
        poke8(work_of(g) + 1, 32);
      }
      set_step(0);
      const bool wakes = m.form == 4 && !f529;
      step_becomes(255);
      expect_groups(wakes ? std::vector<group_op>{woken(5), woken(6)} : std::vector<group_op>{});
      expect_event_work(kWorks80);
      if (m.form == 3)
        expect_calls({test(512), event_work});
      else if (wakes)
        expect_calls(join({{test(512), event_work, test(521), test(529)},
                           wake_calls(32, work_of(5)), wake_calls(32, work_of(6))}));
      else
        expect_calls({test(512), event_work, test(521), test(529)});
      call(m.entry, kHookRec);
      const std::vector<uint32_t> runs =
          wakes ? std::vector<uint32_t>{0x80094000, 0x80094000} : std::vector<uint32_t>{};
      EXPECT_EQ(called(), runs);
      EXPECT_EQ(peek32(kMask), wakes ? 0u : 0x06000000u);
    }
  }
}

// The actor pair: two 960-byte works, the first with +12 = 0, the second
// with +12 = 1, both class 50 subtype 0, routine 0, flags 1; a failed
// allocation is skipped and the other still made.
TEST_F(St05StageTest, TheActorPairTakesTwoWorksAndSkipsAFailedOne) {
  const uint32_t a = kWorks960 + 960 * 3, b = kWorks960 + 960 * 9;
  struct pair_case {
    const char* what;
    uint32_t first, second;
  };
  const pair_case cases[] = {{"both", a, b}, {"first fails", 0, b}, {"second fails", a, 0}};
  for (const pair_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t w : {a, b})
      for (uint32_t i = 0; i < 960; ++i) poke8(w + i, uint8_t(0xA3 + 5 * i));
    const std::vector<uint8_t> untouched_a = bytes(a, 960), untouched_b = bytes(b, 960);
    std::vector<uint32_t> answers{c.first, c.second};
    size_t next = 0;
    answer_import("func_80031418", [&](const port_test::import_call&) { return answers[next++]; });
    import_calls.clear();
    expect_calls({{"func_80031418"}, {"func_80031418"}});
    for (uint32_t k = 0; k < 2; ++k) {
      if (answers[k] == 0) continue;  // the untouched work is compared below
      expect_effect(answers[k], {{0, 1, 1}, {2, 1, 50}, {3, 1, 0}, {4, 1, 0}, {12, 1, k}});
    }
    call(0x80107CEC);
    EXPECT_EQ(calls_of("func_80031418").size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t w = k == 0 ? a : b;
      if (answers[k] == 0) {
        EXPECT_EQ(bytes(w, 960), k == 0 ? untouched_a : untouched_b) << k;
        continue;
      }
      std::vector<uint8_t> expect = k == 0 ? untouched_a : untouched_b;
      expect[0] = 1;
      expect[2] = 50;
      expect[3] = 0;
      expect[4] = 0;
      expect[12] = uint8_t(k);
      EXPECT_EQ(bytes(w, 960), expect) << k;
    }
  }
}

// The story trigger: group 21, then slots 5 and 7 under flag 564, else 4
// and 6; flag 111 set; once a visit.
TEST_F(St05StageTest, TheStoryTriggerWakesItsSlotsByFlag564) {
  poke32(0x1F800058, 0x80093000);
  poke32(0x80093000, 0x80093100);
  put_words(0x80093100, {0x80094000});
  const uint32_t first = kWorks960 + 960 * 4;
  for (bool late : {false, true}) {
    SCOPED_TRACE(late);
    std::vector<uint32_t> works;
    for (uint32_t i = 0; i < 4; ++i) {
      works.push_back(first + 960 * i);
      as_allocated(first + 960 * i, true);  // class 0, routine 0
      poke8(first + 960 * i + 1, 32 + 4 + i);
      poke8(first + 960 * i + 8, 0);
    }
    seed_group(21, {4, 5, 6, 7}, works);
    set_flag(564, late);
    set_flag(111, false);
    set_step(0);
    step_becomes(255);
    flag_becomes(111);
    if (late)
      expect_groups({activated(21), woken(5), woken(7)});
    else
      expect_groups({activated(21), woken(4), woken(6)});
    expect_calls(join({{spawn(21, 0), spawn(21, 1), spawn(21, 2), spawn(21, 3), test(564)},
                       late ? wake_calls(37, works[1]) : wake_calls(36, works[0]),
                       late ? wake_calls(39, works[3]) : wake_calls(38, works[2]),
                       {flag_on(111)}}));
    call(0x80107950, kHookRec);
    EXPECT_TRUE(flag(111));
    EXPECT_EQ(step(), 255u);
    for (uint32_t i = 0; i < 4; ++i) {
      const bool woken = late ? (i == 1 || i == 3) : (i == 0 || i == 2);
      EXPECT_EQ(peek8(works[i] + 8), woken ? 2u : 0u) << i;
    }
    set_flag(111, false);
    expect_calls({});
    call(0x80107950, kHookRec);
    EXPECT_FALSE(flag(111)) << "done for the visit";
  }
}

// The event work: only under flag 512, class 50 and alive when the pool
// has one; 1 either way.
TEST_F(St05StageTest, TheEventWorkSpawnsUnderFlag512) {
  uint32_t free_work = kWorks80;
  answer_import("func_80031734", [&](const port_test::import_call&) { return free_work; });
  set_flag(512, false);
  expect_calls({test(512)});
  EXPECT_EQ(call(kWorkSpawn), 0u);
  EXPECT_TRUE(calls_of("func_80031734").empty());
  set_flag(512, true);
  expect_event_work(kWorks80);
  expect_calls({test(512), {"func_80031734"}});
  EXPECT_EQ(call(kWorkSpawn), 1u);
  EXPECT_EQ(peek8(kWorks80), 1u);
  EXPECT_EQ(peek8(kWorks80 + 2), 50u);
  free_work = 0;
  expect_calls({test(512), {"func_80031734"}});
  EXPECT_EQ(call(kWorkSpawn), 1u);

  set_step(9);
  set_flag(511, false);
  step_becomes(0);
  flag_becomes(511);
  expect_calls({flag_on(511)});
  EXPECT_EQ(call(kHandlerEnd, kHookRec), 0u);
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(flag(511));
}

// ---- room handlers ----------------------------------------------------------------

// Flag 512 decides before every other test; flag 2 without flag 1 places
// the talk actors and waits for a cue, which starts event 5.
TEST_F(St05StageTest, TheGroupEventHandlerPicksItsEventByTheStory) {
  answer_import("func_80031734", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031498", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  for (uint32_t g : {1u, 2u}) seed_group(g, {}, {});
  set_flag(512, true);
  set_flag(2, true);
  set_step(0);
  step_becomes(255);
  expect_calls({test(512), {"func_80031734"}});
  call(kGroupHandler, kHookRec);
  EXPECT_EQ(calls_of("func_80031734").size(), 1u);
  EXPECT_TRUE(calls_of("func_80031498").empty());
  EXPECT_EQ(step(), 255u);

  set_flag(512, false);
  set_step(0);
  // Group 2 is empty: its activation spawns nothing.
  step_becomes(1);
  expect_calls({test(512), test(520), test(2), test(1), {"func_80031498"}, {"func_80031418"}});
  call(kGroupHandler, kHookRec);
  EXPECT_EQ(calls_of("func_80031498").size(), 1u) << "the talk actors";
  EXPECT_EQ(step(), 1u);
  expect_calls({test(1601), test(1602)});
  call(kGroupHandler, kHookRec);
  EXPECT_EQ(peek8(kEventState), 0u) << "no cue yet";
  set_flag(1602, true);
  // Slots 1 and 2 are not armed (the empty group cleared the mask).
  step_becomes(255);
  expect_calls({test(1601), test(1602), start_event(5), flag_on(1), presence(0x80130A24)});
  call(kGroupHandler, kHookRec);
  EXPECT_EQ(peek8(kEventState + 1), 5u);
  EXPECT_TRUE(flag(1));
  EXPECT_EQ(step(), 255u);

  set_flag(2, false);
  set_flag(5, false);
  set_step(0);
  step_becomes(255);
  expect_calls({test(512), test(520), test(2), test(5), start_event(12)});
  call(kGroupHandler, kHookRec);
  EXPECT_EQ(peek8(kEventState + 1), 12u);
  EXPECT_EQ(peek8(kEventState + 4), 0u);
}

// The other stories of the talk street: flag 520 starts event 80 alone;
// flag 2 with flag 1 wakes slots 1 and 2 of group 2 without the talk
// actors; flag 5 activates group 1; past step 1 the handler does nothing.
TEST_F(St05StageTest, TheGroupEventHandlerAlarmTalkGroupAndStreet) {
  answer_import("func_80031498", [](const port_test::import_call&) { return 0u; });
  const uint32_t w1 = kWorks960 + 960 * 6, w2 = kWorks960 + 960 * 7;
  seed_group(1, {9}, {0});
  seed_group(2, {1, 2}, {w1, w2});
  poke32(0x1F800058, 0x80093000);
  poke32(0x80093000, 0x80093100);
  poke32(0x80093100, 0x80094000);
  const struct {
    const char* what;
    std::vector<uint32_t> flags;
    std::vector<uint32_t> events, groups;
    uint32_t mask_after;
    bool woken;
    std::vector<port_test::expected_call> calls;
    std::vector<group_op> ops;
  } cases[] = {
      {"alarm", {520, 2, 5}, {80}, {}, 0x60000000, false, {test(512), test(520), start_event(80)},
       {}},
      {"talk held", {2, 1}, {}, {2, 2}, 0, true,
       join({{test(512), test(520), test(2), spawn(2, 0), spawn(2, 1), test(1)},
             wake_calls(38, w1), wake_calls(39, w2)}),
       {activated(2), woken(1), woken(2)}},
      {"street", {5}, {}, {1}, 0, false,  // the activation clears the slots
       {test(512), test(520), test(2), test(5), spawn(1)}, {activated(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    for (uint32_t n : {1u, 2u, 5u, 512u, 520u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n, true);
    for (uint32_t w : {w1, w2}) {
      as_allocated(w, true);
      poke8(w + 1, 32 + (w - kWorks960) / 960);
      poke8(w + 8, 7);
    }
    put_words(kSlots + 4, {w1, w2});
    poke32(kMask, 0x60000000);
    set_step(0);
    step_becomes(255);
    expect_groups(c.ops);
    expect_calls(c.calls);
    call(kGroupHandler, kHookRec);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    std::vector<uint32_t> groups;
    for (uint32_t rec : args_of("func_8001EAE8")) groups.push_back((rec - kLists) / 0x100);
    EXPECT_EQ(groups, c.groups);
    EXPECT_TRUE(calls_of("func_80031498").empty()) << "no talk actors";
    EXPECT_EQ(peek32(kMask), c.mask_after);
    EXPECT_EQ(peek8(w1 + 8), c.woken ? 2u : 7u);
    EXPECT_EQ(peek8(w2 + 8), c.woken ? 2u : 7u);
    EXPECT_EQ(step(), 255u);
  }
  for (uint32_t s : {2u, 255u}) {
    import_calls.clear();
    set_flag(1601, true);
    set_step(s);
    call(kGroupHandler, kHookRec);
    EXPECT_EQ(step(), s);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The rest of the cell street's chain: flag 9 enters at step 3; step 2
// waits for flag 1568 (then 1569 and event 6), step 3 shows the actors,
// step 4 waits for flag 1632 (then flag 89 and event 7), step 5 activates
// group 6 with the last presence; step 255 does nothing.
TEST_F(St05StageTest, TheCellEventHandlerRunsItsChainOnItsCues) {
  seed_group(6, {}, {});
  poke16(0x80130A3C, 4);
  set_flag(89, false);
  set_flag(9, true);
  set_step(0);
  step_becomes(3);
  expect_calls(
      {{"func_80048C60", {0x80130A3C}}, {"func_8003AC9C", {4u, 0xB0E00}}, test(89), test(9)});
  call(kCellHandler, kHookRec);
  EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0xB0E00}));
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  EXPECT_EQ(step(), 3u);

  const struct {
    uint32_t step, cue;
    std::vector<uint32_t> events, presence;
    uint32_t step_after;
    std::vector<uint32_t> flags_on;
    std::vector<port_test::expected_call> calls;
  } steps[] = {
      {2, 0, {}, {}, 2, {}, {test(1568)}},
      {2, 1568, {6}, {}, 3, {1569}, {test(1568), flag_on(1569), start_event(6)}},
      {3, 0, {}, {0x80130A2C}, 4, {}, {presence(0x80130A2C)}},
      {4, 0, {}, {}, 4, {}, {test(1632)}},
      {4, 1632, {7}, {}, 5, {89}, {test(1632), flag_on(89), start_event(7)}},
      {5, 0, {}, {0x80130A34}, 255, {}, {presence(0x80130A34)}},  // group 6 is empty
      {255, 1632, {}, {}, 255, {}, {}},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.cue);
    import_calls.clear();
    for (uint32_t n : {89u, 1568u, 1569u, 1632u}) set_flag(n, false);
    if (c.cue != 0) set_flag(c.cue, true);
    set_step(c.step);
    step_becomes(c.step_after);
    expect_calls(c.calls);
    call(kCellHandler, kHookRec);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    EXPECT_EQ(args_of("func_8001E4C4", 1), c.presence);
    for (uint32_t rec : args_of("func_8001E4C4")) EXPECT_EQ(rec, 0x801309B4u);
    EXPECT_EQ(step(), c.step_after);
    for (uint32_t n : c.flags_on) EXPECT_TRUE(flag(n)) << n;
    EXPECT_TRUE(calls_of("func_8003AC9C").empty()) << "the patch only on entry";
  }
}

// The cell is patched on every entry, also when flag 89 sends the handler
// to step 5; the chain's event 14 starts at its states 1 and 2.
TEST_F(St05StageTest, TheCellEventHandlerPatchesOnEveryEntry) {
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  seed_group(6, {}, {});
  poke16(0x80130A3C, 4);
  set_flag(89, true);
  set_step(0);
  const std::vector<port_test::expected_call> patch{{"func_80048C60", {0x80130A3C}},
                                                    {"func_8003AC9C", {4u, 0xB0E00}}};
  step_becomes(5);
  expect_calls(join({patch, {test(89)}}));
  call(kCellHandler, kHookRec);
  EXPECT_EQ(args_of("func_8003AC9C"), (std::vector<uint32_t>{4}));
  EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0xB0E00}));
  EXPECT_EQ(step(), 5u);
  step_becomes(255);
  expect_calls({presence(0x80130A34)});
  call(kCellHandler, kHookRec);
  EXPECT_EQ(step(), 255u);
  EXPECT_EQ(args_of("func_8001E4C4", 1), (std::vector<uint32_t>{0x80130A34}));

  import_calls.clear();
  set_flag(89, false);
  set_flag(9, false);
  set_step(0);
  step_becomes(1);
  expect_effect(kEventState + 4, 1, {{0, 1, 1}});  // event 14 from its state 1
  expect_calls(join({patch,
                     {test(89), test(9), start_event(14), presence(0x80130A2C), {"func_80031418"},
                      {"func_80031418"}}}));
  call(kCellHandler, kHookRec);
  EXPECT_EQ(peek8(kEventState + 1), 14u);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(calls_of("func_80031418").size(), 2u) << "the actor pair";
  EXPECT_EQ(step(), 1u);
  set_flag(1553, true);
  step_becomes(2);
  expect_effect(kEventState + 4, 1, {{0, 1, 2}});  // and from its state 2
  expect_calls({test(1553), start_event(14)});
  call(kCellHandler, kHookRec);
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_EQ(step(), 2u);
}

// The choice street's other paths: under flag 512 it hands the room over
// at once; the first choice spawns its lead and two actors picked by the
// frame counter and holds the room; the story spawns (a third with flag
// 525) hand it over; the answer 0 to the question switches the story's
// flags, the brightness and the warp; step 254 holds, 255 and any other
// step hand over.
TEST_F(St05StageTest, TheChoiceHandlerFirstChoiceStoryAndAnswer) {
  record({"func_8001E390", "func_8001E3F0"});
  for (uint32_t g : {22u, 23u}) seed_group(g, {}, {});
  const auto clear = [this] {
    for (uint32_t n : {511u, 512u, 516u, 518u, 521u, 525u, 529u, 530u, 531u, 532u, 565u, 582u,
                       586u, 1657u, 2016u})
      set_flag(n, false);
  };
  clear();
  set_flag(512, true);
  set_flag(516, true);
  set_step(0);
  step_becomes(0);
  flag_becomes(511);
  expect_calls({test(512), flag_on(511)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 0u);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls_of("func_8001EB98").empty());

  clear();
  set_flag(516, true);
  poke16(0x1F800002, 0x0023);
  set_step(0);
  // Group 22 is empty: its activation spawns nothing.
  step_becomes(254);
  poke32(kMask, 0x00C00000);
  expect_groups({activated(22)});
  expect_calls({test(512), test(516), test(518), {"func_8001EB98", {0x8013776C}},
                {"func_8001EB98", {0x80137780 + 20 * 3}}, {"func_8001EB98", {0x801377D0 + 20 * 2}},
                flag_on(2016)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_EQ(args_of("func_8001EB98"),
            (std::vector<uint32_t>{0x8013776C, 0x80137780 + 20 * 3, 0x801377D0 + 20 * 2}));
  EXPECT_TRUE(flag(2016));
  EXPECT_FALSE(flag(511));
  EXPECT_EQ(step(), 254u);
  set_flag(518, true);  // the first choice made: the story spawns instead
  for (bool extra : {false, true}) {
    import_calls.clear();
    set_flag(516, false);
    set_flag(521, true);
    set_flag(525, extra);
    set_flag(511, false);
    set_step(0);
    std::vector<port_test::expected_call> calls{
        test(512), test(516), test(530), test(521), test(529), {"func_8001EB98", {0x8013098C}},
        test(525)};
    if (extra) calls.push_back({"func_8001EB98", {0x801309A0}});
    calls.push_back(flag_on(511));
    step_becomes(0);
    flag_becomes(511);
    expect_calls(calls);
    EXPECT_EQ(call(kChoiceHandler, kHookRec), 0u);
    const std::vector<uint32_t> spawns =
        extra ? std::vector<uint32_t>{0x8013098C, 0x801309A0} : std::vector<uint32_t>{0x8013098C};
    EXPECT_EQ(args_of("func_8001EB98"), spawns);
    EXPECT_TRUE(flag(511));
  }

  clear();
  set_flag(1657, true);
  set_flag(565, true);
  set_flag(2016, true);
  poke8(0x800C1B88, 0);
  set_step(10);
  poke32(0x80098A58, 0x08000000);
  step_becomes(10);
  expect_calls({test(1657)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_TRUE(flag(1657)) << "the window is still busy";
  EXPECT_EQ(step(), 10u);
  import_calls.clear();
  poke32(0x80098A58, 0x00800000);
  step_becomes(254);
  expect_effect(0x800C1B88, 1, {{0, 1, 1}});
  expect_calls({test(1657), flag_off(2016), flag_off(565), flag_on(586), flag_on(531), flag_on(532),
                {"func_8001E390", {740u}}, {"func_8001E3F0", {6u}}});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_FALSE(flag(2016));
  EXPECT_FALSE(flag(565));
  for (uint32_t n : {586u, 531u, 532u}) EXPECT_TRUE(flag(n)) << n;
  EXPECT_TRUE(flag(1657)) << "the question stays asked";
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{740});
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{6});
  EXPECT_EQ(peek8(0x800C1B88), 1u);
  EXPECT_EQ(step(), 254u);

  for (uint32_t s : {254u, 255u, 7u}) {
    SCOPED_TRACE(s);
    set_flag(511, false);
    set_step(s);
    step_becomes(s == 254 ? 254 : 0);
    flag_becomes(511, s != 254);
    if (s == 254)
      expect_calls({});
    else if (s == 255)
      expect_calls({flag_on(511), flag_on(511)});
    else
      expect_calls({flag_on(511)});
    EXPECT_EQ(call(kChoiceHandler, kHookRec), s == 254 ? 1u : 0u);
    EXPECT_EQ(step(), s == 254 ? 254u : 0u);
    EXPECT_EQ(flag(511), s != 254);
  }
}

// Event 88 starts on every call while nothing changes the choice; a
// failed first spawn of the question skips the link but not the group or
// the flags; a cancelled answer only clears flag 1657, and the handler then
// waits for flag 531, which starts event 82.
TEST_F(St05StageTest, TheChoiceHandlerHoldsTheRoomUntilItsQuestionIsAnswered) {
  seed_group(23, {}, {});
  set_flag(582, true);
  poke8(kEventIndex, 10);
  const std::vector<port_test::expected_call> asks{test(512), test(516), test(530), test(521),
                                                  test(582)};
  for (int i = 0; i < 2; ++i) {
    poke8(kEventState + 1, 0);
    set_step(0);
    step_becomes(0);
    expect_calls(join({asks, {start_event(88)}}));
    EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
    EXPECT_EQ(peek8(kEventState + 1), 88u);
    EXPECT_EQ(step(), 0u);
  }
  poke8(kEventIndex, 11);
  set_flag(511, false);
  step_becomes(0);
  flag_becomes(511);
  expect_calls(join({asks, {flag_on(511)}}));
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 0u);
  EXPECT_TRUE(flag(511));

  const uint32_t b = kWorks960 + 960;
  works_by_record[0x80132340] = b;
  set_flag(530, true);
  set_flag(531, false);
  set_step(0);
  // Work A is not obtained: no link (work B unchanged); group 23 is
  // empty.
  step_becomes(10);
  poke32(kMask, 0x00C00000);
  expect_groups({activated(23)});
  expect_effect(b, {});
  expect_calls({test(512), test(516), test(530), test(531), {"func_8001EB98", {0x8013232C}},
                {"func_8001EB98", {0x80132340}}, flag_on(565), flag_on(2016)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_EQ(args_of("func_8001EB98"), (std::vector<uint32_t>{0x8013232C, 0x80132340}));
  EXPECT_TRUE(flag(565));
  EXPECT_TRUE(flag(2016));
  EXPECT_EQ(step(), 10u);

  set_flag(1657, true);
  poke32(0x80098A58, 0x00000001);
  step_becomes(10);
  expect_calls({test(1657), flag_off(1657)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_FALSE(flag(1657));
  EXPECT_EQ(step(), 10u);
  poke8(kEventState + 1, 0);
  step_becomes(10);
  expect_calls({test(1657), test(531)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_EQ(peek8(kEventState + 1), 0u) << "waits for flag 531";
  set_flag(531, true);
  step_becomes(254);
  expect_calls({test(1657), test(531), start_event(82)});
  EXPECT_EQ(call(kChoiceHandler, kHookRec), 1u);
  EXPECT_EQ(peek8(kEventState + 1), 82u);
  EXPECT_EQ(step(), 254u);
}

}  // namespace st05_stage_test
