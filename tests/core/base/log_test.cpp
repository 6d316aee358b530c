#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <new>
#include <string>

#include "port/core/base/compat.h"
#include "port/core/base/log.h"
#include "port/core/base/stderr_last_line.h"
#include "port/core/base/run_options.h"
#include "tests/support/test_kit.h"

namespace log_test {

using namespace port;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_reset_for_tests(); }
  void TearDown() override {
    log_reset_for_tests();
    stop_steps() = {};
    options() = {};
  }
};

TEST_F(LogTest, PortLogPrefixesAndEndsTheLine) {
  testing::internal::CaptureStderr();
  port_log("hello %d", 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: hello 7\n");
}

TEST_F(LogTest, LimitedPrintsThenSuppressesThenDrops) {
  static const char key[] = "VSync";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) port_log_limited(key, 3, "call %d", i);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: call 0\nport: call 1\nport: call 2\nport: (VSync: further messages "
            "suppressed)\n");
  static const char one[] = "one";
  testing::internal::CaptureStderr();
  port_log_limited(one, 1, "first");
  port_log_limited(one, 1, "second");
  port_log_limited(one, 1, "third");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: first\nport: (one: further messages suppressed)\n");
}

TEST_F(LogTest, KeysCountByIdentityAndOnly256AreKept) {
  static char a[] = "same";
  static char b[] = "same";
  testing::internal::CaptureStderr();
  port_log_limited(a, 2, "a");
  port_log_limited(b, 2, "b");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: a\nport: b\n");
  static char keys[256][8];
  for (int i = 0; i < 254; ++i) port_log_limited(keys[i], 100, "k");  // 256 keys in all
  static char extra[] = "extra";
  testing::internal::CaptureStderr();
  port_log_limited(extra, 100, "never printed");
  port_log_limited(keys[0], 100, "known key");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: known key\n");
}

// Stop services that record their calls.
std::string g_order;
void rec_clock_stop() { g_order += "clock,"; }
uint32_t rec_frames() { return 12; }
uint32_t rec_vblanks() { return 34; }
void rec_display(stop_display* d) {
  *d = {320, 240, 0, 256, true, 1, 2, 3, 4, 5, 6};
}
void rec_wav_close() { g_order += "wav,"; }
int rec_ppm_ok(const char* path) {
  g_order += std::string("ppm ") + path + ",";
  return 0;
}
int rec_ppm_fail(const char*) {
  g_order += "ppm failed,";
  return -1;
}
void rec_video() { g_order += "video,"; }

