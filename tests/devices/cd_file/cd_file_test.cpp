// The disc image over a stand-in of its platform side (cd_image_file.h):
// track files that exist only here, every open and close counted, and reads
// that fail on demand, so that the image's own handling of descriptors and
// read errors shows.
// Compiled on its own: its stand-ins of the platform's calls are global.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/devices/cd_image.h"
#include "port/devices/cd_image_file.h"
#include "tests/support/test_kit.h"

namespace {

struct fake_files {
  std::map<std::string, int64_t> sizes;  // track files by name, the cue sheet's folder left out
  std::vector<std::string> opened{};     // names, in order
  std::map<int, int64_t> open_sizes{};   // descriptors handed out
  std::map<int, int> closes{};           // descriptor -> times closed
  std::deque<int> read_errors{};         // errno of the next reads (0: the read succeeds)
  int64_t short_read = 0;                // a succeeding read gives at most this many (0: all)
  int reads = 0;
  int next_fd = 40;
} g;

// Byte `i` of every stand-in track file.
uint8_t file_byte(int64_t i) { return uint8_t(i * 5 + i / 2352); }

}  // namespace

int cd_file_open(const char* path, int64_t* size) {
  std::string name = path;
  name = name.substr(name.rfind('/') + 1);
  auto it = g.sizes.find(name);
  if (it == g.sizes.end()) {
    errno = ENOENT;
    return -1;
  }
  g.opened.push_back(name);
  int fd = g.next_fd++;
  g.open_sizes[fd] = it->second;
  *size = it->second;
  return fd;
}

void cd_file_close(int fd) { ++g.closes[fd]; }

int64_t cd_file_read_at(int fd, void* buffer, size_t size, int64_t offset) {
  ++g.reads;
  if (!g.read_errors.empty()) {
    int e = g.read_errors.front();
    g.read_errors.pop_front();
    if (e != 0) {
      errno = e;
      return -1;
    }
  }
  int64_t n = std::min<int64_t>(int64_t(size), g.open_sizes.at(fd) - offset);
  if (g.short_read > 0) n = std::min(n, g.short_read);
  for (int64_t i = 0; i < n; ++i) static_cast<uint8_t*>(buffer)[i] = file_byte(offset + i);
  return n < 0 ? 0 : n;
}

namespace {

class CdFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_image_reset_for_tests();
    g = fake_files{};
    port::log_reset_for_tests();
  }
  void TearDown() override { cd_image_reset_for_tests(); }

  int open_sheet(const std::string& text, std::string* log = nullptr) {
    std::string cue = dir.write("game.cue", text);
    testing::internal::CaptureStderr();
    int r = cd_image_open(cue.c_str());
    std::string printed = testing::internal::GetCapturedStderr();
    if (log) *log = printed;
    return r;
  }
  // Every descriptor handed out was closed exactly once.
  void expect_each_closed_once() {
    for (const auto& [fd, size] : g.open_sizes) EXPECT_EQ(g.closes[fd], 1) << "descriptor " << fd;
    for (const auto& [fd, count] : g.closes)
      EXPECT_TRUE(g.open_sizes.count(fd)) << "closed but never opened: " << fd;
  }

  port_test::temp_dir dir;
};

TEST_F(CdFileTest, OneFileForTwoTracksIsClosedOnce) {
  g.sizes["game.bin"] = 10 * 2352;
  ASSERT_EQ(open_sheet("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\nTRACK 02 AUDIO\n"), 0);
  ASSERT_EQ(cd_track_count(), 2);
  EXPECT_EQ(g.opened, std::vector<std::string>{"game.bin"});
  EXPECT_TRUE(g.closes.empty()) << "the tracks' file stays open";
  cd_image_reset_for_tests();
  expect_each_closed_once();

  // A second sheet replaces the table: the first sheet's files are closed
  // once, also when two FILE lines opened the same file twice.
  g = fake_files{.sizes = {{"game.bin", 10 * 2352}}};
  ASSERT_EQ(open_sheet("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\nTRACK 02 AUDIO\n"
                       "FILE \"game.bin\" BINARY\nTRACK 03 AUDIO\n"),
            0);
  ASSERT_EQ(g.opened.size(), 2u);
  ASSERT_EQ(open_sheet("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n"), 0);
  EXPECT_EQ(g.closes.size(), 2u);
  cd_image_reset_for_tests();
  expect_each_closed_once();
}

