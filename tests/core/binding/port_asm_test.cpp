/*
 * Puts short blocks of assembly text into guest memory, runs them through the pseudo-import
 * kapu::port_asm_run, and checks what they leave in guest memory, the operand words and the GTE
 * registers. A site record links the pieces: its first word points to the text, its second to a
 * key naming the place in failure messages, or is zero. The fixture writes such records and starts
 * the run, while its parse helper calls port_asm on a private node to look at the parsed
 * operations. A site keeps its first parsed list, so a test that runs a second text gives it
 * another site address. The death tests at the end match the messages for malformed text, break
 * and bad addresses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/core/console/gte.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/core/binding/runtime_fixture.h"

namespace port_asm_test {

using namespace runtime_test;

namespace {

constexpr uint32_t kSite = 0x80431C00;      // a site record: text address, key address
constexpr uint32_t kText = 0x80432000;
constexpr uint32_t kKey = 0x80431000;
// Room for one text with its NUL. A longer text would lose its tail to the text of the next run.
// From kText up to kOperands there is space for 0x12000 / 0x100 = 288 texts in one test.
constexpr uint32_t kTextSlot = 0x100;
constexpr uint32_t kOperands = 0x80444000;  // the caller's operand words
constexpr uint32_t kData = 0x80012000;      // memory the blocks read and write

// GTE register numbers used below.
constexpr uint32_t kVXY0 = 0, kVZ0 = 1, kIR0 = 8, kSXY0 = 12, kSXY1 = 13, kSXY2 = 14, kSZ1 = 17,
                   kSZ2 = 18, kSZ3 = 19, kOTZ = 7, kMAC1 = 25, kMAC2 = 26, kMAC3 = 27;
// Control registers are numbered apart from the data registers above, so the same number can name
// two things: 7 is kOTZ for gte_write_data and kTRZ for gte_write_control.
constexpr uint32_t kRT11RT12 = 0, kRT22RT23 = 2, kRT33 = 4, kTRX = 5, kTRY = 6, kTRZ = 7,
                   kOFX = 24, kOFY = 25, kH = 26, kZSF3 = 29;

class AsmTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The engine's registers are reached without a module instance, so they are reset here to keep
    // one test's values out of the next.
    gte_reset();
  }

  // Runs a block once through the pseudo-import, at its own site.
  void run(const std::string& text, uint32_t site = kSite, const char* key = "obj.c:12") {
    // A fresh slot per run leaves earlier texts in place: the second run of a test writes at
    // 0x80432100.
    uint32_t t = kText + kTextSlot * texts_++;
    put_text(t, text);
    put_u32(site, t);
    // With no key the record holds address zero, and failure messages then show "?" as the place.
    put_u32(site + 4, key ? kKey : 0);
    if (key) put_text(kKey, key);
    kapu::port_asm_run(m(), site, kOperands);
  }
  // Operand n is the word that %n names in a text, so %3 is the word at 0x8044400C.
  void operand(int n, uint32_t v) { put_u32(kOperands + 4 * uint32_t(n), v); }
  uint32_t operand(int n) { return get_u32(kOperands + 4 * uint32_t(n)); }

  // Parses a text on its own node (the text may live outside guest memory).
  std::vector<asm_op> parse(const char* text) {
    asm_site_node node = {};
    node.text = text;
    // A count of -1 marks the text as not parsed yet; port_asm then fills in ops and count.
    node.count = -1;
    // This call runs the block as well as parsing it. A text that loads or stores through %n
    // therefore needs a valid address in that operand word first, and a break would end the
    // process.
    port_asm(&node, host(kOperands));
    // The node owns its list, so the operations are copied out before the list is freed.
    std::vector<asm_op> ops(node.ops, node.ops + node.count);
    free(node.ops);
    return ops;
  }

  uint32_t texts_ = 0;

  // 0x1000 is 1.0 in the engine's 4.12 fixed point. The first two words each hold two matrix
  // elements, with the diagonal one in the low half. The words for the remaining elements are not
  // written, so they must still be zero from the reset in SetUp.
  void identity_rotation() {
    gte_write_control(kRT11RT12, 0x1000);
    gte_write_control(kRT22RT23, 0x1000);
    gte_write_control(kRT33, 0x1000);
  }
};

// Compares raw bytes, so fields that an operation does not use must be equal too.
bool same_ops(const std::vector<asm_op>& a, const std::vector<asm_op>& b) {
  return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(asm_op)) == 0;
}

// ---- sample blocks ---------------------------------------------------------------

TEST_F(AsmTest, LoadsAVectorIntoTheEngine) {
  operand(0, kData);
  put_u32(kData, 0x00320064);      // x 100, y 50
  put_u32(kData + 4, 0x0000FFF0);  // z -16
  run("lwc2 $0, 0(%0); lwc2 $1, 4(%0)");
  EXPECT_EQ(gte_read_data(kVXY0), 0x00320064u);
  // The register holds a signed 16-bit value and reads back sign-extended: 0xFFF0 becomes
  // 0xFFFFFFF0.
  EXPECT_EQ(gte_read_data(kVZ0), 0xFFFFFFF0u);
}

TEST_F(AsmTest, StoresAnEngineRegisterAtTheAddressInAnOperand) {
  gte_write_data(kMAC1, 0x12345678);
  operand(0, kData + 8);
  run("swc2 $25, %0");
  EXPECT_EQ(get_u32(kData + 8), 0x12345678u);
  EXPECT_EQ(operand(0), kData + 8) << "the operand word itself is the address";
}

TEST_F(AsmTest, ScratchRegistersCarryAValueThroughShiftAndStore) {
  gte_write_data(kSZ3, 1000);
  operand(0, kData);
  // Filled with ones so that the expected 1000 >> 2 = 250 also proves that sw replaced the whole
  // word.
  put_u32(kData, 0xFFFFFFFF);
  run("mfc2 $12, $19; nop; sra $12, $12, 2; sw $12, 0(%0)");
  EXPECT_EQ(get_u32(kData), 250u);
}

TEST_F(AsmTest, MoveToEngineTakesTheOperandWordNotMemory) {
  operand(0, 0x123);
  // A bare %0 is a value here, but swc2 takes the same form as an address.
  run("mtc2 %0, $8");
  EXPECT_EQ(gte_read_data(kIR0), 0x123u);
}

TEST_F(AsmTest, MvmvaMultipliesV0ByTheRotationPlusTranslation) {
  identity_rotation();
  gte_write_control(kTRX, 1);
  gte_write_control(kTRY, 2);
  gte_write_control(kTRZ, 3);
  gte_write_data(kVXY0, (20u << 16) | 10u);
  gte_write_data(kVZ0, 30);
  // The first argument selects the 12-bit shift that removes the fixed-point scale, so MAC1 is (1
  // * 0x1000 + 0x1000 * 10) >> 12 = 11.
  run("nop; nop; mvmva 1, 0, 0, 0, 0");
  EXPECT_EQ(gte_read_data(kMAC1), 11u);
  EXPECT_EQ(gte_read_data(kMAC2), 22u);
  EXPECT_EQ(gte_read_data(kMAC3), 33u);
}

TEST_F(AsmTest, RtpsProjectsAVectorLoadedFromMemory) {
  identity_rotation();
  // The vector's z is 0, so its depth is the translation, 1000. With H also 1000 the projection
  // factor is 1, and x and y reach the screen unchanged as 100 and 50.
  gte_write_control(kTRZ, 1000);
  gte_write_control(kH, 1000);
  gte_write_control(kOFX, 0);
  gte_write_control(kOFY, 0);
  operand(0, kData);
  put_u32(kData, (50u << 16) | 100u);
  put_u32(kData + 4, 0);
  run("lwc2 $0, 0(%0); lwc2 $1, 4(%0); nop; nop; rtps; swc2 $14, 8(%0); swc2 $19, 12(%0)");
  EXPECT_EQ(get_u32(kData + 8), (50u << 16) | 100u) << "SX2 100, SY2 50";
  EXPECT_EQ(get_u32(kData + 12), 1000u) << "SZ3";
}

TEST_F(AsmTest, NclipAndAvsz3ReadTheScreenAndDepthFifos) {
  operand(0, 0);                  // (0, 0)
  operand(1, 10);                 // (10, 0)
  operand(2, 10u << 16);          // (0, 10)
  // nclip gives the signed cross product of the three points: 10 * 10 - 0 * 0 = 100. Exchanging
  // the last two points flips the sign.
  run("mtc2 %0, $12; mtc2 %1, $13; mtc2 %2, $14; nclip; mfc2 %3, $24");
  EXPECT_EQ(int32_t(operand(3)), 100);
  // Needs another site, since kSite would run its first parsed list again. The operand words still
  // hold the three points.
  run("mtc2 %0, $12; mtc2 %2, $13; mtc2 %1, $14; nclip; mfc2 %3, $24", kSite + 0x100);
  EXPECT_EQ(int32_t(operand(3)), -100) << "the other winding";

  gte_write_control(kZSF3, 341);
  for (uint32_t r : {kSZ1, kSZ2, kSZ3}) gte_write_data(r, 0x1000);
  // 341 * (3 * 0x1000) >> 12 = 1023, which is 0x3FF.
  run("avsz3; mfc2 %0, $7", kSite + 0x200);
  EXPECT_EQ(operand(0), 0x3FFu);
}

TEST_F(AsmTest, ControlRegisterMovesBothWays) {
  operand(0, 1000);
  // H is read back into an operand and into a scratch register; addu then mixes both kinds of
  // source, giving 1000 + 1000.
  run("ctc2 %0, $26; cfc2 %1, $26; cfc2 $3, $26; addu %2, $3, %1");
  EXPECT_EQ(operand(1), 1000u);
  EXPECT_EQ(operand(2), 2000u);
  EXPECT_EQ(gte_read_control(kH), 1000u);
}

// ---- register and memory operations ------------------------------------------------

TEST_F(AsmTest, LoadsExtendAndStoresTruncate) {
  struct load_case {
    const char* text;
    uint32_t expect;
  };
  // Memory is little-endian, so the bytes from kData up are F1, F0, 81, 80. Offset 2 yields the
  // half 0x8081 and offset 3 the byte 0x80. The last case reaches the same byte from kData + 4
  // with a negative offset.
  const load_case loads[] = {
      {"lw %1, 0(%0)", 0x8081F0F1}, {"lh %1, 2(%0)", 0xFFFF8081}, {"lhu %1, 2(%0)", 0x8081},
      {"lb %1, 3(%0)", 0xFFFFFF80}, {"lbu %1, 3(%0)", 0x80},      {"lb %1, -1(%2)", 0xFFFFFF80},
  };
  // Steps on through both loops, so no two texts share a site; a record takes 8 of the 16 bytes.
  uint32_t site = kSite;
  for (const load_case& c : loads) {
    operand(0, kData);
    operand(2, kData + 4);
    put_u32(kData, 0x8081F0F1);
    run(c.text, site += 0x10);
    EXPECT_EQ(operand(1), c.expect) << c.text;
  }
  struct store_case {
    const char* text;
    uint32_t expect;
  };
  // The 0xAA fill shows which bytes a store leaves alone: sb at offset 2 changes bits 16 to 23 and
  // nothing else.
  const store_case stores[] = {
      {"sw %1, 0(%0)", 0x11223344}, {"sh %1, 0(%0)", 0xAAAA3344}, {"sb %1, 0(%0)", 0xAAAAAA44},
      {"sb %1, 2(%0)", 0xAA44AAAA},
  };
  for (const store_case& c : stores) {
    operand(0, kData);
    operand(1, 0x11223344);
    put_u32(kData, 0xAAAAAAAA);
    run(c.text, site += 0x10);
    EXPECT_EQ(get_u32(kData), c.expect) << c.text;
  }
}

TEST_F(AsmTest, ArithmeticAndShiftsOnRegistersAndOperands) {
  struct op_case {
    const char* text;
    uint32_t expect;
  };
  // Shift counts use their low five bits, so 33 shifts by 1. Additions wrap without a trap, and $0
  // reads as zero, which makes the subu case a negation; 0x80000000 is its own negative.
  const op_case cases[] = {
      {"sra %1, %0, 4", 0xF8000000}, {"srl %1, %0, 4", 0x08000000}, {"sll %1, %0, 1", 0x00000000},
      {"sra %1, %0, 33", 0xC0000000}, {"addiu %1, %0, -1", 0x7FFFFFFF},
      {"move $5, %0; subu %1, $0, $5", 0x80000000}, {"addiu $1, $1, 5; addu %1, $1, $1", 10},
  };
  uint32_t site = kSite;
  for (const op_case& c : cases) {
    operand(0, 0x80000000);
    run(c.text, site += 0x10);
    EXPECT_EQ(operand(1), c.expect) << c.text;
  }
}

TEST_F(AsmTest, ScratchRegistersStartAtZeroOnEveryRun) {
  run("addiu $1, $1, 5; move %0, $1");
  EXPECT_EQ(operand(0), 5u);
  // Runs the same site directly, without placing a new text. A $1 kept from the first run would
  // give 10.
  kapu::port_asm_run(m(), kSite, kOperands);
  EXPECT_EQ(operand(0), 5u);
}

// ---- parsing -----------------------------------------------------------------------

TEST_F(AsmTest, StatementsParseIntoTheirOperations) {
  // The block runs during parse, and -8(%2) then reads at kData.
  operand(2, kData + 8);
  std::vector<asm_op> ops =
      parse("lw $1, -8(%2); addu $3, $4, %5; nclip; rtps; mvmva 0, 1, 3, 3, 1; sra $2, $3, 0x1F");
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[0].op, kAsmLw);
  EXPECT_EQ(ops[0].first, 1);
  // Scratch registers and operands share one field: values from kAsmOperandBase up name an
  // operand, lower ones a register.
  EXPECT_EQ(ops[0].base, kAsmOperandBase + 2);
  EXPECT_EQ(ops[0].imm, -8);
  EXPECT_EQ(ops[1].op, kAsmAddu);
  EXPECT_EQ(ops[1].base, 4);
  EXPECT_EQ(ops[1].third, kAsmOperandBase + 5);
  EXPECT_EQ(ops[2].op, kAsmNclip);
  EXPECT_EQ(ops[2].p[0], 0) << "nclip has p1 = 0";
  EXPECT_EQ(ops[3].op, kAsmRtps);
  EXPECT_EQ(ops[3].p[0], 1);
  EXPECT_EQ(ops[3].p[4], 0);
  EXPECT_EQ(ops[4].op, kAsmMvmva);
  EXPECT_EQ(std::vector<int32_t>(ops[4].p, ops[4].p + 5), (std::vector<int32_t>{0, 1, 3, 3, 1}));
  EXPECT_EQ(ops[5].imm, 31);
  EXPECT_EQ(sizeof(asm_op), 40u);
  EXPECT_EQ(sizeof(asm_site_node), 48u);
}

TEST_F(AsmTest, EveryMnemonicHasItsNumber) {
  // break is left to the failure tests: running it ends the process.
  const char* texts[kAsmBreak] = {
      "nop",           "lw $1, 0(%0)",  "lh $1, 0(%0)",  "lhu $1, 0(%0)",  "lb $1, 0(%0)",
      "lbu $1, 0(%0)", "sw $1, 0(%0)",  "sh $1, 0(%0)",  "sb $1, 0(%0)",   "sra $1, $2, 3",
      "sll $1, $2, 3", "srl $1, $2, 3", "addu $1, $2, $3", "subu $1, $2, $3", "addiu $1, $2, 3",
      "move $1, $2",   "mtc2 $1, $2",   "mfc2 $1, $2",   "ctc2 $1, $10",   "cfc2 $1, $2",
      "lwc2 $1, 0(%0)", "swc2 $1, 0(%0)", "rtps",        "rtpt",           "nclip",
      "avsz3",         "avsz4",         "dpcs",          "mvmva 1, 0, 0, 0, 0",
  };
  operand(0, kData);
  // The index is the expected operation number, so the texts must stand in the order of those
  // numbers. A new operation numbered below kAsmBreak needs its text at the matching place.
  for (int i = 0; i < kAsmBreak; ++i) {
    std::vector<asm_op> ops = parse(texts[i]);
    ASSERT_EQ(ops.size(), 1u) << texts[i];
    EXPECT_EQ(ops[0].op, i) << texts[i];
  }
}

TEST_F(AsmTest, SpacesAndTabsAroundTokensDoNotChangeTheParse) {
  operand(0, kData);
  operand(2, kData);
  // The texts of a group must parse to the same list as its first one. They also fix that a
  // newline or plain space can part statements, that empty statements vanish, that 04 is 4 and
  // that a missing offset is 0.
  const std::vector<std::vector<const char*>> groups = {
      {"lw $1, 4(%0)", "lw\t$1 ,4 ( %0 )", "  lw $1,4(%0);", "lw $1, 0x4(%0)", "lw $1, 04(%0)"},
      {"mvmva 1, 0, 0, 0, 0", "mvmva 1,0,0,0,0", "mvmva\t1 , 0 ,0, 0 ,\t0"},
      {"swc2 $25, %0", "swc2 $25,%0", "swc2\t$25 , %0"},
      {"sra $12, $12, 2", "sra\t$12,$12,2", "sra $12 , $12 , 2"},
      {"nop; nop; rtps", "nop\nnop\n\nrtps", "nop nop rtps", ";nop;;nop; rtps;", "nop;nop;rtps\n"},
      {"lw $1, (%2)", "lw $1, 0(%2)", "lw $1,( %2 )"},
  };
  for (const auto& group : groups) {
    std::vector<asm_op> first = parse(group[0]);
    for (const char* text : group) EXPECT_TRUE(same_ops(first, parse(text))) << text;
  }
}

TEST_F(AsmTest, ASiteIsParsedOnceAndKeptApartFromOthersInItsBucket) {
  operand(0, kData);
  run("addiu %1, $0, 7");
  EXPECT_EQ(operand(1), 7u);
  // A site in the same bucket (address differing by 0x1000) has its own text.
  run("addiu %1, $0, 9", kSite + 0x1000);
  EXPECT_EQ(operand(1), 9u);
  // The first site's text changes in memory: its parsed list is used again.
  put_text(get_u32(kSite), "this is not assembly");
  // Cleared so that the 7 below can come only from the new run.
  operand(1, 0);
  // Called directly because run() would point the site at a new text.
  kapu::port_asm_run(m(), kSite, kOperands);
  EXPECT_EQ(operand(1), 7u);
  kapu::port_asm_run(m(), kSite + 0x1000, kOperands);
  EXPECT_EQ(operand(1), 9u);
}

// ---- failures ----------------------------------------------------------------------

using AsmDeathTest = AsmTest;

TEST_F(AsmDeathTest, MalformedTextsStopWithTheReasonAndThePlace) {
  struct bad {
    const char* text;
    const char* reason;
    const char* at;
  };
  // The third column is the rest of the text from where parsing stopped, after skipped spaces; it
  // is empty at the end of the text. Mnemonics are case-sensitive, and a register number out of
  // range is reported from its $ sign.
  const bad cases[] = {
      {"foo $1", "unsupported instruction", "foo $1"},
      {"nop; rtps; LW $1, 0(%0)", "unsupported instruction", "LW $1, 0(%0)"},
      {"mvmvaextralongname 1", "unsupported instruction", "mvmvaextralongname 1"},
      {"lw 1, 0(%0)", "register expected", "1, 0(%0)"},
      {"lw $40, 0(%0)", "register expected", "$40, 0(%0)"},
      {"lw $, 0(%0)", "number expected", ", 0(%0)"},
      {"lw $1 0(%0)", "',' expected", "0(%0)"},
      {"lw $1, x(%0)", "number expected", "x(%0)"},
      {"lw $1, 4 %0", "'(' expected", "%0"},
      {"lw $1, 4(%0", "')' expected", ""},
      {"sll $1, $2", "',' expected", ""},
      {"mvmva 1, 0, 0, 0", "',' expected", ""},
      {"break", "number expected", ""},
  };
  for (const bad& c : cases) {
    std::string line = std::string("port_asm: ") + c.reason + " at \"" + c.at + "\" in \"" +
                       c.text + "\" (obj.c:12)";
    // The statement runs in a child process, so a site parsed there leaves no trace here and the
    // cases can share kSite.
    EXPECT_DEATH(run(c.text), literal(line)) << c.text;
  }
  EXPECT_DEATH(run("foo", kSite, nullptr), literal("port_asm: unsupported instruction at \"foo\" in \"foo\" (?)"));
}

// A text or key that reaches the end of guest memory (or of the scratchpad)
// without its NUL: only the guest bytes are read and shown.
TEST_F(AsmDeathTest, TextsAndKeysEndAtTheEndOfGuestMemory) {
  struct row {
    const char* name;
    uint32_t text_at;  // where the text's bytes go
    const char* text;  // written without a NUL when it reaches the end
    uint32_t key_at;
    const char* key;
    const char* message;
  };
  // The lengths are chosen to touch the end exactly: the 8 characters of "nop; nop" from
  // 0x80E1FFF8 stop at 0x80E20000, and "rtps" from 0x1F8003FC stops at 0x1F800400. A text cut off
  // this way is an error, while a key is simply shown as far as it goes.
  const row rows[] = {
      {"text up to the end of memory", 0x80E1FFF8, "nop; nop", kKey, "obj.c:12",
       "port_asm: text runs past the end of guest memory at \"\" in \"nop; nop\" (obj.c:12)"},
      {"text up to the end of the scratchpad", 0x1F8003FC, "rtps", kKey, "obj.c:12",
       "port_asm: text runs past the end of guest memory at \"\" in \"rtps\" (obj.c:12)"},
      {"key up to the end of memory", kText, "break 3", 0x80E1FFF8, "obj.c:99",
       "port_asm: break 0x3 reached (obj.c:99)"},
      {"both up to the end", 0x80E1FFFC, "dpcs", 0x1F8003F8, "short.c:",
       "port_asm: text runs past the end of guest memory at \"\" in \"dpcs\" (short.c:)"},
  };
  for (const row& r : rows) {
    auto run_unterminated = [&] {
      // The bytes just past each end are not NUL, where a reader that does
      // not stop would go on.
      put_text(0x1F800400, "SCRATCH-BEYOND");
      for (uint32_t i = 0; r.text[i]; ++i) port::store_u8(m(), r.text_at + i, r.text[i]);
      // No NUL is stored after the key. For a key at kKey the next byte must already be zero, or
      // the message would run on.
      for (uint32_t i = 0; r.key[i]; ++i) port::store_u8(m(), r.key_at + i, r.key[i]);
      // The one text that lies inside memory does need its NUL, or its row would not get as far as
      // the break.
      if (r.text_at == kText) port::store_u8(m(), kText + uint32_t(strlen(r.text)), 0);
      put_u32(kSite, r.text_at);
      put_u32(kSite + 4, r.key_at);
      kapu::port_asm_run(m(), kSite, kOperands);
    };
    // The anchors make the message the whole error output, so a single byte read past the end
    // fails the match.
    EXPECT_DEATH(run_unterminated(), "^" + literal(r.message) + "\n$") << r.name;
  }
}

TEST_F(AsmDeathTest, BreakAndBadAddressesEndTheProcess) {
  EXPECT_DEATH(run("nop; break 0x1C"), literal("port_asm: break 0x1C reached (obj.c:12)"));
  EXPECT_DEATH(run("break 7", kSite, nullptr), literal("port_asm: break 0x7 reached (?)"));
  EXPECT_DEATH(
      {
        operand(0, 0x80E20000);
        run("lw $1, 0(%0)");
      },
      literal("boot64_check: MIPS address 0x80E20000 outside guest memory"));
  // The address itself is inside memory, but a four-byte store from it would reach 0x80E20001, so
  // the check has to count the width of the access.
  EXPECT_DEATH(
      {
        operand(0, 0x80E1FFFE);
        run("sw $1, 0(%0)");
      },
      literal("boot64_check: MIPS address 0x80E1FFFE outside guest memory"));
  // A block that names an operand word of a call site without operands.
  EXPECT_DEATH(
      {
        put_text(kText, "mtc2 %0, $8");
        put_u32(kSite, kText);
        put_u32(kSite + 4, 0);
        kapu::port_asm_run(m(), kSite, 0);
      },
      literal("port_asm: operand 0 outside guest memory (?)"));
}

}  // namespace

}  // namespace port_asm_test
