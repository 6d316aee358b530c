// Stage 17's boss attacks: the side volley's six shots over 193 frames,
// broken parts that never fire, a defeated boss that ends the attack at
// once, the homing volley's row of four, the bob, full pools and the
// outcome that picks the next flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_volley_test {

using port_test::expected_call;

constexpr uint32_t kVolley = 0x8010D6EC, kHoming = 0x8010D908, kOutcome = 0x8010ECD4,
                   kShotFire = 0x8010EE0C;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
constexpr uint32_t E = 960;  // the extension's fields, from the work's start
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
    // The allocators hand out their works as they do in the game.
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (!shot_pool) return 0u;
      const uint32_t w = kShots + 268 * shots_given++;
      as_allocated(w, true);
      return w;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (puff_pool != 0) as_allocated(puff_pool, false);
      return puff_pool;
    });
    // The boss over what its record held (the pattern), in the fight: in
    // use, at rest, its fight flags and the phase's counters clear, no
    // shot or effect held, no announcement pending; every part intact.
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 8, 1);
    put_halves(kWork + 68, {0, 0, 0, 0, 0, 0, 0});
    put_words(kExt, {0, 0, 0});
    put_halves(kExt + 20, {0, 0, 0, 0, 0});
    fill(kExt + 316, 12, 0);  // the announcement words as the start-up clears them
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
  using field_value = port_test::GameTest::field_value;
  static constexpr const char* kRunReason = "a run of frames whose single frames the frame rows state";
};

// Phase 7 fires from parts 6, 7, 8 at frames 20/116, 40/136, 60/156 with a
// muzzle puff and sound each, asks for announcement 2 and ends in frame
// 193 with its outcome.
TEST_F(St17BossVolleyTest, SideVolleyFiresSixShotsIn193Frames) {
  calls_not_stated(kRunReason);
  effects_not_stated(kRunReason);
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
  calls_not_stated(kRunReason);
  effects_not_stated(kRunReason);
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
    poke16(kExt + 24, 77);
    poke32(kExt + 324, 5);
    // The entry counted, the counter and base height set, the phase done;
    // no shot, no bob.
    std::vector<field_value> fields = {{E + c.counter, 1, 1}, {E + 24, 2, 0}, {E + 28, 2, uint32_t(-832) & 0xFFFF},
                                       {E + 20, 2, 0x43}};
    if (c.routine == kVolley) fields.push_back({E + 324, 4, 0});
    expect_calls({});
    expect_effect(kWork, fields);
    call(c.routine, kWork, kExt);
    EXPECT_EQ(shots_given, 0u);
  }
  calls_not_stated(kRunReason);
  effects_not_stated(kRunReason);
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
  calls_not_stated(kRunReason);
  effects_not_stated(kRunReason);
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
  calls_not_stated(kRunReason);
  effects_not_stated(kRunReason);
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
  expect_calls({{"func_80031518"}});
  expect_effect(kWork, {});
  call(kShotFire, kWork, kExt, 0);
  shot_pool = true;
  puff_pool = 0;
  fill_pattern(kShots, 268);
  expect_calls({{"func_80031518"}, {"func_80031618"}, {"Sound_call2", {418, kShots + 20}}});
  expect_effect(kWork, {{E + 324, 4, 1}});
  // Phase 8, slot 2: part 5, towards -x; subtype and kind from 0x0123.
  expect_effect(kShots, merged({handed_out(true), {{0, 1, 1},
                         {2, 1, 7},
                         {3, 1, 1},
                         {4, 1, 0},
                         {12, 1, 0},
                         {13, 1, 0},
                         {14, 1, 1},
                         {15, 1, 0x5A},
                         {20, 2, 500},
                         {22, 2, uint32_t(-50) & 0xFFFF},
                         {24, 2, 7},
                         {26, 2, 0},
                         {28, 4, 500u << 16},
                         {32, 4, uint32_t(-50) << 16},
                         {36, 4, 7u << 16}}}));
  call(kShotFire, kWork, kExt, 2);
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
    expect_calls({});
    expect_effect(kWork, {{E + 20, 2, 0x0002u | c.bits}});
    call(kOutcome, kWork, kExt);
  }
}

