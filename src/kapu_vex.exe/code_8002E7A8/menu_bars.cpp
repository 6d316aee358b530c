// The menu's parts page and the animated stat bars it shares with the
// special weapon page: the bars' targets from the fitted parts (and the
// part under the cursor), their four-frame animation and their drawing.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kPartsMessage = 29;
constexpr uint32_t kPartsLogo = 0x20007;
constexpr uint32_t kPartsLogoRecord = 2;
constexpr uint32_t kStepChoose = 2, kStepClosing = 3;

// Window 0 open and the answer 2 given this frame closes the page.
constexpr uint32_t kCloseTestMask = kMaskAnswered | kMaskWindow0Open | kMaskAnswer;
constexpr uint32_t kCloseTestValue = kMaskAnswered | kMaskWindow0Open | 2;

// What the list commands leave in Moji_result.
constexpr uint32_t kResultSlotList = 0x10000;   // the slot list decides
constexpr uint32_t kResultMoved1 = kResultMoved0 << 1;  // window 1's cursor moved
constexpr uint32_t kResultMoved2 = kResultMoved0 << 2;  // window 2's cursor moved
constexpr uint32_t kCandidatePart = 0x80098B31;  // part id under the list cursor

// The part table: 8-byte rows by part id, bytes 0-3 the four stats.
constexpr uint32_t kPartRowBytes = 8;
constexpr uint32_t kPartStats = 4;
constexpr uint32_t kThirdSlotFlag = 1318;
constexpr uint32_t kPointsPerStat = 10;
constexpr uint32_t kStatCap[kPartStats] = {70, 70, 70, 40};

// The bars' animation.
constexpr int32_t kBarFrames = 3;

// Drawing.
constexpr int32_t kPartBarX = 203, kPartBarY = 40, kBarRowStep = 10;
constexpr int32_t kWeaponBarX = 164, kWeaponBarY = 158;
constexpr int32_t kMenuOtEntry = 2;
constexpr uint32_t kFt4Bytes = 40, kFt4Words = 9, kFt4Code = 0x2C808080;
constexpr uint32_t kSprBytes = 20, kSprWords = 4, kSprCode = 0x64808080;
constexpr uint32_t kBarTpage = 12;
constexpr uint32_t kBarClut = 0x3E83;
constexpr int32_t kFullRowY = 70;  // the part bars' fourth row
constexpr int32_t kFullValue = 70, kFullValueLastRow = 40;
constexpr uint32_t kNoValue = 88;

struct box {
  int32_t x0, y0, x1, y1;
  uint32_t u0, v0, u1, v1;
};

guest_rec row(module_instance* m, uint32_t record, uint32_t k) {
  return guest_rec{m, bar_row(record, k)};
}

uint32_t ft4(module_instance* m, uint32_t p, const box& b) {
  store_u32(m, p, kFt4Words << 24 | ((p + kFt4Bytes) & kTagLinkMask));
  store_u32(m, p + 4, kFt4Code);
  int32_t xs[4] = {b.x0, b.x1, b.x0, b.x1}, ys[4] = {b.y0, b.y0, b.y1, b.y1};
  uint32_t us[4] = {b.u0, b.u1, b.u0, b.u1}, vs[4] = {b.v0, b.v0, b.v1, b.v1};
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t at = p + 8 + 8 * k;
    store_u16(m, at, xs[k]);
    store_u16(m, at + 2, ys[k]);
    store_u8(m, at + 4, us[k]);
    store_u8(m, at + 5, vs[k]);
  }
  store_u16(m, p + 14, kBarClut);
  store_u16(m, p + 22, kBarTpage);
  return p + kFt4Bytes;
}

uint32_t label(module_instance* m, uint32_t p, int32_t x, int32_t y, uint32_t w, uint32_t h,
               uint32_t u, uint32_t v) {
  store_u32(m, p, kSprWords << 24 | ((p + kSprBytes) & kTagLinkMask));
  store_u32(m, p + 4, kSprCode);
  store_u16(m, p + 8, x);
  store_u16(m, p + 10, y);
  store_u8(m, p + 12, u);
  store_u8(m, p + 13, v);
  store_u16(m, p + 14, kBarClut);
  store_u16(m, p + 16, w);
  store_u16(m, p + 18, h);
  return p + kSprBytes;
}

// Hooks the chain from `first` up to the packet that ends at `end` (of
// `last_bytes`) in front of the display's entry; moves the pointer to `end`.
void hook(module_instance* m, uint32_t first, uint32_t last, uint32_t end) {
  uint32_t entry = ot_entry(m, kMenuOtEntry);
  uint32_t link = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (link & kTagLinkMask));
  store_u32(m, entry, (link & kTagLenMask) | (first & kTagLinkMask));
  store_u32(m, kPrimNext, end);
}

