// Stage 05's carriers: their state routines with the ball pass arranging,
// the damage handlers, the removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st05/st05_fixture.h"

namespace st05_carrier_states_test {

using namespace st05_fixture;

// The touch test of a carrier's hit record against the player.
port_test::expected_call touch_test(uint32_t c) { return {"func_8003648C", {c + 812, c}}; }
// The behaviour routine b of the test's behaviour table, by address.
port_test::expected_call behaviour_of(uint32_t b, uint32_t c) { return {kBehaviour + 16 * b, {c}}; }
port_test::expected_call sound(uint32_t id, uint32_t c) { return {"Sound_call2", {id, c + 20}}; }

// ---- states, passes and damage ------------------------------------------------------

// The pass arranging pairs the first pair of near gunners of which one
// holds the ball and neither is busy (its carrier turning or waiting,
// throwing, or its carrier destroyed): the holder passes, the other
// catches, both carriers wait, and the arranging locks.
TEST_F(St05CarrierStateTest, APassPairsOnlyAHolderWithAFreeNearGunner) {
  struct pass_case {
    const char* what;
    uint32_t holds;  // bit i: gunner i holds the ball
    uint32_t role0;  // gunner 0's +14
    int32_t x0;
    int pair;  // -1: none
  };
  const pass_case cases[] = {
      {"no ball", 0, 0, 40, -1},
      {"first pair", 2, 0, 40, 0},
      {"turning carrier", 2, 0x04, 40, 1},
      {"throwing", 2, 0x08, 40, 1},
      {"carrier destroyed", 2, 0x40, 40, 1},
      {"too far", 2, 0, 3040, 1},
      {"alert and facing do not block", 2, 0x11, 40, 0},
  };
  const uint32_t pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 3; ++i) {
      poke8(gunner(i) + 9, 1);
      poke8(gunner(i) + 13, 9);
      poke8(gunner(i) + 14, i == 0 ? c.role0 : 0);
      poke8(gunner(i) + 15, (c.holds >> i) & 1 ? 0x40 : 0);
      poke8(carrier(i) + 9, 1);
      poke16(gunner(i) + 10, 0x0303);
      poke16(carrier(i) + 10, 0x0303);
      poke16(gunner(i) + 24, 700);  // side by side off the origin: z does not part them
    }
    poke16(gunner(0) + 20, uint32_t(c.x0));
    put_words(kPassLock, {0});
    put_words(kPassCooldown, {0});
    put_words(kPassFrame, {0});
    // The four words of the pair under test are followed by other data.
    put_words(0x80137F58, {0x5A5A5A5A, 0xA5A5A5A5});
    // Carrier 0 in the pair waits for the pass in the same frame.
    const bool paired = c.pair == 0 || c.pair == 2;
    expect_effect(carrier(0), paired ? std::vector<field_value>{{9, 1, 10}, {10, 2, 0}}
                                     : std::vector<field_value>{});
    // The pair's gunners: the partner's index, paired (and passer for the
    // holder), pass or catch with the steps cleared; its other carrier
    // waits for the pass.
    for (uint32_t i = 0; i < 3; ++i) {
      const bool in = c.pair >= 0 && (pairs[c.pair][0] == i || pairs[c.pair][1] == i);
      std::vector<field_value> g, k;
      if (in) {
        const uint32_t partner = pairs[c.pair][0] == i ? pairs[c.pair][1] : pairs[c.pair][0];
        const bool holder = (c.holds >> i) & 1;
        g = {{9, 1, holder ? 8u : 7u},
             {10, 2, 0},
             {13, 1, partner},
             {14, 1, (i == 0 ? c.role0 : 0) | 2u | (holder ? 0x80u : 0u)}};
        k = {{9, 1, 10}, {10, 2, 0}};
      }
      expect_effect(gunner(i), g);
      if (i != 0) expect_effect(carrier(i), k);
    }
    // The frame byte taken, the three distances, the pair examined last
    // (the one chosen, or pair 2), and the lock when a pair was chosen.
    const uint32_t last = c.pair < 0 ? 2 : uint32_t(c.pair);
    expect_effect(kPassFrame, 20, {{0, 4, 1},
                                   {8, 4, distance(gunner(0), gunner(1))},
                                   {12, 4, distance(gunner(1), gunner(2))},
                                   {16, 4, distance(gunner(0), gunner(2))}});
    expect_effect(0x80137F48, 16, {{0, 4, gunner(pairs[last][0])},
                                   {4, 4, gunner(pairs[last][1])},
                                   {8, 4, carrier(pairs[last][0])},
                                   {12, 4, carrier(pairs[last][1])}});
    expect_effect(kPassLock, 4, {{0, 4, c.pair < 0 ? 0u : 1u}});
    expect_calls({touch_test(carrier(0)), behaviour_of(paired ? 10 : 1, carrier(0))});
    call(kAct, carrier(0));
    EXPECT_EQ(peek32(kPassLock), c.pair < 0 ? 0u : 1u);
    EXPECT_EQ(peek32(kPassFrame), 1u);
    EXPECT_EQ(peek32(kDistances + 4), 10000u);
    EXPECT_EQ(words(0x80137F58, 2), (std::vector<uint32_t>{0x5A5A5A5A, 0xA5A5A5A5}));
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const bool in = c.pair >= 0 && (pairs[c.pair][0] == i || pairs[c.pair][1] == i);
      if (!in) {
        EXPECT_EQ(peek8(gunner(i) + 9), 1u);
        EXPECT_EQ(peek8(carrier(i) + 9), i == 0 ? 0x1u : 1u);
        continue;
      }
      const uint32_t partner = pairs[c.pair][0] == i ? pairs[c.pair][1] : pairs[c.pair][0];
      const bool holder = (c.holds >> i) & 1;
      EXPECT_EQ(peek8(gunner(i) + 9), holder ? 8u : 7u);
      EXPECT_EQ(peek8(gunner(i) + 13), partner);
      EXPECT_EQ(peek8(gunner(i) + 14), (i == 0 ? c.role0 : 0) | 2u | (holder ? 0x80u : 0u));
      EXPECT_EQ(peek16(gunner(i) + 10), 0u);
      if (i != 0) {
        EXPECT_EQ(peek8(carrier(i) + 9), 10u);
        EXPECT_EQ(peek16(carrier(i) + 10), 0u);
      }
    }
  }
}

