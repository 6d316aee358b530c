// The lake's water splash: init by subtype, rings and splashes ending when
// their growth turns negative (or the height falls below 0), the column's
// climbing levels, the spout's 32-frame profile and the fade's greys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace water_splash_test {

// The tests call these routines directly with the work's address as argument, except kRelease,
// which is reached through the dispatcher's table.
constexpr uint32_t kDispatch = 0x801147FC;
constexpr uint32_t kInit = 0x80114838;
constexpr uint32_t kRing = 0x80114A14;
constexpr uint32_t kRelease = 0x80114B24;
constexpr uint32_t kColumn = 0x80114B44;
constexpr uint32_t kHold = 0x80114C94;
constexpr uint32_t kFade = 0x80114DAC;
constexpr uint32_t kRelease2 = 0x80114E3C;
// The work's fields as the cases use them: +3 subtype, +8 state, +9 spin count, +10 column level
// or fade countdown, +11 ring fade counter, +12 table index, +24 matrix, then the halfwords +44
// growth, +46 its change, +48 width, +50 rise, +52 its change and +54 height, with the place at
// +56 and the grey word at +64.
constexpr uint32_t kWork = 0x800A3B40;

// Each case seeds only the fields its routine reads, states the expected calls and memory changes,
// and then runs one frame. Expected values that depend on the work, such as the next spin count,
// must therefore be read before the call.
class WaterSplashTest : public st0b_fixture::St0bTest {
 protected:
  WaterSplashTest() {
    record({"func_8002F9C4", "func_80031988", "RotMatrixY", "Sound_call2"});
    // Fixed answers make the column's wobble constant whatever the angle: the sine contributes
    // -128 to subtype 2's height and the cosine 256 to subtype 3's. The angle is still checked,
    // through the expected call's argument.
    answer_import("rsin", [](const port_test::import_call&) { return uint32_t(-4096); });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    // The effect as its spawner leaves it in a 72-byte slot an earlier work
    // used: the allocator's cleared header (state, counters and ring index
    // 0), the flags 5, class 16 and the place off the origin; the rest is
    // what the slot held.
    as_allocated(kWork, false);
    poke8(kWork, 5);
    poke8(kWork + 2, 16);
    put_svector(kWork + 56, 300, -40, 700);
    // Taken after the seeding above, so that renew() brings back the flags, class and place too.
    fresh = bytes(kWork, 72);
  }
  // Restores the slot only. The recorded calls stay, so a loop that counts calls has to clear
  // import_calls itself.
  void renew() {
    for (uint32_t i = 0; i < 72; ++i) poke8(kWork + i, fresh[i]);
  }
  std::vector<uint8_t> fresh;
  // The matrix +24..+41 with its diagonal and the other entries 0.
  static std::vector<field_value> matrix(int m00, int m11, int m22) {
    std::vector<field_value> out;
    // Nine halfwords in row order put the diagonal at indexes 0, 4 and 8, which are offsets +24,
    // +32 and +40.
    for (uint32_t i = 0; i < 9; ++i) out.push_back({24 + 2 * i, 2, 0});
    out[0].value = uint16_t(m00);
    out[4].value = uint16_t(m11);
    out[8].value = uint16_t(m22);
    return out;
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The count is the one after the frame's increment. With 4096 units to a turn, 128 a frame makes
  // a full circle in 32 frames. The recorded RotMatrixY leaves the matrix alone, so the tests can
  // still read the plain scale from the diagonal.
  static port_test::expected_call spin(uint32_t count) { return {"RotMatrixY", {count * 128, kWork + 24}}; }
  static port_test::expected_call release() { return {"func_80031988", {kWork}}; }
  // Looks at the recorded calls, not at the work: once a release is recorded this stays true until
  // import_calls is cleared.
  bool freed() const { return !calls_of("func_80031988").empty(); }
  std::vector<int16_t> matrix_diagonal() {
    return {int16_t(peek16(kWork + 24)), int16_t(peek16(kWork + 32)), int16_t(peek16(kWork + 40))};
  }
};

TEST_F(WaterSplashTest, InitBySubtype) {
  // Growth, change, rise, rise change at subtype x 4 + index.
  poke16(0x8011BCD0 + 2 * 2, 40);  // subtype 0, index 2
  poke16(0x8011BCE8 + 2 * 2, uint32_t(-3));
  poke16(0x8011BD00 + 2 * 2, 60);
  poke16(0x8011BD18 + 2 * 2, uint32_t(-5));
  // Entry 1 x 4 + 2 = 6, at byte 12 of each halfword table. No rise is seeded here because a
  // ring's init leaves +50 to +54 as they were.
  poke16(0x8011BCD0 + 2 * 6, 24);  // subtype 1, index 2
  poke16(0x8011BCE8 + 2 * 6, uint32_t(-1));
  const struct {
    uint32_t subtype, state;
    int growth, change, rise, sound;
    int32_t submodel;  // -1: the subtype byte's address
  } cases[] = {
      {0, 1, 40, -3, 60, 1, -1}, {1, 1, 24, -1, 0, 0, -1}, {2, 3, 0, 0, 0, 0, 0},
      {3, 3, 0, 0, 0, 0, 0},     {4, 3, 0, 0, 0, 0, 1},    {5, 4, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    renew();
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 12, 2);
    // Read before init, since a ring must keep whatever height the slot held.
    const uint32_t height = peek16(kWork + 54);
    // Drops the previous subtype's calls; otherwise the check for exactly one bind would fail from
    // the second case on.
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    if (c.sound) calls.push_back({"Sound_call2", {335, kWork + 56}});
    // Subtypes 0 and 1 pass the address of their own subtype byte. The others pass a pointer to a
    // word elsewhere, whose address is left open here.
    calls.push_back({"func_8002F9C4", {kWork, c.submodel < 0 ? kWork + 3 : port_test::any_word}});
    expect_calls(calls);
    // Grey, the matrix words cleared; splashes and rings their rates, the
    // width 0, the fade counter 32, the spin and level 0; a splash its rise.
    std::vector<field_value> fields = {{8, 1, c.state}, {64, 4, 0x02808080}, {24, 4, 0}, {28, 4, 0},
                                       {32, 4, 0}, {36, 4, 0}, {40, 4, 0}};
    if (c.subtype < 2)
      fields = with(fields, {{9, 1, 0}, {10, 1, 0}, {11, 1, 32}, {44, 2, uint16_t(c.growth)},
                             {46, 2, uint16_t(c.change)}, {48, 2, 0}});
    if (c.subtype == 0) fields = with(fields, {{50, 2, uint16_t(c.rise)}, {52, 2, uint16_t(-5)}, {54, 2, 0}});
    expect_effect(kWork, fields);
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state) << c.subtype;
    EXPECT_EQ(peek32(kWork + 64), 0x02808080u);
    // Five words cover +24 to +43, two bytes beyond the ninth matrix entry at +40.
    EXPECT_EQ(words(kWork + 24, 5), (std::vector<uint32_t>(5, 0)));
    const auto bind = calls_of("func_8002F9C4");
    ASSERT_EQ(bind.size(), 1u);
    if (c.submodel < 0) {
      EXPECT_EQ(bind[0].args[1], kWork + 3);
      EXPECT_EQ(peek_s16(kWork + 44), c.growth);
      EXPECT_EQ(peek_s16(kWork + 46), c.change);
      EXPECT_EQ(peek8(kWork + 11), 32u);
    }
    if (c.subtype == 0) {
      EXPECT_EQ(peek_s16(kWork + 50), c.rise);
      EXPECT_EQ(peek_s16(kWork + 52), -5);
      EXPECT_EQ(peek16(kWork + 54), 0u);
    }
    if (c.subtype == 1) { EXPECT_EQ(peek16(kWork + 54), height) << "a ring keeps its height"; }
    EXPECT_EQ(args_of("Sound_call2"), c.sound ? std::vector<uint32_t>{335} : std::vector<uint32_t>{});
  }
}

