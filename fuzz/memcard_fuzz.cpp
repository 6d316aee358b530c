// Loads any input as a memory-card file and works on it the way the game
// may: lists, finds and reads every file (through the store and through the
// file calls), searches, creates and writes a file, writes a frame and
// formats. An input that is not a whole card image is also laid over a
// formatted card, so that short inputs reach the directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/devices/memcard.h"
#include "port/devices/memcard_calls.h"

namespace {

constexpr uint32_t kStrings = 0x80100000;
constexpr uint32_t kEntry = 0x80101000;
constexpr uint32_t kBuffer = 0x80110000;
constexpr uint32_t kBufferSize = 0x20000;

struct fuzz_env {
  wasm_rt_memory_t memory{};
  std::string folder, path;
  fuzz_env() {
    port::guest_memory_allocate(&memory, port::kMainMemoryPages);
    guest_memory_set(memory.data, memory.size);
    // In memory where there is such a folder: every save flushes to the disk.
    char shm[] = "/dev/shm/memcard-fuzz-XXXXXX";
    char tmp[] = "/tmp/memcard-fuzz-XXXXXX";
    if (mkdtemp(shm)) folder = shm;
    else if (mkdtemp(tmp)) folder = tmp;
    else abort();
    path = folder + "/card.mcd";
  }
  ~fuzz_env() {
    unlink(path.c_str());
    unlink((path + ".tmp").c_str());
    rmdir(folder.c_str());
  }
};

fuzz_env& env() {
  static fuzz_env e;
  return e;
}

char* guest_string(const std::string& s, uint32_t slot = 0) {
  char* p = reinterpret_cast<char*>(guest_ptr(kStrings + slot * 64));
  size_t n = s.size() < 63 ? s.size() : 63;
  memcpy(p, s.data(), n);
  p[n] = 0;
  return p;
}

void require(bool ok) {
  if (!ok) __builtin_trap();
}

bool sealed(const uint8_t* frame) {
  uint8_t x = 0;
  for (int i = 0; i < 127; ++i) x ^= frame[i];
  return frame[127] == x;
}

// Every check-carrying frame of block 0 is sealed.
void require_checks() {
  const uint8_t* img = card_slot_record(0)->image;
  for (int f = 0; f < 64; ++f) {
    if (f >= 36 && f <= 62) continue;
    require(sealed(img + f * 128));
  }
}

// Every directory frame that differs from `before` is sealed (the loaded
// card's other frames may carry any check byte).
void require_changed_frames_sealed(const uint8_t* before) {
  const uint8_t* img = card_slot_record(0)->image;
  for (int f = 1; f <= 15; ++f) {
    if (memcmp(img + f * 128, before + f * 128, 128) != 0) require(sealed(img + f * 128));
  }
}

void read_every_file() {
  uint8_t* buffer = guest_ptr(kBuffer);
  card_dir_info e;
  for (int n = 0; card_dir_entry(0, n, &e); ++n) {
    require(n < 15);
    card_dir_info found;
    int first = card_find_file(0, e.name, &found);
    require(first >= 1 && first <= 15 && strcmp(found.name, e.name) == 0);
    // Through the store, one block at a time over the whole size it claims.
    for (uint32_t at = 0; at < e.size && at < 16 * 8192; at += 8192)
      if (card_file_io(0, e.first_block, at, buffer, 8192, 0) < 0) break;
    card_file_io(0, e.first_block, 8064, buffer, 256, 0);
    // Through the file calls.
    uint32_t fd = card_file_open(guest_string("bu00:" + std::string(e.name)), 0x1);
    if (fd == 0xFFFFFFFF) continue;
    while (card_file_read(fd, buffer, 4096) == 4096) {
    }
    card_file_read(fd, buffer, 128);
    require(card_file_close(fd) == fd);
  }
}

void search(const std::string& pattern) {
  void* entry = guest_ptr(kEntry);
  void* r = card_firstfile(guest_string(pattern), entry);
  for (int n = 0; r; ++n) {
    require(n < 15 && r == entry);
    r = card_nextfile(entry);
  }
}

void run(const uint8_t* data, size_t size) {
  fuzz_env& e = env();
  card_slots_reset_for_tests();
  card_calls_reset_for_tests();
  unlink((e.path + ".tmp").c_str());
  FILE* f = fopen(e.path.c_str(), "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  card_slot_set_path(0, e.path.c_str(), 1);

  card_info(0x00);
  card_load(0x00);
  read_every_file();
  search("bu00:*");
  search("bu00:B?*");
  search("bu00:");
  if (card_slot_present(0)) {
    card_dir_info first;
    if (card_dir_entry(0, 0, &first))
      search("bu00:" + std::string(first.name, strnlen(first.name, 3)) + "?*");
  }

  uint8_t* buffer = guest_ptr(kBuffer);
  for (uint32_t i = 0; i < kBufferSize; ++i) buffer[i] = uint8_t(i * 13);
  int free_before = card_free_blocks(0);
  std::vector<uint8_t> block0(card_slot_record(0)->image, card_slot_record(0)->image + 8192);
  uint32_t fd = card_file_open(guest_string("bu00:FUZZ"), 0x20203);
  if (fd != 0xFFFFFFFF) {
    require(free_before >= 2 && card_free_blocks(0) == free_before - 2);
    require_changed_frames_sealed(block0.data());
    require(card_file_write(fd, buffer, 16384) == 16384);
    require(card_file_close(fd) == fd);
    fd = card_file_open(guest_string("bu00:FUZZ"), 0x1);
    require(fd != 0xFFFFFFFF);
    uint8_t* back = buffer + 0x10000;
    require(card_file_read(fd, back, 16384) == 16384 && memcmp(back, buffer, 16384) == 0);
    card_file_close(fd);
  }
  card_write(0x00, 20, buffer);
  read_every_file();

  if (card_format(guest_string("bu00:")) == 1) {
    std::vector<uint8_t> formatted(kCardImageSize);
    card_image_format(formatted.data());
    require(memcmp(card_slot_record(0)->image, formatted.data(), kCardImageSize) == 0);
    require_checks();
    require(card_free_blocks(0) == 15);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run(data, size);
  if (size != kCardImageSize) {
    std::vector<uint8_t> card(kCardImageSize);
    card_image_format(card.data());
    if (size) memcpy(card.data(), data, size < kCardImageSize ? size : kCardImageSize);
    run(card.data(), card.size());
  }
  return 0;
}
