// The contest's supervisor: spawning and placing the seven works, the
// principals' requests, retiring, the outcome flag, turn granting by score,
// the HUD mode, the finish countdown and a slot the pool could not fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_trio_test {

constexpr uint32_t kSuper = 0x800A3000;
constexpr uint32_t kWorks = 0x80160000;  // seven 960-byte works
constexpr uint32_t kSpare = kWorks + 960 * 7;
constexpr uint32_t kMask = 0x8012BAA0, kRetired = 0x8012BAA4, kStrikes = 0x8012BAA8,
                   kSlots = 0x8012BAAC;
constexpr uint32_t kSpawn = 0x80119514, kPlace = 0x801196E8, kRun = 0x801197D0,
                   kFinish = 0x80119AF8, kChildSpawn = 0x80119B78, kRank = 0x80119C8C,
                   kDispatch = 0x801194D8;

uint32_t work(uint32_t i) { return kWorks + 960 * i; }

class St06TrioTest : public st06_fixture::St06Test {
 protected:
  St06TrioTest() {
    declare_work(kSuper, 36);  // the attack's event work, seeded outside the pools
    for (uint32_t i = 0; i < 8; ++i) declare_work(work(i), 960);  // the attack's works
    also_writes(0x800AD146, 2);  // the CD audio volume
    // The live mask, the retired and strike counters and the seven work words.
    also_writes(kMask, 40);
    also_writes_works_listed(kSlots, 7);  // the attack's works, reached through its words
    record({"func_8005D4D4", "func_8005D4E8", "func_80031824", "func_80031A4C",
            "func_8001D854"});
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (next >= pool.size()) return 0u;
      return pool[next++];
    });
    clear_flags(1573, 1576);
  }
  // Slots 0..2 principals, 3..6 children, all armed.
  void arm_all() {
    for (uint32_t i = 0; i < 7; ++i) {
      poke32(kSlots + 4 * i, work(i));
      poke8(work(i), 1);
      poke8(work(i) + 2, i < 3 ? 35 : 32);
    }
    poke16(kMask, 0x7F);
  }
  // Scores 1, 2, 3 for the principals and the children running (state 1):
  // with every child armed the ranking grants no more turns (+15 = 0).
  void settle_ranks() {
    for (uint32_t i = 0; i < 3; ++i) poke32(work(i) + 128, i + 1);
    for (uint32_t i = 3; i < 7; ++i) poke8(work(i) + 8, 1);
  }
  // A work after the place state copied place record `rec` into it: the
  // state word, the word +12, the place and its 16.16 copy, the heading,
  // the rotations and the link cleared.
  std::vector<field_value> placed(uint32_t rec) {
    const uint32_t x = peek16(rec + 4), y = peek16(rec + 6), z = peek16(rec + 8);
    return {{8, 4, 0},       {12, 4, peek32(rec)}, {20, 2, x},  {22, 2, y},
            {24, 2, z},      {28, 4, x << 16},     {32, 4, y << 16}, {36, 4, z << 16},
            {84, 2, 0},      {86, 2, peek16(rec + 10)}, {88, 2, 0}, {808, 4, 0}};
  }
  // The vars after a frame: the slot mask, the removed-child and strike
  // counters.
  void expect_vars(uint32_t mask, uint32_t retired, uint32_t strikes) {
    expect_effect(kMask, 40, {{0, 2, mask}, {4, 1, retired}, {8, 1, strikes}});
  }
  // The spawn's seven allocations.
  static std::vector<port_test::expected_call> seven_allocations() {
    return std::vector<port_test::expected_call>(7, {"func_80031418"});
  }
  std::vector<uint32_t> pool;
  size_t next = 0;
};

