// The player's basic shot: what its start writes, the direction from the
// heading and the event camera's pitch, the lock given back without a seen
// target, homing turns by age, quartered far differences, expiry, impacts
// (struck, wall, model contact) with their flash, the release bits, and the
// level tables read from player 0's weapon-1 bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace pl_shot_test {

namespace {

constexpr uint32_t kInitAt = 0x800437F8;
constexpr uint32_t kFlyAt = 0x80043A8C;
constexpr uint32_t kShotMainAt = 0x800437A8;
constexpr uint32_t kShotStates = 0x8008A0D8;

constexpr uint32_t kShot = 0x800BFB20 + 268 * 3;  // slot index 3, slot id 19
constexpr uint32_t kHudByte = 0x800BBDAB;
constexpr uint32_t kEventCameraOn = 0x800A3960;
constexpr uint32_t kCameraPitch = 0x800A396C;

constexpr uint32_t kLevelA = 0x800B56AC;
constexpr uint32_t kLevelB = 0x800B56AE;
constexpr uint32_t kTextures = 0x80097DAC;
constexpr uint32_t kSizes = 0x80097DCC;
constexpr uint32_t kSpeeds = 0x80097DD4;
constexpr uint32_t kRowsWord = 0x80089EB0;
constexpr uint32_t kRows = 0x80126000;

// The turn limits by age (sin, cos >> 16 as the cone edge carries them).
constexpr int32_t kSin15 = 1060, kSin2 = 143, kSin1 = 71;

class ShotTest : public port_test::FxTest {
 protected:
  void SetUp() override {
    open_room();
    table(kShotStates, {kInitAt, kFlyAt});
    // Level A 1: texture, size 12, attack 0x0123; level B 2: speed 32,
    // lifetime 6. The other rows differ.
    poke8(kLevelA, 1);
    poke8(kLevelB, 2);
    put_words(kTextures, {0x11111111, 0x7A5B0C2D, 0x22222222});
    put_words(kSizes, {0x05030C07});    // sizes 7, 12, 3, 5
    put_words(kSpeeds, {0x09203010});   // speeds 16, 48, 32, 9
    poke32(kRowsWord, kRows);
    for (uint32_t k = 0; k < 4; ++k) {
      poke16(kRows + 8 * k, 0x0100 + 0x23 * (k == 1));  // attack 0x0123 at level 1
      poke16(kRows + 8 * k + 4, k == 2 ? 6 : 40);        // lifetime 6 at level 2
    }
    poke8(kHudByte, 0x55);
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      port::guest_rec in = rec(c.args[0]), out = rec(c.args[1]);
      double x = in.get(kapu::kVecX), y = in.get(kapu::kVecY), z = in.get(kapu::kVecZ);
      normal_in.push_back({int32_t(x), int32_t(y), int32_t(z)});
      double n = std::sqrt(x * x + y * y + z * z);
      out.set(kapu::kSvX, int32_t(std::lround(4096 * x / n)));
      out.set(kapu::kSvY, int32_t(std::lround(4096 * y / n)));
      out.set(kapu::kSvZ, int32_t(std::lround(4096 * z / n)));
      return 0u;
    });
    answer_import("OuterProduct12", [this](const port_test::import_call& c) {
      port::guest_rec a = rec(c.args[0]), b = rec(c.args[1]), o = rec(c.args[2]);
      int64_t ax = a.get(kapu::kVecX), ay = a.get(kapu::kVecY), az = a.get(kapu::kVecZ);
      int64_t bx = b.get(kapu::kVecX), by = b.get(kapu::kVecY), bz = b.get(kapu::kVecZ);
      o.set(kapu::kVecX, int32_t((ay * bz - az * by) >> 12));
      o.set(kapu::kVecY, int32_t((az * bx - ax * bz) >> 12));
      o.set(kapu::kVecZ, int32_t((ax * by - ay * bx) >> 12));
      return 0u;
    });
    // The cone clamp hands its edges (sin, 0, cos >> 16) to ApplyMatrix.
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      port::guest_rec mt = rec(c.args[0]), in = rec(c.args[1]), out = rec(c.args[2]);
      if (c.args[1] == 0x800985FC || c.args[1] == 0x80098604)
        edges.push_back({in.get(kapu::kSvX), in.get(kapu::kSvZ)});
      const int64_t v[3] = {in.get(kapu::kSvX), in.get(kapu::kSvY), in.get(kapu::kSvZ)};
      for (uint32_t i = 0; i < 3; ++i) {
        int64_t s = 0;
        for (uint32_t j = 0; j < 3; ++j) s += mt.get(kapu::mat_entry(i, j)) * v[j];
        out.set(kapu::kVecX.nth(i, 4), int32_t(s >> 12));
      }
      return c.args[2];
    });
  }

  // A shot as the spawner leaves it: alive, class 5, at (x, y, z) with
  // fractions, facing heading `heading`, in an allocated slot 3.
  void spawn(int32_t x, int32_t y, int32_t z, uint32_t heading = 0) {
    fill(kShot, 268, 0);
    poke32(kAllocMask268b, 0x10000000);
    poke8(kShot, 1);
    poke8(kShot + 1, 19);
    poke8(kShot + 2, 5);
    poke8(kShot + 6, 3);
    put_words(kShot + 28, {uint32_t(x) << 16 | 0x8000, uint32_t(y) << 16 | 0x4000,
                           uint32_t(z) << 16 | 0xC000});
    poke16(kShot + 100, heading);
  }
  // Starts the shot flying straight along -z (heading 0) at speed 32.
  void start(int32_t x, int32_t y, int32_t z) {
    spawn(x, y, z);
    call(kShotMainAt, kShot);
  }
  uint32_t fly() { return call(kShotMainAt, kShot); }

  std::vector<std::array<int32_t, 3>> normal_in;
  std::vector<std::pair<int32_t, int32_t>> edges;
};