// A FILE line of a type other than BINARY fails before its file is opened;
// files the sheet opened before a failing line are closed, and the table
// already open stays as it was.
TEST_F(CdFileTest, AnUnsupportedLineOpensNothingAndKeepsTheOpenTable) {
  g.sizes = {{"game.bin", 4 * 2352}, {"other.bin", 2 * 2352}};
  ASSERT_EQ(open_sheet("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n"), 0);
  const std::vector<std::string> before = g.opened;

  std::string log;
  EXPECT_EQ(open_sheet("FILE \"other.bin\" WAVE\nTRACK 01 AUDIO\n", &log), -1);
  EXPECT_EQ(log, "port: CD: " + dir.file("game.cue") + ":1: unsupported WAVE\n");
  EXPECT_EQ(g.opened, before);

  EXPECT_EQ(open_sheet("FILE \"other.bin\" BINARY\nTRACK 01 MODE1/2048\n", &log), -1);
  EXPECT_EQ(log, "port: CD: " + dir.file("game.cue") + ":2: unsupported MODE1/2048\n");
  ASSERT_EQ(g.opened.size(), before.size() + 1);
  const int other_fd = std::prev(g.open_sizes.end())->first;
  EXPECT_EQ(g.closes[other_fd], 1);
  EXPECT_EQ(g.closes.size(), 1u) << "the open table's file stays open";
  EXPECT_EQ(cd_track_count(), 1);
  EXPECT_EQ(cd_tracks()[0].length, 4);
  cd_image_reset_for_tests();
  expect_each_closed_once();
}

// A read interrupted by a signal is tried again; a short read goes on where
// it stopped; a read error fails the sector, and the data read zero-fills.
TEST_F(CdFileTest, ReadsRetryInterruptionsAndReportErrors) {
  g.sizes["game.bin"] = 4 * 2352;
  ASSERT_EQ(open_sheet("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n"), 0);
  std::vector<uint8_t> raw(2352, 0xEE);
  std::vector<uint8_t> want(2352);
  for (int i = 0; i < 2352; ++i) want[size_t(i)] = file_byte(2 * 2352 + i);

  g.read_errors = {EINTR};
  EXPECT_EQ(cd_read_raw(2, raw.data()), 2352);
  EXPECT_EQ(raw, want);
  EXPECT_EQ(g.reads, 2);

  g.reads = 0;
  g.short_read = 1000;
  std::fill(raw.begin(), raw.end(), 0xEE);
  EXPECT_EQ(cd_read_raw(2, raw.data()), 2352);
  EXPECT_EQ(raw, want);
  EXPECT_EQ(g.reads, 3);
  g.short_read = 0;

  g.reads = 0;
  g.read_errors = {EIO};
  EXPECT_EQ(cd_read_raw(2, raw.data()), -1);
  EXPECT_EQ(g.reads, 1);

  std::vector<uint8_t> data(2048, 0xEE);
  g.read_errors = {EIO};
  EXPECT_EQ(cd_read_data(2, data.data()), -1);
  EXPECT_EQ(data, std::vector<uint8_t>(2048, 0));
  g.read_errors = {EINTR, EINTR};
  EXPECT_EQ(cd_read_data(2, data.data()), 0);
  EXPECT_EQ(data, std::vector<uint8_t>(want.begin() + 24, want.begin() + 24 + 2048));
}

}  // namespace
