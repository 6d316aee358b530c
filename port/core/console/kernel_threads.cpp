// Kernel threads as coroutines on the game thread: each guest thread has a
// native stack of its own, and ChangeTh saves the running thread's
// registers and resumes the other where it last switched. Also the
// critical sections, FlushCache and the kernel tables in guest RAM.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/runtime/guest_memory.h"
#include "port/core/console/kernel.h"
#include "port/core/base/log.h"
#include "port/core/base/platform/fiber_sanitizer.h"
#include "port/core/base/platform/stack_switch.h"
#include "port/core/console/vblank.h"

namespace {

namespace platform = port::platform;

constexpr uint32_t kHandleTagMask = 0xFF000000;
constexpr uint32_t kHandleSlotMask = 0xFFFF;
constexpr int kMainSlot = 0;
constexpr size_t kNativeStackBytes = 1 << 20;
const char kChangeThKey[] = "ChangeTh";
constexpr int kChangeThLogLimit = 4;

// Kernel tables in guest RAM.
constexpr uint32_t kProcessBlockPtrWord = 0x80000108;
constexpr uint32_t kProcessBlockSizeWord = 0x8000010C;
constexpr uint32_t kThreadBlocksPtrWord = 0x80000110;
constexpr uint32_t kThreadBlocksSizeWord = 0x80000114;
constexpr uint32_t kProcessBlock = 0x80007F00;
constexpr uint32_t kProcessBlockSize = 8;
constexpr uint32_t kProcessCurrentThreadWord = kProcessBlock;  // current thread's block
constexpr uint32_t kThreadBlocks = 0x80008000;
constexpr uint32_t kThreadBlockSize = 0xC0;
constexpr uint32_t kThreadBlocksSize = kKernelThreadSlots * kThreadBlockSize;
// Saved register 28 (gp) of a thread block.
constexpr uint32_t kThreadBlockGpOffset = 0x78;

struct kernel_thread {
  int32_t open = 0;
  uint64_t entry = 0;
  void* saved_sp = nullptr;      // where the registers were saved at its last switch
  platform::native_stack stack;  // slots 1..7: allocated at the first OpenTh, kept
  // A newly opened thread's context is laid out at the first switch into
  // it, never at OpenTh: the slot's stack may still be the running one (a
  // thread that closed itself and opened the next thread into its slot).
  bool fresh = false;
  // Stack bounds for the sanitizer; slot 0's are learnt when it is first left.
  const void* san_bottom = nullptr;
  size_t san_size = 0;
};

kernel_thread g_threads[kKernelThreadSlots];
int g_current = kMainSlot;
// The slot that made the last switch, read by the thread arriving.
int g_switch_from = kMainSlot;

uint32_t (*g_entry_hook)(uint32_t entry) = nullptr;
void (*g_switch_hook)(int from_slot, int to_slot) = nullptr;

// Slot 0 runs the game's main code and is open for the whole run.
bool slot_open(int slot) { return slot == kMainSlot || g_threads[slot].open; }

int slot_of(uint32_t handle) {
  if ((handle & kHandleTagMask) != kThreadHandleTag) return -1;
  uint32_t slot = handle & kHandleSlotMask;
  return slot < uint32_t(kKernelThreadSlots) ? int(slot) : -1;
}

// First thing on a stack that was just switched to.
void arrived(void* fake_stack) {
  const void* bottom = nullptr;
  size_t size = 0;
  platform::fiber_switch_finish(fake_stack, &bottom, &size);
  kernel_thread& left = g_threads[g_switch_from];
  if (!left.san_bottom) {
    left.san_bottom = bottom;
    left.san_size = size;
  }
}

void first_run(void*) {
  arrived(nullptr);
  kernel_thread_start();
}

// Saves the running context (slot `from`) and resumes slot `to`; returns
// when `from` is resumed.
void switch_context(int from, int to) {
  kernel_thread& target = g_threads[to];
  if (target.fresh) {
    target.fresh = false;
    platform::fiber_stack_clear(target.stack.base, target.stack.size);
    target.saved_sp =
        platform::stack_prepare(target.stack.base + target.stack.size, first_run, nullptr);
  }
  g_switch_from = from;
  void* fake_stack = nullptr;
  platform::fiber_switch_start(&fake_stack, target.san_bottom, target.san_size);
  port_stack_switch(&g_threads[from].saved_sp, target.saved_sp);
  arrived(fake_stack);
}

// Makes `to` current with interrupts masked across the exchange, as
// ChangeTh does; returns when this thread runs again, with its own masked
// state back.
void change_to(int to) {
  int masked = vblank_mask_interrupts();
  int from = g_current;
  g_current = to;
  if (g_switch_hook) g_switch_hook(from, to);
  switch_context(from, to);
  vblank_restore_interrupts(masked);
}

void store_word(uint32_t address, uint32_t value) { memcpy(boot64_check(address), &value, 4); }

}  // namespace

