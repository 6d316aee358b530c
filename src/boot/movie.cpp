// The boot executable's intro movie: the CD commands and callbacks that fill
// a ring of four frame slots with the movie's sectors, the player that
// decodes one frame per frame loop, and the decoder's strip callback.
#include "src/boot/boot.h"
#include "src/boot/boot_data.h"
#include "src/boot/imports.h"

namespace boot {
namespace {

constexpr uint32_t kCdSyncNoWait = 1;  // CdSync(1): report, don't wait

// Player states.
constexpr uint32_t kMovieSetup = 0;      // stop the drive if busy, clear, strip rectangles
constexpr uint32_t kMovieDriveMode = 1;  // wait for the drive, set the movie mode
constexpr uint32_t kMovieStart = 2;      // start reading, decode the first frame's data
constexpr uint32_t kMoviePlaying = 3;    // decode one frame per frame loop
constexpr uint32_t kMovieEnding = 4;     // stop decoder callbacks and drive
constexpr uint32_t kMovieDone = 5;       // back to the frame rate of the steps

constexpr uint32_t kFramePolls = 0x400000;  // polls for a ready frame before giving up

constexpr uint32_t kCdModeMovie = 200;
constexpr uint32_t kCdModeTimedOut = 255;
constexpr uint32_t kCdModeSpeedBit = 0x80;
constexpr uint32_t kWaitModeChange = 2;
constexpr uint32_t kWaitMovieStart = 255;
constexpr uint32_t kWaitAfterSector = 128;
constexpr uint32_t kCdReadPhaseMovie = 3;
constexpr uint32_t kFilterFile = 1, kFilterChannel = 1;
constexpr uint32_t kRingFlags = 4;

constexpr uint32_t kMdecModeMovie = 1;
constexpr uint32_t kMdecInMode = 0;
constexpr uint32_t kCdResetMode = 0;
constexpr uint32_t kDrawSyncWait = 0;

// The area cleared before a movie: both buffers, 320 x 480.
constexpr int32_t kMovieClearW = 320, kMovieClearH = 480;
constexpr int32_t kStripW = 16, kStripH = 240;
constexpr int32_t kSecondBufferY = 256;

constexpr uint32_t kVolumeFull = 127;

// Frame locals of the player: the ready frame's payload and frame addresses,
// the CD position and the filter parameter block.
constexpr uint32_t kLocalPayload = 0;
constexpr uint32_t kLocalFrame = 4;
constexpr uint32_t kLocalPosition = 8;
constexpr uint32_t kLocalFilter = 12;
constexpr uint32_t kLocalRect = 16;
constexpr uint32_t kPlayerFrameBytes = 24;

void copy_words(module_instance* m, uint32_t dst, uint32_t src, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) store_u32(m, dst + i, load_u32(m, src + i));
}

// Sector n of a frame of `count` sectors: its header and its payload both
// lie inside the frame's slot of the ring.
bool sector_fits_slot(uint32_t n, uint32_t count) {
  const uint64_t header_end = uint64_t(kSectorHeaderBytes) * (uint64_t(n) + 1);
  const uint64_t payload_end =
      uint64_t(kSectorHeaderBytes) * count + uint64_t(kSectorPayloadBytes) * (uint64_t(n) + 1);
  return header_end <= kRingSlotBytes && payload_end <= kRingSlotBytes;
}

const char kBadSectorKey[] = "movie sector";
constexpr int kBadSectorLines = 4;

enum class frame_wait { ready, stopped, timed_out };

// Polls for a frame whose sectors are all in the ring.
// MENDED: the console read the stop word only with a frame in hand, so a
// damaged sector that kept every frame from completing left the movie
// waiting out its time-out; a stop word set meanwhile ends the wait and the
// movie at once (DamagedMovieTest).
frame_wait wait_for_frame(module_instance* m, const fn_frame& f) {
  for (uint32_t i = 0; i < kFramePolls; ++i) {
    if (Boot_movie_frame_ready(m, f.local(kLocalPayload), f.local(kLocalFrame)) != 0)
      return frame_wait::ready;
    if (load_u32(m, kMovieStop) != 0) return frame_wait::stopped;
    boot_import_busy_poll(m);
  }
  return frame_wait::timed_out;
}

// No frame arrived: the drive is reset and the frame loop drops the request.
void movie_timed_out(module_instance* m) {
  store_u8(m, kCdError, load_u8(m, kCdError) | kErrorTimeOut);
  boot_import_CdReadyCallback(m, 0);
  boot_import_CdReset(m, kCdResetMode);
  store_u8(m, kCdMode, kCdModeTimedOut);
  store_u32(m, kMovieState, kMovieSetup);
}

// Not a whole frame: a damaged sector ends the movie as its last frame
// does; no frame in time is an error, which makes the frame loop drop the
// request.
void movie_without_frame(module_instance* m, frame_wait wait) {
  if (wait == frame_wait::stopped) {
    store_u32(m, kMovieState, kMovieEnding);
    return;
  }
  movie_timed_out(m);
}

// The decoded slot is free for the CD again; the next one is decoded next.
void release_decoded_slot(module_instance* m) {
  uint32_t slot = load_u32(m, kDecodeSlot);
  store_u8(m, kRingFull + slot, 0);
  store_u32(m, kDecodeSlot, (slot + 1) & kRingSlotMask);
}

}  // namespace

