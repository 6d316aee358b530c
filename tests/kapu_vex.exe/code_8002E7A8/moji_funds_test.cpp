// The fund list and fund texts, the brightness jump and the wide space.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/moji_commands_kit.h"

namespace moji_funds_test {

namespace {

// Seeds the fund sums, multipliers, flags and item list, then calls the fund commands on window 0.
// The list command writes the funds still short of their targets to the item list and jumps to a
// message chosen by how many are not listed. The fund call then uses a position in that list to
// print the missing sum and enter the fund's text, with a draw counterpart that follows the same
// path. The brightness jump and wide space are tested apart from these.
constexpr uint32_t kFundList = 0x80059B44, kFundCall = 0x80059D20, kDrawFundCall = 0x80059E24,
                   kIfBrightness = 0x8005A598, kWideSpace = 0x8005A858;
constexpr uint32_t kFunds = 0x800C1B38;  // funds 0..3, then 5 at +16 and 4 at +20
constexpr uint32_t kFundTexts = 0x8008CE5C;

class MojiFundsTest : public port_test::MojiCommandsKit {
 protected:
  MojiFundsTest() {
    // One text pointer per fund number, 0x10 apart, so the address reached names the fund: fund
    // 5's text is at 0x80173050.
    for (uint32_t f = 0; f < 7; ++f) poke32(kFundTexts + 4 * f, 0x80173000 + 0x10 * f);
  }
  void flags(bool on) {
    for (uint32_t n : {573u, 574u, 575u, 576u}) {
      // Flags are numbered from the top bit of each byte: 573 is byte 71 with mask 0x04, and 576
      // is byte 72 with mask 0x80. The other bits of the byte are kept.
      uint32_t a = kFlags + n / 8, bit = 0x80 >> (n & 7);
      poke8(a, on ? peek8(a) | bit : peek8(a) & ~bit);
    }
  }
  // All funds complete: 500, 200, 250, 200; fund 5 = 150 x 2, fund 4 = 180 x 3.
  void complete() {
    put_words(kFunds, {500, 200, 250, 200, 300, 540});
    poke8(0x800C1B76, 2);
    poke8(0x800C1B77, 3);
  }
  // Reads the list up to and including its end marker 6. Seven entries are the most it can hold:
  // six funds and the marker.
  std::vector<uint32_t> list() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 7; ++i) {
      out.push_back(peek8(kItemList + i));
      if (out.back() == 6) break;
    }
    return out;
  }
  uint32_t run_list(uint32_t base) {
    script({0xF3, uint8_t(base)});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    // Colour and item count start nonzero so that their reset to 0 by the command can be seen.
    rec(kWin).set(kapu::kMwColour, 5);
    rec(kWin).set(kapu::kMwItems, 3);
    call(kFundList, kWin);
    return read_ptr();
  }
};

// The message is the base operand plus the number of funds not listed. With base 2, all six short
// gives message 2, five short gives 3, and none short gives 8.
TEST_F(MojiFundsTest, ListsTheFundsShortOfTheirTargets) {
  struct row {
    const char* what;
    std::function<void()> setup;
    std::vector<uint32_t> list;
    uint32_t message;
  } rows[] = {
      {"none", [] {}, {6}, 8},
      {"all", [this] { put_words(kFunds, {0, 0, 0, 0, 1, 1}); }, {0, 1, 2, 3, 5, 4, 6}, 2},
      {"fund 0 complete", [this] { put_words(kFunds, {500, 0, 0, 0, 1, 1}); }, {1, 2, 3, 5, 4, 6}, 3},
      {"flags clear", [this] { flags(false); put_words(kFunds, {0, 0, 0, 0, 300, 540}); }, {6}, 8},
      {"multiplier 0", [this] { poke8(0x800C1B76, 0); }, {5, 6}, 7},
  };
  for (const row& r : rows) {
    // Each row starts from complete funds with all flags on, and its setup then changes just what
    // the row is about; the order matters because complete() rewrites sums and multipliers.
    complete();
    flags(true);
    r.setup();
    EXPECT_EQ(run_list(2), message_at(r.message)) << r.what;
    EXPECT_EQ(list(), r.list) << r.what;
    EXPECT_EQ(rec(kWin).get(kapu::kMwPagePtr), message_at(r.message));
    EXPECT_EQ(rec(kWin).get(kapu::kMwColour), 0u);
    EXPECT_EQ(rec(kWin).get(kapu::kMwItems), 0u);
    EXPECT_EQ(rec(kWin).get(kapu::kMwMessage), int32_t(r.message));
  }
}

