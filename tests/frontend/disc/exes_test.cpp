#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "port/frontend/exes.h"
#include "tests/frontend/disc/disc_fixture.h"

namespace exes_test {

using namespace disc_test;
namespace fs = std::filesystem;

namespace {

const char kBoot[] = "SLZX_871.42";
const char kMain[] = "KAPU_VEX.EXE";
const char kRecord[] = "disc-record.txt";  // the disc the executables came from
const std::vector<std::string> kGenisoimage = {"genisoimage", "-quiet"};
const std::vector<std::string> kXorriso = {"xorriso", "-as", "mkisofs", "-quiet"};
constexpr layout kLayouts[] = {layout::raw_mode2, layout::raw_mode1, layout::mode2_2336,
                               layout::plain_2048};

class ExesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exes_reset_for_tests();
    static const exe_pair exes = default_exes();
    static const disc_identity identity = identity_for(1, 2, exes, true);
    exes_ = exes;
    identity_ = identity;
    disc_identity_set(&identity_);
  }
  // The image of both executables at the root, made once.
  const std::vector<uint8_t>& root_iso() const {
    static const std::vector<uint8_t> iso = make_iso(kGenisoimage, root_files());
    return iso;
  }
  void TearDown() override { disc_identity_set(nullptr); }

  std::vector<iso_entry> root_files() const { return {{kBoot, exes_.boot}, {kMain, exes_.main}}; }
  std::string track(const std::vector<uint8_t>& image) const {
    return dir_.write("track1.bin", image);
  }
  std::string game() const { return dir_.file("game"); }
  std::string game_file(const char* name) const { return game() + "/" + name; }
  // Runs the extraction; its message, or "" when it succeeded. The disc's
  // faults are -1, the game folder's -2.
  std::string extract(const std::string& track_path, int failure = -1) const {
    char error[2048] = "untouched";
    int result = exes_extract(track_path.c_str(), game().c_str(), error, sizeof error);
    if (result == 0) return "";
    EXPECT_EQ(result, failure);
    return error;
  }
  void expect_installed() const {
    EXPECT_EQ(names_in(game()), (std::vector<std::string>{kMain, kBoot, kRecord}));
    EXPECT_EQ(cd_fixture::read_bytes(game_file(kBoot)), exes_.boot);
    EXPECT_EQ(cd_fixture::read_bytes(game_file(kMain)), exes_.main);
  }

  port_test::temp_dir dir_;
  exe_pair exes_;
  disc_identity identity_{};
};

TEST_F(ExesTest, ImagesOfBothToolsInEveryLayoutGiveBothExecutables) {
  struct {
    const char* name;
    std::vector<std::string> tool;
    std::vector<iso_entry> files;
    const char* main_as_listed;  // how the image itself names the main executable
  } images[] = {
      {"genisoimage, level 1", kGenisoimage, root_files(), "/KAPU_VEX.EXE;1"},
      {"xorriso, level 1", kXorriso, root_files(), "/KAPU_VEX.EXE;1"},
      {"lower case, four folders down",
       {"genisoimage", "-quiet", "-allow-lowercase"},
       {{"slzx_871.42", exes_.boot}, {"a/b/c/d/kapu_vex.exe", exes_.main}},
       "/a/b/c/d/kapu_vex.exe;1"},
      {"no version numbers", {"genisoimage", "-quiet", "-N"}, root_files(), "/KAPU_VEX.EXE"},
  };
  for (const auto& image : images) {
    std::vector<uint8_t> iso = make_iso(image.tool, image.files);
    ASSERT_FALSE(iso.empty()) << image.name;
    std::string iso_path = dir_.write("listed.iso", iso);
    bool listed = false;
    for (const cd_fixture::iso_file& f : cd_fixture::iso_listing(iso_path))
      listed |= f.name == image.main_as_listed;
    EXPECT_TRUE(listed) << image.name << ": the image does not hold " << image.main_as_listed;
    for (layout l : kLayouts) {
      SCOPED_TRACE(std::string(image.name) + ", " + layout_name(l));
      fs::remove_all(game());
      EXPECT_EQ(extract(track(wrap(iso, l))), "");
      expect_installed();
    }
  }
}

