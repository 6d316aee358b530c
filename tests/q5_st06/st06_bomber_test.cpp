// The flying machine's frame and states: the choice the group director's
// mode flags make, height keeping at cruise and near the player, hits and
// the shot-down signal, the wreck's sparks and the object it leaves, and
// the scripted flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_bomber_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kLeft = 0x8009F108 + 960 * 9;
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 2;
constexpr uint32_t kClassTable = 0x80180000;
constexpr uint32_t kClassRec = 0x80180100;
constexpr uint32_t kMain = 0x80110BA4, kInit = 0x80110CFC, kActive = 0x80110E20,
                   kWreck = 0x80110F18, kScripted = 0x801110D8, kChoose = 0x80111CF8,
                   kDamage = 0x80111DF0, kCruise = 0x80111AFC, kFollow = 0x80111A30;
constexpr uint32_t kAttackRun = 0x80111264, kRoute = 0x8011146C, kShotDown = 0x8011193C;
constexpr uint32_t kPlayerY = 0x800B51C6;

class St06BomberTest : public st06_fixture::St06Test {
 protected:
  St06BomberTest() {
    put_words(0x8012524C, {kInit, kActive, kWreck, kScripted});
    put_words(0x8012525C, {0x80111250, kAttackRun, kRoute, kShotDown});
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 35, kClassRec);
    poke8(kClassRec + 8, 3);
    poke8(kClassRec + 10, 9);
    seed_bomber(kWork, 0, 0, 48);
    poke8(kWork + 2, 35);
    poke16(kWork + 110, 100);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002CA10",
            "func_800341BC", "func_8002FEA4", "func_80047148", "Sound_call2"});
    answer_import("rand", [](const port_test::import_call&) { return 0x0F03u; });
    answer_import("SquareRoot0", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      return uint32_t(ground);
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (spark != 0) as_allocated(spark, false);
      return spark;
    });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (left != 0) as_allocated(left, true);
      return left;
    });
  }
  void frame() { call(kMain, kWork); }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }

  uint32_t distance = 5000;
  int32_t ground = 0;
  uint32_t spark = kSpark;
  uint32_t left = kLeft;
};

TEST_F(St06BomberTest, StartUpTakesItsRouteRecordSideAndHitPoints) {
  fresh_work(kWork, 960, true);
  poke8(kWork + 3, 2);
  poke8(kWork + 12, 0);
  poke32(kWork + 8, 0xFFFFFF00);
  frame();  // the random word is drawn before the start-up reads it
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 868), 0x80125278u + 160);
  EXPECT_EQ(peek8(kWork + 874), 1u);
  EXPECT_EQ(peek32(kWork + 120), 0x8012526Cu);
  EXPECT_EQ(peek_s16(kWork + 110), 48);
  EXPECT_EQ(peek_s16(kWork + 176), 48);
  EXPECT_EQ(flags(), 0x5Eu);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek32(kWork + 864), 5000u);
  // The start-up alone clears the timers +816..+823 and the drop points.
  put_words(kWork + 816, {0x5A5A5A5A, 0x5A5A5A5A});
  put_fields(kWork, {{875, 2, 0x5A5A}});
  call(kInit, kWork);
  EXPECT_EQ(words(kWork + 816, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(bytes(kWork + 875, 2), (std::vector<uint8_t>{0, 0}));
  poke8(kWork + 12, 0x10);
  poke8(kWork + 8, 0);
  frame();
  EXPECT_EQ(peek8(kWork + 8), 3u);
}

TEST_F(St06BomberTest, WithoutAModeFlagItIdlesAtCruiseAskingEveryFrame) {
  poke32(kWork + 8, 0x00000001);
  poke16(kWork + 812, 0x5E);
  poke16(kWork + 22, uint16_t(-1700));
  ground = 100;
  for (int i = 0; i < 3; ++i) call(kActive, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(flags(), 0x5Eu);
  EXPECT_EQ(peek_s16(kWork + 22), -1700 + 48);
  EXPECT_EQ(peek_s32(kWork + 32), (-1700 + 48) * 65536);
}

TEST_F(St06BomberTest, ChoiceFollowsTheModeFlagsAttackFirst) {
  struct row {
    uint8_t behaviour;
    uint16_t flags;
    uint8_t next;
    uint16_t flags_after;
  };
  const row rows[] = {
      {0, 0x0280, 1, 0x0080}, {0, 0x0380, 1, 0x0180}, {0, 0x0300, 2, 0x0300},
      {2, 0x0080, 1, 0x0080}, {0, 0x0200, 0, 0x0200}, {3, 0x0180, 3, 0x0180},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.flags);
    poke8(kWork + 9, r.behaviour);
    poke16(kWork + 10, 0x0707);
    poke16(kWork + 812, r.flags);
    poke16(kWork + 816, 33);
    call(kChoose, kWork);
    EXPECT_EQ(peek8(kWork + 9), r.next);
    EXPECT_EQ(flags(), r.flags_after);
    const bool chose = r.next != r.behaviour || r.behaviour == 2;
    EXPECT_EQ(peek16(kWork + 10), chose ? 0u : 0x0707u);
    EXPECT_EQ(peek_s16(kWork + 816), chose ? 0 : 33);
  }
}

TEST_F(St06BomberTest, CruiseHeightSettlesBetweenTheTwoBounds) {
  struct row {
    int32_t y, ground, after;
  };
  const row rows[] = {
      {-1700, 0, -1684}, {-1617, 0, -1601}, {-1616, 0, -1616}, {-1584, 0, -1584},
      {-1583, 0, -1599}, {-1000, 0, -1016}, {-1000, -1100, 34},  // in the ground
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.y);
    ground = r.ground;
    put_words(kWork + 44, {0x00320001, 3});  // last frame: y 50
    poke16(kWork + 22, uint16_t(r.y));
    call(kCruise, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), r.after);
    EXPECT_EQ(peek_s32(kWork + 32), r.after * 65536);
  }
}