TEST_F(WaterSplashTest, InitBindsTheColumnsSubModelThroughAWord) {
  poke8(kWork + 3, 4);
  // A value init would not pass, so the final check fails if the import never runs.
  uint32_t seen = 99;
  answer_import("func_8002F9C4", [&](const port_test::import_call& c) {
    // The word is read while the import is running, so the check does not need it to outlive init.
    seen = peek32(c.args[1]);
    return 1u;
  });
  expect_calls({{"func_8002F9C4", {kWork, port_test::any_word}}});
  expect_effect(kWork, {{8, 1, 3}, {64, 4, 0x02808080}, {24, 4, 0}, {28, 4, 0}, {32, 4, 0},
                        {36, 4, 0}, {40, 4, 0}});
  call(kInit, kWork);
  EXPECT_EQ(seen, 1u);
}

// A ring ends on the frame its growth turns negative, its width still
// positive; its grey uses the counter before the decrease.
TEST_F(WaterSplashTest, RingFadesAndEndsWhenGrowthTurnsNegative) {
  poke8(kWork + 3, 1);
  // Growth takes its change first and is then added to the width: 2 - 1 = 1 gives 101, 1 - 1 = 0
  // keeps 101, and 0 - 1 = -1 gives 100.
  put_halves(kWork + 44, {2, -1, 100});
  poke16(kWork + 54, 300);
  poke8(kWork + 11, 32);
  std::vector<uint32_t> greys;
  std::vector<int16_t> widths;
  // Growth 1, 0, -1: the width 101, 101, then the release; the grey by the
  // counter before it falls.
  const struct {
    int growth, width;
    uint32_t grey;
  } frames[] = {{1, 101, 0x02808080}, {0, 101, 0x027C7C7C}, {-1, 100, 0x02787878}};
  // The grey is four times the old counter: 32 gives 0x80, 31 gives 0x7C, 30 gives 0x78.
  for (int i = 0; i < 3 && !freed(); ++i) {
    const auto& f = frames[i];
    std::vector<field_value> fields = {{44, 2, uint16_t(f.growth)}, {48, 2, uint16_t(f.width)},
                                       {11, 1, uint32_t(31 - i)}, {64, 4, f.grey}};
    // The last frame still updates growth, width, counter and grey, but releases the work without
    // rebuilding the matrix or advancing the spin count.
    if (f.growth < 0) {
      expect_calls({release()});
    } else {
      expect_calls({spin(i + 1)});
      fields = with(with(fields, matrix(f.width, 300, f.width)), {{9, 1, uint32_t(i + 1)}});
    }
    expect_effect(kWork, fields);
    call(kRing, kWork);
    greys.push_back(peek32(kWork + 64));
    widths.push_back(int16_t(peek16(kWork + 48)));
  }
  EXPECT_EQ(greys, (std::vector<uint32_t>{0x02808080, 0x027C7C7C, 0x02787878}));
  EXPECT_EQ(widths, (std::vector<int16_t>{101, 101, 100}));
  EXPECT_TRUE(freed()) << "growth 1, 0, then -1";
  EXPECT_EQ(calls_of("RotMatrixY").size(), 2u);
}

