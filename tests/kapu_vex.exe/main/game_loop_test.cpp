// The game loop: the entry, the start-up's order and writes, the press-start
// shortcut by fade state, the confirmation sound on a full queue, the commit
// and sleep after every handler, demonstrations, and the title scene's
// preparation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace game_loop_test {

namespace {

// Runs the top loop and its helpers at their addresses and checks what they call and write. The
// loop does its start-up once, then repeats a shortcut check, the current mode's handler, a commit
// and a one-frame sleep. Handlers are made-up addresses that are only recorded, and answers to
// ChangeTh take the place of the sleeps: they empty the CD queue so that the start-up's wait can
// end, and at last leave the endless loop. The record at kMode carries mode and step from call to
// call, while a change of entry is requested through kNextEntry and kEntrySwitch.
constexpr uint32_t kGameEntryAt = 0x800133D8;
constexpr uint32_t kGameModeNopAt = 0x80013418;
constexpr uint32_t kGameLoopAt = 0x80013420;
constexpr uint32_t kDemoStartAt = 0x80013578;
constexpr uint32_t kScenePrepareAt = 0x800135DC;

constexpr uint32_t kMode = 0x80098AA8;
// One handler address per mode, so mode 4 is read from kHandlers + 16.
constexpr uint32_t kHandlers = 0x80080950;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kTileOn = 0x80098A70;
constexpr uint32_t kPad1Pressed = 0x800C0C2A;
// Points at the next free entry. Entries take 20 bytes, so the 0x1E0 = 480 bytes of the queue hold
// 24, and it is full once this pointer equals kSoundQueueEnd.
constexpr uint32_t kSoundWrite = 0x80098938;
constexpr uint32_t kSoundQueue = 0x800BE4F8;
constexpr uint32_t kSoundQueueEnd = 0x800BE6D8;
constexpr uint32_t kCdQueue = 0x800A3A40;
// The CD queue counts as empty when this pointer is back at kCdQueue; the tests write that value
// to finish a pending read.
constexpr uint32_t kCdWrite = 0x800989A4;
constexpr uint32_t kCurrent = 0x801F8300;
constexpr uint32_t kSlot0 = 0x801F8100;
constexpr uint32_t kNextEntry = 0x80098158;
constexpr uint32_t kEntrySwitch = 0x800979D8;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kStartFlags = 0x800C1B92;
constexpr uint32_t kSoundFlags = 0x80098958;
constexpr uint32_t kMusicHooks = 0x800823A0;


// Synthetic handlers by mode: 0x80123400 + mode.
uint32_t handler(uint32_t mode) { return 0x80123400 + mode; }

class GameLoopTest : public port_test::GameTest {
 protected:
  // Both queues start empty, and slot 0 is made the current task because the loop's sleep writes
  // its state into the current slot.
  GameLoopTest() {
    for (uint32_t n = 0; n < 8; ++n) poke32(kHandlers + 4 * n, handler(n));
    poke32(kCurrent, kSlot0);
    poke32(kCdWrite, kCdQueue);
    empty_sound_queue();
    answer_import("SsUtKeyOffV", [](const port_test::import_call&) { return 0u; });
  }
  // Addresses in call order. The start-up can call a stage's music hook before the first handler,
  // so the shortcut tests look at the last address.
  std::vector<uint32_t> called() {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // Runs the game loop for `frames` handler calls (the CD wait is answered
  // by emptying the queue).
  void run_loop(int frames) {
    // The CD wait uses up one answered sleep, so `frames` answers cover the wait and the sleeps
    // after all but the last handler call; the sleep after that one leaves the loop.
    answer_change_th(frames, [this](uint32_t) { poke32(kCdWrite, kCdQueue); });
    call_leaving(kGameLoopAt);
  }
};

// Only the first 12 bytes of the record are cleared. The word at +12 is left here and cleared by
// the loop's own start-up, as the next test checks. The loop is not run by this call: its address
// is stored and the switch set.
TEST_F(GameLoopTest, EntryClearsTheModeAndRestartsAtTheGameLoop) {
  fill(kMode, 16, 0xEE);
  answer_import("ChangeTh", [](const port_test::import_call&) { return 1u; });
  call(kGameEntryAt);
  EXPECT_EQ(bytes(kMode, 16), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(peek32(kNextEntry), 0x80013420u);
  EXPECT_EQ(peek32(kEntrySwitch), 1u);
  call(kGameModeNopAt);
}

// The mode has to survive the start-up because it decides which handler runs first: 3 is set
// before, and handler 3 is called after. The seeds are nonzero so that a cleared field can be told
// from an untouched one.
TEST_F(GameLoopTest, StartUpLoadsFile20BeforeItsWaitAndPreparesTheStageMusic) {
  fill(kMode, 16, 0xEE);
  poke8(kMode, 3);
  poke8(0x1F800001, 4);
  poke8(kStage, 5);
  poke8(0x800C1B62, 9);
  poke8(0x800C1B63, 9);
  poke8(kStartFlags, 0x81);
  put_words(0x800987B0, {1, 2, 3});
  fill(0x800BBD78, 216, 0xEE);  // the display's records
  fill(0x800C3528, 48, 0xEE);   // the logo records
  // The farthest source checked below starts at +0x1300, so 0x1400 bytes of pattern reach 0x100
  // bytes into it.
  for (uint32_t i = 0; i < 0x1400; ++i) poke8(0x800AD168 + i, i * 3);
  // Hooks: stage 5 has one, stage 6 none.
  poke32(kMusicHooks + 4 * 5, 0x80124000);
  poke32(kMusicHooks + 4 * 6, 0);
  poke32(kSoundFlags, 0x1);
  std::vector<uint32_t> queue_at_wait;
  answer_change_th(1, [&](uint32_t) {
    // Read the entry before resetting the write pointer: that reset ends the wait, and the loop
    // goes on to other work.
    queue_at_wait.push_back(peek32(kCdQueue));
    queue_at_wait.push_back(peek32(kCdQueue + 4));
    poke32(kCdWrite, kCdQueue);
  });
  call_leaving(kGameLoopAt);
  EXPECT_EQ(queue_at_wait[0], 6u) << "a combined-file read is pending during the wait";
  EXPECT_EQ(queue_at_wait[1], 20u);
  // The hook of stage 5 has to run before the first handler, which receives the address of the
  // mode record.
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80124000, handler(3)}));
  EXPECT_EQ(address_calls[0].args[0], 0u);
  EXPECT_EQ(address_calls[1].args[0], kMode);
  EXPECT_EQ(peek8(0x800BBD78), 3u) << "the display was reset: life display on";
  EXPECT_EQ(peek8(0x800BBDC0), 0u);
  EXPECT_EQ(peek32(0x8009800C), 5u);
  EXPECT_EQ(bytes(0x800C3528, 48), std::vector<uint8_t>(48, 0)) << "every logo cleared";
  // The music-change bit is added and the flag already there is kept: 0x1 | 0x800 = 0x801.
  EXPECT_EQ(peek32(kSoundFlags), 0x801u);
  EXPECT_EQ(peek8(0x1F800001), 2u);
  EXPECT_EQ(peek32(0x80098AB4), 0u);
  EXPECT_EQ(bytes(kMode + 2, 10), std::vector<uint8_t>(10, 0xEE)) << "the rest of the record stays";
  EXPECT_EQ(peek8(0x800C1B62), 0u);
  EXPECT_EQ(peek8(0x800C1B63), 0u);
  EXPECT_EQ(peek8(kStartFlags), 0u);
  EXPECT_EQ(words(0x800987B0, 3), (std::vector<uint32_t>{0, 0, 0}));
  std::vector<port_test::import_call> copies = calls_of("func_800176DC");
  ASSERT_EQ(copies.size(), 3u);
  // Sources at offsets 0, 0x100 and 0x1300 go to destinations that lie 0x100 apart.
  const uint32_t from[] = {0x800AD168, 0x800AD268, 0x800AE468}, to[] = {0x80098B70, 0x80098C70, 0x80098D70};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copies[i].args[0], from[i]);
    EXPECT_EQ(copies[i].args[1], to[i]);
    EXPECT_EQ(copies[i].args[2], 8u);
  }

  // Without a hook the music-change bit is still set.
  address_calls.clear();
  poke8(kStage, 6);
  poke32(kSoundFlags, 0);
  answer_change_th(1, [&](uint32_t) { poke32(kCdWrite, kCdQueue); });
  call_leaving(kGameLoopAt);
  EXPECT_EQ(called(), (std::vector<uint32_t>{handler(3)}));
  EXPECT_EQ(peek32(kSoundFlags), 0x800u);
}

