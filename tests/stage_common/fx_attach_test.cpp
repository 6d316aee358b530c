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
  // (10, -20, 30) from the parent.
  uint32_t effect(uint32_t n, uint32_t kind, uint32_t detached = 0) {
    const uint32_t w = take(kPool72, n, n + 1);
    poke8(w, 1);
    poke8(w + 2, 6);
    poke8(w + 3, kind);
    poke8(w + 13, detached);
    poke32(w + 40, kParent);
    put_svector(w + 44, 10, -20, 30);
    return w;
  }
  std::vector<int32_t> pos(uint32_t w) {
    return {peek_s16(w + 28), peek_s16(w + 30), peek_s16(w + 32)};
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
  call(kTop, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineC});
  poke8(w + 8, 2);
  forget_calls();
  call(kTop, w);
  EXPECT_TRUE(called().empty());
  EXPECT_TRUE(released(kPool72, 4));
}

TEST_P(FxAttachTest, Stage16UsesItsOwnTextureWord) {
  for (uint32_t s : {0x16u, 0x00u, 0x15u}) {
    SCOPED_TRACE(s);
    stage(s);
    const uint32_t expected = s == 0x16 ? 0x3CC80027 : 0x3C880026;
    const uint32_t glow = effect(1, 0), flame = effect(2, 1), jet = effect(3, 2);
    free_works = {kPool72.work(10), kPool72.work(11)};
    call(kGlowRun, glow);
    call(kFlameRun, flame);
    call(kJetRun, jet);
    EXPECT_EQ(peek32(glow + 20), expected);
    EXPECT_EQ(peek32(flame + 20), expected);
    EXPECT_EQ(peek32(kPool72.work(10) + 20), expected);
    EXPECT_EQ(peek32(kPool72.work(11) + 20), expected);
  }
}

// The attachment: the offset turned by the parent's heading (a quarter
// turn: (x, y, z) to (z, y, -x)) added to the parent's whole units.
TEST_P(FxAttachTest, AnAttachedEffectRidesOnItsParent) {
  const uint32_t flame = effect(2, 1);
  call(kFlameRun, flame);
  EXPECT_EQ(pos(flame), (std::vector<int32_t>{1030, -220, 2990}));
  poke32(kParent + 28, 1200u << 16);
  call(kFlameRun, flame);
  EXPECT_EQ(pos(flame), (std::vector<int32_t>{1230, -220, 2990}));
}

// The glow: frame 1 on its first step; a spark on its 4th call and every
// 4th after, taking the glow's spin and speed of that call; size 145 from
// the 101st step on, spin and speed frozen with it.
TEST_P(FxAttachTest, TheGlowGrowsAndThrowsASparkEveryFourthCall) {
  const uint32_t glow = effect(1, 0);
  std::vector<int> spark_calls;
  for (int i = 1; i <= 12; ++i) {
    free_works = {kPool72.work(20)};
    randoms = {0x1234, 0x0047};
    fill(kPool72.work(20), 72, 0);
    call(kGlowRun, glow);
    if (i == 1) {
      EXPECT_EQ(peek16(glow + 38), 1u);
      EXPECT_EQ(peek8(glow + 34), 0x11u);
      EXPECT_EQ(peek8(glow + 35), 0x21u);
      EXPECT_EQ(peek32(glow + 24), 0x2E808080u);
      EXPECT_EQ(peek8(glow + 8), 1u);
      EXPECT_NE(peek8(glow) & 2, 0u);
    }
    if (free_works.empty()) spark_calls.push_back(i);
    if (i == 4) {
      const uint32_t s = kPool72.work(20);
      EXPECT_EQ(peek16(s + 12), 262u);
      EXPECT_EQ(peek16(s + 2), 6u);
      EXPECT_EQ(peek8(s), 1u);
      EXPECT_EQ(peek32(s + 20), 0x3C48002Eu);
      EXPECT_EQ(peek32(s + 24), 0x2E202020u);
      EXPECT_EQ(peek16(s + 48), 1024u);
      EXPECT_EQ(peek16(s + 44), 0x234u);
      EXPECT_EQ(peek32(s + 40), glow);
      EXPECT_EQ(peek8(s + 34), 0x80u);
      EXPECT_EQ(peek8(s + 35), 0xA0u);
      EXPECT_EQ(peek16(s + 36), 18u);
      EXPECT_EQ(peek16(s + 46), 107u);  // (0x47 & 31) + 100
      EXPECT_EQ(peek_s32(s + 52), 0xA0000 + 4 * 0x8000);
      EXPECT_EQ(peek_s32(s + 56), -65536 - 4 * 5242);
    }
  }
  EXPECT_EQ(spark_calls, (std::vector<int>{4, 8, 12}));
  // No free work: no spark, the timer restarts all the same.
  free_works.clear();
  for (int i = 13; i <= 100; ++i) call(kGlowRun, glow);
  EXPECT_EQ(peek8(glow + 14), 0u);
  EXPECT_EQ(peek16(glow + 36), 143u);
  call(kGlowRun, glow);
  EXPECT_EQ(peek16(glow + 36), 145u);
  const int32_t spin = peek_s32(glow + 56), speed = peek_s32(glow + 60);
  EXPECT_EQ(spin, 0xA0000 + 101 * 0x8000);
  for (int i = 0; i < 5; ++i) call(kGlowRun, glow);
  EXPECT_EQ(peek16(glow + 36), 145u);
  EXPECT_EQ(peek_s32(glow + 56), spin);
  EXPECT_EQ(peek_s32(glow + 60), speed);
}

