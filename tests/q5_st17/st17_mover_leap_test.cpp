// Stage 17's circling flyer, second share: the leap's turn and hover, its
// spark pairs, the dying that waits for a running music fade, and the
// explosions that keep the emitters under their parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_mover_leap_test {

constexpr uint32_t kStep1 = 0x8010B190, kStep3 = 0x8010B290, kStep4 = 0x8010B300;
constexpr uint32_t kDying = 0x8010B458, kWreck = 0x8010BEF0;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kBob = 0x8011BD38;
constexpr uint32_t kSparkHeights = 0x8011BD94, kSparkRises = 0x8011BDAC;
constexpr uint32_t kAnchors = 0x8011BCC8;
constexpr uint32_t kFadeByte = 0x80098788;
constexpr uint32_t kSparks = 0x8009C000;
constexpr uint32_t kEmitter = 0x800A3B40;

class St17MoverLeapTest : public st17_fixture::St17Test {
 protected:
  St17MoverLeapTest() {
    declare_work(kWork, 1444);  // a 1444-byte work, outside the pools
    // The sparks: 268-byte works outside the pools, 268 bytes apart.
    for (uint32_t k = 0; k < 8; ++k) declare_work(kSparks + 268 * k, 268);
    record({"func_8002FEA4", "Sound_call", "func_8002FFC4", "func_8001D854", "func_8005D4E8",
            "func_80032488", "rand"});
    // A move along angle a in a simple model: the speed's 1/16 units along
    // x, a / 256 units along z; the rounding to halfwords as the service
    // does it.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      put_words(c.args[0], {uint32_t(int16_t(c.args[2])) << 12, 0, (c.args[1] & 0xFFF) << 8});
      return 0u;
    });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) poke16(c.args[1] + 2 * i, uint16_t((peek32(c.args[0] + 4 * i) + 0x8000) >> 16));
      return 0u;
    });
    // The sparks' pool hands its works out as its allocator does.
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (sparks_left-- <= 0) return 0u;
      const uint32_t w = kSparks + 268 * (sparks_given++);
      as_allocated(w, true);
      return w;
    });
    for (uint32_t k = 0; k < 8; ++k) fill_pattern(kSparks + 268 * k, 268);
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    // The mover as its start-up and the leap's start leave it, over what
    // its slot held: drawn and alive, class 15, at the start's place
    // (0, -2048, -3584) facing 1024 with 96 hit points, its timers and
    // speeds as the start set them; then in the leap (behaviour 2, step
    // 0), animation 5 asked for, rising at -1536.
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    put_fields(kWork, {{0, 1, 3},       {2, 1, 15},         {8, 4, 1},        {12, 1, 0},
                       {20, 2, 0},      {22, 4, 0xF200F800}, {28, 4, 0},       {32, 4, 0xF8000000},
                       {36, 4, 0xF2000000}, {68, 4, 0},     {72, 2, 0},       {76, 4, 0},
                       {80, 2, 0},      {84, 4, 0x04000000}, {88, 2, 0},      {110, 2, 96},
                       {116, 1, 1},     {176, 2, 96},       {178, 2, 0},      {344, 2, 512},
                       {346, 2, 512},   {348, 2, 512},      {350, 2, 0x4210}, {1248, 2, 2048},
                       {1250, 4, 0x003C0080}, {1254, 2, 0}});
    put_fields(kWork, {{9, 1, 2}, {10, 1, 0}, {70, 2, uint16_t(-1536)}, {172, 1, 5}});
  }
  // The mover as its dying's start leaves it: behaviour 3 step 0, the
  // timer 150, forward 640 and vertical 1, and the emitter words (0 for
  // an emitter the full pool did not give).
  void dying_started(uint32_t e0, uint32_t e1, uint32_t e2, uint32_t e3) {
    put_fields(kWork, {{9, 1, 3},        {10, 1, 0},       {68, 4, 0x00010280}, {1250, 4, 150},
                       {1284, 4, e0},    {1288, 4, e1},    {1292, 4, e2},       {1296, 4, e3}});
  }
  int sparks_left = 100;
  uint32_t sparks_given = 0;
  // A spark as the mover throws it from (x, y, z) (under part 5, its
  // pattern's height taken off y; the start's move along the heading is
  // the service's, none here): class 1, flags 3, options 4, the direction
  // (64, dz) of the stand-in's move times 256, the rise, no accelerations.
  static std::vector<field_value> spark(int x, int y, int z, int dz, int rise) {
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    return merged({handed_out(true),
                   {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 4}, {20, 2, h(x)}, {22, 2, h(y)}, {24, 2, h(z)},
                    {28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16},
                    {68, 2, h(64 * 256)}, {70, 2, h(rise)}, {72, 2, h(dz * 256)}, {76, 2, 0}, {78, 2, 0},
                    {80, 2, 0}}});
  }
  // One spark's calls: the turn drawn, the direction turned and scaled on
  // the frame's vectors, the work asked for, then (when one is given) its
  // start moved by the pattern's offset and its rise drawn.
  static std::vector<port_test::expected_call> spark_calls(uint32_t spark) {
    using port_test::any_word;
    std::vector<port_test::expected_call> v = {
        {"rand"}, {"func_80030058", {any_word, any_word, 1024}}, {"func_80030150"}, {"func_80031518"}};
    if (spark) {
      v.push_back({"func_8002FFC4", {spark + 20, spark + 28}});
      v.push_back({"rand"});
    }
    return v;
  }
};

