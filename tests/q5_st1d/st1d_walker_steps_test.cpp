// Stage 1D's two walker builds, step by step: the charge's start, aim,
// run-out and wait, the strike's aim, wind, appearance and facing, the
// wind-up, the landing, the half-turn and the withdrawal, each run on the
// plain build's copy and on the large build's copy at its own address.
// The whole 960-byte work is compared with what the step writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_walker_steps_test {

constexpr uint32_t kWork = 0x8009F108 + 3 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint8_t kPattern = 0xA5;
constexpr uint32_t kPlayerPoint = 0x800B51C4;
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kClassRecord = 0x80181200;
constexpr uint32_t kClass = 0x2A;

// A build's copy: its name and the walking and running speeds it writes.
struct build {
  const char* name;
  int32_t walk, run;
};
constexpr build kPlain{"plain", 80, 480};
constexpr build kLarge{"large", 128, 720};

// One field the step is expected to write.
struct write {
  uint32_t offset, size, value;
};

class St1dWalkerStepsTest : public st1d_fixture::St1dTest {
 protected:
  St1dWalkerStepsTest() {
    record({"func_800322A8", "func_8002FEA4", "Sound_call2"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn_answer; });
    by_address = [](const port_test::address_call&) { return 0u; };
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    for (uint32_t i = 0; i < 16; ++i) poke8(kClassRecord + i, 0x30 + i);
  }

  // A fresh work full of the pattern, of the plain kind (variant 0) unless
  // told otherwise, with the given class, flags and heading.
  void fresh(uint32_t variant = 0) {
    fill(kWork, kWorkBytes, kPattern);
    poke8(kWork + 2, kClass);
    poke8(kWork + 3, variant);
    poke8(kWork + 197, 0xA0);  // not blocked
    import_calls.clear();
  }

  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out(kWorkBytes);
    for (uint32_t i = 0; i < kWorkBytes; ++i) out[i] = uint8_t(peek8(kWork + i));
    return out;
  }

  // Runs `address` on the work and compares every byte of the work with the
  // state before the call plus `writes` (little-endian fields).
  void run_and_expect(uint32_t address, const std::vector<write>& writes) {
    std::vector<uint8_t> want = snapshot();
    for (const write& w : writes)
      for (uint32_t b = 0; b < w.size; ++b) want[w.offset + b] = uint8_t(w.value >> (8 * b));
    call(address, kWork);
    const std::vector<uint8_t> got = snapshot();
    for (uint32_t i = 0; i < kWorkBytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
  }

  // The animations started, each (work, animation, 0).
  std::vector<uint32_t> animations() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      out.push_back(c.args[1]);
    }
    return out;
  }

  // The turns toward the player asked for: each (work + 20, the player's
  // point, heading, rate); the rates in order.
  std::vector<uint32_t> turn_rates(uint32_t heading) {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_80031BEC")) {
      EXPECT_EQ(c.args[0], kWork + 20);
      EXPECT_EQ(c.args[1], kPlayerPoint);
      EXPECT_EQ(c.args[2] & 0xFFFF, heading);
      out.push_back(c.args[3] & 0xFFFF);
    }
    return out;
  }

  // The moves along the heading: each (work, speed, 0, 0); the speeds.
  std::vector<int32_t> moves() {
    std::vector<int32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      EXPECT_EQ(c.args[3], 0u);
      out.push_back(int16_t(c.args[1]));
    }
    return out;
  }

  uint32_t turn_answer = 0;
};

