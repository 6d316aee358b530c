// Stage 05's carriers on the move: driving, reversing, turns, start,
// brakes, waits and destruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st05/st05_fixture.h"

namespace st05_carrier_moves_test {

using namespace st05_fixture;

// ---- driving, reversing, turning and standing ------------------------------------------

// Driving: the subtype's variant; at the next waypoint a new direction
// hands over to the turn; a bump reverses (first variant) or stops near the
// player (third), not within the bump pause nor on the waypoint frame; the
// plain variant ignores bumps.
TEST_F(St05CarrierMoveTest, DrivingReactsToBumpsByItsVariant) {
  put_words(0x80131424, {kDriveBump, kDrivePlain, kDriveStop});
  // Route: waypoint 1 far ahead at x 5000 with exits 2 (east) and 3.
  waypoint(1, 5000, 0, {255, 2, 255, 255}, 0);
  waypoint(2, 9000, 0, {255, 255, 255, 1}, 0);
  struct bump_case {
    const char* what;
    uint32_t subtype, pause, distance;
    int32_t x;
    bool done, reversed;
    uint32_t speed;  // 8, or 8 + 2 below the subtype's cruising speed 10 or 12
  };
  const bump_case cases[] = {
      {"bump reverses", 0, 0, 0, 0, true, true, 8},
      {"bump in the pause", 0, 3, 0, 0, false, false, 8},
      {"bump on the waypoint frame", 0, 0, 0, 4900, false, false, 8},
      {"plain ignores", 1, 0, 0, 0, false, false, 10},
      {"stop near the player", 2, 0, 0x120000, 0, true, false, 10},
      {"stop, player far", 2, 0, 0x120001, 0, false, false, 10},
  };
  for (const bump_case& k : cases) {
    SCOPED_TRACE(k.what);
    moves.clear();
    poke8(c + 3, k.subtype);
    poke8(c + 9, 1);
    poke16(c + 10, 0x0100);  // past the set-up, which forgets a touch
    poke16(c + 776, 0x0100);
    poke16(c + 858, k.pause);
    poke32(c + 128, k.distance);
    poke16(c + 68, 8);
    poke8(c + 850, 1);
    poke8(c + 849, 9);
    poke32(c + 832, kRoute + 20);
    poke32(c + 836, kRoute);
    place(k.x, 0);
    touch = 1;
    // The touch test and the driving behaviour, which speeds up by the
    // speed change 2 below the cruising speed, moves by the speed and turns
    // by the answer 0; the touch's bit 4 stays unless the waypoint frame's
    // bump or stop variant forgets it.
    expect_calls({{"func_8003648C", {c + 812, c}}, {kDrive, {c}}});
    const bool reached = k.x == 4900;
    std::vector<field_value> effect{{9, 1, k.done ? 6u : 1u},
                                    {10, 1, k.done ? 0u : k.subtype},
                                    {11, 1, k.done ? 0u : 1u},
                                    {20, 2, uint32_t(k.x) + k.speed},
                                    {68, 2, k.speed},
                                    {776, 2, k.done ? 0x130u : reached ? 0x100u : 0x110u},
                                    {858, 2, k.pause ? k.pause - 1 : 0}};
    if (reached) {
      // Exit 1 to waypoint 2, the direction kept.
      effect = with(with(effect, leg(kRoute + 40, kRoute + 20, 9000, 0, 1, 1)), {{856, 2, 0}});
    } else if (k.reversed) {
      // Back to waypoint 0, the direction turned round.
      effect = with(effect, leg(kRoute, kRoute + 20, 0, 0, 1, 3));
    } else {
      effect.insert(effect.end(), {{832, 4, kRoute + 20}, {836, 4, kRoute}, {849, 1, 9},
                                   {850, 1, 1}});
    }
    expect_effect(c, effect);
    call(kAct, c);
    EXPECT_EQ(peek8(c + 10), k.done ? 0u : k.subtype);
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(peek8(c + 9), k.done ? 6u : 1u);  // the test's table: braking after driving
    EXPECT_EQ(peek16(c + 776) & 0x20, k.done ? 0x20u : 0u);
    EXPECT_EQ(peek32(c + 832), k.reversed ? kRoute : (k.x == 4900 ? kRoute + 40 : kRoute + 20));
  }
}

// The first frame of driving: the hit volume's owner half cleared, half the
// subtype's acceleration, forward again; the bump and stop variants reset
// the hit record, the bump variant also forgets a touch; then it drives on
// in the same frame. Past step 1 a variant does nothing.
TEST_F(St05CarrierMoveTest, DrivingSetsItselfUpOnItsFirstFrame) {
  const struct {
    uint32_t entry, subtype;
    int32_t accel;
    uint32_t flags_after;
    bool resets;
  } cases[] = {{kDriveBump, 0, 1, 0x0020, true},
               {kDrivePlain, 1, 2, 0x0030, false},
               {kDriveStop, 2, 3, 0x0030, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.subtype);
    import_calls.clear();
    moves.clear();
    poke8(c + 3, k.subtype);
    poke8(c + 11, 0);
    poke32(c + 784, 0x12345678);  // the owner's low half, then the countdown
    poke16(c + 776, 0x0130);
    poke16(c + 68, 0);
    poke16(c + 76, 99);
    poke16(c + 858, 0);
    poke32(c + 128, 0xFFFFFFFF);
    poke32(c + 832, kRoute + 20);
    place(-5000, 0);
    poke16(c + 86, 0x1010);  // 16 with a stray high bit
    turn = 0xFFE0;           // 32 to the right
    std::vector<port_test::expected_call> calls;
    if (k.resets) calls.push_back({"func_80036470", {c + 812}});
    calls.push_back({"func_80031BEC", {c + 20, c + 840, 0x1010u, 2048u}});
    calls.push_back({"func_8002FEA4", {c, uint32_t(k.accel), 0u, 0u}});
    expect_calls(calls);
    expect_effect(c, {{11, 1, 1},
                      {20, 2, uint32_t(-5000 + k.accel) & 0xFFFF},
                      {68, 2, uint32_t(k.accel)},
                      {76, 2, uint32_t(k.accel)},
                      {86, 2, 0xFF0},
                      {776, 2, k.flags_after},
                      {784, 2, 0}});
    call(k.entry, c);
    EXPECT_EQ(peek8(c + 11), 1u);
    const std::vector<port_test::import_call> aims = calls_of("func_80031BEC");
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0].args[0], c + 20);
    EXPECT_EQ(aims[0].args[1], c + 840);
    EXPECT_EQ(aims[0].args[2], 0x1010u);
    EXPECT_EQ(peek16(c + 86), 0xFF0u) << "16 - 32, wrapped to 12 bits";
    EXPECT_EQ(peek32(c + 784), 0x12340000u);
    EXPECT_EQ(peek_s16(c + 76), k.accel);
    EXPECT_EQ(peek16(c + 776), k.flags_after);
    EXPECT_EQ(args_of("func_80036470"),
              k.resets ? std::vector<uint32_t>{c + 812} : std::vector<uint32_t>{});
    EXPECT_EQ(moves, std::vector<int32_t>{k.accel}) << "driving on in the same frame";
    EXPECT_EQ(peek_s16(c + 68), k.accel);
  }
  moves.clear();
  import_calls.clear();
  poke8(c + 11, 2);
  poke16(c + 68, 5);
  expect_calls({});
  expect_effect(c, {});
  call(kDrivePlain, c);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(peek16(c + 68), 5u);
  EXPECT_TRUE(import_calls.empty());
}

