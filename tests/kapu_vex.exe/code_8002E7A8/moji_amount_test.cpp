// The amount entry: digits edited in place, the limit, accepting and
// abandoning, held digits, and short rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/moji_commands_kit.h"

namespace moji_amount_test {

namespace {

// Plays the amount entry frame by frame: every call of the command handler is one frame with its
// own pad input. The row being edited lies in the script itself, as three-byte cells just before
// the command, and the handler rewrites their glyphs and brightness there. It returns 0 while
// editing goes on and 1 when the amount is accepted or abandoned. The last cell stays 0, so the
// row shows ten times the amount: 500 reads 005000.
constexpr uint32_t kEntry = 0x80059E74;
constexpr uint32_t kAmount = 0x800987E0;
constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80, kTriangle = 0x1000,
                   kCross = 0x4000;

class MojiAmountTest : public port_test::MojiCommandsKit {
 protected:
  // A row of n cells (operand byte, brightness, glyph) before the command.
  void row(uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) script({0xE0, 0, '?'}, kScript - 3 * n + 3 * k);
    script({0xF2, uint8_t(n), 'x'});
    cells_ = n;
  }
  std::string digits() {
    std::string s;
    for (uint32_t k = 0; k < cells_; ++k) s += char(peek8(kScript - 3 * cells_ + 3 * k + 2));
    return s;
  }
  uint32_t bright(uint32_t k) { return peek8(kScript - 3 * cells_ + 3 * k + 1); }
  // Sets the pad and runs one frame. A held button must be given in both arguments on the frame of
  // its press.
  uint32_t frame(uint32_t pressed = 0, uint32_t held = 0) {
    press(pressed, held);
    return call(kEntry, kWin);
  }
  // The first five frames take no input.
  void start() {
    for (int i = 0; i < 5; ++i) frame(kUp);
  }
  // The cursor is the cell's index from the left, kept in the window's answer field.
  uint32_t cursor() { return rec(kWin).get(kapu::kMwAnswer); }
  uint32_t cells_ = 0;
};

TEST_F(MojiAmountTest, DigitsAreCutToTheLimit) {
  row(6);
  poke32(kParamAmount, 500);
  poke32(kMoney, 9999);
  frame();
  EXPECT_EQ(digits(), "000000");
  // Cell 4 of six is the units digit, because cell 5 is the fixed 0.
  EXPECT_EQ(cursor(), 4u);
  for (int i = 1; i < 5; ++i) frame(kUp);
  EXPECT_EQ(digits(), "000000") << "no input in the first five calls";
  for (int i = 0; i < 5; ++i) frame(kUp);
  EXPECT_EQ(peek32(kAmount), 5u);
  // One cell left is the tens digit: six presses on top of 5 make 65.
  frame(kLeft);
  for (int i = 0; i < 6; ++i) frame(kUp);
  EXPECT_EQ(peek32(kAmount), 65u);
  // Three more moves go from cell 3 to cell 0, worth 10000. One press there asks for 10065, which
  // is over the limit, so all digits are rewritten to 500.
  frame(kLeft);
  frame(kLeft);
  frame(kLeft);
  frame(kUp);
  EXPECT_EQ(peek32(kAmount), 500u) << "10065 is cut to the limit";
  EXPECT_EQ(digits(), "005000");
  EXPECT_EQ(rec(kWin).get(kapu::kMwEntryLetter), 0);
  EXPECT_EQ(cursor(), 0u);
}

TEST_F(MojiAmountTest, TheMoneyIsALimitToo) {
  row(6);
  poke32(kParamAmount, 500);
  // The smaller of the two limits holds. Two moves left reach the hundreds, where three presses
  // ask for 300 but 120 is available.
  poke32(kMoney, 120);
  start();
  frame(kLeft);
  frame(kLeft);
  for (int i = 0; i < 3; ++i) frame(kUp);
  EXPECT_EQ(peek32(kAmount), 120u) << "300 is cut to the money";
  EXPECT_EQ(digits(), "001200");
}

TEST_F(MojiAmountTest, AcceptingAndAbandoning) {
  row(6);
  poke32(kParamAmount, 500);
  poke32(kMoney, 9999);
  start();
  // Accepting 0 is refused with sound 454, and the entry goes on.
  EXPECT_EQ(frame(kCross), 0u) << "nothing entered";
  EXPECT_EQ(queued_sound_ids().back(), 454u);
  frame(kUp);
  frame(kUp);
  EXPECT_EQ(frame(kCross), 1u);
  EXPECT_EQ(queued_sound_ids().back(), 130u);
  EXPECT_EQ(peek32(kAmount), 2u);
  EXPECT_EQ(digits(), "000020");
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(bright(k), 128u);
  // The read pointer passes the command byte and its count, two bytes in all.
  EXPECT_EQ(read_ptr(), kScript + 2);

  // Puts the window back on the command with just the open flag, so the entry begins afresh,
  // including its five frames without input.
  rec(kWin).set(kapu::kMwReadPtr, kScript);
  rec(kWin).set(kapu::kMwFlags, kapu::kMwOpen);
  start();
  frame(kUp);
  // Abandoning also returns 1, so the caller must tell it by the amount 0. The digit entered is
  // wiped from the row.
  EXPECT_EQ(frame(kTriangle), 1u);
  EXPECT_EQ(peek32(kAmount), 0u);
  EXPECT_EQ(digits(), "000000");
  EXPECT_EQ(queued_sound_ids().back(), 131u);
}

TEST_F(MojiAmountTest, CursorMovesAndBlink) {
  row(6);
  // Limits this high keep the cut from interfering with single digits.
  poke32(kParamAmount, 99999);
  poke32(kMoney, 99999);
  start();
  size_t before = queued_sound_ids().size();
  frame(kRight);
  EXPECT_EQ(cursor(), 4u) << "right on cell n - 2 stays";
  EXPECT_EQ(queued_sound_ids().size(), before) << "and plays nothing";
  for (int i = 0; i < 4; ++i) frame(kLeft);
  EXPECT_EQ(cursor(), 0u);
  frame(kLeft);
  EXPECT_EQ(cursor(), 0u);
  EXPECT_EQ(queued_sound_ids().back(), 131u);
  frame(kDown);
  EXPECT_EQ(digits()[0], '9') << "down at 0 gives 9, no carry";
  EXPECT_EQ(bright(1), 80u);
  // The cursor cell's brightness runs 96, 98, ... 144, 142, ...
  std::vector<uint32_t> seen;
  // From 96 to 144 in steps of 2 takes 24 frames each way. The 60 frames cover a full cycle of 48,
  // so both ends must be seen.
  for (int i = 0; i < 60; ++i) {
    frame();
    seen.push_back(bright(0));
  }
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 144u);
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 96u);
}

