// Stage 05's strider: its set-up, frame (rectangles, regions, HUD range,
// shadows), fight state, hit volumes and damage, stagger and defeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/q5_st05/st05_strider_fixture.h"

namespace st05_strider_test {

using namespace st05_strider_fixture;

using port_test::any_word;
using port_test::expected_call;

class StriderCaseTest : public StriderTest {
 protected:

// What every frame of the main routine writes into the work, from the
// bytes it held before: the start copies, the previous animation number,
// the fourteen part colours 0x4210, the random word, the distance, the
// player's rectangle and the own region.
static std::vector<field_value> frame_fields(const std::vector<uint8_t>& before, uint32_t random,
                                      uint32_t distance, uint32_t rect, uint32_t region) {
  std::vector<field_value> f = port_test::OverlayTest::start_copies(before);
  f.push_back({173, 1, before[172]});
  for (uint32_t n = 0; n < 14; ++n) f.push_back({390 + 8 * n, 2, 0x4210});
  f.push_back({1090, 2, random});
  f.push_back({1312, 4, distance});
  f.push_back({1324, 1, rect});
  f.push_back({1325, 1, region});
  return f;
}
// The main routine's calls up to the state routine.
static std::vector<expected_call> frame_calls(uint32_t squared, uint32_t state_routine) {
  return {{"rand"}, {"SquareRoot0", {squared}}, {state_routine, {kWork}}};
}
static void append(std::vector<field_value>& a, const std::vector<field_value>& b) {
  a.insert(a.end(), b.begin(), b.end());
}
static void append(std::vector<expected_call>& a, const std::vector<expected_call>& b) {
  a.insert(a.end(), b.begin(), b.end());
}
// The nine volumes' registrations: the eight leg parts, the body's turn
// (rsin and rcos of heading + 2048) and the body.
static std::vector<expected_call> volume_calls(uint32_t angle) {
  std::vector<expected_call> c;
  for (uint32_t k = 0; k < 8; ++k)
    c.push_back({"func_800341BC", {kWork + 1264, 200, 0, 0x8000, 64, kWork + 1104 + 16 * k,
                                   0x04880021, 0x00800000, 0}});
  c.push_back({"rsin", {angle}});
  c.push_back({"rcos", {angle}});
  c.push_back({"func_800341BC", {kWork + 1264, 200, 0, 0x8000, 64, kWork + 1232, 0x04880021,
                                 0x00800000, 0}});
  return c;
}
// The parts' colour words flashed.
static std::vector<field_value> flashed(std::initializer_list<uint32_t> parts) {
  std::vector<field_value> f;
  for (uint32_t part : parts) f.push_back({390 + 8 * part, 2, 0x7FFF});
  return f;
}
};

using StriderFrameTest = StriderCaseTest;

// The set-up of each form: the fighting form fights with its heading from
// the placement byte, the scene forms wait in the scene state, a higher
// subtype keeps the state bytes it was spawned with.
TEST_F(StriderFrameTest, TheSetUpOfEachForm) {
  struct {
    uint32_t subtype;
    uint32_t state_word;  // +8..+11 afterwards
    int32_t heading;
    const char* binder;
  } cases[] = {
      {0, 0x00000001, 5 * 512, "func_8002F9C4"},
      {1, 0x00000003, 0x300, "func_8002F9EC"},  // the spawned heading kept
      {2, 0x00000003, 0x300, "func_8002F9C4"},
      {3, 0x04030200, 0x300, "func_8002F9C4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    put_svector(kWork + 84, 0x111, 0x300, 0x222);  // the angles it was spawned with
    poke8(kWork + 3, c.subtype);
    put_words(kWork + 8, {0x04030200, 0x000000A5});  // placement byte 0xA5
    poke8(kWork, 0x41);                                // the alive bit and another
    poke16(kWork + 1322, 0x5A5A);                      // volley counters of an earlier fight
    import_calls.clear();
    expect_calls({{c.binder, {kWork}},
                  {"func_80036478", {kWork + 1248, 10, uint32_t(-500)}},
                  {"func_800322A8", {kWork, 0, 0}}});
    std::vector<field_value> f = {
        {0, 1, 0x43},     {84, 2, 0},          {86, 2, uint32_t(c.heading)}, {88, 2, 0},
        {100, 4, 0},      {8, 4, c.state_word}, {12, 1, 0xA0},   {1088, 2, 0x019E},
        {344, 2, 1024},   {346, 2, 1024},      {348, 2, 1024},   {350, 2, 0},
        {120, 4, 0x801319C8}, {110, 2, 1280},  {176, 2, 1280},   {178, 2, 1280},
        {1325, 1, 1},     {1326, 1, 1},        {1322, 2, 0},     {1092, 4, 15},
        {1096, 4, 0}};
    for (uint32_t k = 0; k < 9; ++k) f.push_back({1104 + 16 * k, 4, 0}), f.push_back({1108 + 16 * k, 4, 0});
    for (uint32_t n = 0; n < 14; ++n) f.push_back({390 + 8 * n, 2, 0x4210});
    expect_effect(kWork, f);
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork), 0x43u);  // drawn, the other bits kept
    EXPECT_EQ(peek16(kWork + 1322), 0u);
    EXPECT_EQ(peek32(kWork + 8), c.state_word);
    EXPECT_EQ(heading(), c.heading);
    EXPECT_EQ(peek8(kWork + 12), 0xA0u);
    EXPECT_EQ(count(c.binder), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), 1280);
    EXPECT_EQ(peek_s16(kWork + 176), 1280);
    EXPECT_EQ(flags(), 0x019Eu);
    EXPECT_EQ(peek32(kWork + 120), 0x801319C8u);
    EXPECT_EQ(counter(), 15);
    EXPECT_EQ(peek8(kWork + 1325), 1u);
    EXPECT_EQ(peek8(kWork + 1326), 1u);
    EXPECT_EQ(peek16(kWork + 390 + 8 * 13), 0x4210u);
  }
}

