// Text windows: the start-up reset, opening and closing windows, and the
// per-frame interpreter that runs every open window's message script and
// draws its shown page; with the steps the script commands share (operands,
// message addresses, jumps, the two return stacks, the cursor repeat).
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kCdStatusReading = 0x20;

// What the interpreter keeps from Moji_mask at each frame start: the
// cancelled bit, bits 28-29 and bits 0-17.
constexpr uint32_t kMaskKeptAtFrameStart = 0x3003FFFF;
// Window flags that live for one frame: typed, yield and cursor drawn.
constexpr uint32_t kMwKeptAtFrameEnd = 0xAF7FFFFF;

// The typing sound.
constexpr uint32_t kSoundTyping = 132;
constexpr uint32_t kSoundTypingVolume = 100;

// Glyph sprites: 20 bytes, code 0x64 (free-size textured rectangle), a
// 12 x 12 cell of the font page, 21 cells to a row.
constexpr uint32_t kGlyphSpriteBytes = 20;
constexpr uint32_t kGlyphSpriteWords = 4;
constexpr uint32_t kGlyphSpriteCode = 0x64;
constexpr uint32_t kGlyphCell = 12;
constexpr uint32_t kGlyphCellsPerRow = 21;
constexpr uint32_t kSpriteColour = 4;  // r, g, b, code
constexpr uint32_t kSpriteXY = 8;
constexpr uint32_t kSpriteU = 12;
constexpr uint32_t kSpriteV = 13;
constexpr uint32_t kSpriteClut = 14;
constexpr uint32_t kSpriteW = 16;
constexpr uint32_t kSpriteH = 18;

// Draw-area and draw-mode primitives (filled by the graphics library).
constexpr uint32_t kAreaPrimBytes = 12;
constexpr uint32_t kModePrimBytes = 12;
constexpr uint32_t kFontPageX = 960;
constexpr uint32_t kFontPageY = 256;
constexpr uint32_t kFontPageOt = 3;  // the windows' default entry
constexpr uint32_t kBufferRows = 256;

// Bounds on a window's work in one frame (a script or handler that never
// stops, or a draw pass that never lands on read_ptr).
constexpr uint32_t kMaxHandlerCalls = 65536;
constexpr uint32_t kMaxTypedGlyphs = 65536;
constexpr uint32_t kMaxDrawSteps = 65536;
// Primitive memory a page's glyphs leave for what the window and the frame
// still draw after them: the clip area, the style's frame, the font page's
// mode, the logos and the fade.
constexpr uint32_t kPrimKeptAfterGlyphs = 1024;
const char kRunawayRunKey[] = "moji runaway run";
const char kRunawayTypeKey[] = "moji runaway typing";
const char kRunawayDrawKey[] = "moji runaway draw";
const char kPrimFullKey[] = "moji primitives full";
const char kStackFullKey[] = "moji stack full";
const char kStackEmptyKey[] = "moji stack empty";
constexpr int kLogLimit = 8;

void mask_or(module_instance* m, uint32_t bits) {
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) | bits);
}

// Records of each window kept only while it is open: a voice stop first,
// then flags 0 and no message.
void window_close(module_instance* m, uint32_t n) {
  guest_rec w{m, moji_window(n)};
  if (w.get(kMwFlags) & kMwVoice) moji_voice_stop(m);
  w.set(kMwFlags, 0);
  w.set(kMwMessage, kMojiNoMessage);
}

// The window's pad for this frame, or nothing while it is blocked.
void window_read_pad(module_instance* m, guest_rec w) {
  uint32_t mask = load_u32(m, kMojiMask);
  uint32_t own_block = shr(kMaskPadBlock0, uint32_t(w.get(kMwNumber)));
  bool blocked = (mask & kMaskPadBlockRest) || (mask & own_block);
  w.set(kMwPadHeld, blocked ? 0 : load_u16(m, kPad1Held));
  w.set(kMwPadPressed, blocked ? 0 : load_u16(m, kPad1Pressed));
}

// Triangle cuts a playing voice while the drive is reading, unless the
// window forbids skipping.
void window_voice_cut(module_instance* m, guest_rec w) {
  uint32_t flags = w.get(kMwFlags);
  if ((flags & (kMwNoSkip | kMwVoice)) != kMwVoice) return;
  if (!(w.get(kMwPadHeld) & kPadTriangle)) return;
  if (!(load_u8(m, kCdLastStatus) & kCdStatusReading)) return;
  w.set(kMwFlags, flags & ~kMwVoice);
  moji_voice_stop(m);
}

