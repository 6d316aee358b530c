/*
 * Runs compiled modules on the host: builds a module's dispatch table from its registered
 * functions, sets up instances, and routes calls by guest address. Entries are checked as they are
 * added, then sorted and hashed; the finished table lives in the module's definition, so its
 * instances share it. The main module's call by address tries that table, then the context's
 * fallback, and traps when neither takes the call. Traps and registration errors do not return to
 * their caller, and a trap report names its place from the running thread's own record.
 */
#include "port/core/runtime/module.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/runtime/guest_memory.h"

namespace port {
namespace {

// One per thread, so a trap restores the depth and names the function of the thread that hit it.
thread_local thread_runtime t_runtime;
void (*g_trap_handler)(int) = nullptr;

// The format must take the module, the address and four strings in this order; messages about a
// single entry end in %s%s to use up the empty defaults.
[[noreturn]] void fatal_registry(const char* format, const char* module, uint32_t address,
                                 const char* n1, const char* f1, const char* n2 = "",
                                 const char* f2 = "") {
  fprintf(stderr, format, module, address, n1, f1, n2, f2);
  fputc('\n', stderr);
  abnormal_end();
}

}  // namespace

thread_runtime& this_thread_runtime() { return t_runtime; }

namespace {

const char* trap_kind(int code) {
  switch (code) {
    case kTrapOutOfBounds:
      return "out-of-bounds memory access";
    case kTrapConversion:
      return "float-to-integer conversion out of range";
    case kTrapDivideByZero:
      return "integer division by zero";
    case kTrapUnreachable:
      return "unreachable code";
    case kTrapNoDispatch:
      return "invalid call by address";
    case kTrapCallDepth:
      return "call depth over 500";
    default:
      return "unknown trap";
  }
}

// The registered entry of the running function, by the name its frame
// gave; null when the module does not list it.
const fn_entry* entry_named(const module_def* def, const char* name) {
  if (!def || !name || !def->table.built()) return nullptr;
  const fn_entry* rows = def->table.sorted();
  for (size_t i = 0; i < def->table.size(); ++i)
    if (rows[i].name && strcmp(rows[i].name, name) == 0) return &rows[i];
  return nullptr;
}

// have_address tells a given address of 0 from none. Without one, the report uses the
// interpreter's pc or the running function's entry address, and 0 if neither is known.
[[noreturn]] void trap_with(int code, bool have_address, uint32_t address) {
  thread_runtime& rt = t_runtime;
  // The depth goes back before the handler runs, since a handler may jump away and not come back
  // here; one that returns falls through to the report and the abnormal end.
  rt.depth = rt.saved_depth;
  if (g_trap_handler) g_trap_handler(code);
  const char* where = rt.function;
  // Compares pointers, not text, so a frame counts as interpreted only if it holds this very
  // array.
  if (where == kInterpretedCode) {
    const uint32_t pc = rt.interp_pc ? *rt.interp_pc : 0;
    if (!have_address) address = pc;
    fprintf(stderr, "game64: trap %d (%s) at guest 0x%08X in interpreted code at 0x%08X\n", code,
            trap_kind(code), address, pc);
  } else {
    if (!have_address) {
      const fn_entry* e = entry_named(rt.module, where);
      address = e ? e->address : 0;
    }
    fprintf(stderr, "game64: trap %d (%s) at guest 0x%08X in %s\n", code, trap_kind(code), address,
            where ? where : "host code");
  }
  abnormal_end();
}

}  // namespace

const char kInterpretedCode[] = "interpreted code";

void trap(int code) { trap_with(code, false, 0); }
void trap_at(int code, uint32_t guest_address) { trap_with(code, true, guest_address); }

void set_trap_handler(void (*handler)(int)) { g_trap_handler = handler; }

// The check comes before the cast, which C++ leaves undefined out of range. The limits allow for
// truncation: -2147483648.9 passes and gives -2147483648, while 2147483648.0 traps.
int32_t trunc_s32(double v) {
  if (std::isnan(v) || v <= -2147483649.0 || v >= 2147483648.0) trap(kTrapConversion);
  return int32_t(v);
}

// Fractions above -1 truncate to zero, so -0.5 gives 0 and -1.0 traps.
uint32_t trunc_u32(double v) {
  if (std::isnan(v) || v <= -1.0 || v >= 4294967296.0) trap(kTrapConversion);
  return uint32_t(v);
}

// ---- registry and dispatch ---------------------------------------------------

void fn_registry::add_file(std::initializer_list<fn_entry> entries, const char* file) {
  for (const fn_entry& e : entries) add(e, file);
}

void registry_add_file(fn_registry& r, const fn_entry* entries, size_t count, const char* file) {
  for (size_t i = 0; i < count; ++i) r.add(entries[i], file);
}

// The excluded list and hook_body must agree both ways: an excluded address needs a hook body, and
// a hook body needs an excluded address. Duplicates pass here and are caught in build().
void fn_registry::add(const fn_entry& e, const char* file) {
  if (e.address & 3)
    fatal_registry("game64: %s: entry 0x%08X of %s (%s) is not word-aligned%s%s", module_,
                   e.address, e.name, file);
  bool hookable = false;
  for (size_t i = 0; i < excluded_count_; ++i) hookable |= excluded_[i] == e.address;
  if (hookable && !e.hook_body)
    fatal_registry("game64: %s: entry 0x%08X of %s (%s) is hookable and stays out of the "
                   "dispatch%s%s",
                   module_, e.address, e.name, file);
  if (!hookable && e.hook_body)
    fatal_registry("game64: %s: hook body 0x%08X of %s (%s) is not a hookable address%s%s",
                   module_, e.address, e.name, file);
  if (count_ == capacity_) {
    // Grows from 256 by doubling, so entry 257 makes room for 512. The rows may move, so no
    // pointer into them outlives an add.
    capacity_ = capacity_ ? capacity_ * 2 : 256;
    rows_ = static_cast<fn_entry*>(realloc(rows_, capacity_ * sizeof(fn_entry)));
    if (!rows_) abort();
  }
  rows_[count_] = e;
  rows_[count_].file = file;
  ++count_;
}

// Callers test built() first: a second build would overwrite the earlier table's pointers without
// freeing them.
void dispatch_table::build(const char* module, void (*register_files)(fn_registry&),
                           const uint32_t* excluded, size_t excluded_count) {
  fn_registry reg;
  reg.module_ = module;
  reg.excluded_ = excluded;
  reg.excluded_count_ = excluded_count;
  if (register_files) register_files(reg);

  // One stable sort by address puts duplicates side by side, in the order
  // they were registered.
  count_ = reg.count_;
  // The spare row keeps the size above zero, so a null here means a failed allocation even for an
  // empty module.
  sorted_ = static_cast<fn_entry*>(calloc(count_ + 1, sizeof(fn_entry)));
  if (!sorted_) abort();
  std::copy(reg.rows_, reg.rows_ + count_, sorted_);
  std::stable_sort(sorted_, sorted_ + count_,
                   [](const fn_entry& a, const fn_entry& b) { return a.address < b.address; });
  for (size_t i = 1; i < count_; ++i)
    if (sorted_[i].address == sorted_[i - 1].address)
      fatal_registry("game64: %s: entry 0x%08X registered twice: %s (%s) and %s (%s)", module,
                     sorted_[i].address, sorted_[i - 1].name, sorted_[i - 1].file,
                     sorted_[i].name, sorted_[i].file);
  free(reg.rows_);

  // Picks a power of two above twice the entry count, at least 16: 7 entries get 16 slots, 8 need
  // 18 and get 32. The free slots are what ends the probe loops here and in find().
  uint32_t bits = 4;
  while ((size_t(1) << bits) < count_ * 2 + 2) ++bits;
  mask_ = (1u << bits) - 1;
  shift_ = 32 - bits;
  slots_ = static_cast<fn_entry*>(calloc(size_t(mask_) + 1, sizeof(fn_entry)));
  if (!slots_) abort();
  for (size_t i = 0; i < count_; ++i) {
    const fn_entry& e = sorted_[i];
    // Hook bodies stay in the sorted list only, so find() misses them while hook_body() still
    // reaches them.
    if (e.hook_body) continue;
    uint32_t s = hash(e.address);
    while (slots_[s].fn) s = (s + 1) & mask_;
    slots_[s] = e;
  }
}

// The reset makes built() false, so the next instantiation builds again; entry pointers handed out
// earlier no longer hold.
void dispatch_table::clear() {
  free(slots_);
  free(sorted_);
  *this = dispatch_table{};
}

const fn_entry* dispatch_table::hook_body(uint32_t address) const {
  const fn_entry* begin = sorted_;
  const fn_entry* end = sorted_ + count_;
  const fn_entry* e = std::lower_bound(
      begin, end, address, [](const fn_entry& x, uint32_t a) { return x.address < a; });
  // The search gives the first entry not below the address, which may be the end, a higher address
  // or an ordinary dispatch entry; these all give null.
  return e != end && e->address == address && e->hook_body ? e : nullptr;
}

void module_instantiate(module_instance* m, const module_def* def, port_context* ctx,
                        wasm_rt_memory_t* shared_memory) {
  if (!def->table.built())
    def->table.build(def->name, def->register_files, def->excluded, def->excluded_count);
  m->def = def;
  m->ctx = ctx;
  for (int i = 0; i < kModuleGlobals; ++i) m->globals[i] = def->globals[i];
  if (def->memory_pages) {
    guest_memory_allocate(&m->own_memory, def->memory_pages);
    m->memory = &m->own_memory;
  } else {
    m->memory = shared_memory;
  }
  for (size_t i = 0; i < def->segment_count; ++i) {
    const data_segment& s = def->segments[i];
    // The sum is 64-bit so that it cannot wrap: 0xFFFFFFF0 + 0x20 stays above the size instead of
    // becoming 0x10.
    if (!m->memory || uint64_t(s.address) + s.size > m->memory->size) trap(kTrapOutOfBounds);
    memcpy(m->memory->data + s.address, s.bytes, s.size);
  }
  asm_sites_install(m, def);
}

// Shared memory is left to its owner. Clearing the pointer makes a second call do nothing.
void module_free(module_instance* m) {
  if (m->memory == &m->own_memory) guest_memory_free(&m->own_memory);
  m->memory = nullptr;
}

// On a miss *result keeps its old value; a null result drops the function's value.
int module_dispatch(module_instance* m, uint32_t address, const port_args* args,
                    uint32_t* result) {
  const fn_entry* e = m->def->table.find(address);
  if (!e) return 0;
  uint32_t r = e->fn(m, args->w);
  if (result) *result = r;
  return 1;
}

uint32_t call_address_args(module_instance* m, uint32_t address, const port_args* args) {
  return m->def->call_by_address(m, address, args);
}

uint32_t module_entry_end(const module_def* def) {
  if (!def->table.built())
    def->table.build(def->name, def->register_files, def->excluded, def->excluded_count);
  const size_t n = def->table.size();
  return n ? def->table.sorted()[n - 1].address + 4 : def->load_address;
}

// The remembered row is checked only for belonging to this module, not for address or name, so
// each `last` word must serve a single import. When another module calls, its rows are searched
// and the word moves to its row.
uint32_t import_via_module(module_instance* m, uint32_t address, const char* name,
                           const port_args* args, const import_stub_info** last) {
  const module_def* def = m->def;
  // The row the library stub found last, while the caller is that row's
  // module (the stage now loaded, call after call). The watchdog's blanks
  // may call too: the word is read and written whole.
  if (last) {
    const import_stub_info* row = __atomic_load_n(last, __ATOMIC_RELAXED);
    if (row && row >= def->imports && row < def->imports + def->import_count)
      return row->stub(m, args->w);
  }
  for (size_t i = 0; i < def->import_count; ++i) {
    const import_stub_info& row = def->imports[i];
    if (row.address == address && strcmp(row.name, name) == 0) {
      if (last) __atomic_store_n(last, &row, __ATOMIC_RELAXED);
      return row.stub(m, args->w);
    }
  }
  fprintf(stderr, "game64: %s: no import %s (0x%08X) for its library code\n", def->name, name,
          address);
  fflush(stderr);
  abort();
}

void no_dispatch_target(uint32_t address) {
  fprintf(stderr, "game64: no dispatch target at 0x%08X\n", address);
  trap_at(kTrapNoDispatch, address);
}

uint32_t main_call_by_address(module_instance* main, uint32_t address, const port_args* args) {
  uint32_t result = 0;
  if (module_dispatch(main, address, args, &result)) return result;
  port_call_fn fallback = main->ctx ? main->ctx->fallback : nullptr;
  // A nonzero return means the fallback served the call and stored the result.
  if (fallback && fallback(address, args, &result)) return result;
  no_dispatch_target(address);
}

}  // namespace port

uint32_t port_call_by_address(port_context* ctx, uint32_t address, uint32_t a0, uint32_t a1,
                              uint32_t a2) {
  port_args args = port_args_of(a0, a1, a2);
  return port::main_call_by_address(ctx->main, address, &args);
}

namespace {
port_context* g_context = nullptr;
}

void port_set_context(port_context* ctx) { g_context = ctx; }
module_instance* port_main_instance() { return g_context ? g_context->main : nullptr; }
port_context* port_context_get() { return g_context; }
