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
};

}  // namespace port_test
