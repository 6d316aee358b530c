// Stage 17's boss flies between its firing stations: phase 1 from rest to
// (4096, -832) in 761 calls with the frame-380 snap, the mirrored phases,
// the 444-frame flights' end stations and the velocity they keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_flight_test {

constexpr uint32_t kPath13 = 0x8010D2CC, kPathRun = 0x8010D534;
constexpr uint32_t kWorkA = 0x8009A000, kWorkB = 0x8009B000;

class St17BossFlightTest : public st17_fixture::St17Test {
 protected:
  St17BossFlightTest() {
    // The two bosses: 1444-byte works (extension at +960), outside the pools.
    declare_work(kWorkA, 1444);
    declare_work(kWorkB, 1444);
  }
  // The flights of hundreds of frames: their single frames are the frame
  // rows' (and the scripts' rows of the scripts test).
  void whole_flight() {
    effects_not_stated("a flight of hundreds of frames whose single frames the frame rows state");
  }
  // A boss over what its record held (the pattern), in the fight (state
  // 1) entering `phase` at its first step from rest at (x, y, z): its
  // velocity and acceleration 0, its fight flags and the phase's counter
  // clear.
  void start(uint32_t work, uint32_t phase, int x, int y, int z) {
    fill_pattern(work, 1444);
    as_allocated(work, true);
    poke8(work, 1);
    poke8(work + 8, 1);
    poke8(work + 9, uint8_t(phase));
    put_halves(work + 20, {x, y, z});
    put_words(work + 28, {uint32_t(x) << 16, uint32_t(y) << 16, uint32_t(z) << 16});
    put_halves(work + 68, {0, 0, 0});
    put_halves(work + 76, {0, 0, 0});
    put_halves(work + 960 + 20, {0, 0, 0});
  }
  void frame(uint32_t routine, uint32_t work) { call(routine, work, work + 960); }
  bool done(uint32_t work) { return (peek16(work + 960 + 20) & 1) != 0; }
  int x(uint32_t work) { return peek_s16(work + 20); }
  int y(uint32_t work) { return peek_s16(work + 22); }
  int z(uint32_t work) { return peek_s16(work + 24); }
};

// From rest phase 1 ends in its 761st call at rest on (4096, -832), z kept;
// the call of frame 380 snaps it to (0, -6656) and starts the second leg.
TEST_F(St17BossFlightTest, PhaseOneFromRestEndsOnTheRightStation) {
  whole_flight();
  const struct {
    uint32_t phase;
    int x;
  } cases[] = {{1, 4096}, {3, -4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    start(kWorkA, c.phase, 300, -1000, 777);
    uint32_t calls = 0, snap = 0;
    while (!done(kWorkA) && calls < 900) {
      const uint32_t step = peek8(kWorkA + 10);
      frame(kPath13, kWorkA);
      ++calls;
      if (step == 1 && peek8(kWorkA + 10) == 2) {
        snap = calls;
        EXPECT_EQ(x(kWorkA), 0);
        EXPECT_EQ(y(kWorkA), -6656);
      }
    }
    EXPECT_EQ(snap, 381u);
    EXPECT_EQ(calls, 761u);
    EXPECT_EQ(x(kWorkA), c.x);
    EXPECT_EQ(y(kWorkA), -832);
    EXPECT_EQ(z(kWorkA), 777);
    EXPECT_EQ(peek32(kWorkA + 68), 0u);
    EXPECT_EQ(peek16(kWorkA + 72), 0u);
    EXPECT_EQ(peek32(kWorkA + 28), uint32_t(c.x) << 16);
    EXPECT_EQ(peek32(kWorkA + 32), 0xFCC00000u);
    EXPECT_EQ(peek16(kWorkA + 960 + 20), 1u);
    EXPECT_EQ(peek_s16(kWorkA + 960 + 24), 0);
  }
}

// Phases 1/3, 2/4 and 5/6 fly mirror images of each other: x and its
// velocity and acceleration change sign, y and z are the same every frame.
TEST_F(St17BossFlightTest, MirroredPhasesDifferOnlyInTheSideSign) {
  whole_flight();
  const struct {
    uint32_t routine, a, b, calls;
  } pairs[] = {{kPath13, 1, 3, 761}, {kPathRun, 2, 4, 445}, {kPathRun, 6, 5, 445}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.a);
    start(kWorkA, p.a, 0, -3072, 6144);
    start(kWorkB, p.b, 0, -3072, 6144);
    for (uint32_t i = 0; i < p.calls; ++i) {
      frame(p.routine, kWorkA);
      frame(p.routine, kWorkB);
      ASSERT_EQ(x(kWorkA), -x(kWorkB)) << i;
      ASSERT_EQ(y(kWorkA), y(kWorkB)) << i;
      ASSERT_EQ(z(kWorkA), z(kWorkB)) << i;
      ASSERT_EQ(peek_s16(kWorkA + 68), -peek_s16(kWorkB + 68)) << i;
      ASSERT_EQ(peek_s16(kWorkA + 76), -peek_s16(kWorkB + 76)) << i;
    }
    EXPECT_TRUE(done(kWorkA));
    EXPECT_TRUE(done(kWorkB));
  }
}

