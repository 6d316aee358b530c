// Room file variants: each routine's entries by progress and flags.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/game_harness.h"

namespace room_variants_test {

namespace {

// Runs room list routines one at a time against a table of expected results. Each row gives a
// routine address, a progress value, the flags to set and the list entries the routine must write.
// Before each call the whole list range is filled with a marker, the flags are cleared and the
// row's state is put in place. Afterwards the full range is compared, so a write outside the row's
// entries fails just as a wrong value does.
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kLists = 0x800981BC;
// Exclusive end: the range is 0x144 bytes, which makes 162 entries of two bytes.
constexpr uint32_t kListsEnd = 0x80098300;
// Marks an entry as untouched. Read as signed it is -4370, which no row expects, so a written
// value, even -1, can't be mistaken for it.
constexpr uint16_t kKept = 0xEEEE;

class RoomVariantsTest : public port_test::GameTest {
 protected:
  // Flags are numbered from the top bit of each byte down: flag 12 is bit 0x08 of byte 1. The OR
  // keeps flags already set in the same byte, such as 27 and 28 in byte 3.
  void set_flag(uint32_t n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80 >> (n & 7))); }
};

TEST_F(RoomVariantsTest, EntriesByProgressAndFlags) {
  struct row {
    uint32_t routine, progress;
    std::vector<uint32_t> flags;
    // An entry of -1 must really be written, while an address left out must stay untouched. An
    // empty map therefore demands that the routine writes nothing.
    std::map<uint32_t, int32_t> entries;  // every entry written; the rest keep their value
  } rows[] = {
      {0x8001F828, 0, {}, {{0x800981BC, 49}}},
      {0x8001F828, 0, {12}, {{0x800981BC, 50}}},
      {0x8001F828, 1, {}, {{0x800981BC, 50}, {0x800981BE, 54}, {0x800981C0, 54}, {0x800981C2, 54}}},
      {0x8001F828, 5, {}, {{0x800981BC, 50}, {0x800981BE, 52}, {0x800981C0, 52}, {0x800981C2, 52}}},
      {0x8001F828, 6, {}, {{0x800981BC, 50}, {0x800981BE, 53}, {0x800981C0, 53}, {0x800981C2, 53}}},
      {0x8001F8DC, 0, {6}, {{0x800981D0, 61}}},
      {0x8001F8DC, 0, {6, 89}, {{0x800981D0, 60}}},
      {0x8001F8DC, 1, {}, {{0x800981D0, 60}, {0x800981D2, 63}}},
      {0x8001F8DC, 3, {}, {{0x800981D0, 60}, {0x800981D2, 64}}},
      {0x8001F8DC, 4, {}, {{0x800981D0, 60}, {0x800981D2, 65}}},
      {0x8001F8DC, 11, {}, {{0x800981D0, 60}, {0x800981D2, 67}}},
      {0x8001F8DC, 7, {}, {{0x800981D0, 60}, {0x800981D2, 66}}},
      {0x8001F9AC, 3, {516}, {{0x800981E2, 79}}},
      {0x8001F9AC, 3, {516, 518, 530}, {{0x800981E2, 78}}},
      {0x8001F9AC, 3, {516, 518, 530, 531, 512}, {{0x800981E2, 76}}},
      {0x8001F9AC, 0, {}, {{0x800981E2, 74}}},
      {0x8001F9AC, 0, {2}, {{0x800981E2, 75}}},
      {0x8001F9AC, 0, {1, 2}, {{0x800981E2, 74}}},
      {0x8001F9AC, 1, {}, {{0x800981E2, 77}}},
      {0x8001F9AC, 2, {}, {{0x800981E2, 80}}},
      {0x8001F9AC, 7, {}, {{0x800981E2, 81}}},
      {0x8001F9AC, 11, {}, {{0x800981E2, 83}}},
      {0x8001F9AC, 8, {}, {{0x800981E2, 82}}},
      {0x8001FA94, 0, {}, {{0x800981EE, 89}, {0x800981F2, 95}}},
      {0x8001FA94, 0, {1584}, {{0x800981EE, 89}, {0x800981F2, 97}}},
      {0x8001FA94, 1, {}, {{0x800981EE, 90}}},
      {0x8001FA94, 4, {}, {{0x800981EE, 91}}},
      {0x8001FA94, 6, {}, {{0x800981EE, 92}}},
      {0x8001FB24, 6, {}, {{0x80098208, 103}, {0x8009820A, 103}, {0x8009820C, 103}, {0x8009820E, 103}}},
      {0x8001FB24, 5, {}, {{0x80098208, 102}, {0x8009820A, 102}, {0x8009820C, 102}, {0x8009820E, 102}}},
      {0x8001FB54, 5, {}, {{0x80098212, 105}}},
      {0x8001FB54, 7, {}, {{0x80098212, 106}}},
      {0x8001FB54, 8, {}, {{0x80098212, 107}}},
      {0x8001FB8C, 1, {}, {{0x80098236, 118}}},
      {0x8001FB8C, 5, {}, {{0x80098236, 119}}},
      {0x8001FB8C, 6, {}, {{0x80098236, 120}}},
      {0x8001FBC4, 5, {27, 28}, {{0x8009823A, 122}, {0x8009823E, 124}, {0x80098240, -1}}},
      {0x8001FBC4, 5, {27}, {{0x8009823A, -1}, {0x8009823E, -1}, {0x80098240, -1}}},
      {0x8001FBC4, 5, {}, {{0x8009823E, 122}, {0x80098240, 122}}},
      {0x8001FBC4, 4, {28}, {{0x8009823E, 123}, {0x80098240, 123}}},
      {0x8001FC50, 2, {}, {{0x8009824C, 130}}},
      {0x8001FC50, 2, {48}, {{0x8009824C, 129}}},
      {0x8001FC50, 4, {}, {{0x8009824C, 129}}},
      {0x8001FCA4, 4, {}, {{0x8009825A, 133}}},
      {0x8001FCA4, 5, {}, {{0x8009825A, 134}}},
      {0x8001FCA4, 6, {}, {{0x8009825A, 135}}},
      {0x8001FCE4, 0, {}, {{0x80098276, 142}}},
      {0x8001FCE4, 6, {}, {{0x80098276, 144}}},
      {0x8001FCE4, 8, {}, {{0x80098276, 145}}},
      {0x8001FD3C, 1, {}, {{0x8009827C, 147}, {0x8009827E, 149}}},
      {0x8001FD3C, 4, {}, {{0x8009827C, 148}, {0x8009827E, 150}}},
      {0x8001FD3C, 5, {}, {{0x8009827C, 148}, {0x8009827E, 151}}},
      {0x8001FD90, 1, {}, {{0x8009828C, 157}, {0x8009828E, 159}}},
      {0x8001FD90, 2, {}, {{0x8009828C, 158}, {0x8009828E, 160}}},
      {0x8001FD90, 9, {}, {{0x8009828C, 158}, {0x8009828E, 161}}},
      {0x8001FDE4, 3, {}, {{0x800982FA, 195}, {0x800982FC, 195}, {0x800982FE, 195}}},
      {0x8001FDE4, 4, {}, {{0x800982FA, 196}, {0x800982FC, 196}, {0x800982FE, 196}}},
      {0x8001FDE4, 11, {}, {{0x800982FA, 196}, {0x800982FC, 196}, {0x800982FE, 196}}},
      {0x8001FDE4, 5, {}, {}},
      {0x8001FDE4, 10, {}, {}},
  };
  for (const row& r : rows) {
    // All rows share one test's memory, so the marker has to be restored or the previous routine's
    // entries would count as stray writes.
    for (uint32_t a = kLists; a < kListsEnd; a += 2) poke16(a, kKept);
    // 256 bytes cover flags 0 to 2047; the highest used here, 1584, lies in byte 198.
    fill(kFlags, 256, 0);
    for (uint32_t n : r.flags) set_flag(n);
    poke8(kProgress, r.progress);
    call(r.routine);
    for (uint32_t a = kLists; a < kListsEnd; a += 2) {
      auto it = r.entries.find(a);
      // The cast matches the signed read below; without it the marker would be 61166 and never
      // equal -4370.
      int32_t want = it == r.entries.end() ? int16_t(kKept) : it->second;
      // A mismatch doesn't stop the loop, so one run reports every differing entry. The hex
      // setting persists in the stream, hence the switch to decimal before the progress.
      EXPECT_EQ(peek_s16(a), want) << std::hex << r.routine << " progress " << std::dec
                                   << r.progress << " entry " << std::hex << a;
    }
  }
}

}  // namespace

}  // namespace room_variants_test
