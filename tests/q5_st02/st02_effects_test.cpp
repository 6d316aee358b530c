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
    fill_pattern(kPrims, 64 * 40);  // a store of 0 in a quad shows
    // The effect over what its slot held, as the allocator hands it out
    // (state 0), alive.
    fill_pattern(kFx, 72);
    as_allocated(kFx, false);
    poke8(kFx, 1);
    poke8(kFx + 1, 0x80);  // slot 0's id
  }
  uint32_t quads() { return (peek32(kPrimNext) - kPrims) / 40; }

  // A screen quad: its GPU word (code and colour), the rectangle on the
  // screen and in the texture, the CLUT and the texture page.
  struct screen_quad {
    uint32_t word;
    int32_t x0, y0, x1, y1;
    uint32_t u0, v0, u1, v1, clut, page;
  };
  // The quads' whole effect, each taken in turn from the next free
  // primitive and linked in front of entry +120: the tag (9 words, the
  // entry's link), the GPU word, the four vertices top left, top right,
  // bottom left, bottom right with their texels, the CLUT and the page; the
  // entry on the last quad (its top byte kept), the pointer past it.
  void expect_quads(const std::vector<screen_quad>& qs) {
    uint32_t p = peek32(kPrimNext), entry = peek32(kEnvRec + 120);
    std::vector<field_value> f;
    for (const screen_quad& q : qs) {
      const uint32_t o = p - kPrims;
      auto vertex = [&](uint32_t at, int32_t x, int32_t y, uint32_t u, uint32_t v) {
        f.push_back({o + at, 2, uint32_t(x) & 0xFFFF});
        f.push_back({o + at + 2, 2, uint32_t(y) & 0xFFFF});
        f.push_back({o + at + 4, 1, u & 0xFF});
        f.push_back({o + at + 5, 1, v & 0xFF});
      };
      f.push_back({o, 4, (entry & 0xFFFFFF) | 0x09000000});
      f.push_back({o + 4, 4, q.word});
      vertex(8, q.x0, q.y0, q.u0, q.v0);
      f.push_back({o + 14, 2, q.clut});
      vertex(16, q.x1, q.y0, q.u1, q.v0);
      f.push_back({o + 22, 2, q.page});
      vertex(24, q.x0, q.y1, q.u0, q.v1);
      vertex(32, q.x1, q.y1, q.u1, q.v1);
      entry = (entry & 0xFF000000u) | (p & 0xFFFFFF);
      p += 40;
    }
    expect_effect(kPrims, 64 * 40, f);
    expect_effect(kEnvRec + 120, 4, {{0, 4, entry}});
    expect_effect(kPrimNext, 4, {{0, 4, p}});
  }
  // The flare's quads for its active records and the light point.
  std::vector<screen_quad> flare_quads() {
    std::vector<screen_quad> out;
    const int32_t X = peek_s16(kFx + 28), Y = peek_s16(kFx + 30);
    for (uint32_t i = 0; i < 10; ++i) {
      const uint32_t r = kRecords + 8 * i;
      if (peek8(r) == 0) continue;
      const int32_t f = peek_s16(r + 2), sz = int32_t(peek8(r + 4)), k = int32_t(peek8(r + 1));
      const int32_t x0 = int16_t(f * (X - 160) / 100 - sz + 160), y0 = int16_t(f * (Y - 120) / 100 - sz + 120);
      out.push_back({0x2E000000u | peek8(r + 7) << 16 | peek8(r + 6) << 8 | peek8(r + 5), x0, y0,
                     x0 + 2 * sz, y0 + 2 * sz, uint32_t(64 * k + 64), 192, uint32_t(64 * k + 127), 255,
                     0x7F48, 0x003B});
    }
    return out;
  }
  // A screen sprite of cell k centred on (x, y), h high and w wide.
  static screen_quad sprite(uint32_t k, int32_t x, int32_t y, int32_t h, int32_t w) {
    const int32_t x0 = x - (w >> 1), y0 = y - (h >> 1);
    return {0x2E202020, x0, y0, x0 + w, y0 + h, 32 * k + 32, 0, 32 * k + 63, 31, 0x3C48, 0x002E};
  }
  // The flare's set-up of its records: records 9 and 8 off, 0 to 7 as
  // they start.
  static std::vector<field_value> flare_records() {
    const struct {
      uint32_t cell;
      int32_t f;
      uint32_t s, r, g, b;
    } elements[] = {{2, 80, 40, 0x40, 0x20, 0x20},  {1, 30, 8, 0x38, 0x28, 0x28},
                    {1, -20, 4, 0x10, 0x10, 0x10},  {2, -30, 8, 0x38, 0x38, 0x38},
                    {1, -50, 10, 0x40, 0x40, 0x40}, {2, -100, 18, 0x30, 0x20, 0x20},
                    {1, -130, 26, 0x10, 0x10, 0x10}, {2, -150, 36, 0x28, 0x28, 0x28}};
    std::vector<field_value> out = {{72, 1, 0}, {64, 1, 0}};
    for (uint32_t i = 0; i < 8; ++i) {
      const auto& e = elements[i];
      out.insert(out.end(), {{8 * i, 1, 1}, {8 * i + 1, 1, e.cell}, {8 * i + 2, 2, uint32_t(e.f) & 0xFFFF},
                             {8 * i + 4, 1, e.s}, {8 * i + 5, 1, e.r}, {8 * i + 6, 1, e.g},
                             {8 * i + 7, 1, e.b}});
    }
    return out;
  }
};

