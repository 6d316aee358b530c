/*
 * Drives the file dialog against shell scripts that stand in for zenity and kdialog, and checks
 * what reaches the callback and what reaches the picker's command line. The fixture writes a
 * script into a temporary folder, each test points PATH at it, and the callback stores its answer
 * in an outcome that the test waits on. The script saves its arguments before it runs its body, so
 * they can be read once the callback has come. Later tests cover ending a picker that is still
 * open, by a call or by the program's own end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/core/base/compat.h"
#include "port/core/base/log.h"
#include "port/frontend/file_dialog.h"
#include "tests/support/test_kit.h"

namespace file_dialog_test {

namespace fs = std::filesystem;

namespace {

const file_dialog_filter kDiscFilter[] = {{"Bolto Skyrift disc", "cue;bin"}};

// What the callback got.
struct outcome {
  std::mutex lock;
  std::condition_variable changed;
  // The condition the wait tests, so a callback that comes before the wait starts is not missed.
  bool called = false;
  // Tells a failed picker (null list) from a cancelled one (a list with no entries); both leave
  // files empty.
  bool null_list = false;
  std::vector<std::string> files;
  std::thread::id thread;
};

// Runs on the dialog's thread. It copies the paths into strings, so the test does not depend on
// the list outliving the callback.
void record(void* userdata, const char* const* filelist, int /*filter*/) {
  auto* o = static_cast<outcome*>(userdata);
  std::lock_guard<std::mutex> g(o->lock);
  o->called = true;
  o->null_list = filelist == nullptr;
  for (const char* const* p = filelist; p && *p; ++p) o->files.push_back(*p);
  o->thread = std::this_thread::get_id();
  // Notified with the lock still held: the waiter cannot return, and its outcome on the stack
  // cannot go away, before this call is made.
  o->changed.notify_all();
}

// False means no callback came within 30 seconds; tests assert on it before they read the other
// fields.
bool wait_for(outcome* o) {
  std::unique_lock<std::mutex> g(o->lock);
  return o->changed.wait_for(g, std::chrono::seconds(30), [&] { return o->called; });
}

// Fake pickers in a folder of their own, put first on PATH (or alone).
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    fs::create_directories(bin());
    fs::create_directories(dir_.file("empty"));
  }
  void TearDown() override {
    // A failed assertion can leave a picker open, so it is ended here, before PATH is restored and
    // dir_ is destroyed.
    file_dialog_end(30000);
    setenv("PATH", saved_path_.c_str(), 1);
  }
  std::string bin() const { return dir_.file("bin"); }
  std::string args_file() const { return dir_.file("args"); }
  // A picker script that records its arguments (NUL-separated) and then runs
  // `body`.
  void picker(const std::string& name, const std::string& body) const {
    std::string path = bin() + "/" + name;
    // NUL separates the arguments because one of them, zenity's separator, holds a newline. The
    // file is written anew at each run, so it shows only the last picker's arguments.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                        << args_file() << "'\n"
                        << body << "\n";
    chmod(path.c_str(), 0755);
  }
  std::vector<std::string> args() const {
    std::string all = port_test::read_file(args_file());
    std::vector<std::string> out;
    size_t start = 0;
    // Each NUL closes one argument, so "a\0b\0" gives a and b, an empty argument is kept, and text
    // after the last NUL is dropped.
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
      out.push_back(all.substr(start, end - start));
    return out;
  }
  // The null after the outcome is the parent window, and the 1 is the number of filters in
  // kDiscFilter.
  void show(outcome* o, const char* default_location = nullptr, bool many = true,
            const char* title = nullptr) {
    file_dialog_show_open(record, o, nullptr, title, kDiscFilter, 1, default_location, many);
  }

  port_test::temp_dir dir_;
  std::string saved_path_;
};

// Prints three paths, one a line, with a space, double quotes and an apostrophe among them, so
// splitting or unquoting on anything but newlines would show.
const char kListing[] = "printf '%s\\n' '/discs/a b/x \"q\".cue' \"/discs/it's.bin\" '/discs/t2.bin'";

TEST_F(FileDialogTest, ZenityListsThePickedFiles) {
  picker("zenity", kListing);
  // The fake folder comes first, so its zenity is found before an installed one.
  setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
  outcome o;
  show(&o);
  ASSERT_TRUE(wait_for(&o));
  EXPECT_FALSE(o.null_list);
  EXPECT_EQ(o.files, (std::vector<std::string>{"/discs/a b/x \"q\".cue", "/discs/it's.bin",
                                               "/discs/t2.bin"}));
  EXPECT_NE(o.thread, std::this_thread::get_id());
  EXPECT_EQ(args(), (std::vector<std::string>{"--file-selection", "--multiple", "--separator=\n",
                                              "--file-filter=Bolto Skyrift disc | *.cue *.bin"}));
}

