// Register file and coprocessor moves: extension on write and read, the
// screen FIFO push, IRGB/ORGB, LZCS/LZCR, FLAG masking and its summary bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "tests/core/console/gte_test_util.h"

namespace gte_registers_test {

using namespace gte_test;

namespace {

// Checks what the coprocessor moves do to the register file, without executing a geometry command.
// Values go in through gte_write_data and gte_write_control and come back two ways: through the
// read moves, and as raw words through gte_registers(), so a conversion made on write can be told
// from one made on read. All calls share one register file, which the fixture clears before each
// test. Table tests that look for side effects reset it again per probe, while others build on the
// values left by the step before, so the order of their statements matters.
class GteRegisters : public GteTest {};

// Two probe words: one with a negative low half, one with a positive low half
// and high bits that a 16-bit register must drop.
constexpr uint32_t kNeg = 0xABCD8001;
// The low halves are picked for their bit 15. 0x8001 becomes 0xFFFF8001 when sign-extended and
// 0x00008001 when zero-extended, so kNeg tells the two apart; 0x7FFF reads 0x00007FFF either way
// and shows that the high half is dropped.
constexpr uint32_t kPos = 0x12347FFF;

// The stored words are compared with the raw field in the register file, the read words with the
// result of the read move. The control register table has no side effects to allow for and passes
// 0 in the last field.
struct transfer_row {
  uint32_t n;
  uint32_t stored_neg, read_neg;  // stored word and read-back after writing kNeg
  uint32_t stored_pos, read_pos;  // the same after writing kPos
  uint32_t also_changed;          // mask of other data registers the write sets
};

// Data registers convert when written, so the stored word and the read-back agree in each row
// except SXYP, which has no storage of its own. For IRGB, kNeg keeps only 0x8001 & 0x7FFF = 1.
TEST_F(GteRegisters, DataRegistersExtendOnWriteAndRead) {
  constexpr uint32_t W = 0;  // no other register changes
  const transfer_row rows[] = {
      {kGteVxy0, kNeg, kNeg, kPos, kPos, W},
      {kGteVz0, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteVxy1, kNeg, kNeg, kPos, kPos, W},
      {kGteVz1, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteVxy2, kNeg, kNeg, kPos, kPos, W},
      {kGteVz2, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteRgbc, kNeg, kNeg, kPos, kPos, W},
      {kGteOtz, 0x8001, 0x8001, 0x7FFF, 0x7FFF, W},
      {kGteIr0, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteIr1, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteIr2, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteIr3, 0xFFFF8001, 0xFFFF8001, 0x7FFF, 0x7FFF, W},
      {kGteSxy0, kNeg, kNeg, kPos, kPos, W},
      {kGteSxy1, kNeg, kNeg, kPos, kPos, W},
      {kGteSxy2, kNeg, kNeg, kPos, kPos, W},
      // SXYP keeps nothing itself: the write lands in SXY2, the read returns it.
      {kGteSxyp, 0, kNeg, 0, kPos, 1u << kGteSxy2},
      {kGteSz0, 0x8001, 0x8001, 0x7FFF, 0x7FFF, W},
      {kGteSz1, 0x8001, 0x8001, 0x7FFF, 0x7FFF, W},
      {kGteSz2, 0x8001, 0x8001, 0x7FFF, 0x7FFF, W},
      {kGteSz3, 0x8001, 0x8001, 0x7FFF, 0x7FFF, W},
      {kGteRgb0, kNeg, kNeg, kPos, kPos, W},
      {kGteRgb1, kNeg, kNeg, kPos, kPos, W},
      {kGteRgb2, kNeg, kNeg, kPos, kPos, W},
      {kGteRes1, kNeg, kNeg, kPos, kPos, W},
      {kGteMac0, kNeg, kNeg, kPos, kPos, W},
      {kGteMac1, kNeg, kNeg, kPos, kPos, W},
      {kGteMac2, kNeg, kNeg, kPos, kPos, W},
      {kGteMac3, kNeg, kNeg, kPos, kPos, W},
      // IRGB keeps 15 bits and sets IR1-IR3; reading it returns ORGB.
      {kGteIrgb, 0x0001, 0x0001, 0x7FFF, 0x7FFF, 1u << kGteIr1 | 1u << kGteIr2 | 1u << kGteIr3},
      // ORGB and LZCR ignore writes; ORGB reads from IR1-IR3 (all 0 here).
      {kGteOrgb, 0, 0, 0, 0, W},
      {kGteLzcs, kNeg, kNeg, kPos, kPos, 1u << kGteLzcr},
      {kGteLzcr, 0, 0, 0, 0, W},
  };
  for (const transfer_row& r : rows) {
    for (bool neg : {true, false}) {
      SCOPED_TRACE(reg_name(false, r.n) + (neg ? " negative" : " positive"));
      // Both probes need a cleared file: the side-effect check below treats a nonzero word as
      // changed, so a leftover from the previous probe would count as a failure.
      gte_reset();
      gte_write_data(r.n, neg ? kNeg : kPos);
      const gte_register_file& f = gte_registers();
      EXPECT_EQ(f.data[r.n], neg ? r.stored_neg : r.stored_pos);
      EXPECT_EQ(gte_read_data(r.n), neg ? r.read_neg : r.read_pos);
      for (uint32_t k = 0; k < 32; ++k) {
        // The mask permits a change but does not demand one. That IRGB really sets IR1-IR3, and
        // LZCS really sets LZCR, is proved by the tests further down.
        bool may_change = k == r.n || (r.also_changed >> k & 1);
        EXPECT_TRUE(may_change || f.data[k] == 0) << reg_name(false, k) << " changed";
      }
      // Data and control registers use the same numbers 0-31, so a write sent to the wrong bank
      // would show up here.
      for (uint32_t k = 0; k < 32; ++k) EXPECT_EQ(f.control[k], 0u) << reg_name(true, k);
      EXPECT_EQ(f.flag, 0u);
    }
  }
}

// Control registers work the other way round from data registers: the whole word is stored and the
// 16-bit ones are sign-extended on read. FLAG is the exception, masked on write: 0xABCD8001 &
// 0x7FFFF000 = 0x2BCD8000, and the read then sets bit 31.
TEST_F(GteRegisters, ControlRegistersExtendOnRead) {
  const transfer_row rows[] = {
      {0, kNeg, kNeg, kPos, kPos, 0},
      {1, kNeg, kNeg, kPos, kPos, 0},
      {2, kNeg, kNeg, kPos, kPos, 0},
      {3, kNeg, kNeg, kPos, kPos, 0},
      {4, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},  // RT33
      {kGteTrx, kNeg, kNeg, kPos, kPos, 0},
      {kGteTry, kNeg, kNeg, kPos, kPos, 0},
      {kGteTrz, kNeg, kNeg, kPos, kPos, 0},
      {8, kNeg, kNeg, kPos, kPos, 0},
      {9, kNeg, kNeg, kPos, kPos, 0},
      {10, kNeg, kNeg, kPos, kPos, 0},
      {11, kNeg, kNeg, kPos, kPos, 0},
      {12, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},  // L33
      {kGteRbk, kNeg, kNeg, kPos, kPos, 0},
      {kGteGbk, kNeg, kNeg, kPos, kPos, 0},
      {kGteBbk, kNeg, kNeg, kPos, kPos, 0},
      {16, kNeg, kNeg, kPos, kPos, 0},
      {17, kNeg, kNeg, kPos, kPos, 0},
      {18, kNeg, kNeg, kPos, kPos, 0},
      {19, kNeg, kNeg, kPos, kPos, 0},
      {20, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},  // LB3
      {kGteRfc, kNeg, kNeg, kPos, kPos, 0},
      {kGteGfc, kNeg, kNeg, kPos, kPos, 0},
      {kGteBfc, kNeg, kNeg, kPos, kPos, 0},
      {kGteOfx, kNeg, kNeg, kPos, kPos, 0},
      {kGteOfy, kNeg, kNeg, kPos, kPos, 0},
      {kGteH, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},
      {kGteDqa, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},
      {kGteDqb, kNeg, kNeg, kPos, kPos, 0},
      {kGteZsf3, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},
      {kGteZsf4, kNeg, 0xFFFF8001, kPos, 0x7FFF, 0},
      // FLAG keeps bits 12-30 in its own word; the read adds the summary bit.
      {kGteFlag, 0x2BCD8000, 0xABCD8000, 0x12347000, 0x92347000, 0},
  };
  for (const transfer_row& r : rows) {
    for (bool neg : {true, false}) {
      SCOPED_TRACE(reg_name(true, r.n) + (neg ? " negative" : " positive"));
      gte_reset();
      gte_write_control(r.n, neg ? kNeg : kPos);
      const gte_register_file& f = gte_registers();
      // FLAG lives in its own field rather than in the control array, so the raw word has to be
      // fetched from a different place for that row.
      uint32_t stored = r.n == kGteFlag ? f.flag : f.control[r.n];
      EXPECT_EQ(stored, neg ? r.stored_neg : r.stored_pos);
      EXPECT_EQ(gte_read_control(r.n), neg ? r.read_neg : r.read_pos);
      for (uint32_t k = 0; k < 32; ++k) {
        EXPECT_TRUE(k == r.n || f.control[k] == 0) << reg_name(true, k) << " changed";
      }
      for (uint32_t k = 0; k < 32; ++k) EXPECT_EQ(f.data[k], 0u) << reg_name(false, k);
    }
  }
  // The loop above exempts the register being written, so it cannot see a stray copy of FLAG in
  // the array. This check relies on the FLAG row being last in the table: its final write is still
  // in place, with no reset after it.
  EXPECT_EQ(gte_registers().control[kGteFlag], 0u) << "FLAG is not kept in the control array";
}

TEST_F(GteRegisters, ReadBackExamples) {
  // The low half of -5 is 0xFFFB, which sign-extends to 0xFFFFFFFB. OTZ below has bit 15 set too,
  // but is zero-extended.
  gte_write_data(kGteIr1, u(-5));
  EXPECT_EQ(gte_read_data(kGteIr1), 0xFFFFFFFBu);
  gte_write_data(kGteOtz, 0x8000);
  EXPECT_EQ(gte_read_data(kGteOtz), 0x00008000u);
  gte_write_control(kGteH, 1000);
  EXPECT_EQ(gte_read_control(kGteH), 1000u);
  gte_write_control(kGteH, 0xC000);
  EXPECT_EQ(gte_read_control(kGteH), 0xFFFFC000u);
  // The full word stays stored; only the read extends.
  EXPECT_EQ(gte_registers().control[kGteH], 0xC000u);
}

// Each write moves SXY1 to SXY0 and SXY2 to SXY1, then puts the new pair in SXY2, so the fourth
// write drops (1, 2). Reading SXYP in between must not shift anything, or SXY0 would not hold (3,
// 4) at the end.
TEST_F(GteRegisters, SxypWritesFillTheScreenFifoInOrder) {
  gte_write_data(kGteSxyp, pair(1, 2));
  gte_write_data(kGteSxyp, pair(3, 4));
  gte_write_data(kGteSxyp, pair(-5, -6));
  EXPECT_EQ(gte_read_data(kGteSxy0), pair(1, 2));
  EXPECT_EQ(gte_read_data(kGteSxy1), pair(3, 4));
  EXPECT_EQ(gte_read_data(kGteSxy2), pair(-5, -6));
  EXPECT_EQ(gte_read_data(kGteSxyp), pair(-5, -6));
  gte_write_data(kGteSxyp, pair(7, 8));
  EXPECT_EQ(gte_read_data(kGteSxy0), pair(3, 4));
}

// Each 5-bit component is scaled by 0x80 into its IR register, and ORGB scales it back down, so
// all 32768 colours must survive the round trip. For example, 31 becomes 31 * 0x80 = 0xF80. ASSERT
// stops at the first bad colour instead of reporting thousands.
TEST_F(GteRegisters, IrgbSetsIrAndOrgbReadsItBackForEveryColour) {
  for (uint32_t v = 0; v <= 0x7FFF; ++v) {
    gte_write_data(kGteIrgb, v | 0xFFFF8000);  // bits above 15 are dropped
    const gte_register_file& f = gte_registers();
    uint32_t r = v & 0x1F, g = (v >> 5) & 0x1F, b = (v >> 10) & 0x1F;
    ASSERT_EQ(f.data[kGteIrgb], v);
    ASSERT_EQ(gte_read_data(kGteIr1), r * 0x80) << v;
    ASSERT_EQ(gte_read_data(kGteIr2), g * 0x80) << v;
    ASSERT_EQ(gte_read_data(kGteIr3), b * 0x80) << v;
    ASSERT_EQ(gte_read_data(kGteOrgb), v);
    ASSERT_EQ(gte_read_data(kGteIrgb), v);
  }
  gte_write_data(kGteIrgb, 0x7FFF);
  EXPECT_EQ(gte_read_data(kGteIr1), 0xF80u);
  EXPECT_EQ(gte_read_data(kGteIr2), 0xF80u);
  EXPECT_EQ(gte_read_data(kGteIr3), 0xF80u);
}

TEST_F(GteRegisters, OrgbLimitsEachComponent) {
  struct row {
    int32_t ir;
    uint32_t component;
  };
  // The component is IR / 0x80 rounded down and limited to 0..31. The rows sit on the edges: 127
  // gives 0 and 128 gives 1, 0xF7F is one short of 31 * 0x80 and gives 30, and 0x1000 would give
  // 32 but is limited to 31.
  const row rows[] = {
      {-0x8000, 0}, {-5, 0}, {0, 0}, {127, 0}, {128, 1}, {0xF7F, 30},
      {0xF80, 31},  {0xFFF, 31}, {0x1000, 31}, {0x7FFF, 31},
  };
  for (const row& r : rows) {
    for (uint32_t c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "IR" << c + 1 << " = " << r.ir);
      // With the other two IR registers cleared, their fields are 0 and the whole word can be
      // compared with a single shifted component.
      gte_reset();
      gte_write_data(kGteIr1 + c, u(r.ir));
      EXPECT_EQ(gte_read_data(kGteOrgb), r.component << (5 * c));
      EXPECT_EQ(gte_read_data(kGteIrgb), r.component << (5 * c));
    }
  }
  // Three different values at once show that the components do not mix: 0x200 / 0x80 = 4, -1 is
  // limited to 0, and 0x1000 is limited to 31.
  gte_write_data(kGteIr1, 0x200);
  gte_write_data(kGteIr2, u(-1));
  gte_write_data(kGteIr3, 0x1000);
  EXPECT_EQ(gte_read_data(kGteOrgb), 4u | 0u << 5 | 31u << 10);
  // The screen FIFO beside them plays no part.
  gte_write_data(kGteSxy0, 0x7C007C00);
  EXPECT_EQ(gte_read_data(kGteOrgb), 4u | 0u << 5 | 31u << 10);
}

// The count includes bit 31 itself, so it runs from 1 to 32. It is produced by the write to LZCS,
// not by the read: after a reset LZCS holds 0 yet LZCR reads 0, as the data register table
// expects, while writing 0 here gives 32.
TEST_F(GteRegisters, LzcrCountsTheLeadingBitsEqualToBit31) {
  struct row {
    uint32_t lzcs, lzcr;
  };
  std::vector<row> rows = {
      {0, 32}, {0xFFFFFFFF, 32}, {0x00FFFFFF, 8}, {0x80000000, 1}, {0x40000000, 1},
      {0xFF000000, 8}, {0xC0000000, 2}, {0x7FFFFFFF, 1},
  };
  // Every single bit set (leading zeros), and every single bit clear
  // (leading ones).
  for (uint32_t b = 0; b < 31; ++b) {
    // A lone bit b has 31 - b zeros above it, and its complement has as many ones. Bit 31 is left
    // out of the loop because the formula would give 0 where the count is 1.
    rows.push_back({1u << b, 31 - b});
    rows.push_back({~(1u << b), 31 - b});
  }
  rows.push_back({1u << 31, 1});
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "LZCS 0x" << r.lzcs);
    gte_write_data(kGteLzcs, r.lzcs);
    EXPECT_EQ(gte_read_data(kGteLzcr), r.lzcr);
    EXPECT_EQ(gte_read_data(kGteLzcs), r.lzcs);
  }
  // The 1 expected next is the count left by the last row, 1u << 31, so a row appended after that
  // one would change it.
  gte_write_data(kGteLzcr, 5);  // ignored
  EXPECT_EQ(gte_read_data(kGteLzcr), 1u);
}

