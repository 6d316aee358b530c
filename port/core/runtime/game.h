// The one header game code includes from the host: the instance, frames and
// checked guest access (guest_access.h), typed record views
// (guest_record.h), the console's fixed-point conventions (fixed_point.h),
// calls through guest function pointers, host log lines and the stop
// (port_log, port_log_limited, port_stop), the registration
// of a file's functions at their console addresses, and the import-stub
// macros. Host structures (dispatch internals, fallback steps, device
// services, binding) live in host headers, so that changing them rebuilds
// no game code.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Game code loops over braced lists of cases; this header is tiny. No other
// C++ library header comes from here: a game file includes what else it uses
// (<string> alone would triple the compile time of every game file).
#include <initializer_list>

#include "port/core/base/log.h"
#include "port/core/runtime/asm_native.h"
#include "port/core/runtime/fixed_point.h"
#include "port/core/runtime/guest_access.h"
#include "port/core/runtime/guest_record.h"

namespace port {

// ---- calls through guest function pointers -----------------------------------

// Game code's call through a guest function pointer with the record's words:
// the module's own way out (the main module's dispatch and fallback chain,
// or an overlay's hand-over to the main module).
uint32_t call_address_args(module_instance* m, uint32_t address, const port_args* args);

// The same with up to 16 words a0, a1, ... (the rest 0).
template <typename... W>
inline uint32_t call_address(module_instance* m, uint32_t address, W... words) {
  static_assert(sizeof...(W) <= kArgWords, "a call passes at most 16 words");
  port_args args;
  uint32_t i = 0;
  ((args.w[i++] = uint32_t(words)), ...);
  return call_address_args(m, address, &args);
}

// ---- registration by console address --------------------------------------------

// Uniform entry of a game function: its arguments come from the record words.
using game_entry = uint32_t (*)(module_instance* m, const uint32_t* args);

// One row of a module's function map: a compiled game function at its
// console address. `file` is the defining source file (filled in at
// registration); `hook_body` marks the compiled body of a hookable function,
// which goes to the hook table instead of the dispatch.
struct fn_entry {
  uint32_t address;
  const char* name;
  game_entry fn;
  const char* file = nullptr;
  bool hook_body = false;
};

class fn_registry;
// Adds one file's entries to a module's registry (used by PORT_GAME_FILE).
void registry_add_file(fn_registry& r, const fn_entry* entries, size_t count, const char* file);

// Adapts a game function uint32_t f(module_instance*, W...) taking words
// (uint32_t, or int32_t where the function treats a word as signed) to a
// game_entry taking its arguments from the record.
template <typename T, T... I>
struct word_indexes {};
#if defined(__clang__)
template <size_t N>
using make_word_indexes = __make_integer_seq<word_indexes, size_t, N>;
#else
template <size_t N>
using make_word_indexes = word_indexes<size_t, __integer_pack(N)...>;
#endif

template <typename... A>
constexpr size_t game_fn_arity(uint32_t (*)(module_instance*, A...)) {
  return sizeof...(A);
}
template <auto F, typename... A, size_t... I>
inline uint32_t game_fn_call(uint32_t (*)(module_instance*, A...), module_instance* m,
                             const uint32_t* a, word_indexes<size_t, I...>) {
  return F(m, A(a[I])...);
}
template <auto F>
uint32_t game_fn_entry(module_instance* m, const uint32_t* a) {
  static_assert(game_fn_arity(F) <= kArgWords, "a game function takes at most 16 words");
  return game_fn_call<F>(F, m, a, make_word_indexes<game_fn_arity(F)>{});
}

// The same for one copy of a stage-library routine: its body takes the
// calling module's instance, the copy's constant record (tables, data
// addresses, immediates, callees) and its words.
template <typename R, typename... A>
constexpr size_t lib_fn_arity(uint32_t (*)(module_instance*, const R&, A...)) {
  return sizeof...(A);
}
template <auto F, const auto& Copy, typename R, typename... A, size_t... I>
inline uint32_t lib_fn_call(uint32_t (*)(module_instance*, const R&, A...), module_instance* m,
                            const uint32_t* a, word_indexes<size_t, I...>) {
  return F(m, Copy, A(a[I])...);
}
template <auto F, const auto& Copy>
uint32_t lib_fn_entry(module_instance* m, const uint32_t* a) {
  static_assert(lib_fn_arity(F) <= kArgWords, "a game function takes at most 16 words");
  return lib_fn_call<F, Copy>(F, m, a, make_word_indexes<lib_fn_arity(F)>{});
}

}  // namespace port

