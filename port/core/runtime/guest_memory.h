// The console's memory as one linear guest memory per compiled module,
// indexed by the folded console address, and the host-side translation of
// guest addresses into host pointers.
#pragma once

#include <cstdint>

#include <wasm-rt.h>

namespace port {

constexpr uint32_t kWasmPageSize = 0x10000;
constexpr uint32_t kMainMemoryPages = 32994;  // 0x80E20000 bytes
constexpr uint32_t kBootMemoryPages = 32834;  // 0x80420000 bytes
constexpr uint32_t kMainMemorySize = kMainMemoryPages * kWasmPageSize;
constexpr uint32_t kBootMemorySize = kBootMemoryPages * kWasmPageSize;

constexpr uint32_t kRamBase = 0x80000000;
constexpr uint32_t kRamSize = 0x00200000;
constexpr uint32_t kRamEnd = kRamBase + kRamSize;
constexpr uint32_t kScratchpadBase = 0x1F800000;
constexpr uint32_t kScratchpadEnd = 0x1F800400;

// Reserves a memory of `pages` 64 KiB pages, usable at full size from the
// start (initial = maximum). Aborts when the reservation fails.
void guest_memory_allocate(wasm_rt_memory_t* mem, uint32_t pages);
void guest_memory_free(wasm_rt_memory_t* mem);

// Host folding of a guest address; false when the address lies in none of
// the windows host services accept (the size check is separate).
inline bool guest_fold_host(uint32_t a, uint32_t* folded) {
  if (a < 0x01000000u) {
    *folded = 0x80000000u | a;
  } else if ((a >> 24) == 0xA0u) {
    *folded = 0x80000000u | (a & 0x00FFFFFFu);
  } else if (a >= 0x80000000u && a < 0x81000000u) {
    *folded = a;
  } else if (a >= kScratchpadBase && a < kScratchpadEnd) {
    *folded = a;
  } else {
    return false;
  }
  return true;
}

}  // namespace port

// The current guest memory, used by every host translation: the boot
// module's during the boot stage, the main module's while the game runs,
// none (nullptr, 0) otherwise.
void guest_memory_set(uint8_t* base, uint32_t size);
namespace port::guest_memory_detail {
extern uint8_t* g_base;  // set only by guest_memory_set
extern uint32_t g_size;
}  // namespace port::guest_memory_detail
inline uint8_t* guest_memory_base() { return port::guest_memory_detail::g_base; }
inline uint32_t guest_memory_size() { return port::guest_memory_detail::g_size; }

// Host pointer for a guest address, or nullptr.
uint8_t* guest_ptr(uint32_t address);
// Host pointer for a guest range that lies wholly inside the memory (and,
// for the scratchpad, inside its 1 KiB), or nullptr.
uint8_t* guest_range_ptr(uint32_t address, uint32_t length);
// As guest_ptr, but an address that cannot be translated ends the process
// with a message. For guest pointers handed to host services; 0 is not
// passed here (callers map it to nullptr).
uint8_t* boot64_check(uint32_t address);
// Guest address of a host pointer into the current memory; 0 otherwise.
uint32_t guest_addr_of_ptr(const void* ptr);
