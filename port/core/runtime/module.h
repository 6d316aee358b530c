// The host side of compiled modules: a module's description and instance,
// its dispatch by console address built from the files' registrations, and
// the main module's call by address with its fallback steps. Game code sees
// only port/core/runtime/game.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <vector>

#include "port/core/runtime/game.h"
#include "port/core/runtime/guest_memory.h"

// An overlay's call through a guest function pointer (its module's
// call_by_address): the main module's call by address with the guest stack
// pointer handed over (the binding's overlays serve it).
uint32_t overlay_module_call_by_address(module_instance* m, uint32_t address,
                                        const port_args* args);

namespace port {

// ---- dispatch by console address --------------------------------------------

// Collects the entries of one module from its files, rejecting (fatally,
// naming both places) addresses that are not word aligned, addresses the
// module keeps out of its dispatch (hookable functions) listed as ordinary
// entries, hook bodies at addresses that are not hookable, and duplicate
// addresses. Duplicates are found by one sort when the table is built.
class fn_registry {
 public:
  void add_file(std::initializer_list<fn_entry> entries, const char* file);
  void add(const fn_entry& e, const char* file);

 private:
  friend class dispatch_table;
  fn_entry* rows_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
  const char* module_ = "";
  const uint32_t* excluded_ = nullptr;
  size_t excluded_count_ = 0;
};

// The built function map of one module: an open-addressed table over the
// entry addresses of its dispatch, and every registered entry (hook bodies
// too) in ascending address order with its defining file.
class dispatch_table {
 public:
  void build(const char* module, void (*register_files)(fn_registry&),
             const uint32_t* excluded, size_t excluded_count);
  bool built() const { return slots_ != nullptr; }
  // The dispatch entry at the address (never a hook body), or null.
  const fn_entry* find(uint32_t address) const {
    if (!slots_) return nullptr;
    for (uint32_t i = hash(address);; i = (i + 1) & mask_) {
      const fn_entry& s = slots_[i];
      if (s.address == address && s.fn) return &s;
      if (!s.fn) return nullptr;
    }
  }
  // Every registered entry, dispatch entries and hook bodies, in ascending
  // address order (for listings, checks and the hook table).
  size_t size() const { return count_; }
  const fn_entry* sorted() const { return sorted_; }
  // The compiled body registered for a hookable address, or null.
  const fn_entry* hook_body(uint32_t address) const;
  // Frees the built table (for programs that build many, like benchmarks).
  void clear();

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

// The inline-assembly sites of a module's files (PORT_ASM_SITES), gathered
// once when the module is first instantiated.
class asm_site_list {
 public:
  struct entry {
    asm_site_def site;
    const char* file;
  };
  void add(const asm_site_def* sites, size_t count, const char* file);
  const std::vector<entry>& entries() const { return entries_; }

 private:
  std::vector<entry> entries_;
};

// Where a module keeps its sites: the records' segment [base, end) and the
// area its texts and keys are written to, from text_base up to the segment.
struct asm_site_area {
  uint32_t base = 0;
  uint32_t end = 0;
  uint32_t text_base = 0;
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
  // The module's import stubs, checked against the host's served routines
  // when the runtime is bound.
  const import_stub_info* imports = nullptr;
  size_t import_count = 0;
  // The source folders of the module's game code, each named after the
  // game's source file it holds ("main", "code_8001F828", ...): a folder
  // whose name ends in _XXXXXXXX starts at that address, "main" below all of
  // them; each function lies in the folder whose start is the greatest not
  // above its address. None: the module's map is not range-checked.
  const char* const* folders = nullptr;
  size_t folder_count = 0;
  mutable dispatch_table table;
  // The module's inline-assembly sites (none when null) and where they go.
  void (*register_sites)(asm_site_list&) = nullptr;
  asm_site_area site_area = {};
  // An overlay's load address, where the game loads its code (its folder
  // named after the module starts there); 0 for the two executables.
  uint32_t load_address = 0;
};

// Sets up an instance: context, globals, memory (own or shared), data
// segments (trap 1 when the memory cannot hold them); builds the module's
// dispatch on first use.
void module_instantiate(module_instance* m, const module_def* def, port_context* ctx,
                        wasm_rt_memory_t* shared_memory = nullptr);
void module_free(module_instance* m);

// Writes the module's inline-assembly site records and texts into the
// instance's memory (module_instantiate does, after the data segments).
void asm_sites_install(module_instance* m, const module_def* def);

// The native code of a site text of any module instantiated so far (by the
// text's characters), or null: the runner takes it when it first parses a
// site.
const asm_native_code* asm_native_for_text(const char* text);

// 1 when the address is a compiled entry of the instance's module (the
// function ran and its result is stored), else 0.
int module_dispatch(module_instance* m, uint32_t address, const port_args* args,
                    uint32_t* result);

// ---- calls through guest function pointers -----------------------------------

constexpr uint32_t kWeaponWindowBase = 0x800D8800;
constexpr uint32_t kWeaponWindowEnd = kWeaponWindowBase + 0x17800;
constexpr uint32_t kStageWindowBase = 0x80100000;
constexpr uint32_t kStageWindowEnd = kStageWindowBase + 0xF0000;

inline bool in_overlay_window(uint32_t a) {
  return (a & 3) == 0 && ((a >= kWeaponWindowBase && a < kWeaponWindowEnd) ||
                          (a >= kStageWindowBase && a < kStageWindowEnd));
}

// The end of the window an overlay loaded at `load_address` lies in: every
// entry of an overlay is below it (the fallback sends only addresses inside
// a window to the compiled overlays).
inline uint32_t overlay_window_end(uint32_t load_address) {
  return load_address < kWeaponWindowEnd ? kWeaponWindowEnd : kStageWindowEnd;
}

// An overlay's end address: its highest entry + 4, or its load address when
// it has no entry yet (so no call selects it). Builds the module's table.
uint32_t module_entry_end(const module_def* def);

// The description of an overlay module without data segments: its files,
// imports and source folders, the main module's memory, and every layout
// global at the base of its region (the last, the memory's end). The import
// rows start after a first row that stands in for an empty list:
//   const port::import_stub_info kImportRows[] = {{}, PORT_IMPORT_INFO(...) ...};
template <size_t ImportRows, size_t Folders>
constexpr module_def overlay_module(const char* name, uint32_t load_address, uint32_t region,
                                    void (*register_files)(fn_registry&),
                                    const import_stub_info (&import_rows)[ImportRows],
                                    const char* const (&folders)[Folders]) {
  module_def d{};
  d.name = name;
  d.register_files = register_files;
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = region;
  d.globals[kModuleGlobals - 1] = kMainMemorySize;  // the shared memory's end
  d.call_by_address = ::overlay_module_call_by_address;
  d.imports = import_rows + 1;
  d.import_count = ImportRows - 1;
  d.folders = folders;
  d.folder_count = Folders;
  d.load_address = load_address;
  return d;
}

// The main module's call by address (the router's "call by address" order,
// run here because compiled code needs it before and without the binding):
// its dispatch, then the context's fallback, else no target.
uint32_t main_call_by_address(module_instance* main, uint32_t address, const port_args* args);

// "game64: no dispatch target at 0x%08X" and trap 6.
[[noreturn]] void no_dispatch_target(uint32_t address);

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

// The current run: the main context, set when the runtime is bound (null
// before). Every part of the host that needs the main instance or context
// asks here; this is the only copy. Tests set it to their own instance.
void port_set_context(port_context* ctx);
module_instance* port_main_instance();
port_context* port_context_get();
