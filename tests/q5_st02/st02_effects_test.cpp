// Stage 02's effects: the lens flare's elements on the line through the
// screen centre, the attached glow's growth and the puff's size cap, the
// smoke's start, the screen sparkles' climb and the falling model.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_effects_test {

constexpr uint32_t kFlareMain = 0x80104870;
constexpr uint32_t kFlareDraw = 0x8010469C;
constexpr uint32_t kFlareInit = 0x80104550;
constexpr uint32_t kSpriteAdd = 0x8010592C;
constexpr uint32_t kGlowStep = 0x80104AB8;
constexpr uint32_t kPuffStep = 0x80104F1C;
constexpr uint32_t kSmokeRise = 0x80105380;
constexpr uint32_t kSparkles = 0x80105618;
constexpr uint32_t kSparklesSpawn = 0x80105A48;
constexpr uint32_t kFallingModel = 0x80105AB8;

constexpr uint32_t kRecords = 0x8010A628;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kEnvRec = 0x801C0000;
constexpr uint32_t kPrims = 0x801A0000;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kParent = 0x8009F108;
constexpr uint32_t kModel = 0x800BF118;

class St02EffectsTest : public st02_fixture::St02Test {
 protected:
  St02EffectsTest() {
    load(&q5_st02::kModule);
    flare_records_written();
    // The sprites and sparkles: 40-byte quads from the test's primitive
    // buffer, linked at entry +120 of the current environment.
    primitives_written(kEnvRec, 120, kPrims, 64 * 40);
    for (const char* quiet : {"RotMatrixY", "RotMatrixZ", "ScaleMatrix", "ApplyMatrixSV",
                              "func_80031988", "func_8002CA10", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1235u; });
    poke32(kCurEnv, kEnvRec);
    poke32(kEnvRec + 120, 0x00FFFFFF);
    poke32(kPrimNext, kPrims);
    fill(kFx, 72, 0);
    poke8(kFx, 1);
  }
  uint32_t quads() { return (peek32(kPrimNext) - kPrims) / 40; }
};

// Element f percent of the way from (160, 120) to the light point: f 0 is
// centred on the screen centre, f 100 on the light.
TEST_F(St02EffectsTest, FlareElementsLieOnTheLineThroughTheCentre) {
  poke8(kFx + 13, 1);
  call(kFlareMain, kFx);
  EXPECT_EQ(quads(), 0u) << "the set-up draws nothing";
  EXPECT_EQ(words(kRecords, 2), (std::vector<uint32_t>{0x00500201, 0x20204028}));
  fill(kRecords, 80, 0);
  put_words(kRecords, {0x00000101, 0x0A0B0C10});      // f 0, s 16
  put_words(kRecords + 8, {0x00640201, 0x01020308});  // f 100, s 8
  poke16(kFx + 28, 300);
  poke16(kFx + 30, 20);
  call(kFlareMain, kFx);
  ASSERT_EQ(quads(), 2u);
  // The second element was linked last: it heads the entry.
  EXPECT_EQ(peek32(kEnvRec + 120) & 0xFFFFFF, (kPrims + 40) & 0xFFFFFF);
  EXPECT_EQ(peek32(kPrims + 4), 0x2E0A0B0Cu);
  EXPECT_EQ(peek_s16(kPrims + 8), 144);
  EXPECT_EQ(peek_s16(kPrims + 10), 104);
  EXPECT_EQ(peek_s16(kPrims + 32), 176);
  EXPECT_EQ(peek_s16(kPrims + 34), 136);
  EXPECT_EQ(peek8(kPrims + 12), 128u);
  EXPECT_EQ(peek8(kPrims + 20), 191u);
  EXPECT_EQ(peek16(kPrims + 14), 0x7F48u);
  EXPECT_EQ(peek16(kPrims + 22), 0x003Bu);
  EXPECT_EQ(peek_s16(kPrims + 40 + 8), 292);
  EXPECT_EQ(peek_s16(kPrims + 40 + 10), 12);
  EXPECT_EQ(peek8(kPrims + 40 + 12), 192u) << "cell 2";
  // Off: nothing drawn.
  poke8(kFx + 13, 0);
  poke32(kPrimNext, kPrims);
  call(kFlareMain, kFx);
  call(kFlareDraw, kFx);
  EXPECT_EQ(quads(), 0u);
}

