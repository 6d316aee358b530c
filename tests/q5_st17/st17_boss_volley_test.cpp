// Stage 17's boss attacks: the side volley's six shots over 193 frames,
// broken parts that never fire, a defeated boss that ends the attack at
// once, the homing volley's row of four, the bob, full pools and the
// outcome that picks the next flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_volley_test {

constexpr uint32_t kVolley = 0x8010D6EC, kHoming = 0x8010D908, kOutcome = 0x8010ECD4,
                   kShotFire = 0x8010EE0C;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
constexpr uint32_t kShots = 0x8009C000;  // 268 bytes apart
constexpr uint32_t kPuff = 0x800A3B40;
constexpr uint32_t kSine = 0x800BBCF8;
constexpr uint32_t kHomingOffset = 0x8011BEC0;

class St17BossVolleyTest : public st17_fixture::St17Test {
 protected:
  St17BossVolleyTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
    // The shots: 268-byte works outside the pools, 268 bytes apart.
    for (uint32_t k = 0; k < 8; ++k) declare_work(kShots + 268 * k, 268);
    record({"Sound_call2"});
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (!shot_pool) return 0u;
      return kShots + 268 * shots_given++;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) { return puff_pool; });
    fill(kWork, 1444, 0);
    fill(kExt + 304, 12, 0xFF);
    for (uint32_t p = 0; p < 16; ++p) put_halves(kExt + 32 + 8 * p, {100 * int(p), -50, 7, 0});
    for (uint32_t k = 0; k < 64; ++k) poke16(kSine + 2 * k, uint16_t(k * 64));
    put_halves(kWork + 20, {1000, -832, 1536});
    poke8(kExt + 30, 0x5A);
    poke16(kExt + 22, 0x0123);
  }
  uint32_t frames_until_done(uint32_t routine, uint32_t limit) {
    uint32_t n = 0;
    while ((peek16(kExt + 20) & 1) == 0 && n < limit) {
      call(routine, kWork, kExt);
      ++n;
      if (n == 192) request_at_192 = peek8(kExt + 320);
    }
    return n;
  }
  bool shot_pool = true;
  uint32_t shots_given = 0;
  uint32_t puff_pool = kPuff;
  uint32_t request_at_192 = 0;
};

// Phase 7 fires from parts 6, 7, 8 at frames 20/116, 40/136, 60/156 with a
// muzzle puff and sound each, asks for announcement 2 and ends in frame
// 193 with its outcome.
TEST_F(St17BossVolleyTest, SideVolleyFiresSixShotsIn193Frames) {
  poke8(kWork + 9, 7);
  EXPECT_EQ(frames_until_done(kVolley, 400), 193u);
  EXPECT_EQ(shots_given, 6u);
  EXPECT_EQ(peek_s32(kExt + 324), 6);
  EXPECT_EQ(peek8(kExt + 316), 1u);
  EXPECT_EQ(request_at_192 & 4, 4u);
  EXPECT_NE(peek16(kExt + 20) & 0x38, 0u);
  const uint32_t parts[] = {6, 7, 8, 6, 7, 8};
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const uint32_t s = kShots + 268 * i;
    EXPECT_EQ(peek8(s), 1u);
    EXPECT_EQ(peek16(s + 2), 0x0107u) << "subtype from the random word's bit 0";
    EXPECT_EQ(peek8(s + 12), 1u);
    EXPECT_EQ(peek8(s + 13), 0u) << "(0x123 >> 4) % 3";
    EXPECT_EQ(peek8(s + 14), 1u);
    EXPECT_EQ(peek8(s + 15), 0x5Au);
    EXPECT_EQ(peek_s16(s + 20), 100 * int(parts[i]));
    EXPECT_EQ(peek32(s + 28), uint32_t(100 * parts[i]) << 16);
  }
  EXPECT_EQ(peek16(kPuff + 2), 20u);
  EXPECT_EQ(peek_s16(kPuff + 28), 800);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>(6, 418));
}

