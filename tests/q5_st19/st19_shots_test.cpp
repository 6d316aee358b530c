// Stage 19's projectiles, charged shot and dropped shots on the stage's
// tables: a projectile's life 0, its far targets, its speed cap and its hit
// mask; the held shot, its 256th flight frame, the burst's fade, a ring
// record's window and the charged size; a dropped shot at y 0 or more,
// inside a wall and with option 0x20.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_shots_test {

using st19_fixture::St19Test;

constexpr uint32_t kProjectileInit = 0x80108F5C;
constexpr uint32_t kProjectileFly = 0x80109304;
constexpr uint32_t kKind1 = 0x80117EF8 + 44 * 1;
constexpr uint32_t kStartRoutines = 0x8011802C;
constexpr uint32_t kFlightRoutines = 0x80118034;
constexpr uint32_t kEndRoutines = 0x8011803C;
constexpr uint32_t kShotInit = 0x8010A0F8;
constexpr uint32_t kShotFly = 0x8010A298;
constexpr uint32_t kShotBurst = 0x8010A6D8;
constexpr uint32_t kShotDrawRing = 0x8010A924;
constexpr uint32_t kRingRecords = 0x801180A4;
constexpr uint32_t kMapDamage = 0x80118088;
constexpr uint32_t kDropInit = 0x80109BB4;
constexpr uint32_t kDropFall = 0x80109D78;
constexpr uint32_t kDropEnd = 0x80109FE0;

constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kTarget = 0x80090000;
constexpr uint32_t kFlightRoutine = 0x801E0020;
constexpr uint32_t kEndRoutine = 0x801E0040;
constexpr uint32_t kStartRoutine = 0x801E0060;

