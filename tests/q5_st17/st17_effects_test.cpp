// Stage 17's small effects: the smoke emitter made by the burst spawn with
// its pre-run, the sprite burst's fades, cells and screen point, and the
// path model's place, turn and scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_effects_test {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kBurstSpawn = 0x80105530;
constexpr uint32_t kSpriteBurst = 0x80105638;
constexpr uint32_t kPathModel = 0x80105830;
constexpr uint32_t kEmitter = 0x800A3B40;
constexpr uint32_t kParticleA = 0x800A3B88;
constexpr uint32_t kParticleB = 0x800A3BD0;
constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kBurstScript = 0x8011B0B8;
constexpr uint32_t kPathScript = 0x8011B3B8;

class St17EffectsTest : public st17_fixture::St17Test {
 protected:
  St17EffectsTest() {
    declare_work(kWork, 72);  // the effect, a 72-byte work outside the pools
    record({"func_80031988", "func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix"});
    record({"rand"}, 2);
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t w = next72 < free72.size() ? free72[next72++] : 0u;
      if (w) as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      return next_sprite < sprites.size() ? sprites[next_sprite++] : 0u;
    });
    // The sprite records the allocator hands out, 40 bytes each.
    declare_work(0x80170000, 40);
    declare_work(0x80170100, 40);
    // The particles' states: start, step, release.
    put_words(0x8011B0AC, {0x801052F8, 0x8010526C, 0x8010532C});
  }
  // A sprite primitive as the burst writes it: the colour word, the point
  // word, the 32 x 32 cell at u = `u` (CLUT 0x3D48, page 0x004E), z and
  // size as words, flags 0.
  static std::vector<field_value> sprite(uint32_t colour, uint32_t xy, uint32_t u, uint32_t z, uint32_t size) {
    return {{4, 4, colour},       {8, 4, xy},           {12, 4, 0x3D480000 + u}, {16, 4, z},
            {20, 4, 0x004E001F | u}, {24, 4, size},    {28, 4, u + 0x1F00},      {32, 4, 0},
            {36, 4, u + 0x1F1F}};
  }
  std::vector<uint32_t> free72;
  size_t next72 = 0;
  std::vector<uint32_t> sprites;
  size_t next_sprite = 0;
};

