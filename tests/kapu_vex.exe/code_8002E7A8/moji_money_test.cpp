// Money, reserve and upgrade level commands.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/moji_commands_kit.h"

namespace moji_money_test {

namespace {

// Calls the money, reserve and upgrade handlers directly on one window, with the amounts and
// levels planted in guest memory. Value commands store a number in the window or write it as text
// behind themselves in the script. Branch commands pick one of their operand messages and move the
// read or draw pointer there, or go on behind the command when the operand is 255. The pointers
// move with each call, so tests that reuse the script set them back first.
constexpr uint32_t kMoneyValue = 0x80057124, kDrawMoney = 0x80057144, kMoneyAdd = 0x80057B70,
                   kMoneyPay = 0x80057BB4, kDrawAmount = 0x80057BFC, kIfFull = 0x80057744,
                   kIfRefill = 0x800577FC, kRefill = 0x80057924, kDrawPrice = 0x800579D8,
                   kLevelLabel = 0x8005851C, kLevelOffer = 0x8005861C, kDrawOffer = 0x80058740;

class MojiMoneyTest : public port_test::MojiCommandsKit {};

TEST_F(MojiMoneyTest, NumbersBehindTheCommand) {
  poke32(kMoney, 1234);
  call(kMoneyValue, kWin);
  EXPECT_EQ(rec(kWin).get(kapu::kMwValue), 1234u);
  EXPECT_EQ(read_ptr(), kScript + 1);

  rec(kWin).set(kapu::kMwValue, 0);
  call(kDrawMoney, kWin);
  EXPECT_EQ(rec(kWin).get(kapu::kMwValue), 1234u);
  EXPECT_EQ(draw_ptr(), kScript + 1);
  // A number takes six columns, right-aligned, and a fixed 0 follows it: 1234 becomes two blanks,
  // 1234 and 0. The draw pointer stops right behind the command, so the fresh text is drawn next.
  EXPECT_EQ(text(kScript + 1, 7), "  12340");

  rec(kWin).set(kapu::kMwDrawPtr, kScript);
  poke32(kParamAmount, 75);
  call(kDrawAmount, kWin);
  EXPECT_EQ(text(kScript + 1, 7), "....750");
}

TEST_F(MojiMoneyTest, MoneyGivenAndTaken) {
  poke32(kMoney, 100);
  poke32(kParamAmount, 40);
  call(kMoneyAdd, kWin);
  EXPECT_EQ(peek32(kMoney), 140u);
  call(kMoneyPay, kWin);
  EXPECT_EQ(peek32(kMoney), 100u);
  poke32(kParamAmount, 500);
  call(kMoneyPay, kWin);
  EXPECT_EQ(peek32(kMoney), 0u) << "a pay above the money leaves 0";
  // Paying goes through the same routine as earning, with the amount negated, so the three calls
  // carry 40, -40 and -500. The last takes only the 100 that is there. Each command is one byte,
  // hence the read pointer at kScript + 3.
  auto calls = calls_of("func_80043294");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].args[0], uint32_t(-500));
  EXPECT_EQ(calls[2].args[1], 0u);
  EXPECT_EQ(calls[2].args[2], 0u);
  EXPECT_EQ(read_ptr(), kScript + 3);
}

TEST_F(MojiMoneyTest, ReserveBranchesAndRefill) {
  struct row {
    const char* what;
    uint32_t stock, capacity, money;
    int32_t brightness;
    uint32_t full_message, refill_message;
    const char* price_text;
  } rows[] = {
      {"short, dark", 2, 5, 25, 127, 2, 2, "....300"},
      {"short, normal", 2, 5, 25, 128, 2, 3, "....300"},
      {"short, no money", 2, 5, 0, 200, 2, 2, "....300"},
      {"affordable", 2, 5, 30, 0, 2, 1, "....300"},
      {"full", 5, 5, 0, 0, 1, 1, "......0"},
  };
  for (const row& r : rows) {
    poke8(kStock, r.stock);
    poke8(kCapacity, r.capacity);
    poke32(kMoney, r.money);
    poke16(kBrightness, uint32_t(r.brightness));
    script({0xF0, 1, 2});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    call(kIfFull, kWin);
    EXPECT_EQ(read_ptr(), message_at(r.full_message)) << r.what;
    script({0xF0, 1, 2, 3});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    call(kIfRefill, kWin);
    EXPECT_EQ(read_ptr(), message_at(r.refill_message)) << r.what;
    rec(kWin).set(kapu::kMwDrawPtr, kScript);
    call(kDrawPrice, kWin);
    EXPECT_EQ(text(kScript + 1, 7), r.price_text) << r.what;
  }
  // 255 goes on behind the command.
  script({0xF0, 255, 255, 255});
  rec(kWin).set(kapu::kMwReadPtr, kScript);
  call(kIfRefill, kWin);
  EXPECT_EQ(read_ptr(), kScript + 4);
  rec(kWin).set(kapu::kMwReadPtr, kScript);
  call(kIfFull, kWin);
  EXPECT_EQ(read_ptr(), kScript + 3);
}

