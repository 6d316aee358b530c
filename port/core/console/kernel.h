// Kernel services of the console served by the host: threads and critical
// sections, events, VSync and interrupt callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

// Threads.
int32_t kernel_open_thread(uint32_t entry, uint32_t sp, uint32_t gp);
int32_t kernel_close_thread(uint32_t handle);
int32_t kernel_change_thread(uint32_t handle);
void kernel_set_thread_hooks(uint32_t (*entry_hook)(uint32_t entry),
                             void (*switch_hook)(int from_slot, int to_slot));
int32_t kernel_enter_critical();
void kernel_exit_critical();
void kernel_flush_cache();
uint8_t* kernel_tables_init(uint32_t gp);

// Events and callbacks.
int32_t kernel_open_event(uint32_t cls, uint32_t spec, uint32_t mode, uint32_t handler);
int32_t kernel_close_event(uint32_t handle);
int32_t kernel_enable_event();
int32_t kernel_disable_event();
int32_t kernel_test_event(uint32_t handle);
int32_t kernel_wait_event(uint32_t handle);
void kernel_deliver_event(uint32_t cls, uint32_t spec);
int32_t kernel_vsync(int32_t mode);
using kernel_vsync_fn = void (*)();
kernel_vsync_fn kernel_vsync_callback(kernel_vsync_fn fn);
void kernel_reset_callback();
void kernel_stop_callback();
void kernel_blank_handler();
uint32_t kernel_interrupt_callback(uint32_t slot, uint32_t handler);
uint32_t kernel_dma_callback(uint32_t channel, uint32_t handler);
void kernel_clear_callbacks();

// ---- additions -------------------------------------------------------------

constexpr int kKernelThreadSlots = 8;
constexpr uint32_t kThreadHandleTag = 0xFF000000;
constexpr uint32_t kEventHandleTag = 0xF1000000;

// First run of a new thread, on its own native stack, entered by the first
// switch into it: unmasks interrupts and runs the entry through the entry
// hook; a thread whose entry returns hands control back to slot 0 whenever
// it is switched to. Never returns.
[[noreturn]] void kernel_thread_start();

// Slot of the running thread (0 for the game's main code).
int kernel_current_thread();

// The native stack of a thread slot (none before the slot's first OpenTh).
bool kernel_thread_stack(int slot, uint8_t** base, size_t* size);

// Runs a guest interrupt or event handler: a routine in console RAM on the
// interpreter; any other value is refused (one line for the run), never
// called as a host routine.
void kernel_run_handler(uint32_t handler);
// How kernel_run_handler runs a routine in console RAM: the router's
// kernel-handler order, handed over when the runtime is bound (its
// interpreter step goes through the interpreter seam); null runs mips_cpu
// directly, as before binding.
void kernel_set_guest_runner(void (*run)(uint32_t address));
// Test support: the refusal line may print again.
void kernel_forget_foreign_handler_for_tests();

// How event handlers and interrupt slot 0 run a guest handler: by default
// kernel_run_handler of the I/O register model. Null restores the default.
void kernel_set_handler_runner(void (*runner)(uint32_t handler));

// Test support: the state at process start. Threads: every slot but 0
// closed (stacks are kept), slot 0 current, no hooks; call it on slot 0.
void kernel_events_reset_for_tests();
void kernel_threads_reset_for_tests();
