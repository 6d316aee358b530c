// Breakable cells: the break and its debris, the break queue and its
// spreading through a group, damage by the damage shift, hit values, the
// projectile's map step with cell damage, and the queue's capacity.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace cell_damage_test {

namespace {

using namespace port_test;

constexpr uint32_t kProjectileStepAt = 0x80037694;
constexpr uint32_t kHitDamageAt = 0x80037738;
constexpr uint32_t kCellDamageAt = 0x8003777C;
constexpr uint32_t kCellBreakAt = 0x80037818;
constexpr uint32_t kCellBreakSilentAt = 0x8003786C;
constexpr uint32_t kDebrisAt = 0x80037890;
constexpr uint32_t kHitStrengthAt = 0x80037BB4;
constexpr uint32_t kCellStrengthAt = 0x80037C14;
constexpr uint32_t kEventPushAt = 0x80037C50;
constexpr uint32_t kEventFlushAt = 0x80037F60;

constexpr uint32_t kCameraLift = 0x800A395F;
constexpr uint32_t kQueue = 0x8009A378;
constexpr uint32_t kQueueCount = 0x80097D24;
constexpr uint32_t kAfterQueue = 0x8009A478;
constexpr uint32_t kSteps8X = 0x80089EEC;
constexpr uint32_t kSteps8Z = 0x80089EF4;
constexpr uint32_t kSteps4X = 0x80089EFC;
constexpr uint32_t kSteps4Z = 0x80089F00;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Masks = 0x80098838;  // slots 0-31, then 32-63
constexpr uint32_t kProjectile = 0x8009F108;

constexpr uint32_t kRand = 0x0105;  // angle jitter 5; height factor 5 + 2 - 256

class CellDamageTest : public RoomTest {
 protected:
  CellDamageTest() {
    port::log_reset_for_tests();
    room(64, 64, 6, 4);
    // The neighbour steps are game data; these are the four axis steps and
    // the four diagonals.
    const int8_t x8[8] = {1, -1, 0, 0, 1, 1, -1, -1}, z8[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const int8_t x4[4] = {1, -1, 0, 0}, z4[4] = {0, 0, 1, -1};
    for (uint32_t i = 0; i < 8; ++i) {
      poke8(kSteps8X + i, uint8_t(x8[i]));
      poke8(kSteps8Z + i, uint8_t(z8[i]));
    }
    for (uint32_t i = 0; i < 4; ++i) {
      poke8(kSteps4X + i, uint8_t(x4[i]));
      poke8(kSteps4Z + i, uint8_t(z4[i]));
    }
    answer_import("rand", [](const import_call&) { return kRand; });
    answer_import("rcos", [](const import_call&) { return 4096u; });
    answer_import("rsin", [](const import_call&) { return 0u; });
    // Each camera shake measures the distance from the eye (at the origin)
    // to its centre; the squared distance names the centre's square.
    answer_import("SquareRoot0", [this](const import_call& c) {
      shakes.push_back(centre_of(c.args[0]));
      return uint32_t(std::sqrt(double(c.args[0])));
    });
  }

  // The debris centre (10, 120, 30 from a square's corner) whose squared
  // distance from the origin is q; empty for any other point.
  std::vector<int32_t> centre_of(uint32_t q) {
    std::vector<int32_t> found;
    for (int32_t sx = 0; sx < 8; ++sx)
      for (int32_t sz = 0; sz < 8; ++sz) {
        const int32_t x = 512 * sx + 10, z = 512 * sz + 30;
        if (uint32_t(x * x + 120 * 120 + z * z) == q) found = {x, 120, z};
      }
    return found;
  }

  // Cell n at square (sx, sz) (origin at the square's corner), its break
  // group and whether it breaks at once; its debris centre is 10, 20, 30
  // from the origin, radius 100, vertical spread 40.
  uint32_t breakable(uint32_t n, uint32_t sx, uint32_t sz, uint32_t attr, uint32_t group,
                     bool at_once = false) {
    uint32_t data = cell(n, 512 * sx, 100, 512 * sz, attr, 0);
    poke32(data, (at_once ? 0x80000000 : 0) | (group << 16));
    poke16(data + 12, 10);
    poke16(data + 14, 40);
    poke16(data + 16, 30);
    poke32(data + 20, (100u << 17) | 80);
    square(sx, sz, n);
    return data;
  }
  uint32_t attr(uint32_t n) { return peek16(kCellTable + 12 * n + 6); }
  // The x of each shake's centre: the cells broken, in order, as their
  // squares' x (origin x / 512, the centre is 10 further).
  std::vector<int32_t> broken_order() {
    std::vector<int32_t> out;
    for (const auto& s : shakes) out.push_back((s[0] - 10) / 512);
    return out;
  }
  uint32_t pieces() {
    uint32_t n = 0;
    for (uint32_t w : {peek32(kWork72Masks), peek32(kWork72Masks + 4)})
      for (; w; w &= w - 1) ++n;
    return n;
  }

  std::vector<std::vector<int32_t>> shakes;
};

struct break_case {
  uint32_t attr;
  uint32_t kind1, kind2;
};

TEST_F(CellDamageTest, ABreakThrowsDebrisByTheDamageShift) {
  const break_case cases[] = {{0x1003, 8, 8}, {0x0005, 0, 8}};
  for (const break_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << c.attr);
    fill(kWork72Masks, 8, 0);
    shakes.clear();
    breakable(1, 1, 1, c.attr, 7);
    call(kCellBreakAt, 1);
    EXPECT_EQ(attr(1), 0u);
    // The shake of 30 between 1000 and 5000 at distance 762 lifts the view
    // by 30 * (5000 - 762) / 4000.
    EXPECT_EQ(peek8(kCameraLift), 31u);
    EXPECT_EQ(shakes, (std::vector<std::vector<int32_t>>{{522, 120, 542}}));
    ASSERT_EQ(pieces(), c.kind1 + c.kind2);
    for (uint32_t i = 0; i < c.kind1 + c.kind2; ++i) {
      const uint32_t w = kWork72 + 72 * i;
      const bool first = i < c.kind1;
      EXPECT_EQ(peek16(w + 2), first ? 640u : 643u) << i;
      EXPECT_EQ(peek8(w), first ? 5u : 1u) << i;
      // cos 1, sin 0: 100 along x; the height 120 - (-249 * 40 >> 8).
      expect_svector(w + (first ? 56 : 28), 622, 159, 542);
    }
  }
  // The angles of the pieces of one kind: 512 apart, less the jitter.
  const auto cos_calls = calls_of("rcos");
  ASSERT_EQ(cos_calls.size(), 8u + 8u + 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(cos_calls[16 + i].args[0], 512 * i - 5) << i;
}

TEST_F(CellDamageTest, CountCodesAndAFullPool) {
  breakable(1, 1, 1, 0x1003, 7);
  answer_import("rcos", [](const import_call&) { return 3000u; });
  answer_import("rsin", [](const import_call&) { return 2000u; });
  // Count code 1: one piece straight above or below the centre.
  call(kDebrisAt, 1, 0, 1);
  ASSERT_EQ(pieces(), 1u);
  expect_svector(kWork72 + 56, 522, 159, 542);
  // Count code 2: two pieces, half a turn apart.
  call(kDebrisAt, 0, 2, 1);
  ASSERT_EQ(pieces(), 3u);
  const auto cos_calls = calls_of("rcos");
  ASSERT_EQ(cos_calls.size(), 2u);
  EXPECT_EQ(cos_calls[0].args[0], 0u - 5);
  EXPECT_EQ(cos_calls[1].args[0], 2048u - 5);
  expect_svector(kWork72 + 72 + 28, 522 + (3000 * 100 >> 12), 159, 542 + (2000 * 100 >> 12));
  // No free work: the pieces are skipped, the shake is not.
  fill(kWork72Masks, 8, 0xFF);
  import_calls.clear();
  shakes.clear();
  call(kDebrisAt, 4, 4, 1);
  EXPECT_TRUE(calls_of("rand").empty());
  EXPECT_EQ(shakes.size(), 1u);
}

TEST_F(CellDamageTest, ASilentBreak) {
  breakable(1, 1, 1, 0x1003, 7);
  call(kCellBreakSilentAt, 1);
  EXPECT_EQ(attr(1), 0u);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(CellDamageTest, ABreakSpreadsThroughItsGroupInOneFlush) {
  // Cells 1, 2, 3 of group 7 in a row, cell 4 of group 9, then cell 5 of
  // group 7 again; a flat square and empty squares beside them.
  breakable(1, 0, 0, 10, 7);
  breakable(2, 1, 0, 10, 7);
  breakable(3, 2, 0, 10, 7);
  breakable(4, 3, 0, 10, 9);
  breakable(5, 4, 0, 10, 7);
  square(0, 1, 0xF700);
  call(kCellDamageAt, 1, 10);
  EXPECT_EQ(attr(1), 10u) << "queued: the attribute stays until the flush";
  EXPECT_EQ(peek16(kQueueCount), 1u);
  EXPECT_EQ(peek16(kQueue), 0u);
  call(kEventFlushAt);
  EXPECT_EQ(broken_order(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(attr(1), 0u);
  EXPECT_EQ(attr(2), 0u);
  EXPECT_EQ(attr(3), 0u);
  EXPECT_EQ(attr(4), 10u) << "another group stops the spread";
  EXPECT_EQ(attr(5), 10u);
  EXPECT_EQ(peek16(kQueueCount), 0u);
}

TEST_F(CellDamageTest, ACellOverTwoSquaresBreaksOnce) {
  breakable(6, 0, 2, 10, 7);
  square(1, 2, 6);
  call(kEventPushAt, 6);
  call(kEventFlushAt);
  EXPECT_EQ(shakes.size(), 1u);
  EXPECT_EQ(attr(6), 0u);
  EXPECT_EQ(peek16(kQueueCount), 0u);
}

TEST_F(CellDamageTest, TheQueueIsWorkedLastInFirstOut) {
  breakable(1, 0, 0, 10, 7);
  breakable(2, 1, 0, 10, 7);
  breakable(3, 2, 0, 10, 7);
  breakable(8, 5, 3, 10, 8);
  call(kEventPushAt, 1);
  call(kEventPushAt, 8);
  EXPECT_EQ(words(kQueue, 1), std::vector<uint32_t>{0x03050000u});
  call(kEventFlushAt);
  EXPECT_EQ(broken_order(), (std::vector<int32_t>{5, 0, 1, 2}));
}

TEST_F(CellDamageTest, OnlyCellNumbersAreQueued) {
  breakable(3, 2, 3, 10, 7);
  call(kEventPushAt, 2048);
  call(kEventPushAt, 0xFFFFFFFF);
  EXPECT_EQ(peek16(kQueueCount), 0u);
  call(kEventPushAt, 3);
  EXPECT_EQ(peek16(kQueueCount), 1u);
  EXPECT_EQ(peek16(kQueue), 0x0302u);
}

struct damage_case {
  uint32_t attr;
  bool at_once;
  uint32_t damage;
  uint32_t attr_after;
  uint32_t queued;
};

TEST_F(CellDamageTest, DamageByTheDamageShift) {
  const damage_case cases[] = {
      {0x000A, true, 10, 0, 0},
      {0x000A, true, 9, 0x0001, 0},
      {0x200A, true, 43, 0, 0},
      {0x200A, true, 39, 0x2001, 0},
      {0x000A, false, 10, 0x000A, 1},     // through the queue
      {0xF00A, true, 0x7FFF, 0xF00A, 0},  // shift 15 ignores damage below 32768
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << c.attr << " damage "
                                    << std::dec << c.damage);
    poke16(kQueueCount, 0);
    breakable(1, 1, 1, c.attr, 7, c.at_once);
    call(kCellDamageAt, 1, c.damage);
    EXPECT_EQ(attr(1), c.attr_after);
    EXPECT_EQ(peek16(kQueueCount), c.queued);
  }
}

struct hit_case {
  uint32_t v;
  int32_t strength;  // func_80037BB4
  bool damages;
};

TEST_F(CellDamageTest, HitValuesNameACellOrNone) {
  breakable(5, 1, 1, 0x0014, 7, true);
  breakable(6, 2, 1, 0x1000, 7, true);  // broken
  const hit_case cases[] = {
      {0x00030005, 20, true},
      {0x00000005, -1, false},   // no polygon flags
      {0x00038005, -1, false},   // bit 15
      {0x80030005, -1, false},   // negative
      {0, -1, false},
      {0x00000006, 0, false},    // a broken cell without polygon flags
      {0x00010006, 0, false},
  };
  for (const hit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hit 0x" << std::hex << c.v);
    EXPECT_EQ(int32_t(call(kHitStrengthAt, c.v)), c.strength);
    if (c.v == 0x00010006) continue;  // a hit on a broken cell breaks it again
    poke16(kCellTable + 12 * 5 + 6, 0x0014);
    call(kHitDamageAt, c.v, 3);
    EXPECT_EQ(attr(5), c.damages ? 0x11u : 0x14u);
  }
  // The strength of a cell by its number, bits 16-31 not looked at.
  const struct {
    uint32_t n;
    int32_t strength;
  } by_number[] = {{5, 20}, {0x00010005, 20}, {0xFFFF0005, 20}, {6, 0}, {0x8005, -1}};
  for (const auto& c : by_number)
    EXPECT_EQ(int32_t(call(kCellStrengthAt, c.n)), c.strength) << std::hex << c.n;
}

class ProjectileTest : public CellDamageTest {
 protected:
  ProjectileTest() {
    // Cell 1 in square (1, 1): a breakable block at world x 600..700.
    uint32_t data = cell(1, 512, 0, 512, 0x000A, groups({{88, 188, 0, 512, {{-100, 100, 2, 1}}}}));
    poke32(data, 0x80000000);
    square(1, 1, 1);
    port::guest_rec w = rec(kProjectile);
    w.set(kapu::kObjSlotId, 32);
    w.set(kapu::kObjCollExtent, 0);
    fill(kCollAreaAt, kCollAreaBytes, 0x3C);
  }
  void move(int32_t from_x, int32_t to_x) {
    put_pos(kProjectile + 44, from_x, 0, 768);
    put_pos(kProjectile + 20, to_x, 0, 768);
    put_vector(kProjectile + 28, to_x << 16, 0, 768 << 16);
  }
};

TEST_F(ProjectileTest, AProjectileThatStruckAnObjectDoesNothing) {
  move(590, 610);
  rec(kProjectile).set(kapu::kObjReceivedHit, 0x01000000);
  const std::vector<uint8_t> area = bytes(kCollAreaAt, kCollAreaBytes);
  const std::vector<uint8_t> work = bytes(kProjectile, 960);
  EXPECT_EQ(call(kProjectileStepAt, kProjectile, 4), 0x7FFFu);
  EXPECT_EQ(bytes(kCollAreaAt, kCollAreaBytes), area) << "the map is not tested";
  EXPECT_EQ(bytes(kProjectile, 960), work);
  EXPECT_EQ(attr(1), 0x000Au);
}

TEST_F(ProjectileTest, AFreeMoveRunsNoMapStep) {
  move(500 + 20, 540);  // before the block
  rec(kProjectile).set(kapu::kObjReceivedHit, 0x00FFFFFF);
  EXPECT_EQ(call(kProjectileStepAt, kProjectile, 4), 0u);
  EXPECT_EQ(bytes(0x1F800100, 24), std::vector<uint8_t>(24, 0x3C))
      << "the push vectors of a map step are untouched";
}

TEST_F(ProjectileTest, AProjectileDamagesTheCellItRunsInto) {
  move(590, 610);
  EXPECT_EQ(call(kProjectileStepAt, kProjectile, 4), 0x00010001u);
  EXPECT_EQ(attr(1), 0x0006u);
  EXPECT_EQ(rec(kProjectile).get(kapu::kObjPosX), 600) << "then the map step pushed it out";
  // Strength 6 left; 6 more breaks the block at once.
  move(590, 610);
  EXPECT_EQ(call(kProjectileStepAt, kProjectile, 6), 0x00010001u);
  EXPECT_EQ(attr(1), 0u);
}

TEST_F(CellDamageTest, The129thQueuedSquareIsDropped) {
  breakable(3, 2, 3, 10, 7);
  auto g = guard({{kQueue, 256}}, 16, 0x5A);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 129; ++i) call(kEventPushAt, 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(peek16(kQueueCount), 128u);
  EXPECT_TRUE(g.intact()) << "the camera's saved copy at 0x8009A478 is untouched";
  EXPECT_NE(err.find("port: cell event queue full"), std::string::npos) << err;
  EXPECT_EQ(peek8(kAfterQueue), 0x5Au);
}

}  // namespace

}  // namespace cell_damage_test
