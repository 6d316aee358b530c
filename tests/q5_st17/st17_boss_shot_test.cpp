// Stage 17's boss shots: the straight set-up, the homing burst speeds, the
// dive points, the close-in's 256-frame limit, ending on a map hit or a
// received hit, and the burst at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_shot_test {

using port_test::expected_call;

constexpr uint32_t kMain = 0x80111A7C, kInit = 0x80111AB8, kRun = 0x80111D54,
                   kBurst = 0x80111E80, kStraight = 0x80111F2C, kDive = 0x80111FCC,
                   kHoming = 0x801121CC;
constexpr uint32_t kStateTable = 0x8011C1F8, kSubtypeTable = 0x8011C204;
constexpr uint32_t kCells = 0x8011C210;
constexpr uint32_t kShot = 0x8009C000;
constexpr uint32_t kSub = kShot + 208;
constexpr uint32_t kTargetPoint = 0x80140000;
constexpr uint32_t kFx = 0x800A3B40;

class St17BossShotTest : public st17_fixture::St17Test {
 protected:
  St17BossShotTest() {
    declare_work(kShot, 268);  // the shot: a 268-byte work outside the pools
    record({"func_800341BC", "func_800318D8"});
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return map_hit; });
    // The 72-byte allocator hands out its work as it does in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx != 0) as_allocated(fx, false);
      return fx;
    });
    fresh();
    poke32(kStateTable, kInit);
    poke32(kStateTable + 4, kRun);
    poke32(kStateTable + 8, kBurst);
    poke32(kSubtypeTable, kStraight);
    poke32(kSubtypeTable + 4, kDive);
    poke32(kSubtypeTable + 8, kHoming);
    for (uint32_t k = 0; k < 6; ++k) poke16(kCells + 2 * k, uint16_t(0x1000 + k));
    poke8(kShot, 1);
    poke8(kShot + 1, 17);
    poke8(kShot + 2, 7);
    poke8(kShot + 14, 1);
  }
  // The shot over what its record held (the pattern), as its pool hands it
  // out.
  void fresh() {
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
  }
  std::deque<uint32_t> rands;
  uint32_t map_hit = 0;
  uint32_t fx = kFx;

  using field_value = port_test::GameTest::field_value;
  // What the set-up writes for every subtype, the shot at (x, y, z) with
  // attack value `attack`: the previous-frame copies, the drawn bit, the
  // cleared counters, the sprite, size and hit area, state 1.
  static std::vector<field_value> setup_fields(const std::vector<uint8_t>& before, int x, int y, int z,
                                               uint32_t attack) {
    std::vector<field_value> f;  // +20..+43 into +44..+67; the angles are the run's to copy
    for (uint32_t i = 0; i < 24; ++i) f.push_back({44 + i, 1, before[20 + i]});
    const std::vector<field_value> rest = {
        {0, 1, before[0] | 2u}, {8, 4, 1},           {140, 4, 0x2C808080}, {144, 2, uint32_t(x) & 0xFFFF},
        {146, 2, uint32_t(y) & 0xFFFF}, {148, 2, uint32_t(z) & 0xFFFF},   {152, 2, 64},
        {188, 4, 0},            {192, 4, 0},         {196, 4, 0},          {200, 4, 0},
        {208, 2, 0},            {212, 4, 0},         {220, 2, attack}};
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
  }
};

// A straight shot toward +x ends 6400 (+ rand & 15) out at 80 + a random
// 0..3 a frame; its attack value is 2 x step + base.
// The straight shot at its own entry: one velocity step on every axis and
// the cell of pair (counter / 2) mod 6, counter + 1; nothing else of the
// work changes.
TEST_F(St17BossShotTest, StraightShotMovesAndTurnsItsCellEverySecondFrame) {
  for (uint32_t i = 0; i < 268; ++i) poke8(kShot + i, uint8_t(0x35 + 11 * i));
  put_halves(kShot + 20, {100, -50, 7});
  put_halves(kShot + 68, {-12, 3, 40});
  for (uint32_t k = 0; k < 6; ++k) put_halves(kCells + 2 * k, {int(0x1100 * (k + 1) + 0x22 * k)});
  const struct {
    uint8_t counter, pair;
  } frames[] = {{5, 2}, {11, 5}, {12, 0}};
  int x = 100, y = -50, z = 7;
  for (const auto& f : frames) {
    SCOPED_TRACE(int(f.counter));
    poke8(kSub + 1, f.counter);
    x -= 12, y += 3, z += 40;
    expect_calls({});
    expect_effect(kShot, {{20, 2, uint32_t(x) & 0xFFFF},
                          {22, 2, uint32_t(y) & 0xFFFF},
                          {24, 2, uint32_t(z)},
                          {150, 2, 0x1100u * (f.pair + 1) + 0x22u * f.pair},
                          {209, 1, f.counter + 1u}});
    call(0x80111F2C, kShot, kSub);
  }
}