TEST_F(ExesTest, FolderFiveLevelsDownIsNotSearched) {
  std::vector<uint8_t> iso = make_iso({"genisoimage", "-quiet", "-allow-lowercase"},
                                      {{"slzx_871.42", exes_.boot},
                                       {"a/b/c/d/e/kapu_vex.exe", exes_.main}});
  EXPECT_EQ(extract(track(wrap(iso, layout::raw_mode2))),
            "KAPU_VEX.EXE was not found on that disc — it needs to be Bolto Skyrift (USA).");
  EXPECT_EQ(names_in(game()), std::vector<std::string>{});
}

TEST_F(ExesTest, FailuresLeaveNothingBehindAndSayWhy) {
  const std::string not_found =
      "KAPU_VEX.EXE was not found on that disc — it needs to be Bolto Skyrift (USA).";
  const std::string mismatch =
      "KAPU_VEX.EXE on that disc does not match the USA release — pick the Bolto Skyrift (USA) "
      "disc files.";
  const std::vector<uint8_t>& good = root_iso();

  std::vector<uint8_t> short_main = exes_.main;
  short_main.pop_back();
  std::vector<uint8_t> changed_main = exes_.main;
  changed_main[4000] ^= 1;
  std::vector<uint8_t> garbage = good;
  for (size_t i = 16 * 2048; i < 17 * 2048; ++i) garbage[i] = uint8_t(i * 7);
  // The main executable last on the disc, cut after its second sector.
  constexpr uint32_t kBootSector = 20, kMainSector = 25;
  std::vector<uint8_t> truncated =
      tiny_iso({{"SLZX_871.42;1", kBootSector, uint32_t(exes_.boot.size())},
                {"KAPU_VEX.EXE;1", kMainSector, uint32_t(exes_.main.size())}},
               kMainSector);
  put_sector_bytes(&truncated, kBootSector, exes_.boot);
  put_sector_bytes(&truncated, kMainSector,
                   std::vector<uint8_t>(exes_.main.begin(), exes_.main.begin() + 2 * 2048));

  struct {
    const char* name;
    std::vector<uint8_t> image;
    const char* track_name;  // nullptr: the image's own file
    std::string message;
  } cases[] = {
      {"main executable missing", make_iso(kGenisoimage, {{kBoot, exes_.boot}}), nullptr,
       not_found},
      {"one byte short", make_iso(kGenisoimage, {{kBoot, exes_.boot}, {kMain, short_main}}),
       nullptr, mismatch},
      {"one byte different", make_iso(kGenisoimage, {{kBoot, exes_.boot}, {kMain, changed_main}}),
       nullptr, mismatch},
      {"garbage at sector 16", garbage, nullptr, "That Track 1 file is not a readable disc image."},
      {"image truncated inside the main executable", truncated, nullptr,
       "Could not extract KAPU_VEX.EXE from the disc."},
      {"no such track file", good, "missing.bin", "That Track 1 file is not a readable disc image."},
      {"no track path", good, "", "No disc file to extract from."},
  };
  for (const auto& c : cases) {
    for (layout l : {layout::raw_mode2, layout::plain_2048}) {
      SCOPED_TRACE(std::string(c.name) + ", " + layout_name(l));
      fs::remove_all(game());
      std::string path = track(wrap(c.image, l));
      if (c.track_name) path = *c.track_name ? dir_.file(c.track_name) : "";
      EXPECT_EQ(extract(path), c.message);
      EXPECT_EQ(names_in(game()), std::vector<std::string>{});
    }
  }
}

// A game folder that cannot be made or written is named with the system's
// error, as the game folder's fault (-2), not the disc's.
TEST_F(ExesTest, AGameFolderThatCannotBeWrittenIsNamedWithTheReason) {
  const std::string path = track(root_iso());
  dir_.write("game", std::string("not a folder"));
  EXPECT_EQ(extract(path, -2), "Could not create the game folder " + game() + ": Not a directory.");
  EXPECT_EQ(port_test::read_file(game()), "not a folder");

  // A folder where the boot executable's temporary goes.
  fs::remove(game());
  fs::create_directories(game() + "/.extract-SLZX_871.42.tmp");
  dir_.write("game/.extract-SLZX_871.42.tmp/inside", std::string("x"));
  EXPECT_EQ(extract(path, -2),
            "Could not write SLZX_871.42 into the game folder " + game() + ": File exists.");
  EXPECT_EQ(names_in(game()), std::vector<std::string>{".extract-SLZX_871.42.tmp"});
}

