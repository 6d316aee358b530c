// The charged homing shot on each stage's copy (0A, 0B, 17 and 19, each on its
// own tables): the set-up, the charge's ring rows (the
// sparks' path and colours, the rows counted and the core grown), the hold
// and release (flight time 1 and the wrap of 0), the homing turn, the map
// and target impacts, the flare, the burst rows, and sprites the full list
// cannot give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace charged_shot_test {

// One stage's copy of the shot: its routines and tables (states, ring rows,
// powers by kind and map damage by kind).
struct shot_copy {
  const char* name;
  const port::module_def* module;
  uint32_t dispatch, init, charge, fly, burst, aim, draw_trail, draw_ring, draw_burst;
  uint32_t states, rings, powers, map_damage;
};

const shot_copy kCopies[] = {
    {"Stage0A", &q5_st0a::kModule, 0x8011025C, 0x80110298, 0x8011038C, 0x80110438, 0x80110878,
     0x8011092C, 0x80110A0C, 0x80110AC4, 0x80110D60, 0x80116410, 0x80116420, 0x801163F8,
     0x80116404},
    {"Stage0B", &q5_st0b::kModule, 0x8010FA3C, 0x8010FA78, 0x8010FB6C, 0x8010FC18, 0x80110058,
     0x8011010C, 0x801101EC, 0x801102A4, 0x80110540, 0x8011B658, 0x8011B668, 0x8011B640,
     0x8011B64C},
    {"Stage19", &q5_st19::kModule, 0x8010A0BC, 0x8010A0F8, 0x8010A1EC, 0x8010A298, 0x8010A6D8,
     0x8010A78C, 0x8010A86C, 0x8010A924, 0x8010ABC0, 0x80118094, 0x801180A4, 0x8011807C,
     0x80118088},
    {"Stage17", &q5_st17::kModule, 0x80110C7C, 0x80110CB8, 0x80110DAC, 0x80110E58, 0x80111298,
     0x8011134C, 0x8011142C, 0x801114E4, 0x80111780, 0x8011C128, 0x8011C138, 0x8011C110,
     0x8011C11C},
};

constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kSprites = 0x80080000;  // 40-byte records handed out in turn