// The set-up through the class routine (state 0 by address), for both
// directions: end x 6400 + (t & 15) out, speed 80 + ((t >> 2) & 3) along
// the direction, no y or z speed, the straight sprite and cell pair 0, the
// attack value 2 x 2 + 5.
TEST_F(St17BossShotTest, StraightShotSetUp) {
  const struct {
    uint32_t dir, r;
    int end_x, vx;
  } cases[] = {{1, 0x1235, 6505, 81}, {0, 0x000F, -6315, -83}, {1, 0, 6500, 80}, {2, 0x000C, 6512, 83}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    fill_pattern(kShot, 268);
    put_fields(kShot, {{0, 1, 1}, {1, 1, 17}, {2, 1, 7}, {3, 1, 0}, {8, 1, 0}, {12, 1, c.dir},
                       {13, 1, 2}, {14, 1, 1}, {15, 1, 5}});
    put_halves(kShot + 20, {100, -50, 7});
    rands = {c.r};
    const std::vector<uint8_t> before = bytes(kShot, 268);
    std::vector<field_value> fields = setup_fields(before, 100, -50, 7, 9);
    for (const field_value& f : std::vector<field_value>{{218, 2, uint32_t(c.end_x) & 0xFFFF},
                                                         {68, 2, uint32_t(c.vx) & 0xFFFF},
                                                         {70, 2, 0},
                                                         {72, 2, 0},
                                                         {136, 4, 0x3D08000E},
                                                         {150, 2, 0x1000}})
      fields.push_back(f);
    expect_calls({{kInit, {kShot, kSub}}});
    expect_effect(kShot, fields);
    call(kMain, kShot);
  }
}

