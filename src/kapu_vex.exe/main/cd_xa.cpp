// CD audio: playing an XA clip (command 4), the sub-commands of command 2
// (stop, stop and hold, mute toggle), the driver's watch on a playing clip,
// and the reading test the stage code uses to see whether a voice plays.
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Sub-command routines by sub-command (executable data).
constexpr uint32_t kCdSubCommands = 0x80087670;

// Handler steps of command 4 (as the other transfers).
constexpr uint32_t kStepPause = 0;
constexpr uint32_t kStepMode = 1;
constexpr uint32_t kStepStart = 2;
constexpr uint32_t kStepWaitReading = 3;
// Sub-command steps: stop issued, waiting for the pause.
constexpr uint32_t kSubStopIssue = 0;
constexpr uint32_t kSubStopWait = 1;

constexpr uint32_t kXaStartSteps = 150;  // steps a clip may take to start reading
constexpr uint32_t kVolumeFull = 127;
constexpr uint32_t kSectorMask = 0xFFFFFF;
constexpr uint32_t kChannelShift = 24;
constexpr uint32_t kChannelMask = 0x1F;

// CdlFILTER: file and channel bytes; the clips are all file 1.
constexpr uint32_t kFilterFile = 1;
constexpr uint32_t kFrameFilter = 0;
constexpr uint32_t kFramePos = 4;
constexpr uint32_t kFrameBytes = 8;

uint32_t state(module_instance* m) { return load_u32(m, kCdHandlerState); }
void set_state(module_instance* m, uint32_t s) { store_u32(m, kCdHandlerState, s); }
bool pause_done(module_instance* m) { return load_u8(m, kCdPauseDone) != 0; }

void volume_down(module_instance* m) {
  for (uint32_t v = kVolumeFull; v >= 1; --v) Cd_mix_volume(m, v);
}

void hold_cd_audio(module_instance* m) {
  store_u16(m, kSoundCdControl, load_u16(m, kSoundCdControl) | kSoundCdHeld);
}

// Sub-commands 1 and 2: steps the audio down, stops it and pops once the
// pause has completed, leaving `status` as the audio status.
void stop_audio(module_instance* m, uint32_t status) {
  if (state(m) == kSubStopIssue) {
    volume_down(m);
    hold_cd_audio(m);
    Cd_audio_stop(m);
    store_u8(m, kCdAudioMark, kCdMarkStopped);
    set_state(m, kSubStopWait);
  }
  if (state(m) == kSubStopWait && pause_done(m)) {
    store_u8(m, kCdAudioStatus, status);
    Cd_req_pop(m);
  }
}

}  // namespace

// Command 4: plays channel bits 24-28 of b of audio file a from sector
// offset b to end offset c; pops once the drive reports reading, with the
// CD audio stepped up.
uint32_t Cd_cmd_xa_play(module_instance* m) {
  fn_frame f(m, kFrameBytes);
  if (state(m) == kStepPause) {
    cd_stop_unless_paused(m);
    store_u8(m, kCdAudioMark, kCdMarkXa);
    set_state(m, kStepMode);
  }
  if (state(m) == kStepMode) {
    if (!pause_done(m)) return 0;
    store_u16(m, kSoundCdFadeVolume, kVolumeFull);
    Cd_set_mode(m, kCdModeXa);
    set_state(m, kStepStart);
  }
  if (state(m) == kStepStart) {
    uint32_t counter = load_u32(m, kCdStepCounter);
    if (counter != 0) {
      store_u32(m, kCdStepCounter, counter - 1);
      return 0;
    }
    store_u8(m, kCdReadState, kCdReadDone);
    store_u8(m, kCdErrors, 0);
    store_u8(m, kCdPauseDone, 0);
    // MENDED: after a stop-and-hold (audio status 2) the console skipped the
    // start and waited for a reading drive that never came, timing out and
    // retrying for ever; the clip starts as after any other stop
    // (AClipStartsAfterAStopAndHold).
    guest_rec head = Cd_req_head(m);
    uint32_t b = uint32_t(head.get(kCdReqB)), c = uint32_t(head.get(kCdReqC));
    uint32_t first = uint32_t(cd_file(m, uint32_t(head.get(kCdReqA))).get(kCdFileSector));
    uint32_t filter = f.local(kFrameFilter), pos = f.local(kFramePos);
    store_u8(m, filter + 0, kFilterFile);
    store_u8(m, filter + 1, (b >> kChannelShift) & kChannelMask);
    store_u32(m, kCdXaEndSector, first + (c & kSectorMask));
    CdIntToPos(m, first + (b & kSectorMask), pos);
    cd_issue(m, true, kCdlSetfilter, filter);
    cd_issue(m, true, kCdlSetloc, pos);
    cd_issue(m, true, kCdlReadS, 0);
    store_u32(m, kCdStepCounter, 0);
    store_u8(m, kCdLastStatus, load_u8(m, kCdResult));
    set_state(m, kStepWaitReading);
  }
  if (state(m) == kStepWaitReading) {
    if (load_u8(m, kCdLastStatus) & kCdStatReading) {
      for (uint32_t v = 0; v < kVolumeFull; ++v) Cd_mix_volume(m, v);
      store_u8(m, kCdAudioStatus, kCdAudioPlaying);
      store_u16(m, kSoundCdControl, load_u16(m, kSoundCdControl) & ~kSoundCdHeld);
      Cd_req_pop(m);
    } else {
      uint32_t counter = load_u32(m, kCdStepCounter) + 1;
      store_u32(m, kCdStepCounter, counter);
      if (counter >= kXaStartSteps) store_u8(m, kCdErrors, load_u8(m, kCdErrors) | kCdErrXaStart);
    }
  }
  return 0;
}

