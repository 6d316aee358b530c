// Stage 1A's scripted sprite group through its entry: the first frame at
// t = 1, a still record at its base divided by 16, the darkness that takes
// the grey to 0, a group of no records, and a full sprite list that ends
// the group's frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_sprite_group_test {

constexpr uint32_t kGroup = 0x8012A984;
constexpr uint32_t kWork = 0x800A3B40 + 72 * 9;
constexpr uint32_t kGroups = 0x801393A0, kCells = 0x80138F48;
constexpr uint32_t kRecords = 0x80182000;
constexpr uint32_t kList = 0x80190000;

class St1aSpriteGroupTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSpriteGroupTest() {
    // The sprite list the allocator hands out, 40-byte records from kList.
    for (uint32_t k = 0; k < 64; ++k) declare_work(kList + 40 * k, 40);
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (handed >= room) return 0u;
      return kList + 40 * handed++;
    });
    fill(kWork, 72, 0);
    poke8(kWork, 1);
    poke8(kWork + 2, 32);
    poke8(kWork + 3, 2);
    put_words(kGroups + 16, {kRecords, 0});
    put_words(kCells + 4, {0x08102030});  // u 0x30, v 0x20, w 0x10, h 8
    fill_pattern(kList, 40 * 8);
  }
  // Record k: base, steps, cell, darkness.
  void put_record(uint32_t k, std::initializer_list<int32_t> halves, uint8_t cell, uint8_t dark) {
    uint32_t a = kRecords + 20 * k;
    for (int32_t h : halves) {
      poke16(a, uint32_t(h));
      a += 2;
    }
    poke8(kRecords + 20 * k + 16, cell);
    poke8(kRecords + 20 * k + 17, dark);
  }
  void set_count(int32_t n) { poke32(kGroups + 20, uint32_t(n)); }
  uint32_t handed = 0, room = 256;
  // The sprite-list entries asked for.
  static std::vector<port_test::expected_call> entries(uint32_t n) {
    return std::vector<port_test::expected_call>(n, {"func_8002D464", {}});
  }
  // Record k's square at time t: its place and half size moved by their
  // steps (each in 1/16), its cell's corners on page 7 with palette
  // 0x3E40, grey 128 less 8 a unit of darkness (the link word is the
  // list's).
  std::vector<field_value> square(uint32_t k, int32_t t) {
    const uint32_t r = kRecords + 20 * k;
    const auto at = [&](uint32_t o) { return (peek_s16(r + o) + peek_s16(r + o + 8) * t) >> 4; };
    const uint32_t c = kCells + 4 * peek8(r + 16);
    const uint32_t u = peek8(c), v = peek8(c + 1), w = peek8(c + 2), h = peek8(c + 3);
    const uint32_t u2 = (u + w) & 0xFF, v2 = (v + h) & 0xFF;
    return {{4, 4, 0x2C808080 - peek8(r + 17) * 0x080808},
            {8, 4, (uint32_t(at(0)) & 0xFFFF) | uint32_t(at(2)) << 16},
            {12, 4, u | v << 8 | 0x3E40u << 16},
            {16, 4, uint32_t(int16_t(at(4)))},
            {20, 4, u2 | v << 8 | 7u << 16},
            {24, 4, uint32_t(int16_t(at(6)))},
            {28, 4, u | v2 << 8},
            {32, 4, 0},
            {36, 4, u2 | v2 << 8}};
  }
  // The squares of the first n records at time t, in the entries the list
  // hands out from now on.
  void expect_squares(uint32_t n, int32_t t) {
    for (uint32_t k = 0; k < n; ++k) expect_effect(kList + 40 * (handed + k), square(k, t));
  }
};

// The first frame is t = 1: a record moving 16 a frame on x and growing 32
// a frame shows one unit along and two larger; the second frame t = 2.
TEST_F(St1aSpriteGroupTest, TheFirstFrameDrawsAtTimeOne) {
  put_record(0, {160, -320, 480, 64, 16, 0, -16, 32}, 1, 0);
  set_count(1);
  expect_calls(entries(1));
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  expect_squares(1, 1);
  call(kGroup, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s32(kWork + 40), 1);
  EXPECT_EQ(words(kList, 10),
            (std::vector<uint32_t>{pattern_word_at(0), 0x2C808080, 0xFFEC000B, 0x3E402030, 29, 0x00072040, 6,
                                   0x2830, 0, 0x2840}));
  handed = 0;
  expect_calls(entries(1));
  expect_effect(kWork, {{40, 4, 2}});
  expect_squares(1, 2);
  call(kGroup, kWork);
  EXPECT_EQ(peek_s32(kWork + 40), 2);
  EXPECT_EQ(peek32(kList + 8), 0xFFEC000Cu);
  EXPECT_EQ(peek32(kList + 16), 28u);
  EXPECT_EQ(peek32(kList + 24), 8u);
}

