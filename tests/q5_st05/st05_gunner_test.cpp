// Stage 05's gunners: their choices, idle, death, volleys and free fire,
// crew throws, passes and ambush.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st05/st05_fixture.h"

namespace st05_gunner_test {

using namespace st05_fixture;

// ---- the gunner's behaviours ---------------------------------------------------------

// The choice after a finished behaviour: by its pair and the alerts (the
// alert taken); a finished catch frees the passing with a 240-frame
// cooldown; state 5 always goes back to the idle.
TEST_F(St05GunnerTest, AFinishedBehaviourChoosesWithinItsPair) {
  for (uint32_t b = 0; b < 9; ++b) poke32(kGunBehaviours + 4 * b, 0x801E0900 + 16 * b);
  struct choice_case {
    uint32_t state, behaviour, touch, role, alerts, next, alerts_after;
  };
  const choice_case cases[] = {
      {1, 1, 0, 0, 0, 1, 0},    {1, 1, 1, 0, 0, 3, 0},    {1, 3, 0, 1, 0, 3, 0},
      {1, 3, 0, 0, 0x41, 3, 0x40}, {1, 0, 0, 0, 0, 0, 0}, {1, 6, 1, 0, 1, 6, 0},
      {1, 8, 0, 0, 0, 0, 0},    {1, 7, 0, 0, 1, 6, 0},    {1, 2, 1, 0, 0, 2, 0},
      {1, 5, 0, 0, 0, 5, 0},    {5, 4, 1, 0, 1, 1, 1},
  };
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    put_words(kPassLock, {1});
    put_words(kPassCooldown, {0});
    by_address = [this](const port_test::address_call&) {
      poke16(g + 808, peek16(g + 808) | 1);
      return 0u;
    };
    touch = c.touch;
    poke8(g + 8, c.state);
    poke8(g + 9, c.behaviour);
    poke16(g + 10, 0x0303);
    poke8(g + 14, c.role);
    poke8(g + 15, c.alerts);
    poke16(g + 818, 2);
    poke16(g + 864, 0);
    // The touch test on the heading, the behaviour (which finishes), then
    // the choice: the steps cleared, the finished bit taken and the touch
    // bit beside the start-up's flags, the countdown +818 taken down.
    expect_calls({{"func_800364B0", {g + 844, g, 0x300u}}, {0x801E0900 + 16 * c.behaviour, {g}}});
    expect_effect(g, {{9, 1, c.next},
                      {10, 2, 0},
                      {15, 1, c.alerts_after},
                      {808, 2, 0xB2u | (c.touch ? 0x100u : 0u)},
                      {818, 2, 1},
                      {864, 2, 0}});
    // A finished catch frees the pass arranging with its cooldown.
    const bool caught = c.state == 1 && c.behaviour == 7;
    expect_effect(kPassLock, 4, caught ? std::vector<field_value>{{0, 4, 0}}
                                       : std::vector<field_value>{});
    expect_effect(kPassCooldown, 4, caught ? std::vector<field_value>{{0, 4, 240}}
                                           : std::vector<field_value>{});
    call(c.state == 1 ? kGunAct : 0x8011214C, g);
    EXPECT_EQ(peek8(g + 9), c.next);
    EXPECT_EQ(peek16(g + 10), 0u);
    EXPECT_EQ(peek16(g + 808), 0xB2u | (c.touch ? 0x100u : 0u));
    EXPECT_EQ(peek8(g + 15), c.alerts_after);
    EXPECT_EQ(peek16(g + 818), 1u);
    EXPECT_EQ(peek16(g + 864), 0u);
    EXPECT_EQ(peek32(kPassLock), c.behaviour == 7 ? 0u : 1u);
    EXPECT_EQ(peek32(kPassCooldown), c.behaviour == 7 ? 240u : 0u);
  }
}

