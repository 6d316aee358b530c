// Stage 06's street traffic members: the speed ramp with and without the
// close flag, the junction and stop-point approach distances, a quarter
// turn at speed 320, the weighted picks and the fixed loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace grid_route_test {

// Drives stage 06's traffic routines by address on a single hand-built work and checks the bytes
// they leave in it. The fixture zeroes the work and points it at small junction, route and loop
// tables, and each test then pokes speed, place or weights before calling one routine repeatedly.
// State carries over between calls, so every case resets the fields it depends on. Random draws
// come from a queue, which makes both the pick and the number of draws checkable.
constexpr uint32_t kMember = 0x8009CF88 + 268 * 3;
constexpr uint32_t kDrive = 0x8011C618, kTurn = 0x8011C694, kCellCheck = 0x8011CBE4,
                   kPickRoute = 0x8011CFE8;
constexpr uint32_t kJunctions = 0x80170000, kRoutes = 0x80170200, kLoop = 0x80170300;

class St06GridRouteTest : public st06_fixture::St06Test {
 protected:
  St06GridRouteTest() {
    // An exhausted queue answers 0, so a routine that draws too often gets a valid value and shows
    // up only in rand_calls.
    answer_import("rand", [this](const port_test::import_call&) {
      ++rand_calls;
      const uint32_t v = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
    record({"rsin", "rcos"});
    for (uint32_t i = 0; i < 268; i += 4) poke32(kMember + i, 0);
    poke8(kMember + 12, 1);
    poke8(kMember + 13, 2);
    poke8(kMember + 9, 1);
    poke32(kMember + 204, kJunctions);
    poke32(kMember + 208, kRoutes);
    poke32(kMember + 212, kLoop);
    poke8(kMember + 218, 0);
    // Grid bytes are biased by 64: 64 is index 0, and the turn test's 66 and 65 are indices 2 and
    // 1.
    poke8(kJunctions, 64);  // junction 0 at (0, 0)
    poke8(kJunctions + 1, 64);
  }
  std::deque<uint32_t> rands;
  int rand_calls = 0;
};

TEST_F(St06GridRouteTest, SpeedRampReaches320AtFrame45Or25WhenClose) {
  calls_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  effects_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  struct row {
    uint8_t flags;
    int frames;
    int16_t step;
  };
  for (const row r : {row{0x01, 45, 2}, row{0x05, 25, 0}}) {
    SCOPED_TRACE(r.flags);
    poke16(kMember + 68, 0);
    poke16(kMember + 76, 0);
    poke16(kMember + 220, 320);
    poke8(kMember + 219, r.flags);
    int frame = 0;
    // The cap of 100 ends the loop if the speed never settles on 320; the frame count below then
    // fails instead of the test hanging.
    while (peek16(kMember + 68) != 320 && frame < 100) {
      call(kCellCheck, kMember);
      ++frame;
      if (r.flags == 0x01 && frame <= 8) {
        // The step grows by one a frame, so the speeds are running sums: 1, 1+2=3, 3+3=6, up to 36
        // at frame 8.
        const uint16_t early[] = {1, 3, 6, 10, 15, 21, 28, 36};
        EXPECT_EQ(peek16(kMember + 68), early[frame - 1]);
      }
    }
    EXPECT_EQ(frame, r.frames);
    EXPECT_EQ(peek_s16(kMember + 76), r.step);
  }
  // Braking to 0 from 320 starts 319, 317, 314.
  poke16(kMember + 68, 320);
  // With the step back at 0, braking builds up the same way downwards: 320-1=319, 319-2=317,
  // 317-3=314.
  poke16(kMember + 76, 0);
  poke16(kMember + 220, 0);
  for (uint16_t v : {319, 317, 314}) {
    call(kCellCheck, kMember);
    EXPECT_EQ(peek16(kMember + 68), v);
  }
}

TEST_F(St06GridRouteTest, JunctionAndStopPointApproachDistances) {
  calls_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  effects_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  struct row {
    uint8_t kind;
    int16_t speed;
    int16_t distance;
    uint8_t flag;
  };
  const row rows[] = {{0x00, 320, 1024, 0x01}, {0x00, 0, 2144, 0x01},
                      {0x40, 320, 1416, 0x10}, {0x60, 320, 1928, 0x10},
                      {0x20, 320, 904, 0x10},  {0x80, 320, 904, 0x10}};
  for (const row& r : rows) {
    // Each threshold is tested on both sides: the exact distance must set the flag, and one unit
    // more must leave it clear.
    for (int16_t d : {r.distance, int16_t(r.distance + 1)}) {
      SCOPED_TRACE(r.kind * 10000 + d);
      poke8(kJunctions + 2, r.kind);
      poke8(kMember + 219, 0);
      poke16(kMember + 68, uint16_t(r.speed));
      // Target equal to current speed keeps the ramp out of the case, so a step of 5 falling to 0
      // comes from the approach itself.
      poke16(kMember + 220, uint16_t(r.speed));
      poke16(kMember + 76, 5);
      poke16(kMember + 20, 100);
      // The junction is at (0, 0), so the x and z offsets, 100 and d-100, add up to d.
      poke16(kMember + 24, uint16_t(d - 100));
      call(kCellCheck, kMember);
      EXPECT_EQ(peek8(kMember + 219), d == r.distance ? r.flag : 0u);
      EXPECT_EQ(peek_s16(kMember + 224), d + 511);
      if (d == r.distance) { EXPECT_EQ(peek_s16(kMember + 76), 0); }
    }
  }
}

TEST_F(St06GridRouteTest, QuarterTurnAt320RunsThirtyFourArcStepsAndEndsOnTheNewLane) {
  calls_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  effects_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  // Toward +z on x 1024, at the grid point (x index 2, z index 1), turning
  // to direction 3 (+x).
  poke8(kJunctions, 66);
  poke8(kJunctions + 1, 65);
  poke8(kJunctions + 4, 0);  // the next junction
  poke16(kMember + 20, 1024);
  poke16(kMember + 24, 512);
  poke16(kMember + 86, 2048);
  poke16(kMember + 68, 320);
  poke16(kMember + 220, 320);
  // Drive has to run first: it stores the arc's centre and first angle and moves the work to state
  // 2, which the turn calls continue from.
  call(kDrive, kMember);
  EXPECT_EQ(peek8(kMember + 9), 2u);
  EXPECT_EQ(peek8(kMember + 216), 2u);
  EXPECT_EQ(peek8(kMember + 217), 3u);
  EXPECT_EQ(peek16(kMember + 226), 1536u);
  EXPECT_EQ(peek16(kMember + 228), 512u);
  EXPECT_EQ(peek16(kMember + 222), 30u);
  // Angles 60 to 1020 in steps of 30 take 33 calls; the call after the loop is the thirty-fourth.
  for (uint16_t a = 60; a <= 1020; a += 30) {
    call(kTurn, kMember);
    ASSERT_EQ(peek16(kMember + 222), a);
    EXPECT_EQ(peek_s16(kMember + 224), 0x7FFF);
  }
  call(kTurn, kMember);
  EXPECT_EQ(peek8(kMember + 9), 1u);
  EXPECT_EQ(peek16(kMember + 222), 0u);
  EXPECT_EQ(peek16(kMember + 86), 3072u);
  // The last step would reach 1050, 26 past the quarter turn of 1024, and that excess is carried
  // along the new lane: 1536+26=1562.
  EXPECT_EQ(peek_s16(kMember + 20), 1536 + 26);
  EXPECT_EQ(peek_s16(kMember + 24), 1024);
  EXPECT_EQ(peek32(kMember + 28), uint32_t(1562) << 16);
  EXPECT_EQ(peek8(kMember + 219) & 0x01, 0u);
}

TEST_F(St06GridRouteTest, PicksByWeightsAndTheFixedLoop) {
  calls_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  effects_not_stated("stage 06's copy of the grid mover family, whose family test states it");
  struct row {
    uint8_t w1, w2;
    std::vector<uint32_t> draws;
    uint8_t taken;
    int rand_calls;
  };
  const std::vector<row> rows = {
      {0, 5, {0xFFFF}, 20, 1},
      {5, 9, {0x0004}, 20, 1},
      {4, 4, {0x000F, 0x00F0}, 22, 2},
      {4, 4, {0x000F, 0x0030}, 21, 2},
  };
  const uint32_t route = kRoutes + 8 * 2;
  for (const row& r : rows) {
    SCOPED_TRACE(r.taken * 100 + r.w1 * 10 + r.w2);
    poke8(route + 4, 0);
    poke8(route + 5, 20);
    poke8(route + 6, 21);
    poke8(route + 7, 22);
    poke8(kJunctions + 8 * 20 + 2, r.w1);
    poke8(kJunctions + 8 * 21 + 2, r.w2);
    // The third candidate's weight is never drawn against; it is what remains when the first two
    // are refused.
    poke8(kJunctions + 8 * 22 + 2, 9);
    poke8(kMember + 9, 0);
    rands.assign(r.draws.begin(), r.draws.end());
    rand_calls = 0;
    call(kPickRoute, kMember);
    EXPECT_EQ(peek8(kMember + 218), r.taken);
    EXPECT_EQ(rand_calls, r.rand_calls);
  }

  // Subtype 6: the loop list from entry 2, wrapping at the group's length 3.
  poke8(route + 4, 6);
  poke8(route + 5, 2);
  poke16(0x8012B23C + 8 * 1, 3);
  for (uint32_t i = 0; i < 3; ++i) poke8(kLoop + i, uint8_t(40 + i));
  // State 0 makes the pick start at the route's own entry, 2, giving 42; in state 1 the following
  // picks advance from there, so the next one wraps to 40.
  poke8(kMember + 9, 0);
  rand_calls = 0;
  call(kPickRoute, kMember);
  EXPECT_EQ(peek8(kMember + 218), 42u);
  poke8(kMember + 9, 1);
  for (uint8_t j : {40, 41, 42, 40}) {
    call(kPickRoute, kMember);
    EXPECT_EQ(peek8(kMember + 218), j);
  }
  EXPECT_EQ(rand_calls, 0);
}

}  // namespace grid_route_test
