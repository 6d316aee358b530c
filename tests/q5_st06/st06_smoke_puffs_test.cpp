// The smoke emitters and their particles: bursts by count, the particles'
// set-up and draws in order, the puff's life and fade, the plume's climb
// and drift, the rise without a climb, a rise of life 0 and a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_smoke_puffs_test {

constexpr uint32_t kEmitter = 0x800A3B40;
constexpr uint32_t kParticle = kEmitter + 72;
constexpr uint32_t kClass = 0x80120C9C;
constexpr uint32_t kPuffEmit = 0x80120D08, kPuffStep = 0x80120E00, kCloudEmit = 0x80120F3C,
                   kPlumeEmit = 0x801211A0, kPlumeStep = 0x801212C8, kRiseEmit = 0x80121378,
                   kRiseStep = 0x801214A4;

class St06SmokePuffsTest : public st06_fixture::St06Test {
 protected:
  St06SmokePuffsTest() {
    record({"func_80031988"});
    answer_import("rand", [this](const port_test::import_call&) {
      ++draws;
      const uint32_t v = rands.empty() ? fallback : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      ++taken;
      if (!pool_free) return 0u;
      effect_allocated(kParticle);
      return kParticle;
    });
    // The emitter as its creator makes it: a fresh 72-byte work (mode and
    // counter 0), flags 1, class 11, a byte to pass on, at (100, 200, 300).
    as_allocated(kEmitter, false);
    poke8(kEmitter, 1);
    poke8(kEmitter + 2, 11);
    poke8(kEmitter + 12, 0x5A);
    poke16(kEmitter + 28, 100);
    poke16(kEmitter + 30, 200);
    poke16(kEmitter + 32, 300);
  }
  using calls = std::vector<port_test::expected_call>;
  static calls draws_of(int n) { return calls(n, {"rand"}); }
  // A particle as its emitter makes it: the 72-byte work as the pool
  // hands it out (class and subtype 0, run flags 3, the header words
  // cleared), then alive and visible, the emitter's class, kind and
  // passed-on byte, mode 1, its life and +15, at the emitter's place moved
  // by (dx, dy, dz), the sprite's texels, colour and parameters.
  std::vector<field_value> particle(int32_t life, uint32_t b15, int32_t dx, int32_t dy,
                                    int32_t dz, uint32_t p36) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                   {{0, 1, 3}, {2, 1, peek8(kEmitter + 2)}, {3, 1, peek8(kEmitter + 3)},
                    {12, 1, peek8(kEmitter + 12)}, {13, 1, 1}, {14, 1, uint8_t(life)},
                    {15, 1, b15}, {28, 2, uint16_t(peek_s16(kEmitter + 28) + dx)},
                    {30, 2, uint16_t(peek_s16(kEmitter + 30) + dy)},
                    {32, 2, uint16_t(peek_s16(kEmitter + 32) + dz)}, {34, 2, 32},
                    {20, 4, 0x3D48004E}, {24, 4, 0x2E404040}, {36, 2, p36}}});
  }
  // The next `n` draws the stand-in will give.
  std::vector<uint32_t> next_draws(size_t n) {
    std::vector<uint32_t> v;
    for (size_t k = 0; k < n; ++k) v.push_back(k < rands.size() ? rands[k] : fallback);
    return v;
  }
  // One frame of a puff (grow every 3rd life) or cloud (every 6th)
  // particle as the game plays it: released at life 0, else the size
  // byte grown, x and z drifting, y climbing, +36 on even lives, the life
  // counted and the grey 2 darker.
  void drift_step(uint32_t routine, uint32_t every) {
    const int32_t d = int8_t(peek8(kParticle + 14));
    if (d <= 0) {
      expect_calls({{"func_80031988", {kParticle}}});
      expect_effect(kParticle, {});
      call(routine, kParticle);
      return;
    }
    const std::vector<uint32_t> r = next_draws(3);
    std::vector<field_value> f;
    const int32_t size = int8_t(peek8(kParticle + 34));
    if (d % int32_t(every) == 0 && size >= 0) f.push_back({34, 1, uint8_t(size + 32)});
    f.push_back({28, 2, uint16_t(peek_s16(kParticle + 28) + int32_t(r[0] & 1))});
    f.push_back({32, 2, uint16_t(peek_s16(kParticle + 32) + int32_t(r[1] & 1))});
    f.push_back({30, 2, uint16_t(peek_s16(kParticle + 30) - int32_t(r[2] & 1) - 2 + (d & 1))});
    if (d % 2 == 0) f.push_back({36, 2, peek16(kParticle + 36) + 1u});
    f.push_back({14, 1, uint8_t(d - 1)});
    f.push_back({24, 4, peek32(kParticle + 24) - 0x020202});
    expect_calls(draws_of(3));
    expect_effect(kParticle, f);
    call(routine, kParticle);
  }
  std::deque<uint32_t> rands;
  uint32_t fallback = 0;
  int draws = 0, taken = 0;
  bool pool_free = true;
};