// The player's rectangle (16 for none) and the own region (3 for none), by
// signed cells of 512 units: left of and behind the origin the cells are
// negative and rectangle 0 holds them.
TEST_F(StriderFrameTest, RectanglesAndRegionsUseSignedCells) {
  put_words(kStates, {0, kBehaviourStub, 0, 0});
  struct {
    int32_t px, pz, wx, wz;
    uint32_t rect, region;
  } cases[] = {
      {-1, -1, -2048, -1, 0, 0},
      {100, 100, 100, 100, 1, 1},
      {2048, 100, 3000, 1000, 2, 2},
      {100, 2500, 100, 2500, 3, 3},   // rectangle 3 is no region
      {-3000, 100, 5000, 5000, 16, 3},  // outside everything
  };
  // The volumes, shadows and animation advance off: the rectangles alone.
  set_flags(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    poke8(kWork + 8, 1);
    place_player(c.px, c.pz);
    place(c.wx, 0, c.wz);
    std::vector<expected_call> calls = frame_calls(1024u * 1024u, kBehaviourStub);
    calls.push_back({"func_800322A8", {kWork, 0, 0}});
    expect_calls(calls);
    expect_effect(kWork, frame_fields(bytes(kWork, 1444), 0, 1024, c.rect, c.region));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 1324), c.rect);
    EXPECT_EQ(peek8(kWork + 1325), c.region);
  }
}