// One frame of a side volley (phase 7: parts 6..8 towards +x; phase 8:
// parts 3..5 towards -x) from the boss at y -800 over its base -832, the
// frame's random word 0x0175 (subtype 1, kind 23 % 3 = 2) and entries 1,
// 1, 1. The first frame clears the count, counts the entry and takes the
// base from the boss (a defeated boss ends there); the counter then runs
// to 192, firing slot 0, 1, 2 at 20/116, 40/136, 60/156 from an intact
// part; the frame that reaches 192 asks for announcement 2 when a shot
// went and the request is not yet made; at 192 the outcome (phase 7: #9 >=
// #8 with bits 5..7 not all 0: 0x11); the bob on the counter's low six
// bits, where a defeated boss ends the phase. Each row: phase, step,
// counter, flags, shots fired, requests, the part's state; the part that
// fires (0: none), counter, flags, shots and requests after.
TEST_F(St17BossVolleyTest, EachVolleyFrameCountsFiresAndBobs) {
  const struct {
    const char* what;
    uint32_t phase, step;
    int n;
    uint32_t flags;
    int fired;
    uint32_t requests, state, part;
    int n_after;
    uint32_t flags_after;
    int fired_after;
    uint32_t requests_after;
  } cases[] = {
      {"first frame", 7, 0, 77, 0, 5, 0, 0xFF, 0, 1, 0, 0, 0},
      {"first frame, phase 8, defeated", 8, 0, 77, 0x40, 5, 0, 0xFF, 0, 0, 0x41, 0, 0},
      {"slot 0 fires", 7, 1, 20, 0, 1, 0, 0xFF, 6, 21, 0, 2, 0},
      {"slot 2 fires, phase 8", 8, 1, 156, 0, 1, 0, 0xFF, 5, 157, 0, 2, 0},
      {"slot 1 broken, phase 8", 8, 1, 40, 0, 1, 0, 0x20, 0, 41, 0, 1, 0},
      {"no fire", 7, 1, 50, 0, 1, 0, 0xFF, 0, 51, 0, 1, 0},
      {"192 with shots", 7, 1, 191, 0, 2, 0x10, 0xFF, 0, 192, 0, 2, 0x14},
      {"192 without shots", 7, 1, 191, 0, 0, 0x10, 0xFF, 0, 192, 0, 0, 0x10},
      {"192, already asked", 7, 1, 191, 0, 2, 0x04, 0xFF, 0, 192, 0, 2, 0x04},
      {"the outcome", 7, 1, 192, 0, 2, 0x04, 0xFF, 0, 0, 0x11, 2, 0x04},
      {"defeated at a bob boundary", 7, 1, 63, 0x40, 2, 0, 0xFF, 0, 0, 0x41, 2, 0},
      {"defeated within a bob", 7, 1, 64, 0x40, 2, 0, 0xFF, 0, 65, 0x40, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shots_given = 0;
    fill_pattern(kShots, 268);
    fill_pattern(kPuff, 72);
    poke8(kWork + 9, c.phase);
    poke8(kWork + 10, c.step);
    poke16(kWork + 22, uint16_t(-800));
    poke16(kExt + 20, c.flags);
    poke16(kExt + 22, 0x0175);
    poke16(kExt + 24, uint16_t(c.n));
    poke16(kExt + 28, uint16_t(-832));
    put_fields(kExt + 316, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {4, 1, c.requests}});
    poke32(kExt + 324, uint32_t(c.fired));
    fill(kExt + 304, 12, 0xFF);
    poke8(kExt + 304 + (c.phase == 8 ? 4 : 7), c.state);  // slot 1's part
    std::vector<expected_call> calls;
    if (c.part) {
      calls = {{"func_80031518"}, {"func_80031618"}, {"Sound_call2", {418, kShots + 20}}};
      const int x = 100 * int(c.part);
      expect_effect(kShots, merged({handed_out(true), {{0, 1, 1},
                             {2, 1, 7},
                             {3, 1, 1},
                             {4, 1, 0},
                             {12, 1, c.phase == 7 ? 1u : 0u},
                             {13, 1, 2},
                             {14, 1, 1},
                             {15, 1, 0x5A},
                             {20, 2, uint32_t(x)},
                             {22, 2, uint32_t(-50) & 0xFFFF},
                             {24, 2, 7},
                             {26, 2, 0},
                             {28, 4, uint32_t(x) << 16},
                             {32, 4, uint32_t(-50) << 16},
                             {36, 4, 7u << 16}}}));
      // The muzzle puff: class 20 at the shot.
      expect_effect(kPuff, merged({handed_out(false), {{0, 1, 1}, {2, 2, 20}, {4, 1, 0}, {28, 2, uint32_t(x)},
                            {30, 2, uint32_t(-50) & 0xFFFF}, {32, 2, 7}}}));
    }
    const bool first = c.step == 0;
    const int base = first ? -800 : -832;
    std::vector<field_value> fields = {{E + 24, 2, uint32_t(c.n_after)},
                                       {E + 20, 2, c.flags_after},
                                       {E + 320, 1, c.requests_after},
                                       {E + 324, 4, uint32_t(c.fired_after)}};
    if (first) {
      fields.push_back({E + 28, 2, uint32_t(base) & 0xFFFF});
      fields.push_back({E + 316 + (c.phase - 7), 1, 2});
    }
    if (!(first && (c.flags & 0x40))) {
      // The bob: sine[k] >> 6 is k in this table.
      const int y = base + (c.n_after & 63);
      fields.push_back({22, 2, uint32_t(y) & 0xFFFF});
      fields.push_back({32, 4, uint32_t(y) << 16});
      if (first) fields.push_back({10, 1, 1});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kVolley, kWork, kExt);
  }
}

