/*
 * Reservations are private anonymous mappings, whose pages the kernel supplies zeroed on first
 * touch.
 */
#include "port/core/base/platform/vmem.h"

#include <sys/mman.h>

namespace port::platform {

void* vmem_reserve(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool vmem_commit(void*, size_t) { return true; }

void vmem_release(void* base, size_t size) {
  // A size smaller than the reserved one would leave the tail mapped.
  if (base) munmap(base, size);
}

}  // namespace port::platform