// The frame through the fight state: the HUD only within 6144 (the far
// distance word gives 65535), the behaviour, the draw entry, hit words
// cleared and the leg accumulator decaying.
TEST_F(StriderFrameTest, TheFightStateRunsTheBehaviourAndTheHudWithinRange) {
  struct {
    uint32_t squared;
    size_t hud;
  } cases[] = {{6144u * 6144u, 1}, {6145u * 6145u, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.squared);
    poke8(kWork + 8, 1);
    behaviour(7, 0, 0);
    set_flags(0x0008);
    poke32(kWork + 128, c.squared);
    poke32(kWork + 1104, 0x08000010);
    poke16(kWork + 1098, 5);
    import_calls.clear();
    address_calls.clear();
    place(1500, 0, 1500);  // region 1, the player's rectangle 0
    place_player(-1, -1);
    std::vector<expected_call> calls = frame_calls(c.squared, kFight);
    calls.push_back({"func_800322A8", {kWork, 0, 0}});
    append(calls, volume_calls(2048));
    expect_calls(calls);
    const uint32_t distance = c.squared == 0xFFFFFFFFu ? 65535 : uint32_t(std::sqrt(double(c.squared)));
    std::vector<field_value> f = frame_fields(bytes(kWork, 1444), 0, distance, 0, 1);
    // The fight's: the hit word cleared, the accumulator less 1; the
    // volumes': the class's hit kind, the scratch vector at the body (part
    // 0 at (1500, -40, 1700)) moved 128 back (rcos(2048) = -4096).
    append(f, {{1104, 4, 0}, {1098, 2, 4}, {1096, 2, 0x21}, {1264, 2, 1500}, {1266, 2, uint16_t(-40)},
               {1268, 2, 1700 - 128}, {1270, 2, 0x4210}});
    expect_effect(kWork, f);
    call(kMain, kWork);
    EXPECT_EQ(count("func_8005D4C0"), c.hud);
    EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviourStub + 16 * 7});
    EXPECT_EQ(peek32(kWork + 1104), 0u);
    EXPECT_EQ(peek16(kWork + 1098), 4u);
    ASSERT_EQ(count("func_80051B68"), 1u);
    EXPECT_EQ(calls_of("func_80051B68")[0].args[3], 0x01000008u);
    EXPECT_EQ(count("func_800341BC"), 9u);
  }
  EXPECT_EQ(peek32(kWork + 1312), 65535u);
}

