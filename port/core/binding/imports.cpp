#include "port/core/binding/imports.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/runtime/guest_memory.h"
#include "port/core/binding/guest_router.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/binding/overlays.h"
#include "port/core/runtime/hook_addresses.h"
#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "port/core/base/log.h"
#include "port/core/binding/port_asm.h"
#include "port/core/console/vblank.h"
#include "port/core/console/gte.h"

namespace {

constexpr uint32_t kThreadSlotMask = 0xFFFF;
constexpr int32_t kNoHandle = -1;

// ---- trace state ------------------------------------------------------------------

constexpr int kTraceSetSlots = 512;
constexpr int kTraceRingSlots = 6;
constexpr uint32_t kStatusEveryBlanks = 300;

bool g_trace = false;
uint32_t (*g_trace_clock)() = nullptr;
const char* g_first_calls[kTraceSetSlots];
const char* g_ring[kTraceRingSlots];
uint32_t g_ring_counter = 0;
uint32_t g_last_status_blank = 0;

import_responder g_responder = nullptr;
import_device_services g_devices;

// Guest routines registered with VSyncCallback, CdSyncCallback and
// CdReadyCallback.
uint32_t g_vsync_callback = 0;
uint32_t g_cd_sync_callback = 0;
uint32_t g_cd_ready_callback = 0;

uint32_t trace_blank() { return g_trace_clock ? g_trace_clock() : vblank_count(); }

void trace_call(const char* name) {
  // First call of this name pointer: probe the set from its slot. A full set
  // takes no new names (their first calls go unreported) instead of probing
  // for ever.
  uint32_t slot = uint32_t(reinterpret_cast<uintptr_t>(name) >> 3) & (kTraceSetSlots - 1);
  for (int probes = 0; probes < kTraceSetSlots; ++probes) {
    const char*& s = g_first_calls[slot];
    if (s == name) break;
    if (!s) {
      s = name;
      port_log("import: first call to %s at blank %u", name, trace_blank());
      break;
    }
    slot = (slot + 1) & (kTraceSetSlots - 1);
  }

  bool in_ring = false;
  for (const char* r : g_ring) in_ring |= r == name;
  if (!in_ring) g_ring[g_ring_counter++ % kTraceRingSlots] = name;

  uint32_t now = trace_blank();
  if (now - g_last_status_blank >= kStatusEveryBlanks) {
    g_last_status_blank = now;
    const char* n[kTraceRingSlots];
    for (int i = 0; i < kTraceRingSlots; ++i) n[i] = g_ring[i] ? g_ring[i] : "-";
    port_log("status: blank %u; recently called %s %s %s %s %s %s", now, n[0], n[1], n[2],
             n[3], n[4], n[5]);
    for (const char*& r : g_ring) r = nullptr;
    g_ring_counter = 0;
  }
}

// ---- argument translation ------------------------------------------------------------

// A guest pointer argument: 0 stays null, anything else must translate.
uint8_t* p(uint32_t address) { return address ? boot64_check(address) : nullptr; }
char* str(uint32_t address) { return reinterpret_cast<char*>(p(address)); }
uint32_t guest(const void* host) { return host ? guest_addr_of_ptr(host) : 0; }

[[noreturn]] void unbuilt(const char* routine, const char* handler) {
  port_log("import: %s needs the host routine %s, which is not built yet", routine, handler);
  port_stop(1, "host routine not built");
}

// The device entry, or a stop naming the routine when it is still empty.
#define DEVICE(routine, entry) (g_devices.entry ? g_devices.entry : (unbuilt(routine, #entry), nullptr))

// ---- string routines -------------------------------------------------------------------

// Bytes from a host pointer into guest memory to the end of the window it
// lies in (the scratchpad ends at its 1 KiB).
uint32_t bytes_to_end(const uint8_t* host) {
  uint32_t folded = guest_addr_of_ptr(host);
  uint32_t end = guest_memory_size();
  if (folded >= port::kScratchpadBase && folded < port::kScratchpadEnd) end = port::kScratchpadEnd;
  return end - folded;
}

// Length of the NUL-terminated string at a translated guest pointer, bounded
// by guest memory; a string without its NUL ends the process.
uint32_t guest_strlen(const char* routine, uint32_t address, const uint8_t* s) {
  uint32_t room = bytes_to_end(s);
  const void* nul = memchr(s, 0, room);
  if (!nul) {
    fprintf(stderr, "%s: string at 0x%08X runs past the end of guest memory\n", routine, address);
    port::abnormal_end();
  }
  return uint32_t(static_cast<const uint8_t*>(nul) - s);
}

// The destination range must lie wholly inside guest memory.
uint8_t* guest_dest(const char* routine, uint32_t address, uint32_t length) {
  uint8_t* d = address ? guest_range_ptr(address, length) : nullptr;
  if (!d) {
    fprintf(stderr, "%s: destination 0x%08X (%u bytes) outside guest memory\n", routine, address,
            length);
    port::abnormal_end();
  }
  return d;
}

uint32_t serve_strcpy(uint32_t dst, uint32_t src) {
  const uint8_t* s = boot64_check(src);
  uint32_t n = guest_strlen("strcpy", src, s) + 1;
  memmove(guest_dest("strcpy", dst, n), s, n);
  return dst;
}

uint32_t serve_strcat(uint32_t dst, uint32_t src) {
  const uint8_t* s = boot64_check(src);
  uint32_t n = guest_strlen("strcat", src, s) + 1;
  uint8_t* d = guest_dest("strcat", dst, 1);
  uint32_t have = guest_strlen("strcat", dst, d);
  memmove(guest_dest("strcat", dst, have + n) + have, s, n);
  return dst;
}

// ---- geometry ------------------------------------------------------------------------------

// MulMatrix2(m0, m1): m1 = m0 x m1 for the 3 x 3 parts (4.12, each sum
// shifted right by 12 and saturated to i16, as the geometry engine stores
// it); returns m1.
constexpr uint32_t kMatrixEntryBytes = 18;  // 3 x 3 i16
constexpr int32_t kEntryMax = 32767, kEntryMin = -32768;

int32_t matrix_entry(const uint8_t* mat, int i) {
  return int16_t(uint16_t(mat[2 * i] | mat[2 * i + 1] << 8));
}

uint32_t serve_mul_matrix2(uint32_t m0, uint32_t m1) {
  const uint8_t* a = guest_dest("MulMatrix2", m0, kMatrixEntryBytes);
  uint8_t* b = guest_dest("MulMatrix2", m1, kMatrixEntryBytes);
  int32_t out[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int64_t sum = 0;
      for (int k = 0; k < 3; ++k)
        sum += int64_t(matrix_entry(a, 3 * i + k)) * matrix_entry(b, 3 * k + j);
      out[3 * i + j] = int32_t(std::clamp<int64_t>(sum >> 12, kEntryMin, kEntryMax));
    }
  for (int i = 0; i < 9; ++i) {
    b[2 * i] = uint8_t(out[i]);
    b[2 * i + 1] = uint8_t(out[i] >> 8);
  }
  return m1;
}

// ---- threads -----------------------------------------------------------------------------

uint32_t serve_open_thread(uint32_t entry, uint32_t sp, uint32_t gp) {
  int32_t handle = kernel_open_thread(entry, sp, gp);
  if (handle == kNoHandle) return uint32_t(kNoHandle);
  int slot = int(uint32_t(handle) & kThreadSlotMask);
  port_thread_set_sp(slot, port_thread_guest_stack_top(slot));
  return uint32_t(handle);
}

// ---- callbacks ---------------------------------------------------------------------------

// Runs a registered guest routine by the router's guest-callback order:
// compiled when the main module has it, else on the interpreter.
void run_guest_callback(uint32_t address, const port_args* args) {
  uint32_t result = 0;
  guest_route(guest_order_id::guest_callback, nullptr, address, nullptr, args, &result);
}

void run_cd_callback(uint32_t address, uint32_t result_area, int status, const uint8_t* result) {
  port_args args;
  args.w[0] = uint32_t(status) & 0xFF;
  if (result) {
    module_instance* main = port_main_instance();
    for (uint32_t i = 0; i < kCdResultBytes; ++i) port::store_u8(main, result_area + i, result[i]);
    args.w[1] = result_area;
  }
  run_guest_callback(address, &args);
}

// ---- the served table ----------------------------------------------------------------------

// One row per served routine: its console address, its name (as the import
// lists give it) and its handler, which takes the calling stub's own name
// string (for messages) and the argument words.
#define ROW(address, routine, ...) \
  served_routine { (address), #routine, [](const char* name, const uint32_t* w) -> uint32_t __VA_ARGS__ }

// Address 0: pseudo-imports of the compiled code, told apart by name.
constexpr served_routine kPseudoImports[] = {
    ROW(0, abs, { return int32_t(w[0]) < 0 ? 0u - w[0] : w[0]; }),
    ROW(0, port_vblank_idle, {
      vblank_idle();
      return 0;
    }),
    ROW(0, port_asm_run, {
      port_asm_run_site(w[0], w[1]);
      return 0;
    }),
    ROW(0, MulMatrix2, { return serve_mul_matrix2(w[0], w[1]); }),
};

constexpr bool same_name(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr size_t kAsmRunRow = 2;
static_assert(same_name(kPseudoImports[kAsmRunRow].name, "port_asm_run"));

// Ascending by address (checked at compile time below).
constexpr served_routine kServed[] = {
    ROW(0x800175D8, func_800175D8, { return 0; }),
    ROW(0x800175FC, func_800175FC, { return 0; }),

    // Development host file calls.
    ROW(0x8007697C, PCopen, { return DEVICE(name, pc_open)(str(w[0]), w[1], w[2]); }),
    ROW(0x8007699C, func_8007699C, { return DEVICE(name, pc_func_8007699C)(w[0]); }),
    ROW(0x800769AC, PCread, {
      if (w[1]) boot64_check(w[1]);
      return DEVICE(name, pc_read)(w[0], w[2]);
    }),

    // Kernel: VSync and callbacks.
    ROW(0x80076A84, VSync, { return uint32_t(kernel_vsync(int32_t(w[0]))); }),
    ROW(0x80076C68, ResetCallback, {
      kernel_reset_callback();
      return 0;
    }),
    ROW(0x80076CF8, VSyncCallback, {
      uint32_t previous = g_vsync_callback;
      g_vsync_callback = w[0];
      kernel_vsync_callback(w[0] ? guest_callback_vsync : nullptr);
      return previous;
    }),
    ROW(0x80076D5C, StopCallback, {
      kernel_stop_callback();
      return 0;
    }),

    // CD drive.
    ROW(0x80077770, CdInit, { return DEVICE(name, cd_init)(); }),
    ROW(0x800778C0, CdReset, { return DEVICE(name, cd_reset)(w[0]); }),
    ROW(0x800779CC, CdSync, { return DEVICE(name, cd_sync)(w[0], p(w[1])); }),
    ROW(0x80077A0C, CdSyncCallback, {
      auto set = DEVICE(name, cd_sync_callback);
      uint32_t previous = g_cd_sync_callback;
      g_cd_sync_callback = w[0];
      set(w[0] ? guest_callback_cd_sync : nullptr);
      return previous;
    }),
    ROW(0x80077A24, CdReadyCallback, {
      auto set = DEVICE(name, cd_ready_callback);
      uint32_t previous = g_cd_ready_callback;
      g_cd_ready_callback = w[0];
      set(w[0] ? guest_callback_cd_ready : nullptr);
      return previous;
    }),
    ROW(0x80077A3C, CdControl, { return DEVICE(name, cd_control)(w[0], p(w[1]), p(w[2])); }),
    ROW(0x80077CA0, CdControlB, { return DEVICE(name, cd_control_b)(w[0], p(w[1]), p(w[2])); }),
    ROW(0x80077DE4, CdMix, { return DEVICE(name, cd_mix)(p(w[0])); }),
    ROW(0x80077E04, CdGetSector, { return DEVICE(name, cd_get_sector)(p(w[0]), w[1]); }),

    // Geometry and graphics.
    ROW(0x8007A4F0, InitGeom, {
      gte_init_geom();
      return 0;
    }),
    ROW(0x8007CB6C, ResetGraph, { return DEVICE(name, gpu_reset_graph)(w[0]); }),
    ROW(0x8007CF90, SetDispMask, {
      DEVICE(name, gpu_set_disp_mask)(w[0]);
      return 0;
    }),
    ROW(0x8007D02C, DrawSync, { return DEVICE(name, gpu_draw_sync)(w[0]); }),
    ROW(0x8007D2F0, LoadImage, { return DEVICE(name, gpu_load_image)(p(w[0]), p(w[1])); }),
    ROW(0x8007D534, ClearOTagR, { return guest(DEVICE(name, gpu_clear_otag_r)(p(w[0]), w[1])); }),
    ROW(0x8007D62C, DrawOTag, {
      DEVICE(name, gpu_draw_otag)(p(w[0]));
      return 0;
    }),
    ROW(0x8007D6A0, PutDrawEnv, { return guest(DEVICE(name, gpu_put_draw_env)(p(w[0]))); }),
    ROW(0x8007D8F8, PutDispEnv, { return guest(DEVICE(name, gpu_put_disp_env)(p(w[0]))); }),

    // Memory cards, low level.
    ROW(0x8007FC00, _bu_init, { return DEVICE(name, card_bu_init)(); }),
    ROW(0x8007FC10, _card_info, { return DEVICE(name, card_info)(w[0]); }),
    ROW(0x8007FC20, _card_load, { return DEVICE(name, card_load)(w[0]); }),
    ROW(0x8007FC30, _card_write, { return DEVICE(name, card_write)(w[0], w[1], p(w[2])); }),
    ROW(0x8007FC40, _new_card, { return DEVICE(name, card_new_card)(); }),
    ROW(0x8007FC50, _card_clear, { return DEVICE(name, card_clear)(w[0]); }),
    ROW(0x8007FC88, func_8007FC88, {
      DEVICE(name, card_func_8007FC88)(w[0]);
      return 0;
    }),
    ROW(0x8007FCE0, func_8007FCE0, {
      DEVICE(name, card_func_8007FCE0)();
      return 0;
    }),

    // Standard library.
    ROW(0x8007FE20, strcat, { return serve_strcat(w[0], w[1]); }),
    ROW(0x8007FE30, strcpy, { return serve_strcpy(w[0], w[1]); }),

    // Kernel: cache, events, threads, critical sections.
    ROW(0x8007FE80, FlushCache, {
      kernel_flush_cache();
      return 0;
    }),
    ROW(0x8007FED0, OpenEvent, { return uint32_t(kernel_open_event(w[0], w[1], w[2], w[3])); }),
    ROW(0x8007FEF0, TestEvent, { return uint32_t(kernel_test_event(w[0])); }),
    ROW(0x8007FF00, EnableEvent, { return uint32_t(kernel_enable_event()); }),
    ROW(0x8007FF10, OpenTh, { return serve_open_thread(w[0], w[1], w[2]); }),
    ROW(0x8007FF20, CloseTh, { return uint32_t(kernel_close_thread(w[0])); }),
    ROW(0x8007FF30, ChangeTh, { return uint32_t(kernel_change_thread(w[0])); }),
    ROW(0x8007FF70, func_8007FF70, { return uint32_t(kernel_enter_critical()); }),
    ROW(0x8007FF80, func_8007FF80, {
      kernel_exit_critical();
      return 0;
    }),

    // Memory-card files.
    ROW(0x8007FF90, open, { return DEVICE(name, card_file_open)(str(w[0]), w[1]); }),
    ROW(0x8007FFA0, read, { return DEVICE(name, card_file_read)(w[0], p(w[1]), w[2]); }),
    ROW(0x8007FFB0, write, { return DEVICE(name, card_file_write)(w[0], p(w[1]), w[2]); }),
    ROW(0x8007FFC0, close, { return DEVICE(name, card_file_close)(w[0]); }),
    ROW(0x8007FFD0, format, { return DEVICE(name, card_format)(str(w[0])); }),
    ROW(0x8007FFE0, firstfile, { return guest(DEVICE(name, card_firstfile)(str(w[0]), p(w[1]))); }),
    ROW(0x8007FFF0, nextfile, { return guest(DEVICE(name, card_nextfile)(p(w[0]))); }),

    // Pads.
    ROW(0x80080000, ChangeClearPAD, { return 0; }),
    ROW(0x80080254, InitPAD, {
      DEVICE(name, pad_init)(w[0], w[1], w[2], w[3]);
      return 0;
    }),
    ROW(0x800802F0, StartPAD, {
      DEVICE(name, pad_set_started)(1);
      return 0;
    }),
};

#undef ROW
#undef DEVICE

constexpr size_t kServedCount = sizeof kServed / sizeof kServed[0];

constexpr bool served_ascending() {
  for (size_t i = 1; i < kServedCount; ++i)
    if (kServed[i - 1].address >= kServed[i].address) return false;
  return true;
}
static_assert(served_ascending(), "the served table is sorted by address");

// ---- pseudo-import stubs linked at binding ------------------------------------------------

// A pseudo-import is told apart by name, but each stub's name string is a
// constant of its module (the same pointer its import list holds), so when
// the runtime is bound every such stub of the listed modules is linked to its
// row once, by the string's address; its calls then skip the search by name.
// Links are only added, by the binding thread; the game thread and the
// watchdog read them.
constexpr size_t kLinkSlotBits = 10;
constexpr size_t kLinkSlots = size_t(1) << kLinkSlotBits;

struct stub_link {
  std::atomic<const char*> name{nullptr};
  std::atomic<const served_routine*> row{nullptr};
};
stub_link g_links[kLinkSlots];

size_t link_slot(const char* name) {
  constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
  return size_t((uint64_t(reinterpret_cast<uintptr_t>(name)) * kGolden) >> (64 - kLinkSlotBits));
}

void link_stub(const char* name, const served_routine* row) {
  size_t slot = link_slot(name);
  for (size_t probes = 0; probes < kLinkSlots; ++probes, slot = (slot + 1) & (kLinkSlots - 1)) {
    const char* held = g_links[slot].name.load(std::memory_order_acquire);
    if (held == name) return;
    if (!held) {
      g_links[slot].row.store(row, std::memory_order_relaxed);
      g_links[slot].name.store(name, std::memory_order_release);
      return;
    }
  }
  // A full table links no more stubs: theirs are found by name.
}

// The row a stub's name string was linked to, or null.
const served_routine* linked_row(const char* name) {
  size_t slot = link_slot(name);
  for (size_t probes = 0; probes < kLinkSlots; ++probes, slot = (slot + 1) & (kLinkSlots - 1)) {
    const char* held = g_links[slot].name.load(std::memory_order_acquire);
    if (held == name) return g_links[slot].row.load(std::memory_order_relaxed);
    if (!held) return nullptr;
  }
  return nullptr;
}

[[noreturn]] void unsupported_pseudo_import(const char* name) {
  port_log("game64: unsupported import %s", name);
  port_stop(1, "unbound game import");
}

[[noreturn]] void import_list_fault(const char* module, const char* stub, uint32_t address,
                                    const char* served) {
  fprintf(stderr, "game64: %s: import %s at 0x%08X is served as %s\n", module, stub, address,
          served);
  port::abnormal_end();
}

}  // namespace

// ---- the served table ----------------------------------------------------------------------

const served_routine* import_served_find(uint32_t address, const char* name) {
  if (address == 0) {
    for (const served_routine& r : kPseudoImports)
      if (strcmp(r.name, name) == 0) return &r;
    return nullptr;
  }
  const served_routine* end = kServed + kServedCount;
  const served_routine* r = std::lower_bound(
      kServed, end, address, [](const served_routine& x, uint32_t a) { return x.address < a; });
  return r != end && r->address == address ? r : nullptr;
}

const served_routine* import_served_table(size_t* count) {
  *count = kServedCount;
  return kServed;
}

int import_serve(uint32_t address, const char* name, const port_args* args, uint32_t* result) {
  const served_routine* r = address == 0 ? linked_row(name) : nullptr;
  if (!r) r = import_served_find(address, name);
  if (!r) {
    if (address == 0) unsupported_pseudo_import(name);
    return 0;
  }
  *result = r->handler(name, args->w);
  return 1;
}

void import_check_list(const port::module_def* def) {
  for (size_t i = 0; i < def->import_count; ++i) {
    const port::import_stub_info& s = def->imports[i];
    if (s.address == 0) {
      // Pseudo-imports answer by name; an unknown name stops at its call.
      if (const served_routine* r = import_served_find(0, s.name)) link_stub(s.name, r);
      continue;
    }
    const served_routine* r = import_served_find(s.address, s.name);
    if (r && strcmp(r->name, s.name) != 0) import_list_fault(def->name, s.name, s.address, r->name);
  }
}

// ---- stubs bound once ------------------------------------------------------------------------

namespace {

// The steps of the import order ahead of the hook table watch every call
// while the trace is on or a test responder is set: a bound stub then
// takes the whole route, so neither misses a call.
bool route_watched() { return g_trace || g_responder; }
// An overlay's stub is watched by the tests' answers to its calls as well.
bool overlay_route_watched() { return route_watched() || overlay_test_answer_set(); }

// A main-module stub, by what its routine resolved to.
uint32_t main_served(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (route_watched()) return import_dispatch(ctx, l.address, l.name, args);
  return static_cast<const served_routine*>(l.to)->handler(l.name, args->w);
}
// The inline-assembly runner's pseudo-import, the game's most frequent
// call: its handler's work without the handler.
uint32_t main_asm_run(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (route_watched()) return import_dispatch(ctx, l.address, l.name, args);
  port_asm_run_site(args->w[0], args->w[1]);
  return 0;
}
uint32_t main_hooked(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (route_watched()) return import_dispatch(ctx, l.address, l.name, args);
  hook_table_call(l.address, args, nullptr);
  return 0;
}
uint32_t main_interpreted(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (route_watched()) return import_dispatch(ctx, l.address, l.name, args);
  return port_interp_run(l.address, args);
}

// An overlay's stub runs on the main module's stack, handed over for the
// call as overlay_call_main does.
uint32_t overlay_compiled(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (overlay_route_watched()) return overlay_call_main(ctx, l.address, l.name, args);
  module_instance* main = ctx->main;
  port::sp_handover hand(ctx->caller_sp, &main->globals[0]);
  return reinterpret_cast<port::game_entry>(const_cast<void*>(l.to))(main, args->w);
}
uint32_t overlay_served(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (overlay_route_watched()) return overlay_call_main(ctx, l.address, l.name, args);
  port::sp_handover hand(ctx->caller_sp, &ctx->main->globals[0]);
  return static_cast<const served_routine*>(l.to)->handler(l.name, args->w);
}
uint32_t overlay_hooked(const port::import_link& l, port_context* ctx, const port_args* args) {
  if (overlay_route_watched()) return overlay_call_main(ctx, l.address, l.name, args);
  port::sp_handover hand(ctx->caller_sp, &ctx->main->globals[0]);
  hook_table_call(l.address, args, nullptr);
  return 0;
}
uint32_t overlay_interpreted(const port::import_link& l, port_context* ctx,
                             const port_args* args) {
  if (overlay_route_watched()) return overlay_call_main(ctx, l.address, l.name, args);
  port::sp_handover hand(ctx->caller_sp, &ctx->main->globals[0]);
  return port_interp_run(l.address, args);
}

bool hookable(uint32_t address) {
  for (const uint32_t a : port::kHookableAddresses)
    if (a == address) return true;
  return false;
}

}  // namespace

void import_bind_stubs(const port::module_def* def, const port::module_def* main) {
  const bool overlay = def != main;
  for (size_t i = 0; i < def->import_count; ++i) {
    const port::import_stub_info& s = def->imports[i];
    if (!s.link) continue;
    port::import_link l;
    l.address = s.address;
    l.name = s.name;
    // The order's steps as they answer this routine, whatever the call's
    // words: an overlay's call goes to the main module's compiled function
    // first; then the hook table, the served routines (by name at address
    // 0), and the interpreter for an address outside the overlay windows
    // (a window's code is looked up at every call).
    const port::fn_entry* compiled =
        overlay && s.address ? main->table.find(s.address) : nullptr;
    const served_routine* served = import_served_find(s.address, s.name);
    if (compiled) {
      l.call = overlay_compiled;
      l.to = reinterpret_cast<const void*>(compiled->fn);
    } else if (s.address && hookable(s.address)) {
      l.call = overlay ? overlay_hooked : main_hooked;
    } else if (served) {
      l.call = overlay ? overlay_served : main_served;
      if (!overlay && served->handler == kPseudoImports[kAsmRunRow].handler) l.call = main_asm_run;
      l.to = served;
    } else if (s.address && !port::in_overlay_window(s.address)) {
      l.call = overlay ? overlay_interpreted : main_interpreted;
    }
    *s.link = l;
  }
}

void import_unbind_stubs(const port::module_def* def) {
  for (size_t i = 0; i < def->import_count; ++i)
    if (def->imports[i].link) *def->imports[i].link = port::import_link{};
}

// ---- public entries --------------------------------------------------------------------------

import_device_services& import_devices() { return g_devices; }

void import_set_trace(bool on) { g_trace = on; }
void import_set_trace_clock(uint32_t (*blank_count)()) { g_trace_clock = blank_count; }
void import_trace_reset() {
  for (const char*& s : g_first_calls) s = nullptr;
  for (const char*& r : g_ring) r = nullptr;
  g_ring_counter = 0;
  g_last_status_blank = 0;
}

void import_set_test_responder(import_responder fn) { g_responder = fn; }

void import_trace_call(const char* name) {
  if (g_trace) trace_call(name);
}

int import_test_respond(uint32_t address, const char* name, const port_args* args,
                        uint32_t* result) {
  return g_responder && g_responder(address, name, args, result);
}

uint32_t import_dispatch(port_context* ctx, uint32_t address, const char* name,
                         const port_args* args) {
  uint32_t result = 0;
  guest_route(guest_order_id::import, ctx, address, name, args, &result);
  return result;
}

void guest_callback_vsync() {
  port_args args;
  run_guest_callback(g_vsync_callback, &args);
}

void guest_callback_cd_sync(int status, const uint8_t* result) {
  run_cd_callback(g_cd_sync_callback, kCdSyncResultAddress, status, result);
}

void guest_callback_cd_ready(int status, const uint8_t* result) {
  run_cd_callback(g_cd_ready_callback, kCdReadyResultAddress, status, result);
}

void import_clear_callbacks() {
  g_vsync_callback = 0;
  g_cd_sync_callback = 0;
  g_cd_ready_callback = 0;
}
