// The stage library's tests on OverlayTest: scenario flags as the flag
// bytes hold them, and the console addresses called by address.
#pragma once

#include <vector>

#include "tests/support/overlay_harness.h"

namespace stage_test {

class StageLibraryTest : public port_test::OverlayTest {
 protected:
  using OverlayTest::OverlayTest;

  // Flag n is bit 0x80 >> (n & 7) of byte n / 8 of the flag bytes.
  static constexpr uint32_t kFlags = 0x800BE378;

  void set_flag(uint32_t n, bool on) {
    const uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
};

}  // namespace stage_test
