// Stage 13's shield enemies, their sub-state rows at this stage's own
// addresses: the attack cycle's ready, check, turn, after and next rows, the
// guard's raise, hold and lower, the knock-back's recovery, and the walk's
// start and end. Each row runs on a 960-byte work filled with a pattern and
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
    fill(kWork, kWorkBytes, 0x5A);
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

// The next shot cycle: back to the check (sub-state 1, animation 1) while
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
    run_and_expect(kAttackTurn, w);
    const auto asks = calls_of("func_80031BEC");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].args[1], kPlayerPoint);
    EXPECT_EQ(asks[0].args[3] & 0xFFFF, 52u);
    EXPECT_EQ(args_of("Sound_call2"), c.sound ? std::vector<uint32_t>{438} : std::vector<uint32_t>{});
    if (c.sound) EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20});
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

}  // namespace st13_shield_test