TEST_F(St06BomberTest, NearThePlayerItSinksButNotBelowThePlayer) {
  struct row {
    int32_t y, ground, player, after;
  };
  const row rows[] = {
      {-500, 0, -100, -484},  // sinks
      {-100, 0, -100, -100},  // not below the player's height
      {-10, 0, 200, -10},     // within 16 of the ground
      {-10, -40, 200, 34},    // more than 16 in the ground: back and up
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.y);
    ground = r.ground;
    poke16(kPlayerY, uint16_t(r.player));
    put_words(kWork + 44, {0x00320001, 3});
    poke16(kWork + 22, uint16_t(r.y));
    call(kFollow, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), r.after);
  }
}

TEST_F(St06BomberTest, HeightKeepingStopsWhenShotDownOrSwitchedOff) {
  struct row {
    uint8_t behaviour;
    uint16_t flags;
    uint32_t distance;
    size_t probes;
  };
  const row rows[] = {
      {3, 0x5E, 5000, 0}, {1, 0x25E, 5000, 0}, {1, 0xDE, 2047, 1}, {1, 0xDE, 2048, 1},
  };
  for (const row& r : rows) {
    import_calls.clear();
    poke32(kWork + 8, 0x00000001 | (r.behaviour << 8));
    poke16(kWork + 812, r.flags);
    poke32(kWork + 864, r.distance);
    poke16(kWork + 22, uint16_t(-300));
    poke16(kPlayerY, 0);
    ground = 0;
    call(kActive, kWork);
    EXPECT_EQ(count("func_80048E6C"), r.probes);
    if (r.probes != 0) { EXPECT_EQ(peek_s16(kWork + 22), r.distance < 2048 ? -284 : -316); }
  }
}

TEST_F(St06BomberTest, LethalHitShootsItDownInTheSameFrameAndSignals) {
  poke32(kWork + 8, 0x00000201);  // route flight, carrying
  poke8(kWork + 12, 0x10);
  poke16(kWork + 812, 0x015E);
  poke16(kWork + 110, 6);
  poke32(kWork + 832, 0x08000006);
  call(kActive, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 12), 0x14u);
  EXPECT_EQ(flags(), 0x015Cu);
  EXPECT_EQ(peek8(kWork + 172), 9u);  // the fall began in the same frame
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(count("func_80048E6C"), 0u);  // no height keeping once shot down
  EXPECT_EQ(peek32(kWork + 832), 0u);
  import_calls.clear();
  poke32(kWork + 832, 0x08000006);
  call(kActive, kWork);
  EXPECT_EQ(count("Sound_call2"), 0u);
  EXPECT_EQ(call(kDamage, kWork), 1u);
}

