// Shops and item lists of the message scripts: the builders that fill the
// shared item list from scenario flags, the list menu item that shows the
// list five lines at a time, and the commands that pick, price, buy and
// sell the entry under the cursor.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kListItemBytes = 3;
constexpr uint32_t kListItemCellCopy = 5;
constexpr uint32_t kListLines = 5;  // lines shown at a time
constexpr uint32_t kBrightSelected = 48;
constexpr uint32_t kBrightItem = 80;

// The confirmation window a list item's triangle opens.
constexpr uint32_t kConfirmWindow = 0x80098A64;
constexpr uint32_t kConfirmMessage = 0x80098A65;

// The list arrows: logo kinds shown as logos 0 and 1.
constexpr uint32_t kArrowUp = 0x20003;
constexpr uint32_t kArrowDown = 0x20004;

// Shop state and the money.
constexpr uint32_t kShopItem = 0x80098930;
constexpr uint32_t kShopShort = 0x80098B6C;
constexpr int32_t kFlagSellMode = 750;
constexpr int32_t kFlagItemBase = 1280;  // item n is flag 1280 + n

// Prices of the game's data (u16 by item id) and the list kinds.
constexpr uint32_t kShopPrices = 0x8008FD3C;
constexpr uint32_t kListKindFirstFlag = 0x80097F64;  // u16 per kind
constexpr uint32_t kListKindEntries = 0x80097F68;    // u8 per kind
constexpr uint32_t kFlagMaskBelow = 128;             // the mask byte of flag f is flag f - 128's

// The three special items of kind 1 and their prices.
constexpr uint32_t kItemMaxLifeUp = 35;
constexpr uint32_t kItemReserve = 36;
constexpr uint32_t kItemCapacityUp = 37;
constexpr uint32_t kMaxLifeUpPriceTop = 0x8008FE44;  // at maximum life 160 and up
constexpr uint32_t kMaxLifeUpPriceRow = 0x8008FE46;  // minus one halfword per 16 below 160
constexpr uint32_t kCapacityUpPrices = 0x8008FE40;   // by capacity, up to 17
constexpr int32_t kMaxLifeTop = 160;
constexpr int32_t kMaxLifeStep = 16;
constexpr uint32_t kCapacityPriceLast = 17;
constexpr uint32_t kKind1MaxLifeEntry = 3;
constexpr uint32_t kKind1CapacityEntry = 5;
constexpr uint32_t kCapacityLast = 98;
constexpr uint32_t kReserveStart = 3;

// The eight flags of the flag list and the owned list's range.
constexpr uint32_t kFlagListByte = 0x800BE3DB;  // flags 792..799, 792 in bit 0x80
constexpr uint32_t kFlagListEnd = 8;            // entry appended after the set flags
constexpr int32_t kFlagOwnedFirst = 1344;
constexpr uint32_t kOwnedEntries = 64;

bool sell_mode(module_instance* m) { return Sce_flag_test(m, kFlagSellMode) != 0; }

uint32_t list_entry(module_instance* m, int32_t i) {
  return load_u8(m, kMojiItemList + uint32_t(i));
}
void list_set(module_instance* m, uint32_t i, uint32_t v) { store_u8(m, kMojiItemList + i, v); }

uint32_t price(module_instance* m, uint32_t id) { return load_u16(m, kShopPrices + 2 * id); }

uint32_t advance(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec r{m, w};
  r.set(kMwReadPtr, r.get(kMwReadPtr) + n);
  return 1;
}

bool in_range(uint32_t i, uint32_t first, uint32_t last) { return i >= first && i <= last; }

// Whether a sold entry of kind 1 counts: the entries from 32 on outside
// 36..55 and 76..80.
bool kind1_sells(uint32_t i) {
  return i >= 32 && !in_range(i, 36, 55) && !in_range(i, 76, 80);
}

// The list move of a direction that left the answer where it was.
enum class list_move { none, up, down };