// A behaviour that ends runs the planner in the same frame, which clears
// the step and the re-plan bit.
TEST_F(StriderFrameTest, AnEndedBehaviourIsReplannedInTheSameFrame) {
  behaviour(8, 3, 1);
  set_flags(0x0001);
  expect_calls({{"func_8005D4C0"},
                {kBehaviourStub + 16 * 8, {kWork}},
                {"func_80051B68", {kWork, 1, 0, 0x01000008}}});
  expect_effect(kWork, {{9, 1, 1}, {1092, 2, 90}, {10, 2, 0}, {1088, 2, 0}});
  call(kFight, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(counter(), 90);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(flags(), 0u);
}

// The animation: a new number starts at record 0; the same number advances
// with 0x0010, else is set again at its key byte.
TEST_F(StriderFrameTest, TheAnimationStartsAdvancesOrHolds) {
  put_words(kStates, {0, kBehaviourStub, 0, 0});
  poke8(kWork + 8, 1);
  poke8(kWork + 164, 6);
  struct {
    uint32_t prev, next, flags;
    const char* routine;
    uint32_t frame;
  } cases[] = {{3, 4, 0x10, "func_800322A8", 0}, {4, 4, 0x10, "func_80032488", 0},
               {4, 4, 0x00, "func_800322A8", 6}};
  for (const auto& c : cases) {
    poke8(kWork + 172, c.prev);
    by_address = [this, c](const port_test::address_call&) {
      poke8(kWork + 172, c.next);
      return 0u;
    };
    set_flags(c.flags);
    import_calls.clear();
    std::vector<expected_call> calls = frame_calls(1024u * 1024u, kBehaviourStub);
    if (c.prev != c.next || c.flags == 0)
      calls.push_back({"func_800322A8", {kWork, c.next, c.frame}});
    else
      calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    std::vector<field_value> f = frame_fields(bytes(kWork, 1444), 0, 1024, 1, 1);
    f.push_back({172, 1, c.next});  // the state routine's stand-in's
    expect_effect(kWork, f);
    call(kMain, kWork);
    ASSERT_EQ(count(c.routine), 1u) << c.routine;
    if (std::string(c.routine) == "func_800322A8") {
      EXPECT_EQ(calls_of(c.routine)[0].args[1], c.next);
      EXPECT_EQ(calls_of(c.routine)[0].args[2], c.frame);
    }
  }
}

// Shadows: the body's with 0x0100 (480 below part 0), the feet's with 0x0080
// (160 below parts 3, 6, 9, 12, at the heading).
TEST_F(StriderFrameTest, ShadowsOfTheBodyAndTheFeet) {
  put_words(kStates, {0, kBehaviourStub, 0, 0});
  poke8(kWork + 8, 1);
  poke16(kWork + 86, 0x123);
  for (uint32_t n = 0; n < 14; ++n) put_svector(kWork + 384 + 8 * n, 10 * n, -600, 0);
  std::vector<uint32_t> ys;
  answer_import("func_8002CA10", [this, &ys](const port_test::import_call& c) {
    ys.push_back(peek16(c.args[0] + 2));
    return 0u;
  });
  set_flags(0x0180);
  std::vector<expected_call> calls = frame_calls(1024u * 1024u, kBehaviourStub);
  calls.push_back({"func_800322A8", {kWork, 0, 0}});
  calls.push_back({"func_8002CA10", {any_word, 300, 512, 0}});  // a vector on the stack
  for (int foot = 0; foot < 4; ++foot) calls.push_back({"func_8002CA10", {any_word, 200, 341, 0x123}});
  expect_calls(calls);
  expect_effect(kWork, frame_fields(bytes(kWork, 1444), 0, 1024, 1, 1));
  call(kMain, kWork);
  const auto& c = calls_of("func_8002CA10");
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(ys, (std::vector<uint32_t>{uint16_t(-120), uint16_t(-440), uint16_t(-440),
                                       uint16_t(-440), uint16_t(-440)}));
  EXPECT_EQ(c[0].args[1], 300u);
  EXPECT_EQ(c[0].args[3], 0u);
  EXPECT_EQ(c[1].args[1], 200u);
  EXPECT_EQ(c[1].args[2], 341u);
  EXPECT_EQ(c[4].args[3], 0x123u);

  set_flags(0x0080);
  import_calls.clear();
  calls.erase(calls.begin() + 4);
  expect_calls(calls);
  expect_effect(kWork, frame_fields(bytes(kWork, 1444), 0, 1024, 1, 1));
  call(kMain, kWork);
  EXPECT_EQ(count("func_8002CA10"), 4u);

  set_flags(0x0100);  // the body's shadow alone
  import_calls.clear();
  calls = frame_calls(1024u * 1024u, kBehaviourStub);
  calls.push_back({"func_800322A8", {kWork, 0, 0}});
  calls.push_back({"func_8002CA10", {any_word, 300, 512, 0}});
  expect_calls(calls);
  expect_effect(kWork, frame_fields(bytes(kWork, 1444), 0, 1024, 1, 1));
  call(kMain, kWork);
  EXPECT_EQ(count("func_8002CA10"), 1u);
}

using StriderDamageTest = StriderCaseTest;

// The nine volumes: the feet, the middle segments and the body moved 128
// back, each with its own hit record and the class's hit kind.
TEST_F(StriderDamageTest, NineVolumesOfTheClassKind) {
  for (uint32_t n = 0; n < 14; ++n)
    put_svector(kWork + 384 + 8 * n, 100 * n, -30 - int32_t(n), 50 + 7 * int32_t(n));
  poke16(kWork + 86, 0);  // rcos(0 + 2048) is -4096: the body volume lies at z - 128
  std::vector<int32_t> xs, zs;
  answer_import("func_800341BC", [this, &xs, &zs](const port_test::import_call& c) {
    xs.push_back(peek_s16(c.args[0]));
    zs.push_back(peek_s16(c.args[0] + 4));
    return 0u;
  });
  expect_calls(volume_calls(2048));
  // The scratch vector as the body's volume left it: part 0's record
  // (its colour too), z 128 back.
  expect_effect(kWork, {{1096, 2, 0x21}, {1264, 2, 0}, {1266, 2, uint16_t(-30)},
                        {1268, 2, uint16_t(50 - 128)}, {1270, 2, 0x4210}});
  EXPECT_EQ(call(kHitVolumes, kWork), 1u);
  const auto& c = calls_of("func_800341BC");
  ASSERT_EQ(c.size(), 9u);
  for (const auto& v : c) EXPECT_EQ(v.args[0], kWork + 1264) << "the work's scratch vector";
  EXPECT_EQ(xs, (std::vector<int32_t>{300, 600, 900, 1200, 200, 500, 800, 1100, 0}));
  EXPECT_EQ(zs.back(), 50 - 128);
  for (uint32_t k = 0; k < 9; ++k) {
    EXPECT_EQ(c[k].args[5], kWork + 1104 + 16 * k);
    EXPECT_EQ(c[k].args[6], 0x04880021u);
    EXPECT_EQ(c[k].args[1], 200u);
    EXPECT_EQ(c[k].args[4], 64u);
  }
}

// Each volume hit alone flashes exactly its leg's three parts (the body
// volume parts 13 and 0) and plays its sound.
TEST_F(StriderDamageTest, EachVolumeFlashesItsOwnParts) {
  struct {
    uint32_t k;
    std::vector<uint32_t> parts;
    uint32_t sound;
  } cases[] = {{0, {1, 2, 3}, 162},    {1, {4, 5, 6}, 160}, {2, {7, 8, 9}, 160},
               {3, {10, 11, 12}, 160}, {4, {1, 2, 3}, 162}, {5, {4, 5, 6}, 160},
               {6, {7, 8, 9}, 160},    {7, {10, 11, 12}, 160}, {8, {0, 13}, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    parts_drawn();
    hits_cleared();
    behaviour(7, 0, 1);
    set_flags(0);
    poke16(kWork + 110, 1280);
    poke32(kWork + 1104 + 16 * c.k, 0x08000004);
    import_calls.clear();
    expect_calls({{"Sound_call2", {c.sound, kWork + 20}}});
    std::vector<field_value> f = {{178, 2, 1280}, {110, 2, 1276}};
    for (uint32_t part : c.parts) f.push_back({390 + 8 * part, 2, 0x7FFF});
    expect_effect(kWork, f);
    call(kDamage, kWork);
    std::vector<uint32_t> flashed;
    for (uint32_t part = 0; part < 14; ++part)
      if (peek16(kWork + 390 + 8 * part) == 0x7FFF) flashed.push_back(part);
    EXPECT_EQ(flashed, c.parts);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(peek_s16(kWork + 110), 1276);
  }
}

// Which hit words count: damage bits with kind 0x08000000 or 0x10000000.
TEST_F(StriderDamageTest, OnlyDamagingKindsCount) {
  struct {
    uint32_t word;
    int32_t life;
  } cases[] = {{0x08000010, 1264}, {0x10000010, 1264}, {0x18000000, 1280},
               {0x20000010, 1280}, {0x00000010, 1280}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    behaviour(7, 0, 1);
    poke16(kWork + 110, 1280);
    poke32(kWork + 1120, c.word);
    parts_drawn();
    const bool hit = c.life != 1280;
    expect_calls(hit ? std::vector<expected_call>{{"Sound_call2", {160, kWork + 20}}}
                     : std::vector<expected_call>{});
    std::vector<field_value> f = {{178, 2, 1280}, {110, 2, uint32_t(c.life)}};
    if (hit) append(f, flashed({4, 5, 6}));
    expect_effect(kWork, f);
    call(kDamage, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.life);
  }
}

// During the walk between points a hit only sounds 163, once per record.
TEST_F(StriderDamageTest, WalkHitsOnlySound) {
  behaviour(3, 1, 1);
  set_flags(0x0004);
  poke16(kWork + 110, 1280);
  poke32(kWork + 1104, 0x08000020);
  poke32(kWork + 1232, 0x10000020);
  expect_calls({{"Sound_call2", {163, kWork + 20}}, {"Sound_call2", {163, kWork + 20}}});
  expect_effect(kWork, {{178, 2, 1280}});
  call(kDamage, kWork);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{163, 163}));
  EXPECT_EQ(peek_s16(kWork + 110), 1280);
  EXPECT_EQ(peek16(kWork + 1098), 0u);
  EXPECT_EQ(peek16(kWork + 390 + 8 * 3), 0x4210u) << "no flash";
}

