// Stage 17's ribbon actor (its descent with the pitch capped at 120 and
// its anchor points) and the actors the event's cut and timer move: the
// cut actor's start points and scripts, the slide actor and the fly-by.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_cut_actors_test {

using st17_fixture::St17Test;
using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kRibbonMain = 0x8010F35C, kRibbonInit = 0x8010F41C, kRibbonWait = 0x8010F4D4,
                   kDescend = 0x8010F520;
constexpr uint32_t kCutInit = 0x8010F7DC, kCut0 = 0x8010F944, kCut9 = 0x8010F9C8,
                   kCut10 = 0x8010FA14, kSlide = 0x8010F23C, kFlyby = 0x8010FAA0;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kWork = 0x80140000, kRibbonA = 0x80150000, kRibbonB = 0x80151000;

class St17CutActorsTest : public St17Test {
 protected:
  St17CutActorsTest() {
    declare_work(kWork, 1444);  // the actor, a 1444-byte work outside the pools
    declare_work(kRibbonA, 1444);  // the ribbons it spawns, 1444-byte works outside the pools
    declare_work(kRibbonB, 1444);
    record({"func_8002F9EC", "func_800322A8", "func_80032488", "func_80032538",
            "func_800334C4", "RotMatrixYXZ", "ScaleMatrix"});
    answer_import("func_80031498", [this](const port_test::import_call&) {
      if (ribbons.empty()) return 0u;
      const uint32_t a = ribbons.front();
      ribbons.erase(ribbons.begin());
      return a;
    });
    // The matrix product answered as a copy of the point (an identity turn).
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) poke16(c.args[2] + 2 * i, peek16(c.args[1] + 2 * i));
      return c.args[2];
    });
    // The actor as the event's cast spawn makes it, over what its record
    // held (the pattern); the event as its start leaves it; the ribbons'
    // works over their records.
    fill_pattern(kWork, 1444);
    as_cast_spawned(kWork, 0x2B, 0, 0, 0, 0, 0);
    event_state_started(3);
    fill_pattern(kRibbonA, 1444);
    fill_pattern(kRibbonB, 1444);
  }
  void timer(int32_t t) { poke32(kEv + 16, uint32_t(t)); }
  std::vector<uint32_t> ribbons{kRibbonA, kRibbonB};
};

TEST_F(St17CutActorsTest, RibbonActorSpawnsTwoRibbonsOnItsPoints) {
  // Drawn, the model, no collision word, scale 3072 and colour 0x4210, no
  // speeds, two ribbons of kind 1 (0 where the pool is full), animation 0.
  // The actor and the ribbons' works over the pattern; the ribbons with
  // the run flags the allocator leaves (3).
  fill_pattern(kWork, 1444);
  poke8(kWork, 0);
  poke8(kWork + 1, 0x2B);
  poke8(kWork + 12, 9);
  for (uint32_t r : {kRibbonA, kRibbonB}) {
    fill_pattern(r, 1444);
    poke8(r + 6, 3);
  }
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    if (full) ribbons.clear();
    expect_calls({{"func_8002F9EC", {kWork, 0}}, {"func_80031498"}, {"func_80031498"}, {"func_800322A8", {kWork, 0, 0}}});
    expect_effect(kWork, {{0, 1, 2}, {8, 1, 1}, {12, 1, 0}, {68, 2, 0}, {72, 2, 0}, {120, 4, 0}, {344, 4, 0x0C000C00},
                          {348, 4, 0x42100C00}, {1024, 4, full ? 0u : kRibbonA}, {1028, 4, full ? 0u : kRibbonB}});
    // Two nine-row trails of subtype 1 owned by the actor's slot: the
    // first on anchor points 0..8 (b+8), the second on 9..17 (b+80).
    if (!full) {
      expect_effect(kRibbonA, ribbon9_fields(1, kWork + 1032, 0x2B, 3));
      expect_effect(kRibbonB, ribbon9_fields(1, kWork + 1104, 0x2B, 3));
    }
    call(kRibbonInit, kWork, kWork + 1024);
  }
  // The anchors follow the position every frame, ribbons or not.
  put_words(0x8011BED8, {0x80170000, 0x80170100, 0x80170200, 0x80170300});
  for (uint32_t k = 0; k < 18; ++k) put_halves(0x8011BEE8 + 8 * k, {int(k), int(-k), 2, 0});
  put_halves(kWork + 20, {1000, -2000, 300});
  std::vector<expected_call> calls = {{0x80170100u, {kWork, kWork + 1024}},
                                      {"RotMatrixYXZ", {kWork + 84, any_word}},
                                      {"ScaleMatrix", {any_word, 0x80980034}}};
  std::vector<field_value> fields = start_copies(bytes(kWork, 1444));
  for (uint32_t k = 0; k < 18; ++k) {
    calls.push_back({"ApplyMatrixSV", {any_word, 0x8011BEE8 + 8 * k, kWork + 1032 + 8 * k}});
    fields.push_back({1032 + 8 * k, 2, 1000 + k});
    fields.push_back({1034 + 8 * k, 2, uint32_t(-2000 - int(k)) & 0xFFFF});
    fields.push_back({1036 + 8 * k, 2, 302});
  }
  expect_calls(calls);
  expect_effect(kWork, fields);
  call(kRibbonMain, kWork);
}

