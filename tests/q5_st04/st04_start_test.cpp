// Stage 04's start-up: its data segment, the room set-up's room-0 bytes
// and weapon byte, the room routines' start, the room hook, the object
// groups and the one-shot group triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_start_test {

constexpr uint32_t kRoomInit = 0x80100268;
constexpr uint32_t kRoomEventInit = 0x8010044C;
constexpr uint32_t kRoomHook = 0x801004F4;
constexpr uint32_t kActivate = 0x80101E68;
constexpr uint32_t kSlotsCallAll = 0x80101F58;
constexpr uint32_t kSlotCall = 0x8010207C;

constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kByteA = 0x8010AABB, kByteB = 0x8010AAA2;
constexpr uint32_t kMask = 0x8010AFBC;
constexpr uint32_t kSlots = 0x80111D98;
constexpr uint32_t kGroups = 0x8010C010;
constexpr uint32_t kRecords = 0x80180000;
constexpr uint32_t kWork = 0x8009F108;  // 960-byte works, slot ids 32..
constexpr uint32_t kClassTable = 0x80184000;  // past the groups' records
constexpr uint32_t kRoutine = 0x801E0100;

class St04StartTest : public port_test::StageLibraryTest {
 protected:
  St04StartTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The room set-up's grid block and exit list word of the scratchpad,
    // room 0's two data bytes, the special-weapon byte and the room
    // routines' step word; the group activations' mask and slot table.
    also_writes(0x1F800040, 20);
    also_writes(0x8010AAA2, 1);
    also_writes(0x8010AABB, 1);
    also_writes(0x800B55FE, 1);
    also_writes(port_test::kStageRoomStep, 4);
    also_writes(0x8010AFBC, 4);
    also_writes(0x80111D98, 32 * 4);
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                              "func_8001E4C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // A spawn returns the 960-byte work of the record's slot, marked kept.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      const uint32_t w = kWork + 960 * (slot % 16);
      as_allocated(w, true);  // as the allocator hands it out
      poke8(w + 6, 0x21);
      return w;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  // Group g: `count` records whose slots are first, first + 1, ...
  void put_group(uint32_t g, uint32_t count, uint32_t first) {
    const uint32_t list = kRecords + 0x100 * g;
    put_words(kGroups + 8 * g, {count, list});
    for (uint32_t i = 0; i < count; ++i) poke8(list + 20 * i, first + i);
  }
  // The event init's calls at progress step e: the step's flag-pair record,
  // then at step 0 the record of flag 2, or else of flag 70.
  std::vector<port_test::expected_call> event_init_calls(int8_t e, bool flag2, bool flag70) {
    std::vector<port_test::expected_call> calls = {
        {"func_8001E4C4", {0x8010AF44, uint32_t(0x8010AF4C + 8 * e)}}};
    if (e == 0) {
      calls.push_back({"Sce_flag_test", {2}});
      if (flag2) {
        calls.push_back({"func_8001E4C4", {0x8010AF44, 0x8010AFB4}});
      } else {
        calls.push_back({"Sce_flag_test", {70}});
        if (flag70) calls.push_back({"func_8001E4C4", {0x8010AF44, 0x8010AFAC}});
      }
    }
    return calls;
  }
  // A work as the spawn stand-in hands it out (cleared header, run flags 3
  // with the keep bit 0x20 at +6) once the activation has cleared the keep
  // bit; `state` is byte +8.
  static std::vector<field_value> spawned(uint32_t state = 0) {
    return {{2, 2, 0},  {4, 4, 0x00010000}, {8, 4, state}, {12, 4, 0},
            {16, 4, 0}, {116, 4, 0},        {120, 4, 0}};
  }
  void expect_mask(uint32_t mask) { expect_effect(kMask, 4, {{0, 4, mask}}); }
  void expect_slot(uint32_t slot, uint32_t work) { expect_effect(kSlots + 4 * slot, 4, {{0, 4, work}}); }
  std::vector<uint32_t> spawned_slots() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001EAE8"))
      out.push_back((c.args[0] - kRecords) / 0x100 * 100 + (c.args[0] - kRecords) % 0x100 / 20);
    return out;
  }
};

