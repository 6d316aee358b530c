/*
 * Turns guest addresses into host pointers and back, against one current memory held as a base and
 * a size. Allocating a memory does not make it current; translations return null or 0 until
 * guest_memory_set names a base. A folded console address is itself the byte offset from that
 * base, so bounds checks compare it directly with the size.
 */
#include "port/core/runtime/guest_memory.h"

#include <cstdio>
#include <cstdlib>

#include "port/core/base/log.h"
#include "port/core/base/platform/vmem.h"

namespace port::guest_memory_detail {
uint8_t* g_base = nullptr;
uint32_t g_size = 0;
}  // namespace port::guest_memory_detail

namespace {
using port::guest_memory_detail::g_base;
using port::guest_memory_detail::g_size;
}  // namespace

namespace port {

void guest_memory_allocate(wasm_rt_memory_t* mem, uint32_t pages) {
  size_t size = size_t(pages) * kWasmPageSize;
  void* p = platform::vmem_reserve(size);
  if (!p || !platform::vmem_commit(p, size)) {
    fprintf(stderr, "port: cannot reserve %zu bytes of guest memory\n", size);
    port::abnormal_end();
  }
  mem->data = static_cast<uint8_t*>(p);
  mem->pages = pages;
  mem->max_pages = pages;
  mem->size = uint32_t(size);
}

void guest_memory_free(wasm_rt_memory_t* mem) {
  if (!mem->data) return;
  // The length is recomputed from pages, so the release must come before the fields are cleared.
  platform::vmem_release(mem->data, size_t(mem->pages) * kWasmPageSize);
  mem->data = nullptr;
  mem->pages = mem->max_pages = 0;
  mem->size = 0;
}

}  // namespace port

void guest_memory_set(uint8_t* base, uint32_t size) {
  g_base = base;
  // A null base forces size 0, whatever the caller passed.
  g_size = base ? size : 0;
}

// Checks the first byte only; wider accesses need guest_range_ptr.
uint8_t* guest_ptr(uint32_t address) {
  uint32_t folded;
  if (!g_base || !port::guest_fold_host(address, &folded) || folded >= g_size) return nullptr;
  return g_base + folded;
}

uint8_t* guest_range_ptr(uint32_t address, uint32_t length) {
  uint32_t folded;
  if (!g_base || !port::guest_fold_host(address, &folded)) return nullptr;
  // Summed in 64 bits so that a large length cannot wrap past the check.
  uint64_t end = uint64_t(folded) + length;
  if (folded >= g_size || end > g_size) return nullptr;
  // 8 bytes at 0x1F8003FC would end at 0x1F800404, past the scratchpad though still inside the
  // memory, so they are refused.
  if (folded >= port::kScratchpadBase && folded < port::kScratchpadEnd &&
      end > port::kScratchpadEnd)
    return nullptr;
  return g_base + folded;
}

uint8_t* boot64_check(uint32_t address) {
  uint8_t* p = guest_ptr(address);
  if (!p) {
    fprintf(stderr, "boot64_check: MIPS address 0x%08X outside guest memory\n", address);
    port::abnormal_end();
  }
  return p;
}

uint32_t guest_addr_of_ptr(const void* ptr) {
  const uint8_t* p = static_cast<const uint8_t*>(ptr);
  if (!g_base || p < g_base || p >= g_base + g_size) return 0;
  // Yields the folded form: a pointer obtained for 0xA0010000 comes back as 0x80010000.
  return uint32_t(p - g_base);
}
