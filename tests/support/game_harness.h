// Harness for game code of the main executable: a fresh guest memory per
// test with the real main module (kapu::kModule), functions under test called
// through the module's dispatch by their console addresses, and recorded
// calls that leave the module by address, answered by the test.
//
//     class FlagsTest : public port_test::GameTest {};
//     TEST_F(FlagsTest, SetsTheBit) {
//       call(0x8001DA8C, 1280);                       // Sce_flag_on(1280)
//       EXPECT_EQ(peek8(kHeldItemList), 1u);
//     }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "port/core/runtime/guest_record.h"
#include "port/core/runtime/module.h"
#include "tests/support/test_kit.h"

namespace port_test {

// The 16 argument words of a recorded call. Reading past word 15 fails the
// test (and reads 0) instead of reading past the record.
struct call_words {
  uint32_t w[16] = {};
  uint32_t operator[](size_t i) const {
    if (i < 16) return w[i];
    ADD_FAILURE() << "argument word " << i << " of a call: a call has 16";
    return 0;
  }
};

// Thrown by a scripted answer to leave a game function's endless loop (a
// task's frame loop); the frames it unwinds restore the guest stack pointer
// and the call depth.
struct leave_loop {};

// Thrown after an import without an answer has failed the test: the call
// ends there, so a loop waiting on that routine cannot spin forever.
struct unexpected_import {};

// One call that left the main module through a guest function pointer.
struct address_call {
  uint32_t address;
  call_words args;
};

// One word of an expected call's arguments: a value, or any_word for a word
// the case does not state.
struct expected_word {
  bool any = false;
  uint32_t value = 0;
  expected_word(uint32_t v) : value(v) {}  // NOLINT: literals read as words
  expected_word(int32_t v) : value(uint32_t(v)) {}  // NOLINT
  static expected_word anything() {
    expected_word w(0u);
    w.any = true;
    return w;
  }
};
inline const expected_word any_word = expected_word::anything();

// One call a case expects its routine to make: an import (or a compiled
// main function) by name, or a call by address, with its first argument
// words (the words past the list are not stated).
struct expected_call {
  std::string name;  // empty for a call by address
  uint32_t address = 0;
  std::vector<expected_word> args;
  expected_call(const char* import, std::vector<expected_word> words = {})
      : name(import), args(std::move(words)) {}
  expected_call(uint32_t by_address, std::vector<expected_word> words = {})
      : address(by_address), args(std::move(words)) {}
};

// One call of a console-library routine (or another routine the module
// imports) made through the main module's import stubs.
struct import_call {
  uint32_t address;
  std::string name;
  call_words args;
};
using import_answer = std::function<uint32_t(const import_call&)>;

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  // The same over another main module (a harness that needs one without the
  // executable's compiled functions).
  explicit GameTest(const port::module_def* main);
  ~GameTest() override;

  module_instance* m() { return env_.m(); }
  port_context* ctx() { return env_.ctx(); }

  // Calls the game function registered at `address` in the main module's
  // dispatch (or the hook body registered there) with the given words; a
  // missing entry fails the test. The call runs below a band of guard words
  // (kGuardBandBytes between the caller's stack pointer and the callee's
  // frame): a function whose frame is too small writes into them and fails
  // the test. After the call the guest stack pointer and the call depth
  // must be back where they were.
  template <typename... A>
  uint32_t call(uint32_t address, A... args) {
    return call_words(address, {uint32_t(args)...});
  }
  uint32_t call_words(uint32_t address, std::initializer_list<uint32_t> words);
  // The same for a function that takes words from its caller's stack (the
  // variadic words of Font_print): `stack` is stored from the callee's stack
  // pointer upward, below the guard band.
  uint32_t call_with_stack(uint32_t address, std::initializer_list<uint32_t> stack,
                           std::initializer_list<uint32_t> words);
  // What the calls above share: `run` runs the call at `address` below the
  // guard band with the stack words, and the stack pointer, the stack words,
  // the band and the call depth are checked afterwards. `words` are the
  // call's argument words, for the kit's guards (the stack words count as
  // arguments too).
  uint32_t checked_call(uint32_t address, std::initializer_list<uint32_t> stack,
                        const std::function<uint32_t()>& run,
                        std::initializer_list<uint32_t> words = {});
  // The same for a function that never returns (a frame loop, a task's
  // endless loop): a scripted answer ends it by throwing leave_loop, and the
  // call still checks the stack pointer, the guard band and the call depth
  // as a returning call does. A call that returns fails the test.
  template <typename... A>
  void call_leaving(uint32_t address, A... args) {
    expect_leave_ = true;
    call_words(address, {uint32_t(args)...});
    if (expect_leave_) ADD_FAILURE() << "the call at 0x" << std::hex << address << " returned";
    expect_leave_ = false;
  }
  static constexpr uint32_t kGuardBandBytes = 64;
  static constexpr uint32_t kGuardWord = 0x5AFE600D;
  // Before every call the guest stack below the callee's stack pointer,
  // where its frame and its callees' frames will lie, is filled with the
  // kit's pattern (pattern_byte, counted from the lowest byte): a routine
  // that reads a stack word it never wrote (a vector or record built on
  // its frame with a field left out, a frame too small for what it keeps)
  // sees the pattern instead of a lucky 0.
  static constexpr uint32_t kStackPatternBytes = 4096;
  void fill_stack_pattern(uint32_t callee_sp);