// Sixteen pre-run steps: the first particle is born at the eighth and has
// its state run 16 times at once; with rand 2 the next is born six steps
// later, fresh.
TEST_F(St17EffectsTest, BurstSpawnPreRunsItsEmitter) {
  free72 = {kEmitter, kParticleA, kParticleB};
  put_halves(kWork, {100, -200, 300});
  const uint32_t fresh_colour = peek32(kParticleB + 24);  // what the slot held
  // The emitter; its eighth pre-run step makes a particle (life, x, z and
  // column drawn) whose start and fifteen steps run at once by address, the
  // next count drawn; six steps later the second particle, fresh.
  std::vector<expected_call> calls = {{"func_80031618"}, {"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"},
                                      {0x801052F8u, {kParticleA}}};
  for (int i = 0; i < 15; ++i) calls.push_back({0x8010526Cu, {kParticleA}});
  for (const char* n : {"rand", "func_80031618", "rand", "rand", "rand", "rand", "rand"}) calls.push_back({n});
  expect_calls(calls);
  expect_effect(kWork, {});
  // The emitter at (100, -200, 300) kept across rooms (run flags 3 | 0x20),
  // start size 5 and growth 3, its pre-run used up, the emission counter 4
  // (two steps after rand & 3 = 2), the vertical speed -2.
  expect_effect(kEmitter, merged({handed_out(false),
                                  {{0, 1, 1}, {6, 1, 0x23}, {11, 1, 4}, {14, 1, 5}, {15, 1, 3}, {28, 2, 100},
                                   {30, 2, uint32_t(-200) & 0xFFFF}, {32, 2, 300}, {38, 2, 0},
                                   {40, 4, 0xFFFFFFFE}}}));
  // A particle as the emitter makes it with rand 2: subtype 1, the run
  // flags copied, life 0x44, x and z + 2, the texture word, column 96,
  // size 5, growth 3, the vertical speed and its emitter.
  auto born = [&](std::vector<field_value> more) {
    return merged({handed_out(false),
                   {{0, 1, 1}, {3, 1, 1}, {6, 1, 0x23}, {13, 1, 68}, {15, 1, 3}, {20, 4, 0x3D48004E},
                    {28, 2, 102}, {30, 2, uint32_t(-200) & 0xFFFF}, {32, 2, 302}, {34, 1, 96}, {35, 1, 0},
                    {36, 2, 5}, {40, 4, 0xFFFFFFFE}, {44, 4, kEmitter}},
                   more});
  };
  // The first one started (drawn, frame 1) and stepped 16 times: life 52,
  // size 5 + 16 x 3, y 16 x -2 lower, grey 52.
  expect_effect(kParticleA, born({{0, 1, 3}, {8, 1, 1}, {13, 1, 52}, {24, 4, 0x2E343434},
                                  {30, 2, uint32_t(-232) & 0xFFFF}, {36, 2, 53}}));
  expect_effect(kParticleB, born({}));
  EXPECT_EQ(call(kBurstSpawn, kWork, 5, 3, 16, 0xFFFFFFFE, 1), kEmitter);
  EXPECT_EQ(next72, 3u);
  EXPECT_EQ(peek8(kEmitter), 1u);
  EXPECT_EQ(peek8(kEmitter + 6) & 0x20, 0x20u);
  EXPECT_EQ(peek16(kEmitter + 38), 0u) << "the pre-run is used up";
  EXPECT_EQ(peek8(kEmitter + 11), 4u) << "two steps after the second birth, from 2";
  const struct {
    uint32_t work;
    uint32_t state, life, size;
    int y;
    uint32_t colour;
  } particles[] = {{kParticleA, 1, 52, 53, -232, 0x2E343434},
                   {kParticleB, 0, 68, 5, -200, fresh_colour}};  // its start state sets it
  for (const auto& p : particles) {
    SCOPED_TRACE(testing::Message() << std::hex << p.work);
    EXPECT_EQ(peek8(p.work + 3), 1u);
    EXPECT_EQ(peek8(p.work + 8), p.state);
    EXPECT_EQ(peek8(p.work + 13), p.life);
    EXPECT_EQ(peek16(p.work + 36), p.size);
    EXPECT_EQ(int16_t(peek16(p.work + 30)), p.y);
    EXPECT_EQ(peek16(p.work + 28), 102u);
    EXPECT_EQ(peek8(p.work + 34), 96u);
    EXPECT_EQ(peek32(p.work + 24), p.colour);
    EXPECT_EQ(peek32(p.work + 44), kEmitter);
  }
}

TEST_F(St17EffectsTest, BurstSpawnWithAFullPoolMakesNoEmitter) {
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kBurstSpawn, kWork, 5, 3, 16, 0, 0), 0u);
  EXPECT_EQ(next72, 0u);
}

// Record k's fade: offset + n x step must stay within 0..2047 for it to
// show; grey falls one step per 16.
TEST_F(St17EffectsTest, SpriteBurstShowsRecordsInsideTheirFade) {
  for (uint32_t k = 0; k < 32; ++k) poke16(kBurstScript + 24 * k + 16, 0xFFFF);
  const struct {
    uint32_t record, offset;
    int step;
    uint32_t frame;  // the burst's frame before the call
    bool shown;
    uint32_t colour;
  } cases[] = {
      {0, 0, 16, 0, true, 0x2E7F7F7F},       {0, 0, 16, 126, true, 0x2E010101},
      {0, 0, 16, 127, false, 0},             {5, 2048, 0, 0, false, 0},
      {5, 2048, 0, 40, false, 0},            {7, 2047, 1, 0, false, 0},
      {7, 2046, 1, 0, true, 0x2E010101},     {31, 2000, -16, 3, true, 0x2E070707},
      {31, 16, -16, 0, true, 0x2E808080},    {31, 16, -16, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.record << " frame " << c.frame);
    const uint32_t rec = kBurstScript + 24 * c.record;
    poke16(rec + 16, uint16_t(c.offset));
    poke16(rec + 18, uint16_t(c.step));
    poke8(kWork + 8, c.frame == 0 ? 0 : 1);
    poke32(kWork + 40, c.frame);
    // The record at the origin, size 0, still, in cell 0.
    fill(rec, 16, 0);
    poke8(rec + 20, 0);
    sprites = {0x80170000};
    next_sprite = 0;
    fill_pattern(0x80170000, 40);
    // The frame counted (state 1 from the first); a primitive only for the
    // record inside its fade: its grey, the point (0, 0 - 6940, 0), size
    // 0, and the cell at u = 32.
    expect_calls(c.shown ? std::vector<expected_call>{{"func_8002D464"}} : std::vector<expected_call>{});
    expect_effect(kWork, {{8, 1, 1}, {40, 4, c.frame + 1}});
    expect_effect(0x80170000, c.shown ? sprite(c.colour, 0xE4E40000, 0x20, 0, 0) : std::vector<field_value>{});
    call(kSpriteBurst, kWork);
    if (c.shown) { EXPECT_EQ(peek32(0x80170004), c.colour); }
    poke16(rec + 16, 0xFFFF);
  }
}

