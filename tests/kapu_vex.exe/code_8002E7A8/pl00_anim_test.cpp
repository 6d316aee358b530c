// The player's animation channels, pose and skeleton.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace pl00_anim_test {

namespace {

// Drives the player's animation and skeleton routines by guest address and checks the memory they
// leave behind. The animation calls follow bank tables to a record and its pose, hand the pose to
// func_80017684 with a destination and a count, and the result becomes angle entries in the pose
// buffer. The parts call turns those entries into part matrices with a running chain matrix and a
// matrix stack, so the skeleton tests write the buffer directly and start no animation. Poked
// memory lasts from call to call within a test, which is why the loops rewrite what they depend
// on.
constexpr uint32_t kAnimSet = 0x800320B8, kAnimStep = 0x8003234C, kAnim2Step = 0x800323FC;
constexpr uint32_t kPoseSet = 0x800329D4, kParts = 0x800325D4, kChainStep = 0x800331A0;
constexpr uint32_t kStackReset = 0x800333A0, kPush = 0x800333B4, kPop = 0x8003340C;
constexpr uint32_t kChildMake = 0x80033D80;
constexpr uint32_t kPlayer = 0x800B57A4;
// The pose buffer holds 8-byte entries. The main channel starts at entry 0 and the second at entry
// 16, so entry n of the second channel is 16 + n here.
constexpr uint32_t kPoseBuf = 0x1F800120, kChain = 0x1F8000C0, kLevel = 0x1F800074;
// The stack grows downwards by 32 bytes a matrix; the top word equals kStackEmpty when nothing is
// pushed.
constexpr uint32_t kStackTop = 0x80098A80, kStackEmpty = 0x800BC728;
constexpr uint32_t kDrawScale = 0x80097CFC, kOffsetTableWord = 0x800DD600;
constexpr uint32_t kOffsets = 0x80146000;
constexpr uint32_t kList = 0x80147000, kPoseList = 0x80148000, kPoses = 0x80149000;
constexpr uint32_t kList2 = 0x8014A000, kPoseList2 = 0x8014B000, kPoses2 = 0x8014C000;

using rows3 = int32_t[3][3];
// Matrix entries are fixed point with 4096 as 1.0. Angles also count 4096 to a full turn, so 1024
// is a quarter turn about y and 2048 a half turn.
const rows3 kIdent = {{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}};
const rows3 kRy1024 = {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}};
const rows3 kRy2048 = {{-4096, 0, 0}, {0, 4096, 0}, {0, 0, -4096}};

class Pl00AnimTest : public port_test::GeomTest {
 protected:
  // A draw scale of 4096 is 1.0, so stored part matrices can be compared with plain rotations. The
  // RotMatrix answer builds a real rotation, since the later matrix products depend on it, and
  // notes the angles it was given.
  Pl00AnimTest() {
    poke32(kDrawScale, 4096);
    poke32(kOffsetTableWord, kOffsets);
    answer_import("RotMatrix", [this](const port_test::import_call& c) {
      port::guest_rec a = rec(c.args[0]);
      angles_seen.push_back({a.get(kapu::kSvX), a.get(kapu::kSvY), a.get(kapu::kSvZ)});
      mat3 out;
      rotation(angles_seen.back()[0], angles_seen.back()[1], angles_seen.back()[2], false, out);
      store_matrix(c.args[1], out);
      return c.args[1];
    });
  }
  // Animation 64 (first bank) on the main channel and animation 0 on the
  // second, each with records of pose 0 (main, duration 2) and pose 1.
  void seed_banks() {
    // The list entry of animation 64 lies 4 * 64 bytes into its table, but its pose entry is the
    // first of its own table, because pose entries count from the start of the range.
    poke32(0x800DC400, kList);
    poke32(0x800ED600, kPoseList);
    // A record takes 8 bytes, with the pose number in the low byte of its first word and the
    // duration in the next: 0x00000200 is pose 0 for 2 ticks, 0x00000101 pose 1 for 1 tick.
    put_words(kList, {0x00000200, 0, 0x00000101, 0});
    put_words(kPoseList, {kPoses, kPoses + 128});
    poke32(0x800D9D00, kList2);
    poke32(0x800DD604, kPoseList2);
    put_words(kList2, {0x00000300, 0, 0x00000101, 0});
    put_words(kPoseList2, {kPoses2, kPoses2 + 128});
    poke8(kPlayer + 260, 0);
    // The second channel's current record. Starting a main animation also loads the second
    // channel's pose, so this must point at a valid record beforehand.
    poke32(kPlayer + 252, kList2);
  }
  void put_entry(uint32_t e, int32_t x, int32_t y, int32_t z) { put_svector(kPoseBuf + 8 * e, x, y, z); }
  void expect_rows(uint32_t mat, const rows3 rows, const char* what) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j)
        EXPECT_EQ(rec(mat).get(kapu::mat_entry(i, j)), rows[i][j]) << what << " " << i << j;
  }
  // Part matrices are 32 bytes each, with the translation at +20. The root matrix sits just before
  // them at +424, and fifteen parts end at 456 + 32 * 15 = 936, where the joint points begin.
  uint32_t part(uint32_t i) { return kPlayer + 456 + 32 * i; }
  // Kept in call order and not cleared between calls, so an index stands for a position in the
  // skeleton's walk.
  std::vector<std::array<int32_t, 3>> angles_seen;
};