// A set lock stops the arranging (no distances, no countdown); a cooldown
// counts down once a frame, whichever carrier runs first.
TEST_F(St05CarrierStateTest, TheLockStopsTheArrangingAndTheCooldownCountsOncePerFrame) {
  poke8(gunner(1) + 15, 0x40);
  put_words(kDistances, {0xDEAD, 0xDEAD, 0xDEAD});
  put_words(kPassLock, {1});
  put_words(kPassCooldown, {5});
  expect_effect(carrier(0), {});
  expect_calls({touch_test(carrier(0)), behaviour_of(0, carrier(0))});
  call(kAct, carrier(0));
  EXPECT_EQ(words(kDistances, 3), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD}));
  EXPECT_EQ(peek32(kPassCooldown), 5u);
  EXPECT_EQ(peek32(kPassFrame), 0u);
  put_words(kPassLock, {0});
  expect_effect(carrier(0), {});
  // The cooldown counts down and the frame byte is taken; nothing else.
  expect_effect(kPassCooldown, 4, {{0, 4, 4}});
  expect_effect(kPassFrame, 20, {{0, 4, 1}});
  expect_calls({touch_test(carrier(0)), behaviour_of(0, carrier(0))});
  call(kAct, carrier(0));
  expect_effect(carrier(1), {});
  expect_effect(kPassCooldown, 4, {});
  expect_effect(kPassFrame, 20, {});
  expect_calls({touch_test(carrier(1)), behaviour_of(0, carrier(1))});
  call(kAct, carrier(1));
  EXPECT_EQ(peek32(kPassCooldown), 4u);
  EXPECT_EQ(peek32(kPassFrame), 1u);
  EXPECT_EQ(words(kDistances, 3), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD}));
  EXPECT_EQ(peek8(gunner(1) + 9), 0u);
}

