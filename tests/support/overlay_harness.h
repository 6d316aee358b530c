// Harness for the compiled overlays' game code: the test's memory with the
// main module (the real one unless a fixture names another) and the given
// overlay modules installed and bound on it, as the program binds them. A
// call takes the main module's call by address, as the game's calls into
// an overlay do: the main dispatch, the hook table, then the compiled
// overlay whose check value matches the 16 words loaded at its load
// address. Calls that nothing serves (routines in tables, overlays not
// loaded, the interpreter's) are recorded in address_calls and answered by
// by_address, as GameTest does for calls that leave the main module.
//
//     class ShieldTest : public port_test::OverlayTest {
//      protected:
//       ShieldTest() : OverlayTest({&q5_shl0c::kModule}) {}
//     };
//     TEST_F(ShieldTest, RunsTheStateRoutine) {
//       load(&q5_shl0c::kModule);
//       call(0x800D8804, kWork);
//     }
//
// Imports of the overlays are recorded in import_calls. One that a compiled
// main function serves runs it, unless the test scripts an answer
// (answer_import), which comes first; the others are answered as GameTest
// answers the main module's imports (after the import trace). The geometry
// library's routines have stand-ins that compute their results as the
// geometry engine does (geometry_kit.h); a test may script its own.
//
// The write guard. Every call (`call`, `call_by_address`, GameTest's `call`,
// `call_leaving`, a fixture's `checked_call`) keeps a copy of the seven
// object pools before it runs and afterwards compares every pool byte that
// is no output of the call. The outputs of a call are:
//   - each pool slot (whole) that holds one of the call's argument words
//     (or its stack words): a call on a work may write that work;
//   - each slot whose allocation bit the call set, and each slot whose
//     address (or an address inside it) a call the routine made answered
//     (the allocators, real or scripted, and the lookups that hand it a
//     work): the routine sets up the works it is handed;
//   - byte +0 of each slot whose release bit the call set (a release clears
//     it);
//   - what the case declares with also_writes(address, bytes),
//     also_writes_work(address) (the whole slot holding the address) or
//     also_writes_works_listed(table, words) (the works a table names),
//     which hold for every later call of the test until
//     forget_also_writes().
// Any other pool byte that changed fails the test, naming the pool, slot,
// offsets and values and the calls the routine made. The pools start
// pattern-filled (fill_pools_with_pattern), so a stray store shows whatever
// it stores; a work seeded for a test lies at the start of a slot of its own
// pool, so that its neighbours are guarded. The guest stack above the
// callee's frame is GameTest's guard band (and, for a call made inside
// another, its callers' frames); the stack below it is filled with the
// pattern before each call. expect_calls (GameTest) compares the calls the
// routine makes itself, on_both_patterns runs a case over the pattern and
// its complement.
//
// The strict defaults, which hold in every overlay test program:
//   - the guard of all memory: beyond the pools, every byte of console RAM
//     (0x80000000..0x801FFFFF) and of the scratchpad (0x1F800000, 1 KB)
//     that a call changed must be one of its outputs. The outputs there are
//     the 64 KB of stack below the callee's stack pointer, what the main
//     functions, hook bodies and routines reached by address that the
//     routine calls write (those calls are stated, with their words, and
//     tested where they lie), the works declared with declare_work that
//     hold one of the call's words, what also_writes and expect_effect
//     declare, and the first 256 bytes of RAM (the null-pointer guard's own);
//   - strict calls (GameTest::expect_calls, calls_not_stated);
//   - whole effects: every byte a call changed in a work that holds one of
//     its words (a pool slot, a declared work), in a work it took or a call
//     handed it, in what the case declared with also_writes and its kin
//     (unless declared unstated{reason}) and in what a routine it reached
//     by address wrote lies in a record the case stated whole after the
//     call (writes_only, pattern_except) or before it (expect_effect);
//     effects_not_stated(reason) for a case whose effects are another
//     case's to state.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/support/game_harness.h"
#include "tests/support/geometry_kit.h"

namespace port_test {

// Why a region a case declares its call may write is left out of the
// whole-effect check (also_writes and its kin).
struct unstated {
  std::string reason;
};

class OverlayTest : public GameTest {
 protected:
  explicit OverlayTest(std::vector<const port::module_def*> overlays,
                       const port::module_def* main = &kapu::kModule);
  ~OverlayTest() override;