TEST_F(Pl00AnimTest, ChannelsTakeTheirBanksAndTheSelectorIsStoredEveryTick) {
  seed_banks();
  // The last argument picks the starting record: 1 skips the first record, so the current record
  // is kList + 8 and the pose loaded is number 1.
  call(kAnimSet, kPlayer, 64, 1);
  EXPECT_EQ(peek8(kPlayer + 172), 64u);
  EXPECT_EQ(peek32(kPlayer + 148), kList);
  EXPECT_EQ(peek32(kPlayer + 152), kList + 8);
  EXPECT_EQ(peek32(kPlayer + 164), 0x00000101u);
  ASSERT_GE(calls_of("func_80017684").size(), 2u);
  EXPECT_EQ(calls_of("func_80017684")[0].args[0], kPoses + 128);
  EXPECT_EQ(calls_of("func_80017684")[0].args[1], 0x1F800164u);
  // The count is in words: 18 and 12 words are the 72 and 48 bytes of a main and a second pose.
  // Both destinations lie inside the pose buffer itself.
  EXPECT_EQ(calls_of("func_80017684")[0].args[2], 18u);
  EXPECT_EQ(calls_of("func_80017684")[1].args[0], kPoses2);
  EXPECT_EQ(calls_of("func_80017684")[1].args[1], 0x1F8001D0u);
  EXPECT_EQ(calls_of("func_80017684")[1].args[2], 12u);
  EXPECT_EQ(peek32(kStackTop), kStackEmpty);

  // The bank selector changes the pose bank at once, the record list only
  // when the animation starts again.
  poke8(kPlayer + 368, 1);
  poke32(0x800EF600, kPoseList + 0x100);
  // Both poses point to the same address, so the check holds whichever record the step is showing.
  put_words(kPoseList + 0x100, {kPoses + 0x300, kPoses + 0x300});
  import_calls.clear();
  call(kAnimStep, kPlayer, 0);
  EXPECT_EQ(peek32(kPlayer + 148), kList);
  EXPECT_EQ(calls_of("func_80017684")[0].args[0], kPoses + 0x300);

  poke32(kPlayer + 248, kList2);
  // The second channel's remaining time. Each of the two steps below takes one tick off, 3 to 1,
  // so the record does not run out meanwhile.
  poke8(kPlayer + 257, 3);
  for (int16_t s : {2, -1}) {
    call(kAnim2Step, kPlayer, uint32_t(s), 0);
    EXPECT_EQ(peek_s16(kPlayer + 262), s);
  }
  EXPECT_EQ(peek8(kPlayer + 257), 1u);
}

