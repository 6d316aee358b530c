// Pad records: a pad that did not answer, the decoding of held, pressed
// and released buttons, the request latch, and double taps over frames.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/game_harness.h"

namespace pads_test {

namespace {

constexpr uint32_t kPadReadAt = 0x800121AC;
constexpr uint32_t kPadReadBothAt = 0x80012298;
constexpr uint32_t kDoubleTapAllAt = 0x800122D0;
constexpr uint32_t kDoubleTapAt = 0x80012350;

// Each record starts with the raw answer of the pad: +0 is 0xFF when there was none, +2 holds the
// buttons with 0 meaning down, +4 one more word. The decoded fields follow from +0x24, the tap
// states from +0x38 and their counters from +0x40.
constexpr uint32_t kPad1 = 0x800C0C00;
constexpr uint32_t kPad2 = 0x800C0D68;

class PadsTest : public port_test::GameTest {
 protected:
  // One frame of pad 1 with the given buttons down.
  void frame(uint32_t down) {
    poke8(kPad1, 0);
    // The raw halfword is active low, so down = 0x0010 is stored as 0xFFEF.
    poke16(kPad1 + 2, ~down & 0xFFFF);
    call(kPadReadAt, kPad1);
  }
};

TEST_F(PadsTest, APadThatDidNotAnswerReadsAsMissing) {
  // 0x5A in the whole record tells a field that was cleared from one that was left alone.
  fill(kPad1, 0x48, 0x5A);
  poke8(kPad1, 0xFF);
  std::vector<uint8_t> kept = bytes(kPad1 + 0x2C, 0x1C - 4);
  call(kPadReadAt, kPad1);
  EXPECT_EQ(bytes(kPad1 + 0x24, 8), (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(peek32(kPad1 + 0x30), 0u);
  EXPECT_EQ(peek16(kPad1 + 0x2C), 0x5A5Au) << "released bits stay";
  EXPECT_EQ(peek16(kPad1 + 0x2E), 0x5A5Au) << "double-tap bits stay";
  EXPECT_EQ(bytes(kPad1 + 0x38, 16), std::vector<uint8_t>(16, 0x5A)) << "tap states stay";
}

TEST_F(PadsTest, ButtonsAreDecodedAgainstThePreviousFrame) {
  poke8(kPad2, 0x00);
  poke8(kPad2 + 1, 0x73);
  // The raw halfword becomes 0xDFE7. Pressed is held and not held before, 0x2018 & ~0x4010 =
  // 0x2008; released is the reverse, 0x4010 & ~0x2018 = 0x4000. Up (0x0010) is in both frames and
  // so in neither result.
  poke16(kPad2 + 2, 0xFFFF ^ 0x2018);        // circle, start, up down
  put_words(kPad2 + 4, {0x80817F7E});
  poke16(kPad2 + 0x26, 0x4010);              // cross and up held before
  poke16(kPad2 + 0x2E, 0);
  call(kPadReadAt, kPad2);
  // The kind is the high half of the id byte: 0x73 gives 7.
  EXPECT_EQ(peek8(kPad2 + 0x24), 7u);
  EXPECT_EQ(peek16(kPad2 + 0x28), 0x4010u);
  EXPECT_EQ(peek16(kPad2 + 0x26), 0x2018u);
  EXPECT_EQ(peek16(kPad2 + 0x2A), 0x2008u);
  EXPECT_EQ(peek16(kPad2 + 0x2C), 0x4000u);
  EXPECT_EQ(peek32(kPad2 + 0x30), 0x80817F7Eu);
}

// In byte +0x25 bit 0 is the request now and bit 1 its value a frame earlier; the read compares
// them and then copies bit 0 into bit 1. The latch at +0x36 changes on an edge alone, which odd
// values such as 0x77 make visible.
TEST_F(PadsTest, TheRequestLatchFollowsBitZero) {
  const struct { uint32_t before, latch_before, after, latch_after; } rows[] = {
      {0xF0, 0x77, 0xF0, 0x77},  // u & 3 = 0: latch unchanged, bit 1 = 0
      {0xF1, 0x00, 0xF3, 1},     // rising: latch 1
      {0xF2, 0x01, 0xF0, 0},     // falling: latch 0
      {0xF3, 0x55, 0xF3, 0x55},  // held: latch unchanged
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.before);
    poke8(kPad1 + 0x25, r.before);
    poke8(kPad1 + 0x36, r.latch_before);
    frame(0);
    EXPECT_EQ(peek8(kPad1 + 0x25), r.after);
    EXPECT_EQ(peek8(kPad1 + 0x36), r.latch_after);
  }
}

TEST_F(PadsTest, ReadBothDecodesPadOneThenPadTwo) {
  poke8(kPad1, 0);
  poke16(kPad1 + 2, 0xFFFE);
  poke8(kPad2, 0);
  poke16(kPad2 + 2, 0xFFF7);
  call(kPadReadBothAt);
  EXPECT_EQ(peek16(kPad1 + 0x26), 0x0001u);
  EXPECT_EQ(peek16(kPad2 + 0x26), 0x0008u);
}

// A second press counts up to 7 frames after the first. At frame 8 the wait is over, so that press
// opens a new wait, which a press at 10 completes. Holding makes no new press, and the bit lasts
// one frame.
TEST_F(PadsTest, DoubleTapsOfUpOverFrames) {
  struct row {
    const char* name;
    std::set<int> down;  // frames with up down
    std::set<int> set;   // frames in which bit 0x0010 of +0x2E is set
  };
  const row rows[] = {
      {"0 and 7", {0, 7}, {7}},
      {"0 and 8", {0, 8}, {}},
      {"0, released 1, 2", {0, 2}, {2}},
      {"held 0 to 20", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}},
      {"0 and 8, then 10", {0, 8, 10}, {10}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fill(kPad1, 0x48, 0);
    for (int n = 0; n <= 22; ++n) {
      frame(r.down.count(n) ? 0x0010 : 0);
      EXPECT_EQ((peek16(kPad1 + 0x2E) & 0x0010) != 0, r.set.count(n) == 1) << "frame " << n;
    }
  }
}

TEST_F(PadsTest, EachWatchedButtonHasItsOwnSlot) {
  const uint32_t buttons[] = {0x0010, 0x0040, 0x0080, 0x0020, 0x0400, 0x0800};
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    fill(kPad1, 0x48, 0);
    // The pressed bits are written directly and stay, so the second call sees a second press: the
    // state goes from 0 to 1 (waiting) to 2 (double tap).
    poke16(kPad1 + 0x2A, buttons[i]);
    call(kDoubleTapAllAt, kPad1);
    std::vector<uint8_t> states(6, 0);
    states[i] = 1;
    EXPECT_EQ(bytes(kPad1 + 0x38, 6), states);
    call(kDoubleTapAllAt, kPad1);
    states[i] = 2;
    EXPECT_EQ(bytes(kPad1 + 0x38, 6), states);
    EXPECT_EQ(peek16(kPad1 + 0x2E), buttons[i]);
  }
  // Other buttons are not watched.
  fill(kPad1, 0x48, 0);
  // 0xF30F is the complement of 0x0CF0, the six watched bits together.
  poke16(kPad1 + 0x2A, 0xF30F);
  call(kDoubleTapAllAt, kPad1);
  EXPECT_EQ(bytes(kPad1 + 0x38, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(PadsTest, ASingleButtonCallUsesTheGivenIndex) {
  fill(kPad1, 0x48, 0);
  poke8(kPad1 + 0x38 + 4, 1);
  // No press is pending, so the calls only count: 5 to 6 with the wait still open, then 6 to 7
  // with the wait closed.
  poke8(kPad1 + 0x40 + 4, 5);
  call(kDoubleTapAt, kPad1, 0x0400, 4);
  EXPECT_EQ(peek8(kPad1 + 0x40 + 4), 6u);
  EXPECT_EQ(peek8(kPad1 + 0x38 + 4), 1u);
  call(kDoubleTapAt, kPad1, 0x0400, 4);
  EXPECT_EQ(peek8(kPad1 + 0x40 + 4), 7u);
  EXPECT_EQ(peek8(kPad1 + 0x38 + 4), 0u) << "the wait ends with the counter at 6";
}

}  // namespace

}  // namespace pads_test