TEST_F(GteRegisters, FlagKeepsWritableBitsAndSummarisesErrorBits) {
  // Bits that raise the summary bit 31 on read.
  const uint32_t summary_bits[] = {13, 14, 15, 16, 17, 18, 23, 24, 25, 26, 27, 28, 29, 30};
  for (uint32_t b = 0; b < 32; ++b) {
    SCOPED_TRACE(testing::Message() << "bit " << b);
    gte_write_control(kGteFlag, 1u << b);
    // Bit 31 is not kept even when written: it is worked out on read from the kept bits, so
    // writing it alone reads back as 0.
    uint32_t kept = (b >= 12 && b <= 30) ? 1u << b : 0;
    EXPECT_EQ(gte_registers().flag, kept);
    bool summary = std::find(std::begin(summary_bits), std::end(summary_bits), b) != std::end(summary_bits);
    EXPECT_EQ(gte_read_control(kGteFlag), kept | (summary ? 0x80000000u : 0u));
  }
  gte_write_control(kGteFlag, 0xFFFFFFFF);
  EXPECT_EQ(gte_registers().flag, 0x7FFFF000u);
  EXPECT_EQ(gte_read_control(kGteFlag), 0xFFFFF000u);
  // IR3, colour and IR0 saturation alone do not raise the summary.
  gte_write_control(kGteFlag, kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagIr0);
  // These are bits 12 and 19-22, the writable bits absent from summary_bits, so bit 31 stays
  // clear.
  EXPECT_EQ(gte_read_control(kGteFlag), 0x00781000u);
  gte_write_control(kGteFlag, 0);
  EXPECT_EQ(gte_read_control(kGteFlag), 0u);
}