TEST_F(ExesTest, MessagesAreCutToTheCallersBuffer) {
  char error[12];
  std::string path = track(make_iso(kGenisoimage, {{kBoot, exes_.boot}}));
  EXPECT_EQ(exes_extract(path.c_str(), game().c_str(), error, sizeof error), -1);
  EXPECT_STREQ(error, "KAPU_VEX.EX");
  EXPECT_EQ(exes_extract(path.c_str(), game().c_str(), nullptr, 0), -1);
}

// Records whose name does not lie inside them count for nothing, also at the
// end of a sector, where the name would run past the sector's bytes.
TEST_F(ExesTest, ANameLengthPastTheRecordEndIsNotRead) {
  constexpr uint32_t kBootSector = 20, kMainSector = 30;
  auto image_with = [&](int main_record_length, int main_name_length) {
    std::vector<record> root = {{"SLZX_871.42;1", kBootSector, uint32_t(exes_.boot.size())}};
    // Fillers bring the main executable's record to the sector's end: after
    // ".", ".." (34 bytes each) and the boot executable's 46 bytes.
    int remaining = 2048 - main_record_length - 34 - 34 - 46;
    for (int i = 0; remaining > 0; ++i) {
      record filler{"FILLER" + std::to_string(i) + ".;1", 40, 1};
      filler.record_length = remaining > 380 ? 190 : remaining > 255 ? remaining / 2 : remaining;
      remaining -= filler.record_length;
      root.push_back(filler);
    }
    record main{"KAPU_VEX.EXE;1", kMainSector, uint32_t(exes_.main.size())};
    main.record_length = main_record_length;
    main.name_length = main_name_length;
    root.push_back(main);
    std::vector<uint8_t> iso = tiny_iso(root, 40);
    put_sector_bytes(&iso, kBootSector, exes_.boot);
    put_sector_bytes(&iso, kMainSector, exes_.main);
    put_sector_bytes(&iso, 40, std::vector<uint8_t>(2048, 0));
    return iso;
  };
  struct {
    const char* name;
    int record_length, name_length;
    std::string message;
  } cases[] = {
      {"name runs past the record and the sector", 34, 14,
       "KAPU_VEX.EXE was not found on that disc — it needs to be Bolto Skyrift (USA)."},
      {"name length 255", 34, 255,
       "KAPU_VEX.EXE was not found on that disc — it needs to be Bolto Skyrift (USA)."},
      {"name fits", 48, 14, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game());
    std::vector<uint8_t> iso = image_with(c.record_length, c.name_length);
    // The last record ends with the sector.
    ASSERT_EQ(iso[18 * 2048 + 2048 - c.record_length], c.record_length);
    EXPECT_EQ(extract(track(iso)), c.message);
  }
}

// Read system calls this process has made so far.
int64_t reads_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  ADD_FAILURE() << "no syscr in /proc/self/io";
  return 0;
}

