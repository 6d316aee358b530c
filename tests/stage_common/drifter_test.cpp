// The Drifter on each stage's copy (03, 05's hover mine, 0E's wisp, 14's drifting model
// object and 1A's hover foe, each on its own tables): its hover at least 130
// above the ground, the drift, the follow that stops 130 above the ground,
// the hit bits that burst it, the burst with or without a free effect work,
// its frame, its contact tests and its release.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace drifter_test {

namespace {

// One stage's copy: its routines and the three addresses in its own data
// (map-query record, behaviours by +9, states by +8). The contact tests and
// the release are 0 where the stage's copy is tested elsewhere.
struct drifter_copy {
  const char* name;
  const port::module_def* module;
  uint32_t in_range, out_of_range, init, drift, follow, burst, run, main, release;
  uint32_t collision, substates, states;
};
void PrintTo(const drifter_copy& c, std::ostream* os) { *os << c.name; }

const drifter_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x80112300, 0x80112324, 0x80112348, 0x80112448, 0x801125F8,
     0x801128FC, 0x801129E8, 0x80112B18, 0, 0x8011743C, 0x80117448, 0x80117454},
    {"Stage05", &q5_st05::kModule, 0x80124494, 0x801244B8, 0x801244DC, 0x801245DC, 0x8012478C,
     0x80124A90, 0x80124B7C, 0x80124CAC, 0x80124C8C, 0x8013227C, 0x80132288, 0x80132294},
    {"Stage0E", &q5_st0e::kModule, 0, 0, 0x80106E9C, 0x80106F9C, 0x8010714C, 0x80107450,
     0x8010753C, 0x8010766C, 0, 0x80110480, 0x8011048C, 0x80110498},
    {"Stage14", &q5_st14::kModule, 0, 0, 0x80111330, 0x80111430, 0x801115E0, 0x801118E4,
     0x801119D0, 0x80111B00, 0, 0x80115E90, 0x80115E9C, 0x80115EA8},
    {"Stage1A", &q5_st1a::kModule, 0, 0, 0x801206A0, 0x801207A0, 0x80120950, 0x80120C54,
     0x80120D40, 0x80120E70, 0, 0x801330AC, 0x801330B8, 0x801330C4},
};

constexpr uint32_t kWork = 0x8009CF88;  // a 268-byte work, slot id 0x60
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kPlayerY16 = 0x800B51D0;

