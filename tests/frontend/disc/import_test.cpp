#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "port/frontend/disc_file.h"
#include "port/frontend/disc_folder.h"
#include "port/frontend/disc_import.h"
#include "port/frontend/exes.h"
#include "port/frontend/message_box.h"
#include "port/devices/pads.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/startup_menu.h"
#include "port/frontend/video.h"
#include "tests/frontend/disc/disc_fixture.h"

namespace import_test {

using namespace disc_test;
namespace fs = std::filesystem;

namespace {

const char kCue[] = "Bolto Skyrift (USA).cue";
const char kTrack1[] = "Bolto Skyrift (USA) (Track 1).bin";
const char kTrack2[] = "Bolto Skyrift (USA) (Track 2).bin";
const char kOpening[] =
    "disc import: opening the file picker — pick the .cue AND the .bin files of Bolto Skyrift "
    "(USA) in one go";
const char kTextCancelled[] =
    "No files were picked. The game needs your Bolto Skyrift (USA) disc — pick the .cue file and "
    "both .bin files together.";
const char kTextUnverified[] =
    "That disc could not be verified as Bolto Skyrift (USA). Pick the .cue file AND both .bin "
    "files from the USA disc.";
const char kTextIncomplete[] =
    "That wasn't the full disc. Pick the .cue file AND both .bin files of Bolto Skyrift (USA) "
    "together — the big one (Track 1) and the smaller one (Track 2).";
const char kTextPickerCrashed[] =
    "The file picker could not be used: the picker crashed. Install zenity or kdialog, or start "
    "the game with --disc and the folder or the .cue file of your Bolto Skyrift (USA) disc.";
constexpr int kBoxFails = -100;  // a scripted box answer: the box cannot be shown
constexpr int kBoxClosed = -1;

// ---- a fake picker on a thread of its own, a fake box, sleep and pump -----------

struct pick {
  // stuck: a picker that has not answered when it is ended; its callback
  // comes only once the test lets it (`unstick`).
  enum kind { files, cancel, error, never, stuck } what = cancel;
  std::vector<std::string> paths;
  int answer_after = 0;  // the import's polls the player browses before answering
};

// The drive the picked files are read from, on the import's clock (its
// 100 ms polls): each read of a block takes `polls_per_read` polls; the
// read numbered `stall_at` (from 0) hangs until the drive is let go. Ending
// the picker lets the drive go when `answers_when_ended` (it answered
// within the end's wait); otherwise the test does (`let_drive_go`).
struct drive {
  int polls_per_read = 0;
  int stall_at = -1;
  bool answers_when_ended = true;
  bool let_go = false;
  int reads = 0;
  bool waiting = false;  // a read waits for the clock or the drive
  int until = 0;         // the poll it waits for (INT_MAX: the drive)
};

struct box_seen {
  uint32_t flags;
  bool no_parent;
  std::string title, text;
  std::vector<std::string> buttons;
  std::vector<int> ids;
  std::vector<uint32_t> button_flags;
};

struct fakes {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<pick> picks;  // one per attempt; past the end: cancel
  std::vector<int> box_answers;  // past the end: Try again
  std::vector<box_seen> boxes;
  std::thread picker;
  bool answered = false;     // the current picker's callback has returned
  bool released = false;     // end_dialog told a silent picker to answer
  bool unstuck = false;      // the test let a stuck picker's callback go on
  pick current;
  int shown = 0, ended = 0, overlaps = 0, sleeps = 0, pumps = 0, bad_sleeps = 0;
  std::vector<std::string> filters;
  std::vector<std::string> titles;  // of every picker shown
  bool one_filter_many_files_no_parent = true;
  std::function<void()> on_box;  // what the player does while a box is up
  std::vector<int> lost_at;      // pumps (from 1) after which the window's picture was lost
  std::vector<std::string> calls;  // pumps, redraws, the picker's end and boxes, in order
  drive reader;
} g;

// A read of a picked file from the fake drive: it waits on the import's
// polls, so the copy takes the time it says on any machine.
int64_t fake_read(int fd, void* buffer, size_t size) {
  {
    std::unique_lock<std::mutex> l(g.lock);
    drive& d = g.reader;
    const bool stall = d.reads == d.stall_at;
    ++d.reads;
    if (stall || d.polls_per_read > 0) {
      d.until = stall ? INT_MAX : g.sleeps + d.polls_per_read;
      d.waiting = true;
      g.changed.notify_all();
      g.changed.wait(l, [&] { return d.let_go || g.sleeps >= d.until; });
      d.waiting = false;
    }
  }
  return disc_file_read(fd, buffer, size);
}

void fake_show(file_dialog_callback cb, void* userdata, void* window, const char* title,
               const file_dialog_filter* filters, int nfilters, const char* default_location,
               bool allow_many) {
  std::lock_guard<std::mutex> l(g.lock);
  g.titles.push_back(title ? title : "(none)");
  // A stuck pick that has since finished was ended; any other was not.
  if (g.picker.joinable() && g.current.what == pick::stuck && g.answered) g.picker.join();
  if (g.picker.joinable()) ++g.overlaps;  // the last one was never ended
  if (window || default_location || !allow_many || nfilters != 1)
    g.one_filter_many_files_no_parent = false;
  for (int i = 0; i < nfilters; ++i)
    g.filters.push_back(std::string(filters[i].name) + "|" + filters[i].pattern);
  g.current = g.shown < int(g.picks.size()) ? g.picks[size_t(g.shown)] : pick{};
  ++g.shown;
  g.answered = false;
  pick p = g.current;
  g.picker = std::thread([cb, userdata, p] {
    if (p.answer_after > 0) {
      std::unique_lock<std::mutex> l(g.lock);
      g.changed.wait(l, [&] { return g.sleeps >= p.answer_after || g.released; });
    }
    if (p.what == pick::never) {
      std::unique_lock<std::mutex> l(g.lock);
      g.changed.wait(l, [] { return g.released; });
    }
    if (p.what == pick::stuck) {
      std::unique_lock<std::mutex> l(g.lock);
      g.changed.wait(l, [] { return g.unstuck; });
    }
    std::vector<const char*> list;
    for (const std::string& s : p.paths) list.push_back(s.c_str());
    list.push_back(nullptr);
    bool null_list = p.what == pick::error || p.what == pick::never;
    // A failing picker says why, as the dialog does, on its own thread.
    if (p.what == pick::error) SDL_SetError("the picker crashed");
    if (p.what == pick::never) SDL_SetError("the picker ended without an answer");
    cb(userdata, null_list ? nullptr : list.data(), -1);
    std::lock_guard<std::mutex> l(g.lock);
    g.answered = true;
    g.changed.notify_all();
  });
}

int fake_end() {
  {
    std::lock_guard<std::mutex> l(g.lock);
    g.calls.push_back("end picker");
    ++g.ended;
    // A stuck picker, or a read of a drive that does not answer, is left
    // to end on its own thread.
    if (g.current.what == pick::stuck && !g.unstuck) return 0;
    if (g.reader.waiting && !g.reader.answers_when_ended) return 0;
    g.released = true;
    g.reader.let_go = true;
    g.changed.notify_all();
  }
  if (g.picker.joinable()) g.picker.join();
  std::lock_guard<std::mutex> l(g.lock);
  g.released = false;
  return 1;
}

// Lets a stuck picker's callback return, and a drive that does not answer
// go on, and waits for the picker's thread.
void unstick() {
  {
    std::lock_guard<std::mutex> l(g.lock);
    g.unstuck = true;
    g.reader.let_go = true;
    g.changed.notify_all();
  }
  if (g.picker.joinable()) g.picker.join();
}

// One poll of the import's clock. Sleeping lets a picker that answers
// finish, or get as far as its next read of a slow drive; a silent one, or
// one whose player still browses, is not waited for.
void fake_sleep(uint32_t ms) {
  std::unique_lock<std::mutex> l(g.lock);
  ++g.sleeps;
  if (ms != 100) ++g.bad_sleeps;
  g.changed.notify_all();
  if (g.current.what != pick::never && g.current.what != pick::stuck &&
      g.sleeps >= g.current.answer_after)
    g.changed.wait_for(l, std::chrono::seconds(30), [] {
      return g.answered || (g.reader.waiting && g.reader.until > g.sleeps);
    });
}

int fake_pump() {
  std::lock_guard<std::mutex> l(g.lock);
  ++g.pumps;
  const bool lost = std::find(g.lost_at.begin(), g.lost_at.end(), g.pumps) != g.lost_at.end();
  g.calls.push_back(lost ? "pump, picture lost" : "pump");
  return lost ? 1 : 0;
}

void fake_redraw() {
  std::lock_guard<std::mutex> l(g.lock);
  g.calls.push_back("redraw");
}

int fake_box(const SDL_MessageBoxData* data, int* button) {
  if (g.on_box) g.on_box();
  std::lock_guard<std::mutex> l(g.lock);
  g.calls.push_back("box");
  box_seen b{data->flags, data->window == nullptr, data->title, data->message, {}, {}, {}};
  for (int i = 0; i < data->numbuttons; ++i) {
    b.buttons.push_back(data->buttons[i].text);
    b.ids.push_back(data->buttons[i].buttonid);
    b.button_flags.push_back(data->buttons[i].flags);
  }
  g.boxes.push_back(b);
  int answer = g.boxes.size() <= g.box_answers.size() ? g.box_answers[g.boxes.size() - 1] : 0;
  if (answer == kBoxFails) {
    SDL_SetError("no display here");
    return -1;
  }
  *button = answer;
  return 0;
}

// ---- the fixture: picked files in source/, the disc folder data/disc --------------

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unstick();
    g.picks.clear();
    g.box_answers.clear();
    g.boxes.clear();
    g.filters.clear();
    g.titles.clear();
    g.current = {};
    g.answered = g.released = g.unstuck = false;
    g.shown = g.ended = g.overlaps = g.sleeps = g.pumps = g.bad_sleeps = 0;
    g.one_filter_many_files_no_parent = true;
    g.on_box = nullptr;
    g.lost_at.clear();
    g.calls.clear();
    g.reader = {};
    disc_import_reset_for_tests();
    exes_reset_for_tests();
    // The import's own box reaches the front end's message-box seam, as a
    // box of the window library.
    disc_import_services seams = disc_import_default_seams();
    seams.show_open_dialog = fake_show;
    seams.end_dialog = fake_end;
    seams.sleep_ms = fake_sleep;
    seams.pump_events = fake_pump;
    seams.redraw = fake_redraw;
    seams.read_picked = fake_read;
    disc_import_seams() = seams;
    message_box_seam().show = fake_box;