// Element f percent of the way from (160, 120) to the light point: f 0 is
// centred on the screen centre, f 100 on the light.
TEST_F(St02EffectsTest, FlareElementsLieOnTheLineThroughTheCentre) {
  poke8(kFx + 13, 1);
  expect_effect(kFx, {{8, 1, 1}});
  expect_effect(kRecords, 80, flare_records());
  call(kFlareMain, kFx);
  EXPECT_EQ(quads(), 0u) << "the set-up draws nothing";
  EXPECT_EQ(words(kRecords, 2), (std::vector<uint32_t>{0x00500201, 0x20204028}));
  fill(kRecords, 80, 0);
  put_words(kRecords, {0x00000101, 0x0A0B0C10});      // f 0, s 16
  put_words(kRecords + 8, {0x00640201, 0x01020308});  // f 100, s 8
  poke16(kFx + 28, 300);
  poke16(kFx + 30, 20);
  expect_quads(flare_quads());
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
  expect_effect(kFx, {{8, 1, 1}});
  expect_effect(kRecords, 80, flare_records());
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
  expect_quads({sprite(3, 150, -7, 21, 33)});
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
  // The parent unturned at (500, -60, 2000), the glow 30 ahead, 20 up and
  // 10 aside; the frame cells (u, v) = (0x10 + k, 0x20 + k).
  poke16(kParent + 86, 0);
  poke32(kParent + 28, (500u << 16) | 0x7777);
  poke32(kParent + 32, (uint32_t(-60) << 16) | 0x7777);
  poke32(kParent + 36, (2000u << 16) | 0x7777);
  poke16(kFx + 44, 30);
  poke16(kFx + 46, uint16_t(-20));
  poke16(kFx + 48, 10);
  for (uint32_t k = 0; k < 4; ++k) put_words(0x80107AC4 + 4 * k, {0x2010u + 0x101u * k});
  // The heading 0 leaves the identity; the product of a matrix with a
  // short vector.
  answer_import("ApplyMatrixSV", [this](const port_test::import_call& r) {
    for (uint32_t i = 0; i < 3; ++i) {
      int32_t sum = 0;
      for (uint32_t j = 0; j < 3; ++j)
        sum += peek_s16(r.args[0] + 6 * i + 2 * j) * peek_s16(r.args[1] + 2 * j);
      poke16(r.args[2] + 2 * i, uint16_t(sum >> 12));
    }
    return 0u;
  });
  // Each frame: placed at the parent plus the offset, grown while the size
  // word is at most 0x8FFFFF, the next of four cells, and on every fourth
  // frame a spark asked for (none free) and the count restarted.
  uint32_t size = 0, spin_word = 0x000A0000, fall = 0xFFFF0000, cell = 0, count = 0;
  auto frame = [&] {
    if (int32_t(size) <= 0x8FFFFF) {
      size += 94371;
      spin_word += 0x8000;
      fall -= 5242;
    }
    cell = (cell + 1) & 3;
    count = (count + 1) & 3;
    std::vector<port_test::expected_call> calls{{"RotMatrixY", {0, port_test::any_word}},
                                                {"ApplyMatrixSV", {port_test::any_word, kFx + 44}}};
    if (count == 0) calls.push_back({"func_80031618"});
    expect_calls(calls);
    expect_effect(kFx, {{28, 2, 530},
                        {30, 2, uint32_t(-80)},
                        {32, 2, 2010},
                        {52, 4, size},
                        {56, 4, spin_word},
                        {60, 4, fall},
                        {36, 2, size >> 16},
                        {38, 2, cell},
                        {34, 1, 0x10 + cell},
                        {35, 1, 0x20 + cell},
                        {14, 1, count}});
    call(kGlowStep, kFx);
  };
  int frames = 0;
  while (peek16(kFx + 36) != 145 && frames < 300) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  const uint32_t spin = peek32(kFx + 56);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(peek16(kFx + 36), 145u);
  EXPECT_EQ(peek32(kFx + 56), spin);
  EXPECT_EQ(calls_of("func_80031618").size(), 27u);
  EXPECT_EQ(peek8(kFx + 14), 3u);
}

