// Text windows: the start-up reset, opening and closing windows, and the
// per-frame interpreter (typing, sounds, pad, drawing and its packets, the
// runaway bounds and the two return stacks' bounds).
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_window_test {

using namespace kapu;

namespace {

constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kBank = 0x80120000;
constexpr uint32_t kCdStatus = 0x80098AB8;
constexpr uint32_t kHold[] = {0xFF, 0x7F};  // a wait of 32767 frames ends each script

class MojiWindowTest : public port_test::MojiTest {
 protected:
  // A script of glyphs ending in a long wait.
  uint32_t glyph_script(uint32_t at, std::initializer_list<uint32_t> glyphs) {
    uint32_t a = at;
    for (uint32_t g : glyphs) poke8(a++, g);
    put_script(a, {kWait, kHold[0], kHold[1]});
    return at;
  }
  uint32_t read_ptr(uint32_t n) { return win(n).get(kMwReadPtr); }
};

TEST_F(MojiWindowTest, InitQueuesItsFileWaitsForTheQueueAndResetsEveryWindow) {
  fill(kWindows, 5 * kWindowSize, 0x77);
  put_words(kMask, {0xFFFFFFFF});
  put_words(kAnswers, {0x01020304});
  put_words(kFrameCount, {99});
  poke32(kCdQueueWritePtr, kCdQueue + 32);  // two requests still queued
  poke32(0x801F8300, 0x801F8100);           // the windows' task sleeps in its record
  // The CD task drains the queue while the windows sleep the second time.
  uint32_t sleeps = 0;
  answer_change_th(2, [&](uint32_t) {
    if (++sleeps == 2) poke32(kCdQueueWritePtr, kCdQueue);
  });
  call(kMojiInitAt);

  EXPECT_EQ(peek32(kCdQueue + 32), 6u);  // a combined-file read
  EXPECT_EQ(peek32(kCdQueue + 36), 30u);  // of file 30
  EXPECT_EQ(calls_of("ChangeTh").size(), 2u);
  for (uint32_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(flags(n), 0u);
    EXPECT_EQ(win(n).get(kMwNumber), int32_t(n));
    EXPECT_EQ(win(n).get(kMwPagePtr), 0u);
    EXPECT_EQ(win(n).get(kMwReadPtr), 0u);
    EXPECT_EQ(win(n).get(kMwSpeed), 0x77u) << "other fields keep their bytes";
  }
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(peek32(kAnswers), 0u);
  EXPECT_EQ(peek32(kFrameCount), 0u);
}

TEST_F(MojiWindowTest, OpeningSetsTheWindowsStartingState) {
  fill(window(2), kWindowSize, 0x5A);
  poke16(kBank + 2 * 3, 0x40);  // message 3 at bank + 0x40
  EXPECT_EQ(call(kMojiTaskExecAt, 2, kBank, 0x103), 1u);

  port::guest_rec w = win(2);
  EXPECT_EQ(w.get(kMwFlags), 0x80000000u);
  EXPECT_EQ(w.get(kMwMessage), 3);
  EXPECT_EQ(w.get(kMwBank), kBank);
  for (auto ptr : {kMwReadPtr, kMwPagePtr, kMwDrawPtr}) EXPECT_EQ(w.get(ptr), kBank + 0x40);
  EXPECT_EQ(w.get(kMwSpeed), 1u);
  EXPECT_EQ(w.get(kMwOtSlot), 3);
  EXPECT_EQ(w.get(kMwBrightness), 128u);
  EXPECT_EQ(w.get(kMwSlideStep), 2);
  for (auto f : {kMwWait, kMwX, kMwY, kMwCmdScratchA, kMwCmdScratchB, kMwYShift, kMwRepeat,
                 kMwDrawDepth, kMwCallDepth})
    EXPECT_EQ(w.get(f), 0) << "i16 at +" << f.offset;
  for (auto f : {kMwColour, kMwPageColour, kMwStyleState, kMwCols, kMwRows, kMwLineColour,
                 kMwAnswer, kMwItems, kMwDrawItem, kMwLine})
    EXPECT_EQ(w.get(f), 0u) << "u8 at +" << f.offset;
  EXPECT_EQ(w.get(kMwStyle), 0x5Au) << "the style is kept";
  EXPECT_EQ(w.get(kMwCursorPtr), 0x5A5A5A5Au) << "the cursor address is kept";
  EXPECT_EQ(peek32(kMask), 0x80000000u | (0x08000000u >> 2));
}

TEST_F(MojiWindowTest, MessageTwoFiftyFiveRunsTheRawScriptWithoutABank) {
  poke16(kBank, 0x20);  // what message 0 of a bank would be
  win(1).set(kMwBank, 0x12345678);
  call(kMojiTaskExecAt, 1, kBank, 255);
  EXPECT_EQ(win(1).get(kMwReadPtr), kBank);
  EXPECT_EQ(win(1).get(kMwBank), 0u);
  EXPECT_EQ(win(1).get(kMwMessage), 255);
}

TEST_F(MojiWindowTest, TheStageBankVariantOpensOnTheStagesBank) {
  poke16(0x80153000 + 2 * 7, 0x100);
  EXPECT_EQ(call(kMojiTaskExec2At, 0, 7), 1u);
  EXPECT_EQ(win(0).get(kMwReadPtr), 0x80153100u);
  EXPECT_EQ(win(0).get(kMwBank), 0x80153000u);
}

TEST_F(MojiWindowTest, OpeningWindowFourLeavesTheOthersOpeningAnyOtherClosesFour) {
  for (uint32_t n = 0; n < 4; ++n) open(n, kScript);
  EXPECT_EQ(open(4, kScript), 1u);
  for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(flags(n), 0x80000000u) << n;
  EXPECT_EQ(peek32(kMask), 0x8F800000u);
  EXPECT_TRUE(voice_stops().empty());

  win(4).set(kMwFlags, 0x80040000);  // window 4 has a voice
  open(0, kScript);
  EXPECT_EQ(flags(4), 0u);
  EXPECT_EQ(win(4).get(kMwMessage), 255);
  ASSERT_EQ(voice_stops().size(), 1u);
  EXPECT_EQ(voice_stops()[0][0], 0u);
  EXPECT_EQ(voice_stops()[0][1], 1u);
  EXPECT_EQ(voice_stops()[0][2], 0u);
}

TEST_F(MojiWindowTest, ReopeningAWindowWithAVoiceStopsIt) {
  open(2, kScript);
  win(2).set(kMwFlags, 0x80040000);
  open(2, kScript + 8);
  EXPECT_EQ(voice_stops().size(), 1u);
  EXPECT_EQ(read_ptr(2), kScript + 8);
}

TEST_F(MojiWindowTest, NothingOpensWhileTextIsOffAndNoVoiceStops) {
  struct row {
    const char* name;
    uint32_t mask, draw_off;
  };
  for (const row& r : {row{"mask bit 22", 0x00400000, 0}, row{"Draw_off", 0, 1}}) {
    SCOPED_TRACE(r.name);
    poke32(kMask, r.mask);
    poke32(kDrawOff, r.draw_off);
    win(1).set(kMwFlags, 0x80040000);
    win(1).set(kMwReadPtr, kScript);
    win(4).set(kMwFlags, 0x80040000);
    EXPECT_EQ(open(1, kScript + 0x40), 0u);
    EXPECT_EQ(flags(1), 0x80040000u);
    EXPECT_EQ(read_ptr(1), kScript);
    EXPECT_EQ(flags(4), 0x80040000u);
    EXPECT_EQ(peek32(kMask), r.mask);
    EXPECT_TRUE(address_calls.empty());
  }
}

TEST_F(MojiWindowTest, KillClosesEveryWindowStopsTheVoiceOnceAndClearsTheWholeMask) {
  for (uint32_t n = 0; n < 5; ++n) open(n == 4 ? 4 : n, kScript);
  for (uint32_t n : {0u, 2u, 3u}) win(n).set(kMwFlags, 0x80040000);
  poke32(kMask, 0xFFFFFFFF);
  forget_calls();
  call(kMojiTaskKillAt);
  for (uint32_t n = 0; n < 5; ++n) {
    EXPECT_EQ(flags(n), 0u) << n;
    EXPECT_EQ(win(n).get(kMwMessage), 255) << n;
  }
  EXPECT_EQ(voice_stops().size(), 1u);
  EXPECT_EQ(peek32(kMask), 0u);
}

TEST_F(MojiWindowTest, ClosingOneWindowClearsItsBitsAndTheCommandSignals) {
  struct row {
    const char* name;
    uint32_t flags_before;
    uint32_t voice_stops;
  };
  const row rows[] = {{"open with a voice", 0x80040000, 1}, {"already closed", 0, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    forget_calls();
    win(3).set(kMwFlags, r.flags_before);
    win(3).set(kMwMessage, 9);
    poke32(kMask, 0xFFFFFFFF);
    call(kMojiCloseAt, 3);
    EXPECT_EQ(flags(3), 0u);
    EXPECT_EQ(win(3).get(kMwMessage), 255);
    EXPECT_EQ(voice_stops().size(), r.voice_stops);
    // Its open bit (24), bit 30 and bits 17-21 go; everything else stays.
    EXPECT_EQ(peek32(kMask), 0xFFFFFFFFu & ~0x01000000u & 0xBFC1FFFFu);
  }
}

// ---- the interpreter ----------------------------------------------------------

TEST_F(MojiWindowTest, AFrameWithAllWindowsClosedStillClearsPublishesLinksAndCounts) {
  poke32(kMask, 0xFFBFFFFF);  // everything but text off
  win(1).set(kMwAnswer, 7);   // answers are published also for closed windows
  win(4).set(kMwAnswer, 9);   // window 4 has none
  poke32(kFrameCount, 41);
  frame();
  // Bits 18-27, 30, 31 and the pad-block bits of the closed windows (16-12)
  // are cleared.
  EXPECT_EQ(peek32(kMask), 0x3002FFFFu & ~0x0001F000u);
  EXPECT_EQ(peek32(kAnswers), 0x00000700u);
  EXPECT_EQ(peek32(kFrameCount), 42u);
  std::vector<uint32_t> e3 = ot_packets(3);
  ASSERT_EQ(e3.size(), 1u);
  EXPECT_EQ(packet_len(e3[0]), 2u);
  EXPECT_EQ(packet_word(e3[0], 1), mode_word(31));
  EXPECT_EQ(prim_bytes(), 12u);
}

// After a frame with windows 1 and 3 open: their open bits (0x8000000 >> n)
// and bit 31 are set, bits 18-27, 30 and 31 were cleared first, and the
// pad-block bits (0x10000 >> n) of the closed windows 0, 2 and 4 are gone.
// Nothing is written just outside the window table.
TEST_F(MojiWindowTest, AFrameSetsTheOpenWindowsBitsInTheMask) {
  open(1, glyph_script(kScript, {1, 2}));
  open(3, glyph_script(kScript + 0x100, {3, 4}));
  poke32(kMask, 0xFFBFFFFF);  // everything but text off
  port_test::guard_bytes g = guard({{kWindows, 5 * kWindowSize}});
  frame();
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(peek32(kMask), 0xB502AFFFu);
  EXPECT_EQ(read_ptr(1), kScript + 1);
  EXPECT_EQ(read_ptr(3), kScript + 0x101);
}

TEST_F(MojiWindowTest, NothingHappensWhileTextIsOff) {
  open(0, glyph_script(kScript, {1, 2}));
  for (uint32_t off : {0u, 1u}) {
    SCOPED_TRACE(off);
    poke32(kMask, off ? 0 : 0x80400000);
    poke32(kDrawOff, off);
    frame();
    EXPECT_EQ(peek32(kFrameCount), 0u);
    EXPECT_EQ(prim_bytes(), 0u);
    EXPECT_EQ(read_ptr(0), kScript);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(MojiWindowTest, TypingSpeedDecidesHowManyGlyphsAFrameTypes) {
  struct row {
    const char* name;
    uint32_t speed, held, extra_flags;
    std::vector<uint32_t> read_after;  // glyphs typed after each frame
  };
  const row rows[] = {
      {"speed 1", 1, 0, 0, {1, 2, 3}},
      {"speed 2", 2, 0, 0, {1, 1, 2}},
      {"speed 1 with triangle: all at once", 1, kTriangle, 0, {4, 4, 4}},
      {"speed 2 with triangle: every frame", 2, kTriangle, 0, {1, 2, 3}},
      {"speed 2, triangle, no skip", 2, kTriangle, 0x08000000, {1, 1, 2}},
      {"speed 2, triangle, voice", 2, kTriangle, 0x00040000, {1, 1, 2}},
      {"speed 0", 0, 0, 0, {4, 4, 4}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    open(0, glyph_script(kScript, {5, 6, 7, 8}));
    win(0).set(kMwSpeed, r.speed);
    win(0).set(kMwFlags, flags(0) | r.extra_flags);
    pad(r.held, 0);
    for (uint32_t typed : r.read_after) {
      frame();
      EXPECT_EQ(read_ptr(0), kScript + typed);
    }
  }
}

TEST_F(MojiWindowTest, AZeroResultWithoutYieldIsCalledAgainAtSpeedZeroOnly) {
  constexpr uint32_t kLife = 0x800B521E, kMaxLife = 0x800B5260;
  struct row {
    uint32_t speed;
    std::vector<int32_t> life_after;  // life after each frame
  };
  for (const row& r : {row{0, {100}}, row{1, {98, 100}}}) {
    SCOPED_TRACE(r.speed);
    poke16(kLife, 96);
    poke16(kMaxLife, 100);
    open(0, put_script(kScript, {kRefillLife, 3, kWait, 0xFF, 0x7F}));
    win(0).set(kMwSpeed, r.speed);
    for (int32_t life : r.life_after) {
      frame();
      EXPECT_EQ(peek_s16(kLife), life);
    }
    EXPECT_EQ(read_ptr(0), kScript + 2) << "the refill is done and the glyph typed";
  }
}

TEST_F(MojiWindowTest, OneTypingSoundPerWindowAndFrameNoneWithVoiceOrSilence) {
  struct row {
    const char* name;
    uint32_t extra_flags;
    size_t sounds;
  };
  const row rows[] = {{"plain", 0, 1}, {"voice", 0x00040000, 0}, {"silent", 0x20000000, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    forget_calls();
    open(1, glyph_script(kScript, {1, 2, 3}));
    win(1).set(kMwSpeed, 0);
    win(1).set(kMwFlags, flags(1) | r.extra_flags);
    frame();
    EXPECT_EQ(read_ptr(1), kScript + 3);
    ASSERT_EQ(queued_sounds().size(), r.sounds);
    if (r.sounds) {
      EXPECT_EQ(queued_sounds()[0][0], 132u);
      EXPECT_EQ(queued_sounds()[0][1], 0u);
      EXPECT_EQ(queued_sounds()[0][2], 100u);
    }
  }
}

TEST_F(MojiWindowTest, AFramesOnlyFlagsAreClearedAtItsEnd) {
  open(0, glyph_script(kScript, {1}));
  win(0).set(kMwFlags, 0x80800000);  // cursor drawn left over
  frame();
  EXPECT_EQ(flags(0), 0x80000000u) << "typed, yield and cursor drawn are gone";
}

TEST_F(MojiWindowTest, APageIsDrawnAsClipGlyphsAndFullScreenInTheWindowsEntry) {
  for (int32_t slot : {3, 5}) {
    SCOPED_TRACE(slot);
    poke32(kPrimNext, kPrimArea);
    for (uint32_t k = 1; k < 8; ++k) poke32(ot_entry(k), ot_entry(k - 1) & 0x00FFFFFF);
    poke32(ot_entry(0), 0x00FFFFFF);
    poke8(kBufferNumber, 1);
    put_words(kAreas + 8, {0x00000000 | 256u << 16, 320u | 240u << 16});  // buffer 1: (0,256) 320x240
    poke8(kWidths + 22, 10);
    poke8(kWidths + 45, 7);
    poke16(kCluts + 2 * 2, 0x7FC0);

    open(0, glyph_script(kScript, {22, 45}));
    port::guest_rec w = win(0);
    w.set(kMwSpeed, 0);
    w.set(kMwX, 30);
    w.set(kMwY, 40);
    w.set(kMwYShift, 4);
    w.set(kMwCols, 10);
    w.set(kMwRows, 3);
    w.set(kMwPageColour, 2);
    w.set(kMwOtSlot, uint32_t(slot));
    frame();

    std::vector<uint32_t> e = ot_packets(uint32_t(slot));
    std::vector<uint32_t> e3 = ot_packets(3);
    ASSERT_EQ(e.size(), slot == 3 ? 5u : 4u);
    size_t first = 0;
    if (slot == 3) {
      EXPECT_EQ(packet_word(e[0], 1), mode_word(31)) << "the font page comes first in entry 3";
      first = 1;
    } else {
      ASSERT_EQ(e3.size(), 1u);
      EXPECT_EQ(packet_word(e3[0], 1), mode_word(31));
    }
    // The clip: (x, y + 256 * buffer), 12 * cols by 12 * rows.
    EXPECT_EQ(packet_word(e[first], 1), area_top_left(30, 40 + 256));
    EXPECT_EQ(packet_word(e[first], 2), area_bottom_right(30, 296, 120, 36));
    // The glyphs in script order, each a 20-byte sprite.
    struct glyph {
      uint32_t code;
      int32_t x;
      uint32_t u, v;
    };
    // Linked in script order, so drawn last glyph first.
    const glyph glyphs[] = {{45, 40, 36, 24}, {22, 30, 12, 12}};
    for (size_t i = 0; i < 2; ++i) {
      uint32_t p = e[first + 1 + i];
      EXPECT_EQ(packet_len(p), 4u);
      EXPECT_EQ(packet_word(p, 1), 0x64808080u);
      EXPECT_EQ(peek_s16(p + 8), glyphs[i].x);
      EXPECT_EQ(peek_s16(p + 10), 44);
      EXPECT_EQ(peek8(p + 12), glyphs[i].u);
      EXPECT_EQ(peek8(p + 13), glyphs[i].v);
      EXPECT_EQ(peek16(p + 14), 0x7FC0u);
      EXPECT_EQ(peek16(p + 16), 12u);
      EXPECT_EQ(peek16(p + 18), 12u);
    }
    // Back to the full screen of the buffer last.
    EXPECT_EQ(packet_word(e[first + 3], 1), area_top_left(0, 256));
    EXPECT_EQ(packet_word(e[first + 3], 2), area_bottom_right(0, 256, 320, 240));
    EXPECT_EQ(prim_bytes(), 12u + 40u + 12u + 12u);
    EXPECT_EQ(win(0).get(kMwPenX), 47) << "the pen advanced by the two glyph widths";
  }
}

TEST_F(MojiWindowTest, AHiddenWindowTypesButDrawsOnlyItsClipsAndStyle) {
  constexpr uint32_t kStyleDraw = 0x80700000;  // a style routine of another module
  poke32(kStyleDrawTable + 4 * 3, kStyleDraw);
  open(1, glyph_script(kScript, {1, 2}));
  win(1).set(kMwFlags, 0x80000000 | 0x00100000 | 0x04000000);
  win(1).set(kMwStyle, 3);
  frame();
  EXPECT_EQ(read_ptr(1), kScript + 1);
  std::vector<uint32_t> e3 = ot_packets(3);
  ASSERT_EQ(e3.size(), 3u) << "mode, clip, full screen";
  EXPECT_EQ(packet_len(e3[1]), 2u);
  EXPECT_EQ(packet_len(e3[2]), 2u);
  ASSERT_EQ(calls_to(kStyleDraw).size(), 1u);
  EXPECT_EQ(calls_to(kStyleDraw)[0][0], window(1));
}

TEST_F(MojiWindowTest, ThePadIsBlankedForBlockedWindowsAndAfterAMenuTakesIt) {
  // Window 0 runs a menu (its choice sets bit 18); window 2 is blocked by its
  // own bit; windows 1 and 3 read the pad unless a window before them took it.
  put_script(kScript, {kItem, 0, 0, kBlank, 1, kChoice, 0, 255});
  open(0, kScript);
  for (uint32_t n = 1; n < 4; ++n) open(n, glyph_script(kScript + 0x100 * n, {1}));
  poke32(kMask, peek32(kMask) | (0x10000u >> 2));
  pad(0x1234, 0x0042);
  win(0).set(kMwSpeed, 0);
  frame();
  EXPECT_EQ(win(0).get(kMwPadHeld), 0x1234u);
  for (uint32_t n = 1; n < 4; ++n) {
    EXPECT_EQ(win(n).get(kMwPadHeld), 0u) << n;
    EXPECT_EQ(win(n).get(kMwPadPressed), 0u) << n;
  }

  // Without the menu, only the window with its own block bit is blanked.
  call(kMojiTaskKillAt);
  for (uint32_t n = 0; n < 4; ++n) open(n, glyph_script(kScript + 0x100 * n, {1}));
  poke32(kMask, peek32(kMask) | (0x10000u >> 2));
  frame();
  for (uint32_t n = 0; n < 4; ++n)
    EXPECT_EQ(win(n).get(kMwPadHeld), n == 2 ? 0u : 0x1234u) << n;
  // A closed window's block bit is cleared each frame.
  call(kMojiCloseAt, 2);
  poke32(kMask, peek32(kMask) | (0x10000u >> 2));
  frame();
  EXPECT_EQ(peek32(kMask) & (0x10000u >> 2), 0u);
}

TEST_F(MojiWindowTest, TriangleCutsAPlayingVoiceWhileTheDriveReads) {
  struct row {
    const char* name;
    uint32_t extra_flags, held, cd_status;
    bool cut;
  };
  const row rows[] = {
      {"cut", 0x00040000, kTriangle, 0x20, true},
      {"no skip", 0x08040000, kTriangle, 0x20, false},
      {"drive idle", 0x00040000, kTriangle, 0x00, false},
      {"no triangle", 0x00040000, kCross, 0x20, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    open(0, glyph_script(kScript, {1}));
    forget_calls();
    win(0).set(kMwFlags, flags(0) | r.extra_flags);
    poke8(kCdStatus, r.cd_status);
    pad(r.held, 0);
    frame();
    EXPECT_EQ((flags(0) & 0x00040000) == 0, r.cut);
    EXPECT_EQ(voice_stops().size(), r.cut ? 1u : 0u);
  }
}

TEST_F(MojiWindowTest, RunawayHandlerEndsTheWindowsFrame) {
  // A handler that returns 0 without yielding at speed 0 would be called
  // for ever; the window's frame ends and the next window still runs.
  open(0, put_script(kScript, {kNothing}));
  win(0).set(kMwSpeed, 0);
  open(1, glyph_script(kScript + 0x100, {1}));
  frame();
  EXPECT_EQ(read_ptr(0), kScript);
  EXPECT_EQ(read_ptr(1), kScript + 0x101);
  EXPECT_EQ(peek32(kFrameCount), 1u);
}

TEST_F(MojiWindowTest, ARunawayWindowMakesExactly65536HandlerCalls) {
  // A run-time handler reached by address that answers 0 each time.
  constexpr uint32_t kEndless = 0x801FFF00;
  set_handlers(251, kEndless, kEndless);
  open(0, put_script(kScript, {251}));
  win(0).set(kMwSpeed, 0);
  frame();
  EXPECT_EQ(calls_to(kEndless).size(), 65536u);
  EXPECT_EQ(read_ptr(0), kScript);
}

TEST_F(MojiWindowTest, RunawayTypingEndsTheWindowsFrame) {
  // At speed 0 a text of 70000 glyphs with no command types 65536 of them
  // in the frame and stops there; the next frame goes on from that place.
  for (uint32_t i = 0; i < 70000; ++i) poke8(kScript + i, 1);
  put_script(kScript + 70000, {kWait, kHold[0], kHold[1]});
  open(0, kScript);
  win(0).set(kMwSpeed, 0);
  testing::internal::CaptureStderr();
  frame();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: text window 0: 65536 glyphs typed in one frame, frame ended\n"
            "port: text window 0: the frame's primitive memory is full, drawing ended\n");
  EXPECT_EQ(read_ptr(0), kScript + 65536);
  EXPECT_EQ(peek32(kFrameCount), 1u);
  testing::internal::CaptureStderr();
  frame();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_ptr(0), kScript + 70000);
}

TEST_F(MojiWindowTest, DrawPassThatMissesReadPtrEndsAfterItsLimit) {
  // Code 250: a run-time skip of 1 whose draw twin skips 3, so the draw pass
  // jumps over read_ptr and runs on through memory. Hidden glyphs take no
  // primitives: the pass ends at its step limit.
  set_handlers(250, 0x800543B0, 0x80054324);
  open(0, put_script(kScript, {250, kWait, 0xFF, 0x7F}));
  win(0).set(kMwFlags, 0x80000000 | 0x00100000);
  testing::internal::CaptureStderr();
  frame();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: text window 0: draw pass missed its read position, drawing ended\n");
  std::vector<uint32_t> e3 = ot_packets(3);
  // mode, clip, full screen
  ASSERT_EQ(e3.size(), 3u);
  EXPECT_EQ(packet_len(e3[1]), 2u) << "the clip is still linked";
  EXPECT_EQ(peek32(kFrameCount), 1u);
}

TEST_F(MojiWindowTest, ARunawayPageStopsAtTheEndOfTheFramesPrimitiveMemory) {
  // A page whose draw pass never meets read_ptr (as above), and a short page
  // drawn when little of the area is left: a 20-byte sprite goes in while it
  // leaves 1 KiB of the frame's 128 KiB for what is drawn after the glyphs;
  // the clip is still linked.
  const std::string full = "port: text window 0: the frame's primitive memory is full, "
                           "drawing ended\n";
  struct row {
    const char* name;
    bool runaway;
    uint32_t used;    // bytes of the area taken before the windows draw
    size_t glyphs;    // sprites drawn
    std::string err;
  };
  const row rows[] = {
      // After the 12-byte draw area 131060 bytes: sprite n goes in while
      // 131060 - 20 (n - 1) >= 20 + 1024, so 6501 sprites.
      {"runaway page", true, 0, 6501, full},
      // 1100 - 12 = 1088: 1088, 1068 and 1048 take a sprite, 1028 is too
      // little.
      {"ten glyphs, 1100 bytes left", false, 0x20000 - 1100, 3, full},
      {"ten glyphs, room enough", false, 0x20000 - 2000, 10, ""},
      {"the pointer already past the area", false, 0x20000 + 8, 0, full},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    port::log_reset_for_tests();
    poke32(kPrimNext, kPrimArea + r.used);
    poke32(ot_entry(0), 0x00FFFFFF);
    for (uint32_t k = 1; k < 8; ++k) poke32(ot_entry(k), ot_entry(k - 1) & 0x00FFFFFF);
    if (r.runaway) {
      set_handlers(250, 0x800543B0, 0x80054324);
      open(0, put_script(kScript, {250, kWait, 0xFF, 0x7F}));
    } else {
      open(0, glyph_script(kScript, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
      win(0).set(kMwSpeed, 0);
    }
    testing::internal::CaptureStderr();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    std::vector<uint32_t> e3 = ot_packets(3);
    ASSERT_EQ(e3.size(), 3u + r.glyphs);
    EXPECT_EQ(packet_len(e3[1]), 2u) << "the clip is still linked";
    // The clip and the font page's mode leave at least 1000 bytes.
    if (r.used <= 0x20000) {
      EXPECT_LE(prim_bytes(), 0x20000u - 1000u);
    }
  }
}

TEST_F(MojiWindowTest, StackOverflowAndUnderflowAreSkipped) {
  // Message 1 of the bank calls itself: the ninth call is skipped on both
  // passes, and the fields behind the stacks keep their values.
  poke16(kBank + 2, 0x10);
  put_script(kBank + 0x10, {kCall, 1});
  put_script(kBank + 0x12, {kWait, 0xFF, 0x7F});
  call(kMojiTaskExecAt, 0, kBank, 1);
  win(0).set(kMwSpeed, 0);
  frame();
  port::guest_rec w = win(0);
  EXPECT_EQ(w.get(kMwCallDepth), 8);
  EXPECT_EQ(w.get(kMwReadPtr), kBank + 0x12) << "the ninth call went on behind itself";
  EXPECT_EQ(w.get(kMwDrawDepth), 8);
  EXPECT_EQ(w.get(kMwYShift), 0) << "y_shift behind the draw stack is untouched";
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(w.get(kMwCallStack.nth(i, 4)), kBank + 0x12);

  // A return with an empty stack goes on behind itself.
  open(1, put_script(kScript, {kReturn, 1, kWait, 0xFF, 0x7F}));
  frame();
  EXPECT_EQ(read_ptr(1), kScript + 2);
  EXPECT_EQ(win(1).get(kMwCallDepth), 0);
  EXPECT_EQ(win(1).get(kMwDrawDepth), 0);
}

}  // namespace

}  // namespace moji_window_test