// The animation words 1, 0, 0 and eight UV tables.
TEST_F(St04StartTest, TheDataSegmentHoldsTheAnimationsAndUvTables) {
  EXPECT_EQ(words(0x80720000, 3), (std::vector<uint32_t>{1, 0, 0}));
  EXPECT_EQ(bytes(0x8072000C, 4), (std::vector<uint8_t>{0xE7, 0xB7, 0xD0, 0xB7}));
  EXPECT_EQ(bytes(0x80720084, 8), (std::vector<uint8_t>{0xB8, 0xBF, 0xCF, 0xBF, 0xE8, 0x9F, 0xFF, 0x9F}));
  ASSERT_EQ(q5_st04::kModule.segment_count, 1u);
  EXPECT_EQ(q5_st04::kModule.segments[0].size, 140u);
}

// Room 0 writes its two bytes (flag 6 without 44; 3 before progress 7, 27
// from it) before its objects are placed; other rooms leave them; no room
// allows the weapon.
TEST_F(St04StartTest, TheRoomSetUpWritesRoomZerosBytesBeforeItsObjects) {
  struct {
    uint8_t room, progress;
    bool flag6, flag44;
    uint8_t a, b;
  } cases[] = {{0, 6, true, false, 1, 3},   {0, 7, true, true, 0, 27}, {0, 0, false, false, 0, 3},
               {0, 0xFF, true, false, 1, 3}, {1, 0, true, false, 0xEE, 0xEE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.room) << " " << int(c.progress));
    import_calls.clear();
    poke8(kRoomByte, c.room);
    poke8(kProgress, c.progress);
    set_flag(6, c.flag6);
    set_flag(44, c.flag44);
    poke8(kByteA, 0xEE);
    poke8(kByteB, 0xEE);
    poke8(kWeaponByte, 1);
    uint32_t a_at_placement = 0;
    answer_import("func_8002EA50", [&](const port_test::import_call&) {
      a_at_placement = peek8(kByteA);
      return 0u;
    });
    set_flag(2, false);
    set_flag(70, false);
    // The room's map record: origin (3, 4), 20 by 30 cells, its cell grid.
    put_words(0x80164004 + 8 * c.room, {0x1E140403, 0x80165000});
    // The grid block: the origin, its far corner, the size, the grid, the
    // map cell table and the room's exit list; room 0's bytes; no weapon;
    // the room routines' state words cleared.
    expect_effect(0x1F800040, 20,
                  {{0, 1, 3},
                   {1, 1, 4},
                   {2, 1, 23},
                   {3, 1, 34},
                   {4, 2, 20},
                   {6, 2, 30},
                   {8, 4, 0x80165000},
                   {12, 4, 0x8015C000},
                   {16, 4, peek32(0x8010AC4C + 4 * c.room)}});
    expect_effect(kByteA, 1, {{0, 1, c.a}});
    expect_effect(kByteB, 1, {{0, 1, c.b}});
    expect_effect(kWeaponByte, 1, {{0, 1, 0}});
    expect_effect(kRoomWork, {{4, 4, 0}});
    // The room's models, its objects (by the placement byte, signed) and
    // its lights by its tables; room 0 asks flag 6 and then 44; the
    // minimap number cleared; the event init.
    const uint32_t r = c.room;
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {peek32(0x8010A8C8 + 4 * r)}}};
    if (r == 0) {
      calls.push_back({"Sce_flag_test", {6}});
      if (c.flag6) calls.push_back({"Sce_flag_test", {44}});
    }
    calls.push_back({"func_8002EA50", {peek32(0x8010AA84 + 4 * r), uint32_t(int8_t(peek8(0x800C356D)))}});
    calls.push_back({"func_800371A0", {0x8010AD54 + 8 * peek32(0x8010AD9C + 4 * r), 0x8010AC64 + 40 * r}});
    calls.push_back({"func_8005DC10", {0}});
    for (const auto& e : event_init_calls(int8_t(c.progress), false, false)) calls.push_back(e);
    expect_calls(calls);
    call(kRoomInit);
    EXPECT_EQ(peek8(kByteA), c.a);
    EXPECT_EQ(peek8(kByteB), c.b);
    EXPECT_EQ(a_at_placement, c.a);
    EXPECT_EQ(peek8(kWeaponByte), 0u);
    EXPECT_EQ(peek32(kRoomWork + 4), 0u) << "the room routines' start follows";
  }
}

