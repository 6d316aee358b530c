// Stubs bound when the runtime is bound: each main-module and overlay stub
// goes straight to what answers its routine, and what tests and mods put in
// afterwards (hook overrides, responders, the trace, overlay test answers)
// still takes every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/runtime/hook_addresses.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/core/binding/runtime_fixture.h"

namespace import_links_test {

using namespace runtime_test;

namespace {

// An overlay's imports from the main module, stubs of its own.
namespace overlay_imports {
#define OVERLAY_IMPORTS(X)            \
  X(func_8002FEA4, 0x8002FEA4, 4)     \
  X(Main_add, 0x80030000, 2)          \
  X(DrawSync, 0x8007D02C, 1)          \
  X(rsin, 0x8007A060, 1)              \
  X(func_80101D94, 0x80101D94, 0)
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
OVERLAY_IMPORTS(PORT_IMPORT)
#undef PORT_IMPORT
const port::import_stub_info kRows[] = {OVERLAY_IMPORTS(PORT_IMPORT_INFO)};
}  // namespace overlay_imports

std::vector<std::string> g_ran;
std::vector<uint32_t> g_words;
uint32_t body(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_ran.push_back("body");
  g_words = {a0, a1, a2, a3};
  return 5;
}
uint32_t override_fn(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_ran.push_back("override");
  g_words = {a0, a1, a2, a3};
  return 6;
}

uint32_t draw_sync(uint32_t mode) { return mode + 100; }

class ImportLinkTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_ran.clear();
    g_words.clear();
    overlay_def_.name = "q5_st0f";
    overlay_def_.imports = overlay_imports::kRows;
    overlay_def_.import_count = sizeof overlay_imports::kRows / sizeof overlay_imports::kRows[0];
    overlay_def_.load_address = 0x80100000;
    // The main executable's stubs and an overlay's, bound on this run's
    // main module as binding does.
    import_bind_stubs(&kapu::kModule, &kapu::kModule);
    import_bind_stubs(&overlay_def_, m()->def);
    overlay_.globals[0] = kOverlaySp;
    overlay_ctx_ = *ctx();
    overlay_ctx_.caller_sp = &overlay_.globals[0];
    overlay_.ctx = &overlay_ctx_;
    hook_set_compiled_body(port::kHookMoveAlongHeading, body);
  }
  void TearDown() override {
    import_unbind_stubs(&kapu::kModule);
    import_unbind_stubs(&overlay_def_);
    RuntimeTest::TearDown();
  }

  static const port::import_link& link_of(const port::module_def* def, const char* name) {
    for (size_t i = 0; i < def->import_count; ++i)
      if (std::string(def->imports[i].name) == name) return *def->imports[i].link;
    ADD_FAILURE() << "no import " << name;
    static port::import_link none;
    return none;
  }

  static constexpr uint32_t kOverlaySp = 0x80560000;
  port::module_def overlay_def_{};
  module_instance overlay_{};
  port_context overlay_ctx_{};
};

TEST_F(ImportLinkTest, EveryStubIsBoundToWhatAnswersItsRoutine) {
  const port::module_def* main = &kapu::kModule;
  for (const char* name : {"port_asm_run", "VSync", "DrawOTag", "func_8002FEA4", "SquareRoot0"})
    EXPECT_NE(link_of(main, name).call, nullptr) << name;
  // Code in an overlay window is looked up at every call.
  EXPECT_EQ(link_of(main, "func_80101D94").call, nullptr);
  for (const char* name : {"func_8002FEA4", "Main_add", "DrawSync", "rsin"})
    EXPECT_NE(link_of(&overlay_def_, name).call, nullptr) << name;
  EXPECT_EQ(link_of(&overlay_def_, "func_80101D94").call, nullptr);
}

TEST_F(ImportLinkTest, AHookOverrideSetAfterBindingTakesBothModulesCallsUntilCleared) {
  hook_set_override(port::kHookMoveAlongHeading, override_fn);
  EXPECT_EQ(kapu::func_8002FEA4(m(), 1, 2, 3, 4), 0u);
  EXPECT_EQ(g_words, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(overlay_imports::func_8002FEA4(&overlay_, 5, 6, 7, 8), 0u);
  EXPECT_EQ(g_words, (std::vector<uint32_t>{5, 6, 7, 8}));
  hook_clear_override(port::kHookMoveAlongHeading);
  EXPECT_EQ(kapu::func_8002FEA4(m(), 9, 10, 11, 12), 0u);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"override", "override", "body"}));
  EXPECT_EQ(g_words, (std::vector<uint32_t>{9, 10, 11, 12}));
}

TEST_F(ImportLinkTest, BoundStubsServeInterpretAndRunMainFunctionsOnTheOverlaysStack) {
  // The interpreter gets the routine's address and words.
  EXPECT_EQ(kapu::rsin(m(), 0x400), 0xA060u);
  EXPECT_EQ(overlay_imports::rsin(&overlay_, 0x300), 0xA060u);
  ASSERT_EQ(g_interp_calls.size(), 2u);
  EXPECT_EQ(g_interp_calls[1].address, 0x8007A060u);
  EXPECT_EQ(g_interp_calls[1].args[0], 0x300u);
  // A compiled function of the main module runs on the overlay's stack,
  // which takes the main module's value back afterwards.
  const uint32_t main_sp = m()->globals[0];
  EXPECT_EQ(overlay_imports::Main_add(&overlay_, 40, 2), 42u);
  EXPECT_EQ(g_main_sp_seen, kOverlaySp);
  EXPECT_EQ(m()->globals[0], main_sp);
  EXPECT_EQ(overlay_.globals[0], kOverlaySp);
  // A served routine: its host handler, on the main module's stack.
  import_devices().gpu_draw_sync = draw_sync;
  EXPECT_EQ(overlay_imports::DrawSync(&overlay_, 1), 101u);
  EXPECT_EQ(kapu::DrawSync(m(), 2), 102u);
  EXPECT_EQ(overlay_.globals[0], kOverlaySp);
}

TEST_F(ImportLinkTest, ResponderTraceAndTestAnswerSetAfterBindingSeeEveryCall) {
  static std::vector<std::string> seen;
  seen.clear();
  import_set_test_responder([](uint32_t address, const char* name, const port_args* args,
                               uint32_t* r) {
    seen.push_back(name);
    *r = address == 0 ? 0 : args->w[0] + 1;
    return 1;
  });
  EXPECT_EQ(kapu::SquareRoot0(m(), 15), 16u);
  EXPECT_EQ(kapu::port_asm_run(m(), 0, 0), 0u);
  EXPECT_EQ(overlay_imports::rsin(&overlay_, 7), 8u);
  EXPECT_EQ(seen, (std::vector<std::string>{"SquareRoot0", "port_asm_run", "rsin"}));
  EXPECT_TRUE(g_interp_calls.empty());
  import_set_test_responder(nullptr);

  overlay_set_test_answer([](uint32_t address, const char*, const port_args*, uint32_t* r) {
    *r = address & 0xFF;
    return 1;
  });
  EXPECT_EQ(overlay_imports::Main_add(&overlay_, 1, 2), 0x00u);
  EXPECT_EQ(overlay_imports::rsin(&overlay_, 1), 0x60u);
  EXPECT_TRUE(g_interp_calls.empty());
  overlay_set_test_answer(nullptr);

  testing::internal::CaptureStderr();
  import_set_trace(true);
  kapu::rsin(m(), 1);
  import_set_trace(false);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("import: first call to rsin"),
            std::string::npos);
}

}  // namespace

}  // namespace import_links_test

#undef OVERLAY_IMPORTS
