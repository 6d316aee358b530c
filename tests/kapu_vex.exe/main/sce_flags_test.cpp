// Scenario flags: bit layout, the effects linked to set and clear, the
// held-item list, the counter of flags 1338..1340, the new-game seed and the
// saved-game restore, the per-stage reset and the halfword readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/game_harness.h"

namespace sce_flags_test {

namespace {

constexpr uint32_t kSceFlagInitAt = 0x8001D8C0;
constexpr uint32_t kStageFlagsResetAt = 0x8001D928;
constexpr uint32_t kSceFlagTestAt = 0x8001DA58;
constexpr uint32_t kSceFlagOnAt = 0x8001DA8C;
constexpr uint32_t kSceFlagOffAt = 0x8001DCD0;
constexpr uint32_t kScriptReadS16At = 0x8001DD88;
constexpr uint32_t kMemReadS16At = 0x8001DDC0;

// The flag array (flags 0..2047), the held-item list, the equipment bytes
// and the saved image, where the game keeps them.
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kFlagBytes = 256;
// One byte for each entry, holding an item number from 1 to 32; 0 is a free entry. Flag n in
// 1280..1311 stands for item n - 1279. The list starts 4 bytes behind the equipment bytes.
constexpr uint32_t kHeldList = 0x800B5604;
constexpr uint32_t kHeldListBytes = 32;
constexpr uint32_t kEquipment = 0x800B5600;
constexpr uint32_t kSavedFlags = 0x800B6130;

constexpr uint32_t kCounter = 0x800B531C;
constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kRoomHookWork = 0x800989F8;
constexpr uint32_t kScriptReadPtr = 0x80098B60;

class SceFlagsTest : public port_test::GameTest {
 protected:
  void on(int n) { call(kSceFlagOnAt, n); }
  void off(int n) { call(kSceFlagOffAt, n); }
  // Writes the bit without the game's routine, so no linked flag, list entry or counter changes.
  // Flag 1338 is byte 167 and bit 2 from the top, mask 0x20.
  void set_raw(int n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80 >> (n % 8))); }
  // Every set flag, read straight from the array.
  std::vector<int> set_flags() {
    std::vector<int> out;
    // Goes upwards, so the result is sorted and expected lists must be in ascending order too.
    for (int n = 0; n < 2048; ++n)
      if (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) out.push_back(n);
    return out;
  }
  std::vector<uint8_t> held_list() { return bytes(kHeldList, kHeldListBytes); }
};

std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

// Sorts the joined list, because set_flags() reports in ascending order. Duplicates are not
// removed.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

TEST_F(SceFlagsTest, FlagNumbersMapOntoBitsFromTheTopOfEachByte) {
  struct test_case {
    int n;
    uint32_t byte;
    uint32_t bit;
  };
  const test_case cases[] = {
      {0, kFlags, 0x80},          {7, kFlags, 0x01},
      {8, kFlags + 1, 0x80},      {1338, 0x800BE41F, 0x20},
      {2047, 0x800BE477, 0x01},
  };
  for (const test_case& c : cases) {
    fill(kFlags, kFlagBytes, 0);
    on(c.n);
    EXPECT_EQ(peek8(c.byte), c.bit) << "flag " << c.n;
    EXPECT_EQ(call(kSceFlagTestAt, c.n), 1u) << "flag " << c.n;
    // The reverse picture: the other seven bits are set and this one is clear, so a test that
    // looked at the whole byte would fail.
    poke8(c.byte, 0xFF & ~c.bit);
    EXPECT_EQ(call(kSceFlagTestAt, c.n), 0u) << "flag " << c.n;
  }
}

