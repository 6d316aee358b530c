#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/frontend/disc_folder.h"
#include "tests/frontend/disc/disc_fixture.h"

using namespace disc_test;
namespace fs = std::filesystem;

namespace {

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

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_identity id = disc_identity_build();
    id.track1_size = 300;
    id.track2_size = 200;
    disc_identity_set(&id);
  }
  void TearDown() override { disc_identity_set(nullptr); }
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
    for (const std::string& n : names_in(dir_.path().string())) fs::remove(dir_.file(n));
    for (const auto& [name, size] : c.files) put(name, size);
    int cue = -1, t1 = -1, t2 = -1;
    disc_folder_scan(dir_.path().string().c_str(), &cue, &t1, &t2);
    EXPECT_EQ(cue, c.cue);
    EXPECT_EQ(t1, c.track1);
    EXPECT_EQ(t2, c.track2);
  }
  int cue = -1, t1 = -1, t2 = -1;
  disc_folder_scan(dir_.file("no such folder").c_str(), &cue, &t1, &t2);
  EXPECT_EQ(cue + t1 + t2, 0);
}

TEST_F(FolderTest, FindBinTakesTheFirstNameOfTheSize) {
  put("b.bin", 300);
  put("a.bin", 300);
  put("0.bin", 299);
  char name[64] = "";
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 300, name, sizeof name), 1);
  EXPECT_STREQ(name, "a.bin");
  char tiny[3];
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 300, tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "a.");
  EXPECT_EQ(disc_find_bin(dir_.path().string().c_str(), 12345, name, sizeof name), 0);
}

TEST_F(FolderTest, CleanupRemovesOnlyTheImportsTemporaries) {
  put(".import-0-0.tmp", 5);
  put(".import-4-9.tmp", 5);
  put(".import-", 5);
  put("x.import-0-0.tmp", 5);
  put("t1.bin", 300);
  fs::create_symlink(dir_.file("t1.bin"), dir_.file(".import-link"));
  disc_import_cleanup(dir_.path().string().c_str());
  EXPECT_EQ(names_in(dir_.path().string()), (std::vector<std::string>{"t1.bin", "x.import-0-0.tmp"}));
}

}  // namespace
