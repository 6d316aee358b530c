// The save block: header and title, the state gathered field by field, the
// seal and its constants taken from the executable, and the play-time texts.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/save_seal_kit.h"

namespace save_data_test {

namespace {

// Builds, seals and verifies the 7936-byte save block by calling the game's routines on
// kSaveBuffer, and formats the play times shown with it. Sources are seeded with running byte
// values and the buffer with a sentinel, so a field from the wrong place or a write into a gap
// shows up. kBlockBuild gathers header and state, kSeal adds the seal words, and kVerify answers 0
// for an accepted block and 3 for an unsealed or altered one. The seal's constants are recovered
// by running the executable's own sealer, which the seal kit answers for here.
constexpr uint32_t kHeaderBuild = 0x80064CB8;
constexpr uint32_t kBlockBuild = 0x80065064;
constexpr uint32_t kSeal = 0x80065384;
constexpr uint32_t kVerify = 0x80065E08;
constexpr uint32_t kPlayTimeFormat = 0x800679B8;
constexpr uint32_t kSecondTimeFormat = 0x80067B7C;

constexpr uint32_t kGs = 0x800C1B10;
constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kTemplate = 0x8008FA64;
constexpr uint32_t kIcon = 0x8008F9BC;
constexpr uint32_t kPalette = 0x8008FA3C;
constexpr uint32_t kTitleDigits = 0x80098124;
constexpr uint32_t kDigitGlyphs = 0x8008D028;
constexpr uint32_t kTimeText = 0x80097FD4;
constexpr uint32_t kSecondText = 0x80097FF4;
constexpr uint32_t kTimeDigits = 0x80098800;
constexpr uint32_t kSlotChosen = 0x80098A04;

class SaveDataTest : public port_test::SealKit {
 protected:
  SaveDataTest() {
    for (uint32_t d = 0; d < 10; ++d) {
      // Plain ASCII digits for the time texts; the title uses the two-byte Shift-JIS digits, which
      // start at 0x824F.
      poke8(kDigitGlyphs + d, 0x30 + d);
      poke16(kTitleDigits + 2 * d, 0x824F + d);
    }
  }
  // Distinct bytes from `a`: value = base + i.
  void seed(uint32_t a, uint32_t n, uint32_t base) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, (base + i) & 0xFF);
  }
  std::vector<uint8_t> block() { return bytes(kSaveBuffer, 7936); }
};

TEST_F(SaveDataTest, HeaderHoldsMagicTitleIconAndPalette) {
  seed(kTemplate, 64, 1);
  seed(kIcon, 128, 100);
  seed(kPalette, 32, 200);
  // Filled with a value other than 0, so the 28 zero bytes between title and palette must be
  // written by the call.
  fill(kSaveBuffer, 256, 0xEE);
  call(kHeaderBuild, kSaveBuffer, kTemplate);
  // In memory the word reads 53 43 11 01, beginning with the letters SC that mark a memory card
  // file.
  EXPECT_EQ(peek32(kSaveBuffer), 0x01114353u);
  EXPECT_EQ(bytes(kSaveBuffer + 4, 64), bytes(kTemplate, 64));
  EXPECT_EQ(bytes(kSaveBuffer + 68, 28), std::vector<uint8_t>(28, 0));
  EXPECT_EQ(bytes(kSaveBuffer + 96, 32), bytes(kPalette, 32));
  EXPECT_EQ(bytes(kSaveBuffer + 128, 128), bytes(kIcon, 128));
}

TEST_F(SaveDataTest, PlayTimeTexts) {
  struct row {
    uint32_t frames;
    // Time runs at 30 frames a second, so an hour is 108000 frames. The first row is one frame
    // short of 100 hours, the last is one minute (1800) and seven seconds (210).
    const char* text;
  } rows[] = {{10799999, "99:59:59"}, {108000, "01:00:00"}, {1800 + 30 * 7, "00:01:07"}};
  for (const row& r : rows) {
    put_text(kTimeText, "??:??:??");
    poke32(kGs + 0x0C, r.frames);
    call(kPlayTimeFormat);
    auto t = bytes(kTimeText, 8);
    EXPECT_EQ(std::string(t.begin(), t.end()), r.text) << r.frames;
    // Indexes 2 and 5 are the colons; j counts just the six digits, which are also stored as plain
    // values 0 to 9 for the title.
    for (int i = 0, j = 0; i < 8; ++i) {
      if (i == 2 || i == 5) continue;
      EXPECT_EQ(peek8(kTimeDigits + j++), uint32_t(r.text[i] - '0')) << r.frames;
    }
  }
  put_text(kSecondText, "??:??:??");
  fill(kTimeDigits, 6, 0xEE);
  // One hour, two minutes and three seconds: 108000 + 3600 + 90 frames.
  poke32(kGs + 0x14, 108000 + 1800 * 2 + 30 * 3);
  call(kSecondTimeFormat);
  auto t = bytes(kSecondText, 8);
  EXPECT_EQ(std::string(t.begin(), t.end()), "01:02:03");
  EXPECT_EQ(bytes(kTimeDigits, 6), std::vector<uint8_t>(6, 0xEE)) << "no digit values";
}