list_move list_direction(guest_rec w, uint32_t d) {
  struct dir {
    uint32_t button;
    uint32_t target;
    list_move move;
  };
  uint32_t lr = moji_u8(w.m, d, 1), ud = moji_u8(w.m, d, 2);
  const dir dirs[] = {{kPadUp, ud >> 4, list_move::up},
                      {kPadDown, ud & 15, list_move::down},
                      {kPadLeft, lr >> 4, list_move::none},
                      {kPadRight, lr & 15, list_move::none}};
  uint32_t pressed = w.get(kMwPadPressed), held = w.get(kMwPadHeld);
  for (const dir& k : dirs) {
    if (pressed & k.button) {
      w.set(kMwAnswer, k.target);
      w.set(kMwRepeat, 0);
      return k.move;
    }
    if (held & k.button) {
      if (!moji_repeat_moves(w.m, w.addr)) return list_move::none;
      w.set(kMwAnswer, k.target);
      return k.move;
    }
  }
  return list_move::none;
}

}  // namespace

// Lays out a list menu line: the selected line follows the direction
// buttons and scrolls the list past its first and last shown line, triangle
// opens the confirmation window, arrows show when more entries exist; the
// line's entry becomes the item parameter its name text uses.
uint32_t Moji_draw_list_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t cell = d + kListItemBytes;
  uint32_t count = load_u32(m, kMojiListCount);
  store_u8(m, cell, kCodeBlankCell);
  bool confirm = false;
  bool selected = r.get(kMwAnswer) == r.get(kMwDrawItem);
  if (selected && !(r.get(kMwFlags) & kMwMenuDeaf)) {
    uint32_t old = r.get(kMwAnswer);
    int32_t top = int32_t(load_u8(m, kMojiListTop));
    uint32_t pressed = r.get(kMwPadPressed);
    list_move move = list_move::none;
    if (pressed & kPadCross) {
    } else if (pressed & kPadTriangle) {
      r.set(kMwPadHeld, 0);
      r.set(kMwPadPressed, 0);
      moji_menu_sound(m, kSoundCancel);
      confirm = true;
    } else {
      move = list_direction(r, d);
    }
    bool stays = r.get(kMwAnswer) == old;
    bool scrolls = count > kListLines;
    if (move == list_move::up && stays && scrolls && top != 0) {
      moji_menu_sound(m, kSoundCursor);
      --top;
    } else if (move == list_move::down && stays && scrolls &&
               int64_t(top) < int64_t(count) - int64_t(kListLines)) {
      moji_menu_sound(m, kSoundCursor);
      ++top;
    }
    store_u8(m, kMojiListTop, uint32_t(top));
    r.set(kMwCursorPtr, cell);
    r.set(kMwFlags, r.get(kMwFlags) | kMwCursorDrawn);
    if (r.get(kMwAnswer) != old) moji_menu_sound(m, kSoundCursor);
    if (count > kListLines) {
      moji_list_arrows_kill(m);
      if (!confirm) {
        if (top != 0) {
          Game_logo_set(m, 0, kArrowUp);
          if (int64_t(top) != int64_t(count) - int64_t(kListLines))
            Game_logo_set(m, 1, kArrowDown);
        } else {
          Game_logo_set(m, 0, kArrowDown);
        }
      }
    }
  }
  uint32_t h = 0;
  if (selected && r.get(kMwAnswer) == r.get(kMwDrawItem)) {
    h = kBrightSelected;
    store_u8(m, cell, kGlyphCursor);
  }
  int32_t top = int32_t(load_u8(m, kMojiListTop));
  uint32_t item = list_entry(m, sext8(r.get(kMwDrawItem)) + top);
  if (load_u8(m, kMojiListKind) != 0) item += kMojiKind1ItemOffset;
  store_u8(m, kMojiParamItem, item);
  store_u8(m, d + kListItemCellCopy, load_u8(m, kListItemByte));
  r.set(kMwBrightness, h + kBrightItem);
  r.set(kMwDrawItem, r.get(kMwDrawItem) + 1);
  r.set(kMwDrawPtr, d + kListItemBytes);
  if (confirm) moji_open_message(m, load_u8(m, kConfirmWindow), w, load_u8(m, kConfirmMessage));
  return 0;
}