void part_add(module_instance* m, uint32_t record, uint32_t k, port::field<uint8_t> target) {
  uint32_t part = kPartRows + kPartRowBytes * (k + 1);
  for (uint32_t j = 0; j < kPartStats; ++j) {
    guest_rec r = row(m, record, j);
    uint32_t v = (r.get(target) + kPointsPerStat * load_u8(m, part + j)) & 0xFF;
    r.set(target, v > kStatCap[j] ? kStatCap[j] : v);
  }
}

}  // namespace

uint32_t Menu_parts_bar_targets(module_instance* m, uint32_t record);
uint32_t Menu_part_bar_draw(module_instance* m, int32_t x, int32_t y, uint32_t value,
                            uint32_t bar);
uint32_t Menu_weapon_bar_draw(module_instance* m, int32_t x, int32_t y, uint32_t value,
                              uint32_t no_value);

// The parts page: message 29 runs the slot and part lists; the bars show
// the stats with the fitted parts and with the part under the cursor.
uint32_t Menu_page_parts(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuStep)) {
    case 0:
      menu_page_load(m, r, kMenuFileParts);
      break;
    case 1:
      if (!menu_page_ready(m)) break;
      MojiTaskExec(m, 0, kMenuBank, kPartsMessage);
      Game_logo_set(m, kPartsLogoRecord, kPartsLogo);
      Menu_parts_bar_targets(m, kMenuWork);
      Menu_bars_step(m, kMenuWork, 0);
      r.set(kMenuStep, kStepChoose);
      break;
    case kStepChoose: {
      uint32_t w = load_u32(m, kMojiMask);
      if ((w & kCloseTestMask) == kCloseTestValue) {
        Cd_read_comb(m, kMenuFileBack);
        r.set(kMenuStep, kStepClosing);
        break;
      }
      uint32_t res = load_u32(m, kMojiResult);
      bool moved = (res & kResultSlotList) ? (res & kResultMoved1) : (res & kResultMoved2);
      if (!(w & kMaskWindow0Open) && moved) Menu_bars_restart(m, record);
      Menu_parts_bar_targets(m, kMenuWork);
      Menu_bars_step(m, kMenuWork, 0);
      Menu_page_rotate(m, record);
      break;
    }
    case kStepClosing:
      menu_page_closing(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Starts the bars' animation from the values drawn last.
uint32_t Menu_bars_restart(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec{m, record}.set(kMenuBarCount, kBarFrames);
  for (uint32_t k = 0; k < kBarRows; ++k) {
    guest_rec b = row(m, record, k);
    b.set(kBarStartA, b.get(kBarCurrentA));
    b.set(kBarStartB, b.get(kBarCurrentB));
  }
  return 0;
}

// One frame of the bars: a quarter more of the way to the targets, then
// the four part stat pairs (mode 0) or the five weapon stats and the
// weapon's energy.
uint32_t Menu_bars_step(module_instance* m, uint32_t record, uint32_t mode) {
  fn_frame f(m);
  guest_rec r{m, record};
  int32_t c = r.get(kMenuBarCount);
  for (uint32_t k = 0; k < kBarRows; ++k) {
    guest_rec b = row(m, record, k);
    if (c == 0) {
      b.set(kBarCurrentA, b.get(kBarTargetA));
      b.set(kBarCurrentB, b.get(kBarTargetB));
    } else {
      int32_t ta = b.get(kBarTargetA), tb = b.get(kBarTargetB);
      b.set(kBarCurrentA, ta - sar((ta - int32_t(b.get(kBarStartA))) * c, 2));
      b.set(kBarCurrentB, tb - sar((tb - int32_t(b.get(kBarStartB))) * c, 2));
    }
  }
  if (c != 0) r.set(kMenuBarCount, c - 1);
  if (mode == 0) {
    for (uint32_t k = 0; k < kPartStats; ++k) {
      guest_rec b = row(m, record, k);
      int32_t y = kPartBarY + kBarRowStep * int32_t(k);
      Menu_part_bar_draw(m, kPartBarX, y, b.get(kBarCurrentA), 0);
      Menu_part_bar_draw(m, kPartBarX, y, b.get(kBarCurrentB), 1);
    }
    return 0;
  }
  for (uint32_t k = 0; k < kBarRows; ++k) {
    guest_rec b = row(m, record, k);
    Menu_weapon_bar_draw(m, kWeaponBarX, kWeaponBarY + kBarRowStep * int32_t(k),
                         b.get(kBarCurrentA), b.get(kBarNoValue));
  }
  if (r.get(kMenuAux) != 0) Menu_energy_draw(m, r.get(kMenuAux));
  return 0;
}

// The parts page's bars for this frame.
uint32_t Menu_parts_bars_update(module_instance* m) {
  fn_frame f(m);
  Menu_parts_bar_targets(m, kMenuWork);
  Menu_bars_step(m, kMenuWork, 0);
  return 0;
}

// The bars' targets: bar a the fitted parts; bar b the same with the part
// under the cursor left out (slot list) or replaced by the candidate (part
// list); both the fitted parts while window 0 is open.
uint32_t Menu_parts_bar_targets(module_instance* m, uint32_t record) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kPartStats; ++k) {
    guest_rec b = row(m, record, k);
    b.set(kBarTargetA, 0);
    b.set(kBarTargetB, 0);
  }
  uint32_t n = Sce_flag_test(m, kThirdSlotFlag) ? 3 : 2;
  bool text_open = load_u32(m, kMojiMask) & kMaskWindow0Open;
  bool slot_list = load_u32(m, kMojiResult) & kResultSlotList;
  uint32_t cursor = load_u8(m, kWindow1Answer);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t p = load_u8(m, kPl0PartSlots + i);
    if (text_open) {
      if (p != 0) {
        part_add(m, record, p - 1, kBarTargetA);
        part_add(m, record, p - 1, kBarTargetB);
      }
    } else if (slot_list) {
      if (p != 0) {
        part_add(m, record, p - 1, kBarTargetA);
        if (i != cursor) part_add(m, record, p - 1, kBarTargetB);
      }
    } else {
      if (p != 0) part_add(m, record, p - 1, kBarTargetA);
      uint32_t q = i == cursor ? load_u8(m, kCandidatePart) : p;
      if (q != 0) part_add(m, record, q - 1, kBarTargetB);
    }
  }
  return 0;
}

