// Shared pieces of the movie-decoder tests: the scale table from the DCT
// definition, the zig-zag order from the diagonal walk, commands through the
// data port, and run-level streams.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "port/devices/mdec.h"

namespace mdec_test {

constexpr double kPi = 3.14159265358979323846;

// S[8n + j] = round(65536 C(n) cos((2j + 1) n pi / 16)), C(0) = 1/sqrt(8),
// else 1/2: the 8-point DCT basis, row n the frequency.
inline std::array<int16_t, 64> dct_scale_table() {
  std::array<int16_t, 64> s{};
  for (int n = 0; n < 8; ++n)
    for (int j = 0; j < 8; ++j) {
      double c = n == 0 ? 1 / std::sqrt(8.0) : 0.5;
      s[8 * n + j] = int16_t(std::lround(65536 * c * std::cos((2 * j + 1) * n * kPi / 16)));
    }
  return s;
}

// The JPEG zig-zag order: walk the anti-diagonals, alternating direction.
inline std::array<int, 64> zigzag_walk() {
  std::array<int, 64> z{};
  int k = 0;
  for (int d = 0; d < 15; ++d) {
    for (int i = 0; i <= d; ++i) {
      int row = d % 2 ? i : d - i;  // odd diagonals run down-left
      int col = d - row;
      if (row < 8 && col < 8) z[k++] = 8 * row + col;
    }
  }
  return z;
}

// Command words.
constexpr uint32_t kDecode = 1u << 29;
constexpr uint32_t kQuant = 2u << 29;
constexpr uint32_t kScale = 3u << 29;
constexpr uint32_t kDepth4 = 0u << 27, kDepth8 = 1u << 27, kDepth24 = 2u << 27,
                   kDepth15 = 3u << 27;
constexpr uint32_t kSigned = 1u << 26, kMaskBit = 1u << 25;
constexpr uint32_t kAllRead = 1u << 31;

inline void send(uint32_t word) { mdec_write_command(word); }
inline void send_all(const std::vector<uint32_t>& words) {
  for (uint32_t w : words) send(w);
}

inline void load_scale(const std::array<int16_t, 64>& s) {
  send(kScale);
  for (int i = 0; i < 64; i += 2) send(uint16_t(s[i]) | uint32_t(uint16_t(s[i + 1])) << 16);
}

// Both tables (luminance, chrominance), 64 bytes each.
inline void load_quant(const std::array<uint8_t, 64>& lum, const std::array<uint8_t, 64>& chrom) {
  send(kQuant | 1);
  for (const auto* t : {&lum, &chrom})
    for (int i = 0; i < 64; i += 4)
      send(uint32_t((*t)[i]) | uint32_t((*t)[i + 1]) << 8 | uint32_t((*t)[i + 2]) << 16 |
           uint32_t((*t)[i + 3]) << 24);
}

inline std::array<uint8_t, 64> flat_quant(uint8_t v) {
  std::array<uint8_t, 64> q;
  q.fill(v);
  return q;
}

// Halfwords packed two to a word, low first; an odd count is padded with
// 0xFE00.
inline std::vector<uint32_t> pack(std::vector<uint16_t> h) {
  if (h.size() % 2) h.push_back(0xFE00);
  std::vector<uint32_t> w;
  for (size_t i = 0; i < h.size(); i += 2) w.push_back(h[i] | uint32_t(h[i + 1]) << 16);
  return w;
}

// A DC-only block: q, the 10-bit DC, then the end marker.
inline std::vector<uint16_t> dc_block(int q, int dc) {
  return {uint16_t(q << 10 | (dc & 0x3FF)), 0xFE00};
}

inline void append(std::vector<uint16_t>& to, const std::vector<uint16_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Runs a decode command over the stream; returns every output word.
inline std::vector<uint32_t> decode(uint32_t flags, const std::vector<uint16_t>& stream) {
  std::vector<uint32_t> w = pack(stream);
  send(kDecode | flags | uint32_t(w.size()));
  send_all(w);
  std::vector<uint32_t> out;
  while (!(mdec_read_status() & kAllRead)) out.push_back(mdec_read_data());
  return out;
}

// Bytes of little-endian output words.
inline std::vector<uint8_t> bytes_of(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> b;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(w >> (8 * i)));
  return b;
}

// Fixture: a reset decoder with the DCT scale table and flat tables of 16.
class MdecTest : public ::testing::Test {
 protected:
  MdecTest() {
    mdec_reset();
    load_scale(dct_scale_table());
    load_quant(flat_quant(16), flat_quant(16));
  }
};

}  // namespace mdec_test
