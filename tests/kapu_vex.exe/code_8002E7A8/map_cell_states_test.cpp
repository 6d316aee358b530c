// The loaded-data directory, the per-stage cell states (apply at a stage
// load, store when leaving, reads and writes) and the cell funds of stages
// 5 and 6.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace map_cell_states_test {

namespace {

constexpr uint32_t kLookupAt = 0x8003AC24;
constexpr uint32_t kLinkAt = 0x8003AC9C;
constexpr uint32_t kDataSetAt = 0x8003ACF4;
constexpr uint32_t kApplyAt = 0x8003AD14;
constexpr uint32_t kStoreAt = 0x8003B140;
constexpr uint32_t kInitAt = 0x8003B278;
constexpr uint32_t kStateOfAt = 0x8003B2D4;
constexpr uint32_t kStateAt = 0x8003B360;
constexpr uint32_t kStateCurAt = 0x8003B420;
constexpr uint32_t kIncAt = 0x8003B4BC;
constexpr uint32_t kSetAt = 0x8003B540;
constexpr uint32_t kNopAt = 0x8003BE38;
constexpr uint32_t kFundUpdateAt = 0x8003B5B4;
constexpr uint32_t kFundApplyAt = 0x8003B8B0;
constexpr uint32_t kFundApply7At = 0x8003BA58;
constexpr uint32_t kFundCheckAt = 0x8003BC44;

constexpr uint32_t kDir = 0x8013A000;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kSlots = 0x800BD3B8;
constexpr uint32_t kSlotBytes = 0x80089F04;
constexpr uint32_t kVariantIds = 0x80089F24;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kFlags = 0x800BE378;

// Definitions and model blocks in a synthetic data area.
constexpr uint32_t kDefs = 0x80140000;
constexpr uint32_t kModels = 0x80141000;

uint32_t cell(uint32_t n) { return kCells + 12 * n; }
constexpr int32_t kNone = -1;

class MapCellTest : public port_test::GameTest {
 protected:
  // Stage s keeps its states in slot k (0x80: none).
  void slot_of(uint32_t s, uint32_t k) { poke8(kSlotBytes + s, k); }
  void set_state(uint32_t k, uint32_t n, uint32_t state) {
    uint32_t a = kSlots + 512 * k + 4 * (n / 16);
    uint32_t sh = 2 * (n % 16);
    poke32(a, (peek32(a) & ~(3u << sh)) | state << sh);
  }
  uint32_t state(uint32_t k, uint32_t n) { return (peek32(kSlots + 512 * k + 4 * (n / 16)) >> (2 * (n % 16))) & 3; }
  // Cell n with definition d (kind, part) whose model word is `model`.
  void put_cell(uint32_t n, uint32_t kind, uint32_t part, uint32_t model, uint32_t value) {
    uint32_t def = kDefs + 32 * n, mod = kModels + 4 * n;
    poke32(def, kind << 16 | part << 8);
    poke32(def + 24, 0xAB000000 | (mod & 0xFFFFFF));
    poke32(mod, model);
    poke16(cell(n) + 6, value);
    poke32(cell(n) + 8, def);
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
};

TEST_F(MapCellTest, DirectoryLookup) {
  // Empty directory: even the first id answers 0.
  put_words(kDir, {7, 0, 8, 0x80150000});
  EXPECT_EQ(call(kLookupAt, 7), 0u);
  // First id, a later id, a duplicate that is never reached, a missing id.
  put_words(kDir, {7, 0x80150000, 9, 0x80150100, 7, 0x80150200, 0, 0});
  EXPECT_EQ(call(kLookupAt, 7), 0x80150000u);
  EXPECT_EQ(call(kLookupAt, 9), 0x80150100u);
  EXPECT_EQ(call(kLookupAt, 10), 0u);
  // No end pair: 2048 pairs are examined and nothing beyond.
  for (uint32_t i = 0; i < 2048; ++i) put_words(kDir + 8 * i, {100 + i, 0x80150000 + i});
  poke32(0x8013E000, 5000);
  poke32(0x8013E004, 0x80159999);
  EXPECT_EQ(call(kLookupAt, 100 + 2047), 0x80150000u + 2047);
  EXPECT_EQ(call(kLookupAt, 5000), 0u);
}

TEST_F(MapCellTest, LinkAndSetTheCellData) {
  put_words(kDir, {7, 0x80150000, 0, 0});
  poke32(cell(5) + 8, 0x80149999);
  EXPECT_EQ(call(kLinkAt, 5, 7), 0x80149999u);
  EXPECT_EQ(peek32(cell(5) + 8), 0x80150000u);
  EXPECT_EQ(call(kLinkAt, 5, 8), 0x80150000u);
  EXPECT_EQ(peek32(cell(5) + 8), 0u);
  call(kDataSetAt, 6, 0x12345678);
  EXPECT_EQ(peek32(cell(6) + 8), 0x12345678u);
  call(kNopAt);
}

TEST_F(MapCellTest, ApplyGivesEachCellItsStoredState) {
  poke8(kStage, 5);
  slot_of(5, 2);
  // Variant ids 1000 + i, each at 0x80150000 + 16 i.
  put_words(kDir, {});
  for (uint32_t i = 0; i < 16; ++i) {
    poke32(kVariantIds + 4 * i, 1000 + i);
    put_words(kDir + 8 * i, {1000 + i, 0x80150000 + 16 * i});
  }
  struct Case {
    uint32_t n, kind, model, state;
    uint32_t value, data;  // expected; data 0: unchanged
  };
  const Case cases[] = {
      {1, 0x1234, 0x10000000, 0, 0, 0},
      {2, 0x1234, 0x1000C000, 1, 100, 0x80150000 + 16 * (8 + 3)},    // group 2, variant 3
      {3, 0x1234, 0x10004000, 2, 200, 0x80150000 + 16 * (12 + 1)},   // group 3, variant 1
      {4, 0x8100, 0x10008000, 1, 100, 0x80150000 + 16 * (0 + 2)},    // group 0
      {5, 0x8100, 0x10000000, 2, 200, 0x80150000 + 16 * (4 + 0)},    // group 1
      {6, 0x1234, 0x10000000, 3, 77, 0},
  };
  for (const Case& c : cases) {
    put_cell(c.n, c.kind, 0, c.model, 77);
    set_state(2, c.n, c.state);
  }
  call(kApplyAt);
  for (const Case& c : cases) {
    EXPECT_EQ(peek16(cell(c.n) + 6), c.value) << c.n;
    EXPECT_EQ(peek32(cell(c.n) + 8), c.data != 0 ? c.data : kDefs + 32 * c.n) << c.n;
  }
  EXPECT_EQ(peek32(cell(0) + 8), 1u) << "the list ended before 2047 cells";

  // In another stage the kind 0x8100 cells use the common groups.
  poke8(kStage, 7);
  slot_of(7, 2);
  put_cell(4, 0x8100, 0, 0x10008000, 77);
  call(kApplyAt);
  EXPECT_EQ(peek32(cell(4) + 8), 0x80150000u + 16 * (8 + 2));
}

TEST_F(MapCellTest, ApplyWithEveryCellUsedClearsCellZeroAndStageSixMovesTwoCells) {
  poke8(kStage, 6);
  slot_of(6, 1);
  fill(kSlots + 512, 512, 0xFF);
  for (uint32_t n = 1; n < 2048; ++n) poke32(cell(n) + 8, kDefs);
  set_state(1, 455, 1);
  set_state(1, 504, 0);
  call(kApplyAt);
  EXPECT_EQ(peek32(cell(0) + 8), 0u);
  expect_svector(cell(455), -4608, -768, 2560);
  expect_svector(cell(504), 8208, -768, 3600);
}

TEST_F(MapCellTest, ApplyRunsThePendingFundsAndSkipsAStageWithoutSlot) {
  poke8(kStage, 3);
  slot_of(3, 0x81);
  put_cell(1, 0x1234, 0, 0x10000000, 77);
  poke16(0x800C1B74, 0x0100);
  call(kApplyAt);
  EXPECT_EQ(peek16(cell(1) + 6), 77u);
  EXPECT_EQ(peek32(cell(0) + 8), 0u);
}

TEST_F(MapCellTest, StoreRecordsBrokenAndFixedCellsAndKeepsTheLastWord) {
  poke8(kStage, 2);
  slot_of(2, 3);
  for (uint32_t n = 1; n <= 20; ++n) {
    put_cell(n, 0x1234, 0, 0x10000000, 50);
    set_state(3, n, 2);
  }
  put_cell(2, 0x1234, 0, 0x10000000, 0x1000);   // value 0 in the low 12 bits: broken
  put_cell(3, 0x1234, 0, 0x0FFFFFFF, 0);        // fixed cell
  put_cell(17, 0x1234, 0, 0x10000000, 0);       // broken, in the word not written
  call(kStoreAt);
  EXPECT_EQ(state(3, 1), 2u);
  EXPECT_EQ(state(3, 2), 0u);
  EXPECT_EQ(state(3, 3), 3u);
  EXPECT_EQ(state(3, 15), 2u);
  EXPECT_EQ(state(3, 17), 2u) << "cells 16..20 keep their stored states";
  EXPECT_EQ(peek32(cell(0) + 8), 1u);
}

// With every one of the 2048 cells in use the store writes all 128 words,
// the last one too, and cell 0's data word is 0 again at the end.
TEST_F(MapCellTest, StoreWithEveryCellUsedWritesTheLastWordAndClearsCellZero) {
  poke8(kStage, 2);
  slot_of(2, 3);
  // Every cell on cell 1's definition; cell 2046 fixed on one of its own.
  put_cell(1, 0x1234, 0, 0x10000000, 50);
  for (uint32_t n = 2; n < 2048; ++n) {
    poke16(cell(n) + 6, 50);
    poke32(cell(n) + 8, peek32(cell(1) + 8));
  }
  for (uint32_t n = 1; n < 2048; ++n) set_state(3, n, 2);
  poke16(cell(2047) + 6, 0);                 // broken, in the last word
  put_cell(2046, 0x1234, 0, 0x0FFFFFFF, 0);  // fixed, in the last word
  call(kStoreAt);
  EXPECT_EQ(state(3, 2047), 0u);
  EXPECT_EQ(state(3, 2046), 3u);
  EXPECT_EQ(state(3, 2045), 2u);
  EXPECT_EQ(peek32(cell(0) + 8), 0u);
}

TEST_F(MapCellTest, InitRestoresOrResets) {
  for (uint32_t i = 0; i < 3584; ++i) poke8(0x800B6230 + i, i * 13);
  call(kInitAt, 1);
  EXPECT_EQ(bytes(kSlots, 3584), bytes(0x800B6230, 3584));
  call(kInitAt, 0);
  EXPECT_EQ(bytes(kSlots, 3584), std::vector<uint8_t>(3584, 0xFF));
}

TEST_F(MapCellTest, StateReadsAndWrites) {
  poke8(kStage, 4);
  slot_of(4, 6);
  slot_of(9, 0x80);
  set_state(6, 33, 2);
  poke16(cell(33) + 6, 0xF000);  // broken
  EXPECT_EQ(call(kStateOfAt, 4, 33), 2u);
  EXPECT_EQ(int32_t(call(kStateOfAt, 4, -1)), kNone);
  EXPECT_EQ(int32_t(call(kStateOfAt, 9, 33)), kNone);
  EXPECT_EQ(call(kStateAt, 33), 0u) << "a broken cell answers 0";
  EXPECT_EQ(call(kStateCurAt, 33), 2u);
  EXPECT_EQ(int32_t(call(kStateAt, -5)), kNone);
  EXPECT_EQ(call(kSetAt, 4, 34, 1), 1u);
  EXPECT_EQ(state(6, 34), 1u);
  EXPECT_EQ(state(6, 33), 2u);
  EXPECT_EQ(int32_t(call(kSetAt, 9, 34, 1)), kNone);
  EXPECT_EQ(call(kIncAt, 4, 34), 1u);
  EXPECT_EQ(state(6, 34), 2u);
  set_state(6, 35, 3);
  EXPECT_EQ(call(kIncAt, 4, 35), 0u);
  EXPECT_EQ(state(6, 35), 3u);
  EXPECT_EQ(int32_t(call(kIncAt, 4, -1)), kNone);
}

class FundTest : public MapCellTest {
 protected:
  FundTest() {
    poke8(kStage, 5);
    slot_of(5, 0);
    poke32(0x80089F64, 0x44440000);  // fund 4's kind
    poke32(0x80089F68, 0x55550000);  // fund 5's kind
  }
};

TEST_F(FundTest, FundFourByLevelAndFirstCellState) {
  struct Case {
    uint32_t fund, first, becomes, fund_after;
    bool paid;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false},     {100, 0, 1, 100, false}, {100, 1, 1, 100, false},
      {150, 1, 2, 150, false}, {200, 1, 2, 200, false}, {200, 2, 3, 0, true},
      {500, 3, 3, 500, false},
  };
  for (const Case& c : cases) {
    fill(kFlags, 256, 0);
    fill(kSlots, 512, 0);
    for (uint32_t n = 1; n <= 3; ++n) put_cell(n, 0x4444, 0, 0x10000000, 50);
    put_cell(4, 0x1111, 0, 0x10000000, 50);
    set_state(0, 1, c.first);
    set_state(0, 4, 1);
    poke32(0x800C1B44, c.fund);
    call(kFundApplyAt, 0x800C1B44, 200, 0x44440000, 5, 576);
    for (uint32_t n = 1; n <= 3; ++n) {
      EXPECT_EQ(state(0, n), c.first == 3 && n > 1 ? 0u : c.becomes) << c.fund << " " << n;
    }
    EXPECT_EQ(state(0, 4), 1u) << "another kind";
    EXPECT_EQ(peek32(0x800C1B44), c.fund_after);
    EXPECT_EQ(flag(582), c.paid);
    EXPECT_FALSE(flag(576)) << "the list ended: the open flag is left";
  }
}

TEST_F(FundTest, FundOpenFlagOnlyAfterAllCells) {
  for (uint32_t n = 1; n < 2048; ++n) put_cell(n, 0x1111, 0, 0x10000000, 50);
  put_cell(1, 0x4444, 0, 0x10000000, 50);
  poke32(0x800C1B44, 100);
  call(kFundApplyAt, 0x800C1B44, 200, 0x44440000, 5, 576);
  EXPECT_TRUE(flag(576));
  EXPECT_EQ(state(0, 1), 1u);
}

TEST_F(FundTest, FundFivePaysPerCell) {
  for (uint32_t n = 1; n <= 4; ++n) put_cell(n, 0x5555, 0, 0x10000000, 50);
  poke32(0x800C1B48, 450);
  poke8(0x800C1B76, 10);
  poke8(0x800C1B74, 1);
  call(kFundUpdateAt);
  EXPECT_EQ(state(0, 1), 1u);
  EXPECT_EQ(state(0, 2), 1u);
  EXPECT_EQ(state(0, 3), 1u);
  EXPECT_EQ(state(0, 4), 0u);
  EXPECT_EQ(peek32(0x800C1B48), 0u);
  EXPECT_EQ(peek8(0x800C1B76), 7u);
  EXPECT_EQ(peek8(0x800C1B74), 0u);
}

TEST_F(FundTest, SevenPartGroupTakesItsStatesFromThePartTable) {
  poke8(kStage, 6);
  slot_of(6, 1);
  for (uint32_t i = 0; i < 28; ++i) poke8(0x80097D74 + i, i % 4);
  // Parts 0, 1, 2, 4, 5, 6 (part 3 missing), the lead word 0x00040400 and
  // a cell with part 9.
  const uint32_t parts[] = {0, 1, 2, 4, 5, 6, 9};
  for (uint32_t i = 0; i < 7; ++i) put_cell(1 + i, 0x0004, parts[i], 0x10000000, 50);
  set_state(1, 4, 0);  // cell 4 (part 4, word 0x00040400) leads
  set_state(1, 0, 3);
  poke32(0x800C1B38, 1000);  // level 3, but the lead is at 0: level 1
  call(kFundApply7At, 0x800C1B38, 500, 0x00040000);
  // Level 1: part j gets byte 7 + j of the table, (7 + j) % 4.
  EXPECT_EQ(state(1, 1), (7 + 0) % 4u);
  EXPECT_EQ(state(1, 2), (7 + 1) % 4u);
  EXPECT_EQ(state(1, 3), (7 + 2) % 4u);
  EXPECT_EQ(state(1, 4), (7 + 4) % 4u);
  EXPECT_EQ(state(1, 0), (7 + 3) % 4u) << "the missing part writes cell 0";
  EXPECT_EQ(state(1, 7), 0u) << "a part above 6 is skipped";
  EXPECT_TRUE(flag(573));
  EXPECT_EQ(peek32(0x800C1B38), 1000u);
}

// The seven-part group's lead cell (word 0x00040400) by its current state:
// 1 caps the level at 2; 2 pays the cost (500) from a full fund, flag 579,
// level 3; 3 ends the step with nothing changed. Level 3 clears flag 573,
// a lower one sets it.
TEST_F(FundTest, SevenPartGroupByItsLeadsState) {
  const struct {
    uint32_t lead, fund, level, fund_after;
    bool paid, changes;
  } rows[] = {{1, 1000, 2, 1000, false, true}, {2, 1000, 3, 500, true, true},
              {2, 300, 2, 300, false, true}, {3, 1000, 0, 1000, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.lead * 10000 + r.fund);
    poke8(kStage, 6);
    slot_of(6, 1);
    fill(kFlags, 256, 0);
    fill(kSlots + 512, 512, 0);
    poke8(kFlags + 573 / 8, 0x80 >> (573 % 8));  // flag 573 set before
    for (uint32_t i = 0; i < 21; ++i) poke8(0x80097D74 + i, 1);
    for (uint32_t i = 21; i < 28; ++i) poke8(0x80097D74 + i, 2);
    for (uint32_t j = 0; j < 7; ++j) put_cell(1 + j, 0x0004, j, 0x10000000, 50);
    set_state(1, 5, r.lead);  // cell 5 (part 4) leads
    poke32(0x800C1B38, r.fund);
    call(kFundApply7At, 0x800C1B38, 500, 0x00040000);
    EXPECT_EQ(peek32(0x800C1B38), r.fund_after);
    EXPECT_EQ(flag(579), r.paid);
    for (uint32_t j = 0; j < 7; ++j) {
      const uint32_t want = !r.changes ? (j == 4 ? r.lead : 0u) : r.level == 3 ? 2u : 1u;
      EXPECT_EQ(state(1, 1 + j), want) << "part " << j;
    }
    EXPECT_EQ(flag(573), !r.changes || r.level < 3);
  }
}

// At a load of stage 6 with its pending byte set: fund 1's group, funds 2
// and 3 (costs 200 and 250) and fund 6 paid per cell (180), the pending
// byte cleared; without it nothing.
TEST_F(FundTest, StageSixRunsItsFourFunds) {
  poke8(kStage, 6);
  slot_of(6, 1);
  put_words(0x80089F6C, {0x00040000, 0x22220000, 0x33330000, 0x66660000});
  put_cell(1, 0x2222, 0, 0x10000000, 50);
  put_cell(2, 0x3333, 0, 0x10000000, 50);
  put_cell(3, 0x6666, 0, 0x10000000, 50);
  put_cell(4, 0x6666, 0, 0x10000000, 50);
  for (bool pending : {false, true}) {
    SCOPED_TRACE(pending);
    fill(kSlots + 512, 512, 0);
    fill(kFlags, 256, 0);
    set_state(1, 2, 2);
    put_words(0x800C1B3C, {100, 250});  // funds 2 and 3
    poke32(0x800C1B4C, 200);            // fund 6
    poke8(0x800C1B74, 0);
    poke8(0x800C1B75, pending);
    poke8(0x800C1B77, 5);
    call(kFundUpdateAt);
    EXPECT_EQ(peek8(0x800C1B75), 0u);
    EXPECT_EQ(state(1, 1), pending ? 1u : 0u) << "fund 2 at level 1";
    EXPECT_EQ(state(1, 2), pending ? 3u : 2u) << "fund 3 paid";
    EXPECT_EQ(peek32(0x800C1B40), pending ? 0u : 250u);
    EXPECT_EQ(flag(581), pending);
    EXPECT_EQ(state(1, 3), pending ? 1u : 0u) << "fund 6 pays one cell";
    EXPECT_EQ(state(1, 4), 0u);
    EXPECT_EQ(peek32(0x800C1B4C), pending ? 20u : 200u);
    EXPECT_EQ(peek8(0x800C1B77), pending ? 4u : 5u);
    EXPECT_EQ(flag(573), pending) << "fund 1's group below its cost";
  }
}

// Past every one of the 2047 cells: a fund at its cost whose first cell is
// at state 2 pays, sets state 3 and clears its open flag (576); the
// per-cell step moves state-2 and -3 cells to 3; leaving, a scan of every
// cell without a broken one keeps the fund and counts none.
TEST_F(FundTest, ScansPastEveryCell) {
  for (uint32_t n = 1; n < 2048; ++n) put_cell(n, 0x1111, 0, 0x10000000, 50);
  put_cell(1, 0x4444, 0, 0x10000000, 50);
  put_cell(2, 0x5555, 0, 0x10000000, 50);
  put_cell(3, 0x5555, 0, 0x10000000, 50);
  set_state(0, 1, 2);
  set_state(0, 2, 2);
  set_state(0, 3, 3);
  poke8(kFlags + 576 / 8, 0x80 >> (576 % 8));
  poke32(0x800C1B44, 200);
  poke32(0x800C1B48, 0);
  poke8(0x800C1B74, 1);
  call(kFundUpdateAt);
  EXPECT_EQ(state(0, 1), 3u);
  EXPECT_EQ(peek32(0x800C1B44), 0u);
  EXPECT_TRUE(flag(582));
  EXPECT_FALSE(flag(576)) << "paid: the open flag cleared";
  EXPECT_EQ(state(0, 2), 3u);
  EXPECT_EQ(state(0, 3), 3u);

  poke32(0x80089F7C, 0x44440000);
  poke32(0x80089F80, 0x77770000);
  poke32(0x800C1B44, 300);
  poke8(0x800C1B76, 99);
  call(kFundCheckAt);
  EXPECT_EQ(peek32(0x800C1B44), 300u);
  EXPECT_EQ(peek8(0x800C1B76), 0u);
}

TEST_F(FundTest, LeavingResetsABrokenFundAndCountsBrokenCells) {
  poke32(0x80089F7C, 0x44440000);
  poke32(0x80089F80, 0x77770000);
  put_cell(1, 0x4444, 0, 0x10000000, 50);
  put_cell(2, 0x4444, 0, 0x10000000, 0);
  put_cell(3, 0x7777, 0, 0x10000000, 0);
  put_cell(4, 0x8FFF, 0, 0x10000000, 0);
  put_cell(5, 0x8FFF, 0, 0x10000000, 9);
  set_state(0, 2, 1);
  poke32(0x800C1B44, 300);
  poke8(0x800C1B76, 99);
  call(kFundCheckAt);
  EXPECT_EQ(peek32(0x800C1B44), 0u);
  EXPECT_EQ(peek8(0x800C1B76), 2u);

  set_state(0, 2, 0);
  poke32(0x800C1B44, 300);
  call(kFundCheckAt);
  EXPECT_EQ(peek32(0x800C1B44), 300u) << "a broken cell stored as broken";
}

}  // namespace

}  // namespace map_cell_states_test