// Two records in one frame both take their damage, flash their parts and
// sound; leg A's records feed the accumulator unless airborne.
TEST_F(StriderDamageTest, EveryRecordCountsAndLegAFeedsTheStagger) {
  struct {
    uint32_t airborne;
    int32_t leg;
  } cases[] = {{0, 24}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.airborne);
    parts_drawn();
    behaviour(7, 0, 1);
    set_flags(0x0004);
    poke8(kWork + 116, c.airborne);
    poke16(kWork + 110, 1280);
    poke16(kWork + 1098, 0);
    poke32(kWork + 1104, 0x08000008);  // foot of leg A
    poke32(kWork + 1168, 0x08000010);  // leg A
    poke32(kWork + 1184, 0x10000005);  // leg B
    import_calls.clear();
    expect_calls({{"Sound_call2", {162, kWork + 20}},
                  {"Sound_call2", {162, kWork + 20}},
                  {"Sound_call2", {160, kWork + 20}}});
    std::vector<field_value> f = {{178, 2, 1280}, {110, 2, 1280 - 29}, {1098, 2, uint32_t(c.leg)}};
    append(f, flashed({1, 2, 3, 4, 5, 6}));
    expect_effect(kWork, f);
    call(kDamage, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), 1280 - 29);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{162, 162, 160}));
    for (uint32_t part : {1u, 2u, 3u, 4u, 5u, 6u}) EXPECT_EQ(peek16(kWork + 390 + 8 * part), 0x7FFFu);
    EXPECT_EQ(peek16(kWork + 390 + 8 * 7), 0x4210u);
    EXPECT_EQ(peek_s16(kWork + 1098), c.leg);
  }
}

