// The disc import's copy of a picked file over a stand-in of its platform
// side (disc_file.h): the calls reach the real files, except where a test
// makes an open, a read, a write or the closing flush fail, which running
// as root or on a healthy disc cannot show.
// Compiled on its own: its stand-ins of the platform's calls are global.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "port/frontend/disc_file.h"
#include "port/frontend/disc_identity.h"
#include "port/frontend/disc_import.h"
#include "tests/support/test_kit.h"

namespace fs = std::filesystem;

namespace {

struct failures {
  std::set<std::string> open_fails{};  // paths whose open for reading fails (EACCES)
  int read_fails_after = -1;           // reads that succeed before one fails with EIO (-1: none)
  bool write_fails = false;            // every write fails with ENOSPC
  bool close_fails = false;            // closing a written file fails with EIO
  std::set<int> written{};             // descriptors made by disc_file_create_new
  int64_t size_shown = -1;             // the size every open file shows (-1: its own)
  int64_t bytes_read = 0;              // by every read
  int created = 0;                     // files made by disc_file_create_new
  int error = 0;
} g;

int failed(int e) {
  g.error = e;
  return -1;
}

}  // namespace

int disc_file_open_read(const char* path) {
  if (g.open_fails.count(path)) return failed(EACCES);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  return fd < 0 ? failed(errno) : fd;
}

int disc_file_open_file(const char* path) { return disc_file_open_read(path); }

int disc_file_not_a_file() { return 0; }

int64_t disc_file_size(int fd) {
  if (g.size_shown >= 0) return g.size_shown;
  struct stat st;
  return fstat(fd, &st) != 0 ? failed(errno) : int64_t(st.st_size);
}

int disc_file_create_new(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failed(errno);
  ++g.created;
  g.written.insert(fd);
  return fd;
}

int64_t disc_file_pread(int fd, void* buffer, size_t size, int64_t offset) {
  ssize_t n = pread(fd, buffer, size, off_t(offset));
  return n < 0 ? failed(errno) : int64_t(n);
}

int64_t disc_file_read(int fd, void* buffer, size_t size) {
  if (g.read_fails_after == 0) return failed(EIO);
  if (g.read_fails_after > 0) --g.read_fails_after;
  ssize_t n = read(fd, buffer, size);
  if (n > 0) g.bytes_read += n;
  return n < 0 ? failed(errno) : int64_t(n);
}

bool disc_file_write_all(int fd, const void* buffer, size_t size) {
  if (g.write_fails) return failed(ENOSPC), false;
  return write(fd, buffer, size) == ssize_t(size);
}

int disc_file_close(int fd) {
  bool written = g.written.erase(fd) > 0;
  close(fd);
  return written && g.close_fails ? failed(EIO) : 0;
}

int disc_file_rename(const char* from, const char* to) {
  return rename(from, to) != 0 ? failed(errno) : 0;
}

int disc_file_remove(const char* path) { return unlink(path) != 0 ? failed(errno) : 0; }

int disc_file_make_folder(const char* path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path) ? 0 : failed(ENOTDIR);
}

const char* disc_file_error() { return strerror(g.error); }

namespace {

std::vector<std::string> g_lines;

void keep_line(void*, int, SDL_LogPriority, const char* message) { g_lines.push_back(message); }

bool logged(const std::string& line) {
  for (const std::string& l : g_lines)
    if (l == line) return true;
  return false;
}

class PickedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = failures{};
    g_lines.clear();
    SDL_LogGetOutputFunction(&saved_fn_, &saved_data_);
    SDL_LogSetOutputFunction(keep_line, nullptr);
    fs::create_directories(disc());
    fs::create_directories(dir_.file("source"));
    cue_ = dir_.write("source/game.cue", std::string("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n"));
  }
  void TearDown() override {
    disc_identity_set(nullptr);
    SDL_LogSetOutputFunction(saved_fn_, saved_data_);
  }

  std::string disc() const { return dir_.file("disc"); }
  // Runs the picker's callback on the picked paths; the request's result.
  int32_t pick(const std::vector<std::string>& paths) {
    disc_pick_request r;
    snprintf(r.folder, sizeof r.folder, "%s", disc().c_str());
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    list.push_back(nullptr);
    disc_pick_callback(&r, list.data(), -1);
    EXPECT_EQ(r.done.load(), 1);
    return r.result;
  }
  std::vector<std::string> disc_names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(disc())) names.push_back(e.path().filename());
    return names;
  }

  port_test::temp_dir dir_;
  std::string cue_;
  SDL_LogOutputFunction saved_fn_ = nullptr;
  void* saved_data_ = nullptr;
};

