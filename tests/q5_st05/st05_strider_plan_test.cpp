// Stage 05's strider deciding and attacking: the planner, the point and
// attack choices, the scene moves, the volley, the ground wave and the
// bombard.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st05/st05_strider_fixture.h"

namespace st05_strider_plan_test {

using namespace st05_strider_fixture;

using StriderPlanTest = StriderTest;

// The attack by distance band: band 6 and beyond keeps deciding; the
// standing attack 9 needs no facing, any other the player ahead, else a
// jump back to the target point facing the player.
TEST_F(StriderPlanTest, TheAttackChoiceByBandAndFacing) {
  put_words(kAttacks + 20, {0x09070807});  // band 5: 7, 8, 7, 9
  struct {
    uint32_t distance, random, box;
    uint32_t behaviour, step;
  } cases[] = {
      {6144, 0, 2, 1, 2},      // band 6: unchanged step
      {6143, 3, 0, 9, 0},      // the standing attack without facing
      {5200, 1, 2, 8, 0},      // ahead
      {5200, 0, 0, 5, 0},      // not ahead: the jump back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance + c.random);
    behaviour(1, 2, 1);
    poke32(kWork + 1312, c.distance);
    poke16(kWork + 1090, c.random);
    poke8(kWork + 1326, 3);
    poke16(kWork + 86, 700);
    box = c.box;
    to_player = 1234;
    const bool tests = c.distance < 6144 && c.behaviour != 9;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f = {{9, 1, c.behaviour}};
    if (c.distance < 6144) f.push_back({10, 2, 0});
    if (tests) {
      calls.push_back({"func_80030418", {kWork, kPlayer, kWork + 1288, kWork + 1296}});
      // The player test (e0 = 9, no turn): the extents and the body point
      // (part 0 at (1500, -40, 1700) in the normal colour).
      f.insert(f.end(), {{1288, 2, 9}, {1290, 2, 9}, {1292, 2, 4}, {196, 2, 1500},
                         {198, 2, uint16_t(-40)}, {200, 2, 1700}, {202, 2, 0x4210}});
    }
    if (c.behaviour == 5) {
      calls.push_back({"func_80031198", {kWork + 1280, 0x800B51C4}});
      // The jump back: the leg from where it stands, (1500, 0, 1700), to
      // point 3, facing the player, a low jump.
      f.insert(f.end(), {{1272, 2, 1500}, {1274, 2, 0}, {1276, 2, 1700}, {1278, 2, 700}, {1280, 2, 1024},
                         {1282, 2, 0}, {1284, 2, 3072}, {1286, 2, 1234}, {1320, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kPickAttack, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), c.step);
  }
  expect_svector(kWork + 1280, 1024, 0, 3072);
  EXPECT_EQ(peek16(kWork + 1286), 1234u);
  EXPECT_EQ(peek16(kWork + 1278), 700u);
  EXPECT_EQ(calls_of("func_80030418").back().args[2], kWork + 1288);
  EXPECT_EQ(peek16(kWork + 1288), 9u);
}

// Where to move: own region against the player's rectangle, some moves on a
// one-in-four draw; region 1 with rectangles 1, 6, 7, 9.. chooses nothing.
TEST_F(StriderPlanTest, TheTargetPointByRegionAndRectangle) {
  struct {
    uint32_t region, rect, random;
    uint32_t result, target;
  } cases[] = {
      {1, 0, 1, 1, 0},  {1, 2, 1, 1, 2},  {1, 3, 1, 1, 3},  {1, 14, 1, 1, 3}, {1, 4, 0, 1, 0},
      {1, 4, 1, 0, 9},  {1, 5, 4, 1, 2},  {1, 8, 8, 1, 3},  {1, 1, 0, 0, 9},  {1, 6, 0, 0, 9},
      {1, 16, 0, 0, 9}, {0, 5, 1, 1, 1},  {0, 4, 1, 0, 9},  {2, 8, 1, 1, 1},  {2, 5, 0, 1, 1},
      {3, 5, 1, 1, 1},  {3, 8, 2, 0, 9},  {3, 0, 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region * 100 + c.rect);
    poke8(kWork + 1325, c.region);
    poke8(kWork + 1324, c.rect);
    poke16(kWork + 1090, c.random);
    poke8(kWork + 1326, 9);
    expect_calls({});
    expect_effect(kWork, {{1326, 1, c.target}});
    EXPECT_EQ(call(kPickPoint, kWork), c.result);
    EXPECT_EQ(peek8(kWork + 1326), c.target);
  }
}

// A move: nothing when the target is the own region; else the walk heading
// (only the upward wrap weighed), a walk at once on the region's point, a
// jump to it first otherwise.
TEST_F(StriderPlanTest, AMoveTurnsJumpsAndWalks) {
  struct {
    uint32_t region, target;
    int32_t heading, x;
    uint32_t behaviour;
    int32_t walk_heading;
    uint32_t then_walk;
  } cases[] = {
      {1, 3, 3900, 1024, 3, 4096, 0},  // on point 1 already
      {1, 2, 100, 1024, 3, 3072, 0},
      {1, 2, 2500, 1024, 3, 3072, 0},  // 4668 is not below 572
      {1, 0, 0, 0, 5, 1024, 0x40},
      {3, 1, 0, 0, 5, 2048, 0x40},
      {0, 1, 2000, 0, 5, 3072, 0x40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region * 10 + c.target);
    behaviour(1, 2, 1);
    set_flags(0);
    poke8(kWork + 1325, c.region);
    poke8(kWork + 1326, c.target);
    poke16(kWork + 86, uint32_t(c.heading));
    place(c.x, 0, 1024);
    poke16(kWork + 1092, 77);
    const int32_t points[4][4] = {{-1024, 0, -1024, 3}, {1024, 0, 1024, 4},
                                  {3072, 0, 1024, 5}, {1024, 0, 3072, 6}};
    const int32_t* pc = points[c.region];
    std::vector<field_value> f = {
        {1092, 2, 0},      {1272, 2, uint16_t(c.x)}, {1274, 2, 0}, {1276, 2, 1024},
        {1278, 2, uint16_t(c.heading)}, {1280, 2, uint16_t(pc[0])}, {1282, 2, uint16_t(pc[1])},
        {1284, 2, uint16_t(pc[2])}, {1286, 2, uint16_t(c.walk_heading)},
        {9, 1, c.behaviour}, {1088, 2, c.then_walk}};
    if (c.behaviour == 5) f.push_back({1320, 1, 0});
    expect_calls({});
    expect_effect(kWork, f);
    call(kPlan, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek_s16(kWork + 1286), c.walk_heading);
    EXPECT_EQ(flags(), c.then_walk);
    EXPECT_EQ(peek_s16(kWork + 1278), c.heading);
    expect_svector(kWork + 1272, c.x, 0, 1024);  // the leg starts where it stands
  }
  // The own region as the target: nothing changes.
  behaviour(1, 2, 1);
  poke8(kWork + 1325, 2);
  poke8(kWork + 1326, 2);
  poke16(kWork + 1092, 77);
  poke16(kWork + 1286, 5);
  expect_calls({});
  expect_effect(kWork, {{1092, 2, 0}});
  call(kPlan, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(peek16(kWork + 1286), 5u);
}

// What follows each ended behaviour.
TEST_F(StriderPlanTest, TheNextBehaviourAfterEachOne) {
  struct {
    uint32_t ended, flags;
    int32_t x, life;
    uint32_t region, target;
    uint32_t behaviour;
    int32_t counter;
    uint32_t flags_after;
    bool step_cleared;
    int32_t leg_point;  // the point of the jump back, -1 for none
  } cases[] = {
      {5, 0x40, 0, 100, 1, 1, 3, 0, 0, false, -1},          // the walk after the jump
      {5, 0x00, 0, 100, 1, 1, 1, 30, 0, false, -1},         // a lone jump
      {6, 0x00, 0, 100, 1, 1, 1, 15, 0, false, -1},
      {7, 0x00, 0, 100, 1, 1, 1, 30, 0, false, -1},
      {8, 0x00, 0, 100, 1, 1, 1, 90, 0, false, -1},
      {9, 0x200, 1024, 100, 1, 1, 1, 10, 0x200, true, -1},  // phase 1 on point 1: stays
      {9, 0x200, 1000, 100, 1, 2, 5, 0, 0x200, false, 2},   // elsewhere: jumps back
      {9, 0x000, 1024, 100, 1, 2, 5, 0, 0, false, 2},
      {10, 0xC0, 0, 0, 1, 1, 11, 0, 0, true, -1},           // stagger ended without hit points
      {10, 0xC0, 0, 100, 1, 1, 1, 1, 0x80, true, -1},
      {10, 0x40, 0, 100, 2, 1, 5, 0, 0, false, 2},          // to the own region's point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ended * 1000 + c.flags);
    behaviour(c.ended, 3, 1);
    set_flags(c.flags);
    place(c.x, 0, 1024);
    poke16(kWork + 110, uint32_t(c.life));
    poke8(kWork + 1325, c.region);
    poke8(kWork + 1326, c.target);
    poke16(kWork + 1092, 55);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f = {{1092, 2, uint32_t(c.counter)}, {9, 1, c.behaviour},
                                  {1088, 2, c.flags_after}};
    if (c.step_cleared) f.push_back({10, 2, 0});
    if (c.leg_point >= 0) {
      // Only point 2 here: 3072, 0, 1024; the heading to the player is 0.
      calls.push_back({"func_80031198", {kWork + 1280, 0x800B51C4}});
      f.insert(f.end(), {{1272, 2, uint16_t(c.x)}, {1274, 2, 0}, {1276, 2, 1024}, {1278, 2, 0},
                         {1280, 2, 3072}, {1282, 2, 0}, {1284, 2, 1024}, {1286, 2, 0},
                         {1320, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kPlan, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(counter(), c.counter);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(peek8(kWork + 1326), c.target);
  }
  // The jump back after a stagger goes to the own region's point.
  expect_svector(kWork + 1280, 3072, 0, 1024);
}

// The decision: the timer, then 150 frames; in the first damage phase away
// from region 1 it sets point 1 and re-plans every time.
TEST_F(StriderPlanTest, TheDecisionHeadsForPointOneInTheFirstPhase) {
  behaviour(1, 0, 0);
  poke16(kWork + 1092, 2);
  poke8(kWork + 172, 9);
  poke16(kWork + 1096, 0x21);
  expect_calls({});
  expect_effect(kWork, {{1092, 2, 1}});
  call(kThink, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  expect_calls({});
  expect_effect(kWork, {{1092, 2, 0}, {10, 1, 1}, {172, 1, 0}});
  call(kThink, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {1096, 2, 0}, {1092, 2, 150}});
  call(kThink, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(counter(), 150);
  set_flags(0x0200);
  poke8(kWork + 1325, 0);
  poke8(kWork + 1326, 2);
  expect_calls({});
  expect_effect(kWork, {{1088, 2, 0x0201}, {1326, 1, 1}});
  call(kThink, kWork);
  EXPECT_EQ(flags(), 0x0201u);
  EXPECT_EQ(peek8(kWork + 1326), 1u);
  // The decision's window running out: point 1 and a re-plan.
  set_flags(0);
  poke8(kWork + 1325, 1);
  poke8(kWork + 1324, 1);  // no move from region 1
  poke8(kWork + 1326, 0);
  poke16(kWork + 1092, 1);
  expect_calls({});
  expect_effect(kWork, {{1092, 2, 0}, {1088, 2, 0x0001}, {1326, 1, 1}});
  call(kThink, kWork);
  EXPECT_EQ(flags(), 0x0001u);
  EXPECT_EQ(peek8(kWork + 1326), 1u);
}

// The decision's third step: in the first phase at home it picks an
// attack; otherwise a move the point choice asks for re-plans, and while
// its window runs an attack is picked; past step 2 nothing. A region
// beyond 3 moves nowhere.
TEST_F(StriderPlanTest, TheDecisionPicksAMoveOrAnAttack) {
  put_words(kAttacks + 20, {0x09070807});  // band 5: 7, 8, 7, 9
  poke32(kWork + 1312, 6143);
  poke16(kWork + 1090, 3);  // the standing attack 9, no facing needed
  const struct {
    uint32_t flags, region, rect;
    int32_t counter;
    uint32_t behaviour, step_after, flags_after, target_after;
    int32_t counter_after;
  } cases[] = {
      {0x0200, 1, 1, 50, 9, 0, 0x0200, 3, 50},
      {0x0000, 0, 1, 50, 1, 2, 0x0001, 1, 50},
      {0x0000, 1, 1, 50, 9, 0, 0x0000, 3, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.region << " " << c.rect);
    behaviour(1, 2, 1);
    set_flags(c.flags);
    poke8(kWork + 1325, c.region);
    poke8(kWork + 1324, c.rect);
    poke8(kWork + 1326, 3);
    poke16(kWork + 1092, uint32_t(c.counter));
    std::vector<field_value> f = {{9, 1, c.behaviour}, {1088, 2, c.flags_after},
                                  {1326, 1, c.target_after}, {1092, 2, uint32_t(c.counter_after)}};
    if (c.behaviour == 9) f.push_back({10, 2, 0});
    expect_calls({});
    expect_effect(kWork, f);
    call(kThink, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(peek8(kWork + 1326), c.target_after);
    EXPECT_EQ(counter(), c.counter_after);
  }
  import_calls.clear();
  behaviour(1, 3, 1);
  set_flags(0);
  poke16(kWork + 1092, 7);
  expect_calls({});
  expect_effect(kWork, {});
  call(kThink, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(counter(), 7);
  EXPECT_TRUE(import_calls.empty());
  for (uint32_t rect : {0u, 1u, 4u, 5u, 8u}) {
    poke8(kWork + 1325, 4);
    poke8(kWork + 1324, rect);
    poke8(kWork + 1326, 9);
    poke16(kWork + 1090, 0);
    expect_calls({});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kPickPoint, kWork), 0u) << rect;
    EXPECT_EQ(peek8(kWork + 1326), 9u);
  }
}

// After a walk the planner waits 10 frames and picks an attack; an ended
// behaviour it does not know only has its counter cleared.
TEST_F(StriderPlanTest, AfterAWalkAnAttack) {
  put_words(kAttacks + 20, {0x09070807});
  poke32(kWork + 1312, 6143);
  poke16(kWork + 1090, 3);
  behaviour(3, 3, 1);
  set_flags(0);
  poke16(kWork + 1092, 55);
  expect_calls({});
  expect_effect(kWork, {{1092, 2, 10}, {10, 2, 0}, {9, 1, 9}});
  call(kPlan, kWork);
  EXPECT_EQ(peek8(kWork + 9), 9u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(counter(), 10);
  for (uint32_t b : {2u, 4u, 12u}) {
    import_calls.clear();
    behaviour(b, 3, 1);
    set_flags(0x0240);
    poke16(kWork + 1092, 55);
    expect_calls({});
    expect_effect(kWork, {{1092, 2, 0}});
    call(kPlan, kWork);
    EXPECT_EQ(peek8(kWork + 9), b);
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(flags(), 0x0240u);
    EXPECT_TRUE(import_calls.empty());
  }
}

using StriderSceneTest = StriderTest;

// The scene forms through the frame: dark parts from the drop-in step on
// every frame of the flight, plain ones after the leap-in.
TEST_F(StriderSceneTest, DarkPartsLastOnlyAfterTheDropIn) {
  calls_not_stated("frames of the main over the scene state; StriderFrameTest states the main's frame and TheSceneStepsFrameByFrame the scene's");
  effects_not_stated("frames of the main over the scene state; StriderFrameTest states the main's frame and TheSceneStepsFrameByFrame the scene's");
  poke8(kWork + 8, 3);
  struct {
    uint32_t step;
    uint32_t colour;
    int32_t y;
  } cases[] = {{5, 0x2108, -10240}, {4, 0x4210, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    poke8(kWork + 9, c.step);
    poke8(kWork + 10, 0);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 9), 3u);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(flags() & 0x0180, c.step == 5 ? 0x0180u : 0u) << "shadows";
    for (int i = 0; i < 2; ++i) {
      poke32(kWork + 32, 0x5A5A5A5A);
      call(kMain, kWork);
      // Airborne: the 16.16 height follows the whole height.
      EXPECT_EQ(peek32(kWork + 32), uint32_t(peek_s16(kWork + 22)) << 16);
      EXPECT_NE(peek_s16(kWork + 22), c.y) << "moved by the fall";
    }
    EXPECT_EQ(peek16(kWork + 390), c.colour);
    EXPECT_EQ(peek16(kWork + 390 + 8 * 13), c.colour);
    EXPECT_EQ(peek8(kWork + 172), 17u);
  }
  EXPECT_EQ(flags() & 0x0190, 0x0010u);
}

// The fall lands on the first frame at or below the floor: y -1, animation
// 19, dust, resting in step 0.
TEST_F(StriderSceneTest, TheFallLandsOnTheFloor) {
  calls_not_stated("runs of the fall; TheSceneStepsFrameByFrame states its single frames");
  effects_not_stated("runs of the fall; TheSceneStepsFrameByFrame states its single frames");
  struct {
    int32_t y, speed;
    int frames;
  } cases[] = {{0, 0, 1}, {5, -100, 1}, {-100, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    poke8(kWork + 9, 6);
    poke16(kWork + 22, uint32_t(c.y));
    poke32(kWork + 32, uint32_t(c.y) << 16);
    poke16(kWork + 70, uint32_t(c.speed));
    poke16(kWork + 72, 0x5A5A);
    import_calls.clear();
    int frames = 0;
    while (peek8(kWork + 9) == 6 && frames < 20) {
      call(kScene, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek_s16(kWork + 22), -1);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(-1) << 16);
    EXPECT_EQ(peek8(kWork + 172), 19u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(count("func_80031618"), 4u);
  }
}

// The rise waits for key 4, the spin turns 6 a frame for 120 frames and
// leaps off with -4096, the animation running again for its last frames.
TEST_F(StriderSceneTest, TheRiseAndTheSpin) {
  calls_not_stated("runs of the rise and the spin; TheSceneStepsFrameByFrame states their single frames");
  effects_not_stated("runs of the rise and the spin; TheSceneStepsFrameByFrame states their single frames");
  poke8(kWork + 9, 1);
  set_flags(0x0010);
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 172), 16u);
  poke8(kWork + 164, 4);
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(flags(), 0u);
  for (int i = 0; i < 118; ++i) call(kScene, kWork);
  EXPECT_EQ(flags(), 0x0010u);
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek_s16(kWork + 70), -4096);
  EXPECT_EQ(heading(), 720);
}

// The scene state frame by frame: the rise before and at key 4, the spin
// on odd and even counts and at the counts 3 and 1, the flight with and
// without the dark parts, the leap-in and the drop-in, the fall in the air
// and at the floor, and the reset.
TEST_F(StriderSceneTest, TheSceneStepsFrameByFrame) {
  std::vector<port_test::expected_call> lands = {fly(128)};
  lands.insert(lands.end(), dust.begin(), dust.end());
  std::vector<field_value> dark;
  for (uint32_t n = 0; n < 14; ++n) dark.push_back({390 + 8 * n, 2, 0x2108});
  const std::vector<field_value> rising = {{172, 1, 17}, {70, 2, uint16_t(-872)},
                                           {22, 2, uint16_t(-311)}, {32, 4, uint32_t(-311) << 16}};
  const struct {
    const char* what;
    uint32_t step, dark, key, counter;
    int32_t speed;
    uint32_t y16, flags;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } rows[] = {
      {"rise before key 4", 1, 0, 3, 7, 0, 0, 0x0010, {}, {{172, 1, 16}}},
      {"rise at key 4", 1, 0, 4, 7, 0, 0, 0x0190, {},
       {{172, 1, 16}, {9, 1, 2}, {1092, 2, 120}, {1088, 2, 0x0180}}},
      {"spin, odd count", 2, 0, 0, 5, 0, 0, 0, dust, {{1092, 2, 4}, {86, 2, 3}}},
      {"spin, even count", 2, 0, 0, 2, 0, 0, 0, {}, {{1092, 2, 1}, {86, 2, 3}}},
      {"spin at 3: the animation runs", 2, 0, 0, 3, 0, 0, 0x0100, dust,
       {{1092, 2, 2}, {86, 2, 3}, {1088, 2, 0x0110}}},
      {"spin at 1: the leap", 2, 0, 0, 1, 0, 0, 0, dust,
       {{1092, 2, 0}, {86, 2, 3}, {70, 2, uint16_t(-4096)}, {9, 1, 3}}},
      {"flight", 3, 0, 0, 7, -1000, 0xFF000000u, 0, {fly(-872)}, rising},
      {"dark flight", 3, 1, 0, 7, -1000, 0xFF000000u, 0, {fly(-872)}, plus(rising, dark)},
      {"leap-in", 4, 0, 0, 7, 0, 0, 0x0190, {},
       {{173, 1, 0}, {20, 2, 2048}, {22, 2, 0xFFFF}, {24, 2, 10752}, {28, 4, 2048u << 16},
        {32, 4, 0xFFFF0000u}, {36, 4, 10752u << 16}, {86, 2, 0}, {70, 2, uint16_t(-5120)},
        {9, 1, 3}, {1088, 2, 0x0010}}},
      {"drop-in", 5, 0, 0, 7, 0, 0, 0x0010, {},
       plus({{173, 1, 0}, {20, 2, 1024}, {22, 2, uint16_t(-10240)}, {24, 2, 8448},
             {28, 4, 1024u << 16}, {32, 4, uint32_t(-10240) << 16}, {36, 4, 8448u << 16},
             {70, 2, 0}, {9, 1, 3}, {10, 1, 1}, {1088, 2, 0x0190}},
            dark)},
      {"falling", 6, 0, 0, 7, 0, uint32_t(-100) << 16, 0, {fly(128)},
       {{70, 2, 128}, {22, 2, uint16_t(-92)}, {32, 4, uint32_t(-92) << 16}}},
      {"falling to y -1", 6, 0, 0, 7, 0, uint32_t(-(128 << 12) - 65536), 0, {fly(128)},
       {{70, 2, 128}, {22, 2, 0xFFFF}, {32, 4, 0xFFFF0000u}}},
      {"landing at y 0", 6, 0, 0, 7, 0, uint32_t(-(128 << 12)), 0, lands,
       {{72, 2, 0}, {22, 2, 0xFFFF}, {172, 1, 19}, {68, 4, 0}, {9, 1, 0}, {32, 4, 0xFFFF0000u}}},
      {"reset", 7, 0, 0, 7, 0, 0, 0x0391, {}, {{9, 1, 0}, {1088, 2, 0x0211}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    placed();
    poke8(kWork + 9, r.step);
    poke8(kWork + 10, r.dark);
    poke8(kWork + 164, r.key);
    poke8(kWork + 172, 5);
    poke8(kWork + 173, 9);
    poke16(kWork + 1092, r.counter);
    poke16(kWork + 68, 0x1234);
    poke16(kWork + 70, uint32_t(r.speed));
    poke16(kWork + 72, 0x5A5A);
    poke16(kWork + 86, 4093);
    put_svector(kWork + 20, 300, int16_t(r.y16 >> 16), 700);
    poke32(kWork + 32, r.y16);
    set_flags(r.flags);
    expect_calls(r.calls);
    expect_effect(kWork, r.fields);
    if (r.calls.size() >= 4) expect_foot_dust();
    call(kScene, kWork);
  }
}

// Step 7 rests the scene form without shadows; step 0 and steps past 7
// do nothing at all.
TEST_F(StriderSceneTest, TheResetStepAndTheStillSteps) {
  fill_pattern(kWork, 1444);
  poke8(kWork + 9, 7);
  poke16(kWork + 1088, 0x0391);
  std::vector<uint8_t> before = bytes(kWork, 1444);
  call(kScene, kWork);
  EXPECT_TRUE(writes_only(kWork, before, {{9, 1, 0}, {1088, 2, 0x0211}}));
  for (uint32_t step : {0u, 8u, 200u}) {
    import_calls.clear();
    poke8(kWork + 9, step);
    before = bytes(kWork, 1444);
    call(kScene, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {})) << step;
    EXPECT_TRUE(import_calls.empty());
  }
}

class StriderAttackTest : public StriderTest {
 protected:
  // The player test every attack frame ends with (e0 = 2): the box test,
  // the extents, the body point (part 0's record) as the reference point,
  // and the heading as it turned.
  static port_test::expected_call box_test() {
    return {"func_80030418", {kWork, kPlayer, kWork + 1288, kWork + 1296}};
  }
  std::vector<field_value> faced(int32_t heading) {
    return {{1288, 2, 2}, {1290, 2, 9}, {1292, 2, 4}, {196, 4, peek32(kWork + 384)},
            {200, 4, peek32(kWork + 388)}, {86, 2, uint32_t(heading & 0xFFF)}};
  }
  static std::vector<field_value> plus(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // One wave segment's calls at the heading, in the 72-byte work `fxw`.
  static std::vector<port_test::expected_call> segment_calls(uint32_t fxw, int32_t heading) {
    const uint32_t a = uint32_t(heading + 2048);
    return {{"func_80031618"},
            {"rcos", {a}},
            {"rsin", {a}},
            {"func_800302E4", {kWork + 20, fxw + 56}},
            {"func_80049C54", {fxw + 56, fxw + 56, 0, 0xFFFF}}};
  }
};

// The volley's patterns: sequence A (odd random) or B, every fourth strong,
// all strong in phase 2, the counters advancing either way.
TEST_F(StriderAttackTest, VolleyPatternsBySequenceAndPhase) {
  struct {
    uint32_t random, phase, counters;
    uint32_t pattern, shots, counters_after;
  } cases[] = {
      {1, 0, 0x0000, 0, 8, 0x0001},   {1, 0, 0x0002, 0, 8, 0x0003},
      {1, 0, 0x0003, 2, 32, 0x0000},  {1, 0x400, 0x0001, 2, 32, 0x0002},
      {0, 0, 0x0000, 1, 4, 0x0100},   {0, 0, 0x0300, 3, 8, 0x0000},
      {0, 0x400, 0x0200, 3, 8, 0x0300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random * 100000 + c.phase + c.counters);
    behaviour(6, 0, 1);
    set_flags(c.phase);
    poke16(kWork + 1090, c.random);
    poke16(kWork + 1322, c.counters);
    poke16(kWork + 86, 1000);
    anim_ended(true);
    expect_calls({box_test()});
    expect_effect(kWork, plus(faced(1000 + (c.phase ? 24 : 8)),
                              {{10, 2, 1}, {1320, 1, c.pattern}, {1321, 1, c.shots},
                               {1322, 2, c.counters_after}}));
    call(kVolley, kWork);
    EXPECT_EQ(peek8(kWork + 1320), c.pattern);
    EXPECT_EQ(peek8(kWork + 1321), c.shots);
    EXPECT_EQ(peek16(kWork + 1322), c.counters_after);
    EXPECT_EQ(peek16(kWork + 10), 1u);
  }
}

// Pattern 2 fires every second frame without waiting for the animation;
// after the last shot the end step, then the end.
TEST_F(StriderAttackTest, TheVolleyFiresItsCountOfShells) {
  behaviour(6, 1, 0);
  poke8(kWork + 1320, 2);
  poke8(kWork + 1321, 3);
  anim_ended(false);
  box = 0x02;                     // the player ahead: no turn
  poke16(kWork + 86, 2048 + 64);  // the spread of random 0 (-64) aims at 4096
  poke16(kWork + 1090, 0);        // the frame's random halfword
  poke16(kWork + 1318, 0x77);
  std::vector<uint32_t> steps;
  const std::vector<port_test::expected_call> shot = {
      {"func_80031518"},
      {"rcos", {4096}},
      {"rsin", {4096}},
      {"func_80030150", {kShell + 28, kShell + 20}},
      {"func_80030EE8", {kShell, 0x800B5274, 128}},
      {"Sound_call2", {227, kWork + 20}},
      {"func_80031618"},
      box_test()};
  // Entry and shot frames in turn: steps 1, 2, 3, then the end step.
  const uint32_t after[7] = {1, 2, 2, 3, 3, 255, 255};
  for (int i = 0; i < 7; ++i) {
    if (i % 2 == 0) {
      expect_calls({box_test()});
      expect_effect(kWork, plus(faced(2048 + 64), {{172, 1, i == 6 ? 66u : 65u}, {11, 1, 1}}));
    } else {
      expect_calls(shot);
      expect_effect(kWork, plus(faced(2048 + 64), {{1318, 2, 0}, {173, 1, 255}, {11, 1, 0},
                                                   {10, 1, after[i]}}));
      // The shell and its flash; the facing test after it takes the
      // player's target point as the reference point again.
      expect_shell(kShell, fx_at(0), 4096, false);
      expect_target_as_ref();
    }
    call(kVolley, kWork);
    steps.push_back(peek8(kWork + 10));
  }
  EXPECT_EQ(count("func_80031518"), 3u);
  EXPECT_EQ(steps, (std::vector<uint32_t>{1, 2, 2, 3, 3, 255, 255}));
  EXPECT_EQ(peek8(kWork + 172), 66u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  anim_ended(true);
  expect_calls({box_test()});
  expect_effect(kWork, plus(faced(2048 + 64), {{1088, 2, 0x019F}}));  // finished, beside the fight's flags
  call(kVolley, kWork);
  EXPECT_EQ(flags() & 1, 1u);
}

// The wave's segment 64 units per step ahead; walls, high floors and the
// range past the player (after step 60) stop the wave.
TEST_F(StriderAttackTest, TheGroundWaveStops) {
  struct {
    uint32_t step, distance, reach;
    uint32_t wall, attribute;
    int32_t floor;
    bool stops;
    size_t cell_damage;
  } cases[] = {
      {60, 0, 5000, 0, 0, 0, false, 0},      // beyond range, but only step 60
      {61, 0, 5000, 0, 0, 0, true, 0},
      {61, 4488, 5000, 0, 0, 0, false, 0},   // 4488 + 512 is not below 5000
      {3, 9000, 0, 0x10005, 0x22, 0, true, 1},
      {3, 9000, 0, 0x10005, 0, -129, true, 0},
      {3, 9000, 0, 0x10005, 0, -128, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step * 10000 + c.distance);
    behaviour(7, c.step, 1);
    set_flags(0x0040);
    poke16(kWork + 86, 2048);  // rsin(4096) = 0: straight along +z
    place(10, 0, 20);
    poke32(kWork + 1312, c.distance);
    answer_import("func_800302E4", [&c](const port_test::import_call&) { return c.reach; });
    answer_import("func_80049C54", [&c](const port_test::import_call&) { return c.wall; });
    answer_import("func_80037BB4", [&c](const port_test::import_call&) { return c.attribute; });
    answer_import("func_80048EA4", [&c](const port_test::import_call&) { return uint32_t(c.floor); });
    fx = {kFx};
    import_calls.clear();
    std::vector<port_test::expected_call> calls = segment_calls(kFx, 2048);
    if (c.wall) {
      calls.push_back({"func_80037BB4", {c.wall}});
      if (c.attribute)
        calls.push_back({"func_80037738", {c.wall, 400}});
      else
        calls.push_back({"func_80048EA4", {kFx + 56, 0, 0, peek8(kFx + 1)}});
    }
    expect_calls(calls);
    expect_effect(kWork, {{1088, 2, c.stops ? 0u : 0x0040u}});
    expect_segment(kFx);
    call(kWaveSegment, kWork);
    EXPECT_EQ(flags(), c.stops ? 0u : 0x0040u);
    EXPECT_EQ(count("func_80037738"), c.cell_damage);
    EXPECT_EQ(peek16(kFx + 2), 0xFE80u);
    EXPECT_EQ(peek_s16(kFx + 56), 10);
    EXPECT_EQ(peek_s16(kFx + 60), int32_t(20 + 64 * (c.step + 4)));
    EXPECT_EQ(peek_s16(kFx + 58), -1);
    // The segment's point is moved against the walls in place.
    const std::vector<port_test::import_call> walls = calls_of("func_80049C54");
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].args[0], kFx + 56);
    EXPECT_EQ(walls[0].args[1], kFx + 56);
    EXPECT_EQ(walls[0].args[2], 0u);
    EXPECT_EQ(walls[0].args[3] & 0xFFFF, 0xFFFFu);
  }
  // No free work: no segment and no tests.
  fx.clear();
  import_calls.clear();
  set_flags(0x0040);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {});
  call(kWaveSegment, kWork);
  EXPECT_EQ(count("func_80049C54"), 0u);
  EXPECT_EQ(flags(), 0x0040u);
}

// The wave's steps: a segment on odd counts; the end step once the flag is
// gone, or by counting to 255 with the flag still set.
TEST_F(StriderAttackTest, TheGroundWaveSpawnsEverySecondFrame) {
  behaviour(7, 0, 1);
  anim_ended(true);
  poke16(kWork + 1092, 9);
  poke16(kWork + 86, 100);  // the player on the right: 2 a frame
  expect_calls({box_test()});
  // The wave flag joins the fight's flags 0x019E.
  expect_effect(kWork, plus(faced(102), {{10, 2, 1}, {1092, 2, 0}, {1088, 2, 0x01DE}}));
  call(kGroundWave, kWork);
  EXPECT_EQ(peek16(kWork + 10), 1u);
  EXPECT_EQ(flags(), 0x01DEu);
  anim_ended(false);
  expect_calls({{"Sound_call2", {207, kWork + 20}}, box_test()});
  expect_effect(kWork, plus(faced(104), {{172, 1, 9}, {11, 1, 1}}));
  call(kGroundWave, kWork);  // entry: sound 207
  EXPECT_EQ(sounds(), std::vector<uint32_t>{207});
  answer_import("func_80049C54", [](const port_test::import_call&) { return 0u; });
  answer_import("func_800302E4", [](const port_test::import_call&) { return 0u; });
  uint32_t next_fx = kFx;
  int32_t h = 104;
  // Counts 0 to 3: segments on the odd ones, each in the next free work.
  for (uint32_t n = 0; n < 4; ++n) {
    std::vector<port_test::expected_call> calls;
    if (n & 1) {
      calls = segment_calls(next_fx, h);
      poke8(kWork + 10, peek8(kWork + 10) + 1);  // the segment is placed by the step just counted
      expect_segment(next_fx);
      poke8(kWork + 10, peek8(kWork + 10) - 1);
      next_fx += 72;
    }
    calls.push_back(box_test());
    expect_calls(calls);
    h += 2;
    expect_effect(kWork, plus(faced(h), {{10, 1, 2 + n}, {1092, 2, n + 1}}));
    call(kGroundWave, kWork);
  }
  EXPECT_EQ(count("func_80049C54"), 2u);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(counter(), 4);
  poke8(kWork + 10, 253);
  expect_calls({box_test()});
  h += 2;
  expect_effect(kWork, plus(faced(h), {{10, 1, 254}, {1092, 2, 5}}));
  call(kGroundWave, kWork);
  std::vector<port_test::expected_call> calls = segment_calls(next_fx, h);
  calls.push_back(box_test());
  expect_calls(calls);
  poke8(kWork + 10, 255);  // placed by the step just counted
  expect_segment(next_fx);
  poke8(kWork + 10, 254);
  h += 2;
  expect_effect(kWork, plus(faced(h), {{10, 1, 255}, {1092, 2, 6}}));
  call(kGroundWave, kWork);
  EXPECT_EQ(peek8(kWork + 10), 255u);
  EXPECT_EQ(peek8(kWork + 11), 1u);  // counted there: no entry
  EXPECT_EQ(flags(), 0x01DEu);
}

// Every attack turns the strider toward the player each frame, harder in
// the second damage phase: volley 8 / 24, ground wave 2 / 6, bombard 4 / 16.
TEST_F(StriderAttackTest, EachAttackTurnsToThePlayerByItsPhase) {
  struct {
    uint32_t entry, behaviour, step, phase;
    int32_t turn;
  } cases[] = {
      {kVolley, 6, 0, 0x0000, 8},      {kVolley, 6, 0, 0x0400, 24},
      {kGroundWave, 7, 5, 0x0040, 2},  {kGroundWave, 7, 5, 0x0440, 6},
      {kBombard, 8, 0, 0x0000, 4},     {kBombard, 8, 0, 0x0400, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry + c.phase);
    behaviour(c.behaviour, c.step, 1);
    set_flags(c.phase);
    anim_ended(false);
    poke8(kWork + 164, 3);      // no bombard key
    poke16(kWork + 1092, 10);   // even: no wave segment
    poke16(kWork + 86, 1000);
    box = 0;                    // the player is to the right, not ahead
    expect_calls({box_test()});
    std::vector<field_value> f = faced(1000 + c.turn);
    if (c.entry == kGroundWave) f = plus(f, {{10, 1, 6}, {1092, 2, 11}});
    expect_effect(kWork, f);
    call(c.entry, kWork);
    EXPECT_EQ(heading(), 1000 + c.turn);
  }
}

// The bombard waits for key 16 of animation 67, then lobs 15 bombs and
// ends on count 61; bombs land 128 to 1151 around the player at its height.
TEST_F(StriderAttackTest, TheBombardOnKeySixteen) {
  behaviour(8, 0, 0);
  poke16(kWork + 86, 100);
  poke16(kWork + 1092, 33);
  expect_calls({box_test()});
  expect_effect(kWork, plus(faced(104), {{172, 1, 67}, {11, 1, 1}}));
  call(kBombard, kWork);
  EXPECT_EQ(peek8(kWork + 172), 67u);
  poke8(kWork + 164, 15);
  expect_calls({box_test()});
  expect_effect(kWork, faced(108));
  call(kBombard, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  poke8(kWork + 164, 16);
  expect_calls({box_test()});
  expect_effect(kWork, plus(faced(112), {{10, 1, 1}, {1092, 2, 0}}));
  call(kBombard, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke16(kWork + 1090, 0x1234);  // the bombs' angle 0x234
  // A bomb: its shell, the angle's cosine and sine, its start point, the
  // lob at speed 50 and its sound.
  const std::vector<port_test::expected_call> lob = {{"func_80031518"},
                                                     {"rcos", {0x234}},
                                                     {"rsin", {0x234}},
                                                     {"func_80030150", {kShell + 28, kShell + 20}},
                                                     {"func_80030934", {kShell, kPlayer, 50, 0}},
                                                     {"Sound_call2", {206, kWork + 20}}};
  int frames = 0;
  while (!(flags() & 1) && frames < 100) {
    ++frames;
    // Count n: a bomb on every fourth, the end on count 61.
    const uint32_t n = uint32_t(frames);
    std::vector<port_test::expected_call> calls;
    if (n % 4 == 0) {
      calls = lob;
      expect_bomb(kShell, false);  // the facing test then takes the target point
    }
    calls.push_back(box_test());
    expect_calls(calls);
    std::vector<field_value> f = plus(faced(int32_t(112 + 4 * n)), {{1092, 2, n}});
    if (n == 61) f.push_back({1088, 2, 0x019F});  // finished, beside the fight's flags
    expect_effect(kWork, f);
    call(kBombard, kWork);
  }
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(count("func_80031518"), 15u);
  EXPECT_EQ(calls_of("func_80030934")[0].args[2], 50u);

  // A bomb frame with the count already past 60 finishes too.
  set_flags(0);
  poke8(kWork + 10, 1);
  poke16(kWork + 1092, 63);
  std::vector<port_test::expected_call> calls = lob;
  calls.push_back(box_test());
  expect_calls(calls);
  expect_bomb(kShell, false);
  expect_effect(kWork, plus(faced(112 + 4 * 62), {{1092, 2, 64}, {1088, 2, 0x0001}}));
  call(kBombard, kWork);
  EXPECT_EQ(counter(), 64);
  EXPECT_EQ(count("func_80031518"), 16u);
  EXPECT_EQ(flags(), 0x0001u);

  // One bomb: random 0 gives angle 0 and radius 128 (+z of the player).
  poke16(kWork + 1090, 0);
  put_svector(kPlayer + 20, 300, -40, 500);
  put_svector(kWork + 384, 0, -100, 0);
  expect_calls({{"func_80031518"},
                {"rcos", {0}},
                {"rsin", {0}},
                {"func_80030150", {kShell + 28, kShell + 20}},
                {"func_80030934", {kShell, kPlayer, 50, 0}},
                {"Sound_call2", {206, kWork + 20}}});
  expect_effect(kWork, {{196, 2, 300}, {198, 2, uint16_t(-40)}, {200, 2, 628}});
  expect_bomb(kShell);
  call(kBombLob, kWork);
  expect_svector(0x800B5274, 300, -40, 628);
  EXPECT_EQ(peek_s16(kShell + 22), -360);
}

}  // namespace st05_strider_plan_test
