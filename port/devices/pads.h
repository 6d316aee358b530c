// The console's two pads: the live state of each pad, the pad library's
// receive buffers, and the reply bytes written into them at every vertical
// blank once the game has started polling.
#pragma once

#include <cstdint>

// Live state of one pad (filled by the host input poll). Field order is part
// of the record's contract with the input poll and the mods' pad hooks.
struct pad_record {
  int32_t connected;  // 1 when a pad is present
  int32_t analog;     // 1: analog pad (reply id 0x73); 0: digital (0x41)
  uint16_t buttons;   // set bit = pressed (kPad* masks)
  uint8_t left_x, left_y, right_x, right_y;  // 0x80 centre, 0 left/up, 0xFF right/down
  uint8_t extra;      // bit 0: the mods-menu button, never sent to the game
};

constexpr uint16_t kPadSelect = 0x0001;
constexpr uint16_t kPadL3 = 0x0002;
constexpr uint16_t kPadR3 = 0x0004;
constexpr uint16_t kPadStart = 0x0008;
constexpr uint16_t kPadUp = 0x0010;
constexpr uint16_t kPadRight = 0x0020;
constexpr uint16_t kPadDown = 0x0040;
constexpr uint16_t kPadLeft = 0x0080;
constexpr uint16_t kPadL2 = 0x0100;
constexpr uint16_t kPadR2 = 0x0200;
constexpr uint16_t kPadL1 = 0x0400;
constexpr uint16_t kPadR1 = 0x0800;
constexpr uint16_t kPadTriangle = 0x1000;
constexpr uint16_t kPadCircle = 0x2000;
constexpr uint16_t kPadCross = 0x4000;
constexpr uint16_t kPadSquare = 0x8000;

constexpr uint8_t kPadExtraModsMenu = 0x01;
constexpr uint8_t kPadStickCentre = 0x80;

// The reset form: connected, analog, nothing pressed, sticks centred.
void pad_record_reset(pad_record* r);

// Host side of InitPAD: remembers the two receive buffers (guest addresses
// and byte lengths; address 0 is no buffer), resets both live records and
// marks pad 2 not connected. The buffers are checked against guest memory at
// every delivery, not here: the memory they lie in may change between an
// InitPAD and the next (the boot stage's memory is released before the main
// executable runs).
void pad_init(uint32_t buf1, uint32_t len1, uint32_t buf2, uint32_t len2);

// StartPAD passes 1; the boot executable's pad stop passes 0.
void pad_set_started(int on);
// Nonzero while the blank delivers pad replies.
int pads_started();

// Fills `length` bytes of a receive buffer from a record: all 0xFF, then for
// a connected pad 0x00 and the pad id, the inverted buttons (length >= 4)
// and, for an analog pad, right x, right y, left x, left y (length >= 8).
void pad_write_reply(const pad_record* r, uint8_t* buffer, uint32_t length);

// One blank's delivery: copies both live records, lets the mods' pad filter
// change pad 1's copy, and writes the replies into the receive buffers (a
// buffer shorter than 2 bytes is never written; one that no longer lies in
// guest memory is skipped and reported once).
void pad_poll_vblank();

// The two live records, pad 1 then pad 2.
pad_record* pad_live_records();
// Replaces two records as a whole, under the lock that the blank's copy also
// takes, so that a blank delivered from another thread (the clock's
// watchdog) never sees half of a poll.
void pad_store_records(pad_record* dst, const pad_record src[2]);

// What the pad delivery needs from the mods framework.
struct pad_services {
  // May change pad 1's copy for this blank (hide buttons from the game);
  // empty: the copy goes out unchanged.
  void (*mods_pad_filter)(pad_record* pad1) = nullptr;
};
pad_services& pad_device_services();

namespace port {
// Test support: records, buffers, the started flag, the reports and the
// services as at process start.
void pads_reset_for_tests();
}  // namespace port
