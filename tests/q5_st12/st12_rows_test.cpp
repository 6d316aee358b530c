// Stage 12's start-up, room routines and opening sequence: each has one
// entry at its console address, under its name, the three empty script
// steps included; nothing else lies below the sequence's set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "tests/q5_st12/st12_fixture.h"

namespace st12_rows_test {

// The module is installed, so that its table of entries is built.
using St12Rows = st12_fixture::St12Test;

TEST_F(St12Rows, EachRoomAndSequenceRoutineHasOneEntryUnderItsName) {
  std::multimap<uint32_t, std::string> entries;
  const port::fn_entry* rows = q5_st12::kModule.table.sorted();
  for (size_t i = 0; i < q5_st12::kModule.table.size(); ++i)
    entries.emplace(rows[i].address, rows[i].name);
  const struct {
    uint32_t address;
    const char* name;
  } expected[] = {
      {0x801001D4, "Stage_table_set"},
      {0x8010023C, "St12_room_init"},
      {0x801003B8, "Stage_room_step_clear"},
      {0x801003C8, "Stage_room_hook"},
      {0x80100468, "Map_part_trigger4"},
      {0x801004BC, "Map_part_trigger4"},
      {0x80100510, "St12_event51_trigger"},
      {0x801005BC, "St12_map_patch_group1"},
      {0x80100664, "St12_map_patch_group2"},
      {0x8010070C, "St12_map_patch_group3"},
      {0x801007B4, "St12_cast_setup"},
      {0x80100828, "St12_room_change"},
      {0x80100880, "St12_seq_step_room1"},
      {0x80100910, "St12_seq_step_room2"},
      {0x80100A84, "St12_seq_step_room3"},
      {0x80100B60, "St12_seq_step_room0"},
      {0x80100BF8, "St12_seq_step_room4"},
      {0x80100C7C, "St12_seq_step_cast9"},
      {0x80100CC4, "St12_seq_setup"},
  };
  std::set<uint32_t> named;
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << std::hex << e.address);
    named.insert(e.address);
    ASSERT_EQ(entries.count(e.address), 1u);
    EXPECT_EQ(entries.find(e.address)->second, e.name);
  }
  const std::set<uint32_t> empty = {0x80100878, 0x80100A74, 0x80100A7C};
  for (uint32_t address : empty) EXPECT_EQ(entries.count(address), 1u) << std::hex << address;
  for (const auto& [address, name] : entries)
    if (address <= 0x80100CC4 && !named.count(address)) {
      EXPECT_TRUE(empty.count(address)) << std::hex << address << " " << name;
    }
}

}  // namespace st12_rows_test
