// Record fields, initials and the name entry.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/moji_commands_kit.h"

namespace moji_records_test {

namespace {

// Checks drawing a record's initials, drawing a record field and entering a name, by calling the
// three routines directly on window kWin. The fixture puts a letter table in memory and three
// letter slots just in front of the command. The name entry edits those slots over several calls,
// returning 0 while letters are still being chosen and 1 once the third is confirmed. Window state
// carries over from call to call, so presses must come in order, after a first entry(0) that sets
// the slots up.
constexpr uint32_t kInitials = 0x80057DF4, kField = 0x80057E50, kNameEntry = 0x80057FF8;
constexpr uint32_t kRecords = 0x800C1B94;
constexpr uint32_t kLetters = 0x8008D0AC;
constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80, kTriangle = 0x1000,
                   kCross = 0x4000;

class MojiRecordsTest : public port_test::MojiCommandsKit {
 protected:
  MojiRecordsTest() {
    // Letters A..Z, 0..9 and '-' (37).
    put_text(kLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-");
    // Three letter slots (operand byte, brightness, glyph) before the command.
    script({0xE0, 0, '?', 0xE0, 0, '?', 0xE0, 0, '?', 0xF1, 3}, kScript - 9);
  }
  // A slot is three bytes, so the glyphs lie 7, 4 and 1 bytes before the command, with each
  // brightness one byte ahead of its glyph.
  std::string letters() { return {char(peek8(kScript - 7)), char(peek8(kScript - 4)), char(peek8(kScript - 1))}; }
  std::vector<uint32_t> brightness() { return {peek8(kScript - 8), peek8(kScript - 5), peek8(kScript - 2)}; }
  uint32_t entry(uint32_t pressed, uint32_t held = 0) {
    press(pressed, held);
    return call(kNameEntry, kWin);
  }
  int32_t letter() { return rec(kWin).get(kapu::kMwEntryLetter); }
};

TEST_F(MojiRecordsTest, InitialsAndFields) {
  poke8(kParamRecord, 2);
  // Records are 16 bytes apart, so record 2 starts at offset 32: a word, then three letters as
  // halfwords.
  put_words(kRecords + 32, {2745, 'X' | 'Y' << 16, 'Z'});
  script({0xF0, '.', '.', '.', 'n'});
  call(kInitials, kWin);
  EXPECT_EQ(text(kScript + 1, 4), "XYZn");
  EXPECT_EQ(read_ptr(), kScript + 1);

  put_words(kRecords + 48, {7});
  // Times count thirtieths of a second. 2745 is 1 * 1800 + 31 * 30 + 15 and reads 1:31.50; the 2
  // left over here is 2/30, cut to .06.
  poke32(0x800989E0, 1800 * 2 + 30 * 5 + 2);
  poke32(0x800989EC, 42);
  put_text(0x80097FF4, "01:02:03");
  struct row {
    uint32_t kind, record;
    const char* field;
  } rows[] = {{1, 2, "1:31.50"},       {0, 0, "2:05.06"},      {2, 3, "\xC6\xC6\xC6\xC6\xC6O7"},
              {3, 0, "\xC6\xC6\xC6\xC6\xC6" "42"}, {4, 0, "01:02:03"}, {9, 0, "-:--.--"}};
  for (const row& r : rows) {
    // The dashes are placeholders that the field overwrites; kind 9 fills in nothing, so they must
    // survive.
    script({0xF0, uint8_t(r.kind), uint8_t(r.record), '-', ':', '-', '-', '.', '-', '-', '-', '-'});
    rec(kWin).set(kapu::kMwDrawPtr, kScript);
    call(kField, kWin);
    std::string want = r.field;
    EXPECT_EQ(text(kScript + 3, uint32_t(want.size())), want) << r.kind;
    EXPECT_EQ(draw_ptr(), kScript + 3);
  }
}

TEST_F(MojiRecordsTest, ThreeConfirmsStoreTheFirstLetterThrice) {
  poke8(kParamRecord, 1);
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(letters(), "AAA");
  EXPECT_EQ(brightness(), (std::vector<uint32_t>{96, 80, 80}));
  EXPECT_EQ(entry(kCross), 0u);
  EXPECT_EQ(brightness(), (std::vector<uint32_t>{80, 98, 80}));
  // Right confirms a letter just as Cross does, so the three confirms mix both buttons.
  EXPECT_EQ(entry(kRight), 0u);
  EXPECT_EQ(entry(kCross), 1u);
  EXPECT_EQ(brightness(), (std::vector<uint32_t>{128, 128, 128}));
  EXPECT_EQ(read_ptr(), kScript + 2);
  EXPECT_EQ(words(kRecords + 16 + 4, 2), (std::vector<uint32_t>{'A' | 'A' << 16, 'A'}));
  EXPECT_EQ(rec(kWin).get(kapu::kMwFlags) & kapu::kMwLatched, 0u);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{130, 130, 130}));
}

TEST_F(MojiRecordsTest, LettersWrapHoldAndGoBack) {
  entry(0);
  entry(kDown);
  EXPECT_EQ(letter(), 36);
  EXPECT_EQ(letters()[0], '-');
  entry(kUp);
  EXPECT_EQ(letter(), 0) << "36 up is 0";
  // Held up: a step with the press (frame 1), the next 14 frames after it,
  // then every second frame.
  entry(kUp, kUp);
  std::vector<int> moved_at;
  for (int frame = 2; frame <= 20; ++frame) {
    int before = letter();
    entry(0, kUp);
    if (letter() != before) moved_at.push_back(frame);
  }
  EXPECT_EQ(moved_at, (std::vector<int>{15, 17, 19}));
  // Confirm the letter, move on, then back: the letter keeps its value.
  int first = letter();
  // The press and the three repeats left the letter at 4; the next slot still shows 'A', hence 0
  // after the confirm.
  entry(kCross);
  EXPECT_EQ(letter(), 0);
  entry(kTriangle);
  EXPECT_EQ(letter(), first);
  EXPECT_EQ(rec(kWin).get(kapu::kMwAnswer), 0u);
  entry(kLeft);
  EXPECT_EQ(rec(kWin).get(kapu::kMwAnswer), 0u) << "at position 0 only the sound";
  EXPECT_EQ(queued_sound_ids().back(), 131u);
}

// Held down steps the letter back by the same rule as held up: with the
// press, then 14 frames after it and every second frame, wrapping below 0
// to 36.
TEST_F(MojiRecordsTest, HeldDownStepsTheLetterBack) {
  entry(0);
  entry(kDown, kDown);
  EXPECT_EQ(letter(), 36);
  std::vector<int> moved_at;
  // The press gives 36, frame 15 gives 35 and frame 17 gives 34, which is '8' because the digits
  // start at index 26.
  for (int frame = 2; frame <= 18; ++frame) {
    int before = letter();
    entry(0, kDown);
    if (letter() != before) moved_at.push_back(frame);
  }
  EXPECT_EQ(moved_at, (std::vector<int>{15, 17}));
  EXPECT_EQ(letter(), 34);
  EXPECT_EQ(letters()[0], '8');
}

TEST_F(MojiRecordsTest, AGlyphOutsideTheLettersReadsAsTheFirst) {
  entry(0);
  entry(kCross);
  // Moving to a slot looks its glyph up in the letter table; '#' is not there, so index 0 is used
  // and the slot is rewritten as 'A'.
  poke8(kScript - 1, '#');
  entry(kRight);
  EXPECT_EQ(letter(), 0);
  EXPECT_EQ(letters()[2], 'A');
}

}  // namespace

}  // namespace moji_records_test
