/*
 * Runs single game functions on a console memory of the test's own and fails the test when one
 * does more than its case states. The constructor makes the test the current one and routes both
 * ways out of the module, named imports and calls by address, to it; each call is recorded and
 * then answered. A call goes through call_with_stack to checked_call, which lays guard words and a
 * stack pattern, runs the function, checks memory and hands the log to after_call. Expectations
 * must be set before the call, which uses them up.
 */
#include "tests/support/game_harness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "port/core/binding/hooks.h"
#include "port/core/binding/imports.h"
#include "port/core/runtime/hook_addresses.h"
#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "port/core/console/vblank.h"
#include "src/kapu_vex.exe/kapu_vex.h"

namespace port_test {
namespace {

// The fallback and the import responder are plain functions with no pointer to a test, so they
// find it here. Set by the constructor and cleared by the destructor: only one test object can be
// live at a time.
GameTest* g_current = nullptr;

// A store through a null record pointer lands in the first bytes of console
// RAM (address 0 and its mirrors fold there): every call checks that the
// call left them as it found them.
constexpr uint32_t kNullGuardAt = 0x80000000;
// Covers null records up to offset 0xFF; a store through null at a larger offset lands outside the
// checked bytes.
constexpr uint32_t kNullGuardBytes = 0x100;

// The context's fallback while a game test runs: record, then answer.
int harness_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  GameTest* t = g_current;
  // With no test live the call is reported as not handled; with one live it is handled in every
  // case.
  if (!t) return 0;
  address_call c{address, {}};
  std::copy(args->w, args->w + kArgWords, c.args.w);
  return t->answer_address_call(c, result);
}

// The import dispatcher's test responder while a game test runs: every
// import is recorded and answered here, none reaches the interpreter.
int harness_import_responder(uint32_t address, const char* name, const port_args* args,
                             uint32_t* result) {
  GameTest* t = g_current;
  if (!t) return 0;
  *result = t->serve_import(address, name, args->w);
  return 1;
}

// Exact stand-ins for the simple routines, as the executable's own code
// behaves for the arguments game code passes.
uint32_t copy_words(module_instance* m, const import_call& c) {  // (src, dst, words)
  // Words go in ascending order, each one read just before it is stored, so overlapping ranges
  // behave as in a plain forward loop.
  for (uint32_t i = 0; i < c.args[2]; ++i)
    port::store_u32(m, c.args[1] + 4 * i, port::load_u32(m, c.args[0] + 4 * i));
  return 0;
}
uint32_t copy_blocks32(module_instance* m, const import_call& c) {  // (src, dst, blocks)
  // The count is in 32-byte blocks, while the loop steps by words: 2 blocks are 64 bytes, or 16
  // loads and stores.
  for (uint32_t i = 0; i < c.args[2] * 32; i += 4)
    port::store_u32(m, c.args[1] + i, port::load_u32(m, c.args[0] + i));
  return 0;
}
uint32_t clear_words_through(module_instance* m, const import_call& c) {  // (first, last word)
  // The last address is included: 0x80100000 to 0x80100008 clears three words. A first address
  // above the last clears nothing.
  for (uint32_t a = c.args[0]; a <= c.args[1]; a += 4) port::store_u32(m, a, 0);
  return 0;
}
uint32_t copy_bytes(module_instance* m, const import_call& c) {  // memcpy(dst, src, n)
  for (uint32_t i = 0; i < c.args[2]; ++i)
    port::store_u8(m, c.args[0] + i, port::load_u8(m, c.args[1] + i));
  // memcpy returns its destination, and a caller may use that value.
  return c.args[0];
}
uint32_t copy_blocks16(module_instance* m, const import_call& c) {  // (src, dst, blocks)
  for (uint32_t i = 0; i < c.args[2] * 16; i += 4)
    port::store_u32(m, c.args[1] + i, port::load_u32(m, c.args[0] + i));
  return 0;
}
// The graphics library's AddPrim(ot, p): the packet takes the entry's link
// and keeps its length byte; the entry takes the packet's address and keeps
// its top byte.
uint32_t add_prim(module_instance* m, const import_call& c) {
  // The entry is read before it is overwritten, since the packet needs its old link. With an entry
  // of 0x00FFFFFF and a packet at 0x80180000 tagged 0x02000000, the packet becomes 0x02FFFFFF and
  // the entry 0x00180000. A packet added later is therefore the first one met when the entry is
  // followed.
  uint32_t e = port::load_u32(m, c.args[0]);
  port::store_u32(m, c.args[1], (port::load_u32(m, c.args[1]) & 0xFF000000u) | (e & 0x00FFFFFFu));
  port::store_u32(m, c.args[0], (e & 0xFF000000u) | (c.args[1] & 0x00FFFFFFu));
  return 0;
}

// The CD library's position conversions: a CdlLOC holds the BCD minute,
// second and sector of an absolute sector + 150.
constexpr uint32_t kLeadInSectors = 150;
// One decimal digit to each four bits: 59 becomes 0x59. Two digits fit in a byte, so the value
// must stay below 100.
uint32_t to_bcd(uint32_t v) { return (v / 10) << 4 | (v % 10); }
uint32_t from_bcd(uint32_t b) { return (b >> 4) * 10 + (b & 15); }
uint32_t int_to_pos(module_instance* m, const import_call& c) {  // (sector, loc)
  // There are 75 sectors to a second and 4500 to a minute. Sector 0 becomes 150, which is stored
  // as minute 0, second 2, sector 0.
  uint32_t at = c.args[0] + kLeadInSectors;
  port::store_u8(m, c.args[1] + 0, to_bcd(at / 4500));
  port::store_u8(m, c.args[1] + 1, to_bcd(at / 75 % 60));
  port::store_u8(m, c.args[1] + 2, to_bcd(at % 75));
  return c.args[1];
}
uint32_t pos_to_int(module_instance* m, const import_call& c) {  // (loc)
  uint32_t minute = from_bcd(port::load_u8(m, c.args[0] + 0));
  uint32_t second = from_bcd(port::load_u8(m, c.args[0] + 1));
  uint32_t sector = from_bcd(port::load_u8(m, c.args[0] + 2));
  // The inverse of int_to_pos: 0 minutes, 2 seconds and 0 sectors give 150 - 150 = 0.
  return minute * 4500 + second * 75 + sector - kLeadInSectors;
}

uint32_t integer_sqrt(const import_call& c) {
  // The root is rounded down, and the two loops put right an error of the floating-point estimate.
  // The sums need 64 bits: for 0xFFFFFFFF the root is 65535, and the test of 65536 * 65536 would
  // wrap to 0 in 32 bits.
  uint64_t v = c.args[0];
  uint64_t r = uint64_t(std::sqrt(double(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return uint32_t(r);
}

}  // namespace

GameTest::GameTest() : GameTest(&kapu::kModule) {}

GameTest::GameTest(const port::module_def* main) : env_(main) {
  // Has to be set before game code can run, since both handlers installed below look the test up
  // through it.
  g_current = this;
  ctx()->fallback = harness_fallback;
  import_set_test_responder(harness_import_responder);
  module_instance* mi = m();
  // Default answers, keyed by import name. A test replaces one by calling answer_import with the
  // same name. The lambdas keep the instance pointer, so they are of use only while this test's
  // module instance exists.
  answers_["func_80017684"] = [mi](const import_call& c) { return copy_words(mi, c); };
  answers_["func_800176DC"] = [mi](const import_call& c) { return copy_blocks32(mi, c); };
  answers_["func_800176A4"] = [mi](const import_call& c) { return copy_blocks16(mi, c); };
  answers_["AddPrim"] = [mi](const import_call& c) { return add_prim(mi, c); };
  answers_["CdIntToPos"] = [mi](const import_call& c) { return int_to_pos(mi, c); };
  answers_["CdPosToInt"] = [mi](const import_call& c) { return pos_to_int(mi, c); };
  answers_["func_800177CC"] = [mi](const import_call& c) { return clear_words_through(mi, c); };
  answers_["memcpy"] = [mi](const import_call& c) { return copy_bytes(mi, c); };
  answers_["SquareRoot0"] = integer_sqrt;
  // Overrides left in the hook table by an earlier test must not reach this one, so the table is
  // reset before this module's bodies go in.
  hook_table_reset_for_tests();
  hook_install_module_bodies(main);
}

const import_answer* GameTest::scripted_answer(const std::string& name) const {
  // Null means that the name has no answer. Otherwise the pointer leads into the test's own table,
  // so a later answer_import for that name changes what it points at.
  auto it = answers_.find(name);
  return it == answers_.end() ? nullptr : &it->second;
}

void GameTest::answer_import(const std::string& name, import_answer answer) {
  answers_[name] = std::move(answer);
}

std::vector<import_call> GameTest::calls_of(const std::string& name) const {
  // Copies the matching calls in the order they were made. import_calls also holds imports made
  // from beneath a hooked function, so these are included.
  std::vector<import_call> out;
  for (const import_call& c : import_calls)
    if (c.name == name) out.push_back(c);
  return out;
}

uint32_t GameTest::serve_import(uint32_t address, const char* name, const uint32_t* args) {
  import_call c{address, name, {}};
  std::copy(args, args + kArgWords, c.args.w);
  import_calls.push_back(c);
  // The call is logged before it is answered, with 0 as its result, because the answer may make
  // calls of its own that must come after it in the log. The position is kept as an index, since
  // those calls can make the vector grow and move its elements.
  const size_t logged = made_.size();
  log_call(c.name, address, args, 0);
  auto it = answers_.find(c.name);
  uint32_t result = 0;
  // A scripted answer has precedence over the hook table, so a test can replace a hookable
  // function by naming it.
  if (it == answers_.end() && hookable(address)) {
    result = through_hook_table(c);
  } else if (it == answers_.end()) {
    ADD_FAILURE() << "unexpected import " << c.name << " (0x" << std::hex << address << ")";
    // Without an answer there is no sensible result to go on with, so the running routine is
    // abandoned. checked_call puts the stack pointer back and passes the exception on.
    throw unexpected_import{};
  } else {
    result = it->second(c);
  }
  set_made_result(logged, result);
  return result;
}

void GameTest::log_call(const std::string& name, uint32_t address, const uint32_t* args,
                        uint32_t result) {
  // Calls made outside a checked call, such as during a test's own setup, are not logged. The last
  // member marks calls that the routine makes itself, as opposed to those made from beneath a
  // function run through the hook table.
  if (call_level_ == 0) return;
  routine_call c{name, address, {}, result, nested_ == 0};
  std::copy(args, args + kArgWords, c.args.w);
  made_.push_back(std::move(c));
}

bool GameTest::hookable(uint32_t address) {
  for (uint32_t a : port::kHookableAddresses)
    if (a == address) return true;
  return false;
}

// A hookable function that the test does not script runs as in the game:
// through the hook table (a mod's override, else the compiled body), on
// this test's instance.
uint32_t GameTest::through_hook_table(const import_call& c) {
  port_args args;
  std::copy(c.args.w, c.args.w + kArgWords, args.w);
  // The function runs under this test's context, and the context that was current is put back once
  // it returns.
  port_context* before = port_context_get();
  port_set_context(ctx());
  uint32_t result = 0;
  // Marks whatever the function calls as made beneath the routine under test: after_call leaves
  // such calls out, and expect_beneath looks at them.
  nested_run inside(this);
  hook_table_call(c.address, &args, &result);
  port_set_context(before);
  return result;
}

void GameTest::pass_through(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // The lambda captures nothing and takes the address and name from the call itself, so one body
    // serves every name in the list. When no host handler takes the call, the test fails and the
    // caller gets 0.
    answers_[name] = [](const import_call& c) {
      port_args args;
      std::copy(c.args.w, c.args.w + kArgWords, args.w);
      uint32_t result = 0;
      if (!import_serve(c.address, c.name.c_str(), &args, &result))
        ADD_FAILURE() << "no host handler serves " << c.name;
      return result;
    };
  }
}

void GameTest::answer_change_th(int returns, std::function<void(uint32_t)> meanwhile) {
  // Held by a shared pointer because copying a std::function copies what it captured; this way all
  // copies count down together. With returns = 2, the first two calls run `meanwhile` with the
  // thread argument and return 1, and the third throws leave_loop. With 0 the first call throws.
  auto left = std::make_shared<int>(returns);
  answers_["ChangeTh"] = [left, meanwhile](const import_call& c) -> uint32_t {
    if ((*left)-- <= 0) throw leave_loop{};
    if (meanwhile) meanwhile(c.args[0]);
    return 1;
  };
}

namespace {

// A thread entry: the main dispatch, else the test's answer for calls that
// leave the module.
uint32_t harness_thread_entry(uint32_t entry) {
  port_args args;
  uint32_t result = 0;
  if (port::module_dispatch(port_main_instance(), entry, &args, &result)) return result;
  if (g_current) harness_fallback(entry, &args, &result);
  return result;
}

}  // namespace

void GameTest::use_kernel_threads() {
  // Tells the destructor to undo the thread setup. The pass_through below replaces the answer for
  // ChangeTh, so a test that wants answer_change_th as well has to call it afterwards.
  kernel_threads_ = true;
  vblank_reset_for_tests();
  kernel_threads_reset_for_tests();
  port_thread_hooks_set_instance(m());
  port_thread_set_entry_runner(harness_thread_entry);
  kernel_set_thread_hooks(port_thread_entry, port_thread_switch_sp);
  pass_through({"OpenTh", "CloseTh", "ChangeTh", "func_8007FF70", "func_8007FF80"});
}

GameTest::~GameTest() {
  // Thread state is taken down while the test is still the current one, because an entry that
  // leaves the module is answered through g_current. That pointer is cleared last.
  if (kernel_threads_) {
    kernel_threads_reset_for_tests();
    port_thread_hooks_set_instance(nullptr);
    vblank_reset_for_tests();
  }
  import_set_test_responder(nullptr);
  hook_table_reset_for_tests();
  g_current = nullptr;
}

int GameTest::answer_address_call(const address_call& c, uint32_t* result) {
  // Recorded and logged like an import, but with an empty name, which is how matches and describe
  // tell a call by address from a named one. Without a by_address callback the result is 0.
  address_calls.push_back(c);
  const size_t logged = made_.size();
  log_call("", c.address, c.args.w, 0);
  *result = by_address ? by_address(c) : 0;
  set_made_result(logged, *result);
  return 1;
}

uint32_t GameTest::call_words(uint32_t address, std::initializer_list<uint32_t> words) {
  return call_with_stack(address, {}, words);
}

uint32_t GameTest::call_with_stack(uint32_t address, std::initializer_list<uint32_t> stack,
                                   std::initializer_list<uint32_t> words) {
  port_args args;
  size_t i = 0;
  for (uint32_t w : words) args.w[i++] = w;
  // The module's function table is searched first and the hook bodies second, so a hookable
  // function can be called directly even when only the second lookup knows it. An unknown address
  // fails the test and returns 0.
  const port::fn_entry* e = m()->def->table.find(address);
  if (!e) e = m()->def->table.hook_body(address);
  if (!e) {
    ADD_FAILURE() << "no game function at 0x" << std::hex << address;
    return 0;
  }
  return checked_call(address, stack, [&] { return e->fn(m(), args.w); }, words);
}

uint32_t GameTest::checked_call(uint32_t address, std::initializer_list<uint32_t> stack,
                                const std::function<uint32_t()>& run,
                                std::initializer_list<uint32_t> words) {
  // The band between the caller's stack pointer and the callee's, with the
  // stack words below it.
  const uint32_t caller_sp = m()->globals[0];
  const uint32_t band = caller_sp - kGuardBandBytes;
  const uint32_t callee_sp = band - 4 * uint32_t(stack.size());
  for (uint32_t a = band; a < caller_sp; a += 4) poke32(a, kGuardWord);
  // Everything below the callee's pointer gets known bytes, so that a local variable read before
  // it is set gives a repeatable value instead of what an earlier call left there.
  fill_stack_pattern(callee_sp);
  // A call made while another runs (from a scripted answer) has its
  // callers' frames above the band: they must come back as they were.
  const uint32_t stack_top = m()->def->globals[0];
  constexpr uint32_t kCallersFramesMost = 0x10000;  // a task's own stack lies elsewhere
  // Empty for a call made at the top of the stack, and for a distance above 64 KiB; the comparison
  // after the call is then skipped.
  const std::vector<uint8_t> callers_frames =
      caller_sp < stack_top && stack_top - caller_sp <= kCallersFramesMost
          ? bytes(caller_sp, stack_top - caller_sp)
          : std::vector<uint8_t>{};
  uint32_t at = callee_sp;
  for (uint32_t w : stack) {
    poke32(at, w);
    at += 4;
  }
  m()->globals[0] = callee_sp;
  // Taken after the harness has done its own writes, so that a difference comes from the call.
  const std::vector<uint8_t> low_before = bytes(kNullGuardAt, kNullGuardBytes);
  // A call made from inside another (a scripted answer that calls a
  // routine) is checked as part of the outer one.
  const bool outermost = call_level_ == 0;
  // Only the outermost call clears the log and has it checked; a nested one adds to it.
  // before_call gets the argument words followed by the stack words.
  if (outermost) {
    made_.clear();
    std::vector<uint32_t> all(words);
    all.insert(all.end(), stack.begin(), stack.end());
    before_call(address, all);
  }
  struct level {
    // The destructor lowers the count on an exception too; otherwise the next call would be taken
    // for a nested one, and neither clear nor check the log.
    int& n;
    explicit level(int& k) : n(k) { ++n; }
    ~level() { --n; }
  };
  uint32_t result = 0;
  bool left = false;
  {
    level inside(call_level_);
    try {
      result = run();
    } catch (const leave_loop&) {
      // A routine that never returns is left by this exception. It counts as a normal end only if
      // the test announced it, and the announcement holds for one exit. Otherwise the pointer is
      // put back, the pending expectation is dropped so that it can't apply to a later call, and
      // the exception goes on.
      if (!expect_leave_) {
        m()->globals[0] = caller_sp;
        expecting_ = false;
        throw;
      }
      left = true;
      expect_leave_ = false;
    } catch (...) {
      m()->globals[0] = caller_sp;
      expecting_ = false;
      throw;
    }
  }
  // A routine that was left has no return value.
  if (left) result = 0;
  EXPECT_EQ(m()->globals[0], callee_sp) << "guest stack pointer after the call at 0x" << std::hex
                                        << address;
  at = callee_sp;
  // The stack words belong to the caller here, so a callee that changes them fails, even if its
  // result is right.
  for (uint32_t w : stack) {
    EXPECT_EQ(peek32(at), w) << "the call at 0x" << std::hex << address
                             << " changed its caller's stack word at 0x" << at;
    at += 4;
  }
  for (uint32_t a = band; a < caller_sp; a += 4)
    EXPECT_EQ(peek32(a), kGuardWord)
        << "the call at 0x" << std::hex << address << " wrote above its frame, at 0x" << a
        << " (" << std::dec << (a - callee_sp) << " bytes above the stack pointer it got)";
  if (!callers_frames.empty() && bytes(caller_sp, uint32_t(callers_frames.size())) != callers_frames)
    ADD_FAILURE() << "the call at 0x" << std::hex << address
                  << " wrote into its callers' frames above 0x" << caller_sp;
  m()->globals[0] = caller_sp;
  EXPECT_EQ(port::this_thread_runtime().depth, 0u) << "call depth after the call";
  const std::vector<uint8_t> low_after = bytes(kNullGuardAt, kNullGuardBytes);
  // Reports the first changed byte only, as a single stray store can change several.
  for (uint32_t i = 0; i < kNullGuardBytes; ++i) {
    if (low_after[i] == low_before[i]) continue;
    ADD_FAILURE() << "the call at 0x" << std::hex << address
                  << " stored through a null pointer: console RAM at 0x" << kNullGuardAt + i
                  << " changed from 0x" << uint32_t(low_before[i]) << " to 0x"
                  << uint32_t(low_after[i]);
    break;
  }
  if (outermost) after_call(address);
  return result;
}

void GameTest::before_call(uint32_t, const std::vector<uint32_t>&) {}

namespace {

std::string describe(const GameTest::routine_call& c, size_t words) {
  // `words` limits the output, because a logged call carries its full set of argument words
  // whether or not the callee takes that many.
  std::ostringstream out;
  if (c.name.empty()) out << "call by address 0x" << std::hex << c.address;
  else out << c.name;
  out << "(" << std::hex;
  for (size_t i = 0; i < words; ++i) out << (i ? ", 0x" : "0x") << c.args.w[i];
  out << ")";
  return out.str();
}

std::string describe(const expected_call& e) {
  std::ostringstream out;
  if (e.name.empty()) out << "call by address 0x" << std::hex << e.address;
  else out << e.name;
  out << "(" << std::hex;
  for (size_t i = 0; i < e.args.size(); ++i) {
    out << (i ? ", " : "");
    // An argument that may have any value is shown as a star.
    if (e.args[i].any) out << "*";
    else out << "0x" << e.args[i].value;
  }
  out << ")";
  return out.str();
}

bool matches(const expected_call& e, const GameTest::routine_call& c) {
  // The address counts only for calls without a name. Only the stated arguments are compared: an
  // expectation with two of them looks at the first two words and ignores the rest. More than 16
  // can't match, which also keeps the index inside the logged words.
  if (e.name != c.name) return false;
  if (e.name.empty() && e.address != c.address) return false;
  if (e.args.size() > 16) return false;
  for (size_t i = 0; i < e.args.size(); ++i)
    if (!e.args[i].any && e.args[i].value != c.args.w[i]) return false;
  return true;
}

}  // namespace

void GameTest::after_call(uint32_t address) {
  // Without an expectation, strict mode fails the test for any call the routine made itself, and
  // other modes accept all of them. With one, the calls must agree in number and order.
  if (!expecting_) {
    if (!strict_calls()) return;
    std::ostringstream out;
    int own = 0;
    for (const routine_call& c : made_)
      if (c.own && ++own <= 24) out << "\n    " << describe(c, 4);
    if (own)
      ADD_FAILURE() << "the call at 0x" << std::hex << address
                    << " made calls the case does not state (expect_calls; or"
                    << " calls_not_stated(reason) for a case whose calls are not its to state):"
                    << out.str() << (own > 24 ? "\n    ..." : "");
    return;
  }
  // An expectation holds for one outermost call; the next call needs its own.
  expecting_ = false;
  std::vector<const routine_call*> made;
  for (const routine_call& c : made_)
    if (c.own && std::find(unchecked_.begin(), unchecked_.end(), c.name) == unchecked_.end())
      made.push_back(&c);
  // Sizes are compared first, which keeps the index valid in both lists.
  bool same = made.size() == expected_.size();
  for (size_t i = 0; same && i < made.size(); ++i) same = matches(expected_[i], *made[i]);
  if (same) return;
  std::ostringstream out;
  out << "the call at 0x" << std::hex << address << " made other calls than the case expects";
  out << "\n  expected:";
  for (const expected_call& e : expected_) out << "\n    " << describe(e);
  out << "\n  made:";
  for (size_t i = 0; i < made.size(); ++i) {
    // A call is printed with as many words as its expected partner states, and at least one; a
    // call with no partner shows four. An arrow marks those that differ.
    const size_t shown = i < expected_.size() ? std::max<size_t>(expected_[i].args.size(), 1) : 4;
    const bool ok = i < expected_.size() && matches(expected_[i], *made[i]);
    out << "\n    " << (ok ? "" : "-> ") << describe(*made[i], shown);
  }
  ADD_FAILURE() << out.str();
}

void GameTest::expect_beneath(const std::vector<expected_call>& want) const {
  // Reads the log of the latest outermost call, so it has to run before the next one clears it.
  // Unlike expect_calls it looks back, and can be repeated.
  std::vector<const routine_call*> made;
  for (const routine_call& c : made_)
    if (!c.own) made.push_back(&c);
  // Ends the function when the sizes differ, since the loop indexes both lists together.
  ASSERT_EQ(made.size(), want.size()) << "calls made beneath the call";
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i << " beneath the call");
    EXPECT_EQ(made[i]->name, want[i].name);
    if (want[i].name.empty()) {
      EXPECT_EQ(made[i]->address, want[i].address);
    }
    for (size_t k = 0; k < want[i].args.size(); ++k) {
      if (want[i].args[k].any) continue;
      EXPECT_EQ(made[i]->args.w[k], want[i].args[k].value) << "word " << k;
    }
  }
}