// Names the table of one game file. Every .cpp of a game module ends with it:
//   PORT_GAME_FILE(sce_flags,
//       PORT_FN(0x8001DA8C, Sce_flag_on),
//       PORT_FN(0x8001DCD0, Sce_flag_off))
// The first argument is the file's name without extension; the build
// generates the module's list of files, so a missing or misnamed table fails
// at link time.
//
// A hookable game function (one a mod may replace) is listed with
//   PORT_HOOK_BODY(0x8002FEA4, func_8002FEA4)
// instead: it stays out of the dispatch, and binding the runtime makes it the
// hook table's compiled body for that address, so every call reaches it
// through the hook table.
#define PORT_FN(address, fn) ::port::fn_entry{(address), #fn, &::port::game_fn_entry<fn>}
// A copy of a stage-library routine at its console address in an overlay:
// the library's body with the copy's constant record (a constexpr object):
//   PORT_LIB_FN(0x800D8804, Obj_state_dispatch, kShieldStates)
#define PORT_LIB_FN(address, body, copy) \
  ::port::fn_entry{(address), #body, &::port::lib_fn_entry<body, copy>}
// The same two rows for a routine the game names otherwise than the body it
// runs (one body serving several routines, each keeping its own name):
//   PORT_ROW(0x80105850, Npc_idle_wait, Npc_idle_gesture_start)
//   PORT_LIB_ROW(0x801059DC, Npc_patrol_choose, Npc_action_pick, kActionTables)
#define PORT_ROW(address, name, fn) \
  ::port::fn_entry{(address), #name, &::port::game_fn_entry<fn>}
#define PORT_LIB_ROW(address, name, body, copy) \
  ::port::fn_entry{(address), #name, &::port::lib_fn_entry<body, copy>}
#define PORT_HOOK_BODY(address, fn) \
  ::port::fn_entry{(address), #fn, &::port::game_fn_entry<fn>, nullptr, true}
#define PORT_CAT4_(a, b, c, d) a##b##c##d
#define PORT_CAT4(a, b, c, d) PORT_CAT4_(a, b, c, d)
#define PORT_GAME_FILE(stem, ...)                                                       \
  void PORT_CAT4(port_game_file__, PORT_MODULE_ID, __, stem)(::port::fn_registry & r);  \
  void PORT_CAT4(port_game_file__, PORT_MODULE_ID, __, stem)(::port::fn_registry & r) { \
    static const ::port::fn_entry entries[] = {                                         \
        ::port::fn_entry{0, nullptr, nullptr} __VA_OPT__(, ) __VA_ARGS__};              \
    ::port::registry_add_file(r, entries + 1, sizeof entries / sizeof entries[0] - 1,   \
                              __FILE__);                                                \
  }

// ---- inline-assembly sites --------------------------------------------------------

namespace port {

// One inline-assembly block of a game file: the console address of its site
// record (in the module's site segment), its text, its source key and the
// text's native code (asm_native.h; none for a text the runner alone runs).
struct asm_site_def {
  uint32_t address;
  const char* text;
  const char* key;
  asm_native_code native = {};
};

class asm_site_list;
// Adds one file's sites to a module's list (used by PORT_ASM_SITES).
void asm_site_list_add(asm_site_list& l, const asm_site_def* sites, size_t count,
                       const char* file);

}  // namespace port

// Names the inline-assembly sites of one game file; the build collects every
// file that has such a table, and instantiating the module writes each site's
// record {text, key, -1, 0} at its address with the texts in its data (the
// text must be a literal: its native code is made from it at build time):
//   PORT_ASM_SITES(map_select,
//       PORT_ASM_SITE(kSiteLoadTranslation, "lw $12, 0(%0); ...",
//                     "src/kapu_vex.exe/code_8001F828:883"))
#define PORT_ASM_SITE(address, text, key) \
  ::port::asm_site_def{(address), (text), (key), ::port::asm_native_of<text>()}
#define PORT_ASM_SITES(stem, ...)                                                        \
  void PORT_CAT4(port_asm_sites__, PORT_MODULE_ID, __, stem)(::port::asm_site_list & l);  \
  void PORT_CAT4(port_asm_sites__, PORT_MODULE_ID, __, stem)(::port::asm_site_list & l) { \
    static const ::port::asm_site_def sites[] = {__VA_ARGS__};                           \
    ::port::asm_site_list_add(l, sites, sizeof sites / sizeof sites[0], __FILE__);       \
  }

// ---- import stubs ------------------------------------------------------------------

// The main executable's import dispatcher (its stubs' target): the trace,
// the hook table, a host handler, else the routine's console code on the
// interpreter. `name` is the calling module's own string constant.
uint32_t import_dispatch(port_context* ctx, uint32_t address, const char* name,
                         const port_args* args);
// An overlay's call of a main-executable function (its stubs' target): the
// main dispatch on the overlay's stack pointer, else the import dispatcher.
uint32_t overlay_call_main(port_context* ctx, uint32_t address, const char* name,
                           const port_args* args);

namespace port {
struct import_stub_info;
// A stage-library body's call of a main-executable routine (the target of
// the library's stubs): the calling module's own stub for the routine, found
// in its import list by address and name, so the call carries that module's
// name string. A module that does not import the routine ends the process,
// naming both. `last`, when given, keeps the row found for the next call:
// taken again while it is a row of the calling module's list.
uint32_t import_via_module(module_instance* m, uint32_t address, const char* name,
                           const port_args* args, const import_stub_info** last = nullptr);
}  // namespace port

namespace port {

// Where a stub's calls go once the runtime is bound: binding resolves each
// stub of the main module and the overlays once (its served routine, its
// hook, the main module's compiled function, the interpreter) and stores
// the way there; a stub whose link is empty takes its target's whole route.
struct import_link;
using import_link_call = uint32_t (*)(const import_link& link, port_context* ctx,
                                      const port_args* args);
struct import_link {
  import_link_call call = nullptr;
  const void* to = nullptr;  // what the call reaches (a served row, a compiled function)
  uint32_t address = 0;      // the stub's routine, for the whole route
  const char* name = nullptr;
};

// One row of a module's import list, for listings and tests: the stub's name
// string (the module's own), console address, word count, the stub itself
// taking its words from a record, and its link.
struct import_stub_info {
  const char* name;
  uint32_t address;
  uint32_t words;
  game_entry stub;
  import_link* link = nullptr;
};

}  // namespace port

// A module folder lists its imports once, one line per routine:
//   PORT_IMPORT(VSync, 0x80076A84, 1)
// and expands the list in its header with PORT_IMPORT_DECLARE and in one
// source file with PORT_IMPORT_DEFINE(target, ...), where target is the
// module's way into the dispatcher: import_dispatch for the main executable,
// overlay_call_main for an overlay. Each stub is then
//   uint32_t VSync(module_instance* m, uint32_t a0);
// and its name string is a constant of that module alone.
#define PORT_IMPORT_PARAMS_0
#define PORT_IMPORT_PARAMS_1 , uint32_t a0
#define PORT_IMPORT_PARAMS_2 PORT_IMPORT_PARAMS_1, uint32_t a1
#define PORT_IMPORT_PARAMS_3 PORT_IMPORT_PARAMS_2, uint32_t a2
#define PORT_IMPORT_PARAMS_4 PORT_IMPORT_PARAMS_3, uint32_t a3
#define PORT_IMPORT_PARAMS_5 PORT_IMPORT_PARAMS_4, uint32_t a4
#define PORT_IMPORT_PARAMS_6 PORT_IMPORT_PARAMS_5, uint32_t a5
#define PORT_IMPORT_PARAMS_7 PORT_IMPORT_PARAMS_6, uint32_t a6
#define PORT_IMPORT_PARAMS_8 PORT_IMPORT_PARAMS_7, uint32_t a7
#define PORT_IMPORT_PARAMS_9 PORT_IMPORT_PARAMS_8, uint32_t a8
#define PORT_IMPORT_PARAMS_10 PORT_IMPORT_PARAMS_9, uint32_t a9
#define PORT_IMPORT_PARAMS_11 PORT_IMPORT_PARAMS_10, uint32_t a10
#define PORT_IMPORT_PARAMS_12 PORT_IMPORT_PARAMS_11, uint32_t a11
#define PORT_IMPORT_PARAMS_13 PORT_IMPORT_PARAMS_12, uint32_t a12
#define PORT_IMPORT_PARAMS_14 PORT_IMPORT_PARAMS_13, uint32_t a13
#define PORT_IMPORT_PARAMS_15 PORT_IMPORT_PARAMS_14, uint32_t a14
#define PORT_IMPORT_PARAMS_16 PORT_IMPORT_PARAMS_15, uint32_t a15

#define PORT_IMPORT_STORE_0
#define PORT_IMPORT_STORE_1 args.w[0] = a0;
#define PORT_IMPORT_STORE_2 PORT_IMPORT_STORE_1 args.w[1] = a1;
#define PORT_IMPORT_STORE_3 PORT_IMPORT_STORE_2 args.w[2] = a2;
#define PORT_IMPORT_STORE_4 PORT_IMPORT_STORE_3 args.w[3] = a3;
#define PORT_IMPORT_STORE_5 PORT_IMPORT_STORE_4 args.w[4] = a4;
#define PORT_IMPORT_STORE_6 PORT_IMPORT_STORE_5 args.w[5] = a5;
#define PORT_IMPORT_STORE_7 PORT_IMPORT_STORE_6 args.w[6] = a6;
#define PORT_IMPORT_STORE_8 PORT_IMPORT_STORE_7 args.w[7] = a7;
#define PORT_IMPORT_STORE_9 PORT_IMPORT_STORE_8 args.w[8] = a8;
#define PORT_IMPORT_STORE_10 PORT_IMPORT_STORE_9 args.w[9] = a9;
#define PORT_IMPORT_STORE_11 PORT_IMPORT_STORE_10 args.w[10] = a10;
#define PORT_IMPORT_STORE_12 PORT_IMPORT_STORE_11 args.w[11] = a11;
#define PORT_IMPORT_STORE_13 PORT_IMPORT_STORE_12 args.w[12] = a12;
#define PORT_IMPORT_STORE_14 PORT_IMPORT_STORE_13 args.w[13] = a13;
#define PORT_IMPORT_STORE_15 PORT_IMPORT_STORE_14 args.w[14] = a14;
#define PORT_IMPORT_STORE_16 PORT_IMPORT_STORE_15 args.w[15] = a15;

#define PORT_IMPORT_DECLARE(name, address, words) \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words);

#define PORT_IMPORT_DEFINE(target, name, address, words)                    \
  static const char port_import_name_##name[] = #name;                      \
  static ::port::import_link port_import_link_##name;                       \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words) {            \
    port_args args;                                                          \
    PORT_IMPORT_STORE_##words                                                \
    if (port_import_link_##name.call)                                        \
      return port_import_link_##name.call(port_import_link_##name, m->ctx, &args); \
    return target(m->ctx, (address), port_import_name_##name, &args);       \
  }

// The stage library's stubs: each hands its call to the calling module's
// own stub for the routine (port::import_via_module).
#define PORT_IMPORT_DEFINE_VIA_MODULE(name, address, words)                          \
  static const char port_import_name_##name[] = #name;                                \
  static const ::port::import_stub_info* port_import_row_##name = nullptr;            \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words) {                      \
    port_args args;                                                                    \
    PORT_IMPORT_STORE_##words                                                          \
    return ::port::import_via_module(m, (address), port_import_name_##name, &args,    \
                                     &port_import_row_##name);                         \
  }

// A row of the module's import_stub_info table (after PORT_IMPORT_DEFINE).
#define PORT_IMPORT_INFO(name, address, words)                                     \
  ::port::import_stub_info{port_import_name_##name, (address), (words),           \
                           &::port::game_fn_entry<name>, &port_import_link_##name},
// One row's share of the number of rows of an import list:
//   constexpr size_t kImportCount = 0
//   #define PORT_IMPORT(name, address, words) PORT_IMPORT_COUNT_ROW
//   #include "imports.inc"
//   ;
#define PORT_IMPORT_COUNT_ROW +1
