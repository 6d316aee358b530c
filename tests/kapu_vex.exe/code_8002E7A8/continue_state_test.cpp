// Starting a game: a continue from the save buffer, a new game, the table
// set of the game variant and the new-game flags.
#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

namespace continue_state_test {

namespace {

// Entry points run through `call`. The tests hand them no arguments, so their input is whatever
// was poked into memory beforehand.
constexpr uint32_t kRestore = 0x80065AA8;
constexpr uint32_t kNewGame = 0x800664BC;
constexpr uint32_t kTables = 0x8006471C;
constexpr uint32_t kPreset = 0x80067E18;
constexpr uint32_t kFlag1216 = 0x80067E4C;

// Flags are numbered from the top bit of each byte: flag n sits in byte n / 8 of kFlags under the
// mask 0x80 >> (n & 7).
constexpr uint32_t kGs = 0x800C1B10;
constexpr uint32_t kScr = 0x800C3558;
constexpr uint32_t kBuf = 0x800B5DB0;
constexpr uint32_t kFlags = 0x800BE378;

class ContinueStateTest : public port_test::GameTest {};

TEST_F(ContinueStateTest, RestoreBringsTheSavedFieldsBack) {
  // Because 5 is odd, 256 neighbouring bytes all differ, so a copy from a wrong offset shows
  // unless it is off by a multiple of 256. The three pokes below must come after this fill.
  for (uint32_t i = 0; i < 7936; ++i) poke8(kBuf + i, (i * 5 + 1) & 0xFF);
  poke8(kBuf + 0x194, 7);
  poke8(kBuf + 0x195, 3);
  // Little-endian: the counter is the halfword at 0x1E0, the hour the byte at 0x1E2 and the cycle
  // the byte at 0x1E3. Both parts are in range here and so survive.
  poke32(kBuf + 0x1E0, 0x05171234);  // cycle 5, hour 23, counter 0x1234
  // The 0xEE filler makes an unwritten byte recognisable; the last two checks of this test depend
  // on it.
  fill(kGs, 0xC0, 0xEE);
  fill(kScr, 32, 0xEE);
  call(kRestore);
  // Each row pairs a live address with its offset in the save block and a length. The two layouts
  // differ in order, so the block cannot be restored with one copy.
  struct part {
    uint32_t live, block, bytes;
  } parts[] = {{kGs + 0x10, 0x128, 4}, {kGs + 0x14, 0x12C, 4}, {kGs + 0x18, 0x130, 2},
               {kGs + 0x1A, 0x132, 2}, {kGs + 0x0C, 0x180, 4}, {kGs + 0x1C, 0x184, 4},
               {kGs + 0x20, 0x188, 4}, {kGs + 0x24, 0x18C, 4}, {kGs + 0x28, 0x1D00, 24},
               {kGs + 0x40, 0x1D18, 12}, {kGs + 0x4C, 0x190, 4}, {kGs + 0x50, 0x194, 2},
               {kGs + 0x52, 0x196, 2}, {kGs + 0x78, 0x204, 4}, {kGs + 0x7C, 0x200, 2},
               {kGs + 0x60, 0x1D0, 4}, {kGs + 0x54, 0x198, 1}, {kGs + 0x55, 0x199, 2},
               {kGs + 0x58, 0x19C, 4}, {kScr + 8, 0x1C0, 8}, {kScr + 18, 0x1C8, 2}};
  for (const part& p : parts)
    EXPECT_EQ(bytes(p.live, p.bytes), bytes(kBuf + p.block, p.bytes)) << std::hex << p.block;
  EXPECT_EQ(peek32(kGs + 0x64), 0x05170000u) << "the clock's counter restarts";
  // These are the bytes poked at 0x194 and 0x195, which the table above also expects at kGs + 0x50
  // and + 0x51; the restore has to deliver them to both places.
  EXPECT_EQ(peek8(kScr + 22), 7u);
  EXPECT_EQ(peek8(kScr + 23), 3u);
  EXPECT_EQ(peek8(kScr + 24), 2u);
  EXPECT_EQ(peek8(kScr + 21), 0u);
  EXPECT_EQ(peek8(kScr + 20), 0xEEu) << "the request byte is not written";
  EXPECT_EQ(peek8(kGs + 0x82), 0xEEu);
}

// Hours 0 to 23 and cycles 0 to 5 are kept, anything else becomes 0. Each part is judged alone:
// hour 255 with cycle 2 gives 0 and 2, with no carry into the cycle.
TEST_F(ContinueStateTest, ClockOutOfRangeRestartsItsParts) {
  struct row {
    uint32_t hour, cycle, want_hour, want_cycle;
  } rows[] = {{24, 6, 0, 0}, {23, 5, 23, 5}, {255, 2, 0, 2}, {3, 9, 3, 0}};
  for (const row& r : rows) {
    poke16(kBuf + 0x1E0, 0x7FFF);
    poke8(kBuf + 0x1E2, r.hour);
    poke8(kBuf + 0x1E3, r.cycle);
    call(kRestore);
    EXPECT_EQ(peek16(kGs + 0x64), 0u);
    EXPECT_EQ(peek8(kGs + 0x66), r.want_hour) << r.hour;
    EXPECT_EQ(peek8(kGs + 0x67), r.want_cycle) << r.cycle;
  }
}

TEST_F(ContinueStateTest, NewGameStartingValuesAndFade) {
  // The rows expect 255 for stage 0, room 0 or when bit 0x80 of the byte at 0x82 is set, and 2
  // otherwise. Stage 4, room 2 gets 255 through that bit alone.
  struct row {
    uint32_t stage, room, flags82, fade;
  } rows[] = {{0, 0, 0, 255}, {0, 1, 0, 2}, {4, 0, 0, 2}, {4, 2, 0x80, 255}, {0, 0, 0x81, 255}};
  for (const row& r : rows) {
    fill(kGs, 0xC0, 0xEE);
    poke8(kGs + 0x50, r.stage);
    poke8(kGs + 0x51, r.room);
    poke8(kGs + 0x82, r.flags82);
    poke8(kGs + 0x5B, 2);
    call(kNewGame);
    EXPECT_EQ(peek8(kScr + 24), r.fade) << r.stage << "/" << r.room << "/" << r.flags82;
    EXPECT_EQ(peek8(kScr + 21), 1u);
    // The second half of these eight bytes is the clock word at 0x64, so a new game starts at hour
    // 0 of cycle 0.
    EXPECT_EQ(bytes(kGs + 0x60, 8), (std::vector<uint8_t>{128, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(peek8(kGs + 0x5A), 1u);
    EXPECT_EQ(peek32(kGs + 0x0C), 0u);
    EXPECT_EQ(peek32(kGs + 0x78), 0x00FFFF00u);
    EXPECT_EQ(peek16(kGs + 0x7C), 0u);
    // 0x1C + 52 = 0x50, so the cleared range stops right before the stage byte, which has to
    // survive.
    EXPECT_EQ(bytes(kGs + 0x1C, 52), std::vector<uint8_t>(52, 0));
    EXPECT_EQ(peek8(kGs + 0x82), r.flags82) << "kept";
    EXPECT_EQ(peek8(kGs + 0x5B), 2u) << "kept";
    EXPECT_EQ(peek8(kGs + 0x50), r.stage) << "kept";
  }
}

// Variants 0 and 3 share one set of addresses. Each address for variant 2 lies 0x29C higher, for
// example 0x8008EDC4 + 0x29C = 0x8008F060.
TEST_F(ContinueStateTest, TableSetByVariant) {
  struct row {
    uint32_t variant;
    std::vector<uint32_t> words;
  } rows[] = {{2, {0x8008F060, 0x8008F200, 0x8008F260, 0x8008F2E4}},
              {0, {0x8008EDC4, 0x8008EF64, 0x8008EFC4, 0x8008F048}},
              {3, {0x8008EDC4, 0x8008EF64, 0x8008EFC4, 0x8008F048}}};
  for (const row& r : rows) {
    poke8(kGs + 0x5B, r.variant);
    call(kTables);
    std::vector<uint32_t> got = {peek32(0x80098844), peek32(0x8009884C), peek32(0x80098928),
                                 peek32(0x8009892C)};
    EXPECT_EQ(got, r.words) << r.variant;
  }
}

TEST_F(ContinueStateTest, PresetFlagsAndFlag1216) {
  // Starting from all ones shows which flags of 1408 to 1535 get cleared; the nine listed below
  // are those still set afterwards.
  fill(kFlags, 256, 0xFF);
  call(kPreset);
  std::vector<int> set;
  for (int n = 1408; n < 1536; ++n)
    if (peek8(kFlags + n / 8) & (0x80 >> (n & 7))) set.push_back(n);
  EXPECT_EQ(set, (std::vector<int>{1418, 1419, 1420, 1421, 1422, 1423, 1443, 1444, 1472}));
  EXPECT_EQ(peek8(kFlags + 1407 / 8), 0xFFu) << "flags below 1408 untouched";
  fill(kFlags, 256, 0);
  call(kFlag1216);
  // 1216 / 8 = 152 with remainder 0, hence the top bit of byte 152.
  EXPECT_EQ(peek8(kFlags + 152), 0x80u);
}

}  // namespace

}  // namespace continue_state_test