TEST_F(St17CutActorsTest, RibbonActorDescendsWithThePitchCappedAt120) {
  const std::vector<expected_call> posed = {{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}};
  auto frame = [&](uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(routine, kWork);
  };
  poke8(kWork + 8, 1);
  frame(kRibbonWait, {{"func_80032488", {kWork}}}, {});
  poke8(kEv + 9, 1);
  frame(kRibbonWait, {{"func_80032488", {kWork}}}, {{8, 1, 2}});
  // Cut 1 or 3: down 8 a frame, the pitch up 1 for the first 120 frames.
  for (uint32_t i = 0; i < 130; ++i) {
    SCOPED_TRACE(i);
    poke8(kEv + 9, i % 2 ? 3 : 1);
    const uint32_t n = i < 120 ? i + 1 : 120;
    frame(kDescend, posed, {{12, 1, n}, {84, 2, n}, {22, 2, 8 * (i + 1)}, {32, 4, (8 * (i + 1)) << 16}});
  }
  poke8(kEv + 9, 2);
  frame(kDescend, posed, {});  // cut 2 only animates
  poke8(kEv + 9, 4);
  frame(kDescend, posed, {{12, 1, 0}, {8, 1, 3}});
}

// Each row: the cut, the start point, +9, the bank and heading after.
TEST_F(St17CutActorsTest, CutActorStartsFromItsCut) {
  put_words(0x80980044, {0xDCD8C950, 4000, 0xE0C00000, 0, 0xE0C0F060, 0});
  const struct {
    uint32_t cut;
    int16_t x, y, z;
    uint32_t script;
    int16_t bank, heading;
  } cases[] = {
      {0, -14000, -9000, 4000, 1, 64, -48},
      {9, 0, -8000, 0, 2, 7, 7},
      {10, -4000, -8000, 0, 3, 48, 7},
      {5, -14000, -9000, 4000, 1, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    poke8(kEv + 8, c.cut);
    poke16(kWork + 88, 7);
    poke16(kWork + 86, 7);
    poke8(kWork + 12, 2);
    std::vector<field_value> fields = {{0, 1, 3},  // drawn, over the spawn's in-use bit
                                       {9, 1, c.script},
                                       {20, 2, uint32_t(c.x) & 0xFFFF},
                                       {22, 2, uint32_t(c.y) & 0xFFFF},
                                       {24, 2, uint32_t(c.z) & 0xFFFF},
                                       {86, 2, uint32_t(c.heading) & 0xFFFF},
                                       {88, 2, uint32_t(c.bank) & 0xFFFF},
                                       {344, 2, 3072},
                                       {346, 2, 3072},
                                       {348, 2, 3072},
                                       {350, 2, 0x4210},
                                       {12, 1, c.cut == 0 ? 0u : 2u}};
    expect_calls({{"func_8002F9EC", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 0, 0}}});
    expect_effect(kWork, fields);
    call(kCutInit, kWork);
    EXPECT_EQ(peek_s16(kWork + 20), c.x);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(peek_s16(kWork + 24), c.z);
    EXPECT_EQ(peek8(kWork + 9), c.script);
    EXPECT_EQ(peek_s16(kWork + 88), c.bank);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading);
    EXPECT_EQ(peek8(kWork + 12), c.cut == 0 ? 0u : 2u);
  }
  EXPECT_EQ(args_of("func_8002F9EC", 1).back(), kWork + 3);
}

