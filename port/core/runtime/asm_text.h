// The texts of the game's inline-assembly blocks (geometry engine loads,
// commands and stores) and their one parser: a text is a list of
// statements, each parsed into one fixed-size operation. The parser is
// constexpr, so the same code reads a text at run time (the runner's list)
// and at build time (each site's native code, asm_native.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace port {

// Operation numbers, in the order of their mnemonics.
enum asm_op_code : int32_t {
  kAsmNop, kAsmLw, kAsmLh, kAsmLhu, kAsmLb, kAsmLbu, kAsmSw, kAsmSh, kAsmSb,
  kAsmSra, kAsmSll, kAsmSrl, kAsmAddu, kAsmSubu, kAsmAddiu, kAsmMove,
  kAsmMtc2, kAsmMfc2, kAsmCtc2, kAsmCfc2, kAsmLwc2, kAsmSwc2,
  kAsmRtps, kAsmRtpt, kAsmNclip, kAsmAvsz3, kAsmAvsz4, kAsmDpcs, kAsmMvmva, kAsmBreak,
  kAsmOpCount
};

inline constexpr const char* kAsmMnemonics[kAsmOpCount] = {
    "nop",  "lw",   "lh",   "lhu",  "lb",   "lbu",  "sw",    "sh",    "sb",    "sra",
    "sll",  "srl",  "addu", "subu", "addiu", "move", "mtc2", "mfc2", "ctc2", "cfc2",
    "lwc2", "swc2", "rtps", "rtpt", "nclip", "avsz3", "avsz4", "dpcs", "mvmva", "break",
};

// Register references: $n is scratch register n, %n is operand word n,
// stored as kAsmOperandBase + n.
constexpr int32_t kAsmScratchRegs = 32;
constexpr int32_t kAsmOperandBase = 32;
constexpr int32_t kAsmMaxOperands = 32;
constexpr uint32_t kAsmGteRegMask = 31;

// One parsed statement (40 bytes).
struct asm_op {
  int32_t op = kAsmNop;
  int32_t first = 0;  // first register
  int32_t base = 0;   // base register of a memory operand, or the second register
  int32_t third = 0;  // third register
  int32_t imm = 0;    // immediate or offset
  int32_t p[5] = {};  // coprocessor command parameters (sf, mx, v, cv, lm for mvmva)
};

// Why a text does not parse, and where in it: null `reason` when it parsed.
struct asm_parse_fault {
  const char* reason = nullptr;
  const char* at = nullptr;
};

namespace asm_text_detail {

constexpr int kMaxMnemonic = 15;

constexpr bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}
constexpr int mnemonic_of(const char* at, int len) {
  for (int i = 0; i < kAsmOpCount; ++i) {
    const char* m = kAsmMnemonics[i];
    int n = 0;
    while (m[n]) ++n;
    if (n != len) continue;
    bool same = true;
    for (int k = 0; k < n && same; ++k) same = m[k] == at[k];
    if (same) return i;
  }
  return -1;
}

// Statements separated by ";" or line feeds, spaces and tabs between
// tokens; each statement's operation goes to the sink as it is read.
template <class Sink>
class parser {
 public:
  constexpr parser(const char* text, Sink& sink) : s_(text), sink_(sink) {}

  constexpr asm_parse_fault run() {
    for (;;) {
      skip();
      if (*s_ == 0) break;
      if (*s_ == ';' || *s_ == '\n') {
        ++s_;
        continue;
      }
      asm_op op;
      if (!statement(&op)) return fault_;
      sink_.add(op);
    }
    return {};
  }

 private:
  constexpr bool fail(const char* reason, const char* at) {
    fault_ = {reason, at};
    return false;
  }

  constexpr void skip() {
    while (*s_ == ' ' || *s_ == '\t') ++s_;
  }

  // An unsigned number at the current character: 0x hexadecimal, a leading
  // 0 octal, else decimal. False when no digit is there.
  constexpr bool digits(uint32_t* out) {
    uint32_t base = 10;
    if (s_[0] == '0' && (s_[1] == 'x' || s_[1] == 'X') && digit_value(s_[2]) < 16) {
      base = 16;
      s_ += 2;
    } else if (s_[0] == '0') {
      base = 8;
    } else if (!is_digit(*s_)) {
      return false;
    }
    uint32_t v = 0;
    while (digit_value(*s_) < int(base)) v = v * base + uint32_t(digit_value(*s_++));
    *out = v;
    return true;
  }

