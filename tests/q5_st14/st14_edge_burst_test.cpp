// The ruin of stage 14's edge burst: the set-up from the subtype's rows
// (speed column by option bit 0, a zero matrix on the set-up frame), the
// column's stretch, turn with its one ring and collapse, a column whose
// speed misses 0 or starts at or below 0, a full pool, the turn's sign by
// option bit 1, and the ring's colour built of ORed shifted counts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_edge_burst_test {

using st14_fixture::St14Test;

constexpr uint32_t kInit = 0x801053F0, kRun = 0x80105578;
constexpr uint32_t kBurst = 0x800A3B40, kRing = kBurst + 72;  // 72-byte slots 0 and 1
constexpr uint32_t kRingSpeeds = 0x801159F4, kRingAccels = 0x80115A0C;
constexpr uint32_t kColumnSpeeds = 0x80115A24, kColumnAccels = 0x80115A3C;
constexpr uint32_t kRingFades = 0x80115A54;

class St14EdgeBurstTest : public St14Test {
 protected:
  St14EdgeBurstTest() {
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      turns.push_back(peek_s16(c.args[0] + 2));
      return 0u;
    });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scales.push_back({peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)});
      return 0u;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free_work; });
    record({"func_8002F9C4", "func_80031988"});
    allocated(kBurst, 72);
    allocated(kBurst + 72, 72);
  }
  // A burst of `subtype` with `options` set up from rows whose speeds and
  // accelerations are given.
  void set_up(uint8_t subtype, uint8_t options, int16_t ring0, int16_t ring1, int16_t ring_accel,
              int16_t col_speed, int16_t col_accel, uint8_t fade) {
    const uint32_t s = subtype;
    put_halves(kRingSpeeds + 8 * s, {ring0, ring1});
    put_halves(kRingAccels + 8 * s, {ring_accel});
    put_halves(kColumnSpeeds + 8 * s, {col_speed});
    put_halves(kColumnAccels + 8 * s, {col_accel});
    poke8(kRingFades + 2 * s, fade);
    poke8(kBurst, 5);
    poke16(kBurst + 2, 23 + 256 * s);
    poke8(kBurst + 12, options);
    put_halves(kBurst + 56, {-1024, 300, 700, 0x55});
    expect_calls(init_calls());
    expect_effect(kBurst, {{0, 1, 7}, {8, 1, 1}, {9, 1, 0}, {10, 1, 128}, {11, 1, fade},
                           {44, 2, uint32_t(options & 1 ? ring1 : ring0)}, {46, 2, uint32_t(ring_accel)},
                           {48, 2, 0}, {50, 2, uint32_t(col_speed)}, {52, 2, uint32_t(col_accel)},
                           {54, 2, 0}, {64, 4, 0x02808080}});
    call(kInit, kBurst);
    turns.clear();
    scales.clear();
  }
  // The set-up binds the model by the subtype byte and builds the matrix.
  static std::vector<port_test::expected_call> init_calls() {
    return {{"func_8002F9C4", {kBurst, kBurst + 3}}, {"RotMatrixYXZ", {port_test::any_word, kBurst + 24}},
            {"ScaleMatrix", {kBurst + 24, port_test::any_word}}};
  }
  // A running frame that builds the matrix, after `first` calls.
  static std::vector<port_test::expected_call> shaped(std::vector<port_test::expected_call> first = {}) {
    first.push_back({"RotMatrixYXZ", {port_test::any_word, kBurst + 24}});
    first.push_back({"ScaleMatrix", {kBurst + 24, port_test::any_word}});
    return first;
  }
  static std::vector<port_test::expected_call> release() { return {{"func_80031988", {kBurst}}}; }
  bool released() { return !calls_of("func_80031988").empty(); }

  uint32_t free_work = kRing;
  std::vector<int32_t> turns;
  std::vector<std::array<int32_t, 3>> scales;
};

