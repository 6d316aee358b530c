// The sky target: hits by kind and hit points, destruction, the smoke and
// flames with and without free effect works, the wobble and bob wraps and
// the hover's end with the event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_sky_target_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 7;
constexpr uint32_t kRec = kWork + 204;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 3;
constexpr uint32_t kMain = 0x8011E75C, kHover = 0x8011E7E8, kApproach = 0x8011EA08,
                   kCircle = 0x8011ED24, kDamage = 0x8011EEBC, kMatrix = 0x8011F1B4;

class St06SkyTargetTest : public st06_fixture::St06Test {
 protected:
  St06SkyTargetTest() {
    as_allocated(kWork, true);  // as the 268-byte pool hands it out
    put_words(0x8012B7CC, {kHover, kApproach, kCircle});
    record({"Sound_call2", "func_8001E3F0", "func_800341BC", "func_8002C8CC", "func_8002F9C4",
            "ScaleMatrix", "RotMatrixY", "RotMatrixZ", "func_80030058", "func_80030150"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx != 0) as_allocated(fx, false);
      return fx;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x0305u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    poke16(kRec, 1);
    poke32(kRec + 8, 384);
  }
  uint32_t fx = kFx;
  using calls = std::vector<port_test::expected_call>;
  // An effect's point: the displacement back along the heading, rounded.
  static calls point(uint32_t heading) {
    return {{"func_80030058", {port_test::any_word, heading, uint32_t(-8192), 0, 0}},
            {"func_80030150", {port_test::any_word, port_test::any_word}}};
  }
  // The common tail from the place the state leaves (x, y, z; +26 as it
  // is): the 16.16 place, the matrix (the wobble while damaged, the
  // identity, the scale, the turns), the draw place.
  void tail(int32_t x, int32_t y, int32_t z, uint32_t heading, uint32_t wobble_base,
            calls& made, std::vector<field_value>& f) {
    f.push_back({28, 4, uint32_t(uint16_t(x)) << 16});
    f.push_back({32, 4, uint32_t(uint16_t(y)) << 16});
    f.push_back({36, 4, uint32_t(uint16_t(z)) << 16});
    uint32_t rz = peek16(kWork + 88);
    for (const field_value& e : f)
      if (e.offset == 88 && e.width == 2) rz = e.value;  // the state's own rotation z
    if (peek8(kWork + 10) != 0) {
      const uint32_t n = peek8(kWork + 13);
      rz = peek16(wobble_base + 2 * (n % 36));
      f.push_back({88, 2, rz});
      f.push_back({13, 1, (n + 1) & 0xFF});
    }
    for (uint32_t k = 0; k < 9; ++k) f.push_back({140 + 2 * k, 2, k % 4 == 0 ? 4096u : 0u});
    f.push_back({158, 2, 0});
    f.push_back({160, 4, 0});
    f.push_back({164, 4, 0});
    f.push_back({168, 4, 0});
    made.push_back({"ScaleMatrix", {kWork + 140, 0x80760000}});
    made.push_back({"RotMatrixY", {uint32_t(int16_t(heading)), kWork + 140}});
    made.push_back({"RotMatrixZ", {uint32_t(int16_t(rz)), kWork + 140}});
    f.push_back({172, 2, uint16_t(x)});
    f.push_back({174, 2, uint16_t(y)});
    f.push_back({176, 2, uint16_t(z)});
    f.push_back({178, 2, peek16(kWork + 26)});
  }
  // The bob's height on `base` at the record's counter.
  int32_t bob(int32_t base) { return base + int8_t(peek8(0x800BBCF9 + 2 * peek16(kRec + 4))); }
  // One approach frame: the frame's start saved, no hit, the behaviour's
  // `fields` leaving the place (x, y, z) and the heading, the tail.
  void approach(std::vector<field_value> fields, int32_t x, int32_t y, int32_t z,
                uint32_t heading, calls made = {}) {
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    f.insert(f.end(), fields.begin(), fields.end());
    tail(x, y, z, heading, 0x8012B7E4, made, f);
    expect_calls(made);
    expect_effect(kWork, f);
    call(kApproach, kWork, kRec);
  }
  // One frame of the class routine with the state routine (its own calls
  // not stated) changing `state_fields`: the colour first, the hit volume
  // and its word cleared after.
  void frame(std::vector<field_value> state_fields) {
    std::vector<field_value> f = {{180, 4, 0x00808080}};
    f.insert(f.end(), state_fields.begin(), state_fields.end());
    f.push_back({220, 4, 0});
    expect_calls({{peek32(0x8012B7CC + 4 * peek8(kWork + 8)), {kWork, kRec}},
                  {"func_800341BC", {kWork + 20, 512, 0, 0x8000, peek8(kWork + 1), kWork + 220,
                                     0x4880000, 0, 128}}});
    expect_effect(kWork, f);
    call(kMain, kWork);
  }
  // The tail's fields alone, for a frame through the class routine.
  std::vector<field_value> tail_fields(int32_t x, int32_t y, int32_t z) {
    calls ignored;
    std::vector<field_value> f;
    tail(x, y, z, peek16(kWork + 86), 0x8012B7E4, ignored, f);
    return f;
  }
};

TEST_F(St06SkyTargetTest, HitsCountByKindAndExactHitPointsDestroy) {
  struct row {
    uint16_t flags;
    int32_t life;
    uint32_t hit;
    int32_t life_after;
    std::vector<uint32_t> sounds;
    uint8_t stage;
  };
  const std::vector<row> rows = {
      {1, 384, 0x00000010, 384, {}, 0},         // no kind
      {1, 384, 0x08000000, 384, {}, 0},         // no damage
      {1, 384, 0x08000010, 368, {160}, 0},
      {1, 16, 0x10000010, 0, {160}, 1},         // exactly the rest: destroyed
      {0, 0, 0x10000010, 0, {155}, 1},          // already destroyed
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    import_calls.clear();
    poke16(kRec, r.flags);
    poke32(kRec + 8, uint32_t(r.life));
    poke32(kRec + 16, r.hit);
    poke8(kWork + 10, r.flags == 0 ? 1 : 0);
    poke8(kWork + 12, 0);
    poke16(kWork + 86, 0x123);
    poke32(kWork + 180, 0x00808080);
    fx = 0;
    calls made;
    std::vector<field_value> f;
    const bool counted = (r.hit & 0xFFFFFF) != 0 && (r.hit & 0x38000000) != 0;
    if (counted && r.flags) {
      f = {{216, 4, uint32_t(r.life)}, {212, 4, uint32_t(r.life_after)}, {180, 4, 0x00FFFFFF}};
      if (r.life_after <= 0) {
        made.push_back({"func_8001E3F0", {27}});
        f.insert(f.end(), {{204, 2, 0}, {10, 1, 1}});
      }
    }
    for (const uint32_t id : r.sounds) made.push_back({"Sound_call2", {id, kWork + 20}});
    if (r.stage == 1) {  // smoking: a puff at count 0 (no work free), the count on
      made.push_back({"func_80031618"});
      f.push_back({12, 1, 1});
    }
    expect_calls(made);
    expect_effect(kWork, f);
    call(kDamage, kWork, kRec);
    EXPECT_EQ(peek_s32(kRec + 8), r.life_after);
    EXPECT_EQ(args_of("Sound_call2"), r.sounds);
    EXPECT_EQ(peek8(kWork + 10), r.stage);
    EXPECT_EQ(peek32(kWork + 180), r.sounds == std::vector<uint32_t>{160} ? 0x00FFFFFFu
                                                                         : 0x00808080u);
  }
  EXPECT_EQ(peek16(kRec) & 1, 0u);
}

TEST_F(St06SkyTargetTest, SmokePuffsEveryFifthFrameThenFlamesEvenWithAFullPool) {
  poke8(kWork + 10, 1);
  poke8(kWork + 12, 0);
  poke32(kRec + 16, 0);
  poke16(kWork + 86, 0x123);
  fx = 0;  // a full pool: nothing spawned, the count goes on
  for (uint32_t i = 0; i < 21; ++i) {
    expect_calls(i % 5 == 0 ? calls{{"func_80031618"}} : calls{});
    if (i == 20) {
      expect_effect(kWork, {{12, 1, 21}, {10, 1, 2}});
    } else {
      expect_effect(kWork, {{12, 1, i + 1}});
    }
    call(kDamage, kWork, kRec);
  }
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u);  // counts 0, 5, 10, 15, 20
  fx = kFx;
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    put_svector(c.args[1], -7, 11, 13);  // the rounded displacement
    return 0u;
  });
  calls made = {{"func_80031618"}};
  for (const auto& c : point(0x123)) made.push_back(c);
  made.push_back({"rand"});
  expect_calls(made);
  expect_effect(kWork, {});
  // The burning stage's effect: class 11 subtype 3, alive, its word, at
  // the point behind (x and z moved by the displacement), rand & 15.
  expect_effect(kFx, handed(false, {{2, 2, 779}, {0, 1, 1}, {12, 4, 0x0C280000},
                             {28, 2, uint16_t(peek_s16(kWork + 20) - 7)}, {30, 2, peek16(kWork + 22)},
                             {32, 2, uint16_t(peek_s16(kWork + 24) + 13)}, {9, 1, 0x0305 & 15}}));
  call(kDamage, kWork, kRec);
  EXPECT_EQ(peek16(kFx + 2), 779u);
  EXPECT_EQ(peek32(kFx + 12), 0x0C280000u);
  EXPECT_EQ(peek8(kFx + 9), 5u);
}