TEST_F(MojiMoneyTest, RefillPaysAndFillsTheReserve) {
  struct row {
    uint32_t op, stock, money, money_after;
  } rows[] = {{1, 2, 25, 0}, {0, 2, 100, 70}, {0, 5, 100, 100}, {1, 5, 100, 0}};
  for (const row& r : rows) {
    poke8(kStock, r.stock);
    poke8(kCapacity, 5);
    poke32(kMoney, r.money);
    script({0xF0, uint8_t(r.op)});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    call(kRefill, kWin);
    EXPECT_EQ(peek32(kMoney), r.money_after) << r.op << "/" << r.stock;
    EXPECT_EQ(peek8(kStock), 5u);
    EXPECT_EQ(read_ptr(), kScript + 2);
  }
}

TEST_F(MojiMoneyTest, LevelLabelAndOffer) {
  put_text(0x80097FDC, "LEVEL ?.");
  put_text(0x80097FE4, "MAXIMUM.");
  put_text(0x80097FEC, "NONE....");
  // Category 1, entry 2: costs 10, 20, 0, 0; category 0, entry 1: no levels.
  poke8(kParamRecord, 1);
  // An entry is four 16-bit costs, 8 bytes, and a category is 40 bytes. The first zero cost ends
  // the levels, so 10, 20, 0, 0 allows two upgrades and level 2 is the maximum.
  uint32_t e = 0x8008D8EC + 40 * 1 + 8 * 2;
  put_words(e, {(20u << 16) | 10, 0});
  struct row {
    uint32_t category, entry;
    int32_t level;
    const char* label;
    uint32_t message;
    bool bit17;
  } rows[] = {{1, 2, 2, "MAXIMUM.", 3, false},
              {1, 2, 1, "LEVEL 2.", 4, true},
              {1, 2, 0, "LEVEL 1.", 4, true},
              {0, 1, 0, "NONE....", 2, false}};
  for (const row& r : rows) {
    poke8(kParamRecord, r.category);
    // Category 0 keeps its levels in a separate array; the others have 8 bytes each.
    uint32_t lv = r.category == 0 ? 0x800B56A4 + r.entry : 0x800B56AC + 8 * r.category + r.entry;
    poke8(lv, uint32_t(r.level));
    // The label replaces exactly eight characters; the x behind them must survive. The question
    // mark becomes the next level, so level 1 reads LEVEL 2.
    script({0xF0, uint8_t(r.entry), '-', '-', '-', '-', '-', '-', '-', '-', 'x'});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    call(kLevelLabel, kWin);
    EXPECT_EQ(text(kScript + 2, 9), std::string(r.label) + "x") << r.level;
    EXPECT_EQ(read_ptr(), kScript + 2);

    script({0xF0, uint8_t(r.entry), 2, 3, 4});
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    rec(kWin).set(kapu::kMwCallDepth, 0);
    // Bit 17 starts as the opposite of what the row expects, so the handler has to set it for an
    // offer and clear it otherwise.
    poke32(kMask, r.bit17 ? 0 : 0x00020000);
    call(kLevelOffer, kWin);
    EXPECT_EQ(read_ptr(), message_at(r.message)) << r.level;
    EXPECT_EQ(rec(kWin).get(kapu::kMwMessage), int32_t(r.message));
    // The message is called, not jumped to: the address behind the five-byte command is saved for
    // the return. The draw step does the same on its own stack.
    EXPECT_EQ(rec(kWin).get(kapu::kMwCallStack), kScript + 5);
    EXPECT_EQ((peek32(kMask) & 0x00020000) != 0, r.bit17) << r.level;

    rec(kWin).set(kapu::kMwDrawPtr, kScript);
    rec(kWin).set(kapu::kMwDrawDepth, 0);
    call(kDrawOffer, kWin);
    EXPECT_EQ(draw_ptr(), message_at(r.message));
    EXPECT_EQ(rec(kWin).get(kapu::kMwDrawStack), kScript + 5);
  }
}

}  // namespace

}  // namespace moji_money_test