// The progress step's record, then at progress 0 the record of flag 2, or
// else of flag 70; the step word cleared.
TEST_F(St04StartTest, TheRoomEventInitAppliesTheFlagPairRecords) {
  struct {
    uint8_t progress;
    bool flag2, flag70;
    std::vector<uint32_t> records;
  } cases[] = {{0, true, true, {0x8010AF4C, 0x8010AFB4}}, {0, false, true, {0x8010AF4C, 0x8010AFAC}},
               {0, false, false, {0x8010AF4C}}, {2, true, true, {0x8010AF5C}}};
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kProgress, c.progress);
    set_flag(2, c.flag2);
    set_flag(70, c.flag70);
    put_words(kRoomWork + 4, {0x12345678});
    expect_calls(event_init_calls(int8_t(c.progress), c.flag2, c.flag70));
    expect_effect(kRoomWork, {{4, 4, 0}});
    call(kRoomEventInit);
    std::vector<uint32_t> records;
    for (const port_test::import_call& r : calls_of("func_8001E4C4")) {
      EXPECT_EQ(r.args[0], 0x8010AF44u);
      records.push_back(r.args[1]);
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);
  }
}

// The hook: the room routine while 511 is clear; one that sets it sees the
// progress routine in the same frame.
TEST_F(St04StartTest, TheRoomHookRunsTheProgressRoutineInTheSameFrame) {
  const uint32_t kProgressRoutine = 0x801E0200;
  poke8(kRoomByte, 5);
  poke8(kProgress, 0);
  poke32(0x8010AF2C + 20, kRoutine);
  poke32(0x8010AEEC, 0x801E1000);
  poke32(0x801E1000 + 20, kProgressRoutine);
  set_flag(511, false);
  by_address = [this](const port_test::address_call& c) {
    if (c.address == kRoutine) {
      also_writes(kFlagBytes + 511 / 8, 1);  // the flag byte this stand-in sets
      set_flag(511, true);
    }
    return 0u;
  };
  expect_calls({{"Sce_flag_test", {511}}, {kRoutine, {port_test::kStageRoomWork}},
                {"Sce_flag_test", {511}}, {kProgressRoutine, {port_test::kStageRoomWork}}});
  expect_effect(port_test::kStageRoomWork, {});
  expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01}});
  call(kRoomHook);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine, kProgressRoutine}));
}

// Activation: mask cleared first (count 0 too), the keep bit cleared, each
// slot recorded; a slot call releases one member, another slot nothing.
TEST_F(St04StartTest, GroupsRecordTheirSlotsAndReleaseMembers) {
  // The group's members, which the activation and the slot calls run.
  also_writes_work(kWork + 960 * 4);
  also_writes_work(kWork + 960 * 5);
  put_group(3, 2, 4);
  put_group(4, 0, 0);
  poke32(kMask, 0x00000001);
  const std::vector<port_test::expected_call> spawn3 = {{"func_8001EAE8", {kRecords + 0x300}},
                                                       {"func_8001EAE8", {kRecords + 0x314}}};
  // Slots 4 and 5 spawned and recorded, their bits the only ones.
  const auto expect_group3 = [&] {
    for (const uint32_t slot : {4u, 5u}) {
      expect_effect(kWork + 960 * slot, spawned());
      expect_slot(slot, kWork + 960 * slot);
    }
    expect_mask(0x0C000000);
  };
  expect_calls(spawn3);
  expect_group3();
  call(kActivate, 3u);
  EXPECT_EQ(peek32(kMask), 0x0C000000u);
  EXPECT_EQ(peek32(kSlots + 16), kWork + 960 * 4);
  EXPECT_EQ(peek8(kWork + 960 * 4 + 6), 0x01u);
  expect_calls({});
  expect_mask(0);
  call(kActivate, 4u);
  EXPECT_EQ(peek32(kMask), 0u) << "an empty group still clears the mask";

  expect_calls(spawn3);
  expect_group3();
  call(kActivate, 3u);
  const uint32_t w = kWork + 960 * 5;
  poke8(w + 1, 37);
  poke8(w + 2, 2);
  poke8(w + 4, 1);
  poke32(0x1F800058, kClassTable);
  poke32(kClassTable + 8, 0x80185000);
  poke32(0x80185000 + 4, kRoutine);
  expect_calls({});
  call(kSlotCall, 6u);
  EXPECT_TRUE(address_calls.empty()) << "slot 6 is not marked";
  // The member's pool class by its slot id, then its class's routine 1.
  expect_calls({{"func_8002FE74", {37}}, {kRoutine, {w}}});
  expect_effect(w, {{8, 1, 2}});
  expect_mask(0x08000000);
  call(kSlotCall, 5u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek32(kMask), 0x08000000u);
  poke8(kWork + 960 * 4 + 1, 36);
  poke8(kWork + 960 * 4 + 2, 2);
  poke8(kWork + 960 * 4 + 4, 1);
  expect_calls({{"func_8002FE74", {36}}, {kRoutine, {kWork + 960 * 4}}});
  expect_effect(kWork + 960 * 4, {{8, 1, 2}});
  expect_mask(0);
  EXPECT_EQ(call(kSlotsCallAll), 0u);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(address_calls.size(), 2u);
}

