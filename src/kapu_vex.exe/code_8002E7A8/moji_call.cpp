// Message-script commands that steer a window's script: sub-message and
// sub-text calls with their returns (on both passes, so that the drawn page
// follows the call), message jumps (given, random, by a flag, by the room,
// by the refill state), opening a message in another window, scenario flag
// and script variable commands, and the commands that move the pen or the
// window's ordering-table entry.
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Text tables of the game's data: script addresses of sub-texts.
constexpr uint32_t kTextTable = 0x8008CBA4;       // by text number or the item parameter
constexpr uint32_t kItemNameTable = 0x8008CCA4;   // by item list entry
constexpr uint32_t kListTextTable = 0x8008CE10;   // by item list entry
constexpr uint32_t kFlagTextTable = 0x8008BAA4;   // by scenario flag number
constexpr uint32_t kFlagClearText = 0x8008CE58;   // one word: the text when the flag is clear

constexpr int32_t kRefillPause = 5;

constexpr uint32_t kCodeRandomGoto = 213;
constexpr uint32_t kPartNameMarked = 3;  // written before the command for the slot under the cursor

uint32_t word_at(module_instance* m, uint32_t table, int32_t i) {
  return load_u32(m, table + 4 * uint32_t(i));
}

uint32_t list_entry(module_instance* m, int32_t i) {
  return load_u8(m, kMojiItemList + uint32_t(i));
}

uint32_t read_ptr(module_instance* m, uint32_t w) { return guest_rec{m, w}.get(kMwReadPtr); }
uint32_t draw_ptr(module_instance* m, uint32_t w) { return guest_rec{m, w}.get(kMwDrawPtr); }

uint32_t advance(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec r{m, w};
  r.set(kMwReadPtr, r.get(kMwReadPtr) + n);
  return 1;
}

// A branch to message `message` on a new page (colour and items kept), or on
// behind the 5-byte command for 255.
uint32_t branch(module_instance* m, uint32_t w, uint32_t message) {
  if (message == kMojiNoMessage) return advance(m, w, 5);
  guest_rec r{m, w};
  r.set(kMwMessage, message);
  uint32_t a = moji_message_address(m, w, message);
  r.set(kMwReadPtr, a);
  r.set(kMwPagePtr, a);
  return 1;
}

uint32_t run_call(module_instance* m, uint32_t w, uint32_t target, uint32_t length) {
  moji_call(m, w, moji_side::run, target, length);
  return 1;
}

uint32_t draw_call(module_instance* m, uint32_t w, uint32_t target, uint32_t length) {
  moji_call(m, w, moji_side::draw, target, length);
  return 0;
}

uint32_t param_text(module_instance* m) {
  return word_at(m, kTextTable, int32_t(load_u8(m, kMojiParamItem)));
}

uint32_t flag_text(module_instance* m, uint32_t code) {
  uint32_t n = moji_u16(m, code, 1);
  return Sce_flag_test(m, n) ? word_at(m, kFlagTextTable, int32_t(n)) : load_u32(m, kFlagClearText);
}

uint32_t list_text(module_instance* m, uint32_t code) {
  return word_at(m, kListTextTable, int32_t(list_entry(m, int32_t(moji_u8(m, code, 1)))));
}

// The name of the list entry of the `counted`-th item (the one just
// counted or laid out).
uint32_t item_name(module_instance* m, uint32_t counted) {
  int32_t i = sext8(counted) + int32_t(load_u8(m, kMojiListTop)) - 1;
  return word_at(m, kItemNameTable, int32_t(list_entry(m, i)));
}

}  // namespace

// Calls message m of the window's bank (typed in line; ends in a return).
uint32_t Moji_cmd_call(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t target = moji_message_address(m, w, moji_u8(m, read_ptr(m, w), 1));
  return run_call(m, w, target, 2);
}

// Draw-time twin of the message call: draws the called message in line.
uint32_t Moji_draw_call(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t target = moji_message_address(m, w, moji_u8(m, draw_ptr(m, w), 1));
  return draw_call(m, w, target, 2);
}

// Returns from a sub-message or sub-text call.
uint32_t Moji_cmd_return(module_instance* m, uint32_t w) {
  fn_frame f(m);
  moji_return(m, w, moji_side::run);
  return 1;
}

// Draw-time twin of the return.
uint32_t Moji_draw_return(module_instance* m, uint32_t w) {
  fn_frame f(m);
  moji_return(m, w, moji_side::draw);
  return 0;
}