// Hit points that run out: held at 1 outside region 1 (the phases then
// judged on 1), death inside region 1 without phases or stagger.
TEST_F(StriderDamageTest, HitPointsRunOutOnlyInsideRegionOne) {
  struct {
    uint32_t region;
    int32_t life;
    uint32_t behaviour;
    uint32_t flags;
  } cases[] = {{0, 1, 7, 0x019E | 0x0600}, {2, 1, 7, 0x019E | 0x0600}, {1, -20, 11, 0x011C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    behaviour(7, 2, 1);
    set_flags(0x019E);
    poke8(kWork + 1325, c.region);
    poke16(kWork + 110, 20);
    poke32(kWork + 1120, 0x08000028);
    expect_calls({{"Sound_call2", {160, kWork + 20}}});
    std::vector<field_value> f = {{178, 2, 20}, {110, 2, uint16_t(c.life)},
                                  {1088, 2, c.flags}, {9, 1, c.behaviour}};
    if (c.behaviour == 11) f.push_back({10, 2, 0});
    append(f, flashed({4, 5, 6}));
    expect_effect(kWork, f);
    call(kDamage, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.life);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(peek16(kWork + 1098), 0u);
  }
  EXPECT_EQ(peek16(kWork + 10), 0u);
}

// The stagger starts when the accumulator reaches 4 x the class byte (40);
// the accumulator loses 1 a frame in the fight state.
TEST_F(StriderDamageTest, TheStaggerNeedsLegDamageInShortTime) {
  behaviour(7, 2, 1);
  set_flags(0x0006);
  poke16(kWork + 110, 1280);
  poke32(kWork + 1104, 0x08000014);
  const std::vector<expected_call> fight = {{"func_8005D4C0"},
                                            {"Sound_call2", {162, kWork + 20}},
                                            {kBehaviourStub + 16 * 7, {kWork}},
                                            {"func_80051B68", {kWork, 1, 0, 0x01000008}}};
  std::vector<field_value> f = {{178, 2, 1280}, {110, 2, 1260}, {1098, 2, 19}, {1104, 4, 0}};
  append(f, flashed({1, 2, 3}));
  expect_calls(fight);
  expect_effect(kWork, f);
  call(kFight, kWork);
  EXPECT_EQ(peek16(kWork + 1098), 19u);  // 20, less the frame's decay
  poke32(kWork + 1104, 0x08000014);
  expect_calls(fight);
  expect_effect(kWork, {{178, 2, 1260}, {110, 2, 1240}, {1098, 2, 38}, {1104, 4, 0}});
  call(kFight, kWork);
  EXPECT_EQ(peek16(kWork + 1098), 38u);
  poke32(kWork + 1104, 0x08000001);
  expect_calls({{"Sound_call2", {162, kWork + 20}}});
  expect_effect(kWork, {{178, 2, 1240}, {110, 2, 1239}, {1098, 2, 39}});
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kWork + 1098), 39u);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  poke32(kWork + 1104, 0x08000001);
  expect_calls({{"Sound_call2", {162, kWork + 20}}});
  expect_effect(kWork, {{178, 2, 1239}, {110, 2, 1238}, {1098, 2, 0}, {9, 1, 10}, {10, 2, 0}});
  call(kDamage, kWork);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  EXPECT_EQ(peek16(kWork + 1098), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
}

