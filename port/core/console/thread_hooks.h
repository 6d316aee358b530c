// The host's side of kernel thread switches: how a new guest thread's entry
// runs, and the main module's guest stack pointer kept per thread slot.
#pragma once

#include <cstdint>

struct module_instance;

// Runs a guest thread's entry function: the main module's compiled function
// at that address with all arguments 0, else the interpreter. Once the
// runtime is bound this is the router's "thread entry" order (handed over
// with port_thread_set_entry_runner), whose interpreter step goes through
// the interpreter seam; before that the main dispatch and mips_cpu directly.
uint32_t port_thread_entry(uint32_t entry);
using port_thread_entry_runner = uint32_t (*)(uint32_t entry);
void port_thread_set_entry_runner(port_thread_entry_runner run);

// Keeps one value of the main module's stack-pointer global per thread
// slot: stores the current value into slot `from_slot`, loads `to_slot`'s.
void port_thread_switch_sp(int from_slot, int to_slot);

// Top of the 256 KiB guest stack of thread slot 1..7, at the top of the main
// memory downward: slot 1 0x80E20000, slot 7 0x80CA0000.
uint32_t port_thread_guest_stack_top(int slot);

// The saved stack-pointer value of a slot (OpenTh sets a new thread's to its
// stack top before the thread first runs).
void port_thread_set_sp(int slot, uint32_t sp);
uint32_t port_thread_sp(int slot);

// The hooks work on the current run's main instance (port_main_instance).
// Test support: makes m's context the current run (null: none, and the
// entry runner handed over by a binding is forgotten too).
void port_thread_hooks_set_instance(module_instance* m);