  // The main module's call by address of `address` with the words, run below
  // the guard band; the stack pointer, the band and the call depth are
  // checked afterwards, as GameTest::call checks them.
  template <typename... A>
  uint32_t call(uint32_t address, A... args) {
    return call_by_address(address, {uint32_t(args)...});
  }
  uint32_t call_by_address(uint32_t address, std::initializer_list<uint32_t> words);
  // The main module's call by address itself, for a fixture's checked_call:
  // the routine it reaches is the one under test (its calls are the ones
  // expect_calls and the write guard see).
  uint32_t run_by_address(uint32_t address, const port_args* args);

  // The game loading an overlay's file: the 16 words at the module's load
  // address, and the row's check value set to theirs (as start-up sets it
  // from the disc).
  void load_image(const port::module_def* module, const std::array<uint32_t, 16>& words);
  // load_image with the module's own synthetic image.
  void load(const port::module_def* module);
  // 16 words that differ from every other seed's.
  static std::array<uint32_t, 16> image_words(uint32_t seed);

  // The bound instance of an installed module, or null.
  module_instance* overlay(const port::module_def* module);
  // Installs and binds the modules again, as at the start of a run (after a
  // test changed PORT_OVERLAY_NATIVE); the rows forget their check values.
  void rebind();

  // The object pools as a stage finds them after its works were used and
  // released: every slot free (masks 0, flags byte +0 = 0, the slot id in
  // +1), every other byte what the last work left, here the kit's pattern.
  // The allocators clear only the header words they set, so a set-up
  // routine that leaves a field unwritten shows the pattern in it. Every
  // test starts with the pools so.
  void fill_pools_with_pattern();
  // A pool work as its allocator hands it out: class and subtype 0, run
  // flags 3, bytes +4, +5, +7 and the words +8, +12, +16 cleared, and for
  // the 960-, 1444- and 268-byte pools also the words +116 and +120; the
  // rest keeps what the slot held. For tests that seed a work in a pool
  // slot without allocating it.
  void as_allocated(uint32_t work, bool large);
  // The same header as a case's expected fields, for the work an allocator
  // hands to the routine a case runs, followed by `more` (the creator's
  // fields over it).
  static std::vector<field_value> handed(bool large = false, std::vector<field_value> more = {});

  // Declared outputs beyond a call's defaults (see the write guard above):
  // they hold for every later call of the test. What a call changes there
  // is checked as a work's effect is: the case states it (expect_effect
  // before the call, writes_only or pattern_except after it), or declares
  // the region with `unstated{reason}` (a scratch area the routine only
  // uses as its workspace), or says effects_not_stated(reason).
  //
  //     also_writes(kStageTimer, 2);          // its value is stated below
  //     also_writes(kSortBuffer, 256, unstated{"the sort's workspace"});
  void also_writes(uint32_t address, uint32_t bytes);
  void also_writes(uint32_t address, uint32_t bytes, const unstated& why);
  // The whole pool slot that holds `address` (a parent, a target, a child
  // the routine reaches through a pointer in its work).
  void also_writes_work(uint32_t address);
  void also_writes_work(uint32_t address, const unstated& why);
  // The works that the `count` words from `table` point at when the call
  // starts or ends (the event's cast slots, a family's table of members),
  // whole: for a routine that directs the works of a table.
  void also_writes_works_listed(uint32_t table, uint32_t count);
  void also_writes_works_listed(uint32_t table, uint32_t count, const unstated& why);
  void forget_also_writes();

  // A work the case seeds outside the pools, `bytes` long: like a pool slot,
  // it is an output of a call that holds an address inside it among its
  // words (or gets one as a call's answer), and its neighbours are guarded.
  void declare_work(uint32_t address, uint32_t bytes);
  // The whole effect of the next call on a record: after the call the
  // `bytes` from `area` hold what they held before with the fields stored
  // over them, and nothing else changed there (the record is an output of
  // that call). The first form takes the pool slot or declared work that
  // holds `work`, from its start.
  //
  //     expect_effect(kWork, {{0x10, 2, 0x0140}, {0x6C, 1, 3}});
  //     call(kStep, kWork);
  void expect_effect(uint32_t work, std::vector<field_value> fields);
  void expect_effect(uint32_t area, uint32_t bytes, std::vector<field_value> fields);
  // The copies an object's frame takes at its start, from the bytes its
  // work held before the call: the place +20 into +44, the 16.16 place
  // +28 and +36 into +52 and +60, the angles +84 into +92 (8 bytes each).
  static std::vector<field_value> start_copies(const std::vector<uint8_t>& before);
  // Lists of fields laid over each other in order, byte by byte: a later
  // field's bytes replace an earlier one's (a frame that writes a field
  // twice, or a set-up's fields with a frame's over them).
  static std::vector<field_value> merged(std::initializer_list<std::vector<field_value>> lists);
  // The whole effects of the case's calls on their works are not the
  // case's to state (a set-up call, another case states them): why.
  void effects_not_stated(const std::string& reason);

