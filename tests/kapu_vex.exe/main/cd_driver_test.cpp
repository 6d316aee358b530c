// The CD driver on a scripted drive: start-up, the first steps by pause and
// mode, whole-file reads, every error bit with its reset and restart, the
// time-outs, the stream's slots, seeks, the stop's volume steps, and the
// waits between drive commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "tests/kapu_vex.exe/main/cd_test_fixture.h"

namespace cd_test {
namespace cd_driver_test {

namespace {

using bytes_t = std::vector<uint8_t>;

class CdDriverTest : public CdTest {
 protected:
  // File 5 at sector 1000: `length` bytes of a pattern; its record's first
  // word is the data's own unless given.
  bytes_t put_file(int32_t length, bool first_word_matches = true) {
    bytes_t data = pattern(0x31, size_t(length));
    cd.put_data(1000, data);
    uint32_t first = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                     uint32_t(data[3]) << 24;
    file(5, 1000, length, first_word_matches ? first : ~first);
    return data;
  }
  // The step at which the first command of one of `codes` was issued (0: none).
  int steps_until(std::initializer_list<uint32_t> codes, int limit, int sectors = 0) {
    for (int n = 1; n <= limit; ++n) {
      step();
      for (uint32_t c : cd.codes())
        for (uint32_t want : codes)
          if (c == want) return n;
      cd.blank(sectors);
    }
    return 0;
  }
  std::vector<uint32_t> callbacks_set(const char* name) {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
};

TEST_F(CdDriverTest, InitStartsTheDriveAndTheDriver) {
  const std::pair<uint32_t, uint32_t> garbage_bytes[] = {
      {kReadState, 0x80}, {kAudioStatus, 3}, {kMuteState, 1}, {kModeByte, 0xC8}, {kPauseDone, 0}, {kAudioMark, 2}};
  for (const auto& b : garbage_bytes) poke8(b.first, b.second);
  put_words(kWriteSlot, {7});
  put_words(kStepCounter, {9});
  put_words(kHandlerState, {3});
  put_words(kSecondState, {1});
  call(kCdInitAt);
  EXPECT_EQ(cd.inits, 2);  // the fixture's and this one
  ASSERT_EQ(cd.commands.size(), 1u);
  EXPECT_EQ(cd.commands[0].code, kSetmode);
  EXPECT_EQ(cd.commands[0].param, bytes_t{0});
  EXPECT_TRUE(cd.commands[0].blocking);
  const std::pair<uint32_t, uint32_t> expected[] = {{kReadState, 0}, {kAudioStatus, 7}, {kMuteState, 0},
                                                    {kModeByte, 0},  {kPauseDone, 1},   {kAudioMark, 0}};
  for (const auto& b : expected) EXPECT_EQ(peek8(b.first), b.second) << std::hex << b.first;
  EXPECT_EQ(peek32(kWriteSlot), 0u);
  EXPECT_EQ(peek32(kStepCounter), 0u);
  EXPECT_EQ(peek32(kHandlerState), 0u);
  EXPECT_EQ(peek32(kSecondState), 0u);
}

// A request starts its transfer in its first step unless it must pause the
// drive first or wait out a change of speed.
TEST_F(CdDriverTest, FirstStepsByPauseAndMode) {
  struct test_case {
    const char* what;
    uint32_t pause_done, mode;
    uint32_t command;
    int start_step;
    std::vector<uint8_t> setmode;  // the Setmode issued (empty: none)
    bool paused_first;
  };
  const test_case cases[] = {
      {"read, mode already set", 1, 0xA0, 1, 1, {}, false},
      {"read after start-up: 0x00 to 0xA0 waits two steps", 1, 0x00, 1, 3, {0xA0}, false},
      {"stream, 0xC8 to 0xA0 keeps the speed", 1, 0xC8, 6, 1, {0xA0}, false},
      {"clip, 0xA0 to 0xC8 keeps the speed", 1, 0xA0, 4, 1, {0xC8}, false},
      {"read, drive not paused", 0, 0xA0, 1, 2, {}, true},
      {"clip, drive not paused", 0, 0xC8, 4, 2, {}, true},
      {"seek, mode untouched", 1, 0x00, 7, 1, {}, false},
      {"seek, drive not paused", 0, 0xA0, 7, 2, {}, true},
  };
  put_file(4096);
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kPauseDone, c.pause_done);
    poke8(kModeByte, c.mode);
    if (c.command == 1) call(kCdReqReadAt, 5, 0x80120000);
    if (c.command == 6) call(kCdReadCombAt, 5);
    if (c.command == 4) call(kCdReqXaAt, 5, 0x01000000);
    if (c.command == 7) call(kCdRequestSeekAt, 1000);
    cd.forget_commands();
    cd.stall_reads = true;
    EXPECT_EQ(steps_until({kReadN, kReadS, kSeekL}, 6), c.start_step);
    std::vector<uint8_t> setmode;
    bool paused = false;
    for (const port_test::scripted_cd::command& k : cd.commands) {
      if (k.code == kSetmode) setmode = k.param;
      if (k.code == kPause) paused = true;
    }
    EXPECT_EQ(setmode, c.setmode);
    EXPECT_EQ(paused, c.paused_first);
    EXPECT_EQ(peek8(kModeByte), c.setmode.empty() ? c.mode : c.setmode[0]);
  }
}

TEST_F(CdDriverTest, SetModeWaitsOnlyForAChangeOfSpeed) {
  struct test_case {
    uint32_t before, mode, counter;
    bool issued;
  };
  const test_case cases[] = {
      {0xA0, 0xA0, 0, false}, {0x00, 0xA0, 2, true}, {0xA0, 0xC8, 0, true},
      {0xC8, 0xA0, 0, true},  {0xA0, 0x00, 2, true}, {0xC8, 0xC8, 0, false},
  };
  for (const test_case& c : cases) {
    poke8(kModeByte, c.before);
    poke32(kStepCounter, 9);
    cd.forget_commands();
    call(kCdSetModeAt, c.mode);
    EXPECT_EQ(peek32(kStepCounter), c.counter) << std::hex << c.before << " " << c.mode;
    EXPECT_EQ(peek8(kModeByte), c.mode);
    ASSERT_EQ(cd.commands.size(), c.issued ? 1u : 0u);
    if (c.issued) { EXPECT_EQ(cd.commands[0].param, bytes_t{uint8_t(c.mode)}); }
  }
}

TEST_F(CdDriverTest, ReadsAWholeFile) {
  struct test_case {
    int32_t length;
    bool first_word_matches;
    int sectors;
  };
  const test_case cases[] = {
      {4096, true, 2},   // ends on the sector that brings the count to 0
      {5000, true, 3},   // 904 bytes from the sector buffer
      {100, false, 1},   // shorter than a sector: no first-word check
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.length);
    call(kCdInitAt);
    cd.forget_commands();
    cd.sectors_delivered = 0;
    fill(0x80120000, 0x3000, 0);
    bytes_t data = put_file(c.length, c.first_word_matches);
    port_test::guard_bytes g = guard({{0x80120000, uint32_t(c.length)}}, 64);
    call(kCdReqReadAt, 5, 0x80120000);
    EXPECT_GT(run(1), 0);
    EXPECT_EQ(bytes(0x80120000, uint32_t(c.length)), data);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(cd.sectors_delivered, c.sectors);
    std::vector<uint32_t> codes = cd.codes();
    EXPECT_EQ(codes, (std::vector<uint32_t>{kSetmode, kSetloc, kReadN, kPause}));
    EXPECT_EQ(cd.commands[1].param, (bytes_t{0x00, 0x15, 0x25}));  // sector 1000 + 150 = 00:15:25
    EXPECT_FALSE(cd.commands[3].blocking);
    EXPECT_EQ(cd.ready_callback, 0u);
    EXPECT_EQ(peek8(kReadState), 0u);
    EXPECT_EQ(peek8(kPauseDone), 1u);
    EXPECT_EQ(peek8(kErrors), 0u);
    EXPECT_EQ(peek8(kAudioStatus), 7u);
  }
}

// Every failure sets its bit; the next step resets the drive and the
// request starts again from its first step, and succeeds once the fault is
// gone.
TEST_F(CdDriverTest, EachErrorBitResetsTheDriveAndRestartsTheRequest) {
  struct test_case {
    const char* what;
    uint32_t command;
    uint32_t bit;
    std::function<void()> inject, clear;
  };
  bool wrong_number = false;
  cd.alter = [&](int32_t, bytes_t& raw) {
    if (wrong_number) raw[2] ^= 0x01;
  };
  const test_case cases[] = {
      {"read: a ready callback without data", 1, 0x04, [&] { cd.ready_status = 2; }, [&] { cd.ready_status = 1; }},
      {"read: a sector other than the one expected", 1, 0x40, [&] { wrong_number = true; },
       [&] { wrong_number = false; }},
      {"read: the first word differs", 1, 0x20, [&] { put_file(4096, false); }, [&] { put_file(4096, true); }},
      {"read: the pause does not complete", 1, 0x08, [&] { cd.sync_status = 0; }, [&] { cd.sync_status = 2; }},
      {"read: no sector for 150 steps", 1, 0x02, [&] { cd.stall_reads = true; }, [&] { cd.stall_reads = false; }},
      {"stream: a ready callback without data", 6, 0x04, [&] { cd.ready_status = 0; },
       [&] { cd.ready_status = 1; }},
      {"stream: a sector other than the one expected", 6, 0x40, [&] { wrong_number = true; },
       [&] { wrong_number = false; }},
      {"stream: no sector for 150 steps", 6, 0x02, [&] { cd.stall_reads = true; },
       [&] { cd.stall_reads = false; }},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    port::log_reset_for_tests();
    call(kCdInitAt);
    fill(0x80120000, 0x2000, 0);
    bytes_t data;
    if (c.command == 1) {
      data = put_file(4096);
      call(kCdReqReadAt, 5, 0x80120000);
    } else {
      // A combined file: 4096 raw bytes to 0x80120000, then the end.
      data = pattern(0x44, 4096);
      bytes_t comb = sectors({header({0, 4096, 3, int32_t(0x80120000)}), bytes_t(data.begin(), data.begin() + 2048),
                              bytes_t(data.begin() + 2048, data.end()), header({-1})});
      cd.put_data(1000, comb);
      file(5, 1000, int32_t(comb.size()), 0);
      call(kCdReadCombAt, 5);
    }
    c.inject();
    int n = 0;
    for (n = 1; n <= 400 && peek8(kErrors) == 0; ++n) {
      step();
      if (peek8(kErrors) == 0) cd.blank(1);
    }
    ASSERT_EQ(peek8(kErrors), c.bit);
    c.clear();
    const int resets = cd.resets;
    import_calls.clear();
    cd.forget_commands();
    testing::internal::CaptureStderr();
    step();
    char line[128];
    snprintf(line, sizeof line, "port: CD: command %u failed (error bits 0x%02X), starting it again\n",
             c.command, c.bit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(cd.resets, resets + 1);
    EXPECT_EQ(callbacks_set("CdSyncCallback").front(), 0u);
    EXPECT_EQ(callbacks_set("CdReadyCallback").front(), 0u);
    EXPECT_EQ(peek8(kErrors), 0u);
    EXPECT_EQ(peek32(kQueue), c.command) << "the request stays at the head";
    EXPECT_EQ(peek8(kModeByte), 0u);
    EXPECT_EQ(cd.codes().front(), kPause) << "state 0 again: the drive is paused first";
    EXPECT_GT(run(1), 0);
    EXPECT_EQ(bytes(0x80120000, 4096), data);
  }
}

// A request that fails every time (its file's table entry points past the
// disc, into the audio track or at the last sector: what comes is not the
// file) is started again eight times; at its ninth failure the run stops
// with status 1 and a box that names the file. A request that fails now
// and then still succeeds, however often that happens over a run.
std::string g_box;
void record_box(const char* reason) { g_box = reason; }

TEST_F(CdDriverTest, ARequestFailingEveryTimeStopsTheRun) {
  // What the drive delivers at the file's place: raw bytes from the header
  // on (12 header bytes, then the data).
  auto zeros = [](int32_t, bytes_t& raw) { std::fill(raw.begin(), raw.end(), 0); };
  auto audio = [](int32_t sector, bytes_t& raw) {
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(sector * 3 + i * 5 + 0x81);
  };
  struct test_case {
    const char* what;
    uint32_t command;
    uint32_t file_number;
    std::function<void(int32_t, bytes_t&)> delivered;
    bool never_starts;
    const char* reason;
  };
  const test_case cases[] = {
      // Past the last track the drive delivers zero-filled sectors.
      {"a whole-file read past the disc", 1, 41, zeros, false,
       "file 41 cannot be read: damaged or unreadable disc"},
      {"a stream past the disc", 6, 40, zeros, false,
       "file 40 cannot be read: damaged or unreadable disc"},
      {"a stream in the audio track", 6, 206, audio, false,
       "file 206 cannot be read: damaged or unreadable disc"},
      // A drive that never delivers: nine time-outs of 150 steps.
      {"a whole-file read that never starts", 1, 23, nullptr, true,
       "file 23 cannot be read: damaged or unreadable disc"},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    port::log_reset_for_tests();
    port::set_fatal_box(record_box);
    g_box.clear();
    call(kCdInitAt);
    poke8(kErrors, 0);
    cd.alter = c.delivered;
    cd.stall_reads = c.never_starts;
    put_file(3 * 2048);
    file(c.file_number, 1000, 3 * 2048, 0x6B5A4C3D);
    if (c.command == 1) call(kCdReqReadAt, c.file_number, 0x80120000);
    else call(kCdReadCombAt, c.file_number);
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, run(2, 2000));
    const std::string err = testing::internal::GetCapturedStderr();
    int restarts = 0;
    for (size_t at = 0; (at = err.find("starting it again\n", at)) != std::string::npos; ++at)
      ++restarts;
    EXPECT_EQ(restarts, 8) << err;
    EXPECT_NE(err.find(std::string("port: stopping (") + c.reason + ") after"), std::string::npos)
        << err;
    EXPECT_EQ(g_box, c.reason);
  }
  cd.alter = nullptr;
  cd.stall_reads = false;
  port::set_fatal_box(nullptr);
}

// The stop's reason names what failed: a seek its sector, any other
// command than a read its number.
TEST_F(CdDriverTest, AFailingSeekOrOtherCommandNamesItInTheStop) {
  const struct {
    uint32_t command, a, b;
    const char* reason;
  } cases[] = {{7, 0, 123456, "sector 123456 cannot be reached: damaged or unreadable disc"},
               {3, 5, 6, "CD command 3 fails: damaged or unreadable disc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    port::log_reset_for_tests();
    port::set_fatal_box(record_box);
    g_box.clear();
    call(kCdInitAt);
    put_words(kQueue, {c.command, c.a, c.b, 0});
    poke32(kQueueWritePtr, kQueue + 16);
    testing::internal::CaptureStderr();
    for (int n = 0; n < 8; ++n) {
      poke8(kErrors, 1);
      call(kCdDriverAt);
      put_words(kQueue, {c.command, c.a, c.b, 0});  // the head as it failed
    }
    poke8(kErrors, 1);
    EXPECT_STOP(1, call(kCdDriverAt));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("port: stopping (") + c.reason + ") after"), std::string::npos)
        << err;
    EXPECT_EQ(g_box, c.reason);
  }
  port::set_fatal_box(nullptr);
}

