// Stage 13's shield enemies at this stage's own addresses: the start-up,
// the guard mode with its two receivers, the attack cycle's ready, check,
// turn, after and next rows, the guard's raise, hold and lower, the
// knock-back's recovery, and the walk's start and end. Each row runs on a 960-byte work filled with a pattern and
// the whole work is compared with what the row writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_shield_test {

constexpr uint32_t kWork = 0x8009F108 + 5 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kPlayerPoint = 0x800B51C4;

constexpr uint32_t kAttackReady = 0x8010F61C, kAttackCheck = 0x8010F658;
constexpr uint32_t kAttackTurn = 0x8010F6E8, kAttackAfter = 0x8010F8BC;
constexpr uint32_t kAttackNext = 0x8010F8E4;
constexpr uint32_t kGuardRaise = 0x8010F9D0, kGuardHold = 0x8010FA04, kGuardLower = 0x8010FA48;
constexpr uint32_t kKnockRecover = 0x8010FE28;
constexpr uint32_t kWalkStart = 0x8010FFF8, kWalkEnd = 0x801103DC;
constexpr uint32_t kInit = 0x8010F310, kGuard = 0x8010F928;
constexpr uint32_t kClass = 0x2C;

using st13_fixture::write;

class St13ShieldTest : public st13_fixture::St13WorkTest {
 protected:
  St13ShieldTest() {
    record({"Sound_call2"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("rsin", [](const port_test::import_call&) { return uint32_t(-2048); });
    answer_import("rcos", [](const port_test::import_call&) { return 1024u; });
  }

  // A work full of the pattern at (0x0321, 0x00F0, 0x0654) heading 0x234,
  // a roaming shield (+3 = 0) unless told otherwise, random word 0x5A4D,
  // animation running (bit 7 of +167 clear) unless told otherwise.
  void fresh(bool ended, uint32_t home = 0) {
    fill_pattern(kWork, kWorkBytes);
    put_halves(kWork + 20, {0x0321, 0x00F0, 0x0654});
    poke8(kWork + 3, home);
    poke16(kWork + 86, 0x234);
    poke16(kWork + 842, 0x5A4D);
    poke8(kWork + 167, ended ? 0x83 : 0x03);
    import_calls.clear();
  }

  void run_and_expect(uint32_t address, const std::vector<write>& writes) {
    St13WorkTest::run_and_expect(address, kWork, kWorkBytes, writes);
  }

  // Class 0x2C: 4 x 16 hit points, knock-back sum 20, guard limit 20,
  // powers 7 (body) and 9 (guard).
  void class_record() {
    poke32(0x80098844, 0x80181000);
    poke32(0x80181000 + 4 * kClass, 0x80181200);
    fill_pattern(0x80181200, 16);
    put_halves(0x80181200 + 8, {0x1404, 0x0714, 0x0009});
  }

  uint32_t turn = 0;
};

// Rows that only wait for the animation's end: a running animation changes
// nothing; at its end each writes its own fields. (+842 & 31) + 30 = 43.
TEST_F(St13ShieldTest, RowsThatWaitForTheAnimationsEnd) {
  const struct {
    const char* name;
    uint32_t address, sub, flags, home;
    std::vector<write> at_end;
  } rows[] = {
      {"attack ready", kAttackReady, 0, 0x5A5A, 0,
       {{172, 1, 1}, {848, 2, 0}, {9, 1, 1}, {844, 2, 43}}},
      {"attack after", kAttackAfter, 4, 0x5A5A, 0, {{172, 1, 2}, {9, 1, 5}}},
      {"guard lower", kGuardLower, 2, 0x5A5A, 0, {{8, 1, 1}, {9, 1, 0}, {840, 2, 0x5A58}}},
      {"walk end", kWalkEnd, 3, 0x5A5A, 0, {{8, 1, 2}, {9, 1, 0}, {840, 2, 0x5A58}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fresh(false, r.home);
    poke8(kWork + 9, r.sub);
    poke16(kWork + 840, r.flags);
    run_and_expect(r.address, {});
    fresh(true, r.home);
    poke8(kWork + 9, r.sub);
    poke16(kWork + 840, r.flags);
    run_and_expect(r.address, r.at_end);
  }
}

// The next shot cycle: back to the check (behaviour 1, animation 1) while
// the attack time lasts; when it is used up, the guard for a home guard and
// the walk otherwise.
TEST_F(St13ShieldTest, TheAttackCycleRepeatsUntilItsTimeIsUsedUp) {
  const struct {
    uint32_t time, home;
    std::vector<write> at_end;
  } cases[] = {
      {7, 0, {{9, 1, 1}, {172, 1, 1}}},
      {0, 1, {{9, 1, 0}, {172, 1, 1}, {8, 1, 3}}},
      {0, 0, {{9, 1, 0}, {172, 1, 1}, {8, 1, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << " home " << c.home);
    fresh(false, c.home);
    poke8(kWork + 9, 5);
    poke16(kWork + 844, c.time);
    run_and_expect(kAttackNext, {});
    fresh(true, c.home);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, 5);
    poke16(kWork + 844, c.time);
    run_and_expect(kAttackNext, c.at_end);
  }
}

// The check asks for the whole turn toward the player (limit 1024) without
// applying it: more than 104 either way picks animation 16.
TEST_F(St13ShieldTest, TheCheckPicksTheTurningAnimationPast104) {
  const struct {
    int32_t turn;
    bool turning;
  } cases[] = {{105, true}, {104, false}, {-104, false}, {-105, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    fresh(true);
    poke8(kWork + 9, 1);
    turn = uint32_t(c.turn);
    std::vector<write> w{{9, 1, 2}};
    if (c.turning) w.push_back({172, 1, 16});
    expect_calls({{"func_80031BEC", {kWork + 20, kPlayerPoint, 0x234, 1024}}});
    run_and_expect(kAttackCheck, w);
    const auto asks = calls_of("func_80031BEC");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].args[0], kWork + 20);
    EXPECT_EQ(asks[0].args[1], kPlayerPoint);
    EXPECT_EQ(asks[0].args[2] & 0xFFFF, 0x234u);
    EXPECT_EQ(asks[0].args[3] & 0xFFFF, 1024u);
  }
  fresh(false);
  poke8(kWork + 9, 1);
  run_and_expect(kAttackCheck, {});
}

// The turn: by at most 52 toward the player, a step sound on poses 20 and
// 5, and the firing animation once facing (a step below 52 either way).
TEST_F(St13ShieldTest, TheTurnFacesThePlayerWithStepSounds) {
  const struct {
    int32_t turn;
    uint32_t pose, heading;
    bool facing, sound;
  } cases[] = {
      {52, 20, 0x268, false, true},
      {-52, 5, 0x200, false, true},
      {51, 7, 0x267, true, false},
      {-0x240, 6, 0xFF4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    fresh(false);
    poke8(kWork + 9, 2);
    poke8(kWork + 164, c.pose);
    turn = uint32_t(c.turn);
    std::vector<write> w{{86, 2, c.heading}};
    if (c.facing) {
      w.push_back({172, 1, 3});
      w.push_back({9, 1, 3});
    }
    // The turn toward the player by at most 52; the step sound on its poses.
    std::vector<port_test::expected_call> calls{{"func_80031BEC", {kWork + 20, kPlayerPoint, 0x234, 52}}};
    if (c.sound) calls.push_back({"Sound_call2", {438, kWork + 20}});
    expect_calls(calls);
    run_and_expect(kAttackTurn, w);
    const auto asks = calls_of("func_80031BEC");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].args[1], kPlayerPoint);
    EXPECT_EQ(asks[0].args[3] & 0xFFFF, 52u);
    EXPECT_EQ(args_of("Sound_call2"), c.sound ? std::vector<uint32_t>{438} : std::vector<uint32_t>{});
    if (c.sound) { EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20}); }
  }
}

// The guard: raised at once for 43 animation ends, then lowered.
TEST_F(St13ShieldTest, TheGuardIsRaisedHeldAndLowered) {
  fresh(false);
  poke8(kWork + 9, 0);
  poke16(kWork + 840, 0x5A58);
  run_and_expect(kGuardRaise, {{172, 1, 5}, {840, 2, 0x5A5A}, {9, 1, 1}, {844, 2, 43}});

  const struct {
    uint32_t time;
    bool ended;
    std::vector<write> w;
  } holds[] = {
      {5, false, {}},
      {5, true, {{844, 2, 4}}},
      {1, true, {{844, 2, 0}, {172, 1, 0}, {9, 1, 2}}},
  };
  for (const auto& h : holds) {
    SCOPED_TRACE(testing::Message() << h.time << " " << h.ended);
    fresh(h.ended);
    poke8(kWork + 9, 1);
    poke16(kWork + 844, h.time);
    run_and_expect(kGuardHold, h.w);
  }
}

// The recovery steps back toward the blow: 21 a frame for counts 5 to 10,
// 10 for 11 to 13, else nothing (rsin -2048, rcos 1024 of +852 here).
TEST_F(St13ShieldTest, TheRecoveryStepsBackTowardTheBlow) {
  const struct {
    uint32_t count;
    int32_t step;
  } cases[] = {{4, 0}, {5, 21}, {10, 21}, {11, 10}, {13, 10}, {14, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    fresh(false);
    poke8(kWork + 9, 3);
    poke32(kWork + 852, 0x0C40);
    poke16(kWork + 844, c.count);
    const int32_t dx = (-2048 * c.step) >> 12, dz = (1024 * c.step) >> 12;
    // The step is applied along the blow's direction every frame, zero or not.
    expect_calls({{"rsin", {0x0C40}}, {"rcos", {0x0C40}}});
    run_and_expect(kKnockRecover, {{844, 2, c.count + 1},
                                   {20, 2, uint32_t(0x0321 + dx)},
                                   {24, 2, uint32_t(0x0654 + dz)}});
    if (c.step != 0) {
      EXPECT_EQ(args_of("rsin"), std::vector<uint32_t>{0x0C40});
      EXPECT_EQ(args_of("rcos"), std::vector<uint32_t>{0x0C40});
    }
  }
  for (uint32_t home : {1u, 0u}) {
    SCOPED_TRACE(home);
    fresh(true, home);
    poke8(kWork + 8, 5);
    poke8(kWork + 9, 3);
    poke32(kWork + 852, 0x0C40);
    poke16(kWork + 844, 20);
    expect_calls({{"rsin", {0x0C40}}, {"rcos", {0x0C40}}});
    run_and_expect(kKnockRecover, {{844, 2, 21}, {9, 1, 0}, {8, 1, home ? 6u : 2u}});
  }
}

// The walk's start: a home guard turns toward home (limit 256), every
// shield takes the walking animation with its guard up.
TEST_F(St13ShieldTest, TheWalkStartsTowardHomeForAHomeGuard) {
  for (uint32_t home : {1u, 0u}) {
    SCOPED_TRACE(home);
    fresh(false, home);
    poke8(kWork + 9, 0);
    poke16(kWork + 840, 0x5A58);
    turn = uint32_t(-0x40);
    std::vector<write> w{{172, 1, 6}, {840, 2, 0x5A5A}, {9, 1, 1}};
    if (home) w.push_back({86, 2, 0x1F4});
    // A home guard turns toward its home point by at most 256.
    if (home)
      expect_calls({{"func_80031BEC", {kWork + 20, kWork + 920, 0x234, 256}}});
    else
      expect_calls({});
    run_and_expect(kWalkStart, w);
    const auto asks = calls_of("func_80031BEC");
    ASSERT_EQ(asks.size(), home ? 1u : 0u);
    if (home) {
      EXPECT_EQ(asks[0].args[0], kWork + 20);
      EXPECT_EQ(asks[0].args[1], kWork + 920);
      EXPECT_EQ(asks[0].args[2] & 0xFFFF, 0x234u);
      EXPECT_EQ(asks[0].args[3] & 0xFFFF, 256u);
    }
  }
}

// The start-up, the whole work compared: standing and drawn, facing
// (+12 & 7) x 512, the model at 512, the sight record, this stage's
// collision record 0x80118520, 4 x 16 hit points, on the ground at 0x0123,
// mode 1 in animation 5 with 180 frames on the clock and the body volume
// on, the class's powers, the sums and hit words cleared, home where it
// stands.
TEST_F(St13ShieldTest, TheStartUpStandsTheShieldOnTheGroundAtHome) {
  class_record();
  answer_import("func_80048E6C", [](const port_test::import_call&) { return 0x0123u; });
  record({"func_8002F9C4", "func_80036478", "func_800322A8"});
  fresh(false);
  poke8(kWork, 1);  // alive, as placed
  poke8(kWork + 2, kClass);
  poke8(kWork + 8, 0);
  poke8(kWork + 12, 0x5D);
  poke16(kWork + 840, 0x5A58);
  std::vector<write> w{{116, 2, 0},       {100, 4, 0},          {84, 2, 0},
                       {88, 2, 0},        {0, 1, 0x03},         {86, 2, 0xA00},
                       {348, 2, 512},     {344, 4, 0x02000200}, {120, 4, 0x80118520},
                       {178, 2, 64},      {176, 2, 64},         {110, 2, 64},
                       {22, 2, 0x0123},   {350, 2, 0x4210},     {8, 4, 1},
                       {32, 4, 0x01230000}, {844, 4, 180},      {840, 2, 0x5A59},
                       {856, 2, 7},       {860, 2, 9},          {848, 2, 0},
                       {858, 2, 0},       {862, 2, 0},          {872, 4, 0},
                       {876, 4, 0},       {888, 4, 0},          {892, 4, 0},
                       {920, 2, 0x0321},  {922, 2, 0x0123},     {924, 2, 0x0654},
                       {926, 2, pattern_word_at(26) & 0xFFFF}};  // +26 carried along
  // Model without subtype, the sight record, the ground, animation 5.
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80036478", {kWork + 904, 3, uint32_t(-200)}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 5, 0}}});
  run_and_expect(kInit, w);
  const auto binds = calls_of("func_8002F9C4");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].args[0], kWork);
  EXPECT_EQ(binds[0].args[1], 0u);
  const auto sights = calls_of("func_80036478");
  ASSERT_EQ(sights.size(), 1u);
  EXPECT_EQ(sights[0].args[0], kWork + 904);
  EXPECT_EQ(sights[0].args[1], 3u);
  EXPECT_EQ(int32_t(sights[0].args[2]), -200);
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{5});
}

