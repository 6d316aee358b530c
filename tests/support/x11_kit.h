// Shared by the X11 tests: a private Xvfb server, the built program spawned
// on it, xdotool over the display, the window closed as a window manager
// does, and the screen's pixels grabbed with ffmpeg.
#pragma once

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace x11_kit {

using namespace std::chrono_literals;

// Spawns a program with the given arguments and environment, its output
// into a file; -1 when it cannot start.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& output) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An Xvfb server of our own, on the display it picks; ended by its id.
class xvfb_server {
 public:
  explicit xvfb_server(const char* screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server resets when its last client leaves,
    // and a client connecting during the reset is refused; the probe below
    // and every xdotool call are such last clients.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                          "-screen", "0", screen, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
      char buf[16];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
    close(fds[0]);
    if (line.find('\n') != std::string::npos) display_ = ":" + line.substr(0, line.find('\n'));
    // The number comes before the server takes clients on a loaded
    // machine: wait until a client can open the display.
    if (!display_.empty() && !accepts_clients()) display_.clear();
  }
  ~xvfb_server() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  const std::string& display() const { return display_; }

 private:
  bool accepts_clients() const {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return true;  // nothing to ask with; let the test find out
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool ok = false;
    for (int tries = 0; open && close_display && !ok && tries < 150; ++tries) {
      if (Display* d = open(display_.c_str())) {
        close_display(d);
        ok = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    dlclose(x11);
    return ok;
  }

  pid_t pid_ = -1;
  std::string display_;
};

// Runs a shell command on the display and returns its first output line.
inline std::string on_display(const std::string& display, const std::string& command) {
  const std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  FILE* p = popen(full.c_str(), "r");
  if (!p) return "";
  char line[256] = {};
  const bool got = fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  std::string s = got ? line : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The id of the first window with that name, waiting up to `limit`.
inline std::string wait_for_window(const std::string& display, const std::string& name,
                            std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const std::string id = on_display(display, "xdotool search --name '" + name + "'");
    if (!id.empty()) return id;
    std::this_thread::sleep_for(200ms);
  }
  return "";
}

inline bool wait_for_file(const std::string& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// Keys pressed in a window: the pointer over it and the focus given to it
// (the server has no window manager), then each key tapped: press, a short
// hold and release in one xdotool command. A poll counts a key pressed since
// the last one even when it is up again, so a slow frame loses no tap, and
// the hold stays well under the 400 ms after which the start menu repeats a
// held d-pad key, however long xdotool takes to start.
inline void keys(const std::string& display, const std::string& window,
          std::initializer_list<const char*> names) {
  on_display(display, "xdotool mousemove --window " + window + " 40 40");
  on_display(display, "xdotool windowfocus " + window);
  std::this_thread::sleep_for(200ms);
  for (const char* name : names) {
    on_display(display, std::string("xdotool keydown ") + name + " sleep 0.02 keyup " + name);
    std::this_thread::sleep_for(300ms);
  }
}

// Asks the window to close, as a window manager's close button does: the
// WM_DELETE_WINDOW message. Xlib comes from the system at run time.
inline bool close_window(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  using error_handler = int (*)(Display*, XErrorEvent*);
  auto set_handler = reinterpret_cast<error_handler (*)(error_handler)>(dlsym(x11, "XSetErrorHandler"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
  bool sent = false;
  if (open && atom && send && flush && close_display && set_handler && sync) {
    if (Display* d = open(display.c_str())) {
      // A window that is gone is an answer, not a reason for Xlib to end
      // the test program (and leave its children running).
      static bool failed;
      failed = false;
      error_handler previous = set_handler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
      });
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = window;
      e.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(atom(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      sent = send(d, window, False, NoEventMask, &e) != 0;
      sync(d, False);
      sent = sent && !failed;
      close_display(d);
      set_handler(previous);
    }
  }
  dlclose(x11);
  return sent;
}

// A spawned program that is killed when the test leaves without having
// ended it (so that no child outlives the test and holds its output open).
class child_guard {
 public:
  explicit child_guard(pid_t pid) : pid_(pid) {}
  ~child_guard() {
    if (pid_ <= 0) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  child_guard(const child_guard&) = delete;
  child_guard& operator=(const child_guard&) = delete;
  // The program was waited for elsewhere.
  void release() { pid_ = -1; }

 private:
  pid_t pid_;
};

inline int wait_exit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(100ms);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return -1;
}

// A window's place and size on the screen (xdotool's shell form).
struct geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
inline geometry window_geometry(const std::string& display, const std::string& window) {
  geometry g;
  const std::string full =
      "DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window + " 2>/dev/null";
  FILE* p = popen(full.c_str(), "r");
  if (!p) return g;
  char line[128];
  while (fgets(line, sizeof line, p)) {
    sscanf(line, "X=%d", &g.x);
    sscanf(line, "Y=%d", &g.y);
    sscanf(line, "WIDTH=%d", &g.width);
    sscanf(line, "HEIGHT=%d", &g.height);
  }
  pclose(p);
  return g;
}

// The screen's pixels under `g` as rows of RGB bytes; empty when the grab
// fails.
inline std::vector<uint8_t> grab_rgb(const std::string& display, const geometry& g,
                                     const std::string& scratch) {
  const std::string cmd = "ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size " +
                          std::to_string(g.width) + "x" + std::to_string(g.height) + " -i " +
                          display + "+" + std::to_string(g.x) + "," + std::to_string(g.y) +
                          " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + scratch + " </dev/null";
  if (system(cmd.c_str()) != 0) return {};
  FILE* f = fopen(scratch.c_str(), "rb");
  if (!f) return {};
  std::vector<uint8_t> out(size_t(g.width) * size_t(g.height) * 3);
  const size_t got = fread(out.data(), 1, out.size(), f);
  fclose(f);
  if (got != out.size()) out.clear();
  return out;
}

}  // namespace x11_kit