// Reaching the next waypoint: a pick that keeps the direction drives
// through at speed; a new direction hands over to the turn with the
// gunner's busy bit; the speed rises to the cruising speed.
TEST_F(St05CarrierMoveTest, AWaypointWithANewDirectionHandsOverToTheTurn) {
  put_words(0x80131424, {kDrivePlain, kDrivePlain, kDrivePlain});
  waypoint(1, 100, 0, {255, 2, 3, 255}, 0);  // east to 2, south to 3
  struct reach_case {
    uint32_t random, direction, behaviour, next;
  };
  const reach_case cases[] = {{0, 1, 1, 2}, {1, 2, 3, 3}};
  for (const reach_case& k : cases) {
    poke8(c + 3, 0);
    poke8(c + 9, 1);
    poke16(c + 10, 0x0100);  // step +11 = 1
    poke16(c + 776, 0);
    poke16(c + 68, 7);
    poke16(c + 76, 4);
    poke8(c + 850, 1);
    poke8(c + 849, 9);
    poke16(c + 778, k.random);
    poke8(gunner(0) + 14, 0);
    poke32(c + 832, kRoute + 20);
    place(0, 0);
    to_player = 0;
    // Reached: the exit by the random bits; the speed 7 + 4 and the move.
    expect_calls({{"func_8003648C", {c + 812, c}}, {kDrive, {c}}});
    expect_effect(c, with(leg(kRoute + 20 * k.next, kRoute + 20, 100 * k.next,
                              uint32_t(-50 * int32_t(k.next)) & 0xFFFF, 1, k.direction),
                          {{9, 1, k.behaviour},
                           {10, 1, 0},
                           {11, 1, k.behaviour == 3 ? 0u : 1u},
                           {20, 2, 11},
                           {68, 2, 11},
                           {776, 2, 0},
                           {856, 2, 0}}));
    expect_effect(gunner(0), {{14, 1, k.behaviour == 3 ? 4u : 0u}});
    call(kAct, c);
    EXPECT_EQ(peek8(c + 850), k.direction);
    EXPECT_EQ(peek8(c + 9), k.behaviour);
    EXPECT_EQ(peek32(c + 832), kRoute + 20 * k.next);
    EXPECT_EQ(peek32(c + 836), kRoute + 20);
    EXPECT_EQ(peek8(c + 849), 1u);
    EXPECT_EQ(peek8(gunner(0) + 14), k.behaviour == 3 ? 4u : 0u);
    EXPECT_EQ(peek16(c + 68), 11u);  // 7 + 4, below the cruising speed 8
  }
}