TEST_F(FileDialogTest, ArgumentsAreNeverCommandText) {
  picker("zenity", "printf '%s\\n' '/one.cue'");
  setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
  const std::string start = dir_.file("a folder; touch 'pwned' $(touch pwned2)");
  outcome o;
  // Picking a single file drops both --multiple and --separator from the arguments expected below.
  show(&o, start.c_str(), false);
  ASSERT_TRUE(wait_for(&o));
  EXPECT_EQ(o.files, std::vector<std::string>{"/one.cue"});
  EXPECT_EQ(args(), (std::vector<std::string>{"--file-selection", "--filename=" + start,
                                              "--file-filter=Bolto Skyrift disc | *.cue *.bin"}));
  // The names are relative, so a shell that ran the folder's text would have left these files in
  // the working directory.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(FileDialogTest, HowThePickerEndsDecidesTheAnswer) {
  // Exit status 1, or 0 without output, gives an empty list. Status 5 gives null even though a
  // path was printed first, and so does death by a signal.
  struct {
    const char* name;
    std::string body;
    bool null_list;
    size_t files;
  } cases[] = {
      {"cancel", "exit 1", false, 0},
      {"nothing picked", "exit 0", false, 0},
      {"picker error", "printf '/x.cue\\n'; exit 5", true, 0},
      {"killed", "kill -9 $$", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    picker("zenity", c.body);
    setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
    // A new outcome for each case: called stays true once set, and a reused one would end the wait
    // at once.
    outcome o;
    show(&o);
    ASSERT_TRUE(wait_for(&o));
    EXPECT_EQ(o.null_list, c.null_list);
    EXPECT_EQ(o.files.size(), c.files);
  }
}

TEST_F(FileDialogTest, KdialogStandsInWhenZenityIsMissing) {
  picker("kdialog", kListing);
  // Only the fake folder is on PATH, so an installed zenity cannot be chosen. The script still
  // runs, since its interpreter is named by its full path.
  setenv("PATH", bin().c_str(), 1);
  outcome o;
  show(&o);
  ASSERT_TRUE(wait_for(&o));
  EXPECT_EQ(o.files.size(), 3u);
  EXPECT_EQ(args(), (std::vector<std::string>{"--getopenfilename", "--multiple",
                                              "--separate-output", ".",
                                              "*.cue *.bin|Bolto Skyrift disc"}));
}

// The title goes to either picker as the window's title, as one argument
// whatever it holds.
TEST_F(FileDialogTest, TheTitleNamesThePickersWindow) {
  const char kTitle[] = "Pick the .cue AND the .bin files; of \"Bolto\" $(x) in one go";
  struct {
    const char* picker;  // the only one on PATH
    std::vector<std::string> args;
  } cases[] = {
      {"zenity",
       {"--file-selection", std::string("--title=") + kTitle, "--multiple", "--separator=\n",
        "--file-filter=Bolto Skyrift disc | *.cue *.bin"}},
      {"kdialog",
       {"--title", kTitle, "--getopenfilename", "--multiple", "--separate-output", ".",
        "*.cue *.bin|Bolto Skyrift disc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picker);
    // Removes the previous case's script; otherwise zenity would still be there when kdialog's
    // turn comes.
    fs::remove_all(bin());
    fs::create_directories(bin());
    picker(c.picker, kListing);
    setenv("PATH", bin().c_str(), 1);
    outcome o;
    show(&o, nullptr, true, kTitle);
    ASSERT_TRUE(wait_for(&o));
    EXPECT_EQ(o.files.size(), 3u);
    EXPECT_EQ(args(), c.args);
  }
}

TEST_F(FileDialogTest, WithoutAnyPickerTheAnswerIsNull) {
  // The folder exists but holds no program. The callback must still come, with null.
  setenv("PATH", dir_.file("empty").c_str(), 1);
  outcome o;
  show(&o);
  ASSERT_TRUE(wait_for(&o));
  EXPECT_TRUE(o.null_list);
}

// A zombie counts as gone: it has been killed and only waits for its parent to collect it.
bool process_gone(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  // The state letter follows the name in parentheses, and the name may itself hold a parenthesis,
  // so the last one is sought. In "4242 (sleep) Z" it is at index 11 and the state at 13.
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Ending a picker that has not answered ends it and everything it started,
// and returns only after its callback.
TEST_F(FileDialogTest, EndingAnOpenPickerEndsItsWholeGroup) {
  const std::string pid_file = dir_.file("sleeper");
  // The sleeper is a child of the script, so killing the script alone would leave it running. The
  // wait keeps the picker open without an answer.
  picker("zenity", "/bin/sleep 1000 & echo $! > '" + pid_file + "'\nwait");
  setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
  outcome o;
  show(&o);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The shell creates the file before echo fills it, so the test waits for content, not for the
  // file to exist.
  while (port_test::read_file(pid_file).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string pid = port_test::read_file(pid_file);
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty());
  file_dialog_end(30000);
  {
    // No wait_for here: the callback must already have run when file_dialog_end returns.
    std::lock_guard<std::mutex> g(o.lock);
    EXPECT_TRUE(o.called);
    EXPECT_TRUE(o.null_list);
  }
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!process_gone(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(process_gone(pid));

  // A new picker opens afresh afterwards; ending none is harmless.
  file_dialog_end(30000);
  picker("zenity", "printf '/again.cue\\n'");
  outcome again;
  show(&again);
  ASSERT_TRUE(wait_for(&again));
  EXPECT_EQ(again.files, std::vector<std::string>{"/again.cue"});
}

// A callback that does not return holds nobody for ever: ending its
// picker waits for it only as long as asked, says that it still runs, and
// says it is over once it has returned.
TEST_F(FileDialogTest, EndingAPickerWaitsForItsCallbackOnlySoLong) {
  picker("zenity", "printf '/stuck.cue\\n'");
  setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
  struct held {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false;
  } h;
  file_dialog_show_open(
      [](void* userdata, const char* const*, int) {
        auto* h = static_cast<held*>(userdata);
        std::unique_lock<std::mutex> g(h->lock);
        h->entered = true;
        h->changed.notify_all();
        // Waiting gives up the lock, which lets the test see entered and later set released.
        h->changed.wait(g, [&] { return h->released; });
      },
      &h, nullptr, nullptr, kDiscFilter, 1, nullptr, true);
  {
    std::unique_lock<std::mutex> g(h.lock);
    ASSERT_TRUE(h.changed.wait_for(g, std::chrono::seconds(30), [&] { return h.entered; }));
  }
  EXPECT_EQ(file_dialog_end(50), 0);
  {
    std::lock_guard<std::mutex> g(h.lock);
    h.released = true;
    h.changed.notify_all();
  }
  // The callback uses h, which lives on this stack, so the test must see it finished before
  // leaving the scope.
  EXPECT_EQ(file_dialog_end(30000), 1);
  EXPECT_EQ(file_dialog_end(0), 1);  // none is open
}

// The program's end ends a picker the player still has open, whichever way
// it ends: a stop signal (the picker's own process group keeps it out of
// the terminal's signals) or the stop report. The program under test is
// this test re-run in a process of its own; the picker's sleeper names
// itself in a file the environment names.
constexpr char kSleeperVariable[] = "BOLTO_FILE_DIALOG_TEST_SLEEPER";

struct program_end {
  const char* name;
  int signal;  // 0: the stop report, status 1
};

// GoogleTest finds this by its name and prints the case's name instead of the struct's bytes.
void PrintTo(const program_end& e, std::ostream* os) { *os << e.name; }

class PickerEndTest : public FileDialogTest, public testing::WithParamInterface<program_end> {};

TEST_P(PickerEndTest, TheProgramsEndEndsAnOpenPicker) {
  const program_end& e = GetParam();
  // The re-run process has a dir_ of its own but inherits this variable. Keeping the value already
  // set makes both processes use the parent's pid file.
  if (!getenv(kSleeperVariable)) setenv(kSleeperVariable, dir_.file("sleeper").c_str(), 1);
  const std::string pid_file = getenv(kSleeperVariable);
  picker("zenity", "/bin/sleep 1000 & echo $! > '" + pid_file + "'\nwait");
  setenv("PATH", (bin() + ":" + saved_path_).c_str(), 1);
  // The child waits for the sleeper's pid and then for its group to be listed, both under one 30
  // second deadline, before it raises the signal or calls port_stop.
  EXPECT_EXIT(
      {
        // The picker gets only its standard files: one left running holds
        // nothing the test waits on.
        for (int fd = 3; fd < 1024; ++fd)
          if (int flags = fcntl(fd, F_GETFD); flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        compat_stop_signals_install();
        outcome o;
        show(&o);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port_test::read_file(pid_file).empty() &&
               std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The sleeper may run before the picker's thread has listed its
        // group (a loaded machine): the end is asked for once it is listed.
        const pid_t group = getpgid(pid_t(std::stoi(port_test::read_file(pid_file))));
        while (!compat_child_group_listed(int(group)) && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (e.signal != 0) raise(e.signal);
        port::set_exit_function(nullptr);
        port_stop(1, "unbound game import");
      },
      [&](int status) {
        // A signal case must die by that very signal; an ordinary exit, whatever its status, does
        // not pass.
        return e.signal != 0 ? testing::KilledBySignal(e.signal)(status)
                             : testing::ExitedWithCode(1)(status);
      },
      "");
  // Left set, the variable would make the next case keep this case's path, because it is only set
  // when absent.
  unsetenv(kSleeperVariable);
  std::string pid = port_test::read_file(pid_file);
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!process_gone(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(process_gone(pid));
  // Keeps a failed case from leaving its sleeper behind for the rest of its 1000 seconds.
  if (!process_gone(pid)) kill(std::stoi(pid), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Ends, PickerEndTest,
                         testing::Values(program_end{"Sigterm", SIGTERM},
                                         program_end{"Sigint", SIGINT},
                                         program_end{"StopReport", 0}),
                         [](const testing::TestParamInfo<program_end>& info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores and must differ between cases.
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace file_dialog_test