// Types the window's script for this frame: commands run through their
// run-time handlers, glyphs are typed one per `speed` frames (all at once at
// speed 0) with one typing sound per frame.
void window_run(module_instance* m, guest_rec w) {
  uint32_t calls = 0, typed = 0;
  for (;;) {
    uint32_t c = load_u8(m, w.get(kMwReadPtr));
    if (c >= kMojiFirstCommand) {
      // MENDED: the console ran a handler that never stops the frame
      // forever; a window gives up its frame after 65536 handler calls
      // (test RunawayHandlerEndsTheWindowsFrame).
      if (++calls > kMaxHandlerCalls) {
        port_log_limited(kRunawayRunKey, kLogLimit,
                         "text window %d: %u command calls in one frame, frame ended",
                         int(w.get(kMwNumber)), kMaxHandlerCalls);
        return;
      }
      uint32_t handler = load_u32(m, kMojiRunTable + 4 * c);
      if (call_address(m, handler, w.addr, 0, 0) != 0) continue;
    } else {
      // MENDED: at speed 0 a text that never reaches a command typed on
      // through the whole of memory in one frame; a window gives up its
      // frame after 65536 glyphs (test RunawayTypingEndsTheWindowsFrame).
      if (++typed > kMaxTypedGlyphs) {
        port_log_limited(kRunawayTypeKey, kLogLimit,
                         "text window %d: %u glyphs typed in one frame, frame ended",
                         int(w.get(kMwNumber)), kMaxTypedGlyphs);
        return;
      }
      int32_t wait = sext16(uint32_t(w.get(kMwWait) - 1));
      w.set(kMwWait, uint32_t(wait));
      if (wait <= 0) {
        w.set(kMwReadPtr, w.get(kMwReadPtr) + 1);
        uint32_t flags = w.get(kMwFlags);
        uint32_t next = w.get(kMwSpeed);
        if (!(flags & (kMwNoSkip | kMwVoice)) && (w.get(kMwPadHeld) & kPadTriangle)) next >>= 1;
        w.set(kMwWait, next);
        if (!(flags & (kMwSilent | kMwTyped)) && !(flags & kMwVoice))
          Sound_call(m, kSoundTyping, 0, kSoundTypingVolume);
        w.set(kMwFlags, w.get(kMwFlags) | kMwTyped);
        if (next == 0) continue;
      }
    }
    if (w.get(kMwSpeed) != 0 || (w.get(kMwFlags) & kMwYield)) return;
  }
}

// One glyph of the page as a 12 x 12 sprite of the font page.
void glyph_sprite(module_instance* m, guest_rec w, uint32_t c, uint32_t entry) {
  uint32_t p = prim_take(m, kGlyphSpriteBytes);
  uint32_t b = w.get(kMwBrightness);
  store_u32(m, p, kGlyphSpriteWords << 24);
  store_u32(m, p + kSpriteColour, kGlyphSpriteCode << 24 | b << 16 | b << 8 | b);
  store_u16(m, p + kSpriteXY, uint32_t(w.get(kMwPenX)));
  store_u16(m, p + kSpriteXY + 2, uint32_t(w.get(kMwPenY)));
  store_u8(m, p + kSpriteU, (c % kGlyphCellsPerRow) * kGlyphCell);
  store_u8(m, p + kSpriteV, (c / kGlyphCellsPerRow) * kGlyphCell);
  store_u16(m, p + kSpriteClut, load_u16(m, kMojiClutIds + 2 * w.get(kMwColour)));
  store_u16(m, p + kSpriteW, kGlyphCell);
  store_u16(m, p + kSpriteH, kGlyphCell);
  ot_link(m, entry, p);
}

