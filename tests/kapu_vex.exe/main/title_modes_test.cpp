// The title side's modes: the menu's cursor and difficulty, its item
// choices and back button, the start of a new game, the press-start
// screen's timeout, the load screen's two ends, the message screen, and the
// fade-wait step routines.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/frame_kit.h"

namespace title_modes_test {

namespace {

// Entry addresses of the mode routines and of three small step helpers. Each is called with the
// address of the mode record.
constexpr uint32_t kStartModeAt = 0x800136B8;
constexpr uint32_t kModeRestartAt = 0x80013890;
constexpr uint32_t kMenuModeAt = 0x8001389C;
constexpr uint32_t kLoadModeAt = 0x80013CA0;
constexpr uint32_t kMessageModeAt = 0x80013E0C;
constexpr uint32_t kStepAfterFadeAt = 0x80013F60;
constexpr uint32_t kNextAfterFadeAt = 0x80013F8C;

// The first byte is the mode and the second the step, so a halfword of 0x0304 means mode 4, step
// 3. The tests also use the countdown at +4, the menu cursor at +12 and the halfword at +14 that
// the back button sets.
constexpr uint32_t kMode = 0x80098AA8;
constexpr uint32_t kFadeMode = 0x80098A68;
constexpr uint32_t kFadeKind = 0x80098A69;
// A signed halfword: 0 when no fade runs, 1 while fading in and -1 while fading out. Steps that
// wait for a fade go on once it is 0.
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPad1Held = 0x800C0C26;
// Newly pressed buttons, as bits: 0x0010 up, 0x0020 right, 0x0040 down, 0x0080 left, 0x0008 start,
// 0x1000 triangle, 0x4000 cross.
constexpr uint32_t kPad1Pressed = 0x800C0C2A;
constexpr uint32_t kCompletions = 0x800C1B28;
// When nonzero, the lowest difficulty is 0 instead of 1, which moves the point where the choice
// wraps.
constexpr uint32_t kAllowEasiest = 0x800C1B2A;
constexpr uint32_t kDifficulty = 0x800C1B6B;
constexpr uint32_t kStartFlags = 0x800C1B92;
constexpr uint32_t kNextEntry = 0x80098158;
constexpr uint32_t kEntrySwitch = 0x800979D8;
// Holds the address just past the last queued request, so the queue is empty when it equals
// kSoundQueue.
constexpr uint32_t kSoundWrite = 0x80098938;
constexpr uint32_t kSoundQueue = 0x800BE4F8;
constexpr uint32_t kCardScreen = 0x80098910;
// A table of four-byte routine addresses, indexed by the byte at kCardScreen + 4.
constexpr uint32_t kCardRoutines = 0x8008FD10;

class TitleModesTest : public port_test::FrameTest {
 protected:
  TitleModesTest() {
    answer_import("GetClut", [](const port_test::import_call&) { return 0x7C00u; });
    answer_import("OpenTh", [](const port_test::import_call&) { return 0xFF000003u; });
    answer_import("ChangeTh", [](const port_test::import_call&) { return 1u; });
    answer_import("VSync", [](const port_test::import_call&) { return 0u; });  // the model pass's timing
    answer_import("func_8007FF70", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8007FF80", [](const port_test::import_call&) { return 0u; });
    answer_import("SsUtKeyOffV", [](const port_test::import_call&) { return 0u; });
    answer_import("func_800175D8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_800175FC", [](const port_test::import_call&) { return 0u; });
    // The title camera's geometry (the scene draw builds its view).
    for (const char* name : {"ratan2", "rsin", "rcos", "RotMatrixYXZ", "TransposeMatrix", "ApplyMatrixLV"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    // Fade directions: types 0-7 fade in (1), types 8-15 fade out (-1).
    poke16(0x80097A44, 1);
    // Stored as 0xFFFF, which reads back as -1 from a signed halfword.
    poke16(0x80097A46, uint32_t(-1));
  }
  // The sounds queued, as (id, a) pairs.
  std::vector<std::pair<uint32_t, uint32_t>> sounds() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // Requests are 20 bytes each, with the id at +2 and a at +4. Two queued sounds put the write
    // address 40 bytes past the start.
    for (uint32_t p = kSoundQueue; p < peek32(kSoundWrite); p += 20) {
      EXPECT_EQ(peek8(p), 0u) << "a plain request";
      EXPECT_EQ(peek32(p + 8), 0u);
      out.emplace_back(peek16(p + 2), peek32(p + 4));
    }
    return out;
  }
  // Starts every call with the frame's primitive memory at its start and no
  // fade running.
  void frame() {
    poke32(kPrimNext, kPrimArea);
    empty_sound_queue();
    address_calls.clear();
    import_calls.clear();
  }
  // The fade type started: read back from the fade block (0 darken with
  // direction 1 = types 0-3, -1 darken = types 8-11, effect kinds).
  int32_t fade_word() { return peek_s16(kFadeWord); }
};

TEST_F(TitleModesTest, TheMenuCursorAndDifficulty) {
  // The sounds field counts the cursor sounds expected: one when the cursor or difficulty changes,
  // none when a press has no effect.
  struct row {
    const char* name;
    int32_t completions, allow_easiest;
    uint32_t cursor, difficulty, pressed;
    uint32_t cursor_after, difficulty_after;
    size_t sounds;
  };
  // Up is tried first but uses up the press only if it can move, so at cursor 0 a press of 0x0050
  // still moves down to 1. Left and right change the difficulty only on item 3 and wrap between 2
  // and the lowest: left from 1 gives 2 normally, but 0 when the easiest is allowed.
  const row rows[] = {
      {"down to item 2", 0, 0, 1, 1, 0x0040, 2, 1, 1},
      {"down stops at 2 without a completion", 0, 0, 2, 1, 0x0040, 2, 1, 0},
      {"down reaches 3 after a completion", 1, 0, 2, 1, 0x0040, 3, 1, 1},
      {"down stops at 3", 1, 0, 3, 1, 0x0040, 3, 1, 0},
      {"up", 0, 0, 2, 1, 0x0010, 1, 1, 1},
      {"up at 0 lets down act", 0, 0, 0, 1, 0x0050, 1, 1, 1},
      {"left away from item 3 does nothing", 1, 0, 2, 1, 0x0080, 2, 1, 0},
      {"left from the lowest (1) gives 2", 1, 0, 3, 1, 0x0080, 3, 2, 1},
      {"left from the lowest (0) gives 2", 1, 1, 3, 0, 0x0080, 3, 2, 1},
      {"left from 1 with 0 allowed", 1, 1, 3, 1, 0x0080, 3, 0, 1},
      {"right from 2 gives the lowest (1)", 1, 0, 3, 2, 0x0020, 3, 1, 1},
      {"right from 2 gives the lowest (0)", 1, 1, 3, 2, 0x0020, 3, 0, 1},
      {"right from 1", 1, 0, 3, 1, 0x0020, 3, 2, 1},
      {"cross on item 3 steps the difficulty", 1, 0, 3, 2, 0x4000, 3, 1, 1},
      {"start on item 3 with 0 allowed", 1, 1, 3, 2, 0x0008, 3, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    frame();
    // Mode 4, step 3 is the step that reads the pad, so no fade-in has to be played through first.
    poke16(kMode, 0x0304);
    poke8(kMode + 12, r.cursor);
    poke16(kCompletions, uint32_t(r.completions));
    poke16(kAllowEasiest, uint32_t(r.allow_easiest));
    poke8(kDifficulty, r.difficulty);
    poke16(kPad1Pressed, r.pressed);
    call(kMenuModeAt, kMode);
    EXPECT_EQ(peek8(kMode + 12), r.cursor_after);
    EXPECT_EQ(peek8(kDifficulty), r.difficulty_after);
    std::vector<std::pair<uint32_t, uint32_t>> s = sounds();
    EXPECT_EQ(s.size(), r.sounds);
    for (const auto& p : s) EXPECT_EQ(p, std::make_pair(129u, 1u));
    // Moving the cursor or changing the difficulty must not leave the input step.
    EXPECT_EQ(peek16(kMode), 0x0304u);
  }
}

TEST_F(TitleModesTest, MenuItemsAndTheBackButton) {
  // The fade field is the fade word expected afterwards: -1 when the choice starts a fade-out, 0
  // when the screen changes without one.
  struct row {
    uint32_t cursor, pressed;
    uint32_t mode_after;
    uint32_t sound, sound_a;
    int32_t fade;
  };
  // A new game stays in mode 4 and jumps to step 5, while the other two items enter mode 5 or 6 at
  // step 0. Triangle returns to mode 2 at step 1, not step 0.
  const row rows[] = {
      {0, 0x4000, 0x0504, 166, 0, -1},  // new game: step 5, transition type 22
      {1, 0x4000, 0x0005, 167, 0, -1},  // load screen: fade type 9
      {2, 0x0008, 0x0006, 168, 0, -1},  // message screen
      {1, 0x1000, 0x0102, 131, 1, 0},   // triangle: back to the press-start screen
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cursor);
    frame();
    // The previous row may have left a fade-out running, so the word is cleared before each
    // choice.
    poke16(kFadeWord, 0);
    poke16(kMode, 0x0304);
    poke16(kMode + 14, 0);
    poke8(kMode + 12, r.cursor);
    poke16(kCompletions, 0);
    poke16(kPad1Pressed, r.pressed);
    call(kMenuModeAt, kMode);
    EXPECT_EQ(peek16(kMode), r.mode_after);
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{r.sound, r.sound_a}}));
    EXPECT_EQ(fade_word(), r.fade);
    // The fade word is -1 for all three items, so the new game's transition is told apart by the
    // fade block's mode and kind bytes.
    if (r.cursor == 0) {
      EXPECT_EQ(peek8(kFadeMode), 2u);
      EXPECT_EQ(peek8(kFadeKind), 4u) << "type 22";
    }
    // Only the back button sets this halfword, which was cleared before the call.
    EXPECT_EQ(peek16(kMode + 14), r.pressed == 0x1000 ? 1u : 0u);
  }
}

// Cross on the difficulty item (cursor 3, with a completion) raises the
// difficulty, wrapping above 2 to the lowest: 0 when the easiest is
// allowed, else 1; the cursor sound (129, 1).
TEST_F(TitleModesTest, CrossOnTheDifficultyItemRaisesIt) {
  const struct {
    uint32_t difficulty, allow_easiest, after;
  } rows[] = {{0, 1, 1}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& r : rows) {
    // The trace number joins both inputs: 21 means difficulty 2 with the easiest allowed.
    SCOPED_TRACE(r.difficulty * 10 + r.allow_easiest);
    frame();
    poke16(kFadeWord, 0);
    poke16(kMode, 0x0304);
    poke8(kMode + 12, 3);
    poke16(kCompletions, 1);
    poke16(kAllowEasiest, r.allow_easiest);
    poke8(kDifficulty, r.difficulty);
    poke16(kPad1Pressed, 0x4000);
    call(kMenuModeAt, kMode);
    EXPECT_EQ(peek8(kDifficulty), r.after);
    EXPECT_EQ(peek16(kMode), 0x0304u);
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{129, 1}}));
    EXPECT_EQ(fade_word(), 0);
  }
}

