// Start-up and the frame loop of the boot executable, its call by address,
// the VSync callback and the empty step.
#include "src/boot/boot.h"
#include "src/boot/boot_data.h"
#include "src/boot/imports.h"

namespace boot {
namespace {

constexpr uint32_t kVsyncWait = 0;  // VSync(0): wait for the next blank
constexpr uint32_t kResetGraphMode = 0;
constexpr uint32_t kMdecResetStart = 0;
constexpr uint32_t kCdRoutineArg = 0;  // the CD library routine's argument at start
constexpr uint32_t kSerialAttrCd = 0;  // SsSetSerialAttr(CD, mix, on)
constexpr uint32_t kSerialAttrMix = 0;
constexpr uint32_t kSerialOn = 1;
constexpr uint32_t kSerialVolCd = 0;
constexpr uint32_t kSerialVolFull = 127;
constexpr uint32_t kDisplayModeStart = 1;
constexpr uint32_t kDrawSyncWait = 0;
constexpr uint32_t kCdResetMode = 0;
// The frame the loop uploads while a movie plays: the one decoded last, in
// the frame buffer the decoder is not filling now.
constexpr uint32_t kLastDecodedFrame = kFrameBuffers + kFrameBufferBytes;

}  // namespace

// Start-up (CD, sound, graphics, pads, display, splash), then the frame
// loop: wait for the frame's blanks, show the finished buffer, read the
// pads, run the current step and the front request. Never returns; the
// last step ends the boot stage with LoadExec.
uint32_t Boot_main(module_instance* m) {
  fn_frame f(m);
  boot_import_ResetCallback(m);
  while (boot_import_CdInit(m) == 0) {
  }
  store_u32(m, kCdStartWord, 0);
  store_u8(m, kCdStatus, kCdStatusIdle);
  store_u8(m, kCdStartMark, kCdStartMarkValue);
  store_u8(m, kCdStartFlag, 0);
  store_u16(m, kCdModePair, 0);
  cd_command(m, kCdlSetmode, kCdMode);

  store_u8(m, kCdReady, 1);
  for (uint32_t i = 0; i < kQueueEntries; ++i)
    guest_rec{m, kQueue + kQueueEntryBytes * i}.set(kReqKind, 0);
  store_u32(m, kQueueWrite, kQueue);
  store_u32(m, kQueueRead, kQueue);
  store_u32(m, kWaitCount, 0);
  store_u32(m, kMovieDisplay, 0);
  clear_bytes(m, kMovieState, kMovieStateBytes);
  store_u8(m, kCdReadPhase, 0);

  boot_import_sound_start(m);
  boot_import_VSync(m, kVsyncWait);
  boot_import_ResetGraph(m, kResetGraphMode);
  boot_import_mdec_reset(m, kMdecResetStart);
  boot_import_800133AC(m, kCdRoutineArg);
  boot_import_InitPAD(m, kPad1, kPadBufferBytes, kPad2, kPadBufferBytes);
  guest_rec{m, kPad1}.set(kPadInit, kPadInitValue);
  guest_rec{m, kPad2}.set(kPadInit, kPadInitValue);
  boot_import_StartPAD(m);
  boot_import_ChangeClearPAD(m, 0);
  boot_import_clear_image(m, kClearRect, 0, 0, 0);

  Boot_display_setup(m, kDisplayModeStart);
  store_u32(m, kCurrentEnv, kEnvRecords);
  store_u8(m, kBufferIndex, 0);
  store_u8(m, kFramePeriod, kPeriodSplash);

  boot_import_VSyncCallback(m, kAddrVsyncCallback);
  store_u32(m, kVsyncInstallWord, 0);
  boot_import_SsSetSerialAttr(m, kSerialAttrCd, kSerialAttrMix, kSerialOn);
  boot_import_SsSetSerialVol(m, kSerialVolCd, kSerialVolFull, kSerialVolFull);
  boot_import_VSync(m, kVsyncWait);
  boot_import_SetDispMask(m, 1);
  Boot_splash_setup(m);

  for (;;) {
    while (load_u32(m, kBlankCounter) < load_u8(m, kFramePeriod)) boot_import_vblank_idle(m);
    store_u32(m, kBlankCounter, 0);

    uint32_t env = load_u32(m, kCurrentEnv);
    boot_import_PutDispEnv(m, env + kEnvDisp);
    boot_import_PutDrawEnv(m, env + kEnvDraw);
    if (load_u32(m, kMovieDisplay) != 0) {
      uint32_t rects = kStripRects + kStripRectsStride * load_u8(m, kBufferIndex);
      uint32_t frame = kLastDecodedFrame - kFrameBufferBytes * load_u32(m, kFrameIndex);
      for (uint32_t k = 0; k < kStrips; ++k)
        boot_import_LoadImage(m, rects + kRectBytes * k, frame + kStripBytes * k);
    }
    boot_import_DrawOTag(m, env + kEnvOt);
    Boot_pad_read(m, kPad1);
    Boot_pad_read(m, kPad2);

    uint32_t buffer = load_u8(m, kBufferIndex) ^ 1;
    store_u8(m, kBufferIndex, buffer);
    env = kEnvRecords + kEnvStride * buffer;
    store_u32(m, kCurrentEnv, env);
    boot_import_clear_otag(m, env + kEnvOt, kOtEntries);

    call_address(m, load_u32(m, kStepRoutines + 4 * load_u8(m, kStep)));

    // MENDED: the console left the error bits set after dropping the
    // request, so the loop dropped one more at every frame: the queue's
    // write pointer ran off below the queue, the wait for an empty queue
    // never ended and the boot hung (a movie that timed out). The error
    // drops the front request once (DamagedMovieTest).
    if (load_u8(m, kCdError) != 0) {
      Boot_request_pop(m);
      boot_import_CdSyncCallback(m, 0);
      boot_import_CdReadyCallback(m, 0);
      while (boot_import_CdReset(m, kCdResetMode) == 0) {
      }
      store_u8(m, kCdError, 0);
    }

    uint32_t kind = guest_rec{m, load_u32(m, kQueueRead)}.get(kReqKind);
    call_address(m, load_u32(m, kRequestRoutines + 4 * kind));
    boot_import_DrawSync(m, kDrawSyncWait);
  }
}

// The step and request routines are the only ones the executable calls
// through its tables.
uint32_t Boot_call(module_instance* m, uint32_t address, const port_args* args) {
  switch (address) {
    case kAddrStepNop: return Boot_step_nop(m);
    case kAddrMoviePlay: return Boot_movie_play(m);
    case kAddrSplashFade: return Boot_splash_fade(m);
    case kAddrStepWaitQueue: return Boot_step_wait_queue(m);
    case kAddrStepMovie: return Boot_step_movie(m);
    case kAddrStepExec: return Boot_step_exec(m);
    default: port::trap(port::kTrapUnreachable);
  }
}

// Counts the blanks the frame loop waits for.
uint32_t Boot_vsync_callback(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kBlankCounter, load_u32(m, kBlankCounter) + 1);
  return 0;
}

// The routine of an empty request queue (and of unused steps).
uint32_t Boot_step_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace boot

using namespace boot;

PORT_GAME_FILE(boot_main,
    PORT_FN(kAddrVsyncCallback, Boot_vsync_callback),
    PORT_FN(kAddrStepNop, Boot_step_nop))
