// Message-script commands that hold a window across frames: timed waits,
// the page prompt, the timed and the sliding new page, waiting for another
// window, the timed close, and the sound and voice commands.
//
// A counted wait latches on its first call (flags bit 24, its count in
// `wait`), yields every frame while the count runs down and keeps read_ptr
// on its own code until it completes.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8001F828/font.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kCdStatusReading = 0x20;
constexpr uint32_t kPagePrompt = 0x80097F60;  // the prompt string of the page prompt
constexpr int32_t kNewPagePause = 5;          // frames before the first glyph of a new page
constexpr int32_t kPromptDelay = 9;           // the prompt shows from the eleventh call on
constexpr uint32_t kPromptBlink = 8;          // Moji_frame_count bit: prompt hidden
constexpr uint32_t kFaceButtons = 0x1000;     // triangle, circle, cross and square lie above
constexpr int32_t kLineHeight = 12;
constexpr int32_t kCell = 12;
constexpr int32_t kPromptInset = 4;

// Keeps only these bits when a window closes itself: clears open, styled,
// latched and closing.
constexpr uint32_t kMwKeptOnClose = 0x6AFDFFFF;
// The styled close: yield, hidden and closing while the style closes.
constexpr uint32_t kMwStyledClosing = kMwYield | kMwHidden | kMwClosing;

void flags_or(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) | bits); }
void flags_clear(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) & ~bits); }

// The counted-wait pattern: latches the count on the first call, yields,
// and counts down. True once the count has run out.
bool counted_wait_done(guest_rec w) {
  if (!(w.get(kMwFlags) & kMwLatched)) {
    flags_or(w, kMwLatched);
    w.set(kMwWait, moji_u16(w.m, w.get(kMwReadPtr), 1));
  }
  flags_or(w, kMwYield);
  int32_t wait = w.get(kMwWait);
  if (wait > 0) {
    w.set(kMwWait, uint32_t(wait - 1));
    return false;
  }
  return true;
}

// The shown page starts anew behind the command (`length` bytes): the menu
// counters restart and the colour in force carries over.
void page_restart(guest_rec w, uint32_t length) {
  w.set(kMwDrawItem, 0);
  w.set(kMwAnswer, 0);
  w.set(kMwItems, 0);
  flags_clear(w, kMwLatched);
  w.set(kMwPageColour, w.get(kMwColour));
  uint32_t next = w.get(kMwReadPtr) + length;
  w.set(kMwReadPtr, next);
  w.set(kMwPagePtr, next);
}

void mask_or(module_instance* m, uint32_t bits) {
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) | bits);
}

}  // namespace

// Holds the text for n frames.
uint32_t Moji_cmd_wait(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!counted_wait_done(r)) return 0;
  flags_clear(r, kMwLatched);
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 3);
  return 0;
}

// After n frames closes the window; a styled window first runs its style's
// closing routine, once a frame, until the style is gone.
uint32_t Moji_cmd_close(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!counted_wait_done(r)) return 0;
  if (r.get(kMwFlags) & kMwStyled) {
    flags_or(r, kMwStyledClosing);
    call_address(m, load_u32(m, kMojiStyleOpenTable + 4 * r.get(kMwStyle)), w, 0, 0);
    return 0;
  }
  uint32_t flags = r.get(kMwFlags);
  r.set(kMwFlags, (flags & kMwKeptOnClose) | kMwYield);
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 3);
  if (flags & kMwVoice) moji_voice_stop(m);
  r.set(kMwMessage, kMojiNoMessage);
  flags_clear(r, kMwVoice);
  return 0;
}

// After n frames starts a new page behind the command, with a short pause
// before its first glyph.
uint32_t Moji_cmd_new_page(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!counted_wait_done(r)) return 0;
  page_restart(r, 3);
  r.set(kMwWait, kNewPagePause);
  mask_or(m, kMaskNewPage);
  return 0;
}

// After n frames slides the page up out of the window by slide_step pixels
// a frame, then starts a new page behind the command.
uint32_t Moji_cmd_slide_page(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    flags_or(r, kMwLatched);
    r.set(kMwWait, moji_u16(m, r.get(kMwReadPtr), 1));
    r.set(kMwLine, r.get(kMwLine) + 1);
  }
  int32_t wait = sext16(uint32_t(r.get(kMwWait) - 1));
  r.set(kMwWait, uint32_t(wait));
  flags_or(r, kMwYield);
  if (wait >= 0) return 0;

  int32_t step = r.get(kMwSlideStep);
  int32_t lines = sext8(r.get(kMwLine));
  if (int32_t(mul(uint32_t(wait), uint32_t(step))) < -kLineHeight * lines) {
    r.set(kMwLine, 0);
    page_restart(r, 3);
    r.set(kMwYShift, uint32_t(r.get(kMwYShift) + kLineHeight * lines));
    return 0;
  }
  r.set(kMwYShift, uint32_t(r.get(kMwYShift) - step));
  return 0;
}

