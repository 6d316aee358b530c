// Loading card images, seeing a card swapped on disk, and saves that never
// leave a half-written card: failures that also fail for root, a short
// write under a file-size limit, and a saver killed at random moments.
#include "tests/devices/memcard/card_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

namespace card_store_test {

namespace {

using namespace card_test;
namespace fs = std::filesystem;

using CardStore = CardTest;

std::string size_message(const std::string& path) {
  return "port: memory card: " + path + " is not a 128 KB raw card image: slot left empty\n";
}
std::string folder_message(const std::string& path) {
  return "port: memory card: " + path + " is a folder, not a 128 KB raw card image: slot left "
         "empty\n";
}

TEST_F(CardStore, AMissingFileIsAFreshCardOnlyWhenAsked) {
  for (int create : {0, 1}) {
    SCOPED_TRACE(create);
    reset();
    std::string path = dir_.file("missing/card1.mcd");
    card_slot_set_path(0, path.c_str(), create);
    testing::internal::CaptureStderr();
    EXPECT_EQ(card_slot_present(0), create);
    EXPECT_EQ(card_slot_formatted(0), create);
    EXPECT_EQ(card_slot_info(0), create ? 1 : -1);
    EXPECT_EQ(card_free_blocks(0), create ? 15 : 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(exists(path)) << "no file before the first write";
    if (create) {
      EXPECT_EQ(slot_image(0), golden_formatted());
      ASSERT_EQ(card_create_file(0, "FIRST", 1), 1);
      expect_checks(0, "create on a fresh card");
      bytes on_disk = read_bytes(path);
      EXPECT_EQ(on_disk.size(), 131072u);
      EXPECT_EQ(on_disk, slot_image(0));
      EXPECT_EQ(card_slot_info(0), 1) << "its own save is no card swap";
    }
  }
}

TEST_F(CardStore, AFileThatIsNoCardImageLeavesTheSlotEmpty) {
  struct {
    const char* what;
    size_t size;  // a regular file of this many bytes
    bool folder, fifo;
  } cases[] = {
      {"empty", 0, false, false},
      {"one byte short", 131071, false, false},
      {"one byte long", 131073, false, false},
      {"a folder", 0, true, false},
      {"a FIFO", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::string path = dir_.file(std::string("bad-") + std::to_string(&c - cases));
    if (c.folder) fs::create_directory(path);
    else if (c.fifo) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }
    else dir_.write(fs::path(path).filename().string(), bytes(c.size, 0));
    for (int create : {0, 1}) {
      card_slot_set_path(0, path.c_str(), create);
      testing::internal::CaptureStderr();
      EXPECT_EQ(card_slot_present(0), 0);
      EXPECT_EQ(testing::internal::GetCapturedStderr(),
                c.folder ? folder_message(path) : size_message(path));
      EXPECT_EQ(card_slot_info(0), -1);
      EXPECT_EQ(card_slot_formatted(0), 0);
    }
  }
}

// Start-up loads both configured slots at once: a path the slots cannot
// use is said then, and the game's first look at the card says nothing new.
TEST_F(CardStore, LoadingTheSlotsAtStartUpReportsUnusablePaths) {
  const std::string folder = dir_.file("cards");
  fs::create_directory(folder);
  const std::string good = insert(1, hand_built_card());
  card_slot_set_path(0, folder.c_str(), 1);
  testing::internal::CaptureStderr();
  card_slots_load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), folder_message(folder));
  testing::internal::CaptureStderr();
  EXPECT_EQ(card_slot_present(0), 0);
  EXPECT_EQ(card_slot_present(1), 1);
  EXPECT_EQ(card_slot_info(0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read_bytes(good), hand_built_card());
}

TEST_F(CardStore, AStaleTemporaryFileIsIgnoredAndReplaced) {
  bytes card = hand_built_card();
  std::string path = insert(0, card);
  dir_.write("card.mcd.tmp", bytes(100, 0x77));
  ASSERT_EQ(card_slot_present(0), 1);
  EXPECT_EQ(slot_image(0), card);
  ASSERT_EQ(card_slot_format(0), 0);
  EXPECT_FALSE(exists(path + ".tmp"));
  EXPECT_EQ(read_bytes(path), golden_formatted());
}

// Gives the file a new modification time within the same second, as a copy
// made by another tool may.
void touch_nanoseconds(const std::string& path) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(CardStore, ANewFileTimeIsACardSwap) {
  std::string path = insert(0, hand_built_card());
  EXPECT_EQ(card_slot_info(0), 1);
  card_slot_clear_new(0);
  EXPECT_EQ(card_slot_info(0), 0);
  EXPECT_EQ(card_slot_info(0), 0);
  touch_nanoseconds(path);
  EXPECT_EQ(card_slot_info(0), 1);
  card_slot_clear_new(0);
  EXPECT_EQ(card_slot_info(0), 0);

  // A card that vanishes is gone; one that comes back is new.
  bytes card = read_bytes(path);
  fs::remove(path);
  EXPECT_EQ(card_slot_info(0), -1);
  dir_.write("card.mcd", card);
  EXPECT_EQ(card_slot_info(0), 1);
  // A file of another size is a swap to a bad card.
  card_slot_clear_new(0);
  dir_.write("card.mcd", bytes(131071, 0));
  testing::internal::CaptureStderr();
  EXPECT_EQ(card_slot_info(0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), size_message(path));
}

TEST_F(CardStore, AChangeAfterAnOutsideChangeReloadsAndFails) {
  bytes frame_data(128, 0);
  frame_data[0] = 0x51;
  seal(frame_data.data());
  bytes buf(128, 0x42);
  struct {
    const char* what;
    int (*change)(const uint8_t* data, uint8_t* buf);
  } cases[] = {
      {"frame write", [](const uint8_t* d, uint8_t*) { return card_slot_write_frame(0, 9, d); }},
      {"format", [](const uint8_t*, uint8_t*) { return card_slot_format(0); }},
      {"create", [](const uint8_t*, uint8_t*) { return card_create_file(0, "NEW", 2); }},
      {"file write",
       [](const uint8_t*, uint8_t* b) { return int(card_file_io(0, 1, 0, b, 128, 1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::string path = insert(0, golden_formatted());
    ASSERT_EQ(card_slot_present(0), 1);
    card_slot_clear_new(0);
    // Another tool copies its card in.
    bytes theirs = hand_built_card();
    dir_.write("card.mcd", theirs);
    touch_nanoseconds(path);
    bytes on_disk = read_bytes(path);

    EXPECT_EQ(c.change(frame_data.data(), buf.data()), -1);
    EXPECT_EQ(read_bytes(path), on_disk) << "the outside file is left as it is";
    EXPECT_EQ(slot_image(0), theirs) << "the slot holds the new card";
    EXPECT_EQ(card_slot_info(0), 1) << "the game sees a new card";
    EXPECT_FALSE(exists(path + ".tmp"));
    // The next change works on the new card.
    EXPECT_NE(c.change(frame_data.data(), buf.data()), -1);
  }
}

TEST_F(CardStore, AFailedSaveLeavesEverythingAsItWas) {
  bytes card = hand_built_card();
  bytes f(128, 0x33);
  seal(f.data());
  struct {
    const char* what;
    // Lays out the folder; returns the card path to use.
    std::string (*setup)(const port_test::temp_dir& d, const bytes& card);
    bool by_save;             // card_slot_save of the record, not a frame write
    const char* message;      // after "port: memory card: ", with @ for the folder
    const char* untouched;    // a path that must keep its old contents
  } cases[] = {
      {"the parent path is a regular file",
       [](const port_test::temp_dir& d, const bytes& c) {
         d.write("plain", std::string("not a folder"));
         return d.file("plain/card.mcd");
       },
       false, "cannot write @/plain/card.mcd.tmp: Not a directory\n", "plain"},
      {"a folder at the temporary name",
       [](const port_test::temp_dir& d, const bytes& c) {
         d.write("card.mcd", c);
         fs::create_directory(d.file("card.mcd.tmp"));
         return d.file("card.mcd");
       },
       false, "cannot write @/card.mcd.tmp: Is a directory\n", "card.mcd"},
      {"the card path is a folder with files",
       [](const port_test::temp_dir& d, const bytes& c) {
         d.write("card.mcd", c);
         return d.file("card.mcd");
       },
       true, "cannot replace @/card.mcd: Is a directory\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    std::string path = c.setup(dir_, card);
    card_slot_set_path(0, path.c_str(), 1);
    ASSERT_EQ(card_slot_present(0), 1);
    bytes before = slot_image(0);
    bytes untouched = c.untouched ? read_bytes(dir_.file(c.untouched)) : bytes{};
    bool tmp_was_folder = fs::is_directory(path + ".tmp");
    if (c.by_save) {
      // The slot's file turns into a folder behind its back.
      fs::remove(path);
      fs::create_directory(path);
      dir_.write("card.mcd/inside", std::string("x"));
    }

    testing::internal::CaptureStderr();
    int r = c.by_save ? card_slot_save(card_slot_record(0)) : card_slot_write_frame(0, 3, f.data());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, -1);
    std::string want = std::string("port: memory card: ") + c.message;
    want.replace(want.find('@'), 1, dir_.path().string());
    EXPECT_EQ(err, want);
    EXPECT_EQ(slot_image(0), before);
    if (c.untouched) { EXPECT_EQ(read_bytes(dir_.file(c.untouched)), untouched); }
    EXPECT_EQ(fs::is_directory(path + ".tmp"), tmp_was_folder);
    if (!tmp_was_folder) { EXPECT_FALSE(exists(path + ".tmp")); }
    if (c.by_save) { EXPECT_TRUE(exists(path + "/inside")); }
  }
}

// Runs `child` in a child process with standard error in `err_path`; its
// return value is the exit status.
int in_child(const std::string& err_path, int (*child)(void* ctx), void* ctx) {
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
    _exit(child(ctx));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(CardStore, AShortWriteLeavesTheOldCard) {
  bytes card = hand_built_card();
  std::string path = insert(0, card);
  ASSERT_EQ(card_slot_present(0), 1);
  std::string err = dir_.file("stderr.txt");
  int status = in_child(err, [](void*) {
    // Below one card image: the write stops short with EFBIG instead of a
    // signal.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {65536, 65536};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    bytes before = slot_image(0);
    uint8_t f[128];
    memset(f, 0x66, sizeof f);
    if (card_slot_write_frame(0, 20, f) != -1) return 11;
    if (slot_image(0) != before) return 12;
    return 0;
  }, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(port_test::read_file(err),
            "port: memory card: cannot write " + path + ".tmp: File too large\n");
  EXPECT_FALSE(exists(path + ".tmp"));
  EXPECT_EQ(read_bytes(path), card);
}

TEST_F(CardStore, ASaverKilledAtAnyMomentLeavesOneWholeCard) {
  bytes a = golden_formatted();
  bytes b = hand_built_card();
  std::string path = insert(0, a);
  ASSERT_EQ(card_slot_present(0), 1);
  for (int round = 0; round < 40; ++round) {
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
      for (unsigned i = 0;; ++i) {
        memcpy(card_slot_record(0)->image, (i & 1 ? b : a).data(), 131072);
        if (card_slot_save(card_slot_record(0)) != 0) _exit(1);
      }
    }
    // Staggered from at once to a dozen milliseconds (a few saves), at odd
    // microseconds, so that the kill lands in every step of a save.
    usleep(useconds_t((round * 317) % 12000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver failed in round " << round;
    bytes on_disk = read_bytes(path);
    ASSERT_TRUE(on_disk == a || on_disk == b) << "round " << round;
  }
  // Whatever is left at the temporary name is ignored by a load and
  // replaced by the next save.
  card_slot_set_path(0, path.c_str(), 0);
  ASSERT_EQ(card_slot_present(0), 1);
  bytes loaded = slot_image(0);
  EXPECT_TRUE(loaded == a || loaded == b);
  ASSERT_EQ(card_slot_format(0), 0);
  EXPECT_EQ(read_bytes(path), golden_formatted());
  EXPECT_FALSE(exists(path + ".tmp"));
}

TEST_F(CardStore, ANewPathMeansAFreshLoad) {
  bytes card = hand_built_card();
  std::string first = insert(0, card, "one.mcd");
  ASSERT_EQ(card_slot_present(0), 1);
  card_slot_clear_new(0);
  std::string second = dir_.write("two.mcd", golden_formatted());
  card_slot_set_path(0, second.c_str(), 0);
  EXPECT_STREQ(card_slot_path(0), second.c_str());
  EXPECT_EQ(card_slot_info(0), 1);
  EXPECT_EQ(slot_image(0), golden_formatted());
  card_slot_set_path(0, "", 1);
  EXPECT_EQ(card_slot_path(0), nullptr);
  EXPECT_EQ(card_slot_present(0), 0);
}

}  // namespace

}  // namespace card_store_test
