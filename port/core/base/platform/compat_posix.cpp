// The compat calls on POSIX systems: straight forwards.
#include "port/core/base/compat.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include <atomic>

int compat_setenv(const char* name, const char* value, int overwrite) {
  return setenv(name, value, overwrite);
}

int compat_unsetenv(const char* name) { return unsetenv(name); }

int compat_asprintf(char** out, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vasprintf(out, format, ap);
  va_end(ap);
  // vasprintf leaves *out undefined on failure.
  if (n < 0) *out = nullptr;
  return n;
}

int64_t compat_pread(int fd, void* buffer, size_t size, int64_t offset) {
  return pread(fd, buffer, size, off_t(offset));
}

void compat_ignore_write_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// A loop that looked this recently is taken to be looking.
constexpr int64_t kLookingNs = kNsPerSecond;
// Time the loop has to end the run before the process ends anyway.
constexpr unsigned kStopGraceSeconds = 3;

int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

std::atomic<int64_t> g_last_look_ns{0};
std::atomic<bool> g_looked{false};
std::atomic<bool> g_stop_asked{false};
static_assert(std::atomic<int64_t>::is_always_lock_free, "read from a signal handler");

constexpr int kChildGroups = 4;
std::atomic<int> g_child_groups[kChildGroups];
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void on_stop_signal(int sig) {
  bool looking = g_looked.load() && monotonic_ns() - g_last_look_ns.load() < kLookingNs;
  if (looking && !g_stop_asked.exchange(true)) {
    // SIGALRM's default action ends the process if the loop does not.
    alarm(kStopGraceSeconds);
    return;
  }
  // The process ends here: nothing it started may stay behind on the desktop.
  compat_child_groups_end();
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_alarm(int sig) {
  compat_child_groups_end();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void compat_stop_signals_install() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction alarm_action {};
  alarm_action.sa_handler = on_alarm;
  sigemptyset(&alarm_action.sa_mask);
  sigaction(SIGALRM, &alarm_action, nullptr);
}

bool compat_stop_signal_look() {
  g_last_look_ns.store(monotonic_ns());
  g_looked.store(true);
  return g_stop_asked.load();
}

bool compat_stop_signal_asked() { return g_stop_asked.load(); }

void compat_child_group_add(int group) {
  if (group <= 0) return;
  for (std::atomic<int>& slot : g_child_groups) {
    int empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void compat_child_group_remove(int group) {
  if (group <= 0) return;
  for (std::atomic<int>& slot : g_child_groups) {
    int listed = group;
    slot.compare_exchange_strong(listed, 0);
  }
}

bool compat_child_group_listed(int group) {
  if (group <= 0) return false;
  for (const std::atomic<int>& slot : g_child_groups)
    if (slot.load() == group) return true;
  return false;
}

void compat_child_groups_end() {
  for (std::atomic<int>& slot : g_child_groups) {
    const int group = slot.load();
    if (group > 0) kill(-group, SIGTERM);
  }
}
