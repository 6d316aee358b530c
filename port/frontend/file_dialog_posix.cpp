// The open-file dialog on desktops without a dialog of the windowing
// library's own: the desktop's picker program (zenity, else kdialog) runs as
// a child process, started without a shell (titles, filters and paths are
// plain arguments), in a process group of its own so that ending it ends
// everything it started; a program that ends (a stop signal included) ends
// that group. Its standard output lists the picked paths, one a line.
#include "port/frontend/file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "port/core/base/compat.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr auto kTermGrace = std::chrono::seconds(2);
constexpr int kPickerCancelled = 1;  // both pickers' exit status for "Cancel"

struct dialog_state {
  std::mutex lock;
  std::condition_variable changed;
  bool running = false;  // a dialog thread is between start and its callback's return
  bool abort = false;    // file_dialog_end asked the running dialog to end
  pid_t pid = 0;         // the picker process while it may still run
};

dialog_state& state() {
  static dialog_state* s = new dialog_state;  // lives past every static destructor
  return *s;
}

struct request {
  file_dialog_callback callback;
  void* userdata;
  std::vector<std::string> names, patterns;  // owned copies of the filters' texts
  std::string title;
  bool has_title = false;
  std::string default_location;
  bool has_default = false;
  bool allow_many = false;
};

// "cue;bin" -> {"*.cue", "*.bin"}; "*" stays "*".
std::vector<std::string> globs_of(const std::string& pattern) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= pattern.size()) {
    size_t end = pattern.find(';', start);
    if (end == std::string::npos) end = pattern.size();
    std::string ext = pattern.substr(start, end - start);
    if (!ext.empty()) out.push_back(ext == "*" ? "*" : "*." + ext);
    start = end + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? sep : "") + parts[i];
  return s;
}

std::vector<std::string> zenity_args(const request& r) {
  std::vector<std::string> a = {"zenity", "--file-selection"};
  if (r.has_title) a.push_back("--title=" + r.title);
  if (r.allow_many) {
    a.push_back("--multiple");
    a.push_back("--separator=\n");
  }
  if (r.has_default) a.push_back("--filename=" + r.default_location);
  for (size_t i = 0; i < r.names.size(); ++i)
    a.push_back("--file-filter=" + r.names[i] + " | " + joined(globs_of(r.patterns[i]), " "));
  return a;
}

std::vector<std::string> kdialog_args(const request& r) {
  std::vector<std::string> a = {"kdialog"};
  if (r.has_title) {
    a.push_back("--title");
    a.push_back(r.title);
  }
  a.push_back("--getopenfilename");
  if (r.allow_many) {
    a.push_back("--multiple");
    a.push_back("--separate-output");
  }
  a.push_back(r.has_default ? r.default_location : ".");
  std::vector<std::string> lines;
  for (size_t i = 0; i < r.names.size(); ++i)
    lines.push_back(joined(globs_of(r.patterns[i]), " ") + "|" + r.names[i]);
  if (!lines.empty()) a.push_back(joined(lines, "\n"));
  return a;
}

// Starts one picker with its output into `out_fd`. The process id, or -1
// with errno set (ENOENT when the program is not installed).
pid_t spawn_picker(const std::vector<std::string>& args, int out_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return pid;
}

// The picked paths, one a line; empty lines are dropped.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void finish(request* r, const std::vector<std::string>* picked) {
  std::vector<const char*> list;
  if (picked) {
    for (const std::string& p : *picked) list.push_back(p.c_str());
    list.push_back(nullptr);
  }
  r->callback(r->userdata, picked ? list.data() : nullptr, -1);
  dialog_state& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.running = false;
  s.abort = false;
  s.changed.notify_all();
}

void run_dialog(request* r) {
  dialog_state& s = state();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SDL_SetError("no pipe to the picker (%s)", strerror(errno));
    finish(r, nullptr);
    delete r;
    return;
  }
  pid_t pid = -1;
  int spawn_error = 0;
  const char* tried = "zenity";
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.abort) {
      pid = spawn_picker(zenity_args(*r), fds[1]);
      if (pid < 0 && errno == ENOENT) {
        tried = "kdialog";
        pid = spawn_picker(kdialog_args(*r), fds[1]);
      }
      spawn_error = pid < 0 ? errno : 0;
      if (pid > 0) {
        s.pid = pid;
        // Its own process group keeps it out of the terminal's signals: the
        // program ends it when it ends.
        compat_child_group_add(int(pid));
      }
    }
  }
  close(fds[1]);
  if (pid <= 0) {
    close(fds[0]);
    if (spawn_error == ENOENT)
      SDL_SetError("neither zenity nor kdialog is installed");
    else if (spawn_error != 0)
      SDL_SetError("%s cannot be started (%s)", tried, strerror(spawn_error));
    else
      SDL_SetError("the picker was ended before it opened");
    finish(r, nullptr);
    delete r;
    return;
  }
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  close(fds[0]);
  // Wait without reaping first, so that the id cannot be reused while
  // file_dialog_end may still signal it.
  siginfo_t info{};
  while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  bool aborted;
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.pid = 0;
    compat_child_group_remove(int(pid));
    aborted = s.abort;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (aborted || !WIFEXITED(status) ||
      (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kPickerCancelled)) {
    SDL_SetError("the picker ended without an answer");
    finish(r, nullptr);
  } else {
    std::vector<std::string> picked;
    if (WEXITSTATUS(status) == 0) picked = lines_of(out);
    finish(r, &picked);
  }
  delete r;
}

}  // namespace

void file_dialog_show_open(file_dialog_callback callback, void* userdata, void* /*window*/,
                           const char* title, const file_dialog_filter* filters, int nfilters,
                           const char* default_location, bool allow_many) {
  auto* r = new request;
  r->callback = callback;
  r->userdata = userdata;
  r->has_title = title != nullptr;
  if (title) r->title = title;
  for (int i = 0; i < nfilters; ++i) {
    r->names.push_back(filters[i].name ? filters[i].name : "");
    r->patterns.push_back(filters[i].pattern ? filters[i].pattern : "*");
  }
  r->has_default = default_location != nullptr;
  if (default_location) r->default_location = default_location;
  r->allow_many = allow_many;

  dialog_state& s = state();
  {
    std::unique_lock<std::mutex> g(s.lock);
    s.changed.wait(g, [&] { return !s.running; });
    s.running = true;
    s.abort = false;
  }
  std::thread(run_dialog, r).detach();
}

int file_dialog_end(uint32_t wait_ms) {
  dialog_state& s = state();
  std::unique_lock<std::mutex> g(s.lock);
  if (!s.running) return 1;
  s.abort = true;
  if (s.pid > 0) kill(-s.pid, SIGTERM);
  if (s.changed.wait_for(g, kTermGrace, [&] { return !s.running; })) return 1;
  if (s.pid > 0) kill(-s.pid, SIGKILL);
  // MENDED: this waited for the callback for ever, so a callback that never
  // returned held the program after the picker had timed out.
  return s.changed.wait_for(g, std::chrono::milliseconds(wait_ms), [&] { return !s.running; })
             ? 1
             : 0;
}
