#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "port/core/base/compat.h"
#include "tests/support/test_kit.h"

namespace compat_test {

namespace {

TEST(Compat, EnvironmentKeepsAnExistingValueUnlessOverwriting) {
  const char* name = "BOLTO_COMPAT_TEST";
  ASSERT_EQ(compat_setenv(name, "one", 0), 0);
  EXPECT_STREQ(getenv(name), "one");
  EXPECT_EQ(compat_setenv(name, "two", 0), 0);
  EXPECT_STREQ(getenv(name), "one");
  EXPECT_EQ(compat_setenv(name, "two", 1), 0);
  EXPECT_STREQ(getenv(name), "two");
  EXPECT_EQ(compat_unsetenv(name), 0);
  EXPECT_EQ(getenv(name), nullptr);
}

TEST(Compat, AsprintfAllocatesTheFormattedText) {
  char* out = nullptr;
  EXPECT_EQ(compat_asprintf(&out, "%s-%04d", "card", 7), 9);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "card-0007");
  free(out);
}

TEST(Compat, PreadReadsAtAnOffsetAndFailsWhereThereIsNoSeeking) {
  port_test::temp_dir dir;
  const std::string path = dir.write("f.bin", std::string("0123456789"));
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buf[4] = {};
  EXPECT_EQ(compat_pread(fd, buf, 4, 6), 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(compat_pread(fd, buf, 4, 8), 2);   // short at the end
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);         // the position is not moved
  close(fd);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(compat_pread(fds[0], buf, 1, 0), -1);
  close(fds[0]);
  close(fds[1]);
}

// Ctrl+C and SIGTERM: they end the process at once unless the event loop
// has looked in the last second; then the loop's next look sees the stop,
// and the process still ends 3 s later if the loop does not end it, or at
// once at a second signal.
TEST(CompatDeathTest, StopSignalsEndTheRunAtAnyPoint) {
  struct row {
    const char* name;
    int signal;
    void (*run)(int signal);
    std::function<bool(int)> ends;
  };
  const row rows[] = {
      {"SIGTERM with no loop looking", SIGTERM,
       [](int sig) {
         compat_stop_signals_install();
         raise(sig);
         _exit(0);
       },
       testing::KilledBySignal(SIGTERM)},
      {"SIGINT with no loop looking", SIGINT,
       [](int sig) {
         compat_stop_signals_install();
         raise(sig);
         _exit(0);
       },
       testing::KilledBySignal(SIGINT)},
      {"SIGTERM while the loop looks: its next look ends the run", SIGTERM,
       [](int sig) {
         compat_stop_signals_install();
         if (compat_stop_signal_look()) _exit(3);
         raise(sig);
         _exit(compat_stop_signal_look() ? 4 : 5);
       },
       testing::ExitedWithCode(4)},
      {"a second SIGINT ends the process at once", SIGINT,
       [](int sig) {
         compat_stop_signals_install();
         compat_stop_signal_look();
         raise(sig);
         raise(sig);
         _exit(0);
       },
       testing::KilledBySignal(SIGINT)},
      {"a loop that does not end the run", SIGTERM,
       [](int sig) {
         compat_stop_signals_install();
         compat_stop_signal_look();
         raise(sig);
         for (int i = 0; i < 100; ++i) sleep(1);
         _exit(0);
       },
       testing::KilledBySignal(SIGALRM)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EXIT(r.run(r.signal), r.ends, "");
  }
}

// A child process group on the list gets SIGTERM when the program ends;
// one taken off the list does not.
TEST(CompatTest, ListedChildGroupsAreEndedWithTheProgram) {
  auto start_group = [] {
    pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      for (;;) pause();
    }
    setpgid(pid, pid);
    return pid;
  };
  const pid_t ended = start_group(), kept = start_group();
  ASSERT_GT(ended, 0);
  ASSERT_GT(kept, 0);
  compat_child_group_add(ended);
  compat_child_group_add(kept);
  compat_child_group_remove(kept);
  compat_child_groups_end();
  int status = 0;
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(waitpid(kept, &status, WNOHANG), 0) << "still running";
  kill(kept, SIGKILL);
  waitpid(kept, &status, 0);
  compat_child_group_remove(ended);
}

}  // namespace

}  // namespace compat_test