// Draws the shown page: the full-screen area (drawn last), the glyphs from
// page_ptr up to read_ptr through the draw-time handlers, the window's clip
// area (drawn first), then the style's drawing. `rect` is a RECT in the
// caller's frame.
void window_draw(module_instance* m, guest_rec w, uint32_t rect) {
  uint32_t entry = ot_entry(m, w.get(kMwOtSlot));
  uint32_t buffer = load_u8(m, kCurBufferNumber);
  uint32_t area = prim_take(m, kAreaPrimBytes);
  SetDrawArea(m, area, kMojiScreenAreas + kRectSize * buffer);
  ot_link(m, entry, area);

  w.set(kMwBrightness, 128);
  w.set(kMwDrawItem, 0);
  w.set(kMwDrawDepth, 0);
  w.set(kMwDrawPtr, w.get(kMwPagePtr));
  w.set(kMwPenX, uint32_t(w.get(kMwX)));
  w.set(kMwColour, w.get(kMwPageColour));
  w.set(kMwPenY, uint32_t(w.get(kMwY) + w.get(kMwYShift)));

  uint32_t steps = 0;
  while (w.get(kMwDrawPtr) != w.get(kMwReadPtr)) {
    // MENDED: a draw pass that never meets read_ptr ran on through memory
    // on the console; it ends after 65536 steps (test
    // DrawPassThatMissesReadPtrEndsAfterItsLimit).
    if (++steps > kMaxDrawSteps) {
      port_log_limited(kRunawayDrawKey, kLogLimit,
                       "text window %d: draw pass missed its read position, drawing ended",
                       int(w.get(kMwNumber)));
      break;
    }
    uint32_t d = w.get(kMwDrawPtr);
    uint32_t c = load_u8(m, d);
    if (c >= kMojiFirstCommand) {
      call_address(m, load_u32(m, kMojiDrawTable + 4 * c), w.addr, 0, 0);
      continue;
    }
    if (!(w.get(kMwFlags) & kMwHidden)) {
      // MENDED: a long page wrote its glyph sprites past the frame's
      // primitive memory into whatever lies behind it; the pass stops where
      // the next sprite would leave less than 1 KiB of the area for what is
      // drawn after the glyphs (test
      // ARunawayPageStopsAtTheEndOfTheFramesPrimitiveMemory).
      if (prim_room(m) < kGlyphSpriteBytes + kPrimKeptAfterGlyphs) {
        port_log_limited(kPrimFullKey, kLogLimit,
                         "text window %d: the frame's primitive memory is full, drawing ended",
                         int(w.get(kMwNumber)));
        break;
      }
      glyph_sprite(m, w, c, entry);
      w.set(kMwPenX, uint32_t(w.get(kMwPenX)) + load_u8(m, kMojiGlyphWidths + c));
    }
    w.set(kMwDrawPtr, d + 1);
  }

  guest_rec r{m, rect};
  r.set(kRectX, uint32_t(w.get(kMwX)));
  r.set(kRectY, uint32_t(w.get(kMwY)) + kBufferRows * buffer);
  r.set(kRectW, kGlyphCell * w.get(kMwCols));
  r.set(kRectH, kGlyphCell * w.get(kMwRows));
  uint32_t clip = prim_take(m, kAreaPrimBytes);
  SetDrawArea(m, clip, rect);
  ot_link(m, entry, clip);

  if (w.get(kMwFlags) & kMwStyled)
    call_address(m, load_u32(m, kMojiStyleDrawTable + 4 * w.get(kMwStyle)), w.addr, 0, 0);
}

}  // namespace

// ---- shared steps ---------------------------------------------------------------

uint32_t moji_u8(module_instance* m, uint32_t code, uint32_t k) { return load_u8(m, code + k); }

uint32_t moji_u16(module_instance* m, uint32_t code, uint32_t k) {
  return load_u8(m, code + k) | load_u8(m, code + k + 1) << 8;
}

uint32_t moji_u32(module_instance* m, uint32_t code, uint32_t k) {
  return moji_u16(m, code, k) | moji_u16(m, code, k + 2) << 16;
}

uint32_t moji_message_address(module_instance* m, uint32_t w, uint32_t message) {
  uint32_t bank = guest_rec{m, w}.get(kMwBank);
  if (bank != 0) return bank + load_u16(m, bank + 2 * message);
  return load_u32(m, kMojiSystemMessages + 4 * message);
}

uint32_t moji_message_jump(module_instance* m, uint32_t w, uint32_t message) {
  guest_rec r{m, w};
  r.set(kMwMessage, message);
  uint32_t a = moji_message_address(m, w, message);
  r.set(kMwReadPtr, a);
  r.set(kMwPagePtr, a);
  r.set(kMwColour, 0);
  r.set(kMwItems, 0);
  r.set(kMwPageColour, 0);
  return 1;
}

uint32_t moji_open_message(module_instance* m, uint32_t n, uint32_t w, uint32_t message) {
  uint32_t bank = guest_rec{m, w}.get(kMwBank);
  if (bank != 0) return MojiTaskExec(m, n, bank, message);
  return MojiTaskExec(m, n, load_u32(m, kMojiSystemMessages + 4 * message), kMojiNoMessage);
}