    // The image and its identity are made once; every test gets copies.
    static const struct made {
      exe_pair exes = default_exes();
      std::vector<uint8_t> track1 =
          wrap(make_iso({"genisoimage", "-quiet"},
                        {{"SLZX_871.42", exes.boot}, {"KAPU_VEX.EXE", exes.main}}),
               layout::raw_mode2);
      std::vector<uint8_t> track2 = std::vector<uint8_t>(4 * 2352, 0x2B);
      disc_identity identity =
          identity_for(int64_t(track1.size()), int64_t(track2.size()), exes, true);
    } disc_fixture;
    exes_ = disc_fixture.exes;
    track1_bytes_ = disc_fixture.track1;
    track2_bytes_ = disc_fixture.track2;
    identity_ = disc_fixture.identity;
    disc_identity_set(&identity_);
    fs::create_directories(dir_.file("source"));
    cue_ = dir_.write("source/Game.cue", cue_text(kTrack1, kTrack2));
    t1_ = dir_.write("source/track one copy.bin", track1_bytes_);
    t2_ = dir_.write("source/track two copy.bin", track2_bytes_);
    fs::create_directories(dir_.file("data"));
  }
  // A case of a table on its own: fakes and folders as a test begins.
  void fresh() {
    TearDown();
    SetUp();
    fs::remove_all(disc());
    fs::remove_all(game());
  }
  void TearDown() override {
    unstick();
    disc_import_reset_for_tests();
    disc_identity_set(nullptr);
    message_box_seam().show = message_box_desktop;
  }

  std::string disc() const { return dir_.file("data/disc"); }
  std::string game() const { return dir_.file("data/game"); }
  std::string in_disc(const std::string& name) const { return disc() + "/" + name; }
  int ensure() { return disc_import_ensure(disc().c_str()); }
  std::vector<std::string> disc_names() const { return names_in(disc()); }
  std::vector<std::string> box_texts() const {
    std::vector<std::string> t;
    for (const box_seen& b : g.boxes) t.push_back(b.text);
    return t;
  }
  void expect_whole_disc(const char* track1 = kTrack1, const char* track2 = kTrack2) const {
    std::vector<std::string> expected = {kCue, track1, track2};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(disc_names(), expected);
    EXPECT_EQ(cd_fixture::read_bytes(in_disc(track1)), track1_bytes_);
    EXPECT_EQ(cd_fixture::read_bytes(in_disc(track2)), track2_bytes_);
    EXPECT_EQ(cd_fixture::read_bytes(game() + "/KAPU_VEX.EXE"), exes_.main);
    EXPECT_EQ(cd_fixture::read_bytes(game() + "/SLZX_871.42"), exes_.boot);
  }
  // Places the whole disc as an earlier import would have.
  void place_disc() const {
    fs::create_directories(disc());
    dir_.write("data/disc/" + std::string(kCue), cue_text(kTrack1, kTrack2));
    cd_fixture::write_bytes(in_disc(kTrack1), track1_bytes_);
    cd_fixture::write_bytes(in_disc(kTrack2), track2_bytes_);
  }
  std::string size_of(const std::vector<uint8_t>& b) const { return std::to_string(b.size()); }

  port_test::temp_dir dir_;
  exe_pair exes_;
  std::vector<uint8_t> track1_bytes_, track2_bytes_;
  disc_identity identity_{};
  std::string cue_, t1_, t2_;
};

TEST_F(ImportTest, TheWholeDiscInOnePick) {
  g.picks = {{pick::files, {cue_, t1_, t2_}}};
  log_capture log;
  ASSERT_EQ(ensure(), 0);
  expect_whole_disc();
  const std::string cue_size = std::to_string(fs::file_size(cue_));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                kOpening,
                "disc import: picker returned 3 file(s)",
                "disc import: picked " + cue_,
                "disc import: picked file is the .cue sheet (" + cue_size + " bytes)",
                "disc import: picked " + t1_,
                "disc import: picked file is Track 1 (" + size_of(track1_bytes_) + " bytes)",
                "disc import: picked " + t2_,
                "disc import: picked file is Track 2 (" + size_of(track2_bytes_) + " bytes)",
                "disc import: extracted and verified executables from the disc",
                "disc import: after pick: cue=yes track1=yes track2=yes -> complete",
                "disc import: pick finished, result=0",
                "disc import: disc ready in " + disc(),
            }));
  EXPECT_TRUE(log.all_application_info());
  EXPECT_EQ(g.shown, 1);
  EXPECT_EQ(g.filters, std::vector<std::string>{"Bolto Skyrift disc|cue;bin"});
  // The picker's window says what to pick.
  EXPECT_EQ(g.titles, std::vector<std::string>{
                          "Pick the .cue AND the .bin files of Bolto Skyrift (USA) in one go"});
  EXPECT_TRUE(g.one_filter_many_files_no_parent);
  EXPECT_TRUE(g.boxes.empty());
  EXPECT_EQ(g.bad_sleeps, 0);
  EXPECT_EQ(g.pumps, g.sleeps);
}

TEST_F(ImportTest, AFolderThatIsCompleteNeedsNoPicker) {
  place_disc();
  log_capture log;
  // The executables are extracted from the folder's Track 1 ...
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.shown, 0);
  expect_whole_disc();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "disc import: extracted and verified executables from the disc",
                             "disc import: disc already present in " + disc()}));
  // ... and kept by the next run.
  log.clear();
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.shown, 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "disc import: executables already installed and verified",
                             "disc import: disc already present in " + disc()}));
}

// A whole disc given to the program (--disc) whose executables were never
// extracted shows as ready on the first start: the start screen readies it
// before it draws the disc's state, and says so while that lasts more than
// a moment (the menu's clock here moves 300 ms at every look, so readying
// lasts long enough to be shown).
TEST_F(ImportTest, AWholeDiscShowsReadyOnTheFirstStart) {
  place_disc();
  disc_import_set_folder(disc().c_str());
  EXPECT_EQ(disc_status_ready(), 0) << "nothing extracted yet";
  static std::vector<start_screen_snapshot> presented;
  static uint64_t now;
  static int polls;
  presented.clear();
  now = 0;
  polls = 0;
  startup_menu_services menu = startup_menu_default_seams();
  menu.input_poll = [](pad_record* records) {
    records[0] = {};
    records[1] = {};
    return ++polls <= 40 ? 1 : 0;  // then the window closes
  };
  menu.present = [] { presented.push_back(start_screen_current()); };
  menu.sleep_ms = [](uint32_t) {};
  menu.redraw_needed = [] { return 0; };
  menu.now_ms = [] { return now += 300; };
  startup_menu_seams() = menu;
  log_capture log;
  try {
    startup_menu_run();
    ADD_FAILURE() << "the menu returned";
  } catch (const port_test::stop_error& e) {
    EXPECT_EQ(e.status, 0);
  }
  startup_menu_seams() = startup_menu_default_seams();
  start_screen_hide();

  ASSERT_GE(presented.size(), 2u);
  EXPECT_STREQ(presented.front().disc_note, "Preparing the disc...");
  EXPECT_EQ(presented.front().disc_ready, 0);
  const start_screen_snapshot& menu_frame = presented.back();
  EXPECT_EQ(menu_frame.disc_note, nullptr);
  EXPECT_EQ(menu_frame.disc_ready, 1);
  EXPECT_EQ(g.shown, 0) << "no picker";
  EXPECT_TRUE(g.boxes.empty());
  expect_whole_disc();
  EXPECT_TRUE(log.has("disc import: preparing the disc in " + disc()));
  EXPECT_TRUE(log.has("disc import: extracted and verified executables from the disc"));
  // Ready now, the next start has nothing to do.
  EXPECT_EQ(disc_import_prepare(nullptr), 0);
  EXPECT_EQ(disc_status_ready(), 1);
}

