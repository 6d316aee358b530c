// The event cast and spawn groups: spawning from spawn records into the
// cast table (pool kinds, fields, a full pool), spawning outside the cast,
// group spawns, and dismissing group members by pool.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace event_cast_test {

namespace {

// Follows works from spawn records into the cast table, on into the group's member table, and out
// again by dismissal. A spawn takes a slot from the pool that the record's kind names, fills the
// work and stores its address in the cast entry. A group spawn then copies the cast entry to the
// member of the same index and sets its mask bit. Dismissal goes by the mask: it clears the bit
// and, depending on the work's pool and class, releases the work, calls its class routine or
// leaves it alone.
constexpr uint32_t kGroupClearAt = 0x8001DEE4;
constexpr uint32_t kGroupSpawnAt = 0x8001DF10;
constexpr uint32_t kGroupAddOneAt = 0x8001DFEC;
constexpr uint32_t kDismissAllAt = 0x8001E068;
constexpr uint32_t kDismissOneAt = 0x8001E20C;
constexpr uint32_t kCastAllocAt = 0x8001E968;
constexpr uint32_t kSpawnAt = 0x8001EAE8;
constexpr uint32_t kSpawnOutsideAt = 0x8001EB98;

constexpr uint32_t kEvCast = 0x800C4C48 + 36;
constexpr uint32_t kMembers = 0x800ACD40;
// Member i has bit 0x80000000 >> i, so member 0 is the top bit.
constexpr uint32_t kMask = 0x800988E8;

// Pools: first work, allocation mask, pending-release mask.
constexpr uint32_t kWork960 = 0x8009F108, kAlloc960 = 0x800987E8, kPending960 = 0x8009880C;
constexpr uint32_t kWork1444 = 0x800C3580;
constexpr uint32_t kWork268 = 0x8009CF88;
constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kWork72 = 0x800A3B40;

// Stage class tables (scratchpad words).
constexpr uint32_t kClasses960 = 0x1F800058, kClasses1444 = 0x1F80005C;
constexpr uint32_t kClasses268 = 0x1F800060, kClasses80 = 0x1F80006C;

constexpr uint32_t kRec = 0x80120000;
constexpr uint32_t kList = 0x80120800;
constexpr uint32_t kTables = 0x80121000;

// Holds the values only; put_rec() lays them out as the 20-byte record the routines read, so the
// field order and padding here don't matter.
struct spawn_rec {
  uint8_t cast, cls, routine, kind, subtype;
  uint32_t param;
  int16_t x, y, z, heading;
};

class EventCastTest : public port_test::GameTest {
 protected:
  void put_rec(uint32_t a, const spawn_rec& r) {
    // The 0xEE fill would show up in the work if the routine read the gap.
    fill(a, 20, 0xEE);  // bytes +5..+7 are not read
    poke8(a + 0, r.cast);
    poke8(a + 1, r.cls);
    poke8(a + 2, r.routine);
    poke8(a + 3, r.kind);
    poke8(a + 4, r.subtype);
    poke32(a + 8, r.param);
    poke16(a + 12, uint16_t(r.x));
    poke16(a + 14, uint16_t(r.y));
    poke16(a + 16, uint16_t(r.z));
    poke16(a + 18, uint16_t(r.heading));
  }
  // A work standing in a group member's place: its slot id and class.
  uint32_t member(uint32_t i, uint32_t work, uint32_t slot_id, uint32_t cls, uint32_t routine = 0) {
    poke8(work + 1, slot_id);
    poke8(work + 2, cls);
    poke8(work + 4, routine);
    poke32(kMembers + 4 * i, work);
    poke32(kMask, peek32(kMask) | (0x80000000u >> i));
    return work;
  }
  // Flattens the calls to address and first argument in turn, so that one comparison checks the
  // routines, their works and their order.
  std::vector<uint32_t> called() {
    std::vector<uint32_t> out;
    for (const auto& c : address_calls) {
      out.push_back(c.address);
      out.push_back(c.args[0]);
    }
    return out;
  }
};

// ---- spawning --------------------------------------------------------------------

TEST_F(EventCastTest, OnlyTheFourStagePoolKindsSpawn) {
  struct test_case {
    uint32_t kind;
    uint32_t work;  // 0: nothing spawned
  };
  // The kind must match exactly: 33 spawns nothing although 32 does, and 128 is refused too.
  const test_case cases[] = {
      {32, kWork960}, {64, kWork1444}, {96, kWork268}, {224, kWork80},
      {33, 0},        {128, 0},        {0, 0},         {16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    put_rec(kRec, {3, 1, 0, uint8_t(c.kind), 0, 0, 0, 0, 0, 0});
    // A marker in the entry shows that a spawn which yields nothing returns 0 and leaves the entry
    // alone.
    poke32(kEvCast + 12, 0x11111111);
    EXPECT_EQ(call(kSpawnAt, kRec), c.work);
    EXPECT_EQ(peek32(kEvCast + 12), c.work != 0 ? c.work : 0x11111111u);
  }
  // Nothing was taken from the 72-byte pool.
  EXPECT_EQ(peek32(0x80098838), 0u);
}

TEST_F(EventCastTest, A268ByteMemberTakesTheRecordsFields) {
  put_rec(kRec, {4, 7, 3, 96, 9, 0x12345678, 100, -20, 300, 1024});
  ASSERT_EQ(call(kSpawnAt, kRec), kWork268);
  const uint32_t w = kWork268;
  EXPECT_EQ(peek8(w + 0), 1u);
  EXPECT_EQ(peek8(w + 2), 7u);
  EXPECT_EQ(peek8(w + 3), 9u);
  EXPECT_EQ(peek8(w + 4), 3u);
  // The byte is 0x03 with the keep bit 0x20 added.
  EXPECT_EQ(peek8(w + 6), 0x23u);  // a fresh work's 3 and the keep bit
  EXPECT_EQ(peek32(w + 12), 0x12345678u);
  EXPECT_EQ(peek_s16(w + 20), 100);
  EXPECT_EQ(peek_s16(w + 22), -20);
  EXPECT_EQ(peek_s16(w + 24), 300);
  // The position is stored twice, as halfwords from +20 and as fixed-point words from +28, where
  // -20 becomes 0xFFEC0000.
  EXPECT_EQ(words(w + 28, 3), (std::vector<uint32_t>{100u << 16, 0xFFEC0000u, 300u << 16}));
  EXPECT_EQ(peek_s16(w + 84), 0);
  // The heading is the middle one of three halfwords from +84; the other two are set to 0.
  EXPECT_EQ(peek_s16(w + 86), 1024);
  EXPECT_EQ(peek_s16(w + 88), 0);
  EXPECT_EQ(peek32(kEvCast + 16), w);
}

TEST_F(EventCastTest, An80ByteMemberKeepsItsPositionInTheSecondBlock) {
  put_rec(kRec, {1, 5, 2, 224, 6, 77, -7, 8, -9, 512});
  ASSERT_EQ(call(kSpawnAt, kRec), kWork80);
  // Four halfwords, low half first: x -7 is 0xFFF9, y 8, z -9 is 0xFFF7 and the heading 512 is
  // 0x0200.
  EXPECT_EQ(words(kWork80 + 56, 2), (std::vector<uint32_t>{0x0008FFF9u, 0x0200FFF7u}));
  EXPECT_EQ(words(kWork80 + 20, 3), (std::vector<uint32_t>{0, 0, 0}));  // not the header's
  EXPECT_EQ(peek8(kWork80 + 2), 5u);
  EXPECT_EQ(peek8(kWork80 + 3), 6u);
  EXPECT_EQ(peek8(kWork80 + 4), 2u);
  EXPECT_EQ(peek32(kWork80 + 12), 77u);
  EXPECT_EQ(peek32(kEvCast + 4), kWork80);
}

TEST_F(EventCastTest, AFullPoolSpawnsNothingAndLeavesTheCast) {
  // All 16 slots of the pool are marked as in use, so neither the allocation nor the spawn can get
  // a work.
  poke32(kAlloc960, 0xFFFF0000);
  poke32(kEvCast, 0x22222222);
  EXPECT_EQ(call(kCastAllocAt, 0, 1, 32, kRec), 0u);
  put_rec(kRec, {0, 1, 0, 32, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(call(kSpawnAt, kRec), 0u);
  EXPECT_EQ(peek32(kEvCast), 0x22222222u);
}

TEST_F(EventCastTest, TheAllocationAloneLeavesSubtypeRoutineAndParameter) {
  put_rec(kRec, {2, 9, 4, 32, 5, 0xABCD, 1, 2, 3, 4});
  // The allocation takes the index, class and kind as arguments and a pointer to the position at
  // +12, not to the record. It therefore can't see the record's subtype, routine or parameter, and
  // a caller has to set them itself.
  ASSERT_EQ(call(kCastAllocAt, 2, 9, 32, kRec + 12), kWork960);
  EXPECT_EQ(peek8(kWork960 + 2), 9u);
  EXPECT_EQ(peek8(kWork960 + 3), 0u);
  EXPECT_EQ(peek8(kWork960 + 4), 0u);
  EXPECT_EQ(peek32(kWork960 + 12), 0u);
  EXPECT_EQ(peek_s16(kWork960 + 86), 4);
  EXPECT_EQ(peek32(kEvCast + 8), kWork960);
}

TEST_F(EventCastTest, SpawningOutsideTheCastKeepsTheEntryAndDropsTheKeepBit) {
  put_rec(kRec, {6, 1, 0, 96, 0, 0, 0, 0, 0, 0});
  poke32(kEvCast + 24, 0x33333333);
  EXPECT_EQ(call(kSpawnOutsideAt, kRec), kWork268);
  // The new work is reached through the return value alone, since the cast entry still holds what
  // it held before.
  EXPECT_EQ(peek32(kEvCast + 24), 0x33333333u);
  EXPECT_EQ(peek8(kWork268 + 6), 0x03u);
  // Nothing spawned: still the entry as it was.
  put_rec(kRec, {6, 1, 0, 128, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(call(kSpawnOutsideAt, kRec), 0u);
  EXPECT_EQ(peek32(kEvCast + 24), 0x33333333u);
}

// ---- groups ------------------------------------------------------------------------

TEST_F(EventCastTest, AGroupSpawnEntersEveryMemberWithoutTheKeepBit) {
  put_rec(kRec + 0, {0, 1, 0, 96, 0, 0, 0, 0, 0, 0});
  put_rec(kRec + 20, {2, 1, 0, 33, 0, 0, 0, 0, 0, 0});  // spawns nothing
  put_rec(kRec + 40, {5, 1, 0, 32, 0, 0, 0, 0, 0, 0});
  // A list is a count and a pointer to records 20 bytes apart.
  put_words(kList, {3, kRec});
  // Only members 0, 2 and 5 and the mask may be written; a write to a neighbouring entry would
  // break the guard.
  auto g = guard({{kMembers, 4}, {kMembers + 8, 4}, {kMembers + 20, 4}, {kMask, 4}}, 16, 0x5A);
  call(kGroupSpawnAt, kList);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(peek32(kMask), 0x84000000u);  // members 0 and 5
  EXPECT_EQ(peek32(kMembers + 8), 0u);
  EXPECT_EQ(peek32(kMembers), kWork268);
  EXPECT_EQ(peek32(kMembers + 20), kWork960);
  EXPECT_EQ(peek8(kWork268 + 6), 0x03u);
  EXPECT_EQ(peek8(kWork960 + 6), 0x03u);
  // Cast entry 2 held 0: its member entry is 0 and gets no bit. An empty
  // list does nothing.
  poke32(kMask, 0);
  put_words(kList, {0, kRec});
  call(kGroupSpawnAt, kList);
  EXPECT_EQ(peek32(kMask), 0u);
}

TEST_F(EventCastTest, AFailedGroupSpawnTakesTheCastEntrysEarlierWork) {
  put_rec(kRec, {2, 1, 0, 33, 0, 0, 0, 0, 0, 0});
  // The entry already holds the work in slot 1 of the pool. The group spawn reads the entry after
  // the attempt without regard to its result, so this earlier work becomes member 2 and loses its
  // keep bit.
  poke32(kEvCast + 8, kWork268 + 268);
  poke8(kWork268 + 268 + 6, 0x23);
  put_words(kList, {1, kRec});
  call(kGroupSpawnAt, kList);
  EXPECT_EQ(peek32(kMembers + 8), kWork268 + 268);
  EXPECT_EQ(peek32(kMask), 0x20000000u);
  EXPECT_EQ(peek8(kWork268 + 268 + 6), 0x03u);
}

TEST_F(EventCastTest, AddingOneMemberKeepsTheKeepBit) {
  put_rec(kRec + 0, {0, 1, 0, 96, 0, 0, 0, 0, 0, 0});
  // Index 31 is the last member: its entry is at 4 * 31 = 124 and its bit is the lowest one.
  put_rec(kRec + 20, {31, 1, 0, 224, 0, 0, 0, 0, 0, 0});
  put_words(kList, {2, kRec});
  call(kGroupAddOneAt, kList, 1);
  EXPECT_EQ(peek32(kMask), 0x00000001u);
  EXPECT_EQ(peek32(kMembers + 124), kWork80);
  // Adding a single member leaves the keep bit set, whereas the group spawn removes it.
  EXPECT_EQ(peek8(kWork80 + 6), 0x23u);
  EXPECT_EQ(peek32(kMembers), 0u);  // record 0 was not spawned
}

TEST_F(EventCastTest, AnIndexAbove31TakesTheMaskBitOfItsIndexModulo32) {
  // Cast index 33: the cast and member words lie past their tables, the
  // mask bit is member 1's.
  put_rec(kRec, {33, 1, 0, 96, 0, 0, 0, 0, 0, 0});
  put_words(kList, {1, kRec});
  call(kGroupAddOneAt, kList, 0);
  EXPECT_EQ(peek32(kEvCast + 4 * 33), kWork268);
  EXPECT_EQ(peek32(kMembers + 4 * 33), kWork268);
  EXPECT_EQ(peek32(kMembers + 4 * 1), 0u);
  // 33 modulo 32 is 1, and 0x80000000 >> 1 is 0x40000000.
  EXPECT_EQ(peek32(kMask), 0x40000000u);
  // Dismissing index 33 tests and clears that bit and reaches the work.
  poke8(kWork268 + 1, 96);
  poke32(kClasses268, kTables);
  poke32(kTables + 4, 0x80130000);  // class 1
  call(kDismissOneAt, 33);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80130000, kWork268}));
  EXPECT_EQ(peek32(kMask), 0u);
}

TEST_F(EventCastTest, ClearingTheGroupEmptiesMaskAndTable) {
  fill(kMembers, 128, 0x55);
  poke32(kMask, 0xFFFFFFFF);
  // The table is 32 entries of four bytes; the guards catch clearing beyond it.
  auto g = guard({{kMembers, 128}, {kMask, 4}}, 16, 0x66);
  call(kGroupClearAt);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(bytes(kMembers, 128), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(peek32(kMask), 0u);
}

// ---- dismissing ---------------------------------------------------------------------

TEST_F(EventCastTest, DismissingAllReleasesClass16AndCallsTheOthersRoutineOnce) {
  const uint32_t w5 = kWork960 + 960 * 5;
  const uint32_t w6 = kWork268 + 268 * 2;
  poke32(kAlloc960, 0xFC000000);  // slots 0..5 in use
  // The slot id is the pool's kind plus the slot: 32 + 5 = 37 here and 96 + 2 = 98 below.
  member(5, w5, 37, 16);
  member(6, w6, 98, 3);
  poke8(w5 + 0, 3);
  poke32(kClasses268, kTables);
  poke32(kTables + 12, 0x80130000);
  call(kDismissAllAt);
  // Class 16 is released by marking slot 5 as pending, 0x80000000 >> 5, and no routine is called
  // for it.
  EXPECT_EQ(peek32(kPending960), 0x04000000u);
  EXPECT_EQ(peek8(w5 + 0), 0u);
  EXPECT_EQ(peek8(w5 + 8), 0u);
  // A work of another class gets 2 at +8, and its class routine is called with the work as
  // argument.
  EXPECT_EQ(peek8(w6 + 8), 2u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80130000, w6}));
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(peek32(kMembers + 20), w5);  // the table keeps the last works
}

TEST_F(EventCastTest, EachPoolFindsItsLeaveRoutineItsOwnWay) {
  struct test_case {
    uint32_t work, slot_id, cls, routine;
    uint32_t table_word;
    bool two_levels;
  };
  // The 960- and 1444-byte pools look up twice: class 4 leads to a table, and routine 2 picks the
  // word at +8 in it, 0x80130080. In the 268- and 80-byte pools the class entry is the routine
  // itself, 0x80130040, and the work's routine number is not used.
  const test_case cases[] = {
      {kWork960 + 960, 33, 4, 2, kClasses960, true},
      {kWork1444 + 1444, 65, 4, 2, kClasses1444, true},
      {kWork268 + 268, 97, 4, 2, kClasses268, false},
      {kWork80 + 80, 225, 4, 2, kClasses80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot_id);
    address_calls.clear();
    // Clears all the class table words, so a lookup through another pool's table would find 0
    // instead of the routine from an earlier case.
    fill(0x1F800058, 24, 0);
    poke32(c.table_word, kTables);
    // Class 4's entry: the routine itself, or a table of routines by index.
    poke32(kTables + 16, c.two_levels ? kTables + 0x100 : 0x80130040);
    poke32(kTables + 0x100 + 8, 0x80130080);
    member(9, c.work, c.slot_id, c.cls, c.routine);
    call(kDismissOneAt, 9);
    EXPECT_EQ(peek8(c.work + 8), 2u);
    EXPECT_EQ(called(), (std::vector<uint32_t>{c.two_levels ? 0x80130080u : 0x80130040u, c.work}));
    EXPECT_EQ(peek32(kMask), 0u);
  }
}

TEST_F(EventCastTest, OtherPoolsOnlyLoseTheirBit) {
  member(3, kWork72, 128, 4);
  member(4, kWork72 + 72, 191, 4);
  poke8(kWork72 + 8, 7);
  call(kDismissOneAt, 3);
  // Member 4's bit is what remains; only member 3 was dismissed.
  EXPECT_EQ(peek32(kMask), 0x08000000u);
  EXPECT_EQ(peek8(kWork72 + 8), 7u);
  EXPECT_TRUE(address_calls.empty());
  // An index whose bit is clear does nothing, though its entry holds a work.
  member(3, kWork268, 96, 1);
  // The helper has just set member 3's bit again, so the mask is put back to member 4 alone.
  poke32(kMask, 0x08000000);
  call(kDismissOneAt, 3);
  EXPECT_EQ(peek8(kWork268 + 8), 0u);
  EXPECT_EQ(peek32(kMask), 0x08000000u);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(EventCastTest, ARoutineMayAddMembersForThisPassOrTheNext) {
  poke32(kClasses268, kTables);
  poke32(kTables + 4, 0x80130000);  // class 1
  member(1, kWork268, 96, 1);
  member(3, kWork268 + 268, 97, 1);
  poke32(kMask, 0x40000000);  // only member 1 to begin with
  int calls = 0;
  by_address = [&](const port_test::address_call&) {
    // Member 1's routine adds members 0 and 3.
    if (calls++ == 0) poke32(kMask, peek32(kMask) | 0x90000000);
    return 0u;
  };
  call(kDismissAllAt);
  // The pass goes up through the indices and sees mask changes on the way: member 3 lies ahead of
  // member 1 and is still dismissed, while member 0 has already been passed.
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80130000, kWork268, 0x80130000, kWork268 + 268}));
  EXPECT_EQ(peek32(kMask), 0x80000000u);  // member 0 waits for the next call
}

}  // namespace

}  // namespace event_cast_test