// Directories that lead back to where the search has been, or that claim
// gigabytes of records, cost a bounded number of reads, and a disc whose
// executable lies beyond them is refused as not holding it. One sector of
// self-references read every time it is met would take about 50^4 reads.
TEST_F(ExesTest, DirectoriesThatLoopOrNeverEndAreReadOnce) {
  constexpr uint32_t kBootSector = 20, kLoopA = 30, kLoopB = 31, kMainSector = 40;
  const std::string not_found =
      "KAPU_VEX.EXE was not found on that disc — it needs to be Bolto Skyrift (USA).";
  const record boot{"SLZX_871.42;1", kBootSector, uint32_t(exes_.boot.size())};
  const record main{"KAPU_VEX.EXE;1", kMainSector, uint32_t(exes_.main.size())};
  // A full sector of directory records, all pointing at `extent`.
  auto pointing_at = [](uint32_t extent, size_t count) {
    std::vector<record> dirs;
    for (size_t i = 0; i < count; ++i)
      dirs.push_back({"D" + std::to_string(i), extent, 2048, true});
    return dirs;
  };
  auto sector_of = [](const std::vector<record>& records) {
    std::vector<uint8_t> iso = tiny_iso(records, 0);
    return std::vector<uint8_t>(iso.begin() + kTinyRootSector * 2048,
                                iso.begin() + (kTinyRootSector + 1) * 2048);
  };
  struct {
    const char* name;
    std::vector<record> root;
    std::vector<record> loop_a, loop_b;  // contents of sectors 30 and 31
    std::string message;
  } cases[] = {
      {"the root's records all lead back to the root", {}, {}, {}, not_found},
      {"two folders that lead to each other", {}, pointing_at(kLoopB, 50),
       pointing_at(kLoopA, 50), not_found},
      {"a folder of four gigabytes", {{"BIG", kLoopA, 0xFFFFF000u, true}}, {}, {}, not_found},
      {"the executable after a loop is still found", {}, pointing_at(kTinyRootSector, 3), {}, ""},
  };
  cases[0].root = pointing_at(kTinyRootSector, 50);
  cases[1].root = {{"A", kLoopA, 2048, true}};
  cases[3].root = {{"A", kLoopA, 2048, true}, main};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game());
    c.root.insert(c.root.begin(), boot);
    std::vector<uint8_t> iso = tiny_iso(c.root, 64);
    ASSERT_EQ(iso[kTinyRootSector * 2048 + 2048 - 1], 0) << "the root sector overflowed";
    put_sector_bytes(&iso, kBootSector, exes_.boot);
    put_sector_bytes(&iso, kMainSector, exes_.main);
    if (!c.loop_a.empty()) put_sector_bytes(&iso, kLoopA, sector_of(c.loop_a));
    if (!c.loop_b.empty()) put_sector_bytes(&iso, kLoopB, sector_of(c.loop_b));
    std::string path = track(iso);
    // The four-gigabyte folder reads real sectors all the way.
    ASSERT_EQ(truncate(path.c_str(), off_t(64) * 1024 * 1024), 0);
    int64_t before = reads_so_far();
    EXPECT_EQ(extract(path), c.message);
    EXPECT_LT(reads_so_far() - before, 20'000);
  }
}

TEST_F(ExesTest, NamesHoldingFoldersAreRefusedBeforeAnythingIsWritten) {
  for (const char* name : {"../KAPU_VEX.EXE", "sub/KAPU_VEX.EXE", "..", ""}) {
    SCOPED_TRACE(name);
    disc_identity id = identity_;
    id.exes[1].name = name;
    disc_identity_set(&id);
    fs::remove_all(game());
    std::string path = track(root_iso());
    EXPECT_EQ(extract(path), std::string("Could not extract ") + name + " from the disc.");
    EXPECT_FALSE(fs::exists(game()));
    EXPECT_EQ(names_in(dir_.path().string()), (std::vector<std::string>{"track1.bin"}));
  }
}

TEST_F(ExesTest, LinksPlantedAtTheNamesNeverLeadTheBytesElsewhere) {
  std::string path = track(root_iso());
  const std::string victim = dir_.write("victim", std::string("keep me"));
  struct {
    const char* name;
    const char* link;
    std::string target;
  } cases[] = {
      {"at the temporary name", ".extract-KAPU_VEX.EXE.tmp", victim},
      {"at the final name", "KAPU_VEX.EXE", victim},
      {"dangling at the temporary name", ".extract-SLZX_871.42.tmp", dir_.file("made-by-link")},
      {"dangling at the final name", "SLZX_871.42", dir_.file("made-by-link")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game());
    fs::create_directories(game());
    fs::create_symlink(c.target, game_file(c.link));
    EXPECT_EQ(extract(path), "");
    expect_installed();
    EXPECT_FALSE(fs::is_symlink(game_file(kMain)));
    EXPECT_FALSE(fs::is_symlink(game_file(kBoot)));
    EXPECT_EQ(port_test::read_file(victim), "keep me");
    EXPECT_FALSE(fs::exists(dir_.file("made-by-link")));
  }
}

TEST_F(ExesTest, AFailingMoveRemovesItsTemporaries) {
  std::string path = track(root_iso());
  // A folder with a file in it cannot be replaced by a file.
  auto block = [&](const char* name) {
    fs::create_directories(game_file(name));
    cd_fixture::write_bytes(game_file(name) + "/inside", {1});
  };

  fs::create_directories(game());
  block(kMain);
  EXPECT_EQ(extract(path, -2),
            "Could not install the extracted game files in " + game() + ": Is a directory.");
  // The first move went through: the boot executable stays installed.
  EXPECT_EQ(names_in(game()), (std::vector<std::string>{kMain, kBoot}));
  EXPECT_EQ(cd_fixture::read_bytes(game_file(kBoot)), exes_.boot);
  EXPECT_TRUE(fs::is_directory(game_file(kMain)));

  fs::remove_all(game());
  fs::create_directories(game());
  block(kBoot);
  EXPECT_EQ(extract(path, -2),
            "Could not install the extracted game files in " + game() + ": Is a directory.");
  EXPECT_EQ(names_in(game()), std::vector<std::string>{kBoot});
  EXPECT_TRUE(fs::is_directory(game_file(kBoot)));
}