TEST_F(WaterSplashTest, RingGreyStaysAt0) {
  poke8(kWork + 3, 1);
  put_halves(kWork + 44, {10, 0, 100});
  poke16(kWork + 54, 5);
  // A byte decreased from 0 would wrap to 255 and turn the ring bright again, so the counter has
  // to stop at 0.
  poke8(kWork + 11, 0);
  expect_calls({spin(1)});
  expect_effect(kWork, with(matrix(110, 5, 110), {{48, 2, 110}, {64, 4, 0x02000000}, {9, 1, 1}}));
  call(kRing, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x02000000u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(matrix_diagonal(), (std::vector<int16_t>{110, 5, 110}));
}

TEST_F(WaterSplashTest, SplashEndsWhenItsHeightFallsBelow0) {
  poke8(kWork + 3, 0);
  // Growth 100 with no change, width 0, rise 4 changing by -6, height 5. Growth never turns
  // negative, so only the height can end this splash: 5 - 2 = 3, then 3 - 8 = -5.
  put_halves(kWork + 44, {100, 0, 0, 4, -6, 5});
  expect_calls({spin(1)});
  expect_effect(kWork, with(matrix(100, 3, 100), {{48, 2, 100}, {50, 2, uint16_t(-2)}, {54, 2, 3}, {9, 1, 1}}));
  call(kRing, kWork);  // rise -2: height 3
  EXPECT_FALSE(freed());
  EXPECT_EQ(peek16(kWork + 54), 3u);
  expect_calls({release()});
  expect_effect(kWork, {{48, 2, 200}, {50, 2, uint16_t(-8)}, {54, 2, uint16_t(-5)}});
  call(kRing, kWork);  // rise -8: height -5
  EXPECT_TRUE(freed());
}

TEST_F(WaterSplashTest, ColumnLevelsClimbTo128AndStay) {
  poke8(kWork + 3, 2);
  std::vector<uint32_t> levels;
  // The gain shrinks by one a frame, from 16 down to 5 at level 126; the next gain is cut to 2, so
  // the level ends at exactly 128.
  const uint32_t climb[] = {16, 31, 45, 58, 70, 81, 91, 100, 108, 115, 121, 126, 128, 128};
  for (uint32_t i = 0; i < 14; ++i) {
    // The wobble's sine is -4096 here: -128 + 12 x the level.
    expect_calls({{"rsin", {(i + 1) * 128}}, spin(i + 1)});
    // The level climbs before the height is built, so the first frame already shows -128 + 12 x 16
    // = 64.
    expect_effect(kWork, with(matrix(768, -128 + 12 * int(climb[i]), 768), {{9, 1, i + 1}, {10, 1, climb[i]}}));
    call(kColumn, kWork);
    levels.push_back(peek8(kWork + 10));
  }
  EXPECT_EQ(levels, (std::vector<uint32_t>{16, 31, 45, 58, 70, 81, 91, 100, 108, 115, 121, 126,
                                           128, 128}));
  // Subtype 2: wide, height rsin >> 5 + 12 x level.
  EXPECT_EQ(matrix_diagonal(), (std::vector<int16_t>{768, -128 + 12 * 128, 768}));
  // The same work goes on with count 14 and level 128, hence the angle 15 x 128 and the height 256
  // + 2048 = 2304.
  poke8(kWork + 3, 3);
  expect_calls({{"rcos", {15 * 128}}, spin(15)});
  expect_effect(kWork, with(matrix(512, 256 + 16 * 128, 512), {{9, 1, 15}}));
  call(kColumn, kWork);
  EXPECT_EQ(matrix_diagonal(), (std::vector<int16_t>{512, 256 + 16 * 128, 512}));
  // Subtype 4 asks for no sine or cosine and ignores the level; its height is fixed at 4096, which
  // is 1.0 in the matrix's fixed point.
  poke8(kWork + 3, 4);
  expect_calls({spin(16)});
  expect_effect(kWork, with(matrix(768, 4096, 768), {{9, 1, 16}}));
  call(kColumn, kWork);
  EXPECT_EQ(matrix_diagonal(), (std::vector<int16_t>{768, 4096, 768}));
  // Another subtype keeps the reset matrix; every one is turned by the spin.
  poke8(kWork + 3, 1);
  poke8(kWork + 9, 20);
  import_calls.clear();
  expect_calls({spin(21)});
  expect_effect(kWork, with(matrix(4096, 4096, 4096), {{9, 1, 21}}));
  call(kColumn, kWork);
  EXPECT_EQ(matrix_diagonal(), (std::vector<int16_t>{4096, 4096, 4096}));
  EXPECT_EQ(peek8(kWork + 9), 21u);
  EXPECT_EQ(peek8(kWork + 10), 128u);
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 21u * 128u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kWork + 24);
}