TEST_F(St06SkyTargetTest, SmokePuffLandsBesideTheTrailPoint) {
  poke8(kWork + 10, 1);
  poke16(kWork + 20, 100);
  poke16(kWork + 22, 200);
  poke16(kWork + 24, 300);
  // The rounded displacement back along the heading: its x and z move the
  // point, its y does not.
  answer_import("func_80030150", [this](const port_test::import_call& c) {
    put_svector(c.args[1], -7, 11, 13);
    return 0u;
  });
  poke32(kRec + 16, 0);  // no hit this frame
  poke16(kWork + 86, 0x123);
  calls made = {{"func_80031618"}};
  for (const auto& c : point(0x123)) made.push_back(c);
  made.push_back({"rand"});
  expect_calls(made);
  expect_effect(kWork, {{12, 1, 1}});
  // rand 0x0305: x - ((r >> 2) & 15) = -1, y + 3, z + 12.
  expect_effect(kFx, handed(false, {{13, 1, 1}, {2, 2, 0x4180}, {0, 1, 5}, {56, 2, 100 - 7 - 1},
                             {58, 2, 200 + 3}, {60, 2, 300 + 13 + 12}}));
  call(kDamage, kWork, kRec);
  EXPECT_EQ(peek16(kFx + 2), 0x4180u);
  EXPECT_EQ(peek_s16(kFx + 56), 92);
  EXPECT_EQ(peek_s16(kFx + 58), 203);
  EXPECT_EQ(peek_s16(kFx + 60), 325);
  // The displacement is made in the frame and rounded into its next record.
  const auto step = calls_of("func_80030058");
  const auto round = calls_of("func_80030150");
  ASSERT_EQ(step.size(), 1u);
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0].args[0], step[0].args[0]);
  EXPECT_EQ(round[0].args[1], step[0].args[0] + 16);
}