// Step 1 moves for 34 frames, turning -32 on the first 32; its next frame
// asks for animation 7.
TEST_F(St17MoverLeapTest, TurnMovesThirtyFourFramesAndTurnsAQuarter) {
  poke8(kWork + 10, 1);
  poke16(kWork + 1250, 34);
  poke16(kWork + 86, 1024);
  for (uint32_t i = 0; i < 34; ++i) {
    // A move each frame; the turn while more than two frames are left.
    expect_calls({{"func_8002FEA4", {kWork}}});
    std::vector<field_value> fields = {{1250, 2, 33 - i}};
    if (34 - i > 2) fields.push_back({86, 2, 1024 - 32 * (i + 1)});
    expect_effect(kWork, fields);
    call(kStep1, kWork);
  }
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 34u);
  EXPECT_EQ(peek16(kWork + 86), 0u) << "1024 - 32 x 32";
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 7}});
  call(kStep1, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 34u);
}

// After step 3 the spark countdown is 0, so step 4's first frame throws a
// pair (patterns 0 and 4); step 4 only bobs y and its 16.16 mirror, and a
// pair comes every third frame.
TEST_F(St17MoverLeapTest, HoverBobsInPlaceAndThrowsSparkPairs) {
  poke8(kWork + 10, 3);
  poke16(kWork + 1250, 0);
  poke16(kWork + 1252, 7);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 4}, {1250, 2, 90}, {1252, 2, 0}});
  call(kStep3, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek16(kWork + 1250), 90u);
  EXPECT_EQ(peek16(kWork + 1252), 0u);
  for (uint32_t k = 0; k < 16; ++k) poke8(kBob + k, uint8_t(k == 10 ? -3 : k == 9 ? 5 : 0));
  put_halves(kSparkHeights, {10, 20, 30, 40});
  put_halves(kSparkRises, {-77, 0, 0, 0, 0, 0, 0, 0});
  put_halves(kWork + 20, {100, -1000, 300});
  put_halves(kWork + 424, {11, -500, 33});
  put_halves(0x8011BD9C, {0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800});
  for (int k = 0; k < 8; ++k) put_halves(0x8011BD74 + 4 * k, {100 + k, -50 - k});
  poke16(kWork + 86, 0x801);
  import_calls.clear();
  // Each hover frame: the timer counts down, y takes the bob of the timer's
  // low four bits (-3 at 10, +5 at 9) with its 16.16 copy, and the spark
  // countdown throws a pair (sound 425) at 0 and starts again at 2.
  int y = -1000;
  uint32_t timer = 90, countdown = 0, pattern = 0, given = 0;
  const auto expect_hover_frame = [&] {
    y += timer % 16 == 10 ? -3 : timer % 16 == 9 ? 5 : 0;
    std::vector<field_value> fields = {{1250, 2, timer - 1}, {22, 2, uint32_t(y) & 0xFFFF}, {32, 4, uint32_t(y) << 16}};
    std::vector<port_test::expected_call> calls;
    if (countdown == 0) {
      calls = spark_calls(kSparks + 268 * given);
      for (const auto& c : spark_calls(kSparks + 268 * (given + 1))) calls.push_back(c);
      calls.push_back({"Sound_call", {425}});
      // Patterns k and k + 4 under part 5, height (k + 1) x 10 off; the
      // direction 0x100 + 0x801 gives dz 9; rise -77.
      for (uint32_t i = 0; i < 2; ++i)
        expect_effect(kSparks + 268 * (given + i), spark(11, -500 - 10 * int(pattern + 1), 33, 9, -77));
      given += 2;
      pattern = (pattern + 1) % 4;
      countdown = 2;
      fields.push_back({1254, 2, pattern});
    } else {
      --countdown;
    }
    fields.push_back({1252, 2, countdown});
    --timer;
    expect_calls(calls);
    expect_effect(kWork, fields);
  };
  expect_hover_frame();
  call(kStep4, kWork);
  // Each spark's direction: turn[rand & 7] (rand 0 here) from the heading;
  // its start moved by the offsets of patterns 0 and 4.
  EXPECT_EQ(args_of("func_80030058", 1), (std::vector<uint32_t>{0x901, 0x901}));
  EXPECT_EQ(args_of("func_80030058", 2), (std::vector<uint32_t>{1024, 1024}));
  EXPECT_EQ(args_of("func_8002FFC4", 2), (std::vector<uint32_t>{0x801, 0x801}));
  EXPECT_EQ(args_of("func_8002FFC4", 3), (std::vector<uint32_t>{100, 104}));
  EXPECT_EQ(args_of("func_8002FFC4", 5), (std::vector<uint32_t>{uint32_t(-50), uint32_t(-54)}));
  EXPECT_EQ(peek_s16(kWork + 22), -1003) << "bob[90 & 15] = -3";
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1003) << 16);
  EXPECT_EQ(peek_s16(kWork + 20), 100);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(sparks_given, 2u);
  EXPECT_EQ(peek16(kWork + 1254), 1u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{425});
  EXPECT_EQ(peek8(kSparks), 3u);
  EXPECT_EQ(peek16(kSparks + 2), 1u);
  EXPECT_EQ(peek8(kSparks + 15), 4u);
  EXPECT_EQ(peek_s16(kSparks + 22), -510);
  EXPECT_EQ(peek_s16(kSparks + 268 + 22), -510) << "pattern 4 uses height 4 & 3 = 0";
  EXPECT_EQ(peek_s16(kSparks + 70), -77);
  const struct {
    int y;
    uint32_t sparks;
  } frames[] = {{-998, 2}, {-998, 2}, {-998, 4}, {-998, 4}, {-998, 4}, {-998, 6}};
  for (const auto& c : frames) {
    expect_hover_frame();
    call(kStep4, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(sparks_given, c.sparks);
  }
  EXPECT_EQ(peek16(kWork + 1254), 3u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
}

// Step 4's last frame: no bob, no sparks; 64 frames of flying on at
// forward 1280 and vertical 384 (the side speed kept), sound 424, step 5.
TEST_F(St17MoverLeapTest, HoverEndsIntoTheFlyOn) {
  fill_pattern(kWork, 1444);
  put_fields(kWork, {{8, 1, 1}, {9, 1, 2}, {10, 1, 4}, {22, 2, uint16_t(-1000)},
                     {72, 2, 0x0123}, {1250, 2, 0}});
  const std::vector<uint8_t> before = bytes(kWork, 1444);
  expect_calls({{"Sound_call", {424, 0, 0}}});
  call(kStep4, kWork);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{10, 1, 5}, {68, 2, 1280}, {70, 2, 384}, {1250, 2, 64}}));
}

