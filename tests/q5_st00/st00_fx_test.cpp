// q5_st00's own sprite effects: the class-2 emitters and their particles'
// colours, the class-3 emitter's retry, the class-4 rows' burst, and the
// puff stream's emitter, puffs and their speed once the emitter is gone.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_fx_test {

using port_test::any_word;
using port_test::expected_call;
using st00_stage::calls;

// The 72-byte pool's allocation and the random words, as the effects call
// them.
const expected_call kAlloc{"func_80031618", {}};
const expected_call kRand{"rand", {}};
using st00_stage::operator+;
using st00_stage::times;
// A burst of 24 row particles with `free` works to hand out: each made one
// takes five random words, a missing one none.
calls burst(int free) {
  calls out;
  for (int i = 0; i < 24; ++i) out = out + (i < free ? calls{kAlloc} + times(5, {kRand}) : calls{kAlloc});
  return out;
}

constexpr uint32_t kEmitter = 0x801E8000;
constexpr uint32_t kPool = 0x801E9000;  // particles 0x48 apart
constexpr uint32_t kTints = 0x8011CD74;

class St00FxTest : public st00_stage::St00Test {
 protected:
  St00FxTest() : St00Test() {
    declare_work(kEmitter, 72);  // the emitter and the particles the allocator
    for (uint32_t k = 0; k < 64; ++k) declare_work(kPool + 0x48 * k, 0x48);  // stand-in hands out
    load(&q5_st00::kModule);
    // The emitter and the pool hold the kit's pattern; each case seeds
    // what its emitter reads.
    fill_pattern(kEmitter, 72);
    fill_pattern(kPool, 0x48 * 64);
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_works == 0) return 0u;
      --free_works;
      const uint32_t w = kPool + 0x48 * made++;
      as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    answer_import("func_80031988", [this](const port_test::import_call& c) {
      released.push_back(c.args[0]);
      return 0u;
    });
    for (const char* quiet : {"RotMatrixX", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The puffs' direction: straight along +z at the given speed.
    answer_import("ApplyMatrixLV", [this](const port_test::import_call& c) {
      put_words(c.args[2], {0, 0, peek32(c.args[1] + 8)});
      return 0u;
    });
  }
  uint32_t particle(uint32_t n) const { return kPool + 0x48 * n; }
  static uint32_t h(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // The sprite particles as their emitters make them, over the header the
  // allocator clears: alive and shown (3), the class at +2 and +12, the
  // state table (+13 = 1), the texture word, the code and colour, the
  // place, the corner's u and v and the size.
  static std::vector<field_value> sprite(uint32_t cls, uint32_t sub, uint32_t tex, uint32_t code,
                                         int32_t x, int32_t y, int32_t z, uint32_t u, uint32_t v,
                                         uint32_t size, std::vector<field_value> more) {
    return merged({handed_out(false),
                   {{0, 1, 3}, {2, 1, cls}, {3, 1, sub}, {12, 1, cls}, {13, 1, 1}, {20, 4, tex},
                    {24, 4, code}, {28, 2, h(x)}, {30, 2, h(y)}, {32, 2, h(z)}, {34, 1, u}, {35, 1, v},
                    {36, 2, size}},
                   more});
  }
  // Class 2, subtype 0: the kind, colour 0, life 24.
  static std::vector<field_value> flicker(uint32_t kind, int32_t x, int32_t y, int32_t z) {
    return sprite(2, 0, kind == 7 ? 0x3D48000E : 0x3D48002E, 0x2E000000, x, y, z, 0xA0, 0x60, 3,
                  {{11, 1, 24}, {14, 1, kind}});
  }
  // Class 2, subtype 1: the kind, 128 of its colour steps, life 32, the
  // growth rate and accumulator 256.
  static std::vector<field_value> grow(uint32_t kind, uint32_t step, int32_t x, int32_t y, int32_t z) {
    return sprite(2, 1, kind == 7 ? 0x3C880006 : 0x3C880026, (step << 7) | 0x2E000000, x, y, z, 0x80,
                  0, 1, {{11, 1, 32}, {14, 1, kind}, {40, 4, 256}, {44, 4, 256}});
  }
  // Class 3: frame index 1, state 0, +14 clear.
  static std::vector<field_value> fall(int32_t x, int32_t y, int32_t z, uint32_t u, uint32_t size) {
    return sprite(3, 0, 0x3D080026, 0x2C804040, x, y, z, u, 0, size, {{8, 1, 0}, {10, 1, 1}, {14, 1, 0}});
  }
  // Class 4: the z speed, keyframe 0 and its frame count, state 0.
  static std::vector<field_value> row(int32_t x, int32_t y, int32_t z, int32_t speed, uint32_t u,
                                      uint32_t size, uint32_t frames) {
    return sprite(4, 0, 0x3D48002E, 0x2E403028, x, y, z, u, 0, size,
                  {{8, 1, 0}, {9, 1, frames}, {10, 1, 0}, {14, 1, uint32_t(speed) & 0xFF}});
  }
  // A puff of class 9: alive (1), life 30, the grey 0x202020, size 6, its
  // u, its 16.16 place, its emitter and the emitter's pitch and yaw.
  static std::vector<field_value> puff_work(uint32_t sub, uint32_t u, int32_t x, int32_t y, int32_t z,
                                       uint32_t emitter, uint32_t pitch, uint32_t yaw) {
    return merged({handed_out(false),
                   {{0, 1, 1}, {2, 1, 9}, {3, 1, sub}, {12, 1, 9}, {13, 1, 1}, {14, 1, 30},
                    {20, 4, 0x3D48002E}, {24, 4, 0x2E202020}, {34, 1, u}, {35, 1, 0}, {36, 2, 6},
                    {40, 4, uint32_t(x) << 16}, {44, 4, uint32_t(y) << 16}, {48, 4, uint32_t(z) << 16},
                    {56, 2, pitch}, {58, 2, yaw}, {60, 4, emitter}}});
  }
  // The 24 row particles of a burst from an emitter at (x, y, z) with the
  // keyframes' first u and frames, every random word 0: the burst's
  // particles `from` to `to` - 1, particle i of the burst in particle
  // `base` + i.
  void expect_burst(uint32_t base, int from, int to, int32_t x, int32_t y, int32_t z, uint32_t u,
                    uint32_t frames) {
    for (int i = from; i < to; ++i)
      expect_effect(particle(base + uint32_t(i)),
                    row(x + 64 * i + (i < 12 ? 768 : 0) - 1119, y, z + (i < 12 ? -71 : 57), i < 12 ? 7 : 8,
                        u, 29, frames));
  }

  std::deque<uint32_t> rands;
  uint32_t free_works = 64;
  uint32_t made = 0;
  std::vector<uint32_t> released;
};

// The flicker emitter: a jittered particle every fourth frame, a full pool
// skips it but the count goes on; its particle's colour rises 16 frames by
// 8 tints and falls 8 by 16, back to exactly 0.
TEST_F(St00FxTest, FlickerEmitterAndItsColour) {
  poke8(kEmitter + 11, 0);
  poke8(kEmitter + 14, 2);
  put_halves(kEmitter + 28, {100, 200, 300});
  poke32(kTints + 8, 0x010203);
  rands = {25, 37 << 8, 19 << 4};
  expect_calls(calls{kAlloc} + times(3, {kRand}));  // the jitter x, y, z
  expect_effect(kEmitter, {{11, 1, 1}});  // the frame counted
  // Kind 2 at (100, 200, 300) jittered by 25 % 20 - 10, 37 % 38 - 19 and
  // 19 % 20 - 10.
  expect_effect(particle(0), flicker(2, 95, 218, 309));
  call(0x80116ED4, kEmitter);
  ASSERT_EQ(made, 1u);
  const uint32_t p = particle(0);
  EXPECT_EQ((std::vector<uint32_t>{peek8(p), peek8(p + 2), peek8(p + 3), peek8(p + 12),
                                   peek8(p + 13), peek8(p + 14), peek8(p + 11)}),
            (std::vector<uint32_t>{3, 2, 0, 2, 1, 2, 24}));
  EXPECT_EQ((std::vector<int32_t>{peek_s16(p + 28), peek_s16(p + 30), peek_s16(p + 32)}),
            (std::vector<int32_t>{95, 218, 309}));
  EXPECT_EQ(peek32(p + 20), 0x3D48002Eu);
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  for (uint32_t t = 0; t < 3; ++t) {
    expect_calls({});
    expect_effect(kEmitter, {{11, 1, t + 2}});
    call(0x80116ED4, kEmitter);
  }
  EXPECT_EQ(made, 1u);
  free_works = 0;
  expect_calls({kAlloc});
  expect_effect(kEmitter, {{11, 1, 5}});  // counted with the pool full
  call(0x80116ED4, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 11), 5u);

  std::vector<uint32_t> colours;
  for (uint32_t t = 0; t < 24; ++t) {
    expect_calls({});
    // 16 frames up by 8 tints of 0x010203, 8 down by 16; the life counted
    // down from 24, the state on at its end.
    const uint32_t up = t < 16 ? t + 1 : 16, down = t < 16 ? 0 : t - 15;
    std::vector<field_value> life{{11, 1, 23 - t}, {24, 4, 0x2E000000u + 0x010203u * (8 * up - 16 * down)}};
    if (t == 23) life.push_back({8, 1, 1});
    expect_effect(p, life);
    call(0x801171CC, p);
    colours.push_back(peek32(p + 24));
  }
  EXPECT_EQ(colours[15], 0x2E000000u + 16 * 8 * 0x010203);
  EXPECT_EQ(colours[23], 0x2E000000u);
  EXPECT_EQ(peek8(p + 8), 1u);
}

// The grow emitter makes exactly three particles (frames 0, 8, 16) and is
// released on its 17th frame, a full pool skipping one; its particle grows
// while it fades from 128 tints to 0 in 32 frames.
TEST_F(St00FxTest, GrowEmitterMakesThreeAndEnds) {
  poke8(kEmitter + 11, 0);
  poke8(kEmitter + 14, 7);
  put_halves(kEmitter + 28, {-40, 50, 60});
  poke32(kTints + 28, 0x000101);
  for (int t = 0; t < 17; ++t) {
    if (t == 8) free_works = 0;
    if (t == 9) free_works = 64;
    calls made_calls;
    if (t % 8 == 0) made_calls.push_back(kAlloc);
    if (t == 16) made_calls.push_back({"func_80031988", {kEmitter}});
    expect_calls(made_calls);
    expect_effect(kEmitter, {{11, 1, uint32_t(t + 1)}});  // every frame counted
    // Kind 7 at the emitter's place; the frame-8 one missing.
    if (t % 8 == 0 && free_works) expect_effect(particle(made), grow(7, 0x000101, -40, 50, 60));
    call(0x80117094, kEmitter);
    EXPECT_EQ(released.size(), t == 16 ? 1u : 0u) << t;
  }
  EXPECT_EQ(made, 2u);
  const uint32_t p = particle(0);
  EXPECT_EQ(peek32(p + 20), 0x3C880006u);
  EXPECT_EQ(peek32(p + 24), 0x2E000000u | (0x000101u << 7));
  EXPECT_EQ(peek8(p + 3), 1u);
  for (uint32_t t = 0; t < 32; ++t) {
    expect_calls({});
    // The rate falls 8 a frame from 256 and is added to the accumulator
    // before it falls; the size its high part; the colour down by 4 tints;
    // the life down from 32, the state on at its end.
    const uint32_t n = t + 1;
    const uint32_t sum = 256 + 256 * n - 4 * t * n;
    std::vector<field_value> grow{{11, 1, 32 - n},
                                  {24, 4, 0x2E000000u + 0x000101u * (128 - 4 * n)},
                                  {36, 2, sum >> 8},
                                  {40, 4, 256 - 8 * n},
                                  {44, 4, sum}};
    if (t == 31) grow.push_back({8, 1, 1});
    expect_effect(p, grow);
    call(0x801171CC, p);
  }
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  EXPECT_EQ(peek_s16(p + 36), 17);
  EXPECT_EQ(peek8(p + 8), 1u);
}

// The falling sprites' emitter retries on a full pool; it makes two and
// leaves its kind table; its particle falls through the frame list.
TEST_F(St00FxTest, FallEmitterRetriesOnAFullPool) {
  constexpr uint32_t kFrames = 0x8011CDA8;
  put_words(kFrames, {0x00220011, 0xFFFF0033});  // 0x11, 0x22, 0x33, end
  put_fields(kEmitter, {{8, 1, 0}, {9, 1, 0}, {13, 1, 0}, {15, 1, 1}});
  put_halves(kEmitter + 28, {-40, 50, 60});
  free_works = 0;
  expect_calls({kAlloc});
  expect_effect(kEmitter, {});  // a retry: the frame is not counted
  call(0x80117368, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 9), 0u);
  free_works = 64;
  for (uint32_t t = 0; t < 5; ++t) {
    // A particle on frames 0 and 4, its x and z jitter; after the fifth
    // frame the emitter leaves its kind table.
    expect_calls(t % 4 == 0 ? calls{kAlloc, kRand, kRand} : calls{});
    expect_effect(kEmitter, t < 4 ? std::vector<field_value>{{9, 1, t + 1}}
                                  : std::vector<field_value>{{8, 1, 1}, {9, 1, 5}, {13, 1, 1}});
    // The small one (+15 set) 24 below the emitter, x and z jittered by
    // rand 0 & 7 - 3, on the frame list's first u.
    if (t % 4 == 0) expect_effect(particle(made), fall(-40 - 3, 50 + 24, 60 - 3, 0x11, 24));
    call(0x80117368, kEmitter);
  }
  EXPECT_EQ(made, 2u);
  EXPECT_EQ(peek8(kEmitter + 8), 1u);
  EXPECT_EQ(peek8(kEmitter + 13), 1u);
  const uint32_t p = particle(0);
  EXPECT_EQ(peek_s16(p + 36), 24);
  EXPECT_EQ(peek8(p + 34), 0x11u);
  expect_calls({});
  expect_effect(p, {{10, 1, 2}, {30, 2, 74 + 6}, {34, 1, 0x22}});  // down 6, the next frame
  call(0x801174CC, p);
  EXPECT_EQ(peek8(p + 34), 0x22u);
  EXPECT_EQ(peek8(p + 8), 0u);
  EXPECT_EQ(peek_s16(p + 30), 74 + 6);
  expect_calls({});
  expect_effect(p, {{8, 1, 1}, {10, 1, 3}, {30, 2, 74 + 12}, {34, 1, 0x33}});
  call(0x801174CC, p);  // entry 2 is the last before the end
  EXPECT_EQ(peek8(p + 34), 0x33u);
  EXPECT_EQ(peek8(p + 8), 1u);
}

