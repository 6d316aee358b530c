// Message-script commands of the parts page: the slot list's and the
// owned-part list's decisions (fitting a part into a slot, rearranging the
// list) and the draw-time call of a slot's or a listed part's name.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kSlotWindow = 1;
constexpr uint32_t kListWindow = 2;

constexpr int32_t kInputPause = 5;
constexpr uint32_t kBrightFull = 128;
constexpr uint32_t kResultSlotList = 0x10000;
// Window 1's pad blocked and a slot chosen, while the part list decides.
constexpr uint32_t kMaskSlotChosen = 0x20000;
constexpr uint32_t kMaskPadBlock1 = kMaskPadBlock0 >> 1;
constexpr uint32_t kMaskSlotDeciding = kMaskSlotChosen | kMaskPadBlock1;
constexpr uint32_t kPadCancel = kPadTriangle | kPadStart;
constexpr uint32_t kNoMark = 255;
constexpr uint32_t kSlotNameChosenColour = 3;
constexpr uint32_t kArrowUp = 0x20018;
constexpr uint32_t kArrowDown = 0x20019;
constexpr uint32_t kPartNameBytes = 3;

guest_rec window(module_instance* m, uint32_t n) { return guest_rec{m, moji_window(n)}; }
uint32_t slot(module_instance* m, int32_t i) { return load_u8(m, kPl0PartSlots + uint32_t(i)); }
uint32_t list_at(module_instance* m, int32_t i) { return load_u8(m, kPl0PartList + uint32_t(i)); }
uint32_t top(module_instance* m) { return load_u8(m, kMojiListTop); }

// The commands' common start: the set-up on the first call, the menu awake.
void common_start(module_instance* m, guest_rec r, bool sort) {
  if (!(r.get(kMwFlags) & kMwLatched)) {
    r.set(kMwWait, kInputPause);
    r.set(kMwAnswer, r.get(kMwCursorMemo));
    r.set(kMwFlags, (r.get(kMwFlags) & ~(kMwLatched | kMwCancelable)) | kMwLatched);
    if (sort) store_u8(m, kMojiListMark, kNoMark);
  }
  r.set(kMwFlags, r.get(kMwFlags) & ~kMwMenuIdle);
}

bool pausing(guest_rec r) {
  int32_t wait = r.get(kMwWait);
  if (wait < 1) return false;
  r.set(kMwWait, uint32_t(wait - 1));
  return true;
}

void unlatch(guest_rec r) { r.set(kMwFlags, r.get(kMwFlags) & ~kMwLatched); }

void open_pair(module_instance* m, guest_rec r, uint32_t k) {
  uint32_t p = r.get(kMwReadPtr);
  MojiTaskExec(m, moji_u8(m, p, k), r.get(kMwBank), moji_u8(m, p, k + 1));
}

// The list arrows as logos 0 and 1, redone each frame.
void list_arrows(module_instance* m) {
  uint32_t t = top(m), last = load_u8(m, kMojiParamRecord);
  if (t != 0) {
    Game_logo_set(m, 0, kArrowUp);
    if (t < last) Game_logo_set(m, 1, kArrowDown);
  } else if (last != 0) {
    Game_logo_set(m, 0, kArrowDown);
  }
}

void swap_bytes(module_instance* m, uint32_t a, uint32_t b) {
  uint32_t x = load_u8(m, a);
  store_u8(m, a, load_u8(m, b));
  store_u8(m, b, x);
}

// MENDED: these decisions returned 0 without yielding, so a window typing
// at speed 0 called them again and again within one frame; like the grid
// decisions they end the window's frame (test PartCommandsEndTheFrame).
uint32_t yield(guest_rec r) {
  r.set(kMwFlags, r.get(kMwFlags) | kMwYield);
  return 0;
}

}  // namespace

// The slot list (window 1): cross opens the owned-part list for the slot
// under the cursor, triangle or start leaves; Moji_result tells the page
// the slot's part and the list's part.
uint32_t Moji_cmd_part_slot(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  common_start(m, r, false);
  r.set(kMwBrightness, kBrightFull);
  guest_rec w1 = window(m, kSlotWindow), w2 = window(m, kListWindow);
  store_u32(m, kMojiResult,
            slot(m, sext8(w1.get(kMwAnswer))) +
                256 * list_at(m, int32_t(top(m) + w2.get(kMwCursorMemo))) + kResultSlotList);
  if (pausing(r)) return yield(r);
  uint32_t pad = r.get(kMwPadPressed);
  if (pad & kPadCancel) {
    moji_menu_sound(m, kSoundCancel);
    r.set(kMwCursorMemo, r.get(kMwAnswer));
    unlatch(r);
    open_pair(m, r, 3);
  } else if (pad & kPadCross) {
    moji_menu_sound(m, kSoundConfirm);
    unlatch(r);
    open_pair(m, r, 1);
    store_u32(m, kMojiMask, load_u32(m, kMojiMask) | kMaskSlotDeciding);
    // Read after the call: a restart of this same window stores 0.
    r.set(kMwCursorMemo, r.get(kMwAnswer));
  }
  return yield(r);
}

