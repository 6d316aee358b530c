#include "port/core/binding/imports.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/runtime/guest_memory.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "port/core/base/log.h"
#include "port/core/binding/port_asm.h"
#include "port/core/console/vblank.h"
#include "port/core/console/gte.h"

namespace {

// ---- console addresses of the served routines ----------------------------------

enum served_address : uint32_t {
  kAddrFunc800175D8 = 0x800175D8,
  kAddrFunc800175FC = 0x800175FC,
  kAddrPCopen = 0x8007697C,
  kAddrFunc8007699C = 0x8007699C,
  kAddrPCread = 0x800769AC,
  kAddrVSync = 0x80076A84,
  kAddrResetCallback = 0x80076C68,
  kAddrVSyncCallback = 0x80076CF8,
  kAddrStopCallback = 0x80076D5C,
  kAddrCdInit = 0x80077770,
  kAddrCdReset = 0x800778C0,
  kAddrCdSync = 0x800779CC,
  kAddrCdSyncCallback = 0x80077A0C,
  kAddrCdReadyCallback = 0x80077A24,
  kAddrCdControl = 0x80077A3C,
  kAddrCdControlB = 0x80077CA0,
  kAddrCdMix = 0x80077DE4,
  kAddrCdGetSector = 0x80077E04,
  kAddrInitGeom = 0x8007A4F0,
  kAddrResetGraph = 0x8007CB6C,
  kAddrSetDispMask = 0x8007CF90,
  kAddrDrawSync = 0x8007D02C,
  kAddrLoadImage = 0x8007D2F0,
  kAddrClearOTagR = 0x8007D534,
  kAddrDrawOTag = 0x8007D62C,
  kAddrPutDrawEnv = 0x8007D6A0,
  kAddrPutDispEnv = 0x8007D8F8,
  kAddrBuInit = 0x8007FC00,
  kAddrCardInfo = 0x8007FC10,
  kAddrCardLoad = 0x8007FC20,
  kAddrCardWrite = 0x8007FC30,
  kAddrNewCard = 0x8007FC40,
  kAddrCardClear = 0x8007FC50,
  kAddrFunc8007FC88 = 0x8007FC88,
  kAddrFunc8007FCE0 = 0x8007FCE0,
  kAddrStrcat = 0x8007FE20,
  kAddrStrcpy = 0x8007FE30,
  kAddrFlushCache = 0x8007FE80,
  kAddrOpenEvent = 0x8007FED0,
  kAddrTestEvent = 0x8007FEF0,
  kAddrEnableEvent = 0x8007FF00,
  kAddrOpenTh = 0x8007FF10,
  kAddrCloseTh = 0x8007FF20,
  kAddrChangeTh = 0x8007FF30,
  kAddrEnterCritical = 0x8007FF70,
  kAddrExitCritical = 0x8007FF80,
  kAddrOpen = 0x8007FF90,
  kAddrRead = 0x8007FFA0,
  kAddrWrite = 0x8007FFB0,
  kAddrClose = 0x8007FFC0,
  kAddrFormat = 0x8007FFD0,
  kAddrFirstfile = 0x8007FFE0,
  kAddrNextfile = 0x8007FFF0,
  kAddrChangeClearPAD = 0x80080000,
  kAddrInitPAD = 0x80080254,
  kAddrStartPAD = 0x800802F0,
};

constexpr uint32_t kThreadHandleTag = 0xFF000000;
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
    fflush(stderr);
    abort();
  }
  return uint32_t(static_cast<const uint8_t*>(nul) - s);
}