// The rows' burst: 24 particles across 768 units, a missing one skipped;
// the first row's z speed either way, the second's toward +z; a row
// particle steps through its keyframes.
TEST_F(St00FxTest, RowsBurstAndSpeeds) {
  constexpr uint32_t kKeys = 0x8011CDCC;
  // u 0x40, y +1, 2 frames, size +2; u 0x50, y -2, 3 frames; the end.
  put_words(kKeys, {0x02020140, 0x0003FE50, 0});
  put_halves(kEmitter + 28, {40, -30, 1000});
  free_works = 23;
  rands = {15, 15, 63, 7, 3};  // first particle: z +15, speed -8, x +63, size 36, frames 5
  expect_calls(burst(23));
  expect_burst(0, 1, 23, 40, -30, 1000, 0x40, 2);  // the 24th missing
  expect_effect(particle(0), row(40 + 768 + 63 - 1119, -30, 1000 + 15 - 71, -8, 0x40, 36, 5));
  call(0x80117740, kEmitter);
  EXPECT_EQ(made, 23u);
  const uint32_t p = particle(0);
  EXPECT_EQ(peek_s16(p + 32), 1000 + 15 - 71);
  EXPECT_EQ(int8_t(peek8(p + 14)), -8);
  EXPECT_EQ(peek_s16(p + 28), 40 + 768 + 63 - 1119);
  EXPECT_EQ(peek_s16(p + 36), 36);
  EXPECT_EQ(peek8(p + 9), 5u);
  EXPECT_EQ(peek8(p + 34), 0x40u);
  for (uint32_t n = 1; n < 23; ++n) {
    const int32_t speed = int8_t(peek8(particle(n) + 14));
    if (n < 12) {
      EXPECT_EQ(speed, 7);
    } else {
      EXPECT_EQ(speed, 8);
      EXPECT_EQ(peek_s16(particle(n) + 32), 1000 + 57);
    }
  }
  // The last row particle made is the 23rd: x at 64 * 22 - 1119 from the
  // emitter's.
  EXPECT_EQ(peek_s16(particle(22) + 28), 40 + 64 * 22 - 1119);

  poke8(p + 9, 2);
  // Each step: z by the speed -8, y by the keyframe's step, its u, the
  // frame count down, the size by its step; keyframe 0 (y +1, size +2)
  // ends after 2 frames, keyframe 1 (y -2) after 3, and the end of the
  // list moves the state on.
  const struct {
    int32_t dy;  // y from the emitter's -30
    uint32_t u, frames, key, size, state;
  } steps[] = {{1, 0x40, 1, 0, 38, 0},  {2, 0x40, 3, 1, 40, 0},  {0, 0x50, 2, 1, 40, 0},
               {-2, 0x50, 1, 1, 40, 0}, {-4, 0x50, 0, 2, 40, 1}};
  uint32_t step = 0;
  const auto expect_step = [&] {
    const auto& k = steps[step];
    expect_effect(p, {{8, 1, k.state}, {9, 1, k.frames}, {10, 1, k.key}, {30, 2, h(-30 + k.dy)},
                      {32, 2, 944 - 8 * (step + 1)}, {34, 1, k.u}, {36, 2, k.size}});
    ++step;
  };
  for (int t = 0; t < 2; ++t) {
    expect_calls({});
    expect_step();
    call(0x80117640, p);
  }
  EXPECT_EQ(peek8(p + 10), 1u);
  EXPECT_EQ(peek_s16(p + 36), 40);
  EXPECT_EQ(peek_s16(p + 30), -30 + 2);
  EXPECT_EQ(peek_s16(p + 32), 1000 + 15 - 71 - 16);
  for (int t = 0; t < 2; ++t) {
    expect_calls({});
    expect_step();
    call(0x80117640, p);
  }
  EXPECT_EQ(peek8(p + 34), 0x50u);
  EXPECT_EQ(peek8(p + 8), 0u);
  expect_calls({});
  expect_step();
  call(0x80117640, p);  // keyframe 2 ends the list
  EXPECT_EQ(peek_s16(p + 30), -30 + 2 - 6);
  EXPECT_EQ(peek8(p + 8), 1u);
}

