// The room routines of event 8's rooms in stage 03's copy: the last
// variants' room with its room-8 spawn after group 9, message 103 at flag
// 26, and the steps no variant reaches.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace room_progress_test {

namespace {

constexpr uint32_t kEvent8a = 0x80100990;
constexpr uint32_t kEvent8b = 0x80100BF8;
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kGroups = 0x80116578;  // 8-byte rows: count, spawn list
constexpr uint32_t kSlotMask = 0x8011536C;
constexpr uint32_t kSlots = 0x8011CB30;
constexpr uint32_t kRoom8Spawn = 0x80116754;
constexpr uint32_t kRecords = 0x80180000;  // one spawn record per group
// Two 960-byte works: the group's member (slot 3, id 35) and the room-8
// spawn (slot 5).
constexpr uint32_t kMember = 0x8009F108 + 3 * 960;
constexpr uint32_t kSpawned = 0x8009F108 + 5 * 960;
// The stage's 960-byte class tables (scratchpad word), a class's routine
// table and its routine 2.
constexpr uint32_t kClassTables960 = 0x1F800058;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kRoutineTable = 0x80181100;
constexpr uint32_t kMemberRoutine = 0x801E0100;

class RoomProgressTest : public port_test::StageLibraryTest {
 protected:
  RoomProgressTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    // The group slot table: its membership mask and its 32 slot words.
    also_writes(kSlotMask, 4);
    also_writes(kSlots, 128);
    for (const char* quiet : {"func_8001DDE4", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Group g's one record (cast slot g % 32) spawns the member for group 9
    // and 10, nothing for the others; the room-8 record spawns `spawned`.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      if (c.args[0] == kRoom8Spawn) return spawned;
      const uint32_t g = (c.args[0] - kRecords) / 20;
      return g == 9 || g == 10 ? kMember : 0u;
    });
    for (uint32_t g = 0; g < 40; ++g) {
      put_words(kGroups + 8 * g, {1, kRecords + 20 * g});
      poke8(kRecords + 20 * g, g % 32);
    }
    poke32(kClassTables960, kClassTable);
    poke32(kClassTable + 4 * 7, kRoutineTable);
    poke32(kRoutineTable + 4 * 2, kMemberRoutine);
    poke8(kMember + 2, 7);
    poke8(kMember + 4, 2);
  }
  void flags(std::initializer_list<uint32_t> on) {
    for (uint32_t n : {1u, 2u, 6u, 12u, 13u, 14u, 23u, 26u, 34u, 69u, 70u, 1540u, 1546u})
      set_flag(n, false);
    for (uint32_t n : on) set_flag(n, true);
  }
  void step(uint32_t s) { poke8(kRoomWork + 4, s); }
  uint32_t step() { return peek8(kRoomWork + 4); }
  std::vector<uint32_t> spawns() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_8001EAE8"))
      out.push_back(c.args[0] == kRoom8Spawn ? 0xFFu : (c.args[0] - kRecords) / 20);
    return out;
  }

  uint32_t spawned = kSpawned;
};

