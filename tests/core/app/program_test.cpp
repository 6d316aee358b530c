// The built program, run as a child process with its own home folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/test_kit.h"

extern char** environ;

namespace program_test {

namespace {

namespace fs = std::filesystem;

struct outcome {
  int status = -1;
  std::string err;
};

// How the program is started: the environment's folders and what its
// standard error is.
struct launch {
  // XDG_DATA_HOME: null for `home`/data; "unset" leaves it out.
  const char* data_home = nullptr;
  // Standard error is a pipe whose reading end is closed before the program
  // starts (a launcher that stopped listening).
  bool closed_stderr = false;
  // Neither X11 nor Wayland, and no video driver asked for by name.
  bool no_display = false;
};

// Runs the program with HOME (and by default XDG_DATA_HOME) inside `home`,
// and XDG_CONFIG_HOME pointing at a folder the program must leave alone.
// PATH names an empty folder: without a file picker or message-box helper
// the disc import gives up at once instead of showing desktop dialogs.
outcome run_program(const std::string& home, const std::vector<std::string>& args,
                    const launch& how = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (how.no_display && (!strncmp(*e, "SDL_VIDEODRIVER=", 16) || !strncmp(*e, "DISPLAY=", 8) ||
                           !strncmp(*e, "WAYLAND_DISPLAY=", 16)))
      continue;
    if (strncmp(*e, "HOME=", 5) && strncmp(*e, "XDG_DATA_HOME=", 14) &&
        strncmp(*e, "XDG_CONFIG_HOME=", 16) && strncmp(*e, "PATH=", 5))
      env.push_back(*e);
  }
  env.push_back("HOME=" + home);
  if (!how.data_home) {
    env.push_back("XDG_DATA_HOME=" + home + "/data");
  } else if (strcmp(how.data_home, "unset") != 0) {
    env.push_back(std::string("XDG_DATA_HOME=") + how.data_home);
  }
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  env.push_back("PATH=" + home + "/no-helpers");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Each run is told its kind first, so that the start-up menu (which the
  // built-in settings ask for) does not wait for a player.
  std::vector<std::string> argv_text = {PORT_PROGRAM, "--vanilla"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  outcome out;
  if (pipe(pipe_fds) != 0) return out;
  if (how.closed_stderr) {
    close(pipe_fds[0]);
    pipe_fds[0] = -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  if (pipe_fds[0] >= 0) posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child starts with SIGPIPE at its default action, whatever this
  // process does with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int spawned = posix_spawn(&pid, PORT_PROGRAM, &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned == 0) {
    char buf[4096];
    ssize_t n;
    while (pipe_fds[0] >= 0 && (n = read(pipe_fds[0], buf, sizeof buf)) > 0)
      out.err.append(buf, size_t(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  return out;
}

TEST(Program, ReadsItsCommandLineAndEndsWithTheRightStatus) {
  struct {
    std::vector<std::string> args;
    int status;
    const char* err;  // for status 2: the whole standard error
  } cases[] = {
      {{}, 1, nullptr},
      {{"--disc"}, 2, ""},
      {{"--bogus", "x"}, 2, "game64: unknown option --bogus\n"},
      {{"--bogus"}, 2, ""},
      {{"--vblanks", "100", "--vblanks", "200"}, 1, nullptr},
      {{"--vblanks", "abc"}, 1, nullptr},
      {{"--mods", "x", "--vanilla"}, 1, nullptr},
      {{"some/KAPU_VEX.EXE"}, 1, nullptr},
      {{"--headless", "--deterministic", "--window", "--skip-boot", "--trace-imports"}, 1, nullptr},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    port_test::temp_dir home;
    outcome o = run_program(home.path().string(), c.args);
    EXPECT_EQ(o.status, c.status);
    const std::string config =
        home.file("data/BoltoSkyriftRecomp/BoltoSkyriftRecomp/bolto-skyrift/config.ini");
    if (c.status == 2) {
      // The command line is read before the settings are loaded.
      EXPECT_EQ(o.err, c.err);
      EXPECT_FALSE(fs::exists(config));
    } else {
      // Start-up went past the command line and the settings: config.ini
      // lands in the preference folder, nothing in XDG_CONFIG_HOME.
      EXPECT_NE(o.err.find("port: wrote the default settings to "), std::string::npos) << o.err;
      EXPECT_TRUE(fs::exists(config));
      EXPECT_FALSE(fs::exists(home.file("config")));
    }
  }
}

TEST(Program, AClosedStandardErrorDoesNotEndTheRun) {
  // The first log line goes to a pipe nobody reads: the run goes on to its
  // usual end (status 1: this build has no window) instead of dying of the
  // broken pipe (128 + SIGPIPE).
  port_test::temp_dir home;
  outcome o = run_program(home.path().string(), {}, launch{nullptr, true});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(fs::exists(
      home.file("data/BoltoSkyriftRecomp/BoltoSkyriftRecomp/bolto-skyrift/config.ini")));
}

TEST(Program, APreferenceFolderThatCannotBeMadeIsReported) {
  struct row {
    const char* name;
    std::string data_home;  // relative to the home folder, "" for empty
    bool made;              // the preference folder can be made
    const char* config;     // where config.ini lands, below the home folder
  };
  const row rows[] = {
      // Settings then come from XDG_CONFIG_HOME, which is in the home folder.
      {"a file in the way", "plainfile", false, "config/bolto-skyrift/config.ini"},
      {"empty counts as unset", "", true,
       ".local/share/BoltoSkyriftRecomp/BoltoSkyriftRecomp/bolto-skyrift/config.ini"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    port_test::temp_dir home;
    home.write("plainfile", "x");
    std::string data_home = r.data_home.empty() ? "" : home.file(r.data_home);
    outcome o = run_program(home.path().string(), {}, launch{data_home.c_str(), false});
    EXPECT_EQ(o.status, 1);
    const std::string line = "port: no preference folder (";
    if (r.made) {
      EXPECT_EQ(o.err.find(line), std::string::npos) << o.err;
    } else {
      size_t at = o.err.find(line);
      ASSERT_NE(at, std::string::npos) << o.err;
      std::string shown = o.err.substr(at, o.err.find('\n', at) - at);
      EXPECT_NE(shown.find(data_home), std::string::npos) << shown;
      EXPECT_NE(shown.find("Not a directory"), std::string::npos) << shown;
    }
    EXPECT_TRUE(fs::exists(home.file(r.config))) << o.err;
  }
}

// What the player must know, said by the real start-up: no display, values
// config.ini cannot use, a --wav path that cannot be written (before the
// menu, the disc and the boot stage), no file picker program; paths without
// doubled separators.
TEST(Program, SaysWhatThePlayerMustKnow) {
  const std::string config = "data/BoltoSkyriftRecomp/BoltoSkyriftRecomp/bolto-skyrift/config.ini";
  struct {
    const char* what;
    std::vector<std::string> args;
    const char* config;  // written before the run; null: none (the defaults are written)
    launch how;
    std::vector<std::string> lines;   // whole lines, in this order ("@": the home folder)
    std::vector<std::string> absent;  // texts that must not appear
  } cases[] = {
      {"no display", {}, nullptr, launch{nullptr, false, true},
       {"game64: the window cannot be opened: no display: neither an X11 nor a Wayland display "
        "answers (DISPLAY unset, WAYLAND_DISPLAY unset)"},
       {"disc import:"}},
      {"unusable settings", {},
       "[video]\nscale = abc\nfullscreen = maybe\ndisplay = weird\n[audio]\nvolume = loud\n", {},
       {"port: config.ini: [video] display = weird is not fit, integer or fill; using Fit",
        "port: config.ini: [video] scale = abc is not a number; using 2",
        "port: config.ini: [video] fullscreen = maybe is not yes or no; using no",
        "port: config.ini: [audio] volume = loud is not a number; using 100"},
       {"wrote the default settings"}},
      {"a --wav path that cannot be written", {"--wav", "/no/such/folder/sound.wav"}, nullptr, {},
       {"port: wrote the default settings to @/" + config,
        "/no/such/folder/sound.wav: No such file or directory"},
       {"disc import:", "//"}},
      {"no file picker program", {}, nullptr, {},
       {"INFO: disc import: the file picker could not be used: neither zenity nor kdialog is "
        "installed",
        "INFO: disc import: nothing changed since the last attempt; giving up"},
       {"Redump", "gave up after"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port_test::temp_dir home;
    if (c.config) {
      fs::create_directories(fs::path(home.file(config)).parent_path());
      home.write(config, c.config);
    }
    outcome o = run_program(home.path().string(), c.args, c.how);
    if (c.how.no_display && o.status == 0) GTEST_SKIP() << "a screen without X11 or Wayland";
    EXPECT_EQ(o.status, 1) << o.err;
    size_t at = 0;
    for (std::string line : c.lines) {
      for (size_t p; (p = line.find('@')) != std::string::npos;)
        line.replace(p, 1, home.path().string());
      size_t found = o.err.find(line + "\n", at);
      EXPECT_NE(found, std::string::npos) << line << " in\n" << o.err;
      if (found != std::string::npos) at = found + line.size();
    }
    for (const std::string& text : c.absent)
      EXPECT_EQ(o.err.find(text), std::string::npos) << text << " in\n" << o.err;
  }
}

// The window and sound steps on SDL's drivers chosen through the
// environment: dummy drivers pass both; a video driver that cannot start
// ends the run; a sound device that cannot start leaves it silent.
TEST(Program, OpensTheWindowAndSoundOrSaysWhyNot) {
  port_test::temp_dir scratch;
  struct {
    const char* what;
    const char* video;
    const char* audio;
    std::vector<std::string> in_order;  // lines expected in this order
    std::vector<std::string> absent;
  } cases[] = {
      {"dummy drivers",
       "dummy",
       "dummy",
       {},
       {"SDL_", "window cannot be opened", "no audio device"}},
      {"no video driver",
       "nonesuch",
       "dummy",
       {"SDL_Init: ", "game64: the window cannot be opened: SDL_Init: "},
       {"no audio device"}},
      {"no audio driver",
       "dummy",
       "nonesuch",
       {"SDL audio: ", "port: no audio device: running silent\n"},
       {"window cannot be opened"}},
      {"a device that cannot open",
       "dummy",
       "disk",
       {"SDL audio device: ", "port: no audio device: running silent\n"},
       {"window cannot be opened"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("SDL_VIDEODRIVER", c.video, 1);
    setenv("SDL_AUDIODRIVER", c.audio, 1);
    // The disk driver writes into a folder, which cannot be opened as a file.
    setenv("SDL_DISKAUDIOFILE", scratch.path().c_str(), 1);
    port_test::temp_dir home;
    outcome o = run_program(home.path().string(), {"--skip-boot"});
    EXPECT_EQ(o.status, 1);
    size_t at = 0;
    for (const std::string& line : c.in_order) {
      size_t found = o.err.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << " in\n" << o.err;
      if (found != std::string::npos) at = found + line.size();
    }
    for (const std::string& text : c.absent)
      EXPECT_EQ(o.err.find(text), std::string::npos) << text << " in\n" << o.err;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");
}

// SIGTERM and Ctrl+C while the disc import waits for the player's pick
// (the picker is a stand-in that never answers): the program ends at once
// by the signal, instead of when the picker gives up minutes later.
TEST(Program, StopSignalsEndTheRunDuringTheDiscImport) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    port_test::temp_dir home;
    const std::string bin = home.file("bin"), picker_pid = home.file("picker.pid");
    fs::create_directories(bin);
    const std::string zenity =
        home.write("bin/zenity", "#!/bin/sh\necho $$ > '" + picker_pid + "'\nexec sleep 600\n");
    chmod(zenity.c_str(), 0755);
    std::vector<std::string> env = {"HOME=" + home.path().string(),
                                    "XDG_DATA_HOME=" + home.file("data"),
                                    "XDG_CONFIG_HOME=" + home.file("config"), "PATH=" + bin,
                                    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = PORT_PROGRAM, vanilla = "--vanilla";
    char* argv[] = {program.data(), vanilla.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, home.file("err.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, PORT_PROGRAM, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (port_test::read_file(picker_pid).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string picker = port_test::read_file(picker_pid);
    EXPECT_FALSE(picker.empty()) << port_test::read_file(home.file("err.log"));

    kill(pid, sig);
    int status = 0;
    pid_t ended = 0;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program went on after the signal";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    }
    if (!picker.empty()) {
      // Only a real process id: a 0 or -1 from a torn file would signal our
      // own group or every process we may signal.
      const pid_t picker_id = pid_t(atoi(picker.c_str()));
      if (picker_id > 1) {
        kill(-picker_id, SIGKILL);
        kill(picker_id, SIGKILL);
      }
    }
  }
}

}  // namespace

}  // namespace program_test