// Mode 4's first step depends on the fade. It is 1 when the word is above 0, or is 0 with the tile
// off; it is 0 when the word is negative, or is 0 with the tile still on. A word of 5 thus gives
// step 1, and a word of 0 under a tile gives step 0.
TEST_F(GameLoopTest, CrossOrStartOnThePressStartScreenRunsTheMenuAtOnce) {
  struct row {
    int32_t fade_word, tile;
    uint32_t step;
  };
  const row rows[] = {{5, 0, 1}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {-1, 1, 0}};
  for (uint32_t keys : {0x4000u, 0x0008u}) {
    for (const row& r : rows) {
      SCOPED_TRACE(testing::Message() << keys << " " << r.fade_word << " " << r.tile);
      address_calls.clear();
      // The low byte is the mode and the high byte the step, so the shortcut must replace the old
      // step 3 as well.
      poke16(kMode, 0x0302);  // mode 2 step 3
      poke16(kPad1Pressed, keys);
      poke16(kFadeWord, uint32_t(r.fade_word));
      poke16(kTileOn, r.tile);
      empty_sound_queue();
      fill(kSoundQueue, 20, 0xEE);
      run_loop(1);
      std::vector<uint32_t> c = called();
      ASSERT_FALSE(c.empty());
      EXPECT_EQ(c.back(), handler(4)) << "mode 4's handler runs in that frame";
      EXPECT_EQ(std::count(c.begin(), c.end(), handler(2)), 0);
      EXPECT_EQ(peek8(kMode), 4u);
      EXPECT_EQ(peek8(kMode + 1), r.step);
      // One entry was added. Its byte 0, halfword 2 and words 4 and 8 are written, and the 0xEE
      // fill exposes the byte that is skipped.
      EXPECT_EQ(peek32(kSoundWrite), kSoundQueue + 20);
      EXPECT_EQ(peek8(kSoundQueue), 0u);
      EXPECT_EQ(peek8(kSoundQueue + 1), 0xEEu) << "byte 1 is not written";
      EXPECT_EQ(peek16(kSoundQueue + 2), 130u);
      EXPECT_EQ(peek32(kSoundQueue + 4), 1u);
      EXPECT_EQ(peek32(kSoundQueue + 8), 0u);
    }
  }
}