class ChargedShotTest : public port_test::StageLibraryTest,
                        public testing::WithParamInterface<shot_copy> {
 protected:
  ChargedShotTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kDispatch(cp.dispatch), kInit(cp.init), kCharge(cp.charge), kFly(cp.fly),
        kBurst(cp.burst), kDrawTrail(cp.draw_trail), kDrawRing(cp.draw_ring),
        kDrawBurst(cp.draw_burst), kStates(cp.states), kRings(cp.rings), kPowers(cp.powers),
        kMapDamage(cp.map_damage) {
    load(cp.module);
    // Rows 2..23 start late; row 0 at 0 (radius 320, angle 100, height
    // -64), row 1 at 5 (160, 4000, 32).
    for (uint32_t i = 0; i < 24; ++i) {
      poke16(kRings + 8 * i, 100);
      poke16(kRings + 8 * i + 2, 0);
      poke16(kRings + 8 * i + 4, 0);
      poke16(kRings + 8 * i + 6, 0);
    }
    set_row(0, 0, 320, 100, -64);
    set_row(1, 5, 160, 4000, 32);
    poke32(kPowers + 4, 0x30);
    poke32(kMapDamage + 4, 0x8000);
    answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-4096); });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t s = given < refused.size() && refused[given] ? 0 : kSprites + 40 * given;
      ++given;
      if (s != 0) declare_work(s, 40);  // the 40-byte primitive it hands out
      return s;
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      aimed = {int32_t(peek32(c.args[0])), int32_t(peek32(c.args[0] + 4)),
               int32_t(peek32(c.args[0] + 8))};
      poke16(c.args[1], 0);
      poke16(c.args[1] + 2, 0);
      poke16(c.args[1] + 4, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [](const port_test::import_call& c) {
      poke_guest(c.args[0], 400, -300, 4000);
      return 0u;
    });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return map_cell; });
    answer_import("func_800318D8", [this](const port_test::import_call& c) {
      poke8(c.args[0], 0);
      return 0u;
    });
    for (const char* quiet : {"Sound_call2", "func_80037738", "func_800341BC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The shot as its allocator hands it out over what the slot held (the
    // kit's pattern), alive, at (1000, 200, 3000) in both forms with the
    // pad halfword 0x5C and the word 0x77 after them.
    fill_pattern(kWork, 268);
    as_allocated(kWork, true);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 1, 0x65);
    poke8(kWork + 13, 1);
    put_halves(kWork + 20, {1000, 200, 3000, 0x5C});
    put_words(kWork + 28, {1000u << 16, 200u << 16, 3000u << 16, 0x77});
    poke32(kWork + 156, 0);  // no hit
    self = this;
  }

  static void poke_guest(uint32_t a, int32_t x, int32_t y, int32_t z) {
    self->poke16(a, uint32_t(x));
    self->poke16(a + 2, uint32_t(y));
    self->poke16(a + 4, uint32_t(z));
  }
  void set_row(uint32_t i, int32_t s, int32_t r, int32_t a, int32_t h) {
    poke16(kRings + 8 * i, uint32_t(s));
    poke16(kRings + 8 * i + 2, uint32_t(r));
    poke16(kRings + 8 * i + 4, uint32_t(a));
    poke16(kRings + 8 * i + 6, uint32_t(h));
  }
  uint32_t sprite(uint32_t n) const { return kSprites + 40 * n; }
  // x, y, z, colour and size of a filled sprite record.
  std::vector<int32_t> spark(uint32_t n) {
    const uint32_t s = sprite(n);
    return {peek_s16(s + 8), peek_s16(s + 10), int32_t(peek32(s + 16)), int32_t(peek32(s + 4)),
            int32_t(peek32(s + 24))};
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // A sprite of the ring or burst (the cell at (64, 32)) or the trail (at
  // (128, 32)), with its position words, colour and size.
  void expect_sprite(uint32_t n, bool trail, uint32_t xy, uint32_t z, uint32_t colour,
                     uint32_t size) {
    expect_effect(sprite(n), 40,
                  {{4, 4, colour},
                   {8, 4, xy},
                   {12, 4, trail ? 0x3D482080u : 0x3D482040u},
                   {16, 4, z},
                   {20, 4, trail ? 0x002E209Fu : 0x002E205Fu},
                   {24, 4, size},
                   {28, 4, trail ? 0x3F80u : 0x3F40u},
                   {32, 4, 0},
                   {36, 4, trail ? 0x3F9Fu : 0x3F5Fu}});
  }
  // A spark of the ring at (x, y, z) with its colour (size 64).
  void expect_spark(uint32_t n, const std::vector<int32_t>& s) {
    expect_sprite(n, false, (uint32_t(s[1]) << 16) + uint32_t(s[0]), uint32_t(s[2]),
                  uint32_t(s[3]), uint32_t(s[4]));
  }
  // The previous copies of the place (1000, 200, 3000) the frame takes.
  static fields previous_place() {
    return {{44, 2, 1000}, {46, 2, 200}, {48, 2, 3000},       {50, 2, 0x5C},
            {52, 4, 1000u << 16}, {56, 4, 200u << 16}, {60, 4, 3000u << 16}, {64, 4, 0x77}};
  }

  const shot_copy& cp;
  const uint32_t kDispatch, kInit, kCharge, kFly, kBurst, kDrawTrail, kDrawRing, kDrawBurst;
  const uint32_t kStates, kRings, kPowers, kMapDamage;
  inline static ChargedShotTest* self = nullptr;
  std::vector<bool> refused;
  uint32_t given = 0;
  std::vector<int32_t> aimed;
  uint32_t map_cell = 0;
};

// The dispatcher opens the class by +8; the set-up takes the halfword
// position, starts the charge (state 1, 24 rows), the core block (size 8,
// green) at the position, shown, with sound 240.
TEST_P(ChargedShotTest, TheSetUpStartsTheCharge) {
  poke32(kStates + 4 * 3, 0x801E0040);
  poke8(kWork + 8, 3);
  expect_calls({{0x801E0040u, {kWork}}});
  expect_effect(kWork, {});
  call(kDispatch, kWork);

  fill(kWork + 20, 6, 0);
  poke32(kWork + 32, uint32_t(-200) << 16);
  poke32(kWork + 204, 77);
  poke8(kWork + 12, 0x81);
  poke8(kWork + 14, 0x21);
  poke32(kWork + 156, 0x1234);
  expect_calls({{"Sound_call2", {240, kWork + 20}}});
  expect_effect(kWork, {{20, 2, 1000},
                        {22, 2, uint32_t(-200) & 0xFFFF},
                        {24, 2, 3000},
                        {204, 4, 0},
                        {14, 1, 0},
                        {12, 1, 0},
                        {8, 4, 0x18000001},
                        {150, 2, 0x2060},
                        {152, 2, 8},
                        {136, 4, 0x3D48002E},
                        {140, 4, 0x2E40E040},
                        {144, 2, 1000},
                        {146, 2, uint32_t(-200) & 0xFFFF},
                        {148, 2, 3000},
                        {44, 2, 1000},
                        {46, 2, uint32_t(-200) & 0xFFFF},
                        {48, 2, 3000},
                        {50, 2, 0x5C},
                        {52, 4, 1000u << 16},
                        {56, 4, uint32_t(-200) << 16},
                        {60, 4, 3000u << 16},
                        {64, 4, 0x77},
                        {0, 1, 0x03},
                        {156, 4, 0}});
  call(kInit, kWork);
}

