// The arena boss's rush: the charge steers on its first nine frames only,
// stops when a move leaves the inner octagon with that frame's spark still
// made, the sparks alternate parts by the frame's parity, the turn away
// waits for the animation, the facing and the climb, and the back-up stops
// near the centre.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_boss_rush_test {

constexpr uint32_t kRush = 0x8011CE4C;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kSparks = 0x801E5000;
constexpr uint32_t kFrameCounter = 0x1F800002;

class St1aBossRushTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossRushTest() {
    for (uint32_t k = 0; k < 16; ++k) declare_work(kSparks + 72 * k, 72);  // the sparks, 72-byte works outside the pools
    // The boss holds the pattern; each case seeds what its steps read, the
    // rush frame counting from 0.
    fill_pattern(kWork, 1444);
    poke8(kWork, 3);
    poke16(kWork + 1288, 0);
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      limits.push_back(c.args[3]);
      return turn;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      as_allocated(kSparks + 72 * sparks, false);
      return kSparks + 72 * sparks++;
    });
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      poke16(kWork + 20, peek16(kWork + 20) + (int32_t(c.args[1]) > 0 ? step_x : -step_x));
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 1u; });
  }
  void at(int x, int y, int z) {
    poke16(kWork + 20, uint32_t(x));
    poke16(kWork + 22, uint32_t(y));
    poke16(kWork + 24, uint32_t(z));
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  // One charge frame (step 4): its calls and its whole effect on the boss,
  // with the stand-in's move of step_x along x; `leaves` when the move
  // takes the boss out of the inner octagon.
  void expect_charge(bool leaves) {
    const uint32_t frame = peek16(kWork + 1288) + 1;
    std::vector<port_test::expected_call> calls;
    if (frame < 10)
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, peek16(kWork + 86) & 0xFFF, 32}});
    calls.push_back({"func_8002FEA4", {kWork, 1024, 0, 0}});
    if (leaves) calls.push_back({"Sound_call2", {493, kWork + 20}});
    calls.push_back({"func_80031618", {}});
    expect_calls(calls);
    std::vector<field_value> writes = {{1288, 2, frame},
                                       {20, 2, uint16_t(peek16(kWork + 20) + step_x)}};
    if (leaves) writes.push_back({10, 1, 5});
    expect_effect(kWork, writes);
    // The frame's spark: flags 5, class 29 subtype 34, kinds 0 and 1, on
    // part 11 on an odd tick, else on part 15, with y -31.
    const uint32_t part = (peek16(kFrameCounter) & 1) ? 472 : 504;
    expect_effect(kSparks + 72 * sparks,
                  merged({handed(),
                          {{0, 1, 5}, {2, 1, 29}, {3, 1, 34}, {13, 1, 0}, {14, 1, 1},
                           {56, 2, peek16(kWork + part)}, {58, 2, uint16_t(-31)},
                           {60, 2, peek16(kWork + part + 4)}, {62, 2, peek16(kWork + part + 6)}}}));
  }
  std::vector<uint32_t> limits;
  uint32_t turn = 0, sparks = 0;
  uint32_t step_x = 100;
};