// Each row: flags set beforehand (raw bits), the flag set, every flag set after.
TEST_F(SceFlagsTest, SettingAFlagSetsItsLinkedFlags) {
  struct test_case {
    int n;
    std::vector<int> before;
    std::vector<int> after;
  };
  // The rows sit on both edges of each linked range: 1311 has a twin and 1312 has none, 1347 has
  // one and 1348 has none. Bit 7 is clear in these ranges, so n | 0x80 equals n + 128, as in 1280
  // to 1408. For 1338 the mark ends at 1467 whether or not 1466 was set before.
  const test_case cases[] = {
      {1280, {}, {1280, 1408}},  // held item 1 and its "obtained" twin
      {1311, {}, {1311, 1439}},
      {1320, {}, join(range(1410, 1415), {1320, 1473, 1474})},
      {1338, {1466}, {1338, 1467}},  // one bit moves 1466 -> 1467 -> 1468 -> gone
      {1339, {1467}, {1339, 1468}},
      {1340, {1468}, {1340}},
      {1338, {}, {1338, 1467}},
      {1312, {}, {1312}},
      {1343, {}, {1343}},
      {1344, {}, {1344, 1472}},  // 1344..1347 -> n | 0x80
      {1347, {}, {1347, 1475}},
      {1348, {}, {1348}},
      {1367, {}, {1367}},
      {1368, {}, {1368, 1496}},  // 1368..1407 -> n | 0x80
      {1407, {}, {1407, 1535}},
      {81, {}, {81, 1416, 1417, 1466}},
      {42, {}, {42, 1408, 1409, 1475}},
      {1408, {}, {1408}},
      {1466, {}, {1466}},
      {1536, {}, {1536}},
      {0, {}, {0}},
      {2047, {}, {2047}},
  };
  for (const test_case& c : cases) {
    fill(kFlags, kFlagBytes, 0);
    // Held items also enter the list, so it is emptied for each row; entries left by an earlier
    // row would change where the next one goes.
    fill(kHeldList, kHeldListBytes, 0);
    for (int b : c.before) set_raw(b);
    port_test::guard_bytes around = guard({{kFlags, kFlagBytes}, {kHeldList, kHeldListBytes}});
    on(c.n);
    EXPECT_EQ(set_flags(), c.after) << "Sce_flag_on(" << c.n << ")";
    EXPECT_TRUE(around.intact()) << "Sce_flag_on(" << c.n << ")";
  }
}

TEST_F(SceFlagsTest, ClearingAFlagClearsOnlyItsBit) {
  // Several of these set other flags when they are switched on. Switching them off does not undo
  // that: with all 2048 bits set, exactly one may disappear.
  const int cases[] = {1280, 1338, 1320, 81, 42, 1408, 2047, 0};
  for (int n : cases) {
    fill(kFlags, kFlagBytes, 0xFF);
    off(n);
    std::vector<int> expected = range(0, 2047);
    expected.erase(std::find(expected.begin(), expected.end(), n));
    EXPECT_EQ(set_flags(), expected) << "Sce_flag_off(" << n << ")";
  }
}

TEST_F(SceFlagsTest, ItemsGainedFillTheFirstHoleOfTheHeldList) {
  on(1279 + 3);
  on(1279 + 5);
  on(1279 + 7);
  off(1279 + 5);
  // The list was 3, 5, 7 and became 3, 0, 7 when item 5 was cleared. Item 9 takes the hole at
  // index 1 and is not appended behind 7.
  on(1279 + 9);
  std::vector<uint8_t> expected(kHeldListBytes, 0);
  expected[0] = 3;
  expected[1] = 9;
  expected[2] = 7;
  EXPECT_EQ(held_list(), expected);
  EXPECT_EQ(call(kSceFlagTestAt, 1279 + 5), 0u);
  EXPECT_EQ(call(kSceFlagTestAt, 1407 + 5), 1u) << "the obtained flag stays";
}

TEST_F(SceFlagsTest, AFullHeldListStaysAsItIsButTheFlagsAreSet) {
  // Fills the list with 1 to 32, leaving no 0 that could pass for a free entry.
  for (uint32_t i = 0; i < kHeldListBytes; ++i) poke8(kHeldList + i, 1 + i % 32);
  std::vector<uint8_t> list = held_list();
  // Zero guards: a search that runs past the list's end would take the byte
  // after it for a free entry.
  port_test::guard_bytes around = guard({{kHeldList, kHeldListBytes}}, 4, 0x00);
  on(1290);
  EXPECT_EQ(held_list(), list);
  EXPECT_TRUE(around.intact()) << "nothing past the list's end";
  // The list has no room for item 11, yet its flag 1290 and the obtained flag 1418 are set as
  // usual.
  EXPECT_EQ(set_flags(), (std::vector<int>{1290, 1418}));
}