class DrifterTest : public port_test::StageLibraryTest,
                    public testing::WithParamInterface<drifter_copy> {
 protected:
  DrifterTest()
      : StageLibraryTest({GetParam().module}), cp(GetParam()) {
    load(cp.module);
    fresh();
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return touching; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001E83C", [](const port_test::import_call&) { return 0x123u; });
    for (const char* quiet : {"func_8002F9C4", "func_8002FFC4", "func_80030150", "func_8004AE88",
                              "func_800341BC", "func_80047148", "func_8002CA10", "RotMatrix",
                              "ScaleMatrix", "MulMatrix"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  // The drifter's work as its pool hands it out over what the slot held
  // (the kit's pattern): alive, kind 0x60, placed off the origin at
  // (700, 950, -450) in both forms of its place.
  void fresh() {
    fill_pattern(kWork, 268);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 1, 0x60);
    put_svector(kWork + 20, 700, 950, -450);
    put_words(kWork + 28, {700u << 16, 950u << 16, uint32_t(-450) << 16});
  }

  static uint32_t h(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // The hit record's contact test, the bob's sine, and the move along the
  // direction at a speed.
  static port_test::expected_call touch() { return {"func_8003648C", {kWork + 204, kWork}}; }
  static port_test::expected_call bob(uint32_t phase) { return {"rsin", {phase}}; }
  static port_test::expected_call move(uint32_t heading, uint32_t speed) {
    return {"func_8002FFC4", {kWork + 20, kWork + 28, heading, speed, 0, 0}};
  }
  static port_test::expected_call walls() { return {"func_8004B414", {kWork}}; }
  static port_test::expected_call ground_at() { return {"func_80048E6C", {kWork}}; }
  static port_test::expected_call round_place() { return {"func_80030150", {kWork + 28, kWork + 20}}; }

  const drifter_copy& cp;
  std::deque<uint32_t> rand_values;
  int32_t ground = 1000;
  uint32_t touching = 0;
  uint32_t contact = 0;
  uint32_t effect = 0;
};

// Placed lower than 130 above the ground it starts exactly 130 above it;
// higher, it keeps its height as its offset.
TEST_P(DrifterTest, ItHoversAtLeast130AboveTheGround) {
  struct {
    int32_t y, y_after, offset;
  } cases[] = {{950, 870, -130}, {870, 870, -130}, {869, 869, -131}, {500, 500, -500}, {1200, 870, -130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    fresh();
    poke16(kWork + 22, uint32_t(c.y));
    rand_values = {0x1234, 0x5678};
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"rand"},
                  {"func_80036478", {kWork + 204, 1, uint32_t(-96)}},
                  {"rand"},
                  ground_at()});
    // Drawn with its shadow, collision mode 1 on the copy's record, still,
    // scale 512, grey, a random heading and bob phase, the hit record idle
    // (kind 1, height -96 >> 4) and its result words cleared, the ground
    // and the offset, state 1.
    expect_effect(kWork, {{0, 1, 0x07},           {8, 1, 1},
                          {12, 1, 0},             {22, 2, h(c.y_after)},
                          {68, 2, 0},             {86, 2, 0x234},
                          {116, 1, 1},            {120, 4, cp.collision},
                          {180, 4, 0x00808080},   {210, 1, 1},
                          {211, 1, 0},            {219, 1, 0xFA},
                          {220, 2, 0x678},        {222, 2, 1000},
                          {224, 2, h(c.offset)},  {226, 2, h(-130)},
                          {228, 4, 0x02000000},   {232, 4, 0},
                          {236, 4, 0}});
    call(cp.init, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), c.y_after);
    EXPECT_EQ(peek_s16(kWork + 224), c.offset);
    EXPECT_EQ(peek_s16(kWork + 226), -130);
    EXPECT_EQ(peek_s16(kWork + 222), 1000);
    EXPECT_EQ(peek8(kWork), 0x07u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 116), 1u);
    EXPECT_EQ(peek32(kWork + 120), cp.collision);
    EXPECT_EQ(peek32(kWork + 228), 0x02000000u);
    EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
    EXPECT_EQ(peek16(kWork + 86), 0x234u);
    EXPECT_EQ(peek16(kWork + 220), 0x678u);
    EXPECT_EQ(peek8(kWork + 204 + 6), 1u) << "hit record kind";
    EXPECT_EQ(peek8(kWork + 204 + 15), 0xFAu) << "-96 >> 4";
  }
}

// Following, it climbs or sinks toward the player's height by at most 160,
// but never closer than 130 above the ground: its climb stops there.
TEST_P(DrifterTest, TheFollowStops130AboveTheGround) {
  struct {
    int32_t offset, climb;
    uint32_t player_y;
    int32_t offset_after, climb_after;
  } cases[] = {
      {-132, 160, 0x7FFF0000, -130, 0},
      {-200, 11, 0x7FFF0000, -199, 16},
      {-200, -160, 0x00000000, -210, -160},
      {-200, 0, 0x00000000, -201, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.climb);
    fresh();
    // Following at speed 3, heading 0x100, travelling along 0x210, the bob
    // at 0x100.
    poke8(kWork + 9, 1);
    poke16(kWork + 68, 3);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 102, 0x210);
    poke16(kWork + 220, 0x100);
    poke16(kWork + 222, 1000);
    poke16(kWork + 224, uint32_t(c.offset));
    poke16(kWork + 226, uint32_t(-130));
    poke16(kWork + 70, uint32_t(c.climb));
    poke32(kPlayerY16, c.player_y);
    touching = 1;
    ground = 1000;
    // The ground it follows is the ground under it: the step ends there.
    expect_calls({touch(), bob(0x122), {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x210, 32}},
                  move(0x210, 8), walls(), ground_at()});
    expect_effect(kWork, {{9, 1, 1},
                          {32, 4, uint32_t(1000 + c.offset_after) << 16},
                          {68, 2, 8},
                          {70, 2, h(c.climb_after)},
                          {86, 2, 0x114},
                          {102, 2, 0x210},
                          {220, 2, 0x122},
                          {224, 2, h(c.offset_after)}});
    call(cp.follow, kWork);
    EXPECT_EQ(peek_s16(kWork + 224), c.offset_after);
    EXPECT_EQ(peek_s16(kWork + 70), c.climb_after);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(1000 + c.offset_after) << 16);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek16(kWork + 68), 8u);
  }
  // No longer touching: back to drifting, the rest of the step still runs.
  touching = 0;
  // From the last row: the player below, the climb -5 - 5, the offset one
  // lower (-10 >> 4), the bob, spin and speed on.
  expect_calls({touch(), bob(0x144), {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x210, 32}},
                move(0x210, 13), walls(), ground_at()});
  expect_effect(kWork, {{9, 1, 0},
                        {32, 4, uint32_t(1000 - 202) << 16},
                        {68, 2, 13},
                        {70, 2, h(-10)},
                        {86, 2, 0x128},
                        {220, 2, 0x144},
                        {224, 2, h(-202)}});
  call(cp.follow, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 68), 13u);
}