// The 444-frame flights end on their stations in the 445th call; velocity
// left from before is kept and the boss drifts by it until the snap.
TEST_F(St17BossFlightTest, FlightsToTheStationsKeepLeftoverVelocity) {
  whole_flight();
  const struct {
    uint32_t phase;
    int vx;
    int x, y, z;
  } cases[] = {{2, 0, 0, -3072, 6144},    {4, 0, 0, -3072, 6144},   {5, 0, -4096, -832, 1536},
               {6, 0, 4096, -832, 1536},  {2, 3, 0, -3072, 6144},   {5, -2, -4096, -832, 1536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.vx);
    start(kWorkA, c.phase, 4096, -832, 1536);
    poke16(kWorkA + 68, uint16_t(c.vx));
    poke8(kWorkA + 10, 0);
    uint32_t calls = 0;
    while (!done(kWorkA) && calls < 600) {
      frame(kPathRun, kWorkA);
      ++calls;
      if (calls == 100 && (c.phase == 2 || c.phase == 4)) {
        EXPECT_EQ(x(kWorkA), 4096 + 100 * c.vx) << "no x acceleration before frame 172";
      }
    }
    EXPECT_EQ(calls, 445u);
    EXPECT_EQ(x(kWorkA), c.x);
    EXPECT_EQ(y(kWorkA), c.y);
    EXPECT_EQ(z(kWorkA), c.z);
    EXPECT_EQ(peek_s16(kWorkA + 68), c.vx);
    EXPECT_EQ(peek16(kWorkA + 70), 0u);
    EXPECT_EQ(peek16(kWorkA + 72), 0u);
    EXPECT_EQ(peek32(kWorkA + 36), uint32_t(c.z) << 16);
  }
}

// One frame of a flight phase from (1200, -2300, 3400) at (11, -12, 13)
// with the accelerations (5, -5, 7) and the fight flags 0x0100: the first
// frame clears the counter and the accelerations and runs script frame 0;
// a script frame sets its accelerations; the velocities grow by them and
// the place by the velocities; frame 380 of phases 1/3 requests the snap to
// (0, -6656) and the second leg; a script's end stops x and y (all three in
// the 444-frame scripts), ends the phase and snaps the boss to its
// station. Each row: routine, phase, step, frame; the accelerations,
// the step, the counter and the flags after, and the snap (x, y, z; z 0x7FFF
// kept).
TEST_F(St17BossFlightTest, EachFlightFrameStepsScriptMotionAndSnap) {
  constexpr int kKeep = 0x7FFF;
  const struct {
    const char* what;
    uint32_t routine, phase, step;
    int n;
    int ax, ay, az;
    uint32_t step_after;
    int n_after;
    uint32_t flags_after;
    bool snaps;
    int sx, sy, sz;
  } rows[] = {
      {"1/3: the first frame", kPath13, 1, 0, 77, 0, -1, 0, 1, 1, 0x0100, false, 0, 0, 0},
      {"1/3: frame 116 of phase 3", kPath13, 3, 1, 116, -1, -5, 7, 1, 117, 0x0100, false, 0, 0, 0},
      {"1/3: an unlisted frame", kPath13, 1, 1, 500, 5, -5, 7, 1, 501, 0x0100, false, 0, 0, 0},
      {"1/3: frame 380, the second leg", kPath13, 1, 1, 380, 5, -5, 7, 2, 381, 0x0100, true, 0, -6656, kKeep},
      {"1/3: the end of phase 3", kPath13, 3, 2, 760, 0, 0, 7, 2, 0, 0x0101, true, -4096, -832, kKeep},
      {"1/3: the end of phase 1", kPath13, 1, 2, 760, 0, 0, 7, 2, 0, 0x0101, true, 4096, -832, kKeep},
      {"2/4: the first frame", kPathRun, 2, 0, 77, 0, 0, 1, 1, 1, 0x0100, false, 0, 0, 0},
      {"2/4: the end of phase 4", kPathRun, 4, 1, 444, 0, 0, 0, 1, 0, 0x0101, true, 0, -3072, 6144},
      {"5/6: the end of phase 5", kPathRun, 5, 1, 444, 0, 0, 0, 1, 0, 0x0101, true, -4096, -832, 1536},
      {"5/6: the end of phase 6", kPathRun, 6, 1, 444, 0, 0, 0, 1, 0, 0x0101, true, 4096, -832, 1536},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWorkA, 1444);
    poke8(kWorkA + 8, 1);
    poke8(kWorkA + 9, r.phase);
    poke8(kWorkA + 10, r.step);
    put_halves(kWorkA + 20, {1200, -2300, 3400});
    put_halves(kWorkA + 68, {11, -12, 13});
    put_halves(kWorkA + 76, {5, -5, 7});
    poke16(kWorkA + 960 + 20, 0x0100);
    poke16(kWorkA + 960 + 24, uint16_t(r.n));
    const int v[3] = {11 + r.ax, -12 + r.ay, 13 + r.az};
    int p[3] = {1200 + v[0], -2300 + v[1], 3400 + v[2]};
    if (r.snaps) {
      p[0] = r.sx;
      p[1] = r.sy;
      if (r.sz != kKeep) p[2] = r.sz;
    }
    const int a[3] = {r.ax, r.ay, r.az};
    std::vector<field_value> fields = {{10, 1, r.step_after},
                                       {960 + 20, 2, r.flags_after},
                                       {960 + 24, 2, uint32_t(r.n_after)}};
    for (uint32_t i = 0; i < 3; ++i) {
      fields.push_back({76 + 2 * i, 2, uint32_t(a[i]) & 0xFFFF});
      fields.push_back({68 + 2 * i, 2, uint32_t(v[i]) & 0xFFFF});
      fields.push_back({20 + 2 * i, 2, uint32_t(p[i]) & 0xFFFF});
      fields.push_back({28 + 4 * i, 4, uint32_t(p[i]) << 16});
    }
    expect_calls({});
    expect_effect(kWorkA, fields);
    frame(r.routine, kWorkA);
  }
}

}  // namespace st17_boss_flight_test