  // The calls a case expects: the calls the next call's routine makes
  // itself (imports, compiled main functions, calls by address; not the
  // calls of the main functions or hook bodies it reaches) must be these,
  // in this order, with these first argument words. A call not listed, a
  // call missing, another order or another word fails the test. Calls of
  // the routines named in `unchecked` (rand, a draw call the case does not
  // state) are left out of the comparison. The expectation holds for the
  // next call only.
  //
  //     expect_calls({{"func_80036478", {kWork + 876, 0, uint32_t(-96)}},
  //                   {"Sound_call2", {160, any_word}},
  //                   {0x801E0100u, {kWork}}},
  //                  {"rand"});
  //     call(kInit, kWork);
  void expect_calls(std::vector<expected_call> calls, std::vector<std::string> unchecked = {});
  // After a call: the calls that the routines reached beneath it (a state
  // routine reached by address, a main function, a hook body) made, not the
  // called routine's own, must be `want`, in order, with the first words it
  // states. For a dispatcher's case that states its phase routine's calls.
  void expect_beneath(const std::vector<expected_call>& want) const;
  // Where calls are strict (every overlay test whose program the overlay
  // kit runs strictly), a call that makes calls of its own without an
  // expect_calls before it fails the case, naming them with their words. A
  // case whose calls are not its to state (a set-up call, a frame loop whose
  // calls another case states) says why, for the rest of the case:
  //
  //     calls_not_stated("the stage's start runs only to seed the works");
  void calls_not_stated(const std::string& reason);
  bool strict_calls() const { return strict_calls_ && calls_reason_.empty(); }

  // Two pools patterns that cannot hide a store: the kit's pattern and its
  // complement (every bit flipped). `on_both_patterns(body)` runs the case
  // body twice, first over the pattern, then over the complement: the pools
  // are filled again before each run (as the fixture filled them), the stack
  // below each call gets the run's pattern, fill_pattern and pattern_except
  // use it, and the recorded calls are cleared. A store of a bit the pattern
  // already holds shows in the other run. The body seeds everything it
  // reads after the pools are filled.
  void on_both_patterns(const std::function<void()>& body);
  // Byte `offset` of the current run's pattern (pattern_byte, or its
  // complement in the second run of on_both_patterns).
  uint8_t pattern_at(uint32_t offset) const {
    return inverse_pattern_ ? uint8_t(~pattern_byte(offset)) : pattern_byte(offset);
  }
  uint32_t pattern_word_at(uint32_t offset) const {
    return uint32_t(pattern_at(offset)) | uint32_t(pattern_at(offset + 1)) << 8 |
           uint32_t(pattern_at(offset + 2)) << 16 | uint32_t(pattern_at(offset + 3)) << 24;
  }
  // The pools as the fixture starts them (OverlayTest's); nothing here.
  virtual void refill_pools() {}

