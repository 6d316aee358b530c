// The mods that change what the player owns: switching the special weapon
// from the pause menu, unlocking every weapon and buster part, and the
// money multiplier.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "port/core/base/log.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_impl.h"
#include "port/frontend/text_screen.h"

namespace mods {

namespace {

// Game functions.
constexpr uint32_t kWeaponRefill = 0x80037594;      // func_80037594: refills the equipped weapon
constexpr uint32_t kObjWorkFlagChange = 0x8002EE90;  // (mask, op)
constexpr uint32_t kSceFlagOn = 0x8001DA8C;          // (flag)
constexpr uint32_t kMoneyChange = 0x80043294;        // func_80043294 (amount, skip, which total)

// Reloading the player works' weapon: mask 8, op 128.
constexpr uint32_t kReloadMask = 8;
constexpr uint32_t kReloadOp = 128;

// Buster parts.
constexpr uint32_t kEquippedParts = 0x800B5600;  // 3 bytes
constexpr uint32_t kPartList = 0x800B5604;       // 32 bytes, 0 = free
constexpr int kEquippedPartCount = 3;
constexpr int kPartListSize = 32;
constexpr int kPartCount = 32;                   // part numbers 1..32
constexpr uint32_t kFlagPartOwned = 1280;        // + m for part m + 1
constexpr uint32_t kFlagPartSecond = 1408;       // + m, set together with the first

constexpr int kWeaponCount = 14;
const char* const kWeaponNames[kWeaponCount] = {
    "Vuvezo Rav",    "?",          "Zovedar Azeziv", "Zarirer Edirez", "Vidir Azi",
    "Rudidev Ozo",   "Rurere Zidazi", "Roziru Riz",  "Roruva Rudoza",  "Vivaz Ere",
    "Razuz Ivurazo", "Zuzade Zuzo", "Vozide Rar",    "Vediruz Odivo",
};

constexpr int kColumn = 4;
constexpr int kPutAwayColumn = 14;
constexpr int kRowPitch = 2;  // screen rows from one choosable row to the next
constexpr int kValueColumn = 27;
constexpr int kMarkColumn = 35;  // the list's "^" and "v"
constexpr uint8_t kWhite = 0, kPale = 1, kGold = 2, kSelected = 3, kGreen = 4, kRed = 5;
constexpr int kRefillOn = 1;

constexpr int kUnlockPeriod = 30;   // blanks between two passes
constexpr int64_t kMoneyMax = 999999;
constexpr int64_t kDorinFactors[] = {2, 5};

const char* weapon_name(uint32_t w) { return w < uint32_t(kWeaponCount) ? kWeaponNames[w] : "?"; }

// ---- weapon_switch ----

struct switch_state {
  int selection = 0;  // 0 the refill row, k the k-th weapon of the list
  int top = 0;        // first list entry shown
  char message[48] = "";
  uint8_t colour = 0;
};
switch_state g_sw;

// Weapon 0 first, then each owned special weapon in ascending order.
int owned_list(int* out) {
  int n = 0;
  out[n++] = 0;
  for (int w = kFirstSpecialWeapon; w <= kLastSpecialWeapon; ++w)
    if (weapon_owned(w)) out[n++] = w;
  return n;
}

void say(const char* text, uint8_t colour) {
  snprintf(g_sw.message, sizeof g_sw.message, "%s", text);
  g_sw.colour = colour;
}

mod_option* refill_option() { return &mod_at(kModWeaponSwitch)->options[0]; }

}  // namespace

void weapon_switch_equip(int w) {
  uint32_t previous = peek8(kWeaponEquipped);
  if (w != 0 && !weapon_owned(w)) return say("Not owned", kRed);
  if (peek8(kMenuScreen) != kMenuTopScreen) return say("Go back to the top menu first", kRed);
  if (peek8(kShotState) >= kShotUnderWay) return say("A shot is on its way: try again", kRed);
  bool refill = refill_option()->current == kRefillOn;
  if (uint32_t(w) == previous && !refill) return say("Already equipped", kPale);
  poke8(kWeaponEquipped, uint32_t(w));
  if (refill) call(kWeaponRefill);
  if (peek_s8(kWeaponUsable) <= 0) {
    say("Equipped: usable outside towns", kGreen);
  } else {
    call(kObjWorkFlagChange, {kReloadMask, kReloadOp});
    poke8(kWeaponInUse, uint32_t(w));
    poke8(kWeaponOut, w > 0 ? 1 : 0);
    say("Equipped: loads when you unpause", kGreen);
  }
  int32_t energy = w ? peek_s16(weapon_record(w) + kWeaponEnergyOffset) : 0;
  port_log("weapon_switch: equipped %d (%s), was %u; in use %u, out %u, energy %d", w,
           weapon_name(uint32_t(w)), previous, peek8(kWeaponInUse), peek8(kWeaponOut), energy);
}

namespace {

// ---- unlock_all ----

int g_unlock_counter = 0;
bool g_unlock_warned = false;

void warn_part_data() {
  if (g_unlock_warned) return;
  g_unlock_warned = true;
  port_log("unlock_all: part data looks wrong; changing nothing");
}

enum part_plan : uint8_t { kNothing, kSetFlags, kAddToList, kGive };

void unlock_pass() {
  uint8_t parts[kEquippedPartCount + kPartListSize];
  for (int i = 0; i < kEquippedPartCount; ++i) parts[i] = uint8_t(peek8(kEquippedParts + i));
  for (int i = 0; i < kPartListSize; ++i)
    parts[kEquippedPartCount + i] = uint8_t(peek8(kPartList + i));

  // Every byte a part number or 0, and no part twice.
  bool seen[kPartCount + 1] = {};
  for (uint8_t p : parts) {
    if (p > kPartCount || (p && seen[p])) return warn_part_data();
    seen[p] = true;
  }

  bool unlock[kLastSpecialWeapon + 1] = {};
  int weapons = 0;
  for (int w = kFirstSpecialWeapon; w <= kLastSpecialWeapon; ++w)
    if (!weapon_owned(w)) {
      unlock[w] = true;
      ++weapons;
    }

  uint8_t list_copy[kPartListSize];
  std::copy(parts + kEquippedPartCount, parts + kEquippedPartCount + kPartListSize, list_copy);
  part_plan plan[kPartCount] = {};
  int handled = 0;
  for (int m = 0; m < kPartCount; ++m) {
    bool flag = sce_flag(kFlagPartOwned + m);
    if (seen[m + 1]) {
      if (!flag) plan[m] = kSetFlags;
    } else {
      uint8_t* free_byte = std::find(list_copy, list_copy + kPartListSize, 0);
      if (free_byte == list_copy + kPartListSize) return warn_part_data();
      *free_byte = uint8_t(m + 1);
      plan[m] = flag ? kAddToList : kGive;
    }
    if (plan[m] != kNothing) ++handled;
  }
  if (weapons == 0 && handled == 0) return;

  for (int w = kFirstSpecialWeapon; w <= kLastSpecialWeapon; ++w) {
    if (!unlock[w]) continue;
    uint32_t rec = weapon_record(w);
    for (uint32_t i = 0; i < kWeaponRecordSize; ++i) poke8(rec + i, 0);
    sce_flag_set(kFlagWeaponOwned + w);
    int32_t full = int32_t(call(kWeaponStat1, {kPlayerWork, uint32_t(w)}));
    if (full > 0) poke16(rec + kWeaponEnergyOffset, uint32_t(full));
  }
  for (int m = 0; m < kPartCount; ++m) {
    switch (plan[m]) {
      case kSetFlags:
        sce_flag_set(kFlagPartOwned + m);
        sce_flag_set(kFlagPartSecond + m);
        break;
      case kAddToList:
        for (int i = 0; i < kPartListSize; ++i)
          if (peek8(kPartList + i) == 0) {
            poke8(kPartList + i, uint32_t(m + 1));
            break;
          }
        break;
      case kGive: call(kSceFlagOn, {kFlagPartOwned + m}); break;
      case kNothing: break;
    }
  }
  port_log("unlock_all: unlocked %d special weapons and %d Buster Parts", weapons, handled);
}

// ---- dorin_multiplier ----

hook_fn g_money_game = nullptr;

uint32_t money_override(uint32_t amount, uint32_t skip, uint32_t which, uint32_t a3) {
  if (int32_t(amount) > 0 && skip == 0) {
    int64_t factor = kDorinFactors[mod_at(kModDorin)->options[0].current];
    amount = uint32_t(std::min<int64_t>(int64_t(int32_t(amount)) * factor, kMoneyMax));
  }
  return g_money_game(amount, skip, which, a3);
}

}  // namespace

void weapon_switch_page_draw(mod_record* mod, text_screen* s, int first, int last, int focused) {
  if (!mod->enabled) {
    text_screen_print(s, first, kColumn, kPale, "Switch it on to change weapons.");
    return;
  }
  int list[kWeaponCount];
  int n = owned_list(list);
  g_sw.selection = std::min(g_sw.selection, n);
  uint32_t equipped = peek8(kWeaponEquipped);
  text_screen_print(s, first, kColumn, kGold, "Equipped: %.20s", weapon_name(equipped));
  if (equipped > 0 && peek_s8(kWeaponUsable) > 0 && peek8(kWeaponOut) == 0)
    text_screen_print(s, first + 1, kPutAwayColumn, kPale, "(put away)");
  // MENDED: the rows a player chooses from stood on consecutive screen
  // rows, each as high as the font, so they touched and the selection bar
  // (a row and a line above and below it) covered its neighbours' glyphs.
  // The refill row and the list's rows stand two screen rows apart, a blank
  // row on either side of each.
  bool on_refill = focused && g_sw.selection == 0;
  const mod_option* refill = &mod->options[0];
  const int refill_row = first + kRowPitch + 1;
  text_screen_print(s, refill_row, kColumn, on_refill ? kSelected : kWhite, "%s %-20s",
                    on_refill ? ">" : " ", "Refill energy");
  text_screen_print(s, refill_row, kValueColumn, refill->current == kRefillOn ? kGreen : kRed, "%s",
                    refill->values[refill->current]);

  // The list ends a blank row above the message row.
  int list_first = refill_row + kRowPitch;
  int visible = std::max(1, (last - kRowPitch - list_first) / kRowPitch + 1);
  if (g_sw.selection > 0) {
    int entry = g_sw.selection - 1;
    if (entry < g_sw.top) g_sw.top = entry;
    if (entry >= g_sw.top + visible) g_sw.top = entry - visible + 1;
  }
  // MENDED: with the rows two apart, the page shows three of up to thirteen
  // entries, and nothing said that the list went on. As on the panel's list,
  // "^" says entries are above the first shown and "v" that some are below
  // the last, each in the blank row beside it.
  if (g_sw.top > 0) text_screen_print(s, list_first - 1, kMarkColumn, kPale, "^");
  const int shown = std::max(0, std::min(visible, n - g_sw.top));
  if (shown > 0 && g_sw.top + shown < n)
    text_screen_print(s, list_first + kRowPitch * (shown - 1) + 1, kMarkColumn, kPale, "v");
  for (int i = 0; i < visible && g_sw.top + i < n; ++i) {
    int entry = g_sw.top + i;
    int w = list[entry];
    int row = list_first + kRowPitch * i;
    bool mark = focused && g_sw.selection == entry + 1;
    text_screen_print(s, row, kColumn, mark ? kSelected : kWhite, "%s %c %-14s", mark ? ">" : " ",
                      uint32_t(w) == equipped ? '*' : ' ', weapon_name(uint32_t(w)));
    if (w > 0) {
      uint32_t rec = weapon_record(w);
      int32_t full = -1;
      if (peek8(rec + kWeaponLevelOffset) <= kWeaponLevelMax)
        full = int32_t(call(kWeaponStat1, {kPlayerWork, uint32_t(w)}));
      char energy[32];
      snprintf(energy, sizeof energy, "%d/%d", peek_s16(rec + kWeaponEnergyOffset), full);
      text_screen_print(s, row, kValueColumn, kPale, "%9s", energy);
    }
  }
  if (g_sw.message[0])
    text_screen_print(s, last, kColumn, g_sw.colour, "%s", g_sw.message);
  else if (n == 1)
    text_screen_print(s, last, kColumn, kPale, "No special weapons yet");
  else
    text_screen_print(s, last, kColumn, kPale, "Cross: equip  (* equipped)");
}

int32_t weapon_switch_page_input(mod_record* mod, uint16_t presses) {
  if (!mod->enabled) return (presses & kPadUp) ? 1 : 0;
  int list[kWeaponCount];
  int n = owned_list(list);
  g_sw.selection = std::min(g_sw.selection, n);
  if (presses & kDpadMask) g_sw.message[0] = '\0';
  if (presses & kPadUp) {
    if (g_sw.selection == 0) return 1;
    --g_sw.selection;
  }
  if ((presses & kPadDown) && g_sw.selection < n) ++g_sw.selection;
  if (g_sw.selection == 0) {
    if (presses & (kPadCross | kPadCircle | kPadLeft | kPadRight)) {
      mod_option* refill = &mod->options[0];
      refill->current = refill->current == kRefillOn ? 0 : kRefillOn;
      mod_write_option(mod, refill);
    }
  } else if (presses & (kPadCross | kPadCircle)) {
    weapon_switch_equip(list[g_sw.selection - 1]);
  }
  return 0;
}

void unlock_all_set_enabled(mod_record*, int) {
  g_unlock_counter = kUnlockPeriod - 1;
  g_unlock_warned = false;
}

void unlock_all_pad(mod_record*, pad_record*) {
  if (++g_unlock_counter < kUnlockPeriod) return;
  g_unlock_counter = 0;
  if (mods_in_play()) unlock_pass();
}

void dorin_set_enabled(mod_record*, int on) {
  if (on) {
    g_money_game = mod_hook(kMoneyChange, money_override);
  } else {
    mod_unhook(kMoneyChange);
    g_money_game = nullptr;
  }
}

void weapons_reset() {
  g_sw = switch_state{};
  g_unlock_counter = 0;
  g_unlock_warned = false;
  g_money_game = nullptr;
}

}  // namespace mods
