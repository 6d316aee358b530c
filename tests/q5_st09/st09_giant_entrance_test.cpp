// Stage 09's giant entrance and parts: the trigger that starts the walk
// from either rectangle, and the part family's set-up, top routine and
// damage step at the stage's addresses.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_giant_entrance_test {

using namespace ruin_test;

constexpr uint32_t kAreaWait = 0x801127A4;
constexpr uint32_t kPartTop = 0x801143B4;
constexpr uint32_t kPartInit = 0x80114400;
constexpr uint32_t kPartDamage = 0x801157F0;
constexpr uint32_t kRectA = 0x8011E238, kRectB = 0x8011E244;
constexpr uint32_t kRouteA = 0x8011E1C8, kRouteB = 0x8011E1F8;
constexpr uint32_t kPartModes = 0x8011E2D8, kPartSubStates = 0x8011E2E4;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kFlags = 1248, kTimer = 1252, kPower = 1256,
                   kPoint = 1310, kRoute = 1312;
constexpr uint32_t kHitPoints = 110, kColour = 180, kHitWord = 208;

class St09GiantEntranceTest : public RuinTest {
 protected:
  St09GiantEntranceTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    g = take(kPool1444, 0, 0x40);
    // A: x 1000..1499, z 2000..2499; B: x 1400..1899, same rows.
    put_words(kRectA, {uint32_t(1000 | 2000 << 16), uint32_t(500 | 500 << 16)});
    put_words(kRectB, {uint32_t(1400 | 2000 << 16), uint32_t(500 | 500 << 16)});
  }
  void waiting(uint32_t step) {
    poke8(g + kBehaviour, 5);
    poke8(g + kSubState, step);
    poke8(g + 172, 7);
    poke16(g + kPower, 99);
    poke16(g + 24, 3000);
    poke32(g + 36, 3000u << 16);
    poke16(g + 86, 1000);
    poke16(g + kFlags, 0x0007);
    poke16(g + kTimer, 5);
    poke16(g + kPoint, 8);
    poke32(g + kRoute, 0);
  }
  void player_at(int32_t x, int32_t z) {
    poke16(kPlX, uint32_t(x));
    poke16(kPlZ, uint32_t(z));
  }

  uint32_t g = 0;
};

// Outside both rectangles (the far edges are outside, so are cells before
// the near ones) the giant keeps waiting; A starts route A at point 3
// facing 0, B route B at point 1 facing 2048 half a cell further on; A wins
// where both hold the player.
TEST_F(St09GiantEntranceTest, TheTriggerStartsTheWalkFromEitherRectangle) {
  const struct {
    int32_t x, z;
    uint32_t route, point, heading;
    uint32_t z_after;
  } cases[] = {
      {999, 2100, 0, 0, 0, 3000},     {1900, 2100, 0, 0, 0, 3000},
      {1200, 2500, 0, 0, 0, 3000},    {1200, 1999, 0, 0, 0, 3000},
      {1000, 2000, kRouteA, 3, 0, 3000}, {1450, 2499, kRouteA, 3, 0, 3000},
      {1899, 2000, kRouteB, 1, 2048, 3512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    waiting(0);
    player_at(c.x, c.z);
    // Step 0 (animation 0, step 1, +1256 cleared) goes on to step 1 in the
    // same frame; a start sets the walk and clears bit 2 of the flags; the
    // later frames of a wait change nothing.
    std::vector<field_value> first{{10, 1, 1}, {172, 1, 0}, {kPower, 2, 0}};
    if (c.route != 0)
      first = {{kBehaviour, 1, 9},        {kSubState, 1, 1},          {172, 1, 2},
               {kPower, 2, 0},      {kPoint, 2, c.point},   {kTimer, 2, 32},
               {kRoute, 4, c.route}, {86, 2, c.heading},    {kFlags, 2, 0x0003},
               {24, 2, c.z_after},  {36, 4, c.z_after << 16}};
    for (int frame = 0; frame < 3 && peek8(g + kBehaviour) == 5; ++frame) {
      expect_calls({});
      expect_effect(g, frame == 0 ? first : std::vector<field_value>{});
      call(kAreaWait, g);
    }
    EXPECT_EQ(peek16(g + kPower), 0u);
    EXPECT_EQ(peek16(g + 24), c.z_after);
    EXPECT_EQ(peek32(g + 36), c.z_after << 16);
    if (c.route == 0) {
      EXPECT_EQ(peek8(g + kBehaviour), 5u);
      EXPECT_EQ(peek8(g + kSubState), 1u);
      EXPECT_EQ(peek8(g + 172), 0u);
      EXPECT_EQ(peek16(g + kFlags), 0x0007u);
      EXPECT_EQ(peek32(g + kRoute), 0u);
      EXPECT_EQ(peek16(g + kTimer), 5u);
      continue;
    }
    EXPECT_EQ(peek8(g + kBehaviour), 9u);
    EXPECT_EQ(peek8(g + kSubState), 1u);
    EXPECT_EQ(peek8(g + 172), 2u);
    EXPECT_EQ(peek16(g + kFlags), 0x0003u);
    EXPECT_EQ(peek32(g + kRoute), c.route);
    EXPECT_EQ(peek16(g + kPoint), c.point);
    EXPECT_EQ(peek16(g + kTimer), 32u);
    EXPECT_EQ(peek16(g + 86), c.heading);
  }
  // Another step does nothing.
  waiting(2);
  player_at(1200, 2100);
  expect_calls({});
  expect_effect(g, {});
  call(kAreaWait, g);
  EXPECT_EQ(peek8(g + kBehaviour), 5u);
  EXPECT_EQ(peek8(g + 172), 7u);
  EXPECT_EQ(peek16(g + kPower), 99u);
}

// A hit without kinds only clinks; with kinds it costs the low 16 bits and
// flashes the part; exactly 0 left is the killing hit; no damage, nothing.
// The handler reports 1 on every path.
TEST_F(St09GiantEntranceTest, APartsHitCostsHitPointsByItsKinds) {
  const uint32_t part = take(kPool268, 3, 0x63);
  const struct {
    uint32_t hit;
    uint32_t points, points_after;
    uint32_t sub, sound, colour, result;
  } cases[] = {
      {0x00000040, 1024, 1024, 0, 163, 0x808080, 1}, {0x08000040, 0x40, 0, 1, 162, 0xFFFFFF, 1},
      {0x10000040, 0x41, 1, 0, 160, 0xFFFFFF, 1},    {0x20000050, 0x40, 0xFFF0, 1, 162, 0xFFFFFF, 1},
      {0x38000000, 1024, 1024, 0, 0, 0x808080, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit);
    forget_calls();
    poke8(part + kBehaviour, 0);
    poke8(part + kSubState, 4);
    poke16(part + kHitPoints, c.points);
    poke32(part + kColour, 0x808080);
    poke32(part + kHitWord, c.hit);
    if (c.sound == 0) expect_calls({});
    else expect_calls({{"Sound_call2", {c.sound, part + 20}}});
    expect_effect(part, {{kBehaviour, 1, c.sub}, {kSubState, 1, c.sub == 1 ? 0u : 4u},
                         {kHitPoints, 2, c.points_after}, {kColour, 4, c.colour}});
    EXPECT_EQ(call(kPartDamage, part), c.result);
    EXPECT_EQ(peek16(part + kHitPoints), c.points_after);
    EXPECT_EQ(peek8(part + kBehaviour), c.sub);
    EXPECT_EQ(peek8(part + kSubState), c.sub == 1 ? 0u : 4u);
    EXPECT_EQ(peek32(part + kColour), c.colour);
    if (c.sound == 0) {
      EXPECT_TRUE(sounds().empty());
    }
    else
      EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{c.sound, part + 20}}));
  }
}

