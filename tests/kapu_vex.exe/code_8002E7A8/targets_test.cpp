// Ground distances to the players, the forward target pick, the eye matrix,
// the direction cone clamp and the homing attack record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace targets_test {

using namespace kapu;

namespace {

constexpr uint32_t kDistUpdateAt = 0x8003606C;
constexpr uint32_t kForwardPickAt = 0x80035C90;
constexpr uint32_t kEyeMatrixAt = 0x800355F0;
constexpr uint32_t kConeAt = 0x80033F04;
constexpr uint32_t kAttackSetAt = 0x80036478;
constexpr uint32_t kAttackIdleAt = 0x80036470;
constexpr uint32_t kAttackStepAt = 0x800364B0;
constexpr uint32_t kAttackStepOwnAt = 0x8003648C;

constexpr uint32_t kPlayer0 = 0x800B51B0;
constexpr uint32_t kPlayer1 = 0x800B57A4;
constexpr uint32_t kWork960 = 0x8009F108;
constexpr uint32_t kWork1444 = 0x800C3580;
constexpr uint32_t kWork268 = 0x8009CF88;
constexpr uint32_t kAttr = 0x800899AC;
constexpr uint32_t kHudB = 0x800BBD96;
constexpr uint32_t kHudMode = 0x800BBD84;
constexpr uint32_t kBgMode = 0x1F800075;
constexpr uint32_t kHomingExtent = 0x80097D0C;
constexpr uint32_t kConeFrame = 0x8009857C;

constexpr uint32_t kOut = 0x80120000;
constexpr uint32_t kDir = 0x80120020;
constexpr uint32_t kAxis = 0x80120028;
constexpr uint32_t kEnemy = kWork960 + 960 * 3;
constexpr uint32_t kRec = kEnemy + 300;

class TargetsTest : public port_test::RoomTest {
 protected:
  void mat3(uint32_t mat, int32_t out[3][3]) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) out[i][j] = rec(mat).get(mat_entry(i, j));
  }
  static int32_t row3(const int32_t row[3], const int64_t v[3]) {
    return int32_t((row[0] * v[0] + row[1] * v[1] + row[2] * v[2]) >> 12);
  }
  TargetsTest() {
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      auto in = rec(c.args[0]);
      double x = in.get(kVecX), y = in.get(kVecY), z = in.get(kVecZ);
      double len = std::sqrt(x * x + y * y + z * z);
      put_svector(c.args[1], int32_t(std::lround(x * 4096 / len)),
                  int32_t(std::lround(y * 4096 / len)), int32_t(std::lround(z * 4096 / len)));
      return 0u;
    });
    answer_import("OuterProduct12", [this](const port_test::import_call& c) {
      auto a = rec(c.args[0]), b = rec(c.args[1]);
      int64_t ax = a.get(kVecX), ay = a.get(kVecY), az = a.get(kVecZ);
      int64_t bx = b.get(kVecX), by = b.get(kVecY), bz = b.get(kVecZ);
      put_vector(c.args[2], int32_t((ay * bz - az * by) >> 12), int32_t((az * bx - ax * bz) >> 12),
                 int32_t((ax * by - ay * bx) >> 12));
      return 0u;
    });
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      int32_t m3[3][3];
      mat3(c.args[0], m3);
      auto v = rec(c.args[1]);
      const int64_t in[3] = {v.get(kSvX), v.get(kSvY), v.get(kSvZ)};
      put_vector(c.args[2], row3(m3[0], in), row3(m3[1], in),
                 row3(m3[2], in));
      return 0u;
    });
    answer_import("TransposeMatrix", [this](const port_test::import_call& c) {
      int32_t m3[3][3], t[3][3];
      mat3(c.args[0], m3);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = m3[j][i];
      put_matrix(c.args[1], t);
      return 0u;
    });
  }
};

// ---- distances -------------------------------------------------------------------