TEST_F(PickedFileTest, APickedFileThatCannotBeOpenedIsSkipped) {
  g.open_fails.insert(cue_);
  EXPECT_EQ(pick({cue_}), -1);
  EXPECT_TRUE(logged("disc import: cannot open picked file " + cue_ + ": Permission denied"));
  EXPECT_FALSE(logged("disc import: picked file is the .cue sheet (45 bytes)"));
  EXPECT_TRUE(logged("disc import: after pick: cue=no track1=no track2=no -> incomplete/unverified"));
  EXPECT_TRUE(disc_names().empty());
}

// A copy whose read, write or closing flush fails is no copy: its
// temporary is removed and the file is not classified.
TEST_F(PickedFileTest, ACopyThatFailsIsRemoved) {
  struct row {
    const char* what;
    int read_fails_after;
    bool write_fails, close_fails;
  } rows[] = {
      {"the read", 0, false, false},
      {"the write", -1, true, false},
      {"the closing flush", -1, false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    g = failures{.read_fails_after = r.read_fails_after, .write_fails = r.write_fails,
                 .close_fails = r.close_fails};
    g_lines.clear();
    EXPECT_EQ(pick({cue_}), -1);
    EXPECT_TRUE(logged("disc import: copy failed for " + cue_));
    EXPECT_FALSE(logged("disc import: picked file is the .cue sheet (45 bytes)"));
    EXPECT_TRUE(disc_names().empty());
  }
  // Nothing failing: the same pick places the cue sheet.
  g = failures{};
  g_lines.clear();
  EXPECT_EQ(pick({cue_}), -1);
  EXPECT_TRUE(logged("disc import: picked file is the .cue sheet (45 bytes)"));
  EXPECT_EQ(disc_names(), std::vector<std::string>{"Bolto Skyrift (USA).cue"});
}

// No pick is copied past the largest file of the disc (Track 1 here, 3 MiB
// and 5 bytes): one of that size is copied whole, one a byte larger is not
// copied at all, and one that says it fits but grows while it is copied
// stops a byte past the size and leaves nothing behind.
TEST_F(PickedFileTest, NoPickIsCopiedPastTheLargestFileOfTheDisc) {
  disc_identity id = disc_identity_current();
  id.track1_size = 3 * 0x100000 + 5;
  id.track2_size = 2 * 2352;
  disc_identity_set(&id);
  std::vector<uint8_t> bytes(3 * 0x100000 + 6);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  const std::string larger = dir_.write("source/larger.bin", bytes);
  const std::string fits =
      dir_.write("source/fits.bin", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));

  EXPECT_EQ(pick({fits}), -1);
  EXPECT_TRUE(logged("disc import: picked file is Track 1 (3145733 bytes)"));
  EXPECT_EQ(g.bytes_read, 3145733);
  EXPECT_EQ(disc_names(), std::vector<std::string>{"Bolto Skyrift (USA) (Track 1).bin"});
  fs::remove(disc() + "/Bolto Skyrift (USA) (Track 1).bin");

  g = failures{};
  g_lines.clear();
  EXPECT_EQ(pick({larger}), -1);
  EXPECT_TRUE(logged("disc import: ignoring picked file " + larger +
                     " (size 3145734 bytes — not the disc's .cue or either .bin track)"));
  EXPECT_EQ(g.created, 0);
  EXPECT_EQ(g.bytes_read, 0);
  EXPECT_TRUE(disc_names().empty());

  g = failures{.size_shown = 100};
  g_lines.clear();
  EXPECT_EQ(pick({larger}), -1);
  EXPECT_TRUE(logged("disc import: picked file " + larger +
                     " grew past 3145733 bytes while it was copied; ignoring it"));
  EXPECT_EQ(g.created, 1);
  EXPECT_EQ(g.bytes_read, 3145734);
  EXPECT_FALSE(logged("disc import: picked file is Track 1 (3145733 bytes)"));
  EXPECT_TRUE(disc_names().empty());
  disc_identity_set(nullptr);
}

}  // namespace
