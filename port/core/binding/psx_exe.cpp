#include "port/core/binding/psx_exe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "port/core/runtime/guest_memory.h"

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A section (text or bss) that lies inside the console's 2 MiB of RAM and
// whose start translates in the current guest memory; a non-empty one must
// translate whole. A section of size 0 at the very end of RAM translates
// only where the memory goes on past it.
bool inside_ram(uint32_t address, uint32_t size) {
  using namespace port;
  bool inside = address >= kRamBase && address <= kRamEnd && kRamEnd - address >= size;
  return inside && guest_ptr(address) && (size == 0 || guest_range_ptr(address, size));
}

}  // namespace

int psx_mem(const char* path, port::psx_header* header_out) {
  using namespace port;
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "psx_mem: cannot open %s: %s\n", path, strerror(errno));
    return -1;
  }
  uint8_t h[kPsxHeaderSize];
  if (fread(h, 1, sizeof h, f) != sizeof h || memcmp(h, "PS-X EXE", 8) != 0) {
    fclose(f);
    fprintf(stderr, "psx_mem: %s is not a PS-X EXE\n", path);
    return -1;
  }
  psx_header hdr{le32(h + kPsxOffPc),       le32(h + kPsxOffGp),      le32(h + kPsxOffTextAddr),
                 le32(h + kPsxOffTextSize), le32(h + kPsxOffBssAddr), le32(h + kPsxOffBssSize)};
  if (!inside_ram(hdr.text_addr, hdr.text_size)) {
    fclose(f);
    fprintf(stderr, "psx_mem: %s loads outside RAM (0x%08X + 0x%X)\n", path, hdr.text_addr,
            hdr.text_size);
    return -1;
  }
  // The bss is checked as the text is, before anything is written: an
  // executable whose bss cannot be cleared does not load.
  if (hdr.bss_size && !inside_ram(hdr.bss_addr, hdr.bss_size)) {
    fclose(f);
    fprintf(stderr, "psx_mem: %s has its bss outside RAM (0x%08X + 0x%X)\n", path, hdr.bss_addr,
            hdr.bss_size);
    return -1;
  }
  uint8_t* text = guest_ptr(hdr.text_addr);
  if (fread(text, 1, hdr.text_size, f) != hdr.text_size) {
    fclose(f);
    fprintf(stderr, "psx_mem: %s is truncated\n", path);
    return -1;
  }
  fclose(f);
  if (hdr.bss_size) memset(guest_range_ptr(hdr.bss_addr, hdr.bss_size), 0, hdr.bss_size);
  if (header_out) *header_out = hdr;
  return 0;
}
