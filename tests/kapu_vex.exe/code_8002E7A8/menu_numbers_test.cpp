// The menu's header (life units, money, play time), the digit strips and
// the energy display.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/frame_kit.h"

namespace menu_numbers_test {

namespace {

// Checks the sprites that the menu's number routines write. The header and energy routines take
// their packets from the primitive area and link them into ordering table entry 2, where sprites()
// decodes them into comparable records. The two digit routines write to an address the caller
// passes and return the end of what they wrote, so their output is read straight from memory.
constexpr uint32_t kHeaderAt = 0x80061E0C;
constexpr uint32_t kNumberAt = 0x80062028;
constexpr uint32_t kEnergyAt = 0x80062118;
constexpr uint32_t kSmallAt = 0x8006227C;

constexpr uint32_t kLife = 0x800B521E;
constexpr uint32_t kMaxLife = 0x800B5260;
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kPlayTime = 0x800C1B1C;

class MenuNumbersTest : public port_test::FrameTest {
 protected:
  struct spr {
    int32_t x, y;
    uint32_t u, v, clut, w, h;
    bool operator==(const spr&) const = default;
  };
  // The sprites of entry 2 in drawing order, after its draw-mode packet.
  std::vector<spr> sprites(uint32_t mode) {
    std::vector<uint32_t> ps = ot_packets(2);
    std::vector<spr> out;
    EXPECT_FALSE(ps.empty());
    if (ps.empty()) return out;
    EXPECT_EQ(packet_len(ps[0]), 2u);
    EXPECT_EQ(packet_word(ps[0], 1), mode);
    // The first packet only sets the draw mode. The rest are textured sprites of four words after
    // the tag, 20 bytes in all.
    for (size_t k = 1; k < ps.size(); ++k) {
      uint32_t p = ps[k];
      EXPECT_EQ(packet_len(p), 4u);
      EXPECT_EQ(packet_word(p, 1), 0x64808080u);
      out.push_back({peek_s16(p + 8), peek_s16(p + 10), peek8(p + 12), peek8(p + 13),
                     peek16(p + 14), peek16(p + 16), peek16(p + 18)});
    }
    return out;
  }
  // One life unit stands for 16 points: u 112 is full, 120 half and 128 empty. Life 40 of 48 gives
  // two full units and a half one, since 40 = 2 * 16 + 8.
  static spr unit(int32_t i, uint32_t u) { return {49 + 5 * i, 36, u, 184, 0x3E75, 8, 8}; }
  // Header digits sit 8 texels apart in the strip from u 96, so digit 5 is at u 136.
  static spr digit(int32_t x, uint32_t d) { return {x, 36, 96 + 8 * d, 176, 0x3E75, 8, 8}; }
  static spr small(int32_t x, uint32_t d) { return {x, 140, 8 * d, 192, 0x3E82, 6, 8}; }
};

TEST_F(MenuNumbersTest, HeaderLifeUnitsMoneyAndPlayTime) {
  struct Case {
    int32_t life, max;
    // Money is right-aligned at x 199, 7 pixels a place, and 0 draws no digit. Time counts 108000
    // ticks an hour and 1800 a minute: 123 hours, 45 minutes and 1799 ticks show as 23 and 45, the
    // hundreds of hours dropped and the unfinished minute not rounded up. A maximum of 33 needs
    // three units, the last for a single point.
    uint32_t money, time;
    std::vector<spr> want;
  } cases[] = {
      {0, 0, 0, 0,
       {digit(262, 0), digit(269, 0), digit(282, 0), digit(289, 0)}},
      {40, 48, 5, 0,
       {unit(0, 112), unit(1, 112), unit(2, 120), digit(199, 5), digit(262, 0), digit(269, 0),
        digit(282, 0), digit(289, 0)}},
      {48, 48, 123456, 123 * 108000 + 45 * 1800 + 1799,
       {unit(0, 112), unit(1, 112), unit(2, 112), digit(199, 6), digit(192, 5), digit(185, 4),
        digit(178, 3), digit(171, 2), digit(164, 1), digit(269, 3), digit(262, 2), digit(289, 5),
        digit(282, 4)}},
      {16, 33, 70, 0,
       {unit(0, 112), unit(1, 128), unit(2, 128), digit(199, 0), digit(192, 7), digit(262, 0),
        digit(269, 0), digit(282, 0), digit(289, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // Points entry 2 straight at entry 1 again, which drops the packets of the case before.
    poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
    poke16(kLife, uint32_t(c.life));
    poke16(kMaxLife, uint32_t(c.max));
    poke32(kMoney, c.money);
    poke32(kPlayTime, c.time);
    uint32_t start = peek32(kPrimNext);
    call(kHeaderAt);
    std::vector<spr> got = sprites(0xE100000D);
    // The time digits: units first, then tens; compare as sets of places.
    EXPECT_EQ(got.size(), c.want.size());
    for (const spr& s : c.want) EXPECT_NE(std::find(got.begin(), got.end(), s), got.end())
        << s.x << " " << s.u;
    // The draw-mode packet takes a full 20-byte slot too, although only two words follow its tag.
    EXPECT_EQ(peek32(kPrimNext) - start, 20u * (1 + c.want.size()));
  }
}

TEST_F(MenuNumbersTest, DigitFlags) {
  struct Case {
    int32_t value;
    // The low byte is the number of places. Bit 8 drops leading zeros but still shows a lone 0,
    // and bits 8 and 9 together drop that one as well.
    uint32_t d;
    std::vector<int32_t> xs;  // in writing order
  } cases[] = {
      {7, 0, {}},
      {7, 1, {100}},
      {0, 0x301, {}},
      {0, 0x101, {100}},
      {42, 4, {121, 114, 107, 100}},
      {42, 0x104, {121, 114}},
      {5, 0x203, {114, 107, 100}},  // bit 9 alone keeps the zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value * 1000 + c.d);
    uint32_t a = 0x80150000;
    // The position is packed as y << 16 | x, with x the leftmost place. Units are written first:
    // with four places they land at 100 + 3 * 7 = 121, and stay there when leading zeros are
    // dropped.
    uint32_t end = call(kNumberAt, a, 36u << 16 | 100u, uint32_t(c.value), c.d);
    EXPECT_EQ(end, a + 20 * c.xs.size());
    for (size_t k = 0; k < c.xs.size(); ++k) EXPECT_EQ(peek_s16(a + 20 * k + 8), c.xs[k]);
  }
  uint32_t end = call(kSmallAt, 0x80150000, 140u << 16 | 180u, 907, 4);
  EXPECT_EQ(end, 0x80150000u + 80);
  EXPECT_EQ(peek8(0x80150000 + 12), 56u);       // 7 of the small strip
  EXPECT_EQ(peek8(0x80150000 + 20 + 12), 0u);   // 0
  EXPECT_EQ(peek8(0x80150000 + 40 + 12), 72u);  // 9
  EXPECT_EQ(peek16(0x80150000 + 16), 6u);
}

TEST_F(MenuNumbersTest, EnergyShowsCurrentAndMaximum) {
  poke16(0x800B56A4 + 8 * 3 + 6, 25);
  // Weapon_stat1: weapon 3 (level 0) 120, weapon 4 32767.
  put_words(0x80089EAC + 12, {0x80141000, 0x80141100});
  // Level 0 has its maximum at offset 2 of the weapon's table.
  poke16(0x80141002, 120);
  poke16(0x80141102, 32767);
  call(kEnergyAt, 3);
  std::vector<spr> got = sprites(0xE100000C);
  std::vector<spr> want = {{209, 140, 64, 240, 0x3E82, 6, 8},
                           small(201, 5), small(194, 2), small(187, 0), small(180, 0),
                           small(237, 0), small(230, 2), small(223, 1), small(216, 0)};
  // The order counts here: the separator at x 209, then 0025 and 0120, each from the units
  // leftwards with its leading zeros kept.
  EXPECT_EQ(got, want);

  poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
  uint32_t start = peek32(kPrimNext);
  call(kEnergyAt, 4);  // maximum 32767: nothing
  EXPECT_TRUE(ot_packets(2).empty());
  // The unmoved pointer shows that not even a draw-mode packet was taken.
  EXPECT_EQ(peek32(kPrimNext), start);
}

}  // namespace

}  // namespace menu_numbers_test
