// The attached sprite effects and the spiralling spark, on stage 00's,
// stage 16's and stage 02's copies: the top routine, the texture word by
// stage, the glow's growth and its sparks, the flame's frames, the jet's
// two puffs, the puff's colours and growth, the spark's spiral into its
// glow until its radius falls below 0, and each set-up and step by its own
// entry.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "tests/stage_common/matrix_standins.h"
#include "tests/stage_common/ruin_fixture.h"

namespace fx_attach_test {

using namespace ruin_test;

// A stage's copy: its routines and its four tables.
struct attach_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t top, glow_run, flame_run, jet_run, puff_run, spiral;
  uint32_t show_then_step, glow_init, glow_step, flame_init, flame_step, puff_step,
      show_then_puff, jet_step;
  uint32_t kinds, glow_frames, flame_frames, puff_colours;
};
void PrintTo(const attach_copy& c, std::ostream* os) { *os << c.stage; }
const attach_copy kCopies[] = {
    {"st00", &q5_st00::kModule, 0x80118560, 0x80117F94, 0x80118190, 0x801184B4, 0x80118520,
     0x80117B88, 0x80117CCC, 0x80117D14, 0x80117D80, 0x80117FF8, 0x80118050, 0x801181E4,
     0x80118264, 0x801182C0, 0x8011CE50, 0x8011CE10, 0x8011CE20, 0x8011CE30},
    {"st16", &q5_st16::kModule, 0x80102C98, 0x801026CC, 0x801028C8, 0x80102BEC, 0x80102C58,
     0x801022C0, 0x80102404, 0x8010244C, 0x801024B8, 0x80102730, 0x80102788, 0x8010291C,
     0x8010299C, 0x801029F8, 0x80103CB0, 0x80103C70, 0x80103C80, 0x80103C90},
    {"st02", &q5_st02::kModule, 0x80105298, 0x80104CCC, 0x80104EC8, 0x801051EC, 0x80105258,
     0x801048C0, 0x80104A04, 0x80104A4C, 0x80104AB8, 0x80104D30, 0x80104D88, 0x80104F1C,
     0x80104F9C, 0x80104FF8, 0x80107B04, 0x80107AC4, 0x80107AD4, 0x80107AE4},
};
std::string copy_name(const testing::TestParamInfo<attach_copy>& i) { return i.param.stage; }

constexpr uint32_t kParent = 0x8009F108;  // a 960-byte work

