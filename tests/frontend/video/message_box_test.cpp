// The desktop's box runs in a process the window library forks; that
// process ends with the program instead of staying on the desktop.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "port/core/console/vblank.h"
#include "port/frontend/message_box.h"
#include "tests/support/clock_fixture.h"

namespace message_box_test {

namespace {

// The pipe from the box's process to the test, named in the environment:
// the program under test is this test re-run in a process of its own.
constexpr char kPipeVariable[] = "BOLTO_MESSAGE_BOX_TEST_PIPE";

struct box_pipe {
  int read_end = -1, write_end = -1;
};

box_pipe shared_pipe() {
  box_pipe p;
  if (const char* named = getenv(kPipeVariable)) {
    sscanf(named, "%d %d", &p.read_end, &p.write_end);
    return p;
  }
  int fds[2];
  if (pipe(fds) != 0) return p;
  p = {fds[0], fds[1]};
  setenv(kPipeVariable, (std::to_string(p.read_end) + " " + std::to_string(p.write_end)).c_str(),
         1);
  return p;
}

// How the program ends: 0 it exits, else by that signal.
class MessageBoxDeathTest : public testing::TestWithParam<int> {};

// A box asked for once (the tests' dummy video driver refuses it), then a
// process forked as the library forks its box's: it reports its id and
// waits. The program then ends.
TEST_P(MessageBoxDeathTest, AProcessForkedForABoxEndsWithTheProgram) {
  const int signal_number = GetParam();
  const box_pipe p = shared_pipe();
  ASSERT_GE(p.read_end, 0);
  EXPECT_EXIT(
      {
        SDL_MessageBoxData box{};
        box.title = "title";
        box.message = "message";
        int button = -1;
        message_box_desktop(&box, &button);
        if (fork() == 0) {
          // Only the pipe stays open, so that a process left running holds
          // nothing the test waits on.
          for (int fd = 0; fd < 1024; ++fd)
            if (fd != p.write_end) close(fd);
          const int32_t self = int32_t(getpid());
          if (write(p.write_end, &self, sizeof self) != sizeof self) _exit(3);
          for (;;) pause();
        }
        // The box's process has reported before the program ends.
        int32_t id = 0;
        if (read(p.read_end, &id, sizeof id) != sizeof id) _exit(4);
        if (write(p.write_end, &id, sizeof id) != sizeof id) _exit(5);
        if (signal_number != 0) raise(signal_number);
        _exit(0);
      },
      [&](int status) {
        return signal_number != 0 ? testing::KilledBySignal(signal_number)(status)
                                  : testing::ExitedWithCode(0)(status);
      },
      "");
  unsetenv(kPipeVariable);
  close(p.write_end);
  int32_t id = 0;
  ASSERT_EQ(read(p.read_end, &id, sizeof id), ssize_t(sizeof id));
  // The write end is held by the box's process alone now: it closes when
  // that process ends.
  pollfd polled{p.read_end, POLLIN, 0};
  char byte;
  const bool ended = poll(&polled, 1, 20000) == 1 && read(p.read_end, &byte, 1) == 0;
  EXPECT_TRUE(ended);
  if (!ended) kill(pid_t(id), SIGKILL);
  close(p.read_end);
}

INSTANTIATE_TEST_SUITE_P(Ends, MessageBoxDeathTest, testing::Values(0, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Exit" : "Sigterm");
                         });

// The fatal box ends the run: the clock is stopped before the box waits for
// OK, so that its watchdog neither delivers blanks nor says the run is not
// reproducible while the player reads the box.
class FatalBoxClockTest : public clock_test::ClockTest {};

bool g_clock_running_while_up = true;
std::string g_fatal_text;

void no_blank_work() {}

TEST_F(FatalBoxClockTest, TheClockStopsBeforeTheBoxWaits) {
  vblank_clock_start(no_blank_work);
  ASSERT_TRUE(vblank_started());
  message_box_seam().show = [](const SDL_MessageBoxData* data, int* button) {
    g_clock_running_while_up = vblank_started();
    g_fatal_text = data->message;
    *button = 0;
    return 0;
  };
  message_box_fatal("game64: trap 6 (invalid call by address) at guest 0x80100000");
  message_box_seam().show = message_box_desktop;
  EXPECT_FALSE(g_clock_running_while_up);
  EXPECT_EQ(g_fatal_text, "game64: trap 6 (invalid call by address) at guest 0x80100000");
}

}  // namespace

}  // namespace message_box_test