// Following: a wall bounces the direction off the contact (nothing more
// that frame); otherwise a ground that differs is followed by at most 10 a
// frame (the height rebuilt from it and rounded into the position); the same
// ground leaves the height as the climb set it.
TEST_P(DrifterTest, TheFollowBouncesOffWallsAndFollowsTheGround) {
  const struct {
    const char* what;
    uint32_t contact;
    int32_t ground, ground_after;
    bool rounded;
  } cases[] = {{"a wall", 0x0100, 1200, 1000, false},
               {"the same ground", 0, 1000, 1000, false},
               {"a ground 200 below", 0, 1200, 1010, true},
               {"a ground 4 above", 0, 996, 996, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fresh();
    // Following at speed 3 and climbing at 3, heading 0x100, the bob at
    // 0x100.
    poke8(kWork + 9, 1);
    poke16(kWork + 68, 3);
    poke16(kWork + 70, 3);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 220, 0x100);
    poke16(kWork + 102, 0x345);
    poke16(kWork + 222, 1000);
    poke16(kWork + 224, uint32_t(-200));
    poke16(kWork + 226, uint32_t(-130));
    poke32(kPlayerY16, 0x7FFF0000);
    touching = 1;
    contact = c.contact;
    ground = c.ground;
    // Climbing 8 toward the player above (8 >> 4 leaves the offset), the
    // turn toward the player (none), the move; then the wall's bounce, or
    // the ground and, where it differs, the bob again and the rounding.
    std::vector<port_test::expected_call> calls = {
        touch(), bob(0x122), {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x345, 32}},
        move(0x345, 8), walls()};
    if (c.contact) {
      calls.push_back({"func_8004AE88", {kWork + 102, c.contact}});
    } else {
      calls.push_back(ground_at());
      if (c.rounded) {
        calls.push_back(bob(0x122));
        calls.push_back(round_place());
      }
    }
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, 1},
                          {32, 4, uint32_t(c.ground_after - 200) << 16},
                          {68, 2, 8},
                          {70, 2, 8},
                          {86, 2, 0x114},
                          {102, 2, 0x345},
                          {220, 2, 0x122},
                          {222, 2, h(c.ground_after)},
                          {224, 2, h(-200)}});
    call(cp.follow, kWork);
    EXPECT_EQ(peek_s16(kWork + 222), c.ground_after);
    const int32_t offset = peek_s16(kWork + 224);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(c.ground_after + offset) << 16);
    const auto bounce = calls_of("func_8004AE88");
    ASSERT_EQ(bounce.size(), c.contact ? 1u : 0u);
    if (c.contact) {
      EXPECT_EQ(bounce[0].args[0], kWork + 102);
      EXPECT_EQ(bounce[0].args[1], c.contact);
      EXPECT_TRUE(calls_of("func_80048E6C").empty());
    }
    const auto round = calls_of("func_80030150");
    ASSERT_EQ(round.size(), c.rounded ? 1u : 0u);
    if (c.rounded) {
      EXPECT_EQ(round[0].args[0], kWork + 28);
      EXPECT_EQ(round[0].args[1], kWork + 20);
    }
  }
}

