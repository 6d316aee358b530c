// Part list services: the weapon's stat levels from the fitted parts, the
// sorts of the owned-part list and the exchange of two entries.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace part_list_test {

namespace {

// Checks the part routines by writing stat rows and part numbers into game memory, calling a
// routine and comparing the bytes it leaves. Part numbers index the stat rows, and 0 stands for an
// empty place in both the slots and the owned list. The level update and the sorts take no
// arguments and work on fixed addresses, while the swap is given the work whose list it changes.
constexpr uint32_t kPartRows = 0x8008FE5C;
constexpr uint32_t kOwnedParts = 0x800B5604;
constexpr uint32_t kPartSlots = 0x800B5600;
constexpr uint32_t kLevels = 0x800B56AC;
constexpr uint32_t kThirdSlotFlagByte = 0x800BE41C;  // flag 1318
constexpr uint32_t kThirdSlotFlagBit = 0x02;

constexpr uint32_t kStatsUpdateAt = 0x80061320;
constexpr uint32_t kSortAt[] = {0x80060F84, 0x80061064, 0x80061144, 0x80061224};
constexpr uint32_t kSwapAt = 0x80061304;

class PartListTest : public port_test::GameTest {
 protected:
  // Rows lie 8 bytes apart and hold signed stats, so a negative value is stored as its two's
  // complement byte.
  void row(uint32_t part, std::vector<int8_t> stats) {
    for (uint32_t j = 0; j < stats.size(); ++j) poke8(kPartRows + 8 * part + j, uint8_t(stats[j]));
  }
};

TEST_F(PartListTest, FittedPartsSetTheLevelsCappedAtSeven) {
  row(1, {5, 1, -2, 0});
  row(2, {4, 1, 1, 0});
  row(3, {0, 0, 0, 9});
  struct r {
    const char* name;
    std::vector<uint8_t> slots;
    bool third;
    std::vector<uint8_t> levels;
  };
  // The cap works at the top end: 5 + 4 is cut from 9 to 7, while -2 + 1 stays -1 and is stored as
  // 0xFF.
  const r rows[] = {
      {"5 + 4 gives 7", {1, 2, 0}, false, {7, 2, 0xFF, 0}},
      {"third slot locked", {1, 0, 3}, false, {5, 1, 0xFE, 0}},
      {"third slot open", {1, 0, 3}, true, {5, 1, 0xFE, 7}},
      {"empty slots", {0, 0, 0}, true, {0, 0, 0, 0}},
  };
  for (const r& x : rows) {
    SCOPED_TRACE(x.name);
    for (uint32_t s = 0; s < 3; ++s) poke8(kPartSlots + s, x.slots[s]);
    poke8(kThirdSlotFlagByte, x.third ? kThirdSlotFlagBit : 0);
    // Stale levels of 3 show that the routine rebuilds all four bytes; the empty slots must bring
    // them down to 0.
    poke32(kLevels, 0x03030303);
    port_test::guard_bytes g = guard({{kLevels, 4}});
    call(kStatsUpdateAt);
    EXPECT_EQ(bytes(kLevels, 4), x.levels);
    EXPECT_TRUE(g.intact());
  }
}

TEST_F(PartListTest, SortsPutPartsInDescendingOrderStablyAndEmptiesLast) {
  row(1, {3, 0, 1, 0});
  row(2, {5, 0, 4, -1});
  row(3, {3, 0, -2, 2});
  row(4, {-1, 0, 4, 2});
  struct r {
    const char* name;
    uint32_t stat;
    std::vector<uint8_t> before, after;
  };
  // Part 4 has -1 in stat 0 and still goes ahead of the gaps, so an empty entry does not sort as a
  // part with value 0.
  const r rows[] = {
      {"stat 0 with gaps", 0, {0, 1, 0, 2, 3, 0, 4}, {2, 1, 3, 4, 0, 0, 0}},
      {"stat 3, equal keys keep their order", 3, {4, 3, 1, 2}, {4, 3, 1, 2}},
      {"stat 3 from reversed", 3, {2, 1, 3, 4}, {3, 4, 1, 2}},
      {"stat 2, signed, equal keys in order", 2, {0, 3, 1, 4, 2}, {4, 2, 1, 3}},
      {"empty list", 1, {}, {}},
  };
  for (const r& x : rows) {
    SCOPED_TRACE(x.name);
    fill(kOwnedParts, 32, 0);
    for (uint32_t i = 0; i < x.before.size(); ++i) poke8(kOwnedParts + i, x.before[i]);
    port_test::guard_bytes g = guard({{kOwnedParts, 32}});
    call(kSortAt[x.stat]);
    std::vector<uint8_t> expected = x.after;
    expected.resize(32, 0);
    EXPECT_EQ(bytes(kOwnedParts, 32), expected);
    EXPECT_TRUE(g.intact());
  }
}

TEST_F(PartListTest, SwapExchangesTwoEntriesOfAWorksList) {
  constexpr uint32_t kWork = 0x80140000;
  // Entry i holds i + 1, so the exchange of 2 and 30 must leave 31 and 3 there, and the untouched
  // entry 3 keeps its 4.
  for (uint32_t i = 0; i < 32; ++i) poke8(kWork + 1108 + i, i + 1);
  call(kSwapAt, kWork, 2, 30);
  EXPECT_EQ(peek8(kWork + 1108 + 2), 31u);
  EXPECT_EQ(peek8(kWork + 1108 + 30), 3u);
  EXPECT_EQ(peek8(kWork + 1108 + 3), 4u);
}

}  // namespace

}  // namespace part_list_test
