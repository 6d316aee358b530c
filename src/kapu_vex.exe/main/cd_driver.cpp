// The CD driver: start-up, the per-frame step with its error reset, the
// handlers of the read, combined-file and seek requests, the pause and the
// CD-audio mix, the starts of a whole-file read and of a stream, and the CD
// callbacks.
//
// The callbacks run inside a vertical-blank delivery, which may come on the
// clock's watchdog thread while the game thread runs: they open no guest
// frame, so that they never touch the guest stack pointer.
#include "src/kapu_vex.exe/main/cd_driver.h"

#include <cstdio>

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Handler steps.
constexpr uint32_t kStepPause = 0;     // pause the drive unless paused
constexpr uint32_t kStepMode = 1;      // wait for the pause, set the mode
constexpr uint32_t kStepStart = 2;     // wait out a speed change, start
constexpr uint32_t kStepTransfer = 3;  // transfer, or wait for the drive
constexpr uint32_t kStepDone = 4;      // the stream found its end chunk
// A seek: waiting for its completion, then done.
constexpr uint32_t kSeekWait = 2;
constexpr uint32_t kSeekDone = 3;

constexpr uint32_t kSpeedChangeSteps = 2;
constexpr uint32_t kVolumeFull = 127;
constexpr uint32_t kSectorHeaderWords = 3;  // header and subheader of a 2340-byte sector
constexpr uint32_t kSectorWords = 512;
constexpr int32_t kSectorBytes = 2048;

constexpr char kRetryKey[] = "CD command retried";
constexpr int kRetryLines = 8;
// Restarts of one request before the disc counts as unreadable.
constexpr uint32_t kCdRestarts = 8;

// The failures of the head request in a row; kept on the host (the
// console's memory has no room for it), for the instance whose driver runs.
struct failing_request {
  const module_instance* m = nullptr;
  int32_t command = 0, a = 0, b = 0;
  uint32_t failures = 0;
};
failing_request g_failing;

void forget_failures(const module_instance* m) { g_failing = failing_request{m}; }

// The head request: a different one than last step starts its count anew.
void watch_head(module_instance* m) {
  guest_rec head = Cd_req_head(m);
  const int32_t command = head.get(kCdReqCommand), a = head.get(kCdReqA), b = head.get(kCdReqB);
  if (g_failing.m != m || g_failing.command != command || g_failing.a != a || g_failing.b != b) {
    g_failing = failing_request{m, command, a, b, 0};
  }
}

// The reason of the stop: what could not be read.
[[noreturn]] void unreadable(module_instance* m, int32_t command, uint32_t errors) {
  static char reason[128];
  guest_rec head = Cd_req_head(m);
  switch (uint32_t(command)) {
    case kCdCmdRead:
    case kCdCmdXaPlay:
    case kCdCmdReadComb:
      snprintf(reason, sizeof reason, "file %d cannot be read: damaged or unreadable disc",
               int(head.get(kCdReqA)));
      break;
    case kCdCmdSeek:
      snprintf(reason, sizeof reason, "sector %d cannot be reached: damaged or unreadable disc",
               int(head.get(kCdReqB)));
      break;
    default:
      snprintf(reason, sizeof reason, "CD command %d fails: damaged or unreadable disc",
               int(command));
      break;
  }
  port_log("CD: command %d failed %u times in a row (error bits 0x%02X)", int(command),
           kCdRestarts + 1, errors);
  port_stop(1, reason);
}

uint32_t state(module_instance* m) { return load_u32(m, kCdHandlerState); }
void set_state(module_instance* m, uint32_t s) { store_u32(m, kCdHandlerState, s); }
bool pause_done(module_instance* m) { return load_u8(m, kCdPauseDone) != 0; }
void set_error(module_instance* m, uint32_t bit) { store_u8(m, kCdErrors, load_u8(m, kCdErrors) | bit); }