TEST_F(St06TrioTest, SpawnCopiesTheRecordsAndLinksSlotFiveToSlotOne) {
  for (uint32_t i = 0; i < 7; ++i) {
    pool.push_back(work(i));
    const uint32_t r = 0x80125924 + 16 * i;
    poke8(r, 3);
    poke8(r + 1, uint8_t(40 + i));
    poke8(r + 2, 2);
    poke8(r + 3, uint8_t(i));
    poke32(r + 4, 0x01020301);
    poke16(r + 8, uint16_t(-100 - int(i)));
    poke16(r + 10, 20);
    poke16(r + 12, 300);
    poke16(r + 14, 1024);
    poke32(work(i) + 8, 0xFFFFFFFF);
    poke16(work(i) + 84, 7);
    poke16(work(i) + 88, 7);
    poke32(work(i) + 808, 0xDEAD);
  }
  poke32(kSuper + 8, 0);
  expect_calls(seven_allocations());
  expect_effect(kSuper, {{9, 1, 1}});
  // Each work its record's flags, class, routine, subtype, word (with bit
  // 4 of +12), place and heading, its state word and rotations cleared,
  // no link but slot 5's to slot 1's work; the table names them.
  std::vector<field_value> entries;
  for (uint32_t i = 0; i < 7; ++i) {
    const uint32_t x = uint32_t(-100 - int32_t(i));
    expect_effect(work(i), {{0, 1, 3},   {2, 1, 40 + i}, {3, 1, i}, {4, 1, 2},  {8, 4, 0},
                            {12, 4, 0x01020311}, {20, 2, x & 0xFFFF}, {22, 2, 20},
                            {24, 2, 300}, {28, 4, x << 16}, {32, 4, 20u << 16},
                            {36, 4, 300u << 16}, {84, 2, 0}, {86, 2, 1024}, {88, 2, 0},
                            {808, 4, i == 5 ? work(1) : 0u}});
    entries.push_back({12 + 4 * i, 4, work(i)});
  }
  expect_effect(kMask, 40, entries);
  call(kSpawn, kSuper);
  EXPECT_EQ(peek8(kSuper + 9), 1u);
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const uint32_t w = work(i);
    EXPECT_EQ(peek32(kSlots + 4 * i), w);
    EXPECT_EQ(peek32(w + 8), 0u);
    EXPECT_EQ(peek8(w), 3u);
    EXPECT_EQ(peek8(w + 2), 40 + i);
    EXPECT_EQ(peek8(w + 4), 2u);
    EXPECT_EQ(peek8(w + 3), i);
    EXPECT_EQ(peek32(w + 12), 0x01020311u);
    EXPECT_EQ(peek_s16(w + 20), -100 - int(i));
    EXPECT_EQ(peek32(w + 28), uint32_t(-100 - int(i)) << 16);
    EXPECT_EQ(peek32(w + 36), 300u << 16);
    EXPECT_EQ(peek16(w + 86), 1024u);
    EXPECT_EQ(peek16(w + 84), 0u);
    EXPECT_EQ(peek16(w + 88), 0u);
    EXPECT_EQ(peek32(w + 808), i == 5 ? work(1) : 0u);
  }
  // Then the opening event starts and ends.
  const uint8_t event[] = {0, 1, 1, 0};
  const uint8_t sub[] = {1, 2, 2, 0};
  const std::vector<field_value> effects[] = {
      {}, {{10, 1, 0}, {9, 1, 2}}, {}, {{10, 1, 0}, {9, 1, 0}, {8, 1, 1}}};
  for (int k = 0; k < 4; ++k) {
    poke8(0x800C4C48, event[k]);
    expect_calls({});
    expect_effect(kSuper, effects[k]);
    call(kSpawn, kSuper);
    EXPECT_EQ(peek8(kSuper + 9), sub[k]);
  }
  EXPECT_EQ(peek8(kSuper + 8), 1u);
}

