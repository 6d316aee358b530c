// CD audio and the drive's per-blank engine: XA sectors of both rates,
// CD-DA sectors, and a blank of a double-speed read over an image file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/devices/cd_audio.h"
#include "port/devices/cd_audio_ring.h"
#include "port/devices/cd_drive.h"
#include "port/devices/cd_image.h"

namespace {

constexpr int kRaw = 2352;
constexpr int kSectors = 16;  // varied sectors per benchmark

struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

// XA sectors of random sound data with parameters as an encoder writes
// them (filters 0-3, shifts 0-12).
std::vector<std::vector<uint8_t>> xa_sectors(uint8_t coding) {
  lcg rng{coding + 1u};
  std::vector<std::vector<uint8_t>> sectors(kSectors, std::vector<uint8_t>(kRaw));
  for (auto& s : sectors) {
    for (uint8_t& b : s) b = uint8_t(rng.next() >> 24);
    s[18] = 0x64;
    s[19] = coding;
    for (int g = 0; g < 18; ++g)
      for (int k = 0; k < 16; ++k) s[24 + g * 128 + k] = uint8_t((rng.next() >> 30) << 4 | (rng.next() >> 24) % 13);
  }
  return sectors;
}

void run_xa(benchmark::State& state, uint8_t coding) {
  std::vector<std::vector<uint8_t>> sectors = xa_sectors(coding);
  xa_reset();
  const uint8_t volumes[4] = {0x70, 0x20, 0x90, 0x10};
  cd_audio_set_volumes(volumes);
  size_t i = 0;
  for (auto _ : state) {
    cd_ring_reset();  // keeps every push whole
    xa_decode_sector(sectors[i++ % kSectors].data());
  }
  cd_audio_reset_volumes();
}

void BM_XaDecode37800Stereo(benchmark::State& state) { run_xa(state, 0x01); }
void BM_XaDecode18900Mono(benchmark::State& state) { run_xa(state, 0x04); }
BENCHMARK(BM_XaDecode37800Stereo);
BENCHMARK(BM_XaDecode18900Mono);

void BM_CdMixCdda(benchmark::State& state) {
  lcg rng{9};
  std::vector<std::vector<uint8_t>> sectors(kSectors, std::vector<uint8_t>(kRaw));
  for (auto& s : sectors)
    for (uint8_t& b : s) b = uint8_t(rng.next() >> 24);
  const uint8_t volumes[4] = {0x70, 0x20, 0x90, 0x10};
  cd_audio_set_volumes(volumes);
  size_t i = 0;
  for (auto _ : state) {
    cd_ring_reset();
    cd_mix_cdda(sectors[i++ % kSectors].data());
  }
  cd_audio_reset_volumes();
}
BENCHMARK(BM_CdMixCdda);

// A ready callback as the game's: each data sector copied out whole.
uint8_t g_sector_copy[2048];
void copy_sector(int, const uint8_t*) { cd_get_sector(g_sector_copy, 512); }

void BM_CdVblankTickDoubleSpeed(benchmark::State& state) {
  constexpr int kImageSectors = 4000;
  std::string folder = (std::filesystem::temp_directory_path() / "cd_bench_XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    std::vector<uint8_t> image(size_t(kImageSectors) * kRaw);
    lcg rng{5};
    for (uint8_t& b : image) b = uint8_t(rng.next() >> 24);
    for (int s = 0; s < kImageSectors; ++s) image[size_t(s) * kRaw + 18] = 0x08;  // data
    FILE* f = fopen((folder + "/game.bin").c_str(), "wb");
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
    f = fopen((folder + "/game.cue").c_str(), "w");
    fputs("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n", f);
    fclose(f);
  }
  cd_image_reset_for_tests();
  if (cd_image_open((folder + "/game.cue").c_str()) != 0) {
    state.SkipWithError("cannot open the image");
    return;
  }
  cd_reset_state();
  cd_ready_callback(copy_sector);
  uint8_t mode[4] = {0x80};
  cd_control(kCdlSetmode, mode, nullptr);
  uint8_t start[4] = {0x00, 0x02, 0x00};
  int blanks = 0;
  for (auto _ : state) {
    // Back to the start well before the head runs off the image.
    if (blanks++ % 1500 == 0) cd_control(kCdlReadN, start, nullptr);
    cd_vblank_tick();
  }
  benchmark::DoNotOptimize(g_sector_copy);
  cd_reset_state();
  cd_image_reset_for_tests();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CdVblankTickDoubleSpeed);

}  // namespace