// Covers both buttons outside mode 2, a different button in mode 2, and a full queue.
TEST_F(GameLoopTest, TheShortcutNeedsModeTwoAndDropsTheSoundOnAFullQueue) {
  poke16(kMode, 0x0003);
  poke16(kPad1Pressed, 0x4008);
  run_loop(1);
  EXPECT_EQ(called().back(), handler(3));
  EXPECT_EQ(peek32(kSoundWrite), kSoundQueue);

  address_calls.clear();
  poke16(kMode, 0x0002);
  poke16(kPad1Pressed, 0x0040);
  run_loop(1);
  EXPECT_EQ(called().back(), handler(2)) << "other buttons leave mode 2 alone";

  address_calls.clear();
  poke16(kMode, 0x0002);
  poke16(kPad1Pressed, 0x0008);
  poke32(kSoundWrite, kSoundQueueEnd);
  // These 40 bytes are the queue's last entry and the 20 bytes past its end, so both an
  // overwritten entry and an overrun would show. The mode change must happen even though the sound
  // is dropped.
  fill(kSoundQueueEnd - 20, 40, 0x5A);
  std::vector<uint8_t> before = bytes(kSoundQueueEnd - 20, 40);
  run_loop(1);
  EXPECT_EQ(called().back(), handler(4));
  EXPECT_EQ(peek32(kSoundWrite), kSoundQueueEnd);
  EXPECT_EQ(bytes(kSoundQueueEnd - 20, 40), before);
}

