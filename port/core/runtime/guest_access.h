// What every compiled function works with: its module instance, the guest
// stack frame and call depth it opens, checked loads and stores of guest
// memory, traps, and the console's integer arithmetic.
//
// Game code reaches this through port/core/runtime/game.h; it stays small
// (no standard library beyond the C headers) because every game file
// includes it.
#pragma once

#include <stdint.h>
#include <string.h>

#include <wasm-rt.h>

struct module_instance;

// The argument record of a call by console address: words 0.. hold a0, a1, ...
// The caller zeroes it; the callee returns one word.
constexpr int kArgWords = 16;
struct port_args {
  uint32_t w[kArgWords] = {};
};

// A record holding a0..a3 (the rest zero).
inline port_args port_args_of(uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
  port_args args;
  args.w[0] = a0;
  args.w[1] = a1;
  args.w[2] = a2;
  args.w[3] = a3;
  return args;
}

using port_call_fn = int (*)(uint32_t address, const port_args* args, uint32_t* result);

// The host context every compiled function reaches through its instance.
struct port_context {
  module_instance* main = nullptr;
  port_call_fn fallback = nullptr;  // port_fallback_call once the runtime is bound
  uint32_t* caller_sp = nullptr;    // calling module's stack-pointer global; null for main
};

namespace port {
struct module_def;
}

constexpr int kModuleGlobals = 8;

struct module_instance {
  port_context* ctx = nullptr;
  // [0] is the guest stack pointer (the console's sp); [1..7] describe the
  // module's memory layout.
  uint32_t globals[kModuleGlobals] = {};
  wasm_rt_memory_t own_memory = {};     // main and boot modules
  wasm_rt_memory_t* memory = nullptr;   // own_memory, or the main module's
  const port::module_def* def = nullptr;
};

namespace port {

// ---- traps -----------------------------------------------------------------

enum trap_code : int {
  kTrapOutOfBounds = 1,
  kTrapConversion = 2,
  kTrapDivideByZero = 3,
  kTrapUnreachable = 5,
  kTrapNoDispatch = 6,
  kTrapCallDepth = 10,
};

// Ends the process abnormally (no trap target is ever armed). The call depth
// is reset to its saved value first. A handler installed by tests runs
// instead of the abort and must not return (it throws). Otherwise one line
// says what happened, "game64: trap N (<kind>) at guest 0x........ in
// <function>": the guest address the trap concerns (the address accessed,
// the address called; for the other kinds the entry of the trapping
// function) and the compiled function that was running, or "interpreted
// code at 0x........" while the interpreter ran.
[[noreturn]] void trap(int code);
[[noreturn]] void trap_at(int code, uint32_t guest_address);
void set_trap_handler(void (*handler)(int code));

// ---- call depth and guest stack frames -------------------------------------

struct thread_runtime {
  uint32_t depth = 0;
  uint32_t saved_depth = 0;
  void* trap_target = nullptr;  // never armed
  // What runs now, for the trap line: the innermost compiled function (its
  // name and module), or kInterpretedCode with the interpreter's current
  // instruction address.
  const char* function = nullptr;
  const port::module_def* module = nullptr;
  const uint32_t* interp_pc = nullptr;
};
// The function name while the interpreter runs guest code.
extern const char kInterpretedCode[];
thread_runtime& this_thread_runtime();

constexpr uint32_t kMaxCallDepth = 500;

// Opened first in every game function: counts the console-level call depth
// (trap 10 above 500) and, with a size, carves the function's frame for
// address-taken locals from the guest stack. Both are restored on every exit.
class fn_frame {
 public:
  // `function` is the caller's own name (filled in by the compiler).
  explicit fn_frame(module_instance* m, uint32_t frame_bytes = 0,
                    const char* function = __builtin_FUNCTION())
      : rt_(this_thread_runtime()), m_(m), depth_(rt_.depth), sp_(m->globals[0]),
        base_(sp_ - frame_bytes), function_(rt_.function), module_(rt_.module) {
    m->globals[0] = base_;
    rt_.function = function;
    rt_.module = m->def;
    if (++rt_.depth > kMaxCallDepth) trap(kTrapCallDepth);
  }
  ~fn_frame() {
    rt_.depth = depth_;
    rt_.function = function_;
    rt_.module = module_;
    m_->globals[0] = sp_;
  }
  fn_frame(const fn_frame&) = delete;
  fn_frame& operator=(const fn_frame&) = delete;

