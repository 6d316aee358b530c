// Stage 04's one-shot group triggers, every row at this stage's address:
// each activates its groups once per room visit (the spawns asked for with
// the group's records, in order, the keep bit taken off, the mask left
// with the last group's slots) and marks its state byte; the three that
// also wake slot 3 when scenario flag 558 is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_group_triggers_test {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kMask = 0x8010AFBC;
constexpr uint32_t kGroupTable = 0x8010C010;
constexpr uint32_t kSlotTable = 0x80111D98;
constexpr uint32_t kRecords = 0x801E1000;  // group g's one record at kRecords + 20 g
constexpr uint32_t kWorks = 0x8009F108;   // the spawns, 960 bytes apart
constexpr uint32_t kSlotRoutine = 0x801E0300;

// The record of group g names slot (g * 7 + 3) % 32.
uint32_t slot_of(uint32_t g) { return (g * 7 + 3) % 32; }

class St04GroupTriggersTest : public port_test::StageLibraryTest {
 protected:
  St04GroupTriggersTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The group activations' mask and slot table (a word per mask bit).
    also_writes(0x8010AFBC, 4);
    also_writes(0x80111D98, 32 * 4);
    load(&q5_st04::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    for (uint32_t g = 0; g < 58; ++g) {
      put_words(kGroupTable + 8 * g, {1, kRecords + 20 * g});
      fill(kRecords + 20 * g, 20, uint8_t(0x90 + g));
      poke8(kRecords + 20 * g, slot_of(g));
    }
    answer_import("func_8001EAE8", [this](const port_test::import_call&) {
      const uint32_t w = kWorks + 960 * (spawned++ % 8);
      poke8(w + 6, 0xE5);
      return w;
    });
  }
  // The activation of `groups` in turn, their one spawn each in the next
  // works: each work's keep bit (0x20 of the stand-in's 0xE5) taken off and
  // the work recorded in its slot's word; the mask left with the last
  // group's slot bit.
  void expect_groups(const std::vector<uint32_t>& groups) {
    for (size_t i = 0; i < groups.size(); ++i) {
      const uint32_t w = kWorks + 960 * uint32_t(i);
      expect_effect(w, {{6, 1, 0xC5}});
      expect_effect(kSlotTable + 4 * slot_of(groups[i]), 4, {{0, 4, w}});
    }
    if (!groups.empty())
      expect_effect(kMask, 4, {{0, 4, 0x80000000u >> slot_of(groups.back())}});
  }
  uint32_t spawned = 0;
};

TEST_F(St04GroupTriggersTest, EachTriggerActivatesItsGroupsOnce) {
  struct Case {
    uint32_t address;
    std::vector<uint32_t> groups;
    uint8_t after;
  };
  const Case cases[] = {
      {0x80100948, {24}, 0xFF}, {0x8010098C, {11}, 0xFF},     {0x801009D0, {12}, 0xFF},
      {0x80100A14, {47}, 0xFF}, {0x80100A58, {8}, 0xFF},      {0x80100A9C, {13}, 0xFF},
      {0x80100AE0, {}, 0xFF},   {0x80100AFC, {32}, 0xFF},     {0x80100B40, {12}, 0xFF},
      {0x80100B84, {9}, 0xFF},  {0x80100BC8, {14}, 0xFF},     {0x80100C0C, {25}, 0xFF},
      {0x80100C50, {16}, 0xFF}, {0x80100C94, {19}, 0xFF},     {0x80100CD8, {48}, 0xFF},
      {0x80100D1C, {9}, 1},     {0x80100D68, {14}, 0xFF},     {0x80100DAC, {25}, 0xFF},
      {0x80100DF0, {16}, 0xFF}, {0x80100E34, {19}, 0xFF},     {0x80100E78, {48}, 0xFF},
      {0x80100EBC, {10}, 0xFF}, {0x80100F00, {15, 55}, 0xFF}, {0x80100F4C, {26}, 0xFF},
      {0x80100F90, {17}, 0xFF}, {0x80100FD4, {20}, 0xFF},     {0x80101018, {49}, 0xFF},
      {0x8010105C, {10}, 0xFF}, {0x801010A0, {15, 55}, 0xFF}, {0x801010EC, {26}, 0xFF},
      {0x80101130, {17}, 0xFF}, {0x80101174, {20}, 0xFF},     {0x801011B8, {49}, 0xFF},
      {0x801011FC, {21}, 0xFF}, {0x80101240, {23}, 0xFF},     {0x80101284, {27}, 0xFF},
      {0x801012C8, {18}, 0xFF}, {0x8010130C, {22}, 0xFF},     {0x80101350, {50}, 0xFF},
      {0x80101394, {21}, 0xFF}, {0x801013D8, {23}, 0xFF},     {0x8010141C, {27}, 0xFF},
      {0x80101460, {18}, 0xFF}, {0x801014A4, {22}, 0xFF},     {0x801014E8, {50}, 0xFF},
      {0x8010152C, {29}, 0xFF}, {0x80101588, {35}, 0xFF},     {0x801015CC, {38}, 0xFF},
      {0x80101610, {41}, 0xFF}, {0x80101654, {44}, 0xFF},     {0x80101698, {51}, 0xFF},
      {0x801016DC, {30}, 0xFF}, {0x80101738, {36}, 0xFF},     {0x8010177C, {39}, 0xFF},
      {0x801017C0, {42}, 0xFF}, {0x80101804, {45}, 0xFF},     {0x80101848, {52}, 0xFF},
      {0x8010188C, {31}, 0xFF}, {0x801018E8, {37}, 0xFF},     {0x8010192C, {40}, 0xFF},
      {0x80101970, {43}, 0xFF}, {0x801019B4, {46}, 0xFF},     {0x801019F8, {53}, 0xFF},
      {0x80101A3C, {56}, 0xFF}, {0x80101A80, {57}, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    // The room work as the room's start-up leaves it: its words +4..+7
    // cleared, the other bytes the stage's own.
    fill_pattern(kRoomWork, 8);
    poke32(kRoomWork + 4, 0);
    poke8(kRoomWork + 5, 0x6C);  // the neighbour's state byte
    poke32(kMask, 0xA5A5A5A5);
    spawned = 0;
    import_calls.clear();
    // Each group's record spawned; triggers 29, 30 and 31 also ask flag 558
    // (clear here).
    std::vector<port_test::expected_call> calls;
    for (uint32_t g : c.groups) calls.push_back({"func_8001EAE8", {kRecords + 20 * g}});
    if (c.address == 0x8010152C || c.address == 0x801016DC || c.address == 0x8010188C)
      calls.push_back({"Sce_flag_test", {558}});
    set_flag(558, false);
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, c.after}});
    expect_groups(c.groups);
    call(c.address, kRoomWork);
    std::vector<uint32_t> records;
    for (uint32_t g : c.groups) records.push_back(kRecords + 20 * g);
    EXPECT_EQ(args_of("func_8001EAE8"), records);
    EXPECT_EQ(peek8(kRoomWork + 4), c.after);
    EXPECT_EQ(peek8(kRoomWork + 5), 0x6Cu);
    if (c.groups.empty()) {
      EXPECT_EQ(peek32(kMask), 0xA5A5A5A5u);
    } else {
      const uint32_t last = c.groups.back();
      EXPECT_EQ(peek32(kMask), 0x80000000u >> slot_of(last));
      const uint32_t w = kWorks + 960 * (c.groups.size() - 1);
      EXPECT_EQ(peek32(kSlotTable + 4 * slot_of(last)), w);
      EXPECT_EQ(peek8(w + 6), 0xC5u) << "kept no longer across rooms";
    }
    // Done for this visit.
    import_calls.clear();
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.address, kRoomWork);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    EXPECT_EQ(peek8(kRoomWork + 4), c.after);
  }
}