// Drifting: bobbing and spinning, slowing to a stop, following the ground
// by at most 10 a frame; touching the player starts the follow along its
// heading.
TEST_P(DrifterTest, TheDriftFollowsTheGroundByTenAFrame) {
  struct {
    int32_t ground, followed;
  } cases[] = {{1000, 980}, {975, 975}, {950, 960}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    fresh();
    // Drifting along 0x210, the bob at 0x100.
    poke16(kWork + 102, 0x210);
    poke16(kWork + 220, 0x100);
    poke16(kWork + 222, 970);
    poke16(kWork + 224, uint32_t(-200));
    poke16(kWork + 68, 3);
    poke16(kWork + 86, 4090);
    ground = c.ground;
    expect_calls({touch(), bob(0x122), move(0x210, 0), walls(), ground_at(), bob(0x122), round_place()});
    expect_effect(kWork, {{32, 4, uint32_t(c.followed - 200) << 16},
                          {68, 2, 0},
                          {86, 2, 14},
                          {220, 2, 0x122},
                          {222, 2, h(c.followed)}});
    call(cp.drift, kWork);
    EXPECT_EQ(peek_s16(kWork + 222), c.followed);
    EXPECT_EQ(peek16(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 86), 14u);
    EXPECT_EQ(peek16(kWork + 220), 0x122u);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(c.followed - 200) << 16);
  }
  // Drifting at speed 3 along 0x210, climbing at 9, the bob at 0x100,
  // 200 above a ground of 970.
  fresh();
  poke8(kWork + 9, 0);
  poke16(kWork + 68, 3);
  poke16(kWork + 86, 0x300);
  poke16(kWork + 70, 9);
  poke16(kWork + 102, 0x210);
  poke16(kWork + 220, 0x100);
  poke16(kWork + 222, 970);
  poke16(kWork + 224, uint32_t(-200));
  touching = 1;
  contact = 0x100;
  expect_calls({touch(), bob(0x122), move(0x300, 0), walls()});
  expect_effect(kWork, {{9, 1, 1}, {32, 4, 770u << 16}, {68, 2, 0}, {70, 2, 0}, {86, 2, 0x314},
                        {102, 2, 0x300}, {220, 2, 0x122}});
  call(cp.drift, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 102), 0x300u);
  EXPECT_EQ(peek16(kWork + 70), 0u);
  EXPECT_EQ(peek16(kWork + 222), 970u) << "a wall ends the step before the ground";
}

// The last hit: a directed one bursts it tumbling away (travel from the
// hit's direction); 0x02000000 bursts it in place; the kind bit 0x08000000
// bursts it only with damage. The hit volume is registered every frame.
TEST_P(DrifterTest, TheHitBitsDecideTheBurst) {
  struct {
    uint32_t hit, sub, directed, travel;
  } cases[] = {{0x20000000, 2, 1, 0x123}, {0x02000000, 2, 0, 0x55}, {0x08000000, 0, 0, 0x55},
               {0x08000005, 2, 0, 0x55}, {0x00000005, 0, 0, 0x55}, {0, 0, 0, 0x55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    fresh();
    // Drifting, its burst not directed (as the set-up left it).
    poke8(kWork + 1, 0x61);
    poke8(kWork + 9, 0);
    poke8(kWork + 12, 0);
    poke16(kWork + 102, 0x55);
    poke32(kWork + 232, c.hit);
    poke16(kWork + 240, 7);
    poke16(kWork + 244, uint32_t(-9));
    poke32(cp.substates + 4 * c.sub, kRoutine);
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls;
    if (c.directed) calls.push_back({"func_8001E83C", {0, 0, 7, uint32_t(-9)}});
    calls.push_back({kRoutine, {kWork}});
    calls.push_back({"func_800341BC", {kWork + 20, 32, 0, 0x8000, 0x61, kWork + 232, 0x4080000,
                                       0x800000, 0}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.sub}, {12, 1, c.directed}, {102, 2, c.travel}, {232, 4, 0}});
    call(cp.run, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(peek8(kWork + 12), c.directed);
    EXPECT_EQ(peek16(kWork + 102), c.travel);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    if (c.directed) {
      const port_test::call_words d = calls_of("func_8001E83C")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(d.w, d.w + 4), (std::vector<uint32_t>{0, 0, 7, 0xFFFFFFF7}));
    }
    ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
    const port_test::call_words v = calls_of("func_800341BC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(v.w, v.w + 9),
              (std::vector<uint32_t>{kWork + 20, 32, 0, 0x8000, 0x61, kWork + 232, 0x4080000,
                                     0x800000, 0}));
    EXPECT_EQ(peek32(kWork + 232), 0u);
  }
}