// Command 2: runs the sub-command routine b of the head request, which pops
// the request itself.
uint32_t Cd_cmd_sub(module_instance* m) {
  fn_frame f(m);
  uint32_t sub = uint32_t(Cd_req_head(m).get(kCdReqB));
  // QUIRK: the sub-command indexes the routine table unchecked.
  call_address(m, load_u32(m, kCdSubCommands + 4 * sub));
  return 0;
}

// Sub-command 0: nothing.
// QUIRK: it never pops, so a sub-command 0 blocks the queue (the game never
// queues one).
uint32_t Cd_sub_none(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Sub-command 1: stops the CD audio (audio status 1).
uint32_t Cd_sub_stop(module_instance* m) {
  fn_frame f(m);
  stop_audio(m, kCdAudioStopped);
  return 0;
}

// Sub-command 2: stops the CD audio and holds it (audio status 2).
uint32_t Cd_sub_stop_hold(module_instance* m) {
  fn_frame f(m);
  stop_audio(m, kCdAudioHeld);
  return 0;
}

// Sub-command 3: toggles the CD volume between 0 and its saved value.
uint32_t Cd_sub_mute(module_instance* m) {
  fn_frame f(m);
  volume_down(m);
  hold_cd_audio(m);
  if (load_u8(m, kCdMuteState) == 1) {
    store_u8(m, kCdMuteState, 0);
    store_u16(m, kSoundCdVolume, load_u16(m, kCdSavedVolume));
  } else {
    store_u16(m, kCdSavedVolume, load_u16(m, kSoundCdVolume));
    store_u16(m, kSoundCdVolume, 0);
    store_u8(m, kCdMuteState, 1);
  }
  Cd_req_pop(m);
  return 0;
}

// Nonzero while the drive last reported reading (a voice still plays).
uint32_t func_8001D878(module_instance* m) {
  fn_frame f(m);
  return load_u8(m, kCdLastStatus) & kCdStatReading;
}

void cd_xa_watch(module_instance* m) {
  cd_issue(m, true, kCdlNop, 0);
  uint32_t status = load_u8(m, kCdResult);
  store_u8(m, kCdLastStatus, status);
  if (!(status & kCdStatReading)) return;
  cd_issue(m, true, kCdlGetlocP, 0);
  if (CdPosToInt(m, kCdResultAbsPos) < load_u32(m, kCdXaEndSector)) return;
  if (load_u32(m, kCdXaLastEnd) & kCdXaLoop)
    func_8001D58C(m, load_u32(m, kCdXaLastId));
  else
    Cd_audio_stop(m);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cd_xa,
    PORT_FN(0x8001B63C, Cd_sub_none),
    PORT_FN(0x8001B644, Cd_sub_stop),
    PORT_FN(0x8001B6FC, Cd_sub_stop_hold),
    PORT_FN(0x8001B7B4, Cd_sub_mute),
    PORT_FN(0x8001B858, Cd_cmd_sub),
    PORT_FN(0x8001B89C, Cd_cmd_xa_play),
    PORT_FN(0x8001D878, func_8001D878))