// The rush's steps before and after the charge, one frame each on a
// pattern-filled boss: the aim at the player (also from a step past the
// end), the turn to the target and the rise's sounds (the roar only when
// rand() & 3 is 0), the rise's turn and key-frame height, the wind-up and
// the stop with their animations and attack index; nothing else changes.
TEST_F(St1aBossRushTest, TheRushsStepsAroundTheCharge) {
  constexpr uint32_t kPlayer = 0x800B51C4;
  put_halves(kPlayer, {333, -44, 1555, 0x7171});
  for (uint32_t k = 0; k < 8; ++k) poke8(0x80132F10 + k, k == 3 ? 7 : 60 + k);
  const auto bec = [](uint32_t target) {
    return port_test::expected_call{"func_80031BEC", {kWork + 20, target, 0x100, 128}};
  };
  const struct {
    const char* what;
    uint8_t step;
    uint32_t turn, random, ended;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"aim", 0, 0, 1, 0, {},
       {{10, 1, 1}, {1088, 2, 333}, {1090, 2, uint16_t(-44)}, {1092, 2, 1555}, {1094, 2, 0x7171}}},
      {"aim from step 9", 9, 0, 1, 0, {},
       {{10, 1, 10}, {1088, 2, 333}, {1090, 2, uint16_t(-44)}, {1092, 2, 1555},
        {1094, 2, 0x7171}}},
      {"turning to the target", 1, 24, 1, 0, {bec(kWork + 1088)}, {{86, 2, 0x1118}}},
      {"facing, no roar", 1, 0, 1, 0,
       {bec(kWork + 1088), {"rand"}, {"Sound_call2", {491, kWork + 20}}},
       {{1240, 4, 0x00010001}, {10, 1, 2}}},
      {"facing, a roar", 1, 0, 0x104, 0,
       {bec(kWork + 1088), {"rand"}, {"Sound_call2", {508, kWork + 20}},
        {"Sound_call2", {491, kWork + 20}}},
       {{1240, 4, 0x00010001}, {10, 1, 2}}},
      {"rising", 2, 8, 1, 0, {bec(kPlayer)},
       {{86, 2, 0x1108}, {22, 2, uint16_t(-23)}, {32, 4, 0xFFE90000}}},
      {"risen", 2, 0, 1, 0x80, {bec(kPlayer)},
       {{22, 2, uint16_t(-23)}, {32, 4, 0xFFE90000}, {1240, 4, 0x00020001}, {10, 1, 3}}},
      {"winding up", 3, 0, 1, 0x7F, {}, {}},
      {"wound up", 3, 0, 1, 0x80, {{"Sound_call2", {492, kWork + 20}}},
       {{1288, 2, 0}, {1244, 2, 1}, {1240, 4, 0x00030001}, {10, 1, 4}}},
      {"stopped", 5, 0, 1, 0, {}, {{1244, 2, 0}, {1240, 4, 0x00040001}, {10, 1, 6}}},
      {"turning away", 6, 24, 1, 0,
       {{"func_80031BEC", {kWork + 20, port_test::any_word, 0x100, 128}}},
       {{22, 2, uint16_t(-40)}, {32, 4, 0xFFD80000}, {86, 2, 0x1118}}},
      {"backing into the middle", 7, 0, 1, 0, {{"func_8002FEA4", {kWork, uint32_t(-480), 0, 0}}},
       {{20, 2, 0}, {10, 1, 8}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    turn = r.turn;
    answer_import("rand", [&](const port_test::import_call&) { return r.random; });
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{9, 1, 2}, {10, 1, r.step}, {20, 2, 100}, {22, 2, uint16_t(-30)},
                       {24, 2, 1200}, {86, 2, 0x1100}, {164, 1, 3}, {167, 1, r.ended}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls(r.calls);
    call(kRush, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
  }
}

// The charge: frames 1..9 steer (limit 32), frame 10 on do not; x moves
// 100 a frame from 0 and leaves the octagon past 1335 on the 14th frame.
TEST_F(St1aBossRushTest, TheChargeSteersNineFramesAndStopsOutsideTheOctagon) {
  fill_pattern(kSparks, 72 * 20);
  at(0, -51, 1024);
  poke8(kWork + 10, 4);
  poke16(kWork + 86, 0x1234);
  int frames = 0;
  while (peek8(kWork + 10) == 4 && frames < 30) {
    expect_charge(frames == 13);
    call(kRush, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 14);
  EXPECT_EQ(limits, std::vector<uint32_t>(9, 32));
  EXPECT_EQ(peek_s16(kWork + 1288), 14);
  EXPECT_EQ(sparks, 14u) << "the last frame's spark too";
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{493});
  EXPECT_EQ(peek8(kWork + 10), 5u);
}

// Outside already: one move and the charge is over.
TEST_F(St1aBossRushTest, AChargeStartedOutsideStopsAfterOneMove) {
  at(1400, -51, 1024);
  poke8(kWork + 10, 4);
  expect_charge(true);
  call(kRush, kWork);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(peek8(kWork + 10), 5u);
}

TEST_F(St1aBossRushTest, SparksAlternatePartsByTheFramesParity) {
  fill_pattern(kSparks, 72 * 2);
  put_words(kWork + 384 + 8 * 11, {0x00C80064, 0x0000012C});
  put_words(kWork + 384 + 8 * 15, {0x00C8FF9C, 0x0000FED4});
  at(0, -51, 1024);
  // Ticks 5 and 6 first: bit 1 of the tick is no parity.
  for (uint32_t tick : {5u, 6u}) {
    poke16(kFrameCounter, tick);
    poke8(kWork + 10, 4);
    expect_charge(false);
    call(kRush, kWork);
  }
  EXPECT_EQ(peek_s16(kSparks + 56), 100);
  EXPECT_EQ(peek_s16(kSparks + 72 + 56), -100);
  sparks = 0;
  fill_pattern(kSparks, 72 * 2);
  for (uint32_t tick : {7u, 8u}) {
    poke16(kFrameCounter, tick);
    poke8(kWork + 10, 4);
    expect_charge(false);
    call(kRush, kWork);
  }
  EXPECT_EQ(peek8(kSparks), 5u);
  EXPECT_EQ(peek8(kSparks + 2), 29u);
  EXPECT_EQ(peek8(kSparks + 3), 34u);
  EXPECT_EQ(peek8(kSparks + 14), 1u);
  EXPECT_EQ(peek_s16(kSparks + 56), 100);
  EXPECT_EQ(peek_s16(kSparks + 58), -31);
  EXPECT_EQ(peek_s16(kSparks + 60), 300);
  EXPECT_EQ(peek_s16(kSparks + 72 + 56), -100);
  EXPECT_EQ(peek_s16(kSparks + 72 + 60), -300);
}

// The turn away: climbs 10 a frame to -51, aims at (2x, y, 2z - 1024);
// goes on only when the animation has ended, the turn is 0 and y is -51.
TEST_F(St1aBossRushTest, TheTurnAwayWaitsForAnimationFacingAndClimb) {
  const struct {
    int y;
    uint32_t anim_end, turn;
    bool goes_on;
    int y_after;
  } cases[] = {
      {-31, 0x80, 0, false, -41}, {-41, 0x80, 0, true, -51}, {-41, 0x00, 0, false, -51},
      {-51, 0x80, 16, false, -51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    at(500, c.y, 1500);
    poke16(kWork + 86, 100);
    poke8(kWork + 167, c.anim_end);
    poke8(kWork + 10, 6);
    turn = c.turn;
    std::vector<uint32_t> point;
    answer_import("func_80031BEC", [&](const port_test::import_call& a) {
      point = {peek16(a.args[1]), peek16(a.args[1] + 2), peek16(a.args[1] + 4)};
      return turn;
    });
    // The turn from the boss toward a point on the routine's frame.
    expect_calls({{"func_80031BEC", {kWork + 20, port_test::any_word, 100, 128}}});
    std::vector<field_value> writes = {{22, 2, uint16_t(c.y_after)},
                                       {32, 4, uint32_t(c.y_after) << 16}};
    if (c.goes_on) {
      writes.insert(writes.end(), {{1240, 4, 1}, {10, 1, 7}});
    } else {
      writes.push_back({86, 2, 100 + c.turn});
    }
    expect_effect(kWork, writes);
    call(kRush, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), c.y_after);
    EXPECT_EQ(point, (std::vector<uint32_t>{1000, uint32_t(uint16_t(c.y_after)), 1976}));
    EXPECT_EQ(peek8(kWork + 10), c.goes_on ? 7u : 6u);
    EXPECT_EQ(peek_s16(kWork + 86), c.goes_on ? 100 : 100 + int(c.turn));
    if (c.goes_on) { EXPECT_EQ(peek32(kWork + 1240), 1u); }
  }
}

// Backing up 100 a frame from x 1100 toward the centre: stops on the first
// frame within 900 (x 800).
TEST_F(St1aBossRushTest, TheBackUpStopsNearTheCentre) {
  at(1100, -51, 1024);
  poke8(kWork + 10, 7);
  poke8(kWork + 11, 4);
  int frames = 0;
  while (peek8(kWork + 10) == 7 && frames < 30) {
    const uint32_t x = peek16(kWork + 20) - 100;
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(-480), 0, 0}}});
    std::vector<field_value> writes = {{20, 2, x}};
    if (x == 800) writes.push_back({10, 1, 8});
    expect_effect(kWork, writes);
    call(kRush, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(peek_s16(kWork + 20), 800);
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 0}, {11, 1, 0}});
  call(kRush, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
}

}  // namespace st1a_boss_rush_test
