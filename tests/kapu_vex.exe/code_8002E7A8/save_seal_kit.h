// A stand-in for the executable's own save sealer and verifier, answered at
// their imports with twenty known mixing constants, and a plain rand, so
// that the compiled sealer's recovery of the constants can be shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "tests/kapu_vex.exe/code_8002E7A8/card_kit.h"

namespace port_test {

// Answers the two seal imports by sealing and checking the save buffer in guest memory, with
// mixing constants the test chooses. The sealer draws a seed for each of six regions, writes three
// checks after it, then ties the regions together with three cross words and a final word; the
// verifier recomputes the checks, cross words and final word and answers 0 or 3. The constructor
// installs both with the known constants, and a later use_executable swaps them or makes the
// verifier refuse.
class SealKit : public CardKit {
 protected:
  static constexpr uint32_t kSealAt = 0x80065384;
  static constexpr uint32_t kVerifyAt = 0x80065E08;

  struct constants {
    uint32_t k[6][3];
    uint32_t f1, f2;
  };
  static constexpr constants kKnown = {
      {{0x13579BDF, 0x2468ACE0, 0x0F1E2D3C},
       {0x89ABCDEF, 0x01234567, 0xDEADBEEF},
       {0xCAFEBABE, 0x8BADF00D, 0x0BADC0DE},
       {0x7FFFFFFF, 0x80000001, 0x55AA55AA},
       {0xA5A5A5A5, 0x3C3C3C3C, 0xF00DFACE},
       {0x12345678, 0x9ABCDEF0, 0x0FEDCBA9}},
      0xC001D00D,
      0x600DF00D};

  struct region {
    // `first` and `last` are inclusive word numbers, `seed` a byte offset just past them: words
    // 0..91 end at 4 x 92 = 0x170. The seed and its three checks fill words 92..95 and the next
    // region starts at 96, so the sums never cover a seed or a check.
    uint32_t first, last, seed;
  };
  static constexpr region kRegions[6] = {{0, 91, 0x170},    {96, 107, 0x1B0},
                                         {112, 123, 0x1F0}, {128, 219, 0x370},
                                         {224, 1867, 0x1D30}, {1872, 1975, 0x1EE0}};

  SealKit() {
    kapu::save_seal_forget();
    answer_import("rand", [this](const import_call&) { return next_rand(); });
    use_executable(kKnown, false);
  }

  // Answers the executable's sealer and verifier with `c`; a verifier that
  // refuses everything when `refuse`.
  void use_executable(const constants& c, bool refuse) {
    // Both answers hold this shared copy, so they do not depend on how long the caller's `c`
    // lives.
    auto cs = std::make_shared<constants>(c);
    answer_import("func_80065384", [this, cs](const import_call&) {
      stand_in_seal(*cs);
      return 0u;
    });
    answer_import("func_80065E08", [this, cs, refuse](const import_call&) {
      return refuse ? 3u : stand_in_verify(*cs);
    });
  }

  uint32_t word(uint32_t off) { return peek32(kSaveBuffer + off); }
  static uint32_t rot(uint32_t w) { return w << 16 | w >> 16; }
  void sums(uint32_t r, uint32_t seed, uint32_t s[3]) {
    s[0] = s[1] = s[2] = 0;
    for (uint32_t i = kRegions[r].first; i <= kRegions[r].last; ++i) {
      uint32_t w = peek32(kSaveBuffer + 4 * i);
      s[0] += rot(w);
      // Odd words go into s[1] and even ones into s[2], mixed with the seed plus the word number,
      // so position counts there; s[0] ignores it.
      s[(i & 1) ? 1 : 2] += (seed + i) ^ w;
    }
  }
  void cross(uint32_t x[3]) {
    auto s = [&](int n) { return word(kRegions[n - 1].seed); };
    // Regions and checks count from 1 here: c(3, 1) is the word 4 bytes past the third seed, at
    // 0x1F4.
    auto c = [&](int n, int k) { return word(kRegions[n - 1].seed + 4 * k); };
    x[0] = (s(3) ^ (c(3, 1) + c(4, 1))) + (s(1) ^ (c(1, 1) + c(2, 1))) + (s(5) ^ (c(5, 1) + c(6, 1)));
    x[1] = (s(4) ^ (c(3, 2) + c(4, 2))) + (s(2) ^ (c(1, 2) + c(2, 2))) + (s(6) ^ (c(5, 2) + c(6, 2)));
    x[2] = (s(2) ^ (c(3, 3) + c(4, 3))) + (s(1) ^ (c(1, 3) + c(2, 3))) + (s(3) ^ (c(5, 3) + c(6, 3)));
  }
  void stand_in_seal(const constants& c) {
    for (uint32_t r = 0; r < 6; ++r) {
      // A draw has 15 bits, so bits 31 and 15 of a seed stay 0. A fresh kit's first draws, 16838
      // and 5758, give 0x41C6167E.
      uint32_t hi = next_rand(), lo = next_rand();
      poke32(kSaveBuffer + kRegions[r].seed, hi << 16 | lo);
    }
    for (uint32_t r = 0; r < 6; ++r) {
      uint32_t seed = word(kRegions[r].seed), s[3];
      sums(r, seed, s);
      for (uint32_t k = 0; k < 3; ++k)
        poke32(kSaveBuffer + kRegions[r].seed + 4 + 4 * k, s[k] + (seed ^ c.k[r][k]));
    }
    uint32_t x[3];
    // Must follow the loop above, as it reads the checks of all six regions.
    cross(x);
    for (uint32_t k = 0; k < 3; ++k) poke32(kSaveBuffer + 0x1EF4 + 4 * k, x[k]);
    poke32(kSaveBuffer + 0x1EF0, (x[1] ^ c.f1) + ~x[0] + (x[2] ^ c.f2));
  }
  uint32_t stand_in_verify(const constants& c) {
    for (uint32_t r = 0; r < 6; ++r) {
      uint32_t seed = word(kRegions[r].seed), s[3];
      sums(r, seed, s);
      for (uint32_t k = 0; k < 3; ++k)
        if (word(kRegions[r].seed + 4 + 4 * k) != s[k] + (seed ^ c.k[r][k])) return 3;
    }
    uint32_t x[3];
    cross(x);
    for (uint32_t k = 0; k < 3; ++k)
      if (word(0x1EF4 + 4 * k) != x[k]) return 3;
    return word(0x1EF0) == (x[1] ^ c.f1) + ~x[0] + (x[2] ^ c.f2) ? 0 : 3;
  }

 private:
  // The console library's rand, which the executable's sealer draws its
  // seeds from as this program's does.
  uint32_t next_rand() {
    rand_state_ = rand_state_ * 1103515245u + 12345u;
    return (rand_state_ >> 16) & 0x7FFF;
  }
  uint32_t rand_state_ = 1;
};

}  // namespace port_test