TEST_F(ExesTest, RealSizesOverASparseTrackOne) {
  exes_ = {synthetic_exe(305152, 11), synthetic_exe(825344, 12)};
  disc_identity id = identity_for(487205040, 37396800, exes_, true);
  disc_identity_set(&id);
  const std::string disc = dir_.file("disc");
  fs::create_directories(disc);
  std::string bin = disc + "/Track One.bin";
  cd_fixture::write_bytes(bin, wrap(make_iso(kGenisoimage, root_files()), layout::raw_mode2));
  cd_fixture::tool_run t = cd_fixture::run_tool({"truncate", "-s", "487205040", bin});
  ASSERT_EQ(t.status, 0) << t.err;

  log_capture log;
  EXPECT_EQ(exes_ensure(disc.c_str(), 0), 0);
  expect_installed();
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"disc import: extracted and verified executables from the disc"});
}

class EnsureTest : public ExesTest {
 protected:
  void SetUp() override {
    ExesTest::SetUp();
    std::vector<uint8_t> image = wrap(root_iso(), layout::raw_mode2);
    identity_.track1_size = int64_t(image.size());
    identity_.track2_size = 2352;
    disc_identity_set(&identity_);
    fs::create_directories(disc());
    cd_fixture::write_bytes(track1(), image);
  }
  std::string disc() const { return dir_.file("disc"); }
  std::string track1() const { return disc() + "/t1.bin"; }
  void install(const std::vector<uint8_t>& boot, const std::vector<uint8_t>& main) {
    fs::create_directories(game());
    cd_fixture::write_bytes(game_file(kBoot), boot);
    cd_fixture::write_bytes(game_file(kMain), main);
  }
  static ino_t inode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  }
};

// The executables extracted from a disc carry a record of it: Track 1's
// size, the SHA-1 of its primary volume descriptor and their own SHA-1s.
// The next run keeps them without copying them again; forced, they are
// extracted again.
TEST_F(EnsureTest, ExtractedExecutablesAreBoundToTheirDiscAndKept) {
  log_capture log;
  ASSERT_EQ(exes_ensure(disc().c_str(), 0), 0);
  expect_installed();
  const std::vector<uint8_t> pvd(root_iso().begin() + 16 * 2048, root_iso().begin() + 17 * 2048);
  EXPECT_EQ(port_test::read_file(game_file(kRecord)),
            "track1_size " + std::to_string(fs::file_size(track1())) + "\n" +
                "volume_sha1 " + sha1sum_of(pvd) + "\n" + "SLZX_871.42 " + sha1sum_of(exes_.boot) +
                "\n" + "KAPU_VEX.EXE " + sha1sum_of(exes_.main) + "\n");

  const ino_t first = inode(game_file(kMain));
  log.clear();
  EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
  EXPECT_EQ(inode(game_file(kMain)), first) << "kept, not copied again";
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"disc import: executables already installed and verified"});
  EXPECT_TRUE(log.all_application_info());

  // Forced, the same folder is extracted again from Track 1.
  EXPECT_EQ(exes_ensure(disc().c_str(), 1), 0);
  EXPECT_NE(inode(game_file(kMain)), first);
  EXPECT_TRUE(log.has("disc import: extracted and verified executables from the disc"));
  expect_installed();
}