// A row shows while s < t < s + 16, spiralling 24 units a frame and
// shrinking by R/16 a frame, its height h + d (h / -16), its colour 12
// (d+1), 28 (d+1) until it holds (96, 224, 96) from d = 8; the frame at
// s + 16 counts the row down and grows the core by 8.
TEST_P(ChargedShotTest, TheRingRowsSpiralInAndGrowTheCore) {
  const struct {
    int32_t t;
    std::vector<std::vector<int32_t>> sparks;
    uint32_t rows, size;
  } cases[] = {
      {3, {{1130, 148, 2740, 0x2E307030, 64}}, 24, 8},
      {9, {{1070, 172, 2860, 0x2E60E060, 64}, {1060, 224, 2880, 0x2E3C8C3C, 64}}, 24, 8},
      {16, {{1025, 210, 2950, 0x2E60E060, 64}}, 23, 16},
      {21, {}, 23, 16},  // row 1's s + 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    poke8(kWork + 11, 24);
    poke16(kWork + 152, 8);
    poke32(kWork + 204, uint32_t(c.t));
    given = 0;
    fill_pattern(kSprites, 400);
    // Each shown row: its sprite, then the turn of its angle (24 d + a).
    const struct {
      int32_t s, a;
    } rows[] = {{0, 100}, {5, 4000}};
    calls expected;
    for (const auto& r : rows) {
      if (!(r.s < c.t && c.t < r.s + 16)) continue;
      const uint32_t angle = uint32_t(24 * (c.t - r.s) + r.a) & 0xFFF;
      expected.push_back({"func_8002D464", {}});
      expected.push_back({"rsin", {angle}});
      expected.push_back({"rcos", {angle}});
    }
    expect_calls(expected);
    // The frame at s + 16 counts a row down and grows the core by 8.
    expect_effect(kWork, c.rows == 23 ? fields{{11, 1, 23}, {152, 2, 16}} : fields{});
    for (uint32_t n = 0; n < c.sparks.size(); ++n) expect_spark(n, c.sparks[n]);
    call(kDrawRing, kWork);
    ASSERT_EQ(given, c.sparks.size());
  }
}

// The charge ages a frame and draws the ring while rows run; with none
// left it is charged, aimed at the first player and sounds 241.
TEST_P(ChargedShotTest, AFullChargeAimsAtThePlayer) {
  poke8(kWork + 8, 1);
  poke8(kWork + 11, 0);
  poke32(kWork + 204, 0);  // age 0
  poke16(0x800B51C4, 1000);
  poke16(0x800B51C6, 200);
  poke16(0x800B51C8, 30000);
  fill(kWork + 164, 8, 0x5A);
  expect_calls({{"VectorNormalS", {port_test::any_word, kWork + 164}},
                {"Sound_call2", {241, kWork + 20}}});
  // The core on the shot, a frame older; charged, flying, the direction
  // +164 cleared and normalised toward the player.
  expect_effect(kWork, {{144, 2, 1000},
                        {146, 4, 200u | 3000u << 16},
                        {204, 4, 1},
                        {12, 1, 1},
                        {8, 1, 2},
                        {164, 2, 0},
                        {166, 2, 0},
                        {168, 2, 4096},
                        {170, 2, 0}});
  call(kCharge, kWork);
  EXPECT_EQ(aimed, (std::vector<int32_t>{0, 0, 27000 >> 2}));
}