TEST_F(MojiFundsTest, FundCallPrintsTheMissingSumFromTheTargetTable) {
  // This table is in fund order, unlike kFunds: its word 4 is for fund 4 and word 5 for fund 5.
  // The printed sum is ten times the target times the multiplier, less the fund. Fund 5 gives (50
  // x 2 - 20) x 10 = 800, and fund 4 gives (100 x 3 - 70) x 10 = 2300.
  put_words(0x8008AF00, {600, 0, 0, 0, 100, 50});
  put_words(kFunds, {123, 0, 0, 0, 20, 70});
  poke8(0x800C1B76, 2);  // fund 5's multiplier
  poke8(0x800C1B77, 3);  // fund 4's
  script({0, 5, 4, 6}, kItemList);
  struct row {
    uint32_t position;
    const char* sum;
    uint32_t text;
  } rows[] = {{0, "   4770", 0x80173000}, {1, "    800", 0x80173050}, {2, "   2300", 0x80173040}};
  for (const row& r : rows) {
    script({0xF4, uint8_t(r.position), '-', '-', '-', '-', '-', '#', '#', '#', '#', '#', '#', '#'});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    // The depth goes back to 0 for each row, so the return address, just past the two-byte
    // command, lands in the first stack slot.
    rec(kWin).set(kapu::kMwCallDepth, 0);
    call(kFundCall, kWin);
    // The sum is written into the script itself, right-aligned over the seven places that start at
    // offset 7.
    EXPECT_EQ(text(kScript + 7, 7), r.sum) << r.position;
    EXPECT_EQ(read_ptr(), r.text);
    EXPECT_EQ(rec(kWin).get(kapu::kMwCallStack), kScript + 2);
    EXPECT_EQ(rec(kWin).get(kapu::kMwCallDepth), 1);

    rec(kWin).set(kapu::kMwDrawPtr, kScript);
    rec(kWin).set(kapu::kMwDrawDepth, 0);
    call(kDrawFundCall, kWin);
    EXPECT_EQ(draw_ptr(), r.text);
    EXPECT_EQ(rec(kWin).get(kapu::kMwDrawStack), kScript + 2);
  }
}

TEST_F(MojiFundsTest, BrightnessJumpAndWideSpace) {
  struct row {
    int32_t brightness;
    uint8_t in, out;
    uint32_t want;
  } rows[] = {{64, 3, 4, message_at(3)}, {65, 3, 4, message_at(4)}, {0, 3, 4, message_at(3)},
              {65, 3, 255, kScript + 5}, {-1, 3, 4, message_at(4)}};
  // Operands 0 and 64 are an inclusive range: 0 and 64 take the first message, 65 and -1 the
  // second. A message of 255 means no jump, so the script goes on after the five bytes.
  for (const row& r : rows) {
    poke16(kBrightness, uint32_t(r.brightness));
    script({0xF5, 0, 64, r.in, r.out});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    rec(kWin).set(kapu::kMwColour, 5);
    EXPECT_EQ(call(kIfBrightness, kWin), 1u);
    EXPECT_EQ(read_ptr(), r.want) << r.brightness;
    EXPECT_EQ(rec(kWin).get(kapu::kMwColour), 5u) << "colour kept";
  }
  rec(kWin).set(kapu::kMwPenX, 30);
  rec(kWin).set(kapu::kMwDrawPtr, kScript);
  call(kWideSpace, kWin);
  // The wide space moves the pen 12 to the right, from 30 to 42, and takes one byte.
  EXPECT_EQ(rec(kWin).get(kapu::kMwPenX), 42);
  EXPECT_EQ(draw_ptr(), kScript + 1);
}

}  // namespace

}  // namespace moji_funds_test
