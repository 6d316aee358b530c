// Stage 03's cruiser: the route's start, speed window, arrival box and last
// point, the step's reset, the halt and the puffs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cruiser_test {

constexpr uint32_t kWork = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kArea = 0x8011CB18;  // the route target, puff place and last index
constexpr uint32_t kPuff = 0x800A3B40;  // 72-byte works
constexpr uint32_t kStep = 0x801106B8, kHalt = 0x80110788, kRoute = 0x801107FC;
constexpr uint32_t kBehaviours = 0x80117260;
constexpr uint32_t kPoints = 0x80117274, kPuffSets = 0x801172CC;
constexpr uint32_t kLastIndex = 0x8011CB28;
constexpr uint32_t kFrameByte = 0x1F800002;

class CruiserTest : public port_test::StageLibraryTest {
 protected:
  CruiserTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The route target, puff position and last index in the stage's work
    // area, and its copy of the cruiser's 16.16 place for the puffs.
    also_writes(kArea, 20);
    also_writes(0x8011CB08, 16);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002FEA4", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_works.empty()) return 0u;
      const uint32_t w = free_works.front();
      free_works.erase(free_works.begin());
      as_allocated(w, false);
      return w;
    });
    // The cruiser over what its slot held (the pattern), as its set-up
    // leaves it: flags 5, state 1 (behaviour, sub-state and +11 0), no
    // rotation but its heading 0x600 (parameter byte 3), its speeds clear,
    // the first route (+15 bit 0x40 clear), at height -140 with its home
    // there, its hit word and timer clear, its records and colour.
    poke8(kWork, 0x05);
    put_words(kWork + 8, {1, 0x00000003, 0});
    put_halves(kWork + 84, {0, 0x600, 0, 0});
    put_words(kWork + 68, {0, 0});
    poke32(kWork + 100, 0);
    put_words(kWork + 112, {0, 0});
    poke16(kWork + 22, uint16_t(-140));
    poke32(kWork + 120, 0x80117268);
    poke16(kWork + 110, 1024);
    poke32(kWork + 180, 0x00808080);
    put_words(kWork + 188, {0, 0});
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 172 + i, peek8(kWork + 20 + i));
    poke8(kFrameByte, 1);  // no puffs unless a test asks
    set_flag(4, false);
    // Route points 1..5 of the first route, 1..4 of the second.
    for (uint32_t n = 0; n < 12; ++n) put_words(kPoints + 8 * n, {0, 0});
  }
  void point(uint32_t base, uint32_t n, int16_t x, int16_t z, int16_t w, int16_t d) {
    put_words(base + 8 * n, {uint32_t(uint16_t(x)) | uint32_t(uint16_t(z)) << 16,
                             uint32_t(uint16_t(w)) | uint32_t(uint16_t(d)) << 16});
  }
  void at(int16_t x, int16_t z) {
    poke16(kWork + 20, uint16_t(x));
    poke16(kWork + 24, uint16_t(z));
  }
  int32_t speed() { return int16_t(peek16(kWork + 68)); }
  // The work area after a steering frame toward a point: the target minus
  // the place in x and z (the arrival test's), 0 between; and the last
  // index when the route starts. The area starts full of a pattern.
  void expect_area(int32_t dx, int32_t dz, int32_t last = -1) {
    std::vector<field_value> f{{0, 2, uint32_t(dx) & 0xFFFF}, {2, 2, 0}, {4, 2, uint32_t(dz) & 0xFFFF}};
    if (last >= 0) f.push_back({16, 1, uint32_t(last)});
    expect_effect(kArea, 20, f);
  }
  uint32_t index() { return peek16(kWork + 196); }
  int32_t turn = 0;
  std::vector<uint32_t> free_works;
};

struct start_case {
  const char* what;
  uint8_t bits15;
  int32_t speed_after;
  uint32_t last;
};

// The route's first frame: speed 576 (first route) or 0 (second), both then
// accelerate by 22 while more than 128 units from point 1.
TEST_F(CruiserTest, RouteStartsAndAcceleratesBy22) {
  const start_case cases[] = {{"first", 0x00, 598, 5}, {"second", 0x40, 22, 4}};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kWork + 10, 0);
    poke8(kWork + 15, c.bits15);
    point(kPoints + (c.bits15 ? 48 : 0), 1, 5000, 5000, 100, 100);
    at(-700, 900);
    // The start (its speed 576 or 0), the steer toward point 1 (no turn
    // here) and the move at that speed, then the speed up by 22 far from
    // the point; no puff in this frame.
    const uint32_t start = c.bits15 ? 0 : 576;
    fill_pattern(kArea, 20);
    expect_area(5700, 4100, int32_t(c.last));
    expect_calls({{"func_80031BEC", {kWork + 20, 0x8011CB18, 0x600, 32}},
                  {"func_8002FEA4", {kWork, start, 0, 0}}});
    expect_effect(kWork, {{10, 1, 1}, {192, 2, 30}, {0, 1, peek8(kWork) | 2u},
                          {68, 2, uint32_t(c.speed_after)}, {196, 2, 1}, {72, 2, 0}, {76, 2, 22},
                          {86, 2, 0x600}, {88, 2, 0}});
    call(kRoute, kWork);
    EXPECT_EQ(speed(), c.speed_after);
    EXPECT_EQ(peek8(kLastIndex), c.last);
    EXPECT_EQ(index(), 1u);
    EXPECT_EQ(peek16(kWork + 76), 22u);
    EXPECT_EQ(peek8(kWork) & 2u, 2u);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