TEST_F(St06TrioTest, AnUnfilledSlotIsNeverArmedOrWritten) {
  pool = {work(0), work(1), 0, work(3), work(4), work(5), work(6)};
  poke32(kSlots + 8, 0x8017FF00);  // a stale entry: now 0
  poke32(kSuper + 8, 0);
  expect_calls(seven_allocations());
  expect_effect(kSuper, {{9, 1, 1}});
  // The records here are empty: each work keeps its zeros but bit 4 of
  // +12, slot 5 links to slot 1; entry 2 holds 0.
  std::vector<field_value> entries;
  for (uint32_t i = 0; i < 7; ++i) {
    entries.push_back({12 + 4 * i, 4, i == 2 ? 0u : work(i)});
    if (i == 2) continue;
    expect_effect(work(i), i == 5 ? std::vector<field_value>{{12, 1, 0x10}, {808, 4, work(1)}}
                                  : std::vector<field_value>{{12, 1, 0x10}});
  }
  expect_effect(kMask, 40, entries);
  call(kSpawn, kSuper);
  EXPECT_EQ(peek32(kSlots + 8), 0u);
  poke8(kSuper + 8, 1);
  poke32(0x80125998 + 16 * 2, 0x12345678);
  expect_calls({});
  expect_effect(kSuper, {{8, 1, 2}});
  // Every filled slot armed and placed from its (empty) record; slot 2 is
  // skipped.
  for (uint32_t i = 0; i < 7; ++i)
    if (i != 2) expect_effect(work(i), placed(0x80125998 + 16 * i));
  expect_vars(0x7B, 0, 0);
  call(kPlace, kSuper);
  EXPECT_EQ(peek16(kMask), 0x7Bu);
  EXPECT_EQ(peek32(12), 0u);
  EXPECT_EQ(peek8(kSuper + 8), 2u);
}

TEST_F(St06TrioTest, PlaceClearsCountersLinksAndState) {
  arm_all();
  poke8(kRetired, 5);
  poke8(kStrikes, 2);
  poke16(kMask, 0x01);
  poke32(work(6) + 808, work(0));
  poke32(work(6) + 8, 0x01020304);
  const uint32_t r = 0x80125998 + 16 * 6;
  poke32(r, 0xAABBCCDD);
  poke16(r + 4, 10);
  poke16(r + 6, uint16_t(-20));
  poke16(r + 8, 30);
  poke16(r + 10, 3072);
  // The supervisor's own work: only its next state.
  expect_calls({});
  expect_effect(kSuper, {{8, 1, peek8(kSuper + 8) + 1u}});
  for (uint32_t i = 0; i < 7; ++i) expect_effect(work(i), placed(0x80125998 + 16 * i));
  expect_vars(0x7F, 0, 0);
  call(kPlace, kSuper);
  EXPECT_EQ(peek8(kRetired), 0u);
  EXPECT_EQ(peek8(kStrikes), 0u);
  EXPECT_EQ(peek16(kMask), 0x7Fu);
  EXPECT_EQ(peek32(work(6) + 8), 0u);
  EXPECT_EQ(peek32(work(6) + 12), 0xAABBCCDDu);
  EXPECT_EQ(peek32(work(6) + 32), 0xFFEC0000u);
  EXPECT_EQ(peek16(work(6) + 86), 3072u);
  EXPECT_EQ(peek32(work(6) + 808), 0u);
}

TEST_F(St06TrioTest, ReleaseAndStrikeInOneFrameReleaseTheChildAndCountTheStrike) {
  arm_all();
  poke32(work(0) + 808, work(3));
  poke32(work(3) + 808, work(0));
  poke8(work(0) + 12, 0x0C);
  settle_ranks();
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 0}});
  // Every child counts: no turn (0x0080 on each principal). Slot 0's child
  // released and both unlinked, its requests cleared, one strike counted.
  expect_effect(work(0), {{12, 1, 0}, {808, 4, 0}, {812, 2, 0x0080}});
  expect_effect(work(1), {{812, 2, 0x0080}});
  expect_effect(work(2), {{812, 2, 0x0080}});
  expect_effect(work(3), {{9, 1, 1}, {808, 4, 0}});
  expect_vars(0x7F, 0, 1);
  call(kRun, kSuper);
  EXPECT_EQ(peek8(work(3) + 9), 1u);
  EXPECT_EQ(peek32(work(0) + 808), 0u);
  EXPECT_EQ(peek32(work(3) + 808), 0u);
  EXPECT_EQ(peek8(work(0) + 12), 0u);
  EXPECT_EQ(peek8(kStrikes), 1u);

  // A strike alone strikes the linked child.
  poke32(work(1) + 808, work(4));
  poke8(work(1) + 12, 0x04);
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 0}});
  expect_effect(work(1), {{12, 1, 0}, {812, 2, 0x0080}});
  expect_effect(work(4), {{9, 1, 2}});  // struck
  expect_vars(0x7F, 0, 2);
  call(kRun, kSuper);
  EXPECT_EQ(peek8(work(4) + 9), 2u);
  EXPECT_EQ(peek32(work(1) + 808), work(4));
  EXPECT_EQ(peek8(kStrikes), 2u);
}