TEST_F(SaveDataTest, BlockGathersTheStateFieldByField) {
  fill(kSaveBuffer, 7936, 0xA5);  // sentinel: gaps keep it
  seed(kTemplate, 64, 1);
  seed(kIcon, 128, 100);
  seed(kPalette, 32, 200);
  seed(kGs, 0x84, 0x10);
  seed(kGs + 0x84, 240, 0x40);
  seed(kPl, 1600, 0x20);
  seed(0x800BE378, 256, 0x60);
  seed(0x800BD3B8, 3584, 0x70);
  seed(0x800BC9B8, 2560, 0x80);
  put_text(kTimeText, "12:34:56");
  poke8(kSlotChosen, 2);
  for (uint32_t i = 0; i < 6; ++i) poke8(kTimeDigits + i, i + 1);
  call(kBlockBuild);

  // The title shows the chosen slot's number (3) and the time digits.
  EXPECT_EQ(peek16(kSaveBuffer + 4 + 2 * 16), 0x824Fu + 3);
  // Places of the six time digits in the title; 20 and 23 between the pairs are not digits. Digit
  // values 1 to 6 were poked, so character 18 must be 0x8250.
  const uint32_t time_chars[6] = {18, 19, 21, 22, 24, 25};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(peek16(kSaveBuffer + 4 + 2 * time_chars[i]), 0x824Fu + i + 1);
  EXPECT_EQ(peek32(kSaveBuffer), 0x01114353u);

  struct part {
    // Offset in the block, address of the live data and length. The byte at kGs + 0x50 is saved
    // twice, at 0x100 and 0x194.
    uint32_t block, live, bytes;
  } parts[] = {
      {0x100, kGs + 0x50, 1},   {0x101, kTimeText, 8},     {0x128, kGs + 0x10, 4},
      {0x12C, kGs + 0x14, 4},   {0x130, kGs + 0x18, 2},    {0x132, kGs + 0x1A, 2},
      {0x180, kGs + 0x0C, 4},   {0x184, kGs + 0x1C, 4},    {0x188, kGs + 0x20, 4},
      {0x18C, kGs + 0x24, 4},   {0x190, kGs + 0x4C, 4},    {0x194, kGs + 0x50, 1},
      {0x195, kGs + 0x51, 1},   {0x196, kGs + 0x52, 2},    {0x198, kGs + 0x54, 1},
      {0x199, kGs + 0x55, 2},   {0x19C, kGs + 0x58, 4},    {0x1C0, kPl + 20, 8},
      {0x1C8, kPl + 86, 2},     {0x1CC, kPl + 110, 2},     {0x1CE, kPl + 176, 2},
      {0x1D0, kGs + 0x60, 4},   {0x1D4, kPl + 362, 1},     {0x1D5, kPl + 363, 2},
      {0x1D8, kPl + 368, 4},    {0x1DC, kPl + 1100, 1},    {0x1DE, kPl + 1102, 2},
      {0x1E0, kGs + 0x64, 4},   {0x200, kGs + 0x7C, 1},    {0x201, kGs + 0x7D, 1},
      {0x204, kGs + 0x78, 4},   {0x208, kPl + 1104, 4},    {0x20C, kPl + 1108, 32},
      {0x22C, kPl + 1268, 256}, {0x380, 0x800BE378, 256},  {0x480, 0x800BD3B8, 3584},
      {0x1280, 0x800BC9B8, 2560}, {0x1C80, kPl + 1140, 128}, {0x1D00, kGs + 0x28, 24},
      {0x1D18, kGs + 0x40, 12}, {0x1D40, kGs + 0x84, 240},
  };
  std::vector<bool> written(7936, false);
  // The 256 header bytes have a test of their own and are not counted as gaps.
  for (uint32_t i = 0; i < 256; ++i) written[i] = true;
  for (const part& p : parts) {
    EXPECT_EQ(bytes(kSaveBuffer + p.block, p.bytes), bytes(p.live, p.bytes)) << std::hex << p.block;
    for (uint32_t i = 0; i < p.bytes; ++i) written[p.block + i] = true;
  }
  // Every byte outside the header and the parts must still hold the sentinel. That includes the
  // last 16 bytes from 0x1EF0, which belong to the seal and are not written by this call.
  for (uint32_t i = 0; i < 7936; ++i)
    if (!written[i]) { ASSERT_EQ(peek8(kSaveBuffer + i), 0xA5u) << "gap byte 0x" << std::hex << i; }
  EXPECT_TRUE(address_calls.empty()) << "the cell states are stored by the game's own routine";
}