// Cell 1 at u = 64; the point (160 + 16, 0, 320) / 16 with y raised by
// 6940, wrapping to 0xE4E4; size (64 + 16) / 16.
TEST_F(St17EffectsTest, SpriteBurstWritesPointSizeAndCell) {
  for (uint32_t k = 0; k < 32; ++k) poke16(kBurstScript + 24 * k + 16, 0xFFFF);
  put_halves(kBurstScript, {160, 0, 320, 64, 16, 0, 0, 16, 0, 16});
  poke8(kBurstScript + 20, 1);
  sprites = {0x80170000};
  fill_pattern(0x80170000, 40);
  expect_calls({{"func_8002D464"}});
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  // Frame 1: grey 128 - 1, x (160 + 16) >> 4, z 320 >> 4, size 80 >> 4,
  // u = 64.
  expect_effect(0x80170000, sprite(0x2E7F7F7F, 0xE4E4000B, 64, 20, 5));
  call(kSpriteBurst, kWork);
  EXPECT_EQ(words(0x80170004, 9),
            (std::vector<uint32_t>{0x2E7F7F7F, 0xE4E4000B, 0x3D480040, 20, 0x004E005F, 5, 0x1F40, 0,
                                   0x1F5F}));
  // Cell 7 wraps to u = 0.
  poke8(kBurstScript + 20, 7);
  sprites = {0x80170000};
  next_sprite = 0;
  expect_calls({{"func_8002D464"}});
  expect_effect(kWork, {{40, 4, 2}});
  // Frame 2: grey 128 - 2, x (160 + 32) >> 4, size 96 >> 4, u = 0.
  expect_effect(0x80170000, sprite(0x2E7E7E7E, 0xE4E4000C, 0, 20, 6));
  call(kSpriteBurst, kWork);
  EXPECT_EQ(peek32(0x8017000C), 0x3D480000u);
  EXPECT_EQ(peek32(0x80170024), 0x1F1Fu);
  // Any other state draws nothing.
  poke8(kWork + 8, 2);
  next_sprite = 0;
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpriteBurst, kWork);
}

// With the frame's sprite records used up, the record without one is
// skipped and the later ones are drawn (the console wrote the first
// through 0).
TEST_F(St17EffectsTest, SpriteBurstSkipsASpriteWithNoRecordLeft) {
  for (uint32_t k = 0; k < 32; ++k) poke16(kBurstScript + 24 * k + 16, 0xFFFF);
  // Records 2, 3 and 4 at z = k, otherwise at the origin, still, in cell 0.
  for (uint32_t k : {2u, 3u, 4u}) {
    fill(kBurstScript + 24 * k, 24, 0);
    poke16(kBurstScript + 24 * k + 4, uint16_t(16 * k));
  }
  sprites = {0x80170000, 0, 0x80170100};
  fill_pattern(0x80170000, 40);
  fill_pattern(0x80170100, 40);
  expect_calls({{"func_8002D464"}, {"func_8002D464"}, {"func_8002D464"}});
  expect_effect(kWork, {{8, 1, 1}, {40, 4, 1}});
  expect_effect(0x80170000, sprite(0x2E808080, 0xE4E40000, 0x20, 2, 0));
  expect_effect(0x80170100, sprite(0x2E808080, 0xE4E40000, 0x20, 4, 0));
  call(kSpriteBurst, kWork);
  EXPECT_EQ(next_sprite, 3u);
  EXPECT_EQ(peek32(0x80170010), 2u);
  EXPECT_EQ(peek32(0x80170110), 4u);
}

