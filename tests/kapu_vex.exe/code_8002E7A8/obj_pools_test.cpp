// Object work pools: allocation order and full pools, the fresh state of a
// new work, release pending until the commit, the two halves of the 72-byte
// pool, taking a given slot of the 80-byte pool, and the reset of all pools.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/support/game_harness.h"

namespace obj_pools_test {

using namespace kapu;

namespace {

// The pools as the game lays them out: records of `size` bytes from `base`,
// the allocation and pending-release masks, and the slot id of record 0.
struct pool_layout {
  // The masks are guest addresses of 32-bit words in which the top bit is slot 0. A pool of more
  // than 32 records goes on in the following word. Record n carries the slot id first_id + n, so
  // the last of the 64 records of kWork72 has 128 + 63 = 191.
  uint32_t base, count, size, alloc_mask, pending_mask, first_id;
};
// The id ranges of the seven pools do not overlap: 16 to 31, 32 to 47, 64 to 67, 96 to 127, 128 to
// 191, 192 to 207 and 224 to 255. The slot id byte therefore tells which pool a record belongs to,
// and a larger count must not run into the next range.
constexpr pool_layout kWork960{0x8009F108, 16, 960, 0x800987E8, 0x8009880C, 32};
constexpr pool_layout kWork1444{0x800C3580, 4, 1444, 0x80098B20, 0x80098B64, 64};
constexpr pool_layout kWork268{0x8009CF88, 32, 268, 0x800987CC, 0x80098808, 96};
constexpr pool_layout kWork268b{0x800BFB20, 16, 268, 0x800989F0, 0x80098A60, 16};
constexpr pool_layout kWork72{0x800A3B40, 64, 72, 0x80098838, 0x800988C8, 128};
constexpr pool_layout kEveWork{0x800A2D08, 16, 36, 0x800987EC, 0x80098818, 192};
constexpr pool_layout kWork80{0x800BF118, 32, 80, 0x800989CC, 0x80098A4C, 224};

constexpr uint32_t kPlayerWorks = 0x800B51B0;  // two works of 1524 bytes
constexpr uint32_t kPlayerWorkBytes = 1524;
// One bit per player from the top, so 0xC0000000 means both. Neither the commit nor the reset may
// change this word.
constexpr uint32_t kPresenceMask = 0x8009888C;
constexpr uint32_t kBgModels = 0x800BBA90;  // eleven 56-byte records
constexpr uint32_t kClearBlock = 0x8015BC00;
constexpr uint32_t kNewWorkWord4 = 0x00030000;  // routine index 0, run flags 3

constexpr uint32_t kObjWorkInitAllAt = 0x8002E7A8;
constexpr uint32_t kTakeWork80SlotAt = 0x800317AC;
constexpr uint32_t kObjReleaseCommitAt = 0x80031AA4;

// Ties a pool to the guest addresses of its allocator and its release function, so one test body
// can run over all the pools.
struct pool_case {
  const char* name;
  pool_layout pool;
  uint32_t alloc_at;
  uint32_t release_at;
  bool large;  // clears the words +116 and +120 of a new work
};

const pool_case kPools[] = {
    {"Obj_work960", kWork960, 0x80031418, 0x80031824, true},
    {"Obj_work1444", kWork1444, 0x80031498, 0x8003187C, true},
    {"Obj_work268", kWork268, 0x80031518, 0x800318D8, true},
    {"Obj_work268b", kWork268b, 0x80031598, 0x80031930, true},
    {"Obj_work72", kWork72, 0x80031618, 0x80031988, false},
    {"EVE_WORK", kEveWork, 0x800316BC, 0x800319F4, false},
    {"Obj_work80", kWork80, 0x80031734, 0x80031A4C, false},
};

class ObjPoolsTest : public port_test::GameTest {
 protected:
  uint32_t record(const pool_layout& p, uint32_t n) { return p.base + n * p.size; }
  // Mask word and bit of slot n (the 64-record pool keeps two words).
  uint32_t mask_word(uint32_t mask, uint32_t n) { return mask + 4 * (n / 32); }
  // Slot 33, for example, is bit 0x40000000 of the word that mask_word finds at mask + 4.
  uint32_t slot_bit(uint32_t n) { return 0x80000000u >> (n % 32); }
  bool allocated(const pool_layout& p, uint32_t n) {
    return peek32(mask_word(p.alloc_mask, n)) & slot_bit(n);
  }
  bool pending(const pool_layout& p, uint32_t n) {
    return peek32(mask_word(p.pending_mask, n)) & slot_bit(n);
  }
  // Frees the slots marked pending: their allocation bits and the pending bits are cleared
  // together. Until this runs, a released slot cannot be handed out again.
  void commit() { call(kObjReleaseCommitAt); }
};

TEST_F(ObjPoolsTest, EveryPoolHandsOutItsSlotsInOrderAndReturnsZeroWhenFull) {
  for (const pool_case& c : kPools) {
    SCOPED_TRACE(c.name);
    for (uint32_t n = 0; n < c.pool.count; ++n) {
      ASSERT_EQ(call(c.alloc_at), record(c.pool, n)) << "slot " << n;
      EXPECT_TRUE(allocated(c.pool, n));
    }
    // Eight bytes take in both mask words of the 64-record pool; for the smaller pools they also
    // cover the word after the mask.
    std::vector<uint8_t> masks = bytes(c.pool.alloc_mask, 8);
    EXPECT_EQ(call(c.alloc_at), 0u);
    EXPECT_EQ(bytes(c.pool.alloc_mask, 8), masks) << "a full pool changes nothing";
  }
}

TEST_F(ObjPoolsTest, AReleasedSlotStaysTakenUntilTheCommit) {
  for (const pool_case& c : kPools) {
    SCOPED_TRACE(c.name);
    // With every slot taken, the released one is the only slot that a later allocation could
    // return.
    for (uint32_t n = 0; n < c.pool.count; ++n) call(c.alloc_at);
    // The middle slot of the 64-record pool is 32, the first one of the second mask word, so that
    // word's release and commit are tested too.
    uint32_t victim = c.pool.count / 2;
    rec(record(c.pool, victim)).set(kObjFlags, 3);
    call(c.release_at, record(c.pool, victim));
    EXPECT_EQ(rec(record(c.pool, victim)).get(kObjFlags), 0u) << "stopped at once";
    EXPECT_TRUE(allocated(c.pool, victim));
    EXPECT_TRUE(pending(c.pool, victim));
    EXPECT_EQ(call(c.alloc_at), 0u) << "the full pool stays full until the commit";
    commit();
    EXPECT_FALSE(allocated(c.pool, victim));
    EXPECT_FALSE(pending(c.pool, victim));
    EXPECT_EQ(call(c.alloc_at), record(c.pool, victim));
    // A second allocation fails again, which shows that the commit gave back exactly one slot.
    EXPECT_EQ(call(c.alloc_at), 0u);
  }
}

TEST_F(ObjPoolsTest, AllocationAfterAReleaseInTheSameFrameTakesAnotherSlot) {
  const pool_layout& p = kWork960;
  // Slots 0 to 2 are taken. Slot 1 keeps its allocation bit after the release, so the next
  // allocation has to go on to slot 3.
  for (int i = 0; i < 3; ++i) call(0x80031418);
  call(0x80031824, record(p, 1));
  EXPECT_EQ(call(0x80031418), record(p, 3));
  commit();
  EXPECT_EQ(call(0x80031418), record(p, 1)) << "after the commit the lowest free slot";
}

TEST_F(ObjPoolsTest, ReleasingTwiceActsAsOneRelease) {
  const pool_layout& p = kWork268;
  for (int i = 0; i < 4; ++i) call(0x80031518);
  call(0x800318D8, record(p, 2));
  call(0x800318D8, record(p, 2));
  // The whole word is compared, so the second release may neither toggle the bit off nor carry
  // into another one.
  EXPECT_EQ(peek32(p.pending_mask), slot_bit(2));
  commit();
  EXPECT_EQ(peek32(p.alloc_mask), slot_bit(0) | slot_bit(1) | slot_bit(3));
  EXPECT_EQ(peek32(p.pending_mask), 0u);
}

TEST_F(ObjPoolsTest, ReleasingAFreeSlotOnlyStopsTheRecord) {
  const pool_layout& p = kWork960;
  // The slot was never allocated; the flags are set by hand to show that the release clears them
  // in any case. Marking it pending depends on the allocation bit, which is clear here.
  rec(record(p, 4)).set(kObjFlags, 3);
  call(0x80031824, record(p, 4));
  EXPECT_EQ(rec(record(p, 4)).get(kObjFlags), 0u);
  EXPECT_EQ(peek32(p.pending_mask), 0u);
  EXPECT_EQ(peek32(p.alloc_mask), 0u);
}

TEST_F(ObjPoolsTest, ANewWorkStartsFromItsOldRecordWithTheHeaderReset) {
  for (const pool_case& c : kPools) {
    SCOPED_TRACE(c.name);
    uint32_t work = record(c.pool, 0);
    // For the large records 128 bytes are enough to include the words at +116 and +120. The small
    // records are checked over their full size.
    uint32_t span = c.large ? 128 : c.pool.size;
    fill(work, span, 0xA5);
    // The start of the next record is filled as well, so a clear that runs past the end of a small
    // record shows up.
    fill(record(c.pool, 1), 16, 0xA5);
    ASSERT_EQ(call(c.alloc_at), work);
    port::guest_rec w = rec(work);
    EXPECT_EQ(w.get(kObjFlags), 0xA5u) << "byte +0 is the creator's";
    EXPECT_EQ(w.get(kObjSlotId), 0xA5u) << "the slot id is never written here";
    EXPECT_EQ(w.get(kObjClassSubtype), 0u);
    EXPECT_EQ(w.get(kObjRoutineWord), kNewWorkWord4) << "run flags 3, routine index 0";
    EXPECT_EQ(w.get(kObjStateWord), 0u);
    EXPECT_EQ(w.get(kObjParam), 0);
    EXPECT_EQ(w.get(kObjExamineBox), 0);
    if (c.large) {
      EXPECT_EQ(w.get(kObjGroundFlags), 0u);
      EXPECT_EQ(w.get(kObjGroundRec), 0u);
    }
    // Everything else keeps what the slot held.
    for (uint32_t off = 20; off < span; ++off) {
      // Skips the eight bytes of the two ground words, which a large work has cleared. The loop
      // itself starts at +20, behind the header fields checked above.
      if (c.large && off >= 116 && off < 124) continue;
      EXPECT_EQ(peek8(work + off), 0xA5u) << "+" << off;
    }
    EXPECT_EQ(bytes(record(c.pool, 1), 16), std::vector<uint8_t>(16, 0xA5)) << "next record";
  }
}

TEST_F(ObjPoolsTest, The72BytePoolUsesItsSecondHalfOnlyWhenTheFirstIsFull) {
  const pool_layout& p = kWork72;
  // The first half ends at 0x800A3B40 + 32 * 72 = 0x800A4440, which is the address of slot 32.
  for (uint32_t n = 0; n < 32; ++n) {
    uint32_t w = call(0x80031618);
    ASSERT_LT(w, 0x800A4440u);
    ASSERT_EQ(w, record(p, n));
  }
  EXPECT_EQ(peek32(p.alloc_mask), 0xFFFFFFFFu);
  EXPECT_EQ(peek32(p.alloc_mask + 4), 0u);
  EXPECT_EQ(call(0x80031618), 0x800A4440u);
  EXPECT_EQ(peek32(p.alloc_mask + 4), 0x80000000u);

  // A release in the second half marks the second pending word; a release in
  // the first half frees a slot there for the next allocation after the commit.
  call(0x80031988, 0x800A4440);
  // Slot 31 is the lowest bit of the first word, while slot 32 is the highest bit of the second.
  call(0x80031988, record(p, 31));
  EXPECT_EQ(peek32(p.pending_mask), 0x00000001u);
  EXPECT_EQ(peek32(p.pending_mask + 4), 0x80000000u);
  commit();
  EXPECT_EQ(peek32(p.alloc_mask), 0xFFFFFFFEu);
  EXPECT_EQ(peek32(p.alloc_mask + 4), 0u);
  EXPECT_EQ(peek32(p.pending_mask + 4), 0u);
  // Slots 31 and 32 are both free now, and the one in the first half is preferred.
  EXPECT_EQ(call(0x80031618), record(p, 31));
}

TEST_F(ObjPoolsTest, TakingAGivenSlotOfThe80BytePool) {
  const pool_layout& p = kWork80;
  // Slot 32 is one past the end. A shift count taken modulo 32 would turn it into slot 0 and 40
  // into slot 8, so the empty mask afterwards shows that both were refused.
  EXPECT_EQ(call(kTakeWork80SlotAt, 32), 0u);
  EXPECT_EQ(call(kTakeWork80SlotAt, 40), 0u);
  EXPECT_EQ(peek32(p.alloc_mask), 0u);

  // Slot 5 lies at 0x800BF118 + 5 * 80 = 0x800BF2A8. The fill shows which header bytes the call
  // resets and that it leaves the flags byte alone.
  fill(0x800BF2A8, 20, 0xA5);
  EXPECT_EQ(call(kTakeWork80SlotAt, 5), 0x800BF2A8u);
  EXPECT_EQ(peek32(p.alloc_mask), slot_bit(5));
  EXPECT_EQ(rec(0x800BF2A8).get(kObjRoutineWord), kNewWorkWord4);
  EXPECT_EQ(rec(0x800BF2A8).get(kObjFlags), 0xA5u);
  EXPECT_EQ(call(kTakeWork80SlotAt, 5), 0u) << "a taken slot";
  EXPECT_EQ(call(0x80031734), record(p, 0)) << "the allocator passes over nothing else";
  // Slot 0 was free at the start but has just gone to the allocator, so asking for it by number
  // fails as well.
  EXPECT_EQ(call(kTakeWork80SlotAt, 0), 0u);
}

TEST_F(ObjPoolsTest, TheCommitLeavesThePlayerPresenceMask) {
  poke32(kPresenceMask, 0xC0000000);
  // The commit has to clear allocation bits, not toggle them: toggling would turn this free slot
  // into a taken one.
  poke32(kWork960.pending_mask, 0x80000000);  // a stray pending bit of a free slot
  commit();
  EXPECT_EQ(peek32(kPresenceMask), 0xC0000000u);
  EXPECT_EQ(peek32(kWork960.alloc_mask), 0u);
  EXPECT_EQ(peek32(kWork960.pending_mask), 0u);
}

// Every record area Obj_work_init_all zeroes, with the slot id of record 0.
struct cleared_area {
  uint32_t base, bytes;
  uint32_t record_size;  // 0: no slot ids
  uint32_t first_id;
};

TEST_F(ObjPoolsTest, ResettingAllPoolsZeroesThemAndWritesTheSlotIds) {
  std::vector<cleared_area> areas = {{kBgModels, 616, 0, 0},
                                     {kClearBlock, 1024, 0, 0}};
  for (const pool_case& c : kPools)
    areas.push_back({c.pool.base, c.pool.count * c.pool.size, c.pool.size, c.pool.first_id});
  // The argument decides whether the two player works are reset too. Everything else must come out
  // the same in both rounds.
  for (uint32_t with_players : {0u, 1u}) {
    SCOPED_TRACE(with_players);
    // Four bytes beyond each area are filled too, as a marker that the reset must leave in place.
    for (const cleared_area& a : areas) fill(a.base, a.bytes + 4, 0xA5);
    fill(kPlayerWorks, 2 * kPlayerWorkBytes + 4, 0xA5);
    for (const pool_case& c : kPools) {
      fill(c.pool.alloc_mask, 4, 0xA5);
      fill(c.pool.pending_mask, 4, 0xA5);
    }
    // The loop above fills one word per mask, so the second words of the 64-record pool need their
    // own fill.
    fill(kWork72.alloc_mask + 4, 4, 0xA5);
    fill(kWork72.pending_mask + 4, 4, 0xA5);
    // Nothing next to a cleared area or mask word changes (one mask word too
    // many would reach the current-work word after the 80-byte pool's mask).
    std::vector<port_test::guard_bytes::area> written;
    for (const cleared_area& a : areas) written.push_back({a.base, a.bytes});
    for (const pool_case& c : kPools) {
      // Rounds up to whole words: 4 records need one word, (4 + 31) / 32 = 1, and 64 records need
      // two.
      uint32_t mask_bytes = 4 * ((c.pool.count + 31) / 32);
      written.push_back({c.pool.alloc_mask, mask_bytes});
      written.push_back({c.pool.pending_mask, mask_bytes});
    }
    if (with_players) written.push_back({kPlayerWorks, 2 * kPlayerWorkBytes});
    port_test::guard_bytes around = guard(written);
    poke32(kPresenceMask, 0xC0000000);

    call(kObjWorkInitAllAt, with_players);
    EXPECT_TRUE(around.intact());

    for (const cleared_area& a : areas) {
      for (uint32_t off = 0; off < a.bytes; ++off) {
        uint32_t expected = 0;
        // Only byte +1 of each record is nonzero. In the 72-byte pool, offset 4537 is 63 * 72 + 1,
        // so the byte expected there is 128 + 63 = 191.
        if (a.record_size && off % a.record_size == 1) expected = a.first_id + off / a.record_size;
        ASSERT_EQ(peek8(a.base + off), expected) << std::hex << a.base << "+" << off;
      }
      bool next_is_cleared = false;
      // Some pools touch: the 268-byte pool at 0x8009CF88 ends at 0x8009F108, where the 960-byte
      // pool starts, and that one ends where the EVE_WORK records start. The bytes after such an
      // area are cleared with its neighbour, so the marker cannot be expected there.
      for (const cleared_area& b : areas) next_is_cleared |= b.base == a.base + a.bytes;
      if (!next_is_cleared) {
        EXPECT_EQ(peek32(a.base + a.bytes), 0xA5A5A5A5u) << "after " << std::hex << a.base;
      }
    }
    for (const pool_case& c : kPools) {
      EXPECT_EQ(peek32(c.pool.alloc_mask), 0u) << c.name;
      EXPECT_EQ(peek32(c.pool.pending_mask), 0u) << c.name;
    }
    EXPECT_EQ(peek32(kWork72.alloc_mask + 4), 0u);
    EXPECT_EQ(peek32(kWork72.pending_mask + 4), 0u);
    EXPECT_EQ(rec(record(kWork72, 63)).get(kObjSlotId), 191u);
    EXPECT_EQ(peek32(kPresenceMask), 0xC0000000u) << "the presence mask stays";

    std::vector<uint8_t> players = bytes(kPlayerWorks, 2 * kPlayerWorkBytes + 4);
    for (uint32_t off = 0; off < 2 * kPlayerWorkBytes + 4; ++off) {
      // The fill pattern is expected throughout when players are left out, and in the four bytes
      // behind the second work in either round.
      uint32_t expected = 0xA5;
      if (with_players && off < 2 * kPlayerWorkBytes) {
        expected = 0;                              // player 0's slot id is 0 too
        if (off == kPlayerWorkBytes + 1) expected = 1;  // player 1's slot id
      }
      ASSERT_EQ(players[off], expected) << "player works +" << off;
    }
  }
}

TEST_F(ObjPoolsTest, AfterTheResetEveryPoolStartsAtItsFirstSlot) {
  // Moves every pool past slot 0. Without a working reset the second round of allocations would
  // return slot 1.
  for (const pool_case& c : kPools) call(c.alloc_at);
  call(kObjWorkInitAllAt, 1);
  for (const pool_case& c : kPools) EXPECT_EQ(call(c.alloc_at), record(c.pool, 0)) << c.name;
}

}  // namespace

}  // namespace obj_pools_test