// The homing burst: trunc(+76 / 16) x 16 on x, +-32 on y, -16 on z, less a
// sixteenth each frame.
// Each row: the shot's number n and the random word; the burst vector
// (+76 by n, +78 by n's oddness), the slowness and the first two frames'
// speeds. The shot starts at (1000, -2000, 3000), the target at the
// origin, the frame's jitter (x + 1, y + 3) from +210.
TEST_F(St17BossShotTest, HomingBurstSpeeds) {
  const struct {
    uint32_t n, r;
    int bx, by;
    uint32_t slow;
    int vx, vy;
  } cases[] = {{3, 0, 32, 32, 0, 32, 32},       {1, 0, -16, 32, 0, -16, 32},
               {2, 7, 23, -32, 0, 16, -32},     {0, 15, -47, -33, 0, -32, -32},
               {4, 0x78, 40, -47, 1, 32, -32},  {6, 0, -16, -32, 0, -16, -32},
               {7, 0x7F, -47, 47, 1, -32, 32},  {5, 0x1C3, 19, 40, 7, 16, 32}};
  poke16(0x8011C21C, 0x3A05);
  put_halves(kTargetPoint, {0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    fill_pattern(kShot, 268);
    put_fields(kShot, {{0, 1, 1}, {1, 1, 17}, {2, 1, 7}, {3, 1, 2}, {8, 1, 0}, {12, 1, c.n},
                       {13, 1, 1}, {14, 1, 1}, {15, 1, 6}, {204, 4, kTargetPoint}, {210, 2, 0x0034}});
    put_halves(kShot + 20, {1000, -2000, 3000});
    rands = {c.r};
    const std::vector<uint8_t> before = bytes(kShot, 268);
    std::vector<field_value> fields = setup_fields(before, 1000, -2000, 3000, 8);
    for (const field_value& f : std::vector<field_value>{{76, 2, uint32_t(c.bx) & 0xFFFF},
                                                         {78, 2, uint32_t(c.by) & 0xFFFF},
                                                         {80, 2, uint32_t(-16) & 0xFFFF},
                                                         {222, 1, c.slow},
                                                         {136, 4, 0x3C48000E},
                                                         {150, 2, 0x3A05}})
      fields.push_back(f);
    expect_calls({{"rand"}});
    expect_effect(kShot, fields);
    call(kInit, kShot, kSub);
    // Frame 1: the full burst speed.
    const int x1 = 1000 + c.vx + 1, y1 = -2000 + c.vy + 3, z1 = 3000 - 16;
    expect_calls({});
    expect_effect(kShot, {{224, 2, uint32_t(-1000) & 0xFFFF},
                          {226, 2, 2000},
                          {228, 2, uint32_t(-3000) & 0xFFFF},
                          {68, 2, uint32_t(c.vx) & 0xFFFF},
                          {70, 2, uint32_t(c.vy) & 0xFFFF},
                          {72, 2, uint32_t(-16) & 0xFFFF},
                          {212, 2, 1},
                          {20, 2, uint32_t(x1) & 0xFFFF},
                          {22, 2, uint32_t(y1) & 0xFFFF},
                          {24, 2, uint32_t(z1)},
                          {150, 2, 0x3A05}});
    call(kHoming, kShot, kSub);
    // Frame 2: fifteen sixteenths of it.
    const int vx2 = c.vx / 16 * 15, vy2 = c.vy / 16 * 15;
    expect_calls({});
    expect_effect(kShot, {{224, 2, uint32_t(-x1) & 0xFFFF},
                          {226, 2, uint32_t(-y1) & 0xFFFF},
                          {228, 2, uint32_t(-z1) & 0xFFFF},
                          {68, 2, uint32_t(vx2) & 0xFFFF},
                          {70, 2, uint32_t(vy2) & 0xFFFF},
                          {72, 2, uint32_t(-15) & 0xFFFF},
                          {212, 2, 2},
                          {20, 2, uint32_t(x1 + vx2 + 1) & 0xFFFF},
                          {22, 2, uint32_t(y1 + vy2 + 3) & 0xFFFF},
                          {24, 2, uint32_t(z1 - 15)},
                          {150, 2, 0x3A05}});
    call(kHoming, kShot, kSub);
  }
}

// The dive starts past 928 + 132 x (rand & 7), on the near side of x = 0
// for the direction of flight, then slows 16 and dips 16.
TEST_F(St17BossShotTest, DivePointsAndTheDip) {
  const struct {
    uint32_t dir, r;
    int at;
  } cases[] = {{1, 0, -928}, {1, 7, -1852}, {0, 0, 928}, {0, 3, 1324}, {0, 0xF9, 1060}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " " << c.r);
    // A dive shot as its spawn and set-up leave it, over what its record
    // held: its speed along x only, not ending, the cell and step counters
    // at 0.
    fresh();
    put_words(kShot, {0x00071101});
    poke8(kShot + 14, 1);
    poke8(kShot + 3, 1);
    poke8(kShot + 12, uint8_t(c.dir));
    put_halves(kShot + 20, {c.dir ? -3000 : 3000, 0, 0});
    put_halves(kShot + 68, {c.dir ? 80 : -80, 0, 0});
    put_halves(kShot + 208, {0, 0, 0});  // no end, the cell and step counters at 0
    poke8(kSub + 1, 0);
    rands = {c.r};
    // The dive point, step 1; the frame's flight and cell pair 0.
    expect_calls({{"rand"}});
    expect_effect(kShot, {{216, 2, uint32_t(c.at) & 0xFFFF},
                          {9, 1, 1},
                          {20, 2, uint32_t(c.dir ? -2920 : 2920) & 0xFFFF},
                          {150, 2, 0x1000},
                          {209, 1, 1}});
    call(kDive, kShot, kSub);
  }
  // Flying -x from 3000 at -80: past 928 after 26 frames, then 16 frames
  // of bending.
  calls_not_stated("a run of frames whose single frames the dive's rows state");
  effects_not_stated("a run of frames whose single frames the dive's rows state");
  uint32_t frames = 1;
  while (peek8(kShot + 9) != 3 && frames < 100) {
    call(kDive, kShot, kSub);
    ++frames;
  }
  EXPECT_EQ(peek_s16(kShot + 68), -64);
  EXPECT_EQ(peek_s16(kShot + 70), 16);
}

