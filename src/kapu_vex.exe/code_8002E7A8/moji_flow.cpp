// Text flow commands of the message scripts: the operand skips that pair
// with commands whose work is all on the other pass, the two operand
// readers, new lines, colour, brightness, pen moves, typing speed, window
// geometry and the typing-sound and skip switches.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr int32_t kLineHeight = 12;

uint32_t draw_skip(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec r{m, w};
  r.set(kMwDrawPtr, r.get(kMwDrawPtr) + n);
  return 0;
}

uint32_t run_skip(module_instance* m, uint32_t w, uint32_t n) {
  guest_rec r{m, w};
  r.set(kMwReadPtr, r.get(kMwReadPtr) + n);
  return 1;
}

// A run-time switch of one flag bit of a 1-byte command.
uint32_t run_flag(module_instance* m, uint32_t w, uint32_t bit, bool on) {
  guest_rec r{m, w};
  uint32_t flags = r.get(kMwFlags);
  r.set(kMwFlags, on ? flags | bit : flags & ~bit);
  return run_skip(m, w, 1);
}

// The draw-time new line: the pen back to the left edge, `dy` lower, in the
// line colour.
void new_line(module_instance* m, uint32_t w, int32_t dy) {
  guest_rec r{m, w};
  r.set(kMwPenX, uint32_t(r.get(kMwX)));
  r.set(kMwColour, r.get(kMwLineColour));
  r.set(kMwPenY, uint32_t(r.get(kMwPenY) + dy));
}

}  // namespace

// Draw-time twins of commands that act only at run time: move draw_ptr past
// the command.
uint32_t Moji_draw_skip1(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 1); }
uint32_t Moji_draw_skip2(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 2); }
uint32_t Moji_draw_skip3(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 3); }
uint32_t Moji_draw_skip4(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 4); }
uint32_t Moji_draw_skip5(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 5); }
uint32_t Moji_draw_skip6(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 6); }
uint32_t Moji_draw_skip7(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 7); }
uint32_t Moji_draw_skip9(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 9); }
uint32_t Moji_draw_skip11(module_instance* m, uint32_t w) { fn_frame f(m); return draw_skip(m, w, 11); }

// Run-time twins of commands that only change drawing: move read_ptr past
// the command and go on.
uint32_t Moji_cmd_skip1(module_instance* m, uint32_t w) { fn_frame f(m); return run_skip(m, w, 1); }
uint32_t Moji_cmd_skip2(module_instance* m, uint32_t w) { fn_frame f(m); return run_skip(m, w, 2); }
uint32_t Moji_cmd_skip3(module_instance* m, uint32_t w) { fn_frame f(m); return run_skip(m, w, 3); }
uint32_t Moji_cmd_skip5(module_instance* m, uint32_t w) { fn_frame f(m); return run_skip(m, w, 5); }

// The little-endian halfword at any byte address.
uint32_t Moji_get_u16(module_instance* m, uint32_t p) {
  fn_frame f(m);
  return moji_u16(m, p, 0);
}

// The little-endian word at any byte address.
uint32_t Moji_get_u32(module_instance* m, uint32_t p) {
  fn_frame f(m);
  return moji_u32(m, p, 0);
}

// Counts a line of the page.
uint32_t Moji_cmd_newline(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwLine, r.get(kMwLine) + 1);
  return run_skip(m, w, 1);
}

// Starts a new line 12 pixels lower in the line colour.
uint32_t Moji_draw_newline(module_instance* m, uint32_t w) {
  fn_frame f(m);
  new_line(m, w, kLineHeight);
  return draw_skip(m, w, 1);
}

// Counts a line of the page (the gap form).
uint32_t Moji_cmd_newline_gap(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwLine, r.get(kMwLine) + 1);
  return run_skip(m, w, 2);
}

// Starts a new line `gap` pixels lower in the line colour.
uint32_t Moji_draw_newline_gap(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  new_line(m, w, int32_t(moji_u8(m, r.get(kMwDrawPtr), 1)));
  return draw_skip(m, w, 2);
}