TEST_F(CdDriverTest, ARequestThatFailsNowAndThenIsNeverGivenUp) {
  bytes_t data = put_file(4096);
  // Every read of file 5 fails eight times (each first sector numbered
  // wrong), then succeeds; the same read is queued three times in a row.
  int failures_left = 0;
  cd.alter = [&](int32_t sector, bytes_t& raw) {
    if (sector == 1000 && failures_left > 0) {
      raw[2] ^= 0x01;
      --failures_left;
    }
  };
  port::log_reset_for_tests();
  testing::internal::CaptureStderr();
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE(read);
    failures_left = 8;
    fill(0x80120000, 4096, 0);
    call(kCdReqReadAt, 5, 0x80120000);
    EXPECT_GT(run(1, 1000), 0);
    EXPECT_EQ(failures_left, 0);
    EXPECT_EQ(bytes(0x80120000, 4096), data);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("stopping"), std::string::npos) << err;
}

// The time-out comes on the 150th step of a transfer, counting the step
// that started it.
TEST_F(CdDriverTest, TimeOutOnTheHundredAndFiftiethStep) {
  put_file(4096);
  for (uint32_t command : {1u, 6u, 7u}) {
    SCOPED_TRACE(command);
    call(kCdInitAt);
    poke8(kErrors, 0);  // left by the case before
    poke8(kModeByte, 0xA0);
    cd.stall_reads = true;
    if (command == 1) call(kCdReqReadAt, 5, 0x80120000);
    if (command == 6) call(kCdReadCombAt, 5);
    if (command == 7) call(kCdRequestSeekAt, 1000);  // its completion never comes: no blanks
    for (int n = 1; n <= 149; ++n) {
      step();
      ASSERT_EQ(peek8(kErrors), 0u) << "step " << n;
    }
    step();
    EXPECT_EQ(peek8(kErrors), 0x02u);
  }
}