TEST_F(WaterSplashTest, SpoutRunsItsProfileAndFreesAt32) {
  poke8(kWork + 3, 5);
  // The count rises before the lookup, so entry 0 is never shown and the first height is 16 x 2.
  for (uint32_t g = 0; g < 32; ++g) poke8(0x8011BD30 + g, g + 1);
  std::vector<int16_t> heights;
  // The limit of 40 ends the loop even if the release never comes.
  while (!freed() && heights.size() < 40) {
    const uint32_t g = peek8(kWork + 9) + 1;
    // Count 32 lies past the 32-entry profile. The matrix has already been reset to the identity
    // by then, and the work is released without a spin.
    if (g > 31) {
      expect_calls({release()});
      expect_effect(kWork, with(matrix(4096, 4096, 4096), {{9, 1, g}}));
    } else {
      // The profile's entry g is g + 1 here.
      expect_calls({spin(g)});
      expect_effect(kWork, with(matrix(768, 16 * int(g + 1), 768), {{9, 1, g}}));
    }
    call(kHold, kWork);
    if (!freed()) heights.push_back(int16_t(peek16(kWork + 32)));
  }
  ASSERT_EQ(heights.size(), 31u) << "entries 1 to 31";
  EXPECT_EQ(heights.front(), 16 * 2);
  EXPECT_EQ(heights.back(), 16 * 32);
  EXPECT_EQ(peek8(kWork + 9), 32u);
}