TEST_F(LogTest, StopPrintsTheReportInOrderAndExitsWithItsStatus) {
  g_order.clear();
  stop_steps() = {rec_clock_stop, rec_frames, rec_vblanks, rec_display,
                          rec_wav_close,  rec_ppm_ok, rec_video};
  options().dump_path = "out.ppm";
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, port_stop(1, "vblank limit reached"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: stopping (vblank limit reached) after 12 frames, 34 vblanks; display 320x240 "
            "at (0,256) (masked); GPU: 1 commands, 2 polygons, 3 rects, 4 lines, 5 fills, 6 "
            "unknown\nport: wrote VRAM to out.ppm\n");
  EXPECT_EQ(g_order, "clock,wav,ppm out.ppm,video,");

  // A second stop while stopping skips the report.
  g_order.clear();
  testing::internal::CaptureStderr();
  EXPECT_STOP(0, port_stop(0, "window closed"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_order, "");
}

TEST_F(LogTest, StopWithoutServicesAndAFailedDump) {
  stop_steps().vram_write_ppm = rec_ppm_fail;
  options().dump_path = "/nonexistent/x.ppm";
  g_order.clear();
  testing::internal::CaptureStderr();
  EXPECT_STOP(0, port_stop(0, "window closed"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: stopping (window closed) after 0 frames, 0 vblanks; display 0x0 at (0,0); "
            "GPU: 0 commands, 0 polygons, 0 rects, 0 lines, 0 fills, 0 unknown\n");
  EXPECT_EQ(g_order, "ppm failed,");
}

// The reason of a failing stop goes to the fatal box after the report and
// the recordings, before the window closes; a window closed by the player
// needs no box.
TEST_F(LogTest, AFailingStopShowsItsReasonBeforeTheWindowCloses) {
  g_order.clear();
  stop_steps() = {rec_clock_stop, rec_frames, rec_vblanks, rec_display, rec_wav_close,
                  rec_ppm_ok,     rec_video};
  auto box = [](const char* reason) { g_order += std::string("box ") + reason + ","; };
  set_fatal_box(box);
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, port_stop(1, "vblank limit reached"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_order, "clock,wav,box vblank limit reached,video,");

  log_reset_for_tests();
  set_fatal_box(box);
  g_order.clear();
  testing::internal::CaptureStderr();
  EXPECT_STOP(0, port_stop(0, "window closed"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_order, "clock,wav,video,");
}

// Standard error still gets every byte at once; the log keeps the last
// whole line for the fatal box.
TEST_F(LogTest, StandardErrorKeepsItsLastLine) {
  stderr_keep_last_line();
  testing::internal::CaptureStderr();
  fprintf(stderr, "first line\nsecond ");
  EXPECT_EQ(stderr_last_line(), "first line");
  fprintf(stderr, "part\n\n");
  EXPECT_EQ(stderr_last_line(), "second part");
  port_log("third");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first line\nsecond part\n\nport: third\n");
  EXPECT_EQ(stderr_last_line(), "port: third");
}

// An abnormal end (a trap, a refused guest address, an interpreter fault)
// shows the fault's own line in the box, then aborts.
TEST(LogDeathTest, AnAbnormalEndShowsTheLastLineInTheBox) {
  EXPECT_DEATH(
      {
        port::stderr_keep_last_line();
        port::set_fatal_box([](const char* reason) { fprintf(stderr, "box: %s\n", reason); });
        fprintf(stderr, "boot64_check: MIPS address 0x12345678 outside guest memory\n");
        port::abnormal_end();
      },
      "^boot64_check: MIPS address 0x12345678 outside guest memory\n"
      "box: boot64_check: MIPS address 0x12345678 outside guest memory\n$");
}

[[noreturn]] void throw_bad_alloc() { throw std::bad_alloc(); }
void call_without_exceptions(void (*fn)()) noexcept { fn(); }

// Memory exhausted: the exception nobody catches ends the run as a fault.
TEST(LogDeathTest, AnUncaughtExceptionEndsAsAFault) {
  EXPECT_DEATH(
      {
        port::stderr_keep_last_line();
        port::set_fatal_box([](const char* reason) { fprintf(stderr, "box: %s\n", reason); });
        port::end_uncaught_exceptions_as_faults();
        // Thrown where nothing catches it (the test would catch it here).
        call_without_exceptions(throw_bad_alloc);
      },
      "^port: uncaught exception: std::bad_alloc\nbox: port: uncaught exception: "
      "std::bad_alloc\n$");
}

// SIGINT or SIGTERM while the event loop looks makes the loop end the run
// as it does for a closed window; the report says it was a signal. A
// failing stop keeps its own reason.
TEST(LogDeathTest, AStopAskedForBySignalSaysSo) {
  struct row {
    const char* name;
    int signal;
    int status;
    const char* reason;
    const char* line;
  };
  const row rows[] = {
      {"SIGTERM", SIGTERM, 0, "window closed", "port: stopping \\(stopped by signal\\) after 0 frames"},
      {"SIGINT", SIGINT, 0, "window closed", "port: stopping \\(stopped by signal\\) after 0 frames"},
      {"a failing stop meanwhile", SIGTERM, 1, "vblank limit reached",
       "port: stopping \\(vblank limit reached\\) after 0 frames"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EXIT(
        {
          port::set_exit_function(nullptr);
          compat_stop_signals_install();
          compat_stop_signal_look();
          raise(r.signal);
          port_stop(r.status, r.reason);
        },
        testing::ExitedWithCode(r.status), r.line);
  }
  // Without a signal the window's close is what the line says.
  EXPECT_EXIT(
      {
        port::set_exit_function(nullptr);
        compat_stop_signals_install();
        compat_stop_signal_look();
        port_stop(0, "window closed");
      },
      testing::ExitedWithCode(0), "port: stopping \\(window closed\\) after 0 frames");
}

TEST(LogDeathTest, StopEndsTheProcessWithItsStatus) {
  EXPECT_EXIT(
      {
        port::set_exit_function(nullptr);
        port_stop(3, "unbound game import");
      },
      testing::ExitedWithCode(3), "port: stopping \\(unbound game import\\) after 0 frames");
}

}  // namespace

}  // namespace log_test