// Without digests the sizes alone decide whether a file is the release's
// executable; the record decides whether it is this disc's. Whatever
// breaks the binding makes the next run extract again, and the notice
// that only sizes are checked comes once.
TEST_F(EnsureTest, WithoutDigestsTheRecordDecidesWhoseExecutablesTheyAre) {
  disc_identity sizes_only = identity_;
  for (disc_exe& e : sizes_only.exes) e.has_digest = false;
  struct {
    const char* name;
    std::function<void()> breaks;
  } cases[] = {
      {"another disc's executables of the same sizes, no record",
       [this] {
         fs::remove_all(game());
         install(synthetic_exe(exes_.boot.size(), 98), synthetic_exe(exes_.main.size(), 99));
       }},
      {"an executable replaced by one of its size",
       [this] {
         cd_fixture::write_bytes(game_file(kBoot), synthetic_exe(exes_.boot.size(), 97));
       }},
      {"no record", [this] { fs::remove(game_file(kRecord)); }},
      {"a record that is not one",
       [this] { dir_.write("game/disc-record.txt", std::string("track1_size x\n")); }},
      {"a record of another volume",
       [this] {
         std::string text = port_test::read_file(game_file(kRecord));
         const size_t at = text.find("volume_sha1 ") + 12;
         text[at] = text[at] == '0' ? '1' : '0';
         dir_.write("game/disc-record.txt", text);
       }},
      {"Track 1 now another disc of the same size",
       [this] {
         std::vector<uint8_t> image =
             wrap(make_iso({"genisoimage", "-quiet", "-V", "ANOTHER"}, root_files()),
                  layout::raw_mode2);
         ASSERT_EQ(int64_t(image.size()), identity_.track1_size);
         cd_fixture::write_bytes(track1(), image);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    disc_identity_set(&sizes_only);
    ASSERT_EQ(exes_ensure(disc().c_str(), 0), 0);
    c.breaks();
    log_capture log;
    EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"disc import: extracted and verified executables from the disc"});
    expect_installed();
    log.clear();
    EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"disc import: executables already installed and verified"});
  }

  // The notice comes once a run.
  TearDown();
  SetUp();
  disc_identity_set(&sizes_only);
  log_capture log;
  EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
  EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "disc import: this build has no executable digests; checking sizes only",
                "disc import: extracted and verified executables from the disc",
                "disc import: executables already installed and verified"}));

  // A size that differs still fails.
  install(exes_.boot, synthetic_exe(exes_.main.size() + 1, 99));
  EXPECT_EQ(exe_verify(game().c_str(), sizes_only.exes[1]), 0);
  EXPECT_EQ(exe_verify(game().c_str(), sizes_only.exes[0]), 1);
}

// A disc in a sibling folder shares the game folder. One whose Track 1 has
// the same size and the same volume descriptor but another main executable
// (a build without digests checks sizes only) is not the disc the installed
// executables came from: its own are extracted, and the first disc's again
// when it is played next.
TEST_F(EnsureTest, ASiblingDiscWithOtherExecutablesIsExtractedAgain) {
  disc_identity sizes_only = identity_;
  for (disc_exe& e : sizes_only.exes) e.has_digest = false;
  disc_identity_set(&sizes_only);
  // The sibling's image: the same file system with other bytes in place of
  // the main executable, so that every directory sector and the volume
  // descriptor stay as they are.
  const std::vector<uint8_t> other_main = synthetic_exe(exes_.main.size(), 77);
  std::vector<uint8_t> iso = root_iso();
  auto at = std::search(iso.begin(), iso.end(), exes_.main.begin(), exes_.main.end());
  ASSERT_NE(at, iso.end());
  std::copy(other_main.begin(), other_main.end(), at);
  ASSERT_TRUE(std::equal(iso.begin() + 16 * 2048, iso.begin() + 17 * 2048,
                         root_iso().begin() + 16 * 2048));
  const std::string sibling = dir_.file("sibling");
  fs::create_directories(sibling);
  cd_fixture::write_bytes(sibling + "/t1.bin", wrap(iso, layout::raw_mode2));

  ASSERT_EQ(exes_ensure(disc().c_str(), 0), 0);
  EXPECT_EQ(exes_bound(disc().c_str()), 1);
  EXPECT_EQ(exes_bound(sibling.c_str()), 0) << "the sibling's executables differ";

  log_capture log;
  EXPECT_EQ(exes_ensure(sibling.c_str(), 0), 0);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"disc import: extracted and verified executables from the disc"});
  EXPECT_EQ(cd_fixture::read_bytes(game_file(kMain)), other_main);
  EXPECT_EQ(cd_fixture::read_bytes(game_file(kBoot)), exes_.boot);
  EXPECT_NE(port_test::read_file(game_file(kRecord)).find("\nKAPU_VEX.EXE " + sha1sum_of(other_main) + "\n"),
            std::string::npos);
  EXPECT_EQ(exes_bound(sibling.c_str()), 1);
  EXPECT_EQ(exes_bound(disc().c_str()), 0);

  log.clear();
  EXPECT_EQ(exes_ensure(disc().c_str(), 0), 0);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"disc import: extracted and verified executables from the disc"});
  expect_installed();
}