// Each row: the script, mode, timer; the x step and bank step.
TEST_F(St17CutActorsTest, CutActorScriptsFollowTheTimer) {
  const struct {
    uint32_t routine;
    uint8_t mode;
    int32_t t;
    int32_t dx, dbank, dy;
  } cases[] = {
      {kCut0, 1, 370, 125, 0, 0}, {kCut0, 1, 371, 110, 0, 0}, {kCut0, 1, 389, 110, 0, 0},
      {kCut0, 1, 409, 110, 0, 0}, {kCut0, 1, 410, 95, 0, 0},  {kCut0, 1, 550, -10, 0, 0},
      {kCut0, 2, 0, 8, -1, 0},    {kCut0, 0, 400, 0, 0, 0},   {kCut9, 0, 47, 5, 2, 0},
      {kCut9, 0, 48, 24, 0, 0},   {kCut10, 0, 99, 40, 0, 0},  {kCut10, 0, 100, 12, -2, 0},
      {kCut10, 0, 139, 12, -2, 0}, {kCut10, 0, 140, 0, 0, 1},
  };
  put_halves(0x800BBCF8 + 2 * 5, {4096});
  poke16(0x1F800002, 64 + 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " T " << c.t);
    put_halves(kWork + 20, {1000, 500, 0});
    poke16(kWork + 88, 100);
    poke8(kWork + 12, c.mode);
    timer(c.t);
    expect_effect(kWork, {{20, 2, uint32_t(1000 + c.dx) & 0xFFFF},
                          {22, 2, uint32_t(500 + c.dy * 2) & 0xFFFF},
                          {88, 2, uint32_t(100 + c.dbank) & 0xFFFF}});
    call(c.routine, kWork);
    EXPECT_EQ(peek_s16(kWork + 20), 1000 + c.dx);
    EXPECT_EQ(peek_s16(kWork + 88), 100 + c.dbank);
    EXPECT_EQ(peek_s16(kWork + 22), 500 + c.dy * 2);
  }
}

TEST_F(St17CutActorsTest, SlideActorAndFlyby) {
  using fv = port_test::GameTest::field_value;
  // Each frame first keeps +20..+43 at +44..+67 and +84..+91 at +92..+99.
  const auto kept = [this](std::vector<fv> more) {
    std::vector<fv> f;
    for (uint32_t i = 0; i < 24; ++i) f.push_back({44 + i, 1, peek8(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; ++i) f.push_back({92 + i, 1, peek8(kWork + 84 + i)});
    for (const fv& m : more) f.push_back(m);
    return f;
  };
  expect_calls({{"func_8002F9EC", {kWork, 0}}, {"func_800322A8", {kWork, 0}}});
  expect_effect(kWork, kept({{0, 1, peek8(kWork) | 2u}, {8, 1, 1}, {120, 4, 0},
                             {344, 2, 3072}, {346, 2, 3072}, {348, 2, 3072}, {350, 2, 0x4210}}));
  call(kSlide, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  put_halves(kWork + 20, {7, 0, 100});
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, kept({}));
  call(kSlide, kWork);
  EXPECT_EQ(peek_s16(kWork + 24), 100) << "not switched on";
  poke8(kWork + 9, 1);
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, kept({{24, 2, 76}, {28, 4, 7u << 16}}));
  call(kSlide, kWork);
  EXPECT_EQ(peek_s16(kWork + 24), 76);
  EXPECT_EQ(peek32(kWork + 28), 7u << 16);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
  fill(kWork, 100, 0x33);
  poke8(kWork + 10, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0}, {22, 2, uint32_t(-3000) & 0xFFFF}, {24, 2, uint32_t(-48) & 0xFFFF}, {88, 2, 0}});
  call(kFlyby, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), -3000);
  EXPECT_EQ(peek_s16(kWork + 24), -48);
  expect_calls({});
  expect_effect(kWork, {{24, 2, uint32_t(-96) & 0xFFFF}});
  call(kFlyby, kWork);
  EXPECT_EQ(peek_s16(kWork + 24), -96);
  EXPECT_EQ(peek32(kWork + 36), 0x33333333u) << "no 16.16 copy";
}