// Readying leaves alone a folder it cannot help: part of a disc, or a disc
// whose executables do not verify (the import says why when a run starts).
TEST_F(ImportTest, ReadyingTakesOnlyAWholeDiscThatVerifies) {
  disc_import_set_folder(disc().c_str());
  EXPECT_EQ(disc_import_prepare(nullptr), 0) << "no folder yet";
  place_disc();
  fs::remove(in_disc(kTrack2));
  EXPECT_EQ(disc_import_prepare(nullptr), 0);
  EXPECT_FALSE(fs::exists(game()));
  place_disc();
  disc_identity other = identity_;
  other.exes[1].digest[0] ^= 1;
  disc_identity_set(&other);
  EXPECT_EQ(disc_import_prepare(nullptr), -1);
  EXPECT_EQ(disc_status_ready(), 0);
  disc_identity_set(&identity_);
  EXPECT_EQ(disc_import_prepare(nullptr), 1);
  EXPECT_EQ(disc_status_ready(), 1);
}

// "Select disc files" opens the picker even with a ready disc: picking
// nothing keeps that disc without a box, a whole disc picked replaces it.
TEST_F(ImportTest, ChoosingWithAReadyDiscOpensThePicker) {
  place_disc();
  disc_import_set_folder(disc().c_str());
  ASSERT_EQ(ensure(), 0);
  ASSERT_EQ(disc_status_ready(), 1);
  log_capture log;
  EXPECT_EQ(disc_import_choose(), 0);
  EXPECT_EQ(g.shown, 1);
  EXPECT_TRUE(g.boxes.empty());
  EXPECT_TRUE(log.has("disc import: the disc in " + disc() + " stays"));
  expect_whole_disc();

  g.picks = {{pick::cancel, {}}, {pick::files, {cue_, t1_, t2_}}};
  g.shown = 0;
  EXPECT_EQ(disc_import_choose(), 0);
  EXPECT_EQ(g.shown, 1);
  g.picks = {{pick::files, {cue_, t1_, t2_}}};
  g.shown = 0;
  log.clear();
  EXPECT_EQ(disc_import_choose(), 0);
  EXPECT_EQ(g.shown, 1);
  EXPECT_TRUE(log.has("disc import: disc ready in " + disc()));
  expect_whole_disc();
  EXPECT_EQ(g.titles.back(), "Pick the .cue AND the .bin files of Bolto Skyrift (USA) in one go");

  // Without a ready disc it is the import as a run's start makes it.
  fs::remove(in_disc(kTrack2));
  g.picks = {{pick::files, {t2_}}};
  g.shown = 0;
  EXPECT_EQ(disc_import_choose(), 0);
  EXPECT_EQ(g.shown, 1);
  expect_whole_disc();
}

// Discs in sibling folders share one game folder. In a build without the
// release's digests the sizes alone do not tell two discs' executables
// apart: each disc played runs its own, extracted again when the game
// folder holds another disc's.
TEST_F(ImportTest, DiscsInSiblingFoldersEachRunTheirOwnExecutables) {
  disc_identity sizes_only = identity_;
  for (disc_exe& e : sizes_only.exes) e.has_digest = false;
  disc_identity_set(&sizes_only);

  const exe_pair other_exes{synthetic_exe(exes_.boot.size(), 0x5EED1),
                            synthetic_exe(exes_.main.size(), 0x5EED2)};
  ASSERT_NE(other_exes.main, exes_.main);
  const std::vector<uint8_t> other_track1 =
      wrap(make_iso({"genisoimage", "-quiet", "-V", "OTHER_DISC"},
                    {{"SLZX_871.42", other_exes.boot}, {"KAPU_VEX.EXE", other_exes.main}}),
           layout::raw_mode2);
  ASSERT_EQ(other_track1.size(), track1_bytes_.size()) << "both discs are built to one size";
  place_disc();
  const std::string other = dir_.file("data/other");
  fs::create_directories(other);
  dir_.write("data/other/" + std::string(kCue), cue_text(kTrack1, kTrack2));
  cd_fixture::write_bytes(other + "/" + kTrack1, other_track1);
  cd_fixture::write_bytes(other + "/" + kTrack2, track2_bytes_);

  struct {
    std::string folder;
    const exe_pair* exes;
  } plays[] = {{disc(), &exes_}, {other, &other_exes}, {disc(), &exes_}, {disc(), &exes_}};
  for (size_t i = 0; i < std::size(plays); ++i) {
    SCOPED_TRACE("play " + std::to_string(i));
    disc_import_set_folder(plays[i].folder.c_str());
    const bool ready_before = disc_status_ready() == 1;
    EXPECT_EQ(ready_before, i == 3) << "ready only with its own executables in place";
    ASSERT_EQ(disc_import_ensure(plays[i].folder.c_str()), 0);
    EXPECT_EQ(cd_fixture::read_bytes(game() + "/SLZX_871.42"), plays[i].exes->boot);
    EXPECT_EQ(cd_fixture::read_bytes(game() + "/KAPU_VEX.EXE"), plays[i].exes->main);
    EXPECT_EQ(disc_status_ready(), 1);
  }
  EXPECT_EQ(g.shown, 0);
  // The other disc, beside them, is not ready with these.
  disc_import_set_folder(other.c_str());
  EXPECT_EQ(disc_status_ready(), 0);
}