// The rows' emitter by its own entry: a burst on its frames 0 and 4, its
// state and +13 counted on from frame 4 on, then it leaves.
TEST_F(St00FxTest, RowsEmitterBurstsOnItsFramesZeroAndFour) {
  put_words(0x8011CDCC, {0x02020140, 0});
  put_words(kEmitter + 28, {0x00640000 | uint16_t(-300), 2500});
  poke8(kEmitter + 8, 1);
  poke8(kEmitter + 9, 0);
  poke8(kEmitter + 13, 0x20);
  std::vector<uint32_t> made_by_frame, state, count13;
  for (int f = 0; f < 6; ++f) {
    expect_calls(f % 4 == 0 ? burst(24) : calls{});
    if (f % 4 == 0) expect_burst(made, 0, 24, -300, 100, 2500, 0x40, 2);
    // The frame counted; from frame 4 on the state and +13 step on.
    const uint32_t n = uint32_t(f);
    expect_effect(kEmitter, f > 3 ? std::vector<field_value>{{8, 1, n - 2}, {9, 1, n + 1}, {13, 1, 0x1D + n}}
                                  : std::vector<field_value>{{9, 1, n + 1}});
    call(0x801175C4, kEmitter);
    made_by_frame.push_back(made);
    state.push_back(peek8(kEmitter + 8));
    count13.push_back(peek8(kEmitter + 13));
  }
  EXPECT_EQ(made_by_frame, (std::vector<uint32_t>{24, 24, 24, 24, 48, 48}));
  EXPECT_EQ(state, (std::vector<uint32_t>{1, 1, 1, 1, 2, 3}));
  EXPECT_EQ(count13, (std::vector<uint32_t>{0x20, 0x20, 0x20, 0x20, 0x21, 0x22}));
  EXPECT_EQ(peek8(kEmitter + 9), 6u);
  // The first particle from the emitter at (-300, 100, 2500), no jitter.
  EXPECT_EQ((std::vector<int32_t>{peek_s16(particle(0) + 28), peek_s16(particle(0) + 30),
                                  peek_s16(particle(0) + 32)}),
            (std::vector<int32_t>{-300 + 768 - 1119, 100, 2500 - 71}));
}

