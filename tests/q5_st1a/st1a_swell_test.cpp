// Stage 1A's swelling clouds and cell-list flashes: the cloud's set-up
// (rows, model variant by bit 7 and height, start sound), its hit volume
// (size, attack word by game level, also in the ending frame), each kind's
// growth and end (kind 1's signed dimming, kind 2's end and fade counter,
// kind 3 from outside, the shrinking kinds with their trap on a zero
// scale), rise, matrix and turn; the flash's rows, growth and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_swell_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x8012A0DC, kInit = 0x8012A118, kRun = 0x8012A270,
                   kGrow = 0x8012A374, kEmpty1 = 0x8012A6C4, kRelease = 0x8012A6D4;
constexpr uint32_t kSpeeds = 0x80138E10, kShrinks = 0x80138E80, kFades1 = 0x80138EA0,
                   kFades2 = 0x80138EC0, kDamage = 0x80138EE0, kStates = 0x80138EE8,
                   kBehaviours = 0x80138EF4, kHitRecord = 0x801397DC;

class St1aSwellTest : public St1aTest {
 protected:
  St1aSwellTest() {
    put_words(kStates, {kInit, kRun, kRelease});
    put_words(kBehaviours, {kGrow, kEmpty1, kEmpty1});
    cloud = take(kPool72, 4, 37);
    poke8(cloud, 5);
    poke8(cloud + 2, 29);
  }
  // A cloud of the subtype, rows +13 and +14, at height y.
  void place(uint32_t subtype, int32_t row, int32_t damage_row, int32_t y = 0) {
    poke8(cloud + 3, subtype);
    poke8(cloud + 13, uint32_t(row));
    poke8(cloud + 14, uint32_t(damage_row));
    poke16(cloud + 58, uint32_t(y));
  }
  void speed_row(uint32_t kind, uint32_t row, int16_t speed, int16_t accel) {
    poke16(kSpeeds + 16 * kind + 4 * row, uint16_t(speed));
    poke16(kSpeeds + 16 * kind + 4 * row + 2, uint16_t(accel));
  }
  void state(int16_t scale, int16_t speed, int16_t accel) {
    poke8(cloud + 8, 1);
    poke16(cloud + 62, uint16_t(scale));
    poke16(cloud + 68, uint16_t(speed));
    poke16(cloud + 70, uint16_t(accel));
  }
  uint32_t grey() { return peek32(cloud + 64) - 0x02000000u; }
  uint32_t cloud = 0;