// One dive frame past its set-up, from x = X at (s x 80, 3, -7) with the
// dive point +216 = D and the cell counter 5 (pair 2): step 1 waits until
// x has passed D in the direction of flight (not at D); step 2 bends the
// speeds by s and +1 while its counter is below 16, then goes to step 3;
// step 3 bends no further, whatever its counter holds. Each row: step,
// direction, X, D, counter; step, counter and speeds after.
TEST_F(St17BossShotTest, EachDiveStepBendsOrWaits) {
  const struct {
    uint32_t step, dir;
    int x, d, count;
    uint32_t step_after;
    int count_after, vx, vy;
  } cases[] = {
      {1, 1, -900, -928, 5, 2, 5, 80, 3},   {1, 1, -928, -928, 5, 1, 5, 80, 3},
      {1, 0, 900, 928, 5, 2, 5, -80, 3},    {1, 0, 928, 928, 5, 1, 5, -80, 3},
      {2, 0, 500, 928, 5, 2, 6, -79, 4},    {2, 1, 500, -928, 15, 2, 16, 79, 4},
      {2, 1, 500, -928, 16, 3, 16, 80, 3},  {3, 1, 500, -928, 5, 3, 5, 80, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " dir " << c.dir << " x " << c.x);
    fill_pattern(kShot, 268);
    put_fields(kShot, {{3, 1, 1}, {9, 1, c.step}, {12, 1, c.dir}, {209, 1, 5}});
    put_halves(kShot + 20, {c.x, -700, 300});
    put_halves(kShot + 68, {c.dir ? 80 : -80, 3, -7});
    poke16(kSub + 4, uint16_t(c.count));
    poke16(kSub + 8, uint16_t(c.d));
    expect_calls({});
    expect_effect(kShot, {{9, 1, c.step_after},
                          {212, 2, uint32_t(c.count_after)},
                          {68, 2, uint32_t(c.vx) & 0xFFFF},
                          {70, 2, uint32_t(c.vy)},
                          {20, 2, uint32_t(c.x + c.vx) & 0xFFFF},
                          {22, 2, uint32_t(-700 + c.vy) & 0xFFFF},
                          {24, 2, 293},
                          {150, 2, 0x1002},
                          {209, 1, 6}});
    call(kDive, kShot, kSub);
  }
}

// A homing shot that never gets near ends after 256 frames of close-in; a
// map hit ends a shot in the frame it registered its volume; a received
// hit ends it without a volume.
TEST_F(St17BossShotTest, EndsByTimeMapOrHit) {
  // One running frame of a straight shot at (100, -700, 300) flying (-12,
  // 3, 40): the copies, the frame's random word, the flight and cell, the
  // sprite at the shot, the mirrors; then the hit row, and on an end state
  // 2 (its end flag cleared again). Each row: the map's answer, the
  // received hit; whether a volume is registered, whether the shot ends.
  const struct {
    uint32_t map, received;
    bool volume, ends;
  } cases[] = {{1, 0, true, true},
               {0, 0x02000000, false, true},
               {0, 0x08000000, false, true},
               {0, 0x04000000, true, false},
               {0, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map << " " << c.received);
    fill_pattern(kShot, 268);
    put_fields(kShot, {{1, 1, 17}, {3, 1, 0}, {8, 1, 1}, {9, 1, 4}, {12, 1, 1}, {14, 1, 1},
                       {188, 4, c.received}, {208, 1, 0x80}, {209, 1, 5}, {218, 2, 6000},
                       {220, 2, 0x0123}});
    put_halves(kShot + 20, {100, -700, 300});
    put_halves(kShot + 68, {-12, 3, 40});
    rands = {0x4321};
    map_hit = c.map;
    const std::vector<uint8_t> before = bytes(kShot, 268);
    std::vector<expected_call> calls = {{"rand"}, {kStraight, {kShot, kSub}}};
    if (c.volume)
      calls.push_back({"func_800341BC", {kShot + 20, 64, 0, 0x8000, 17, kShot + 188, 0x04000123, 0, 128}});
    calls.push_back({"func_80049C24", {kShot}});
    std::vector<field_value> fields = start_copies(before);  // with the angles
    for (const field_value& f : std::vector<field_value>{{210, 2, 0x4321},
                                                         {20, 2, 88},
                                                         {22, 2, uint32_t(-697) & 0xFFFF},
                                                         {24, 2, 340},
                                                         {150, 2, 0x1002},
                                                         {209, 1, 6},
                                                         {144, 2, 88},
                                                         {146, 2, uint32_t(-697) & 0xFFFF},
                                                         {148, 2, 340},
                                                         {28, 4, 88u << 16},
                                                         {32, 4, uint32_t(-697) << 16},
                                                         {36, 4, 340u << 16},
                                                         {188, 4, 0}})
      fields.push_back(f);
    if (c.ends) {
      fields.push_back({8, 1, 2});
      fields.push_back({9, 1, 0});
    }
    expect_calls(calls);
    expect_effect(kShot, fields);
    call(kRun, kShot, kSub);
  }

  // A homing shot that never gets near ends after 256 frames of close-in.
  calls_not_stated("a run of 256 frames whose single frames the close-in's and the frame's rows state");
  effects_not_stated("a run of 256 frames whose single frames the close-in's and the frame's rows state");
  fresh();
  poke8(kShot, 1);
  poke8(kShot + 1, 17);
  poke8(kShot + 2, 7);
  poke8(kShot + 14, 1);
  put_halves(kTargetPoint, {30000, 0, 0});
  poke8(kShot + 3, 2);
  poke8(kShot + 8, 1);
  poke8(kShot + 9, 3);
  poke32(kShot + 204, kTargetPoint);
  put_halves(kShot + 208, {0, 0, 0});  // not ending, the counters at 0
  poke32(kShot + 188, 0);              // no hit received
  uint32_t frames = 0;
  while (peek8(kShot + 8) == 1 && frames < 400) {
    call(kRun, kShot, kSub);
    ++frames;
    put_halves(kShot + 20, {0, 0, 0});
  }
  EXPECT_EQ(frames, 256u);
  EXPECT_EQ(peek8(kShot + 8), 2u);
  EXPECT_EQ(peek8(kSub), 0u);
}