// A puff grows by 16 to at most 288 and goes on its eighth ageing step.
TEST_F(St02EffectsTest, ThePuffGrowsTo288AndLivesEightSteps) {
  poke16(kFx + 36, 260);
  poke8(kFx + 15, 0);
  // The colours by age: entries 1 to 7.
  for (uint32_t a = 1; a <= 7; ++a) put_words(0x80107AE4 + 4 * a, {0x2E101010u * a});
  uint32_t grown = 260;
  for (int i = 0; i < 7; ++i) {
    grown = grown + 16 < 288 ? grown + 16 : 288;
    expect_effect(kFx, {{15, 1, uint32_t(i + 1)}, {24, 4, 0x2E101010u * uint32_t(i + 1)}, {36, 2, grown}});
    call(kPuffStep, kFx);
  }
  EXPECT_EQ(peek16(kFx + 36), 288u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  expect_calls({{"func_80031988", {kFx}}});
  expect_effect(kFx, {{15, 1, 8}});
  call(kPuffStep, kFx);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
}

// The smoke starts at height 0 whatever y it was given and lives 96 + 2n
// frames.
TEST_F(St02EffectsTest, TheSmokeStartsAtHeightZeroAndFades) {
  poke16(kFx + 30, 500);
  // rand gives 0x1235: the level starts at 0x3500.
  expect_calls({{"rand"}});
  // Size 64 from the set-up's word +34, grown 6 in the same frame.
  expect_effect(kFx, {{34, 4, 0x00400040},
                      {20, 4, 0x3D08002E},
                      {0, 1, 3},
                      {8, 1, 1},
                      {30, 2, 0xFFFF},
                      {36, 2, 64 + 6},
                      {38, 2, 0x3500 - 128},
                      {24, 4, 0x2E343434}});
  call(kSmokeRise, kFx);
  EXPECT_EQ(peek_s16(kFx + 30), -1);
  EXPECT_EQ(peek16(kFx + 38), 0x3500u - 128u);
  EXPECT_EQ(peek32(kFx + 24), 0x2E343434u);
  int frames = 1;
  while (calls_of("func_80031988").empty() && frames < 300) {
    // Each frame the level drops 128 (the work goes when it reaches 0),
    // the smoke rises one and grows 6, grey by the level's high byte.
    const uint32_t level = 0x3500 - 128 * uint32_t(frames + 1);
    if (level == 0) {
      expect_calls({{"func_80031988", {kFx}}});
      expect_effect(kFx, {});
    } else {
      expect_effect(kFx, {{38, 2, level},
                          {30, 2, uint32_t(-(frames + 1)) & 0xFFFF},
                          {36, 2, 64 + 6 * uint32_t(frames + 1)},
                          {24, 4, 0x2E000000u | (level >> 8) * 0x010101u}});
    }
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
    if (!drawn) expect_calls({{"func_80031988", {kFx}}});
    expect_effect(kFx, {{30, 2, uint32_t(y - 1) & 0xFFFF}});
    // Each entry's sprite of cell i at (50 + i, y - 1 + 5), 16 x 32.
    std::vector<screen_quad> q;
    for (uint32_t i = 0; i < drawn; ++i) q.push_back(sprite(i, 50 + int32_t(i), y - 1 + 5, 16, 32));
    expect_quads(q);
    call(kSparkles, kFx);
    EXPECT_EQ(quads(), drawn) << y;
    EXPECT_EQ(calls_of("func_80031988").size(), drawn ? 0u : 1u) << y;
    EXPECT_EQ(peek_s16(kFx + 30), y - 1);
    if (drawn) {
      EXPECT_EQ(peek_s16(kPrims + 8), 50 - 16) << "x - width / 2";
      EXPECT_EQ(peek_s16(kPrims + 10), y - 1 + 5 - 8);
    }
  }
  answer_import("func_80031618", [this](const port_test::import_call&) {
    as_allocated(kFx, false);
    return kFx;
  });
  expect_calls({{"func_80031618"}});
  // As the allocator hands it out, then the sparkles' fields.
  expect_effect(kFx, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                             {{38, 2, 30}, {30, 2, 20}, {28, 2, 10}, {12, 1, 7}, {2, 2, 0x0307},
                              {0, 1, 1}}}));
  call(kSparklesSpawn, 10u, 20u, 30u);
  EXPECT_EQ(bytes(kFx, 4), (std::vector<uint8_t>{1, 0x80, 7, 3}));
  EXPECT_EQ(peek8(kFx + 12), 7u);
}