void GameTest::expect_calls(std::vector<expected_call> calls, std::vector<std::string> unchecked) {
  for (const expected_call& e : calls)
    if (e.args.size() > 16) ADD_FAILURE() << describe(e) << ": a call has 16 words";
  // Stored for the next outermost call and replaced by a second expect_calls before it. Calls
  // named in `unchecked` are left out of the comparison wherever they occur.
  expected_ = std::move(calls);
  unchecked_ = std::move(unchecked);
  expecting_ = true;
}

void GameTest::calls_not_stated(const std::string& reason) {
  if (reason.empty()) ADD_FAILURE() << "calls_not_stated needs its reason";
  // The placeholder keeps the stored reason from being empty after the failure has been reported.
  calls_reason_ = reason.empty() ? "?" : reason;
}

void GameTest::on_both_patterns(const std::function<void()>& body) {
  // A store that happens to write the byte already there looks like no store at all. Over the
  // complement, where 0x5A becomes 0xA5, the same store shows. Both call records are cleared so
  // that the body can count from zero each time.
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "over the complement of the pattern" : "over the pattern");
    inverse_pattern_ = inverse;
    refill_pools();
    import_calls.clear();
    address_calls.clear();
    body();
  }
  inverse_pattern_ = false;
}

void GameTest::fill_stack_pattern(uint32_t callee_sp) {
  // Both patterns are built once for the whole program, since the fill happens on every checked
  // call.
  static const std::vector<uint8_t> patterns[2] = {
      [] {
        std::vector<uint8_t> p(kStackPatternBytes);
        for (uint32_t i = 0; i < kStackPatternBytes; ++i) p[i] = pattern_byte(i);
        return p;
      }(),
      [] {
        std::vector<uint8_t> p(kStackPatternBytes);
        for (uint32_t i = 0; i < kStackPatternBytes; ++i) p[i] = uint8_t(~pattern_byte(i));
        return p;
      }()};
  const std::vector<uint8_t>& pattern = patterns[inverse_pattern_ ? 1 : 0];
  const uint32_t low = callee_sp - kStackPatternBytes;
  // Copies in one go when the range can be reached through a host pointer, and otherwise writes
  // byte by byte.
  if (uint8_t* at = guest_range_ptr(low, kStackPatternBytes)) {
    std::copy(pattern.begin(), pattern.end(), at);
  } else {
    for (uint32_t i = 0; i < kStackPatternBytes; ++i) poke8(low + i, pattern[i]);
  }
}