// The set-up by its own entry writes the eight elements' records over
// whatever the last flare left, turns records 8 and 9 off (their other
// bytes kept), advances the state and draws nothing.
TEST_F(St02EffectsTest, TheFlareSetUpWritesItsEightElementsAndTurnsTheLastTwoOff) {
  fill_pattern(kRecords, 80);
  const std::vector<uint8_t> before = bytes(kRecords, 80);
  poke8(kFx + 8, 0);
  poke8(kFx + 13, 1);
  call(kFlareInit, kFx);
  EXPECT_EQ(peek8(kFx + 8), 1u);
  EXPECT_EQ(quads(), 0u);
  // active, cell, f (i16), s, red, green, blue
  const struct {
    uint8_t cell;
    int16_t f;
    uint8_t s, r, g, b;
  } elements[] = {{2, 80, 40, 0x40, 0x20, 0x20},  {1, 30, 8, 0x38, 0x28, 0x28},
                  {1, -20, 4, 0x10, 0x10, 0x10},  {2, -30, 8, 0x38, 0x38, 0x38},
                  {1, -50, 10, 0x40, 0x40, 0x40}, {2, -100, 18, 0x30, 0x20, 0x20},
                  {1, -130, 26, 0x10, 0x10, 0x10}, {2, -150, 36, 0x28, 0x28, 0x28}};
  for (uint32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const auto& e = elements[i];
    const uint32_t r = kRecords + 8 * i;
    EXPECT_EQ(bytes(r, 8), (std::vector<uint8_t>{1, e.cell, uint8_t(e.f), uint8_t(uint16_t(e.f) >> 8),
                                                 e.s, e.r, e.g, e.b}));
  }
  std::vector<uint8_t> last(before.begin() + 64, before.end());
  last[0] = 0;
  last[8] = 0;
  EXPECT_EQ(bytes(kRecords + 64, 16), last);
}