struct trigger_case {
  const char* what;
  uint32_t entry;
  std::vector<uint32_t> groups;
  bool flag558;
  bool releases_slot3;
  uint8_t after;
};

// Each trigger spawns its groups once per visit and marks its byte; again
// after the room start clears it.
TEST_F(St04StartTest, TriggersSpawnTheirGroupsOncePerVisit) {
  const trigger_case cases[] = {
      {"24", 0x80100948, {24}, false, false, 0xFF},
      {"57", 0x80101A80, {57}, false, false, 0xFF},
      {"12b", 0x80100B40, {12}, false, false, 0xFF},
      {"9b leaves 1", 0x80100D1C, {9}, false, false, 1},
      {"15 then 55", 0x80100F00, {15, 55}, false, false, 0xFF},
      {"15 then 55 b", 0x801010A0, {15, 55}, false, false, 0xFF},
      {"29 with 558", 0x8010152C, {29}, true, true, 0xFF},
      {"30 without 558", 0x801016DC, {30}, false, false, 0xFF},
      {"31 with 558", 0x8010188C, {31}, true, true, 0xFF},
      {"the empty one", 0x80100AE0, {}, false, false, 0xFF},
  };
  poke32(0x1F800058, kClassTable);
  poke32(kClassTable + 8, 0x80185000);
  poke32(0x80185000 + 4, kRoutine);
  // Class 0's routine 0 too: a spawned work comes with class +2 and +4 at 0.
  poke32(kClassTable, 0x80185000);
  poke32(0x80185000, kRoutine);
  for (const trigger_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t g = 0; g < 58; ++g) put_group(g, 1, 3);
    for (uint32_t i = 0; i < 16; ++i) {
      poke8(kWork + 960 * i + 1, 32 + i);
      poke8(kWork + 960 * i + 2, 2);
      poke8(kWork + 960 * i + 4, 1);
    }
    set_flag(558, c.flag558);
    for (int visit = 0; visit < 2; ++visit) {
      import_calls.clear();
      address_calls.clear();
      poke32(kRoomWork + 4, 0);  // the room start
      // Each group's one record spawned; the 558 triggers then ask the flag
      // and switch slot 3 (its pool class by slot id 35, its routine).
      std::vector<port_test::expected_call> calls;
      for (uint32_t g : c.groups) calls.push_back({"func_8001EAE8", {kRecords + 0x100 * g}});
      if (c.entry == 0x8010152C || c.entry == 0x801016DC || c.entry == 0x8010188C) {
        calls.push_back({"Sce_flag_test", {558}});
        if (c.flag558) {
          calls.push_back({"func_8002FE74", {35}});
          calls.push_back({kRoutine, {kWork + 960 * 3}});
        }
      }
      expect_calls(calls);
      expect_effect(kRoomWork, {{4, 1, c.after}});
      // Slot 3's work spawned and recorded; the 558 triggers' slot call
      // switches it to state 2 and takes its bit.
      if (!c.groups.empty()) {
        expect_effect(kWork + 960 * 3, spawned(c.releases_slot3 ? 2 : 0));
        expect_slot(3, kWork + 960 * 3);
        expect_mask(c.releases_slot3 ? 0 : 0x10000000);
      }
      call(c.entry, kRoomWork);
      expect_calls({});
      expect_effect(kRoomWork, {});
      call(c.entry, kRoomWork);
      EXPECT_EQ(peek8(kRoomWork + 4), c.after);
      std::vector<uint32_t> groups;
      for (uint32_t s : spawned_slots()) groups.push_back(s / 100);
      EXPECT_EQ(groups, c.groups) << "once, though called twice";
      EXPECT_EQ(called().size(), c.releases_slot3 ? 1u : 0u);
      if (!c.groups.empty()) {
        EXPECT_EQ(peek32(kMask), c.releases_slot3 ? 0u : 0x10000000u);
        EXPECT_EQ(peek8(kWork + 960 * 3 + 8), c.releases_slot3 ? 2u : 0u);
      }
      poke8(kWork + 960 * 3 + 8, 0);
    }
  }
}

}  // namespace st04_start_test