TEST_F(St1dWalkerStepsTest, TheChargeStartsAimingWithTimers90And10) {
  for (uint32_t address : {0x80109878u, 0x8010E494u}) {
    SCOPED_TRACE(address);
    fresh();
    run_and_expect(address, {{172, 1, 0}, {478, 1, 90}, {901, 1, 10}, {903, 1, 1}, {10, 1, 1}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{0});
  }
}

TEST_F(St1dWalkerStepsTest, TheAimTurnsAtRate128ThenRunsAtTheBuildsSpeed) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x801098C8, kPlain}, {0x8010E4E4, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    // Turning: the heading 0xFF0 turned by 0x30 wraps to 0x020.
    fresh();
    poke16(kWork + 86, 0xFF0);
    poke8(kWork + 901, 3);
    turn_answer = 0x30;
    run_and_expect(c.address, {{903, 1, 1}, {901, 1, 2}, {86, 2, 0x020}});
    EXPECT_EQ(turn_rates(0xFF0), std::vector<uint32_t>{128});
    EXPECT_TRUE(animations().empty());

    // Aimed, plain kind: the run.
    fresh();
    poke8(kWork + 901, 0);
    run_and_expect(c.address, {{903, 1, 1}, {172, 1, 2}, {10, 1, 2},
                               {68, 2, uint32_t(c.b.run)}, {898, 2, 16}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{2});
    EXPECT_TRUE(calls_of("func_80031BEC").empty());

    // Aimed, fading kind: black for 7 more frames.
    fresh(2);
    poke8(kWork + 901, 0);
    run_and_expect(c.address, {{172, 1, 2}, {10, 1, 2}, {68, 2, uint32_t(c.b.run)},
                               {898, 2, 16}, {100, 1, 0}, {101, 1, 0}, {102, 1, 0}, {903, 1, 7}});
  }
}

TEST_F(St1dWalkerStepsTest, TheRunOutTurnsAboutAtAWallAndEndsOnTheMoment) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x80109B00, kPlain}, {0x8010E710, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    // Blocked with heading 0x900: target 0x100, lower, so animation 14 and
    // the first 128 of the half-turn at once.
    fresh();
    poke8(kWork + 197, 0xA3);
    poke16(kWork + 86, 0x900);
    poke8(kWork + 10, 3);
    run_and_expect(c.address, {{68, 2, uint32_t(c.b.walk)}, {9, 1, 0}, {10, 1, 5},
                               {896, 2, 0x100}, {172, 1, 14}, {86, 2, 0x880}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{14});
    EXPECT_TRUE(moves().empty());

    // Running out: moves at +68 and counts down.
    fresh();
    poke8(kWork + 10, 3);
    poke16(kWork + 68, 0x01F0);
    poke8(kWork + 901, 5);
    run_and_expect(c.address, {{901, 1, 4}});
    EXPECT_EQ(moves(), std::vector<int32_t>{0x1F0});

    // Run out, on the moment (event 1): back to the patrol, the step left at 3.
    fresh();
    poke8(kWork + 10, 3);
    poke8(kWork + 901, 0);
    poke8(kWork + 166, 1);
    run_and_expect(c.address, {{68, 2, uint32_t(c.b.walk)}, {9, 1, 0}});
    EXPECT_TRUE(moves().empty());

    // Run out, other frames: it keeps moving.
    fresh();
    poke8(kWork + 10, 3);
    poke16(kWork + 68, 0x0150);
    poke8(kWork + 901, 0);
    poke8(kWork + 166, 2);
    run_and_expect(c.address, {});
    EXPECT_EQ(moves(), std::vector<int32_t>{0x150});
  }
}

TEST_F(St1dWalkerStepsTest, TheChargesWaitStep) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x80109BF4, kPlain}, {0x8010E804, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    fresh();
    poke8(kWork + 901, 2);
    run_and_expect(c.address, {{901, 1, 1}});
    fresh();
    poke8(kWork + 901, 0);
    run_and_expect(c.address, {{68, 2, uint32_t(c.b.walk)}, {9, 1, 0}});
  }
}

TEST_F(St1dWalkerStepsTest, TheStrikeAimStrikesOnceAligned) {
  for (uint32_t address : {0x80109DB8u, 0x8010E9C8u}) {
    SCOPED_TRACE(address);
    // Still turning: only the heading moves.
    fresh();
    poke16(kWork + 86, 0x7C0);
    poke16(kWork + 898, 0x60);
    turn_answer = uint32_t(-0x40);
    run_and_expect(address, {{86, 2, 0x780}});
    EXPECT_EQ(turn_rates(0x7C0), std::vector<uint32_t>{0x60});
    EXPECT_TRUE(animations().empty());

    // Aligned: animation 3, the arms on, power from the class record's byte 11.
    fresh();
    poke16(kWork + 86, 0x7C0);
    poke16(kWork + 898, 0x60);
    poke8(kWork + 202, 0x81);
    turn_answer = 0;
    run_and_expect(address, {{172, 1, 3}, {202, 1, 0x83}, {200, 2, 0x3B}, {10, 1, 1}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{3});
  }
}

TEST_F(St1dWalkerStepsTest, TheStrikeWindWaitsForEvent2) {
  const struct {
    uint32_t event, step;
  } cases[] = {{2, 2}, {1, 1}, {0, 1}};
  for (uint32_t address : {0x80109E60u, 0x8010EA70u})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << address << " event " << c.event);
      fresh();
      poke8(kWork + 10, 1);
      poke8(kWork + 166, c.event);
      run_and_expect(address, c.step == 1 ? std::vector<write>{} : std::vector<write>{{10, 1, 2}});
    }
}