TEST_F(St06SkyTargetTest, WobbleWrapsAt36AndBobAt64) {
  for (uint32_t i = 0; i < 36; ++i) poke16(0x8012B7E4 + 2 * i, uint16_t(100 + i));
  poke8(kWork + 10, 2);
  poke8(kWork + 13, 35);
  poke16(kWork + 86, 0x456);
  for (const uint32_t z : {135u, 100u}) {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 9; ++k) f.push_back({140 + 2 * k, 2, k % 4 == 0 ? 4096u : 0u});
    f.insert(f.end(), {{158, 2, 0}, {160, 4, 0}, {164, 4, 0}, {168, 4, 0}, {88, 2, z},
                       {13, 1, peek8(kWork + 13) + 1u}});
    expect_calls({{"ScaleMatrix", {kWork + 140, 0x80760000}},
                  {"RotMatrixY", {0x456, kWork + 140}},
                  {"RotMatrixZ", {z, kWork + 140}}});
    expect_effect(kWork, f);
    call(kMatrix, kWork);
    EXPECT_EQ(peek16(kWork + 88), z);
  }
  EXPECT_EQ(args_of("ScaleMatrix", 1).front(), 0x80760000u);

  poke8(0x800BBCF9 + 2 * 63, 0xF0);  // -16
  poke8(0x800BBCF9, 0x05);
  poke16(kRec + 4, 63);
  poke8(kWork + 8, 2);
  poke32(kRec + 16, 0);
  poke16(kRec + 2, 0x100);
  fx = 0;  // burning with no work free
  for (const int32_t bob : {-16, 5}) {
    // The frame's start saved, the flames asked for, the course and heading
    // on by 2, the place on the circle (rsin 0, rcos 4096), the bob.
    const std::vector<uint8_t> b = bytes(kWork, 268);
    const uint32_t heading = peek16(kWork + 86);
    calls made = {{"func_80031618"}};
    const uint32_t angle = (peek16(kRec + 2) + 2) & 0xFFF;
    made.push_back({"rsin", {angle}});
    made.push_back({"rcos", {angle}});
    std::vector<field_value> f = start_copies(b);
    f.insert(f.end(), {{206, 2, angle}, {86, 2, (heading + 2) & 0xFFF}, {20, 2, 0},
                       {24, 2, 4096 + 2816}, {22, 2, uint16_t(-3072 + bob)},
                       {208, 2, (peek16(kRec + 4) + 1) & 0x3F}});
    tail(0, -3072 + bob, 4096 + 2816, (heading + 2) & 0xFFF, 0x8012B7E4, made, f);
    expect_calls(made);
    expect_effect(kWork, f);
    call(kCircle, kWork, kRec);
    EXPECT_EQ(peek_s16(kWork + 22), -3072 + bob);
  }
  EXPECT_EQ(peek_s16(kRec + 4), 1);
  EXPECT_EQ(peek_s16(kWork + 24), 4096 + 2816);  // rcos 4096 x 11 >> 4
}