TEST_F(St06TrioTest, SpawnRequestFillsTheFirstFreeChildSlotWithTheKindByFlag) {
  struct row {
    uint8_t stage, bits;
    bool hard_flag;
    uint16_t mask;
    uint32_t slot;  // 0: dropped
    uint8_t kind;
  };
  const row rows[] = {
      {2, 1, false, 0x2F, 4, 1}, {5, 2, false, 0x07, 3, 1}, {6, 1, false, 0x07, 3, 0},
      {3, 0, false, 0x07, 3, 0}, {3, 3, true, 0x07, 3, 0},  {3, 3, false, 0x7F, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.stage);
    arm_all();
    poke16(kMask, r.mask);
    set_flag(1573, r.hard_flag);
    pool = {kSpare};
    next = 0;
    poke32(kSlots + 4 * 3, work(3));
    poke32(kSlots + 4 * 4, work(4));
    poke8(kSpare + 3, 9);
    poke32(kSpare + 808, 0);
    poke8(work(2) + 875, r.stage);
    poke8(work(2) + 814, r.bits);
    poke8(work(2) + 12, 0x02);
    poke16(work(2) + 20, 55);
    poke32(work(2) + 36, 0x00420000);
    poke16(work(2) + 86, 2048);
    settle_ranks();
    // Ranked before the request: principal 2 leads; with fewer than three
    // children armed two turns go to 1 and 2 (6), with four none (0).
    std::vector<port_test::expected_call> made = {{"func_8005D4D4"}};
    if (r.stage >= 2 && r.stage <= 5 && (r.bits & 3) != 0) made.push_back({"Sce_flag_test", {1573}});
    if (r.slot != 0) made.push_back({"func_80031418"});
    expect_calls(made);
    expect_effect(kSuper, {{15, 1, r.mask == 0x7F ? 0u : 6u}});
    // The turn flags by +15; the request taken; the child made in the
    // first free slot (kind by the stage and flag 1573), linked both ways,
    // at principal 2's place and heading.
    const uint32_t turns = r.mask == 0x7F ? 0u : 6u;
    for (uint32_t i = 0; i < 2; ++i)
      expect_effect(work(i), {{812, 2, (turns >> i) & 1 ? 0x0100u : 0x0080u}});
    std::vector<field_value> principal{{12, 1, 0}, {812, 2, (turns >> 2) & 1 ? 0x0100u : 0x0080u}};
    if (r.slot) {
      principal.push_back({808, 4, kSpare});
      expect_effect(kSpare, {{0, 1, 1}, {2, 1, 32}, {3, 1, r.kind}, {4, 1, 0}, {12, 1, 2},
                             {13, 1, r.slot - 3}, {14, 2, 256}, {20, 4, peek32(work(2) + 20)},
                             {24, 2, peek16(work(2) + 24)}, {28, 4, peek32(work(2) + 28)},
                             {32, 4, peek32(work(2) + 32)}, {36, 4, 0x00420000}, {84, 2, 0},
                             {86, 2, 2048}, {88, 2, 0}, {808, 4, work(2)}});
      expect_effect(kMask, 40, {{0, 2, r.mask | (1u << r.slot)}, {12 + 4 * r.slot, 4, kSpare}});
    } else {
      expect_effect(kMask, 40, {});
    }
    expect_effect(work(2), principal);
    call(kRun, kSuper);
    EXPECT_EQ(peek8(work(2) + 12), 0u);
    if (r.slot == 0) {
      EXPECT_EQ(next, 0u);
      continue;
    }
    EXPECT_EQ(peek32(kSlots + 4 * r.slot), kSpare);
    EXPECT_EQ((peek16(kMask) >> r.slot) & 1, 1u);
    EXPECT_EQ(peek8(kSpare + 3), r.kind);
    EXPECT_EQ(peek8(kSpare + 13), r.slot - 3);
    EXPECT_EQ(peek8(kSpare + 2), 32u);
    EXPECT_EQ(peek8(kSpare), 1u);
    EXPECT_EQ(peek8(kSpare + 12), 2u);
    EXPECT_EQ(peek16(kSpare + 14), 256u);
    EXPECT_EQ(peek32(kSpare + 808), work(2));
    EXPECT_EQ(peek32(work(2) + 808), kSpare);
    EXPECT_EQ(peek16(kSpare + 20), 55u);
    EXPECT_EQ(peek32(kSpare + 36), 0x00420000u);
    EXPECT_EQ(peek16(kSpare + 86), 2048u);
  }
  // An empty pool drops the request.
  arm_all();
  poke16(kMask, 0x07);
  pool.clear();
  next = 0;
  expect_calls({{"func_80031418"}});
  expect_effect(work(0), {});
  call(kChildSpawn, work(0), 3, 0);
  EXPECT_EQ(peek16(kMask), 0x07u);
}

