// The grid mover group control on each of stages 05, 06 and 08's copies:
// the pair distance with its speed term, every crossing-mask window, the
// stops by node kind, every member's target speed, the 16 free frames (one
// after a timed wait), the release of the group, and members the pool
// could not give.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace grid_group_test {

// A stage's copy of the group routines and its tables.
struct group_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t release, list_scan, pairs, pair_block, ahead_check, speed_set_all, speed_set;
  uint32_t group_rows, member_words, slots;
};
void PrintTo(const group_copy& c, std::ostream* os) { *os << c.stage; }
const group_copy kCopies[] = {
    {"st05", &q5_st05::kModule, 0x80129D1C, 0x80129DD4, 0x80129E84, 0x8012A16C, 0x8012A3A8,
     0x8012A778, 0x8012A83C, 0x801376EC, 0x80137FC8, 0x80138008},
    {"st06", &q5_st06::kModule, 0x8011A14C, 0x8011A204, 0x8011A2B4, 0x8011A59C, 0x8011A7D8,
     0x8011ABA8, 0x8011AC6C, 0x80125A04, 0x8012BAC8, 0x8012BB08},
    {"st08", &q5_st08::kModule, 0x8010F274, 0x8010F32C, 0x8010F3DC, 0x8010F6C4, 0x8010F900,
     0x8010FCD0, 0x8010FD94, 0x801141BC, 0x80118548, 0x80118588},
};
std::string copy_name(const testing::TestParamInfo<group_copy>& i) { return i.param.stage; }

constexpr uint32_t kGroup = 0x800BF118;
constexpr uint32_t kNodes = 0x80700000;
constexpr uint32_t kStarts = 0x80700100;
constexpr uint32_t kA = 0x8009CF88;            // slot 0
constexpr uint32_t kB = 0x8009CF88 + 268;      // slot 1
constexpr uint32_t kPastPool = 0x8009CF88 + 268 * 255;