// The set course: up to the flight height, west along x at 12 a frame to
// x 0, a quarter arc about (0, 2008) until the heading is 2048, then north
// along z into the circle's entry at (-2816, -3072, 4096).
TEST_F(St06SkyTargetTest, TheApproachFliesItsCourseIntoTheCircle) {
  poke8(0x800BBCF9, 0x05);
  poke8(0x800BBCF9 + 2, 0xFD);  // -3
  poke32(kRec + 16, 0);
  poke16(kRec + 4, 0);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 0);
  put_svector(kWork + 20, 17, -1552, -808);
  poke16(kWork + 86, 0x300);
  approach({{9, 1, 1}, {22, 2, uint16_t(-3072)}}, 17, -3072, -808, 0x300);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  expect_svector(kWork + 20, 17, -3072, -808);
  EXPECT_EQ(peek32(kWork + 28), 17u << 16);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-3072) << 16);
  EXPECT_EQ(peek_s16(kRec + 4), 0) << "no bob in the first frame";

  approach({{20, 2, 5}, {22, 2, uint16_t(-3072 + 5)}, {208, 2, 1}}, 5, -3072 + 5, -808, 0x300);
  expect_svector(kWork + 20, 5, -3072 + 5, -808);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  approach({{20, 2, 0}, {22, 2, uint16_t(-3072 - 3)}, {208, 2, 2}, {206, 2, 2048}, {9, 1, 2}},
           0, -3072 - 3, -808, 0x300);
  expect_svector(kWork + 20, 0, -3072 - 3, -808);
  EXPECT_EQ(peek_s16(kRec + 2), 2048);
  EXPECT_EQ(peek8(kWork + 9), 2u);

  poke16(kWork + 86, 2044);
  for (const uint32_t heading : {2046u, 2048u}) {
    // The quarter arc about (0, 2008): angle and heading on by 2.
    const uint32_t angle = peek16(kRec + 2) + 2;
    const int32_t y = bob(-3072);
    std::vector<field_value> f = {{206, 2, angle}, {86, 2, heading}, {20, 2, 0},
                                  {24, 2, 2816 + 2008}, {22, 2, uint16_t(y)},
                                  {208, 2, peek16(kRec + 4) + 1u}};
    if (heading == 2048) f.push_back({9, 1, 3});
    approach(f, 0, y, 2816 + 2008, heading, {{"rsin", {angle}}, {"rcos", {angle}}});
    if (heading == 2046) {
      EXPECT_EQ(peek_s16(kRec + 2), 2050);
      EXPECT_EQ(peek16(kWork + 86), 2046u);
      EXPECT_EQ(peek_s16(kWork + 20), 0);  // rsin 0
      EXPECT_EQ(peek_s16(kWork + 24), 2816 + 2008);
      EXPECT_EQ(peek8(kWork + 9), 2u);
    }
  }
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek8(kWork + 9), 3u);

  poke16(kWork + 24, 4080);
  poke32(kWork + 88, 0x5A5A5A5A);
  int32_t y = bob(-3072);
  approach({{24, 2, 4092}, {22, 2, uint16_t(y)}, {208, 2, peek16(kRec + 4) + 1u}}, 0, y, 4092,
           2048);
  EXPECT_EQ(peek_s16(kWork + 24), 4092);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // Past 4096: the circle's entry, its heading and course angle, state 2.
  approach({{24, 2, 4096}, {22, 2, uint16_t(bob(-3072))}, {208, 2, peek16(kRec + 4) + 1u},
            {20, 4, 0xF400F500}, {84, 4, 0x08000000}, {88, 2, 0}, {206, 2, 3072}, {9, 1, 0},
            {8, 1, 2}},
           -2816, -3072, 4096, 2048);
  expect_svector(kWork + 20, -2816, -3072, 4096);
  EXPECT_EQ(peek32(kWork + 84), 0x08000000u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek_s16(kRec + 2), 3072);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek32(kWork + 36), 4096u << 16);
  EXPECT_EQ(bytes(kWork + 172, 6), bytes(kWork + 20, 6)) << "the drawn place follows";
}