TEST_F(St06TrioTest, OutcomeFlagOnlyAtThreeRetiredChildrenWithTwoStrikesOrFewer) {
  struct row {
    uint8_t retired_before, strikes;
    std::vector<uint32_t> finishing;
    bool flag;
  };
  const std::vector<row> rows = {
      {2, 2, {3}, true},
      {2, 3, {3}, false},
      {2, 0, {3, 4}, false},  // 2 -> 4 in one frame
      {3, 1, {}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.finishing.size());
    arm_all();
    set_flag(1575, false);
    poke8(kRetired, r.retired_before);
    poke8(kStrikes, r.strikes);
    for (uint32_t s : r.finishing) poke8(work(s) + 12, 1);
    settle_ranks();
    std::vector<port_test::expected_call> made = {{"func_8005D4D4"}};
    for (uint32_t s : r.finishing) made.push_back({"func_80031824", {work(s)}});
    if (r.flag) made.push_back({"Sce_flag_on", {1575}});
    expect_calls(made);
    expect_effect(kSuper, {{15, 1, 0}});
    // No turns; each finished child retired: cleared, counted, disarmed.
    for (uint32_t i = 0; i < 3; ++i) expect_effect(work(i), {{812, 2, 0x0080}});
    uint32_t mask = 0x7F;
    for (uint32_t s : r.finishing) {
      expect_effect(work(s), {{0, 1, 0}});
      mask &= ~(1u << s);
    }
    expect_vars(mask, r.retired_before + uint32_t(r.finishing.size()), r.strikes);
    call(kRun, kSuper);
    EXPECT_EQ(flag(1575), r.flag);
    for (uint32_t s : r.finishing) poke8(work(s) + 12, 0);
  }
}

TEST_F(St06TrioTest, RetiringReleasesChildrenButOnlyDisarmsPrincipals) {
  arm_all();
  poke32(work(1) + 808, work(5));
  poke32(work(5) + 808, work(1));
  poke8(work(1) + 12, 1);
  poke8(work(5) + 12, 1);
  poke8(work(6) + 12, 1);
  poke8(work(6), 0);  // already cleared: left armed
  const uint32_t state_before = peek8(kSuper + 8);
  settle_ranks();
  expect_calls({{"func_8005D4D4"}, {"func_80031824", {work(5)}}});
  expect_effect(kSuper, {{15, 1, 0}});
  // No turns; principal 1 and child 5 retired and unlinked, only the child
  // counted.
  expect_effect(work(0), {{812, 2, 0x0080}});
  expect_effect(work(1), {{0, 1, 0}, {808, 4, 0}, {812, 2, 0x0080}});
  expect_effect(work(2), {{812, 2, 0x0080}});
  expect_effect(work(5), {{0, 1, 0}, {808, 4, 0}});
  expect_vars(0x5D, 1, 0);
  call(kRun, kSuper);
  EXPECT_EQ(peek16(kMask), 0x5Du);
  EXPECT_EQ(peek8(kSuper + 8), state_before) << "slots still armed: the state stays";
  EXPECT_EQ(peek8(work(1)), 0u);
  EXPECT_EQ(peek8(work(5)), 0u);
  EXPECT_EQ(peek32(work(1) + 808), 0u);
  EXPECT_EQ(peek32(work(5) + 808), 0u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{work(5)});
  EXPECT_EQ(peek8(kRetired), 1u);

  // The last armed slot retired: the finish state follows.
  poke16(kMask, 0x40);
  poke8(work(6), 1);
  poke32(kSuper + 8, 0);
  // No principal armed: HUD mode 0; one child running: the two turns
  // fall to 0 and 1 on equal scores (5).
  for (uint32_t i = 0; i < 3; ++i) poke32(work(i) + 128, 0);
  expect_calls({{"func_8005D4E8"}, {"func_80031824", {work(6)}}});
  expect_effect(kSuper, {{15, 1, 5}, {9, 1, 0}, {8, 1, 1}});
  expect_effect(work(6), {{0, 1, 0}});
  expect_vars(0, 2, 0);
  call(kRun, kSuper);
  EXPECT_EQ(peek16(kMask), 0u);
  EXPECT_EQ(peek8(kSuper + 8), 1u);  // state + 1 from 0
}