  // Guest address of the local at `offset` in this function's frame.
  uint32_t local(uint32_t offset) const { return base_ + offset; }
  uint32_t base() const { return base_; }

 private:
  thread_runtime& rt_;
  module_instance* m_;
  uint32_t depth_;
  uint32_t sp_;
  uint32_t base_;
  const char* function_;
  const port::module_def* module_;
};

// ---- checked guest access ---------------------------------------------------

// Folding of compiled code: the low mirror and the uncached mirror map onto
// RAM, every other address is used as it is; the access must end inside the
// memory (trap 1).
inline uint32_t fold_compiled(uint32_t a) {
  if (a <= 0x00FFFFFFu) return a | 0x80000000u;
  if ((a >> 24) == 0xA0u) return a - 0x20000000u;
  return a;
}

inline uint8_t* mem_at(module_instance* m, uint32_t a, uint32_t width) {
  uint32_t f = fold_compiled(a);
  if (uint64_t(f) + width > m->memory->size) trap_at(kTrapOutOfBounds, a);
  return m->memory->data + f;
}

inline uint8_t load_u8(module_instance* m, uint32_t a) { return *mem_at(m, a, 1); }
inline int8_t load_s8(module_instance* m, uint32_t a) { return int8_t(*mem_at(m, a, 1)); }
inline uint16_t load_u16(module_instance* m, uint32_t a) {
  uint16_t v;
  memcpy(&v, mem_at(m, a, 2), 2);
  return v;
}
inline int16_t load_s16(module_instance* m, uint32_t a) { return int16_t(load_u16(m, a)); }
inline uint32_t load_u32(module_instance* m, uint32_t a) {
  uint32_t v;
  memcpy(&v, mem_at(m, a, 4), 4);
  return v;
}
inline int32_t load_s32(module_instance* m, uint32_t a) { return int32_t(load_u32(m, a)); }
inline void store_u8(module_instance* m, uint32_t a, uint32_t v) { *mem_at(m, a, 1) = uint8_t(v); }
inline void store_u16(module_instance* m, uint32_t a, uint32_t v) {
  uint16_t h = uint16_t(v);
  memcpy(mem_at(m, a, 2), &h, 2);
}
inline void store_u32(module_instance* m, uint32_t a, uint32_t v) { memcpy(mem_at(m, a, 4), &v, 4); }

// ---- the console's integer arithmetic ---------------------------------------

inline int32_t sext8(uint32_t v) { return int8_t(uint8_t(v)); }
inline int32_t sext16(uint32_t v) { return int16_t(uint16_t(v)); }
inline uint32_t shl(uint32_t a, uint32_t n) { return a << (n & 31); }
inline uint32_t shr(uint32_t a, uint32_t n) { return a >> (n & 31); }
inline int32_t sar(int32_t a, uint32_t n) { return a >> (n & 31); }
inline uint32_t mul(uint32_t a, uint32_t b) { return a * b; }
// Division by zero traps (3); INT_MIN / -1 gives the console's INT_MIN, remainder 0.
inline int32_t div_s(int32_t a, int32_t b) {
  if (b == 0) trap(kTrapDivideByZero);
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}
inline int32_t rem_s(int32_t a, int32_t b) {
  if (b == 0) trap(kTrapDivideByZero);
  if (a == INT32_MIN && b == -1) return 0;
  return a % b;
}
inline uint32_t div_u(uint32_t a, uint32_t b) {
  if (b == 0) trap(kTrapDivideByZero);
  return a / b;
}
inline uint32_t rem_u(uint32_t a, uint32_t b) {
  if (b == 0) trap(kTrapDivideByZero);
  return a % b;
}
// Float to integer, trapping (2) on NaN and on values outside the range.
int32_t trunc_s32(double v);
uint32_t trunc_u32(double v);

}  // namespace port
