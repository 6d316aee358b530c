// Money, life reserve and upgrade level commands of the message scripts:
// numbers typed into the text behind the command, money given and taken,
// branches on the reserve and on the money, the reserve refill, and the
// label and message that fit an upgrade's current level.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr int32_t kBrightnessNormal = 128;
constexpr uint32_t kRefillPricePerUnit = 10;

// Number fill styles of Moji_number_glyphs.
constexpr uint32_t kFillMoney = 0;
constexpr uint32_t kFillPlain = 1;

constexpr uint32_t kNoJump = 255;

constexpr uint32_t kLevelCostEntry = 8;
// The player's level bytes: category 0 at kPl0WeaponRecs + e, category d
// at kPl0WeaponRecs + 8 + 8 d + e.
constexpr uint32_t kLevelsRow = 8;

// The three 8-byte labels; the level label's seventh byte takes the next
// level's digit.
constexpr uint32_t kLabelNextLevel = 0x80097FDC;
constexpr uint32_t kLabelNextLevelDigit = 0x80097FE2;
constexpr uint32_t kLabelTopLevel = 0x80097FE4;
constexpr uint32_t kLabelNoLevels = 0x80097FEC;
constexpr uint32_t kLabelBytes = 8;
constexpr uint32_t kLabelAt = 2;  // script offset of the label behind the command

// Moji_mask bit 17: set while the offered upgrade has a further level.
constexpr uint32_t kMaskLevelOffered = 0x00020000;

constexpr uint32_t kLevelOfferLength = 5;

uint32_t read_ptr(module_instance* m, uint32_t w) { return guest_rec{m, w}.get(kMwReadPtr); }
uint32_t advance(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec r{m, w};
  r.set(kMwReadPtr, r.get(kMwReadPtr) + n);
  return 1;
}
// Moves the draw pointer onto the seven glyph bytes behind the command and
// returns their address.
uint32_t draw_number_field(module_instance* m, uint32_t w) {
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr) + 1;
  r.set(kMwDrawPtr, d);
  return d;
}

uint32_t refill_price(module_instance* m) {
  return (load_u8(m, kReserveCapacity) - load_u8(m, kReserveStock)) * kRefillPricePerUnit;
}

// Message m, or the bytes behind a command of `length` when m is 255.
uint32_t jump_or_skip(module_instance* m, uint32_t w, uint32_t message, uint32_t length) {
  if (message == kNoJump) return advance(m, w, length);
  return moji_message_jump(m, w, message);
}

// The upgrade entry e of category d: 0 without levels, 1 at the top level,
// 2 with a further level (the player's level in *level).
enum class level_state { none, top, further };
level_state upgrade_state(module_instance* m, uint32_t e, int32_t* level) {
  uint32_t d = load_u8(m, kMojiParamRecord);
  uint32_t entry = kLevelCostTable + kLevelCostRow * d + kLevelCostEntry * e;
  if (load_s16(m, entry) == 0) return level_state::none;
  uint32_t at = d == 0 ? kPl0WeaponRecs + e : kPl0WeaponRecs + 8 + kLevelsRow * d + e;
  int32_t lv = load_s8(m, at);
  *level = lv;
  // QUIRK: the level byte is not checked against the four costs.
  return load_s16(m, entry + 2 * uint32_t(lv)) != 0 ? level_state::further : level_state::top;
}

}  // namespace

// Loads the money into the window's value.
uint32_t Moji_cmd_money_value(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec{m, w}.set(kMwValue, load_u32(m, kMoney));
  return advance(m, w, 1);
}

// Shows the money as seven glyphs behind the command.
uint32_t Moji_draw_money(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t money = load_u32(m, kMoney);
  guest_rec{m, w}.set(kMwValue, money);
  Moji_number_glyphs(m, kFillMoney, money, draw_number_field(m, w));
  return 0;
}

// Gives the player the amount the stage code set.
uint32_t Moji_cmd_money_add(module_instance* m, uint32_t w) {
  fn_frame f(m);
  func_80043294(m, load_u32(m, kMojiParamAmount), 0, 0);
  return advance(m, w, 1);
}

// Takes the amount the stage code set from the player.
uint32_t Moji_cmd_money_pay(module_instance* m, uint32_t w) {
  fn_frame f(m);
  func_80043294(m, 0u - load_u32(m, kMojiParamAmount), 0, 0);
  return advance(m, w, 1);
}