class GridGroupControlTest : public testing::WithParamInterface<group_copy>,
                             public port_test::StageLibraryTest {
 protected:
  GridGroupControlTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st06::kModule, &q5_st08::kModule}),
        copy(GetParam()),
        kRelease(copy.release),
        kListScan(copy.list_scan),
        kPairs(copy.pairs),
        kPairBlock(copy.pair_block),
        kAheadCheck(copy.ahead_check),
        kSpeedSet(copy.speed_set),
        kGroupRows(copy.group_rows),
        kMemberWords(copy.member_words),
        kSlots(copy.slots) {
    load(copy.module);
    for (const char* quiet : {"func_800318D8", "func_80031A4C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill_pattern(kGroup, 80);
    poke8(kGroup + 3, 2);
    poke16(kGroupRows + 8 * 2, 2);
    poke8(kGroup + 20, 0);
    poke8(kGroup + 21, 1);
    poke8(kSlots, 0);
    poke8(kSlots + 1, 1);
    member(kA, 0);
    member(kB, 1);
  }
  // A member running toward -z (directions 0) on column 74, target node 3,
  // its start record's cruise byte 12, over what its slot held (the kit's
  // pattern): in its cell of column 74, still, no flags, target speed,
  // ramp or wait yet.
  void member(uint32_t w, uint32_t number) {
    also_writes_work(w);  // a member the group steps by its slot number
    fill_pattern(w, 268);
    at_cell(w, 74, 70 + int32_t(number));
    put_fields(w, {{22, 2, 0}, {68, 2, 0}, {76, 2, 0}, {216, 1, 0}, {217, 1, 0}, {219, 1, 0},
                   {220, 2, 0}, {232, 2, 0}});
    poke8(w + 13, number);
    poke8(w + 9, 1);
    poke32(w + 204, kNodes);
    poke32(w + 208, kStarts);
    poke8(w + 218, 3);
    poke16(w + 224, 0x7FFF);
    poke8(kStarts + 8 * number + 2, 12);
  }
  void at_cell(uint32_t w, int32_t cx, int32_t cz) {
    poke16(w + 20, uint32_t((cx - 64) * 512 + 100));
    poke16(w + 24, uint32_t((cz - 64) * 512 + 100));
  }
  void set_mask(uint32_t mask) { poke8(kNodes + 8 * 3 + 3, mask); }
  void set_kind(uint32_t kind) { poke8(kNodes + 8 * 3 + 2, kind); }

  const group_copy& copy;
  const uint32_t kRelease, kListScan, kPairs, kPairBlock, kAheadCheck, kSpeedSet;
  const uint32_t kGroupRows, kMemberWords, kSlots;
};

// b ahead of a on a's line blocks it below 1024 (a at 1..256) or 1536 (a
// stopped or faster) plus (d ((d >> 4) + 6)) >> 4 of the speed difference
// d: 0, 16, 160, -5 and 6 for d = 0, 32, 160, -16, -100; a takes b's lower
// target speed, or 0 with 0x06 below 960, and the gap.
TEST_P(GridGroupControlTest, APairBlocksWithinTheBrakingDistance) {
  const struct {
    int32_t v, bv, threshold;
  } cases[] = {{200, 200, 1024}, {232, 200, 1040}, {300, 140, 1696}, {200, 216, 1019},
               {0, 100, 1542}, {257, 257, 1536}};
  for (const auto& c : cases) {
    for (int32_t g : {c.threshold - 1, c.threshold}) {
      SCOPED_TRACE(testing::Message() << c.v << " " << c.bv << " gap " << g);
      member(kA, 0);
      member(kB, 1);
      poke8(kA + 216, 2);
      poke8(kA + 217, 2);
      poke16(kA + 20, 1000);
      poke16(kB + 20, 1020);
      poke16(kA + 24, 2000);
      poke16(kB + 24, uint32_t(2000 + g));
      poke16(kA + 68, uint32_t(c.v));
      poke16(kB + 68, uint32_t(c.bv));
      poke16(kA + 220, 400);
      poke16(kB + 220, 150);
      const bool blocked = g < c.threshold;
      expect_calls({});
      expect_effect(kA, {{219, 1, blocked ? 0x02u : 0u},
                         {220, 2, blocked && c.v > 150 ? 150u : 400u},
                         {224, 2, blocked ? uint32_t(g) : 0x7FFFu}});
      expect_effect(kB, {});
      call(kPairBlock, kA, kB);
      EXPECT_EQ(peek8(kA + 219), blocked ? 0x02u : 0u);
      EXPECT_EQ(peek_s16(kA + 224), blocked ? g : 0x7FFF);
      EXPECT_EQ(peek16(kA + 220), blocked && c.v > 150 ? 150u : 400u);
    }
  }
  // Running along z (next direction 2): within 960 stopped behind it;
  // behind a or on another column nothing. Along x (next direction 1
  // toward -x, 3 toward +x) on row 3: b ahead on the same row blocks,
  // behind or on the next row not.
  const struct {
    uint32_t l;
    int32_t ax, az, bx, bz;
    uint32_t flags, target;
    int32_t gap;
  } lines[] = {
      {2, 1000, 0, 1020, 959, 0x06, 0, 959},          {2, 1000, 0, 1020, 960, 0x02, 150, 960},
      {2, 1000, 0, 1020, -1, 0, 400, 0x7FFF},         {2, 1000, 0, 1600, 500, 0, 400, 0x7FFF},
      {1, 3000, 2000, 2500, 1800, 0x06, 0, 500},      {1, 3000, 2000, 1800, 1800, 0x02, 150, 1200},
      {1, 3000, 2000, 3500, 1800, 0, 400, 0x7FFF},    {1, 3000, 2000, 2500, 2600, 0, 400, 0x7FFF},
      {3, 3000, 2000, 3500, 1800, 0x06, 0, 500},      {3, 3000, 2000, 2500, 1800, 0, 400, 0x7FFF}};
  for (const auto& c : lines) {
    SCOPED_TRACE(testing::Message() << c.l << " " << c.bx << " " << c.bz);
    member(kA, 0);
    member(kB, 1);
    poke8(kA + 217, c.l);
    poke16(kA + 20, uint32_t(c.ax));
    poke16(kA + 24, uint32_t(c.az));
    poke16(kB + 20, uint32_t(c.bx));
    poke16(kB + 24, uint32_t(c.bz));
    poke16(kA + 68, 400);
    poke16(kA + 220, 400);
    poke16(kB + 220, 150);
    expect_calls({});
    expect_effect(kA, {{219, 1, c.flags}, {220, 2, c.target}, {224, 2, uint32_t(c.gap) & 0xFFFF}});
    expect_effect(kB, {});
    call(kPairBlock, kA, kB);
    EXPECT_EQ(peek8(kA + 219), c.flags);
    EXPECT_EQ(peek16(kA + 220), c.target);
    EXPECT_EQ(peek_s16(kA + 224), c.gap);
  }
}

// Each bit of the crossing mask names a lane window (own direction ahead
// 1 to 3, the opposite one behind, the side lanes); b inside a named
// window gives 0, else 1.
TEST_P(GridGroupControlTest, EachCrossingMaskBitTestsItsWindow) {
  const struct {
    uint32_t mask;
    int32_t bx, bz;
    uint32_t free;
  } cases[] = {
      {0x01, 74, 73, 0}, {0x01, 76, 73, 1}, {0x10, 80, 73, 0}, {0x10, 72, 73, 1},
      {0x02, 74, 72, 0}, {0x02, 80, 72, 1}, {0x20, 80, 72, 0}, {0x04, 74, 71, 0},
      {0x04, 80, 71, 1}, {0x40, 80, 71, 0}, {0x08, 73, 60, 0}, {0x08, 73, 76, 1},
      {0x80, 74, 69, 0}, {0x80, 74, 67, 1}, {0x00, 74, 73, 1}, {0xFF, 90, 90, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask << std::dec << " " << c.bx << ","
                                    << c.bz);
    set_mask(c.mask);
    at_cell(kA, 74, 74);
    at_cell(kB, c.bx, c.bz);
    EXPECT_EQ(call(kAheadCheck, kA, kB), c.free);
  }
}

// At rest on a stop request: kind 0x20 waits; 0x80, 0xA0, 0xC0 wait timed
// 15, 30, 240; still moving, only the target 0. Otherwise the corner's 320
// or the cruise byte x 16; blocked or waiting, untouched.
TEST_P(GridGroupControlTest, TheTargetSpeedAndTheStopsByNodeKind) {
  const struct {
    uint32_t flags, kind, speed;
    uint32_t flags_after, target;
    int32_t wait;
  } cases[] = {
      {0x10, 0x20, 0, 0x30, 0, 0},    {0x10, 0x80, 0, 0x70, 0, 15},
      {0x10, 0xA0, 0, 0x70, 0, 30},   {0x10, 0xC0, 0, 0x70, 0, 240},
      {0x10, 0xE0, 0, 0x70, 0, 240},  {0x10, 0xA0, 5, 0x10, 0, 0},
      {0x00, 0x00, 5, 0x00, 192, 0},  {0x01, 0x00, 5, 0x01, 320, 0},
      {0x02, 0x00, 5, 0x02, 77, 0},   {0x20, 0x00, 5, 0x20, 77, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.kind << " " << c.speed);
    member(kA, 0);
    poke8(kA + 219, c.flags);
    set_kind(c.kind | 0x05);
    poke16(kA + 68, c.speed);
    poke16(kA + 220, 77);
    poke16(kA + 76, 9);
    expect_calls({});
    expect_effect(kA, {{76, 2, c.speed == 0 && c.flags == 0x10 ? 0u : 9u},
                       {219, 1, c.flags_after},
                       {220, 2, c.target},
                       {232, 2, uint32_t(c.wait)}});
    call(kSpeedSet, kA);
    EXPECT_EQ(peek8(kA + 219), c.flags_after);
    EXPECT_EQ(peek16(kA + 220), c.target);
    EXPECT_EQ(peek_s16(kA + 232), c.wait);
    EXPECT_EQ(peek_s16(kA + 76), c.speed == 0 && c.flags == 0x10 ? 0 : 9);
  }
}

// Every listed member of the group gets its target speed, each on its own
// node and flags; a slot the pool could not give is passed over.
TEST_P(GridGroupControlTest, EveryMemberOfTheGroupGetsItsTargetSpeed) {
  poke16(kGroupRows + 8 * 2, 3);
  poke8(kSlots + 1, 0xFF);
  poke8(kSlots + 2, 1);
  poke8(kStarts + 8 * 1 + 2, 9);
  set_kind(0x05);
  poke8(kA + 219, 0x01);
  poke16(kA + 68, 5);
  poke16(kB + 68, 5);
  poke16(kA + 220, 77);
  poke16(kB + 220, 77);
  expect_effect(kA, {{220, 2, 320}});
  expect_effect(kB, {{220, 2, 144}});
  call(copy.speed_set_all, kGroup);
  EXPECT_EQ(peek16(kA + 220), 320u) << "at a corner";
  EXPECT_EQ(peek16(kB + 220), 144u) << "its cruise byte 9 x 16";
}

// A waiting member leaves after 16 free frames in a row (then 0x01), a
// blocked frame restarts the count; after a timed wait one free frame is
// enough and 0x40 is kept.
TEST_P(GridGroupControlTest, AWaitingMemberNeedsSixteenFreeFrames) {
  set_mask(0x01);
  at_cell(kA, 74, 74);
  at_cell(kB, 74, 73);  // in a's first lane
  poke8(kB + 217, 1);
  poke8(kA + 219, 0x20);
  // b 512 ahead on a's line blocks it (0x06, the gap 512) in the first
  // frame; later frames find the gap already known and only clear 0x02 and
  // 0x04; b in the lane keeps the count at 0. b, on another row, is never
  // blocked.
  for (int i = 0; i < 5; ++i) {
    expect_effect(kA, i == 0 ? std::vector<field_value>{{219, 1, 0x26}, {224, 2, 512}}
                             : std::vector<field_value>{{219, 1, 0x20}});
    expect_effect(kB, {});
    call(kPairs, kGroup);
  }
  EXPECT_EQ(peek_s16(kA + 232), 0);
  at_cell(kB, 90, 90);
  for (int frame = 1; frame <= 16; ++frame) {
    // A free frame counted; the 16th lets it go (0x01).
    expect_effect(kA, frame < 16 ? std::vector<field_value>{{232, 2, uint32_t(frame)}}
                                 : std::vector<field_value>{{219, 1, 0x01}, {232, 2, 0}});
    expect_effect(kB, {});
    call(kPairs, kGroup);
    EXPECT_EQ(peek8(kA + 219), frame < 16 ? 0x20u : 0x01u) << frame;
  }

  poke8(kA + 219, 0x70);
  poke16(kA + 232, 2);
  // The timed wait counts 2 down, then the free frame lets it go with 0x40.
  expect_effect(kA, {{232, 2, 1}});
  call(kPairs, kGroup);
  expect_effect(kA, {{232, 2, 0}});
  call(kPairs, kGroup);
  EXPECT_EQ(peek8(kA + 219), 0x70u);
  expect_effect(kA, {{219, 1, 0x40}, {232, 2, 0}});
  call(kPairs, kGroup);
  EXPECT_EQ(peek8(kA + 219), 0x40u);
  EXPECT_EQ(peek_s16(kA + 232), 0);
}

// The list scan copies the slots; the release frees every listed member
// and the group work.
TEST_P(GridGroupControlTest, TheGroupIsReleasedWithItsMembers) {
  poke8(kSlots, 9);
  poke8(kSlots + 1, 9);
  also_writes(kSlots, 16);  // the member byte list the scan copies from the group work
  expect_calls({});
  expect_effect(kGroup, {});
  expect_effect(kSlots, 16, {{0, 1, 0}, {1, 1, 1}});  // the group's two slot numbers
  call(kListScan, kGroup);
  EXPECT_EQ(peek8(kSlots), 0u);
  EXPECT_EQ(peek8(kSlots + 1), 1u);
  poke32(kMemberWords, kA);
  poke32(kMemberWords + 4, kB);
  expect_calls({{"func_800318D8", {kA}}, {"func_800318D8", {kB}}, {"func_80031A4C", {kGroup}}});
  expect_effect(kGroup, {});
  call(kRelease, kGroup);
  const auto freed = calls_of("func_800318D8");
  ASSERT_EQ(freed.size(), 2u);
  EXPECT_EQ(freed[0].args[0], kA);
  EXPECT_EQ(freed[1].args[0], kB);
  EXPECT_EQ(calls_of("func_80031A4C")[0].args[0], kGroup);
}

// A member the pool could not give (slot 0xFF, list word 0) is passed over
// by the pair tests and the release: nothing is written past the pool and
// nothing is released at 0.
TEST_P(GridGroupControlTest, AMemberThePoolCouldNotGiveIsPassedOver) {
  poke8(kSlots + 1, 0xFF);
  fill_pattern(kPastPool, 268);
  poke8(kA + 219, 0x06);
  expect_calls({});
  expect_effect(kGroup, {});
  expect_effect(kA, {{219, 1, 0}});
  call(kPairs, kGroup);
  EXPECT_EQ(peek8(kA + 219), 0u);
  EXPECT_TRUE(pattern_except(kPastPool, 268, {})) << "nothing past the pool";
  poke32(kMemberWords, kA);
  poke32(kMemberWords + 4, 0);
  expect_calls({{"func_800318D8", {kA}}, {"func_80031A4C", {kGroup}}});
  expect_effect(kGroup, {});
  call(kRelease, kGroup);
  const auto freed = calls_of("func_800318D8");
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0].args[0], kA);
}

INSTANTIATE_TEST_SUITE_P(Copies, GridGroupControlTest, testing::ValuesIn(kCopies), copy_name);

}  // namespace grid_group_test