namespace {

struct stack_fields {
  port::field<uint32_t> ptr;
  port::field<uint32_t> stack;
  port::field<int16_t> depth;
};

stack_fields side_fields(moji_side side) {
  if (side == moji_side::run) return {kMwReadPtr, kMwCallStack, kMwCallDepth};
  return {kMwDrawPtr, kMwDrawStack, kMwDrawDepth};
}

const char* side_name(moji_side side) { return side == moji_side::run ? "call" : "draw"; }

}  // namespace

void moji_call(module_instance* m, uint32_t w, moji_side side, uint32_t target,
               uint32_t length) {
  guest_rec r{m, w};
  stack_fields s = side_fields(side);
  int32_t depth = r.get(s.depth);
  uint32_t ret = r.get(s.ptr) + length;
  // MENDED: the console pushed a ninth return address over the field behind
  // the stack (read_ptr or y_shift); a full stack skips the call (test
  // StackOverflowAndUnderflowAreSkipped).
  if (depth < 0 || depth >= int32_t(kMwStackEntries)) {
    port_log_limited(kStackFullKey, kLogLimit,
                     "text window %d: %s stack full, sub-text call skipped",
                     int(r.get(kMwNumber)), side_name(side));
    r.set(s.ptr, ret);
    return;
  }
  r.set(s.stack.nth(uint32_t(depth), 4), ret);
  r.set(s.depth, uint32_t(depth + 1));
  r.set(s.ptr, target);
}

void moji_return(module_instance* m, uint32_t w, moji_side side) {
  guest_rec r{m, w};
  stack_fields s = side_fields(side);
  int32_t depth = r.get(s.depth);
  // MENDED: the console popped below the stack's start; a return with an
  // empty stack is skipped (test StackOverflowAndUnderflowAreSkipped).
  if (depth <= 0 || depth > int32_t(kMwStackEntries)) {
    port_log_limited(kStackEmptyKey, kLogLimit,
                     "text window %d: %s stack empty, return skipped", int(r.get(kMwNumber)),
                     side_name(side));
    r.set(s.ptr, r.get(s.ptr) + 1);
    return;
  }
  r.set(s.depth, uint32_t(depth - 1));
  r.set(s.ptr, r.get(s.stack.nth(uint32_t(depth - 1), 4)));
}

bool moji_repeat_moves(module_instance* m, uint32_t w) {
  constexpr int32_t kRepeatDelay = 12;
  guest_rec r{m, w};
  int32_t repeat = r.get(kMwRepeat);
  if (repeat <= kRepeatDelay) {
    r.set(kMwRepeat, uint32_t(repeat + 1));
    return false;
  }
  r.set(kMwRepeat, kRepeatDelay);
  return true;
}

void moji_menu_sound(module_instance* m, uint32_t id) { Sound_call(m, id, 1, 0); }

void moji_voice_stop(module_instance* m) { func_8001D494(m, 0, kCdSubStop, 0); }

bool moji_text_off(module_instance* m) {
  return (load_u32(m, kMojiMask) & kMaskTextOff) || load_u32(m, kDrawOff) != 0;
}

// ---- game functions ---------------------------------------------------------------

// Start-up reset of the text windows: loads their data file, waits for the
// CD queue to drain, then closes every window and clears the mask.
uint32_t Moji_init(module_instance* m) {
  fn_frame f(m);
  Cd_read_comb(m, kMojiDataFile);
  while (load_u32(m, kCdQueueWritePtr) != kCdQueue) Task_sleep(m, 1);
  for (uint32_t n = 0; n < kMojiWindowCount; ++n) {
    guest_rec w{m, moji_window(n)};
    w.set(kMwFlags, 0);
    w.set(kMwNumber, n);
    w.set(kMwPagePtr, 0);
    w.set(kMwReadPtr, 0);
  }
  store_u32(m, kMojiAnswers, 0);
  store_u32(m, kMojiMask, 0);
  store_u32(m, kMojiFrameCount, 0);
  return 0;
}