TEST_F(CdDriverTest, TheStreamWrapsItsSlotsAndAnOverrunRestartsIt) {
  // 13 data sectors of raw data, then the end: the write slot goes round
  // the ten slots and on.
  bytes_t data = pattern(0x17, 13 * 2048);
  std::vector<bytes_t> list = {header({0, 13 * 2048, 14, int32_t(0x80120000)})};
  for (int k = 0; k < 13; ++k) list.emplace_back(data.begin() + k * 2048, data.begin() + (k + 1) * 2048);
  list.push_back(header({-1}));
  bytes_t comb = sectors(list);
  cd.put_data(2000, comb);
  file(8, 2000, int32_t(comb.size()), 0);

  // Eleven sectors before the unpacker runs: the eleventh finds slot 0 full.
  poke8(kModeByte, 0xA0);
  call(kCdReadCombAt, 8);
  step();
  EXPECT_EQ(cd.codes(), (std::vector<uint32_t>{kReadN}));
  EXPECT_EQ(cd.commands[0].param, (bytes_t{0x00, 0x28, 0x50}));  // 2150 = 00:28:50
  cd.blank(11);
  EXPECT_EQ(peek8(kErrors), 0x01u);
  EXPECT_EQ(peek8(kReadState), 0x80u);
  EXPECT_EQ(cd.ready_callback, 0u);
  EXPECT_EQ(cd.sectors_delivered, 11);
  EXPECT_EQ(cd.codes().back(), kPause);
  EXPECT_EQ(peek32(kWriteSlot), 0u) << "ten slots filled, the write slot back at 0";

  // Restarted, with a sector a frame: the slots wrap 9 -> 0 and the data
  // arrives whole.
  std::vector<uint32_t> write_slots;
  port::log_reset_for_tests();
  testing::internal::CaptureStderr();
  for (int n = 0; n < 60 && !queue_empty(); ++n) {
    step();
    cd.blank(1);
    write_slots.push_back(peek32(kWriteSlot));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: CD: command 6 failed (error bits 0x01), starting it again\n");
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(bytes(0x80120000, 13 * 2048), data);
  std::vector<uint32_t> order;
  for (uint32_t w : write_slots)
    if (order.empty() || order.back() != w) order.push_back(w);
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}));  // 15 sectors
}