TEST_F(TargetsTest, GroundDistanceWords) {
  struct row { int wx, wz, px, pz; uint32_t word; };
  const row rows[] = {
      {32767, 0, -3, 0, 0xFFFFFFFF},  // 32770 away
      {32767, 0, -1, 0, 0x40000000},  // 32768 away
      {0, 32767, 0, -1, 0x40000000},
      {3, 0, 0, 0, 4},  {1, 0, 0, 0, 0}, {-1, 0, 0, 0, 4},
      {10, 20, 0, 0, 500},
  };
  for (const row& r : rows) {
    put_svector(kPlayer0 + 20, r.px, 999, r.pz);
    put_svector(kPlayer1 + 20, r.px + 2, -999, r.pz);
    for (uint32_t w : {kWork960, kWork960 + 960 * 15, kWork1444 + 1444 * 3, kWork268 + 268 * 31})
      put_svector(w + 20, r.wx, 0, r.wz);
    call(kDistUpdateAt);
    for (uint32_t w : {kWork960, kWork960 + 960 * 15, kWork1444 + 1444 * 3, kWork268 + 268 * 31})
      EXPECT_EQ(peek32(w + 128), r.word) << r.wx << " " << r.wz << " at " << std::hex << w;
  }
  // Player 1's words are written too, present or not: 2 units nearer.
  put_svector(kPlayer0 + 20, 0, 0, 0);
  put_svector(kPlayer1 + 20, 40, 0, 0);
  put_svector(kWork960 + 20, 100, 0, 0);
  call(kDistUpdateAt);
  EXPECT_EQ(peek32(kWork960 + 128), 10000u);
  EXPECT_EQ(peek32(kWork960 + 132), 3600u);
}

// ---- forward pick ------------------------------------------------------------------

class ForwardPickTest : public TargetsTest {
 protected:
  static constexpr uint32_t kObj = 0x80125000;
  void live(uint32_t w, int x, int z, uint32_t dist = 100, uint32_t flags = 1) {
    poke8(w, flags);
    put_svector(w + 20, x, 0, z);
    poke32(w + 128, dist);
  }
  uint32_t pick(uint32_t offset, uint32_t limit, int32_t min_score) {
    return call(kForwardPickAt, kObj, offset, limit, min_score);
  }
  void SetUp() override {
    put_svector(kObj + 20, 1000, 0, 1000);
    poke16(kObj + 86, 3000);
    poke16(kObj + 278, 100);  // facing 3100 + 1000 = 4096: straight toward -z
    poke16(kObj + 86, 4096 - 100);
  }
};

TEST_F(ForwardPickTest, NoneInRange) {
  live(kWork960, 1000, 0, 5000);
  live(kWork960 + 960, 1000, 0, 100, 0);  // not live
  EXPECT_EQ(pick(0, 4999, 0), 0u);
}

TEST_F(ForwardPickTest, BestScoreWinsAcrossPools) {
  live(kWork960 + 960 * 2, 1000, 0);        // dead ahead: 4096 * 4096
  live(kWork1444, 1000, 0);                 // the same score: the 960 stays
  live(kWork960 + 960 * 5, 1500, 500);      // 45 degrees off
  EXPECT_EQ(pick(0, 100, 0), kWork960 + 960 * 2);
  live(kWork960 + 960 * 2, 1500, 500);
  EXPECT_EQ(pick(0, 100, 0), kWork1444);
  // The score limit: 45 degrees scores about 0.707.
  poke8(kWork1444, 0);
  EXPECT_EQ(pick(0, 100, 11862016), kWork960 + 960 * 2);  // 4096 * 2896
  EXPECT_EQ(pick(0, 100, 11862017), 0u);
}

TEST_F(ForwardPickTest, TheOffsetDirectionOnlyDecidesFront) {
  // Offset 1024 turns the front test toward -x: a work dead ahead is exactly
  // beside it (dot 0) and passes; one ahead and to +x is behind it.
  live(kWork960, 1000, 0);
  EXPECT_EQ(pick(1024, 100, 0), kWork960);
  live(kWork960, 1500, 500);
  EXPECT_EQ(pick(1024, 100, 0), 0u);
}