// The end checks at their own row: an ending hit kind ends the shot without
// a volume; the straight and dive shots end past their end x by their
// direction (2 never), the homing shot never there; the map ends any; the
// hit word is cleared in every case; the volume carries the attack value.
TEST_F(St17BossShotTest, TheHitRowEndsTheShotAndRegistersItsVolume) {
  const struct {
    const char* what;
    uint32_t subtype, direction;
    int x;
    uint32_t received, map, hit_flag;
    bool ends, volume;
  } cases[] = {
      {"ending kind 0x02", 0, 1, 0, 0x02000000, 0, 1, true, false},
      {"ending kind 0x08", 1, 0, 0, 0x08000000, 0, 1, true, false},
      {"+x, past", 0, 1, 6001, 0x04000000, 0, 1, true, true},
      {"+x, at the end", 0, 1, 6000, 0, 0, 0, false, true},
      {"-x, past", 1, 0, 5999, 0, 0, 1, true, true},
      {"-x, short of it", 1, 0, 6001, 0, 0, 1, false, true},
      {"-x, at the end", 0, 0, 6000, 0, 0, 1, false, true},
      {"direction 2", 0, 2, 9000, 0, 0, 1, false, true},
      {"homing", 2, 1, 9000, 0, 0, 1, false, true},
      {"map", 2, 1, 0, 0, 1, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kShot + 3, c.subtype);
    poke8(kShot + 12, c.direction);
    poke8(kShot + 14, c.hit_flag);
    put_halves(kShot + 20, {c.x, -700, 300});
    poke32(kShot + 188, c.received);
    poke8(kSub, 0x80);
    poke16(kSub + 10, 6000);
    poke16(kSub + 12, 0x0123);
    map_hit = c.map;
    std::vector<expected_call> calls;
    if (c.volume)
      calls.push_back({"func_800341BC", {kShot + 20, 64, 0, 0x8000, 17, kShot + 188, 0x04000123, 0,
                                         c.hit_flag ? 128u : 0u}});
    calls.push_back({"func_80049C24", {kShot}});
    expect_calls(calls);
    expect_effect(kShot, {{188, 4, 0}, {208, 1, c.ends ? 0x81u : 0x80u}});
    call(0x80112748, kShot, kSub);
  }
}

// The homing flight at its own entry, one frame of each step on a
// pattern-filled shot of the 268-byte pool, off the origin: the deltas to
// the target point, the step's speeds and counter, the move with the
// frame's jitter (x + 1, y + 3 from the random word 0x7F34) and the cell;
// nothing else of the work changes and nothing is called.
class St17HomingShotTest : public St17BossShotTest {
 protected:
  static constexpr uint32_t kWork = 0x8009CF88 + 5 * 268;  // slot 5
  static constexpr uint32_t kWorkSub = kWork + 208;
  static constexpr uint32_t kHomingCells = 0x8011C21C;
  static constexpr uint32_t kPoint = 0x800B5558;