void cd_command(module_instance* m, uint32_t command, uint32_t param) {
  while (boot_import_CdSync(m, kCdSyncNoWait, kCdResult) == 0) {
  }
  while (boot_import_CdControlB(m, command, param, kCdResult) == 0) {
  }
}

// The movie request's routine, one step per frame loop: set up, bring the
// drive into the movie mode, start reading, then decode a frame per call
// until the last frame, a skip button or an error; then stop the drive and
// drop the request.
uint32_t Boot_movie_play(module_instance* m) {
  fn_frame f(m, kPlayerFrameBytes);
  guest_rec request{m, load_u32(m, kQueueRead)};
  uint32_t state = load_u32(m, kMovieState);

  if (state == kMovieSetup) {
    if (load_u8(m, kCdReady) == 0) Boot_cd_stop(m);
    uint32_t rect = f.local(kLocalRect);
    set_rect(m, rect, 0, 0, kMovieClearW, kMovieClearH);
    boot_import_clear_image(m, rect, 0, 0, 0);
    boot_import_DrawSync(m, kDrawSyncWait);
    for (uint32_t k = 0; k < kStrips; ++k) {
      int32_t x = kStripW * int32_t(k);
      set_rect(m, kStripRects + kRectBytes * k, x, 0, kStripW, kStripH);
      set_rect(m, kStripRects + kStripRectsStride + kRectBytes * k, x, kSecondBufferY, kStripW,
               kStripH);
    }
    state = kMovieDriveMode;
    store_u32(m, kMovieState, state);
  }

  if (state == kMovieDriveMode) {
    if (load_u8(m, kCdReady) == 0) return 0;
    store_u32(m, kWaitCount, 0);
    uint32_t mode = load_u8(m, kCdMode);
    if (mode != kCdModeMovie) {
      if ((mode & kCdModeSpeedBit) == 0) store_u32(m, kWaitCount, kWaitModeChange);
      store_u8(m, kCdMode, kCdModeMovie);
      cd_command(m, kCdlSetmode, kCdMode);
    }
    state = kMovieStart;
    store_u32(m, kMovieState, state);
  }

  if (state == kMovieStart) {
    uint32_t wait = load_u32(m, kWaitCount);
    if (wait != 0) {
      store_u32(m, kWaitCount, wait - 1);
      return 0;
    }
    store_u32(m, kWaitCount, kWaitMovieStart);
    boot_import_mdec_reset(m, kMdecModeMovie);
    store_u8(m, kCdStatus, kCdStatusReading);
    clear_bytes(m, kRingFull, kRingFlags);
    store_u8(m, kCdStartMark, kCdStartMarkValue);
    store_u8(m, kCdError, 0);
    store_u8(m, kCdReady, 0);
    store_u32(m, kSkipping, 0);
    store_u32(m, kMovieStop, 0);
    store_u32(m, kFrameIndex, 0);
    store_u32(m, kFillSlot, 0);
    store_u32(m, kFillAddress, kRing);
    uint32_t position = f.local(kLocalPosition);
    uint32_t movie = kMovieTable + kMovieEntryBytes * request.get(kReqA);
    boot_import_CdIntToPos(m, load_u32(m, movie), position);
    store_u32(m, kLastFrame, request.get(kReqB));
    boot_import_CdReadyCallback(m, kAddrCdReadyCallback);
    uint32_t filter = f.local(kLocalFilter);
    store_u8(m, filter, kFilterFile);
    store_u8(m, filter + 1, kFilterChannel);
    cd_command(m, kCdlSetfilter, filter);
    cd_command(m, kCdlSetloc, position);
    cd_command(m, kCdlReadS, 0);
    store_u8(m, kCdReadPhase, kCdReadPhaseMovie);
    store_u32(m, kMovieDisplay, 1);
    store_u32(m, kDecodeSlot, 0);
    store_u8(m, kFramePeriod, kPeriodMovie);
    for (uint32_t v = 0; v < kVolumeFull; ++v) Boot_cd_volume(m, v);

    if (frame_wait wait = wait_for_frame(m, f); wait != frame_wait::ready) {
      movie_without_frame(m, wait);
      return 0;
    }
    boot_import_mdec_vlc(m, load_u32(m, f.local(kLocalPayload)), kRunLevel);
    release_decoded_slot(m);
    state = kMoviePlaying;
    store_u32(m, kMovieState, state);
  }

  if (state == kMoviePlaying) {
    if (frame_wait wait = wait_for_frame(m, f); wait != frame_wait::ready) {
      movie_without_frame(m, wait);
      return 0;
    }
    uint32_t frame = load_u32(m, f.local(kLocalFrame));
    uint32_t pressed = guest_rec{m, kPad1}.get(kPadPressed);
    // The frame is still shown when the movie ends with it.
    if ((pressed & request.get(kReqC)) != 0 ||
        guest_rec{m, frame}.get(kFrameNumber) == load_u32(m, kLastFrame) ||
        load_u32(m, kMovieStop) != 0 || load_u8(m, kCdError) != 0)
      store_u32(m, kMovieState, kMovieEnding);

    // Decode the frame whose data is ready; its 20 strips arrive through
    // Movie_dct_out_callback before the decoder's output call returns.
    uint32_t index = load_u32(m, kFrameIndex);
    store_u32(m, kDecodeBusy, 1);
    boot_import_mdec_reset(m, kMdecModeMovie);
    boot_import_mdec_out_callback(m, kAddrDctOutCallback);
    store_u32(m, kStripCount, 0);
    uint32_t strip = kFrameBuffers + kFrameBufferBytes * index;
    store_u32(m, kStripAddress, strip);
    boot_import_mdec_in(m, kRunLevel + kRunLevelBytes * index, kMdecInMode);
    boot_import_mdec_out(m, strip, kStripWords);

    // Meanwhile the new frame's data goes into the other run-level buffer.
    index ^= 1;
    store_u32(m, kFrameIndex, index);
    boot_import_mdec_vlc(m, load_u32(m, f.local(kLocalPayload)),
                         kRunLevel + kRunLevelBytes * index);
    release_decoded_slot(m);
    return 0;
  }

  if (state == kMovieEnding) {
    boot_import_mdec_out_callback(m, 0);
    Boot_cd_stop(m);
    store_u32(m, kMovieState, kMovieDone);
    return 0;
  }

  if (state == kMovieDone) {
    store_u32(m, kMovieDisplay, 0);
    Boot_request_pop(m);
    store_u8(m, kFramePeriod, kPeriodSplash);
  }
  return 0;
}

