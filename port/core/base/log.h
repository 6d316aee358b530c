// Host logging and the one way a run ends from inside the game.
#pragma once

// Game code includes this header through game.h: it keeps to the C++
// library's smallest headers, so that every game file compiles fast.
#include <cstdint>

namespace port {

// What the stop report needs from subsystems that own the numbers and the
// devices. Each subsystem installs its entries when it starts; an entry left
// empty is skipped (a counter reads 0).
struct stop_display {
  int width = 0, height = 0, x = 0, y = 0;
  bool masked = false;
  uint32_t commands = 0, polygons = 0, rects = 0, lines = 0, fills = 0, unknown = 0;
};
struct stop_services {
  void (*clock_stop)() = nullptr;
  uint32_t (*frames)() = nullptr;
  uint32_t (*vblanks)() = nullptr;
  void (*display)(stop_display* out) = nullptr;
  void (*wav_close)() = nullptr;
  int (*vram_write_ppm)(const char* path) = nullptr;  // 0 on success
  void (*video_shutdown)() = nullptr;
  // True on a thread that must not call into the window library (the
  // clock's watchdog); video_shutdown is skipped there.
  bool (*off_game_thread)() = nullptr;
};
stop_services& stop_steps();

// Exit of the process after the report; tests replace it to observe a stop
// without ending the test program.
void set_exit_function(void (*fn)(int status));

// ---- why a run ended, told to the player ------------------------------------

// Standard error's last line, kept for the fatal box: stderr_last_line.h.

// The box that shows a fatal reason to the player: installed once the
// window is open, removed when it closes. Null (the default, and every
// headless run) leaves the reason on standard error only.
void set_fatal_box(void (*show)(const char* reason));
// Shows the reason in the box, when there is one (once per process).
void show_fatal_box(const char* reason);

// Ends the process abnormally after showing the last line written to
// standard error (the fault's own message) in the fatal box.
[[noreturn]] void abnormal_end();
// From here on an exception that nobody catches (memory exhausted) ends the
// process as a fault does: "port: uncaught exception: %s" with its text,
// then abnormal_end.
void end_uncaught_exceptions_as_faults();

}  // namespace port

// "port: " + text + newline on standard error.
void port_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Like port_log, counted per key pointer (identity, not text). The first
// `limit` messages of a key print, the next one is replaced by a suppression
// notice, later ones are dropped. At most 256 keys are tracked; messages of
// further keys are dropped.
void port_log_limited(const char* key, int limit, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Prints the stop report, finishes recordings and the VRAM dump, shows the
// reason of a failing stop (status other than 0) in the fatal box, closes
// the window and ends the process with the status. Never returns.
[[noreturn]] void port_stop(int status, const char* reason);

namespace port {
// Test support: forgets the stop and the rate-limit keys.
void log_reset_for_tests();
}  // namespace port
