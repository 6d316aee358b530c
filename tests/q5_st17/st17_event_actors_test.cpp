// Stage 17's event actors: the trail flyer's wait on the cuts and its
// closing manoeuvre (the brake of 64 frames), and the falling prop's
// rocking, its fall on timer 90 and its ribbon points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_event_actors_test {

using st17_fixture::St17Test;

constexpr uint32_t kFlyerMain = 0x8010BF20, kFlyerInit = 0x8010C014, kFlyerWait = 0x8010C0C0,
                   kFlyerFly = 0x8010C1C4, kFaller = 0x8010C36C;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kWork = 0x80140000, kRibbon = 0x80150000;

class St17EventActorsTest : public St17Test {
 protected:
  St17EventActorsTest() {
    declare_stage_storage();     // the faller's ribbon points
    also_writes(0x800C4CE8, 4);  // the event state's word +160, where the faller keeps its ribbon
    declare_work(kWork, 1444);  // the actor, a 1444-byte work outside the pools
    declare_work(kRibbon, 1444);  // the ribbon it spawns, a 1444-byte work outside the pools
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002FEA4",
            "func_8003187C", "func_80032538", "func_800334C4", "RotMatrixYXZ", "ApplyMatrixSV"});
    answer_import("func_80031498", [this](const port_test::import_call&) { return ribbon; });
    fill(kWork, 1444, 0);
    fill(kRibbon, 1444, 0);
    fill(kEv, 200, 0);
  }
  void cut_timer(uint32_t cut, int32_t timer) {
    poke8(kEv + 9, cut);
    poke32(kEv + 16, uint32_t(timer));
  }
  // The matrix routines as a quarter turn about y: RotMatrixYXZ names the
  // matrix, ApplyMatrixSV on it turns (x, y, z) to (z, y, -x).
  void turn_points_a_quarter() {
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      matrix = c.args[1];
      return 0u;
    });
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], matrix);
      put_halves(c.args[2], {peek_s16(c.args[1] + 4), peek_s16(c.args[1] + 2), -peek_s16(c.args[1])});
      return 0u;
    });
  }
  uint32_t ribbon = kRibbon;
  uint32_t matrix = 0;
};

TEST_F(St17EventActorsTest, FlyerStartsWithItsRibbon) {
  call(kFlyerInit, kWork, kEv, kWork + 1088);
  EXPECT_EQ(peek32(kWork + 1088), kRibbon);
  EXPECT_EQ(peek16(kWork + 68), 768u);
  EXPECT_EQ(bytes(kWork + 172, 2), (std::vector<uint8_t>{0, 0xFF}));
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
}

// Each row: sub-state, cut, timer; moved, sub-state after.
TEST_F(St17EventActorsTest, FlyerWaitsOnTheCuts) {
  const struct {
    uint8_t sub;
    uint32_t cut;
    int32_t timer;
    bool moved;
    uint32_t sub_after, state_after;
  } cases[] = {
      {0, 0, 59, false, 0, 1}, {0, 0, 60, true, 0, 1}, {0, 1, 60, false, 0, 1},
      {0, 1, 1, false, 1, 1},  {2, 4, 0, false, 2, 1}, {2, 5, 0, false, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sub) << " " << c.cut << " " << c.timer);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.sub);
    cut_timer(c.cut, c.timer);
    call(kFlyerWait, kWork, kEv, kWork + 1088);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moved ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
  }
  // Sub-state 1 releases the ribbon, a missing one is skipped.
  poke8(kWork + 9, 1);
  poke32(kWork + 1088, kRibbon);
  call(kFlyerWait, kWork, kEv, kWork + 1088);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kRibbon});
  poke8(kWork + 9, 1);
  poke32(kWork + 1088, 0);
  call(kFlyerWait, kWork, kEv, kWork + 1088);
  EXPECT_EQ(calls_of("func_8003187C").size(), 1u);
}

