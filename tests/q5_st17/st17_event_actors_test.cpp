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
using port_test::any_word;
using port_test::expected_call;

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
    // The actor as the event's cast spawn makes it, over what its record
    // held (the pattern).
    fill_pattern(kWork, 1444);
    as_cast_spawned(kWork, 0x2C, 0, 0, 0, 0, 0);
    poke8(kWork + 1, 0x2C);  // the actor's slot id, which its ribbons keep
    // The ribbon's work over the pattern, with the run flags the allocator
    // leaves (3).
    fill_pattern(kRibbon, 1444);
    poke8(kRibbon + 6, 3);
    event_state_started(4);
    // The faller's seven body offsets (k + 1, -10k, 100 + k), turned a
    // quarter about y by the matrix routines.
    for (uint32_t k = 0; k < 8; ++k)
      put_halves(0x8011BDC8 + 8 * k, {int(k) + 1, -10 * int(k), 100 + int(k), 0});
    turn_points_a_quarter();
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
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  static void add(std::vector<field_value>& f, const std::vector<field_value>& more) {
    f.insert(f.end(), more.begin(), more.end());
  }
  // The faller's ribbon points: the matrix of its angles, then its seven
  // offsets turned.
  static std::vector<expected_call> faller_points() {
    std::vector<expected_call> c = {{"RotMatrixYXZ", {kWork + 84, any_word}}};
    for (uint32_t k = 0; k < 7; ++k) c.push_back({"ApplyMatrixSV", {any_word, 0x8011BDC8 + 8 * k, any_word}});
    return c;
  }
  static std::vector<expected_call> posed_then(std::vector<expected_call> more) {
    std::vector<expected_call> c = {{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}};
    c.insert(c.end(), more.begin(), more.end());
    return c;
  }
  // The faller's seven ribbon points at 0x80122B08 for its place (x, y, z)
  // at the frame's end: the body offsets turned, (100 + k, -10k, -k - 1),
  // moved there; their fourth halfwords are left.
  static std::vector<field_value> faller_points_at(int x, int y, int z) {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 7; ++k)
      add(f, {{8 * k, 2, h(x + 100 + int(k))}, {8 * k + 2, 2, h(y - 10 * int(k))}, {8 * k + 4, 2, h(z - int(k) - 1)}});
    return f;
  }
  // One frame of the faller, which ends at the place `at`.
  void faller_frame(std::vector<expected_call> calls, std::vector<field_value> own,
                    std::vector<int> at = {0, 0, 0}) {
    std::vector<field_value> fields = start_copies(bytes(kWork, 1444));
    add(fields, own);
    expect_calls(calls);
    expect_effect(kWork, fields);
    expect_effect(0x80122B08, 56, faller_points_at(at[0], at[1], at[2]));
    call(kFaller, kWork);
  }
};

TEST_F(St17EventActorsTest, FlyerStartsWithItsRibbon) {
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80031498"}});
  // Drawn over the spawn's in-use bit.
  expect_effect(kWork, {{0, 1, 3},       {8, 1, 1},          {9, 1, 0},           {12, 1, 0},
                        {13, 1, 0},      {68, 4, 768},       {72, 2, 0},          {120, 4, 0},
                        {172, 1, 0},     {173, 1, 0xFF},     {344, 4, 0x02000200}, {348, 4, 0x42100200},
                        {1088, 4, kRibbon}});
  // A nine-row trail of subtype 2 on the nine ribbon points after the slot
  // word (b + 4), owned by the flyer's slot.
  expect_effect(kRibbon, ribbon9_fields(2, kWork + 1092, 0x2C, 3));
  call(kFlyerInit, kWork, kEv, kWork + 1088);
}

// Each row: behaviour, cut, timer; moved, behaviour after.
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
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.sub);
    cut_timer(c.cut, c.timer);
    expect_calls(c.moved ? std::vector<expected_call>{{"func_8002FEA4", {kWork, 256, 0, 0}}}
                         : std::vector<expected_call>{});
    expect_effect(kWork, {{9, 1, c.sub_after}, {8, 1, c.state_after}});
    call(kFlyerWait, kWork, kEv, kWork + 1088);
  }
  // Behaviour 1 releases the ribbon, a missing one is skipped.
  poke8(kWork + 9, 1);
  poke32(kWork + 1088, kRibbon);
  expect_calls({{"func_8003187C", {kRibbon}}});
  expect_effect(kWork, {{9, 1, 2}});
  call(kFlyerWait, kWork, kEv, kWork + 1088);
  poke8(kWork + 9, 1);
  poke32(kWork + 1088, 0);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  call(kFlyerWait, kWork, kEv, kWork + 1088);
}