// Right from a cell before n - 2 moves the cursor on with the cancel sound
// (131); held up and down step the cursor's digit by the repeat rule (14
// frames after the press, then every second frame).
TEST_F(MojiAmountTest, RightMovesOnAndHeldDigitsRepeat) {
  row(6);
  poke32(kParamAmount, 99999);
  poke32(kMoney, 99999);
  start();
  for (int i = 0; i < 4; ++i) frame(kLeft);
  ASSERT_EQ(cursor(), 0u);
  frame(kRight);
  EXPECT_EQ(cursor(), 1u);
  EXPECT_EQ(queued_sound_ids().back(), 131u);
  const char start_digit = digits()[1];
  // The press is frame 1 and steps the digit at once. The loop then starts at 2, so the first
  // repeat, 14 frames later, is frame 15 and the next is 17.
  frame(kUp, kUp);
  std::vector<int> moved_at;
  for (int f = 2; f <= 18; ++f) {
    const std::string before = digits();
    frame(0, kUp);
    if (digits() != before) moved_at.push_back(f);
  }
  EXPECT_EQ(moved_at, (std::vector<int>{15, 17}));
  // One step for the press and two repeats make three, and the modulo allows for 9 going round to
  // 0.
  EXPECT_EQ(digits()[1], char((start_digit - '0' + 3) % 10 + '0'));
  frame(kDown, kDown);
  moved_at.clear();
  for (int f = 2; f <= 16; ++f) {
    const std::string before = digits();
    frame(0, kDown);
    if (digits() != before) moved_at.push_back(f);
  }
  EXPECT_EQ(moved_at, (std::vector<int>{15}));
  // Down took back two of the three steps, the press and the repeat at frame 15.
  EXPECT_EQ(digits()[1], char((start_digit - '0' + 1) % 10 + '0'));
}

TEST_F(MojiAmountTest, ShortRowsStartOnTheirLastDigit) {
  struct rowcase {
    // The cursor starts at n - 2, so a row of two cells has a single digit to edit.
    uint32_t n, cursor;
  } rows[] = {{4, 2}, {3, 1}, {2, 0}};
  for (const rowcase& r : rows) {
    // Clears the previous, longer row, which would otherwise leave cells in front of the shorter
    // one.
    fill(kScript - 32, 64, 0);
    rec(kWin).set(kapu::kMwFlags, kapu::kMwOpen);
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    row(r.n);
    poke8(kScript - 3 * r.n - 1, 0xAB);  // the byte before the row
    poke32(kParamAmount, 99999);
    poke32(kMoney, 99999);
    start();
    EXPECT_EQ(cursor(), r.cursor) << r.n;
    frame(kUp);
    std::string want(r.n, '0');
    want[r.cursor] = '1';
    EXPECT_EQ(digits(), want) << r.n;
    EXPECT_EQ(peek8(kScript - 3 * r.n - 1), 0xABu) << "nothing written before the row";
  }
  // A row with no digit cell has no cursor.
  fill(kScript - 32, 64, 0);
  rec(kWin).set(kapu::kMwFlags, kapu::kMwOpen);
  // With one cell n - 2 would be negative. The marker byte right before the cell shows that no
  // cell is written there.
  row(1);
  poke8(kScript - 4, 0xAB);
  frame();
  EXPECT_EQ(digits(), "0");
  EXPECT_EQ(peek8(kScript - 4), 0xABu);
  EXPECT_EQ(peek32(kAmount), 0u);
}

}  // namespace

}  // namespace moji_amount_test