TEST_F(SceFlagsTest, ClearingAHeldItemEmptiesItsFirstListByteAndFirstEquipmentByte) {
  // Item 6 is in the list twice and in the equipment twice, to show that one clear removes a
  // single copy from each, the first.
  const uint8_t list[] = {6, 2, 6, 0};
  for (uint32_t i = 0; i < sizeof list; ++i) poke8(kHeldList + i, list[i]);
  poke8(kEquipment + 0, 1);
  poke8(kEquipment + 1, 6);
  poke8(kEquipment + 2, 6);
  off(1285);  // item 6
  EXPECT_EQ(bytes(kHeldList, 4), (std::vector<uint8_t>{0, 2, 6, 0}));
  EXPECT_EQ(bytes(kEquipment, 3), (std::vector<uint8_t>{1, 0, 6}));
  // Flags outside the held range leave the list and the equipment alone.
  off(1408 + 5);
  // 1413 and 1317 have the same low five bits as 1285, so they would hit item 6 again if the
  // routine masked the number without checking its range.
  off(1312 + 5);
  EXPECT_EQ(bytes(kHeldList, 4), (std::vector<uint8_t>{0, 2, 6, 0}));
  EXPECT_EQ(bytes(kEquipment, 3), (std::vector<uint8_t>{1, 0, 6}));
}

TEST_F(SceFlagsTest, TheCounterCountsFlags1338To1340OnceItIsNonzero) {
  struct test_case {
    uint32_t counter_before;
    std::vector<int> before;
    int n;
    uint32_t counter_after;
  };
  // The new value is the number of flags set among 1338..1340, counted after the flag is set, and
  // not the old value plus one: 1 becomes 3 when all three are set, and 7 falls to 1 when 1339 is
  // alone.
  const test_case cases[] = {
      {0, {1339, 1340}, 1338, 0},  // a zero counter is left alone
      {1, {1339, 1340}, 1338, 3},
      {7, {}, 1339, 1},
      {2, {1338}, 1340, 2},
      {9, {1338, 1339, 1340}, 1341, 9},  // only 1338..1340 update it
      {9, {1338, 1339, 1340}, 1337, 9},
  };
  for (const test_case& c : cases) {
    fill(kFlags, kFlagBytes, 0);
    for (int b : c.before) set_raw(b);
    poke8(kCounter, c.counter_before);
    on(c.n);
    EXPECT_EQ(peek8(kCounter), c.counter_after) << "Sce_flag_on(" << c.n << ")";
  }
}

TEST_F(SceFlagsTest, Flags1338To1340MoveOneMarkThrough1466To1468) {
  // Flag 81 puts the mark on 1466. From there each step starts from what the previous call left,
  // unlike the table above, which prepares every state by hand.
  on(81);
  EXPECT_EQ(call(kSceFlagTestAt, 1466), 1u);
  const struct {
    int n;
    uint32_t m1466, m1467, m1468;
  } steps[] = {{1338, 0, 1, 0}, {1339, 0, 0, 1}, {1340, 0, 0, 0}};
  for (const auto& s : steps) {
    on(s.n);
    EXPECT_EQ(call(kSceFlagTestAt, 1466), s.m1466) << s.n;
    EXPECT_EQ(call(kSceFlagTestAt, 1467), s.m1467) << s.n;
    EXPECT_EQ(call(kSceFlagTestAt, 1468), s.m1468) << s.n;
  }
}

TEST_F(SceFlagsTest, ANewGameStartsWithItsSeedFlags) {
  // All bits are set first, so the seed can only match if the old flags are cleared. The extra
  // byte behind the array must survive.
  fill(kFlags, kFlagBytes + 1, 0xFF);
  fill(kSavedFlags, kFlagBytes, 0x11);
  fill(kHeldList, kHeldListBytes, 0);
  port_test::guard_bytes around =
      guard({{kFlags, kFlagBytes}, {kHeldList, kHeldListBytes}}, 16, 0xFF);
  call(kSceFlagInitAt, 0);
  EXPECT_TRUE(around.intact());
  // 1418..1423 are the obtained twins of 1290..1295, which are not set themselves: the new game
  // knows these items as obtained without holding them.
  EXPECT_EQ(set_flags(), join(range(1418, 1423), {1216, 1443, 1444, 1472}));
  EXPECT_EQ(peek8(kFlags + kFlagBytes), 0xFFu) << "the byte after the array";
  EXPECT_EQ(bytes(kSavedFlags, kFlagBytes), std::vector<uint8_t>(256, 0x11));
}

