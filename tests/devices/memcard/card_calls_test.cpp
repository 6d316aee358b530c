// The memory-card library calls: events of the low-level calls, the file
// calls on "bu00:" and "bu10:", directory searches, the development-host
// calls, and guest ranges that run out of guest memory.
#include "tests/devices/memcard/card_fixture.h"

#include <fcntl.h>

#include <algorithm>

#include "port/core/console/kernel.h"
#include "port/core/runtime/guest_memory.h"

namespace card_calls_test {

namespace {

using namespace card_test;
namespace fs = std::filesystem;

// One delivered event. The defaulted comparison lets whole vectors of events be compared in one
// expectation.
struct event {
  uint32_t cls, spec;
  bool operator==(const event&) const = default;
};
// Used by the test framework to print the elements of a vector that does not match. The hex
// setting stays on the stream afterwards.
std::ostream& operator<<(std::ostream& o, const event& e) {
  return o << std::hex << "{0x" << e.cls << ", 0x" << e.spec << "}";
}

// The position in these two tables is part of the handler address: class index x 4 + spec index.
// SetUp encodes it and record_handler decodes it, so a change of either table's length needs both
// changed.
constexpr uint32_t kClasses[] = {0xF4000001, 0xF0000011};
constexpr uint32_t kSpecs[] = {0x0004, 0x0100, 0x2000, 0x8000};
// Handlers are 16 bytes apart from here. The runner only does arithmetic on the address, so no
// guest code has to exist there.
constexpr uint32_t kHandlerBase = 0x80010000;

// Global because the runner is a plain function with no context argument. SetUp clears it and
// events() empties it.
std::vector<event> g_events;
// Every card event is opened with a handler whose address names its class
// and spec; the runner records the ones delivered.
void record_handler(uint32_t handler) {
  // The reverse of the address built in SetUp: 0x80010060 gives 6, so class 6 / 4 = 1 is
  // 0xF0000011 and spec 6 % 4 = 2 is 0x2000.
  uint32_t i = (handler - kHandlerBase) / 16;
  g_events.push_back({kClasses[i / 4], kSpecs[i % 4]});
}

// Guest addresses the tests use.
constexpr uint32_t kPath = 0x80100000;
// Well clear of kPath, so a search pattern and the entry it fills do not overlap.
constexpr uint32_t kEntry = 0x80101000;
constexpr uint32_t kData = 0x80110000;
// The first address past guest memory. The range test places buffers and strings just below it so
// that they run out.
constexpr uint32_t kGuestEnd = 0x80E20000;

// Each test starts with reset cards and one open event for each of the eight class and spec pairs,
// so that any of them that is delivered gets recorded.
class CardCalls : public port_test::GuestTest {
 protected:
  // The kernel's events are reset before the runner is set and the events are opened; a reset
  // after that would undo the setup.
  void SetUp() override {
    reset_cards();
    kernel_events_reset_for_tests();
    kernel_set_handler_runner(record_handler);
    g_events.clear();
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 4; ++s)
        kernel_open_event(kClasses[c], kSpecs[s], 0x1000, kHandlerBase + uint32_t(c * 4 + s) * 16);
  }
  // The runner and the events live outside the fixture object, so they are put back here or the
  // next test would inherit them.
  void TearDown() override {
    kernel_set_handler_runner(nullptr);
    kernel_events_reset_for_tests();
    reset_cards();
  }

  // Writes the image into the temporary directory and attaches that file to the slot. The returned
  // path lets a test read the file back or change it behind the slot's back.
  std::string insert(int slot, const bytes& image, const char* name = "card.mcd") {
    std::string path = dir_.write(name, image);
    card_slot_set_path(slot, path.c_str(), 0);
    return path;
  }
  // A NUL-terminated string placed at a guest address.
  const char* gstr(const char* s, uint32_t address = kPath) {
    // The copy includes the NUL. Calls that use the default address overwrite each other's string,
    // so only the latest one is valid.
    char* p = reinterpret_cast<char*>(guest_ptr(address));
    memcpy(p, s, strlen(s) + 1);
    return p;
  }
  uint8_t* g(uint32_t address) { return guest_ptr(address); }
  // The events delivered since the last look.
  std::vector<event> events() {
    // The swap leaves g_events empty, so each check sees only what came after the previous check,
    // and an unexpected extra event fails it too.
    std::vector<event> e;
    e.swap(g_events);
    return e;
  }

