// Player services: button layout rows and direction records, the move along
// the true heading, arm steps and arm animation choices, the shot-busy test
// and switching shots off.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_moves_test {

namespace {

using namespace kapu;
using port_test::kPl0;

// Entry addresses of the tested routines. The tests pass them to call() and check either its
// result or the bytes the routine leaves in the work at kPl0.
constexpr uint32_t kLayoutAt = 0x800425FC;
constexpr uint32_t kMoveAt = 0x80041E90;
constexpr uint32_t kArmStepAAt = 0x800426F8;
constexpr uint32_t kArmStepBAt = 0x80042734;
constexpr uint32_t kArmAnimAAt = 0x80042458;
constexpr uint32_t kArmAnimBAt = 0x800423DC;
constexpr uint32_t kShotBusyAt = 0x8004324C;
constexpr uint32_t kEnableOffAt = 0x800423A0;

class Pl00MovesTest : public port_test::Pl00Test {};

TEST_F(Pl00MovesTest, ARowFillsTheMasksAndTheFourDirectionRecords) {
  // Row 1 lies at 0x8008A06C; row 0 is garbage that must not be read.
  fill(0x8008A04C, 32, 0xEE);
  const uint32_t row[16] = {0x1000, 0x4000, 0x11, 0x22, 0x8000, 0x2000, 0x33, 0x44,
                            0x55,   0x66,   0x77, 0x88, 0x99,   0xAA,   0xBB, 0xCCCC};
  for (uint32_t k = 0; k < 16; ++k) poke16(0x8008A06C + 2 * k, row[k]);
  // The 64 bytes are the 16 halfword masks at +292 followed by the four 8-byte records at +324.
  auto g = guard({{kPl0 + 292, 64}});
  call(kLayoutAt, kPl0, 1);
  EXPECT_TRUE(g.intact());
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(peek16(kPl0 + 292 + 2 * k), row[k]) << k;
  // The records combine row entries 0, 1, 4 and 5: 0x1000 | 0x4000 gives 0x5000 and 0x8000 |
  // 0x2000 gives 0xA000. Each record holds one pair's mask, a single bit of it, then the other
  // pair's mask and a single bit of that. Records two apart share the masks but hold the opposite
  // bits.
  const uint32_t records[4][4] = {{0x5000, 0x1000, 0xA000, 0x2000},
                                  {0xA000, 0x8000, 0x5000, 0x1000},
                                  {0x5000, 0x4000, 0xA000, 0x8000},
                                  {0xA000, 0x2000, 0x5000, 0x4000}};
  for (uint32_t q = 0; q < 4; ++q)
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(peek16(kPl0 + 324 + 8 * q + 2 * i), records[q][i]) << q << " " << i;
}

TEST_F(Pl00MovesTest, TheMoveGoesAlongTheTrueHeadingAndKeepsTheHeading) {
  for (int32_t offset : {0, 1024}) {
    import_calls.clear();
    pl().set(kPl00Heading, 3000);
    pl().set(kPl00HeadOffset, uint32_t(offset));
    int32_t seen = 0;
    // The turned heading exists only during the move, so it has to be sampled inside the import:
    // with offset 1024 it reads 1976 there, yet 3000 again after the return.
    answer_import("func_8002FEA4", [&](const port_test::import_call& c) {
      seen = peek_s16(c.args[0] + 86);
      return 0u;
    });
    // 0xFFFFFFF0 is -16, which shows that a negative distance arrives with all 32 bits intact.
    call(kMoveAt, kPl0, 10, 0xFFFFFFF0, 3);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    const port_test::import_call c = calls_of("func_8002FEA4")[0];
    EXPECT_EQ(c.args[0], kPl0);
    EXPECT_EQ(c.args[1], 10u);
    EXPECT_EQ(c.args[2], 0xFFFFFFF0u);
    EXPECT_EQ(c.args[3], 3u);
    EXPECT_EQ(seen, 3000 - offset);
    EXPECT_EQ(pl().get(kPl00Heading), 3000);
  }
}

TEST_F(Pl00MovesTest, ArmStepsCallTheSlotWeaponsRoutine) {
  // Table entries are four bytes wide, so weapon 2 is at +8 and weapon 3 at +12.
  put_words(0x8008A08C + 8, {0x80101000});  // slot A, weapon 2
  put_words(0x8008A0C4 + 12, {0x80102000}); // slot B, weapon 3
  pl().set(kPl00WeaponA, 2);
  pl().set(kPl00WeaponB, 3);
  // Different answers per routine prove that each arm step returns its own routine's result.
  by_address = [](const port_test::address_call& c) { return c.address == 0x80101000 ? 5u : 6u; };
  EXPECT_EQ(call(kArmStepAAt, kPl0), 5u);
  EXPECT_EQ(call(kArmStepBAt, kPl0), 6u);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].args[0], kPl0);
  EXPECT_EQ(address_calls[1].address, 0x80102000u);
}

TEST_F(Pl00MovesTest, ArmAnimationsByStateAndQuadrant) {
  struct test_case {
    uint32_t state, quadrant, a, b;
  };
  // States 2 and 8 choose by quadrant; other states and quadrant 5 fall back to 64 and 96, the
  // same pair as quadrant 2. Slot B's number is slot A's plus 32.
  const test_case cases[] = {
      {2, 0, 65, 97}, {2, 1, 67, 99}, {2, 2, 64, 96}, {2, 3, 66, 98},
      {8, 1, 67, 99}, {2, 5, 64, 96}, {0, 1, 64, 96}, {7, 3, 64, 96},
  };
  for (const test_case& c : cases) {
    pl().set(kPl00State, c.state);
    pl().set(kPl00Quadrant, c.quadrant);
    EXPECT_EQ(call(kArmAnimAAt, kPl0), c.a) << c.state << " " << c.quadrant;
    EXPECT_EQ(call(kArmAnimBAt, kPl0), c.b) << c.state << " " << c.quadrant;
  }
}

TEST_F(Pl00MovesTest, TheShotBusyTest) {
  // Busy means a shot value of at least 64 or a pending follow-up; 63 and 64 pin the boundary.
  const uint32_t cases[][3] = {{64, 0, 1}, {0, 2, 1}, {63, 0, 0}, {200, 0, 1}};
  for (const auto& c : cases) {
    pl().set(kPl00Shot, c[0]);
    pl().set(kPl00FollowUp, c[1]);
    EXPECT_EQ(call(kShotBusyAt, kPl0), c[2]) << c[0] << " " << c[1];
  }
}

TEST_F(Pl00MovesTest, SwitchingShotsOffKeepsTheSlotPermissions) {
  pl().set(kPl00FollowUp, 2);
  pl().set(kPl00Shot, 130);
  pl().set(kPl00ShotEnable, 7);
  pl().set(kPl00AnimReq, 12);
  pl().set(kPl00AnimFrame, 9);
  // A marker next to the frame byte at +256, to catch a write wider than one byte.
  poke8(kPl0 + 257, 0x55);
  call(kEnableOffAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 375), 0u);
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
  // Only bit 0 of the enable byte is cleared, 7 becoming 6, so the bits of both slots survive.
  EXPECT_EQ(peek8(kPl0 + 373), 6u);
  // The animation request 12 is copied to the arm's request byte.
  EXPECT_EQ(peek8(kPl0 + 260), 12u);
  EXPECT_EQ(peek8(kPl0 + 256), 9u);
  EXPECT_EQ(peek8(kPl0 + 257), 0x55u);
}

}  // namespace

}  // namespace pl00_moves_test
