// The game-paced vertical-blank clock.
#pragma once

#include <cstdint>

void vblank_clock_start(void (*callback)());
// Also ends the watchdog thread and waits for it, except on the watchdog
// itself or inside a delivery (then the next start, stop or reset waits).
void vblank_clock_stop();
// The stop of the stop report, right before the process ends: as
// vblank_clock_stop, but it never waits for the watchdog (whose own blank
// may be waiting for the report).
void vblank_clock_stop_at_exit();
void vblank_clock_reset();
uint32_t vblank_count();
// Sets the interrupts-masked flag and returns its previous value. Outside a
// delivery it is the game's flag, and masking waits for a delivery that
// another thread has in flight. Inside a delivery (a blank's guest handler)
// it is that delivery's own flag; the game's stays as the game set it.
int vblank_mask_interrupts();
void vblank_restore_interrupts(int masked);
// Opens delivery to this thread's own waits while the watchdog stays held
// off, and returns the masked flag for vblank_close_to_waits. For a call
// out of an interpreted run (which masks): blanks the call waits for run
// their guest handlers in nested runs of this thread, while a watchdog
// blank would run its handler on another thread in the stack area of the
// run that is waiting for the call. Inside a delivery it changes nothing.
int vblank_open_to_waits();
void vblank_close_to_waits(int masked);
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

// The clock's time: a monotonic clock, the sleeps and the watchdog's
// period. Empty entries are the real ones; tests install fakes so that
// nothing sleeps for real, and a period of their own. The watchdog waits out
// its period in real time; a stop wakes it at once.
struct vblank_timing {
  int64_t (*now_ns)() = nullptr;                 // monotonic nanoseconds
  void (*sleep_ns)(int64_t ns) = nullptr;        // pacing and retry sleeps
  int64_t watchdog_period_ns = 0;                // 0: one second
};
void vblank_set_timing(const vblank_timing& timing);

// Test support: the clock back to its state at process start (stopped,
// unmasked, no pacing base, no services, real time).
void vblank_reset_for_tests();
// Test support: watchdog threads started and not yet finished.
int vblank_watchdogs_alive_for_tests();

// Read-only views for waits that must not spin when no blank can come (the
// CD library's CdSync): interrupts masked now, this thread inside a
// delivery's own work, the clock started.
bool vblank_interrupts_masked();
bool vblank_in_delivery();
bool vblank_started();