// One frame of the homing volley, the boss at (1000, -800, 1536) over its
// base -832, the spawn offset (-300, -100, 500), the random word 0x0175
// (kind (0x175 >> 2) & 1 = 1) and entries 1, 1, 1: the first frame counts
// the entry and takes the base (a defeated boss ends there); shot n / 24
// at every 24th frame below 192, in rows of four 200 apart at the boss's
// place before its bob; at 256 the outcome (phase 9: #8 >= #7 with bits
// 5..7 not all 0: 0x09); the bob as the volley's. Each row: step, counter,
// flags; the shot fired (-1: none), counter and flags after.
TEST_F(St17BossVolleyTest, EachHomingVolleyFrameFiresOnItsBeat) {
  put_halves(kHomingOffset, {-300, -100, 500});
  const struct {
    const char* what;
    uint32_t step;
    int n;
    uint32_t flags;
    int shot, n_after;
    uint32_t flags_after;
  } cases[] = {
      {"first frame fires shot 0", 0, 77, 0, 0, 1, 0},
      {"first frame, defeated", 0, 77, 0x40, -1, 0, 0x41},
      {"frame 24", 1, 24, 0, 1, 25, 0},
      {"frame 25", 1, 25, 0, -1, 26, 0},
      {"frame 168", 1, 168, 0, 7, 169, 0},
      {"frame 192", 1, 192, 0, -1, 193, 0},
      {"frame 256", 1, 256, 0, -1, 0, 0x09},
      {"defeated at a bob boundary", 1, 255, 0x40, -1, 0, 0x41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shots_given = 0;
    fill_pattern(kShots, 268);
    poke8(kWork + 9, 9);
    poke8(kWork + 10, c.step);
    put_halves(kWork + 20, {1000, -800, 1536});
    poke16(kExt + 20, c.flags);
    poke16(kExt + 22, 0x0175);
    poke16(kExt + 24, uint16_t(c.n));
    poke16(kExt + 28, uint16_t(-832));
    put_fields(kExt + 316, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}});
    std::vector<expected_call> calls;
    if (c.shot >= 0) {
      calls = {{"func_80031518"}, {"Sound_call2", {417, kShots + 20}}};
      expect_effect(kShots, merged({handed_out(true), {{0, 1, 1},
                             {2, 2, 0x0207},
                             {12, 1, uint32_t(c.shot)},
                             {13, 1, 1},
                             {14, 1, 1},
                             {15, 1, 0x5A},
                             {20, 2, uint32_t(700 + 200 * (c.shot % 4))},
                             {22, 2, uint32_t(-900) & 0xFFFF},
                             {24, 2, 2036},
                             {204, 4, 0x800B5558}}}));
    }
    const bool first = c.step == 0;
    const int base = first ? -800 : -832;
    std::vector<field_value> fields = {{E + 24, 2, uint32_t(c.n_after)}, {E + 20, 2, c.flags_after}};
    if (first) {
      fields.push_back({E + 28, 2, uint32_t(base) & 0xFFFF});
      fields.push_back({E + 318, 1, 2});
    }
    if (!(first && (c.flags & 0x40))) {
      const int y = base + (c.n_after & 63);
      fields.push_back({22, 2, uint32_t(y) & 0xFFFF});
      fields.push_back({32, 4, uint32_t(y) << 16});
      if (first) fields.push_back({10, 1, 1});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kHoming, kWork, kExt);
  }
}

}  // namespace st17_boss_volley_test
