// Wait, page and voice commands: counted waits, the page prompt, new and
// sliding pages, waiting for a window, the timed close (plain and styled),
// voices and sounds.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_wait_test {

using namespace kapu;

namespace {

// Calls the handlers of the waiting, page, closing and sound commands one step at a time on window
// 0, each call standing for one frame. While a command waits, its handler returns 0, sets yield
// and leaves read_ptr in place; on completion read_ptr moves past the operands and the latched
// flag is clear. A result of 1 lets the interpreter go on with the script in the same frame. The
// tests follow this through the window record, the mask bits and the CD, font and sound queues.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kCdStatus = 0x80098AB8;
constexpr uint32_t kFontPage = 0x800987D4;
constexpr uint32_t kFontQueue = 0x800BEAD8;
constexpr uint32_t kFontWrite = 0x8009893C;

constexpr uint32_t kWaitAt = 0x80054700;
constexpr uint32_t kCloseAt = 0x80054450;
constexpr uint32_t kNewPageAt = 0x800545C8;
constexpr uint32_t kSlideAt = 0x800554E4;
constexpr uint32_t kWaitButtonAt = 0x80055688;
constexpr uint32_t kWaitWindowAt = 0x80054804;
constexpr uint32_t kVoiceAt = 0x800548C4;
constexpr uint32_t kWaitVoiceAt = 0x800557B8;
constexpr uint32_t kSoundAt = 0x80054874;

class MojiWaitTest : public port_test::MojiTest {
 protected:
  // Points the font output at a known queue, so printed text can be read back there and an
  // unchanged write pointer shows that nothing was printed.
  MojiWaitTest() { poke32(kFontWrite, kFontQueue); }
  // Window 0 open on `script` with its read pointer on the command.
  void on(uint32_t script) {
    open(0, script);
    // Drops what was recorded while opening, so the counts of voice stops and sounds belong to the
    // command under test.
    forget_calls();
  }
  uint32_t step(uint32_t address) { return call(address, window(0)); }
  uint32_t read_ptr() { return win(0).get(kMwReadPtr); }
};

TEST_F(MojiWaitTest, CountedWaitHoldsNFramesAndCompletesInTheNextCall) {
  struct row {
    uint32_t lo, hi;
    uint32_t calls;  // the call that completes
  };
  // The count is a signed 16-bit value, low byte first. 3 holds three calls and completes in the
  // fourth; 0xFF, 0xFF is -1 and completes at once, as 0 does.
  for (const row& r : {row{3, 0, 4}, row{0, 0, 1}, row{0xFF, 0xFF, 1}}) {
    SCOPED_TRACE(r.calls);
    on(put_script(kScript, {kWait, r.lo, r.hi}));
    for (uint32_t i = 1; i <= r.calls; ++i) {
      EXPECT_EQ(step(kWaitAt), 0u);
      EXPECT_TRUE(flags(0) & kMwYield) << "call " << i;
      // The interpreter clears yield after a frame but does not run here. Clearing it by hand
      // makes the next call prove that it sets the flag itself.
      win(0).set(kMwFlags, flags(0) & ~kMwYield);  // the frame end
      EXPECT_EQ(read_ptr(), kScript + (i == r.calls ? 3 : 0)) << "call " << i;
    }
    EXPECT_FALSE(flags(0) & kMwLatched);
  }
}

TEST_F(MojiWaitTest, NewPageStartsBehindTheCommandAfterItsCount) {
  // Two bytes stand before the command, so the new page address has to follow from the command's
  // own place: 2 + 3 = 5.
  on(put_script(kScript, {1, 2, kNewPage, 1, 0, 9}));
  port::guest_rec w = win(0);
  w.set(kMwReadPtr, kScript + 2);
  // The colour in force when the page turns becomes the page colour, with which drawing of the new
  // page starts.
  w.set(kMwColour, 4);
  w.set(kMwAnswer, 2);
  w.set(kMwItems, 3);
  w.set(kMwDrawItem, 3);
  EXPECT_EQ(step(kNewPageAt), 0u);
  EXPECT_EQ(read_ptr(), kScript + 2);
  EXPECT_EQ(step(kNewPageAt), 0u);
  EXPECT_EQ(read_ptr(), kScript + 5);
  EXPECT_EQ(w.get(kMwPagePtr), kScript + 5);
  EXPECT_EQ(w.get(kMwPageColour), 4u);
  EXPECT_EQ(w.get(kMwWait), 5);
  EXPECT_EQ(w.get(kMwAnswer), 0u) << "a menu answer must be read before the page turns";
  EXPECT_EQ(w.get(kMwItems), 0u);
  EXPECT_EQ(w.get(kMwDrawItem), 0u);
  EXPECT_EQ(flags(0) & (kMwLatched | kMwYield), kMwYield);
  EXPECT_TRUE(peek32(kMask) & 0x00200000);
}

TEST_F(MojiWaitTest, SlidePageMovesThePageOutAndStartsANewOne) {
  struct row {
    int32_t step;
    std::vector<int32_t> shifts;  // y_shift after each call until the new page
    int32_t end_shift;
  };
  // The first 0 is the count frame. The shift then moves by the step as long as it stays within
  // one line of 12 pixels. The finishing call adds 12 instead of moving: -12 + 12 = 0 and -10 + 12
  // = 2, so the distance not yet covered carries over into the new page.
  const row rows[] = {
      {2, {0, -2, -4, -6, -8, -10, -12}, 0},
      {5, {0, -5, -10}, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.step);
    on(put_script(kScript, {kSlide, 1, 0}));
    win(0).set(kMwSlideStep, uint32_t(r.step));
    win(0).set(kMwColour, 3);
    // One count frame, then the moves.
    for (int32_t shift : r.shifts) {
      EXPECT_EQ(step(kSlideAt), 0u);
      EXPECT_EQ(win(0).get(kMwYShift), shift);
      EXPECT_EQ(read_ptr(), kScript);
    }
    EXPECT_EQ(step(kSlideAt), 0u);
    EXPECT_EQ(read_ptr(), kScript + 3);
    EXPECT_EQ(win(0).get(kMwPagePtr), kScript + 3);
    EXPECT_EQ(win(0).get(kMwYShift), r.end_shift);
    EXPECT_EQ(win(0).get(kMwLine), 0u);
    EXPECT_EQ(win(0).get(kMwPageColour), 3u);
    EXPECT_LT(win(0).get(kMwWait), 0) << "the new page's first glyph follows at once";
    EXPECT_FALSE(flags(0) & kMwLatched);
  }
}

TEST_F(MojiWaitTest, PagePromptWaitsForAFaceButtonOrAVoice) {
  struct row {
    const char* name;
    uint32_t held, extra_flags;
  };
  // Cross is held from the first call on and still has to wait out ten calls. With the voice flag
  // the prompt completes without a button.
  const row rows[] = {{"cross held", kCross, 0}, {"voice", 0, kMwVoice}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    on(put_script(kScript, {kWaitButton, 1}));
    win(0).set(kMwFlags, flags(0) | r.extra_flags);
    win(0).set(kMwPadHeld, r.held);
    poke32(kMask, 0);
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(step(kWaitButtonAt), 0u);
      EXPECT_EQ(read_ptr(), kScript) << "call " << i;
    }
    EXPECT_EQ(step(kWaitButtonAt), 0u);
    EXPECT_EQ(read_ptr(), kScript + 1) << "the eleventh call completes";
    EXPECT_TRUE(peek32(kMask) & 0x00080000);
    EXPECT_EQ(flags(0) & (kMwLatched | kMwYield), kMwYield);
    EXPECT_EQ(peek32(kFontWrite), kFontQueue) << "no prompt was printed";
  }
}

