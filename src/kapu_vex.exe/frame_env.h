// The frame's drawing state as the root loop leaves it for every drawing
// routine: the current display-and-draw record (Buffer_env) with its
// 8-entry ordering table, the frame's primitive memory (Prim_buffer), the
// pad records and the switch that turns drawing off.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/main/pads.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The picture the game draws: 320 x 240 pixels.
constexpr int32_t kScreenW = 320;
constexpr int32_t kScreenH = 240;

// Buffer_env: word 0x80098934 holds the current record's address; the
// ordering table's entry k is the word at +112 + 4k (entry 7 lies furthest
// back). Scratchpad byte 0x1F800000 is the current buffer number.
constexpr uint32_t kCurBufferEnv = 0x80098934;
constexpr uint32_t kBufferEnvOt = 112;
constexpr uint32_t kOtEntryBytes = 4;
constexpr uint32_t kCurBufferNumber = 0x1F800000;

// Scratchpad byte 0x1F800001: vertical blanks per game frame (2 in normal
// play, 4 in the game-over slow motion).
constexpr uint32_t kFramePacing = 0x1F800001;

// Prim_buffer: scratchpad word 0x1F800070 is the next free byte; users take
// bytes from it with no end check. Each frame the root loop points it at
// the start of area [2 x selector + buffer] of the executable's table of
// four areas (selector 1 while the pause menu or a transition holds the
// picture); every area is 128 KiB.
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrimAreas = 0x800806EC;
constexpr uint32_t kPrimAreaCount = 4;
constexpr uint32_t kPrimAreaBytes = 0x20000;
constexpr uint32_t kPrimAreaSelector = 0x80098864;

// A packet's tag word: length in words in the top byte, 24-bit link below.
constexpr uint32_t kTagLinkMask = 0x00FFFFFF;
constexpr uint32_t kTagLenMask = 0xFF000000;
constexpr uint32_t kTagLenByte = 3;

// The pad records of port 1 and port 2: held and newly pressed buttons.
constexpr uint32_t kPad1Held = kPadWork1 + kPadHeld.offset;
constexpr uint32_t kPad1Pressed = kPadWork1 + kPadPressed.offset;
constexpr uint32_t kPad2Held = kPadWork2 + kPadHeld.offset;
constexpr uint32_t kPad2Pressed = kPadWork2 + kPadPressed.offset;
constexpr uint32_t kPadSelect = 0x0001;
constexpr uint32_t kPadStart = 0x0008;
constexpr uint32_t kPadUp = 0x0010;
constexpr uint32_t kPadRight = 0x0020;
constexpr uint32_t kPadDown = 0x0040;
constexpr uint32_t kPadLeft = 0x0080;
constexpr uint32_t kPadL2 = 0x0100;
constexpr uint32_t kPadR2 = 0x0200;
constexpr uint32_t kPadL1 = 0x0400;
constexpr uint32_t kPadR1 = 0x0800;
constexpr uint32_t kPadTriangle = 0x1000;
constexpr uint32_t kPadCircle = 0x2000;
constexpr uint32_t kPadCross = 0x4000;
constexpr uint32_t kPadSquare = 0x8000;

// Room_env: the room's drawing environment; its first 32 bytes are the depth
// table, one palette offset per 512 of depth.
constexpr uint32_t kRoomEnv = 0x800C0DC0;
constexpr uint32_t kDepthClutTable = kRoomEnv;  // 32 bytes

// Draw_off: while non-zero the scene, the text and the logos are not drawn.
constexpr uint32_t kDrawOff = 0x80098824;

// The console address of entry k of the current ordering table.
inline uint32_t ot_entry(module_instance* m, int32_t k) {
  return load_u32(m, kCurBufferEnv) + kBufferEnvOt + kOtEntryBytes * uint32_t(k);
}

// Takes `bytes` bytes of the frame's primitive memory and returns their
// address.
inline uint32_t prim_take(module_instance* m, uint32_t bytes) {
  uint32_t p = load_u32(m, kPrimNext);
  store_u32(m, kPrimNext, p + bytes);
  return p;
}

// Bytes left in the primitive area that holds the next free byte; 0 when
// it lies in none of them (already past an area's end).
inline uint32_t prim_room(module_instance* m) {
  uint32_t next = load_u32(m, kPrimNext);
  for (uint32_t i = 0; i < kPrimAreaCount; ++i) {
    uint32_t start = load_u32(m, kPrimAreas + 4 * i);
    if (next - start < kPrimAreaBytes) return start + kPrimAreaBytes - next;
  }
  return 0;
}

// Links the packet at `prim` at the head of the ordering-table entry at
// `entry` (the graphics library's rule): the packet takes the entry's link
// and keeps its length byte, the entry takes the packet's address and keeps
// its top byte. Within an entry the packet linked last is drawn first.
inline void ot_link(module_instance* m, uint32_t entry, uint32_t prim) {
  uint32_t e = load_u32(m, entry);
  store_u32(m, prim, (load_u32(m, prim) & kTagLenMask) | (e & kTagLinkMask));
  store_u32(m, entry, (e & kTagLenMask) | (prim & kTagLinkMask));
}

// Writes the length byte of the packet's tag (the link stays as it is).
inline void prim_set_len(module_instance* m, uint32_t prim, uint32_t words) {
  store_u8(m, prim + kTagLenByte, words);
}

}  // namespace kapu
