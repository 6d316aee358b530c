// Stack switch for x86-64 with the System V calling convention (Linux and
// the other Unix-like systems). The callee-saved state is rbx, rbp, r12-r15,
// the SSE control word (MXCSR) and the x87 control word.
#if defined(__x86_64__) && !defined(_WIN32)

#include "port/core/base/platform/stack_switch.h"

#include <cstring>

// Saved context, from the saved stack pointer upward:
//   +0  MXCSR (4 bytes), x87 control word (2 bytes), 2 bytes unused
//   +8  r15   +16 r14   +24 r13   +32 r12   +40 rbx   +48 rbp
//   +56 return address
// The saved stack pointer is 16-byte aligned (the caller's stack was aligned
// at the call, the return address and six registers take 56 bytes, the
// control words 8 more).
asm(R"(
        .text
        .globl  port_stack_switch
        .type   port_stack_switch, @function
port_stack_switch:
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        subq    $8, %rsp
        stmxcsr (%rsp)
        fnstcw  4(%rsp)
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        ldmxcsr (%rsp)
        fldcw   4(%rsp)
        addq    $8, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .size   port_stack_switch, .-port_stack_switch

# First code of a prepared context: r12 holds the argument, r13 the entry.
# The stack pointer is 16-byte aligned here, as a call requires; rbp is 0 so
# that frame-pointer walks end on this stack.
        .globl  port_stack_first_entry
        .type   port_stack_first_entry, @function
port_stack_first_entry:
        movq    %r12, %rdi
        callq   *%r13
        ud2
        .size   port_stack_first_entry, .-port_stack_first_entry
)");

extern "C" void port_stack_first_entry();

namespace port::platform {

namespace {
// Word offsets of the saved context (see the layout above).
constexpr int kCtxControl = 0;
constexpr int kCtxR13 = 3;
constexpr int kCtxR12 = 4;
constexpr int kCtxRbp = 6;
constexpr int kCtxReturn = 7;
constexpr int kCtxWords = 8;
// Below the top: one empty word as the entry's outermost return slot, and
// padding that keeps the saved stack pointer 16-byte aligned.
constexpr uintptr_t kTopReserve = 16;
}  // namespace

void* stack_prepare(void* stack_top, void (*entry)(void*), void* arg) {
  uintptr_t top = reinterpret_cast<uintptr_t>(stack_top) & ~uintptr_t(15);
  uint64_t* ctx = reinterpret_cast<uint64_t*>(top - kTopReserve - kCtxWords * 8);
  memset(ctx, 0, kCtxWords * 8 + kTopReserve);
  // The new context starts with the control words of the code preparing it.
  uint32_t mxcsr;
  uint16_t fpucw;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  asm volatile("fnstcw %0" : "=m"(fpucw));
  uint64_t control = uint64_t(mxcsr) | uint64_t(fpucw) << 32;
  ctx[kCtxControl] = control;
  ctx[kCtxR13] = reinterpret_cast<uint64_t>(entry);
  ctx[kCtxR12] = reinterpret_cast<uint64_t>(arg);
  ctx[kCtxRbp] = 0;
  ctx[kCtxReturn] = reinterpret_cast<uint64_t>(&port_stack_first_entry);
  return ctx;
}

}  // namespace port::platform

#endif