// Opens window n on message (message & 0xFF) of the bank, or on the raw
// script at `bank` for message 255. Opening windows 0..3 closes window 4.
// 1 when opened, 0 while text is off.
uint32_t MojiTaskExec(module_instance* m, uint32_t n, uint32_t bank, uint32_t message) {
  fn_frame f(m);
  if (moji_text_off(m)) return 0;
  guest_rec w{m, moji_window(n)};
  if (w.get(kMwFlags) & kMwVoice) moji_voice_stop(m);
  if (n != kMojiLastWindow) window_close(m, kMojiLastWindow);

  uint32_t msg = message & 0xFF;
  w.set(kMwFlags, kMwOpen);
  w.set(kMwMessage, msg);
  w.set(kMwColour, 0);
  w.set(kMwSpeed, 1);
  w.set(kMwPageColour, 0);
  w.set(kMwX, 0);
  w.set(kMwY, 0);
  w.set(kMwCmdScratchA, 0);
  w.set(kMwCmdScratchB, 0);
  w.set(kMwWait, 0);

  uint32_t start = bank;
  if (msg != kMojiNoMessage) {
    start = bank + load_u16(m, bank + 2 * msg);
    w.set(kMwBank, bank);
  } else {
    w.set(kMwBank, 0);
  }
  w.set(kMwReadPtr, start);
  w.set(kMwPagePtr, start);
  w.set(kMwDrawPtr, start);

  w.set(kMwStyleState, 0);
  w.set(kMwCols, 0);
  w.set(kMwRows, 0);
  w.set(kMwOtSlot, kFontPageOt);
  w.set(kMwBrightness, 128);
  w.set(kMwCallDepth, 0);
  w.set(kMwLineColour, 0);
  w.set(kMwAnswer, 0);
  w.set(kMwItems, 0);
  w.set(kMwDrawItem, 0);
  w.set(kMwRepeat, 0);
  w.set(kMwDrawDepth, 0);
  w.set(kMwYShift, 0);
  w.set(kMwSlideStep, 2);
  w.set(kMwLine, 0);

  mask_or(m, shr(kMaskWindow0Open, n) | kMaskAnyOpen);
  return 1;
}

// Opens window n on message `message` of the stage's message bank.
uint32_t MojiTaskExec2(module_instance* m, uint32_t n, uint32_t message) {
  fn_frame f(m);
  return MojiTaskExec(m, n, kMojiStageBank, message);
}

// Closes all five windows (one voice stop for all) and clears the whole mask.
uint32_t MojiTaskKill(module_instance* m) {
  fn_frame f(m);
  bool voice = false;
  for (uint32_t n = 0; n < kMojiWindowCount; ++n) {
    guest_rec w{m, moji_window(n)};
    if (w.get(kMwFlags) & kMwVoice) voice = true;
    w.set(kMwFlags, 0);
    w.set(kMwMessage, kMojiNoMessage);
  }
  if (voice) moji_voice_stop(m);
  store_u32(m, kMojiMask, 0);
  return 0;
}

// Closes window n (stopping its voice) and clears its open bit, the answered
// bit and the command signals of the mask.
uint32_t func_80053AA4(module_instance* m, uint32_t n) {
  fn_frame f(m);
  window_close(m, n);
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) & ~shr(kMaskWindow0Open, n) & kMaskKeptOnClose);
  return 0;
}

// Once per frame: runs every open window's script as far as its typing
// speed allows, draws its shown page, publishes the windows' answers and
// sets the font page for the windows' ordering-table entry.
uint32_t Moji_window_update(module_instance* m) {
  fn_frame f(m, kRectSize);
  if (moji_text_off(m)) return 0;
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) & kMaskKeptAtFrameStart);
  store_u32(m, kMojiAnswers, 0);

  for (uint32_t n = 0; n < kMojiWindowCount; ++n) {
    guest_rec w{m, moji_window(n)};
    if (w.get(kMwFlags) & kMwOpen) {
      mask_or(m, shr(kMaskWindow0Open, n) | kMaskAnyOpen);
      window_read_pad(m, w);
      window_voice_cut(m, w);
      window_run(m, w);
      window_draw(m, w, f.local(0));
    } else {
      store_u32(m, kMojiMask,
                load_u32(m, kMojiMask) & ~shr(kMaskPadBlock0, uint32_t(w.get(kMwNumber))));
    }
    if (n < kMojiLastWindow)
      store_u32(m, kMojiAnswers, load_u32(m, kMojiAnswers) | w.get(kMwAnswer) << (8 * n));
    w.set(kMwFlags, w.get(kMwFlags) & kMwKeptAtFrameEnd);
  }

  uint32_t mode = prim_take(m, kModePrimBytes);
  SetDrawMode(m, mode, 0, 0, GetTPage(m, 0, 0, kFontPageX, kFontPageY), 0);
  ot_link(m, ot_entry(m, kFontPageOt), mode);
  store_u32(m, kMojiFrameCount, load_u32(m, kMojiFrameCount) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_window,
    PORT_FN(0x80053788, Moji_init),
    PORT_FN(0x8005382C, MojiTaskExec),
    PORT_FN(0x80053A08, MojiTaskExec2),
    PORT_FN(0x80053A30, MojiTaskKill),
    PORT_FN(0x80053AA4, func_80053AA4),
    PORT_FN(0x80053B40, Moji_window_update))