// The fade-in step: B rises by 1; +350 = the colour before the rise
// (B x 1024 + G x 32 + R) with bit 15 set.
TEST_F(St1dWalkerStepsTest, TheStrikeAppearsAndFacesWhileFadingIn) {
  const uint32_t faded = 0x8000 | (3 << 10) | (1 << 5) | 2;
  const std::vector<write> fade_in{{102, 1, 4}, {350, 2, faded}};
  const struct {
    uint32_t appear, face;
  } copies[] = {{0x80109F78, 0x8010A040}, {0x8010EB88, 0x8010EC50}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.appear);
    auto dim = [&] {
      poke8(kWork + 100, 2);
      poke8(kWork + 101, 1);
      poke8(kWork + 102, 3);
    };
    fresh(2);
    dim();
    poke8(kWork + 10, 5);
    std::vector<write> appear{{172, 1, 5}, {10, 1, 6}};
    appear.insert(appear.end(), fade_in.begin(), fade_in.end());
    run_and_expect(c.appear, appear);
    EXPECT_EQ(animations(), std::vector<uint32_t>{5});

    // Facing while the animation runs: turns at +898, stays in step 6.
    fresh(2);
    dim();
    poke8(kWork + 10, 6);
    poke16(kWork + 86, 0x123);
    poke16(kWork + 898, 0x50);
    poke8(kWork + 167, 0x04);
    turn_answer = 0x10;
    std::vector<write> facing{{86, 2, 0x133}};
    facing.insert(facing.end(), fade_in.begin(), fade_in.end());
    run_and_expect(c.face, facing);
    EXPECT_EQ(turn_rates(0x123), std::vector<uint32_t>{0x50});

    // The animation has ended: back to the aim.
    fresh(2);
    dim();
    poke8(kWork + 10, 6);
    poke16(kWork + 86, 0x123);
    poke8(kWork + 167, 0xFF);
    turn_answer = 0;
    std::vector<write> ended{{10, 1, 0}};
    ended.insert(ended.end(), fade_in.begin(), fade_in.end());
    run_and_expect(c.face, ended);
  }
}

TEST_F(St1dWalkerStepsTest, TheWindUpTurnsThenCharges) {
  for (uint32_t address : {0x8010A12Cu, 0x8010ED3Cu}) {
    SCOPED_TRACE(address);
    fresh();
    poke16(kWork + 86, 0xFF8);
    poke16(kWork + 898, 16);
    poke8(kWork + 167, 0x02);
    turn_answer = 0x10;
    run_and_expect(address, {{86, 2, 0x008}});
    EXPECT_EQ(turn_rates(0xFF8), std::vector<uint32_t>{16});

    fresh();
    poke16(kWork + 86, 0xFF8);
    poke16(kWork + 898, 16);
    poke8(kWork + 167, 0xFF);
    turn_answer = 0;
    run_and_expect(address, {{9, 2, 1}});
  }
}

TEST_F(St1dWalkerStepsTest, TheLandingEndsInThePatrolAtTheBuildsWalk) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x8010A500, kPlain}, {0x8010F110, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    fresh();
    poke8(kWork + 10, 2);
    poke8(kWork + 167, 0x03);
    run_and_expect(c.address, {});
    EXPECT_TRUE(animations().empty());

    fresh();
    poke8(kWork + 9, 5);
    poke8(kWork + 10, 2);
    poke8(kWork + 167, 0xFF);
    poke8(kWork + 202, 0xF7);
    run_and_expect(c.address, {{172, 1, 1}, {15, 1, 0}, {9, 2, 0}, {68, 2, uint32_t(c.b.walk)},
                               {900, 2, 0x7800}, {202, 1, 0xF4}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{1});
  }
}

