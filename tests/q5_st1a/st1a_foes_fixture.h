// What the main gate ruins' room and foe tests share: the q5_st1a module
// loaded on a synthetic image, scenario flags read and written where the
// game keeps them, and the calls that leave the module read back by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace st1a_foes_fixture {

constexpr uint32_t kFlags = 0x800BE378;  // flag n: bit 0x80 >> (n & 7) of byte n / 8
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kSelectorByte = 0x800C1B62;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kEventNumber = 0x800C4C49;

class St1aFoesTest : public port_test::OverlayTest {
 protected:
  St1aFoesTest() : OverlayTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    empty_sound_queue();
  }

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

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

}  // namespace st1a_foes_fixture