// The load and message screens' step 0: while the menu's fade-out runs
// the menu stays drawn (its background too) and the step waits; then fade
// type 1 and, in the same frame, step 1 (the message screen starts its
// text), on to step 2.
TEST_F(TitleModesTest, TheLoadAndMessageScreensFadeInOnceTheMenuHasFaded) {
  for (uint32_t mode : {5u, 6u}) {
    SCOPED_TRACE(mode);
    const uint32_t at = mode == 5 ? kLoadModeAt : kMessageModeAt;
    frame();
    poke16(kFadeWord, 0xFFFF);
    poke16(kMode, mode);
    call(at, kMode);
    EXPECT_EQ(peek16(kMode), mode) << "waits";
    EXPECT_EQ(fade_word(), -1);
    // The entry keeps only the low 24 bits of the first packet's address, so the top bit is put
    // back before reading. Adding 4 skips the tag and lands on the draw mode command.
    EXPECT_EQ(peek32((0x80000000u | (peek32(ot_entry(7)) & 0x00FFFFFF)) + 4), 0xE100000Du)
        << "the menu background is drawn";
    frame();
    poke16(kFadeWord, 0);
    // A marker value, so that the 0 read afterwards must have been written by the fade that starts
    // here.
    poke8(kFadeMode, 0xEE);
    call(at, kMode);
    // A single call takes the step from 0 to 2, which shows that steps 0 and 1 both ran in it.
    EXPECT_EQ(peek16(kMode), 0x0200u | mode);
    EXPECT_EQ(fade_word(), 1) << "fade type 1";
    EXPECT_EQ(peek8(kFadeMode), 0u);
  }
}

