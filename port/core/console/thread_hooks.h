// The host's side of kernel thread switches: how a new guest thread's entry
// runs, and the main module's guest stack pointer kept per thread slot.
#pragma once

#include <cstdint>

struct module_instance;

// Runs a guest thread's entry function: the main module's compiled function
// at that address with all arguments 0, else the interpreter.
uint32_t port_thread_entry(uint32_t entry);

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

// The instance whose stack pointer the hooks switch and whose dispatch runs
// thread entries: the bound main instance unless one is set here (tests).
void port_thread_hooks_set_instance(module_instance* m);
