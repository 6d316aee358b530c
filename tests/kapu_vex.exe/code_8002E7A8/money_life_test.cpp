// Money: earning up to the cap, spending down to an empty purse with the
// totals growing by the amount asked for, the skip flag, the affordability
// test, the hook table in front of the money routine; life: clamped at the
// maximum only, 16-bit wrap, the damage total of player 0.
#include <gtest/gtest.h>

#include "port/core/binding/hooks.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/support/game_harness.h"

namespace money_life_test {

namespace {

// Runs the money, affordability and life routines by guest address and checks the memory they
// leave behind. Each table row first pokes the globals it depends on, then makes one call and
// peeks the results, so rows can be added or reordered freely. The hook test enters through the
// compiled stub instead, because that path consults the override table.
constexpr uint32_t kMoneyAt = 0x80043294, kAffordAt = 0x8004327C, kLifeAt = 0x80043340;
constexpr uint32_t kMoney = 0x800C1B2C, kSpent0 = 0x800C1B30, kSpent1 = 0x800C1B34;
constexpr uint32_t kDamageTotal = 0x800C1B5C;
constexpr uint32_t kLife0 = 0x800B521E, kMax0 = 0x800B5260;
constexpr uint32_t kLife1 = 0x800B5812, kMax1 = 0x800B5854;

class MoneyLifeTest : public port_test::GameTest {};

// Amounts are signed but travel as uint32_t, so a cost of 120 is written uint32_t(-120). In
// `which`, 0 picks the first total and the nonzero values tried, 1 and 7, pick the second.
struct money_case {
  const char* what;
  uint32_t money, amount, skip, which;
  uint32_t money_after, spent0_after, spent1_after;
};

TEST_F(MoneyLifeTest, MoneyIsEarnedUpToTheCapAndSpentDownToZero) {
  const money_case cases[] = {
      {"999990 + 20 stops at the cap", 999990, 20, 0, 0, 999999, 100, 200},
      {"999998 + 1 reaching the cap", 999998, 1, 0, 0, 999999, 100, 200},
      {"an ordinary gain", 500, 250, 0, 1, 750, 100, 200},
      {"spending into the first total", 500, uint32_t(-120), 0, 0, 380, 220, 200},
      {"spending into the second total", 500, uint32_t(-120), 0, 7, 380, 100, 320},
      {"5 - 10 empties the purse, the total grows by 10", 5, uint32_t(-10), 0, 0, 0, 110, 200},
      {"spending everything", 10, uint32_t(-10), 0, 1, 0, 100, 210},
      {"0 spends nothing", 500, 0, 0, 0, 500, 100, 200},
      {"the skip flag keeps a gain", 500, 20, 1, 0, 500, 100, 200},
      {"the skip flag keeps a cost", 500, uint32_t(-20), 3, 1, 500, 100, 200},
  };
  for (const money_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kMoney, c.money);
    // The totals start at different values, so a cost booked to the wrong one shows. For 5 - 10
    // the purse stops at 0 while the first total still takes the full 10: 100 becomes 110.
    poke32(kSpent0, 100);
    poke32(kSpent1, 200);
    call(kMoneyAt, c.amount, c.skip, c.which);
    EXPECT_EQ(peek32(kMoney), c.money_after);
    EXPECT_EQ(peek32(kSpent0), c.spent0_after);
    EXPECT_EQ(peek32(kSpent1), c.spent1_after);
  }
}

// A result of 0 means the money covers the price, all ones that it does not. With a price of 10,
// passed as -10, 9 fails and 10 passes.
struct afford_case {
  uint32_t money, x, result;
};

TEST_F(MoneyLifeTest, TheAffordabilityTestTakesThePriceNegated) {
  const afford_case cases[] = {
      {9, uint32_t(-10), 0xFFFFFFFF},  {10, uint32_t(-10), 0},      {11, uint32_t(-10), 0},
      {0, 0, 0},                       {999999, uint32_t(-1500), 0},
      // A positive x is a price near 2^32: nothing reachable pays it.
      {999999, 10, 0xFFFFFFFF},        {0, 1, 0xFFFFFFFF},
  };
  for (const afford_case& c : cases) {
    poke32(kMoney, c.money);
    EXPECT_EQ(call(kAffordAt, c.x), c.result) << c.money << " " << int32_t(c.x);
    // Asking must not spend: the purse has to hold the same amount after the call.
    EXPECT_EQ(peek32(kMoney), c.money);
  }
}

// The override is a plain function without captures, so it shares its state with the test through
// these globals. g_body must hold the wrapped body before the override first runs.
uint32_t g_seen[3];
hook_fn g_body;
// Records the arguments before doubling, so g_seen[0] is 30 while the body receives 60, which
// takes the purse from 130 to 190.
uint32_t doubling_override(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_seen[0] = a0, g_seen[1] = a1, g_seen[2] = a2;
  return g_body(a0 * 2, a1, a2, a3);
}

TEST_F(MoneyLifeTest, GameCodeReachesTheMoneyRoutineThroughTheHookTable) {
  poke32(kMoney, 100);
  kapu::func_80043294(m(), 30, 0, 0);
  EXPECT_EQ(peek32(kMoney), 130u) << "the compiled body behind the stub";

  // A mod wrapping the routine sees the call and hands on a changed amount.
  g_body = hook_set_override(kMoneyAt, doubling_override);
  kapu::func_80043294(m(), 30, 0, 1);
  // Takes the override out again so that it is not left installed when the test ends.
  hook_clear_override(kMoneyAt);
  EXPECT_EQ(g_seen[0], 30u);
  EXPECT_EQ(g_seen[2], 1u);
  EXPECT_EQ(peek32(kMoney), 190u);
}

// Both outcomes are checked on every row: the life as a signed 16-bit value and the damage total,
// which starts each row at 1000.
struct life_case {
  const char* what;
  uint32_t player;
  int32_t life, max, amount;
  int32_t life_after;
  uint32_t total_after;
};

// In the wrap row 32000 + 1000 = 33000, which is -32536 in 16 bits. That is below the maximum of
// 32767, so the expected result is the wrapped value and not the clamped one.
TEST_F(MoneyLifeTest, LifeChangesClampOnlyAtTheMaximum) {
  const life_case cases[] = {
      {"a gain below the maximum", 0, 20, 48, 10, 30, 1000},
      {"a gain to exactly the maximum", 0, 40, 48, 8, 48, 1000},
      {"a gain past the maximum stores it", 0, 40, 48, 100, 48, 1000},
      {"a full life stays full", 0, 48, 48, 1, 48, 1000},
      {"damage to player 0 is totalled", 0, 30, 48, -12, 18, 1012},
      {"no lower bound", 0, 5, 48, -10, -5, 1010},
      {"the sum wraps at 16 bits", 0, 32000, 32767, 1000, -32536, 1000},
      {"damage to player 1 is not totalled", 1, 30, 48, -12, 18, 1000},
      {"a gain for player 1", 1, 47, 48, 5, 48, 1000},
  };
  for (const life_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t life = c.player ? kLife1 : kLife0, max = c.player ? kMax1 : kMax0;
    const uint32_t other = c.player ? kLife0 : kLife1;
    poke16(life, uint32_t(c.life));
    poke16(max, uint32_t(c.max));
    // A marker in the other player's life catches a write that lands on the wrong player.
    poke16(other, 77);
    poke32(kDamageTotal, 1000);
    call(kLifeAt, uint32_t(c.amount), c.player);
    EXPECT_EQ(peek_s16(life), c.life_after);
    EXPECT_EQ(peek32(kDamageTotal), c.total_after);
    EXPECT_EQ(peek16(other), 77u);
  }
}

}  // namespace

}  // namespace money_life_test