TEST_F(St06BomberTest, WreckSparksThenLeavesItsObjectAndBurstsEachFrame) {
  for (uint32_t k = 0; k < 7; ++k) put_words(kWork + 384 + 8 * k, {k + 1, 0});
  put_words(kWork + 384, {0x01000010, 0x20});  // x 16, y 256, z 32
  put_words(kWork + 84, {0x04000100, 0x00000300});
  std::vector<int32_t> spark_x;
  for (int i = 0; i < 4; ++i) {
    poke16(kSpark + 56, 0xEEEE);
    call(kWreck, kWork);
    spark_x.push_back(peek_s16(kSpark + 56));
  }
  EXPECT_EQ(count("func_80031618"), 7u);
  // The last of each frame's sparks: +384, +416, +424, +432.
  EXPECT_EQ(spark_x, (std::vector<int32_t>{16, 5, 6, 7}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
  // A dirty slot handed out as is: the wreck's own clearing of +8..+15
  // shows.
  answer_import("func_80031418", [this](const port_test::import_call&) { return left; });
  fill(kLeft, 64, 0xAA);
  call(kWreck, kWork);
  EXPECT_EQ(peek16(kLeft + 2), 0x0100u);
  EXPECT_EQ(peek8(kLeft + 0), 1u);
  EXPECT_EQ(peek8(kLeft + 4), 1u);
  EXPECT_EQ(peek32(kLeft + 8), 0u);
  EXPECT_EQ(peek32(kLeft + 12), 0u);
  EXPECT_EQ(peek_s16(kLeft + 22), 256 - 192);
  EXPECT_EQ(peek32(kLeft + 32), 256u << 16);
  EXPECT_EQ(peek32(kLeft + 84), 0x04000100u);
  EXPECT_EQ(peek8(kWork + 12) & 1, 1u);
  ASSERT_EQ(count("func_80047148"), 1u);
  left = 0;
  call(kWreck, kWork);  // no free work: the burst still comes
  EXPECT_EQ(count("func_80047148"), 2u);
}

TEST_F(St06BomberTest, ScriptedFlightShowsAndHidesOnItsCounter) {
  struct row {
    uint8_t mode;
    int16_t counter;
    uint8_t before, after;
    std::vector<uint32_t> moves;
  };
  const std::vector<row> rows = {
      {0, 600, 3, 1, {256}}, {0, 599, 3, 3, {256}}, {1, 0, 3, 1, {192}},
      {1, 1000, 1, 3, {192}}, {1, 1400, 3, 1, {192}}, {2, 1100, 3, 1, {192}},
      {2, 1000, 1, 1, {192}}, {5, 1100, 3, 3, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.mode) * 10000 + r.counter);
    import_calls.clear();
    poke32(kWork + 8, 0x00010003);
    poke8(kWork + 13, r.mode);
    poke16(kWork + 818, uint16_t(r.counter));
    poke8(kWork + 0, r.before);
    call(kScripted, kWork);
    EXPECT_EQ(peek8(kWork + 0), r.after);
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves);
    EXPECT_EQ(peek_s16(kWork + 818), r.counter + 1);
  }
}

// The circle's first call only starts animation 10 and moves its step on:
// no move, no turn; the counter still counts.
TEST_F(St06BomberTest, TheCirclesFirstCallStartsItsAnimationOnly) {
  poke32(kWork + 8, 0x00000003);
  poke8(kWork + 13, 0);
  poke16(kWork + 818, 0);
  poke16(kWork + 86, 700);
  poke8(kWork + 172, 4);
  poke8(kWork + 0, 3);
  expect_calls({});
  call(kScripted, kWork);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 86), 700u);
  EXPECT_EQ(peek8(kWork + 0), 3u);
  EXPECT_EQ(peek16(kWork + 818), 1u);
  call(kScripted, kWork);
  EXPECT_EQ(peek16(kWork + 86), 701u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{256});
}

// With the same animation asked for and no tick flag (0x0010), the frame
// restarts the animation at its current frame +164; then the shadow.
TEST_F(St06BomberTest, TheSameAnimationWithoutTheTickFlagRestartsAtItsFrame) {
  poke32(kWork + 8, 0x00000003);  // the scripted flight
  poke8(kWork + 13, 5);           // a mode that only counts
  poke16(kWork + 812, 0);
  poke8(kWork + 172, 4);
  poke8(kWork + 164, 17);
  expect_calls({{"rand"},
                {"SquareRoot0"},
                {kScripted, {kWork}},
                {"func_800322A8", {kWork, 4u, 17u}},
                {"func_8002CA10", {kWork + 20, 256u, 512u, 0u}}});
  frame();
}

}  // namespace st06_bomber_test
