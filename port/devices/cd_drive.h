// The CD drive model behind the console's CD library: a command interpreter
// that changes the drive state at once, and a per-blank engine that moves
// the head at single or double speed, hands data sectors to the ready
// callback and streams CD-DA and XA audio into the sound processor.
#pragma once

#include <cstdint>

// A completion callback: the status and the 8 result bytes.
using cd_callback = void (*)(int status, const uint8_t* result);

// Drive commands.
enum : uint8_t {
  kCdlSetloc = 2,
  kCdlPlay = 3,
  kCdlReadN = 6,
  kCdlStandby = 7,
  kCdlStop = 8,
  kCdlPause = 9,
  kCdlInit = 10,
  kCdlSetfilter = 13,
  kCdlSetmode = 14,
  kCdlGetlocL = 16,
  kCdlGetlocP = 17,
  kCdlGetTN = 19,
  kCdlSeekL = 21,
  kCdlSeekP = 22,
  kCdlGetID = 26,
  kCdlReadS = 27,
  kCdlReset = 28,
  kCdlReadToc = 30,
};

// Mode bits (set-mode command).
constexpr uint8_t kCdModeFilter = 0x08;    // filter XA sectors by file and channel
constexpr uint8_t kCdModeWhole = 0x20;     // 2340-byte transfers from byte 12
constexpr uint8_t kCdModeRealtime = 0x40;  // XA audio sectors are played
constexpr uint8_t kCdModeDouble = 0x80;    // double speed

// Status byte bits.
constexpr uint8_t kCdStatMotor = 0x02;
constexpr uint8_t kCdStatRead = 0x20;
constexpr uint8_t kCdStatPlay = 0x80;

// Sync status values and the ready callback's status.
constexpr uint32_t kCdComplete = 2;
constexpr uint32_t kCdNotComplete = 0;
constexpr int kCdDataReady = 1;

// The library calls served to the game. Pointer arguments are host pointers
// into guest memory (or null); each call checks that its whole area lies in
// guest memory and ends the process naming the call otherwise.
uint32_t cd_init();
uint32_t cd_reset(uint32_t mode);
uint32_t cd_control(uint32_t command, uint8_t* param, uint8_t* result);
uint32_t cd_control_b(uint32_t command, uint8_t* param, uint8_t* result);
uint32_t cd_sync(uint32_t mode, uint8_t* result);
cd_callback cd_sync_callback(cd_callback fn);
cd_callback cd_ready_callback(cd_callback fn);
uint32_t cd_get_sector(void* dst, uint32_t words);
uint32_t cd_mix(uint8_t* volumes);

// The shared command interpreter (masking is the caller's).
void cd_command(uint8_t command, const uint8_t* param, uint8_t* result, int blocking);
// cd_command non-blocking without a result; 1.
uint32_t cd_control_f(uint32_t command, uint8_t* param);
// Writes the status byte to result and returns the sector-ready flag.
uint32_t cd_ready(uint32_t mode, uint8_t* result);
uint32_t cd_sectors_read();

// Clears the whole drive state (callbacks, volumes and XA decoder included).
void cd_reset_state();
// One vertical blank of the drive: a pending completion, then the head.
void cd_vblank_tick();