TEST_F(ImportTest, AQuitEndsTheImport) {
  struct {
    const char* name;
    pick first;
    int answer;
    const char* text;
  } cases[] = {
      {"cancelled, Quit", {pick::cancel, {}}, 1, kTextCancelled},
      {"picker failed, Quit", {pick::error, {}}, 1, kTextPickerCrashed},
      {"cancelled, box closed", {pick::cancel, {}}, kBoxClosed, kTextCancelled},
      {"incomplete, Quit", {pick::files, {t1_}}, 1, kTextIncomplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g.picks = {c.first};
    g.box_answers = {c.answer};
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    EXPECT_EQ(box_texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(log.lines().back(), "disc import: user chose to quit");
    EXPECT_EQ(g.shown, 1);
    const box_seen& b = g.boxes[0];
    EXPECT_EQ(b.title, "Bolto Skyrift — disc needed");
    EXPECT_EQ(b.flags, uint32_t(SDL_MESSAGEBOX_INFORMATION));
    EXPECT_TRUE(b.no_parent);
    EXPECT_EQ(b.buttons, (std::vector<std::string>{"Try again", "Quit"}));
    EXPECT_EQ(b.ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(b.button_flags, (std::vector<uint32_t>{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT,
                                                     SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT}));
  }
}

TEST_F(ImportTest, CancelledLinesAndTheGiveUpAfterFiveAttempts) {
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 5);
  EXPECT_EQ(g.boxes.size(), 5u);
  EXPECT_EQ(g.overlaps, 0);
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) {
    expected.push_back(kOpening);
    expected.push_back("disc import: pick cancelled");
    expected.push_back("disc import: pick finished, result=-1");
  }
  expected.push_back("disc import: gave up after 5 picker attempts");
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(ImportTest, FilesOfEarlierAttemptsCount) {
  g.picks = {{pick::files, {cue_, t1_}}, {pick::files, {t2_}}};
  log_capture log;
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc();
  EXPECT_EQ(box_texts(), std::vector<std::string>{kTextIncomplete});
  EXPECT_TRUE(
      log.has("disc import: after pick: cue=yes track1=yes track2=no -> incomplete/unverified"));
  EXPECT_TRUE(
      log.has("disc import: picked files are not the complete disc (need the .cue + "
              "both .bin tracks, " +
              size_of(track1_bytes_) + " + " + size_of(track2_bytes_) + " bytes)"));
  EXPECT_TRUE(log.has("disc import: picked file is Track 2 (" + size_of(track2_bytes_) + " bytes)"));
}

TEST_F(ImportTest, OnlyTheTwoTracksCompleteAFolderThatHoldsTheCueSheet) {
  fs::create_directories(disc());
  dir_.write("data/disc/" + std::string(kCue), cue_text(kTrack1, kTrack2));
  g.picks = {{pick::files, {t1_, t2_}}};
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc();
}

TEST_F(ImportTest, TheCueSheetNamesTheTracks) {
  std::string cue = dir_.write("source/other.cue",
                               "\r\n  file \"D:\\dumps\\My Track A.bin\" BINARY\r\n"
                               "  TRACK 01 MODE2/2352\r\nFILE no quotes here\r\n"
                               "FILE \"../up/My Track B.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n"
                               "FILE \"third.bin\" BINARY\r\n");
  g.picks = {{pick::files, {t2_, cue, t1_}}};
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc("My Track A.bin", "My Track B.bin");
  EXPECT_EQ(port_test::read_file(in_disc(kCue)), port_test::read_file(cue));
}

// Names that would not give a track a file of its own in the folder: the
// cue sheet is not placed and the tracks keep their default names.
TEST_F(ImportTest, CueSheetsWithUnusableNamesAreNotPlaced) {
  const char* names[] = {"", ".", "..", "dir/..", ".import-0-1.tmp", "Bolto Skyrift (USA).cue"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    fs::remove_all(disc());
    std::string cue = dir_.write("source/bad.cue", cue_text(kTrack1, name));
    g.picks = {{pick::files, {cue, t1_, t2_}}};
    g.box_answers = {1};
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    EXPECT_TRUE(log.has("disc import: cannot place the .cue sheet"));
    EXPECT_EQ(disc_names(), (std::vector<std::string>{kTrack1, kTrack2}));
    EXPECT_EQ(names_in(dir_.file("data")), std::vector<std::string>{"disc"});
    EXPECT_EQ(box_texts(), std::vector<std::string>{kTextIncomplete});
  }
}

TEST_F(ImportTest, FilesThatAreNeitherTrackNorCueSheetAreIgnored) {
  std::string big_cue = dir_.write("source/big.cue", [&] {
    std::string s = cue_text(kTrack1, kTrack2);
    s.resize(2 * 1024 * 1024, ' ');
    return s;
  }());
  std::string other = dir_.write("source/movie.bin", std::vector<uint8_t>(3 * 1024 * 1024, 7));
  std::string text = dir_.write("source/notes.cue", std::string("REM no FILE line first\nFILE \"a.bin\"\n"));
  std::string no_bin = dir_.write("source/nobin.cue", std::string("FILE \"a.img\" BINARY\n"));
  g.picks = {{pick::files, {big_cue, other, text, no_bin, t1_, t2_}}};
  g.box_answers = {1};
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  for (const auto& [path, size] : std::vector<std::pair<std::string, std::string>>{
           {big_cue, "2097152"}, {other, "3145728"}, {text, "36"}, {no_bin, "20"}})
    EXPECT_TRUE(log.has("disc import: ignoring picked file " + path + " (size " + size +
                        " bytes — not the disc's .cue or either .bin track)"))
        << path;
  EXPECT_EQ(disc_names(), (std::vector<std::string>{kTrack1, kTrack2}));
}

// A cue sheet is at most 1 MiB - 1 bytes, read whole (its second FILE line
// may be its last line); one of exactly 1 MiB is ignored.
TEST_F(ImportTest, ACueSheetOfJustUnder1MiBIsReadWholeAndOneOf1MiBIgnored) {
  auto sheet = [](size_t size) {
    std::string head = "FILE \"Head A.bin\" BINARY\n  TRACK 01 MODE2/2352\n";
    std::string tail = "FILE \"Tail B.bin\" BINARY\n";
    std::string rem = "REM ";
    rem.resize(size - head.size() - tail.size() - 1, 'x');
    return head + rem + "\n" + tail;
  };
  std::string fits = dir_.write("source/fits.cue", sheet(1048575));
  g.picks = {{pick::files, {fits, t1_, t2_}}};
  {
    log_capture log;
    EXPECT_EQ(ensure(), 0);
    EXPECT_TRUE(log.has("disc import: picked file is the .cue sheet (1048575 bytes)"));
  }
  expect_whole_disc("Head A.bin", "Tail B.bin");

  TearDown();
  SetUp();
  fs::remove_all(disc());
  fs::remove_all(game());
  std::string too_big = dir_.write("source/big.cue", sheet(1048576));
  g.picks = {{pick::files, {too_big, t1_, t2_}}};
  g.box_answers = {1};
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_TRUE(log.has("disc import: ignoring picked file " + too_big +
                      " (size 1048576 bytes — not the disc's .cue or either .bin track)"));
  EXPECT_EQ(disc_names(), (std::vector<std::string>{kTrack1, kTrack2}));
}

// The text between a FILE line's quotes counts up to 1023 characters
// before its folder part is cut off: a name of exactly 1023 characters is
// taken whole, one of 1025 loses its last two.
TEST_F(ImportTest, ATrackNameIsTakenFromAtMost1023Characters) {
  const std::string at_cap = std::string(1011, 'a') + "/Track A.bin";          // 1023
  const std::string over_cap = std::string(1011, 'b') + "/Track B.bin" + "XY";  // 1025
  ASSERT_EQ(at_cap.size(), 1023u);
  ASSERT_EQ(over_cap.size(), 1025u);
  std::string cue = dir_.write("source/long.cue", cue_text(at_cap, over_cap));
  g.picks = {{pick::files, {cue, t1_, t2_}}};
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc("Track A.bin", "Track B.bin");
}

TEST_F(ImportTest, AnUnverifiedDiscSaysSo) {
  disc_identity other = identity_;
  other.exes[1].digest[0] ^= 1;
  disc_identity_set(&other);
  g.picks = {{pick::files, {cue_, t1_, t2_}}};
  g.box_answers = {1};
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{kTextUnverified});
  EXPECT_TRUE(log.has("disc import: pick finished, result=-2"));
  EXPECT_TRUE(log.has("disc import: after pick: cue=yes track1=yes track2=yes -> incomplete/unverified"));
  EXPECT_FALSE(fs::exists(game() + "/KAPU_VEX.EXE"));

  // The next run finds the disc present and the executables still failing:
  // it says why before any picker, and trying again opens the picker.
  log.clear();
  g.shown = 0;
  g.boxes.clear();
  g.box_answers = {1};
  const std::string why =
      "The disc in " + disc() +
      " cannot be used: KAPU_VEX.EXE on that disc does not match the USA release — pick the "
      "Bolto Skyrift (USA) disc files.";
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{why});
  EXPECT_TRUE(log.has("disc import: " + why));
  EXPECT_EQ(g.shown, 0);

  log.clear();
  g.boxes.clear();
  g.picks = {{pick::cancel, {}}};
  g.box_answers = {0, 1};
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{why, kTextCancelled}));
  EXPECT_TRUE(log.has("disc import: disc present but executables missing or unverified and "
                      "extraction failed; opening the picker"));
  EXPECT_EQ(g.shown, 1);
}

TEST_F(ImportTest, AFailingBoxRetriesThePicker) {
  g.picks = {{pick::cancel, {}}, {pick::files, {cue_, t1_, t2_}}};
  g.box_answers = {kBoxFails};
  log_capture log;
  EXPECT_EQ(ensure(), 0);
  EXPECT_TRUE(log.has("disc import: message box failed (no display here); retrying the picker"));
  EXPECT_EQ(g.shown, 2);
  expect_whole_disc();
}

// A picker that never answers: each attempt waits its five minutes of
// 100 ms polls, pumping the window's events, and ends the picker before the
// next one opens.
TEST_F(ImportTest, APickerThatNeverAnswersTimesOutAndIsEnded) {
  g.picks = std::vector<pick>(5, pick{pick::never, {}});
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 5);
  EXPECT_EQ(g.ended, 5);
  EXPECT_EQ(g.overlaps, 0);
  EXPECT_EQ(g.sleeps, 5 * 3000);
  EXPECT_EQ(g.pumps, 5 * 3000);
  EXPECT_EQ(g.bad_sleeps, 0);
  EXPECT_EQ(log.count("disc import: picker timed out"), 5);
  EXPECT_EQ(log.count("disc import: the file picker ended after it had timed out"), 5);
  EXPECT_EQ(box_texts(),
            std::vector<std::string>(5, "The file picker gave no answer for five minutes. Pick "
                                        "the .cue file AND both .bin files of Bolto Skyrift "
                                        "(USA) together."));
  EXPECT_EQ(log.lines().back(), "disc import: gave up after 5 picker attempts");
}

// A picker that has not answered when it times out, and whose thread does
// not end when it is ended, is left to end on its own: the box says so, no
// picker opens on the folder meanwhile, and an answer it gives after all is
// not taken (the player was told it gave none): nothing of it is copied.
TEST_F(ImportTest, APickerThatAnswersAfterItTimedOutIsNotTaken) {
  g.picks = {{pick::stuck, {cue_, t1_, t2_}}};
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 1);
  EXPECT_EQ(g.ended, 1);
  EXPECT_EQ(g.sleeps, 3000);
  const std::string busy = "The last pick into the disc folder " + disc() +
                           " has not ended yet: its file picker, or the drive its files are on, "
                           "does not answer. Try again once it has ended, or quit and start the "
                           "game again.";
  // Trying again while it does not answer shows nothing new: the import ends.
  EXPECT_EQ(box_texts(), std::vector<std::string>{busy});
  EXPECT_TRUE(log.has("disc import: picker timed out"));
  EXPECT_TRUE(log.has("disc import: the file picker's thread has not ended; its pick is left to "
                      "end on its own"));
  EXPECT_EQ(log.count("disc import: the last pick has not ended yet; no picker opens"), 1);
  EXPECT_EQ(log.lines().back(), "disc import: nothing changed since the last attempt; giving up");

  // Asked again meanwhile: the same box, and still no picker.
  g.boxes.clear();
  g.box_answers = {1};
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{busy});

  log.clear();
  unstick();
  EXPECT_TRUE(log.has("disc import: the file picker answered after it had timed out; its answer "
                      "is not taken"));
  EXPECT_FALSE(log.has("disc import: picker returned 3 file(s)"));
  EXPECT_EQ(disc_names(), std::vector<std::string>{});
  // Now the picker opens again.
  g.boxes.clear();
  g.box_answers = {1};
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 2);
  EXPECT_EQ(box_texts(), std::vector<std::string>{kTextCancelled});
}