// Anything but a regular file under the record's name counts as no record,
// and reading it never waits (a FIFO's open would wait for a writer): the
// executables are extracted again and the record written in its place.
// Each case runs in a child process that an alarm ends should it wait.
TEST_F(EnsureTest, ARecordThatIsNoFileCountsAsNone) {
  ASSERT_EQ(exes_ensure(disc().c_str(), 0), 0);
  const std::string record = game_file(kRecord);
  const std::string text = port_test::read_file(record);
  struct {
    const char* name;
    std::function<void()> make;
    bool replaced;  // extraction puts a record in its place
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(record.c_str(), 0644), 0); }, true},
      {"a link to a FIFO",
       [&] {
         const std::string fifo = dir_.file("fifo");
         ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink(fifo, record);
       },
       true},
      {"a folder", [&] { fs::create_directories(record + "/inside"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.file("fifo"));
    fs::remove_all(record);
    c.make();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(60);
      disc_record r{};
      if (disc_record_read(game().c_str(), &r)) _exit(2);
      if (exes_bound(disc().c_str()) != 0) _exit(3);
      const int ensured = exes_ensure(disc().c_str(), 0);
      _exit(ensured == 0 ? 0 : ensured == -2 ? 4 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child waited until its alarm";
    if (c.replaced) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
      EXPECT_EQ(port_test::read_file(record), text);
    } else {
      // A folder of that name is the game folder's fault, said as such.
      EXPECT_EQ(WEXITSTATUS(status), 4);
    }
  }
}

TEST_F(EnsureTest, WhatEnsureLogsWhenItCannotHelp) {
  struct {
    const char* name;
    void (*prepare)(const std::string& track1);
    std::string line;
  } cases[] = {
      {"no Track 1", [](const std::string& t) { fs::remove(t); },
       "disc import: no Track 1 image to extract executables from"},
      {"Track 1 of the right size but no image",
       [](const std::string& t) {
         std::vector<uint8_t> b = cd_fixture::read_bytes(t);
         std::fill(b.begin(), b.end(), 0x5A);
         cd_fixture::write_bytes(t, b);
       },
       "disc import: executable extraction failed: That Track 1 file is not a readable disc "
       "image."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.prepare(track1());
    log_capture log;
    EXPECT_EQ(exes_ensure(disc().c_str(), 0), -1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(exes_verified(game().c_str()), 0);
  }
}

// A run killed while it copies leaves at most a temporary, which is never
// taken for an executable; the next run extracts afresh.
TEST_F(ExesTest, AKilledExtractionIsRedoneByTheNextRun) {
  constexpr uint32_t kHuge = 0xC0000000u;  // 3 GiB of (sparse) executable
  constexpr uint32_t kBootSector = 20, kMainSector = 30;
  std::vector<uint8_t> iso = tiny_iso({{"SLZX_871.42;1", kBootSector, uint32_t(exes_.boot.size())},
                                       {"KAPU_VEX.EXE;1", kMainSector, kHuge}},
                                      kMainSector);
  put_sector_bytes(&iso, kBootSector, exes_.boot);
  std::string path = track(iso);
  ASSERT_EQ(truncate(path.c_str(), off_t(kMainSector) * 2048 + kHuge), 0);
  disc_identity huge = identity_;
  huge.exes[1].size = kHuge;
  huge.exes[1].has_digest = false;
  disc_identity_set(&huge);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char error[512];
    exes_extract(path.c_str(), game().c_str(), error, sizeof error);
    _exit(0);
  }
  const std::string temp = game() + "/.extract-KAPU_VEX.EXE.tmp";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while ((!fs::exists(temp, ec) || fs::file_size(temp, ec) == 0) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended before it could be interrupted";
  ASSERT_TRUE(fs::exists(temp));

  EXPECT_FALSE(fs::exists(game_file(kMain)));
  EXPECT_FALSE(fs::exists(game_file(kBoot)));
  EXPECT_EQ(exes_verified(game().c_str()), 0);

  disc_identity_set(&identity_);
  EXPECT_EQ(exes_verified(game().c_str()), 0);
  EXPECT_EQ(extract(track(root_iso())), "");
  expect_installed();
}

}  // namespace

}  // namespace exes_test
