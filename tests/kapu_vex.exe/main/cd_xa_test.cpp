// CD audio on the scripted drive: starting a clip, its start time-out, the
// start after a stop-and-hold, the watch at a clip's end, the stop
// sub-commands, the mute toggle and the reading test.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/main/cd_test_fixture.h"

namespace cd_test {
namespace cd_xa_test {

namespace {

using bytes_t = std::vector<uint8_t>;

// Drives the CD audio driver one step at a time on a scripted drive, then checks the drive
// commands, the volume mixes and the driver variables left behind. The constructor seeds one clip
// for the tests to start. A request or sub-command only enters the queue, and the work happens in
// step(), so a test must queue first and then step. Tests that loop over cases call kCdInitAt
// before setting their variables and forget the recorded commands last, so that no case sees the
// queue or drive commands of the one before.
class CdXaTest : public CdTest {
 protected:
  CdXaTest() {
    // The file starts at sector 20000, so the clip below runs from 20000 + 0x10 = 20016 to 20000 +
    // 0x30 = 20048, the two positions the tests expect.
    file(3, 20000, 0x8000, 0);
    // Group 0, index 0: file 3; clip 0 plays channel 5 from sector offset
    // 0x10 to 0x30.
    put_words(0x80088F9C, {0x80120000});
    put_words(0x80088EF8, {0x80120100});
    put_words(0x80120000, {3});
    put_words(0x80120100, {0x80120200});
    // The top byte of the first word is the channel and the bits below it the start offset; the
    // second word is the end offset.
    put_words(0x80120200, {0x05000010, 0x00000030});
    // Differs from the mode 0xC8 that a clip needs, so a start has to send Setmode first. A test
    // that sets 0xC8 here sees no Setmode.
    poke8(kModeByte, 0xA0);
  }
  // Commands issued for a clip's start.
  static std::vector<uint32_t> start_codes() { return {kSetfilter, kSetloc, kReadS}; }
};

TEST_F(CdXaTest, AClipStartsAndStepsTheVolumeUpInOneStep) {
  poke16(kCdFadeVolume, 50);
  // The hold bit is set beforehand so that its clearing by the start can be seen.
  poke16(kCdControl, 0x8000);
  call(kCdReqXaIdAt, 0);
  step();
  ASSERT_EQ(cd.codes(), (std::vector<uint32_t>{kSetmode, kSetfilter, kSetloc, kReadS}));
  for (const port_test::scripted_cd::command& c : cd.commands) EXPECT_TRUE(c.blocking);
  EXPECT_EQ(cd.commands[0].param, bytes_t{0xC8});
  EXPECT_EQ(cd.commands[1].param, (bytes_t{1, 5}));                 // file 1, channel 5
  // The time is sent in BCD: 20166 frames are 4 minutes (18000), 28 seconds (2100) and 66 frames
  // at 75 frames a second.
  EXPECT_EQ(cd.commands[2].param, (bytes_t{0x04, 0x28, 0x66}));     // 20016 + 150 = 04:28:66
  EXPECT_TRUE(cd.commands[3].param.empty());
  EXPECT_EQ(peek32(kXaEnd), 20048u);
  // The steps begin at 0 and not at the 50 set above. The last mix has 126, while the variable
  // ends on 127.
  ASSERT_EQ(cd.mixes.size(), 127u);
  for (uint32_t v = 0; v < 127; ++v) EXPECT_EQ(cd.mixes[v], (bytes_t{uint8_t(v), 0, uint8_t(v), 0}));
  EXPECT_EQ(peek8(kAudioStatus), 0u);
  EXPECT_EQ(peek16(kCdControl), 0u) << "the hold bit is cleared";
  EXPECT_EQ(peek16(kCdFadeVolume), 127u);
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(peek8(kAudioMark), 2u) << "the watch stays on";
  EXPECT_EQ(peek8(kLastStatus), 0x22u);
  EXPECT_EQ(peek8(kPauseDone), 0u);
  EXPECT_EQ(call(kXaReadingAt), 0x20u);
}

TEST_F(CdXaTest, AClipThatDoesNotStartReadingTimesOutAfter150Steps) {
  cd.stall_reads = true;
  call(kCdReqXaIdAt, 0);
  // The driver steps alone are counted, with no blanks between them: steps 1 to 149 must leave the
  // error byte clear, and step 150 sets it.
  for (int n = 1; n < 150; ++n) {
    step();
    ASSERT_EQ(peek8(kErrors), 0u) << "step " << n;
  }
  step();
  EXPECT_EQ(peek8(kErrors), 0x10u);
  // Taken after the time-out, so that the next step must account for exactly one more reset.
  const int resets = cd.resets;
  cd.stall_reads = false;
  cd.forget_commands();
  step();
  EXPECT_EQ(cd.resets, resets + 1);
  // The watch polls the drive, then the clip starts over from its pause.
  EXPECT_EQ(cd.codes(), (std::vector<uint32_t>{kNop, kPause}));
  // Each blank gives the drive a chance to finish a command before the next step. The bound of 10
  // ends the loop if the queue never empties.
  for (int n = 0; n < 10 && !queue_empty(); ++n) {
    cd.blank();
    step();
  }
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(peek8(kAudioStatus), 0u);
}

// MENDED behaviour: after a stop-and-hold (status 2) a clip starts as after
// any other stop instead of waiting for a drive that never reads.
TEST_F(CdXaTest, AClipStartsAfterAStopAndHold) {
  for (uint32_t status : {1u, 2u, 7u}) {
    SCOPED_TRACE(status);
    call(kCdInitAt);
    // The mode is already the one a clip needs, so the expected commands are start_codes() without
    // a leading Setmode.
    poke8(kModeByte, 0xC8);
    poke8(kAudioStatus, status);
    cd.forget_commands();
    call(kCdReqXaIdAt, 0);
    step();
    EXPECT_EQ(cd.codes(), start_codes());
    EXPECT_TRUE(queue_empty());
    EXPECT_EQ(peek8(kAudioStatus), 0u);
  }
}

TEST_F(CdXaTest, TheWatchLoopsOrStopsAClipAtItsEnd) {
  struct test_case {
    const char* what;
    bool reading;
    int32_t position;
    bool loop;
    std::vector<uint32_t> codes;
    uint32_t mark_after;
    bool queued_again;
    uint32_t last_status;
  };
  // The end sector itself counts as the end: at 20047 the clip plays on, at 20048 it is paused.
  // The position is asked for only when the status shows the drive reading.
  const test_case cases[] = {
      {"not reading", false, 20100, false, {kNop}, 2, false, 0x02},
      {"before the end", true, 20047, false, {kNop, kGetlocP}, 2, false, 0x22},
      {"at the end", true, 20048, false, {kNop, kGetlocP, kPause}, 0, false, 0},
      {"past the end", true, 20100, false, {kNop, kGetlocP, kPause}, 0, false, 0},
      {"at the end, looping", true, 20048, true, {kNop, kGetlocP, kPause}, 2, true, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kPauseDone, 0);  // a clip plays: its start cleared the flag
    poke8(kAudioMark, 2);
    put_words(kXaEnd, {20048});
    // Bit 0x40000000 marks a looping clip in both the id word and the end word.
    put_words(kXaLastId, {c.loop ? 0x40000000u : 0u});
    put_words(kXaLastEnd, {c.loop ? 0x40000030u : 0x30u});
    cd.reading = c.reading;
    cd.position = c.position;
    cd.forget_commands();
    step();
    EXPECT_EQ(cd.codes(), c.codes);
    EXPECT_EQ(peek8(kAudioMark), c.mark_after);
    EXPECT_EQ(peek8(kLastStatus), c.last_status);
    if (c.queued_again) {
      // File 3 and start word 0x05000010 are those of the constructor's tables, and the end word
      // keeps its loop bit, so the repeated clip will loop again.
      EXPECT_EQ(command(0), (std::vector<uint32_t>{4, 3, 0x05000010, 0x40000030}));
    }
    else
      EXPECT_TRUE(queue_empty());
  }
}

TEST_F(CdXaTest, StopSubCommandsPopOnceThePauseIsDone) {
  struct test_case {
    const char* what;
    uint32_t sub;
    uint32_t pause_done;
    int steps;
    uint32_t status;
  };
  const test_case cases[] = {
      {"stop with the flag still set pops at once", 1, 1, 1, 1},
      {"stop waits for its pause", 1, 0, 2, 1},
      {"stop and hold", 2, 1, 1, 2},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kPauseDone, c.pause_done);
    poke8(kAudioMark, 0);
    poke16(kCdControl, 0);
    cd.mixes.clear();
    cd.forget_commands();
    call(kCdSubAt, 0, c.sub, 0);
    int steps = 0;
    // The bound of 5 keeps a sub-command that never pops from hanging the test; the step count
    // then fails.
    while (!queue_empty() && steps < 5) {
      step();
      ++steps;
      // The blank lets the pause complete, which is why the case with the flag clear pops in its
      // second step.
      cd.blank();
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(peek8(kAudioStatus), c.status);
    EXPECT_EQ(peek8(kAudioMark), 1u);
    EXPECT_EQ(peek16(kCdControl), 0x8000u);
    EXPECT_EQ(cd.mixes.size(), 254u) << "127 down to 1, twice";
    EXPECT_EQ(cd.codes(), std::vector<uint32_t>{kPause});
  }
}

TEST_F(CdXaTest, TwoMutesLeaveTheVolumeAsItWas) {
  poke16(kCdVolume, 100);
  call(kCdSubAt, 0, 3, 0);
  call(kCdSubAt, 0, 3, 0);
  step();
  EXPECT_EQ(peek16(kCdVolume), 0u);
  EXPECT_EQ(peek16(kSavedVolume), 100u);
  EXPECT_EQ(peek8(kMuteState), 1u);
  // One 16-byte command is left, so each step handles a single toggle: the first saves 100 and
  // sets 0, the second puts 100 back.
  EXPECT_EQ(peek32(kQueueWritePtr), kQueue + 16);
  step();
  EXPECT_EQ(peek16(kCdVolume), 100u);
  EXPECT_EQ(peek8(kMuteState), 0u);
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(cd.mixes.size(), 254u);
  // The hold bit stays set even though the second toggle has restored the volume.
  EXPECT_EQ(peek16(kCdControl), 0x8000u);
}

TEST_F(CdXaTest, SubCommandZeroNeverPops) {
  call(kCdSubAt, 0, 0, 0);
  for (int n = 0; n < 5; ++n) step();
  // The command is still first in the queue after five steps, and anything queued behind it would
  // wait.
  EXPECT_EQ(command(0), (std::vector<uint32_t>{2, 0, 0, 0}));
  EXPECT_TRUE(cd.commands.empty());
}

TEST_F(CdXaTest, ReadingTestReadsTheLastStatus) {
  // The result is the masked bit 0x20 itself and not 1, so 0xFF also gives 0x20.
  const struct {
    uint32_t status, reading;
  } cases[] = {{0x22, 0x20}, {0x02, 0}, {0xFF, 0x20}, {0x00, 0}};
  for (const auto& c : cases) {
    poke8(kLastStatus, c.status);
    EXPECT_EQ(call(kXaReadingAt), c.reading) << std::hex << c.status;
  }
  call(kCdAudioStopAt);
  EXPECT_EQ(call(kXaReadingAt), 0u);
}

}  // namespace

}  // namespace cd_xa_test
}  // namespace cd_test