// The next waypoint comes from the carrier's own subtype's route.
TEST_F(St05CarrierMoveTest, TheNextWaypointIsOnTheSubtypesOwnRoute) {
  put_words(0x80131424, {kDrivePlain, kDrivePlain, kDrivePlain});
  put_words(kRoutes, {0x80170000, 0x80170400, kRoute});
  waypoint(1, 100, 0, {255, 2, 3, 255}, 0);  // east to 2, south to 3
  poke8(c + 3, 2);
  poke8(c + 9, 1);
  poke16(c + 10, 0x0100);
  poke16(c + 776, 0);
  poke8(c + 850, 1);
  poke8(c + 849, 9);
  poke16(c + 778, 0);
  poke32(c + 832, kRoute + 20);
  place(0, 0);
  to_player = 0;
  // Exit 1 of the third route's waypoint 1, waypoint 2 of that route; the
  // speed 8 + 2 below the cruising speed 12.
  expect_calls({{"func_8003648C", {c + 812, c}}, {kDrive, {c}}});
  expect_effect(c, with(leg(kRoute + 40, kRoute + 20, 200, uint32_t(-100) & 0xFFFF, 1, 1),
                        {{9, 1, 1}, {10, 1, 2}, {11, 1, 1}, {20, 2, 10}, {68, 2, 10}, {856, 2, 0}}));
  call(kAct, c);
  EXPECT_EQ(peek32(c + 836), kRoute + 20);
  EXPECT_EQ(peek32(c + 832), kRoute + 40);
}