TEST_F(ShotTest, StartWritesTheShotsFields) {
  spawn(100, -500, -200, 0x1000);  // heading masked to 0
  poke8(kShot + 6, 0x03);
  poke32(kShot + 196, 0xAAAAAAAA);
  poke32(kShot + 200, 0xBBBBBBBB);
  poke16(kShot + 124, 9);
  poke8(kShot + 11, 4);
  poke8(kShot + 9, 4);
  call(kInitAt, kShot);
  EXPECT_EQ(peek8(kShot), 0x2Bu);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kHudByte), 0u);
  EXPECT_EQ(peek32(kShot + 120), 0x80097DA0u);
  // Cleared, then the first segment's record bits.
  EXPECT_EQ(words(kShot + 196, 2), (std::vector<uint32_t>{0, 128}));
  // Straight ahead (-z) at speed 32: velocity (32 dir) >> 4.
  expect_svector(kShot + 164, 0, 0, -4096);
  EXPECT_EQ(peek16(kShot + 170), 0u);
  expect_svector(kShot + 68, 0, 0, -8192);
  // Whole-unit position, sprite position and the sprite record.
  expect_svector(kShot + 20, 100, -500, -200);
  expect_svector(kShot + 144, 100, -500, -200);
  EXPECT_EQ(peek32(kShot + 136), 0x7A5B0C2Du);
  EXPECT_EQ(peek32(kShot + 140), 0x2E808080u);
  EXPECT_EQ(peek8(kShot + 150), 0xC0u);
  EXPECT_EQ(peek8(kShot + 151), 0x60u);
  EXPECT_EQ(peek16(kShot + 152), 12u);
  // Previous copies, pad value, counters and state.
  EXPECT_EQ(bytes(kShot + 44, 8), bytes(kShot + 20, 8));
  EXPECT_EQ(bytes(kShot + 52, 16), bytes(kShot + 28, 16));
  EXPECT_EQ(peek16(kShot + 26), 0x4208u);
  EXPECT_EQ(peek16(kShot + 50), 0x4208u);
  EXPECT_EQ(peek16(kShot + 124), 0u);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek8(kShot + 9), 0u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  // The first segment and the firing sound.
  ASSERT_EQ(hit_count(), 2u);
  for (uint32_t k = 0; k < 2; ++k) {
    hit_entry h = hit(k);
    EXPECT_EQ(h.x, 100);
    EXPECT_EQ(h.z, -200);
    EXPECT_EQ(h.flags, 512u | 0x4000u | 3u);
    EXPECT_EQ(h.link, 19u << 24 | ((kShot + 196) & 0x7FFFFF));
    EXPECT_EQ(h.effect, 0x08000123u);
  }
  EXPECT_EQ(sounds(), (std::vector<sound_req>{{154, 100, -200}}));
}