// The explosion step with its countdown out: the move, a new countdown
// from the interval table by rand & 7, and three explosions, each at the
// part the part table names by a new rand & 15; a full pool skips one.
TEST_F(St17MoverLeapTest, TheExplosionCountdownReloadsAndSpawnsThreeBlasts) {
  constexpr uint32_t kBlastA = 0x800A3B40 + 3 * 72, kBlastB = 0x800A3B40 + 5 * 72;
  const int8_t intervals[] = {11, 12, 13, 14, 15, 23, 17, 18};
  for (uint32_t k = 0; k < 8; ++k) poke8(0x8011BD48 + k, uint8_t(intervals[k]));
  for (uint32_t k = 0; k < 16; ++k) poke8(0x8011BD50 + k, uint8_t(k == 3 ? 6 : k == 10 ? 2 : 11));
  for (uint32_t p = 0; p < 12; ++p)
    put_halves(kWork + 384 + 8 * p, {int(100 + p), int(-200 - p), int(300 + p), int(0x40 + p)});
  dying_started(0, 0, 0, 0);
  put_halves(kWork + 68, {12, -34, 56});
  poke16(kWork + 1252, 0);
  fill_pattern(kBlastA, 72);
  fill_pattern(kBlastB, 72);
  std::vector<uint32_t> rands = {0x1235, 0x00F3, 0x000A, 0x0047};
  answer_import("rand", [&](const port_test::import_call&) {
    const uint32_t r = rands.front();
    rands.erase(rands.begin());
    return r;
  });
  std::vector<uint32_t> blasts = {kBlastA, 0, kBlastB};
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t b = blasts.front();
    blasts.erase(blasts.begin());
    if (b != 0) as_allocated(b, false);  // as the allocator hands it out
    return b;
  });
  expect_calls({{"func_8002FEA4", {kWork, 12, uint32_t(-34), 56}},
                {"rand"},
                {"rand"},
                {"func_80031618"},
                {"rand"},
                {"func_80031618"},
                {"rand"},
                {"func_80031618"}});
  expect_effect(kWork, {{1252, 2, 23}});  // the new countdown: intervals[0x1235 & 7]
  call(0x8010B7A4, kWork);
  EXPECT_EQ(peek_s16(kWork + 1252), 23);
  const struct {
    uint32_t blast, part;
  } made[] = {{kBlastA, 6}, {kBlastB, 11}};
  for (const auto& b : made) {
    SCOPED_TRACE(b.part);
    std::vector<field_value> fields = merged({handed_out(false), {{0, 1, 5}, {2, 2, 0x0280}, {13, 1, 2}}});
    for (uint32_t i = 0; i < 4; ++i)
      fields.push_back({56 + 2 * i, 2, peek16(kWork + 384 + 8 * b.part + 2 * i)});
    EXPECT_EQ(peek_s16(b.blast + 56), int(100 + b.part));
    EXPECT_TRUE(pattern_except(b.blast, 72, fields));
  }
}