// The five minutes are the picker's: the copy of what it returned is not
// timed while it makes progress. Here the player browses for 4 minutes 50
// seconds, or not at all, and then every block read from the drive takes
// 100 or 120 seconds: the copy lasts far past the five minutes and the disc
// is ready.
TEST_F(ImportTest, ACopyThatMakesProgressIsNotTimedOut) {
  struct {
    const char* what;
    int browse_polls, polls_per_read;
  } cases[] = {
      {"browsing 290 s, 100 s a block", 2900, 1000},
      {"no browsing, 120 s a block", 0, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    g.picks = {{pick::files, {cue_, t1_, t2_}, c.browse_polls}};
    g.reader.polls_per_read = c.polls_per_read;
    log_capture log;
    ASSERT_EQ(ensure(), 0);
    expect_whole_disc();
    EXPECT_TRUE(g.boxes.empty());
    EXPECT_EQ(g.shown, 1);
    // Each picked file is one read at least.
    ASSERT_GE(g.reader.reads, 3);
    EXPECT_GE(g.sleeps, c.browse_polls + g.reader.reads * c.polls_per_read);
    EXPECT_GT(g.sleeps, 3000) << "longer than the picker's five minutes";
    EXPECT_FALSE(log.has("disc import: picker timed out"));
    EXPECT_EQ(log.lines().back(), "disc import: disc ready in " + disc());
    EXPECT_EQ(g.bad_sleeps, 0);
  }
}

// A copy that gets no block further for two minutes is given up: the log
// and the box say which file, and the copy removes what it copied, so the
// disc folder holds nothing of the pick. Here the drive answers once the
// picker is ended (within the end's wait): a read that takes 120.1 seconds,
// or a drive that hangs in the midst of Track 1. The player browses for one
// second first, so the copy starts at poll 10 and is given up at poll 1210.
TEST_F(ImportTest, ACopyThatStopsMakingProgressIsGivenUp) {
  struct {
    const char* what;
    int polls_per_read, stall_at;
    std::string file;
  } cases[] = {
      {"a read of 120.1 s", 1201, -1, cue_},
      {"a drive that hangs in Track 1", 0, 1, t1_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    g.picks = {{pick::files, {cue_, t1_, t2_}, 10}};
    g.reader.polls_per_read = c.polls_per_read;
    g.reader.stall_at = c.stall_at;
    g.box_answers = {1};
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    EXPECT_EQ(g.sleeps, 1210);
    EXPECT_EQ(g.ended, 1);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{
                  "Copying " + c.file + " made no progress for 120 seconds, so that pick was "
                  "given up. Check that the drive it is on still answers, or copy the files to "
                  "this computer first, then pick the .cue file AND both .bin files of Bolto "
                  "Skyrift (USA) together again."});
    EXPECT_TRUE(log.has("disc import: the copy of " + c.file +
                        " made no progress for 120 s; giving up on this pick"));
    EXPECT_TRUE(log.has("disc import: the copy of " + c.file + " was given up; its copy is "
                        "removed"));
    EXPECT_TRUE(log.has("disc import: the pick was given up; nothing of it is placed"));
    EXPECT_FALSE(log.has("disc import: picker timed out"));
    EXPECT_EQ(disc_names(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(game()));
  }
}

// A given-up copy on a drive that does not answer even when its picker is
// ended is left to end on its own thread: its request stays its own, no
// picker opens on the folder while it hangs (and what it has copied so far
// is not pulled from under it), and when the drive answers at last it
// removes its copies and places nothing. The next pick then completes the
// disc.
TEST_F(ImportTest, AGivenUpCopyOnAHungDriveEndsOnItsOwn) {
  g.picks = {{pick::files, {cue_, t1_, t2_}, 10}, {pick::files, {cue_, t1_, t2_}}};
  g.reader.stall_at = 1;
  g.reader.answers_when_ended = false;
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.shown, 1);
  const std::string stalled =
      "Copying " + t1_ + " made no progress for 120 seconds, so that pick was given up. Check "
      "that the drive it is on still answers, or copy the files to this computer first, then "
      "pick the .cue file AND both .bin files of Bolto Skyrift (USA) together again.";
  const std::string busy = "The last pick into the disc folder " + disc() +
                           " has not ended yet: its file picker, or the drive its files are on, "
                           "does not answer. Try again once it has ended, or quit and start the "
                           "game again.";
  EXPECT_EQ(box_texts(), (std::vector<std::string>{stalled, busy}));
  EXPECT_TRUE(log.has("disc import: the file picker's thread has not ended; its pick is left to "
                      "end on its own"));
  EXPECT_EQ(log.lines().back(), "disc import: nothing changed since the last attempt; giving up");
  // The cue sheet's copy and the one of Track 1 it hangs in.
  EXPECT_EQ(disc_names(), (std::vector<std::string>{".import-0-0.tmp", ".import-0-1.tmp"}));

  g.boxes.clear();
  g.box_answers = {1};
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{busy});
  EXPECT_EQ(disc_names(), (std::vector<std::string>{".import-0-0.tmp", ".import-0-1.tmp"}));

  log.clear();
  unstick();
  EXPECT_TRUE(log.has("disc import: the pick was given up; nothing of it is placed"));
  EXPECT_FALSE(log.has("disc import: picked file is Track 1 (" + size_of(track1_bytes_) +
                       " bytes)"));
  EXPECT_EQ(disc_names(), std::vector<std::string>{});

  g.boxes.clear();
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.shown, 2);
  EXPECT_TRUE(g.boxes.empty());
  expect_whole_disc();
}

// A run that ended while it copied a pick left its temporaries in the disc
// folder; the next run's import removes them first, whether its folder
// then needs a pick (which the player cancels here) or holds the disc.
TEST_F(ImportTest, TemporariesLeftByAnEarlierRunAreRemovedAtStart) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "the whole disc" : "no disc");
    fresh();
    if (whole) place_disc();
    fs::create_directories(disc());
    std::vector<uint8_t> partial(300000);
    for (size_t i = 0; i < partial.size(); ++i) partial[i] = uint8_t(i * 13 + 5);
    cd_fixture::write_bytes(in_disc(".import-0-1.tmp"), partial);
    cd_fixture::write_bytes(in_disc(".import-3-0.tmp"), std::vector<uint8_t>(2048, 0x46));
    g.box_answers = {1};
    log_capture log;
    EXPECT_EQ(ensure(), whole ? 0 : -1);
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
              (std::vector<std::string>{
                  "disc import: removed .import-0-1.tmp, left by an earlier run",
                  "disc import: removed .import-3-0.tmp, left by an earlier run"}));
    if (whole) {
      expect_whole_disc();
      EXPECT_EQ(g.shown, 0);
    } else {
      EXPECT_EQ(lines[2], kOpening);
      EXPECT_EQ(box_texts(), std::vector<std::string>{kTextCancelled});
      EXPECT_EQ(disc_names(), std::vector<std::string>{});
    }
  }
}

