// One blank of sound (735 frames) from the sound processor: all 24 voices
// busy on looping blocks with envelopes, sweeps, pitch modulation and
// noise, the CD ring fed and the reverb on; and the idle mix.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "port/devices/spu.h"

namespace {

constexpr int kFramesPerBlank = 735;

struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  uint32_t below(uint32_t n) { return (next() >> 8) % n; }
};

void wr(uint32_t offset, uint16_t value) { spu_write_register(offset, value); }

// A looping sample of `blocks` blocks of random ADPCM at `address`.
void put_sample(lcg& r, uint32_t address, int blocks) {
  uint8_t* ram = spu_get_ram();
  for (int b = 0; b < blocks; ++b) {
    uint8_t* p = ram + address + 16 * b;
    p[0] = uint8_t(r.below(13) | r.below(5) << 4);
    p[1] = b == 0 ? 4 : b == blocks - 1 ? 3 : 0;
    for (int i = 2; i < 16; ++i) p[i] = uint8_t(r.next() >> 24);
  }
}

// A room-sized reverb: work area in the top 64 KiB, delays of a few
// thousand samples, moderate feedback.
void room_reverb() {
  const uint16_t preset[32] = {
      0x007D, 0x005B, 0x6D80, 0x54B8, 0xBED0, 0x0000, 0x0000, 0xBA80,  // 0x1C0..
      0x5800, 0x5300, 0x04D6, 0x0333, 0x03F0, 0x0227, 0x0374, 0x01EF,  // 0x1D0..
      0x0334, 0x01B5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 0x1E0..
      0x0000, 0x0000, 0x01B4, 0x0136, 0x00B8, 0x005C, 0x8000, 0x8000,  // 0x1F0..
  };
  for (int i = 0; i < 32; ++i) wr(0x1C0 + 2 * i, preset[i]);
  wr(0x1A2, 0xE000);  // work area from 0x70000
  wr(0x184, 0x3000);
  wr(0x186, 0x3000);
}

void busy_setup() {
  spu_reset();
  lcg r{2024};
  wr(0x1AA, 0xC000 | 0x0080 | 0x0005 | 6 << 10 | 1 << 8);  // on, reverb writes, CD in both
  wr(0x180, 0x3FFF);
  wr(0x182, 0x3FFF);
  wr(0x1B0, 0x3000);
  wr(0x1B2, 0x3000);
  room_reverb();
  for (uint32_t v = 0; v < kSpuVoices; ++v) {
    uint32_t address = 0x1000 + v * 0x800;
    put_sample(r, address, 32 + int(r.below(64)));
    uint32_t base = v * 16;
    bool sweeping = v % 3 == 0;
    wr(base + 0x0, sweeping ? uint16_t(0x8000 | r.below(0x7F)) : uint16_t(0x1000 + r.below(0x2000)));
    wr(base + 0x2, sweeping ? uint16_t(0xA000 | r.below(0x7F)) : uint16_t(0x1000 + r.below(0x2000)));
    wr(base + 0x4, uint16_t(0x0400 + r.below(0x2C00)));
    wr(base + 0x6, uint16_t(address / 8));
    // Attack, then decay to a sustain level, sustain falling slowly.
    wr(base + 0x8, uint16_t(r.below(0x40) << 8 | (2 + r.below(8)) << 4 | r.below(15)));
    wr(base + 0xA, uint16_t(0xC000 | (12 + r.below(8)) << 8 | r.below(0x40)));
  }
  wr(0x190, 0x5554);  // pitch modulation on 8 odd voices
  wr(0x194, 0x0000);
  wr(0x196, 0x0030);  // noise on voices 20 and 21
  wr(0x198, 0xFFFF);
  wr(0x19A, 0x00FF);
  wr(0x188, 0xFFFF);
  wr(0x18A, 0x00FF);
}

void BM_SpuMixBusy(benchmark::State& state) {
  busy_setup();
  std::vector<int16_t> out(2 * kFramesPerBlank);
  std::vector<int16_t> cd(2 * kFramesPerBlank);
  lcg r{7};
  for (int16_t& s : cd) s = int16_t(r.next() >> 16);
  for (int i = 0; i < 5; ++i) spu_cd_push(cd.data(), kFramesPerBlank);  // past 3000: playing
  int blanks = 0;
  for (auto _ : state) {
    spu_cd_push(cd.data(), kFramesPerBlank);
    spu_mix(out.data(), kFramesPerBlank);
    benchmark::DoNotOptimize(out.data());
    // Key the voices on again now and then so that envelopes keep moving.
    if (++blanks % 120 == 0) {
      wr(0x188, 0xFFFF);
      wr(0x18A, 0x00FF);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerBlank);
}
BENCHMARK(BM_SpuMixBusy)->Unit(benchmark::kMicrosecond);

void BM_SpuMixIdle(benchmark::State& state) {
  spu_reset();
  wr(0x1AA, 0xC000);
  std::vector<int16_t> out(2 * kFramesPerBlank);
  for (auto _ : state) {
    spu_mix(out.data(), kFramesPerBlank);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerBlank);
}
BENCHMARK(BM_SpuMixIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