// A cell at odd texture coordinates keeps them in all four corners.
TEST_F(St1aSpriteGroupTest, OddCellCornersKeepTheirLowBits) {
  put_words(kCells + 8, {0x08102131});  // u 0x31, v 0x21, w 0x10, h 8
  put_record(0, {160, -320, 480, 0, 0, 0, 0, 0}, 2, 0);
  set_count(1);
  expect_calls(entries(1));
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  expect_squares(1, 1);
  call(kGroup, kWork);
  const std::vector<uint32_t> w = words(kList, 10);
  EXPECT_EQ(w[3] & 0xFFFF, 0x2131u);
  EXPECT_EQ(w[5] & 0xFFFF, 0x2141u);
  EXPECT_EQ(w[7], 0x2931u);
  EXPECT_EQ(w[9], 0x2941u);
}

// Still records at their bases / 16 (a negative z sign-extended); a
// darkness of 16 leaves grey 0, of 4 grey 96.
TEST_F(St1aSpriteGroupTest, StillRecordsAndTheirDarkness) {
  put_record(0, {1600, 320, -800, 256, 0, 0, 0, 0}, 1, 16);
  put_record(1, {-160, 0, 0, 8, 0, 0, 0, 0}, 1, 4);
  set_count(2);
  expect_calls(entries(2));
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  expect_squares(2, 1);
  call(kGroup, kWork);
  ASSERT_EQ(handed, 2u);
  EXPECT_EQ(peek32(kList + 8), 0x00140064u);
  EXPECT_EQ(peek32(kList + 16), 0xFFFFFFCEu);
  EXPECT_EQ(peek32(kList + 24), 16u);
  EXPECT_EQ(peek32(kList + 4), 0x2C000000u);
  EXPECT_EQ(peek32(kList + 40 + 8), 0x0000FFF6u);
  EXPECT_EQ(peek32(kList + 40 + 24), 0u);
  EXPECT_EQ(peek32(kList + 40 + 4), 0x2C606060u);
}

// A count of 0 or below lists nothing (the time still counts); a state
// past 1 does nothing at all.
TEST_F(St1aSpriteGroupTest, NoRecordsOrAnotherStateListNothing) {
  put_record(0, {0, 0, 0, 16, 0, 0, 0, 0}, 1, 0);
  for (int32_t n : {0, -1}) {
    set_count(n);
    if (n == 0) {
      expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
    } else {
      expect_effect(kWork, {{40, 4, 2}});
    }
    call(kGroup, kWork);
  }
  EXPECT_EQ(peek_s32(kWork + 40), 2);
  set_count(1);
  poke8(kWork + 8, 2);
  expect_effect(kWork, {});
  call(kGroup, kWork);
  EXPECT_EQ(peek_s32(kWork + 40), 2);
  EXPECT_TRUE(calls_of("func_8002D464").empty());
}

// With two entries left in the frame the group lists two of its five
// records and asks for no more.
TEST_F(St1aSpriteGroupTest, AFullSpriteListEndsTheGroupsFrame) {
  for (uint32_t k = 0; k < 5; ++k) put_record(k, {int32_t(16 * k), 0, 0, 16, 0, 0, 0, 0}, 1, 0);
  set_count(5);
  room = 2;
  // The third entry is refused: the group's frame ends there.
  expect_calls(entries(3));
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  expect_squares(2, 1);
  const std::vector<uint8_t> third = bytes(kList + 80, 40);
  call(kGroup, kWork);
  EXPECT_EQ(calls_of("func_8002D464").size(), 3u);
  EXPECT_EQ(peek32(kList + 40 + 8), 1u);
  EXPECT_EQ(bytes(kList + 80, 40), third) << "the list refused the third";
}

}  // namespace st1a_sprite_group_test