// Reversing at a junction with a side road and the straight road: the
// carrier backs on past the waypoint, stops one reach radius beyond it for
// 10 frames, turns the route around, blocks the exit behind it for one
// pick, starts, and ignores bumps for 120 frames. Both entries agree.
TEST_F(St05CarrierMoveTest, ReversingBacksPastAJunctionStopsAndStartsAgain) {
  for (uint32_t entry : {kBackRun, kBackRun2}) {
    SCOPED_TRACE(entry);
    put_words(0x80131430, {entry, entry, entry});
    waypoint(0, 3000, 0, {255, 255, 255, 1}, 0);
    waypoint(1, 1000, 0, {255, 0, 3, 2}, 0);  // straight on (west) to 2, side road south
    waypoint(2, -3000, 0, {255, 1, 255, 255}, 0);
    poke8(c + 3, 0);
    poke8(c + 9, 2);
    poke16(c + 10, 0);
    poke16(c + 776, 0x0020);
    poke16(c + 68, 8);
    poke8(c + 850, 3);
    poke8(c + 849, 0);
    poke16(c + 856, 0);
    poke32(c + 832, kRoute + 20);
    poke32(c + 836, kRoute);
    place(1000 + 900, 0);  // within reach of waypoint 1 (moves go along +x)
    poke16(c + 858, 0);    // no pause left from the entry before
    moves.clear();
    // The set-up (backward, half the acceleration), then reached: the side
    // road south lets it keep the direction west past waypoint 1 toward 2.
    const port_test::expected_call touch_test{"func_8003648C", {c + 812, c}};
    const port_test::expected_call backing{0x8011472Cu, {c}};
    expect_calls({touch_test, backing});
    expect_effect(
        c, with(leg(kRoute + 40, kRoute + 20, uint32_t(-3000) & 0xFFFF, 0, 1, 3),
                {{10, 1, 0}, {11, 1, 3}, {20, 2, 1892}, {76, 2, 1}, {776, 2, 0x120}, {851, 1, 3}}));
    call(kAct, c);  // reached: side road, keeps the direction, backs on
    EXPECT_EQ(peek8(c + 11), 3u);
    EXPECT_EQ(peek32(c + 836), kRoute + 20);
    EXPECT_EQ(peek32(c + 832), kRoute + 40);
    EXPECT_EQ(peek8(c + 850), 3u);
    EXPECT_EQ(peek16(c + 776) & 0x100, 0x100u);
    EXPECT_LT(moves.back(), 0);
    // Out past the reach radius: the stop.
    place(1000 - 1500, 0);
    expect_calls({touch_test, backing});
    expect_effect(c, {{11, 1, 4}, {68, 2, 0}, {172, 1, 6}, {780, 2, 9}});
    call(kAct, c);
    EXPECT_EQ(peek8(c + 11), 4u);
    EXPECT_EQ(peek8(c + 172), 6u);
    EXPECT_EQ(peek16(c + 68), 0u);
    int frames = 0;
    while (peek8(c + 9) == 2 && frames < 20) {
      // Stopped for 10 frames; then the start, the route turned round, the
      // exit it now drives to blocked for one pick, the bump pause.
      expect_calls({touch_test, backing});
      if (frames == 9) {
        expect_effect(c, with(leg(kRoute + 20, kRoute + 40, 1000, 0, 2, 1), {{9, 1, 5},
                                                                             {10, 2, 0},
                                                                             {776, 2, 0x100},
                                                                             {780, 2, 0xFFFF},
                                                                             {856, 2, 0x4000},
                                                                             {858, 2, 119}}));
      } else {
        expect_effect(c, {{780, 2, uint32_t(8 - frames)}});
      }
      call(kAct, c);
      ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(peek8(c + 9), 5u);
    EXPECT_EQ(peek16(c + 776) & 0x60, 0u);
    EXPECT_EQ(peek32(c + 832), kRoute + 20);  // heading back to the junction
    EXPECT_EQ(peek8(c + 850), 1u);
    EXPECT_EQ(peek16(c + 858), 119u);  // 120, less the state's count of this frame
    EXPECT_EQ(peek16(c + 856), 0x8000u >> 1);  // the way it now drives, for one pick
  }
}

// At a waypoint where the pick changes the direction and no side road
// exists, reversing hands over to the reversing turn, which then finds the
// exit behind it and backs past the waypoint.
TEST_F(St05CarrierMoveTest, ANewDirectionWhileReversingTurnsAndBacksOn) {
  put_words(0x80131430, {kBackRun, kBackRun, kBackRun});
  waypoint(1, 1000, 0, {5, 0, 3, 255}, 0);  // no straight road west; the pick avoids 0
  waypoint(3, 1000, -4000, {1, 255, 255, 255}, 0);
  poke8(c + 9, 2);
  poke16(c + 10, 0x0200);
  poke16(c + 776, 0x0120);
  poke16(c + 68, 4);  // half the cruising speed 8, from the start
  poke8(c + 850, 3);
  poke8(c + 849, 0);
  poke32(c + 832, kRoute + 20);
  poke32(c + 836, kRoute);
  place(1100, 0);
  // No straight road: the pick (exit 0 toward the player avoided) takes
  // exit 2 south, a new direction: the reversing turn, the gunner busy;
  // backing on at 4 + 2.
  expect_calls({{"func_8003648C", {c + 812, c}}, {0x8011472Cu, {c}}});
  expect_effect(
      c, with(leg(kRoute + 60, kRoute + 20, 1000, uint32_t(-4000) & 0xFFFF, 1, 2),
              {{9, 1, 4}, {10, 2, 0}, {20, 2, 1094}, {68, 2, 6}, {776, 2, 0x160}, {851, 1, 3},
               {856, 2, 0}}));
  expect_effect(gunner(0), {{14, 1, 4}});
  call(kAct, c);
  EXPECT_EQ(peek8(c + 9), 4u);
  EXPECT_EQ(peek16(c + 776) & 0x40, 0x40u);
  EXPECT_EQ(peek8(c + 850), 2u);
  EXPECT_EQ(peek8(c + 851), 3u);
  EXPECT_EQ(peek8(gunner(0) + 14), 4u);
  // After the turn (behaviour 2 again): exit 0 behind (direction 2) exists.
  poke8(c + 9, 2);
  poke16(c + 10, 0);
  // The set-up finds exit 0 behind it: away from waypoint 1, the exit
  // opposite the old direction blocked; the speed 6 + 1 backward.
  expect_calls({{"func_8003648C", {c + 812, c}}, {0x8011472Cu, {c}}});
  expect_effect(c, {{10, 1, 0},
                    {11, 1, 3},
                    {20, 2, 1087},
                    {68, 2, 7},
                    {76, 2, 1},
                    {776, 2, 0x160},
                    {856, 2, 0x4000}});
  call(kAct, c);
  EXPECT_EQ(peek8(c + 11), 3u);
  EXPECT_EQ(peek16(c + 856), 0x8000u >> 1);  // the exit opposite the old direction 3
}

// Setting out backward with the reversing-turn bit: with no exit behind the
// direction it drives (south, exit 2, for a carrier driving north) the bit
// clears and it backs toward the next waypoint, its rear (heading turned
// half round, in 12 bits) aimed at the target, by the routine of its own
// subtype.
TEST_F(St05CarrierMoveTest, ReversingWithNoExitBehindAimsItsRearAtTheTarget) {
  put_words(0x80131424, {0, 0, 0});
  put_words(0x80131430, {0, 0, kBackRun});  // only the third subtype's entry
  waypoint(1, 1000, 0, {255, 0, 255, 255}, 0);  // exit 1 only; the bytes before exit 0 are no exits
  waypoint(2, -3000, 0, {255, 255, 255, 255}, 0);
  std::vector<port_test::import_call> aims;
  answer_import("func_80031BEC", [&aims](const port_test::import_call& call) {
    aims.push_back(call);
    return 0xFFF0u;  // 16 to the right
  });
  poke8(c + 3, 2);
  poke8(c + 9, 2);
  poke16(c + 10, 0);
  poke16(c + 776, 0x0040);
  poke16(c + 68, 8);
  poke8(c + 850, 0);
  poke8(c + 851, 3);
  poke16(c + 856, 0);
  poke16(c + 86, 0x1008);  // 8 with a stray high bit
  poke32(c + 836, kRoute + 20);
  poke32(c + 832, kRoute + 40);
  place(2500, 300);  // far from waypoint 2
  expect_calls({{"func_8003648C", {c + 812, c}}, {0x8011472Cu, {c}}});
  expect_effect(c, {{10, 1, 2},
                    {11, 1, 2},
                    {20, 2, 2500 - 11},
                    {68, 2, 11},
                    {76, 2, 3},
                    {86, 2, 0xFF8},
                    {776, 2, 0x100}});
  call(kAct, c);
  EXPECT_EQ(peek8(c + 11), 2u);
  EXPECT_EQ(peek16(c + 776) & 0x40, 0u);
  EXPECT_EQ(peek16(c + 776) & 0x100, 0x100u);  // backward
  EXPECT_EQ(peek16(c + 856), 0u);            // no exit blocked
  ASSERT_EQ(aims.size(), 1u);
  EXPECT_EQ(aims[0].args[0], c + 20);
  EXPECT_EQ(aims[0].args[1], c + 840);
  EXPECT_EQ(aims[0].args[2], 0x808u);
  EXPECT_EQ(aims[0].args[3], 2048u);
  EXPECT_EQ(peek16(c + 86), 0xFF8u);  // 8 - 16, wrapped to 12 bits
}

// The turns: straight on until inside the current waypoint's box (slowing
// toward half the first subtype's cruising speed), then turning until the
// target is ahead; already inside on entry, the turn starts at once.
TEST_F(St05CarrierMoveTest, TheTurnWaitsForTheBoxThenFacesTheTarget) {
  waypoint(0, 0, 0, {255, 255, 255, 255}, 0);
  poke16(kRoute + 8, 200);
  poke16(kRoute + 10, 100);
  poke32(c + 836, kRoute);
  struct turn_case {
    uint32_t entry;
    int32_t x;
    uint32_t turn_answer;
    uint32_t step, heading, flags;
    int32_t move;
  };
  const turn_case cases[] = {
      {kTurn, -150, 0, 1, 0x100, 0x000, 6},       // outside: slows 8 -> 6 (half of 8 is 4)
      {kTurn, 99, 16, 2, 0x110, 0x000, 8},        // inside at once: turns
      {kTurn, -100, 0, 2, 0x100, 0x001, 8},       // the box's edge is inside; facing: done
      {kBackTurn, 99, 0, 2, 0x100, 0x101, -8},    // backward, facing: done
      {kTurn, 100, 0, 1, 0x100, 0x000, 6},        // the far edge is outside
  };
  for (const turn_case& k : cases) {
    moves.clear();
    poke8(c + 3, 2);  // its own cruising speed 12 is not the one it slows to
    poke16(c + 10, 0);
    poke16(c + 776, 0);
    poke16(c + 68, 8);
    poke16(c + 76, 2);
    poke16(c + 86, 0x100);
    poke8(gunner(0) + 14, 0x04);
    place(k.x, 0);
    turn = k.turn_answer;
    // Set-up: +784 cleared, the direction; then straight on slowing, or the
    // turn (by the turn step +102, 0x10 here) toward the target.
    std::vector<port_test::expected_call> calls;
    if (k.step == 2)
      calls.push_back({"func_80031BEC",
                       {c + 20, c + 840, k.entry == kBackTurn ? 0x900u : 0x100u, 0x10u}});
    calls.push_back({"func_8002FEA4", {c, uint32_t(k.move), 0u, 0u}});
    expect_calls(calls);
    expect_effect(c, {{10, 1, k.step},
                      {20, 2, uint32_t(k.x + k.move) & 0xFFFF},
                      {68, 2, uint32_t(k.move < 0 ? -k.move : k.move)},
                      {86, 2, k.heading},
                      {776, 2, k.flags},
                      {784, 2, 0}});
    expect_effect(gunner(0), {{14, 1, (k.flags & 1) ? 0u : 4u}});
    call(k.entry, c);
    EXPECT_EQ(peek8(c + 10), k.step) << k.x;
    EXPECT_EQ(peek16(c + 86), k.heading) << k.x;
    EXPECT_EQ(peek16(c + 776), k.flags) << k.x;
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], k.move) << k.x;
    EXPECT_EQ(peek8(gunner(0) + 14), (k.flags & 1) ? 0u : 4u);
    if (k.step == 2) {
      // Turning: the front (the rear when backing) aimed at the target.
      const std::vector<port_test::import_call> aims = calls_of("func_80031BEC");
      ASSERT_FALSE(aims.empty());
      EXPECT_EQ(aims.back().args[0], c + 20);
      EXPECT_EQ(aims.back().args[1], c + 840);
      EXPECT_EQ(aims.back().args[2], k.entry == kBackTurn ? 0x900u : 0x100u);
    }
  }
}