  struct frame {
    uint8_t step;
    int count;
    int burst[3];  // +76, +78, +80
    int speed[3];  // +68, +70, +72
    uint8_t slow;  // +222
    int target[3];
  };
  struct result {
    uint8_t step;
    int count;
    int burst[3];
    int speed[3];
    bool ends;
  };

  // Runs one frame of `f` and compares the whole work with `r`.
  void run_frame(const frame& f, const result& r) {
    for (uint32_t k = 0; k < 16; ++k) poke16(kHomingCells + 2 * k, uint16_t(0x3A05 + 0x0111 * k));
    put_halves(kPoint, {f.target[0], f.target[1], f.target[2]});
    fill_pattern(kWork, 268);
    const std::vector<field_value> seed = {
        {3, 1, 2},      {9, 1, f.step},      {20, 2, 1000},   {22, 2, uint16_t(-2000)},
        {24, 2, 3000},  {68, 2, uint16_t(f.speed[0])},        {70, 2, uint16_t(f.speed[1])},
        {72, 2, uint16_t(f.speed[2])},       {76, 2, uint16_t(f.burst[0])},
        {78, 2, uint16_t(f.burst[1])},       {80, 2, uint16_t(f.burst[2])},
        {204, 4, kPoint},                    {208, 1, 0xA6},  {209, 1, 0xE7},
        {210, 2, 0x7F34}, {212, 2, uint16_t(f.count)},        {222, 1, f.slow}};
    put_fields(kWork, seed);
    const std::vector<uint8_t> before = bytes(kWork, 268);
    expect_calls({});
    call(kHoming, kWork, kWorkSub);
    // Step 0 shows the still cell; the others pair (+209 & 0x1E) / 2 = 3
    // and count +209 on.
    const bool still = r.step == 0;
    EXPECT_TRUE(writes_only(
        kWork, before,
        {{9, 1, r.step},
         {20, 2, uint16_t(1000 + r.speed[0] + 1)},
         {22, 2, uint16_t(-2000 + r.speed[1] + 3)},
         {24, 2, uint16_t(3000 + r.speed[2])},
         {68, 2, uint16_t(r.speed[0])},
         {70, 2, uint16_t(r.speed[1])},
         {72, 2, uint16_t(r.speed[2])},
         {76, 2, uint16_t(r.burst[0])},
         {78, 2, uint16_t(r.burst[1])},
         {80, 2, uint16_t(r.burst[2])},
         {150, 2, still ? 0x3A05u : 0x3A05u + 3 * 0x0111u},
         {208, 1, r.ends ? 0xA7u : 0xA6u},
         {209, 1, still ? 0xE7u : 0xE8u},
         {212, 2, uint16_t(r.count)},
         {224, 2, uint16_t(f.target[0] - 1000)},
         {226, 2, uint16_t(f.target[1] + 2000)},
         {228, 2, uint16_t(f.target[2] - 3000)}}));
  }
};

// The homing set-up on a pattern-filled shot, the whole work compared:
// the previous-frame copies, the drawn bit, the cleared counters, the
// burst vector of shot 2 (16 + (t & 7)), -32 - ((t >> 3) & 15) upward for
// an even number, -16 on z, the slowness (t >> 6) & 15, the sprite and its
// cell, the attack value 2 x step + base, the size, the cleared hit area,
// the primitive word, state 1 and the sprite at the shot.
TEST_F(St17HomingShotTest, TheHomingSetUpWritesItsWholeWork) {
  for (uint32_t k = 0; k < 16; ++k) poke16(kHomingCells + 2 * k, uint16_t(0x3A05 + 0x0111 * k));
  rands = {0x1238};
  fill_pattern(kWork, 268);
  put_fields(kWork, {{0, 1, 0x91}, {3, 1, 2}, {12, 1, 2}, {13, 1, 1}, {15, 1, 6},
                     {20, 2, 1000}, {22, 2, uint16_t(-2000)}, {24, 2, 3000}});
  const std::vector<uint8_t> before = bytes(kWork, 268);
  expect_calls({{"rand"}});
  call(kInit, kWork, kWorkSub);
  std::vector<field_value> writes;
  for (uint32_t i = 0; i < 24; ++i) writes.push_back({44 + i, 1, before[20 + i]});
  for (uint32_t i = 0; i < 16; ++i) writes.push_back({188 + i, 1, 0});
  const std::vector<field_value> fields = {
      {0, 1, 0x93},         {8, 4, 1},          {76, 2, 16},          {78, 2, uint16_t(-39)},
      {80, 2, uint16_t(-16)}, {136, 4, 0x3C48000E}, {140, 4, 0x2C808080}, {144, 2, 1000},
      {146, 2, uint16_t(-2000)}, {148, 2, 3000}, {150, 2, 0x3A05}, {152, 2, 64},
      {208, 2, 0},          {212, 4, 0},        {220, 2, 8},          {222, 1, 8}};
  writes.insert(writes.end(), fields.begin(), fields.end());
  EXPECT_TRUE(writes_only(kWork, before, writes));
}