struct speed_case {
  int16_t x;  // the point is at (1000, 600)
  int16_t before;
  int32_t after;
};

// Within 128 units (d below 16385) the speed falls by 22 down to 353;
// farther it rises by 22 up to 799.
TEST_F(CruiserTest, SpeedWindow) {
  const speed_case cases[] = {
      {1000 - 129, 500, 522}, {1000 - 128, 500, 478}, {0, 799, 821},
      {0, 800, 800},          {990, 353, 331},        {990, 352, 352},
  };
  point(kPoints, 1, 1000, 600, 2, 2);
  for (const speed_case& c : cases) {
    SCOPED_TRACE(c.x);
    poke8(kWork + 10, 1);
    poke16(kWork + 76, 22);
    poke8(kLastIndex, 5);
    poke16(kWork + 196, 1);
    poke16(kWork + 68, uint16_t(c.before));
    at(c.x, 600);
    // The steer toward point 1 (no turn) and the move at the frame's
    // starting speed; then the speed's change.
    expect_calls({{"func_80031BEC", {kWork + 20, 0x8011CB18, 0x600, 32}},
                  {"func_8002FEA4", {kWork, uint32_t(c.before), 0, 0}}});
    expect_effect(kWork, {{68, 2, uint32_t(c.after)}});
    fill_pattern(kArea, 20);
    poke8(kLastIndex, 5);
    expect_area(1000 - c.x, 0);
    call(kRoute, kWork);
    EXPECT_EQ(speed(), c.after);
  }
}

// The arrival box is half-open: with width 100, x from p.x - 50 to p.x + 49.
TEST_F(CruiserTest, ArrivalBoxIsHalfOpen) {
  point(kPoints, 2, 1000, 2000, 100, 60);
  const struct {
    int16_t x, z;
    bool inside;
  } cases[] = {{950, 2000, true}, {1049, 2000, true}, {1050, 2000, false}, {949, 2000, false},
               {1000, 1970, true}, {1000, 2030, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.z);
    poke8(kWork + 10, 1);
    poke8(kLastIndex, 5);
    poke16(kWork + 196, 2);
    at(c.x, c.z);
    // Standing (speed 0, below the window's floor): the steer and the move;
    // inside the box the index moves on.
    expect_calls(
        {{"func_80031BEC", {kWork + 20, 0x8011CB18, 0x600, 32}}, {"func_8002FEA4", {kWork, 0, 0, 0}}});
    expect_effect(kWork, {{196, 2, c.inside ? 3u : 2u}});
    fill_pattern(kArea, 20);
    poke8(kLastIndex, 5);
    expect_area(1000 - c.x, 2000 - c.z);
    call(kRoute, kWork);
    EXPECT_EQ(index(), c.inside ? 3u : 2u);
  }
}

// At the last point the cruiser stops, reports finished and still advances
// the index; its step puts it back to behaviour 0 in the same frame.
TEST_F(CruiserTest, LastPointStopsAndStepResets) {
  point(kPoints, 5, 300, 300, 40, 40);
  poke32(kBehaviours + 4 * 2, kRoute);
  poke8(kWork + 9, 2);
  poke8(kWork + 10, 1);
  poke8(kWork + 11, 7);
  poke8(kLastIndex, 5);
  poke16(kWork + 196, 5);
  poke16(kWork + 68, 400);
  poke16(kWork + 70, 5);
  poke16(kWork + 88, 100);
  poke16(kWork + 84, 9);
  turn = 8;
  at(300, 300);
  // The route (its own calls) steers by 8 and stops at the last point;
  // the step keeps the position as home and restarts behaviour 0.
  expect_calls({{"Sce_flag_test", {4}}, {kRoute, {kWork}}});
  expect_effect(kWork, {{0, 1, peek8(kWork) | (flag(4) ? 2u : 0u)}, {9, 1, 0}, {10, 2, 0},
                        {68, 4, 0}, {72, 2, 0}, {84, 2, 0}, {86, 2, 0x608}, {88, 2, 0}, {196, 2, 6},
                        {172, 2, 300}, {174, 2, peek16(kWork + 22)}, {176, 2, 300},
                        {178, 2, peek16(kWork + 26)}});
  call(kStep, kWork);
  EXPECT_EQ(index(), 6u);
  EXPECT_EQ(peek32(kWork + 68), 0u) << "forward and vertical speed";
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 188) & 1u, 0u);
}

