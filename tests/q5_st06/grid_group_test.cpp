// Stage 06's street traffic group: the group by stage and phase, a room
// other than 0, an empty row and a member the pool could not give; the
// follower's limits, a member behind or in another lane, the timed stop
// that resumes, and the frame's passes in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace grid_group_test {

constexpr uint32_t kGroup = 0x800A3000;
constexpr uint32_t kRows = 0x80125A04, kMembers = 0x8012BAC8, kSlots = 0x8012BB08;
constexpr uint32_t kSpawn = 0x80119EFC, kUpdate = 0x8011A114, kPairs = 0x8011A2B4,
                   kPairBlock = 0x8011A59C, kSpeeds = 0x8011ABA8, kRelease = 0x8011A14C;
constexpr uint32_t kPool = 0x8009CF88;
constexpr uint32_t kNodes = 0x80170000, kRoutes = 0x80170100;

uint32_t member(uint32_t slot) { return kPool + 268 * slot; }

class St06GridGroupTest : public st06_fixture::St06Test {
 protected:
  St06GridGroupTest() {
    declare_work(kGroup, 36);  // the group's event work, seeded outside the pools
    // The group's member words and slot bytes.
    also_writes(kMembers, 64);
    also_writes(kSlots, 16);
    record({"func_80031A4C", "func_800318D8"});
    also_writes_works_listed(kMembers, 16);  // the group steps its members
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (next >= pool.size()) return 0u;
      return pool[next++];
    });
  }
  void place(uint32_t stage, uint32_t room, uint32_t phase) {
    poke8(0x800C1B60, stage);
    poke8(0x800C1B61, room);
    poke8(0x800C1B62, phase);
  }
  // A member in slot `slot` going toward -z at (x, z) with speed v.
  void mover(uint32_t slot, uint32_t number, int16_t x, int16_t z, int16_t v, uint16_t target) {
    const uint32_t w = member(slot);
    also_writes_work(w);  // a member the group steps by its slot number
    for (uint32_t i = 0; i < 268; i += 4) poke32(w + i, 0);
    poke8(w + 13, number);
    poke16(w + 20, uint16_t(x));
    poke16(w + 24, uint16_t(z));
    poke16(w + 68, uint16_t(v));
    poke16(w + 220, target);
    poke16(w + 224, 0x7FFF);
    poke8(w + 9, 1);
    poke32(w + 204, kNodes);
    poke32(w + 208, kRoutes);
  }
  std::vector<uint32_t> pool;
  size_t next = 0;
};

TEST_F(St06GridGroupTest, GroupByStageAndPhaseOnlyInRoomZero) {
  struct row {
    uint32_t stage, room, phase;
    uint8_t group;
    bool released;
  };
  const row rows[] = {
      {6, 0, 0, 4, false},   {6, 0, 3, 5, false},   {6, 0, 7, 6, false},
      {6, 0, 9, 7, false},   {6, 0, 200, 5, false}, {5, 0, 1, 1, false},
      {5, 0, 130, 2, false}, {8, 0, 8, 9, false},   {0x19, 0, 0, 10, false},
      {6, 1, 0, 255, true},  {7, 0, 0, 255, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.stage * 1000 + r.room * 100 + r.phase);
    for (uint32_t g = 0; g < 11; ++g) poke16(kRows + 8 * g, 0);
    import_calls.clear();
    poke8(kGroup + 8, 0);
    place(r.stage, r.room, r.phase);
    if (r.released) {
      expect_calls({{"func_80031A4C", {kGroup}}});
      expect_effect(kGroup, {{3, 1, 255}, {8, 1, 0}});
    } else {
      expect_calls({});
      expect_effect(kGroup, {{3, 1, r.group}, {8, 1, 1}});
    }
    call(kSpawn, kGroup);
    EXPECT_EQ(peek8(kGroup + 3), r.group);
    EXPECT_EQ(args_of("func_80031A4C"), r.released ? std::vector<uint32_t>{kGroup}
                                                   : std::vector<uint32_t>{});
    // A row of count 0: no member, the state advances.
    EXPECT_EQ(peek8(kGroup + 8), r.released ? 0u : 1u);
    EXPECT_EQ(next, 0u);
  }
}

TEST_F(St06GridGroupTest, SpawnNumbersMembersAndPassesOverOneThePoolCouldNotGive) {
  place(6, 0, 0);
  poke16(kRows + 8 * 4, 3);
  pool = {member(5), 0, member(9)};
  // Three allocations; the slots 5, none (0xFF) and 9; state 1.
  expect_calls({{"func_80031518"}, {"func_80031518"}, {"func_80031518"}});
  expect_effect(kGroup, {{3, 1, 4}, {8, 1, 1}, {20, 1, 5}, {21, 1, 0xFF}, {22, 1, 9}});
  // Members 0 and 2: flags 5, class 4, the group and their numbers; the
  // member list's words 0 and 2.
  expect_effect(member(5), {{2, 1, 4}, {0, 1, 5}, {13, 1, 0}, {12, 1, 4}});
  expect_effect(member(9), {{2, 1, 4}, {0, 1, 5}, {13, 1, 2}, {12, 1, 4}});
  expect_effect(kMembers, 64, {{0, 4, member(5)}, {8, 4, member(9)}});
  call(kSpawn, kGroup);
  EXPECT_EQ(peek8(kGroup + 8), 1u);
  EXPECT_EQ(peek8(kGroup + 20), 5u);
  EXPECT_EQ(peek8(kGroup + 21), 0xFFu);
  EXPECT_EQ(peek8(kGroup + 22), 9u);
  EXPECT_EQ(peek32(kMembers + 8), member(9));
  EXPECT_EQ(peek8(member(9) + 13), 2u);
  EXPECT_EQ(peek8(member(9) + 12), 4u);
  EXPECT_EQ(peek8(member(9) + 2), 4u);
  EXPECT_EQ(peek8(member(9)), 5u);

  // The frame and the release skip the missing member.
  mover(5, 0, 100, 0, 0, 0);
  mover(9, 2, 5000, 0, 0, 0);
  poke8(kRoutes + 2, 10);
  poke8(kRoutes + 16 + 2, 12);
  // The slot list; the two members' cruising targets (16 x 10 and 16 x 12).
  expect_effect(kSlots, 16, {{0, 1, 5}, {1, 1, 0xFF}, {2, 1, 9}});
  expect_effect(member(5), {{220, 2, 160}});
  expect_effect(member(9), {{220, 2, 192}});
  call(kUpdate, kGroup);
  EXPECT_EQ(peek8(kSlots + 1), 0xFFu);
  EXPECT_EQ(peek16(member(5) + 220), 160u);
  EXPECT_EQ(peek16(member(9) + 220), 192u);
  // The two members given, then the group work.
  expect_calls({{"func_800318D8", {member(5)}},
                {"func_800318D8", {member(9)}},
                {"func_80031A4C", {kGroup}}});
  call(kRelease, kGroup);
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{member(5), member(9)}));
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kGroup});
}