// Flag 12 activates group 9; with flag 34 and not 69 its slot 0 member
// goes to state 2 and runs its class routine at once, and the room-8
// record's spawn (if any) loses its keep bit; with flag 69 neither.
TEST_F(RoomProgressTest, Group9BringsTheRoom8SpawnWhileFlag34WaitsFor69) {
  const struct {
    const char* what;
    std::vector<uint32_t> flags;
    uint32_t spawned;
    std::vector<uint32_t> spawns;
    bool member_runs;
  } cases[] = {
      {"34 without 69", {12, 34}, kSpawned, {9, 0xFF}, true},
      {"34 without 69, no spawn", {12, 34}, 0, {9, 0xFF}, true},
      {"34 and 69", {12, 34, 69}, kSpawned, {9}, false},
      {"12 alone", {12}, kSpawned, {9}, false},
  };
  poke8(kRecords + 20 * 9, 0);  // group 9's member takes slot 0
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    flags({});
    for (uint32_t n : c.flags) set_flag(n, true);
    spawned = c.spawned;
    poke32(kSlotMask, 0);
    poke8(kMember + 8, 1);
    poke8(kMember + 6, 0xFF);
    poke8(kSpawned + 6, 0xFF);
    step(0);
    // Flags 6, 23, 1 (its pair's first), 26 and 12 in turn; group 9's
    // record; then 34 and, with 34 set, 69; with 34 and not 69 slot 0's
    // member to state 2 (class 35) and its routine, and the room-8 record.
    std::vector<port_test::expected_call> expected = {
        {"Sce_flag_test", {6}}, {"Sce_flag_test", {23}}, {"Sce_flag_test", {1}},
        {"Sce_flag_test", {26}}, {"Sce_flag_test", {12}},
        {"func_8001EAE8", {kRecords + 20 * 9}}, {"Sce_flag_test", {34}}};
    if (flag(34)) expected.push_back({"Sce_flag_test", {69}});
    if (c.member_runs) {
      expected.push_back({"func_8002FE74", {35}});
      expected.push_back({kMemberRoutine, {kMember}});
      expected.push_back({"func_8001EAE8", {kRoom8Spawn}});
    }
    expect_calls(expected);
    expect_effect(kRoomWork, {{4, 1, 0xFF}});
    // Slot 0 holds the member, marked unless the slot call ran it; the
    // member ends with the room (and goes to state 2 when it runs), and so
    // does the room-8 spawn.
    expect_effect(kSlotMask, 4, {{0, 4, c.member_runs ? 0u : 0x80000000u}});
    expect_effect(kSlots, 128, {{0, 4, kMember}});
    std::vector<field_value> member = {{6, 1, 0xDF}};
    if (c.member_runs) member.push_back({8, 1, 2});
    expect_effect(kMember, member);
    if (c.member_runs && c.spawned) expect_effect(kSpawned, {{6, 1, 0xDF}});
    call(kEvent8b, kRoomWork);
    EXPECT_EQ(spawns(), c.spawns);
    EXPECT_EQ(step(), 0xFFu);
    EXPECT_EQ(peek32(kSlots), kMember);
    EXPECT_EQ(peek32(kSlotMask), c.member_runs ? 0u : 0x80000000u) << "slot 0 called and unmarked";
    EXPECT_EQ(peek8(kMember + 8), c.member_runs ? 2u : 1u);
    if (c.member_runs) {
      ASSERT_EQ(called(), std::vector<uint32_t>{kMemberRoutine});
      EXPECT_EQ(address_calls[0].args[0], kMember);
    } else {
      EXPECT_TRUE(called().empty());
    }
    EXPECT_EQ(peek8(kSpawned + 6), c.spawns.size() == 2 && c.spawned ? 0xDFu : 0xFFu);
    EXPECT_EQ(peek8(kMember + 6), 0xDFu) << "the group's member ends with the room";
  }
}

// Step 3 waits for flag 26: then message 103 in window 0, every slot of
// the last group released at once, group 10, done.
TEST_F(RoomProgressTest, Step3ShowsMessage103OnFlag26) {
  flags({});
  step(3);
  expect_calls({{"Sce_flag_test", {26}}});
  expect_effect(kRoomWork, {});
  call(kEvent8b, kRoomWork);
  EXPECT_EQ(step(), 3u);

  flags({26});
  poke32(kSlots + 4 * 4, kMember);
  poke32(kSlotMask, 0x08000000);  // slot 4
  poke8(kMember + 8, 1);
  poke8(kMember + 6, 0xFF);
  expect_calls({{"Sce_flag_test", {26}},
                {"MojiTaskExec2", {0, 103}},
                {"func_8002FE74", {35}},
                {kMemberRoutine, {kMember}},
                {"func_8001EAE8", {kRecords + 20 * 10}}});
  expect_effect(kRoomWork, {{4, 1, 0xFF}});
  // Slot 4's member runs in state 2 and is unmarked; group 10 then puts it
  // in slot 10, marked, ending with the room.
  expect_effect(kSlotMask, 4, {{0, 4, 0x00200000}});
  expect_effect(kSlots, 128, {{4 * 10, 4, kMember}});
  expect_effect(kMember, {{6, 1, 0xDF}, {8, 1, 2}});
  call(kEvent8b, kRoomWork);
  EXPECT_EQ(step(), 0xFFu);
  EXPECT_EQ(peek8(kMember + 8), 2u);
  EXPECT_EQ(peek32(kSlotMask), 0x00200000u) << "group 10's member in slot 10";
}

// Steps that no row of either routine handles leave everything alone.
TEST_F(RoomProgressTest, OtherStepsDoNothing) {
  const struct {
    uint32_t routine, step;
  } cases[] = {{kEvent8b, 1}, {kEvent8b, 6}, {kEvent8b, 0xFF}, {kEvent8a, 3}, {kEvent8a, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.step);
    flags({1, 2, 6, 12, 26, 69, 1540});
    poke32(kSlotMask, 0x12345678);
    step(c.step);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.routine, kRoomWork);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(peek32(kSlotMask), 0x12345678u);
    EXPECT_TRUE(flag(1540));
  }
}

}  // namespace

}  // namespace room_progress_test