TEST_F(WaterSplashTest, HoldShowsTheLevelBySubtype) {
  const struct {
    uint32_t subtype;
    std::vector<int16_t> diagonal;
  } cases[] = {{2, {768, 12 * 40, 768}}, {3, {512, 16 * 40, 512}}, {4, {768, 4096, 768}},
               {0, {4096, 4096, 4096}}};
  // The heights follow the column's formulas without the wobble, 12 x 40 = 480 and 16 x 40 = 640,
  // and the level stays at 40. The spin count is not reset between cases, so it runs from 1 to 4.
  for (const auto& c : cases) {
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 10, 40);
    const uint32_t g = peek8(kWork + 9) + 1;
    expect_calls({spin(g)});
    expect_effect(kWork, with(matrix(c.diagonal[0], c.diagonal[1], c.diagonal[2]), {{9, 1, g}}));
    call(kHold, kWork);
    EXPECT_EQ(matrix_diagonal(), c.diagonal) << c.subtype;
  }
}

TEST_F(WaterSplashTest, FadeOf16Shows120DownTo8) {
  poke8(kWork + 3, 4);
  poke8(kWork + 9, 0);
  // The fade uses the level byte as its countdown.
  poke8(kWork + 10, 16);
  std::vector<uint32_t> greys;
  int calls = 0;
  while (!freed() && calls < 20) {
    // Here c is the countdown before the frame. Frame 1 takes 16 to 15 and shows 8 x 15 = 120;
    // frame 16 takes 1 to 0 and releases the work, leaving grey and width untouched.
    const uint32_t k = uint32_t(calls) + 1, c = 17 - k;
    if (c == 1) {
      expect_calls({release()});
      expect_effect(kWork, {{9, 1, k}, {10, 1, 0}});
    } else {
      // The wide column widens by 64 a frame; grey 8 x (c - 1).
      expect_calls({});
      expect_effect(kWork, {{9, 1, k}, {10, 1, c - 1}, {24, 2, 64 * k + 768}, {40, 2, 64 * k + 768},
                            {64, 4, 0x02000000 | (8 * (c - 1)) * 0x010101}});
    }
    call(kFade, kWork);
    ++calls;
    if (!freed()) greys.push_back(peek32(kWork + 64) & 0xFF);
  }
  EXPECT_EQ(calls, 16);
  ASSERT_EQ(greys.size(), 15u);
  EXPECT_EQ(greys.front(), 120u);
  EXPECT_EQ(greys.back(), 8u);
  // The last widening is on frame 15: 960 + 768 = 1728.
  EXPECT_EQ(peek16(kWork + 24), uint32_t(64 * 15 + 768)) << "the wide column widens";
}

TEST_F(WaterSplashTest, DispatcherRunsTheStateAndReleasesFree) {
  // The table holds one routine address per state, four bytes each, so state 2 reads the word at
  // byte 8.
  poke32(0x8011BD50 + 4 * 2, kRelease);
  poke8(kWork + 8, 2);
  expect_calls({{kRelease, {kWork}}});
  expect_effect(kWork, {});
  call(kDispatch, kWork);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kWork});
  expect_calls({release()});
  expect_effect(kWork, {});
  call(kRelease2, kWork);
  // The recorded calls were not cleared, so the two are the dispatched release and the direct one.
  EXPECT_EQ(args_of("func_80031988").size(), 2u);
}

}  // namespace water_splash_test
