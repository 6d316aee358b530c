// What the main gate ruins' room and foe tests share: the q5_st1a module
// loaded on a synthetic image, scenario flags read and written where the
// game keeps them, and the calls that leave the module read back by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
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
constexpr uint32_t kClassRecordWord1444 = 0x8009884C;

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
  // A cleared sentinel work (flags 3, class 4) whose class record, found
  // through the 1444-byte class-record word, is cleared but for the
  // given (offset, byte) pairs.
  void seed_sentinel(uint32_t work, uint32_t records, uint32_t record,
                     std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    fill(work, 1444, 0);
    poke8(work, 3);
    poke8(work + 2, 4);
    poke32(kClassRecordWord1444, records);
    poke32(records + 16, record);
    fill(record, 16, 0);
    for (const auto& b : bytes) poke8(record + b.first, b.second);
  }
  // Records the named imports and answers them with 0.
  void record(std::initializer_list<const char*> names) {
    for (const char* n : names) answer_import(n, [](const port_test::import_call&) { return 0u; });
  }
};

}  // namespace st1a_foes_fixture