using StriderFallTest = StriderCaseTest;

// The stagger: 28 frames, leg counting off meanwhile and on again at the
// end; eight times the speed word.
TEST_F(StriderFallTest, TheStaggerLastsTwentyEightFrames) {
  behaviour(10, 0, 0);
  set_flags(0x0004);
  poke16(kWork + 68, 3);
  int frames = 0;
  const std::vector<expected_call> move = {
      {"func_8002FEA4", {kWork, 0, 0, 0}}, {"func_8004B414", {kWork}}, {"func_80048E6C", {kWork}}};
  expect_calls(move);
  expect_effect(kWork, {{172, 1, 32}, {10, 1, 1}, {68, 2, 0}, {1096, 2, 0}, {1092, 2, 27},
                        {1088, 2, 0}, {22, 2, 0}, {32, 4, 0}});
  call(kStagger, kWork);
  ++frames;
  EXPECT_EQ(flags(), 0u);
  EXPECT_EQ(peek8(kWork + 172), 32u);
  calls_not_stated("the count-down; AStaggerStepOfThirtyThreeIsUndone states its frames");
  effects_not_stated("the count-down; AStaggerStepOfThirtyThreeIsUndone states its frames");
  while (!(flags() & 0x0001) && frames < 40) {
    call(kStagger, kWork);
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(flags(), 0u);
      EXPECT_EQ(peek8(kWork + 172), 32u);
    }
  }
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(flags(), 0x0005u);
  const auto& moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 28u);
  EXPECT_EQ(moves[0].args[1], 0u);  // the speed word is cleared on entry
  poke16(kWork + 68, 3);
  poke8(kWork + 10, 1);
  call(kStagger, kWork);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 24u);
}

// A stagger move onto ground 33 or more from the frame-start height is taken
// back; 32 stands. The distance counts from the frame-start height, also
// when both lie above the floor (negative) or well below it.
TEST_F(StriderFallTest, AStaggerStepOfThirtyThreeIsUndone) {
  struct {
    int32_t before, ground;
    bool undone;
  } cases[] = {{0, 32, false},     {0, 33, true},     {0, -33, true},  {0, -32, false},
               {-200, -300, true}, {500, 510, false}, {500, 467, true}, {-200, -168, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.ground);
    behaviour(10, 1, 0);
    poke16(kWork + 1092, 10);
    put_svector(kWork + 20, 500, c.before, 700);
    put_svector(kWork + 44, 400, c.before, 600);
    put_words(kWork + 52, {0x01900000, uint32_t(c.before) << 16, 0x02580000, 0});
    poke32(kWork + 36, 0);
    ground = c.ground;
    poke16(kWork + 68, 0);
    expect_calls({{"func_8002FEA4", {kWork, 0, 0, 0}}, {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}}});
    std::vector<field_value> f = {{1092, 2, 9}};
    if (c.undone)
      append(f, {{20, 2, 400}, {22, 2, uint16_t(c.before)}, {24, 2, 600}, {26, 2, peek16(kWork + 50)},
                 {28, 4, 0x01900000}, {32, 4, uint32_t(c.before) << 16}, {36, 4, 0x02580000},
                 {40, 4, 0}});
    else
      append(f, {{22, 2, uint16_t(c.ground)}, {32, 4, uint32_t(c.ground) << 16}});
    expect_effect(kWork, f);
    call(kStagger, kWork);
    EXPECT_EQ(peek_s16(kWork + 20), c.undone ? 400 : 500);
    EXPECT_EQ(peek_s16(kWork + 22), c.undone ? c.before : c.ground);
    EXPECT_EQ(peek32(kWork + 36), c.undone ? 0x02580000u : 0u);
  }
}