// The plain build's half-turn compares signed: 0x900 to 0x100 turns down by
// 128, 0x100 to 0x900 up; on arrival the walk resumes.
TEST_F(St1dWalkerStepsTest, TheHalfTurnTurnsBy128AndResumesTheWalk) {
  constexpr uint32_t kTurnTo = 0x801095C0;
  const struct {
    uint32_t heading, target, after;
  } turning[] = {{0x900, 0x100, 0x880}, {0x100, 0x900, 0x180}, {0xFC0, 0x7C0, 0xF40}};
  for (const auto& c : turning) {
    SCOPED_TRACE(c.heading);
    fresh();
    poke8(kWork + 10, 5);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 896, c.target);
    run_and_expect(kTurnTo, {{86, 2, c.after}});
  }
  fresh();
  poke8(kWork + 10, 5);
  poke16(kWork + 86, 0x480);
  poke16(kWork + 896, 0x480);
  poke8(kWork + 202, 0x83);
  run_and_expect(kTurnTo, {{15, 1, 0}, {10, 1, 0}, {68, 2, 80}, {172, 1, 1}, {900, 1, 0},
                           {202, 1, 0x82}});
  EXPECT_EQ(animations(), std::vector<uint32_t>{1});
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalStartsSidewaysByTheCoin) {
  const struct {
    uint32_t random, animation, side;
  } coins[] = {{0x5A5A, 14, 1}, {0x5A5B, 13, 0}};
  for (uint32_t address : {0x8010A9CCu, 0x8010F5DCu})
    for (const auto& c : coins) {
      SCOPED_TRACE(testing::Message() << address << " coin " << (c.random & 1));
      fresh(2);
      poke16(kWork + 474, c.random);
      poke16(kWork + 86, 0x3C4);
      run_and_expect(address, {{172, 1, c.animation}, {14, 1, c.side}, {903, 1, 1}, {10, 1, 1},
                               {102, 1, 16}, {100, 2, 0x1010}, {896, 2, 0x3C4}});
      EXPECT_EQ(animations(), std::vector<uint32_t>{c.animation});
    }
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalsQuarterTurnKeepsTheColourFull) {
  const struct {
    uint32_t side, heading, after_heading, step;
    bool arrived;
  } cases[] = {
      {1, 0x300, 0x340, 1, false},  // target 0x700, up by 64
      {0, 0x020, 0xFE0, 1, false},  // target 0xF00, down by 64 through 0
      {1, 0x700, 0x700, 2, true},   // at 0x300 + 1024
  };
  for (uint32_t address : {0x8010AA80u, 0x8010F690u})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << address << " heading " << c.heading);
      fresh(2);
      poke8(kWork + 10, 1);
      poke8(kWork + 14, c.side);
      poke16(kWork + 896, 0x300);
      poke16(kWork + 86, c.heading);
      std::vector<write> w{{86, 2, c.after_heading}, {102, 1, 16}, {100, 2, 0x1010}, {903, 1, 1}};
      if (c.arrived) {
        w.push_back({10, 1, 2});
        w.push_back({901, 1, 5});
      }
      run_and_expect(address, w);
    }
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalRunsOffAtTheBuildsRunningSpeed) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x8010AAC0, kPlain}, {0x8010F6D0, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    fresh(2);
    poke8(kWork + 10, 2);
    run_and_expect(c.address, {{172, 1, 2}, {903, 1, 15}, {898, 2, 16},
                               {68, 2, uint32_t(c.b.run)}, {10, 1, 3}, {102, 1, 16},
                               {100, 2, 0x1010}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{2});
  }
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalTurnsBackIntoTheInvisiblePatrol) {
  const struct {
    uint32_t address;
    build b;
  } copies[] = {{0x8010ABE0, kPlain}, {0x8010F7F0, kLarge}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.b.name);
    fresh(2);
    poke8(kWork + 9, 8);
    poke8(kWork + 10, 4);
    poke16(kWork + 86, 0x100);
    poke16(kWork + 896, 0x900);
    run_and_expect(c.address, {{86, 2, 0x180}});
    EXPECT_TRUE(animations().empty());

    fresh(2);
    poke8(kWork + 9, 8);
    poke8(kWork + 10, 4);
    poke16(kWork + 86, 0x900);
    poke16(kWork + 896, 0x900);
    poke8(kWork + 202, 0x41);
    run_and_expect(c.address, {{15, 1, 0}, {9, 2, 0}, {68, 2, uint32_t(c.b.walk)}, {172, 1, 1},
                               {900, 1, 0}, {202, 1, 0x40}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{1});
  }
}

}  // namespace st1d_walker_steps_test