  // A view of the guest record at `address`, for seeding and reading fields
  // through the same named constants the game code uses.
  port::guest_rec rec(uint32_t address) { return port::guest_rec{m(), address}; }
  uint32_t peek8(uint32_t a) { return port::load_u8(m(), a); }
  uint32_t peek16(uint32_t a) { return port::load_u16(m(), a); }
  int32_t peek_s16(uint32_t a) { return port::load_s16(m(), a); }
  uint32_t peek32(uint32_t a) { return port::load_u32(m(), a); }
  int32_t peek_s32(uint32_t a) { return port::load_s32(m(), a); }
  void poke8(uint32_t a, uint32_t v) { port::store_u8(m(), a, v); }
  void poke16(uint32_t a, uint32_t v) { port::store_u16(m(), a, v); }
  void poke32(uint32_t a, uint32_t v) { port::store_u32(m(), a, v); }
  void fill(uint32_t a, uint32_t bytes, uint8_t value);

  // Pattern-filled works: a work filled with the kit's pattern before a
  // routine runs shows every byte the routine wrote, and a field the
  // routine should have written but left shows the pattern.
  //
  //     fill_pattern(kWork, 268);
  //     put_fields(kWork, {{10, 1, 2}});            // what the caller set
  //     const std::vector<uint8_t> before = bytes(kWork, 268);
  //     call(kStep, kWork);
  //     EXPECT_TRUE(writes_only(kWork, before, {{10, 1, 3}, {68, 2, 80}}));
  //
  // A field: `width` bytes (1, 2 or 4) at `offset`, little-endian `value`.
  struct field_value {
    uint32_t offset;
    uint32_t width;
    uint32_t value;
  };
  // Fills [a, a + count) with pattern_byte(0), pattern_byte(1), ...
  void fill_pattern(uint32_t a, uint32_t count);
  // Stores the fields into the record at `a`.
  void put_fields(uint32_t a, const std::vector<field_value>& fields);
  // Success when the record at `a` holds `before` with the fields stored
  // over it; otherwise names each byte offset that holds something else
  // (a field with another value, or a change outside the fields).
  ::testing::AssertionResult writes_only(uint32_t a, const std::vector<uint8_t>& before,
                                         const std::vector<field_value>& fields);
  // The same against the pattern itself: the record at `a` as fill_pattern
  // left it, but for the fields.
  ::testing::AssertionResult pattern_except(uint32_t a, uint32_t count,
                                            const std::vector<field_value>& fields);
  // Bytes [a, a + bytes) as a vector, for comparing whole areas.
  std::vector<uint8_t> bytes(uint32_t a, uint32_t count);
  // Literal words: stored from `a` upward, and read back as a vector.
  void put_words(uint32_t a, std::initializer_list<uint32_t> words);
  std::vector<uint32_t> words(uint32_t a, uint32_t count);

  // The game's sound queue: 20-byte requests from 0x800BE4F8, the write
  // pointer at 0x80098938. `empty_sound_queue` seeds it empty;
  // `queued_sound_ids` reads back the id (+2, u16) of each request queued
  // since, in order.
  void empty_sound_queue();
  std::vector<uint32_t> queued_sound_ids();

  // The geometry library's vectors, laid out as the console keeps them:
  // SVECTOR x, y, z as i16 at +0, +2, +4; VECTOR x, y, z as i32 at +0, +4, +8.
  void put_svector(uint32_t a, int32_t x, int32_t y, int32_t z);
  void put_vector(uint32_t a, int32_t x, int32_t y, int32_t z);
  void expect_svector(uint32_t a, int32_t x, int32_t y, int32_t z);
  void expect_vector(uint32_t a, int32_t x, int32_t y, int32_t z);

  // Guard bytes around the areas the next call may write (see guard_bytes).
  guard_bytes guard(std::vector<guard_bytes::area> areas,
                    uint32_t margin = guard_bytes::kDefaultMargin,
                    uint8_t pattern = guard_bytes::kPattern) {
    return guard_bytes(m(), std::move(areas), margin, pattern);
  }

  // Calls by address that the main dispatch does not serve (other
  // subsystems' functions not built yet, overlays, the interpreter) are
  // recorded here and answered by `by_address`, which a test may replace;
  // by default they answer 0.
  std::function<uint32_t(const address_call&)> by_address;
  std::vector<address_call> address_calls;


 public:
  // Imports are recorded in call order and answered by name: the simple
  // routines by exact stand-ins (block copies and clears, memcpy, integer
  // square root), every other routine by the answer a test scripts with
  // `answer_import`; an import without an answer fails the test and ends
  // the call by throwing unexpected_import. A script may also replace a
  // stand-in.
  void answer_import(const std::string& name, import_answer answer);
  std::vector<import_call> import_calls;
  // The recorded calls of one routine.
  std::vector<import_call> calls_of(const std::string& name) const;

