// The field writes a case expects of a routine, as a list: each `put` is
// `width` bytes (1, 2 or 4, little-endian) of `value` at offset `off` of a
// record. `a + b` joins two lists (a helper that names a group of writes,
// such as a position, adds to a case's own); `with(bytes, writes)` is the
// record's bytes before the call with the writes laid over them, which the
// case compares whole with the record after it:
//
//     const std::vector<uint8_t> before = bytes(kWork, 72);
//     call(kStep, kWork);
//     EXPECT_EQ(bytes(kWork, 72), port_test::with(before, {{24, 4, 0x2E404040}, {36, 2, 8}}));
#pragma once

#include <cstdint>
#include <vector>

namespace port_test {

// One value a routine writes: `width` bytes at `off` of a record.
struct put {
  uint32_t off;
  uint32_t width;
  int32_t value;
};
using puts = std::vector<put>;

inline puts operator+(puts a, const puts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `b` with each write laid over it; a write past its end fails (throws).
inline std::vector<uint8_t> with(std::vector<uint8_t> b, const puts& p) {
  for (const put& x : p)
    for (uint32_t i = 0; i < x.width; ++i) b.at(x.off + i) = uint8_t(uint32_t(x.value) >> (8 * i));
  return b;
}

}  // namespace port_test