// The destination range must lie wholly inside guest memory.
uint8_t* guest_dest(const char* routine, uint32_t address, uint32_t length) {
  uint8_t* d = address ? guest_range_ptr(address, length) : nullptr;
  if (!d) {
    fprintf(stderr, "%s: destination 0x%08X (%u bytes) outside guest memory\n", routine, address,
            length);
    fflush(stderr);
    abort();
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

// ---- threads -----------------------------------------------------------------------------

uint32_t serve_open_thread(uint32_t entry, uint32_t sp, uint32_t gp) {
  int32_t handle = kernel_open_thread(entry, sp, gp);
  if (handle == kNoHandle) return uint32_t(kNoHandle);
  int slot = int(uint32_t(handle) & kThreadSlotMask);
  port_thread_set_sp(slot, port_thread_guest_stack_top(slot));
  return uint32_t(handle);
}

// ---- callbacks ---------------------------------------------------------------------------

// Runs a registered guest routine: compiled when the main module has it,
// else on the interpreter.
void run_guest_callback(uint32_t address, const port_args* args) {
  module_instance* main = port_main_instance();
  uint32_t result = 0;
  if (main && port::module_dispatch(main, address, args, &result)) return;
  port_interp_run(address, args);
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

// ---- pseudo-imports at address 0 -----------------------------------------------------------

uint32_t serve_by_name(const char* name, const port_args* a) {
  if (strcmp(name, "abs") == 0) return int32_t(a->w[0]) < 0 ? 0u - a->w[0] : a->w[0];
  if (strcmp(name, "port_vblank_idle") == 0) {
    vblank_idle();
    return 0;
  }
  if (strcmp(name, "port_asm_run") == 0) {
    port_asm_run_site(a->w[0], a->w[1]);
    return 0;
  }
  port_log("game64: unsupported import %s", name);
  port_stop(1, "unbound game import");
}

// ---- the served table ----------------------------------------------------------------------

// Runs the host handler of a served address; false when the address has none.
bool serve(uint32_t address, const char* name, const port_args* args, uint32_t* r) {
  const uint32_t* w = args->w;
  switch (address) {
    case 0: *r = serve_by_name(name, args); return true;
    case kAddrFunc800175D8:
    case kAddrFunc800175FC: *r = 0; return true;

    // Development host file calls.
    case kAddrPCopen: *r = DEVICE(name, pc_open)(str(w[0]), w[1], w[2]); return true;
    case kAddrFunc8007699C: *r = DEVICE(name, pc_func_8007699C)(w[0]); return true;
    case kAddrPCread:
      if (w[1]) boot64_check(w[1]);
      *r = DEVICE(name, pc_read)(w[0], w[2]);
      return true;

    // Kernel: VSync and callbacks.
    case kAddrVSync: *r = uint32_t(kernel_vsync(int32_t(w[0]))); return true;
    case kAddrResetCallback: kernel_reset_callback(); *r = 0; return true;
    case kAddrVSyncCallback:
      *r = g_vsync_callback;
      g_vsync_callback = w[0];
      kernel_vsync_callback(w[0] ? guest_callback_vsync : nullptr);
      return true;
    case kAddrStopCallback: kernel_stop_callback(); *r = 0; return true;

    // CD drive.
    case kAddrCdInit: *r = DEVICE(name, cd_init)(); return true;
    case kAddrCdReset: *r = DEVICE(name, cd_reset)(w[0]); return true;
    case kAddrCdSync: *r = DEVICE(name, cd_sync)(w[0], p(w[1])); return true;
    case kAddrCdSyncCallback: {
      auto set = DEVICE(name, cd_sync_callback);
      *r = g_cd_sync_callback;
      g_cd_sync_callback = w[0];
      set(w[0] ? guest_callback_cd_sync : nullptr);
      return true;
    }
    case kAddrCdReadyCallback: {
      auto set = DEVICE(name, cd_ready_callback);
      *r = g_cd_ready_callback;
      g_cd_ready_callback = w[0];
      set(w[0] ? guest_callback_cd_ready : nullptr);
      return true;
    }
    case kAddrCdControl: *r = DEVICE(name, cd_control)(w[0], p(w[1]), p(w[2])); return true;
    case kAddrCdControlB: *r = DEVICE(name, cd_control_b)(w[0], p(w[1]), p(w[2])); return true;
    case kAddrCdMix: *r = DEVICE(name, cd_mix)(p(w[0])); return true;
    case kAddrCdGetSector: *r = DEVICE(name, cd_get_sector)(p(w[0]), w[1]); return true;

    // Geometry and graphics.
    case kAddrInitGeom: gte_init_geom(); *r = 0; return true;
    case kAddrResetGraph: *r = DEVICE(name, gpu_reset_graph)(w[0]); return true;
    case kAddrSetDispMask: DEVICE(name, gpu_set_disp_mask)(w[0]); *r = 0; return true;
    case kAddrDrawSync: *r = DEVICE(name, gpu_draw_sync)(w[0]); return true;
    case kAddrLoadImage: *r = DEVICE(name, gpu_load_image)(p(w[0]), p(w[1])); return true;
    case kAddrClearOTagR: *r = guest(DEVICE(name, gpu_clear_otag_r)(p(w[0]), w[1])); return true;
    case kAddrDrawOTag: DEVICE(name, gpu_draw_otag)(p(w[0])); *r = 0; return true;
    case kAddrPutDrawEnv: *r = guest(DEVICE(name, gpu_put_draw_env)(p(w[0]))); return true;
    case kAddrPutDispEnv: *r = guest(DEVICE(name, gpu_put_disp_env)(p(w[0]))); return true;

    // Memory cards, low level.
    case kAddrBuInit: *r = DEVICE(name, card_bu_init)(); return true;
    case kAddrCardInfo: *r = DEVICE(name, card_info)(w[0]); return true;
    case kAddrCardLoad: *r = DEVICE(name, card_load)(w[0]); return true;
    case kAddrCardWrite: *r = DEVICE(name, card_write)(w[0], w[1], p(w[2])); return true;
    case kAddrNewCard: *r = DEVICE(name, card_new_card)(); return true;
    case kAddrCardClear: *r = DEVICE(name, card_clear)(w[0]); return true;
    case kAddrFunc8007FC88: DEVICE(name, card_func_8007FC88)(w[0]); *r = 0; return true;
    case kAddrFunc8007FCE0: DEVICE(name, card_func_8007FCE0)(); *r = 0; return true;

    // Standard library.
    case kAddrStrcat: *r = serve_strcat(w[0], w[1]); return true;
    case kAddrStrcpy: *r = serve_strcpy(w[0], w[1]); return true;

    // Kernel: cache, events, threads, critical sections.
    case kAddrFlushCache: kernel_flush_cache(); *r = 0; return true;
    case kAddrOpenEvent: *r = uint32_t(kernel_open_event(w[0], w[1], w[2], w[3])); return true;
    case kAddrTestEvent: *r = uint32_t(kernel_test_event(w[0])); return true;
    case kAddrEnableEvent: *r = uint32_t(kernel_enable_event()); return true;
    case kAddrOpenTh: *r = serve_open_thread(w[0], w[1], w[2]); return true;
    case kAddrCloseTh: *r = uint32_t(kernel_close_thread(w[0])); return true;
    case kAddrChangeTh: *r = uint32_t(kernel_change_thread(w[0])); return true;
    case kAddrEnterCritical: *r = uint32_t(kernel_enter_critical()); return true;
    case kAddrExitCritical: kernel_exit_critical(); *r = 0; return true;

    // Memory-card files.
    case kAddrOpen: *r = DEVICE(name, card_file_open)(str(w[0]), w[1]); return true;
    case kAddrRead: *r = DEVICE(name, card_file_read)(w[0], p(w[1]), w[2]); return true;
    case kAddrWrite: *r = DEVICE(name, card_file_write)(w[0], p(w[1]), w[2]); return true;
    case kAddrClose: *r = DEVICE(name, card_file_close)(w[0]); return true;
    case kAddrFormat: *r = DEVICE(name, card_format)(str(w[0])); return true;
    case kAddrFirstfile: *r = guest(DEVICE(name, card_firstfile)(str(w[0]), p(w[1]))); return true;
    case kAddrNextfile: *r = guest(DEVICE(name, card_nextfile)(p(w[0]))); return true;

    // Pads.
    case kAddrChangeClearPAD: *r = 0; return true;
    case kAddrInitPAD: DEVICE(name, pad_init)(w[0], w[1], w[2], w[3]); *r = 0; return true;
    case kAddrStartPAD: DEVICE(name, pad_set_started)(1); *r = 0; return true;

    default: return false;
  }
}

#undef DEVICE

}  // namespace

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

uint32_t import_dispatch(port_context* ctx, uint32_t address, const char* name,
                         const port_args* args) {
  if (g_trace) trace_call(name);
  uint32_t result = 0;
  if (g_responder && g_responder(address, name, args, &result)) return result;
  if (hook_table_call(address, args, &result)) return 0;
  if (serve(address, name, args, &result)) return result;
  return port_interp_run(address, args);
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