// Draws the following glyphs in another colour (to the end of the line).
uint32_t Moji_draw_colour(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwColour, moji_u8(m, r.get(kMwDrawPtr), 1));
  return draw_skip(m, w, 2);
}

// Draws the following glyphs at another grey level.
uint32_t Moji_draw_brightness(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwBrightness, moji_u8(m, r.get(kMwDrawPtr), 1));
  return draw_skip(m, w, 2);
}

// Moves the pen sideways by a signed pixel count.
uint32_t Moji_draw_move_pen(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  int32_t dx = sext16(moji_u16(m, r.get(kMwDrawPtr), 1));
  r.set(kMwPenX, uint32_t(r.get(kMwPenX) + dx));
  return draw_skip(m, w, 3);
}

// Sets the typing speed and the countdown to the next glyph.
// QUIRK: only the operand's low byte counts.
uint32_t Moji_cmd_speed(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t speed = moji_u8(m, r.get(kMwReadPtr), 1);
  r.set(kMwSpeed, speed);
  r.set(kMwWait, speed);
  return run_skip(m, w, 3);
}

// Moves the window and sizes its clip rectangle.
uint32_t Moji_cmd_geometry(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  r.set(kMwX, moji_u16(m, p, 1));
  r.set(kMwY, moji_u16(m, p, 3));
  r.set(kMwCols, moji_u8(m, p, 5));
  r.set(kMwRows, moji_u8(m, p, 6));
  return run_skip(m, w, 7);
}

// Typing makes no sound.
uint32_t Moji_cmd_silent_on(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_flag(m, w, kMwSilent, true);
}

// Typing sounds again.
uint32_t Moji_cmd_silent_off(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_flag(m, w, kMwSilent, false);
}

// Triangle no longer hurries the text or cuts the voice.
uint32_t Moji_cmd_no_skip_on(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_flag(m, w, kMwNoSkip, true);
}

// Triangle hurries the text and cuts the voice again.
uint32_t Moji_cmd_no_skip_off(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_flag(m, w, kMwNoSkip, false);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_flow,
    PORT_FN(0x800542FC, Moji_draw_skip1),
    PORT_FN(0x80054310, Moji_draw_skip2),
    PORT_FN(0x80054324, Moji_draw_skip3),
    PORT_FN(0x80054338, Moji_draw_skip4),
    PORT_FN(0x8005434C, Moji_draw_skip5),
    PORT_FN(0x80054360, Moji_draw_skip6),
    PORT_FN(0x80054374, Moji_draw_skip7),
    PORT_FN(0x80054388, Moji_draw_skip9),
    PORT_FN(0x8005439C, Moji_draw_skip11),
    PORT_FN(0x800543B0, Moji_cmd_skip1),
    PORT_FN(0x800543C8, Moji_cmd_skip2),
    PORT_FN(0x800543E0, Moji_cmd_skip3),
    PORT_FN(0x800543F8, Moji_cmd_skip5),
    PORT_FN(0x80054410, Moji_get_u16),
    PORT_FN(0x80054424, Moji_get_u32),
    PORT_FN(0x8005457C, Moji_cmd_newline),
    PORT_FN(0x8005459C, Moji_draw_newline),
    PORT_FN(0x80054694, Moji_draw_colour),
    PORT_FN(0x800546B0, Moji_cmd_speed),
    PORT_FN(0x80054798, Moji_cmd_geometry),
    PORT_FN(0x80054B88, Moji_cmd_no_skip_on),
    PORT_FN(0x8005531C, Moji_cmd_no_skip_off),
    PORT_FN(0x800555F4, Moji_draw_move_pen),
    PORT_FN(0x8005563C, Moji_cmd_silent_on),
    PORT_FN(0x80055660, Moji_cmd_silent_off),
    PORT_FN(0x80056128, Moji_cmd_newline_gap),
    PORT_FN(0x80056148, Moji_draw_newline_gap),
    PORT_FN(0x80056180, Moji_draw_brightness))
