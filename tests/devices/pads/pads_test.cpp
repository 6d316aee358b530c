/*
 * Checks how two pad records become reply bytes in guest memory. Most tests give pad_init the
 * buffer addresses and lengths, put records in the live pair, run pad_poll_vblank and compare raw
 * bytes. The live records, buffer settings and log are global state, so the fixtures reset the
 * pads around each test. Records have to be stored after pad_init, which puts the live pair back
 * to its starting form. The last fixture lets the vblank clock do the polling, to show that blanks
 * deliver only while pads are started.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "tests/support/clock_fixture.h"
#include "tests/support/test_kit.h"

namespace pads_test {

namespace {

// The two buffers lie 0x100 bytes apart, so the 64 seeded bytes of one never reach the other.
constexpr uint32_t kBuf1 = 0x80010000;
constexpr uint32_t kBuf2 = 0x80010100;
// No reply expected below contains 0xAA, so a byte still holding it was not written.
constexpr uint8_t kSeed = 0xAA;  // what the game left in its buffers

class PadsTest : public port_test::GuestTest {
 protected:
  void SetUp() override {
    port::pads_reset_for_tests();
    port::log_reset_for_tests();
    std::memset(guest_ptr(kBuf1), kSeed, 64);
    std::memset(guest_ptr(kBuf2), kSeed, 64);
  }
  void TearDown() override {
    port::pads_reset_for_tests();
    port::log_reset_for_tests();
  }
  // Copies n raw bytes with no range check, so the whole range has to lie in mapped guest memory.
  static std::vector<uint8_t> bytes(uint32_t address, size_t n) {
    const uint8_t* p = guest_ptr(address);
    return std::vector<uint8_t>(p, p + n);
  }
  static void store(const pad_record& pad1, const pad_record& pad2) {
    pad_record pair[2] = {pad1, pad2};
    pad_store_records(pad_live_records(), pair);
  }
  // In buttons a set bit means pressed. Sticks default to 0x80, the centre, and r{} zeroes the
  // fields not passed in.
  static pad_record record(int connected, int analog, uint16_t buttons, uint8_t lx = 0x80,
                           uint8_t ly = 0x80, uint8_t rx = 0x80, uint8_t ry = 0x80) {
    pad_record r{};
    r.connected = connected;
    r.analog = analog;
    r.buttons = buttons;
    r.left_x = lx, r.left_y = ly, r.right_x = rx, r.right_y = ry;
    return r;
  }
};

TEST_F(PadsTest, ResetFormIsAConnectedAnalogPadAtRest) {
  pad_record r;
  // Junk in every byte first, so a field the reset skipped would not pass by luck.
  std::memset(&r, 0x5C, sizeof r);
  pad_record_reset(&r);
  EXPECT_EQ(r.connected, 1);
  EXPECT_EQ(r.analog, 1);
  EXPECT_EQ(r.buttons, 0);
  EXPECT_EQ(r.left_x, 0x80);
  EXPECT_EQ(r.left_y, 0x80);
  EXPECT_EQ(r.right_x, 0x80);
  EXPECT_EQ(r.right_y, 0x80);
  EXPECT_EQ(r.extra, 0);
}

// Pad 1's record and buffer length -> the buffer after one blank (10 bytes
// looked at, so that bytes past the length show as the game's own).
TEST_F(PadsTest, RepliesFollowTheRecordAndTheBufferLength) {
  struct reply_case {
    const char* what;
    pad_record pad;
    uint32_t length;
    std::vector<uint8_t> expected;
  };
  // Buttons go out inverted, low byte first: 0x4008 becomes 0xBFF7, sent as F7 BF. A pair or group
  // that does not fit whole is replaced by 0xFF: length 3 has room for half the buttons and gets
  // one 0xFF, length 7 has room for three stick bytes and gets three.
  const reply_case cases[] = {
      {"digital pad, 8 bytes: no stick bytes", record(1, 0, 0x4008), 8,
       {0x00, 0x41, 0xF7, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA}},
      {"length 3: id only", record(1, 1, 0x4008), 3,
       {0x00, 0x73, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"length 2", record(1, 1, 0xFFFF), 2,
       {0x00, 0x73, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"length 1: never written", record(1, 1, 0x4008), 1,
       {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"length 0: never written", record(1, 1, 0x4008), 0,
       {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"disconnected: all 0xFF", record(0, 1, 0x4008), 8,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA}},
      {"analog cross and start, centred", record(1, 1, 0x4008), 8,
       {0x00, 0x73, 0xF7, 0xBF, 0x80, 0x80, 0x80, 0x80, 0xAA, 0xAA}},
      {"analog sticks: right x, right y, left x, left y; 0xFF past 8",
       record(1, 1, 0x0001, 0x30, 0x40, 0x10, 0x20), 10,
       {0x00, 0x73, 0xFE, 0xFF, 0x10, 0x20, 0x30, 0x40, 0xFF, 0xFF}},
      {"digital pad, 34 bytes", record(1, 0, 0x8000, 0, 0, 0, 0), 34,
       {0x00, 0x41, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"analog, length 7: no stick bytes", record(1, 1, 0x0010, 1, 2, 3, 4), 7,
       {0x00, 0x73, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA}},
  };
  for (const reply_case& c : cases) {
    // Seed again for each case, or bytes from the previous reply would pass for this one's.
    std::memset(guest_ptr(kBuf1), kSeed, 64);
    pad_init(kBuf1, c.length, 0, 0);
    store(c.pad, record(0, 1, 0));
    pad_poll_vblank();
    EXPECT_EQ(bytes(kBuf1, 10), c.expected) << c.what;
  }
}

TEST_F(PadsTest, InitPadLeavesPadTwoDisconnectedAndResetsBoth) {
  // Stored before pad_init on purpose: these values must be gone afterwards.
  store(record(1, 0, 0xFFFF, 0, 0, 0, 0), record(1, 0, 0xFFFF));
  pad_init(kBuf1, 8, kBuf2, 8);
  const pad_record* live = pad_live_records();
  EXPECT_EQ(live[0].buttons, 0);
  EXPECT_EQ(live[0].analog, 1);
  EXPECT_EQ(live[0].left_x, 0x80);
  EXPECT_EQ(live[1].connected, 0);
  pad_poll_vblank();
  EXPECT_EQ(bytes(kBuf1, 8), (std::vector<uint8_t>{0x00, 0x73, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x80}));
  EXPECT_EQ(bytes(kBuf2, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(PadsTest, ZeroAddressIsNoBuffer) {
  pad_init(0, 8, kBuf2, 8);
  // Pad 2 has to be stored as connected, since pad_init leaves it disconnected and its reply would
  // be all 0xFF.
  store(record(1, 1, 0), record(1, 1, 0x4000));
  pad_poll_vblank();
  EXPECT_EQ(bytes(kBuf1, 8), std::vector<uint8_t>(8, kSeed));
  EXPECT_EQ(bytes(kBuf2, 4), (std::vector<uint8_t>{0x00, 0x73, 0xFF, 0xBF}));
}

TEST_F(PadsTest, FilterChangesOnlyPadOnesCopy) {
  static int calls = 0;
  // A static is initialised once per process, so a repeated run needs the count cleared here.
  // Being static also lets the lambda use it without a capture.
  calls = 0;
  pad_device_services().mods_pad_filter = [](pad_record* pad) {
    ++calls;
    pad->buttons &= uint16_t(~0x4000);  // hides cross
  };
  pad_init(kBuf1, 4, kBuf2, 4);
  store(record(1, 1, 0x4008), record(1, 1, 0x4008));
  pad_poll_vblank();
  EXPECT_EQ(calls, 1);
  // 0x4008 without 0x4000 is 0x0008, inverted 0xFFF7, hence F7 FF.
  EXPECT_EQ(bytes(kBuf1, 4), (std::vector<uint8_t>{0x00, 0x73, 0xF7, 0xFF})) << "cross hidden";
  EXPECT_EQ(bytes(kBuf2, 4), (std::vector<uint8_t>{0x00, 0x73, 0xF7, 0xBF})) << "pad 2 unfiltered";
  EXPECT_EQ(pad_live_records()[0].buttons, 0x4008) << "the live record keeps cross";
}

TEST_F(PadsTest, BufferOutsideGuestMemoryIsSkippedAndReportedOnce) {
  // The main memory ends at 0x80E20000: this buffer's last bytes lie past it.
  pad_init(kBuf1, 8, 0x80E1FFFC, 8);
  store(record(1, 1, 0), record(1, 1, 0));
  testing::internal::CaptureStderr();
  pad_poll_vblank();
  // The second blank meets the same bad buffer; the exact match on the log below proves it adds no
  // second line.
  pad_poll_vblank();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log,
            "port: pad 2: receive buffer 0x80E1FFFC (8 bytes) does not lie in guest memory; "
            "not written\n");
  // Only the four bytes inside memory can be read back; the buffer's other four start at
  // 0x80E20000.
  EXPECT_EQ(bytes(0x80E1FFFC, 4), std::vector<uint8_t>(4, 0)) << "nothing written";
  EXPECT_EQ(bytes(kBuf1, 2), (std::vector<uint8_t>{0x00, 0x73})) << "pad 1 still delivered";

  // A length that wraps the 32-bit address space is refused as well.
  pad_init(kBuf1, 0xFFFFFFFF, 0, 0);
  // 0x80010000 + 0xFFFFFFFF wraps to 0x8000FFFF, below the start, so a plain test of the end
  // address would accept this buffer.
  std::memset(guest_ptr(kBuf1), kSeed, 8);
  testing::internal::CaptureStderr();
  pad_poll_vblank();
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("pad 1: receive buffer 0x80010000 (4294967295 bytes)"), std::string::npos) << log;
  EXPECT_EQ(bytes(kBuf1, 8), std::vector<uint8_t>(8, kSeed));
}

TEST_F(PadsTest, BuffersAreCheckedInTheMemoryOfEachBlank) {
  // The boot stage's memory goes away after its InitPAD; a blank meanwhile
  // finds no buffer, and the next memory gets the replies.
  pad_init(kBuf1, 2, 0, 0);
  // Kept so the same memory can be put back before the buffer is read again.
  uint8_t* base = guest_memory_base();
  uint32_t size = guest_memory_size();
  guest_memory_set(nullptr, 0);
  testing::internal::CaptureStderr();
  pad_poll_vblank();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pad 1: receive buffer 0x80010000"),
            std::string::npos);
  guest_memory_set(base, size);
  // There is no second pad_init: the registered address outlives the failed blank and works once
  // memory is back.
  pad_poll_vblank();
  EXPECT_EQ(bytes(kBuf1, 2), (std::vector<uint8_t>{0x00, 0x73}));
}

class PadsClockTest : public clock_test::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    port::pads_reset_for_tests();
    vblank_device_services().pad_poll_vblank = pad_poll_vblank;
    vblank_device_services().pads_started = pads_started;
    vblank_clock_start(nullptr);
  }
  void TearDown() override {
    port::pads_reset_for_tests();
    ClockTest::TearDown();
  }
  // Order matters: members are built as declared, and env_ takes its definition from module_.
  port_test::test_module module_{{}};
  port_test::guest_env env_{module_.def()};
};

TEST_F(PadsClockTest, BlanksDeliverRepliesOnlyWhilePadsAreStarted) {
  std::memset(guest_ptr(kBuf1), kSeed, 8);
  // No record is stored in this test, so pad 1 replies from the form pad_init leaves, a connected
  // analog pad with id byte 0x73.
  pad_init(kBuf1, 8, kBuf2, 8);
  deliver_until(1);
  EXPECT_EQ(guest_ptr(kBuf1)[0], kSeed) << "not started yet";
  pad_set_started(1);
  deliver_until(2);
  EXPECT_EQ(guest_ptr(kBuf1)[1], 0x73);
  pad_set_started(0);
  // Wipes the reply of the second blank, which would otherwise hide whether the third one wrote.
  std::memset(guest_ptr(kBuf1), kSeed, 8);
  deliver_until(3);
  EXPECT_EQ(guest_ptr(kBuf1)[1], kSeed) << "stopped by the boot stage's pad stop";
}

}  // namespace

}  // namespace pads_test