class St19ShotsTest : public St19Test {
 protected:
  St19ShotsTest() {
    // Kind 1: speed 60, acceleration 3, top 62, routine set 0, life 5, hit
    // mask 0x0100.
    fill(kKind1, 44, 0);
    poke16(kKind1 + 2, 60);
    poke16(kKind1 + 4, 3);
    poke16(kKind1 + 6, 62);
    poke32(kKind1 + 8, 357);
    poke32(kKind1 + 12, 0x0FEC0000);
    poke8(kKind1 + 32, 5);
    poke32(kKind1 + 36, 0x0100);
    poke32(kFlightRoutines, kFlightRoutine);
    poke32(kEndRoutines, kEndRoutine);
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      normalised = {int32_t(peek32(c.args[0])), int32_t(peek32(c.args[0] + 4)),
                    int32_t(peek32(c.args[0] + 8))};
      put_svector(c.args[1], 0, 0, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      put_svector(c.args[0], 0, 0, 4096);
      return 0u;
    });
    answer_import("func_80037694", [this](const port_test::import_call&) { return touched; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return map_cell; });
    // The 72-byte allocator hands out its work as it does in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effect != 0) as_allocated(effect, false);
      return effect;
    });
    for (const char* quiet :
         {"func_800341BC", "func_800318D8", "Sound_call2", "RotMatrixYXZ", "ScaleMatrix",
          "ratan2", "SquareRoot0", "func_8002D464", "func_80037738", "func_80030150",
          "func_8002CA10", "ApplyMatrix", "VectorNormal", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  // The 268-byte work over what its slot held (the pattern), as the
  // allocator hands it out: its slot id 96.
  void fresh() {
    fill_pattern(kWork, 268);
    poke8(kWork + 1, 96);
    as_allocated(kWork, true);
  }
  // A flying kind-1 projectile at (100, 200, 300) heading +z at speed 60,
  // life 5, its target at (100, 200, 5000).
  void projectile() {
    fresh();
    poke8(kWork + 0, 0x07);
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 1);
    poke8(kWork + 11, 5);
    put_svector(kWork + 20, 100, 200, 300);
    put_words(kWork + 28, {100u << 16, 200u << 16, 300u << 16});
    poke16(kWork + 110, 60);
    put_halves(kWork + 204, {0, 0, 4096, 0});  // flying along +z
    poke32(kWork + 184, kTarget);
    put_svector(kTarget, 100, 200, 5000);
    import_calls.clear();
    address_calls.clear();
  }
  // A charged shot of level 2 at (100, 200, 300) in state `state`.
  void shot(uint32_t state) {
    fresh();
    poke8(kWork + 0, 0x03);
    poke8(kWork + 2, 2);
    poke8(kWork + 13, 2);
    put_svector(kWork + 20, 100, 200, 300);
    put_words(kWork + 28, {100u << 16, 200u << 16, 300u << 16});
    // The charged shot's start: the place made whole, the counters, the
    // sprite words and place, the previous place, the launch sound.
    expect_calls({{"Sound_call2", {240, kWork + 20}}});
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f = {
        {0, 1, 3},     {8, 1, 1},      {9, 1, 0},      {10, 1, 0},     {11, 1, 24},
        {12, 1, 0},    {14, 2, 0},     {20, 2, 100},   {22, 2, 200},   {24, 2, 300},
        {136, 4, 0x3D48002E}, {140, 4, 0x2E40E040}, {144, 2, 100}, {146, 2, 200}, {148, 2, 300},
        {150, 1, 0x60}, {151, 1, 0x20}, {152, 2, 8},   {156, 4, 0},    {204, 4, 0}};
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({44 + i, 1, b[20 + i]});
      f.push_back({52 + i, 1, b[28 + i]});
      f.push_back({60 + i, 1, b[36 + i]});
    }
    expect_effect(kWork, f);
    call(kShotInit, kWork);
    poke8(kWork + 8, state);
    import_calls.clear();
  }
  bool released() const { return !calls_of("func_800318D8").empty(); }
  // A flight frame's homing, velocity, facing, target and glow calls (the
  // direction stays +z, at speed `speed`), then the kind's frame routine.
  std::vector<port_test::expected_call> homing_calls(uint32_t speed) {
    const uint32_t vz = speed * 4096 >> 4;
    return {{"VectorNormalS", {port_test::any_word, port_test::any_word}},
            {"func_80033F04", {port_test::any_word, port_test::any_word, kWork + 204, 357, 0x0FEC0000}},
            {"SquareRoot0", {vz * vz}},
            {"ratan2", {0, 0}},
            {"ratan2", {0, vz}},
            {"RotMatrixYXZ", {port_test::any_word, kWork + 140}},
            {"ScaleMatrix", {kWork + 140, port_test::any_word}},
            {"func_800341BC", {kWork + 20, 0, 0, 0x8000, 96, kWork + 196, 0x040A0000, 0, 128}},
            {"func_8002D464"},
            {"func_8002D464"},
            {"func_8002D464"},
            {"func_8002D464"},
            {kFlightRoutine, {kWork}}};
  }
  // A flight frame's fields: the previous place, the trail shifted, one
  // life less, the velocity along +z and the capped speed, the move, the
  // hit result cleared.
  std::vector<field_value> flight_fields(const std::vector<uint8_t>& b, uint32_t speed) {
    const uint32_t vz = speed * 4096 >> 4;
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({44 + i, 1, b[20 + i]});
      f.push_back({52 + i, 1, b[28 + i]});
      f.push_back({60 + i, 1, b[36 + i]});
      f.push_back({212 + i, 1, b[20 + i]});
      f.push_back({220 + i, 1, b[212 + i]});
      f.push_back({228 + i, 1, b[220 + i]});
      f.push_back({236 + i, 1, b[228 + i]});
    }
    const uint32_t z = (uint32_t(b[36]) | b[37] << 8 | b[38] << 16 | uint32_t(b[39]) << 24) + vz * 256;
    f.insert(f.end(), {{11, 1, uint32_t(b[11] - 1) & 0xFF}, {68, 2, 0}, {70, 2, 0}, {72, 2, vz},
                       {110, 2, 62}, {36, 4, z}, {24, 2, z >> 16}, {172, 2, 100}, {174, 2, 200},
                       {176, 2, z >> 16}, {196, 4, 0}});
    return f;
  }

  // A dropped shot's start at (100, y, 300) by its option: the sprite words,
  // size 32 and power 4, life 240, its attack volume and the map test.
  void expect_drop_start(uint32_t option, int32_t y, uint32_t state) {
    expect_calls({{"func_800341BC", {kWork + 20, 32, 0, 0xA000, 96, kWork + 188, 0x08000004, 0, 128}},
                  {"func_80049C24", {kWork}}});
    const bool animated = option & 0x01;
    expect_effect(kWork, {{0, 1, 0x23},      {8, 1, state},       {11, 1, 240},
                          {14, 1, 4},        {16, 4, 0},          {120, 4, 0},
                          {136, 4, animated ? 0x3D48000Eu : 0x3D08000Eu}, {140, 4, 0x2C808080},
                          {144, 2, 100},     {146, 2, uint32_t(y) & 0xFFFF}, {148, 2, 300},
                          {150, 1, animated ? peek8(0x80118058) : 0x40u},
                          {151, 1, animated ? peek8(0x80118059) : 0x80u},
                          {152, 2, 32},      {154, 2, 0},         {188, 4, 0}});
  }
  std::vector<int32_t> normalised;
  uint32_t touched = 0;
  uint32_t map_cell = 0;
  uint32_t effect = kEffect;
};