TEST_F(St06SmokePuffsTest, ClassRunsTheEmitterOrTheParticleOfTheKind) {
  poke32(0x8012B92C + 8, 0x8012F600);
  poke32(0x8012B93C + 8, 0x8012F700);
  poke8(kEmitter + 3, 2);
  expect_calls({{0x8012F600u, {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kClass, kEmitter);
  poke8(kEmitter + 13, 1);
  expect_calls({{0x8012F700u, {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kClass, kEmitter);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x8012F600, 0x8012F700}));
}

TEST_F(St06SmokePuffsTest, PuffBurstMakesAParticleEachFrameTheCountIsAMultipleOfFour) {
  fallback = 0;  // steps of 0: three frames at count 0
  for (int i = 0; i < 3; ++i) {
    // A particle, its size draw, then the step draw.
    expect_calls({{"func_80031618"}, {"rand"}, {"rand"}});
    expect_effect(kEmitter, {});
    expect_effect(kParticle, particle(8, 0, 0, 0, 0, 1));
    call(kPuffEmit, kEmitter);
  }
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(peek8(kParticle), 3u);
  EXPECT_EQ(peek8(kParticle + 2), 11u);
  EXPECT_EQ(peek8(kParticle + 12), 0x5Au);
  EXPECT_EQ(peek8(kParticle + 13), 1u);
  EXPECT_EQ(peek8(kParticle + 14), 8u);
  EXPECT_EQ(peek16(kParticle + 34), 32u);
  EXPECT_EQ(peek16(kParticle + 36), 1u);
  EXPECT_EQ(peek32(kParticle + 20), 0x3D48004Eu);
  EXPECT_EQ(peek32(kParticle + 24), 0x2E404040u);
  // Count 7 ends the emitter before anything else.
  poke8(kEmitter + 9, 7);
  draws = 0;
  expect_calls({{"func_80031988", {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kPuffEmit, kEmitter);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kEmitter});
  EXPECT_EQ(draws, 0);
}

TEST_F(St06SmokePuffsTest, CloudDrawsScatterZXYThenSizeThenStep) {
  rands = {1, 2, 3, 1, 3};
  // The particle, its z, x, y scatter and size, then the step (3).
  expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}});
  expect_effect(kEmitter, {{9, 1, 3}});
  expect_effect(kParticle, particle(16, 0, 2, 3, 1, 3));
  call(kCloudEmit, kEmitter);
  EXPECT_EQ(peek_s16(kParticle + 32), 301);
  EXPECT_EQ(peek_s16(kParticle + 28), 102);
  EXPECT_EQ(peek_s16(kParticle + 30), 203);
  EXPECT_EQ(peek16(kParticle + 36), 3u);
  EXPECT_EQ(peek8(kEmitter + 9), 3u);
  EXPECT_EQ(peek8(kParticle + 14), 16u);
  // A full pool: no particle, the count still moves.
  pool_free = false;
  poke8(kEmitter + 9, 16);
  rands = {2};
  poke8(kParticle + 14, 99);
  expect_calls({{"func_80031618"}, {"rand"}});
  expect_effect(kEmitter, {{9, 1, 18}});
  call(kCloudEmit, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 9), 18u);
  EXPECT_EQ(peek8(kParticle + 14), 99u);
}