// The idle turn: t = -100 turns by -4 for 32 frames, then the carrier's
// heading exactly; an alert finishes it. Behaviour 0's entry (0x80112264)
// only forwards to the idle and acts alike.
TEST_F(St05GunnerTest, TheIdleTurnsInStepsThenTakesTheCarriersHeading) {
  const std::vector<uint8_t> fresh = bytes(g, 960);
  for (const uint32_t idle : {kGunIdle, 0x80112264u}) {
    SCOPED_TRACE(testing::Message() << std::hex << idle);
    for (uint32_t i = 0; i < 960; ++i) poke8(g + i, fresh[i]);
    poke16(carrier(0) + 86, 1000);
    put_words(carrier(0) + 28, {0x01110000, 0x02220000, 0x03330000, 0x04440000});
    put_words(0x80137F38, {0, 0, 0, 0});
    poke16(g + 86, 2000);
    side = uint32_t(-100);
    import_calls.clear();
    for (uint32_t frame = 1; frame <= 32; ++frame) {
      // The first frame sets the turn up: animation 0, the point ahead of
      // the carrier, the turn toward it by a 32nd; every frame turns by it.
      if (frame == 1) {
        expect_calls({{"func_8002FFC4", {0x80137F30u, 0x80137F38u, 1000u, 256u, 0u, 0u}},
                      {"func_80031BEC", {g + 20, 0x80137F30u, 2000u, 2048u}}});
        expect_effect(g, {{10, 1, 1},
                          {86, 2, 1996},
                          {102, 2, 0xFFFC},
                          {172, 1, 0},
                          {812, 2, 31},
                          {816, 2, 0}});
        // The carrier's place and 16.16 position in the scratch point and
        // vector (the move ahead is the stand-in's, which stores nothing).
        const uint32_t p = carrier(0);
        expect_effect(0x80137F30, 24, {{0, 4, peek32(p + 20)},
                                       {4, 4, peek32(p + 24)},
                                       {8, 4, peek32(p + 28)},
                                       {12, 4, peek32(p + 32)},
                                       {16, 4, peek32(p + 36)},
                                       {20, 4, peek32(p + 40)}});
      } else {
        expect_calls({});
        expect_effect(g, {{86, 2, 2000 - 4 * frame}, {812, 2, 32 - frame}});
        expect_effect(0x80137F30, 24, {});
      }
      call(idle, g);
      ASSERT_EQ(peek16(g + 86), uint32_t(2000 - 4 * frame)) << frame;
    }
    // The point 256 ahead of the carrier, from its 16.16 position.
    EXPECT_EQ(words(0x80137F38, 4),
              (std::vector<uint32_t>{0x01110000, 0x02220000, 0x03330000, 0x04440000}));
    const auto ahead = calls_of("func_8002FFC4");
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(ahead[0].args.w, ahead[0].args.w + 6),
              (std::vector<uint32_t>{0x80137F30, 0x80137F38, 1000, 256, 0, 0}));
    EXPECT_EQ(int16_t(peek16(g + 102)), -4);
    expect_calls({});
    expect_effect(g, {{10, 1, 2}, {86, 2, 1000}, {812, 2, 0xFFFF}});
    call(idle, g);
    EXPECT_EQ(peek16(g + 86), 1000u);
    EXPECT_EQ(peek8(g + 10), 2u);
    EXPECT_EQ(peek16(g + 808) & 1, 0u);
    poke8(g + 14, 1);
    expect_calls({});
    expect_effect(g, {{808, 2, 0xB3}});  // the start-up's flags and the finished bit
    call(idle, g);
    EXPECT_EQ(peek16(g + 808) & 1, 1u);
  }
}

// The death: on frame 18 the crew goes loose (subtype 1, routine 1, sound
// 228 once); on frame 61 the ball is dropped where the gunner is, the
// effect made and the gunner hidden, freed only with bit 9.
TEST_F(St05GunnerTest, TheDeathSetsTheCrewLooseAndDropsTheBall) {
  for (uint32_t frees : {0u, 0x200u}) {
    SCOPED_TRACE(frees);
    used_ball();
    // The 72-byte slot the allocator answers, after an earlier use.
    fill_pattern(0x800A3B40, 72);
    poke8(0x800A3B40 + 1, 128);
    as_allocated(0x800A3B40, false);
    effect = 0x800A3B40;
    poke32(kBallWord, kBall);
    sounds.clear();
    const size_t released = calls_of("func_80031824").size();
    poke8(g + 0, 3);
    poke8(g + 10, 0);
    poke8(g + 15, 0x41);
    poke16(g + 808, 0x00A8 | frees);
    put_words(g + 20, {0x00070006, 0x00000008});
    put_words(g + 28, {6u << 16, 7u << 16, 8u << 16});  // and its 16.16 place
    const uint32_t pad = peek32(g + 40);
    put_words(g + 392, {0x00C80064, 0x0000012C});  // part 1
    poke8(crew + 3, 0x40);
    poke8(crew + 8, 1);
    poke16(carrier(0) + 86, 0x345);
    put_words(g + 384, {0x00150014, 0x00000016});  // the root
    int frame = 0;
    while (peek8(g + 0) != 0 && frame < 100) {
      const uint32_t n = uint32_t(frame) + 1;
      if (n == 1) {
        // Animation 10, the carrier's heading, no more drawing, the links
        // to the gunner cleared, the crew hidden; the 60-frame timer.
        expect_calls({{"func_80052528", {g}}});
        expect_effect(g, {{10, 1, 1},
                          {86, 2, 0x345},
                          {172, 1, 10},
                          {808, 2, 0xE8 | frees},
                          {812, 2, 59},
                          {816, 2, 0}});
        expect_effect(crew, {{9, 1, 15}});
      } else if (n == 18) {
        // The crew loose where the model's first part stands, thrown back and up.
        expect_calls({{"func_8002FEA4", {crew, uint32_t(-768), uint32_t(-1024), 0u}},
                      {"Sound_call2", {228u, g + 20}}});
        expect_effect(g, {{808, 2, 0x68 | frees}, {812, 2, 42}});
        expect_effect(crew, {{3, 1, 1},
                             {4, 1, 1},
                             {8, 1, 0},
                             {20, 4, 0x00C80064},
                             {24, 4, 0x0000012C},
                             {28, 4, 100u << 16},
                             {32, 4, 200u << 16},
                             {36, 4, 300u << 16},
                             {86, 2, 0x345}});
      } else if (n == 61) {
        // The ball dropped at the gunner's place, the effect on its root,
        // the gunner hidden (and freed with bit 9).
        std::vector<port_test::expected_call> calls{{"func_80031618", {}}};
        if (frees) calls.push_back({"func_80031824", {g}});
        expect_calls(calls);
        expect_effect(g, {{0, 1, 0}, {15, 1, 0}, {812, 2, 0xFFFF}, {884, 4, 0x800A3B40}});
        expect_effect(kBall, {{9, 1, 3},
                              {10, 2, 0},
                              {20, 4, 0x00070006},
                              {24, 4, 8},
                              {28, 4, 6u << 16},
                              {32, 4, 7u << 16},
                              {36, 4, 8u << 16},
                              {40, 4, pad}});
        expect_effect(0x800A3B40,
                      {{0, 1, 5}, {2, 1, 128}, {3, 1, 66}, {56, 4, 0x00150014}, {60, 4, 0x16}});
      } else {
        expect_calls({});
        expect_effect(g, {{812, 2, 60 - n}});
      }
      call(kGunDie, g);
      ++frame;
      if (frame == 17) { EXPECT_EQ(count(228), 0u); }
      if (frame == 18) {
        EXPECT_EQ(count(228), 1u);
        EXPECT_EQ(peek8(crew + 8), 0u);
        EXPECT_EQ(peek8(crew + 3), 1u);
        EXPECT_EQ(peek8(crew + 4), 1u);
        EXPECT_EQ(peek32(crew + 32), 200u << 16);
        EXPECT_EQ(peek16(g + 808) & 0x80, 0u);
      }
    }
    EXPECT_EQ(frame, 61);
    EXPECT_EQ(count(228), 1u);
    EXPECT_EQ(peek16(g + 808) & 0x40, 0x40u);
    EXPECT_EQ(peek8(kBall + 9), 3u);
    EXPECT_EQ(peek16(kBall + 20), 6u);
    EXPECT_EQ(peek8(0x800A3B40 + 2), 128u);
    EXPECT_EQ(peek8(g + 15), 0u);
    EXPECT_EQ(calls_of("func_80031824").size() - released, frees ? 1u : 0u);
  }
}