// A stream emitter: 15 still puffs from its position with 0..3 jitter, then
// two moving puffs a frame for 15 frames at a rising speed, and it ends on
// frame 30 even with the pool full.
TEST_F(St00FxTest, StreamEmitterEndsOnTime) {
  // The class routine, and the emitter's own step at its entry.
  for (uint32_t entry : {0x80118AA0u, 0x80118960u}) {
    SCOPED_TRACE(entry);
    fill_pattern(kEmitter, 72);
    fill_pattern(kPool, 0x48 * 64);
    made = 0;
    free_works = 64;
    released.clear();
    put_words(kEmitter + 40, {0x00640000, 0x00C80000, 0x012C0000});  // (100, 200, 300)
    // Class 9, an emitter (+13 = 0) before its first frame, pitch 100 and
    // yaw 200.
    put_fields(kEmitter, {{2, 1, 9}, {8, 1, 0}, {9, 1, 0}, {13, 1, 0}, {14, 1, 0}, {56, 2, 100}, {58, 2, 200}});
    rands = {1, 1, 2, 3};
    // A puff: its u, then the jitter of x, y and z.
    const calls puff = calls{kAlloc} + times(4, {kRand});
    expect_calls(puff);
    // The first frame: started, speed 1.0, frame 1 counted; a still puff
    // of u 64 jittered by 1, 2 and 3.
    expect_effect(kEmitter, {{8, 1, 1}, {14, 1, 1}, {52, 4, 0x10000}});
    expect_effect(particle(0), puff_work(0, 64, 101, 202, 303, kEmitter, 100, 200));
    call(entry, kEmitter);
    EXPECT_EQ(peek32(kEmitter + 52), 0x10000u);
    const uint32_t p = particle(0);
    EXPECT_EQ(peek8(p + 34), 64u);
    EXPECT_EQ((std::vector<uint32_t>{peek32(p + 40), peek32(p + 44), peek32(p + 48)}),
              (std::vector<uint32_t>{101u << 16, 202u << 16, 303u << 16}));
    EXPECT_EQ(peek32(p + 60), kEmitter);
    for (uint32_t t = 2; t <= 15; ++t) {
      expect_calls(puff);
      // Frame t counted; the 15th turns it to moving puffs.
      expect_effect(kEmitter, t == 15 ? std::vector<field_value>{{9, 1, 1}, {14, 1, 15}}
                                      : std::vector<field_value>{{14, 1, t}});
      expect_effect(particle(made), puff_work(0, 32, 100, 200, 300, kEmitter, 100, 200));  // rand 0
      call(entry, kEmitter);
    }
    EXPECT_EQ(made, 15u);
    EXPECT_EQ(peek8(kEmitter + 9), 1u);
    free_works = 10;
    for (int t = 16, k = 0; t <= 30; ++t, k += 2) {
      // Two puffs a frame while the pool lasts (ten more), the release on
      // frame 30.
      calls frame = (k < 10 ? puff : calls{kAlloc}) + (k + 1 < 10 ? puff : calls{kAlloc});
      if (t == 30) frame.push_back({"func_80031988", {kEmitter}});
      expect_calls(frame);
      // Frame t counted, the speed 1.0 up (2.0 on frame 16).
      expect_effect(kEmitter, {{14, 1, uint32_t(t)}, {52, 4, uint32_t(t - 14) << 16}});
      for (int n = k; n < k + 2 && n < 10; ++n)  // moving puffs
        expect_effect(particle(made + uint32_t(n - k)), puff_work(1, 32, 100, 200, 300, kEmitter, 100, 200));
      call(entry, kEmitter);
    }
    EXPECT_EQ(made, 25u);
    EXPECT_EQ(peek32(kEmitter + 52), 16u << 16);
    EXPECT_EQ(released, std::vector<uint32_t>{kEmitter});
    EXPECT_EQ(peek8(particle(15) + 3), 1u);
  }
}