TEST_P(FxAttachTest, TheFlameCyclesItsFourFramesAndADetachedFlameDoesNothing) {
  const uint32_t flame = effect(2, 1);
  std::vector<uint32_t> frames;
  for (int i = 0; i < 5; ++i) {
    call(kFlameRun, flame);
    frames.push_back(peek8(flame + 34) | peek8(flame + 35) << 8 | peek16(flame + 36) << 16);
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{0x31 | 0x41 << 8 | 60 << 16, 0x32 | 0x42 << 8 | 70 << 16,
                                           0x33 | 0x43 << 8 | 80 << 16, 0x30 | 0x40 << 8 | 50 << 16,
                                           0x31 | 0x41 << 8 | 60 << 16}));
  const uint32_t loose = effect(3, 1, 1);
  const std::vector<uint8_t> before = bytes(loose, 72);
  for (int i = 0; i < 3; ++i) call(kFlameRun, loose);
  EXPECT_EQ(bytes(loose, 72), before);
}

// The jet leaves two detached puffs at its place each frame; when the
// first finds no work the second is still made. The jet's own sprite stays.
TEST_P(FxAttachTest, TheJetDropsTwoPuffsAFrame) {
  const uint32_t jet = effect(3, 2);
  const uint32_t a = kPool72.work(10), b = kPool72.work(11);
  free_works = {a, b};
  call(kJetRun, jet);
  EXPECT_EQ(peek8(jet + 8), 1u);
  EXPECT_EQ(pos(jet), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(jet + 24), 0u);
  const struct {
    uint32_t work, word12;
    uint32_t size;
  } puffs[] = {{a, 262, 144}, {b, 0x00010106, 36}};
  for (const auto& p : puffs) {
    SCOPED_TRACE(p.size);
    EXPECT_EQ(peek16(p.work + 2), 518u);
    EXPECT_EQ(peek8(p.work), 1u);
    EXPECT_EQ(peek32(p.work + 12), p.word12);
    EXPECT_EQ(peek32(p.work + 24), 0x2E808080u);
    EXPECT_EQ(peek8(p.work + 34), 0xA0u);
    EXPECT_EQ(peek8(p.work + 35), 0x20u);
    EXPECT_EQ(peek16(p.work + 36), p.size);
    EXPECT_EQ(pos(p.work), (std::vector<int32_t>{1030, -220, 2990}));
  }
  fill(b, 72, 0);
  answer_import("func_80031618", [&, n = 0](const port_test::import_call&) mutable {
    return n++ == 0 ? 0u : b;
  });
  call(kJetRun, jet);
  EXPECT_EQ(peek16(b + 36), 36u);
}

// A detached puff: shown from its first call, colour entries 1..7, size
// growing by 16 up to 288, freed on its 8th call. Attached, a puff does
// nothing.
TEST_P(FxAttachTest, APuffFadesThroughSevenColoursAndIsFreedOnItsEighthCall) {
  const uint32_t puff = effect(5, 2, 1);
  poke16(puff + 36, 280);
  std::vector<uint32_t> colours, sizes;
  for (int i = 0; i < 7; ++i) {
    call(kPuffRun, puff);
    colours.push_back(peek32(puff + 24) & 0xFF);
    sizes.push_back(peek16(puff + 36));
  }
  EXPECT_EQ(peek8(puff + 8), 1u);
  EXPECT_NE(peek8(puff) & 2, 0u);
  EXPECT_EQ(colours, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sizes, std::vector<uint32_t>(7, 288));
  EXPECT_FALSE(released(kPool72, 5));
  call(kPuffRun, puff);
  EXPECT_TRUE(released(kPool72, 5));
  // The jet's run routine plays the same puff for a detached jet.
  const uint32_t jet = effect(6, 2, 1);
  poke16(jet + 36, 36);
  call(kJetRun, jet);
  EXPECT_EQ(peek16(jet + 36), 52u);
  EXPECT_EQ(peek32(jet + 24), 0x2E000001u);

  const uint32_t attached = effect(7, 3);
  const std::vector<uint8_t> before = bytes(attached, 72);
  call(kPuffRun, attached);
  EXPECT_EQ(bytes(attached, 72), before);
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
  call(kGlowRun, spark);  // detached glow: shown, then the spiral
  EXPECT_EQ(peek8(spark + 8), 1u);
  EXPECT_NE(peek8(spark) & 2, 0u);
  EXPECT_EQ(peek_s16(spark + 46), 98);
  EXPECT_EQ(peek16(spark + 44), 0u);
  // (98, 0, 0) in the plane turned a quarter: (0, 0, -98) from the glow.
  EXPECT_EQ(pos(spark), (std::vector<int32_t>{500, -100, 702}));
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
  const uint32_t spark = effect(8, 0, 1);
  poke32(spark + 40, glow);
  poke16(spark + 46, 100);
  poke16(spark + 44, 4095);
  poke32(spark + 52, 0x10000);
  call(kSpiral, spark);
  EXPECT_EQ(peek_s16(spark + 46), 99);
  EXPECT_EQ(peek16(spark + 44), 0u);  // 4095 + 1 (spin 1.5) wraps
}