// Adds part id k + 1's stats to bar a's targets (10 a point, capped).
uint32_t Menu_part_add_a(module_instance* m, uint32_t record, uint32_t k) {
  fn_frame f(m);
  part_add(m, record, k, kBarTargetA);
  return 0;
}

// The same for bar b.
uint32_t Menu_part_add_b(module_instance* m, uint32_t record, uint32_t k) {
  fn_frame f(m);
  part_add(m, record, k, kBarTargetB);
  return 0;
}

// One part stat bar (a, or b two pixels lower in its own colour) with its
// end cap; bar a at its full value also shows the full label.
uint32_t Menu_part_bar_draw(module_instance* m, int32_t x, int32_t y, uint32_t value,
                            uint32_t bar) {
  fn_frame f(m);
  int32_t yb = y + 2 * int32_t(bar);
  uint32_t vb = 144 + 8 * bar;
  int32_t end = x + int32_t(value) + 6;
  uint32_t p = load_u32(m, kPrimNext);
  uint32_t q = ft4(m, p, {x, yb, end, yb + 5, 96, vb, 97, vb + 5});
  uint32_t last = q;
  q = ft4(m, q, {end, yb, end + 4, yb + 5, 111, vb, 115, vb + 5});
  bool full = y != kFullRowY ? int32_t(value) == kFullValue : int32_t(value) == kFullValueLastRow;
  if (bar == 0 && full) {
    last = q;
    q = label(m, q, x + (y == kFullRowY ? 10 : 24), y, 24, 6, 40, 240);
  }
  hook(m, p, last, q);
  return 0;
}

// One weapon stat bar with its end cap; a stat without a value shows the
// missing-value label.
uint32_t Menu_weapon_bar_draw(module_instance* m, int32_t x, int32_t y, uint32_t value,
                              uint32_t no_value) {
  fn_frame f(m);
  int32_t end = x + int32_t(value);
  uint32_t p = load_u32(m, kPrimNext);
  uint32_t q = ft4(m, p, {x, y, end, y + 8, 72, 144, 73, 152});
  uint32_t last = q;
  q = ft4(m, q, {end, y, end + 4, y + 8, 76, 144, 80, 152});
  if (value == kNoValue && no_value) {
    last = q;
    q = label(m, q, x + 24, y, 40, 8, 40, 248);
  }
  hook(m, p, last, q);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_bars,
    PORT_FN(0x800600CC, Menu_page_parts),
    PORT_FN(0x80060248, Menu_bars_restart),
    PORT_FN(0x800602A4, Menu_bars_step),
    PORT_FN(0x800605DC, Menu_parts_bars_update),
    PORT_FN(0x8006147C, Menu_parts_bar_targets),
    PORT_FN(0x80061640, Menu_part_add_a),
    PORT_FN(0x80061740, Menu_part_add_b),
    PORT_FN(0x80061A2C, Menu_part_bar_draw),
    PORT_FN(0x80061C50, Menu_weapon_bar_draw))