TEST_F(MojiWaitTest, PagePromptBlinksInTheWindowsBottomRightCorner) {
  // The prompt's text is read from guest memory, so the test supplies it with its terminating
  // zero.
  put_script(0x80097F60, {'O', 'K', 0});
  on(put_script(kScript, {kWaitButton}));
  port::guest_rec w = win(0);
  w.set(kMwX, 16);
  w.set(kMwY, 150);
  w.set(kMwCols, 20);
  w.set(kMwRows, 3);
  poke8(kFontPage, 5);
  // These use up the ten calls that hold the prompt in either case, so the rows below meet it
  // while it waits for a button.
  for (int i = 0; i < 10; ++i) step(kWaitButtonAt);
  struct row {
    uint32_t frame_count;
    bool printed;
  };
  for (const row& r : {row{8, false}, row{16, true}}) {
    SCOPED_TRACE(r.frame_count);
    // Rewound so that each row's output starts at the first byte of the queue.
    poke32(kFontWrite, kFontQueue);
    poke32(kFrameCount, r.frame_count);
    EXPECT_EQ(step(kWaitButtonAt), 0u);
    EXPECT_EQ(read_ptr(), kScript);
    if (!r.printed) {
      EXPECT_EQ(peek32(kFontWrite), kFontQueue);
      continue;
    }
    // The font page was set to 5 above; printing the prompt has to put it back to 0.
    EXPECT_EQ(peek8(kFontPage), 0u);
    // x = 16 + 240 - 4 = 252, y = 150 + 36 - 4 = 182, colour 0.
    EXPECT_EQ(bytes(kFontQueue, 7), (std::vector<uint8_t>{0, 252, 182, 0, 'O', 'K', 0}));
  }
}

