// The player's money (earning, spending, the affordability test) and the
// service that changes a player's life by an amount.
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/ingame.h"

namespace kapu {
namespace {

constexpr uint32_t kMoneyMax = 999999;

}  // namespace

namespace body {

// Earns a positive amount (capped at 999999) or spends a zero or negative
// one (a purse that would go below zero empties), and adds what was spent to
// the chosen total. A non-zero skip flag changes nothing. Reached through the
// hook table, so a mod may replace it.
uint32_t func_80043294(module_instance* m, uint32_t amount, uint32_t skip, uint32_t which) {
  fn_frame f(m);
  if (skip != 0) return 0;
  const uint32_t sum = load_u32(m, kMoney) + amount;
  if (int32_t(amount) > 0) {
    store_u32(m, kMoney, sum < kMoneyMax ? sum : kMoneyMax);
    return 0;
  }
  // A sum below zero wraps to a huge unsigned value and so empties the purse.
  store_u32(m, kMoney, sum < kMoneyMax + 1 ? sum : 0);
  // QUIRK: the total grows by the amount asked for, also when the purse
  // held less and was only emptied.
  const uint32_t total = which != 0 ? kSpentSecond : kSpentFirst;
  store_u32(m, total, load_u32(m, total) - amount);
  return 0;
}

}  // namespace body

// Whether the player can pay a price handed over negated: -1 when the money
// is below the price, else 0.
uint32_t func_8004327C(module_instance* m, uint32_t x) {
  fn_frame f(m);
  // QUIRK: a positive x compares as a huge price, so every purse "cannot
  // afford" it.
  return load_u32(m, kMoney) < 0u - x ? 0xFFFFFFFFu : 0u;
}

// Adds an amount to player n's life, clamped only at the maximum; damage to
// player 0 is also added to the running damage total.
uint32_t func_80043340(module_instance* m, uint32_t amount, uint32_t player) {
  fn_frame f(m);
  // QUIRK: the player index is not checked (0 or 1 by every caller).
  guest_rec pl{m, kPl00Work + kPlWorkSize * player};
  // QUIRK: no lower bound, and the sum wraps at 16 bits.
  const int32_t s = sext16(uint32_t(pl.get(kPl00Life)) + amount);
  const int32_t max = pl.get(kPl00MaxLife);
  pl.set(kPl00Life, uint32_t(s < max ? s : max));
  if (int32_t(amount) < 0 && player == 0)
    store_u32(m, kDamageTotal, load_u32(m, kDamageTotal) - amount);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(money_life,
    PORT_FN(0x8004327C, func_8004327C),
    PORT_HOOK_BODY(0x80043294, body::func_80043294),
    PORT_FN(0x80043340, func_80043340))