TEST_F(CdDriverTest, ASeekPopsWhenTheDriveReportsItDone) {
  poke8(kAudioMark, 0);
  poke8(kModeByte, 0x00);
  call(kCdRequestSeekAt, 5000);
  step();
  EXPECT_EQ(callbacks_set("CdSyncCallback"), std::vector<uint32_t>{kSeekSyncCallback});
  ASSERT_EQ(cd.codes(), std::vector<uint32_t>{kSeekL});
  EXPECT_EQ(cd.commands[0].param, (bytes_t{0x01, 0x08, 0x50}));  // 5150 = 01:08:50
  EXPECT_FALSE(cd.commands[0].blocking);
  EXPECT_EQ(peek32(kHandlerState), 2u);
  step();
  EXPECT_FALSE(queue_empty()) << "waiting for the completion";
  cd.blank();
  EXPECT_EQ(peek32(kHandlerState), 3u);
  EXPECT_EQ(cd.sync_callback, 0u);
  step();
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(peek8(kModeByte), 0u) << "a seek leaves the mode";
}

TEST_F(CdDriverTest, StopStepsTheVolumeDownWithinOneCall) {
  for (uint32_t mono : {0u, 1u}) {
    SCOPED_TRACE(mono);
    cd.mixes.clear();
    cd.forget_commands();
    import_calls.clear();
    poke16(kCdControl, 0x0100 | mono);
    poke8(kErrors, 0x40);
    poke8(kAudioMark, 2);
    poke8(kLastStatus, 0x22);
    call(kCdAudioStopAt);
    ASSERT_EQ(cd.mixes.size(), 127u);
    for (uint32_t i = 0; i < 127; ++i) {
      uint8_t v = uint8_t(127 - i), x = mono ? v : 0;
      EXPECT_EQ(cd.mixes[i], (bytes_t{v, x, v, x})) << i;
    }
    EXPECT_EQ(peek16(kCdControl), 0x8100u | mono);
    EXPECT_EQ(peek8(kErrors), 0u);
    EXPECT_EQ(callbacks_set("CdReadyCallback"), std::vector<uint32_t>{0});
    EXPECT_EQ(callbacks_set("CdSyncCallback"), std::vector<uint32_t>{kPauseSyncCallback});
    ASSERT_EQ(cd.codes(), std::vector<uint32_t>{kPause});
    EXPECT_FALSE(cd.commands[0].blocking);
    EXPECT_EQ(peek8(kAudioMark), 0u);
    EXPECT_EQ(peek8(kLastStatus), 0u);
    cd.blank();  // the pause completes
  }
  // The plain pause: no volume steps, the mark and the last status stay.
  cd.mixes.clear();
  cd.forget_commands();
  poke8(kAudioMark, 2);
  poke8(kLastStatus, 0x22);
  poke8(kErrors, 0x01);
  call(kCdPauseAt);
  EXPECT_TRUE(cd.mixes.empty());
  EXPECT_EQ(cd.codes(), std::vector<uint32_t>{kPause});
  EXPECT_EQ(peek8(kAudioMark), 2u);
  EXPECT_EQ(peek8(kLastStatus), 0x22u);
  EXPECT_EQ(peek8(kErrors), 0u);
}

