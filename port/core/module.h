// Conventions shared by every compiled module (the main executable, the boot
// executable and the overlays) and by the host services they call: the
// instance record, traps, call depth and guest stack frames, checked guest
// loads and stores, the console's integer arithmetic, per-module dispatch by
// console address and calls through guest function pointers.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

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
// instead of the abort and must not return (it throws).
[[noreturn]] void trap(int code);
void set_trap_handler(void (*handler)(int code));

// ---- call depth and guest stack frames -------------------------------------

struct thread_runtime {
  uint32_t depth = 0;
  uint32_t saved_depth = 0;
  void* trap_target = nullptr;  // never armed
};
thread_runtime& this_thread_runtime();

constexpr uint32_t kMaxCallDepth = 500;

// Opened first in every game function: counts the console-level call depth
// (trap 10 above 500) and, with a size, carves the function's frame for
// address-taken locals from the guest stack. Both are restored on every exit.
class fn_frame {
 public:
  explicit fn_frame(module_instance* m, uint32_t frame_bytes = 0)
      : rt_(this_thread_runtime()), m_(m), depth_(rt_.depth), sp_(m->globals[0]),
        base_(sp_ - frame_bytes) {
    m->globals[0] = base_;
    if (++rt_.depth > kMaxCallDepth) trap(kTrapCallDepth);
  }
  ~fn_frame() {
    rt_.depth = depth_;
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
  if (uint64_t(f) + width > m->memory->size) trap(kTrapOutOfBounds);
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

// ---- dispatch by console address --------------------------------------------

// Uniform entry of a game function: its arguments come from the record words.
using game_entry = uint32_t (*)(module_instance* m, const uint32_t* args);

struct fn_entry {
  uint32_t address;
  const char* name;
  game_entry fn;
};

// Adapts a game function uint32_t f(module_instance*, uint32_t...) to a
// game_entry taking its arguments from the record.
template <typename... A>
constexpr size_t game_fn_arity(uint32_t (*)(module_instance*, A...)) {
  return sizeof...(A);
}
template <auto F, size_t... I>
inline uint32_t game_fn_call(module_instance* m, const uint32_t* a, std::index_sequence<I...>) {
  return F(m, a[I]...);
}
template <auto F>
uint32_t game_fn_entry(module_instance* m, const uint32_t* a) {
  static_assert(game_fn_arity(F) <= kArgWords, "a game function takes at most 16 words");
  return game_fn_call<F>(m, a, std::make_index_sequence<game_fn_arity(F)>{});
}

// Collects the entries of one module from its files, rejecting (fatally,
// naming both places) duplicate addresses, addresses that are not word
// aligned and addresses the module keeps out of its dispatch.
class fn_registry {
 public:
  void add_file(std::initializer_list<fn_entry> entries, const char* file);
  void add(const fn_entry& e, const char* file);

 private:
  friend class dispatch_table;
  struct row {
    fn_entry e;
    const char* file;
  };
  row* rows_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
  const char* module_ = "";
  const uint32_t* excluded_ = nullptr;
  size_t excluded_count_ = 0;
};

// The built dispatch of one module: an open-addressed table over its entry
// addresses.
class dispatch_table {
 public:
  void build(const char* module, void (*register_files)(fn_registry&),
             const uint32_t* excluded, size_t excluded_count);
  bool built() const { return slots_ != nullptr; }
  const fn_entry* find(uint32_t address) const {
    if (!slots_) return nullptr;
    for (uint32_t i = hash(address);; i = (i + 1) & mask_) {
      const fn_entry& s = slots_[i];
      if (s.address == address && s.fn) return &s;
      if (!s.fn) return nullptr;
    }
  }
  size_t size() const { return count_; }
  // Entries in ascending address order (for listings and tests).
  const fn_entry* sorted() const { return sorted_; }

 private:
  uint32_t hash(uint32_t a) const { return uint32_t((a >> 2) * 2654435761u) >> shift_ & mask_; }
  fn_entry* slots_ = nullptr;
  fn_entry* sorted_ = nullptr;
  size_t count_ = 0;
  uint32_t mask_ = 0, shift_ = 0;
};

struct data_segment {
  uint32_t address;
  const uint8_t* bytes;
  uint32_t size;
};

// One compiled module: its files, its memory and layout, and how a call
// through a guest function pointer leaves it.
struct module_def {
  const char* name;
  void (*register_files)(fn_registry&);
  uint32_t memory_pages;  // 0: shares the main module's memory (overlays)
  uint32_t globals[kModuleGlobals];
  const uint32_t* excluded = nullptr;  // addresses kept out of the dispatch
  size_t excluded_count = 0;
  const data_segment* segments = nullptr;
  size_t segment_count = 0;
  // Call through a guest function pointer from this module's code.
  uint32_t (*call_by_address)(module_instance* m, uint32_t address, const port_args* args) =
      nullptr;
  mutable dispatch_table table;
};

// Sets up an instance: context, globals, memory (own or shared), data
// segments (trap 1 when the memory cannot hold them); builds the module's
// dispatch on first use.
void module_instantiate(module_instance* m, const module_def* def, port_context* ctx,
                        wasm_rt_memory_t* shared_memory = nullptr);
void module_free(module_instance* m);

// 1 when the address is a compiled entry of the instance's module (the
// function ran and its result is stored), else 0.
int module_dispatch(module_instance* m, uint32_t address, const port_args* args,
                    uint32_t* result);

// ---- calls through guest function pointers -----------------------------------

// The steps a call by address takes after the main module's own dispatch.
// Each subsystem installs its step; a missing step is passed over.
struct fallback_services {
  port_call_fn hook_call = nullptr;     // hookable functions (always result 0)
  port_call_fn overlay_call = nullptr;  // compiled overlay now in RAM
  port_call_fn interp_call = nullptr;   // the MIPS interpreter
};
fallback_services& port_fallback_services();

constexpr uint32_t kWeaponWindowBase = 0x800D8800;
constexpr uint32_t kWeaponWindowEnd = kWeaponWindowBase + 0x17800;
constexpr uint32_t kStageWindowBase = 0x80100000;
constexpr uint32_t kStageWindowEnd = kStageWindowBase + 0xF0000;

inline bool in_overlay_window(uint32_t a) {
  return (a & 3) == 0 && ((a >= kWeaponWindowBase && a < kWeaponWindowEnd) ||
                          (a >= kStageWindowBase && a < kStageWindowEnd));
}

// Game code's call through a guest function pointer: the module's own way
// out (the main module's chain, or an overlay's hand-over to it).
inline uint32_t call_address(module_instance* m, uint32_t address, uint32_t a0 = 0,
                             uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
  port_args args = port_args_of(a0, a1, a2, a3);
  return m->def->call_by_address(m, address, &args);
}

// The main module's call by address: its dispatch, then the context's
// fallback, else "no dispatch target" and trap 6.
uint32_t main_call_by_address(module_instance* main, uint32_t address, const port_args* args);

// Hands the guest stack pointer from one module to another for one call:
// the callee runs on the caller's stack; afterwards the caller takes the
// callee's value and the callee gets its own value back.
class sp_handover {
 public:
  sp_handover(uint32_t* caller_sp, uint32_t* callee_sp)
      : caller_(caller_sp), callee_(callee_sp), saved_(*callee_sp) {
    *callee_ = *caller_;
  }
  ~sp_handover() {
    *caller_ = *callee_;
    *callee_ = saved_;
  }
  sp_handover(const sp_handover&) = delete;
  sp_handover& operator=(const sp_handover&) = delete;

 private:
  uint32_t* caller_;
  uint32_t* callee_;
  uint32_t saved_;
};

}  // namespace port

// Call by address of the main module, with the console's three argument words.
uint32_t port_call_by_address(port_context* ctx, uint32_t address, uint32_t a0, uint32_t a1,
                              uint32_t a2);
// The fallback of the main context: hook table, then for a word-aligned
// address in an overlay window the compiled overlay or the interpreter.
int port_fallback_call(uint32_t address, const port_args* args, uint32_t* result);

// Binds the host to the run's context (after the main module is instantiated).
void port_runtime_bind(port_context* ctx);
module_instance* port_main_instance();
port_context* port_context_get();


// Names the table of one game file. Every .cpp of a game module ends with it:
//   PORT_GAME_FILE(scenario_flags,
//       PORT_FN(0x8002B0D4, Sce_flag_on),
//       PORT_FN(0x8002B18C, Sce_flag_off))
// The first argument is the file's name without extension.
#define PORT_FN(address, fn) ::port::fn_entry{(address), #fn, &::port::game_fn_entry<fn>}
#define PORT_CAT4_(a, b, c, d) a##b##c##d
#define PORT_CAT4(a, b, c, d) PORT_CAT4_(a, b, c, d)
#define PORT_GAME_FILE(stem, ...)                                                      \
  void PORT_CAT4(port_game_file__, PORT_MODULE_ID, __, stem)(::port::fn_registry & r); \
  void PORT_CAT4(port_game_file__, PORT_MODULE_ID, __, stem)(::port::fn_registry & r) { \
    r.add_file({__VA_ARGS__}, __FILE__);                                               \
  }
