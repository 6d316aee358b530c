// The interpreter on small routines: the integer instruction set with its
// delay slots, memory and register accesses, coprocessors, the run's set-up,
// nesting, and the ways out of interpreted code (BIOS, compiled code, native
// tables).
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/console/draw_env.h"
#include "port/core/console/vblank.h"
#include "tests/core/console/mips_fixture.h"

namespace mips_cpu_test {

using namespace mips_asm;
using namespace mips_test;

namespace {

// Also used by the division cases, whose bodies leave out the moves from LO and HI.
struct alu_case {
  const char* name;
  std::vector<uint32_t> body;  // computes v0 (and v1) from a0, a1
  uint32_t a0, a1;
  uint32_t v0, v1;
};

// The 64-bit result of a run carries v0 in its low half and v1 in its high half.
class MipsCpu : public MipsTest {
 protected:
  // Places body + "jr ra; nop" at the routine address and runs it.
  uint64_t run_body(const std::vector<uint32_t>& body, std::initializer_list<uint32_t> args) {
    code c(kRoutine);
    c << body << jr(ra) << nop;
    return run(c.place(), args);
  }
};

TEST_F(MipsCpu, IntegerInstructions) {
  // Cases that set only v0 expect v1 to be 0, its value at the start of a run. Immediates are
  // widened before the operation: sltiu with -1 compares against 0xFFFFFFFF, so 5 gives 1 and
  // 0xFFFFFFFF gives 0. Shift counts use five bits: 36 & 31 = 4, and 1 << 4 = 16.
  const alu_case cases[] = {
      {"addu wraps", {addu(v0, a0, a1)}, 0x7FFFFFFF, 1, 0x80000000, 0},
      {"add wraps without a trap", {add(v0, a0, a1)}, 0x7FFFFFFF, 1, 0x80000000, 0},
      {"subu", {subu(v0, a0, a1)}, 0, 1, 0xFFFFFFFF, 0},
      {"sub wraps without a trap", {sub(v0, a0, a1)}, 0x80000000, 1, 0x7FFFFFFF, 0},
      {"and", {and_(v0, a0, a1)}, 0xF0F0F0F0, 0xFF00FF00, 0xF000F000, 0},
      {"or", {or_(v0, a0, a1)}, 0xF0F0F0F0, 0xFF00FF00, 0xFFF0FFF0, 0},
      {"xor", {xor_(v0, a0, a1)}, 0xF0F0F0F0, 0xFF00FF00, 0x0FF00FF0, 0},
      {"nor", {nor(v0, a0, a1)}, 0xF0F0F0F0, 0xFF00FF00, 0x000F000F, 0},
      {"slt is signed", {slt(v0, a0, a1)}, 0xFFFFFFFF, 1, 1, 0},
      {"sltu is unsigned", {sltu(v0, a0, a1)}, 0xFFFFFFFF, 1, 0, 0},
      {"slt of equal operands", {slt(v0, a0, a1)}, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0},
      {"sltu of equal operands", {sltu(v0, a0, a1)}, 0x80000000, 0x80000000, 0, 0},
      {"addiu sign-extends", {addiu(v0, a0, -1)}, 5, 0, 4, 0},
      {"addi wraps without a trap", {addi(v0, a0, 1)}, 0x7FFFFFFF, 0, 0x80000000, 0},
      {"slti is signed", {slti(v0, a0, -4)}, uint32_t(-5), 0, 1, 0},
      {"sltiu compares the extended immediate unsigned", {sltiu(v0, a0, -1)}, 5, 0, 1, 0},
      {"sltiu at the top", {sltiu(v0, a0, -1)}, 0xFFFFFFFF, 0, 0, 0},
      {"andi zero-extends", {andi(v0, a0, 0x8000)}, 0xFFFFFFFF, 0, 0x8000, 0},
      {"ori zero-extends", {ori(v0, a0, 0x8765)}, 0x12340000, 0, 0x12348765, 0},
      {"xori zero-extends", {xori(v0, a0, 0xFFFF)}, 0xFFFF0000, 0, 0xFFFFFFFF, 0},
      {"lui", {lui(v0, 0x8001)}, 0, 0, 0x80010000, 0},
      {"sll", {sll(v0, a0, 4)}, 0x8000000F, 0, 0xF0, 0},
      {"srl", {srl(v0, a0, 4)}, 0x80000000, 0, 0x08000000, 0},
      {"sra", {sra(v0, a0, 4)}, 0x80000000, 0, 0xF8000000, 0},
      {"sllv takes rs & 31", {sllv(v0, a0, a1)}, 1, 36, 16, 0},
      {"srlv takes rs & 31", {srlv(v0, a0, a1)}, 0x80000000, 33, 0x40000000, 0},
      {"srav takes rs & 31", {srav(v0, a0, a1)}, 0x80000000, 31, 0xFFFFFFFF, 0},
      {"mult", {mult(a0, a1), mflo(v0), mfhi(v1)}, uint32_t(-2), 3, 0xFFFFFFFA, 0xFFFFFFFF},
      {"multu", {multu(a0, a1), mflo(v0), mfhi(v1)}, 0xFFFFFFFF, 2, 0xFFFFFFFE, 1},
      {"mthi and mtlo", {mthi(a0), mtlo(a1), mfhi(v0), mflo(v1)}, 7, 9, 7, 9},
      {"writes to r0 are dropped", {addiu(zero, zero, 5), addu(v0, zero, zero)}, 0, 0, 0, 0},
      {"a loaded constant", li(v0, 0xDEADBEEF), 0, 0, 0xDEADBEEF, 0},
  };
  for (const alu_case& k : cases) {
    uint64_t r = run_body(k.body, {k.a0, k.a1});
    EXPECT_EQ(uint32_t(r), k.v0) << k.name;
    EXPECT_EQ(uint32_t(r >> 32), k.v1) << k.name;
  }
}

TEST_F(MipsCpu, DivisionGivesTheConsoleResults) {
  // LO holds the quotient and HI the remainder. Division by zero does not trap: HI keeps the
  // dividend, and LO becomes all ones, or 1 for a negative signed dividend. INT_MIN by -1 leaves
  // INT_MIN and 0; the same division in C++ would be undefined, so an interpreter has to treat it
  // apart.
  const alu_case cases[] = {
      {"div", {div(a0, a1)}, 7, 2, 3, 1},
      {"div truncates", {div(a0, a1)}, uint32_t(-7), 2, uint32_t(-3), uint32_t(-1)},
      {"div INT_MIN by -1", {div(a0, a1)}, 0x80000000, uint32_t(-1), 0x80000000, 0},
      {"div positive by 0", {div(a0, a1)}, 7, 0, 0xFFFFFFFF, 7},
      {"div zero by 0", {div(a0, a1)}, 0, 0, 0xFFFFFFFF, 0},
      {"div negative by 0", {div(a0, a1)}, uint32_t(-7), 0, 1, uint32_t(-7)},
      {"divu", {divu(a0, a1)}, 0xFFFFFFF9, 2, 0x7FFFFFFC, 1},
      {"divu by 0", {divu(a0, a1)}, 7, 0, 0xFFFFFFFF, 7},
      {"divu of the top bit by 0", {divu(a0, a1)}, 0x80000000, 0, 0xFFFFFFFF, 0x80000000},
  };
  for (const alu_case& k : cases) {
    std::vector<uint32_t> body = k.body;
    // LO is moved to v0 and HI to v1 so that both halves of the answer come back from one run.
    body.push_back(mflo(v0));
    body.push_back(mfhi(v1));
    uint64_t r = run_body(body, {k.a0, k.a1});
    EXPECT_EQ(uint32_t(r), k.v0) << k.name << " (LO)";
    EXPECT_EQ(uint32_t(r >> 32), k.v1) << k.name << " (HI)";
  }
}

// Branch at 0 to 3: the delay slot adds 1, the fall-through path adds 0x10.
TEST_F(MipsCpu, BranchesRunTheirDelaySlotOnce) {
  struct branch_case {
    const char* name;
    uint32_t branch;
    uint32_t a0, a1;
    bool taken;
  };
  // Offsets count words from the delay slot: with 2, the branch at +0 goes to +4 + 8 = +12, the
  // "jr ra" that run_body appends. A taken branch skips only the word at +8.
  const branch_case cases[] = {
      {"beq equal", beq(a0, a1, 2), 5, 5, true},
      {"beq unequal", beq(a0, a1, 2), 5, 6, false},
      {"bne unequal", bne(a0, a1, 2), 5, 6, true},
      {"bne equal", bne(a0, a1, 2), 5, 5, false},
      {"blez zero", blez(a0, 2), 0, 0, true},
      {"blez negative", blez(a0, 2), uint32_t(-1), 0, true},
      {"blez positive", blez(a0, 2), 1, 0, false},
      {"bgtz positive", bgtz(a0, 2), 1, 0, true},
      {"bgtz zero", bgtz(a0, 2), 0, 0, false},
      {"bltz negative", bltz(a0, 2), 0x80000000, 0, true},
      {"bltz zero", bltz(a0, 2), 0, 0, false},
      {"bgez zero", bgez(a0, 2), 0, 0, true},
      {"bgez negative", bgez(a0, 2), uint32_t(-1), 0, false},
  };
  for (const branch_case& k : cases) {
    // v0 starts at 0, so a taken branch gives 1 and an untaken one 0x11. A delay slot run twice or
    // not at all would change the last digit.
    uint64_t r =
        run_body({k.branch, addiu(v0, v0, 1), addiu(v0, v0, 0x10)}, {k.a0, k.a1});
    EXPECT_EQ(uint32_t(r), k.taken ? 1u : 0x11u) << k.name;
  }
}

TEST_F(MipsCpu, BranchAndLinkSetsRaTakenOrNot) {
  struct link_case {
    const char* name;
    uint32_t branch;
    uint32_t a0;
    bool taken;
  };
  const link_case cases[] = {
      {"bltzal taken", bltzal(a0, 2), uint32_t(-1), true},
      {"bltzal not taken", bltzal(a0, 2), 0, false},
      {"bgezal taken", bgezal(a0, 2), 0, true},
      {"bgezal not taken", bgezal(a0, 2), uint32_t(-1), false},
  };
  for (const link_case& k : cases) {
    code c(kRoutine);
    // The branch under test overwrites ra, so the way out of the routine is kept in s0.
    c << move(s0, ra);
    uint32_t at_branch = c.here();
    c << k.branch << addiu(v0, v0, 1) << addiu(v0, v0, 0x10)  // branch target: next line
      << move(v1, ra) << jr(s0) << nop;
    uint64_t r = run(c.place(), {k.a0});
    EXPECT_EQ(uint32_t(r), k.taken ? 1u : 0x11u) << k.name;
    // The link is the address after the delay slot, and it is written even when the branch is not
    // taken.
    EXPECT_EQ(uint32_t(r >> 32), at_branch + 8) << k.name;
  }
}

// Each path adds a distinct bit, so every instruction is seen to run exactly
// once: the call's delay slot (1), the callee (0x10), the return's delay slot
// (0x1000) and the code after the call (0x100).
TEST_F(MipsCpu, JumpsAndCallsRunTheirDelaySlots) {
  // The caller takes at most nine words, 36 bytes, so it ends before the callee placed 64 bytes
  // above it.
  const uint32_t callee = kRoutine + 0x40;
  struct jump_case {
    const char* name;
    std::vector<uint32_t> call;  // ends with the jump; its delay slot follows
    uint32_t expected;
  };
  // In the last case ra is set to the routine's own return address and j leaves it alone. The
  // callee then returns straight out of the run, the code that adds 0x100 is skipped, and the sum
  // is 1 + 0x10 + 0x1000.
  const jump_case cases[] = {
      {"jal", {jal(callee)}, 0x1111},
      {"jalr into ra", {li(t0, callee)[0], li(t0, callee)[1], jalr(ra, t0)}, 0x1111},
      {"j does not link", {move(ra, s0), j(callee)}, 0x1011},
  };
  for (const jump_case& k : cases) {
    code c(kRoutine);
    c << move(s0, ra) << k.call << addiu(v0, v0, 1) << addiu(v0, v0, 0x100) << jr(s0) << nop;
    c.place();
    code sub(callee);
    sub << addiu(v0, v0, 0x10) << jr(ra) << addiu(v0, v0, 0x1000);
    sub.place();
    EXPECT_EQ(uint32_t(run(kRoutine)), k.expected) << k.name;
  }
}

TEST_F(MipsCpu, JalrLinksIntoAnyRegister) {
  code c(kRoutine);
  c << li(t0, kRoutine + 0x40);
  uint32_t at_jump = c.here();
  // The return address goes to s1 and ra still leads out of the run, so the callee's "jr ra" ends
  // it. The callee hands s1 back in v0 for the check.
  c << jalr(s1, t0) << nop << jr(ra) << nop;  // not reached: the callee returns through ra
  c.place();
  code sub(kRoutine + 0x40);
  sub << move(v0, s1) << jr(ra) << nop;
  sub.place();
  EXPECT_EQ(uint32_t(run(kRoutine)), at_jump + 8);
}

TEST_F(MipsCpu, LoadsExtendAndAccessTheBytesGiven) {
  // The bytes at +4 and +6 have their top bit set, which makes sign and zero extension differ.
  // Guest memory is little-endian: the halfword at +5 is made of 0x01 and 0x80 and reads as
  // 0x8001. It is also unaligned, and the load takes it without a trap.
  const uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0x80, 0x01, 0x80, 0x77};
  memcpy(guest_ptr(kData), bytes, sizeof bytes);
  struct load_case {
    const char* name;
    uint32_t load;  // v0 from a0
    uint32_t address;
    uint32_t expected;
  };
  const load_case cases[] = {
      {"lb sign-extends", lb(v0, 0, a0), kData + 4, 0xFFFFFF80},
      {"lbu zero-extends", lbu(v0, 0, a0), kData + 4, 0x80},
      {"lbu with an offset", lbu(v0, 3, a0), kData + 3, 0x80},
      {"lh sign-extends", lh(v0, 0, a0), kData + 5, 0xFFFF8001},
      {"lhu zero-extends", lhu(v0, 0, a0), kData + 5, 0x8001},
      {"lw", lw(v0, 0, a0), kData, 0x44332211},
      {"unaligned lw uses the bytes at the address", lw(v0, 0, a0), kData + 1, 0x80443322},
      {"negative offset", lw(v0, -4, a0), kData + 4, 0x44332211},
      {"low mirror", lw(v0, 0, a0), kData & 0x00FFFFFF, 0x44332211},
      {"uncached mirror", lw(v0, 0, a0), (kData & 0x00FFFFFF) | 0xA0000000, 0x44332211},
  };
  for (const load_case& k : cases)
    EXPECT_EQ(uint32_t(run_body({k.load}, {k.address})), k.expected) << k.name;
}

TEST_F(MipsCpu, StoresWriteTheirWidthOnly) {
  struct store_case {
    const char* name;
    uint32_t store;  // a1 to a0
    uint32_t offset;
    uint32_t expected;  // the word at kData afterwards
  };
  // A store replaces just its own bytes of 0x44332211: sb at +1 writes 0xDD, giving 0x4433DD11,
  // and sh at +2 writes 0xCCDD into the upper half.
  const store_case cases[] = {
      {"sb", sb(a1, 0, a0), 1, 0x4433DD11},
      {"sh", sh(a1, 0, a0), 2, 0xCCDD2211},
      {"sw", sw(a1, 0, a0), 0, 0xAABBCCDD},
  };
  for (const store_case& k : cases) {
    set_word(kData, 0x44332211);
    run_body({k.store}, {kData + k.offset, 0xAABBCCDD});
    EXPECT_EQ(word(kData), k.expected) << k.name;
  }
}

TEST_F(MipsCpu, ScratchpadIsGuestMemory) {
  // The offset reaches 0x1F8003FC, the last word of the 1 KiB scratchpad.
  uint64_t r = run_body({sw(a1, 0x3FC, a0), lw(v0, 0x3FC, a0)}, {0x1F800000, 0x12345678});
  EXPECT_EQ(uint32_t(r), 0x12345678u);
  EXPECT_EQ(word(0x1F8003FC), 0x12345678u);
}

// The aligned word holds 0x44332211 and the register 0xAABBCCDD.
TEST_F(MipsCpu, UnalignedLoadsAndStoresAtAllAlignments) {
  struct unaligned_case {
    const char* name;
    uint32_t op;  // t0 with 0(a0)
    uint32_t offset;
    bool store;
    uint32_t expected;  // t0 after a load, the word after a store
  };
  // The left forms pair the register's top bytes with memory from the start of the word up to the
  // address; the right forms pair its low bytes with memory from the address to the word's end.
  // lwl +1 thus puts 0x2211 above the kept 0xCCDD, and lwr +1 puts 0x443322 below the kept 0xAA.
  const unaligned_case cases[] = {
      {"lwl +0", lwl(t0, 0, a0), 0, false, 0x11BBCCDD},
      {"lwl +1", lwl(t0, 0, a0), 1, false, 0x2211CCDD},
      {"lwl +2", lwl(t0, 0, a0), 2, false, 0x332211DD},
      {"lwl +3", lwl(t0, 0, a0), 3, false, 0x44332211},
      {"lwr +0", lwr(t0, 0, a0), 0, false, 0x44332211},
      {"lwr +1", lwr(t0, 0, a0), 1, false, 0xAA443322},
      {"lwr +2", lwr(t0, 0, a0), 2, false, 0xAABB4433},
      {"lwr +3", lwr(t0, 0, a0), 3, false, 0xAABBCC44},
      {"swl +0", swl(t0, 0, a0), 0, true, 0x443322AA},
      {"swl +1", swl(t0, 0, a0), 1, true, 0x4433AABB},
      {"swl +2", swl(t0, 0, a0), 2, true, 0x44AABBCC},
      {"swl +3", swl(t0, 0, a0), 3, true, 0xAABBCCDD},
      {"swr +0", swr(t0, 0, a0), 0, true, 0xAABBCCDD},
      {"swr +1", swr(t0, 0, a0), 1, true, 0xBBCCDD11},
      {"swr +2", swr(t0, 0, a0), 2, true, 0xCCDD2211},
      {"swr +3", swr(t0, 0, a0), 3, true, 0xDD332211},
  };
  for (const unaligned_case& k : cases) {
    set_word(kData, 0x44332211);
    // t0 is filled first because a partial load keeps some of its bytes, and the expected values
    // include them.
    std::vector<uint32_t> body = li(t0, 0xAABBCCDD);
    body.push_back(k.op);
    body.push_back(move(v0, t0));
    uint32_t r = uint32_t(run_body(body, {kData + k.offset}));
    EXPECT_EQ(k.store ? word(kData) : r, k.expected) << k.name;
  }

  // The usual pair reads an unaligned word.
  const uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  memcpy(guest_ptr(kData), bytes, sizeof bytes);
  // The address is kData + 1: lwr takes 0x22, 0x33 and 0x44 from the first word, and lwl with
  // offset 3 takes 0x55 from the next one into the top byte.
  EXPECT_EQ(uint32_t(run_body({lwr(v0, 0, a0), lwl(v0, 3, a0)}, {kData + 1})), 0x55443322u);
}

TEST_F(MipsCpu, Coprocessor0IsPlainStorage) {
  // rfe would shift the mode bits of register 12 on the console and clear bit 0 of this value;
  // here the word must come back as written. Register 13 is not written and reads 0.
  uint64_t r = run_body({mtc0(a0, 12), rfe, mfc0(v0, 12), mfc0(v1, 13)}, {0x40000401});
  EXPECT_EQ(uint32_t(r), 0x40000401u);
  EXPECT_EQ(uint32_t(r >> 32), 0u);
  // The words outlive the run.
  EXPECT_EQ(uint32_t(run_body({mfc0(v0, 12)}, {})), 0x40000401u);
}

TEST_F(MipsCpu, Coprocessor2TransfersAndCommands) {
  // Data and control moves round-trip.
  uint64_t r = run_body({mtc2(a0, 0), ctc2(a1, 0), mfc2(v0, 0), cfc2(v1, 0)},
                        {0x00050003, 0x10002000});
  EXPECT_EQ(uint32_t(r), 0x00050003u);
  EXPECT_EQ(uint32_t(r >> 32), 0x10002000u);

  // LWC2 and SWC2 move words between memory and a data register.
  set_word(kData, 0xFFF0000A);
  run_body({lwc2(0, 0, a0), swc2(0, 4, a0)}, {kData});
  EXPECT_EQ(word(kData + 4), 0xFFF0000Au);

  // A command: NCLIP of (0,0), (10,0), (0,10) gives 100 in MAC0.
  r = run_body({mtc2(zero, 12), mtc2(a0, 13), mtc2(a1, 14), cop2(0x1400006), mfc2(v0, 24)},
               {10, 10u << 16});
  // Points are packed as y << 16 | x, so a0 = 10 is (10,0) and a1 = 10 << 16 is (0,10). The cross
  // product is 10 * 10 - 0 * 0 = 100.
  EXPECT_EQ(uint32_t(r), 100u);
}

TEST_F(MipsCpu, HardwareRegistersGoToTheRegisterModel) {
  // A word stored at 0x1F801070 reads back through the model, in KSEG1 too.
  uint64_t r = run_body({sw(a1, 0, a0), lw(v0, 0, a0)}, {0x1F801070, 0xCAFEF00D});
  EXPECT_EQ(uint32_t(r), 0xCAFEF00Du);
  EXPECT_EQ(hwreg_read(0x1F801070, 4), 0xCAFEF00Du);
  EXPECT_EQ(uint32_t(run_body({lw(v0, 0, a0)}, {0xBF801070})), 0xCAFEF00Du);

  // Byte and halfword loads extend the model's answer.
  hwreg_write(0x1F801074, 0x8080, 2);
  // 0x8080 has the top bit set both as a byte and as a halfword, so each signed load differs from
  // its unsigned partner.
  EXPECT_EQ(uint32_t(run_body({lb(v0, 0, a0)}, {0x1F801074})), 0xFFFFFF80u);
  EXPECT_EQ(uint32_t(run_body({lbu(v0, 0, a0)}, {0x1F801074})), 0x80u);
  EXPECT_EQ(uint32_t(run_body({lh(v0, 0, a0)}, {0x1F801074})), 0xFFFF8080u);
  EXPECT_EQ(uint32_t(run_body({lhu(v0, 0, a0)}, {0x1F801074})), 0x8080u);

  // Halfword stores reach the sound processor.
  static uint32_t seen_offset, seen_value;
  hwreg_device_models().spu_write_register = [](uint32_t offset, uint16_t value) {
    seen_offset = offset;
    seen_value = value;
  };
  run_body({sh(a1, 0, a0)}, {0x1F801D88, 0xFFFF0123});
  // Offsets are counted from 0x1F801C00, so 0x1F801D88 becomes 0x188. Only the low half of the
  // register is stored: 0xFFFF0123 arrives as 0x0123.
  EXPECT_EQ(seen_offset, 0x188u);
  EXPECT_EQ(seen_value, 0x0123u);
}

TEST_F(MipsCpu, ARunStartsWithItsArgumentsStackAndGp) {
  mips_cpu_set_gp(0x80097864);
  // The first four arguments arrive in a0 to a3 and the rest in memory from sp + 16, so the fifth
  // is at 16 and the eighth at 28. The first, fourth, fifth and eighth each fill a different hex
  // digit, and 1 + 0x10 + 0x100 + 0x1000 = 0x1111 proves each came from its own place.
  std::vector<uint32_t> body = {lw(t0, 16, sp), lw(t1, 28, sp), addu(v0, a0, a3),
                                addu(v0, v0, t0), addu(v0, v0, t1), move(v1, sp)};
  uint64_t r = run_body(body, {1, 2, 3, 0x10, 0x100, 6, 7, 0x1000});
  EXPECT_EQ(uint32_t(r), 0x1111u);
  EXPECT_EQ(uint32_t(r >> 32), kMipsStackTop);

  r = run_body({move(v0, ra), move(v1, gp)}, {});
  // ra starts as a marker value; the routine's final jump to it is what ends the run.
  EXPECT_EQ(uint32_t(r), kMipsReturnSentinel);
  EXPECT_EQ(uint32_t(r >> 32), 0x80097864u);
  EXPECT_EQ(uint32_t(run_body({move(v0, fp)}, {})), kMipsStackTop);
}

TEST_F(MipsCpu, AnImmediateReturnGivesZeroAndKeepsTheDepth) {
  // The body is only "jr ra" and its delay slot, so this shows v0 and v1 start at 0 and do not
  // pick up arguments.
  EXPECT_EQ(run_body({}, {1, 2, 3, 4}), 0u);
  EXPECT_EQ(mips_cpu_depth(), 0);
}

TEST_F(MipsCpu, RunsMaskInterruptsAndCriticalSectionsUseTheSameFlag) {
  // Inside a run the flag is held, so entering a critical section finds it set.
  std::vector<uint32_t> enter = {addiu(a0, zero, 1), syscall()};
  EXPECT_EQ(uint32_t(run_body(enter, {})), 0u);
  // The call returns the old flag but also sets it, so the restore below is needed to leave
  // interrupts unmasked for what follows.
  EXPECT_EQ(vblank_mask_interrupts(), 0) << "the run gives the flag back";
  vblank_restore_interrupts(0);

  // Leaving clears it; entering then reports 1, entering again 0.
  std::vector<uint32_t> body = {addiu(a0, zero, 2), syscall(),            //
                                addiu(a0, zero, 1), syscall(), move(s1, v0),  //
                                addiu(a0, zero, 1), syscall(), sll(v1, v0, 0), move(v0, s1)};
  uint64_t r = run_body(body, {});
  EXPECT_EQ(uint32_t(r), 1u);
  EXPECT_EQ(uint32_t(r >> 32), 0u);
  EXPECT_EQ(vblank_mask_interrupts(), 0);
  vblank_restore_interrupts(0);
}

// Every kind of write to r0 leaves it 0: the routine ends with v0 = r0 + a1.
TEST_F(MipsCpu, EveryWriteToR0IsDropped) {
  struct r0_case {
    const char* name;
    std::vector<uint32_t> writes;  // run with a0 = kData, a1 = 0x1234
  };
  // A non-zero word, so that a load which did reach r0 would change the final sum.
  set_word(kData, 0xA5C3E1F7);
  const r0_case cases[] = {
      {"sll", {sll(zero, a0, 4)}},
      {"srav", {srav(zero, a0, a1)}},
      {"or", {or_(zero, a0, a1)}},
      {"slt", {slt(zero, a1, a0)}},
      {"ori", {ori(zero, a0, 0x8765)}},
      {"lui", {lui(zero, 0x8001)}},
      {"lw", {lw(zero, 0, a0)}},
      {"lb", {lb(zero, 1, a0)}},
      {"lhu", {lhu(zero, 2, a0)}},
      {"lwl", {lwl(zero, 1, a0)}},
      {"lwr", {lwr(zero, 2, a0)}},
      {"mfhi after mult", {mult(a0, a1), mfhi(zero)}},
      {"mflo after divu", {divu(a0, a1), mflo(zero)}},
      {"mfc0", {mtc0(a0, 7), mfc0(zero, 7)}},
      {"mfc2", {mtc2(a0, 8), mfc2(zero, 8)}},
      {"cfc2", {ctc2(a0, 26), cfc2(zero, 26)}},
      // jalr with rd = r0 jumps over the next word to the addu at +20.
      {"jalr", {lui(t2, kRoutine >> 16), ori(t2, t2, 5 * 4), jalr(zero, t2), nop,
                addiu(v0, v0, 0x4000)}},
  };
  for (const r0_case& k : cases) {
    std::vector<uint32_t> body = k.writes;
    // The appended addu reads r0 after the write: the result is a1 alone only if r0 still counts
    // as 0.
    body.push_back(addu(v0, zero, a1));
    EXPECT_EQ(uint32_t(run_body(body, {kData, 0x1234})), 0x1234u) << k.name;
  }
}

// Instructions may be remembered decoded, but what runs is always what
// memory holds at that moment.
TEST_F(MipsCpu, CodeStoredOverByItsOwnStoresRunsAsStored) {
  // Two passes over the word at +20: the first adds 1 and then stores
  // "addiu v0, v0, 0x100" over it; the second runs the new word.
  const uint32_t kAt = kRoutine + 0x2A4;
  code c(kAt);
  // Five words: one addiu and two constants of two words each. The loop label therefore falls on
  // kAt + 20, the address held in t1.
  c << addiu(s1, zero, 2) << li(t0, addiu(v0, v0, 0x100)) << li(t1, kAt + 20);
  c.label("loop");
  c << addiu(v0, v0, 1) << sw(t0, 0, t1) << addiu(s1, s1, -1);
  c.to(bne(s1, zero, 0), "loop");
  c << nop << jr(ra) << nop;
  ASSERT_TRUE(c.complete());
  // The first pass adds 1, the second adds 0x100 at the same address, giving 0x101. If the old
  // instruction were used again the result would be 2.
  EXPECT_EQ(run(c.place()), 0x101u);
  EXPECT_EQ(word(kAt + 20), addiu(v0, v0, 0x100));
}

TEST_F(MipsCpu, CodeLoadedOverARoutineRunsAsLoaded) {
  // As a newly loaded overlay replaces the one that was run before.
  const uint32_t kAt = kRoutine + 0x5C8;
  code before(kAt);
  // 0x1111 + 0x22 = 0x1133. The replacement has the same length and start, so each of its four
  // words lies over one of these, and its delay slot adds the last 4: 0x22223333 + 4 = 0x22223337.
  before << ori(v0, zero, 0x1111) << addiu(v0, v0, 0x22) << jr(ra) << nop;
  EXPECT_EQ(run(before.place()), 0x1133u);
  code after(kAt);
  after << lui(v0, 0x2222) << ori(v0, v0, 0x3333) << jr(ra) << addiu(v0, v0, 4);
  EXPECT_EQ(run(after.place()), 0x22223337u);
  // Back to the first: nothing of the second is kept.
  EXPECT_EQ(run(before.place()), 0x1133u);
}

TEST_F(MipsCpu, RoutinesWhoseAddressesShareTheirLowBitsStayApart) {
  // The callee lies exactly 64 KiB above the caller, and both hold the same
  // word "jal leaf" at +12: each call must link to its own +20.
  const uint32_t kCaller = kRoutine + 0x40, kCallee = kCaller + 0x10000;
  const uint32_t kLeaf = kRoutine + 0x3000;
  code leaf(kLeaf);
  leaf << addiu(v0, v0, 0x300) << jr(ra) << nop;
  leaf.place();
  code callee(kCallee);
  // "jr s1" reads its target before the delay slot runs, so the move into s1 there does not change
  // where the callee returns.
  callee << move(s1, ra) << nop << nop << jal(kLeaf) << addiu(v0, v0, 0x10) << jr(s1)
         << move(s1, s0);
  callee.place();
  code caller(kCaller);
  caller << move(s0, ra) << jal(kCallee) << nop << jal(kLeaf) << addiu(v0, v0, 1) << jr(s0)
         << addiu(v0, v0, 2);
  // The case depends on the two words being identical; without that the addresses alone would not
  // put the links to the test.
  ASSERT_EQ(caller.words()[3], callee.words()[3]);
  // The callee adds 0x10 and 0x300 through the leaf, the caller then 1, another 0x300 and 2: 0x613
  // in all. A link taken from the other routine would skip or repeat some of these.
  EXPECT_EQ(run(caller.place()), 0x613u);
}

TEST_F(MipsCpu, FaultsEndTheProcessWithTheirMessage) {
  struct fault_case {
    const char* name;
    std::vector<uint32_t> body;
    std::vector<uint32_t> args;
    std::string message;
  };
  // The faulting instruction is the first word of each body, so the address in the message is
  // kRoutine itself.
  auto at = [](uint32_t word) {
    char text[64];
    snprintf(text, sizeof text, "at 0x%08X (instruction 0x%08X)", kRoutine, word);
    return std::string(text);
  };
  // Unaligned and coprocessor loads and stores do not reach the register model and stop with a
  // message of their own. The call number 3 is neither of the two that syscall serves. A word at
  // 0x80E1FFFE has only two bytes left before guest memory ends at 0x80E20000, so it is refused
  // although it starts inside.
  const fault_case cases[] = {
      {"unknown opcode", {0xFC000000}, {}, "mips_cpu: unknown instruction " + at(0xFC000000)},
      {"SDL is not an R3000 store", {0xB0000000}, {}, "mips_cpu: unknown instruction " + at(0xB0000000)},
      {"unknown SPECIAL", {0x00000001}, {}, "mips_cpu: unknown SPECIAL instruction " + at(1)},
      {"syscall", {syscall()}, {3}, "mips_cpu: syscall " + at(syscall())},
      {"break", {brk()}, {}, "mips_cpu: break " + at(brk())},
      {"COP0", {0x40400000}, {}, "mips_cpu: COP0 instruction " + at(0x40400000)},
      {"COP2", {0x48200000}, {}, "mips_cpu: unknown COP2 instruction " + at(0x48200000)},
      {"lwl", {lwl(v0, 0, a0)}, {0x1F801070},
       "mips_cpu: hardware register access " + at(lwl(v0, 0, a0))},
      {"swr", {swr(v0, 0, a0)}, {0xBF801070},
       "mips_cpu: hardware register access " + at(swr(v0, 0, a0))},
      {"lwc2", {lwc2(0, 0, a0)}, {0x1F801070},
       "mips_cpu: hardware register access " + at(lwc2(0, 0, a0))},
      {"outside guest memory", {lw(v0, 0, a0)}, {0x81000000},
       "boot64_check: MIPS address 0x81000000 outside guest memory"},
      {"across the end of guest memory", {lw(v0, 0, a0)}, {0x80E1FFFE},
       "boot64_check: MIPS address 0x80E1FFFE outside guest memory"},
  };
  for (const fault_case& k : cases) {
    code c(kRoutine);
    c << k.body << jr(ra) << nop;
    c.place();
    const std::vector<uint32_t>& args = k.args;
    // Each case dies in a child process, so the table can go on. The pattern starts with ^ and
    // ends with the newline: nothing may be printed before the message, and it must fill its line.
    EXPECT_DEATH(
        {
          uint32_t a[8] = {};
          for (size_t i = 0; i < args.size(); ++i) a[i] = args[i];
          mips_cpu(kRoutine, a);
        },
        "^" + literal(k.message) + "\n")
        << k.name;
  }
}

// ---- BIOS ------------------------------------------------------------------------

class MipsBios : public MipsTest {
 protected:
  // Calls A0 function `fn` with a0..a2 and returns its v0.
  static uint32_t a0_call(uint32_t fn, uint32_t x = 0, uint32_t y = 0, uint32_t z = 0) {
    code c(kRoutine);
    // The function number is loaded into t1 in the delay slot of the jump to 0xA0. The call
    // returns to the fifth word, kRoutine + 0x10, and s0 keeps the way out because jalr replaces
    // ra.
    c << move(s0, ra) << addiu(t2, zero, 0xA0) << jalr(ra, t2) << addiu(t1, zero, int32_t(fn))
      << jr(s0) << nop;
    return uint32_t(run(c.place(), {x, y, z}));
  }
};

// Function numbers as the A0 vector takes them in t1.
constexpr uint32_t kStrcat = 0x15, kStrcmp = 0x17, kStrncmp = 0x18, kStrcpy = 0x19,
                   kStrlen = 0x1B, kBzero = 0x28, kMemcpy = 0x2A, kMemset = 0x2B, kRand = 0x2F,
                   kSrand = 0x30, kPrintf = 0x3F;
// The strings lie 0x100 bytes apart, which leaves room for the joined text at kStrB and keeps the
// two from overlapping.
constexpr uint32_t kStrA = kData, kStrB = kData + 0x100;

TEST_F(MipsBios, RandAfterSrandOne) {
  a0_call(kSrand, 1);
  EXPECT_EQ(a0_call(kRand), 16838u);
  EXPECT_EQ(a0_call(kRand), 5758u);
  // Seeding with 1 again restarts the sequence, so the next number is 16838 once more. The
  // generator's state lives on between runs, since every a0_call is a run of its own.
  EXPECT_EQ(a0_call(kSrand, 1), 0u);
  EXPECT_EQ(a0_call(kRand), 16838u);
}

TEST_F(MipsBios, StringFunctions) {
  set_string(kStrA, "hello");
  EXPECT_EQ(a0_call(kStrlen, kStrA), 5u);
  set_string(kStrB, "");
  EXPECT_EQ(a0_call(kStrlen, kStrB), 0u);

  EXPECT_EQ(a0_call(kStrcpy, kStrB, kStrA), kStrB);
  EXPECT_EQ(string_at(kStrB), "hello");
  set_string(kStrA, ", world");
  EXPECT_EQ(a0_call(kStrcat, kStrB, kStrA), kStrB);
  EXPECT_EQ(string_at(kStrB), "hello, world");

  struct compare_case {
    const char* a;
    const char* b;
    uint32_t fn, limit;
    int sign;
  };
  // Characters compare as unsigned bytes, so 0x80 is above 'a', and a string that is a prefix of
  // the other is the lesser one. For strncmp a limit of 3 stops before the differing fourth
  // character, and a limit of 0 makes any two strings equal.
  const compare_case cases[] = {
      {"abc", "abc", kStrcmp, 0, 0},   {"abc", "abd", kStrcmp, 0, -1},
      {"abd", "abc", kStrcmp, 0, 1},   {"ab", "abc", kStrcmp, 0, -1},
      {"\x80", "a", kStrcmp, 0, 1},    {"abcX", "abcY", kStrncmp, 3, 0},
      {"abcX", "abcY", kStrncmp, 4, -1}, {"x", "y", kStrncmp, 0, 0},
  };
  for (const compare_case& k : cases) {
    set_string(kStrA, k.a);
    set_string(kStrB, k.b);
    int32_t r = int32_t(a0_call(k.fn, kStrA, kStrB, k.limit));
    // Reduces the answer to -1, 0 or 1: the sign is what counts, not the size of the difference.
    EXPECT_EQ((r > 0) - (r < 0), k.sign) << k.a << " vs " << k.b;
  }
}

TEST_F(MipsBios, MemoryFunctions) {
  for (uint32_t i = 0; i < 16; ++i) guest_ptr(kData)[i] = uint8_t(i);
  // Overlapping copies behave as memmove, both ways.
  EXPECT_EQ(a0_call(kMemcpy, kData + 2, kData, 8), kData + 2);
  // Bytes 0 to 7 move up by two, so memory begins 0, 1, 0, 1, 2, 3. A plain forward copy would
  // read its own output and go on repeating 0 and 1.
  EXPECT_EQ(word(kData), 0x01000100u);
  EXPECT_EQ(word(kData + 4), 0x05040302u);
  EXPECT_EQ(a0_call(kMemcpy, kData, kData + 2, 8), kData);
  EXPECT_EQ(word(kData), 0x03020100u);

  // The value is cut to its low byte, 0xA5, and the fourth byte keeps its 3. The bzero below then
  // clears just the two middle bytes.
  EXPECT_EQ(a0_call(kMemset, kData, 0x1A5, 3), kData);
  EXPECT_EQ(word(kData), 0x03A5A5A5u);
  EXPECT_EQ(a0_call(kBzero, kData + 1, 2), kData + 1);
  EXPECT_EQ(word(kData), 0x030000A5u);
  // Zero bytes touch nothing, wherever they point.
  EXPECT_EQ(a0_call(kMemcpy, 0x90000000, 0x90000000, 0), 0x90000000u);
}

TEST_F(MipsBios, PrintfWritesTheFormatAsItIs) {
  set_string(kStrA, "score %d\n");
  testing::internal::CaptureStderr();
  // The second argument is not put in place of %d, and the answer is 0 instead of a count of
  // characters.
  EXPECT_EQ(a0_call(kPrintf, kStrA, 5), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: (printf) score %d\n");
}

TEST_F(MipsBios, UnservedCallsEndTheProcess) {
  code c(kRoutine);
  // jr does not link, so ra still holds the run's marker, and this is the value that the message
  // reports.
  c << addiu(t2, zero, 0xB0) << jr(t2) << addiu(t1, zero, 0x12);
  c.place();
  EXPECT_DEATH(run(kRoutine, {1, 2, 3}),
               "^" + literal("mips_cpu: BIOS call B0:12 (ra 0x00000BAD, a0 0x00000001 a1 "
                             "0x00000002 a2 0x00000003)") + "\n");
  // The pattern stops after a0, so the rest of the line is left open. The ra shown is the return
  // point within a0_call's routine, its fifth word.
  EXPECT_DEATH(a0_call(0x3C, 7), "^mips_cpu: BIOS call A0:3C \\(ra 0x80100010, a0 0x00000007");
  // Through the C0 vector even a number the A0 table serves (strlen) is not
  // served.
  code c0(kRoutine);
  c0 << addiu(t2, zero, 0xC0) << jr(t2) << addiu(t1, zero, 0x1B);
  c0.place();
  EXPECT_DEATH(run(kRoutine, {4, 5, 6}),
               "^" + literal("mips_cpu: BIOS call C0:1B (ra 0x00000BAD, a0 0x00000004 a1 "
                             "0x00000005 a2 0x00000006)") + "\n");
}

// Memory and string functions check their whole range before touching it.
TEST_F(MipsBios, RangesOutsideGuestMemoryEndTheProcess) {
  const uint32_t kTail = 0x80E20000 - 16;  // the last 16 bytes of the main memory
  set_string(kStrA, "hello");
  // With no zero byte in the last 16 bytes, a string read from here runs into the end of guest
  // memory.
  memset(guest_ptr(kTail), 'a', 16);  // an unterminated string up to the end
  struct range_case {
    const char* name;
    uint32_t fn, x, y, z;
    std::string message;
  };
  // Source and destination are both checked. The sizes run just past an end: 0x11 bytes at
  // scratchpad offset 0x3F0 reach 0x401, 9 bytes at kTail + 8 need one more than the 8 left, and
  // strcpy of "hello" counts its zero byte, 6 bytes where 4 are left.
  const range_case cases[] = {
      {"memcpy to the end", kMemcpy, kTail, kStrA, 0x20,
       "mips_cpu: BIOS memcpy: 0x20 bytes at 0x80E1FFF0 lie outside guest memory"},
      {"memcpy from the end", kMemcpy, kStrA, kTail, 0x20,
       "mips_cpu: BIOS memcpy: 0x20 bytes at 0x80E1FFF0 lie outside guest memory"},
      {"memcpy past the scratchpad", kMemcpy, 0x1F8003F0, kStrA, 0x11,
       "mips_cpu: BIOS memcpy: 0x11 bytes at 0x1F8003F0 lie outside guest memory"},
      {"memset", kMemset, kTail + 8, 0, 9,
       "mips_cpu: BIOS memset: 0x9 bytes at 0x80E1FFF8 lie outside guest memory"},
      {"bzero", kBzero, kTail, 0x1000, 0,
       "mips_cpu: BIOS bzero: 0x1000 bytes at 0x80E1FFF0 lie outside guest memory"},
      {"strcpy", kStrcpy, kTail + 12, kStrA, 0,
       "mips_cpu: BIOS strcpy: 0x6 bytes at 0x80E1FFFC lie outside guest memory"},
      {"strcpy of an unterminated string", kStrcpy, kStrB, kTail, 0,
       "mips_cpu: BIOS strcpy: string at 0x80E1FFF0 runs outside guest memory"},
      {"strcat", kStrcat, kTail, kStrA, 0,
       "mips_cpu: BIOS strcat: string at 0x80E1FFF0 runs outside guest memory"},
      {"strlen", kStrlen, kTail, 0, 0,
       "mips_cpu: BIOS strlen: string at 0x80E1FFF0 runs outside guest memory"},
      {"strcmp", kStrcmp, kTail, kTail, 0,
       "mips_cpu: BIOS strcmp: string at 0x80E1FFF0 runs outside guest memory"},
  };
  for (const range_case& k : cases)
    EXPECT_DEATH(a0_call(k.fn, k.x, k.y, k.z), "^" + literal(k.message) + "\n") << k.name;

  // strcat whose result would cross the end.
  set_string(kTail + 8, "abc");
  // The joined string needs 3 + 5 + 1 = 9 bytes from kTail + 8, where 8 are left. Both inputs are
  // terminated properly, so the range of the result is what fails.
  EXPECT_DEATH(a0_call(kStrcat, kTail + 8, kStrA),
               "^" + literal("mips_cpu: BIOS strcat: 0x9 bytes at 0x80E1FFF8 lie outside "
                             "guest memory") + "\n");
}

// ---- nesting, compiled code and native tables ----------------------------------------

constexpr uint32_t kCompiled = 0x80030000;  // the hook's compiled entry
constexpr uint32_t kNester = 0x80020000;    // calls kCompiled with its sp in a0

// Kept in a global because the hooks are plain functions that get no context of their own.
struct hook_record {
  int calls = 0;
  int nest_more = 0;  // further nested runs the hook starts
  uint32_t args[16] = {};
  std::vector<uint32_t> sps;
};
hook_record g_hook;

// Returning 0 declines the address and leaves it to the interpreter; returning 1 means the call
// was served and *result holds its answer. Each accepted call notes the caller's sp from a0 and
// may start another run, which comes back into this hook.
int nesting_hook(uint32_t address, const uint32_t* args, uint64_t* result) {
  if (address != kCompiled) return 0;
  g_hook.sps.push_back(args[0]);
  if (g_hook.nest_more > 0) {
    // Counted down before the nested run starts, because that run enters this hook again and has
    // to see the smaller number.
    --g_hook.nest_more;
    mips_cpu(kNester, nullptr);
  }
  *result = 0;
  return 1;
}

// The upper half of the result is filled with a value that must not show up in v1. The hook reads
// 16 argument words: four registers and twelve words of stack.
int compiled_hook(uint32_t address, const uint32_t* args, uint64_t* result) {
  if (address != kCompiled) return 0;
  ++g_hook.calls;
  memcpy(g_hook.args, args, sizeof g_hook.args);
  *result = 0xDEAD000000001234ull;
  return 1;
}

// Serves whatever address it is asked about, so an address that still gets interpreted was not
// offered at all.
int accept_all_hook(uint32_t, const uint32_t*, uint64_t* result) {
  ++g_hook.calls;
  *result = 0x77;
  return 1;
}

class MipsCalls : public MipsTest {
 protected:
  // Clears the record left by an earlier test, then places the routine that passes its own sp to
  // the hook.
  MipsCalls() {
    g_hook = {};
    code c(kNester);
    c << move(s0, ra) << move(a0, sp) << jal(kCompiled) << nop << jr(s0) << nop;
    c.place();
  }
};

TEST_F(MipsCalls, SixtyFourNestedRunsEachOnTheirOwnStack) {
  mips_cpu_set_call_hook(nesting_hook);
  // The first run is not counted here, so one less than the limit fills it exactly.
  g_hook.nest_more = kMipsMaxDepth - 1;
  run(kNester);
  ASSERT_EQ(g_hook.sps.size(), size_t(kMipsMaxDepth));
  for (int n = 0; n < kMipsMaxDepth; ++n)
    EXPECT_EQ(g_hook.sps[size_t(n)], kMipsStackTop - uint32_t(n) * kMipsStackStride) << n;
  // Every nested run gave its stack level back on return.
  EXPECT_EQ(mips_cpu_depth(), 0);
}

TEST_F(MipsCalls, TheSixtyFifthNestedRunEndsTheProcess) {
  mips_cpu_set_call_hook(nesting_hook);
  // One run more than the limit allows.
  g_hook.nest_more = kMipsMaxDepth;
  EXPECT_DEATH(run(kNester), "^mips_cpu: out of guest stack space\n");
}

TEST_F(MipsCalls, ACallToACompiledFunctionContinuesAtRaWithV1Zero) {
  mips_cpu_set_call_hook(compiled_hook);
  code c(kRoutine);
  // v1 is set to 5 so that the 0 after the call is seen to be written. sp + 16 is the fifth
  // argument word and sp + 60 the sixteenth, since 16 + 11 * 4 = 60; these are the first and last
  // stack words the hook receives.
  c << move(s0, ra) << addiu(v1, zero, 5) << li(t0, 0x11111111) << li(t1, 0x22222222)
    << sw(t0, 16, sp) << sw(t1, 60, sp)  //
    << addiu(a0, zero, 1) << addiu(a1, zero, 2) << addiu(a2, zero, 3) << addiu(a3, zero, 4)
    << jal(kCompiled) << nop << addiu(v0, v0, 1) << jr(s0) << nop;
  uint64_t r = run(c.place());
  EXPECT_EQ(r, 0x1235u) << "v0 from the compiled function, v1 = 0";
  EXPECT_EQ(g_hook.calls, 1);
  const uint32_t expected_args[16] = {1, 2, 3, 4, 0x11111111, 0, 0, 0,
                                      0, 0, 0, 0,          0,          0, 0, 0x22222222};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g_hook.args[i], expected_args[i]) << i;
}

TEST_F(MipsCalls, EveryStepInTheCodeAreaIsOffered) {
  // A jump (no link) into a compiled entry runs it and returns to the
  // routine's own caller.
  mips_cpu_set_call_hook(compiled_hook);
  code c(kRoutine);
  // j leaves ra at the run's marker, so after the hook has served the address, going on at ra ends
  // the run.
  c << j(kCompiled) << nop;
  EXPECT_EQ(run(c.place()), 0x1234u);
  // A run that starts there runs it too.
  EXPECT_EQ(run(kCompiled), 0x1234u);
  EXPECT_EQ(g_hook.calls, 2);
}

TEST_F(MipsCalls, UnknownAddressesAreInterpreted) {
  mips_cpu_set_call_hook(compiled_hook);
  const uint32_t kOther = 0x80040000;
  code callee(kOther);
  callee << addiu(v0, zero, 7) << jr(ra) << nop;
  callee.place();
  code c(kRoutine);
  c << move(s0, ra) << jal(kOther) << nop << addiu(v0, v0, 1) << jr(s0) << nop;
  EXPECT_EQ(run(c.place()), 8u);
  // compiled_hook counts a call only after its address has matched, so being asked about kOther
  // leaves the count at 0.
  EXPECT_EQ(g_hook.calls, 0);
  // Asked again after the hook changes: the first answer is not kept.
  mips_cpu_set_call_hook(accept_all_hook);
  // The hook now serves kOther with 0x77 and the caller adds 1; the callee's own code would have
  // given 8 again.
  EXPECT_EQ(run(kRoutine), 0x78u);
}

TEST_F(MipsCalls, AddressesOutsideTheCodeAreaAreNeverOffered) {
  mips_cpu_set_call_hook(accept_all_hook);
  // The first routine is three words long and ends right where the area begins, so none of its
  // steps falls inside. The end address itself is already outside.
  const uint32_t kEdges[] = {kMipsCodeAreaBase - 12, kMipsCodeAreaEnd, kRoutine};
  for (uint32_t entry : kEdges) {
    code c(entry);
    c << addiu(v0, zero, 9) << jr(ra) << nop;
    EXPECT_EQ(run(c.place()), 9u) << std::hex << entry;
  }
  EXPECT_EQ(g_hook.calls, 0);
  code first(kMipsCodeAreaBase);
  first << addiu(v0, zero, 9) << jr(ra) << nop;
  // The same code at the area's first address is offered, and the hook's 0x77 replaces the 9 it
  // would have produced.
  EXPECT_EQ(run(first.place()), 0x77u);
}

constexpr uint32_t kMainDmaCallback = 0x80076CC8;
constexpr uint32_t kMainEnableEvent = 0x8007FF00;
constexpr uint32_t kBootLoadImage = 0x80016DEC;
constexpr uint32_t kBootMovieDctOut = 0x80011614;

TEST_F(MipsCalls, TheNativeTableFollowsTheSelection) {
  // Before a table has been selected no address is found.
  EXPECT_EQ(mips_native_find(kMainDmaCallback), nullptr);
  EXPECT_EQ(mips_native_find(kBootLoadImage), nullptr);
  mips_native_use_boot(m());
  EXPECT_NE(mips_native_find(kBootLoadImage), nullptr);
  EXPECT_EQ(mips_native_find(kMainDmaCallback), nullptr);
  mips_native_use_main();
  EXPECT_NE(mips_native_find(kMainDmaCallback), nullptr);
  EXPECT_EQ(mips_native_find(kBootLoadImage), nullptr) << "the main table wins for good";
  // Selecting the boot table after the main one has no effect, so the main row is still found.
  mips_native_use_boot(nullptr);
  EXPECT_NE(mips_native_find(kMainEnableEvent), nullptr);
}

TEST_F(MipsCalls, ANativeRowRunsWithoutAGuestStack) {
  mips_native_use_main();
  const uint32_t handler = 0x80012340;
  // The last four arguments are not zero, so copying them to the guest stack, as a run of
  // interpreted code does, would show at kMipsStackTop + 16.
  uint32_t args[8] = {1, handler, 0, 0, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(mips_cpu(kMainDmaCallback, args), 0u);
  // Setting a callback returns the one before it: 0 the first time, then the handler stored by the
  // first call.
  EXPECT_EQ(mips_cpu(kMainDmaCallback, args), uint64_t(handler));
  EXPECT_EQ(word(kMipsStackTop + 16), 0u) << "no argument area was written";
  EXPECT_EQ(mips_cpu_depth(), 0);
  // Takes the handler out of the register model again, which lies outside the interpreter's own
  // state.
  hwreg_set_dma_callback(1, 0);
}

TEST_F(MipsCalls, InterpretedCodeReachesNativeRows) {
  mips_native_use_main();
  code c(kRoutine);
  c << move(s0, ra) << addiu(v1, zero, 5) << jal(kMainEnableEvent) << nop << move(s1, v0)
    << addiu(a0, zero, 2) << li(a1, 0x80012340) << jal(kMainDmaCallback) << nop  // old: 0
    << addiu(a0, zero, 2) << addiu(a1, zero, 0) << jal(kMainDmaCallback) << nop  // old: a1
    << addu(v0, v0, s1) << jr(s0) << nop;
  // The last call returns the handler 0x80012340 and s1 adds EnableEvent's 1. The whole 64-bit
  // result is compared, so v1 must have been cleared from 5 as well.
  EXPECT_EQ(run(c.place()), 0x80012341u);
}

TEST_F(MipsCalls, CodeRunBeforeATableSwitchIsOfferedAfterIt) {
  code target(kMainEnableEvent);
  target << ori(v0, zero, 0x99) << jr(ra) << nop;
  target.place();
  code c(kRoutine);
  c << move(s0, ra) << jal(kMainEnableEvent) << nop << jr(s0) << addiu(v0, v0, 0x10);
  // 0x99 from the placed code plus 0x10 from the delay slot. After the switch the same call site
  // must reach the native row instead, 1 + 0x10 = 0x11, although the code at the address has
  // already been run.
  EXPECT_EQ(run(c.place()), 0xA9u) << "no table yet: the routine's own code";
  mips_native_use_main();
  EXPECT_EQ(run(kRoutine), 0x11u) << "the main table's EnableEvent (1)";
}

struct load_image_record {
  int calls = 0;
  const uint8_t* rect = nullptr;
  const uint8_t* pixels = nullptr;
};
load_image_record g_load_image;

TEST_F(MipsCalls, BootLoadImageChecksItsRectangleAndPixels) {
  mips_native_use_boot(m());
  g_load_image = {};
  mips_native_set_load_image([](const uint8_t* rect, const uint8_t* pixels) -> uint32_t {
    ++g_load_image.calls;
    g_load_image.rect = rect;
    g_load_image.pixels = pixels;
    return 0;
  });
  auto set_rect = [](int16_t w, int16_t h) {
    set_word(kData, 0);
    // Width sits in the low half of the second word and height in the high half. The casts to
    // uint16_t stop a negative size from spreading its sign into the other half.
    set_word(kData + 4, uint32_t(uint16_t(w)) | uint32_t(uint16_t(h)) << 16);
  };
  set_rect(16, 2);
  EXPECT_EQ(run(kBootLoadImage, {kData, kData + 0x100}), 0u);
  EXPECT_EQ(g_load_image.calls, 1);
  // The guest addresses have been turned into host pointers by the time the function is called.
  EXPECT_EQ(g_load_image.rect, guest_ptr(kData));
  EXPECT_EQ(g_load_image.pixels, guest_ptr(kData + 0x100));

  struct bad_case {
    const char* name;
    int16_t w, h;
    uint32_t pixels;
  };
  // 16 by 2 pixels of 16 bits need 64 bytes, and 0x80E20000 - 63 leaves 63, one too few. The sizes
  // 513 and 1025 are each one above 512 and 1024.
  const bad_case cases[] = {
      {"width 0", 0, 2, kData + 0x100},
      {"height 513", 16, 513, kData + 0x100},
      {"width 1025", 1025, 1, kData + 0x100},
      {"pixels past the end", 16, 2, 0x80E20000 - 63},
  };
  for (const bad_case& k : cases) {
    set_rect(k.w, k.h);
    EXPECT_DEATH(run(kBootLoadImage, {kData, k.pixels}), "^mips_cpu: LoadImage of a bad rectangle")
        << k.name;
  }
  mips_native_set_load_image(nullptr);
}

int g_movie_calls = 0;
uint32_t fake_movie_dct_out_callback(module_instance*) {
  ++g_movie_calls;
  return 0;
}

TEST_F(MipsCalls, BootMovieCallbackRunsTheCompiledBootFunction) {
  port_test::test_module boot_module({PORT_FN(kBootMovieDctOut, fake_movie_dct_out_callback)},
                                     "boot");
  module_instance boot;
  boot.def = boot_module.def();
  mips_native_use_boot(&boot);
  g_movie_calls = 0;
  code c(kRoutine);  // as the movie library calls its callback
  // The delay slot puts 5 into v0, so a result of 0 must come from the compiled function and not
  // from a call that was passed over.
  c << move(s0, ra) << li(t0, kBootMovieDctOut) << jalr(ra, t0) << addiu(v0, zero, 5) << jr(s0)
    << nop;
  EXPECT_EQ(run(c.place()), 0u);
  EXPECT_EQ(g_movie_calls, 1);
}

TEST_F(MipsCalls, DrawEnvironmentBuilderRunsOnTheInterpreter) {
  code boot_builder(kMipsDrawEnvBuilderBoot);
  boot_builder << addu(v0, a0, a1) << jr(ra) << nop;
  boot_builder.place();
  code other(kRoutine);
  other << subu(v0, a0, a1) << jr(ra) << nop;
  other.place();
  // The two builders tell themselves apart by their answers: the first adds, 0x300 + 0x20 = 0x320,
  // and the second subtracts, 0x300 - 0x20 = 0x2E0.
  const uint32_t args[8] = {0x300, 0x20};
  EXPECT_EQ(gpu_call_guest_set_draw_env(args), 0x320u);
  gpu_set_draw_env_builder(kRoutine);
  EXPECT_EQ(gpu_call_guest_set_draw_env(args), 0x2E0u);
  // Selects the boot builder again, the one that ran before this test chose another.
  gpu_set_draw_env_builder(kMipsDrawEnvBuilderBoot);
}

}  // namespace

}  // namespace mips_cpu_test