// The start takes the kind's record: speed, life, the map record's address
// in +120, and the start routine of its routine set (+28).
TEST_F(St19ShotsTest, AProjectileStartsFromItsKindRecord) {
  poke8(kKind1 + 28, 1);
  poke32(kStartRoutines + 4, kStartRoutine);
  projectile();
  poke8(kWork + 8, 0);
  poke8(kWork + 11, 0);
  poke16(kWork + 110, 0);
  // The launcher's matrix: the identity, so the direction is (0, 0, -4096).
  put_halves(kWork + 140, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096});
  // The direction from the launcher's matrix (the product and its
  // normalisation from their arguments).
  answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 3; ++i) {
      int32_t sum = 0;
      for (uint32_t j = 0; j < 3; ++j)
        sum += int32_t(peek_s16(c.args[0] + 6 * i + 2 * j)) * peek_s16(c.args[1] + 2 * j);
      poke32(c.args[2] + 4 * i, uint32_t(sum >> 12));
    }
    return 0u;
  });
  answer_import("VectorNormal", [this](const port_test::import_call& c) {
    const int32_t v[3] = {peek_s32(c.args[0]), peek_s32(c.args[0] + 4), peek_s32(c.args[0] + 8)};
    const double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    for (uint32_t i = 0; i < 3; ++i)
      poke32(c.args[1] + 4 * i, len == 0 ? 0u : uint32_t(int32_t(v[i] * 4096 / len)));
    return 0u;
  });
  expect_calls({{"ApplyMatrix", {kWork + 140, port_test::any_word, port_test::any_word}},
                {"VectorNormal", {port_test::any_word, port_test::any_word}},
                {"func_8002F9C4", {kWork, kKind1 + 1}},
                {"func_800341BC", {kWork + 20, 0, 0, 0x8000, 96, kWork + 196, 0x040A0000, 0, 128}},
                {kStartRoutine, {kWork}}});
  {
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f = {
        // The velocity 60 x (0, 0, -4096) >> 4, the acceleration 3 x the
        // direction >> 4, the direction.
        {2, 1, 0},     {8, 1, 1},     {11, 1, 5},    {68, 2, 0},    {70, 2, 0},    {72, 2, 0xC400},
        {76, 2, 0},    {78, 2, 0},    {80, 2, 0xFD00}, {110, 2, 60},  {120, 4, kKind1 + 16},
        {172, 2, 100}, {174, 2, 200}, {176, 2, 300}, {180, 4, 0x808080}, {188, 4, 0},
        {192, 4, 0},   {196, 4, 0},   {200, 4, 0},   {204, 2, 0},   {206, 2, 0},   {208, 2, 0xF000},
        {210, 2, 0}};
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({44 + i, 1, b[20 + i]});
      f.push_back({52 + i, 1, b[28 + i]});
      f.push_back({60 + i, 1, b[36 + i]});
      for (uint32_t k = 0; k < 4; ++k) f.push_back({212 + 8 * k + i, 1, b[20 + i]});
    }
    expect_effect(kWork, f);
  }
  call(kProjectileInit, kWork);
  EXPECT_EQ(peek16(kWork + 110), 60u);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 120), kKind1 + 16);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStartRoutine});
}