// A volley with the turn on subtype 1: that gunner fires every 5 frames
// while the player is within 0xC7FFFF, waits 31 frames and passes the turn
// to 2; another gunner aims, waits out its burst and finishes unfired.
TEST_F(St05GunnerTest, AVolleyFiresInTurnsAndPassesTheTurnOn) {
  put_words(0x801313D4, {0x000C0C0C});
  struct volley_case {
    uint32_t subtype, distance;
    std::vector<int> shots;
    int frames;
    uint32_t turn_after;
  };
  const volley_case cases[] = {
      {1, 0xC7FFFF, {2, 7, 12}, 45, 2},
      {1, 0xC80000, {}, 45, 2},
      {0, 0, {}, 14, 1},
  };
  for (const volley_case& c : cases) {
    SCOPED_TRACE(c.subtype);
    put_words(kVolleyTurn, {1});
    sounds.clear();
    poke8(g + 3, c.subtype);
    poke8(g + 8, 1);
    poke8(g + 9, 3);
    poke16(g + 10, 0);
    poke16(g + 808, 0);
    poke16(g + 864, 0);
    poke32(g + 128, c.distance);
    poke32(g + 892, 0x801E0000);  // a stale target: the volley aims at the player's work
    put_words(g + 424, {0x00C80064, 0x0000012C});  // joint 5 at 100, 200, 300
    std::vector<int> shots;
    int frame = 0;
    const bool ours = c.subtype == 1;
    uint32_t cooldown = 0;  // the shot cooldown after the control state's count
    while (peek8(g + 9) == 3 && frame < 100) {
      ++frame;
      const size_t before = count(227);
      const uint32_t n = uint32_t(frame);
      // The control state's own calls: the touch test, the volley.
      expect_calls({{"func_800364B0", {g + 844, g, 0x300u}}, {0x801126CCu, {g}}});
      std::vector<field_value> effect{{892, 4, 0x800B51B0}};
      if (n == 1) {
        // The start alerts the gunners, turns the joints on, picks joint 5
        // (turn 0), is steady at once: the burst of 12 frames.
        effect.insert(effect.end(), {{10, 1, 3},
                                     {11, 1, 0},
                                     {15, 1, 1},
                                     {808, 2, 0x0004},
                                     {812, 2, 12},
                                     {814, 2, 90},
                                     {816, 2, 0},
                                     {866, 2, 5},
                                     {868, 4, g + 874}});
        // The other two gunners are alerted too.
        for (uint32_t i : {1u, 2u}) expect_effect(gunner(i), {{15, 1, peek8(gunner(i) + 15) | 1u}});
      } else if (n <= 13) {
        const bool fires = ours && c.distance <= 0xC7FFFF && cooldown == 0;
        cooldown = fires ? 4 : cooldown ? cooldown - 1 : 0;
        effect.push_back({812, 2, 13 - n});
        if (fires) {
          effect.push_back({888, 4, kShotWork});
          // The shot from joint 5 (its place and pitch 0), the heading 0x300.
          expect_effect(kShotWork, {{0, 1, 1},
                                    {2, 1, 46},
                                    {3, 1, 0x41},
                                    {20, 4, 0x00C80064},
                                    {24, 4, 0x0000012C},
                                    {28, 4, 100u << 16},
                                    {32, 4, 200u << 16},
                                    {36, 4, 300u << 16},
                                    {100, 2, 0x300},
                                    {102, 2, 1024}});
        }
      } else if (n == 14 && ours) {
        cooldown = cooldown ? cooldown - 1 : 0;
        effect.insert(effect.end(), {{10, 1, 4}, {812, 2, 30}});
      } else if (n == 14 || n == 45) {
        // Finished: the alert taken, back to the idle of the pair.
        cooldown = cooldown ? cooldown - 1 : 0;
        effect.insert(effect.end(), {{9, 1, 1},
                                     {10, 2, 0},
                                     {15, 1, 0},
                                     {808, 2, 0x0004},
                                     {812, 2, n == 14 ? 0u : 0xFFFFu}});
      } else {
        cooldown = cooldown ? cooldown - 1 : 0;
        effect.push_back({812, 2, 44 - n});
      }
      effect.push_back({864, 2, cooldown});
      expect_effect(g, effect);
      // The end of its own turn's volley passes the turn on.
      expect_effect(kSharedWords, 20, ours && n == 45 ? std::vector<field_value>{{4, 4, 2}}
                                                      : std::vector<field_value>{});
      call(kGunAct, g);
      if (count(227) != before) shots.push_back(frame);
    }
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(frame, c.frames);
    EXPECT_EQ(peek32(kVolleyTurn), c.turn_after);
    EXPECT_EQ(peek32(g + 892), 0x800B51B0u);
    EXPECT_EQ(peek8(gunner(1) + 15) & 1, 1u);  // the volley alerted the others
  }
}