TEST_F(SaveDataTest, SealRecoveredFromTheExecutableIsAcceptedBothWays) {
  fill(kSaveBuffer, 7936, 0x3C);
  auto before = block();
  // The first verify has to recover the constants, which runs the sealer over this very buffer;
  // the block must come back unchanged even though the answer is 3.
  EXPECT_EQ(call(kVerify), 3u) << "an unsealed block";
  EXPECT_EQ(block(), before) << "the recovery restores the buffer";

  call(kSeal);
  // Both directions count: the executable must accept the port's seal, and the port must accept
  // the executable's.
  EXPECT_EQ(stand_in_verify(kKnown), 0u) << "the executable takes this seal";
  EXPECT_EQ(call(kVerify), 0u);
  stand_in_seal(kKnown);
  EXPECT_EQ(call(kVerify), 0u) << "the executable's own seal is taken";
}

// The recovery runs the executable's own sealer, whose generator keeps
// its state in main RAM, as the console library's does: once the recovery
// is done that state is as it was, so the game's own random draws go on
// as they would on the console.
TEST_F(SaveDataTest, SealRecoveryLeavesTheGeneratorsStateAsItWas) {
  constexpr uint32_t kGeneratorState = 0x8007A004;
  poke32(kGeneratorState, 0x2468ACE1);
  answer_import("func_80065384", [this](const port_test::import_call&) {
    // This step never leaves the state as it was, and repeated steps return to the start only
    // after 2^32 of them, so the final check can pass only if the state is put back.
    poke32(kGeneratorState, peek32(kGeneratorState) * 1103515245u + 12345u);
    stand_in_seal(kKnown);
    return 0u;
  });
  fill(kSaveBuffer, 7936, 0x3C);
  EXPECT_EQ(call(kVerify), 3u) << "an unsealed block";
  EXPECT_EQ(peek32(kGeneratorState), 0x2468ACE1u);
}

TEST_F(SaveDataTest, TwoSealsDifferOnlyInTheSealWords) {
  for (uint32_t i = 0; i < 7936; ++i) poke8(kSaveBuffer + i, (i * 7 + 3) & 0xFF);
  call(kSeal);
  auto first = block();
  // Seals the already sealed block again: the data must stay the same while the seal words take
  // new values.
  call(kSeal);
  auto second = block();
  std::vector<bool> seal(7936, false);
  for (const auto& r : kRegions)
    for (uint32_t i = 0; i < 16; ++i) seal[r.seed + i] = true;
  // The seal is spread out: 16 bytes at the seed offset of each region, and the last 16 bytes of
  // the block.
  for (uint32_t i = 0x1EF0; i < 0x1F00; ++i) seal[i] = true;
  int differing_seal_words = 0;
  for (uint32_t i = 0; i < 7936; ++i) {
    if (!seal[i]) { ASSERT_EQ(first[i], second[i]) << std::hex << i; }
    else if (first[i] != second[i]) ++differing_seal_words;
  }
  EXPECT_GT(differing_seal_words, 0);
}

TEST_F(SaveDataTest, EveryFlippedByteReadsAsDamaged) {
  for (uint32_t i = 0; i < 7936; ++i) poke8(kSaveBuffer + i, (i * 13 + 5) & 0xFF);
  call(kSeal);
  ASSERT_EQ(call(kVerify), 0u);
  for (uint32_t i = 0; i < 7936; ++i) {
    uint32_t a = kSaveBuffer + i, v = peek8(a);
    // One flipped bit must be noticed at every offset, the seal's own bytes included. The byte is
    // put back before the next round, so each verify sees a single change.
    poke8(a, v ^ 0x01);
    ASSERT_EQ(call(kVerify), 3u) << "byte 0x" << std::hex << i;
    poke8(a, v);
  }
  // Accepted again after all rounds, so neither the loop nor the verify calls have left a change
  // in the block.
  EXPECT_EQ(call(kVerify), 0u);
}

TEST_F(SaveDataTest, ASealTheExecutableRefusesTurnsSavingOff) {
  use_executable(kKnown, true);
  fill(kSaveBuffer, 7936, 0x11);
  auto before = block();
  call(kSeal);
  EXPECT_EQ(block(), before) << "nothing sealed";
  // This seal uses the right constants, yet it must read as 3, because the refusal met in kSeal
  // stays in force for later loads.
  stand_in_seal(kKnown);
  EXPECT_EQ(call(kVerify), 3u) << "loads read as damaged";
}

}  // namespace

}  // namespace save_data_test