// Branches by scenario flag n to one of two messages.
uint32_t Moji_cmd_if_flag(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = read_ptr(m, w);
  bool set = Sce_flag_test(m, moji_u16(m, p, 1)) != 0;
  return branch(m, w, moji_u8(m, p, set ? 3 : 4));
}

// Branches by the current stage and room.
// QUIRK: the stage and room bytes compare as signed bytes with the unsigned
// operands, so operands of 128 and more never match.
uint32_t Moji_cmd_if_room(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = read_ptr(m, w);
  bool here = load_s8(m, kStageByte) == int32_t(moji_u8(m, p, 1)) &&
              load_s8(m, kRoomByte) == int32_t(moji_u8(m, p, 2));
  return branch(m, w, moji_u8(m, p, here ? 3 : 4));
}

// Jumps by the life display's hold and the special weapon's energy to one
// of four messages.
uint32_t Moji_cmd_if_refill(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  bool hold = load_u8(m, kHudLifeHold) != 0;
  bool full = Hud_energy_refill_step(m, 0) != 0;
  uint32_t message = moji_u8(m, p, (hold ? 1 : 3) + (full ? 1 : 0));
  r.set(kMwWait, kRefillPause);
  if (message == kMojiNoMessage) return advance(m, w, 5);
  return moji_message_jump(m, w, message);
}

// Opens message m in window w.
uint32_t Moji_cmd_open_window(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = read_ptr(m, w);
  advance(m, w, 3);
  moji_open_message(m, moji_u8(m, p, 1), w, moji_u8(m, p, 2));
  return 1;
}

// Sets scenario flag n.
uint32_t Moji_cmd_flag_on(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Sce_flag_on(m, moji_u16(m, read_ptr(m, w), 1));
  return advance(m, w, 3);
}

// Clears scenario flag n.
uint32_t Moji_cmd_flag_off(module_instance* m, uint32_t w) {
  fn_frame f(m);
  Sce_flag_off(m, moji_u16(m, read_ptr(m, w), 1));
  return advance(m, w, 3);
}

// Sets script byte variable n to v.
uint32_t Moji_cmd_set_var(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = read_ptr(m, w);
  store_u8(m, load_u32(m, kMojiVarTable + 4 * moji_u8(m, p, 1)), moji_u8(m, p, 2));
  return advance(m, w, 3);
}

// Jumps to a message: the one given, or (code 213) one picked at random
// among n; 255 goes on behind the command.
uint32_t Moji_cmd_goto(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t p = read_ptr(m, w);
  uint32_t message = moji_u8(m, p, 2);
  uint32_t length = 3;
  if (load_u8(m, p) == kCodeRandomGoto) {
    uint32_t n = moji_u8(m, p, 1);
    length = n + 2;
    // MENDED: a pick among 0 messages divided by zero on the console; it
    // goes on behind the command as a pick of 255 does (test
    // RandomGotoPicksAmongItsMessages).
    message = kMojiNoMessage;
    if (n != 0) message = moji_u8(m, p, 2 + uint32_t(rem_s(int32_t(rand(m)), int32_t(n))));
  }
  if (message == kMojiNoMessage) return advance(m, w, length);
  return moji_message_jump(m, w, message);
}

// Draw-time twin of the jumps: skips the command.
uint32_t Moji_draw_goto(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t length = load_u8(m, d) == kCodeRandomGoto ? moji_u8(m, d, 1) + 2 : 3;
  r.set(kMwDrawPtr, d + length);
  return 0;
}

// Calls the text of the item parameter.
uint32_t Moji_cmd_call_param_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_call(m, w, param_text(m), 1);
}

// Draw-time twin: draws the text of the item parameter in line.
uint32_t Moji_draw_call_param_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, param_text(m), 1);
}

// Gives the player the item of the item parameter and calls its text.
uint32_t Moji_cmd_get_item(module_instance* m, uint32_t w) {
  constexpr uint32_t kFlagItemBase = 1280;  // item n is flag 1280 + n
  fn_frame f(m);
  Sce_flag_on(m, kFlagItemBase + load_u8(m, kMojiParamItem));
  return run_call(m, w, param_text(m), 1);
}

// Draw-time twin of the item gift: draws the item's text.
uint32_t Moji_draw_get_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, param_text(m), 1);
}

// Calls text number n.
uint32_t Moji_cmd_call_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_call(m, w, word_at(m, kTextTable, int32_t(moji_u8(m, read_ptr(m, w), 1))), 2);
}