// Fills the list with what the shop sells (or, in sell mode, buys) and
// jumps to the message for an empty list or for a list of 1 to 4 entries.
uint32_t Moji_cmd_shop_list(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = guest_rec{m, w}.get(kMwReadPtr);
  uint32_t kind = load_u8(m, kMojiListKind);
  uint32_t first = load_u16(m, kListKindFirstFlag + 2 * kind);
  store_u8(m, kMojiListTop, load_u8(m, kMojiListTopSaved));

  int32_t max_life = load_s16(m, kPl0MaxLife);
  uint32_t life_up = kMaxLifeUpPriceTop;
  if (max_life < kMaxLifeTop)
    life_up = kMaxLifeUpPriceRow - 2 * uint32_t(div_s(kMaxLifeTop - max_life, kMaxLifeStep));
  store_u16(m, kShopPrices + 2 * kItemMaxLifeUp, load_u16(m, life_up));
  uint32_t capacity = load_u8(m, kReserveCapacity);
  uint32_t cap_row = capacity < kCapacityPriceLast ? capacity : kCapacityPriceLast;
  store_u16(m, kShopPrices + 2 * kItemCapacityUp, load_u16(m, kCapacityUpPrices + 2 * cap_row));

  bool sell = sell_mode(m);
  uint32_t entries = load_u8(m, kListKindEntries + kind);
  uint32_t count = 0;
  // MENDED: a kind with more entries than the list wrote past the list
  // (into the scenario flags behind it); the builder stops at 128 (test
  // ShopListStopsAtTheListsEnd).
  for (uint32_t i = 0; i < entries && count < kMojiItemListEntries; ++i) {
    uint32_t bit = 0x80u >> (i % 8);
    uint32_t owned = load_u8(m, kSceFlagArray + first / 8 + i / 8);
    uint32_t mask = load_u8(m, kSceFlagArray - kFlagMaskBelow / 8 + first / 8 + i / 8);
    if (sell) {
      if ((mask & bit) && (owned & bit)) {
        list_set(m, count, i);
        if (kind != 1 || kind1_sells(i)) ++count;
      }
    } else if ((owned & bit) && !(mask & bit)) {
      list_set(m, count++, i);
    } else if (kind == 1) {
      if (i == kKind1CapacityEntry && capacity >= 1 && capacity <= kCapacityLast)
        list_set(m, count++, i);
      if (i == kKind1MaxLifeEntry && max_life != kMaxLifeTop) list_set(m, count++, i);
    }
  }
  store_u32(m, kMojiListCount, count);

  if (count >= kListLines) return advance(m, w, 7);
  uint32_t message = moji_u8(m, p, count == 0 ? 2 : 7 - count);
  if (message == kMojiNoMessage) return advance(m, w, 7);
  return moji_message_jump(m, w, message);
}

// Takes the entry under the cursor (plus an id offset) as the shop's item
// and notes whether the money falls short of its price.
uint32_t Moji_cmd_shop_select(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  int32_t i = int32_t(load_u8(m, kMojiListTop)) + sext8(r.get(kMwAnswer));
  uint32_t id = (moji_u8(m, r.get(kMwReadPtr), 1) + list_entry(m, i)) & 0xFF;
  store_u8(m, kShopItem, id);
  bool short_of_money = !sell_mode(m) && load_u32(m, kMoney) < price(m, id);
  store_u8(m, kShopShort, short_of_money ? 1 : 0);
  return advance(m, w, 2);
}