// 1 when the slot to decode holds a whole frame: its address and that of
// its payload (behind the frame's sector headers) go to the two words.
uint32_t Boot_movie_frame_ready(module_instance* m, uint32_t payload_out, uint32_t frame_out) {
  fn_frame f(m);
  uint32_t slot = load_u32(m, kDecodeSlot);
  if (load_u8(m, kRingFull + slot) == 0) return 0;
  uint32_t frame = kRing + kRingSlotBytes * slot;
  store_u32(m, frame_out, frame);
  store_u32(m, payload_out, frame + kSectorHeaderBytes * guest_rec{m, frame}.get(kSectorCount));
  return 1;
}

// One strip of the frame is decoded: the next strip is started, or after
// the 20th the frame is done.
uint32_t Movie_dct_out_callback(module_instance* m) {
  fn_frame f(m);
  uint32_t strips = load_u32(m, kStripCount) + 1;
  store_u32(m, kStripCount, strips);
  uint32_t strip = load_u32(m, kStripAddress) + kStripBytes;
  store_u32(m, kStripAddress, strip);
  if (strips >= kStrips) {
    store_u32(m, kDecodeBusy, 0);
    boot_import_mdec_out_callback(m, 0);
  } else {
    boot_import_mdec_out(m, strip, kStripWords);
  }
  return 0;
}