TEST_F(St06SmokePuffsTest, PuffLivesEightFramesAndEnds16Darker) {
  poke8(kParticle + 14, 8);
  poke32(kParticle + 24, 0x2E404040);
  poke16(kParticle + 34, 32);
  poke16(kParticle + 30, 0);
  fallback = 1;
  for (int i = 0; i < 8; ++i) drift_step(kPuffStep, 3);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  EXPECT_EQ(peek32(kParticle + 24), 0x2E303030u);
  EXPECT_EQ(peek16(kParticle + 34), 96u);  // grown at lives 6 and 3
  drift_step(kPuffStep, 3);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kParticle});
}

// Puff and cloud over eight frames from (100, -50, 300): x and z drift by
// the draws, y climbs 2 to 3 a frame, +36 grows on even lives; the puff
// grows its size byte every third life, the cloud every sixth.
TEST_F(St06SmokePuffsTest, PuffAndCloudDriftClimbAndGrowAtTheirPace) {
  const struct {
    uint32_t step, size;
  } cases[] = {{kPuffStep, 96}, {0x80121060, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    import_calls.clear();
    // A particle as the allocator hands it out and its emitter makes it,
    // over what the slot held: alive and shown, the emitter's class, mode 1,
    // life 8, its sprite and colour, its size bytes, off the origin.
    effect_slot_free(kParticle);
    effect_allocated(kParticle);
    poke8(kParticle, 3);
    poke8(kParticle + 2, 11);
    poke8(kParticle + 12, 0x5A);
    poke8(kParticle + 13, 1);
    poke8(kParticle + 14, 8);
    poke8(kParticle + 15, 0);
    put_svector(kParticle + 28, 100, -50, 300);
    poke8(kParticle + 34, 32);
    poke16(kParticle + 36, 40);
    put_words(kParticle + 20, {0x3D48004E, 0x2E404040});
    const uint32_t held35 = peek8(kParticle + 35);
    // x and z take 1, y 0 on alternate draws.
    rands = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0};
    std::vector<uint32_t> sizes;
    for (int i = 0; i < 8; ++i) {
      drift_step(c.step, c.step == kPuffStep ? 3 : 6);
      sizes.push_back(peek16(kParticle + 36));
    }
    // The second size grows on the even lives 8, 6, 4 and 2.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{41, 41, 42, 42, 43, 43, 44, 44}));
    expect_svector(kParticle + 28, 108, -62, 308);
    EXPECT_EQ(peek8(kParticle + 34), c.size);
    EXPECT_EQ(peek16(kParticle + 36), 44u);
    EXPECT_EQ(peek8(kParticle + 14), 0u);
    EXPECT_EQ(peek32(kParticle + 24), 0x2E303030u);
    EXPECT_EQ(peek8(kParticle + 35), held35);
    EXPECT_TRUE(calls_of("func_80031988").empty());
    drift_step(c.step, c.step == kPuffStep ? 3 : 6);
    EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kParticle});
  }
}