  // The path goes through guest memory because the library refuses strings that do not lie wholly
  // inside it.
  uint32_t open(const char* path, uint32_t flags) { return card_file_open(gstr(path), flags); }

  port_test::temp_dir dir_;
};

using events_t = std::vector<event>;

// The cases run in order on the same cards and depend on each other: slot 0 stays a new card
// (0x2000) until the clear, and only then does info answer 0x4.
TEST_F(CardCalls, LowLevelCallsAnswerThroughEvents) {
  insert(0, golden_formatted());
  // 131072 bytes are 1024 frames of 128, numbered 0 to 1023, so the write of frame 1024 below is
  // the first one past the end.
  insert(1, bytes(131072, 0), "unformatted.mcd");
  uint8_t* frame_buf = g(kData);
  memset(frame_buf, 0, 128);
  struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. Calls that need no
    // buffer ignore the argument.
    uint32_t (*call)(uint8_t* buf);
    events_t expected;
  } cases[] = {
      {"info of channel 0x20", [](uint8_t*) { return card_info(0x20); }, {{0xF4000001, 0x100}}},
      {"load of channel 0x20", [](uint8_t*) { return card_load(0x20); }, {{0xF4000001, 0x100}}},
      {"clear of channel 0x20", [](uint8_t*) { return card_clear(0x20); }, {{0xF0000011, 0x100}}},
      {"write of channel 0x01", [](uint8_t* b) { return card_write(0x01, 1, b); },
       {{0xF0000011, 0x100}}},
      {"first info is a new card", [](uint8_t*) { return card_info(0x00); },
       {{0xF4000001, 0x2000}}},
      {"still new", [](uint8_t*) { return card_info(0x00); }, {{0xF4000001, 0x2000}}},
      {"clear", [](uint8_t*) { return card_clear(0x00); }, {{0xF0000011, 0x4}}},
      {"info after clear", [](uint8_t*) { return card_info(0x00); }, {{0xF4000001, 0x4}}},
      {"load of a formatted card", [](uint8_t*) { return card_load(0x00); },
       {{0xF4000001, 0x4}}},
      {"load of an unformatted card", [](uint8_t*) { return card_load(0x10); },
       {{0xF4000001, 0x2000}}},
      {"write of frame 1", [](uint8_t* b) { return card_write(0x00, 1, b); },
       {{0xF0000011, 0x4}}},
      {"write of frame 1024", [](uint8_t* b) { return card_write(0x00, 1024, b); },
       {{0xF0000011, 0x8000}}},
      {"bu_init", [](uint8_t*) { return card_bu_init(); }, {}},
      {"new_card", [](uint8_t*) { return card_new_card(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t r = c.call(frame_buf);
    // The return value does not tell success from failure: a refused write still returns 1, and
    // only the event carries the outcome.
    EXPECT_EQ(r, std::string(c.what) == "bu_init" ? 0u : 1u);
    EXPECT_EQ(events(), c.expected);
  }
  card_func_8007FC88(5);
  card_func_8007FCE0();
  EXPECT_EQ(events(), events_t{});
}

TEST_F(CardCalls, AFrameWriteReachesTheFileAndAFailedSaveIsAnError) {
  std::string path = insert(0, golden_formatted());
  uint8_t* buf = g(kData);
  for (int i = 0; i < 128; ++i) buf[i] = uint8_t(i);
  ASSERT_EQ(card_write(0x00, 40, buf), 1u);
  EXPECT_EQ(events(), (events_t{{0xF0000011, 0x4}}));
  // The expected image is the formatted card with one frame replaced. Comparing the whole file
  // also shows that no other frame changed.
  bytes want = golden_formatted();
  memcpy(frame(want, 40), buf, 128);
  EXPECT_EQ(read_bytes(path), want);

  // A directory under the name of the temporary file makes the save fail when that file is opened
  // for writing.
  fs::create_directory(path + ".tmp");
  testing::internal::CaptureStderr();
  ASSERT_EQ(card_write(0x00, 41, buf), 1u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: memory card: cannot write " + path + ".tmp: Is a directory\n");
  EXPECT_EQ(events(), (events_t{{0xF0000011, 0x8000}}));
  // The failed save leaves the card file as the previous write left it, without frame 41.
  EXPECT_EQ(read_bytes(path), want);
}

TEST_F(CardCalls, ASwappedCardIsNewAndRefusesTheWrite) {
  std::string path = insert(0, golden_formatted());
  // The first info reports a new card, the clear acknowledges it, and the second info finds it
  // known. The swap below starts from that state.
  card_info(0x00);
  card_clear(0x00);
  card_info(0x00);
  EXPECT_EQ(events(), (events_t{{0xF4000001, 0x2000}, {0xF0000011, 0x4}, {0xF4000001, 0x4}}));

  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // Only the modification time moves, by one nanosecond; content and size stay the same. The
  // modulo keeps the field legal, as 999999999 + 1 would be out of range and becomes 0.
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  card_info(0x00);
  EXPECT_EQ(events(), (events_t{{0xF4000001, 0x2000}}));

  // Swapped again behind a write: the write is refused, the new card kept.
  bytes theirs = hand_built_card();
  // The file is replaced under the same name without telling the slot, so the library has to
  // notice the change by itself.
  dir_.write("card.mcd", theirs);
  uint8_t* buf = g(kData);
  memset(buf, 0xAB, 128);
  card_write(0x00, 2, buf);
  EXPECT_EQ(events(), (events_t{{0xF0000011, 0x8000}}));
  EXPECT_EQ(read_bytes(path), theirs);
  card_info(0x00);
  EXPECT_EQ(events(), (events_t{{0xF4000001, 0x2000}}));
}

TEST_F(CardCalls, OpenCreatesReadsAndWritesFiles) {
  std::string path = insert(0, golden_formatted());
  testing::internal::CaptureStderr();
  // The upper half of the flags is the size in blocks and 0x200 asks for creation: 0x30200 is 3
  // blocks, 3 x 8192 = 24576 bytes. Descriptors start at 2.
  ASSERT_EQ(open("bu00:BASAVE", 0x30200), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: memory card: created bu00:BASAVE (24576 bytes) in slot 1\n");
  EXPECT_EQ(card_file_close(2), 2u);
  card_dir_info e;
  ASSERT_EQ(card_find_file(0, "BASAVE", &e), 1);
  EXPECT_EQ(e.size, 24576u);

  testing::internal::CaptureStderr();
  // There is room for 3 more blocks, so this fails because the name already exists. The next one
  // fails for space: 0x10 = 16 blocks with 12 free.
  EXPECT_EQ(open("bu00:BASAVE", 0x30200), 0xFFFFFFFFu);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: memory card: cannot create bu00:BASAVE (3 blocks, 12 free)\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(open("bu00:HUGE", 0x100200), 0xFFFFFFFFu);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: memory card: cannot create bu00:HUGE (16 blocks, 12 free)\n");

  // Writes and reads at the descriptor's position.
  ASSERT_EQ(open("bu00:BASAVE", 0x3), 2u);
  uint8_t* buf = g(kData);
  for (int i = 0; i < 8320; ++i) buf[i] = uint8_t(i * 7 + 1);
  testing::internal::CaptureStderr();
  // The two writes join at 8064 and the second crosses a block boundary: 128 of its bytes end the
  // first block at 8192 and 128 begin the next.
  EXPECT_EQ(card_file_write(2, buf, 8064), 8064u);
  EXPECT_EQ(card_file_write(2, buf + 8064, 256), 256u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: memory card: wrote 0x1F80 bytes to slot 1\n"
            "port: memory card: wrote 0x100 bytes to slot 1\n");
  bytes on_disk = read_bytes(path);
  for (int i = 0; i < 8320; ++i)
    ASSERT_EQ(on_disk[8192 + i], uint8_t(i * 7 + 1)) << i;  // blocks 1 and 2 follow each other
  EXPECT_EQ(card_file_close(2), 2u);

  // A new open starts at position 0 again, whatever the closed descriptor had reached.
  ASSERT_EQ(open("bu00:BASAVE", 0x1), 2u);
  uint8_t* in = g(kData + 0x10000);
  struct {
    uint32_t n;
    uint32_t result;
    uint32_t data_from;  // the file offset the bytes come from
  } reads[] = {
      {100, 0xFFFFFFFF, 0},     // not a multiple of 128
      {128, 128, 0},
      {24576, 0xFFFFFFFF, 0},   // 128 + 24576 runs past the size
      {0x80000000, 0xFFFFFFFF, 0},
      {8064, 8064, 128},        // the position was kept
      {24576 - 8192, 24576 - 8192, 8192},  // the last bytes written were at 8192..8319
      {128, 0xFFFFFFFF, 0},     // at the end
  };
  // The reads share one descriptor. Its position goes 0, 128, 8192, 24576, and a failed read does
  // not move it. The sixth read may end exactly at the file size; the seventh has nothing left.
  for (const auto& r : reads) {
    SCOPED_TRACE(r.n);
    // No expected first byte is 0xEE (they are 1, 0x81 and 1), so finding it afterwards shows that
    // a failed read left the buffer alone.
    memset(in, 0xEE, 256);
    ASSERT_EQ(card_file_read(2, in, r.n), r.result);
    if (r.result != 0xFFFFFFFF) { EXPECT_EQ(in[0], uint8_t(r.data_from * 7 + 1)); }
    if (r.result == 0xFFFFFFFF) { EXPECT_EQ(in[0], 0xEE); }
  }
  EXPECT_EQ(card_file_write(2, buf, 128), 0xFFFFFFFFu) << "opened for reading only";
  EXPECT_EQ(card_file_close(2), 2u);
  ASSERT_EQ(open("bu00:BASAVE", 0x2), 2u);
  EXPECT_EQ(card_file_read(2, in, 128), 0xFFFFFFFFu) << "opened for writing only";
  expect_checks(0, "file calls");
}

TEST_F(CardCalls, OpenRefusesWhatIsNoFileOnACard) {
  insert(0, golden_formatted());
  insert(1, bytes(131072, 0), "unformatted.mcd");
  ASSERT_EQ(card_create_file(0, "THERE", 1), 1);
  struct {
    const char* path;
    uint32_t flags;
  } cases[] = {
      {"bu00:", 0x200},                      // no name
      {"bu00:ABCDEFGHIJKLMNOPQRSTU", 0x200},  // 21 characters
      {"bu00:MISSING", 0x1},                 // no such file
      {"bu10:THERE", 0x1},                   // unformatted card
      {"bu10:NEW", 0x200},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) EXPECT_EQ(open(c.path, c.flags), 0xFFFFFFFFu) << c.path;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "these fail silently";
  // The same open as in the table, but now with no card in the slot instead of an unformatted one.
  card_slot_set_path(1, nullptr, 0);
  EXPECT_EQ(open("bu10:THERE", 0x1), 0xFFFFFFFFu);
  // The 21-character name was refused outright, not cut to 20 characters and created. This must be
  // checked before the next line creates that shorter name.
  EXPECT_EQ(card_find_file(0, "ABCDEFGHIJKLMNOPQRST", nullptr), -1);
  EXPECT_EQ(open("bu00:ABCDEFGHIJKLMNOPQRST", 0x200), 2u) << "20 characters are fine";
}

TEST_F(CardCalls, FourDescriptorsAtMost) {
  insert(0, golden_formatted());
  ASSERT_EQ(card_create_file(0, "F", 1), 1);
  // The same file may be open several times; each open takes a descriptor of its own, 2 to 5.
  for (uint32_t fd = 2; fd <= 5; ++fd) EXPECT_EQ(open("bu00:F", 0x1), fd);
  EXPECT_EQ(open("bu00:F", 0x1), 0xFFFFFFFFu);
  testing::internal::CaptureStderr();
  // The card has room for G, so the full descriptor table is the reason for the failure.
  EXPECT_EQ(open("bu00:G", 0x10203), 0xFFFFFFFFu);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(card_find_file(0, "G", nullptr), -1) << "an open that fails creates nothing";

  EXPECT_EQ(card_file_close(3), 3u);
  EXPECT_EQ(card_file_close(3), 0xFFFFFFFFu);
  for (uint32_t fd : {0u, 1u, 6u, 0xFFFFFFFFu}) EXPECT_EQ(card_file_close(fd), 0xFFFFFFFFu);
  EXPECT_EQ(open("bu00:F", 0x1), 3u) << "the lowest free descriptor";
  uint8_t* buf = g(kData);
  EXPECT_EQ(card_file_read(6, buf, 128), 0xFFFFFFFFu);
  EXPECT_EQ(card_file_read(1, buf, 128), 0xFFFFFFFFu);
}

TEST_F(CardCalls, APathOffTheCardsIsReportedFourTimes) {
  testing::internal::CaptureStderr();
  // The limit counts all such paths together: of these ten failing opens the first four print a
  // line, the fifth prints the notice and the rest are silent.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(open("cdrom:\\DATA.BIN;1", 0x1), 0xFFFFFFFFu);
  for (const char* p : {"bu20:X", "BU00:X", "bu01:X", "bu0"}) EXPECT_EQ(open(p, 0x1), 0xFFFFFFFFu);
  std::string line = "port: open(\"cdrom:\\DATA.BIN;1\", 0x1): not a memory card path\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            line + line + line + line + "port: (open: further messages suppressed)\n");
}

TEST_F(CardCalls, FormatNeedsACardDevice) {
  std::string path = insert(0, hand_built_card());
  testing::internal::CaptureStderr();
  // Slot 1 holds no card, so a valid device name alone is not enough. Both refusals are silent.
  // The messages number slots from 1, so bu00: is slot 1 there.
  EXPECT_EQ(card_format(gstr("bu10:")), 0u);
  EXPECT_EQ(card_format(gstr("cdrom:")), 0u);
  EXPECT_EQ(card_format(gstr("bu00:")), 1u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: memory card: formatted slot 1\n");
  EXPECT_EQ(read_bytes(path), golden_formatted());
}

TEST_F(CardCalls, SearchesMatchNamesByPattern) {
  insert(0, golden_formatted());
  // The empty name is a legal file name here. The searches below are expected to return names in
  // this order.
  for (const char* name : {"BANANA", "BOX", "", "BAKER", "BIX", "CAT", "BOXES"})
    ASSERT_GT(card_create_file(0, name, 1), 0) << name;
  struct {
    // The pattern has to cover the whole name: CA does not find CAT. A ? stands for exactly one
    // character, so it does not match the empty name, while a bare device name matches only that
    // one.
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"bu00:BA*", {"BANANA", "BAKER"}},
      {"bu00:B?X", {"BOX", "BIX"}},
      {"bu00:B?X*", {"BOX", "BIX", "BOXES"}},
      {"bu00:*", {"BANANA", "BOX", "", "BAKER", "BIX", "CAT", "BOXES"}},
      {"bu00:", {""}},
      {"bu00:CAT", {"CAT"}},
      {"bu00:CA", {}},
      {"bu00:CATS", {}},
      {"bu00:?", {}},
      {"BA*", {}},      // no device: nothing
      {"bu10:*", {}},   // no card in slot 1
  };
  uint8_t* entry = g(kEntry);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> found;
    void* r = card_firstfile(gstr(c.pattern), entry);
    // The guard ends the loop if a search never finishes; the list of names would then differ and
    // fail the test.
    for (int guard = 0; r && guard < 20; ++guard) {
      EXPECT_EQ(r, entry);
      // A 20-character name fills its field and has no NUL, so the length is bounded by the field.
      found.emplace_back(reinterpret_cast<char*>(entry), strnlen(reinterpret_cast<char*>(entry), 20));
      r = card_nextfile(entry);
    }
    EXPECT_EQ(found, c.names);
    EXPECT_EQ(card_nextfile(entry), nullptr) << "the search has ended";
  }
}

TEST_F(CardCalls, ASearchFillsTheFortyByteEntry) {
  insert(0, hand_built_card());
  uint8_t* entry = g(kEntry);
  // Fills 8 bytes before the entry, its 40 bytes and 8 bytes after. The outer ones must survive,
  // and the inner ones show that every field is written, zeros included.
  memset(entry - 8, 0xCD, 56);
  ASSERT_EQ(card_firstfile(gstr("bu00:BES*"), entry), entry);
  // A 20-byte name and then five little-endian words: 0x00, 0x40 is 0x4000 = 16384, two blocks of
  // 8192.
  const uint8_t want[40] = {
      'B', 'E', 'S', 'L', 'E', 'S', '-', '1', '2', '3', '4', '5', 'G', 'A', 'M', 'E', '0', '0', '0', '1',
      0x51, 0, 0, 0,        // attribute
      0x00, 0x40, 0, 0,     // size 16384
      0, 0, 0, 0,           // next
      5, 0, 0, 0,           // first block
      0, 0, 0, 0,           // system
  };
  EXPECT_EQ(bytes(entry, entry + 40), bytes(want, want + 40));
  for (int i = -8; i < 0; ++i) EXPECT_EQ(entry[i], 0xCD);
  for (int i = 40; i < 48; ++i) EXPECT_EQ(entry[i], 0xCD);

  // The entry still holds the longer name, so the zeros expected after BAONE show that the rest of
  // the name field is cleared.
  ASSERT_EQ(card_firstfile(gstr("bu00:BAONE"), entry), entry);
  const uint8_t short_name[40] = {'B', 'A', 'O', 'N', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0x51, 0, 0, 0, 0x00, 0x20, 0, 0,
                                  0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes(entry, entry + 40), bytes(short_name, short_name + 40));
}

TEST_F(CardCalls, TheDevelopmentHostIsAbsent) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_open(gstr("sim:DATA.BIN"), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: PCopen(\"sim:DATA.BIN\"): no development host\n");
  EXPECT_EQ(pc_read(0, 128), 0xFFFFFFFFu);
  EXPECT_EQ(pc_func_8007699C(0), 0xFFFFFFFFu);
}

TEST_F(CardCalls, RangesPastGuestMemoryFailWithOneLine) {
  insert(0, golden_formatted());
  // One block, created and opened for reading and writing. With a valid descriptor the failures
  // below come from the range alone.
  ASSERT_EQ(open("bu00:F", 0x10203), 2u);
  // 64 bytes remain here and at scratch_end, as the scratchpad ends at 0x1F800400. A transfer of
  // 128 therefore starts inside memory and runs out halfway.
  uint8_t* near_end = g(kGuestEnd - 64);
  uint8_t* scratch_end = g(0x1F8003C0);
  // A string whose end would lie past guest memory.
  char* tail = reinterpret_cast<char*>(g(kGuestEnd - 16));
  // Exactly 16 characters up to the last guest byte, with the NUL left out, so a search for the
  // end of the string would leave guest memory.
  memcpy(tail, "bu00:FFFFFFFFFFF", 16);
  struct {
    const char* what;
    uint32_t (*call)(uint8_t* near_end, uint8_t* scratch_end, char* tail);
    uint32_t result;
  } cases[] = {
      {"read", [](uint8_t* p, uint8_t*, char*) { return card_file_read(2, p, 128); }, 0xFFFFFFFF},
      {"write", [](uint8_t* p, uint8_t*, char*) { return card_file_write(2, p, 128); }, 0xFFFFFFFF},
      {"read past the scratchpad",
       [](uint8_t*, uint8_t* s, char*) { return card_file_read(2, s, 128); }, 0xFFFFFFFF},
      {"read into nothing", [](uint8_t*, uint8_t*, char*) { return card_file_read(2, nullptr, 128); },
       0xFFFFFFFF},
      {"open", [](uint8_t*, uint8_t*, char* t) { return card_file_open(t, 1); }, 0xFFFFFFFF},
      {"open of nothing", [](uint8_t*, uint8_t*, char*) { return card_file_open(nullptr, 1); },
       0xFFFFFFFF},
      {"format", [](uint8_t*, uint8_t*, char* t) { return card_format(t); }, 0},
      {"PCopen", [](uint8_t*, uint8_t*, char* t) { return pc_open(t, 0, 0); }, 0xFFFFFFFF},
      {"firstfile entry",
       [](uint8_t* p, uint8_t*, char*) {
         // p + 40 leaves 24 bytes before the end, too few for the 40-byte entry.
         return uint32_t(card_firstfile("bu00:*", p + 40) != nullptr);
       },
       0},
      {"firstfile pattern",
       [](uint8_t*, uint8_t*, char* t) {
         return uint32_t(card_firstfile(t, guest_ptr(kEntry)) != nullptr);
       },
       0},
      {"nextfile entry",
       [](uint8_t* p, uint8_t*, char*) { return uint32_t(card_nextfile(p + 40) != nullptr); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(near_end, scratch_end, tail), c.result);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("outside guest memory"), std::string::npos) << err;
  }
  // The frame write of the low-level calls.
  testing::internal::CaptureStderr();
  // This call reports the bad range through its event as well as the message. Events are looked at
  // here for the first time in this test, so the file calls above are shown to have delivered none
  // of the recorded ones.
  card_write(0x00, 3, near_end);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(events(), (events_t{{0xF0000011, 0x8000}}));
  // The descriptor still works.
  EXPECT_EQ(card_file_read(2, g(kData), 128), 128u);
}

}  // namespace

}  // namespace card_calls_test