// Once the disc folder holds the whole disc (files the player put there
// while a box was up, a copy that ended late), an attempt that picks
// nothing ends the import with the disc ready instead of telling the
// player that no files were picked; whatever the first attempt's outcome.
TEST_F(ImportTest, ACancelOnceTheFolderHoldsTheWholeDiscIsNotNothingPicked) {
  struct {
    const char* what;
    pick first;
    const char* text;
  } cases[] = {
      {"cancelled", {pick::cancel, {}}, kTextCancelled},
      {"picker failed", {pick::error, {}}, kTextPickerCrashed},
      {"incomplete", {pick::files, {t2_}}, kTextIncomplete},
      {"timed out", {pick::never, {}},
       "The file picker gave no answer for five minutes. Pick the .cue file AND both .bin files "
       "of Bolto Skyrift (USA) together."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    g.picks = {c.first, {pick::cancel, {}}};
    g.on_box = [this] {
      if (g.boxes.empty()) place_disc();
    };
    log_capture log;
    EXPECT_EQ(ensure(), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(g.shown, 2);
    EXPECT_EQ(log.count("disc import: pick cancelled"), c.first.what == pick::cancel ? 2 : 1);
    EXPECT_EQ(log.lines().back(), "disc import: disc ready in " + disc());
    expect_whole_disc();
  }
}

// The game window is drawn again whenever the window says its picture was
// lost while the picker is up, and once the picker has ended, before any
// box: the picker's last image does not stay in it.
TEST_F(ImportTest, TheWindowIsDrawnAgainOverThePickersImage) {
  g.picks = {{pick::never, {}}};
  g.lost_at = {5, 7};
  g.box_answers = {1};
  EXPECT_EQ(ensure(), -1);
  std::vector<std::string> expected;
  for (int pump = 1; pump <= 3000; ++pump) {
    const bool lost = pump == 5 || pump == 7;
    expected.push_back(lost ? "pump, picture lost" : "pump");
    if (lost) expected.push_back("redraw");
  }
  expected.insert(expected.end(), {"end picker", "redraw", "box"});
  EXPECT_EQ(g.calls, expected);

  // A picker that answers: drawn again after it, before its box.
  TearDown();
  SetUp();
  g.picks = {{pick::cancel, {}}};
  g.box_answers = {1};
  EXPECT_EQ(ensure(), -1);
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(g.calls.end() - 3, g.calls.end()),
            (std::vector<std::string>{"end picker", "redraw", "box"}));
}

// The real redraw over the picker's image draws the game's picture again
// even when nothing in it changed (the window lost that picture to the
// picker's window).
TEST_F(ImportTest, TheRealRedrawDrawsAnUnchangedPictureAgain) {
  static std::vector<uint16_t> vram(1024 * 512);
  for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint16_t(i * 37 + 11);
  video_device_services() = {};
  video_device_services().vram = [] { return static_cast<const uint16_t*>(vram.data()); };
  ASSERT_EQ(video_start("import test", 1), 0);
  video_present();
  const uint64_t drawn = video_frames_drawn();
  video_present();
  EXPECT_EQ(video_frames_drawn(), drawn) << "an unchanged picture is not drawn again";
  disc_import_default_seams().redraw();
  EXPECT_EQ(video_frames_drawn(), drawn + 1);
  video_shutdown();
  video_device_services() = {};
}

// What the player reads names the real cause: a folder that cannot be
// made or written (named, with the system's error), a track of the wrong
// size (its name, its size and the sizes wanted).
TEST_F(ImportTest, TheBoxNamesTheCause) {
  struct {
    const char* name;
    std::function<void()> prepare;
    std::function<std::vector<std::string>()> picked;  // null: no picker is shown
    std::string text;  // "@" stands for the disc folder, "#" for the game folder
  } cases[] = {
      {"the disc folder cannot be made",
       [this] { dir_.write("data/disc", std::string("a file")); }, nullptr,
       "The disc folder @ cannot be created: Not a directory."},
      {"the disc folder does not take the copies",
       [this] { fs::create_directories(in_disc(".import-0-0.tmp") + "/x"); },
       [this] { return std::vector<std::string>{t1_, t2_, cue_}; },
       "The picked files cannot be copied into the disc folder @: File exists."},
      {"the game folder cannot be made", [this] { dir_.write("data/game", std::string("a file")); },
       [this] { return std::vector<std::string>{cue_, t1_, t2_}; },
       "Could not create the game folder #: Not a directory. Move away anything else of that name "
       "and make sure your user may write there, then try again."},
      {"a track of the wrong size", nullptr,
       [this] {
         return std::vector<std::string>{
             cue_, dir_.write("source/Track 1.bin", std::vector<uint8_t>(3 * 1024 * 1024, 7)),
             t2_};
       },
       "Track 1.bin is 3145728 bytes, but Track 1 of Bolto Skyrift (USA) is TRACK1 bytes and "
       "Track 2 is TRACK2 bytes. Pick the .cue file AND both .bin files of the USA disc together."},
      {"a picked folder", nullptr,
       [this] {
         fs::create_directories(dir_.file("source/a folder.bin"));
         return std::vector<std::string>{cue_, dir_.file("source/a folder.bin"), t2_};
       },
       "SOURCE/a folder.bin is not a file (it is a folder, a device or a pipe), so it cannot be "
       "part of the disc. Pick the .cue file AND both .bin files of Bolto Skyrift (USA) "
       "together."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fs::remove_all(dir_.file("data"));
    fs::create_directories(dir_.file("data"));
    if (c.prepare) c.prepare();
    if (c.picked) g.picks = {{pick::files, c.picked()}};
    g.box_answers = {1};
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    std::string text = c.text;
    for (const auto& [mark, with] :
         std::vector<std::pair<std::string, std::string>>{{"@", disc()},
                                                          {"#", game()},
                                                          {"SOURCE", dir_.file("source")},
                                                          {"TRACK1", size_of(track1_bytes_)},
                                                          {"TRACK2", size_of(track2_bytes_)}})
      for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), with);
    EXPECT_EQ(box_texts(), std::vector<std::string>{text});
    EXPECT_EQ(g.shown, c.picked ? 1 : 0);
    EXPECT_EQ(log.lines().back(), "disc import: user chose to quit");
  }

  // Trying again on a folder that still cannot be made would show the same
  // box again: the import ends instead.
  TearDown();
  SetUp();
  fs::remove_all(dir_.file("data"));
  fs::create_directories(dir_.file("data"));
  dir_.write("data/disc", std::string("a file"));
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(log.count("disc import: cannot create the disc folder " + disc() + ": Not a directory"),
            2);
  EXPECT_EQ(log.lines().back(), "disc import: nothing changed since the last attempt; giving up");
}

// A disc folder that holds a disc which cannot be played, or that cannot
// be used at all, is said with its cause and what to do before any picker
// opens, and logged.
TEST_F(ImportTest, AFolderThatCannotBePlayedIsSaidBeforeAnyPicker) {
  struct {
    const char* name;
    std::function<void()> prepare;
    std::string text;  // "@" the disc folder, "#" the game folder, T1/T2 the track sizes
  } cases[] = {
      {"Track 1 cut short",
       [this] {
         place_disc();
         fs::resize_file(in_disc(kTrack1), 300000);
       },
       std::string(kTrack1) +
           " in the disc folder @ is 300000 bytes, but Track 1 of Bolto Skyrift (USA) is T1 bytes "
           "and Track 2 is T2 bytes: the file is damaged or was not copied whole. Pick the .cue "
           "file AND both .bin files of the USA disc together."},
      {"Track 2 missing",
       [this] {
         place_disc();
         fs::remove(in_disc(kTrack2));
       },
       "The disc folder @ holds the .cue sheet and Track 1 but not Track 2 (\"" +
           std::string(kTrack2) +
           "\", T2 bytes). Pick the .cue file AND both .bin files of Bolto Skyrift (USA) "
           "together."},
      {"no cue sheet, Track 1 missing",
       [this] {
         place_disc();
         fs::remove(in_disc(kCue));
         fs::remove(in_disc(kTrack1));
       },
       "The disc folder @ holds Track 2 but not a .cue sheet and Track 1 (a .bin file of T1 "
       "bytes). Pick the .cue file AND both .bin files of Bolto Skyrift (USA) together."},
      {"an executable of the wrong size",
       [this] {
         place_disc();
         std::vector<uint8_t> main = exes_.main;
         main.pop_back();
         const std::vector<uint8_t> image = wrap(
             make_iso({"genisoimage", "-quiet"}, {{"SLZX_871.42", exes_.boot}, {"KAPU_VEX.EXE", main}}),
             layout::raw_mode2);
         ASSERT_EQ(image.size(), track1_bytes_.size());
         cd_fixture::write_bytes(in_disc(kTrack1), image);
       },
       "The disc in @ cannot be used: KAPU_VEX.EXE on that disc does not match the USA release — "
       "pick the Bolto Skyrift (USA) disc files."},
      {"a disc folder that cannot be read",
       [this] { fs::create_directory_symlink("disc", disc()); },
       "The disc folder @ cannot be read: Too many levels of symbolic links. Give your user access "
       "to it, or start the game with --disc and the folder or the .cue file of your Bolto "
       "Skyrift (USA) disc."},
      // One the player named with --disc is not answered with --disc.
      {"a disc folder given with --disc that cannot be read",
       [this] {
         fs::create_directory_symlink("disc", disc());
         disc_import_set_folder(disc().c_str(), 1);
       },
       "The disc folder @, given with --disc, cannot be read: Too many levels of symbolic links. "
       "Check that the path is right, that it is a folder (or a .cue file in one) and that your "
       "user may read it."},
      {"a game folder that cannot be made",
       [this] {
         place_disc();
         dir_.write("data/game", std::string("a file"));
       },
       "Could not create the game folder #: Not a directory. Move away anything else of that name "
       "and make sure your user may write there, then try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fs::remove_all(dir_.file("data"));
    fs::create_directories(dir_.file("data"));
    c.prepare();
    g.box_answers = {1};
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    std::string text = c.text;
    // The sizes first: a temporary folder's random name may hold "T1".
    for (const auto& [mark, with] :
         std::vector<std::pair<std::string, std::string>>{{"T1", size_of(track1_bytes_)},
                                                          {"T2", size_of(track2_bytes_)},
                                                          {"SOURCE", dir_.file("source")},
                                                          {"@", disc()},
                                                          {"#", game()}})
      for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), with);
    EXPECT_EQ(box_texts(), std::vector<std::string>{text});
    EXPECT_EQ(g.shown, 0) << "no picker before the box";
    EXPECT_TRUE(log.has("disc import: " + text)) << log.text();
    EXPECT_EQ(log.lines().back(), "disc import: user chose to quit");
    ASSERT_FALSE(g.boxes.empty());
    EXPECT_EQ(g.boxes[0].title, "Bolto Skyrift — disc needed");
    EXPECT_EQ(g.boxes[0].buttons, (std::vector<std::string>{"Try again", "Quit"}));
  }
}