TEST_F(ShotTest, TheFourthHalfwordFollowsByte10) {
  for (uint32_t alt : {0u, 1u, 0x80u}) {
    spawn(0, 0, 0);
    poke8(kShot + 10, alt);
    call(kInitAt, kShot);
    EXPECT_EQ(peek16(kShot + 26), alt ? 0x6208u : 0x4208u);
    EXPECT_EQ(peek16(kShot + 50), alt ? 0x6208u : 0x4208u);
  }
}

TEST_F(ShotTest, TheEventCameraAddsItsPitch) {
  std::vector<std::array<int32_t, 3>> angles;
  answer_import("RotMatrixYXZ", [this, &angles](const port_test::import_call& c) {
    port::guest_rec a = rec(c.args[0]);
    angles.push_back({a.get(kapu::kSvX), a.get(kapu::kSvY), a.get(kapu::kSvZ)});
    // Third column (100, 200, -4000): the forward vector turns into its negation.
    const int32_t rows[3][3] = {{4096, 0, 100}, {0, 4096, 200}, {0, 0, -4000}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  });
  poke16(kCameraPitch, 0xFF00);  // -256
  struct row { uint32_t camera_on; int32_t pitch; };
  for (const row& r : {row{0, 0}, row{1, -256}}) {
    angles.clear();
    spawn(0, 0, 0, 0x1C21);
    poke8(kEventCameraOn, r.camera_on);
    call(kInitAt, kShot);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0], (std::array<int32_t, 3>{r.pitch, 0xC21, 0}));
    expect_svector(kShot + 164, -100, -200, 4000);
    expect_svector(kShot + 68, -200, -400, 8000);
  }
}

