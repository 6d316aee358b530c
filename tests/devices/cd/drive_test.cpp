// The drive's commands, results, completions and the per-blank engine.
#include <algorithm>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/console/vblank.h"
#include "port/devices/cd_audio.h"
#include "tests/devices/cd/cd_test_util.h"

namespace cd_test {
namespace drive_test {

namespace {

using bytes = std::vector<uint8_t>;

// Sector n's raw bytes in an image made by data_track.
bytes raw_sector(const bytes& track, int n) {
  // The track must hold more than n sectors. Sector 2, for example, is bytes 4704 to 7055.
  return bytes(track.begin() + n * 2352, track.begin() + (n + 1) * 2352);
}

// Blanks at which the ready callback came.
std::vector<uint32_t> ready_blanks() {
  // There is one entry per callback, so a blank that delivered two sectors appears twice.
  std::vector<uint32_t> b;
  for (const callback_call& c : g_spy.ready) b.push_back(c.blank);
  return b;
}

// Drives the CD engine through its library calls and steps it one blank at a time. Commands go in
// through `control`, `tick` lets the engine read sectors and finish commands, and the two spies
// record each callback in `g_spy`, which the tests then compare with the image bytes. The
// callbacks have to be registered by each test that wants to see them.
class CdDriveTest : public DriveTest {
 protected:
  // The file is the disc's only track and starts at sector 0, so sector n on the drive is sector n
  // of `track`.
  void open_data(int sectors) {
    track = data_track(sectors);
    open_image("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n", {{"game.bin", track}});
  }
  bytes track;
};

// Single speed is 75 sectors a second against 60 blanks, or 1.25 per blank: one sector each for
// three blanks, then two in the fourth. Double speed gives 2.5 per blank, so blanks alternate
// between two and three sectors.
TEST_F(CdDriveTest, ReadTimelineAtBothSpeeds) {
  open_data(40);
  cd_ready_callback(spy_ready);
  control(kCdlReadN, location(0));
  ticks(5);
  EXPECT_EQ(ready_blanks(), (std::vector<uint32_t>{1, 2, 3, 4, 4, 5}));

  // This also sets the spy's blank number back to 0, so the expected blanks count from 1 again.
  // The callback stays registered because the drive holds it.
  g_spy = {};
  set_mode(kCdModeDouble);
  control(kCdlReadN, location(0));
  ticks(4);
  EXPECT_EQ(ready_blanks(), (std::vector<uint32_t>{1, 1, 2, 2, 2, 3, 3, 4, 4, 4}));
  // Each sector in order, with the reading status.
  for (size_t i = 0; i < g_spy.ready.size(); ++i) {
    EXPECT_EQ(g_spy.ready[i].status, 1);
    EXPECT_EQ(g_spy.ready[i].result, (bytes{0x22, 0, 0, 0, 0, 0, 0, 0}));
  }
  uint8_t header[8];
  control(kCdlGetlocL, {}, header);
  // Ten sectors came in four blanks, so the last one is sector 9. GetlocL gives its bytes 12 to
  // 19, the header and subheader that follow the sync bytes.
  EXPECT_EQ(bytes(header, header + 8), bytes(track.begin() + 9 * 2352 + 12, track.begin() + 9 * 2352 + 20));
}

TEST_F(CdDriveTest, SetLocationReadsTheSectorItNames) {
  open_data(20);
  cd_ready_callback(spy_ready);
  // 512 words are 2048 bytes, exactly the user data of one sector.
  g_spy.get_words = 512;
  // The location is BCD, and sector 0 is at 00:02:00. Frame 0x16 therefore means sector 16, not
  // 22. The last case goes backwards, so a head that merely reads on would fail.
  struct {
    bytes loc;
    int sector;
  } cases[] = {{{0x00, 0x02, 0x00}, 0}, {{0x00, 0x02, 0x16}, 16}, {{0x00, 0x02, 0x09}, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sector);
    // Only the call list is cleared, since resetting the whole spy would also lose `get_words`.
    g_spy.ready.clear();
    control(kCdlSetloc, c.loc);
    control(kCdlReadN);  // without a location: from the one set
    tick();
    ASSERT_EQ(g_spy.ready.size(), 1u);
    bytes raw = raw_sector(track, c.sector);
    EXPECT_EQ(g_spy.ready[0].data, bytes(raw.begin() + 24, raw.begin() + 24 + 2048));
  }
}

TEST_F(CdDriveTest, NonBlockingPauseCompletesAtTheNextBlank) {
  open_data(8);
  cd_sync_callback(spy_sync);
  control(kCdlReadN, location(0));
  control(kCdlPause);
  uint8_t status = 0xEE;
  // `cd_sync` with 1 only polls: 0 means still pending and 2 means complete. The status is already
  // 0x02, without the reading bit of 0x22, so the pause stops the read before it is reported
  // complete.
  EXPECT_EQ(cd_sync(1, &status), 0u);
  EXPECT_EQ(status, 0x02);
  EXPECT_TRUE(g_spy.sync.empty());
  tick();
  EXPECT_EQ(cd_sync(1, nullptr), 2u);
  ASSERT_EQ(g_spy.sync.size(), 1u);
  EXPECT_EQ(g_spy.sync[0].blank, 1u);
  EXPECT_EQ(g_spy.sync[0].status, 2);
  EXPECT_EQ(g_spy.sync[0].result, (bytes{0x02, 0, 0, 0, 0, 0, 0, 0}));
  // Further blanks must not report the same completion again.
  ticks(3);
  EXPECT_EQ(g_spy.sync.size(), 1u);

  // The blocking form reports complete at once; its callback still comes
  // at the next blank.
  g_spy.sync.clear();
  control_b(kCdlStop);
  EXPECT_EQ(cd_sync(1, nullptr), 2u);
  tick();
  EXPECT_EQ(g_spy.sync.size(), 1u);
}

TEST_F(CdDriveTest, ACommandThatCompletesAtOnceDropsAPendingCompletion) {
  open_data(8);
  cd_sync_callback(spy_sync);
  // The last entry is a raw command number.
  const uint8_t at_once[] = {kCdlSetloc, kCdlSetmode, kCdlSetfilter, kCdlGetTN, kCdlGetlocL, 1};
  for (uint8_t command : at_once) {
    SCOPED_TRACE(int(command));
    // Pause leaves a completion waiting for the next blank, and this is what the following command
    // has to drop.
    control(kCdlPause);
    EXPECT_EQ(cd_sync(1, nullptr), 0u);
    // The same three bytes go to every command. For SetLoc they are 00:02:00, which is sector 0.
    control(command, {0, 2, 0});
    EXPECT_EQ(cd_sync(1, nullptr), 2u);
    // Neither the dropped Pause nor the command that replaced it may reach the callback.
    ticks(2);
    EXPECT_TRUE(g_spy.sync.empty());
  }
  // Commands that complete at the next blank.
  const uint8_t later[] = {kCdlStandby, kCdlStop,  kCdlPause,  kCdlInit, kCdlReset,
                           kCdlSeekL,   kCdlSeekP, kCdlGetID, kCdlReadToc};
  for (uint8_t command : later) {
    SCOPED_TRACE(int(command));
    g_spy.sync.clear();
    // A location is passed to all of them so that the seeks have a target.
    control(command, location(3));
    EXPECT_EQ(cd_sync(1, nullptr), 0u);
    tick();
    EXPECT_EQ(cd_sync(1, nullptr), 2u);
    EXPECT_EQ(g_spy.sync.size(), 1u);
  }
}

TEST_F(CdDriveTest, SyncWaitsThatNoBlankCanEndReturnAtOnce) {
  open_data(8);
  cd_sync_callback(spy_sync);

  // The clock not started.
  control(kCdlPause);
  // With 0 `cd_sync` waits for completion. No blank can come here, so it has to report complete by
  // itself or it would never return, and the blank count stays 0.
  EXPECT_EQ(cd_sync(0, nullptr), 2u);
  EXPECT_EQ(vblank_count(), 0u);

  vblank_clock_start(nullptr);
  // Interrupts masked.
  g_spy.sync.clear();
  control(kCdlPause);
  // The previous mask state is returned and must be handed back to the restore call, or later
  // blanks would stay held off.
  int masked = vblank_mask_interrupts();
  EXPECT_EQ(cd_sync(0, nullptr), 2u);
  vblank_restore_interrupts(masked);
  EXPECT_EQ(vblank_count(), 0u);

  // The normal case: one blank is delivered, and it runs the callback.
  g_spy.sync.clear();
  control(kCdlPause);
  EXPECT_EQ(cd_sync(0, nullptr), 2u);
  EXPECT_EQ(vblank_count(), 1u);
  EXPECT_EQ(g_spy.sync.size(), 1u);

  // A ready callback that pauses and waits, inside the blank's own work.
  static uint32_t inner_sync = 99;
  // The static's initializer runs only once per process, so the value is set again for repeated
  // runs.
  inner_sync = 99;
  cd_ready_callback(spy_ready);
  g_spy.on_ready = [] {
    cd_control(kCdlPause, nullptr, nullptr);
    // The current blank is still being worked on, so waiting here for another one would never end.
    inner_sync = cd_sync(0, nullptr);
  };
  control(kCdlReadN, location(0));
  ASSERT_EQ(vblank_deliver(), 1);
  EXPECT_EQ(inner_sync, 2u);
  EXPECT_EQ(g_spy.ready.size(), 1u);  // the pause ended the read within the blank
  // One blank came from the wait above and one from this delivery, so the inner wait added none.
  EXPECT_EQ(vblank_count(), 2u);
  g_spy.on_ready = nullptr;
}

TEST_F(CdDriveTest, Results) {
  // The 300 audio sectors follow 10 data sectors, so track 2 covers 10 to 309 and its INDEX 01,
  // 150 sectors in, is at sector 160.
  bytes second(300 * 2352, 0);
  track = data_track(10);
  open_image("FILE \"game.bin\" BINARY\nTRACK 01 MODE2/2352\n"
             "FILE \"audio.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n",
             {{"game.bin", track}, {"audio.bin", second}});
  uint8_t r[8];
  // The buffer is filled with 0xEE first, so bytes a command does not write can be told from zeros
  // it does write.
  auto result = [&](uint8_t command, bytes param = {}) {
    memset(r, 0xEE, sizeof r);
    control(command, param, r);
    return bytes(r, r + 8);
  };
  EXPECT_EQ(result(kCdlGetID), (bytes{0x02, 0x00, 0x20, 0x00, 'S', 'C', 'E', 'A'}));
  EXPECT_EQ(result(kCdlGetTN), (bytes{0x02, 0x01, 0x02, 0, 0, 0, 0, 0}));

  // After the status come track, index, time relative to INDEX 01 and absolute time, all in BCD.
  // Position 240 is 80 sectors after INDEX 01, which is 00:01:05, and 240 + 150 = 390 sectors is
  // 00:05:15. Before INDEX 01 the index is 0 and the relative time is the distance still to go.
  // Outside the image the answer is track 1, index 1 and relative time zero.
  struct {
    int32_t position;
    bytes expected;
  } positions[] = {
      {110, {0x02, 0x00, 0x00, 0x00, 0x50, 0x00, 0x03, 0x35}},  // 50 sectors before INDEX 01
      {160, {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x10}},  // at INDEX 01
      {240, {0x02, 0x01, 0x00, 0x01, 0x05, 0x00, 0x05, 0x15}},  // 80 sectors after
      {3, {0x01, 0x01, 0x00, 0x00, 0x03, 0x00, 0x02, 0x03}},    // track 1 has INDEX 01 at 0
      {310, {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x06, 0x10}},  // past the image
      {-150, {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& p : positions) {
    SCOPED_TRACE(p.position);
    // No blank runs between the seek and the query, so the position changes with the command
    // itself.
    control(kCdlSeekL, location(p.position));
    EXPECT_EQ(result(kCdlGetlocP), p.expected);
  }

  // Other commands give the status byte only.
  EXPECT_EQ(result(kCdlPause), (bytes{0x02, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  control(kCdlReadN, location(0));
  EXPECT_EQ(result(1), (bytes{0x22, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  // Play of track 2 starts at its INDEX 01.
  EXPECT_EQ(result(kCdlPlay, {0x02}), (bytes{0x82, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  // Absolute 00:04:10 is 310 sectors, and 310 - 150 = 160 is INDEX 01 of track 2.
  EXPECT_EQ(result(kCdlGetlocP), (bytes{0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x10}));
  // A track number beyond the table keeps the location.
  control(kCdlSetloc, location(5));
  // The disc has two tracks, so track 3 does not exist. The position stays at sector 5, whose
  // absolute time is 155 sectors, or 00:02:05.
  result(kCdlPlay, {0x03});
  EXPECT_EQ(result(kCdlGetlocP), (bytes{0x01, 0x01, 0x00, 0x00, 0x05, 0x00, 0x02, 0x05}));

  // GetlocL: the header of the last sector read.
  cd_reset(0);
  control(kCdlReadN, location(7));
  tick();
  EXPECT_EQ(result(kCdlGetlocL), bytes(track.begin() + 7 * 2352 + 12, track.begin() + 7 * 2352 + 20));
}

TEST_F(CdDriveTest, GetSectorCopiesOutOfOneSector) {
  open_data(4);
  bytes raw = raw_sector(track, 2);
  bytes dst(2400, 0xAA);

  // Before any sector: zeros.
  control(kCdlReadN, location(2));
  // The read is started but no blank has passed, so there is no sector to copy from yet.
  cd_get_sector(dst.data(), 600);
  EXPECT_EQ(dst, bytes(2400, 0));

  tick();
  dst.assign(2400, 0xAA);
  cd_get_sector(dst.data(), 600);
  // 600 words ask for 2400 bytes, but only 2352 - 24 = 2328 remain in the sector. The other 72 are
  // filled with zeros and not taken from the next sector.
  EXPECT_EQ(bytes(dst.begin(), dst.begin() + 2328), bytes(raw.begin() + 24, raw.end()));
  EXPECT_EQ(bytes(dst.begin() + 2328, dst.end()), bytes(72, 0));

  // Consecutive calls read on; whole-sector mode starts at byte 12.
  struct {
    uint8_t mode;
    size_t from;
  } modes[] = {{0, 24}, {kCdModeWhole, 12}};
  for (const auto& m : modes) {
    SCOPED_TRACE(int(m.mode));
    set_mode(m.mode);
    control(kCdlReadN, location(2));
    tick();
    // The three requests add up to 2448 bytes, more than either mode has left, so the last one
    // crosses the sector's end.
    bytes a(1024), b(1024), c(400);
    cd_get_sector(a.data(), 256);
    cd_get_sector(b.data(), 256);
    cd_get_sector(c.data(), 100);
    bytes got = a;
    got.insert(got.end(), b.begin(), b.end());
    got.insert(got.end(), c.begin(), c.end());
    // This is 2328 bytes from byte 24 or 2340 from byte 12, which leaves 120 or 108 bytes of zero
    // fill.
    size_t left = 2352 - m.from;
    ASSERT_LE(left, got.size());
    EXPECT_EQ(bytes(got.begin(), got.begin() + left), bytes(raw.begin() + m.from, raw.end()));
    EXPECT_EQ(bytes(got.begin() + left, got.end()), bytes(got.size() - left, 0));
  }
}

TEST_F(CdDriveTest, SectorsPastTheImageAreZeroFilledData) {
  open_data(2);
  cd_ready_callback(spy_ready);
  // 588 words are 2352 bytes, 12 more than a whole-sector transfer holds. Only the first 2340 are
  // compared for the real sector below.
  g_spy.get_words = 588;
  set_mode(kCdModeRealtime | kCdModeWhole);
  control(kCdlReadN, location(1));
  // Four blanks at single speed read five sectors: sector 1 from the image, then 2 to 5 beyond its
  // end. Real-time mode must not keep the empty ones from the callback.
  ticks(4);
  ASSERT_EQ(g_spy.ready.size(), 5u);
  bytes raw = raw_sector(track, 1);
  EXPECT_EQ(bytes(g_spy.ready[0].data.begin(), g_spy.ready[0].data.begin() + 2340),
            bytes(raw.begin() + 12, raw.end()));
  for (size_t i = 1; i < g_spy.ready.size(); ++i) {
    EXPECT_EQ(g_spy.ready[i].data, bytes(2352, 0));
    EXPECT_EQ(g_spy.ready[i].status, 1);
  }
  uint8_t header[8];
  control(kCdlGetlocL, {}, header);
  EXPECT_EQ(bytes(header, header + 8), bytes(8, 0));
  // Sectors made up of zeros count as read too.
  EXPECT_EQ(cd_sectors_read(), 5u);
}

TEST_F(CdDriveTest, XaRouting) {
  bytes groups(cd_fixture::kXaGroupBytes);
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = uint8_t(i * 13 + 5);
  // The first 16 bytes of each 128-byte sound group are its decoding parameters, so they are
  // overwritten with valid small values.
  for (size_t g = 0; g < 18; ++g)
    for (int k = 0; k < 16; ++k) groups[g * 128 + k] = uint8_t(k & 3);  // small shifts
  bytes image;
  auto add = [&](const bytes& s) { image.insert(image.end(), s.begin(), s.end()); };
  // Three XA sectors differ in file and channel: 1/3, 1/2 and 2/2. Only the second matches the
  // filter set below in both numbers. The plain data sector after them should reach the ready
  // callback in each mode.
  add(cd_fixture::xa_sector(0, 1, 3, cd_fixture::kXaStereo37800, groups.data()));
  add(cd_fixture::xa_sector(1, 1, 2, cd_fixture::kXaStereo37800, groups.data()));
  add(cd_fixture::xa_sector(2, 2, 2, cd_fixture::kXaStereo37800, groups.data()));
  add(raw_sector(data_track(1, 3), 0));
  open_image("FILE \"xa.bin\" BINARY\nTRACK 01 MODE2/2352\n", {{"xa.bin", image}});
  cd_ready_callback(spy_ready);

  // An XA sector holds 2016 stereo frames at 37800 Hz, which become 2016 * 7 / 6 = 2352 at 44100
  // Hz. The first one heard gives one frame more, hence 2353, 4705 and 7057. Real-time mode keeps
  // XA sectors from the callback even when the filter rejects them. Without it every sector goes
  // to the callback and nothing is heard.
  struct {
    const char* name;
    uint8_t mode;
    std::vector<uint32_t> ready_sectors;  // sectors that reached the callback
    std::vector<uint32_t> heard;          // frames in the ring after each sector
  } cases[] = {
      {"filtered", kCdModeRealtime | kCdModeFilter, {3}, {0, 2353, 2353, 2353}},
      {"unfiltered", kCdModeRealtime, {3}, {2353, 4705, 7057, 7057}},
      {"not real-time", kCdModeFilter, {0, 1, 2, 3}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_spy.ready.clear();
    cd_ring_reset();
    set_mode(c.mode);
    // The filter is set in each case, so the mode bit alone decides whether it applies.
    control(kCdlSetfilter, {1, 2});
    control(kCdlReadN, location(0));
    std::vector<uint32_t> heard;
    std::vector<uint32_t> ready_sectors;
    // Single speed: blanks 1, 2, 3 read one sector each.
    for (int s = 0; s < 4; ++s) {
      size_t before = g_spy.ready.size();
      tick();
      // The fourth blank reads two sectors, sector 3 and one past the image, but is noted once
      // because only growth of the list is checked.
      if (g_spy.ready.size() > before) ready_sectors.push_back(uint32_t(s));
      // Nothing takes frames out of the ring here, so the counts add up from sector to sector.
      heard.push_back(cd_ring_buffered());
    }
    EXPECT_EQ(ready_sectors, c.ready_sectors);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(CdDriveTest, ResetsAndCallbacks) {
  open_data(4);
  EXPECT_EQ(cd_sync_callback(spy_sync), nullptr);
  // Registering returns the callback that was there before.
  EXPECT_EQ(cd_sync_callback(spy_sync), spy_sync);
  EXPECT_EQ(cd_ready_callback(spy_ready), nullptr);

  // A drive reset clears mode and motion and any pending completion.
  set_mode(kCdModeDouble);
  control(kCdlReadN, location(0));
  control(kCdlPause);
  EXPECT_EQ(cd_init(), 1u);
  EXPECT_EQ(cd_sync(1, nullptr), 2u);
  tick();
  EXPECT_TRUE(g_spy.sync.empty());
  control(kCdlReadN, location(0));
  ticks(4);
  // Double speed would have given ten. The calls also show that the ready callback outlives
  // `cd_init`.
  EXPECT_EQ(g_spy.ready.size(), 5u);  // single speed again

  // The full reset forgets the callbacks and leaves nothing to wait for.
  cd_reset_state();
  EXPECT_EQ(cd_sync_callback(nullptr), nullptr);
  EXPECT_EQ(cd_ready_callback(nullptr), nullptr);
  EXPECT_EQ(cd_sync(1, nullptr), 2u);
  // With 0 this call would wait for a sector, so it must return at once when no read is running.
  EXPECT_EQ(cd_ready(0, nullptr), 0u);
}

TEST_F(CdDriveTest, InitWithoutADiscSaysSo) {
  testing::internal::CaptureStderr();
  // No image was opened. Both calls still return 1, and together they print the message once.
  EXPECT_EQ(cd_init(), 1u);
  EXPECT_EQ(cd_reset(0), 1u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: CdInit: no disc image (pass --disc DIR or FILE.cue)\n");
}

TEST_F(CdDriveTest, ReadLogIsLimitedToTwelveLines) {
  open_data(2);
  const struct {
    uint8_t mode, command;
    const char* line;
  } reads[] = {
      {0, kCdlReadN, "port: CD: ReadN from sector 1 (2048 bytes)\n"},
      {kCdModeWhole, kCdlReadS, "port: CD: ReadS from sector 1 (2340 bytes)\n"},
      {kCdModeRealtime, kCdlReadS, "port: CD: ReadS from sector 1 (2048 bytes, XA)\n"},
      {kCdModeRealtime | kCdModeWhole, kCdlReadN, "port: CD: ReadN from sector 1 (2340 bytes, XA)\n"},
  };
  testing::internal::CaptureStderr();
  std::string expected;
  // The four modes repeat over 14 reads, so the last two, a ReadN and a ReadS, go over the limit.
  for (int i = 0; i < 14; ++i) {
    const auto& r = reads[i % 4];
    set_mode(r.mode);
    control(r.command, location(1));
    if (i < 12) expected += r.line;
  }
  std::string log = testing::internal::GetCapturedStderr();
  // This has to stop the test if the log is too short, because `substr` throws when its start lies
  // beyond the end.
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(0, expected.size()), expected);
  // One suppression notice, then nothing.
  std::string rest = log.substr(expected.size());
  // Two reads were held back but a single newline is allowed, so the notice is not repeated for
  // the second.
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1);
  EXPECT_EQ(rest.find("ReadN from"), std::string::npos);
}

}  // namespace

}  // namespace drive_test
}  // namespace cd_test
