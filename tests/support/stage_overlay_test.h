// A stage overlay's test: one module installed and loaded on its synthetic
// image, with the stage library tests' flags and calls by address, and the
// calls into the main module read back by name.
//
//     class St0fTest : public port_test::StageOverlayTest {
//      protected:
//       St0fTest() : StageOverlayTest(&q5_st0f::kModule) {}
//     };
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/stage_common/stage_library_test.h"

namespace port_test {

// Where the stage code's records lie.
constexpr uint32_t kStageRoomWork = 0x800989F8;
constexpr uint32_t kStageRoomStep = kStageRoomWork + 4;
constexpr uint32_t kStageRoomByte = 0x800C1B61;
constexpr uint32_t kStageRoomEventByte = 0x800C1B62;
constexpr uint32_t kStageEventState = 0x800C4C48;

class StageOverlayTest : public stage_test::StageLibraryTest {
 protected:
  explicit StageOverlayTest(const port::module_def* module) : StageLibraryTest({module}) {
    load(module);
  }

  using StageLibraryTest::set_flag;
  void set_flag(uint32_t n) { set_flag(n, true); }
  // Word `i` of each recorded call of the named import, in order.
  std::vector<uint32_t> args_of(const std::string& name, size_t i = 0) const {
    std::vector<uint32_t> out;
    for (const import_call& c : calls_of(name)) out.push_back(c.args[i]);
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
  // Records the named imports and answers them with 0.
  void record(std::initializer_list<const char*> names) {
    for (const char* n : names) answer_import(n, [](const import_call&) { return 0u; });
  }
};

}  // namespace port_test
