// A small R3000 instruction encoder for building guest routines in tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "port/core/runtime/guest_memory.h"

namespace mips_asm {

// The values are the register numbers that go into the instruction fields, so the order is fixed:
// counting from zero gives a0 = 4, sp = 29 and ra = 31. The enum is unscoped, so a name converts
// straight to the encoders' uint32_t parameters.
enum reg : uint32_t {
  zero = 0, at, v0, v1, a0, a1, a2, a3,
  t0, t1, t2, t3, t4, t5, t6, t7,
  s0, s1, s2, s3, s4, s5, s6, s7,
  t8, t9, k0, k1, gp, sp, fp, ra,
};

// Packs the register form under a zero opcode. Only sa is masked; a register number above 31 would
// spill into the neighbouring field. For example addu(v0, a0, a1) gives 4 << 21 | 5 << 16 | 2 <<
// 11 | 0x21 = 0x00851021.
constexpr uint32_t r_type(uint32_t fn, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
  return rs << 21 | rt << 16 | rd << 11 | (sa & 31) << 6 | fn;
}
// Keeps the low 16 bits of the immediate, so a negative one stays in two's complement: addiu(sp,
// sp, -8) gives 0x27BDFFF8. An immediate that needs more than 16 bits loses its upper part without
// notice.
constexpr uint32_t i_type(uint32_t op, uint32_t rs, uint32_t rt, int32_t imm) {
  return op << 26 | rs << 21 | rt << 16 | (uint32_t(imm) & 0xFFFF);
}

// The all-zero word is the same encoding as sll(zero, zero, 0). Put it after a branch or jump
// whose delay slot has no work to do.
constexpr uint32_t nop = 0;

// SPECIAL
constexpr uint32_t sll(uint32_t rd, uint32_t rt, uint32_t sa) { return r_type(0x00, 0, rt, rd, sa); }
constexpr uint32_t srl(uint32_t rd, uint32_t rt, uint32_t sa) { return r_type(0x02, 0, rt, rd, sa); }
constexpr uint32_t sra(uint32_t rd, uint32_t rt, uint32_t sa) { return r_type(0x03, 0, rt, rd, sa); }
// In the variable shifts rs holds the amount and comes last, as in assembler text, while r_type
// takes rs first.
constexpr uint32_t sllv(uint32_t rd, uint32_t rt, uint32_t rs) { return r_type(0x04, rs, rt, rd); }
constexpr uint32_t srlv(uint32_t rd, uint32_t rt, uint32_t rs) { return r_type(0x06, rs, rt, rd); }
constexpr uint32_t srav(uint32_t rd, uint32_t rt, uint32_t rs) { return r_type(0x07, rs, rt, rd); }
constexpr uint32_t jr(uint32_t rs) { return r_type(0x08, rs, 0, 0); }
// The link register is explicit here, so an ordinary call passes ra as rd.
constexpr uint32_t jalr(uint32_t rd, uint32_t rs) { return r_type(0x09, rs, 0, rd); }
constexpr uint32_t syscall() { return 0x0C; }
// The code sits above the six function bits and is not masked, so it must fit in 20 bits; brk(1)
// is 0x4D.
constexpr uint32_t brk(uint32_t code = 0) { return code << 6 | 0x0D; }
constexpr uint32_t mfhi(uint32_t rd) { return r_type(0x10, 0, 0, rd); }
constexpr uint32_t mthi(uint32_t rs) { return r_type(0x11, rs, 0, 0); }
constexpr uint32_t mflo(uint32_t rd) { return r_type(0x12, 0, 0, rd); }
constexpr uint32_t mtlo(uint32_t rs) { return r_type(0x13, rs, 0, 0); }
// Multiplications and divisions leave their results in HI and LO, so the rd field is zero and mfhi
// or mflo must fetch them.
constexpr uint32_t mult(uint32_t rs, uint32_t rt) { return r_type(0x18, rs, rt, 0); }
constexpr uint32_t multu(uint32_t rs, uint32_t rt) { return r_type(0x19, rs, rt, 0); }
constexpr uint32_t div(uint32_t rs, uint32_t rt) { return r_type(0x1A, rs, rt, 0); }
constexpr uint32_t divu(uint32_t rs, uint32_t rt) { return r_type(0x1B, rs, rt, 0); }
constexpr uint32_t add(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x20, rs, rt, rd); }
constexpr uint32_t addu(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x21, rs, rt, rd); }
constexpr uint32_t sub(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x22, rs, rt, rd); }
constexpr uint32_t subu(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x23, rs, rt, rd); }
// The underscore is needed because and, or and xor are operator words in C++.
constexpr uint32_t and_(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x24, rs, rt, rd); }
constexpr uint32_t or_(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x25, rs, rt, rd); }
constexpr uint32_t xor_(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x26, rs, rt, rd); }
constexpr uint32_t nor(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x27, rs, rt, rd); }
constexpr uint32_t slt(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x2A, rs, rt, rd); }
constexpr uint32_t sltu(uint32_t rd, uint32_t rs, uint32_t rt) { return r_type(0x2B, rs, rt, rd); }
constexpr uint32_t move(uint32_t rd, uint32_t rs) { return addu(rd, rs, zero); }