TEST_F(CdDriverTest, MixVolumeSendsEachSideToItselfOrToBothWhenMono) {
  const struct {
    uint32_t control, volume;
    bytes_t mix;
  } cases[] = {{0x0000, 100, {100, 0, 100, 0}}, {0x0001, 100, {100, 100, 100, 100}}, {0x8001, 0, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    cd.mixes.clear();
    poke16(kCdControl, c.control);
    call(kCdMixVolumeAt, c.volume);
    EXPECT_EQ(bytes(kCdMix, 4), c.mix);
    EXPECT_EQ(cd.mixes, std::vector<bytes_t>{c.mix});
    EXPECT_EQ(calls_of("CdMix").back().args[0], kCdMix);
  }
}

// MENDED behaviour: a poll that finds the drive busy lets a blank pass.
TEST_F(CdDriverTest, IssuingACommandLetsABlankPass) {
  cd.pending = cd.busy = true;  // a pause from earlier completes at the next blank
  call(kCdPauseAt);
  EXPECT_EQ(cd.idles, 1);
  EXPECT_EQ(cd.codes(), std::vector<uint32_t>{kPause});

  // Two stops in one step: the XA watch stops a clip at its end, then a new
  // read at the head stops the drive again in its state 0.
  cd.blank();
  cd.idles = 0;
  file(5, 1000, 4096, 0);
  poke8(kAudioMark, 2);
  poke8(kPauseDone, 0);
  put_words(kXaEnd, {1000});
  put_words(kXaLastEnd, {0x20});  // no loop
  cd.reading = true;
  cd.position = 1000;
  call(kCdReqReadAt, 5, 0x80120000);
  cd.forget_commands();
  step();
  std::vector<uint32_t> codes = cd.codes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.begin() + 4),
            (std::vector<uint32_t>{kNop, kGetlocP, kPause, kPause}));
  EXPECT_GE(cd.idles, 1);
  EXPECT_FALSE(HasFailure());
}

TEST_F(CdDriverTest, RetryRoutinesRepeatARefusedCommand) {
  for (uint32_t at : {kCdControlRetryAt, kCdControlBRetryAt}) {
    cd.forget_commands();
    cd.refuse_next = 2;
    EXPECT_EQ(call(at, kSetmode, kModeByte, kResult), 1u);
    EXPECT_EQ(cd.codes(), (std::vector<uint32_t>{kSetmode, kSetmode, kSetmode}));
    EXPECT_EQ(cd.commands[0].blocking, at == kCdControlBRetryAt);
  }
}

}  // namespace

}  // namespace cd_driver_test
}  // namespace cd_test