// With scenario flag 558 set, triggers 29, 30 and 31 also switch the work
// of slot 3 to state 2 and run its class's routine for that state.
TEST_F(St04GroupTriggersTest, FlagFiveFiftyEightWakesSlotThree) {
  for (uint32_t g : {29u, 30u, 31u}) poke8(kRecords + 20 * g, 3);
  answer_import("func_8002FE74", [](const port_test::import_call&) { return 32u; });
  poke32(0x1F800058, 0x801E2000);
  struct {
    uint32_t address;
    bool flag;
  } cases[] = {{0x8010152C, true}, {0x801016DC, true}, {0x8010188C, true}, {0x8010188C, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " flag " << c.flag);
    set_flag(558, c.flag);
    fill_pattern(kRoomWork, 8);
    poke32(kRoomWork + 4, 0);
    spawned = 0;
    address_calls.clear();
    // The first spawn over what its slot held: slot id 0x3C, class 5,
    // routine 2, in state 1.
    const uint32_t w = kWorks;
    fill_pattern(w, 16);
    poke8(w + 1, 0x3C);
    poke8(w + 2, 5);
    poke8(w + 4, 2);
    poke8(w + 8, 1);
    poke32(0x801E2000 + 4 * 5, 0x801E2100);
    poke32(0x801E2100 + 4 * 2, kSlotRoutine);
    const uint32_t g = c.address == 0x8010152C ? 29 : c.address == 0x801016DC ? 30 : 31;
    std::vector<port_test::expected_call> calls = {{"func_8001EAE8", {kRecords + 20 * g}},
                                                   {"Sce_flag_test", {558}}};
    if (c.flag) {
      calls.push_back({"func_8002FE74", {0x3C}});  // the work's slot id byte
      calls.push_back({kSlotRoutine, {w}});
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 0xFF}});
    // Slot 3 recorded, its keep bit taken off; woken, it takes state 2
    // and loses its mask bit.
    expect_effect(w, c.flag ? std::vector<field_value>{{6, 1, 0xC5}, {8, 1, 2}}
                            : std::vector<field_value>{{6, 1, 0xC5}});
    expect_effect(kSlotTable + 4 * 3, 4, {{0, 4, w}});
    expect_effect(kMask, 4, {{0, 4, c.flag ? 0u : 0x10000000u}});
    call(c.address, kRoomWork);
    if (c.flag) {
      EXPECT_EQ(peek8(w + 8), 2u);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, kSlotRoutine);
      EXPECT_EQ(address_calls[0].args[0], w);
    } else {
      EXPECT_EQ(peek8(w + 8), 1u);
      EXPECT_TRUE(address_calls.empty());
    }
    EXPECT_EQ(peek8(kRoomWork + 4), 0xFFu);
  }
}

}  // namespace st04_group_triggers_test