TEST_F(St06SmokePuffsTest, PlumeParticleClimbs10To17AndDriftsBack) {
  struct row {
    uint32_t r;
    int16_t climb, drift;
  };
  for (const row c : {row{0, 10, 0}, row{7, 17, 7}, row{0xFF, 17, 7}}) {
    SCOPED_TRACE(c.r);
    poke8(kParticle + 14, 20);
    poke16(kParticle + 28, 0);
    poke16(kParticle + 30, 0);
    poke16(kParticle + 32, 0);
    poke16(kParticle + 36, 220);
    poke32(kParticle + 24, 0x2E404040);
    rands = {c.r, c.r, c.r};
    expect_calls(draws_of(3));
    expect_effect(kParticle, {{28, 2, uint16_t(-c.drift)}, {32, 2, uint16_t(-c.drift)},
                              {14, 1, 19}, {36, 2, 222}, {24, 4, 0x2E3F3F3F},
                              {30, 2, uint16_t(-c.climb)}});
    call(kPlumeStep, kParticle);
    EXPECT_EQ(peek_s16(kParticle + 30), -c.climb);
    EXPECT_EQ(peek_s16(kParticle + 28), -c.drift);
    EXPECT_EQ(peek_s16(kParticle + 32), -c.drift);
    EXPECT_EQ(peek16(kParticle + 36), 222u);
    EXPECT_EQ(peek32(kParticle + 24), 0x2E3F3F3Fu);
    EXPECT_EQ(peek8(kParticle + 14), 19u);
  }
  // The plume emitter waits for its switch and never ends by count.
  poke8(kEmitter + 9, 200);
  poke8(kEmitter + 15, 0);
  expect_calls({});
  expect_effect(kEmitter, {});
  call(kPlumeEmit, kEmitter);
  EXPECT_EQ(taken, 0);
  poke8(kEmitter + 15, 1);
  rands = {5, 3, 4, 10, 0};
  // The particle: its life, x and z scatter, size; then a step of 0.
  expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}});
  expect_effect(kEmitter, {});
  expect_effect(kParticle, particle(64 - 5, 1, -3, 0, -4, 220 + 10));
  call(kPlumeEmit, kEmitter);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(peek8(kParticle + 14), 59u);
  EXPECT_EQ(peek_s16(kParticle + 28), 97);
  EXPECT_EQ(peek_s16(kParticle + 32), 296);
  EXPECT_EQ(peek16(kParticle + 36), 230u);
  EXPECT_EQ(peek8(kParticle + 15), 1u);
}

TEST_F(St06SmokePuffsTest, RiseWithoutClimbAndWithLifeZero) {
  poke8(kParticle + 14, 5);
  poke8(kParticle + 15, 0);
  poke16(kParticle + 30, 50);
  rands = {0, 0, 3};
  // x and z stay (draws 0), the life and grey counted, +36 on by 2, the
  // climb +15 (0) and the draw's 3.
  expect_calls(draws_of(3));
  expect_effect(kParticle, {{14, 1, 4}, {36, 2, peek16(kParticle + 36) + 2u},
                            {24, 4, peek32(kParticle + 24) - 0x010101}, {30, 2, 47}});
  call(kRiseStep, kParticle);
  EXPECT_EQ(peek_s16(kParticle + 30), 47);
  poke8(kParticle + 15, 12);
  rands = {0, 0, 0};
  expect_calls(draws_of(3));
  expect_effect(kParticle, {{14, 1, 3}, {36, 2, peek16(kParticle + 36) + 2u},
                            {24, 4, peek32(kParticle + 24) - 0x010101}, {30, 2, 35}});
  call(kRiseStep, kParticle);
  EXPECT_EQ(peek_s16(kParticle + 30), 35);

  // Base life 0: the particle's life is 0 or below and it ends at once.
  poke8(kEmitter + 14, 0);
  poke8(kEmitter + 15, 12);
  rands = {6, 0, 0, 0, 0};
  expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}});
  expect_effect(kEmitter, {});
  expect_effect(kParticle, particle(0 - 6, 12, 0, 0, 0, 0xA0));
  call(kRiseEmit, kEmitter);
  EXPECT_EQ(int8_t(peek8(kParticle + 14)), -6);
  EXPECT_EQ(peek16(kParticle + 36), 0xA0u);
  EXPECT_EQ(peek8(kParticle + 15), 12u);
  expect_calls({{"func_80031988", {kParticle}}});
  expect_effect(kParticle, {});
  call(kRiseStep, kParticle);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kParticle});
}

}  // namespace st06_smoke_puffs_test
