// Native stacks for coroutines on one thread and the switch between them.
// One small file per platform implements the switch (it depends on the
// calling convention) and the stack memory (it depends on the system's
// virtual memory calls).
#pragma once

#include <cstddef>
#include <cstdint>

// Saves the callee-saved registers of the calling code on its own stack and
// stores that stack pointer in *save; then loads `resume` as the stack
// pointer and continues the context saved there: it returns from the
// port_stack_switch call that saved it, or enters a prepared context.
extern "C" void port_stack_switch(void** save, void* resume);

namespace port::platform {

// Lays out a context at the top of a fresh stack so that the first
// port_stack_switch into it calls entry(arg) on that stack. entry must never
// return. Returns the context's saved stack pointer.
void* stack_prepare(void* stack_top, void (*entry)(void*), void* arg);

// A native stack: `size` usable bytes from `base` upward (it grows down from
// base + size); an inaccessible guard region lies directly below base, so an
// overflow faults at once instead of running into other memory.
struct native_stack {
  uint8_t* base = nullptr;
  size_t size = 0;
};

// Size of the guard region below every native stack.
size_t native_stack_guard_size();

// Reserves a native stack with its guard region; {nullptr, 0} when the
// system refuses. Stacks are kept for the whole run (never released).
native_stack native_stack_alloc(size_t size);

}  // namespace port::platform
