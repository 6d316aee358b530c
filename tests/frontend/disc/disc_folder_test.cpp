/*
 * Tests the helpers that map disc paths to folders, recognise disc files by name and size, remove
 * import temporaries and hold the identity of the expected disc. The folder tests work in a
 * temporary directory under an identity with tiny track sizes, so files of a few hundred bytes
 * pass for whole tracks. The identity set by one test is seen by later calls, so whoever sets one
 * must reset it with null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/frontend/disc_folder.h"
#include "tests/frontend/disc/disc_fixture.h"

namespace disc_folder_test {

using namespace disc_test;
namespace fs = std::filesystem;

namespace {

// Only the last path component changes, and whatever leads to it is kept. An empty disc folder
// gives the relative "game".
TEST(DiscFolder, TheGameFolderLiesBesideTheDiscFolder) {
  struct {
    const char* disc;
    const char* game;
  } cases[] = {
      {"disc", "game"},
      {"/disc", "/game"},
      {"a/b/disc", "a/b/game"},
      {"/home/u/.local/share/BoltoSkyriftRecomp/disc", "/home/u/.local/share/BoltoSkyriftRecomp/game"},
      {"", "game"},
  };
  for (const auto& c : cases) EXPECT_EQ(disc_game_folder(c.disc), c.game) << c.disc;
}

// A path ending in .cue, in either case, stands for the folder that holds it: "." for a bare name,
// "/" at the root. Any other path is itself the folder, even "d/disc.bin", less its trailing
// slashes; "/" keeps its own.
TEST(DiscFolder, ADiscLocationNamesOneFolder) {
  struct {
    const char* location;
    const char* folder;
  } cases[] = {
      {"/x/d", "/x/d"},
      {"/x/d/", "/x/d"},
      {"/x/d///", "/x/d"},
      {"/x/d/Bolto Skyrift (USA).cue", "/x/d"},
      {"/x/d/game.CUE", "/x/d"},
      {"game.cue", "."},
      {"/game.cue", "/"},
      {"/", "/"},
      {"d/disc.bin", "d/disc.bin"},
  };
  for (const auto& c : cases) EXPECT_EQ(disc_location_folder(c.location), c.folder) << c.location;
}

// Track 1 is 300 bytes and Track 2 is 200 here, which the sizes in the tests below rely on; the
// executables keep the build's values.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_identity id = disc_identity_build();
    id.track1_size = 300;
    id.track2_size = 200;
    disc_identity_set(&id);
  }
  // Null brings back the build's own identity.
  void TearDown() override { disc_identity_set(nullptr); }
  // The content is the same filler byte throughout, since these tests turn on names and sizes.
  void put(const std::string& name, size_t size) const {
    dir_.write(name, std::vector<uint8_t>(size, 1));
  }
  port_test::temp_dir dir_;
};

TEST_F(FolderTest, ScanKnowsTheFilesByNameAndExactSize) {
  struct {
    const char* name;
    std::vector<std::pair<std::string, size_t>> files;
    int cue, track1, track2;
  } cases[] = {
      {"empty", {}, 0, 0, 0},
      {"the whole disc", {{"a.cue", 10}, {"t1.bin", 300}, {"t2.bin", 200}}, 1, 1, 1},
      {"names in capitals", {{"DISC.CUE", 10}, {"T1.BIN", 300}, {"T2.Bin", 200}}, 1, 1, 1},
      {"an empty cue sheet", {{"a.cue", 0}}, 0, 0, 0},
      {"a cue sheet named only .cue", {{".cue", 10}}, 0, 0, 0},
      {"tracks a byte off", {{"t1.bin", 301}, {"t2.bin", 199}}, 0, 0, 0},
      {"right sizes, other names", {{"t1.img", 300}, {"t2.bin.tmp", 200}}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so each starts by emptying it. The names are gathered before
    // the first removal.
    for (const std::string& n : names_in(dir_.path().string())) fs::remove(dir_.file(n));
    for (const auto& [name, size] : c.files) put(name, size);
    // Starting from -1 shows that the scan writes all three results, zeros included.
    int cue = -1, t1 = -1, t2 = -1;
    disc_folder_scan(dir_.path().string().c_str(), &cue, &t1, &t2);
    EXPECT_EQ(cue, c.cue);
    EXPECT_EQ(t1, c.track1);
    EXPECT_EQ(t2, c.track2);
  }
  // A missing folder reads like an empty one; results left untouched would add up to -3.
  int cue = -1, t1 = -1, t2 = -1;
  disc_folder_scan(dir_.file("no such folder").c_str(), &cue, &t1, &t2);
  EXPECT_EQ(cue + t1 + t2, 0);
}

TEST_F(FolderTest, FindBinTakesTheFirstNameOfTheSize) {
  // b.bin is written before a.bin, so the expected answer follows name order and not creation
  // order. 0.bin sorts first but is a byte short.
  put("b.bin", 300);
  put("a.bin", 300);
  put("0.bin", 299);
  char name[64] = "";
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 300, name, sizeof name), 1);
  EXPECT_STREQ(name, "a.bin");
  // Room for two characters and the null: the name is cut to "a." and the file still counts as
  // found.
  char tiny[3];
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 300, tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "a.");
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 12345, name, sizeof name), 0);
}

TEST_F(FolderTest, CleanupRemovesOnlyTheImportsTemporaries) {
  put(".import-0-0.tmp", 5);
  put(".import-4-9.tmp", 5);
  // The bare prefix is enough to be removed, while the next name holds it further in and stays.
  put(".import-", 5);
  put("x.import-0-0.tmp", 5);
  put("t1.bin", 300);
  // The link goes but its target must not: t1.bin is still expected below.
  fs::create_symlink(dir_.file("t1.bin"), dir_.file(".import-link"));
  disc_import_cleanup(dir_.path().string().c_str());
  EXPECT_EQ(names_in(dir_.path().string()), (std::vector<std::string>{"t1.bin", "x.import-0-0.tmp"}));
}

}  // namespace

namespace {

TEST(DiscIdentity, TheBuildsRecordHoldsTheReleasesSizesAndNames) {
  disc_identity id = disc_identity_build();
  // Both sizes are whole numbers of 2352-byte sectors: 207145 for Track 1 and 15900 for Track 2.
  EXPECT_EQ(id.track1_size, 487205040);
  EXPECT_EQ(id.track2_size, 37396800);
  EXPECT_STREQ(id.exes[0].name, "SLZX_871.42");
  EXPECT_EQ(id.exes[0].size, 305152);
  EXPECT_STREQ(id.exes[1].name, "KAPU_VEX.EXE");
  EXPECT_EQ(id.exes[1].size, 825344);
  // Digests come only from the build's configuration.
  EXPECT_EQ(id.exes[0].has_digest, kBuildBootExeSha1[0] != '\0');
  EXPECT_EQ(id.exes[1].has_digest, kBuildMainExeSha1[0] != '\0');

  // A copy with one field changed shows the override taking effect, and null then undoing it.
  disc_identity other = id;
  other.track1_size = 1;
  disc_identity_set(&other);
  EXPECT_EQ(disc_identity_current().track1_size, 1);
  disc_identity_set(nullptr);
  EXPECT_EQ(disc_identity_current().track1_size, 487205040);
}

// Either case of letter is accepted, but the length must be exactly 40: 39 and 41 digits fail. The
// text with a leading space is 40 characters long, so it is the space that gets it refused.
TEST(DiscIdentity, DigestsAreFortyHexDigits) {
  struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"a9993e364706816aba3e25717850c26c9cd0d89d", true},
      {"A9993E364706816ABA3E25717850C26C9CD0D89D", true},
      {"", false},
      {"a9993e364706816aba3e25717850c26c9cd0d89", false},
      {"a9993e364706816aba3e25717850c26c9cd0d89d0", false},
      {"g9993e364706816aba3e25717850c26c9cd0d89d", false},
      {" a9993e364706816aba3e25717850c26c9cd0d89", false},
  };
  for (const auto& c : cases) {
    uint8_t d[kSha1DigestBytes] = {};
    EXPECT_EQ(disc_digest_from_hex(c.text, d), c.ok) << c.text;
    if (c.ok) {
      // The first and last digit pairs, a9 and 9d, must land in bytes 0 and 19, so the digest is
      // filled in text order to its end.
      EXPECT_EQ(d[0], 0xA9);
      EXPECT_EQ(d[19], 0x9D);
    }
  }
  // Null text is refused like malformed text.
  EXPECT_FALSE(disc_digest_from_hex(nullptr, nullptr));
}

}  // namespace

}  // namespace disc_folder_test
