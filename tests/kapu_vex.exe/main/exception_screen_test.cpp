// The exception screen: the register page by exception code and break code,
// page changes with SELECT and the viewed area with triangle, the three dump
// kinds (and a fourth that prints nothing), the viewed-address moves and
// the debug switch. Prints are read back from the font layer's queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace exception_screen_test {

namespace {

constexpr uint32_t kScreenAt = 0x8001246C;
constexpr uint32_t kAddrAdjustAt = 0x80012988;
constexpr uint32_t kMemDumpAt = 0x80012A5C;
constexpr uint32_t kDebugToggleAt = 0x80012424;

constexpr uint32_t kFontQueue = 0x800BEAD8;
constexpr uint32_t kFontWrite = 0x8009893C;
constexpr uint32_t kPad1 = 0x800C0C00;
constexpr uint32_t kPad2 = 0x800C0D68;
constexpr uint32_t kTcb = 0x80001000;
constexpr uint32_t kEp = 0x80020000;
constexpr uint32_t kEnv0 = 0x800C0C48;
constexpr uint32_t kEnv1 = 0x800C0CD8;

// One print as read back from the font queue. Equality and stream output let the test macros
// compare whole pages and show the differing entries.
struct printed {
  uint32_t x, y, colour;
  std::string text;
  bool operator==(const printed& o) const {
    return x == o.x && y == o.y && colour == o.colour && text == o.text;
  }
};
std::ostream& operator<<(std::ostream& os, const printed& p) {
  return os << "(" << p.x << "," << p.y << "," << p.colour << ",\"" << p.text << "\")";
}

class ExceptionScreenTest : public port_test::GameTest {
 protected:
  ExceptionScreenTest() {
    for (const char* name : {"PutDispEnv", "PutDrawEnv", "DrawOTag", "ClearOTagR", "func_8007FF80", "GetTPage",
                             "SetDrawMode", "DrawSync"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    // Empties the font queue by pointing its write position at the start.
    poke32(kFontWrite, kFontQueue);
    poke32(0x80098934, kEnv0);
    // Exception names: "E0" .. "EF" at their text addresses.
    const uint32_t names[16] = {0x8009787C, 0x80097880, 0x80097884, 0x8009788C, 0x80097894, 0x8009789C,
                                0x800978A4, 0x800978A8, 0x800978AC, 0x800978B0, 0x800978B4, 0x800978B8,
                                0x800978BC, 0x800978C0, 0x800978C4, 0x800978C8};
    // Each name takes three bytes with its closing zero, which fits the 4-byte gap between the
    // closest of these addresses.
    for (uint32_t i = 0; i < 16; ++i) text(names[i], std::string("E") + "0123456789ABCDEF"[i]);
    text(0x80097C64, "0123456789ABCDEF");  // the font layer's digits
    // Formats and lines.
    text(0x800979A4, "%X");
    text(0x800979AC, "%X:%X %X");
    text(0x800979BC, "%X:%X %X %X %X");
    text(0x80010040, "%X:%X%X%X%X%X%X%X%X");
    text(0x80097000, "EXC %s");
    text(0x80097010, "DIV");
    text(0x80097018, "OVF");
    text(0x80097020, "L");
    // Column and row count in 8-pixel cells, so (2, 0) prints at x 16, y 0, and the break texts at
    // (1, 3) print at x 8, y 24.
    entry(0x80080858, 2, 0, 1, 0x80097000);
    entry(0x80080860, 1, 3, 2, 0x80097010);
    entry(0x80080868, 1, 3, 2, 0x80097018);
    // These 37 entries of 8 bytes end at 0x80080858, exactly where the title entry begins. As 37
    // is below 40, all labels land in row 1.
    for (uint32_t i = 0; i < 37; ++i) entry(0x80080730 + 8 * i, i % 40, 1 + i / 40, 0, 0x80097020);
    // The thread's control block.
    poke32(0x80000108, 0x80000200);
    // The control block is reached through two pointers: 0x80000108 leads to 0x80000200, which
    // holds the block's address.
    poke32(0x80000200, kTcb);
    for (uint32_t r = 0; r < 32; ++r) poke32(kTcb + 8 + 4 * r, 0x1000 + r);
    // The 32 registers fill +8 to +0x87, and these five words follow. The last, at +0x98, is the
    // cause, with the exception code from bit 2 upward: 9 << 2 is a breakpoint.
    put_words(kTcb + 0x88, {kEp, 0x2222, 0x3333, 0x4444, 9 << 2});
  }
  void text(uint32_t a, const std::string& s) {
    // The loop runs one past the last character to write the closing zero.
    for (size_t i = 0; i <= s.size(); ++i) poke8(a + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
  }
  void entry(uint32_t a, uint32_t column, uint32_t row, uint32_t colour, uint32_t t) {
    poke8(a, column);
    poke8(a + 1, row);
    poke8(a + 2, colour);
    poke32(a + 4, t);
  }
  // The prints queued since the queue was last emptied.
  std::vector<printed> queue() {
    std::vector<printed> out;
    // Each queue entry is x in two bytes, high byte first, then one byte of y, one of colour, and
    // text up to a zero byte. The write position marks the end.
    uint32_t p = kFontQueue, end = peek32(kFontWrite);
    while (p < end) {
      printed e{peek8(p) << 8 | peek8(p + 1), peek8(p + 2), peek8(p + 3), ""};
      p += 4;
      while (uint32_t c = peek8(p++)) e.text += char(c);
      out.push_back(e);
    }
    return out;
  }
  // Runs the screen for `passes` passes; before pass n, pad 2 presses
  // presses[n] (released in between), and the prints of the pass before
  // are kept.
  std::vector<std::vector<printed>> run(int passes, std::vector<uint32_t> presses = {}) {
    std::vector<std::vector<printed>> pages;
    int n = 0;
    // The screen loops without returning, so its wait for VSync serves as the hook that drives it.
    // Running n passes takes n + 1 waits: the first has no finished page to collect, and the last
    // collects page n and leaves.
    answer_import("VSync", [&](const port_test::import_call& c) -> uint32_t {
      EXPECT_EQ(c.args[0], 0u);
      if (n > 0) pages.push_back(queue());
      // Throwing from inside the import is what ends the endless loop, after the final page has
      // been saved.
      if (n == passes) throw port_test::leave_loop{};
      poke8(kPad2, 0);
      poke16(kPad2 + 0x26, 0);  // released in between
      // The raw buttons are active low, so a press of 0x0001 is stored as 0xFFFE and no press as
      // 0xFFFF. Clearing the held state just above makes the same button count as newly pressed in
      // each pass.
      poke16(kPad2 + 2, ~(size_t(n) < presses.size() ? presses[n] : 0u) & 0xFFFF);
      ++n;
      return 0;
    });
    call_leaving(kScreenAt);
    return pages;
  }
};

TEST_F(ExceptionScreenTest, TheRegisterPage) {
  struct row {
    const char* name;
    uint32_t cause, instruction;
    std::vector<printed> break_line;
  };
  // A break instruction has 0x0D in its low six bits and its code from bit 6 upward. The last row
  // keeps the overflow break in memory but has cause code 4, so no break line may appear. The
  // third sets bit 31 of the cause, which must not disturb the code.
  const row rows[] = {
      {"overflow break", 9 << 2, 0x1800 << 6 | 0x0D, {{8, 24, 2, "OVF"}}},
      {"divide break", 9 << 2, 0x1C00 << 6 | 0x0D, {{8, 24, 2, "DIV"}}},
      {"other break", 9 << 2 | 0x80000000, 0x400 << 6 | 0x0D, {{16, 24, 0, "400"}}},
      {"address error", 4 << 2, 0x1800 << 6 | 0x0D, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kTcb + 0x98, r.cause);
    poke32(kEp, r.instruction);
    // The previous run was left with its page still in the queue, so the queue is emptied by hand
    // here.
    poke32(kFontWrite, kFontQueue);
    std::vector<std::vector<printed>> pages = run(1);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<printed>& q = pages[0];
    std::string code = std::string("E") + "0123456789ABCDEF"[(r.cause >> 2) & 15];
    // The expected prints are built in the order the screen makes them, because the vectors are
    // compared element by element.
    std::vector<printed> want = {{16, 0, 1, "EXC " + code}};
    want.insert(want.end(), r.break_line.begin(), r.break_line.end());
    want.push_back({176, 16, 0, "80020000"});
    for (uint32_t i = 0; i < 37; ++i) want.push_back({8 * (i % 40), 8, 0, "L"});
    char buf[16];
    for (uint32_t reg = 0; reg < 32; ++reg) {
      snprintf(buf, sizeof buf, "%X", 0x1000 + reg);
      // Registers 0 to 19 go in the left column at y 32 to 184, and 20 to 31 in the right column
      // at y 32 to 120. The five special values continue the right column from y 128.
      want.push_back({reg < 20 ? 56u : 216u, 8 * (reg < 20 ? 4 + reg : reg - 16), 0, buf});
    }
    // The null entry stands for the cause, which differs from row to row and is printed whole:
    // 80000024 in the third row.
    const char* specials[] = {"80020000", "2222", "3333", "4444", nullptr};
    for (uint32_t i = 0; i < 5; ++i) {
      snprintf(buf, sizeof buf, "%X", r.cause);
      want.push_back({216, 8 * (16 + i), 0, specials[i] ? specials[i] : buf});
    }
    EXPECT_EQ(q, want);
  }
  // The screen's display set-up.
  EXPECT_EQ(peek16(kEnv0 + 2), 256u);
  EXPECT_EQ(peek16(kEnv0 + 22), 0u);
  EXPECT_EQ(peek16(kEnv1 + 2), 0u);
  EXPECT_EQ(peek16(kEnv1 + 22), 256u);
  EXPECT_EQ(peek16(kEnv1 + 30), 256u);
  EXPECT_EQ(bytes(kEnv1 + 42, 3), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(calls_of("func_8007FF80").size(), 4u) << "the critical section is left once per run";
}

TEST_F(ExceptionScreenTest, SelectPagesThroughTheDumpsAndTriangleSwitchesTheArea) {
  // Fills 128 bytes, one full dump page. It stops below 0x80000108, whose pointer the register
  // page still needs when the fourth SELECT brings it back.
  for (uint32_t i = 0; i < 16 * 8; ++i) poke8(0x80000000 + i, i);
  // Scratchpad row 2 (row 1 holds the buffer byte and the frame pointers).
  for (uint32_t i = 0; i < 8; ++i) poke8(0x1F800008 + i, 0x80 + i);
  // Passes: SELECT, SELECT, SELECT, SELECT (page 0 again), SELECT + triangle.
  std::vector<std::vector<printed>> pages = run(5, {0x0001, 0x0001, 0x0001, 0x0001, 0x1001});
  ASSERT_EQ(pages.size(), 5u);
  // One title line and 16 rows of 8 bytes; the last row is at y 8 * (5 + 15) = 160.
  ASSERT_EQ(pages[0].size(), 17u);
  // Values are little-endian and printed without leading zeros: bytes 0, 1, 2, 3 form 0x03020100
  // and show as 3020100.
  EXPECT_EQ(pages[0][1], (printed{16, 40, 0, "80000000:3020100 7060504"})) << "page 1: words";
  EXPECT_EQ(pages[0][16].y, 160u);
  EXPECT_EQ(pages[1][1], (printed{16, 40, 0, "80000000:100 302 504 706"})) << "page 2: halfwords";
  EXPECT_EQ(pages[2][1], (printed{16, 40, 0, "80000000:01234567"})) << "page 3: bytes";
  EXPECT_EQ(pages[2][2], (printed{16, 48, 0, "80000008:89ABCDEF"}));
  // The sum is title, break line, exception address, 37 labels, 32 registers and 5 special values.
  EXPECT_EQ(pages[3].size(), 1u + 1 + 1 + 37 + 32 + 5) << "four SELECTs: the register page";
  EXPECT_EQ(pages[4][2], (printed{16, 48, 0, "1F800008:83828180 87868584"})) << "scratchpad";
}

TEST_F(ExceptionScreenTest, DumpKindsPrintFiveSevenOrElevenWordsAndKindThreeNothing) {
  // Falling bytes from 0xF0 downward all have two digits, so no leading zero is dropped and byte
  // order is plain to see: F0 EF EE ED reads as the word EDEEEFF0.
  for (uint32_t i = 0; i < 16 * 8; ++i) poke8(0x80010100 + i, 0xF0 - i);
  const char* firsts[] = {"80010100:EDEEEFF0 E9EAEBEC", "80010100:EFF0 EDEE EBEC E9EA",
                          "80010100:F0EFEEEDECEBEAE9"};
  for (uint32_t kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    poke32(kFontWrite, kFontQueue);
    // A nonzero start value shows that the call clears this byte, even for the kind that prints
    // nothing.
    poke8(0x800987D4, 3);
    call(kMemDumpAt, 0x80010100, kind);
    EXPECT_EQ(peek8(0x800987D4), 0u);
    std::vector<printed> q = queue();
    if (kind == 3) {
      EXPECT_TRUE(q.empty());
      continue;
    }
    // Called directly, the dump queues its 16 rows without the title line that the screen adds.
    ASSERT_EQ(q.size(), 16u);
    EXPECT_EQ(q[0], (printed{16, 40, 0, firsts[kind]}));
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(q[i].y, 8 * (5 + i));
      char head[16];
      snprintf(head, sizeof head, "%X:", 0x80010100 + 8 * i);
      EXPECT_EQ(q[i].text.rfind(head, 0), 0u) << q[i].text;
    }
  }
}

TEST_F(ExceptionScreenTest, ViewedAddressMoves) {
  struct row {
    const char* name;
    uint32_t before, held, after;
  };
  // With several step buttons held, the largest step wins: 0xE010 moves by 32768. A page is 128
  // bytes, so the last starts are 0x801FFF80 in main memory and 0x1F800380 in the scratchpad. A
  // move past either end is dropped, not clamped. Up is applied and checked before down: from
  // 0x80000000 with both held, up is undone and down still gives 0x80000008.
  const row rows[] = {
      {"down by 8", 0x80000000, 0x0040, 0x80000008},
      {"up from the start is undone", 0x80000000, 0x0010, 0x80000000},
      {"square steps 128", 0x80001000, 0x8040, 0x80001080},
      {"cross steps 2048", 0x80001000, 0xC010, 0x80000800},
      {"circle steps 32768", 0x80010000, 0xE010, 0x80008000},
      {"up by circle from the start is undone", 0x80000000, 0x2010, 0x80000000},
      {"down from the last start is undone", 0x801FFF80, 0x0040, 0x801FFF80},
      {"down to the last start", 0x801FFF78, 0x0040, 0x801FFF80},
      {"up and down cancel", 0x80001000, 0x0050, 0x80001000},
      {"up undone alone, down kept", 0x80000000, 0x0050, 0x80000008},
      {"scratchpad down", 0x1F800000, 0x0040, 0x1F800008},
      {"scratchpad past its end", 0x1F800380, 0x0040, 0x1F800380},
      {"scratchpad below its start", 0x1F800000, 0x0010, 0x1F800000},
      {"scratchpad by 2048 is undone", 0x1F800100, 0x4040, 0x1F800100},
      {"nothing held", 0x80001234, 0x0000, 0x80001234},
  };
  const uint32_t p = 0x80100000;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(p, r.before);
    // The move reads the held state at +0x26, not the raw buttons at +2 that run() sets.
    poke16(kPad2 + 0x26, r.held);
    call(kAddrAdjustAt, p);
    EXPECT_EQ(peek32(p), r.after);
  }
}

TEST_F(ExceptionScreenTest, TheDebugSwitch) {
  struct row {
    uint32_t pad1, pad2, after;
  };
  // The switch needs all four bits of 0x0F00 on pad 1 and 0x2000 on pad 2. Further buttons do no
  // harm, as the 0xFFFF row shows, but one missing bit leaves the word alone.
  const row rows[] = {
      {0x0F00, 0x2000, 0x01}, {0x0F00, 0x0000, 0x00}, {0x0E00, 0x2000, 0x00},
      {0x0700, 0x2000, 0x00}, {0xFFFF, 0xFFFF, 0x01}, {0x0F00, 0x4000, 0x00},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.pad1 << " " << r.pad2);
    // The upper three bytes carry a pattern, so a write that replaced the whole word would be
    // noticed.
    put_words(0x80097864, {0xABCDEF00});
    poke16(kPad1 + 0x26, r.pad1);
    poke16(kPad2 + 0x26, r.pad2);
    call(kDebugToggleAt);
    EXPECT_EQ(peek32(0x80097864), 0xABCDEF00u | r.after);
    // The pads are unchanged between the two calls, so the switch goes by held buttons: holding
    // the combination flips bit 0 on every call.
    call(kDebugToggleAt);
    EXPECT_EQ(peek32(0x80097864), 0xABCDEF00u) << "flips again in the next frame";
  }
}

}  // namespace

}  // namespace exception_screen_test
