// Loader of console executables in the PS-X EXE format into the current
// guest memory.
#pragma once

#include <cstdint>

namespace port {

constexpr uint32_t kPsxHeaderSize = 2048;
constexpr uint32_t kPsxOffPc = 0x10;
constexpr uint32_t kPsxOffGp = 0x14;
constexpr uint32_t kPsxOffTextAddr = 0x18;
constexpr uint32_t kPsxOffTextSize = 0x1C;
constexpr uint32_t kPsxOffBssAddr = 0x28;
constexpr uint32_t kPsxOffBssSize = 0x2C;

struct psx_header {
  uint32_t pc, gp, text_addr, text_size, bss_addr, bss_size;
};

}  // namespace port

// Copies the executable's text into guest memory and clears its bss; both
// must lie inside console RAM (a bss of size 0 is not looked at). 0 on
// success; -1 after a message on standard error, with the file closed.
int psx_mem(const char* path, port::psx_header* header_out);