TEST_F(St06TrioTest, TurnsFollowScoresAndStopAfterEighteenChildren) {
  struct row {
    uint16_t mask;  // armed slots
    uint32_t s0, s1, s2;
    uint16_t out;  // principals out (bits 0..2)
    uint8_t turns;
  };
  const row rows[] = {
      // one child armed: n = 1 (< 3), two principals
      {0x0F, 5, 5, 4, 0, 3},
      {0x0F, 5, 6, 5, 0, 6},
      {0x0F, 6, 5, 5, 0, 5},
      {0x0F, 5, 5, 5, 0, 5},
      // three children: n = 3, one principal
      {0x3F, 5, 5, 5, 0, 2},
      {0x3F, 6, 5, 5, 0, 1},
      {0x3F, 5, 5, 6, 0, 4},
      {0x3F, 0x80000000, 5, 6, 0, 1},  // unsigned scores
      // one principal out and two children: n = 3, the out bit stays
      {0x1F, 5, 7, 6, 1, 3},
      // two out: only the out bits
      {0x07, 5, 7, 6, 3, 3},
      // four children: n > 3
      {0x7F, 5, 7, 6, 4, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.mask * 1000 + r.out);
    arm_all();
    poke16(kMask, r.mask);
    const uint32_t s[] = {r.s0, r.s1, r.s2};
    for (uint32_t i = 0; i < 3; ++i) {
      poke32(work(i) + 128, s[i]);
      poke16(work(i) + 812, (r.out >> i) & 1 ? 0x0400 : 0);
    }
    poke8(kSuper + 15, 0xFF);
    for (uint32_t i = 3; i < 7; ++i) poke8(work(i) + 8, 1);
    expect_calls({{"func_8005D4D4"}});
    expect_effect(kSuper, {{15, 1, r.turns}});
    EXPECT_EQ(call(kRank, kSuper), 0u);
    EXPECT_EQ(peek8(kSuper + 15), r.turns);
  }
  // A child resting in state 4 at behaviour 0 does not count.
  arm_all();
  poke16(kMask, 0x3F);
  poke8(work(3) + 8, 4);
  poke8(work(3) + 9, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    poke32(work(i) + 128, 5);
    poke16(work(i) + 812, 0);
  }
  for (uint32_t i = 4; i < 7; ++i) poke8(work(i) + 8, 1);
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 5}});
  call(kRank, kSuper);
  EXPECT_EQ(peek8(kSuper + 15), 5u);

  // Turn flags on the principals, then none from the eighteenth child on.
  arm_all();
  poke16(kMask, 0x0F);
  for (uint32_t i = 0; i < 3; ++i) {
    poke32(work(i) + 128, 5 + i);
    poke16(work(i) + 812, 0x0180);
  }
  poke8(kRetired, 17);
  // Child 3 still rests (state 4, behaviour 0): n = 0, turns to 1 and 2.
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 6}});
  expect_effect(work(0), {{812, 2, 0x0080}});
  expect_effect(work(1), {{812, 2, 0x0100}});
  expect_effect(work(2), {{812, 2, 0x0100}});
  call(kRun, kSuper);
  EXPECT_EQ(peek16(work(0) + 812), 0x0080u);
  EXPECT_EQ(peek16(work(1) + 812), 0x0100u);
  EXPECT_EQ(peek16(work(2) + 812), 0x0100u);
  poke8(kRetired, 18);
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 6}});
  EXPECT_EQ(call(kRank, kSuper), 1u);
  expect_calls({{"func_8005D4D4"}});
  expect_effect(kSuper, {{15, 1, 6}});
  for (uint32_t i = 0; i < 3; ++i) expect_effect(work(i), {{812, 2, 0x0080}});
  call(kRun, kSuper);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(peek16(work(i) + 812), 0x0080u);
}

