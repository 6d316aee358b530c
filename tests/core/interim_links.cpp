// Interim stand-ins so that this test program links while the interpreter,
// kernel, clock, thread hooks and geometry engine are not merged into this
// branch (the main module's import stubs and the runtime binding reach them).
// Binding the runtime only registers hooks, so those do nothing; every other
// stand-in fails loudly. Delete this file once the real functions are linked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "port/core/kernel.h"
#include "port/core/mips_cpu.h"
#include "port/core/module.h"
#include "port/core/vblank.h"
#include "port/devices/gte.h"

namespace {
[[noreturn]] void missing(const char* fn) {
  fprintf(stderr, "interim: %s is not linked in this build\n", fn);
  abort();
}
}  // namespace

void mips_cpu_set_call_hook(mips_call_hook) {}
void mips_native_use_main() {}
void gpu_set_draw_env_builder(uint32_t) {}
void kernel_set_thread_hooks(uint32_t (*)(uint32_t), void (*)(int, int)) {}

uint64_t mips_cpu(uint32_t, const uint32_t*) { missing("mips_cpu"); }
int32_t kernel_vsync(int32_t) { missing("kernel_vsync"); }
kernel_vsync_fn kernel_vsync_callback(kernel_vsync_fn) { missing("kernel_vsync_callback"); }
void kernel_reset_callback() { missing("kernel_reset_callback"); }
void kernel_stop_callback() { missing("kernel_stop_callback"); }
void kernel_flush_cache() { missing("kernel_flush_cache"); }
int32_t kernel_open_event(uint32_t, uint32_t, uint32_t, uint32_t) { missing("kernel_open_event"); }
int32_t kernel_test_event(uint32_t) { missing("kernel_test_event"); }
int32_t kernel_enable_event() { missing("kernel_enable_event"); }
int32_t kernel_open_thread(uint32_t, uint32_t, uint32_t) { missing("kernel_open_thread"); }
int32_t kernel_close_thread(uint32_t) { missing("kernel_close_thread"); }
int32_t kernel_change_thread(uint32_t) { missing("kernel_change_thread"); }
int32_t kernel_enter_critical() { missing("kernel_enter_critical"); }
void kernel_exit_critical() { missing("kernel_exit_critical"); }
uint32_t port_thread_entry(uint32_t) { missing("port_thread_entry"); }
void port_thread_switch_sp(int, int) { missing("port_thread_switch_sp"); }
uint32_t vblank_count() { missing("vblank_count"); }
void vblank_idle() { missing("vblank_idle"); }
void gte_init_geom() { missing("gte_init_geom"); }
uint32_t gte_read_data(uint32_t) { missing("gte_read_data"); }
void gte_write_data(uint32_t, uint32_t) { missing("gte_write_data"); }
uint32_t gte_read_control(uint32_t) { missing("gte_read_control"); }
void gte_write_control(uint32_t, uint32_t) { missing("gte_write_control"); }
void gte_rtps(uint32_t, uint32_t) { missing("gte_rtps"); }
void gte_rtpt(uint32_t, uint32_t) { missing("gte_rtpt"); }
void gte_nclip() { missing("gte_nclip"); }
void gte_avsz3() { missing("gte_avsz3"); }
void gte_avsz4() { missing("gte_avsz4"); }
void gte_dpcs(uint32_t, uint32_t) { missing("gte_dpcs"); }
void gte_mvmva(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { missing("gte_mvmva"); }