// A puff lives 30 frames: colour 0x202020 down to 0x030303 and size 6 up to
// 35, released on its 30th call; a moving puff takes its emitter's speed
// while that is a live class-9 emitter, afterwards the final 16.0.
TEST_F(St00FxTest, MovingPuffsOutliveTheirEmitter) {
  // The class routine, and the puff's own step at its entry.
  for (uint32_t entry : {0x80118AA0u, 0x80118814u}) {
    SCOPED_TRACE(entry);
    fill_pattern(kEmitter, 72);
    fill_pattern(kPool, 0x48 * 64);
    made = 0;
    released.clear();
    put_fields(kEmitter, {{0, 1, 1}, {2, 1, 9}, {13, 1, 0}, {52, 4, 0x30000}});  // a live emitter
    const uint32_t p = particle(0);
    poke16(kPool, 0);
    put_halves(kPool + 0x800, {5, 6, 0});  // the vector
    expect_calls(calls{kAlloc} + times(4, {kRand}));
    expect_effect(p, puff_work(1, 32, 5, 6, 0, kEmitter, 0, 0));
    call(0x80118648, kPool + 0x800, 0, 0, kEmitter, 1);  // the vector at a scratch address
    ASSERT_EQ(made, 1u);
    poke32(p + 48, 0);
    // The puff's k-th step: shown, its life down from 30, each colour
    // channel a step darker, the size up from 6, and z on by 3.0 (its
    // emitter's speed) on the first step and by 16.0 on the later ones;
    // x and y stay at 5 and 6 along +z.
    uint32_t k = 0;
    const auto expect_puff_step = [&] {
      ++k;
      const uint32_t z = 0x30000 + 0x100000 * (k - 1);
      expect_effect(p, {{0, 1, 3}, {14, 1, 30 - k}, {24, 4, 0x2E202020u - 0x10101u * k}, {28, 2, 5},
                        {30, 2, 6}, {32, 2, z >> 16}, {36, 2, 6 + k}, {48, 4, z}});
    };
    // A moving puff's frame: the turn by pitch 0 and yaw 0 (on a matrix in
    // its frame) applied to its emitter's speed.
    const calls moving{{"RotMatrixX", {0, any_word}},
                       {"RotMatrixY", {0, any_word}},
                       {"ApplyMatrixLV", {any_word, any_word, any_word}}};
    expect_calls(moving);
    expect_puff_step();
    call(entry, p);
    EXPECT_EQ(peek8(p) & 2, 2u);
    EXPECT_EQ(peek32(p + 48), 0x30000u);
    poke8(kEmitter, 0);  // released
    expect_calls(moving);
    expect_puff_step();
    call(entry, p);
    EXPECT_EQ(peek32(p + 48), 0x130000u);
    EXPECT_EQ(peek_s16(p + 32), 0x13);
    poke8(kEmitter, 1);
    poke8(kEmitter + 13, 1);  // reused as a puff
    expect_calls(moving);
    expect_puff_step();
    call(entry, p);
    EXPECT_EQ(peek32(p + 48), 0x230000u);
    for (int t = 3; t < 29; ++t) {
      expect_calls(moving);
      expect_puff_step();
      call(entry, p);
    }
    EXPECT_EQ(peek32(p + 24) & 0xFFFFFF, 0x030303u);
    EXPECT_EQ(peek_s16(p + 36), 35);
    EXPECT_TRUE(released.empty());
    expect_calls({{"func_80031988", {p}}});
    expect_effect(p, {{14, 1, 0}});  // the life's last frame: released, nothing drawn on
    call(entry, p);
    EXPECT_EQ(released, std::vector<uint32_t>{p});
    EXPECT_EQ(peek_s16(p + 36), 35);
  }
}