// The burst: trunc(+76 / 16) x (16 - V) on each axis while V < 16 (toward
// zero: -17 gives -1, -47 gives -2), V + 1; at 16 the vector and the speed
// are cleared and the hover starts, animating from that frame.
TEST_F(St17HomingShotTest, TheBurstSlowsBySixteenthsThenTheHoverStarts) {
  const struct {
    const char* what;
    frame f;
    result r;
  } cases[] = {
      {"V 0", {0, 0, {-17, 40, -16}, {9, 9, 9}, 0, {0, 0, 0}},
       {0, 1, {-17, 40, -16}, {-16, 32, -16}, false}},
      {"V 1", {0, 1, {-32, -47, -16}, {9, 9, 9}, 0, {0, 0, 0}},
       {0, 2, {-32, -47, -16}, {-30, -30, -15}, false}},
      {"V 15", {0, 15, {33, 35, -31}, {9, 9, 9}, 0, {0, 0, 0}},
       {0, 16, {33, 35, -31}, {2, 2, -1}, false}},
      {"V 16", {0, 16, {33, 35, -16}, {9, 9, 9}, 0, {0, 0, 0}},
       {1, 0, {0, 0, 0}, {0, 0, 0}, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_frame(c.f, c.r);
  }
}

// The hover: the y acceleration +78 from the stage's sign table by c / 8
// while c is 0..3, 8..11, 24..27, 40..43 or 56..59, kept elsewhere (5
// here), added to the y speed; c + 1; at 64 the vector and the speed are
// cleared and the approach starts.
TEST_F(St17HomingShotTest, TheHoverTakesItsWaveFromTheSignTableInItsWindows) {
  const int signs[] = {1, 0, -1, -1, -1, 0, -1, 1};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek_s16(0x8098005C + 2 * i), signs[i]) << i;
  const struct {
    int c, accel;
  } cases[] = {{0, 1},  {3, 1},  {4, 5},   {7, 5},  {8, 0},   {11, 0}, {12, 5},
               {23, 5}, {24, -1}, {27, -1}, {28, 5}, {40, 0},  {43, 0}, {44, 5},
               {55, 5}, {56, 1},  {59, 1},  {60, 5}, {63, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    run_frame({1, c.c, {21, 5, -16}, {3, 7, -4}, 0, {0, 0, 0}},
              {1, c.c + 1, {21, c.accel, -16}, {3, 7 + c.accel, -4}, false});
  }
  SCOPED_TRACE("c 64");
  run_frame({1, 64, {21, 5, -16}, {3, 7, -4}, 0, {0, 0, 0}},
            {2, 0, {0, 0, 0}, {0, 0, 0}, false});
}

// The approach: (d >> 6) + 4 toward a positive d, (d >> 6) - 4 otherwise;
// it holds while every |d| is at least 1024, else the counter restarts and
// the close-in starts.
TEST_F(St17HomingShotTest, TheApproachHoldsWhileEveryAxisIsFarThenClosesIn) {
  const struct {
    const char* what;
    int d[3];
    int speed[3];
    bool holds;
  } cases[] = {
      {"all at 1024", {1024, -1024, 2000}, {20, -20, 35}, true},
      {"x 1023", {1023, -1024, 2000}, {19, -20, 35}, false},
      {"y -1023", {1024, -1023, 2000}, {20, -20, 35}, false},
      {"z 0", {-3000, 1500, 0}, {-51, 27, -4}, false},
      {"x 1, y -1", {1, -1, 5000}, {4, -5, 82}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_frame({2, 77, {21, 5, -16}, {3, 7, -4}, 0,
               {1000 + c.d[0], -2000 + c.d[1], 3000 + c.d[2]}},
              {uint8_t(c.holds ? 2 : 3), c.holds ? 77 : 0, {21, 5, -16},
               {c.speed[0], c.speed[1], c.speed[2]}, false});
  }
}

// The close-in: (d >> 5) +- 8 with a slow +222, (d >> 4) +- 12 with 0; the
// counter ends the shot on reaching 256 and restarts; within 40 on every
// axis (|d| & 0xFFF8 below 38) the shot ends with the counter at 0.
TEST_F(St17HomingShotTest, TheCloseInEndsOnArrivalOrAfter256Frames) {
  const struct {
    const char* what;
    uint8_t slow;
    int count;
    int d[3];
    int speed[3];
    int count_after;
    bool ends;
  } cases[] = {
      {"slow", 3, 10, {100, -100, 0}, {11, -12, -8}, 11, false},
      {"fast", 0, 10, {100, -100, 0}, {18, -19, -12}, 11, false},
      {"frame 255", 0, 254, {500, 500, 500}, {43, 43, 43}, 255, false},
      {"frame 256", 0, 255, {500, 500, 500}, {43, 43, 43}, 0, true},
      {"within 39", 0, 7, {39, -39, 0}, {14, -15, -12}, 0, true},
      {"slow, within", 9, 7, {-39, 38, 1}, {-10, 9, 8}, 0, true},
      {"x at 40", 0, 7, {40, -39, 0}, {14, -15, -12}, 8, false},
      {"y at -40", 0, 7, {39, -40, 0}, {14, -15, -12}, 8, false},
      {"z at 40", 0, 7, {39, -39, 40}, {14, -15, 14}, 8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_frame({3, c.count, {21, 5, -16}, {3, 7, -4}, c.slow,
               {1000 + c.d[0], -2000 + c.d[1], 3000 + c.d[2]}},
              {3, c.count_after, {21, 5, -16}, {c.speed[0], c.speed[1], c.speed[2]}, c.ends});
  }
}

// A step past the close-in changes no speed: the shot flies on with its
// jitter and animates.
TEST_F(St17HomingShotTest, AStepPastTheCloseInOnlyFliesOn) {
  run_frame({4, 9, {21, 5, -16}, {3, 7, -4}, 0, {1000, -2000, 3000}},
            {4, 9, {21, 5, -16}, {3, 7, -4}, false});
}

// The burst: the common effect at the shot, then the shot is freed.
TEST_F(St17BossShotTest, BurstThenFree) {
  put_halves(kShot + 20, {11, 22, 33, 44});
  poke8(kShot + 8, 2);
  fill_pattern(kFx, 72);
  expect_calls({{kBurst, {kShot, kSub}}});
  expect_effect(kShot, {{9, 1, 1}});
  expect_effect(kFx, merged({handed_out(false),
                             {{0, 1, 5}, {2, 2, 0x4180}, {13, 1, 0}, {56, 2, 11}, {58, 2, 22}, {60, 2, 33}, {62, 2, 44}}}));
  call(kMain, kShot);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  expect_calls({{kBurst, {kShot, kSub}}});
  expect_effect(kShot, {});
  call(kMain, kShot);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kShot});
}

// The burst's own steps: step 0 makes the common effect at the shot, or
// none with the 72-byte pool full, and goes to step 1; step 1 frees the
// shot.
TEST_F(St17BossShotTest, TheBurstStepsMakeTheEffectOrNoneThenFree) {
  const struct {
    uint32_t step, fx;
  } cases[] = {{0, kFx}, {0, 0}, {1, kFx}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.fx);
    fill_pattern(kShot, 268);
    fill_pattern(kFx, 72);
    put_halves(kShot + 20, {-11, 22, -33, 44});
    poke8(kShot + 9, c.step);
    fx = c.fx;
    if (c.step == 0) {
      expect_calls({{"func_80031618"}});
      expect_effect(kShot, {{9, 1, 1}});
      expect_effect(kFx, c.fx ? merged({handed_out(false),
                                        {{0, 1, 5}, {2, 2, 0x4180}, {13, 1, 0},
                                         {56, 2, uint32_t(-11) & 0xFFFF}, {58, 2, 22},
                                         {60, 2, uint32_t(-33) & 0xFFFF}, {62, 2, 44}}})
                              : std::vector<field_value>{});
    } else {
      expect_calls({{"func_800318D8", {kShot}}});
      expect_effect(kShot, {});
      expect_effect(kFx, {});
    }
    call(kBurst, kShot, kSub);
  }
}

}  // namespace st17_boss_shot_test