void GameTest::fill(uint32_t a, uint32_t count, uint8_t value) {
  for (uint32_t i = 0; i < count; ++i) poke8(a + i, value);
}

void GameTest::fill_pattern(uint32_t a, uint32_t count) {
  // The index counts from the start of the record, not from address 0, so pattern_except with the
  // same start and count expects the same bytes.
  for (uint32_t i = 0; i < count; ++i) poke8(a + i, pattern_at(i));
}

void GameTest::put_fields(uint32_t a, const std::vector<field_value>& fields) {
  for (const field_value& f : fields)
    for (uint32_t b = 0; b < f.width; ++b) poke8(a + f.offset + b, f.value >> (8 * b));
}

::testing::AssertionResult GameTest::writes_only(uint32_t a, const std::vector<uint8_t>& before,
                                                 const std::vector<field_value>& fields) {
  // Builds the expected record from the earlier bytes with the stated fields laid over them, then
  // compares every byte. A field of width 2 at offset 4 sets bytes 4 and 5; any other byte must
  // equal its old value. Where fields overlap, the later one wins.
  std::vector<uint8_t> want = before;
  std::vector<bool> in_field(before.size(), false);
  for (const field_value& f : fields) {
    if (f.width != 1 && f.width != 2 && f.width != 4)
      return ::testing::AssertionFailure() << "field +" << f.offset << " of width " << f.width;
    for (uint32_t b = 0; b < f.width; ++b) {
      const uint32_t at = f.offset + b;
      // A field outside the record is an error in the case itself, reported before anything is
      // indexed.
      if (at >= want.size())
        return ::testing::AssertionFailure()
               << "field +" << f.offset << " lies past the " << want.size() << "-byte record";
      want[at] = uint8_t(f.value >> (8 * b));
      in_field[at] = true;
    }
  }
  const std::vector<uint8_t> got = bytes(a, uint32_t(want.size()));
  note_stated(a, uint32_t(want.size()));
  // One stream for the message (each << of an AssertionResult starts a
  // stream of its own, which would drop std::hex).
  std::ostringstream out;
  int shown = 0;
  for (uint32_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    if (shown == 0) out << "record at 0x" << std::hex << a << ":";
    if (++shown > 24) {
      out << " ...";
      break;
    }
    out << std::hex << " +" << std::dec << i << (in_field[i] ? " (field)" : " (not a field)")
        << " 0x" << std::hex << uint32_t(got[i]) << ", meant 0x" << uint32_t(want[i]) << ";";
  }
  if (shown == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult GameTest::pattern_except(uint32_t a, uint32_t count,
                                                    const std::vector<field_value>& fields) {
  // For a record prepared by fill_pattern: the pattern takes the place of a copy made before the
  // call.
  std::vector<uint8_t> pattern(count);
  for (uint32_t i = 0; i < count; ++i) pattern[i] = pattern_at(i);
  return writes_only(a, pattern, fields);
}

std::vector<uint8_t> GameTest::bytes(uint32_t a, uint32_t count) {
  std::vector<uint8_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t(peek8(a + i));
  return out;
}

void GameTest::put_words(uint32_t a, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words) {
    poke32(a, w);
    a += 4;
  }
}

std::vector<uint32_t> GameTest::words(uint32_t a, uint32_t count) {
  std::vector<uint32_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = peek32(a + 4 * i);
  return out;
}

namespace {
constexpr uint32_t kSoundQueue = 0x800BE4F8;
constexpr uint32_t kSoundQueueWrite = 0x80098938;
constexpr uint32_t kSoundRequestBytes = 20;
}  // namespace

// The queue is empty when its write pointer stands at its start.
void GameTest::empty_sound_queue() { poke32(kSoundQueueWrite, kSoundQueue); }

std::vector<uint32_t> GameTest::queued_sound_ids() {
  std::vector<uint32_t> out;
  const uint32_t end = peek32(kSoundQueueWrite);
  // The write pointer is the end, not included. If it is 40 bytes past the start there are two
  // requests, and their ids are read at offsets 2 and 22.
  for (uint32_t at = kSoundQueue; at < end; at += kSoundRequestBytes) out.push_back(peek16(at + 2));
  return out;
}

void GameTest::put_svector(uint32_t a, int32_t x, int32_t y, int32_t z) {
  // Writes 6 bytes; the halfword at offset 6 keeps its value.
  poke16(a + 0, uint32_t(x));
  poke16(a + 2, uint32_t(y));
  poke16(a + 4, uint32_t(z));
}

void GameTest::put_vector(uint32_t a, int32_t x, int32_t y, int32_t z) {
  // Writes 12 bytes and leaves the word at offset 12 alone.
  poke32(a + 0, uint32_t(x));
  poke32(a + 4, uint32_t(y));
  poke32(a + 8, uint32_t(z));
}

void GameTest::expect_svector(uint32_t a, int32_t x, int32_t y, int32_t z) {
  // Read back as signed, so that a stored 0xFFFF compares equal to -1.
  EXPECT_EQ(peek_s16(a + 0), x) << "SVECTOR x at 0x" << std::hex << a;
  EXPECT_EQ(peek_s16(a + 2), y) << "SVECTOR y at 0x" << std::hex << a;
  EXPECT_EQ(peek_s16(a + 4), z) << "SVECTOR z at 0x" << std::hex << a;
}

void GameTest::expect_vector(uint32_t a, int32_t x, int32_t y, int32_t z) {
  EXPECT_EQ(peek_s32(a + 0), x) << "VECTOR x at 0x" << std::hex << a;
  EXPECT_EQ(peek_s32(a + 4), y) << "VECTOR y at 0x" << std::hex << a;
  EXPECT_EQ(peek_s32(a + 8), z) << "VECTOR z at 0x" << std::hex << a;
}

}  // namespace port_test
