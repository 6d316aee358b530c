// What the forest second visit tests share: the q5_st1b module loaded
// on a synthetic image, scenario flags where the game keeps them, and the
// calls that leave the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace st1b_fixture {

constexpr uint32_t kFlags = 0x800BE378;  // flag n: bit 0x80 >> (n & 7) of byte n / 8
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;
constexpr uint32_t kEventState = 0x800C4C48;

class St1bTest : public port_test::OverlayTest {
 protected:
  St1bTest() : OverlayTest({&q5_st1b::kModule}) { load(&q5_st1b::kModule); }

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

  // The addresses called by address, in order.
  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // Word `i` of each recorded call of the named import, in order.
  std::vector<uint32_t> args_of(const std::string& name, size_t i = 0) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[i]);
    return out;
  }
  // The names of the recorded imports among `names`, in call order.
  std::vector<std::string> import_order(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      for (const std::string& n : names)
        if (c.name == n) out.push_back(n);
    return out;
  }
  // Records the named imports and answers them with 0.
  void record(std::initializer_list<const char*> names) {
    for (const char* n : names) answer_import(n, [](const port_test::import_call&) { return 0u; });
  }
};

}  // namespace st1b_fixture