TEST_F(St17EventActorsTest, FlyerBrakesFrom768To0In64Frames) {
  poke8(kWork + 8, 2);
  poke16(kWork + 68, 768);
  int frames0 = 0;
  while (peek8(kWork + 9) == 0 && frames0 < 100) {
    call(kFlyerFly, kWork, kEv);
    ++frames0;
  }
  EXPECT_EQ(frames0, 33);
  int frames1 = 0, anim5_from = -1;
  while (peek8(kWork + 9) == 1 && frames1 < 100) {
    call(kFlyerFly, kWork, kEv);
    ++frames1;
    if (anim5_from < 0 && peek8(kWork + 172) == 5) anim5_from = frames1;
  }
  EXPECT_EQ(frames1, 65);
  EXPECT_EQ(anim5_from, 18);
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(peek_s16(kWork + 70), -768);
  call(kFlyerFly, kWork, kEv);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  cut_timer(5, 151);
  call(kFlyerFly, kWork, kEv);
  EXPECT_EQ(peek_s16(kWork + 70), -1024);
  cut_timer(5, 150);
  call(kFlyerFly, kWork, kEv);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(peek_s16(kWork + 68), 0) << "the forward speed stays";
}

TEST_F(St17EventActorsTest, FlyerMainRunsItsStateAndCopiesNinePoints) {
  put_words(0x8011BDBC, {0x80170000, 0x80170100, 0x80170200});
  poke8(kWork + 8, 1);
  for (uint32_t j = 0; j < 10; ++j) put_halves(kWork + 384 + 8 * j, {int(j), int(10 * j), int(100 * j), 7});
  poke8(kWork + 172, 3);
  poke8(kWork + 173, 3);
  poke8(kWork + 13, 6);
  call(kFlyerMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80170100});
  EXPECT_EQ(address_calls[0].args[1], kEv);
  EXPECT_EQ(address_calls[0].args[2], kWork + 1088);
  EXPECT_EQ(calls_of("func_800322A8").size(), 0u) << "same animation: one tick";
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(peek_s16(kWork + 1092 + 8 * 0 + 2), 10);
  EXPECT_EQ(peek_s16(kWork + 1092 + 8 * 8 + 4), 900);
  // The state routine requests animation 5 during the frame.
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 5);
    return 0u;
  };
  call(kFlyerMain, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{5});
  EXPECT_EQ(args_of("func_800322A8", 2), std::vector<uint32_t>{6});
}

// The flyer's ribbon points at their own row: points j = 0..8 (+1092 + 8j)
// copied from model parts j + 1 (+392 + 8j), nothing else of the work
// written.
TEST_F(St17EventActorsTest, FlyerPointsCopyModelParts1To9) {
  fill_pattern(kWork, 1444);
  for (uint32_t j = 0; j < 10; ++j) put_halves(kWork + 384 + 8 * j, {int(j) - 5, 10 * int(j) + 3, -100 * int(j), 7});
  std::vector<uint8_t> after = bytes(kWork, 1444);
  for (uint32_t i = 0; i < 72; ++i) after[1092 + i] = after[392 + i];
  call(0x8010C30C, kWork, kWork + 1088);
  EXPECT_EQ(bytes(kWork, 1444), after);
  EXPECT_TRUE(import_calls.empty());
}

// The pose step: the animation advanced and posed, then the part matrices,
// whose result it returns.
TEST_F(St17EventActorsTest, PoseStepAdvancesThenBuildsThePartMatrices) {
  answer_import("func_800334C4", [](const port_test::import_call&) { return 0x3344u; });
  EXPECT_EQ(call(0x8010F5D0, kWork), 0x3344u);
  EXPECT_EQ(import_order({"func_80032538", "func_800334C4"}),
            (std::vector<std::string>{"func_80032538", "func_800334C4"}));
  EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
}

