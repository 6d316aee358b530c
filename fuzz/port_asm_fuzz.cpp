// The inline-assembly runner over any site text and key: parsed and run
// twice through the pseudo-import's host side (the second run uses the
// cached list). Texts and keys may sit at the very end of guest memory or of
// the scratchpad without their NUL. A fault of the runner ends the process
// in the game; here it throws so that the next input runs.
//
// Input: a placement byte, eight operand words (little-endian), then the
// text, a 0x01 byte and the key. Placement bits 0-1: where the text goes
// (0 or 3 in RAM with its NUL, 1 up to the end of guest memory, 2 up to the
// end of the scratchpad); bits 2-3 the same for the key; bit 4: no key.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "port/core/runtime/guest_memory.h"

namespace {

constexpr uint32_t kSite = 0x80100000;
constexpr uint32_t kOperands = 0x80100010;
constexpr uint32_t kTextHome = 0x80101000;
constexpr uint32_t kKeyHome = 0x80140000;
constexpr int kOperandWords = 8;
// A fresh memory now and then, so that stores to random addresses do not
// commit ever more of it.
constexpr unsigned kRunsPerMemory = 2000;

struct asm_fault {};

struct fuzz_env {
  wasm_rt_memory_t memory{};
  unsigned runs = 0;
  int null_fd = -1;
  fuzz_env() {
    port_asm_set_fault_end_for_tests([] { throw asm_fault{}; });
    null_fd = open("/dev/null", O_WRONLY);
  }
  void fresh_memory_when_due() {
    if (runs++ % kRunsPerMemory != 0) return;
    if (memory.data) {
      guest_memory_set(nullptr, 0);
      port::guest_memory_free(&memory);
    }
    port::guest_memory_allocate(&memory, port::kMainMemoryPages);
    guest_memory_set(memory.data, memory.size);
  }
};

void put_u32(uint32_t address, uint32_t v) { memcpy(guest_ptr(address), &v, 4); }

// Writes a string at its home with a NUL, or so that it ends exactly at the
// end of guest memory or of the scratchpad; returns its guest address.
uint32_t place(const std::string& s, int where, uint32_t home, uint32_t memory_size) {
  uint32_t at = home;
  bool terminated = true;
  // An empty string cannot end at an end: it would start past it.
  if (where == 1 && !s.empty() && s.size() <= memory_size - port::kRamEnd) {
    at = memory_size - uint32_t(s.size());
    terminated = false;
  } else if (where == 2 && !s.empty() &&
             s.size() <= port::kScratchpadEnd - port::kScratchpadBase) {
    at = port::kScratchpadEnd - uint32_t(s.size());
    terminated = false;
  } else if (s.size() > 0x30000) {
    return home;  // too long for its home: leave the home's old bytes
  }
  uint8_t* p = guest_memory_base() + at;
  memcpy(p, s.data(), s.size());
  if (terminated) p[s.size()] = 0;
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_env env;
  env.fresh_memory_when_due();
  if (size < 1 + 4 * kOperandWords) return 0;
  const uint8_t placement = data[0];
  for (int i = 0; i < kOperandWords; ++i) {
    uint32_t v;
    memcpy(&v, data + 1 + 4 * i, 4);
    put_u32(kOperands + 4 * uint32_t(i), v);
  }
  const char* rest = reinterpret_cast<const char*>(data + 1 + 4 * kOperandWords);
  const char* end = reinterpret_cast<const char*>(data + size);
  const char* split = static_cast<const char*>(memchr(rest, 0x01, size_t(end - rest)));
  std::string text(rest, split ? split : end);
  std::string key = split ? std::string(split + 1, end) : std::string("fuzz.c:1");

  uint32_t text_at = place(text, placement & 3, kTextHome, env.memory.size);
  uint32_t key_at = (placement & 16) ? 0 : place(key, (placement >> 2) & 3, kKeyHome, env.memory.size);
  put_u32(kSite + kAsmSiteTextWord, text_at);
  put_u32(kSite + kAsmSiteKeyWord, key_at);

  gte_reset();
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(env.null_fd, STDERR_FILENO);
  for (int run = 0; run < 2; ++run) {
    try {
      port_asm_run_site(kSite, kOperands);
    } catch (const asm_fault&) {
    }
  }
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  port_asm_reset_for_tests();
  return 0;
}