int32_t kernel_open_thread(uint32_t entry, uint32_t sp, uint32_t gp) {
  int slot = kMainSlot + 1;
  while (slot < kKernelThreadSlots && slot_open(slot)) ++slot;
  if (slot == kKernelThreadSlots) {
    port_log("OpenTh: no free thread");
    return -1;
  }
  kernel_thread& t = g_threads[slot];
  if (!t.stack.base) {
    t.stack = platform::native_stack_alloc(kNativeStackBytes);
    if (!t.stack.base) {
      port_log("OpenTh: no memory for a thread stack");
      abort();
    }
    t.san_bottom = t.stack.base;
    t.san_size = t.stack.size;
  }
  t.fresh = true;
  t.entry = entry;
  t.open = 1;
  return int32_t(kThreadHandleTag | uint32_t(slot));
}

// The slot keeps its native stack; closing the running thread does not
// switch away from it.
int32_t kernel_close_thread(uint32_t handle) {
  int slot = slot_of(handle);
  if (slot <= kMainSlot) return 0;
  g_threads[slot].open = 0;
  return 1;
}

int32_t kernel_change_thread(uint32_t handle) {
  int slot = slot_of(handle);
  if (slot < 0 || !slot_open(slot)) {
    port_log_limited(kChangeThKey, kChangeThLogLimit, "ChangeTh(0x%08lX): no such thread",
                     static_cast<unsigned long>(handle));
    return 0;
  }
  if (slot == g_current) return 1;
  change_to(slot);
  return 1;
}

void kernel_thread_start() {
  int self = g_current;
  vblank_restore_interrupts(0);
  if (g_entry_hook) g_entry_hook(uint32_t(g_threads[self].entry));
  port_log("thread 0x%08X returned from its entry function", kThreadHandleTag | uint32_t(self));
  // A finished thread hands control back to the main thread every time it
  // is switched to.
  for (;;) {
    if (g_current != kMainSlot) change_to(kMainSlot);
  }
}

void kernel_set_thread_hooks(uint32_t (*entry_hook)(uint32_t entry),
                             void (*switch_hook)(int from_slot, int to_slot)) {
  g_entry_hook = entry_hook;
  g_switch_hook = switch_hook;
}

int32_t kernel_enter_critical() { return vblank_mask_interrupts() ? 0 : 1; }
void kernel_exit_critical() { vblank_restore_interrupts(0); }
// The host has no instruction cache to flush.
void kernel_flush_cache() {}

uint8_t* kernel_tables_init(uint32_t gp) {
  store_word(kProcessBlockPtrWord, kProcessBlock);
  store_word(kProcessBlockSizeWord, kProcessBlockSize);
  store_word(kThreadBlocksPtrWord, kThreadBlocks);
  store_word(kThreadBlocksSizeWord, kThreadBlocksSize);
  store_word(kProcessCurrentThreadWord, kThreadBlocks);
  // Both ends are checked; the blocks lie in one piece of the memory.
  uint8_t* blocks = boot64_check(kThreadBlocks);
  boot64_check(kThreadBlocks + kThreadBlocksSize - 1);
  memset(blocks, 0, kThreadBlocksSize);
  store_word(kThreadBlocks + kThreadBlockGpOffset, gp);
  return boot64_check(kThreadBlocks + kThreadBlockGpOffset);
}

int kernel_current_thread() { return g_current; }

bool kernel_thread_stack(int slot, uint8_t** base, size_t* size) {
  if (slot < 0 || slot >= kKernelThreadSlots || !g_threads[slot].stack.base) return false;
  *base = g_threads[slot].stack.base;
  *size = g_threads[slot].stack.size;
  return true;
}

void kernel_threads_reset_for_tests() {
  for (int s = kMainSlot + 1; s < kKernelThreadSlots; ++s) {
    g_threads[s].open = 0;
    g_threads[s].fresh = false;
  }
  g_current = kMainSlot;
  g_entry_hook = nullptr;
  g_switch_hook = nullptr;
}