TEST_F(St06GridGroupTest, FollowerLimitsAt1000AndStopsBelow960) {
  struct row {
    int16_t leader_z;  // the follower is at z 0 going toward -z
    int16_t leader_x;
    uint16_t leader_target;
    uint16_t target;
    uint8_t flags;
    int16_t limit;
  };
  const row rows[] = {
      {-1000, 100, 150, 150, 0x02, 1000},
      {-1000, 100, 250, 300, 0x02, 1000},  // a higher target is not taken
      {-959, 100, 150, 0, 0x06, 959},
      {-1024, 100, 150, 300, 0x00, 0x7FFF},
      {1000, 100, 150, 300, 0x00, 0x7FFF},    // behind
      {-1000, 700, 150, 300, 0x00, 0x7FFF},   // another lane
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.leader_z * 10 + r.leader_x);
    mover(0, 0, 100, 0, 200, 300);
    mover(1, 1, r.leader_x, r.leader_z, 200, r.leader_target);
    // Only the follower's flags, target and look-ahead limit change.
    expect_calls({});
    expect_effect(member(0), {{219, 1, r.flags}, {220, 2, r.target},
                              {224, 2, uint16_t(r.limit)}});
    expect_effect(member(1), {});
    call(kPairBlock, member(0), member(1));
    EXPECT_EQ(peek16(member(0) + 220), r.target);
    EXPECT_EQ(peek8(member(0) + 219), r.flags);
    EXPECT_EQ(peek_s16(member(0) + 224), r.limit);
  }
}

TEST_F(St06GridGroupTest, TimedStopCountsDownThenResumesWhenTheWayIsFree) {
  poke8(kGroup + 3, 4);
  poke16(kRows + 8 * 4, 2);
  poke8(kSlots, 0);
  poke8(kSlots + 1, 1);
  mover(0, 0, 100, 0, 0, 0);
  mover(1, 1, 100, 8000, 0, 0);  // far behind, out of every window
  poke8(kNodes + 3, 0xFF);       // junction 0: every window tested
  poke8(member(0) + 219, 0x70);
  poke16(member(0) + 232, 3);
  const int16_t counter[] = {2, 1, 0};
  for (int16_t c : counter) {
    expect_effect(member(0), {{232, 2, uint16_t(c)}});
    expect_effect(member(1), {});
    call(kPairs, kGroup);
    EXPECT_EQ(peek_s16(member(0) + 232), c);
    EXPECT_EQ(peek8(member(0) + 219), 0x70u);
  }
  // The wait over: the stop request withdrawn, one free frame (15 + 1) and
  // the stop ends with the timed wait's bit kept.
  expect_effect(member(0), {{232, 2, 0}, {219, 1, 0x40}});
  expect_effect(member(1), {});
  call(kPairs, kGroup);
  EXPECT_EQ(peek_s16(member(0) + 232), 0);
  EXPECT_EQ(peek8(member(0) + 219), 0x40u);
}

TEST_F(St06GridGroupTest, SpeedsAreSetAfterEveryPairTest) {
  // Member 0 is limited by member 1, which member 1's own speed pass
  // follows; both read the pair results of this frame.
  poke8(kGroup + 3, 4);
  poke16(kRows + 8 * 4, 2);
  poke8(kGroup + 20, 0);
  poke8(kGroup + 21, 1);
  mover(0, 0, 100, 0, 200, 300);
  mover(1, 1, 100, -1000, 200, 150);
  poke8(kRoutes + 2, 20);
  poke8(kRoutes + 8 + 2, 8);
  // Member 1 is 1000 ahead of member 0 in its lane, within the limit of
  // 1024: member 0 takes member 1's target 150 and its look-ahead 1000;
  // member 1 cruises at 16 x 8.
  expect_effect(kSlots, 16, {{0, 1, 0}, {1, 1, 1}});
  expect_effect(member(0), {{219, 1, 0x02}, {220, 2, 150}, {224, 2, 1000}});
  expect_effect(member(1), {{220, 2, 128}});
  call(kUpdate, kGroup);
  EXPECT_EQ(peek16(member(1) + 220), 128u);
  EXPECT_EQ(peek16(member(0) + 220), 150u);  // limited before member 1's pass
  poke8(member(0) + 219, 0x01);
  expect_effect(member(0), {{220, 2, 320}});
  expect_effect(member(1), {{220, 2, 128}});
  call(kSpeeds, kGroup);
  EXPECT_EQ(peek16(member(0) + 220), 320u);
}

}  // namespace grid_group_test
