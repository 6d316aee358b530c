// Native code for the game's inline-assembly blocks: each PORT_ASM_SITE
// text is parsed when its game file is compiled (the runner's own parser,
// asm_text.h) and its operations become one straight-line function over
// the caller's operand words, a scratch file and the geometry engine. The
// runner keeps its parsed list and its messages; it runs a site's native
// code once the site is parsed (port_asm.cpp), and a table test over every
// site of every module holds the two equal.
#pragma once

// Game files see this header through game.h, which keeps C++ library
// headers out: nothing here includes one.
#include <stddef.h>
#include <stdint.h>

#include "port/core/runtime/asm_text.h"
#include "port/core/runtime/gte_entries.h"

namespace port {

// One run of a block: the scratch file (kAsmScratchRegs words; the code
// zeroes the registers its text names, so each starts at 0 as the runner's
// do), the caller's operand words (checked by the caller for the words the
// block names) and the guest memory its loads and stores reach.
struct asm_native_frame {
  uint32_t* scratch;
  uint8_t* operands;
  uint8_t* memory;
  uint64_t memory_size;
};

// The frame's parts as the code's arguments, so that they travel in
// registers.
using asm_native_run = void (*)(uint32_t* scratch, uint8_t* operands, uint8_t* memory,
                                uint64_t memory_size);

// A text's native code and how many operand words it names; no code for a
// text that does not parse or holds a break (the runner runs those).
struct asm_native_code {
  asm_native_run run = nullptr;
  int32_t operand_words = 0;
};

// The guest bytes at an address for a load or store of `width` bytes, as
// host services translate it; an address outside guest memory ends the
// process with the translation's message (defined with the runner).
uint8_t* asm_native_guest(uint32_t address, uint32_t width);

namespace asm_native_detail {

// A text as a template argument.
template <size_t N>
struct literal {
  char s[N] = {};
  constexpr literal(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) s[i] = text[i];
  }
};

// A text's operations, parsed when the file is compiled. Every operation
// takes at least two characters of the text.
template <size_t Capacity>
struct program {
  asm_op ops[Capacity] = {};
  size_t count = 0;
  bool native = false;
  int32_t operand_words = 0;
  uint32_t scratch_named = 0;  // the scratch registers the text may name, one bit each
  constexpr void add(const asm_op& o) {
    if (count < Capacity) ops[count] = o;
    ++count;
  }
};

template <literal T>
constexpr auto parse() {
  program<sizeof(T.s) / 2 + 1> p;
  const asm_parse_fault fault = asm_parse(T.s, p);
  p.native = fault.reason == nullptr && p.count <= sizeof(T.s) / 2 + 1;
  auto names = [&](int32_t x) {
    if (x >= kAsmOperandBase && x - kAsmOperandBase + 1 > p.operand_words)
      p.operand_words = x - kAsmOperandBase + 1;
    if (x >= 0 && x < kAsmScratchRegs) p.scratch_named |= 1u << x;
  };
  for (size_t i = 0; p.native && i < p.count; ++i) {
    const asm_op& o = p.ops[i];
    if (o.op == kAsmBreak) p.native = false;
    names(o.first);
    names(o.base);
    names(o.third);
  }
  if (!p.native) p.count = 0;
  return p;
}

// Guest bytes: console RAM and the memory above it, and the scratchpad,
// inline; anything else through the host translation.
inline uint8_t* at(asm_native_frame& f, uint32_t a, uint32_t width) {
  constexpr uint32_t kRam = 0x80000000u, kScratchpad = 0x1F800000u, kScratchpadEnd = 0x1F800400u;
  if (a >= kRam && uint64_t(a) + width <= f.memory_size) return f.memory + a;
  if (a >= kScratchpad && uint64_t(a) + width <= kScratchpadEnd &&
      uint64_t(a) + width <= f.memory_size)
    return f.memory + a;
  return asm_native_guest(a, width);
}

template <int32_t X>
inline uint32_t get(asm_native_frame& f) {
  if constexpr (X < kAsmScratchRegs) {
    return f.scratch[X];
  } else {
    uint32_t v;
    __builtin_memcpy(&v, f.operands + 4 * (X - kAsmOperandBase), 4);
    return v;
  }
}

template <int32_t X>
inline void set(asm_native_frame& f, uint32_t v) {
  if constexpr (X < kAsmScratchRegs)
    f.scratch[X] = v;
  else
    __builtin_memcpy(f.operands + 4 * (X - kAsmOperandBase), &v, 4);
}

template <asm_op O, uint32_t Width>
inline uint32_t load(asm_native_frame& f) {
  uint32_t v = 0;
  __builtin_memcpy(&v, at(f, get<O.base>(f) + uint32_t(O.imm), Width), Width);
  return v;
}

template <asm_op O, uint32_t Width>
inline void store(asm_native_frame& f, uint32_t v) {
  __builtin_memcpy(at(f, get<O.base>(f) + uint32_t(O.imm), Width), &v, Width);
}

template <asm_op O>
inline void step(asm_native_frame& f) {
  constexpr uint32_t shift = uint32_t(O.imm) & 31;
  constexpr uint32_t second = uint32_t(O.base) & kAsmGteRegMask;
  constexpr uint32_t first = uint32_t(O.first) & kAsmGteRegMask;
  if constexpr (O.op == kAsmLw) set<O.first>(f, load<O, 4>(f));
  else if constexpr (O.op == kAsmLh) set<O.first>(f, uint32_t(int32_t(int16_t(load<O, 2>(f)))));
  else if constexpr (O.op == kAsmLhu) set<O.first>(f, load<O, 2>(f));
  else if constexpr (O.op == kAsmLb) set<O.first>(f, uint32_t(int32_t(int8_t(load<O, 1>(f)))));
  else if constexpr (O.op == kAsmLbu) set<O.first>(f, load<O, 1>(f));
  else if constexpr (O.op == kAsmSw) store<O, 4>(f, get<O.first>(f));
  else if constexpr (O.op == kAsmSh) store<O, 2>(f, get<O.first>(f));
  else if constexpr (O.op == kAsmSb) store<O, 1>(f, get<O.first>(f));
  else if constexpr (O.op == kAsmSra) set<O.first>(f, uint32_t(int32_t(get<O.base>(f)) >> shift));
  else if constexpr (O.op == kAsmSll) set<O.first>(f, get<O.base>(f) << shift);
  else if constexpr (O.op == kAsmSrl) set<O.first>(f, get<O.base>(f) >> shift);
  else if constexpr (O.op == kAsmAddu) set<O.first>(f, get<O.base>(f) + get<O.third>(f));
  else if constexpr (O.op == kAsmSubu) set<O.first>(f, get<O.base>(f) - get<O.third>(f));
  else if constexpr (O.op == kAsmAddiu) set<O.first>(f, get<O.base>(f) + uint32_t(O.imm));
  else if constexpr (O.op == kAsmMove) set<O.first>(f, get<O.base>(f));
  else if constexpr (O.op == kAsmMtc2) gte_write_data(second, get<O.first>(f));
  else if constexpr (O.op == kAsmCtc2) gte_write_control(second, get<O.first>(f));
  else if constexpr (O.op == kAsmMfc2) set<O.first>(f, gte_read_data(second));
  else if constexpr (O.op == kAsmCfc2) set<O.first>(f, gte_read_control(second));
  else if constexpr (O.op == kAsmLwc2) gte_write_data(first, load<O, 4>(f));
  else if constexpr (O.op == kAsmSwc2) store<O, 4>(f, gte_read_data(first));
  else if constexpr (O.op == kAsmRtps) gte_rtps(uint32_t(O.p[0]), uint32_t(O.p[4]));
  else if constexpr (O.op == kAsmRtpt) gte_rtpt(uint32_t(O.p[0]), uint32_t(O.p[4]));
  else if constexpr (O.op == kAsmDpcs) gte_dpcs(uint32_t(O.p[0]), uint32_t(O.p[4]));
  else if constexpr (O.op == kAsmNclip) gte_nclip();
  else if constexpr (O.op == kAsmAvsz3) gte_avsz3();
  else if constexpr (O.op == kAsmAvsz4) gte_avsz4();
  else if constexpr (O.op == kAsmMvmva)
    gte_mvmva(uint32_t(O.p[0]), uint32_t(O.p[1]), uint32_t(O.p[2]), uint32_t(O.p[3]),
              uint32_t(O.p[4]));
  // nop: nothing (the console's load delays need none here).
}

template <literal T>
struct site {
  static constexpr auto kProgram = parse<T>();

  template <size_t I>
  static inline void run_from(asm_native_frame& f) {
    if constexpr (I < kProgram.count) {
      step<kProgram.ops[I]>(f);
      run_from<I + 1>(f);
    }
  }
  template <int32_t R>
  static inline void zero_from(asm_native_frame& f) {
    if constexpr (R < kAsmScratchRegs) {
      if constexpr ((kProgram.scratch_named >> R & 1) != 0) f.scratch[R] = 0;
      zero_from<R + 1>(f);
    }
  }
  static void run(uint32_t* scratch, uint8_t* operands, uint8_t* memory, uint64_t memory_size) {
    asm_native_frame f{scratch, operands, memory, memory_size};
    zero_from<0>(f);
    run_from<0>(f);
  }

  static constexpr asm_native_code code() {
    if (!kProgram.native) return {};
    return {&site::run, kProgram.operand_words};
  }
};

}  // namespace asm_native_detail

// The native code of a text given as a literal.
template <asm_native_detail::literal T>
constexpr asm_native_code asm_native_of() {
  return asm_native_detail::site<T>::code();
}

}  // namespace port