TEST_F(St06TrioTest, HudModeTwoWithAnActivePrincipalElseZero) {
  struct row {
    uint16_t mask;
    uint16_t out0;
    const char* hud;
  };
  const row rows[] = {{0x01, 0, "func_8005D4D4"}, {0x01, 0x0400, "func_8005D4E8"},
                      {0x78, 0, "func_8005D4E8"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.mask);
    arm_all();
    poke16(kMask, r.mask);
    poke16(work(0) + 812, r.out0);
    poke32(work(0) + 128, 9);
    for (uint32_t i = 3; i < 7; ++i) poke8(work(i) + 8, 1);
    import_calls.clear();
    // One principal alone: turns to 0 and 1 (5), its out bit dropped; only
    // children: none (0).
    expect_calls({{r.hud}});
    expect_effect(kSuper, {{15, 1, r.mask == 0x78 ? 0u : 5u}});
    call(kRank, kSuper);
    EXPECT_EQ(import_order({"func_8005D4D4", "func_8005D4E8"}),
              std::vector<std::string>{r.hud});
  }
}

TEST_F(St06TrioTest, FinishSetsTheEndFlag300FramesAfterTheFade) {
  poke8(kSuper + 8, 3);
  poke8(kSuper + 9, 0);
  poke32(0x80125914 + 12, 0x8012F000);  // through the state table
  expect_calls({{0x8012F000u, {kSuper}}});
  expect_effect(kSuper, {});
  call(kDispatch, kSuper);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x8012F000});
  expect_calls({{"func_8001D854", {16}}});
  expect_effect(kSuper, {{20, 4, 300}, {9, 1, 1}});
  expect_effect(0x800AD146, 2, {{0, 2, 127}});  // the CD volume back
  call(kFinish, kSuper);
  EXPECT_EQ(peek_s16(0x800AD146), 127);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek32(kSuper + 20), 300u);
  for (uint32_t i = 0; i < 299; ++i) {
    expect_calls({});
    expect_effect(kSuper, {{20, 4, 299 - i}});
    call(kFinish, kSuper);
  }
  EXPECT_FALSE(flag(1576));
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
  expect_calls({{"Sce_flag_on", {1576}}, {"func_80031A4C", {kSuper}}});
  expect_effect(kSuper, {{20, 4, 0}});
  call(kFinish, kSuper);
  EXPECT_TRUE(flag(1576));
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{kSuper});
}

