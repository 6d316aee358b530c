#include "port/core/app/boot_bindings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/core/app/boot_runner.h"
#include "port/core/base/log.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/console/kernel.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"

namespace port {
namespace {

// LoadImage's limits: the RECT's size in guest memory and the VRAM's size.
constexpr uint32_t kRectBytes = 8;
constexpr uint32_t kRectWidth = 4;
constexpr uint32_t kRectHeight = 6;
constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr uint32_t kBytesPerPixel = 2;

constexpr uint32_t kCdStatusMask = 0xFF;

// Registered boot callbacks.
uint32_t g_vsync_routine = 0;
bool g_cd_sync_installed = false;
bool g_cd_ready_installed = false;

// A guest pointer argument: 0 stays null, anything else must translate.
uint8_t* p(uint32_t address) { return address ? boot64_check(address) : nullptr; }
uint32_t guest(const void* host) { return host ? guest_addr_of_ptr(host) : 0; }

[[noreturn]] void unbuilt(const char* routine, const char* handler) {
  port_log("import: %s needs the host routine %s, which is not built yet", routine, handler);
  port_stop(1, "host routine not built");
}

// The device entry, or a stop naming the binding when it is still empty.
#define DEVICE(entry) \
  (import_devices().entry ? import_devices().entry : (unbuilt(__func__, #entry), nullptr))

// The NUL-terminated string at a guest address, read no further than the
// end of the memory window it lies in.
std::string guest_string(uint32_t address) {
  const uint8_t* s = boot64_check(address);
  uint32_t folded = guest_addr_of_ptr(s);
  uint32_t end = guest_memory_size();
  if (folded >= kScratchpadBase && folded < kScratchpadEnd) end = kScratchpadEnd;
  const void* nul = memchr(s, 0, end - folded);
  size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - s) : size_t(end - folded);
  return std::string(reinterpret_cast<const char*>(s), length);
}

// ---- callback adapters ------------------------------------------------------------

// Runs one of the boot module's compiled callbacks on the boot instance.
void run_boot_routine(uint32_t address, const port_args& args) {
  module_instance* boot = boot_instance();
  if (!boot) return;
  if (!module_dispatch(boot, address, &args, nullptr)) {
    fprintf(stderr, "boot: the boot module has no compiled routine at 0x%08X\n", address);
    port::abnormal_end();
  }
}

void boot_vsync_adapter() { run_boot_routine(kBootVsyncCallback, port_args{}); }

// A CD callback gets the status's low byte and the result area, which holds
// the 8 result bytes of this completion.
void run_cd_routine(uint32_t routine, uint32_t area, int status, const uint8_t* result) {
  module_instance* boot = boot_instance();
  if (!boot) return;
  if (result) {
    for (uint32_t i = 0; i < kCdResultBytes; ++i) store_u8(boot, area + i, result[i]);
  }
  run_boot_routine(routine, port_args_of(uint32_t(status) & kCdStatusMask, area));
}

void boot_cd_sync_adapter(int status, const uint8_t* result) {
  run_cd_routine(kBootCdSyncCallback, kBootCdSyncResult, status, result);
}

void boot_cd_ready_adapter(int status, const uint8_t* result) {
  run_cd_routine(kBootCdReadyCallback, kBootCdReadyResult, status, result);
}

// Each registration takes its one routine or 0; anything else ends the run.
void accept_callback(uint32_t given, uint32_t accepted) {
  if (given == 0 || given == accepted) return;
  port_log("unexpected boot callback 0x%08X (expected 0x%08X)", given, accepted);
  port_stop(1, "invalid boot callback");
}

}  // namespace

void boot_bindings_reset() {
  g_vsync_routine = 0;
  g_cd_sync_installed = false;
  g_cd_ready_installed = false;
}

}  // namespace port

using namespace port;

// ---- bindings served by the host ----------------------------------------------------

uint32_t boot_import_LoadImage(module_instance* m, uint32_t rect, uint32_t pixels) {
  // The RECT and the whole pixel area must lie in guest memory, the size
  // within the VRAM's, before the graphics library touches either.
  const uint8_t* r = rect ? guest_range_ptr(rect, kRectBytes) : nullptr;
  int width = 0, height = 0;
  if (r) {
    int16_t w, h;
    memcpy(&w, r + kRectWidth, sizeof w);
    memcpy(&h, r + kRectHeight, sizeof h);
    width = w;
    height = h;
  }
  uint8_t* src = nullptr;
  if (r && pixels && width >= 1 && width <= kVramWidth && height >= 1 && height <= kVramHeight)
    src = guest_range_ptr(pixels, uint32_t(width) * uint32_t(height) * kBytesPerPixel);
  if (!src) {
    fprintf(stderr,
            "boot_import_LoadImage: bad rectangle (RECT at 0x%08X, %d x %d, pixels at 0x%08X)\n",
            rect, width, height, pixels);
    port::abnormal_end();
  }
  return DEVICE(gpu_load_image)(const_cast<uint8_t*>(r), src);
}

uint32_t boot_import_CdInit(module_instance* m) { return DEVICE(cd_init)(); }

uint32_t boot_import_ResetCallback(module_instance* m) {
  kernel_reset_callback();
  return 0;
}

uint32_t boot_import_StartPAD(module_instance* m) {
  DEVICE(pad_set_started)(1);
  return 0;
}

uint32_t boot_import_pad_stop(module_instance* m) {
  DEVICE(pad_set_started)(0);
  return 0;
}

uint32_t boot_import_nop(module_instance* m) { return 0; }

uint32_t boot_import_busy_poll(module_instance* m) {
  vblank_busy_poll();
  return 0;
}

uint32_t boot_import_vblank_idle(module_instance* m) {
  vblank_idle();
  return 0;
}

uint32_t boot_import_ChangeClearPAD(module_instance* m, uint32_t mode) { return 0; }

uint32_t boot_import_DrawOTag(module_instance* m, uint32_t ot) {
  DEVICE(gpu_draw_otag)(p(ot));
  return 0;
}

uint32_t boot_import_SetDispMask(module_instance* m, uint32_t on) {
  DEVICE(gpu_set_disp_mask)(on);
  return 0;
}

uint32_t boot_import_CdMix(module_instance* m, uint32_t volumes) {
  return DEVICE(cd_mix)(p(volumes));
}

uint32_t boot_import_CdReset(module_instance* m, uint32_t mode) { return DEVICE(cd_reset)(mode); }

uint32_t boot_import_DrawSync(module_instance* m, uint32_t mode) {
  return DEVICE(gpu_draw_sync)(mode);
}

uint32_t boot_import_ResetGraph(module_instance* m, uint32_t mode) {
  return DEVICE(gpu_reset_graph)(mode);
}

uint32_t boot_import_VSync(module_instance* m, uint32_t mode) {
  return uint32_t(kernel_vsync(int32_t(mode)));
}

uint32_t boot_import_PutDispEnv(module_instance* m, uint32_t env) {
  return guest(DEVICE(gpu_put_disp_env)(p(env)));
}

// The graphics library builds the packet with the boot executable's own
// builder (0x80017CA4), selected while the boot instance exists.
uint32_t boot_import_PutDrawEnv(module_instance* m, uint32_t env) {
  return guest(DEVICE(gpu_put_draw_env)(p(env)));
}

uint32_t boot_import_CdGetSector(module_instance* m, uint32_t dst, uint32_t words) {
  return DEVICE(cd_get_sector)(p(dst), words);
}

uint32_t boot_import_CdSync(module_instance* m, uint32_t mode, uint32_t result) {
  return DEVICE(cd_sync)(mode, p(result));
}

uint32_t boot_import_clear_otag(module_instance* m, uint32_t ot, uint32_t n) {
  return guest(DEVICE(gpu_clear_otag)(p(ot), n));
}

uint32_t boot_import_CdControl(module_instance* m, uint32_t command, uint32_t param,
                               uint32_t result) {
  return DEVICE(cd_control)(command, p(param), p(result));
}

uint32_t boot_import_CdControlB(module_instance* m, uint32_t command, uint32_t param,
                                uint32_t result) {
  return DEVICE(cd_control_b)(command, p(param), p(result));
}

uint32_t boot_import_clear_image(module_instance* m, uint32_t rect, uint32_t r, uint32_t g,
                                 uint32_t b) {
  DEVICE(gpu_clear_image)(p(rect), r, g, b);
  return 0;
}

uint32_t boot_import_InitPAD(module_instance* m, uint32_t buf1, uint32_t len1, uint32_t buf2,
                             uint32_t len2) {
  DEVICE(pad_init)(buf1, len1, buf2, len2);
  return 0;
}

// ---- callback registrations ---------------------------------------------------------

// Returns the routine registered before (0 for none).
uint32_t boot_import_VSyncCallback(module_instance* m, uint32_t routine) {
  accept_callback(routine, kBootVsyncCallback);
  uint32_t old = g_vsync_routine;
  kernel_vsync_callback(routine ? boot_vsync_adapter : nullptr);
  g_vsync_routine = routine;
  return old;
}

uint32_t boot_import_CdSyncCallback(module_instance* m, uint32_t routine) {
  accept_callback(routine, kBootCdSyncCallback);
  auto set = DEVICE(cd_sync_callback);
  uint32_t old = g_cd_sync_installed ? kBootCdSyncCallback : 0;
  set(routine ? boot_cd_sync_adapter : nullptr);
  g_cd_sync_installed = routine != 0;
  return old;
}

uint32_t boot_import_CdReadyCallback(module_instance* m, uint32_t routine) {
  accept_callback(routine, kBootCdReadyCallback);
  auto set = DEVICE(cd_ready_callback);
  uint32_t old = g_cd_ready_installed ? kBootCdReadyCallback : 0;
  set(routine ? boot_cd_ready_adapter : nullptr);
  g_cd_ready_installed = routine != 0;
  return old;
}

// ---- LoadExec ---------------------------------------------------------------------------

// Ends the boot stage: back to boot_run, which hands over to the main
// executable. Any other target, or a LoadExec outside the boot stage, ends
// the run.
uint32_t LoadExec(module_instance* m, uint32_t path, uint32_t stack, uint32_t arg) {
  std::string text = path ? guest_string(path) : std::string();
  port_log("LoadExec(%s), stack 0x%08X", path ? text.c_str() : "(null)", stack);
  if (!boot_run_armed()) port_stop(0, "boot shim reached LoadExec");
  if (!path || text != kBootExecTarget) port_stop(1, "unexpected LoadExec target");
  vblank_clock_stop();
  boot_return_to_runner();
}

#undef DEVICE

// ---- the executable's own library routines on the interpreter -----------------------

#define PORT_BOOT_HOST(name, words)
#define PORT_BOOT_MIPS(name, address, words)                    \
  uint32_t name(module_instance* m PORT_IMPORT_PARAMS_##words) { \
    port_args args;                                              \
    PORT_IMPORT_STORE_##words                                    \
    return port_interp_run((address), &args);                    \
  }
#include "port/core/app/boot_bindings.inc"
#undef PORT_BOOT_HOST
#undef PORT_BOOT_MIPS

namespace port {

const boot_binding_info kBootBindings[kBootBindingCount] = {
#define PORT_BOOT_HOST(name, words) {#name, 0, (words), &game_fn_entry<::name>},
#define PORT_BOOT_MIPS(name, address, words) {#name, (address), (words), &game_fn_entry<::name>},
#include "port/core/app/boot_bindings.inc"
#undef PORT_BOOT_HOST
#undef PORT_BOOT_MIPS
};

}  // namespace port