// ---- eye matrix ---------------------------------------------------------------------

TEST_F(TargetsTest, EyeMatrixAtTheOrigin) {
  std::vector<std::vector<int32_t>> angles;
  answer_import("RotMatrixYXZ", [this, &angles](const port_test::import_call& c) {
    auto a = rec(c.args[0]);
    angles.push_back({a.get(kSvX), a.get(kSvY), a.get(kSvZ)});
    const int32_t rows[3][3] = {{-4096, 0, 0}, {0, 4096, 0}, {0, 0, -4096}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  });
  fill(kOut, 32, 0xEE);
  EXPECT_EQ(call(kEyeMatrixAt, kOut, 0, 0), kOut);
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_EQ(angles[0], (std::vector<int32_t>{0, 0x800, 0}));
  int32_t m3[3][3];
  mat3(kOut, m3);
  EXPECT_EQ(m3[0][0], -4096);
  EXPECT_EQ(m3[1][1], 4096);
  EXPECT_EQ(m3[2][2], -4096);
  EXPECT_EQ(m3[0][1] | m3[0][2] | m3[1][0] | m3[1][2] | m3[2][0] | m3[2][1], 0);
  expect_vector(kOut + 20, 0, 150, 0);
}

TEST_F(TargetsTest, EyeMatrixOfPlayerOne) {
  std::vector<std::vector<int32_t>> angles;
  answer_import("RotMatrixYXZ", [this, &angles](const port_test::import_call& c) {
    auto a = rec(c.args[0]);
    angles.push_back({a.get(kSvX), a.get(kSvY), a.get(kSvZ)});
    const int32_t rows[3][3] = {{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  });
  put_svector(kPlayer1 + 20, 100, -200, 300);
  poke16(kPlayer1 + 86, 1000);
  poke16(kPlayer1 + 278, 24);
  call(kEyeMatrixAt, kOut, 1, 100);
  EXPECT_EQ(angles[0], (std::vector<int32_t>{4096 - 100, 1024 ^ 0x800, 0}));
  expect_vector(kOut + 20, -100, 350, -300);
}

// ---- cone clamp ----------------------------------------------------------------------

TEST_F(TargetsTest, ConeClampInsideTheConeKeepsTheDirection) {
  put_svector(kDir, 0, 0, 4096);
  poke16(kDir + 6, 0x1234);
  put_svector(kAxis, 0, 0, 4096);
  EXPECT_EQ(call(kConeAt, kOut, kDir, kAxis, 357, 267413978), kOut);
  expect_svector(kOut, 0, 0, 4096);
  EXPECT_EQ(peek16(kOut + 6), 0x1234u);
  EXPECT_TRUE(calls_of("OuterProduct12").empty());
}

TEST_F(TargetsTest, ConeClampTurnsAQuarterTurnByFiveDegrees) {
  put_svector(kDir, 4096, 0, 0);
  put_svector(kAxis, 0, 0, 4096);
  call(kConeAt, kOut, kDir, kAxis, 357, 267413978);
  expect_svector(kOut, 357, 0, 4080);
  // The frame: w, v and the axis as its columns.
  int32_t m3[3][3];
  mat3(kConeFrame, m3);
  EXPECT_EQ(m3[0][0], 4096);
  EXPECT_EQ(m3[1][1], -4096);
  EXPECT_EQ(m3[2][2], 4096);
  // Leaning the other way picks the other edge.
  put_svector(kDir, -4096, 0, 0);
  call(kConeAt, kOut, kDir, kAxis, 1060, 259288740);
  expect_svector(kOut, -1060, 0, 3956);
}

// ---- homing attack --------------------------------------------------------------------

class HomingTest : public TargetsTest {
 protected:
  void SetUp() override {
    room(0, 0, 128, 128);  // squares of 512 units over the whole 16-bit range
    for (uint32_t sx = 0; sx < 128; ++sx)
      for (uint32_t sz = 0; sz < 128; ++sz) square(sx, sz, 0x8000);  // ground at -1
    poke32(kAttr + 4 * 2, 0x00200610);  // kind 2: 16 steps, hold 6, range 32 << 20
    put_svector(kEnemy + 20, 0, -500, 0);
    poke16(kEnemy + 86, 0);  // facing -z
    poke32(kEnemy + 128, 100);
    put_svector(kPlayer0 + 20, 0, -500, -5000);  // ahead
    call(kAttackSetAt, kRec, 2, -32);  // launch 32 units higher
  }
  uint32_t step() { return call(kAttackStepOwnAt, kRec, kEnemy); }
  uint32_t state() { return peek8(kRec + 7); }
  uint32_t counter() { return peek8(kRec + 14); }
};

TEST_F(HomingTest, SetUpAndIdle) {
  EXPECT_EQ(peek8(kRec + 6), 2u);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(peek8(kRec + 15), 0xFEu);
  poke8(kRec + 7, 2);
  call(kAttackIdleAt, kRec);
  EXPECT_EQ(state(), 0u);
}

TEST_F(HomingTest, LaunchThenFlyOneHundredUnitsAFrame) {
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 1u);
  expect_svector(kRec, 0, -532, 0);
  expect_svector(kRec + 8, 0, 32, -5000);  // the raw difference
  EXPECT_EQ(counter(), 16u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 1u);
  // Far ahead along the raw axis: exactly the direction to the player.
  expect_svector(kRec + 8, 0, 26, -4096);
  expect_svector(kRec, 0, -532, -100);
  EXPECT_EQ(counter(), 15u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek_s16(kRec + 4), -200);
}

TEST_F(HomingTest, APlayerBehindIsNotAttacked) {
  put_svector(kPlayer0 + 20, 0, -500, 3000);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  // The given heading counts, not the object's own.
  EXPECT_EQ(call(kAttackStepAt, kRec, kEnemy, 2048), 0u);
  EXPECT_EQ(state(), 1u);
}

TEST_F(HomingTest, OutOfRangeGoesIdleKeepingTheCounter) {
  step();
  ASSERT_EQ(state(), 1u);
  poke32(kEnemy + 128, 32u << 20);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(counter(), 16u);
  expect_svector(kRec, 0, -532, 0);
}

TEST_F(HomingTest, CatchHoldAndRelease) {
  struct row { int hud_b; uint32_t bg_mode; uint32_t result; size_t sounds; };
  for (const row& r : {row{0, 2, 1, 1}, row{5, 0, 0, 0}}) {
    empty_sound_queue();
    poke16(kHudB, r.hud_b);
    poke8(kBgMode, r.bg_mode);
    put_svector(kRec, 0, -500, -4900);
    put_svector(kRec + 8, 0, 0, -4096);
    poke8(kRec + 7, 1);
    poke8(kRec + 14, 9);
    EXPECT_EQ(step(), r.result);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(counter(), 6u);
    const std::vector<uint32_t> sounds = queued_sound_ids();
    ASSERT_EQ(sounds.size(), r.sounds);
    if (r.sounds) { EXPECT_EQ(sounds[0], 156u); }
  }
  // The HUD countdown still runs: the next frame lets go.
  poke8(kRec + 14, 4);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(counter(), 0u);
}

TEST_F(HomingTest, ACounterOfOneEndsTheFlight) {
  put_svector(kRec, 0, -500, -4900);
  put_svector(kRec + 8, 0, 0, -4096);
  poke8(kRec + 7, 1);
  poke8(kRec + 14, 1);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(counter(), 0u);
}

TEST_F(HomingTest, FlightLimitsAndWalls) {
  // A player farther than 26750 on an axis.
  put_svector(kPlayer0 + 20, 0, -500, -27000);
  put_svector(kRec, 0, -500, -249);
  poke8(kRec + 7, 1);
  poke8(kRec + 14, 9);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  expect_svector(kRec, 0, -500, -249);
  // A wall: the square ahead has its floor high above the point.
  put_svector(kPlayer0 + 20, 0, -500, -5000);
  square(64, 62, 0x9F00);  // the square from z -1024 to -512: floor -3969
  put_svector(kRec, 0, -500, -460);
  put_svector(kRec + 8, 0, 0, -4096);
  poke8(kRec + 7, 1);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(counter(), 9u);
}

TEST_F(HomingTest, HoldCountsDownOnlyWhileThePlayerIsBehind) {
  poke8(kRec + 7, 2);
  poke8(kRec + 14, 3);
  EXPECT_EQ(step(), 1u);  // in front: the hold starts over
  EXPECT_EQ(counter(), 6u);
  EXPECT_EQ(peek8(kHudMode), 1u);
  put_svector(kPlayer0 + 20, 0, -500, 3000);
  poke8(kRec + 14, 2);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(counter(), 1u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(state(), 0u);
}

}  // namespace

namespace {

// ---- marked targets ------------------------------------------------------------------

constexpr uint32_t kMarkAddAt = 0x80036C50;
constexpr uint32_t kMarkStepAt = 0x80036D40;
constexpr uint32_t kMarks = 0x8009A300;
constexpr uint32_t kMarkCount = 0x80098560;
constexpr uint32_t kCameraEye = 0x800A39F0;
constexpr uint32_t kHitRec = 0x80127000;

class MarkedTest : public HomingTest {
 protected:
  uint32_t obj_ = kWork960 + 960 * 2;  // slot id 34
  void SetUp() override {
    HomingTest::SetUp();
    put_svector(kPlayer0 + 20, 0, -500, 0);
    poke16(kPlayer0 + 86, 0);
    put_vector(kCameraEye, 0, -600, 1000);
    use(kWork960 + 960 * 2, 34, 0x80);
  }
  void use(uint32_t work, uint32_t slot, uint32_t run_flags) {
    obj_ = work;
    poke8(work, 3);
    poke8(work + 1, slot);
    poke8(work + 6, run_flags);
    put_svector(work + 20, 0, -500, -3000);
    poke32(work + 128, 0x2EFFFFF);
  }
  uint32_t mark(uint32_t k) { return kMarks + 20 * k; }
  uint32_t step(uint32_t k = 0) { return call(kMarkStepAt, mark(k)); }
};

TEST_F(MarkedTest, AddTakesTheFirstFreeRecordOnce) {
  poke8(mark(0) + 6, 0x40);
  poke32(kMarkCount, 1);
  call(kMarkAddAt, 0x22, 0x121230);
  EXPECT_EQ(peek8(mark(1) + 6), 0x22u);
  EXPECT_EQ(peek32(mark(1) + 16), 0x121230u);
  EXPECT_EQ(peek8(mark(1) + 15), 1u);
  EXPECT_EQ(peek32(kMarkCount), 2u);
  call(kMarkAddAt, 0x22, 0x999999);  // already marked: nothing at all
  EXPECT_EQ(peek8(mark(1) + 15), 1u);
  EXPECT_EQ(peek32(mark(1) + 16), 0x121230u);
  EXPECT_EQ(peek32(kMarkCount), 2u);
  // Four busy: nothing.
  poke32(kMarkCount, 4);
  call(kMarkAddAt, 0x23, 0x1000);
  EXPECT_EQ(peek8(mark(2) + 6), 0u);
}

TEST_F(MarkedTest, RegistrationsAlternateTheLaunchStyle) {
  std::vector<uint32_t> styles, steps;
  for (int n = 0; n < 3; ++n) {
    call(kMarkAddAt, 34, kHitRec);
    step();
    styles.push_back(peek8(mark(0) + 15));
    steps.push_back(peek8(mark(0) + 14));
    if (n == 1) expect_svector(mark(0) + 8, 0, -4096, 0);
    if (n != 1) expect_svector(mark(0) + 8, 0, 100, -3000);
    expect_svector(mark(0), 0, -600, 0);
    // Freed as an arrival would.
    poke8(mark(0) + 6, 0);
    poke8(mark(0) + 7, 0);
    poke32(kMarkCount, 0);
  }
  EXPECT_EQ(styles, (std::vector<uint32_t>{1, 0, 1}));
  EXPECT_EQ(steps, (std::vector<uint32_t>{50, 15, 50}));
}

TEST_F(MarkedTest, AnUpwardLaunchFliesFourteenSteps) {
  poke8(mark(0) + 15, 1);  // the add flips it to 0
  call(kMarkAddAt, 34, kHitRec);
  step();
  ASSERT_EQ(peek8(mark(0) + 14), 15u);
  for (int n = 0; n < 14; ++n) EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek8(mark(0) + 7), 1u);
  EXPECT_EQ(peek8(mark(0) + 14), 1u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek8(mark(0) + 6), 0u);
  EXPECT_EQ(peek32(kMarkCount), 0u);
}

TEST_F(MarkedTest, ArrivalIsWithinMinusOneHundredToNinetyNine) {
  struct row { int start_z; int dir_z; uint32_t result; };
  for (const row& r : {row{-3200, 4096, 1}, row{-2800, -4096, 0}}) {
    poke8(mark(0) + 6, 34);
    poke8(mark(0) + 7, 1);
    poke8(mark(0) + 14, 30);
    poke32(mark(0) + 16, kHitRec);
    poke32(kHitRec + 4, 0x40000080);
    poke32(kMarkCount, 1);
    put_svector(mark(0), 0, -500, r.start_z);
    put_svector(mark(0) + 8, 0, 0, r.dir_z);
    EXPECT_EQ(step(), r.result) << r.start_z;
    EXPECT_EQ(peek_s16(mark(0) + 4), r.start_z + r.dir_z / 4096 * 100);
    EXPECT_EQ(peek8(mark(0) + 6), r.result ? 0u : 34u);
    EXPECT_EQ(peek32(kMarkCount), r.result ? 0u : 1u);
    EXPECT_EQ(peek32(kHitRec + 4), r.result ? 0x40000081u : 0x40000080u);
  }
}

TEST_F(MarkedTest, WallsAndDistanceFreeTheRecord) {
  struct row { const char* name; uint32_t flags; uint32_t dist; int start_z; bool wall; };
  const row rows[] = {
      {"object gone", 0, 100, -2000, false},
      {"object far", 3, 0x2F00000, -2000, false},
      {"out of reach", 3, 100, 24000, false},
      {"wall", 3, 100, -460, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    square(64, 62, r.wall ? 0x9F00 : 0x8000);
    poke8(obj_, r.flags);
    poke32(obj_ + 128, r.dist);
    poke8(mark(0) + 6, 34);
    poke8(mark(0) + 7, 1);
    poke8(mark(0) + 14, 30);
    poke32(kMarkCount, 1);
    put_svector(mark(0), 0, -500, r.start_z);
    put_svector(mark(0) + 8, 0, 0, -4096);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(peek8(mark(0) + 6), 0u);
    EXPECT_EQ(peek8(mark(0) + 7), 0u);
    EXPECT_EQ(peek32(kMarkCount), 0u);
  }
}

TEST_F(MarkedTest, WhoLaunches) {
  struct row { const char* name; uint32_t work; uint32_t slot; uint32_t run; int eye_z; uint32_t state; };
  const row rows[] = {
      {"960-byte work marked", kWork960 + 960 * 2, 34, 0x80, 1000, 1},
      {"960-byte work without bit 7", kWork960 + 960 * 2, 34, 0x03, 1000, 0},
      {"268-byte work", kWork268 + 268 * 4, 100, 0x03, 1000, 1},
      {"not ahead of the eye", kWork268 + 268 * 4, 100, 0x03, -4000, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    use(r.work, r.slot, r.run);
    put_vector(kCameraEye, 0, -600, r.eye_z);
    poke8(mark(0) + 6, r.slot);
    poke8(mark(0) + 7, 0);
    poke32(kMarkCount, 1);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(peek8(mark(0) + 7), r.state);
    EXPECT_EQ(peek8(mark(0) + 6), r.slot);
  }
}

// ---- a step's middle in a wall ------------------------------------------------------

// The homing flights of an attack and of a marked target test the middle of
// each step as well as its end: a step whose end lies clear beyond a wall
// square that its middle is in ends the flight there.
constexpr uint32_t kMidObj = kWork960 + 960 * 2;  // slot id 34
constexpr uint32_t kMidMark = 0x8009A314;          // the second marked-target record

class HomingMidpointTest : public TargetsTest {
 protected:
  void SetUp() override {
    room(0, 0, 128, 128);
    for (uint32_t sx = 60; sx < 68; ++sx)
      for (uint32_t sz = 56; sz < 68; ++sz) square(sx, sz, 0x8000);  // ground at -1
  }
  // The square from z -1024 to -512 a wall (its floor at -3969) or clear.
  void wall(bool on) { square(64, 62, on ? 0x9F00 : 0x8000); }
};

struct wall_case {
  bool wall;
  uint32_t state, count;
};

TEST_F(HomingMidpointTest, AnAttackWhoseStepMiddleIsInAWallGoesIdle) {
  // Without the wall the same step flies on and counts down.
  for (const wall_case& c : {wall_case{true, 0, 9}, wall_case{false, 1, 8}}) {
    SCOPED_TRACE(c.wall);
    wall(c.wall);
    poke32(kAttr + 4 * 2, 0x00200610);  // kind 2: 16 steps, hold 6, range 32 << 20
    poke32(kEnemy + 128, 100);
    put_svector(kPlayer0 + 20, 40, -500, -5000);
    poke8(kRec + 6, 2);
    poke8(kRec + 7, 1);  // flying
    poke8(kRec + 14, 9);
    put_svector(kRec, 40, -500, -950);
    put_svector(kRec + 8, 0, 0, -4096);
    EXPECT_EQ(call(kAttackStepAt, kRec, kEnemy, 0), 0u);
    EXPECT_EQ(peek8(kRec + 7), c.state);
    EXPECT_EQ(peek8(kRec + 14), c.count);
    // The end of the step, z -1050, lies in the clear square beyond the wall.
    expect_svector(kRec, 40, -500, -1050);
  }
}

TEST_F(HomingMidpointTest, AMarkerWhoseStepMiddleIsInAWallIsFreed) {
  for (const wall_case& c : {wall_case{true, 0, 30}, wall_case{false, 1, 29}}) {
    SCOPED_TRACE(c.wall);
    wall(c.wall);
    poke8(kMidObj, 3);
    poke8(kMidObj + 1, 34);
    put_svector(kMidObj + 20, 40, -500, -3000);
    poke32(kMidObj + 128, 0x100);
    poke8(kMidMark + 6, 34);
    poke8(kMidMark + 7, 1);  // flying
    poke8(kMidMark + 14, 30);
    poke32(kMarkCount, 2);
    put_svector(kMidMark, 40, -500, -950);
    put_svector(kMidMark + 8, 0, 0, -4096);
    EXPECT_EQ(call(kMarkStepAt, kMidMark), 0u);
    EXPECT_EQ(peek8(kMidMark + 6), c.wall ? 0u : 34u);
    EXPECT_EQ(peek8(kMidMark + 7), c.state);
    EXPECT_EQ(peek32(kMarkCount), c.wall ? 1u : 2u);
    EXPECT_EQ(peek8(kMidMark + 14), c.count) << "the steps left";
    expect_svector(kMidMark, 40, -500, -1050);
  }
}

}  // namespace

}  // namespace targets_test