TEST_F(St17EffectsTest, PathModelSetsUpThenFollowsItsScript) {
  std::vector<uint32_t> angles;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    angles = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
    return 0u;
  });
  std::vector<uint32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = words(c.args[1], 3);
    return 0u;
  });
  poke8(kWork + 12, 2);
  const uint32_t rec = kPathScript + 72;
  put_halves(rec, {160, 320, -480, 48, 16, 16, 16, 16, 100, 200, 300, 0, 1, 2, 0xFFFF});
  poke8(rec + 32, 9);
  poke8(kWork, 0x40);
  poke8(kWork + 13, 7);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"RotMatrixYXZ", {any_word, kWork + 24}},
                {"ScaleMatrix", {kWork + 24, any_word}}});
  // Drawn and lit, bit 0 left clear.
  expect_effect(kWork, {{0, 1, 0x46}, {3, 1, 9}, {8, 1, 1}, {13, 1, 0}, {14, 2, 1}, {56, 2, 11},
                        {58, 2, uint32_t(-6919) & 0xFFFF}, {60, 2, uint32_t(-29) & 0xFFFF}, {64, 4, 0x00808080}});
  call(kPathModel, kWork);
  EXPECT_EQ(peek8(kWork + 3), 9u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
  EXPECT_EQ(peek32(kWork + 64), 0x00808080u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 14), 1u);
  EXPECT_EQ(std::vector<int16_t>({int16_t(peek16(kWork + 56)), int16_t(peek16(kWork + 58)),
                                  int16_t(peek16(kWork + 60))}),
            (std::vector<int16_t>{11, -6919, -29}));
  EXPECT_EQ(angles, (std::vector<uint32_t>{228, 456, 172}));
  EXPECT_EQ(scale, (std::vector<uint32_t>{4, 4, 4}));
  expect_calls({{"RotMatrixYXZ", {any_word, kWork + 24}}, {"ScaleMatrix", {kWork + 24, any_word}}});
  expect_effect(kWork, {{14, 2, 2}, {56, 2, 12}, {58, 2, uint32_t(-6918) & 0xFFFF}, {60, 2, uint32_t(-28) & 0xFFFF}});
  call(kPathModel, kWork);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
}

// The scale sum's bit 0x80000 gives scale 0: 0x7FFFF is the largest.
TEST_F(St17EffectsTest, PathModelScaleCutsAtBit19) {
  std::vector<uint32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = words(c.args[1], 3);
    return 0u;
  });
  const struct {
    int start;
    uint32_t scale;
  } cases[] = {{15, 0x7FFF}, {16, 0}, {-1, 0x7FFE}};
  for (const auto& c : cases) {
    poke8(kWork + 8, 1);
    poke16(kWork + 14, 32766);  // frame 32767 next
    put_halves(kPathScript, {16, 32, 48, c.start, 1, 2, 3, 16});
    // At frame 32767: x (16 + 32767) >> 4, y ((32 + 2 x 32767) >> 4) - 6940,
    // z (48 + 3 x 32767) >> 4.
    expect_calls({{"RotMatrixYXZ", {any_word, kWork + 24}}, {"ScaleMatrix", {kWork + 24, any_word}}});
    expect_effect(kWork, {{14, 2, 32767}, {56, 2, 2048}, {58, 2, uint32_t(4097 - 6940) & 0xFFFF}, {60, 2, 6146}});
    call(kPathModel, kWork);
    EXPECT_EQ(scale, std::vector<uint32_t>(3, c.scale)) << c.start;
  }
}

}  // namespace st17_effects_test