// A dying that starts while a fade runs waits for it, then starts its own
// fade of speed 16; the wreck follows only when the timer is out and that
// fade is over.
TEST_F(St17MoverLeapTest, DyingWaitsForARunningMusicFade) {
  dying_started(0, 0, 0, 0);
  poke16(kWork + 1250, 2);
  poke16(kWork + 1252, 50);
  poke8(kFadeByte, 1);
  // Each frame the explosion step moves and counts +1252 down; the timer
  // +1250 counts down while another fade runs.
  const std::vector<port_test::expected_call> move = {{"func_8002FEA4", {kWork}}};
  expect_calls(move);
  expect_effect(kWork, {{1250, 2, 1}, {1252, 2, 49}});
  call(kDying, kWork);
  expect_calls(move);
  expect_effect(kWork, {{1250, 2, 0}, {1252, 2, 48}});
  call(kDying, kWork);
  expect_calls(move);
  expect_effect(kWork, {{1252, 2, 47}});
  call(kDying, kWork);
  EXPECT_TRUE(calls_of("func_8001D854").empty());
  EXPECT_EQ(peek16(kWork + 1250), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "the timer is out but no fade of its own yet";
  poke8(kFadeByte, 0);
  expect_calls({{"func_8002FEA4", {kWork}}, {"func_8001D854", {16}}, {"func_8005D4E8"}});
  expect_effect(kWork, {{8, 2, 0x0002}, {10, 1, 0}, {12, 1, 1}, {1252, 2, 46}});
  call(kDying, kWork);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(calls_of("func_8005D4E8").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "its fade was started and is not running yet";
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  // With its own fade still running the wreck waits.
  put_fields(kWork, {{8, 1, 1}, {9, 1, 3}, {10, 1, 1}, {12, 1, 0}});
  poke8(kFadeByte, 1);
  expect_calls(move);
  expect_effect(kWork, {{1252, 2, 45}});
  call(kDying, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke8(kFadeByte, 0);
  expect_calls(move);
  expect_effect(kWork, {{8, 2, 0x0002}, {10, 1, 0}, {12, 1, 1}, {1252, 2, 44}});
  call(kDying, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
}

// The explosion step keeps each existing emitter under its anchor part,
// skips an emitter word of 0, and the wreck also ticks the animation.
TEST_F(St17MoverLeapTest, EmittersFollowTheirAnchorsInTheWreck) {
  dying_started(kEmitter, 0, 0, 0);  // only emitter 0 given
  poke16(kWork + 1252, 5);
  put_halves(kAnchors, {0x1403, 0x0001, 0, 0});  // emitter 0: part 3, drop 20
  put_halves(kWork + 384 + 24, {70, -600, 90});
  also_writes_works_listed(kWork + 1284, 4);  // the emitters it keeps under their anchors
  expect_calls({{"func_8002FEA4", {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{1252, 2, 4}});
  expect_effect(kEmitter, {{28, 2, 70}, {30, 2, uint32_t(-620) & 0xFFFF}, {32, 2, 90}});  // 20 under part 3
  call(kWreck, kWork);
  EXPECT_EQ(peek_s16(kEmitter + 28), 70);
  EXPECT_EQ(peek_s16(kEmitter + 30), -620);
  EXPECT_EQ(peek_s16(kEmitter + 32), 90);
  EXPECT_EQ(peek16(kWork + 1252), 4u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// The explosion step at its own row: the same move and emitters under
// their anchors as in the wreck, without the wreck's animation tick.
TEST_F(St17MoverLeapTest, TheExplosionStepMovesAndKeepsTheEmittersUnderTheirParts) {
  dying_started(kEmitter, 0, 0, 0);  // only emitter 0 given
  poke16(kWork + 1252, 5);
  put_halves(kAnchors, {0x1403, 0x0001, 0, 0});  // emitter 0: part 3, drop 20
  put_halves(kWork + 384 + 24, {70, -600, 90});
  also_writes_works_listed(kWork + 1284, 4);  // the emitters it keeps under their anchors
  expect_calls({{"func_8002FEA4", {kWork}}});
  expect_effect(kWork, {{1252, 2, 4}});
  expect_effect(kEmitter, {{28, 2, 70}, {30, 2, uint32_t(-620) & 0xFFFF}, {32, 2, 90}});  // 20 under part 3
  call(0x8010B7A4, kWork);
  EXPECT_EQ(peek_s16(kEmitter + 28), 70);
  EXPECT_EQ(peek_s16(kEmitter + 30), -620);
  EXPECT_EQ(peek_s16(kEmitter + 32), 90);
  EXPECT_EQ(peek16(kWork + 1252), 4u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

// The spark pair at its own row: a countdown above 0 only counts down; at 0
// two sparks of patterns k and k + 4, the count k + 1 (mod 4), the gap 2
// and sound 425. One spark at its own row: the pattern's height under part
// 5 and the frame's random rise.
TEST_F(St17MoverLeapTest, SparkPairCountsDownThenThrowsPatternsKAndKPlus4) {
  put_halves(kSparkHeights, {10, 20, 30, 40});
  put_halves(kSparkRises, {-77, -77, -77, -77, -77, -77, -77, -77});
  put_halves(kWork + 424, {11, -500, 33});
  // Heading 0x234 and every direction offset 0x100: the stand-in's move
  // along 0x334 gives dz 3.
  poke16(kWork + 86, 0x234);
  for (uint32_t k = 0; k < 8; ++k) poke16(0x8011BD9C + 2 * k, 0x100);
  poke16(kWork + 1254, 3);
  poke16(kWork + 1252, 1);
  expect_calls({});
  expect_effect(kWork, {{1252, 2, 0}});
  call(0x8010BC00, kWork);
  EXPECT_EQ(peek16(kWork + 1252), 0u);
  EXPECT_EQ(sparks_given, 0u);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  {
    std::vector<port_test::expected_call> calls = spark_calls(kSparks);
    for (const auto& c : spark_calls(kSparks + 268)) calls.push_back(c);
    calls.push_back({"Sound_call", {425}});
    expect_calls(calls);
  }
  expect_effect(kWork, {{1252, 2, 2}, {1254, 2, 0}});
  expect_effect(kSparks, spark(11, -540, 33, 3, -77));
  expect_effect(kSparks + 268, spark(11, -540, 33, 3, -77));
  call(0x8010BC00, kWork);
  EXPECT_EQ(sparks_given, 2u);
  EXPECT_EQ(peek16(kWork + 1254), 0u) << "3 + 1, mod 4";
  EXPECT_EQ(peek16(kWork + 1252), 2u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{425});
  EXPECT_EQ(peek_s16(kSparks + 22), -540) << "pattern 3: height 40";
  EXPECT_EQ(peek_s16(kSparks + 268 + 22), -540) << "pattern 7: height 7 & 3 = 3";

  import_calls.clear();
  expect_calls(spark_calls(kSparks + 2 * 268));
  expect_effect(kWork, {});
  expect_effect(kSparks + 2 * 268, spark(11, -520, 33, 3, -77));
  call(0x8010BC84, kWork, 1);
  EXPECT_EQ(sparks_given, 3u);
  const uint32_t spark = kSparks + 2 * 268;
  EXPECT_EQ(peek8(spark), 3u);
  EXPECT_EQ(peek16(spark + 2), 1u);
  EXPECT_EQ(peek_s16(spark + 20), 11);
  EXPECT_EQ(peek_s16(spark + 22), -520);
  EXPECT_EQ(peek_s16(spark + 24), 33);
  EXPECT_EQ(peek_s16(spark + 70), -77);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  sparks_left = 0;
  expect_calls(spark_calls(0));
  expect_effect(kWork, {});
  call(0x8010BC84, kWork, 1);
  EXPECT_EQ(sparks_given, 3u) << "a full pool throws nothing";
}

}  // namespace st17_mover_leap_test