  // A signed number after optional spaces.
  constexpr bool number(int32_t* out) {
    skip();
    const char* at = s_;
    bool negative = false;
    if (*s_ == '-' || *s_ == '+') negative = *s_++ == '-';
    uint32_t v = 0;
    if (!digits(&v)) return fail("number expected", at);
    *out = int32_t(negative ? 0u - v : v);
    return true;
  }

  // $n (scratch register) or %n (operand word, kAsmOperandBase + n).
  constexpr bool reg(int32_t* out) {
    skip();
    const char* at = s_;
    int32_t base = 0;
    if (*s_ == '$') {
      base = 0;
    } else if (*s_ == '%') {
      base = kAsmOperandBase;
    } else {
      return fail("register expected", at);
    }
    ++s_;
    uint32_t n = 0;
    if (!digits(&n)) return fail("number expected", s_);
    if (n >= uint32_t(base ? kAsmMaxOperands : kAsmScratchRegs)) return fail("register expected", at);
    *out = base + int32_t(n);
    return true;
  }

  constexpr bool expect(char c, const char* reason) {
    skip();
    if (*s_ != c) return fail(reason, s_);
    ++s_;
    return true;
  }
  constexpr bool comma() { return expect(',', "',' expected"); }

  // %n alone (that operand word as the base, offset 0), or [offset](reg).
  constexpr bool memory(asm_op* op) {
    skip();
    if (*s_ == '%') {
      op->imm = 0;
      return reg(&op->base);
    }
    if (*s_ == '(') {
      op->imm = 0;
    } else if (!number(&op->imm)) {
      return false;
    }
    return expect('(', "'(' expected") && reg(&op->base) && expect(')', "')' expected");
  }

  constexpr bool statement(asm_op* op) {
    const char* at = s_;
    int len = 0;
    while (is_alnum(s_[len])) ++len;
    const int code = len > 0 && len <= kMaxMnemonic ? mnemonic_of(at, len) : -1;
    if (code < 0) return fail("unsupported instruction", at);
    s_ += len;

    *op = asm_op{};
    op->op = code;
    op->p[0] = 1;
    switch (code) {
      case kAsmNclip:
        op->p[0] = 0;
        return true;
      case kAsmNop: case kAsmRtps: case kAsmRtpt: case kAsmAvsz3: case kAsmAvsz4: case kAsmDpcs:
        return true;
      case kAsmLw: case kAsmLh: case kAsmLhu: case kAsmLb: case kAsmLbu:
      case kAsmSw: case kAsmSh: case kAsmSb: case kAsmLwc2: case kAsmSwc2:
        return reg(&op->first) && comma() && memory(op);
      case kAsmMove: case kAsmMtc2: case kAsmMfc2: case kAsmCtc2: case kAsmCfc2:
        return reg(&op->first) && comma() && reg(&op->base);
      case kAsmAddu: case kAsmSubu:
        return reg(&op->first) && comma() && reg(&op->base) && comma() && reg(&op->third);
      case kAsmSra: case kAsmSll: case kAsmSrl: case kAsmAddiu:
        return reg(&op->first) && comma() && reg(&op->base) && comma() && number(&op->imm);
      case kAsmMvmva:
        for (int i = 0; i < 5; ++i)
          if ((i && !comma()) || !number(&op->p[i])) return false;
        return true;
      case kAsmBreak:
        return number(&op->imm);
    }
    return true;
  }

  const char* s_;
  Sink& sink_;
  asm_parse_fault fault_;
};

}  // namespace asm_text_detail

// Parses a NUL-terminated text, handing each operation to `sink.add(op)`
// in order; the fault says why and where it stopped, if it did.
template <class Sink>
constexpr asm_parse_fault asm_parse(const char* text, Sink& sink) {
  return asm_text_detail::parser<Sink>(text, sink).run();
}

}  // namespace port