// The guard mode asks the guard receiver first: a breaking blow (0x20000000)
// breaks it into mode 4 with animation 9; a held blow pushes the shield 25
// units away from it and the guard's row runs; without a guard blow a body
// blow past the threshold knocks it back (mode 5); with none the row runs.
TEST_F(St13ShieldTest, TheGuardModeTakesTheGuardBlowFirst) {
  class_record();
  put_words(0x80118564, {0x801E0400, 0x801E0404, 0x801E0408});
  by_address = [](const port_test::address_call&) { return 0u; };
  answer_import("func_80031F84", [](const port_test::import_call&) { return 0x0345u; });
  // rsin -2048 and rcos 1024: 25 units make (-13, 6).
  const struct {
    const char* what;
    uint32_t guard_blow, body_blow;
    std::vector<write> w;
    std::vector<uint32_t> sounds;
    bool row;
  } cases[] = {
      {"guard broken", 0x28000005, 0,
       {{862, 2, 0}, {852, 4, 0x0345}, {172, 1, 9}, {8, 2, 4}, {844, 2, 0}, {840, 2, 0x5A58}},
       {163}, false},
      {"guard held", 0x08000005, 0,
       {{862, 2, 8}, {852, 4, 0x0345}, {20, 2, 0x0321 - 13}, {24, 2, 0x0654 + 6}},
       {163}, true},
      {"blow without a kind", 0x00000005, 0, {}, {}, true},
      {"body knocked back", 0, 0x08000032,
       {{858, 2, 0}, {178, 2, 40}, {110, 2, 0}, {350, 2, 0x7FFF},
        {852, 4, 0x0345}, {840, 2, 0x5A5A | 0x08}, {8, 2, 5}},
       {162}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(false);
    poke8(kWork + 2, kClass);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 2);
    poke16(kWork + 840, 0x5A5A);
    poke16(kWork + 862, 3);
    poke16(kWork + 858, 0);
    poke16(kWork + 110, 40);
    poke32(kWork + 888, c.guard_blow);
    poke32(kWork + 872, c.body_blow);
    address_calls.clear();
    // The guard receiver's direction of the guard blow (+888 with its point
    // +896), the body receiver's of the body blow (+872, +880); the push
    // back along the blow; the sounds; the behaviour row 2 by address.
    std::vector<port_test::expected_call> calls;
    if (c.guard_blow & 0x7F000000) calls.push_back({"func_80031F84", {kWork + 20, kWork + 896, 0x234}});
    if (c.body_blow) calls.push_back({"func_80031F84", {kWork + 20, kWork + 880, 0x234}});
    if (c.row && !c.sounds.empty())
      calls.insert(calls.end(), {{"rsin", {0x0B45}}, {"rcos", {0x0B45}}});
    for (uint32_t sound : c.sounds) calls.push_back({"Sound_call2", {sound, kWork + 20}});
    if (c.row) calls.push_back({0x801E0408u, {kWork}});
    expect_calls(calls);
    run_and_expect(kGuard, c.w);
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    if (c.row) {
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, 0x801E0408u);
      EXPECT_EQ(address_calls[0].args[0], kWork);
    } else {
      EXPECT_TRUE(address_calls.empty());
    }
  }
}

}  // namespace st13_shield_test