// The joint on the player's side: a negative turn picks joint 3 and shots of
// subtype 0x40, otherwise joint 5 and 0x41, from the joint's point. The aim
// adds its turn to the heading; the shot sounds at the gunner's position.
TEST_F(St05GunnerTest, TheShotLeavesTheJointOnThePlayersSide) {
  put_words(0x801313D8, {0x00010101});
  put_words(0x801313C8, {0x100, 0x100, 0x100});
  struct side_case {
    uint32_t side, joint, subtype, pitch_at;
  };
  const side_case cases[] = {{uint32_t(-1), 3, 0x40, 872}, {0, 5, 0x41, 874}};
  for (const side_case& c : cases) {
    fill_pattern(kShotWork, 268);
    poke8(kShotWork + 1, 97);
    as_allocated(kShotWork, true);
    side = c.side;
    poke8(g + 3, 0);
    poke16(g + 10, 0);
    poke16(g + 864, 0);
    poke16(g + 86, 0x123);
    poke16(g + 872, 0x10);
    poke16(g + 874, 0x20);
    put_words(g + 384 + 8 * c.joint, {0x00C80064, 0x0000012C});
    poke32(g + 128, 0);
    aim_turn = 5;
    const uint32_t joint = g + 384 + 8 * c.joint;
    const uint32_t pitch = c.joint == 3 ? 0x10 : 0x20;
    // The start: the hit record reset, the joint on the player's side, the
    // aim turned by 5 and steady: the burst of 1 frame.
    expect_calls({{"func_80036470", {g + 844}},
                  {"func_80031BEC", {g + 20, 0x800B51C4u, 0x123u, 2048u}},
                  {"func_80031BEC", {joint, 0x800B5598u, 0x123u, 32u}},
                  {"func_80031CA4", {joint, 0x800B5598u, pitch, 16u}}});
    expect_effect(g, {{10, 1, 3},
                      {86, 2, 0x128},
                      {808, 2, 0x00B6},  // the joints on beside the start-up's flags
                      {812, 2, 1},
                      {814, 2, 89},
                      {816, 2, 0},
                      {866, 2, c.joint},
                      {868, 4, g + c.pitch_at},
                      {892, 4, 0x800B51B0}});
    call(kGunFire, g);
    EXPECT_EQ(peek16(g + 86), 0x128u);
    aim_turn = 0;
    // The burst: the pitch, the shot and its sound.
    expect_calls({{"func_80031CA4", {joint, 0x800B5598u, pitch, 16u}},
                  {"func_80031518", {}},
                  {"Sound_call2", {227u, g + 20}}});
    expect_effect(g, {{812, 2, 0}, {814, 2, 88}, {864, 2, 5}, {888, 4, kShotWork},
                      {892, 4, 0x800B51B0}});
    expect_effect(kShotWork, {{0, 1, 1},
                              {2, 1, 46},
                              {3, 1, c.subtype},
                              {20, 4, 0x00C80064},
                              {24, 4, 0x0000012C},
                              {28, 4, 100u << 16},
                              {32, 4, 200u << 16},
                              {36, 4, 300u << 16},
                              {100, 2, 0x128},
                              {102, 2, pitch + 1024}});
    call(kGunFire, g);
    EXPECT_EQ(peek16(g + 866), c.joint);
    EXPECT_EQ(peek32(g + 868), g + c.pitch_at);
    EXPECT_EQ(peek8(kShotWork + 2), 46u);
    EXPECT_EQ(peek8(kShotWork + 3), c.subtype);
    EXPECT_EQ(peek16(kShotWork + 100), 0x128u);
    EXPECT_EQ(peek16(kShotWork + 102), peek16(g + c.pitch_at) + 1024);
    EXPECT_EQ(peek32(kShotWork + 32), 200u << 16);
    EXPECT_EQ(peek16(g + 864), 5u);
    const auto& sound = calls_of("Sound_call2");
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(sound.back().args[1], g + 20);
  }
}

