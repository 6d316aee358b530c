// Drop bursts: the fields of money and life pickups, the order and number of
// `rand` calls, counts above 16, the life group on the side opposite the
// money group's end, value rows that make no pickup, a full pool, and the
// class records of destroyed works by slot-id range and entry.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/drop_fixture.h"

namespace drop_bursts_test {

namespace {

using namespace port_test;

constexpr uint32_t kBurstAt = 0x80046B34;
constexpr uint32_t kFirstBurstAt = 0x80047148;
constexpr uint32_t kEntryBurstAt = 0x80047228;

constexpr uint32_t kValueRows = 0x8008A5A8;
constexpr uint32_t kAngleSteps = 0x80097EFA;
constexpr uint32_t kSizes = 0x80097EE0;
constexpr uint32_t kHSpeeds = 0x80097F1C;
constexpr uint32_t kVSpeeds = 0x80097F24;
constexpr uint32_t kPoint = 0x80160900;  // x 1000, y -300, z 2000, then 0x4444

class DropBurstTest : public DropTest {
 protected:
  DropBurstTest() {
    for (uint32_t v = 0; v < 5; ++v) {
      poke16(kSizes + 2 * v, 0x1000 + 0x200 * v);
      poke16(kHSpeeds + 2 * v, 30 + v);
      poke16(kVSpeeds + 2 * v, uint32_t(-40 - int32_t(v)));
    }
    for (uint32_t n = 1; n <= 16; ++n) poke16(kAngleSteps + 2 * n, 0x100 * n);
    poke16(kAngleSteps + 2 * 2, 1024);  // quarter turns for the bursts of two
    poke16(kAngleSteps + 2 * 4, 1024);
    // Row 3 gives value index (pick & 3) + 1; row 6 gives nothing (5..255).
    for (uint32_t i = 0; i < 16; ++i) {
      poke8(kValueRows + 16 * 3 + i, (i & 3) + 1);
      poke8(kValueRows + 16 * 6 + i, 5 + 16 * i);
    }
    put_pos(kPoint, 1000, -300, 2000);
    poke16(kPoint + 6, 0x4444);
  }
  uint32_t taken() {
    uint32_t n = 0;
    for (uint32_t k = 0; k < 64; ++k)
      if (peek32(kPool72Alloc + 4 * (k / 32)) & (0x80000000u >> (k % 32))) ++n;
    return n;
  }
  std::vector<int32_t> angles(const char* routine) {
    std::vector<int32_t> out;
    for (const import_call& c : calls_of(routine)) out.push_back(int32_t(c.args[0]));
    return out;
  }
};

TEST_F(DropBurstTest, BurstCodeZeroDrawsOnlyTheStartAngle) {
  rand_values = {0x1234};
  call(kBurstAt, kPoint, 0);
  EXPECT_EQ(calls_of("rand").size(), 1u);
  EXPECT_EQ(taken(), 0u);
  EXPECT_TRUE(calls_of("rcos").empty());
}

TEST_F(DropBurstTest, MoneyPickupsFlyOutFromARandomAngleTwentyUnitsHigher) {
  fill(pool_work(0), 2 * kPool72Bytes, 0xCD);
  // Start angle 0x3000 & 0xFFF = 0; each pickup: an ignored number, then r.
  rand_values = {0x3000, 0x7777, 0x1235, 0x7777, 0x0FF2};
  call(kBurstAt, kPoint, 0x0302);  // two money pickups of row 3
  EXPECT_EQ(calls_of("rand").size(), 5u);
  EXPECT_EQ(angles("rcos"), (std::vector<int32_t>{0, 1024}));
  EXPECT_EQ(angles("rsin"), (std::vector<int32_t>{0, 1024}));

  // r = 0x1235: value (5 & 3) + 1 = 2, jitter 1; angle 0.
  const uint32_t w = pool_work(0);
  EXPECT_EQ(peek8(w), 0x15u);
  EXPECT_EQ(peek16(w + 2), 0x0087u);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_EQ(peek16(w + 12), 0x235u);
  EXPECT_EQ(peek16(w + 14), 0x123u);
  EXPECT_EQ(entries(w + 24), diag(0x1400, 0x1400, 0x1400));
  EXPECT_EQ(halfwords(w + 44, 3), (std::vector<int32_t>{33, -41, 0}));  // 4096 * 33 >> 12
  EXPECT_EQ(halfwords(w + 50, 3), (std::vector<int32_t>{0, 5, 0}));
  EXPECT_EQ(halfwords(w + 56, 4), (std::vector<int32_t>{1000, -320, 2000, 0x1400}));
  EXPECT_EQ(peek32(w + 64), 0x02808080u);
  EXPECT_EQ(peek32(w + 68), 0x8009A6E8u);  // 0x8009A6C0 + 20 * 2

  // r = 0x0FF2: value 3, jitter 2, angle 1024 (sin 4096, cos 0).
  const uint32_t w2 = pool_work(1);
  EXPECT_EQ(peek8(w2 + 10), 3u);
  EXPECT_EQ(peek16(w2 + 12), 0xFF2u);
  EXPECT_EQ(peek16(w2 + 14), 0x0FFu);
  EXPECT_EQ(entries(w2 + 24), diag(0x1600, 0x1600, 0x1600));
  EXPECT_EQ(halfwords(w2 + 44, 3), (std::vector<int32_t>{0, -41, 35}));
  EXPECT_EQ(peek32(w2 + 68), 0x8009A6FCu);
  EXPECT_EQ(taken(), 2u);
}

TEST_F(DropBurstTest, LifePickupsStartAtTheGivenHeightOppositeTheMoneyGroupsEnd) {
  fill(pool_work(0), 3 * kPool72Bytes, 0xCD);
  // Money: one pickup at angle 0x123 (step for 1 is 0x100), ending at 0x223;
  // life: two pickups from 0x223 ^ 0x800 = 0xA23, stepping a quarter turn.
  rand_values = {0x0123, 1, 0x0004, 1, 0x0010, 1, 0x0021};
  call(kBurstAt, kPoint, 0x03020301);
  EXPECT_EQ(calls_of("rand").size(), 7u);
  EXPECT_EQ(angles("rcos"), (std::vector<int32_t>{0x123, 0xA23, 0xA23 + 1024}));

  const uint32_t w = pool_work(1);
  EXPECT_EQ(peek8(w), 0x19u);
  EXPECT_EQ(peek16(w + 2), 0x0187u);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek8(w + 10), 1u);  // r = 0x10: (0 & 3) + 1
  EXPECT_EQ(peek16(w + 12), 0x010u);
  EXPECT_EQ(peek16(w + 14), 0x001u);
  EXPECT_EQ(peek_s16(w + 62), 0x1200);
  EXPECT_EQ(peek_s16(w + 46), -41);
  EXPECT_EQ(halfwords(w + 50, 3), (std::vector<int32_t>{0, 5, 0}));
  EXPECT_EQ(halfwords(w + 56, 3), (std::vector<int32_t>{1000, -300, 2000}));
  EXPECT_EQ(peek32(w + 64), 0x02202020u);
  EXPECT_EQ(peek32(w + 68), 0x8009A710u);
  EXPECT_EQ(bytes(w + 24, 18), std::vector<uint8_t>(18, 0xCD)) << "the matrix is left alone";
  EXPECT_EQ(peek8(pool_work(2) + 10), 2u);  // r = 0x21
}

TEST_F(DropBurstTest, ALifeOnlyBurstStartsOppositeTheRandomAngle) {
  rand_values = {0x0345, 1, 0, 1, 0};
  call(kBurstAt, kPoint, 0x03020000);
  EXPECT_EQ(angles("rcos"), (std::vector<int32_t>{0xB45, 0xB45 + 1024}));
  EXPECT_EQ(taken(), 2u);
  EXPECT_EQ(peek8(pool_work(0)), 0x19u);
}

TEST_F(DropBurstTest, CountsAbove16Make16WithTheStepFor16) {
  const uint32_t counts[] = {16, 17, 255};
  for (uint32_t n : counts) {
    SCOPED_TRACE(n);
    pool_taken(0);
    import_calls.clear();
    rand_values.assign(1 + 2 * 16, 0);
    call(kBurstAt, kPoint, 0x0300 | n);
    EXPECT_EQ(taken(), 16u);
    EXPECT_TRUE(rand_values.empty());
    const std::vector<int32_t> a = angles("rcos");
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[15], 15 * 0x1000);  // the step for 16
  }
}