TEST_F(St14EdgeBurstTest, TheSetUpTakesItsRowsAndStartsUnseen) {
  const struct {
    uint8_t options;
    int16_t speed;
    int32_t turn;
  } cases[] = {{0, 11, -1024}, {1, 22, -1024}, {2, 11, 1024}, {3, 22, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.options));
    allocated(kBurst, 72);
    put_halves(kRingSpeeds + 8, {11, 22});
    put_halves(kRingAccels + 8, {-3});
    put_halves(kColumnSpeeds + 8, {40});
    put_halves(kColumnAccels + 8, {-5});
    poke8(kRingFades + 2, 77);
    poke8(kBurst, 5);
    poke16(kBurst + 2, 23 + 256);
    poke8(kBurst + 12, c.options);
    poke16(kBurst + 54, 99);
    turns.clear();
    scales.clear();
    expect_calls(init_calls());
    expect_effect(kBurst, {{0, 1, 7}, {8, 1, 1}, {9, 1, 0}, {10, 1, 128}, {11, 1, 77},
                           {44, 2, uint32_t(c.speed)}, {46, 2, uint32_t(-3)}, {48, 2, 0},
                           {50, 2, 40}, {52, 2, uint32_t(-5)}, {54, 2, 0}, {64, 4, 0x02808080}});
    call(kInit, kBurst);
    EXPECT_EQ(peek_s16(kBurst + 44), c.speed);
    EXPECT_EQ(peek_s16(kBurst + 46), -3);
    EXPECT_EQ(peek_s16(kBurst + 48), 0);
    EXPECT_EQ(peek_s16(kBurst + 50), 40);
    EXPECT_EQ(peek_s16(kBurst + 52), -5);
    EXPECT_EQ(peek_s16(kBurst + 54), 0);
    EXPECT_EQ(peek8(kBurst), 7u);
    EXPECT_EQ(peek8(kBurst + 8), 1u);
    EXPECT_EQ(peek8(kBurst + 10), 128u);
    EXPECT_EQ(peek8(kBurst + 11), 77u);
    EXPECT_EQ(peek32(kBurst + 64), 0x02808080u);
    EXPECT_EQ(turns, std::vector<int32_t>{c.turn});
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{0, 0, 0}}));
  }
}

// Speed 100 slowing by 50: one stretching frame, then the turn at exactly
// 0 (width 50 / 2 = 25, or 50 x 3 / 4 = 37) with one ring at the column's
// place, then the collapse widening by 20 and fading by 16 until the
// length falls below 0.
TEST_F(St14EdgeBurstTest, TheColumnStretchesTurnsWithOneRingAndCollapses) {
  const struct {
    uint8_t options;
    int32_t stretch_width, turn_width;
  } cases[] = {{0, 25, 25}, {1, 37, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.options));
    allocated(kBurst, 72);
    allocated(kBurst + 72, 72);
    import_calls.clear();
    set_up(0, c.options, 0, 0, 0, 100, -50, 0);
    expect_calls(shaped());
    expect_effect(kBurst, {{50, 2, 50}, {54, 2, 50}});
    call(kRun, kBurst);
    EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{c.stretch_width, c.stretch_width, 100}));
    EXPECT_TRUE(calls_of("func_80031618").empty());
    expect_calls(shaped({{"func_80031618", {}}}));
    expect_effect(kBurst, {{46, 2, uint32_t(c.turn_width + 20)}, {50, 2, 0}, {54, 2, 0}, {10, 1, 112}});
    expect_effect(kRing, {{0, 1, 5}, {2, 2, 279}, {12, 1, c.options},
                          {56, 2, uint32_t(-1024)}, {58, 2, 300}, {60, 2, 700}, {62, 2, 0x55}});
    call(kRun, kBurst);
    ASSERT_EQ(calls_of("func_80031618").size(), 1u);
    EXPECT_EQ(peek16(kRing + 2), 279u);
    EXPECT_EQ(peek8(kRing), 5u);
    EXPECT_EQ(peek8(kRing + 12), c.options);
    EXPECT_EQ(bytes(kRing + 56, 8), bytes(kBurst + 56, 8));
    EXPECT_EQ(peek8(kBurst + 10), 112u);
    EXPECT_EQ(peek32(kBurst + 64), 0x02808080u);
    EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{c.turn_width + 20, c.turn_width + 20, 0}));
    EXPECT_FALSE(released());
    expect_calls(release());
    const uint32_t width = uint32_t(c.turn_width + 20);
    expect_effect(kBurst, {{44, 2, width}, {48, 2, width}, {46, 2, width + 20}, {54, 2, uint32_t(-50)},
                           {10, 1, 96}, {64, 4, 0x02707070}});
    call(kRun, kBurst);
    EXPECT_EQ(peek32(kBurst + 64), 0x02707070u);
    EXPECT_EQ(peek_s16(kBurst + 54), -50);
    EXPECT_TRUE(released());
    EXPECT_EQ(scales.size(), 2u) << "no matrix in the frame of the release";
  }
}

