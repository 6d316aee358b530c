// Native stack memory on POSIX systems: one mapping per stack, its lowest
// part made inaccessible as the guard region.
#if !defined(_WIN32)

#include <sys/mman.h>
#include <unistd.h>

#include "port/core/base/platform/stack_switch.h"

namespace port::platform {

namespace {
// Large enough that a function with a big frame cannot step over it.
constexpr size_t kGuardBytes = 64 * 1024;
}  // namespace

size_t native_stack_guard_size() {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  return (kGuardBytes + page - 1) / page * page;
}

native_stack native_stack_alloc(size_t size) {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  size_t usable = (size + page - 1) / page * page;
  size_t guard = native_stack_guard_size();
  void* p = mmap(nullptr, guard + usable, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return {};
  if (mprotect(p, guard, PROT_NONE) != 0) {
    munmap(p, guard + usable);
    return {};
  }
  return {static_cast<uint8_t*>(p) + guard, usable};
}

}  // namespace port::platform

#endif