// The shutter rises a step a frame from counter 24 to 0 and lowers back:
// the counter, the Y scale (counter x 4096 / 24) on the identity matrix,
// the turn by its quarter, the 16 v deltas added going up and taken away
// coming down; at the end the next state (rising) or state 1 (lowered).
// The stage's empty routines (two beside them, two of the projectiles)
// do nothing.
TEST_F(St06TrioTest, TheShutterRisesAndLowersByItsVDeltas) {
  constexpr uint32_t kShutter = 0x80150000, kPolys = 0x80150200;
  // The shutter's work and its polygon records (named by its word +68),
  // seeded outside the pools.
  declare_work(kShutter, 72);
  declare_work(kPolys, 48);
  also_writes_works_listed(kShutter + 68, 1);
  std::vector<uint32_t> turns;
  answer_import("RotMatrixY", [&turns](const port_test::import_call& c) {
    turns.push_back(c.args[0]);
    return 0u;
  });
  fill_pattern(kShutter, 72);
  poke8(kShutter + 8, 2);
  poke8(kShutter + 11, 24);
  poke8(kShutter + 12, 3);
  poke32(kShutter + 68, kPolys);
  fill(kPolys, 48, 0x40);
  for (uint32_t i = 0; i < 16; ++i) poke8(0x80125904 + i, uint8_t(i % 2 ? -int(i) : int(i)));
  // A step: the counter, the identity with the Y scale counter x 4096 / 24,
  // the turn by the quarter in +12 on it.
  // The polygons after `n` steps up: each v byte moved by its delta n
  // times.
  auto polys = [&](uint32_t n) {
    std::vector<field_value> f;
    for (uint32_t e = 0; e < 4; ++e)
      for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t i = 4 * e + j;
        const int32_t d = i % 2 ? -int32_t(i) : int32_t(i);
        f.push_back({12 * e + 2 * j + 1, 1, uint32_t(0x40 + int32_t(n) * d) & 0xFF});
      }
    return f;
  };
  auto step = [&](uint32_t routine, uint32_t counter) {
    expect_calls({{"RotMatrixY", {3 * 1024, kShutter + 24}}});
    // Rising, the counter falls from 24: the steps taken are 24 - counter;
    // lowering, it climbs back.
    expect_effect(kPolys, 48, polys(24 - counter));
    expect_effect(kShutter, {{11, 1, counter},
                             {24, 2, 4096}, {26, 2, 0}, {28, 2, 0},
                             {30, 2, 0}, {32, 2, counter * 4096 / 24}, {34, 2, 0},
                             {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0}});
    call(routine, kShutter);
  };
  step(0x80119210, 23);
  EXPECT_EQ(peek8(kShutter + 11), 23u);
  EXPECT_EQ(peek_s16(kShutter + 32), 23 * 4096 / 24);
  EXPECT_EQ(peek_s16(kShutter + 24), 4096);
  EXPECT_EQ(peek_s16(kShutter + 40), 4096);
  EXPECT_EQ(turns, std::vector<uint32_t>{3 * 1024});
  std::vector<int> deltas;
  for (uint32_t e = 0; e < 4; ++e)
    for (uint32_t k = 0; k < 8; ++k) deltas.push_back(int(int8_t(peek8(kPolys + 12 * e + k))) - 0x40);
  std::vector<int> want;
  for (uint32_t i = 0; i < 16; ++i) {
    want.push_back(0);
    want.push_back(i % 2 ? -int(i) : int(i));
  }
  EXPECT_EQ(deltas, want) << "u bytes kept, v bytes moved in table order";
  EXPECT_EQ(bytes(kPolys + 8, 4), std::vector<uint8_t>(4, 0x40));
  for (uint32_t i = 0; i < 23; ++i) step(0x80119210, 22 - i);
  EXPECT_EQ(peek8(kShutter + 11), 0u);
  EXPECT_EQ(peek8(kShutter + 8), 2u);
  expect_calls({});
  expect_effect(kShutter, {{8, 1, 3}});
  call(0x80119210, kShutter);
  EXPECT_EQ(peek8(kShutter + 8), 3u);
  EXPECT_EQ(peek8(kShutter + 11), 0u);

  for (uint32_t i = 0; i < 24; ++i) step(0x801193A4, i + 1);
  EXPECT_EQ(peek8(kShutter + 11), 24u);
  EXPECT_EQ(peek_s16(kShutter + 32), 4096);
  EXPECT_EQ(bytes(kPolys, 48), std::vector<uint8_t>(48, 0x40)) << "back where it began";
  EXPECT_EQ(peek8(kShutter + 8), 3u);
  expect_calls({});
  expect_effect(kShutter, {{8, 1, 1}});
  call(0x801193A4, kShutter);
  EXPECT_EQ(peek8(kShutter + 8), 1u);

  for (uint32_t nop : {0x801194C8u, 0x801194D0u, 0x8011BE10u, 0x8011BE6Cu}) {
    import_calls.clear();
    fill_pattern(kShutter, 72);
    const std::vector<uint8_t> held = bytes(kShutter, 72);
    expect_calls({});
    expect_effect(kShutter, {});
    call(nop, kShutter);
    EXPECT_EQ(bytes(kShutter, 72), held) << std::hex << nop;
    EXPECT_TRUE(import_calls.empty());
  }
}

}  // namespace st06_trio_test
