// Pad records: the per-frame decoding of each pad's receive buffer into
// held, pressed and released buttons, and the double-tap bits of the six
// direction and shoulder buttons.
#include "src/kapu_vex.exe/main/pads.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Watched buttons, in the order of their double-tap slots.
constexpr uint32_t kTapButtons[kPadTapButtons] = {kPadUp, kPadDown, kPadLeft, kPadRight, 0x0400, 0x0800};

// Double-tap states and the frames a second press may come after the first.
constexpr uint32_t kTapIdle = 0;
constexpr uint32_t kTapWaiting = 1;
constexpr uint32_t kTapDetected = 2;
constexpr uint32_t kTapLastFrame = 6;  // counter values 0..5 keep waiting

constexpr uint32_t kRequestNow = 1;
constexpr uint32_t kRequestBefore = 2;
constexpr uint32_t kRequestBits = 3;

}  // namespace

// Decodes one pad's receive buffer into its record: held, previous,
// pressed and released buttons, type and analog copy, double taps and the
// request latch. A pad that did not answer reads as type 0xFF, nothing held.
uint32_t Pad_read(module_instance* m, uint32_t pad) {
  fn_frame f(m);
  guest_rec p{m, pad};
  if (p.get(kPadStatus) == kPadNone) {
    p.set(kPadAnalog, 0);
    clear_bytes(m, pad + kPadDecodedFrom, kPadDecodedBytes);
    p.set(kPadType, kPadNone);
    return 0;
  }
  uint32_t held = p.get(kPadHeld);
  uint32_t raw = p.get(kPadRaw);
  p.set(kPadHeldBefore, held);
  p.set(kPadAnalog, p.get(kPadRawAnalog));
  p.set(kPadType, p.get(kPadIdent) >> 4);
  p.set(kPadHeld, ~raw);
  p.set(kPadReleased, held & raw);
  p.set(kPadPressed, ~(held | raw));
  Pad_double_tap_all(m, pad);
  uint32_t u = p.get(kPadRequest);
  if ((u & kRequestBits) == kRequestNow) p.set(kPadRequestLatch, 1);
  if ((u & kRequestBits) == kRequestBefore) p.set(kPadRequestLatch, 0);
  p.set(kPadRequest, (u & ~kRequestBefore) | (u & kRequestNow) << 1);
  return 0;
}

// Decodes both pads.
uint32_t Pad_read_both(module_instance* m) {
  fn_frame f(m);
  Pad_read(m, kPadWork1);
  Pad_read(m, kPadWork2);
  return 0;
}

// Double-tap detection for up, down, left, right, L1 and R1.
uint32_t Pad_double_tap_all(module_instance* m, uint32_t pad) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kPadTapButtons; ++i) Pad_double_tap(m, pad, kTapButtons[i], i);
  return 0;
}

// Double-tap detection for one button: a second new press 1 to 7 frames
// after the first sets its bit for that one frame.
uint32_t Pad_double_tap(module_instance* m, uint32_t pad, uint32_t mask, uint32_t i) {
  fn_frame f(m);
  guest_rec p{m, pad};
  field<uint8_t> state = kPadTapState.nth(i, 1), frames = kPadTapFrames.nth(i, 1);
  if ((p.get(kPadDoubleTaps) & mask) == 0 && (p.get(kPadPressed) & mask) != 0) {
    p.set(frames, 0);
    if (p.get(state) != kTapIdle) {
      p.set(state, kTapDetected);
      p.set(kPadDoubleTaps, p.get(kPadDoubleTaps) | mask);
    } else {
      p.set(state, kTapWaiting);
    }
    return 0;
  }
  if (p.get(state) == kTapIdle) return 0;
  if (p.get(state) == kTapWaiting) {
    uint32_t old = p.get(frames);
    p.set(frames, old + 1);
    if (old < kTapLastFrame) return 0;
  }
  p.set(state, kTapIdle);
  p.set(kPadDoubleTaps, p.get(kPadDoubleTaps) & ~mask);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pads,
    PORT_FN(0x800121AC, Pad_read),
    PORT_FN(0x80012298, Pad_read_both),
    PORT_FN(0x800122D0, Pad_double_tap_all),
    PORT_FN(0x80012350, Pad_double_tap))
