// The boot executable's pad reading.
#include "src/boot/boot.h"
#include "src/boot/boot_data.h"

namespace boot {
namespace {

constexpr uint32_t kTypeShift = 4;       // the pad's type in the high nibble of byte +1
constexpr uint32_t kFlagsModeMask = 3;
constexpr uint32_t kFlagsModeOn = 1;     // low two bits 01: mode flag on
constexpr uint32_t kFlagsModeOff = 2;    // low two bits 10: mode flag off
constexpr uint32_t kFlagsBit0 = 1;
constexpr uint32_t kFlagsBit1 = 2;
constexpr uint32_t kButtonsMask = 0xFFFF;

}  // namespace

// Turns the pad's raw reply into held, newly pressed and newly released
// buttons (a set bit is a pressed button); a pad that does not answer
// clears its state.
uint32_t Boot_pad_read(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec pad{m, record};
  if (pad.get(kPadStatus) == kPadNone) {
    pad.set(kPadStickCopy, 0);
    clear_bytes(m, pad.at(kPadType), kPadStateBytes);
    pad.set(kPadType, kPadNone);
    return 0;
  }
  uint32_t previous = pad.get(kPadHeld);
  uint32_t raw = pad.get(kPadRaw);
  pad.set(kPadLast, previous);
  pad.set(kPadStickCopy, pad.get(kPadStick));
  pad.set(kPadType, pad.get(kPadTypeSize) >> kTypeShift);
  pad.set(kPadHeld, ~raw & kButtonsMask);
  pad.set(kPadPressed, ~previous & ~raw & kButtonsMask);
  pad.set(kPadReleased, previous & raw);
  uint32_t flags = pad.get(kPadFlags);
  if ((flags & kFlagsModeMask) == kFlagsModeOn)
    pad.set(kPadMode, 1);
  else if ((flags & kFlagsModeMask) == kFlagsModeOff)
    pad.set(kPadMode, 0);
  pad.set(kPadFlags, (flags & ~kFlagsBit1) | (flags & kFlagsBit0) << 1);
  return 0;
}

}  // namespace boot

PORT_GAME_FILE(pads)