// Trying again looks at the folder afresh: a disc the player mended by
// hand plays at once; a damaged track opens the picker, whose files
// replace it; a folder that still cannot be used ends the import instead
// of showing the same box again.
TEST_F(ImportTest, TryingAgainAfterACauseLooksAtTheFolderAfresh) {
  place_disc();
  fs::resize_file(in_disc(kTrack1), 300000);
  g.on_box = [this] {
    if (g.boxes.empty()) cd_fixture::write_bytes(in_disc(kTrack1), track1_bytes_);
  };
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(g.shown, 0);
  expect_whole_disc();

  TearDown();
  SetUp();
  fs::remove_all(dir_.file("data"));
  place_disc();
  fs::resize_file(in_disc(kTrack1), 300000);
  g.picks = {{pick::files, {t1_}}};
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(g.shown, 1);
  expect_whole_disc();

  TearDown();
  SetUp();
  fs::remove_all(dir_.file("data"));
  place_disc();
  dir_.write("data/game", std::string("a file"));
  {
    log_capture log;
    EXPECT_EQ(ensure(), -1);
    EXPECT_EQ(g.boxes.size(), 1u);
    EXPECT_EQ(g.shown, 0);
    EXPECT_EQ(log.lines().back(), "disc import: nothing changed since the last attempt; giving up");
  }

  // The game folder's name freed while the box is up: trying again plays.
  g.boxes.clear();
  g.on_box = [this] { fs::remove(game()); };
  EXPECT_EQ(ensure(), 0);
  EXPECT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(g.shown, 0);
  expect_whole_disc();
}

// Without zenity and kdialog the real dialog cannot run a picker: the box
// says so and names --disc, once (or, for a folder the player named with
// --disc, says where the files go); trying again changes nothing, so the
// import ends.
TEST_F(ImportTest, NoPickerProgramIsSaidOnceAndNamesTheDiscOption) {
  const char* saved = getenv("PATH");
  const std::string path = saved ? saved : "";
  fs::create_directories(dir_.file("no-helpers"));
  struct {
    int named;
    const char* advice;
  } cases[] = {
      {0, "start the game with --disc and the folder or the .cue file of your Bolto Skyrift "
          "(USA) disc."},
      {1, "copy the .cue file and both .bin files of your Bolto Skyrift (USA) disc into the "
          "folder given with --disc."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    g.boxes.clear();
    disc_import_set_folder(disc().c_str(), c.named);
    disc_import_services seams = disc_import_default_seams();
    seams.sleep_ms = [](uint32_t ms) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    seams.pump_events = [] { return 0; };
    seams.redraw = [] {};
    disc_import_seams() = seams;
    setenv("PATH", dir_.file("no-helpers").c_str(), 1);
    log_capture log;
    const int result = ensure();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{
                  std::string("The file picker could not be used: neither zenity nor kdialog is "
                              "installed. Install zenity or kdialog, or ") +
                  c.advice});
    EXPECT_EQ(log.count(kOpening), 2);
    EXPECT_TRUE(log.has("disc import: the file picker could not be used: neither zenity nor "
                        "kdialog is installed"));
    EXPECT_EQ(log.lines().back(),
              "disc import: nothing changed since the last attempt; giving up");
  }
}

TEST_F(ImportTest, CopiesThatFailAreSkipped) {
  fs::create_directories(disc() + "/.import-0-1.tmp");  // a folder cannot be replaced
  std::string missing = dir_.file("source/missing.bin");
  g.picks = {{pick::files, {missing, t1_, t2_, cue_}}};
  g.box_answers = {1};
  log_capture log;
  EXPECT_EQ(ensure(), -1);
  EXPECT_TRUE(
      log.has("disc import: cannot open picked file " + missing + ": No such file or directory"));
  EXPECT_TRUE(log.has("disc import: cannot create " + disc() + "/.import-0-1.tmp: File exists"));
  EXPECT_TRUE(log.has("disc import: after pick: cue=yes track1=no track2=yes -> incomplete/unverified"));
  // Each skipped pick says only why; the next pick follows at once.
  const std::vector<std::string> lines = log.lines();
  for (const auto& [picked, why] : std::vector<std::pair<std::string, std::string>>{
           {missing, "disc import: cannot open picked file " + missing + ": No such file or directory"},
           {t1_, "disc import: cannot create " + disc() + "/.import-0-1.tmp: File exists"}}) {
    SCOPED_TRACE(picked);
    auto at = std::find(lines.begin(), lines.end(), "disc import: picked " + picked);
    ASSERT_GE(std::distance(at, lines.end()), 3);
    EXPECT_EQ(at[1], why);
    EXPECT_EQ(at[2].rfind("disc import: picked ", 0), 0u) << at[2];
  }
}

TEST_F(ImportTest, LinksAtTheFinalNamesAreReplacedNotFollowed) {
  const std::string victim = dir_.write("victim", std::string("keep me"));
  fs::create_directories(disc());
  fs::create_symlink(victim, in_disc(kTrack1));
  fs::create_symlink(victim, in_disc(kCue));
  g.picks = {{pick::files, {cue_, t1_, t2_}}};
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc();
  EXPECT_FALSE(fs::is_symlink(in_disc(kTrack1)));
  EXPECT_EQ(port_test::read_file(victim), "keep me");
}

TEST_F(ImportTest, PlacingTracks) {
  fs::create_directories(disc());
  log_capture log;
  // Without a picked copy an existing track of the size takes the name.
  cd_fixture::write_bytes(in_disc("old name.bin"), track2_bytes_);
  disc_place_track(disc().c_str(), nullptr, int64_t(track2_bytes_.size()), "new name.bin");
  EXPECT_EQ(disc_names(), std::vector<std::string>{"new name.bin"});
  disc_place_track(disc().c_str(), "", int64_t(track2_bytes_.size()), "new name.bin");
  EXPECT_EQ(disc_names(), std::vector<std::string>{"new name.bin"});
  EXPECT_TRUE(log.lines().empty());

  // A name held by a folder with something in it cannot be taken.
  fs::create_directories(in_disc("taken.bin/x"));
  disc_place_track(disc().c_str(), nullptr, int64_t(track2_bytes_.size()), "taken.bin");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"disc import: cannot rename new name.bin to taken.bin"});
  std::string temp = in_disc(".import-0-0.tmp");
  cd_fixture::write_bytes(temp, track1_bytes_);
  disc_place_track(disc().c_str(), temp.c_str(), int64_t(track1_bytes_.size()), "taken.bin");
  EXPECT_EQ(log.lines().back(), "disc import: cannot place " + temp + " as taken.bin");
  EXPECT_EQ(disc_names(), (std::vector<std::string>{"new name.bin", "taken.bin"}));
}

// Run only under the trace of the test below: one whole pick.
TEST_F(ImportTest, DISABLED_OnePickForTheTrace) {
  g.picks = {{pick::files, {cue_, t1_, t2_}}};
  EXPECT_EQ(ensure(), 0);
}

