// The movie decoder: a 320 x 240 24-bit frame (300 macroblocks, about ten
// non-zero AC coefficients a block) through the command port and the two
// DMA channels; and the inverse transform alone, fast and plain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "port/devices/mdec.h"

namespace {

// The state wraps modulo 2^32, whose low bits repeat after short periods, so range() drops the
// lowest eight. It needs hi >= lo: range(-60, 60) takes a remainder below 121 and adds it to -60.
struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int32_t range(int32_t lo, int32_t hi) { return lo + int32_t((next() >> 8) % uint32_t(hi - lo + 1)); }
};

// Row n holds the cosine of frequency n at the eight sample positions. Scaling by 65536 still fits
// a signed halfword: row 0 is 23170, and the largest entry elsewhere is 32138.
std::vector<int16_t> dct_table() {
  std::vector<int16_t> s(64);
  for (int n = 0; n < 8; ++n)
    for (int j = 0; j < 8; ++j) {
      double c = n == 0 ? 1 / std::sqrt(8.0) : 0.5;
      s[8 * n + j] = int16_t(std::lround(65536 * c * std::cos((2 * j + 1) * n * M_PI / 16)));
    }
  return s;
}

void load_tables() {
  std::vector<int16_t> s = dct_table();
  mdec_write_command(3u << 29);
  // The inner uint16_t casts stop a negative entry from sign-extending over its neighbour in the
  // same word.
  for (int i = 0; i < 64; i += 2) mdec_write_command(uint16_t(s[i]) | uint32_t(uint16_t(s[i + 1])) << 16);
  mdec_write_command(2u << 29 | 1);
  // The 32 words make two tables of 64 bytes, so words 0 and 16 each open a table and carry its
  // smaller first byte.
  for (int i = 0; i < 32; ++i) mdec_write_command(i == 0 || i == 16 ? 0x14121002 : 0x18161412);
}

// 300 macroblocks of six blocks: a DC, about ten AC coefficients clustered
// at low frequencies, the end marker.
std::vector<uint32_t> frame_stream() {
  lcg r{31337};
  std::vector<uint16_t> h;
  for (int mb = 0; mb < 300; ++mb)
    for (int b = 0; b < 6; ++b) {
      // The quantiser scale 2 sits above a ten-bit two's complement DC: -200 becomes 0x338 and the
      // halfword 0xB38.
      h.push_back(uint16_t(2 << 10 | (r.range(-200, 200) & 0x3FF)));
      int k = 0;
      int count = r.range(8, 12);
      for (int i = 0; i < count && k < 50; ++i) {
        int run = r.range(0, 3);
        // k is the coefficient's position in the block. Twelve steps of at most four reach 48,
        // inside the last position, 63.
        k += run + 1;
        h.push_back(uint16_t(run << 10 | (r.range(-60, 60) & 0x3FF)));
      }
      h.push_back(0xFE00);
    }
  // Words carry two halfwords, so an odd count needs one more end marker; otherwise the packing
  // loop would read past the end.
  if (h.size() % 2) h.push_back(0xFE00);
  std::vector<uint32_t> w;
  for (size_t i = 0; i < h.size(); i += 2) w.push_back(h[i] | uint32_t(h[i + 1]) << 16);
  return w;
}

void BM_MdecFrame24(benchmark::State& state) {
  mdec_reset();
  load_tables();
  std::vector<uint32_t> in = frame_stream();
  // A 16 x 16 macroblock at three bytes a pixel is 768 bytes, or 192 words.
  std::vector<uint32_t> out(300 * 192);
  for (auto _ : state) {
    // One decode command covers one stream, so it is issued again for each frame, before the
    // input, and its word count must match the input's length.
    mdec_write_command(1u << 29 | 2u << 27 | uint32_t(in.size()));
    mdec_dma_in(in.data(), uint32_t(in.size()));
    mdec_dma_out(out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["words_in"] = double(in.size());
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_MdecFrame24)->Unit(benchmark::kMicrosecond);

// Blocks of about ten coefficients, as in the frame above.
std::vector<int16_t> sparse_blocks(int count) {
  lcg r{99};
  std::vector<int16_t> c(size_t(count) * 64, 0);
  for (int b = 0; b < count; ++b) {
    c[size_t(b) * 64] = int16_t(r.range(-1024, 1023));
    // Positions start at 1 to leave the DC alone; a repeated position overwrites the earlier
    // value, so a block can hold fewer than ten.
    for (int i = 0; i < 10; ++i) c[size_t(b) * 64 + size_t(r.range(1, 30))] = int16_t(r.range(-300, 300));
  }
  return c;
}

void BM_IdctFast(benchmark::State& state) {
  std::vector<int16_t> s = dct_table();
  std::vector<int16_t> c = sparse_blocks(256);
  int32_t out[64];
  size_t b = 0;
  for (auto _ : state) {
    mdec_idct(&c[64 * b], s.data(), out);
    benchmark::DoNotOptimize(out);
    b = (b + 1) % 256;
  }
}
BENCHMARK(BM_IdctFast);

void BM_IdctReference(benchmark::State& state) {
  std::vector<int16_t> s = dct_table();
  std::vector<int16_t> c16 = sparse_blocks(256);
  // The reference transform reads 32-bit coefficients, so the same blocks are widened before
  // timing starts.
  std::vector<int32_t> c(c16.begin(), c16.end());
  int32_t out[64];
  size_t b = 0;
  for (auto _ : state) {
    mdec_idct_reference(&c[64 * b], s.data(), out);
    benchmark::DoNotOptimize(out);
    b = (b + 1) % 256;
  }
}
BENCHMARK(BM_IdctReference);

}  // namespace