// The handler refills three pairs of words on every call, and the commit takes the second word's
// bits out of the first, then zeroes the second: 0xFF00FF00 without 0x0F000F00 leaves 0xF000F000.
// Without the refill, a commit that ran only once would pass too.
TEST_F(GameLoopTest, EveryHandlerCallIsFollowedByTheCommitAndASleep) {
  poke16(kMode, 0x0001);
  const uint32_t masks[][2] = {{0x800987CC, 0x80098808}, {0x800987E8, 0x8009880C}, {0x80098B20, 0x80098B64}};
  int handlers = 0;
  by_address = [&](const port_test::address_call& c) -> uint32_t {
    if (c.address == handler(1)) {
      ++handlers;
      for (const auto& p : masks) {
        poke32(p[0], 0xFF00FF00);
        poke32(p[1], 0x0F000F00);
      }
    }
    return 0;
  };
  std::vector<std::vector<uint32_t>> at_sleep;
  answer_change_th(3, [&](uint32_t h) {
    EXPECT_EQ(h, 0xFF000000u);
    poke32(kCdWrite, kCdQueue);
    if (handlers == 0) return;  // the CD wait
    // State 1 with a count of 1 in the task's slot is a sleep of one frame, which holds the loop
    // to one handler call per frame.
    EXPECT_EQ(peek16(kSlot0), 1u);
    EXPECT_EQ(peek16(kSlot0 + 2), 1u);
    std::vector<uint32_t> v;
    for (const auto& p : masks) {
      v.push_back(peek32(p[0]));
      v.push_back(peek32(p[1]));
    }
    at_sleep.push_back(v);
  });
  call_leaving(kGameLoopAt);
  EXPECT_EQ(handlers, 3);
  ASSERT_EQ(at_sleep.size(), 2u);  // the third sleep leaves the loop
  for (const auto& v : at_sleep)
    EXPECT_EQ(v, (std::vector<uint32_t>{0xF000F000, 0, 0xF000F000, 0, 0xF000F000, 0}));
}

// The byte at kMode + 3 flips with each call: starting from 0, the stages come out as 1, 7, 1 and
// the byte ends at 1. The switch is zeroed before each call so that a value left by the call
// before cannot satisfy the check.
TEST_F(GameLoopTest, DemonstrationsAlternateStageOneAndSeven) {
  answer_import("ChangeTh", [](const port_test::import_call&) { return 1u; });
  fill(kMode, 16, 0);
  poke8(kStage + 1, 9);
  const uint32_t stages[] = {1, 7, 1};
  for (uint32_t s : stages) {
    poke32(kEntrySwitch, 0);
    call(kDemoStartAt, kMode);
    EXPECT_EQ(peek8(kStage), s);
    EXPECT_EQ(peek8(kStage + 1), 0u);
    EXPECT_EQ(peek8(kStartFlags), 0x80u);
    // This entry is the in-game loop that the room change tests also walk.
    EXPECT_EQ(peek32(kNextEntry), 0x800155A4u);
    EXPECT_EQ(peek32(kEntrySwitch), 1u);
  }
  EXPECT_EQ(peek8(kMode + 3), 1u);
}