// The homing turn is limited by the kind's angle (sine +8, cosine +12).
TEST_F(St19ShotsTest, TheTurnIsLimitedByTheKindsAngle) {
  projectile();
  std::vector<port_test::expected_call> calls = {{"func_80037694", {kWork, 0}}};
  const auto homing = homing_calls(60);
  calls.insert(calls.end(), homing.begin(), homing.end());
  expect_calls(calls);
  expect_effect(kWork, flight_fields(bytes(kWork, 268), 60));
  call(kProjectileFly, kWork);
  const auto turns = calls_of("func_80033F04");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].args[2], kWork + 204);
  EXPECT_EQ(turns[0].args[3], 357u);
  EXPECT_EQ(turns[0].args[4], 0x0FEC0000u);
}

// A life of 0 ends the projectile in its first flight frame.
TEST_F(St19ShotsTest, AProjectileWithLife0EndsInItsFirstFlightFrame) {
  projectile();
  poke8(kWork + 11, 0);
  expect_calls({{"func_80037694", {kWork, 0}}, {kEndRoutine, {kWork}}, {"func_800318D8", {kWork}}});
  {
    // The previous place and the trail kept, the life wrapped, then the end.
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f = flight_fields(b, 60);
    f.resize(f.size() - 11);
    f.push_back({11, 1, 0xFF});
    expect_effect(kWork, f);
  }
  call(kProjectileFly, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kEndRoutine});
  EXPECT_TRUE(normalised.empty()) << "no homing after the end";
}

// Beyond 26750 on any axis the target vector is quartered before it is
// normalised.
TEST_F(St19ShotsTest, AFarTargetIsQuartered) {
  const struct {
    int32_t tx;
    std::vector<int32_t> v;
  } cases[] = {{26850, {26750, 0, -4}}, {26851, {6687, 0, -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tx);
    projectile();
    put_svector(kTarget, c.tx, 200, 296);
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kWork, 0}}};
    const auto homing = homing_calls(60);
    calls.insert(calls.end(), homing.begin(), homing.end());
    expect_calls(calls);
    expect_effect(kWork, flight_fields(bytes(kWork, 268), 60));
    call(kProjectileFly, kWork);
    EXPECT_EQ(normalised, c.v);
  }
}

// From the first flight frame the speed is capped at the kind's top; the
// frame's move still uses the speed it came with.
TEST_F(St19ShotsTest, TheSpeedIsCappedAfterTheStartFrame) {
  projectile();
  poke16(kWork + 110, 90);
  std::vector<port_test::expected_call> calls = {{"func_80037694", {kWork, 0}}};
  const auto homing = homing_calls(90);
  calls.insert(calls.end(), homing.begin(), homing.end());
  expect_calls(calls);
  expect_effect(kWork, flight_fields(bytes(kWork, 268), 90));
  call(kProjectileFly, kWork);
  EXPECT_EQ(peek_s16(kWork + 72), 90 * 4096 >> 4);
  EXPECT_EQ(peek_s16(kWork + 110), 62);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFlightRoutine});
}

