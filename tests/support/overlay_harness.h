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
// answers the main module's imports (after the import trace).
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "src/kapu_vex.exe/kapu_vex.h"
#include "tests/support/game_harness.h"

namespace port_test {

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

 public:
  // The test's answer to an overlay's call into the main module.
  int answer_overlay_import(uint32_t address, const char* name, const port_args* args,
                            uint32_t* result);
  // The context's fallback: the hook table, the compiled overlays, else the
  // call is recorded and answered.
  int serve_fallback(uint32_t address, const port_args* args, uint32_t* result);

 private:
  std::vector<const port::module_def*> modules_;
  port_context* previous_context_ = nullptr;
};

}  // namespace port_test