TEST_F(SceFlagsTest, AContinuedGameTakesTheSavedFlags) {
  // Any nonzero argument means restore. 0x100 has a zero low byte and would be taken for a new
  // game if only that byte were tested.
  for (uint32_t restore : {1u, 0x100u, 0xFFFFFFFFu}) {
    import_calls.clear();
    // Steps of 7 give 256 different byte values, so a block copied to the wrong place shows.
    // Adding the argument changes the pattern for each pass.
    for (uint32_t i = 0; i < kFlagBytes; ++i) poke8(kSavedFlags + i, i * 7 + restore);
    fill(kFlags, kFlagBytes + 1, 0xEE);
    call(kSceFlagInitAt, restore);
    EXPECT_EQ(bytes(kFlags, kFlagBytes), bytes(kSavedFlags, kFlagBytes));
    EXPECT_EQ(peek8(kFlags + kFlagBytes), 0xEEu);
    // Eight 32-byte blocks through the executable's block copy.
    ASSERT_EQ(import_calls.size(), 1u);
    EXPECT_EQ(import_calls[0].name, "func_800176DC");
    EXPECT_EQ(import_calls[0].args[0], kSavedFlags);
    EXPECT_EQ(import_calls[0].args[1], kFlags);
    // The count is in blocks: 8 * 32 = 256 bytes, the whole flag array.
    EXPECT_EQ(import_calls[0].args[2], 8u);
  }
}

TEST_F(SceFlagsTest, StageResetClearsTheStageLocalFlagsUnlessKept) {
  for (uint32_t keep : {0u, 1u}) {
    fill(kFlags, kFlagBytes + 1, 0xFF);
    poke32(kEventState, 0x0305);
    // One byte more than the 12 that are cleared, to catch a clear that runs too far.
    fill(kRoomHookWork, 13, 0x5A);
    port_test::guard_bytes around =
        guard({{kEventState, 4}, {kRoomHookWork, 12}}, 8, 0x5A);
    call(kStageFlagsResetAt, keep);
    EXPECT_TRUE(around.intact());
    std::vector<uint8_t> flags = bytes(kFlags, kFlagBytes + 1);
    for (uint32_t i = 0; i <= kFlagBytes; ++i) {
      // Bytes 192 to 255 hold flags 1536 to 2047, the stage-local ones. The loop also visits byte
      // 256, behind the array, which must keep its 0xFF. The argument protects the flags alone:
      // the event state and the hook work are cleared in both passes.
      bool cleared = keep == 0 && i >= 192 && i < 256;
      EXPECT_EQ(flags[i], cleared ? 0 : 0xFF) << "keep " << keep << " byte " << i;
    }
    EXPECT_EQ(peek32(kEventState), 0u);
    EXPECT_EQ(bytes(kRoomHookWork, 13),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A}));
  }
}

TEST_F(SceFlagsTest, HalfwordReadersAssembleSignedLittleEndianValues) {
  const uint8_t data[] = {0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80};
  // The address is odd on purpose. A halfword load there raises an address error on this
  // processor, so the readers have to put the value together from single bytes.
  for (uint32_t i = 0; i < sizeof data; ++i) poke8(0x80120001 + i, data[i]);

  EXPECT_EQ(call(kMemReadS16At, 0x80120001), 0x1234u);
  // The bytes FE FF form 0xFFFE, and the sign is extended to the full register: 0xFFFFFFFE.
  EXPECT_EQ(call(kMemReadS16At, 0x80120003), uint32_t(-2));
  EXPECT_EQ(call(kMemReadS16At, 0x80120005), uint32_t(-32768));

  poke32(kScriptReadPtr, 0x80120001);
  EXPECT_EQ(call(kScriptReadS16At), 0x1234u);
  EXPECT_EQ(call(kScriptReadS16At), uint32_t(-2));
  EXPECT_EQ(call(kScriptReadS16At), uint32_t(-32768));
  // Each script read moves the pointer on by 2, so three reads go from 0x80120001 to 0x80120007.
  EXPECT_EQ(peek32(kScriptReadPtr), 0x80120007u);
}

}  // namespace

}  // namespace sce_flags_test
