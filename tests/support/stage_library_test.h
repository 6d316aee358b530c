// The stage tests' base: the overlays a test installs on OverlayTest, with
// the scenario flags as the flag bytes hold them, the calls by address and
// the calls into the main module read back by name, and where the stage
// code's room and event records lie. A test of one stage installs its one
// module and loads it first thing; a test of a library family's copies
// installs each stage that carries one and loads the copy it runs:
//
//     class St0fTest : public port_test::StageLibraryTest {
//      protected:
//       St0fTest() : StageLibraryTest({&q5_st0f::kModule}) { load(&q5_st0f::kModule); }
//     };
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace port_test {

// Where the stage code's records lie.
constexpr uint32_t kStageRoomWork = 0x800989F8;
constexpr uint32_t kStageRoomStep = kStageRoomWork + 4;
// The room hooks' work is twelve bytes: a declared work of every stage test
// (the guard of all memory sees a store past it), as is the event state.
constexpr uint32_t kStageRoomWorkBytes = 12;
constexpr uint32_t kStageRoomByte = 0x800C1B61;
constexpr uint32_t kStageRoomEventByte = 0x800C1B62;
constexpr uint32_t kStageEventState = 0x800C4C48;
// The event state is 168 bytes (its cast table ends at +164, the script
// pointer follows): a declared work too.
constexpr uint32_t kStageEventStateBytes = 168;

class StageLibraryTest : public OverlayTest {
 protected:
  explicit StageLibraryTest(std::vector<const port::module_def*> overlays,
                            const port::module_def* main = &kapu::kModule)
      : OverlayTest(std::move(overlays), main) {
    declare_work(kStageRoomWork, kStageRoomWorkBytes);
    declare_work(kStageEventState, kStageEventStateBytes);
  }

  // Flag n is bit 0x80 >> (n & 7) of byte n / 8 of the flag bytes.
  static constexpr uint32_t kFlagBytes = 0x800BE378;

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlagBytes + n / 8) & (0x80u >> (n & 7))) != 0; }

  // Halfwords from `a` on.
  void put_halves(uint32_t a, std::initializer_list<int> halves) {
    for (int h : halves) {
      poke16(a, uint16_t(h));
      a += 2;
    }
  }

  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // Word `i` of each recorded call of the named import, in order.
  std::vector<uint32_t> args_of(const std::string& name, size_t i = 0) const {
    std::vector<uint32_t> out;
    for (const import_call& c : calls_of(name)) out.push_back(c.args[i]);
    return out;
  }
  // The names of all the recorded imports, in call order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const import_call& c : import_calls) out.push_back(c.name);
    return out;
  }
  // The names of the recorded imports among `names`, in call order.
  std::vector<std::string> import_order(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const import_call& c : import_calls)
      for (const std::string& n : names)
        if (c.name == n) out.push_back(n);
    return out;
  }
  // Records the named imports and answers them with `value`.
  void record(std::initializer_list<const char*> names, uint32_t value = 0) {
    for (const char* n : names) answer_import(n, [value](const import_call&) { return value; });
  }
};

}  // namespace port_test
