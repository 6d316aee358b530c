// Music slots, fades and the per-frame update: the two music handlers over
// a table of requests, the slots' stop and playing state, the fade steps,
// the volumes, mix and mono switch sent every frame, the reserved voices,
// the delayed reverb change, and the wait for the fades before a stage
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/main/sound_fixture.h"

namespace sound_music_test {

namespace {

using port_test::import_call;

// Sets up memory, calls one sound routine and compares the library calls and the memory it leaves.
// A music request goes from its record at kQueue through the definition and the bank and sequence
// registries to a slot, whose old music is stopped and closed before the new one is opened and
// played. SoundMusicTest supplies the definitions and registries for this; SoundUpdateTest adds a
// settled state, so that a frame shows only what a test disturbs. This list gives the number of
// argument words compared for each music call.
const std::initializer_list<std::pair<const char*, int>> kMusicCalls = {
    {"func_80070114", 1}, {"SsSeqClose", 1}, {"func_8007013C", 2}, {"SsSepClose", 1},
    {"SsSeqOpen", 2},     {"SsSepOpen", 3},  {"SsSeqPlay", 3},     {"SsSepPlay", 4}};

// Bank record 1 (number 9, handle 6); sequence records 2 (number 5, a
// package of 3) and 3 (number 0), data at 0x8013C000 and 0x8013D000.
class SoundMusicTest : public port_test::SoundTest {
 protected:
  SoundMusicTest() {
    register_bank(1, 9, 6);
    register_seq(2, 5, 3, 0x8013C000);
    register_seq(3, 0, 1, 0x8013D000);
    // Byte 0 has the handler in its top two bits and the bank number below them: 0x49 is handler 1
    // with bank 9, 0x89 handler 2 with bank 9. Byte 2 has the slot in its high digit and the
    // priority in its low digit.
    def(40, 0x49, 5, 0x14, 0);     // single, sequence 5 (loops), slot 1, priority 4
    def(42, 0x49, 0, 0x14, 0);     // single, sequence 0 (plays once)
    def(41, 0x89, 0x85, 0x14, 2);  // package sequence 2, loop bit, slot 1, priority 4
    def(43, 0x89, 0x05, 0x14, 2);  // package without the loop bit
    def(44, 0x4A, 5, 0x14, 0);     // bank 10: not loaded
    def(45, 0x49, 6, 0x14, 0);     // sequence 6: not loaded
    def(46, 0x49, 5, 0x44, 0);     // slot 4
    answer_all({"func_80070114", "SsSeqClose", "func_8007013C", "SsSepClose", "SsSeqPlay", "SsSepPlay"});
  }
  // The constructor leaves the two open routines unanswered because their result becomes the
  // slot's access number and differs by case; -1 stands for a failed open.
  void opens_answer(int32_t access) {
    answer_import("SsSeqOpen", [access](const port_test::import_call&) { return uint32_t(access); });
    answer_import("SsSepOpen", [access](const port_test::import_call&) { return uint32_t(access); });
  }
};

TEST_F(SoundMusicTest, MusicRequestsOpenReplaceOrKeepTheSlotsMusic) {
  // Same order as set_slot. State 0 is a single sequence, 1 a package and 255 a slot never opened;
  // the state picks the pair of stop and close routines.
  struct slot_state {
    int32_t access;
    uint32_t state, priority, seq, playing;
    int32_t id;
  };
  // Access 0 could be a real access number, so it is state 255 that keeps the handlers from
  // closing anything here.
  const slot_state kNever = {0, 255, 0, 0, 0, 0};
  const slot_state kSingle40 = {2, 0, 4, 0, 1, 40};
  struct test_case {
    const char* what;
    uint32_t handler;
    slot_state before;
    int32_t id;
    // The request's A word: with 0, music already playing in the slot is kept; with 1 it is closed
    // and started again.
    uint32_t a;
    int32_t open;
    std::vector<std::string> calls;
    slot_state after;
    uint32_t fade;  // music fade factor after (50 before)
  };
  // Access, state and priority are stored even when the open answers -1, but the id, the package's
  // sequence and the fade of 127 only after a success. The failed single open thus turns
  // {2,1,3,2,1,39} into {-1,0,4,2,1,39}. Priorities compare as signed bytes: 0xF0 is -16 and gives
  // way to 4.
  const test_case cases[] = {
      {"bank not loaded", kSeqPlayAt, kNever, 44, 0, 3, {}, kNever, 50},
      {"sequence not loaded", kSeqPlayAt, kNever, 45, 0, 3, {}, kNever, 50},
      {"single into a fresh slot, loops", kSeqPlayAt, kNever, 40, 0, 3,
       {"SsSeqOpen(0x8013C000,6)", "SsSeqPlay(3,1,0)"}, {3, 0, 4, 0, 0, 40}, 127},
      {"single with byte 1 zero plays once", kSeqPlayAt, kNever, 42, 0, 3,
       {"SsSeqOpen(0x8013D000,6)", "SsSeqPlay(3,1,1)"}, {3, 0, 4, 0, 0, 42}, 127},
      {"same single music, A 0", kSeqPlayAt, kSingle40, 40, 0, 3, {}, kSingle40, 50},
      {"same single music, A 1", kSeqPlayAt, kSingle40, 40, 1, 3,
       {"func_80070114(2)", "SsSeqClose(2)", "SsSeqOpen(0x8013C000,6)", "SsSeqPlay(3,1,0)"},
       {3, 0, 4, 0, 1, 40}, 127},
      {"same single music, no longer playing", kSeqPlayAt, {2, 0, 4, 0, 0, 40}, 40, 0, 3,
       {"func_80070114(2)", "SsSeqClose(2)", "SsSeqOpen(0x8013C000,6)", "SsSeqPlay(3,1,0)"},
       {3, 0, 4, 0, 0, 40}, 127},
      {"lower priority than the slot's", kSeqPlayAt, {2, 0, 5, 0, 1, 39}, 40, 0, 3, {}, {2, 0, 5, 0, 1, 39}, 50},
      {"equal priority replaces a package", kSeqPlayAt, {3, 1, 4, 2, 1, 39}, 40, 0, 5,
       {"func_8007013C(3,2)", "SsSepClose(3)", "SsSeqOpen(0x8013C000,6)", "SsSeqPlay(5,1,0)"},
       {5, 0, 4, 2, 1, 40}, 127},
      {"a negative slot priority is lower", kSeqPlayAt, {2, 0, 0xF0, 0, 1, 39}, 40, 0, 3,
       {"func_80070114(2)", "SsSeqClose(2)", "SsSeqOpen(0x8013C000,6)", "SsSeqPlay(3,1,0)"},
       {3, 0, 4, 0, 1, 40}, 127},
      {"failed open", kSeqPlayAt, {2, 1, 3, 2, 1, 39}, 40, 0, -1,
       {"func_8007013C(2,2)", "SsSepClose(2)", "SsSeqOpen(0x8013C000,6)"}, {-1, 0, 4, 2, 1, 39}, 50},
      {"after a failed open: no close", kSeqPlayAt, {-1, 0, 4, 2, 0, 39}, 40, 0, 3,
       {"SsSeqOpen(0x8013C000,6)", "SsSeqPlay(3,1,0)"}, {3, 0, 4, 2, 0, 40}, 127},
      {"package into a fresh slot, loops", kSepPlayAt, kNever, 41, 0, 4,
       {"SsSepOpen(0x8013C000,6,3)", "SsSepPlay(4,2,1,0)"}, {4, 1, 4, 2, 0, 41}, 127},
      {"package without the loop bit plays once", kSepPlayAt, kNever, 43, 0, 4,
       {"SsSepOpen(0x8013C000,6,3)", "SsSepPlay(4,2,1,1)"}, {4, 1, 4, 2, 0, 43}, 127},
      {"same package music, A 0: only the fade", kSepPlayAt, {4, 1, 4, 2, 1, 41}, 41, 0, 4, {},
       {4, 1, 4, 2, 1, 41}, 127},
      {"same package music, A 1", kSepPlayAt, {4, 1, 4, 2, 1, 41}, 41, 1, 5,
       {"func_8007013C(4,2)", "SsSepClose(4)", "SsSepOpen(0x8013C000,6,3)", "SsSepPlay(5,2,1,0)"},
       {5, 1, 4, 2, 1, 41}, 127},
      {"package replaces a single", kSepPlayAt, kSingle40, 41, 0, 4,
       {"func_80070114(2)", "SsSeqClose(2)", "SsSepOpen(0x8013C000,6,3)", "SsSepPlay(4,2,1,0)"},
       {4, 1, 4, 2, 1, 41}, 127},
      {"package lower priority", kSepPlayAt, {2, 0, 5, 0, 1, 39}, 41, 0, 4, {}, {2, 0, 5, 0, 1, 39}, 50},
      {"package failed open", kSepPlayAt, {2, 0, 4, 7, 1, 39}, 41, 0, -1,
       {"func_80070114(2)", "SsSeqClose(2)", "SsSepOpen(0x8013C000,6,3)"}, {-1, 1, 4, 7, 1, 39}, 50},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    const slot_state& b = c.before;
    set_slot(1, b.access, b.state, b.priority, b.seq, b.playing, b.id);
    // 50 differs from both ends of the range, so a reset to 127 and an untouched factor can be
    // told apart.
    poke16(kMusicFade, 50);
    opens_answer(c.open);
    put_request(kQueue, 0, c.id, c.a, 0);
    // Taken after the set-up, so that only the handler's own writes count.
    port_test::guard_bytes g = guard({{slot(1), 8}, {kMusicFade, 2}});
    // Called directly, without the drain's choice of handler by the definition's top bits.
    call(c.handler, kQueue);
    EXPECT_EQ(lib_calls(kMusicCalls), c.calls);
    const slot_state& a = c.after;
    EXPECT_EQ(peek_s16(slot(1)), a.access);
    EXPECT_EQ(peek8(slot(1) + 2), a.state);
    EXPECT_EQ(peek8(slot(1) + 3), a.priority);
    EXPECT_EQ(peek8(slot(1) + 4), a.seq);
    // The handlers do not write the playing byte; the drain refreshes it. A fresh slot therefore
    // still reads 0 after its music has started.
    EXPECT_EQ(peek8(slot(1) + 5), a.playing);
    EXPECT_EQ(peek_s16(slot(1) + 6), a.id);
    EXPECT_EQ(peek16(kMusicFade), c.fade);
    EXPECT_TRUE(g.intact());
  }
}

TEST_F(SoundMusicTest, AMusicDefinitionPastTheFourthSlotPlaysNothing) {
  opens_answer(3);
  // A fifth slot would begin at kSlots + 32 = 0x80098B18. The 0x58 bytes cover it and run 8 bytes
  // into kVoicePriority.
  fill(kSlots, 0x58, 0x77);  // the slots, the first task's step bytes and the voice priorities
  std::vector<uint8_t> before = bytes(kSlots, 0x58);
  put_request(kQueue, 0, 46, 1, 0);
  call(kSeqPlayAt, kQueue);
  call(kSepPlayAt, kQueue);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(bytes(kSlots, 0x58), before);
}

// Access -1 and state 255 each rule a slot out on their own. The open ones are stopped but not
// closed, so their records must keep the access numbers for a later close.
TEST_F(SoundMusicTest, StopAllStopsEveryOpenSlotAndLeavesTheSlots) {
  set_slot(0, 2, 0, 4, 0, 1, 40);
  set_slot(1, 3, 1, 4, 7, 1, 41);
  set_slot(2, -1, 0, 4, 0, 0, 42);
  set_slot(3, 5, 255, 4, 0, 0, 43);
  std::vector<uint8_t> before = bytes(kSlots, 32);
  call(kStopAllAt);
  EXPECT_EQ(lib_calls(kMusicCalls), (std::vector<std::string>{"func_80070114(2)", "func_8007013C(3,7)"}));
  EXPECT_EQ(bytes(kSlots, 32), before);
}

TEST_F(SoundMusicTest, ASlotPlaysOnlyWhenOpen) {
  // The answer is wider than a byte and contains the access number, so 0x102 shows that the right
  // slot was asked and the result came back whole.
  answer_import("SsIsEos", [](const port_test::import_call& c) { return 0x100u + c.args[0]; });
  set_slot(0, 2, 1, 4, 7, 0, 40);
  set_slot(1, -1, 0, 4, 0, 0, 41);  // the last open failed
  set_slot(2, 5, 255, 4, 0, 0, 42);
  EXPECT_EQ(call(kPlayingAt, 0), 0x102u);
  EXPECT_EQ(calls_of("SsIsEos").at(0).args[1], 7u);
  EXPECT_EQ(call(kPlayingAt, 1), 0u);
  EXPECT_EQ(call(kPlayingAt, 2), 0u);
  // The two slots that are not open give 0 without asking the library.
  EXPECT_EQ(calls_of("SsIsEos").size(), 1u);
}

// ---- fades and the update ------------------------------------------------------

TEST_F(SoundMusicTest, AFadeStepMovesTheFactorByTheStep) {
  struct test_case {
    uint32_t mode, factor, step, result, after;
  };
  // Modes 1 and 3 count down, 2 counts up, 0 and 4 do nothing; the result is 1 only while the fade
  // has further to go. Both ends are clamped: 2 - 4 becomes 0, and 125 + 4 = 129 becomes 127. The
  // factor is read as unsigned, so 0xFFFF is 65535 and one step leaves 65531, still above 0.
  const test_case cases[] = {
      {0, 50, 4, 0, 50},      {4, 50, 4, 0, 50},     {1, 50, 4, 1, 46},      {3, 50, 4, 1, 46},
      {1, 4, 4, 0, 0},        {1, 2, 4, 0, 0},       {2, 120, 4, 1, 124},    {2, 123, 4, 0, 127},
      {2, 125, 4, 0, 127},    {2, 0, 10, 1, 10},     {1, 0xFFFF, 4, 1, 0xFFFB},
  };
  for (const test_case& c : cases) {
    poke8(kFadeStep, c.step);
    poke16(0x80100000, c.factor);
    EXPECT_EQ(call(kFadeStepAt, c.mode, 0x80100000), c.result) << c.mode << " " << c.factor;
    EXPECT_EQ(peek16(0x80100000), c.after) << c.mode << " " << c.factor;
  }
}

// Begins with full volumes and fades, the wanted reverb already applied and the wanted voices
// already set. The update then makes no reverb or reserved-voice calls unless a test changes one
// side of those pairs.
class SoundUpdateTest : public SoundMusicTest {
 protected:
  SoundUpdateTest() {
    quiet_update();
    poke8(kFadeStep, 4);
    for (uint32_t a : {kMasterVolume, kCdVolume, kEffectVolume, kMusicVolume, kMasterFade, kCdFade, kEffectFade,
                       kMusicFade})
      poke16(a, 127);
    // The default reverb applied, the reserved voices set.
    poke32(kReverbSetting, kReverbTable);
    poke32(kReverbApplied, kReverbTable);
    poke8(kVoicesWanted, 15);
    poke8(kVoicesSet, 15);
  }
  // Runs the update alone; the drain would also refresh the playing flags and hand out queued
  // requests.
  void frame() { call(kUpdateAt); }
};

TEST_F(SoundUpdateTest, AMasterFadeOutTakes32FramesAndClearsItsField) {
  // The request byte packs four 2-bit fade modes, from the low end master, effects, music and CD.
  poke8(kFadeRequest, 0x01);
  // 127 = 31 x 4 + 3, so 31 steps leave 3 and the 32nd is clamped to 0.
  for (int n = 1; n <= 31; ++n) frame();
  EXPECT_EQ(peek16(kMasterFade), 3u);
  EXPECT_EQ(peek8(kFadeRequest), 0x01u);
  frame();
  EXPECT_EQ(peek16(kMasterFade), 0u);
  EXPECT_EQ(peek8(kFadeRequest), 0u) << "cleared in the frame that reaches 0";
  std::vector<import_call> mvol = calls_of("SsSetMVol");
  ASSERT_EQ(mvol.size(), 32u);
  // The first volume sent is already 123, so the fade steps before the volume is worked out: 127 x
  // 123 / 127.
  EXPECT_EQ(mvol[0].args[0], 123u);
  EXPECT_EQ(mvol[0].args[1], 123u);
  EXPECT_EQ(mvol[30].args[0], 3u);
  EXPECT_EQ(mvol[31].args[0], 0u);
}

TEST_F(SoundUpdateTest, FadesRunSideBySideAndAFadeInStopsAt127) {
  poke16(kMusicFade, 100);
  poke16(kEffectFade, 10);
  poke8(kFadeRequest, 0x20 | 0x0C);  // music in, effects out (3)
  // Music rises from 100 by 4 a frame to 124. Effects go 10, 6, 2, 0 and finish in the third
  // frame, which must clear only their own two bits.
  for (int n = 1; n <= 6; ++n) frame();
  EXPECT_EQ(peek16(kMusicFade), 124u);
  EXPECT_EQ(peek8(kFadeRequest), 0x20u) << "the effect fade ended in frame 3";
  EXPECT_EQ(peek16(kEffectFade), 0u);
  frame();
  EXPECT_EQ(peek16(kMusicFade), 127u);
  EXPECT_EQ(peek8(kFadeRequest), 0u);
}

// Both directions clear their field on the last step, but only a fade-out adds a 16-byte record to
// the CD queue.
TEST_F(SoundUpdateTest, ACdFadeOutStopsTheStreamWhenItEndsAndAFadeInDoesNot) {
  struct test_case {
    const char* what;
    uint32_t field, factor, after, field_after;
    bool stops;
  };
  const test_case cases[] = {
      {"fade-out, last step", 0x40, 4, 0, 0, true},
      {"fade-out (3), last step", 0xC0, 3, 0, 0, true},
      {"fade-out, going on", 0x40, 10, 6, 0x40, false},
      {"fade-in, last step", 0x80, 125, 127, 0, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A stopping case moves the write pointer on by 16, so each case has to rewind it.
    poke32(kCdQueueWritePtr, kCdQueue);
    fill(kCdQueue, 16, 0xEE);
    poke8(kFadeRequest, c.field);
    poke16(kCdFade, c.factor);
    frame();
    EXPECT_EQ(peek16(kCdFade), c.after);
    EXPECT_EQ(peek8(kFadeRequest), c.field_after);
    if (c.stops) {
      EXPECT_EQ(peek32(kCdQueueWritePtr), kCdQueue + 16);
      EXPECT_EQ(words(kCdQueue, 4), (std::vector<uint32_t>{2, 0, 1, 0}));
    } else {
      EXPECT_EQ(peek32(kCdQueueWritePtr), kCdQueue);
    }
  }
}

TEST_F(SoundUpdateTest, VolumesMixAndMonoGoOutEveryFrame) {
  struct test_case {
    const char* what;
    uint32_t held, mono;
    int32_t master, master_fade, cd, cd_fade;
    std::vector<std::string> calls;
    std::vector<uint8_t> mix;
  };
  // Each volume is multiplied by its fade and divided by 127: 80 x 64 / 127 gives 40, and -100 x
  // 50 / 127 gives -39 rather than -40. Mono fills all four mix bytes, stereo only the first and
  // third.
  const test_case cases[] = {
      {"stereo", 0, 0, 100, 127, 80, 64,
       {"SsSetMVol(100,100)", "SsSetSerialVol(0,40,40)", "CdMix(0x800AD154)", "func_80075AB8()"},
       {127, 0, 127, 0}},
      {"mono", 0, 1, 127, 127, 127, 127,
       {"SsSetMVol(127,127)", "SsSetSerialVol(0,127,127)", "CdMix(0x800AD154)", "func_80075AA4()"},
       {127, 127, 127, 127}},
      {"CD audio held down", 0x8000, 1, 127, 127, 127, 127, {"SsSetMVol(127,127)", "func_80075AA4()"},
       {0xEE, 0xEE, 0xEE, 0xEE}},
      {"a negative volume truncates toward zero", 0, 0, -100, 50, 127, 127,
       {"SsSetMVol(-39,-39)", "SsSetSerialVol(0,127,127)", "CdMix(0x800AD154)", "func_80075AB8()"},
       {127, 0, 127, 0}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill(kCdMixRecord, 4, 0xEE);
    // Bit 0 is set in every case, so the halfword is never zero and it is bit 15 alone that holds
    // back the CD volume and mix.
    poke16(kCdControl, c.held | 1);
    poke8(kMono, c.mono);
    poke16(kMasterVolume, uint32_t(c.master));
    poke16(kMasterFade, uint32_t(c.master_fade));
    poke16(kCdVolume, uint32_t(c.cd));
    poke16(kCdFade, uint32_t(c.cd_fade));
    // The second frame repeats every call although nothing has changed, which shows that the
    // update does not compare with what it sent before.
    for (int n = 0; n < 2; ++n) {
      std::vector<uint8_t> mix_at_call;
      // Registered anew in each round, because it holds a reference to that round's mix_at_call.
      // Copying the record inside the call shows that it is filled before CdMix gets it.
      answer_import("CdMix", [&](const import_call& k) {
        mix_at_call = bytes(k.args[0], 4);
        return 0u;
      });
      import_calls.clear();
      frame();
      EXPECT_EQ(lib_calls({{"SsSetMVol", 2}, {"SsSetSerialVol", 3}, {"CdMix", 1}, {"func_80075AA4", 0},
                           {"func_80075AB8", 0}}),
                c.calls)
          << "frame " << n;
      // Empty when the CD audio is held down, as CdMix is then not called.
      if (!mix_at_call.empty()) { EXPECT_EQ(mix_at_call, c.mix); }
      EXPECT_EQ(bytes(kCdMixRecord, 4), c.mix);
    }
  }
}

TEST_F(SoundUpdateTest, MusicVolumesGoToEveryOpenSlotWhileTheUpdateBitIsSet) {
  set_slot(0, 2, 0, 4, 0, 1, 40);
  set_slot(1, 3, 1, 4, 5, 1, 41);
  set_slot(2, -1, 0, 4, 0, 0, 42);
  set_slot(3, 7, 255, 4, 0, 0, 43);
  poke16(kMusicFade, 100);
  poke16(kMusicVolume, 100);
  poke8(kFlagsByte1, 0x08);  // the music-change bit stays
  std::vector<uint32_t> bit_during;
  for (const char* n : {"SsSetMVol", "SsSetSerialVol", "CdMix", "func_80075AB8", "func_80070634", "func_80070694",
                        "SsSetReservedVoice"}) {
    // Each answer notes the flag byte at the moment of its call, so the list gives the bit's state
    // in call order.
    answer_import(n, [&](const import_call&) {
      bit_during.push_back(peek8(kFlagsByte1));
      return 0u;
    });
  }
  // One more than the 15 already set, which forces a SsSetReservedVoice call and so a look at the
  // byte after the volume calls.
  poke8(kVoicesWanted, 16);
  frame();
  // 100 x 100 / 127 truncates to 78. Slots 2 and 3 are not open and get no volume.
  EXPECT_EQ(lib_calls({{"func_80070634", 3}, {"func_80070694", 4}}),
            (std::vector<std::string>{"func_80070634(2,78,78)", "func_80070694(3,5,78,78)"}));
  EXPECT_EQ(bit_during, (std::vector<uint32_t>{0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x08}))
      << "set around the volume calls, clear again for the reserved voices";
  EXPECT_EQ(peek8(kFlagsByte1), 0x08u);
}

TEST_F(SoundUpdateTest, ReservedVoicesAreSetOnceWhenTheWantedCountChanges) {
  // The set count now differs from the wanted 15. The first frame stores 15 as set, so the second
  // finds them equal and sends nothing.
  poke8(kVoicesSet, 0);
  frame();
  frame();
  EXPECT_EQ(lib_calls({{"func_80070974", 1}, {"SsSetReservedVoice", 1}}),
            (std::vector<std::string>{"func_80070974(0)", "SsSetReservedVoice(15)"}));
  EXPECT_EQ(peek8(kVoicesSet), 15u);
}

// Reverb settings: table entry 1 type 3, volume 64, depth 32; entry 2 type
// 0; entry 3 type 5, volume 10, depth 20.
TEST_F(SoundUpdateTest, AReverbChangeSendsItsTypeAtOnceAndDepthAndVolume30FramesLater) {
  // Each word is one entry, lowest byte first: 0x00204003 is type 3, volume 0x40 = 64, depth 0x20
  // = 32. Entry 2 has a nonzero volume and depth, so their absence from the calls is due to type
  // 0.
  put_words(kReverbTable, {0x00000000, 0x00204003, 0x00101000, 0x00140A05});
  const std::initializer_list<std::pair<const char*, int>> kReverb = {
      {"SsUtSetReverbType", 1}, {"func_800721C4", 0}, {"SsUtSetReverbDepth", 2}, {"SsSetRVol", 2}};
  struct test_case {
    const char* what;
    uint32_t setting;
    int change_at;  // frame at which the setting becomes `later` (0: never)
    uint32_t later;
    std::vector<std::string> frame1, frame31;
    uint32_t applied;
  };
  // Depth and volume come from the entry the setting names when the wait ends: changed at frame 10
  // to entry 3, they go out as 20 and 10, not 32 and 64.
  const test_case cases[] = {
      {"type 3", kReverbTable + 4, 0, 0, {"SsUtSetReverbType(3)", "func_800721C4()"},
       {"SsUtSetReverbDepth(32,32)", "SsSetRVol(64,64)"}, kReverbTable + 4},
      {"type 0", kReverbTable + 8, 0, 0, {"SsUtSetReverbType(0)", "func_800721C4()"}, {}, kReverbTable + 8},
      {"changed to type 5 during the wait", kReverbTable + 4, 10, kReverbTable + 12,
       {"SsUtSetReverbType(3)", "func_800721C4()"}, {"SsUtSetReverbDepth(20,20)", "SsSetRVol(10,10)"},
       kReverbTable + 12},
      {"changed to type 0 during the wait", kReverbTable + 4, 10, kReverbTable + 8,
       {"SsUtSetReverbType(3)", "func_800721C4()"}, {}, kReverbTable + 8},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0 is no table entry's address, so frame 1 sees a change; state 0 means no wait is left over
    // from the case before.
    poke32(kReverbApplied, 0);
    poke8(kReverbState, 0);
    poke32(kReverbSetting, c.setting);
    // Frame 1 starts the countdown at 30 and frame 31 ends it; frame 32 shows that nothing is sent
    // again.
    for (int n = 1; n <= 32; ++n) {
      import_calls.clear();
      if (n == c.change_at) poke32(kReverbSetting, c.later);
      frame();
      std::vector<std::string> sent = lib_calls(kReverb);
      if (n == 1) {
        EXPECT_EQ(sent, c.frame1);
        EXPECT_EQ(peek8(kReverbState), 1u);
        EXPECT_EQ(peek8(kReverbCountdown), 30u);
      } else if (n == 31) {
        EXPECT_EQ(sent, c.frame31);
        EXPECT_EQ(peek8(kReverbState), 0u);
        EXPECT_EQ(peek32(kReverbApplied), c.applied);
      } else {
        EXPECT_TRUE(sent.empty()) << "frame " << n;
      }
    }
  }
}

// ---- the wait for fades ----------------------------------------------------------

TEST_F(SoundMusicTest, TheStageChangeWaitSleepsUntilTheFadesEndThenKeysOffTheEffectVoices) {
  constexpr uint32_t kTaskSlot0 = 0x801F8100, kTaskCurrent = 0x801F8300;
  // The wait writes its sleep state and frame count into the current task's record, so this
  // pointer must be set first.
  poke32(kTaskCurrent, kTaskSlot0);
  // A music fade-out. No update runs here to step it, so the third switch below clears the field
  // in its place.
  poke8(kFadeRequest, 0x10);
  answer_all({"SpuSetKey"});
  int switches = 0;
  answer_change_th(5, [&](uint32_t handle) {
    EXPECT_EQ(handle, 0xFF000000u);
    EXPECT_EQ(peek16(kTaskSlot0), 1u) << "sleeping";
    EXPECT_EQ(peek16(kTaskSlot0 + 2), 1u) << "one frame";
    // The voices must keep sounding while a fade is still requested.
    EXPECT_TRUE(calls_of("SpuSetKey").empty());
    if (++switches == 3) poke8(kFadeRequest, 0);
  });
  call(kFadeWaitAt);
  EXPECT_EQ(switches, 3);
  // The mask has one bit per voice: 0x00FF8000 sets bits 15 to 23, which leaves voices 0 to 14
  // alone.
  EXPECT_EQ(lib_calls({{"SpuSetKey", 2}}), (std::vector<std::string>{"SpuSetKey(0,0x00FF8000)"}));
}

}  // namespace

}  // namespace sound_music_test