// The choice after a finished behaviour of the route-following state, and
// of the parked states (always idle); the touch bit follows the test.
TEST_F(St05CarrierStateTest, AFinishedBehaviourLeadsToItsSuccessor) {
  put_words(kPassLock, {1});
  poke8(0x801317C8 + 2, 6);  // the third carrier brakes after driving
  struct next_case {
    uint32_t behaviour, flags, ahead, next, flags_after;
  };
  const next_case cases[] = {
      {1, 0x01, 0, 6, 0x00}, {3, 0x01, 0, 1, 0x00},     {4, 0x01, 0, 2, 0x00},
      {5, 0x21, 0, 2, 0x20}, {5, 0x01, 0, 1, 0x00},     {6, 0x01, 0, 5, 0x00},
      {7, 0x01, 0, 5, 0x00}, {9, 0x21, 1, 5, 0x20},     {9, 0x21, 0, 5, 0x00},
      {10, 0x01, 0, 5, 0x00}, {2, 0x01, 0, 0, 0x00},    {8, 0x01, 0, 0, 0x00},
      {1, 0x00, 0, 1, 0x00},
  };
  for (const next_case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    address_calls.clear();
    poke8(carrier(2) + 9, c.behaviour);
    poke16(carrier(2) + 10, 0x0202);
    poke16(carrier(2) + 776, c.flags);
    ahead = c.ahead;
    poke32(carrier(2) + 832, kRoute + 20);
    poke32(carrier(2) + 836, kRoute);
    poke8(carrier(2) + 849, 0);
    poke8(carrier(2) + 850, 0x05);
    poke16(carrier(2) + 86, 0x123);
    const uint32_t c2 = carrier(2);
    std::vector<port_test::expected_call> calls{touch_test(c2), behaviour_of(c.behaviour, c2)};
    std::vector<field_value> writes;
    if (c.flags & 1) {
      writes = {{9, 1, c.next}, {10, 2, 0}, {776, 2, c.flags_after}};
      // The cone test of the player against the carrier's heading.
      if (c.behaviour == 9)
        calls.push_back({"func_80031DCC", {c2 + 28, 0x123u, 1024u, 0x800B51CC}});
      // The route reversed: the next waypoint (1) becomes the last, the
      // target is the waypoint last reached (0 at the origin), the
      // travel direction turned (its other bits cleared).
      if (c.behaviour == 9 && c.ahead)
        writes.insert(writes.end(), {{832, 4, kRoute}, {836, 4, kRoute + 20}, {840, 2, 0},
                                     {842, 2, 0}, {844, 2, 0}, {849, 1, 1}, {850, 1, 0x03}});
    }
    expect_effect(c2, writes);
    expect_calls(calls);
    call(kAct, carrier(2));
    ASSERT_EQ(called(), std::vector<uint32_t>{kBehaviour + 16 * c.behaviour});
    EXPECT_EQ(peek8(carrier(2) + 9), c.next);
    EXPECT_EQ(peek16(carrier(2) + 776), c.flags_after);
    EXPECT_EQ(peek16(carrier(2) + 10), c.flags & 1 ? 0u : 0x0202u);
    // A wait for the player ended with the player ahead reverses the route.
    EXPECT_EQ(peek32(carrier(2) + 832), c.behaviour == 9 && c.ahead ? kRoute : kRoute + 20);
  }
  for (uint32_t entry : {kActParked, kActAlarm}) {
    poke8(carrier(2) + 9, 9);
    poke16(carrier(2) + 776, 0x0021);
    expect_effect(carrier(2), {{9, 1, 0}, {10, 2, 0}, {776, 2, 0x20}});
    expect_calls({touch_test(carrier(2)), behaviour_of(9, carrier(2))});
    call(entry, carrier(2));
    EXPECT_EQ(peek8(carrier(2) + 9), 0u);
    EXPECT_EQ(peek16(carrier(2) + 776), 0x0020u);
  }
  touch = 1;
  poke16(carrier(2) + 786, 3);
  poke16(carrier(2) + 858, 0);
  expect_effect(carrier(2), {{776, 2, 0x30}, {786, 2, 2}});
  expect_calls({touch_test(carrier(2)), behaviour_of(0, carrier(2))});
  call(kActParked, carrier(2));
  EXPECT_EQ(peek16(carrier(2) + 776), 0x0030u);
  EXPECT_EQ(peek16(carrier(2) + 786), 2u);
  EXPECT_EQ(peek16(carrier(2) + 858), 0u);
}