// Buys the shop's item (paying its price and applying the special items)
// or, in sell mode, sells it for a quarter of its price.
uint32_t Moji_cmd_shop_trade(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t id = load_u8(m, kShopItem);
  uint32_t p = price(m, id);
  if (sell_mode(m)) {
    func_80043294(m, p >> 2, 0, 0);
    Sce_flag_off(m, kFlagItemBase + id);
    Part_stats_update(m);
  } else {
    func_80043294(m, 0u - p, 0, 0);
    if (id == kItemCapacityUp) {
      uint32_t capacity = load_u8(m, kReserveCapacity) + 1;
      store_u8(m, kReserveCapacity, capacity);
      store_u8(m, kReserveStock, capacity);
    } else if (id == kItemReserve) {
      store_u8(m, kReserveStock, kReserveStart);
      store_u8(m, kReserveCapacity, kReserveStart);
    } else if (id == kItemMaxLifeUp) {
      uint32_t max = uint32_t(load_s16(m, kPl0MaxLife) + kMaxLifeStep);
      store_u16(m, kPl0MaxLife, max);
      store_u16(m, kPl0Life, max);
    }
    Sce_flag_on(m, kFlagItemBase + id);
  }
  return advance(m, w, 1);
}

// Writes the price of the list entry laid out just before as six glyphs
// and a 0 into the script behind the command, where they are drawn.
uint32_t Moji_draw_price(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  int32_t i = sext8(r.get(kMwDrawItem)) + int32_t(load_u8(m, kMojiListTop)) - 1;
  uint32_t entry = list_entry(m, i);
  if (load_u8(m, kMojiListKind) != 0) entry += kMojiKind1ItemOffset;
  uint32_t p = price(m, entry);
  if (sell_mode(m)) p >>= 2;
  Moji_number_glyphs(m, 0, p, d + 1);
  r.set(kMwDrawPtr, d + 1);
  return 0;
}

// Lists the set flags among 792..799 (then entry 8) and jumps by their
// number to one of the command's messages.
// QUIRK: with none of them set it takes its own code byte as the message.
uint32_t Moji_cmd_flag_list(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t flags = load_u8(m, kFlagListByte);
  uint32_t n = 0;
  for (uint32_t j = 0; j < 8; ++j)
    if (flags & (0x80u >> j)) list_set(m, n++, j);
  list_set(m, n, kFlagListEnd);
  uint32_t message = moji_u8(m, guest_rec{m, w}.get(kMwReadPtr), n);
  if (message == kMojiNoMessage) return advance(m, w, 9);
  return moji_message_jump(m, w, message);
}

// Empties the list and shows it from its first entry.
uint32_t Moji_cmd_list_clear(module_instance* m, uint32_t w) {
  fn_frame f(m);
  store_u8(m, kMojiListTop, 0);
  for (uint32_t i = 0; i < kMojiItemListEntries; ++i) list_set(m, i, kMojiListEmpty);
  return advance(m, w, 1);
}

// Fills the list with the set flags among 1344..1407 on every draw.
uint32_t Moji_draw_owned_list(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t count = 0;
  for (uint32_t j = 0; j < kOwnedEntries; ++j)
    if (Sce_flag_test(m, uint32_t(kFlagOwnedFirst) + j)) list_set(m, count++, j);
  store_u32(m, kMojiListCount, count);
  for (uint32_t i = count; i < kMojiItemListEntries; ++i) list_set(m, i, kMojiListEmpty);
  guest_rec r{m, w};
  r.set(kMwDrawPtr, r.get(kMwDrawPtr) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_shop,
    PORT_FN(0x80056820, Moji_draw_list_item),
    PORT_FN(0x80056D10, Moji_cmd_shop_list),
    PORT_FN(0x8005721C, Moji_cmd_shop_select),
    PORT_FN(0x800572C8, Moji_cmd_shop_trade),
    PORT_FN(0x80057574, Moji_draw_price),
    PORT_FN(0x80057C2C, Moji_cmd_flag_list),
    PORT_FN(0x80058DB4, Moji_cmd_list_clear),
    PORT_FN(0x80058DEC, Moji_draw_owned_list))