// The system calls of a whole pick, traced: every placed file (the cue
// sheet, both tracks, both executables) is synced while still a temporary,
// then renamed to its name, then its folder is synced, so a power loss
// leaves either the old state or the whole file under its name.
TEST_F(ImportTest, EveryPlacedFileIsSyncedBeforeItsRenameAndItsFolderAfter) {
  if (system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is missing";
  const std::string log = dir_.file("trace.log");
  const std::string command =
      // The leak checker cannot run under a tracer.
      "ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -e trace=fsync,rename,renameat,renameat2 -o '" +
      log + "' '" +
      fs::read_symlink("/proc/self/exe").string() +
      "' --gtest_also_run_disabled_tests --gtest_filter=ImportTest.DISABLED_OnePickForTheTrace "
      ">/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0) << port_test::read_file(log);
  std::vector<std::string> lines;
  {
    std::istringstream in(port_test::read_file(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // The index of the first line after `from` holding all of `parts`.
  auto find = [&](size_t from, std::initializer_list<std::string> parts) {
    for (size_t i = from; i < lines.size(); ++i) {
      bool all = true;
      for (const std::string& p : parts) all &= lines[i].find(p) != std::string::npos;
      if (all) return i;
    }
    return lines.size();
  };
  const std::string disc_folder = "/data/disc>", game_folder = "/data/game>";
  struct placed {
    const char* temp;  // the temporary's name, in part
    const char* name;
    const std::string& folder;
  };
  const placed files[] = {
      {".import-0-0.tmp", kCue, disc_folder},
      {".import-0-1.tmp", kTrack1, disc_folder},
      {".import-0-2.tmp", kTrack2, disc_folder},
      {".extract-SLZX_871.42.tmp", "SLZX_871.42", game_folder},
      {".extract-KAPU_VEX.EXE.tmp", "KAPU_VEX.EXE", game_folder},
      {".extract-disc-record.tmp", "disc-record.txt", game_folder},
  };
  for (const placed& f : files) {
    SCOPED_TRACE(f.name);
    size_t synced = find(0, {"fsync(", std::string(f.temp) + ">"});
    size_t renamed = find(0, {"rename", std::string(f.temp) + "\"", std::string(f.name) + "\""});
    ASSERT_LT(synced, lines.size());
    ASSERT_LT(renamed, lines.size());
    EXPECT_LT(synced, renamed);
    EXPECT_LT(find(renamed + 1, {"fsync(", f.folder}), lines.size());
  }
}

TEST_F(ImportTest, TheStatusAsksOnlyWhenTheExecutablesChanged) {
  EXPECT_EQ(disc_status_ready(), 0);  // no folder stored
  EXPECT_EQ(disc_import_pick(), -1);
  EXPECT_EQ(g.shown, 0);

  disc_import_set_folder(disc().c_str());
  EXPECT_EQ(disc_status_ready(), 0);
  place_disc();
  // The executables are not there yet: the answer is kept while they stay away.
  EXPECT_EQ(disc_status_ready(), 0);
  ASSERT_EQ(ensure(), 0);
  EXPECT_EQ(disc_status_ready(), 1);
  // An executable that goes away is part of the key, and so is its return
  // with the same size and time.
  const fs::file_time_type main_time = fs::last_write_time(game() + "/KAPU_VEX.EXE");
  fs::rename(game() + "/KAPU_VEX.EXE", dir_.file("KAPU_VEX.EXE.away"));
  EXPECT_EQ(disc_status_ready(), 0);
  fs::rename(dir_.file("KAPU_VEX.EXE.away"), game() + "/KAPU_VEX.EXE");
  ASSERT_EQ(fs::last_write_time(game() + "/KAPU_VEX.EXE"), main_time);
  EXPECT_EQ(disc_status_ready(), 1);
  // So is the record of the disc they came from.
  fs::rename(game() + "/disc-record.txt", dir_.file("record.away"));
  EXPECT_EQ(disc_status_ready(), 0);
  fs::rename(dir_.file("record.away"), game() + "/disc-record.txt");
  EXPECT_EQ(disc_status_ready(), 1);
  // Tracks are not part of the key: the answer stands.
  fs::remove(in_disc(kTrack2));
  EXPECT_EQ(disc_status_ready(), 1);
  // A changed executable is.
  cd_fixture::write_bytes(game() + "/KAPU_VEX.EXE", synthetic_exe(exes_.main.size() + 1, 3));
  EXPECT_EQ(disc_status_ready(), 0);

  // The stored folder is the one the start-up menu's pick works on.
  g.picks = {{pick::files, {t2_}}};
  EXPECT_EQ(disc_import_pick(), 0);
  EXPECT_EQ(disc_status_ready(), 1);
}

TEST_F(ImportTest, TheStoredFolderIsCutTo1023Characters) {
  std::string longer(1500, 'x');
  disc_import_set_folder(longer.c_str());
  EXPECT_EQ(std::string(disc_import_folder()), longer.substr(0, 1023));
  disc_import_set_folder(nullptr);
  EXPECT_STREQ(disc_import_folder(), "");
}

// What one pick did when it ran in a child of its own: the request's
// result and reason and every line it logged, or `finished` false when the
// child had not ended within a minute (it is then killed).
struct child_pick {
  bool finished = false;
  int result = 0;
  std::string reason;
  std::vector<std::string> lines;
};

child_pick pick_in_child(const std::string& folder, const std::vector<std::string>& paths) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
    log_capture log;
    disc_pick_request r;
    snprintf(r.folder, sizeof r.folder, "%s", folder.c_str());
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    list.push_back(nullptr);
    disc_pick_callback(&r, list.data(), -1);
    const std::string out = std::to_string(r.result) + "\n" + r.reason + "\n" + log.text();
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  // The pipe ends when the child does: a pick that hangs is seen as a read
  // that does not end within the minute.
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) got.append(buf, size_t(n));
    else if (n == 0) ended = true;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(fds[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  child_pick c;
  c.finished = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(got);
  std::string line;
  if (std::getline(in, line)) c.result = std::atoi(line.c_str());
  std::getline(in, c.reason);
  while (std::getline(in, line)) c.lines.push_back(line);
  return c;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A picked name that is not a regular file is refused at once, without
// waiting on it or reading it: a FIFO nobody writes, an endless device, a
// folder. A file larger than the largest file of the disc (here a cue
// sheet's 1048575 bytes, the fixture's tracks being smaller) is not copied.
// Nothing of any of them is left in the disc folder, and the box says what
// was wrong with the pick. Each pick runs in a child, so that one that
// hangs fails the test instead of holding it.
TEST_F(ImportTest, APickThatIsNoFileOfTheDiscIsRefusedAtOnce) {
  const std::string fifo = dir_.file("source/fifo.bin");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir_.file("source/folder.bin");
  fs::create_directories(folder);
  const std::string big =
      dir_.write("source/big.bin", std::vector<uint8_t>(1048576, 0x5A));
  const std::string just_fits = dir_.write("source/fits.bin", std::vector<uint8_t>(1048575, 0x5A));
  const std::string not_a_file =
      " is not a file (it is a folder, a device or a pipe), so it cannot be part of the disc. "
      "Pick the .cue file AND both .bin files of Bolto Skyrift (USA) together.";
  struct {
    const char* what;
    std::string path;
    std::string line, reason;
  } cases[] = {
      {"a FIFO", fifo, "disc import: cannot open picked file " + fifo + ": not a file",
       fifo + not_a_file},
      {"a device", "/dev/zero", "disc import: cannot open picked file /dev/zero: not a file",
       "/dev/zero" + not_a_file},
      {"a folder", folder, "disc import: cannot open picked file " + folder + ": not a file",
       folder + not_a_file},
      {"a file one byte larger than any of the disc", big,
       "disc import: ignoring picked file " + big +
           " (size 1048576 bytes — not the disc's .cue or either .bin track)",
       "big.bin is 1048576 bytes, but Track 1 of Bolto Skyrift (USA) is " +
           size_of(track1_bytes_) + " bytes and Track 2 is " + size_of(track2_bytes_) +
           " bytes. Pick the .cue file AND both .bin files of the USA disc together."},
      {"a file as large as the largest of the disc", just_fits,
       "disc import: ignoring picked file " + just_fits +
           " (size 1048575 bytes — not the disc's .cue or either .bin track)",
       "fits.bin is 1048575 bytes, but Track 1 of Bolto Skyrift (USA) is " +
           size_of(track1_bytes_) + " bytes and Track 2 is " + size_of(track2_bytes_) +
           " bytes. Pick the .cue file AND both .bin files of the USA disc together."},
  };
  if (!fs::is_character_file("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(disc());
    fs::create_directories(disc());
    // With the rest of the disc beside it, the pick is short of just that.
    const child_pick got = pick_in_child(disc(), {cue_, c.path, t2_});
    ASSERT_TRUE(got.finished);
    EXPECT_EQ(got.result, -1);
    EXPECT_TRUE(has_line(got.lines, c.line)) << ::testing::PrintToString(got.lines);
    EXPECT_EQ(got.reason, c.reason);
    EXPECT_EQ(disc_names(), (std::vector<std::string>{kTrack2, kCue}));
  }
  // The file that fits is copied before it is found to be no file of the
  // disc; the one a byte larger never is: a folder in the way of the copy
  // shows which one tried.
  for (const auto& [path, tried] :
       std::vector<std::pair<std::string, bool>>{{just_fits, true}, {big, false}}) {
    SCOPED_TRACE(path);
    fs::remove_all(disc());
    fs::create_directories(disc() + "/.import-0-0.tmp");
    const child_pick got = pick_in_child(disc(), {path});
    ASSERT_TRUE(got.finished);
    EXPECT_EQ(has_line(got.lines, "disc import: cannot create " + disc() +
                                      "/.import-0-0.tmp: File exists"),
              tried);
  }
}

// A run killed while it copies a pick leaves only a temporary: the folder
// is not taken as complete, and the next pick replaces the leftover. The
// run is a child whose file-size limit kills it (SIGXFSZ) in the midst of
// writing the copy of Track 1.
TEST_F(ImportTest, AKilledCopyIsNeverTakenForATrack) {
  place_disc();
  fs::remove(in_disc(kTrack1));
  constexpr rlim_t kCutAt = 65536;
  ASSERT_GT(track1_bytes_.size(), size_t(kCutAt));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit no_core{0, 0}, cut{kCutAt, kCutAt};
    setrlimit(RLIMIT_CORE, &no_core);
    setrlimit(RLIMIT_FSIZE, &cut);
    signal(SIGXFSZ, SIG_DFL);
    disc_pick_request r;
    snprintf(r.folder, sizeof r.folder, "%s", disc().c_str());
    const char* list[] = {t1_.c_str(), nullptr};
    disc_pick_callback(&r, list, -1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  const std::string temp = in_disc(".import-0-0.tmp");
  ASSERT_TRUE(fs::exists(temp));
  EXPECT_EQ(fs::file_size(temp), uintmax_t(kCutAt));

  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(disc().c_str(), &cue, &t1, &t2);
  EXPECT_EQ(t1, 0);
  disc_import_set_folder(disc().c_str());
  EXPECT_EQ(disc_status_ready(), 0);

  g.picks = {{pick::files, {t1_}}};
  EXPECT_EQ(ensure(), 0);
  expect_whole_disc();
}

}  // namespace

}  // namespace import_test