// The effect area's one-line rows: the common effects' dispatcher runs the
// routine of its table by +8 and returns its result; the releases free the
// work; the empty row does nothing.
TEST_F(St00FxTest, EffectAreaRows) {
  constexpr uint32_t kRoutine = 0x801F0000;
  poke8(kEmitter + 8, 3);
  poke32(0x8011CE60 + 12, kRoutine);
  by_address = [](const port_test::address_call&) { return 0x600Du; };
  expect_calls({{kRoutine, {kEmitter}}});
  EXPECT_EQ(call(0x80118AE0, kEmitter), 0x600Du);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  for (uint32_t release : {0x80116B5Cu, 0x80117B68u, 0x801172DCu, 0x80117538u, 0x80117720u}) {
    expect_calls({{"func_80031988", {kEmitter}}});
    call(release, kEmitter);
  }
  EXPECT_EQ(released, std::vector<uint32_t>(5, kEmitter));
  for (uint32_t empty : {0x80118518u, 0x801174BCu, 0x801171C4u, 0x801174C4u}) {
    import_calls.clear();
    address_calls.clear();
    call(empty, kEmitter);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
    EXPECT_EQ(peek8(kEmitter + 8), 3u);
  }
}

// The falling sprites' and the rows' dispatchers: a spawner (+13 = 0) runs
// its kind's routine by +3, a child its state's routine by +8; the routine's
// result is returned.
TEST_F(St00FxTest, SpawnerDispatchersByKindOrState) {
  struct dispatch_case {
    uint32_t entry, modes, kinds;
  };
  const dispatch_case cases[] = {{0x801172FC, 0x8011CD94, 0x8011CD9C},
                                 {0x80117558, 0x8011CDC4, 0x8011CDC0}};
  by_address = [](const port_test::address_call& c) { return c.address & 0xFF; };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(c.entry);
    fill_pattern(kEmitter, 72);
    poke8(kEmitter + 3, 1);
    poke8(kEmitter + 8, 1);
    poke32(c.kinds + 4, 0x801F0011);
    poke32(c.modes + 4, 0x801F0022);
    for (uint32_t child : {0u, 1u}) {
      poke8(kEmitter + 13, child);
      address_calls.clear();
      expect_calls({{child ? 0x801F0022u : 0x801F0011u, {kEmitter}}});
      EXPECT_EQ(call(c.entry, kEmitter), child ? 0x22u : 0x11u);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, child ? 0x801F0022u : 0x801F0011u);
      EXPECT_EQ(address_calls[0].args[0], kEmitter);
    }
    poke32(c.kinds + 4, 0);
    poke32(c.modes + 4, 0);
  }
}