// One more step waited for the drive: true when this one times out (the
// counter's value before the step is 149), with the time-out error set.
bool timed_out(module_instance* m) {
  uint32_t n = load_u32(m, kCdStepCounter);
  store_u32(m, kCdStepCounter, n + 1);
  if (n != kCdTimeoutSteps) return false;
  set_error(m, kCdErrTimeout);
  return true;
}

// The whole-file read's stop: callbacks swapped and the drive paused.
void stop_read(module_instance* m) {
  CdReadyCallback(m, 0);
  CdSyncCallback(m, kCdPauseSyncCallbackAt);
  cd_issue(m, false, kCdlPause, 0);
}

// A failed sector: the read state says so, and no further sector comes.
void fail_read(module_instance* m, uint32_t error) {
  set_error(m, error);
  store_u8(m, kCdReadState, kCdReadFailed);
  CdReadyCallback(m, 0);
}

}  // namespace

void cd_issue(module_instance* m, bool blocking, uint32_t cmd, uint32_t param, uint32_t result) {
  // MENDED: the console polled CdSync back to back, counting on the drive to
  // finish meanwhile; here no time passes between host polls, so each poll
  // that finds the drive busy lets a blank pass (IssuingACommandLetsABlankPass).
  while (CdSync(m, 1, result) == 0) port_vblank_idle(m);
  if (blocking) {
    while (CdControlB(m, cmd, param, result) == 0) {
    }
  } else {
    while (CdControl(m, cmd, param, result) == 0) {
    }
  }
}

void cd_stop_unless_paused(module_instance* m) {
  if (!pause_done(m)) Cd_audio_stop(m);
}

// Starts the CD library and the driver: drive mode 0, the queue empty, no
// request running.
uint32_t Cd_init(module_instance* m) {
  fn_frame f(m);
  while (CdInit(m) == 0) {
  }
  store_u32(m, kCdStreamWriteSlot, 0);
  store_u8(m, kCdReadState, kCdReadDone);
  store_u8(m, kCdAudioStatus, kCdAudioData);
  store_u8(m, kCdMuteState, 0);
  store_u8(m, kCdModeByte, 0);
  cd_issue(m, true, kCdlSetmode, kCdModeByte);
  store_u8(m, kCdPauseDone, 1);
  for (uint32_t i = 0; i < kCdQueueSlots; ++i) guest_rec{m, kCdQueue + kCdReqBytes * i}.set(kCdReqCommand, kCdCmdNone);
  store_u32(m, kCdQueueHeadPtr, kCdQueue);
  store_u32(m, kCdQueueWritePtr, kCdQueue);
  store_u32(m, kCdStepCounter, 0);
  store_u32(m, kCdHandlerState, 0);
  store_u32(m, kCdSecondState, 0);
  store_u8(m, kCdAudioMark, kCdMarkNone);
  forget_failures(m);
  return 0;
}

// One driver step: after an error the drive is reset and the head request
// starts again; a playing XA clip is watched for its end; then the head's
// handler runs one step.
uint32_t Cd_driver(module_instance* m) {
  fn_frame f(m);
  watch_head(m);
  uint32_t errors = load_u8(m, kCdErrors);
  if (errors != 0) {
    // MENDED: the console started a failing request again without a limit;
    // a file whose table entry points past the data track, into the audio
    // track or at its last sector failed the same way for ever, on a black
    // screen. After kCdRestarts restarts the run stops with a box naming
    // the file (ARequestFailingEveryTimeStopsTheRun).
    if (++g_failing.failures > kCdRestarts)
      unreadable(m, Cd_req_head(m).get(kCdReqCommand), errors);
    port_log_limited(kRetryKey, kRetryLines, "CD: command %d failed (error bits 0x%02X), starting it again",
                     int(Cd_req_head(m).get(kCdReqCommand)), errors);
    store_u8(m, kCdPauseDone, 0);
    store_u8(m, kCdModeByte, 0);
    store_u8(m, kCdErrors, 0);
    store_u32(m, kCdHandlerState, 0);
    store_u32(m, kCdSecondState, 0);
    CdSyncCallback(m, 0);
    CdReadyCallback(m, 0);
    while (CdReset(m, 0) == 0) {
    }
  }
  if (load_u8(m, kCdAudioMark) == kCdMarkXa) cd_xa_watch(m);
  uint32_t command = uint32_t(Cd_req_head(m).get(kCdReqCommand));
  const uint32_t queued = load_u32(m, kCdQueueWritePtr);
  // QUIRK: the command indexes the handler table unchecked.
  call_address(m, load_u32(m, kCdHandlers + 4 * command));
  // A request that ends (popped) has not failed; the next may be the same.
  if (load_u32(m, kCdQueueWritePtr) < queued) forget_failures(m);
  return 0;
}