// The owned-part list (window 2) for the chosen slot: cross fits the part
// under the cursor (the slot's part goes into the list), triangle or start
// gives up; both reopen the two lists.
uint32_t Moji_cmd_part_equip(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  common_start(m, r, false);
  guest_rec w1 = window(m, kSlotWindow), w2 = window(m, kListWindow);
  store_u32(m, kMojiResult,
            slot(m, sext8(w1.get(kMwAnswer))) |
                256 * list_at(m, int32_t(top(m)) + sext8(w2.get(kMwAnswer))));
  if (pausing(r)) return yield(r);
  moji_list_arrows_kill(m);
  uint32_t pad = r.get(kMwPadPressed);
  bool cancel = pad & kPadCancel, cross = !cancel && (pad & kPadCross);
  if (!cancel && !cross) {
    list_arrows(m);
    return yield(r);
  }
  if (cancel) {
    moji_menu_sound(m, kSoundCancel);
  } else {
    moji_menu_sound(m, kSoundConfirm);
    swap_bytes(m, kPl0PartList + uint32_t(int32_t(top(m)) + sext8(r.get(kMwAnswer))),
               kPl0PartSlots + load_u8(m, kWindow1Answer));
    Part_stats_update(m);
  }
  uint32_t p = r.get(kMwReadPtr);
  r.set(kMwCursorMemo, r.get(kMwAnswer));
  unlatch(r);
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) & ~kMaskSlotDeciding);
  r.set(kMwMessage, moji_u8(m, p, 4));
  open_pair(m, r, 1);
  MojiTaskExec(m, moji_u8(m, p, 3), r.get(kMwBank), moji_u8(m, p, 4));
  return yield(r);
}

// Rearranging the owned-part list: the first cross marks an entry, the
// second exchanges it with the one under the cursor; triangle or start
// leaves.
uint32_t Moji_cmd_part_sort(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  common_start(m, r, true);
  if (pausing(r)) return yield(r);
  moji_list_arrows_kill(m);
  uint32_t pad = r.get(kMwPadPressed);
  if (pad & kPadCancel) {
    moji_menu_sound(m, kSoundCancel);
    r.set(kMwCursorMemo, r.get(kMwAnswer));
    unlatch(r);
    open_pair(m, r, 1);
    store_u8(m, kMojiListMark, kNoMark);
  } else if (pad & kPadCross) {
    moji_menu_sound(m, kSoundConfirm);
    uint32_t mark = load_u8(m, kMojiListMark);
    if (mark == kNoMark) {
      store_u8(m, kMojiListMark, top(m) + r.get(kMwAnswer));
    } else {
      swap_bytes(m, kPl0PartList + uint32_t(int32_t(top(m)) + sext8(r.get(kMwAnswer))),
                 kPl0PartList + mark);
      Part_stats_update(m);
      r.set(kMwCursorMemo, r.get(kMwAnswer));
      store_u8(m, kMojiListMark, kNoMark);
    }
  } else {
    list_arrows(m);
  }
  return yield(r);
}

// Draw-time call of a part's name: a listed part (kind non-zero) or the
// part in slot i, whose colour byte before the command turns 3 while that
// slot is the chosen one.
uint32_t Moji_draw_call_part_name(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwDrawPtr);
  uint32_t kind = moji_u8(m, p, 1), i = moji_u8(m, p, 2);
  int32_t id;
  if (kind != 0) {
    id = sext8(list_at(m, int32_t(i + top(m))));
  } else {
    store_u8(m, p - 1, 0);
    if ((load_u32(m, kMojiMask) & kMaskSlotChosen) && int32_t(i) == sext8(r.get(kMwAnswer)))
      store_u8(m, p - 1, kSlotNameChosenColour);
    id = sext8(slot(m, int32_t(i)));
  }
  moji_call(m, w, moji_side::draw, load_u32(m, kPartNames + 4 * uint32_t(id)), kPartNameBytes);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_parts,
    PORT_FN(0x80059660, Moji_draw_call_part_name),
    PORT_FN(0x80059728, Moji_cmd_part_slot),
    PORT_FN(0x800598C8, Moji_cmd_part_equip),
    PORT_FN(0x8005A634, Moji_cmd_part_sort))