// Steps past a mode's last do nothing but, on the message screen, draw the
// menu's background.
TEST_F(TitleModesTest, StepsPastTheLastDoNothing) {
  const struct {
    uint32_t at, mode_and_step;
    bool background;
  } rows[] = {{kStartModeAt, 0x0502, false}, {kMenuModeAt, 0x0404, false},
              {kMenuModeAt, 0x0604, false}, {kLoadModeAt, 0x0505, false},
              {kMessageModeAt, 0x0306, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode_and_step);
    frame();
    poke16(kFadeWord, 0);
    poke16(kMode, r.mode_and_step);
    // Adding a packet rewrites the entry's link, so comparing the word before and after the call
    // tells whether the background was drawn.
    const uint32_t entry7 = peek32(ot_entry(7));
    call(r.at, kMode);
    EXPECT_EQ(peek16(kMode), r.mode_and_step);
    EXPECT_EQ(fade_word(), 0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(peek32(ot_entry(7)) != entry7, r.background) << "the menu background";
  }
}

TEST_F(TitleModesTest, StepFiveStartsANewGameInTheInGameLoop) {
  frame();
  poke16(kMode, 0x0504);
  // Both the lowest and the highest bit are set, so the 0 expected below shows that old flags do
  // not carry over into the new game.
  poke8(kStartFlags, 0x81);
  call(kMenuModeAt, kMode);
  EXPECT_EQ(peek8(kStartFlags), 0u);
  EXPECT_EQ(peek32(kNextEntry), 0x800155A4u);
  EXPECT_EQ(peek32(kEntrySwitch), 1u);
  // Besides setting the next entry and its switch, the step changes threads within the same call.
  EXPECT_EQ(calls_of("ChangeTh")[0].args[0], 0xFF000000u);
}

TEST_F(TitleModesTest, TheMenuFadesInAndWaits) {
  frame();
  poke16(kMode, 0x0004);
  // A fade is already running when the menu mode begins, so step 0 has to wait.
  poke16(kFadeWord, 1);
  call(kMenuModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0004u);
  EXPECT_TRUE(import_calls.empty()) << "nothing is drawn while the fade runs";

  frame();
  poke16(kFadeWord, 0);
  // Nonzero values in both bytes, so that their clearing by the menu's start can be seen.
  poke8(0x800C1B60, 4);
  poke8(0x800C1B61, 2);
  call(kMenuModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0204u) << "step 1 ran in the same frame";
  EXPECT_EQ(fade_word(), 1) << "fade type 1";
  EXPECT_EQ(peek8(0x800C1B60), 0u);
  EXPECT_EQ(peek8(0x800C1B61), 0u);
  EXPECT_FALSE(ot_packets(2).empty()) << "the menu is drawn";

  // The fade word is still 1 from the call before, as frame() does not touch it, so step 2 holds
  // until the test clears it.
  frame();
  call(kMenuModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0204u) << "the fade still runs";
  poke16(kFadeWord, 0);
  call(kMenuModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0304u);
}

TEST_F(TitleModesTest, ThePressStartScreenFadesOutOnFrame900) {
  frame();
  poke16(kMode, 0x0002);
  call(kStartModeAt, kMode);
  // One call goes from step 0 to step 2, loads the countdown with 900 and starts the fade-in.
  EXPECT_EQ(peek16(kMode), 0x0202u);
  EXPECT_EQ(peek_s16(kMode + 4), 900);
  EXPECT_EQ(fade_word(), 1) << "fade type 2";
  poke16(kFadeWord, 0);
  call(kStartModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0302u);
  // Step 3 takes one off the countdown per call: after call 899 it is 1 and nothing has changed,
  // and call 900 brings it to 0 and starts the fade-out. The asserts stop the loop at the first
  // early change.
  for (int n = 1; n <= 900; ++n) {
    frame();
    call(kStartModeAt, kMode);
    if (n < 900) {
      ASSERT_EQ(peek16(kMode), 0x0302u) << n;
      ASSERT_EQ(fade_word(), 0) << n;
    }
  }
  EXPECT_EQ(peek16(kMode), 0x0402u);
  EXPECT_EQ(fade_word(), -1) << "fade type 10";
  EXPECT_EQ(peek_s16(kMode + 4), 0);
  call(kStartModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0402u) << "waits for the fade";
  poke16(kFadeWord, 0);
  call(kStartModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0003u) << "then mode 3";
}

TEST_F(TitleModesTest, TheLoadScreenStartsPlayOnlyForALoadedGame) {
  struct row {
    uint32_t start_flags;
    bool play;
  };
  // The whole byte must equal 1. Values 3 and 0x81 also have bit 0 set, yet they lead back to the
  // menu.
  const row rows[] = {{1, true}, {3, false}, {0, false}, {0x81, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.start_flags);
    frame();
    poke16(kFadeWord, 0);
    // The first row sets the switch, so it is cleared to keep the later rows from reading a stale
    // 1.
    poke32(kEntrySwitch, 0);
    poke16(kMode, 0x0405);
    poke8(kStartFlags, r.start_flags);
    call(kLoadModeAt, kMode);
    EXPECT_EQ(peek32(kEntrySwitch), r.play ? 1u : 0u);
    // When play starts, the mode record stays at mode 5, step 4; otherwise it goes to mode 4, step
    // 0.
    EXPECT_EQ(peek16(kMode), r.play ? 0x0405u : 0x0004u);
    EXPECT_EQ(fade_word(), -1) << "type 22 or 9";
    // Both fades leave -1 in the fade word, so this byte separates type 22 (2) from type 9 (0).
    EXPECT_EQ(peek8(kFadeMode), r.play ? 2u : 0u);
    EXPECT_EQ(peek32((0x80000000u | (peek32(ot_entry(7)) & 0x00FFFFFF)) + 4), 0xE100000Du)
        << "the menu background is drawn";
  }
}

TEST_F(TitleModesTest, TheLoadScreenRunsTheCardScreenWithPadOne) {
  // Puts a made-up address in slot 3 and selects that slot, so the call made through the table can
  // be recognised and answered with 1.
  poke32(kCardRoutines + 4 * 3, 0x80125000);
  poke8(kCardScreen + 4, 3);
  poke16(kCardScreen + 2, 7);
  by_address = [](const port_test::address_call& c) { return c.address == 0x80125000 ? 1u : 0u; };
  frame();
  poke16(kMode, 0x0305);
  // Pressed and held get different values, so swapping the two copies at +10 and +8 would be
  // noticed.
  poke16(kPad1Pressed, 0x4000);
  poke16(kPad1Held, 0x4010);
  call(kLoadModeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0405u) << "the routine's 1 moves the step on";
  EXPECT_EQ(peek16(kCardScreen + 2), 0u);
  EXPECT_EQ(peek16(kCardScreen + 10), 0x4000u);
  EXPECT_EQ(peek16(kCardScreen + 8), 0x4010u);
  EXPECT_EQ(address_calls[0].address, 0x80125000u);
  EXPECT_EQ(address_calls[0].args[0], kCardScreen);

  // Step 2 hides pad 1 from the card screen while the fade-in runs.
  frame();
  // The pad words still hold the buttons from the first half, so the zeros below come from step 2
  // and not from an idle pad.
  poke16(kMode, 0x0205);
  poke16(kFadeWord, 1);
  call(kLoadModeAt, kMode);
  EXPECT_EQ(peek16(kCardScreen + 10), 0u);
  EXPECT_EQ(peek16(kCardScreen + 8), 0u);
  EXPECT_EQ(peek16(kMode), 0x0205u);
}

TEST_F(TitleModesTest, TheMessageScreenEndsOnItsFlagOrStart) {
  struct row {
    uint32_t flags, pressed;
    bool leaves;
    size_t sounds;
  };
  // Bit 0x40 alone ends the screen without a sound, and start ends it with the back sound. The
  // last row sets every flag bit except 0x40 and presses cross, and the screen stays.
  const row rows[] = {{0x00, 0, false, 0}, {0x40, 0, true, 0}, {0x00, 0x0008, true, 1}, {0xBF, 0x4000, false, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.flags);
    frame();
    poke16(kFadeWord, 0);
    poke16(kMode, 0x0206);
    poke8(0x80098A5B, r.flags);
    poke16(kPad1Pressed, r.pressed);
    call(kMessageModeAt, kMode);
    EXPECT_EQ(peek16(kMode), r.leaves ? 0x0004u : 0x0206u);
    EXPECT_EQ(fade_word(), r.leaves ? -1 : 0);
    std::vector<std::pair<uint32_t, uint32_t>> s = sounds();
    // Asserted rather than expected, because s[0] is read next and must exist.
    ASSERT_EQ(s.size(), r.sounds);
    if (r.sounds) { EXPECT_EQ(s[0], std::make_pair(131u, 1u)); }
    EXPECT_EQ(peek32((0x80000000u | (peek32(ot_entry(7)) & 0x00FFFFFF)) + 4), 0xE100000Du)
        << "the menu background is drawn";
  }
}

TEST_F(TitleModesTest, StepRoutinesWaitForTheFade) {
  poke16(kMode, 0x0304);
  poke16(kFadeWord, 0xFFFF);
  // With the fade word at -1, neither routine may change the record. Once it is 0, the first
  // raises the step (0x0304 to 0x0404) and the second raises the mode and returns the step to 0
  // (0x0404 to 0x0005).
  call(kStepAfterFadeAt, kMode);
  call(kNextAfterFadeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0304u);
  poke16(kFadeWord, 0);
  call(kStepAfterFadeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0404u);
  call(kNextAfterFadeAt, kMode);
  EXPECT_EQ(peek16(kMode), 0x0005u);
  // Fills the halfword after mode and step with a marker. The restart must clear only the first
  // two bytes, so the 32-bit read gives 0xEEEE0000.
  poke16(kMode + 2, 0xEEEE);
  call(kModeRestartAt, kMode);
  EXPECT_EQ(peek32(kMode), 0xEEEE0000u);
}

}  // namespace

}  // namespace title_modes_test
