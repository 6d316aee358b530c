// The hit list: registering points and segments, receiver slots, the reset,
// the per-frame pair step with its contact details, and the player's
// interaction target pick.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/support/game_harness.h"

namespace hit_list_test {

using namespace kapu;

namespace {

// Drives the hit list by address, in the order a frame uses it. Points and segments are registered
// first, which also copies their position to the receivers that claimed a slot on the same hit
// record. The process step then tests pairs of parties, writes power, kind and contact details
// into the hit records, runs the target steps and empties the list. The pick reads the same
// entries to choose what the player can interact with, and carries its choice and a countdown from
// one call to the next.
constexpr uint32_t kResetAt = 0x80033EBC;
constexpr uint32_t kPointAt = 0x800341BC;
constexpr uint32_t kSegmentAt = 0x8003430C;
constexpr uint32_t kProcessAt = 0x8003450C;
constexpr uint32_t kPairTestAt = 0x800346AC;
constexpr uint32_t kClaimAt = 0x8003545C;
constexpr uint32_t kReleaseAt = 0x800354E0;
constexpr uint32_t kPointsClearAt = 0x80035508;
constexpr uint32_t kNopAt = 0x800358E8;
constexpr uint32_t kPickAt = 0x800358F0;

// An entry has 12 bytes: x, y and z, a halfword of flags and radius at +6, and a word of slot id
// and record address at +8. Its effect word is kept in a parallel array under the same index.
constexpr uint32_t kList = 0x800A2F48;
constexpr uint32_t kEffects = 0x800A32E0;
constexpr uint32_t kCount = 0x800988E0;
constexpr uint32_t kMatrix = 0x80097D00;
// Receiver slot n is bit 31 - n, and a set bit means taken. The low eight bits stay set, so 255 is
// the empty state and 24 slots remain.
constexpr uint32_t kMask = 0x80098798;
constexpr uint32_t kTable = 0x800BE478;
constexpr uint32_t kMarked = 0x8009A300;
constexpr uint32_t kMarkedCount = 0x80098560;
constexpr uint32_t kRemembered = 0x80098564;
constexpr uint32_t kHold = 0x80098568;
constexpr uint32_t kInteract = 0x80097D08;
constexpr uint32_t kTime0 = 0x800D9BE4;
constexpr uint32_t kTimeA = 0x800D9BF4;
constexpr uint32_t kTimeB = 0x800D9BF8;
constexpr uint32_t kPlayer0 = 0x800B51B0;

// The 960-byte work with slot id `id` (ids 32..63 name that pool's records).
constexpr uint32_t work960(uint32_t id) { return 0x8009F108 + 960 * (id - 32); }

constexpr uint32_t kPos = 0x80120000;
constexpr uint32_t kPos2 = 0x80120008;
constexpr uint32_t kRec = 0x80121000;  // hit records 16 bytes apart from here
constexpr uint32_t kRecv = 0x80122000;  // receiver works 0x200 apart
constexpr uint32_t kWords = 0x80123000;

uint32_t entry(uint32_t i) { return kList + 12 * i; }
uint32_t record(uint32_t k) { return kRec + 16 * k; }

class HitListTest : public port_test::GameTest {
 protected:
  // Places the position at a fixed address before the call, so each use overwrites the last one.
  // The result is 1 when the entry was taken and 0 when the list was full.
  uint32_t point(int x, int y, int z, uint32_t radius, uint32_t flags, uint32_t slot,
                 uint32_t rec, uint32_t effect = 0, uint32_t link = 0, uint32_t target = 0,
                 uint32_t fourth = 0) {
    put_svector(kPos, x, y, z);
    poke16(kPos + 6, fourth);
    return call(kPointAt, kPos, radius, flags, 0, slot, rec, effect, link, target);
  }
  uint32_t segment(int x1, int y1, int z1, uint32_t r1, int x2, int y2, int z2, uint32_t r2,
                   uint32_t flags, uint32_t slot, uint32_t rec, uint32_t effect = 0,
                   uint32_t link = 0, uint32_t target = 0) {
    put_svector(kPos, x1, y1, z1);
    put_svector(kPos2, x2, y2, z2);
    return call(kSegmentAt, kPos, r1, kPos2, r2, flags, 0, slot, rec, effect, link, target);
  }
  void answer_vsync(std::vector<uint32_t> values) {
    // The values and the read position are shared pointers because the lambda outlives this
    // function. Once the values run out, the answer is 0.
    auto v = std::make_shared<std::vector<uint32_t>>(std::move(values));
    auto k = std::make_shared<size_t>(0);
    answer_import("VSync", [v, k](const port_test::import_call&) {
      return *k < v->size() ? (*v)[(*k)++] : 0u;
    });
  }
};

// ---- registration ------------------------------------------------------------

TEST_F(HitListTest, APointFillsItsEntryAndEffectWord) {
  // Starting from 5 shows that the count is the index of the new entry: 5 * 12 bytes into the list
  // and 5 * 4 = 20 bytes into the effect words.
  poke32(kCount, 5);
  EXPECT_EQ(point(100, -200, 300, 80, 0x4000, 0x21, 0x80121230, 0x12345678, 0x800000, 0, 0x7777),
            1u);
  EXPECT_EQ(peek32(kCount), 6u);
  expect_svector(entry(5), 100, -200, 300);
  EXPECT_EQ(peek16(entry(5) + 6), 0x4000u | 20u);  // radius 80 kept as 20
  // The slot id takes the place of the record address's top byte, and the link argument is ORed in
  // as bit 23, which asks for contact details.
  EXPECT_EQ(peek32(entry(5) + 8), 0x21000000u | 0x121230u | 0x800000u);
  EXPECT_EQ(peek32(kEffects + 20), 0x12345678u);
}

TEST_F(HitListTest, ALargeRadiusSpillsIntoTheFlags) {
  point(0, 0, 0, 2048, 0, 1, record(0));
  // Radii are stored divided by 4 in the low nine bits: 2048 / 4 = 512 = 0x200 is already bit 9,
  // the lowest bit of the segment code. The largest radius that stays within its field is 2047.
  EXPECT_EQ(peek16(entry(0) + 6), 0x200u);  // segment code 1
}

TEST_F(HitListTest, FullListRefusesAndWritesNothing) {
  // A segment needs two free entries and a point one, so at a count of 63 the segment is refused
  // while the point still fits.
  struct row { uint32_t count; uint32_t point_result; uint32_t segment_result; };
  for (const row& r : {row{63, 1, 0}, row{64, 0, 0}}) {
    SCOPED_TRACE(r.count);
    poke32(kCount, r.count);
    poke32(kMask, 255);
    // The follow word shows whether a refused call touched the record. 0x81 has bit 7 set, so an
    // accepted point replaces the flags with its own 2, and a refusal leaves 0x81.
    poke32(record(0) + 4, 0x81);
    auto g = guard({{kCount, 4}}, 64, 0xA5);
    EXPECT_EQ(segment(1, 2, 3, 4, 5, 6, 7, 8, 0x200, 1, record(0), 9, 0, 2), r.segment_result);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek32(kCount), r.count);
    EXPECT_EQ(peek32(record(0) + 4), 0x81u);
    EXPECT_EQ(point(1, 2, 3, 4, 0, 1, record(0), 9, 0, 2), r.point_result);
    EXPECT_EQ(peek32(kCount), r.count + r.point_result);
    EXPECT_EQ(peek32(record(0) + 4), r.point_result ? 2u : 0x81u);
  }
}

TEST_F(HitListTest, FollowWordTargetFlags) {
  struct row { uint32_t before; bool segment; uint32_t after; };
  const row rows[] = {
      {0x83, false, 0x04},  // bit 7 set: old flags dropped
      {0x03, false, 0x07},  // bit 7 clear: old flags kept
      {0x83, true, 0x87},   // a segment keeps them, bit 7 too
  };
  for (const row& r : rows) {
    poke32(kCount, 0);
    poke32(kMask, 255);
    poke32(record(0) + 4, r.before);
    if (r.segment)
      segment(0, 0, 0, 4, 8, 0, 0, 4, 0x200, 1, record(0), 0, 0, 4);
    else
      point(0, 0, 0, 4, 0, 1, record(0), 0, 0, 4);
    EXPECT_EQ(peek32(record(0) + 4), r.after) << r.before << " " << r.segment;
  }
}

TEST_F(HitListTest, ResetFreesSlotsAndMarks) {
  poke32(kCount, 12);
  poke32(kMask, 0xF00000FF);
  // A nonzero pattern makes the reset's reach visible: it clears only the busy byte at +6 of each
  // mark, and its neighbour at +5 keeps 0x5A.
  for (uint32_t k = 0; k < 4; ++k) fill(kMarked + 20 * k, 20, 0x5A);
  put_words(kMarkedCount, {3, 0x41, 7});
  call(kResetAt);
  EXPECT_EQ(peek32(kCount), 0u);
  EXPECT_EQ(peek32(kMask), 255u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(peek8(kMarked + 20 * k + 6), 0u);
    EXPECT_EQ(peek8(kMarked + 20 * k + 5), 0x5Au);
  }
  EXPECT_EQ(words(kMarkedCount, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(call(kClaimAt, kRecv, record(0)), 0u);
  // The first free slot is 0, so bit 31 is set in the mask and also in the follow word of the
  // record, which is how a registration finds its receivers.
  EXPECT_EQ(peek32(kMask), 0x800000FFu);
  EXPECT_EQ(peek32(record(0) + 4), 0x80000000u);
  EXPECT_EQ(peek32(kTable), kRecv);
}

TEST_F(HitListTest, ReceiversGetThePointOrTheSegmentMidpoint) {
  poke32(kMask, 255);
  ASSERT_EQ(call(kClaimAt, kRecv, record(0)), 0u);
  ASSERT_EQ(call(kClaimAt, kRecv + 0x200, record(0)), 1u);
  // Registering is enough to move the position to both receivers; no hit step runs. A point also
  // passes on its fourth halfword, while a segment stores 0 there.
  point(10, 20, 30, 4, 0, 1, record(0), 0, 0, 0, 0x1234);
  expect_svector(kRecv + 188, 10, 20, 30);
  EXPECT_EQ(peek16(kRecv + 194), 0x1234u);
  expect_svector(kRecv + 0x200 + 188, 10, 20, 30);
  segment(-3, 100, 7, 4, 0, 200, -2, 4, 0x200, 1, record(0));
  expect_svector(kRecv + 188, -2, 150, 2);  // (-3 + 0) >> 1 = -2, (7 - 2) >> 1 = 2
  EXPECT_EQ(peek16(kRecv + 194), 0u);
  call(kPointsClearAt);
  EXPECT_EQ(bytes(kRecv + 188, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kRecv + 0x200 + 188, 8), std::vector<uint8_t>(8, 0));
}

TEST_F(HitListTest, TwentyFourClaimsThenNone) {
  poke32(kMask, 255);
  for (uint32_t n = 0; n < 24; ++n) EXPECT_EQ(call(kClaimAt, kRecv + 16 * n, record(0)), n);
  EXPECT_EQ(peek32(kMask), 0xFFFFFFFFu);
  // With no slot left the claim returns -1 and must not mark the record, or it would point to a
  // receiver it does not own.
  EXPECT_EQ(call(kClaimAt, kRecv, record(1)), 0xFFFFFFFFu);
  EXPECT_EQ(peek32(record(1) + 4), 0u);
  call(kReleaseAt, 5);
  // Slot 5 is bit 26, so only 0x04000000 drops out of the mask, and the next claim gets that slot
  // back.
  EXPECT_EQ(peek32(kMask), 0xFBFFFFFFu);
  EXPECT_EQ(call(kClaimAt, kRecv + 0x400, record(1)), 5u);
}

TEST_F(HitListTest, AReleasedSlotIsDroppedAtTheNextRegistration) {
  poke32(kMask, 255);
  call(kClaimAt, kRecv, record(0));
  call(kClaimAt, kRecv + 0x200, record(0));
  // A release clears only the mask bit. The record's follow word and the table pointer stay stale
  // until the record registers again, when its bits are cut down to the slots still in use.
  call(kReleaseAt, 0);
  EXPECT_EQ(peek32(record(0) + 4), 0xC0000000u);  // the record still has it
  EXPECT_EQ(peek32(kTable), kRecv);
  point(5, 6, 7, 4, 0, 1, record(0));
  EXPECT_EQ(peek32(record(0) + 4), 0x40000000u);
  EXPECT_EQ(bytes(kRecv + 188, 8), std::vector<uint8_t>(8, 0));
  expect_svector(kRecv + 0x200 + 188, 5, 6, 7);
  // Clearing touches only the slots in use.
  fill(kRecv + 188, 8, 0x33);
  call(kPointsClearAt);
  // The clearing goes by the mask, so the pattern in the released receiver survives although the
  // table still points to it.
  EXPECT_EQ(peek8(kRecv + 188), 0x33u);
  EXPECT_EQ(peek16(kRecv + 0x200 + 188), 0u);
}

TEST_F(HitListTest, TheNopChangesNothing) {
  auto g = guard({}, 0, 0x77);
  EXPECT_EQ(call(kNopAt), 0u);
  EXPECT_TRUE(g.intact());
}

// ---- pair step -----------------------------------------------------------------

class HitStepTest : public HitListTest {
 protected:
  void SetUp() override {
    poke32(kMask, 255);
    // A full hit step reads the time three times, so each test starts with three answers ready.
    answer_vsync({1000, 1003, 1010});
  }
  uint32_t calls_to(uint32_t address) {
    uint32_t n = 0;
    for (auto& c : address_calls) n += c.address == address;
    return n;
  }
};

TEST_F(HitStepTest, TooFewEntriesSkipTheWalkButRunTheTargetSteps) {
  for (uint32_t n : {0u, 1u}) {
    poke32(kCount, 0);
    if (n) point(0, 0, 0, 40, 0, 1, record(0), 5);
    // Known values in the two later timing words show that the short path leaves them alone; it
    // reads the time once and stores only that.
    put_words(kTimeA, {0xAAAA, 0xBBBB});
    // A receiver's point: the shot step clears it first thing.
    poke32(kMask, 0x800000FF);
    // Puts the receiver in slot 0 by hand, matching bit 31 of the mask, so the clearing has a
    // target without any claim.
    poke32(kTable, kRecv);
    put_words(kRecv + 188, {0x11112222, 0x33334444});
    address_calls.clear();
    import_calls.clear();
    answer_vsync({77});
    call(kProcessAt);
    EXPECT_EQ(peek32(kTime0), 77u);
    EXPECT_EQ(words(kTimeA, 2), (std::vector<uint32_t>{0xAAAA, 0xBBBB}));
    EXPECT_EQ(peek32(kCount), 0u);
    EXPECT_EQ(words(kRecv + 188, 2), (std::vector<uint32_t>{0, 0})) << "the shot step ran";
    EXPECT_EQ(calls_of("VSync").size(), 1u);
    EXPECT_EQ(calls_of("VSync")[0].args[0], 1u);
  }
}

TEST_F(HitStepTest, TimingWordsAreSixteenBitDifferences) {
  poke8(kMatrix, 0xFF);
  point(0, 0, 0, 40, 0, 1, record(0));
  point(0, 0, 0, 40, 0, 2, record(1));
  // Both differences are taken from the first reading and cut to 16 bits: 0x10005 - 0xFFF0 = 0x15,
  // and 0x1FFFF - 0xFFF0 = 0x1000F, which leaves 0x000F.
  answer_vsync({0xFFF0, 0x10005, 0x1FFFF});
  call(kProcessAt);
  EXPECT_EQ(peek32(kTime0), 0xFFF0u);
  EXPECT_EQ(peek32(kTimeA), 0x0015u);
  EXPECT_EQ(peek32(kTimeB), 0x000Fu);
}

TEST_F(HitStepTest, TouchingPointsExchangePowerKindAndDetails) {
  // The type sits in bits 13-15 of the flags. It selects a matrix row for the first party and,
  // counted from 0x80 downwards, a bit in that row for the second.
  poke8(kMatrix + 2, 0x80 >> 5);  // type 2 meets type 5
  poke32(record(0), 0x01000010);
  point(100, 0, 0, 40, 2 << 13, 1, record(0), 0x20000030, 0x800000);
  point(150, 10, -20, 20, 5 << 13, 2, record(1), 0x40000007, 0);
  call(kProcessAt);
  // The other party's effect is added to what the record holds: power 0x10 + 7 = 0x17 and kind
  // bits 0x01 and 0x40 together 0x41. The points touch because 50, 10 and -20 give a squared
  // distance of 3000, below 60 * 60 = 3600.
  EXPECT_EQ(peek32(record(0)), 0x41000017u);
  expect_svector(record(0) + 8, 150, 10, -20);
  EXPECT_EQ(peek16(record(0) + 14), 1u);
  EXPECT_EQ(peek32(record(1)), 0x20000030u);
  EXPECT_EQ(bytes(record(1) + 8, 8), std::vector<uint8_t>(8, 0));  // no details asked
}

TEST_F(HitStepTest, WhichPairsAreTested) {
  struct row {
    const char* name;
    uint8_t row_a, row_b;  // matrix rows of types 1 and 3
    uint32_t slot_b;
    bool a_first;
    bool touched;
  };
  // Only the row of the party registered first is read. For a pair to meet whatever the order of
  // registration, the matrix needs the bit in both rows.
  const row rows[] = {
      {"row of the first type", 0x80 >> 3, 0, 2, true, true},
      {"reverse order reads the other row", 0x80 >> 3, 0, 2, false, false},
      {"reverse order, other row set", 0, 0x80 >> 1, 2, false, true},
      {"same slot never", 0xFF, 0xFF, 1, true, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kCount, 0);
    put_words(record(0), {0, 0, 0, 0});
    put_words(record(1), {0, 0, 0, 0});
    poke8(kMatrix + 1, r.row_a);
    poke8(kMatrix + 3, r.row_b);
    if (r.a_first) point(0, 0, 0, 8, 1 << 13, 1, record(0), 1);
    point(0, 0, 0, 8, 3 << 13, r.slot_b, record(1), 1);
    if (!r.a_first) point(0, 0, 0, 8, 1 << 13, 1, record(0), 1);
    answer_vsync({0, 0, 0});
    call(kProcessAt);
    EXPECT_EQ(peek32(record(0)), r.touched ? 1u : 0u);
    EXPECT_EQ(peek32(record(1)), r.touched ? 1u : 0u);
  }
}

TEST_F(HitStepTest, IgnoreMaskDropsPowerButKeepsKind) {
  poke8(kMatrix + 1, 0xFF);
  // Bit 23 - t of a party's own effect word makes it ignore power from type t, here bit 19 for
  // type 4. The 0x55 is dropped, yet the kind bit 0x80000000 still arrives. Record 1 stays 0, so
  // the mask bit itself is not handed over.
  point(0, 0, 0, 8, 1 << 13, 1, record(0), 0x00000000 | (1u << (23 - 4)));
  point(0, 0, 0, 8, 4 << 13, 2, record(1), 0x80000055);
  call(kProcessAt);
  EXPECT_EQ(peek32(record(0)), 0x80000000u);
  EXPECT_EQ(peek32(record(1)), 0u);
}

TEST_F(HitStepTest, ZeroRadiiAtOnePositionTouch) {
  poke8(kMatrix, 0xFF);
  point(7, 7, 7, 0, 0, 1, record(0), 2);
  point(7, 7, 7, 0, 0, 2, record(1), 3);
  call(kProcessAt);
  // The distance test includes equality: 0 is not greater than a radius sum of 0.
  EXPECT_EQ(peek32(record(0)), 3u);
  EXPECT_EQ(peek32(record(1)), 2u);
}

// Every pair visited in row order: (0,1) (0,2) (1,2) with a point each.
TEST_F(HitStepTest, ThePairsAreWalkedInRowOrder) {
  poke8(kMatrix, 0xFF);
  // Each effect has a power digit and a kind bit of its own, so every sum names its sources:
  // record 0 gets 0x02000010 + 0x04000100 = 0x06000110. A pair tested twice or left out would
  // change a digit.
  point(0, 0, 0, 8, 0, 1, record(0), 0x01000001);
  point(0, 0, 0, 8, 0, 2, record(1), 0x02000010);
  point(0, 0, 0, 8, 0, 3, record(2), 0x04000100);
  call(kProcessAt);
  EXPECT_EQ(peek32(record(0)), 0x06000110u);
  EXPECT_EQ(peek32(record(1)), 0x05000101u);
  EXPECT_EQ(peek32(record(2)), 0x03000011u);
}

TEST_F(HitStepTest, SegmentsOnEitherSideAreOneParty) {
  poke8(kMatrix, 0xFF);
  // Party 0 a segment (entries 0, 1), then points 2 and 3: three pairs, the
  // segment's second entry never standing as a party of its own.
  segment(390, 0, 0, 8, 0, 0, 0, 8, 3u << 9, 1, record(0), 0x01000001, 0x800000);
  point(400, 0, 0, 8, 0, 2, record(1), 0x02000010, 0x800000);
  // The third party starts at x 1000, at least 600 from the others' first entries and far beyond
  // the radius sum of 16, so its record stays 0.
  segment(1000, 0, 0, 8, 1000, 0, 40, 8, 3u << 9, 3, record(2), 0x04000100, 0x800000);
  call(kProcessAt);
  EXPECT_EQ(peek32(record(0)), 0x02000010u);
  EXPECT_EQ(peek32(record(1)), 0x01000001u);
  EXPECT_EQ(peek32(record(2)), 0u);
  // The contact detail for the segment's record is the point's position. The two touch because 400
  // - 390 = 10 is within 16.
  expect_svector(record(0) + 8, 400, 0, 0);
  EXPECT_EQ(peek16(record(0) + 14), 1u);
  expect_svector(record(1) + 8, 390, 0, 0);  // start minus end of the segment
  EXPECT_EQ(peek16(record(1) + 14), 0u);
}

TEST_F(HitStepTest, ThePairTestAdvancesSegmentWords) {
  struct row { uint32_t code_i, code_j; uint32_t i_after, j_after; };
  const row rows[] = {{0, 0, 0, 2}, {1, 0, 1, 2}, {0, 2, 0, 3}, {3, 3, 1, 3}};
  for (const row& r : rows) {
    poke32(kCount, 0);
    // Far apart: the coarse test fails, the words still advance.
    if (r.code_i)
      segment(0, 0, 0, 4, 8, 0, 0, 4, r.code_i << 9, 1, record(0));
    else
      point(0, 0, 0, 4, 0, 1, record(0)), point(0, 0, 0, 4, 0, 1, record(0));
    if (r.code_j)
      segment(5000, 0, 0, 4, 5008, 0, 0, 4, r.code_j << 9, 2, record(1));
    else
      point(5000, 0, 0, 4, 0, 2, record(1));
    // The pair test takes the addresses of two entry indexes and moves an index to the second
    // entry when its party is a segment, so that the walk steps over whole parties. The first
    // party fills entries 0 and 1 in each row, as two points if need be, so the second starts at
    // 2.
    put_words(kWords, {0, 2});
    call(kPairTestAt, kWords, kWords + 4);
    EXPECT_EQ(words(kWords, 2), (std::vector<uint32_t>{r.i_after, r.j_after}));
    EXPECT_EQ(peek32(record(0)), 0u);
  }
}

// A segment from x 0 to x 80 sampled with 3, 5 or 9 samples against a point
// 400 units off its line with a radius sum of 400: only a sample exactly
// abreast of the point touches it.
TEST_F(HitStepTest, SegmentSamplesDependOnTheCode) {
  // Code c splits the segment into 2 to the power c parts, so over 80 units the samples lie 40, 20
  // or 10 apart. With code 1 and the point at x 20 the nearest sample is 20 off, and 400 * 400 +
  // 20 * 20 exceeds the squared radius sum.
  struct row { uint32_t code; int px; bool touched; };
  const row rows[] = {
      {1, 40, true},  {1, 20, false}, {1, 80, true},  // samples at 0, 40, 80
      {2, 20, true},  {2, 10, false}, {2, 60, true},  // 0, 20, 40, 60, 80
      {3, 10, true},  {3, 5, false},  {3, 70, true},  // every 10 units
  };
  for (const row& r : rows) {
    poke32(kCount, 0);
    // Each touch adds 1 to the record's word, so a value left from an earlier row would spoil the
    // comparison.
    poke32(record(0), 0);
    poke32(record(1), 0);
    segment(0, 0, 0, 200, 80, 0, 0, 200, r.code << 9, 1, record(0), 1);
    point(r.px, 400, 0, 200, 0, 2, record(1), 1);
    put_words(kWords, {0, 2});
    call(kPairTestAt, kWords, kWords + 4);
    EXPECT_EQ(peek32(record(1)), r.touched ? 1u : 0u) << r.code << " " << r.px;
    // The same with the point as the first party and the segment second.
    poke32(kCount, 0);
    poke32(record(1), 0);
    point(r.px, 400, 0, 200, 0, 2, record(1), 1);
    segment(0, 0, 0, 200, 80, 0, 0, 200, r.code << 9, 1, record(0), 1);
    // The point now fills entry 0 alone, so the segment begins at entry 1 instead of 2.
    put_words(kWords, {0, 1});
    call(kPairTestAt, kWords, kWords + 4);
    EXPECT_EQ(peek32(record(1)), r.touched ? 1u : 0u) << r.code << " " << r.px << " as j";
  }
}

TEST_F(HitStepTest, TheCoarseTestLooksOnlyAtFirstEntries) {
  poke8(kMatrix, 0xFF);
  // The segment's end lies on the point; its start is 400 away on x, more
  // than the radius sum 16.
  segment(-400, 0, 0, 8, 0, 0, 0, 8, 3u << 9, 1, record(0), 1);
  point(0, 0, 0, 8, 0, 2, record(1), 1);
  call(kProcessAt);
  EXPECT_EQ(peek32(record(1)), 0u);
  // Within the radius sum on every axis it is sampled and touches at its end.
  poke32(kCount, 0);
  // Raising the start radius to 400 makes the coarse sum 408, which covers the 400 units between
  // the first entries, so the pair gets as far as being sampled.
  segment(-400, 0, 0, 400, 0, 0, 0, 8, 3u << 9, 1, record(0), 1);
  point(0, 0, 0, 8, 0, 2, record(1), 1);
  answer_vsync({0, 0, 0});
  call(kProcessAt);
  EXPECT_EQ(peek32(record(1)), 1u);
}

// ---- interaction target ----------------------------------------------------------

class PickTest : public HitStepTest {
 protected:
  void SetUp() override {
    // The base set-up must run too: it frees the receiver slots and provides the time readings.
    HitStepTest::SetUp();
    poke8(kMatrix + 2, 0x80 >> 1);  // player 0 senses type 1
    put_svector(kPlayer0 + 20, 1000, 0, 1000);
  }
  uint32_t pick() { return call(kPickAt, kPlayer0); }
  // The busy marked-target records: (slot id, hit record).
  std::vector<std::pair<uint32_t, uint32_t>> marks() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t k = 0; k < 4; ++k)
      if (peek8(kMarked + 20 * k + 6)) out.push_back({peek8(kMarked + 20 * k + 6), peek32(kMarked + 20 * k + 16)});
    return out;
  }
};

TEST_F(PickTest, AnEmptyListStillStepsTheMarksAndCountsDown) {
  // Four busy markers whose objects are gone: each step frees its record.
  for (uint32_t k = 0; k < 4; ++k) poke8(kMarked + 20 * k + 6, 0x21 + k);
  poke32(kMarkedCount, 4);
  // The countdown runs on every pick, even when there is nothing to choose from.
  poke32(kHold, 5);
  EXPECT_EQ(pick(), 0u);
  EXPECT_EQ(peek32(kHold), 4u);
  EXPECT_EQ(peek32(kMarkedCount), 0u);
  EXPECT_TRUE(marks().empty());
}

TEST_F(PickTest, ReachIsTwoThousandUnits) {
  struct row { int dx; uint32_t target; uint32_t result; size_t marked; };
  const row rows[] = {
      {2000, 1, 0, 0},     // in reach, but q is not below 4000000
      {2000, 0, 0, 1},     // no interaction target: marked
      {1999, 1, work960(0x21), 0},
      {2001, 0, 0, 0},     // out of reach: neither
  };
  for (const row& r : rows) {
    poke32(kCount, 0);
    fill(kMarked, 80, 0);
    poke32(kMarkedCount, 0);
    // The remembered choice and the hold countdown are adjacent words and are cleared together;
    // otherwise a choice in one row could hold back the next.
    put_words(kRemembered, {0, 0});
    // Without this the target flag of the previous row would survive, because a registration keeps
    // old flags while bit 7 is clear, and a row with target 0 would still count as a target.
    poke32(record(0) + 4, 0);
    // The offset is along x only, so q is its square: 1999 gives 3996001, just below the limit of
    // 4000000.
    point(1000 + r.dx, 0, 1000, 4, 1 << 13, 0x21, record(0), 0, 0, r.target);
    EXPECT_EQ(pick(), r.result) << r.dx;
    EXPECT_EQ(marks().size(), r.marked);
    if (r.marked) { EXPECT_EQ(marks()[0], std::make_pair(0x21u, 0x121000u)); }
  }
}

TEST_F(PickTest, NearestWinsAndTiesGoToTheFirst) {
  // The first two points are 100 units away (q 10000) and the last two 50 units (q 2500). Height
  // counts as well, and of the equal pair the one registered first wins.
  point(1100, 0, 1000, 4, 1 << 13, 0x22, record(0), 0, 0, 1);
  point(1000, 0, 900, 4, 1 << 13, 0x23, record(1), 0, 0, 1);
  point(1000, 50, 1000, 4, 1 << 13, 0x24, record(2), 0, 0, 1);
  point(1000, -50, 1000, 4, 1 << 13, 0x25, record(3), 0, 0, 1);
  EXPECT_EQ(pick(), work960(0x24));
  EXPECT_EQ(peek32(kRemembered), 0x24u);
  EXPECT_EQ(peek32(kHold), 24u);
}

TEST_F(PickTest, ANewChoiceHoldsForTwentyFourFrames) {
  point(1100, 0, 1000, 4, 1 << 13, 0x22, record(0), 0, 0, 1);
  EXPECT_EQ(pick(), work960(0x22));
  // Another object is now nearest: 23 frames of 0, then the switch.
  point(1010, 0, 1000, 4, 1 << 13, 0x23, record(1), 0, 0, 1);
  // The pick leaves the list as it is, so both points stay registered through the loop. Each call
  // takes one from the countdown, which brings 24 down to 2 after 22 calls.
  for (int frame = 0; frame < 22; ++frame) EXPECT_EQ(pick(), 0u) << frame;
  EXPECT_EQ(peek32(kHold), 2u);
  EXPECT_EQ(pick(), 0u);
  EXPECT_EQ(peek32(kHold), 1u);
  EXPECT_EQ(pick(), work960(0x23));  // countdown 1: no hold this frame
  EXPECT_EQ(peek32(kHold), 24u);
  EXPECT_EQ(peek32(kRemembered), 0x23u);
  // The same object stays chosen without restarting the countdown.
  EXPECT_EQ(pick(), work960(0x23));
  EXPECT_EQ(peek32(kHold), 23u);
}

TEST_F(PickTest, SkippedVolumes) {
  point(1010, 0, 1000, 4, 2 << 13, 0x22, record(0), 0, 0, 1);    // type not sensed
  point(1010, 0, 1000, 4, 1 << 13, 0x80, record(1), 0, 0, 1);    // slot id 128
  point(1010, 0, 1000, 4, 1 << 13, 0xE1, record(2), 0, 0, 0);    // slot id 225, no bit
  // Bit 7 in the target flags keeps the object from being marked as well as chosen, even though
  // bit 0 is set.
  point(1010, 0, 1000, 4, 1 << 13, 0x26, record(3), 0, 0, 0x81);  // not a target
  // For player 0 this is no interaction target, so the object falls through to being marked.
  point(1010, 0, 1000, 4, 1 << 13, 0x27, record(4), 0, 0, 2);    // player 1's bit only
  EXPECT_EQ(pick(), 0u);
  EXPECT_EQ(marks(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x27, 0x121040}}));
}

TEST_F(PickTest, ASegmentIsJudgedByItsMidpoint) {
  segment(0, 0, 1000, 4, 2040, 0, 1000, 4, 1u << 9 | 1u << 13, 0x21, record(0), 0, 0, 1);
  // The midpoint is x 1020, only 20 units from the player at 1000.
  EXPECT_EQ(pick(), work960(0x21));
  // The hit step keeps the chosen work for the player's control code.
  poke32(kCount, 0);
  segment(0, 0, 1000, 4, 2040, 0, 1000, 4, 1u << 9 | 1u << 13, 0x21, record(0), 0, 0, 1);
  answer_vsync({0});
  call(kProcessAt);
  // The process step runs the pick itself and stores the result. The object is the one already
  // remembered, so the running countdown does not hold it back.
  EXPECT_EQ(peek32(kInteract), work960(0x21));
}

}  // namespace

}  // namespace hit_list_test