class FxAttachTest : public testing::WithParamInterface<attach_copy>,
                     public matrix_standins::WithMatrices<RuinTest> {
 protected:
  FxAttachTest()
      : copy(GetParam()),
        kTop(copy.top),
        kGlowRun(copy.glow_run),
        kFlameRun(copy.flame_run),
        kJetRun(copy.jet_run),
        kPuffRun(copy.puff_run),
        kSpiral(copy.spiral),
        kKinds(copy.kinds),
        kGlowFrames(copy.glow_frames),
        kFlameFrames(copy.flame_frames),
        kPuffColours(copy.puff_colours) {
    load(copy.module);
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_works.empty()) return 0u;
      const uint32_t w = free_works.front();
      free_works.pop_front();
      return w;
    });
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = randoms.empty() ? 0 : randoms.front();
      if (!randoms.empty()) randoms.pop_front();
      return r;
    });
    for (uint32_t k = 0; k < 4; ++k) {
      put_words(kGlowFrames + 4 * k, {(0x10 + k) | (0x20 + k) << 8});
      put_words(kFlameFrames + 4 * k, {(0x30 + k) | (0x40 + k) << 8 | (50 + 10 * k) << 16});
    }
    for (uint32_t k = 0; k < 8; ++k) poke32(kPuffColours + 4 * k, 0x2E000000 + k);
    // The parent at (1000.5, -200, 3000) facing a quarter turn.
    poke32(kParent + 28, 1000 << 16 | 0x8000);
    poke32(kParent + 32, uint32_t(-200) << 16);
    poke32(kParent + 36, 3000u << 16);
    poke16(kParent + 86, 1024);
    stage(0);
  }
  // An attached effect of the kind in slot n of the 72-byte pool, offset
  // (10, -20, 30) from the parent, as its maker leaves it: allocated, run,
  // class 6.
  uint32_t effect(uint32_t n, uint32_t kind, uint32_t detached = 0) {
    const uint32_t w = take_patterned(kPool72, n, n + 1);
    as_allocated(w, false);
    poke8(w, 1);
    poke8(w + 2, 6);
    poke8(w + 3, kind);
    poke8(w + 13, detached);
    poke32(w + 40, kParent);
    put_svector(w + 44, 10, -20, 30);
    return w;
  }
  // The free 72-byte works the allocator hands out next, in order: each as
  // a free slot holds it (the pattern, flags 0, its slot id) with the
  // header the allocator clears.
  void hand_out(std::initializer_list<uint32_t> ws) {
    free_works.assign(ws);
    for (uint32_t w : ws) {
      const uint32_t id = peek8(w + 1);
      fill_pattern(w, 72);
      poke8(w, 0);
      poke8(w + 1, id);
      as_allocated(w, false);
    }
  }
  std::vector<int32_t> pos(uint32_t w) {
    return {peek_s16(w + 28), peek_s16(w + 30), peek_s16(w + 32)};
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  static fields plus(fields a, const fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The attachment's turn of the offset +44 by the parent's quarter-turn
  // facing (the matrix and the result on the stack), then what follows.
  static calls attach_calls(uint32_t w, calls more = {}) {
    calls out = {{"RotMatrixY", {1024, port_test::any_word}},
                 {"ApplyMatrixSV", {port_test::any_word, w + 44, port_test::any_word}}};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  // The place on the parent: (1000, -200, 3000) plus the offset turned,
  // (30, -20, -10).
  static fields on_parent() { return {{28, 2, 1030}, {30, 2, uint32_t(-220) & 0xFFFF}, {32, 2, 2990}}; }
  // The glow's and the flame's set-ups with the stage's texture word.
  static fields glow_set_up(uint32_t texture) {
    return {{14, 1, 0},  {0, 1, 3},     {24, 4, 0x2E808080}, {60, 4, uint32_t(-65536)},
            {52, 4, 0},  {56, 4, 0xA0000}, {38, 2, 0},       {8, 1, 1},
            {20, 4, texture}};
  }
  static fields flame_set_up(uint32_t texture) {
    return {{0, 1, 3}, {38, 2, 0}, {24, 4, 0x2E808080}, {8, 1, 1}, {20, 4, texture}};
  }
  // The glow's n-th step from its set-up (n from 1): the size accumulator,
  // spin and speed, the size, the frame and its cell, the spark timer.
  static fields glow_step(uint32_t n) {
    const uint32_t grown = n <= 101 ? n : 101;
    return {{52, 4, 94371 * grown},
            {56, 4, 0xA0000 + 0x8000 * grown},
            {60, 4, uint32_t(-65536 - 5242 * int32_t(grown))},
            {36, 2, (94371 * grown) >> 16},
            {38, 2, n & 3},
            {34, 1, 0x10 + (n & 3)},
            {35, 1, 0x20 + (n & 3)},
            {14, 1, n % 4}};
  }
  // The flame's frame k: its cell and size.
  static fields flame_frame(uint32_t k) {
    return {{38, 2, k}, {34, 1, 0x30 + k}, {35, 1, 0x40 + k}, {36, 2, 50 + 10 * k}};
  }
  // The spiral's place beside its parent, as the stand-ins turn it: the
  // point (cos, sin) x radius on the circle, turned about y by the plane.
  static std::vector<int32_t> spiral_offset(uint32_t angle, int32_t radius, uint32_t plane) {
    const int32_t vx = int16_t((matrix_standins::trig(angle, true) * radius) >> 12);
    const int32_t vy = int16_t((matrix_standins::trig(angle, false) * radius) >> 12);
    const int32_t co = matrix_standins::trig(plane, true), si = matrix_standins::trig(plane, false);
    return {int32_t((int64_t(co) * vx) >> 12), int32_t((int64_t(4096) * vy) >> 12),
            int32_t((int64_t(-si) * vx) >> 12)};
  }
  // The jet's puffs at the parent's place: class 6, kind 2, detached, the
  // texture, grey, cell (0xA0, 0x20); the first of size 144, the second
  // (+14 = 1) of 36.
  void expect_puff(uint32_t p, uint32_t texture, bool first) {
    expect_effect(p, 72, plus({{0, 1, 1},
                               {2, 2, 518},
                               {12, 4, first ? 262u : 0x00010106u},
                               {20, 4, texture},
                               {24, 4, 0x2E808080},
                               {34, 1, 0xA0},
                               {35, 1, 0x20},
                               {36, 2, first ? 144u : 36u}},
                              on_parent()));
  }
  // A detached puff's frame from counter c: the colour entry c + 1, the
  // size up by 16 to 288; its first call shows it.
  static fields puff_frame(uint32_t c, uint32_t size) {
    fields f = {{15, 1, c + 1}, {24, 4, 0x2E000000 + c + 1}, {36, 2, size}};
    if (c == 0) {
      f.push_back({8, 1, 1});
      f.push_back({0, 1, 3});
    }
    return f;
  }

  const attach_copy& copy;
  const uint32_t kTop, kGlowRun, kFlameRun, kJetRun, kPuffRun, kSpiral;
  const uint32_t kKinds, kGlowFrames, kFlameFrames, kPuffColours;
  std::deque<uint32_t> free_works;
  std::deque<uint32_t> randoms;
};

TEST_P(FxAttachTest, TheTopFreesAnEndedEffectAndElseRunsItsKind) {
  put_words(kKinds, {kRoutineA, kRoutineB, kRoutineC});
  const uint32_t w = effect(4, 2);
  expect_calls({{kRoutineC, {w}}});
  expect_effect(w, {});
  call(kTop, w);
  poke8(w + 8, 2);
  forget_calls();
  expect_calls({{"func_80031988", {w}}});
  expect_effect(w, {{0, 1, 0}});
  call(kTop, w);
  EXPECT_TRUE(released(kPool72, 4));
}

TEST_P(FxAttachTest, Stage16UsesItsOwnTextureWord) {
  for (uint32_t s : {0x16u, 0x00u, 0x15u}) {
    SCOPED_TRACE(s);
    stage(s);
    const uint32_t expected = s == 0x16 ? 0x3CC80027 : 0x3C880026;
    const uint32_t glow = effect(1, 0), flame = effect(2, 1), jet = effect(3, 2);
    hand_out({kPool72.work(10), kPool72.work(11)});
    expect_calls(attach_calls(glow));
    expect_effect(glow, plus(plus(glow_set_up(expected), on_parent()), glow_step(1)));
    call(kGlowRun, glow);
    expect_calls(attach_calls(flame));
    expect_effect(flame, plus(plus(flame_set_up(expected), on_parent()), flame_frame(1)));
    call(kFlameRun, flame);
    expect_calls(attach_calls(jet, {{"func_80031618", {}}, {"func_80031618", {}}}));
    expect_effect(jet, {{8, 1, 1}});
    expect_puff(kPool72.work(10), expected, true);
    expect_puff(kPool72.work(11), expected, false);
    call(kJetRun, jet);
  }
}

// The attachment: the offset turned by the parent's heading (a quarter
// turn: (x, y, z) to (z, y, -x)) added to the parent's whole units.
TEST_P(FxAttachTest, AnAttachedEffectRidesOnItsParent) {
  const uint32_t flame = effect(2, 1);
  expect_calls(attach_calls(flame));
  expect_effect(flame, plus(plus(flame_set_up(0x3C880026), on_parent()), flame_frame(1)));
  call(kFlameRun, flame);
  poke32(kParent + 28, 1200u << 16);
  expect_calls(attach_calls(flame));
  expect_effect(flame, plus({{28, 2, 1230}}, flame_frame(2)));
  call(kFlameRun, flame);
}

// The glow: frame 1 on its first step; a spark on its 4th call and every
// 4th after, taking the glow's spin and speed of that call; size 145 from
// the 101st step on, spin and speed frozen with it.
TEST_P(FxAttachTest, TheGlowGrowsAndThrowsASparkEveryFourthCall) {
  const uint32_t glow = effect(1, 0);
  std::vector<int> spark_calls;
  for (uint32_t i = 1; i <= 106; ++i) {
    SCOPED_TRACE(i);
    // Sparks while a work is free (the first twelve calls), none after.
    const bool free_work = i <= 12;
    free_works.clear();
    if (free_work) hand_out({kPool72.work(20)});
    randoms = {0x1234, 0x0047};
    const bool throws = i % 4 == 0;
    calls more;
    if (throws) more.push_back({"func_80031618", {}});
    if (throws && free_work) {
      more.push_back({"rand", {}});
      more.push_back({"rand", {}});
    }
    expect_calls(attach_calls(glow, more));
    fields f = glow_step(i);
    if (i == 1) f = plus(plus(glow_set_up(0x3C880026), on_parent()), f);
    expect_effect(glow, f);
    if (throws && free_work) {
      // The spark: detached, class 6 kind 0, its texture and colour, the
      // plane of the parent's facing, the start angle and radius from the
      // draws ((0x47 & 31) + 100), the glow's spin and speed of this call.
      expect_effect(kPool72.work(20), 72,
                    {{0, 1, 1},
                     {2, 2, 6},
                     {12, 2, 262},
                     {20, 4, 0x3C48002E},
                     {24, 4, 0x2E202020},
                     {34, 1, 0x80},
                     {35, 1, 0xA0},
                     {36, 2, 18},
                     {40, 4, glow},
                     {44, 2, 0x234},
                     {46, 2, 107},
                     {48, 2, 1024},
                     {52, 4, 0xA0000 + 0x8000 * i},
                     {56, 4, uint32_t(-65536 - 5242 * int32_t(i))}});
    }
    call(kGlowRun, glow);
    if (free_works.empty() && free_work) spark_calls.push_back(int(i));
  }
  EXPECT_EQ(spark_calls, (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(peek16(glow + 36), 145u);
}

TEST_P(FxAttachTest, TheFlameCyclesItsFourFramesAndADetachedFlameDoesNothing) {
  const uint32_t flame = effect(2, 1);
  std::vector<uint32_t> frames;
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    expect_calls(attach_calls(flame));
    fields f = flame_frame((i + 1) & 3);
    if (i == 0) f = plus(plus(flame_set_up(0x3C880026), on_parent()), f);
    expect_effect(flame, f);
    call(kFlameRun, flame);
    frames.push_back(peek8(flame + 34) | peek8(flame + 35) << 8 | peek16(flame + 36) << 16);
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{0x31 | 0x41 << 8 | 60 << 16, 0x32 | 0x42 << 8 | 70 << 16,
                                           0x33 | 0x43 << 8 | 80 << 16, 0x30 | 0x40 << 8 | 50 << 16,
                                           0x31 | 0x41 << 8 | 60 << 16}));
  const uint32_t loose = effect(3, 1, 1);
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_effect(loose, {});
    call(kFlameRun, loose);
  }
}

// The jet leaves two detached puffs at its place each frame; when the
// first finds no work the second is still made. The jet's own sprite stays.
TEST_P(FxAttachTest, TheJetDropsTwoPuffsAFrame) {
  const uint32_t jet = effect(3, 2);
  const uint32_t a = kPool72.work(10), b = kPool72.work(11);
  hand_out({a, b});
  // The jet's own place and sprite stay.
  expect_calls(attach_calls(jet, {{"func_80031618", {}}, {"func_80031618", {}}}));
  expect_effect(jet, {{8, 1, 1}});
  expect_puff(a, 0x3C880026, true);
  expect_puff(b, 0x3C880026, false);
  call(kJetRun, jet);
  hand_out({b});
  answer_import("func_80031618", [&, n = 0](const port_test::import_call&) mutable {
    return n++ == 0 ? 0u : b;
  });
  expect_calls(attach_calls(jet, {{"func_80031618", {}}, {"func_80031618", {}}}));
  expect_effect(jet, {});
  expect_puff(b, 0x3C880026, false);
  call(kJetRun, jet);
}

// A detached puff: shown from its first call, colour entries 1..7, size
// growing by 16 up to 288, freed on its 8th call. Attached, a puff does
// nothing.
TEST_P(FxAttachTest, APuffFadesThroughSevenColoursAndIsFreedOnItsEighthCall) {
  const uint32_t puff = effect(5, 2, 1);
  poke16(puff + 36, 280);
  for (uint32_t c = 0; c < 7; ++c) {
    SCOPED_TRACE(c);
    expect_calls({});
    expect_effect(puff, puff_frame(c, 288));
    call(kPuffRun, puff);
  }
  expect_calls({{"func_80031988", {puff}}});
  expect_effect(puff, {{15, 1, 8}, {0, 1, 0}});
  call(kPuffRun, puff);
  EXPECT_TRUE(released(kPool72, 5));
  // The jet's run routine plays the same puff for a detached jet.
  const uint32_t jet = effect(6, 2, 1);
  poke16(jet + 36, 36);
  expect_calls({});
  expect_effect(jet, puff_frame(0, 52));
  call(kJetRun, jet);

  const uint32_t attached = effect(7, 3);
  expect_calls({});
  expect_effect(attached, {});
  call(kPuffRun, attached);
}

// The spark: radius 100 at radial speed -1.0 is freed on its 35th call;
// its position lies on its circle in its plane about its glow.
TEST_P(FxAttachTest, ASparkSpiralsInAndIsFreedWhenItsRadiusFallsBelow0) {
  const uint32_t glow = effect(1, 0);
  put_svector(glow + 28, 500, -100, 800);
  const uint32_t spark = effect(8, 0, 1);
  poke32(spark + 40, glow);
  poke16(spark + 44, 0);
  poke16(spark + 46, 100);
  poke16(spark + 48, 1024);
  poke32(spark + 52, 0);
  poke32(spark + 56, uint32_t(-65536));
  // Detached glow: shown, then the spiral: the spin and the radial speed
  // change, the radius by the speed's -2, (98, 0, 0) in the plane turned a
  // quarter: (0, 0, -98) from the glow.
  expect_calls({{"rcos", {0}},
                {"rsin", {0}},
                {"RotMatrixY", {1024, port_test::any_word}},
                {"ApplyMatrixSV", {port_test::any_word, port_test::any_word, port_test::any_word}}});
  expect_effect(spark, {{8, 1, 1},
                        {0, 1, 3},
                        {52, 4, 0x8000},
                        {56, 4, uint32_t(-65536 - 5242)},
                        {46, 2, 98},
                        {28, 2, 500},
                        {30, 2, uint32_t(-100) & 0xFFFF},
                        {32, 2, 702}});
  call(kGlowRun, spark);
  calls_not_stated("the spiral's run to its end; its single steps are stated by the first call "
                   "and ASparkWithoutRadialSpeedStillFallsFromItsFirstCall");
  effects_not_stated("the spiral's run to its end; its single steps are stated by the first call "
                     "and ASparkWithoutRadialSpeedStillFallsFromItsFirstCall");
  int calls = 1;
  while (!released(kPool72, 8) && calls < 100) {
    call(kSpiral, spark);
    ++calls;
  }
  EXPECT_EQ(calls, 35);
  EXPECT_EQ(peek16(spark + 48), 1024u);
}

TEST_P(FxAttachTest, ASparkWithoutRadialSpeedStillFallsFromItsFirstCall) {
  const uint32_t glow = effect(1, 0);
  put_svector(glow + 28, -300, 40, 700);
  const uint32_t spark = effect(8, 0, 1);
  poke32(spark + 40, glow);
  poke16(spark + 46, 100);
  poke16(spark + 44, 4095);
  poke32(spark + 52, 0x10000);
  poke32(spark + 56, 0);  // no radial speed
  // The plane: the offset's z, 30.
  expect_calls({{"rcos", {0}},
                {"rsin", {0}},
                {"RotMatrixY", {30, port_test::any_word}},
                {"ApplyMatrixSV", {port_test::any_word, port_test::any_word, port_test::any_word}}});
  // 4095 + 1 (spin 1.5) wraps; the radius falls by the speed's -1; (99, 0,
  // 0) in the plane from the glow at (-300, 40, 700).
  const std::vector<int32_t> o = spiral_offset(0, 99, 30);
  expect_effect(spark, {{52, 4, 0x18000},
                        {56, 4, uint32_t(-5242)},
                        {46, 2, 99},
                        {44, 2, 0},
                        {28, 2, uint32_t(-300 + o[0]) & 0xFFFF},
                        {30, 2, uint32_t(40 + o[1]) & 0xFFFF},
                        {32, 2, uint32_t(700 + o[2]) & 0xFFFF}});
  call(kSpiral, spark);
}

// Each set-up and step by its own entry: the glow's and the flame's set-up
// (drawn, grey, the sheet's texture, the next mode) and first frame, the
// jet's two puffs, a detached glow and puff shown from their first call.
TEST_P(FxAttachTest, EachSetUpAndStepRunsByItsOwnEntry) {
  stage(0x16);
  const uint32_t glow = effect(1, 0);
  poke8(glow + 8, 0);
  expect_calls({});
  expect_effect(glow, glow_set_up(0x3CC80027));
  call(copy.glow_init, glow);
  expect_calls(attach_calls(glow));
  expect_effect(glow, plus(on_parent(), glow_step(1)));
  call(copy.glow_step, glow);

  stage(0x05);
  const uint32_t flame = effect(2, 1);
  expect_calls({});
  expect_effect(flame, flame_set_up(0x3C880026));
  call(copy.flame_init, flame);
  expect_calls(attach_calls(flame));
  expect_effect(flame, plus(on_parent(), flame_frame(1)));
  call(copy.flame_step, flame);

  const uint32_t jet = effect(3, 2);
  hand_out({kPool72.work(10), kPool72.work(11)});
  expect_calls(attach_calls(jet, {{"func_80031618", {}}, {"func_80031618", {}}}));
  expect_effect(jet, {});
  expect_puff(kPool72.work(10), 0x3C880026, true);
  expect_puff(kPool72.work(11), 0x3C880026, false);
  call(copy.jet_step, jet);

  // A detached glow is a spark: radius 100 at -1.0 steps to 98, at its
  // angle 10 in its plane 30 (the offset's x and z), beside the glow.
  const uint32_t spark = effect(8, 0, 1);
  poke32(spark + 40, glow);
  poke16(spark + 46, 100);
  poke32(spark + 52, 0);
  poke32(spark + 56, uint32_t(-65536));
  expect_calls({{"rcos", {10}},
                {"rsin", {10}},
                {"RotMatrixY", {30, port_test::any_word}},
                {"ApplyMatrixSV", {port_test::any_word, port_test::any_word, port_test::any_word}}});
  const std::vector<int32_t> o = spiral_offset(10, 98, 30);
  expect_effect(spark, {{8, 1, 1},
                        {0, 1, 3},
                        {52, 4, 0x8000},
                        {56, 4, uint32_t(-65536 - 5242)},
                        {46, 2, 98},
                        {28, 2, uint32_t(1030 + o[0]) & 0xFFFF},
                        {30, 2, uint32_t(-220 + o[1]) & 0xFFFF},
                        {32, 2, uint32_t(2990 + o[2]) & 0xFFFF}});
  call(copy.show_then_step, spark);

  const uint32_t puff = effect(5, 2, 1);
  poke16(puff + 36, 100);
  expect_calls({});
  expect_effect(puff, puff_frame(0, 116));
  call(copy.show_then_puff, puff);
  expect_calls({});
  expect_effect(puff, puff_frame(1, 132));
  call(copy.puff_step, puff);
}

INSTANTIATE_TEST_SUITE_P(Copies, FxAttachTest, testing::ValuesIn(kCopies), copy_name);

}  // namespace fx_attach_test
