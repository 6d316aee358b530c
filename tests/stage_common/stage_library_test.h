// The stage library's tests on OverlayTest: scenario flags as the flag
// bytes hold them, and the console addresses called by address.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace stage_test {

class StageLibraryTest : public port_test::OverlayTest {
 protected:
  explicit StageLibraryTest(std::vector<const port::module_def*> overlays,
                            const port::module_def* main = &kapu::kModule)
      : OverlayTest(std::move(overlays), main) {}

  // Flag n is bit 0x80 >> (n & 7) of byte n / 8 of the flag bytes.
  static constexpr uint32_t kFlags = 0x800BE378;

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

  // Halfwords from `a` on.
  void put_halves(uint32_t a, std::initializer_list<int> halves) {
    for (int h : halves) {
      poke16(a, uint16_t(h));
      a += 2;
    }
  }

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
  // Records the named imports and answers them with `value`.
  void record(std::initializer_list<const char*> names, uint32_t value = 0) {
    for (const char* n : names)
      answer_import(n, [value](const port_test::import_call&) { return value; });
  }
};

}  // namespace stage_test