// Shows the amount the stage code set.
uint32_t Moji_draw_amount(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Moji_number_glyphs(m, kFillPlain, load_u32(m, kMojiParamAmount), draw_number_field(m, w));
  return 0;
}

// Branches on a full life reserve: operand 1 when full, else operand 2.
uint32_t Moji_cmd_if_reserve_full(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t at = read_ptr(m, w);
  bool full = load_u8(m, kReserveStock) == load_u8(m, kReserveCapacity);
  return jump_or_skip(m, w, moji_u8(m, at, full ? 1 : 2), 3);
}

// Branches on the money against the refill price: operand 1 affordable,
// operand 3 short but with money at normal brightness or above, else 2.
uint32_t Moji_cmd_if_refill_money(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t at = read_ptr(m, w);
  uint32_t money = load_u32(m, kMoney);
  uint32_t k = 2;
  if (money >= refill_price(m)) k = 1;
  else if (money != 0 && load_s16(m, kBrightness) >= kBrightnessNormal) k = 3;
  return jump_or_skip(m, w, moji_u8(m, at, k), 4);
}

// Fills the life reserve: for all the money (operand 1 set) or 10 per
// missing refill.
uint32_t Moji_cmd_refill_reserve(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t stock = load_u8(m, kReserveStock), capacity = load_u8(m, kReserveCapacity);
  if (moji_u8(m, read_ptr(m, w), 1) != 0) func_80043294(m, 0u - load_u32(m, kMoney), 0, 0);
  else func_80043294(m, (stock - capacity) * kRefillPricePerUnit, 0, 0);
  store_u8(m, kReserveStock, capacity);
  return advance(m, w, 2);
}

// Shows the refill price.
uint32_t Moji_draw_refill_price(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Moji_number_glyphs(m, kFillPlain, refill_price(m), draw_number_field(m, w));
  return 0;
}

// Puts the label of an upgrade's next level (or of none) behind the command.
uint32_t Moji_cmd_level_label(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t at = read_ptr(m, w);
  int32_t lv = 0;
  uint32_t label = kLabelNoLevels;
  switch (upgrade_state(m, moji_u8(m, at, 1), &lv)) {
    case level_state::none: break;
    case level_state::top: label = kLabelTopLevel; break;
    case level_state::further:
      store_u8(m, kLabelNextLevelDigit, load_u8(m, kDigitGlyphs + uint32_t(lv + 1)));
      label = kLabelNextLevel;
      break;
  }
  for (uint32_t i = 0; i < kLabelBytes; ++i) store_u8(m, at + kLabelAt + i, load_u8(m, label + i));
  return advance(m, w, 2);
}

// Calls the message that fits the upgrade's level: operand 2 without
// levels, 3 at the top level, 4 with a further level (mask bit 17 set).
uint32_t Moji_cmd_level_offer(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t at = read_ptr(m, w);
  int32_t lv = 0;
  uint32_t k = 2;
  level_state s = upgrade_state(m, moji_u8(m, at, 1), &lv);
  uint32_t mask = load_u32(m, kMojiMask) & ~kMaskLevelOffered;
  if (s == level_state::top) k = 3;
  if (s == level_state::further) {
    k = 4;
    mask |= kMaskLevelOffered;
  }
  store_u32(m, kMojiMask, mask);
  uint32_t message = moji_u8(m, at, k);
  guest_rec{m, w}.set(kMwMessage, message);
  moji_call(m, w, moji_side::run, moji_message_address(m, w, message), kLevelOfferLength);
  return 1;
}

// Draws the message the run pass chose.
uint32_t Moji_draw_level_offer(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  moji_call(m, w, moji_side::draw, moji_message_address(m, w, r.get(kMwMessage) & 0xFF),
            kLevelOfferLength);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_money,
    PORT_FN(0x80057124, Moji_cmd_money_value),
    PORT_FN(0x80057144, Moji_draw_money),
    PORT_FN(0x80057744, Moji_cmd_if_reserve_full),
    PORT_FN(0x800577FC, Moji_cmd_if_refill_money),
    PORT_FN(0x80057924, Moji_cmd_refill_reserve),
    PORT_FN(0x800579D8, Moji_draw_refill_price),
    PORT_FN(0x80057B70, Moji_cmd_money_add),
    PORT_FN(0x80057BB4, Moji_cmd_money_pay),
    PORT_FN(0x80057BFC, Moji_draw_amount),
    PORT_FN(0x8005851C, Moji_cmd_level_label),
    PORT_FN(0x8005861C, Moji_cmd_level_offer),
    PORT_FN(0x80058740, Moji_draw_level_offer))
