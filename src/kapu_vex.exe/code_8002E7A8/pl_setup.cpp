// The player setup screen: five lists side by side through which the
// player's equipment bytes, file choices and movement type are chosen;
// closing it applies every changed value and reloads the player's files.
#include "src/kapu_vex.exe/code_8001F828/font.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Pl_setup.
constexpr port::field<uint32_t> kPsClearedWord{0};  // cleared by reset, open and close; read by none
constexpr port::field<uint16_t> kPsPressed{4};
constexpr port::field<uint32_t> kPsPadWord{4};  // pressed | held << 16
constexpr port::field<uint16_t> kPsHeld{6};
constexpr port::field<uint8_t> kPsState{8};
constexpr port::field<int8_t> kPsList{9};
constexpr port::field<uint8_t> kPsActiveList{12};
constexpr port::field<int8_t> kPsSharedRow{13};
constexpr uint32_t kPsBytes8 = 8, kPsBytes8Count = 8;
[[maybe_unused]] constexpr uint32_t kPsOpen = 0, kPsRun = 1, kPsClose = 2;
constexpr int32_t kListCount = 5;

// List records (8 bytes) by position: 0 at +24, 1 at +16, then 2, 3, 4.
constexpr uint32_t kListRecord[kListCount] = {24, 16, 32, 40, 48};
constexpr port::field<uint8_t> kLrState{0};
constexpr port::field<int8_t> kLrCursor{4};
constexpr port::field<int16_t> kLrChosen{6};
constexpr uint32_t kLsInit = 0, kLsRun = 1, kLsEnter = 2, kLsApply = 3;

// Rows (16 bytes): attribute word, then the text whose first byte is the
// cursor column.
constexpr uint32_t kRowBytes = 16;
constexpr uint32_t kRowText = 4;
constexpr uint32_t kRowChosenBit = 0x40000;
constexpr uint32_t kCursorMark = '>';
constexpr uint32_t kNoMark = ' ';

// Tables of the data.
constexpr uint32_t kStateHandlers = 0x8008DBD4;
constexpr uint32_t kListRoutines = 0x8008DBE0;
// Window 1's script: system message 1.
constexpr uint32_t kWindow1Message = 1;

// The values the lists set.

// The weapon list: 14 rows with a held-button repeat.
constexpr int32_t kWeaponRows = 14;
constexpr int32_t kWeaponLastRow = 13;
constexpr uint32_t kWeaponRepeat = 0x80098700;
constexpr uint32_t kWeaponRepeatDelay = 16;
constexpr uint32_t kPadWordUp = 0x00100010, kPadWordUpHeld = 0x00100000;
constexpr uint32_t kPadWordDownHeld = 0x00400000;

guest_rec setup(module_instance* m) { return guest_rec{m, kPlSetup}; }
guest_rec list_rec(module_instance* m, uint32_t pos) { return guest_rec{m, kPlSetup + kListRecord[pos]}; }

uint32_t row_at(uint32_t rows, int32_t k) { return rows + kRowBytes * uint32_t(k); }
void row_mark(module_instance* m, uint32_t rows, int32_t k, bool on) {
  uint32_t a = row_at(rows, k), v = load_u32(m, a);
  store_u32(m, a, on ? v | kRowChosenBit : v & ~kRowChosenBit);
}
void rows_print(module_instance* m, uint32_t rows, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    store_u8(m, kFontPrintPage, 0);
    Font_print(m, load_u32(m, row_at(rows, k)), row_at(rows, k) + kRowText);
  }
}

void call_lists(module_instance* m) {
  for (int32_t i = 0; i < kListCount; ++i)
    call_address(m, load_u32(m, kListRoutines + 4 * uint32_t(i)), kPlSetup);
}

// Queues the player's changed files and sleeps until they are read.
void reload_player_files(module_instance* m) {
  func_8001F5E4(m);
  while (load_u32(m, kCdQueueWritePtr) != kCdQueue) Task_sleep(m, 1);
}

// What a two-row list shows and sets.
struct two_row_list {
  uint32_t position;
  uint32_t rows;
  uint32_t value;
  void (*apply)(module_instance* m, int32_t v);
};

void apply_held_weapon(module_instance* m, int32_t v) {
  store_u8(m, kPl0WeaponSaved, uint32_t(v));
  store_u8(m, kPl0HeldWeapon, uint32_t(v));
  reload_player_files(m);
}
void apply_file_choice1(module_instance* m, int32_t v) {
  store_u8(m, kPl0Outfit, uint32_t(v));
  reload_player_files(m);
}
void apply_move_type(module_instance* m, int32_t v) {
  func_800425FC(m, kPl00Work, uint32_t(v));
  store_u8(m, kPlButtonRowSel, uint32_t(v));
}
void apply_file_choice2(module_instance* m, int32_t v) {
  store_u8(m, kPl0OutfitBits, uint32_t(v));
  reload_player_files(m);
}