// The burst swells by 51 a frame and pops on the sixth: a dust effect when
// a 72-byte work is free (none otherwise), state 2 and the class's burst in
// either case.
TEST_P(DrifterTest, TheBurstPopsWithOrWithoutAnEffectWork) {
  for (uint32_t e : {kEffect, 0u}) {
    SCOPED_TRACE(e);
    fresh();
    // The effect slot as the last effect left it, handed out as its
    // allocator hands it when one is free.
    fill_pattern(kEffect, 72);
    if (e) as_allocated(kEffect, false);
    const std::vector<uint8_t> effect_before = bytes(kEffect, 72);
    // Bursting undirected from its set-up scale.
    poke8(kWork + 8, 1);
    poke8(kWork + 12, 0);
    poke32(kWork + 228, 0x02000000);
    put_words(kWork + 20, {0x00020001, 0x00040003});
    effect = e;
    import_calls.clear();
    for (uint32_t frame = 1; frame <= 5; ++frame) {
      expect_calls({walls()});
      expect_effect(kWork, {{228, 4, 0x02000000 + frame * 0x330000}});
      call(cp.burst, kWork);
    }
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 228), 0x02FF0000u);
    expect_calls({{"func_80031618"}, {"func_80047148", {kWork, kWork + 20}}, walls()});
    expect_effect(kWork, {{8, 1, 2}, {228, 4, 0x03320000}});
    if (e) expect_effect(kEffect, {{0, 1, 5}, {2, 2, 0x4280}, {56, 4, 0x00020001}, {60, 4, 0x00040003}});
    call(cp.burst, kWork);
    EXPECT_EQ(peek8(kWork + 8), 2u);
    ASSERT_EQ(calls_of("func_80047148").size(), 1u);
    EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWork + 20);
    if (e) {
      EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
      EXPECT_EQ(peek8(kEffect), 5u);
      EXPECT_EQ(words(kEffect + 56, 2), (std::vector<uint32_t>{0x00020001, 0x00040003}));
    } else {
      EXPECT_EQ(bytes(kEffect, 72), effect_before);
    }
    EXPECT_EQ(calls_of("func_8004B414").size(), 6u);
    EXPECT_TRUE(calls_of("func_8002FFC4").empty()) << "an undirected burst stays in place";
  }
  // Directed: it tumbles away at 512 along its travel, swelling from its
  // set-up scale.
  fresh();
  poke32(kWork + 228, 0x02000000);
  poke8(kWork + 12, 1);
  poke16(kWork + 102, 0x400);
  poke16(kWork + 84, 100);
  poke16(kWork + 86, 4000);
  import_calls.clear();
  expect_calls({move(0x400, 512), walls()});
  expect_effect(kWork, {{84, 2, 500}, {86, 2, 4400}, {228, 4, 0x02330000}});
  call(cp.burst, kWork);
  EXPECT_EQ(peek16(kWork + 84), 500u);
  EXPECT_EQ(peek16(kWork + 86), 4400u);
  const port_test::call_words m = calls_of("func_8002FFC4")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(m.w, m.w + 6),
            (std::vector<uint32_t>{kWork + 20, kWork + 28, 0x400, 512, 0, 0}));
}

