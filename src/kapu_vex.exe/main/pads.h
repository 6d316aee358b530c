// Pad records (Pad_work): the receive buffer the pad service fills and the
// buttons decoded from it once a frame, with six one-frame double-tap bits.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

constexpr uint32_t kPadWork1 = 0x800C0C00;
constexpr uint32_t kPadWork2 = 0x800C0D68;
constexpr uint32_t kPadRecvBytes = 8;  // the receive buffer handed to InitPAD

constexpr port::field<uint8_t> kPadStatus{0x00};      // 0xFF: no pad answered
constexpr port::field<uint8_t> kPadIdent{0x01};       // high nibble: pad type
constexpr port::field<uint16_t> kPadRaw{0x02};        // cleared bit = pressed
constexpr port::field<uint32_t> kPadRawAnalog{0x04};
constexpr port::field<uint8_t> kPadType{0x24};
constexpr port::field<uint8_t> kPadRequest{0x25};     // bit 0 now, bit 1 last frame
constexpr port::field<uint16_t> kPadHeld{0x26};
constexpr port::field<uint16_t> kPadHeldBefore{0x28};
constexpr port::field<uint16_t> kPadPressed{0x2A};
constexpr port::field<uint16_t> kPadReleased{0x2C};
constexpr port::field<uint16_t> kPadDoubleTaps{0x2E};
constexpr port::field<uint32_t> kPadAnalog{0x30};
constexpr port::field<uint32_t> kPadStartWord{0x34};  // 0x4001 from start-up
constexpr port::field<uint8_t> kPadRequestLatch{0x36};
constexpr port::field<uint8_t> kPadTapState{0x38};    // nth(i, 1), 6 buttons
constexpr port::field<uint8_t> kPadTapFrames{0x40};   // nth(i, 1)
constexpr uint32_t kPadDecodedFrom = 0x24;            // first decoded byte
constexpr uint32_t kPadDecodedBytes = 8;              // +0x24..+0x2B on a missing pad

constexpr uint32_t kPadNone = 0xFF;
constexpr uint32_t kPadStartValue = 0x4001;
constexpr uint32_t kPadTapButtons = 6;

uint32_t Pad_read(module_instance* m, uint32_t pad);
uint32_t Pad_read_both(module_instance* m);
uint32_t Pad_double_tap_all(module_instance* m, uint32_t pad);
uint32_t Pad_double_tap(module_instance* m, uint32_t pad, uint32_t mask, uint32_t i);

}  // namespace kapu