// The start sets half the cruising speed and finishes after 5 frames; a
// brake at or below half the cruising speed stops at once and finishes 10
// frames later.
TEST_F(St05CarrierMoveTest, StartAndBrakeRunTheirFrames) {
  poke8(c + 3, 1);  // cruising speed 10
  poke16(c + 10, 0);
  poke16(c + 776, 0x100);
  expect_calls({});
  expect_effect(c, {{10, 1, 1}, {68, 2, 5}, {172, 1, 3}, {776, 2, 0}, {780, 2, 4}, {784, 2, 0}});
  call(kStart, c);
  EXPECT_EQ(peek16(c + 68), 5u);
  EXPECT_EQ(peek16(c + 776) & 0x100, 0u) << "forward again";
  EXPECT_EQ(peek8(c + 172), 3u);
  int frames = 1;
  while (!(peek16(c + 776) & 1) && frames < 20) {
    // The timer from 4 down; below 0 animation 4 and done.
    const uint32_t timer = uint32_t(4 - frames) & 0xFFFF;
    expect_calls({});
    if (frames == 5)
      expect_effect(c, {{172, 1, 4}, {776, 2, 1}, {780, 2, timer}});
    else
      expect_effect(c, {{780, 2, timer}});
    call(kStart, c);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(peek8(c + 172), 4u);
  EXPECT_TRUE(moves.empty());

  poke16(c + 10, 0);
  poke16(c + 776, 0);
  poke16(c + 68, 5);
  frames = 0;
  while (!(peek16(c + 776) & 1) && frames < 30) {
    // At half the cruising speed already: stopped at once, 9 down to -1.
    expect_calls({});
    if (frames == 0)
      expect_effect(c, {{10, 1, 2}, {68, 2, 0}, {172, 1, 6}, {776, 2, 0}, {780, 2, 9},
                        {784, 2, 0}});
    else if (frames == 10)
      expect_effect(c, {{776, 2, 1}, {780, 2, 0xFFFF}});
    else
      expect_effect(c, {{780, 2, uint32_t(9 - frames)}});
    call(kBrake, c);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(peek8(c + 172), 6u);
  EXPECT_EQ(peek16(c + 68), 0u);
  EXPECT_TRUE(moves.empty());
}

// Both brakes: the set-up frame asks for animation 5, clears the hit
// volume and sets (backward) or clears (forward) flag bit 8, then brakes by
// +76 a frame, moving by the speed or its negation, until the speed is at
// most half the cruising speed; then animation 6, speed 0 and ten frames
// stopped before flag bit 0.
TEST_F(St05CarrierMoveTest, EachBrakeStopsInItsOwnDirection) {
  struct brake_row {
    const char* name;
    uint32_t entry;
    uint32_t flags_before, bit8_after;
    int32_t sign;
  };
  const brake_row rows[] = {{"forward", kBrake, 0x0100, 0, 1},
                            {"backward", 0x80114CA0, 0x0000, 0x100, -1}};
  for (const brake_row& r : rows) {
    SCOPED_TRACE(r.name);
    place(300, -700);
    poke8(c + 3, 1);  // cruising speed 10
    poke16(c + 10, 0);
    poke16(c + 776, r.flags_before);
    poke16(c + 68, 9);
    poke16(c + 76, 2);
    poke32(c + 784, 0x5A5A5A5A);
    poke8(c + 172, 0x33);
    moves.clear();
    import_calls.clear();
    expect_calls({{"func_8002FEA4", {c, uint32_t(r.sign * 7), 0u, 0u}}});
    expect_effect(c, {{10, 1, 1},
                      {20, 2, uint32_t(300 + r.sign * 7)},
                      {68, 2, 7},
                      {172, 1, 5},
                      {776, 2, r.bit8_after},
                      {784, 2, 0}});
    call(r.entry, c);
    EXPECT_EQ(peek8(c + 172), 5u);
    EXPECT_EQ(peek8(c + 10), 1u);
    EXPECT_EQ(peek16(c + 784), 0u);
    EXPECT_EQ(peek16(c + 786), 0x5A5Au) << "the countdown beside it stays";
    EXPECT_EQ(peek16(c + 776), r.bit8_after);
    EXPECT_EQ(peek16(c + 68), 7u);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    const port_test::import_call move = calls_of("func_8002FEA4")[0];
    EXPECT_EQ((std::vector<uint32_t>{move.args[0], move.args[1], move.args[2], move.args[3]}),
              (std::vector<uint32_t>{c, uint32_t(r.sign * 7), 0, 0}));
    expect_calls({{"func_8002FEA4", {c, uint32_t(r.sign * 5), 0u, 0u}}});
    expect_effect(c, {{20, 2, uint32_t(300 + r.sign * 12)}, {68, 2, 5}});
    call(r.entry, c);
    EXPECT_EQ(moves, (std::vector<int32_t>{r.sign * 7, r.sign * 5}));
    expect_calls({});
    expect_effect(c, {{10, 1, 2}, {68, 2, 0}, {172, 1, 6}, {780, 2, 9}});
    call(r.entry, c);  // 5 is half of 10: stopped
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(peek8(c + 172), 6u);
    EXPECT_EQ(peek8(c + 10), 2u);
    EXPECT_EQ(peek16(c + 68), 0u);
    int frames = 0;
    while (!(peek16(c + 776) & 1) && frames < 30) {
      expect_calls({});
      if (frames == 9)
        expect_effect(c, {{776, 2, r.bit8_after | 1}, {780, 2, 0xFFFF}});
      else
        expect_effect(c, {{780, 2, uint32_t(8 - frames)}});
      call(r.entry, c);
      ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(peek16(c + 776), r.bit8_after | 1);
    EXPECT_EQ(moves.size(), 2u);
  }
}

// Idling lasts 61 frames; the wait for the player keeps the gunner alert
// until the player is far; the wait for a pass ends when the gunner's part
// ends or its carrier is gone.
TEST_F(St05CarrierMoveTest, TheWaitsEndOnTheirConditions) {
  poke16(c + 10, 0);
  poke16(c + 776, 0x010E);  // after backing: bit 8 still set
  int frames = 0;
  while (!(peek16(c + 776) & 1) && frames < 100) {
    // Animation 0, standing, forward, the timer from 59 down; below 0 done.
    expect_calls({});
    if (frames == 0)
      expect_effect(c, {{10, 1, 1}, {68, 2, 0}, {172, 1, 0}, {776, 2, 0x000E}, {780, 2, 59},
                        {784, 2, 0}});
    else if (frames == 60)
      expect_effect(c, {{776, 2, 0x000F}, {780, 2, 0xFFFF}});
    else
      expect_effect(c, {{780, 2, uint32_t(59 - frames)}});
    call(kIdle, c);
    ++frames;
  }
  EXPECT_EQ(frames, 61);

  poke16(c + 10, 0);
  poke16(c + 776, 0);
  poke32(c + 128, 0x120000);
  poke8(gunner(0) + 14, 0x80);
  for (uint32_t n = 1; n <= 300; ++n) {
    // 11 frames from 10 (the first counts at once), 120 from 119, then
    // the wait for the player's distance.
    expect_calls({});
    if (n == 1) {
      expect_effect(c, {{10, 1, 1}, {68, 2, 0}, {172, 1, 6}, {776, 2, 0}, {780, 2, 9},
                        {784, 2, 0}});
      expect_effect(gunner(0), {{14, 1, 0x85}});
    } else if (n <= 10) {
      expect_effect(c, {{780, 2, 10 - n}});
    } else if (n == 11) {
      expect_effect(c, {{10, 1, 2}, {780, 2, 119}});
    } else if (n <= 130) {
      expect_effect(c, {{780, 2, 130 - n}});
    } else if (n == 131) {
      expect_effect(c, {{10, 1, 3}, {780, 2, 0xFFFF}});
    } else {
      expect_effect(c, {});
    }
    call(kWaitPlayer, c);
  }
  EXPECT_EQ(peek16(c + 776) & 1, 0u);
  EXPECT_EQ(peek8(gunner(0) + 14), 0x85u);
  poke32(c + 128, 0x120001);
  expect_calls({});
  expect_effect(c, {{776, 2, 1}});
  expect_effect(gunner(0), {{14, 1, 0x80}});
  call(kWaitPlayer, c);
  EXPECT_EQ(peek16(c + 776) & 1, 1u);
  EXPECT_EQ(peek8(gunner(0) + 14), 0x80u);

  for (uint32_t role : {0x00u, 0x42u}) {
    poke16(c + 10, 0);
    poke16(c + 776, 0);
    poke8(gunner(0) + 14, 0x02);
    for (uint32_t n = 1; n <= 20; ++n) {
      // 10 frames from 9 down, then the wait for the gunner's pass.
      expect_calls({});
      if (n == 1)
        expect_effect(c, {{10, 1, 1}, {68, 2, 0}, {172, 1, 6}, {776, 2, 0}, {780, 2, 9},
                          {784, 2, 0}});
      else if (n <= 10)
        expect_effect(c, {{780, 2, 10 - n}});
      else if (n == 11)
        expect_effect(c, {{10, 1, 2}, {780, 2, 0xFFFF}});
      else
        expect_effect(c, {});
      call(kWaitPass, c);
    }
    EXPECT_EQ(peek16(c + 776) & 1, 0u);
    poke8(gunner(0) + 14, role);
    expect_calls({});
    expect_effect(c, {{776, 2, 1}});
    call(kWaitPass, c);
    EXPECT_EQ(peek16(c + 776) & 1, 1u) << role;
  }
  // A gunner out of the pass already: done on the 11th frame, set-up included.
  poke16(c + 10, 0);
  poke16(c + 776, 0);
  poke8(gunner(0) + 14, 0x00);
  int pass_frames = 0;
  while (!(peek16(c + 776) & 1) && pass_frames < 30) {
    expect_calls({});
    if (pass_frames == 0)
      expect_effect(c, {{10, 1, 1}, {780, 2, 9}});
    else if (pass_frames == 10)
      expect_effect(c, {{10, 1, 2}, {776, 2, 1}, {780, 2, 0xFFFF}});
    else
      expect_effect(c, {{780, 2, uint32_t(9 - pass_frames)}});
    call(kWaitPass, c);
    ++pass_frames;
  }
  EXPECT_EQ(pass_frames, 11);
}

// A destroying hit starts the wreck in the same frame (animation 13, the
// gunner dying); 61 frames in, the effect (skipped without a free 72-byte
// work), the burst, the carrier out of play, released only without a route.
TEST_F(St05CarrierMoveTest, ADestroyedCarrierLeavesPlay) {
  struct wreck_case {
    uint32_t effect, flags;
    size_t releases;
  };
  const wreck_case cases[] = {{0x800A3B40, 0x000A, 0}, {0, 0x020A, 1}};
  for (const wreck_case& k : cases) {
    SCOPED_TRACE(k.flags);
    // The 72-byte slot after an earlier use, as the allocator hands it out
    // when it answers it.
    fill_pattern(0x800A3B40, 72);
    poke8(0x800A3B40 + 1, 128);
    if (k.effect) as_allocated(k.effect, false);
    const std::vector<uint8_t> slot = bytes(0x800A3B40, 72);
    effect = k.effect;
    const size_t released = calls_of("func_80031824").size();
    poke8(c + 0, 3);
    poke8(c + 9, 1);
    poke16(c + 14, 0x0404);
    poke16(c + 110, 10);
    poke16(c + 776, k.flags);
    poke32(c + 796, 0x08000010);
    put_words(c + 384, {0x00C80064, 0x0000012C});
    poke8(gunner(0) + 9, 1);
    poke8(gunner(0) + 14, 0);
    // The hit of 16 beats the life of 10: sound 162, behaviour 8 with the
    // damage handling off, the flash; the destroyed behaviour's set-up.
    expect_calls({{"func_8003648C", {c + 812, c}},
                  {"Sound_call2", {162u, c + 20}},
                  {kDestroyed, {c}}});
    expect_effect(c, {{9, 1, 8},
                      {10, 1, 1},
                      {11, 1, 0},
                      {110, 2, uint32_t(-6) & 0xFFFF},
                      {172, 1, 13},
                      {178, 2, 10},
                      {350, 2, 0x7FFF},
                      {776, 2, 0x000C | (k.flags & 0x200)},
                      {780, 2, 59},
                      {784, 2, 0}});
    expect_effect(gunner(0), {{9, 1, 2}, {10, 2, 0}, {14, 1, 0x40}, {15, 1, 3}});
    call(kActParked, c);
    EXPECT_EQ(peek8(c + 9), 8u);
    EXPECT_EQ(peek8(c + 172), 13u);
    EXPECT_EQ(peek8(gunner(0) + 9), 2u);
    EXPECT_EQ(peek8(gunner(0) + 14), 0x40u);
    int frames = 1;
    while (peek8(c + 0) != 0 && frames < 100) {
      expect_calls({{"func_8003648C", {c + 812, c}}, {kDestroyed, {c}}});
      if (frames == 60) {
        // Out of play: the effect on the root (when a work is free).
        expect_effect(c, {{0, 1, 0}, {14, 2, 0}, {780, 2, 0xFFFF}});
        if (k.effect)
          expect_effect(k.effect,
                        {{0, 1, 5}, {2, 2, 0x4280}, {56, 4, 0x00C80064}, {60, 4, 0x0000012C}});
      } else {
        expect_effect(c, {{780, 2, uint32_t(59 - frames)}});
      }
      call(kActParked, c);
      ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(peek16(c + 14), 0u);
    EXPECT_EQ(calls_of("func_80047148").size(), k.releases + 1u);
    EXPECT_EQ(calls_of("func_80047148").back().args[0], c);
    EXPECT_EQ(calls_of("func_80047148").back().args[1], c + 20);  // the burst at its position
    EXPECT_EQ(calls_of("func_80031824").size() - released, k.releases);
    EXPECT_EQ(peek16(0x800A3B40 + 2), k.effect ? 0x4280u : uint32_t(slot[2] | slot[3] << 8));
    EXPECT_EQ(peek32(0x800A3B40 + 56),
              k.effect ? 0x00C80064u
                       : uint32_t(slot[56] | slot[57] << 8 | slot[58] << 16 | slot[59] << 24));
  }
}

}  // namespace st05_carrier_moves_test