// The frame: previous position, the state, the model matrix (identity
// scaled by +230, then rotated by the angles) and the shadow while drawn.
TEST_P(DrifterTest, TheFrameBuildsTheScaledMatrixAndTheShadow) {
  for (uint8_t flags : {0x03, 0x01}) {
    SCOPED_TRACE(int(flags));
    fresh();
    poke8(kWork, flags);
    poke8(kWork + 8, 1);
    poke32(cp.states + 4, kRoutine);
    put_words(kWork + 20, {0x00020001, 0x00040003});
    poke32(kWork + 228, 0x02330000);
    poke16(kWork + 86, 0x321);
    import_calls.clear();
    address_calls.clear();
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork + 140);
      EXPECT_EQ(words(c.args[0], 8), (std::vector<uint32_t>{0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0}));
      EXPECT_EQ(words(c.args[1], 3), (std::vector<uint32_t>{0x233, 0x233, 0x233}));
      return 0u;
    });
    answer_import("RotMatrix", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork + 84);
      EXPECT_EQ(words(c.args[1], 8), (std::vector<uint32_t>{0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0}));
      return 0u;
    });
    std::vector<port_test::expected_call> calls = {
        {kRoutine, {kWork}},
        {"ScaleMatrix", {kWork + 140, kWork + 248}},
        {"RotMatrix", {kWork + 84, port_test::any_word}},
        {"MulMatrix", {kWork + 140, port_test::any_word}}};
    if (flags & 2) calls.push_back({"func_8002CA10", {kWork + 172, 48, 512, 0x321}});
    expect_calls(calls);
    // The frame's start copies, the identity model matrix, the place copy
    // and the scale vector from +230.
    std::vector<field_value> fields = start_copies(bytes(kWork, 268));
    fields.insert(fields.end(), {{140, 4, 0x1000}, {144, 4, 0}, {148, 4, 0x1000}, {152, 4, 0},
                                 {156, 4, 0x1000}, {160, 4, 0}, {164, 4, 0}, {168, 4, 0},
                                 {172, 4, 0x00020001}, {176, 4, 0x00040003},
                                 {248, 4, 0x233}, {252, 4, 0x233}, {256, 4, 0x233}});
    expect_effect(kWork, fields);
    call(cp.main, kWork);
    EXPECT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(bytes(kWork + 44, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(words(kWork + 172, 2), (std::vector<uint32_t>{0x00020001, 0x00040003}));
    std::vector<std::string> names;
    for (const port_test::import_call& c : import_calls) names.push_back(c.name);
    std::vector<std::string> expected{"ScaleMatrix", "RotMatrix", "MulMatrix"};
    if (flags & 2) expected.push_back("func_8002CA10");
    EXPECT_EQ(names, expected);
    ASSERT_EQ(calls_of("MulMatrix").size(), 1u);
    EXPECT_EQ(calls_of("MulMatrix")[0].args[0], kWork + 140);
    EXPECT_EQ(calls_of("MulMatrix")[0].args[1], calls_of("RotMatrix")[0].args[1]);
    ASSERT_EQ(calls_of("func_8002CA10").size(), flags & 2 ? 1u : 0u);
    if (flags & 2) {
      const port_test::call_words s = calls_of("func_8002CA10")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(s.w, s.w + 4), (std::vector<uint32_t>{kWork + 172, 48, 512, 0x321}));
    }
  }
}

// The contact tests answer 1 or 0 from the hit record at +204 (and its
// negation); the release hands the 268-byte work back and returns the
// release's result.
TEST_P(DrifterTest, TheContactTestsAndTheRelease) {
  if (!cp.in_range) GTEST_SKIP() << cp.name << "'s contact tests run in the enemy shot's table";
  for (uint32_t t : {0u, 1u, 0x40u}) {
    SCOPED_TRACE(t);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 268);
    touching = t;
    import_calls.clear();
    expect_calls({touch()});
    expect_effect(kWork, {});
    EXPECT_EQ(call(cp.in_range, kWork), t ? 1u : 0u);
    expect_calls({touch()});
    expect_effect(kWork, {});
    EXPECT_EQ(call(cp.out_of_range, kWork), t ? 0u : 1u);
    const auto checks = calls_of("func_8003648C");
    ASSERT_EQ(checks.size(), 2u);
    for (const auto& c : checks) {
      EXPECT_EQ(c.args[0], kWork + 204);
      EXPECT_EQ(c.args[1], kWork);
    }
    EXPECT_EQ(bytes(kWork, 268), before);
  }
  if (!cp.release) return;
  answer_import("func_800318D8", [](const port_test::import_call&) { return 0x77u; });
  import_calls.clear();
  expect_calls({{"func_800318D8", {kWork}}});
  expect_effect(kWork, {});
  EXPECT_EQ(call(cp.release, kWork), 0x77u);
  ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kWork);
}

INSTANTIATE_TEST_SUITE_P(EachStage, DrifterTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<drifter_copy>& i) { return std::string(i.param.name); });

}  // namespace

}  // namespace drifter_test