constexpr two_row_list kList0{0, 0x8008DCD4, kPl0HeldWeapon, apply_held_weapon};
constexpr two_row_list kList2{2, 0x8008DCF4, kPl0Outfit, apply_file_choice1};
constexpr two_row_list kList3{3, 0x8008DD14, kPlButtonRowSel, apply_move_type};
constexpr two_row_list kList4{4, 0x8008DD34, kPl0OutfitBits, apply_file_choice2};

uint32_t run_two_row_list(module_instance* m, const two_row_list& l) {
  guest_rec s = setup(m), r = list_rec(m, l.position);
  uint32_t state = r.get(kLrState);
  if (state == kLsInit) {
    row_mark(m, l.rows, 0, false);
    row_mark(m, l.rows, 1, false);
    r.set(kLrChosen, load_s8(m, l.value));
    row_mark(m, l.rows, r.get(kLrChosen), true);
    state = kLsEnter;
  }
  if (state == kLsEnter) {
    r.set(kLrState, kLsRun);
    int32_t shared = s.get(kPsSharedRow);
    r.set(kLrCursor, shared <= 0 ? shared : 1);
    state = kLsRun;
  }
  if (state == kLsRun) {
    store_u8(m, row_at(l.rows, 0) + kRowText, kNoMark);
    store_u8(m, row_at(l.rows, 1) + kRowText, kNoMark);
    if (s.get(kPsActiveList) == l.position) {
      int32_t cursor = r.get(kLrCursor);
      switch (s.get(kPsPressed)) {
        case kPadUp:
          if (--cursor < 0) cursor = 1;
          break;
        case kPadDown: cursor = cursor == 0 ? 1 : 0; break;
        case kPadCircle:
          row_mark(m, l.rows, r.get(kLrChosen), false);
          row_mark(m, l.rows, cursor, true);
          r.set(kLrChosen, cursor);
          break;
        default: break;
      }
      r.set(kLrCursor, cursor);
      s.set(kPsSharedRow, cursor);
      store_u8(m, row_at(l.rows, cursor) + kRowText, kCursorMark);
    }
    rows_print(m, l.rows, 2);
    return 0;
  }
  if (state == kLsApply) {
    int32_t chosen = r.get(kLrChosen);
    if (chosen != load_s8(m, l.value)) l.apply(m, chosen);
  }
  return 0;
}

}  // namespace

// Clears the screen's record: the next step opens it anew.
uint32_t Pl_setup_reset(module_instance* m) {
  fn_frame f(m);
  setup(m).set(kPsClearedWord, 0);
  return 0;
}

// Runs the player setup screen one frame: 1 when it has closed.
uint32_t Pl_setup_step(module_instance* m) {
  fn_frame f(m);
  guest_rec s = setup(m);
  s.set(kPsPressed, load_u16(m, kPad1Pressed));
  s.set(kPsHeld, load_u16(m, kPad1Held));
  return call_address(m, load_u32(m, kStateHandlers + 4 * s.get(kPsState)), kPlSetup);
}

// Opens the screen: every list on its current value, then text windows 0
// and 1.
uint32_t Pl_setup_open(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec s{m, rec};
  s.set(kPsClearedWord, 0);
  for (uint32_t off : kListRecord) store_u32(m, rec + off, 0);
  clear_bytes(m, rec + kPsBytes8, kPsBytes8Count);
  call_lists(m);
  s.set(kPsState, kPsRun);
  MojiTaskExec(m, 0, load_u32(m, kMojiSystemMessages), kMojiNoMessage);
  MojiTaskExec(m, 1, load_u32(m, kMojiSystemMessages + 4 * kWindow1Message), kMojiNoMessage);
  return 0;
}

// One frame of the open screen: right and left change the list, start or
// cross alone closes.
uint32_t Pl_setup_run(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec s{m, rec};
  uint32_t pressed = s.get(kPsPressed);
  if (pressed == kPadStart || pressed == kPadCross) {
    s.set(kPsPressed, 0);
    s.set(kPsState, kPsClose);
  } else if (pressed == kPadRight || pressed == kPadLeft) {
    int32_t list = s.get(kPsList) + (pressed == kPadRight ? 1 : -1);
    if (list >= kListCount) list = 0;
    if (list < 0) list = kListCount - 1;
    s.set(kPsList, list);
    if (list < kListCount - 1) guest_rec{m, rec + kListRecord[list]}.set(kLrState, kLsEnter);
  }
  s.set(kPsActiveList, uint32_t(s.get(kPsList)));
  call_lists(m);
  return 0;
}