// The page prompt: after 10 frames waits for a face button (or goes on at
// once when a voice plays), blinking the prompt in the window's bottom-right
// corner.
uint32_t Moji_cmd_wait_button(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    flags_or(r, kMwLatched | kMwYield);
    r.set(kMwWait, kPromptDelay);
    return 0;
  }
  flags_or(r, kMwYield);
  int32_t wait = r.get(kMwWait);
  if (wait > 0) {
    r.set(kMwWait, uint32_t(wait - 1));
    return 0;
  }
  if (!(r.get(kMwFlags) & kMwVoice) && r.get(kMwPadHeld) < kFaceButtons) {
    if (load_u32(m, kMojiFrameCount) & kPromptBlink) return 0;
    store_u8(m, kFontPrintPage, 0);
    int32_t px = r.get(kMwX) + kCell * int32_t(r.get(kMwCols)) - kPromptInset;
    int32_t py = r.get(kMwY) + kCell * int32_t(r.get(kMwRows));
    uint32_t attribute = (uint32_t(py) * 512 - kPromptInset * 512) | uint32_t(px);
    Font_print(m, attribute, kPagePrompt);
    return 0;
  }
  mask_or(m, kMaskPageConfirmed);
  flags_clear(r, kMwLatched);
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 1);
  return 0;
}

// Starts the voice stream and waits until the drive reads it; from then on
// the window's voice plays.
uint32_t Moji_cmd_voice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    flags_or(r, kMwLatched);
    func_8001D58C(m, moji_u32(m, r.get(kMwReadPtr), 1));
  } else if (load_u8(m, kCdLastStatus) & kCdStatusReading) {
    r.set(kMwWait, kNewPagePause);
    mask_or(m, kMaskVoiceStarted);
    r.set(kMwReadPtr, r.get(kMwReadPtr) + 5);
    r.set(kMwFlags, (r.get(kMwFlags) & ~kMwLatched) | kMwVoice);
  }
  flags_or(r, kMwYield);
  return 0;
}

// Waits up to n frames for the window's voice to end, then goes on in the
// same frame.
uint32_t Moji_cmd_wait_voice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t flags = r.get(kMwFlags);
  if (!(flags & kMwLatched)) {
    flags |= kMwLatched;
    r.set(kMwWait, moji_u16(m, r.get(kMwReadPtr), 1));
  }
  r.set(kMwFlags, flags | kMwYield);
  int32_t wait = r.get(kMwWait);
  if (wait > 0 && (flags & kMwVoice)) {
    r.set(kMwWait, uint32_t(wait - 1));
    return 0;
  }
  r.set(kMwFlags, flags & ~(kMwLatched | kMwYield));
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 3);
  r.set(kMwWait, 0);
  return 1;
}

// Waits while window m is open and not closing.
uint32_t Moji_cmd_wait_window(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  flags_or(r, kMwYield);
  uint32_t other = load_u32(m, moji_window(moji_u8(m, r.get(kMwReadPtr), 1)));
  if ((other & kMwOpen) && !(other & kMwClosing)) return 0;
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 2);
  return 1;
}

// Plays a sound and goes on.
uint32_t Moji_cmd_sound(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  Sound_call(m, uint32_t(sext16(moji_u16(m, r.get(kMwReadPtr), 1))), 0, 0);
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 3);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_wait,
    PORT_FN(0x80054450, Moji_cmd_close),
    PORT_FN(0x800545C8, Moji_cmd_new_page),
    PORT_FN(0x80054700, Moji_cmd_wait),
    PORT_FN(0x80054804, Moji_cmd_wait_window),
    PORT_FN(0x80054874, Moji_cmd_sound),
    PORT_FN(0x800548C4, Moji_cmd_voice),
    PORT_FN(0x800554E4, Moji_cmd_slide_page),
    PORT_FN(0x80055688, Moji_cmd_wait_button),
    PORT_FN(0x800557B8, Moji_cmd_wait_voice))