// The defeat: flag 1632 every frame while the player lives, point 1, the
// twelve parts in their pick order at frame counters 0, 4, ..., 44, the
// drop to 100 above the floor and the final blast into state 2.
TEST_F(StriderFallTest, TheDefeatBlowsOffTwelvePartsAndEndsInStateTwo) {
  poke16(0x800B521E, 10);
  behaviour(11, 0, 0);
  const uint8_t picks[12] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  for (uint32_t i = 0; i < 12; ++i) poke8(kPartPicks + i, picks[i]);
  for (uint32_t n = 0; n < 14; ++n) put_svector(kWork + 384 + 8 * n, n, -500, 0);
  const std::vector<expected_call> lives = {{"Sce_flag_on", {1632}}, {"func_8001B33C"}};
  expect_calls(lives);
  expect_effect(kWork, {{20, 2, 1024}, {22, 2, 0}, {24, 2, 1024}, {26, 2, 4}, {10, 1, 1},
                        {28, 4, 1024u << 16}, {32, 4, 0}, {36, 4, 1024u << 16}});
  call(kDeath, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 1024);
  EXPECT_EQ(peek32(kWork + 28), 1024u << 16);
  EXPECT_EQ(peek32(kWork + 36), 1024u << 16);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  fx.push_front(0);  // the very first explosion finds no work: part 12 stays
  std::vector<expected_call> explodes = lives;
  explodes.push_back({"func_80031618"});
  expect_calls(explodes);
  expect_effect(kWork, {{172, 1, 32}, {11, 1, 1}});
  call(kDeath, kWork);  // frame counter 0 explodes, 1 does not
  EXPECT_EQ(count("func_80031618"), 1u);
  expect_calls(lives);
  expect_effect(kWork, {{172, 1, 32}, {11, 1, 2}});
  call(kDeath, kWork);
  EXPECT_EQ(count("func_80031618"), 1u);
  {
    calls_not_stated("the explosion frames; the two frames above state their kinds");
    effects_not_stated("the explosion frames; the two frames above state their kinds");
  }
  for (int frame = 2; frame < 48; ++frame) call(kDeath, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 249 + 4 * 12), 0u);
  for (uint32_t i = 1; i < 12; ++i) EXPECT_EQ(peek8(kWork + 249 + 4 * picks[i]), 255u) << i;
  EXPECT_EQ(peek16(kFx + 2), 0x0280u);
  EXPECT_EQ(peek_s16(kFx + 56), 11);  // the second explosion: part 11
  EXPECT_EQ(count("func_80031618"), 12u);
  EXPECT_EQ(calls_of("Sce_flag_on").size(), 49u);

  // The drop: 100 above the floor ends it.
  poke16(kWork + 386, uint32_t(-101));
  poke32(kWork + 32, 0);
  std::vector<expected_call> drop = lives;
  drop.push_back({"func_8002FEA4", {kWork, 0, 128, 0}});
  expect_calls(drop);
  expect_effect(kWork, {{70, 2, 128}, {32, 4, 128u << 12}, {22, 2, 8}});
  call(kDeath, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke16(kWork + 386, uint32_t(-100));
  drop.back() = {"func_8002FEA4", {kWork, 0, 256, 0}};
  expect_calls(drop);
  expect_effect(kWork, {{70, 2, 256}, {32, 4, 384u << 12}, {22, 2, 24}, {10, 1, 3}});
  call(kDeath, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  place(77, -5, 99);
  poke16(0x800B521E, uint32_t(-1));
  import_calls.clear();
  expect_calls({{"func_80031618"}, {"func_80052528", {kWork}}});
  expect_effect(kWork, {{8, 4, 2}});
  call(kDeath, kWork);
  EXPECT_EQ(count("Sce_flag_on"), 0u);  // the player has lost
  EXPECT_EQ(peek32(kWork + 8), 2u);
  EXPECT_EQ(count("func_80052528"), 1u);
  const uint32_t last = kFx + 72 * 11;  // the one failed allocation came first
  EXPECT_EQ(peek16(last + 2), 0x2480u);
  EXPECT_EQ(peek_s16(last + 56), 77);
  EXPECT_EQ(peek_s16(last + 58), -1);
  EXPECT_EQ(peek_s16(last + 60), 99);
}

}  // namespace st05_strider_test