TEST_F(St17EventActorsTest, FlyerBrakesFrom768To0In64Frames) {
  poke8(kWork + 8, 2);
  put_words(kWork + 68, {768});  // forward 768, vertical 0 as the start-up wrote them
  put_halves(kWork + 72, {0});
  put_halves(kWork + 12, {0});
  poke8(kWork + 172, 3);
  auto frame = [&](std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kFlyerFly, kWork, kEv);
  };
  // Behaviour 0 counts 0..32 and switches on the 33rd frame, moving each.
  for (uint32_t c = 0; c < 33; ++c)
    frame({{"func_8002FEA4", {kWork, 768, 0, 0}}},
          c < 32 ? std::vector<field_value>{{12, 1, c + 1}} : std::vector<field_value>{{12, 1, 0}, {9, 1, 1}});
  // Behaviour 1 brakes 12 a frame on both speeds; animation 5 from its
  // 18th frame; it leaves on the 65th, moving with the speeds unchanged.
  int fwd = 768, vert = 0;
  for (uint32_t c = 0; c < 65; ++c) {
    SCOPED_TRACE(c);
    std::vector<field_value> fields;
    if (c > 16) fields.push_back({172, 1, 5});
    if (c >= 64) {
      fields.push_back({9, 1, 2});
    } else {
      fwd -= 12, vert -= 12;
      add(fields, {{12, 1, c + 1}, {68, 2, h(fwd)}, {70, 2, h(vert)}});
    }
    frame({{"func_8002FEA4", {kWork, uint32_t(fwd), uint32_t(vert), 0}}}, fields);
  }
  EXPECT_EQ(fwd, 0);
  EXPECT_EQ(vert, -768);
  frame({}, {{12, 1, 0}, {13, 1, 0}, {172, 1, 4}, {9, 1, 3}});
  // Behaviour 3 climbs while the timer is above 150; the forward speed
  // stays.
  cut_timer(5, 151);
  frame({{"func_8002FEA4", {kWork, 0, uint32_t(-1024), 0}}}, {{70, 2, h(-1024)}});
  cut_timer(5, 150);
  frame({{"func_8002FEA4", {kWork, 0, 0, 0}}}, {{70, 2, 0}});
}

TEST_F(St17EventActorsTest, FlyerMainRunsItsStateAndCopiesNinePoints) {
  put_words(0x8011BDBC, {0x80170000, 0x80170100, 0x80170200});
  poke8(kWork + 8, 1);
  for (uint32_t j = 0; j < 10; ++j) put_halves(kWork + 384 + 8 * j, {int(j), int(10 * j), int(100 * j), 7});
  poke8(kWork + 172, 3);
  poke8(kWork + 173, 3);
  poke8(kWork + 13, 6);
  // The copies, the state routine with the event state and the slot, the
  // animation, the nine ribbon points from parts 1 to 9.
  auto fields_of = [&](const std::vector<uint8_t>& before) {
    std::vector<field_value> f = start_copies(before);
    f.push_back({173, 1, before[172]});
    for (uint32_t i = 0; i < 72; ++i) f.push_back({1092 + i, 1, before[392 + i]});
    return f;
  };
  expect_calls({{0x80170100u, {kWork, kEv, kWork + 1088}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, fields_of(bytes(kWork, 1444)));
  call(kFlyerMain, kWork);
  // The state routine requests animation 5 during the frame: it starts at
  // frame +13.
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 5);
    return 0u;
  };
  std::vector<field_value> fields = fields_of(bytes(kWork, 1444));
  fields.push_back({172, 1, 5});
  expect_calls({{0x80170100u, {kWork, kEv, kWork + 1088}}, {"func_800322A8", {kWork, 5, 6}}});
  expect_effect(kWork, fields);
  call(kFlyerMain, kWork);
}

// The flyer's ribbon points at their own row: points j = 0..8 (+1092 + 8j)
// copied from model parts j + 1 (+392 + 8j), nothing else of the work
// written.
TEST_F(St17EventActorsTest, FlyerPointsCopyModelParts1To9) {
  fill_pattern(kWork, 1444);
  for (uint32_t j = 0; j < 10; ++j) put_halves(kWork + 384 + 8 * j, {int(j) - 5, 10 * int(j) + 3, -100 * int(j), 7});
  std::vector<field_value> points;
  for (uint32_t i = 0; i < 72; ++i) points.push_back({1092 + i, 1, peek8(kWork + 392 + i)});
  expect_calls({});
  expect_effect(kWork, points);
  call(0x8010C30C, kWork, kWork + 1088);
}