TEST_F(MojiWaitTest, VoiceStartsItsStreamAndWaitsForTheDrive) {
  // The operand is a 32-bit id, low byte first, so these bytes read 0x12345678.
  on(put_script(kScript, {kVoice, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(step(kVoiceAt), 0u);
  // One clip request (command 4) queued for the id, which the XA watch keeps.
  EXPECT_EQ(peek32(kCdQueueWritePtr), kCdQueue + 16);
  EXPECT_EQ(peek32(kCdQueue), 4u);
  EXPECT_EQ(peek32(kXaLastId), 0x12345678u);
  EXPECT_EQ(step(kVoiceAt), 0u);
  EXPECT_EQ(read_ptr(), kScript) << "the drive does not read yet";
  EXPECT_EQ(peek32(kCdQueueWritePtr), kCdQueue + 16) << "no second request";
  // Bit 0x20 of the status marks the drive as reading. Until then the handler holds; now it passes
  // its five bytes and sets the voice flag.
  poke8(kCdStatus, 0x20);
  EXPECT_EQ(step(kVoiceAt), 0u);
  EXPECT_EQ(read_ptr(), kScript + 5);
  EXPECT_EQ(flags(0) & (kMwVoice | kMwLatched | kMwYield), kMwVoice | kMwYield);
  EXPECT_EQ(win(0).get(kMwWait), 5);
  EXPECT_TRUE(peek32(kMask) & 0x00100000);
}

TEST_F(MojiWaitTest, WaitVoiceEndsWithTheVoiceOrItsCount) {
  struct row {
    const char* name;
    uint32_t count;
    uint32_t voice;
    uint32_t waiting_calls;
  };
  // The count limits the wait even if the voice goes on, and 0 means no waiting. Without a voice
  // the count of 2 is not used at all.
  const row rows[] = {
      {"count 0 with a voice", 0, kMwVoice, 0},
      {"count 2 with a voice", 2, kMwVoice, 2},
      {"count 2 without a voice", 2, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    on(put_script(kScript, {kWaitVoice, r.count, 0}));
    // Yield is set beforehand because the completing call must clear it; left on, it would end the
    // window's frame although the result is 1.
    win(0).set(kMwFlags, flags(0) | r.voice | kMwYield);  // an earlier command yielded
    for (uint32_t i = 0; i < r.waiting_calls; ++i) EXPECT_EQ(step(kWaitVoiceAt), 0u);
    EXPECT_EQ(step(kWaitVoiceAt), 1u);
    EXPECT_EQ(read_ptr(), kScript + 3);
    EXPECT_EQ(flags(0) & (kMwLatched | kMwYield), 0u) << "the text goes on in this frame";
    EXPECT_EQ(win(0).get(kMwWait), 0);
  }
}

TEST_F(MojiWaitTest, WaitWindowHoldsWhileTheOtherWindowIsOpenAndNotClosing) {
  struct row {
    uint32_t other_flags;
    uint32_t result;
  };
  // The other window is open, open but closing, then closed. The result also serves as a factor
  // for read_ptr: 0 stays on the command, 1 passes its two bytes.
  for (const row& r : {row{0x80000000, 0}, row{0x80020000, 1}, row{0, 1}}) {
    SCOPED_TRACE(r.other_flags);
    on(put_script(kScript, {kWaitWindow, 3}));
    win(3).set(kMwFlags, r.other_flags);
    EXPECT_EQ(step(kWaitWindowAt), r.result);
    EXPECT_EQ(read_ptr(), kScript + 2 * r.result);
    EXPECT_TRUE(flags(0) & kMwYield) << "set also when it goes on";
  }
}

TEST_F(MojiWaitTest, CloseEndsTheWindowAfterItsCount) {
  on(put_script(kScript, {kClose, 1, 0}));
  // Closing drops open and voice but keeps silent, and the voice flag makes it stop the stream
  // once. The count of 1 holds the first call, so this happens in the second.
  win(0).set(kMwFlags, 0x80000000 | kMwVoice | kMwSilent);
  EXPECT_EQ(step(kCloseAt), 0u);
  EXPECT_EQ(flags(0) & kMwOpen, kMwOpen);
  EXPECT_EQ(step(kCloseAt), 0u);
  EXPECT_EQ(flags(0), kMwSilent | kMwYield);
  EXPECT_EQ(read_ptr(), kScript + 3);
  EXPECT_EQ(win(0).get(kMwMessage), 255);
  EXPECT_EQ(voice_stops().size(), 1u);
}

TEST_F(MojiWaitTest, AStyledCloseRunsTheStyleUntilItHasClosed) {
  constexpr uint32_t kStyleRoutine = 0x80700010;  // the style's open/close routine
  poke32(kStyleOpenTable + 4 * 2, kStyleRoutine);
  on(put_script(kScript, {kClose, 0, 0}));
  win(0).set(kMwStyle, 2);
  win(0).set(kMwFlags, 0x80000000 | kMwStyled);
  uint32_t style_calls = 0;
  // Plays the style's routine and answers 0 for other addresses. The close handler must set
  // closing, hidden and yield before it calls the style, so the text is already hidden while the
  // frame shuts.
  by_address = [&](const port_test::address_call& c) {
    if (c.address != kStyleRoutine) return 0u;
    EXPECT_EQ(c.args[0], window(0));
    EXPECT_EQ(flags(0) & (kMwClosing | kMwHidden | kMwYield), kMwClosing | kMwHidden | kMwYield);
    if (++style_calls == 3) win(0).set(kMwFlags, flags(0) & ~kMwStyled);
    return 0u;
  };
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(step(kCloseAt), 0u);
    EXPECT_TRUE(flags(0) & kMwOpen) << frame;
    EXPECT_EQ(read_ptr(), kScript) << frame;
  }
  // The style cleared its styled flag in the third call, but the window was still open after it.
  // This fourth call finds the flag gone and closes without calling the style again.
  EXPECT_EQ(step(kCloseAt), 0u);
  EXPECT_EQ(style_calls, 3u);
  EXPECT_EQ(flags(0) & (kMwOpen | kMwClosing | kMwLatched), 0u);
  EXPECT_EQ(read_ptr(), kScript + 3);
}

TEST_F(MojiWaitTest, SoundQueuesItsSignedIdAndGoesOn) {
  // 0xFE, 0xFF is the 16-bit value -2; it has to be sign-extended, so the queue holds 0xFFFFFFFE
  // and not 0x0000FFFE.
  on(put_script(kScript, {kSound, 0xFE, 0xFF}));
  EXPECT_EQ(step(kSoundAt), 1u);
  ASSERT_EQ(queued_sounds().size(), 1u);
  EXPECT_EQ(queued_sounds()[0][0], 0xFFFFFFFEu);
  EXPECT_EQ(queued_sounds()[0][1], 0u);
  EXPECT_EQ(queued_sounds()[0][2], 0u);
  EXPECT_EQ(read_ptr(), kScript + 3);
}

}  // namespace

}  // namespace moji_wait_test