// The halt stops the cruiser and reports finished after 30 frames.
TEST_F(CruiserTest, HaltReportsAfter30Frames) {
  poke32(kWork + 68, 0x00050100);
  poke16(kWork + 72, 7);
  // Stopped, sub-state 1, the timer 29.
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {68, 4, 0}, {72, 2, 0}, {192, 2, 29}});
  call(kHalt, kWork);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  int frames = 0;
  while ((peek16(kWork + 188) & 1) == 0 && frames < 100) {
    ++frames;
    // The timer counts down; below 0 the finished bit is set.
    expect_calls({});
    if (frames < 30)
      expect_effect(kWork, {{192, 2, uint32_t(29 - frames)}});
    else
      expect_effect(kWork, {{192, 2, uint16_t(29 - frames)}, {188, 2, 1}});
    call(kHalt, kWork);
  }
  EXPECT_EQ(frames, 30);
}

// Puffs: four per frame whose scratchpad byte has both low bits clear, by
// the offset set of +190; an empty pool stops them.
TEST_F(CruiserTest, PuffsOnClearFramesUntilThePoolIsEmpty) {
  poke8(kWork + 10, 2);  // puffs only
  // Off the origin on every axis, its 16.16 place a pattern.
  put_halves(kWork + 20, {120, -40, 560, 0x1234});
  fill_pattern(kWork + 28, 16);
  free_works = {kPuff, kPuff + 72, kPuff + 144, kPuff + 216};
  poke8(kFrameByte, 0x05);
  expect_calls({});
  expect_effect(kWork, {});
  call(kRoute, kWork);
  EXPECT_TRUE(calls_of("func_80031618").empty());

  poke8(kFrameByte, 0x04);
  poke16(kWork + 190, 0x0006);  // set 2
  put_words(kPuffSets + 64, {uint32_t(uint16_t(-30)) | 12u << 16, 0x0000FFF0});
  // Four puffs, each placed by its offset of set 2 from the cruiser's
  // position along its heading.
  const auto puff = [&](uint32_t k) {
    const uint32_t o = kPuffSets + 64 + 8 * k;
    return port_test::expected_call{
        "func_8002FFC4",
        {0x8011CB20, 0x8011CB08, uint32_t(peek_s16(kWork + 86)), uint32_t(peek_s16(o)),
         uint32_t(peek_s16(o + 2)), uint32_t(peek_s16(o + 4))}};
  };
  std::vector<port_test::expected_call> calls;
  for (uint32_t k = 0; k < 4; ++k) {
    calls.push_back({"func_80031618"});
    calls.push_back(puff(k));
  }
  expect_calls(calls);
  expect_effect(kWork, {});
  // Each puff as handed out, then alive, class 0x83 0x01, at the place the
  // offset gave (the stand-in leaves the cruiser's own in the area).
  const auto puff_fields = [] {
    return std::vector<field_value>{{0, 1, 1},  {2, 2, 387}, {4, 4, 0x00030000}, {8, 4, 0},
                                    {12, 4, 0}, {16, 4, 0},  {28, 2, 120},       {30, 2, 0xFFD8},
                                    {32, 2, 560}};
  };
  for (uint32_t k = 0; k < 4; ++k) expect_effect(kPuff + 72 * k, puff_fields());
  // The area's puff place: the cruiser's place; the copy of its 16.16
  // place.
  const auto expect_places = [&] {
    std::vector<field_value> copy;
    for (uint32_t i = 0; i < 16; ++i) copy.push_back({i, 1, peek8(kWork + 28 + i)});
    fill_pattern(kArea, 20);
    expect_effect(kArea, 20, {{8, 2, 120}, {10, 2, 0xFFD8}, {12, 2, 560}, {14, 2, 0x1234}});
    expect_effect(0x8011CB08, 16, copy);
  };
  expect_places();
  call(kRoute, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 4u);
  EXPECT_EQ(peek16(kPuff + 2), 387u);
  EXPECT_EQ(peek8(kPuff + 72), 1u);
  const port_test::import_call first = calls_of("func_8002FFC4")[0];
  EXPECT_EQ(first.args[0], 0x8011CB20u);
  EXPECT_EQ(first.args[1], 0x8011CB08u);
  EXPECT_EQ(int32_t(first.args[3]), -30);
  EXPECT_EQ(int32_t(first.args[4]), 12);
  EXPECT_EQ(int32_t(first.args[5]), -16);

  import_calls.clear();
  free_works = {kPuff};
  fill_pools_with_pattern();
  put_halves(kWork + 20, {120, -40, 560, 0x1234});
  poke8(kWork + 10, 2);
  poke16(kWork + 190, 0x0006);
  expect_calls({{"func_80031618"}, puff(0), {"func_80031618"}});
  expect_effect(kWork, {});
  expect_effect(kPuff, puff_fields());
  expect_places();
  call(kRoute, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u) << "stops at the first refusal";
  EXPECT_EQ(calls_of("func_8002FFC4").size(), 1u);
}

// The halt past its two sub-states does nothing.
TEST_F(CruiserTest, TheHaltPastItsSubStatesDoesNothing) {
  constexpr uint32_t kPoolWork = 0x8009CF88 + 268 * 3;
  expect_unchanged(kPoolWork, 268, [&] { poke8(kPoolWork + 10, 2); }, {},
                   [&] { call(kHalt, kPoolWork); });
}

}  // namespace cruiser_test