// Adding a multiple of 32 must select the same register; 0xFFFFFFE0 is the largest such multiple
// in 32 bits.
TEST_F(GteRegisters, RegisterNumbersAreTakenModulo32) {
  gte_write_data(32 + kGteIr1, u(-2));
  EXPECT_EQ(gte_read_data(kGteIr1), u(-2));
  EXPECT_EQ(gte_read_data(64 + kGteIr1), u(-2));
  gte_write_control(32 + kGteH, 77);
  EXPECT_EQ(gte_read_control(kGteH), 77u);
  EXPECT_EQ(gte_read_control(0xFFFFFFE0u + kGteH), 77u);
}

TEST_F(GteRegisters, ResetClearsTheWholeFile) {
  // 260 bytes are 32 data words, 32 control words and FLAG, which leaves no room for padding, so
  // the byte loop below looks at register contents alone. A new field has to be accounted for
  // here.
  static_assert(sizeof(gte_register_file) == 260);
  gte_register_file& f = gte_registers();
  // The fixture has already cleared the file, so without this fill the test would pass even if
  // gte_reset did nothing. Writing the memory directly also reaches words that the moves leave at
  // 0, such as the FLAG slot of the control array.
  std::memset(&f, 0xA5, sizeof f);
  gte_reset();
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&f);
  for (size_t i = 0; i < sizeof f; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

// OFX and OFY are seeded with nonzero values so that the zeros read later prove they were written.
// TRX and IR1 are seeded to show the opposite, that gte_init_geom is not a reset and leaves them
// alone.
TEST_F(GteRegisters, InitGeomLoadsTheLibraryDefaults) {
  gte_write_control(kGteTrx, 123);
  gte_write_control(kGteOfx, 55);
  gte_write_control(kGteOfy, 77);
  gte_write_data(kGteIr1, 9);
  gte_init_geom();
  EXPECT_EQ(gte_read_control(kGteZsf3), 341u);
  EXPECT_EQ(gte_read_control(kGteZsf4), 256u);
  EXPECT_EQ(gte_read_control(kGteH), 1000u);
  // DQA is one of the sign-extended 16-bit registers, so -4194 comes back as the full word
  // 0xFFFFEF9E.
  EXPECT_EQ(gte_read_control(kGteDqa), u(-4194));
  EXPECT_EQ(gte_read_control(kGteDqb), 0x1400000u);
  EXPECT_EQ(gte_read_control(kGteOfx), 0u);
  EXPECT_EQ(gte_read_control(kGteOfy), 0u);
  EXPECT_EQ(gte_read_control(kGteTrx), 123u);  // untouched
  EXPECT_EQ(gte_read_data(kGteIr1), 9u);
}

}  // namespace

}  // namespace gte_registers_test
