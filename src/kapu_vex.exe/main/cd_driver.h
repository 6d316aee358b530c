// The CD driver: one step per game frame on the request at the head of the
// queue, the drive commands it issues, the CD callbacks the host calls when
// the drive completes a command or has a sector ready, and the variables
// they share.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- driver variables ------------------------------------------------------------

// The head request's handler step (0 for every new head and after an error
// reset), and a second state word: the stream unpacker's sub-state, or for
// the whole-file read 1 once the first sector passed its check.
constexpr uint32_t kCdHandlerState = 0x800989C4;
constexpr uint32_t kCdSecondState = 0x800989C8;
// Frames still to wait after a speed change, or frames waited for the drive
// (the ready callbacks reset it at every sector).
constexpr uint32_t kCdStepCounter = 0x80098828;
constexpr uint32_t kCdTimeoutSteps = 149;  // the counter value that times out

// Error bits; any of them makes the next driver step reset the drive and
// start the head request again.
constexpr uint32_t kCdErrors = 0x8009896C;
constexpr uint32_t kCdErrOverrun = 0x01;       // a stream slot still full
constexpr uint32_t kCdErrTimeout = 0x02;       // 150 steps without the drive
constexpr uint32_t kCdErrDrive = 0x04;         // a ready callback without data
constexpr uint32_t kCdErrPause = 0x08;         // a pause did not complete
constexpr uint32_t kCdErrXaStart = 0x10;       // an XA stream did not start
constexpr uint32_t kCdErrFirstWord = 0x20;     // a file's first word differs
constexpr uint32_t kCdErrSectorNumber = 0x40;  // a sector other than the one expected

constexpr uint32_t kCdPauseDone = 0x80098964;  // u8: a pause completed
constexpr uint32_t kCdReadState = 0x800988C0;  // u8
constexpr uint32_t kCdReadRunning = 1;
constexpr uint32_t kCdReadDone = 0;
constexpr uint32_t kCdReadFailed = 0x80;
// Audio mark: 1 stopped by a stop sub-command, 2 an XA stream is started or
// plays (the driver watches it for its end).
constexpr uint32_t kCdAudioMark = 0x800988D0;
constexpr uint32_t kCdMarkNone = 0;
constexpr uint32_t kCdMarkStopped = 1;
constexpr uint32_t kCdMarkXa = 2;
constexpr uint32_t kCdModeByte = 0x800988EC;  // the drive mode last set
// Result bytes of the last CdSync or command: the status byte first; after
// CdlGetlocP bytes 5..7 are the absolute position (BCD).
constexpr uint32_t kCdResult = 0x80098A98;
constexpr uint32_t kCdResultAbsPos = kCdResult + 5;
constexpr uint32_t kCdLastStatus = 0x80098AB8;  // u8: the status byte the driver kept
constexpr uint32_t kCdStatReading = 0x20;
constexpr uint32_t kCdReadLoc = 0x80098814;      // CdlLOC of the read start
constexpr uint32_t kCdNextSector = 0x80098A7C;   // i32: the sector expected next
constexpr uint32_t kCdBytesLeft = 0x8009881C;    // i32: bytes still to read
constexpr uint32_t kCdReadDest = 0x800987A4;     // destination of the whole-file read

// The stream: ten 2048-byte slots with a full flag each, filled by the
// ready callback at the write slot and emptied by the unpacker at the parse
// slot.
constexpr uint32_t kCdStreamWriteSlot = 0x80098998;
constexpr uint32_t kCdStreamParseSlot = 0x800987A8;
constexpr uint32_t kCdStreamFull = 0x80098B38;  // 10 bytes
constexpr uint32_t kCdStreamSlots = 0x800B5DB0;  // also used as kSaveBuffer: the card save buffer's RAM
constexpr uint32_t kCdStreamSlotBytes = 2048;
constexpr uint32_t kCdStreamSlotCount = 10;
inline uint32_t cd_stream_slot(uint32_t k) { return kCdStreamSlots + kCdStreamSlotBytes * k; }
inline uint32_t cd_stream_next(uint32_t k) { return k == kCdStreamSlotCount - 1 ? 0 : k + 1; }

// Handler routines by command (executable data).
constexpr uint32_t kCdHandlers = 0x80087680;

// Audio status (XA and stops) and the mute toggle.
constexpr uint32_t kCdAudioStatus = 0x80098B42;
constexpr uint32_t kCdAudioPlaying = 0;   // an XA clip plays
constexpr uint32_t kCdAudioStopped = 1;   // stopped by sub-command 1
constexpr uint32_t kCdAudioHeld = 2;      // stopped by sub-command 2
constexpr uint32_t kCdAudioData = 7;      // a data read started (also at start-up)
constexpr uint32_t kCdMuteState = 0x800988DC;
constexpr uint32_t kCdSavedVolume = 0x80098994;  // i16: the CD volume while muted