// Draw-time twin: draws text number n in line.
uint32_t Moji_draw_call_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, word_at(m, kTextTable, int32_t(moji_u8(m, draw_ptr(m, w), 1))), 2);
}

// Calls the list text of item list entry n.
uint32_t Moji_cmd_call_list_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_call(m, w, list_text(m, read_ptr(m, w)), 2);
}

// Draw-time twin: draws the list text of entry n.
uint32_t Moji_draw_call_list_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, list_text(m, draw_ptr(m, w)), 2);
}

// Calls the text of scenario flag n, or the common text when it is clear.
uint32_t Moji_cmd_call_flag_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_call(m, w, flag_text(m, read_ptr(m, w)), 3);
}

// Draw-time twin: draws the flag's text.
uint32_t Moji_draw_call_flag_text(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, flag_text(m, draw_ptr(m, w)), 3);
}

// Calls the name of the list entry of the item just counted.
uint32_t Moji_cmd_call_item_name(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_call(m, w, item_name(m, guest_rec{m, w}.get(kMwItems)), 1);
}

// Draw-time twin: draws the name of the list entry of the item just laid out.
uint32_t Moji_draw_call_item_name(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_call(m, w, item_name(m, guest_rec{m, w}.get(kMwDrawItem)), 1);
}

// Calls the name of an owned part (kind non-zero) or of the part in a slot;
// for a slot, the byte before the command marks the slot under the cursor.
uint32_t Moji_cmd_call_part_name(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  uint32_t kind = moji_u8(m, p, 1), i = moji_u8(m, p, 2);
  int32_t id;
  if (kind != 0) {
    id = load_s8(m, kPl0PartList + i + load_u8(m, kMojiListTop));
  } else {
    store_u8(m, p - 1, 0);
    if ((load_u32(m, kMojiMask) & kMaskGridNoCursor) && int32_t(i) == sext8(r.get(kMwAnswer)))
      store_u8(m, p - 1, kPartNameMarked);
    id = load_s8(m, kPl0PartSlots + i);
  }
  return run_call(m, w, word_at(m, kPartNames, id), 3);
}

// Sets the ordering-table entry the window draws into.
uint32_t Moji_cmd_ot_slot(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwOtSlot, moji_u8(m, r.get(kMwReadPtr), 1));
  return advance(m, w, 2);
}

// Puts the pen at an absolute screen position.
uint32_t Moji_draw_pen(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  r.set(kMwPenX, moji_u16(m, d, 1));
  r.set(kMwPenY, moji_u16(m, d, 3));
  r.set(kMwDrawPtr, d + 5);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_call,
    PORT_FN(0x8005497C, Moji_cmd_call),
    PORT_FN(0x80054A04, Moji_draw_call),
    PORT_FN(0x80054A84, Moji_cmd_return),
    PORT_FN(0x80054AB4, Moji_draw_return),
    PORT_FN(0x80055344, Moji_cmd_open_window),
    PORT_FN(0x800553A8, Moji_cmd_flag_on),
    PORT_FN(0x800553F0, Moji_cmd_flag_off),
    PORT_FN(0x80055438, Moji_cmd_if_flag),
    PORT_FN(0x80055A78, Moji_cmd_if_room),
    PORT_FN(0x80055C80, Moji_cmd_set_var),
    PORT_FN(0x80056280, Moji_cmd_if_refill),
    PORT_FN(0x80057408, Moji_cmd_goto),
    PORT_FN(0x8005753C, Moji_draw_goto),
    PORT_FN(0x800576C4, Moji_cmd_call_param_text),
    PORT_FN(0x80057708, Moji_draw_call_param_text),
    PORT_FN(0x80057A24, Moji_cmd_get_item),
    PORT_FN(0x80057A94, Moji_draw_get_item),
    PORT_FN(0x80057AD0, Moji_cmd_call_text),
    PORT_FN(0x80057B24, Moji_draw_call_text),
    PORT_FN(0x80057D00, Moji_cmd_call_list_text),
    PORT_FN(0x80057D60, Moji_draw_call_list_text),
    PORT_FN(0x80058C08, Moji_cmd_ot_slot),
    PORT_FN(0x80058C28, Moji_cmd_call_flag_text),
    PORT_FN(0x80058CC8, Moji_draw_call_flag_text),
    PORT_FN(0x80058D64, Moji_draw_pen),
    PORT_FN(0x800594CC, Moji_cmd_call_item_name),
    PORT_FN(0x80059530, Moji_draw_call_item_name),
    PORT_FN(0x8005958C, Moji_cmd_call_part_name))
