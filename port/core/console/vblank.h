// The game-paced vertical-blank clock.
#pragma once

#include <cstdint>

void vblank_clock_start(void (*callback)());
void vblank_clock_stop();
void vblank_clock_reset();
uint32_t vblank_count();
// Sets the interrupts-masked flag and returns its previous value.
int vblank_mask_interrupts();
void vblank_restore_interrupts(int masked);
int vblank_deliver();
int32_t vblank_wait(uint32_t target);
void vblank_cd_wait();
void vblank_idle();
void vblank_busy_poll();

// One check of the watchdog (what its thread does after every period):
// after five checks in a row without a new blank it delivers one itself.
void vblank_watchdog_check();
// True on the watchdog's own thread.
bool vblank_on_watchdog_thread();

// Work of other devices done inside every delivered blank, and the
// recorder's drain before a wait. Each subsystem installs its entries when
// it starts; an empty entry is skipped.
struct vblank_services {
  int (*pads_started)() = nullptr;         // nonzero once StartPAD ran; empty: started
  void (*pad_poll_vblank)() = nullptr;     // pad replies for this blank
  void (*cd_vblank_tick)() = nullptr;      // CD engine: head, sectors, CD audio
  void (*audio_mix_vblank)() = nullptr;    // one blank of sound: 735 stereo frames
  void (*wav_drain)() = nullptr;           // --wav recorder: write waiting frames
  void (*display_enable_clear)() = nullptr;  // display off (clock reset)
  void (*frame_count_reset)() = nullptr;     // the frame end's counter (clock reset)
};
vblank_services& vblank_device_services();

// The clock's time: a monotonic clock and the sleeps. Empty entries are the
// real ones; tests install fakes so that nothing sleeps for real.
struct vblank_timing {
  int64_t (*now_ns)() = nullptr;                 // monotonic nanoseconds
  void (*sleep_ns)(int64_t ns) = nullptr;        // pacing and retry sleeps
  void (*watchdog_sleep_ns)(int64_t ns) = nullptr;  // the watchdog's period
};
void vblank_set_timing(const vblank_timing& timing);

// Test support: the clock back to its state at process start (stopped,
// unmasked, no pacing base, no services, real time).
void vblank_reset_for_tests();

// Read-only views for waits that must not spin when no blank can come (the
// CD library's CdSync): interrupts masked now, this thread inside a
// delivery's own work, the clock started.
bool vblank_interrupts_masked();
bool vblank_in_delivery();
bool vblank_started();
