// The PS-X EXE loader over any file: a header with any load address, size
// and bss, short and long files. A load that succeeds has the file's text at
// its address and its bss cleared; nothing is written outside console RAM,
// and every file is closed again.
//
// Input: one mode byte, then the file. Mode bit 0 puts the magic over the
// file's first 8 bytes; with bit 1 clear the rest of the input is the
// header's first 0x30 bytes followed by the text (the header padded to its
// 2048 bytes), with bit 1 set it is the whole file as it is.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/binding/psx_exe.h"
#include "port/core/runtime/guest_memory.h"

namespace {

constexpr size_t kHeaderFields = 0x30;
constexpr size_t kGuard = 16;

struct fuzz_env {
  wasm_rt_memory_t memory{};
  std::string path;
  int null_fd = -1;
  fuzz_env() {
    port::guest_memory_allocate(&memory, port::kMainMemoryPages);
    guest_memory_set(memory.data, memory.size);
    char shm[] = "/dev/shm/psx-exe-fuzz-XXXXXX";
    char tmp[] = "/tmp/psx-exe-fuzz-XXXXXX";
    std::string folder;
    if (mkdtemp(shm)) folder = shm;
    else if (mkdtemp(tmp)) folder = tmp;
    else abort();
    path = folder + "/GAME.EXE";
    null_fd = open("/dev/null", O_WRONLY);
  }
};

// Never destroyed; its file and folder go when the process ends.
fuzz_env& env() {
  static fuzz_env* made = [] {
    fuzz_env* e = new fuzz_env;
    atexit([] {
      unlink(made->path.c_str());
      rmdir(made->path.substr(0, made->path.rfind('/')).c_str());
    });
    return e;
  }();
  return *made;
}

size_t open_files() {
  size_t n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return 0;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

uint32_t le32(const std::vector<uint8_t>& f, size_t off) {
  return uint32_t(f[off]) | uint32_t(f[off + 1]) << 8 | uint32_t(f[off + 2]) << 16 |
         uint32_t(f[off + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_env& env = ::env();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> file;
  if (mode & 2) {
    file.assign(data + 1, data + size);
  } else {
    size_t fields = size - 1 < kHeaderFields ? size - 1 : kHeaderFields;
    file.assign(data + 1, data + 1 + fields);
    file.resize(port::kPsxHeaderSize, 0);
    file.insert(file.end(), data + 1 + fields, data + size);
  }
  if ((mode & 1) && file.size() >= 8) memcpy(file.data(), "PS-X EXE", 8);

  FILE* f = fopen(env.path.c_str(), "wb");
  if (!f) abort();
  if (!file.empty()) fwrite(file.data(), 1, file.size(), f);
  fclose(f);

  // Guards on both sides of console RAM.
  uint8_t* below = env.memory.data + port::kRamBase - kGuard;
  uint8_t* above = env.memory.data + port::kRamEnd;
  memset(below, 0xA5, kGuard);
  memset(above, 0xA5, kGuard);

  size_t files = open_files();
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(env.null_fd, STDERR_FILENO);
  port::psx_header h{};
  int result = psx_mem(env.path.c_str(), &h);
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);

  if (open_files() != files) __builtin_trap();
  for (size_t i = 0; i < kGuard; ++i) {
    if (below[i] != 0xA5 || above[i] != 0xA5) __builtin_trap();
  }
  if (result != 0) return 0;
  if (file.size() < port::kPsxHeaderSize || memcmp(file.data(), "PS-X EXE", 8) != 0)
    __builtin_trap();
  if (h.text_addr != le32(file, port::kPsxOffTextAddr) ||
      h.text_size != le32(file, port::kPsxOffTextSize) ||
      h.bss_addr != le32(file, port::kPsxOffBssAddr) ||
      h.bss_size != le32(file, port::kPsxOffBssSize) || h.pc != le32(file, port::kPsxOffPc) ||
      h.gp != le32(file, port::kPsxOffGp))
    __builtin_trap();
  // Both sections lie inside RAM; the bss was cleared after the text went in.
  uint64_t text_end = uint64_t(h.text_addr) + h.text_size;
  uint64_t bss_end = uint64_t(h.bss_addr) + h.bss_size;
  if (h.text_addr < port::kRamBase || text_end > port::kRamEnd) __builtin_trap();
  if (h.bss_size && (h.bss_addr < port::kRamBase || bss_end > port::kRamEnd)) __builtin_trap();
  if (file.size() < port::kPsxHeaderSize + h.text_size) __builtin_trap();
  const uint8_t* ram = env.memory.data;
  for (uint64_t a = h.text_addr; a < text_end; ++a) {
    bool in_bss = h.bss_size && a >= h.bss_addr && a < bss_end;
    uint8_t want = in_bss ? 0 : file[port::kPsxHeaderSize + size_t(a - h.text_addr)];
    if (ram[a] != want) __builtin_trap();
  }
  for (uint64_t a = h.bss_addr; h.bss_size && a < bss_end; ++a) {
    if (ram[a] != 0) __builtin_trap();
  }
  return 0;
}