// A speed that steps past 0 sends no ring and collapses at once; a speed
// of 0 or below starts collapsing on the first running frame.
TEST_F(St14EdgeBurstTest, AColumnMissingZeroOrStartingAtZeroSendsNoRing) {
  set_up(0, 0, 0, 0, 0, 100, -60, 0);
  expect_calls(shaped());
  expect_effect(kBurst, {{50, 2, 40}, {54, 2, 40}});
  call(kRun, kBurst);
  EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{20, 20, 80}));
  expect_calls(release());
  expect_effect(kBurst, {{50, 2, uint32_t(-20)}, {54, 2, uint32_t(-30)}, {46, 2, 20}, {10, 1, 112}});
  call(kRun, kBurst);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  EXPECT_EQ(peek8(kBurst + 10), 112u);
  EXPECT_TRUE(released()) << "length 20 - 50 is below 0";

  for (int16_t speed : {0, -5}) {
    SCOPED_TRACE(speed);
    allocated(kBurst, 72);
    allocated(kBurst + 72, 72);
    import_calls.clear();
    set_up(0, 0, 0, 0, 7, speed, 0, 0);
    expect_calls(release());
    expect_effect(kBurst, {{44, 2, 7}, {48, 2, 7}, {10, 1, 112}, {54, 2, uint32_t(-50)}, {46, 2, 27}});
    call(kRun, kBurst);
    EXPECT_EQ(peek8(kBurst + 10), 112u);
    EXPECT_EQ(peek_s16(kBurst + 46), 27);
    EXPECT_EQ(peek_s16(kBurst + 50), speed);
    EXPECT_TRUE(calls_of("func_80031618").empty());
    EXPECT_TRUE(released());
  }
}

// With no free 72-byte work the column turns without a ring and goes on.
TEST_F(St14EdgeBurstTest, AFullPoolMakesNoRing) {
  free_work = 0;
  set_up(0, 0, 0, 0, 0, 100, -50, 0);
  expect_calls(shaped());
  expect_effect(kBurst, {{50, 2, 50}, {54, 2, 50}});
  call(kRun, kBurst);
  expect_calls(shaped({{"func_80031618", {}}}));
  expect_effect(kBurst, {{46, 2, 45}, {50, 2, 0}, {54, 2, 0}, {10, 1, 112}});
  call(kRun, kBurst);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(peek16(kRing + 2), 0u);
  EXPECT_FALSE(released());
  EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{45, 45, 0}));
}

// The ring's colour is the count before its decrement shifted by 18, 10
// and 2 and ORed, so 64 and more spill into the next byte; a count of 0
// stays. It grows by its speed and is released once the speed is negative.
TEST_F(St14EdgeBurstTest, TheRingsColourIsOredAndItEndsOnANegativeSpeed) {
  const struct {
    uint8_t fade;
    uint32_t colour;
    uint8_t after;
  } cases[] = {{0, 0x02000000, 0},   {1, 0x02040404, 0},   {63, 0x02FCFCFC, 62},
               {64, 0x03010100, 63}, {255, 0x03FFFFFC, 254}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fade));
    allocated(kBurst, 72);
    allocated(kBurst + 72, 72);
    import_calls.clear();
    set_up(1, 0, 10, 0, -4, 0, 0, c.fade);
    expect_calls(shaped());
    expect_effect(kBurst, {{44, 2, 6}, {48, 2, 6}, {11, 1, c.after}, {64, 4, c.colour}});
    call(kRun, kBurst);
    EXPECT_EQ(peek32(kBurst + 64), c.colour);
    EXPECT_EQ(peek8(kBurst + 11), c.after);
    EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{6, 6, 6}));
  }
  expect_calls(shaped());
  expect_effect(kBurst, {{44, 2, 2}, {48, 2, 8}, {11, 1, 253}, {64, 4, 0x03FBFBF8}});
  call(kRun, kBurst);  // speed 2, size 8
  EXPECT_FALSE(released());
  expect_calls(release());
  expect_effect(kBurst, {{44, 2, uint32_t(-2)}, {48, 2, 6}, {11, 1, 252}, {64, 4, 0x03F7F7F4}});
  call(kRun, kBurst);  // speed -2
  EXPECT_TRUE(released());
  EXPECT_EQ(peek_s16(kBurst + 48), 6);
}

}  // namespace st14_edge_burst_test