TEST_F(ShotTest, AHeldLockWithoutASeenTargetIsGivenBackAtStart) {
  struct row { const char* name; uint32_t xy, z; bool kept; };
  const row rows[] = {
      {"no target seen", 0, 0, false},
      {"x and y seen", 0x00010000, 0, true},
      {"z seen", 0, 0x00000001, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spawn(0, 0, 0);
    poke8(kShot + 3, 0x80);
    poke8(kShot + 13, 5);
    poke32(kLockMask, 0x8C0000FF);  // slots 0, 4 and 5
    poke32(kShot + 188, r.xy);
    poke32(kShot + 192, r.z);
    call(kInitAt, kShot);
    EXPECT_EQ(peek8(kShot + 3), r.kept ? 0x80u : 0u);
    EXPECT_EQ(peek32(kLockMask), r.kept ? 0x8C0000FFu : 0x880000FFu);
  }
}

TEST_F(ShotTest, AFrameOfFlightMovesTurnsAndRegisters) {
  start(100, -500, -200);
  poke32(kHitCountAt, 0);
  fly();
  EXPECT_EQ(peek8(kShot + 11), 1u);
  // -8192 / 256 = -32 units a frame.
  EXPECT_EQ(peek32(kShot + 36), uint32_t(-232) << 16 | 0xC000);
  expect_svector(kShot + 20, 100, -500, -232);
  expect_svector(kShot + 144, 100, -500, -232);
  expect_svector(kShot + 44, 100, -500, -200);
  EXPECT_EQ(peek32(kShot + 60), uint32_t(-200) << 16 | 0xC000);
  EXPECT_EQ(peek16(kShot + 154), 5u);
  ASSERT_EQ(hit_count(), 2u);
  EXPECT_EQ(hit(0).z, -232);
  EXPECT_EQ(hit(1).z, -200);
  fly();
  EXPECT_EQ(peek16(kShot + 154), 10u);
}

TEST_F(ShotTest, ItExpiresWhenItsAgeReachesTheLifetime) {
  start(0, -500, 0);
  for (int n = 0; n < 6; ++n) {
    fly();
    ASSERT_EQ(peek8(kShot), 0x2Bu) << n;
  }
  poke32(kHitCountAt, 0);
  fly();
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(peek32(kPendingMask268b), 0x10000000u);
  EXPECT_EQ(peek32(kAllocMask72), 0u) << "no flash";
  EXPECT_EQ(hit_count(), 0u);
}

TEST_F(ShotTest, ImpactsSpawnAFlashWithTheirWallFlag) {
  struct row { const char* name; uint32_t hit_word; int16_t contact; bool wall; uint32_t flag; };
  const row rows[] = {
      {"struck (0x7FFF)", 0x01000000, 0, false, 0},
      {"model contact", 0, 1, false, 1},
      {"wall", 0, 0, true, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    open_room();
    put_words(kAllocMask72, {0, 0});
    poke32(kPendingMask268b, 0);
    fill(kPool72, 72, 0xEE);
    if (r.wall) wall_at(0, -600);
    start(0, -500, -500);
    fly();  // now at -532, in the wall's square when there is one
    ASSERT_EQ(peek8(kShot), 0x2Bu);
    poke32(kShot + 196, r.hit_word);
    poke16(kShot + 124, uint16_t(r.contact));
    fly();
    EXPECT_EQ(peek8(kShot), 0u);
    EXPECT_EQ(peek32(kPendingMask268b), 0x10000000u);
    EXPECT_EQ(peek32(kAllocMask72), 0x80000000u);
    EXPECT_EQ(peek8(kPool72), 9u);
    EXPECT_EQ(peek8(kPool72 + 2), 0x82u);
    EXPECT_EQ(peek8(kPool72 + 3), 1u);
    EXPECT_EQ(peek8(kPool72 + 12), r.flag);
    // At the shot's position (for a wall, where the map step left it).
    EXPECT_EQ(bytes(kPool72 + 28, 6), bytes(kShot + 20, 6));
    if (!r.wall) expect_svector(kShot + 20, 0, -500, -532);
  }
}

TEST_F(ShotTest, ReleaseKeepsOnlyAllocatedBitsAndGivesTheLockBack) {
  start(0, -500, 0);
  poke32(kAllocMask268b, 0x10000001);
  poke32(kPendingMask268b, 0x40000000);  // slot 1 is not allocated any more
  poke8(kShot + 3, 0x80);
  poke8(kShot + 13, 2);
  poke32(kShot + 188, 0x00100010);  // a target seen
  poke32(kLockMask, 0xE00000FF);
  poke32(kShot + 196, 0x01000000);
  fly();
  EXPECT_EQ(peek32(kPendingMask268b), 0x10000000u);
  EXPECT_EQ(peek32(kLockMask), 0xC00000FFu);
}

TEST_F(ShotTest, NoFreeEffectWorkSkipsTheFlash) {
  start(0, -500, 0);
  put_words(kAllocMask72, {0xFFFFFFFF, 0xFFFFFFFF});
  poke32(kShot + 196, 0x01000000);
  auto g = guard({{kShot, 268}}, 0x40, 0xEE);
  fly();
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(peek32(kPendingMask268b), 0x10000000u);
}

// ---- homing ------------------------------------------------------------------

class HomingShotTest : public ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    poke16(kRows + 8 * 2 + 4, 40);  // a longer lifetime
  }
  // A locked shot at the origin flying -z with its target at (tx, ty, tz).
  void locked(int32_t tx, int32_t ty, int32_t tz) {
    spawn(0, -500, 0);
    poke8(kShot + 3, 0x80);
    poke8(kShot + 13, 6);
    poke32(kLockMask, 0x020000FF);
    put_svector(kShot + 188, tx, ty, tz);
    call(kShotMainAt, kShot);
  }
};

