// The logo icon grid: which icons are drawn, with which image, where.
#include <gtest/gtest.h>

#include "tests/support/frame_kit.h"

namespace logo_icons_test {

namespace {

// Builds a short list of 16-byte icon entries and a few game bytes in emulated memory, runs the
// draw routine, then reads back the GPU packets it queued. The fixture points the logo record at
// the list, and each test fills in entries, closes the list with an end mark and calls the
// routine. Results are judged by the packets chained at ordering table entry 3 and by how far the
// primitive pointer moved.
constexpr uint32_t kDraw = 0x8006430C;
constexpr uint32_t kLogo = 0x800C3528;
constexpr uint32_t kSprites = 0x80172000;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kStock = 0x800C1B8C, kCapacity = 0x800C1B8D;
constexpr uint32_t kOutfit = 0x800B531A, kFileChoice = 0x800B531B, kCount = 0x800B531C;
constexpr uint32_t kImage = 0x7A001020;
constexpr uint32_t kEmpty = 0x3C484080;
// Expected image word when kinds 0, 1 and 4 are drawn with their flags clear; kinds 2 and 3 draw
// nothing in that case.
constexpr uint32_t kFlag = 600;

class LogoIconsTest : public port_test::FrameTest {
 protected:
  LogoIconsTest() {
    // Must match the ordering table entry the tests read, also 3.
    poke8(kLogo + 5, 3);
    poke32(kLogo + 8, kSprites);
  }
  void sprite(uint32_t i, uint32_t cell, uint32_t kind, uint32_t flag, int32_t x, uint32_t y) {
    uint32_t e = kSprites + 16 * i;
    poke8(e, cell);
    poke8(e + 1, kind);
    poke16(e + 2, flag);
    poke16(e + 4, uint32_t(x));
    poke16(e + 6, y);
    poke32(e + 8, kImage);
    poke32(e + 12, 0x00100018);
  }
  void end(uint32_t i) { poke8(kSprites + 16 * i + 1, 0x80); }
  // Clears the whole flag area, then sets count consecutive flags from n, highest bit first. With
  // n = 600 and count = 3, byte 75 becomes 0xE0.
  void set_flags(uint32_t n, uint32_t count) {
    fill(kFlags, 256, 0);
    for (uint32_t k = 0; k < count; ++k)
      poke8(kFlags + (n + k) / 8, peek8(kFlags + (n + k) / 8) | (0x80 >> ((n + k) & 7)));
  }
};

TEST_F(LogoIconsTest, IconKinds) {
  struct row {
    uint32_t kind, flags, stock, capacity, outfit, choice, count;
    bool drawn;
    // Compared only when drawn is true, so undrawn rows leave it 0.
    uint32_t image;
  } rows[] = {
      {0, 1, 0, 0, 0, 0, 0, true, kImage},      {0, 0, 0, 0, 0, 0, 0, true, kEmpty},
      {1, 0, 0, 0, 0, 0, 0, true, kEmpty},      {2, 0, 0, 0, 0, 0, 0, false, 0},
      {2, 2, 0, 0, 0, 0, 0, true, kImage},      {3, 3, 0, 0, 0, 0, 0, true, kImage + 16},
      {3, 0, 0, 0, 0, 0, 0, false, 0},          {4, 3, 0, 0, 0, 0, 0, true, kImage + 64},
      {4, 0, 0, 0, 0, 0, 0, true, kEmpty},      {5, 1, 7, 0, 0, 0, 0, false, 0},
      {5, 1, 23, 0, 0, 0, 0, true, kImage + 16}, {6, 1, 23, 0, 0, 0, 0, true, kImage + 24},
      {6, 0, 23, 0, 0, 0, 0, false, 0},         {7, 1, 0, 35, 0, 0, 0, true, kImage + 24},
      {7, 1, 0, 9, 0, 0, 0, false, 0},          {8, 1, 0, 35, 0, 0, 0, true, kImage + 40},
      {9, 1, 0, 0, 1, 0, 0, true, kImage},      {9, 1, 0, 0, 0, 0, 0, false, 0},
      {10, 1, 0, 0, 0, 2, 0, true, kImage},     {10, 1, 0, 0, 0, 1, 0, false, 0},
      {11, 1, 0, 0, 0, 1, 0, true, kImage},     {11, 1, 0, 0, 0, 2, 0, false, 0},
      {12, 1, 0, 0, 0, 0, 4, true, kImage},     {12, 0, 0, 0, 0, 0, 4, false, 0},
      {13, 1, 0, 0, 0, 0, 0, true, kImage},     {14, 1, 0, 0, 0, 0, 0, false, 0},
  };
  for (const row& r : rows) {
    set_flags(kFlag, r.flags);
    poke8(kStock, r.stock);
    poke8(kCapacity, r.capacity);
    poke8(kOutfit, r.outfit);
    poke8(kFileChoice, r.choice);
    poke8(kCount, r.count);
    sprite(0, 6, r.kind, kFlag, 5, 7);
    end(1);
    // Links entry 3 straight to entry 2 again, so packets from the previous row drop out of the
    // chain and the count below starts fresh.
    poke32(ot_entry(3), ot_entry(2) & 0x00FFFFFF);
    uint32_t p = peek32(kPrimNext);
    call(kDraw, kLogo);
    auto packets = ot_packets(3);
    ASSERT_EQ(packets.size(), r.drawn ? 2u : 1u) << "kind " << r.kind;
    EXPECT_EQ(packets[0], p);
    EXPECT_EQ(peek32(p + 4), 0xE100000Cu);
    // Each packet takes 40 bytes: the draw mode packet is queued even without an icon, and a drawn
    // icon adds the second 40.
    EXPECT_EQ(peek32(kPrimNext), p + (r.drawn ? 80 : 40)) << "kind " << r.kind;
    if (!r.drawn) continue;
    uint32_t s = packets[1];
    EXPECT_EQ(peek32(s) >> 24, 4u);
    EXPECT_EQ(peek32(s + 4), 0x64808080u);
    EXPECT_EQ(peek32(s + 8), uint32_t(107 << 16 | 39)) << "cell 6: x 34 + 5, y 100 + 7";
    EXPECT_EQ(peek32(s + 12), r.image) << "kind " << r.kind << " flags " << r.flags;
    EXPECT_EQ(peek32(s + 16), 0x00100018u);
  }
}

TEST_F(LogoIconsTest, TheListEndsAtTheMarkAfterAProcessedEntry) {
  set_flags(kFlag, 1);
  sprite(0, 0, 13, kFlag, 0, 0);
  sprite(1, 1, 2, kFlag + 10, 0, 0);   // not drawn: its slot is reused
  sprite(2, 13, 13, kFlag, -4, 2);
  end(3);
  sprite(4, 2, 13, kFlag, 0, 0);       // behind the end mark
  call(kDraw, kLogo);
  auto packets = ot_packets(3);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(peek32(packets[1] + 8), uint32_t(60 << 16 | 34));
  // With six columns, 13 = 2 * 6 + 1. Columns are 44 apart and rows 40, from (34, 60): x = 34 + 44
  // - 4 = 74, y = 60 + 80 + 2 = 142.
  EXPECT_EQ(peek32(packets[2] + 8), uint32_t(142 << 16 | 74)) << "cell 13: column 1, row 2";
  EXPECT_EQ(peek32(kPrimNext), kPrimArea + 120);
  // The first entry is always processed, even when it carries the mark.
  poke32(kPrimNext, kPrimArea + 0x1000);
  sprite(0, 0, 0x80, kFlag, 0, 0);
  sprite(1, 0, 13, kFlag, 0, 0);
  end(2);
  call(kDraw, kLogo);
  // 80 bytes are the mode packet plus entry 1's icon; stopping at entry 0's mark would give 40.
  EXPECT_EQ(peek32(kPrimNext), kPrimArea + 0x1000 + 80);
}

}  // namespace

}  // namespace logo_icons_test