TEST_F(DropBurstTest, ARowWithoutValuesAllocatesAndReleasesEveryPickup) {
  rand_values = {0, 1, 0, 1, 1, 1, 2};
  call(kBurstAt, kPoint, 0x0603);
  EXPECT_TRUE(rand_values.empty()) << "two numbers for every allocated work";
  EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(taken(), 3u) << "released slots wait for the frame's commit";
  for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(peek8(pool_work(n)), 0u);
  EXPECT_TRUE(calls_of("rcos").empty());

  // A money pickup takes its colour array with its value, a life pickup its
  // one array before the pick: released, the life works keep it.
  for (uint32_t code : {0x0603u, 0x06030000u}) {
    SCOPED_TRACE(code);
    pool_taken(0);
    poke32(kPool72Pending, 0);
    fill(pool_work(0), 3 * kPool72Bytes, 0xCD);
    rand_values = {0, 1, 0, 1, 1, 1, 2};
    call(kBurstAt, kPoint, code);
    for (uint32_t n = 0; n < 3; ++n)
      EXPECT_EQ(peek32(pool_work(n) + 68), code == 0x0603 ? 0xCDCDCDCDu : 0x8009A710u) << n;
  }
}

TEST_F(DropBurstTest, AnEmptyPickSlotStillTakesItsAngleStep) {
  // Row 7: pick 0 gives nothing, pick 1 gives value 0.
  poke8(kValueRows + 16 * 7, 9);
  poke8(kValueRows + 16 * 7 + 1, 0);
  rand_values = {0x100, 1, 0, 1, 1};
  call(kBurstAt, kPoint, 0x0702);
  EXPECT_EQ(angles("rcos"), (std::vector<int32_t>{0x100 + 1024}));
  EXPECT_EQ(peek8(pool_work(1) + 10), 0u);
  EXPECT_EQ(peek32(pool_work(1) + 68), 0x8009A6C0u);
}