// The 16-bit handler: no damage bits, nothing; no kind, sound 163 only; a
// hit that leaves life sounds 160; a beaten carrier is destroyed with
// sound 162 unless its gunner passes the ball; a life already at 0 or
// below goes straight to that test.
TEST_F(St05CarrierStateTest, TheDamageHandlerHurtsFlashesAndDestroys) {
  struct damage_case {
    const char* what;
    uint32_t hit;
    int32_t life;
    uint32_t role;
    std::vector<uint32_t> sounds;
    int32_t life_after, before_after;
    uint32_t behaviour, flags, role_after, alerts, colour;
  };
  const damage_case cases[] = {
      {"no damage bits", 0x38000000, 100, 0, {}, 100, 55, 1, 0x0E, 0, 0, 0x1234},
      {"no kind", 0x00000010, 100, 0, {163}, 100, 55, 1, 0x0E, 0, 0, 0x1234},
      {"hurt", 0x08000010, 100, 0, {160}, 84, 100, 1, 0x0E, 0, 3, 0x7FFF},
      {"one hit point left", 0x08000010, 17, 0, {160}, 1, 17, 1, 0x0E, 0, 3, 0x7FFF},
      {"beaten", 0x10000010, 16, 0, {162}, 0, 16, 8, 0x0C, 0x40, 3, 0x7FFF},
      {"already beaten", 0x20000001, 0, 0, {162}, 0, 55, 8, 0x0C, 0x40, 3, 0x7FFF},
      {"passer", 0x08000010, 16, 0x82, {160}, 0, 16, 1, 0x0E, 0x82, 3, 0x7FFF},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.clear();
    poke32(carrier(0) + 796, c.hit);
    poke16(carrier(0) + 110, uint32_t(c.life));
    poke16(carrier(0) + 178, 55);
    poke8(carrier(0) + 9, 1);
    poke16(carrier(0) + 10, 0x0101);
    poke16(carrier(0) + 776, 0x0E);
    poke16(carrier(0) + 350, 0x1234);
    poke8(gunner(0) + 14, c.role);
    poke8(gunner(0) + 15, 0);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back(sound(id, carrier(0)));
    expect_calls(calls);
    expect_effect(carrier(0), {{9, 1, c.behaviour},
                               {10, 2, c.behaviour == 8 ? 0u : 0x0101u},
                               {110, 2, uint16_t(c.life_after)},
                               {178, 2, uint16_t(c.before_after)},
                               {350, 2, c.colour},
                               {776, 2, c.flags}});
    expect_effect(gunner(0), {{14, 1, c.role_after}, {15, 1, c.alerts}});
    EXPECT_EQ(call(kDamage, carrier(0)), 1u);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(int16_t(peek16(carrier(0) + 110)), c.life_after);
    EXPECT_EQ(int16_t(peek16(carrier(0) + 178)), c.before_after);
    EXPECT_EQ(peek8(carrier(0) + 9), c.behaviour);
    EXPECT_EQ(peek16(carrier(0) + 10), c.behaviour == 8 ? 0u : 0x0101u);
    EXPECT_EQ(peek16(carrier(0) + 776), c.flags);
    EXPECT_EQ(peek8(gunner(0) + 14), c.role_after);
    EXPECT_EQ(peek8(gunner(0) + 15), c.alerts);
    EXPECT_EQ(peek16(carrier(0) + 350), c.colour);
  }
}