// Closes the screen: every list applies its changed value. Returns 1.
uint32_t Pl_setup_close(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  clear_bytes(m, rec + kPsBytes8, kPsBytes8Count);
  guest_rec{m, rec}.set(kPsClearedWord, 0);
  for (uint32_t off : kListRecord) guest_rec{m, rec + off}.set(kLrState, kLsApply);
  call_lists(m);
  return 1;
}

// The held-weapon list (two rows).
uint32_t Pl_setup_list0(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  (void)rec;
  return run_two_row_list(m, kList0);
}

// The weapon list: 14 rows, the cursor repeating while up or down is held.
uint32_t Pl_setup_list1(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  (void)rec;
  constexpr uint32_t kRows = 0x8008DBF4;
  guest_rec s = setup(m), r = list_rec(m, 1);
  uint32_t state = r.get(kLrState);
  if (state == kLsInit) {
    for (int32_t k = 0; k < kWeaponRows; ++k) row_mark(m, kRows, k, false);
    r.set(kLrChosen, load_s8(m, kPl0WeaponInUse));
    row_mark(m, kRows, r.get(kLrChosen), true);
    state = kLsEnter;
  }
  if (state == kLsEnter) {
    r.set(kLrState, kLsRun);
    int32_t shared = s.get(kPsSharedRow);
    r.set(kLrCursor, shared < kWeaponLastRow ? shared : kWeaponLastRow);
    state = kLsRun;
  }
  if (state == kLsRun) {
    for (int32_t k = 0; k < kWeaponRows; ++k) store_u8(m, row_at(kRows, k) + kRowText, kNoMark);
    if (s.get(kPsActiveList) == 1) {
      int32_t cursor = r.get(kLrCursor);
      uint32_t pressed = s.get(kPsPressed), pad = s.get(kPsPadWord);
      uint32_t repeat = load_u32(m, kWeaponRepeat);
      if (pressed & kPadCircle) {
        row_mark(m, kRows, r.get(kLrChosen), false);
        row_mark(m, kRows, cursor, true);
        r.set(kLrChosen, cursor);
        store_u32(m, kWeaponRepeat, 0);
      } else if (pressed & kPadUp) {
        --cursor;
        store_u32(m, kWeaponRepeat, 0);
      } else if ((pad & kPadWordUp) == kPadWordUpHeld) {
        if (repeat < kWeaponRepeatDelay) store_u32(m, kWeaponRepeat, repeat + 1);
        else --cursor;
      } else if (pressed & kPadDown) {
        ++cursor;
        store_u32(m, kWeaponRepeat, 0);
      } else if (pad & kPadWordDownHeld) {
        if (repeat < kWeaponRepeatDelay) store_u32(m, kWeaponRepeat, repeat + 1);
        else ++cursor;
      }
      if (cursor < 0) cursor = kWeaponLastRow;
      if (cursor > kWeaponLastRow) cursor = 0;
      r.set(kLrCursor, cursor);
      s.set(kPsSharedRow, cursor);
      store_u8(m, row_at(kRows, cursor) + kRowText, kCursorMark);
    }
    rows_print(m, kRows, kWeaponRows);
    return 0;
  }
  if (state == kLsApply) {
    int32_t chosen = r.get(kLrChosen);
    if (chosen != load_s8(m, kPl0WeaponInUse)) {
      store_u8(m, kPl0WeaponEquipped, uint32_t(chosen));
      store_u8(m, kPl0WeaponInUse, uint32_t(chosen));
      if (chosen != 0) store_u8(m, kPl0WeaponOut, 1);
      reload_player_files(m);
    }
  }
  return 0;
}

// The first player file list (two rows).
uint32_t Pl_setup_list2(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  (void)rec;
  return run_two_row_list(m, kList2);
}

// The movement type list (two rows).
uint32_t Pl_setup_list3(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  (void)rec;
  return run_two_row_list(m, kList3);
}

// The second player file list (two rows).
uint32_t Pl_setup_list4(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  (void)rec;
  return run_two_row_list(m, kList4);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl_setup,
    PORT_FN(0x800629E0, Pl_setup_reset),
    PORT_FN(0x800629F0, Pl_setup_step),
    PORT_FN(0x80062A50, Pl_setup_open),
    PORT_FN(0x80062B04, Pl_setup_run),
    PORT_FN(0x80062C6C, Pl_setup_close),
    PORT_FN(0x80062CF0, Pl_setup_list1),
    PORT_FN(0x80063058, Pl_setup_list0),
    PORT_FN(0x80063334, Pl_setup_list2),
    PORT_FN(0x80063604, Pl_setup_list3),
    PORT_FN(0x800638D8, Pl_setup_list4))
