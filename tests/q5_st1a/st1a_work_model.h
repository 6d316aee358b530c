// The cases' model of a work: a byte copy with its 16/32-bit fields, the calls it records and the frame-start copies.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace st1a_work_model {

// `Test` is the case's fixture, `t` the case the model reads memory through.
template <class Test>
struct work_model {
  Test* t;
  std::vector<uint8_t> w;
  std::vector<port_test::expected_call> calls{};
  int depth = 0;  // inside a routine the model runs, whose own calls are not the case's
  void rec(port_test::expected_call c) {
    if (depth == 0) calls.push_back(std::move(c));
  }
  int32_t g16(uint32_t o) const { return int16_t(w[o] | w[o + 1] << 8); }
  uint32_t g32(uint32_t o) const {
    return uint32_t(w[o]) | uint32_t(w[o + 1]) << 8 | uint32_t(w[o + 2]) << 16 | uint32_t(w[o + 3]) << 24;
  }
  void s16(uint32_t o, int32_t v) {
    w[o] = uint8_t(v);
    w[o + 1] = uint8_t(v >> 8);
  }
  void s32(uint32_t o, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) w[o + i] = uint8_t(v >> (8 * i));
  }
  // The frame's start: the place +20 into +44, the 16.16 place +28 and +36
  // into +52 and +60, the angles +84 into +92 (8 bytes each).
  void start_copies() {
    for (uint32_t i = 0; i < 8; ++i) {
      w[44 + i] = w[20 + i];
      w[52 + i] = w[28 + i];
      w[92 + i] = w[84 + i];
      w[60 + i] = w[36 + i];
    }
  }
};

// The bytes of `now` that differ from `before` (the copy it was made from),
// as one-byte fields at their offsets.
template <class Field>
std::vector<Field> changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
  std::vector<Field> out;
  for (uint32_t i = 0; i < now.size(); ++i)
    if (now[i] != before[i]) out.push_back({i, 1, now[i]});
  return out;
}

}  // namespace st1a_work_model