  // A frame that does nothing: on both patterns the `count` bytes at `record`
  // are pattern-filled, `seed` sets what the frame finds, and `run` (the
  // call) must make exactly `calls` and leave every byte of the record as it
  // was. For the steps past a routine's last and its waits that act on
  // nothing.
  void expect_unchanged(uint32_t record, uint32_t count, const std::function<void()>& seed,
                        std::vector<expected_call> calls, const std::function<void()>& run);
  // The pools as the fixture starts them (on_both_patterns fills them again).
  void refill_pools() override { fill_pools_with_pattern(); }

  // The geometry library's stand-ins (geometry_kit.h), installed for every
  // overlay test; `geometry.sine(angle, value)` sets a value of their table.
  geometry_kit geometry;

  void before_call(uint32_t address, const std::vector<uint32_t>& words) override;
  void after_call(uint32_t address) override;
  // The calls made during the current call and their answers, for the
  // guard's message.
  std::string calls_made_text();

 public:
  // The test's answer to an overlay's call into the main module.
  int answer_overlay_import(uint32_t address, const char* name, const port_args* args,
                            uint32_t* result);
  // The context's fallback: the hook table, the compiled overlays, else the
  // call is recorded and answered.
  int serve_fallback(uint32_t address, const port_args* args, uint32_t* result);

 private:
  struct area {
    uint32_t address, bytes;
  };
  // A region a case declared: its bytes are checked for a statement unless
  // `reason` says why not.
  struct declared_area {
    uint32_t address, bytes;
    std::string reason;
    std::string from;  // how the case declared it, for the messages
  };
  std::vector<const port::module_def*> modules_;
  port_context* previous_context_ = nullptr;
  // The write guard's copy of the pools and their masks before the call.
  std::vector<uint8_t> pools_before_;
  std::vector<uint32_t> masks_before_;
  std::vector<uint32_t> call_words_;
  std::vector<declared_area> also_writes_;
  std::vector<declared_area> also_lists_;  // tables (address, words) of works
  std::vector<uint32_t> listed_before_;
  bool entering_ = false;

  // The strict defaults' state.
  struct stated_effect {
    uint32_t area, bytes;
    std::vector<field_value> fields;
    std::vector<uint8_t> before;
    bool taken = false;  // its call has started
  };
  // A record whose changed bytes the case states: where it lies and what
  // it is, for the message.
  struct checked_record {
    uint32_t address, bytes;
    std::string what;
  };
  // A run of changed bytes that no statement covers yet.
  struct unstated_run {
    uint32_t address, bytes;
    std::string what;
  };
  void check_memory(uint32_t address, const std::vector<area>& parts);
  void check_effects(uint32_t address);
  void check_stated();
  void find_unstated(const std::vector<checked_record>& records);
  std::vector<uint8_t> bytes_before(uint32_t address, uint32_t count) const;
  std::string routine_name(uint32_t address) const;
  bool in_declared_work(uint32_t word, area* work) const;
  std::string effects_reason_;
  bool guarding_ = false;
  uint32_t callee_sp_ = 0;
  std::vector<uint8_t> memory_before_, nested_before_;
  std::vector<area> callee_wrote_;
  // What the routines reached by address (the outermost of a nested run)
  // wrote outside the stack, and the one running now (0: none).
  struct reached_write {
    uint32_t address, bytes, routine;
  };
  std::vector<reached_write> by_address_wrote_;
  // What the main functions that a routine reached by address called wrote
  // (theirs, not the routine's).
  std::vector<area> main_wrote_;
  uint32_t by_address_run_ = 0;
  std::vector<area> declared_works_;
  std::vector<stated_effect> effects_;
  // The bytes of the last call's checked records that it changed and no
  // statement covers yet.
  std::vector<unstated_run> unstated_;
  // Copies, taken before the call, of the checked records that lie outside
  // the guard's copy of memory.
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> outside_before_;
  uint32_t unstated_call_ = 0;

 protected:
  void TearDown() override;
  void nested_begins() override;
  void nested_ends() override;
  void note_stated(uint32_t a, uint32_t bytes) override;
};

}  // namespace port_test
