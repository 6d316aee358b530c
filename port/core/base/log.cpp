#include "port/core/base/log.h"
#include "port/core/base/compat.h"
#include "port/core/base/planned_stop.h"
#include "port/core/base/stderr_last_line.h"
#include "port/core/base/run_options.h"
#include "port/core/base/platform/stderr_tee.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace port {
namespace {

run_options g_options;
stop_services g_stop_services;

struct limited_key {
  const char* key;
  int count;
};
constexpr int kMaxLimitedKeys = 256;
limited_key g_keys[kMaxLimitedKeys];
int g_key_count = 0;
std::mutex g_key_mutex;

std::atomic<bool> g_stopping{false};
std::atomic<std::thread::id> g_stopping_thread{};

// The last line of standard error and the one being written.
std::mutex g_line_mutex;
std::string g_pending_line;
std::string g_last_line;

void watch_stderr(const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(g_line_mutex);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      g_pending_line += data[i];
      continue;
    }
    if (!g_pending_line.empty()) g_last_line.swap(g_pending_line);
    g_pending_line.clear();
  }
}

void (*g_fatal_box)(const char*) = nullptr;
std::atomic<bool> g_fatal_box_shown{false};

void default_exit(int status) { _exit(status); }
void (*g_exit_fn)(int) = default_exit;

[[noreturn]] void finish(int status) {
  // A picker the player still has open ends with the program.
  compat_child_groups_end();
  g_exit_fn(status);
  // A replaced exit function must not return; if it does, end anyway.
  _exit(status);
}

void vlog(const char* format, va_list ap) {
  char line[2048];
  vsnprintf(line, sizeof line, format, ap);
  fprintf(stderr, "port: %s\n", line);
}

}  // namespace

run_options& options() { return g_options; }
stop_services& stop_steps() { return g_stop_services; }
void set_exit_function(void (*fn)(int)) { g_exit_fn = fn ? fn : default_exit; }

void stderr_keep_last_line() { platform::stderr_tee_install(watch_stderr); }

std::string stderr_last_line() {
  std::lock_guard<std::mutex> lock(g_line_mutex);
  return g_last_line;
}

void set_fatal_box(void (*show)(const char* reason)) { g_fatal_box = show; }

void show_fatal_box(const char* reason) {
  void (*show)(const char*) = g_fatal_box;
  // One box: a fault while the box is up (or a second stop) ends without.
  if (!show || g_fatal_box_shown.exchange(true)) return;
  show(reason);
}

namespace {

[[noreturn]] void uncaught_exception() {
  const char* what = "not a standard exception";
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    what = "no exception";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  fprintf(stderr, "port: uncaught exception: %s\n", what);
  abnormal_end();
}

}  // namespace

void end_uncaught_exceptions_as_faults() { std::set_terminate(uncaught_exception); }

void abnormal_end() {
  fflush(nullptr);
  show_fatal_box(stderr_last_line().c_str());
  fflush(nullptr);
  compat_child_groups_end();
  abort();
}

// Test support: forget the stop and the rate-limit table between cases.
void log_reset_for_tests() {
  std::lock_guard<std::mutex> lock(g_key_mutex);
  g_key_count = 0;
  g_stopping = false;
  g_stopping_thread = std::thread::id{};
  g_fatal_box_shown = false;
  g_fatal_box = nullptr;
  std::lock_guard<std::mutex> lines(g_line_mutex);
  g_pending_line.clear();
  g_last_line.clear();
}

}  // namespace port

void port_log(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  port::vlog(format, ap);
  va_end(ap);
}

void port_log_limited(const char* key, int limit, const char* format, ...) {
  using namespace port;
  int count;
  {
    std::lock_guard<std::mutex> lock(g_key_mutex);
    int i = 0;
    while (i < g_key_count && g_keys[i].key != key) ++i;
    if (i == g_key_count) {
      if (g_key_count == kMaxLimitedKeys) return;
      g_keys[g_key_count++] = {key, 0};
    }
    count = g_keys[i].count++;
  }
  if (count < limit) {
    va_list ap;
    va_start(ap, format);
    vlog(format, ap);
    va_end(ap);
  } else if (count == limit) {
    fprintf(stderr, "port: (%s: further messages suppressed)\n", key);
  }
}

namespace port {
namespace {

constexpr char kSignalReason[] = "stopped by signal";

[[noreturn]] void stop(int status, const char* reason, bool box) {
  bool expected = false;
  if (!g_stopping.compare_exchange_strong(expected, true)) {
    // Already stopping. On the reporting thread (a stop from inside the
    // report) end at once; another thread waits for the report to finish the
    // process, so the report is never cut short by a second stop.
    if (g_stopping_thread.load() != std::this_thread::get_id()) {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    fflush(nullptr);
    finish(status);
  }
  g_stopping_thread = std::this_thread::get_id();
  // The event loop ends the run it was asked to end by SIGINT or SIGTERM as
  // if the window had closed (status 0); the report says what happened.
  if (status == 0 && compat_stop_signal_asked()) reason = kSignalReason;
  const stop_services& s = g_stop_services;
  if (s.clock_stop) s.clock_stop();

  stop_display d;
  if (s.display) s.display(&d);
  fprintf(stderr,
          "port: stopping (%s) after %u frames, %u vblanks; display %dx%d at (%d,%d)%s; "
          "GPU: %u commands, %u polygons, %u rects, %u lines, %u fills, %u unknown\n",
          reason, s.frames ? s.frames() : 0u, s.vblanks ? s.vblanks() : 0u, d.width, d.height,
          d.x, d.y, d.masked ? " (masked)" : "", d.commands, d.polygons, d.rects, d.lines,
          d.fills, d.unknown);
  if (s.wav_close) s.wav_close();
  const char* dump = g_options.dump_path;
  if (dump && s.vram_write_ppm && s.vram_write_ppm(dump) == 0)
    fprintf(stderr, "port: wrote VRAM to %s\n", dump);
  // The window library may only be called from the game thread; a stop on
  // another thread (the clock's watchdog) leaves the window to the process end.
  const bool game_thread = !(s.off_game_thread && s.off_game_thread());
  if (box && status != 0 && game_thread) show_fatal_box(reason);
  if (s.video_shutdown && game_thread) s.video_shutdown();
  fflush(nullptr);
  finish(status);
}

}  // namespace
}  // namespace port

void port_stop(int status, const char* reason) { port::stop(status, reason, true); }

void port_stop_without_box(int status, const char* reason) { port::stop(status, reason, false); }