// The clip being played: its absolute end sector, the packed id of the last
// clip queued and word c of the head at that time (bit 30: loop).
constexpr uint32_t kCdXaEndSector = 0x800989B0;
constexpr uint32_t kCdXaLastId = 0x800989B8;
constexpr uint32_t kCdXaLastStart = 0x800989BC;
constexpr uint32_t kCdXaLastEnd = 0x800989C0;
constexpr uint32_t kCdXaLoop = 0x40000000;

// ---- drive commands and modes ---------------------------------------------------------

constexpr uint32_t kCdlNop = 1;
constexpr uint32_t kCdlSetloc = 2;
constexpr uint32_t kCdlReadN = 6;
constexpr uint32_t kCdlPause = 9;
constexpr uint32_t kCdlSetfilter = 13;
constexpr uint32_t kCdlSetmode = 14;
constexpr uint32_t kCdlGetlocP = 17;
constexpr uint32_t kCdlSeekL = 22;
constexpr uint32_t kCdlReadS = 27;
constexpr uint32_t kCdModeData = 0xA0;  // double speed, 2340-byte sectors
constexpr uint32_t kCdModeXa = 0xC8;    // double speed, real-time audio, filter
constexpr uint32_t kCdModeSpeedBit = 0x80;
constexpr uint32_t kCdReadyData = 1;    // ready callback: a data sector is ready
constexpr uint32_t kCdSyncComplete = 2;  // sync callback: the command completed

// ---- callbacks, by the addresses the game registers ------------------------------------

constexpr uint32_t kCdSeekSyncCallbackAt = 0x8001C7F0;
constexpr uint32_t kCdPauseSyncCallbackAt = 0x8001CC08;
constexpr uint32_t kCdReadReadyCallbackAt = 0x8001CD60;
constexpr uint32_t kCdStreamReadyCallbackAt = 0x8001D078;

// ---- routines --------------------------------------------------------------------------

uint32_t Cd_init(module_instance* m);
uint32_t Cd_driver(module_instance* m);
uint32_t Cd_cmd_idle(module_instance* m);
uint32_t Cd_cmd_read(module_instance* m);
uint32_t Cd_cmd_read_comb(module_instance* m);
uint32_t Cd_cmd_seek(module_instance* m);
uint32_t Cd_audio_stop(module_instance* m);
uint32_t Cd_pause(module_instance* m);
uint32_t Cd_set_mode(module_instance* m, uint32_t mode);
uint32_t Cd_mix_volume(module_instance* m, uint32_t volume);
uint32_t Cd_read_start(module_instance* m, uint32_t file, uint32_t address);
uint32_t Cd_stream_start(module_instance* m, uint32_t file);
uint32_t Cd_control_b_retry(module_instance* m, uint32_t cmd, uint32_t param, uint32_t result);
uint32_t Cd_control_retry(module_instance* m, uint32_t cmd, uint32_t param, uint32_t result);
uint32_t Cd_pause_sync_callback(module_instance* m, uint32_t status, uint32_t result);
uint32_t Cd_seek_sync_callback(module_instance* m, uint32_t status, uint32_t result);
uint32_t Cd_read_ready_callback(module_instance* m, uint32_t status, uint32_t result);
uint32_t Cd_stream_ready_callback(module_instance* m, uint32_t status, uint32_t result);

// Issues a drive command: waits until the drive has completed the last one
// (letting a blank pass between polls), then repeats the command until the
// drive takes it. `blocking` picks CdControlB over CdControl.
void cd_issue(module_instance* m, bool blocking, uint32_t cmd, uint32_t param,
              uint32_t result = kCdResult);

// State 0 of commands 1, 4, 6 and 7: the drive is paused (with the CD
// audio stepped down) unless a pause has completed already.
void cd_stop_unless_paused(module_instance* m);

// ---- CD audio (cd_xa.cpp) -------------------------------------------------------------

uint32_t Cd_cmd_xa_play(module_instance* m);
uint32_t Cd_cmd_sub(module_instance* m);
uint32_t Cd_sub_none(module_instance* m);
uint32_t Cd_sub_stop(module_instance* m);
uint32_t Cd_sub_stop_hold(module_instance* m);
uint32_t Cd_sub_mute(module_instance* m);
uint32_t func_8001D878(module_instance* m);
// The driver's watch on a playing XA clip: at its end sector the clip is
// queued again (looping clip) or the CD audio stops.
void cd_xa_watch(module_instance* m);

}  // namespace kapu