// The pose step: the animation advanced and posed, then the part matrices,
// whose result it returns.
TEST_F(St17EventActorsTest, PoseStepAdvancesThenBuildsThePartMatrices) {
  answer_import("func_800334C4", [](const port_test::import_call&) { return 0x3344u; });
  expect_calls(posed_then({}));
  expect_effect(kWork, {});
  EXPECT_EQ(call(0x8010F5D0, kWork), 0x3344u);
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
  std::vector<expected_call> calls = {{"RotMatrixYXZ", {kWork + 84, any_word}}, {"ScaleMatrix", {any_word, any_word}}};
  std::vector<field_value> points;
  for (uint32_t k = 0; k < 18; ++k) {
    calls.push_back({"ApplyMatrixSV", {any_word, 0x8011BEE8 + 8 * k, kRibbon + 8 + 8 * k}});
    add(points, {{8 + 8 * k, 2, h(1000 + 100 + int(k))}, {10 + 8 * k, 2, h(-2000 - 10 * int(k))},
                 {12 + 8 * k, 2, h(3000 - int(k) - 1)}});
  }
  expect_calls(calls);
  expect_effect(kWork, {});
  expect_effect(kRibbon, points);
  call(0x8010F600, kWork, kRibbon);
}

// The ribbon actor's set-up: drawn, scale 3072 with colour 0x4210, two
// ribbons of kind 1 on the points at b + 8 and b + 80, animation 0.
TEST_F(St17EventActorsTest, RibbonActorSetUpTakesTwoRibbons) {
  record({"func_8002F9EC"});
  constexpr uint32_t kB = kWork + 1024;
  constexpr uint32_t kSecond = 0x80158000;
  declare_work(kSecond, 1444);  // the second ribbon, a 1444-byte work outside the pools
  fill_pattern(kSecond, 1444);
  poke8(kSecond + 6, 3);
  uint32_t spawned = 0;
  answer_import("func_80031498", [&spawned](const port_test::import_call&) {
    return spawned++ == 0 ? kRibbon : kSecond;
  });
  poke8(kWork, 0x40);
  put_words(kWork + 120, {0x5A5A5A5A});
  put_halves(kWork + 68, {77});
  put_halves(kWork + 72, {-77});
  put_words(kB, {0x11111111, 0x22222222});
  poke8(kWork + 12, 9);
  expect_calls({{"func_8002F9EC", {kWork, 0}}, {"func_80031498"}, {"func_80031498"}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{0, 1, 0x42}, {8, 1, 1}, {12, 1, 0}, {68, 2, 0}, {72, 2, 0}, {120, 4, 0},
                        {344, 4, 0x0C000C00}, {348, 4, 0x42100C00}, {1024, 4, kRibbon}, {1028, 4, kSecond}});
  // Two nine-row trails of subtype 1 owned by the actor's slot, on the
  // anchor points 0..8 (b + 8) and 9..17 (b + 80).
  expect_effect(kRibbon, ribbon9_fields(1, kB + 8, 0x2C, 3));
  expect_effect(kSecond, ribbon9_fields(1, kB + 80, 0x2C, 3));
  call(0x8010F41C, kWork, kB);
}

// The faller's ribbon points: its seven body offsets turned by the angles at
// +84, each moved by the position, into the ribbon's point table.
TEST_F(St17EventActorsTest, FallerPointsAreItsTurnedOffsetsAtThePosition) {
  fill_pattern(0x80122B08, 8 * 8);
  const std::vector<uint8_t> before = bytes(0x80122B08, 8 * 8);
  put_halves(kWork + 20, {1000, -2000, 3000});
  put_halves(kWork + 84, {11, 22, 33});
  poke8(kWork + 8, 6);
  faller_frame(faller_points(), {}, {1000, -2000, 3000});
  std::vector<field_value> points;
  for (uint32_t k = 0; k < 7; ++k) {
    points.push_back({8 * k, 2, uint32_t(uint16_t(1000 + 100 + int(k)))});
    points.push_back({8 * k + 2, 2, uint32_t(uint16_t(-2000 - 10 * int(k)))});
    points.push_back({8 * k + 4, 2, uint32_t(uint16_t(3000 - int(k) - 1))});
  }
  EXPECT_TRUE(writes_only(0x80122B08, before, points)) << "the eighth point is not the faller's";
}