// Broken parts never fire: the volley still takes 193 frames, counts no
// shot and asks for no announcement; phase 8 fires from parts 3..5.
TEST_F(St17BossVolleyTest, BrokenPartsNeverFire) {
  const struct {
    uint32_t phase, broken_from;
  } cases[] = {{7, 6}, {8, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    fill(kExt + 304, 12, 0xFF);
    for (uint32_t p = c.broken_from; p < c.broken_from + 3; ++p) poke8(kExt + 304 + p, 0x20);
    poke8(kWork + 9, uint8_t(c.phase));
    poke8(kWork + 10, 0);
    poke16(kExt + 20, 0);
    poke8(kExt + 320, 0);
    import_calls.clear();
    EXPECT_EQ(frames_until_done(kVolley, 400), 193u);
    EXPECT_TRUE(calls_of("func_80031518").empty());
    EXPECT_EQ(peek_s32(kExt + 324), 0);
    EXPECT_EQ(peek8(kExt + 320), 0u);
  }
  EXPECT_EQ(peek8(kExt + 317), 1u);
}

// A boss defeated before the attack counts the entry and ends the phase in
// its first frame with no shot and no outcome; one defeated during the
// attack ends it at the next bob boundary.
TEST_F(St17BossVolleyTest, DefeatedBossEndsTheAttack) {
  const struct {
    uint32_t routine, phase, counter;
  } cases[] = {{kVolley, 7, 316}, {kVolley, 8, 317}, {kHoming, 9, 318}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    poke8(kWork + 9, uint8_t(c.phase));
    poke8(kWork + 10, 0);
    poke16(kExt + 20, 0x42);
    call(c.routine, kWork, kExt);
    EXPECT_EQ(peek16(kExt + 20), 0x43u);
    EXPECT_EQ(peek8(kExt + c.counter), 1u);
    EXPECT_EQ(shots_given, 0u);
  }
  poke8(kWork + 9, 9);
  poke8(kWork + 10, 1);
  poke16(kExt + 24, 60);
  poke16(kExt + 20, 0x40);
  EXPECT_EQ(frames_until_done(kHoming, 100), 4u);
  EXPECT_EQ(peek_s16(kExt + 24), 0);
  EXPECT_EQ(peek16(kExt + 20), 0x41u);
}

// The homing volley: eight shots at frames 0, 24, ..., 168 in two rows of
// four 200 apart at the spawn offset, aimed at the player's target point;
// 257 frames.
TEST_F(St17BossVolleyTest, HomingVolleyRowsOfFour) {
  put_halves(kHomingOffset, {-300, -100, 500});
  poke8(kWork + 9, 9);
  EXPECT_EQ(frames_until_done(kHoming, 400), 257u);
  ASSERT_EQ(shots_given, 8u);
  for (uint32_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    const uint32_t s = kShots + 268 * n;
    EXPECT_EQ(peek8(s + 12), n);
    EXPECT_EQ(peek16(s + 2), 0x0207u);
    EXPECT_EQ(peek8(s + 13), 0u) << "(0x123 >> 2) & 1";
    EXPECT_EQ(peek32(s + 204), 0x800B5558u);
    EXPECT_EQ(peek_s16(s + 20), 700 + 200 * int(n % 4));
    EXPECT_EQ(peek_s16(s + 22), -932 + int((24 * n) & 63)) << "from the bobbing boss";
    EXPECT_EQ(peek_s16(s + 24), 2036);
  }
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>(8, 417));
  EXPECT_EQ(peek8(kExt + 318), 1u);
}

// The bob: y = base + (sine[counter & 63] >> 6), restarting with the
// counter.
TEST_F(St17BossVolleyTest, BobFollowsTheCounterLowSixBits) {
  poke8(kWork + 9, 9);
  shot_pool = false;
  const struct {
    uint32_t frames;
    int y;
  } cases[] = {{1, -831}, {10, -822}, {63, -769}, {64, -832}, {65, -831}};
  uint32_t done = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    for (; done < c.frames; ++done) call(kHoming, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(c.y) << 16);
  }
  EXPECT_EQ(peek_s16(kExt + 28), -832);
}

// Full pools: no shot means no sound and no count; no puff still fires.
TEST_F(St17BossVolleyTest, FullPoolsSkipTheShotOrThePuff) {
  poke8(kWork + 9, 8);
  shot_pool = false;
  call(kShotFire, kWork, kExt, 0);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  EXPECT_EQ(peek_s32(kExt + 324), 0);
  shot_pool = true;
  puff_pool = 0;
  call(kShotFire, kWork, kExt, 2);
  EXPECT_EQ(peek_s32(kExt + 324), 1);
  EXPECT_EQ(peek_s16(kShots + 20), 500) << "phase 8, slot 2: part 5";
  EXPECT_EQ(peek8(kShots + 12), 0u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{418});
}

// The outcome: the attack entered less often comes next unless bits 5..7
// of the random word are all 0.
TEST_F(St17BossVolleyTest, OutcomeFavoursTheAttackEnteredLessOften) {
  const struct {
    uint32_t phase, n7, n8, n9, random, bits;
  } cases[] = {
      {9, 1, 2, 1, 0x0020, 0x09}, {9, 1, 2, 1, 0x0000, 0x11}, {9, 2, 1, 1, 0x0020, 0x11},
      {9, 2, 1, 1, 0x001F, 0x09}, {8, 1, 1, 2, 0x00E0, 0x09}, {8, 2, 1, 1, 0x0020, 0x21},
      {8, 1, 1, 1, 0x0000, 0x21}, {7, 1, 1, 2, 0x0040, 0x11}, {7, 1, 2, 1, 0x0040, 0x21},
      {7, 1, 1, 1, 0x0000, 0x21}, {6, 1, 1, 1, 0x0000, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << std::hex << c.random);
    poke8(kWork + 9, uint8_t(c.phase));
    poke8(kExt + 316, uint8_t(c.n7));
    poke8(kExt + 317, uint8_t(c.n8));
    poke8(kExt + 318, uint8_t(c.n9));
    poke16(kExt + 22, uint16_t(c.random));
    poke16(kExt + 20, 0x0002);
    call(kOutcome, kWork, kExt);
    EXPECT_EQ(peek16(kExt + 20), 0x0002u | c.bits);
  }
}

}  // namespace st17_boss_volley_test