TEST_F(HomingShotTest, TheTurnLimitFollowsTheAge) {
  // A target 10 degrees to the right of straight ahead: inside the first
  // limit (taken whole), outside the later ones (the clamp turns).
  struct row { uint32_t age_before; bool clamped; int32_t sin; bool lock_after; };
  const row rows[] = {
      {0, false, 0, true},  {2, false, 0, true},   {3, true, kSin2, true},
      {7, true, kSin2, true}, {8, true, kSin1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.age_before);
    locked(0, -500, -4000);
    put_svector(kShot + 188, 705, -500, -4000);
    poke8(kShot + 11, r.age_before);
    edges.clear();
    normal_in.clear();
    fly();
    ASSERT_EQ(peek8(kShot), 0x2Bu);
    EXPECT_EQ(peek8(kShot + 11), r.age_before + 1);
    if (!r.clamped) {
      EXPECT_TRUE(edges.empty());
      // Taken whole: the unit target, and the velocity from it.
      expect_svector(kShot + 164, 711, 0, -4034);
      expect_svector(kShot + 68, 1422, 0, -8068);
    } else {
      ASSERT_EQ(edges.size(), 2u);
      EXPECT_EQ(edges[0].first, r.sin);
      EXPECT_EQ(edges[0].second, r.sin == kSin2 ? 0x0FFD : 0x0FFF);
      EXPECT_EQ(edges[1].first, -r.sin);
    }
    EXPECT_EQ(peek8(kShot + 3), r.lock_after ? 0x80u : 0u);
    EXPECT_EQ(peek32(kLockMask), r.lock_after ? 0x020000FFu : 0x000000FFu);
  }
}

TEST_F(HomingShotTest, TheFirstFramesTurnAtMostFifteenDegrees) {
  locked(0, -500, -4000);
  put_svector(kShot + 188, 4000, -500, 0);  // a quarter turn away
  edges.clear();
  fly();
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].first, kSin15);
  EXPECT_EQ(edges[0].second, 0x0F74);
}

TEST_F(HomingShotTest, AfterTheLastTurnItFliesStraight) {
  locked(0, -500, -4000);
  poke8(kShot + 11, 9);
  poke8(kShot + 3, 0);  // the lock was given up at age 9
  normal_in.clear();
  fly();
  EXPECT_TRUE(normal_in.empty());
  expect_svector(kShot + 164, 0, 0, -4096);
}

TEST_F(HomingShotTest, ATargetNotSeenDropsTheLock) {
  locked(0, -500, -4000);
  poke32(kShot + 188, 0);
  poke32(kShot + 192, 0);
  normal_in.clear();
  fly();
  EXPECT_TRUE(normal_in.empty());
  EXPECT_EQ(peek8(kShot + 3), 0u);
  EXPECT_EQ(peek32(kLockMask), 0x000000FFu);
  expect_svector(kShot + 164, 0, 0, -4096);
}

TEST_F(HomingShotTest, FarDifferencesAreQuartered) {
  struct row { int32_t tx, tz; std::array<int32_t, 3> d; };
  // The shot is at (0, -500, 0) when it homes (before this frame's move).
  const row rows[] = {
      {26750, 0, {26750, 0, 0}},
      {26751, 0, {6687, 0, 0}},
      {-26751, 4, {-6688, 0, 1}},
      {3, -26751, {0, 0, -6688}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.tx);
    locked(0, -500, -4000);
    put_svector(kShot + 188, int16_t(r.tx), -500, int16_t(r.tz));
    normal_in.clear();
    fly();
    ASSERT_FALSE(normal_in.empty());
    EXPECT_EQ(normal_in[0], r.d);
  }
}

// ---- levels and owner ----------------------------------------------------------

TEST_F(ShotTest, LevelsComeFromPlayer0AndTheSideFromTheOwner) {
  // Player 1's weapon-1 bytes point elsewhere; they are never read.
  poke8(0x800B56AC + 1524, 3);
  poke8(0x800B56AE + 1524, 3);
  spawn(0, -500, 0);
  poke8(kShot + 12, 1);  // fired by player 1
  call(kInitAt, kShot);
  EXPECT_EQ(peek16(kShot + 152), 12u);
  EXPECT_EQ(peek32(kShot + 136), 0x7A5B0C2Du);
  expect_svector(kShot + 68, 0, 0, -8192);
  ASSERT_EQ(hit_count(), 2u);
  EXPECT_EQ(hit(0).flags, 512u | 0x6000u | 3u);
  EXPECT_EQ(hit(0).effect, 0x08000123u);
}

}  // namespace

}  // namespace pl_shot_test
