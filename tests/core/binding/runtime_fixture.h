// A bound runtime over a fresh main memory: a main module of a few fake
// compiled functions, recording fakes for the interpreter, and everything the
// runtime keeps between calls reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/guest_router.h"
#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/base/log.h"
#include "port/core/runtime/module.h"
#include "port/core/binding/overlays.h"
#include "port/core/binding/runtime_bind.h"
#include "port/core/binding/port_asm.h"
#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "tests/support/test_kit.h"

namespace runtime_test {

// Compiled functions of the fake main module.
constexpr uint32_t kMainAdd = 0x80030000;      // a0 + a1, records the sp it saw
constexpr uint32_t kMainCaller = 0x80030010;   // calls the address in a0 by address
constexpr uint32_t kUncompiled = 0x8007A060;   // not compiled: the interpreter runs it

// What reached the interpreter, in order.
struct interp_call {
  uint32_t address;
  std::vector<uint32_t> args;  // the eight words
};
inline std::vector<interp_call> g_interp_calls;
inline uint32_t g_main_sp_seen = 0;

inline uint64_t recording_interpreter(uint32_t address, const uint32_t* args8) {
  g_interp_calls.push_back({address, std::vector<uint32_t>(args8, args8 + 8)});
  return 0xDEAD000000000000ull | (address & 0xFFFF);  // v1 must not leak into the result
}

inline uint32_t main_add(module_instance* m, uint32_t a0, uint32_t a1) {
  port::fn_frame f(m);
  g_main_sp_seen = m->globals[0];
  return a0 + a1;
}
inline uint32_t main_caller(module_instance* m, uint32_t target) {
  port::fn_frame f(m, 0x20);
  return port::call_address(m, target, 7, 8, 9);
}

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest()
      : module_({PORT_FN(kMainAdd, main_add), PORT_FN(kMainCaller, main_caller)}),
        env_(module_.def()) {}

  void SetUp() override {
    reset_runtime();
    port_runtime_bind(ctx());
    port_interp_set_runner(recording_interpreter);
  }
  void TearDown() override { reset_runtime(); }

  static void reset_runtime() {
    port::log_reset_for_tests();
    import_devices() = {};
    import_set_test_responder(nullptr);
    import_set_trace(false);
    import_set_trace_clock(nullptr);
    import_trace_reset();
    import_clear_callbacks();
    hook_table_reset_for_tests();
    overlays_reset_for_tests();
    port_asm_reset_for_tests();
    port_interp_set_runner(nullptr);
    port_thread_set_entry_runner(nullptr);
    kernel_set_guest_runner(nullptr);
    g_interp_calls.clear();
    g_main_sp_seen = 0;
  }

  module_instance* m() { return env_.m(); }
  port_context* ctx() { return env_.ctx(); }
  uint8_t* host(uint32_t address) { return env_.host(address); }
  void put_u32(uint32_t address, uint32_t v) { port::store_u32(m(), address, v); }
  uint32_t get_u32(uint32_t address) { return port::load_u32(m(), address); }
  void put_text(uint32_t address, const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) port::store_u8(m(), address + uint32_t(i), s.c_str()[i]);
  }

 private:
  port_test::test_module module_;
  port_test::guest_env env_;
};

// A POSIX extended regular expression that matches the text literally.
inline std::string literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace runtime_test
