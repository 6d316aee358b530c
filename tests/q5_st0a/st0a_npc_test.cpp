// Stage 0A's copy of the talking character reads the stage's own tables:
// the wait quarter by byte +14, the patrol choice quarter by byte +13, the
// box tables' upper half for class 42, a second rand for every timer; the
// standing and walking animations by class.
#include "tests/support/walker_fixture.h"

namespace st0a_npc_test {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kWaitStart = 0x80104E2C;
constexpr uint32_t kPatrolChoose = 0x80105028;
constexpr uint32_t kBoxChoose = 0x80105D54;
constexpr uint32_t kStandAnim = 0x801072E0;
constexpr uint32_t kWalkAnim = 0x801072F0;
constexpr uint32_t kWaits = 0x80115F30;
constexpr uint32_t kPatrolChoices = 0x80115F9C;
constexpr uint32_t kPatrolPauseTimers = 0x80115FEC;
constexpr uint32_t kBoxChoices = 0x80116084;
constexpr uint32_t kBoxTimers = 0x801160C4;

class St0aNpcTest : public WalkerTest {
 protected:
  St0aNpcTest() : WalkerTest({&q5_st0a::kModule}) { load(&q5_st0a::kModule); }
  // A figure of the class on a pattern-filled work, in the sub-state the
  // routine runs in.
  void figure(uint32_t cls, uint32_t sub) {
    fill_pattern(kWork, 960);
    poke8(kWork + 2, cls);
    poke8(kWork + 10, sub);
    put_player(5000, 5000);
  }
  // Each table byte its own offset plus a base, so a read shows where.
  void number(uint32_t table, uint32_t bytes, uint32_t base) {
    for (uint32_t i = 0; i < bytes; ++i) poke8(table + i, base + i);
  }
};

TEST_F(St0aNpcTest, TheWaitReadsTheQuarterOfByte14) {
  number(kWaits, 64, 0);
  for (const uint32_t b14 : {2u, 0xFEu}) {
    SCOPED_TRACE(b14);
    figure(5, 0);
    poke8(kWork + 14, b14);
    rand_values = {0x105};
    // Standing animation 0, the wait at 0x25, the next sub-state.
    expect_calls({{"rand"}});
    expect_effect(kWork, {{172, 1, 0}, {848, 2, 0x25}, {10, 1, 1}});
    call(kWaitStart, kWork);
    EXPECT_EQ(peek16(kWork + 848), 0x25u);
  }
}

// The choice comes from the quarter of byte +13's bits 4-5 and the timer
// from a second rand of the matching table.
TEST_F(St0aNpcTest, ThePatrolChoiceReadsTheQuarterOfByte13) {
  for (uint32_t i = 0; i < 64; ++i) poke8(kPatrolChoices + i, i >= 48 ? 1 : 0);
  number(kPatrolPauseTimers, 16, 0x40);
  for (const uint32_t b13 : {0x30u, 0xFFu}) {
    SCOPED_TRACE(b13);
    figure(5, 1);
    poke8(kWork + 13, b13);
    rand_values = {3, 7};
    // Choice 1: the standing animation, the pause timer, sub-state + 2.
    expect_calls({{"rand"}, {"rand"}});
    expect_effect(kWork, {{172, 1, 0}, {848, 2, 0x47}, {10, 1, 3}});
    call(kPatrolChoose, kWork);
    EXPECT_TRUE(rand_values.empty());
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek16(kWork + 848), 0x47u);
  }
}

// Class 42 picks from the upper halves of the box tables.
TEST_F(St0aNpcTest, ClassFortyTwoReadsTheBoxTablesUpperHalf) {
  for (uint32_t i = 0; i < 32; ++i) poke8(kBoxChoices + i, i >= 16 ? 1 : 9);
  number(kBoxTimers, 16, 0x60);
  figure(42, 1);
  rand_values = {4, 9};
  // Choice 1 (entry 20): the standing animation, the timer, sub-state + 2.
  expect_calls({{"rand"}, {"rand"}});
  expect_effect(kWork, {{172, 1, 0}, {848, 2, 0x69}, {10, 1, 3}});
  call(kBoxChoose, kWork);
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek16(kWork + 848), 0x69u);
}

TEST_F(St0aNpcTest, TheStandingAndWalkingAnimationsByClass) {
  struct anim_case {
    uint32_t cls, stand, walk;
  };
  const anim_case cases[] = {{17, 1, 1}, {0, 0, 1}, {57, 0, 0}, {76, 0, 0}, {77, 0, 0}, {5, 0, 1}};
  for (const anim_case& c : cases) {
    SCOPED_TRACE(c.cls);
    expect_calls({});
    EXPECT_EQ(call(kStandAnim, c.cls), c.stand);
    expect_calls({});
    EXPECT_EQ(call(kWalkAnim, c.cls), c.walk);
  }
}

}  // namespace st0a_npc_test