// A recorded hit ends the projectile only when it shares a bit with the
// kind's mask; a map contact ends it at once.
TEST_F(St19ShotsTest, AHitEndsTheProjectileOnlyThroughTheKindsMask) {
  const struct {
    uint32_t touched, hit;
    std::vector<uint32_t> routines;
  } cases[] = {
      {0x7FFF, 0x0300, {kEndRoutine, kFlightRoutine}},
      {0x7FFF, 0x0200, {kFlightRoutine}},
      {0x0001, 0x0000, {kEndRoutine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.touched << " " << c.hit);
    projectile();
    poke32(kWork + 196, c.hit);
    touched = c.touched;
    // A hit of the kind's mask, or a map contact: the end routine and the
    // release; a hit still flies this frame.
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kWork, 0}}};
    const bool ends = c.routines.front() == kEndRoutine;
    if (ends) calls.insert(calls.end(), {{kEndRoutine, {kWork}}, {"func_800318D8", {kWork}}});
    if (c.touched == 0x7FFF) {
      const auto homing = homing_calls(60);
      calls.insert(calls.end(), homing.begin(), homing.end());
      expect_effect(kWork, flight_fields(bytes(kWork, 268), 60));
    } else {
      expect_effect(kWork, {});
    }
    expect_calls(calls);
    call(kProjectileFly, kWork);
    EXPECT_EQ(called(), c.routines);
  }
}

// Held (bit 7 of +12 clear) the shot keeps its place and registers no hit
// volume, but a map contact still bursts it with the level's map damage.
TEST_F(St19ShotsTest, AHeldShotStaysButStillBursts) {
  shot(2);
  put_words(kMapDamage, {0, 0, 77});
  // Held: the map test, the previous place, the trail slots at the shot.
  expect_calls({{"func_80049C24", {kWork}}});
  {
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({44 + i, 1, b[20 + i]});
      f.push_back({52 + i, 1, b[28 + i]});
      f.push_back({60 + i, 1, b[36 + i]});
      for (uint32_t k = 0; k < 6; ++k) f.push_back({212 + 8 * k + i, 1, b[20 + i]});
    }
    expect_effect(kWork, f);
  }
  call(kShotFly, kWork);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  expect_svector(kWork + 20, 100, 200, 300);
  expect_svector(kWork + 212 + 8 * 5, 100, 200, 300);
  map_cell = 0x80123456;
  // A map contact: the level's map damage, the burst state, its sound.
  expect_calls({{"func_80049C24", {kWork}},
                {"func_80037738", {0x80123456, 77}},
                {"Sound_call2", {242, kWork + 20}}});
  expect_effect(kWork, {{8, 1, 3}, {11, 1, 24}, {204, 4, 0}});
  call(kShotFly, kWork);
  EXPECT_EQ(args_of("func_80037738", 1), std::vector<uint32_t>{77});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
}