// While rows run, the charge keeps the core on the shot (+144 x, the word
// +146 y and z), ages a frame and draws the ring: at age 16 row 0 (start
// 0) counts down and grows the core by 8, row 1 (start 5) shows its spark
// 11 frames in; the shot stays charging.
TEST_P(ChargedShotTest, AChargeWithRowsLeftDrawsTheRing) {
  poke8(kWork + 8, 1);
  poke8(kWork + 11, 24);
  poke8(kWork + 12, 0x44);
  fill(kWork + 144, 6, 0x5A);
  poke16(kWork + 152, 8);
  poke32(kWork + 204, 15);
  fill_pattern(kSprites, 40);
  expect_calls({{"func_8002D464", {}}, {"rsin", {168}}, {"rcos", {168}}});
  expect_effect(kWork, {{144, 2, 1000}, {146, 4, 200u | 3000u << 16}, {204, 4, 16},
                        {11, 1, 23}, {152, 2, 16}});
  // Row 1's spark 11 frames in: 264 + 4000 round, 160 less 11 tenths of
  // 160, 32 + 11 x -2 high, at its full colour.
  expect_spark(0, {1025, 210, 2950, 0x2E60E060, 64});
  call(kCharge, kWork);
  ASSERT_EQ(given, 1u);
  EXPECT_EQ(spark(0), (std::vector<int32_t>{1025, 210, 2950, 0x2E60E060, 64}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 0x44u);
}

// Held (bit 7 of +12 clear): the trail and core sit on the shot, nothing
// moves or registers. Released with +11 = 1: gone in its first flight
// frame without moving; with 0 the count wraps to 255 and it flies,
// turned at most 50/4096 a frame, trailing, registering its volume.
TEST_P(ChargedShotTest, TheFlightTimeIsSetAtTheRelease) {
  poke8(kWork + 12, 1);
  // Held: the previous place, the six trail points and the core on the
  // shot; no move, no sprite, no volume.
  expect_calls({{"func_80049C24", {kWork}}});
  fields held = previous_place();
  for (uint32_t i = 0; i < 6; ++i)
    for (field_value v : fields{{212 + 8 * i, 2, 1000}, {214 + 8 * i, 2, 200}, {216 + 8 * i, 2, 3000},
                                {218 + 8 * i, 2, 0x5C}})
      held.push_back(v);
  for (field_value v : fields{{144, 2, 1000}, {146, 2, 200}, {148, 2, 3000}}) held.push_back(v);
  expect_effect(kWork, held);
  call(kFly, kWork);
  EXPECT_EQ(given, 0u);

  // Released with +11 = 1: gone in its first flight frame without moving.
  poke8(kWork + 12, 0x81);
  poke8(kWork + 11, 1);
  poke32(kWork + 156, 0x00345678);
  expect_calls({{"func_80049C24", {kWork}}, {"func_800318D8", {kWork}}});
  expect_effect(kWork, {{11, 1, 0}, {0, 1, 0}, {156, 4, 0}});
  call(kFly, kWork);

  // With 0 the count wraps to 255 and it flies: turned at most 50/4096,
  // the velocity 25/4 of the direction, the move, the trail drawn from the
  // held points and shifted, the core on it, the volume.
  poke8(kWork + 0, 0x03);
  poke8(kWork + 11, 0);
  poke32(kWork + 156, 0x00345678);
  calls expected = {{"func_80049C24", {kWork}},
                    {"VectorNormalS", {port_test::any_word, port_test::any_word}},
                    {"func_80033F04", {port_test::any_word, port_test::any_word, kWork + 164, 50,
                                       0x0FFFB10B}},
                    {"func_80030150", {kWork + 28, kWork + 20}}};
  for (int i = 0; i < 6; ++i) expected.push_back({"func_8002D464", {}});
  expected.push_back(
      {"func_800341BC", {kWork + 20, 192, 0, 0xA000, 0x65, kWork + 156, 0x49000030, 0, 128}});
  expect_calls(expected);
  const uint32_t x16 = (1000u << 16) + 2500 * 256, y16 = (200u << 16) - 1875 * 256,
                 z16 = (3000u << 16) + 25000 * 256;
  expect_effect(kWork, {{11, 1, 255},
                        {164, 2, 400},
                        {166, 2, uint32_t(-300) & 0xFFFF},
                        {168, 2, 4000},
                        {68, 2, 2500},
                        {70, 2, uint32_t(-1875) & 0xFFFF},
                        {72, 2, 25000},
                        {28, 4, x16},
                        {32, 4, y16},
                        {36, 4, z16},
                        {20, 2, 1010},
                        {22, 2, 193},
                        {24, 2, 3098},
                        {212, 2, 1010},
                        {214, 2, 193},
                        {216, 2, 3098},
                        {144, 2, 1010},
                        {146, 2, 193},
                        {148, 2, 3098},
                        {156, 4, 0}});
  const uint32_t sizes[] = {192, 168, 144, 120, 96, 72};
  // The trail points' z with the pad halfword after it, as each point
  // holds them.
  for (uint32_t n = 0; n < 6; ++n)
    expect_sprite(n, true, 200u << 16 | 1000, 0x5Cu << 16 | 3000, 0x2E80C080, sizes[n]);
  call(kFly, kWork);
}

// The map damages its cell by the index's table word before the burst; a
// struck target bursts without it; both sound 242 with 24 rows from age 0.
TEST_P(ChargedShotTest, MapAndTargetImpactsStartTheBurst) {
  for (bool map : {true, false}) {
    SCOPED_TRACE(map);
    import_calls.clear();
    poke8(kWork + 8, 2);
    poke8(kWork + 11, 7);
    poke32(kWork + 204, 9);
    map_cell = map ? 0x80123450 : 0;
    poke8(kWork + 159, map ? 0 : 2);
    calls expected = {{"func_80049C24", {kWork}}};
    if (map) expected.push_back({"func_80037738", {0x80123450, 0x8000}});
    expected.push_back({"Sound_call2", {242, kWork + 20}});
    expect_calls(expected);
    expect_effect(kWork, {{8, 1, 3}, {11, 1, 24}, {204, 4, 0}});
    call(kFly, kWork);
  }
}

// The flare's four colours, then dark and the core hidden; the work is
// released once no rows run. The burst rows leave the core until their
// start, then slow and fade; the frame at s + 16 counts a row down.
TEST_P(ChargedShotTest, TheFlareFadesAndTheBurstRowsRunOut) {
  const uint32_t colours[] = {0x2E40E040, 0x2E30A830, 0x2E207020, 0x2E103810, 0x2E000000};
  set_row(0, 2, 320, 0, 64);
  set_row(1, 100, 0, 0, 0);
  poke8(kWork + 11, 24);
  // Every row still shows (rows 1 to 23 start at 100): a sprite and its
  // angle's sine and cosine each.
  const auto burst_calls = [](int32_t t) {
    calls out;
    for (uint32_t row = 0; row < 24; ++row) {
      if (row == 0 && t >= 2 + 16) continue;
      out.push_back({"func_8002D464", {}});
      out.push_back({"rsin", {0}});
      out.push_back({"rcos", {0}});
    }
    return out;
  };
  // The burst's sprites at age t: row 0 (start 2, radius 320, height 64,
  // angle 0) leaves the core (t below 2), then slows and fades until 18;
  // rows 1 to 23 (start 100, radius 0) stay on the core at (1000, 200,
  // 3000) at full colour. Each is 48 wide.
  const std::vector<int32_t> row0[] = {{},
                                       {1010, 204, 2980, 0x2E60E060},
                                       {1020, 208, 2960, 0x2E60E060},
                                       {1025, 210, 2950, 0x2E5AD25A},
                                       {1030, 212, 2940, 0x2E54C454},
                                       {1035, 214, 2930, 0x2E4EB64E}};
  const auto expect_burst = [&](uint32_t t) {
    uint32_t n = 0;
    if (t < 18)
      expect_sprite(n++, false, uint32_t(row0[t][1]) << 16 | uint32_t(row0[t][0]),
                    uint32_t(row0[t][2]), uint32_t(row0[t][3]), 48);
    for (uint32_t row = 1; row < 24; ++row)
      expect_sprite(n++, false, 200u << 16 | 1000, 3000, 0x2E60E060, 48);
  };
  for (uint32_t e = 0; e < 5; ++e) {
    SCOPED_TRACE(e);
    given = 0;
    poke32(kWork + 204, e);
    expect_calls(burst_calls(int32_t(e + 1)));
    expect_burst(e + 1);
    fields f = {{140, 4, colours[e]}, {204, 4, e + 1}};
    if (e == 4) f.push_back({0, 1, 0x01});  // the core hidden
    expect_effect(kWork, f);
    call(kBurst, kWork);
  }
  const struct {
    int32_t t;
    std::vector<int32_t> first;
    uint32_t rows;
  } cases[] = {
      {1, {1010, 204, 2980, 0x2E60E060, 48}, 24},
      {5, {1035, 214, 2930, 0x2E4EB64E, 48}, 24},
      {18, {}, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    given = 0;
    poke8(kWork + 11, 24);
    poke32(kWork + 204, uint32_t(c.t));
    expect_calls(burst_calls(c.t));
    expect_effect(kWork, c.rows == 23 ? fields{{11, 1, 23}} : fields{});
    expect_burst(uint32_t(c.t));
    if (!c.first.empty()) expect_sprite(0, false, (uint32_t(c.first[1]) << 16) + uint32_t(c.first[0]),
                                        uint32_t(c.first[2]), uint32_t(c.first[3]), 48);
    call(kDrawBurst, kWork);
  }
  // No rows left: released.
  poke8(kWork + 11, 0);
  expect_calls({{"func_800318D8", {kWork}}});
  expect_effect(kWork, {{204, 4, 19}, {0, 1, 0}});
  call(kBurst, kWork);
}

// A sprite the full list cannot give (0) is skipped and the others drawn;
// a ring row is still counted down in that frame.
TEST_P(ChargedShotTest, AFullSpriteListSkipsOnlyThatSprite) {
  refused = {false, true, false, false, false, false};
  fill(0, 64, 0);
  for (uint32_t i = 0; i < 6; ++i) {
    poke16(kWork + 212 + 8 * i, 1000 + 10 * i);
    poke16(kWork + 214 + 8 * i, 200);
    poke16(kWork + 216 + 8 * i, 3000);
    poke16(kWork + 218 + 8 * i, i);
  }
  expect_calls(calls(6, {"func_8002D464", {}}));
  expect_effect(kWork, {});
  const uint32_t sizes[] = {192, 168, 144, 120, 96, 72};
  for (uint32_t n = 0; n < 6; ++n)
    if (n != 1) expect_sprite(n, true, 200u << 16 | (1000 + 10 * n), 3000 | n << 16, 0x2E80C080, sizes[n]);
  call(kDrawTrail, kWork);
  EXPECT_EQ(given, 6u);
  for (uint32_t a = 0; a < 64; a += 4) EXPECT_EQ(peek32(a), 0u) << a;

  given = 0;
  refused = {true};
  set_row(0, 0, 320, 100, -64);
  set_row(1, 0, 320, 100, -64);
  poke8(kWork + 11, 24);
  poke32(kWork + 204, 15);
  calls_not_stated("the ring's single frames are stated by TheRingRowsSpiralInAndGrowTheCore; "
                   "this one counts a refused sprite's row");
  effects_not_stated("the ring's single frames are stated by TheRingRowsSpiralInAndGrowTheCore; "
                     "this one counts a refused sprite's row");
  call(kDrawRing, kWork);
  EXPECT_EQ(given, 2u);
  EXPECT_EQ(peek32(sprite(1) + 24), 64u);
  poke32(kWork + 204, 16);
  given = 0;
  call(kDrawRing, kWork);
  EXPECT_EQ(peek8(kWork + 11), 22u);
  for (uint32_t a = 0; a < 64; a += 4) EXPECT_EQ(peek32(a), 0u) << a;
}

// The aim by its entry: the 8 bytes at out cleared, the first player's
// position less the shot's as three words (all shifted right by 2 when any
// lies outside -26750..26750) handed to the normaliser with out.
TEST_P(ChargedShotTest, TheAimNormalisesTheWayToThePlayer) {
  constexpr uint32_t kOut = 0x800A0F00;
  const struct {
    int16_t px, py, pz;
    std::vector<int32_t> way;
  } cases[] = {{1200, 150, 2900, {200, -50, -100}},
               {27750, 150, 2900, {26750, -50, -100}},
               {27751, 150, 2900, {26751 >> 2, -50 >> 2, -100 >> 2}},
               {1200, 150, 3000 - 26750, {200, -50, -26750}},
               {1200, 150, 3000 - 26751, {200 >> 2, -50 >> 2, -26751 >> 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    import_calls.clear();
    fill_pattern(kOut, 12);
    poke16(0x800B51C4, uint16_t(c.px));
    poke16(0x800B51C6, uint16_t(c.py));
    poke16(0x800B51C8, uint16_t(c.pz));
    expect_calls({{"VectorNormalS", {port_test::any_word, kOut}}});
    // The eight bytes at out cleared (the fourth halfword too), the
    // normaliser's answer in the first three; the word after them kept.
    expect_effect(kOut, 12, {{0, 2, 0}, {2, 2, 0}, {4, 2, 4096}, {6, 2, 0}});
    call(cp.aim, kOut, kWork);
    EXPECT_EQ(aimed, c.way);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, ChargedShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shot_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace charged_shot_test