// The model rises, then falls once its speed passes 0 after 48 frames,
// drifting and turning; its shadow follows the moved position.
TEST_F(St02EffectsTest, TheFallingModelRisesThenFalls) {
  // Over what its slot held, as the allocator hands it out (state 0) and
  // its placement leaves it: flags 1, at (300, 1000, -700).
  fill_pattern(kModel, 80);
  as_allocated(kModel, false);
  poke8(kModel, 1);
  put_svector(kModel + 56, 300, 1000, -700);
  // The set-up binds the model; every frame the matrix turned by the tilt
  // and heading before the frame's turn, scaled, and the shadow.
  auto frame_calls = [](uint32_t k) {
    return std::vector<port_test::expected_call>{
        {"RotMatrixZ", {uint32_t(-40 * int32_t(k - 1)), port_test::any_word}},
        {"RotMatrixY", {2048 + 64 * (k - 1), port_test::any_word}},
        {"ScaleMatrix"},
        {"func_8002CA10", {kModel + 56, 500, 512, 0}}};
  };
  std::vector<port_test::expected_call> first{{"func_8002F9C4", {kModel, port_test::any_word}}};
  for (const port_test::expected_call& c : frame_calls(1)) first.push_back(c);
  expect_calls(first);
  // The fields of the frame's move after k frames: the speed, heading,
  // tilt, drift and height.
  int32_t height = 1000;
  auto moved = [&height](uint32_t k) {
    const uint32_t speed = 0xFFF00000u + 0x53A0u * k;
    height += int16_t(speed >> 16);
    return std::vector<field_value>{{68, 4, speed},
                                    {14, 2, 2048 + 64 * k},
                                    {16, 2, uint32_t(-40 * int32_t(k)) & 0xFFFF},
                                    {56, 2, uint32_t(300 - 23 * int32_t(k)) & 0xFFFF},
                                    {60, 2, uint32_t(-700 - 52 * int32_t(k)) & 0xFFFF},
                                    {58, 2, uint32_t(height) & 0xFFFF}};
  };
  // The first frame also turns it on and copies the matrix: the identity,
  // as the turns' and the scaling's stand-ins leave it.
  std::vector<field_value> set_up = moved(1);
  for (const field_value& f : std::vector<field_value>{{0, 1, 7},
                                                       {8, 1, 1},
                                                       {24, 4, 4096},
                                                       {28, 4, 0},
                                                       {32, 4, 4096},
                                                       {36, 4, 0},
                                                       {40, 4, 4096},
                                                       {44, 4, 0},
                                                       {48, 4, 0},
                                                       {52, 4, 0}})
    set_up.push_back(f);
  expect_effect(kModel, set_up);
  call(kFallingModel, kModel);
  EXPECT_EQ(peek8(kModel), 7u);
  EXPECT_EQ(peek16(kModel + 14), 2048u + 64u);
  EXPECT_EQ(peek_s16(kModel + 16), -40);
  EXPECT_EQ(peek_s16(kModel + 56), 300 - 23);
  EXPECT_EQ(peek_s16(kModel + 60), -700 - 52);
  EXPECT_EQ(peek_s16(kModel + 58), 1000 - 16);
  int lowest = 1000, lowest_frame = 0;
  for (int i = 2; i <= 60; ++i) {
    expect_calls(frame_calls(uint32_t(i)));
    expect_effect(kModel, moved(uint32_t(i)));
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