// Animation n's record list and pose list by its range and the range's
// selector (+368 for 64..95, +369 for 96..127): list entries addressed
// with n, pose entries with n less the range's first number.
TEST_F(Pl00AnimTest, EachRangeTakesItsBanksBySelector) {
  // Pose index examples: 70 - 64 = 6, 100 - 96 = 4 and 130 - 128 = 2. The last row sets both
  // selectors, though neither belongs to its range.
  const struct {
    uint32_t n, select64, select96, list_entry, pose_entry;
  } rows[] = {{70, 1, 0, 0x800DC780 + 4 * 70, 0x800EF600 + 4 * 6},
              {96, 0, 0, 0x800DCB80 + 4 * 96, 0x800F1600},
              {100, 0, 1, 0x800DD000 + 4 * 100, 0x800F3600 + 4 * 4},
              {130, 1, 1, 0x800DB800 + 4 * 130, 0x800E9600 + 4 * 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    seed_banks();
    poke32(r.list_entry, kList);
    poke32(r.pose_entry, kPoseList);
    poke8(kPlayer + 368, r.select64);
    poke8(kPlayer + 369, r.select96);
    import_calls.clear();
    call(kAnimSet, kPlayer, r.n, 1);
    EXPECT_EQ(peek8(kPlayer + 172), r.n);
    EXPECT_EQ(peek32(kPlayer + 148), kList);
    ASSERT_GE(calls_of("func_80017684").size(), 1u);
    EXPECT_EQ(calls_of("func_80017684")[0].args[0], kPoses + 128);
    // Cleared so that a later row reading a wrong entry cannot find this row's lists there.
    poke32(r.list_entry, 0);
    poke32(r.pose_entry, 0);
  }
}

TEST_F(Pl00AnimTest, PoseStreamsFillOnlyTheirStoredComponents) {
  seed_banks();
  // Stands in for a started animation: the pose call needs only the current record and the
  // animation number to find pose 0.
  poke32(kPlayer + 152, kList);
  poke8(kPlayer + 172, 64);
  // With all bits set, a 12-bit component reads 4095, while the root offset in entry 0 is signed
  // and reads -1. Components the stream does not store must come out 0.
  fill(kPoses, 72, 0xFF);
  fill(kPoses2, 48, 0xFF);
  call(kPoseSet, kPlayer, 0);
  expect_svector(kPoseBuf, -1, -1, -1);
  expect_svector(kPoseBuf + 8 * 16, 4095, 4095, 4095);
  // These entries store x alone, and those of the next line y and z alone. The second channel
  // repeats the main layout: 20 is 16 + 4, 21 is 16 + 5.
  for (uint32_t e : {4u, 7u, 11u, 14u, 20u, 23u}) expect_svector(kPoseBuf + 8 * e, 4095, 0, 0);
  for (uint32_t e : {5u, 8u, 21u, 24u}) expect_svector(kPoseBuf + 8 * e, 0, 4095, 4095);
  for (uint32_t e : {1u, 3u, 6u, 10u, 15u, 19u, 22u}) expect_svector(kPoseBuf + 8 * e, 4095, 4095, 4095);
}

TEST_F(Pl00AnimTest, TheSkeletonTakesItsUpperBodyFromTheSelectedChannel) {
  struct row {
    int16_t selector;
    const int32_t (*part0)[3];
    const int32_t (*arm_a)[3];
    const int32_t (*arm_b)[3];
  };
  // Selectors 1 to 3 give the torso to the second channel; 0, 4 and -1 leave it with the main one.
  // The second torso replaces the main one: adding them would give 3072, not 2048.
  const row rows[] = {{0, kRy1024, kIdent, kIdent},   {4, kRy1024, kIdent, kIdent},
                      {-1, kRy1024, kIdent, kIdent},  {1, kRy2048, kRy2048, kRy2048},
                      {2, kRy2048, kRy2048, kRy2048}, {3, kRy2048, kRy2048, kRy2048}};
  for (const row& r : rows) {
    for (uint32_t e = 0; e < 25; ++e) put_entry(e, 0, 0, 0);
    put_entry(1, 0, 1024, 0);   // main torso
    put_entry(17, 0, 2048, 0);  // second torso
    put_entry(3, 0, 0, 0);
    put_entry(19, 0, 0, 0);
    poke16(kPlayer + 262, uint16_t(r.selector));
    call(kParts, kPlayer);
    expect_rows(part(0), r.part0, "part 0");
    // Part 0 is evaluated twice, first from the main channel for the legs and then for the upper
    // body, so a leg keeps the main torso's turn under any selector.
    expect_rows(part(8), kRy1024, "a leg hangs from the first evaluation");
    expect_rows(part(2), r.part0, "arm A under the torso");
    EXPECT_EQ(peek32(kStackTop), kStackEmpty);
  }
}

TEST_F(Pl00AnimTest, ArmGroupsFollowTheSecondChannelOneByOne) {
  struct row {
    int16_t selector;
    bool a_second, b_second;
  };
  // Both torso entries are zero here, so an arm's matrix shows its own entry alone. Selector 1
  // moves arm A to the second channel, 2 arm B and 3 both.
  for (const row& r : {row{1, true, false}, row{2, false, true}, row{3, true, true}}) {
    for (uint32_t e = 0; e < 25; ++e) put_entry(e, 0, 0, 0);
    put_entry(19, 0, 1024, 0);  // second channel's entry 3: arm A's first part
    put_entry(22, 0, 1024, 0);  // entry 6: arm B's first part
    poke16(kPlayer + 262, uint16_t(r.selector));
    call(kParts, kPlayer);
    expect_rows(part(2), r.a_second ? kRy1024 : kIdent, "arm A");
    expect_rows(part(5), r.b_second ? kRy1024 : kIdent, "arm B");
  }
}

TEST_F(Pl00AnimTest, JointsHeadPointAndTheHeadsTurn) {
  for (uint32_t e = 0; e < 25; ++e) put_entry(e, 0, 0, 0);
  put_entry(0, 8, 0, 0);      // the root offset
  put_entry(2, 0, 100, 0);    // the head's own angles
  put_svector(kPlayer + 20, 80, 0, 0);
  poke16(kPlayer + 86, 0);
  poke16(kPlayer + 180, 3);   // the upper-body turn
  put_svector(kOffsets + 8 * 1, 0, -10, 0);
  call(kParts, kPlayer);
  // Chain after part 0: (80 + 8, 0, 0); the joint lies an eighth of the way
  // from the position: (88 + 7 * 80 + 4) >> 3 = 81.
  expect_svector(kPlayer + 936, 81, 0, 0);
  // The head (part 1) turns by its angle plus 5 turns: y 115.
  // Root, parts 0, 8, 9-11, 12-14, part 0 again, then the head.
  ASSERT_GE(angles_seen.size(), 11u);
  EXPECT_EQ(angles_seen[10], (std::array<int32_t, 3>{0, 115, 0}));
  expect_vector(part(1) + 20, 88, -10, 0);
  EXPECT_EQ(peek_s16(kPlayer + 1056), 88);
  // The head point's y is 150 less than the head part's own: -10 - 150 = -160.
  EXPECT_EQ(peek_s16(kPlayer + 1058), -160);
  expect_rows(kPlayer + 424, kIdent, "root");
  // The root matrix keeps the bare position, 80; the root offset of 8 enters only the chain, which
  // gives the head its 88.
  expect_vector(kPlayer + 424 + 20, 80, 0, 0);
}

TEST_F(Pl00AnimTest, ChainStepScalesTheStoredMatrixOnlyAndShiftsByTheLevel) {
  rows3 chain;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) chain[i][j] = kIdent[i][j];
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 3; ++j) rec(kChain).set(kapu::mat_entry(i, j), chain[i][j]);
  put_vector(kChain + 20, 100, 0, 0);
  // Level 1 doubles what enters the chain step: the offset 5 becomes 10, moving x from 100 to 110,
  // and the draw scale 2048 becomes 4096.
  poke8(kLevel, 1);
  poke32(kDrawScale, 2048);
  put_svector(0x80150000, 0, 0, 0);
  put_svector(0x80150008, 5, 0, 0);
  put_svector(kPlayer + 20, 10, 0, 0);
  call(kChainStep, kPlayer, 3, 0x80150000, 0x80150008);
  expect_vector(kChain + 20, 110, 0, 0);
  expect_rows(kChain, kIdent, "the chain stays unscaled");
  expect_rows(part(3), kIdent, "scale 2048 << 1 is 1.0");
  // The position 10 is doubled to 20 as well, so the joint is (110 + 140 + 4) >> 3 = 31. Joint
  // points are 8 bytes apart, hence + 24 for part 3.
  expect_svector(kPlayer + 936 + 24, (110 + 7 * 20 + 4) >> 3, 0, 0);
}

