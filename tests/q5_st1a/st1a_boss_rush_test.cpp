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
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      limits.push_back(c.args[3]);
      return turn;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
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
  std::vector<uint32_t> limits;
  uint32_t turn = 0, sparks = 0;
  uint32_t step_x = 100;
};

// The charge: frames 1..9 steer (limit 32), frame 10 on do not; x moves
// 100 a frame from 0 and leaves the octagon past 1335 on the 14th frame.
TEST_F(St1aBossRushTest, TheChargeSteersNineFramesAndStopsOutsideTheOctagon) {
  fill(kSparks, 72 * 20, 0);
  at(0, -51, 1024);
  poke8(kWork + 10, 4);
  int frames = 0;
  while (peek8(kWork + 10) == 4 && frames < 30) {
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
  call(kRush, kWork);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(peek8(kWork + 10), 5u);
}

TEST_F(St1aBossRushTest, SparksAlternatePartsByTheFramesParity) {
  fill(kSparks, 72 * 2, 0);
  put_words(kWork + 384 + 8 * 11, {0x00C80064, 0x0000012C});
  put_words(kWork + 384 + 8 * 15, {0x00C8FF9C, 0x0000FED4});
  at(0, -51, 1024);
  for (uint32_t tick : {7u, 8u}) {
    poke16(kFrameCounter, tick);
    poke8(kWork + 10, 4);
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
  int frames = 0;
  while (peek8(kWork + 10) == 7 && frames < 30) {
    call(kRush, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(peek_s16(kWork + 20), 800);
  call(kRush, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
}

}  // namespace st1a_boss_rush_test
