/*
 * Tests the runtime under compiled guest functions: checked loads and stores, arithmetic that
 * wraps or traps, frames with a depth limit, and dispatch from a guest address to a host function.
 * Small host functions play the guest code; PORT_FN ties each to an entry address and its name, a
 * test_module holds them, and a guest_env supplies the module_instance they run in. Traps are
 * observed in two ways: as a trap_error exception, after which the test goes on, or, with the
 * handler set to null, as a message that ends a death test's child process.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "port/core/runtime/hook_addresses.h"
#include "port/core/binding/guest_router.h"
#include "port/core/binding/runtime_bind.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/module.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/support/test_kit.h"

namespace module_test {

using namespace port;
using port_test::guest_env;
using port_test::GuestTest;
using port_test::test_module;

namespace {

// ---- checked access ------------------------------------------------------------

TEST_F(GuestTest, CompiledFoldingReachesTheSameBytesThroughEveryMirror) {
  // Guest memory is little-endian, so the bytes from 0x80012344 up are 0D F0 FE CA. That is why
  // the halfword at +2 reads 0xCAFE and the byte at +3 reads 0xCA.
  store_u32(m(), 0x80012344, 0xCAFEF00D);
  EXPECT_EQ(load_u32(m(), 0xA0012344), 0xCAFEF00Du);
  EXPECT_EQ(load_u32(m(), 0x00012344), 0xCAFEF00Du);
  EXPECT_EQ(load_u16(m(), 0x00012346), 0xCAFEu);
  EXPECT_EQ(load_s16(m(), 0x00012346), int16_t(0xCAFE));
  EXPECT_EQ(load_s8(m(), 0x80012347), int8_t(0xCA));
  EXPECT_EQ(load_u8(m(), 0x80012344), 0x0Du);
  store_u16(m(), 0xA0012344, 0x12345678);  // only the low half is stored
  EXPECT_EQ(load_u32(m(), 0x80012344), 0xCAFE5678u);
}

struct access_case {
  uint32_t address;
  uint32_t width;
  bool traps;
};

// What counts is the end of the access after folding: 4 bytes at 0x80E1FFFC end exactly at
// 0x80E20000 and pass, while at 0x80E1FFFD they end one byte later and trap. The cases near
// 0xFFFFFFFF have ends that wrap to 0 in 32 bits and must trap all the same.
TEST_F(GuestTest, CompiledAccessTrapsWhenItsEndPassesTheMemory) {
  const access_case cases[] = {
      {0x80E1FFFC, 4, false}, {0x80E1FFFD, 4, true},  {0x80E1FFFF, 1, false},
      {0x80E20000, 1, true},  {0xFFFFFFFC, 4, true},  {0xFFFFFFFF, 1, true},
      {0x1F800400, 4, false},  // compiled code passes the scratchpad's 1 KiB bound
      {0x00FFFFFC, 4, true},  {0xA0FFFFFD, 2, true},  {0x81000000, 4, true},
      {0x00E1FFFC, 4, false}, {0xA0E1FFFE, 2, false}, {0xA0E1FFFF, 2, true},
  };
  for (const access_case& c : cases) {
    // Stays 0 when nothing is thrown, so one comparison covers both the trapping and the passing
    // cases.
    int seen = 0;
    try {
      if (c.width == 4) load_u32(m(), c.address);
      // Width 2 goes through a store and the others through loads, so both directions of access
      // meet the bound.
      if (c.width == 2) store_u16(m(), c.address, 1);
      if (c.width == 1) load_u8(m(), c.address);
    } catch (const port_test::trap_error& e) {
      seen = e.code;
    }
    EXPECT_EQ(seen, c.traps ? kTrapOutOfBounds : 0) << std::hex << c.address;
  }
}

// ---- arithmetic ------------------------------------------------------------------

TEST(ConsoleArithmetic, DivisionShiftsAndExtension) {
  // The one quotient that does not fit in 32 bits wraps to INT32_MIN with remainder 0. In plain
  // C++ this division is undefined, and on some hosts it faults.
  EXPECT_EQ(div_s(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(rem_s(INT32_MIN, -1), 0);
  EXPECT_EQ(div_s(-7, 2), -3);
  EXPECT_EQ(rem_s(-7, 2), -1);
  EXPECT_EQ(div_u(0xFFFFFFFF, 2), 0x7FFFFFFFu);
  EXPECT_TRAP(kTrapDivideByZero, div_s(1, 0));
  EXPECT_TRAP(kTrapDivideByZero, rem_s(-1, 0));
  EXPECT_TRAP(kTrapDivideByZero, div_u(1, 0));
  EXPECT_TRAP(kTrapDivideByZero, rem_u(1, 0));
  // Shift counts are taken modulo 32: 33 shifts by 1, 63 by 31, 32 by nothing and 36 by 4, so -256
  // becomes -16.
  EXPECT_EQ(shl(1, 33), 2u);
  EXPECT_EQ(shr(0x80000000, 63), 1u);
  EXPECT_EQ(sar(INT32_MIN, 32), INT32_MIN);
  EXPECT_EQ(sar(-256, 36), -16);
  // Bits above the extended width are ignored: 0x1FF keeps 0xFF, which is -1.
  EXPECT_EQ(sext8(0x1FF), -1);
  EXPECT_EQ(sext8(0x7F), 127);
  EXPECT_EQ(sext16(0x18000), -32768);
  EXPECT_EQ(mul(0x10000, 0x10000), 0u);
  // Truncation toward zero happens before the range check, so -2147483648.9 still fits, while
  // 2147483648.0 is one too large. NaN has no integer value and traps too.
  EXPECT_EQ(trunc_s32(-2147483648.9), INT32_MIN);
  EXPECT_TRAP(kTrapConversion, trunc_s32(2147483648.0));
  EXPECT_TRAP(kTrapConversion, trunc_u32(-1.0));
  EXPECT_TRAP(kTrapConversion, trunc_s32(0.0 / 0.0));
}

// ---- frames and depth -----------------------------------------------------------

uint32_t recurse(module_instance* m, uint32_t n) {
  fn_frame f(m);
  return n == 0 ? this_thread_runtime().depth : recurse(m, n - 1);
}

// Returns the stored value plus the frame's base, so that the caller can check both from one
// result.
uint32_t with_locals(module_instance* m, uint32_t v) {
  fn_frame f(m, 0x18);
  store_u32(m, f.local(0x10), v);
  EXPECT_EQ(m->globals[0], f.base());
  return load_u32(m, f.local(0x10)) + f.base();
}

TEST_F(GuestTest, CallDepthCountsAndRestoresOnEveryExit) {
  EXPECT_EQ(recurse(m(), 499), 500u);
  EXPECT_EQ(this_thread_runtime().depth, 0u);
  // This would need a 501st frame, one over the limit of 500. The trap unwinds as an exception,
  // and the frames' destructors must bring the depth back to 0, or later calls would start with
  // less room.
  EXPECT_TRAP(kTrapCallDepth, recurse(m(), 500));
  EXPECT_EQ(this_thread_runtime().depth, 0u);
  EXPECT_EQ(recurse(m(), 10), 11u);
}

TEST_F(GuestTest, GuestFrameIsCarvedFromTheStackAndGivenBack) {
  uint32_t sp = m()->globals[0];
  EXPECT_EQ(with_locals(m(), 5), 5 + sp - 0x18);
  EXPECT_EQ(m()->globals[0], sp);
  // Giving the frame back only moves the stack pointer in globals[0]. The bytes are not cleared,
  // so the 5 is still found at base + 0x10.
  EXPECT_EQ(load_u32(m(), sp - 0x18 + 0x10), 5u);
}

// ---- what a trap says --------------------------------------------------------------

// A POSIX extended regular expression that matches the text literally.
std::string literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Trap messages contain parentheses, which would otherwise form a group: "(out" becomes
    // "\(out".
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The names of this function and the next few are recorded by PORT_FN and printed by the trap, so
// renaming one means changing the expected lines below.
uint32_t Peek_far(module_instance* m, uint32_t address) {
  fn_frame f(m);
  return load_u32(m, address);
}
uint32_t Share_out(module_instance* m, uint32_t n) {
  fn_frame f(m);
  return uint32_t(div_s(100, int32_t(n)));
}
uint32_t Call_through(module_instance* m, uint32_t target) {
  fn_frame f(m);
  return call_address(m, target, 0, 0, 0);
}
// The depth is checked as frames open, so an argument of 600 traps on the way down, before n
// reaches 0.
uint32_t Dig_deeper(module_instance* m, uint32_t n) {
  fn_frame f(m);
  return n == 0 ? 0 : Dig_deeper(m, n - 1);
}
// The innermost compiled function is named, not its caller.
uint32_t Ask_peek(module_instance* m, uint32_t address) {
  fn_frame f(m);
  return Peek_far(m, address) + 1;
}

// Before the abnormal end one line says the trap's kind, the guest address
// it concerns (the address accessed or called; for the other kinds the
// entry of the function) and the compiled function that was running.
TEST(TrapDeathTest, ATrapSaysItsKindAddressAndFunction) {
  // The expected text is anchored at both ends, so any extra line on stderr fails the case. For
  // the failed call by address, that means the dispatcher's own line must come first and the trap
  // line second.
  test_module mod({PORT_FN(0x80021000, Peek_far), PORT_FN(0x80021010, Share_out),
                   PORT_FN(0x80021020, Call_through), PORT_FN(0x80021030, Dig_deeper),
                   PORT_FN(0x80021040, Ask_peek)});
  struct {
    const char* name;
    uint32_t entry, a0;
    std::string lines;
  } cases[] = {
      {"out of bounds", 0x80021000, 0x90000000,
       "game64: trap 1 (out-of-bounds memory access) at guest 0x90000000 in Peek_far"},
      {"in a callee", 0x80021040, 0x81000000,
       "game64: trap 1 (out-of-bounds memory access) at guest 0x81000000 in Peek_far"},
      {"division by zero", 0x80021010, 0,
       "game64: trap 3 (integer division by zero) at guest 0x80021010 in Share_out"},
      {"no dispatch target", 0x80021020, 0x00000003,
       "game64: no dispatch target at 0x00000003\n"
       "game64: trap 6 (invalid call by address) at guest 0x00000003 in Call_through"},
      {"call depth", 0x80021030, 600,
       "game64: trap 10 (call depth over 500) at guest 0x80021030 in Dig_deeper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(
        {
          set_trap_handler(nullptr);
          guest_env env(mod.def());
          port_args args = port_args_of(c.a0);
          module_dispatch(env.m(), c.entry, &args, nullptr);
        },
        "^" + literal(c.lines) + "\n$");
  }
}

// A trap while the interpreter runs guest code names the instruction.
TEST(TrapDeathTest, ATrapInInterpretedCodeNamesTheInstruction) {
  test_module mod({});
  EXPECT_DEATH(
      {
        set_trap_handler(nullptr);
        guest_env env(mod.def());
        // Every call the interpreter offers to compiled code traps here, in
        // host code that no compiled function opened.
        mips_cpu_set_call_hook([](uint32_t, const uint32_t*, uint64_t*) -> int {
          trap_at(kTrapOutOfBounds, 0x80FFFFF0);
        });
        mips_cpu(0x80034560, nullptr);
      },
      "^" +
          literal("game64: trap 1 (out-of-bounds memory access) at guest 0x80FFFFF0 in "
                  "interpreted code at 0x80034560") +
          "\n$");
}

// ---- dispatch and call by address --------------------------------------------------

uint32_t add3(module_instance*, uint32_t a, uint32_t b, uint32_t c) { return a + b + c; }
// Mixes the first and the last of the sixteen argument words, so a result of 407 from 4 and 7
// shows that both arrived in their places.
uint32_t sixteen(module_instance*, uint32_t a0, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                 uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                 uint32_t, uint32_t a15) {
  return a0 * 100 + a15;
}
uint32_t caller(module_instance* m, uint32_t target) {
  fn_frame f(m);
  return call_address(m, target, 1, 2, 3);
}

TEST(Dispatch, RegisteredFunctionsAreReachedByDispatchAndByAddress) {
  test_module mod({PORT_FN(0x80020000, add3), PORT_FN(0x80020010, sixteen),
                   PORT_FN(0x80020020, caller)});
  guest_env env(mod.def());
  port_args a;
  a.w[0] = 4;
  a.w[1] = 5;
  a.w[2] = 6;
  a.w[15] = 7;
  uint32_t r = 0;
  EXPECT_EQ(module_dispatch(env.m(), 0x80020000, &a, &r), 1);
  EXPECT_EQ(r, 15u);
  EXPECT_EQ(module_dispatch(env.m(), 0x80020010, &a, &r), 1);
  EXPECT_EQ(r, 407u);
  // An address between two entries is no match: dispatch returns 0 and leaves it to its caller to
  // act, without a trap.
  EXPECT_EQ(module_dispatch(env.m(), 0x80020004, &a, &r), 0);
  EXPECT_EQ(port_call_by_address(env.ctx(), 0x80020000, 1, 2, 3), 6u);
  // Goes through two lookups: caller is found first, then itself calls add3 by address with 1, 2
  // and 3.
  EXPECT_EQ(port_call_by_address(env.ctx(), 0x80020020, 0x80020000, 0, 0), 6u);
  EXPECT_EQ(mod.def()->table.size(), 3u);
  EXPECT_EQ(mod.def()->table.sorted()[2].address, 0x80020020u);
}

// The entries lie 0x2C apart and the last one is at 0x800201A4, so the scan up to 0x80040000
// covers the gaps between them as well as a long stretch beyond. Of its 49152 words, all but 1500
// must miss.
TEST(Dispatch, EveryOneOfManyEntriesIsFoundAndNothingElse) {
  std::vector<fn_entry> entries;
  for (uint32_t i = 0; i < 1500; ++i)
    entries.push_back(PORT_FN(0x80010000 + i * 0x2C, add3));
  test_module mod(entries);
  for (const fn_entry& e : entries) {
    ASSERT_NE(mod.def()->table.find(e.address), nullptr) << std::hex << e.address;
    EXPECT_EQ(mod.def()->table.find(e.address)->address, e.address);
  }
  size_t misses = 0;
  for (uint32_t a = 0x80010000; a < 0x80040000; a += 4)
    if (!mod.def()->table.find(a)) ++misses;
  EXPECT_EQ(misses, (0x30000u / 4) - entries.size());
}

// The bound runtime's fallback (the router's order is tested with the
// binding): a call by address that is neither compiled, hookable nor in an
// overlay window has no target.
class FallbackTest : public GuestTest {
 protected:
  void SetUp() override { port_runtime_bind(ctx()); }
  // Clears the bound context so that it does not outlast this test's environment.
  void TearDown() override { port_set_context(nullptr); }
};

TEST_F(FallbackTest, NoTargetOutsideTheWindowsOrOddIsTrapSix) {
  const uint32_t no_target[] = {0x80100002, 0x800D8801, 0x800D87FC, 0x800F0000,
                                0x801F0000, 0x80030000, 0x00000000};
  for (uint32_t a : no_target) {
    // Capturing starts anew for each address. Only the dispatch line is expected, since the test's
    // handler takes the trap before any trap line ends the process.
    testing::internal::CaptureStderr();
    EXPECT_TRAP(kTrapNoDispatch, port_call_by_address(ctx(), a, 0, 0, 0));
    char line[64];
    snprintf(line, sizeof line, "game64: no dispatch target at 0x%08X\n", a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
  }
}

// ---- registration faults -------------------------------------------------------------

void register_twice(fn_registry& r) {
  r.add_file({PORT_FN(0x80020000, add3)}, "first_file.cpp");
  r.add_file({PORT_FN(0x80020000, sixteen)}, "second_file.cpp");
}
void register_odd(fn_registry& r) { r.add_file({PORT_FN(0x80020002, add3)}, "odd_file.cpp"); }
void register_hookable(fn_registry& r) {
  r.add_file({PORT_FN(kHookStageModeMain, add3)}, "hook_file.cpp");
}

// The hookable list is passed only to the third build. There the entry is aligned and registered
// once, so its place in that list is the only ground for refusing it.
TEST(DispatchDeathTest, RegistrationFaultsAreLoudAndNameThePlaces) {
  dispatch_table t1, t2, t3;
  EXPECT_DEATH(t1.build("mod", register_twice, nullptr, 0),
               "entry 0x80020000 registered twice: add3 \\(first_file.cpp\\) and sixteen "
               "\\(second_file.cpp\\)");
  EXPECT_DEATH(t2.build("mod", register_odd, nullptr, 0),
               "entry 0x80020002 of add3 \\(odd_file.cpp\\) is not word-aligned");
  EXPECT_DEATH(t3.build("KAPU_VEX.EXE", register_hookable, kHookableAddresses, kHookableCount),
               "entry 0x800158F0 of add3 \\(hook_file.cpp\\) is hookable");
}

TEST(MainModule, InstantiatesWithItsLayout) {
  guest_env env(&kapu::kModule);
  const uint32_t expect[] = {0x80444830, 0x80420000, 0x8043482C, 0x80434830,
                             0x80444830, 0x80420000, 0x80444830, 0x80E20000};
  for (int i = 0; i < kModuleGlobals; ++i) EXPECT_EQ(env.m()->globals[i], expect[i]) << i;
  // The size counts from guest address 0, so it equals the end address and also the last global
  // above.
  EXPECT_EQ(env.m()->memory->size, 0x80E20000u);
  // Holds the real module to the rule tested above: a hookable address must have no compiled
  // entry.
  for (uint32_t a : kHookableAddresses) EXPECT_EQ(kapu::kModule.table.find(a), nullptr);
}

// A library body's import runs the calling module's own stub for the
// routine (found by address and name); a module without it ends the run.
std::vector<uint32_t> g_stub_words;
// Copies the words, because the pointer is only known to be good during the call.
uint32_t recording_stub(module_instance*, const uint32_t* words) {
  g_stub_words.assign(words, words + 3);
  return 0x51;
}
const char kStubName[] = "func_80051BAC";
const import_stub_info kStubs[] = {{"Sce_flag_on", 0x8001DA8C, 1, nullptr},
                                   {kStubName, 0x80051BAC, 1, recording_stub}};

TEST(LibraryImportsDeathTest, ALibraryCallRunsTheCallingModulesOwnStub) {
  test_module mod({});
  // Works on a copy of the definition, so the import rows can be replaced without changing the
  // module's own.
  module_def def = *mod.def();
  def.imports = kStubs;
  def.import_count = 2;
  module_instance m{};
  m.def = &def;
  const port_args args = port_args_of(7, 8);
  EXPECT_EQ(import_via_module(&m, 0x80051BAC, "func_80051BAC", &args), 0x51u);
  // The third word was not passed to port_args_of and arrives as 0.
  EXPECT_EQ(g_stub_words, (std::vector<uint32_t>{7, 8, 0}));
  // The address has a row but under another name, and that is not enough: both must match.
  EXPECT_DEATH(import_via_module(&m, 0x80051BAC, "func_80051B68", &args),
               "game64: test: no import func_80051B68 \\(0x80051BAC\\) for its library code");
  EXPECT_DEATH(import_via_module(&m, 0x8002C8CC, "func_8002C8CC", &args),
               "game64: test: no import func_8002C8CC \\(0x8002C8CC\\) for its library code");
}

// A library stub keeps the row it found for its next call, and a call from
// another module looks up that module's own row.
uint32_t other_stub(module_instance*, const uint32_t* words) { return 0x60 + words[0]; }
const import_stub_info kOtherStubs[] = {{kStubName, 0x80051BAC, 1, other_stub}};

TEST(LibraryImports, TheRowFoundStaysForTheNextCallOfTheSameModuleOnly) {
  test_module mod({});
  module_def a = *mod.def(), b = *mod.def();
  a.imports = kStubs;
  a.import_count = 2;
  b.imports = kOtherStubs;
  b.import_count = 1;
  module_instance in_a{}, in_b{};
  in_a.def = &a;
  in_b.def = &b;
  const import_stub_info* last = nullptr;
  const port_args args = port_args_of(2);
  EXPECT_EQ(import_via_module(&in_a, 0x80051BAC, kStubName, &args, &last), 0x51u);
  EXPECT_EQ(last, &kStubs[1]);
  // The row kept in last belongs to the first module, though its address and name fit this call
  // too. Running it would give 0x51; 0x62, from 0x60 + 2, shows that the second module's row was
  // looked up.
  EXPECT_EQ(import_via_module(&in_b, 0x80051BAC, kStubName, &args, &last), 0x62u);
  EXPECT_EQ(last, &kOtherStubs[0]);
  EXPECT_EQ(import_via_module(&in_b, 0x80051BAC, kStubName, &args, &last), 0x62u);
  EXPECT_EQ(import_via_module(&in_a, 0x80051BAC, kStubName, &args, &last), 0x51u);
  EXPECT_EQ(last, &kStubs[1]);
}

TEST(StackHandover, CalleeRunsOnTheCallersStackAndKeepsItsOwnValue) {
  uint32_t caller_sp = 0x80444800, callee_sp = 0x80540000;
  {
    // The constructor saves the callee's pointer and replaces it with the caller's. At the end of
    // the block the destructor hands the lowered value back to the caller, 0x80444800 - 0x20 =
    // 0x804447E0, and restores the saved one.
    sp_handover h(&caller_sp, &callee_sp);
    EXPECT_EQ(callee_sp, 0x80444800u);
    callee_sp -= 0x20;  // the callee leaves the stack lower
  }
  EXPECT_EQ(caller_sp, 0x804447E0u);
  EXPECT_EQ(callee_sp, 0x80540000u);
}

}  // namespace

}  // namespace module_test
