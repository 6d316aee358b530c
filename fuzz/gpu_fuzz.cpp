// Malformed command streams for the graphics library: the input becomes a
// drawing state, a small guest memory holding an ordering table, and a word
// stream. Both rasterizer paths draw it over the same VRAM and must leave
// identical VRAM and counters; the sanitizers watch every access.
//
// Input layout:
//   bytes 0-23   six words whose low 24 bits become the settings 0xE1-0xE6
//   bytes 24-27  seed of the starting VRAM pattern
//   bytes 28-29  length L of the guest image (little-endian)
//   L bytes      console RAM from 0x80000000 (the ordering table is walked
//                from there when L >= 4)
//   the rest     command words, decoded directly
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace gpu_fuzz {

constexpr size_t kSettingWords = 6;
constexpr size_t kSeedOffset = kSettingWords * 4;
constexpr size_t kImageLengthOffset = kSeedOffset + 4;
constexpr size_t kHeaderBytes = kImageLengthOffset + 2;

// A guest memory whose console RAM is 64 KiB, so that packets and links run
// off its end easily.
constexpr uint32_t kGuestPages = 0x8000 + 1;
constexpr uint32_t kRamStart = 0x80000000;
constexpr uint32_t kRamBytes = 0x10000;
// Longer lists are cut by the harness (the walk's own limit would take
// minutes).
constexpr uint32_t kMaxPackets = 64;

constexpr uint32_t kListEnd = 0xFFFFFF;
constexpr size_t kVramPixels = size_t(kGpuVramWidth) * kGpuVramHeight;

uint32_t load32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

uint8_t* guest_ram() {
  static wasm_rt_memory_t memory = [] {
    wasm_rt_memory_t m{};
    port::guest_memory_allocate(&m, kGuestPages);
    return m;
  }();
  return memory.data;
}

// Ends the list after kMaxPackets packets so that a cycle stays short.
void cut_long_list(uint8_t* base) {
  uint32_t address = kRamStart;
  for (uint32_t n = 0;; ++n) {
    uint32_t offset = address - kRamStart;
    if (address < kRamStart || offset > kRamBytes - 4) return;
    uint32_t header = load32(base + address);
    if ((header & kListEnd) == kListEnd) return;
    if (n + 1 == kMaxPackets) {
      header |= kListEnd;
      memcpy(base + address, &header, 4);
      return;
    }
    address = kRamStart | (header & kListEnd);
  }
}

// The starting VRAM: one random pattern (some pixels 0, that is transparent
// texels, some with the mask bit), rotated by an offset taken from the seed.
void fill_vram(uint32_t seed) {
  static const std::vector<uint16_t> pattern = [] {
    std::vector<uint16_t> p(2 * kVramPixels);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < p.size(); ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      uint16_t v = uint16_t(x >> 20);
      p[i] = (v & 7) == 0 ? 0 : v;
    }
    return p;
  }();
  memcpy(gpu_vram(), pattern.data() + seed % kVramPixels, kVramPixels * 2);
}

struct outcome {
  uint16_t vram[kVramPixels];
  gpu_counters counters;
};

// Where the guest image ends and the word stream begins.
size_t image_length(const uint8_t* data, size_t size) {
  size_t image = data[kImageLengthOffset] | size_t(data[kImageLengthOffset + 1]) << 8;
  return std::min(image, size - kHeaderBytes);
}

void draw(raster_path path, const uint8_t* data, size_t size, bool walk, outcome* out) {
  raster_set_path(path);
  gpu_reset();
  gpu_set_trace(false);
  fill_vram(load32(data + kSeedOffset));
  uint32_t settings[kSettingWords];
  for (size_t i = 0; i < kSettingWords; ++i)
    settings[i] = uint32_t(0xE1 + i) << 24 | (load32(data + 4 * i) & 0xFFFFFF);
  gpu_gp0_execute(settings, kSettingWords);
  size_t first = kHeaderBytes + image_length(data, size);
  // Exactly the stream's words, so that a read past its end is caught.
  std::vector<uint32_t> words((size - first) / 4);
  if (!words.empty()) {
    memcpy(words.data(), data + first, words.size() * 4);
    gpu_gp0_execute(words.data(), uint32_t(words.size()));
  }
  if (walk) gpu_walk_otag(kRamStart);
  memcpy(out->vram, gpu_get_vram(), sizeof out->vram);
  out->counters = gpu_get_counters();
}

// Runs one input on both paths; false, with a reason, when they differ.
bool run_one(const uint8_t* data, size_t size, std::string* why) {
  if (size < kHeaderBytes) return true;
  uint8_t* saved_base = guest_memory_base();
  uint32_t saved_size = guest_memory_size();
  uint8_t* base = guest_ram();
  guest_memory_set(base, kGuestPages * port::kWasmPageSize);
  size_t image = std::min(image_length(data, size), size_t(kRamBytes));
  memset(base + kRamStart, 0, kRamBytes);
  memcpy(base + kRamStart, data + kHeaderBytes, image);
  cut_long_list(base);
  bool walk = image >= 4;

  static outcome reference, fast;
  draw(raster_path::reference, data, size, walk, &reference);
  draw(raster_path::fast, data, size, walk, &fast);
  raster_set_path(raster_path::fast);
  guest_memory_set(saved_base, saved_size);

  if (memcmp(&reference.counters, &fast.counters, sizeof reference.counters) != 0) {
    *why = "counters differ";
    return false;
  }
  for (size_t i = 0; i < kVramPixels; ++i) {
    if (reference.vram[i] == fast.vram[i]) continue;
    char line[128];
    snprintf(line, sizeof line, "pixel (%zu,%zu): reference 0x%04x, fast 0x%04x",
             i % kGpuVramWidth, i / kGpuVramWidth, reference.vram[i], fast.vram[i]);
    *why = line;
    return false;
  }
  return true;
}

}  // namespace gpu_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  if (!gpu_fuzz::run_one(data, size, &why)) {
    fprintf(stderr, "gpu_fuzz: the rasterizer paths differ: %s\n", why.c_str());
    abort();
  }
  return 0;
}