// A movie sector has arrived: its header goes to the frame's header area
// and its payload behind the headers, at the places its number in the frame
// gives; the last sector of a frame fills the slot. A sector arriving while
// its slot is still full makes the rest of that frame be skipped.
// MENDED: the console took the sector's number and count from the disc
// unchecked, so a sector of another kind (a damaged dump) was stored far
// outside the movie ring (here: outside guest memory, an abnormal end). A
// sector whose header or payload would not lie inside its frame's slot is
// skipped with a line, and the stop word ends the movie as its last frame
// does (test ASectorOutsideItsSlotIsSkippedAndEndsTheMovie).
uint32_t Boot_cd_ready_callback(module_instance* m, uint32_t status, uint32_t result) {
  fn_frame f(m);
  store_u32(m, kWaitCount, kWaitAfterSector);
  if (status != kCdDataReady) {
    store_u8(m, kCdStatus, kCdStatusError);
    store_u8(m, kCdError, load_u8(m, kCdError) | kErrorReadyStatus);
    boot_import_CdReadyCallback(m, 0);
    return 0;
  }
  boot_import_CdGetSector(m, kSectorBuffer, kSectorWords);
  guest_rec header{m, kSectorBuffer};
  uint32_t n = header.get(kSectorNumber);
  uint32_t count = header.get(kSectorCount);
  if (load_u32(m, kSkipping) != 0) {
    if (n != 0) return 0;
    store_u32(m, kSkipping, 0);
  }
  uint32_t slot = load_u32(m, kFillSlot);
  if (load_u8(m, kRingFull + slot) != 0) {
    store_u32(m, kSkipping, 1);
    return 0;
  }
  if (!sector_fits_slot(n, count)) {
    port_log_limited(kBadSectorKey, kBadSectorLines,
                     "boot: movie sector %u of %u lies outside its frame; skipped, the movie ends",
                     n, count);
    store_u32(m, kMovieStop, 1);
    return 0;
  }
  uint32_t frame = load_u32(m, kFillAddress);
  copy_words(m, frame + kSectorHeaderBytes * n, kSectorBuffer, kSectorHeaderBytes);
  copy_words(m, frame + kSectorHeaderBytes * count + kSectorPayloadBytes * n, kSectorPayload,
             kSectorPayloadBytes);
  if (n + 1 == count) {
    store_u8(m, kRingFull + slot, 1);
    slot = (slot + 1) & kRingSlotMask;
    store_u32(m, kFillSlot, slot);
    store_u32(m, kFillAddress, kRing + kRingSlotBytes * slot);
  }
  return 0;
}

// A CD command has finished: ready for the next one, or an error.
uint32_t Boot_cd_sync_callback(module_instance* m, uint32_t status, uint32_t result) {
  fn_frame f(m);
  boot_import_CdSyncCallback(m, 0);
  if (status == kCdSyncComplete) {
    store_u8(m, kCdReady, 1);
    store_u8(m, kCdStatus, kCdStatusIdle);
  } else {
    store_u8(m, kCdStatus, kCdStatusError);
    store_u8(m, kCdError, load_u8(m, kCdError) | kErrorCommand);
  }
  return 0;
}

// Fades the CD audio out and pauses the drive; its completion comes to the
// CdSync callback.
uint32_t Boot_cd_stop(module_instance* m) {
  fn_frame f(m);
  for (uint32_t v = kVolumeFull; v >= 1; --v) Boot_cd_volume(m, v);
  store_u8(m, kCdError, 0);
  boot_import_CdReadyCallback(m, 0);
  boot_import_CdSyncCallback(m, kAddrCdSyncCallback);
  while (boot_import_CdSync(m, kCdSyncNoWait, kCdResult) == 0) {
  }
  while (boot_import_CdControl(m, kCdlPause, 0, kCdResult) == 0) {
  }
  return 0;
}

// CD audio volume: left to left and right to right at v, no cross mix.
uint32_t Boot_cd_volume(module_instance* m, uint32_t volume) {
  fn_frame f(m, 4);
  uint32_t atv = f.local(0);
  store_u8(m, atv + 0, volume);
  store_u8(m, atv + 1, 0);
  store_u8(m, atv + 2, volume);
  store_u8(m, atv + 3, 0);
  boot_import_CdMix(m, atv);
  return 0;
}

}  // namespace boot

using namespace boot;

PORT_GAME_FILE(movie,
    PORT_FN(kAddrMoviePlay, Boot_movie_play),
    PORT_FN(kAddrDctOutCallback, Movie_dct_out_callback),
    PORT_FN(kAddrCdSyncCallback, Boot_cd_sync_callback),
    PORT_FN(kAddrCdReadyCallback, Boot_cd_ready_callback))
