// AddressSanitizer must be told when execution moves to another native stack
// (a coroutine switch); otherwise it takes the new stack for heap memory and
// reports false errors. Without the sanitizer these calls are empty.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PORT_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORT_FIBER_ASAN 1
#endif
#endif

#if defined(PORT_FIBER_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace port::platform {

// Before a switch to the stack [bottom, bottom + size): *fake_stack keeps the
// leaving context's state; pass fake_stack = nullptr when the leaving context
// will never be resumed.
inline void fiber_switch_start(void** fake_stack, const void* bottom, size_t size) {
#if defined(PORT_FIBER_ASAN)
  __sanitizer_start_switch_fiber(fake_stack, bottom, size);
#else
  (void)fake_stack, (void)bottom, (void)size;
#endif
}

// First thing after arriving on a stack: gives back the bounds of the stack
// that was left (when the pointers are not null).
inline void fiber_switch_finish(void* fake_stack, const void** old_bottom, size_t* old_size) {
#if defined(PORT_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(fake_stack, old_bottom, old_size);
#else
  (void)fake_stack, (void)old_bottom, (void)old_size;
#endif
}

// Forgets stale poisoning of a stack that starts over from its top.
inline void fiber_stack_clear(void* base, size_t size) {
#if defined(PORT_FIBER_ASAN)
  __asan_unpoison_memory_region(base, size);
#else
  (void)base, (void)size;
#endif
}

}  // namespace port::platform