TEST_F(DropBurstTest, AFullPoolSpawnsNothingAndDrawsNoMoreNumbers) {
  pool_taken(64);
  rand_values = {0x100};
  call(kBurstAt, kPoint, 0x03040304);
  EXPECT_EQ(calls_of("rand").size(), 1u);
  EXPECT_TRUE(calls_of("rcos").empty());

  // One free slot: the first pickup takes it, the others find none.
  pool_taken(63);
  import_calls.clear();
  rand_values = {0, 1, 0};
  call(kBurstAt, kPoint, 0x03040304);
  EXPECT_EQ(calls_of("rand").size(), 3u);
  EXPECT_EQ(peek8(pool_work(63)), 0x15u);
}

struct record_case {
  uint32_t slot_id;
  uint32_t pickups;  // money count of the chosen record's entry; 0: none
};

TEST_F(DropBurstTest, DestroyedWorksFindTheirBurstByPoolAndClass) {
  // For each pool an array of records by class; class 5's record holds
  // entries whose money counts tell the pool and the entry apart.
  const uint32_t words[] = {0x80098844, 0x8009884C, 0x80098928, 0x8009892C};
  for (uint32_t p = 0; p < 4; ++p) {
    const uint32_t array = 0x80161000 + 0x100 * p, record = 0x80162000 + 0x100 * p;
    poke32(words[p], array);
    poke32(array + 4 * 5, record);
    for (uint32_t n = 0; n < 4; ++n) poke32(record + 16 * n, 0x0300 | (p + 1 + 4 * n));
  }
  const record_case cases[] = {
      {32, 1}, {63, 1}, {64, 2}, {95, 2}, {96, 3}, {127, 3}, {224, 4}, {255, 4},
      {0, 0},  {15, 0}, {16, 0}, {31, 0}, {128, 0}, {191, 0}, {192, 0}, {223, 0},
  };
  const uint32_t destroyed = 0x80163000;
  poke8(destroyed + 2, 5);
  for (const record_case& c : cases) {
    SCOPED_TRACE(c.slot_id);
    poke8(destroyed + 1, c.slot_id);
    for (uint32_t entry : {0u, 2u}) {
      pool_taken(0);
      import_calls.clear();
      const uint32_t expected = c.pickups ? c.pickups + 4 * entry : 0;
      rand_values.assign(c.pickups ? 1 + 2 * expected : 0, 0);
      if (entry == 0)
        call(kFirstBurstAt, destroyed, kPoint);
      else
        call(kEntryBurstAt, destroyed, kPoint, entry);
      EXPECT_EQ(taken(), expected) << "entry " << entry;
      EXPECT_EQ(calls_of("rand").size(), c.pickups ? 1 + 2 * expected : 0u);
    }
  }
}

}  // namespace

}  // namespace drop_bursts_test