// Each row: station, z, velocity before; velocity and z after.
TEST_F(St17CutActorsTest, SliderApproachesAndBrakesAtItsStation) {
  const struct {
    int8_t station;
    int16_t z, v;
    int16_t v_after, z_after;
  } cases[] = {
      {0, 7681, 0, -20, 7661},   {0, 7680, -20, -12, 7668}, {2, 10369, 0, -12, 10357},
      {4, 13056, -4, 0, 13056},  {4, 13057, 0, -4, 13053},  {1, 9000, 6, 6, 9006},
      {5, 100, -30, -30, 70},    {-1, 6337, 0, -24, 6313},  {-1, 6336, -24, -16, 6320},
  };
  poke8(kWork + 8, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.station) << " " << c.z << " " << c.v);
    poke8(kWork + 12, uint8_t(c.station));
    poke16(kWork + 24, uint16_t(c.z));
    poke16(kWork + 72, uint16_t(c.v));
    expect_calls({{"func_80032488", {kWork}}});
    // The place before the move kept at +44..+67 and the angles at +92,
    // then z and its 16.16 copy.
    std::vector<port_test::GameTest::field_value> fields;
    for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, peek8(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({92 + i, 1, peek8(kWork + 84 + i)});
    fields.push_back({173, 1, peek8(kWork + 172)});  // the animation kept as the previous one
    fields.push_back({24, 2, uint32_t(uint16_t(c.z_after))});
    fields.push_back({36, 4, uint32_t(c.z_after) << 16});
    fields.push_back({72, 2, uint32_t(uint16_t(c.v_after))});
    expect_effect(kWork, fields);
    call(0x8010C6DC, kWork, kWork + 960);
    EXPECT_EQ(peek_s16(kWork + 72), c.v_after);
    EXPECT_EQ(peek_s16(kWork + 24), c.z_after);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(c.z_after) << 16);
  }
  EXPECT_EQ(calls_of("func_80032488").size(), 9u);
}

TEST_F(St17CutActorsTest, SliderStartsItsModelOnce) {
  expect_calls({{"func_8002F9EC", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  {
    // The previous frame's copies, then the start-up: drawn, animation
    // request 0 over 0xFF, scale 3072 and colour 0x4210, standing still.
    std::vector<port_test::GameTest::field_value> fields;
    for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, peek8(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({92 + i, 1, peek8(kWork + 84 + i)});
    for (const port_test::GameTest::field_value& f : std::vector<port_test::GameTest::field_value>{
             {0, 1, peek8(kWork) | 0x42u}, {8, 1, 1}, {9, 1, 0}, {36, 4, peek16(kWork + 24) << 16},
             {72, 2, 0}, {120, 4, 0}, {172, 1, 0}, {173, 1, 0xFF},
             {344, 2, 3072}, {346, 2, 3072}, {348, 2, 3072}, {350, 2, 0x4210}})
      fields.push_back(f);
    expect_effect(kWork, fields);
  }
  call(0x8010C6DC, kWork, kWork + 960);
  EXPECT_EQ(peek8(kWork) & 0x42, 0x42u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0});
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
}

}  // namespace st17_cut_actors_test
