// The stage 17 module as the game finds it: its private block in its
// region, its entries inside the overlay's code, once each.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace module_test {

using st17_fixture::St17Test;

// The block is read as three runs without a gap: 26 halfwords up to +0x34, 4 words up to +0x44 and
// 20 halfwords up to +0x6C, which is 108 bytes. A value added to one run shifts the offsets of
// those behind it.
TEST_F(St17Test, PrivateBlockHoldsFormationTablesScalePointsAndSigns) {
  std::vector<int16_t> halves;
  // The cast restores the sign before the comparison: a stored 0xFFFC has to compare as -4.
  for (uint32_t i = 0; i < 26; ++i) halves.push_back(int16_t(peek16(0x80980000 + 2 * i)));
  EXPECT_EQ(halves, (std::vector<int16_t>{0, 8, 8, 16, 16,               // rise delays
                                          16, 8, 8, 0, 0,                // holds
                                          2048, 2560, 2560, 3072, 3072,  // approach z
                                          0, 4, -4, 8, -8,               // spread x
                                          0, 0, 4, 4, 8,                 // spread z
                                          0}));                          // the zero pair
  // Halfword 25 of the run above (2 * 25 = 0x32), the last before the words.
  EXPECT_EQ(peek16(0x80980032), 0u);
  EXPECT_EQ(words(0x80980034, 4), (std::vector<uint32_t>{4096, 4096, 4096, 0}));
  std::vector<int16_t> rest;
  for (uint32_t i = 0; i < 20; ++i) rest.push_back(int16_t(peek16(0x80980044 + 2 * i)));
  EXPECT_EQ(rest, (std::vector<int16_t>{-14000, -9000, 4000, 0, 0, -8000, 0, 0, -4000, -8000, 0,
                                        0, 1, 0, -1, -1, -1, 0, -1, 1}));
  module_instance* inst = overlay(&q5_st17::kModule);
  // Fatal, because the next line reads through the pointer.
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x8098006Cu) << "the globals lie past the 108 bytes";
}

TEST_F(St17Test, EntriesLieInTheOverlaysCodeOnceEach) {
  const port::fn_entry* rows = q5_st17::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st17::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    // The end is exclusive; the start is itself an entry, the first of the head's below.
    EXPECT_TRUE(a >= 0x8010052C && a < 0x80122B08) << std::hex << a;
    // A repeated address fails here, at the insert; the set's count further down can only show
    // presence.
    EXPECT_TRUE(seen.insert(a).second) << std::hex << a;
  }
  // The head's entries.
  for (uint32_t a : {0x8010052Cu, 0x8010059Cu, 0x80100704u, 0x8010070Cu, 0x80100760u, 0x80100768u,
                     0x80100770u, 0x80100778u, 0x80100828u, 0x8010093Cu})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
}

}  // namespace module_test