  // Lets the named imports reach the host handlers the import dispatcher
  // serves them with (kernel threads, the CD drive, ...), still recorded.
  void pass_through(std::initializer_list<const char*> names);

  // ChangeTh answered without a switch: each call runs `meanwhile` (what
  // the other threads do before this one is switched back in) and returns
  // 1; the call after the first `returns` ones throws leave_loop instead.
  void answer_change_th(int returns, std::function<void(uint32_t handle)> meanwhile = {});

  // Real kernel threads for the rest of the test: OpenTh, CloseTh, ChangeTh
  // and the critical section pass through to the kernel, whose threads run
  // on this test's instance; a thread entry runs the main dispatch, and an
  // entry the module lacks is answered by `by_address` like any other call
  // that leaves the module (it may call game functions by address and must
  // not return to the kernel unless the test wants the thread to end).
  void use_kernel_threads();

  // Records one call by address and answers it (the context's fallback).
  int answer_address_call(const address_call& c, uint32_t* result);

  // The calls made during the test's current call, for expect_calls and
  // the write guard, with their answers: `own` when the routine under test
  // made it itself (no main function, hook body or other routine reached
  // through the harness was running).
  struct routine_call {
    std::string name;  // empty for a call by address
    uint32_t address;
    port_test::call_words args;
    uint32_t result;
    bool own;
  };
  void log_call(const std::string& name, uint32_t address, const uint32_t* args,
                uint32_t result);
  // Counts the routines the harness runs on the routine's behalf (a main
  // function, a hook body, a routine reached by address): their own calls
  // are not the routine's.
  struct nested_run {
    explicit nested_run(GameTest* t) : t_(t) {
      if (t_->nested_++ == 0) t_->nested_begins();
    }
    ~nested_run() {
      if (--t_->nested_ == 0) t_->nested_ends();
    }
    nested_run(const nested_run&) = delete;
    nested_run& operator=(const nested_run&) = delete;
    GameTest* t_;
  };
  bool nested() const { return nested_ > 0; }
  const std::vector<routine_call>& calls_made() const { return made_; }
  // The answer of the logged call `i` (when it was logged); the calls from
  // `i` on forgotten (a call that another step serves after all).
  void set_made_result(size_t i, uint32_t result) {
    if (i < made_.size()) made_[i].result = result;
  }
  void drop_made_after(size_t i) {
    if (i < made_.size()) made_.resize(i);
  }
  // Records one import and answers it. A hookable function without a
  // scripted answer passes through to the hook table.
  uint32_t serve_import(uint32_t address, const char* name, const uint32_t* args);
  static bool hookable(uint32_t address);
  uint32_t through_hook_table(const import_call& c);
  // The answer a test (or a stand-in) gives the named routine, or null.
  const import_answer* scripted_answer(const std::string& name) const;

 protected:
  // The kit's guards around one outermost call: before_call runs after the
  // stack and the call's words are in place, after_call once the call has
  // returned (not when it ended by a trap or an unanswered import).
  virtual void before_call(uint32_t address, const std::vector<uint32_t>& words);
  virtual void after_call(uint32_t address);
  // Around the outermost routine the harness runs on the routine's behalf
  // (a main function, a hook body, a routine reached by address).
  virtual void nested_begins() {}
  virtual void nested_ends() {}
  // A whole-record comparison (writes_only, pattern_except) of [a, a +
  // bytes) after a call: the case stated that record's effect.
  virtual void note_stated(uint32_t, uint32_t) {}
  void set_strict_calls(bool on) { strict_calls_ = on; }

 private:
  guest_env env_;
  std::map<std::string, import_answer> answers_;
  bool kernel_threads_ = false;
  bool expect_leave_ = false;
  bool inverse_pattern_ = false;
  int nested_ = 0;
  int call_level_ = 0;
  std::vector<routine_call> made_;
  bool expecting_ = false;
  bool strict_calls_ = false;
  std::string calls_reason_;
  std::vector<expected_call> expected_;
  std::vector<std::string> unchecked_;
};

}  // namespace port_test