// Each set-up and step by its own entry: the glow's and the flame's set-up
// (drawn, grey, the sheet's texture, the next mode) and first frame, the
// jet's two puffs, a detached glow and puff shown from their first call.
TEST_P(FxAttachTest, EachSetUpAndStepRunsByItsOwnEntry) {
  stage(0x16);
  const uint32_t glow = effect(1, 0);
  poke8(glow + 8, 0);
  call(copy.glow_init, glow);
  EXPECT_EQ(peek8(glow + 8), 1u);
  EXPECT_NE(peek8(glow) & 2, 0u);
  EXPECT_EQ(peek32(glow + 24), 0x2E808080u);
  EXPECT_EQ(peek32(glow + 20), 0x3CC80027u);
  call(copy.glow_step, glow);
  EXPECT_EQ(peek16(glow + 38), 1u);
  EXPECT_EQ(peek8(glow + 34), 0x11u);
  EXPECT_EQ(peek8(glow + 35), 0x21u);
  EXPECT_EQ(pos(glow), (std::vector<int32_t>{1030, -220, 2990}));

  stage(0x05);
  const uint32_t flame = effect(2, 1);
  call(copy.flame_init, flame);
  EXPECT_EQ(peek8(flame + 8), 1u);
  EXPECT_NE(peek8(flame) & 2, 0u);
  EXPECT_EQ(peek32(flame + 20), 0x3C880026u);
  call(copy.flame_step, flame);
  EXPECT_EQ(peek8(flame + 34), 0x31u);
  EXPECT_EQ(peek8(flame + 35), 0x41u);
  EXPECT_EQ(peek16(flame + 36), 60u);
  EXPECT_EQ(pos(flame), (std::vector<int32_t>{1030, -220, 2990}));

  const uint32_t jet = effect(3, 2);
  free_works = {kPool72.work(10), kPool72.work(11)};
  call(copy.jet_step, jet);
  EXPECT_TRUE(free_works.empty());
  EXPECT_EQ(peek16(kPool72.work(10) + 36), 144u);
  EXPECT_EQ(peek16(kPool72.work(11) + 36), 36u);
  EXPECT_EQ(pos(kPool72.work(11)), (std::vector<int32_t>{1030, -220, 2990}));

  // A detached glow is a spark: radius 100 at -1.0 steps to 98.
  const uint32_t spark = effect(8, 0, 1);
  poke32(spark + 40, glow);
  poke16(spark + 46, 100);
  poke32(spark + 52, 0);
  poke32(spark + 56, uint32_t(-65536));
  call(copy.show_then_step, spark);
  EXPECT_EQ(peek8(spark + 8), 1u);
  EXPECT_NE(peek8(spark) & 2, 0u);
  EXPECT_EQ(peek_s16(spark + 46), 98);

  const uint32_t puff = effect(5, 2, 1);
  poke16(puff + 36, 100);
  call(copy.show_then_puff, puff);
  EXPECT_EQ(peek8(puff + 8), 1u);
  EXPECT_NE(peek8(puff) & 2, 0u);
  EXPECT_EQ(peek32(puff + 24), 0x2E000001u);
  EXPECT_EQ(peek16(puff + 36), 116u);
  call(copy.puff_step, puff);
  EXPECT_EQ(peek32(puff + 24), 0x2E000002u);
  EXPECT_EQ(peek16(puff + 36), 132u);
}

INSTANTIATE_TEST_SUITE_P(Copies, FxAttachTest, testing::ValuesIn(kCopies), copy_name);

}  // namespace fx_attach_test
