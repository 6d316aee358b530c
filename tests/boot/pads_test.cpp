// The boot executable's pad reading.
#include <vector>

#include "src/boot/boot.h"
#include "tests/boot/boot_fixture.h"

namespace pads_test {

using namespace boot_test;

namespace {

// Each test writes a 56-byte pad block into memory, runs Boot_pad_read on it and reads the result
// back from the same block: the raw reply lies at the front, the state worked out from it starts
// at byte 36.
class PadsTest : public BootTest {};

TEST_F(PadsTest, APadThatDoesNotAnswerClearsItsState) {
  fill(kPad2, 56, 0x5A);
  poke8(kPad2, 0xFF);
  boot::Boot_pad_read(m(), kPad2);
  EXPECT_EQ(bytes(kPad2 + 36, 8), (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(peek32(kPad2 + 48), 0u);
  // What lies outside the cleared state stays.
  EXPECT_EQ(bytes(kPad2 + 1, 35), std::vector<uint8_t>(35, 0x5A));
  // The released buttons are not part of what is cleared: held, previous and pressed go to zero,
  // bytes 44 and 45 do not.
  EXPECT_EQ(peek16(kPad2 + 44), 0x5A5Au);
  EXPECT_EQ(peek32(kPad2 + 52), 0x5A5A5A5Au);
}

TEST_F(PadsTest, ButtonsBecomeHeldPressedAndReleased) {
  struct {
    const char* name;
    uint32_t before;  // held last frame
    uint32_t down;    // buttons down now (the raw reply has them as 0 bits)
    uint32_t pressed, released;
  } cases[] = {
      {"nothing", 0x0000, 0x0000, 0x0000, 0x0000},
      {"START goes down", 0x0000, 0x0008, 0x0008, 0x0000},
      {"START held", 0x0008, 0x0008, 0x0000, 0x0000},
      {"START up, CIRCLE down", 0x0008, 0x2000, 0x2000, 0x0008},
      {"everything up", 0xFFFF, 0x0000, 0x0000, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(kPad1, 56, 0);
    poke8(kPad1, 0x00);
    poke8(kPad1 + 1, 0x41);
    // Down 0x2000 is stored as 0xDFFF; with 0x0008 held before, pressed comes out as 0x2000 and
    // released as 0x0008.
    poke16(kPad1 + 2, ~c.down & 0xFFFF);
    poke32(kPad1 + 4, 0x80817F7E);
    poke16(kPad1 + 38, c.before);
    boot::Boot_pad_read(m(), kPad1);
    EXPECT_EQ(peek16(kPad1 + 38), c.down);
    EXPECT_EQ(peek16(kPad1 + 40), c.before);
    EXPECT_EQ(peek16(kPad1 + 42), c.pressed);
    EXPECT_EQ(peek16(kPad1 + 44), c.released);
    EXPECT_EQ(peek8(kPad1 + 36), 4u);
    EXPECT_EQ(peek32(kPad1 + 48), 0x80817F7Eu);
  }
}

TEST_F(PadsTest, TheFlagsSetTheModeFlag) {
  struct {
    uint32_t flags, mode_before;
    uint32_t flags_after, mode_after;
  } cases[] = {
      {0x00, 7, 0x00, 7},  // neither: the mode flag stays
      {0x01, 0, 0x03, 1},  // on
      {0x02, 1, 0x00, 0},  // off
      {0x03, 7, 0x03, 7},  // both: stays
      {0xF1, 0, 0xF3, 1},  // the high bits stay
      {0xF2, 1, 0xF0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // This also puts 0 in byte 0, so the pad counts as answering; 0xFF there would clear the flags
    // in byte 37.
    fill(kPad1, 56, 0);
    poke16(kPad1 + 2, 0xFFFF);
    poke8(kPad1 + 37, c.flags);
    poke8(kPad1 + 54, c.mode_before);
    boot::Boot_pad_read(m(), kPad1);
    // Bit 1 follows bit 0, and the mode flag changes only when the two differ: 0xF1 becomes 0xF3
    // with mode 1.
    EXPECT_EQ(peek8(kPad1 + 37), c.flags_after);
    EXPECT_EQ(peek8(kPad1 + 54), c.mode_after);
  }
}

}  // namespace

}  // namespace pads_test
