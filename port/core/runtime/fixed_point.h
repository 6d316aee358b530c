// The console's fixed-point conventions as game code computes with them:
// angles in 4096ths of a turn (12 bits), 4.12 matrix entries, 16.16
// positions, and the wrapping products of its 32-bit multiply.
#pragma once

#include <stdint.h>

namespace port {

// Angles: 4096 a turn; only the low 12 bits count.
constexpr int32_t kFullTurn = 4096;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kAngleMask = 0xFFF;

// Headings seen from above: 2048 points along +z, 3072 along +x, 0 along -z
// and 1024 along -x.
constexpr int32_t kHeadingPlusZ = 2048;
constexpr int32_t kHeadingMinusX = 1024;
constexpr int32_t kHeadingPlusX = 3072;

// 16.16 values: adding half a unit before the shift rounds to the nearest
// whole unit, halves upward.
constexpr uint32_t kRoundHalf = 0x8000;
constexpr uint32_t kFractionBits = 16;
inline uint32_t round_16_16(int32_t v) { return (uint32_t(v) + kRoundHalf) >> kFractionBits; }

// The square of a word as the console's multiply leaves it (low 32 bits).
inline uint32_t sq(int32_t v) { return uint32_t(v) * uint32_t(v); }
// A signed product, wrapping to 32 bits.
inline int32_t imul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// |v| as an unsigned word (INT32_MIN stays 0x80000000).
inline uint32_t abs32(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

}  // namespace port