// One screen sprite: a grey quad of 32 x 32 texels of cell k centred on
// (x, y) with the record's height and width, linked in front of entry 2.
TEST_F(St02EffectsTest, AScreenSpriteIsOneQuadCentredOnItsPoint) {
  constexpr uint32_t kRec = 0x80180000;
  fill_pattern(kRec, 12);
  poke8(kRec, 3);
  poke16(kRec + 4, 150);
  poke16(kRec + 6, uint16_t(-7));
  poke16(kRec + 8, 21);   // height
  poke16(kRec + 10, 33);  // width
  fill_pattern(kPrims, 40);
  poke32(kEnvRec + 120, 0x5A123456);
  call(kSpriteAdd, kRec);
  ASSERT_EQ(quads(), 1u);
  EXPECT_EQ(peek32(kPrims) & 0xFF000000, 0x09000000u);
  EXPECT_EQ(peek32(kPrims) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(peek32(kEnvRec + 120), 0x5A000000u | (kPrims & 0xFFFFFF));
  EXPECT_EQ(peek32(kPrims + 4), 0x2E202020u);
  // x0 = 150 - 16, y0 = -7 - 10; x1 = x0 + 33, y1 = y0 + 21.
  const int16_t x0 = 134, x1 = 167, y0 = -17, y1 = 4;
  const struct {
    uint32_t at;
    int16_t x, y;
    uint8_t u, v;
  } vertices[] = {{8, x0, y0, 128, 0}, {16, x1, y0, 159, 0}, {24, x0, y1, 128, 31},
                  {32, x1, y1, 159, 31}};
  for (const auto& v : vertices) {
    SCOPED_TRACE(v.at);
    EXPECT_EQ(peek_s16(kPrims + v.at), v.x);
    EXPECT_EQ(peek_s16(kPrims + v.at + 2), v.y);
    EXPECT_EQ(peek8(kPrims + v.at + 4), v.u);
    EXPECT_EQ(peek8(kPrims + v.at + 5), v.v);
  }
  EXPECT_EQ(peek16(kPrims + 14), 0x3C48u);
  EXPECT_EQ(peek16(kPrims + 22), 0x002Eu);
}

// The glow grows for 101 frames to size 145 and stays; a spark is asked for
// every fourth frame.
TEST_F(St02EffectsTest, TheGlowGrowsTo145In101Frames) {
  poke32(kFx + 40, kParent);
  poke32(kFx + 52, 0);
  poke32(kFx + 56, 0x000A0000);
  poke32(kFx + 60, 0xFFFF0000);
  poke8(kFx + 14, 0);
  int frames = 0;
  while (peek16(kFx + 36) != 145 && frames < 300) {
    call(kGlowStep, kFx);
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  const uint32_t spin = peek32(kFx + 56);
  for (int i = 0; i < 10; ++i) call(kGlowStep, kFx);
  EXPECT_EQ(peek16(kFx + 36), 145u);
  EXPECT_EQ(peek32(kFx + 56), spin);
  EXPECT_EQ(calls_of("func_80031618").size(), 27u);
  EXPECT_EQ(peek8(kFx + 14), 3u);
}

// A puff grows by 16 to at most 288 and goes on its eighth ageing step.
TEST_F(St02EffectsTest, ThePuffGrowsTo288AndLivesEightSteps) {
  poke16(kFx + 36, 260);
  poke8(kFx + 15, 0);
  for (int i = 0; i < 7; ++i) call(kPuffStep, kFx);
  EXPECT_EQ(peek16(kFx + 36), 288u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  call(kPuffStep, kFx);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
}

// The smoke starts at height 0 whatever y it was given and lives 96 + 2n
// frames.
TEST_F(St02EffectsTest, TheSmokeStartsAtHeightZeroAndFades) {
  poke16(kFx + 30, 500);
  call(kSmokeRise, kFx);
  EXPECT_EQ(peek_s16(kFx + 30), -1);
  EXPECT_EQ(peek16(kFx + 38), 0x3500u - 128u);
  EXPECT_EQ(peek32(kFx + 24), 0x2E343434u);
  int frames = 1;
  while (calls_of("func_80031988").empty() && frames < 300) {
    call(kSmokeRise, kFx);
    ++frames;
  }
  EXPECT_EQ(frames, 96 + 2 * 5);
}

// The group climbs a line a frame drawing its four sprites; at y 1 or 0 it
// goes without drawing.
TEST_F(St02EffectsTest, TheSparklesClimbAndEndAtTheTop) {
  for (uint32_t i = 0; i < 4; ++i)
    put_words(0x80107B14 + 12 * i, {i, 0x00050000u + i, 0x00200010});  // dx i, dy 5, h 16, w 32
  for (const auto& [y, drawn] :
       {std::pair{100, 4u}, std::pair{2, 4u}, std::pair{1, 0u}, std::pair{0, 0u}}) {
    import_calls.clear();
    poke32(kPrimNext, kPrims);
    poke16(kFx + 28, 50);
    poke16(kFx + 30, uint16_t(y));
    call(kSparkles, kFx);
    EXPECT_EQ(quads(), drawn) << y;
    EXPECT_EQ(calls_of("func_80031988").size(), drawn ? 0u : 1u) << y;
    EXPECT_EQ(peek_s16(kFx + 30), y - 1);
    if (drawn) {
      EXPECT_EQ(peek_s16(kPrims + 8), 50 - 16) << "x - width / 2";
      EXPECT_EQ(peek_s16(kPrims + 10), y - 1 + 5 - 8);
    }
  }
  answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
  call(kSparklesSpawn, 10u, 20u, 30u);
  EXPECT_EQ(bytes(kFx, 4), (std::vector<uint8_t>{1, 0, 7, 3}));
  EXPECT_EQ(peek8(kFx + 12), 7u);
}

// The model rises, then falls once its speed passes 0 after 48 frames,
// drifting and turning; its shadow follows the moved position.
TEST_F(St02EffectsTest, TheFallingModelRisesThenFalls) {
  fill(kModel, 80, 0);
  poke8(kModel, 1);
  poke16(kModel + 58, 1000);
  call(kFallingModel, kModel);
  EXPECT_EQ(peek8(kModel), 7u);
  EXPECT_EQ(peek16(kModel + 14), 2048u + 64u);
  EXPECT_EQ(peek_s16(kModel + 16), -40);
  EXPECT_EQ(peek_s16(kModel + 56), -23);
  EXPECT_EQ(peek_s16(kModel + 60), -52);
  EXPECT_EQ(peek_s16(kModel + 58), 1000 - 16);
  int lowest = 1000, lowest_frame = 0;
  for (int i = 2; i <= 60; ++i) {
    call(kFallingModel, kModel);
    if (peek_s16(kModel + 58) < lowest) {
      lowest = peek_s16(kModel + 58);
      lowest_frame = i;
    }
  }
  EXPECT_EQ(lowest_frame, 48) << "the last frame it still rises";
  const auto shadows = calls_of("func_8002CA10");
  ASSERT_EQ(shadows.size(), 60u);
  EXPECT_EQ(shadows[0].args[0], kModel + 56);
  EXPECT_EQ(shadows[0].args[1], 500u);
}

}  // namespace st02_effects_test