// The alarm handler: a beaten alarm carrier raises flag 1541 and, once,
// the message with a short cooldown of the arranging; every alarm carrier,
// hit or not (one without a hit volume too), then starts driving with its
// gunner idle and a popup.
TEST_F(St05CarrierStateTest, TheAlarmSendsEveryAlarmCarrierDriving) {
  put_words(0x801317CC, {0x00332211});
  put_words(0x801317D0, {0xA0, 0xA1, 0xA2});
  put_words(kPassLock, {1});
  put_words(kPassCooldown, {77});
  // A carrier without a hit volume, no alarm yet: nothing happens.
  poke8(carrier(1) + 8, 5);
  poke16(carrier(1) + 776, 0x0006);
  const port_test::expected_call alarm{"Sce_flag_test", {1541u}};
  const auto popup = [](uint32_t c, uint32_t colour, uint32_t text) {
    return port_test::expected_call{"func_8005D620", {c, 0u, colour, 96u, text}};
  };
  expect_effect(carrier(1), {});
  expect_calls({alarm});
  call(kDamageAlarm, carrier(1));
  EXPECT_EQ(peek8(carrier(1) + 8), 5u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  // A hit that leaves life: sound 160 only.
  poke32(carrier(0) + 860, 32);
  poke32(carrier(0) + 796, 0x08000010);
  poke8(carrier(0) + 8, 6);
  expect_effect(carrier(0), {{350, 2, 0x7FFF}, {860, 4, 16}});
  expect_effect(gunner(0), {{15, 1, 3}});  // alert and flash
  expect_calls({sound(160, carrier(0)), alarm});
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(sounds, std::vector<uint32_t>{160});
  EXPECT_EQ(peek32(carrier(0) + 860), 16u);
  EXPECT_FALSE(flag(1541));
  // The beating hit: sound 162, the alarm, the message, the switch.
  sounds.clear();
  poke16(gunner(0) + 10, 0x0404);
  poke8(gunner(0) + 9, 6);
  expect_effect(carrier(0), {{8, 4, 0x00000501}, {350, 2, 0x7FFF}, {860, 4, 0}});
  expect_effect(gunner(0), {{9, 1, 0}, {10, 2, 0}, {15, 1, 3}});
  // The arranging unlocked with a short cooldown, from this frame on.
  expect_effect(kPassLock, 4, {{0, 4, 0}});
  expect_effect(kPassCooldown, 4, {{0, 4, 8}});
  expect_effect(kPassFrame, 20, {{0, 4, 1}});
  expect_calls({sound(162, carrier(0)), {"Sce_flag_on", {1541u}}, {"Sce_flag_test", {1552u}},
                {"MojiTaskExec2", {4u, 5u}}, {"Sce_flag_on", {1552u}}, alarm,
                popup(carrier(0), 0x11, 0xA0)});
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(sounds, std::vector<uint32_t>{162});
  EXPECT_TRUE(flag(1541));
  EXPECT_TRUE(flag(1552));
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 4u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 5u);
  EXPECT_EQ(peek32(kPassLock), 0u);
  EXPECT_EQ(peek32(kPassCooldown), 8u);
  EXPECT_EQ(peek32(kPassFrame), 1u);
  EXPECT_EQ(peek32(carrier(0) + 8), 0x00000501u);
  EXPECT_EQ(peek8(gunner(0) + 9), 0u);
  EXPECT_EQ(peek16(gunner(0) + 10), 0u);
  EXPECT_EQ(peek16(carrier(0) + 350), 0x7FFFu);
  // A further beating hit repeats the sound and flag, not the message.
  expect_effect(carrier(0), {{8, 4, 0x00000501}, {350, 2, 0x7FFF}, {860, 4, uint32_t(-16)}});
  expect_effect(gunner(0), {{9, 1, 0}, {10, 2, 0}, {15, 1, 3}});
  expect_effect(kPassCooldown, 4, {});
  expect_calls({sound(162, carrier(0)), {"Sce_flag_on", {1541u}}, {"Sce_flag_test", {1552u}},
                alarm, popup(carrier(0), 0x11, 0xA0)});
  call(kDamageAlarm, carrier(0));
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  // The carrier without a hit volume switches too, with its own popup.
  expect_effect(carrier(1), {{8, 4, 0x00000501}});
  expect_effect(gunner(1), {{9, 1, 0}, {10, 2, 0}});
  expect_calls({alarm, popup(carrier(1), 0x22, 0xA1)});
  call(kDamageAlarm, carrier(1));
  EXPECT_EQ(peek32(carrier(1) + 8), 0x00000501u);
  const std::vector<port_test::import_call> popups = calls_of("func_8005D620");
  ASSERT_EQ(popups.size(), 3u);
  EXPECT_EQ(popups[2].args[0], carrier(1));
  EXPECT_EQ(popups[2].args[1], 0u);
  EXPECT_EQ(popups[2].args[2], 0x22u);
  EXPECT_EQ(popups[2].args[3], 96u);
  EXPECT_EQ(popups[2].args[4], 0xA1u);
}

// The removal: the carrier released, the gunner's class routine run at
// once in state 2, the ball released when that gunner held it.
TEST_F(St05CarrierStateTest, TheRemovalTakesTheGunnerAndTheBallAlong) {
  constexpr uint32_t kClassTable960 = 0x80090800, kList = 0x80090900, kRoutine = 0x801E0F00;
  poke32(0x1F800058, kClassTable960);
  poke8(gunner(0) + 2, 26);
  poke8(gunner(0) + 4, 1);
  poke32(kClassTable960 + 4 * 26, kList);
  poke32(kList + 4, kRoutine);
  poke8(gunner(0) + 15, 0x40);
  poke32(kBallWord, kBall);
  expect_effect(carrier(0), {});
  expect_effect(gunner(0), {{8, 1, 2}});
  expect_calls({{"func_80031824", {carrier(0)}}, {kRoutine, {gunner(0)}},
                {"func_800318D8", {kBall}}});
  call(kRemove, carrier(0));
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], carrier(0));
  EXPECT_EQ(peek8(gunner(0) + 8), 2u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], gunner(0));
  ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kBall);
}

}  // namespace st05_carrier_states_test
