/*
 * Sets overrides and compiled bodies on hookable addresses, calls them by several routes and
 * compares what ran, and with which words. The fixture gives each hookable address the same
 * recording body. That body and the override append to one shared log, which shows both the order
 * of calls and the words that got through. An override reaches the body through the pointer that
 * installing it returned, so that pointer has to be stored before the override first runs. The
 * later tests leave the fixture and take a hook body from a module's own function list, installed
 * when the runtime is bound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/runtime/hook_addresses.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/core/binding/runtime_fixture.h"

namespace hooks_test {

using namespace runtime_test;

namespace {

// Which function ran, with which words.
struct ran {
  // Set to "body" or "override" by the two recording functions.
  std::string who;
  std::vector<uint32_t> words;
  bool operator==(const ran&) const = default;
};
std::vector<ran> g_ran;
// What hook_set_override returned. override_fn calls through it without a null check, so a test in
// which the override runs must fill it first.
hook_fn g_body_of_override = nullptr;

uint32_t compiled_body(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_ran.push_back({"body", {a0, a1, a2, a3}});
  // Nonzero on purpose: a call through the table gives 0, so 1234 shows up only when the body is
  // called directly.
  return 1234;
}
uint32_t override_fn(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  // Logged before the original is called, so "override" comes ahead of "body" in the log. The
  // added 1 marks the forwarded call: a first word of 10 reaches the body as 11.
  g_ran.push_back({"override", {a0, a1, a2, a3}});
  // A mod usually runs the original too.
  return g_body_of_override(a0 + 1, a1, a2, a3);
}

class HookTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The log is a global and would carry entries over from the previous test.
    g_ran.clear();
    for (uint32_t a : port::kHookableAddresses) hook_set_compiled_body(a, compiled_body);
  }
};

// Fills the words from w[0] upward without a bounds check, so the list must not be longer than the
// array in port_args.
port_args record(std::initializer_list<uint32_t> words) {
  port_args a;
  uint32_t i = 0;
  for (uint32_t w : words) a.w[i++] = w;
  return a;
}

TEST_F(HookTest, OverrideRunsInsteadOfTheBodyUntilCleared) {
  g_body_of_override = hook_set_override(port::kHookPl00ShotCheck, override_fn);
  ASSERT_NE(g_body_of_override, nullptr);
  port_args a = record({10, 11, 12, 13});
  // A starting value other than 0, so that the 0 checked below must have been written by the call.
  uint32_t result = 55;
  EXPECT_EQ(hook_table_call(port::kHookPl00ShotCheck, &a, &result), 1);
  EXPECT_EQ(result, 0u) << "the caller always receives 0";
  // One argument word: the others are passed as 0.
  EXPECT_EQ(g_ran, (std::vector<ran>{{"override", {10, 0, 0, 0}}, {"body", {11, 0, 0, 0}}}));

  g_ran.clear();
  hook_clear_override(port::kHookPl00ShotCheck);
  // The record still holds 10 as its first word, and the body now gets it unchanged because no
  // override adds 1.
  EXPECT_EQ(hook_table_call(port::kHookPl00ShotCheck, &a, &result), 1);
  EXPECT_EQ(g_ran, (std::vector<ran>{{"body", {10, 0, 0, 0}}}));
}

TEST_F(HookTest, EachRowPassesItsOwnNumberOfWords) {
  struct row_case {
    uint32_t address;
    std::vector<uint32_t> words;
  };
  // The expected words end in zeros where a row passes fewer than four. The record holds only
  // nonzero words, so one word too many would show: MoneyAdd takes three and must log {1, 2, 3,
  // 0}. The fifth word must not reach the body at all.
  const row_case cases[] = {
      {port::kHookPl00MoveState, {1, 0, 0, 0}},    {port::kHookMoveAlongHeading, {1, 2, 3, 4}},
      {port::kHookPl00ControlStep, {1, 0, 0, 0}},  {port::kHookPl00ActionMain, {1, 0, 0, 0}},
      {port::kHookPl00ShotCheck, {1, 0, 0, 0}},    {port::kHookStageModeMain, {1, 0, 0, 0}},
      {port::kHookMoneyAdd, {1, 2, 3, 0}},         {port::kHookPl00Damage, {1, 0, 0, 0}},
  };
  port_args a = record({1, 2, 3, 4, 5});
  for (const row_case& c : cases) {
    g_ran.clear();
    uint32_t result = 9;
    EXPECT_EQ(hook_table_call(c.address, &a, &result), 1) << std::hex << c.address;
    EXPECT_EQ(g_ran, (std::vector<ran>{{"body", c.words}})) << std::hex << c.address;
  }
}

TEST_F(HookTest, NonHookableAddressesAreLeftAlone) {
  // An address with a compiled main-module function, another address outside the hook table, and
  // zero.
  for (uint32_t a : {kMainAdd, 0x8003D1E4u, 0u}) {
    EXPECT_EQ(hook_set_override(a, override_fn), nullptr) << std::hex << a;
    hook_clear_override(a);
    port_args args;
    uint32_t result = 5;
    // A return of 0 means the table did not take the call, and the result word must then keep its
    // 5.
    EXPECT_EQ(hook_table_call(a, &args, &result), 0) << std::hex << a;
    EXPECT_EQ(result, 5u);
    EXPECT_FALSE(hook_set_compiled_body(a, compiled_body));
  }
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(HookTest, EveryWayInReachesTheSameOverride) {
  // The override chains to the body on each route, so the pointer is needed even though the body
  // is not what this test checks.
  g_body_of_override = hook_set_override(port::kHookMoveAlongHeading, override_fn);
  // The main module's import stub, a call by address, the interpreter's hook
  // and mods_call.
  EXPECT_EQ(kapu::func_8002FEA4(m(), 1, 2, 3, 4), 0u);
  EXPECT_EQ(port_call_by_address(ctx(), port::kHookMoveAlongHeading, 1, 2, 3), 0u);
  uint32_t words16[kArgWords] = {1, 2, 3, 4};
  // Starts at 1 so that the 0 expected below proves the hook wrote all 64 bits.
  uint64_t r64 = 1;
  EXPECT_EQ(port_interp_call_hook(port::kHookMoveAlongHeading, words16, &r64), 1);
  EXPECT_EQ(r64, 0u);
  EXPECT_EQ(mods_call(port::kHookMoveAlongHeading, 4, words16), 0u);
  int overrides = 0;
  // Each route logs a body entry as well, so only the override entries are counted.
  for (const ran& r : g_ran) overrides += r.who == "override";
  EXPECT_EQ(overrides, 4);
  EXPECT_TRUE(g_interp_calls.empty());
}

TEST_F(HookTest, ModsCallPassesAtMostFourWords) {
  // Six words are cut to four, while counts of 0 and -3 pass none. The interpreter still receives
  // eight words, with zeros in the rest.
  const uint32_t six[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(mods_call(kUncompiled, 6, six), 0xA060u);
  EXPECT_EQ(mods_call(kUncompiled, 0, six), 0xA060u);
  EXPECT_EQ(mods_call(kUncompiled, -3, six), 0xA060u);
  ASSERT_EQ(g_interp_calls.size(), 3u);
  EXPECT_EQ(g_interp_calls[0].args, (std::vector<uint32_t>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(g_interp_calls[1].args, std::vector<uint32_t>(8, 0));
  EXPECT_EQ(g_interp_calls[2].args, std::vector<uint32_t>(8, 0));
  // A hookable function: through the table, result 0.
  EXPECT_EQ(mods_call(port::kHookMoneyAdd, 6, six), 0u);
  // Two limits apply in turn: mods_call keeps four of the six words, then this row passes three of
  // those.
  EXPECT_EQ(g_ran, (std::vector<ran>{{"body", {1, 2, 3, 0}}}));
}

int g_responder_calls;
const char* g_responder_name;
// Returns 1 to say the call is answered, which makes 3 the caller's result.
int remember_name(uint32_t, const char* name, const port_args*, uint32_t* result) {
  ++g_responder_calls;
  g_responder_name = name;
  *result = 3;
  return 1;
}

TEST_F(HookTest, ModsCallRunsCompiledFunctionsElseTheImportDispatcher) {
  const uint32_t words[2] = {20, 22};
  // 20 + 22 = 42 comes from the compiled function, and the responder's 3 would give it away if the
  // call went there instead.
  EXPECT_EQ(mods_call(kMainAdd, 2, words), 42u);
  g_responder_calls = 0;
  import_set_test_responder(remember_name);
  EXPECT_EQ(mods_call(kMainAdd, 2, words), 42u) << "compiled functions never reach the dispatcher";
  EXPECT_EQ(g_responder_calls, 0);
  // An address without compiled code does reach the dispatcher. It has no import name, so it goes
  // under "mods_call".
  EXPECT_EQ(mods_call(kUncompiled, 2, words), 3u);
  EXPECT_STREQ(g_responder_name, "mods_call");
}

TEST_F(HookTest, AMissingCompiledBodyNamesTheFunctionAndStops) {
  // Drops the bodies that SetUp installed. Setting an override still returns a callable pointer,
  // because the body is looked up only when it is called.
  hook_table_reset_for_tests();
  hook_fn body = hook_set_override(port::kHookStageModeMain, override_fn);
  ASSERT_NE(body, nullptr);
  hook_clear_override(port::kHookStageModeMain);
  port_args a = record({1});
  uint32_t result;
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, hook_table_call(port::kHookStageModeMain, &a, &result));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("port: hooks: the compiled body of Stage_mode_main (0x800158F0) is not built"),
            std::string::npos)
      << err;
  // The body handed out earlier finds a body that is set later.
  port::log_reset_for_tests();
  hook_set_compiled_body(port::kHookStageModeMain, compiled_body);
  // Called directly, the pointer returns the body's own 1234, not the 0 that a table call gives.
  EXPECT_EQ(body(7, 0, 0, 0), 1234u);
}

// ---- hook bodies registered by game files -------------------------------------------

std::vector<uint32_t> g_body_words;
// The module instance the body was last called with, compared with the bound run's instance.
module_instance* g_body_instance;
uint32_t move_along_heading(module_instance* m, uint32_t a0, uint32_t a1, uint32_t a2,
                            uint32_t a3) {
  g_body_instance = m;
  g_body_words = {a0, a1, a2, a3};
  return 99;
}
uint32_t plain(module_instance*, uint32_t a0) { return a0 + 1; }

TEST(HookBodies, AGameFileInstallsItsHookBodyWhenTheRuntimeIsBound) {
  // Clears bodies left by earlier tests, so that only the binding below can supply one.
  hook_table_reset_for_tests();
  port_test::test_module mod({PORT_FN(0x80030000, plain),
                              PORT_HOOK_BODY(port::kHookMoveAlongHeading, move_along_heading)},
                             "KAPU_VEX.EXE", port::kMainMemoryPages, port::kHookableAddresses,
                             port::kHookableCount);
  port_test::guest_env env(mod.def());
  EXPECT_EQ(mod.def()->table.find(port::kHookMoveAlongHeading), nullptr)
      << "a hook body stays out of the dispatch";
  ASSERT_NE(mod.def()->table.hook_body(port::kHookMoveAlongHeading), nullptr);
  // Up to here the body is known only to the module's table. Binding puts it into the hook table,
  // so this must come before the first hook_table_call.
  port_runtime_bind(env.ctx());

  g_body_instance = nullptr;
  port_args a = record({1, 2, 3, 4, 5});
  uint32_t result = 7;
  EXPECT_EQ(hook_table_call(port::kHookMoveAlongHeading, &a, &result), 1);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(g_body_instance, env.m()) << "runs on the current run's main instance";
  EXPECT_EQ(g_body_words, (std::vector<uint32_t>{1, 2, 3, 4}));
  // An override calls the registered body through the table's trampoline.
  hook_fn body = hook_set_override(port::kHookMoveAlongHeading, override_fn);
  EXPECT_EQ(body(8, 0, 0, 0), 99u);
  // The module and its environment are locals of this test, so the global hook table and current
  // context are cleared before they go.
  hook_table_reset_for_tests();
  port_set_context(nullptr);
}

void register_stray_body(port::fn_registry& r) {
  // 0x80030000 holds an ordinary function in the test above and is not in the hookable list.
  r.add_file({PORT_HOOK_BODY(0x80030000, move_along_heading)}, "stray.cpp");
}

TEST(HookBodiesDeathTest, AHookBodyAtAnAddressThatIsNotHookableIsRejected) {
  // The build runs in the death test's child process. The expected text is a regular expression,
  // hence the escaped parentheses around the file name.
  port::dispatch_table t;
  EXPECT_DEATH(t.build("KAPU_VEX.EXE", register_stray_body, port::kHookableAddresses,
                       port::kHookableCount),
               "hook body 0x80030000 of move_along_heading \\(stray.cpp\\) is not a hookable "
               "address");
}

}  // namespace

}  // namespace hooks_test
