// Thread hooks that the runtime installs in the kernel: guest thread entries
// and the per-thread guest stack pointer.
#include "port/core/console/thread_hooks.h"

#include "port/core/runtime/guest_memory.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/module.h"

namespace {

constexpr uint32_t kGuestThreadStackBytes = 0x40000;
constexpr int kFirstThreadSlot = 1;
constexpr int kInterpreterArgWords = 8;

// Zero until set, so switching to a slot that was never given a value loads 0 as its stack
// pointer.
uint32_t g_slot_sp[kKernelThreadSlots];
port_thread_entry_runner g_entry_runner = nullptr;

bool valid_slot(int slot) { return slot >= 0 && slot < kKernelThreadSlots; }

}  // namespace

uint32_t port_thread_entry(uint32_t entry) {
  // A bound runner takes over the whole decision; nothing below runs then.
  if (g_entry_runner) return g_entry_runner(entry);
  // Not bound yet: the same order with what this room reaches itself.
  port_args args;
  uint32_t result = 0;
  // Without a main instance, or when the dispatch declines the address, control falls through to
  // the interpreter.
  if (module_instance* m = port_main_instance(); m && port::module_dispatch(m, entry, &args, &result))
    return result;
  const uint32_t none[kInterpreterArgWords] = {};
  return uint32_t(mips_cpu(entry, none));
}

void port_thread_set_entry_runner(port_thread_entry_runner run) { g_entry_runner = run; }

void port_thread_switch_sp(int from_slot, int to_slot) {
  module_instance* m = port_main_instance();
  // Both slots are checked before anything is written, so a bad one leaves the global and the
  // saved values untouched.
  if (!m || !valid_slot(from_slot) || !valid_slot(to_slot)) return;
  // The save must precede the load, which overwrites the global. With equal slots the value simply
  // comes back unchanged.
  g_slot_sp[from_slot] = m->globals[0];
  m->globals[0] = g_slot_sp[to_slot];
}

uint32_t port_thread_guest_stack_top(int slot) {
  // Slot 7 lies 6 * 0x40000 = 0x180000 below slot 1's top.
  return port::kMainMemorySize - uint32_t(slot - kFirstThreadSlot) * kGuestThreadStackBytes;
}

void port_thread_set_sp(int slot, uint32_t sp) {
  if (valid_slot(slot)) g_slot_sp[slot] = sp;
}

uint32_t port_thread_sp(int slot) { return valid_slot(slot) ? g_slot_sp[slot] : 0; }

void port_thread_hooks_set_instance(module_instance* m) {
  // Saved slot values survive this call.
  port_set_context(m ? m->ctx : nullptr);
  if (!m) g_entry_runner = nullptr;
}
