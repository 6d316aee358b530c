// Stage 17's private data block: the 108 bytes the module writes at the
// start of its region before any routine runs (the squadron's formation
// tables, a unit scale vector, three points and a table of signs), and the
// stage's words that its routines share. The module builds its data
// segment from these values; the stage's routines read them by address.
#pragma once

#include "src/q5_st17/prelude.h"

#include <array>
#include <cstdint>

namespace q5_st17::st17 {

constexpr uint32_t kRegion = 0x80980000;

// The squadron's formation tables, five i16 each by formation index: frames
// before the rise, frames held after it, the z where the approach ends, and
// the spread's x and z speeds.
constexpr uint32_t kFormationRiseDelay = 0x80980000;
constexpr uint32_t kFormationHold = 0x8098000A;
constexpr uint32_t kFormationZ = 0x80980014;
constexpr uint32_t kFormationSpreadX = 0x8098001E;
constexpr uint32_t kFormationSpreadZ = 0x80980028;
constexpr uint32_t kFormationSize = 5;
constexpr std::array<int16_t, 5> kRiseDelays{0, 8, 8, 16, 16};
constexpr std::array<int16_t, 5> kHolds{16, 8, 8, 0, 0};
constexpr std::array<int16_t, 5> kApproachZ{2048, 2560, 2560, 3072, 3072};
constexpr std::array<int16_t, 5> kSpreadX{0, 4, -4, 8, -8};
constexpr std::array<int16_t, 5> kSpreadZ{0, 0, 4, 4, 8};

// Four i32 {4096, 4096, 4096, 0}: the unit scale vector.
constexpr uint32_t kUnitScale = 0x80980034;
constexpr std::array<int32_t, 4> kUnitScaleWords{4096, 4096, 4096, 0};
// Three points {i16 x, y, z, 0}.
constexpr uint32_t kPoints = 0x80980044;
constexpr std::array<int16_t, 12> kPointHalves{-14000, -9000, 4000, 0, 0, -8000, 0, 0,
                                               -4000,  -8000, 0,    0};
// Eight i16 signs.
constexpr uint32_t kSigns = 0x8098005C;
constexpr std::array<int16_t, 8> kSignHalves{1, 0, -1, -1, -1, 0, -1, 1};

constexpr uint32_t kDataSize = 108;

// The block's bytes, the values stored little-endian at their addresses
// (the two halfwords after the formation tables stay 0).
constexpr std::array<uint8_t, kDataSize> data_bytes() {
  std::array<uint8_t, kDataSize> out{};
  auto put = [&](uint32_t address, uint32_t v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) out[address - kRegion + i] = uint8_t(v >> (8 * i));
  };
  const std::array<std::array<int16_t, 5>, 5> tables{kRiseDelays, kHolds, kApproachZ, kSpreadX,
                                                     kSpreadZ};
  for (uint32_t t = 0; t < 5; ++t)
    for (uint32_t i = 0; i < 5; ++i)
      put(kFormationRiseDelay + 10 * t + 2 * i, uint16_t(tables[t][i]), 2);
  for (uint32_t i = 0; i < 4; ++i) put(kUnitScale + 4 * i, uint32_t(kUnitScaleWords[i]), 4);
  for (uint32_t i = 0; i < 12; ++i) put(kPoints + 2 * i, uint16_t(kPointHalves[i]), 2);
  for (uint32_t i = 0; i < 8; ++i) put(kSigns + 2 * i, uint16_t(kSignHalves[i]), 2);
  return out;
}

}  // namespace q5_st17::st17