// Released with its life counter at 0 the shot flies 256 frames and is
// released to the pool in the 256th without a burst.
TEST_F(St19ShotsTest, AReleasedShotEndsInItsTwoHundredFiftySixthFrame) {
  shot(2);
  poke8(kWork + 12, 0x80);
  poke8(kWork + 11, 0);
  // Each frame: the map test, the previous place; flying: the aim at the
  // player (the kit's steering answers +z), the velocity 25 x it >> 2, the
  // move, the whole place (its stand-in keeps the halfwords), the trail's
  // six sprites and its shift; at the life's end the release; the volume
  // of level 2 and the hit word cleared every frame.
  const port_test::expected_call volume = {
      "func_800341BC", {kWork + 20, 192, 0, 0xA000, 96, kWork + 156, 0x49000000, 0, 128}};
  auto frame = [&](bool last) {
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f = {{11, 1, uint32_t(b[11] - 1) & 0xFF}, {156, 4, 0}};
    for (uint32_t i = 0; i < 8; ++i) {
      f.push_back({44 + i, 1, b[20 + i]});
      f.push_back({52 + i, 1, b[28 + i]});
      f.push_back({60 + i, 1, b[36 + i]});
    }
    std::vector<port_test::expected_call> calls = {{"func_80049C24", {kWork}}};
    if (last) {
      calls.push_back({"func_800318D8", {kWork}});
    } else {
      calls.insert(calls.end(),
                   {{"VectorNormalS", {port_test::any_word, port_test::any_word}},
                    {"func_80033F04", {port_test::any_word, port_test::any_word, kWork + 164, 50, 0x0FFFB10B}},
                    {"func_80030150", {kWork + 28, kWork + 20}}});
      for (int k = 0; k < 6; ++k) calls.push_back({"func_8002D464"});
      const uint32_t z = (uint32_t(b[36]) | b[37] << 8 | b[38] << 16 | uint32_t(b[39]) << 24) + (25600u << 8);
      f.insert(f.end(), {{36, 4, z}, {68, 2, 0}, {70, 2, 0}, {72, 2, 25600}, {164, 2, 0},
                         {166, 2, 0}, {168, 2, 4096}});
      for (uint32_t i = 0; i < 8; ++i) {
        f.push_back({212 + i, 1, b[20 + i]});
        for (uint32_t k = 1; k < 6; ++k) f.push_back({212 + 8 * k + i, 1, b[212 + 8 * (k - 1) + i]});
      }
    }
    calls.push_back(volume);
    expect_calls(calls);
    expect_effect(kWork, f);
  };
  for (int i = 1; i < 256; ++i) {
    frame(false);
    call(kShotFly, kWork);
  }
  EXPECT_FALSE(released());
  frame(true);
  call(kShotFly, kWork);
  EXPECT_TRUE(released());
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// The burst's colour fades over four frames, then the sprite is hidden.
TEST_F(St19ShotsTest, TheBurstFadesInFourFrames) {
  shot(3);
  poke8(kWork + 11, 24);
  poke32(kWork + 204, 0);
  const uint32_t colours[] = {0x2E40E040, 0x2E30A830, 0x2E207020, 0x2E103810, 0x2E000000};
  uint32_t e = 0;
  for (uint32_t colour : colours) {
    // The frame's colour (hidden from the fifth), the count on, the burst's
    // 24 records each asking for a sprite (none free).
    std::vector<port_test::expected_call> calls(24, port_test::expected_call{"func_8002D464"});
    expect_calls(calls);
    std::vector<field_value> f = {{140, 4, colour}, {204, 4, ++e}};
    if (e == 5) f.push_back({0, 1, 1});
    expect_effect(kWork, f);
    call(kShotBurst, kWork);
    EXPECT_EQ(peek32(kWork + 140), colour);
  }
  EXPECT_EQ(peek8(kWork) & 2, 0u);
}

// A ring record starting at s is drawn for the counter values s + 1 to
// s + 15 and ends at s + 16; after all 24 have ended the size is 200.
TEST_F(St19ShotsTest, ARingRecordsWindowAndTheChargedSize) {
  shot(1);
  for (uint32_t i = 0; i < 24; ++i) put_words(kRingRecords + 8 * i, {10, 0});
  EXPECT_EQ(peek16(kWork + 152), 8u);
  std::vector<int> drawn;
  for (int t = 9; t <= 27; ++t) {
    import_calls.clear();
    poke32(kWork + 204, uint32_t(t));
    // Inside the window each of the 24 records asks for a sprite (none
    // free); at its end each counts itself off and grows the size by 8.
    if (t > 10 && t < 26)
      expect_calls(std::vector<port_test::expected_call>(24, port_test::expected_call{"func_8002D464"}));
    else
      expect_calls({});
    if (t == 26) expect_effect(kWork, {{11, 1, 0}, {152, 2, 200}});
    else expect_effect(kWork, {});
    call(kShotDrawRing, kWork);
    if (!calls_of("func_8002D464").empty()) drawn.push_back(t);
  }
  EXPECT_EQ(drawn.front(), 11);
  EXPECT_EQ(drawn.back(), 25);
  EXPECT_EQ(drawn.size(), 15u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek16(kWork + 152), 200u);
}

// A dropped shot at y 0 or more vanishes in its first fall frame without an
// effect; inside a wall its start goes straight to the end, whose effect
// (an animated shot's class 0x80/0x42) shows in the next frame.
TEST_F(St19ShotsTest, ADroppedShotAtY0VanishesAndOneInAWallEnds) {
  for (int32_t y : {0, 5}) {
    SCOPED_TRACE(y);
    fresh();
    poke8(kWork, 3);
    poke8(kWork + 15, 4);
    put_svector(kWork + 20, 100, y, 300);
    expect_drop_start(4, y, 1);
    call(kDropInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    import_calls.clear();
    // At y 0 or more: released at once without an effect; the volume and
    // the map test still come (option 0x04: no map damage).
    expect_calls({{"func_800318D8", {kWork}},
                  {"func_800341BC", {kWork + 20, 32, 0, 0xA000, 96, kWork + 188, 0x08000004, 0, 128}},
                  {"func_80049C24", {kWork}}});
    expect_effect(kWork, {{0, 1, 0}, {11, 1, 239}, {154, 2, 8}});
    call(kDropFall, kWork);
    EXPECT_TRUE(released());
    EXPECT_EQ(peek8(kWork), 0u);
    EXPECT_TRUE(calls_of("func_80031618").empty());
  }
  fresh();
  poke8(kWork, 3);
  poke8(kWork + 15, 0x01);  // animated
  put_halves(kWork + 20, {100, -50, 300, 0x0055});  // the place and its pad
  map_cell = 1;
  expect_drop_start(1, -50, 2);
  call(kDropInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  import_calls.clear();
  fill_pattern(kEffect, 72);
  expect_calls({{"func_80031618"}, {"func_800318D8", {kWork}}});
  expect_effect(kWork, {{0, 1, 0}});
  // The animated shot's end: a class 0x80/0x42 effect, flags 7, at the
  // shot's 8 position bytes (100, -50, 300 and the pad).
  expect_effect(kEffect, merged({handed(), {{0, 1, 7}, {2, 2, 0x4280}, {56, 2, 100},
                                                          {58, 2, 0xFFCE}, {60, 2, 300}, {62, 2, 0x0055}}}));
  call(kDropEnd, kWork);
  EXPECT_EQ(peek8(kEffect + 2), 0x80u);
  EXPECT_EQ(peek8(kEffect + 3), 0x42u);
  EXPECT_TRUE(released());
}

// Option 0x20 gives a life of 75 instead of 240.
TEST_F(St19ShotsTest, OptionTwentyLivesSeventyFiveFrames) {
  for (uint32_t option : {0x20u, 0x00u}) {
    SCOPED_TRACE(option);
    fresh();
    poke8(kWork, 3);
    poke8(kWork + 15, option);
    put_svector(kWork + 20, 100, -50, 300);
    // A plain drop (not animated, not small): its attack volume of size 32
    // and power 4, then the map test (no contact: state 1).
    expect_calls({{"func_800341BC", {kWork + 20, 32, 0, 0xA000, 96, kWork + 188, 0x08000004, 0, 128}},
                  {"func_80049C24", {kWork}}});
    expect_effect(kWork, {{0, 1, 0x23},       {8, 1, 1},          {11, 1, option ? 75u : 240u},
                          {14, 1, 4},         {16, 4, 0},         {120, 4, 0},
                          {136, 4, 0x3D08000E}, {140, 4, 0x2C808080}, {144, 2, 100},
                          {146, 2, 0xFFCE},   {148, 2, 300},      {150, 1, 0x40},
                          {151, 1, 0x80},     {152, 2, 32},       {154, 2, 0},
                          {188, 4, 0}});
    call(kDropInit, kWork);
    EXPECT_EQ(peek8(kWork + 11), option ? 75u : 240u);
  }
}

}  // namespace st19_shots_test