// Follows the steps in order. Step 0 returns without a change while the fade word is nonzero, then
// builds the scene and moves to step 1; step 1 starts the title objects and a fade and hands over
// to mode 2; step 7 shows that a later step does nothing.
TEST_F(GameLoopTest, ScenePreparationWaitsForTheFadeThenBuildsTheTitleScene) {
  answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
  answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
  answer_import("GetTPage", [](const port_test::import_call&) { return 0x1234u; });
  answer_import("SetDrawMode", [](const port_test::import_call&) { return 0u; });
  fill(kMode, 16, 0);
  poke8(kMode, 1);
  // Fade type 2 takes its direction from here, so the fade word turning 1 further down proves that
  // the fade was started.
  poke16(0x80097A44, 1);  // direction of fade types 0-7
  poke16(kFadeWord, 3);
  call(kScenePrepareAt, kMode);
  EXPECT_EQ(peek8(kMode + 1), 0u);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(import_calls.empty());

  poke16(kFadeWord, 0);
  poke32(0x80098810, 0);
  poke32(0x80098864, 1);
  // Counting bytes make a shifted or short copy of the table visible. The 40-byte record filled
  // next ends exactly where this table begins: 0x800808A8 + 40 = 0x800808D0.
  for (uint32_t k = 0; k < 256; ++k) poke8(0x800808D0 + k, k);
  fill(0x800808A8, 40, 0x41);
  poke8(0x1F800074, 2);
  answer_import("SetFogNear", [](const port_test::import_call&) { return 0u; });
  answer_import("SetFarColor", [](const port_test::import_call&) { return 0u; });
  // Four bytes more than the 0x400 that get cleared; they must keep 0x77, which fixes where the
  // clearing stops.
  fill(0x8015BC00, 0x404, 0x77);
  put_words(0x800987D8, {9});
  put_words(0x800988FC, {9});
  call(kScenePrepareAt, kMode);
  EXPECT_EQ(peek8(kMode + 1), 1u);
  EXPECT_EQ(peek32(0x80098810), 1u);
  EXPECT_EQ(peek32(0x80098864), 0u);
  EXPECT_EQ(bytes(0x8015BC00, 0x400), std::vector<uint8_t>(0x400, 0));
  EXPECT_EQ(peek32(0x8015C000), 0x77777777u);
  EXPECT_EQ(peek32(0x800987D8), 0u);
  EXPECT_EQ(peek8(0x1F800075), 0u);
  // The same value as the halfword 3584 checked below, moved up 16 bits: 3584 = 0x0E00, which
  // becomes 0x0E000000.
  EXPECT_EQ(peek32(0x1F800004), 0x0E000000u);
  EXPECT_EQ(peek32(0x800988FC), 0u);
  EXPECT_EQ(peek16(0x1F800076), 3584u);
  EXPECT_EQ(peek32(0x1F800058), 0x800808A4u);
  // View distance level 0, then the title environment (its texture table
  // and environment record, both game data) copied into place.
  EXPECT_EQ(peek8(0x1F800074), 0u);
  EXPECT_EQ(bytes(0x800BADB0, 256), bytes(0x800808D0, 256));
  EXPECT_EQ(bytes(0x800BC7F8, 40), bytes(0x800808A8, 40));
  EXPECT_EQ(calls_of("SetFarColor").size(), 1u);
  // 0x41 is the filler of the environment record, so the colour is taken from that data.
  EXPECT_EQ(calls_of("SetFarColor")[0].args[0], 0x41u);
  EXPECT_TRUE(address_calls.empty());

  address_calls.clear();
  poke16(kMode + 0x0A, 5);
  call(kScenePrepareAt, kMode);
  EXPECT_EQ(peek32(0x80098810), 0u);
  // The title object cycle ran from its step 0 (cleared here): its timer
  // is set and its step moved on.
  EXPECT_EQ(peek16(kMode + 0x06), 300u);
  EXPECT_EQ(peek16(kMode + 0x0A), 1u);
  EXPECT_EQ(peek_s16(kFadeWord), 1) << "fade type 2 started";
  EXPECT_EQ(peek8(0x80098A68), 0u);
  // Mode 2, step 1: the press-start screen, where the loop's button shortcut applies.
  EXPECT_EQ(peek16(kMode), 0x0102u);

  address_calls.clear();
  poke16(kMode, 0x0701);
  call(kScenePrepareAt, kMode);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek16(kMode), 0x0701u);
}

}  // namespace

}  // namespace game_loop_test