// The crew throws only at a player close behind the carrier, and not for a
// ball holder or a gunner that frees itself; a throw orders the crew on
// its 8th frame, and the next one waits 90 frames after it ends.
TEST_F(St05GunnerTest, TheCrewThrowsOnlyAtAPlayerCloseBehind) {
  struct throw_case {
    uint32_t distance, ahead_answer, alerts, flags;
    bool throws;
  };
  const throw_case cases[] = {
      {0x200001, 0, 0, 0, false}, {0, 1, 0, 0, false},       {0, 0, 0x40, 0, false},
      {0, 0, 0, 0x200, false},    {0x200000, 0, 0, 0, true},
  };
  for (const throw_case& c : cases) {
    sounds.clear();
    poke16(g + 10, 0x0003);  // in the burst step, no throw under way
    poke16(g + 812, 100);
    poke16(g + 814, 0);
    poke8(g + 14, 0);
    poke8(g + 15, c.alerts);
    poke16(g + 808, c.flags);
    poke32(g + 128, c.distance);
    poke8(crew + 9, 0);
    put_words(g + 84, {0x03300120, 0x00000210});  // the gunner's angles
    put_words(g + 384, {0x00C80064, 0x0000012C});  // its root 100, 200, 300
    put_words(crew + 84, {0, 0});
    ahead = c.ahead_answer;
    aiming();
    // The cone test only for a player within reach and a gunner that may
    // throw.
    const bool asks = c.distance <= 0x200000 && c.alerts == 0 && c.flags == 0;
    for (uint32_t n = 1; n <= 8; ++n) {
      std::vector<port_test::expected_call> calls{pitch_call()};
      if (asks && !c.throws)
        calls.push_back({"func_80031DCC", {g + 28, 0x200u, 1536u, 0x800B51CCu}});
      std::vector<field_value> effect{{812, 2, 100 - n}, {892, 4, 0x800B51B0}};
      if (c.throws && n == 1) {
        // The crew lifted with the gunner's angles, 208 above its root:
        // animation 1, sound 223, the 8-frame count.
        calls.push_back({"func_80031DCC", {g + 28, 0x200u, 1536u, 0x800B51CCu}});
        calls.push_back({"Sound_call2", {223u, g + 20}});
        effect.insert(effect.end(), {{11, 1, 2}, {12, 1, 7}, {14, 1, 0x88}, {172, 1, 1}});
        expect_effect(crew, {{22, 2, uint32_t(200 - 208) & 0xFFFF},
                             {32, 4, 0xFFF80000},
                             {84, 4, 0x03300120},
                             {88, 4, 0x00000210}});
      } else if (c.throws && n < 8) {
        effect.push_back({12, 1, 8 - n});
      } else if (c.throws) {
        // The 8th frame orders the crew's throw at the player.
        effect.insert(effect.end(), {{11, 1, 3}, {12, 1, 0}});
        expect_effect(crew, {{9, 1, 17}, {10, 1, 0}});
      }
      expect_calls(calls);
      expect_effect(g, effect);
      call(kGunFire, g);
    }
    // The lifted crew takes the gunner's angles.
    EXPECT_EQ(words(crew + 84, 2), c.throws ? (std::vector<uint32_t>{0x03300120, 0x00000210})
                                            : (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(count(223), c.throws ? 1u : 0u);
    EXPECT_EQ(peek8(crew + 9), c.throws ? 17u : 0u);
    EXPECT_EQ(peek8(g + 14), c.throws ? 0x88u : 0u);
  }
  // The throw done: animation 2 for 8 frames, then a 90-frame gap.
  poke8(crew + 13, 1);
  const port_test::expected_call pitch = pitch_call();
  expect_calls({pitch});
  expect_effect(g, {{11, 1, 4}, {12, 1, 8}, {172, 1, 2}, {812, 2, 91}});
  call(kGunFire, g);
  EXPECT_EQ(peek8(g + 172), 2u);
  for (uint32_t n = 1; n <= 8; ++n) {
    expect_calls({pitch});
    if (n == 8)
      expect_effect(g, {{11, 1, 0}, {12, 1, 0}, {14, 1, 0}, {172, 1, 0}, {812, 2, 83},
                        {814, 2, 89}});
    else
      expect_effect(g, {{12, 1, 8 - n}, {812, 2, 91 - n}});
    call(kGunFire, g);
  }
  EXPECT_EQ(peek8(g + 11), 0u);
  EXPECT_EQ(peek8(g + 14), 0u);
  sounds.clear();
  calls_not_stated("the gap's frames are burst, aim and countdown frames the cases above state");
  effects_not_stated("the gap's frames are burst, aim and countdown frames the cases above state");
  int frames = 0;
  while (count(223) == 0 && frames < 200) {
    call(kGunFire, g);
    ++frames;
  }
  EXPECT_EQ(frames, 90);
}

// The crew throw's steps one frame at a time: the lift's countdown orders
// the crew on its last frame (and no more in that frame, whatever the crew
// reports), the wait for the crew, the closing countdown back to animation 0
// with the 90-frame gap.
TEST_F(St05GunnerTest, TheCrewThrowsStepsCountDownFrameByFrame) {
  const struct {
    const char* what;
    uint32_t step, count, crew_done;
    uint32_t step_after, count_after, anim_after, crew_behaviour, cooldown, role;
  } cases[] = {
      {"lifting", 2, 2, 1, 2, 1, 1, 0, 0, 0x88},
      {"lifted: the crew ordered", 2, 1, 1, 3, 0, 1, 17, 0, 0x88},
      {"the crew still throwing", 3, 0, 0, 3, 0, 1, 0, 0, 0x88},
      {"the crew done", 3, 0, 1, 4, 8, 2, 0, 0, 0x88},
      {"lowering", 4, 2, 1, 4, 1, 2, 0, 0, 0x88},
      {"lowered", 4, 1, 1, 0, 0, 0, 0, 89, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke16(g + 10, 0x0003 | c.step << 8);  // firing, the throw at its step
    poke16(g + 812, 100);
    poke16(g + 814, 0);
    poke8(g + 12, c.count);
    poke8(g + 14, 0x88);
    poke8(g + 15, 0);
    poke16(g + 808, 0);
    poke32(g + 128, 0);
    poke8(g + 172, c.step == 4 ? 2 : 1);
    poke8(crew + 9, 0);
    poke8(crew + 13, c.crew_done);
    aiming();
    // The burst goes on (no shot at this range); the throw's step alone
    // changes the rest.
    expect_calls({pitch_call()});
    std::vector<field_value> effect{{11, 1, c.step_after},   {12, 1, c.count_after},
                                    {14, 1, c.role},         {172, 1, c.anim_after},
                                    {812, 2, 99},            {814, 2, c.cooldown},
                                    {892, 4, 0x800B51B0}};
    expect_effect(g, effect);
    if (c.crew_behaviour != 0) expect_effect(crew, {{9, 1, 17}, {10, 1, 0}});
    call(kGunFire, g);
    EXPECT_EQ(peek8(g + 11), c.step_after);
    EXPECT_EQ(peek8(g + 12), c.count_after);
    EXPECT_EQ(peek8(g + 172), c.anim_after);
    EXPECT_EQ(peek8(crew + 9), c.crew_behaviour);
    EXPECT_EQ(peek16(g + 814), c.cooldown);
    EXPECT_EQ(peek8(g + 14), c.role);
  }
}

// A free-fire burst's end: a 45-frame pause and a new joint choice; it
// finishes unless the touch test hit in that frame. The start resets the
// gunner's own hit record.
TEST_F(St05GunnerTest, AFreeFireBurstEndsUnlessTouched) {
  for (const uint32_t touched : {0u, 0x100u}) {
    SCOPED_TRACE(touched);
    poke16(g + 10, 0x0003);
    poke16(g + 812, 0);
    poke16(g + 814, 5);
    poke16(g + 808, touched);
    poke32(g + 128, 0xFFFFFFFF);  // out of range: no shot
    aiming();
    expect_calls({pitch_call()});
    expect_effect(g, {{10, 1, 1},
                      {808, 2, touched ? 0x100u : 1u},
                      {812, 2, 0xFFFF},
                      {814, 2, 4},
                      {864, 2, 45},
                      {892, 4, 0x800B51B0}});
    call(kGunFire, g);
    EXPECT_EQ(peek8(g + 10), 1u);
    EXPECT_EQ(peek16(g + 864), 45u);
    EXPECT_EQ(peek16(g + 808) & 1, touched ? 0u : 1u);
  }
  import_calls.clear();
  poke16(g + 10, 0);
  // The start, the joint choice (joint 5) and the aim from the heading
  // 0x300; the pause of 45 holds it in the aim.
  expect_calls({{"func_80036470", {g + 844}},
                {"func_80031BEC", {g + 20, 0x800B51C4u, 0x300u, 2048u}},
                {"func_80031BEC", {g + 424, 0x800B5598u, 0x300u, 32u}},
                pitch_call()});
  expect_effect(g, {{10, 1, 2},
                    {808, 2, 0x104},
                    {814, 2, 89},
                    {816, 2, 0},
                    {864, 2, 45},
                    {866, 2, 5},
                    {868, 4, g + 874},
                    {892, 4, 0x800B51B0}});
  call(kGunFire, g);
  EXPECT_EQ(args_of("func_80036470"), std::vector<uint32_t>{g + 844});
}

// A pass: the holder waits 8 frames even when already facing, and for its
// partner to face it; the crew throws; 9 frames after the crew is done the
// holder finishes. The catcher whose flight count is already out takes the
// ball in the first frame of its wait.
TEST_F(St05GunnerTest, APassHandsTheBallOver) {
  const uint32_t q = gunner(1);
  poke8(g + 13, 1);
  poke8(q + 13, 0);
  poke8(g + 15, 0x40);
  poke8(g + 14, 0x02);
  poke8(q + 14, 0x02);
  poke32(kBallWord, kBall);
  put_words(g + 84, {0x03000120, 0x00000210});  // its angles, the heading 0x300
  put_words(g + 384, {0x00C80064, 0x0000012C});  // its root 100, 200, 300
  int frames = 0;
  while (peek8(g + 10) < 2 && frames < 30) {
    // Facing the partner (turn 0) every frame: 8 frames of the timer,
    // then the wait for the partner to face it; then the crew ordered.
    const uint32_t n = uint32_t(frames) + 1;
    expect_calls({{"func_80031BEC", {g + 20, q + 20, 0x300u, 32u}}});
    if (n == 1) {
      expect_effect(g, {{10, 1, 1}, {14, 1, 0x82}, {86, 2, 0x300}, {172, 1, 1}, {812, 2, 7},
                        {816, 2, 0}});
    } else if (n <= 8) {
      expect_effect(g, {{812, 2, 8 - n}});
    } else if (n < 13) {
      expect_effect(g, {});
    } else {
      expect_effect(g, {{10, 1, 2}});
      // The crew throws to partner 1 with the gunner's angles, 208 above
      // its root.
      expect_effect(crew, {{9, 1, 18},
                           {10, 1, 0},
                           {14, 1, 1},
                           {22, 2, uint32_t(200 - 208) & 0xFFFF},
                           {32, 4, 0xFFF80000},
                           {84, 4, 0x03000120},
                           {88, 4, 0x00000210}});
    }
    call(kGunPass, g);
    ++frames;
    if (frames == 12) poke8(q + 14, 0x12);  // the catcher faces it from now
  }
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(peek8(crew + 9), 18u);
  EXPECT_EQ(peek8(crew + 14), 1u);
  EXPECT_EQ(peek8(g + 14), 0x82u);
  poke8(crew + 13, 1);
  expect_calls({});
  expect_effect(g, {{10, 1, 3}, {14, 1, 0x92}, {172, 1, 2}, {812, 2, 8}});
  call(kGunPass, g);
  EXPECT_EQ(peek8(g + 14), 0x92u);
  EXPECT_EQ(peek8(g + 172), 2u) << "the throw's animation";
  frames = 0;
  while (!(peek16(g + 808) & 1) && frames < 30) {
    expect_calls({});
    if (frames == 8)
      expect_effect(g, {{14, 1, 0}, {172, 1, 0}, {808, 2, 0xB3}, {812, 2, 0xFFFF}});
    else
      expect_effect(g, {{812, 2, uint32_t(7 - frames)}});
    call(kGunPass, g);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek8(g + 14), 0u);
  // The catcher still turning toward the passer, 32 to the right this
  // frame past heading 0: it waits in its turn.
  poke16(q + 86, 0x0010);
  aim_turn = 0xFFE0;
  import_calls.clear();
  expect_calls({{"func_80031BEC", {q + 20, g + 20, 0x10u, 32u}}});
  expect_effect(q, {{10, 1, 1}, {86, 2, 0xFF0}, {172, 1, 1}, {816, 2, 0}});
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 1u);
  EXPECT_EQ(peek16(q + 86), 0xFF0u);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[0], q + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], g + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[2], 0x10u);
  aim_turn = 0;
  // The catcher: facing now; flight count 0; sees the passer's bit 4.
  poke16(q + 202, 0);
  expect_calls({{"func_80031BEC", {q + 20, g + 20, 0xFF0u, 32u}}});
  expect_effect(q, {{10, 1, 2}, {14, 1, 0x12}});
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 2u);
  EXPECT_EQ(peek8(q + 14), 0x12u);
  EXPECT_EQ(peek8(q + 172), 1u) << "the catcher's turning animation";
  poke8(g + 14, 0x90);
  expect_calls({});
  expect_effect(q, {{10, 1, 3}});
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 3u);
  // The ball taken: held, its behaviour 1 from step 0.
  const auto taken = [&] {
    expect_calls({});
    expect_effect(q, {{10, 1, 4}, {15, 1, 0x40}, {172, 1, 2}, {812, 2, 8}});
    expect_effect(kBall, {{9, 1, 1}, {10, 1, 0}});
  };
  taken();
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 4u);
  EXPECT_EQ(peek8(q + 15), 0x40u);
  EXPECT_EQ(peek8(q + 172), 2u) << "the catch's animation";
  EXPECT_EQ(peek8(kBall + 9), 1u);
  // The catch ends 9 frames later: animation 0, the facing bits cleared.
  poke8(q + 14, 0xFF);
  frames = 0;
  while (!(peek16(q + 808) & 1) && frames < 30) {
    expect_calls({});
    if (frames == 8)
      expect_effect(q, {{14, 1, 0xED}, {172, 1, 0}, {808, 2, 0xB3}, {812, 2, 0xFFFF}});
    else
      expect_effect(q, {{812, 2, uint32_t(7 - frames)}});
    call(kGunCatch, q);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek8(q + 14), 0xEDu);
  EXPECT_EQ(peek8(q + 172), 0u);
  // A ball still in flight is counted down before it is taken.
  poke8(q + 10, 3);
  poke16(q + 202, 2);
  poke8(q + 15, 0);
  for (uint32_t left : {1u, 0u}) {
    expect_calls({});
    expect_effect(q, {{202, 2, left}});
    call(kGunCatch, q);
    EXPECT_EQ(peek16(q + 202), left);
    EXPECT_EQ(peek8(q + 10), 3u);
  }
  taken();
  call(kGunCatch, q);
  EXPECT_EQ(peek8(q + 10), 4u);
  EXPECT_EQ(peek8(q + 15), 0x40u);
  // Past their last steps the pass and the catch do nothing.
  for (const auto& b : {std::pair<uint32_t, uint32_t>{kGunPass, g}, {kGunCatch, q}}) {
    import_calls.clear();
    poke8(b.second + 10, 5);
    poke8(b.second + 14, 0x5A);
    poke16(b.second + 808, 0);
    expect_calls({});
    expect_effect(b.second, {});
    call(b.first, b.second);
    EXPECT_EQ(peek8(b.second + 10), 5u);
    EXPECT_EQ(peek8(b.second + 14), 0x5Au);
    EXPECT_EQ(peek16(b.second + 808), 0u);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The ambush: the wake bit starts two frames of start (sounds 225 and 226
// each twice); aimed at once, it goes to the signals with the sounds once.
// The leave bit wins over a signal; a single signal leaves the gesture
// waiting in step 2.
TEST_F(St05GunnerTest, TheAmbushWakesAimsAndAnswersSignals) {
  struct wake_case {
    uint32_t aim;
    size_t sounds_each;
    uint32_t behaviour;
  };
  const wake_case cases[] = {{5, 2, 4}, {0, 1, 5}};
  for (const wake_case& c : cases) {
    sounds.clear();
    poke8(g + 9, 4);
    poke16(g + 10, 0);
    poke8(carrier(0) + 15, 0);
    aim_turn = c.aim;
    const uint32_t heading = peek16(g + 86);
    // Waiting for the wake bit: only the target stored.
    expect_calls({});
    expect_effect(g, {{892, 4, 0x800B51B0}});
    call(kGunWake, g);
    EXPECT_TRUE(sounds.empty());
    poke8(carrier(0) + 15, 0x08);
    // The start (twice unless aimed at once): the cooldown 7, the joints on,
    // the two sounds, the fast aim of heading and both pitches.
    const auto start = [&](uint32_t step, uint32_t turned) {
      expect_calls({{"Sound_call2", {225u, g + 20}},
                    {"Sound_call2", {226u, g + 20}},
                    {"func_80031BEC", {g + 20, 0x800B5598u, (heading + turned) & 0xFFF, 128u}},
                    {"func_80031CA4", {g + 408, 0x800B5598u, 0u, 128u}},
                    {"func_80031CA4", {g + 424, 0x800B5598u, 0u, 128u}}});
      const bool aimed = c.aim == 0;
      expect_effect(g, {{9, 1, aimed ? 5u : 4u},
                        {10, 1, aimed ? 0u : step},
                        {11, 1, 0},
                        {86, 2, (heading + turned + c.aim) & 0xFFF},
                        {808, 2, 0x00B6},  // the joints on beside the start-up's flags
                        {816, 2, 0},
                        {864, 2, 7},
                        {892, 4, 0x800B51B0}});
    };
    start(1, 0);
    call(kGunWake, g);
    if (peek8(g + 9) == 4) {
      start(2, c.aim);
      call(kGunWake, g);
    }
    EXPECT_EQ(count(225), c.sounds_each);
    EXPECT_EQ(count(226), c.sounds_each);
    EXPECT_EQ(peek8(g + 9), c.behaviour);
    EXPECT_EQ(peek16(g + 864), 7u);
    for (const auto& sound : calls_of("Sound_call2")) EXPECT_EQ(sound.args[1], g + 20);
  }
  // Past its two start frames the gunner keeps aiming on step 2 only.
  for (const uint32_t step : {2u, 3u}) {
    SCOPED_TRACE(step);
    poke8(g + 9, 4);
    poke16(g + 10, step);
    poke16(g + 86, 0x100);
    aim_turn = 5;
    if (step == 2) {
      expect_calls({{"func_80031BEC", {g + 20, 0x800B5598u, 0x100u, 128u}},
                    {"func_80031CA4", {g + 408, 0x800B5598u, 0u, 128u}},
                    {"func_80031CA4", {g + 424, 0x800B5598u, 0u, 128u}}});
      expect_effect(g, {{86, 2, 0x105}, {892, 4, 0x800B51B0}});
    } else {
      expect_calls({});
      expect_effect(g, {{86, 2, 0x100}, {892, 4, 0x800B51B0}});
    }
    call(kGunWake, g);
    EXPECT_EQ(peek16(g + 86), step == 2 ? 0x105u : 0x100u);
  }
  poke8(g + 8, 5);
  poke16(g + 10, 0);
  poke8(carrier(0) + 15, 0x30);
  // The leave bit: state 1, the volley, steps 0; the signal bit stays.
  expect_calls({});
  expect_effect(g, {{8, 4, 0x00000301}});
  expect_effect(carrier(0), {});
  call(kGunSignal, g);
  EXPECT_EQ(peek32(g + 8), 0x00000301u);
  EXPECT_EQ(peek8(carrier(0) + 15), 0x30u);

  sounds.clear();
  poke32(g + 8, 0x00000505);
  poke8(carrier(0) + 15, 0x10);
  // The first gesture on two frames, the signal taken; then the wait.
  for (uint32_t step = 1; step <= 2; ++step) {
    expect_calls({{"Sound_call2", {223u, g + 20}}});
    expect_effect(g, {{10, 1, step}, {172, 1, 1}, {812, 2, 8}, {816, 2, 0}});
    expect_effect(carrier(0), {{15, 1, 0}});
    call(kGunSignal, g);
  }
  for (int i = 0; i < 5; ++i) {
    expect_calls({});
    expect_effect(g, {});
    call(kGunSignal, g);
  }
  EXPECT_EQ(peek8(g + 10), 2u);
  EXPECT_EQ(peek8(g + 172), 1u);
  EXPECT_EQ(count(223), 2u);  // the first gesture on two frames
  poke8(carrier(0) + 15, 0x10);
  // The second signal: the second gesture, its first frame counted.
  expect_calls({{"Sound_call2", {224u, g + 20}}});
  expect_effect(g, {{10, 1, 4}, {172, 1, 2}, {812, 2, 7}, {816, 2, 0}});
  expect_effect(carrier(0), {{15, 1, 0}});
  call(kGunSignal, g);
  EXPECT_EQ(count(224), 1u);
  EXPECT_EQ(peek8(g + 172), 2u);
  EXPECT_EQ(peek8(carrier(0) + 15), 0u);
  int frames = 1;
  while (peek8(g + 10) != 0 && frames < 20) {
    expect_calls({});
    if (frames == 8)
      expect_effect(g, {{10, 1, 0}, {172, 1, 0}, {812, 2, 0xFFFF}});
    else
      expect_effect(g, {{812, 2, uint32_t(7 - frames)}});
    call(kGunSignal, g);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek8(g + 172), 0u);
}

}  // namespace st05_gunner_test