// REGIMM and branches; offsets count instructions from the delay slot.
constexpr uint32_t bltz(uint32_t rs, int32_t off) { return i_type(0x01, rs, 0x00, off); }
// This group shares opcode 1, and the rt field picks the condition, so it cannot name a register.
constexpr uint32_t bgez(uint32_t rs, int32_t off) { return i_type(0x01, rs, 0x01, off); }
// The linking forms set bit 4 of the rt field and write the return address to ra.
constexpr uint32_t bltzal(uint32_t rs, int32_t off) { return i_type(0x01, rs, 0x10, off); }
constexpr uint32_t bgezal(uint32_t rs, int32_t off) { return i_type(0x01, rs, 0x11, off); }
// An offset of -1 branches to the branch itself: from address A the base is A + 4, and A + 4 - 4 =
// A.
constexpr uint32_t beq(uint32_t rs, uint32_t rt, int32_t off) { return i_type(0x04, rs, rt, off); }
constexpr uint32_t bne(uint32_t rs, uint32_t rt, int32_t off) { return i_type(0x05, rs, rt, off); }
constexpr uint32_t blez(uint32_t rs, int32_t off) { return i_type(0x06, rs, 0, off); }
constexpr uint32_t bgtz(uint32_t rs, int32_t off) { return i_type(0x07, rs, 0, off); }
// Stores the target as a word index, and the processor takes the top four address bits from the
// delay slot's address. j(0x80010000) becomes 0x08004000, so the jump must stay within one 256 MB
// region.
constexpr uint32_t j(uint32_t target) { return 0x02u << 26 | ((target >> 2) & 0x03FFFFFF); }
constexpr uint32_t jal(uint32_t target) { return 0x03u << 26 | ((target >> 2) & 0x03FFFFFF); }

// Immediates
constexpr uint32_t addi(uint32_t rt, uint32_t rs, int32_t imm) { return i_type(0x08, rs, rt, imm); }
constexpr uint32_t addiu(uint32_t rt, uint32_t rs, int32_t imm) { return i_type(0x09, rs, rt, imm); }
constexpr uint32_t slti(uint32_t rt, uint32_t rs, int32_t imm) { return i_type(0x0A, rs, rt, imm); }
// The processor sign-extends this immediate and then compares unsigned, so -1 stands for
// 0xFFFFFFFF.
constexpr uint32_t sltiu(uint32_t rt, uint32_t rs, int32_t imm) { return i_type(0x0B, rs, rt, imm); }
// The logical immediates are unsigned because the processor zero-extends them; the cast only fits
// i_type's parameter and keeps the low 16 bits.
constexpr uint32_t andi(uint32_t rt, uint32_t rs, uint32_t imm) { return i_type(0x0C, rs, rt, int32_t(imm)); }
constexpr uint32_t ori(uint32_t rt, uint32_t rs, uint32_t imm) { return i_type(0x0D, rs, rt, int32_t(imm)); }
constexpr uint32_t xori(uint32_t rt, uint32_t rs, uint32_t imm) { return i_type(0x0E, rs, rt, int32_t(imm)); }
// imm is the upper half itself: lui(t0, 0x8001) loads 0x80010000.
constexpr uint32_t lui(uint32_t rt, uint32_t imm) { return i_type(0x0F, 0, rt, int32_t(imm)); }