// The ribbon actor's points: the matrix of the actor's angles at unit
// scale applied to the 18 model points, each then moved by the actor's
// position into b + 8 + 8k.
TEST_F(St17EventActorsTest, RibbonActorPointsAreTheTurnedModelPointsAtThePosition) {
  turn_points_a_quarter();
  answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], matrix);
    EXPECT_EQ(words(c.args[1], 3), (std::vector<uint32_t>{4096, 4096, 4096}));
    return 0u;
  });
  for (uint32_t k = 0; k < 18; ++k)
    put_halves(0x8011BEE8 + 8 * k, {int(k) + 1, -10 * int(k), 100 + int(k), 0});
  put_halves(kWork + 20, {1000, -2000, 3000});
  put_halves(kWork + 84, {11, 22, 33});
  fill_pattern(kRibbon, 160);
  call(0x8010F600, kWork, kRibbon);
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kWork + 84);
  ASSERT_EQ(calls_of("ApplyMatrixSV").size(), 18u);
  for (uint32_t k = 0; k < 18; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls_of("ApplyMatrixSV")[k].args[1], 0x8011BEE8 + 8 * k);
    expect_svector(kRibbon + 8 + 8 * k, 1000 + 100 + int(k), -2000 - 10 * int(k), 3000 - int(k) - 1);
  }
  EXPECT_TRUE(pattern_except(kRibbon, 8, {}));
}

// The ribbon actor's set-up: drawn, scale 3072 with colour 0x4210, two
// ribbons of kind 1 on the points at b + 8 and b + 80, animation 0.
TEST_F(St17EventActorsTest, RibbonActorSetUpTakesTwoRibbons) {
  record({"func_8002F9EC"});
  constexpr uint32_t kB = kWork + 1024;
  constexpr uint32_t kSecond = 0x80158000;
  declare_work(kSecond, 1444);  // the second ribbon, a 1444-byte work outside the pools
  fill(kSecond, 1444, 0);
  uint32_t spawned = 0;
  answer_import("func_80031498", [&spawned](const port_test::import_call&) {
    return spawned++ == 0 ? kRibbon : kSecond;
  });
  poke8(kWork, 0x40);
  put_words(kWork + 120, {0x5A5A5A5A});
  put_halves(kWork + 68, {77});
  put_halves(kWork + 72, {-77});
  put_words(kB, {0x11111111, 0x22222222});
  call(0x8010F41C, kWork, kB);
  EXPECT_EQ(peek8(kWork), 0x42u);
  EXPECT_EQ(args_of("func_8002F9EC", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x0C000C00, 0x42100C00}));
  EXPECT_EQ(words(kB, 2), (std::vector<uint32_t>{kRibbon, kSecond}));
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The faller's ribbon points: its seven body offsets turned by the angles at
// +84, each moved by the position, into the ribbon's point table.
TEST_F(St17EventActorsTest, FallerPointsAreItsTurnedOffsetsAtThePosition) {
  turn_points_a_quarter();
  for (uint32_t k = 0; k < 8; ++k)
    put_halves(0x8011BDC8 + 8 * k, {int(k) + 1, -10 * int(k), 100 + int(k), 0});
  fill_pattern(0x80122B08, 8 * 8);
  const std::vector<uint8_t> before = bytes(0x80122B08, 8 * 8);
  put_halves(kWork + 20, {1000, -2000, 3000});
  put_halves(kWork + 84, {11, 22, 33});
  poke8(kWork + 8, 6);
  call(kFaller, kWork);
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kWork + 84);
  ASSERT_EQ(calls_of("ApplyMatrixSV").size(), 7u);
  std::vector<field_value> points;
  for (uint32_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls_of("ApplyMatrixSV")[k].args[1], 0x8011BDC8 + 8 * k);
    points.push_back({8 * k, 2, uint32_t(uint16_t(1000 + 100 + int(k)))});
    points.push_back({8 * k + 2, 2, uint32_t(uint16_t(-2000 - 10 * int(k)))});
    points.push_back({8 * k + 4, 2, uint32_t(uint16_t(3000 - int(k) - 1))});
  }
  EXPECT_TRUE(writes_only(0x80122B08, before, points)) << "the eighth point is not the faller's";
}