TEST_F(Pl00AnimTest, TheMatrixStackAndChildMatrices) {
  call(kStackReset);
  EXPECT_EQ(peek32(kStackTop), kStackEmpty);
  put_words(0x80150000, {1, 2, 3, 4, 5, 6, 7, 8});
  put_words(0x80150020, {9, 9, 9, 9, 9, 9, 9, 9});
  call(kPush, 0x80150000);
  call(kPush, 0x80150020);
  // Two pushes move the top down by 2 * 32 bytes, and the first matrix stays in the higher slot;
  // the pops below return them in reverse order.
  EXPECT_EQ(peek32(kStackTop), kStackEmpty - 64);
  EXPECT_EQ(words(kStackEmpty - 32, 8), words(0x80150000, 8));
  call(kPop, 0x80150040);
  call(kPop, 0x80150060);
  EXPECT_EQ(words(0x80150040, 8), words(0x80150020, 8));
  EXPECT_EQ(words(0x80150060, 8), words(0x80150000, 8));
  EXPECT_EQ(peek32(kStackTop), kStackEmpty);

  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 3; ++j) rec(0x80151000).set(kapu::mat_entry(i, j), kRy1024[i][j]);
  put_vector(0x80151000 + 20, 1, 2, 3);
  put_svector(0x80151100, 0, 1024, 0);
  put_svector(0x80151108, 10, 0, 0);
  poke8(kLevel, 2);
  call(kChildMake, 0x80151000, 0x80152000, 0x80151100, 0x80151108);
  expect_rows(0x80152000, kRy2048, "turned by the angles");
  // The parent's quarter turn carries the offset (10, 0, 0) to (0, 0, -10). The level of 2 is not
  // applied here, or z would drop by 40.
  expect_vector(0x80152000 + 20, 1, 2, 3 - 10);
}

}  // namespace

}  // namespace pl00_anim_test
