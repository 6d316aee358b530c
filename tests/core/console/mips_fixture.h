// Fixture of the interpreter and register-model tests: a fresh main-sized
// guest memory, no call hook, no native table, a reset register model with
// no device models, and helpers to place and run routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "tests/support/mips_asm.h"
#include "tests/support/test_kit.h"

namespace mips_test {

// Routines outside the code area that is offered to compiled code.
constexpr uint32_t kRoutine = 0x80100000;
constexpr uint32_t kData = 0x80108000;

class MipsTest : public port_test::GuestTest {
 protected:
  MipsTest() {
    mips_cpu_set_call_hook(nullptr);
    mips_native_reset_for_tests();
    mips_cpu_set_gp(0);
    hwreg_reset();
    hwreg_device_models() = {};
    hwreg_forget_reports_for_tests();
  }
  ~MipsTest() override {
    mips_cpu_set_call_hook(nullptr);
    mips_native_reset_for_tests();
    hwreg_device_models() = {};
  }

  static uint64_t run(uint32_t entry, std::initializer_list<uint32_t> args = {}) {
    uint32_t a[8] = {};
    int i = 0;
    for (uint32_t v : args) a[i++] = v;
    return mips_cpu(entry, a);
  }
  static uint32_t word(uint32_t address) {
    const uint8_t* p = guest_ptr(address);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  static void set_word(uint32_t address, uint32_t value) {
    uint8_t* p = guest_ptr(address);
    for (int b = 0; b < 4; ++b) p[b] = uint8_t(value >> (8 * b));
  }
  static void set_string(uint32_t address, const std::string& s) {
    uint8_t* p = guest_ptr(address);
    for (size_t i = 0; i <= s.size(); ++i) p[i] = i < s.size() ? uint8_t(s[i]) : 0;
  }
  static std::string string_at(uint32_t address) {
    return reinterpret_cast<const char*>(guest_ptr(address));
  }
};

// A death-test pattern that matches `text` literally.
inline std::string literal(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace mips_test