  // The set-up's whole effect on the cloud, with the speed and acceleration
  // of the kind's row.
  std::vector<field_value> init_writes() {
    const int32_t row = int8_t(peek8(cloud + 13));
    const uint32_t at = kSpeeds + 16 * (peek8(cloud + 3) & 15) + 4 * row;
    std::vector<field_value> out = {{0, 1, peek8(cloud) | 2u}, {68, 2, peek16(at)},
                                    {70, 2, peek16(at + 2)}, {64, 4, 0x02808080}, {62, 2, 0},
                                    {10, 1, 0}, {11, 1, 0}, {8, 1, peek8(cloud + 8) + 1u}};
    for (uint32_t k = 0; k < 32; k += 4) out.push_back({24 + k, 4, 0});
    return out;
  }
  std::vector<port_test::expected_call> init_calls() {
    std::vector<port_test::expected_call> out = {{"func_8002F9C4", {cloud, port_test::any_word}}};
    if (peek8(cloud + 12)) out.push_back({"Sound_call2", {161, cloud + 56}});
    return out;
  }
  // One swelling call as the game plays it: the whole effect on the
  // cloud and its calls (the turn when it does not end).
  void expect_grow() {
    const uint32_t subtype = peek8(cloud + 3), kind = subtype & 15;
    const int32_t row = int8_t(peek8(cloud + 13));
    int32_t speed = peek_s16(cloud + 68);
    const int32_t accel = peek_s16(cloud + 70), scale = peek_s16(cloud + 62);
    std::vector<field_value> out;
    bool ends = false;
    int32_t c = 0, g = 128;
    if (kind == 3) {
      c = 2 * int32_t(peek8(cloud + 15));
      ends = peek8(cloud + 15) == 0;
      g = int32_t(peek8(cloud + 13));
    } else {
      speed += accel;
      c = scale + speed;
      out.push_back({68, 2, uint16_t(speed)});
      if (kind == 1) {
        ends = c <= 0;
        const int32_t fade = peek_s16(kFades1 + 8 * row);
        if (speed <= 0 && c <= fade) g = std::clamp(96 - ((fade - c) * 128) / fade, 0, 255);
      } else if (kind == 2) {
        ends = speed <= 0;
        if (peek_s16(kFades2 + 8 * row) < c) {
          const uint32_t counter = (peek8(cloud + 10) + peek8(kFades2 + 8 * row + 2)) & 0xFF;
          out.push_back({10, 1, counter});
          g = counter > 128 ? 0 : 128 - int32_t(counter);
        }
      } else if (speed <= 0) {
        const uint32_t r = kShrinks + 8 * row;
        const int32_t end = peek_s16(r), fade = peek_s16(r + 4);
        ends = c < end;
        if (!ends) {
          out.insert(out.end(), {{70, 2, 0}, {68, 2, peek16(r + 2)}});
          g = c > fade ? 128 : std::max(0, ((c - end) * 128) / c);
        }
      }
    }
    out.push_back({62, 2, uint16_t(ends ? 0 : c)});
    std::vector<port_test::expected_call> calls;
    if (ends) {
      out.push_back({8, 1, peek8(cloud + 8) + 1u});
    } else {
      out.push_back({64, 4, 0x02000000u + uint32_t(g) * 0x010101});
      if (subtype & 0x20) out.push_back({58, 2, uint16_t(peek16(cloud + 58) - 40)});
      for (uint32_t k = 0; k < 20; k += 2) out.push_back({24 + k, 2, k % 8 == 0 ? uint16_t(c) : 0u});
      out.insert(out.end(), {{44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
      const uint32_t turn = (peek8(cloud + 11) + 1) & 0xFF;
      out.push_back({11, 1, turn});
      calls.push_back({"RotMatrixY", {turn * 128, cloud + 24}});
    }
    expect_calls(calls);
    expect_effect(cloud, out);
  }
  void grow() {
    expect_grow();
    call(kGrow, cloud);
  }
};

TEST_F(St1aSwellTest, SetUpTakesTheKindsRowAndBindsTheVariant) {
  const struct {
    const char* what;
    uint32_t subtype;
    int32_t damage_row, y;
    uint32_t variant;
  } cases[] = {
      {"bit 7 whatever the kind", 0x85, 1, -100, 4},
      {"bit 7, damage row 0", 0x81, 0, 0, 6},
      {"kind 5", 5, 1, 0, 5},
      {"kind 6, damage row 0", 6, 0, 0, 8},
      {"kind 1 at height -31", 1, 1, -31, 5},
      {"kind 1 at height -31, damage row 0", 1, 0, -31, 7},
      {"kind 0 at height -30", 0, 1, -30, 4},
      {"kind 2 at height -30, damage row 0", 2, 0, -30, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.subtype, 2, c.damage_row, c.y);
    poke8(cloud + 8, 0);
    poke8(cloud + 10, 9);
    poke8(cloud + 11, 9);
    fill(cloud + 24, 32, 0x77);
    speed_row(c.subtype & 15, 2, 300, -12);
    uint32_t variant = 0;
    answer_import("func_8002F9C4", [&](const port_test::import_call& k) {
      EXPECT_EQ(k.args[0], cloud);
      variant = peek8(k.args[1]);
      return 1u;
    });
    // The class routine runs state 0's routine by address.
    expect_calls({{kInit, {cloud}}});
    expect_effect(cloud, init_writes());
    call(kClass, cloud);
    EXPECT_EQ(variant, c.variant);
    EXPECT_EQ(peek_s16(cloud + 68), 300);
    EXPECT_EQ(peek_s16(cloud + 70), -12);
    EXPECT_EQ(peek32(cloud + 64), 0x02808080u);
    EXPECT_EQ(peek16(cloud + 62), 0u);
    EXPECT_EQ(peek8(cloud + 10) | peek8(cloud + 11), 0u);
    EXPECT_EQ(words(cloud + 24, 8), std::vector<uint32_t>(8, 0));
    EXPECT_EQ(peek8(cloud + 8), 1u);
    EXPECT_EQ(peek8(cloud) & 2, 2u);
  }
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  // A negative row reads before the kind's row; +12 asks for sound 161.
  place(3, -1, 1);
  poke8(cloud + 8, 0);
  poke8(cloud + 12, 1);
  speed_row(2, 3, 77, 5);  // kind 3, row -1 = kind 2, row 3
  expect_calls(init_calls());
  expect_effect(cloud, init_writes());
  call(kInit, cloud);
  EXPECT_EQ(peek_s16(cloud + 68), 77);
  EXPECT_EQ(leading_args("Sound_call2", 2), (std::vector<std::vector<uint32_t>>{{161, cloud + 56}}));
}

// The run: the behaviour, then the volume at the position, half the scale,
// the damage of [+14][+13], 0x20 more below level 2.
TEST_F(St1aSwellTest, TheHitVolumeFollowsTheScaleAndTheLevel) {
  poke8(kDamage + 4 * 1 + 2, 9);
  const struct {
    uint32_t level;
    uint32_t attack;
  } cases[] = {{2, 0x10000009}, {1, 0x10000029}, {0, 0x10000029}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    import_calls.clear();
    poke8(kLevelByte, c.level);
    place(0, 2, 1);
    state(-7, 0, 0);
    poke8(cloud + 9, 1);  // holding still
    expect_calls({{kRun, {cloud}}});
    expect_effect(cloud, {});
    call(kClass, cloud);
    const auto hits = leading_args("func_800341BC", 9);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (std::vector<uint32_t>{cloud + 56, uint32_t(-3), 0, 0xA000, 37, kHitRecord,
                                              c.attack, 0, 128}));
  }
}

// Kind 2 ends as soon as its speed is no longer positive, large or not; the
// ending frame still registers a volume of size 0 and leaves the colour.
TEST_F(St1aSwellTest, Kind2EndsWhenItsSpeedStopsAndStillRegisters) {
  place(2, 0, 1);
  state(3000, 10, -10);
  poke32(cloud + 64, 0x02111111);
  expect_calls({{kRun, {cloud}}});
  expect_effect(cloud, {{68, 2, 0}, {62, 2, 0}, {8, 1, 2}});
  call(kClass, cloud);
  EXPECT_EQ(peek16(cloud + 62), 0u);
  EXPECT_EQ(peek8(cloud + 8), 2u);
  EXPECT_EQ(peek32(cloud + 64), 0x02111111u);
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  EXPECT_EQ(calls_of("func_800341BC")[0].args[1], 0u);
  expect_calls({{kRelease, {cloud}}});
  expect_effect(cloud, {{0, 1, 0}});
  // The release's bit for slot 4 in the 72-byte pool's pending mask.
  expect_effect(kPool72.pending, 4, {{0, 4, peek32(kPool72.pending) | slot_bit(4)}});
  call(kClass, cloud);
  EXPECT_TRUE(released(kPool72, 4));
}

TEST_F(St1aSwellTest, Kind2DimsByItsStepOnceLargerThanTheFadeScale) {
  poke16(kFades2 + 8, 100);
  poke8(kFades2 + 8 + 2, 50);
  place(2, 1, 1);
  state(40, 60, 0);
  const uint32_t greys[] = {128, 78, 28, 0};  // scale 100 (not above), 160, 220, 280
  for (uint32_t g : greys) {
    grow();
    EXPECT_EQ(grey(), g * 0x010101);
  }
  EXPECT_EQ(peek8(cloud + 10), 150u);
}

// Kind 1: dims below its fade scale as it shrinks, by a signed division.
TEST_F(St1aSwellTest, Kind1DimsBelowItsFadeScaleWhileShrinking) {
  poke16(kFades1 + 8 * 3, 400);
  const struct {
    int16_t scale, speed;
    uint32_t grey;
  } cases[] = {
      {300, 20, 128},  // growing
      {500, -20, 128},  // shrinking, still above 400
      {420, -20, 96},   // 400: (400 - 400) × 128 / 400 = 0
      {220, -20, 32},   // 200: 96 - 64
      {25, -20, 0},     // 5: 96 - 126 = -30, clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    place(1, 3, 1);
    state(c.scale, c.speed, 0);
    grow();
    EXPECT_EQ(grey(), c.grey * 0x010101);
  }
  // Down to 0: the end.
  state(15, -5, -10);
  grow();
  EXPECT_EQ(peek8(cloud + 8), 2u);
}

TEST_F(St1aSwellTest, Kind3FollowsByte15AndEndsOnZero) {
  place(0x23, 0x70, 1, 50);
  state(0, 0, 0);
  poke8(cloud + 15, 300 / 2);
  grow();
  EXPECT_EQ(peek_s16(cloud + 62), 300);
  EXPECT_EQ(peek32(cloud + 64), 0x02707070u);
  EXPECT_EQ(peek_s16(cloud + 58), 10);  // bit 5: 40 higher
  EXPECT_EQ(peek_s16(cloud + 24), 300);
  poke8(cloud + 15, 1);
  grow();
  EXPECT_EQ(peek_s16(cloud + 62), 2);
  EXPECT_NE(peek8(cloud + 8), 2u) << "the least half scale still shows";
  const int32_t y = peek_s16(cloud + 58);
  poke8(cloud + 15, 0);
  grow();
  EXPECT_EQ(peek16(cloud + 62), 0u);
  EXPECT_EQ(peek8(cloud + 8), 2u);
  EXPECT_EQ(peek_s16(cloud + 58), y) << "the ending frame keeps its place";
}

// Kinds 0 and 4 to 6: grow until the speed turns, then shrink at the row's
// speed, dimming below the fade scale, ending below the end scale.
TEST_F(St1aSwellTest, ShrinkingKindsTurnToTheRowsSpeedAndEndBelowItsEndScale) {
  // Row 1: end 100, shrink -30, fade 500.
  put_words(kShrinks + 8, {uint32_t(uint16_t(100)) | uint32_t(uint16_t(-30)) << 16, 500});
  const struct {
    uint32_t kind;
    int16_t scale, speed, accel;
    uint32_t grey;
    int16_t speed_after, accel_after;
  } cases[] = {
      {0, 1000, 40, -10, 128, 30, -10},    // still growing
      {4, 1000, 10, -10, 128, -30, 0},     // turned, 1000 above the fade scale
      {5, 420, -30, 0, 95, -30, 0},        // 390: (290 × 128) / 390
      {6, 101, -1, 0, 0, -30, 0},          // 100: 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 10000 + c.scale);
    place(c.kind, 1, 1);
    state(c.scale, c.speed, c.accel);
    grow();
    EXPECT_EQ(grey(), c.grey * 0x010101);
    EXPECT_EQ(peek_s16(cloud + 68), c.speed_after);
    EXPECT_EQ(peek_s16(cloud + 70), c.accel_after);
    EXPECT_EQ(peek8(cloud + 8), 1u);
  }
  place(0, 1, 1);
  state(100, -1, 0);  // 99
  grow();
  EXPECT_EQ(peek8(cloud + 8), 2u);
}

// Malformed data: a row whose end scale is 0 lets the scale reach 0, and the
// division by it traps as the console's does.
TEST_F(St1aSwellTest, AZeroScaleOnARowEndingAtZeroTraps) {
  put_words(kShrinks, {uint32_t(uint16_t(-10)) << 16, 500});
  place(0, 0, 1);
  state(10, -10, 0);
  EXPECT_TRAP(3, call(kGrow, cloud));
}

// The matrix: the scale on the diagonal, the rest cleared, then turned by
// the counter × 128.
TEST_F(St1aSwellTest, TheMatrixCarriesTheScaleAndTurns) {
  place(0, 1, 1);
  state(1000, 24, 0);
  poke8(cloud + 11, 4);
  fill(cloud + 24, 32, 0x55);
  grow();
  EXPECT_EQ(words(cloud + 24, 8),
            (std::vector<uint32_t>{1024, 0, 1024, 0, 1024, 0, 0, 0}));
  EXPECT_EQ(peek8(cloud + 11), 5u);
  EXPECT_EQ(leading_args("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{640, cloud + 24}}));
}

// The flash.
constexpr uint32_t kFlashClass = 0x8012A6F4, kFlashInit = 0x8012A730, kFlashStep = 0x8012A824,
                   kFlashRelease = 0x8012A964;
constexpr uint32_t kFirstList = 0x80138F00, kSecondList = 0x80138F18, kFlashStates = 0x80138F3C;

class St1aCellFlashTest : public St1aTest {
 protected:
  St1aCellFlashTest() {
    put_words(kFlashStates, {kFlashInit, kFlashStep, kFlashRelease});
    flash = take(kPool72, 6);
    poke8(flash, 1);
    poke16(flash + 2, 286);
  }
  void row(uint32_t list, uint32_t k, uint8_t u, uint8_t v, uint8_t frames) {
    poke8(list + 6 * k, u);
    poke8(list + 6 * k + 2, v);
    poke8(list + 6 * k + 4, frames);
  }
  uint32_t flash = 0;
  uint32_t list() { return peek8(flash + 3) == 0 ? kFirstList : kSecondList; }
  // The start's whole effect: row 0's cell and frames.
  std::vector<field_value> init_writes() {
    const uint32_t l = list();
    return {{20, 4, 0x3D48002C}, {24, 4, 0x2EC06060}, {36, 2, 32},
            {12, 1, 128}, {13, 1, 0}, {0, 1, peek8(flash) | 0x22u},
            {14, 1, peek8(l + 4)}, {34, 1, peek8(l)}, {35, 1, peek8(l + 2)},
            {11, 1, 0}, {8, 1, 1}};
  }
  // One play step's whole effect.
  std::vector<field_value> step_writes() {
    const uint32_t d = peek8(flash + 14);
    uint32_t left = (d - 1) & 0xFF;
    std::vector<field_value> out;
    if (d == 1) {
      if (peek8(flash + 3) != 0) out.push_back({36, 2, peek16(flash + 36) + 8u});
      const uint32_t r = int8_t(peek8(flash + 13)) + 1;
      const uint32_t at = list() + 6 * r;
      left = peek8(at + 4);
      out.insert(out.end(), {{13, 1, r & 0xFF}, {34, 1, peek8(at)}, {35, 1, peek8(at + 2)}});
    }
    out.push_back({14, 1, left});
    if (left == 128) out.push_back({8, 1, 2});
    return out;
  }
};

TEST_F(St1aCellFlashTest, StartShowsRowZero) {
  row(kSecondList, 0, 0x40, 0x60, 3);
  expect_calls({{kFlashInit, {flash}}});
  expect_effect(flash, init_writes());
  call(kFlashClass, flash);
  EXPECT_EQ(peek32(flash + 20), 0x3D48002Cu);
  EXPECT_EQ(peek32(flash + 24), 0x2EC06060u);
  EXPECT_EQ(peek16(flash + 36), 32u);
  EXPECT_EQ(peek8(flash + 12), 128u);
  EXPECT_EQ(peek8(flash + 13), 0u);
  EXPECT_EQ(peek8(flash + 0), 0x23u);
  EXPECT_EQ(peek8(flash + 14), 3u);
  EXPECT_EQ(peek8(flash + 34), 0x40u);
  EXPECT_EQ(peek8(flash + 35), 0x60u);
  EXPECT_EQ(peek8(flash + 8), 1u);
}

// Each row for its frames count; a row of 128 ends the flash without its
// cell; subtype 0 keeps its size, subtypes 1 and 2 grow by 8 a row.
TEST_F(St1aCellFlashTest, RowsPlayForTheirFramesAndARowOf128Ends) {
  row(kFirstList, 0, 1, 2, 2);
  row(kFirstList, 1, 3, 4, 1);
  row(kFirstList, 2, 9, 9, 128);
  row(kSecondList, 0, 1, 2, 2);
  row(kSecondList, 1, 3, 4, 1);
  row(kSecondList, 2, 9, 9, 128);
  const struct {
    uint32_t subtype;
    uint32_t size;
  } cases[] = {{0, 32}, {1, 48}, {2, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    poke8(flash + 3, c.subtype);
    poke8(flash + 8, 0);
    expect_calls({{kFlashInit, {flash}}});
    expect_effect(flash, init_writes());
    call(kFlashClass, flash);
    std::vector<uint32_t> states, us;
    for (int i = 0; i < 3; ++i) {
      expect_calls({{kFlashStep, {flash}}});
      expect_effect(flash, step_writes());
      call(kFlashClass, flash);
      states.push_back(peek8(flash + 8));
      us.push_back(peek8(flash + 34));
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 1, 2}));
    EXPECT_EQ(us, (std::vector<uint32_t>{1, 3, 9}));  // row 2's cell loaded with its end
    EXPECT_EQ(peek16(flash + 36), c.size);
  }
}

TEST_F(St1aCellFlashTest, ARowOf129ShowsTwoStepsThenEnds) {
  row(kFirstList, 0, 1, 2, 1);
  row(kFirstList, 1, 7, 8, 129);
  poke8(flash + 3, 0);
  expect_effect(flash, init_writes());
  call(kFlashInit, flash);
  expect_effect(flash, step_writes());
  call(kFlashStep, flash);
  EXPECT_EQ(peek8(flash + 34), 7u);
  EXPECT_EQ(peek8(flash + 8), 1u);
  expect_effect(flash, step_writes());
  call(kFlashStep, flash);
  EXPECT_EQ(peek8(flash + 8), 2u);
  // State 2's release by address: the release clears byte +0.
  expect_calls({{kFlashRelease, {flash}}});
  expect_effect(flash, {{0, 1, 0}});
  // The release's bit for slot 6 in the 72-byte pool's pending mask.
  expect_effect(kPool72.pending, 4, {{0, 4, peek32(kPool72.pending) | slot_bit(6)}});
  call(kFlashClass, flash);
  EXPECT_TRUE(released(kPool72, 6));
}

}  // namespace st1a_swell_test