// Coprocessors
constexpr uint32_t mfc0(uint32_t rt, uint32_t rd) { return 0x10u << 26 | 0u << 21 | rt << 16 | rd << 11; }
// The field at bit 21 gives the direction, 0 from and 4 to the coprocessor. rt is the general
// register both ways, and rd the coprocessor's.
constexpr uint32_t mtc0(uint32_t rt, uint32_t rd) { return 0x10u << 26 | 4u << 21 | rt << 16 | rd << 11; }
constexpr uint32_t rfe = 0x42000010;
constexpr uint32_t mfc2(uint32_t rt, uint32_t rd) { return 0x12u << 26 | 0u << 21 | rt << 16 | rd << 11; }
// cfc2 and ctc2 reach the control registers, mfc2 and mtc2 the data registers, so the same rd
// names different registers.
constexpr uint32_t cfc2(uint32_t rt, uint32_t rd) { return 0x12u << 26 | 2u << 21 | rt << 16 | rd << 11; }
constexpr uint32_t mtc2(uint32_t rt, uint32_t rd) { return 0x12u << 26 | 4u << 21 | rt << 16 | rd << 11; }
constexpr uint32_t ctc2(uint32_t rt, uint32_t rd) { return 0x12u << 26 | 6u << 21 | rt << 16 | rd << 11; }
// Bit 25 marks a coprocessor command rather than a move; the command is cut to the 25 bits below
// it.
constexpr uint32_t cop2(uint32_t command) { return 0x12u << 26 | 1u << 25 | (command & 0x01FFFFFF); }

// Loads and stores: rt, offset(base)
constexpr uint32_t lb(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x20, base, rt, off); }
constexpr uint32_t lh(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x21, base, rt, off); }
// Pairs with lwr for an unaligned word. In little-endian memory, a word at 2(a0) takes lwr at
// offset 2 and lwl at offset 5.
constexpr uint32_t lwl(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x22, base, rt, off); }
constexpr uint32_t lw(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x23, base, rt, off); }
constexpr uint32_t lbu(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x24, base, rt, off); }
constexpr uint32_t lhu(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x25, base, rt, off); }
constexpr uint32_t lwr(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x26, base, rt, off); }
constexpr uint32_t sb(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x28, base, rt, off); }
constexpr uint32_t sh(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x29, base, rt, off); }
constexpr uint32_t swl(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x2A, base, rt, off); }
constexpr uint32_t sw(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x2B, base, rt, off); }
constexpr uint32_t swr(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x2E, base, rt, off); }
constexpr uint32_t lwc2(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x32, base, rt, off); }
constexpr uint32_t swc2(uint32_t rt, int32_t off, uint32_t base) { return i_type(0x3A, base, rt, off); }

// Loads a 32-bit constant in two instructions.
inline std::vector<uint32_t> li(uint32_t rt, uint32_t value) {
  // ori zero-extends, so the halves are independent: 0x80018000 splits into 0x8001 and 0x8000. A
  // sign-extending addiu would need a corrected upper half. The result is two words even for small
  // values, which matters when counting branch offsets.
  return {lui(rt, value >> 16), ori(rt, rt, value & 0xFFFF)};
}

// A routine being assembled at a guest address.
class code {
 public:
  // Use a base that is a multiple of four: j and jal drop the low two bits of their targets.
  explicit code(uint32_t base) : base_(base) {}
  code& operator<<(uint32_t word) {
    words_.push_back(word);
    return *this;
  }
  // Takes the word pairs that li returns, so they can be chained with single instructions.
  code& operator<<(const std::vector<uint32_t>& words) {
    words_.insert(words_.end(), words.begin(), words.end());
    return *this;
  }
  // Guest address of the next instruction.
  uint32_t here() const { return base_ + 4 * uint32_t(words_.size()); }
  uint32_t base() const { return base_; }
  const std::vector<uint32_t>& words() const { return words_; }
  // Writes the words into the current guest memory; returns the entry.
  uint32_t place() const {
    for (size_t i = 0; i < words_.size(); ++i) {
      uint32_t w = words_[i];
      uint8_t* p = guest_ptr(base_ + 4 * uint32_t(i));
      // Stores the lowest byte first whatever the host's byte order: 0x27BDFFF8 is laid down as F8
      // FF BD 27.
      for (int b = 0; b < 4; ++b) p[b] = uint8_t(w >> (8 * b));
    }
    return base_;
  }

 private:
  uint32_t base_;
  std::vector<uint32_t> words_;
};

}  // namespace mips_asm