// The top routine runs the part's mode and clears its hit word after every
// run, so one recorded hit is handled once.
TEST_F(St09GiantEntranceTest, ThePartsTopClearsItsHitWordAfterEachRun) {
  const uint32_t part = take(kPool268, 3, 0x63);
  put_words(kPartModes, {kRoutineA, kRoutineB, kRoutineC});
  for (uint32_t mode : {1u, 2u}) {
    forget_calls();
    poke8(part + 8, mode);
    poke32(part + kHitWord, 0x08000010);
    expect_calls({{mode == 1 ? kRoutineB : kRoutineC, {part}}});
    expect_effect(part, {{kHitWord, 4, 0}});
    call(kPartTop, part);
    EXPECT_EQ(called(), (std::vector<uint32_t>{mode == 1 ? kRoutineB : kRoutineC}));
    EXPECT_EQ(address_calls[0].args[0], part);
    EXPECT_EQ(peek32(part + kHitWord), 0u);
  }
}

// The set-up binds the part to its giant and shows it unless bit 0 of its
// flags asks it to start hidden; then its first frame runs.
TEST_F(St09GiantEntranceTest, APartsSetUpStartsHiddenOnlyWhenAsked) {
  put_words(kPartSubStates, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
  poke32(g + 136, 0x80170000);
  answer_import("func_80036294", [this](const port_test::import_call&) { return g; });
  for (const char* quiet : {"rand", "RotMatrix", "func_8003430C"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  for (uint32_t flags : {0x40u, 0x01u}) {
    SCOPED_TRACE(flags);
    const uint32_t part = take(kPool268, 3, 0x63);
    poke8(part, 1);
    poke8(part + 12, 0x40);
    poke8(part + 13, 2);
    poke8(part + 14, flags);
    poke32(part + kHitWord, 0x08000010);
    // The parent by its slot id, the part's own hit record disabled, then
    // the first frame of the run: the random word and the behaviour 0
    // routine.
    expect_calls({{"func_80036294", {0x40}},
                  {"func_80036470", {part + 224}},
                  {"rand"},
                  {kRoutineA, {part}}});
    expect_effect(part, {{0, 1, (flags & 1) ? 1u : 3u}, {8, 4, 1}, {84, 4, 0}, {88, 4, 0},
                         {100, 4, 0}, {kHitPoints, 2, 1024}, {112, 4, 0}, {116, 4, 0},
                         {120, 4, 0x8011E2F8}, {136, 4, 0x80170000}, {178, 2, 2},
                         {kColour, 4, 0x808080}, {188, 2, 16}, {192, 4, 0}, {196, 4, 0},
                         {kHitWord, 4, 0}, {240, 4, g}, {244, 4, 4096}, {248, 4, 4096},
                         {252, 4, 4096}});
    call(kPartInit, part);
    EXPECT_EQ(peek8(part) & 2, (flags & 1) ? 0u : 2u);
    EXPECT_EQ(peek32(part + 240), g);
    EXPECT_EQ(peek32(part + 136), 0x80170000u);
    EXPECT_EQ(peek16(part + kHitPoints), 1024u);
    EXPECT_EQ(peek32(part + 120), 0x8011E2F8u);
    EXPECT_EQ(peek8(part + 8), 1u);
    EXPECT_EQ(peek16(part + 178), 2u);
    EXPECT_EQ(peek32(part + 244), 4096u);
  }
}

}  // namespace st09_giant_entrance_test