TEST_F(St17EventActorsTest, FallerRocksAndFallsOnTimer90) {
  poke8(kRibbon + 6, 0x41);
  call(kFaller, kWork);
  EXPECT_EQ(peek32(0x800C4CE8), kRibbon);
  EXPECT_EQ(peek8(kRibbon + 6), 0x61u) << "kept across rooms, its other run bits kept";
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke8(kWork + 8, 3);
  call(kFaller, kWork);
  EXPECT_EQ(peek16(kWork + 88), 40u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  // Timer bit 3 picks the direction.
  const struct {
    int32_t timer;
    int32_t tilt;
  } rocks[] = {{8, 50}, {15, 60}, {16, 50}, {89, 60}};
  for (const auto& r : rocks) {
    cut_timer(0, r.timer);
    call(kFaller, kWork);
    EXPECT_EQ(peek_s16(kWork + 88), r.tilt) << r.timer;
  }
  cut_timer(0, 90);
  call(kFaller, kWork);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(peek_s16(kWork + 88), 70) << "the tilt of the frame the fall starts";
  put_halves(kWork + 20, {100, 200, 300});
  call(kFaller, kWork);
  EXPECT_EQ(peek_s16(kWork + 72), -324);
  EXPECT_EQ(peek_s16(kWork + 70), 68);
  EXPECT_EQ(peek_s16(kWork + 20), 80);
  EXPECT_EQ(peek_s16(kWork + 22), 204);
  EXPECT_EQ(peek_s16(kWork + 24), 315);
  EXPECT_EQ(peek_s16(kWork + 88), 70 + (-324 >> 4));
  EXPECT_EQ(peek32(kWork + 32), 204u << 16);
}

// The flyer's last sub-states and the faller's idle, held and unknown
// states: each row the calls the routine makes (the faller's ribbon points
// aside) and the work unchanged but for its previous-frame copies.
TEST_F(St17EventActorsTest, TheActorsRestingStatesOnlyTickOrWait) {
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t state, sub;
    bool ticks;
  } rows[] = {{"flyer waiting, sub-state 3", kFlyerWait, 1, 3, false},
              {"flyer flying, sub-state 4", kFlyerFly, 2, 4, false},
              {"faller idle", kFaller, 1, 0, true},
              {"faller held", kFaller, 2, 0, false},
              {"faller, state 6", kFaller, 6, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{8, 1, r.state}, {9, 1, r.sub}});
    cut_timer(5, 200);
    std::vector<port_test::expected_call> calls;
    if (r.ticks) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls, {"RotMatrixYXZ", "ApplyMatrixSV"});
    if (r.routine == kFaller) {
      call(kFaller, kWork);
      // The previous frame's copies: +44..+67 of +20..+43, +92..+99 of +84..+91.
      EXPECT_EQ(bytes(kWork + 44, 24), bytes(kWork + 20, 24));
      EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
      std::vector<field_value> copies;
      for (uint32_t i = 0; i < 24; ++i) copies.push_back({44 + i, 1, peek8(kWork + 20 + i)});
      for (uint32_t i = 0; i < 8; ++i) copies.push_back({92 + i, 1, peek8(kWork + 84 + i)});
      copies.push_back({8, 1, r.state});
      copies.push_back({9, 1, r.sub});
      EXPECT_TRUE(pattern_except(kWork, 1444, copies));
    } else {
      call(r.routine, kWork, kEv, kWork + 1088);
      EXPECT_TRUE(pattern_except(kWork, 1444, {{8, 1, r.state}, {9, 1, r.sub}}));
    }
  }
}

TEST_F(St17EventActorsTest, FallerWithoutARibbonStoresZero) {
  ribbon = 0;
  poke32(0x800C4CE8, 0x12345678);
  call(kFaller, kWork);
  EXPECT_EQ(peek32(0x800C4CE8), 0u);
}

}  // namespace st17_event_actors_test
