// The per-pool runners: which works run, which routine each one calls, and
// how a routine's own changes to the pool steer the walk.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace obj_runners_test {

namespace {

constexpr uint32_t kWork960 = 0x8009F108, kSize960 = 960, kCur960 = 0x80098820;
constexpr uint32_t kWork268 = 0x8009CF88, kWork268b = 0x800BFB20, kSize268 = 268;
constexpr uint32_t kWork72 = 0x800A3B40, kSize72 = 72;
constexpr uint32_t kStageTable960 = 0x1F800058, kStageTable72 = 0x1F800064;
constexpr uint32_t kStageTable268 = 0x1F800060;

constexpr uint32_t kRun960 = 0x80016FD4, kRun268b = 0x80017154, kRun268 = 0x80017210;
constexpr uint32_t kRun72 = 0x800172F4, kRun72Common = 0x800173B4;

// Routines live in the stage overlay's window, so calls reach the test.
constexpr uint32_t kRoutineA = 0x80120000, kRoutineB = 0x80120100;

class ObjRunnersTest : public port_test::GameTest {
 protected:
  ObjRunnersTest() {
    // Two-level stage table of the 960-byte pool: class c -> routines of c.
    poke32(kStageTable960, 0x80110000);
    poke32(0x80110000 + 4 * 0, 0x80110100);
    poke32(0x80110000 + 4 * 1, 0x80110200);
    put_words(0x80110100, {kRoutineA, kRoutineB});  // class 0: routine 0 and 1
    put_words(0x80110200, {kRoutineB});             // class 1: routine 0
  }
  static uint32_t w960(uint32_t n) { return kWork960 + kSize960 * n; }
  void live(uint32_t work, uint32_t flags = 1, uint32_t run = 3) {
    poke8(work, flags);
    poke8(work + 6, run);
  }
  std::vector<uint32_t> works_run() {
    std::vector<uint32_t> out;
    for (const auto& c : address_calls) out.push_back(c.args[0]);
    return out;
  }
};

TEST_F(ObjRunnersTest, OnlyWorksWithBothRunBitsRunThroughTheirClassAndRoutineIndex) {
  live(w960(0), 1, 2);          // +0 only
  live(w960(1), 2, 3);          // +6 only
  live(w960(2), 3, 1);          // both: class 0 routine 0
  live(w960(3), 1, 1);
  poke8(w960(3) + 4, 1);        // class 0 routine 1
  live(w960(15), 1, 1);
  poke8(w960(15) + 2, 1);       // class 1 routine 0
  call(kRun960);
  ASSERT_EQ(address_calls.size(), 3u);
  EXPECT_EQ(address_calls[0].address, kRoutineA);
  EXPECT_EQ(address_calls[0].args[0], w960(2));
  EXPECT_EQ(address_calls[1].address, kRoutineB);
  EXPECT_EQ(address_calls[1].args[0], w960(3));
  EXPECT_EQ(address_calls[2].address, kRoutineB);
  EXPECT_EQ(address_calls[2].args[0], w960(15));
  EXPECT_EQ(peek32(kCur960), kWork960 + 16 * kSize960) << "the word ends past the pool";
}

// The 1444-byte pool's runner takes two levels through its stage table
// (0x1F80005C); the event works' (0x1F800068) and the 80-byte works'
// (0x1F80006C) take one, their routine index unread. Each runs only the
// works with both run bits, in slot order.
TEST_F(ObjRunnersTest, TheOtherPoolsRunThroughTheirOwnStageTables) {
  const struct {
    const char* what;
    uint32_t runner, base, size, count, table;
    bool two_level;
  } pools[] = {{"1444", 0x80017094, 0x800C3580, 1444, 4, 0x1F80005C, true},
               {"event", 0x80017478, 0x800A2D08, 36, 16, 0x1F800068, false},
               {"80", 0x80017528, 0x800BF118, 80, 32, 0x1F80006C, false}};
  for (const auto& p : pools) {
    SCOPED_TRACE(p.what);
    address_calls.clear();
    fill(p.base, p.size * p.count, 0);
    poke32(p.table, 0x80111000);
    if (p.two_level) {
      put_words(0x80111000, {0x80111100, 0x80111200});
      put_words(0x80111100, {kRoutineA});
      put_words(0x80111200, {kRoutineA, kRoutineB});  // class 1: routine 1 is B
    } else {
      put_words(0x80111000, {kRoutineA, kRoutineB});  // class 1 is B
    }
    const uint32_t first = p.base + p.size, last = p.base + p.size * (p.count - 1);
    live(first, 1, 1);
    poke8(first + 2, 1);
    poke8(first + 4, 1);
    live(last, 1, 1);
    live(p.base + 2 * p.size, 1, 2);  // +0's run bit only
    call(p.runner);
    ASSERT_EQ(address_calls.size(), 2u);
    EXPECT_EQ(address_calls[0].address, kRoutineB);
    EXPECT_EQ(address_calls[0].args[0], first);
    EXPECT_EQ(address_calls[1].address, kRoutineA);
    EXPECT_EQ(address_calls[1].args[0], last);
  }
}

TEST_F(ObjRunnersTest, ChangesARoutineMakesToThePoolSteerTheSamePass) {
  live(w960(1));
  live(w960(5));
  live(w960(6));
  by_address = [this](const port_test::address_call& c) {
    if (c.args[0] == w960(1)) poke32(kCur960, w960(4));  // skip to after slot 4
    if (c.args[0] == w960(5)) {
      poke8(w960(5), 0);          // releases itself
      live(w960(9));              // a later slot: runs this pass
      live(w960(0));              // an earlier one: next pass
    }
    if (c.args[0] == w960(6)) poke8(w960(6) + 2, 1);  // its own class: next pass
    return 0u;
  };
  live(w960(2));  // skipped by the redirection
  call(kRun960);
  EXPECT_EQ(works_run(), (std::vector<uint32_t>{w960(1), w960(5), w960(6), w960(9)}));
  EXPECT_EQ(address_calls[2].address, kRoutineA) << "slot 6 still under class 0";

  address_calls.clear();
  by_address = nullptr;
  call(kRun960);
  EXPECT_EQ(works_run(), (std::vector<uint32_t>{w960(0), w960(1), w960(2), w960(6), w960(9)}))
      << "the released work does not run again";
  EXPECT_EQ(address_calls[3].address, kRoutineB) << "slot 6 now under class 1";
}

TEST_F(ObjRunnersTest, CommonClassesComeFromTheExecutablesTables) {
  struct row {
    uint32_t runner, work, cls, table_word;
  };
  const row rows[] = {
      {kRun268, kWork268, 0x80, 0x80089A20},   // 0x80089820 + 4 * 0x80
      {kRun268b, kWork268b, 3, 0x8008982C},    // 0x80089820 + 4 * 3
      {kRun72Common, kWork72, 0x85, 0x80089A6C},  // 0x80089858 + 4 * 0x85
  };
  for (const row& r : rows) {
    address_calls.clear();
    poke32(r.table_word, kRoutineB);
    live(r.work);
    poke8(r.work + 2, r.cls);
    call(r.runner);
    ASSERT_EQ(address_calls.size(), 1u) << std::hex << r.runner;
    EXPECT_EQ(address_calls[0].address, kRoutineB);
    EXPECT_EQ(address_calls[0].args[0], r.work);
    poke8(r.work, 0);
  }
}

TEST_F(ObjRunnersTest, EachRunnerOfThe72BytePoolTakesItsOwnClassRange) {
  poke32(kStageTable72, 0x80111000);
  poke32(0x80111000 + 4 * 5, kRoutineA);
  poke32(0x80089858 + 4 * 0x85, kRoutineB);
  live(kWork72);
  poke8(kWork72 + 2, 5);
  live(kWork72 + kSize72 * 63);
  poke8(kWork72 + kSize72 * 63 + 2, 0x85);

  call(kRun72);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutineA);
  EXPECT_EQ(address_calls[0].args[0], kWork72);
  address_calls.clear();
  call(kRun72Common);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutineB);
  EXPECT_EQ(address_calls[0].args[0], kWork72 + kSize72 * 63);
}

TEST_F(ObjRunnersTest, StageClassesOfThe268BytePoolUseTheStageTable) {
  poke32(kStageTable268, 0x80112000);
  poke32(0x80112000 + 4 * 0x7F, kRoutineA);
  live(kWork268 + kSize268 * 31);
  poke8(kWork268 + kSize268 * 31 + 2, 0x7F);
  call(kRun268);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutineA);
}

}  // namespace

}  // namespace obj_runners_test
