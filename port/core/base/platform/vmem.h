// Reservation of large address ranges that are committed as they are touched.
// One small file per platform implements these three calls.
#pragma once

#include <cstddef>

namespace port::platform {

// Reserves `size` bytes of zeroed, readable and writable address space whose
// pages are committed on first touch. Returns nullptr when it cannot.
void* vmem_reserve(size_t size);

// Commits the first `size` bytes of a reservation eagerly. Returns false on
// failure. A no-op where the platform commits on touch.
bool vmem_commit(void* base, size_t size);

void vmem_release(void* base, size_t size);

}  // namespace port::platform