TEST_F(St17EventActorsTest, FallerRocksAndFallsOnTimer90) {
  poke8(kRibbon + 6, 0x41);
  // The start-up: drawn, still, animation 9, the ribbon made and named in
  // the cast table.
  std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 9, 0}}, {"func_80031498"}};
  for (const auto& c : faller_points()) calls.push_back(c);
  // The trail: subtype 3 on the seven points, owned by the faller's slot,
  // its run bits kept with 0x20; the cast table's last entry names it.
  expect_effect(kRibbon, ribbon9_fields(3, 0x80122B08, 0x2C, 0x41));
  expect_effect(0x800C4CE8, 4, {{0, 4, kRibbon}});
  faller_frame(calls, {{0, 1, 3}, {8, 1, 1}, {12, 2, 0}, {68, 4, 0}, {72, 2, 0}, {120, 4, 0},
                       {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  EXPECT_EQ(peek32(0x800C4CE8), kRibbon);
  EXPECT_EQ(peek8(kRibbon + 6), 0x61u) << "kept across rooms, its other run bits kept";
  // The tilt.
  poke8(kWork + 8, 3);
  faller_frame(posed_then(faller_points()), {{88, 2, 40}, {8, 1, 4}});
  // Timer bit 3 picks the direction.
  const struct {
    int32_t timer;
    int32_t tilt;
  } rocks[] = {{8, 50}, {15, 60}, {16, 50}, {89, 60}};
  for (const auto& r : rocks) {
    SCOPED_TRACE(r.timer);
    cut_timer(0, r.timer);
    faller_frame(posed_then(faller_points()), {{88, 2, h(r.tilt)}});
  }
  // Timer 90: the tilt of the frame the fall starts, the fall's speeds.
  cut_timer(0, 90);
  faller_frame(posed_then(faller_points()), {{88, 2, 70}, {68, 2, h(-20)}, {70, 2, 64}, {72, 2, h(-320)},
                                             {78, 2, 4}, {80, 2, h(-4)}, {8, 1, 5}});
  // The fall: spin -324, x - 20, y + 68 >> 4, z + 15, the tilt by spin >> 4.
  put_halves(kWork + 20, {100, 200, 300});
  faller_frame(posed_then(faller_points()),
               {{72, 2, h(-324)}, {20, 2, 80}, {70, 2, 68}, {24, 2, 315}, {88, 2, h(70 + (-324 >> 4))},
                {22, 2, 204}, {28, 4, 80u << 16}, {32, 4, 204u << 16}, {36, 4, 315u << 16}},
               {80, 204, 315});
}

// The flyer's last behaviours and the faller's idle, held and unknown
// states: each row the calls the routine makes (the faller's ribbon points
// aside) and the work unchanged but for its previous-frame copies.
TEST_F(St17EventActorsTest, TheActorsRestingStatesOnlyTickOrWait) {
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t state, sub;
    bool ticks;
  } rows[] = {{"flyer waiting, behaviour 3", kFlyerWait, 1, 3, false},
              {"flyer flying, behaviour 4", kFlyerFly, 2, 4, false},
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
      // Placed off the origin: the ribbon points follow in every state.
      put_halves(kWork + 20, {-700, 650, 1234});
      expect_effect(0x80122B08, 56, faller_points_at(-700, 650, 1234));
      call(kFaller, kWork);
      // The previous frame's copies: +44..+67 of +20..+43, +92..+99 of +84..+91.
      EXPECT_EQ(bytes(kWork + 44, 24), bytes(kWork + 20, 24));
      EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
      std::vector<field_value> copies;
      for (uint32_t i = 0; i < 24; ++i) copies.push_back({44 + i, 1, peek8(kWork + 20 + i)});
      for (uint32_t i = 0; i < 8; ++i) copies.push_back({92 + i, 1, peek8(kWork + 84 + i)});
      copies.push_back({8, 1, r.state});
      copies.push_back({9, 1, r.sub});
      add(copies, {{20, 2, h(-700)}, {22, 2, 650}, {24, 2, 1234}});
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
  std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 9, 0}}, {"func_80031498"}};
  for (const auto& c : faller_points()) calls.push_back(c);
  expect_effect(0x800C4CE8, 4, {{0, 4, 0}});
  faller_frame(calls, {{0, 1, 3}, {8, 1, 1}, {12, 2, 0}, {68, 4, 0}, {72, 2, 0}, {120, 4, 0},
                       {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  EXPECT_EQ(peek32(0x800C4CE8), 0u);
}

}  // namespace st17_event_actors_test