// A puff-stream emitter at a point, aimed by pitch and yaw: class 9, alive,
// its position in 16.16; none when the pool is full.
TEST_F(St00FxTest, PuffStreamEmitterAtAPoint) {
  constexpr uint32_t kVec = 0x801EF000;
  put_halves(kVec, {-300, 45, 1234});
  fill_pattern(kPool, 72);
  expect_calls({kAlloc});
  // Alive, class 9, an emitter (+12 = 9, +13 = 0) at frame 0, its place
  // in 16.16, its pitch and yaw.
  expect_effect(particle(0), merged({handed_out(false),
                                     {{0, 1, 1}, {2, 1, 9}, {12, 1, 9}, {13, 1, 0}, {14, 1, 0},
                                      {40, 4, 0xFED40000}, {44, 4, 0x002D0000}, {48, 4, 0x04D20000},
                                      {56, 2, 592}, {58, 2, 2272}}}));
  call(0x8011877C, kVec, 592, 2272);
  ASSERT_EQ(made, 1u);
  const uint32_t w = particle(0);
  EXPECT_EQ(peek8(w), 1u);
  EXPECT_EQ(peek8(w + 2), 9u);
  EXPECT_EQ((std::vector<uint32_t>{peek8(w + 12), peek8(w + 13), peek8(w + 14)}),
            (std::vector<uint32_t>{9, 0, 0}));
  EXPECT_EQ((std::vector<uint32_t>{peek32(w + 40), peek32(w + 44), peek32(w + 48)}),
            (std::vector<uint32_t>{0xFED40000u, 0x002D0000u, 0x04D20000u}));
  EXPECT_EQ(peek16(w + 56), 592u);
  EXPECT_EQ(peek16(w + 58), 2272u);
  EXPECT_EQ(peek8(w + 1), pattern_at(1)) << "the rest of the work untouched";
  free_works = 0;
  expect_calls({kAlloc});
  call(0x8011877C, kVec, 592, 80);
  EXPECT_EQ(made, 1u);
}

}  // namespace st00_fx_test
