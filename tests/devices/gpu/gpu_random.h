// Random drawing states and primitives for the tests that compare the two
// rasterizer paths.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/devices/gpu/gpu_fixture.h"

namespace gpu_test {

// Produces random GP0 words from a small 64-bit generator. random_state appends one word for each
// of the commands E1 to E6, and random_primitive appends one whole polygon, rectangle or line, so
// a caller can build a list by calling them in turn on the same vector. Both advance the caller's
// rng, so an added draw changes everything generated after it.
struct rng {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the upper 31 bits, as the low bits of such a generator repeat quickly; bit 31 of the
    // result is always 0.
    return uint32_t(state >> 33);
  }
  // Both ends can occur; lo must not exceed hi.
  int32_t range(int32_t lo, int32_t hi) { return lo + int32_t(next() % uint32_t(hi - lo + 1)); }
  bool chance(uint32_t percent) { return next() % 100 < percent; }
};

// Words of one random primitive; coordinates mostly near the drawing area,
// sometimes far outside it, sometimes too large to draw.
inline void random_primitive(rng& r, std::vector<uint32_t>* out) {
  auto coord = [&](int32_t lo, int32_t hi) {
    if (r.chance(4)) return r.range(-1024, 1023);
    return r.range(lo, hi);
  };
  int32_t cx = r.range(-40, 340), cy = r.range(-40, 280);
  // Gives 24 in 80% of cases, 160 in 14% and 600 in 6%.
  int32_t spread = r.chance(80) ? 24 : r.chance(70) ? 160 : 600;
  auto vertex = [&] {
    return vtx(coord(cx - spread, cx + spread), coord(cy - spread, cy + spread));
  };
  auto colour = [&] { return r.next() & 0xFFFFFF; };
  auto texture = [&](bool first, bool second) {
    uint32_t upper = 0;
    // The palette column counts in steps of 16, hence 0 to 63.
    if (first) upper = uint32_t(r.range(0, 63)) | uint32_t(r.range(0, 511)) << 6;
    if (second) upper = r.next() & 0x1FF;
    return (r.next() & 0xFFFF) | upper << 16;
  };
  uint32_t kind = r.next() % 10;
  if (kind < 6) {
    uint32_t c = 0x20 | (r.next() & 0x1F);
    uint32_t n = (c & 0x08) ? 4 : 3;
    out->push_back(c << 24 | colour());
    for (uint32_t i = 0; i < n; ++i) {
      // The first vertex takes its colour from the command word.
      if (i > 0 && (c & 0x10)) out->push_back(colour());
      out->push_back(vertex());
      if (c & 0x04) out->push_back(texture(i == 0, i == 1));
    }
  } else if (kind < 9) {
    uint32_t c = 0x60 | (r.next() & 0x1F);
    out->push_back(c << 24 | colour());
    out->push_back(vtx(coord(cx - 20, cx + 20), coord(cy - 20, cy + 20)));
    if (c & 0x04) out->push_back(texture(true, false));
    // Only size code 0 carries a size word; the others have fixed sizes.
    if (((c >> 3) & 3) == 0) {
      uint32_t w = r.chance(85) ? uint32_t(r.range(0, 40)) : r.next() & 0x3FF;
      uint32_t h = r.chance(85) ? uint32_t(r.range(0, 40)) : r.next() & 0x1FF;
      out->push_back(h << 16 | w);
    }
  } else {
    uint32_t c = 0x40 | (r.next() & 0x1F);
    out->push_back(c << 24 | colour());
    out->push_back(vertex());
    uint32_t further = (c & 0x08) ? uint32_t(r.range(1, 4)) : 1;
    for (uint32_t i = 0; i < further; ++i) {
      if (c & 0x10) out->push_back(colour());
      out->push_back(vertex());
    }
    // Without this end word a polyline would take the following words as vertices.
    if (c & 0x08) out->push_back(0x55555555);
  }
}

// A random drawing state: page, window, area, offset, mask flags.
inline void random_state(rng& r, std::vector<uint32_t>* out) {
  out->push_back(0xE1000000 | (r.next() & 0x3FF));
  out->push_back(0xE2000000 | (r.chance(50) ? r.next() & 0xFFFFF : 0));
  int32_t left = r.range(0, 200), top = r.range(0, 200);
  // One time in ten the right edge ignores the left one and may lie before it.
  int32_t right = r.chance(10) ? r.range(0, 1023) : left + r.range(0, 400);
  int32_t bottom = r.chance(10) ? r.range(0, 511) : top + r.range(0, 300);
  out->push_back(0xE3000000 | uint32_t(top) << 10 | uint32_t(left));
  out->push_back(0xE4000000 | uint32_t(std::min(bottom, 511)) << 10 | uint32_t(std::min(right, 1023)));
  int32_t ox = r.chance(60) ? r.range(-64, 64) : r.range(-1024, 1023);
  int32_t oy = r.chance(60) ? r.range(-64, 64) : r.range(-1024, 1023);
  out->push_back(0xE5000000 | (uint32_t(oy) & 0x7FF) << 11 | (uint32_t(ox) & 0x7FF));
  out->push_back(0xE6000000 | (r.next() & 3));
}

}  // namespace gpu_test