TEST_F(St06SkyTargetTest, HoverSetsUpAndLeavesWhenTheEventEnds) {
  poke8(0x800C4C48, 1);
  poke8(kWork, 0x91);  // bits 1 and 2 set by the set-up, the others kept
  poke16(kWork + 88, 0x1111);
  {
    // The set-up: the hover point, heading 1024, shown and drawn, the model,
    // the collision record, colour, counters, the record, then the tail.
    std::vector<field_value> f = {{20, 4, 0xF9F00870}, {24, 2, uint16_t(-808)},
                                  {84, 4, 0x04000000}, {88, 2, 0},
                                  {0, 1, 0x97},        {120, 4, 0x8012B7D8},
                                  {12, 2, 0},          {208, 2, 0},
                                  {204, 2, 1},         {212, 4, 384},
                                  {216, 4, 384},       {10, 1, 0},
                                  {9, 1, 1}};
    poke16(kWork + 88, 0);
    poke16(kWork + 86, 1024);
    for (const auto& t : tail_fields(2160, -1552, -808)) f.push_back(t);
    poke16(kWork + 88, 0x1111);
    poke16(kWork + 86, 0x5A5A);
    frame(f);
  }
  EXPECT_EQ(peek8(kWork) & 0xF7, 0x97u);
  EXPECT_EQ(peek_s16(kWork + 20), 2160);
  EXPECT_EQ(peek_s16(kWork + 22), -1552);
  EXPECT_EQ(peek_s32(kRec + 8), 384);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek32(kWork + 220), 0u);
  poke32(kRec + 16, 0x08000100);  // no damage while hovering
  {
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    const int32_t y = bob(-1552);
    f.insert(f.end(), {{22, 2, uint16_t(y)}, {208, 2, 1}});
    for (const auto& t : tail_fields(2160, y, -808)) f.push_back(t);
    frame(f);
  }
  EXPECT_EQ(peek_s32(kRec + 8), 384);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  poke8(0x800C4C48, 0);
  {
    std::vector<field_value> f = start_copies(bytes(kWork, 268));
    const int32_t y = bob(-1552);
    f.insert(f.end(), {{22, 2, uint16_t(y)}, {208, 2, 2}, {9, 2, 0}, {8, 1, 1}});
    for (const auto& t : tail_fields(2160, y, -808)) f.push_back(t);
    frame(f);
  }
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 9), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 3u);
}

// A hover behaviour other than 0 and 1 runs only the tail: the 16.16
// position from the whole units, the matrix, the copy at +172 and the
// shadow; no bob (the record's counter and y kept) and no state change.
TEST_F(St06SkyTargetTest, AnotherHoverSubStateRunsOnlyTheTail) {
  for (uint8_t sub : {2, 200}) {
    SCOPED_TRACE(int(sub));
    fill_pattern(kWork + 28, 12);
    fill_pattern(kWork + 172, 8);
    put_fields(kWork, {{8, 1, 0}, {9, 1, sub}, {20, 2, 1234}, {22, 2, uint16_t(-567)},
                       {24, 2, 890}, {26, 2, 0x7E7E}, {208, 2, 17}});
    import_calls.clear();
    calls made;
    std::vector<field_value> f;
    tail(1234, -567, 890, peek16(kWork + 86), 0x8012B7E4, made, f);
    made.push_back({"func_8002C8CC", {kWork, 300, 512, 0}});
    expect_calls(made);
    expect_effect(kWork, f);
    call(kHover, kWork, kRec);
    EXPECT_EQ(words(kWork + 28, 3),
              (std::vector<uint32_t>{1234u << 16, uint32_t(uint16_t(-567)) << 16, 890u << 16}));
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(peek_s16(kWork + 22), -567);
    EXPECT_EQ(peek16(kWork + 208), 17u);
    EXPECT_EQ(peek8(kWork + 8), 0u);
    EXPECT_EQ(peek8(kWork + 9), sub);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), 1u);
    const port_test::call_words& a = shadows[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork, 300, 512, 0}));
  }
}

}  // namespace st06_sky_target_test