// The handler of an empty head: nothing to do.
uint32_t Cd_cmd_idle(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Command 1: reads file a whole to address b, then pops.
uint32_t Cd_cmd_read(module_instance* m) {
  fn_frame f(m);
  if (state(m) == kStepPause) {
    cd_stop_unless_paused(m);
    set_state(m, kStepMode);
  }
  if (state(m) == kStepMode) {
    if (!pause_done(m)) return 0;
    Cd_set_mode(m, kCdModeData);
    set_state(m, kStepStart);
  }
  if (state(m) == kStepStart) {
    uint32_t counter = load_u32(m, kCdStepCounter);
    if (counter != 0) {
      store_u32(m, kCdStepCounter, counter - 1);
      return 0;
    }
    guest_rec head = Cd_req_head(m);
    Cd_read_start(m, uint32_t(head.get(kCdReqA)), uint32_t(head.get(kCdReqB)));
    store_u8(m, kCdAudioMark, kCdMarkNone);
    store_u32(m, kCdStepCounter, 1);
    set_state(m, kStepTransfer);
    if (load_u8(m, kCdReadState) == kCdReadDone) Cd_req_pop(m);
    return 0;
  }
  if (state(m) == kStepTransfer) {
    if (timed_out(m)) return 0;
    if (load_u8(m, kCdReadState) == kCdReadDone) Cd_req_pop(m);
  }
  return 0;
}

// Command 6: streams file a through the slots and unpacks it as it comes;
// pops once the end chunk has been met.
uint32_t Cd_cmd_read_comb(module_instance* m) {
  fn_frame f(m);
  if (state(m) == kStepPause) {
    cd_stop_unless_paused(m);
    set_state(m, kStepMode);
  }
  if (state(m) == kStepMode) {
    if (!pause_done(m)) return 0;
    Cd_set_mode(m, kCdModeData);
    set_state(m, kStepStart);
  }
  if (state(m) == kStepStart) {
    uint32_t counter = load_u32(m, kCdStepCounter);
    if (counter != 0) {
      store_u32(m, kCdStepCounter, counter - 1);
      return 0;
    }
    Cd_stream_start(m, uint32_t(Cd_req_head(m).get(kCdReqA)));
    store_u8(m, kCdAudioMark, kCdMarkNone);
    store_u32(m, kCdStreamParseSlot, 0);
    set_state(m, kStepTransfer);
    store_u32(m, kCdStepCounter, 1);
    cd_unpack_slots(m);
    return 0;
  }
  if (state(m) == kStepTransfer) {
    if (timed_out(m)) return 0;
    cd_unpack_slots(m);
    return 0;
  }
  if (state(m) == kStepDone) Cd_req_pop(m);
  return 0;
}

// Command 7: seeks the drive to sector b (the mode stays), then pops.
uint32_t Cd_cmd_seek(module_instance* m) {
  fn_frame f(m, 8);
  if (state(m) == kStepPause) {
    cd_stop_unless_paused(m);
    set_state(m, kStepMode);
  }
  if (state(m) == kStepMode) {
    if (!pause_done(m)) return 0;
    store_u8(m, kCdAudioMark, kCdMarkNone);
    CdSyncCallback(m, kCdSeekSyncCallbackAt);
    uint32_t pos = f.local(0);
    CdIntToPos(m, uint32_t(Cd_req_head(m).get(kCdReqB)), pos);
    cd_issue(m, false, kCdlSeekL, pos);
    store_u32(m, kCdStepCounter, 1);
    set_state(m, kSeekWait);
    return 0;
  }
  if (state(m) == kSeekWait) {
    timed_out(m);
    return 0;
  }
  if (state(m) == kSeekDone) Cd_req_pop(m);
  return 0;
}

// Steps the CD audio down from full volume to 1 within the call, holds it
// down and pauses the drive; the XA watch ends.
uint32_t Cd_audio_stop(module_instance* m) {
  fn_frame f(m);
  for (uint32_t v = kVolumeFull; v >= 1; --v) Cd_mix_volume(m, v);
  store_u16(m, kSoundCdControl, load_u16(m, kSoundCdControl) | kSoundCdHeld);
  Cd_pause(m);
  store_u8(m, kCdAudioMark, kCdMarkNone);
  store_u8(m, kCdLastStatus, 0);
  return 0;
}

// Pauses the drive (the pause callback sets the pause-done flag).
uint32_t Cd_pause(module_instance* m) {
  fn_frame f(m);
  store_u8(m, kCdErrors, 0);
  CdReadyCallback(m, 0);
  CdSyncCallback(m, kCdPauseSyncCallbackAt);
  cd_issue(m, false, kCdlPause, 0);
  return 0;
}

// Sets the drive mode; a change of speed makes the next start wait two
// steps.
uint32_t Cd_set_mode(module_instance* m, uint32_t mode) {
  fn_frame f(m);
  store_u32(m, kCdStepCounter, 0);
  uint32_t now = load_u8(m, kCdModeByte);
  if (now == (mode & 0xFF)) return 0;
  if ((now ^ mode) & kCdModeSpeedBit) store_u32(m, kCdStepCounter, kSpeedChangeSteps);
  store_u8(m, kCdModeByte, mode);
  cd_issue(m, true, kCdlSetmode, kCdModeByte);
  return 0;
}

// Sets the CD-audio mix to a volume 0..127: each channel to its own side,
// and to the other side as well when the mono flag is set.
uint32_t Cd_mix_volume(module_instance* m, uint32_t volume) {
  fn_frame f(m);
  uint32_t cross = (load_u16(m, kSoundCdControl) & kSoundCdMono) ? volume : 0;
  store_u8(m, kSoundCdMix + 0, volume);
  store_u8(m, kSoundCdMix + 1, cross);
  store_u8(m, kSoundCdMix + 2, volume);
  store_u8(m, kSoundCdMix + 3, cross);
  CdMix(m, kSoundCdMix);
  return 0;
}

// Starts reading a file whole to an address, sector by sector through the
// ready callback.
uint32_t Cd_read_start(module_instance* m, uint32_t file, uint32_t address) {
  fn_frame f(m);
  // MENDED: a file the disc lacks (its entry gives it no sectors) was read
  // as nothing at all and the request ended as if the file had come; the
  // run stops, naming the file as missing (AFileWithNoSectorsIsMissing).
  cd_file_require(m, file);
  guest_rec rec = cd_file(m, file);
  store_u8(m, kCdReadState, kCdReadRunning);
  store_u8(m, kCdAudioStatus, kCdAudioData);
  store_u8(m, kCdErrors, 0);
  store_u32(m, kCdStepCounter, 0);
  store_u8(m, kCdPauseDone, 0);
  uint32_t first = uint32_t(rec.get(kCdFileSector));
  store_u32(m, kCdNextSector, first);
  CdIntToPos(m, first, kCdReadLoc);
  store_u32(m, kCdReadDest, address);
  store_u32(m, kCdBytesLeft, uint32_t(rec.get(kCdFileLength)));
  CdReadyCallback(m, kCdReadReadyCallbackAt);
  cd_issue(m, true, kCdlSetloc, kCdReadLoc);
  cd_issue(m, true, kCdlReadN, 0);
  return 0;
}

// Starts streaming a file into the ten slots.
uint32_t Cd_stream_start(module_instance* m, uint32_t file) {
  fn_frame f(m);
  // MENDED: as in Cd_read_start; a combined file of no sectors streamed
  // whatever its entry's sector held and was taken for a damaged file
  // (AFileWithNoSectorsIsMissing).
  cd_file_require(m, file);
  guest_rec rec = cd_file(m, file);
  port::clear_bytes(m, kCdStreamFull, kCdStreamSlotCount);
  store_u8(m, kCdReadState, kCdReadRunning);
  store_u8(m, kCdAudioStatus, kCdAudioData);
  store_u8(m, kCdErrors, 0);
  store_u32(m, kCdStepCounter, 0);
  store_u8(m, kCdPauseDone, 0);
  store_u32(m, kCdStreamWriteSlot, 0);
  uint32_t first = uint32_t(rec.get(kCdFileSector));
  store_u32(m, kCdNextSector, first);
  CdIntToPos(m, first, kCdReadLoc);
  store_u32(m, kCdBytesLeft, uint32_t(rec.get(kCdFileLength)));
  CdReadyCallback(m, kCdStreamReadyCallbackAt);
  cd_issue(m, true, kCdlReadN, kCdReadLoc);
  return 0;
}

// Waits for the drive, issues a command with CdControlB and returns what
// CdControlB answered.
uint32_t Cd_control_b_retry(module_instance* m, uint32_t cmd, uint32_t param, uint32_t result) {
  fn_frame f(m);
  while (CdSync(m, 1, result) == 0) port_vblank_idle(m);
  uint32_t r;
  while ((r = CdControlB(m, cmd, param, result)) == 0) {
  }
  return r;
}

// The same with CdControl.
uint32_t Cd_control_retry(module_instance* m, uint32_t cmd, uint32_t param, uint32_t result) {
  fn_frame f(m);
  while (CdSync(m, 1, result) == 0) port_vblank_idle(m);
  uint32_t r;
  while ((r = CdControl(m, cmd, param, result)) == 0) {
  }
  return r;
}

// Sync callback of a pause: sets the pause-done flag and ends the read, or
// marks the read failed.
uint32_t Cd_pause_sync_callback(module_instance* m, uint32_t status, uint32_t result) {
  CdSyncCallback(m, 0);
  if (status == kCdSyncComplete) {
    store_u8(m, kCdPauseDone, 1);
    store_u8(m, kCdReadState, kCdReadDone);
  } else {
    store_u8(m, kCdReadState, kCdReadFailed);
    set_error(m, kCdErrPause);
  }
  return 0;
}

// Sync callback of a seek: the seek's handler moves on, whatever the status.
uint32_t Cd_seek_sync_callback(module_instance* m, uint32_t status, uint32_t result) {
  store_u32(m, kCdHandlerState, load_u32(m, kCdHandlerState) + 1);
  CdSyncCallback(m, 0);
  return 0;
}

// Ready callback of the whole-file read: checks the sector's number (and the
// file's first word), stores its data and pauses the drive after the last.
uint32_t Cd_read_ready_callback(module_instance* m, uint32_t status, uint32_t result) {
  store_u32(m, kCdStepCounter, 0);
  if (status != kCdReadyData) {
    fail_read(m, kCdErrDrive);
    return 0;
  }
  const uint32_t header = cd_stream_slot(0);
  CdGetSector(m, header, kSectorHeaderWords);
  uint32_t n = CdPosToInt(m, header);
  if (n != load_u32(m, kCdNextSector)) {
    fail_read(m, kCdErrSectorNumber);
    return 0;
  }
  store_u32(m, kCdNextSector, n + 1);
  int32_t left = load_s32(m, kCdBytesLeft);
  uint32_t dest = load_u32(m, kCdReadDest);
  if (left >= kSectorBytes) {
    CdGetSector(m, dest, kSectorWords);
    if (load_u32(m, kCdSecondState) == 0) {
      uint32_t file = uint32_t(Cd_req_head(m).get(kCdReqA));
      if (cd_file(m, file).get(kCdFileFirstWord) != load_u32(m, dest)) {
        fail_read(m, kCdErrFirstWord);
        return 0;
      }
      store_u32(m, kCdSecondState, 1);
    }
    store_u32(m, kCdBytesLeft, uint32_t(left - kSectorBytes));
    if (left != kSectorBytes) {
      store_u32(m, kCdReadDest, dest + uint32_t(kSectorBytes));
      return 0;
    }
    stop_read(m);
    return 0;
  }
  // A last, short sector (a file shorter than a sector skips the first-word
  // check): its bytes go from the sector buffer one by one.
  CdGetSector(m, header, kSectorWords);
  for (int32_t i = 0; i < left; ++i) store_u8(m, dest + uint32_t(i), load_u8(m, header + uint32_t(i)));
  store_u32(m, kCdReadDest, dest + uint32_t(left > 0 ? left : 0));
  CdSyncCallback(m, kCdPauseSyncCallbackAt);
  cd_issue(m, false, kCdlPause, 0);
  CdReadyCallback(m, 0);
  return 0;
}

// Ready callback of the stream: each sector goes to the write slot, which
// must have been emptied by the unpacker; the drive pauses after the file's
// last sector or at the first failure.
uint32_t Cd_stream_ready_callback(module_instance* m, uint32_t status, uint32_t result) {
  store_u32(m, kCdStepCounter, 0);
  uint32_t error = 0;
  uint32_t ws = load_u32(m, kCdStreamWriteSlot);
  uint32_t slot = cd_stream_slot(ws);
  if (status != kCdReadyData) {
    error = kCdErrDrive;
  } else if (load_u8(m, kCdStreamFull + ws) != 0) {
    error = kCdErrOverrun;
  } else {
    CdGetSector(m, slot, kSectorHeaderWords);
    uint32_t n = CdPosToInt(m, slot);
    if (n != load_u32(m, kCdNextSector)) error = kCdErrSectorNumber;
    else store_u32(m, kCdNextSector, n + 1);
  }
  if (error) {
    store_u8(m, kCdReadState, kCdReadFailed);
    set_error(m, error);
    stop_read(m);
    return 0;
  }
  CdGetSector(m, slot, kSectorWords);  // the data over the header
  store_u8(m, kCdStreamFull + ws, 1);
  store_u32(m, kCdStreamWriteSlot, cd_stream_next(ws));
  int32_t left = load_s32(m, kCdBytesLeft) - kSectorBytes;
  store_u32(m, kCdBytesLeft, uint32_t(left));
  if (left <= 0) {
    CdReadyCallback(m, 0);
    cd_issue(m, false, kCdlPause, 0);
    CdSyncCallback(m, kCdPauseSyncCallbackAt);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cd_driver,
    PORT_FN(0x8001B3E4, Cd_init),
    PORT_FN(0x8001B4C4, Cd_cmd_idle),
    PORT_FN(0x8001B4CC, Cd_cmd_read),
    PORT_FN(0x8001BB4C, Cd_cmd_read_comb),
    PORT_FN(kCdSeekSyncCallbackAt, Cd_seek_sync_callback),
    PORT_FN(0x8001C824, Cd_cmd_seek),
    PORT_FN(0x8001C95C, Cd_driver),
    PORT_FN(0x8001CB30, Cd_pause),
    PORT_FN(0x8001CB7C, Cd_audio_stop),
    PORT_FN(kCdPauseSyncCallbackAt, Cd_pause_sync_callback),
    PORT_FN(0x8001CC7C, Cd_read_start),
    PORT_FN(kCdReadReadyCallbackAt, Cd_read_ready_callback),
    PORT_FN(0x8001CF98, Cd_stream_start),
    PORT_FN(kCdStreamReadyCallbackAt, Cd_stream_ready_callback),
    PORT_FN(0x8001D254, Cd_control_retry),
    PORT_FN(0x8001D2BC, Cd_control_b_retry),
    PORT_FN(0x8001D324, Cd_set_mode),
    PORT_FN(0x8001D394, Cd_mix_volume))
